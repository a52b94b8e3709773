#pragma once
// What the coast and harbour builders share: an island's engine record, its
// coast positions and the ground distance of two positions.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyBlocking.h"

#include <vector>

namespace AICoast
{

// What the builders put on the coast (trading posts, coast buildings and
// harbour tiles) stands at the water height, 0.7 tiles.
constexpr int64 kCoastHeight = 2867;

inline CIslandRecord* Record(int32 islandId)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetIsland(islandId, false) : nullptr;
}

// The record's coast positions, in stored order.
inline std::vector<CIslandObjectPosition> CoastPositions(const CIslandRecord& record)
{
    std::vector<CIslandObjectPosition> positions;
    record.GetObjectPositions(kCoastBuildingPositionKind, positions);
    return positions;
}

inline int64 Distance(const CFixedVector3& a, const CFixedVector3& b)
{
    return FixedLength2D(CFixedVector2(a.m_x - b.m_x, a.m_z - b.m_z));
}

} // namespace AICoast
