// The network form of the game set-up and the level player block.

#include "GameCreateParametersTestSupport.h"

#include "Game/GameCreateParameters.h"
#include "al/MapPlayerInfo.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using P = CGameCreateParameters;

// The two players of the example: the first named with two characters, the
// second with an empty name.
P TwoPlayers()
{
    P p;
    // The arguments are player id, type, profile, name, team, colour, symbol GUID and start
    // option, which is also their order in the network form, where the two lobby members sit
    // between colour and symbol.
    CPlayerInfo first(0, 1, 30001, CZQStringW(u"Al"), 0, 0xff00ff00u, 44001, 0);
    p.StorePlayerInfo(0, first);
    CPlayerInfo second(1, 2, 30002, CZQStringW(), 1, 0xffff0000u, 2, 3);
    // The lobby members are no constructor arguments. They are set by hand here and differ from
    // the first player's -2 and 0, so the form shows both the fresh and the changed state.
    // StorePlayerInfo keeps them, where SetPlayerInfo would reset them.
    second.m_NetComID = 1;
    second.m_IsReady = 1;
    p.StorePlayerInfo(1, second);
    return p;
}

} // namespace

// The expected list fixes the wire layout: both sides must agree on it word for word, so a new,
// dropped or moved member breaks this test first. Strings and lists travel as a count followed by
// their items, and everything else takes one word.
TEST(GameCreateParametersNet, TwoPlayerExampleWordByWord)
{
    const P p = TwoPlayers();
    std::vector<int32> form;
    p.ToIntVector(form);
    // Each player entry starts with M, the number of words after it: ten fixed ones plus the
    // name's characters. "Al" gives 10 + 2 = 12 and the empty name gives 10. The colour travels as
    // the same 32 bits in a signed word. The example comes to 72 words in all.
    const std::vector<int32> expected {
        0,                                                          // LevelName
        0,                                                          // LevelFilename
        2,                                                          // N
        12, 0, 1, 30001, 2, u'A', u'l', 0, static_cast<int32>(0xff00ff00u), -2, 0, 44001, 0,
        10, 1, 2, 30002, 0, 1, static_cast<int32>(0xffff0000u), 1, 1, 2, 3,
        0,                                                          // gameId
        0, 0,                                                       // KIBuildLimitation, RandomMap
        0,                                                          // K, no unlocked GUIDs
        0, 0, 0, 0, 0,                                              // game type .. difficulty points
        1,                                                          // EnableTraderQuests
        0,                                                          // Seed
        0,                                                          // InitialPeaceTreaty
        1, 1, 1,                                                    // treaties, no count
        0, 1, 1, 1, 1, 1, 1, 2, 1,                                  // world and island settings
        0,                                                          // Disasters
        0, 1, 1, 0, 0,                                              // start conditions
        0,                                                          // DiscoveredMap
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                      // victory conditions
        0,                                                          // m_playerColorsFixed
    };
    // The sizes must match before the loop below indexes both lists with one counter, so a
    // mismatch ends the test here.
    ASSERT_EQ(form.size(), expected.size());
    for (size_t i = 0; i < form.size(); ++i)
        EXPECT_EQ(form[i], expected[i]) << "word " << i;

    // Every truncation fails and leaves the instance unchanged.
    for (size_t size = 0; size < form.size(); ++size) {
        // A new target for each length keeps the passes apart: a member changed by one refused
        // prefix cannot be carried into the check of the next one.
        P target = GameSetupTest::FullySet();
        EXPECT_FALSE(target.FromIntVector(std::vector<int32>(form.begin(), form.begin() + static_cast<long>(size))))
            << size;
        GameSetupTest::ExpectEqualParameters(target, GameSetupTest::FullySet());
    }
}

