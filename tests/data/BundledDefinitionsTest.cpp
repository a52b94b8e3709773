#include "data/AssetDefinitions.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/TextDefinitions.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

namespace {

// Reads the game folder's own definition files; nothing is written there.
class BundledDefinitionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    }
    void TearDown() override { std::filesystem::current_path(m_OldFolder); }

    std::filesystem::path m_OldFolder;
};

// Each of the texts is there with its German and its English form.
void ExpectTranslated(const CTextDefinitions& texts, std::initializer_list<int32> guids)
{
    for (const int32 guid : guids) {
        const CTextDataContainer* text = texts.FindByGUID(guid);
        ASSERT_NE(text, nullptr) << guid;
        EXPECT_STRNE(text->GetText()->GetLocaText(0).m_Text, "") << guid;
        EXPECT_STRNE(text->GetText()->GetLocaText(1).m_Text, "") << guid;
    }
}

} // namespace

TEST_F(BundledDefinitionsTest, EveryFamilyLoadsInTheStartUpOrder)
{
    CAssetDefinitions assets;
    CProfileDefinitions profiles;
    CFeatureDefinitions features;
    CTextDefinitions texts;
    ASSERT_TRUE(assets.Load());
    ASSERT_TRUE(profiles.Load());
    ASSERT_TRUE(features.Load());
    ASSERT_TRUE(texts.Load());

    ASSERT_NE(assets.FindByGUID(1), nullptr);
    EXPECT_EQ(g_Balancing, assets.FindByGUID(1)->GetBalancing());
    EXPECT_NE(g_GUIBalancing, nullptr);
    EXPECT_NE(assets.FindByGUID(100001), nullptr);

    std::vector<int32> easy;
    EXPECT_TRUE(profiles.CollectAvailableProfiles(1, {}, easy));
    EXPECT_EQ(easy, (std::vector<int32>{30001, 30011, 30012, 30013, 30014}));
    EXPECT_EQ(profiles.FindByGUID(30002)->GetStandard()->GetDifficulty(), 3);

    const CFeatureDataContainer* sails = features.GetFeature(20001);
    ASSERT_NE(sails, nullptr);
    EXPECT_EQ(sails->GetItem()->GetItemCategory(), 1);
    EXPECT_TRUE(sails->GetUpgrade()->HasTargetCategory(1));
    EXPECT_EQ(sails->GetUnitUpgrade()->GetWalkingSpeed(), (UpgradeModifier{true, 15}));
    ASSERT_EQ(features.GetTalentTrees().size(), 2u);
    EXPECT_EQ(features.GetTalentTrees()[0]->GetCell(0, 0)->GetTalentGUIDs(), (std::vector<int32>{21001}));
    EXPECT_EQ(features.GetTalentTrees()[1]->GetCell(0, 0)->GetTalentGUIDs(), (std::vector<int32>{22001}));
    features.SelectExcludedItems(1);
    EXPECT_FALSE(features.IsNotExcluded(20002));
    EXPECT_TRUE(features.IsNotExcluded(20001));

    // Texts with their translations, from all three files.
    const CTextDataContainer* newGame = texts.FindByGUID(11001);
    ASSERT_NE(newGame, nullptr);
    EXPECT_STREQ(newGame->GetText()->GetLocaText(0).m_Text, "Neues Spiel");
    EXPECT_STREQ(newGame->GetText()->GetLocaText(1).m_Text, "New Game");
    EXPECT_STREQ(newGame->GetText()->GetLocaText(2).m_Text, "Nouvelle partie");
    EXPECT_EQ(newGame->GetText()->GetLocaText(0).m_Status, 3);
    EXPECT_STREQ(newGame->GetText()->GetLocaText(5).m_Text, "");
    EXPECT_STREQ(newGame->GetLoca()->GetPrefix(1), "MM_");
    const CTextDataContainer* full = texts.FindByGUID(12001);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetIngameMessage()->GetCooldown(), 30000);
    EXPECT_EQ(full->GetIngameMessage()->GetMinPlayTime(), 60000);
    EXPECT_STREQ(full->GetIngameMessage()->GetMenuID(), "Warehouse");
    EXPECT_EQ(full->GetSound()->GetMood(), 2);
    EXPECT_TRUE(full->GetStandard()->GetLokaFlag());
    EXPECT_NE(texts.FindByGUID(13001), nullptr);
    EXPECT_NE(texts.FindByGUID(14001), nullptr);
    // The texts of the level start, its popups and the saving messages.
    ExpectTranslated(texts, {124303, 124304, 124305, 124306, 124307, 124308, 124309, 302017, 304500, 304521});
    EXPECT_STREQ(texts.FindByGUID(124309)->GetText()->GetLocaText(0).m_Text, "Die Karte konnte nicht geladen werden.");
}

