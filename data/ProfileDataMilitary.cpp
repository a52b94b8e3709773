/*
 * Fills the four military groups of a profile from its defaults and then from the archive. Each
 * Serialize calls its class's own CopyFromDefaults first, then reads elements by name into the
 * members. CopyFromDefaults takes the matching group of the defaults if FindDefaultsGroup finds
 * one, else it puts back the start values from the header; only the ship spawner keeps part of its
 * state in that case. Since that copy overwrites the group, it must come before the reads.
 * Serialize returns true whatever the elements held, so the result says nothing about how many
 * were present.
 */
#include "data/ProfileDataMilitary.h"

#include <algorithm>
#include <iterator>

using namespace ProfileDataRead;
using DefinitionRead::Fixed;
using DefinitionRead::Flag;
using DefinitionRead::Int;

// Either branch assigns the whole object, so a new member with an initialiser in the class is
// covered without a change here. It does need its own line in Serialize, or its archive value is
// not read.
void CProfileDataMilitary::CopyFromDefaults()
{
    if (const CProfileDataMilitary* defaults = FindDefaultsGroup<CProfileDataMilitary>()) {
        *this = *defaults;
        return;
    }
    *this = CProfileDataMilitary(GetContainer());
}

bool CProfileDataMilitary::Serialize(CInOut& ar)
{
    // Whatever the group held before is lost here, so calling Serialize again starts afresh rather
    // than building on the earlier values.
    CopyFromDefaults();
    Int(ar, "MaxUnitCount", m_MaxUnitCount);
    Int(ar, "MaxMilitaryPoints", m_MaxMilitaryPoints);
    Int(ar, "MaxMilitaryPointsInWar", m_MaxMilitaryPointsInWar);
    Int(ar, "MaxTowerBuild", m_MaxTowerBuild);
    Int(ar, "MaxMilitaryPointsRessourceIsland", m_MaxMilitaryPointsRessourceIsland);
    Int(ar, "MaxUnitCount_MoneyProblems", m_MaxUnitCount_MoneyProblems);
    Flag(ar, "FightTogether", m_FightTogether);
    Flag(ar, "BuildWall", m_BuildWall);
    Int(ar, "EnemyProp_IsKontor", m_EnemyProp_IsKontor);
    Int(ar, "EnemyProp_FightTogether", m_EnemyProp_FightTogether);
    Int(ar, "EnemyProp_TargetDist", m_EnemyProp_TargetDist);
    Int(ar, "EnemyProp_IsEnemyInRange", m_EnemyProp_IsEnemyInRange);
    Int(ar, "EnemyProp_Near_Monument", m_EnemyProp_Near_Monument);
    Int(ar, "EnemyProp_Near_IsRangeCombat", m_EnemyProp_Near_IsRangeCombat);
    Int(ar, "EnemyProp_Near_IsCloseCombat", m_EnemyProp_Near_IsCloseCombat);
    Int(ar, "EnemyProp_Near_IsTower", m_EnemyProp_Near_IsTower);
    // The key ends in Supply here but in SupplyDepot in the Range set. Apart from that the two
    // sets have the same six endings, in a slightly different order.
    Int(ar, "EnemyProp_Near_Supply", m_EnemyProp_Near_Supply);
    Int(ar, "EnemyProp_Near_IsWall", m_EnemyProp_Near_IsWall);
    Int(ar, "EnemyProp_Range_Monument", m_EnemyProp_Range_Monument);
    Int(ar, "EnemyProp_Range_IsRangeCombat", m_EnemyProp_Range_IsRangeCombat);
    Int(ar, "EnemyProp_Range_IsCloseCombat", m_EnemyProp_Range_IsCloseCombat);
    Int(ar, "EnemyProp_Range_SupplyDepot", m_EnemyProp_Range_SupplyDepot);
    Int(ar, "EnemyProp_Range_IsTower", m_EnemyProp_Range_IsTower);
    Int(ar, "EnemyProp_Range_IsWall", m_EnemyProp_Range_IsWall);
    Int(ar, "IslandPrio_ProductionBuildings", m_IslandPrio_ProductionBuildings);
    Int(ar, "IslandPrio_MilitaryUnits", m_IslandPrio_MilitaryUnits);
    Int(ar, "DangerousValue", m_DangerousValue);
    Int(ar, "UnitRetreatValue", m_UnitRetreatValue);
    Int(ar, "UnitMinRegeneration", m_UnitMinRegeneration);
    Flag(ar, "AttackMainIsland", m_AttackMainIsland);
    Flag(ar, "BuildSupplyDepot", m_BuildSupplyDepot);
    Int(ar, "MilitaryWarRecruitingDelay", m_MilitaryWarRecruitingDelay);
    Int(ar, "ReduceSupportInWar", m_ReduceSupportInWar);
    return true;
}

