/*
 * Loads small property, template and feature files from a temporary folder and checks the feature
 * containers, talent trees and exclusion sets that come out. The values pass through layers: a
 * feature starts from its template or base asset, and its own elements then change it, while
 * process-wide default records fill list items and some ranges and tables. The sample files give
 * these layers different numbers, so a result shows which layer it came from. The last tests feed
 * cut and damaged input and check that a later whole file still loads properly.
 */
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"

#include "engine/files/ResourceArchive.h"
#include "tests/data/DefinitionTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// DefaultContainerValues fills the records that new list items, ranges and bonus tables start
// from: upgrade GUID 5, duration 10 to 20, bonus 7, and 3 of Wood. The DefaultValues below it fill
// the property defaults. Its values 999 and 1 must not show up in features whose template lacks
// the group, and its two empty balancing groups must pick up the records.
const char* const kProperties =
    "<Properties>\n"
    " <DefaultContainerValues>\n"
    "  <Upgrade><TargetGUIDs><UpgradeGUID>5</UpgradeGUID></TargetGUIDs></Upgrade>\n"
    "  <ExpeditionBalancing><ExpeditionDuration><MinDuration>10</MinDuration><MaxDuration>20</MaxDuration>"
    "</ExpeditionDuration></ExpeditionBalancing>\n"
    "  <ForceTreatyBalancing><TreatyDurationBonus><BonusDuration>7</BonusDuration></TreatyDurationBonus>"
    "</ForceTreatyBalancing>\n"
    "  <TollBalancing><TollProducts><Product>Wood</Product><Amount>3</Amount></TollProducts></TollBalancing>\n"
    " </DefaultContainerValues>\n"
    " <Groups><Group><DefaultValues>\n"
    "  <Standard><Name>unnamed</Name></Standard>\n"
    "  <Document><DocumentText>999</DocumentText></Document>\n"
    "  <CostUpgrade><MoneyCost><Value>1</Value></MoneyCost></CostUpgrade>\n"
    "  <ExpeditionBalancing></ExpeditionBalancing>\n"
    "  <ForceTreatyBalancing></ForceTreatyBalancing>\n"
    " </DefaultValues></Group></Groups>\n"
    "</Properties>\n";

// These values differ from the records on purpose: duration 30 to 40 against 10 to 20, bonuses 1
// and 2 against 7. Changing one to match would stop the tests from telling a template value from a
// record. The "Feature" template has nothing but Standard, which makes it the one to use for
// groups a template lacks.
const char* const kTemplates =
    "<Templates>\n"
    " <Template><Name>Feature</Name><Properties><Standard></Standard></Properties></Template>\n"
    " <Template><Name>Upgrade</Name><Properties><Standard></Standard>\n"
    "  <Upgrade><TargetCategories>Ships</TargetCategories><ShowTargetInTooltip>1</ShowTargetInTooltip>"
    "<TargetGUIDs><Item><UpgradeGUID>1</UpgradeGUID></Item></TargetGUIDs></Upgrade>\n"
    "  <GlobalUpgrade><DemandAmount><Wood><Value>3</Value></Wood><Water><Percental>1</Percental><Value>4</Value>"
    "</Water></DemandAmount></GlobalUpgrade>\n"
    "  <CostUpgrade><MoneyCost><Percental>1</Percental><Value>10</Value></MoneyCost></CostUpgrade>\n"
    " </Properties></Template>\n"
    " <Template><Name>Talent</Name><Properties><Standard></Standard><Talent></Talent></Properties></Template>\n"
    " <Template><Name>Item</Name><Properties><Standard></Standard>\n"
    "  <Item><ItemType>Pet</ItemType><ItemRemoveConditions>DiscoveredWorld</ItemRemoveConditions></Item>\n"
    "  <Preconditions><MinResidentCountPerLevel><Peasant>5</Peasant></MinResidentCountPerLevel></Preconditions>\n"
    "  <ExplosionBalancing><ExplosionRadiusColor><G>9</G><B>9</B></ExplosionRadiusColor></ExplosionBalancing>\n"
    "  <ForceTreatyBalancing><TreatyDurationBonus><Town><BonusDuration>1</BonusDuration></Town>"
    "<City><BonusDuration>2</BonusDuration></City></TreatyDurationBonus></ForceTreatyBalancing>\n"
    "  <ExpeditionBalancing><ExpeditionDuration><MinDuration>30</MinDuration><MaxDuration>40</MaxDuration>"
    "</ExpeditionDuration></ExpeditionBalancing>\n"
    " </Properties></Template>\n"
    "</Templates>\n";

// Extra groups go after Standard inside Values. Without them the asset sets only its GUID and
// otherwise shows its template unchanged.
std::string Feature(const std::string& templateName, int32 guid, const std::string& more = "")
{
    return "<Asset><Template>" + templateName + "</Template><Values><Standard><GUID>" + std::to_string(guid) +
           "</GUID></Standard>" + more + "</Values></Asset>";
}

std::string AssetList(const std::string& body)
{
    return "<AssetList>" + body + "</AssetList>";
}

