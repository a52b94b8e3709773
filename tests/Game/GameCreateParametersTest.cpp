// The set-up rules: defaults, exclusive pairs, re-validation, the start
// check, the difficulty and its points, the random-map string, opponents,
// presets, the local player and colour clashes.

#include "GameCreateParametersTestSupport.h"
#include "PlayerTestSupport.h"

#include "Game/GameCreateParameters.h"
#include "Game/PlayerColors.h"
#include "Game/SharedRecords.h"
#include "data/BalancingRecords.h"
#include "data/ProfileDefinitions.h"
#include "online/OnlineServices.h"
#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using P = CGameCreateParameters;
using PointTable = int32[P::kDifficultyPointCount];

// Builds a player of type 2, which the rules count as a computer, with its id as team. Treaties
// and opponent slots are numbered from 0, so player id n belongs to slot n - 1.
CPlayerInfo Computer(int32 id, int32 profile = 0)
{
    return CPlayerInfo(id, 2, profile, CZQStringW(), id, 0xff000000u, 0, 0);
}

} // namespace

TEST(GameCreateParametersRules, ResetGivesTheDefaultsAndKeepsTheKeptFields)
{
    // Starting from the full set-up gives Reset something to undo in the settings and something to
    // preserve in the level, profile and user map members.
    P p = GameSetupTest::FullySet();
    p.Reset();
    for (int32 v : {p.m_WorldSize, p.m_IslandSize, p.m_Fertilities, p.m_Resources, p.m_IslandDifficulty,
                    p.m_NeutralBuildingAmount, p.m_QuestFrequency, p.m_StartShips, p.m_StartCredit})
        EXPECT_EQ(v, 1);
    // The one setting of this group whose default is its option 2, "Full" in the text dump, and
    // not 1.
    EXPECT_EQ(p.m_DemolitionReturn, 2);
    for (int32 v : {p.m_CorsairStrength, p.m_StartWithWarehouse, p.m_StartHonour, p.m_StartItems,
                    p.m_InitialPeaceTreaty, p.m_Difficulty, p.m_GameType, p.m_GameId, p.m_Seed, p.m_NetIsHost})
        EXPECT_EQ(v, 0);
    for (int32 c = 0; c < P::VC_COUNT; ++c)
        EXPECT_EQ(p.m_VictoryConditions[c], 0) << c;
    EXPECT_TRUE(p.m_EnableTraderQuests);
    EXPECT_EQ(p.m_InitialTreaty, (std::vector<int32> {1, 1, 1}));
    EXPECT_TRUE(p.m_PlayerInfos.empty());
    EXPECT_EQ(p.m_Disasters, 0u);
    EXPECT_FALSE(p.m_RandomMap);
    EXPECT_FALSE(p.m_playerColorsFixed);
    EXPECT_TRUE(p.m_AchievementsAllowed);
    EXPECT_TRUE(p.m_NetHostAdr.IsEmpty());
    // Reset writes this program's stamp, unlike a load without a stamp, which fills in an older
    // one.
    EXPECT_EQ(p.m_BuildCounter[3], 3650);
    // Kept.
    EXPECT_TRUE(p.m_LevelName == CZQStringW(u"Isle \u00e9"));
    EXPECT_TRUE(p.m_LevelFilename == CZQStringW(u"data/Levels/a.www"));
    EXPECT_EQ(p.m_UnlockedGUIDs, (std::vector<int32> {7, -8, 900001}));
    EXPECT_EQ(p.m_InitialProfileID, 4242);
    EXPECT_TRUE(p.m_InitialOnlineID == CZQStringW(u"online-7"));
    EXPECT_EQ(p.m_ZQUFiles.GetEntries().size(), 1u);
    EXPECT_TRUE(p.IsBuildCounterSupported());
}

// A game needs ships or a warehouse to start from, and survivor and alliance with all cannot both
// be the goal. The setters repair the other half of a pair at once, and the value set last wins.
TEST(GameCreateParametersRules, ExclusivePairs)
{
    P p;
    p.SetStartShips(0);
    EXPECT_EQ(p.m_StartWithWarehouse, 1);
    EXPECT_EQ(p.m_StartShips, 0);
    // Ships are already 0, so raising the warehouse option conflicts with nothing and leaves them
    // alone.
    p.SetStartWithWarehouse(2);
    EXPECT_EQ(p.m_StartShips, 0);
    p.SetStartShips(3);
    EXPECT_EQ(p.m_StartWithWarehouse, 0);
    // The warehouse is already 0 and ships are 3, so a start remains and nothing has to be
    // switched on. Only setting the last remaining start to 0 brings the other one back as option
    // 1.
    p.SetStartWithWarehouse(0);
    EXPECT_EQ(p.m_StartShips, 3);
    p.SetStartShips(0);
    EXPECT_EQ(p.m_StartWithWarehouse, 1);

    // Both victory conditions depend on a computer player and are switched off without one, so one
    // has to exist before they are set.
    p.SetPlayerInfo(Computer(1));
    p.SetVCSurvivor(1);
    p.SetVCAllianceWithAllCSPs(1);
    EXPECT_EQ(p.GetVictoryCondition(P::VC_SURVIVOR), 0);
    EXPECT_EQ(p.GetVictoryCondition(P::VC_ALLIANCE_WITH_ALL_CSPS), 1);
    p.SetVCSurvivor(1);
    EXPECT_EQ(p.GetVictoryCondition(P::VC_ALLIANCE_WITH_ALL_CSPS), 0);
}

