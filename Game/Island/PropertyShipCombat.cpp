// The ship combat: the battle states, the target search, the approach, the
// broadside with its delayed damages, retaliation and the return, the group
// of ships around a leader, and the savegame.

#include "Game/Island/PropertyShipCombat.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyBallisticObject.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyWalking.h"
#include "al/ALImplementation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"
#include "engine/services/Logger.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <limits>

namespace
{

// One tile in 20.12 fixed point, which is also the fixed-point 1.0. Multiplying a plain count by
// it therefore turns the count into a 20.12 value, as GetShotDamage does with the attack speed and
// the number of muzzles.
constexpr int64 kTile = 4096;
// The distance (3D, 20.12) within which an approaching ship makes the sounds of a fight.
constexpr int64 kFightSoundDistance = 20 * kTile;
// Half a tile per group member in the approach distance, at most 2.5 tiles.
constexpr int64 kGroupDistanceStep = 2048;
// Reached by a leader with four comrades, since 5 * 2048 = 10240; larger groups keep the same
// distance.
constexpr int64 kGroupDistanceMaximum = 10240;
constexpr int32 kSoundChannel = 30;

CGameEngine* Engine()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    return world ? world->GetGameEngine() : nullptr;
}

int32 NextRandom()
{
    CGameEngine* engine = Engine();
    return engine ? static_cast<int32>(engine->NextRandom()) : 0;
}

// Other ships are remembered by HID and looked up again at each use, because they may vanish
// between two ticks. The callers take a null result to mean that the object is gone.
CHandle* Live(int32 hid) { return GetHandleByHID(hid); }

// Null goes in and null comes out, so CombatOf(Live(hid)) needs one check at the end: it covers
// both a vanished object and one without this property. WalkingOf and HitpointsOf work the same
// way.
CPropertyShipCombat* CombatOf(const CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyShipCombat*>(object->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) : nullptr;
}

CPropertyWalking* WalkingOf(const CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}

CPropertyHitpoints* HitpointsOf(const CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyHitpoints*>(object->GetProperty(PROPERTYTYPE_HITPOINTS)) : nullptr;
}

// Drops the height, so that range and angle tests built on it compare positions on the water
// plane.
CFixedVector2 Ground(const CFixedVector3& v) { return CFixedVector2(v.m_x, v.m_z); }

bool IsMoving(const CBaseObject* object)
{
    const CPropertyWalking* walking = WalkingOf(object);
    return walking && walking->IsMoving();
}

// A 20.12 angle in whole degrees 0..359.
int32 WholeDegrees(int64 angle)
{
    // The shift rounds down and the remainder keeps the sign, hence the correction below. For
    // example -0.5 degrees is -2048, which shifts to -1 and becomes 359; 370 degrees becomes 10.
    int64 degrees = (angle >> 12) % 360;
    if (degrees < 0)
        degrees += 360;
    return static_cast<int32>(degrees);
}

// Two directions in whole degrees lie within half of the opening angle of each other.
bool WithinHalfAngle(int32 a, int32 b, int32 openingAngle)
{
    // Both directions must already lie in 0..359. The second test below covers pairs on either
    // side of north: 350 and 10 with an opening angle of 60 differ by 340, which is at least 360 -
    // 30, so they match.
    const int32 difference = a > b ? a - b : b - a;
    const int32 half = openingAngle / 2;
    return difference <= half || difference >= 360 - half;
}

int64 Distance3D(const CFixedVector3& a, const CFixedVector3& b)
{
    CFixedVector3 d = a;
    d.Subtract(b);
    return d.Length();
}

// Clamps instead of wrapping. FireAtTarget needs this because its distance ratio becomes the
// largest int64 when the attack range is 0, and a plain cast could turn the flight time negative.
int32 SaturatedInt32(__int128 value)
{
    if (value > std::numeric_limits<int32>::max())
        return std::numeric_limits<int32>::max();
    if (value < std::numeric_limits<int32>::min())
        return std::numeric_limits<int32>::min();
    return static_cast<int32>(value);
}

int64 SaturatedInt64(__int128 value)
{
    if (value > std::numeric_limits<int64>::max())
        return std::numeric_limits<int64>::max();
    if (value < std::numeric_limits<int64>::min())
        return std::numeric_limits<int64>::min();
    return static_cast<int64>(value);
}

// The query list of the target search: one list for the process, emptied
// before each query, so that a search allocates nothing once it has grown.
std::vector<CBaseObject*>& QueryList()
{
    static std::vector<CBaseObject*> s_List;
    return s_List;
}

// The objects of the asset group within the circle around the owner, in that list.
std::vector<CBaseObject*>& QueryAround(const CBaseObject* owner, int64 radius, int32 group)
{
    // The returned reference is the shared list itself, so its contents hold only until the next
    // query. A caller must finish with one result before it searches again.
    std::vector<CBaseObject*>& found = QueryList();
    QueryGroupInCircle(group, owner->m_Position, radius, found);
    return found;
}

} // namespace

// --- helpers ---------------------------------------------------------------------------

CHandle* CPropertyShipCombat::GetHandle() const
{
    // The cast is valid only after IsEngineObject has said no. A property on an engine object or
    // without owner gets null, and Update then does nothing.
    return m_Owner && !m_Owner->IsEngineObject() ? static_cast<CHandle*>(m_Owner) : nullptr;
}

CPropertyWalking* CPropertyShipCombat::GetWalking() const { return WalkingOf(m_Owner); }

const CPropertyDataShipCombat* CPropertyShipCombat::GetData() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    return data ? data->GetShipCombat() : nullptr;
}

// --- lifecycle ----------------------------------------------------------------------------

