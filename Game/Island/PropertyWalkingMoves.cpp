// The walking property's move requests, ways, single moves, queries and the
// reachability without a walking object.

#include "Game/Island/PropertyWalking.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyWalkingInternal.h"
#include "Game/Player.h"
#include "engine/base/AreaShape.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

using namespace WalkingDetail;

namespace
{
// Step of the area point grid and of the walk around an object in MoveBesideObject.
constexpr int64 kHalfTile = kFixedHalf;
// The path layer of the streets (movement mask 0x4001).
constexpr int32 kStreetLayer = 2;

CPropertyBlocking* BlockingOf(CBaseObject* object)
{
    return object ? static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
}

CBaseObject* FindObject(int32 hid)
{
    // The ids 0 and -1 stand for no object and never reach the manager, so callers may pass unset
    // ids and test for null.
    CGOPManager* manager = Manager();
    return manager && hid != 0 && hid != -1 ? manager->FindObject(hid) : nullptr;
}

// The island whose street topology serves the object.
int32 IslandOf(const CBaseObject* object) { return object ? object->GetIslandID() : 0; }

void AppendAreaPoints(CBaseObject* object, std::vector<CFixedVector2>& points)
{
    // An object without a blocking shape is represented by its position alone; any other by a
    // half-tile grid over the bounds of its shape. Points are appended, so several objects can
    // share one list.
    CPropertyBlocking* blocking = BlockingOf(object);
    if (!blocking) {
        points.push_back(Ground(object->m_Position));
        return;
    }
    CFixedVector2 lower;
    CFixedVector2 upper;
    GetShapeBounds(blocking->GetShape(), lower, upper);
    // The grid reaches beyond the bounds on both sides. For bounds from 3.2 to 5.3 tiles, from
    // gives 2.5 and until gives 5.5 plus one unit, so with the strict comparison the loop still
    // visits 5.5.
    auto from = [](int64 v) { return v - v % kHalfTile - kHalfTile; };
    auto until = [](int64 v) { return v - v % kHalfTile + kHalfTile + 1; };
    for (int64 x = from(lower.m_x); x < until(upper.m_x); x += kHalfTile)
        for (int64 z = from(lower.m_z); z < until(upper.m_z); z += kHalfTile)
            points.emplace_back(x, z);
}

// The object, its snap partner and the members of its group, each once.
std::vector<CBaseObject*> WithPartners(CBaseObject* object)
{
    // The object itself always comes first, which PlaceOnObjectArea relies on to try its own area
    // before that of its partners.
    std::vector<CBaseObject*> objects {object};
    CGOPManager* manager = Manager();
    if (!manager)
        return objects;
    // The linear search keeps the list free of duplicates, for instance when the snap partner is
    // also a group member or the group lists the object itself.
    auto add = [&](int32 hid) {
        CBaseObject* other = FindObject(hid);
        if (other && std::find(objects.begin(), objects.end(), other) == objects.end())
            objects.push_back(other);
    };
    add(manager->GetSnapPartner(object->m_ID));
    const int32 group = manager->GetObjectGroup(object->m_ID);
    if (const CGOPManager::ObjectGroup* members = manager->GetObjectGroupMembers(group))
        for (int32 hid : *members)
            add(hid);
    return objects;
}

// Every point gets the same height; a way that must keep its own heights goes to SetWay3D
// directly.
std::vector<CFixedVector3> To3D(const std::vector<CFixedVector2>& way, int64 height)
{
    std::vector<CFixedVector3> points;
    points.reserve(way.size());
    for (const CFixedVector2& point : way)
        points.emplace_back(point.m_x, height, point.m_z);
    return points;
}

int64 PathLength(const std::vector<CFixedVector2>& path)
{
    // Sum of the legs; a path with fewer than two points has length 0.
    int64 length = 0;
    for (size_t i = 1; i < path.size(); ++i)
        length += Distance2D(path[i - 1], path[i]);
    return length;
}

// The ground points of the named dummies in the given order; false when one is missing.
bool CollectGroundDummies(CBaseObject& object, std::initializer_list<const char*> names,
                          std::vector<CFixedVector2>& points)
{
    for (const char* name : names) {
        CFixedVector3 position;
        int64 direction = 0;
        // Points found before a missing dummy stay in the list, so callers have to discard it when
        // this returns false.
        if (!object.GetDummyWorldPosition(name, position, direction))
            return false;
        points.push_back(Ground(position));
    }
    return true;
}

// An army remembers the object it was last sent to.
void NoteArmyGoal(CBaseObject* owner, int32 hid)
{
    // Owners without an army property are skipped, since dynamic_cast of a null pointer gives
    // null.
    if (auto* army = dynamic_cast<CPropertyArmy*>(owner->GetProperty(PROPERTYTYPE_ARMY)))
        army->m_LastGoalHID = hid;
}
} // namespace

// ---------------------------------------------------------------- object nodes and area points

void CPropertyWalking::CollectObjectNodes(CBaseObject* object, std::vector<int32>& nodes)
{
    if (!object)
        return;
    // Streets run beside a building, never under it: its street nodes are
    // those of its side band (the footprint grown by two thirds of a tile on
    // each side), where its connection points lie.
    for (CBaseObject* member : WithPartners(object))
        if (CPropertyBlocking* blocking = BlockingOf(member)) {
            // Nodes are appended for each member with a blocking property; members without one add
            // nothing.
            CAreaShape shape = blocking->GetOuterShape();
            CollectStreetNodesInRect(shape, nodes);
        }
}

void CPropertyWalking::CollectObjectAreaPoints(CBaseObject* object, std::vector<CFixedVector2>& points,
                                               bool partners)
{
    if (!object)
        return;
    // Without partners only the object's own area counts; with them a point on the snap partner or
    // a group member is as good as one on the object.
    if (!partners) {
        AppendAreaPoints(object, points);
        return;
    }
    for (CBaseObject* member : WithPartners(object))
        AppendAreaPoints(member, points);
}

void CPropertyWalking::RequestNodes(int32 node, int32 hid, std::vector<int32>& nodes) const
{
    // A given node wins over the object id. With neither, the list stays as it is, and an empty
    // list later makes the street request fail.
    if (node != kNoNode)
        nodes.push_back(node);
    else if (hid != kNoNode)
        CollectObjectNodeIndices(FindObject(hid), nodes);
}

// ---------------------------------------------------------------- requests

bool CPropertyWalking::ClampTarget(CFixedVector2& target, const CFixedVector2& from) const
{
    // The target is passed by reference and may be moved, so callers go on with the changed value.
    // Some treat false as a failure, others ignore it and use whatever point results.
    return m_pUnit && m_pUnit->IsLineFree(target, from, GetMovementMask());
}

