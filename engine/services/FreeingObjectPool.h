#pragma once
// Block pools for small objects that are made and dropped all the time (XML
// nodes, way steps, watch records, frame records). Memory is taken from the
// heap a block at a time and never given back before the pool ends, so a
// steady state costs no heap calls. Both pools hand out the last free item
// first, which makes the order of a fresh block predictable.
//
// CFreeingObjectPool<T> constructs a whole block at once and never constructs
// or destroys on Allocate/Free; every item is destroyed when the pool ends.
// CFreeingRawObjectPool<T> keeps raw memory and runs T's constructor on
// Allocate and its destructor on Free.

#include "platform/PlatformTypes.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace PoolDetail {

// Growable array of pointers with the pools' growth rule (old + max(old, 1))
// and an exact capacity, which the memory figures count. It never shrinks.
template <class P>
class CPointerArray {
public:
    CPointerArray() = default;
    ~CPointerArray() { std::free(m_Items); }
    CPointerArray(const CPointerArray&) = delete;
    CPointerArray& operator=(const CPointerArray&) = delete;

    uint32 Size() const { return m_Size; }
    uint32 Capacity() const { return m_Capacity; }
    bool IsEmpty() const { return m_Size == 0; }
    P operator[](uint32 index) const { return m_Items[index]; }

    // Capacity after growing, the rule's way, until count more items fit.
    uint32 CapacityFor(uint32 count) const
    {
        uint64 capacity = m_Capacity;
        uint64 needed = static_cast<uint64>(m_Size) + count;
        while (capacity < needed)
            capacity += capacity > 1 ? capacity : 1;
        if (capacity > 0xFFFFFFFFull)
            throw std::bad_alloc();
        return static_cast<uint32>(capacity);
    }

    // Makes room for count more items; throws std::bad_alloc and changes nothing when the heap fails.
    void Reserve(uint32 count)
    {
        uint32 capacity = CapacityFor(count);
        if (capacity == m_Capacity)
            return;
        void* grown = std::realloc(m_Items, static_cast<size_t>(capacity) * sizeof(P));
        if (!grown)
            throw std::bad_alloc();
        m_Items = static_cast<P*>(grown);
        m_Capacity = capacity;
    }

    void Push(P item)
    {
        Reserve(1);
        m_Items[m_Size++] = item;
    }
    // Only after Reserve made room.
    void PushReserved(P item) { m_Items[m_Size++] = item; }
    P Pop() { return m_Items[--m_Size]; }
    // Empties the array and keeps its storage.
    void Clear() { m_Size = 0; }

private:
    P* m_Items = nullptr;
    uint32 m_Size = 0;
    uint32 m_Capacity = 0;
};

} // namespace PoolDetail

template <class T>
class CFreeingObjectPool {
public:
    static constexpr uint32 kDefaultItemsPerBlock = 128;

    explicit CFreeingObjectPool(uint32 itemsPerBlock = kDefaultItemsPerBlock) : m_ItemsPerBlock(itemsPerBlock) {}
    virtual ~CFreeingObjectPool() { FreeAll(); }
    CFreeingObjectPool(const CFreeingObjectPool&) = delete;
    CFreeingObjectPool& operator=(const CFreeingObjectPool&) = delete;

    // Applies to blocks made later; owners set it before the first Allocate.
    void SetItemsPerBlock(uint32 itemsPerBlock) { m_ItemsPerBlock = itemsPerBlock; }
    uint32 GetItemsPerBlock() const { return m_ItemsPerBlock; }

    // Pops the last free item, first making a block when none is free. The
    // item is handed out as it is: neither constructed nor reset here.
    T* Allocate()
    {
        if (m_FreeList.IsEmpty())
            AllocateBlock(m_ItemsPerBlock > 0 ? m_ItemsPerBlock : 1);
        return m_FreeList.Pop();
    }

    // Makes count default-constructed items as one array and puts them on the
    // free list in array order, so the array's last item comes out first. A
    // throwing constructor or a failing heap propagates with both lists as before.
    void AllocateBlock(uint32 count)
    {
        if (count == 0)
            return;
        T* block = new T[count];
        try {
            m_FreeList.Reserve(count);
            m_Blocks.Reserve(1);
        } catch (...) {
            delete[] block;
            throw;
        }
        for (uint32 i = 0; i < count; ++i)
            m_FreeList.PushReserved(block + i);
        m_Blocks.PushReserved(block);
    }