// Settings that need an opponent must not outlive the last one. Destroying ships is the exception:
// corsairs or quests can still supply targets, so it goes to 0 only when both are off as well.
TEST(GameCreateParametersRules, RemovingTheLastComputerSwitchesTheDependentSettingsOff)
{
    struct SCase {
        int32 m_Corsair;
        int32 m_Quests;
        int32 m_ShipsDestroyedAfter;
    } cases[] = {{0, 0, 0}, {1, 0, 2}, {0, 1, 2}};
    for (const SCase& c : cases) {
        P p;
        p.SetPlayerInfo(Computer(2));
        p.SetCorsairStrength(c.m_Corsair);
        p.SetQuestFrequency(c.m_Quests);
        // Written directly to the member, so the value 3 is in place whatever rules a setter might
        // apply; removing the player has to bring it to 0.
        p.m_InitialPeaceTreaty = 3;
        p.SetVCAllianceWithAllCSPs(1);
        p.SetVictoryCondition(P::VC_SHIPS_DESTROYED, 2);
        p.RemovePlayerInfo(2);
        EXPECT_EQ(p.m_InitialPeaceTreaty, 0);
        EXPECT_EQ(p.GetVictoryCondition(P::VC_ALLIANCE_WITH_ALL_CSPS), 0);
        EXPECT_EQ(p.GetVictoryCondition(P::VC_SHIPS_DESTROYED), c.m_ShipsDestroyedAfter);
        p.SetPlayerInfo(Computer(1));
        p.SetVCSurvivor(1);
        // Clearing the whole list has to run the same check as removing single players.
        p.ClearPlayerInfos();
        EXPECT_EQ(p.GetVictoryCondition(P::VC_SURVIVOR), 0);
    }
    // An alliance treaty with every computer slot leaves nobody to ally with.
    P p;
    p.SetPlayerInfo(Computer(1));
    p.SetVCAllianceWithAllCSPs(1);
    // Player 1 belongs to treaty 0, and 3 stands for an alliance. The other two treaties have no
    // computer behind them and do not count, so one alliance is enough to make the victory
    // condition pointless.
    p.SetInitialTreaty(0, 3);
    EXPECT_EQ(p.GetVictoryCondition(P::VC_ALLIANCE_WITH_ALL_CSPS), 0);
    // There are three treaties, so 0 to 2 are valid; both the setter and the getter throw on any
    // other index.
    EXPECT_THROW(p.SetInitialTreaty(3, 1), std::out_of_range);
    EXPECT_THROW((void)p.GetInitialTreaty(-1), std::out_of_range);
}

// CheckSettings is the last check before a start and has to refuse combinations however they came
// about. The leading number of each text tells which rule the case breaks.
TEST(GameCreateParametersRules, CheckSettingsRefusesAtEachRule)
{
    using Mutation = void (*)(P&);
    struct SCase {
        const char* m_Rule;
        Mutation m_Mutate;
    } cases[] = {
        {"valid", [](P&) {}},
        {"1 four-option value 4", [](P& p) { p.m_WorldSize = 4; }},
        {"1 three-option value 3", [](P& p) { p.m_StartItems = 3; }},
        {"1 switch value 2", [](P& p) { p.m_VictoryConditions[P::VC_ALL_HONOUR_UNLOCKS] = 2; }},
        {"1 amount value 4", [](P& p) { p.m_VictoryConditions[P::VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED] = 4; }},
        {"2 peace without computers", [](P& p) { p.ClearPlayerInfos(); p.m_InitialPeaceTreaty = 1; }},
        {"3 honour without corsairs", [](P& p) { p.m_CorsairStrength = 0; p.m_VictoryConditions[P::VC_ALL_HONOUR_UNLOCKS] = 1; }},
        {"4 quests without quests", [](P& p) { p.m_QuestFrequency = 0; p.m_VictoryConditions[P::VC_SULTAN_QUESTS_FINISHED] = 1; }},
        {"5 neither start", [](P& p) { p.m_StartShips = 0; p.m_StartWithWarehouse = 0; }},
        {"6 both exclusive", [](P& p) { p.m_VictoryConditions[P::VC_SURVIVOR] = 1; p.m_VictoryConditions[P::VC_ALLIANCE_WITH_ALL_CSPS] = 1; }},
        {"7 alliance with all allied", [](P& p) { p.m_InitialTreaty[0] = 3; p.m_VictoryConditions[P::VC_ALLIANCE_WITH_ALL_CSPS] = 1; }},
        {"8 ships without enemies", [](P& p) {
             // Computers, corsairs and quests each count as a source of enemy ships, so all three
             // have to go before the condition is refused.
             p.ClearPlayerInfos();
             p.m_CorsairStrength = 0;
             p.m_QuestFrequency = 0;
             p.m_VictoryConditions[P::VC_SHIPS_DESTROYED] = 1;
         }},
    };
    for (const SCase& c : cases) {
        P p;
        // The common starting point has one computer and some corsairs, so a case fails only for
        // the rule it names: peace has a partner and the honour condition has its corsairs.
        p.SetPlayerInfo(Computer(1));
        p.SetCorsairStrength(1);
        c.m_Mutate(p);
        EXPECT_EQ(p.CheckSettings(), std::string(c.m_Rule) == "valid") << c.m_Rule;
    }
    // The highest option of each setting is in range.
    P top;
    top.SetPlayerInfo(Computer(1));
    // World size and corsairs go up to 3, start items up to 2 and victory amounts up to 3.
    // Together with the cases above this fixes each limit from both sides.
    top.m_WorldSize = 3;
    top.m_StartItems = 2;
    top.m_CorsairStrength = 3;
    top.m_VictoryConditions[P::VC_GOLD_EARNED] = 3;
    EXPECT_TRUE(top.CheckSettings());
}

