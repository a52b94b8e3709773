// The military object's relations: targets, attackers, supporters and the
// committed army, the orders that set them, the per-tick target and support
// steps and the automatic searches.

#include "Game/Island/PropertyMilitaryObjectInternal.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "data/PropertyData.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "pathplanner/PathplannerUnit.h"

#include <limits>

using namespace MilitaryObject;

namespace
{

// The 3000 ms between two automatic searches.
constexpr int32 kAutoTargetInterval = 3000;
// The close-combat period never falls below one tick.
constexpr int32 kTick = 100;
// Statistics of a recruitment: the recruited GUID's count and the army list's size.
constexpr int32 kStatisticRecruitedOfGUID = 56;
constexpr int32 kStatisticArmies = 57;
// The searches for hostile armies loop over player ids 0 to 8 and skip the owner's own id.
constexpr int32 kResidentSlots = 9;

CPropertyArmy* ArmyOf(const CBaseObject* object) { return PropertyOf<CPropertyArmy>(object, PROPERTYTYPE_ARMY); }

CPropertyHitpoints* HitpointsOf(const CBaseObject* object)
{
    return PropertyOf<CPropertyHitpoints>(object, PROPERTYTYPE_HITPOINTS);
}

// A shown mesh whose colour is not fully transparent.
bool HasVisibleMesh(const CBaseObject* object)
{
    auto* mesh = PropertyOf<CPropertyMesh>(object, PROPERTYTYPE_MESH);
    // The fourth colour component is the alpha value, so a mesh that is switched on but fully
    // faded out counts as not visible and is passed over by the searches.
    return mesh && mesh->IsVisible() && mesh->GetRenderParameters()->m_MovementInfos[0].m_Color[3] != 0.0f;
}

// A player is never hostile to itself, and without a world nobody is hostile.
bool IsHostile(int32 owner, int32 other)
{
    CWorldManager* world = World();
    return other != owner && world && world->IsHostile(owner, other);
}

// The script module reads its parameters by position, so the order in the callers' lists is part
// of the contract. Without a running game nothing is started and the caller isn't told.
void StartModule(int32 player, const char* name, const std::vector<int32>& parameters, int32 hid)
{
    CGameEngine* engine = Engine();
    if (CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr)
        ai->StartKIModule(player, name, parameters, hid);
}

// The owner was damaged by an attacker within its repair delay.
bool WasDamagedRecently(const CBaseObject* owner)
{
    // The kNever test comes first so that an object that has never been hit isn't treated as hit
    // at some odd moment in time.
    const CPropertyHitpoints* hitpoints = HitpointsOf(owner);
    return hitpoints && hitpoints->m_LastDamageTakenByAttackerTimestamp != CPropertyHitpoints::kNever &&
           hitpoints->WasRecentlyAttacked();
}

// The home object of an army whose m_ScheduledTarget is the owner.
bool IsArmyMarchingAt(const CBaseObject* object, int32 ownerHID)
{
    // The march order is stored in the home object and not in the army that walks, because
    // AttackTarget sets m_ScheduledTarget on the object that received the order. The path
    // therefore goes from army to home to its scheduled target.
    const CPropertyArmy* army = ArmyOf(object);
    const CPropertyMilitaryObject* home = army ? army->GetHomeMilitary() : nullptr;
    return home && home->m_ScheduledTarget == ownerHID;
}

// A bound committed army goes home.
void SendCommittedArmyHome(int32 armyHID)
{
    CPropertyArmy* army = ArmyOf(Live(armyHID));
    if (army && army->m_HomeBase != 0)
        army->ReturnHome(false);
}

// Attack and support run the same course: a march is scheduled, the arrival
// makes it current, and the end lets both objects forget it.
using RelationEnd = void (CPropertyMilitaryObject::*)(int32);

// The arrival at hid: the march there ends.
void Arrive(int32 self, int32 hid, int32& current, int32& scheduled, RelationEnd endMarch)
{
    // Both fields are updated before the other object is told, so whatever its removal step
    // triggers already sees the relation as current. endMarch does nothing when the owner was not
    // on the other's list.
    current = hid;
    scheduled = 0;
    if (CPropertyMilitaryObject* other = MilitaryOf(Live(hid)))
        (other->*endMarch)(self);
}

// The scheduled object forgets the march, the current one the relation; a bound
// army may go home. Nothing happens where there is neither.
void EndRelation(int32 self, int32& current, int32& scheduled, RelationEnd endMarch, RelationEnd endCurrent,
                 int32 committedArmy, bool returnArmy)
{
    // With neither a current nor a scheduled object the function leaves before the army step, so
    // returnArmy has no effect on an idle owner.
    if (current == 0 && scheduled == 0)
        return;
    if (CPropertyMilitaryObject* other = MilitaryOf(Live(scheduled)))
        (other->*endMarch)(self);
    if (CPropertyMilitaryObject* other = MilitaryOf(Live(current)))
        (other->*endCurrent)(self);
    // The HIDs are needed for the two notifications above and are reset after them. They are zero
    // before the army is sent home, so a call that comes back into ClearTarget or ClearSupport
    // from there ends at the first check.
    current = 0;
    scheduled = 0;
    if (returnArmy)
        SendCommittedArmyHome(committedArmy);
}

} // namespace

