/*
 * Sets up, ticks, stores and tears down the combat state of one object. Create copies the asset's
 * figures into members and enters the object in its player's lists, Update then advances
 * cooldowns, targets, support and shots in flight, and Destroy gives up the links to other
 * objects. Those links are stored as object ids, with 0 for none, and an id is looked up again
 * with Live before its object is used, because the object may have gone since. RefreshVisuals only
 * reads this state to drive music, sound and the range display.
 */
#include "Game/Island/PropertyMilitaryObject.h"

#include "Game/Island/PropertyMilitaryObjectInternal.h"

#include "Game/Island/PropertyArmy.h"

#include "Components2/GOP/PlacementTest.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMaintenanceCost.h"
#include "Game/Island/PropertyMilitaryClaimDemand.h"
#include "Game/Player.h"
#include "al/ALImplementation.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"

using namespace MilitaryObject;

namespace
{

// The mesh flag every military object carries (its meaning is the render layer's).
constexpr int32 kMilitaryRenderFlag = 2048;

// Writes or reads one value per action, each under the action's name. The array index is also the
// index into the name table, so the two must keep the same order.
void SerializeCooldownArray(CInOut& ar, const char* name, int32* values)
{
    ar.SerializeNamed(name, CInOut::OPTIONAL, [&](CXMLNode*) {
        const SEnumNameTable& names = MilitaryActionTable();
        for (int32 i = 0; i < CPropertyMilitaryObject::COOLDOWN_COUNT; ++i)
            ar.SerializeInt(names.ToName(i), values[i], CInOut::OPTIONAL);
        return true;
    });
}

// A record list as one "i" child per record; reading empties the list first,
// and only when its element is there.
template <class TRecord>
void SerializeRecords(CInOut& ar, const char* name, std::vector<TRecord>& records)
{
    ar.SerializeNamed(name, CInOut::OPTIONAL, [&](CXMLNode*) { return ar.SerializeOwnedVector(records); });
}

} // namespace

// Converts degrees to radians in 20.12 fixed point. The first step gives the share of a half turn,
// where 4096 is 180 degrees, and the second multiplies by pi. For 90 degrees that is 2048, then
// 2048 * 12867 >> 12 = 6433, about 1.5706. Both steps drop the fraction, so small angles lose some
// precision: 1 degree becomes 22 and then 69.
int64 ShotRotationFromDegrees(int32 degrees)
{
    constexpr int64 kPi = 12867;
    const int64 turns = (static_cast<int64>(degrees) << 24) / (180LL << 12);
    return (turns * kPi) >> 12;
}

bool CPropertyMilitaryObject::SupporterRecord::Serialize(CInOut& ar)
{
    ar.SerializeInt("HID", HID, CInOut::OPTIONAL);
    ar.SerializeInt("LastCloseCombatDamageTime", LastCloseCombatDamageTime, CInOut::OPTIONAL);
    return true;
}

bool CPropertyMilitaryObject::DelayedRangeCombatDamage::Serialize(CInOut& ar)
{
    // The time left is stored rather than a landing time, so a loaded shot continues its flight
    // from where it stood.
    ar.SerializeInt("ImpactCountdown", ImpactCountdown, CInOut::OPTIONAL);
    ar.SerializeInt("TargetHID", TargetHID, CInOut::OPTIONAL);
    ar.SerializeInt64("Damage", Damage, CInOut::OPTIONAL);
    ar.SerializePosition("impactPosition", impactPosition, CInOut::OPTIONAL);
    ar.SerializeString("impactDummy", impactDummy, CInOut::OPTIONAL);
    ar.SerializeBool("setCrater", setCrater, CInOut::OPTIONAL);
    return true;
}

bool CPropertyMilitaryObject::GunRecord::Serialize(CInOut& ar)
{
    ar.SerializeInt("gunHID", gunHID, CInOut::OPTIONAL);
    ar.SerializeArrayMember("turnOperatorHIDs", turnOperatorHIDs, CInOut::OPTIONAL);
    return true;
}

CPropertyMilitaryObject::CPropertyMilitaryObject() = default;

CPropertyMilitaryObject::~CPropertyMilitaryObject() = default;

const CPropertyDataMilitaryObject* CPropertyMilitaryObject::GetData() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    return data ? data->GetMilitaryObject() : nullptr;
}

