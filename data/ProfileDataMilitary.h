/*
 * Declares four settings groups for combat: land forces, warship fights, ships spawned at sea and
 * military support. Each is filled by Serialize, which calls CopyFromDefaults before it reads the
 * archive; after that the const getters hand the values out unchanged. No getter checks, clamps or
 * combines anything, so indices must be in range and percentages are as the reads left them.
 * CopyFromDefaults depends on the classes' implicit copy assignment to replace a whole group at
 * once. A member that can't be assigned, such as a const or reference one, would break that.
 */
#pragma once
// How a computer character fights: land forces and enemy rating, warship
// attacks, escorts, patrols and repair, the ships a third party keeps at sea
// and the military support it sends when asked.

#include "data/ProfileDataContainer.h"

#include <vector>

// Land combat settings. The EnemyProp values form three sets: four general ones, six under Near
// and six under Range. Near and Range cover the same six subjects, so a getter from the wrong set
// still compiles and returns a plausible number.
class CProfileDataMilitary : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_MILITARY;
    // The container pointer is passed on to CProfileData; CopyFromDefaults gets it back through
    // GetContainer when it builds a new object to reset this one.
    explicit CProfileDataMilitary(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetMaxUnitCount() const { return m_MaxUnitCount; }
    int32 GetMaxMilitaryPoints() const { return m_MaxMilitaryPoints; }
    // The limit in war is a value of its own. This getter doesn't fall back to
    // GetMaxMilitaryPoints when it holds 0.
    int32 GetMaxMilitaryPointsInWar() const { return m_MaxMilitaryPointsInWar; }
    int32 GetMaxTowerBuild() const { return m_MaxTowerBuild; }
    int32 GetMaxMilitaryPointsRessourceIsland() const { return m_MaxMilitaryPointsRessourceIsland; }
    int32 GetMaxUnitCount_MoneyProblems() const { return m_MaxUnitCount_MoneyProblems; }
    bool GetFightTogether() const { return m_FightTogether; }
    bool GetBuildWall() const { return m_BuildWall; }
    int32 GetEnemyProp_IsKontor() const { return m_EnemyProp_IsKontor; }
    int32 GetEnemyProp_FightTogether() const { return m_EnemyProp_FightTogether; }
    int32 GetEnemyProp_TargetDist() const { return m_EnemyProp_TargetDist; }
    int32 GetEnemyProp_IsEnemyInRange() const { return m_EnemyProp_IsEnemyInRange; }
    int32 GetEnemyProp_Near_Monument() const { return m_EnemyProp_Near_Monument; }
    int32 GetEnemyProp_Near_IsRangeCombat() const { return m_EnemyProp_Near_IsRangeCombat; }
    int32 GetEnemyProp_Near_IsCloseCombat() const { return m_EnemyProp_Near_IsCloseCombat; }
    int32 GetEnemyProp_Near_IsTower() const { return m_EnemyProp_Near_IsTower; }
    // Named Supply, while the Range counterpart is GetEnemyProp_Range_SupplyDepot, so a search for
    // SupplyDepot does not find this one.
    int32 GetEnemyProp_Near_Supply() const { return m_EnemyProp_Near_Supply; }
    int32 GetEnemyProp_Near_IsWall() const { return m_EnemyProp_Near_IsWall; }
    int32 GetEnemyProp_Range_Monument() const { return m_EnemyProp_Range_Monument; }
    int32 GetEnemyProp_Range_IsRangeCombat() const { return m_EnemyProp_Range_IsRangeCombat; }
    int32 GetEnemyProp_Range_IsCloseCombat() const { return m_EnemyProp_Range_IsCloseCombat; }
    int32 GetEnemyProp_Range_SupplyDepot() const { return m_EnemyProp_Range_SupplyDepot; }
    int32 GetEnemyProp_Range_IsTower() const { return m_EnemyProp_Range_IsTower; }
    int32 GetEnemyProp_Range_IsWall() const { return m_EnemyProp_Range_IsWall; }
    int32 GetIslandPrio_ProductionBuildings() const { return m_IslandPrio_ProductionBuildings; }
    int32 GetIslandPrio_MilitaryUnits() const { return m_IslandPrio_MilitaryUnits; }
    int32 GetDangerousValue() const { return m_DangerousValue; }
    int32 GetUnitRetreatValue() const { return m_UnitRetreatValue; }
    int32 GetUnitMinRegeneration() const { return m_UnitMinRegeneration; }
    bool GetAttackMainIsland() const { return m_AttackMainIsland; }
    bool GetBuildSupplyDepot() const { return m_BuildSupplyDepot; }
    int32 GetMilitaryWarRecruitingDelay() const { return m_MilitaryWarRecruitingDelay; }
    int32 GetReduceSupportInWar() const { return m_ReduceSupportInWar; }

private:
    // These initialisers double as the reset values: with no defaults group, CopyFromDefaults
    // assigns a newly built object. Changing a 0 here therefore changes what such a profile starts
    // from before its elements are read.
    int32 m_MaxUnitCount = 0;
    int32 m_MaxMilitaryPoints = 0;
    int32 m_MaxMilitaryPointsInWar = 0;
    int32 m_MaxTowerBuild = 0;
    int32 m_MaxMilitaryPointsRessourceIsland = 0;
    int32 m_MaxUnitCount_MoneyProblems = 0;
    bool m_FightTogether = false;
    bool m_BuildWall = false;
    int32 m_EnemyProp_IsKontor = 0;
    int32 m_EnemyProp_FightTogether = 0;
    int32 m_EnemyProp_TargetDist = 0;
    int32 m_EnemyProp_IsEnemyInRange = 0;
    int32 m_EnemyProp_Near_Monument = 0;
    int32 m_EnemyProp_Near_IsRangeCombat = 0;
    int32 m_EnemyProp_Near_IsCloseCombat = 0;
    int32 m_EnemyProp_Near_IsTower = 0;
    int32 m_EnemyProp_Near_Supply = 0;
    int32 m_EnemyProp_Near_IsWall = 0;
    int32 m_EnemyProp_Range_Monument = 0;
    int32 m_EnemyProp_Range_IsRangeCombat = 0;
    int32 m_EnemyProp_Range_IsCloseCombat = 0;
    int32 m_EnemyProp_Range_SupplyDepot = 0;
    int32 m_EnemyProp_Range_IsTower = 0;
    int32 m_EnemyProp_Range_IsWall = 0;
    int32 m_IslandPrio_ProductionBuildings = 0;
    int32 m_IslandPrio_MilitaryUnits = 0;
    int32 m_DangerousValue = 0;
    int32 m_UnitRetreatValue = 0;
    int32 m_UnitMinRegeneration = 0;
    bool m_AttackMainIsland = false;
    bool m_BuildSupplyDepot = false;
    int32 m_MilitaryWarRecruitingDelay = 0;
    int32 m_ReduceSupportInWar = 0;
};

