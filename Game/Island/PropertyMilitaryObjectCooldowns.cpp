// Cooldowns, regeneration with supplies, camouflage, the gate of towers, the
// siege ladders and the warning about new hostile military buildings.

#include "Game/Island/PropertyMilitaryObject.h"

#include "Game/Island/PropertyMilitaryObjectInternal.h"

#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/GameMessageQueue.h"
#include "Game/GameProperties.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertySelection.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/AreaShape.h"
#include "engine/base/EnumNames.h"
#include "engine/base/FixedPoint.h"
#include "sound/SoundManager.h"

#include <algorithm>

using namespace MilitaryObject;

namespace
{

// UpdateCooldowns takes this amount off a running cooldown per call, so durations hold only if it
// is called once per 100 ms. UpdateGate also divides the clock by it to number its time slots.
constexpr int32 kTickMs = 100;
constexpr int32 kRegenerationPeriod = 1000;
constexpr int32 kCamouflageCheckPeriod = 3000;
// One supply unit (1.0) is 1000 kg of the supply ware.
constexpr int64 kSupplyUnit = 1LL << 12;
constexpr int32 kSupplyKg = 1000;
// 2.5 tiles around a gate.
constexpr int64 kGateRadius = 10240;
constexpr int32 kGateSoundChannel = 30;
constexpr int32 kTerrainKindWater = 1;
constexpr int32 kInventorBoostKind = 10;
constexpr int32 kMessageFortBuilt = 304007;
constexpr int32 kMessageMilitaryBuilt = 304009;
constexpr int32 kMessageSpottedByOthers = 304016;
constexpr int32 kMessageWallSabotaged = 304017;
constexpr int32 kMessageSpotted = 304018;
constexpr int32 kMessageKind = 3;

void QueueMessage(const CGameMessage& message)
{
    CGameEngine* engine = Engine();
    if (CGameMessageQueue* queue = engine ? engine->GetMessageQueue() : nullptr)
        queue->AddMessage(message);
}

void RefreshSelectionTargets()
{
    if (CWorldManager* world = World())
        world->UpdateSelectionTargets();
}

// Both 0 and -1 mean that no home base is set.
bool HasHomeBase(const CPropertyArmy& army) { return army.m_HomeBase != 0 && army.m_HomeBase != -1; }

bool IsEnemyOf(const CPlayer* owner, int32 other)
{
    // Ids above 29 are hostile without a treaty lookup. For the rest the owner is dereferenced, so
    // it must not be null.
    if (other > 29)
        return true;
    const int32 status = owner->GetTreatyStatus(other);
    return status == TREATY_NONE || status == TREATY_WAR;
}

// The object's mesh plays the sequence unless it already does; whether it changed.
bool PlaySequenceIfChanged(CBaseObject* object, int32 sequence)
{
    CPropertyMesh* mesh = PropertyOf<CPropertyMesh>(object, PROPERTYTYPE_MESH);
    if (!mesh || sequence < 0 || mesh->GetCurSequenceID() == sequence)
        return false;
    mesh->PlaySequence(sequence, true, 1.0f, false);
    // A variation without the sequence keeps the old one.
    return mesh->GetCurSequenceID() == sequence;
}

} // namespace

// --- cooldowns --------------------------------------------------------------------

void CPropertyMilitaryObject::StartCooldown(int32 index, int32 addition)
{
    if (index < COOLDOWN_RELOCATE || index > COOLDOWN_AGGRESSIVERELOCATE)
        return;
    // The addition extends this run but stays out of m_CooldownValues, so the base duration is
    // unchanged for the next start. GetLongestCooldown adds the two again to get the full length.
    m_ActiveCooldowns[index] = m_CooldownValues[index] + addition;
    m_CooldownAdditions[index] = addition;
    RefreshSelectionTargets();
}

