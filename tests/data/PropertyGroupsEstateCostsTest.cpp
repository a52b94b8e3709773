/*
 * Loads small XML property groups into a parent container and an asset built on it, then reads the
 * results back through the typed getters. Keys the asset leaves out are expected to come from the
 * parent, while a container without a parent is expected to show zeros, false flags and empty
 * strings. Upgrade checks pass a feature list to a getter, and a null list gives the plain value.
 * Tests build their own containers; the state that outlives them is the class-wide default price,
 * which a guard object clears on both sides of the test that sets it.
 */
#include "data/PropertyDataContainer.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Starts from an empty class default (a bundled load may have set one) and
// leaves an empty one behind.
struct SPriceDefaultGuard {
    // The getter returns a reference to class-wide storage, so this assignment changes what later
    // price groups are filled from. Declare the guard before anything that reads class defaults.
    SPriceDefaultGuard() { CPropertyDataPriceBalancing::GetDefaultProductPrice() = ProductPriceRecord{}; }
    // Runs on every way out of the scope, so a test that returns early still leaves an empty
    // default for those that follow.
    ~SPriceDefaultGuard() { CPropertyDataPriceBalancing::GetDefaultProductPrice() = ProductPriceRecord{}; }
};

// Compares a whole record in the order gold, honour, passive factor, minimum, maximum. The checks
// are EXPECT and not ASSERT, so one wrong field does not hide the others.
void ExpectPrice(const ProductPriceRecord& record, int32 gold, int32 honour, int32 passive, int32 low, int32 high)
{
    EXPECT_EQ(record.m_BaseGoldPrice, gold);
    EXPECT_EQ(record.m_BaseHonourPrice, honour);
    EXPECT_EQ(record.m_PassiveTradeBasePriceFactor, passive);
    EXPECT_EQ(record.m_MinTradingPriceFactor, low);
    EXPECT_EQ(record.m_MaxTradingPriceFactor, high);
}

} // namespace

// --- BuildCost ----------------------------------------------------------------

TEST(PropertyGroupBuildCostTest, EveryKeyInheritedAndReset)
{
    // The level name is taken from the table at index 3, so the text fed to the parser and the
    // expected index 3 below cannot drift apart if the names change.
    const char* level = IntermediateLevelTable().m_Names[3];
    const std::string keys = std::string("<BuildCost><MoneyCost>1200</MoneyCost><HonorCost>40</HonorCost>"
                                         "<ProductCost><NoProduct>1</NoProduct><Wood>6</Wood><Tools>3</Tools>"
                                         "<Water>2</Water></ProductCost><NeedsIntermediatelevel>") +
                             level +
                             "</NeedsIntermediatelevel><NeedsGUID>801</NeedsGUID><IsAchievable>1</IsAchievable>"
                             "<ToolTipAddGUID>802</ToolTipAddGUID><ToolTipAddCount>4</ToolTipAddCount></BuildCost>";
    // The parent holds the full group and the asset an empty one. Running the same checks on both
    // shows first that each key is parsed and then that an empty group changes nothing it
    // inherits.
    SPropertyTestChain chain = MakeChain(keys, "<BuildCost></BuildCost>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataBuildCost* cost = container->GetBuildCost();
        // Must be fatal: the lines below dereference the pointer, and a missing group would
        // otherwise crash the run instead of failing the test.
        ASSERT_NE(cost, nullptr);
        EXPECT_EQ(cost->GetMoneyCost(nullptr), 1200);
        EXPECT_EQ(cost->GetHonorCost(nullptr), 40);
        // Goods are addressed by index: NoProduct is 0, Wood 1, Tools 2 and Water 67. Index 3 has
        // no element in the table and reads as 0.
        EXPECT_EQ(cost->GetProductCost(0, nullptr), 1);
        EXPECT_EQ(cost->GetProductCost(1, nullptr), 6);
        EXPECT_EQ(cost->GetProductCost(2, nullptr), 3);
        EXPECT_EQ(cost->GetProductCost(67, nullptr), 2);
        EXPECT_EQ(cost->GetProductCost(3, nullptr), 0);
        EXPECT_EQ(cost->GetNeedsIntermediateLevel(), 3);
        EXPECT_EQ(cost->GetNeedsGUID(), 801);
        EXPECT_TRUE(cost->GetIsAchievable());
        EXPECT_EQ(cost->GetToolTipAddGUID(), 802);
        EXPECT_EQ(cost->GetToolTipAddCount(), 4);
    }

    // With no parent there is nothing to inherit, so an empty group shows the reset value of each
    // key.
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<BuildCost></BuildCost>");
    const CPropertyDataBuildCost* reset = bare.GetBuildCost();
    EXPECT_EQ(reset->GetMoneyCost(nullptr), 0);
    EXPECT_EQ(reset->GetHonorCost(nullptr), 0);
    // Walks the full goods range so that a slot left uninitialised at any index is caught; the
    // streamed index names the failing one.
    for (int32 product = 0; product < kProductCount; ++product) {
        EXPECT_EQ(reset->GetProductCost(product, nullptr), 0) << product;
    }
    EXPECT_EQ(reset->GetNeedsIntermediateLevel(), 0);
    EXPECT_EQ(reset->GetNeedsGUID(), 0);
    EXPECT_FALSE(reset->GetIsAchievable());
    EXPECT_EQ(reset->GetToolTipAddGUID(), 0);
    EXPECT_EQ(reset->GetToolTipAddCount(), 0);
}