// Warship settings for attack, escort, patrol, repair and calls for help. They use three storage
// types: bool for switches, int32 for counts, times and percentages, and int64 for distances. The
// two arrays, by target kind and by population level, have 16 and 11 entries, so target 12 is a
// valid index for the first but not for the second.
class CProfileDataShipFight : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_SHIPFIGHT;
    explicit CProfileDataShipFight(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetShipAttackIntervall() const { return m_ShipAttackIntervall; }
    int32 GetShipSecurityPercentage() const { return m_ShipSecurityPercentage; }
    int32 GetAdditionalShipPercentage() const { return m_AdditionalShipPercentage; }
    bool GetShareAttackingShips() const { return m_ShareAttackingShips; }
    bool GetShipsAttackStrongestTargetFirst() const { return m_ShipsAttackStrongestTargetFirst; }
    int32 GetShipHuntDuration() const { return m_ShipHuntDuration; }
    bool GetDestroyKontors() const { return m_DestroyKontors; }
    bool GetDestroyShipYards() const { return m_DestroyShipYards; }
    bool GetDestroyForts() const { return m_DestroyForts; }
    bool GetDestroyHarbourBuildings() const { return m_DestroyHarbourBuildings; }
    bool GetDestroyTowers() const { return m_DestroyTowers; }
    bool GetHuntShips() const { return m_HuntShips; }
    bool GetUseShipEscort() const { return m_UseShipEscort; }
    // Distances are int64 because Serialize reads them through Fixed; putting one in an int32 may
    // cut it.
    int64 GetShipGroupSearchDistance() const { return m_ShipGroupSearchDistance; }
    int64 GetShipGroupDangerRadius() const { return m_ShipGroupDangerRadius; }
    int64 GetShipDangerRadius() const { return m_ShipDangerRadius; }
    int32 GetShipGroupFleePercentage() const { return m_ShipGroupFleePercentage; }
    // A second flee percentage beside GetShipGroupFleePercentage. The names differ only by Move,
    // and the two are read and stored separately.
    int32 GetShipGroupFleeMovePercentage() const { return m_ShipGroupFleeMovePercentage; }
    int32 GetRepairHitpointPercentage() const { return m_RepairHitpointPercentage; }
    int32 GetMaxOffensiveShipPercentage() const { return m_MaxOffensiveShipPercentage; }
    int32 GetShipRepairIntervall() const { return m_ShipRepairIntervall; }
    bool GetUseShipPatrol() const { return m_UseShipPatrol; }
    int32 GetShipPatrolIntervall() const { return m_ShipPatrolIntervall; }
    int32 GetShipPatrolSize() const { return m_ShipPatrolSize; }
    // Patrol size is kept both as a number and as a percentage, and nothing here ranks one over
    // the other; choosing is up to the caller.
    int32 GetShipPatrolSizePercentage() const { return m_ShipPatrolSizePercentage; }
    int64 GetShipPatrolSearchDistance() const { return m_ShipPatrolSearchDistance; }
    int32 GetShipPatrolFleePercentage() const { return m_ShipPatrolFleePercentage; }
    int64 GetCallForHelpRange() const { return m_CallForHelpRange; }
    int32 GetShipRatioToPlayer() const { return m_ShipRatioToPlayer; }
    int32 GetBlockEnemyShipTime() const { return m_BlockEnemyShipTime; }
    int32 GetIgnoreEnemyStrengthPercentage() const { return m_IgnoreEnemyStrengthPercentage; }
    int64 GetIgnoreEnemyCheckRange() const { return m_IgnoreEnemyCheckRange; }
    int64 GetShareShipsMinDistance() const { return m_ShareShipsMinDistance; }
    int32 GetMinWarshipCount() const { return m_MinWarshipCount; }
    int32 GetMinWarShipPercentageToDestroyShips() const { return m_MinWarShipPercentageToDestroyShips; }
    int32 GetMaxBalanceToDestroyWarships() const { return m_MaxBalanceToDestroyWarships; }
    bool GetDestroyWarshipsInEmergency() const { return m_DestroyWarshipsInEmergency; }
    int32 GetShipDropPool() const { return m_ShipDropPool; }
    int32 GetShipDropItemPercentage() const { return m_ShipDropItemPercentage; }
    int32 GetMaxShareShipsTime() const { return m_MaxShareShipsTime; }
    int32 GetStopWaitingMinStrengthPercentage() const { return m_StopWaitingMinStrengthPercentage; }
    int32 GetCallForHelpMinStrengthPercentage() const { return m_CallForHelpMinStrengthPercentage; }
    // Ship target kind 0 to 15 (ShipFightTarget names).
    int32 GetTargetPriority(int32 target) const { return m_TargetPriorities[target]; }
    // The level is not checked. With 11 entries, level 10 is the last that may be asked for; 11
    // would read past the array.
    int32 GetShipAmountPerLevel(int32 level) const { return m_ShipAmountPerLevel[level]; }

private:
    int32 m_ShipAttackIntervall = 0;
    int32 m_ShipSecurityPercentage = 0;
    int32 m_AdditionalShipPercentage = 0;
    bool m_ShareAttackingShips = false;
    bool m_ShipsAttackStrongestTargetFirst = false;
    int32 m_ShipHuntDuration = 0;
    bool m_DestroyKontors = false;
    bool m_DestroyShipYards = false;
    bool m_DestroyForts = false;
    bool m_DestroyHarbourBuildings = false;
    bool m_DestroyTowers = false;
    bool m_HuntShips = false;
    // All 16 entries start at 0, so a new group gives every target the same priority rather than
    // an indeterminate one.
    int32 m_TargetPriorities[kShipFightTargetCount] = {};
    bool m_UseShipEscort = false;
    int64 m_ShipGroupSearchDistance = 0;
    int64 m_ShipGroupDangerRadius = 0;
    int32 m_ShipGroupFleeMovePercentage = 0;
    int64 m_ShipDangerRadius = 0;
    int32 m_ShipGroupFleePercentage = 0;
    int32 m_RepairHitpointPercentage = 0;
    int32 m_MaxOffensiveShipPercentage = 0;
    int32 m_ShipRepairIntervall = 0;
    bool m_UseShipPatrol = false;
    int32 m_ShipPatrolIntervall = 0;
    int32 m_ShipPatrolSize = 0;
    int32 m_ShipPatrolSizePercentage = 0;
    int64 m_ShipPatrolSearchDistance = 0;
    int32 m_ShipPatrolFleePercentage = 0;
    int64 m_CallForHelpRange = 0;
    int32 m_ShipRatioToPlayer = 0;
    int32 m_ShipAmountPerLevel[kPopulationLevelCount] = {};
    int32 m_BlockEnemyShipTime = 0;
    int32 m_IgnoreEnemyStrengthPercentage = 0;
    int64 m_IgnoreEnemyCheckRange = 0;
    int64 m_ShareShipsMinDistance = 0;
    int32 m_MinWarshipCount = 0;
    int32 m_MinWarShipPercentageToDestroyShips = 0;
    int32 m_MaxBalanceToDestroyWarships = 0;
    bool m_DestroyWarshipsInEmergency = false;
    int32 m_ShipDropPool = 0;
    int32 m_ShipDropItemPercentage = 0;
    int32 m_MaxShareShipsTime = 0;
    int32 m_StopWaitingMinStrengthPercentage = 0;
    int32 m_CallForHelpMinStrengthPercentage = 0;
};

