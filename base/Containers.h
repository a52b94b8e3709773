#pragma once
// The base library's own containers, where the layout and the order of
// elements are fixed (the owners rely on node layout and iteration order).
#include "base/Allocator.h"
#include "base/Debug.h"
#include "base/Locks.h"
#include "base/MemoryInterface.h"
#include "base/Result.h"
#include "base/String.h"
#include "platform/PlatformTypes.h"

#include <new>
#include <utility>

namespace Pivra {

// A growable array: capacity grows by half (1, 2, 3, 4, 6, 9, 13, ...).
// A failed allocation keeps the old storage and elements, records
// OutOfMemory and answers false.
template <class T>
class Vector {
public:
    explicit Vector(Allocator* allocator = nullptr) : m_Allocator(allocator ? allocator : GetDefaultAllocator()) {}
    Vector(const Vector& other) : m_Allocator(other.m_Allocator) { Assign(other); }
    Vector& operator=(const Vector& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    ~Vector() { FreeStorage(); }

    static uint32 GrownCapacity(uint32 capacity, uint32 needed, bool exact)
    {
        if (exact)
            return needed;
        const uint32 grown = capacity + capacity / 2;
        return grown > needed ? grown : needed;
    }

    // Room for n elements with n - size free (unconstructed) slots at the gap
    // position, which the caller fills at once.
    bool Reserve(uint32 n, uint32 gap, bool exact)
    {
        if (gap > m_Size || n < m_Size)
            return false;
        if (m_Capacity >= n && gap == m_Size)
            return true;
        T* target = m_Items;
        if (m_Capacity < n) {
            const uint32 capacity = GrownCapacity(m_Capacity, n, exact);
            target = static_cast<T*>(PivraAlloc(size_t(capacity) * sizeof(T), m_Allocator));
            if (!target) {
                SetResult(Results::OutOfMemory);
                return false;
            }
            for (uint32 i = 0; i < gap; ++i) {
                new (&target[i]) T(std::move(m_Items[i]));
                m_Items[i].~T();
            }
            m_Capacity = capacity;
        }
        // The tail moves last first so that its last element lands at n - 1.
        const uint32 shift = n - m_Size;
        for (uint32 i = m_Size; i > gap; --i) {
            new (&target[i - 1 + shift]) T(std::move(m_Items[i - 1]));
            m_Items[i - 1].~T();
        }
        if (target != m_Items) {
            if (m_Items)
                PivraFree(m_Items);
            m_Items = target;
        }
        return true;
    }

    bool PushBack(const T& element)
    {
        if (!Reserve(m_Size + 1, m_Size, false))
            return false;
        new (&m_Items[m_Size]) T(element);
        ++m_Size;
        return true;
    }

    bool Insert(uint32 index, const T& element)
    {
        if (index > m_Size || !Reserve(m_Size + 1, index, false))
            return false;
        new (&m_Items[index]) T(element);
        ++m_Size;
        return true;
    }

    // Removes size - newSize elements from index on.
    void Erase(uint32 newSize, uint32 index)
    {
        if (newSize > m_Size || index + (m_Size - newSize) > m_Size)
            return;
        const uint32 count = m_Size - newSize;
        for (uint32 i = index; i + count < m_Size; ++i)
            m_Items[i] = std::move(m_Items[i + count]);
        for (uint32 i = newSize; i < m_Size; ++i)
            m_Items[i].~T();
        m_Size = newSize;
    }

    bool Resize(uint32 n)
    {
        if (n == 0) {
            FreeStorage();
            return true;
        }
        if (n < m_Size) {
            Erase(n, n);
            return true;
        }
        if (!Reserve(n, m_Size, true))
            return false;
        for (uint32 i = m_Size; i < n; ++i)
            new (&m_Items[i]) T();
        m_Size = n;
        return true;
    }

    void PopBack()
    {
        if (m_Size)
            m_Items[--m_Size].~T();
    }

    void Clear()
    {
        for (uint32 i = 0; i < m_Size; ++i)
            m_Items[i].~T();
        m_Size = 0;
    }

    void FreeStorage()
    {
        Clear();
        if (m_Items)
            PivraFree(m_Items);
        m_Items = nullptr;
        m_Capacity = 0;
    }

    bool Assign(const Vector& other)
    {
        if (other.m_Size > m_Capacity) {
            T* target = static_cast<T*>(PivraAlloc(size_t(other.m_Capacity) * sizeof(T), m_Allocator));
            if (!target) {
                SetResult(Results::OutOfMemory);
                return false;
            }
            for (uint32 i = 0; i < other.m_Size; ++i)
                new (&target[i]) T(other.m_Items[i]);
            FreeStorage();
            m_Items = target;
            m_Capacity = other.m_Capacity;
        } else {
            Clear();
            for (uint32 i = 0; i < other.m_Size; ++i)
                new (&m_Items[i]) T(other.m_Items[i]);
        }
        m_Size = other.m_Size;
        return true;
    }

    T& operator[](uint32 index) { return m_Items[index]; }
    const T& operator[](uint32 index) const { return m_Items[index]; }
    uint32 GetSize() const { return m_Size; }
    uint32 GetCapacity() const { return m_Capacity; }
    T* GetItems() const { return m_Items; }
    Allocator* GetAllocator() const { return m_Allocator; }

private:
    Allocator* m_Allocator;
    uint32 m_Capacity = 0;
    uint32 m_Size = 0;
    T* m_Items = nullptr;
};

// N slots and a count; no allocation. The owner keeps the count within N.
template <class T, uint32 N>
class FixedVector {
public:
    void PushBack(const T& element)
    {
        if (&element != &m_Items[m_Count])
            m_Items[m_Count] = element;
        ++m_Count;
    }
    // Shifts the following elements down by n; answers the position.
    uint32 Erase(uint32 position, uint32 n)
    {
        for (uint32 i = position; i + n < m_Count; ++i)
            m_Items[i] = m_Items[i + n];
        m_Count -= n;
        return position;
    }
    void Clear() { m_Count = 0; }
    void Assign(const FixedVector& other)
    {
        m_Count = 0;
        for (uint32 i = 0; i < other.m_Count; ++i)
            m_Items[i] = other.m_Items[i];
        m_Count = other.m_Count;
    }
    T& operator[](uint32 index) { return m_Items[index]; }
    const T& operator[](uint32 index) const { return m_Items[index]; }
    uint32 GetCount() const { return m_Count; }
    static constexpr uint32 GetCapacity() { return N; }

private:
    T m_Items[N] = {};
    uint32 m_Count = 0;
};

// An intrusive doubly linked list of nodes with m_Next and m_Prev; the list
// never owns or frees its nodes.
template <class Node>
class List {
public:
    void PushFront(Node* node)
    {
        node->m_Next = m_First;
        node->m_Prev = nullptr;
        if (m_First)
            m_First->m_Prev = node;
        else
            m_Last = node;
        m_First = node;
    }
    void PushBack(Node* node)
    {
        node->m_Prev = m_Last;
        node->m_Next = nullptr;
        if (m_Last)
            m_Last->m_Next = node;
        else
            m_First = node;
        m_Last = node;
    }
    void Unlink(Node* node)
    {
        if (node->m_Prev)
            node->m_Prev->m_Next = node->m_Next;
        else if (m_First == node)
            m_First = node->m_Next;
        if (node->m_Next)
            node->m_Next->m_Prev = node->m_Prev;
        else if (m_Last == node)
            m_Last = node->m_Prev;
        node->m_Next = node->m_Prev = nullptr;
    }
    Node* PopFront()
    {
        Node* node = m_First;
        if (node)
            Unlink(node);
        return node;
    }
    void UnlinkAll()
    {
        while (PopFront()) {
        }
    }
    Node* GetFirst() const { return m_First; }
    Node* GetLast() const { return m_Last; }

private:
    Node* m_First = nullptr;
    Node* m_Last = nullptr;
};

// An intrusive binary search tree: the owner's nodes carry the two links
// (m_TreeLinks[0] smaller, [1] equal or larger) and a 32-bit key member.
// Insertion never rebalances; owners that insert in key order call Rebalance.
template <class Node, uint32 Node::*Key>
class BinaryTree {
public:
    static constexpr uint32 kIteratorDepth = 32;

