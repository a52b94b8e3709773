/*
 * Bytes become an in-memory file, the file becomes a node tree, and the tree is walked depth first
 * and then written out twice. During the walk the archive's current node is shared state: each
 * node is entered before its children are read by name and left afterwards, so a missed leave
 * would send later reads to the wrong level. Values read are thrown away and not compared; the
 * point is to run the readers. The writers take their nodes from the reading archive, which
 * therefore has to outlive them.
 */
#pragma once
// What both serialiser fuzz targets do with a read archive: walk the whole
// tree, read it through the member operations, and write it out again in both
// forms, so every reader path and every pointer into the read buffers is used.

#include "engine/base/Access.h"

#include "../engine/base/InOutTestStream.h"

#include <bitset>
#include <cstdlib>
#include <list>
#include <memory>

namespace FuzzInOut
{

// A record with owned and container members, read through the generic shapes.
class CRecord : public CAccess {
public:
    bool Serialize(CInOut& archive) override
    {
        archive.SerializeString("m_Name", m_Name);
        archive.SerializeNamedMember("m_List", m_List);
        archive.SerializeNamedMember("m_Map", m_Map);
        // Only this last read decides the result; a missing name, list or map does not make the
        // record fail.
        return archive.SerializeInt("m_id", m_Id);
    }
    int32 m_Id = 0;
    CZQString m_Name;
    std::vector<int32> m_List;
    std::map<int32, CZQStringW> m_Map;
};

inline void Walk(CInOut& archive, CXMLNode* node, int32 depth)
{
    // Member reads below 64 levels add nothing the upper levels do not cover.
    if (node == nullptr || depth > 64) {
        return;
    }
    // The volatile store keeps the compiler from dropping the reads of text and name.
    volatile size_t sink = node->GetText().GetLength() + node->GetName().GetLength();
    (void)sink;
    archive.EnterNode(node);
    int32 i = 0;
    int64 l = 0;
    uint32 u = 0;
    bool b = false;
    float f = 0;
    CZQString s;
    CZQStringW w;
    CFixedVector2 v2;
    CFixedVector3 v3;
    // These containers live across all children of the node, so later reads also meet destinations
    // that may already be filled.
    std::vector<int32> array;
    std::vector<std::pair<int32, int32>> pairs;
    std::set<int32> set;
    std::vector<BYTE> flags;
    std::map<CZQString, int32> smap;
    std::map<int32, int32> imap;
    int32 fixed[4] = {};
    BYTE fixedBytes[4] = {};
    int64 fixed64[2] = {};
    int32* block = nullptr;
    float color[4] = {};
    CByteStream bytes;
    int32 position = node->HasChildren() ? 1 : 0;
    while (position != 0) {
        CZQString name;
        if (archive.EnterChildWithText(position, name)) {
            CXMLNode* child = archive.GetCurrentNode();
            // Step back to the parent before the reads below, because they look the child up by
            // its name from there.
            archive.LeaveNode();
            const char* n = child->GetNamePointer() != nullptr ? child->GetNamePointer() : "";
            // The same child is read as one type after another whatever it holds, so text that
            // does not fit the type is tried too.
            archive.SerializeInt(n, i);
            archive.SerializeInt64(n, l);
            archive.SerializeUIntMember(n, u);
            archive.SerializeBool(n, b);
            archive.SerializeFloat(n, f);
            archive.SerializeString(n, s);
            archive.SerializeStringW(n, w);
            archive.SerializeVector2Member(n, v2);
            archive.SerializePosition(n, v3);
            archive.SerializeArrayMember(n, array);
            archive.SerializePairArrayMember(n, pairs);
            archive.SerializeIntSetMember(n, set);
            archive.SerializeBoolListMember(n, flags);
            archive.SerializeKeyValueMap(n, smap);
            archive.SerializeKeyValueMap(n, imap);
            archive.SerializeFixedArrayMember(n, fixed, 4);
            archive.SerializeFixedArrayMember(n, fixedBytes, 4);
            archive.SerializeFixedArrayMember(n, fixed64, 2);
            if (archive.SerializeCountedBlockMember(n, block) && block != nullptr) {
                // The block belongs to the caller after a successful read; clearing the pointer
                // keeps the next child from seeing freed memory.
                std::free(block);
                block = nullptr;
            }
            archive.SerializeNamed(n, 0, [&](CXMLNode* value) { return archive.SerializeColor(value, color); });
            // Declared inside the loop, so these start empty for each child and free their records
            // at its end.
            std::unique_ptr<CRecord> owned;
            std::vector<std::unique_ptr<CRecord>> records;
            std::map<int32, std::unique_ptr<CRecord>> recordMap;
            std::map<std::pair<int32, int32>, CZQString> pairMap;
            std::list<std::pair<int64, CZQStringW>> pairList;
            std::vector<CFixedVector3> positions;
            std::bitset<40> bits;
            archive.SerializeNamedMember(n, owned);
            archive.SerializeNamedMember(n, records);
            archive.SerializeMapMember(n, recordMap);
            archive.SerializeMapMember(n, pairMap);
            archive.SerializeNamedMember(n, pairList);
            archive.SerializeVector3ArrayMember(n, positions);
            archive.SerializeNamedMember(n, bits);
            archive.ReadByteStream(n, bytes);
            bytes.Clear();
            Walk(archive, child, depth + 1);
        } else {
            // The failing branch leaves as well, which keeps enter and leave paired.
            archive.LeaveNode();
        }
    }
    archive.LeaveNode();
}

inline void Run(const uint8_t* data, size_t size, bool binary)
{
    CTestMemoryFile file(std::vector<BYTE>(data, data + size));
    CInOut archive;
    archive.Open(&file, true, true, binary);
    Walk(archive, archive.GetRoot(), 0);
    // Both forms are written whatever form was read.
    for (bool binaryOut : {false, true}) {
        CTestMemoryFile out;
        CInOut writer;
        writer.Open(&out, false, true, binaryOut);
        CXMLNode* root = archive.GetRoot();
        // The root's children are written, not the root itself; a null root writes none.
        for (int32 k = 0; root != nullptr && k < root->GetChildCount(); ++k) {
            writer.WriteXMLNode(root->GetChildAt(k));
        }
    }
}

} // namespace FuzzInOut