// Settings for ships kept at sea. With no defaults group the ranges per level survive
// CopyFromDefaults, while the five int32 values go back to 0. A new member is reset like the
// latter unless it gets its own copy line there, as the ranges have.
class CProfileDataShipSpawner : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_SHIPSPAWNER;
    explicit CProfileDataShipSpawner(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetShipPercentageToBestPlayer() const { return m_ShipPercentageToBestPlayer; }
    // Gives a reference into the group, valid only while the group lives. It stays bound to the
    // same level, so a later Serialize can change what the holder sees; copy the range to keep a
    // snapshot.
    const ProfileShipRange& GetShipsPerLevel(int32 level) const { return m_ShipsPerLevel[level]; }
    int32 GetShipSpawnPool() const { return m_ShipSpawnPool; }
    int32 GetShipLoadPool() const { return m_ShipLoadPool; }
    int32 GetShipHasLoadPercentage() const { return m_ShipHasLoadPercentage; }
    int32 GetShipSpawnIntervall() const { return m_ShipSpawnIntervall; }

private:
    int32 m_ShipPercentageToBestPlayer = 0;
    // Has no initialiser, so a new group's ranges start as ProfileShipRange makes them. Serialize
    // then passes the range template along when it fills them.
    ProfileShipRange m_ShipsPerLevel[kPopulationLevelCount];
    int32 m_ShipSpawnPool = 0;
    int32 m_ShipLoadPool = 0;
    int32 m_ShipHasLoadPercentage = 0;
    int32 m_ShipSpawnIntervall = 0;
};

// Settings for support sent on request. This is the one class here that owns a list of variable
// length, so copying a group also copies that list, and the two lists are independent afterwards.
class CProfileDataMilitarySupport : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_MILITARYSUPPORT;
    explicit CProfileDataMilitarySupport(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Refers to the group's own list, without a copy. Serialize and CopyFromDefaults can replace
    // the contents, so iterators and element references must not be kept across them. The list may
    // be empty, so callers need its size before they index it.
    const std::vector<ProfileSupportLevel>& GetLevels() const { return m_Levels; }
    int32 GetHonourCost() const { return m_HonourCost; }
    int32 GetSuccessPercentage() const { return m_SuccessPercentage; }
    int32 GetCooldown() const { return m_Cooldown; }

private:
    // Empty in a new group and after a reset without defaults, whereas the fixed arrays of the
    // other classes keep their length.
    std::vector<ProfileSupportLevel> m_Levels;
    int32 m_HonourCost = 0;
    int32 m_SuccessPercentage = 0;
    int32 m_Cooldown = 0;
};