TEST(PropertyGroupBuildCostTest, GoodsTableLevelAndFlagOverTheTemplate)
{
    // Index 3 again, so that a kept level (3) can be told apart from a cleared one (0) in the
    // cases below.
    const char* level = IntermediateLevelTable().m_Names[3];
    const std::string parent = std::string("<BuildCost><ProductCost><Wood>6</Wood><Tools>3</Tools></ProductCost>"
                                           "<NeedsIntermediatelevel>") +
                               level + "</NeedsIntermediatelevel><IsAchievable>1</IsAchievable></BuildCost>";
    // One asset override and the four values expected once it is laid over the parent, which has
    // Wood 6, Tools 3, level 3 and the achievable flag set.
    struct SCase {
        std::string m_Keys;
        int32 m_Wood;
        int32 m_Tools;
        int32 m_Level;
        bool m_Achievable;
    };
    // A ProductCost element replaces the whole goods table: Wood 8 alone drops Tools from 3 to 0,
    // and an empty element zeroes both. With a blank inside the tag name the element is not
    // matched, so 6 and 3 stay. An unknown or empty level name keeps 3, whereas noIntermediate is
    // a real entry and gives 0. The flag turns false on 0, but the word no leaves it true.
    const SCase cases[] = {
        {"<ProductCost><Wood>8</Wood></ProductCost>", 8, 0, 3, true},
        {"<ProductCost></ProductCost>", 0, 0, 3, true},
        {"<ProductCost ><Wood>8</Wood></ProductCost >", 6, 3, 3, true},
        {"<MoneyCost>5</MoneyCost>", 6, 3, 3, true},
        {"<NeedsIntermediatelevel>NoSuchLevel</NeedsIntermediatelevel>", 6, 3, 3, true},
        {"<NeedsIntermediatelevel></NeedsIntermediatelevel>", 6, 3, 3, true},
        {"<NeedsIntermediatelevel>noIntermediate</NeedsIntermediatelevel>", 6, 3, 0, true},
        {"<IsAchievable>0</IsAchievable>", 6, 3, 3, false},
        {"<IsAchievable>no</IsAchievable>", 6, 3, 3, true},
    };
    for (const SCase& c : cases) {
        // Adds the XML of the current case to any failure message, since all cases share the same
        // expectation lines.
        SCOPED_TRACE(c.m_Keys);
        SPropertyTestChain chain = MakeChain(parent, "<BuildCost>" + c.m_Keys + "</BuildCost>");
        const CPropertyDataBuildCost* cost = chain.m_pAsset->GetBuildCost();
        EXPECT_EQ(cost->GetProductCost(1, nullptr), c.m_Wood);
        EXPECT_EQ(cost->GetProductCost(2, nullptr), c.m_Tools);
        EXPECT_EQ(cost->GetNeedsIntermediateLevel(), c.m_Level);
        EXPECT_EQ(cost->GetIsAchievable(), c.m_Achievable);
    }
}

TEST(PropertyGroupBuildCostTest, UpgradedCostsReadTheirOwnModifiers)
{
    // The parent text is empty, so the costs come from the asset alone.
    SPropertyTestChain chain = MakeChain(
        "", "<BuildCost><MoneyCost>1000</MoneyCost><HonorCost>7</HonorCost>"
            "<ProductCost><Wood>10</Wood><Tools>-7</Tools></ProductCost></BuildCost>");
    const CPropertyDataBuildCost* cost = chain.m_pAsset->GetBuildCost();
    CPropertyTestFeatures features;
    // Money and honour take their modifiers from CostUpgrade, goods from the ProductCost table
    // inside BuildCostUpgrade. The second Modifier argument selects a percentage when true and a
    // flat amount when false.
    features.Add("<CostUpgrade>" + Modifier("MoneyCost", true, -20) + Modifier("HonorCost", true, 50) +
                 "</CostUpgrade>")
        .Add("<BuildCostUpgrade><ProductCost>" + Modifier("Wood", false, 2) + Modifier("Tools", true, 50) +
             "</ProductCost></BuildCostUpgrade>")
        .Add("<BuildCostUpgrade><ProductCost>" + Modifier("Wood", true, 25) + "</ProductCost></BuildCostUpgrade>");
    EXPECT_EQ(cost->GetMoneyCost(features.List()), 800);
    // 7 + 3.5 truncates to 10.
    EXPECT_EQ(cost->GetHonorCost(features.List()), 10);
    // Wood collects modifiers from two features: (10 + 2) * 1.25 = 15. Applying the percentage
    // first would give 10 * 1.25 + 2 = 14.5, so this value also pins the order, flat amounts
    // before percentages.
    EXPECT_EQ(cost->GetProductCost(1, features.List()), 15);
    // -7 - 3.5 truncates toward zero to -10.
    EXPECT_EQ(cost->GetProductCost(2, features.List()), -10);
    // A product with no base cost and no modifier stays 0 even when a feature list is given.
    EXPECT_EQ(cost->GetProductCost(3, features.List()), 0);
    EXPECT_EQ(cost->GetMoneyCost(nullptr), 1000);
    // Indices just past either end of the goods range yield 0, with a feature list as well as
    // without one.
    EXPECT_EQ(cost->GetProductCost(kProductCount, features.List()), 0);
    EXPECT_EQ(cost->GetProductCost(-1, nullptr), 0);
}