bool CPropertyWalking::PrepareRequest(const SPathRequestRecord& request)
{
    // The request is copied into m_PPRequest, the working record that the execute methods read
    // later. Preparing a second request before executing the first therefore replaces it.
    m_PPRequest = request;
    SPathRequestRecord& r = m_PPRequest;
    bool verdict = false;
    if (m_pUnit) {
        // The start is resolved to real values now, so a later ExecuteRequest begins where the
        // unit stood at preparation, not where it has got to since.
        if (r.m_StartPos.m_x == kCurrent)
            r.m_StartPos = GetUnitPosition2D();
        if (r.m_StartDir == kCurrent)
            r.m_StartDir = m_pUnit->GetDirection();
        const uint32 mask = GetMovementMask();
        // A free request is judged only by its final position; one that also names a final node or
        // object keeps the verdict false.
        if (!r.IsStreetRequest()) {
            if (r.m_FinalNode == kNoNode && r.m_FinalHID == kNoNode) {
                if (r.m_TargetDist == 0) {
                    verdict = m_pUnit->AreConnected(r.m_StartPos, r.m_FinalPos, mask);
                } else {
                    // With a tolerance the target need not be reached exactly. If it is 2 tiles, a
                    // clamped point 1.5 tiles from the wish is accepted and one 3 tiles away
                    // refused. The copy keeps the wished position in the request unchanged.
                    CFixedVector2 copy = r.m_FinalPos;
                    ClampTarget(copy, r.m_StartPos);
                    verdict = Distance2D(copy, r.m_FinalPos) <= r.m_TargetDist;
                }
            }
        } else if (r.m_FinalNode != kNoNode || r.m_FinalHID != kNoNode) {
            std::vector<int32> starts;
            std::vector<int32> finals;
            RequestNodes(r.m_StartNode, r.m_StartHID, starts);
            RequestNodes(r.m_FinalNode, r.m_FinalHID, finals);
            // Filtering works on both lists together, and the verdict is read from what remains of
            // the start nodes.
            if (CPathplannerEngine* planner = Planner())
                planner->FilterStreetKeys(IslandOf(m_Owner), starts, finals);
            verdict = !starts.empty();
        }
    }
    // Stored because BuildStreetWay and ExecuteRequestWithPoints refuse to work without it; a
    // property without a unit always ends up with false here.
    m_bRequestOk = verdict;
    return verdict;
}

bool CPropertyWalking::BuildStreetWay(std::vector<CFixedVector2>& way, int64& startDir, int64& endDir)
{
    const SPathRequestRecord& r = m_PPRequest;
    CPathplannerEngine* planner = Planner();
    // Works from the prepared request only, so PrepareRequest must have accepted a street request
    // before.
    if (!m_bRequestOk || !r.IsStreetRequest() || !planner)
        return false;
    way.clear();
    if (r.m_StartPos.m_x != kNone)
        way.push_back(r.m_StartPos);
    std::vector<int32> starts;
    std::vector<int32> finals;
    // The node lists are not kept from PrepareRequest, so they are collected and filtered again
    // here.
    RequestNodes(r.m_StartNode, r.m_StartHID, starts);
    RequestNodes(r.m_FinalNode, r.m_FinalHID, finals);
    const int32 island = IslandOf(m_Owner);
    planner->FilterStreetKeys(island, starts, finals);
    if (starts.empty() || finals.empty())
        return false;
    CFixedVector2 aim = r.m_FinalPos;
    // Without a final position the search aims at the average of the final nodes: nodes at x 10
    // and x 20 give an aim of 15. The aim only guides the search and is not added to the way.
    if (aim.m_x == kNone) {
        CFixedVector2 sum;
        for (int32 key : finals)
            sum += planner->GetStreetPositionByKey(island, key);
        // The size is cast to a signed type because an unsigned divisor would turn a negative sum
        // into a huge number. The check for empty lists above rules out a division by zero.
        aim = CFixedVector2(sum.m_x / static_cast<int64>(finals.size()), sum.m_z / static_cast<int64>(finals.size()));
    }
    if (!planner->FindStreetPath(island, starts, finals, aim, way))
        return false;
    // The exact final position is added unless the way already ends there, which would give a last
    // leg of length zero.
    if (r.m_FinalPos.m_x != kNone && (way.empty() || !(way.back() == r.m_FinalPos)))
        way.push_back(r.m_FinalPos);
    // The street layer (2) smooths the corners, on whole 32-bit values and
    // with the wide test, so that a shortcut keeps the walker on the street.
    std::vector<POINT> corners;
    corners.reserve(way.size());
    for (const CFixedVector2& point : way)
        corners.push_back(POINT {static_cast<int32>(point.m_x), static_cast<int32>(point.m_z)});
    // The same vector is emptied and filled again with the smoothed result, so the unsmoothed
    // points survive only in corners.
    way.clear();
    planner->SmoothPath(kStreetLayer, corners, way, true);
    // A direction given in the request wins; otherwise the first leg decides, and with fewer than
    // two points the unit keeps its own.
    startDir = r.m_StartDir;
    if (startDir == kNone)
        startDir = way.size() >= 2 ? DirectionOf(way[0], way[1]) : m_pUnit->GetDirection();
    endDir = r.m_FinalDir;
    if (endDir == kNone)
        endDir = GetPathEndDirection(way, startDir);
    return true;
}

bool CPropertyWalking::ExecuteRequestWithPoints(const std::vector<CFixedVector2>* extra, bool fromHere)
{
    // Common end of all prepared requests. extra holds points to append to a street way, and
    // fromHere lets the unit walk to the start of that way instead of being placed on it; a free
    // request uses neither.
    if (!m_bRequestOk || !m_pUnit)
        return false;
    // Only a ship whose handle has an owner player reports an action here; other walkers skip
    // this.
    if (CPropertyShip* ship = GetShip(); ship)
        if (CHandle* handle = GetHandle())
            if (CPlayer* player = handle->GetOwnerPlayer())
                player->NoteActionUsed(0);
    const SPathRequestRecord& r = m_PPRequest;
    if (!r.IsStreetRequest()) {
        m_CommandList.m_Status = COMMAND_IDLE;
        // The owner is set to the start of the request before planning, so that its position and
        // the planned way agree.
        m_Owner->SetPosition(CFixedVector3(r.m_StartPos.m_x, 0, r.m_StartPos.m_z), true, false, false);
        // If planning fails the unit gets an empty path in place of its old one. The method still
        // returns true, so true means that the request was carried out, not that the unit is now
        // moving.
        if (!m_pUnit->PlanAndMove(r.m_StartPos, r.m_StartDir, r.m_FinalPos, r.m_FinalDir, GetGameTime(),
                                  r.m_bReturnTicket, r.m_TargetDist, GetMovementMask()))
            m_pUnit->MoveAlongPath({}, r.m_StartDir, r.m_StartDir, GetGameTime(), false);
        // This branch does not pass through SetWay3D, so the time offset has to be reset here.
        m_iSteppedTimeOffset = 0;
        return true;
    }
    std::vector<CFixedVector2> way;
    int64 startDir = 0;
    int64 endDir = 0;
    // A street request without a buildable way fails and leaves the movement as it was.
    if (!BuildStreetWay(way, startDir, endDir))
        return false;
    // The extra points come after smoothing and so keep their exact positions. They change the
    // last leg, which is why the end direction is computed again.
    if (extra) {
        way.insert(way.end(), extra->begin(), extra->end());
        endDir = GetPathEndDirection(way, endDir);
    }
    // Set only once the way is built, so a failed street request leaves a running command list
    // alone.
    m_CommandList.m_Status = COMMAND_IDLE;
    // Either the present position becomes the first point, or the owner is moved to the first
    // point of the way at its present height.
    if (fromHere)
        way.insert(way.begin(), GetUnitPosition2D());
    else if (!way.empty())
        m_Owner->SetPosition(CFixedVector3(way[0].m_x, m_Owner->m_Position.m_y, way[0].m_z), true, false, false);
    SetWay(way, startDir, endDir, GetGameTime(), r.m_bReturnTicket);
    return true;
}