// Fixture that writes the input files and loads them with one definitions object. Tests call
// LoadFeatures first and then read containers through Get.
class FeatureDefinitionsTest : public CDefinitionFolderTest {
protected:
    // The item-default records are process-wide; every test starts from empty ones.
    void SetUp() override
    {
        CDefinitionFolderTest::SetUp();
        GetFeatureContainerDefaults() = SFeatureContainerDefaults();
    }
    // The paths are relative and resolve inside the temporary folder entered by SetUp. Calling
    // this again puts back a whole schema after a test has cut one of its files.
    void WriteSchema()
    {
        Write("data/config/features/Properties.xml", kProperties);
        Write("data/config/features/Templates.xml", kTemplates);
    }
    // The assertion reports a failed load but leaves only this helper; the calling test goes on
    // with its next line.
    void LoadFeatures(const std::string& features)
    {
        WriteSchema();
        Write("data/config/features/Features.xml", features);
        ASSERT_TRUE(m_Features.Load());
    }
    // A missing GUID is reported as a test failure, and the caller gets a shared container built
    // without defaults, so the reference is valid either way. The groups reached through it can be
    // null, which is why tests check those pointers before relying on them.
    const CFeatureDataContainer& Get(int32 guid)
    {
        const CFeatureDataContainer* feature = m_Features.GetFeature(guid);
        EXPECT_NE(feature, nullptr) << guid;
        static const CFeatureDataContainer s_Empty(nullptr, false);
        return feature != nullptr ? *feature : s_Empty;
    }
    // The test framework builds a new fixture for each test, so this object starts fresh. It is
    // constructed before SetUp changes the folder, hence loading has to wait until the test body.
    CFeatureDefinitions m_Features;
};

} // namespace

// The absolute part is added first and the percentage is then taken of that sum, with integer
// division: 100 + 20 = 120, and 120 * 15 / 100 = 18 gives 138. Taking the percentage of the base
// alone would give 135. In fixed point, 10 units plus 2 make 12, and half of that on top makes 18.
TEST(UpgradeModifierTest, UpgradedValueFormula)
{
    struct SCase {
        int32 m_Base;
        int32 m_Absolute;
        int32 m_Percent;
        int32 m_Expected;
    };
    // The last row ends below zero, so the result is not clamped. The rows with -7 and 33 pin the
    // rounding, which drops the remainder towards zero for either sign.
    const SCase cases[] = {
        {100, 20, 15, 138},   // 120 + 120 * 15 / 100
        {100, 0, 0, 100},
        {100, 0, -15, 85},
        {-7, 0, 50, -10},     // -350 / 100 truncates toward zero to -3
        {33, 0, 10, 36},      // 330 / 100 = 3
        {10, -20, 0, -10},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(UpgradeModifier::ApplyToInt(c.m_Base, c.m_Absolute, c.m_Percent), c.m_Expected)
            << c.m_Base << " " << c.m_Absolute << " " << c.m_Percent;
    }
    // 20.12 values: the absolute part counts whole units.
    EXPECT_EQ(UpgradeModifier::ApplyToFixed(10 * 4096, 2, 50), 18 * 4096);
    // With nothing to add, one whole unit, 4096, comes back unchanged.
    EXPECT_EQ(UpgradeModifier::ApplyToFixed(4096, 0, 0), 4096);

    // The flag marks a percentage. The sum keeps the two kinds apart, so 10 and 5 join to 15
    // percent over 120, the same calculation as the first row above.
    SUpgradeModifierSum sum;
    sum.Add({false, 20});
    sum.Add({true, 10});
    sum.Add({true, 5});
    EXPECT_EQ(sum.Apply(100), 138);
}

// The template sets Ships, which is bit 1. A row therefore shows whether the feature's text
// replaces that mask or leaves it alone.
TEST_F(FeatureDefinitionsTest, UpgradeTargetCategoriesAsAFlagSet)
{
    struct SCase {
        const char* m_Values;
        uint32 m_Mask;
    };
    // An element that is present replaces the mask, even when its text is empty, so it gives 0. A
    // missing element or a missing group keeps the template's 1u << 1. An unknown name is skipped,
    // while an empty name ends the list: "faithbuildings;;Ships" sets just bit 12. Bit 31 is in
    // use, so the mask has to stay unsigned.
    const SCase cases[] = {
        {"<Upgrade><TargetCategories>Ships;FaithBuildings</TargetCategories></Upgrade>", (1u << 1) | (1u << 12)},
        {"<Upgrade><TargetCategories>Ships; FaithBuildings</TargetCategories></Upgrade>", 1u << 1},
        {"<Upgrade><TargetCategories>;Ships</TargetCategories></Upgrade>", 0},
        {"<Upgrade><TargetCategories>faithbuildings;;Ships</TargetCategories></Upgrade>", 1u << 12},
        {"<Upgrade><TargetCategories>Nonsense;ProductionBuildingsOrient</TargetCategories></Upgrade>", 1u << 31},
        {"<Upgrade><TargetCategories>AllBuildingsIsland;</TargetCategories></Upgrade>", 1u},
        {"<Upgrade><TargetCategories></TargetCategories></Upgrade>", 0},
        {"<Upgrade></Upgrade>", 1u << 1},
        {"", 1u << 1},
    };
    // All rows go into one file, with the row index plus 1 as GUID, and the loop below finds them
    // again by the same sum.
    std::string assets;
    for (size_t i = 0; i < std::size(cases); ++i) {
        assets += Feature("Upgrade", static_cast<int32>(i + 1), cases[i].m_Values);
    }
    LoadFeatures(AssetList("<Assets>" + assets + "</Assets>"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].m_Values);
        const CFeatureDataUpgrade* upgrade = Get(static_cast<int32>(i + 1)).GetUpgrade();
        ASSERT_NE(upgrade, nullptr);
        EXPECT_EQ(upgrade->GetTargetCategories(), cases[i].m_Mask);
        // Categories are asked for by bit index, so category 1 corresponds to the mask value 2.
        EXPECT_EQ(upgrade->HasTargetCategory(1), (cases[i].m_Mask & 2u) != 0);
        // No row names this key. It comes from the template and must survive a change to another
        // key of the same group.
        EXPECT_TRUE(upgrade->GetShowTargetInTooltip());
    }
}