// --- MaintenanceCost ----------------------------------------------------------

TEST(PropertyGroupMaintenanceCostTest, KeysTypesAndFixedPointUpgrades)
{
    const std::string keys =
        "<MaintenanceCost><ActiveCost>3</ActiveCost><InactiveCost>1</InactiveCost>"
        "<MaintenanceType>Military</MaintenanceType></MaintenanceCost>";
    SPropertyTestChain chain = MakeChain(keys, "<MaintenanceCost></MaintenanceCost>");
    const CPropertyDataMaintenanceCost* cost = chain.m_pAsset->GetMaintenanceCost();
    // Costs are written as whole numbers but returned in 20.12 fixed point: 3 * 4096 = 12288 and 1
    // * 4096 = 4096.
    EXPECT_EQ(cost->GetActiveCost(nullptr), 12288);
    EXPECT_EQ(cost->GetInactiveCost(nullptr), 4096);
    EXPECT_EQ(cost->GetMaintenanceType(), 1);

    CPropertyTestFeatures features;
    // ActiveCost appears twice in one upgrade, flat 2 and then 0 percent. The second entry must
    // not cancel the first: the flat 2 and the 50 percent of the other feature both count in the
    // result.
    features.Add("<CostUpgrade>" + Modifier("ActiveCost", false, 2) + Modifier("ActiveCost", true, 0) +
                 Modifier("InactiveCost", true, 50) + "</CostUpgrade>")
        .Add("<CostUpgrade>" + Modifier("ActiveCost", true, 50) + "</CostUpgrade>");
    // (3 + 2) * 1.5 = 7.5 and 1 * 1.5 = 1.5, kept as fractions in 20.12.
    EXPECT_EQ(cost->GetActiveCost(features.List()), 30720);
    // 6144 is 1.5 * 4096. Here the half survives, unlike in the build costs, which are whole
    // numbers and truncate.
    EXPECT_EQ(cost->GetInactiveCost(features.List()), 6144);

    struct SCase {
        const char* m_Type;
        int32 m_Expected;
    };
    // The parent type is Military, value 1. Names match regardless of case, so ship gives 2 like
    // Ship. An unknown name and an empty element both fall back to the inherited 1 and not to 0,
    // which is the value of Building.
    const SCase cases[] = {{"Ship", 2}, {"ship", 2}, {"Building", 0}, {"Navy", 1}, {"", 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Type);
        const std::string own = std::string("<MaintenanceType>") + c.m_Type + "</MaintenanceType>";
        SPropertyTestChain typed = MakeChain(keys, "<MaintenanceCost>" + own + "</MaintenanceCost>");
        EXPECT_EQ(typed.m_pAsset->GetMaintenanceCost()->GetMaintenanceType(), c.m_Expected);
    }

    // The reset type is 0, the same value that Building has, so a group without a type reads as
    // Building.
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<MaintenanceCost></MaintenanceCost>");
    EXPECT_EQ(bare.GetMaintenanceCost()->GetActiveCost(nullptr), 0);
    EXPECT_EQ(bare.GetMaintenanceCost()->GetInactiveCost(nullptr), 0);
    EXPECT_EQ(bare.GetMaintenanceCost()->GetMaintenanceType(), 0);
}

// --- Hitpoints ----------------------------------------------------------------

