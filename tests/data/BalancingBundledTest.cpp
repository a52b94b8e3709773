// The bundled tuning values: the game folder's definition files load and the
// tuning group the game reads holds what the first playable game needs.

#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/EnumNames.h"

#include "tests/data/DefinitionTestSupport.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <map>
#include <iterator>
#include <fstream>
#include <cstdlib>
#include <set>
#include <string>

namespace {

class BalancingBundledTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Saved = CPropertyDataBalancing::GetClassDefaults();
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(m_Assets.Load());
        ASSERT_NE(g_pBalancing, nullptr);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_OldFolder);
        CPropertyDataBalancing::GetClassDefaults() = m_Saved;
    }

    SBalancingClassDefaults m_Saved;
    std::filesystem::path m_OldFolder;
    CAssetDefinitions m_Assets;
};

const int32 kResidentLevels[] = {PopulationLevelFromName("Peasant", -1), PopulationLevelFromName("Citizen", -1),
                                 PopulationLevelFromName("Patrician", -1), PopulationLevelFromName("Nobleman", -1)};

} // namespace

TEST_F(BalancingBundledTest, TheGameReadsTheTuningAsset)
{
    const CPropertyDataContainer* asset = m_Assets.FindByGUID(1);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(g_pBalancing, asset->GetBalancing());
}

TEST_F(BalancingBundledTest, EveryResidentLevelDemandsGoodsOfItsCategoriesAndPaysTaxes)
{
    const CPropertyDataBalancing& balancing = *g_pBalancing;
    for (int32 level : kResidentLevels) {
        SCOPED_TRACE(PopulationLevelToName(level));
        int32 demanded = 0;
        for (int32 good = 0; good < kProductCount; ++good) {
            if (balancing.GetDemandAmount(level, good, nullptr) <= 0) {
                continue;
            }
            ++demanded;
            // A demanded good belongs to a category whose demand list names it.
            const int32 category = *balancing.GetProductCategory(good);
            EXPECT_NE(category, 0) << ProductToName(good);
            bool listed = false;
            for (const SBalancingDemandItem& item : *balancing.GetCategories(category)) {
                listed = listed || item.m_Ware == good;
            }
            EXPECT_TRUE(listed) << ProductToName(good);
            EXPECT_GT(balancing.GetDemandEfficiency(level, good), 0) << ProductToName(good);
        }
        EXPECT_GE(demanded, 2);
        const SBalancingTaxData& tax = *balancing.GetTaxData(level);
        EXPECT_GT(tax.m_TaxPerMinuteAnd100Residents[0], 0);
        EXPECT_GE(tax.m_TaxPerMinuteAnd100Residents[1], tax.m_TaxPerMinuteAnd100Residents[0]);
        EXPECT_GT(tax.m_TaxFactor100, tax.m_TaxFactor0);
        EXPECT_GT(balancing.GetResidenceUpgradeAmountMaxPercent(level, nullptr), 0);
    }
    const int32 peasant = PopulationLevelFromName("Peasant", -1);
    EXPECT_EQ(balancing.GetDemandAmount(peasant, ProductFromName("SaltFish", -1), nullptr), 300);
    EXPECT_GT(balancing.GetDemandTiming()->m_DemandTime, 0);
}

TEST_F(BalancingBundledTest, CityLevelsRiseThroughDefinedIntermediateLevels)
{
    const CPropertyDataBalancing& balancing = *g_pBalancing;
    for (int32 settlement = 1; settlement < kSettlementLevelCount; ++settlement) {
        SCOPED_TRACE(SettlementLevelToName(settlement));
        const int32 intermediate = balancing.GetCitylevel(settlement)->m_IntermediateLevelOccident;
        EXPECT_NE(intermediate, 0);
        EXPECT_GT(balancing.GetIntermediatelevel(intermediate)->m_ResidentCount, 0);
    }
    EXPECT_EQ(balancing.GetIntermediatelevel(IntermediateLevelFromName("IntermediateCitizenLevel", -1))->m_Level,
              PopulationLevelFromName("Citizen", -1));
}

