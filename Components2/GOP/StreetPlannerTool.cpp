// The interactive street tool of the planner: mouse input into planned
// street points, their tests, the temporary street with its blink, the
// markers and highlights of the preview, and the commit.

#include "Components2/GOP/StreetPlanner.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PathTopologies.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "platform/Clock.h"
#include "platform/D3DXMath.h"

#include <algorithm>

namespace {

// Turns mouse positions into planned street points and keeps a preview of them on screen.
// HandleEvent maps an event to a mode of HandleInput, which sets a start point or plans from it to
// the cursor, along the cells of m_Frame or along a free line. Planning fills m_Points through
// AppendPoint; cells behind a broken connection go to m_RestPoints, which are drawn but not handed
// to the build. UpdatePreview then validates, draws and marks the points. A commit replans, takes
// the preview down, drops invalid points and builds the rest. Positions are fixed-point with 4096
// units to a tile.
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
// A start tile that takes no street tries its neighbours in this order (cells of the frame).
constexpr POINT kNeighbourOffsets[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
// The cursor counts as on the frame's grid this close to an axis line (in tiles).
constexpr int64 kAxisReach = 2048 * 4096;

int64 Distance(const CFixedVector2& a, const CFixedVector2& b)
{
    return CFixedVector2::Subtract(a, b).Length();
}

CFixedVector3 Ground(const CFixedVector2& position)
{
    return CFixedVector3(position.m_x, 0, position.m_z);
}

CFixedVector2 DefaultAxis()
{
    return CFixedVector2(0, 4096);
}

CStreetPoint NewPoint(const CFixedVector2& position)
{
    CStreetPoint point;
    point.m_Position = position;
    return point;
}

// Equal values give -1, so a caller has to test for arrival before it uses the step.
int32 StepTowards(int32 from, int32 to)
{
    return from < to ? 1 : -1;
}

// The far edge is one past the tile: x = 10000 lies in tile 2, so grow 0 spans 2 to 3 and grow 1
// spans 1 to 4. The shift rounds down for negative positions too, where a division would round
// towards zero.
RECT TileRect(const CFixedVector2& position, int32 grow)
{
    const int32 x = static_cast<int32>(position.m_x >> 12);
    const int32 z = static_cast<int32>(position.m_z >> 12);
    return RECT {x - grow, z - grow, x + 1 + grow, z + 1 + grow};
}

// The smaller of the distances to the frame's two axis lines.
int64 AxisDistance(const CGridFrame& frame, const CFixedVector2& position)
{
    const CFixedVector2 local = frame.WorldToLocal(position);
    return std::min(local.m_x < 0 ? -local.m_x : local.m_x, local.m_z < 0 ? -local.m_z : local.m_z);
}

CALObjectPoolManager* Pool(CGOPManager* manager)
{
    CALImplementation* layer = manager ? manager->GetGameInterface() : nullptr;
    return CALImplementation::GetObjectPoolManager(layer);
}

} // namespace

void CStreetPlanner::SetPlayerAndStreet(int32 player, int32 guid)
{
    m_PlayerID = player;
    m_StreetGUID = guid;
    m_Shown = 0;
    m_CostsOK = 0;
}

// With keepPoints the preview goes but the plan stays, so that HandleEvent can still build from
// m_Points. An m_FixedCount of -1 stands for no fixed start.
void CStreetPlanner::Reset(bool keepPoints)
{
    m_State = kStateIdle;
    m_FixedCount = -1;
    m_pBuilder->ClearTempStreet(true);
    if (!keepPoints) {
        m_Points.clear();
        m_RestPoints.clear();
    }
    m_pBuilder->FlushStreetRendering();
}

// Events 7 and 8 start a street in modes 3 and 4, events 9 and 10 finish it in modes 5 and 6.
// Events 11 and 12 finish likewise and start the next street at once: 11 becomes 9, plans in mode
// 5 and then calls this method again with 7.
void CStreetPlanner::HandleEvent(const CFixedVector2& position, int32 event)
{
    bool continues = false;
    if (event == 11 || event == 12) {
        event -= 2;
        continues = true;
    }
    m_State = event;
    if (event == 7 || event == 8) {
        HandleInput(position, event == 7 ? 3 : 4);
        m_FixedCount = 1;
        // The empty test comes first, as back() needs a point. A refused start returns to idle
        // with count -1, which CutBackToFixedPoints treats as 0.
        if (m_Points.empty() || !CanPlaceStreetTile(m_Points.back().m_Position, m_StreetGUID, m_PlayerID)) {
            m_State = kStateIdle;
            m_FixedCount = -1;
        }
    } else if (event == 9 || event == 10) {
        HandleInput(position, event == 9 ? 5 : 6);
        // The preview comes down before the real build, but the points must survive it, hence
        // true. CompactPoints then leaves only valid points for BuildTempStreet.
        Reset(true);
        CompactPoints();
        if (CGOPManager* manager = m_pBuilder->GetManager())
            manager->BuildTempStreet(m_Points, m_PlayerID, m_StreetGUID);
        if (continues) {
            // Copied before the list is cleared. After CompactPoints the last point ends the valid
            // part, so the next street joins on there; the cursor serves only when no point is
            // left.
            const CFixedVector2 next = m_Points.empty() ? position : m_Points.back().m_Position;
            m_Points.clear();
            m_RestPoints.clear();
            m_FixedCount = 1;
            HandleEvent(next, event == 9 ? 7 : 8);
        }
    }
}

// Tries the four cells around centre, along the axes of m_Frame, and moves centre to one that
// takes a street. Without nearestToLast the first hit wins; with it the hit nearest to the last
// planned point, so m_Points must not be empty then. On failure centre keeps its value.
bool CStreetPlanner::TakePlaceableNeighbour(CFixedVector2& centre, bool nearestToLast)
{
    CGridFrame around;
    around.Init(centre, m_Frame.m_AxisU);
    bool found = false;
    int64 best = 0;
    CFixedVector2 chosen = centre;
    for (const POINT& offset : kNeighbourOffsets) {
        const CFixedVector2 candidate = around.GridToWorld(offset);
        if (!CanPlaceStreetAt(candidate, m_PlayerID))
            continue;
        if (!nearestToLast) {
            centre = candidate;
            return true;
        }
        const int64 d = Distance(candidate, m_Points.back().m_Position);
        if (!found || d < best) {
            found = true;
            best = d;
            chosen = candidate;
        }
    }
    centre = chosen;
    return found;
}

// Lets each replan start from the same base: with m_FixedCount 1, five points shrink to the start
// alone. A count of -1 is raised to 0 and empties the list, and the min keeps resize from adding
// blank points.
void CStreetPlanner::CutBackToFixedPoints()
{
    m_Points.resize(std::min(m_Points.size(), static_cast<size_t>(std::max(m_FixedCount, 0))));
    SnapPointsToNodes(m_Points);
}

// Modes 3 and 4 lay down a start point, modes 5 and 6 plan from the fixed points to the position.
// The result is true once a point is valid. Without one it is still true for fewer than two
// points, if the mode extends a street or the start was accepted.
bool CStreetPlanner::HandleInput(const CFixedVector2& position, int32 mode)
{
    m_RestPoints.clear();
    bool startOK = false;
    int64 dist = 0;
    if (mode == 3) {
        m_Points.clear();
        CStreetPoint point = NewPoint(position);
        SnapPoint(point, m_HalfStep, true, dist);
        CFixedVector2 tile((point.m_Position.m_x >> 12) * 4096 + 2048, (point.m_Position.m_z >> 12) * 4096 + 2048);
        m_Frame.Init(tile, DefaultAxis());
        startOK = CanPlaceStreetAt(tile, m_PlayerID) || TakePlaceableNeighbour(tile, false);
        // The neighbour search may have moved tile, so the origin is set again. PlanTo counts its
        // cells from here, with (0, 0) as the start.
        m_Frame.Init(tile, DefaultAxis());
        point = NewPoint(tile);
        SnapPoint(point, 128, false, dist);
        m_Points.push_back(point);
    } else if (mode == 4) {
        m_Points.clear();
        CStreetPoint point = NewPoint(position);
        SnapPoint(point, m_HalfStep, true, dist);
        startOK = CanPlaceStreetAt(point.m_Position, m_PlayerID);
        m_Points.push_back(point);
    } else if (mode == 5 || mode == 6) {
        CutBackToFixedPoints();
        // Mode 5 leaves the grid only when the position is over 2048 tiles from both axis lines,
        // mode 6 as soon as it is more than one step away.
        const int64 reach = mode == 5 ? kAxisReach : m_Step;
        if (m_Points.empty()) {
            // Nothing fixed to draw from.
        } else if (AxisDistance(m_Frame, position) <= reach) {
            CFixedVector2 target;
            m_Frame.SnapToCell(position, target, false);
            if (!CanPlaceStreetAt(target, m_PlayerID))
                TakePlaceableNeighbour(target, true);
            if (mode == 5)
                PlanTo(target);
            else
                AppendPoint(NewPoint(target));
        } else {
            CStreetPoint point = NewPoint(position);
            SnapPoint(point, m_Step, false, dist);
            if (mode == 5)
                AddPointsAlongLine(point);
            else
                AppendPoint(point);
        }
    }
    // Has to run before the loop below, since ValidatePoints inside it settles m_Valid for this
    // plan.
    UpdatePreview(true);
    for (const CStreetPoint& point : m_Points)
        if (point.m_Valid)
            return true;
    return m_Points.size() < 2 && (mode == 5 || mode == 6 || startOK);
}

// Adds one cell of the route. An existing node near the centre is reused; otherwise a snap that
// lands more than kNodeSnap off the frame's own cell becomes the last connected point. From then
// on connected is false for the caller's remaining cells, which go to m_RestPoints as invalid.
void CStreetPlanner::PlanCell(const POINT& cell, bool& connected)
{
    const CFixedVector2 centre = m_Frame.GridToWorld(cell);
    int64 dist = 0;
    if (connected) {
        const int32 node = FindNearestNode(centre, kNodeSnap, dist);
        if (node != -1) {
            CStreetPoint existing = NewPoint(m_pBuilder->GetStreetNode(node)->GetPosition());
            existing.m_New = false;
            existing.m_NodeID = node;
            AppendPoint(existing);
            return;
        }
        CStreetPoint snapped = NewPoint(centre);
        CFixedVector2 ownCentre;
        if (SnapPoint(snapped, m_Step, false, dist) && m_Frame.SnapToCell(snapped.m_Position, ownCentre, false) > kNodeSnap) {
            AppendPoint(snapped);
            connected = false;
            return;
        }
    }
    CStreetPoint point = NewPoint(centre);
    point.m_Valid = connected;
    if (connected)
        AppendPoint(point);
    else
        m_RestPoints.push_back(point);
}

void CStreetPlanner::PlanTo(const CFixedVector2& target)
{
    POINT goal;
    m_Frame.WorldToGrid(target, goal, false);
    m_pTopology->SetSearch(m_Frame, m_PlayerID, m_StreetGUID, 0);
    m_ScratchCells.clear();
    bool found = false;
    if (IsAreaStreet(m_StreetGUID)) {
        const int32 stepJ = StepTowards(0, goal.y);
        const int32 stepI = StepTowards(0, goal.x);
        // The loops need no condition, as steps of one reach the goal. Goal (2, 1) gives (0,0),
        // (1,0), (2,0), (0,1), (1,1), (2,1). For a goal of 0 the break comes before the step is
        // used.
        for (int32 j = 0;; j += stepJ) {
            for (int32 i = 0;; i += stepI) {
                m_ScratchCells.push_back(POINT {i, j});
                if (i == goal.x)
                    break;
            }
            if (j == goal.y)
                break;
        }
        found = true;
    } else if (CanPlaceStreetAt(m_Frame.GridToWorld(goal), m_PlayerID)) {
        found = m_PathWork.PlanLayout(0, 0, goal.x, goal.y, *m_pTopology, 9, m_ScratchCells, 5, m_PreferX ? 0 : 1);
    }
    bool connected = true;
    if (found) {
        for (size_t k = 1; k < m_ScratchCells.size(); ++k)
            PlanCell(m_ScratchCells[k], connected);
        return;
    }
    // No route: a staircase towards the target.
    POINT cell {0, 0};
    while (cell.x != goal.x || cell.y != goal.y) {
        // One leg is walked to its end before the other: with m_PreferX, goal (3, 2) gives (1,0),
        // (2,0), (3,0), (3,1), (3,2). Nothing is tested here; that is left to ValidatePoints.
        if (cell.y == goal.y || (cell.x != goal.x && m_PreferX))
            cell.x += StepTowards(cell.x, goal.x);
        else
            cell.y += StepTowards(cell.y, goal.y);
        PlanCell(cell, connected);
    }
}

void CStreetPlanner::AddPointsAlongLine(const CStreetPoint& point)
{
    if (m_Points.empty())
        return;
    const CFixedVector2 last = m_Points.back().m_Position;
    const CFixedVector2 d = CFixedVector2::Subtract(point.m_Position, last);
    const int64 length = d.Length();
    m_AlongLine.clear();
    if (length > m_Step) {
        // Half a step along the line.
        const CFixedVector2 half(d.m_x * m_Step / length / 2, d.m_z * m_Step / length / 2);
        // The first probe falls 2.5 steps from the start and the last at least 2 steps before the
        // end. For a length of 6 steps the probes lie at 2.5, 3, 3.5 and 4; below 4.5 steps there
        // are none.
        CFixedVector2 probe(last.m_x + 4 * half.m_x, last.m_z + 4 * half.m_z);
        int64 remaining = length - 2 * m_Step;
        int64 dist = 0;
        while (remaining >= 5 * m_Step / 2) {
            remaining -= m_Step / 2;
            probe = CFixedVector2(probe.m_x + half.m_x, probe.m_z + half.m_z);
            CStreetPoint crossing = NewPoint(probe);
            if (SnapPoint(crossing, m_Step, false, dist))
                m_AlongLine.push_back(crossing);
        }
    }
    m_AlongLine.push_back(point);
    // Runs backwards, so an erase leaves the indexes still to come intact and the end point stays.
    // Hits at 2.5, 3, 3.5 and 4 steps before an end at 6 leave 3, 4 and 6.
    for (size_t k = m_AlongLine.size() - 1; k-- > 0;)
        if (Distance(m_AlongLine[k].m_Position, m_AlongLine[k + 1].m_Position) < m_Step)
            m_AlongLine.erase(m_AlongLine.begin() + static_cast<std::ptrdiff_t>(k));
    while (m_AlongLine.size() >= 2 && Distance(m_AlongLine.front().m_Position, last) < m_Step)
        m_AlongLine.erase(m_AlongLine.begin());
    for (const CStreetPoint& along : m_AlongLine)
        AppendPoint(along);
}

// Keeps neighbouring points a step apart by pushing a closer one outwards in its own direction. On
// an empty list it does nothing, so a start point must be pushed directly.
void CStreetPlanner::AppendPoint(CStreetPoint point)
{
    if (m_Points.empty())
        return;
    const CFixedVector2 last = m_Points.back().m_Position;
    CFixedVector2 d = CFixedVector2::Subtract(point.m_Position, last);
    int64 length = d.Length();
    if (length < 10) {
        // A whole-number length is too coarse for a few units: (1, 1) cannot have 1.41. Scaled to
        // (50, 50) it has about 70, which gives a usable direction. Two points on one spot have
        // none, so +x is taken.
        d = CFixedVector2(d.m_x * 50, d.m_z * 50);
        length = d.Length();
        if (length == 0) {
            d = CFixedVector2(1024, 0);
            length = 1024;
        }
    }
    if (length < m_Step) {
        point.m_Position = CFixedVector2(last.m_x + d.m_x * m_Step / length, last.m_z + d.m_z * m_Step / length);
        point.m_New = true;
        point.m_NodeID = -1;
    }
    m_Points.push_back(point);
}

// In a plain street the first failure fails the points behind it without further tests; an area
// judges each on its own. With the middle one of three on a river, a street gets valid, invalid,
// invalid and an area valid, invalid, valid. CompactPoints follows the same rule.
void CStreetPlanner::ValidatePoints()
{
    CGOPManager* manager = m_pBuilder->GetManager();
    const bool area = IsAreaStreet(m_StreetGUID);
    bool placeable = true;
    for (CStreetPoint& point : m_Points) {
        if (area || placeable)
            placeable = CanPlaceStreetBetween(point.m_Position, point.m_Position) && manager &&
                        !manager->IsRiverAt(Ground(point.m_Position));
        point.m_Valid = point.m_Valid && placeable;
    }
}

void CStreetPlanner::CompactPoints()
{
    if (IsAreaStreet(m_StreetGUID)) {
        std::erase_if(m_Points, [](const CStreetPoint& point) { return !point.m_Valid; });
        return;
    }
    const auto firstInvalid =
        std::find_if(m_Points.begin(), m_Points.end(), [](const CStreetPoint& point) { return !point.m_Valid; });
    m_Points.erase(firstInvalid, m_Points.end());
}

void CStreetPlanner::CheckCosts()
{
    CGOPManager* manager = m_pBuilder->GetManager();
    if (m_Points.empty() || !manager) {
        m_CostsOK = 1;
        return;
    }
    // A result of 0 counts as affordable. Only the first point and the street type go in, not the
    // number of points.
    m_CostsOK = manager->CheckBuildCosts(m_PlayerID, Ground(m_Points.front().m_Position), m_StreetGUID, nullptr) == 0;
}

// An affordable street shows all the time, another one for two of every three blink periods:
// quotients 3, 4 and 5 give hidden, shown, shown. Without force it is redrawn only when that state
// flips.
void CStreetPlanner::UpdateTempStreet(bool force)
{
    ValidatePoints();
    // Taken after validation and put back after drawing, so that a change SetTempStreet might make
    // to the list does not carry over into the plan.
    m_PointCopy = m_Points;
    CheckCosts();
    const bool shown = m_CostsOK || (Platform::GetTickCount() / kBlinkPeriod) % 3 != 0;
    if (shown == (m_Shown != 0) && !force)
        return;
    if (shown) {
        const int32 kind = m_StreetGUID - 10;
        const bool area = IsAreaStreet(m_StreetGUID);
        m_pBuilder->SetTempStreet(m_Points, false, true, kind, 0, area, m_PlayerID);
        m_pBuilder->SetTempStreet(m_RestPoints, false, false, kind, 0, area, m_PlayerID);
        m_Points = m_PointCopy;
    } else {
        m_pBuilder->ClearTempStreet(true);
        m_pBuilder->FlushStreetRendering();
    }
    m_Shown = shown ? 1 : 0;
}

void CStreetPlanner::CollectGroundCover(const RECT& rect, std::vector<CBaseObject*>& out)
{
    out.clear();
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_GROUND_COVER;
    filter.m_RegistryMask = MATCHREG_NATURE | MATCHREG_GRASS;
    filter.m_SearchRect = rect;
    if (CGOPManager* queries = CGOPManager::GetInstance())
        queries->QueryObjects(filter, out);
}

// Turns colour green when the point lies in the outer shape of a building that wants street
// highlights, even if no edge line follows. Lines are added to m_Lines, which the caller has to
// clear.
void CStreetPlanner::AddStreetHighlights(const CStreetPoint& point, float colour[4])
{
    CGOPManager* queries = CGOPManager::GetInstance();
    if (!queries)
        return;
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_HAS_GROUP;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchGroupID = PROPERTYGROUP_BUILDING;
    filter.m_SearchRect = TileRect(point.m_Position, 3);
    m_ScratchObjects.clear();
    queries->QueryObjects(filter, m_ScratchObjects);
    const CPropertyDataGUIBalancing* gui = g_pGUIBalancing;
    for (CBaseObject* object : m_ScratchObjects) {
        const CPropertyDataContainer* asset = object->GetPropertyData();
        const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
        auto* blocking = static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING));
        if (!building || !building->GetNeedsStreetHighlights() || !blocking ||
            !blocking->GetOuterShape().ContainsPoint(point.m_Position))
            continue;
        std::copy(kGreen, kGreen + 4, colour);
        if (!gui)
            continue;
        CFixedVector2 a;
        CFixedVector2 b;
        const int64 length = static_cast<int64>(gui->GetStreetConnectionLength()) * 4096 / 100;
        if (!blocking->GetShape().GetEdgeSegmentNear(point.m_Position, length, a, b))
            continue;
        // Packed as alpha, red, green, blue from the top byte down: 0x80FF0000 is full red at an
        // alpha of 128/255.
        const uint32 argb = static_cast<uint32>(gui->GetStreetConnectionColor());
        SALHighlightLine line;
        line.m_X0 = static_cast<float>(a.m_x) / 4096.0f;
        line.m_Z0 = static_cast<float>(a.m_z) / 4096.0f;
        line.m_X1 = static_cast<float>(b.m_x) / 4096.0f;
        line.m_Z1 = static_cast<float>(b.m_z) / 4096.0f;
        line.m_Width = static_cast<float>(gui->GetStreetConnectionWidth()) * 0.005f;
        line.m_Red = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
        line.m_Green = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
        line.m_Blue = static_cast<float>(argb & 0xFF) / 255.0f;
        line.m_Alpha = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
        m_Lines.push_back(line);
    }
}