// The level follows from the points and the highest reachable sum B: up to a third of B is level
// 0, up to two thirds level 1, and the rest level 2. With B = 90 the borders are 30 and 60, and
// each is tested together with the next higher sum.
TEST(DifficultyPoints, ThresholdsWithABoundOf90)
{
    // Entries left at zero add nothing, so the world size alone decides the points of each case.
    PointTable points = {};
    // WorldSize 30, 31, 60, 61 and at most 29 more from the corsairs: B = 90.
    points[17] = 30;
    points[18] = 31;
    points[19] = 60;
    points[20] = 61;
    points[28] = 29;
    // The bound takes the best option of each setting: 61 for the world size and 29 for the
    // corsairs make 90. The second argument selects the lowest bound when true and the highest
    // when false.
    EXPECT_EQ(P::GetDifficultyPointsBound(points, false), 90);
    const struct {
        int32 m_WorldSize;
        int32 m_Points;
        int32 m_Difficulty;
    } cases[] = {{0, 30, 0}, {1, 31, 1}, {2, 60, 1}, {3, 61, 2}};
    for (const auto& c : cases) {
        P p;
        p.m_WorldSize = c.m_WorldSize;
        p.UpdateDifficulty(points);
        EXPECT_EQ(p.m_DifficultyPoints, c.m_Points);
        EXPECT_EQ(p.m_Difficulty, c.m_Difficulty) << c.m_Points;
        EXPECT_EQ(p.GetEffectiveDifficulty(), c.m_Difficulty);
        // In a campaign the mission's own difficulty counts instead of the computed one, which is
        // why all four cases end at 2.
        p.m_GameType = P::kGameTypeCampaign;
        p.m_MissionDifficulty = 2;
        EXPECT_EQ(p.GetEffectiveDifficulty(), 2);
    }
}

// Fixes which table entry belongs to which option. Each setting owns a run of entries, one for
// each option, and the sum adds the entry of the chosen option.
TEST(DifficultyPoints, SumsAndBoundsOverTheEdgeCases)
{
    PointTable points;
    for (int32 i = 0; i < P::kDifficultyPointCount; ++i)
        points[i] = i + 1;
    // Everything at option 0, no computer player, no disaster.
    P p;
    p.m_WorldSize = p.m_IslandSize = p.m_Fertilities = p.m_Resources = p.m_IslandDifficulty = 0;
    p.m_NeutralBuildingAmount = p.m_DemolitionReturn = p.m_QuestFrequency = p.m_StartCredit = 0;
    p.m_StartShips = p.m_StartWithWarehouse = 0;
    int32 expected = 0;
    // The first entry of every run that counts without a computer player; here they add up to 722.
    // The opponent, peace treaty and treaty entries are missing because nobody is there to apply
    // them to.
    for (int32 i : {0, 2, 5, 8, 11, 14, 17, 25, 33, 37, 41, 44, 48, 52, 55, 58, 60, 62, 64, 66})
        expected += points[i];
    EXPECT_EQ(p.ComputeDifficultyPoints(points), expected);
    // A computer in slot 2 only: its profile's points (1 when unknown), the
    // second treaty's and the peace treaty's once.
    p.SetPlayerInfo(Computer(2, 987654));
    p.m_InitialTreaty = {0, 2, 3};
    p.m_InitialPeaceTreaty = 1;
    EXPECT_EQ(p.ComputeDifficultyPoints(points), expected + points[22] + points[70] + points[30]);
    // Every disaster bit adds its "True" value instead of its "False" one.
    p.m_Disasters = 0x1f;
    EXPECT_EQ(p.ComputeDifficultyPoints(points),
              expected + points[22] + points[70] + points[30] + 5);

    // Positive opponent values: the lowest bound counts none, the highest three.
    int32 low = 0;
    int32 high = 0;
    // Entries 33 and 37 are left out here, because ships and warehouse cannot both be at option 0
    // in a valid set-up; the pair is added separately below.
    for (int32 first : {0, 2, 5, 8, 11, 14, 17, 25, 41, 44, 48, 52, 55, 58, 60, 62, 64, 66}) {
        low += points[first];
    }
    high = 2 + 5 + 8 + 11 + 14 + 17 + 21 + 29 + 44 + 48 + 52 + 55 + 58 + 60 + 62 + 64 + 66 + 68;
    // Exactly one of the two starts is in use, so a bound combines option 0 of one with the lowest
    // or highest real option of the other, and takes the better of the two combinations.
    low += std::min(points[34] + points[37], points[38] + points[33]);
    high += std::max(points[36] + points[37], points[40] + points[33]);
    // Up to three opponents can each bring the highest profile entry and the highest treaty entry.
    // With this table the lowest bound comes to 723 and the highest to 1050.
    high += 3 * (points[24] + points[71]);
    EXPECT_EQ(P::GetDifficultyPointsBound(points, true), low);
    EXPECT_EQ(P::GetDifficultyPointsBound(points, false), high);
    // Negative opponent values: the lowest bound counts three, the highest none.
    PointTable negative = {};
    // The values sit at both ends of the profile and treaty runs. The lowest pair is -7 and -4, so
    // three opponents give -33, while leaving them all out gives the highest sum, 0.
    negative[21] = -2;
    negative[24] = -7;
    negative[68] = -1;
    negative[71] = -4;
    EXPECT_EQ(P::GetDifficultyPointsBound(negative, true), 3 * (-7 - 4));
    EXPECT_EQ(P::GetDifficultyPointsBound(negative, false), 0);
    EXPECT_EQ(P::GetDifficultyPointsBounds(negative), std::make_pair(-33, 0));
    // Mixed signs: the highest bound takes three of the best pair when it is positive.
    negative[70] = 9;
    EXPECT_EQ(P::GetDifficultyPointsBound(negative, false), 3 * 9);
}