// The cast is unchecked, so engine objects have to be ruled out first. Callers get null for them
// and for a missing owner.
CHandle* CPropertyMilitaryObject::GetHandle() const
{
    return m_Owner && !m_Owner->IsEngineObject() ? static_cast<CHandle*>(m_Owner) : nullptr;
}

// Both bounds are written in any case, in 20.12. The result only tells whether the asset has
// military data, not whether the object can shoot.
bool CPropertyMilitaryObject::GetRange(int64& minimum, int64& maximum) const
{
    minimum = m_MinRangeCombatRadius;
    maximum = m_MaxRangeCombatRadius;
    return GetData() != nullptr;
}

// Copies the asset's figures into members. Create calls this in every mode, so a loaded or
// taken-over object also gets the asset's current values. Without military data the members keep
// what they hold.
void CPropertyMilitaryObject::CopyAssetValues()
{
    const CPropertyDataMilitaryObject* data = GetData();
    CHandle* owner = GetHandle();
    if (!data)
        return;
    // Of the values below, only the two attack delays depend on the object's upgrades. An owner
    // that is not a handle gets an empty feature list and so the delays without upgrades.
    const SFeatureList features = owner ? owner->m_Upgrades.GetFeatures() : SFeatureList();
    m_DamageRelocation = data->GetDamageRelocation();
    m_AttackDelayCloseCombat = data->GetAttackDelayCloseCombat(features);
    m_AttackDelayRangeCombat = data->GetAttackDelayRangeCombat(features);
    m_SpawnedArmyGUID = data->GetSpawnedArmyGUID();
    m_CombatType = data->GetCombatType();
    for (int32 i = 0; i < COOLDOWN_COUNT; ++i)
        m_CooldownValues[i] = data->GetCooldown(i);
    m_HitpointThreshold = data->GetHitpointThreshold();
    // The radii become 20.12 here, so 20 is held as 81920. The cast comes before the shift so that
    // the shift is done in 64 bits.
    m_MinRangeCombatRadius = static_cast<int64>(data->GetMinRangeCombatRadius()) << 12;
    m_MaxRangeCombatRadius = static_cast<int64>(data->GetMaxRangeCombatRadius()) << 12;
    m_MaxShotDuration = data->GetMaxShotDuration();
    m_ProjectileGUID = data->GetProjectileGUID();
    m_MaxShotHeight = data->GetMaxShotHeight();
    m_ShotImpactEffect = data->GetShotImpactEffect();
    m_RegenerationSupplyConsumption = data->GetRegenerationSupplyConsumption();
    m_WallDamageRadius = data->GetWallDamageRadius();
    m_ShotAnimationOffset = data->GetShotAnimationOffset();
    m_GunTurnSpeed = data->GetGunTurnSpeed();
    m_GunAttackAngle = data->GetGunAttackAngle();
    m_GunGUID = data->GetGunGUID();
    m_ShotRotationAngle = ShotRotationFromDegrees(data->GetShotRotationAngle());
}

// A new object gets its list entry, its id and its report. An owner change repeats only the list
// entry and also refreshes the ladders. The automatism and the mesh flag are set in every mode, as
// they depend on the values just copied and on the present owner.
void CPropertyMilitaryObject::Create(int32 mode)
{
    CopyAssetValues();
    CHandle* owner = GetHandle();
    if (!owner)
        return;
    // A taken-over tower or fort goes onto its new owner's list: the old
    // owner's Destroy took it off, and no other step would list it again.
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_OWNERCHANGED)
        if (CPlayer* player = GetPlayer()) {
            const CPropertyDataContainer* asset = owner->GetPropertyData();
            const CPropertyDataBlocking* blocking = asset ? asset->GetBlocking() : nullptr;
            // Either of the two rules makes it a harbour building. An asset without blocking data
            // has neither, so a tower of that kind does not enter the tower list.
            const bool harbour = blocking && (blocking->HasBlockingRule(BLOCKINGRULE_HABOURBUILDING) ||
                                              blocking->HasBlockingRule(BLOCKINGRULE_OVERHABOURBUILDING));
            if (m_CombatType == COMBAT_TOWER && harbour)
                player->AddTower(owner->m_ID);
            else if (owner->GetBuildingType() == BuildingTypeFromName("Fort", -1))
                player->AddFort(owner->m_ID);
        }
    if (mode == PROPERTYCREATE_NEW) {
        // Only armies draw an id, and only when they are new, so a change of owner keeps the id. A
        // loaded army gets its id back in Serialize.
        if (owner->HasProperty(PROPERTYTYPE_ARMY))
            if (CWorldManager* world = World())
                SetUniqueMilitaryObjectID(world->GetUniqueIDManager().GetNewID());
        ReportMilitaryBuilding();
    }
    if (m_CombatType == COMBAT_FORTRESS || m_CombatType == COMBAT_TOWER)
        m_CurrentAutomatism = AUTOMATISM_DEFENCE;
    // This test comes after the one for towers and fortresses and overrides it: a fortress of the
    // bandit player ends up with the bandit automatism, not with defence.
    if (CGameEngine* engine = Engine())
        if (owner->m_PlayerID == engine->GetBanditPlayer())
            m_CurrentAutomatism = AUTOMATISM_BANDIT;
    if (CPropertyMesh* mesh = PropertyOf<CPropertyMesh>(owner, PROPERTYTYPE_MESH))
        mesh->SetRenderFlag(kMilitaryRenderFlag, true);
    if (mode == PROPERTYCREATE_OWNERCHANGED)
        UpdateLadders();
}

