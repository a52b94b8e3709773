/*
 * Pins the arithmetic that turns a base value and a list of features into an upgraded value.
 * Absolute amounts are summed and added to the base first, then the summed percentage of that
 * subtotal is added, with the fraction cut toward zero. The first tests feed hand-made sums
 * straight into the rule, for plain integers and for 20.12 fixed-point values. Later ones build
 * features from XML fragments, wrap them in an SFeatureList and go through getter pointers or
 * named appliers, so picking the right group and key is checked along with the sums.
 */
#include "data/UpgradedValue.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Both limits serve as inputs and as expected results, since the integer rule stops at them when a
// result leaves the int32 range.
constexpr int32 kInt32Max = std::numeric_limits<int32>::max();
constexpr int32 kInt32Min = std::numeric_limits<int32>::min();

} // namespace

TEST(UpgradeRuleTest, IntegerRuleAgainstHandComputedCases)
{
    struct SCase {
        int32 m_Base;
        int64 m_Absolute;
        // Needs 64 bits because two rows pass four times kInt32Max as the percentage.
        int64 m_Percent;
        int32 m_Expected;
    };
    // The percentage is taken from base plus amount: 10 with +2 and 50 percent is 12 + 6 = 18,
    // where a percentage of the base alone would give 17. In the row with base 1 the percentage is
    // cut to 2147483647, so 1 * 2147483647 / 100 gives 21474836, and adding the base gives
    // 21474837.
    const SCase cases[] = {
        {100, 20, 10, 132},       // 120 + 120 * 10 / 100
        {7, 0, 50, 10},           // 350 / 100 truncates to 3
        {-7, 0, 50, -10},         // -3.5 truncates toward zero
        {200, 0, 25, 250},        // two features 10 + 15
        {10, 2, 50, 18},          // 12 + 6
        {10, 0, -15, 9},          // -1.5 truncates to -1
        {60, 10, 50, 105},        // 70 + 35
        {0, 0, 90, 0},
        {70, 0, -100, 0},         // nothing is clamped
        {10, 0, -150, -5},        // the opposite sign
        {5, 0, 0, 5},
        {5, -5, 40, 0},
        // The product no longer wraps in 32 bits.
        {50000, 0, 50000, 25050000},
        {-50000, 0, 50000, -25050000},
        // The result saturates instead of wrapping.
        {2000000000, 0, 100, kInt32Max},
        {-2000000000, 0, 100, kInt32Min},
        {kInt32Max, 1, 0, kInt32Max},
        {kInt32Min, -1, 0, kInt32Min},
        {kInt32Max, 0, -100, 0},
        {1, 0, int64(kInt32Max) * 4, 21474837},   // the percentage sum saturates first
        {1000, 0, int64(kInt32Max) * 4, kInt32Max},
    };
    for (const SCase& c : cases) {
        SUpgradeSums sums;
        // The sums are set directly instead of through Add, so a failure here points at
        // ApplyUpgradeSums and not at the summing.
        sums.m_Absolute = c.m_Absolute;
        sums.m_Percent = c.m_Percent;
        EXPECT_EQ(ApplyUpgradeSums(c.m_Base, sums), c.m_Expected)
            << c.m_Base << " + " << c.m_Absolute << ", " << c.m_Percent << "%";
    }
}

// Base and result are raw 20.12 numbers, 4096 to the unit, while the amount counts whole units and
// is scaled before it is added. For 40960 and an amount of 2 that is 40960 + 8192 = 49152, and
// half of it, 24576, brings the result to 73728.
TEST(UpgradeRuleTest, FixedPointRuleAgainstHandComputedCases)
{
    struct SCase {
        int64 m_Base;
        int64 m_Absolute;
        int64 m_Percent;
        int64 m_Expected;
    };
    const SCase cases[] = {
        {40960, 2, 50, 73728},     // 10.0 + 2, then 12.0 * 1.5 = 18.0
        {28672, 0, 50, 43008},     // 7.0 * 1.5 = 10.5: no truncation to whole units
        {-28672, 0, 50, -43008},
        {4096, 0, 0, 4096},
        {4096, 3, 0, 16384},
        {8192, 0, -100, 0},
        {6, 0, 50, 9},             // raw 6 * 0.5 = 3
        {7, 0, 50, 10},            // raw 7 * 0.5 = 3.5 truncates to 3
        {-7, 0, 50, -10},
    };
    for (const SCase& c : cases) {
        SUpgradeSums sums;
        sums.m_Absolute = c.m_Absolute;
        sums.m_Percent = c.m_Percent;
        EXPECT_EQ(ApplyUpgradeSumsFixed(c.m_Base, sums), c.m_Expected)
            << c.m_Base << " + " << c.m_Absolute << ", " << c.m_Percent << "%";
    }
}