// The ranges must join without gaps. Only the upper bound is divided: a third of 91 is 30 and two
// thirds are 60, so the levels are -5 to 30, 31 to 60 and 61 to 91. A level outside 0 to 2 gives
// -1 for both ends.
TEST(DifficultyPoints, RangesOfTheLevels)
{
    const std::pair<int32, int32> bounds {-5, 91};
    const struct {
        int32 m_Level;
        int32 m_Low;
        int32 m_High;
    } cases[] = {{0, -5, 30}, {1, 31, 60}, {2, 61, 91}, {3, -1, -1}, {-1, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(P::GetDifficultyRangeLow(c.m_Level, bounds), c.m_Low) << c.m_Level;
        EXPECT_EQ(P::GetDifficultyRangeHigh(c.m_Level, bounds), c.m_High) << c.m_Level;
    }
    // Negative highs truncate toward zero.
    EXPECT_EQ(P::GetDifficultyRangeHigh(0, {-10, -10}), -3);
    // Two thirds of -10 truncate to -6, and the range of level 2 starts one above that, at -5.
    EXPECT_EQ(P::GetDifficultyRangeLow(2, {-10, -10}), -5);
}

// The random bits are taken as a signed number, of which the size of the remainder by 80000 is
// added to 10000. 79999 gives 89999, and 0xFFFFFFFF is -1 and gives 10001. 0x80000000 is listed
// because its absolute value does not fit an int.
TEST(GameCreateParametersRules, SeedBoundsOverExtremeRandomValues)
{
    for (uint32 r : {0u, 1u, 79999u, 80000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x80000001u}) {
        const int32 seed = P::SeedFromRandom(r);
        EXPECT_GE(seed, 10000) << r;
        EXPECT_LE(seed, 89999) << r;
    }
    EXPECT_EQ(P::SeedFromRandom(79999u), 89999);
    EXPECT_EQ(P::SeedFromRandom(0xFFFFFFFFu), 10001);
    // A fixed start value makes the 200 drawn seeds the same in every run.
    Platform::CrtSrand(7);
    P p;
    for (int32 i = 0; i < 200; ++i) {
        p.MakeRandomSeed();
        EXPECT_GE(p.m_Seed, 10000);
        EXPECT_LE(p.m_Seed, 89999);
    }
}

// Tests that need g_Balancing or the profile definitions belong to this fixture. The ones before
// it get by with point tables of their own, so their numbers do not depend on game data.
class GameCreateParametersBundled : public CBundledGameTest
{
};

// The name is matched without regard to case. An unknown or empty name returns false and keeps the
// option, but the difficulty is still recomputed.
TEST_F(GameCreateParametersBundled, SetIslandDifficultyByName)
{
    const struct {
        const char* m_Text;
        bool m_Match;
        int32 m_Value;
    } cases[] = {{"islandDifficulty_easy", true, 0}, {"ISLANDDIFFICULTY_HARD", true, 2},
                 {"islandDifficulty_medium", true, 1}, {"islandDifficulty_", false, 2}, {"", false, 2}};
    P p;
    p.m_IslandDifficulty = 2;
    for (const auto& c : cases) {
        // An earlier matching case has changed the option, so it is put back to 2 to show that a
        // failed match leaves it alone.
        if (!c.m_Match)
            p.m_IslandDifficulty = 2;
        p.m_DifficultyPoints = -1;
        EXPECT_EQ(p.SetIslandDifficultyByName(CZQString(c.m_Text)), c.m_Match) << c.m_Text;
        EXPECT_EQ(p.m_IslandDifficulty, c.m_Value) << c.m_Text;
        // The difficulty is updated in every case.
        EXPECT_NE(p.m_DifficultyPoints, -1) << c.m_Text;
    }
}

// The bounds treat positive and negative opponent entries differently. This confirms that the real
// table holds both, so neither path is there for made-up numbers only.
TEST_F(GameCreateParametersBundled, BundledPointTableHasBothSigns)
{
    PointTable points;
    ASSERT_TRUE(P::GetBalancingDifficultyPoints(points));
    bool negative = false;
    bool positive = false;
    for (int32 i : {21, 22, 23, 24, 68, 69, 70, 71}) {
        negative = negative || points[i] < 0;
        positive = positive || points[i] > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST_F(GameCreateParametersBundled, RandomMapStringRoundTripsTheSettings)
{
    P p;
    p.m_RandomMap = true;
    for (int32 option = 0; option < 3; ++option) {
        // The options are shifted against each other, so two numbers swapped in the string would
        // come back in the wrong member. In the first pass fertilities are 1 and resources 2, and
        // in the second they are 2 and 0.
        p.m_WorldSize = option + 1;
        p.m_IslandDifficulty = option;
        p.m_Fertilities = (option + 1) % 3;
        p.m_Resources = (option + 2) % 3;
        p.m_IslandSize = 2 - option;
        p.m_Seed = 12345 + option;
        p.m_CorsairStrength = option;
        p.m_NeutralBuildingAmount = 2 - option;
        const CZQStringW text = p.GetRandomMapString();
        P back;
        back.ParseRandomMapString(text);
        EXPECT_EQ(back.m_WorldSize, p.m_WorldSize);
        EXPECT_EQ(back.m_IslandDifficulty, p.m_IslandDifficulty);
        EXPECT_EQ(back.m_Fertilities, p.m_Fertilities);
        EXPECT_EQ(back.m_Resources, p.m_Resources);
        EXPECT_EQ(back.m_IslandSize, p.m_IslandSize);
        EXPECT_EQ(back.m_Seed, p.m_Seed);
        EXPECT_EQ(back.m_CorsairStrength, p.m_CorsairStrength);
        EXPECT_EQ(back.m_NeutralBuildingAmount, p.m_NeutralBuildingAmount);
        // Parsing fills in the settings but does not turn the random-map flag on; that is left to
        // the caller.
        EXPECT_FALSE(back.m_RandomMap);
    }
    // The balancing values, not the option indices, travel: version 2 first.
    const SBalancingGameCreateParameters& b = *g_Balancing->GetGameCreateParameters();
    P q;
    q.m_RandomMap = true;
    q.m_Seed = 5;
    CZQString expected;
    // The order is version, world size, island difficulty, seed, fertilities, resources, island
    // size, corsairs and neutral buildings. World size, corsairs and neutral buildings travel as
    // plain option numbers, the other four settings as table values; index 1 is their default
    // option.
    expected.Format("RandomMap(2,1,%d,5,%d,%d,%d,0,1)", b.m_IslandDifficulty[1], b.m_Fertilities[1],
                    b.m_Resources[1], b.m_IslandSize[1]);
    EXPECT_STREQ(CZQString(q.GetRandomMapString()).GetString(), expected.GetString());
}

TEST_F(GameCreateParametersBundled, RandomMapStringParsingEdgeCases)
{
    const SBalancingGameCreateParameters& b = *g_Balancing->GetGameCreateParameters();
    // The lower-case prefix is recognised; an unknown fertility value gives 2.
    P p;
    p.m_LevelFilename = CZQStringW(u"kept.www");
    CZQString text;
    // -12345 is in the place of the fertility value and matches no table entry. The table values
    // for the other settings are looked up and turned back into options 0, 1 and 2.
    text.Format("randommap(2,3,%d,777,-12345,%d,%d,2,0)", b.m_IslandDifficulty[0], b.m_Resources[1],
                b.m_IslandSize[2]);
    p.ParseRandomMapString(CZQStringW(text));
    EXPECT_EQ(p.m_WorldSize, 3);
    EXPECT_EQ(p.m_IslandDifficulty, 0);
    EXPECT_EQ(p.m_Seed, 777);
    EXPECT_EQ(p.m_Fertilities, 2);
    EXPECT_EQ(p.m_Resources, 1);
    EXPECT_EQ(p.m_IslandSize, 2);
    EXPECT_EQ(p.m_CorsairStrength, 2);
    EXPECT_EQ(p.m_NeutralBuildingAmount, 0);
    EXPECT_TRUE(p.m_LevelFilename == CZQStringW(u"kept.www"));
    EXPECT_FALSE(p.m_RandomMap);

    // Missing numbers keep their presets; the seed keeps its old value.
    P q;
    q.m_Seed = 4321;
    // 3 differs from the preset 1, so the check shows that a missing corsair number overwrites the
    // old value, while a missing seed does not.
    q.m_CorsairStrength = 3;
    q.ParseRandomMapString(CZQStringW(u"RandomMap(2,0"));
    EXPECT_EQ(q.m_WorldSize, 0);
    EXPECT_EQ(q.m_Seed, 4321);
    EXPECT_EQ(q.m_CorsairStrength, 1);
    EXPECT_EQ(q.m_NeutralBuildingAmount, 1);
    // A missing number is looked up as 0. The expected option therefore depends on whether the
    // table holds a 0, and falls to 2 if neither of the first two entries does.
    EXPECT_EQ(q.m_Fertilities, b.m_Fertilities[0] == 0 ? 0 : (b.m_Fertilities[1] == 0 ? 1 : 2));
    // Numbers beyond the int range are clamped, not undefined.
    q.ParseRandomMapString(CZQStringW(u"RANDOMMAP(2,99999999999,0,-99999999999"));
    EXPECT_EQ(q.m_WorldSize, INT32_MAX);
    EXPECT_EQ(q.m_Seed, INT32_MIN);

    // A level path only sets LevelFilename.
    P r;
    r.m_RandomMap = true;
    r.m_WorldSize = 3;
    // The prefix counts only at the start of the string. Here it stands in the middle of a path,
    // so the text is taken as a level file and the other settings stay.
    r.ParseRandomMapString(CZQStringW(u"data/Levels/RandomMap(.www"));
    EXPECT_TRUE(r.m_LevelFilename == CZQStringW(u"data/Levels/RandomMap(.www"));
    EXPECT_TRUE(r.m_RandomMap);
    EXPECT_EQ(r.m_WorldSize, 3);
    r.m_RandomMap = false;
    // With the flag off the string is just the level file name, so one string can carry either
    // kind of map.
    EXPECT_TRUE(r.GetRandomMapString() == CZQStringW(u"data/Levels/RandomMap(.www"));
}

TEST_F(GameCreateParametersBundled, ComputerOpponentEnlargesTheWorld)
{
    // The steps below rely on this limit, so a change in the balancing data stops the test here
    // and not at a puzzling later check.
    ASSERT_EQ(g_Balancing->GetMaxCSPsPerWorldSize(1), 2);
    P p;
    p.m_WorldSize = 1;
    // The arguments are profile, slot and start option. Slot 0 is player 1, and colour and symbol
    // come from the profile's own data.
    p.SetComputerOpponent(30001, 0, 2);
    const CPlayerInfo* entry = p.GetPlayerInfo(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_Type, 2);
    EXPECT_EQ(entry->m_Team, 1);
    EXPECT_EQ(entry->m_Profile, 30001);
    EXPECT_EQ(entry->m_StartOption, 2);
    const CProfileDataStandard* standard = CProfileDefinitions::GetInstance()->FindByGUID(30001)->GetStandard();
    EXPECT_EQ(entry->m_Color, static_cast<uint32>(standard->GetProfileColor()));
    EXPECT_EQ(entry->m_SymbolGUID, standard->GetSymbol());
    p.SetComputerOpponent(30002, 1, 0);
    EXPECT_EQ(p.m_WorldSize, 1);
    // The third opponent needs the smallest size that allows three.
    p.SetComputerOpponent(30003, 2, 0);
    EXPECT_EQ(p.m_WorldSize, 2);
    // A fourth on the same slots cannot happen; more than the largest allows stays at 3.
    p.SetPlayerInfo(Computer(4));
    p.SetComputerOpponent(30003, 2, 0);
    EXPECT_EQ(p.m_WorldSize, 3);
    // An unknown profile gets white and no symbol; profile 0 clears the slot.
    p.SetComputerOpponent(999999, 0, 0);
    EXPECT_EQ(p.GetPlayerInfo(1)->m_Color, 0xffffffffu);
    EXPECT_EQ(p.GetPlayerInfo(1)->m_SymbolGUID, 0);
    p.SetComputerOpponent(0, 0, 0);
    EXPECT_EQ(p.GetPlayerInfo(1), nullptr);
}

TEST_F(GameCreateParametersBundled, EndlessGamePresetNine)
{
    const SBalancingEndlessGamePreset& preset = *g_Balancing->GetEndlessGamePreset(9);
    // The test needs a preset with one fixed and one drawn opponent; profile 0 stands for one that
    // is drawn by difficulty.
    ASSERT_EQ(preset.m_ComputerPlayers.size(), 2u);
    ASSERT_NE(preset.m_ComputerPlayers[0].m_Profile, 0);
    ASSERT_EQ(preset.m_ComputerPlayers[1].m_Profile, 0);
    Platform::CrtSrand(11);
    P p;
    // The preset lists only two opponents, so this third one has to be removed. The game type 6
    // set next has to go back to 0 in the same way.
    p.SetPlayerInfo(Computer(3, 30003));
    p.m_GameType = 6;
    p.ApplyEndlessGamePreset(preset);
    EXPECT_TRUE(p.m_RandomMap);
    EXPECT_EQ(p.m_GameType, 0);
    EXPECT_GE(p.m_Seed, 10000);
    const CPlayerInfo* fixed = p.GetPlayerInfo(1);
    const CPlayerInfo* drawn = p.GetPlayerInfo(2);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(fixed->m_Profile, preset.m_ComputerPlayers[0].m_Profile);
    // The drawn profile has the listed difficulty and is not the fixed one.
    EXPECT_NE(drawn->m_Profile, fixed->m_Profile);
    EXPECT_EQ(CProfileDefinitions::GetInstance()->FindByGUID(drawn->m_Profile)->GetStandard()->GetDifficulty(),
              preset.m_ComputerPlayers[1].m_Difficulty);
    // The third slot is cleared.
    EXPECT_EQ(p.GetPlayerInfo(3), nullptr);
    EXPECT_EQ(p.m_WorldSize, preset.m_WorldSize);
    EXPECT_EQ(p.m_IslandSize, preset.m_IslandSize);
    EXPECT_EQ(p.m_Fertilities, preset.m_Fertilities);
    EXPECT_EQ(p.m_Disasters, preset.m_Disasters);
    EXPECT_EQ(p.m_StartCredit, preset.m_StartCredit);
    // The preset holds a single treaty value, which applies to all three slots.
    EXPECT_EQ(p.m_InitialTreaty, std::vector<int32>(3, preset.m_InitialTreaties));
    EXPECT_EQ(p.GetVictoryCondition(P::VC_SURVIVOR), preset.m_VCSurvivor);
    // Exactly one of ships and warehouse may be in use after a preset, as the comparison of the
    // two zero tests demands.
    EXPECT_TRUE((p.m_StartShips == 0) != (p.m_StartWithWarehouse == 0));
}

TEST_F(GameCreateParametersBundled, LocalPlayerFromTheSelectedProfile)
{
    P p;
    // Without a profile list the call does nothing and adds no player.
    p.SetLocalPlayerFromProfile(nullptr);
    EXPECT_TRUE(p.m_PlayerInfos.empty());
    CPlayerProfiles profiles(nullptr);
    CPlayerProfile& profile = profiles.m_Profiles[5];
    profile.m_Name = CZQStringW(u"Captain");
    profile.m_PlayerProfileGUID = (*g_Balancing->GetPlayerPortraits())[1].m_Portrait;
    profile.m_ColorIndex = 2;
    profile.m_SymbolGUID = 44002;
    // The current id selects which stored profile is used, so it has to name the entry filled in
    // above.
    profiles.m_CurrentProfileID = 5;
    p.m_DifficultyPoints = -1;
    p.SetLocalPlayerFromProfile(&profiles);
    const CPlayerInfo* local = p.GetPlayerInfo(0);
    ASSERT_NE(local, nullptr);
    uint32 colour = 0;
    ASSERT_TRUE(GetPlayerColorByIndex(2, colour));
    EXPECT_EQ(local->m_Type, 1);
    EXPECT_EQ(local->m_Team, 0);
    EXPECT_TRUE(local->m_Name == CZQStringW(u"Captain"));
    EXPECT_EQ(local->m_Profile, profile.m_PlayerProfileGUID);
    EXPECT_EQ(local->m_Color, colour);
    EXPECT_EQ(local->m_SymbolGUID, 44002);
    EXPECT_EQ(local->m_NetComID, -2);
    EXPECT_NE(p.m_DifficultyPoints, -1);
    // A colour index outside the table gives the fixed colour.
    profile.m_ColorIndex = 1000;
    // The second call replaces player 0 with a new entry, so the colour is looked up again.
    p.SetLocalPlayerFromProfile(&profiles);
    EXPECT_EQ(p.GetPlayerInfo(0)->m_Color, 0xff0000ffu);
}

TEST_F(GameCreateParametersBundled, FixPlayerColorsWithTwoEqualHumanColours)
{
    uint32 c0 = 0;
    uint32 c1 = 0;
    uint32 c2 = 0;
    ASSERT_TRUE(GetPlayerColorByIndex(0, c0) && GetPlayerColorByIndex(1, c1) && GetPlayerColorByIndex(2, c2));
    P p;
    // Being first in the list must not give a computer precedence: humans are handled first, and
    // computers get what is left.
    p.SetPlayerInfo(CPlayerInfo(3, 2, 0, CZQStringW(), 3, c0, 0, 0)); // a computer first in the list
    p.SetPlayerInfo(CPlayerInfo(0, 1, 0, CZQStringW(), 0, c1, 0, 0));
    p.SetPlayerInfo(CPlayerInfo(1, 1, 0, CZQStringW(), 1, c1, 0, 0));
    p.SetPlayerInfo(CPlayerInfo(2, 2, 0, CZQStringW(), 2, c1, 0, 0));
    CPlayerInfo ready = *p.GetPlayerInfo(1);
    ready.m_IsReady = 1;
    // StorePlayerInfo keeps the ready flag. SetPlayerInfo would clear it, and the check after the
    // colour change would have nothing to show.
    p.StorePlayerInfo(1, ready);
    p.FixPlayerColors();
    // Humans keep the first use; the later human and then the computer get
    // the first table colours nobody uses (c0 is the computer's, c1 taken).
    EXPECT_EQ(p.GetPlayerInfo(0)->m_Color, c1);
    EXPECT_EQ(p.GetPlayerInfo(3)->m_Color, c0);
    EXPECT_EQ(p.GetPlayerInfo(1)->m_Color, c2);
    uint32 c3 = 0;
    ASSERT_TRUE(GetPlayerColorByIndex(3, c3));
    EXPECT_EQ(p.GetPlayerInfo(2)->m_Color, c3);
    // The entry is stored with its lobby state.
    EXPECT_EQ(p.GetPlayerInfo(1)->m_IsReady, 1);
    EXPECT_TRUE(p.m_playerColorsFixed);

    P calm;
    calm.SetPlayerInfo(CPlayerInfo(0, 1, 0, CZQStringW(), 0, c0, 0, 0));
    calm.FixPlayerColors();
    EXPECT_EQ(calm.GetPlayerInfo(0)->m_Color, c0);
    // The flag records that the check was done, so it is set even when no colour had to change.
    EXPECT_TRUE(calm.m_playerColorsFixed);

    // Past the table's end the fixed colour is taken.
    P crowded;
    const int32 size = static_cast<int32>(g_Balancing->GetPlayerColors()->size());
    // One player more than there are colours, all with the same one. The first keeps it, the
    // following ones use up the rest of the table, and the last finds nothing free.
    for (int32 i = 0; i <= size; ++i)
        crowded.SetPlayerInfo(CPlayerInfo(i, 1, 0, CZQStringW(), i, c0, 0, 0));
    crowded.FixPlayerColors();
    EXPECT_EQ(crowded.GetPlayerInfo(size)->m_Color, 0xff0000ffu);
}

// Each of the 13 conditions has a row of quest numbers in the balancing, and the chosen option
// picks the entry. An option of 0 picks entry 0 and is not left out, so positions in the result
// stay fixed.
TEST_F(GameCreateParametersBundled, VictoryConditionQuestsComeFromTheBalancing)
{
    const SBalancingGameCreateParameters& b = *g_Balancing->GetGameCreateParameters();
    P p;
    p.SetPlayerInfo(Computer(1));
    p.SetVCSurvivor(1);
    p.SetVictoryCondition(P::VC_MONUMENT_BUILT, 2);
    p.SetVictoryCondition(P::VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED, 3);
    const std::vector<int32> quests = p.GetVictoryConditionQuests();
    ASSERT_EQ(quests.size(), 13u);
    EXPECT_EQ(quests[0], b.m_VCSurvivor[1]);
    EXPECT_EQ(quests[1], b.m_VCAllianceWithAllCSPs[0]);
    EXPECT_EQ(quests[3], b.m_VCMonumentBuilt[2]);
    EXPECT_EQ(quests[12], b.m_VCEmperorAndSultanQuestsFinished[3]);
    // Guards against a pass on empty data: if the balancing rows held only zeros, the comparisons
    // above would agree without showing anything.
    EXPECT_NE(quests[0], 0);
    EXPECT_NE(quests[12], 0);
    EXPECT_NE(quests[0], quests[1]);
}

TEST_F(GameCreateParametersBundled, SetPlayerInfoResetsTheLobbyState)
{
    P p;
    CPlayerInfo entry(1, 1, 0, CZQStringW(u"x"), 1, 0, 0, 0);
    entry.m_IsReady = 1;
    entry.m_NetComID = 3;
    p.StorePlayerInfo(1, entry);
    EXPECT_EQ(p.GetPlayerInfo(1)->m_IsReady, 1);
    // SetPlayerInfo ignores the lobby members of the entry it is given: ready goes to 0 and the
    // connection id to -2. Code that must keep them has to use StorePlayerInfo.
    p.SetPlayerInfo(entry);
    EXPECT_EQ(p.GetPlayerInfo(1)->m_IsReady, 0);
    EXPECT_EQ(p.GetPlayerInfo(1)->m_NetComID, -2);
    EXPECT_EQ(p.CountHumanPlayers(), 1);
    EXPECT_EQ(p.CountHumanAndComputerPlayers(), 1);
    EXPECT_FALSE(p.IsComputerSlot(0));
    // The id decides the place, so the human with id 1 is replaced by the computer and the list
    // does not grow.
    p.SetPlayerInfo(Computer(1));
    EXPECT_TRUE(p.IsComputerSlot(0));
    EXPECT_EQ(p.m_PlayerInfos.size(), 1u);
    CPlayerInfo out;
    EXPECT_FALSE(p.GetPlayerInfo(7, out));
    // Removing an id that is not in the list is allowed and changes nothing.
    p.RemovePlayerInfo(7);
    EXPECT_EQ(p.m_PlayerInfos.size(), 1u);
}
