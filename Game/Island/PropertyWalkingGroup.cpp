// The walking property's companions: docking, trailers, the waypost, the
// touring company, the way display, group moves, ship drift and ground
// adaptation.

#include "Game/Island/PropertyWalking.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/HarbourRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyWalkingInternal.h"
#include "Game/Island/TouringCompany.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Cataclysm.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace WalkingDetail;

namespace
{

// The balancing's "SequenceIDs" entries of walking and running.
constexpr int32 kWalkSequenceEntry = 10;
constexpr int32 kRunSequenceEntry = 12;

// The property is looked up by type and then cast dynamically, so an object without hitpoints
// yields null. The result has to be tested before use.
const CPropertyHitpoints* HitpointsOf(const CBaseObject* object)
{
    return dynamic_cast<const CPropertyHitpoints*>(object->GetProperty(PROPERTYTYPE_HITPOINTS));
}

// These two distances stage an approach in DockAt. At 20 tiles or more the ship just heads for the
// target's centre, and below that it asks for a dock. If none is free it stops once it is nearer
// than 15 tiles, so at 17 tiles it still sails on and at 14 it halts.
constexpr int64 kFarDock = 20 * kTile;
constexpr int64 kStopWaiting = 15 * kTile;
constexpr int64 kLandingRadius = 6 * kTile;
constexpr int64 kFormationRadius = 10240; // 2.5 tiles
constexpr int32 kInfoGoodsTraded = 27;
constexpr int32 kInfoWaitForDocking = 28;
constexpr int32 kDockInfoDuration = 500;
const char* const kSplashConfig = "data\\graphics\\ui\\cursoreffect\\waypoint_splash.cfg";

// The blocking property of a harbour (it keeps the dock queue), or null.
CPropertyBlocking* DockQueueOf(CBaseObject* object)
{
    // A null object is accepted and passed on as null, so callers can hand in the result of a
    // lookup directly. An object that blocks but has no harbour also gives null, which lets
    // callers treat "not a harbour" and "not there" alike.
    auto* blocking = object ? static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
    return blocking && blocking->HasHarbour() ? blocking : nullptr;
}

CHarbourRecord* HarbourOf(CBaseObject* object)
{
    CPropertyBlocking* blocking = DockQueueOf(object);
    return blocking ? blocking->GetHarbour() : nullptr;
}

CPropertyShipCombat* CombatOf(CBaseObject* object)
{
    return object ? static_cast<CPropertyShipCombat*>(object->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) : nullptr;
}

// The three settings of a group member whose move went out.
void MarkUserAction(CHandle* member)
{
    if (CPropertyShipCombat* combat = CombatOf(member)) {
        combat->ResetBattle(true);
        combat->m_FightModeSuspended = true;
    }
    if (CPropertyWalking* walking = WalkingOf(member))
        walking->m_UserActionRunning = true;
    if (auto* army = dynamic_cast<CPropertyArmy*>(member->GetProperty(PROPERTYTYPE_ARMY)))
        army->ClearRelocation();
}

// Turns a direction and a length into an offset on the ground. Angle 0 with length 10240 gives
// (10240, 0), which is 2.5 tiles along x.
CFixedVector2 AlongAngle(int64 angle, int64 length)
{
    return CFixedVector2(FixedMul64(FixedCos(angle), length), FixedMul64(FixedSin(angle), length));
}

// The line effects of the way display, for the local player's view only.
// TODO: least form (searched "line effect" and "effect manager" in the abstraction layer's rules:
// the render side has line effects, but the layer names no way for the game to post one), so the
// lines are dropped.
void PostLineEffect(const float /*from*/[2], const float /*to*/[2], const float /*colour*/[3])
{
}
} // namespace

// ---------------------------------------------------------------- docking

void CPropertyWalking::ReleaseDockSlot()
{
    if (m_DockStatus != DOCK_TO_SLOT && m_DockStatus != DOCK_DOCKED)
        return;
    if (CGOPManager* manager = Manager())
        if (CPropertyBlocking* harbour = DockQueueOf(manager->FindObject(m_iDockedHID))) {
            harbour->UnregisterShip(GetOwnerHID());
            harbour->ReleaseDock(GetOwnerHID());
        }
    m_DockStatus = DOCK_NONE;
    m_iDockedHID = 0;
}

// Unlike ReleaseDockSlot this works from every docking state, so it also takes a waiting ship out
// of the harbour's queue. The status and the target are cleared even if the harbour can no longer
// be found.
void CPropertyWalking::Undock()
{
    if (m_iDockedHID != 0 && m_Owner)
        if (CGOPManager* manager = Manager())
            if (CPropertyBlocking* harbour = DockQueueOf(manager->FindObject(m_iDockedHID))) {
                harbour->UnregisterShip(GetOwnerHID());
                harbour->ReleaseDock(GetOwnerHID());
            }
    m_DockStatus = DOCK_NONE;
    m_iDockedHID = 0;
}

