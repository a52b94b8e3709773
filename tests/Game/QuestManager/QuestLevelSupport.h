#pragma once
// The bundled map started through the level start in a copy of the game
// folder, with the admiral's quests: a world quest file of one quest of his
// group, the admiral met, his quest accepted as the offer's Yes carries it,
// and the world manager's tick.

#include "tests/Game/GameEngineTestSupport.h"
#include "tests/Game/UnloadedDefinitions.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "menus/MiniMapWrapper.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class CQuestLevelTest : public ::testing::Test
{
protected:
    static constexpr int32 kAdmiralSlot = 1;
    static constexpr int32 kStorehouseHID = 9001;

    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        m_Folder = std::filesystem::temp_directory_path() / ("quor_questlevel_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
        g_GameCreateParameters = CGameCreateParameters();
        g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"data/maps/FirstIsles.www"));
        CMiniMapWrapper::SetCreator(&CreateMiniMapWrapper);
    }
    void TearDown() override
    {
        m_Engine.reset();
        QuorTest::UnloadProfilesAndFeatures();
        CMiniMapWrapper::SetCreator(nullptr);
        // The game folder copy is the process's: no world quest file stays.
        std::error_code ignored;
        std::filesystem::remove("data/maps/FirstIsles_Quests.xml", ignored);
        g_GameCreateParameters = CGameCreateParameters();
        std::filesystem::current_path(m_OldFolder);
        std::filesystem::remove_all(m_Folder, ignored);
    }
    CGameEngine* StartLevel(const std::u16string& level)
    {
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
        EXPECT_TRUE(m_Engine->InitLevel(CZQStringW(level.c_str()), false, false));
        return m_Engine.get();
    }
    CQuestManager* Quests() const { return m_Engine->GetWorldManager()->GetQuestManager(); }
    // One quest of the admiral's group as the map's own quest file.
    static void WriteWorldQuest(const std::string& values) { WriteWorldQuests({values}); }
    // Several, each the values of one asset.
    static void WriteWorldQuests(const std::vector<std::string>& quests)
    {
        std::ofstream file("data/maps/FirstIsles_Quests.xml");
        file << "<AssetList><Groups><Group><GUID>200502</GUID><Assets>";
        for (const std::string& values : quests)
            file << "<Asset><Template>Quest</Template><Values>" << values << "</Values></Asset>";
        file << "</Assets></Group></Groups></AssetList>";
    }
    // The map started, the admiral met and his world quest accepted; null
    // when the pool has no such quest.
    CQuestInstance* StartAcceptedQuest(int32 questGUID)
    {
        StartLevel(u"data/maps/FirstIsles.www");
        CQuestInstance* quest = AdmiralPool()->FindByGUID(questGUID);
        if (!quest)
            return nullptr;
        Meet();
        AcceptStart(questGUID);
        return quest;
    }
    // The accepted start, as the offer's Yes carries it.
    void AcceptStart(int32 questGUID)
    {
        const int32 yes[] = {kAdmiralSlot, 0, questGUID};
        ASSERT_TRUE(Quests()->HandleCommand(0x7000001E, yes, 3));
    }
    CQuestPool* AdmiralPool() const { return Quests()->GetPool(kAdmiralSlot); }
    CWarehouse* HumanWarehouse() const
    {
        CWorldManager* world = m_Engine->GetWorldManager();
        CIsland* island = world->GetIsland(world->GetPlayerMainIsland(0));
        return island ? island->GetWarehouse(0) : nullptr;
    }
    // The bare map's warehouse holds under a ton: a storehouse as the player
    // would build one.
    void BuildStorehouse() const { HumanWarehouse()->AddStorageBuilding(kStorehouseHID, 50000); }
    void Tick(int32 ticks = 1)
    {
        for (int32 i = 0; i < ticks; ++i)
            m_Engine->SimulateTick();
    }
    // Ticks until the quest leaves its state, at most the bound.
    bool TickUntilRunning(CQuestInstance& quest, int32 bound)
    {
        for (int32 i = 0; i < bound && !quest.IsRunning(); ++i)
            Tick();
        return quest.IsRunning();
    }
    void Meet()
    {
        m_Engine->GetPlayer(kAdmiralSlot)->SetFoundPlayer(0, CFixedVector3(), true);
    }

    std::filesystem::path m_OldFolder;
    std::filesystem::path m_Folder;
    CTestRootDispatcher m_Root;
    CRecordingMainControl m_Link;
    std::unique_ptr<CGameEngine> m_Engine;
};