// --- Relations ----------------------------------------------------------------------------

bool CPropertyMilitaryObject::AttacksDirectly() const
{
    // Close-combat armies and special forces have to march to the target first. All other combat
    // types act from their place, and this split decides how orders are carried out, which list of
    // the target holds the owner and how UpdateTarget proceeds.
    return m_CombatType != COMBAT_CLOSECOMBATARMY && m_CombatType != COMBAT_SPECIALFORCES;
}

// Makes hid the current target and takes the owner off its list of marching attackers. It does not
// put the owner on another list of the target; for direct attackers AttackTarget does that as a
// separate step.
void CPropertyMilitaryObject::SetTarget(int32 hid)
{
    Arrive(GetOwnerHID(), hid, m_Target, m_ScheduledTarget, &CPropertyMilitaryObject::RemoveMarchingAttacker);
}

// The list to leave depends on the combat type, since direct attackers are entered through
// AddDirectAttacker and would not be found in m_Attackers. Pass false for returnArmy when the army
// should stay where it is, for instance because a new target may be found in the same tick.
void CPropertyMilitaryObject::ClearTarget(bool returnArmy)
{
    EndRelation(GetOwnerHID(), m_Target, m_ScheduledTarget, &CPropertyMilitaryObject::RemoveMarchingAttacker,
                AttacksDirectly() ? &CPropertyMilitaryObject::RemoveDirectAttacker
                                  : &CPropertyMilitaryObject::RemoveAttacker,
                m_CommittedArmy, returnArmy);
}

// A HID that is already listed changes nothing, so the combat flag, ladders and influences are
// touched once per attacker. The ladders are updated after the list, and after a possible change
// of target.
void CPropertyMilitaryObject::AddAttacker(int32 hid)
{
    if (!AddOnce(m_Attackers, hid))
        return;
    if (CGameEngine* engine = Engine())
        engine->SetCombatFlag();
    if (AttacksDirectly())
        Retaliate(hid);
    if (m_CombatType == COMBAT_FORTRESS || m_CombatType == COMBAT_TOWER)
        UpdateLadders();
    if (CWorldManager* world = World())
        world->RefreshIslandInfluences();
}

void CPropertyMilitaryObject::RemoveAttacker(int32 hid)
{
    // An unknown HID is a normal case: EndRelation calls this without knowing whether the owner
    // was ever entered, and then no update is triggered.
    if (!RemoveOnce(m_Attackers, hid))
        return;
    if (m_CombatType == COMBAT_FORTRESS || m_CombatType == COMBAT_TOWER)
        UpdateLadders();
    if (CWorldManager* world = World())
        world->RefreshIslandInfluences();
}

void CPropertyMilitaryObject::AddDirectAttacker(int32 hid)
{
    if (AddOnce(m_DirectAttackers, hid) && AttacksDirectly())
        Retaliate(hid);
}

// Unlike the other two attacker lists, this one has no effect on the island influences, so a plain
// removal is enough.
void CPropertyMilitaryObject::RemoveDirectAttacker(int32 hid) { RemoveOnce(m_DirectAttackers, hid); }

// Used while the attacking army is still on its way. The entry makes IsUnderAttack true, so
// support can set out before the fight begins, but the combat flag and the ladders wait for
// AddAttacker.
void CPropertyMilitaryObject::AddMarchingAttacker(int32 hid)
{
    if (!AddOnce(m_MarchingAttackers, hid))
        return;
    if (AttacksDirectly())
        Retaliate(hid);
    if (CWorldManager* world = World())
        world->RefreshIslandInfluences();
}

void CPropertyMilitaryObject::RemoveMarchingAttacker(int32 hid)
{
    if (!RemoveOnce(m_MarchingAttackers, hid))
        return;
    if (CWorldManager* world = World())
        world->RefreshIslandInfluences();
}

void CPropertyMilitaryObject::AddSupporter(int32 hid)
{
    for (const SupporterRecord& record : m_Supporters)
        if (record.HID == hid)
            return;
    // The time of the last hit starts at 0, so a new supporter may strike as soon as the game time
    // has reached its delay. A repeated call returns above and keeps the running time, which stops
    // it from gaining an extra hit.
    m_Supporters.push_back(SupporterRecord {hid, 0});
}

void CPropertyMilitaryObject::RemoveSupporter(int32 hid)
{
    for (auto it = m_Supporters.begin(); it != m_Supporters.end(); ++it)
        if (it->HID == hid) {
            m_Supporters.erase(it);
            return;
        }
}

void CPropertyMilitaryObject::AddMarchingSupporter(int32 hid) { AddOnce(m_MarchingSupporters, hid); }

void CPropertyMilitaryObject::RemoveMarchingSupporter(int32 hid) { RemoveOnce(m_MarchingSupporters, hid); }

// Ends the march to the supported object. The owner isn't entered in that object's m_Supporters
// here, and without such an entry UpdateTarget lets it deal no damage there.
void CPropertyMilitaryObject::SetSupportTarget(int32 hid)
{
    Arrive(GetOwnerHID(), hid, m_SupportTarget, m_ScheduledSupportTarget,
           &CPropertyMilitaryObject::RemoveMarchingSupporter);
}

