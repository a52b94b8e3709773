// Close and range combat: the rolls, the conversion of a raw damage into
// hitpoint changes, the delayed impacts with the wall splash and the impact
// effects, the guns of range units and the projectiles.

#include "Game/Island/PropertyMilitaryObject.h"

#include "Game/Island/PropertyMilitaryObjectInternal.h"

#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/GameProperties.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertySelection.h"
#include "Game/Island/PropertyWalking.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/EnumNames.h"
#include "engine/base/FixedPoint.h"
#include "pathplanner/PathplannerUnit.h"

#include <algorithm>

using namespace MilitaryObject;

namespace
{

// The object manager's GUIDs of wall pieces without military property.
bool IsWallGUID(int32 guid) { return CGOPManager::IsReservedGUIDRange(guid); }

// Without an engine the result is 0, which makes RollDamage return its minimum and
// ChooseShotImpact take the first dummy.
int32 NextRandom()
{
    CGameEngine* engine = Engine();
    return engine ? static_cast<int32>(engine->NextRandom()) : 0;
}

// Damage arrives here as a negative amount and is narrowed to 32 bits. An object without hitpoints
// ignores the call. The amount goes together with a period, so callers can express a fraction by
// raising the period instead of dividing the amount.
void ChangeHitpointsOf(CHandle* object, int64 amount, int32 period, int32 attackerHID)
{
    if (auto* hitpoints = PropertyOf<CPropertyHitpoints>(object, PROPERTYTYPE_HITPOINTS))
        hitpoints->ChangeHitpoints(static_cast<int32>(amount), period, attackerHID, true);
}

// Squared distance as the dummy choices compare it: 2^31 and above count as 2^31 - 1.
int64 ClampedDistanceSquared(const CFixedVector3& a, const CFixedVector3& b)
{
    // Works on a copy, as Subtract changes the vector it is called on.
    CFixedVector3 d = a;
    d.Subtract(b);
    return std::min<int64>(d.LengthSquared(), 0x7FFFFFFF);
}

// A static render object of the configuration at the position, running the
// sequence once; nothing when the variation lacks the sequence.
void ShowImpactEffect(const CZQString& configuration, int32 sequence, const CFixedVector3& position,
                      const CHandle* target)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CGUIDVariation* variation = manager && !configuration.IsEmpty() ? manager->GetVariation(configuration) : nullptr;
    // Length 0 stands for every reason to show nothing: no manager, an empty configuration, an
    // unknown variation, a negative sequence or one the variation lacks. The single test below
    // covers them all.
    const int32 length = variation && sequence >= 0 ? variation->GetSequenceValue(sequence) : 0;
    CALImplementation* layer = manager ? manager->GetGameInterface() : nullptr;
    CALObjectPoolManager* pool = CALImplementation::GetObjectPoolManager(layer);
    if (length <= 0 || !pool)
        return;
    // Positions are 20.12 fixed point and the pool takes floats, hence the division by 4096: a raw
    // 6144 becomes 1.5.
    const float at[3] = {static_cast<float>(position.m_x) / 4096.0f, static_cast<float>(position.m_y) / 4096.0f,
                         static_cast<float>(position.m_z) / 4096.0f};
    const D3DXQUATERNION orientation = target->GetOrientation();
    const float rotation[4] = {orientation.x, orientation.y, orientation.z, orientation.w};
    const int32 id = pool->AddStaticObject(configuration, at, rotation, 1.0f, length);
    if (id >= 0)
        pool->PlayObjectSequence(id, sequence, 1.0f);
}

} // namespace

// --- shot impacts (shared with the ship combat) ---------------------------------------