void CStreetPlanner::UpdatePreview(bool force)
{
    UpdateTempStreet(force);
    if (!force)
        return;
    // The counters go to 0 first, then markers claim their slots, then ReleaseUnusedMarkers
    // removes the unclaimed ones. In another order wanted markers would go or old ones stay.
    ResetMarkerCounters();
    m_Lines.clear();
    for (size_t k = 0; k < m_Points.size(); ++k) {
        const CStreetPoint& point = m_Points[k];
        float colour[4] = {kWhite[0], kWhite[1], kWhite[2], kWhite[3]};
        if (point.m_Valid)
            AddStreetHighlights(point, colour);
        if (k == 0 || k + 1 == m_Points.size())
            PlaceMarker(point.m_Position, 0, colour, kMarkerEnds);
    }
    m_pBuilder->StoreHighlightLines(m_Lines, 0);
    m_pBuilder->SendHighlightLines();
    CGOPManager* manager = m_pBuilder->GetManager();
    CGRIDClipper* clipper = manager ? manager->GetGRIDClipper() : nullptr;
    if (clipper) {
        clipper->RestoreHiddenObjects();
        for (const CStreetPoint& point : m_Points) {
            CollectGroundCover(TileRect(point.m_Position, 0), m_UnderStreet);
            CollectGroundCover(TileRect(point.m_Position, 1), m_AroundStreet);
            for (CBaseObject* object : m_UnderStreet)
                clipper->HideObjectUnderGhost(object, false);
            for (CBaseObject* object : m_AroundStreet)
                clipper->HideObjectUnderGhost(object, true);
        }
        if (clipper->IsAreaDragActive()) {
            CFixedVector3 lower;
            CFixedVector3 upper;
            clipper->GetDragRect(lower, upper);
            m_RemovableNodes.clear();
            m_BlockedNodes.clear();
            CollectRemovableNodes(CFixedVector2(lower.m_x - 2048, lower.m_z - 2048),
                                  CFixedVector2(upper.m_x + 2048, upper.m_z + 2048), m_RemovableNodes,
                                  clipper->GetDragPlayer(), m_BlockedNodes);
            for (int32 node : m_RemovableNodes)
                PlaceMarker(m_pBuilder->GetStreetNode(node)->GetPosition(), 0, kRed, kMarkerDemolition);
        }
    }
    ReleaseUnusedMarkers();
}

