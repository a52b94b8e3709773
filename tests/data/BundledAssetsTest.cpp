/*
 * Loads the bundled asset definitions anew for each test and compares them with values written out
 * in the tests. The fixture makes the game folder the working directory before loading and
 * restores the old one afterwards, so the relative data paths resolve. The tests then look assets
 * up by GUID and follow their property group pointers, where a null pointer means that the asset
 * lacks the group. They cover the completeness of the load, the links between producers and
 * factories, and single values of chosen assets.
 */
#include "data/AssetDefinitions.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Reads the game folder's own asset files; nothing is written there.
class BundledAssetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the folder is entered: read afterwards, it would name the game folder
        // and TearDown would leave the process there for the next test.
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        // A fatal failure in SetUp skips the test body but not TearDown, so the bodies may take
        // loaded assets for granted and the folder is still restored.
        ASSERT_TRUE(m_Assets.Load());
    }
    void TearDown() override { std::filesystem::current_path(m_OldFolder); }

    // Returns a reference so that callers can chain getters. A missing GUID is recorded as a
    // non-fatal failure and the test goes on with an empty container, so a group that may be
    // absent needs its own null check before use.
    const CPropertyDataContainer& Find(int32 guid) const
    {
        const CPropertyDataContainer* asset = m_Assets.FindByGUID(guid);
        EXPECT_NE(asset, nullptr) << "GUID " << guid;
        // Static because the reference outlives the call; a local container would be gone by the
        // time the caller reads it.
        static const CPropertyDataContainer s_None(nullptr, false);
        return asset != nullptr ? *asset : s_None;
    }
    // Counts occurrences that don't overlap, as each search resumes behind the last match: "aa" in
    // "aaaa" is found at 0 and 2, giving 2. The searched text must not be empty, or the position
    // would never advance and the loop would not end.
    static int32 Count(const std::string& text, const std::string& what)
    {
        int32 count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
            ++count;
        }
        return count;
    }

    std::filesystem::path m_OldFolder;
    // Owns the assets that Find hands out, so those references hold only as long as the fixture
    // object of the running test.
    CAssetDefinitions m_Assets;
};

} // namespace