bool CPropertyWalking::ExecuteRequest()
{
    return ExecuteRequestWithPoints(nullptr, false);
}

bool CPropertyWalking::ExecuteRequestFromHere()
{
    return ExecuteRequestWithPoints(nullptr, true);
}

bool CPropertyWalking::RequestMove(const SPathRequestRecord& request)
{
    // The short circuit matters: a refused request is not executed, and the unit goes on with what
    // it was doing.
    return PrepareRequest(request) && ExecuteRequest();
}

// ---------------------------------------------------------------- ways

void CPropertyWalking::SetWay(const std::vector<CFixedVector2>& way, int64 startDir, int64 endDir, int32 startTime,
                              bool returnTicket)
{
    // Lifts the ground points to the owner's present height, so the whole way lies level; without
    // a unit nothing happens.
    if (m_pUnit)
        SetWay3D(To3D(way, m_Owner->m_Position.m_y), startDir, endDir, startTime, returnTicket);
}

void CPropertyWalking::SetWay3D(const std::vector<CFixedVector3>& way, int64 startDir, int64 endDir,
                                int32 startTime, bool returnTicket)
{
    // Ways given as a list of points arrive here, through SetWay or directly. The direction
    // markers are settled first, because the unit is handed plain angles.
    if (!m_pUnit)
        return;
    // A direction not given: the unit keeps its own at the start and takes the last leg's at the end.
    if (startDir == kCurrent || startDir == kNone)
        startDir = m_pUnit->GetDirection();
    if (endDir == kCurrent || endDir == kNone)
        endDir = GetPathEndDirection3D(way, startDir);
    m_pUnit->MoveAlongPath(way, startDir, endDir, startTime, returnTicket);
    // GetPositionAt and IsInMovingStep count from the start of the way, so a new way has to begin
    // at offset 0.
    m_iSteppedTimeOffset = 0;
    // ResumeWayFromNearest prefers this copy to the unit's return path.
    if (m_bStoreWay)
        m_LastPath = way;
    // A trailer is attached again after each new way, when the unit already has its new path.
    if (CPropertyWalking* trailer = WalkingOf(GetTrailer()))
        trailer->AttachTrailer(m_pUnit);
}

bool CPropertyWalking::StartWay(const std::vector<CFixedVector2>& way, int64 startDir, int64 endDir)
{
    // While the command list is not idle, GetFinalTarget answers with its first waypoint. Going
    // idle first makes it report the destination of this way instead.
    m_CommandList.m_Status = COMMAND_IDLE;
    SetWay(way, startDir, endDir, GetGameTime(), false);
    // Always true, even when SetWay did nothing for lack of a unit, so callers test m_pUnit
    // themselves.
    return true;
}

bool CPropertyWalking::SetStraightWay(const std::vector<CFixedVector2>& way, int64 endDir)
{
    // Reads the unit unchecked; each caller has to test m_pUnit first.
    return StartWay(way, m_pUnit->GetDirection(), endDir);
}

bool CPropertyWalking::PlanPath(std::vector<CFixedVector2>& path, const CFixedVector2& start,
                                const CFixedVector2& target, int64 startDir, int64& finalDir)
{
    int64 radius = 0;
    // Needs a unit. finalDir is passed by reference and can change, so callers hand in a local
    // copy when they still need the original value.
    return m_pUnit->PlanMove(path, start, target, startDir, finalDir, radius, GetMovementMask());
}

// ---------------------------------------------------------------- single moves

bool CPropertyWalking::MoveTo(int64 x, int64 z)
{
    if (!m_pUnit)
        return false;
    CFixedVector2 target(x, z);
    // The request carries the clamped target, so the walk may end at another point than x and z.
    if (!ClampTarget(target, GetUnitPosition2D()))
        return false;
    SPathRequestRecord request;
    request.m_FinalPos = target;
    return RequestMove(request);
}

bool CPropertyWalking::MoveToFacing(int64 x, int64 z, int64 direction)
{
    if (!m_pUnit)
        return false;
    CFixedVector2 target(x, z);
    if (!ClampTarget(target, GetUnitPosition2D()))
        return false;
    SPathRequestRecord request;
    request.m_FinalPos = target;
    request.m_FinalDir = direction;
    return RequestMove(request);
}

bool CPropertyWalking::MoveToLookingAt(int64 x, int64 z, const CFixedVector2& point)
{
    if (!m_pUnit)
        return false;
    CFixedVector2 target(x, z);
    if (!ClampTarget(target, GetUnitPosition2D()))
        return false;
    SPathRequestRecord request;
    request.m_FinalPos = target;
    // Measured from the clamped target, so the walker faces the point from where it will really
    // stand.
    request.m_FinalDir = DirectionOf(target, point);
    return RequestMove(request);
}

