/*
 * Walks two trees side by side and reports each difference with the path of child indices that
 * leads to it. It also turns a tree into archive bytes and back, running the same Serialize method
 * on an archive opened for writing or for reading. A round trip therefore needs the same element
 * name and the same binary flag on both sides.
 */
#pragma once
// Node-by-node comparison of two code trees and the tree archive round trip.

#include "csl/CSLCode.h"
#include "csl/CSLTransfer.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <string>

// Kinds, lines, parent indices, every member and every child, and that each
// child of b points back to its parent.
inline void ExpectSameTree(const GpeExecutable* a, const GpeExecutable* b, const std::string& path = "root")
{
    // A failed ASSERT leaves only this call, so the subtree is given up while its siblings are
    // still compared. Past this line a null a means that b is null as well.
    ASSERT_EQ(a == nullptr, b == nullptr) << path;
    if (!a)
        return;
    // Equal kinds are what makes the casts of b below valid.
    ASSERT_EQ(a->GetKind(), b->GetKind()) << path;
    EXPECT_EQ(a->m_line, b->m_line) << path;
    EXPECT_EQ(a->m_parentIndex, b->m_parentIndex) << path;
    if (a->GetKind() == CSL_NODE_FUNCTION) {
        auto fa = static_cast<const CCSLFunction*>(a);
        auto fb = static_cast<const CCSLFunction*>(b);
        EXPECT_EQ(fa->m_id, fb->m_id) << path;
        EXPECT_EQ(fa->m_paramCount, fb->m_paramCount) << path;
        EXPECT_EQ(fa->m_interruptable, fb->m_interruptable) << path;
    } else if (a->GetKind() == CSL_NODE_TRANSFER_FUNCTION) {
        auto fa = static_cast<const CCSLTransferFunction*>(a);
        auto fb = static_cast<const CCSLTransferFunction*>(b);
        EXPECT_EQ(fa->m_oldVersion, fb->m_oldVersion) << path;
        EXPECT_EQ(fa->m_newVersion, fb->m_newVersion) << path;
    } else if (const CCSLStatement* sa = AsStatement(a)) {
        const CCSLStatement* sb = AsStatement(b);
        // A transfer statement is a statement too, so its names and value are checked on top of
        // the common members.
        if (a->GetKind() == CSL_NODE_TRANSFER_STATEMENT) {
            auto ta = static_cast<const CCSLTransferStatement*>(a);
            auto tb = static_cast<const CCSLTransferStatement*>(b);
            EXPECT_EQ(ta->m_VariableName, tb->m_VariableName) << path;
            EXPECT_EQ(ta->m_FunctionName, tb->m_FunctionName) << path;
            EXPECT_EQ(ta->m_VarValue, tb->m_VarValue) << path;
        }
        EXPECT_EQ(sa->m_type, sb->m_type) << path;
        EXPECT_EQ(sa->m_id, sb->m_id) << path;
        EXPECT_EQ(sa->m_arraySize, sb->m_arraySize) << path;
    } else if (const CCSLExpression* ea = AsExpression(a)) {
        const CCSLExpression* eb = AsExpression(b);
        EXPECT_EQ(ea->m_type, eb->m_type) << path;
        EXPECT_EQ(ea->m_value, eb->m_value) << path;
        EXPECT_EQ(ea->m_arraySize, eb->m_arraySize) << path;
    }
    // Only the node's own four child slots are walked; indices from CSL_CHILD_FUNCTION_BASE up
    // lead to functions of the current module.
    for (int32 index = CSL_CHILD_FIRST; index <= CSL_CHILD_FOURTH; ++index) {
        const GpeExecutable* child = b->GetChild(index);
        if (child) {
            EXPECT_EQ(child->m_pParent, b) << path << "/" << index;
        }
        ExpectSameTree(a->GetChild(index), child, path + "/" + std::to_string(index));
    }
}

// The tree written as the element name.
template <class T>
std::string WriteTree(T& root, const char* name, bool binary = false)
{
    CTestMemoryFile file;
    {
        // The archive is destroyed before the text is taken, so output it might still write at its
        // end is included.
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.BeginElement(name);
        EXPECT_TRUE(root.Serialize(archive));
        archive.EndElement(name);
    }
    return file.Text();
}

// Reads the element name of bytes into root; false when it is missing or broken.
template <class T>
bool ReadTree(const std::string& bytes, const char* name, T& root, bool binary = false)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    if (!archive.Open(&file, true, true, binary) || !archive.BeginElement(name))
        return false;
    bool ok = root.Serialize(archive);
    // The element is closed after a failed Serialize too, and ok keeps that result for the caller.
    archive.EndElement(name);
    return ok;
}
