#pragma once
// The document tree of the serialiser. Nodes are thin on purpose: a read
// document has tens of thousands of them, so a node never copies its name or
// value but points into the buffers of the CInOut that read it, and the nodes
// themselves come 128 at a time from the archive's pool (whose blocks are
// kept for the next archive, see InOutMemory.h). Everything a node
// points at dies with that archive; callers copy what they keep.

#include "engine/base/InOutMemory.h"
#include "platform/PlatformTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

class CZQString;

class CXMLNode {
public:
    CXMLNode() = default;
    virtual ~CXMLNode() = default;
    CXMLNode(const CXMLNode&) = delete;
    CXMLNode& operator=(const CXMLNode&) = delete;

    // Arrays of nodes (the pools' blocks) live in the archives' kept memory,
    // so the next archive's blocks cost no fresh pages.
    static void* operator new[](size_t bytes) { return InOutMemory::Take(bytes); }
    static void operator delete[](void* block, size_t bytes) noexcept { InOutMemory::Give(block, bytes); }

    // Empties the children array; the children stay in the pool.
    virtual void ClearChildren()
    {
        if (m_pOwnChildren)
            m_pOwnChildren->clear();
        m_pChildren = nullptr;
        m_ChildCount = 0;
    }

    void SetName(const char* name) { m_pName = name; }
    // A NUL-terminated text value.
    void SetText(const char* text)
    {
        m_pValue = text;
        m_ValueSize = -1;
    }
    // A raw value of size bytes (size -1 means a NUL-terminated text).
    void SetData(const void* data, int32 size)
    {
        m_pValue = data;
        m_ValueSize = size;
    }

    const char* GetNamePointer() const { return m_pName; }
    CZQString GetName() const;
    // The text value; a raw value gives "(Binary Data) <n> Bytes".
    CZQString GetText() const;
    // The text value, or "(Binary Data)" for a raw value; null without value.
    const char* GetValueText() const;
    const void* GetData() const { return m_pValue; }
    int32 GetDataSize() const { return m_ValueSize; }
    // True for a raw value of at least one byte.
    bool HasRawData() const { return m_pValue != nullptr && m_ValueSize > 0; }
    // True for a null value, a raw value of no bytes or an empty text.
    bool HasEmptyValue() const;

    bool HasChildren() const { return m_ChildCount != 0; }
    int32 GetChildCount() const { return m_ChildCount; }
    void AddChild(CXMLNode* child);
    // Makes the count children at children the node's children, without a
    // copy: the readers keep every node's children in one block of their
    // archive, which must outlive the node (as everything a node points at).
    void SetChildren(CXMLNode* const* children, int32 count)
    {
        if (m_pOwnChildren)
            m_pOwnChildren->clear();
        m_pChildren = children;
        m_ChildCount = count;
    }
    // The child at a 0-based index, null when out of range.
    CXMLNode* GetChildAt(int32 index) const;

    // First child whose name equals the text byte for byte; false leaves
    // child untouched.
    bool FindChild(const char* name, CXMLNode*& child) const;
    bool FindChild(const CZQString& name, CXMLNode*& child) const;
    CXMLNode* FindChild(const char* name) const;
    // First child whose name is that very pointer (a reader naming its nodes
    // with one pointer per text), or null.
    CXMLNode* FindChildNamedAt(const char* namePointer) const
    {
        for (int32 i = 0; i < m_ChildCount; ++i)
            if (m_pChildren[i]->m_pName == namePointer)
                return m_pChildren[i];
        return nullptr;
    }

    // Iteration by a 1-based position: returns child p and advances the
    // position, which becomes 0 after the last child. A position past the
    // end, or 0 and below, gives null and the position 0.
    CXMLNode* GetNextChild(int32& position) const;

private:
    const char* m_pName = nullptr;
    const void* m_pValue = nullptr;
    // The children: the archive's block or, for nodes built by AddChild, m_pOwnChildren.
    CXMLNode* const* m_pChildren = nullptr;
    int32 m_ValueSize = -1;
    int32 m_ChildCount = 0;
    // Made by the first AddChild only: a read document's nodes stay small.
    std::unique_ptr<std::vector<CXMLNode*>> m_pOwnChildren;
};

// Text written by GetValueText for raw values.
extern const char* const g_XMLBinaryDataText;