void CPropertyShipCombat::CopyAssetValues()
{
    const CPropertyDataShipCombat* data = GetData();
    if (!data)
        return;
    const CHandle* owner = GetHandle();
    const SFeatureList features = owner ? owner->m_Upgrades.GetFeatures() : SFeatureList();
    // The values are copies taken with the owner's current upgrades, so a changed upgrade shows
    // here only after another Create. The range comes in whole tiles and is stored as 20.12: 10
    // tiles become 40960.
    m_AttackSpeed = data->GetAttackSpeed(features);
    m_AttackRange = static_cast<int64>(data->GetAttackRange(features)) * kTile;
    m_AttackAngle = data->GetAttackAngle(features);
    m_MaxShotDuration = data->GetMaxShipShotDuration();
    m_ProjectileGUID = data->GetShipProjectileGUID();
    m_MaxShotHeight = data->GetMaxShipShotHeight();
    m_ShotImpactEffect = data->GetShipShotImpact();
    m_PursuitAttackRangePercentage = data->GetPursuitAttackRangePercentage();
    m_ShotRotationAngle = ShotRotationFromDegrees(data->GetShipShotRotationAngle());
}

void CPropertyShipCombat::Create(int32 mode)
{
    // A refresh reads the asset values again but keeps the running battle, the return position and
    // the reload time.
    if (mode != PROPERTYCREATE_REFRESH)
        Reset();
    CopyAssetValues();
}

void CPropertyShipCombat::Destroy(int32 /*reason*/)
{
    // No ship keeps a leader that is gone or a group that names a ship that is gone.
    ClearComrades();
    LeaveLeader();
}

void CPropertyShipCombat::Reset()
{
    // Must run while m_AttackComradeLeader still holds the old leader, because ResetBattle uses it
    // to strike this ship from that leader's list.
    ResetBattle(true);
    m_FightMode = 0;
    if (m_Owner) {
        m_ReturnPosition = m_Owner->m_Position;
        m_ReturnDirection = m_Owner->m_Direction;
    }
    m_FightModeSuspended = false;
    m_FightModeBlocked = false;
    m_AttackFromAutomatism = false;
    m_ReloadTime = 0;
    m_GoalAdaptionTickCounter = 0;
    m_AttackComradeLeader = 0;
    m_AttackPositionOffset = 0;
}

bool CPropertyShipCombat::StopAction(int32 /*reason*/)
{
    ResetBattle(true);
    return true;
}

void CPropertyShipCombat::OnWorldStart(bool /*flag*/)
{
    // The savegame holds each comrade's leader but not the leader's list. Here each comrade enters
    // itself again once the objects exist; the search before AddComrade keeps a ship from being
    // listed twice. A ship whose leader is gone goes on alone.
    if (m_AttackComradeLeader == 0)
        return;
    CPropertyShipCombat* leader = CombatOf(Live(m_AttackComradeLeader));
    if (!leader) {
        m_AttackComradeLeader = 0;
        return;
    }
    const int32 self = GetOwnerHID();
    if (std::find(leader->m_Comrades.begin(), leader->m_Comrades.end(), self) == leader->m_Comrades.end())
        leader->AddComrade(self);
}

// --- orders and state ------------------------------------------------------------------------

void CPropertyShipCombat::ClearComrades()
{
    // The comrades fight on their own from now on.
    const int32 self = GetOwnerHID();
    // A listed ship may meanwhile follow another leader, since AddComrade does not touch the
    // comrade itself. The comparison with self keeps that newer bond intact.
    for (const int32 hid : m_Comrades)
        if (CPropertyShipCombat* comrade = CombatOf(Live(hid)); comrade && comrade->m_AttackComradeLeader == self)
            comrade->m_AttackComradeLeader = 0;
    m_Comrades.clear();
}

void CPropertyShipCombat::LeaveLeader()
{
    // Changes the leader's list but leaves this ship's own m_AttackComradeLeader as it is.
    // ResetBattle and EndBattle must therefore call it before they set that member to 0, or the
    // leader could no longer be found.
    if (CPropertyShipCombat* leader = CombatOf(Live(m_AttackComradeLeader)); leader && leader != this)
        leader->RemoveComrade(GetOwnerHID());
}

// Ends the battle and both directions of the group bond. Reload time, return position and
// m_DelayedRangeCombatDamages stay: a new order does not shorten the reload, and shots already in
// the air still land.
void CPropertyShipCombat::ResetBattle(bool leaveLeader)
{
    m_BattleState = BATTLE_NONE;
    m_TargetHID = -1;
    ClearComrades();
    if (leaveLeader)
        LeaveLeader();
    m_AttackComradeLeader = 0;
    m_AttackPositionOffset = 0;
    m_AttackFromAutomatism = false;
    ClearLastAttacker();
}

// Stores the target; the next Update, which finds the state BATTLE_NONE with a target set, opens
// fire or sails closer. The old battle is dropped before the check, so a refused order also ends
// the previous fight. Refusal needs an existing game object that CanAttack rejects; an HID that
// finds no object is accepted and simply resolves to no target later.
bool CPropertyShipCombat::Attack(int32 targetHID)
{
    ResetBattle(true);
    CGOPManager* manager = CGOPManager::GetInstance();
    CBaseObject* object = targetHID != 0 && targetHID != -1 && manager ? manager->FindObject(targetHID) : nullptr;
    if (object && !object->IsEngineObject() && !CHandle::CanAttack(GetOwnerHID(), static_cast<CHandle*>(object)))
        return false;
    m_TargetHID = targetHID;
    m_FightModeSuspended = false;
    return true;
}

// Enters the ship in the leader's list and nothing more. The comrade's own m_AttackComradeLeader
// is set when MoveComrades sends the group off, and the caller sees to it that no ship is listed
// twice.
void CPropertyShipCombat::AddComrade(int32 hid) { m_Comrades.push_back(hid); }

void CPropertyShipCombat::RemoveComrade(int32 hid)
{
    const auto found = std::find(m_Comrades.begin(), m_Comrades.end(), hid);
    if (found != m_Comrades.end())
        m_Comrades.erase(found);
}

