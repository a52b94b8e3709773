/*
 * Creates, edits, saves and searches a player's trade routes, and redirects their stops when
 * buildings on an island change. Control runs from the manager to a route found by id and on to a
 * waypoint, whose m_kontorID is asked for the target each time. A target comes in two forms: the
 * waypoint's own, or the resolved one in which a trading post stands for a warehouse; a comparison
 * needs the same form on both sides. Pointers returned by the Find methods lead into vectors, so
 * an insertion or removal can invalidate them.
 */
#include "Game/TradeRouteManager.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include <algorithm>

namespace
{

// Treats -1 and 0 as no object before the lookup and drops a handle that IsLivingObject rejects,
// so callers need a single null test for missing and dead objects alike.
CHandle* LivingObject(int32 hid)
{
    CHandle* object = hid != -1 && hid != 0 ? GetHandleByHID(hid) : nullptr;
    return IsLivingObject(object) ? object : nullptr;
}

// The wide text of the default route name's text GUID (-1 without the group).
CZQStringW DefaultRouteNameText()
{
    const CPropertyDefinitions* table = GetAssetTable();
    const CPropertyDataTextGUIDs* texts = table ? table->GetTextGUIDs() : nullptr;
    const int32 guid = texts ? texts->GetStrategymap_defaultRouteName() : -1;
    CGUICore* gui = CGUICore::GetInstance();
    CTextEngine* engine = gui ? gui->GetTextEngine() : nullptr;
    return engine ? engine->GetText(static_cast<uint32>(guid)) : CZQStringW();
}

constexpr int32 kMaxRoutePlayers = CWorldManager::kPlayerCount;

// Null without an engine, for a player number outside the range, or for a slot without a player.
// The pointer refers to a member of the CPlayer and must not outlive it.
CTradeRouteManager* RouteManagerOf(int32 player)
{
    CPlayer* owner = g_GameEngine && player >= 0 && player < kMaxRoutePlayers ? g_GameEngine->GetPlayer(player) : nullptr;
    return owner ? &owner->m_tradeRouteManager : nullptr;
}

} // namespace

// --- Waypoint ------------------------------------------------------------------------

bool CTradeRouteWaypoint::Serialize(CInOut& ar)
{
    ar.SerializeObjectMember("m_kontorID", m_kontorID, CInOut::OPTIONAL);
    ar.SerializePosition("m_waypointLocation", m_waypointLocation, CInOut::OPTIONAL);
    ar.SerializeInt("m_id", m_id, CInOut::OPTIONAL);
    ar.SerializeNamed("m_ware", CInOut::OPTIONAL, [&](CXMLNode* node) {
        if (!ar.IsReading()) {
            // All six slots are written, the free ones too, so a setting keeps its slot number
            // when it is read back in order.
            for (STradeSlot& slot : m_ware)
                ar.SerializeNamed("i", 0, [&](CXMLNode*) { return SerializeTradeSlot(ar, slot); });
            return true;
        }
        // At most six settings, in order; further children are ignored.
        m_ware.fill(STradeSlot {});
        // Counts only children whose name begins with i; others are left again without using up a
        // slot. With children i, x, i the slots 0 and 1 are filled and the other four keep the
        // blank value set above.
        size_t taken = 0;
        int32 position = node->HasChildren() ? 1 : 0;
        while (position != 0 && taken < m_ware.size()) {
            CZQString name;
            if (!ar.EnterChildWithText(position, name)) {
                ar.LeaveNode();
                break;
            }
            if (name.GetString()[0] == 'i')
                SerializeTradeSlot(ar, m_ware[taken++]);
            ar.LeaveNode();
        }
        return true;
    });
    ar.SerializeInt("m_waypointType", m_waypointType, CInOut::OPTIONAL);
    return true;
}

void CTradeRouteWaypoint::GetPosition(CFixedVector3& out) const
{
    // Only a stop follows its object, which for a trading post is the resolved warehouse. A free
    // position skips the lookup even if it carries a target.
    const CHandle* target = m_waypointType == TYPE_STOP ? LivingObject(GetTarget(true)) : nullptr;
    out = target ? target->m_Position : m_waypointLocation;
}

// A rejected object leaves the waypoint wholly unchanged, so callers such as ReplaceTarget can
// pass an HID without testing it first.
void CTradeRouteWaypoint::SetTarget(int32 hid)
{
    const CHandle* object = LivingObject(hid);
    if (!object)
        return;
    m_kontorID.SetFromHandle(hid);
    // Written after SetFromHandle, so the object's own island and owner are what stays in the
    // identifier. RetargetLostWaypoints relies on both once the object is gone.
    m_kontorID.islandID = object->GetIslandID();
    m_kontorID.playerID = object->m_PlayerID;
    // This copy is what GetPosition falls back on after the object has died.
    m_waypointLocation = object->m_Position;
}