    // Takes an item back without destroying it; null is ignored.
    void Free(T* item)
    {
        if (item)
            m_FreeList.Push(item);
    }

    // Destroys every block in the order made, each item getting its
    // destructor whether handed out or free, and empties both lists.
    void FreeAll()
    {
        for (uint32 i = 0; i < m_Blocks.Size(); ++i)
            delete[] m_Blocks[i];
        m_Blocks.Clear();
        m_FreeList.Clear();
    }

    // Blocks x items per block x item size, plus the free list's capacity in pointers.
    uint32 GetMemoryUsage() const
    {
        return static_cast<uint32>(m_Blocks.Size() * m_ItemsPerBlock * sizeof(T) +
                                   m_FreeList.Capacity() * sizeof(T*));
    }

    uint32 GetBlockCount() const { return m_Blocks.Size(); }
    uint32 GetFreeCount() const { return m_FreeList.Size(); }
    uint32 GetFreeListCapacity() const { return m_FreeList.Capacity(); }
    uint32 GetBlockListCapacity() const { return m_Blocks.Capacity(); }

private:
    uint32 m_ItemsPerBlock;
    PoolDetail::CPointerArray<T*> m_Blocks;
    PoolDetail::CPointerArray<T*> m_FreeList;
};

template <class T>
class CFreeingRawObjectPool {
public:
    static constexpr int32 kDefaultItemsPerBlock = 128;

    CFreeingRawObjectPool() = default;
    explicit CFreeingRawObjectPool(int32 itemsPerBlock) { SetBlockSize(itemsPerBlock); }
    virtual ~CFreeingRawObjectPool() { ReleaseAll(); }
    CFreeingRawObjectPool(const CFreeingRawObjectPool&) = delete;
    CFreeingRawObjectPool& operator=(const CFreeingRawObjectPool&) = delete;

    // A default-constructed T in pooled memory; the item freed last comes out
    // first. A throwing constructor propagates and the memory stays free.
    T* Allocate()
    {
        if (m_FreeList.IsEmpty())
            AllocateBlock(m_ItemsPerBlock);
        void* memory = m_FreeList.Pop();
        try {
            return ::new (memory) T();
        } catch (...) {
            m_FreeList.PushReserved(static_cast<T*>(memory));
            throw;
        }
    }

    // Runs the item's destructor in place and keeps its memory; null is ignored.
    void Free(T* item)
    {
        if (!item)
            return;
        item->~T();
        m_FreeList.Push(item);
    }

    // Adds one block of count raw items to the free list in ascending address
    // order. A failing heap propagates with both lists as before.
    void AllocateBlock(int32 count)
    {
        if (count < 1)
            count = 1;
        size_t bytes = static_cast<size_t>(count) * sizeof(T);
        void* block;
        if constexpr (alignof(T) > alignof(std::max_align_t))
            block = std::aligned_alloc(alignof(T), (bytes + alignof(T) - 1) / alignof(T) * alignof(T));
        else
            block = std::malloc(bytes);
        if (!block)
            throw std::bad_alloc();
        try {
            m_FreeList.Reserve(static_cast<uint32>(count));
            m_Blocks.Reserve(1);
        } catch (...) {
            std::free(block);
            throw;
        }
        T* items = static_cast<T*>(block);
        for (int32 i = 0; i < count; ++i)
            m_FreeList.PushReserved(items + i);
        m_Blocks.PushReserved(block);
    }

    // Items per block for blocks taken later; at least 1.
    void SetBlockSize(int32 itemsPerBlock) { m_ItemsPerBlock = itemsPerBlock < 1 ? 1 : itemsPerBlock; }
    int32 GetBlockSize() const { return m_ItemsPerBlock; }

    // Gives every block back to the heap; items still in use are not destroyed.
    void ReleaseAll()
    {
        for (uint32 i = 0; i < m_Blocks.Size(); ++i)
            std::free(m_Blocks[i]);
        m_Blocks.Clear();
        m_FreeList.Clear();
    }

    uint32 GetBlockCount() const { return m_Blocks.Size(); }
    uint32 GetFreeCount() const { return m_FreeList.Size(); }

private:
    int32 m_ItemsPerBlock = kDefaultItemsPerBlock;
    PoolDetail::CPointerArray<void*> m_Blocks;
    PoolDetail::CPointerArray<T*> m_FreeList;
};