void CPropertyMilitaryObject::Destroy(int32 /*reason*/)
{
    CHandle* owner = GetHandle();
    if (!owner)
        return;
    // Takes the object off the lists of the player who still owns it. Create enters it again for
    // the next owner when the object is only changing hands.
    if (CPlayer* player = GetPlayer()) {
        if (m_CombatType == COMBAT_TOWER)
            player->RemoveTower(owner->m_ID);
        else if (owner->GetBuildingType() == BuildingTypeFromName("Fort", -1))
            player->RemoveFort(owner->m_ID);
    }
    // The committed army is released to pay its own way, or goes with its home.
    if (CHandle* army = Live(m_CommittedArmy)) {
        if (!m_DeleteCommittedArmy) {
            if (auto* property = PropertyOf<CPropertyArmy>(army, PROPERTYTYPE_ARMY))
                property->SetHomeBase(0, false, false);
        } else {
            army->RequestRemoval();
            // The army is on its way out, so its id is dropped at once and nothing later looks it
            // up through this object.
            m_CommittedArmy = 0;
        }
    }
    // The object's own target and support target are given up through their methods, while the
    // lists of other objects' ids are simply emptied.
    ClearTarget(true);
    ClearSupport(true);
    m_Attackers.clear();
    m_MarchingAttackers.clear();
    m_Supporters.clear();
    m_MarchingSupporters.clear();
    m_DirectAttackers.clear();
    DestroyGuns();
}

// One tick. Cooldowns advance first, so the steps after them see this tick's values. Target
// handling is limited to objects with combat activity, but support and the automatic choice of a
// target run in any case, as an idle object may still have to find something to do.
void CPropertyMilitaryObject::Update()
{
    UpdateCooldowns();
    if (HasCombatActivity())
        UpdateTarget();
    UpdateRegeneration();
    // A scheduled target that has gone is dropped before UpdateAutoTarget runs. The test for 0
    // keeps an object without a scheduled target from clearing its target on every tick.
    if (m_ScheduledTarget != 0 && !Live(m_ScheduledTarget))
        ClearTarget(true);
    CheckSupport();
    UpdateAutoTarget();
    if (m_CombatType == COMBAT_SPECIALFORCES)
        UpdateCamouflage(false);
    UpdateDelayedDamages();
    if (m_CombatType == COMBAT_TOWER)
        UpdateGate();
}

std::vector<CPropertyMilitaryObject::DelayedRangeCombatDamage>
CPropertyMilitaryObject::TakeLandedShots(std::vector<DelayedRangeCombatDamage>& shots)
{
    // Counts every shot down by 100 ms and moves the ones that are due into the result, in their
    // old order. A countdown of 250 goes to 150, 50 and -50 and so lands on the third call, while
    // one of 100 reaches 0 and lands on the first.
    std::vector<DelayedRangeCombatDamage> landed;
    for (auto it = shots.begin(); it != shots.end();) {
        it->ImpactCountdown -= 100;
        if (it->ImpactCountdown < 1) {
            landed.push_back(std::move(*it));
            // erase returns the record after the removed one, so this branch must not advance the
            // iterator, or that record would miss its countdown.
            it = shots.erase(it);
        } else {
            ++it;
        }
    }
    return landed;
}

