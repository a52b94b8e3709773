/*
 * Checks the Military, ShipFight, ShipSpawner and MilitarySupport groups of a profile. Plain keys
 * are table driven: KeysXml writes an element for each row and ExpectKeys reads it back through
 * the getter in the same row. Arrays, ranges per level and nested lists are written out by hand
 * and passed to LoadProfile together with property defaults, container defaults and a template
 * profile, so that the tests can tell which layer filled a gap. Levels and targets are often
 * addressed by index, for example 7 for "Peasant" and 10 for "Nobleman".
 */
#include "tests/data/ProfileTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ProfileMilitaryTest = CProfileFolderTest;

// The "EnemyProp_Near_" and "EnemyProp_Range_" rows look like mirrored sets but are not quite: one
// has "Near_Supply", the other "Range_SupplyDepot". Copying a name from one set to the other gives
// a key that does not exist in this table. A row added or removed also changes the count checked
// in MilitaryReadsEveryKey.
const std::vector<SIntKey<CProfileDataMilitary>> s_MilitaryInts = {
    { "MaxUnitCount", &CProfileDataMilitary::GetMaxUnitCount },
    { "MaxMilitaryPoints", &CProfileDataMilitary::GetMaxMilitaryPoints },
    { "MaxMilitaryPointsInWar", &CProfileDataMilitary::GetMaxMilitaryPointsInWar },
    { "MaxTowerBuild", &CProfileDataMilitary::GetMaxTowerBuild },
    { "MaxMilitaryPointsRessourceIsland", &CProfileDataMilitary::GetMaxMilitaryPointsRessourceIsland },
    { "MaxUnitCount_MoneyProblems", &CProfileDataMilitary::GetMaxUnitCount_MoneyProblems },
    { "EnemyProp_IsKontor", &CProfileDataMilitary::GetEnemyProp_IsKontor },
    { "EnemyProp_FightTogether", &CProfileDataMilitary::GetEnemyProp_FightTogether },
    { "EnemyProp_TargetDist", &CProfileDataMilitary::GetEnemyProp_TargetDist },
    { "EnemyProp_IsEnemyInRange", &CProfileDataMilitary::GetEnemyProp_IsEnemyInRange },
    { "EnemyProp_Near_Monument", &CProfileDataMilitary::GetEnemyProp_Near_Monument },
    { "EnemyProp_Near_IsRangeCombat", &CProfileDataMilitary::GetEnemyProp_Near_IsRangeCombat },
    { "EnemyProp_Near_IsCloseCombat", &CProfileDataMilitary::GetEnemyProp_Near_IsCloseCombat },
    { "EnemyProp_Near_IsTower", &CProfileDataMilitary::GetEnemyProp_Near_IsTower },
    { "EnemyProp_Near_Supply", &CProfileDataMilitary::GetEnemyProp_Near_Supply },
    { "EnemyProp_Near_IsWall", &CProfileDataMilitary::GetEnemyProp_Near_IsWall },
    { "EnemyProp_Range_Monument", &CProfileDataMilitary::GetEnemyProp_Range_Monument },
    { "EnemyProp_Range_IsRangeCombat", &CProfileDataMilitary::GetEnemyProp_Range_IsRangeCombat },
    { "EnemyProp_Range_IsCloseCombat", &CProfileDataMilitary::GetEnemyProp_Range_IsCloseCombat },
    { "EnemyProp_Range_SupplyDepot", &CProfileDataMilitary::GetEnemyProp_Range_SupplyDepot },
    { "EnemyProp_Range_IsTower", &CProfileDataMilitary::GetEnemyProp_Range_IsTower },
    { "EnemyProp_Range_IsWall", &CProfileDataMilitary::GetEnemyProp_Range_IsWall },
    { "IslandPrio_ProductionBuildings", &CProfileDataMilitary::GetIslandPrio_ProductionBuildings },
    { "IslandPrio_MilitaryUnits", &CProfileDataMilitary::GetIslandPrio_MilitaryUnits },
    { "DangerousValue", &CProfileDataMilitary::GetDangerousValue },
    { "UnitRetreatValue", &CProfileDataMilitary::GetUnitRetreatValue },
    { "UnitMinRegeneration", &CProfileDataMilitary::GetUnitMinRegeneration },
    { "MilitaryWarRecruitingDelay", &CProfileDataMilitary::GetMilitaryWarRecruitingDelay },
    { "ReduceSupportInWar", &CProfileDataMilitary::GetReduceSupportInWar },
};
// "FightTogether" is a flag, while "EnemyProp_FightTogether" in the table above is a number. They
// are separate elements with separate getters.
const std::vector<SFlagKey<CProfileDataMilitary>> s_MilitaryFlags = {
    { "FightTogether", &CProfileDataMilitary::GetFightTogether },
    { "BuildWall", &CProfileDataMilitary::GetBuildWall },
    { "AttackMainIsland", &CProfileDataMilitary::GetAttackMainIsland },
    { "BuildSupplyDepot", &CProfileDataMilitary::GetBuildSupplyDepot },
};
// Percentages, counts, times and pools are all tested as plain integers here. Keys for distances
// belong in s_ShipFightDistances, because those are tested with larger values.
const std::vector<SIntKey<CProfileDataShipFight>> s_ShipFightInts = {
    { "ShipAttackIntervall", &CProfileDataShipFight::GetShipAttackIntervall },
    { "ShipSecurityPercentage", &CProfileDataShipFight::GetShipSecurityPercentage },
    { "AdditionalShipPercentage", &CProfileDataShipFight::GetAdditionalShipPercentage },
    { "ShipHuntDuration", &CProfileDataShipFight::GetShipHuntDuration },
    { "ShipGroupFleePercentage", &CProfileDataShipFight::GetShipGroupFleePercentage },
    { "RepairHitpointPercentage", &CProfileDataShipFight::GetRepairHitpointPercentage },
    { "MaxOffensiveShipPercentage", &CProfileDataShipFight::GetMaxOffensiveShipPercentage },
    { "ShipRepairIntervall", &CProfileDataShipFight::GetShipRepairIntervall },
    { "ShipPatrolIntervall", &CProfileDataShipFight::GetShipPatrolIntervall },
    { "ShipPatrolSize", &CProfileDataShipFight::GetShipPatrolSize },
    { "ShipPatrolSizePercentage", &CProfileDataShipFight::GetShipPatrolSizePercentage },
    { "ShipPatrolFleePercentage", &CProfileDataShipFight::GetShipPatrolFleePercentage },
    { "ShipRatioToPlayer", &CProfileDataShipFight::GetShipRatioToPlayer },
    { "BlockEnemyShipTime", &CProfileDataShipFight::GetBlockEnemyShipTime },
    { "IgnoreEnemyStrengthPercentage", &CProfileDataShipFight::GetIgnoreEnemyStrengthPercentage },
    { "MinWarshipCount", &CProfileDataShipFight::GetMinWarshipCount },
    { "MinWarShipPercentageToDestroyShips", &CProfileDataShipFight::GetMinWarShipPercentageToDestroyShips },
    { "MaxBalanceToDestroyWarships", &CProfileDataShipFight::GetMaxBalanceToDestroyWarships },
    { "ShipDropPool", &CProfileDataShipFight::GetShipDropPool },
    { "ShipDropItemPercentage", &CProfileDataShipFight::GetShipDropItemPercentage },
    { "MaxShareShipsTime", &CProfileDataShipFight::GetMaxShareShipsTime },
    { "StopWaitingMinStrengthPercentage", &CProfileDataShipFight::GetStopWaitingMinStrengthPercentage },
    { "CallForHelpMinStrengthPercentage", &CProfileDataShipFight::GetCallForHelpMinStrengthPercentage },
};
// The rows must name boolean settings, as "0" is the one text tested to read as false; a number
// placed here would lose its value in the check.
const std::vector<SFlagKey<CProfileDataShipFight>> s_ShipFightFlags = {
    { "ShareAttackingShips", &CProfileDataShipFight::GetShareAttackingShips },
    { "ShipsAttackStrongestTargetFirst", &CProfileDataShipFight::GetShipsAttackStrongestTargetFirst },
    { "DestroyKontors", &CProfileDataShipFight::GetDestroyKontors },
    { "DestroyShipYards", &CProfileDataShipFight::GetDestroyShipYards },
    { "DestroyForts", &CProfileDataShipFight::GetDestroyForts },
    { "DestroyHarbourBuildings", &CProfileDataShipFight::GetDestroyHarbourBuildings },
    { "DestroyTowers", &CProfileDataShipFight::GetDestroyTowers },
    { "HuntShips", &CProfileDataShipFight::GetHuntShips },
    { "UseShipEscort", &CProfileDataShipFight::GetUseShipEscort },
    { "UseShipPatrol", &CProfileDataShipFight::GetUseShipPatrol },
    { "DestroyWarshipsInEmergency", &CProfileDataShipFight::GetDestroyWarshipsInEmergency },
};
// Distances have a row type of their own because their values go beyond 32 bits. Listed with the
// integers, a getter that cuts off the upper half could pass unnoticed.
const std::vector<SDistanceKey<CProfileDataShipFight>> s_ShipFightDistances = {
    { "ShipGroupSearchDistance", &CProfileDataShipFight::GetShipGroupSearchDistance },
    { "ShipGroupDangerRadius", &CProfileDataShipFight::GetShipGroupDangerRadius },
    { "ShipDangerRadius", &CProfileDataShipFight::GetShipDangerRadius },
    { "ShipPatrolSearchDistance", &CProfileDataShipFight::GetShipPatrolSearchDistance },
    { "CallForHelpRange", &CProfileDataShipFight::GetCallForHelpRange },
    { "IgnoreEnemyCheckRange", &CProfileDataShipFight::GetIgnoreEnemyCheckRange },
    { "ShareShipsMinDistance", &CProfileDataShipFight::GetShareShipsMinDistance },
};

} // namespace

