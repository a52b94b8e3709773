/*
 * Steers a group of AI ships through one order at a time, such as attacking, escorting,
 * patrolling, guarding or hunting a quest's objects. An order resets the group and stores its
 * state and targets; DoGameTick then drops lost ships, ends long hunts, sends damaged ships to
 * repair, renews the target and lets StepState decide on moving, fleeing or disbanding. New
 * targets reach the ships through ExecuteCurrentAction, which calls GiveShipOrder for each. A
 * group ends by handing its ships to the owner's transport and ship task managers, after which its
 * tick does nothing. The stored strength must be recounted whenever the ship list changes.
 */
#include "Game/KIEngine/AIPlayerInterface/AIShipGroup.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "data/ProfileDataMilitary.h"
#include "data/ProfileDataQuest.h"
#include "data/QuestDataContainer.h"
#include "engine/base/AreaShape.h"
#include "gui/text/TextEngine.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"
#include "pathplanner/PathplannerUnit.h"
#include "pathplanner/PlanarGeometry.h"
#include "world/WorldArea.h"

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace AIFleet;

namespace
{

// 1.0 in fixed point, with 12 fractional bits; whole numbers are multiplied by it before they meet
// positions or distances.
constexpr int64 kUnit = 4096;
// The free-spot search round a group's destination: within 5.0, a free
// water square of 2 x 10 tiles.
constexpr int64 kFreeSpotRadius = 5 * kUnit;
constexpr int32 kFreeSpotMode = 10;
// A hunt's clock starts only once the target is within 60.0 of the group, so the way to a distant
// target does not use up the hunting time.
constexpr int64 kHuntRange = 60 * kUnit;
// CollectEnemyShips and CollectEnemyTowers pass over players of this nation, and an escort group
// belonging to it leaves the world when its charge is lost.
constexpr int32 kNationOutlaws = 5;
constexpr int32 kShipStateCaught = 12;
constexpr int32 kBuildingRepair = 20;

// GetDebugText indexes this by m_State, so the order must follow the state numbers, and its limit
// of 8 must follow the length.
const char* const kStateNames[] = {"Idle",  "Attack",           "Escort",        "Patrol",
                                   "Guard", "KillQuestObjects", "PrepareAttack", "GuardArea"};

CAIShipGroupManager* Manager(CAIComputer* owner)
{
    return owner ? &owner->m_ShipGroupManager : nullptr;
}

// Takes whole degrees but a fixed-point distance. With 90 degrees and 20480 the result is about 0
// in x and 5.0 in z; the height is always 0.
CFixedVector3 AngleOffset(int64 degrees, int64 distance)
{
    const CFixedVector3 direction(FixedCos(degrees * kUnit), 0, FixedSin(degrees * kUnit));
    return CFixedVector3::Scale(direction, distance);
}

} // namespace

CAIShipGroup::CAIShipGroup()
{
    Reset();
}

// Clears the order but keeps the ships, their strength, the guard position, the radius and the
// target position. Orders call it first and set their own fields afterwards, since the reverse
// would wipe them. A start time of 0 means that the hunt's clock is not running, and an island of
// -1 that none has been visited.
void CAIShipGroup::Reset()
{
    m_State = STATE_IDLE;
    m_CurrentTargetHID = 0;
    m_MainTargetHID = 0;
    m_EscortHID = 0;
    m_PatrolStations = 0;
    m_NextMoveTime = 0;
    m_QuestID = 0;
    m_LastIslandID = -1;
    m_AttackTargetStartTime = 0;
    m_StateStartTime = 0;
    m_NextChangeTargetTime = 0;
    m_Area = CZQString();
}

// One routine serves reading and writing, so both directions keep the same fields. The owner and
// the group's id are not among them.
bool CAIShipGroup::Serialize(CInOut& archive)
{
    archive.SerializeUIntMember("m_State", m_State, CInOut::OPTIONAL);
    archive.SerializeArrayMember("m_Ships", m_Ships, CInOut::OPTIONAL);
    archive.SerializeIntDefault("m_CurrentTargetHID", m_CurrentTargetHID, 0);
    archive.SerializeIntDefault("m_MainTargetHID", m_MainTargetHID, 0);
    archive.SerializeIntDefault("m_PatrolStations", m_PatrolStations, 0);
    archive.SerializeIntDefault("m_NextMoveTime", m_NextMoveTime, 0);
    archive.SerializePosition("m_GuardPosition", m_GuardPosition, CInOut::OPTIONAL);
    archive.SerializeInt64("m_ProtectionRadius", m_ProtectionRadius, CInOut::OPTIONAL);
    archive.SerializeIntDefault("m_QuestID", m_QuestID, 0);
    archive.SerializeIntDefault("m_LastIslandID", m_LastIslandID, -1);
    archive.SerializeIntDefault("m_AttackTargetStartTime", m_AttackTargetStartTime, 0);
    archive.SerializePosition("m_TargetPosition", m_TargetPosition, CInOut::OPTIONAL);
    archive.SerializeIntDefault("m_StateStartTime", m_StateStartTime, 0);
    archive.SerializeIntDefault("m_NextChangeTargetTime", m_NextChangeTargetTime, 0);
    archive.SerializeStringDefault("m_Area", m_Area, "");
    archive.SerializeInt("m_EscortHID", m_EscortHID, CInOut::OPTIONAL);
    // The strength is not stored, as it follows from the ships; it is counted anew once the ship
    // list has been read.
    if (archive.IsReading())
        UpdateStrength();
    return true;
}

bool CAIShipGroup::HasShip(int32 hid) const
{
    return std::find(m_Ships.begin(), m_Ships.end(), hid) != m_Ships.end();
}

// Gives -1 without an owner; the collecting methods take a negative id as a reason to find
// nothing.
int32 CAIShipGroup::GetPlayerID() const
{
    return m_Owner ? m_Owner->GetPlayerID() : -1;
}

const CProfileDataShipFight* CAIShipGroup::Profile() const
{
    const CAIShipGroupManager* manager = Manager(m_Owner);
    return manager ? manager->GetShipFightProfile() : nullptr;
}

// The area is looked up by name on each call and not kept, so one that no longer exists simply
// gives null. The pointer leads into the world's own area and must not be deleted.
CAreaShape* CAIShipGroup::FindGroupArea() const
{
    CWorldManager* world = World();
    CWorldArea* area = world && !m_Area.IsEmpty() ? world->FindArea(m_Area) : nullptr;
    return area ? &area->m_Shape : nullptr;
}

// --- Orders ---------------------------------------------------------------------------

