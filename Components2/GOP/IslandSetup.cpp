// Island set-up: what runs when an island file's content is placed in the
// world, and the discovery questions asked of an island's zone.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Components2/GOP/StreetBuilder.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/FixedPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>

namespace {

// World size and discovery come from the one object manager.
bool IsInsideWorld(const CGOPManager& manager, int32 x, int32 z)
{
    return x >= 0 && z >= 0 && x < manager.GetWidth() && z < manager.GetHeight();
}

// The margin of the discovery zone round the island, in tiles.
constexpr int32 kZoneMargin = 16;
// Sea further than this chamfer distance from the island stays outside the zone.
constexpr int32 kZoneSeaReach = -47;
// Native settlements belong to this player.
constexpr int32 kNativePlayer = 15;
// Objects of this asset group (flocks) stand over everything.
constexpr int32 kBoidGroup = 35;

// Overwrites each point with its world position, so a list must be passed through here once; a
// second pass would transform points that are already in world space.
void MovePoints(const CIslandRecord& island, std::vector<CFixedVector2>& points)
{
    for (CFixedVector2& point : points)
        point = island.LocalToWorld(point);
}

// A circle has no polygon points and stays where it is.
void MoveShape(const CIslandRecord& island, CAreaShape& shape)
{
    if (shape.GetPoints().empty())
        return;
    // The polygon is moved as a copy and handed back through SetPoints.
    std::vector<CFixedVector2> points = shape.GetPoints();
    MovePoints(island, points);
    shape.SetPoints(points);
}

} // namespace

// Turns the record's island-local positions and directions into world ones, in place. It has to
// run once, after ComputeAllRiverGeometry, which scans tiles from 0 up to the island's size, and
// before the steps that compare these points with m_IslandBounds or world tiles, such as
// RebuildCoastBuildingPositions and CreateNativeSlotObjects.
void CIslandRecord::TransformToWorld()
{
    for (CAreaShape& shape : BuildBlockerShapes)
        MoveShape(*this, shape);
    for (CAreaShape& shape : DesertShapes)
        MoveShape(*this, shape);
    for (CSurfLine& line : SurfLines)
        for (CSurfLinePoint& point : line.m_SurfLinePoints)
            LocalToWorldFloat(point.m_Position.m_Values);
    // The island's direction counts quarter turns, so a value of 3 adds 270 degrees to each stored
    // coast direction. Positions get their rotation inside the LocalToWorld calls, but bare angles
    // have to be turned by hand here.
    const int64 turn = static_cast<int64>(m_IslandDirection) * kFixedDegrees90;
    for (CCoastBuildingLine& line : CoastBuildingLines) {
        MovePoints(*this, line.m_Points);
        for (int64& direction : line.m_Directions)
            direction = FixedNormalizeAngle(direction + turn);
    }
    for (CLake& lake : Lakes)
        MovePoints(*this, lake.m_Points);
    // A river's centre points and both kinds of blocking derived from them move together; leaving
    // one out would separate the blocking from the water.
    for (CRiver& river : Rivers) {
        for (CRiverPoint& point : river.m_Points)
            LocalToWorldFloat(point.m_Position.m_Values);
        MoveShape(*this, river.m_BuildBlocking);
        MovePoints(*this, river.m_PathBlockings);
    }
    for (CSandbank& sandbank : Sandbanks)
        for (CSandbankPoint& point : sandbank.m_Points)
            LocalToWorldFloat(point.m_Position.m_Values);
    for (CFogbank& fogbank : Fogbanks)
        fogbank.m_Rect = LocalToWorldRect(fogbank.m_Rect);
    for (CTerrainNormalSpline& spline : TerrainNormalSplines)
        for (CTerrainNormalSplinePoint& point : spline.m_Points)
            LocalToWorldFloat(point.m_Position.m_Values);
    for (CNativeSlot& slot : NativeSlots) {
        // A slot may lack a building or a gate, and the position is converted only where its flag
        // says there is one. CreateNativeSlotObjects tests the same flags.
        if (slot.m_BuildingSet)
            LocalToWorld3(slot.m_BuildingPosition, slot.m_BuildingDirection);
        if (slot.m_GateSet)
            LocalToWorld3(slot.m_GatePosition, slot.m_GateDirection);
        MovePoints(*this, slot.m_StreetPoints);
    }
    for (CIslandAIPoint& point : AIPoints)
        point.m_RasterPosition = LocalToWorldCorner(point.m_RasterPosition);
    for (CConstructionRecord& record : ConstructionRecords) {
        for (CConstructionBuildEntry& entry : record.m_BuildList) {
            LocalToWorld3(entry.m_Position, entry.m_Direction);
            MovePoints(*this, entry.m_Positions);
            for (CConstructionMultiObject& part : entry.m_MultiObject)
                LocalToWorld3(part.m_Position, part.m_Direction);
        }
    }
}

