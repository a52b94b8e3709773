#pragma once
// Allocator of 32-bit ids for engine objects. Ids given back are reused, so
// the id space stays dense. With hot lists on, a released id waits in one of
// five lists and only becomes free again after five rotations (one per frame
// or tick), so a stale reference held for a few frames never meets a new
// object under its old id.

#include "engine/services/CriticalSection.h"
#include "platform/PlatformTypes.h"

#include <deque>
#include <vector>

class CUniqueIDManager {
public:
    static constexpr int32 kHotListCount = 5;

    // A new manager hands out 1, 2, 3, ...
    explicit CUniqueIDManager(bool useHotLists);
    CUniqueIDManager(const CUniqueIDManager&) = delete;
    CUniqueIDManager& operator=(const CUniqueIDManager&) = delete;

    // The front of the free list, else the next unused id.
    int32 GetNewID();
    // Into the current hot list when hot lists are on, else to the end of the free list.
    void ReleaseID(int32 id);
    // Advances the hot-list pointer (0..4, wrapping) and frees the ids of the list it now points to.
    void RotateHotList();
    // Marks an id as handed out (a loaded owner holds it): it leaves the free
    // and hot lists, and the ids skipped below it become free.
    void Claim(int32 id);
    // Empties every list, makes n, n-1, ..., 1 free (n handed out first) and continues at n + 1.
    void Reset(int32 count);

    bool UsesHotLists() const { return m_UseHotLists; }
    int32 GetCurrentHotList() const;
    // Ids free now, in the order they would be handed out.
    std::vector<int32> GetFreeIDs() const;

private:
    const bool m_UseHotLists;
    mutable CCriticalSection m_Lock;
    std::deque<int32> m_FreeList;
    std::vector<int32> m_HotLists[kHotListCount];
    int32 m_CurrentHotList = 0;
    int32 m_NextID = 1;
};
