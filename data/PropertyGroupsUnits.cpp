/*
 * Fills the property groups of moving and fighting objects from an archive and answers queries for
 * their upgraded values. Serialize first runs CopyFromDefaults, which takes over the parent
 * group's values or clears the fields, and then reads the asset's own keys on top, so inheritance
 * and overriding depend on that order. Walking and MilitaryObject also keep class-level defaults
 * in function-local statics shared by all their groups; ReadClassDefaults writes them and
 * Serialize uses them, so the class block has to be read before the groups that should see it.
 * Getters that take a feature list hand the stored base value to the shared upgrade functions and
 * leave the group unchanged.
 */
#include "data/PropertyDataContainer.h"
#include "data/PropertyDataValues.h"

#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"

namespace {

// A row of a name-indexed table of plain numbers, read under its name.
void ReadIntRow(CInOut& ar, const char* name, int32& row)
{
    // Serves as the row reader for DamageEfficiency and ArmySpeed, whose number stands directly
    // under the row name. Cooldowns and RegenerationRates nest theirs one element deeper and bring
    // their own readers.
    PropertyRead::Int(ar, name, row);
}

} // namespace

// --- Walking ------------------------------------------------------------------

CZQString& CPropertyDataWalking::GetDefaultTouringCompanyPattern()
{
    // One string for the whole program, created on the first call. It is returned by reference so
    // that ReadClassDefaults can write into it in place.
    static CZQString s_Pattern;
    return s_Pattern;
}

// Shared by the list reader, which calls it for list items, and by ReadClassDefaults, which calls
// it for the default pattern, so both accept the same key.
void CPropertyDataWalking::SerializeTouringCompanyPattern(CInOut& ar, CZQString& pattern)
{
    PropertyRead::Text(ar, "PatternFilename", pattern);
}

// Changes the shared pattern only when the block holds the list element; otherwise the earlier
// value, at first an empty string, stays in force.
void CPropertyDataWalking::ReadClassDefaults(CInOut& ar)
{
    // The block's key stands directly inside the list element, with no "Item" level.
    if (ar.BeginElement("TouringCompanyPattern")) {
        SerializeTouringCompanyPattern(ar, GetDefaultTouringCompanyPattern());
        // Closes only what was opened: EndElement belongs inside the branch because a failed
        // BeginElement has entered nothing.
        ar.EndElement("TouringCompanyPattern");
    }
}

bool CPropertyDataWalking::HasWalkingType(int32 type) const
{
    // The range check has to come first, since shifting by a negative count or by 32 and more is
    // undefined. With a mask of 10, bits 1 and 3 are set, so type 3 tests 10 & 8 and gives true,
    // while type 2 tests 10 & 4 and gives false.
    return type >= 0 && type < kWalkingTypeCount && (m_WalkingType & (1u << type)) != 0;
}

int32 CPropertyDataWalking::GetWalkingSpeed(const SFeatureList& features) const
{
    // m_WalkingSpeed is only the base value. The first member pointer picks the upgrade group
    // inside a feature container, the second the value within that group; the other upgraded
    // getters here follow the same pattern.
    return UpgradeInt(m_WalkingSpeed, features, &CFeatureDataContainer::GetUnitUpgrade,
                      &CFeatureDataUnitUpgrade::GetWalkingSpeed);
}