// Replaces the coast entries of m_ObjectPositions with fresh ones walked from CoastBuildingLines
// and leaves entries of other kinds alone. Old coast entries go first, so calling it again does
// not pile up duplicates. The lines must already be in world coordinates, because they are checked
// against the island's bounds.
void CIslandRecord::RebuildCoastBuildingPositions()
{
    std::erase_if(m_ObjectPositions, [](const CIslandObjectPosition& entry) {
        return entry.m_PositionType == kCoastBuildingPositionKind;
    });
    // A coast lies in the island's zone: a damaged file's point outside it
    // would walk millions of tiles, so such a segment is dropped.
    const int64 left = static_cast<int64>(m_IslandBounds.left) - kZoneMargin;
    const int64 top = static_cast<int64>(m_IslandBounds.top) - kZoneMargin;
    const int64 right = static_cast<int64>(m_IslandBounds.right) + kZoneMargin;
    const int64 bottom = static_cast<int64>(m_IslandBounds.bottom) + kZoneMargin;
    auto inZone = [&](const CFixedVector2& point) {
        // Adding 2048, half a tile, before the shift rounds to the nearest tile: 10.5 tiles is
        // 43008, plus 2048 is 45056, which shifts down to 11. AddCoastPositionsAlongSegment rounds
        // the same way, so the tiles tested here are the ones it walks between.
        const int64 x = (point.m_x + 2048) >> 12;
        const int64 z = (point.m_z + 2048) >> 12;
        return x >= left && x <= right && z >= top && z <= bottom;
    };
    // No more positions than the zone has tiles, however many lines there are.
    const size_t limit = m_ObjectPositions.size() +
                         static_cast<size_t>(right - left + 1) * static_cast<size_t>(bottom - top + 1);
    for (const CCoastBuildingLine& line : CoastBuildingLines) {
        const size_t count = line.m_Points.size();
        // A usable line has one direction per segment, so 4 points need 3 directions. Other lines
        // are skipped whole, which keeps the index into m_Directions in range. An empty line fails
        // the second test, since the left side is at least 1.
        if (count == 1 || line.m_Directions.size() + 1 != count)
            continue;
        for (size_t j = 0; j + 1 < count && m_ObjectPositions.size() < limit; ++j)
            if (inZone(line.m_Points[j]) && inZone(line.m_Points[j + 1]))
                AddCoastPositionsAlongSegment(line.m_Points[j], line.m_Points[j + 1], line.m_Directions[j]);
    }
}

// Walks the tiles from start to end with an integer line algorithm, one step along the longer axis
// at a time, and adds a position for each tile with both ends included. Two segments that meet
// share a tile, which is therefore listed twice, once with each segment's direction.
void CIslandRecord::AddCoastPositionsAlongSegment(const CFixedVector2& start, const CFixedVector2& end, int64 direction)
{
    int64 x = (start.m_x + 2048) >> 12;
    int64 z = (start.m_z + 2048) >> 12;
    const int64 ex = (end.m_x + 2048) >> 12;
    const int64 ez = (end.m_z + 2048) >> 12;
    auto append = [&]() {
        m_ObjectPositions.push_back(
            CIslandObjectPosition {kCoastBuildingPositionKind, CFixedVector3(x * 4096, kCoastHeight, z * 4096),
                                   direction});
    };
    // The spans are doubled so that the half spans subtracted below stay whole numbers and the
    // walk needs no fractions.
    const int64 ax = 2 * std::llabs(ex - x);
    const int64 az = 2 * std::llabs(ez - z);
    const int64 stepX = ex >= x ? 1 : -1;
    const int64 stepZ = ez >= z ? 1 : -1;
    // The start is added before either loop, since both loops step first and add afterwards.
    append();
    // Here x is the longer axis and z follows when the error reaches zero. From (0, 0) to (4, 2),
    // ax is 8, az is 4 and the error starts at 0, giving (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
    if (az < ax) {
        if (x == ex)
            return;
        int64 error = az - ax / 2;
        for (;;) {
            const int64 next = az + (error < 0 ? error : error - ax);
            x += stepX;
            if (error >= 0)
                z += stepZ;
            append();
            if (x == ex)
                return;
            error = next;
        }
    }
    // Equal spans also come this way, so z equal to ez means that both ends are the same tile.
    // Without this return the loop would step past ez and never meet it again.
    if (z == ez)
        return;
    int64 error = ax - az / 2;
    for (;;) {
        const int64 next = ax + (error < 0 ? error : error - az);
        if (error >= 0)
            x += stepX;
        z += stepZ;
        append();
        if (z == ez)
            return;
        error = next;
    }
}

