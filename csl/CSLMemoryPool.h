#pragma once
// The process-wide pool of integer vectors behind value stacks, spare stacks
// and the parameter lists of module starts. Vectors come back with their
// capacity, so starting and ending scripts reuses memory that earlier ones
// already grew, and a block of 500 vectors is one allocation. Game thread only.

#include "engine/services/FreeingObjectPool.h"
#include "engine/services/SingletonTemplate.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CCSLMemoryPool : public CSingletonTemplate<CCSLMemoryPool>, public CSingletonBase {
public:
    static constexpr uint32 ITEMS_PER_BLOCK = 500;

    CCSLMemoryPool();
    ~CCSLMemoryPool() override;
    CCSLMemoryPool(const CCSLMemoryPool&) = delete;
    CCSLMemoryPool& operator=(const CCSLMemoryPool&) = delete;

    // An empty vector; the one freed last comes out first.
    std::vector<int32>* Allocate();
    // Empties the vector, keeping its capacity, and takes it back; null is ignored.
    void Free(std::vector<int32>* vector);

    uint32 GetBlockCount() const { return m_Pool.GetBlockCount(); }
    uint32 GetFreeCount() const { return m_Pool.GetFreeCount(); }

private:
    CFreeingObjectPool<std::vector<int32>> m_Pool;
};