void CPropertyMilitaryObject::ClearSupport(bool returnArmy)
{
    EndRelation(GetOwnerHID(), m_SupportTarget, m_ScheduledSupportTarget,
                &CPropertyMilitaryObject::RemoveMarchingSupporter, &CPropertyMilitaryObject::RemoveSupporter,
                m_CommittedArmy, returnArmy);
}

// Direct attackers are left out on purpose of this test: CheckSupport and
// FindFriendUnderAttackInArea rely on it, so fire from a distance alone neither calls for support
// nor keeps it in place. HasAttackers includes them.
bool CPropertyMilitaryObject::IsUnderAttack() const { return !m_Attackers.empty() || !m_MarchingAttackers.empty(); }

bool CPropertyMilitaryObject::HasAttackers() const { return IsUnderAttack() || !m_DirectAttackers.empty(); }

bool CPropertyMilitaryObject::IsEngaged() const
{
    return m_Target != 0 || m_ScheduledTarget != 0 || m_SupportTarget != 0 || m_ScheduledSupportTarget != 0;
}

int32 CPropertyMilitaryObject::GetAttackerCount() const { return static_cast<int32>(m_Attackers.size()); }

// --- Orders ---------------------------------------------------------------------------------

void CPropertyMilitaryObject::AttackTarget(int32 hid)
{
    if (!m_Owner)
        return;
    const int32 self = m_Owner->m_ID;
    CHandle* target = Live(hid);
    if (m_CombatType == COMBAT_CLOSECOMBATARMY) {
        // The module moves the army, and the target stays merely scheduled until SetTarget reports
        // the arrival. The target is told at once, so it counts as under attack during the march.
        StartModule(m_Owner->m_PlayerID, "AttackingArmy", {hid, m_SpawnedArmyGUID}, self);
        m_ScheduledTarget = hid;
        if (CPropertyMilitaryObject* other = MilitaryOf(target))
            other->AddMarchingAttacker(self);
    } else if (m_CombatType == COMBAT_SPECIALFORCES) {
        StartModule(m_Owner->m_PlayerID, "AttackingMiners", {hid, m_SpawnedArmyGUID}, self);
        // Special forces are scheduled in the same way, but the target gets no entry for them. It
        // does not count as under attack and does not retaliate because of this order.
        m_ScheduledTarget = hid;
    } else if (target) {
        // Direct attackers have no march, so the target becomes current at once, and a dead HID is
        // ignored. The owner's side is set first, because AddDirectAttacker can make the other
        // object change its own target in the same call.
        SetTarget(hid);
        if (CPropertyMilitaryObject* other = MilitaryOf(target))
            other->AddDirectAttacker(self);
    }
}

void CPropertyMilitaryObject::SupportObject(int32 hid)
{
    if (!m_Owner)
        return;
    const int32 self = m_Owner->m_ID;
    // Support always goes by march, whatever the combat type. As with an attack, it is scheduled
    // here and becomes current through SetSupportTarget.
    StartModule(m_Owner->m_PlayerID, "SupportingArmy", {hid, m_SpawnedArmyGUID}, self);
    m_ScheduledSupportTarget = hid;
    if (CPropertyMilitaryObject* other = MilitaryOf(Live(hid)))
        other->AddMarchingSupporter(self);
}

namespace
{

// The target point of a march with its island, and the relocation marker
// made there for the player when the ground lies above the water.
struct SMarchPoint {
    // -1 means that no island could be looked up, 0 in markerHID that no marker exists. Both are
    // passed on to the module as they are.
    int32 islandID = -1;
    int32 markerHID = 0;
};

SMarchPoint MakeMarchPoint(int32 player, int32 relocationGUID, int32 x, int32 z)
{
    SMarchPoint point;
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return point;
    CFixedVector3 position(x, 0, z);
    // The height has to be filled in before the island lookup and the creation of the marker,
    // which both use this position.
    position.m_y = manager->GetTerrainHeight(position, false, true);
    point.islandID = manager->GetIslandIDAtPosition(position);
    CGRIDManager* grid = manager->GetGRIDManager();
    if (grid && grid->GetHeightAt(position, false, true) >= 0) {
        const int32 hid = manager->CreateObjectHID("", 0, "CPropertyMilitaryObject::Relocate", player, &position, 0,
                                                   relocationGUID, 0, 0);
        // A result of zero or less from the creation is folded into 0, so the script has one value
        // to test for "no marker".
        point.markerHID = hid > 0 ? hid : 0;
    }
    return point;
}

} // namespace