// Picks the point that stands for the island: the centre of its bounds, or, if there are AI points
// with ID 2, the one with the smallest summed distance to the others. AIPoints must already be in
// world tiles. For points in a row at x 0, 2 and 10 the sums are 12, 10 and 18, so the one at 2 is
// chosen.
void CIslandRecord::ComputeWorldPosition()
{
    // The halving is done in whole tiles before scaling, so bounds of 10 and 21 give tile 15, not
    // 15.5.
    m_WorldPosition = CFixedVector2(static_cast<int64>((m_IslandBounds.left + m_IslandBounds.right) / 2) * 4096,
                                    static_cast<int64>((m_IslandBounds.top + m_IslandBounds.bottom) / 2) * 4096);
    // The reference point is the marked point nearest to all others.
    int64 bestSum = std::numeric_limits<int64>::max();
    for (const CIslandAIPoint& candidate : AIPoints) {
        if (candidate.m_AIPointID != 2)
            continue;
        const int64 cx = static_cast<int64>(candidate.m_RasterPosition.x) * 4096;
        const int64 cz = static_cast<int64>(candidate.m_RasterPosition.y) * 4096;
        int64 sum = 0;
        for (const CIslandAIPoint& other : AIPoints) {
            if (other.m_AIPointID != 2)
                continue;
            const int64 dx = static_cast<int64>(other.m_RasterPosition.x) * 4096 - cx;
            const int64 dz = static_cast<int64>(other.m_RasterPosition.y) * 4096 - cz;
            // Each product carries 24 fraction bits, and the shift brings the sum back to 12
            // before the root. For 3 and 4 tiles the shifted sum is 102400, which is 25 in fixed
            // point.
            sum += FixedSqrt64((dx * dx + dz * dz) >> 12);
        }
        // The strict comparison keeps the earlier point on a tie. A single marked point has sum 0
        // and is taken.
        if (sum < bestSum) {
            bestSum = sum;
            m_WorldPosition = CFixedVector2(cx, cz);
        }
    }
}