bool CPropertyWalking::MovePlanned(int64 x, int64 z, int64 finalDir)
{
    if (!m_pUnit)
        return false;
    const CFixedVector2 here = GetUnitPosition2D();
    CFixedVector2 target(x, z);
    // The result is ignored on purpose of the last leg below: planning runs to the clamped point
    // and the way then goes on straight to x and z.
    ClampTarget(target, here);
    SPathRequestRecord request;
    request.m_StartPos = here;
    request.m_FinalPos = target;
    request.m_FinalDir = finalDir;
    std::vector<CFixedVector2> path;
    if (PrepareRequest(request)) {
        int64 end = m_PPRequest.m_FinalDir;
        if (PlanPath(path, m_PPRequest.m_StartPos, m_PPRequest.m_FinalPos, m_PPRequest.m_StartDir, end)) {
            // A plan of fewer than two points lacks a start, so the request's start is put in
            // front.
            if (path.size() < 2)
                path.insert(path.begin(), m_PPRequest.m_StartPos);
            // The exact goal is added without a test for obstacles. This brings the walker onto a
            // spot that the planner itself would not enter.
            path.emplace_back(x, z);
            return StartWay(path, m_PPRequest.m_StartDir, m_PPRequest.m_FinalDir);
        }
    }
    // If planning fails the unit goes in a straight line, regardless of obstacles; a direction of
    // kNone leaves the facing to that line.
    return finalDir == kNone ? DirectMove(x, z) : DirectMoveFacing(x, z, finalDir);
}

bool CPropertyWalking::MovePlannedFromHere(int64 x, int64 z, int64 finalDir)
{
    if (!m_pUnit)
        return false;
    CFixedVector2 free = GetUnitPosition2D();
    // The unit may stand on a blocked spot, such as inside an object, so planning starts from a
    // passable point instead.
    if (!m_pUnit->SnapToPassable(free))
        return false;
    CFixedVector2 target(x, z);
    if (!ClampTarget(target, free))
        return false;
    std::vector<CFixedVector2> path;
    int64 end = finalDir;
    if (PlanPath(path, free, target, kNone, end)) {
        if (path.size() < 2)
            path.insert(path.begin(), free);
        // The real position goes in front of the passable one, so the unit walks out to it rather
        // than jumping there.
        path.insert(path.begin(), GetUnitPosition2D());
        // kCurrent is turned into the unit's direction by SetWay3D, and a finalDir of kNone into
        // that of the last leg.
        return StartWay(path, kCurrent, finalDir);
    }
    return finalDir == kNone ? DirectMove(x, z) : DirectMoveFacing(x, z, finalDir);
}

bool CPropertyWalking::MoveToKeepingDistance(int64 x, int64 z)
{
    if (!m_pUnit)
        return false;
    const CFixedVector2 here = GetUnitPosition2D();
    CFixedVector2 target(x, z);
    ClampTarget(target, here);
    CFixedVector2 start = here;
    // The start is clamped as seen from the target, the reverse of the line before, so both ends
    // of the plan are usable points.
    ClampTarget(start, target);
    SPathRequestRecord request;
    request.m_StartPos = start;
    request.m_FinalPos = target;
    std::vector<CFixedVector2> path;
    int64 end = kNone;
    if (PrepareRequest(request) && PlanPath(path, start, target, m_PPRequest.m_StartDir, end)) {
        if (path.size() < 2)
            return false;
        // If clamping moved the start, the real position is put in front so that the way still
        // begins at the unit.
        if (!(path.front() == here))
            path.insert(path.begin(), here);
        return StartWay(path, m_PPRequest.m_StartDir, m_PPRequest.m_FinalDir);
    }
    // Without a plan a straight walk is allowed only up to 8 tiles, measured between the clamped
    // points: 7.5 tiles are walked, 8.5 give false. The walk itself goes to the unclamped x and z.
    return Distance2D(target, start) <= 8 * kTile && DirectMove(x, z);
}

bool CPropertyWalking::DirectMove(int64 x, int64 z)
{
    if (!m_pUnit)
        return false;
    // Two points and no planning, so obstacles are not considered; the facing at the end follows
    // the leg.
    std::vector<CFixedVector2> way {GetUnitPosition2D(), CFixedVector2(x, z)};
    const int64 end = GetPathEndDirection(way, m_pUnit->GetDirection());
    return SetStraightWay(way, end);
}

bool CPropertyWalking::DirectMoveFacing(int64 x, int64 z, int64 direction)
{
    if (!m_pUnit)
        return false;
    return SetStraightWay({GetUnitPosition2D(), CFixedVector2(x, z)}, direction);
}

bool CPropertyWalking::Stop()
{
    if (!m_pUnit)
        return false;
    // A way of a single point, the present position, replaces the old way and keeps the direction.
    return SetStraightWay({GetUnitPosition2D()}, m_pUnit->GetDirection());
}

bool CPropertyWalking::MoveToWaypoint(const CFixedVector2& target)
{
    if (!m_pUnit)
        return false;
    m_CommandList.m_Status = COMMAND_IDLE;
    const CFixedVector2 here = GetUnitPosition2D();
    std::vector<CFixedVector2> way {here};
    CPathplannerEngine* planner = Planner();
    const int32 layer = *m_pUnit->GetLayerRef();
    // For targets more than a tile away the unit first goes three quarters of a tile straight
    // ahead, which softens the turn. At (10, 10) with direction 0 the extra point is (10.75, 10).
    if (Distance2D(here, target) > kTile) {
        const int64 d = m_pUnit->GetDirection();
        const CFixedVector2 ahead(here.m_x + FixedMul64(FixedCos(d), 3 * kTile / 4),
                                  here.m_z + FixedMul64(FixedSin(d), 3 * kTile / 4));
        // The detour needs open ground: a disc of 3.5 tiles around the extra point must be free,
        // otherwise the way leads directly to the target.
        if (planner && planner->IsDiscFree(ahead, 3 * kTile + kHalfTile, layer))
            way.push_back(ahead);
    }
    way.push_back(target);
    // Only the last leg is tested, from the extra point if there is one, else from the unit. The
    // way holds at least two points here, so the index is valid. A blocked leg falls back to a
    // planned MoveTo.
    if (planner && planner->IsLineClear(way[way.size() - 2], way.back(), layer)) {
        SetWay(way, m_pUnit->GetDirection(), GetPathEndDirection(way, m_pUnit->GetDirection()), GetGameTime(),
               false);
        return true;
    }
    return MoveTo(target.m_x, target.m_z);
}

bool CPropertyWalking::StepToFreeCell()
{
    if (!m_pUnit)
        return false;
    const CFixedVector2 here = GetUnitPosition2D();
    CFixedVector2 free = here;
    // The step is a straight line to the passable point, because a planned path could not start
    // from a blocked spot.
    if (!m_pUnit->SnapToPassable(free))
        return false;
    std::vector<CFixedVector2> way {here, free};
    const int64 end = GetPathEndDirection(way, m_pUnit->GetDirection());
    return SetStraightWay(way, end);
}