// The duration comes from the asset of the army being created, not from this object's own data.
// Without such data nothing is started.
void CPropertyMilitaryObject::StartCreateCooldown(int32 armyGUID)
{
    const CPropertyDataContainer* asset = AssetOf(armyGUID);
    const CPropertyDataMilitaryObject* data = asset ? asset->GetMilitaryObject() : nullptr;
    if (!data)
        return;
    int32 duration = data->GetCooldown(COOLDOWN_CREATE);
    const CPlayer* player = GetPlayer();
    // The boost shortens the time by a whole-number percentage: 60000 ms at 25 percent becomes
    // 60000 - 15000 = 45000 ms.
    if (player && g_pBalancing && player->IsThirdPartyBoostActive(kInventorBoostKind))
        duration -= duration * g_pBalancing->GetInventor()->m_UnitProductionBoostPercent / 100;
    m_ActiveCooldowns[COOLDOWN_CREATE] = duration;
    // The shortened duration is stored as the base value too, so that progress measured against
    // the total from GetLongestCooldown starts from the boosted time.
    m_CooldownValues[COOLDOWN_CREATE] = duration;
    RefreshSelectionTargets();
}

// Zeroed entries are skipped by UpdateCooldowns, so clearing a cooldown does not trigger the work
// done when one runs out. m_CooldownValues keeps the base durations.
void CPropertyMilitaryObject::ClearCooldowns()
{
    std::fill(std::begin(m_ActiveCooldowns), std::end(m_ActiveCooldowns), 0);
    std::fill(std::begin(m_CooldownAdditions), std::end(m_CooldownAdditions), 0);
}

bool CPropertyMilitaryObject::IsAnyCooldownActive() const
{
    return std::any_of(std::begin(m_ActiveCooldowns), std::end(m_ActiveCooldowns), [](int32 v) { return v > 0; });
}

bool CPropertyMilitaryObject::GetReadyValue(int32& /*value*/) const
{
    // TODO: see the declaration: no rule keeps a military group's ready value (searched "ready
    // value").
    return false;
}

bool CPropertyMilitaryObject::IsCooldownActive(int32 index) const
{
    return index >= 0 && index < COOLDOWN_COUNT && m_ActiveCooldowns[index] > 0;
}

// Both pointers are read-write: the caller sets *remaining first, and an entry must exceed it to
// replace the pair. Starting from 5000 with entries of 3000 and 8000 gives 8000. If nothing is
// longer, both values stay as they were.
void CPropertyMilitaryObject::GetLongestCooldown(int32* remaining, int32* total) const
{
    for (int32 i = 0; i < COOLDOWN_COUNT; ++i)
        if (m_ActiveCooldowns[i] > 0 && m_ActiveCooldowns[i] > *remaining) {
            *remaining = m_ActiveCooldowns[i];
            *total = m_CooldownValues[i] + m_CooldownAdditions[i];
        }
}