bool ChooseShotImpact(const CHandle* target, const CGUIDVariation* variation, CFixedVector3& impact, CZQString& dummy)
{
    // The target must not be null, it is read at once. The terrain position is set first, so
    // impact holds a usable point on every path out of the function.
    CGOPManager* manager = CGOPManager::GetInstance();
    impact = target->m_Position;
    if (manager)
        impact.m_y = manager->GetTerrainHeight(impact, false, true);
    dummy = CZQString();
    const int32 stone = variation ? variation->CountDummies("impact_stone", -1) : 0;
    const int32 wood = variation ? variation->CountDummies("impact_wood", -1) : 0;
    const int32 water = variation ? variation->CountDummies("impact_water", -1) : 0;
    if (stone + wood + water <= 0)
        return false;
    // One draw covers all three materials, laid end to end as stone, wood, water. With 2 stone, 3
    // wood and 1 water dummies, i runs from 0 to 5, and i = 4 gives wood dummy 4 - 2 = 2. Nothing
    // is drawn when there are no dummies, so the use of the random table depends on the counts.
    const int32 i = NextRandom() % (stone + wood + water);
    if (i < stone)
        dummy = FormatDummyName("impact_stone", i, -1);
    else if (i < stone + wood)
        dummy = FormatDummyName("impact_wood", i - stone, -1);
    else
        dummy = FormatDummyName("impact_water", i - stone - wood, -1);
    // The lookup writes to a separate vector, so a failed one leaves the terrain position in
    // impact. The result is still true then, and the chosen name still decides the material of the
    // effect.
    CFixedVector3 at;
    int64 direction = 0;
    if (target->GetDummyWorldPosition(dummy.GetString(), at, direction))
        impact = at;
    return true;
}

void ShowShotImpact(const CZQString& impactEffect, const CHandle* target, const CFixedVector3& position,
                    const CZQString& dummy, bool crater)
{
    if (!g_pBalancing || !target)
        return;
    // Wood is the preset for an empty or unrecognised name, which is what ChooseShotImpact leaves
    // for a target without impact dummies.
    int32 material = ImpactMaterialFromName("Wood", 0);
    const char* name = dummy.GetString();
    if (std::strstr(name, "stone"))
        material = ImpactMaterialFromName("Stone", 0);
    else if (std::strstr(name, "wood"))
        material = ImpactMaterialFromName("Wood", 0);
    else if (std::strstr(name, "water"))
        material = ImpactMaterialFromName("Water", 0);
    ShowImpactEffect(impactEffect, g_pBalancing->GetImpactSequenceID(material), position, target);
    // The crater is a second, separate effect at the same position. Its configuration comes from
    // the balancing and not from the shooter, and buildings show a different sequence of it than
    // other targets.
    if (crater)
        ShowImpactEffect(g_pBalancing->GetMilitary()->m_RangeCombatImpactEffect,
                         SequenceID(target->HasProperty(PROPERTYTYPE_BUILDING) ? "fight02" : "fight01"), position,
                         target);
}

// --- rolls and damage classes -----------------------------------------------------------

int64 CPropertyMilitaryObject::RollDamage(int64 minimum, int64 maximum)
{
    // Drawn before the range is checked, so each call takes one value from the random table even
    // when the range is empty. Moving the draw below the check would shift all later rolls.
    const int64 r = NextRandom();
    // A maximum below the minimum would make the modulus zero or negative.
    if (maximum <= minimum)
        return minimum;
    // The + 1 makes the maximum itself reachable: for 1.0 to 2.0 the raw values are 4096 and 8192,
    // the modulus is 4097 and the result lies between 4096 and 8192 inclusive.
    return minimum + r % (maximum - minimum + 1);
}

// The two shifts cancel out, so the result is the negated product of period and roll, still in
// 20.12. A roll of 2.0 (8192) over 1000 ms gives -8192000, which is -2000.0. The sign turns it
// into a loss when it reaches the hitpoints.
int64 CPropertyMilitaryObject::RawDamage(int32 period, int64 roll)
{
    return -(((static_cast<int64>(period) << 12) * roll) >> 12);
}

// The order of the tests matters. For a military target, walking decides first, then a running
// relocation, and only then the asset's own combat type, so a tower being relocated takes hits as
// a construction site. COMBAT_WALL from the GUID test and COMBAT_SHIP are for targets without the
// military property. The target must not be null.
int32 CPropertyMilitaryObject::GetDamageClass(const CHandle* target)
{
    if (const CPropertyMilitaryObject* military = MilitaryOf(target)) {
        if (target->HasProperty(PROPERTYTYPE_WALKING))
            return target->HasProperty(PROPERTYTYPE_SHIP) ? COMBAT_TRANSPORTBOAT : COMBAT_BAGGAGE;
        if (military->m_ActiveCooldowns[COOLDOWN_RELOCATE] > 0)
            return COMBAT_CONSTRUCTIONSITE;
        return military->m_CombatType;
    }
    if (IsWallGUID(target->m_GUID))
        return COMBAT_WALL;
    return target->HasProperty(PROPERTYTYPE_SHIP) ? COMBAT_SHIP : COMBAT_CIVILBUILDING;
}