// The English texts of the bundled localisation: "guid=text" lines in
// UTF-16 little endian.
std::map<int32, std::string> ReadEnglishGameTexts(const char* name = "data/loca/eng/txt/game.txt")
{
    std::ifstream file(name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::map<int32, std::string> texts;
    std::string line;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const char c = bytes[i + 1] == 0 ? bytes[i] : '?';
        if (c == '\n') {
            const size_t equals = line.find('=');
            if (equals != std::string::npos && equals > 0)
                texts[std::atoi(line.substr(0, equals).c_str())] = line.substr(equals + 1);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    return texts;
}

TEST_F(BalancingBundledTest, EveryBuildButtonAndCategoryHasItsToolTipText)
{
    const std::map<int32, std::string> texts = ReadEnglishGameTexts();
    ASSERT_FALSE(texts.empty());
    auto hasText = [&](int32 guid) {
        const auto found = texts.find(guid);
        return guid != 0 && found != texts.end() && !found->second.empty();
    };
    const CPropertyDataBalancing& balancing = *g_pBalancing;
    std::vector<const SBalancingBuildButton*> buttons;
    for (int32 level = 0; level < kBuildMenuLevelCount; ++level)
        for (const SBalancingBuildButton& button : *balancing.GetBuildingConstructionSettings(level))
            buttons.push_back(&button);
    for (const SBalancingFactionBuildMenu& row : *balancing.GetFactionBuildingConstructionSettings()) {
        EXPECT_TRUE(hasText(row.m_LevelTooltip)) << "faction row of level " << row.m_Level;
        for (const SBalancingBuildButton& button : row.m_Buildings)
            buttons.push_back(&button);
    }
    ASSERT_FALSE(buttons.empty());
    for (const SBalancingBuildButton* button : buttons)
        EXPECT_TRUE(hasText(button->m_BuildButtonTooltip)) << button->m_BuildingGUID;
    ASSERT_NE(g_pGUIBalancing, nullptr);
    for (int32 category = 0; category < kBuildMenuLevelCount; ++category) {
        EXPECT_TRUE(hasText(g_pGUIBalancing->GetBuildmenuCategoryTextGUID(category))) << category;
        EXPECT_TRUE(hasText(g_pGUIBalancing->GetBuildmenuCategoryTooltipGUID(category))) << category;
    }
    EXPECT_GT(g_pGUIBalancing->GetHouseMenu().m_ResidentTalkDelay, 0);
}

TEST_F(BalancingBundledTest, BuildMenuNamesBundledBuildingsOnly)
{
    const CPropertyDataBalancing& balancing = *g_pBalancing;
    std::set<int32> listed;
    for (int32 level = 0; level < kBuildMenuLevelCount; ++level) {
        for (const SBalancingBuildButton& button : *balancing.GetBuildingConstructionSettings(level)) {
            EXPECT_NE(m_Assets.FindByGUID(button.m_BuildingGUID), nullptr) << button.m_BuildingGUID;
            listed.insert(button.m_BuildingGUID);
        }
    }
    // The faction rows: three of the nomads, then two of the ambassador.
    const std::vector<SBalancingFactionBuildMenu>& rows = *balancing.GetFactionBuildingConstructionSettings();
    ASSERT_EQ(rows.size(), 5u);
    for (size_t row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(rows[row].m_Level, BuildMenuLevelFromName(row < 3 ? "Nomad" : "Ambassador", -1)) << row;
        ASSERT_FALSE(rows[row].m_Buildings.empty()) << row;
        for (const SBalancingBuildButton& button : rows[row].m_Buildings)
            EXPECT_NE(m_Assets.FindByGUID(button.m_BuildingGUID), nullptr) << button.m_BuildingGUID;
    }
    for (const char* level : {"Citizen", "Patrician", "Nobleman"})
        EXPECT_FALSE(balancing.GetBuildingConstructionSettings(BuildMenuLevelFromName(level, -1))->empty()) << level;
    // The peasant menu offers the house, the road and the warehouse.
    for (int32 guid : {102001, 101101, 101001}) {
        EXPECT_EQ(listed.count(guid), 1u) << guid;
    }
    EXPECT_FALSE(balancing.GetBuildingConstructionSettings(BuildMenuLevelFromName("Peasant", -1))->empty());
    // The warehouse shows goods in its first setting.
    EXPECT_FALSE(balancing.GetWarehouseGoodsSettings(0)->empty());
    EXPECT_EQ(*balancing.GetResourceProduct(ResourceTypeFromName("Iron", -1)), ProductFromName("IronOre", -1));
}

TEST_F(BalancingBundledTest, ANewGameFindsPresetsAppearanceAndMusic)
{
    const CPropertyDataBalancing& balancing = *g_pBalancing;
    // Every preset the set-up menu lists by name has a name text and a computer
    // player it can seat within the world size's limit.
    for (const char* name : {"Easy", "Medium", "Hard", "Custom"}) {
        SCOPED_TRACE(name);
        const SBalancingEndlessGamePreset& preset =
            *balancing.GetEndlessGamePreset(GameDifficultyPresetFromName(name, -1));
        EXPECT_NE(preset.m_Name, 0);
        EXPECT_FALSE(preset.m_ComputerPlayers.empty());
        EXPECT_LE(static_cast<int32>(preset.m_ComputerPlayers.size()),
                  balancing.GetMaxCSPsPerWorldSize(preset.m_WorldSize));
        for (const SBalancingPresetComputerPlayer& player : preset.m_ComputerPlayers) {
            EXPECT_NE(player.m_Difficulty, ProfileDifficultyFromName("None", -1));
        }
    }
    const SBalancingGameCreateParameters& parameters = *balancing.GetGameCreateParameters();
    // The values a random map's name carries: island sizes key the template
    // lists (0 to 2), fertility and resource amounts are low, medium or high
    // (1 to 3); each choice gives more than the one before.
    for (int32 size = 0; size < kIslandSizeCount; ++size) {
        EXPECT_GE(parameters.m_IslandSize[size], 0) << size;
        EXPECT_LE(parameters.m_IslandSize[size], 2) << size;
        EXPECT_TRUE(size == 0 || parameters.m_IslandSize[size] > parameters.m_IslandSize[size - 1]) << size;
    }
    for (int32 amount = 0; amount < kFertilityAmountCount; ++amount)
        EXPECT_EQ(parameters.m_Fertilities[amount], amount + 1) << amount;
    for (int32 amount = 0; amount < kResourceAmountCount; ++amount)
        EXPECT_EQ(parameters.m_Resources[amount], amount + 1) << amount;
    for (int32 credit = 1; credit < kStartCreditCount; ++credit) {
        EXPECT_GT(parameters.m_StartCredit[credit], parameters.m_StartCredit[credit - 1]) << credit;
    }
    EXPECT_GE(balancing.GetPlayerColors()->size(), 4u);
    for (const SBalancingPlayerColor& color : *balancing.GetPlayerColors()) {
        EXPECT_NE(color.m_Name, 0);
    }
    EXPECT_FALSE(balancing.GetPlayerPortraits()->empty());
    // Colours and portraits free of cost exist for a new profile.
    EXPECT_EQ((*balancing.GetPlayerColors())[0].m_Costs, 0);
    EXPECT_EQ((*balancing.GetPlayerPortraits())[0].m_Costs, 0);
    const SBalancingMusicLists& music = *balancing.GetMusicLists();
    EXPECT_NE(music.m_CombatLandMusic, 0);
    EXPECT_NE(music.m_EventFireMusic, 0);
    // The fire music stops below the count it starts at, so it does not flicker.
    EXPECT_LE(music.m_EventFireStopCount, music.m_EventFireStartCount);
    EXPECT_LE(music.m_EventPlagueStopCount, music.m_EventPlagueStartCount);
    EXPECT_GT(balancing.GetQuestPoints(QuestDifficultyFromName("Hard", -1)), 0);
}

// --- the class-level block in a properties file of its own --------------------

namespace {

class BalancingLoadOrderTest : public CDefinitionFolderTest {
protected:
    void SetUp() override
    {
        CDefinitionFolderTest::SetUp();
        m_Saved = CPropertyDataBalancing::GetClassDefaults();
        CPropertyDataBalancing::GetClassDefaults() = SBalancingClassDefaults();
    }
    void TearDown() override
    {
        CPropertyDataBalancing::GetClassDefaults() = m_Saved;
        CDefinitionFolderTest::TearDown();
    }
    void Load(const std::string& properties, const std::string& assets)
    {
        Write("data/config/game/Properties.xml", "<Properties>" + properties + "</Properties>");
        Write("data/config/game/Templates.xml",
              "<Templates><Template><Name>Tuning</Name><Properties><Standard></Standard><Balancing></Balancing>"
              "</Properties></Template></Templates>");
        Write("data/config/game/Assets.xml", "<AssetList><Assets>" + assets + "</Assets></AssetList>");
        ASSERT_TRUE(m_Assets.Load());
        ASSERT_NE(g_pBalancing, nullptr);
    }

    SBalancingClassDefaults m_Saved;
    CAssetDefinitions m_Assets;
};

const char* const kClassBlock = "<DefaultContainerValues><Balancing><ProductCategory><Category>Drink</Category>"
                                "</ProductCategory><Twister><Damage>9</Damage></Twister></Balancing>"
                                "</DefaultContainerValues>";
const char* const kDefaultValues = "<DefaultValues><Balancing><ProductCategory><Wood><Category>Food</Category></Wood>"
                                   "</ProductCategory><HarbourSize>4</HarbourSize></Balancing></DefaultValues>";

} // namespace

TEST_F(BalancingLoadOrderTest, DefaultsReadAfterTheClassBlockTakeItsValues)
{
    Load(std::string(kClassBlock) + kDefaultValues, "");
    // No asset holds the group: the game reads the defaults container's.
    const CPropertyDataBalancing& balancing = *g_pBalancing;
    EXPECT_EQ(*balancing.GetProductCategory(ProductFromName("Wood", -1)), DemandCategoryFromName("Food", -1));
    EXPECT_EQ(*balancing.GetProductCategory(ProductFromName("Tools", -1)), DemandCategoryFromName("Drink", -1));
    EXPECT_EQ(balancing.GetTwister()->m_Damage, 9);
    EXPECT_EQ(balancing.GetHarbourSize(), 4);
}

TEST_F(BalancingLoadOrderTest, DefaultsReadBeforeTheClassBlockTakeTheEarlierValues)
{
    Load(std::string(kDefaultValues) + kClassBlock,
         "<Asset><Template>Tuning</Template><Values><Standard><GUID>1</GUID></Standard><Balancing>"
         "<ProductCategory><Stone><Category>Clothes</Category></Stone></ProductCategory></Balancing></Values></Asset>");
    const CPropertyDataContainer* asset = m_Assets.FindByGUID(1);
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(g_pBalancing, asset->GetBalancing());
    const CPropertyDataBalancing* defaults = asset->GetParent()->GetParent()->GetBalancing();
    // The defaults container was read while the class defaults were still zero.
    EXPECT_EQ(*defaults->GetProductCategory(ProductFromName("Tools", -1)), 0);
    EXPECT_EQ(defaults->GetTwister()->m_Damage, 0);
    // The asset, read after the block, takes the new default rows.
    EXPECT_EQ(*g_pBalancing->GetProductCategory(ProductFromName("Stone", -1)), DemandCategoryFromName("Clothes", -1));
    EXPECT_EQ(*g_pBalancing->GetProductCategory(ProductFromName("Tools", -1)), DemandCategoryFromName("Drink", -1));
    EXPECT_EQ(*g_pBalancing->GetProductCategory(ProductFromName("Wood", -1)), DemandCategoryFromName("Drink", -1));
    // The template and the asset inherit the scalar through the chain.
    EXPECT_EQ(g_pBalancing->GetHarbourSize(), 4);
}

TEST_F(BalancingBundledTest, TheSilverAndGoldenShipsAreUnlockedByTwoBundledTitles)
{
    const SBalancingSpecialGUIDs* guids = g_pBalancing->GetSpecialGUIDs();
    ASSERT_NE(guids, nullptr);
    // Each achievement is a title the profile can gain (a title is gained
    // under its name GUID), and the two are different titles.
    std::set<int32> titles;
    for (const SBalancingTitle& title : *g_pBalancing->GetTitles())
        titles.insert(title.m_Name);
    EXPECT_EQ(titles.count(guids->m_SilverShipAchievement), 1u);
    EXPECT_EQ(titles.count(guids->m_GoldenShipAchievement), 1u);
    EXPECT_NE(guids->m_SilverShipAchievement, guids->m_GoldenShipAchievement);
}

// The credits' outtakes: one on each render target, each the portrait of a
// bundled computer player with a status the sequence table knows (written
// in any letter case) and lines that have text and, in every language, the
// recording the speech folder's scan takes.
TEST_F(BalancingBundledTest, TheCreditsOuttakesNameBundledPortraitsKnownStatusesAndRecordedLines)
{
    ASSERT_NE(g_pGUIBalancing, nullptr);
    const std::vector<CreditsOuttake>& outtakes = g_pGUIBalancing->GetCreditsOuttakes();
    ASSERT_EQ(outtakes.size(), 2u);
    CProfileDefinitions profiles;
    ASSERT_TRUE(profiles.Load());
    const std::map<int32, std::string> texts = ReadEnglishGameTexts("data/loca/eng/txt/interface.txt");
    const int32 statuses[] = {AnimationSequenceFromName("portrait_talk_neutral", -1),
                              AnimationSequenceFromName("portrait_talk_friendly", -1)};
    const int32 delays[] = {1000, 500};
    for (size_t i = 0; i < outtakes.size(); ++i) {
        const CreditsOuttake& outtake = outtakes[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(outtake.m_RenderTarget, static_cast<int32>(i));
        EXPECT_EQ(outtake.m_StartDelay, delays[i]);
        EXPECT_EQ(outtake.m_BlendingTime, 500);
        EXPECT_EQ(outtake.m_PortraitStatus, statuses[i]);
        const CProfileDataContainer* profile = profiles.FindByGUID(outtake.m_AIProfile);
        ASSERT_NE(profile, nullptr);
        ASSERT_NE(profile->GetStandard(), nullptr);
        const std::string portrait = profile->GetStandard()->GetPortraitFilename().GetString();
        EXPECT_TRUE(!portrait.empty() && std::filesystem::exists(portrait)) << portrait;
        ASSERT_EQ(outtake.m_Audio.size(), 2u);
        for (const int32 line : outtake.m_Audio) {
            EXPECT_TRUE(texts.count(line) != 0 && !texts.at(line).empty()) << line;
            for (const char* language : {"eng", "ger"})
                EXPECT_TRUE(std::filesystem::exists(std::string("data/loca/") + language + "/speech/" +
                                                    std::to_string(line) + ".mp3"))
                    << language << " " << line;
        }
    }
}

// The four web links have their labels and, as addresses, web pages under
// the reserved domain "quor4.invalid": this project has no pages online.
TEST_F(BalancingBundledTest, TheWebLinksAreLabelledPlaceholderPagesOfTheReservedDomain)
{
    ASSERT_NE(g_pGUIBalancing, nullptr);
    const std::map<int32, std::string> texts = ReadEnglishGameTexts();
    for (int32 link = 0; link < 4; ++link) {
        SCOPED_TRACE(link);
        const WebLink& entry = g_pGUIBalancing->GetLinks2Web20(link);
        ASSERT_TRUE(texts.count(entry.m_Linklabel) != 0 && texts.count(entry.m_URL) != 0);
        EXPECT_FALSE(texts.at(entry.m_Linklabel).empty());
        const std::string& address = texts.at(entry.m_URL);
        EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
        const size_t host = address.find('/', 8);
        EXPECT_NE(address.substr(8, host - 8).find("quor4.invalid"), std::string::npos) << address;
    }
}

// Every name pool a bundled object draws from names something: its range in
// the GUI balancing holds only GUIDs with English texts, each name once, so
// a city, ship or army drawing its default name never comes out empty.
TEST_F(BalancingBundledTest, EveryNamePoolOfABundledObjectHasDistinctTextsForItsWholeRange)
{
    const std::map<int32, std::string> texts = ReadEnglishGameTexts();
    ASSERT_FALSE(texts.empty());
    ASSERT_NE(g_pGUIBalancing, nullptr);
    std::set<int32> pools;
    for (const auto& [guid, asset] : m_Assets.GetAssets())
        if (const CPropertyDataObject* object = asset->GetObject(); object && object->GetNamePool() != 0)
            pools.insert(object->GetNamePool());
    // The warehouses', the ships' and the troops' pools.
    EXPECT_EQ(pools, (std::set<int32>{NamePoolFromName("OccidentWarehouse", -1), NamePoolFromName("OccidentShip", -1),
                                      NamePoolFromName("OccidentArmy", -1)}));
    for (int32 pool : pools) {
        SCOPED_TRACE(pool);
        const NamePoolIDEntry& range = g_pGUIBalancing->GetNamePoolIDs(pool);
        ASSERT_GT(range.m_minTextID, 0);
        ASSERT_LE(range.m_minTextID, range.m_maxTextID);
        std::set<std::string> names;
        for (int32 guid = range.m_minTextID; guid <= range.m_maxTextID; ++guid) {
            const auto found = texts.find(guid);
            ASSERT_NE(found, texts.end()) << guid;
            EXPECT_FALSE(found->second.empty()) << guid;
            EXPECT_TRUE(names.insert(found->second).second) << found->second;
        }
    }
}