// Besides the round trip, this pins down what the form leaves out, how loosely flags and disaster
// bits are read, and how the static helpers relate to the member functions.
TEST(GameCreateParametersNet, RoundTripThroughTheIntList)
{
    const P full = GameSetupTest::FullySet();
    const std::vector<int32> list = P::ToIntList(full);
    P back;
    ASSERT_TRUE(P::FromIntList(back, list));
    GameSetupTest::ExpectEqualNetworkMembers(back, full);
    // What the form does not carry keeps the reader's values.
    P reader;
    // These four members have no word in the form. They get values that a default instance does
    // not hold, so a reader that reset itself before filling in the list would be noticed.
    reader.m_NetIsHost = 1;
    reader.m_NetHostAdr = CZQString("192.168.0.2");
    reader.m_InitialProfileID = 99;
    reader.m_BuildCounter[0] = 5;
    ASSERT_TRUE(reader.FromIntVector(list));
    EXPECT_EQ(reader.m_NetIsHost, 1);
    EXPECT_STREQ(reader.m_NetHostAdr.GetString(), "192.168.0.2");
    EXPECT_EQ(reader.m_InitialProfileID, 99);
    EXPECT_EQ(reader.m_BuildCounter[0], 5);
    // The sender's set-up holds one user map record, but the list does not carry it, so the
    // reader's own empty list stays empty.
    EXPECT_TRUE(reader.m_ZQUFiles.GetEntries().empty());
    // Only the low five disaster bits are kept; any non-zero flag is true.
    std::vector<int32> wide = list;
    // The position is counted from the end, because names, players and GUIDs make the front
    // variable in length. Behind it lie the colour flag, 13 victory conditions, the discovered map
    // and five start conditions; the last 1 is the disasters word itself. In the 72-word example
    // this gives 72 - 21 = 51.
    const size_t disasters = wide.size() - 1 - 13 - 1 - 5 - 1;
    // Confirms that the computed position really is the disasters word before it is overwritten;
    // 0x15 has bits 0, 2 and 4 set.
    EXPECT_EQ(wide[disasters], 0x15);
    // The low byte 0xe2 is 11100010 in binary. Its low five bits are 00010, so only 0x02 may
    // remain and the higher bits, sign included, must be dropped.
    wide[disasters] = static_cast<int32>(0xffffffe2u);
    wide.back() = 7;
    ASSERT_TRUE(back.FromIntVector(wide));
    EXPECT_EQ(back.m_Disasters, 0x02u);
    EXPECT_TRUE(back.m_playerColorsFixed);
    // The copies are member-wise.
    P copy;
    P::CopyConstruct(copy, full);
    GameSetupTest::ExpectEqualParameters(copy, full);
    P assigned;
    P::Assign(assigned, full);
    GameSetupTest::ExpectEqualParameters(assigned, full);
    // The object is still a local variable whose destructor runs at the end of the scope, so
    // Destroy has to leave it in a valid, empty state.
    P::Destroy(assigned);
    EXPECT_TRUE(assigned.m_PlayerInfos.empty());
    // The static form differs from the member function by exactly one closing newline.
    EXPECT_TRUE(P::ToText(full) == full.ToText() + u"\n");
}

// Counts come from the sender, so each one has to be checked against the words that remain before
// it is used as a length or as a step to the next field.
TEST(GameCreateParametersNet, CraftedCountsFailWithoutReadingPastTheEnd)
{
    const P full = GameSetupTest::FullySet();
    std::vector<int32> form;
    full.ToIntVector(form);
    // Positions of the counts: level name, level file, N, the first M and the GUID count.
    const size_t nameCount = 0;
    const size_t fileCount = 1 + static_cast<size_t>(form[0]);
    const size_t playerCount = fileCount + 1 + static_cast<size_t>(form[fileCount]);
    const size_t firstM = playerCount + 1;
    size_t guidCount = firstM;
    // Each entry is stepped over by its own M plus the word that holds M. With the two-player
    // example the walk goes from 3 over 13 words to 16 and over 11 words to 27.
    for (int32 i = 0; i < form[playerCount]; ++i)
        guidCount += 1 + static_cast<size_t>(form[guidCount]);
    // Skips gameId, KIBuildLimitation and RandomMap, which lie between the last player and the
    // GUID count. In the two-player example this ends at word 30.
    guidCount += 3;
    // The full set-up has three unlocked GUIDs, so finding 3 here shows that the walk over the
    // variable parts ended at the right word.
    ASSERT_EQ(form[guidCount], 3);
    for (size_t at : {nameCount, fileCount, playerCount, firstM, guidCount}) {
        // The values cover a negative count, the two ends of the int range, where adding a
        // position in 32 bits would overflow, and a count equal to the whole form, which can never
        // fit behind its own position.
        for (int32 value : {-1, 0x7FFFFFFF, static_cast<int32>(0x80000000u), static_cast<int32>(form.size())}) {
            std::vector<int32> crafted = form;
            crafted[at] = value;
            P target = GameSetupTest::FullySet();
            target.m_Seed = 1;
            EXPECT_FALSE(target.FromIntVector(crafted)) << at << " " << value;
            EXPECT_EQ(target.m_Seed, 1);
        }
    }
    // An M that disagrees with its entry's fields, in both directions.
    for (int32 delta : {-1, 1}) {
        std::vector<int32> crafted = form;
        // M has to agree with the name length inside the entry. For the name "Al" only 12 is
        // right: 11 would end the entry inside its fields, and 13 would take in a word of whatever
        // follows.
        crafted[firstM] += delta;
        P target;
        EXPECT_FALSE(target.FromIntVector(crafted)) << delta;
        EXPECT_TRUE(target.m_PlayerInfos.empty());
    }
    // Items left over are another form.
    std::vector<int32> longer = form;
    // A reader that stopped after the last known member would accept this list. The form counts as
    // read only when every word has been used up.
    longer.push_back(0);
    P target;
    EXPECT_FALSE(target.FromIntVector(longer));
}

