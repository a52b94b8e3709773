/*
 * Compares, fills and serialises CGameCreateParameters for the set-up tests. FullySet supplies an
 * instance with distinctive values, WriteArchive turns it into a string of bytes through an
 * in-memory file, and ReadArchive reads such a string into another instance, which the comparison
 * helpers then check against the first. ExpectEqualParameters builds on ExpectEqualNetworkMembers,
 * and that one compares the players pair by pair; withLobbyState is handed down through all three.
 * CTempFolder stands apart and serves tests that need a real file on disk.
 */
#pragma once
// Helpers of the game set-up tests: member-by-member comparison, an instance
// with every field away from its default, and archive round trips.

#include "Game/GameCreateParameters.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace GameSetupTest {

// With withLobbyState false, the connection id and the ready flag are left out, so an instance
// that came back without them still counts as equal.
inline void ExpectEqualPlayer(const CPlayerInfo& a, const CPlayerInfo& b, bool withLobbyState = true)
{
    EXPECT_EQ(a.m_PlayerId, b.m_PlayerId);
    EXPECT_EQ(a.m_Type, b.m_Type);
    EXPECT_EQ(a.m_Profile, b.m_Profile);
    // Strings are compared through their own operator== inside EXPECT_TRUE, so a mismatch reports
    // false and not the two texts.
    EXPECT_TRUE(a.m_Name == b.m_Name);
    EXPECT_EQ(a.m_Team, b.m_Team);
    EXPECT_EQ(a.m_Color, b.m_Color);
    if (withLobbyState) {
        EXPECT_EQ(a.m_NetComID, b.m_NetComID);
        EXPECT_EQ(a.m_IsReady, b.m_IsReady);
    }
    EXPECT_EQ(a.m_SymbolGUID, b.m_SymbolGUID);
    EXPECT_EQ(a.m_StartOption, b.m_StartOption);
}

// What the network form carries.
inline void ExpectEqualNetworkMembers(const CGameCreateParameters& a, const CGameCreateParameters& b,
                                      bool withLobbyState = true)
{
    EXPECT_TRUE(a.m_LevelName == b.m_LevelName);
    EXPECT_TRUE(a.m_LevelFilename == b.m_LevelFilename);
    // Fatal because the loop indexes b with a's size. It leaves this helper alone, though: a
    // caller such as ExpectEqualParameters carries on with its own members.
    ASSERT_EQ(a.m_PlayerInfos.size(), b.m_PlayerInfos.size());
    for (size_t i = 0; i < a.m_PlayerInfos.size(); ++i) {
        // Adds the player's index to failures raised inside ExpectEqualPlayer, which does not know
        // it.
        SCOPED_TRACE(i);
        ExpectEqualPlayer(a.m_PlayerInfos[i], b.m_PlayerInfos[i], withLobbyState);
    }
    EXPECT_EQ(a.m_GameId, b.m_GameId);
    EXPECT_EQ(a.m_KIBuildLimitation, b.m_KIBuildLimitation);
    EXPECT_EQ(a.m_RandomMap, b.m_RandomMap);
    EXPECT_EQ(a.m_UnlockedGUIDs, b.m_UnlockedGUIDs);
    EXPECT_EQ(a.m_GameType, b.m_GameType);
    EXPECT_EQ(a.m_GameTypeVariation, b.m_GameTypeVariation);
    EXPECT_EQ(a.m_Difficulty, b.m_Difficulty);
    EXPECT_EQ(a.m_MissionDifficulty, b.m_MissionDifficulty);
    EXPECT_EQ(a.m_DifficultyPoints, b.m_DifficultyPoints);
    EXPECT_EQ(a.m_EnableTraderQuests, b.m_EnableTraderQuests);
    EXPECT_EQ(a.m_Seed, b.m_Seed);
    EXPECT_EQ(a.m_InitialPeaceTreaty, b.m_InitialPeaceTreaty);
    EXPECT_EQ(a.m_InitialTreaty, b.m_InitialTreaty);
    EXPECT_EQ(a.m_CorsairStrength, b.m_CorsairStrength);
    EXPECT_EQ(a.m_WorldSize, b.m_WorldSize);
    EXPECT_EQ(a.m_IslandSize, b.m_IslandSize);
    EXPECT_EQ(a.m_Fertilities, b.m_Fertilities);
    EXPECT_EQ(a.m_Resources, b.m_Resources);
    EXPECT_EQ(a.m_IslandDifficulty, b.m_IslandDifficulty);
    EXPECT_EQ(a.m_NeutralBuildingAmount, b.m_NeutralBuildingAmount);
    EXPECT_EQ(a.m_DemolitionReturn, b.m_DemolitionReturn);
    EXPECT_EQ(a.m_QuestFrequency, b.m_QuestFrequency);
    EXPECT_EQ(a.m_Disasters, b.m_Disasters);
    EXPECT_EQ(a.m_StartWithWarehouse, b.m_StartWithWarehouse);
    EXPECT_EQ(a.m_StartShips, b.m_StartShips);
    EXPECT_EQ(a.m_StartCredit, b.m_StartCredit);
    EXPECT_EQ(a.m_StartHonour, b.m_StartHonour);
    EXPECT_EQ(a.m_StartItems, b.m_StartItems);
    EXPECT_EQ(a.m_DiscoveredMap, b.m_DiscoveredMap);
    for (int32 c = 0; c < CGameCreateParameters::VC_COUNT; ++c)
        EXPECT_EQ(a.m_VictoryConditions[c], b.m_VictoryConditions[c]) << c;
    EXPECT_EQ(a.m_playerColorsFixed, b.m_playerColorsFixed);
}