TEST_F(BundledAssetsTest, EveryAssetIsStoredUnderItsOwnGUID)
{
    std::ifstream file("data/config/game/Assets.xml", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    // Counts the raw tag independently of the loader. The closing bracket matters: "<Assets>" and
    // "</Asset>" don't match, and neither would an opening tag with attributes.
    const int32 written = Count(text.str(), "<Asset>");
    // Without this, an empty file and an empty load would agree at 0 and pass.
    EXPECT_GT(written, 0);
    // No asset was skipped and no two share a GUID.
    EXPECT_EQ(static_cast<int32>(m_Assets.GetAssets().size()), written);
    // Equal sizes mean that the Standard group's list covers as many assets as were written, which
    // the loop below relies on when it uses GetStandard() unchecked.
    EXPECT_EQ(static_cast<int32>(m_Assets.GetGroupAssetList(PROPERTYGROUP_STANDARD).size()), written);
    for (const auto& [guid, asset] : m_Assets.GetAssets()) {
        EXPECT_EQ(asset->GetStandard()->GetGUID(), guid);
        EXPECT_FALSE(asset->GetStandard()->GetName().IsEmpty()) << guid;
        EXPECT_TRUE(asset->GetStandard()->HasVersion(VersionFromName("Quorvessa", -1))) << guid;
    }
}

TEST_F(BundledAssetsTest, TheFirstObjectTypesAreFoundByGUID)
{
    const CPropertyDataContainer& tuning = Find(1);
    // Compares addresses, not contents: the global pointers must designate the groups of this very
    // asset, so a copy with equal values would fail.
    EXPECT_EQ(g_pBalancing, tuning.GetBalancing());
    EXPECT_EQ(g_pFeedbackBalancing, tuning.GetFeedbackBalancing());
    EXPECT_EQ(g_pGUIBalancing, tuning.GetGUIBalancing());
    ASSERT_NE(tuning.GetGlobalUpgrades(), nullptr);
    // The limit is held in fixed point, so 20 ships read as 20 * kFixedOne and not as a plain 20.
    EXPECT_EQ(tuning.GetGlobalUpgrades()->GetShipLimit(), 20 * kFixedOne);

    const CPropertyDataContainer& warehouse = Find(101001);
    ASSERT_NE(warehouse.GetBuilding(), nullptr);
    EXPECT_EQ(warehouse.GetBuilding()->GetBuildingType(), BuildingTypeFromName("Kontor", -1));
    EXPECT_TRUE(warehouse.GetBuilding()->GetHarbourOrigin());
    EXPECT_TRUE(warehouse.GetBlocking()->HasBlockingRule(BlockingRuleFromName("CoastBuilding", -1)));
    EXPECT_NE(warehouse.GetWarehouse(), nullptr);

    const CPropertyDataContainer& street = Find(101101);
    // A street has blocking rules without being a building, so code that handles placed assets
    // can't assume a building group.
    EXPECT_EQ(street.GetBuilding(), nullptr);
    EXPECT_TRUE(street.GetBlocking()->HasBlockingRule(BlockingRuleFromName("OverStreetAndOrnament", -1)));
    EXPECT_FALSE(street.GetBlocking()->HasBlockingRule(BlockingRuleFromName("CivilBuilding", -1)));

    const CPropertyDataContainer& residence = Find(102001);
    EXPECT_EQ(residence.GetBuilding()->GetBuildingType(), BuildingTypeFromName("Residence", -1));
    EXPECT_EQ(residence.GetBuilding()->GetBuildingLevel(), PopulationLevelFromName("Peasant", -1));
    EXPECT_EQ(residence.GetObject()->GetVariations().size(), 2u);
    EXPECT_NE(residence.GetResidenceBuilding(), nullptr);

    const CPropertyDataContainer& farm = Find(103001);
    EXPECT_EQ(farm.GetBuilding()->GetBuildingType(), BuildingTypeFromName("Farm", -1));
    EXPECT_NE(farm.GetFarm(), nullptr);
    EXPECT_EQ(farm.GetWareProduction()->GetProduct(), ProductFromName("Wheat", -1));
    const CPropertyDataContainer& field = Find(103002);
    EXPECT_EQ(field.GetBuilding()->GetBuildingType(), BuildingTypeFromName("Farmfield", -1));
    EXPECT_NE(field.GetFarmfield(), nullptr);

    const CPropertyDataContainer& ship = Find(104001);
    EXPECT_EQ(ship.GetObject()->GetObjectPlacement(), ObjectPlacementFromName("Water", -1));
    EXPECT_EQ(ship.GetObject()->GetObjectType(), ObjectTypeFromName("Handle", -1));
    EXPECT_NE(ship.GetShip(), nullptr);
    EXPECT_EQ(ship.GetBuilding(), nullptr);

    EXPECT_EQ(Find(100001).GetNature()->GetNatureType(), NatureTypeFromName("Stone", -1));
}

TEST_F(BundledAssetsTest, EveryFactoryIsFedByItsPredecessors)
{
    const CAssetDefinitions::AssetList& factories = m_Assets.GetGroupAssetList(PROPERTYGROUP_FACTORY);
    // Fatal, because the loop would check nothing on an empty list and the test would pass.
    ASSERT_FALSE(factories.empty());
    for (const CPropertyDataContainer* factory : factories) {
        // Adds the factory's name to each failure inside the loop, which otherwise wouldn't tell
        // which factory it concerns.
        SCOPED_TRACE(factory->GetStandard()->GetName().GetString());
        ASSERT_NE(factory->GetWareProduction(), nullptr);
        const int32 raw = factory->GetFactory()->GetRawMaterial1();
        EXPECT_NE(raw, 0);
        EXPECT_GT(factory->GetFactory()->GetRawNeeded1(nullptr), 0);
        // A set, so two predecessors with the same product leave one entry and the count below is
        // either 0 or 1.
        std::set<int32> supplied;
        for (int32 guid : factory->GetWareProduction()->GetPredecessorGUIDs()) {
            const CPropertyDataContainer& producer = Find(guid);
            ASSERT_NE(producer.GetWareProduction(), nullptr);
            supplied.insert(producer.GetWareProduction()->GetProduct());
            // The link must be written on both sides: a producer named as predecessor has to list
            // this factory among its successors.
            const std::vector<int32>& successors = producer.GetWareProduction()->GetSuccessorGUIDs();
            EXPECT_NE(std::find(successors.begin(), successors.end(), factory->GetStandard()->GetGUID()),
                      successors.end());
        }
        // Also fails for a factory without predecessors, since the set is then empty and the count
        // 0.
        EXPECT_EQ(supplied.count(raw), 1u);
    }
    // The smelter turns the mine's ore into iron.
    EXPECT_EQ(Find(103102).GetWareProduction()->GetProduct(), ProductFromName("Iron", -1));
    EXPECT_EQ(Find(103101).GetWareProduction()->GetProduct(), ProductFromName("IronOre", -1));
    EXPECT_EQ(Find(103101).GetObject()->GetObjectPosition(), PositionTypeFromName("Mine", -1));
}

// The bundled object types carry the values their groups read, through the
// templates and the class defaults.
TEST_F(BundledAssetsTest, BundledTypesReadTheirGroupValues)
{
    const SFeatureList none;

    const CPropertyDataContainer& warehouse = Find(101001);
    ASSERT_NE(warehouse.GetWarehouse(), nullptr);
    EXPECT_EQ(warehouse.GetWarehouse()->GetCapacity(none), 30);
    ASSERT_NE(warehouse.GetBuildCost(), nullptr);
    EXPECT_EQ(warehouse.GetBuildCost()->GetMoneyCost(none), 2000);
    ASSERT_NE(warehouse.GetHitpoints(), nullptr);
    EXPECT_EQ(warehouse.GetHitpoints()->GetMaxHitpoints(none), 3000);
    ASSERT_NE(warehouse.GetInfluence(), nullptr);
    EXPECT_EQ(warehouse.GetInfluence()->GetInfluenceRadius(none), 16);

    const CPropertyDataContainer& house = Find(102001);
    ASSERT_NE(house.GetResidenceBuilding(), nullptr);
    EXPECT_EQ(house.GetResidenceBuilding()->GetMaxResidentCount(none), 8);
    // Not given by the second-level house itself: the group's defaults.
    const CPropertyDataContainer& second = Find(102002);
    ASSERT_NE(second.GetBuildCost(), nullptr);
    EXPECT_EQ(second.GetBuildCost()->GetMoneyCost(none), 0);
    // The first-level house gives a cost of its own, which shows that the 0 above isn't simply
    // what each house reads.
    EXPECT_EQ(house.GetBuildCost()->GetMoneyCost(none), 50);

    const CPropertyDataContainer& farm = Find(103001);
    ASSERT_NE(farm.GetInfluence(), nullptr);
    EXPECT_EQ(farm.GetInfluence()->GetInfluenceRadius(none), 10);
    ASSERT_NE(farm.GetHitpoints(), nullptr);
    EXPECT_EQ(farm.GetHitpoints()->GetMaxHitpoints(none), 800);

    const CPropertyDataContainer& ship = Find(104001);
    ASSERT_NE(ship.GetTransport(), nullptr);
    EXPECT_EQ(ship.GetTransport()->GetSlotCount(none), 4);
    ASSERT_NE(ship.GetShip(), nullptr);
    EXPECT_EQ(ship.GetShip()->GetVisionRadius(none), 24);
    ASSERT_NE(ship.GetWalking(), nullptr);
    EXPECT_EQ(ship.GetWalking()->GetWalkingSpeed(none), 6144);

    const CPropertyDataContainer& swordsman = Find(105001);
    ASSERT_NE(swordsman.GetWalking(), nullptr);
    EXPECT_EQ(swordsman.GetWalking()->GetWalkingSpeed(none), 4096);
    EXPECT_NE(swordsman.GetMilitaryObject(), nullptr);
    // Ships and soldiers both have a walking group; the ship group is what tells them apart here.
    EXPECT_EQ(swordsman.GetShip(), nullptr);

    // The tuning asset: prices of the bundled goods over the class default,
    // and the ambient tuning the feedback pointer designates.
    const CPropertyDataContainer& tuning = Find(1);
    ASSERT_NE(tuning.GetPriceBalancing(), nullptr);
    EXPECT_EQ(tuning.GetPriceBalancing()->GetProductPrice(ProductFromName("Wood", -1)).m_BaseGoldPrice, 15);
    EXPECT_EQ(tuning.GetPriceBalancing()->GetProductPrice(ProductFromName("Iron", -1)).m_MaxTradingPriceFactor, 150);
    // Checked first, as the comparison below would also hold for two null pointers and the read
    // after it needs a valid one.
    ASSERT_NE(g_pFeedbackBalancing, nullptr);
    EXPECT_EQ(g_pFeedbackBalancing, tuning.GetFeedbackBalancing());
    EXPECT_EQ(g_pFeedbackBalancing->GetMaxBeggarCount()->m_MaxBeggarCount, 10);
    // The street mesh reads four widths.
    ASSERT_NE(g_pGUIBalancing, nullptr);
    EXPECT_EQ(g_pGUIBalancing->GetStreetWidthVariation().size(), 4u);
    EXPECT_EQ(g_pGUIBalancing->GetMaxQuicksaveIndexCount(), 3);
    // The action bar's dialog has two rows of nine slots, each with its pieces.
    EXPECT_EQ(g_pGUIBalancing->GetActionBarRowSize(), 9);
    // One background for each slot: 2 rows * 9 slots = 18, so this value has to change along with
    // the row size.
    EXPECT_EQ(g_pGUIBalancing->GetActionBarBackgrounds(), 18);
}