// A comrade under way has the state BATTLE_NONE and no target, so it counts as busy through its
// leader. The voyage home, BATTLE_RETURN, does not count.
bool CPropertyShipCombat::IsBusy(bool countReload) const
{
    return m_BattleState == BATTLE_MOVE_TO_TARGET || m_BattleState == BATTLE_FIGHT ||
           (countReload && m_ReloadTime > 0) || m_AttackComradeLeader != 0;
}

void CPropertyShipCombat::SetFightModeSuspended(bool suspended)
{
    // Hits taken while the fight mode was suspended are forgotten when it resumes; otherwise
    // Update would send the ship after that old attacker through Retaliate at once.
    if (m_FightModeSuspended && !suspended)
        ClearLastAttacker();
    m_FightModeSuspended = suspended;
}

void CPropertyShipCombat::ClearLastAttacker()
{
    if (CPropertyHitpoints* hitpoints = HitpointsOf(m_Owner))
        hitpoints->m_LastAttackerHID = -1;
}

bool CPropertyShipCombat::GetHoldPosition(CFixedVector3& position, int64& distance) const
{
    // Gives a place to hold only for a target that stands still. The distance stays one tile
    // inside the range: with a range of 40960 it is 36864. On false the output arguments are left
    // untouched.
    const CHandle* target = Live(m_TargetHID);
    if (!target || IsMoving(target))
        return false;
    position = target->m_Position;
    distance = m_AttackRange - kTile;
    return true;
}

int64 CPropertyShipCombat::GetDamagePerSecond() const
{
    const CPropertyDataShipCombat* data = GetData();
    const CHandle* owner = GetHandle();
    return data ? data->GetDamagePerSecond(owner ? owner->m_Upgrades.GetFeatures() : SFeatureList()) : 0;
}

int64 CPropertyShipCombat::GetShotDamage(int32 muzzles) const
{
    // Guards the division below.
    if (muzzles <= 0)
        return 0;
    // The damage per second times the reload interval, shared by the muzzles.
    const int64 broadside = FixedMul64(GetDamagePerSecond(), static_cast<int64>(m_AttackSpeed) * kTile);
    // The result is negative because ChangeHitpoints takes it as a change. The whole broadside is
    // worth the same however many muzzles bear: 2.0 damage per second at an attack speed of 3000
    // makes 6000.0, so four muzzles deal -1500.0 each and two deal -3000.0 each.
    return -FixedDiv(broadside, static_cast<int64>(muzzles) * kTile);
}

bool CPropertyShipCombat::OrderGroupAttack(int32 targetHID, const std::vector<CHandle*>& ships, int32 localPlayer)
{
    // The first ship with this property becomes the leader and alone receives the target. The
    // others are merely listed; they get the target from HandOverTarget when the leader enters the
    // fight. A refused leader ends the loop, and the ships after it keep their present orders.
    CPropertyShipCombat* leader = nullptr;
    for (CHandle* ship : ships) {
        CPropertyShipCombat* combat = CombatOf(ship);
        if (!combat || combat == leader)
            continue;
        // Has to come before Attack and AddComrade. Stopping a ship resets its battle, which would
        // take it off the leader's list again or empty the list of a leader that already had
        // comrades.
        ship->StopAction(1);
        if (!leader) {
            if (!combat->Attack(targetHID))
                return false;
            leader = combat;
            const CPropertyDataShipCombat* data = combat->GetData();
            CSoundManager* sounds = CSoundManager::GetInstance();
            if (ship->m_PlayerID == localPlayer && data && data->GetAttackActionSound() != 0 && sounds) {
                const D3DXVECTOR3 at = ship->GetRenderPosition();
                const float position[3] = {at.x, at.y, at.z};
                sounds->PlaySound3D(kSoundChannel, data->GetAttackActionSound(), -1, position);
            }
            continue;
        }
        leader->AddComrade(ship->m_ID);
    }
    return leader != nullptr;
}

// --- geometry ------------------------------------------------------------------------------

bool CPropertyShipCombat::IsInAttackRange(const CHandle* target) const
{
    return m_Owner && target &&
           CFixedVector2::Distance(Ground(m_Owner->m_Position), Ground(target->m_Position)) <= m_AttackRange;
}

bool CPropertyShipCombat::IsAtReturnPosition() const
{
    // The shift drops the fraction, so less than one tile away counts as arrived: 4095 gives 0,
    // 4096 gives 1.
    return m_Owner && (Distance3D(m_Owner->m_Position, m_ReturnPosition) >> 12) == 0;
}

int32 CPropertyShipCombat::GetBroadsideAngle(const CHandle* target) const
{
    // Returns the direction of the side that faces the target, in whole degrees. The first guess
    // is the heading plus 90 degrees, and a negative dot product flips it. A ship heading 0 gets
    // 90 for a target toward positive z and 270 for one toward negative z. Owner and target must
    // not be null.
    const int64 heading = m_Owner->m_Direction;
    CFixedVector2 d = CFixedVector2::Subtract(Ground(target->m_Position), Ground(m_Owner->m_Position));
    if (d.m_x != 0 || d.m_z != 0)
        d.Normalize();
    CFixedVector2 side(-FixedSin(heading), FixedCos(heading));
    if (CFixedVector2::Dot(d, side) < 0)
        side = CFixedVector2(-side.m_x, -side.m_z);
    return WholeDegrees(side.Angle());
}

bool CPropertyShipCombat::IsInFiringArc(const CHandle* target) const
{
    // The arc is centred on the broadside, not on the bow. With a heading of 0, an attack angle of
    // 60 and a target on the positive z side, target directions from 60 to 120 degrees can be
    // fired at.
    const int32 side = GetBroadsideAngle(target);
    const CFixedVector2 d = CFixedVector2::Subtract(Ground(target->m_Position), Ground(m_Owner->m_Position));
    return WithinHalfAngle(side, WholeDegrees(d.Angle()), m_AttackAngle);
}