void CPropertyMilitaryObject::Relocate(int32 x, int32 z)
{
    if (!m_Owner)
        return;
    int32 armyGUID = m_Owner->m_GUID;
    // The order can go to a camp or to an army itself. A camp has a spawned army GUID and uses its
    // own GUID; an army without one uses the GUID of its base camp, since the relocation, ship and
    // army data are read from that asset.
    if (m_SpawnedArmyGUID == 0)
        if (const CPropertyArmy* army = ArmyOf(m_Owner))
            armyGUID = army->m_BaseCampGUID;
    const CPropertyDataContainer* asset = AssetOf(armyGUID);
    const CPropertyDataMilitaryObject* data = asset ? asset->GetMilitaryObject() : nullptr;
    const int32 relocationGUID = data ? data->GetRelocationGUID() : 0;
    const int32 shipGUID = data ? data->GetShipGUID() : 0;
    const int32 spawnedGUID = data ? data->GetSpawnedArmyGUID() : m_SpawnedArmyGUID;
    const SMarchPoint point = MakeMarchPoint(m_Owner->m_PlayerID, relocationGUID, x, z);
    // The nine parameters have the same order as in RecruitArmy. The last one is 1 when the owner
    // is a camp with an army to spawn, and 0 otherwise.
    StartModule(m_Owner->m_PlayerID, "MarchingArmy",
                {armyGUID, spawnedGUID, shipGUID, relocationGUID, point.islandID, point.markerHID, x, z,
                 m_SpawnedArmyGUID != 0 ? 1 : 0},
                m_Owner->m_ID);
}

void CPropertyMilitaryObject::RecruitArmy(int32 player, int32 guid, int32 x, int32 z)
{
    const CPropertyDataContainer* asset = AssetOf(guid);
    const CPropertyDataMilitaryObject* data = asset ? asset->GetMilitaryObject() : nullptr;
    CHandle* owner = GetHandle();
    if (!data || !owner)
        return;
    const SMarchPoint point = MakeMarchPoint(owner->m_PlayerID, data->GetRelocationGUID(), x, z);
    // The module runs for the recruiting player, who may differ from the owner's player. The last
    // parameter is 0, as no existing camp is being moved.
    StartModule(player, "MarchingArmy",
                {guid, data->GetSpawnedArmyGUID(), data->GetShipGUID(), data->GetRelocationGUID(), point.islandID,
                 point.markerHID, x, z, 0},
                owner->m_ID);
    CWorldManager* world = World();
    if (CThirdPartyManager* parties = world ? world->GetThirdPartyManager() : nullptr) {
        parties->NotifyArmyRecruited(owner->m_ID, player);
        parties->NotifyIslandPlayers(owner->m_ID);
    }
    if (CIsland* island = owner->GetGameIsland()) {
        // The check is used to fill costs, which are then shown as icons at the chosen point. Its
        // verdict is ignored, so it doesn't stop the recruitment.
        SBuildCosts costs;
        island->CheckBuildCosts(player, guid, costs, 1, false, false);
        CGameEngine* engine = Engine();
        if (CIngameMessageFrame* frame = engine ? engine->GetIngameMessageFrame() : nullptr)
            frame->AddIconMessage(costs.money, costs.honor, costs.goods, CFixedVector3(x, 0, z));
    }
    CGameEngine* engine = Engine();
    // The id is tested against the range of real players before the lookup, so a recruiter outside
    // it gets no statistics.
    CPlayer* recruiter = engine && player >= 0 && player <= CHandle::kLastPlayerWithPlayer ? engine->GetPlayer(player) : nullptr;
    if (!recruiter)
        return;
    int32 ofGUID = 0;
    // Dead entries are skipped for the count per GUID, while the second statistic takes the plain
    // size of the list.
    for (const int32 hid : recruiter->m_Troops)
        if (const CHandle* army = Live(hid); army && army->m_GUID == guid)
            ++ofGUID;
    recruiter->SetStatisticMax(kStatisticRecruitedOfGUID, guid, ofGUID);
    recruiter->SetStatisticMax(kStatisticArmies, 0, static_cast<int64>(recruiter->m_Troops.size()));
}

void CPropertyMilitaryObject::SetCommittedArmy(int32 hid, bool deleteOnDestroy)
{
    // Binding an army needs nothing more than the HID and the delete flag. Passing 0 releases it:
    // both relations end, the cooldowns queued while it was away begin, and deleteOnDestroy is
    // ignored.
    m_CommittedArmy = hid;
    if (hid != 0) {
        m_DeleteCommittedArmy = deleteOnDestroy;
        return;
    }
    ClearTarget(true);
    ClearSupport(true);
    CWorldManager* world = World();
    for (const int32 cooldown : m_HomeComingArmyCooldowns) {
        // The value is used as an index into the cooldown arrays, so anything outside the known
        // range is skipped. A cooldown queued twice is simply set to the same value again.
        if (cooldown < COOLDOWN_RELOCATE || cooldown > COOLDOWN_AGGRESSIVERELOCATE)
            continue;
        m_ActiveCooldowns[cooldown] = m_CooldownValues[cooldown];
        // These cooldowns contain no march time, so an addition left from an earlier attack has to
        // be reset.
        m_CooldownAdditions[cooldown] = 0;
        if (world)
            world->UpdateSelectionTargets();
    }
    // Without this, the next homecoming would start the same cooldowns again.
    m_HomeComingArmyCooldowns.clear();
    if (world)
        world->UpdateSelectionTargets();
}

