/*
 * Loads the game's own AI profile files and checks that the resulting definitions are complete and
 * agree with each other. The fixture moves the working directory into a copy of the game folder,
 * so the relative paths used below resolve there, and clears the shared profile templates around
 * each test. Each test then builds its own CProfileDefinitions, requires Load to succeed and
 * inspects the result, in two tests side by side with text read straight from the files. Many
 * expectations are concrete GUIDs and amounts from that data, so editing those entries means
 * editing the numbers here too.
 */
#include "data/ProfileDataGroups.h"
#include "data/ProfileDefinitions.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the game folder's own AI profile files; nothing is written there.
class ProfileBundledTest : public ::testing::Test {
protected:
    // The old working directory has to be saved before EnterGameFolderCopy changes it. The
    // templates are reached through a global accessor and outlive the fixture, so they are cleared
    // here too, in case an earlier test left some behind.
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        GetProfileTemplates() = ProfileTemplates();
    }
    // Runs even when a test body stops at a failed ASSERT, so the next test gets cleared templates
    // and the old working directory either way.
    void TearDown() override
    {
        GetProfileTemplates() = ProfileTemplates();
        std::filesystem::current_path(m_OldFolder);
    }
    // A file that cannot be opened yields an empty string, not an error. Binary mode keeps the
    // line ends as they are on disk.
    static std::string ReadFile(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Counts matches that do not overlap, because the search resumes behind the whole match: "aa"
    // in "aaa" gives 1. The part must not be empty, as an empty one would match at the same
    // position forever.
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
            ++count;
        }
        return count;
    }

    std::filesystem::path m_OldFolder;
};

} // namespace

TEST_F(ProfileBundledTest, EveryBundledProfileLoadsWithNoneSkipped)
{
    CProfileDefinitions profiles;
    ASSERT_TRUE(profiles.Load());
    const std::string assets = ReadFile("data/config/ai/AIProfiles.xml");
    ASSERT_FALSE(assets.empty());
    // A skipped asset would leave fewer profiles than there are opening Asset tags. The closing
    // bracket in the search text keeps the enclosing Assets element out of the count.
    EXPECT_EQ(profiles.GetProfiles().size(), Count(assets, "<Asset>"));
    for (const auto& entry : profiles.GetProfiles()) {
        const CProfileDataStandard* standard = entry.second->GetStandard();
        // The next lines read through this pointer, so a missing Standard group ends the test
        // here. The other groups are only checked for presence and use EXPECT, which lets several
        // gaps show in one run.
        ASSERT_NE(standard, nullptr);
        EXPECT_EQ(standard->GetGUID(), entry.first);
        EXPECT_STRNE(standard->GetName(), "") << entry.first;
        EXPECT_STRNE(standard->GetPortraitFilename(), "") << entry.first;
        EXPECT_NE(entry.second->GetDiplomacy(), nullptr) << entry.first;
        EXPECT_NE(entry.second->GetTrade(), nullptr) << entry.first;
        EXPECT_NE(entry.second->GetMessages(), nullptr) << entry.first;
    }
    // The files keep to the reader's subset: no attributes, declarations or empty-element tags.
    for (const char* path :
        { "data/config/ai/AIProfiles.xml", "data/config/ai/Properties.xml", "data/config/ai/Templates.xml" }) {
        const std::string text = ReadFile(path);
        EXPECT_EQ(Count(text, "/>"), 0u) << path;
        EXPECT_EQ(Count(text, "<?"), 0u) << path;
        // Any equals sign counts, even one in plain text, so element contents have to do without
        // it as well.
        EXPECT_EQ(Count(text, "="), 0u) << path;
    }
}