bool CPropertyWalking::MoveViaPoints(const std::vector<CFixedVector2>& exits, int64 x, int64 z, int64 finalDir)
{
    // Needs a unit and at least one exit, both of which LeaveObject ensures. The passable point
    // near the last exit serves only to clamp the target; the plan itself starts at the exit.
    CFixedVector2 free = exits.back();
    if (!m_pUnit->SnapToPassable(free))
        return false;
    CFixedVector2 target(x, z);
    if (!ClampTarget(target, free))
        return false;
    std::vector<CFixedVector2> path;
    int64 end = finalDir;
    if (!PlanPath(path, exits.back(), target, kNone, end))
        return finalDir == kNone ? DirectMove(x, z) : DirectMoveFacing(x, z, finalDir);
    // The first planned point repeats the last exit and is dropped before the exits go in front.
    // Exits E1 and E2 with a plan of E2, P, T give the way: unit, E1, E2, P, T.
    if (!path.empty())
        path.erase(path.begin());
    path.insert(path.begin(), exits.begin(), exits.end());
    path.insert(path.begin(), GetUnitPosition2D());
    return StartWay(path, kCurrent, finalDir);
}

bool CPropertyWalking::LeaveObject(int32 hid, int64 x, int64 z, int64 finalDir)
{
    CBaseObject* object = FindObject(hid);
    if (!object || !m_pUnit)
        return false;
    std::vector<CFixedVector2> exits;
    // Both dummies must exist. Leaving takes them in the order 01, 02, and EnterObject takes them
    // the other way round.
    if (!CollectGroundDummies(*object, {"exitwaypoint01", "exitwaypoint02"}, exits))
        return false;
    return MoveViaPoints(exits, x, z, finalDir);
}

bool CPropertyWalking::EnterObject(int32 hid, int64 x, int64 z, int64 finalDir)
{
    CBaseObject* object = FindObject(hid);
    if (!object || !m_pUnit)
        return false;
    std::vector<CFixedVector2> entries;
    if (!CollectGroundDummies(*object, {"exitwaypoint02", "exitwaypoint01"}, entries))
        return false;
    CFixedVector2 free = GetUnitPosition2D();
    if (!m_pUnit->SnapToPassable(free))
        return false;
    std::vector<CFixedVector2> path;
    int64 end = kNone;
    // Planning covers only the stretch to the first entry point; the legs inside the object are
    // not planned, since they may cross blocked ground.
    if (!PlanPath(path, free, entries.front(), kNone, end))
        path = {free};
    path.insert(path.begin(), GetUnitPosition2D());
    // The first entry is the goal of the plan, so only the later ones follow, and x and z come
    // last.
    path.insert(path.end(), entries.begin() + 1, entries.end());
    path.emplace_back(x, z);
    const int64 endDir = finalDir == kNone ? GetPathEndDirection(path, m_pUnit->GetDirection()) : finalDir;
    return StartWay(path, kCurrent, endDir);
}

bool CPropertyWalking::FollowObjectPath(int32 hid, const char* pathName, bool reverse, bool fromHere)
{
    CBaseObject* object = FindObject(hid);
    std::vector<CFixedVector3> path;
    if (!object || !m_pUnit || !object->GetSplineWorldPoints(pathName, path))
        return false;
    // Must come before the end direction is computed, so that the walker faces the way it travels.
    if (reverse)
        std::reverse(path.begin(), path.end());
    const int64 end = GetPathEndDirection3D(path, kNone);
    if (fromHere)
        path.insert(path.begin(), m_pUnit->GetPosition());
    m_CommandList.m_Status = COMMAND_IDLE;
    // Goes to SetWay3D directly to keep the heights of the spline, which SetWay would flatten.
    SetWay3D(path, m_Owner->m_Direction, end, GetGameTime());
    return true;
}

bool CPropertyWalking::MoveToObjectPath(const SPathRequestRecord& request, int32 hid, const char* pathName)
{
    CBaseObject* object = FindObject(hid);
    std::vector<CFixedVector3> path;
    if (!object || !object->GetSplineWorldPoints(pathName, path) || !PrepareRequest(request))
        return false;
    // A free request runs without the spline points; only a street way can be extended by them.
    // The spline must exist in both cases, as the check above shows.
    if (!m_PPRequest.IsStreetRequest())
        return ExecuteRequest();
    std::vector<CFixedVector2> points;
    for (const CFixedVector3& point : path)
        points.push_back(Ground(point));
    return ExecuteRequestWithPoints(&points, false);
}

bool CPropertyWalking::MoveNextToObject(int64 distance, int32 hid, bool facing)
{
    CBaseObject* object = FindObject(hid);
    if (!object || !m_pUnit)
        return false;
    const CFixedVector2 centre = Ground(object->m_Position);
    // Half a tile is taken off, unless that would make the distance negative: 2 tiles become 1.5,
    // while 0.25 stays 0.25.
    const int64 d = distance - kHalfTile < 0 ? distance : distance - kHalfTile;
    // The angle runs from the object to the unit, so the point lies on the side where the unit
    // already is.
    const int64 angle = DirectionOf(centre, GetUnitPosition2D());
    const CFixedVector2 point(centre.m_x + FixedMul64(FixedCos(angle), d), centre.m_z + FixedMul64(FixedSin(angle), d));
    return facing ? MoveToLookingAt(point.m_x, point.m_z, centre) : MoveTo(point.m_x, point.m_z);
}

bool CPropertyWalking::MoveToObjectOutline(int32 hid, int64 extra, bool facing)
{
    CBaseObject* object = FindObject(hid);
    CPropertyBlocking* blocking = BlockingOf(object);
    // BlockingOf gives null for a null object, so this check covers the object as well.
    if (!blocking || !m_pUnit)
        return false;
    int64 distance = 0;
    CFixedVector3 closest;
    if (!blocking->GetShape().GetClosestOutlinePoint(m_pUnit->GetPosition(), distance, closest))
        return false;
    const CFixedVector2 centre = Ground(object->m_Position);
    CFixedVector2 point = Ground(closest);
    // Pushes the point outward, away from the centre: an outline point 2 tiles east with an extra
    // of 0.5 becomes 2.5 tiles east. Zero or negative values leave it on the outline.
    if (extra > 0) {
        const int64 angle = DirectionOf(centre, point);
        point += CFixedVector2(FixedMul64(FixedCos(angle), extra), FixedMul64(FixedSin(angle), extra));
    }
    return facing ? MoveToLookingAt(point.m_x, point.m_z, centre) : MoveTo(point.m_x, point.m_z);
}

bool CPropertyWalking::MoveRelativeToObject(int32 hid, int64 angle, int64 distance, bool facing, bool planned)
{
    CBaseObject* object = FindObject(hid);
    if (!object)
        return false;
    const CFixedVector2 centre = Ground(object->m_Position);
    const CFixedVector2 point(centre.m_x + FixedMul64(FixedCos(angle), distance),
                              centre.m_z + FixedMul64(FixedSin(angle), distance));
    // A planned move takes a fixed angle that looks back at the centre, so 30 degrees become 210.
    // The other one works out its facing from the clamped target. The unit is checked in the
    // called moves.
    if (facing)
        return planned ? MovePlannedFromHere(point.m_x, point.m_z, FixedNormalizeAngle(angle + kFixedDegrees180))
                       : MoveToLookingAt(point.m_x, point.m_z, centre);
    return planned ? MovePlannedFromHere(point.m_x, point.m_z, kNone) : MoveTo(point.m_x, point.m_z);
}

