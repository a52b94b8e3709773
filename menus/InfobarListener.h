#pragma once
// The info bar's listener: per island the ware slots the bar shows. The
// world manager sets up an island's slots when it registers the island; a
// game without GUI has no listener, so callers go through GetInstance.

#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

// TODO: the bar's window, drag and drop and slot updates are not built; only
// the per-island slot lists the world manager sets up are here.
class CInfobarListener {
public:
    CInfobarListener() { s_Instance = this; }
    ~CInfobarListener()
    {
        if (s_Instance == this)
            s_Instance = nullptr;
    }
    CInfobarListener(const CInfobarListener&) = delete;
    CInfobarListener& operator=(const CInfobarListener&) = delete;

    // The listener of the running GUI, or null without one.
    static CInfobarListener* GetInstance() { return s_Instance; }

    // Gives the island its slots with the entries 1 to 5 (once per island).
    void InitIslandWareSlots(int32 islandId)
    {
        if (m_wareSlotIDList.count(islandId) == 0)
            m_wareSlotIDList[islandId] = {1, 2, 3, 4, 5};
    }
    const std::map<int32, std::vector<int32>>& GetWareSlotIDList() const { return m_wareSlotIDList; }

private:
    static inline CInfobarListener* s_Instance = nullptr;
    std::map<int32, std::vector<int32>> m_wareSlotIDList;
};
