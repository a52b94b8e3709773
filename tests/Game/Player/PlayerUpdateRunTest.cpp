// The bundled map started through the level start and run headless: the
// world manager's own player updates, twice from the same start, reach the
// same random-table indices and the same savegame, with the disaster checks
// and the party logic having run.

#include "tests/Game/GameEngineTestSupport.h"
#include "tests/Game/UnloadedDefinitions.h"

#include "Game/ActivationManager.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/ThirdMessageList.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyDiplomacy.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "engine/services/MemoryLog.h"
#include "platform/WideString.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{

namespace fs = std::filesystem;

constexpr int32 kTicks = 600;

struct SRun {
    int32 m_RandomIndex = 0;
    int32 m_AIRandomIndex = 0;
    std::string m_Save;
    // What shows that the checks and the party logic ran.
    int32 m_DamageCheckTime = 0;
    int32 m_InfectionCheckTime = 0;
    int32 m_FireIntervalStart = 0;
    // Computer parties whose party logic saw the selection.
    int32 m_PartyUpdates = 0;
    // Parties whose diplomacy ran its update cycle.
    int32 m_DiplomacyUpdates = 0;
};

class PlayerUpdateRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = fs::current_path();
        m_Folder = fs::temp_directory_path() / ("quor_playerrun_" + std::to_string(::getpid()));
        fs::create_directories(m_Folder);
        CMemoryLog::Instance().SetLogFolder(m_Folder.string());
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
    }
    void TearDown() override
    {
        m_Engine.reset();
        QuorTest::UnloadProfilesAndFeatures();
        g_GameCreateParameters = CGameCreateParameters();
        fs::current_path(m_OldFolder);
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }
    // A new game of the bundled map with fire and plague on, run for the ticks.
    SRun Run()
    {
        SRun run;
        m_Engine.reset();
        g_GameCreateParameters = CGameCreateParameters();
        CActivationManager::GetInstance()->Reset();
        g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"data/maps/FirstIsles.www"));
        g_GameCreateParameters.SetDisasters(3);
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
        EXPECT_TRUE(m_Engine->InitLevel(CZQStringW(u"data/maps/FirstIsles.www"), false, false));
        // The party logic of a computer party notes the selected warehouse
        // as the last local action when its per-second step runs.
        CWorldManager* world = m_Engine->GetWorldManager();
        const std::vector<int32>& kontors = world->GetIsland(1)->GetBuildingList(CIsland::CATEGORY_KONTOR, 0);
        EXPECT_FALSE(kontors.empty());
        world->ClearSelection();
        if (!kontors.empty())
            world->SelectByHID(kontors.front());
        for (int32 tick = 0; tick < kTicks; ++tick)
            m_Engine->SimulateTick();
        for (int32 id = 0; id < CPlayer::kPlayerCount; ++id) {
            CPlayer* player = m_Engine->GetPlayer(id);
            const CThirdPartyData* data =
                player && player->IsActive() && player->m_KIProfile ? player->m_KIProfile->m_ThirdPartyData : nullptr;
            if (data && data->m_LastLocalAction == ThirdPartyMessageType::ACTIVATE_KONTOR)
                ++run.m_PartyUpdates;
            if (data && data->GetDiplomacy() && data->GetDiplomacy()->m_NextBuyShipTime > 0)
                ++run.m_DiplomacyUpdates;
        }
        CPlayer* human = m_Engine->GetPlayer(0);
        run.m_DamageCheckTime = human->m_CheckDamageIntervalTime;
        run.m_InfectionCheckTime = human->m_CheckInfectionIntervallTime;
        run.m_FireIntervalStart = human->m_CheckFireCataclysmLastTime;
        run.m_RandomIndex = m_Engine->GetRandomIndex();
        run.m_AIRandomIndex = m_Engine->GetAIRandomIndex();
        const std::string file = (m_Folder / "run.sww").string();
        EXPECT_TRUE(m_Engine->GetWorldManager()->SaveWorldFile(Platform::Utf8ToUtf16(file.c_str()).c_str(), true,
                                                               false, false, 0, false));
        std::ifstream in(file, std::ios::binary);
        run.m_Save = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        fs::remove(file);
        return run;
    }

    fs::path m_OldFolder;
    fs::path m_Folder;
    CTestRootDispatcher m_Root;
    CRecordingMainControl m_Link;
    std::unique_ptr<CGameEngine> m_Engine;
};

TEST_F(PlayerUpdateRunTest, TwoRunsFromTheSameStartAgree)
{
    const SRun first = Run();
    const SRun second = Run();
    EXPECT_EQ(first.m_RandomIndex, second.m_RandomIndex);
    EXPECT_EQ(first.m_AIRandomIndex, second.m_AIRandomIndex);
    EXPECT_FALSE(first.m_Save.empty());
    EXPECT_TRUE(first.m_Save == second.m_Save);
    // The damage and infection checks ran at the first second and moved on by an interval.
    EXPECT_GE(first.m_DamageCheckTime, 300000);
    EXPECT_GE(first.m_InfectionCheckTime, 400000);
    // The first check ran at game time 0, which started the fire interval.
    EXPECT_EQ(first.m_FireIntervalStart, 0);
    EXPECT_GT(first.m_PartyUpdates, 0);
    EXPECT_GT(first.m_DiplomacyUpdates, 0);
}

} // namespace