// The dump is compared as one whole string, so labels, order, spacing and spelling are all fixed
// by it.
TEST(GameCreateParametersNet, TextDumpLines)
{
    P p;
    p.m_LevelFilename = CZQStringW(u"a.www");
    p.SetDisaster(P::DISASTER_PLAGUE, true);
    // Every GUID is followed by a comma and a space, the last one included, which is why the
    // expected line ends in "6, ".
    p.m_UnlockedGUIDs = {5, 6};
    // 9 is no option of the world size, so the dump falls back to the bare number, where the other
    // settings print their option's name.
    p.m_WorldSize = 9;
    // The start option 4 is given here but has no line in the expected player block, which ends
    // with the symbol GUID. The colour is printed in hex without a prefix.
    p.StorePlayerInfo(0, CPlayerInfo(0, 1, 30001, CZQStringW(u"Al"), 0, 0xff00ff00u, 44001, 4));
    const std::string text = CZQString(p.ToText()).GetString();
    const std::string expected =
        "LevelName: \n"
        "LevelFilename: a.www\n"
        "PlayerInfo[0]: {\n"
        "m_PlayerId         : 0\n"
        "m_Type             : 1\n"
        "m_Profile          : 30001\n"
        "m_Name             : Al\n"
        "m_Team             : 0\n"
        "m_Color            : ff00ff00\n"
        "m_NetComID         : -2\n"
        "m_IsReady          : 0\n"
        "m_SymbolGUID       : 44001\n"
        "}\n"
        "GameId: 0\n"
        "KIBuildLimitation: 0\n"
        "RandomMap: 0\n"
        "Unlocked GUIDs: 5, 6, \n"
        "GameType: 0\n"
        "GameTypeVariation: 0\n"
        "Difficulty: 0\n"
        "MissionDifficulty: 0\n"
        "DifficultyPoints: 0\n"
        "EnableTraderQuests: 1\n"
        "Seed: 0\n"
        "InitialPeaceTreaty: Off\n"
        "InitialTreaty with CSP1: 1\n"
        "InitialTreaty with CSP2: 1\n"
        "InitialTreaty with CSP3: 1\n"
        "CorsairStrength: Off\n"
        "WorldSize: 9\n"
        "IslandSize: Medium\n"
        "Fertilities: Medium\n"
        "Resources: Medium\n"
        "IslandDifficulty: Medium\n"
        "NeutralBuildingAmount: Standard\n"
        "DemolitionReturn: Full\n"
        "QuestFrequency: Standard\n"
        "Disaster Fire: 0\n"
        "Disaster Plague: 1\n"
        "Disaster Tornado: 0\n"
        "Disaster Sandstorm: 0\n"
        "Disaster Thunderstrom: 0\n"
        "StartWithWarehouse: Off\n"
        "StartShips: Standard\n"
        "StartCredit: Medium\n"
        "StartHonour: Off\n"
        "StartItems: None\n"
        "DiscoveredMap: 0\n"
        "VCSurvivor: Off\n"
        "VCAllianceWithAllCSPs: Off\n"
        "VCAllHonourUnlocks: Off\n"
        "VCMonumentBuilt: Off\n"
        "VCGoldEarned: Off\n"
        "VCInhabitants: Off\n"
        "VCQuestsFinished: Off\n"
        "VCShipsDestroyed: Off\n"
        "VCEnvoys: Off\n"
        "VCNobleman: Off\n"
        "VCEmperorQuestsFinished: Off\n"
        "VCSultanQuestsFinished: Off\n"
        "VCEmperorAndSultanQuestsFinished: Off\n";
    EXPECT_EQ(text, expected);
    CZQStringW written;
    p.WriteText(written);
    // WriteText hands over the same text as ToText with one more newline behind it.
    EXPECT_TRUE(written == p.ToText() + u"\n");
}