void CAIShipGroup::StoreState(uint32 state)
{
    // Keeping the same state leaves its start time alone. Orders go through Reset, which returns
    // the state to idle, so giving the same order twice does restart the clock.
    if (state == m_State)
        return;
    m_State = state;
    m_StateStartTime = Now();
}

// A scattered group first gathers in STATE_PREPAREATTACK and has no current target yet; a single
// ship or a close group attacks at once. The current target must be set before
// ExecuteCurrentAction, since GiveShipOrder reads it and would otherwise stop the ships.
void CAIShipGroup::Attack(int32 mainTarget)
{
    Reset();
    m_MainTargetHID = mainTarget;
    if (NeedsPreparation()) {
        StoreState(STATE_PREPAREATTACK);
        StartPrepareAttack();
        return;
    }
    StoreState(STATE_ATTACK);
    if (m_MainTargetHID != m_CurrentTargetHID) {
        m_CurrentTargetHID = m_MainTargetHID;
        m_AttackTargetStartTime = 0;
    }
    ExecuteCurrentAction();
}

// No order goes out here: the ships move when StepState finds the group without a target and with
// no ship moving.
void CAIShipGroup::Patrol()
{
    Reset();
    m_State = STATE_PATROL;
}

// Reset has set m_NextMoveTime to 0, so the first tick without a target already sends the ships to
// a point round the position.
void CAIShipGroup::Guard(const CFixedVector3& position, int64 radius)
{
    Reset();
    StoreState(STATE_GUARD);
    m_GuardPosition = position;
    m_ProtectionRadius = radius;
}

void CAIShipGroup::GuardArea(const CZQString& areaName, int64 radius)
{
    Reset();
    StoreState(STATE_GUARDAREA);
    m_Area = areaName;
    m_ProtectionRadius = radius;
}

// The state is taken even when the quest is not found; StepState then leaves the group waiting.
// With the quest present the given target is attacked at once, and later ones are picked by
// StepState.
void CAIShipGroup::KillQuestObjects(int32 questId, int32 target)
{
    Reset();
    m_QuestID = questId;
    StoreState(STATE_KILLQUESTOBJECTS);
    CWorldManager* world = World();
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    if (quests && quests->FindQuestInstance(questId)) {
        SetCurrentTarget(target);
        ExecuteCurrentAction();
    }
}

// Without an owner the former order stays in force, as the test comes before Reset. The first move
// is made by StepState.
void CAIShipGroup::Escort(int32 object, int64 radius)
{
    if (!m_Owner)
        return;
    Reset();
    m_State = STATE_ESCORT;
    m_EscortHID = object;
    m_ProtectionRadius = radius;
}

// Changes the state without Reset, so targets survive; this is how a gathered group passes from
// preparing to attacking its main target. StoreState only records the change, while this also
// starts the action that belongs to it.
void CAIShipGroup::SetState(uint32 state)
{
    if (state == m_State)
        return;
    m_State = state;
    m_StateStartTime = Now();
    if (state == STATE_ATTACK) {
        if (m_MainTargetHID != m_CurrentTargetHID) {
            m_CurrentTargetHID = m_MainTargetHID;
            m_AttackTargetStartTime = 0;
        }
        ExecuteCurrentAction();
    } else if (state == STATE_PREPAREATTACK) {
        StartPrepareAttack();
    }
}

// A new target gets a full hunting time, so the clock is cleared; naming the same target again
// must not prolong the hunt.
void CAIShipGroup::SetCurrentTarget(int32 hid)
{
    if (hid == m_CurrentTargetHID)
        return;
    m_CurrentTargetHID = hid;
    m_AttackTargetStartTime = 0;
}

// --- Membership -----------------------------------------------------------------------

void CAIShipGroup::AddShip(int32 hid)
{
    // A ship listed twice would count twice in the strength and get each order twice.
    if (HasShip(hid))
        return;
    if (CPropertyShipCombat* combat = Combat(Living(hid)))
        combat->m_FightModeBlocked = true;
    m_Ships.push_back(hid);
    UpdateStrength();
    // The newcomer gets the group's order at once: it attacks the current target, or ends its own
    // battle and stops if there is none.
    GiveShipOrder(hid);
}

// Lifts the block that AddShip set on the ship's fight mode. The ship gets no new order, so it
// goes on with its last one.
void CAIShipGroup::RemoveShip(int32 hid)
{
    const auto found = std::find(m_Ships.begin(), m_Ships.end(), hid);
    if (found == m_Ships.end())
        return;
    if (CPropertyShipCombat* combat = Combat(Living(hid)))
        combat->m_FightModeBlocked = false;
    m_Ships.erase(found);
    UpdateStrength();
}

void CAIShipGroup::ReleaseShips()
{
    StoreState(STATE_IDLE);
    // The list is emptied before the managers are called, so whatever they do to this group in
    // return cannot disturb the loop, and the group already counts as disbanded.
    const std::vector<int32> ships = std::exchange(m_Ships, {});
    m_Strength = 0;
    if (!m_Owner)
        return;
    for (const int32 hid : ships)
        m_Owner->m_TransportManager.SetShipTask(hid, SHIPTASK_NONE, 0, true);
}

// Both managers are told of each ship: the transport manager with group 0, which takes the ship
// out of this group's number, and the ship task that is set up for the way home.
void CAIShipGroup::GoHome()
{
    const std::vector<int32> ships = std::exchange(m_Ships, {});
    m_Strength = 0;
    if (m_Owner)
        for (const int32 hid : ships) {
            m_Owner->m_TransportManager.SetShipTask(hid, SHIPTASK_GOHOME, 0, true);
            m_Owner->m_ShipTaskManager.GetTask(hid).Init(SHIPTASK_GOHOME, hid);
        }
    StoreState(STATE_IDLE);
}

void CAIShipGroup::LeaveWorld()
{
    const std::vector<int32> ships = std::exchange(m_Ships, {});
    m_Strength = 0;
    if (!m_Owner)
        return;
    for (const int32 hid : ships) {
        m_Owner->m_TransportManager.SetShipTask(hid, SHIPTASK_LEAVEWORLD, 0, true);
        CAIShipTask& task = m_Owner->m_ShipTaskManager.GetTask(hid);
        // Init comes first, so that the order time and the quest set below stand whatever it
        // writes.
        task.Init(SHIPTASK_LEAVEWORLD, hid);
        task.m_ExecuteOrderTime = Now();
        task.m_QuestID = 0;
    }
}