// Must run before ClearTarget or ClearSupport, because it reads the relation to choose the
// cooldown. An attack takes precedence over support, and an idle owner queues nothing. The
// cooldown begins when SetCommittedArmy(0) reports the army's return.
void CPropertyMilitaryObject::QueueAbortCooldown()
{
    if (m_Target != 0 || m_ScheduledTarget != 0)
        m_HomeComingArmyCooldowns.push_back(COOLDOWN_ABORTATTACK);
    else if (m_SupportTarget != 0 || m_ScheduledSupportTarget != 0)
        m_HomeComingArmyCooldowns.push_back(COOLDOWN_ABORTSUPPORT);
}

void CPropertyMilitaryObject::Retaliate(int32 attackerHID)
{
    // Only a target without military property gives way to an attacker.
    CHandle* current = Live(m_Target);
    // With no live target at all this does nothing; that case is left to the retaliation phases in
    // UpdateTarget.
    if (!current || MilitaryOf(current) || !m_Owner || !GetIsland())
        return;
    bool inRange = IsTargetInAttackRange(m_Owner->m_ID, attackerHID);
    if (!inRange)
        if (const CPropertyMilitaryObject* attacker = MilitaryOf(Live(attackerHID)))
            inRange = IsTargetInAttackRange(m_Owner->m_ID, attacker->m_CommittedArmy);
    if (inRange)
        SetTarget(attackerHID);
}

// Estimates the walk of the committed army in milliseconds, in a straight line and cut to whole
// seconds. With a distance of 40960 and a speed of 6144 the quotient is 27306, which shifted by 12
// gives 6, so the result is 6000. A current target goes before a scheduled one; without army,
// target or positive speed the result is 0.
int32 CPropertyMilitaryObject::GetMarchTime() const
{
    CHandle* army = Live(m_CommittedArmy);
    const auto* walking = PropertyOf<CPropertyWalking>(army, PROPERTYTYPE_WALKING);
    CHandle* target = Live(m_Target);
    if (!target)
        target = Live(m_ScheduledTarget);
    if (!walking || !target)
        return 0;
    const int64 speed = walking->GetUpgradedWalkingSpeed();
    if (speed <= 0)
        return 0;
    const int64 distance = CFixedVector3::Subtract(army->m_Position, target->m_Position).Length();
    return static_cast<int32>(((distance << 12) / speed) >> 12) * 1000;
}

// --- Per-tick steps ----------------------------------------------------------------------------