int32 CPropertyShipCombat::FindHostileShip(const CHandle* owner, int64 radius)
{
    // A circle of radius 0 holds no target.
    if (!owner || radius <= 0)
        return -1;
    // Takes the first match in the order of the query, which need not be the nearest ship.
    for (CBaseObject* object : QueryAround(owner, radius, PROPERTYGROUP_SHIP))
        if (CHandle* candidate = Live(object->m_ID); candidate && CHandle::CanAttack(owner->m_ID, candidate))
            return candidate->m_ID;
    return -1;
}

int32 CPropertyShipCombat::FindTarget() const
{
    CHandle* owner = GetHandle();
    if (!owner || m_AttackRange <= 0)
        return -1;
    // 1. The first hostile ship.
    if (const int32 ship = FindHostileShip(owner, m_AttackRange); ship != -1)
        return ship;
    // 2. Else an attackable object with hitpoints: the first military object,
    // else the last object without one.
    int32 result = -1;
    // This query reuses the list of the ship search above, which is finished by now. If the circle
    // holds two houses and then a tower with the military property, the tower is returned; without
    // the tower it is the second house.
    for (CBaseObject* object : QueryAround(owner, m_AttackRange, PROPERTYGROUP_HITPOINTS)) {
        CHandle* candidate = Live(object->m_ID);
        if (!candidate || !CHandle::CanAttack(owner->m_ID, candidate))
            continue;
        const auto* military =
            dynamic_cast<const CPropertyMilitaryObject*>(candidate->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
        // Camouflaged military objects are passed over, and so is anything without hitpoints left,
        // which could not be fought any more.
        if ((military && military->m_CamouflageActive) || candidate->GetHitpoints() <= 0)
            continue;
        if (military)
            return candidate->m_ID;
        result = candidate->m_ID;
    }
    QueryList().clear();
    return result;
}

// --- the battle step ---------------------------------------------------------------------------

void CPropertyShipCombat::Update()
{
    CHandle* owner = GetHandle();
    if (!owner)
        return;
    // 1. to 3.
    CHandle* target = Live(m_TargetHID);
    // Runs in each battle state, so a ship also reloads while it sails. The value can drop below
    // 0, which is why the firing test asks for less than 1 and not for exactly 0.
    if (m_ReloadTime > 0)
        m_ReloadTime -= kTickMs;
    // Comes before the state switch and does not depend on it, so shots fired earlier land even
    // when the battle has ended meanwhile.
    UpdateDelayedDamages();
    CPropertyWalking* walking = GetWalking();
    // 4.
    switch (m_BattleState) {
    case BATTLE_NONE: {
        // A target in this state comes from Attack. When no path is found, Approach leaves both
        // state and target unchanged, so the attempt is repeated on the next tick.
        if (target) {
            if (IsInAttackRange(target))
                EnterFight(target, false);
            else
                Approach(target);
            break;
        }
        // These conditions stop the ship from picking fights of its own, retaliation included. A
        // target that was ordered is handled above and is not affected.
        if (m_FightModeSuspended || m_FightModeBlocked || (owner->m_HandleFlags & CHandle::HANDLEFLAG_SHROUD))
            break;
        const int32 found = FindTarget();
        if (found == -1) {
            Retaliate(true);
            break;
        }
        // A comrade only joins the fight its leader chose.
        if (m_AttackComradeLeader != 0)
            if (const CPropertyShipCombat* leader = CombatOf(Live(m_AttackComradeLeader));
                leader && leader->m_TargetHID != found)
                break;
        // The place must be noted before the target is engaged, because it is where EndBattle
        // sends a ship that began the fight by itself.
        m_ReturnPosition = owner->m_Position;
        m_ReturnDirection = owner->m_Direction;
        m_TargetHID = found;
        m_AttackFromAutomatism = true;
        EnterFight(Live(found), true);
        break;
    }
    case BATTLE_MOVE_TO_TARGET:
        if (!target) {
            EndBattle();
        } else if (walking && walking->IsMoving()) {
            // Counts ticks under way since the last plan; Approach sets it back to 0. A moving
            // target thus causes a new path at most once per kReplanTicks, and one that has not
            // moved causes none. If the new plan fails, the battle ends.
            ++m_GoalAdaptionTickCounter;
            if (!CFixedVector3::Equals(target->m_Position, m_LastTargetPosition) &&
                m_GoalAdaptionTickCounter >= kReplanTicks && !Approach(target))
                EndBattle();
        } else if (IsInAttackRange(target)) {
            EnterFight(target, false);
        } else if (!Approach(target)) {
            EndBattle();
        }
        break;
    case BATTLE_FIGHT: {
        // The fight ends when the target is gone or may no longer be attacked. A target that
        // merely leaves the range ends it only for a ship that began by itself in fight mode 0; a
        // ship under orders sails after it. The null test stands first because CanAttack gets the
        // pointer.
        const bool inRange = target && IsInAttackRange(target);
        if (!target || (m_AttackFromAutomatism && m_FightMode == 0 && !inRange) ||
            !CHandle::CanAttack(owner->m_ID, target)) {
            // A ship still within a tile of its return position needs no voyage, so it resets and
            // at most turns back to its old direction.
            if (IsAtReturnPosition()) {
                ResetBattle(true);
                if (walking && owner->m_Direction != m_ReturnDirection)
                    walking->TurnToDirection(m_ReturnDirection);
            } else {
                EndBattle();
            }
            ClearLastAttacker();
            break;
        }
        // A ship still on its way keeps firing; one that stands out of range
        // closes in again.
        if (inRange || (walking && walking->IsMoving() && walking->IsInMovingStep())) {
            // Inside the arc the ship fires or waits for the reload. Outside it, a standing ship
            // turns its side to the target, while a moving one is left to its path, as a turn
            // order would interfere with the movement.
            if (IsInFiringArc(target)) {
                if (m_ReloadTime < 1) {
                    FireAtTarget(target);
                    // The reload starts with the attempt, so it also runs when no muzzle faced the
                    // target.
                    m_ReloadTime = m_AttackSpeed;
                }
            } else if (!walking || !walking->IsMoving()) {
                TurnBroadside(target);
            }
        } else if (!Approach(target)) {
            EndBattle();
        }
        break;
    }
    case BATTLE_RETURN: {
        // No turn is needed here, since MoveToFacing was already given the return direction.
        if (IsAtReturnPosition()) {
            ResetBattle(true);
            break;
        }
        const int32 found = FindTarget();
        if (found == -1) {
            Retaliate(false);
        } else if (CHandle* next = Live(found)) {
            m_TargetHID = found;
            m_AttackFromAutomatism = true;
            // With false, and with Retaliate(false) above, the original return position is kept. A
            // ship drawn into several fights on its way home still goes back to where the first
            // one began.
            EnterFight(next, false);
        }
        break;
    }
    default:
        break;
    }
}

void CPropertyShipCombat::UpdateDelayedDamages()
{
    // The target is looked up when the shot lands. If it is gone, the shot does nothing; if it has
    // merely sailed on, it still takes the damage, while the effect appears at the impact point
    // chosen on firing.
    for (const DelayedRangeCombatDamage& record : CPropertyMilitaryObject::TakeLandedShots(m_DelayedRangeCombatDamages))
        if (CHandle* target = Live(record.TargetHID))
            ApplyImpact(target, record.Damage, record.impactPosition, record.impactDummy, record.setCrater);
}

SPathRequestRecord CPropertyShipCombat::PreparePathplanningRequestForAttack(const CHandle* target)
{
    SPathRequestRecord request;
    CFixedVector2 final = Ground(target->m_Position);
    if (m_Comrades.empty() && m_AttackComradeLeader == 0) {
        // A single ship takes a place of its own beside the target's course.
        const int64 half = m_AttackRange / 2;
        if (m_AttackPositionOffset == 0) {
            // Spreads attackers over half the range, centred on the target. With a range of 40960
            // half is 20480, so r = 0 gives -10240 and r = 4095 gives 10235. The value 0 means not
            // drawn yet: the place is kept for later plans of the same battle, until ResetBattle
            // or EndBattle clears it.
            const int64 r = NextRandom() % 4096;
            m_AttackPositionOffset = ((r * half) >> 12) - half / 2;
        }
        const CFixedVector2 f(FixedCos(target->m_Direction), FixedSin(target->m_Direction));
        // Adds the target's course turned by 90 degrees, times the offset. For a target heading 0
        // and an offset of 8192, the goal moves by 8192 along z and not at all along x.
        final.m_x += (-f.m_z * m_AttackPositionOffset) >> 12;
        final.m_z += (f.m_x * m_AttackPositionOffset) >> 12;
    }
    request.m_FinalPos = final;
    const int64 group = std::min<int64>((static_cast<int64>(m_Comrades.size()) + 1) * kGroupDistanceStep,
                                        kGroupDistanceMaximum);
    // The offset shifts the goal sideways by its size either way; less that
    // size of the range keeps the ship within range of the target itself.
    const int64 offset = m_AttackPositionOffset < 0 ? -m_AttackPositionOffset : m_AttackPositionOffset;
    // Worked example: a range of 40960, an offset of 8192 and a single ship (2048) give 30720.
    // Even in the worst case the ship then stands 8192 + 30720 = 38912 from the target, still
    // within range.
    request.m_TargetDist = m_AttackRange - offset - group;
    // A target under way sails on while the path is followed, so the distance is scaled by the
    // pursuit percentage. It multiplies before dividing to keep the integer precision: 80 percent
    // of 30720 is 24576.
    if (target->HasProperty(PROPERTYTYPE_SHIP) && IsMoving(target))
        request.m_TargetDist = m_PursuitAttackRangePercentage * request.m_TargetDist / 100;
    return request;
}

bool CPropertyShipCombat::Approach(CHandle* target)
{
    CPropertyWalking* walking = GetWalking();
    if (!walking || !target)
        return false;
    // A plan that fails returns before anything is changed, so the caller decides whether to end
    // the battle or to try again.
    if (!walking->PrepareRequest(PreparePathplanningRequestForAttack(target)))
        return false;
    m_BattleState = BATTLE_MOVE_TO_TARGET;
    // Remembered for two later uses: Update compares it with the target's position to see whether
    // a new path is due, and RefreshVisuals measures the distance for the fight sounds from it.
    m_LastTargetPosition = target->m_Position;
    walking->ExecuteRequest();
    if (!m_Comrades.empty())
        MoveComrades(walking->GetFinalTarget());
    // The count starts again with every plan, with comrades too, so that a
    // group is not sent again on every tick.
    m_GoalAdaptionTickCounter = 0;
    return true;
}

void CPropertyShipCombat::EnterFight(CHandle* target, bool setReturn)
{
    // Callers set m_TargetHID themselves before coming here; this method only turns the ship,
    // passes the target to the comrades and switches the state. With a null target the state stays
    // as it was.
    if (!target)
        return;
    TurnBroadside(target);
    HandOverTarget(target, setReturn);
    m_BattleState = BATTLE_FIGHT;
}

void CPropertyShipCombat::Retaliate(bool setReturn)
{
    CHandle* owner = GetHandle();
    CPropertyHitpoints* hitpoints = HitpointsOf(owner);
    // Also covers a missing owner, because HitpointsOf returns null for it. Retaliate is reached
    // when FindTarget has found nothing, so it answers attackers that the ship's own search does
    // not offer, such as one firing from beyond its range.
    if (!hitpoints || !owner->IsUnderAttack(false))
        return;
    const int32 attackerHID = hitpoints->m_LastAttackerHID;
    if (attackerHID == -1)
        return;
    CHandle* attacker = Live(attackerHID);
    if (!attacker) {
        // Forgotten so that a vanished attacker is not looked up again on each tick.
        hitpoints->m_LastAttackerHID = -1;
        return;
    }
    // An idle ship sails back to where it was struck.
    if (setReturn) {
        m_ReturnPosition = owner->m_Position;
        m_ReturnDirection = owner->m_Direction;
    }
    m_TargetHID = attackerHID;
    m_AttackFromAutomatism = true;
    Approach(attacker);
}

void CPropertyShipCombat::EndBattle()
{
    m_TargetHID = -1;
    ClearComrades();
    LeaveLeader();
    m_AttackComradeLeader = 0;
    m_AttackPositionOffset = 0;
    CPropertyWalking* walking = GetWalking();
    // Only a ship that began the fight by itself sails home. After an order it stays where the
    // battle ended, and so does a ship for which no way back is found.
    if (m_AttackFromAutomatism && walking &&
        walking->MoveToFacing(m_ReturnPosition.m_x, m_ReturnPosition.m_z, m_ReturnDirection))
        m_BattleState = BATTLE_RETURN;
    else
        m_BattleState = BATTLE_NONE;
}

void CPropertyShipCombat::HandOverTarget(CHandle* target, bool setReturn)
{
    // Works on a copy with the member list already emptied. Attack resets the comrade's battle,
    // which can remove it from its leader's list; that would disturb a loop over the list itself.
    // Clearing the comrade's leader first serves the same end. Afterwards the group is dissolved
    // and each ship fights for itself.
    const std::vector<int32> comrades = m_Comrades;
    m_Comrades.clear();
    for (const int32 hid : comrades) {
        CHandle* ship = Live(hid);
        CPropertyShipCombat* comrade = CombatOf(ship);
        if (!comrade)
            continue;
        comrade->m_AttackComradeLeader = 0;
        comrade->Attack(target->m_ID);
        if (setReturn) {
            comrade->m_ReturnPosition = ship->m_Position;
            comrade->m_ReturnDirection = ship->m_Direction;
        }
    }
}

void CPropertyShipCombat::MoveComrades(const CFixedVector2& destination)
{
    CHandle* owner = GetHandle();
    std::vector<CHandle*> group {owner};
    const int32 self = owner->m_ID;
    for (auto it = m_Comrades.begin(); it != m_Comrades.end();) {
        CHandle* ship = Live(*it);
        if (!ship) {
            it = m_Comrades.erase(it);
            continue;
        }
        if (CPropertyShipCombat* comrade = CombatOf(ship); comrade && comrade != this) {
            // Resets the comrade step by step instead of calling ResetBattle, which could strike
            // the ship from the list this loop is walking. Without a target of its own the comrade
            // sails in formation, and Update lets it open fire only once its own search finds the
            // leader's target.
            comrade->m_BattleState = BATTLE_NONE;
            comrade->m_TargetHID = -1;
            comrade->ClearComrades();
            comrade->m_AttackPositionOffset = 0;
            comrade->m_AttackFromAutomatism = false;
            comrade->ClearLastAttacker();
            comrade->m_AttackComradeLeader = self;
        }
        group.push_back(ship);
        ++it;
    }
    CPropertyWalking::FormationMove(destination.m_x, destination.m_z, group);
}

void CPropertyShipCombat::TurnBroadside(const CHandle* target)
{
    CPropertyWalking* walking = GetWalking();
    if (!walking || !target)
        return;
    CFixedVector2 d = CFixedVector2::Subtract(Ground(target->m_Position), Ground(m_Owner->m_Position));
    if (d.m_x != 0 || d.m_z != 0)
        d.Normalize();
    // The line to the target turned by 90 degrees, the shorter way round.
    CFixedVector2 p(-d.m_z, d.m_x);
    // Of the two courses that show a side to the target, the one nearer to the present heading is
    // taken. With the target at 0 degrees and a heading of 300, the dot product with 90 degrees is
    // negative, so the ship turns 30 degrees to 270 instead of 150 to 90.
    const CFixedVector2 heading(FixedCos(m_Owner->m_Direction), FixedSin(m_Owner->m_Direction));
    if (CFixedVector2::Dot(heading, p) < 0)
        p = CFixedVector2(-p.m_x, -p.m_z);
    // The vector p has length 1.0, so the point lies one tile beside the ship and serves purely as
    // a direction.
    walking->TurnToPosition(m_Owner->m_Position.m_x + p.m_x, m_Owner->m_Position.m_z + p.m_z);
}

// --- the broadside -------------------------------------------------------------------------

void CPropertyShipCombat::FireAtTarget(CHandle* target)
{
    CHandle* owner = GetHandle();
    // 1. The broadside's animation, by the side that fires.
    const int32 side = GetBroadsideAngle(target);
    const int32 heading = WholeDegrees(owner->m_Direction);
    if (auto* mesh = dynamic_cast<CPropertyMesh*>(owner->GetProperty(PROPERTYTYPE_MESH)); mesh && g_pBalancing) {
        // True when the firing side lies 90 degrees below the heading. The second comparison
        // handles the step across 0: a heading of 45 has that side at 315, and 315 - 45 is 270.
        const bool otherSide = heading - side == 90 || side - heading == 270;
        mesh->PlaySequence(g_pBalancing->GetSequenceID(otherSide ? kBroadsideSequenceOtherSide : kBroadsideSequence),
                           false, 1.0f, false);
    }
    // 2. The muzzles that face the target.
    const CGUIDVariation* variation = GetGUIDVariation(owner->m_GUID, owner->m_Variation);
    if (!variation)
        return;
    std::vector<CFixedVector3> muzzles;
    const int32 count = variation->CountDummies("shoot", -1);
    for (int32 i = 0; i < count; ++i) {
        CFixedVector3 at;
        int64 direction = 0;
        // A muzzle counts by its own direction in the world, not by its name or position. Guns on
        // the far side thus drop out, and the damage is shared among those that remain.
        if (owner->GetDummyWorldPosition(FormatDummyName("shoot", i, -1).GetString(), at, direction) &&
            WithinHalfAngle(WholeDegrees(direction), side, m_AttackAngle))
            muzzles.push_back(at);
    }
    // 3. A broadside without a muzzle in the arc deals nothing.
    const CGUIDVariation* targetVariation = GetGUIDVariation(target->m_GUID, target->m_Variation);
    if (!targetVariation || muzzles.empty())
        return;
    const int64 damage = GetShotDamage(static_cast<int32>(muzzles.size()));
    const bool crater = !target->HasProperty(PROPERTYTYPE_SHIP);
    // 4. One shot per muzzle.
    for (size_t i = 0; i < muzzles.size(); ++i) {
        CFixedVector3 impact;
        CZQString dummy;
        const bool hasDummies = ChooseShotImpact(target, targetVariation, impact, dummy);
        // The share of the range that the shot has to cross, in 20.12. It scales both flight time
        // and height: an impact 5 tiles away at a range of 10 gives 2048, so a maximum duration of
        // 2000 becomes 1000 and the arc half as high. The products use 128 bits because the ratio
        // without a range is the largest int64.
        const __int128 q = m_AttackRange > 0
                               ? (static_cast<__int128>(Distance3D(owner->m_Position, impact)) << 12) / m_AttackRange
                               : static_cast<__int128>(std::numeric_limits<int64>::max());
        const int32 flightTime = SaturatedInt32((static_cast<__int128>(m_MaxShotDuration) * q) >> 12);
        const int64 height = SaturatedInt64((static_cast<__int128>(m_MaxShotHeight) * q) >> 12);
        LaunchProjectile(impact, muzzles[i], flightTime, height);
        DelayedRangeCombatDamage record;
        // The same time drives the projectile, so the damage arrives together with the visible
        // shot. The record does not depend on the projectile: without one the damage is dealt all
        // the same.
        record.ImpactCountdown = flightTime;
        record.TargetHID = target->m_ID;
        record.Damage = damage;
        record.impactPosition = impact;
        record.impactDummy = dummy;
        // Without impact dummies only the first shot leaves a crater.
        record.setCrater = crater && (hasDummies || i == 0);
        m_DelayedRangeCombatDamages.push_back(std::move(record));
    }
}

void CPropertyShipCombat::LaunchProjectile(const CFixedVector3& impact, const CFixedVector3& muzzle, int32 duration,
                                           int64 height)
{
    CHandle* owner = GetHandle();
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!owner || !manager || m_ProjectileGUID == 0)
        return;
    CFixedVector3 direction = impact;
    direction.Subtract(muzzle);
    const int64 length = direction.Length();
    // A muzzle and an impact at the same point have no direction, and dividing by the length would
    // then be a division by zero.
    if (length != 0)
        direction.Divide(length);
    const int64 heading = FixedAtan2(direction.m_z, direction.m_x);
    const int32 hid = manager->CreateObjectHID("Game/Island/PropertyShipCombat", __LINE__,
                                               "CPropertyShipCombat::LaunchProjectile", owner->m_PlayerID, &muzzle,
                                               heading, m_ProjectileGUID, kProjectileVariation, 0);
    CBaseObject* projectile = hid > 0 ? manager->FindObject(hid) : nullptr;
    if (auto* ballistic = projectile ? dynamic_cast<CPropertyBallisticObject*>(
                                           projectile->GetProperty(PROPERTYTYPE_BALLISTICOBJECT))
                                     : nullptr)
        ballistic->Launch(muzzle, impact, height, m_ShotRotationAngle, duration);
}