TEST(PropertyGroupHitpointsTest, EveryKeyInheritedAndReset)
{
    const std::string keys =
        "<Hitpoints><MaxHitpoints>2000</MaxHitpoints><Invulnerable>1</Invulnerable>"
        "<BurnThresholdPercentage>-1</BurnThresholdPercentage><CallForFeedbackUnits>1</CallForFeedbackUnits>"
        "<ShowIngameMessage>1</ShowIngameMessage><IngameMessageDelayDamage>3000</IngameMessageDelayDamage>"
        "<IngameMessageDelayRegeneration>4000</IngameMessageDelayRegeneration><FireEffect>fire_fx</FireEffect>"
        "<SmokeEffect>smoke_fx</SmokeEffect><FireDamagePerMinute>60</FireDamagePerMinute>"
        "<OnDamageRepairDelay>10000</OnDamageRepairDelay><CallFirefighter>1</CallFirefighter>"
        "<FireDamageIncreasePercentage>15</FireDamageIncreasePercentage>"
        "<FireDamageIncreaseInterval>20000</FireDamageIncreaseInterval><StartFireValue>5</StartFireValue>"
        "<IsWall>1</IsWall></Hitpoints>";
    // Keys are all given non-default values in the parent, so a key that was not passed on to the
    // asset would show up as 0, false or an empty string.
    SPropertyTestChain chain = MakeChain(keys, "<Hitpoints></Hitpoints>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataHitpoints* hp = container->GetHitpoints();
        ASSERT_NE(hp, nullptr);
        EXPECT_EQ(hp->GetMaxHitpoints(nullptr), 2000);
        EXPECT_TRUE(hp->GetInvulnerable());
        // The negative threshold checks that the sign survives both parsing and inheritance.
        EXPECT_EQ(hp->GetBurnThresholdPercentage(), -1);
        EXPECT_TRUE(hp->GetCallForFeedbackUnits());
        EXPECT_TRUE(hp->GetShowIngameMessage());
        EXPECT_EQ(hp->GetIngameMessageDelayDamage(), 3000);
        EXPECT_EQ(hp->GetIngameMessageDelayRegeneration(), 4000);
        EXPECT_STREQ(hp->GetFireEffect(), "fire_fx");
        EXPECT_STREQ(hp->GetSmokeEffect(), "smoke_fx");
        EXPECT_EQ(hp->GetFireDamagePerMinute(), 60);
        EXPECT_EQ(hp->GetOnDamageRepairDelay(), 10000);
        EXPECT_TRUE(hp->GetCallFirefighter());
        EXPECT_EQ(hp->GetFireDamageIncreasePercentage(), 15);
        EXPECT_EQ(hp->GetFireDamageIncreaseInterval(), 20000);
        EXPECT_EQ(hp->GetStartFireValue(), 5);
        EXPECT_TRUE(hp->GetIsWall());
    }
    // Effects: an empty element clears, one with a trailing blank clears and
    // reads nothing, a missing one keeps.
    SPropertyTestChain effects = MakeChain(keys, "<Hitpoints><FireEffect></FireEffect><SmokeEffect >x</SmokeEffect >"
                                                 "<Invulnerable>0</Invulnerable></Hitpoints>");
    EXPECT_STREQ(effects.m_pAsset->GetHitpoints()->GetFireEffect(), "");
    EXPECT_STREQ(effects.m_pAsset->GetHitpoints()->GetSmokeEffect(), "");
    // An explicit 0 overrides the inherited 1, so a flag can be switched off by the asset as well
    // as on.
    EXPECT_FALSE(effects.m_pAsset->GetHitpoints()->GetInvulnerable());

    CPropertyTestFeatures features;
    features.Add("<HitpointUpgrade>" + Modifier("MaxHitpoints", false, 500) + "</HitpointUpgrade>")
        .Add("<HitpointUpgrade>" + Modifier("MaxHitpoints", true, 10) + "</HitpointUpgrade>");
    // The asset group is empty, so the base is the inherited 2000: (2000 + 500) * 1.1 = 2750.
    // Taking the percentage first would give 2700.
    EXPECT_EQ(chain.m_pAsset->GetHitpoints()->GetMaxHitpoints(features.List()), 2750);

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Hitpoints></Hitpoints>");
    const CPropertyDataHitpoints* reset = bare.GetHitpoints();
    EXPECT_EQ(reset->GetMaxHitpoints(nullptr), 0);
    EXPECT_FALSE(reset->GetInvulnerable());
    EXPECT_EQ(reset->GetBurnThresholdPercentage(), 0);
    EXPECT_FALSE(reset->GetCallForFeedbackUnits());
    EXPECT_FALSE(reset->GetShowIngameMessage());
    EXPECT_EQ(reset->GetIngameMessageDelayDamage(), 0);
    EXPECT_EQ(reset->GetIngameMessageDelayRegeneration(), 0);
    // Unset effects are expected as empty strings and not as null: EXPECT_STREQ treats a null
    // pointer as different from an empty string.
    EXPECT_STREQ(reset->GetFireEffect(), "");
    EXPECT_STREQ(reset->GetSmokeEffect(), "");
    EXPECT_EQ(reset->GetFireDamagePerMinute(), 0);
    EXPECT_EQ(reset->GetOnDamageRepairDelay(), 0);
    EXPECT_FALSE(reset->GetCallFirefighter());
    EXPECT_EQ(reset->GetFireDamageIncreasePercentage(), 0);
    EXPECT_EQ(reset->GetFireDamageIncreaseInterval(), 0);
    EXPECT_EQ(reset->GetStartFireValue(), 0);
    EXPECT_FALSE(reset->GetIsWall());
}

// --- RepairShips, HealArmies and Disaster -------------------------------------