// Only a damaged ship has use for a repair building: with one or more owned, ships below full
// hitpoints get SHIPTASK_FLEE. Undamaged ships, or all of them when there is no such building, get
// SHIPTASK_RUNAWAY. The state is left as it is; the empty list alone ends the group's ticks.
void CAIShipGroup::Flee()
{
    const std::vector<int32> ships = std::exchange(m_Ships, {});
    m_Strength = 0;
    if (!m_Owner)
        return;
    const int32 repairs = CountOwnObjects(GetPlayerID(), kBuildingRepair);
    for (const int32 hid : ships) {
        const CPropertyHitpoints* hitpoints = Hitpoints(Living(hid));
        if (repairs > 0 && hitpoints && hitpoints->GetShare() < kFullShare) {
            m_Owner->m_ShipTaskManager.SetTask(hid, 0, SHIPTASK_FLEE);
        } else {
            m_Owner->m_TransportManager.SetShipTask(hid, SHIPTASK_RUNAWAY, 0, true);
            m_Owner->m_ShipTaskManager.GetTask(hid).Init(SHIPTASK_RUNAWAY, hid);
        }
    }
}

void CAIShipGroup::SetShipsTask(int32 task)
{
    if (!m_Owner)
        return;
    // A copy is walked, since a task change may alter the group's membership and with it m_Ships.
    const std::vector<int32> ships = m_Ships;
    for (const int32 hid : ships)
        m_Owner->m_TransportManager.SetShipTask(hid, task, m_GroupID, true);
}

// Sends every ship to the very same point, without the rings that MoveGroupTo lays out.
void CAIShipGroup::MoveShipsTo(const CFixedVector3& point)
{
    for (const int32 hid : m_Ships)
        if (CPropertyWalking* walking = Walking(Living(hid)))
            walking->MoveTo(point.m_x, point.m_z);
}

// --- Queries ----------------------------------------------------------------------------

bool CAIShipGroup::GetPosition(CFixedVector3& out) const
{
    // Only an empty list gives false. If there are ships but none is found living, the result is
    // true with the origin as position.
    if (m_Ships.empty())
        return false;
    out = CFixedVector3();
    if (m_Ships.size() == 1) {
        if (const CHandle* ship = Living(m_Ships.front()))
            out = GroundPosition(ship);
        return true;
    }
    // The position is the median, taken for x and z separately, so one straggler does not pull it
    // away; it need not be the place of any ship. With x values 10, 12 and 100 it is 12, where the
    // mean would be about 41; with 10, 12, 20 and 100 it is (12 + 20) / 2 = 16.
    std::vector<int64> xs;
    std::vector<int64> zs;
    for (const int32 hid : m_Ships)
        if (const CHandle* ship = Living(hid)) {
            xs.push_back(ship->m_Position.m_x);
            zs.push_back(ship->m_Position.m_z);
        }
    if (xs.empty())
        return true;
    std::sort(xs.begin(), xs.end());
    std::sort(zs.begin(), zs.end());
    const size_t middle = xs.size() / 2;
    if (xs.size() % 2 == 1)
        out = CFixedVector3(xs[middle], 0, zs[middle]);
    else
        out = CFixedVector3((xs[middle - 1] + xs[middle]) / 2, 0, (zs[middle - 1] + zs[middle]) / 2);
    return true;
}

// The widest gap to the point; ships that are not found are left out, and 0 results if none is
// left.
int64 CAIShipGroup::GetMaxShipDistance(const CFixedVector3& point) const
{
    int64 farthest = 0;
    for (const int32 hid : m_Ships)
        if (const CHandle* ship = Living(hid))
            farthest = std::max(farthest, Distance(ship->m_Position, point));
    return farthest;
}

// A lone ship has nobody to wait for. Otherwise the ship farthest from the median decides, and a
// distance of exactly the limit already counts as scattered. Missing data is answered with
// gathering first.
bool CAIShipGroup::NeedsPreparation() const
{
    if (m_Ships.size() < 2)
        return false;
    CFixedVector3 position;
    const CProfileDataShipFight* fight = Profile();
    if (!fight || !GetPosition(position))
        return true;
    return GetMaxShipDistance(position) >= fight->GetShareShipsMinDistance();
}

bool CAIShipGroup::IsInBattle() const
{
    for (const int32 hid : m_Ships) {
        const CPropertyShipCombat* combat = Combat(Living(hid));
        if (combat && combat->m_BattleState == CPropertyShipCombat::BATTLE_FIGHT)
            return true;
    }
    return false;
}

// Two limits apply, one for a group in battle and one for a group on its way. Callers read 0,
// which also comes back without a profile, as fleeing switched off.
int32 CAIShipGroup::GetFleePercentage() const
{
    const CProfileDataShipFight* fight = Profile();
    if (!fight)
        return 0;
    return IsInBattle() ? fight->GetShipGroupFleePercentage() : fight->GetShipGroupFleeMovePercentage();
}

// Own strength as a percentage of the enemy's round the point: 30 against 40 gives 75. Without
// enemies it is 1000, which passes for ample strength in the comparisons. With useLocal the
// player's ships near the point count, not just this group's, so a strong fleet nearby raises the
// figure. The product is formed in 64 bits so that large strengths do not overflow.
int32 CAIShipGroup::GetStrengthPercentage(const CFixedVector3& point, int64 radius, bool useLocal) const
{
    const CAIShipGroupManager* manager = Manager(m_Owner);
    const int32 enemy = manager ? manager->GetEnemyStrength(GetPlayerID(), point, radius) : 0;
    if (enemy <= 0)
        return 1000;
    const int32 own = useLocal && manager ? manager->GetPlayerStrength(GetPlayerID(), point, radius) : m_Strength;
    return static_cast<int32>(static_cast<int64>(own) * 100 / enemy);
}

// Compares two places: the player's strength round the group, against the enemy's round the main
// target. It tells whether what has gathered so far is enough for the fight ahead.
int32 CAIShipGroup::GetStrengthPercentageAtTarget() const
{
    const CHandle* target = Living(m_MainTargetHID);
    const CProfileDataShipFight* fight = Profile();
    const CAIShipGroupManager* manager = Manager(m_Owner);
    CFixedVector3 position;
    if (!target || !fight || !manager || !GetPosition(position))
        return 1000;
    const int64 radius = fight->GetShipGroupDangerRadius();
    const int32 enemy = manager->GetEnemyStrength(GetPlayerID(), GroundPosition(target), radius);
    if (enemy <= 0)
        return 1000;
    return static_cast<int32>(static_cast<int64>(manager->GetPlayerStrength(GetPlayerID(), position, radius)) * 100 /
                              enemy);
}