// Every member, the savegame's (no lobby state) or all.
inline void ExpectEqualParameters(const CGameCreateParameters& a, const CGameCreateParameters& b,
                                  bool withLobbyState = true)
{
    ExpectEqualNetworkMembers(a, b, withLobbyState);
    EXPECT_TRUE(a.m_NetHostAdr == b.m_NetHostAdr);
    EXPECT_EQ(a.m_NetIsHost, b.m_NetIsHost);
    EXPECT_EQ(a.m_NetPlayers, b.m_NetPlayers);
    // The seven counters are copied into vectors so that their values are compared and not the
    // addresses of the two arrays.
    EXPECT_EQ(std::vector<int32>(a.m_BuildCounter, a.m_BuildCounter + 7),
              std::vector<int32>(b.m_BuildCounter, b.m_BuildCounter + 7));
    EXPECT_EQ(a.m_InitialProfileID, b.m_InitialProfileID);
    EXPECT_TRUE(a.m_InitialOnlineID == b.m_InitialOnlineID);
    EXPECT_EQ(a.m_AchievementsAllowed, b.m_AchievementsAllowed);
    // The same guard as for the players: the loop below reads b's entries by a's indices.
    ASSERT_EQ(a.m_ZQUFiles.GetEntries().size(), b.m_ZQUFiles.GetEntries().size());
    for (size_t i = 0; i < a.m_ZQUFiles.GetEntries().size(); ++i) {
        const CZQUFileEntry& x = a.m_ZQUFiles.GetEntries()[i];
        const CZQUFileEntry& y = b.m_ZQUFiles.GetEntries()[i];
        EXPECT_TRUE(x.m_FileName == y.m_FileName);
        EXPECT_EQ(x.m_FileSize, y.m_FileSize);
        EXPECT_EQ(x.m_Signature, y.m_Signature);
    }
}

