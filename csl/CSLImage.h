#pragma once
// Code images: one block per code tree holding a fixed 32-bit little-endian
// record per node in pre-order, with the list of pointer fields (offset of
// the field, offset of the record it points to) and the list of nodes
// (offset, kind), both in post-order. An image is a stored format: it is
// written from the nodes, and loading rebuilds ordinary nodes from it after
// checking every offset, count and kind, so a damaged savegame is refused
// and never touches memory outside the block. Pointer fields hold the
// offset of their target inside the block (or 0); only the fix list says
// which fields are pointers.

#include "csl/GpeExecutable.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class CInOut;

enum : int32 {
    CSL_TRANSFER_FUNCTION_RECORD_SIZE = 28,
    CSL_TRANSFER_STATEMENT_RECORD_SIZE = 112,
};

// The image of one tree, and the nodes rebuilt from it.
class CCSLCodeImage {
public:
    using CPairs = std::vector<std::pair<int32, int32>>;

    bool IsEmpty() const { return m_Block.empty(); }
    int32 GetSize() const { return static_cast<int32>(m_Block.size()); }
    void Clear();
    // The record offset of a node of the rebuilt tree; -1 for any other.
    int32 GetOffset(const GpeExecutable* node) const;
    // The rebuilt node whose record starts at offset; null for any other offset.
    GpeExecutable* GetNode(int32 offset) const;
    // Records the rebuilt nodes' offsets (after Copy or a load).
    void Index(const std::map<int32, GpeExecutable*>& nodes);

    // "binTreeSize", "binPointerFixList", "binNodeList", "binTree" and the
    // transfer names; reading checks only the shapes and sizes, Load the
    // rest. A missing or empty "binTree" reads as no image.
    bool Serialize(CInOut& archive);

    std::vector<BYTE> m_Block;
    CPairs m_PointerFixes;
    CPairs m_Nodes;
    // The variable and function name of each transfer statement, in record
    // order: the names are no 32-bit data, so they travel beside the block.
    std::vector<CZQString> m_TransferNames;

private:
    std::map<const GpeExecutable*, int32> m_Offsets;
    std::map<int32, GpeExecutable*> m_ByOffset;
};

class CCSLMemoryRelocator {
public:
    // Largest image a load accepts, and the deepest tree it rebuilds.
    static constexpr int32 MAX_IMAGE_SIZE = 16 << 20;
    static constexpr int32 MAX_TREE_DEPTH = 1 << 16;

    virtual ~CCSLMemoryRelocator() = default;

    // Writes the tree of root into image; false, with image empty, for no root.
    bool Copy(const GpeExecutable* root, CCSLCodeImage& image);
    // Rebuilds the tree of a stored image; the caller owns root. False, with
    // root null and error saying why, when any part of the image is wrong.
    static bool Load(CCSLCodeImage& image, GpeExecutable*& root, std::string& error);
    // A default node for the record of a kind, its fields read from the block.
    static GpeExecutable* RestoreNode(const BYTE* record, int32 kind, const CCSLCodeImage& image, size_t& nameIndex);
    static int32 RecordSize(int32 kind);

private:
    // Writes source's own record; its offset, or -1 when it does not fit.
    int32 CopyRecord(const GpeExecutable* source);
    // Lists a written record once its subtree is in; pointerField is the
    // parent's field that points to it (-1 for the root).
    void FinishRecord(int32 record, int32 kind, int32 pointerField, int32 parentRecord);
    void Put(int32 offset, int32 value);

    CCSLCodeImage* m_pImage = nullptr;
    int32 m_Next = 0;
};