// Counts the running cooldowns down by one tick and performs the follow-up of those that reach
// zero in this call: unpacking, the special forces strike or the camouflage switch.
void CPropertyMilitaryObject::UpdateCooldowns()
{
    CHandle* owner = GetHandle();
    for (int32 i = 0; i < COOLDOWN_COUNT; ++i) {
        if (m_ActiveCooldowns[i] <= 0)
            continue;
        // Clamping makes a remainder shorter than a tick, such as 50 ms, end at exactly 0. The
        // code below then runs once, because the next call skips the entry.
        m_ActiveCooldowns[i] = std::max(0, m_ActiveCooldowns[i] - kTickMs);
        const bool relocating = i == COOLDOWN_RELOCATE || i == COOLDOWN_AGGRESSIVERELOCATE;
        if (m_ActiveCooldowns[i] > 0) {
            // The packed look while relocating.
            if (relocating && owner && owner->m_Variation == 0)
                owner->SetVariation(1, false);
            continue;
        }
        RefreshSelectionTargets();
        if (relocating) {
            // Only the packed look set during the countdown is undone. An object in some other
            // variation keeps it and gets no gun here.
            if (owner && owner->m_Variation == 1) {
                owner->SetVariation(0, false);
                if (m_CombatType == COMBAT_RANGECOMBATARMY)
                    CreateGun();
            }
        } else if (i == COOLDOWN_ATTACK && m_CombatType == COMBAT_SPECIALFORCES) {
            // The target was chosen when the attack was scheduled and may be gone by now, in which
            // case the strike has no effect.
            if (CHandle* target = Live(m_ScheduledTarget)) {
                if (target->HasProperty(PROPERTYTYPE_WALL)) {
                    // Enough to bring down the whole wall at efficiency 100.
                    const int64 damage = -((static_cast<int64>(target->GetMaxHitpoints()) * 1000) << 12);
                    // The damage is negative and has 12 fraction bits. The 64-bit arithmetic is
                    // needed: with 600 hitpoints, 600000 << 12 is 2457600000, which is beyond the
                    // range of int32.
                    ApplyRangeImpact(target, damage, target->m_Position, CZQString("stone"));
                    if (owner && owner->m_PlayerID == LocalPlayer()) {
                        CGameMessage message;
                        message.m_MsgId = kMessageWallSabotaged;
                        message.m_type = kMessageKind;
                        message.m_EventPosition = target->m_Position;
                        QueueMessage(message);
                    }
                } else if (CWorldManager* world = World()) {
                    if (world->IsSpecialForcesMode())
                        world->SetSpecialForcesStrike(true);
                }
            }
        } else if (i == COOLDOWN_CAMOUFLAGE) {
            // This flips the wish, not the state. The forced update applies it at once instead of
            // waiting for the periodic check, and may still refuse camouflage if the object is
            // attacked or spotted.
            m_CamouflagedScheduled = !m_CamouflagedScheduled;
            UpdateCamouflage(true);
        }
    }
    // Checked on each call, whether or not a cooldown ended, so a stationary ranged army in its
    // normal look that has no gun for whatever reason gets one.
    if (owner && m_CombatType == COMBAT_RANGECOMBATARMY && !owner->HasProperty(PROPERTYTYPE_WALKING) &&
        m_Guns.empty() && owner->m_Variation == 0)
        CreateGun();
}

// --- regeneration --------------------------------------------------------------------

int32 CPropertyMilitaryObject::GetRegenerationState() const
{
    CHandle* owner = GetHandle();
    if (!owner)
        return REGENERATION_IDLE;
    // Walking objects are judged by where they are and whether they move; the combat checks
    // further down apply only to objects that cannot walk.
    if (const auto* walking = PropertyOf<CPropertyWalking>(owner, PROPERTYTYPE_WALKING)) {
        const auto* army = PropertyOf<CPropertyArmy>(owner, PROPERTYTYPE_ARMY);
        if (!army || owner->HasProperty(PROPERTYTYPE_SHIP))
            return REGENERATION_IDLE;
        // A negative state means no regeneration at all. UpdateRegeneration must test for it
        // before using the state as an index.
        if (HasHomeBase(*army))
            return -1;
        if (IsSpottedByEnemy(nullptr))
            return REGENERATION_RELOCATINGINENEMYAREA;
        return walking->IsMoving() ? REGENERATION_RELOCATING : REGENERATION_STANDINGBAGGAGE;
    }
    const auto* hitpoints = PropertyOf<CPropertyHitpoints>(owner, PROPERTYTYPE_HITPOINTS);
    // The first match wins from here on, so being attacked outranks being sieged, which outranks
    // attacking and supporting. An object that attacks while under fire regenerates at the
    // attacked rate.
    if (!m_Attackers.empty() || !m_DirectAttackers.empty() || (hitpoints && hitpoints->WasRecentlyAttacked()))
        return REGENERATION_ATTACKED;
    if (!m_MarchingAttackers.empty())
        return REGENERATION_SIEGED;
    if (m_Target != 0 || m_ScheduledTarget != 0)
        return REGENERATION_ATTACKING;
    if (m_SupportTarget != 0 || m_ScheduledSupportTarget != 0)
        return REGENERATION_SUPPORTING;
    return REGENERATION_IDLE;
}