// A modifier is a percentage flag and a value, and each can be inherited by itself. Three assets
// cover the cases: the first changes parts of its template's groups, the second adds groups its
// template lacks, and the third changes nothing.
TEST_F(FeatureDefinitionsTest, ModifiersInheritPerKeyAndPerTableEntry)
{
    // The second, empty Item in the target list has no GUID of its own and takes 5 from the
    // record, so the first asset ends up with 8 and 5.
    LoadFeatures(AssetList(
        "<Assets>" +
        Feature("Upgrade", 1,
                "<GlobalUpgrade><DemandAmount><Wood><Percental>1</Percental></Wood></DemandAmount>"
                "<TaxUpgradePercent><Nobleman><Value>-5</Value></Nobleman></TaxUpgradePercent></GlobalUpgrade>"
                "<CostUpgrade><MoneyCost><Value>25</Value></MoneyCost></CostUpgrade>"
                "<Upgrade><TargetGUIDs><Item><UpgradeGUID>8</UpgradeGUID></Item><Item></Item></TargetGUIDs></Upgrade>") +
        // Groups the template lacks start from the built-in values, not Properties.xml.
        Feature("Feature", 2, "<CostUpgrade><ActiveCost><Value>2</Value></ActiveCost></CostUpgrade>"
                              "<ProductionUpgrade><WorkerCount><Value>1</Value></WorkerCount>"
                              "<IsNoriaUpgrade>1</IsNoriaUpgrade></ProductionUpgrade>"
                              "<MilitaryUnitUpgrade><DamageEfficiency><ConstructionSite><Value>6</Value>"
                              "</ConstructionSite></DamageEfficiency></MilitaryUnitUpgrade>"
                              "<BuildCostUpgrade><ProductCost><Water><Value>2</Value></Water></ProductCost>"
                              "</BuildCostUpgrade>") +
        Feature("Upgrade", 3) + "</Assets>"));

    // The tables are indexed by the number behind each name: 1 is Wood, 67 is Water and 10 is
    // Nobleman. For Wood the template gives the value 3 and the asset adds the flag, which makes
    // {true, 3}.
    const CFeatureDataGlobalUpgrade* global = Get(1).GetGlobalUpgrade();
    ASSERT_NE(global, nullptr);
    // Only the named entry and only the named key change.
    EXPECT_EQ(global->GetDemandAmount(1), (UpgradeModifier{true, 3}));
    // Water is named only by the template, so it stays complete although the asset has a
    // DemandAmount element of its own.
    EXPECT_EQ(global->GetDemandAmount(67), (UpgradeModifier{true, 4}));
    // Neither layer names entry 2, so it keeps the built-in zero modifier.
    EXPECT_EQ(global->GetDemandAmount(2), (UpgradeModifier{false, 0}));
    EXPECT_EQ(global->GetTaxUpgradePercent(10), (UpgradeModifier{false, -5}));
    // A modifier with only Value keeps the template's Percental flag.
    EXPECT_EQ(Get(1).GetCostUpgrade()->GetMoneyCost(), (UpgradeModifier{true, 25}));
    // The template's list is replaced; new items start from the record.
    EXPECT_EQ(Get(1).GetUpgrade()->GetTargetGUIDs(), (std::vector<int32>{8, 5}));
    // The third asset is read after the first and still shows the template's own list and cost, so
    // the first asset's changes went into its own copy.
    EXPECT_EQ(Get(3).GetUpgrade()->GetTargetGUIDs(), (std::vector<int32>{1}));
    EXPECT_EQ(Get(3).GetCostUpgrade()->GetMoneyCost(), (UpgradeModifier{true, 10}));

    // Properties.xml holds a money cost of 1, yet this asset must show 0: naming a group the
    // template lacks does not bring in the property defaults.
    const CFeatureDataContainer& plain = Get(2);
    ASSERT_NE(plain.GetCostUpgrade(), nullptr);
    EXPECT_EQ(plain.GetCostUpgrade()->GetMoneyCost(), (UpgradeModifier{false, 0}));
    EXPECT_EQ(plain.GetCostUpgrade()->GetActiveCost(), (UpgradeModifier{false, 2}));
    EXPECT_TRUE(plain.GetProductionUpgrade()->IsNoriaUpgrade());
    EXPECT_EQ(plain.GetProductionUpgrade()->GetWorkerCount(), (UpgradeModifier{false, 1}));
    EXPECT_EQ(plain.GetMilitaryUnitUpgrade()->GetDamageEfficiency(10), (UpgradeModifier{false, 6}));
    EXPECT_EQ(plain.GetBuildCostUpgrade()->GetProductCost(67), (UpgradeModifier{false, 2}));
    // A group named by neither the template nor the asset is not created, so callers have to
    // expect null.
    EXPECT_EQ(plain.GetUpgrade(), nullptr);
    // The property defaults hold every group, with the values of Properties.xml.
    EXPECT_EQ(m_Features.GetPropertyDefinitions()->GetCostUpgrade()->GetMoneyCost(), (UpgradeModifier{false, 1}));
}