// Applies the damage of the shots that land in this tick. A shot whose target has gone in the
// meantime is removed without any effect.
void CPropertyMilitaryObject::UpdateDelayedDamages()
{
    // The records due are taken out before any lands: an impact may reach
    // back into this object (friendly fire, a fall) and change the list.
    for (const DelayedRangeCombatDamage& record : TakeLandedShots(m_DelayedRangeCombatDamages))
        if (CHandle* target = Live(record.TargetHID))
            ApplyRangeImpact(target, record.Damage, record.impactPosition, record.impactDummy);
}

bool CPropertyMilitaryObject::StopAction(int32 /*reason*/) { return true; }

// True while the object has a target, is being attacked or marched upon, or was hit a short time
// ago. A target that is only scheduled does not count, and neither do supporters.
bool CPropertyMilitaryObject::HasCombatActivity() const
{
    if (m_Target != 0 || !m_Attackers.empty() || !m_DirectAttackers.empty() || !m_MarchingAttackers.empty())
        return true;
    // Covers damage from attackers that are in none of the lists. The never mark is ruled out
    // first, so that it is not taken for a real time.
    const CPropertyHitpoints* hitpoints = m_Owner ? PropertyOf<CPropertyHitpoints>(m_Owner, PROPERTYTYPE_HITPOINTS) : nullptr;
    return hitpoints && hitpoints->m_LastDamageTakenByAttackerTimestamp != CPropertyHitpoints::kNever &&
           hitpoints->WasRecentlyAttacked();
}