// Once per period, picks the rate for the current state, pays for a boost with supplies if it can,
// and changes the hitpoints by a share of the maximum. Objects of kDecayPlayer lose that share
// instead of gaining it.
void CPropertyMilitaryObject::UpdateRegeneration()
{
    const int32 now = Now();
    if (now - m_LastRegenerationTime < kRegenerationPeriod)
        return;
    // The time is stamped before the remaining checks, so a call that returns early also waits a
    // full period. A late call is not made up for: it still applies one step.
    m_LastRegenerationTime = now;
    CHandle* owner = GetHandle();
    const CPropertyDataMilitaryObject* data = GetData();
    if (!owner || !data)
        return;
    const bool decay = owner->m_PlayerID == kDecayPlayer;
    const int32 state = GetRegenerationState();
    if (state < 0)
        return;
    int64 rate = data->GetRegenerationRate(state);
    auto* hitpoints = PropertyOf<CPropertyHitpoints>(owner, PROPERTYTYPE_HITPOINTS);
    if (!hitpoints)
        return;
    const int32 maximum = hitpoints->GetMaxHitpoints();
    // Supplies are spent only for a positive rate. A zero or negative rate goes straight to the
    // final calculation.
    if (rate > 0) {
        // Leaving here at full hitpoints keeps supplies from being used up for nothing. Decaying
        // objects must go on, since they start losing from full hitpoints.
        if (hitpoints->GetHitpoints() == maximum && !decay)
            return;
        bool supplied = false;
        // m_UsedSupplyLeft holds what remains of units already taken from the warehouse. It is
        // used up first, even while m_BlockSupplies forbids taking more.
        if (m_UsedSupplyLeft >= m_RegenerationSupplyConsumption) {
            m_UsedSupplyLeft -= m_RegenerationSupplyConsumption;
            supplied = true;
        } else if (!m_BlockSupplies && owner->m_PlayerID >= 0 && owner->m_PlayerID <= 29) {
            CIsland* island = GetIsland();
            CWarehouse* warehouse = island ? island->GetWarehouse(owner->m_PlayerID) : nullptr;
            // The stock counts in whole units: 2500 kg gives 2 units, or 8192. Requiring the full
            // consumption up front means the loop below cannot withdraw more than is there,
            // provided the leftover is not negative.
            if (warehouse &&
                (static_cast<int64>(warehouse->GetStock(kSupplyWare) / kSupplyKg) << 12) >= m_RegenerationSupplyConsumption) {
                // With nothing left and a consumption of 1024 (a quarter unit), one unit of 1000
                // kg is withdrawn. After this period's share 3072 remains, enough for three more
                // periods without touching the warehouse.
                while (m_UsedSupplyLeft < m_RegenerationSupplyConsumption) {
                    warehouse->ChangeStock(kSupplyWare, -kSupplyKg);
                    m_UsedSupplyLeft += kSupplyUnit;
                }
                m_UsedSupplyLeft -= m_RegenerationSupplyConsumption;
                supplied = true;
            }
        }
        // Supplies raise the rate but are not required: an unsupplied object still heals at the
        // base rate. Decay gets the factor of its state even when no supplies were used.
        if ((decay || supplied) && g_pBalancing)
            rate = FixedMul64(rate, g_pBalancing->GetMilitary()->m_MilitarySupplyBoost[state]);
    }
    // The rate is a fraction of the maximum with 12 fraction bits. A maximum of 500 at rate 41
    // (about 0.01) gives 20500 after the first shift and 5 after the second. The result is rounded
    // down, so a maximum of 99 at the same rate gives 0.
    const int32 amount = static_cast<int32>((((static_cast<int64>(maximum) << 12) * rate) >> 12) >> 12);
    hitpoints->ChangeHitpoints(decay ? -amount : amount, 100, 0, true);
}

bool CPropertyMilitaryObject::IsRegenerating() const
{
    CHandle* owner = GetHandle();
    const auto* hitpoints = PropertyOf<CPropertyHitpoints>(owner, PROPERTYTYPE_HITPOINTS);
    // The leftover must exceed one period's consumption here, while IsEffectActive also accepts an
    // exact match. With exactly one share left, the two methods give different answers.
    return hitpoints && hitpoints->GetHitpoints() != hitpoints->GetMaxHitpoints() &&
           owner->m_PlayerID != kDecayPlayer && m_UsedSupplyLeft > m_RegenerationSupplyConsumption;
}

