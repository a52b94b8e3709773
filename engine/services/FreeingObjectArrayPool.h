#pragma once
// Block pool of integer-like arrays of one fixed length (the variable arrays
// of script modules). A block holds arraysPerBlock arrays; every array of a
// fresh block goes onto the free list in ascending order, so the block's last
// array is handed out first. Arrays come back unchanged and blocks are freed
// only when the pool ends.

#include "platform/PlatformTypes.h"

#include <vector>

template <class T>
class CFreeingObjectArrayPool {
public:
    static constexpr int32 kDefaultArraysPerBlock = 128;

    explicit CFreeingObjectArrayPool(int32 arrayLength, int32 arraysPerBlock = kDefaultArraysPerBlock)
        : m_ArrayLength(arrayLength > 0 ? arrayLength : 1), m_ArraysPerBlock(arraysPerBlock > 0 ? arraysPerBlock : 1)
    {
    }
    virtual ~CFreeingObjectArrayPool()
    {
        for (T* block : m_Blocks)
            delete[] block;
    }
    CFreeingObjectArrayPool(const CFreeingObjectArrayPool&) = delete;
    CFreeingObjectArrayPool& operator=(const CFreeingObjectArrayPool&) = delete;

    T* Allocate()
    {
        if (m_FreeList.empty()) {
            T* block = new T[static_cast<size_t>(m_ArraysPerBlock) * static_cast<size_t>(m_ArrayLength)];
            m_Blocks.push_back(block);
            m_FreeList.reserve(m_FreeList.size() + static_cast<size_t>(m_ArraysPerBlock));
            for (int32 i = 0; i < m_ArraysPerBlock; ++i)
                m_FreeList.push_back(block + static_cast<size_t>(i) * static_cast<size_t>(m_ArrayLength));
        }
        T* array = m_FreeList.back();
        m_FreeList.pop_back();
        return array;
    }
    // Null is ignored.
    void Free(T* array)
    {
        if (array)
            m_FreeList.push_back(array);
    }

    int32 GetArrayLength() const { return m_ArrayLength; }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    size_t GetFreeCount() const { return m_FreeList.size(); }

private:
    int32 m_ArrayLength;
    int32 m_ArraysPerBlock;
    std::vector<T*> m_Blocks;
    std::vector<T*> m_FreeList;
};
