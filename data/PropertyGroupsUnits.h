#pragma once
// The groups of objects that move and fight: walking and ship movement
// (Walking, Ship), land combat (MilitaryObject, Army, MilitaryClaimDemand,
// BallisticObject, Danger), sea combat, targeted commands and selection
// (ShipCombat, Target, Selection, InfoLayer), and the small groups of the AI,
// ambient sound, achievements, native slots and third parties.
//
// Why they are built this way:
// - Values that feature upgrades change (speeds, damages, delays, ranges)
//   have no plain getter: every reader goes through the upgrade rule, so
//   combat, tooltips and the AI see the same number.
// - The per-action, per-state and per-combat-type tables are fixed arrays
//   indexed by the enumerations the game passes, read by the shared table
//   readers; a present table element resets the rows it does not name.

#include "data/PropertyData.h"
#include "data/UpgradedValue.h"
#include "engine/base/EnumNames.h"
#include "engine/base/ZQString.h"

#include <vector>

// --- Walking ------------------------------------------------------------------

class CPropertyDataWalking : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_WALKING;

    explicit CPropertyDataWalking(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // "WalkingSpeed" (20.12 in 32 bits) with the unit upgrades of the features.
    int32 GetWalkingSpeed(const SFeatureList& features) const;
    int32 GetTurnSpeed() const { return m_TurnSpeed; }
    int32 GetTurnRadius() const { return m_TurnRadius; }
    // Bit i is walking type i (WalkingTypeFromName).
    uint32 GetWalkingType() const { return m_WalkingType; }
    // Whether walking type 0-7 is set; false for any other index.
    bool HasWalkingType(int32 type) const;
    int32 GetTurnRadiusMinimum() const { return m_TurnRadiusMinimum; }
    int32 GetTurnDeceleration() const { return m_TurnDeceleration; }
    int32 GetLeaning() const { return m_Leaning; }
    int32 GetAcceleration() const { return m_Acceleration; }
    int32 GetDeceleration() const { return m_Deceleration; }
    // AnimationSequenceFromName indices.
    int32 GetIdleSequence() const { return m_IdleSequence; }
    int32 GetWalkSequence() const { return m_WalkSequence; }
    bool GetUserMode() const { return m_UserMode; }
    int32 GetWalkingActionSound() const { return m_WalkingActionSound; }
    bool GetIgnoreSequenceSpeed() const { return m_IgnoreSequenceSpeed; }
    // The pattern file names of a touring company.
    const std::vector<CZQString>& GetTouringCompanyPatterns() const { return m_TouringCompanyPatterns; }
    bool GetReceiveStreetSpeedup() const { return m_ReceiveStreetSpeedup; }
    bool GetStoreWayPoints() const { return m_StoreWayPoints; }
    int32 GetTrailer() const { return m_Trailer; }
    int32 GetWaypostGuid() const { return m_WaypostGuid; }
    bool GetUseSimpleWalking() const { return m_UseSimpleWalking; }

    // Reads "PatternFilename" into the text (a present element empties it first).
    static void SerializeTouringCompanyPattern(CInOut& ar, CZQString& pattern);
    // The class-level pattern that new list items start from.
    static CZQString& GetDefaultTouringCompanyPattern();
    // The class-level block "Walking" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    int32 m_WalkingSpeed = 0;
    int32 m_TurnSpeed = 0;
    int32 m_TurnRadius = 0;
    uint32 m_WalkingType = 0;
    int32 m_TurnRadiusMinimum = 0;
    int32 m_TurnDeceleration = 0;
    int32 m_Leaning = 0;
    int32 m_Acceleration = 0;
    int32 m_Deceleration = 0;
    int32 m_IdleSequence = 0;
    int32 m_WalkSequence = 0;
    bool m_UserMode = false;
    int32 m_WalkingActionSound = 0;
    bool m_IgnoreSequenceSpeed = false;
    std::vector<CZQString> m_TouringCompanyPatterns;
    bool m_ReceiveStreetSpeedup = false;
    bool m_StoreWayPoints = false;
    int32 m_Trailer = 0;
    int32 m_WaypostGuid = 0;
    bool m_UseSimpleWalking = false;
};

