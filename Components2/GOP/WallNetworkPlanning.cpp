// The wall the player drags: drag points, the path between them with gates
// and river objects, the planned tiles and the validation of their closed bits.

#include "Components2/GOP/WallNetwork.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/HarbourRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PathTopologies.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/StreetPlanner.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/FixedPoint.h"
#include "pathplanner/FastQuadTopology.h"

#include <algorithm>
#include <cstdlib>

namespace {

// One tile in the 12-bit fixed-point positions; the shifts by 12 in this code rely on the same
// scale.
constexpr int64 kTile = 4096;
constexpr int32 kPlacementStateHarbour = 10;
// SetPlannedTiles leaves this clipper state in place and does not overwrite it with the harbour
// state.
constexpr int32 kPlacementStateKept = 8;
// The placement request of a dock-point search: rectangle and has-group.
constexpr int32 kDockFilterFlags = MATCH_RECT | MATCH_HAS_GROUP;
constexpr int32 kGroupBlocking = 48;

CGOPManager* Manager() { return CGOPManager::GetInstance(); }

// Null without a manager as well as without a clipper, so callers need a single test.
CGRIDClipper* Clipper()
{
    CGOPManager* manager = Manager();
    return manager ? manager->GetGRIDClipper() : nullptr;
}

// Kind 3 is one tile thick, the other kinds two. PlanWall builds its blocks from this, and
// IsClosingValid applies the same split.
int32 BlockSize(int32 kind) { return kind == 3 ? 1 : 2; }

// Tile (2, 3) gives x 10240 and z 14336, with the height left at 0.
CFixedVector3 TileCentre(const POINT& tile)
{
    return CFixedVector3(static_cast<int64>(tile.x) * kTile + kTile / 2, 0, static_cast<int64>(tile.y) * kTile + kTile / 2);
}

// Taking off half a tile before rounding down centres a 2 x 2 block on the cursor to within half a
// tile, because the result is the block's low corner. 10240 gives tile 2, and 10239 gives tile 1.
int32 DragTile(int64 coordinate) { return static_cast<int32>((coordinate - kTile / 2) >> 12); }

// The placement check of an object of the planned wall at the position.
bool CanPlace(int32 player, int32 guid, const CFixedVector3& position, int64 direction)
{
    CGOPManager* manager = Manager();
    if (!manager)
        return false;
    // The request's territory argument is on unless bit 4 of the world flags is set.
    const bool territory = (manager->GetWorldFlags() & 4) == 0;
    CObjectPlacement request(player, position, direction, guid, 0, territory, false);
    return manager->CanPlaceObject(request);
}

// Whether path[first .. first + length - 1] is one straight axis run; 0 along x, 1 along y.
bool IsStraightRun(const std::vector<POINT>& path, size_t first, size_t length, int32& axis)
{
    // Rejects runs past the path's end before anything is indexed, and single tiles, which have no
    // direction. On failure axis is left as it was.
    if (first + length > path.size() || length < 2)
        return false;
    const LONG sx = path[first + 1].x - path[first].x;
    const LONG sy = path[first + 1].y - path[first].y;
    // The first step must move one tile along one axis; a diagonal step sums to 2 and fails. The
    // later steps must repeat it: (4, 7), (5, 7), (6, 7) steps by (1, 0) and gives axis 0.
    if (std::abs(sx) + std::abs(sy) != 1)
        return false;
    for (size_t i = first + 1; i + 1 < first + length; ++i)
        if (path[i + 1].x - path[i].x != sx || path[i + 1].y - path[i].y != sy)
            return false;
    axis = sx != 0 ? 0 : 1;
    return true;
}

// Whether one of the four 2 x 2 blocks that contain the tile has all four tiles passing the test.
template <typename Test>
bool InFullBlock(int32 x, int32 y, const Test& test)
{
    // The offsets move the block's low corner: for tile (5, 5) the blocks start at (4, 4), (5, 4),
    // (4, 5) and (5, 5).
    for (int32 oy = -1; oy <= 0; ++oy)
        for (int32 ox = -1; ox <= 0; ++ox)
            if (test(x + ox, y + oy) && test(x + ox + 1, y + oy) && test(x + ox, y + oy + 1) &&
                test(x + ox + 1, y + oy + 1))
                return true;
    return false;
}

} // namespace

