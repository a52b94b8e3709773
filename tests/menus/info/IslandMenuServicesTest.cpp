// The island and world answers the marketplace, the house portrait and the
// culture menu ask: the upgrade allowance of each step over hand-counted
// houses with its bonuses, the tax rate's range, and the feature rows'
// locks and purchases over the western merchants' table.

#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "Game/UpgradeList.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDataRecords.h"
#include "data/PropertyGroupsBalancing.h"
#include "menus/hud/GUIListenerHelper.h"
#include "platform/WideString.h"

#include "tests/Game/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int32 kCharter = 106301; // upgrades to kGreatCharter, the chain's end
constexpr int32 kGreatCharter = 106302;
constexpr int32 kPrivilege = 106303;
constexpr int32 kSeal = 106304;
constexpr int32 kMerchants = 30108; // nation 2; its row 1 (the seal) needs one row-0 feature
constexpr int32 kTalent = 119950;   // the test's: citizens' share +10, patricians' share +100 %

// Gives each test a world with a human player 0 and lets it change the upgrade shares. Those live
// in the global balancing data, so SetUp copies them and TearDown writes the copy back; otherwise
// one test's shares would reach the next.
class IslandMenuServicesTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        // System() dereferences this pointer, so the check has to come before the copy.
        ASSERT_NE(g_pBalancing, nullptr);
        m_System = System();
        World()->SetWorldSize(64 * 12, 64);
        Player(0)->SetType(PLAYERTYPE_HUMAN);
    }
    void TearDown() override
    {
        // Restored before the base class tears down, while the balancing data is still reached
        // through the same pointer.
        System() = m_System;
        CBundledGameTest::TearDown();
    }
    // Hands out the live balancing record with its const removed. A write through it changes what
    // the game code reads from then on, not a copy.
    static SBalancingUpgradeSystem& System()
    {
        return const_cast<SBalancingUpgradeSystem&>(*g_pBalancing->GetUpgradeSystem());
    }
    // Writes the XML below "mod" in the working directory and loads it as an override of the
    // features or the assets. A failed ASSERT leaves just this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    static void LoadFile(const char* name, const std::string& xml, bool features)
    {
        std::filesystem::create_directories("mod");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it.
        std::ofstream(std::string("mod/") + name) << xml;
        const std::u16string path = Platform::Utf8ToUtf16((std::string("mod/") + name).c_str());
        ASSERT_TRUE(features ? CFeatureDefinitions::GetInstance()->LoadOverrideFile(path.c_str())
                             : CAssetDefinitions::GetInstance()->LoadOverrideFile(path.c_str()));
    }
    // Lays the islands side by side in strips 64 wide, so their areas never overlap: id 2 covers x
    // from 128 to 192.
    CIsland* NewIsland()
    {
        const int32 id = m_Islands++;
        return World()->RegisterIsland(id, RECT {64 * id, 0, 64 * id + 64, 64});
    }

    SBalancingUpgradeSystem m_System;
    int32 m_Islands = 0;
    // Counted up for each house, so no two houses of a test share a number.
    int32 m_HID = 1000;
};
} // namespace

