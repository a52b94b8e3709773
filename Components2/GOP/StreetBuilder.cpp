#include "Components2/GOP/StreetBuilder.h"

#include <cstddef>

// Callers pass the planner's point lists as they stand: 32 bytes a point.
static_assert(sizeof(CStreetPoint) == 32, "street point records are 32 bytes");
static_assert(offsetof(CStreetPoint, m_Position) == 8, "the position lies at bytes 8 to 23");

void CStreetBuilder::Init(int32 cellSize, int32 worldWidth, int32 worldHeight)
{
    m_CellSize = cellSize > 0 ? cellSize : 1;
    m_CellCountX = worldWidth > 0 ? (worldWidth - 1) / m_CellSize + 1 : 0;
    m_CellCountZ = worldHeight > 0 ? (worldHeight - 1) / m_CellSize + 1 : 0;
    // TODO: size the cell index and create the render street types.
}

int32 CStreetBuilder::SetTempStreet(const std::vector<CStreetPoint>& points, bool commit, bool clearFirst, int32 kind,
                                    int32 list, bool area, int32 player)
{
    // TODO: nodes, links, segments, street ground, path-planner nodes and bridges.
    (void)points; (void)commit; (void)clearFirst; (void)kind; (void)list; (void)area; (void)player;
    return 0;
}

void CStreetBuilder::SnapPointsToNodes(std::vector<CStreetPoint>& points) const
{
    // TODO: snapping to the nearest node (radius 32) once the network keeps nodes;
    // without nodes no point is near one.
    (void)points;
}