void CWallNetwork::SetPlanPlayerAndKind(int32 player, int32 kind)
{
    // Only stores the values; the next PlanWall uses them.
    m_PlanPlayer = player;
    m_PlannedKind = kind;
}

int32 CWallNetwork::GetPlannedIsland() const
{
    CGOPManager* manager = Manager();
    if (!manager)
        return 0;
    // Takes the first planned tile that lies on an island, in planning order, because tiles of a
    // wall may have no island. The result is 0 if none has one.
    for (uint32 key : m_PlannedOrder)
        if (const int32 island = manager->GetIslandIDAtTile(KeyTile(key)); island > 0)
            return island;
    return 0;
}

int32 CWallNetwork::CountTilesToBuild() const
{
    if (m_NoCost)
        return 0;
    CGOPManager* manager = Manager();
    int32 count = 0;
    for (uint32 key : m_PlannedOrder) {
        const POINT tile = KeyTile(key);
        CBaseObject* segment = manager ? manager->FindObject(QueryTopologyTile(tile.x, tile.y)) : nullptr;
        // A tile counts if it has no segment yet or a damaged one, so dragging over an intact wall
        // adds nothing. Without a manager no segment is found and each planned tile counts.
        if (!segment || segment->GetHitpoints() < segment->GetMaxHitpoints())
            ++count;
    }
    return count;
}

// --- Drag -----------------------------------------------------------------------

void CWallNetwork::SetDragPoint(int32 which, const CFixedVector3& position, bool staircase)
{
    // which selects the point: 0 the start, 1 the end, -1 both.
    const POINT tile {DragTile(position.m_x), DragTile(position.m_z)};
    bool changed = staircase != m_Staircase;
    auto take = [&](POINT& point) {
        changed = changed || point.x != tile.x || point.y != tile.y;
        point = tile;
    };
    if (which == -1 || which == 0)
        take(m_StartTile);
    if (which == -1 || which == 1)
        take(m_EndTile);
    m_Staircase = staircase;
    // Planning is skipped while the cursor stays in the same tile. The staircase flag and
    // m_PreferX also trigger it, since both change the path between unchanged points.
    if (changed || m_PreferX != m_LastPreferX) {
        m_LastPreferX = m_PreferX;
        PlanWall();
    }
}

// Applies the event, then reports whether at least one planned tile is still closed. A refused
// plan has had its tiles opened by OpenPlannedTiles and so gives false. Other events change
// nothing but still get the answer for the current plan.
bool CWallNetwork::HandleDragInput(const CFixedVector3& position, int32 event)
{
    switch (event) {
    case 3:
        SetDragPoint(-1, position, true);
        break;
    case 4:
        SetDragPoint(-1, position, false);
        break;
    case 5:
        SetDragPoint(1, position, true);
        break;
    case 6:
        SetDragPoint(1, position, false);
        break;
    default:
        break;
    }
    for (uint32 key : m_PlannedOrder) {
        const POINT tile = KeyTile(key);
        if (IsClosedAt(tile.x, tile.y))
            return true;
    }
    return false;
}

void CWallNetwork::HandleButtonInput(const CFixedVector3& position, int32 event)
{
    // Events 9 and 11 first set their points with the staircase on, then do
    // what 10 and 12 do: they plan twice and end with the staircase off.
    switch (event) {
    // Events 7 and 8 put both points on the same tile, so a drag starts with a plan of a single
    // block.
    case 7:
        SetDragPoint(-1, position, false);
        m_Dragging = true;
        break;
    case 8:
        SetDragPoint(-1, position, true);
        m_Dragging = true;
        break;
    case 9:
        SetDragPoint(1, position, true);
        [[fallthrough]];
    case 10:
        SetDragPoint(1, position, false);
        m_Dragging = false;
        break;
    // Events 11 and 12 place both points, the end before the start, and leave m_Dragging as it
    // was.
    case 11:
        SetDragPoint(1, position, true);
        SetDragPoint(-1, position, true);
        [[fallthrough]];
    case 12:
        SetDragPoint(1, position, false);
        SetDragPoint(-1, position, false);
        break;
    default:
        break;
    }
}