// Stores the state by member name, including the figures copied from the asset. Fields that are
// not stored are reset at the end when reading.
bool CPropertyMilitaryObject::Serialize(CInOut& ar, bool /*savegame*/)
{
    ar.SerializeInt("m_Target", m_Target, CInOut::OPTIONAL);
    ar.SerializeInt("m_ScheduledTarget", m_ScheduledTarget, CInOut::OPTIONAL);
    ar.SerializeArrayMember("m_Attackers", m_Attackers, CInOut::OPTIONAL);
    ar.SerializeArrayMember("m_MarchingAttackers", m_MarchingAttackers, CInOut::OPTIONAL);
    SerializeRecords(ar, "m_Supporters", m_Supporters);
    ar.SerializeArrayMember("m_MarchingSupporters", m_MarchingSupporters, CInOut::OPTIONAL);
    ar.SerializeInt("m_SupportTarget", m_SupportTarget, CInOut::OPTIONAL);
    ar.SerializeInt("m_ScheduledSupportTarget", m_ScheduledSupportTarget, CInOut::OPTIONAL);
    ar.SerializeInt("m_CommittedArmy", m_CommittedArmy, CInOut::OPTIONAL);
    ar.SerializeBool("m_DeleteCommittedArmy", m_DeleteCommittedArmy, CInOut::OPTIONAL);
    ar.SerializeInt("m_LastCloseCombatDamageTime", m_LastCloseCombatDamageTime, CInOut::OPTIONAL);
    ar.SerializeInt("m_LastRangeCombatDamageTime", m_LastRangeCombatDamageTime, CInOut::OPTIONAL);
    ar.SerializeInt("m_ShootAnimationEndTime", m_ShootAnimationEndTime, CInOut::OPTIONAL);
    ar.SerializeInt("m_DamageRelocation", m_DamageRelocation, CInOut::OPTIONAL);
    ar.SerializeInt("m_AttackDelayCloseCombat", m_AttackDelayCloseCombat, CInOut::OPTIONAL);
    ar.SerializeInt("m_AttackDelayRangeCombat", m_AttackDelayRangeCombat, CInOut::OPTIONAL);
    ar.SerializeInt("m_SpawnedArmyGUID", m_SpawnedArmyGUID, CInOut::OPTIONAL);
    ar.SerializeNamed("m_CombatType", CInOut::OPTIONAL, [&](CXMLNode*) {
        // The type is stored by name, not by number. When reading, it changes only if a name was
        // found, and a name that is not known falls back to the close combat army.
        CZQString name(ar.IsReading() ? "" : CombatTypeToName(m_CombatType));
        if (ar.SerializeString("CombatType", name, CInOut::OPTIONAL) && ar.IsReading())
            m_CombatType = CombatTypeFromName(name.GetString(), COMBAT_CLOSECOMBATARMY);
        return true;
    });
    ar.SerializeInt("m_HitpointThreshold", m_HitpointThreshold, CInOut::OPTIONAL);
    ar.SerializeInt64("m_MinRangeCombatRadius", m_MinRangeCombatRadius, CInOut::OPTIONAL);
    ar.SerializeInt64("m_MaxRangeCombatRadius", m_MaxRangeCombatRadius, CInOut::OPTIONAL);
    SerializeCooldownArray(ar, "m_CooldownValues", m_CooldownValues);
    SerializeCooldownArray(ar, "m_ActiveCooldowns", m_ActiveCooldowns);
    SerializeCooldownArray(ar, "m_CooldownAdditions", m_CooldownAdditions);
    SerializeRecords(ar, "m_DelayedRangeCombatDamages", m_DelayedRangeCombatDamages);
    ar.SerializeInt("m_MaxShotDuration", m_MaxShotDuration, CInOut::OPTIONAL);
    ar.SerializeInt("m_ProjectileGUID", m_ProjectileGUID, CInOut::OPTIONAL);
    ar.SerializeInt64("m_MaxShotHeight", m_MaxShotHeight, CInOut::OPTIONAL);
    ar.SerializeInt64("m_ShotRotationAngle", m_ShotRotationAngle, CInOut::OPTIONAL);
    ar.SerializeString("m_ShotImpactEffect", m_ShotImpactEffect, CInOut::OPTIONAL);
    ar.SerializeArrayMember("m_HomeComingArmyCooldowns", m_HomeComingArmyCooldowns, CInOut::OPTIONAL);
    ar.SerializeInt("m_CurrentAutomatism", m_CurrentAutomatism, CInOut::OPTIONAL);
    ar.SerializeInt64("m_RegenerationSupplyConsumption", m_RegenerationSupplyConsumption, CInOut::OPTIONAL);
    ar.SerializeInt64("m_UsedSupplyLeft", m_UsedSupplyLeft, CInOut::OPTIONAL);
    ar.SerializeBool("m_BlockSupplies", m_BlockSupplies, CInOut::OPTIONAL);
    ar.SerializeInt("m_WallDamageRadius", m_WallDamageRadius, CInOut::OPTIONAL);
    ar.SerializeInt("m_ShotAnimationOffset", m_ShotAnimationOffset, CInOut::OPTIONAL);
    ar.SerializeInt64("m_GunTurnSpeed", m_GunTurnSpeed, CInOut::OPTIONAL);
    ar.SerializeInt64("m_GunAttackAngle", m_GunAttackAngle, CInOut::OPTIONAL);
    ar.SerializeInt("m_GunGUID", m_GunGUID, CInOut::OPTIONAL);
    SerializeRecords(ar, "m_Guns", m_Guns);
    ar.SerializeBool("m_CamouflageActive", m_CamouflageActive, CInOut::OPTIONAL);
    ar.SerializeBool("m_CamouflagedScheduled", m_CamouflagedScheduled, CInOut::OPTIONAL);
    ar.SerializeInt("m_UniqueMilitaryObjectID", m_UniqueMilitaryObjectID, CInOut::OPTIONAL);
    ar.SerializeInt("m_LastRegenerationTime", m_LastRegenerationTime, CInOut::OPTIONAL);
    ar.SerializeBool("m_ShowLaddersNorth", m_ShowLaddersNorth, CInOut::OPTIONAL);
    ar.SerializeBool("m_ShowLaddersEast", m_ShowLaddersEast, CInOut::OPTIONAL);
    ar.SerializeBool("m_ShowLaddersSouth", m_ShowLaddersSouth, CInOut::OPTIONAL);
    ar.SerializeBool("m_ShowLaddersWest", m_ShowLaddersWest, CInOut::OPTIONAL);
    if (ar.IsReading()) {
        // These members are not in the stream. Clearing them keeps values from before the load
        // from mixing with the loaded state, and a time of 0 stands for no earlier check.
        m_DirectAttackers.clear();
        m_AutoSupport = false;
        m_LastAutoTargetTime = 0;
        m_LastCamouflageCheckTime = 0;
        // A loaded id stays taken: the world's manager never hands it out again.
        if (m_UniqueMilitaryObjectID != kNoUniqueID)
            if (CWorldManager* world = World())
                world->GetUniqueIDManager().Claim(m_UniqueMilitaryObjectID);
    }
    return true;
}