void CAIShipGroup::UpdateStrength()
{
    m_Strength = 0;
    for (const int32 hid : m_Ships)
        m_Strength += ShipStrength(hid);
}

// --- Orders to the ships -------------------------------------------------------------------

void CAIShipGroup::GiveShipOrder(int32 hid)
{
    CHandle* ship = Living(hid);
    if (!ship)
        return;
    CPropertyShipCombat* combat = Combat(ship);
    // A usable target goes before the state's own task, so an escort ship fights instead of
    // following. A ship without a combat property keeps its course.
    if (Usable(m_CurrentTargetHID)) {
        if (!combat)
            return;
        combat->m_FightMode = 1;
        combat->Attack(m_CurrentTargetHID);
        return;
    }
    CPropertyWalking* walking = Walking(ship);
    if (combat)
        combat->ResetBattle(true);
    if (walking)
        walking->Stop();
    // By now the ship has left its battle and stopped. Only escorts get a new course here; guards
    // are moved by ExecuteCurrentAction, patrols by StepState.
    if (m_State != STATE_ESCORT)
        return;
    const CHandle* escorted = Usable(m_EscortHID);
    CPropertyWalking* escortedWalking = Walking(escorted);
    const CProfileDataBalancing* balancing = Balancing();
    if (!escortedWalking || !walking || !balancing)
        return;
    const int64 distance = ship->GetDistanceTo(escorted->m_Position);
    // A ship close enough to its charge stays stopped, which keeps it from circling round it with
    // each renewed order.
    if (distance < balancing->GetEscortMaxDistance())
        return;
    // If the charge is moving and more than 3.0 away, the ship heads for where it will be after
    // the time offset, as aiming at its present place would leave the ship trailing behind. Nearer
    // by, or with a resting charge, it moves next to the object itself.
    if (escortedWalking->IsMoving() && balancing->GetEscortTimeOffset() != 0 && distance > 3 * kUnit) {
        const CFixedVector3 ahead = escortedWalking->GetPositionAt(balancing->GetEscortTimeOffset());
        walking->MoveTo(ahead.m_x, ahead.m_z);
        return;
    }
    walking->MoveNextToObject(balancing->GetEscortTargetDistance(), m_EscortHID, false);
}

void CAIShipGroup::ExecuteCurrentAction()
{
    const std::vector<int32> ships = m_Ships;
    for (const int32 hid : ships)
        GiveShipOrder(hid);
    CFixedVector3 position;
    if (m_State == STATE_GUARD) {
        if (!GetPosition(position))
            return;
        // The radius is cut to whole units. With 10.0 and draws of 27 and 450, r is 7 and a is 90,
        // so the new point lies 7.0 from the guard position along z. A radius below 1.0 gives
        // whole 0, and the test avoids dividing by it; both numbers are drawn even then.
        const int64 whole = m_ProtectionRadius >> 12;
        const uint32 first = NextRandom();
        const uint32 second = NextRandom();
        const int64 r = whole > 0 ? static_cast<int64>(first % static_cast<uint64>(whole)) : 0;
        const int64 a = static_cast<int64>(second % 360);
        MoveGroupTo(CFixedVector3::Add(m_GuardPosition, AngleOffset(a, r * kUnit)), 3, 5);
    } else if (m_State == STATE_GUARDAREA) {
        CAreaShape* area = FindGroupArea();
        CWorldManager* world = World();
        CFixedVector3 destination;
        if (!area || !world || !GetPosition(position) || !world->GetRandomPointInArea(*area, destination))
            return;
        destination.m_y = 0;
        MoveGroupTo(destination, 3, 5);
    }
}

void CAIShipGroup::MoveGroupTo(const CFixedVector3& point, int64 ringRadius, int64 ringStep)
{
    if (m_Ships.empty())
        return;
    const CProfileDataBalancing* balancing = Balancing();
    // With group movement on, the whole formation is left to GroupMove and the two ring parameters
    // have no effect.
    if (balancing && balancing->GetUseGroupMovement()) {
        std::vector<CHandle*> ships;
        for (const int32 hid : m_Ships)
            if (CHandle* ship = Living(hid))
                ships.push_back(ship);
        if (!ships.empty())
            CPropertyWalking::GroupMove(ships, point.m_x, point.m_z);
        return;
    }
    // The ring is centred on a free spot near the point; without one found
    // the point itself stays the centre.
    CFixedVector3 centre = point;
    int32 direction = 0;
    CPropertyObjectSpawner::FindFreeSpawnPosition(centre, direction, kFreeSpotRadius, kFreeSpotMode);
    for (size_t i = 0; i < m_Ships.size(); ++i) {
        CPropertyWalking* walking = Walking(Living(m_Ships[i]));
        if (!walking)
            continue;
        const int64 index = static_cast<int64>(i);
        // Eight ships share a ring, 45 degrees apart, and each further eight get a ring wider by
        // ringStep. Ship 9 has 9 / 8 = 1 and 405 % 360 = 45, so it goes to 45 degrees on the
        // second ring. Ships that cannot move still use up their place and leave a gap.
        const int64 radius = ringRadius + (index / 8) * ringStep;
        const CFixedVector3 destination = CFixedVector3::Add(centre, AngleOffset((45 * index) % 360, radius));
        walking->MoveTo(destination.m_x, destination.m_z);
    }
}

void CAIShipGroup::GotoRandomPosition()
{
    CWorldManager* world = World();
    const CProfileDataBalancing* balancing = Balancing();
    if (!world)
        return;
    // At least 1, since the random numbers are reduced by these values and a size of 0 would
    // divide by zero. The clamping below still gets the world's real size.
    const int64 width = std::max(world->GetWidth(), 1);
    const int64 height = std::max(world->GetHeight(), 1);
    const int64 x = static_cast<int64>(NextRandom() % static_cast<uint64>(width));
    const int64 z = static_cast<int64>(NextRandom() % static_cast<uint64>(height));
    CFixedVector3 point;
    ClampToWorldCorners(world->GetWidth(), world->GetHeight(), point, CFixedVector3(x * kUnit, 0, z * kUnit));
    MoveGroupTo(point, balancing ? balancing->GetShipGroupDistanceToCenter() : 0,
                balancing ? balancing->GetShipGroupDistanceToNeighbour() : 0);
}