// Builds the bit grid of tiles that count as the island's surroundings. Sea is first flooded
// inwards from the edge of the bounds, so what stays 0 is land or water it cannot reach; the zone
// then grows outwards from those cells. Cell (0, 0) is the world tile kZoneMargin left of and
// above the bounds. Terrain heights and the used chunks must be in place beforehand.
void CIslandRecord::BuildDiscoveryZone()
{
    const int32 width = GetWidth() + 2 * kZoneMargin;
    const int32 height = GetHeight() + 2 * kZoneMargin;
    m_DiscoveryZone.Resize(width, height);
    m_DiscoveryZone.Clear();
    // The zone has been resized and cleared by now, so leaving here gives an empty zone, not a
    // stale one.
    if (width <= 0 || height <= 0)
        return;
    const CGOPManager* manager = CGOPManager::GetInstance();
    const int32 originX = m_IslandBounds.left - kZoneMargin;
    const int32 originZ = m_IslandBounds.top - kZoneMargin;
    // Tiles outside the world or in unused chunks count as sea, as does terrain below height 0.
    // Without a manager the whole island counts as sea and the zone ends up empty.
    auto isLand = [&](int32 i, int32 j) {
        const POINT tile {originX + i, originZ + j};
        if (!manager || !manager->GetGRIDManager() || !IsInsideWorld(*manager, tile.x, tile.y))
            return false;
        return IsInUsedChunk(tile) && manager->GetTerrainHeightAtTile(tile) >= 0;
    };
    auto index = [width](int32 i, int32 j) { return static_cast<size_t>(j) * static_cast<size_t>(width) + i; };
    // 1 marks the margin and open sea; land and enclosed water stay 0.
    std::vector<int32> cells(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const int32 first = kZoneMargin;
    // The last cell is inclusive: an island 100 tiles wide gives a width of 132, and its own cells
    // run from 16 to 115.
    const int32 lastI = width - kZoneMargin - 1;
    const int32 lastJ = height - kZoneMargin - 1;
    auto insideIsland = [&](int32 i, int32 j) { return i >= first && i <= lastI && j >= first && j <= lastJ; };
    for (int32 j = 0; j < height; ++j)
        for (int32 i = 0; i < width; ++i)
            if (!insideIsland(i, j))
                cells[index(i, j)] = 1;

    std::deque<POINT> queue;
    auto seed = [&](int32 i, int32 j) {
        // A cell is marked as it is queued, not when it is taken out, so it enters the queue once
        // even if several neighbours or both edge rows reach it.
        if (cells[index(i, j)] == 0 && !isLand(i, j)) {
            cells[index(i, j)] = 1;
            queue.push_back(POINT {i, j});
        }
    };
    // An island without tiles can still have a positive grid size because of the margin; its edge
    // rows do not exist and must not be indexed.
    if (lastI >= first && lastJ >= first) {
        for (int32 i = first; i <= lastI; ++i)
            seed(i, first);
        for (int32 i = first; i <= lastI; ++i)
            seed(i, lastJ);
        for (int32 j = first + 1; j < lastJ; ++j)
            seed(first, j);
        for (int32 j = first + 1; j < lastJ; ++j)
            seed(lastI, j);
    }
    // The sea spreads in straight steps only, so it does not slip between two land tiles that
    // touch at a corner. Water behind such a diagonal stays part of the island.
    static const int32 kFourNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    while (!queue.empty()) {
        const POINT cell = queue.front();
        queue.pop_front();
        for (const auto& step : kFourNeighbours) {
            const int32 i = cell.x + step[0];
            const int32 j = cell.y + step[1];
            if (insideIsland(i, j) && cells[index(i, j)] == 0 && !isLand(i, j)) {
                cells[index(i, j)] = 1;
                queue.push_back(POINT {i, j});
            }
        }
    }

    // Chamfer distance out from the island: 3 a straight step, 4 a diagonal one.
    for (int32 j = first; j <= lastJ; ++j)
        for (int32 i = first; i <= lastI; ++i)
            if (cells[index(i, j)] == 0)
                queue.push_back(POINT {i, j});
    // Distances are stored as negative numbers going down from 0 at the island, while 1 still
    // means untouched. The test for values above 0 below thus admits a cell once, and its first
    // value stands.
    static const int32 kEightNeighbours[8][3] = {{-1, -1, 4}, {-1, 1, 4}, {-1, 0, 3}, {1, -1, 4},
                                                 {1, 1, 4},   {1, 0, 3},  {0, -1, 3}, {0, 1, 3}};
    while (!queue.empty()) {
        const POINT cell = queue.front();
        queue.pop_front();
        const int32 value = cells[index(cell.x, cell.y)];
        // 15 straight steps give -45 and stay in, 16 give -48 and fall out; diagonally 11 steps
        // give -44 and 12 give -48. The grid's outermost ring is at least 16 steps away, so it is
        // never set.
        if (value < kZoneSeaReach)
            continue;
        m_DiscoveryZone.SetBit(cell.x, cell.y, true);
        for (const auto& step : kEightNeighbours) {
            const int32 i = cell.x + step[0];
            const int32 j = cell.y + step[1];
            if (i < 0 || j < 0 || i >= width || j >= height || cells[index(i, j)] <= 0)
                continue;
            cells[index(i, j)] = value - step[2];
            queue.push_back(POINT {i, j});
        }
    }
}

// Appends the world tiles of the zone that the player has not discovered, row by row. Existing
// entries in out are kept. BuildDiscoveryZone must have run, since an unbuilt or empty zone yields
// nothing.
void CIslandRecord::CollectUndiscoveredZoneTiles(int32 player, std::vector<POINT>& out) const
{
    const CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return;
    // This 16 has to equal kZoneMargin, because it maps a grid cell back to the world tile it was
    // built from.
    const int32 originX = m_IslandBounds.left - 16;
    const int32 originZ = m_IslandBounds.top - 16;
    for (int32 j = 0; j < m_DiscoveryZone.GetYSize(); ++j) {
        for (int32 i = 0; i < m_DiscoveryZone.GetXSize(); ++i) {
            const int32 x = originX + i;
            const int32 z = originZ + j;
            // The margin of an island near the world's edge reaches past it, so the tile is
            // checked before discovery is asked for it.
            if (!IsInsideWorld(*manager, x, z) || !m_DiscoveryZone.GetBit(i, j))
                continue;
            if (!manager->IsDiscovered(player, x, z))
                out.push_back(POINT {x, z});
        }
    }
}

// Starts at the zone cell closest to worldTile and spreads through connected zone cells, appending
// undiscovered tiles. The first one met limits how far from the start the rest may lie. If the
// spread finds none, the undiscovered tiles in the parts it did not reach are appended instead.
void CIslandRecord::CollectNearestUndiscoveredZoneTiles(int32 player, const POINT& worldTile,
                                                        std::vector<POINT>& out) const
{
    const CGOPManager* manager = CGOPManager::GetInstance();
    const int32 width = m_DiscoveryZone.GetXSize();
    const int32 height = m_DiscoveryZone.GetYSize();
    if (!manager || width <= 0 || height <= 0)
        return;
    const int32 originX = m_IslandBounds.left - 16;
    const int32 originZ = m_IslandBounds.top - 16;
    auto index = [width](int32 i, int32 j) { return static_cast<size_t>(j) * static_cast<size_t>(width) + i; };

    // 1 marks cells outside the zone and cells already visited.
    std::vector<BYTE> marks(static_cast<size_t>(width) * static_cast<size_t>(height), 1);
    const int32 localX = worldTile.x - originX;
    const int32 localZ = worldTile.y - originZ;
    int32 seedI = 0;
    int32 seedJ = 0;
    int32 bestDistance = 1024;
    for (int32 j = 0; j < height; ++j) {
        for (int32 i = 0; i < width; ++i) {
            if (!m_DiscoveryZone.GetBit(i, j))
                continue;
            marks[index(i, j)] = 0;
            // Distance here is the sum of both axes, and a tie keeps the first cell in row order.
            // Distances of 1024 or more are not accepted, and the start then stays at cell (0, 0).
            const int32 distance = std::abs(i - localX) + std::abs(j - localZ);
            if (distance < bestDistance) {
                bestDistance = distance;
                seedI = i;
                seedJ = j;
            }
        }
    }

    const size_t before = out.size();
    int64 limit = 2097152;
    bool found = false;
    std::vector<POINT> stack;
    stack.push_back(POINT {seedI, seedJ});
    static const int32 kNeighbours[8][2] = {{-1, -1}, {-1, 1}, {-1, 0}, {1, -1}, {1, 1}, {1, 0}, {0, -1}, {0, 1}};
    while (!stack.empty()) {
        const POINT cell = stack.back();
        stack.pop_back();
        marks[index(cell.x, cell.y)] = 1;
        const int64 di = cell.x - seedI;
        const int64 dj = cell.y - seedJ;
        const int64 squared = di * di + dj * dj;
        const int32 x = originX + cell.x;
        const int32 z = originZ + cell.y;
        // A cell that is too far or outside the world is not only left out but also not expanded,
        // which is what ends the spread early.
        if ((found && squared > limit) || !IsInsideWorld(*manager, x, z))
            continue;
        if (!manager->IsDiscovered(player, x, z)) {
            out.push_back(POINT {x, z});
            if (!found) {
                // The limit is the squared distance from the start plus a fiftieth. If the first
                // find is 10 tiles away in a straight line, the limit is 102: a cell at (10, 1)
                // with 101 still counts, one at (10, 2) with 104 does not. Below 50 the integer
                // division adds nothing.
                limit = squared + squared / 50;
                found = true;
            }
        }
        for (const auto& step : kNeighbours) {
            const int32 i = cell.x + step[0];
            const int32 j = cell.y + step[1];
            // One test covers both cells outside the zone and cells already stacked, since both
            // carry a mark. The range check must come first, as it protects the index.
            if (i < 0 || j < 0 || i >= width || j >= height || marks[index(i, j)] != 0)
                continue;
            marks[index(i, j)] = 1;
            stack.push_back(POINT {i, j});
        }
    }
    // Compares with the size on entry, because the caller's list may already have held tiles.
    if (out.size() != before)
        return;
    // Cells still marked 0 belong to the zone but were not connected to the start through tiles
    // inside the world. No distance limit applies to them.
    for (int32 j = 0; j < height; ++j) {
        for (int32 i = 0; i < width; ++i) {
            const int32 x = originX + i;
            const int32 z = originZ + j;
            if (marks[index(i, j)] == 0 && IsInsideWorld(*manager, x, z) && !manager->IsDiscovered(player, x, z))
                out.push_back(POINT {x, z});
        }
    }
}

// Creates the building, gate and streets for each configured native slot and stores the new
// objects' IDs in the slot. The slots must be in world coordinates by now. Each call creates
// objects anew, so it belongs to the one-time set-up of an island.
void CIslandRecord::CreateNativeSlotObjects()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return;
    for (const auto& [slotIndex, slotGUID] : NativeSlotConfigs) {
        const CPropertyDataContainer* asset = GetAssetByGUID(slotGUID);
        const CPropertyDataNativeSlot* definition = asset ? asset->GetNativeSlot() : nullptr;
        // A configuration whose asset is not a native slot, or whose index has no slot in this
        // island, is skipped and the others go on.
        if (!definition || slotIndex < 0 || static_cast<size_t>(slotIndex) >= NativeSlots.size())
            continue;
        CNativeSlot& slot = NativeSlots[static_cast<size_t>(slotIndex)];
        if (slot.m_BuildingSet) {
            CBaseObject* building = manager->CreateObject(kNativePlayer, definition->GetBuilding(), 0,
                                                          &slot.m_BuildingPosition, slot.m_BuildingDirection, 0);
            CAreaShape footprint;
            if (building) {
                slot.m_BuildingID = building->m_ID;
                // A building without a blocking shape leaves its surroundings as they are.
                if (building->GetBlockingShape(footprint))
                    ClearFootprint(*manager, *building, footprint);
            }
        }
        // The gate goes to whoever owns the territory at its position; -1 stands for no owner and
        // falls back to the native player.
        const int32 gateOwner = manager->GetTerritoryOwnerAt(slot.m_GatePosition, 0);
        if (slot.m_GateSet)
            if (CBaseObject* gate = manager->CreateObject(gateOwner == -1 ? kNativePlayer : gateOwner,
                                                          definition->GetGate(), 0, &slot.m_GatePosition,
                                                          slot.m_GateDirection, 0))
                slot.m_GateID = gate->m_ID;
        // The points are read in pairs, each pair being a separate street. With 5 points the last
        // is dropped from the slot and the streets run 0 to 1 and 2 to 3, with no piece from 1 to
        // 2.
        if (slot.m_StreetPoints.size() % 2 != 0)
            slot.m_StreetPoints.pop_back();
        CStreetBuilder* streets = manager->GetStreetBuilder();
        for (size_t i = 0; streets && i + 1 < slot.m_StreetPoints.size(); i += 2) {
            std::vector<CStreetPoint> points(2);
            points[0].m_Position = slot.m_StreetPoints[i];
            points[1].m_Position = slot.m_StreetPoints[i + 1];
            // Both ends are snapped before the street is laid, so SetTempStreet gets the adjusted
            // positions.
            streets->SnapPointsToNodes(points);
            const int32 street = definition->GetStreet();
            streets->SetTempStreet(points, true, true, street - 10, 0, IsAreaStreet(street), kNativePlayer);
        }
    }
}