int32 CPropertyMilitaryObject::GetSize() const
{
    size_t size = sizeof(*this);
    // Vectors are counted by capacity, as they hold on to that memory after elements are removed.
    // The strings are counted by their length.
    size += (m_Attackers.capacity() + m_MarchingAttackers.capacity() + m_DirectAttackers.capacity() +
             m_HomeComingArmyCooldowns.capacity()) *
            sizeof(int32);
    size += m_Supporters.capacity() * sizeof(SupporterRecord);
    size += m_DelayedRangeCombatDamages.capacity() * sizeof(DelayedRangeCombatDamage);
    for (const DelayedRangeCombatDamage& record : m_DelayedRangeCombatDamages)
        size += static_cast<size_t>(record.impactDummy.GetLength());
    size += m_Guns.capacity() * sizeof(GunRecord);
    for (const GunRecord& gun : m_Guns)
        size += gun.turnOperatorHIDs.capacity() * sizeof(int32);
    size += static_cast<size_t>(m_ShotImpactEffect.GetLength());
    return static_cast<int32>(size);
}

// Plays the sound and music of a fight, then draws the range of a selected object. The two parts
// are independent: an idle object still shows its range, and a fighting one is heard without being
// selected.
void CPropertyMilitaryObject::RefreshVisuals()
{
    CHandle* owner = GetHandle();
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!owner || !manager)
        return;
    const D3DXVECTOR3 at = owner->GetRenderPosition();
    const float position[3] = {at.x, at.y, at.z};
    const int32 local = LocalPlayer();
    if (HasCombatActivity() && g_pBalancing) {
        const CHandle* target = Live(m_Target);
        const SBalancingEventAmbients* ambients = g_pBalancing->GetEventAmbients();
        if (target) {
            // The target alone decides between water and land, so a tower firing at a ship counts
            // as water combat.
            const bool water = target->HasProperty(PROPERTYTYPE_SHIP);
            // Music and sound for a fight with a live target are limited to fights in which the
            // local player owns one of the two sides.
            if (owner->m_PlayerID == local || target->m_PlayerID == local) {
                manager->RequestMusic(water ? CGOPManager::MUSIC_WATER_COMBAT : CGOPManager::MUSIC_LAND_COMBAT, 1,
                                      g_pBalancing->GetMusicLists()->m_EventMusicChangeTime);
                manager->PlayAssetAmbientSound(water ? ambients->m_AmbientWaterCombat : ambients->m_AmbientLandCombat,
                                               position);
            }
        } else if (owner->m_PlayerID != local) {
            // Without a live target, for example when the object is only under attack, just the
            // land sound is played, and only for objects of other players.
            manager->PlayAssetAmbientSound(ambients->m_AmbientLandCombat, position);
        }
    }
    CALImplementation* layer = manager->GetGameInterface();
    CGameEngine* engine = Engine();
    if (!layer || !engine || !g_pGUIBalancing || !owner->IsSelected() || m_MaxRangeCombatRadius <= 0 ||
        !owner->HasProperty(PROPERTYTYPE_MESH))
        return;
    // The colour is packed as alpha, red, green, blue from the top byte down. Each part is scaled
    // to 0 to 1, so 0xFF804000 gives about 0.50, 0.25 and 0. The packed alpha is ignored, because
    // the cylinder takes its own from the GUI balancing.
    const uint32 argb = engine->GetPlayerColour(owner->m_PlayerID, 255);
    const float colour[4] = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                             static_cast<float>(g_pGUIBalancing->GetTerrainCylinderAlpha()) / 255.0f};
    // Dividing by 4096 turns the 20.12 values into plain floats for drawing: a radius held as
    // 81920 is drawn as 20.
    layer->DrawTerrainCylinder(position, static_cast<float>(g_pGUIBalancing->GetTerrainCylinderHeightMilitary()) / 4096.0f,
                               static_cast<float>(m_MaxRangeCombatRadius) / 4096.0f,
                               g_pGUIBalancing->GetTerrainCylinderTexture(), colour);
}