// Names are turned into numbers and bit masks here. The first asset replaces template values, the
// second gives an unknown name, the third creates groups its template lacks, and the fourth shows
// the template as it is.
TEST_F(FeatureDefinitionsTest, ItemsPreconditionsSeedsAndDocuments)
{
    LoadFeatures(AssetList(
        "<Assets>" +
        Feature("Item", 1, "<Item><ItemRemoveConditions>SinglePlayer;NoDisasterPlague</ItemRemoveConditions>"
                           "<ItemType>pet</ItemType><Passive>1</Passive><ItemPrice>250</ItemPrice></Item>"
                           "<Preconditions><MinResidentCountPerLevel><Citizen>50</Citizen></MinResidentCountPerLevel>"
                           "<UnlockedTalents><Item><TalentGUID>4</TalentGUID></Item></UnlockedTalents></Preconditions>") +
        Feature("Item", 2, "<Item><ItemType>Dragon</ItemType><ItemQuality>questitem</ItemQuality></Item>") +
        Feature("Feature", 3, "<Document></Document><Seed><GeneratedFertility>Silk</GeneratedFertility>"
                              "<GeneratedFertilityClime>North;South</GeneratedFertilityClime></Seed>"
                              "<GameAction><ActionType>ForceTreaty</ActionType><TargetPlayer>orient</TargetPlayer>"
                              "<ActorType>BuildGUID</ActorType></GameAction>"
                              "<Pet><ModuleName>parrot</ModuleName></Pet>") +
        Feature("Item", 4) + "</Assets>"));

    const CFeatureDataItem* first = Get(1).GetItem();
    ASSERT_NE(first, nullptr);
    // SinglePlayer is 1 and NoDisasterPlague is 8, together 9. The template's DiscoveredWorld, 2,
    // is gone because the text replaces the mask instead of adding to it.
    EXPECT_EQ(first->GetItemRemoveConditions(), 9u);
    EXPECT_TRUE(first->HasItemRemoveCondition(0));
    EXPECT_FALSE(first->HasItemRemoveCondition(1));
    // The asset writes "pet" and the template "Pet"; both give 4, as names match without regard to
    // case.
    EXPECT_EQ(first->GetItemType(), 4);
    EXPECT_TRUE(first->GetPassive());
    EXPECT_EQ(first->GetItemPrice(), 250);
    const CFeatureDataPreconditions* preconditions = Get(1).GetPreconditions();
    ASSERT_NE(preconditions, nullptr);
    EXPECT_EQ(preconditions->GetMinResidentCountPerLevel(8), 50);
    // Index 7 is Peasant, which the template sets to 5. A resident table in the asset resets the
    // levels it does not name, so 5 becomes 0. This differs from the modifier tables, where
    // entries that are not named are kept.
    EXPECT_EQ(preconditions->GetMinResidentCountPerLevel(7), 0);
    EXPECT_EQ(preconditions->GetUnlockedTalents(), (std::vector<int32>{4}));
    // This asset has no resident table, so the template's 5 stays.
    EXPECT_EQ(Get(4).GetPreconditions()->GetMinResidentCountPerLevel(7), 5);

    // An unknown name keeps the template's value.
    EXPECT_EQ(Get(2).GetItem()->GetItemType(), 4);
    EXPECT_EQ(Get(2).GetItem()->GetItemQuality(), 3);
    // The Item element does not name the conditions, so the template's DiscoveredWorld, 2,
    // remains.
    EXPECT_EQ(Get(2).GetItem()->GetItemRemoveConditions(), 2u);

    const CFeatureDataContainer& third = Get(3);
    ASSERT_NE(third.GetDocument(), nullptr);
    // The empty Document element creates the group with its built-in 0. The 999 of Properties.xml
    // is seen only in the property defaults, checked next.
    EXPECT_EQ(third.GetDocument()->GetDocumentText(), 0);
    EXPECT_EQ(m_Features.GetPropertyDefinitions()->GetDocument()->GetDocumentText(), 999);
    EXPECT_EQ(third.GetSeed()->GetGeneratedFertility(), 15);
    // Two names set the two lowest bits, 1 + 2 = 3, and index 1 asks for the second of them.
    EXPECT_EQ(third.GetSeed()->GetGeneratedFertilityClime(), 3u);
    EXPECT_TRUE(third.GetSeed()->HasGeneratedFertilityClime(1));
    EXPECT_EQ(third.GetGameAction()->GetActionType(), 14);
    // "orient" is written in lower case in the asset and is still found.
    EXPECT_EQ(third.GetGameAction()->GetTargetPlayer(), 10);
    EXPECT_EQ(third.GetGameAction()->GetActorType(), 4);
    EXPECT_STREQ(third.GetPet()->GetModuleName(), "parrot");
    // The Standard name comes from the template's defaults, Properties.xml.
    EXPECT_STREQ(third.GetStandard()->GetName(), "unnamed");
}