void CPropertyMilitaryObject::UpdateTarget()
{
    CHandle* owner = GetHandle();
    if (!owner || !GetPlayer())
        return;
    const int32 now = Now();
    const int32 self = owner->m_ID;
    // The time since the last close-combat hit, capped at the delay and at least 100. With a delay
    // of 2000, 700 ms after a hit gives 700 and no blow; after 2500 ms it gives 2000 and a blow.
    // The cap keeps a late tick from counting as more than one delay.
    const int32 period = std::max(kTick, std::min(now - m_LastCloseCombatDamageTime, m_AttackDelayCloseCombat));

    if (CHandle* supported = Live(m_SupportTarget); supported && supported->m_PlayerID != owner->m_PlayerID) {
        const CPlayer* player = GetPlayer();
        // Supporting another player's object depends on a pact. If it ends, the army is called
        // home and the rest of this tick is skipped.
        if (!player->HasPactWith(supported->m_PlayerID)) {
            ClearSupport(true);
            return;
        }
    }

    bool lost = false;
    if (m_Target != 0) {
        CHandle* target = Live(m_Target);
        if (target && target->GetHitpoints() >= 1) {
            // The target is alive but may no longer be attacked, for which the army is sent home
            // at once. The tick ends here, without looking for another opponent.
            if (!CHandle::CanAttack(self, target)) {
                ClearTarget(true);
                return;
            }
            if (AttacksDirectly()) {
                if (GetIsland() && IsTargetInAttackRange(self, m_Target)) {
                    UpdateRangeCombat(target);
                    return;
                }
                // The army is kept in place for now, since the phases below may find a new target
                // in this tick. If they don't, the last block deals with it.
                ClearTarget(false);
                // While the delay is still running there is no return, so control passes on to the
                // retaliation phases. The owner's own blow has to wait there too, but its
                // supporters can strike.
                lost = true;
            } else if (period >= m_AttackDelayCloseCombat) {
                ApplyCloseCombatDamage(target, true, period);
                m_LastCloseCombatDamageTime = now;
                return;
            }
        } else {
            ClearTarget(false);
            lost = true;
        }
    }

    // Retaliation: each phase only while no cooldown runs; the first live
    // entry of a phase ends it.
    auto noCooldown = [this] { return !IsAnyCooldownActive(); };
    // The first live entry of a list; dead ones are dropped on the way.
    auto firstLive = [](std::vector<int32>& list) -> CHandle* {
        for (auto it = list.begin(); it != list.end();) {
            if (CHandle* object = Live(*it))
                return object;
            // erase returns the following entry, so the iterator must not be advanced as well.
            it = list.erase(it);
        }
        return nullptr;
    };
    // A direct attacker hits back at the object, else at its committed army.
    auto strikeBack = [&](CHandle* attacker) {
        // An attacking camp may lie far away while its army stands close by, so the army is tried
        // when the attacker itself is out of range. If neither can be reached, nothing is ordered.
        if (IsTargetInAttackRange(self, attacker->m_ID)) {
            AttackTarget(attacker->m_ID);
            return;
        }
        const CPropertyMilitaryObject* military = MilitaryOf(attacker);
        if (military && IsTargetInAttackRange(self, military->m_CommittedArmy))
            AttackTarget(military->m_CommittedArmy);
    };

    bool done = false;
    if (noCooldown())
        if (CHandle* attacker = firstLive(m_Attackers)) {
            // Set as soon as a live attacker exists, even if it is out of range or the delay is
            // still running. Real attackers thus keep the later phases from picking another
            // opponent.
            done = true;
            if (AttacksDirectly()) {
                strikeBack(attacker);
            } else if (period >= m_AttackDelayCloseCombat) {
                ApplyCloseCombatDamage(attacker, false, period);
                m_LastCloseCombatDamageTime = now;
            }
            // Supporters strike the same attacker, each with its own delay and its own time of the
            // last hit. With a delay of 1500 and a hit at 10000, the supporter is passed over at
            // 11400 and strikes at 11500.
            for (SupporterRecord& record : m_Supporters) {
                CPropertyMilitaryObject* supporter = MilitaryOf(Live(record.HID));
                if (!supporter)
                    continue;
                const int32 delay = supporter->m_AttackDelayCloseCombat;
                // Delays of up to one tick can't be measured between calls, so such a supporter
                // strikes on each one, for a period of 100.
                if (delay <= kTick) {
                    supporter->ApplyCloseCombatDamage(attacker, true, kTick);
                } else if (now - record.LastCloseCombatDamageTime >= delay) {
                    supporter->ApplyCloseCombatDamage(attacker, true, delay);
                } else {
                    continue;
                }
                // Reached after a hit only; the continue above keeps the old time, otherwise a
                // waiting supporter would never complete its delay.
                record.LastCloseCombatDamageTime = now;
            }
        }
    if (!done && AttacksDirectly() && noCooldown())
        if (CHandle* marching = firstLive(m_MarchingAttackers)) {
            done = true;
            strikeBack(marching);
        }
    if (!done && AttacksDirectly() && noCooldown())
        if (CHandle* direct = firstLive(m_DirectAttackers)) {
            done = true;
            // In this phase the attacker itself must be in range, and its committed army isn't
            // tried.
            if (IsTargetInAttackRange(self, direct->m_ID))
                AttackTarget(direct->m_ID);
        }
    if (!done && AttacksDirectly() && noCooldown() && WasDamagedRecently(owner)) {
        const CPropertyHitpoints* hitpoints = HitpointsOf(owner);
        // The hitpoints pointer needs no test, because WasDamagedRecently has already found the
        // property. This phase covers damage from objects that stand on none of the lists.
        if (hitpoints->m_LastAttackerHID != 0)
            AttackTarget(hitpoints->m_LastAttackerHID);
    }

    // The target was lost and no phase has set a new one. An army that stands still is sent home,
    // while one already moving is left alone. The attack cooldown is queued in both cases and
    // starts once SetCommittedArmy(0) is called.
    if (lost && m_Target == 0 && m_CommittedArmy != 0) {
        CHandle* army = Live(m_CommittedArmy);
        CPropertyArmy* armyProperty = ArmyOf(army);
        const auto* walking = PropertyOf<CPropertyWalking>(army, PROPERTYTYPE_WALKING);
        if (armyProperty && walking && armyProperty->m_HomeBase != 0 && !walking->IsMoving())
            armyProperty->ReturnHome(true);
        m_HomeComingArmyCooldowns.push_back(COOLDOWN_ATTACK);
    }
}

void CPropertyMilitaryObject::CheckSupport()
{
    if (m_SupportTarget == 0 && m_ScheduledSupportTarget == 0)
        return;
    // A scheduled march is more recent than the current support and therefore decides which object
    // is examined.
    CHandle* supported = m_ScheduledSupportTarget != 0 ? Live(m_ScheduledSupportTarget) : Live(m_SupportTarget);
    if (supported) {
        const CPropertyMilitaryObject* military = MilitaryOf(supported);
        // Support goes on while the object has attackers or expects them, and also for an object
        // without military property. If the object is gone or the threat is over, control falls
        // through to the end of support.
        if (!military || military->IsUnderAttack())
            return;
    }
    ClearSupport(true);
    m_HomeComingArmyCooldowns.push_back(COOLDOWN_SUPPORT);
}