// The range check guards the asset's table. An unknown class or missing data gives 0 per cent and
// therefore no damage, while a missing owner only means that no upgrades are applied.
int32 CPropertyMilitaryObject::GetDamageEfficiency(int32 combatType) const
{
    const CPropertyDataMilitaryObject* data = GetData();
    const CHandle* owner = GetHandle();
    if (!data || combatType < 0 || combatType >= COMBAT_COUNT)
        return 0;
    return data->GetDamageEfficiency(combatType, owner ? owner->m_Upgrades.GetFeatures() : SFeatureList());
}

// The four damage getters hand the owner's current upgrade features to the asset on each call and
// keep no result, so an upgrade counts from the next roll on.
int64 CPropertyMilitaryObject::GetDamageCloseCombatMin() const
{
    const CPropertyDataMilitaryObject* data = GetData();
    const CHandle* owner = GetHandle();
    return data && owner ? data->GetDamageCloseCombatMin(owner->m_Upgrades.GetFeatures()) : 0;
}

int64 CPropertyMilitaryObject::GetDamageCloseCombatMax() const
{
    const CPropertyDataMilitaryObject* data = GetData();
    const CHandle* owner = GetHandle();
    return data && owner ? data->GetDamageCloseCombatMax(owner->m_Upgrades.GetFeatures()) : 0;
}

int64 CPropertyMilitaryObject::GetDamageRangeCombatMin() const
{
    const CPropertyDataMilitaryObject* data = GetData();
    const CHandle* owner = GetHandle();
    return data && owner ? data->GetDamageRangeCombatMin(owner->m_Upgrades.GetFeatures()) : 0;
}

int64 CPropertyMilitaryObject::GetDamageRangeCombatMax() const
{
    const CPropertyDataMilitaryObject* data = GetData();
    const CHandle* owner = GetHandle();
    return data && owner ? data->GetDamageRangeCombatMax(owner->m_Upgrades.GetFeatures()) : 0;
}

// --- close combat ----------------------------------------------------------------

void CPropertyMilitaryObject::ApplyCloseCombatDamage(CHandle* target, bool useSpawnedArmy, int32 period)
{
    CHandle* owner = GetHandle();
    if (!owner || !target)
        return;
    // The asset of the army this object spawns, not a live object. It is null when there is none,
    // and the rolls below cope with that.
    const CPropertyDataContainer* spawnedAsset = AssetOf(m_SpawnedArmyGUID);
    const CPropertyDataMilitaryObject* spawned = spawnedAsset ? spawnedAsset->GetMilitaryObject() : nullptr;
    // Upgrades for the spawned army are looked up by player and GUID, since the roll is made from
    // its asset. Without the asset, RollDamage(0, 0) adds no damage but still takes a random
    // value.
    auto spawnedRoll = [&]() -> int64 {
        if (!spawned)
            return RollDamage(0, 0);
        CWorldManager* world = World();
        const CUpgradeList* upgrades = world ? world->GetPlayerGUIDUpgrades(owner->m_PlayerID, m_SpawnedArmyGUID) : nullptr;
        const SFeatureList features = upgrades ? upgrades->GetFeatures() : SFeatureList();
        return RollDamage(spawned->GetDamageCloseCombatMin(features), spawned->GetDamageCloseCombatMax(features));
    };
    int64 roll = 0;
    // With an army committed, only one side strikes per call, and the caller picks which through
    // useSpawnedArmy. Without one, the object strikes with its own damage plus that of its spawned
    // army, and the flag is ignored.
    if (m_CommittedArmy != 0) {
        roll = useSpawnedArmy ? spawnedRoll() : RollDamage(GetDamageCloseCombatMin(), GetDamageCloseCombatMax());
    } else {
        // Own roll first: every participant draws the random values in this order.
        roll = RollDamage(GetDamageCloseCombatMin(), GetDamageCloseCombatMax());
        if (spawned)
            roll += spawnedRoll();
    }
    ApplyDamage(target, RawDamage(period, roll), false);
}