// Each kind of element treats what it does not name in its own way. An absent element keeps the
// template's value, an entered range or bonus table starts from the record, and a colour starts
// from zero.
TEST_F(FeatureDefinitionsTest, BalancingGroups)
{
    LoadFeatures(AssetList(
        "<Assets>" +
        Feature("Item", 1,
                "<BoardersBalancing><HitpointMultiplier>6144</HitpointMultiplier></BoardersBalancing>"
                "<ExpeditionBalancing><ExpeditionReward>3</ExpeditionReward><ExpeditionProducts><Item><Product>Salt"
                "</Product><BonusProbabilityPerTon>2048</BonusProbabilityPerTon></Item></ExpeditionProducts>"
                "</ExpeditionBalancing>"
                "<ExplosionBalancing><ExplosionRadiusColor><R>255</R></ExplosionRadiusColor></ExplosionBalancing>"
                "<ForceTreatyBalancing><NewTreaty>alliancepact</NewTreaty><TreatyDurationBonus><City>"
                "<BonusDuration>40</BonusDuration></City></TreatyDurationBonus></ForceTreatyBalancing>"
                "<TollBalancing><TollProducts><Item><Product>Unobtainium</Product><Amount>9</Amount></Item>"
                "<Item><Product>Water</Product></Item></TollProducts></TollBalancing>") +
        Feature("Item", 2, "<ExpeditionBalancing><ExpeditionFailureDamageRange><MaxDamagePercent>60"
                           "</MaxDamagePercent></ExpeditionFailureDamageRange></ExpeditionBalancing>"
                           "<ForceTreatyBalancing></ForceTreatyBalancing>") +
        "</Assets>"));

    const CFeatureDataContainer& first = Get(1);
    EXPECT_EQ(first.GetBoardersBalancing()->GetHitpointMultiplier(), 6144);
    // Without "ExpeditionDuration" the template's range stays.
    const CFeatureDataExpeditionBalancing* expedition = first.GetExpeditionBalancing();
    // The asset does have an ExpeditionBalancing group, but with other elements. That must not
    // pull in the record's 10 and 20.
    EXPECT_EQ(expedition->GetMinDuration().m_MinDuration, 30);
    EXPECT_EQ(expedition->GetMinDuration().m_MaxDuration, 40);
    EXPECT_EQ(expedition->GetExpeditionReward(), 3);
    ASSERT_EQ(expedition->GetExpeditionProducts().size(), 1u);
    EXPECT_EQ(expedition->GetExpeditionProducts()[0].m_Product, 29);
    EXPECT_EQ(expedition->GetExpeditionProducts()[0].m_BonusProbabilityPerTon, 2048);
    // A colour element zeroes the channels it does not name.
    const CFeatureDataExplosionBalancing* explosion = first.GetExplosionBalancing();
    // The template sets green and blue to 9. The asset names red alone, so the colour becomes 255,
    // 0, 0 and not 255, 9, 9.
    EXPECT_EQ(explosion->GetExplosionRadiusColor(0), 255);
    EXPECT_EQ(explosion->GetExplosionRadiusColor(1), 0);
    EXPECT_EQ(explosion->GetExplosionRadiusColor(2), 0);
    // A bonus table resets the levels it does not name to the record.
    const CFeatureDataForceTreatyBalancing* treaty = first.GetForceTreatyBalancing();
    EXPECT_EQ(treaty->GetNewTreaty(), 7);
    // Index 4 is City and index 3 is Town. The template gives Town 1, but the asset's table names
    // only City, so Town falls back to the record's 7, as does level 0.
    EXPECT_EQ(treaty->GetTreatyDurationBonus(4), 40);
    EXPECT_EQ(treaty->GetTreatyDurationBonus(3), 7);
    EXPECT_EQ(treaty->GetTreatyDurationBonus(0), 7);
    // List items start from the record: unknown product keeps Wood, missing amount keeps 3.
    const std::vector<TollProduct>& toll = first.GetTollBalancing()->GetTollProducts();
    // An item with an unknown product name is kept, not dropped, so both items count.
    ASSERT_EQ(toll.size(), 2u);
    EXPECT_EQ(toll[0].m_Product, 1);
    EXPECT_EQ(toll[0].m_Amount, 9);
    EXPECT_EQ(toll[1].m_Product, 67);
    EXPECT_EQ(toll[1].m_Amount, 3);

    // An entered range starts from the record, not the template.
    const CFeatureDataExpeditionBalancing* second = Get(2).GetExpeditionBalancing();
    // Properties.xml gives the record no damage range, so the lower end is 0 and only the named
    // maximum of 60 is set.
    EXPECT_EQ(second->GetMinDamagePercent().m_MinDamagePercent, 0);
    EXPECT_EQ(second->GetMinDamagePercent().m_MaxDamagePercent, 60);
    // Without a bonus element the template's table stays.
    EXPECT_EQ(Get(2).GetForceTreatyBalancing()->GetTreatyDurationBonus(3), 1);
    // Together with the check above this shows that an empty balancing group keeps the template's
    // 1 and 2, where the record would give 7 for both.
    EXPECT_EQ(Get(2).GetForceTreatyBalancing()->GetTreatyDurationBonus(4), 2);

    // The property defaults take the records when their elements are absent.
    const CFeaturePropertyDefinitions* defaults = m_Features.GetPropertyDefinitions();
    EXPECT_EQ(defaults->GetExpeditionBalancing()->GetMinDuration().m_MinDuration, 10);
    EXPECT_EQ(defaults->GetExpeditionBalancing()->GetMinDuration().m_MaxDuration, 20);
    // The bonus group in the property defaults is empty, so a level that no file names still gets
    // the record's 7.
    EXPECT_EQ(defaults->GetForceTreatyBalancing()->GetTreatyDurationBonus(9), 7);
}