void CPropertyMilitaryObject::UpdateAutoTarget()
{
    CHandle* owner = GetHandle();
    if (!owner)
        return;
    const int32 now = Now();
    // Searching is for idle, fixed objects outside the shroud: a target, a march, a committed army
    // or a walking property rules it out. A running cooldown does too, except for a fortress. At
    // exactly 3000 ms since the last search the test still holds, so the search waits for a later
    // tick.
    if (now - m_LastAutoTargetTime <= kAutoTargetInterval || m_Target != 0 || m_ScheduledTarget != 0 ||
        m_CommittedArmy != 0 || (IsAnyCooldownActive() && m_CombatType != COMBAT_FORTRESS) ||
        owner->HasProperty(PROPERTYTYPE_WALKING) || (owner->m_HandleFlags & CHandle::HANDLEFLAG_SHROUD) != 0)
        return;
    // Stored before the search, so one that finds nothing also waits for the full interval.
    m_LastAutoTargetTime = now;
    int32 found = 0;
    if (AttacksDirectly()) {
        if (m_CurrentAutomatism == AUTOMATISM_BANDIT) {
            found = FindEnemyArmyOnIsland();
        } else if (m_CurrentAutomatism == AUTOMATISM_DEFENCE) {
            // The order is the priority: military objects first, then ships, buildings and finally
            // walls. A later search runs when the earlier ones found nothing.
            found = FindEnemyMilitaryInRange();
            if (found == 0)
                found = FindEnemyShipInRange();
            if (found == 0)
                found = FindEnemyBuildingInRange();
            if (found == 0)
                found = FindEnemyWallInRange();
        }
    } else {
        // An army that is attacked or about to be stays to defend its home, and sends no support
        // either.
        if (IsUnderAttack())
            return;
        if (m_CurrentAutomatism == AUTOMATISM_BANDIT) {
            CIsland* island = GetIsland();
            // Bandit armies don't look for victims by themselves. They answer those who fire at
            // them, and take the first one that can be reached within the same area.
            for (const int32 hid : m_DirectAttackers)
                if (island && island->IsReachableInSameArea(owner->m_ID, hid)) {
                    found = hid;
                    break;
                }
        } else if (m_CurrentAutomatism == AUTOMATISM_DEFENCE) {
            found = FindBestEnemyInArea();
        }
    }
    if (found != 0) {
        AttackTarget(found);
        return;
    }
    // Helping a friend comes after attacking, so it is considered when no enemy was found,
    // whatever the automatism is.
    if (m_AutoSupport)
        if (const int32 friendHID = FindFriendUnderAttackInArea())
            SupportObject(friendHID);
}

// --- Searches ------------------------------------------------------------------------------------

namespace
{

// The objects of an asset group within the radius around the centre, in
// the order the object manager gives them.
std::vector<CBaseObject*> QueryGroupInRange(int32 group, const CFixedVector3& centre, int64 radius)
{
    std::vector<CBaseObject*> found;
    QueryGroupInCircle(group, centre, radius, found);
    return found;
}

} // namespace

int32 CPropertyMilitaryObject::FindEnemyArmyOnIsland() const
{
    CHandle* owner = GetHandle();
    CIsland* island = GetIsland();
    if (!owner || !island)
        return 0;
    int32 result = 0;
    for (int32 player = 0; player < kResidentSlots; ++player) {
        if (player == owner->m_PlayerID || !IsHostile(owner->m_PlayerID, player))
            continue;
        for (const int32 hid : island->GetMarchingArmies(player)) {
            CHandle* army = Live(hid);
            if (!army || !IsTargetInAttackRange(owner->m_ID, hid))
                continue;
            // An army with a visible mesh on its way to the owner ends the search at once.
            if (ArmyOf(army) && HasVisibleMesh(army) && IsArmyMarchingAt(army, owner->m_ID))
                return hid;
            // Otherwise the last army in range wins, as each further match replaces the one
            // before. Distance plays no part in the choice.
            result = hid;
        }
    }
    return result;
}

int32 CPropertyMilitaryObject::FindEnemyMilitaryInRange() const
{
    CHandle* owner = GetHandle();
    if (!owner)
        return 0;
    int32 result = 0;
    for (CBaseObject* object : QueryGroupInRange(PROPERTYGROUP_MILITARYOBJECT, owner->m_Position, m_MaxRangeCombatRadius)) {
        CHandle* candidate = Live(object->m_ID);
        if (!candidate || candidate == owner || !CHandle::CanAttack(owner->m_ID, candidate))
            continue;
        const CPropertyMilitaryObject* military = MilitaryOf(candidate);
        // Camouflaged objects and those without a visible mesh can't be picked, even when they are
        // in range and may be attacked.
        if ((military && military->m_CamouflageActive) || !HasVisibleMesh(candidate))
            continue;
        // As in the island search, a unit marching at the owner is taken immediately, and failing
        // that the last match is returned.
        if (candidate->HasProperty(PROPERTYTYPE_WALKING) && IsArmyMarchingAt(candidate, owner->m_ID))
            return candidate->m_ID;
        result = candidate->m_ID;
    }
    return result;
}

int32 CPropertyMilitaryObject::FindEnemyShipInRange() const
{
    CHandle* owner = GetHandle();
    if (!owner)
        return 0;
    for (CBaseObject* object : QueryGroupInRange(PROPERTYGROUP_SHIP, owner->m_Position, m_MaxRangeCombatRadius)) {
        CHandle* candidate = Live(object->m_ID);
        if (candidate && candidate != owner && CHandle::CanAttack(owner->m_ID, candidate))
            return candidate->m_ID;
    }
    return 0;
}