bool CPropertyMilitaryObject::IsEffectActive() const
{
    CHandle* owner = GetHandle();
    const auto* hitpoints = PropertyOf<CPropertyHitpoints>(owner, PROPERTYTYPE_HITPOINTS);
    return hitpoints && hitpoints->GetHitpoints() < hitpoints->GetMaxHitpoints() &&
           owner->m_PlayerID != kDecayPlayer && m_UsedSupplyLeft >= m_RegenerationSupplyConsumption;
}

// --- camouflage --------------------------------------------------------------------

void CPropertyMilitaryObject::UpdateCamouflage(bool force)
{
    const int32 now = Now();
    // A forced call skips the waiting time and leaves the timestamp alone, so it does not delay
    // the next periodic check.
    if (!force) {
        if (now - m_LastCamouflageCheckTime <= kCamouflageCheckPeriod)
            return;
        m_LastCamouflageCheckTime = now;
    }
    CHandle* owner = GetHandle();
    if (!owner)
        return;
    // The wish itself is not changed below. An object that loses its camouflage to an enemy
    // therefore takes it up again at a later check, once nobody attacks or spots it.
    bool wanted = m_CamouflagedScheduled;
    bool spotted = false;
    int32 spotter = -1;
    // Attackers are tested first and leave spotted at false, so losing camouflage to an attack
    // sends no message.
    if (!m_Attackers.empty() || !m_MarchingAttackers.empty()) {
        wanted = false;
    } else if (wanted && IsSpottedByEnemy(&spotter)) {
        wanted = false;
        spotted = true;
    }
    const bool own = owner->m_PlayerID == LocalPlayer();
    // The local player keeps seeing his own camouflaged objects, drawn at half opacity; for other
    // owners the object disappears.
    const bool visible = !wanted || own;
    auto* army = PropertyOf<CPropertyArmy>(owner, PROPERTYTYPE_ARMY);
    auto* walking = PropertyOf<CPropertyWalking>(owner, PROPERTYTYPE_WALKING);
    // An army inside its home base is left untouched, including m_CamouflageActive.
    if (walking && army && HasHomeBase(*army))
        return;
    // The old visibility and opacity must be read before the setters below, because the comparison
    // decides whether the unit group has to be updated.
    const bool wasVisible = owner->IsVisible();
    CPropertyMesh* mesh = PropertyOf<CPropertyMesh>(owner, PROPERTYTYPE_MESH);
    const float opacity = wanted && own ? 0.5f : 1.0f;
    const bool opacityChanged = mesh && mesh->GetColour()[3] != opacity;
    owner->SetVisible(visible);
    if (mesh)
        mesh->SetRenderValue(opacity, false);
    if (auto* selection = PropertyOf<CPropertySelection>(owner, PROPERTYTYPE_SELECTION)) {
        selection->SetSelectable(visible);
        // A hidden object must not stay selected, or the player could keep tracking it through the
        // selection.
        if (!visible && owner->IsSelected())
            owner->SetSelected(false, false);
    }
    if (walking && army && (wasVisible != visible || opacityChanged)) {
        if (CIsland* island = GetIsland())
            island->SetUnitGroupVisibility(owner, visible, opacity);
        if (CHandle* placeholder = Live(army->m_RelocationPlaceholder))
            placeholder->SetVisible(visible);
    }
    // What follows runs only when the state changes, so influence is rebuilt and a message sent
    // once per change rather than at each check.
    if (wanted == m_CamouflageActive)
        return;
    SetCamouflageActive(wanted);
    if (!spotted)
        return;
    CGameMessage message;
    message.m_type = kMessageKind;
    message.m_HID = owner->m_ID;
    if (own) {
        message.m_MsgId = kMessageSpotted;
        message.m_playerID = spotter;
        QueueMessage(message);
        return;
    }
    CGameEngine* engine = Engine();
    const CPlayer* local = engine ? engine->GetCurrentPlayer() : nullptr;
    // For a foreign object the local player is told whose it is, whichever player spotted it,
    // unless the two have a treaty.
    if (local && !local->HasTreatyWith(owner->m_PlayerID)) {
        message.m_MsgId = kMessageSpottedByOthers;
        message.m_playerID = owner->m_PlayerID;
        QueueMessage(message);
    }
}