// With a parent, the assignment takes over every field, the pattern list included. Without one,
// the fields are reset by hand, so a new field needs its own line below as well as its read in
// Serialize.
void CPropertyDataWalking::CopyFromDefaults()
{
    if (const CPropertyDataWalking* parent = FindParentGroup<CPropertyDataWalking>()) {
        *this = *parent;
        // Returning here keeps the resets below from wiping the values just inherited.
        return;
    }
    // The list stays as it is: empty on a new group.
    m_WalkingSpeed = 0;
    m_TurnSpeed = 0;
    m_TurnRadius = 0;
    m_WalkingType = 0;
    m_TurnRadiusMinimum = 0;
    m_TurnDeceleration = 0;
    m_Leaning = 0;
    m_Acceleration = 0;
    m_Deceleration = 0;
    m_IdleSequence = 0;
    m_WalkSequence = 0;
    m_UserMode = false;
    m_WalkingActionSound = 0;
    m_IgnoreSequenceSpeed = false;
    m_ReceiveStreetSpeedup = false;
    m_StoreWayPoints = false;
    m_Trailer = 0;
    m_WaypostGuid = 0;
    m_UseSimpleWalking = false;
}

bool CPropertyDataWalking::Serialize(CInOut& ar)
{
    // Has to stay ahead of the reads, because it overwrites the fields and would discard keys
    // already taken from the asset.
    CopyFromDefaults();
    // The speed is a 20.12 number held in 32 bits, so 6144 means 1.5. It goes through Int because
    // the field is an int32; the fields read through Fixed in these groups are int64.
    PropertyRead::Int(ar, "WalkingSpeed", m_WalkingSpeed);
    PropertyRead::Int(ar, "TurnSpeed", m_TurnSpeed);
    PropertyRead::Int(ar, "TurnRadius", m_TurnRadius);
    // Collects several names into one mask, where the name at index i of the table sets bit i, the
    // form HasWalkingType tests.
    PropertyRead::FlagSet(ar, "WalkingType", WalkingTypeTable(), m_WalkingType);
    PropertyRead::Int(ar, "TurnRadiusMinimum", m_TurnRadiusMinimum);
    PropertyRead::Int(ar, "TurnDeceleration", m_TurnDeceleration);
    PropertyRead::Int(ar, "Leaning", m_Leaning);
    PropertyRead::Int(ar, "Acceleration", m_Acceleration);
    PropertyRead::Int(ar, "Deceleration", m_Deceleration);
    PropertyRead::Enum(ar, "IdleSequence", m_IdleSequence, AnimationSequenceTable());
    PropertyRead::Enum(ar, "WalkSequence", m_WalkSequence, AnimationSequenceTable());
    PropertyRead::Flag(ar, "UserMode", m_UserMode);
    PropertyRead::Int(ar, "WalkingActionSound", m_WalkingActionSound);
    PropertyRead::Flag(ar, "IgnoreSequenceSpeed", m_IgnoreSequenceSpeed);
    // The class-level pattern is passed along as the starting value for new items, so it must
    // already have been read when this group is serialized.
    PropertyRead::List(ar, "TouringCompanyPattern", m_TouringCompanyPatterns, GetDefaultTouringCompanyPattern(),
                       &CPropertyDataWalking::SerializeTouringCompanyPattern);
    PropertyRead::Flag(ar, "ReceiveStreetSpeedup", m_ReceiveStreetSpeedup);
    PropertyRead::Flag(ar, "StoreWayPoints", m_StoreWayPoints);
    PropertyRead::Int(ar, "Trailer", m_Trailer);
    PropertyRead::Int(ar, "WaypostGuid", m_WaypostGuid);
    PropertyRead::Flag(ar, "UseSimpleWalking", m_UseSimpleWalking);
    return true;
}

// --- Ship ---------------------------------------------------------------------

int32 CPropertyDataShip::GetVisionRadius(const SFeatureList& features) const
{
    // Ship values look up the ship upgrade of a feature, not the unit upgrade that walking speed
    // uses.
    return UpgradeInt(m_VisionRadius, features, &CFeatureDataContainer::GetShipUpgrade,
                      &CFeatureDataShipUpgrade::GetVisionRadius);
}

int64 CPropertyDataShip::GetLoadDamageCap(const SFeatureList& features) const
{
    // Same lookup as the vision radius, but through the 64-bit variant, since the cap is a 20.12
    // value.
    return UpgradeFixed(m_LoadDamageCap, features, &CFeatureDataContainer::GetShipUpgrade,
                        &CFeatureDataShipUpgrade::GetLoadDamageCap);
}