// Turns a raw damage into hitpoint changes in three steps: scale by the attacker's health, scale
// by the efficiency against each victim, and split evenly between the target and its supporters.
// Example: a raw -8192000 from an attacker at 50 of 200 hitpoints with threshold 20 is scaled by
// 25 per cent to -2048000, or -500 whole units. At 80 per cent efficiency this is -400, and with
// one supporter the target receives -200.
void CPropertyMilitaryObject::ApplyDamage(CHandle* target, int64 damage, bool rangeImpact)
{
    CHandle* attacker = GetHandle();
    if (!attacker || !target || !GetData())
        return;
    if (const auto* own = PropertyOf<CPropertyHitpoints>(attacker, PROPERTYTYPE_HITPOINTS)) {
        const int32 maximum = own->GetMaxHitpoints();
        if (maximum > 0) {
            // The threshold is a floor in per cent: an attacker at 5 per cent health with
            // threshold 20 still deals 20 per cent of its damage. The attacker's hitpoints are
            // read now, so for a shot they count at impact and not at firing.
            const int64 q = std::max(m_HitpointThreshold, own->GetHitpoints() * 100 / maximum);
            damage = FixedDiv(((q << 12) * damage) >> 12, 100LL << 12);
        }
    }
    CPropertyMilitaryObject* targetMilitary = MilitaryOf(target);
    // A copy, so that the loop at the end does not depend on the target's list staying unchanged
    // while hitpoints are being altered.
    std::vector<SupporterRecord> supporters;
    if (targetMilitary)
        supporters = targetMilitary->m_Supporters;
    // The share is fixed before any damage is dealt and counts the records, not the living
    // supporters. A record whose object is gone still takes its part of the split, and nobody
    // receives that part.
    const int64 n = static_cast<int64>(supporters.size()) + 1;
    const int64 a = damage >> 12;
    const int64 d = GetDamageEfficiency(GetDamageClass(target)) * a / 100;
    ChangeHitpointsOf(target, d / n, 1000, attacker->m_ID);
    // Friendly fire of range impacts: the shooter's player also hurts his own units engaged with
    // the target. Close combat and wall splash pass false and skip this.
    if (rangeImpact && targetMilitary && g_pBalancing) {
        const SBalancingMilitary* balancing = g_pBalancing->GetMilitary();
        CHandle* targetsTarget = Live(targetMilitary->m_Target);
        // The percentage is multiplied in without dividing by 100; the period passed is 100000
        // instead of the 1000 used for the direct hit, a hundred times as long. The basis is the
        // full d, not the share left after the split among supporters.
        if (targetsTarget && targetsTarget->m_PlayerID == attacker->m_PlayerID &&
            targetMilitary->m_CombatType == COMBAT_CLOSECOMBATARMY)
            ChangeHitpointsOf(targetsTarget, d * balancing->m_FriendlyFirePercentageSupport, 100000, attacker->m_ID);
        // Copied for the same reason as the supporters, as the attackers are damaged while the
        // list is walked.
        const std::vector<int32> attackers = targetMilitary->m_Attackers;
        for (const int32 hid : attackers) {
            CHandle* other = Live(hid);
            if (other && other->m_PlayerID == attacker->m_PlayerID)
                ChangeHitpointsOf(other, d * balancing->m_FriendlyFirePercentageAttack, 100000, attacker->m_ID);
        }
    }
    for (const SupporterRecord& record : supporters) {
        CHandle* supporter = Live(record.HID);
        if (!supporter)
            continue;
        // Starts again from the unsplit damage, because each supporter has its own damage class.
        // The class is its plain combat type, without the walking and relocation cases of
        // GetDamageClass, and a supporter without the military property takes the damage unscaled.
        int64 g = damage >> 12;
        if (const CPropertyMilitaryObject* military = MilitaryOf(supporter))
            g = g * GetDamageEfficiency(military->m_CombatType) / 100;
        ChangeHitpointsOf(supporter, g / n, 1000, attacker->m_ID);
    }
}

// --- range combat ----------------------------------------------------------------