// --- Ship ---------------------------------------------------------------------

class CPropertyDataShip : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_SHIP;

    explicit CPropertyDataShip(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // "VisionRadius" with the ship upgrades of the features.
    int32 GetVisionRadius(const SFeatureList& features) const;
    int32 GetDriftMaxDist() const { return m_DriftMaxDist; }
    int32 GetDriftSpeed() const { return m_DriftSpeed; }
    int32 GetDriftTurnSpeed() const { return m_DriftTurnSpeed; }
    int32 GetDriftArea() const { return m_DriftArea; }
    // Model switch ids; 0: none.
    int32 GetLocalWind() const { return m_LocalWind; }
    int32 GetSails() const { return m_Sails; }
    int64 GetBoardDriftDistance() const { return m_BoardDriftDistance; }
    const CZQString& GetDestructionConfig() const { return m_DestructionConfig; }
    // 20.12: 4096 is one whole ship claim.
    int64 GetShipClaimNeeded() const { return m_ShipClaimNeeded; }
    int64 GetLoadFactor() const { return m_LoadFactor; }
    int64 GetDamageFactor() const { return m_DamageFactor; }
    // "LoadDamageCap" (20.12) with the ship upgrades of the features.
    int64 GetLoadDamageCap(const SFeatureList& features) const;
    int32 GetShipMoveSound() const { return m_ShipMoveSound; }
    int32 GetShipIdleSound() const { return m_ShipIdleSound; }
    int32 GetShipTurnSound() const { return m_ShipTurnSound; }
    int32 GetShipDestroySound() const { return m_ShipDestroySound; }
    int32 GetShipSetSail() const { return m_ShipSetSail; }
    int32 GetShipLowerSail() const { return m_ShipLowerSail; }
    int32 GetBuildGUID() const { return m_BuildGUID; }

private:
    int32 m_VisionRadius = 0;
    int32 m_DriftMaxDist = 0;
    int32 m_DriftSpeed = 0;
    int32 m_DriftTurnSpeed = 0;
    int32 m_DriftArea = 0;
    int32 m_LocalWind = 0;
    int32 m_Sails = 0;
    int64 m_BoardDriftDistance = 0;
    CZQString m_DestructionConfig;
    int64 m_ShipClaimNeeded = 0;
    int64 m_LoadFactor = 0;
    int64 m_DamageFactor = 0;
    int64 m_LoadDamageCap = 0;
    int32 m_ShipMoveSound = 0;
    int32 m_ShipIdleSound = 0;
    int32 m_ShipTurnSound = 0;
    int32 m_ShipDestroySound = 0;
    int32 m_ShipSetSail = 0;
    int32 m_ShipLowerSail = 0;
    int32 m_BuildGUID = 0;
};

// --- MilitaryObject -----------------------------------------------------------

// The military actions of "Cooldowns" and the military states of
// "RegenerationRates", by index.
inline constexpr int32 kMilitaryActionCount = 8;
inline constexpr int32 kMilitaryStateCount = 8;
// Their child element names, in index order.
const SEnumNameTable& MilitaryActionTable();
const SEnumNameTable& MilitaryStateTable();