void CPropertyShipCombat::ApplyImpact(CHandle* target, int64 damage, const CFixedVector3& impact,
                                      const CZQString& dummy, bool crater)
{
    const CPropertyDataShipCombat* data = GetData();
    if (!data || !target)
        return;
    const int32 efficiency = data->GetShipDamageEfficiency(CPropertyMilitaryObject::GetDamageClass(target));
    // The shift turns 20.12 into whole points and rounds down, so a negative -1500.5 becomes
    // -1501. The percentage for the target's damage class follows: -1500 at 50 percent is -750.
    if (CPropertyHitpoints* hitpoints = HitpointsOf(target))
        hitpoints->ChangeHitpoints(static_cast<int32>((damage >> 12) * efficiency / 100), 1000, GetOwnerHID(), true);
    ShowShotImpact(m_ShotImpactEffect, target, impact, dummy, crater);
}

// --- display ---------------------------------------------------------------------------------

void CPropertyShipCombat::RefreshVisuals()
{
    CHandle* owner = GetHandle();
    CGOPManager* manager = CGOPManager::GetInstance();
    CGameEngine* engine = Engine();
    if (!owner || !manager || !engine || owner->GetStatus() == CHandle::STATUS_HIDDEN)
        return;
    const D3DXVECTOR3 at = owner->GetRenderPosition();
    const float position[3] = {at.x, at.y, at.z};
    // The range cylinder while the player holds the shift key.
    IMainControlLink* link = engine->GetMainControlLink();
    CALImplementation* layer = manager->GetGameInterface();
    // The cylinder is drawn for a selected ship while the key is held. Positions and ranges are
    // 20.12 in the game, so the sizes below are divided by 4096 to get floats for the drawing.
    if (owner->IsSelected() && link && link->IsActionKeyActive("KD_SHIFT_BUTTON", 0) && m_AttackRange > 0 &&
        owner->HasProperty(PROPERTYTYPE_MESH) && owner->GetOwnerPlayer() && layer && g_pGUIBalancing) {
        const uint32 argb = engine->GetPlayerColour(owner->m_PlayerID, 255);
        const float colour[4] = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                                 static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                                 static_cast<float>(argb & 0xFF) / 255.0f,
                                 static_cast<float>(g_pGUIBalancing->GetTerrainCylinderAlpha()) / 255.0f};
        layer->DrawTerrainCylinder(position,
                                   static_cast<float>(g_pGUIBalancing->GetTerrainCylinderHeightShips()) / 4096.0f,
                                   static_cast<float>(m_AttackRange) / 4096.0f,
                                   g_pGUIBalancing->GetTerrainCylinderTexture(), colour);
    }
    // The fight's music and ambient.
    const bool fighting = m_BattleState == BATTLE_FIGHT ||
                          (m_BattleState == BATTLE_MOVE_TO_TARGET &&
                           Distance3D(owner->m_Position, m_LastTargetPosition) < kFightSoundDistance);
    if (!fighting || !g_pBalancing)
        return;
    const CHandle* target = Live(m_TargetHID);
    const int32 local = engine->m_CurPlayerID;
    // Music is asked for only when the local player owns the ship or its target. The ambient sound
    // below has no such condition and is tied to the ship's position.
    if (owner->m_PlayerID == local || (target && target->m_PlayerID == local))
        manager->RequestMusic(CGOPManager::MUSIC_WATER_COMBAT, 1, g_pBalancing->GetMusicLists()->m_EventMusicChangeTime);
    manager->PlayAssetAmbientSound(g_pBalancing->GetEventAmbients()->m_AmbientWaterCombat, position);
}