void CWallNetwork::DiscardPlan()
{
    // Without this a new drag from the same tile would change no point and plan nothing.
    m_StartTile = m_EndTile = POINT {kNoPoint, kNoPoint};
    ClearPlannedTiles();
    // ClearPlannedTiles has just marked the restored tiles dirty; this brings their shapes up to
    // date before the decorations are refreshed.
    UpdateDirtyTiles(false);
    m_Previews.clear();
    if (CGRIDClipper* clipper = Clipper()) {
        clipper->SetStreetBridgePreviews(m_Previews);
        clipper->ShowWallPreview(false);
    }
    RefreshPlanDecorations();
}

// Drops the plan and also leaves drag mode, which DiscardPlan alone does not do.
void CWallNetwork::EndDrag()
{
    DiscardPlan();
    m_Dragging = false;
}

// Tiles whose code has gained kFlagRegistered since they were planned keep that code, because
// ClearPlannedTiles passes them over. Resetting the points lets the next placement start on the
// same tile and still be planned.
void CWallNetwork::EndPlacement()
{
    m_StartTile = m_EndTile = POINT {kNoPoint, kNoPoint};
    UpdateDirtyTiles(false);
    ClearPlannedTiles();
    m_Previews.clear();
    if (CGRIDClipper* clipper = Clipper()) {
        clipper->SetStreetBridgePreviews(m_Previews);
        clipper->ShowWallPreview(false);
    }
}

// --- The planned path -------------------------------------------------------------

std::vector<POINT> CWallNetwork::PathBetween(const POINT& start, const POINT& end, int32 kind) const
{
    // The start is already in the path, so both branches add only the tiles after it, up to and
    // including the end.
    std::vector<POINT> path {start};
    if (m_Staircase) {
        POINT at = start;
        while (at.x != end.x || at.y != end.y) {
            // One axis is finished before the other, x first if m_PreferX is set, which gives a
            // single corner. From (0, 0) to (2, 1) with m_PreferX the path goes (1, 0), (2, 0),
            // (2, 1); without it (0, 1), (1, 1), (2, 1).
            if (at.y == end.y || (at.x != end.x && m_PreferX))
                at.x += end.x > at.x ? 1 : -1;
            else
                at.y += end.y > at.y ? 1 : -1;
            path.push_back(at);
        }
        return path;
    }
    const int32 dx = end.x - start.x;
    const int32 dy = end.y - start.y;
    // The longer axis moves one tile per step and the other follows by integer division. From (0,
    // 0) to (4, 2) the points are (1, 0), (2, 1), (3, 1), (4, 2). Equal points give 0 steps, so
    // the loop never divides by zero.
    const int32 steps = std::max(std::abs(dx), std::abs(dy));
    for (int32 k = 1; k <= steps; ++k) {
        const POINT next {start.x + k * dx / steps, start.y + k * dy / steps};
        const POINT previous = path.back();
        // Every kind but 2 keeps the path 4-connected.
        if (kind != 2 && next.x != previous.x && next.y != previous.y)
            path.push_back(POINT {next.x, previous.y});
        path.push_back(next);
    }
    return path;
}

