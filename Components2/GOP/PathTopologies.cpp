#include "Components2/GOP/PathTopologies.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"

#include <algorithm>

CWaterTopology::CWaterTopology(CGOPManager& manager) : m_Manager(manager)
{
    m_Width = static_cast<uint32>(std::max(manager.GetWidth(), 0));
    m_Height = static_cast<uint32>(std::max(manager.GetHeight(), 0));
}

uint32 CWaterTopology::GetCost(int32 x, int32 y) const
{
    if (!Covers(x, y))
        return m_OutsideCost;
    return m_Manager.IsOpenWater(x, y) ? 1u : kFirstBlockedCost;
}

bool CWaterTopology::IsPassable(int32 x, int32 y) const { return Covers(x, y) && m_Manager.IsOpenWater(x, y); }

bool CWaterTopology::IsPassable2(int32 x, int32 y) const
{
    if (!Covers(x, y))
        return false;
    const POINT tile {x, y};
    const CGRIDManager* grid = m_Manager.GetGRIDManager();
    return (grid != nullptr && grid->IsIslandBlockedTile(tile)) || m_Manager.GetTerrainHeightAtTile(tile) < 0;
}

CIslandTopology::CIslandTopology(CGOPManager& manager) : m_Manager(manager)
{
    m_Width = static_cast<uint32>(std::max(manager.GetWidth(), 0));
    m_Height = static_cast<uint32>(std::max(manager.GetHeight(), 0));
}

uint32 CIslandTopology::GetCost(int32 x, int32 y) const
{
    return static_cast<uint32>(m_Manager.GetIslandIDAtTile(POINT {x, y}));
}