STradeSlot* CTradeRouteWaypoint::GetTradeSlot(int32 slot)
{
    return slot >= 0 && slot < kSlotCount ? &m_ware[static_cast<size_t>(slot)] : nullptr;
}

const STradeSlot* CTradeRouteWaypoint::GetTradeSlot(int32 slot) const
{
    return slot >= 0 && slot < kSlotCount ? &m_ware[static_cast<size_t>(slot)] : nullptr;
}

void CTradeRouteWaypoint::RemoveTradeSlot(int32 slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    // With slot 2, settings 3, 4 and 5 move to 2, 3 and 4, then 5 is blanked. For slot 5 the moved
    // range is empty and only the blanking takes effect.
    std::move(m_ware.begin() + slot + 1, m_ware.end(), m_ware.begin() + slot);
    m_ware.back() = STradeSlot {};
}

// --- Route ---------------------------------------------------------------------------

bool CTradeRoute::Serialize(CInOut& ar)
{
    ar.SerializeStringW("m_Name", m_Name, CInOut::OPTIONAL);
    ar.SerializeObjectVector("m_Waypoints", m_Waypoints, CInOut::OPTIONAL);
    ar.SerializeArrayMember("m_Ships", m_Ships, CInOut::OPTIONAL);
    ar.SerializeInt("m_id", m_id, CInOut::OPTIONAL);
    ar.SerializeBool("m_forceTrade", m_forceTrade, CInOut::OPTIONAL);
    return true;
}

int32 CTradeRoute::InsertWaypoint(int32 afterId)
{
    // Starts from the id of the last waypoint in sailing order, which need not be the highest.
    // With ids 1, 3, 2 the first try is 3, which is taken, so the result is 4.
    int32 id = m_Waypoints.empty() ? 1 : m_Waypoints.back().m_id + 1;
    while (FindWaypoint(id))
        ++id;
    CTradeRouteWaypoint waypoint;
    waypoint.m_id = id;
    const int32 after = GetWaypointIndex(afterId);
    // An unknown afterId has index -1 and goes to the end, as does the last waypoint's id. With
    // three waypoints and afterId at index 0, the new one lands at index 1.
    if (after < 0 || after + 1 >= static_cast<int32>(m_Waypoints.size()))
        m_Waypoints.push_back(waypoint);
    else
        m_Waypoints.insert(m_Waypoints.begin() + after + 1, waypoint);
    return id;
}

void CTradeRoute::RemoveWaypoint(int32 id)
{
    const int32 index = GetWaypointIndex(id);
    if (index < 0)
        return;
    m_Waypoints.erase(m_Waypoints.begin() + index);
    // The waypoint is already out of the list when the ships are asked for an active route. Ships
    // still on one are left alone, and an HID whose object is dead or lacks either property is
    // skipped but stays in m_Ships.
    for (const int32 shipHID : m_Ships) {
        CHandle* object = LivingObject(shipHID);
        auto* ship = object ? dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
        auto* walking = object ? dynamic_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
        if (!ship || !walking || ship->HasActiveTradeRoute())
            continue;
        // Its berth is freed by the docking object; the ship stops there.
        walking->Stop();
        walking->Undock();
    }
}

// With stop 1, positions 2 and 3, stop 4 and position 5, a call for stop 1 takes 2 and 3 going
// forward and 5 going backward; both walks end at stop 4.
void CTradeRoute::RemoveFreePositionsAround(int32 id)
{
    const CTradeRouteWaypoint* stop = FindWaypoint(id);
    if (!stop || stop->m_waypointType != CTradeRouteWaypoint::TYPE_STOP)
        return;
    std::vector<int32> ids;
    GetWaypointIDs(ids);
    const int32 count = static_cast<int32>(ids.size());
    const int32 at = GetWaypointIndex(id);
    // Ids are gathered first and removed in a second pass, because each RemoveWaypoint shifts the
    // indexes that the walks depend on.
    std::vector<int32> doomed;
    // Forward, then backward, each until the next stop (or all were seen).
    for (const int32 step : {1, -1}) {
        // Ending short of count keeps the walk from coming round to the stop it started from.
        for (int32 k = 1; k < count; ++k) {
            // The remainder of a negative number is negative or zero in C++, hence the added
            // count. With five waypoints and the stop at index 1, two steps back give -1, then 4.
            const int32 other = ids[static_cast<size_t>(((at + step * k) % count + count) % count)];
            const CTradeRouteWaypoint* waypoint = FindWaypoint(other);
            if (!waypoint || waypoint->m_waypointType != CTradeRouteWaypoint::TYPE_POSITION)
                break;
            // If the route has no other stop, the backward walk meets the same positions again, so
            // an id already listed is passed over.
            if (std::find(doomed.begin(), doomed.end(), other) == doomed.end())
                doomed.push_back(other);
        }
    }
    for (const int32 other : doomed)
        RemoveWaypoint(other);
}

