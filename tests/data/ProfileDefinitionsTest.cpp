/*
 * Tests loading, searching and reloading of AI profiles with hand-written XML for properties,
 * templates and assets. LoadProfiles writes the three files and loads them into m_Profiles, which
 * the tests then query by GUID or by difficulty. One test adds a world's override file on top and
 * checks that a plain Load takes it away again.
 */
#include "data/ProfileDefinitions.h"

#include "platform/CrtRandom.h"
#include "tests/data/DefinitionTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Difficulty is passed through as raw text, so tests can vary its upper and lower case.
std::string Profile(int32 guid, const char* difficulty, bool available)
{
    return "<Asset><Template>Character</Template><Values><Standard><GUID>" + std::to_string(guid) +
           "</GUID><Difficulty>" + difficulty + "</Difficulty><Available>" + (available ? "1" : "0") +
           "</Available></Standard></Values></Asset>";
}

class ProfileDefinitionsTest : public CDefinitionFolderTest {
protected:
    // Returns void because ASSERT_TRUE requires it. A failed assertion leaves only this helper,
    // and the calling test carries on.
    void LoadProfiles(const std::string& assets)
    {
        Write("data/config/ai/Properties.xml",
              "<Properties><DefaultValues><Standard><PortraitFilename>nobody.dds</PortraitFilename>"
              "<DestroyKontorDropPercentage>25</DestroyKontorDropPercentage></Standard></DefaultValues></Properties>");
        Write("data/config/ai/Templates.xml",
              "<Templates><Template><Name>Character</Name><Properties><Standard><Nation>Orient</Nation>"
              "</Standard></Properties></Template></Templates>");
        Write("data/config/ai/AIProfiles.xml", "<AssetList><Assets>" + assets + "</Assets></AssetList>");
        ASSERT_TRUE(m_Profiles.Load());
    }
    CProfileDefinitions m_Profiles;
};

} // namespace

TEST_F(ProfileDefinitionsTest, StandardGroupReadsItsKeys)
{
    // Profile 8 covers the odd inputs: a difficulty name that is not known, which gives 0, and an
    // empty PortraitFilename, which replaces the default nobody.dds with an empty string. Profile
    // 7 leaves the portrait out and so keeps the default.
    LoadProfiles(Profile(7, "hard", true) +
                 "<Asset><Template>Character</Template><Values><Standard><GUID>8</GUID><Sex>Female</Sex>"
                 "<PlayerType>computer</PlayerType><Difficulty>Impossible</Difficulty><PortraitFilename></PortraitFilename>"
                 "</Standard><Trade></Trade></Values></Asset>");
    const CProfileDataStandard* standard = m_Profiles.FindByGUID(7)->GetStandard();
    EXPECT_EQ(standard->GetDifficulty(), 3);
    EXPECT_TRUE(standard->GetAvailable());
    EXPECT_STREQ(standard->GetPortraitFilename(), "nobody.dds");
    EXPECT_EQ(standard->GetDestroyKontorDropPercentage(), 25);
    const CProfileDataStandard* second = m_Profiles.FindByGUID(8)->GetStandard();
    EXPECT_EQ(second->GetSex(), 1);
    EXPECT_EQ(second->GetPlayerType(), 2);
    EXPECT_EQ(second->GetDifficulty(), 0);
    EXPECT_STREQ(second->GetPortraitFilename(), "");
    EXPECT_EQ(m_Profiles.FindByGUID(8)->CreateGroup(21), nullptr);
}

TEST_F(ProfileDefinitionsTest, CollectsAndPicksOnlyAvailableProfilesOfTheDifficulty)
{
    // The GUIDs are out of order on purpose of the check: results are expected ascending, as 10,
    // 30, 50. Profile 20 is not available and must never appear, while "easy" in lower case counts
    // as Easy.
    LoadProfiles(Profile(30, "Easy", true) + Profile(10, "Easy", true) + Profile(20, "Easy", false) +
                 Profile(40, "Medium", true) + Profile(50, "easy", true));
    struct SCase {
        int32 m_Difficulty;
        std::vector<int32> m_Exclude;
        std::vector<int32> m_Expected;
    };
    const SCase cases[] = {
        {1, {}, {10, 30, 50}},
        {1, {30}, {10, 50}},
        {1, {10, 30, 50}, {}},
        {2, {}, {40}},
        {3, {}, {}},
        {0, {}, {}},
    };
    for (const SCase& c : cases) {
        std::vector<int32> result;
        // The return value says whether anything was found, so it must agree with the list being
        // empty or not.
        EXPECT_EQ(m_Profiles.CollectAvailableProfiles(c.m_Difficulty, c.m_Exclude, result), !c.m_Expected.empty());
        EXPECT_EQ(result, c.m_Expected) << c.m_Difficulty;
        if (c.m_Expected.empty()) {
            // With no candidate left, the pick returns 0 instead of a GUID.
            EXPECT_EQ(m_Profiles.PickRandomProfile(c.m_Difficulty, c.m_Exclude), 0);
        }
    }
    // A fixed seed makes the 64 draws repeatable. With 30 excluded only 10 and 50 remain, and both
    // have to turn up.
    Platform::CrtSrand(1);
    std::set<int32> picked;
    for (int32 i = 0; i < 64; ++i) {
        const int32 guid = m_Profiles.PickRandomProfile(1, {30});
        EXPECT_TRUE(guid == 10 || guid == 50) << guid;
        picked.insert(guid);
    }
    EXPECT_EQ(picked.size(), 2u);
}

TEST_F(ProfileDefinitionsTest, ReloadRebuildsAndOverridesMerge)
{
    LoadProfiles(Profile(1, "Easy", true));
    // The override file is found from the world's path: maps/Coast.www leads to
    // maps/Coast_AIProfiles.xml. It changes profile 1 from Easy to Hard and adds profile 2.
    Write("maps/Coast_AIProfiles.xml", "<Assets>" + Profile(1, "Hard", true) + Profile(2, "Hard", true) + "</Assets>");
    EXPECT_TRUE(m_Profiles.LoadWorldOverrides(Wide("maps/Coast.www").c_str()));
    EXPECT_EQ(m_Profiles.FindByGUID(1)->GetStandard()->GetDifficulty(), 3);
    EXPECT_NE(m_Profiles.FindByGUID(2), nullptr);
    // Load starts over from the base files, so profile 2 disappears and profile 1 returns to
    // difficulty 1.
    ASSERT_TRUE(m_Profiles.Load());
    EXPECT_EQ(m_Profiles.FindByGUID(2), nullptr);
    EXPECT_EQ(m_Profiles.FindByGUID(1)->GetStandard()->GetDifficulty(), 1);
}