namespace {

// Talents nested as the trees are: Groups > Group "Talents" > Groups > tree
// Group > Groups > row Group > Groups > column Group > Assets.
std::string TalentFile()
{
    // These helpers close one nesting level each. The group names inside them are only labels; the
    // position among sibling groups gives the tree, row and column.
    auto column = [](const std::string& assets) {
        return "<Group><Name>Column</Name><Assets>" + assets + "</Assets></Group>";
    };
    auto row = [](const std::string& columns) { return "<Group><Name>Row</Name><Groups>" + columns + "</Groups></Group>"; };
    auto tree = [](const std::string& rows) { return "<Group><Name>Tree</Name><Groups>" + rows + "</Groups></Group>"; };
    // The first tree has two rows: one with columns holding 100 and then 101 and 102, the other
    // with the single talent 103. The second tree holds a plain feature, and the third holds
    // talent 120 and so must keep index 2.
    const std::string talents =
        tree(row(column(Feature("Talent", 100)) + column(Feature("Talent", 101) + Feature("Talent", 102))) +
             row(column(Feature("Talent", 103)))) +
        // A tree without talents stays a null entry.
        tree(row(column(Feature("Feature", 110)))) +
        tree(row(column(Feature("Talent", 120))));
    // Talents 1 and 2 lie outside the "Talents" group, one before it and one after it. "Later"
    // repeats the full tree nesting, so a loader that went on collecting after leaving "Talents"
    // would give a fourth tree.
    return AssetList("<Groups>"
                     "<Group><Name>Items</Name><Assets>" + Feature("Talent", 1) + "</Assets></Group>"
                     "<Group><Name>Talents</Name><Groups>" + talents + "</Groups></Group>"
                     "<Group><Name>Later</Name><Groups>" + tree(row(column(Feature("Talent", 2)))) + "</Groups></Group>"
                     "</Groups>");
}

} // namespace

TEST_F(FeatureDefinitionsTest, TalentTreesFollowTheGroupNesting)
{
    LoadFeatures(TalentFile());
    const std::vector<CTalentTreeDefinition*>& trees = m_Features.GetTalentTrees();
    // The tree without talents still takes up index 1. Leaving it out would move the last tree
    // from 2 to 1, so code that walks this array has to allow for null entries.
    ASSERT_EQ(trees.size(), 3u);
    ASSERT_NE(trees[0], nullptr);
    EXPECT_EQ(trees[1], nullptr);
    ASSERT_NE(trees[2], nullptr);

    struct SCell {
        int32 m_Tree;
        int32 m_Row;
        int32 m_Column;
        std::vector<int32> m_GUIDs;
    };
    // Columns count from 0 again in each row, and rows again in each tree. Talents 101 and 102
    // share a column and so share one cell, in file order.
    const SCell cells[] = {
        {0, 0, 0, {100}},
        {0, 0, 1, {101, 102}},
        {0, 1, 0, {103}},
        {2, 0, 0, {120}},
    };
    // Counting the cells as well catches extra ones, such as empty cells, that looking up the
    // expected ones would miss.
    size_t cellCount = 0;
    for (const SCell& cell : cells) {
        const CTalentDefinition* found = trees[cell.m_Tree]->GetCell(cell.m_Row, cell.m_Column);
        ASSERT_NE(found, nullptr) << cell.m_Tree << " " << cell.m_Row << " " << cell.m_Column;
        EXPECT_EQ(found->GetTalentGUIDs(), cell.m_GUIDs);
    }
    for (const CTalentTreeDefinition* tree : trees) {
        cellCount += tree != nullptr ? tree->GetCells().size() : 0;
    }
    EXPECT_EQ(cellCount, std::size(cells));
    // Talents outside "Talents" are features, but in no tree.
    EXPECT_NE(m_Features.GetFeature(1), nullptr);
    // Being listed in a tree and being found by GUID are separate: these two have no cell but are
    // loaded all the same.
    EXPECT_NE(m_Features.GetFeature(2), nullptr);
    EXPECT_NE(m_Features.GetFeature(110), nullptr);
}

// After three loads in all, a cell that was not emptied in between would list talent 100 three
// times.
TEST_F(FeatureDefinitionsTest, ReloadListsEachTalentOnceAndKeepsTheTrees)
{
    LoadFeatures(TalentFile());
    // Both pointers are taken before the reloads. The tree must be the same object afterwards,
    // whereas the feature must be a new one.
    const CTalentTreeDefinition* firstTree = m_Features.GetTalentTrees()[0];
    const CFeatureDataContainer* oldTalent = m_Features.GetFeature(100);
    ASSERT_TRUE(m_Features.Load());
    ASSERT_TRUE(m_Features.Load());
    ASSERT_EQ(m_Features.GetTalentTrees().size(), 3u);
    EXPECT_EQ(m_Features.GetTalentTrees()[0], firstTree);
    EXPECT_EQ(firstTree->GetCell(0, 1)->GetTalentGUIDs(), (std::vector<int32>{101, 102}));
    EXPECT_EQ(firstTree->GetCell(0, 0)->GetTalentGUIDs(), (std::vector<int32>{100}));
    // Containers of the earlier load stay readable.
    EXPECT_NE(m_Features.GetFeature(100), oldTalent);
    // The old pointer is still read after two more loads, so a reload must not destroy the
    // containers it replaces.
    EXPECT_EQ(oldTalent->GetStandard()->GetGUID(), 100);
}