void CPropertyMilitaryObject::SetCamouflageScheduled(bool flag)
{
    m_CamouflagedScheduled = flag;
    UpdateCamouflage(true);
}

// A camouflaged object gives up its influence property and gets it back afterwards. The flag is
// set first, so it also holds for objects without influence.
void CPropertyMilitaryObject::SetCamouflageActive(bool flag)
{
    m_CamouflageActive = flag;
    CIsland* island = GetIsland();
    CObjectProperty* influence = m_Owner ? m_Owner->GetProperty(PROPERTYTYPE_INFLUENCE) : nullptr;
    if (!influence || !island)
        return;
    if (flag)
        influence->Destroy(3);
    else
        influence->Create(PROPERTYCREATE_NEW);
    // The refresh has to come after the property was changed, so that the island's influence is
    // worked out from the new state.
    if (CWorldManager* world = World())
        world->RefreshIslandInfluence(island->GetIslandID());
}

// Looks for hostile objects in the military areas at or around this object. The first one found
// ends the search, and its player is written to outPlayer if that is not null; on false outPlayer
// stays unchanged.
bool CPropertyMilitaryObject::IsSpottedByEnemy(int32* outPlayer) const
{
    CHandle* owner = GetHandle();
    CIsland* island = GetIsland();
    const CPlayer* player = GetPlayer();
    CWorldManager* world = World();
    if (!owner || !island || !player || !world)
        return false;
    const std::vector<std::vector<int32>>& areas = island->GetMilitaryTopologyLookup();
    auto firstEnemyIn = [&](const POINT& tile, bool skipCamouflaged) {
        // Area ids start at 1 while the lookup starts at 0, hence the subtraction below. Ids
        // outside the table count as having no enemies.
        const int32 area = world->GetMilitaryAreaID(tile);
        if (area < 1 || area > static_cast<int32>(areas.size()))
            return false;
        for (const int32 hid : areas[static_cast<size_t>(area - 1)]) {
            const CHandle* other = Live(hid);
            if (!other || !IsEnemyOf(player, other->m_PlayerID))
                continue;
            // Blocking objects ignore enemies that are camouflaged themselves; for others,
            // camouflaged enemies count as well.
            if (skipCamouflaged) {
                const CPropertyMilitaryObject* military = MilitaryOf(other);
                if (military && military->m_CamouflageActive)
                    continue;
            }
            if (outPlayer)
                *outPlayer = other->m_PlayerID;
            return true;
        }
        return false;
    };
    if (!owner->HasProperty(PROPERTYTYPE_BLOCKING))
        return firstEnemyIn(PositionToTile(owner->m_Position), false);
    CAreaShape shape;
    if (!owner->GetBlockingShape(shape))
        return false;
    // The probes lie one tile diagonally outside the shape. Bounds of 10 to 12 across and 20 to 22
    // down give the tiles (9,19), (13,19), (9,23) and (13,23).
    const RECT bounds = GetShapeTileBounds(shape);
    const POINT corners[4] = {{bounds.left - 1, bounds.top - 1},
                              {bounds.right + 1, bounds.top - 1},
                              {bounds.left - 1, bounds.bottom + 1},
                              {bounds.right + 1, bounds.bottom + 1}};
    for (const POINT& corner : corners)
        if (firstEnemyIn(corner, true))
            return true;
    return false;
}

// Takes over an id and releases the previous one if it differs. Setting the same id again must not
// release it, as it is still in use; kNoUniqueID is ignored and so cannot clear the id.
void CPropertyMilitaryObject::SetUniqueMilitaryObjectID(int32 id)
{
    if (id == kNoUniqueID)
        return;
    if (m_UniqueMilitaryObjectID != kNoUniqueID && m_UniqueMilitaryObjectID != id)
        if (CWorldManager* world = World())
            world->GetUniqueIDManager().ReleaseID(m_UniqueMilitaryObjectID);
    m_UniqueMilitaryObjectID = id;
}

// --- gate --------------------------------------------------------------------