// --- savegame ----------------------------------------------------------------------------------

bool CPropertyShipCombat::Serialize(CInOut& ar, bool /*savegame*/)
{
    ar.SerializeInt("m_TargetHID", m_TargetHID, CInOut::OPTIONAL);
    ar.SerializePosition("m_ReturnPosition", m_ReturnPosition, CInOut::OPTIONAL);
    ar.SerializeInt64("m_ReturnDirection", m_ReturnDirection, CInOut::OPTIONAL);
    ar.SerializeBool("m_FightModeSuspended", m_FightModeSuspended, CInOut::OPTIONAL);
    ar.SerializeInt("m_ReloadTime", m_ReloadTime, CInOut::OPTIONAL);
    ar.SerializeIntViaText("m_GoalAdaptionTickCounter", m_GoalAdaptionTickCounter, CInOut::OPTIONAL);
    ar.SerializePosition("m_LastTargetPosition", m_LastTargetPosition, CInOut::OPTIONAL);
    ar.SerializeInt("m_BattleState", m_BattleState, CInOut::OPTIONAL);
    ar.SerializeInt("m_FightMode", m_FightMode, CInOut::OPTIONAL);
    // Shots in the air are saved with their countdown, so a broadside fired just before saving
    // still lands after loading.
    ar.SerializeNamed("m_DelayedRangeCombatDamages", CInOut::OPTIONAL,
                      [&](CXMLNode*) { return ar.SerializeOwnedVector(m_DelayedRangeCombatDamages); });
    // The copied asset values are saved as well, so a loaded ship has the upgraded figures it was
    // saved with.
    ar.SerializeInt("m_AttackSpeed", m_AttackSpeed, CInOut::OPTIONAL);
    ar.SerializeInt64("m_AttackRange", m_AttackRange, CInOut::OPTIONAL);
    ar.SerializeInt("m_AttackAngle", m_AttackAngle, CInOut::OPTIONAL);
    ar.SerializeInt("m_MaxShotDuration", m_MaxShotDuration, CInOut::OPTIONAL);
    ar.SerializeInt("m_ProjectileGUID", m_ProjectileGUID, CInOut::OPTIONAL);
    ar.SerializeInt64("m_MaxShotHeight", m_MaxShotHeight, CInOut::OPTIONAL);
    ar.SerializeInt64("m_ShotRotationAngle", m_ShotRotationAngle, CInOut::OPTIONAL);
    ar.SerializeString("m_ShotImpactEffect", m_ShotImpactEffect, CInOut::OPTIONAL);
    ar.SerializeBool("m_FightModeBlocked", m_FightModeBlocked, CInOut::OPTIONAL);
    ar.SerializeInt("m_PursuitAttackRangePercentage", m_PursuitAttackRangePercentage, CInOut::OPTIONAL);
    ar.SerializeInt("m_AttackComradeLeader", m_AttackComradeLeader, CInOut::OPTIONAL);
    ar.SerializeInt64("m_AttackPositionOffset", m_AttackPositionOffset, CInOut::OPTIONAL);
    ar.SerializeBool("m_AttackFromAutomatism", m_AttackFromAutomatism, CInOut::OPTIONAL);
    if (ar.IsReading()) {
        // The list is not part of the savegame. It is emptied here and filled again by
        // OnWorldStart from the m_AttackComradeLeader that each comrade has saved.
        m_Comrades.clear();
        // Update does nothing for an unknown state, so a ship loaded with one would stand idle for
        // good; the load is reported as failed instead.
        if (m_BattleState < BATTLE_NONE || m_BattleState > BATTLE_RETURN) {
            CLogger::GetInstance()->Printf("Game", "ShipCombat", "Savegame", "battle state %d out of range",
                                           m_BattleState);
            return false;
        }
    }
    return true;
}

int32 CPropertyShipCombat::GetSize() const
{
    size_t size = sizeof(*this);
    // Counts the capacity rather than the number of shots, since that is the memory the vector
    // really holds.
    size += m_DelayedRangeCombatDamages.capacity() * sizeof(DelayedRangeCombatDamage);
    for (const DelayedRangeCombatDamage& record : m_DelayedRangeCombatDamages)
        size += static_cast<size_t>(record.impactDummy.GetLength());
    size += static_cast<size_t>(m_ShotImpactEffect.GetLength());
    return static_cast<int32>(size);
}