void CAIShipGroup::GotoIsland()
{
    CWorldManager* world = World();
    if (!world)
        return;
    std::vector<int32> islands = world->GetIslandsWithPlayer(GetPlayerID());
    if (islands.size() < 2) {
        GotoRandomPosition();
        return;
    }
    // The last island is left out so that the patrol moves on; with two islands it goes back and
    // forth between them.
    if (m_LastIslandID != -1)
        std::erase(islands, m_LastIslandID);
    if (islands.empty())
        return;
    const int32 islandId = islands[NextRandom() % islands.size()];
    m_LastIslandID = islandId;
    CFixedVector3 destination;
    if (const CIslandRecord* record = world->GetIsland(islandId, false))
        destination.FromVector2(record->GetWorldPosition());
    // The draw is among buildings, not among types: with three of one type and one of another, the
    // first type is hit three times in four. If the player has none here, station stays 0 and the
    // ships head for the island's own position.
    std::vector<int32> stations;
    if (const CIsland* island = world->GetIsland(islandId))
        for (const int32 type : {1, 12, 20, 13})
            island->ForEachObject(type, GetPlayerID(), [&](int32 hid) { stations.push_back(hid); });
    int32 station = 0;
    if (!stations.empty()) {
        station = stations[NextRandom() % stations.size()];
        if (const CHandle* building = Living(station))
            destination = GroundPosition(building);
    }
    const std::vector<int32> ships = m_Ships;
    for (const int32 hid : ships) {
        CPropertyWalking* walking = Walking(Living(hid));
        if (!walking)
            continue;
        if (station != 0)
            GotoBuilding(station, hid);
        else
            walking->MoveTo(destination.m_x, destination.m_z);
    }
}

void CAIShipGroup::GotoBuilding(int32 buildingHid, int32 shipHid)
{
    const CHandle* building = Living(buildingHid);
    CPropertyWalking* walking = Walking(Living(shipHid));
    if (!building || !walking)
        return;
    // Drawn for each ship, from 5.0 to 14.0, so ships sent to one building do not all aim at the
    // same spot. The direction is the building's own, turned back by 90 degrees.
    const int64 distance = (static_cast<int64>(NextRandom() % 10) + 5) * kUnit;
    walking->MoveRelativeToObject(buildingHid, building->m_Direction - 90 * kUnit, distance, false, true);
}

// Finds where to gather before an attack. Without a living main target that is the group's own
// position, and without a profile or any ships it is the origin.
CFixedVector3 CAIShipGroup::GetAttackPosition() const
{
    CFixedVector3 group;
    const CProfileDataShipFight* fight = Profile();
    const CAIShipGroupManager* manager = Manager(m_Owner);
    if (!fight || !manager || !GetPosition(group))
        return CFixedVector3();
    CFixedVector3 result = group;
    if (const CHandle* target = Living(m_MainTargetHID)) {
        const CFixedVector3 targetPosition = GroundPosition(target);
        CFixedVector3 direction = CFixedVector3::Subtract(targetPosition, group);
        direction.Normalize();
        int32 lowest = std::numeric_limits<int32>::max();
        // Seven points are tried on the line from the target back towards the group, 80.0 to 200.0
        // away. The least enemy strength wins, and the strict comparison keeps the point nearest
        // the target on a tie: strengths of 50, 20 and 20 at 80, 100 and 120 choose 100. A group
        // closer than the chosen distance has to draw back.
        for (int64 s = 80; s <= 200; s += 20) {
            const CFixedVector3 point = CFixedVector3::Subtract(targetPosition, CFixedVector3::Scale(direction, s * kUnit));
            const int32 enemy = manager->GetEnemyStrength(GetPlayerID(), point, fight->GetShipDangerRadius());
            if (enemy < lowest) {
                lowest = enemy;
                result = point;
            }
        }
    }
    // The point may lie on land, so it is moved to one the first ship can pass; that ship stands
    // for the whole group. If this fails, the point stays as computed.
    const CPropertyWalking* walking = m_Ships.empty() ? nullptr : Walking(Living(m_Ships.front()));
    if (const CPathplannerUnit* unit = walking ? walking->GetUnit() : nullptr) {
        CFixedVector2 point(result.m_x, result.m_z);
        if (unit->SnapToPassable(point))
            result = CFixedVector3(point.m_x, 0, point.m_z);
    }
    return result;
}

void CAIShipGroup::StartPrepareAttack()
{
    const CProfileDataBalancing* balancing = Balancing();
    // The point is kept because FindTarget searches round it while the group gathers, and
    // StepState compares later points with it.
    m_TargetPosition = GetAttackPosition();
    MoveGroupTo(m_TargetPosition, balancing ? balancing->GetShipGroupDistanceToCenter() : 0,
                balancing ? balancing->GetShipGroupDistanceToNeighbour() : 0);
}

// --- Targets -------------------------------------------------------------------------------

bool CAIShipGroup::CollectEnemyShips(std::vector<int32>& list, const CFixedVector3& point, int64 radius) const
{
    const int32 own = GetPlayerID();
    const CAIShipGroupManager* manager = Manager(m_Owner);
    if (own < 0)
        return false;
    for (int32 slot = 0; slot < kPlayerSlots; ++slot) {
        const CPlayer* player = Player(slot);
        // Left out are the group's own player, empty or inactive slots, the outlaws and players
        // whose treaty is 2 or higher. The treaty is asked for only if the own id is at most 29.
        if (slot == own || !player || !player->IsActive() || (own <= 29 && player->GetTreatyStatus(own) >= 2) ||
            player->m_NationID == kNationOutlaws)
            continue;
        for (const int32 hid : player->m_Ships) {
            // Ships under a hunting block, not attackable, or in the caught state are passed over.
            // A ship exactly at the radius is outside, whereas CollectEnemyTowers still takes a
            // tower at that distance.
            const CHandle* ship = Usable(hid);
            if (!ship || (manager && manager->IsTargetBlocked(hid)) || !IsAttackableBy(ship, own) ||
                ship->GetDistanceTo(point) >= radius || player->GetAIShipState(hid) == kShipStateCaught)
                continue;
            list.push_back(hid);
        }
    }
    // Tells whether the list holds anything at all, including entries that were there before the
    // call.
    return !list.empty();
}

void CAIShipGroup::CollectEnemyTowers(std::vector<int32>& list, const CFixedVector3& point, int64 radius) const
{
    const int32 own = GetPlayerID();
    const CAIShipGroupManager* manager = Manager(m_Owner);
    if (own < 0)
        return;
    for (int32 slot = 0; slot < kPlayerSlots; ++slot) {
        const CPlayer* player = Player(slot);
        if (slot == own || !player || !player->IsActive() || (own <= 29 && player->GetTreatyStatus(own) >= 2) ||
            player->m_NationID == kNationOutlaws)
            continue;
        for (const int32 hid : player->m_Towers) {
            const CHandle* tower = Usable(hid);
            if (tower && !(manager && manager->IsTargetBlocked(hid)) && IsAttackableBy(tower, own) &&
                tower->GetDistanceTo(point) <= radius)
                list.push_back(hid);
        }
    }
}