void CPropertyDataShip::CopyFromDefaults()
{
    if (const CPropertyDataShip* parent = FindParentGroup<CPropertyDataShip>()) {
        *this = *parent;
        return;
    }
    m_VisionRadius = 0;
    m_DriftMaxDist = 0;
    m_DriftSpeed = 0;
    m_DriftTurnSpeed = 0;
    m_DriftArea = 0;
    m_LocalWind = 0;
    m_Sails = 0;
    m_BoardDriftDistance = 0;
    // The text needs an explicit reset like the numbers, or a group filled before would keep its
    // old configuration name.
    m_DestructionConfig.Empty();
    m_ShipClaimNeeded = 0;
    m_LoadFactor = 0;
    m_DamageFactor = 0;
    m_LoadDamageCap = 0;
    m_ShipMoveSound = 0;
    m_ShipIdleSound = 0;
    m_ShipTurnSound = 0;
    m_ShipDestroySound = 0;
    m_ShipSetSail = 0;
    m_ShipLowerSail = 0;
    m_BuildGUID = 0;
}

bool CPropertyDataShip::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "VisionRadius", m_VisionRadius);
    PropertyRead::Int(ar, "DriftMaxDist", m_DriftMaxDist);
    PropertyRead::Int(ar, "DriftSpeed", m_DriftSpeed);
    PropertyRead::Int(ar, "DriftTurnSpeed", m_DriftTurnSpeed);
    PropertyRead::Int(ar, "DriftArea", m_DriftArea);
    PropertyRead::Int(ar, "LocalWind", m_LocalWind);
    PropertyRead::Int(ar, "Sails", m_Sails);
    PropertyRead::Fixed(ar, "BoardDriftDistance", m_BoardDriftDistance);
    PropertyRead::Text(ar, "DestructionConfig", m_DestructionConfig);
    // Held in 20.12, so a demand of one and a half ship claims is 6144.
    PropertyRead::Fixed(ar, "ShipClaimNeeded", m_ShipClaimNeeded);
    PropertyRead::Fixed(ar, "LoadFactor", m_LoadFactor);
    PropertyRead::Fixed(ar, "DamageFactor", m_DamageFactor);
    PropertyRead::Fixed(ar, "LoadDamageCap", m_LoadDamageCap);
    PropertyRead::Int(ar, "ShipMoveSound", m_ShipMoveSound);
    PropertyRead::Int(ar, "ShipIdleSound", m_ShipIdleSound);
    PropertyRead::Int(ar, "ShipTurnSound", m_ShipTurnSound);
    PropertyRead::Int(ar, "ShipDestroySound", m_ShipDestroySound);
    PropertyRead::Int(ar, "ShipSetSail", m_ShipSetSail);
    PropertyRead::Int(ar, "ShipLowerSail", m_ShipLowerSail);
    PropertyRead::Int(ar, "BuildGUID", m_BuildGUID);
    return true;
}

// --- MilitaryObject -----------------------------------------------------------

const SEnumNameTable& MilitaryActionTable()
{
    // The order is the index that GetCooldown takes: "Attack" is 2, so its row is m_Cooldowns[2].
    // Moving a name silently moves its cool-down to another action, and a new name needs
    // kMilitaryActionCount raised, which also sizes the array.
    static const char* const s_Names[kMilitaryActionCount] = {
        "Create", "Relocate", "Attack", "AbortAttack", "Support", "AbortSupport", "Camouflage", "AggressiveRelocate",
    };
    // Names and table are both static, so the returned reference stays valid for the rest of the
    // program.
    static const SEnumNameTable s_Table = {"MilitaryAction", s_Names, kMilitaryActionCount};
    return s_Table;
}