TEST_F(ProfileMilitaryTest, MilitaryReadsEveryKey)
{
    // With no defaults and no template profile, every value checked has to come from the elements
    // written by the two tables.
    const CProfileDataContainer* profile
        = LoadProfile(Xml("Military", KeysXml(s_MilitaryInts) + KeysXml(s_MilitaryFlags)));
    ASSERT_NE(profile, nullptr);
    ExpectKeys(*profile->GetMilitary(), s_MilitaryInts);
    ExpectKeys(*profile->GetMilitary(), s_MilitaryFlags);
    // A row deleted from a table vanishes from the XML and from the comparison at once, so the
    // checks above would still pass. The fixed total, 29 numbers plus 4 flags, is what reveals the
    // loss. Update it when a key is added.
    EXPECT_EQ(s_MilitaryInts.size() + s_MilitaryFlags.size(), 33u);
}

TEST_F(ProfileMilitaryTest, ShipFightReadsEveryKeyWithDistancesBeyond32Bits)
{
    // "EscortShip" is written with its exact name, while "tradingship" is in lower case and must
    // not match any target. The template profile's arrays name different entries, "Kontor" and
    // "Outlaw", to show whether old entries survive.
    const std::string values = KeysXml(s_ShipFightInts) + KeysXml(s_ShipFightFlags) + KeysXml(s_ShipFightDistances)
        + ArrayXml("TargetPriorities", { { "EscortShip", 16 }, { "tradingship", 1 } })
        + ArrayXml("ShipAmountPerLevel", { { "Patrician", 9 } });
    const CProfileDataContainer* profile = LoadProfile(Xml("ShipFight", values), "", "",
        Xml("ShipFight",
            ArrayXml("TargetPriorities", { { "Kontor", 50 } }) + ArrayXml("ShipAmountPerLevel", { { "Outlaw", 3 } })));
    ASSERT_NE(profile, nullptr);
    const CProfileDataShipFight* group = profile->GetShipFight();
    ExpectKeys(*group, s_ShipFightInts);
    ExpectKeys(*group, s_ShipFightFlags);
    ExpectKeys(*group, s_ShipFightDistances);
    // "EscortShip" is target 15 and has the value 16, so index and value cannot be confused.
    EXPECT_EQ(group->GetTargetPriority(15), 16);
    // Entry elements are element names: compared with case, unlike enumeration texts.
    EXPECT_EQ(group->GetTargetPriority(0), 0);
    // The template's 50 for "Kontor" is gone because the profile has its own "TargetPriorities"
    // element, which starts from zeros.
    EXPECT_EQ(group->GetTargetPriority(ShipFightTargetFromName("Kontor", -1)), 0);
    EXPECT_EQ(group->GetShipAmountPerLevel(9), 9);
    // The same rule for the second array: "Outlaw" is level 0, and the template's 3 does not show
    // through.
    EXPECT_EQ(group->GetShipAmountPerLevel(0), 0);
}