// Picks one enemy from ships, and towers if the profile allows them, within the radius of the
// centre; 0 means none. With useLocal the strength test counts all the player's ships near a
// candidate and not the group alone.
int32 CAIShipGroup::SelectTarget(const CFixedVector3& centre, int64 radius, bool useLocal)
{
    const CProfileDataShipFight* fight = Profile();
    const CAIShipGroupManager* manager = Manager(m_Owner);
    if (!fight || !manager)
        return 0;
    // Stays null in other states or when the area is not found, and then no area limits the
    // choice.
    CAreaShape* area = m_State == STATE_GUARDAREA ? FindGroupArea() : nullptr;
    const bool inBattle = IsInBattle();
    std::vector<int32> candidates;
    CollectEnemyShips(candidates, centre, radius);
    if (fight->GetDestroyTowers())
        CollectEnemyTowers(candidates, centre, radius);
    int32 best = 0;
    int32 bestHitpoints = std::numeric_limits<int32>::max();
    int64 bestDistance = std::numeric_limits<int64>::max();
    int32 bestStrength = 0;
    for (const int32 hid : candidates) {
        const CHandle* candidate = Usable(hid);
        if (!candidate)
            continue;
        const CFixedVector3 position = GroundPosition(candidate);
        // Candidates guarded too strongly are skipped: with a limit of 80, own 30 against 40 gives
        // 75 and the candidate is out. A group already in battle or on escort duty does not get
        // this choice and may take any enemy.
        if (fight->GetIgnoreEnemyStrengthPercentage() != 0 && !inBattle && m_State != STATE_ESCORT &&
            GetStrengthPercentage(position, fight->GetIgnoreEnemyCheckRange(), useLocal) <
                fight->GetIgnoreEnemyStrengthPercentage())
            continue;
        const int32 strength = manager->GetShipStrength(hid);
        // A target without strength is passed over once one with strength has been chosen, but it
        // may still be taken while nothing better is known.
        if (strength == 0 && bestStrength > 0)
            continue;
        // The candidate's own position is tested against the guarded area (a
        // test of the centre would let a group outside its area take nothing
        // and one inside take targets far outside it).
        if (area && !area->ContainsPoint(position))
            continue;
        const bool attacking = IsAttackingPlayer(candidate, GetPlayerID());
        const CPropertyHitpoints* hitpointsProperty = Hitpoints(candidate);
        // Without hitpoints the value is -1, which ranks before every real figure.
        const int32 hitpoints = hitpointsProperty ? hitpointsProperty->GetHitpoints() : -1;
        const int64 distance = candidate->GetDistanceTo(centre);
        // Fewest hitpoints win, then the shorter distance: of two with 300, the one at 10.0 beats
        // the one at 20.0. An enemy attacking this player replaces the best so far regardless of
        // both, and later candidates are measured against its values.
        if (attacking || hitpoints < bestHitpoints || (hitpoints == bestHitpoints && distance < bestDistance)) {
            best = hid;
            bestHitpoints = hitpoints;
            bestDistance = distance;
            bestStrength = strength;
        }
    }
    return best;
}

int32 CAIShipGroup::FindTarget()
{
    const CProfileDataShipFight* fight = Profile();
    if (!m_Owner || GetPlayerID() > 29 || !Player(GetPlayerID()) || !fight)
        return 0;
    int64 radius = m_State == STATE_PATROL ? fight->GetShipPatrolSearchDistance() : fight->GetShipGroupSearchDistance();
    CFixedVector3 centre;
    // The centre follows the duty: the escorted object, the guarded position or the gathering
    // point. Other states search round the group itself, and a guarded area differs from them only
    // in its radius.
    switch (m_State) {
    case STATE_ESCORT:
        if (const CHandle* escorted = Living(m_EscortHID))
            centre = GroundPosition(escorted);
        radius = m_ProtectionRadius;
        break;
    case STATE_GUARD:
        centre = m_GuardPosition;
        radius = m_ProtectionRadius;
        break;
    case STATE_PREPAREATTACK:
        centre = m_TargetPosition;
        break;
    default:
        if (!GetPosition(centre))
            return 0;
        break;
    }
    if (m_State == STATE_GUARDAREA)
        radius = m_ProtectionRadius;
    int32 target = SelectTarget(centre, radius, false);
    if (target != 0)
        return target;
    // Only roaming groups search again, round each ship in turn, as a ship far from the median may
    // have enemies in reach that the first search missed. Here the player's local strength counts,
    // and the first hit ends the loop.
    if (m_State == STATE_ATTACK || m_State == STATE_PATROL) {
        const std::vector<int32> ships = m_Ships;
        for (const int32 hid : ships) {
            const CHandle* ship = Living(hid);
            if (!ship)
                continue;
            target = SelectTarget(GroundPosition(ship), radius, true);
            if (target != 0)
                break;
        }
    }
    return target;
}

// Hunting blocks are not looked at here, so DoGameTick tests them separately before returning to
// the main target.
bool CAIShipGroup::IsTargetValid(int32 hid) const
{
    const CHandle* target = Usable(hid);
    return target && IsAttackableBy(target, GetPlayerID());
}

bool CAIShipGroup::AnyShipMoving() const
{
    for (const int32 hid : m_Ships)
        if (IsMoving(Living(hid)))
            return true;
    return false;
}

// --- The per-second step ------------------------------------------------------------------