TEST(PropertyGroupRepairShipsTest, KeysResetAndThreeUpgradedValues)
{
    const std::string keys =
        "<RepairShips><HealingPointsPerMinute>100</HealingPointsPerMinute><RepairRadius>40</RepairRadius>"
        "<SelfHealingPointsPerMinute>10</SelfHealingPointsPerMinute>"
        "<RepairBuildingsPointsPerMinute>30</RepairBuildingsPointsPerMinute></RepairShips>";
    // Only the radius is overridden, so one group shows the asset's 50 next to three inherited
    // values.
    SPropertyTestChain chain = MakeChain(keys, "<RepairShips><RepairRadius>50</RepairRadius></RepairShips>");
    const CPropertyDataRepairShips* repair = chain.m_pAsset->GetRepairShips();
    EXPECT_EQ(repair->GetHealingPointsPerMinute(nullptr), 100);
    EXPECT_EQ(repair->GetRepairRadius(nullptr), 50);
    EXPECT_EQ(repair->GetSelfHealingPointsPerMinute(nullptr), 10);
    // This getter takes no feature list, so the value is the same whichever upgrades are active.
    EXPECT_EQ(repair->GetRepairBuildingsPointsPerMinute(), 30);

    CPropertyTestFeatures features;
    features.Add("<ShipRepairUpgrade>" + Modifier("HealingPointsPerMinute", true, 50) +
                 Modifier("RepairRadius", false, 10) + Modifier("SelfHealingPointsPerMinute", false, -4) +
                 "</ShipRepairUpgrade>");
    // A single upgrade element changes three keys independently: 100 * 1.5 = 150, 50 + 10 = 60 and
    // 10 - 4 = 6. The radius starts from the asset's own 50 and not from the parent's 40, and a
    // flat modifier may be negative.
    EXPECT_EQ(repair->GetHealingPointsPerMinute(features.List()), 150);
    EXPECT_EQ(repair->GetRepairRadius(features.List()), 60);
    EXPECT_EQ(repair->GetSelfHealingPointsPerMinute(features.List()), 6);

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<RepairShips></RepairShips>");
    EXPECT_EQ(bare.GetRepairShips()->GetHealingPointsPerMinute(nullptr), 0);
    EXPECT_EQ(bare.GetRepairShips()->GetRepairRadius(nullptr), 0);
    EXPECT_EQ(bare.GetRepairShips()->GetSelfHealingPointsPerMinute(nullptr), 0);
    EXPECT_EQ(bare.GetRepairShips()->GetRepairBuildingsPointsPerMinute(), 0);
}

TEST(PropertyGroupHealArmiesTest, KeysInheritedAndReset)
{
    SPropertyTestChain chain = MakeChain(
        "<HealArmies><HealPercentagePerSecond>2048</HealPercentagePerSecond><HealRadius>25</HealRadius></HealArmies>",
        "<HealArmies><HealRadius>30</HealRadius></HealArmies>");
    // The text already holds the raw fixed-point number, so 2048 comes back unscaled as one half.
    // This differs from ActiveCost, where a written 3 is multiplied by 4096 on the way out.
    EXPECT_EQ(chain.m_pAsset->GetHealArmies()->GetHealPercentagePerSecond(), kFixedOne / 2);
    EXPECT_EQ(chain.m_pAsset->GetHealArmies()->GetHealRadius(), 30);
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<HealArmies></HealArmies>");
    EXPECT_EQ(bare.GetHealArmies()->GetHealPercentagePerSecond(), 0);
    EXPECT_EQ(bare.GetHealArmies()->GetHealRadius(), 0);
}

TEST(PropertyGroupDisasterTest, KeysTypesAndReset)
{
    const std::string keys =
        "<Disaster><DisasterType>Sandstorm</DisasterType><AmbientDistance>81920</AmbientDistance>"
        "<SendMessages>1</SendMessages><DisasterSound>901</DisasterSound></Disaster>";
    SPropertyTestChain chain = MakeChain(keys, "<Disaster></Disaster>");
    const CPropertyDataDisaster* disaster = chain.m_pAsset->GetDisaster();
    EXPECT_EQ(disaster->GetDisasterType(), 2);
    // Also stored raw: 81920 = 20 * 4096, which stands for a distance of 20.
    EXPECT_EQ(disaster->GetAmbientDistance(), 20 * kFixedOne);
    EXPECT_TRUE(disaster->GetSendMessages());
    EXPECT_EQ(disaster->GetDisasterSound(), 901);

    struct SCase {
        const char* m_Type;
        int32 m_Expected;
    };
    // The parent is Sandstorm, value 2. Unknown and empty names keep that 2, while thunderstorm
    // and TWISTER match in spite of their case and replace it with 1 and 0.
    const SCase cases[] = {{"Explosion", 2}, {"", 2}, {"thunderstorm", 1}, {"TWISTER", 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Type);
        SPropertyTestChain typed =
            MakeChain(keys, std::string("<Disaster><DisasterType>") + c.m_Type + "</DisasterType></Disaster>");
        EXPECT_EQ(typed.m_pAsset->GetDisaster()->GetDisasterType(), c.m_Expected);
    }

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Disaster></Disaster>");
    EXPECT_EQ(bare.GetDisaster()->GetDisasterType(), 0);
    EXPECT_EQ(bare.GetDisaster()->GetAmbientDistance(), 0);
    EXPECT_FALSE(bare.GetDisaster()->GetSendMessages());
    EXPECT_EQ(bare.GetDisaster()->GetDisasterSound(), 0);
}