bool CPropertyWalking::DockAt(int32 hid)
{
    // The state the order found: releasing a reserved slot sets 0, but an
    // approach that was under way (1 or 3) goes on without a new move.
    const int32 entryStatus = m_DockStatus;
    // This has to come before the new target is stored, because the release finds the old harbour
    // through m_iDockedHID. The other way round, the previous harbour would keep the slot reserved
    // for this ship.
    ReleaseDockSlot();
    m_iDockedHID = hid;
    CHandle* target = GetHandleByHID(hid);
    const CFixedVector2 position = target ? Ground(target->m_Position) : CFixedVector2();
    const int64 d = Distance2D(Ground(m_Owner->m_Position), position);
    // Far away no dock is reserved yet. The first call sends the ship to the target's centre and
    // sets DOCK_FAR, and UpdateDocking calls again on later ticks. At 25 tiles a move is ordered,
    // at 22 the call returns true without a second path request, and at 19 it goes on to ask for a
    // dock.
    if (d >= kFarDock) {
        if (entryStatus == DOCK_FAR || entryStatus == DOCK_TO_SLOT) {
            m_DockStatus = DOCK_FAR;
            return true;
        }
        m_DockStatus = DOCK_FAR;
        return MoveTo(position.m_x, position.m_z);
    }
    CPropertyBlocking* harbour = DockQueueOf(target);
    // A target that blocks but has no harbour passes this test. It skips the dock assignment and
    // ends up in DOCK_WAITING, from where UpdateDocking can complete the docking by distance.
    if (!target || !target->HasProperty(PROPERTYTYPE_BLOCKING))
        return false;
    CGameEngine* engine = Engine();
    const CPlayer* owner = engine ? engine->GetPlayer(target->m_PlayerID) : nullptr;
    if (owner) {
        const bool foreign = target->m_PlayerID != m_Owner->m_PlayerID;
        // Plague on the target's island and a missing treaty keep out foreign ships. A player's
        // own ships are not turned away by either.
        const bool quarantined =
            foreign && owner->HasCataclysmOnIsland(CCataclysmObjects::CLASS_PLAGUE, target->GetIslandID());
        if (quarantined || (foreign && !owner->HasTreatyWith(m_Owner->m_PlayerID))) {
            // Undock also clears the target and the status. UpdateDocking repeats DockAt for the
            // far and waiting states, so leaving either of them set would start the refused
            // approach again.
            Stop();
            Undock();
            return false;
        }
    }
    CFixedVector2 slot;
    int64 slotDirection = 0;
    if (harbour) {
        // Registration comes before the assignment and is kept when no dock is free. The ship
        // therefore stays known to the harbour while it waits and tries again.
        harbour->RegisterShip(GetOwnerHID());
        if (harbour->AssignDock(slot, slotDirection, GetOwnerHID())) {
            // The request carries the dock's direction as well as its position, so the ship is to
            // end up aligned with the dock. DOCK_TO_SLOT becomes DOCK_DOCKED in UpdateDocking once
            // the ship no longer moves.
            SPathRequestRecord request;
            request.m_FinalPos = slot;
            request.m_FinalDir = slotDirection;
            m_DockStatus = DOCK_TO_SLOT;
            return RequestMove(request);
        }
    }
    // False here means that no move was ordered, not that docking was given up. The target is
    // kept, and UpdateDocking repeats the attempt while the state is DOCK_WAITING.
    m_DockStatus = DOCK_WAITING;
    if (d < kStopWaiting)
        Stop();
    return false;
}

// Advances the docking state by one tick. With an enabled dock the ship needs an assigned slot,
// without one it counts as docked when it rests within trading distance, and a target about to be
// removed ends the docking. A vanished target or an owner that is no ship ends it as well.
void CPropertyWalking::UpdateDocking(bool moving)
{
    CHandle* target = GetHandleByHID(m_iDockedHID);
    if (!GetShip() || !target) {
        Undock();
        return;
    }
    CPropertyBlocking* harbour = DockQueueOf(target);
    if (harbour && harbour->HasEnabledDock()) {
        if (m_DockStatus == DOCK_FAR || m_DockStatus == DOCK_WAITING)
            DockAt(m_iDockedHID);
        else if (m_DockStatus == DOCK_TO_SLOT && !moving)
            m_DockStatus = DOCK_DOCKED;
    } else if (target->GetStatus() == CHandle::STATUS_REMOVAL_PENDING) {
        Undock();
        return;
    } else {
        // The balancing value is counted in tiles and is widened before the multiplication so that
        // the product is formed in 64 bits. Without balancing the distance is 0, and only a ship
        // resting exactly on the target's position would count as docked.
        const int64 trading =
            g_pBalancing ? static_cast<int64>(g_pBalancing->GetShipValues()->m_ShipTradingDistance) * kTile : 0;
        if (!moving && Distance2D(Ground(m_Owner->m_Position), Ground(target->m_Position)) <= trading)
            m_DockStatus = DOCK_DOCKED;
        else if (m_DockStatus == DOCK_FAR)
            DockAt(m_iDockedHID);
    }
    // "GoodsTraded" while docked, "WaitForDocking" while waiting: from now
    // until 500 ms after the game time, renewed every tick the state lasts.
    if (m_DockStatus == DOCK_DOCKED || m_DockStatus == DOCK_WAITING) {
        InfoLayerData info;
        info.m_Type = m_DockStatus == DOCK_DOCKED ? kInfoGoodsTraded : kInfoWaitForDocking;
        info.m_GameTickStart = -1;
        info.m_GameTickEnd = GetGameTime() + kDockInfoDuration;
        if (CHandle* handle = GetHandle())
            handle->AddInfo(info, true);
    }
}