void CAIShipGroup::CheckRepair()
{
    // Ships leave for repair only if the player owns a repair building and the profile sets a
    // limit; groups on a quest hold on to theirs.
    const CProfileDataShipFight* fight = Profile();
    if (!m_Owner || m_State == STATE_KILLQUESTOBJECTS || CountOwnObjects(GetPlayerID(), kBuildingRepair) == 0 ||
        !fight || fight->GetRepairHitpointPercentage() == 0)
        return;
    int32 threshold = fight->GetRepairHitpointPercentage();
    CFixedVector3 position;
    const CHandle* target = Living(m_CurrentTargetHID);
    // In a fight against a ship, with at most twice the enemy's strength, the limit drops to 10
    // percent, since each ship sent away would weaken the group when it matters.
    if (IsInBattle() && target && target->GetProperty(PROPERTYTYPE_SHIP) && GetPosition(position) &&
        GetStrengthPercentage(position, fight->GetShipGroupDangerRadius(), false) <= 200 && threshold >= 10)
        threshold = 10;
    // The index moves on only if the ship stays, as erasing shifts the next one into its place.
    // Shares are in hundredths of a percent: with a limit of 25, a share of 2550 gives 25 and
    // stays, while 2499 gives 24 and leaves.
    for (size_t i = 0; i < m_Ships.size();) {
        const int32 hid = m_Ships[i];
        const CPropertyHitpoints* hitpoints = Hitpoints(Living(hid));
        if (!hitpoints || hitpoints->GetShare() / 100 >= threshold) {
            ++i;
            continue;
        }
        m_Ships.erase(m_Ships.begin() + static_cast<std::ptrdiff_t>(i));
        m_Owner->m_ShipTaskManager.SetTask(hid, 0, SHIPTASK_FLEE);
        UpdateStrength();
    }
}

void CAIShipGroup::DropLostShips()
{
    const size_t before = m_Ships.size();
    // Erasing comes before any other step of the tick, so later ones do not count sunken ships in
    // the strength or in the position.
    std::erase_if(m_Ships, [](int32 hid) { return !Usable(hid); });
    if (m_Ships.size() != before)
        UpdateStrength();
}

void CAIShipGroup::DoGameTick()
{
    if (m_Ships.empty() || m_State == STATE_IDLE)
        return;
    DropLostShips();
    if (m_Ships.empty())
        return;
    const CProfileDataShipFight* fight = Profile();
    CAIShipGroupManager* manager = Manager(m_Owner);
    const int32 now = Now();
    CFixedVector3 position;

    // The hunting limit.
    if (m_State != STATE_PREPAREATTACK) {
        // The clock starts on the first tick that finds the target within 60.0. Once the hunt
        // outlasts the profile's duration and the target is not fighting, it is given up; a
        // duration of 0 means no limit.
        const CHandle* target = Living(m_CurrentTargetHID);
        if (m_CurrentTargetHID != 0 && m_AttackTargetStartTime == 0 && target && GetPosition(position) &&
            target->GetDistanceTo(position) <= kHuntRange)
            m_AttackTargetStartTime = now;
        if (m_AttackTargetStartTime != 0 && fight && fight->GetShipHuntDuration() != 0 && target &&
            now - m_AttackTargetStartTime > fight->GetShipHuntDuration() && !target->IsFighting()) {
            // The block keeps the search further down from choosing the same ship again at once.
            // It needs the id, so it must come before the target is cleared.
            if (manager)
                manager->BlockTarget(m_CurrentTargetHID, now + fight->GetBlockEnemyShipTime());
            m_CurrentTargetHID = 0;
            m_AttackTargetStartTime = 0;
            ExecuteCurrentAction();
        }
    }

    CheckRepair();

    // The target upkeep.
    if (m_State == STATE_ESCORT && !Usable(m_EscortHID)) {
        // With the escorted object gone no new target is sought, but a living one is kept, so the
        // group ends its fight before StepState disbands it.
        if (m_CurrentTargetHID != 0 && !Usable(m_CurrentTargetHID)) {
            m_CurrentTargetHID = 0;
            m_AttackTargetStartTime = 0;
        }
    } else if (m_State != STATE_KILLQUESTOBJECTS) {
        int32 candidate = m_CurrentTargetHID;
        // The search runs at most every 5000 on the game clock, unless the target has become
        // invalid. Quest groups do not come here, as StepState chooses among their quest's
        // objects.
        if (now >= m_NextChangeTargetTime || !IsTargetValid(m_CurrentTargetHID)) {
            candidate = FindTarget();
            m_NextChangeTargetTime = now + 5000;
        }
        if (candidate != 0) {
            if (candidate != m_CurrentTargetHID) {
                // An enemy met while gathering starts the attack at once. The state is written
                // directly, because SetState would make the main target the current one in place
                // of the enemy just found.
                if (m_State == STATE_PREPAREATTACK)
                    m_State = STATE_ATTACK;
                m_CurrentTargetHID = candidate;
                m_AttackTargetStartTime = 0;
                ExecuteCurrentAction();
                if (m_State == STATE_PATROL)
                    return;
            }
        } else if (m_State == STATE_ATTACK && IsTargetValid(m_MainTargetHID) &&
                   !(manager && manager->IsTargetBlocked(m_MainTargetHID))) {
            // With no enemy found nearby, an attacking group turns back to the target of its
            // order, unless a hunting block still lies on it.
            SetCurrentTarget(m_MainTargetHID);
            ExecuteCurrentAction();
        } else if (m_CurrentTargetHID != 0) {
            m_CurrentTargetHID = 0;
            m_AttackTargetStartTime = 0;
        }
    }

    StepState();
}