// A true flag sends the value to the percentage sum, a false one to the absolute sum. The two
// kinds are interleaved here: 20 - 5 = 15 and 10 + 15 = 25.
TEST(UpgradeRuleTest, ModifiersAreSummedByTheirFlagInListOrder)
{
    SUpgradeSums sums;
    sums.Add(UpgradeModifier{false, 20});
    sums.Add(UpgradeModifier{true, 10});
    sums.Add(UpgradeModifier{true, 15});
    sums.Add(UpgradeModifier{false, -5});
    EXPECT_EQ(sums.m_Absolute, 15);
    EXPECT_EQ(sums.m_Percent, 25);
}

TEST(UpgradeRuleTest, GetterFormsSkipFeaturesWithoutTheGroup)
{
    CPropertyTestFeatures features;
    // WorkerCount gets +20 and 10 percent from two separate features, so 100 becomes 120 + 12 =
    // 132. The FactoryUpgrade feature has no production group and the last feature has an empty
    // one; neither may contribute. If the 1000 leaked in, the result would be 1232.
    features.Add("<ProductionUpgrade>" + Modifier("WorkerCount", false, 20) + "</ProductionUpgrade>")
        .Add("<FactoryUpgrade>" + Modifier("RawNeeded1", false, 1000) + "</FactoryUpgrade>")
        .Add("<ProductionUpgrade>" + Modifier("WorkerCount", true, 10) + "</ProductionUpgrade>")
        .Add("<ProductionUpgrade></ProductionUpgrade>");
    const SFeatureList list(features.List());
    // The first member pointer picks the group from a feature, the second picks the modifier from
    // that group.
    EXPECT_EQ(UpgradeInt(100, list, &CFeatureDataContainer::GetProductionUpgrade,
                         &CFeatureDataProductionUpgrade::GetWorkerCount),
              132);
    // The same features, read as a 20.12 value and as an integer counted in whole units.
    EXPECT_EQ(UpgradeFixed(100 * kFixedOne, list, &CFeatureDataContainer::GetProductionUpgrade,
                           &CFeatureDataProductionUpgrade::GetWorkerCount),
              132 * kFixedOne);
    // This form takes the base in whole units and returns 20.12, hence the plain 100 where the
    // call above passes 100 * kFixedOne.
    EXPECT_EQ(UpgradeIntToFixed(100, list, &CFeatureDataContainer::GetProductionUpgrade,
                                &CFeatureDataProductionUpgrade::GetWorkerCount),
              132 * kFixedOne);
}

TEST(UpgradeRuleTest, NoListAndEmptyListLeaveTheBase)
{
    const std::vector<CFeatureDataContainer*> empty;
    // A typed null pointer covers construction from a pointer variable, beside the literal
    // nullptr.
    const std::vector<CFeatureDataContainer*>* none = nullptr;
    for (const SFeatureList& list : {SFeatureList(), SFeatureList(nullptr), SFeatureList(empty), SFeatureList(none)}) {
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(UpgradeInt(17, list, &CFeatureDataContainer::GetProductionUpgrade,
                             &CFeatureDataProductionUpgrade::GetWorkerCount),
                  17);
        // The change of unit takes place even without modifiers: 5 * 4096 = 20480.
        EXPECT_EQ(UpgradeIntToFixed(5, list, &CFeatureDataContainer::GetProductionUpgrade,
                                    &CFeatureDataProductionUpgrade::GetWorkerCount),
                  20480);
        // A negative raw value smaller than one unit must come back exactly, not rounded to whole
        // units.
        EXPECT_EQ(UpgradeFixed(-123, list, &CFeatureDataContainer::GetProductionUpgrade,
                               &CFeatureDataProductionUpgrade::GetWorkerCount),
                  -123);
    }
}