// The limit is the step's share of all houses from the step upward in its chain, rounded down,
// plus whole bonus rights. The step is allowed while the houses above it are fewer than that. With
// 26 houses at level 7 and 4 at level 8, 15 % of 30 gives 4; 25 beggars at 10 each add 2; 4 is
// below 6, so another upgrade may follow.
TEST_F(IslandMenuServicesTest, TheUpgradeAllowanceCountsTheChainAboveTheStepAgainstItsShareAndBonus)
{
    // The bundled shares: citizens 15 %, patricians 10 %, noblemen 5 % and
    // none for the ambassadors, which the steps 7, 8, 9 and 4 read.
    System().m_BeggarPerUpgraderight = 10;
    System().m_AmbassadorPerUpgraderight = 5;
    // The two entries test both ways a bonus can count. The citizens' 10 is added as points, 15 %
    // to 25 %; the patricians' 100 is marked as percental and raises 10 % by its own size to 20 %.
    ASSERT_NO_FATAL_FAILURE(LoadFile(
        "Talent.xml",
        "<Assets><Asset><Template>Talent</Template><Values><Standard><Name>wider streets</Name><GUID>" +
            std::to_string(kTalent) +
            "</GUID></Standard><GlobalUpgrade><ResidenceUpgradeAmountMaxPercent><Citizen><Value>10</Value></Citizen>"
            "<Patrician><Percental>1</Percental><Value>100</Value></Patrician></ResidenceUpgradeAmountMaxPercent>"
            "</GlobalUpgrade></Values></Asset></Assets>",
        true));
    struct SCase {
        const char* m_What;
        std::array<int32, 11> m_Houses; // per level 0..10
        int32 m_StreetBeggars;
        int32 m_Ambassadors;
        bool m_Requirement; // noblemen live there, above every step's goal
        bool m_Talent;
        int32 m_Step;
        // Houses above the step within its chain, the first output of the call. For nomads with 3
        // houses at level 4 and 1 at level 5 it is 1; the 5 and 2 houses at levels 7 and 10 belong
        // to the other chain.
        int32 m_Upper;
        // Allowed upgrades including the bonus rights, the second output. It is 0 when the goal is
        // missing, although the upper count is still reported.
        int32 m_Limit;
        bool m_Allowed;
    };
    // Each case on its own island; the ambassadors (counted over the world)
    // come last.
    const std::vector<SCase> cases = {
        {"30 peasant-line houses, 4 above: 30 x 15 % = 4, not below", {0, 0, 0, 0, 0, 0, 0, 26, 4, 0, 0}, 0, 0,
         true, false, 7, 4, 4, false},
        {"25 beggars give 2 more rights", {0, 0, 0, 0, 0, 0, 0, 26, 4, 0, 0}, 25, 0, true, false, 7, 4, 6, true},
        {"the talent raises 15 % to 25 %: 30 x 25 % = 7", {0, 0, 0, 0, 0, 0, 0, 26, 4, 0, 0}, 0, 0, true, true, 7, 4,
         7, true},
        {"the beggars help only the peasants", {0, 0, 0, 0, 0, 0, 0, 0, 18, 2, 0}, 25, 0, true, false, 8, 2, 2,
         false},
        {"houses below the step are outside its chain", {0, 0, 0, 0, 0, 0, 0, 30, 18, 2, 0}, 0, 0, true, false, 8, 2,
         2, false},
        {"the talent doubles 10 %: 20 x 20 % = 4", {0, 0, 0, 0, 0, 0, 0, 0, 18, 2, 0}, 0, 0, true, true, 8, 2, 4,
         true},
        {"patricians: 40 x 5 % = 2 over 1 nobleman house", {0, 0, 0, 0, 0, 0, 0, 0, 0, 39, 1}, 0, 0, true, false, 9,
         1, 2, true},
        {"patricians: 20 x 5 % = 1, not below", {0, 0, 0, 0, 0, 0, 0, 0, 0, 19, 1}, 0, 0, true, false, 9, 1, 1,
         false},
        {"the talent leaves the noblemen's share", {0, 0, 0, 0, 0, 0, 0, 0, 0, 19, 1}, 0, 0, true, true, 9, 1, 1,
         false},
        {"nomads: chain 4..5 only, no share", {0, 0, 0, 0, 3, 1, 0, 5, 0, 0, 2}, 0, 0, true, false, 4, 1, 0, false},
        {"without the goal: no limit, the upper count still told", {0, 0, 0, 0, 0, 0, 0, 26, 4, 0, 0}, 0, 0, false,
         false, 7, 4, 0, false},
        {"not a step", {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}, 0, 0, true, false, 5, 0, 0, false},
        {"not a step either", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, 0, 0, true, false, 10, 0, 0, false},
        {"15 ambassadors give the citizens 3 more", {0, 0, 0, 0, 0, 0, 0, 0, 18, 2, 0}, 0, 15, true, false, 8, 2, 5,
         true},
    };
    for (const SCase& c : cases) {
        CIsland* island = NewIsland();
        ASSERT_NE(island, nullptr) << c.m_What;
        // 100 residents at level 10 meet the goal of each step tested; without them the limit
        // stays 0.
        if (c.m_Requirement)
            island->ChangeResidents(0, 10, 100, 3);
        // The effect is put on this case's island alone, so later cases without the talent see the
        // plain shares again.
        if (c.m_Talent) {
            CObjectEffect effect;
            effect.m_UpgradeGUID = kTalent;
            ASSERT_TRUE(island->AddIslandEffect(0, effect)) << c.m_What;
        }
        // Street beggars are residents of level 1 and need no houses, which is why they are added
        // apart from the house counts.
        if (c.m_StreetBeggars > 0)
            island->ChangeResidents(0, 1, c.m_StreetBeggars, 3);
        // Ambassadors are residents of level 5: 15 of them at 5 each give 3 rights, which lifts
        // the citizens' limit from 2 to 5.
        if (c.m_Ambassadors > 0)
            island->ChangeResidents(0, 5, c.m_Ambassadors, 3);
        for (int32 level = 0; level <= 10; ++level)
            for (int32 i = 0; i < c.m_Houses[static_cast<size_t>(level)]; ++i)
                island->AddResidenceBuilding(level, 0, m_HID++);
        // Both start at a value no case expects, so an output the call leaves unwritten shows up.
        int32 upper = -1;
        int32 limit = -1;
        EXPECT_EQ(c.m_Allowed, island->GetUpgradeAllowance(c.m_Step, 0, upper, limit)) << c.m_What;
        EXPECT_EQ(c.m_Upper, upper) << c.m_What;
        EXPECT_EQ(c.m_Limit, limit) << c.m_What;
        // A player above 7 has no residents' rights anywhere.
        EXPECT_FALSE(island->GetUpgradeAllowance(c.m_Step, 8, upper, limit)) << c.m_What;
        // The limit may still hold the previous answer, such as 6, so a 0 here proves that the
        // refusal writes it too.
        EXPECT_EQ(0, limit) << c.m_What;
    }
}

