// The world manager's settings slots: a level's player block fills the global
// game set-up, and a written world carries the set-up's members.

#include "GameCreateParametersTestSupport.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/WorldManager.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/services/MemoryLog.h"
#include "online/OnlineServices.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A relative path, so it depends on the current folder that SetUp has switched to.
const WCHAR* const kMap = u"data/maps/FirstIsles.www";

// The set-up under test is a global that loading a world writes into. The fixture therefore puts a
// default instance there before and after every test, and restores the working folder.
class GameCreateParametersWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be read before the game folder is entered, or TearDown would return to the wrong
        // place.
        m_OldFolder = std::filesystem::current_path();
        CMemoryLog::Instance().SetLogFolder(std::filesystem::temp_directory_path().string());
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        // A fatal failure here skips the test body, but gtest still runs TearDown, so the working
        // folder is restored in that case too.
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        g_GameCreateParameters = CGameCreateParameters();
    }
    void TearDown() override
    {
        g_GameCreateParameters = CGameCreateParameters();
        std::filesystem::current_path(m_OldFolder);
    }

    std::filesystem::path m_OldFolder;
};

} // namespace

TEST_F(GameCreateParametersWorld, TheBundledMapFillsThePlayersFromItsBlock)
{
    CPlayerProfiles profiles(nullptr);
    CPlayerProfile& profile = profiles.m_Profiles[3];
    profile.m_Name = CZQStringW(u"Captain");
    profile.m_PlayerProfileGUID = (*g_Balancing->GetPlayerPortraits())[0].m_Portrait;
    // Makes slot 3 the current profile; the human player is expected to take its name and portrait
    // from there.
    profiles.m_CurrentProfileID = 3;
    // An entry of the map's computer keeps its name, symbol and start option.
    g_GameCreateParameters.StorePlayerInfo(1, CPlayerInfo(1, 0, 0, CZQStringW(u"Kept"), 7, 0, 44002, 4));

    // The entry stored above must be in place before the load. Its type 0, profile 0, team 7 and
    // colour 0 are to be replaced by the map's values, while "Kept", 44002 and 4 have to survive.
    CWorldManager manager(nullptr, nullptr, nullptr);
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    const std::vector<CPlayerInfo>& infos = g_GameCreateParameters.GetPlayerInfos();
    // One human, one computer player, four parties of type 4 and two of type 3 make eight.
    ASSERT_EQ(infos.size(), 8u);
    // The look-up goes by player id and not by position: ids up to 28 are asked for below, though
    // the list has eight entries.
    const CPlayerInfo* human = g_GameCreateParameters.GetPlayerInfo(0);
    ASSERT_NE(human, nullptr);
    EXPECT_EQ(human->m_Type, 1);
    EXPECT_TRUE(human->m_Name == CZQStringW(u"Captain"));
    EXPECT_EQ(human->m_Profile, profile.m_PlayerProfileGUID);
    EXPECT_EQ(human->m_Color, 0xff007fffu);
    const CPlayerInfo* computer = g_GameCreateParameters.GetPlayerInfo(1);
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->m_Type, 2);
    EXPECT_EQ(computer->m_Profile, 30002);
    EXPECT_EQ(computer->m_Team, 1);
    EXPECT_EQ(computer->m_Color, 0xffbf0000u);
    EXPECT_TRUE(computer->m_Name == CZQStringW(u"Kept"));
    EXPECT_EQ(computer->m_SymbolGUID, 44002);
    EXPECT_EQ(computer->m_StartOption, 4);
    // The third parties the map brings: the harbour guild, the corsairs, the
    // alchemists and the raiders.
    for (const auto& [id, profile, color] :
         {std::tuple {8, 30101, 0xff339933u}, std::tuple {9, 30104, 0xff4c4c4cu}, std::tuple {13, 30106, 0xff9933b2u},
          std::tuple {28, 30107, 0xff661919u}}) {
        const CPlayerInfo* party = g_GameCreateParameters.GetPlayerInfo(id);
        ASSERT_NE(party, nullptr) << id;
        EXPECT_EQ(party->m_Type, 4) << id;
        EXPECT_EQ(party->m_Profile, profile) << id;
        // A third party forms a team of its own, numbered like its id: party 28 is in team 28.
        EXPECT_EQ(party->m_Team, id) << id;
        EXPECT_EQ(party->m_Color, color) << id;
    }
    // And the free harbour and the western merchants, third parties of the harbour type.
    for (const auto& [id, profile, color] : {std::tuple {11, 30105, 0xffcc9933u}, std::tuple {12, 30108, 0xffe5cc7fu}}) {
        const CPlayerInfo* harbour = g_GameCreateParameters.GetPlayerInfo(id);
        ASSERT_NE(harbour, nullptr) << id;
        EXPECT_EQ(harbour->m_Type, 3) << id;
        EXPECT_EQ(harbour->m_Profile, profile) << id;
        EXPECT_EQ(harbour->m_Team, id) << id;
        EXPECT_EQ(harbour->m_Color, color) << id;
    }
}