TEST_F(ProfileBundledTest, CharactersCarryTheirRelationsAndTheSharedDefaults)
{
    CProfileDefinitions profiles;
    ASSERT_TRUE(profiles.Load());
    for (int32 difficulty : { 1, 2, 3 }) {
        std::vector<int32> found;
        EXPECT_TRUE(profiles.CollectAvailableProfiles(difficulty, {}, found)) << difficulty;
    }
    const CProfileDataContainer* merchant = profiles.FindByGUID(30001);
    const CProfileDataContainer* admiral = profiles.FindByGUID(30002);
    const CProfileDataContainer* scholar = profiles.FindByGUID(30003);
    const CProfileDataContainer* guild = profiles.FindByGUID(30101);
    ASSERT_NE(merchant, nullptr);
    ASSERT_NE(admiral, nullptr);
    ASSERT_NE(scholar, nullptr);
    ASSERT_NE(guild, nullptr);
    // Looking values up by name keeps these checks independent of the numbering; -1 is the
    // fallback passed for a name that is not found.
    const int32 ally = RelationshipFromName("Ally", -1);
    // Merchant and scholar name each other as allies, while the admiral lists the merchant under
    // War. Each list is compared whole, so an extra GUID fails just as a missing one does.
    EXPECT_EQ(merchant->GetRelationships()->GetRelation(ally), (std::vector<int32>{ 30003 }));
    EXPECT_EQ(scholar->GetRelationships()->GetRelation(ally), (std::vector<int32>{ 30001 }));
    EXPECT_EQ(admiral->GetRelationships()->GetRelation(RelationshipFromName("War", -1)), (std::vector<int32>{ 30001 }));
    ASSERT_EQ(admiral->GetRelationships()->GetSpecialProfiles().size(), 1u);
    EXPECT_TRUE(admiral->GetRelationships()->GetSpecialProfiles()[0].m_FriendState.Has(7));

    // Shared defaults reach the characters through the template.
    EXPECT_EQ(merchant->GetDiplomacy()->GetStartTreaty(), TreatyStatusFromName("TradeTreaty", -1));
    EXPECT_EQ(admiral->GetDiplomacy()->GetIceAgeDuration(), 900000);
    EXPECT_EQ(merchant->GetTrade()->GetSellPrice(), 90);
    EXPECT_EQ(merchant->GetTrade()->GetBuyPrice(), 150);
    EXPECT_EQ(merchant->GetTrade()->GetAllyBuyPrice(), 110);
    EXPECT_TRUE(merchant->GetTrade()->GetPreferredWares().Has(ProductFromName("Tools", -1)));
    EXPECT_EQ(merchant->GetBuild()->GetBankBook(1).m_PercentageOfBalance, 15);
    EXPECT_EQ(merchant->GetBuild()->GetBankBook(1).m_MaxValuePerLevel[PopulationLevelFromName("Nobleman", -1)], 160000);
    const int32 firstContact = TriggerEventFromName("FIRST_CONTACT", -1);
    ASSERT_EQ(admiral->GetMessages()->GetMessages(firstContact).size(), 1u);
    EXPECT_EQ(admiral->GetMessages()->GetMessages(firstContact)[0].m_Text, 32010);
    EXPECT_EQ(admiral->GetMessages()->GetMessages(firstContact)[0].m_Percentage, 100);
    EXPECT_EQ(guild->GetShipSpawner()->GetShipsPerLevel(PopulationLevelFromName("Peasant", -1)).m_Max, 6);
    EXPECT_EQ(guild->GetShipSpawner()->GetShipsPerLevel(PopulationLevelFromName("Citizen", -1)).m_Max, 2);
    EXPECT_EQ(guild->GetHonourTradeData()->GetLevelTradeData(8).m_Products.size(), 1u);
    EXPECT_EQ(guild->GetHonourTradeData()->GetLevelTradeData(8).m_ShuffleItems.m_GoldCost, 2000);
    EXPECT_EQ(guild->GetStandard()->GetPlayerType(), PlayerTypeFromName("Neutral", -1));

    // Balancing is read from the property definitions, not from a character.
    const CProfileDataBalancing* balancing = profiles.GetPropertyDefinitions()->GetBalancing();
    EXPECT_EQ(balancing->GetMinBankBookMoney(), 10000);
    EXPECT_EQ(balancing->GetMessageCategory(firstContact), MessageCategoryFromName("Diplomacy", -1));
    EXPECT_EQ(balancing->GetMessageCategory(0), 0);
}

// The price region of the active trade is a percentage above a ware's base
// price: a value far above 100 would make every bundled computer player buy
// at any price and never sell.
TEST_F(ProfileBundledTest, EveryBundledPriceRegionIsAPercentageOfTheBasePrice)
{
    CProfileDefinitions profiles;
    ASSERT_TRUE(profiles.Load());
    for (const auto& entry : profiles.GetProfiles()) {
        const CProfileDataTrade* trade = entry.second->GetTrade();
        ASSERT_NE(trade, nullptr) << entry.first;
        // Both ends are allowed: 0 and 100 pass, -1 and 101 fail.
        EXPECT_GE(trade->GetPriceRegionIntervall(), 0) << entry.first;
        EXPECT_LE(trade->GetPriceRegionIntervall(), 100) << entry.first;
    }
}