// Ships behind the removed one move up a place, so an index taken earlier from GetShipIndex may no
// longer fit. The ship object itself is not touched.
void CTradeRoute::RemoveShip(int32 shipHID)
{
    const auto it = std::find(m_Ships.begin(), m_Ships.end(), shipHID);
    if (it != m_Ships.end())
        m_Ships.erase(it);
}

CTradeRouteWaypoint* CTradeRoute::FindWaypoint(int32 id)
{
    const int32 index = GetWaypointIndex(id);
    return index >= 0 ? &m_Waypoints[static_cast<size_t>(index)] : nullptr;
}

const CTradeRouteWaypoint* CTradeRoute::FindWaypoint(int32 id) const
{
    const int32 index = GetWaypointIndex(id);
    return index >= 0 ? &m_Waypoints[static_cast<size_t>(index)] : nullptr;
}

// Index 0 is a valid hit, so callers test for a negative value.
int32 CTradeRoute::GetWaypointIndex(int32 id) const
{
    for (size_t i = 0; i < m_Waypoints.size(); ++i)
        if (m_Waypoints[i].m_id == id)
            return static_cast<int32>(i);
    return -1;
}

int32 CTradeRoute::GetStopIndex(int32 id) const
{
    int32 stops = 0;
    for (const CTradeRouteWaypoint& waypoint : m_Waypoints) {
        // A free position is skipped before its id is compared, so asking for its id ends in -1.
        // With stop 1, position 2 and stop 3, id 3 gives 1.
        if (waypoint.m_waypointType == CTradeRouteWaypoint::TYPE_POSITION)
            continue;
        if (waypoint.m_id == id)
            return stops;
        ++stops;
    }
    return -1;
}

int32 CTradeRoute::GetNextWaypointID(int32 id) const
{
    if (m_Waypoints.empty())
        return -1;
    if (id < 0)
        return m_Waypoints.front().m_id;
    const int32 index = GetWaypointIndex(id);
    if (index < 0)
        return -1;
    // With three waypoints, index 2 gives 3 % 3 = 0, the first one again; a single waypoint
    // follows itself.
    return m_Waypoints[static_cast<size_t>(index + 1) % m_Waypoints.size()].m_id;
}

int32 CTradeRoute::GetPreviousWaypointID(int32 id) const
{
    // Unlike GetNextWaypointID, a negative id has no special meaning here and is searched like any
    // other. An empty route also ends at this test, so back() below has an element.
    const int32 index = GetWaypointIndex(id);
    if (index < 0)
        return -1;
    return index == 0 ? m_Waypoints.back().m_id : m_Waypoints[static_cast<size_t>(index - 1)].m_id;
}

void CTradeRoute::GetWaypointIDs(std::vector<int32>& out) const
{
    out.clear();
    for (const CTradeRouteWaypoint& waypoint : m_Waypoints)
        out.push_back(waypoint.m_id);
}

void CTradeRoute::GetStopWaypointIDs(std::vector<int32>& out) const
{
    out.clear();
    for (const CTradeRouteWaypoint& waypoint : m_Waypoints)
        if (waypoint.m_waypointType == CTradeRouteWaypoint::TYPE_STOP)
            out.push_back(waypoint.m_id);
}

int32 CTradeRoute::GetShipIndex(int32 shipHID) const
{
    const auto it = std::find(m_Ships.begin(), m_Ships.end(), shipHID);
    return it != m_Ships.end() ? static_cast<int32>(it - m_Ships.begin()) : -1;
}

void CTradeRoute::GetTargetObjects(std::vector<int32>& out) const
{
    out.clear();
    for (const CTradeRouteWaypoint& waypoint : m_Waypoints) {
        const int32 target = waypoint.GetTarget(true);
        // Searching the result itself keeps the first-visit order. Only -1 is dropped; a target of
        // 0 is passed on.
        if (target != -1 && std::find(out.begin(), out.end(), target) == out.end())
            out.push_back(target);
    }
}