// Removes the objects standing on a new building's footprint. A rectangle query gathers
// candidates, then the exact shape decides by each object's position alone, so one that merely
// overlaps the edge with its body stays.
void CIslandRecord::ClearFootprint(CGOPManager& manager, CBaseObject& building, CAreaShape& footprint)
{
    const CFixedVector2 centre = footprint.GetCentre();
    // One extra tile around the radius keeps the rectangle wider than the shape. With a centre at
    // 20.5 and a radius of 3, it runs from tile 16 to tile 24.
    const int64 reach = footprint.GetRadius() + 4096;
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_LACKS_GROUP;
    filter.m_MatchGroupID = kBoidGroup;
    // The filter's default searches the handle registry only, so the other three are named to
    // clear plants, grass and simple objects too.
    filter.m_RegistryMask = MATCHREG_SIMPLE | MATCHREG_HANDLE | MATCHREG_NATURE | MATCHREG_GRASS;
    filter.m_SearchRect = RECT {static_cast<LONG>((centre.m_x - reach) >> 12), static_cast<LONG>((centre.m_z - reach) >> 12),
                          static_cast<LONG>((centre.m_x + reach) >> 12), static_cast<LONG>((centre.m_z + reach) >> 12)};
    std::vector<CBaseObject*> found;
    manager.QueryObjects(filter, found);
    // Removal works from the finished list, not during the query. The new building is itself among
    // the candidates and has to be spared.
    for (CBaseObject* object : found)
        if (object != &building && footprint.ContainsPoint(object->m_Position))
            manager.RemoveObject(object);
}

