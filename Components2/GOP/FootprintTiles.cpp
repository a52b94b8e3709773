/*
 * Works out which tiles a building needs besides its blocking footprint, reading wall kinds from
 * the wall network of the current manager. ComputeFootprintTiles gathers candidates from stone
 * base dummies and from either a fixed layout for four GUIDs or a harbour square or path, then
 * filters both lists by the walls that stand there now. ComputeHarbourPath picks a meeting tile
 * near the start, walks over coast nodes and hands three point lists to AddPathSquares, which
 * widens points to squares and stops at the first one holding too much wall. Results are added to
 * the caller's containers, which are not cleared first.
 */
#include "Components2/GOP/FootprintTiles.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBlockingVariation.h"
#include "Components2/GOP/WallNetwork.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/AreaShape.h"
#include "engine/base/FixedPoint.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32 kStoneBaseDummies = 99;
constexpr int32 kCoastNodeKind = 5;
constexpr int32 kMeetingSearchRadius = 20;
// Distances are in world units, 4096 to a tile: the node walk ends closer than two tiles to its
// goal, and one step may span at most four tiles.
constexpr int64 kWalkTargetReached = 2 * 4096;
constexpr int64 kWalkStep = 4 * 4096;
constexpr int32 kNodePathSize = 3;
constexpr int32 kPathSquareLimit = 2;

int32 WallKindAt(int32 x, int32 y)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CWallNetwork* walls = manager ? manager->GetWallNetwork() : nullptr;
    // No wall network, no world: no walls.
    return walls ? walls->GetTileInfo(x, y).m_Kind : 0;
}

// The shift rounds down to the tile, so 6144 (one and a half tiles) gives tile 1.
int32 TileOf(int64 coordinate) { return static_cast<int32>(coordinate >> 12); }

// The tiles of the size x size square with lower corner (x - size / 2, y - size / 2) that hold wall kind 2.
int32 CountKind2InSquare(int32 x, int32 y, int32 size, TileSet* add)
{
    size = std::max(size, 1);
    int32 count = 0;
    for (int32 i = 0; i < size; ++i)
        for (int32 j = 0; j < size; ++j) {
            // Halving truncates, so an odd size is centred and an even one leans to the lower
            // side: at x = 10, size 3 covers 9 to 11 and size 2 covers 9 to 10.
            const int32 tx = x - size / 2 + i;
            const int32 ty = y - size / 2 + j;
            // Each tile of the square goes into the set whatever its wall kind; the count alone
            // looks at the kind.
            if (add)
                add->insert({tx, ty});
            if (WallKindAt(tx, ty) == 2)
                ++count;
        }
    return count;
}

// The n + 1 points from p to q (n the larger axis distance), each division truncating.
std::vector<POINT> LineBetween(const POINT& p, const POINT& q)
{
    const int32 n = std::max(std::abs(p.x - q.x), std::abs(p.y - q.y));
    // Equal points would divide by zero below; they give the single point instead.
    if (n == 0)
        return {q};
    std::vector<POINT> points;
    points.reserve(static_cast<size_t>(n) + 1);
    // k = 0 gives p and k = n gives q. From (0, 0) to (4, 2), n is 4 and the points are (0, 0),
    // (1, 1), (2, 1), (3, 2), (4, 2): for k = 1 the y is 2 + (-2 * 3) / 4 = 2 - 1.
    for (int32 k = 0; k <= n; ++k)
        points.push_back(POINT {static_cast<LONG>(q.x + (p.x - q.x) * (n - k) / n),
                                static_cast<LONG>(q.y + (p.y - q.y) * (n - k) / n)});
    return points;
}

void AppendTiles(std::vector<POINT>& list, std::initializer_list<POINT> tiles)
{
    list.insert(list.end(), tiles);
}

