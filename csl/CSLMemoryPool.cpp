/*
 * Hands out integer vectors from one object pool and empties each returned vector before the pool
 * reuses it.
 */
#include "csl/CSLMemoryPool.h"

CCSLMemoryPool::CCSLMemoryPool()
{
    m_Pool.SetItemsPerBlock(ITEMS_PER_BLOCK);
}

CCSLMemoryPool::~CCSLMemoryPool() = default;

std::vector<int32>* CCSLMemoryPool::Allocate()
{
    return m_Pool.Allocate();
}

void CCSLMemoryPool::Free(std::vector<int32>* vector)
{
    if (!vector)
        return;
    vector->clear();
    m_Pool.Free(vector);
}