int32 CTradeRoute::CountVisits(int32 target, bool resolve) const
{
    return static_cast<int32>(std::count_if(m_Waypoints.begin(), m_Waypoints.end(), [&](const CTradeRouteWaypoint& w) {
        return w.GetTarget(resolve) == target;
    }));
}

CTradeRouteWaypoint* CTradeRoute::FindWaypointByTarget(int32 target, int32 n, bool resolve)
{
    // The counter n is tested and lowered only on a match, as && stops at a false left side. With
    // n = 1 the first match sees 1 and leaves 0, and the second is returned.
    for (CTradeRouteWaypoint& waypoint : m_Waypoints)
        if (waypoint.GetTarget(resolve) == target && n-- == 0)
            return &waypoint;
    return nullptr;
}

int32 CTradeRoute::GetWaypointIndexByTarget(int32 target, int32 n) const
{
    int32 counted = 0;
    for (const CTradeRouteWaypoint& waypoint : m_Waypoints) {
        // A trading post stands for its owner's warehouse on the island.
        const int32 own = waypoint.GetTarget(true);
        // Waypoints without a target neither match nor count. With targets A, -1, B, A, asking for
        // A with n = 1 gives 2.
        if (own == -1)
            continue;
        if (own == target && n-- == 0)
            return counted;
        ++counted;
    }
    return -1;
}

// Compares the waypoint's own target, so a trading post is found under its own HID and not under
// that of the warehouse it resolves to.
CTradeRouteWaypoint* CTradeRoute::FindFirstWaypointAt(int32 target)
{
    return FindWaypointByTarget(target, 0, false);
}

// Counterpart of FindWaypointByTarget without resolving: the result is the n that leads back to
// this waypoint. With targets A, B, A the third gives 1.
int32 CTradeRoute::GetVisitIndex(int32 id) const
{
    const int32 index = GetWaypointIndex(id);
    if (index < 0)
        return 0;
    const int32 target = m_Waypoints[static_cast<size_t>(index)].GetTarget(false);
    return static_cast<int32>(std::count_if(m_Waypoints.begin(), m_Waypoints.begin() + index,
                                            [&](const CTradeRouteWaypoint& w) { return w.GetTarget(false) == target; }));
}

bool CTradeRoute::RetargetLostWaypoints(int32 islandId)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    bool handled = false;
    for (CTradeRouteWaypoint& waypoint : m_Waypoints) {
        // The island is read from the stored identifier, which still answers when the object is
        // gone. A dead object counts as lost just like a missing one.
        if (waypoint.m_kontorID.islandID != islandId || LivingObject(waypoint.GetTarget(false)))
            continue;
        // Set before retargeting, so true means a lost waypoint was found, even if there was no
        // island or no living warehouse to give it. The warehouse belongs to the player stored in
        // the waypoint, who need not be the route's owner.
        handled = true;
        if (island)
            waypoint.SetTarget(island->GetWarehouseHID(waypoint.m_kontorID.playerID));
    }
    return handled;
}

// The unresolved comparison matters: a resolved one would also catch trading posts that merely
// stand for the old warehouse.
void CTradeRoute::ReplaceTarget(int32 oldTarget, int32 newObject)
{
    for (CTradeRouteWaypoint& waypoint : m_Waypoints)
        if (waypoint.GetTarget(false) == oldTarget)
            waypoint.SetTarget(newObject);
}

// The list is not cleared first, and a target lost at two stops appears twice. Only the handle's
// existence is tested, so a dead object that still has one is not reported.
void CTradeRoute::CollectLostTargets(std::vector<int32>& out) const
{
    for (const CTradeRouteWaypoint& waypoint : m_Waypoints) {
        if (waypoint.m_waypointType != CTradeRouteWaypoint::TYPE_STOP)
            continue;
        const int32 target = waypoint.GetTarget(true);
        if (target == -1 || target == 0 || !GetHandleByHID(target))
            out.push_back(target);
    }
}

// --- Manager -------------------------------------------------------------------------

bool CTradeRouteManager::Serialize(CInOut& ar)
{
    ar.SerializeNamed("m_TradeRoutes", CInOut::OPTIONAL, [&](CXMLNode*) {
        if (!ar.IsReading()) {
            // The count goes out ahead of the routes and only when writing; the reading path does
            // not ask for it here.
            int32 count = GetRouteCount();
            ar.SerializeInt("arraysize", count);
        }
        return ar.SerializeOwnedVector(m_TradeRoutes);
    });
    // Saved so that the id of a deleted route is not handed out again after loading.
    ar.SerializeInt("m_idCounter", m_idCounter, CInOut::OPTIONAL);
    return true;
}