// The settings sit at corners of the valid range: the first and last player, the lowest and
// highest level. Each has its own rate, so a mix-up of player and level shows.
TEST_F(IslandMenuServicesTest, TheTaxRateIsTheLevelsSettingAndZeroOutsideThePlayersAndLevels)
{
    CIsland* island = NewIsland();
    ASSERT_NE(island, nullptr);
    island->SetLevelValue(CIsland::LEVEL_TAX, 0, 7, 70);
    island->SetLevelValue(CIsland::LEVEL_TAX, 7, 10, 30);
    // A non-zero rate at player 0, level 0 reveals a look-up that falls back on the first entry:
    // it would give 20 where 0 is expected.
    island->SetLevelValue(CIsland::LEVEL_TAX, 0, 0, 20);
    struct SCase {
        int32 m_Player;
        int32 m_Level;
        int32 m_Rate;
    };
    for (const SCase& c : {SCase {0, 7, 70}, SCase {7, 10, 30}, SCase {0, 0, 20}, SCase {8, 7, 0}, SCase {-1, 7, 0},
                           SCase {0, 11, 0}, SCase {0, -1, 0}, SCase {30, 7, 0}})
        EXPECT_EQ(c.m_Rate, island->GetTaxRate(c.m_Player, c.m_Level)) << c.m_Player << " " << c.m_Level;
}