    void Insert(Node* node)
    {
        node->m_TreeLinks[0] = node->m_TreeLinks[1] = nullptr;
        Node** place = &m_Root;
        while (*place)
            place = &(*place)->m_TreeLinks[node->*Key < (*place)->*Key ? 0 : 1];
        *place = node;
    }

    Node* Find(uint32 key, Node** parent = nullptr) const
    {
        Node* above = nullptr;
        Node* node = m_Root;
        while (node && node->*Key != key) {
            above = node;
            node = node->m_TreeLinks[key < node->*Key ? 0 : 1];
        }
        if (parent)
            *parent = node ? above : nullptr;
        return node;
    }

    // A node with two children is replaced by the rightmost node of its left subtree.
    Node* Erase(uint32 key, bool rebalance)
    {
        Node** place = &m_Root;
        while (*place && (*place)->*Key != key)
            place = &(*place)->m_TreeLinks[key < (*place)->*Key ? 0 : 1];
        Node* node = *place;
        if (!node)
            return nullptr;
        if (node->m_TreeLinks[0] && node->m_TreeLinks[1]) {
            Node** rightmost = &node->m_TreeLinks[0];
            while ((*rightmost)->m_TreeLinks[1])
                rightmost = &(*rightmost)->m_TreeLinks[1];
            Node* replacement = *rightmost;
            *rightmost = replacement->m_TreeLinks[0];
            replacement->m_TreeLinks[0] = node->m_TreeLinks[0];
            replacement->m_TreeLinks[1] = node->m_TreeLinks[1];
            *place = replacement;
        } else {
            *place = node->m_TreeLinks[0] ? node->m_TreeLinks[0] : node->m_TreeLinks[1];
        }
        node->m_TreeLinks[0] = node->m_TreeLinks[1] = nullptr;
        if (rebalance && m_Root)
            Rebalance();
        return node;
    }