// Adds gate and river objects to m_Previews. covered runs parallel to path: river objects set
// their entries and PlanWall then plans no wall there, while gates leave them alone, so wall tiles
// are still planned beneath a gate.
void CWallNetwork::PlanGatesAndRivers(const std::vector<POINT>& path, std::vector<bool>& covered)
{
    CGOPManager* manager = Manager();
    if (!manager)
        return;
    const int32 kind = m_PlannedKind;
    auto addPreview = [&](int32 guid, const CFixedVector3& position, int64 direction) {
        CStreetBridgeRecord record;
        record.m_x = position.m_x;
        record.m_z = position.m_z;
        record.m_Height = position.m_y;
        record.m_Direction = direction;
        record.m_GUID = guid;
        m_Previews.push_back(record);
    };
    // Gates where a street crosses the run: a node one tile to each side of its middle.
    const size_t gateRun = kind == 1 ? 3 : kind == 3 ? 2 : 0;
    CStreetBuilder* streets = manager->GetStreetBuilder();
    CStreetPlanner* planner = streets ? streets->GetPlanner() : nullptr;
    if (gateRun != 0 && planner) {
        const int32 guid = kind == 1 ? kGateGUIDKind1 : kGateGUIDKind3;
        // The loop has no step of its own: a placed gate skips its whole run so that gates share
        // no tile, and otherwise the run slides on by one.
        for (size_t first = 0; first + gateRun <= path.size();) {
            int32 axis = 0;
            if (!IsStraightRun(path, first, gateRun, axis)) {
                ++first;
                continue;
            }
            // For three tiles this is the true middle; for two it is the second tile.
            const CFixedVector3 middle = TileCentre(path[first + gateRun / 2]);
            // The street is looked for across the wall: a run along x tests one tile to each side
            // in z, a run along y one to each side in x. Both nodes must exist, so a street that
            // merely ends at the wall gets no gate.
            const int64 acrossX = axis == 1 ? kTile : 0;
            const int64 acrossZ = axis == 0 ? kTile : 0;
            const bool street =
                planner->FindNodeAt(CFixedVector2(middle.m_x - acrossX, middle.m_z - acrossZ)) != -1 &&
                planner->FindNodeAt(CFixedVector2(middle.m_x + acrossX, middle.m_z + acrossZ)) != -1;
            const int64 direction = axis == 1 ? kFixedDegrees90 : 0;
            if (street && CanPlace(m_PlanPlayer, guid, middle, direction)) {
                addPreview(guid, middle, direction);
                first += gateRun;
            } else {
                ++first;
            }
        }
    }
    // A kind-1 wall bridges a river with one object over the run.
    CGRIDManager* grid = manager->GetGRIDManager();
    if (kind != 1 || !grid)
        return;
    for (size_t current = 0; current < path.size(); ++current) {
        // current is the run's last tile, and the shortest fitting length wins. Limiting length to
        // current + 1 keeps the unsigned first from wrapping: at current 5, length 4 starts at 2.
        for (size_t length = 4; length <= 7 && length <= current + 1; ++length) {
            const size_t first = current + 1 - length;
            int32 axis = 0;
            if (!IsStraightRun(path, first, length, axis))
                continue;
            // Runs that touch an earlier river object are refused, so no two of them overlap.
            if (std::any_of(covered.begin() + static_cast<std::ptrdiff_t>(first),
                            covered.begin() + static_cast<std::ptrdiff_t>(current + 1), [](bool c) { return c; }))
                continue;
            const POINT& a = path[first];
            const POINT& b = path[current];
            const POINT middleTile = path[first + length / 2];
            // The tiles on both sides of the run's middle must be river; the run's own tiles are
            // not tested here.
            const POINT side1 {middleTile.x - (axis == 1 ? 1 : 0), middleTile.y - (axis == 0 ? 1 : 0)};
            const POINT side2 {middleTile.x + (axis == 1 ? 1 : 0), middleTile.y + (axis == 0 ? 1 : 0)};
            if (!grid->IsRiverTile(side1) || !grid->IsRiverTile(side2))
                continue;
            // The midpoint of the two end centres also suits even lengths, where it falls on a
            // tile edge: for x 2 to 5 it is (10240 + 22528) / 2 = 16384, the edge between tiles 3
            // and 4.
            const CFixedVector3 middle((TileCentre(a).m_x + TileCentre(b).m_x) / 2, 0,
                                       (TileCentre(a).m_z + TileCentre(b).m_z) / 2);
            const int64 direction = axis == 1 ? kFixedDegrees90 : 0;
            if (!CanPlace(m_PlanPlayer, kRiverObjectGUID, middle, direction))
                continue;
            addPreview(kRiverObjectGUID, middle, direction);
            std::fill(covered.begin() + static_cast<std::ptrdiff_t>(first),
                      covered.begin() + static_cast<std::ptrdiff_t>(current + 1), true);
            break;
        }
    }
}