void CPropertyMilitaryObject::FireRangeCombat(CHandle* target, int32 period)
{
    CHandle* owner = GetHandle();
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!owner || !target || !manager)
        return;
    // Only the roll is fixed at firing. Health, efficiency and supporters are applied by
    // ApplyDamage when the shot lands.
    const int64 damage = RawDamage(period, RollDamage(GetDamageRangeCombatMin(), GetDamageRangeCombatMax()));
    CFixedVector3 impact;
    CZQString dummy;
    // The dummies are counted on variation 0 of the target's GUID, whichever variation the target
    // shows, while the position is read from the target itself.
    ChooseShotImpact(target, GetGUIDVariation(target->m_GUID, 0), impact, dummy);
    // The full duration belongs to a shot at maximum range, and nearer impacts scale it down.
    // Without a maximum radius the duration is used as it is, which also avoids a division by
    // zero.
    int32 flightTime = m_MaxShotDuration;
    if (m_MaxRangeCombatRadius > 0) {
        CFixedVector3 delta = impact;
        delta.Subtract(owner->m_Position);
        const int64 distance = delta.Length();
        // Both factors carry 12 fraction bits, so 24 are shifted out. With 2000 ms at half the
        // maximum range, the ratio is 2048 and the flight takes 1000 ms.
        flightTime = static_cast<int32>(((static_cast<int64>(m_MaxShotDuration) << 12) *
                                         FixedDiv(distance, m_MaxRangeCombatRadius)) >>
                                        24);
    }
    // The projectile is only shown. The record below is queued even when no projectile could be
    // created, and both use the same flight time so that the hit matches the picture.
    LaunchProjectile(impact, flightTime);
    DelayedRangeCombatDamage record;
    record.ImpactCountdown = flightTime;
    record.TargetHID = target->m_ID;
    record.Damage = damage;
    record.impactPosition = impact;
    record.impactDummy = dummy;
    record.setCrater = true;
    m_DelayedRangeCombatDamages.push_back(std::move(record));
}

void CPropertyMilitaryObject::ApplyRangeImpact(CHandle* target, int64 damage, const CFixedVector3& impactPosition,
                                               const CZQString& impactDummy)
{
    if (!target)
        return;
    // An army with a home never takes the hit itself: the damage goes to the home object, and if
    // that is gone the shot has no effect at all. From here on target means the home, also for the
    // wall test and the impact effect.
    if (const auto* army = PropertyOf<CPropertyArmy>(target, PROPERTYTYPE_ARMY))
        if (army->m_HomeBase != 0 && army->m_HomeBase != -1) {
            target = Live(army->m_HomeBase);
            if (!target)
                return;
        }
    ApplyDamage(target, damage, true);
    CWorldManager* world = World();
    CWallNetwork* walls = world ? world->GetWallNetwork() : nullptr;
    if (IsWallGUID(target->m_GUID) && walls) {
        const POINT centre = PositionToTile(target->m_Position);
        const int32 r = m_WallDamageRadius;
        // Walks the square around the hit wall piece and keeps the tiles within a circle of radius
        // r. The centre is left out because it has been hit above. Radius 1 reaches the 4 direct
        // neighbours, radius 2 reaches 12 tiles, and radius 0 none.
        for (int32 y = centre.y - r; y <= centre.y + r; ++y)
            for (int32 x = centre.x - r; x <= centre.x + r; ++x) {
                const int32 squared = (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y);
                if (squared == 0 || squared > r * r)
                    continue;
                // Splash carries the full damage, without falloff by distance.
                if (CHandle* piece = Live(walls->QueryTopologyTile(x, y)))
                    ApplyDamage(piece, damage, false);
            }
    }
    ShowShotImpact(m_ShotImpactEffect, target, impactPosition, impactDummy, !target->HasProperty(PROPERTYTYPE_SHIP));
}

void CPropertyMilitaryObject::UpdateRangeCombat(CHandle* target)
{
    CHandle* owner = GetHandle();
    if (!owner || !target)
        return;
    const int32 now = Now();
    // The time since the last shot, held between one tick of 100 ms and the attack delay. It is
    // also the period the damage is computed for, so a long pause does not build up a stronger
    // shot.
    int32 p = std::max(100, std::min(now - m_LastRangeCombatDamageTime, m_AttackDelayRangeCombat));
    const int64 angle = Ground(owner->m_Position).AngleTo(Ground(target->m_Position));
    // One living gun out of line holds the fire for all. An object without guns, or whose guns are
    // gone, counts as aligned and fires by time alone.
    bool aligned = true;
    for (const GunRecord& gun : m_Guns)
        if (const CHandle* object = Live(gun.gunHID))
            if (!IsGunAligned(object, angle)) {
                aligned = false;
                break;
            }
    // True from the moment the firing animation may start, which is m_ShotAnimationOffset before
    // the shot. With a delay of 3000 and an offset of 500, the animation is played from 2500 ms on
    // and the shot leaves at 3000 ms.
    auto ready = [&] { return aligned && p >= m_AttackDelayRangeCombat - m_ShotAnimationOffset; };
    if (ready()) {
        const int32 fight = SequenceID("fight01");
        for (const GunRecord& gun : m_Guns) {
            CHandle* object = Live(gun.gunHID);
            CPropertyMesh* mesh = PropertyOf<CPropertyMesh>(object, PROPERTYTYPE_MESH);
            if (!mesh)
                continue;
            mesh->PlaySequence(fight, false, 1.0f, false);
            const CGUIDVariation* variation = object->GetVariationRecord();
            // TurnGuns waits for this time, so the guns do not swing while they show the shot.
            m_ShootAnimationEndTime = now + (variation ? variation->GetSequenceValue(fight) : 0);
        }
        if (p >= m_AttackDelayRangeCombat) {
            FireRangeCombat(target, p);
            m_LastRangeCombatDamageTime = now;
            // The lambda reads p by reference, so this reset lets the second ready() below see the
            // state after the shot.
            p = 0;
        }
    }
    // After a shot the guns may follow the target again in the same tick,
    // once their firing animation is over.
    if (!ready() && now >= m_ShootAnimationEndTime)
        TurnGuns(angle);
}