const SEnumNameTable& MilitaryStateTable()
{
    // Index order again, here for GetRegenerationRate: "Sieged" is state 3 and "StandingBaggage"
    // is state 7, the last row.
    static const char* const s_Names[kMilitaryStateCount] = {
        "Idle",       "Relocating", "Attacking", "Sieged", "Attacked", "Supporting", "RelocatingInEnemyArea",
        "StandingBaggage",
    };
    static const SEnumNameTable s_Table = {"MilitaryState", s_Names, kMilitaryStateCount};
    return s_Table;
}

int32& CPropertyDataMilitaryObject::GetDefaultCooldown()
{
    static int32 s_Cooldown = 0;
    return s_Cooldown;
}

int64& CPropertyDataMilitaryObject::GetDefaultRegenerationRate()
{
    static int64 s_Rate = 0;
    return s_Rate;
}

// In the class block, "Duration" and "PercentagePerSecond" stand directly inside their table
// elements, with no action or state name between. Each value is one default for all eight rows of
// its table.
void CPropertyDataMilitaryObject::ReadClassDefaults(CInOut& ar)
{
    if (ar.BeginElement("Cooldowns")) {
        PropertyRead::Int(ar, "Duration", GetDefaultCooldown());
        ar.EndElement("Cooldowns");
    }
    if (ar.BeginElement("RegenerationRates")) {
        PropertyRead::Fixed(ar, "PercentagePerSecond", GetDefaultRegenerationRate());
        ar.EndElement("RegenerationRates");
    }
}

int64 CPropertyDataMilitaryObject::GetDamageCloseCombatMax(const SFeatureList& features) const
{
    return UpgradeFixed(m_DamageCloseCombatMax, features, &CFeatureDataContainer::GetMilitaryUnitUpgrade,
                        &CFeatureDataMilitaryUnitUpgrade::GetDamageCloseCombatMax);
}

int64 CPropertyDataMilitaryObject::GetDamageCloseCombatMin(const SFeatureList& features) const
{
    return UpgradeFixed(m_DamageCloseCombatMin, features, &CFeatureDataContainer::GetMilitaryUnitUpgrade,
                        &CFeatureDataMilitaryUnitUpgrade::GetDamageCloseCombatMin);
}

int64 CPropertyDataMilitaryObject::GetDamageRangeCombatMax(const SFeatureList& features) const
{
    return UpgradeFixed(m_DamageRangeCombatMax, features, &CFeatureDataContainer::GetMilitaryUnitUpgrade,
                        &CFeatureDataMilitaryUnitUpgrade::GetDamageRangeCombatMax);
}

int64 CPropertyDataMilitaryObject::GetDamageRangeCombatMin(const SFeatureList& features) const
{
    return UpgradeFixed(m_DamageRangeCombatMin, features, &CFeatureDataContainer::GetMilitaryUnitUpgrade,
                        &CFeatureDataMilitaryUnitUpgrade::GetDamageRangeCombatMin);
}

int32 CPropertyDataMilitaryObject::GetAttackDelayCloseCombat(const SFeatureList& features) const
{
    return UpgradeInt(m_AttackDelayCloseCombat, features, &CFeatureDataContainer::GetMilitaryUnitUpgrade,
                      &CFeatureDataMilitaryUnitUpgrade::GetAttackDelayCloseCombat);
}

int32 CPropertyDataMilitaryObject::GetAttackDelayRangeCombat(const SFeatureList& features) const
{
    return UpgradeInt(m_AttackDelayRangeCombat, features, &CFeatureDataContainer::GetMilitaryUnitUpgrade,
                      &CFeatureDataMilitaryUnitUpgrade::GetAttackDelayRangeCombat);
}