TEST(PlayerInfoLevelBlock, ColoursIdsAndKeptFields)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each channel is scaled by 255, cut to an integer and reduced to its low byte, under an
    // opaque alpha. 0.5 gives 127.5 and so 7f, 2.0 gives 510 = 0x1fe and so fe, and -1.0 gives
    // -255 and so 01. Values beyond the int range end as ff when positive and 00 when negative,
    // and NaN gives 00.
    const struct {
        float m_Rgb[3];
        uint32 m_Color;
    } colours[] = {
        {{1.0f, 0.5f, 0.0f}, 0xffff7f00u},
        {{nan, 0.5f, 1.0f}, 0xff007fffu},
        {{2.0f, -1.0f, inf}, 0xfffe01ffu},
        {{1e30f, -inf, nan}, 0xffff0000u},
    };
    for (const auto& c : colours) {
        std::map<int32, MAP_PLAYER_INFO> infos;
        infos[1].m_Type = 2;
        infos[1].m_Profile = 30002;
        std::copy(std::begin(c.m_Rgb), std::end(c.m_Rgb), infos[1].m_Color);
        // Player 4 gets no colour here and has no entry in the set-up, so it covers both the
        // adding of a player and the colour default.
        infos[4].m_Type = 1;
        CTestMemoryFile file;
        {
            CInOut ar;
            ASSERT_TRUE(ar.Open(&file, false, true, false));
            ar.BeginElement("GameData");
            SerializePlayerInfos(ar, "PlayerInfos", infos);
            ar.EndElement("GameData");
        }
        P p;
        // Every field differs from the block's, so the checks can tell which ones the level
        // replaces: type, profile and colour come from the block, the team becomes the player id,
        // and name, symbol and start option stay.
        p.StorePlayerInfo(1, CPlayerInfo(1, 1, 7, CZQStringW(u"Bo"), 9, 0, 44002, 5));
        CTestMemoryFile in(file.Text());
        CInOut ar;
        ASSERT_TRUE(ar.Open(&in, true, true, false));
        p.ReadLevelPlayerInfos(ar);
        ASSERT_EQ(p.m_PlayerInfos.size(), 2u);
        const CPlayerInfo& kept = p.m_PlayerInfos[0];
        EXPECT_EQ(kept.m_Color, c.m_Color) << std::hex << kept.m_Color;
        EXPECT_EQ(kept.m_Type, 2);
        EXPECT_EQ(kept.m_Profile, 30002);
        EXPECT_EQ(kept.m_Team, 1);
        EXPECT_TRUE(kept.m_Name == CZQStringW(u"Bo"));
        EXPECT_EQ(kept.m_SymbolGUID, 44002);
        EXPECT_EQ(kept.m_StartOption, 5);
        const CPlayerInfo& added = p.m_PlayerInfos[1];
        EXPECT_EQ(added.m_PlayerId, 4);
        EXPECT_EQ(added.m_Team, 4);
        EXPECT_TRUE(added.m_Name.GetLength() == 0);
        // An unread colour is opaque white.
        EXPECT_EQ(added.m_Color, 0xffffffffu);
    }
    // A level without the block leaves the players alone.
    CTestMemoryFile empty(std::string("<Other></Other>"));
    CInOut ar;
    ASSERT_TRUE(ar.Open(&empty, true, true, false));
    P p;
    p.StorePlayerInfo(3, CPlayerInfo(3, 2, 1, CZQStringW(), 3, 5, 0, 0));
    p.ReadLevelPlayerInfos(ar);
    ASSERT_EQ(p.m_PlayerInfos.size(), 1u);
    // Colour 5 must survive as it is; the white default is only for players that the block names.
    EXPECT_EQ(p.m_PlayerInfos[0].m_Color, 5u);
}