// Walks the list from its end and drops the tiles the predicate names.
template <class Drop>
void FilterFromEnd(std::vector<POINT>& list, Drop drop)
{
    // Going backwards, an erase shifts tiles that were already tested, so none is skipped.
    for (size_t i = list.size(); i-- > 0;)
        if (drop(list[i]))
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

// The tiles under the variation's "stonebase" dummies; false when it has none.
bool AddStoneBaseDummyTiles(int32 guid, CGUIDVariation* variation, const CFixedVector3& position, int64 direction,
                            std::vector<POINT>& tiles)
{
    bool found = false;
    for (int32 i = 1; i <= kStoneBaseDummies; ++i) {
        CFixedVector3 dummy;
        int64 dummyDirection = 0;
        // A gap in the numbering does not end the search; all 99 names are tried.
        if (!GetVariationDummy(variation, NumberedDummyName("stonebase", i), dummy, dummyDirection))
            continue;
        RotateOffsetForGUID(dummy, position, direction, guid);
        tiles.push_back(POINT {TileOf(dummy.m_x), TileOf(dummy.m_z)});
        found = true;
    }
    return found;
}

// Adds the dummy tiles and, when there is at least one dummy, the tiles of the turned blocker
// rectangle as well. Without dummies nothing is added.
void AddStoneBaseTiles(int32 guid, CGUIDVariation* variation, const CFixedVector3& position, int64 direction,
                       std::vector<POINT>& required)
{
    if (!AddStoneBaseDummyTiles(guid, variation, position, direction, required))
        return;
    CAreaShape footprint;
    footprint.SetTransformed(GetVariationBlockerRectPoints(variation), CFixedVector2(position.m_x, position.m_z),
                             direction);
    // Half a tile is added before the cut, so edges round to the nearest tile border, and the
    // upper border is excluded. Edges at 4.25 and 7.25 tiles become 4 and 7, which yields tiles 4,
    // 5 and 6.
    const int32 x0 = TileOf(footprint.GetMinX() + 2048);
    const int32 x1 = TileOf(footprint.GetMaxX() + 2048);
    const int32 y0 = TileOf(footprint.GetMinZ() + 2048);
    const int32 y1 = TileOf(footprint.GetMaxZ() + 2048);
    for (int32 x = x0; x < x1; ++x)
        for (int32 y = y0; y < y1; ++y)
            required.push_back(POINT {x, y});
}

} // namespace

// Hands back the given position, so with this implementation the walk in ComputeHarbourPath heads
// for the centre of the start tile.
void CGOPManager::GetNearestBuildingPosition(CFixedVector3& out, const CFixedVector3& position, int32)
{
    out = position;
}

bool IsSquareOfWallKind2(int32 x, int32 y, int32 size)
{
    size = std::max(size, 1);
    return CountKind2InSquare(x, y, size, nullptr) == size * size;
}

bool AddPathSquares(const std::vector<POINT>& points, TileSet& tiles, int32 size, int32 limit)
{
    // The squares visited before a failure stay in the set, so a false result still leaves a
    // partial path there. An empty list succeeds.
    for (size_t i = points.size(); i-- > 0;)
        if (CountKind2InSquare(points[i].x, points[i].y, size, &tiles) >= limit)
            return false;
    return true;
}