bool CPropertyWalking::DirectMoveToObject(int32 hid)
{
    CBaseObject* object = FindObject(hid);
    return object && DirectMove(object->m_Position.m_x, object->m_Position.m_z);
}

bool CPropertyWalking::FindApproachPoint(int32 hid, CFixedVector2& point)
{
    CPropertyBlocking* blocking = BlockingOf(FindObject(hid));
    if (!blocking || !m_pUnit)
        return false;
    int64 distance = 0;
    CFixedVector3 closest;
    if (!blocking->GetShape().GetClosestOutlinePoint(m_pUnit->GetPosition(), distance, closest))
        return false;
    CFixedVector2 candidate = Ground(closest);
    // The caller's point is written only after the candidate has passed, so it keeps its old value
    // on failure.
    if (!ClampTarget(candidate, GetUnitPosition2D()))
        return false;
    point = candidate;
    return true;
}

bool CPropertyWalking::DirectMoveToDummy(int32 hid, const char* dummy, int64 stopDistance, bool useDummyAngle)
{
    CBaseObject* object = FindObject(hid);
    CFixedVector3 position;
    int64 angle = 0;
    if (!object || !m_pUnit || !object->GetDummyWorldPosition(dummy, position, angle))
        return false;
    const CFixedVector2 here = GetUnitPosition2D();
    CFixedVector2 target = Ground(position);
    const int64 far = Distance2D(here, target);
    // The target moves back from the dummy toward the unit: 10 tiles away with a stop distance of
    // 2 gives a walk of 8. A unit already within that distance heads for the dummy itself.
    if (stopDistance > 0 && far > stopDistance) {
        const int64 toward = DirectionOf(target, here);
        target += CFixedVector2(FixedMul64(FixedCos(toward), stopDistance), FixedMul64(FixedSin(toward), stopDistance));
    }
    int64 finalDir = angle;
    if (!useDummyAngle) {
        // Two equal points have no direction, so without the dummy's angle there is nothing to
        // face and the move is refused.
        if (target == here)
            return false;
        finalDir = DirectionOf(here, target);
    }
    return DirectMoveFacing(target.m_x, target.m_z, finalDir);
}

bool CPropertyWalking::MoveToDummy(int32 hid, const char* dummy)
{
    CBaseObject* object = FindObject(hid);
    CFixedVector3 position;
    int64 angle = 0;
    // The dummy's angle becomes the final direction. The position is clamped here, whereas
    // MovePlannedToDummy walks on to the exact spot.
    return object && object->GetDummyWorldPosition(dummy, position, angle) &&
           MoveToFacing(position.m_x, position.m_z, angle);
}

bool CPropertyWalking::MovePlannedToDummy(int32 hid, const char* dummy)
{
    CBaseObject* object = FindObject(hid);
    CFixedVector3 position;
    int64 angle = 0;
    return object && object->GetDummyWorldPosition(dummy, position, angle) &&
           MovePlanned(position.m_x, position.m_z, angle);
}

bool CPropertyWalking::PrepareMoveToObject(int32 hid, bool returnTicket)
{
    SPathRequestRecord request;
    request.m_bReturnTicket = returnTicket;
    CHandle* object = GetHandleByHID(hid);
    CFixedVector2 point;
    // Only prepares; the unit does not move until ExecuteRequest is called. If no reachable point
    // is found, the request keeps its default final position and PrepareRequest decides.
    if (object && FindNearestPointOfObject(object, GetUnitPosition2D(), point))
        request.m_FinalPos = point;
    // The army goal is noted before the verdict, so it changes even when the request is refused.
    NoteArmyGoal(m_Owner, hid);
    return PrepareRequest(request);
}

bool CPropertyWalking::PrepareMoveBetweenObjects(int32 hidA, int32 hidB)
{
    SPathRequestRecord request;
    request.m_bReturnTicket = true;
    CFixedVector2 a;
    CFixedVector2 b;
    // Start and goal come from the two objects, not from the unit, so executing this request
    // places the owner on the chosen point of the first object.
    if (FindClosestPointPair(hidA, hidB, a, b)) {
        request.m_StartPos = a;
        request.m_FinalPos = b;
    }
    NoteArmyGoal(m_Owner, hidB);
    return PrepareRequest(request);
}

bool CPropertyWalking::PrepareStreetMoveBetween(int32 hidA, int32 hidB)
{
    SPathRequestRecord request;
    // Only object ids are given; RequestNodes turns them into street nodes.
    request.m_StartHID = hidA;
    request.m_FinalHID = hidB;
    request.m_bReturnTicket = true;
    return PrepareRequest(request);
}

bool CPropertyWalking::PrepareMoveTo(int64 x, int64 z)
{
    SPathRequestRecord request;
    // Takes the point as it is, without the clamping that MoveTo does first.
    request.m_FinalPos = CFixedVector2(x, z);
    return PrepareRequest(request);
}

bool CPropertyWalking::PrepareMoveToStreetNodeAt(int32 hid)
{
    CAreaShape cell;
    // The shift by 12 turns a fixed-point position into a tile index, so 3.7 tiles give tile 3.
    cell.SetTileSquare(static_cast<int32>(m_Owner->m_Position.m_x >> 12), static_cast<int32>(m_Owner->m_Position.m_z >> 12));
    std::vector<int32> nodes;
    CollectStreetNodesInRect(cell, nodes);
    if (nodes.empty())
        return false;
    SPathRequestRecord request;
    // The first node found on the owner's tile is the start; further ones are not considered.
    request.m_StartNode = nodes.front();
    request.m_FinalHID = hid;
    return PrepareRequest(request);
}

bool CPropertyWalking::ReplanToTarget(int32 hid)
{
    if (!m_pUnit)
        return false;
    CFixedVector2 free = GetUnitPosition2D();
    if (!m_pUnit->SnapToPassable(free))
        return false;
    SPathRequestRecord request;
    request.m_StartPos = free;
    // An id of 0 means keeping the present target and only planning the way anew.
    if (hid != 0) {
        if (!FindObjectApproach(hid, free, request))
            return false;
    } else {
        // Has to be read before RequestMove, which sets the command list idle and so changes what
        // GetFinalTarget returns.
        request.m_FinalPos = GetFinalTarget();
    }
    return RequestMove(request);
}

