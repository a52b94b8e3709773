// Island set-up: what runs when an island file's content is placed in the
// world, and the discovery questions asked of an island's zone.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"

#include <cstdlib>
#include <limits>

namespace {

// World size and discovery come from the one object manager.
bool IsInsideWorld(const CGOPManager& manager, int32 x, int32 z)
{
    return x >= 0 && z >= 0 && x < manager.GetWidth() && z < manager.GetHeight();
}

} // namespace

void CIslandRecord::TransformToWorld()
{
    // TODO: the island file's geometry lists are not moved into the world yet.
}

void CIslandRecord::RebuildCoastBuildingPositions()
{
    // TODO: the coast building positions are not generated from the coast lines yet.
}

void CIslandRecord::AddCoastPositionsAlongSegment(const CFixedVector2& start, const CFixedVector2& end, int64 direction)
{
    // TODO: the tiles of the segment are not walked yet.
    (void)start;
    (void)end;
    (void)direction;
}

void CIslandRecord::ComputeWorldPosition()
{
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
            sum += FixedSqrt64((dx * dx + dz * dz) >> 12);
        }
        if (sum < bestSum) {
            bestSum = sum;
            m_WorldPosition = CFixedVector2(cx, cz);
        }
    }
}

void CIslandRecord::BuildDiscoveryZone()
{
    // TODO: the sea flood and the distance spread over the terrain heights
    // are not built yet; the zone stays as it is.
}

void CIslandRecord::CollectUndiscoveredZoneTiles(int32 player, std::vector<POINT>& out) const
{
    const CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return;
    const int32 originX = m_IslandBounds.left - 16;
    const int32 originZ = m_IslandBounds.top - 16;
    for (int32 j = 0; j < m_DiscoveryZone.GetYSize(); ++j) {
        for (int32 i = 0; i < m_DiscoveryZone.GetXSize(); ++i) {
            const int32 x = originX + i;
            const int32 z = originZ + j;
            if (!IsInsideWorld(*manager, x, z) || !m_DiscoveryZone.GetBit(i, j))
                continue;
            if (!manager->IsDiscovered(player, x, z))
                out.push_back(POINT {x, z});
        }
    }
}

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
        if ((found && squared > limit) || !IsInsideWorld(*manager, x, z))
            continue;
        if (!manager->IsDiscovered(player, x, z)) {
            out.push_back(POINT {x, z});
            if (!found) {
                limit = squared + squared / 50;
                found = true;
            }
        }
        for (const auto& step : kNeighbours) {
            const int32 i = cell.x + step[0];
            const int32 j = cell.y + step[1];
            if (i < 0 || j < 0 || i >= width || j >= height || marks[index(i, j)] != 0)
                continue;
            marks[index(i, j)] = 1;
            stack.push_back(POINT {i, j});
        }
    }
    if (out.size() != before)
        return;
    for (int32 j = 0; j < height; ++j) {
        for (int32 i = 0; i < width; ++i) {
            const int32 x = originX + i;
            const int32 z = originZ + j;
            if (marks[index(i, j)] == 0 && IsInsideWorld(*manager, x, z) && !manager->IsDiscovered(player, x, z))
                out.push_back(POINT {x, z});
        }
    }
}

void CIslandRecord::CreateNativeSlotObjects()
{
    // TODO: the native settlements (buildings, gates, streets) are not created yet.
}

void CIslandRecord::ComputeRiverGeometry(CRiver& river, const RECT& islandRect)
{
    // TODO: the river outline and its path-blocking points are not computed yet.
    (void)river;
    (void)islandRect;
}

void CIslandRecord::ComputeAllRiverGeometry()
{
    for (CRiver& river : Rivers)
        ComputeRiverGeometry(river, m_IslandBounds);
}

void CIslandRecord::MarkRiverPoints(CBitGrid& halfTileGrid, CBitGrid& tileGrid) const
{
    for (const CRiver& river : Rivers) {
        for (const CFixedVector2& point : river.m_PathBlockings) {
            const int32 hx = static_cast<int32>((2 * point.m_x) >> 12);
            const int32 hz = static_cast<int32>((2 * point.m_z) >> 12);
            halfTileGrid.SetBit(hx, hz, true);
            if (tileGrid.GetWords())
                tileGrid.SetBit(hx / 2, hz / 2, true);
        }
    }
}