// A level's range is filled bound by bound from the container template, here 1 to 3, as soon as
// the profile has a "ShipsPerLevel" element. This differs from the plain value arrays in
// ShipFight, where missing entries become 0.
TEST_F(ProfileMilitaryTest, ShipSpawnerLevelsLeftOutGetTheRangeTemplate)
{
    const std::string containerDefaults = Xml("ShipSpawner", Xml("ShipsPerLevel", Xml("Min", 1) + Xml("Max", 3)));
    // Each of the four layers names a different level: the profile has "Peasant" and "Nobleman",
    // the property defaults "Citizen", the template profile "Outlaw", and the container defaults
    // name none. A range found at the wrong level therefore tells which layer leaked.
    const CProfileDataContainer* profile = LoadProfile(
        Xml("ShipSpawner",
            Xml("ShipPercentageToBestPlayer", 50)
                + Xml("ShipsPerLevel", Xml("Peasant", Xml("Min", 2) + Xml("Max", 6)) + Xml("Nobleman", Xml("Max", 12)))
                + Xml("ShipSpawnPool", 61) + Xml("ShipLoadPool", 62) + Xml("ShipHasLoadPercentage", 63)
                + Xml("ShipSpawnIntervall", 64)),
        Xml("ShipSpawner", Xml("ShipsPerLevel", Xml("Citizen", Xml("Min", 8)))), containerDefaults,
        Xml("ShipSpawner", Xml("ShipsPerLevel", Xml("Outlaw", Xml("Min", 9)))));
    ASSERT_NE(profile, nullptr);
    const CProfileDataShipSpawner* group = profile->GetShipSpawner();
    EXPECT_EQ(group->GetShipPercentageToBestPlayer(), 50);
    // "Peasant", level 7, sets both bounds, so nothing of the container template is left in it.
    EXPECT_EQ(group->GetShipsPerLevel(7).m_Min, 2);
    EXPECT_EQ(group->GetShipsPerLevel(7).m_Max, 6);
    // "Nobleman", level 10, sets the maximum alone. The result is 1 to 12, with the minimum taken
    // from the container template.
    EXPECT_EQ(group->GetShipsPerLevel(10).m_Min, 1);
    EXPECT_EQ(group->GetShipsPerLevel(10).m_Max, 12);
    EXPECT_EQ(group->GetShipsPerLevel(0).m_Min, 1); // not the template profile's 9
    // "Citizen", level 8, is missing from the profile's element, so its maximum is the container
    // template's 3.
    EXPECT_EQ(group->GetShipsPerLevel(8).m_Max, 3);
    EXPECT_EQ(group->GetShipSpawnPool(), 61);
    EXPECT_EQ(group->GetShipLoadPool(), 62);
    EXPECT_EQ(group->GetShipHasLoadPercentage(), 63);
    EXPECT_EQ(group->GetShipSpawnIntervall(), 64);
    // The property defaults: the template for every level, then their own entries.
    const CProfileDataShipSpawner* defaults = GetPropertyDefaults()->GetShipSpawner();
    // The property default for "Citizen" gives a minimum of 8 and no maximum, so the record ends
    // up as 8 to 3. The bounds are stored as they come; loading neither swaps nor clamps them, and
    // code that reads a range cannot rely on the minimum being the smaller one.
    EXPECT_EQ(defaults->GetShipsPerLevel(8).m_Min, 8);
    EXPECT_EQ(defaults->GetShipsPerLevel(8).m_Max, 3);
    // Level 2 is named in no layer and still has the template's maximum, so the fill covers levels
    // without an entry.
    EXPECT_EQ(defaults->GetShipsPerLevel(2).m_Max, 3);
}