TEST(UpgradeRuleTest, IndexedFormUsesTheModifierOfTheSameIndex)
{
    CPropertyTestFeatures features;
    features.Add("<GlobalUpgrade><DemandAmount>" + Modifier("Wood", true, -20) + Modifier("Tools", false, 7) +
                 "</DemandAmount></GlobalUpgrade>");
    const SFeatureList list(features.List());
    // The goods are looked up by name, so the test does not depend on their numeric indexes.
    const int32 wood = ProductFromName("Wood", -1);
    const int32 tools = ProductFromName("Tools", -1);
    // One percentage for a good applies to that good's entry of every level.
    EXPECT_EQ(UpgradeIndexedInt(10, wood, list, &CFeatureDataContainer::GetGlobalUpgrade,
                                &CFeatureDataGlobalUpgrade::GetDemandAmount),
              8);
    // The same -20 percent on another base: 25 * -20 / 100 = -5, which leaves 20.
    EXPECT_EQ(UpgradeIndexedInt(25, wood, list, &CFeatureDataContainer::GetGlobalUpgrade,
                                &CFeatureDataGlobalUpgrade::GetDemandAmount),
              20);
    EXPECT_EQ(UpgradeIndexedInt(25, tools, list, &CFeatureDataContainer::GetGlobalUpgrade,
                                &CFeatureDataGlobalUpgrade::GetDemandAmount),
              32);
    // Stone has no modifier in the group, so neither the percentage for Wood nor the amount for
    // Tools may spill over to it.
    EXPECT_EQ(UpgradeIndexedInt(25, ProductFromName("Stone", -1), list, &CFeatureDataContainer::GetGlobalUpgrade,
                                &CFeatureDataGlobalUpgrade::GetDemandAmount),
              25);
}