TEST_F(IslandMenuServicesTest, TheHousesOfALevelAreItsOwnListAndNoneOutsideThePlayersAndLevels)
{
    CIsland* island = NewIsland();
    ASSERT_NE(island, nullptr);
    // Player 0's level-0 list holds houses, so a look-up that fell back on
    // it would show.
    for (const auto& [level, player, count] : {std::array<int32, 3> {0, 0, 2}, std::array<int32, 3> {7, 0, 3},
                                               std::array<int32, 3> {10, 7, 1}})
        for (int32 i = 0; i < count; ++i)
            island->AddResidenceBuilding(level, player, m_HID++);
    struct SCase {
        int32 m_Level;
        int32 m_Player;
        int32 m_Houses;
    };
    // Level 8 is valid but has no houses; level 11, player 8 and the negative numbers lie outside
    // the ranges. Both kinds must answer with an empty list.
    for (const SCase& c : {SCase {0, 0, 2}, SCase {7, 0, 3}, SCase {10, 7, 1}, SCase {8, 0, 0}, SCase {11, 0, 0},
                           SCase {-1, 0, 0}, SCase {7, 8, 0}, SCase {0, 8, 0}, SCase {0, -1, 0}, SCase {0, 29, 0}}) {
        // The count and the list are separate calls and have to agree for the same level and
        // player, out of range as well.
        EXPECT_EQ(c.m_Houses, island->CountPerLevelList(c.m_Level, c.m_Player)) << c.m_Level << " " << c.m_Player;
        EXPECT_EQ(static_cast<size_t>(c.m_Houses), island->GetResidenceBuildingList(c.m_Level, c.m_Player).size())
            << c.m_Level << " " << c.m_Player;
    }
}

TEST_F(IslandMenuServicesTest, AFeatureRowOpensWhenTheRowBelowHasItsNumberOwnedAlongEachChain)
{
    // Row 1 needs two of row 0, row 2 one of row 1.
    const std::vector<ProfileFeatureLevel> table = {
        {0, {{kCharter, 1}, {kPrivilege, 2}}, 0, 0},
        {2, {{kSeal, 3}}, 0, 0},
        {1, {{kGreatCharter, 4}}, 0, 0},
    };
    const CWorldManager& world = *World();
    struct SStage {
        int32 m_Own; // 0: nothing more
        // Row -1 comes first, so a row's answer is found at index row + 1. Rows -1 and 3 lie
        // outside the table and stay locked throughout.
        std::array<bool, 5> m_Unlocked; // rows -1, 0, 1, 2, 3
    };
    // Ownership adds up from stage to stage. The privilege is one of the two features row 1 needs,
    // the charter the second; the seal then meets row 2's need of one from row 1.
    const std::vector<SStage> stages = {
        {0, {false, true, false, false, false}},
        {kPrivilege, {false, true, false, false, false}},
        // The charter's chain counts once, by its first level.
        {kCharter, {false, true, true, false, false}},
        {kSeal, {false, true, true, true, false}},
    };
    for (const SStage& s : stages) {
        if (s.m_Own)
            World()->ChangeGuidCount(0, s.m_Own, 1, true);
        for (int32 row = -1; row <= 3; ++row)
            EXPECT_EQ(s.m_Unlocked[static_cast<size_t>(row + 1)], world.IsFeatureLevelUnlocked(row, 0, table))
                << "owning " << s.m_Own << ", row " << row;
    }
    // Asked after player 0 has opened row 1, so a count shared between players would show.
    EXPECT_FALSE(world.IsFeatureLevelUnlocked(1, 1, table)) << "another player owns nothing";
}