// The combat type picks both the base row and the matching upgrade row. It indexes the array
// directly, so callers have to pass 0 to 10.
int32 CPropertyDataMilitaryObject::GetDamageEfficiency(int32 combatType, const SFeatureList& features) const
{
    return UpgradeIndexedInt(m_DamageEfficiency[combatType], combatType, features,
                             &CFeatureDataContainer::GetMilitaryUnitUpgrade,
                             &CFeatureDataMilitaryUnitUpgrade::GetDamageEfficiency);
}

// Assigning the parent copies the fixed arrays too, which is how cool-downs and regeneration rates
// reach groups further down the chain.
void CPropertyDataMilitaryObject::CopyFromDefaults()
{
    if (const CPropertyDataMilitaryObject* parent = FindParentGroup<CPropertyDataMilitaryObject>()) {
        *this = *parent;
        return;
    }
    // The cool-downs and regeneration rates stay as they are: zero on a new group.
    m_DamageCloseCombatMax = 0;
    m_DamageCloseCombatMin = 0;
    m_DamageRangeCombatMax = 0;
    m_DamageRangeCombatMin = 0;
    m_AttackDelayCloseCombat = 0;
    m_AttackDelayRangeCombat = 0;
    m_CombatType = 0;
    for (int32& efficiency : m_DamageEfficiency) {
        efficiency = 0;
    }
    m_SpawnedArmyGUID = 0;
    m_HitpointThreshold = 0;
    m_MinRangeCombatRadius = 0;
    m_MaxShotDuration = 0;
    m_ProjectileGUID = 0;
    m_ShotRotationAngle = 0;
    m_ShotImpactEffect.Empty();
    m_MaxShotHeight = 0;
    m_RegenerationSupplyConsumption = 0;
    m_MaxRangeCombatRadius = 0;
    m_WallDamageRadius = 0;
    m_ShotAnimationOffset = 0;
    m_DamageRelocation = 0;
    m_RelocationGUID = 0;
    m_ShipGUID = 0;
    m_GunTurnSpeed = 0;
    m_GunAttackAngle = 0;
    m_GunGUID = 0;
    m_LadderNorth = 0;
    m_LadderEast = 0;
    m_LadderSouth = 0;
    m_LadderWest = 0;
    m_CommandAction = 0;
    m_CommandAttack = 0;
    m_FeedbackDie = 0;
    m_WarehouseTakeoverRate = 0;
}