// Turns the two drag points into a path, takes out what river objects cover, widens the rest to
// the wall's thickness and hands the tiles to SetPlannedTiles. The previews reach the clipper
// last, once the tiles are planned.
void CWallNetwork::PlanWall()
{
    m_Previews.clear();
    const int32 kind = m_PlannedKind;
    const int32 guid = GetKindGUID(kind);
    CGOPManager* manager = Manager();
    m_WallTopology->SetParameters(m_PlanPlayer, guid, manager ? manager->GetIslandIDAtTile(m_StartTile) : 0);
    m_PlanTiles.clear();
    // After DiscardPlan both points are unset, and an event that moves only the end does not yet
    // make a wall.
    if (m_StartTile.x == kNoPoint || m_EndTile.x == kNoPoint)
        return;
    const int32 n = BlockSize(kind);
    std::vector<POINT> path;
    std::vector<bool> covered;
    // A single block has no run for a gate or river object, so the search for them is skipped.
    if (m_StartTile.x == m_EndTile.x && m_StartTile.y == m_EndTile.y) {
        path.push_back(m_StartTile);
        covered.assign(1, false);
    } else {
        path = PathBetween(m_StartTile, m_EndTile, kind);
        covered.assign(path.size(), false);
        PlanGatesAndRivers(path, covered);
    }
    for (size_t i = 0; i < path.size(); ++i) {
        if (covered[i])
            continue;
        // The path tile is the block's low corner. Blocks of neighbouring path tiles overlap: (5,
        // 5) and (6, 5) push eight points for six different tiles, and SetPlannedTiles drops the
        // repeats.
        for (int32 dy = 0; dy < n; ++dy)
            for (int32 dx = 0; dx < n; ++dx)
                m_PlanTiles.push_back(POINT {path[i].x + dx, path[i].y + dy});
    }
    SetPlannedTiles(m_PlanTiles, kind, false, m_PlanPlayer, m_KeepShips);
    if (CGRIDClipper* clipper = Clipper())
        clipper->SetStreetBridgePreviews(m_Previews);
}

// --- Planned tiles ----------------------------------------------------------------

void CWallNetwork::ClearPlannedTiles()
{
    // m_Planned holds the code each tile had before the plan. It is put back unless the tile now
    // carries kFlagRegistered, since restoring would then wipe the registered code.
    for (const auto& [key, code] : m_Planned) {
        const POINT tile = KeyTile(key);
        if ((m_CodeLayer->GetCost(tile.x, tile.y) & kFlagRegistered) == 0) {
            m_CodeLayer->SetCost(tile.x, tile.y, code);
            MarkTilesDirty(tile.x, tile.y);
        }
    }
    m_Planned.clear();
    m_PlannedOrder.clear();
}

// Takes the tile out of both containers, which must always hold the same keys. The code layer is
// not touched, so the tile keeps its present code and ClearPlannedTiles will no longer restore it.
void CWallNetwork::RemovePlannedTile(int32 x, int32 y)
{
    const uint32 key = TileKey(x, y);
    m_Planned.erase(key);
    m_PlannedOrder.erase(std::remove(m_PlannedOrder.begin(), m_PlannedOrder.end(), key), m_PlannedOrder.end());
}

// Rebuilds a member and returns a reference to it, so the contents last only until the next call.
const std::vector<POINT>& CWallNetwork::GetPlannedTilePoints()
{
    m_PlannedTiles.clear();
    for (uint32 key : m_PlannedOrder)
        m_PlannedTiles.push_back(KeyTile(key));
    return m_PlannedTiles;
}