bool CPropertyWalking::MoveBesideObject(const CFixedVector2& start, int64 startDir, int32 hid)
{
    CHandle* object = GetHandleByHID(hid);
    CPropertyBlocking* blocking = BlockingOf(object);
    if (!blocking || !m_pUnit)
        return false;
    CFixedVector2 lower;
    CFixedVector2 upper;
    GetShapeBounds(blocking->GetShape(), lower, upper);
    const int64 quarter = kTile / 4;
    // Aligns the bounds to quarter points within their tiles: a lower edge at 3.1 becomes 3.25 and
    // an upper edge at 4.9 becomes 4.75.
    lower = CFixedVector2(((lower.m_x >> 12) << 12) + quarter, ((lower.m_z >> 12) << 12) + quarter);
    upper = CFixedVector2(((upper.m_x >> 12) << 12) + 3 * quarter, ((upper.m_z >> 12) << 12) + 3 * quarter);
    const uint32 mask = GetMovementMask();
    // Around the rectangle half a tile outside, in half-tile steps: a point
    // counts where the outline becomes reachable.
    std::vector<CFixedVector2> kept;
    const int64 mid = (lower.m_x + upper.m_x) / 2;
    // The round begins beside the middle of the lower z side, and the last loop stops just before
    // this point, so the start is not visited twice.
    CFixedVector2 p(mid + quarter, lower.m_z - kHalfTile);
    bool previous = false;
    bool first = true;
    auto visit = [&]() {
        const bool reachable = m_pUnit->AreConnected(start, p, mask);
        // Keeps only the first point of each reachable stretch, which saves planning to all its
        // neighbours. For the sequence no, yes, yes, no, yes the second and fifth points are kept.
        if (reachable && (first || !previous))
            kept.push_back(p);
        previous = reachable;
        first = false;
    };
    // The loops share p: each ends one step past its limit, and the next continues from there.
    for (; p.m_x <= upper.m_x + kHalfTile; p.m_x += kHalfTile)
        visit();
    for (; p.m_z <= upper.m_z + kHalfTile; p.m_z += kHalfTile)
        visit();
    for (; p.m_x >= lower.m_x - kHalfTile; p.m_x -= kHalfTile)
        visit();
    for (; p.m_z >= lower.m_z - kHalfTile; p.m_z -= kHalfTile)
        visit();
    for (; p.m_x < mid + quarter; p.m_x += kHalfTile)
        visit();
    std::vector<CFixedVector2> best;
    int64 bestLength = std::numeric_limits<int64>::max();
    int64 bestEnd = kNone;
    for (const CFixedVector2& point : kept) {
        std::vector<CFixedVector2> path;
        int64 end = kNone;
        // Being connected does not guarantee a plan, so points without one are skipped.
        if (!PlanPath(path, start, point, startDir, end))
            continue;
        const int64 length = PathLength(path);
        // The strict comparison lets the earlier point win when two paths are equally long.
        if (length < bestLength) {
            bestLength = length;
            best = std::move(path);
            bestEnd = end;
        }
    }
    if (best.empty())
        return false;
    // The way begins at the given start, and the end direction is the one planned for the winning
    // path.
    return StartWay(best, startDir, bestEnd);
}

bool CPropertyWalking::TurnToDirection(int64 angle)
{
    if (!m_pUnit)
        return false;
    const CFixedVector2 here = GetUnitPosition2D();
    // The same point twice makes a way without distance, so only the direction changes.
    return SetStraightWay({here, here}, angle);
}

bool CPropertyWalking::TurnToPosition(int64 x, int64 z)
{
    return TurnToDirection(DirectionOf(GetUnitPosition2D(), CFixedVector2(x, z)));
}

bool CPropertyWalking::TurnToObject(int32 hid)
{
    CBaseObject* object = FindObject(hid);
    return object && TurnToPosition(object->m_Position.m_x, object->m_Position.m_z);
}

bool CPropertyWalking::TurnSidewaysTo(CHandle* a, CHandle* b)
{
    // It is b that turns, not this object; a merely gives the line to stand across.
    CPropertyWalking* walking = WalkingOf(b);
    if (!a || !walking)
        return false;
    const CFixedVector2 pb = Ground(b->m_Position);
    CFixedVector2 line = CFixedVector2::Subtract(Ground(a->m_Position), pb);
    line.Normalize();
    // The line rotated by a quarter turn: (1, 0) becomes (0, 1).
    CFixedVector2 side(-line.m_z, line.m_x);
    const CFixedVector2 facing(FixedCos(b->m_Direction), FixedSin(b->m_Direction));
    // Of the two sides the one b already looks toward is taken, which keeps the turn within 90
    // degrees. If b faces (0, -1), the side (0, 1) is flipped.
    if (CFixedVector2::Dot(side, facing) < 0)
        side = CFixedVector2(-side.m_x, -side.m_z);
    return walking->TurnToPosition(pb.m_x + side.m_x, pb.m_z + side.m_z);
}