// An item is excluded when its removal conditions share at least one bit with the selected mask.
TEST_F(FeatureDefinitionsTest, ExcludedItemsByRemovalCondition)
{
    // The masks are 1 for the first item, 1 + 4 = 5 for the second and 8 for the third, while the
    // sixth takes 2 from its template. The fourth has an Item group without conditions and the
    // fifth has no such group, so no mask excludes either of them.
    LoadFeatures(AssetList(
        "<Assets>" + Feature("Item", 1, "<Item><ItemRemoveConditions>SinglePlayer</ItemRemoveConditions></Item>") +
        Feature("Item", 2, "<Item><ItemRemoveConditions>NoDisasterFire;SinglePlayer</ItemRemoveConditions></Item>") +
        Feature("Item", 3, "<Item><ItemRemoveConditions>NoDisasterPlague</ItemRemoveConditions></Item>") +
        Feature("Feature", 4, "<Item></Item>") + Feature("Feature", 5) + Feature("Item", 6) + "</Assets>"));
    struct SCase {
        uint32 m_Mask;
        std::set<int32> m_Excluded;
    };
    // Mask 1 hits items 1 and 2, and mask 4 hits only item 2, since 5 contains both bits. The row
    // with 0 follows the one with 15 and so shows that the set is emptied.
    const SCase cases[] = {
        {1, {1, 2}}, {2, {6}}, {4, {2}}, {8, {3}}, {15, {1, 2, 3, 6}}, {0, {}},
    };
    for (const SCase& c : cases) {
        // Nothing is cleared between the rows, so each selection has to replace the one before it.
        m_Features.SelectExcludedItems(c.m_Mask);
        EXPECT_EQ(m_Features.GetExcludedItems(), c.m_Excluded) << c.m_Mask;
        for (int32 guid = 1; guid <= 6; ++guid) {
            EXPECT_EQ(m_Features.IsNotExcluded(guid), c.m_Excluded.count(guid) == 0);
        }
    }
    m_Features.SelectExcludedItems(1);
    m_Features.ClearExcludedItems();
    EXPECT_TRUE(m_Features.IsNotExcluded(1));
}

// A later definition with the same GUID wins, whether it comes from the same file, a world file or
// an archive member.
TEST_F(FeatureDefinitionsTest, ReplacementWorldOverrideAndArchiveMember)
{
    // The second asset is built on GUID 1 before that GUID is defined again. It must keep what it
    // took from the first definition, although lookups of 1 then give the plain feature.
    LoadFeatures(AssetList("<Assets>" + Feature("Item", 1) +
                           "<Asset><BaseAssetGUID>1</BaseAssetGUID><Values><Standard><GUID>2</GUID></Standard></Values>"
                           "</Asset>" +
                           Feature("Feature", 1) + "</Assets>"));
    // The second asset with GUID 1 replaces the first completely.
    EXPECT_EQ(Get(1).GetItem(), nullptr);
    // The asset built on the replaced one keeps its values and a valid parent.
    ASSERT_NE(Get(2).GetItem(), nullptr);
    // The defaults pointer leads to the replaced asset. Its item type 4, Pet, came from the
    // template, so the parent must still be alive and readable.
    EXPECT_EQ(Get(2).GetDefaults()->GetItem()->GetItemType(), 4);

    // The world path loses its extension and gets "_Features.xml", so "worlds/Sea.www" leads to
    // this file. It starts at Assets, without an AssetList around it.
    Write("worlds/Sea_Features.xml", "<Assets>" + Feature("Item", 1) + Feature("Item", 3) + "</Assets>");
    EXPECT_TRUE(m_Features.LoadWorldOverrides(Wide("worlds/Sea.www").c_str()));
    // GUID 1 was a plain feature without an Item group until now, so a group here proves that the
    // world file replaced it.
    EXPECT_NE(Get(1).GetItem(), nullptr);
    EXPECT_NE(m_Features.GetFeature(3), nullptr);

    // The member starts at Groups, yet another top level than the world file and the main features
    // file have.
    const std::string member = "<Groups><Group><Assets>" + Feature("Item", 4) + "</Assets></Group></Groups>";
    CResourceArchiveWriter writer;
    ASSERT_TRUE(writer.AddMember(u"Features.xml", reinterpret_cast<const BYTE*>(member.data()),
                                 static_cast<uint32>(member.size()), 0, false));
    const std::string garbage = "\x01\x02<<";
    ASSERT_TRUE(writer.AddMember(u"Broken.xml", reinterpret_cast<const BYTE*>(garbage.data()),
                                 static_cast<uint32>(garbage.size()), 0, true));
    ASSERT_TRUE(writer.Save(Absolute("user.zqa"), false));
    EXPECT_TRUE(m_Features.LoadArchiveOverride(Wide(Absolute("user.zqa")).c_str(), u"Features.xml"));
    EXPECT_NE(m_Features.GetFeature(4), nullptr);
    // A member that parses to nothing still counts as merged; a missing one does not.
    EXPECT_TRUE(m_Features.LoadArchiveOverride(Wide(Absolute("user.zqa")).c_str(), u"Broken.xml"));
    EXPECT_FALSE(m_Features.LoadArchiveOverride(Wide(Absolute("user.zqa")).c_str(), u"Gone.xml"));
    // Here the archive file itself does not exist, which gives the same false as a missing member.
    EXPECT_FALSE(m_Features.LoadArchiveOverride(Wide(Absolute("Features.zqa")).c_str(), u"Features.xml"));
}