TEST_F(BundledDefinitionsTest, TheDisastersHaveTheirMessagesAndTheStormsTheirRadiiAndAmbients)
{
    CAssetDefinitions assets;
    CTextDefinitions texts;
    ASSERT_TRUE(assets.Load());
    ASSERT_TRUE(texts.Load());
    ExpectTranslated(texts, {301007, 301008, 301009, 301010, 301011, 301012, 301013, 301014, 301015, 301023, 301024,
                             301025, 301026});
    ASSERT_NE(g_Balancing, nullptr);
    EXPECT_EQ(g_Balancing->GetThunderstorm()->m_Radius, 24);
    EXPECT_EQ(g_Balancing->GetSandstorm()->m_Radius, 20);
    // Each storm kind has its own ambient sound.
    const SBalancingEventAmbients* ambients = g_Balancing->GetEventAmbients();
    EXPECT_EQ(ambients->m_AmbientTwster, 7041);
    EXPECT_EQ(ambients->m_AmbientSandstorm, 7042);
    EXPECT_EQ(ambients->m_AmbientThunderstorm, 7043);
}

// What the military objects read besides their assets: the texts of the
// messages they send, the inventor's and the bandits' balancing values and
// the range cylinder of the GUI balancing.
TEST_F(BundledDefinitionsTest, TheMilitaryObjectsMessagesBalancingValuesAndBanditProfileAreBundled)
{
    CAssetDefinitions assets;
    CTextDefinitions texts;
    CProfileDefinitions profiles;
    ASSERT_TRUE(assets.Load());
    ASSERT_TRUE(texts.Load());
    ASSERT_TRUE(profiles.Load());
    // New hostile fortress and building, landed troops, a fortress taken
    // over either way, special forces discovered and a wall sabotaged.
    ExpectTranslated(texts, {304007, 304008, 304009, 304010, 304011, 304016, 304017, 304018});
    ASSERT_NE(g_Balancing, nullptr);
    EXPECT_EQ(g_Balancing->GetInventor()->m_UnitProductionBoostPercent, 25);
    EXPECT_NE(profiles.FindByGUID(g_Balancing->GetBeggars()->m_BanditProfileGUID), nullptr);
    ASSERT_NE(g_pGUIBalancing, nullptr);
    EXPECT_STREQ(g_pGUIBalancing->GetTerrainCylinderTexture().GetString(), "data/graphics/ui/terrain_cylinder.dds");
    EXPECT_EQ(g_pGUIBalancing->GetTerrainCylinderHeightMilitary(), 8192);
    EXPECT_EQ(g_pGUIBalancing->GetTerrainCylinderAlpha(), 96);
}

TEST_F(BundledDefinitionsTest, EveryItemFloatsInAFlotsamAssetThatExists)
{
    CAssetDefinitions assets;
    ASSERT_TRUE(assets.Load());
    CFeatureDefinitions features;
    ASSERT_TRUE(features.Load());
    int32 items = 0;
    for (const auto& [guid, feature] : features.GetFeatures()) {
        const CFeatureDataItem* item = feature ? feature->GetItem() : nullptr;
        if (!item)
            continue;
        ++items;
        // A dropped or delivered item without a flotsam asset would be lost.
        EXPECT_NE(assets.FindByGUID(item->GetSpawnFlotsamGUID()), nullptr) << guid;
    }
    EXPECT_GT(items, 0);
}

// The ship menu's document popup shows a document item's text, and its
// removal asks first for an item that says so: the data set holds one
// document with a translated text and one ship item that asks.
TEST_F(BundledDefinitionsTest, ADocumentItemNamesATranslatedTextAndAShipItemAsksBeforeRemoval)
{
    constexpr int32 kDocumentItemType = 26;
    constexpr int32 kShipCategory = 1;
    CFeatureDefinitions features;
    ASSERT_TRUE(features.Load());
    CTextDefinitions texts;
    ASSERT_TRUE(texts.Load());
    int32 documents = 0;
    int32 asking = 0;
    for (const auto& [guid, feature] : features.GetFeatures()) {
        const CFeatureDataItem* item = feature ? feature->GetItem() : nullptr;
        if (!item)
            continue;
        const CFeatureDataDocument* document = feature->GetDocument();
        if (item->GetItemType() == kDocumentItemType && document && document->GetDocumentText() != 0) {
            ++documents;
            ExpectTranslated(texts, {document->GetDocumentText()});
        }
        if (item->GetItemCategory() == kShipCategory && item->GetRequireUserConfirmationOnRemove())
            ++asking;
    }
    EXPECT_GE(documents, 1);
    EXPECT_GE(asking, 1);
}