bool CPropertyDataMilitaryObject::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Fixed(ar, "DamageCloseCombatMax", m_DamageCloseCombatMax);
    PropertyRead::Fixed(ar, "DamageCloseCombatMin", m_DamageCloseCombatMin);
    PropertyRead::Fixed(ar, "DamageRangeCombatMax", m_DamageRangeCombatMax);
    PropertyRead::Fixed(ar, "DamageRangeCombatMin", m_DamageRangeCombatMin);
    PropertyRead::Int(ar, "AttackDelayCloseCombat", m_AttackDelayCloseCombat);
    PropertyRead::Int(ar, "AttackDelayRangeCombat", m_AttackDelayRangeCombat);
    PropertyRead::Enum(ar, "CombatType", m_CombatType, CombatTypeTable());
    // Rows are named by the same table that decodes CombatType above, so a target's combat type
    // can be used directly as the index into this array.
    PropertyRead::ClearedTable(ar, "DamageEfficiency", CombatTypeTable(), m_DamageEfficiency, &ReadIntRow);
    PropertyRead::Int(ar, "SpawnedArmyGUID", m_SpawnedArmyGUID);
    PropertyRead::Int(ar, "HitpointThreshold", m_HitpointThreshold);
    // Only the defaults container takes the class defaults as such; everything
    // below it inherits them through its parent chain.
    if (IsPropertyDefaults()) {
        // Has to run after CopyFromDefaults and before the table is read, or it would wipe the
        // rows the asset names. In any other container it would overwrite the cool-downs inherited
        // from the parent.
        for (int32& cooldown : m_Cooldowns) {
            cooldown = GetDefaultCooldown();
        }
    }
    // Suppose the class default is 50 and the defaults container names only "Attack" with 90: the
    // loop above sets all eight rows to 50, then row 2 becomes 90.
    PropertyRead::DefaultedTable(ar, "Cooldowns", MilitaryActionTable(), m_Cooldowns, GetDefaultCooldown(),
                                 [](CInOut& archive, const char* action, int32& cooldown) {
                                     // A row has its own element around the value, as in
                                     // Cooldowns, Attack, Duration. When the action is not named,
                                     // the reader leaves the row as it was handed in.
                                     if (archive.BeginElement(action)) {
                                         PropertyRead::Int(archive, "Duration", cooldown);
                                         archive.EndElement(action);
                                     }
                                 });
    PropertyRead::Int(ar, "MinRangeCombatRadius", m_MinRangeCombatRadius);
    PropertyRead::Int(ar, "MaxShotDuration", m_MaxShotDuration);
    PropertyRead::Int(ar, "ProjectileGUID", m_ProjectileGUID);
    PropertyRead::Int(ar, "ShotRotationAngle", m_ShotRotationAngle);
    PropertyRead::Text(ar, "ShotImpactEffect", m_ShotImpactEffect);
    PropertyRead::Fixed(ar, "MaxShotHeight", m_MaxShotHeight);
    if (IsPropertyDefaults()) {
        // Same order and reason as for the cool-downs. The rates are 20.12 shares, so 41 is about
        // one hundredth per second.
        for (int64& rate : m_RegenerationRates) {
            rate = GetDefaultRegenerationRate();
        }
    }
    PropertyRead::DefaultedTable(ar, "RegenerationRates", MilitaryStateTable(), m_RegenerationRates,
                                 GetDefaultRegenerationRate(), [](CInOut& archive, const char* state, int64& rate) {
                                     if (archive.BeginElement(state)) {
                                         PropertyRead::Fixed(archive, "PercentagePerSecond", rate);
                                         archive.EndElement(state);
                                     }
                                 });
    PropertyRead::Fixed(ar, "RegenerationSupplyConsumption", m_RegenerationSupplyConsumption);
    PropertyRead::Int(ar, "MaxRangeCombatRadius", m_MaxRangeCombatRadius);
    PropertyRead::Int(ar, "WallDamageRadius", m_WallDamageRadius);
    PropertyRead::Int(ar, "ShotAnimationOffset", m_ShotAnimationOffset);
    PropertyRead::Int(ar, "DamageRelocation", m_DamageRelocation);
    PropertyRead::Int(ar, "RelocationGUID", m_RelocationGUID);
    PropertyRead::Int(ar, "ShipGUID", m_ShipGUID);
    PropertyRead::Fixed(ar, "GunTurnSpeed", m_GunTurnSpeed);
    PropertyRead::Fixed(ar, "GunAttackAngle", m_GunAttackAngle);
    PropertyRead::Int(ar, "GunGUID", m_GunGUID);
    PropertyRead::Int(ar, "LadderNorth", m_LadderNorth);
    PropertyRead::Int(ar, "LadderEast", m_LadderEast);
    PropertyRead::Int(ar, "LadderSouth", m_LadderSouth);
    PropertyRead::Int(ar, "LadderWest", m_LadderWest);
    PropertyRead::Int(ar, "CommandAction", m_CommandAction);
    PropertyRead::Int(ar, "CommandAttack", m_CommandAttack);
    PropertyRead::Int(ar, "FeedbackDie", m_FeedbackDie);
    PropertyRead::Fixed(ar, "WarehouseTakeoverRate", m_WarehouseTakeoverRate);
    return true;
}

// --- Army ---------------------------------------------------------------------

const SEnumNameTable& ArmySpeedTable()
{
    // Position is the movement mode that GetArmySpeed takes: 0 "Relocation", 1 "Offensive", 2
    // "Return".
    static const char* const s_Names[kArmySpeedCount] = {"Relocation", "Offensive", "Return"};
    static const SEnumNameTable s_Table = {"ArmySpeed", s_Names, kArmySpeedCount};
    return s_Table;
}

