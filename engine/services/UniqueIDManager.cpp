/*
 * Hands out ids from a free list and falls back to a rising counter when the list is empty.
 * ReleaseID feeds that list directly, or through the hot lists that RotateHotList empties in turn.
 * One lock guards the lists, the hot-list index and the counter.
 */
#include "engine/services/UniqueIDManager.h"

CUniqueIDManager::CUniqueIDManager(bool useHotLists) : m_UseHotLists(useHotLists)
{
}

int32 CUniqueIDManager::GetNewID()
{
    CScopedLock lock(m_Lock);
    if (!m_FreeList.empty()) {
        int32 id = m_FreeList.front();
        m_FreeList.pop_front();
        return id;
    }
    return m_NextID++;
}

void CUniqueIDManager::ReleaseID(int32 id)
{
    CScopedLock lock(m_Lock);
    if (m_UseHotLists)
        m_HotLists[m_CurrentHotList].push_back(id);
    else
        m_FreeList.push_back(id);
}

void CUniqueIDManager::Claim(int32 id)
{
    if (id < 1)
        return;
    CScopedLock lock(m_Lock);
    if (id >= m_NextID) {
        // With 4 as the next id, claiming 7 frees 4, 5 and 6 and makes 8 the next.
        for (int32 skipped = m_NextID; skipped < id; ++skipped)
            m_FreeList.push_back(skipped);
        m_NextID = id + 1;
        return;
    }
    std::erase(m_FreeList, id);
    for (std::vector<int32>& hot : m_HotLists)
        std::erase(hot, id);
}

void CUniqueIDManager::RotateHotList()
{
    CScopedLock lock(m_Lock);
    // The index moves before the list is emptied: an id released into list 0 passes rotations to
    // 1, 2, 3 and 4 and becomes free on the fifth, back at 0.
    m_CurrentHotList = (m_CurrentHotList + 1) % kHotListCount;
    std::vector<int32>& hot = m_HotLists[m_CurrentHotList];
    m_FreeList.insert(m_FreeList.end(), hot.begin(), hot.end());
    hot.clear();
}

void CUniqueIDManager::Reset(int32 count)
{
    CScopedLock lock(m_Lock);
    m_FreeList.clear();
    for (std::vector<int32>& hot : m_HotLists)
        hot.clear();
    if (count < 0)
        count = 0;
    for (int32 id = count; id >= 1; --id)
        m_FreeList.push_back(id);
    m_NextID = count + 1;
}

int32 CUniqueIDManager::GetCurrentHotList() const
{
    CScopedLock lock(m_Lock);
    return m_CurrentHotList;
}

std::vector<int32> CUniqueIDManager::GetFreeIDs() const
{
    CScopedLock lock(m_Lock);
    return {m_FreeList.begin(), m_FreeList.end()};
}