class CPropertyDataMilitaryObject : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_MILITARYOBJECT;

    explicit CPropertyDataMilitaryObject(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The damages (20.12) and delays with the military unit upgrades of the features.
    int64 GetDamageCloseCombatMax(const SFeatureList& features) const;
    int64 GetDamageCloseCombatMin(const SFeatureList& features) const;
    int64 GetDamageRangeCombatMax(const SFeatureList& features) const;
    int64 GetDamageRangeCombatMin(const SFeatureList& features) const;
    int32 GetAttackDelayCloseCombat(const SFeatureList& features) const;
    int32 GetAttackDelayRangeCombat(const SFeatureList& features) const;
    // The per cent against combat type 0-10, upgraded.
    int32 GetDamageEfficiency(int32 combatType, const SFeatureList& features) const;

    // CombatTypeFromName index.
    int32 GetCombatType() const { return m_CombatType; }
    int32 GetSpawnedArmyGUID() const { return m_SpawnedArmyGUID; }
    int32 GetHitpointThreshold() const { return m_HitpointThreshold; }
    // The cool-down after military action 0-7.
    const int32& GetCooldown(int32 action) const { return m_Cooldowns[action]; }
    int32 GetMinRangeCombatRadius() const { return m_MinRangeCombatRadius; }
    int32 GetMaxShotDuration() const { return m_MaxShotDuration; }
    int32 GetProjectileGUID() const { return m_ProjectileGUID; }
    int32 GetShotRotationAngle() const { return m_ShotRotationAngle; }
    const CZQString& GetShotImpactEffect() const { return m_ShotImpactEffect; }
    int64 GetMaxShotHeight() const { return m_MaxShotHeight; }
    // The 20.12 share regained per second in military state 0-7.
    const int64& GetRegenerationRate(int32 state) const { return m_RegenerationRates[state]; }
    int64 GetRegenerationSupplyConsumption() const { return m_RegenerationSupplyConsumption; }
    int32 GetMaxRangeCombatRadius() const { return m_MaxRangeCombatRadius; }
    int32 GetWallDamageRadius() const { return m_WallDamageRadius; }
    int32 GetShotAnimationOffset() const { return m_ShotAnimationOffset; }
    int32 GetDamageRelocation() const { return m_DamageRelocation; }
    int32 GetRelocationGUID() const { return m_RelocationGUID; }
    int32 GetShipGUID() const { return m_ShipGUID; }
    int64 GetGunTurnSpeed() const { return m_GunTurnSpeed; }
    int64 GetGunAttackAngle() const { return m_GunAttackAngle; }
    int32 GetGunGUID() const { return m_GunGUID; }
    int32 GetLadderNorth() const { return m_LadderNorth; }
    int32 GetLadderEast() const { return m_LadderEast; }
    int32 GetLadderSouth() const { return m_LadderSouth; }
    int32 GetLadderWest() const { return m_LadderWest; }
    int32 GetCommandAction() const { return m_CommandAction; }
    int32 GetCommandAttack() const { return m_CommandAttack; }
    int32 GetFeedbackDie() const { return m_FeedbackDie; }
    int64 GetWarehouseTakeoverRate() const { return m_WarehouseTakeoverRate; }

    // The class-level cool-down and regeneration rate (20.12).
    static int32& GetDefaultCooldown();
    static int64& GetDefaultRegenerationRate();
    // The class-level block "MilitaryObject" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    int64 m_DamageCloseCombatMax = 0;
    int64 m_DamageCloseCombatMin = 0;
    int64 m_DamageRangeCombatMax = 0;
    int64 m_DamageRangeCombatMin = 0;
    int32 m_AttackDelayCloseCombat = 0;
    int32 m_AttackDelayRangeCombat = 0;
    int32 m_CombatType = 0;
    int32 m_DamageEfficiency[kCombatTypeCount] = {};
    int32 m_SpawnedArmyGUID = 0;
    int32 m_HitpointThreshold = 0;
    int32 m_Cooldowns[kMilitaryActionCount] = {};
    int32 m_MinRangeCombatRadius = 0;
    int32 m_MaxShotDuration = 0;
    int32 m_ProjectileGUID = 0;
    int32 m_ShotRotationAngle = 0;
    CZQString m_ShotImpactEffect;
    int64 m_MaxShotHeight = 0;
    int64 m_RegenerationRates[kMilitaryStateCount] = {};
    int64 m_RegenerationSupplyConsumption = 0;
    int32 m_MaxRangeCombatRadius = 0;
    int32 m_WallDamageRadius = 0;
    int32 m_ShotAnimationOffset = 0;
    int32 m_DamageRelocation = 0;
    int32 m_RelocationGUID = 0;
    int32 m_ShipGUID = 0;
    int64 m_GunTurnSpeed = 0;
    int64 m_GunAttackAngle = 0;
    int32 m_GunGUID = 0;
    int32 m_LadderNorth = 0;
    int32 m_LadderEast = 0;
    int32 m_LadderSouth = 0;
    int32 m_LadderWest = 0;
    int32 m_CommandAction = 0;
    int32 m_CommandAttack = 0;
    int32 m_FeedbackDie = 0;
    int64 m_WarehouseTakeoverRate = 0;
};