// --- Influence, Transport and ItemContainer -----------------------------------

TEST(PropertyGroupInfluenceTest, KindSetsNeededAssetAndUpgradedRadius)
{
    const std::string parent =
        "<Influence><InfluenceRadius>12</InfluenceRadius><InfluenceRadiusType>Residence</InfluenceRadiusType>"
        "<InfluenceRadiusTypeNeeded>Military</InfluenceRadiusTypeNeeded>"
        "<InfluenceAssetNeeded>1001</InfluenceAssetNeeded></Influence>";
    SPropertyTestChain chain = MakeChain(parent, "<Influence></Influence>");
    const CPropertyDataInfluence* influence = chain.m_pAsset->GetInfluence();
    EXPECT_EQ(influence->GetInfluenceRadius(nullptr), 12);
    // Kinds are returned as a bit set in which kind n occupies bit n: Residence is bit 1 (value 2)
    // and Military bit 2 (value 4).
    EXPECT_EQ(influence->GetInfluenceRadiusTypes(), 1u << 1);
    EXPECT_EQ(influence->GetInfluenceRadiusTypesNeeded(), 1u << 2);
    EXPECT_EQ(influence->GetInfluenceAssetNeeded(), 1001);

    CPropertyTestFeatures features;
    features.Add("<PublicBuildingUpgrade>" + Modifier("InfluenceRadius", false, 3) + "</PublicBuildingUpgrade>")
        .Add("<PublicBuildingUpgrade>" + Modifier("InfluenceRadius", true, 20) + "</PublicBuildingUpgrade>");
    // (12 + 3) * 1.2 = 18, with the flat and the percentage part coming from different features.
    // The other order would give 17.4.
    EXPECT_EQ(influence->GetInfluenceRadius(features.List()), 18);

    struct SCase {
        const char* m_Keys;
        uint32 m_Types;
        uint32 m_Needed;
    };
    // Inherited sets are 2 for the types and 4 for the needed ones. A matched element replaces its
    // set: Production and Harbour give 1 + 16 = 17. Case is ignored and the unknown Trade is
    // skipped. A leading semicolon ends up with an empty set, but doubled and trailing ones do no
    // harm, leaving 8 + 16. A blank in the tag name clears the needed set to 0 and reads nothing,
    // while the goods table above ignores such an element.
    const SCase cases[] = {
        {"<InfluenceRadiusType>Production;Harbour</InfluenceRadiusType>", 17, 4},
        {"<InfluenceRadiusType>production;Trade</InfluenceRadiusType>", 1, 4},
        {"<InfluenceRadiusType></InfluenceRadiusType>", 0, 4},
        {"<InfluenceRadiusType>;Production</InfluenceRadiusType>", 0, 4},
        {"<InfluenceRadiusTypeNeeded>OrientResidence;;Harbour;</InfluenceRadiusTypeNeeded>", 2, 8 | 16},
        {"<InfluenceRadiusTypeNeeded >Harbour</InfluenceRadiusTypeNeeded >", 2, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Keys);
        SPropertyTestChain own = MakeChain(parent, std::string("<Influence>") + c.m_Keys + "</Influence>");
        const CPropertyDataInfluence* group = own.m_pAsset->GetInfluence();
        EXPECT_EQ(group->GetInfluenceRadiusTypes(), c.m_Types);
        EXPECT_EQ(group->GetInfluenceRadiusTypesNeeded(), c.m_Needed);
        // Checks the single-kind query against the expected mask bit by bit. For 17 it must be
        // true for kinds 0 and 4 and false for the others.
        for (int32 kind = 0; kind < kInfluenceTypeCount; ++kind) {
            EXPECT_EQ(group->HasInfluenceRadiusType(kind), (c.m_Types & (1u << kind)) != 0) << kind;
        }
        // The count itself is one past the last kind and must answer false.
        EXPECT_FALSE(group->HasInfluenceRadiusType(kInfluenceTypeCount));
    }

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Influence></Influence>");
    EXPECT_EQ(bare.GetInfluence()->GetInfluenceRadius(nullptr), 0);
    EXPECT_EQ(bare.GetInfluence()->GetInfluenceRadiusTypes(), 0u);
    EXPECT_EQ(bare.GetInfluence()->GetInfluenceRadiusTypesNeeded(), 0u);
    EXPECT_EQ(bare.GetInfluence()->GetInfluenceAssetNeeded(), 0);
}