// The position is both input and output: it goes in as the wanted point and comes back as the
// position of an enabled dock, together with that dock's direction. If no dock is found, both
// arguments keep their values and false is returned.
bool CPropertyWalking::FindLandingPoint(CFixedVector2& position, int64& direction) const
{
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_CIRCLE;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    // The search centre is a copy, so changing the position further down does not move the circle
    // that was searched.
    filter.m_SearchCenter = CFixedVector3(position.m_x, 0, position.m_z);
    filter.m_SearchRadius = kLandingRadius;
    std::vector<CBaseObject*> objects;
    if (CGOPManager* manager = CGOPManager::GetInstance())
        manager->QueryObjects(filter, objects);
    int64 best = kLandingRadius;
    bool found = false;
    for (CBaseObject* object : objects) {
        CHarbourRecord* harbour = HarbourOf(object);
        if (!harbour)
            continue;
        for (const CHarbourDock& dock : harbour->GetDocks()) {
            if (!dock.m_bEnabled)
                continue;
            const int64 d = Distance2D(dock.m_ptPosition, position);
            if (d < best) {
                best = d;
                found = true;
                position = dock.m_ptPosition;
                direction = dock.m_Direction;
            }
        }
    }
    return found;
}

// Returns false when the ship has no active route or the route lacks the waypoint. Otherwise the
// result is that of the docking or move order, which can also be false, for instance when DockAt
// leaves the ship waiting.
bool CPropertyWalking::MoveToTradeRouteWaypoint(int32 waypointId)
{
    CPropertyShip* ship = GetShip();
    if (!ship || !ship->HasActiveTradeRoute() || ship->m_tradeRouteID < 0)
        return false;
    const CTradeRoute* route = ship->GetTradeRoute(ship->m_tradeRouteID);
    const CTradeRouteWaypoint* waypoint = route ? route->FindWaypoint(waypointId) : nullptr;
    if (!waypoint)
        return false;
    // A warehouse stop sails to the player's warehouse of today.
    const int32 target = waypoint->GetTarget(true);
    // Docking needs an existing target object and a waypoint that is not a plain position. If the
    // target object is gone, the ship still sails to the waypoint's stored position.
    if (GetHandleByHID(target) && waypoint->m_waypointType != CTradeRouteWaypoint::TYPE_POSITION)
        return DockAt(target);
    CFixedVector3 position;
    waypoint->GetPosition(position);
    return MoveTo(position.m_x, position.m_z);
}

// ---------------------------------------------------------------- trailers

CHandle* CPropertyWalking::GetTrailer() const
{
    // Both 0 and -1 stand for "no trailer", so neither may reach the lookup.
    return m_TrailerHID != 0 && m_TrailerHID != -1 ? GetHandleByHID(m_TrailerHID) : nullptr;
}

CHandle* CPropertyWalking::GetTruck() const
{
    return m_TruckHID != 0 && m_TruckHID != -1 ? GetHandleByHID(m_TruckHID) : nullptr;
}

void CPropertyWalking::AttachToShip(int32 hid)
{
    Stop();
    m_AttachedShipHID = hid;
}

// Passes the way of the pulling vehicle down the whole chain. Each unit follows the step list of
// the one directly in front of it, which is why the list must be set from front to back. The limit
// of 64 rounds ends the loop even if trailers were linked in a circle.
void CPropertyWalking::AttachTrailer(CPathplannerUnit* truckUnit)
{
    CPropertyWalking* walking = this;
    for (int32 guard = 0; walking && truckUnit && guard < 64; ++guard) {
        CBaseObject* owner = walking->m_Owner;
        CFixedVector3 connector;
        int64 direction = 0;
        int64 distance = 0;
        // The distance to the vehicle in front is measured from the owner's position to its
        // connector point. A model without that point is given a distance of 0.
        if (owner->GetDummyWorldPosition("connector01", connector, direction)) {
            CFixedVector3 delta = connector;
            delta.Subtract(owner->m_Position);
            // Each product of two fixed-point values has 24 fractional bits, and the shift by 12
            // brings the sum back to 12 before the root is taken. For offsets of 3 and 4 tiles the
            // sum 419430400 becomes 102400, which is 25.0.
            distance = FixedSqrt64(FixedWrapAdd(FixedWrapAdd(FixedWrapMul(delta.m_x, delta.m_x),
                                                             FixedWrapMul(delta.m_y, delta.m_y)),
                                                FixedWrapMul(delta.m_z, delta.m_z)) >>
                                   12);
        }
        // A vehicle without a path unit has no step list to pass on, so the chain ends here and
        // the trailers behind it keep what they had.
        if (!walking->m_pUnit)
            return;
        walking->m_pUnit->FollowWayStepList(truckUnit->GetWayStepList(), owner->m_Position, distance,
                                            walking->GetGameTime());
        walking->m_iSteppedTimeOffset = 0;
        // The unit just set up becomes the leader for the next trailer.
        truckUnit = walking->m_pUnit;
        walking = WalkingOf(walking->GetTrailer());
    }
}

// The value goes to the vehicle itself and to each trailer behind it. Visibility is taken from the
// vehicle in front, so the state of the first one travels down the chain, while the first one's
// own visibility is left as it is.
void CPropertyWalking::SetRenderValueWithTrailers(float value)
{
    m_Owner->SetRenderValue(value);
    CBaseObject* before = m_Owner;
    CPropertyWalking* walking = WalkingOf(GetTrailer());
    for (int32 guard = 0; walking && guard < 64; ++guard) {
        walking->m_Owner->SetVisible(before->IsVisible());
        walking->m_Owner->SetRenderValue(value);
        before = walking->m_Owner;
        walking = WalkingOf(walking->GetTrailer());
    }
}