void CPropertyMilitaryObject::UpdateGate()
{
    CHandle* owner = GetHandle();
    CWorldManager* world = World();
    // The low three bits of the id spread the gates over eight time slots, so a gate does the
    // object query once in 800 ms. Id 13 gives slot 5, which covers 500 to 599 ms, then 1300 to
    // 1399 ms.
    if (!owner || !world || (owner->m_ID & 7) != ((Now() / kTickMs) & 7))
        return;
    // The gate stays shut while attackers are present or marching on it, even for the owner's own
    // units.
    bool open = false;
    if (m_Attackers.empty() && m_MarchingAttackers.empty()) {
        CMatchInfo filter;
        filter.m_MatchFlags = MATCH_CIRCLE | MATCH_HAS_GROUP;
        filter.m_MatchGroupID = PROPERTYGROUP_WALKING;
        filter.m_SearchCenter = owner->m_Position;
        filter.m_SearchRadius = kGateRadius;
        std::vector<CBaseObject*> found;
        world->QueryObjects(filter, found);
        for (CBaseObject* object : found) {
            if (object->m_PlayerID != owner->m_PlayerID && !world->IsAllied(owner->m_PlayerID, object->m_PlayerID))
                continue;
            const auto* walking = PropertyOf<CPropertyWalking>(object, PROPERTYTYPE_WALKING);
            // Units standing near the gate do not hold it open; one moving unit of the owner or an
            // ally is enough.
            if (walking && walking->IsMoving()) {
                open = true;
                break;
            }
        }
    }
    // The result doubles as the trigger for the sound, which is played when the gate changes and
    // not at each check.
    if (!PlaySequenceIfChanged(owner, SequenceID(open ? "idle01" : "idle03")) || !g_pBalancing)
        return;
    const int32 sound = open ? g_pBalancing->GetGlobalSounds()->m_SoundGateOpen
                             : g_pBalancing->GetGlobalSounds()->m_SoundGateClose;
    if (CSoundManager* sounds = CSoundManager::GetInstance()) {
        const D3DXVECTOR3 at = owner->GetRenderPosition();
        const float position[3] = {at.x, at.y, at.z};
        sounds->PlaySound3D(kGateSoundChannel, sound, -1, position);
    }
}

// --- ladders --------------------------------------------------------------------

int32 CPropertyMilitaryObject::GetLadderSideCount() const
{
    const CPropertyDataMilitaryObject* data = GetData();
    if (!data)
        return 0;
    return (data->GetLadderNorth() > 0) + (data->GetLadderEast() > 0) + (data->GetLadderSouth() > 0) +
           (data->GetLadderWest() > 0);
}