// An open tile passes, as there is nothing to justify. A closed one needs the topology's consent
// and, except for kind 3, a full 2 x 2 block of closed tiles of its own kind. A false result
// therefore means the closed bit is set, which ValidatePlannedTiles needs in order to end.
bool CWallNetwork::IsClosingValid(int32 x, int32 y) const
{
    const SWallTileInfo info = GetLayerTileInfo(x, y);
    if ((info.m_Flags & kFlagClosedToShips) == 0)
        return true;
    if (!m_WallTopology->CanPlaceWallAt(x, y))
        return false;
    if (info.m_Kind == 3)
        return true;
    auto closedOfKind = [&](int32 bx, int32 by) {
        const SWallTileInfo other = GetLayerTileInfo(bx, by);
        return other.m_Kind == info.m_Kind && (other.m_Flags & kFlagClosedToShips) != 0;
    };
    return InFullBlock(x, y, closedOfKind);
}

bool CWallNetwork::IsDockPointNear(int32 x, int32 y) const
{
    CGOPManager* manager = Manager();
    if (!manager)
        return false;
    CMatchInfo filter;
    filter.m_MatchFlags = kDockFilterFlags;
    filter.m_MatchGroupID = kGroupBlocking;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    // The search area is wider than the one-tile test below, but a dock is only seen if its object
    // matches this filter.
    filter.m_SearchRect = RECT {x - 3, y - 3, x + 4, y + 4};
    std::vector<CBaseObject*> found;
    manager->QueryObjects(filter, found);
    for (CBaseObject* object : found) {
        auto* blocking = static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING));
        if (!blocking || !blocking->HasHarbour())
            continue;
        for (const CHarbourDock& dock : blocking->GetHarbour()->GetDocks()) {
            if (!dock.m_bEnabled)
                continue;
            const int32 dx = static_cast<int32>(dock.m_ptPosition.m_x >> 12);
            const int32 dz = static_cast<int32>(dock.m_ptPosition.m_z >> 12);
            // The dock's own tile and its eight neighbours count: a dock in tile (20, 30) covers x
            // 19 to 21 and y 29 to 31.
            if (x >= dx - 1 && x <= dx + 1 && y >= dz - 1 && y <= dz + 1)
                return true;
        }
    }
    return false;
}

// Removes this one bit and keeps the rest of the code. The code saved in m_Planned is unaffected,
// so the plan can still be undone.
void CWallNetwork::ClearClosedBit(uint32 key)
{
    const POINT tile = KeyTile(key);
    const uint32 code = m_CodeLayer->GetCost(tile.x, tile.y);
    m_CodeLayer->SetCost(tile.x, tile.y, code & ~static_cast<uint32>(kFlagClosedToShips));
    MarkTilesDirty(tile.x, tile.y);
}