// --- Army, MilitaryClaimDemand, BallisticObject, Danger -----------------------

// The movement modes of "ArmySpeed", by index: relocation, offensive, return.
inline constexpr int32 kArmySpeedCount = 3;
const SEnumNameTable& ArmySpeedTable();

class CPropertyDataArmy : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_ARMY;

    explicit CPropertyDataArmy(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetBaseCampGUID() const { return m_BaseCampGUID; }
    // The speed of movement mode 0-2 (relocation, offensive, return).
    int32 GetArmySpeed(int32 mode) const { return m_ArmySpeed[mode]; }
    int32 GetLeaderGUID() const { return m_LeaderGUID; }
    int32 GetDefenderGUID() const { return m_DefenderGUID; }
    int32 GetArcherGUID() const { return m_ArcherGUID; }
    int32 GetPatrolGUID() const { return m_PatrolGUID; }
    int32 GetConstruct1GUID() const { return m_Construct1GUID; }
    int32 GetConstruct2GUID() const { return m_Construct2GUID; }
    int32 GetConstruct3GUID() const { return m_Construct3GUID; }

private:
    int32 m_BaseCampGUID = 0;
    int32 m_ArmySpeed[kArmySpeedCount] = {};
    int32 m_LeaderGUID = 0;
    int32 m_DefenderGUID = 0;
    int32 m_ArcherGUID = 0;
    int32 m_PatrolGUID = 0;
    int32 m_Construct1GUID = 0;
    int32 m_Construct2GUID = 0;
    int32 m_Construct3GUID = 0;
};

class CPropertyDataMilitaryClaimDemand : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_MILITARYCLAIMDEMAND;

    explicit CPropertyDataMilitaryClaimDemand(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // 20.12.
    int64 GetMilitaryClaimNeeded() const { return m_MilitaryClaimNeeded; }

private:
    int64 m_MilitaryClaimNeeded = 0;
};

class CPropertyDataBallisticObject : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_BALLISTICOBJECT;

    explicit CPropertyDataBallisticObject(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetImpactSound() const { return m_ImpactSound; }
    int32 GetLaunchSound() const { return m_LaunchSound; }

private:
    int32 m_ImpactSound = 0;
    int32 m_LaunchSound = 0;
};

class CPropertyDataDanger : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_DANGER;

    explicit CPropertyDataDanger(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // DangerTypeFromName index.
    int32 GetDangerType() const { return m_DangerType; }
    int32 GetDangerRadius() const { return m_DangerRadius; }
    int32 GetDangerValue() const { return m_DangerValue; }

private:
    int32 m_DangerType = 0;
    int32 m_DangerRadius = 0;
    int32 m_DangerValue = 0;
};

// --- ShipCombat ---------------------------------------------------------------

class CPropertyDataShipCombat : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_SHIPCOMBAT;

    explicit CPropertyDataShipCombat(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The gun values with the ship combat upgrades of the features.
    int32 GetAttackRange(const SFeatureList& features) const;
    // 20.12.
    int64 GetDamagePerSecond(const SFeatureList& features) const;
    int32 GetAttackSpeed(const SFeatureList& features) const;
    int32 GetAttackAngle(const SFeatureList& features) const;

    int32 GetMaxShipShotDuration() const { return m_MaxShipShotDuration; }
    int32 GetShipProjectileGUID() const { return m_ShipProjectileGUID; }
    int32 GetShipShotRotationAngle() const { return m_ShipShotRotationAngle; }
    const CZQString& GetShipShotImpact() const { return m_ShipShotImpact; }
    int64 GetMaxShipShotHeight() const { return m_MaxShipShotHeight; }
    // The per cent against combat type 0-10.
    int32 GetShipDamageEfficiency(int32 combatType) const { return m_ShipDamageEfficiency[combatType]; }
    int32 GetAttackActionSound() const { return m_AttackActionSound; }
    int32 GetPursuitAttackRangePercentage() const { return m_PursuitAttackRangePercentage; }

private:
    int32 m_AttackRange = 0;
    int64 m_DamagePerSecond = 0;
    int32 m_AttackSpeed = 0;
    int32 m_AttackAngle = 0;
    int32 m_MaxShipShotDuration = 0;
    int32 m_ShipProjectileGUID = 0;
    int32 m_ShipShotRotationAngle = 0;
    CZQString m_ShipShotImpact;
    int64 m_MaxShipShotHeight = 0;
    int32 m_ShipDamageEfficiency[kCombatTypeCount] = {};
    int32 m_AttackActionSound = 0;
    int32 m_PursuitAttackRangePercentage = 0;
};