void ComputeHarbourPath(int32 startX, int32 startY, int32 endX, int32 endY, int32 size, TileSet& tiles,
                        int32 player)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return;
    const int32 islandId = manager->GetIslandIDAtTile(POINT {endX, endY});
    CIslandRecord* island = islandId != 0 ? manager->GetIsland(islandId, false) : nullptr;
    if (!island)
        return;
    // The end square already consists of wall kind 2 throughout, so no connection has to be added.
    if (IsSquareOfWallKind2(endX, endY, size))
        return;
    // Half a tile is added to get from the lower corner of the start tile to its centre.
    const CFixedVector3 startPosition((static_cast<int64>(startX) << 12) + 2048, 0,
                                      (static_cast<int64>(startY) << 12) + 2048);
    CFixedVector3 target;
    manager->GetNearestBuildingPosition(target, startPosition, player);
    std::vector<CIslandObjectPosition> nodes;
    island->GetObjectPositions(kCoastNodeKind, nodes);

    // The meeting tile: the last matching candidate of the first radius that has one.
    POINT meeting {startX, startY};
    int32 selected = -1;
    bool matched = false;
    for (int32 r = 1; r <= kMeetingSearchRadius && !matched; ++r) {
        const POINT candidates[4] = {{startX + r, startY}, {startX - r, startY}, {startX, startY + r},
                                     {startX, startY - r}};
        // All four candidates of a radius are tested even after a match, and a later match
        // replaces an earlier one. If the later one matched by its walls alone, selected falls
        // back to -1 and no node walk takes place.
        for (const POINT& candidate : candidates) {
            int32 node = -1;
            for (size_t i = 0; i < nodes.size(); ++i)
                if (TileOf(nodes[i].m_Position.m_x) == candidate.x && TileOf(nodes[i].m_Position.m_z) == candidate.y) {
                    node = static_cast<int32>(i);
                    break;
                }
            const bool walled = CountKind2InSquare(candidate.x, candidate.y, size, nullptr) > 1;
            if (node < 0 && !walled)
                continue;
            matched = true;
            meeting = candidate;
            selected = node;
        }
    }

    std::vector<POINT> nodePath;
    if (selected >= 0) {
        // Each node is visited once, so the walk ends.
        std::vector<int32> visited {selected};
        int32 current = selected;
        const CFixedVector2 goal(target.m_x, target.m_z);
        auto ground = [&](int32 i) { return CFixedVector2(nodes[i].m_Position.m_x, nodes[i].m_Position.m_z); };
        // Goes from node to the nearest unvisited node until it is close enough to the goal. This
        // is a greedy walk without backtracking, so it need not find the shortest chain.
        while (FixedLength2D(CFixedVector2::Subtract(ground(current), goal)) >= kWalkTargetReached) {
            int32 next = -1;
            int64 best = 0;
            for (int32 i = 0; i < static_cast<int32>(nodes.size()); ++i) {
                if (std::find(visited.begin(), visited.end(), i) != visited.end())
                    continue;
                const int64 distance = FixedLength2D(CFixedVector2::Subtract(ground(i), ground(current)));
                if (next < 0 || distance < best) {
                    next = i;
                    best = distance;
                }
            }
            // With no node left, or a gap of more than four tiles to the nearest one, the whole
            // connection is given up before a tile has been added.
            if (next < 0 || best > kWalkStep)
                return;
            visited.push_back(next);
            // The node the walk starts from is not listed itself, so a walk that is at its goal at
            // once leaves the list empty.
            nodePath.push_back(POINT {TileOf(nodes[next].m_Position.m_x), TileOf(nodes[next].m_Position.m_z)});
            current = next;
        }
        // AddPathSquares reads its list from the back, so reversing it here makes the squares
        // appear in walking order.
        std::reverse(nodePath.begin(), nodePath.end());
    }
    const POINT start {startX, startY};
    const std::vector<POINT> startLine = LineBetween(meeting, start);
    // When nodes exist but no candidate matched, the work goes on with the meeting tile still
    // equal to the start, and the start line is that one point.
    if (nodes.empty() && !matched)
        return;
    const POINT end {endX, endY};
    const std::vector<POINT> mainLine =
        start.x == end.x && start.y == end.y ? std::vector<POINT>() : LineBetween(start, end);
    // The order matters because a blocked part ends the path: the main line is laid from the end
    // tile back to the start, then the start line, then the nodes. A limit of 2 tolerates one tile
    // of wall kind 2 per square.
    if (AddPathSquares(mainLine, tiles, size, kPathSquareLimit) &&
        AddPathSquares(startLine, tiles, size, kPathSquareLimit))
        AddPathSquares(nodePath, tiles, kNodePathSize, kPathSquareLimit);
}