// Opening one tile can break the 2 x 2 block its neighbours rely on, so the passes repeat until
// none opens a tile. If a dock opens one corner of a lone kind-1 block, the next pass opens the
// other three. It ends because each repeated pass has cleared at least one bit and none is set
// again. m_PlanValid is false while this runs.
void CWallNetwork::ValidatePlannedTiles()
{
    m_PlanValid = false;
    for (;;) {
        bool changed = false;
        std::set<uint32> recheck;
        for (uint32 key : m_PlannedOrder) {
            const POINT tile = KeyTile(key);
            if (!IsClosedAt(tile.x, tile.y)) {
                // The neighbours of an open tile are the ones that may have lost their block. They
                // are collected in a set, so each is tested once after the loop.
                for (int32 dy = -1; dy <= 1; ++dy)
                    for (int32 dx = -1; dx <= 1; ++dx)
                        if (dx != 0 || dy != 0)
                            recheck.insert(TileKey(tile.x + dx, tile.y + dy));
                continue;
            }
            if (!IsClosingValid(tile.x, tile.y) || IsDockPointNear(tile.x, tile.y)) {
                ClearClosedBit(key);
                changed = true;
            }
        }
        // Only planned tiles are opened: a built segment's code is not the plan's to change.
        for (uint32 key : recheck) {
            const POINT tile = KeyTile(key);
            if (m_Planned.count(key) != 0 && !IsClosingValid(tile.x, tile.y)) {
                ClearClosedBit(key);
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    m_PlanValid = true;
}

// Replaces the current plan: the old codes are restored, the new ones written, then checked,
// shaped and shown. The restoring must come first, or the codes saved for the new plan could be
// those of the old one.
void CWallNetwork::SetPlannedTiles(const std::vector<POINT>& tiles, int32 kind, bool noCost, int32 player,
                                   bool keepShips)
{
    CGOPManager* manager = Manager();
    // 1. The plan's owner and the searches' parameters.
    m_NoCost = noCost;
    m_PlanPlayer = player;
    // A cost-free plan records kind 0, while the steps below go on using the kind passed in.
    m_PlannedKind = noCost ? 0 : kind;
    m_KeepShips = keepShips;
    m_HarbourResults.clear();
    m_WallTopology->SetParameters(player, GetKindGUID(kind),
                                  manager && !tiles.empty() ? manager->GetIslandIDAtTile(tiles.front()) : 0);
    // 2. The previous plan is undone.
    ClearPlannedTiles();
    // 3. and 4. The tiles are planned.
    for (const POINT& tile : tiles) {
        const uint32 key = TileKey(tile.x, tile.y);
        // Overlapping blocks repeat tiles. A second visit would save the plan's own code as the
        // original, and undoing the plan would then leave the wall in the layer.
        if (m_Planned.count(key) != 0)
            continue;
        const int32 built = GetLayerTileInfo(tile.x, tile.y).m_Kind;
        // A cost-free plan takes only tiles already built with this kind; an ordinary one takes
        // empty tiles and those of the same kind. A kind-1 plan thus leaves out a built kind-2
        // tile and goes on behind it.
        if (noCost ? built != kind : built != 0 && built != kind)
            continue;
        // The old code has to be saved before SetCost overwrites it.
        m_Planned[key] = m_CodeLayer->GetCost(tile.x, tile.y);
        m_PlannedOrder.push_back(key);
        // A cost-free plan writes its tiles without the closed bit, so ships may pass where these
        // walls stand.
        m_CodeLayer->SetCost(tile.x, tile.y, MakeCode(kind, 0, 0, noCost ? 0 : kFlagClosedToShips));
        MarkTilesDirty(tile.x, tile.y);
    }
    // 5. and 6. The closed bits that may stay.
    ValidatePlannedTiles();
    // 7. The harbours (kind 2) or the caller decide whether ships are kept out.
    const std::vector<POINT>& planned = GetPlannedTilePoints();
    if (kind == 2) {
        // The returned reference points at a member that the next GetPlannedTilePoints call
        // rebuilds, so the check gets its own copy.
        const std::vector<POINT> copy = planned;
        m_PlanAccepted = CheckHarbourAccess(copy, player, GetPlannedIsland());
        CGRIDClipper* clipper = Clipper();
        // A refusal is shown through the clipper's state unless that state is kPlacementStateKept.
        if (!m_PlanAccepted && clipper && clipper->GetPlacementState() != kPlacementStateKept)
            clipper->SetPlacementState(kPlacementStateHarbour);
    } else {
        // Other kinds are not tested against harbours; the caller's keepShips alone decides.
        m_PlanAccepted = keepShips;
    }
    // 8. Shapes and decorations.
    UpdateDirtyTiles(false);
    RefreshPlanDecorations();
    // 9. The preview.
    if (!m_PlanAccepted)
        OpenPlannedTiles();
    else if (CGRIDClipper* clipper = Clipper())
        clipper->ShowWallPreview(true);
}

// Lets ships through a refused plan without dropping it: m_Planned still holds the old codes for
// ClearPlannedTiles. Tiles of a cost-free plan lose their whole code, the others only the closed
// bit.
void CWallNetwork::OpenPlannedTiles()
{
    for (uint32 key : m_PlannedOrder) {
        const POINT tile = KeyTile(key);
        if (m_NoCost) {
            m_CodeLayer->SetCost(tile.x, tile.y, 0);
            MarkTilesDirty(tile.x, tile.y);
        } else {
            ClearClosedBit(key);
        }
    }
    if (CGRIDClipper* clipper = Clipper())
        clipper->ShowWallPreview(true);
}

bool CWallNetwork::MarkPlannedTiles(const std::vector<POINT>& tiles, int32 mode, bool blocking, int32 player)
{
    // Required tiles are a plan of the marking kind that keeps ships out,
    // blocking tiles a cost-free plan over the walls that would give way.
    SetPlannedTiles(tiles, mode, blocking, player, true);
    // As ships are kept out here, modes other than 2 are accepted outright; mode 2 depends on the
    // harbour test.
    return m_PlanAccepted;
}

bool CWallNetwork::HasOpenHalfTile(int32 x, int32 y) const
{
    CGOPManager* manager = Manager();
    if (!manager)
        return true;
    const CPathplannerEngine& planner = manager->GetPathplanner();
    // Tests the centres of the tile's four half-tile squares, at offsets 1024 and 3072 on each
    // axis; one passable centre is enough. Without a manager the tile counts as open.
    for (const int64 oz : {kTile / 4, kTile * 3 / 4})
        for (const int64 ox : {kTile / 4, kTile * 3 / 4})
            if (planner.IsPassableAt(CFixedVector2(static_cast<int64>(x) * kTile + ox, static_cast<int64>(y) * kTile + oz), 3))
                return true;
    return false;
}

int32 CWallNetwork::GetMarkModeForGUID(int32 guid)
{
    // Mode 2 needs both a GUID in the tested range and no wall kind of its own; everything else
    // gets mode 1.
    return CGOPManager::IsGUIDRange510To520(guid) && GetWallKindForGUID(guid) == 0 ? 2 : 1;
}

void CWallNetwork::MarkBlockedHarbours()
{
    CGRIDClipper* clipper = Clipper();
    if (!clipper)
        return;
    // The list comes from the latest CheckHarbourAccess. SetPlannedTiles empties it, so the
    // marking has to happen before the next plan.
    for (int32 hid : m_HarbourResults)
        clipper->MarkObject(hid, false);
}

// Grows the set by the closed tiles that could not stand without it, those left with no full 2 x 2
// block outside the set. In a wall two tiles thick along x, taking (3, 0) also takes (3, 1), while
// (2, 0) keeps its block with x 1. Unlike IsClosingValid it compares no kinds, and it changes only
// the set.
void CWallNetwork::CollectDependentTiles(std::set<std::pair<int32, int32>>& tiles) const
{
    auto outside = [&](int32 x, int32 y) { return IsClosedAt(x, y) && tiles.count({x, y}) == 0; };
    // Tiles that are open or already in the set need no adding, so they count as surviving.
    auto survives = [&](int32 x, int32 y) {
        return !outside(x, y) || InFullBlock(x, y, outside);
    };
    for (;;) {
        // Each block of a tile lies within one tile of it, so only direct neighbours can be
        // affected. They are gathered first because tiles must not grow while it is being walked.
        std::set<std::pair<int32, int32>> candidates;
        for (const auto& [x, y] : tiles)
            for (int32 dy = -1; dy <= 1; ++dy)
                for (int32 dx = -1; dx <= 1; ++dx)
                    if (dx != 0 || dy != 0)
                        candidates.insert({x + dx, y + dy});
        bool inserted = false;
        for (const auto& [x, y] : candidates)
            if (!survives(x, y)) {
                tiles.insert({x, y});
                inserted = true;
            }
        // Each added tile may cost another its block, so the search repeats until a pass adds
        // nothing.
        if (!inserted)
            break;
    }
}