// --- Target -------------------------------------------------------------------

// One condition of a targeted action on the acting object, the target or the
// disabling of the action.
struct CTargetMatch {
    // Bit i is target flag i (TargetFlagFromName), bit i % 32 of word i / 32.
    uint32 m_Flags[2] = {};
    // ObjectTypeFromName index.
    int32 m_ObjectType = 0;
    int32 m_CheckGUID = 0;
    // A property group id.
    int32 m_CheckProperty = 0;
    // BuildingTypeFromName index.
    int32 m_CheckBuildingType = 0;
};

// The nine match records, by index: three on the acting object, three on
// the target, three for disabling.
inline constexpr int32 kTargetMatchCount = 9;
// Their child element names of "Matches", in index order.
const SEnumNameTable& TargetMatchSlotTable();

class CPropertyDataTarget : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_TARGET;

    explicit CPropertyDataTarget(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // ActionIDFromName index.
    int32 GetActionID() const { return m_ActionID; }
    const CZQString& GetTargetdescription() const { return m_Targetdescription; }
    // MouseIconFromName indices.
    int32 GetMouseIconTarget() const { return m_MouseIconTarget; }
    int32 GetMouseIconDisable() const { return m_MouseIconDisable; }
    int32 GetMouseIconMode() const { return m_MouseIconMode; }
    // Match record 0-8 (see TargetMatchSlotTable).
    const CTargetMatch& GetMatch(int32 index) const { return m_Matches[index]; }
    int32 GetPositionMouseIcon() const { return m_PositionMouseIcon; }
    int32 GetPositionMouseIconDisable() const { return m_PositionMouseIconDisable; }
    // PositionCheckFromName indices.
    int32 GetPositionCheck() const { return m_PositionCheck; }
    int32 GetPositionCheckDisable() const { return m_PositionCheckDisable; }
    bool GetModeExclusive() const { return m_ModeExclusive; }

    // Reads the keys of one match record over the record.
    static void SerializeMatch(CInOut& ar, CTargetMatch& match);
    // The class-level record that match records start from.
    static CTargetMatch& GetDefaultMatch();
    // The class-level block "Target" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    int32 m_ActionID = 0;
    CZQString m_Targetdescription;
    int32 m_MouseIconTarget = 0;
    int32 m_MouseIconDisable = 0;
    int32 m_MouseIconMode = 0;
    CTargetMatch m_Matches[kTargetMatchCount];
    int32 m_PositionMouseIcon = 0;
    int32 m_PositionMouseIconDisable = 0;
    int32 m_PositionCheck = 0;
    int32 m_PositionCheckDisable = 0;
    bool m_ModeExclusive = false;
};

// --- Selection and InfoLayer --------------------------------------------------

class CPropertyDataSelection : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_SELECTION;

    explicit CPropertyDataSelection(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetSelectionRadius() const { return m_SelectionRadius; }
    // GUITypeFromName index.
    int32 GetGUIType() const { return m_GUIType; }
    int32 GetSelectSoundGuid() const { return m_SelectSoundGuid; }
    bool GetAllowRectSelection() const { return m_AllowRectSelection; }
    bool GetAllowForeignSelection() const { return m_AllowForeignSelection; }
    int32 GetHittestPriority() const { return m_HittestPriority; }
    int32 GetDeSelectSoundGuid() const { return m_DeSelectSoundGuid; }
    const CZQString& GetPortraitBackground() const { return m_PortraitBackground; }
    const CZQString& GetPortraitForeground() const { return m_PortraitForeground; }
    bool GetShowSelectionRect() const { return m_ShowSelectionRect; }
    bool GetEnableSelectionOutline() const { return m_EnableSelectionOutline; }
    int32 GetSelectionAudioFeedback() const { return m_SelectionAudioFeedback; }

private:
    int32 m_SelectionRadius = 0;
    int32 m_GUIType = 0;
    int32 m_SelectSoundGuid = 0;
    bool m_AllowRectSelection = false;
    bool m_AllowForeignSelection = false;
    int32 m_HittestPriority = 0;
    int32 m_DeSelectSoundGuid = 0;
    CZQString m_PortraitBackground;
    CZQString m_PortraitForeground;
    bool m_ShowSelectionRect = false;
    bool m_EnableSelectionOutline = false;
    int32 m_SelectionAudioFeedback = 0;
};