TEST_F(GameCreateParametersWorld, AWrittenWorldCarriesTheSetUpsMembersInOrder)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    // Set after the load, which fills the same global. The number marks this set-up when the
    // written file is read back at the end.
    g_GameCreateParameters.m_Seed = 31337;
    GameSetupTest::CTempFolder folder;
    const CZQStringW path = folder.Path("world.www");
    ASSERT_TRUE(manager.SaveWorldFile(path.GetString(), false, false, false, 0, false));

    CEngineFile file;
    ASSERT_TRUE(file.Open(path.GetString(), ENGINEFILE_READ));
    CInOut ar;
    ASSERT_TRUE(ar.Open(&file, true, true, false));
    ASSERT_TRUE(ar.BeginElement("WorldConfig"));
    std::vector<std::string> names;
    CXMLNode* config = ar.GetCurrentNode();
    // The member names are taken in file order, because the test checks their sequence and not
    // merely their presence.
    for (int32 i = 0; i < config->GetChildCount(); ++i)
        names.push_back(config->GetChildAt(i)->GetName().GetString());
    const auto first = std::find(names.begin(), names.end(), "BuildCounter");
    ASSERT_NE(first, names.end());
    // The lower of 54 and the number of names left keeps the range inside the vector. With 40
    // names left, settings would hold 40 and the comparison below would fail instead of reading
    // past the end.
    const std::vector<std::string> settings(first, first + std::min<std::ptrdiff_t>(54, names.end() - first));
    // The expected order comes from a default instance written on its own, so no list of names has
    // to be kept here. When the member list grows, the 54 above and the one below must change
    // together.
    CGameCreateParameters alone;
    const std::string own = GameSetupTest::WriteArchive(alone, false);
    std::vector<std::string> expected;
    {
        CTestMemoryFile memory(own);
        CInOut ownArchive;
        ASSERT_TRUE(ownArchive.Open(&memory, true, true, false));
        // No element is entered first, so the current node is the root, and its children are the
        // set-up's members.
        CXMLNode* root = ownArchive.GetCurrentNode();
        for (int32 i = 0; i < root->GetChildCount(); ++i)
            expected.push_back(root->GetChildAt(i)->GetName().GetString());
    }
    ASSERT_EQ(expected.size(), 54u);
    EXPECT_EQ(settings, expected);
    // Read back, the set-up's members are there in the world's config.
    CGameCreateParameters back;
    // The archive still stands inside WorldConfig, as reading the child names did not move it.
    // Serialize finds its members there, so the element may be closed only afterwards.
    EXPECT_TRUE(back.Serialize(ar));
    EXPECT_EQ(back.m_Seed, 31337);
    ar.EndElement("WorldConfig");
}