TEST(PropertyGroupTransportTest, KeysResetAndUpgradedSlots)
{
    SPropertyTestChain chain = MakeChain(
        "<Transport><SlotCount>3</SlotCount><SlotCapacity>50</SlotCapacity><Pickup>1</Pickup></Transport>",
        "<Transport><SlotCapacity>40</SlotCapacity></Transport>");
    const CPropertyDataTransport* transport = chain.m_pAsset->GetTransport();
    EXPECT_EQ(transport->GetSlotCount(nullptr), 3);
    EXPECT_EQ(transport->GetSlotCapacity(nullptr), 40);
    EXPECT_TRUE(transport->GetPickup());

    CPropertyTestFeatures features;
    features.Add("<TransportUpgrade>" + Modifier("SlotCount", true, 50) + Modifier("SlotCapacity", false, 10) +
                 "</TransportUpgrade>");
    // 3 * 1.5 = 4.5 truncates to 4 slots. The capacity adds a flat 10 to the asset's own 40.
    EXPECT_EQ(transport->GetSlotCount(features.List()), 4);
    EXPECT_EQ(transport->GetSlotCapacity(features.List()), 50);

    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<Transport></Transport>");
    EXPECT_EQ(bare.GetTransport()->GetSlotCount(nullptr), 0);
    EXPECT_EQ(bare.GetTransport()->GetSlotCapacity(nullptr), 0);
    EXPECT_FALSE(bare.GetTransport()->GetPickup());
}

TEST(PropertyGroupItemContainerTest, SocketsReplaceTheInheritedCounts)
{
    // Counts are read back by position, in the order None, Ship, Warehouse, Quest, Document,
    // Prestige as 0 to 5. The first three are all 1, so the case that sets Ship alone is the one
    // that ties its name to index 1.
    const std::string parent =
        "<ItemContainer><Sockets><None>1</None><Ship>1</Ship><Warehouse>1</Warehouse><Quest>2</Quest>"
        "<Document>3</Document><Prestige>4</Prestige></Sockets></ItemContainer>";
    struct SCase {
        const char* m_Keys;
        // Must hold at least SOCKET_KIND_COUNT entries, because the loop below indexes it up to
        // that count. A new socket kind means widening this array and the rows that fill it.
        int32 m_Counts[6];
    };
    // A Sockets element clears all six counts before its children are read, so Ship 2 leaves the
    // rest at 0 instead of merging with the parent. Without the element, or with a blank in its
    // tag name, the inherited counts remain.
    const SCase cases[] = {
        {"", {1, 1, 1, 2, 3, 4}},
        {"<Sockets><Ship>2</Ship></Sockets>", {0, 2, 0, 0, 0, 0}},
        {"<Sockets></Sockets>", {0, 0, 0, 0, 0, 0}},
        {"<Sockets ><Ship>2</Ship></Sockets >", {1, 1, 1, 2, 3, 4}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Keys);
        SPropertyTestChain chain = MakeChain(parent, std::string("<ItemContainer>") + c.m_Keys + "</ItemContainer>");
        const CPropertyDataItemContainer* items = chain.m_pAsset->GetItemContainer();
        for (int32 kind = 0; kind < CPropertyDataItemContainer::SOCKET_KIND_COUNT; ++kind) {
            EXPECT_EQ(items->GetSocketCount(kind), c.m_Counts[kind]) << kind;
        }
        // Indices on either side of the range return 0.
        EXPECT_EQ(items->GetSocketCount(6), 0);
        EXPECT_EQ(items->GetSocketCount(-1), 0);
    }
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<ItemContainer></ItemContainer>");
    for (int32 kind = 0; kind < CPropertyDataItemContainer::SOCKET_KIND_COUNT; ++kind) {
        EXPECT_EQ(bare.GetItemContainer()->GetSocketCount(kind), 0);
    }
}

// --- PriceBalancing and TradingPrice ------------------------------------------