void CProfileDataShipFight::CopyFromDefaults()
{
    if (const CProfileDataShipFight* defaults = FindDefaultsGroup<CProfileDataShipFight>()) {
        *this = *defaults;
        return;
    }
    *this = CProfileDataShipFight(GetContainer());
}

bool CProfileDataShipFight::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "ShipAttackIntervall", m_ShipAttackIntervall);
    Int(ar, "ShipSecurityPercentage", m_ShipSecurityPercentage);
    Int(ar, "AdditionalShipPercentage", m_AdditionalShipPercentage);
    Flag(ar, "ShareAttackingShips", m_ShareAttackingShips);
    Flag(ar, "ShipsAttackStrongestTargetFirst", m_ShipsAttackStrongestTargetFirst);
    Int(ar, "ShipHuntDuration", m_ShipHuntDuration);
    Flag(ar, "DestroyKontors", m_DestroyKontors);
    Flag(ar, "DestroyShipYards", m_DestroyShipYards);
    Flag(ar, "DestroyForts", m_DestroyForts);
    Flag(ar, "DestroyHarbourBuildings", m_DestroyHarbourBuildings);
    Flag(ar, "DestroyTowers", m_DestroyTowers);
    Flag(ar, "HuntShips", m_HuntShips);
    // One number per ship target kind, matched by name through ShipFightTargetTable.
    // GetTargetPriority looks up by the same index, so the order of that table matters to its
    // callers.
    ValueArray(ar, "TargetPriorities", m_TargetPriorities, ShipFightTargetTable());
    Flag(ar, "UseShipEscort", m_UseShipEscort);
    // Distances and radii go through Fixed into int64 members, whereas counts, times and
    // percentages go through Int into int32.
    Fixed(ar, "ShipGroupSearchDistance", m_ShipGroupSearchDistance);
    Fixed(ar, "ShipGroupDangerRadius", m_ShipGroupDangerRadius);
    Int(ar, "ShipGroupFleeMovePercentage", m_ShipGroupFleeMovePercentage);
    Fixed(ar, "ShipDangerRadius", m_ShipDangerRadius);
    Int(ar, "ShipGroupFleePercentage", m_ShipGroupFleePercentage);
    Int(ar, "RepairHitpointPercentage", m_RepairHitpointPercentage);
    Int(ar, "MaxOffensiveShipPercentage", m_MaxOffensiveShipPercentage);
    Int(ar, "ShipRepairIntervall", m_ShipRepairIntervall);
    Flag(ar, "UseShipPatrol", m_UseShipPatrol);
    Int(ar, "ShipPatrolIntervall", m_ShipPatrolIntervall);
    Int(ar, "ShipPatrolSize", m_ShipPatrolSize);
    Int(ar, "ShipPatrolSizePercentage", m_ShipPatrolSizePercentage);
    Fixed(ar, "ShipPatrolSearchDistance", m_ShipPatrolSearchDistance);
    Int(ar, "ShipPatrolFleePercentage", m_ShipPatrolFleePercentage);
    Fixed(ar, "CallForHelpRange", m_CallForHelpRange);
    Int(ar, "ShipRatioToPlayer", m_ShipRatioToPlayer);
    // Indexed by population level, 0 to 10, not by target kind as the array above.
    ValueArray(ar, "ShipAmountPerLevel", m_ShipAmountPerLevel, PopulationLevelTable());
    Int(ar, "BlockEnemyShipTime", m_BlockEnemyShipTime);
    Int(ar, "IgnoreEnemyStrengthPercentage", m_IgnoreEnemyStrengthPercentage);
    Fixed(ar, "IgnoreEnemyCheckRange", m_IgnoreEnemyCheckRange);
    Fixed(ar, "ShareShipsMinDistance", m_ShareShipsMinDistance);
    Int(ar, "MinWarshipCount", m_MinWarshipCount);
    Int(ar, "MinWarShipPercentageToDestroyShips", m_MinWarShipPercentageToDestroyShips);
    Int(ar, "MaxBalanceToDestroyWarships", m_MaxBalanceToDestroyWarships);
    Flag(ar, "DestroyWarshipsInEmergency", m_DestroyWarshipsInEmergency);
    Int(ar, "ShipDropPool", m_ShipDropPool);
    Int(ar, "ShipDropItemPercentage", m_ShipDropItemPercentage);
    Int(ar, "MaxShareShipsTime", m_MaxShareShipsTime);
    Int(ar, "StopWaitingMinStrengthPercentage", m_StopWaitingMinStrengthPercentage);
    Int(ar, "CallForHelpMinStrengthPercentage", m_CallForHelpMinStrengthPercentage);
    return true;
}