TEST_F(IslandMenuServicesTest, AFeatureCanBeBoughtWhenItsCostsAreCoveredAndItsRowIsOpen)
{
    // Brings the merchants into the game, since the rows and their conditions come from that
    // profile's table.
    const int32 party = m_Engine->GetOrActivateProfilePlayer(kMerchants);
    ASSERT_GE(party, 0);
    // AddResource adds an amount, so the difference from the present stock is passed to arrive at
    // exactly 30.
    Player(0)->AddResource(1, 30 - Player(0)->GetResource(1));
    const CWorldManager& world = *World();
    struct SCase {
        const char* m_What;
        int32 m_Own; // owned before the question; 0 none
        int32 m_Honour;
        int32 m_Feature;
        bool m_CanBuy;
    };
    // The honour costs: charter 5, great charter 10, privilege 8, seal 20.
    const std::vector<SCase> cases = {
        {"GUID 0", 0, 30, 0, true},
        {"no asset", 0, 30, 999999, false},
        {"the charter, covered", 0, 30, kCharter, true},
        {"the charter, 4 honour of 5", 0, 4, kCharter, false},
        {"the charter, exactly 5", 0, 5, kCharter, true},
        {"the seal's row is closed", 0, 30, kSeal, false},
        {"a row-0 feature owned opens it", kPrivilege, 30, kSeal, true},
        {"but not with 19 honour", 0, 19, kSeal, false},
        {"owned already", 0, 30, kPrivilege, false},
    };
    for (const SCase& c : cases) {
        if (c.m_Own)
            World()->ChangeGuidCount(0, c.m_Own, 1, true);
        // Sets the honour to the case's exact amount whatever the case before left, so 4 against 5
        // and 19 against 20 test the cost to the point.
        Player(0)->AddResource(1, c.m_Honour - Player(0)->GetResource(1));
        EXPECT_EQ(c.m_CanBuy, world.CanBuyAchievement(0, c.m_Feature)) << c.m_What;
    }
}

TEST_F(IslandMenuServicesTest, CultureMenuUpgradeStepsCountTheChainsAssetsWithAnUpgradableGroup)
{
    struct SCase {
        int32 m_GUID;
        int32 m_Steps;
    };
    // Every culture feature carries the upgradable group; the great charter
    // ends its chain with "UpgradeGUID" 0. The ship (104001) has no group.
    for (const SCase& c : {SCase {kCharter, 2}, SCase {kGreatCharter, 1}, SCase {kSeal, 1}, SCase {104001, 0},
                           SCase {0, 0}, SCase {-1, 0}, SCase {999999, 0}})
        EXPECT_EQ(c.m_Steps, CGUIListenerHelper::CountUpgradeSteps(c.m_GUID)) << c.m_GUID;

    // Asset data of the test: a chain that returns to its start counts each
    // item once; one through an item without the group ends before it.
    const auto asset = [](const char* templ, int32 guid, int32 next) {
        std::string xml = std::string("<Asset><Template>") + templ + "</Template><Values><Standard><GUID>" +
                          std::to_string(guid) + "</GUID></Standard>";
        // A next GUID of 0 leaves the whole group out. That differs from the great charter, which
        // has the group with a GUID of 0 and so counts as one step, while 119905 counts as none.
        if (next != 0)
            xml += "<Upgradable><UpgradeGUID>" + std::to_string(next) + "</UpgradeGUID></Upgradable>";
        return xml + "</Values></Asset>";
    };
    // The first three items form a ring, 119901 to 119902 to 119903 and back. A walk that did not
    // notice its return would never end; here it gives 3 from either start tested. The pair 119904
    // and 119905 gives 1, as the second lacks the group.
    ASSERT_NO_FATAL_FAILURE(LoadFile("Chains.xml",
                                     "<Assets>" + asset("CultureFeature", 119901, 119902) +
                                         asset("CultureFeature", 119902, 119903) +
                                         asset("CultureFeature", 119903, 119901) +
                                         asset("CultureFeature", 119904, 119905) +
                                         asset("SimpleObject", 119905, 0) + "</Assets>",
                                     false));
    for (const SCase& c : {SCase {119901, 3}, SCase {119902, 3}, SCase {119904, 1}, SCase {119905, 0}})
        EXPECT_EQ(c.m_Steps, CGUIListenerHelper::CountUpgradeSteps(c.m_GUID)) << c.m_GUID;
}