TEST(GlobalUpgradeApplierTest, EachApplierReadsItsOwnKey)
{
    // Every key gets a distinct absolute amount, so an applier that reads the
    // wrong key or the wrong group shows.
    CPropertyTestFeatures features;
    features
        .Add("<UnitLimitUpgrade>" + Modifier("UnitLimit", false, 1) + Modifier("ShipLimit", false, 2) +
             "</UnitLimitUpgrade>")
        .Add("<TributeUpgrade>" + Modifier("TributeSuccessPercentage", false, 3) +
             Modifier("TributeCooldown", false, 4) + Modifier("MaxTributeAmount", false, 5) + "</TributeUpgrade>")
        .Add("<DiplomacyUpgrade>" + Modifier("IngratiateSuccessPercentage", false, 6) +
             Modifier("IngratiateCooldown", false, 7) + Modifier("IntimidateSuccessPercentage", false, 8) +
             Modifier("IntimidateCooldown", false, 9) + Modifier("IngratiateReputationBonus", false, 10) +
             Modifier("IntimidateReputationBonus", false, 11) + Modifier("CorsairTradeDuration", false, 12) +
             "</DiplomacyUpgrade>")
        .Add("<DoctorUpgrade>" + Modifier("DoctorHealingTime", false, 13) + "</DoctorUpgrade>")
        .Add("<GlobalUpgrade>" + Modifier("AmbassadorUpgradeRightBonus", false, 14) +
             Modifier("BeggarUpgradeRightBonus", false, 15) + "</GlobalUpgrade>")
        .Add("<ShipTradeUpgrade>" + Modifier("CorsairShipTradePrice", false, 16) + "</ShipTradeUpgrade>");
    const SFeatureList list(features.List());

    struct SCase {
        // The appliers in the table change an int32 in place. The unit and ship limits take an
        // int64 instead and are checked after the loop.
        void (*m_Apply)(int32&, const SFeatureList&);
        int32 m_Amount;
    };
    // The amount identifies the key: if UpgradeMaxTributeAmount read TributeCooldown, the value
    // would end at 104 instead of 105.
    const SCase cases[] = {
        {&UpgradeTributeSuccessPercentage, 3},    {&UpgradeTributeCooldown, 4},
        {&UpgradeMaxTributeAmount, 5},            {&UpgradeIngratiateSuccessPercentage, 6},
        {&UpgradeIngratiateCooldown, 7},          {&UpgradeIntimidateSuccessPercentage, 8},
        {&UpgradeIntimidateCooldown, 9},          {&UpgradeIngratiateReputationBonus, 10},
        {&UpgradeIntimidateReputationBonus, 11},  {&UpgradeCorsairTradeDuration, 12},
        {&UpgradeDoctorHealingTime, 13},          {&UpgradeAmbassadorUpgradeRightBonus, 14},
        {&UpgradeBeggarUpgradeRightBonus, 15},    {&UpgradeCorsairShipTradePrice, 16},
    };
    for (const SCase& c : cases) {
        int32 value = 100;
        c.m_Apply(value, list);
        EXPECT_EQ(value, 100 + c.m_Amount) << "amount " << c.m_Amount;
        // Without features the applier must leave the value as it was.
        int32 untouched = 100;
        c.m_Apply(untouched, SFeatureList());
        EXPECT_EQ(untouched, 100);
    }

    // The limits are held in 20.12 but their modifiers count whole units, so an amount of 1 raises
    // 10.0 to 11.0.
    int64 units = 10 * kFixedOne;
    UpgradeUnitLimit(units, list);
    EXPECT_EQ(units, 11 * kFixedOne);
    int64 ships = 10 * kFixedOne;
    UpgradeShipLimit(ships, list);
    EXPECT_EQ(ships, 12 * kFixedOne);
    int64 unchanged = 8192;
    UpgradeShipLimit(unchanged, SFeatureList());
    EXPECT_EQ(unchanged, 8192);
}

// The list puts a percentage before the amount on purpose. The rule gives 60 + 10 = 70, then 50
// percent of it, 35, for 105. Applying the modifiers one after another would give 75, 85 and then
// 106. The DoctorHealingTime amount belongs to another group and must not show.
TEST(GlobalUpgradeApplierTest, AmountsFirstThenTheSumOfPercentages)
{
    CPropertyTestFeatures features;
    features.Add("<TributeUpgrade>" + Modifier("TributeCooldown", true, 25) + "</TributeUpgrade>")
        .Add("<TributeUpgrade>" + Modifier("TributeCooldown", false, 10) + "</TributeUpgrade>")
        .Add("<DoctorUpgrade>" + Modifier("DoctorHealingTime", false, 1000) + "</DoctorUpgrade>")
        .Add("<TributeUpgrade>" + Modifier("TributeCooldown", true, 25) + "</TributeUpgrade>");
    int32 value = 60;
    UpgradeTributeCooldown(value, features.List());
    EXPECT_EQ(value, 105);

    // The 20.12 limits: a limit of 2.0 with 50 percent and one more unit.
    CPropertyTestFeatures limits;
    limits.Add("<UnitLimitUpgrade>" + Modifier("ShipLimit", true, 50) + Modifier("UnitLimit", true, -50) +
               "</UnitLimitUpgrade>")
        .Add("<UnitLimitUpgrade>" + Modifier("ShipLimit", false, 1) + "</UnitLimitUpgrade>");
    // 8192 is 2.0; one more unit makes 3.0, and 50 percent of that brings it to 4.5, or 18432 raw.
    int64 ships = 8192;
    UpgradeShipLimit(ships, limits.List());
    EXPECT_EQ(ships, 3 * kFixedOne + 3 * kFixedHalf);
    // UnitLimit sees its own -50 percent and nothing of the ShipLimit modifiers in the same group:
    // 5.0 becomes 2.5.
    int64 units = 5 * kFixedOne;
    UpgradeUnitLimit(units, limits.List());
    EXPECT_EQ(units, 5 * kFixedHalf);
}