int32 CPropertyMilitaryObject::FindEnemyBuildingInRange() const
{
    CHandle* owner = GetHandle();
    if (!owner)
        return 0;
    for (CBaseObject* object : QueryGroupInRange(PROPERTYGROUP_BUILDING, owner->m_Position, m_MaxRangeCombatRadius)) {
        CHandle* candidate = Live(object->m_ID);
        if (!candidate || candidate == owner || !CHandle::CanAttack(owner->m_ID, candidate))
            continue;
        const CPropertyMilitaryObject* military = MilitaryOf(candidate);
        // Walls are left out because UpdateAutoTarget searches for them separately and with lower
        // priority; taking one here would put it on a level with other buildings.
        if ((military && military->m_CamouflageActive) || candidate->GetHitpoints() < 1 ||
            candidate->HasProperty(PROPERTYTYPE_WALL))
            continue;
        return candidate->m_ID;
    }
    return 0;
}

int32 CPropertyMilitaryObject::FindEnemyWallInRange() const
{
    CHandle* owner = GetHandle();
    if (!owner)
        return 0;
    for (CBaseObject* object : QueryGroupInRange(PROPERTYGROUP_WALL, owner->m_Position, m_MaxRangeCombatRadius)) {
        CHandle* candidate = Live(object->m_ID);
        if (candidate && candidate != owner && CHandle::CanAttack(owner->m_ID, candidate) && candidate->GetHitpoints() >= 1)
            return candidate->m_ID;
    }
    return 0;
}

int32 CPropertyMilitaryObject::FindBestEnemyInArea() const
{
    CHandle* owner = GetHandle();
    CIsland* island = GetIsland();
    if (!owner || !island)
        return 0;
    int32 best = 0;
    int64 bestRating = 0;
    for (const std::vector<int32>& area : island->GetMilitaryTopologyLookup()) {
        // An area is a list of the HIDs it contains. Areas without the owner are skipped, so
        // enemies in other areas are not considered.
        if (std::find(area.begin(), area.end(), owner->m_ID) == area.end())
            continue;
        for (const int32 hid : area) {
            CHandle* member = hid != owner->m_ID ? Live(hid) : nullptr;
            const CPropertyMilitaryObject* military = MilitaryOf(member);
            if (!military || !IsHostile(owner->m_PlayerID, member->m_PlayerID))
                continue;
            const int64 damage = std::max(military->GetDamageCloseCombatMax(), military->GetDamageRangeCombatMax());
            const int64 hitpoints = static_cast<int64>(member->GetHitpoints()) << 12;
            // Rates damage per hitpoint, so dangerous but weak enemies come first. Damage 40960
            // with 50 hitpoints gives 819, and damage 61440 with 100 gives 614, so the first one
            // is chosen. Zero hitpoints give the highest rating instead of a division by zero.
            const int64 rating = hitpoints == 0 ? std::numeric_limits<int64>::max() : (damage << 12) / hitpoints;
            // Since the best rating starts at 0 and the test is strict, an enemy with hitpoints
            // but no damage is never chosen, and the first of two equals is kept.
            if (rating > bestRating) {
                bestRating = rating;
                best = hid;
            }
        }
    }
    return best;
}

int32 CPropertyMilitaryObject::FindFriendUnderAttackInArea() const
{
    CHandle* owner = GetHandle();
    CIsland* island = GetIsland();
    if (!owner || !island)
        return 0;
    for (const std::vector<int32>& area : island->GetMilitaryTopologyLookup()) {
        if (std::find(area.begin(), area.end(), owner->m_ID) == area.end())
            continue;
        for (const int32 hid : area) {
            CHandle* member = hid != owner->m_ID ? Live(hid) : nullptr;
            const CPropertyMilitaryObject* military = MilitaryOf(member);
            // Help goes to objects of the same player, not to allies, and the first match is
            // enough.
            if (military && member->m_PlayerID == owner->m_PlayerID && military->IsUnderAttack())
                return hid;
        }
    }
    return 0;
}

int32 CPropertyMilitaryObject::FindEnemyArmyInArea() const
{
    CHandle* owner = GetHandle();
    CIsland* island = GetIsland();
    CWorldManager* world = World();
    // A camouflaged owner reports no enemy, whatever stands in its area.
    if (!owner || !island || !world || m_CamouflageActive)
        return 0;
    const std::vector<std::vector<int32>>& areas = island->GetMilitaryTopologyLookup();
    for (int32 player = 0; player < kResidentSlots; ++player) {
        if (player == owner->m_PlayerID || !IsHostile(owner->m_PlayerID, player))
            continue;
        for (const int32 hid : island->GetMarchingArmies(player)) {
            CHandle* army = Live(hid);
            const CPropertyArmy* property = ArmyOf(army);
            // Armies bound to a home base are passed over; the search is for those without one
            // that can be seen.
            if (!property || property->m_HomeBase != 0 || !HasVisibleMesh(army))
                continue;
            const int32 area = world->GetMilitaryAreaID(PositionToTile(army->m_Position));
            // Area ids count from 1 while the list counts from 0. With three areas the ids 1 to 3
            // are valid and id 3 uses index 2; 0 or 4 would read outside the list.
            if (area < 1 || area > static_cast<int32>(areas.size()))
                continue;
            const std::vector<int32>& members = areas[area - 1];
            if (std::find(members.begin(), members.end(), owner->m_ID) != members.end())
                return hid;
        }
    }
    return 0;
}