// Only the return of each call counts for the bad inputs, so the result of Load is not checked in
// the loop.
TEST_F(FeatureDefinitionsTest, MalformedFeatureFilesNeverBreakTheLoad)
{
    WriteSchema();
    // The rows are an empty file, a file that ends inside a deeply nested talent, plain text and
    // empty names where items are expected, and more closing tags than opening ones.
    const char* const cases[] = {
        "",
        "<AssetList><Groups><Group><Name>Talents</Name><Groups><Group><Groups><Group><Groups><Group><Assets>"
        "<Asset><Template>Talent</Template><Values><Standard><GUID>1",
        "<AssetList><Assets><Asset><Template>Item</Template><Values><Item><ItemRemoveConditions>;;;;"
        "</ItemRemoveConditions><ItemType></ItemType></Item><Upgrade><TargetGUIDs>x</TargetGUIDs></Upgrade>"
        "<GlobalUpgrade><DemandAmount>text</DemandAmount></GlobalUpgrade></Values></Asset></Assets></AssetList>",
        "<AssetList></AssetList></AssetList></AssetList>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Write("data/config/features/Features.xml", text);
        m_Features.Load();
    }
    // Many sibling trees under "Talents" grow the array only as far as the file goes.
    std::string trees;
    // Five hundred trees without talents come first, so the talent in the last group must land at
    // index 500 and make the array 501 long.
    for (int32 i = 0; i < 500; ++i) {
        trees += "<Group><Name>T</Name></Group>";
    }
    trees += "<Group><Name>T</Name><Groups><Group><Assets>" + Feature("Talent", 7) + "</Assets></Group></Groups></Group>";
    Write("data/config/features/Features.xml",
          AssetList("<Groups><Group><Name>Talents</Name><Groups>" + trees + "</Groups></Group></Groups>"));
    ASSERT_TRUE(m_Features.Load());
    ASSERT_EQ(m_Features.GetTalentTrees().size(), 501u);
    // The talent sits directly in the row group, with no column group below it. The row is
    // therefore 0 and the column is still -1, and the cell has to be found under exactly that
    // pair.
    EXPECT_EQ(m_Features.GetTalentTrees()[500]->GetCell(0, -1)->GetTalentGUIDs(), (std::vector<int32>{7}));
}

// One definitions object takes every damaged input in turn, so whatever a broken load leaves
// behind is carried into the next one. The check at the end depends on none of it lasting.
TEST_F(FeatureDefinitionsTest, CutAndDamagedFilesLoadWithoutHarm)
{
    WriteSchema();
    const std::string whole = TalentFile();
    // Every cut of the file, and of the templates file, is read without harm.
    for (size_t length = 0; length < whole.size(); length += 7) {
        Write("data/config/features/Features.xml", whole.substr(0, length));
        m_Features.Load();
    }
    const std::string templates = kTemplates;
    for (size_t length = 0; length < templates.size(); length += 11) {
        Write("data/config/features/Templates.xml", templates.substr(0, length));
        // The features file was last written as a cut one, so it is put back whole; only the
        // templates are damaged in this loop.
        Write("data/config/features/Features.xml", whole);
        m_Features.Load();
    }
    // Damaged bytes at fixed places.
    WriteSchema();
    // Each round changes one byte in a fresh copy, so the damage does not add up.
    for (size_t position = 0; position < whole.size(); position += 13) {
        std::string damaged = whole;
        // XOR with a value other than zero always changes the byte. At position 0 the "<", 0x3C,
        // becomes 0x66, the letter "f", so the first tag loses its opening.
        damaged[position] = static_cast<char>(damaged[position] ^ 0x5A);
        Write("data/config/features/Features.xml", damaged);
        m_Features.Load();
    }
    // Archives that are no archives, or cut short.
    Write("junk.zqa", "Resource File V2.0 but not really");
    EXPECT_FALSE(m_Features.LoadArchiveOverride(Wide(Absolute("junk.zqa")).c_str(), u"Features.xml"));
    const std::string member = "<Assets>" + Feature("Item", 4) + "</Assets>";
    CResourceArchiveWriter writer;
    ASSERT_TRUE(writer.AddMember(u"Features.xml", reinterpret_cast<const BYTE*>(member.data()),
                                 static_cast<uint32>(member.size()), 0, true));
    std::vector<BYTE> image;
    ASSERT_TRUE(writer.BuildImage(image, false));
    // An archive short of just its last byte must be refused as well. Each length has to stay
    // within the image, because the string below reads that many bytes from it.
    for (size_t length : {size_t(0), size_t(100), size_t(1048), image.size() - 1}) {
        Write("cut.zqa", std::string(reinterpret_cast<const char*>(image.data()), length));
        EXPECT_FALSE(m_Features.LoadArchiveOverride(Wide(Absolute("cut.zqa")).c_str(), u"Features.xml")) << length;
    }
    // The same files whole still load.
    Write("data/config/features/Features.xml", whole);
    // The schema has been whole since before the byte damage, so this load must give the usual
    // trees, with each talent listed once in spite of all the loads before.
    ASSERT_TRUE(m_Features.Load());
    EXPECT_EQ(m_Features.GetTalentTrees()[0]->GetCell(0, 1)->GetTalentGUIDs(), (std::vector<int32>{101, 102}));
}
