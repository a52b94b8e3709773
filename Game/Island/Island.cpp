#include "Game/Island/Island.h"

#include "Game/FeedbackGridManager.h"

#include <algorithm>

namespace {
const std::vector<int32> s_EmptyList;
}

CIsland::CIsland(int32 islandId) : m_IslandID(islandId) {}

CIsland::~CIsland()
{
    delete m_FeedBackGrid;
}

void CIsland::SetArea(int32 gridFlag, int32 left, int32 top, int32 width, int32 height)
{
    delete m_FeedBackGrid;
    m_FeedBackGrid = nullptr;
    m_Left = left;
    m_Top = top;
    m_Width = width;
    m_Height = height;
    if (gridFlag != 0)
        m_FeedBackGrid = new CFeedbackGrid(this);
}

void CIsland::ReplaceFeedbackGrid(CFeedbackGrid* grid)
{
    delete m_FeedBackGrid;
    m_FeedBackGrid = grid;
}

void CIsland::Tick()
{
    // TODO: upgrade charges, downgrades, norias, queued scripts and the
    // walking set come with the island's economy.
    if (m_IslandID != 0 && m_FeedBackGrid)
        m_FeedBackGrid->UpdateMovingEvents();
}

void CIsland::RegisterObject(int32 category, int32 player, int32 hid)
{
    if (category < 0 || category >= CATEGORY_COUNT || player < 0 || player >= PLAYER_COUNT)
        return;
    m_BuildingLists[category][player].push_back(hid);
}

void CIsland::UnregisterObject(int32 category, int32 player, int32 hid)
{
    if (category < 0 || category >= CATEGORY_COUNT || player < 0 || player >= PLAYER_COUNT)
        return;
    std::vector<int32>& list = m_BuildingLists[category][player];
    const auto found = std::find(list.begin(), list.end(), hid);
    if (found != list.end())
        list.erase(found);
}

const std::vector<int32>& CIsland::GetBuildingList(int32 category, int32 player) const
{
    if (category < 0 || category >= CATEGORY_COUNT || player < 0 || player >= PLAYER_COUNT)
        return s_EmptyList;
    return m_BuildingLists[category][player];
}

int32 CIsland::GetWarehouseHID(int32 player) const
{
    const std::vector<int32>& list = GetBuildingList(CATEGORY_KONTOR, player);
    return list.empty() ? -1 : list.front();
}

int32 CIsland::CountObjects(int32 player) const
{
    if (player == -1) {
        int32 total = 0;
        for (int32 p = 0; p < PLAYER_COUNT; ++p)
            total += CountObjects(p);
        return total;
    }
    if (player < 0 || player >= PLAYER_COUNT)
        return 0;
    int32 count = 0;
    for (int32 category = 0; category < CATEGORY_COUNT; ++category)
        count += static_cast<int32>(m_BuildingLists[category][player].size());
    return count;
}

void CIsland::CollectObjects(int32 player, std::vector<int32>& hids) const
{
    for (int32 p = 0; p < PLAYER_COUNT; ++p) {
        if (player != -1 && p != player)
            continue;
        for (int32 category = 0; category < CATEGORY_COUNT; ++category)
            hids.insert(hids.end(), m_BuildingLists[category][p].begin(), m_BuildingLists[category][p].end());
    }
}

bool CIsland::IsSettledBy(int32 player) const
{
    return player >= 0 && player < PLAYER_COUNT && CountObjects(player) > 0;
}

int32 CIsland::GetResidentCount(int32 player) const
{
    return player >= 0 && player < RESIDENT_PLAYER_COUNT ? m_ResidentCount[player] : 0;
}

void CIsland::SetResidentCount(int32 player, int32 count)
{
    if (player >= 0 && player < RESIDENT_PLAYER_COUNT)
        m_ResidentCount[player] = count;
}

int32 CIsland::GetCombatTroopCount(int32 player) const
{
    if (player < 0 || player >= PLAYER_COUNT)
        return 0;
    return m_RangeCombatTroopCount[player] + m_CloseCombatTroopCount[player];
}