// Levels are a list, not an array by name: position in the file gives the index, and children
// count when they are "Item" elements. Each level holds a further list of ships, which has a
// template of its own.
TEST_F(ProfileMilitaryTest, SupportLevelsAreReadInFileOrderEachWithItsShipList)
{
    // Three things are defined for a level. "ContainerValues" holds the template for one ship
    // entry, with a count of 2. "ShipList" is the ship list a level starts with, one entry for
    // ship 100. SuccessPercentage 75 is the level's own default.
    const std::string containerDefaults = Xml("MilitarySupport",
        Xml("Levels",
            Xml("ContainerValues", Xml("ShipList", Xml("Count", 2))) + Xml("ShipList", Xml("Item", Xml("Ship", 100)))
                + Xml("SuccessPercentage", 75)));
    // "SuccessPercentage" appears at two depths, inside a level and directly in the group. The
    // values 40 and 60 differ so that reading the wrong one is noticed. The "Level" element at the
    // end of the list must be skipped, although its content would be valid for a level.
    const CProfileDataContainer* profile = LoadProfile(
        Xml("MilitarySupport",
            Xml("Levels",
                Xml("Item",
                    Xml("ShipList", Xml("Item", Xml("Ship", 201) + Xml("Count", 4)) + Xml("Item", Xml("Ship", 202)))
                        + Xml("NeededAchievement", 31))
                    + Xml("Item", Xml("SuccessPercentage", 40)) + Xml("Level", Xml("SuccessPercentage", 1)))
                + Xml("HonourCost", 500) + Xml("SuccessPercentage", 60) + Xml("Cooldown", 120000)),
        "", containerDefaults);
    ASSERT_NE(profile, nullptr);
    const CProfileDataMilitarySupport* group = profile->GetMilitarySupport();
    EXPECT_EQ(group->GetHonourCost(), 500);
    EXPECT_EQ(group->GetSuccessPercentage(), 60);
    // 120000 is larger than a 16-bit field can hold, so this also shows that the value is not cut
    // short.
    EXPECT_EQ(group->GetCooldown(), 120000);
    const std::vector<ProfileSupportLevel>& levels = group->GetLevels();
    // Two items count and the "Level" element does not. The check also has to come before the
    // indexed accesses, which would be undefined on a shorter list.
    ASSERT_EQ(levels.size(), 2u);
    // The level's own ship list replaces the template list instead of extending it: ships 201 and
    // 202 are present, and ship 100 is not.
    ASSERT_EQ(levels[0].m_ShipList.size(), 2u);
    EXPECT_EQ(levels[0].m_ShipList[0].m_Ship, 201);
    EXPECT_EQ(levels[0].m_ShipList[0].m_Count, 4);
    EXPECT_EQ(levels[0].m_ShipList[1].m_Ship, 202);
    // Ship 202 is written without a count and takes 2 from the ship entry template, while ship 201
    // keeps its own 4.
    EXPECT_EQ(levels[0].m_ShipList[1].m_Count, 2);
    // The first level leaves the percentage out and gets the level template's 75, not the 60 that
    // belongs to the group.
    EXPECT_EQ(levels[0].m_SuccessPercentage, 75);
    EXPECT_EQ(levels[0].m_NeededAchievement, 31);
    // The second level keeps the template level's ship list.
    ASSERT_EQ(levels[1].m_ShipList.size(), 1u);
    EXPECT_EQ(levels[1].m_ShipList[0].m_Ship, 100);
    // The template's entry for ship 100 has no count of its own either. It was filled from the
    // ship entry template before the level took over the list.
    EXPECT_EQ(levels[1].m_ShipList[0].m_Count, 2);
    // Setting the percentage does not disturb the inherited ship list: fields of a level are
    // filled independently of each other.
    EXPECT_EQ(levels[1].m_SuccessPercentage, 40);
}