// ---------------------------------------------------------------- waypost, touring, way display

void CPropertyWalking::UpdateWaypost(bool moving)
{
    CGOPManager* manager = Manager();
    CBaseObject* waypost = manager && m_WaypostObjectID != 0 ? manager->FindObject(m_WaypostObjectID) : nullptr;
    if (!waypost)
        return;
    // The marker is the local player's view of its own selected unit: it is
    // placed and shown only here and never read by the simulation.
    CHandle* handle = GetHandle();
    CGameEngine* engine = Engine();
    // All of these must hold at once. The two tests below can only withdraw the marker, so a ship
    // on a trade route or in battle hides it even when it is selected and moving.
    bool show = moving && m_bUserMode && handle && handle->IsSelected() && engine &&
                m_Owner->m_PlayerID == engine->m_CurPlayerID;
    if (CPropertyShip* ship = GetShip(); ship && ship->m_tradeRouteID != -1 && ship->HasActiveTradeRoute())
        show = false;
    if (CPropertyShipCombat* combat = CombatOf(m_Owner);
        combat && (combat->m_BattleState == 1 || combat->m_BattleState == 2 || combat->m_AttackComradeLeader))
        show = false;
    // The marker disappears shortly before arrival, when the remaining time falls below 1000.
    if (show && GetRemainingTime() >= 1000) {
        const CFixedVector2 target = GetFinalTarget();
        // Position and visibility are read before they change, because the splash is due only if
        // the marker really moved or was hidden until now. Without this comparison it would be
        // played on every tick of the walk.
        const CFixedVector3 before = waypost->m_Position;
        const bool wasVisible = waypost->IsVisible();
        waypost->SetPosition(CFixedVector3(target.m_x, 0, target.m_z), false, false, false);
        if (!CFixedVector3::Equals(before, waypost->m_Position) || !wasVisible)
            ShowWaypointSplash(waypost->m_Position);
        waypost->SetVisible(true);
    } else {
        waypost->SetVisible(false);
    }
}

void CPropertyWalking::UpdateTouring()
{
    // An army's touring company runs while the army is fired at and walks
    // again afterwards.
    const CPropertyDataWalking* data = GetData();
    // Two patterns are needed because index 0 is used for walking and index 1 for running. With
    // fewer, the company keeps its pattern, and the update at the end still runs.
    if (m_Owner->HasProperty(PROPERTYTYPE_ARMY) && data && data->GetTouringCompanyPatterns().size() >= 2 && g_pBalancing) {
        const CPropertyHitpoints* hitpoints = HitpointsOf(m_Owner);
        // A remembered attacker is not enough: it must still be targeting this object. An army
        // that was hit earlier but is no longer aimed at goes back to walking.
        const bool attacked =
            hitpoints && CPropertyMilitaryObject::IsDirectlyTargeting(hitpoints->m_LastAttackerHID, m_Owner->m_ID);
        const int32 walk = g_pBalancing->GetSequenceID(kWalkSequenceEntry);
        const int32 run = g_pBalancing->GetSequenceID(kRunSequenceEntry);
        // The current sequence serves as the memory of the state, so sequence and pattern change
        // only on a transition and not on every tick. If some third sequence is set, neither
        // branch touches it.
        if (m_WalkSequenceID == run && !attacked) {
            SetWalkSequence(walk);
            m_pTouringCompany->SetPattern(0);
        } else if (m_WalkSequenceID == walk && attacked) {
            SetWalkSequence(run);
            m_pTouringCompany->SetPattern(1);
        }
    }
    m_pTouringCompany->Update(m_pUnit, m_iSteppedTimeOffset);
}