void CStreetPlanner::ResetMarkerCounters()
{
    std::fill(std::begin(m_MarkerCount), std::end(m_MarkerCount), 0);
}

// Takes the next slot of its kind: an object from an earlier update is moved, and a new one is
// added only when the slots run out.
void CStreetPlanner::PlaceMarker(const CFixedVector2& position, int64 direction, const float colour[4], int32 kind)
{
    CGOPManager* manager = m_pBuilder->GetManager();
    CALObjectPoolManager* pool = Pool(manager);
    if (!pool || kind < 0 || kind >= 4)
        return;
    CFixedVector3 ground = Ground(position);
    ground.m_y = manager->GetTerrainHeight(ground, false, true);
    float render[3];
    ground.ToFloat(render);
    D3DXQUATERNION rotation;
    // The direction is in degrees with 12 fraction bits: 90 * 4096 gives a yaw of -90 degrees,
    // about -1.57.
    D3DXQuaternionRotationYawPitchRoll(&rotation, -static_cast<float>(direction) / 4096.0f * kRadiansPerDegree, 0.0f,
                                       0.0f);
    std::vector<int32>& markers = m_Markers[kind];
    const size_t used = static_cast<size_t>(m_MarkerCount[kind]);
    int32 id = -1;
    if (used < markers.size()) {
        id = markers[used];
        pool->MoveStaticObject(id, render, &rotation.x, 1.0f);
    } else {
        const CGUIDVariation* variation = GetGUIDVariation(kMarkerGUID, 0);
        if (!variation)
            return;
        id = pool->AddStaticObject(variation->GetConfigurationName(), render, &rotation.x, 1.0f, 0);
        markers.push_back(id);
    }
    pool->SendObjectData(id, kMarkerColourBlock, colour, 4 * static_cast<int32>(sizeof(float)));
    ++m_MarkerCount[kind];
}

void CStreetPlanner::ReleaseUnusedMarkers()
{
    CALObjectPoolManager* pool = Pool(m_pBuilder->GetManager());
    for (int32 kind = 0; kind < 4; ++kind) {
        std::vector<int32>& markers = m_Markers[kind];
        const size_t used = static_cast<size_t>(m_MarkerCount[kind]);
        for (size_t k = used; k < markers.size(); ++k)
            if (pool)
                pool->RemoveStaticObject(markers[k]);
        if (markers.size() > used)
            markers.resize(used);
    }
}