void CollectStoneBaseTiles(int32 guid, int32 variationIndex, const CFixedVector3& position, int64 direction,
                           std::vector<POINT>& tiles)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    CGUIDVariation* variation = GetGUIDVariation(guid, variationIndex);
    // Takes the dummy tiles alone, without the blocker rectangle that ComputeFootprintTiles adds
    // to them.
    if (variation && object && object->GetBuildWithStoneBase())
        AddStoneBaseDummyTiles(guid, variation, position, direction, tiles);
}

void ComputeFootprintTiles(int32 guid, int32 variationIndex, const CFixedVector3& position, int64 direction,
                           std::vector<POINT>& required, std::vector<POINT>& blocking, bool checkOnly,
                           const POINT& startTile)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    CGUIDVariation* variation = GetGUIDVariation(guid, variationIndex);
    if (variation && object && object->GetBuildWithStoneBase())
        AddStoneBaseTiles(guid, variation, position, direction, required);

    const int32 tx = TileOf(position.m_x);
    const int32 ty = TileOf(position.m_z);
    const int32 harbourSize = object ? object->GetBaseHarbourSize() : 0;
    if (guid == 38032 || guid == 38034) {
        AppendTiles(required, {{tx - 1, ty - 1}, {tx - 1, ty}, {tx, ty - 1}, {tx, ty}});
    } else if (guid == 38033 || guid == 38035) {
        // Angles count 4096 to a degree. A quarter turn either way puts the two required pairs on
        // each side along y; other directions put them along x. The two middle tiles go to the
        // blocking list.
        if (std::abs(FixedNormalizeAngle(direction)) == 90 * 4096) {
            AppendTiles(required, {{tx - 1, ty - 1}, {tx, ty - 1}, {tx - 1, ty - 2}, {tx, ty - 2}, {tx - 1, ty + 1},
                                   {tx, ty + 1}, {tx - 1, ty + 2}, {tx, ty + 2}});
            AppendTiles(blocking, {{tx - 1, ty}, {tx, ty}});
        } else {
            AppendTiles(required, {{tx - 1, ty - 1}, {tx - 1, ty}, {tx - 2, ty - 1}, {tx - 2, ty}, {tx + 1, ty - 1},
                                   {tx + 1, ty}, {tx + 2, ty - 1}, {tx + 2, ty}});
            AppendTiles(blocking, {{tx, ty - 1}, {tx, ty}});
        }
    } else if (harbourSize > 0) {
        if (!checkOnly) {
            TileSet path;
            CGOPManager* manager = CGOPManager::GetInstance();
            const int32 player = manager ? manager->GetCurrentPlayerID() : 0;
            // A negative x stands for no start tile; the path then starts and ends on the object's
            // own tile.
            const POINT start = startTile.x < 0 ? POINT {tx, ty} : startTile;
            ComputeHarbourPath(start.x, start.y, tx, ty, harbourSize, path, player);
            for (const auto& tile : path)
                required.push_back(POINT {tile.first, tile.second});
        } else {
            for (int32 i = 0; i < harbourSize; ++i)
                for (int32 j = 0; j < harbourSize; ++j)
                    required.push_back(POINT {tx - harbourSize / 2 + i, ty - harbourSize / 2 + j});
        }
    }
    if (checkOnly)
        return;
    // From here required keeps tiles without a wall and blocking keeps tiles with one. Entries the
    // caller had put in before are filtered too. Without a wall network all kinds read 0, so
    // required stays whole and blocking becomes empty.
    FilterFromEnd(required, [](const POINT& tile) { return WallKindAt(tile.x, tile.y) != 0; });
    FilterFromEnd(blocking, [](const POINT& tile) { return WallKindAt(tile.x, tile.y) == 0; });
}