// The set-up pages offer four computer players per difficulty; each speaks a
// line in every category the portraits use.
TEST_F(ProfileBundledTest, FourOfferedComputerPlayersPerDifficultyWithTheirLines)
{
    CProfileDefinitions profiles;
    ASSERT_TRUE(profiles.Load());
    // Indexed directly by difficulty 1 to 3, so slot 0 stays empty. The two range ASSERTs in the
    // loop keep a difficulty of 4 from writing past the array.
    std::vector<int32> offered[4];
    for (const auto& entry : profiles.GetProfiles()) {
        const CProfileDataStandard* standard = entry.second->GetStandard();
        // Other player types and disabled profiles are passed over before any check, so only the
        // offered players have to meet the rules that follow.
        if (standard == nullptr || standard->GetPlayerType() != 2 || !standard->GetEnabled())
            continue;
        ASSERT_GE(standard->GetDifficulty(), 1) << entry.first;
        ASSERT_LE(standard->GetDifficulty(), 3) << entry.first;
        offered[standard->GetDifficulty()].push_back(entry.first);
        EXPECT_TRUE(standard->GetAvailable()) << entry.first;
        EXPECT_NE(standard->GetSymbol(), 0) << entry.first;
        for (const int32 category : { 106, 193, 194, 195 }) {
            const auto& lines = entry.second->GetMessages()->GetMessages(category);
            ASSERT_EQ(lines.size(), 1u) << entry.first << " " << category;
            EXPECT_GT(lines[0].m_Text, 0) << entry.first << " " << category;
        }
    }
    // The comparison covers order as well: within a difficulty the loop has to meet the GUIDs in
    // ascending order.
    EXPECT_EQ(offered[1], (std::vector<int32>{ 30011, 30012, 30013, 30014 }));
    EXPECT_EQ(offered[2], (std::vector<int32>{ 30021, 30022, 30023, 30024 }));
    EXPECT_EQ(offered[3], (std::vector<int32>{ 30031, 30032, 30033, 30034 }));
}

// A portrait entry names the model the portrait shows: the credits' two
// computer players and every offered one name render configurations whose
// model file exists, with a preview file of their own beside them that
// holds the cameras the portrait targets use (0 and 1), so no portrait
// falls back to the default cameras or draws an empty target.
TEST_F(ProfileBundledTest, TheComputerPlayersNameAPortraitModelWithItsOwnCameras)
{
    CProfileDefinitions profiles;
    ASSERT_TRUE(profiles.Load());
    // The two fixed GUIDs are checked whatever their player type. Type 2 profiles are then added
    // without a look at GetEnabled, so disabled ones need a portrait model too. A GUID that comes
    // in both ways is simply checked twice.
    std::vector<int32> players = { 30001, 30002 };
    for (const auto& entry : profiles.GetProfiles())
        if (entry.second->GetStandard() != nullptr && entry.second->GetStandard()->GetPlayerType() == 2)
            players.push_back(entry.first);
    // Without this, a run that found no type 2 profile would check just the two fixed entries and
    // could still pass.
    ASSERT_GT(players.size(), 2u);
    for (const int32 guid : players) {
        SCOPED_TRACE(guid);
        const CProfileDataContainer* profile = profiles.FindByGUID(guid);
        ASSERT_NE(profile, nullptr);
        ASSERT_NE(profile->GetStandard(), nullptr);
        const std::filesystem::path configuration = profile->GetStandard()->GetPortraitFilename().GetString();
        ASSERT_EQ(configuration.extension(), ".cfg");
        const std::string text = ReadFile(configuration.string().c_str());
        const size_t begin = text.find("<m_FileName>");
        const size_t end = text.find("</m_FileName>");
        ASSERT_NE(begin, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        // 12 is the length of the opening tag, so only the text between the tags remains. With the
        // opening tag at 0 and a.model inside, the closing tag is at 19 and substr(12, 7) returns
        // a.model.
        const std::string model = text.substr(begin + 12, end - begin - 12);
        EXPECT_EQ(std::filesystem::path(model).extension(), ".model");
        // file_size throws for a missing file, which fails the test too; a file that exists but is
        // empty fails the comparison.
        EXPECT_GT(std::filesystem::file_size(model), 0u) << model;
        // The preview has the same path and stem as the configuration: x.cfg needs x.preview. If
        // it is missing, ReadFile returns an empty string and both camera checks fail.
        std::filesystem::path preview = configuration;
        preview.replace_extension(".preview");
        const std::string cameras = ReadFile(preview.string().c_str());
        EXPECT_NE(cameras.find("<ID>0</ID>"), std::string::npos) << preview;
        EXPECT_NE(cameras.find("<ID>1</ID>"), std::string::npos) << preview;
    }
}