// The group's presence is its whole content: the asset's objects carry info icons.
class CPropertyDataInfoLayer : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_INFOLAYER;

    explicit CPropertyDataInfoLayer(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override {}
};

// --- KIModule, AIInfos, AmbientSound, Achievement, NativeSlot, ThirdpartyObject

class CPropertyDataKIModule : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_KIMODULE;

    explicit CPropertyDataKIModule(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The AI module calls of the object, separated by ";".
    const CZQString& GetModuleCall() const { return m_ModuleCall; }

private:
    CZQString m_ModuleCall;
};

class CPropertyDataAIInfos : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_AIINFOS;

    explicit CPropertyDataAIInfos(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetSeaStrength() const { return m_SeaStrength; }

private:
    int32 m_SeaStrength = 0;
};

class CPropertyDataAmbientSound : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_AMBIENTSOUND;

    explicit CPropertyDataAmbientSound(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetAmbientIDClose() const { return m_AmbientIDClose; }
    int32 GetAmbientIDFar() const { return m_AmbientIDFar; }
    int32 GetAmbientTriggerOn() const { return m_AmbientTriggerOn; }
    int32 GetAmbientTriggerOff() const { return m_AmbientTriggerOff; }
    int32 GetAmbientMaxDistance() const { return m_AmbientMaxDistance; }

private:
    int32 m_AmbientIDClose = 0;
    int32 m_AmbientIDFar = 0;
    int32 m_AmbientTriggerOn = 0;
    int32 m_AmbientTriggerOff = 0;
    int32 m_AmbientMaxDistance = 0;
};

class CPropertyDataAchievement : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_ACHIEVEMENT;

    explicit CPropertyDataAchievement(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // A text GUID.
    int32 GetAchievementDescription() const { return m_AchievementDescription; }
    bool IsPrestigeLevel() const { return m_IsPrestigeLevel; }

private:
    int32 m_AchievementDescription = 0;
    bool m_IsPrestigeLevel = false;
};

class CPropertyDataNativeSlot : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_NATIVESLOT;

    explicit CPropertyDataNativeSlot(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetBuilding() const { return m_Building; }
    int32 GetGate() const { return m_Gate; }
    int32 GetStreet() const { return m_Street; }
    // ClimeFromName index.
    int32 GetClime() const { return m_Clime; }

private:
    int32 m_Building = 0;
    int32 m_Gate = 0;
    int32 m_Street = 0;
    int32 m_Clime = 0;
};

class CPropertyDataThirdpartyObject : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_THIRDPARTYOBJECT;

    explicit CPropertyDataThirdpartyObject(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The GUID of the AI profile of the owning third party.
    int32 GetProfileGUID() const { return m_ProfileGUID; }
    // NeutralBuildingTypeFromName index.
    int32 GetNeutralBuildingType() const { return m_NeutralBuildingType; }
    int32 GetGateGUID() const { return m_GateGUID; }
    int32 GetProducedUnitGUID() const { return m_ProducedUnitGUID; }
    // A text GUID.
    int32 GetProducedUnitTooltipGUID() const { return m_ProducedUnitTooltipGUID; }

private:
    int32 m_ProfileGUID = 0;
    int32 m_NeutralBuildingType = 0;
    int32 m_GateGUID = 0;
    int32 m_ProducedUnitGUID = 0;
    int32 m_ProducedUnitTooltipGUID = 0;
};