// A parent hands down its three speeds with the GUIDs; without one they are zeroed, unlike the
// military tables, which have class-level defaults.
void CPropertyDataArmy::CopyFromDefaults()
{
    if (const CPropertyDataArmy* parent = FindParentGroup<CPropertyDataArmy>()) {
        *this = *parent;
        return;
    }
    m_BaseCampGUID = 0;
    for (int32& speed : m_ArmySpeed) {
        speed = 0;
    }
    m_LeaderGUID = 0;
    m_DefenderGUID = 0;
    m_ArcherGUID = 0;
    m_PatrolGUID = 0;
    m_Construct1GUID = 0;
    m_Construct2GUID = 0;
    m_Construct3GUID = 0;
}

bool CPropertyDataArmy::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "BaseCampGUID", m_BaseCampGUID);
    // No default is passed, unlike for the cool-downs: a present element naming only "Offensive"
    // leaves the other two speeds reset instead of inherited. Without the element, the inherited
    // speeds remain.
    PropertyRead::ClearedTable(ar, "ArmySpeed", ArmySpeedTable(), m_ArmySpeed, &ReadIntRow);
    PropertyRead::Int(ar, "LeaderGUID", m_LeaderGUID);
    PropertyRead::Int(ar, "DefenderGUID", m_DefenderGUID);
    PropertyRead::Int(ar, "ArcherGUID", m_ArcherGUID);
    PropertyRead::Int(ar, "PatrolGUID", m_PatrolGUID);
    PropertyRead::Int(ar, "Construct1GUID", m_Construct1GUID);
    PropertyRead::Int(ar, "Construct2GUID", m_Construct2GUID);
    PropertyRead::Int(ar, "Construct3GUID", m_Construct3GUID);
    return true;
}

// --- MilitaryClaimDemand, BallisticObject, Danger -----------------------------

void CPropertyDataMilitaryClaimDemand::CopyFromDefaults()
{
    const CPropertyDataMilitaryClaimDemand* parent = FindParentGroup<CPropertyDataMilitaryClaimDemand>();
    // With a single field, the parent's value is copied directly, and a missing parent gives 0.
    m_MilitaryClaimNeeded = parent != nullptr ? parent->m_MilitaryClaimNeeded : 0;
}

bool CPropertyDataMilitaryClaimDemand::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Fixed(ar, "MilitaryClaimNeeded", m_MilitaryClaimNeeded);
    return true;
}

void CPropertyDataBallisticObject::CopyFromDefaults()
{
    if (const CPropertyDataBallisticObject* parent = FindParentGroup<CPropertyDataBallisticObject>()) {
        *this = *parent;
        return;
    }
    m_ImpactSound = 0;
    m_LaunchSound = 0;
}

// Either sound can be overridden alone; the other keeps the value CopyFromDefaults gave it.
bool CPropertyDataBallisticObject::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "ImpactSound", m_ImpactSound);
    PropertyRead::Int(ar, "LaunchSound", m_LaunchSound);
    return true;
}

void CPropertyDataDanger::CopyFromDefaults()
{
    if (const CPropertyDataDanger* parent = FindParentGroup<CPropertyDataDanger>()) {
        *this = *parent;
        return;
    }
    // Index 0 is the first entry of the danger type table, so a group without a parent or a
    // "DangerType" key reports that entry and not a separate "unset" value.
    m_DangerType = 0;
    m_DangerRadius = 0;
    m_DangerValue = 0;
}

bool CPropertyDataDanger::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Enum(ar, "DangerType", m_DangerType, DangerTypeTable());
    PropertyRead::Int(ar, "DangerRadius", m_DangerRadius);
    PropertyRead::Int(ar, "DangerValue", m_DangerValue);
    return true;
}