namespace {

// Samples this close to a river bank (in tiles) count as river.
constexpr float kRiverEdgeReach = 0.225f;


// The side offset at b between its neighbours a and c, scaled by f: the
// vertical axis crossed with the direction of the river there.
D3DXVECTOR3 SideOffset(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c, float f)
{
    // For a river running along +z the result is (f, 0, 0), along +x it is (0, 0, -f). A negative
    // f gives the opposite bank.
    D3DXVECTOR3 direction;
    // At the river's ends offsetAt passes the point itself as the missing neighbour, so the one
    // existing segment sets the direction.
    if (a == b) {
        const D3DXVECTOR3 forward = c - b;
        D3DXVec3Normalize(&direction, &forward);
    } else if (b == c) {
        const D3DXVECTOR3 forward = b - a;
        D3DXVec3Normalize(&direction, &forward);
    } else {
        D3DXVECTOR3 ahead;
        D3DXVECTOR3 behind;
        const D3DXVECTOR3 toNext = c - b;
        const D3DXVECTOR3 toPrevious = a - b;
        D3DXVec3Normalize(&ahead, &toNext);
        D3DXVec3Normalize(&behind, &toPrevious);
        // Both directions have length 1 before they are combined, so a long segment does not
        // outweigh a short one. A bend from +x to +z gives (1, 0, 1), halfway between the two.
        const D3DXVECTOR3 sum = ahead - behind;
        D3DXVec3Normalize(&direction, &sum);
    }
    return D3DXVECTOR3(direction.z * f, 0.0f, -direction.x * f);
}


// Measures in the ground plane to the nearest point of the edge, not of its endless line. For an
// edge from (0, 0) to (4, 0) and a point at (6, 0), t is 1.5, is clamped to 1, and the distance is
// 2.
float DistanceToEdge(float px, float pz, const D3DXVECTOR3& from, const D3DXVECTOR3& to)
{
    const float ex = to.x - from.x;
    const float ez = to.z - from.z;
    const float lengthSquared = ex * ex + ez * ez;
    // An edge of no length keeps t at 0, which avoids a division by zero and measures to its
    // start.
    float t = 0.0f;
    if (lengthSquared > 0.0f)
        t = std::clamp(((px - from.x) * ex + (pz - from.z) * ez) / lengthSquared, 0.0f, 1.0f);
    const float dx = px - (from.x + t * ex);
    const float dz = pz - (from.z + t * ez);
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

// Derives from a river's centre points and widths the outline that blocks building and the
// quarter-tile samples that block paths. It works in island-local coordinates; islandRect supplies
// only the width and height.
void CIslandRecord::ComputeRiverGeometry(CRiver& river, const RECT& islandRect)
{
    const size_t count = river.m_Points.size();
    auto at = [&](size_t i) { return D3DXVECTOR3(river.m_Points[i].m_Position.m_Values); };
    auto offsetAt = [&](size_t i, float f) {
        const size_t before = i == 0 ? 0 : i - 1;
        const size_t after = i + 1 < count ? i + 1 : count - 1;
        return SideOffset(at(before), at(i), at(after), f);
    };
    auto fixed = [](const D3DXVECTOR3& p) {
        return CFixedVector2(static_cast<int64>(p.x * 4096.0f), static_cast<int64>(p.z * 4096.0f));
    };
    // Clearing comes before the count check, so a river of fewer than two points ends up with no
    // path blocking, and a repeated call starts afresh.
    river.m_PathBlockings.clear();
    if (count < 2)
        return;

    std::vector<CFixedVector2> outline;
    // One bank is followed downstream and the other back up in the next loop, so the outline is a
    // single ring with two corners per river point. Taking both banks in the same order would make
    // the ring cross itself.
    for (size_t i = 0; i < count; ++i)
        outline.push_back(fixed(at(i) + offsetAt(i, river.m_Points[i].m_Width / 2.0f)));
    for (size_t i = count; i-- > 0;)
        outline.push_back(fixed(at(i) + offsetAt(i, -river.m_Points[i].m_Width / 2.0f)));
    river.m_BuildBlocking.SetPoints(outline);

    const float width = static_cast<float>(islandRect.right - islandRect.left);
    const float height = static_cast<float>(islandRect.bottom - islandRect.top);
    // Gives the tiles to scan along one axis, with the end exclusive and both clamped to the
    // island. For ends at 3.2 and 7.6 on a large island, from is 2 and to is 9, so tiles 2 to 8
    // are looked at.
    auto range = [](float a, float b, float limit, int32& from, int32& to) {
        from = static_cast<int32>(std::max(0.0f, std::min(a, b) - 1.0f));
        const float high = std::max(a, b) + 2.0f;
        to = high > limit ? static_cast<int32>(limit) : static_cast<int32>(high);
    };
    // The samples are the centres of a tile's four half-tile squares, so each falls into its own
    // cell of the half-tile grid that MarkRiverPoints fills.
    static const float kSamples[4][2] = {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}};
    for (size_t i = 0; i + 1 < count; ++i) {
        const D3DXVECTOR3 start = at(i);
        const D3DXVECTOR3 end = at(i + 1);
        const D3DXVECTOR3 o1 = offsetAt(i, river.m_Points[i].m_Width / 2.0f);
        const D3DXVECTOR3 o2 = offsetAt(i + 1, river.m_Points[i + 1].m_Width / 2.0f);
        // The corners go round the quad, so each shares an edge with the next, as the polygon test
        // and the edge loop require. Neighbouring segments use the same offset at their shared
        // point, so their quads join without a gap at a bend.
        const D3DXVECTOR3 corners[4] = {start + o1, start - o1, end - o2, end + o2};
        const float quad[8] = {corners[0].x, corners[0].z, corners[1].x, corners[1].z,
                               corners[2].x, corners[2].z, corners[3].x, corners[3].z};
        int32 x0 = 0;
        int32 x1 = 0;
        int32 z0 = 0;
        int32 z1 = 0;
        range(start.x, end.x, width, x0, x1);
        range(start.z, end.z, height, z0, z1);
        for (int32 tz = z0; tz < z1; ++tz) {
            for (int32 tx = x0; tx < x1; ++tx) {
                for (const auto& sample : kSamples) {
                    const float px = static_cast<float>(tx) + sample[0];
                    const float pz = static_cast<float>(tz) + sample[1];
                    bool blocked = PointInPolygon(px, pz, 4, quad);
                    for (int32 edge = 0; edge < 4 && !blocked; ++edge)
                        blocked = DistanceToEdge(px, pz, corners[edge], corners[(edge + 1) % 4]) < kRiverEdgeReach;
                    if (blocked)
                        river.m_PathBlockings.push_back(
                            CFixedVector2(static_cast<int64>(tx) * 4096 + static_cast<int64>(sample[0] * 4096.0f),
                                          static_cast<int64>(tz) * 4096 + static_cast<int64>(sample[1] * 4096.0f)));
                }
            }
        }
    }
    // Neighbouring segments scan overlapping tiles and report the same samples. Sorting places
    // equal points side by side, which std::unique needs. The comparison is exact because the
    // sample offsets are whole fixed-point numbers, 1024 and 3072.
    std::sort(river.m_PathBlockings.begin(), river.m_PathBlockings.end(),
              [](const CFixedVector2& a, const CFixedVector2& b) {
                  return a.m_x != b.m_x ? a.m_x < b.m_x : a.m_z < b.m_z;
              });
    river.m_PathBlockings.erase(std::unique(river.m_PathBlockings.begin(), river.m_PathBlockings.end()),
                                river.m_PathBlockings.end());
}

// Belongs before TransformToWorld, which then moves the results along with the river points.
void CIslandRecord::ComputeAllRiverGeometry()
{
    for (CRiver& river : Rivers)
        ComputeRiverGeometry(river, m_IslandBounds);
}

// Sets the cells that the path-blocking samples fall into. Both grids must share the origin of the
// points: the island's corner before TransformToWorld, the world's after it.
void CIslandRecord::MarkRiverPoints(CBitGrid& halfTileGrid, CBitGrid& tileGrid) const
{
    for (const CRiver& river : Rivers) {
        for (const CFixedVector2& point : river.m_PathBlockings) {
            // Doubling before the shift gives half-tile cells: x at 5.75 tiles is 23552, doubled
            // 47104, which shifts down to cell 11. Halving that again gives tile 5.
            const int32 hx = static_cast<int32>((2 * point.m_x) >> 12);
            const int32 hz = static_cast<int32>((2 * point.m_z) >> 12);
            halfTileGrid.SetBit(hx, hz, true);
            // The tile grid is optional; one without storage is passed over and only the half-tile
            // grid is filled.
            if (tileGrid.GetBits())
                tileGrid.SetBit(hx / 2, hz / 2, true);
        }
    }
}