    void Clear()
    {
        while (m_Root)
            Erase(m_Root->*Key, false);
    }

    // Day-Stout-Warren: the tree becomes a right-leaning list, then is folded
    // into a complete tree; no allocation, so it can run under any lock.
    void Rebalance()
    {
        uint32 count = 0;
        Node pseudo{};
        pseudo.m_TreeLinks[1] = m_Root;
        Node* tail = &pseudo;
        Node* rest = m_Root;
        while (rest) {
            if (rest->m_TreeLinks[0]) {
                Node* left = rest->m_TreeLinks[0];
                rest->m_TreeLinks[0] = left->m_TreeLinks[1];
                left->m_TreeLinks[1] = rest;
                rest = left;
                tail->m_TreeLinks[1] = left;
            } else {
                ++count;
                tail = rest;
                rest = rest->m_TreeLinks[1];
            }
        }
        uint32 full = 1;
        while (full <= count)
            full = full * 2 + 1;
        full /= 2;
        Compress(&pseudo, count - full);
        for (uint32 size = full; size > 1; size /= 2)
            Compress(&pseudo, size / 2);
        m_Root = pseudo.m_TreeLinks[1];
    }

    // -1 for no node, else 1 + the larger height of its subtrees.
    static int32 Height(const Node* node)
    {
        if (!node)
            return -1;
        const int32 left = Height(node->m_TreeLinks[0]);
        const int32 right = Height(node->m_TreeLinks[1]);
        return 1 + (left > right ? left : right);
    }
    int32 GetHeight() const { return Height(m_Root); }
    Node* GetRoot() const { return m_Root; }
    bool IsEmpty() const { return m_Root == nullptr; }

    // In-order walk with a stack of 32 entries; a deeper path stops the walk
    // with an assertion instead of writing past the stack.
    class Iterator {
    public:
        explicit Iterator(const BinaryTree& tree) { Descend(tree.m_Root); }
        Node* Get() const { return m_Count ? m_Stack[m_Count - 1] : nullptr; }
        void Next()
        {
            if (!m_Count)
                return;
            Node* node = m_Stack[--m_Count];
            Descend(node->m_TreeLinks[1]);
        }

    private:
        void Descend(Node* node)
        {
            for (; node; node = node->m_TreeLinks[0]) {
                if (m_Count >= kIteratorDepth) {
                    PIVRA_ASSERT(m_Count < kIteratorDepth, "BinaryTree iterator stack full");
                    m_Count = 0;
                    return;
                }
                m_Stack[m_Count++] = node;
            }
        }
        Node* m_Stack[kIteratorDepth] = {};
        uint8 m_Count = 0;
    };

private:
    static void Compress(Node* pseudo, uint32 rotations)
    {
        Node* scanner = pseudo;
        for (uint32 i = 0; i < rotations; ++i) {
            Node* child = scanner->m_TreeLinks[1];
            scanner->m_TreeLinks[1] = child->m_TreeLinks[1];
            scanner = scanner->m_TreeLinks[1];
            child->m_TreeLinks[1] = scanner->m_TreeLinks[0];
            scanner->m_TreeLinks[0] = child;
        }
    }