// Relies on DoGameTick having renewed the current target just before; the attack and escort
// branches would otherwise act on an old one.
void CAIShipGroup::StepState()
{
    const CProfileDataShipFight* fight = Profile();
    const int32 now = Now();
    CFixedVector3 position;
    switch (m_State) {
    case STATE_ATTACK: {
        // Neither a nearby enemy nor the main target is left, so the attack is over.
        if (!IsTargetValid(m_CurrentTargetHID)) {
            GoHome();
            return;
        }
        const int32 flee = GetFleePercentage();
        if (fight && flee != 0 && GetPosition(position) &&
            GetStrengthPercentage(position, fight->GetShipGroupDangerRadius(), false) <= flee)
            Flee();
        return;
    }
    case STATE_ESCORT:
        // While there is a target the ships are fighting it, and a new escort course would pull
        // them out.
        if (m_CurrentTargetHID != 0)
            return;
        if (Usable(m_EscortHID)) {
            if (now >= m_NextMoveTime) {
                ExecuteCurrentAction();
                m_NextMoveTime = now + 5000;
            }
            return;
        }
        // Outlaw ships leave the world when their charge is gone; those of other players are
        // released for new tasks.
        if (const CPlayer* player = Player(GetPlayerID()); player && player->m_NationID == kNationOutlaws)
            LeaveWorld();
        else
            ReleaseShips();
        return;
    case STATE_PATROL:
        if (fight && GetPosition(position) && fight->GetShipPatrolFleePercentage() != 0 &&
            GetStrengthPercentage(position, fight->GetShipGroupDangerRadius(), false) <=
                fight->GetShipPatrolFleePercentage())
            Flee();
        // The next island is chosen only when every ship has come to rest, so stragglers are not
        // turned round on their way.
        if (m_CurrentTargetHID == 0 && !AnyShipMoving()) {
            GotoIsland();
            ++m_PatrolStations;
        }
        return;
    case STATE_GUARD:
    case STATE_GUARDAREA:
        if (m_CurrentTargetHID != 0 || now < m_NextMoveTime)
            return;
        ExecuteCurrentAction();
        // The pause is 20000 to 29000 in steps of 1000, so guarding groups do not all move in the
        // same rhythm.
        m_NextMoveTime = now + 20000 + static_cast<int32>(NextRandom() % 10) * 1000;
        return;
    case STATE_KILLQUESTOBJECTS: {
        // The next target is sought only when the present one is gone; it is then the nearest
        // usable object that the quest has spawned. None left means the work is done and the ships
        // leave the world, while a quest that cannot be found leaves them waiting.
        if (Usable(m_CurrentTargetHID))
            return;
        CWorldManager* world = World();
        CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
        const CQuestInstance* quest = quests ? quests->FindQuestInstance(m_QuestID) : nullptr;
        if (!quest || !GetPosition(position))
            return;
        int32 nearest = 0;
        int64 nearestDistance = std::numeric_limits<int64>::max();
        for (const int32 hid : quest->m_SpawnedObjects) {
            const CHandle* object = Usable(hid);
            if (!object)
                continue;
            const int64 distance = object->GetDistanceTo(position);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = hid;
            }
        }
        if (nearest == 0) {
            LeaveWorld();
            return;
        }
        if (nearest == m_CurrentTargetHID)
            return;
        m_CurrentTargetHID = nearest;
        m_AttackTargetStartTime = 0;
        ExecuteCurrentAction();
        return;
    }
    case STATE_PREPAREATTACK: {
        if (!IsTargetValid(m_MainTargetHID)) {
            ReleaseShips();
            return;
        }
        // Nobody moving means the group has gathered. This is tested before the strength, so a
        // group that has arrived attacks without a further look at the odds.
        if (!AnyShipMoving()) {
            SetState(STATE_ATTACK);
            return;
        }
        const CHandle* main = Living(m_MainTargetHID);
        // The enemy round the target is weighed against the whole group, wherever its ships are; a
        // group too weak even so gives up before the fight.
        if (fight && fight->GetShipGroupFleePercentage() != 0 && main &&
            GetStrengthPercentage(GroundPosition(main), fight->GetShipGroupDangerRadius(), false) <
                fight->GetShipGroupFleePercentage()) {
            Flee();
            return;
        }
        // Waiting for stragglers ends early if the strength already present is enough for the
        // enemy at the target.
        if (fight && GetPosition(position) &&
            GetStrengthPercentageAtTarget() > fight->GetStopWaitingMinStrengthPercentage()) {
            SetState(STATE_ATTACK);
            return;
        }
        // The time limit keeps one blocked or slow ship from holding up the attack for ever; 0
        // means no limit.
        if (fight && fight->GetMaxShareShipsTime() != 0 && now - m_StateStartTime > fight->GetMaxShareShipsTime()) {
            SetState(STATE_ATTACK);
            return;
        }
        if (now >= m_NextMoveTime) {
            const CFixedVector3 next = GetAttackPosition();
            // The ships are sent anew only if the best point has shifted by 5.0 or more, so small
            // changes do not disturb them. The pause begins with such a move; until then the point
            // is worked out on each tick.
            if (Distance(next, m_TargetPosition) >= 5 * kUnit) {
                const CProfileDataBalancing* balancing = Balancing();
                m_TargetPosition = next;
                MoveGroupTo(m_TargetPosition, balancing ? balancing->GetShipGroupDistanceToCenter() : 0,
                            balancing ? balancing->GetShipGroupDistanceToNeighbour() : 0);
                m_NextMoveTime = now + 5000;
            }
        }
        return;
    }
    default:
        return;
    }
}

void CAIShipGroup::GetDebugText(std::vector<std::string>& lines) const
{
    char line[256];
    const int32 now = Now();
    lines.emplace_back("**********************");
    // A state beyond the table prints as an empty name instead of reading past its end.
    const char* name = m_State < 8 ? kStateNames[m_State] : "";
    std::string state = name;
    if (m_State == STATE_ATTACK)
        state += " " + std::to_string(m_CurrentTargetHID);
    else if (m_State == STATE_ESCORT)
        state += " " + std::to_string(m_EscortHID);
    std::snprintf(line, sizeof(line), "Group %d State : %s ShipCount : %d GroupStrength : %d", m_GroupID,
                  state.c_str(), GetShipCount(), m_Strength);
    lines.emplace_back(line);
    if (m_CurrentTargetHID != 0) {
        lines.push_back("CurrentTarget : " + std::to_string(m_CurrentTargetHID));
        if (m_AttackTargetStartTime != 0 && now - m_AttackTargetStartTime >= 0) {
            CZQString duration;
            duration.FormatDuration("AttackDuration :", now - m_AttackTargetStartTime);
            lines.emplace_back(duration.GetString());
        }
    }
    if (now - m_StateStartTime >= 0) {
        CZQString duration;
        duration.FormatDuration("StateDuration :", now - m_StateStartTime);
        lines.emplace_back(duration.GetString());
    }
    CFixedVector3 position;
    if (const CProfileDataShipFight* fight = Profile(); fight && GetPosition(position)) {
        // Shows the figure that StepState weighs in the same state, so the text explains why a
        // group attacks or flees.
        const int32 percent = m_State == STATE_PREPAREATTACK
                                  ? GetStrengthPercentageAtTarget()
                                  : GetStrengthPercentage(position, fight->GetShipGroupDangerRadius(), false);
        std::snprintf(line, sizeof(line), "StrengthPercentageToEnemy : %d%%", percent);
        lines.emplace_back(line);
    }
    CWorldManager* world = m_QuestID != 0 ? World() : nullptr;
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    const CQuestInstance* quest = quests ? quests->FindQuestInstance(m_QuestID) : nullptr;
    if (quest && quest->GetDefinition() && quest->GetDefinition()->GetStandard()) {
        const CTextEngine* texts = CTextEngine::GetInstance();
        const CZQString name(texts ? texts->GetText(static_cast<uint32>(quest->GetQuestGUID())) : CZQStringW());
        lines.push_back(std::string("Quest : ") + name.GetString());
    }
    for (const int32 hid : m_Ships)
        lines.push_back(std::to_string(hid));
    lines.emplace_back("**********************");
}