// --- guns ----------------------------------------------------------------

bool CPropertyMilitaryObject::IsGunAligned(const CHandle* gun, int64 angle) const
{
    // The attack angle is the full opening, so half of it is allowed to each side: with 10 degrees
    // the gun may be off by 5.
    const int64 difference = gun->m_Direction - angle;
    return (difference < 0 ? -difference : difference) <= m_GunAttackAngle / 2;
}

void CPropertyMilitaryObject::TurnGuns(int64 angle)
{
    // The turn speed is per second and this is the part for one 100 ms tick: 45 degrees per second
    // give 4.5 degrees per call. Calling it more than once per tick would turn the guns faster.
    const int64 step = m_GunTurnSpeed * 100 / 1000;
    int64 aim = angle;
    for (const GunRecord& gun : m_Guns) {
        CHandle* object = Live(gun.gunHID);
        if (!object)
            continue;
        const int64 u = FixedNormalizeAngle(aim);
        const int64 w = FixedNormalizeAngle(object->m_Direction);
        if (u == w)
            return;
        const int64 gap = u > w ? u - w : w - u;
        bool counterClockwise = u > w;
        // More than 180 degrees apart means the other way round is shorter. From 10 to 350 degrees
        // the gap is 340, so the turn goes clockwise through 0 rather than counter-clockwise.
        if (gap > kFixedDegrees180)
            counterClockwise = !counterClockwise;
        // The last step lands exactly on the aim instead of passing it. The result may leave the
        // normalized range, which is why the direction is normalized again when it is read above.
        const int64 direction = gap > step ? (counterClockwise ? w + step : w - step) : u;
        object->m_Direction = direction;
        object->UpdateMeshTransform(direction, 0, 0, 0, false);
        // The next gun aims at the direction this one has just reached, so the guns follow one
        // another and not the target individually.
        aim = direction;
        const char* stem = counterClockwise ? "turn_ccw" : "turn_cw";
        for (size_t i = 0; i < gun.turnOperatorHIDs.size(); ++i) {
            CHandle* operatorObject = Live(gun.turnOperatorHIDs[i]);
            if (!operatorObject)
                continue;
            CFixedVector3 at;
            int64 heading = 0;
            if (!object->GetDummyWorldPosition(FormatDummyName(stem, static_cast<int32>(i), -1).GetString(), at, heading))
                continue;
            if (auto* walking = PropertyOf<CPropertyWalking>(operatorObject, PROPERTYTYPE_WALKING)) {
                // The path planner's unit and the object each hold a position and direction. Both
                // are set, so that the figure stands at the gun's dummy for either of them.
                if (CPathplannerUnit* unit = walking->GetUnit()) {
                    unit->SetPosition(at);
                    unit->SetDirection(heading);
                }
                operatorObject->m_Position = at;
                operatorObject->m_Direction = heading;
            }
            if (CPropertyMesh* mesh = PropertyOf<CPropertyMesh>(operatorObject, PROPERTYTYPE_MESH))
                mesh->PlaySequence(SequenceID("work05"), true, 1.0f, false);
        }
    }
}