void CProfileDataShipSpawner::CopyFromDefaults()
{
    if (const CProfileDataShipSpawner* defaults = FindDefaultsGroup<CProfileDataShipSpawner>()) {
        *this = *defaults;
        return;
    }
    // The level ranges have a template: they keep their state until Serialize fills them.
    CProfileDataShipSpawner fresh(GetContainer());
    // The five int32 members are not carried over and so return to 0 with the assignment below.
    // Without this copy the ranges would be reset as well.
    std::copy(std::begin(m_ShipsPerLevel), std::end(m_ShipsPerLevel), fresh.m_ShipsPerLevel);
    *this = fresh;
}

bool CProfileDataShipSpawner::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "ShipPercentageToBestPlayer", m_ShipPercentageToBestPlayer);
    // Gets the range template and the flag for a profile without a defaults container, because
    // CopyFromDefaults leaves the ranges unreset when it finds no defaults. The lambda reads the
    // keys of a single level's range.
    RecordArray(ar, "ShipsPerLevel", m_ShipsPerLevel, PopulationLevelTable(), GetProfileTemplates().m_ShipRange,
        HasNoDefaultsContainer(), [](CInOut& inner, ProfileShipRange& range) { Keys(inner, range); });
    Int(ar, "ShipSpawnPool", m_ShipSpawnPool);
    Int(ar, "ShipLoadPool", m_ShipLoadPool);
    Int(ar, "ShipHasLoadPercentage", m_ShipHasLoadPercentage);
    Int(ar, "ShipSpawnIntervall", m_ShipSpawnIntervall);
    return true;
}

// With no defaults group the level list ends up empty, since a new object has no levels. Unlike
// the spawner's ranges, nothing is carried over.
void CProfileDataMilitarySupport::CopyFromDefaults()
{
    if (const CProfileDataMilitarySupport* defaults = FindDefaultsGroup<CProfileDataMilitarySupport>()) {
        *this = *defaults;
        return;
    }
    *this = CProfileDataMilitarySupport(GetContainer());
}

bool CProfileDataMilitarySupport::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // There is no name table here, unlike the arrays above: m_Levels is a vector, so its length is
    // not fixed by a constant. The lambda reads one level record.
    DefinitionRead::List(ar, "Levels", m_Levels, GetProfileTemplates().m_SupportLevel,
        [](CInOut& inner, ProfileSupportLevel& level) { Keys(inner, level); });
    Int(ar, "HonourCost", m_HonourCost);
    Int(ar, "SuccessPercentage", m_SuccessPercentage);
    Int(ar, "Cooldown", m_Cooldown);
    return true;
}
