/*
 * Answers a path search's questions about single tiles or grid points: what one costs or whether
 * it is passable. Water and island answers are read from the manager, while streets and walls
 * build a CObjectPlacement for a position and ask CanPlaceObject. SetSearch and SetParameters
 * supply the player and asset for those requests, so they have to run before costs are asked.
 */
#include "Components2/GOP/PathTopologies.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/WallNetwork.h"

#include <algorithm>

CWaterTopology::CWaterTopology(CGOPManager& manager) : m_Manager(manager)
{
    // A negative size becomes 0 before the cast; -1 would otherwise turn into a width of
    // 4294967295.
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
    // Either condition is enough; without a grid manager the terrain height decides alone.
    return (grid != nullptr && grid->IsIslandBlockedTile(tile)) || m_Manager.GetTerrainHeightAtTile(tile) < 0;
}

CIslandTopology::CIslandTopology(CGOPManager& manager) : m_Manager(manager)
{
    m_Width = static_cast<uint32>(std::max(manager.GetWidth(), 0));
    m_Height = static_cast<uint32>(std::max(manager.GetHeight(), 0));
}

uint32 CIslandTopology::GetCost(int32 x, int32 y) const
{
    // The cost is the island id itself, not a distance; a negative id would wrap to a large
    // unsigned value.
    return static_cast<uint32>(m_Manager.GetIslandIDAtTile(POINT {x, y}));
}

CStreetTopology::CStreetTopology(CGRIDManager* grid) : m_GRIDManager(grid)
{
    m_Frame.m_Origin = CFixedVector2(0, 0);
    m_Frame.m_AxisU = CFixedVector2(0, 0);
    m_Frame.m_AxisV = CFixedVector2(0, 0);
}

void CStreetTopology::SetSearch(const CGridFrame& frame, int32 player, int32 guid, int32 parameter)
{
    m_Frame = frame;
    m_PlayerID = player;
    m_StreetGUID = guid;
    m_Parameter = parameter;
}

uint32 CStreetTopology::GetCost(int32 i, int32 j) const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return kBlockedCost;
    const CFixedVector2 c = m_Frame.GridToWorld(i, j);
    // The square through the points halfway to the four diagonal neighbours.
    const int32 corners[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    std::vector<CFixedVector2> points;
    points.reserve(4);
    for (const auto& corner : corners) {
        const CFixedVector2 n = m_Frame.GridToWorld(i + corner[0], j + corner[1]);
        // Scaling by 2048, half of 4096, gives the midpoint, so the squares of adjacent grid
        // points share an edge.
        points.push_back(CFixedVector2::Scale(CFixedVector2::Add(c, n), 2048));
    }
    CObjectPlacement request(CAreaShape(points), 1, m_PlayerID, m_StreetGUID, -1);
    // Set separately because neither constructor takes it.
    request.m_VegetationMode = m_Parameter;
    if (!manager->CanPlaceObject(request))
        return kBlockedCost;
    return manager->IsRiverAt(CFixedVector3(c.m_x, 0, c.m_z)) ? kRiverCost : 0u;
}

CWallTopology::CWallTopology(CGRIDManager* grid, CWallNetwork* owner) : m_GRIDManager(grid), m_Owner(owner) {}

void CWallTopology::SetParameters(int32 player, int32 wallGUID, int32 islandId)
{
    m_PlayerID = player;
    m_WallGUID = wallGUID;
    m_IslandID = islandId;
}

uint32 CWallTopology::GetCost(int32 x, int32 y) const
{
    // The block extends from (x, y) towards larger coordinates, and one unusable tile blocks it
    // whole.
    for (int32 i = 0; i < m_BlockSize; ++i)
        for (int32 j = 0; j < m_BlockSize; ++j)
            if (!CanPlaceWallAt(x + j, y + i))
                return kBlockedCost;
    return 0;
}

bool CWallTopology::CanPlaceWallAt(int32 x, int32 y) const
{
    // A tile the network reports with a nonzero kind passes at once, skipping both the placement
    // and the island test.
    if (m_Owner && m_Owner->GetTileInfo(x, y).m_Kind != 0)
        return true;
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return false;
    // Tile 3 gives 3 * 4096 + 2048 = 14336; widening first keeps the shift from overflowing 32
    // bits.
    const CFixedVector3 centre((static_cast<int64>(x) << 12) + 2048, 0, (static_cast<int64>(y) << 12) + 2048);
    const bool territory = (manager->GetWorldFlags() & 4) == 0;
    CObjectPlacement request(m_PlayerID, centre, 0, m_WallGUID, 0, territory, false);
    return manager->CanPlaceObject(request) && manager->GetIslandIDAtPosition(centre) == m_IslandID;
}