void CPropertyWalking::UpdateWayDisplay(bool moving)
{
    CHandle* handle = GetHandle();
    CGameEngine* engine = Engine();
    if (!handle || !engine)
        return;
    bool selected = handle->IsSelected();
    bool hidden = false;
    if (GetShip()) {
        const CPlayer* current = engine->GetCurrentPlayer();
        hidden = current && !current->HasTreatyWith(m_Owner->m_PlayerID);
    }
    // A bound army is shown through its home: a selected home selects the
    // army's way, and special forces show the way behind as well.
    const auto* army = dynamic_cast<const CPropertyArmy*>(m_Owner->GetProperty(PROPERTYTYPE_ARMY));
    bool behind = false;
    if (!selected && army) {
        const CHandle* home = GetHandleByHID(army->m_HomeBase);
        if (home && home->IsSelected()) {
            selected = true;
            const auto* military = dynamic_cast<const CPropertyMilitaryObject*>(home->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
            behind = military && military->m_CombatType == CPropertyMilitaryObject::COMBAT_SPECIALFORCES;
        }
    }
    if (selected && moving && army && army->m_HomeBase == 0 && !m_UserActionRunning && !hidden)
        ShowWayLines(false);
    // The way behind does not depend on the army moving at this moment. ShowWayLines returns
    // without drawing when no path has been kept.
    if (behind)
        ShowWayLines(true);
}

// Draws the last path either from the unit onward or from the unit back to the start. The path
// holds no mark of the unit's progress, so the segment nearest to the unit is taken as its place
// on the path.
void CPropertyWalking::ShowWayLines(bool behind)
{
    if (m_LastPath.size() < 2 || !m_pUnit)
        return;
    const CFixedVector2 here = GetUnitPosition2D();
    size_t nearest = 0;
    int64 best = std::numeric_limits<int64>::max();
    for (size_t i = 0; i + 1 < m_LastPath.size(); ++i) {
        const int64 d = here.DistanceToSegment(Ground(m_LastPath[i]), Ground(m_LastPath[i + 1]));
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // The unit's own position opens the line so that it starts at the unit and not at a path
    // point. With five path points and the unit on the segment from 2 to 3, the way ahead adds
    // points 3 and 4, and the way behind adds 2, 1 and 0.
    std::vector<CFixedVector2> points {here};
    if (behind) {
        // The index is unsigned, so the test and the decrement are joined. The body sees the
        // values from nearest down to 0 and the loop ends before using a wrapped value.
        for (size_t i = nearest + 1; i-- > 0;)
            points.push_back(Ground(m_LastPath[i]));
    } else {
        for (size_t i = nearest + 1; i < m_LastPath.size(); ++i)
            points.push_back(Ground(m_LastPath[i]));
    }
    const uint32 colour = m_Owner->GetPlayerColour();
    // The colour holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. For example
    // 0xFF8000 becomes 1.0, about 0.5 and 0.0.
    const float rgb[3] = {static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                          static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f};
    for (size_t i = 1; i < points.size(); ++i) {
        const float from[2] = {static_cast<float>(points[i - 1].m_x) / 4096.0f,
                               static_cast<float>(points[i - 1].m_z) / 4096.0f};
        const float to[2] = {static_cast<float>(points[i].m_x) / 4096.0f, static_cast<float>(points[i].m_z) / 4096.0f};
        PostLineEffect(from, to, rgb);
    }
}

void CPropertyWalking::ShowWaypointSplash(const CFixedVector3& position)
{
    PlayCursorEffect(Manager(), kSplashConfig, position);
}

// ---------------------------------------------------------------- group moves

bool CPropertyWalking::GroupMove(std::vector<CHandle*> group, int64 x, int64 z)
{
    const CFixedVector2 target(x, z);
    const int64 ignore = g_pGUIBalancing ? g_pGUIBalancing->GetCommandIgnoreRadius() : 0;
    // Members already heading for a place within the ignore radius are left out, so repeated
    // orders to nearly the same point do not restart their paths. A radius of 0 filters out no
    // walking member, since a distance is never below 0.
    group.erase(std::remove_if(group.begin(), group.end(),
                               [&](CHandle* member) {
                                   const CPropertyWalking* walking = WalkingOf(member);
                                   return !walking || Distance2D(target, walking->GetFinalTarget()) < ignore;
                               }),
                group.end());
    // Nothing is left to order, which counts as success: whoever can walk is already on the way
    // there.
    if (group.empty())
        return true;
    CGameEngine* engine = Engine();
    for (CHandle* member : group) {
        const CPropertyDataWalking* data = WalkingOf(member)->GetData();
        if (engine && member->m_PlayerID == engine->m_CurPlayerID && data)
            if (CSoundManager* sound = CSoundManager::GetInstance())
                sound->PlaySound3D(30, data->GetWalkingActionSound(), -1, nullptr);
    }
    // The first remaining member decides for the whole group, so a group is expected not to mix
    // ships with land units.
    if (group.front()->HasProperty(PROPERTYTYPE_SHIP))
        return FormationMoveOrder(x, z, group);
    // One refusal does not stop the others. False says that at least one member could not be sent,
    // while the rest may already be walking.
    bool all = true;
    for (CHandle* member : group) {
        if (WalkingOf(member)->MoveTo(x, z))
            MarkUserAction(member);
        else
            all = false;
    }
    return all;
}

bool CPropertyWalking::FormationMoveOrder(int64 x, int64 z, const std::vector<CHandle*>& group)
{
    // Members are marked only after the formation as a whole was accepted. A refused order
    // therefore leaves their battle state and relocation alone.
    if (!FormationMove(x, z, group))
        return false;
    for (CHandle* member : group)
        MarkUserAction(member);
    return true;
}

// Returns n offsets from the formation's centre: one in the middle and the others on a circle of
// 2.5 tiles around it. For n of 0 or less the list is empty.
std::vector<CFixedVector2> CPropertyWalking::FormationSlots(int32 n)
{
    std::vector<CFixedVector2> slots;
    if (n <= 0)
        return slots;
    slots.emplace_back(0, 0);
    // From five members on, the circle is divided evenly: n = 5 gives steps of 90 degrees. Smaller
    // groups use steps of 60 degrees, so n = 4 places its three outer slots at 0, 60 and 120. This
    // also keeps n = 1 away from a division by zero.
    const int64 step = n >= 5 ? kFixedDegrees360 / (n - 1) : 60 * kOne;
    for (int32 i = 1; i < n; ++i)
        slots.push_back(AlongAngle(step * (i - 1), kFormationRadius));
    // A partly filled circle is lopsided, so the offsets are shifted until their average is zero,
    // up to rounding. For two members, (0, 0) and (10240, 0) become (-5120, 0) and (5120, 0).
    CFixedVector2 sum;
    for (const CFixedVector2& slot : slots)
        sum += slot;
    const CFixedVector2 average(sum.m_x / n, sum.m_z / n);
    for (CFixedVector2& slot : slots)
        slot -= average;
    return slots;
}

// Moves the group along one common path, with each member shifted by its slot. A single member
// gets an ordinary path request instead. The common path is searched before any command list is
// touched, so a failure leaves the members' waypoints as they were.
bool CPropertyWalking::FormationMove(int64 x, int64 z, const std::vector<CHandle*>& group)
{
    const int32 n = static_cast<int32>(group.size());
    if (n == 0)
        return false;
    if (n < 2) {
        CPropertyWalking* walking = WalkingOf(group.front());
        if (!walking || !walking->m_pUnit)
            return false;
        CFixedVector2 point(x, z);
        if (!walking->ClampTarget(point, walking->GetUnitPosition2D()))
            return false;
        SPathRequestRecord request;
        request.m_FinalPos = point;
        CFixedVector2 landing = point;
        int64 direction = 0;
        // A point changed by the clamping means that the exact target could not be used. In that
        // case a dock near the clamped point is preferred, with its direction; without one, the
        // clamped point stays the goal.
        if (!(point == CFixedVector2(x, z)) && walking->FindLandingPoint(landing, direction)) {
            request.m_FinalPos = landing;
            request.m_FinalDir = direction;
        }
        return walking->RequestMove(request);
    }
    CFixedVector2 sum;
    for (CHandle* member : group)
        sum += Ground(member->m_Position);
    const CFixedVector2 centre(sum.m_x / n, sum.m_z / n);
    const std::vector<CFixedVector2> slots = FormationSlots(n);
    std::vector<CHandle*> assigned(n, nullptr);
    std::vector<bool> taken(n, false);
    // Slots are filled in order, each by the closest member still free, with ties going to the
    // earlier one. There are as many members as slots, so a free member is found each time. The
    // result is quick to compute but not necessarily the shortest in total.
    for (int32 s = 0; s < n; ++s) {
        int32 best = -1;
        int64 bestDistance = 0;
        for (int32 m = 0; m < n; ++m) {
            if (taken[m])
                continue;
            const int64 d = Distance2D(Ground(group[m]->m_Position), CFixedVector2::Add(centre, slots[s]));
            if (best < 0 || d < bestDistance) {
                best = m;
                bestDistance = d;
            }
        }
        taken[best] = true;
        assigned[s] = group[best];
    }
    CPropertyWalking* first = WalkingOf(group.front());
    std::vector<CFixedVector2> path;
    if (!first || !first->m_pUnit || !first->m_pUnit->FindCellPath(centre, CFixedVector2(x, z), path) ||
        path.size() < 2)
        return false;
    for (int32 s = 0; s < n; ++s) {
        CPropertyWalking* walking = WalkingOf(assigned[s]);
        if (!walking)
            continue;
        const CFixedVector2 member = Ground(assigned[s]->m_Position);
        // Point 0 is the group's centre, so a member joins the path at point 1 or later. The loop
        // moves the start forward past points that the member has already reached, so that it need
        // not turn back.
        size_t i = 1;
        const int64 toFirst = CFixedVector2::Subtract(member, path[1]).LengthSquared();
        while (i + 1 < path.size()) {
            const int64 toPoint = CFixedVector2::Subtract(member, path[i]).LengthSquared();
            const CFixedVector2 a = CFixedVector2::Scale(CFixedVector2::Subtract(member, path[i]), 4096);
            const CFixedVector2 b = CFixedVector2::Scale(CFixedVector2::Subtract(path[i + 1], path[i]), 4096);
            // A clearly negative product means that the member is still behind path[i] on the way
            // to the next point, so it joins there. With points at 0, 10 and 20 tiles on a line, a
            // member at 4 gives -6 * 10 and starts at 10, while one at 12 gives 2 * 10 and goes on
            // to 20. The first test stops the search when path[i] is much farther away than point
            // 1.
            if (toPoint > 2 * toFirst || CFixedVector2::Dot(a, b) < -kFixedHalf)
                break;
            ++i;
        }
        std::vector<CFixedVector2>& waypoints = walking->m_CommandList.m_Waypoints;
        waypoints.clear();
        // The list is filled backwards, so the destination stands first and the joining point
        // last. With four path points and i = 2, points 3 and 2 are stored. Adding the slot to
        // each keeps the formation along the whole way.
        for (size_t k = path.size(); k-- > i;)
            waypoints.push_back(CFixedVector2::Add(path[k], slots[s]));
        walking->m_CommandList.m_Status = COMMAND_NEXT_DUE;
    }
    return true;
}

// Lines the group up in two arcs around the target, facing it. Members with the given GUID form
// the inner row, and the others stand half a tile behind them.
bool CPropertyWalking::GatherAtObject(int32 targetHID, const std::vector<CHandle*>& group, int32 guid)
{
    CHandle* target = GetHandleByHID(targetHID);
    if (!target)
        return false;
    std::vector<CHandle*> rowA;
    std::vector<CHandle*> rowB;
    for (CHandle* member : group)
        (member->m_GUID == guid ? rowA : rowB).push_back(member);
    const CFixedVector2 centre = Ground(target->m_Position);
    CFixedVector2 approach = centre;
    // A failed search may have changed the output argument, so it is set back to the centre. The
    // inner distance then becomes 0 and the inner row is sent to the centre itself.
    if (!FindApproachPoint(targetHID, approach))
        approach = centre;
    const int64 e = Distance2D(centre, approach);
    const int64 a0 = centre.AngleTo(Ground(m_Owner->m_Position));
    auto line = [&](const std::vector<CHandle*>& row, int64 distance) {
        const int32 k = static_cast<int32>(row.size());
        for (int32 i = 0; i < k; ++i) {
            CPropertyWalking* walking = WalkingOf(row[i]);
            if (!walking)
                continue;
            // Neighbours stand 10 degrees apart, counted from the direction in which this walker's
            // owner stands. Three members get -10, 0 and 10 degrees; four get -20, -10, 0 and 10,
            // because k / 2 is an integer division.
            const int64 angle = a0 + 10 * kOne * (i - k / 2);
            const CFixedVector2 point = CFixedVector2::Add(centre, AlongAngle(angle, distance));
            walking->MoveToLookingAt(point.m_x, point.m_z, centre);
        }
    };
    line(rowA, e);
    line(rowB, e + kFixedHalf);
    return true;
}

// ---------------------------------------------------------------- ship drift

void CPropertyWalking::UpdateShipDrift(bool moving, CFixedVector3& position, int64& direction)
{
    CPropertyShip* ship = GetShip();
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    const CPropertyDataShip* data = asset ? asset->GetShip() : nullptr;
    if (!ship || !data)
        return;
    // 1. and 2.
    ship->m_LastDirection = direction;
    if (ship->m_IsBoardingEnemyShip)
        return;
    if (moving) {
        // While the ship sails, the anchor follows it. The place and direction of the last moving
        // tick are thus what later drift is measured from.
        ship->m_AnchorPosition = Ground(position);
        ship->m_AnchorDirection = direction;
        return;
    }
    // 3. Pushed and turned by the ships around it, less the farther it drifted.
    const int64 maxDist = data->GetDriftMaxDist();
    CFixedVector2 p = Ground(position);
    int64 d = direction;
    // This is the share of the allowed drift already used up. At a quarter of the range, f is 0.25
    // and the push and turn below act with 0.75 of their strength; at the full range the
    // neighbours no longer count.
    const int64 f = FixedDiv(Distance2D(p, ship->m_AnchorPosition), maxDist);
    if (f < kOne) {
        CMatchInfo filter;
        filter.m_MatchFlags = MATCH_CIRCLE | MATCH_HAS_GROUP;
        filter.m_RegistryMask = MATCHREG_HANDLE;
        filter.m_MatchGroupID = PROPERTYGROUP_SHIP;
        filter.m_SearchCenter = position;
        filter.m_SearchRadius = maxDist;
        std::vector<CBaseObject*> objects;
        if (CGOPManager* manager = CGOPManager::GetInstance())
            manager->QueryObjects(filter, objects);
        const CFixedVector2 heading(FixedCos(d), FixedSin(d));
        CFixedVector2 push;
        int64 turn = 0;
        for (CBaseObject* object : objects) {
            // The engine object test must stand before the cast, since only the remaining objects
            // are treated as handles. The ship itself also lies in the searched circle and has to
            // be skipped.
            if (object == m_Owner || object->IsEngineObject() ||
                static_cast<CHandle*>(object)->GetStatus() == CHandle::STATUS_HIDDEN)
                continue;
            const CPropertyDataContainer* otherAsset = object->GetPropertyData();
            const CPropertyDataShip* other = otherAsset ? otherAsset->GetShip() : nullptr;
            const int64 dd = Distance2D(Ground(object->m_Position), Ground(m_Owner->m_Position));
            // The push goes sideways to the other ship, on whichever side agrees with this ship's
            // heading, so the ship is not pushed backwards. A twentieth of the heading is then
            // mixed in.
            CFixedVector2 w(FixedCos(object->m_Direction + kFixedDegrees90), FixedSin(object->m_Direction + kFixedDegrees90));
            if (CFixedVector2::Dot(w, heading) < 0)
                w = CFixedVector2(-w.m_x, -w.m_z);
            w = CFixedVector2((19 * w.m_x + heading.m_x) / 20, (19 * w.m_z + heading.m_z) / 20);
            const int64 r = (other ? other->GetDriftArea() : 0) + data->GetDriftArea();
            if (dd >= r)
                continue;
            // The strength falls off linearly: 1 when both ships share a position, 0.5 at half the
            // summed drift areas, and 0 at the edge, which the test above has already excluded.
            const int64 s = kOne - FixedDiv(dd, r);
            if (w.m_x == 0 && w.m_z == 0)
                w = CFixedVector2(kOne, 0);
            push += CFixedVector2::Scale(w, s);
            // The turn leads to the nearer of the two parallel positions, in the same or the
            // opposite direction. A difference of 30 degrees turns by -1/3 of the strength towards
            // 0, and one of 150 degrees by +1/3 towards 180.
            const int64 diff = FixedNormalizeAngle(d - object->m_Direction);
            const int64 sign = (diff > 0 && diff < kFixedDegrees90) || diff < -kFixedDegrees90 ? -1 : 1;
            int64 m = std::abs(diff);
            if (m > kFixedDegrees90)
                m = std::abs(m - kFixedDegrees180);
            turn += sign * FixedMul64(FixedDiv(m, kFixedDegrees90), s);
        }
        // Many neighbours add up, so push and turn are limited to one unit each. Weaker sums keep
        // their size, which lets the drift fade out smoothly.
        if (push.Length() > kOne)
            push.Normalize();
        turn = std::clamp<int64>(turn, -kOne, kOne);
        p += CFixedVector2::Scale(CFixedVector2::Scale(push, kOne - f), data->GetDriftSpeed());
        d += FixedMul64(FixedMul64(kOne - f, data->GetDriftTurnSpeed()), turn);
    }
    // 4. Keeping the attack range.
    CFixedVector3 hold;
    int64 radius = 0;
    if (CPropertyShipCombat* combat = CombatOf(m_Owner)) {
        if (combat->GetHoldPosition(hold, radius)) {
            const CFixedVector2 centre = Ground(hold);
            // A ship that reaches the edge of its hold circle is set onto that circle, in the
            // direction where it stood. The anchor moves with it; otherwise the distance check
            // below could reject the correction as too much drift.
            if (Distance2D(p, centre) >= radius) {
                p = CFixedVector2::Add(centre, AlongAngle(centre.AngleTo(p), radius));
                ship->m_AnchorPosition = p;
            }
        }
    }
    // 5.
    if (Distance2D(p, ship->m_AnchorPosition) >= maxDist)
        return;
    CPathplannerEngine* planner = Planner();
    // An impassable point blocks the shift but not the turn, so the ship can still swing round in
    // a narrow place. The height is left as it was.
    if (planner && m_pUnit && planner->IsPassableAt(p, *m_pUnit->GetLayerRef())) {
        position.m_x = p.m_x;
        position.m_z = p.m_z;
        m_pUnit->SetPosition(position);
    }
    direction = d;
    if (m_pUnit)
        m_pUnit->SetDirection(d);
}

// ---------------------------------------------------------------- ground adaptation

bool CPropertyWalking::AdaptToGround()
{
    CGOPManager* manager = Manager();
    auto* mesh = static_cast<CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH));
    if (!manager)
        return false;
    // Gives the height at a point, taking the first other object that offers a walking height
    // there and the terrain if none does. The owner is left out because it must not stand on
    // itself.
    auto heightAt = [&](const CFixedVector3& point) {
        CFixedVector3 at = point;
        std::vector<CBaseObject*> objects;
        manager->GetObjectsAtPosition(CGOPManager::REGISTRY_HANDLE, point, objects);
        for (CBaseObject* object : objects) {
            auto* blocking = static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING));
            if (object != m_Owner && blocking && blocking->InterpolateWalkingHeight(at))
                return at.m_y;
        }
        return manager->GetTerrainHeight(point, false, true);
    };
    if (m_GroundPoints.size() == 2) {
        CFixedVector3 points[2];
        for (int32 i = 0; i < 2; ++i) {
            // The stored points are worked on as copies, since the rotation overwrites its
            // argument and the originals are needed again on the next call.
            points[i] = m_GroundPoints[i];
            m_Owner->RotateOffset(points[i], m_Owner->m_Direction + kFixedDegrees90);
            points[i].m_y = heightAt(points[i]);
        }
        if (mesh) {
            const float dx = static_cast<float>(points[1].m_x - points[0].m_x);
            const float dy = static_cast<float>(points[1].m_y - points[0].m_y);
            const float dz = static_cast<float>(points[1].m_z - points[0].m_z);
            const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
            const float horizontal = std::sqrt(dx * dx + dz * dz);
            // The tilt of the line between the two points, about the axis across it.
            const float pitch = length > 0.0f ? std::atan2(dy, horizontal) : 0.0f;
            D3DXQUATERNION tilt;
            D3DXQuaternionRotationYawPitchRoll(&tilt, 0.0f, -pitch, 0.0f);
            D3DXQUATERNION rotation;
            // The tilt is applied first and the base rotation after it, as the first factor of
            // this function acts first. Swapping the two would tilt the mesh about a different
            // axis.
            D3DXQuaternionMultiply(&rotation, &tilt, &m_BaseRotation);
            mesh->SetRotation(rotation, false);
            // The mesh sits at the mean height of the two points, converted from 4096 units per
            // tile to floating point. The owner's own position is not changed by this.
            const float height = static_cast<float>((points[0].m_y + points[1].m_y) / 2) / 4096.0f;
            const float where[3] = {static_cast<float>(m_Owner->m_Position.m_x) / 4096.0f, height,
                                    static_cast<float>(m_Owner->m_Position.m_z) / 4096.0f};
            mesh->SetPosition(where, false);
        }
        return true;
    }
    if (m_GroundPoints.empty()) {
        std::vector<CBaseObject*> objects;
        manager->GetObjectsAtPosition(CGOPManager::REGISTRY_HANDLE, m_Owner->m_Position, objects);
        for (CBaseObject* object : objects) {
            auto* blocking = static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING));
            // The point is copied afresh for each object, so a refused interpolation cannot
            // influence the next one.
            CFixedVector3 at = m_Owner->m_Position;
            if (object == m_Owner || !blocking || !blocking->InterpolateWalkingHeight(at))
                continue;
            if (mesh) {
                const float where[3] = {static_cast<float>(at.m_x) / 4096.0f, static_cast<float>(at.m_y) / 4096.0f,
                                        static_cast<float>(at.m_z) / 4096.0f};
                mesh->SetPosition(where, false);
            }
            return true;
        }
    }
    return false;
}