// Every field away from its default (and the lobby state set).
inline CGameCreateParameters FullySet()
{
    CGameCreateParameters p;
    p.m_NetHostAdr = CZQString("10.0.0.7");
    p.m_NetIsHost = 2;
    p.m_NetPlayers = 3;
    p.m_LevelName = CZQStringW(u"Isle \u00e9");
    p.m_LevelFilename = CZQStringW(u"data/Levels/a.www");
    CPlayerInfo human(0, 1, 30001, CZQStringW(u"Al"), 0, 0xff112233u, 44001, 5);
    // The constructor arguments do not include the lobby state, so both fields are set before the
    // player is handed over.
    human.m_NetComID = 0;
    human.m_IsReady = 1;
    p.StorePlayerInfo(0, human);
    // These two players go in through the setter with single values, the human above as a finished
    // object, so both ways of filling a slot are used.
    p.SetPlayerInfo(1, 2, 30002, CZQStringW(u"Bo"), 1, 0xffaabbccu, 2, 3);
    p.SetPlayerInfo(2, 2, 30003, CZQStringW(), 2, 0xff00ff00u, 3, 0);
    // Negative numbers stand beside positive ones, here and in the game id below, so that a round
    // trip losing the sign would show.
    p.m_UnlockedGUIDs = {7, -8, 900001};
    p.m_GameId = -123456;
    p.m_KIBuildLimitation = true;
    p.m_RandomMap = true;
    p.m_GameType = 4;
    p.m_GameTypeVariation = 3;
    p.m_Difficulty = 2;
    p.m_MissionDifficulty = 1;
    p.m_DifficultyPoints = 77;
    p.m_EnableTraderQuests = false;
    p.m_Seed = 45678;
    p.m_InitialPeaceTreaty = 2;
    p.m_InitialTreaty = {0, 2, 3};
    p.m_CorsairStrength = 3;
    p.m_WorldSize = 3;
    p.m_IslandSize = 2;
    p.m_Fertilities = 0;
    p.m_Resources = 2;
    p.m_IslandDifficulty = 0;
    p.m_NeutralBuildingAmount = 2;
    p.m_DemolitionReturn = 1;
    p.m_QuestFrequency = 2;
    p.m_Disasters = 0x15;
    p.m_StartWithWarehouse = 3;
    p.m_StartShips = 0;
    p.m_StartCredit = 3;
    p.m_StartHonour = 2;
    p.m_StartItems = 2;
    p.m_DiscoveredMap = true;
    // Even indices get 1 and odd ones 3, so neighbouring conditions differ and a shift by one
    // place is noticed.
    for (int32 c = 0; c < CGameCreateParameters::VC_COUNT; ++c)
        p.m_VictoryConditions[c] = c % 2 == 0 ? 1 : 3;
    // Must stay behind the loop, which would otherwise overwrite these two conditions with its
    // pattern.
    p.m_VictoryConditions[CGameCreateParameters::VC_ALLIANCE_WITH_ALL_CSPS] = 0;
    p.m_VictoryConditions[CGameCreateParameters::VC_ALL_HONOUR_UNLOCKS] = 1;
    p.m_InitialProfileID = 4242;
    p.m_InitialOnlineID = CZQStringW(u"online-7");
    p.m_AchievementsAllowed = false;
    p.m_playerColorsFixed = true;
    // The file list is filled through its own byte reader and not by assigning members;
    // ExpectEqualParameters compares the resulting entries by name, size and signature.
    std::vector<BYTE> zqu {2, 9, 8, 1, 0, 0, 0, 97, 0, 0, 0};
    p.m_ZQUFiles.ReadBytes(zqu);
    return p;
}

// The instance written with its member list (text or binary).
inline std::string WriteArchive(CGameCreateParameters& params, bool binary)
{
    // Declared outside the inner block so that the file outlives the archive. The archive is
    // destroyed before the text is taken, so anything it still writes at its end is in the result.
    CTestMemoryFile file;
    {
        CInOut ar;
        // EXPECT and not ASSERT, since a fatal assertion needs a function returning void. The
        // second argument is false for writing, where ReadArchive passes true.
        EXPECT_TRUE(ar.Open(&file, false, true, binary));
        params.Serialize(ar);
    }
    return file.Text();
}

// Returns false when the archive cannot be opened and otherwise what Serialize reports, so tests
// can also feed it broken bytes. The binary flag has to match the one the bytes were written with.
inline bool ReadArchive(const std::string& bytes, CGameCreateParameters& params, bool binary)
{
    CTestMemoryFile file(bytes);
    CInOut ar;
    if (!ar.Open(&file, true, true, binary))
        return false;
    return params.Serialize(ar);
}

// A fresh temporary folder, removed at the end of the test.
class CTempFolder
{
public:
    CTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor_setup_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
        // string. The path is kept after success alone; otherwise m_Path stays empty.
        if (::mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~CTempFolder()
    {
        std::error_code ec;
        // The overload with an error code reports a failed removal there; an exception leaving a
        // destructor would end the whole test program.
        std::filesystem::remove_all(m_Path, ec);
    }
    // Joins the name to the folder and creates nothing; the file appears when a test writes to it.
    CZQStringW Path(const char* name) const { return CZQStringW((m_Path / name).string().c_str()); }

private:
    // The folder belongs to this object: its end deletes the folder with everything inside, so
    // paths handed out by Path must not be used after that.
    std::filesystem::path m_Path;
};

} // namespace GameSetupTest