TEST(PropertyGroupPriceBalancingTest, TableFromTheClassDefaultAndFactors)
{
    // Declared first so that it is destroyed last, after the containers and the document in this
    // test.
    SPriceDefaultGuard guard;
    // The class default block sets gold 10 and minimum factor 50. The nested Wood element carries
    // its own gold price of 99, which must not leak into the default.
    CPropertyTestDocument block("<ProductPrices><BaseGoldPrice>10</BaseGoldPrice><MinTradingPriceFactor>50"
                                "</MinTradingPriceFactor><Wood><BaseGoldPrice>99</BaseGoldPrice></Wood>"
                                "</ProductPrices>");
    CPropertyDataPriceBalancing::ReadClassDefaults(block.Archive());
    ExpectPrice(CPropertyDataPriceBalancing::GetDefaultProductPrice(), 10, 0, 0, 50, 0);

    const std::string defaults =
        "<PriceBalancing><ProductPrices><Wood><BaseGoldPrice>31</BaseGoldPrice><BaseHonourPrice>2</BaseHonourPrice>"
        "<PassiveTradeBasePriceFactor>90</PassiveTradeBasePriceFactor><MaxTradingPriceFactor>150"
        "</MaxTradingPriceFactor></Wood><NoProduct><BaseHonourPrice>7</BaseHonourPrice></NoProduct></ProductPrices>"
        "<PriceCalculatingInterval>30</PriceCalculatingInterval><DemandSupplyFactor>5</DemandSupplyFactor>"
        "<HonourToGoldFactor>200</HonourToGoldFactor><HitpointsToGoldFactor>400</HitpointsToGoldFactor>"
        "</PriceBalancing>";
    // The class default is in place before these groups load, and it supplies the fields a goods
    // entry leaves out.
    SPropertyTestChain chain = MakeChain(defaults, "<PriceBalancing></PriceBalancing>");
    for (const CPropertyDataContainer* container : {chain.m_pParent.get(), chain.m_pAsset.get()}) {
        const CPropertyDataPriceBalancing* prices = container->GetPriceBalancing();
        // Wood takes gold, honour, passive and maximum from its entry, and the minimum of 50 from
        // the class default. NoProduct sets honour 7 only, so its gold is the default 10. Goods 2
        // and 67 have no entry and equal the class default.
        ExpectPrice(prices->GetProductPrice(1), 31, 2, 90, 50, 150);
        ExpectPrice(prices->GetProductPrice(0), 10, 7, 0, 50, 0);
        ExpectPrice(prices->GetProductPrice(2), 10, 0, 0, 50, 0);
        ExpectPrice(prices->GetProductPrice(67), 10, 0, 0, 50, 0);
        EXPECT_EQ(prices->GetPriceCalculatingInterval(), 30);
        EXPECT_EQ(prices->GetDemandSupplyFactor(), 5);
        EXPECT_EQ(prices->GetHonourToGoldFactor(), 200);
        EXPECT_EQ(prices->GetHitpointsToGoldFactor(), 400);
        // An index out of range gives an all-zero record and not the class default, whose gold
        // would be 10.
        ExpectPrice(prices->GetProductPrice(kProductCount), 0, 0, 0, 0, 0);
        ExpectPrice(prices->GetProductPrice(-1), 0, 0, 0, 0, 0);
    }

    // The defaults container takes the class default even without a table.
    CPropertyDataContainer noTable(nullptr, false);
    ReadGroups(noTable, "<PriceBalancing></PriceBalancing>");
    ExpectPrice(noTable.GetPriceBalancing()->GetProductPrice(5), 10, 0, 0, 50, 0);
    // The interval is not part of the class default, so it resets to 0.
    EXPECT_EQ(noTable.GetPriceBalancing()->GetPriceCalculatingInterval(), 0);

    // A template with a table of one goods resets the others to the class
    // default, not to the inherited records.
    CPropertyDataContainer asset(chain.m_pParent.get(), true);
    ReadGroups(asset, "<PriceBalancing><ProductPrices><Tools><BaseGoldPrice>20</BaseGoldPrice></Tools>"
                      "</ProductPrices><DemandSupplyFactor>6</DemandSupplyFactor></PriceBalancing>");
    // Wood falls back from the inherited 31 to the default 10 because a table is present. The
    // plain factors follow the usual rule instead: 6 is overridden and 200 stays inherited.
    ExpectPrice(asset.GetPriceBalancing()->GetProductPrice(1), 10, 0, 0, 50, 0);
    ExpectPrice(asset.GetPriceBalancing()->GetProductPrice(2), 20, 0, 0, 50, 0);
    EXPECT_EQ(asset.GetPriceBalancing()->GetDemandSupplyFactor(), 6);
    EXPECT_EQ(asset.GetPriceBalancing()->GetHonourToGoldFactor(), 200);

    // A table element with a trailing blank is ignored.
    CPropertyDataContainer blank(chain.m_pParent.get(), true);
    ReadGroups(blank, "<PriceBalancing><ProductPrices ><Tools><BaseGoldPrice>20</BaseGoldPrice></Tools>"
                      "</ProductPrices ></PriceBalancing>");
    ExpectPrice(blank.GetPriceBalancing()->GetProductPrice(1), 31, 2, 90, 50, 150);
}

TEST(PropertyGroupTradingPriceTest, KeysInheritedAndReset)
{
    // Only the maximum is overridden, so the asset should show 1000 next to the inherited 500 and
    // 250.
    SPropertyTestChain chain = MakeChain(
        "<TradingPrice><BaseGoldPrice>500</BaseGoldPrice><MinTradingPrice>250</MinTradingPrice>"
        "<MaxTradingPrice>900</MaxTradingPrice></TradingPrice>",
        "<TradingPrice><MaxTradingPrice>1000</MaxTradingPrice></TradingPrice>");
    const CPropertyDataTradingPrice* price = chain.m_pAsset->GetTradingPrice();
    EXPECT_EQ(price->GetBaseGoldPrice(), 500);
    EXPECT_EQ(price->GetMinTradingPrice(), 250);
    EXPECT_EQ(price->GetMaxTradingPrice(), 1000);
    // No class default applies to this group: without a parent the three prices reset to 0.
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<TradingPrice></TradingPrice>");
    EXPECT_EQ(bare.GetTradingPrice()->GetBaseGoldPrice(), 0);
    EXPECT_EQ(bare.GetTradingPrice()->GetMinTradingPrice(), 0);
    EXPECT_EQ(bare.GetTradingPrice()->GetMaxTradingPrice(), 0);
}