    Node* m_Root = nullptr;
};

// The red-black tree under Map. The header is red; its parent is the root,
// its left the leftmost and its right the rightmost node; it stands for the
// end position, and an empty map's header points to itself on both sides.
struct MapNode {
    MapNode* m_Left = nullptr;
    MapNode* m_Right = nullptr;
    MapNode* m_Parent = nullptr;
    uint32 m_Color = 0; // 0 red, 1 black
};

struct MapHeader : MapNode {
    MapHeader() { Reset(); }
    void Reset()
    {
        m_Left = m_Right = this;
        m_Parent = nullptr;
        m_Color = 0;
        m_Count = 0;
    }
    uint32 m_Count = 0;
};

MapNode* MapIncrement(MapNode* node);
MapNode* MapDecrement(MapNode* node);
// Links a red node below parent and restores the tree rules.
void MapLink(MapHeader* header, MapNode* node, MapNode* parent, bool asLeft);
// Unlinks a node and restores the tree rules; the caller frees it.
void MapUnlink(MapHeader* header, MapNode* node);

// Key order of the ordered map: unsigned values, or strings by their characters.
inline bool MapKeyLess(uint32 left, uint32 right)
{
    return left < right;
}
template <typename Char>
bool MapKeyLess(const PivraBasicString<Char>& left, const PivraBasicString<Char>& right)
{
    return Compare(left.Data(), left.GetLength(), right.Data(), right.GetLength()) < 0;
}

// An ordered map from 32-bit unsigned keys (or base strings) to values on a red-black tree.
template <class Value, class Key = uint32>
class Map {
public:
    struct Node : MapNode {
        Key m_Key{};
        Value m_Value{};
    };

    explicit Map(Allocator* allocator = nullptr) : m_Allocator(allocator ? allocator : GetDefaultAllocator()) {}
    ~Map() { Clear(); }
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    MapNode* End() { return &m_Header; }
    Node* Begin() { return m_Header.m_Count ? static_cast<Node*>(m_Header.m_Left) : nullptr; }
    static Node* Next(Node* node)
    {
        return static_cast<Node*>(MapIncrement(node));
    }
    bool IsEnd(const MapNode* node) const { return node == &m_Header; }

    // The first node whose key is not below (upper: above) key.
    MapNode* Bound(const Key& key, bool upper)
    {
        MapNode* result = &m_Header;
        for (MapNode* node = m_Header.m_Parent; node;) {
            const Key& nodeKey = static_cast<Node*>(node)->m_Key;
            if (upper ? MapKeyLess(key, nodeKey) : !MapKeyLess(nodeKey, key)) {
                result = node;
                node = node->m_Left;
            } else {
                node = node->m_Right;
            }
        }
        return result;
    }
    MapNode* LowerBound(const Key& key) { return Bound(key, false); }
    MapNode* UpperBound(const Key& key) { return Bound(key, true); }
    MapNode* Find(const Key& key)
    {
        MapNode* found = LowerBound(key);
        return (IsEnd(found) || MapKeyLess(key, static_cast<Node*>(found)->m_Key)) ? &m_Header : found;
    }

    // The new or existing position and whether a node was made; the end
    // position (and false) when memory ran out.
    MapNode* Insert(const Key& key, const Value& value, bool* inserted)
    {
        MapNode* parent = &m_Header;
        MapNode* node = m_Header.m_Parent;
        bool left = true;
        while (node) {
            parent = node;
            left = MapKeyLess(key, static_cast<Node*>(node)->m_Key);
            node = left ? node->m_Left : node->m_Right;
        }
        MapNode* predecessor = parent;
        if (left) {
            if (parent == m_Header.m_Left)
                return Link(key, value, parent, true, inserted);
            predecessor = MapDecrement(parent);
        }
        if (MapKeyLess(static_cast<Node*>(predecessor)->m_Key, key))
            return Link(key, value, parent, left, inserted);
        if (inserted)
            *inserted = false;
        return predecessor;
    }