bool CPropertyWalking::ResumeWayFromNearest()
{
    if (!m_pUnit)
        return false;
    // A copy, because points are removed below and the unit's return path must stay whole.
    std::vector<CFixedVector3> way = m_LastPath.empty() ? *m_pUnit->GetReturnPath() : m_LastPath;
    if (way.size() < 2)
        return false;
    const CFixedVector2 here = GetUnitPosition2D();
    size_t nearest = 0;
    int64 best = std::numeric_limits<int64>::max();
    for (size_t i = 0; i + 1 < way.size(); ++i) {
        const int64 d = here.DistanceToSegment(Ground(way[i]), Ground(way[i + 1]));
        // Compares legs, not points; at equal distance the earlier leg wins.
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // When the first leg is nearest there is nothing to cut off, and the caller gets false with
    // the movement unchanged.
    if (nearest == 0)
        return false;
    // Drops everything up to the start of the nearest leg. With points 0 to 4 and leg 2 nearest,
    // points 0, 1 and 2 go, and the way becomes: unit, 3, 4.
    way.erase(way.begin(), way.begin() + static_cast<std::ptrdiff_t>(nearest) + 1);
    way.insert(way.begin(), m_pUnit->GetPosition());
    m_CommandList.m_Status = COMMAND_IDLE;
    SetWay3D(way, m_pUnit->GetDirection(), GetPathEndDirection3D(way, m_pUnit->GetDirection()), GetGameTime());
    return true;
}

bool CPropertyWalking::RestartWay()
{
    if (!m_pUnit)
        return false;
    m_CommandList.m_Status = COMMAND_IDLE;
    // The unit walks its stored path again without SetWay3D, so the offset is reset here as well.
    m_pUnit->MoveAlongReturnPath(GetGameTime());
    m_iSteppedTimeOffset = 0;
    return true;
}

bool CPropertyWalking::PlaceOnObjectArea(int32 hid)
{
    CBaseObject* object = FindObject(hid);
    if (!object || !m_pUnit)
        return false;
    std::vector<CFixedVector2> points;
    CollectObjectAreaPoints(object, points, true);
    for (const CFixedVector2& point : points)
        if (m_pUnit->IsPassableAt(point)) {
            m_Owner->SetPosition(CFixedVector3(point.m_x, m_Owner->m_Position.m_y, point.m_z), true, false, false);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- queries

CFixedVector2 CPropertyWalking::GetFinalTarget() const
{
    // During a running command the next waypoint counts as the target; otherwise it is the unit's
    // destination, or the present position without a unit.
    if (!m_CommandList.m_Waypoints.empty() && m_CommandList.m_Status != COMMAND_IDLE)
        return m_CommandList.m_Waypoints.front();
    return m_pUnit ? m_pUnit->GetDestination() : GetUnitPosition2D();
}

bool CPropertyWalking::IsTargetPassable() const
{
    return m_pUnit && m_pUnit->IsPassableAt(GetFinalTarget());
}

bool CPropertyWalking::IsPositionPassable(const CFixedVector2& point) const
{
    return m_pUnit && m_pUnit->IsPassableAt(point);
}

bool CPropertyWalking::IsPositionReachable(const CFixedVector2& point) const
{
    const CFixedVector2 start(m_Owner->m_Position.m_x, m_Owner->m_Position.m_z);
    // Measures from the owner's position and asks only whether the two points are connected,
    // without planning a path.
    return m_pUnit && m_pUnit->AreConnected(start, point, GetMovementMask());
}

CFixedVector3 CPropertyWalking::GetPositionAt(int32 ms) const
{
    CFixedVector3 position = m_Owner->m_Position;
    if (m_pUnit && m_pUnit->GetWayStart() != kNotMoving) {
        CFixedVector3 at;
        // ms counts from the present step: an offset of 1500 and an ms of 500 ask for 2000 after
        // the start of the way. Only x and z are taken over; the height stays the owner's.
        m_pUnit->GetPositionAt(m_iSteppedTimeOffset + ms, at);
        position.m_x = at.m_x;
        position.m_z = at.m_z;
    }
    return position;
}

bool CPropertyWalking::IsInMovingStep() const
{
    if (!m_pUnit)
        return false;
    const CWayStepList& steps = m_pUnit->GetWayStepList();
    // Also true when no way is running or the way has run out, so the result alone does not show
    // that the unit moves. With a running way, IsMovingAt decides.
    if (m_pUnit->GetWayStart() == kNotMoving || m_iSteppedTimeOffset > steps.GetTimeLength())
        return true;
    return m_pUnit->IsMovingAt(m_iSteppedTimeOffset);
}

bool CPropertyWalking::IsAnyUnitMoving(const std::vector<int32>& hids)
{
    // Ids without a handle or walking property are skipped, and an empty list gives false.
    for (int32 hid : hids)
        if (const CPropertyWalking* walking = WalkingOf(GetHandleByHID(hid)))
            if (walking->IsMoving())
                return true;
    return false;
}

bool CPropertyWalking::FindNearestPointOfObject(CHandle* object, const CFixedVector2& position,
                                                CFixedVector2& point) const
{
    if (!object || !m_pUnit)
        return false;
    std::vector<CFixedVector2> points;
    CollectObjectAreaPoints(object, points, true);
    // The unit picks from the half-tile grid over the object and its partners, so a partner's
    // point may be the answer.
    return m_pUnit->FindNearestReachable(point, points, position, GetMovementMask());
}

bool CPropertyWalking::FindObjectApproach(int32 hid, const CFixedVector2& position, SPathRequestRecord& request) const
{
    CFixedVector2 point;
    if (!FindNearestPointOfObject(GetHandleByHID(hid), position, point))
        return false;
    // Touches only the final position, and only on success, so the caller can set the start and
    // other fields beforehand.
    request.m_FinalPos = point;
    return true;
}

bool CPropertyWalking::FindClosestPointPair(int32 hidA, int32 hidB, CFixedVector2& pointA,
                                            CFixedVector2& pointB) const
{
    CBaseObject* a = FindObject(hidA);
    CBaseObject* b = FindObject(hidB);
    if (!a || !b || !m_pUnit)
        return false;
    std::vector<CFixedVector2> pointsA;
    std::vector<CFixedVector2> pointsB;
    CollectObjectAreaPoints(a, pointsA, true);
    CollectObjectAreaPoints(b, pointsB, true);
    // The points of b go in first and those of a second; the outputs are paired accordingly, so
    // pointA still belongs to hidA.
    return m_pUnit->FindReachableJunction(pointB, pointsB, pointA, pointsA, GetMovementMask());
}

// ---------------------------------------------------------------- reachability without a walking object

bool CPropertyWalking::CanReachByStreet(int32 hidA, int32 hidB)
{
    CHandle* a = GetHandleByHID(hidA);
    CBaseObject* b = FindObject(hidB);
    CPathplannerEngine* planner = Planner();
    if (!a || !b || !planner)
        return false;
    std::vector<int32> nodesA;
    std::vector<int32> nodesB;
    CollectObjectNodes(a, nodesA);
    CollectObjectNodes(b, nodesB);
    // The island of a serves both objects. What the filter leaves in nodesA decides, the same test
    // as for street requests in PrepareRequest.
    planner->FilterStreetKeys(IslandOf(a), nodesA, nodesB);
    return !nodesA.empty();
}

bool CPropertyWalking::CanReachObject(int32 hidA, CBaseObject* b, uint32 mask)
{
    CHandle* a = GetHandleByHID(hidA);
    CPathplannerEngine* planner = Planner();
    // Only a has to be visible; b is not tested for it.
    if (!a || !b || !planner || !a->IsVisible())
        return false;
    std::vector<CFixedVector2> pointsA;
    std::vector<CFixedVector2> pointsB;
    CollectObjectAreaPoints(a, pointsA, true);
    CollectObjectAreaPoints(b, pointsB, true);
    // Stops at the first connected pair, but a negative answer tries them all. An area 4 tiles
    // square on whole tile edges has 11 by 11 points, so two of them mean 14641 tests.
    for (const CFixedVector2& pb : pointsB)
        for (const CFixedVector2& pa : pointsA)
            if (planner->AreConnected(pb, pa, 3, mask))
                return true;
    return false;
}

bool CPropertyWalking::CanReachObjectFrom(CBaseObject* object, const CFixedVector2& position, uint32 mask)
{
    CPathplannerEngine* planner = Planner();
    if (!object || !planner)
        return false;
    std::vector<CFixedVector2> points;
    CollectObjectAreaPoints(object, points, true);
    // One fixed position instead of a second object, so the cost grows only with the object's own
    // points and those of its partners.
    for (const CFixedVector2& point : points)
        if (planner->AreConnected(point, position, 3, mask))
            return true;
    return false;
}