// Adds one gun with its crew to m_Guns and does not look at guns already there, so each call adds
// another. The record keeps only HIDs, through which TurnGuns and DestroyGuns find the objects
// again.
void CPropertyMilitaryObject::CreateGun()
{
    CHandle* owner = GetHandle();
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!owner || !manager)
        return;
    // Preset to the owner's position, because the result of the dummy lookup is not checked.
    CFixedVector3 position = owner->m_Position;
    int64 ignored = 0;
    owner->GetDummyWorldPosition("rotate01", position, ignored);
    // Gun and crew show their asset's first variation, which carries the turn dummies.
    CBaseObject* gun = manager->CreateObject(owner->m_PlayerID, m_GunGUID, 0, &position, 0, 0);
    if (!gun)
        return;
    gun->SetMeshSequence(SequenceID("idle01"), 1.0f, 0);
    GunRecord record;
    record.gunHID = gun->m_ID;
    const CGUIDVariation* variation = gun->GetVariationRecord();
    // The "turn_cw" dummies set the size of the crew, one figure for each. TurnGuns later places
    // the figures by their index in this list.
    const int32 count = variation ? variation->CountDummies("turn_cw", -1) : 0;
    for (int32 i = 0; i < count; ++i) {
        CFixedVector3 at;
        int64 heading = 0;
        if (!gun->GetDummyWorldPosition(FormatDummyName("turn_cw", i, -1).GetString(), at, heading))
            continue;
        CBaseObject* figure = manager->CreateObject(owner->m_PlayerID, kTurnOperatorGUID, 0, &at, heading, 0);
        if (!figure)
            continue;
        if (auto* selection = PropertyOf<CPropertySelection>(figure, PROPERTYTYPE_SELECTION))
            selection->SetSelectable(false);
        record.turnOperatorHIDs.push_back(figure->m_ID);
    }
    m_Guns.push_back(std::move(record));
}

// Removal is requested for the guns and figures that still live; stale HIDs are skipped. Clearing
// the list makes a second call do nothing.
void CPropertyMilitaryObject::DestroyGuns()
{
    for (const GunRecord& gun : m_Guns) {
        if (CHandle* object = Live(gun.gunHID))
            object->RequestRemoval();
        for (const int32 hid : gun.turnOperatorHIDs)
            if (CHandle* figure = Live(hid))
                figure->RequestRemoval();
    }
    m_Guns.clear();
}

void CPropertyMilitaryObject::LaunchProjectile(const CFixedVector3& impactPosition, int32 flightTime)
{
    CHandle* owner = GetHandle();
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!owner || !manager)
        return;
    CFixedVector3 start = owner->m_Position;
    if (const CGUIDVariation* variation = GetGUIDVariation(owner->m_GUID, owner->m_Variation)) {
        const int32 count = variation->CountDummies("shoot", -1);
        int64 best = 0;
        for (int32 i = 0; i < count; ++i) {
            CFixedVector3 at;
            int64 heading = 0;
            if (!owner->GetDummyWorldPosition(FormatDummyName("shoot", i, -1).GetString(), at, heading))
                continue;
            // Distances at the clamp compare as equal, and a tie does not replace the dummy
            // already chosen.
            const int64 distance = ClampedDistanceSquared(at, impactPosition);
            if (i == 0 || distance < best) {
                best = distance;
                start = at;
            }
        }
    }
    CFixedVector3 dir = impactPosition;
    dir.Subtract(start);
    const int64 length = dir.Length();
    // A start point equal to the impact has length 0 and would divide by zero; the direction then
    // stays the zero vector.
    if (length != 0)
        dir.Set(FixedDiv(dir.m_x, length), FixedDiv(dir.m_y, length), FixedDiv(dir.m_z, length));
    const int64 heading = FixedAtan2(dir.m_z, dir.m_x);
    const int32 hid = manager->CreateObjectHID(__FILE__, __LINE__, "CPropertyMilitaryObject::LaunchProjectile",
                                               owner->m_PlayerID, &start, heading, m_ProjectileGUID,
                                               kProjectileVariation, 0);
    CBaseObject* projectile = hid > 0 ? manager->FindObject(hid) : nullptr;
    // Flight time and impact point are those of the delayed damage record, while height and
    // rotation only shape the visible path.
    if (auto* ballistic = PropertyOf<CPropertyBallisticObject>(projectile, PROPERTYTYPE_BALLISTICOBJECT))
        ballistic->Launch(start, impactPosition, m_MaxShotHeight, m_ShotRotationAngle, flightTime);
}