int32 CTradeRouteManager::CreateRoute()
{
    int32 id = m_idCounter + 1;
    // Covers a loaded counter that lies behind the routes. With counter 4 and an existing route 5,
    // the new id is 6 and the counter follows to 6.
    while (FindRoute(id))
        ++id;
    m_idCounter = id;
    CTradeRoute route;
    route.m_id = id;
    route.m_Name.Format(u"%s %d", DefaultRouteNameText().GetString(), id);
    m_TradeRoutes.push_back(std::move(route));
    return id;
}

// The route's ship list goes with it, but the ships themselves are not told here.
void CTradeRouteManager::DeleteRoute(int32 id)
{
    const int32 index = GetRouteIndex(id);
    if (index >= 0)
        m_TradeRoutes.erase(m_TradeRoutes.begin() + index);
}

CTradeRoute* CTradeRouteManager::FindRoute(int32 id)
{
    const int32 index = GetRouteIndex(id);
    return index >= 0 ? &m_TradeRoutes[static_cast<size_t>(index)] : nullptr;
}

const CTradeRoute* CTradeRouteManager::FindRoute(int32 id) const
{
    const int32 index = GetRouteIndex(id);
    return index >= 0 ? &m_TradeRoutes[static_cast<size_t>(index)] : nullptr;
}

int32 CTradeRouteManager::GetRouteIndex(int32 id) const
{
    for (size_t i = 0; i < m_TradeRoutes.size(); ++i)
        if (m_TradeRoutes[i].m_id == id)
            return static_cast<int32>(i);
    return -1;
}

CTradeRouteWaypoint* CTradeRouteManager::FindWaypoint(int32 routeId, int32 waypointId)
{
    CTradeRoute* route = FindRoute(routeId);
    return route ? route->FindWaypoint(waypointId) : nullptr;
}

// A route is listed once however often it visits the target, and the ids follow the route list's
// order.
std::vector<int32> CTradeRouteManager::GetRoutesVisiting(int32 target) const
{
    std::vector<int32> ids;
    for (const CTradeRoute& route : m_TradeRoutes)
        if (route.CountVisits(target, false) > 0)
            ids.push_back(route.m_id);
    return ids;
}

// The player is the owner of the lost building, not necessarily of the routes held here.
void CTradeRouteManager::ReplaceLostBuilding(int32 player, int32 islandId, int32 removed)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    if (!island)
        return;
    std::vector<int32> candidates;
    // Warehouses are gathered before harbour masters, so a harbour master is picked only when no
    // other warehouse comes first.
    for (const int32 category : {CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_HARBOUR_MASTER})
        island->ForEachObject(category, player, [&](int32 hid) { candidates.push_back(hid); });
    // The removed building may still be listed. With candidates 7 and 9, losing 7 picks 9 and
    // losing 9 picks 7. If 7 is the only candidate, pick is 1, past the end, and the routes keep
    // their old target.
    const size_t pick = !candidates.empty() && candidates.front() == removed ? 1 : 0;
    if (pick >= candidates.size())
        return;
    for (CTradeRoute& route : m_TradeRoutes)
        route.ReplaceTarget(removed, candidates[pick]);
}

// Goes through all players because waypoints are matched by island, whoever owns the route.
void RetargetLostWaypointsOfAllPlayers(int32 islandId)
{
    for (int32 player = 0; player < kMaxRoutePlayers; ++player)
        if (CTradeRouteManager* manager = RouteManagerOf(player))
            for (CTradeRoute& route : manager->m_TradeRoutes)
                route.RetargetLostWaypoints(islandId);
}

// Here other runs over the route owners while player stays the building's owner, so routes that
// call at another player's building are redirected too.
void ReplaceLostBuildingForAllPlayers(int32 player, int32 islandId, int32 removed)
{
    for (int32 other = 0; other < kMaxRoutePlayers; ++other)
        if (CTradeRouteManager* manager = RouteManagerOf(other))
            manager->ReplaceLostBuilding(player, islandId, removed);
}

CStrategyMapWrapper* GetRouteMapToNotify(const CGameEngine* engine, int32 player)
{
    // A negative player is refused before the comparison, so -1 on both sides does not pass as the
    // local player.
    if (!engine || player < 0 || player != engine->m_CurPlayerID)
        return nullptr;
    // The map queues the notice; whether it is shown is asked on the GUI side.
    return engine->GetStrategyMap();
}