    // The next position.
    MapNode* Erase(MapNode* position)
    {
        if (IsEnd(position))
            return position;
        MapNode* next = MapIncrement(position);
        MapUnlink(&m_Header, position);
        Node* node = static_cast<Node*>(position);
        node->~Node();
        PivraFree(node);
        return next;
    }

    void Clear()
    {
        Destroy(static_cast<Node*>(m_Header.m_Parent));
        m_Header.Reset();
    }

    uint32 GetCount() const { return m_Header.m_Count; }
    MapHeader& GetHeader() { return m_Header; }

private:
    MapNode* Link(const Key& key, const Value& value, MapNode* parent, bool asLeft, bool* inserted)
    {
        void* storage = PivraAlloc(sizeof(Node), m_Allocator);
        if (!storage) {
            SetResult(Results::OutOfMemory);
            if (inserted)
                *inserted = false;
            return &m_Header;
        }
        Node* node = new (storage) Node;
        node->m_Key = key;
        node->m_Value = value;
        MapLink(&m_Header, node, parent, asLeft || parent == &m_Header);
        if (inserted)
            *inserted = true;
        return node;
    }
    void Destroy(Node* node)
    {
        while (node) {
            Destroy(static_cast<Node*>(node->m_Left));
            Node* right = static_cast<Node*>(node->m_Right);
            node->~Node();
            PivraFree(node);
            node = right;
        }
    }

    Allocator* m_Allocator;
    MapHeader m_Header;
};

// A chained hash map from narrow-string keys to pointers; it never rehashes.
// The lock is for the owner's use.
class HashMap {
public:
    struct Entry {
        PivraString m_Key;
        uint32 m_Unused = 0;
        void* m_Value = nullptr;
        Entry* m_Next = nullptr;
    };

    explicit HashMap(uint32 bucketCount, Allocator* allocator = nullptr);
    ~HashMap();
    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;

    // h = h * 33 + c over the key's bytes as signed values.
    static uint32 Hash(const char* key);
    uint32 GetBucket(const char* key) const { return m_BucketCount ? Hash(key) % m_BucketCount : 0; }

    void** Find(const char* key) const;
    // Null when memory for the buckets or the entry ran out.
    void** Set(const char* key, void* value);
    bool Erase(const char* key);
    void Clear();

    Entry* First() const;
    Entry* Next(const Entry* entry) const;
    uint32 GetSize() const { return m_Size; }
    uint32 GetBucketCount() const { return m_BucketCount; }
    Entry* GetBucketHead(uint32 bucket) const { return m_Buckets && bucket < m_BucketCount ? m_Buckets[bucket] : nullptr; }
    SpinLock& GetLock() { return m_Lock; }

private:
    Entry* FirstFrom(uint32 bucket) const;

    Allocator* m_Allocator;
    uint32 m_Size = 0;
    uint32 m_BucketCount;
    Entry** m_Buckets = nullptr;
    SpinLock m_Lock;
};

// A holder of a reference-counted block whose first word is its count.
class SharedBuffer {
public:
    explicit SharedBuffer(Allocator* allocator = nullptr) : m_Allocator(allocator ? allocator : GetDefaultAllocator()) {}
    SharedBuffer(const SharedBuffer& other) : m_Allocator(other.m_Allocator), m_Block(other.m_Block) { AddReference(); }
    SharedBuffer& operator=(const SharedBuffer& other)
    {
        if (m_Block != other.m_Block) {
            other.AddReference();
            Release();
            m_Block = other.m_Block;
        }
        m_Allocator = other.m_Allocator;
        return *this;
    }
    ~SharedBuffer() { Release(); }

    // A new block of size bytes (count 1) in place of the held one; false when memory ran out.
    bool Allocate(uint32 size);
    void Release();
    void* GetData() const { return m_Block ? static_cast<void*>(m_Block + 1) : nullptr; }
    int32 GetReferenceCount() const { return m_Block ? m_Block->load() : 0; }
    bool IsEmpty() const { return m_Block == nullptr; }

private:
    void AddReference() const
    {
        if (m_Block)
            m_Block->fetch_add(1);
    }

    Allocator* m_Allocator;
    // Padded so that the data after the count keeps the allocator's alignment.
    struct alignas(16) Count : std::atomic<int32> {
        using std::atomic<int32>::atomic;
    };
    Count* m_Block = nullptr;
};

} // namespace Pivra