void CPropertyMilitaryObject::UpdateLadders()
{
    m_ShowLaddersNorth = m_ShowLaddersEast = m_ShowLaddersSouth = m_ShowLaddersWest = false;
    CHandle* owner = GetHandle();
    const CPropertyDataMilitaryObject* data = GetData();
    const int32 k = GetLadderSideCount();
    if (!owner || !data || k == 0)
        return;
    // The sides with ladders share the circle evenly: 90 degrees for four, 120 for three. The
    // check for k == 0 above also prevents a division by zero.
    const int32 sector = 360 / k;
    CFixedVector3 point;
    int64 heading = 0;
    if (!owner->GetDummyWorldPosition("direction_north", point, heading))
        return;
    // North, West, South, East: the order of the probes.
    int32 ids[4] = {data->GetLadderNorth(), data->GetLadderWest(), data->GetLadderSouth(), data->GetLadderEast()};
    CWorldManager* world = World();
    CWallNetwork* walls = world ? world->GetWallNetwork() : nullptr;
    for (int32 side = 0; side < 4 && walls; ++side) {
        // The heading is in degrees with 12 fraction bits, so the quarter turns are shifted to
        // match.
        const int64 angle = heading + (static_cast<int64>(90 * side) << 12);
        CFixedVector3 probe = point;
        probe.m_x += 3 * FixedCos(angle);
        probe.m_z += 3 * FixedSin(angle);
        const POINT tile = PositionToTile(probe);
        // A side facing water loses its id for this call, so no attacker is assigned to it below.
        // The sector size still counts that side.
        if (walls->GetTileInfo(tile.x, tile.y).m_Kind == kTerrainKindWater)
            ids[side] = 0;
    }
    const bool north = ids[0] > 0, west = ids[1] > 0, south = ids[2] > 0, east = ids[3] > 0;
    for (const int32 hid : m_Attackers) {
        const CHandle* attacker = Live(hid);
        const CPropertyMilitaryObject* military = MilitaryOf(attacker);
        const CHandle* army = military ? Live(military->m_CommittedArmy) : nullptr;
        if (!army)
            continue;
        const int64 toArmy = Ground(owner->m_Position).AngleTo(Ground(army->m_Position));
        // Half a sector is added so that the division below rounds to the nearest sector centre.
        // With four sides, a relative angle of -50 gives w = -5, which is raised to 355 and falls
        // into sector 3, so n = 270.
        int32 w = static_cast<int32>((toArmy - heading) >> 12) + sector / 2;
        if (w < 0)
            w += 360 * ((-w + 359) / 360);
        int32 n = sector * ((w / sector) % k);
        bool placed = false;
        // Once set, the west and south steps no longer redirect the attacker, which keeps him from
        // being sent back and forth between missing sides.
        bool shifted = false;
        if (n <= 90) {
            if (north) {
                m_ShowLaddersNorth = true;
                placed = true;
            } else {
                shifted = true;
                n += w < 46 ? 270 : 90;
            }
        }
        if (n >= 90 && n <= 180 && !placed) {
            if (west) {
                m_ShowLaddersWest = true;
                placed = true;
            } else if (!shifted) {
                shifted = true;
                n = w > 135 ? n + 90 : n - 90;
            }
        }
        if (n >= 180 && n <= 270 && !placed) {
            if (south) {
                m_ShowLaddersSouth = true;
                placed = true;
            } else if (!shifted) {
                n = w < 226 ? n - 90 : n + 90;
            }
        }
        if (n >= 270 && n <= 360 && !placed && east)
            m_ShowLaddersEast = true;
    }
    if (CPropertyMesh* mesh = PropertyOf<CPropertyMesh>(owner, PROPERTYTYPE_MESH)) {
        // The order must match ids: north, west, south, east. Flags of sides whose id was cleared
        // are not touched.
        const bool shown[4] = {m_ShowLaddersNorth, m_ShowLaddersWest, m_ShowLaddersSouth, m_ShowLaddersEast};
        for (int32 side = 0; side < 4; ++side)
            if (ids[side] > 0)
                mesh->SetStateFlag(ids[side], shown[side]);
    }
}

// --- the warning about new hostile military buildings ---------------------------------

void CPropertyMilitaryObject::ReportMilitaryBuilding()
{
    CHandle* owner = GetHandle();
    CIsland* island = GetIsland();
    CGameEngine* engine = Engine();
    if (!owner || !island || !engine || !owner->HasProperty(PROPERTYTYPE_BUILDING))
        return;
    const int32 player = owner->m_PlayerID;
    const int32 local = LocalPlayer();
    const CPlayer* owning = engine->GetPlayer(player);
    // Warns only about foreign buildings on islands where the local player has objects, and only
    // if the owner's treaty status is no better than war.
    if (player == local || local < 0 || local > 29 || island->CountObjects(local) == 0 || !owning ||
        owning->GetTreatyStatus(local) > TREATY_WAR)
        return;
    CGameMessage message;
    message.m_type = kMessageKind;
    message.m_EventPosition = owner->m_Position;
    // A fort is reported wherever it stands on the island; other military buildings matter only on
    // the local player's territory, and those of the bandit player are left out.
    if (owner->GetBuildingType() == BuildingTypeFromName("Fort", -1)) {
        message.m_MsgId = kMessageFortBuilt;
        message.m_Flag = 1;
        message.m_playerID = local;
        message.m_playerID2 = player;
        message.m_islandID = island->GetIslandID();
        QueueMessage(message);
        return;
    }
    CWorldManager* world = World();
    if (world && world->GetTerritoryOwnerAt(owner->m_Position, 0) == local && player != engine->GetBanditPlayer()) {
        message.m_MsgId = kMessageMilitaryBuilt;
        message.m_playerID = player;
        QueueMessage(message);
    }
}
