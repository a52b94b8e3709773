// The game engine's level start and its savegame members: the level-start
// and after-read steps in order, and a world with every member set written
// by SaveWorldFile into a container entry and read back through InitLevel
// of "x.sww|save.sww" into a fresh game.

#include "GameEngineTestSupport.h"
#include "tests/Game/UnloadedDefinitions.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/ActivationManager.h"
#include "Game/EventManager.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "engine/files/ResFile.h"
#include "engine/services/MemoryLog.h"
#include "gui/managers/BlinkManager.h"
#include "platform/WideString.h"
#include "tests/platform/ScopedGameFiles.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Starts levels with a fresh game engine and checks which steps ran, how many trigger engines were
// installed and what state the engine ended in. The fixture works in a copy of the game folder and
// writes its saves to a temporary folder of its own. The step log is handed to each engine as
// observer, while one control link serves all engines of a test and owns the trigger engine
// installed last. The savegame tests write the running game out, in two cases cut a piece from the
// text, and load the result as the "save.sww" entry of a container.
class CStepLog : public ILevelStartObserver
{
public:
    void OnLevelStep(const char* step) override { m_Steps.emplace_back(step); }
    std::vector<std::string> m_Steps;
};

// A main control link that installs trigger engines as the main control does.
class CTriggerInstallingLink : public CRecordingMainControl
{
public:
    // The link owns the engine and destroys the previous one when it stores the new one. A
    // returned pointer is therefore valid only until the next install.
    CTriggerEngine* InstallNewTriggerEngine() override
    {
        m_Engine = std::make_unique<CTriggerEngine>();
        ++m_Installs;
        return m_Engine.get();
    }
    std::unique_ptr<CTriggerEngine> m_Engine;
    // NewEngine does not reset this count, so a test that starts a second level must clear it
    // itself to count that level alone.
    int32 m_Installs = 0;
};

class LevelStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept before the game folder copy is entered, so that TearDown can return to it.
        m_OldFolder = fs::current_path();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_Folder = fs::temp_directory_path() / ("quor_levelstart_" + std::to_string(::getpid()));
        fs::create_directories(m_Folder);
        CMemoryLog::Instance().SetLogFolder(m_Folder.string());
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        // The tests remove and write the bundled map's trigger file.
        m_Files = std::make_unique<QuorTest::CScopedGameFiles>(
            std::initializer_list<fs::path> {"data/maps/FirstIsles.abl"});
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        // These parameters are global and outlive a test. They are reset here and in TearDown so
        // that one test's map does not reach the next.
        g_GameCreateParameters = CGameCreateParameters();
        CActivationManager::GetInstance()->Reset();
    }
    void TearDown() override
    {
        // The game engine goes first, while the definitions and files it was started with are
        // still there.
        m_Engine.reset();
        QuorTest::UnloadProfilesAndFeatures();
        // The guarded path is relative, so the guard has to go before the working folder changes
        // back.
        m_Files.reset();
        g_GameCreateParameters = CGameCreateParameters();
        fs::current_path(m_OldFolder);
        std::error_code ignored;
        // With the error code, a folder that cannot be removed does not throw out of TearDown.
        fs::remove_all(m_Folder, ignored);
    }
    CGameEngine* NewEngine()
    {
        // Assigning alone would build the new engine while the old one still lived. The reset ends
        // the old one first, and pointers a test took from it must not be used afterwards.
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
        m_Engine->SetLevelStartObserver(&m_Steps);
        // Only the steps of the newest engine stay in the log, so a test that starts two levels
        // compares the second one alone.
        m_Steps.m_Steps.clear();
        return m_Engine.get();
    }
    // The "save" section as uncompressed text.
    std::string SaveText()
    {
        // Each call overwrites the same file, and the result is returned as a string, so an
        // earlier save stays available for comparison.
        const std::string file = (m_Folder / "text.sww").string();
        EXPECT_TRUE(m_Engine->GetWorldManager()->SaveWorldFile(Platform::Utf8ToUtf16(file.c_str()).c_str(), true,
                                                               false, false, 0, false));
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::u16string Container(const char* name) const
    {
        // Gives only the container's path. Callers add "|save.sww" to name the entry inside it.
        return Platform::Utf8ToUtf16((m_Folder / name).string().c_str());
    }

    fs::path m_OldFolder;
    fs::path m_Folder;
    std::unique_ptr<QuorTest::CScopedGameFiles> m_Files;
    CTestRootDispatcher m_Root;
    CTriggerInstallingLink m_Link;
    CStepLog m_Steps;
    std::unique_ptr<CGameEngine> m_Engine;
};

} // namespace

TEST_F(LevelStartTest, ALevelRunsTheStepsOfEverySubsystemInOrder)
{
    // The copy's level without its ".abl".
    fs::remove("data/maps/FirstIsles.abl");
    g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"data/maps/FirstIsles.www"));
    CGameEngine* engine = NewEngine();
    ASSERT_TRUE(engine->InitLevel(CZQStringW(u"data/maps/FirstIsles.www"), false, false));
    // A new level sets up players and has a trigger step. A savegame has neither, and runs
    // "AfterSaveRead" after "LoadWorld" instead.
    EXPECT_EQ(m_Steps.m_Steps, (std::vector<std::string>{"LoadWorld", "SetUpPlayers", "BlinkManager", "StrategyMap",
                                                         "ActivationManager", "SpeechTable", "TriggerEngine",
                                                         "Undiscovered", "AI"}));
    EXPECT_FALSE(engine->m_IsSaveGame);
    EXPECT_GT(engine->CountActivePlayers(), 0);
    EXPECT_TRUE(CBlinkManager::GetInstance()->GetBlinkSequence() ==
                CZQString("data/config/gui/sequences/ButtonHighlight.xml"));
    // The level has no ".abl": it starts without triggers, with a fresh engine.
    EXPECT_EQ(m_Link.m_Installs, 2);
    // The first of the two installed engines is already destroyed, so the game must have taken
    // over the second.
    EXPECT_EQ(engine->GetTriggerEngine(), m_Link.m_Engine.get());
    // Every player's control starts for a new game.
    for (int32 player = 0; player < CGameEngine::kPlayerCount; ++player)
        EXPECT_NE(engine->GetKIControlEngine()->GetModuleEngine(player), nullptr) << player;
}

TEST_F(LevelStartTest, ALevelWithItsTriggerFileClearsThePause)
{
    // An empty root element is enough here: the file exists and reads, so one install suffices
    // where the level without the file needs two.
    std::ofstream("data/maps/FirstIsles.abl") << "<Triggers/>";
    g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"data/maps/FirstIsles.www"));
    CGameEngine* engine = NewEngine();
    ASSERT_TRUE(engine->InitLevel(CZQStringW(u"data/maps/FirstIsles.www"), false, false));
    EXPECT_EQ(m_Link.m_Installs, 1);
    ASSERT_NE(engine->GetTriggerEngine(), nullptr);
    EXPECT_FALSE(engine->GetTriggerEngine()->IsPaused());
    fs::remove("data/maps/FirstIsles.abl");
}

TEST_F(LevelStartTest, EveryMemberComesBackFromTheSaveSectionInBothForms)
{
    // Each pass is a full round trip with its own engine, first in text form, then in binary form.
    for (const bool binary : {false, true}) {
        g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"data/maps/FirstIsles.www"));
        CGameEngine* engine = NewEngine();
        ASSERT_TRUE(engine->InitLevel(CZQStringW(u"data/maps/FirstIsles.www"), false, false));
        // Every member away from its start value (the map's ships drew at the start).
        const int32 randomIndex = engine->GetRandomIndex() + 7;
        const int32 aiRandomIndex = engine->GetAIRandomIndex() + 3;
        // These seven draws and the three below move the indices to the values computed
        // beforehand, one step for each draw. An index of 12 would have to be 19 in the save.
        for (int32 i = 0; i < 7; ++i)
            engine->NextRandom();
        for (int32 i = 0; i < 3; ++i)
            engine->NextAIRandom();
        engine->RaiseMaxInfluenceRadius(37);
        engine->GetPlayer(0)->AddResource(0, 1234);
        const int32 message[] = {255, 0};
        engine->GetEventManager()->AddTimeEvent(message, 50000, 0);
        CActivationManager::GetInstance()->m_wareInIntermediateLevel.set(42);
        CActivationManager::GetInstance()->m_questlogButtonActive = true;
        CWorldManager* world = engine->GetWorldManager();
        CIsland* island = world->GetIsland(1);
        ASSERT_NE(island, nullptr);
        // A first blink shown before the save stays shown after the load.
        CBlinkManager::GetInstance()->SetState(8801, CBlinkManager::kButtonBlinked);
        // Taken after the last change to the game, because this text is what the loaded game is
        // compared with at the end of the pass.
        const std::string written = SaveText();
        EXPECT_NE(written.find("<k>8801</k>"), std::string::npos);
        std::vector<int32> modules;
        for (const auto& entry : engine->GetKIControlEngine()->GetStartedModules())
            modules.push_back(entry.first);
        // Two empty lists would also compare equal later, so at least one module must be running
        // before the save.
        EXPECT_FALSE(modules.empty());
        const std::u16string container = Container(binary ? "members_bin.sww" : "members_text.sww");
        const std::u16string inner = container + u"|save.sww";
        // The fourth argument selects the form under test. Both passes save the same kind of
        // state, each into its own container.
        ASSERT_TRUE(world->SaveWorldFile(inner.c_str(), true, true, binary, 6, false));

        // The activation manager is a singleton and survives the change of engine. Without this
        // reset, ware 42 and the quest log button would still be set, and the checks below would
        // pass without reading anything.
        CActivationManager::GetInstance()->Reset();
        engine = NewEngine();
        ASSERT_TRUE(engine->InitLevel(CZQStringW(inner.c_str()), false, false)) << binary;
        EXPECT_EQ(m_Steps.m_Steps, (std::vector<std::string>{"LoadWorld", "AfterSaveRead", "BlinkManager",
                                                             "StrategyMap", "ActivationManager", "SpeechTable",
                                                             "Undiscovered", "AI"}));
        EXPECT_TRUE(engine->m_IsSaveGame);
        EXPECT_EQ(engine->GetRandomIndex(), randomIndex);
        EXPECT_EQ(engine->GetAIRandomIndex(), aiRandomIndex);
        EXPECT_EQ(engine->GetMaxInfluenceRadius(), 37);
        EXPECT_EQ(engine->GetEventManager()->GetTimeEventCount(), 1u);
        EXPECT_TRUE(CActivationManager::GetInstance()->m_wareInIntermediateLevel.test(42));
        EXPECT_TRUE(CActivationManager::GetInstance()->m_questlogButtonActive);
        // The AI comes back from the savegame; nothing starts anew.
        std::vector<int32> loaded;
        for (const auto& entry : engine->GetKIControlEngine()->GetStartedModules())
            loaded.push_back(entry.first);
        EXPECT_EQ(loaded, modules);
        // The loaded game is saved as text in both passes, so the binary form is also held against
        // the text written before it. A member that is written but not read back shows up here as
        // a difference.
        EXPECT_EQ(SaveText(), written) << (binary ? "binary" : "text");
    }
}

TEST_F(LevelStartTest, ASavegameWithoutTheGameEnginesMembersLoads)
{
    g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"data/maps/FirstIsles.www"));
    CGameEngine* engine = NewEngine();
    ASSERT_TRUE(engine->InitLevel(CZQStringW(u"data/maps/FirstIsles.www"), false, false));
    std::string text = SaveText();
    const size_t from = text.find("<m_GameEngine>");
    const size_t to = text.find("</m_GameEngine>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // Cuts the element with both its tags. The closing tag has 15 characters, so with from at 100
    // and to at 400 the length is 400 + 15 - 100 = 315.
    text.erase(from, to + std::string("</m_GameEngine>").size() - from);
    const std::string container = (m_Folder / "bare.sww").string();
    // The edited text goes straight into the container, since SaveWorldFile would write the
    // complete state again.
    ASSERT_TRUE(CResFile::GetInstance()->WriteContainerEntry(container.c_str(), "save.sww",
                                                             reinterpret_cast<const BYTE*>(text.data()),
                                                             static_cast<uint32>(text.size()), 0x4002, false));
    engine = NewEngine();
    ASSERT_TRUE(engine->InitLevel(CZQStringW((Container("bare.sww") + u"|save.sww").c_str()), false, false));
    EXPECT_TRUE(engine->m_IsSaveGame);
    // With no saved index to read, the engine keeps its start value. The islands checked next show
    // that the rest of the save was still loaded.
    EXPECT_EQ(engine->GetRandomIndex(), 0);
    EXPECT_GT(engine->GetWorldManager()->GetIslandCount(), 0);
}

TEST_F(LevelStartTest, ASavegameWithABadTriggerRecordInstallsAFreshPausedEngine)
{
    g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"data/maps/FirstIsles.www"));
    CGameEngine* engine = NewEngine();
    ASSERT_TRUE(engine->InitLevel(CZQStringW(u"data/maps/FirstIsles.www"), false, false));
    // More than one trigger is needed: only the first record is damaged, so the empty list at the
    // end shows that the intact ones were dropped too.
    ASSERT_GT(engine->GetTriggerEngine()->m_mapTriggers.size(), 1u) << "the bundled map's script";
    std::string text = SaveText();
    // The first trigger record loses its repeat time.
    const size_t from = text.find("<m_repeatTimer>");
    const size_t to = text.find("</m_repeatTimer>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // Both searches stop at the first match, so the later trigger records keep their element.
    text.erase(from, to + std::string("</m_repeatTimer>").size() - from);
    const std::string container = (m_Folder / "badtrigger.sww").string();
    ASSERT_TRUE(CResFile::GetInstance()->WriteContainerEntry(container.c_str(), "save.sww",
                                                             reinterpret_cast<const BYTE*>(text.data()),
                                                             static_cast<uint32>(text.size()), 0x4002, false));
    engine = NewEngine();
    // The start of the undamaged level above went through the same link, and its installs must not
    // count here.
    m_Link.m_Installs = 0;
    // A game state that does not read refuses the savegame.
    EXPECT_FALSE(engine->InitLevel(CZQStringW((Container("badtrigger.sww") + u"|save.sww").c_str()), false, false));
    // The read engine was replaced by a fresh one: nothing half-read runs.
    EXPECT_EQ(m_Link.m_Installs, 2);
    // Even after the refused load the game must point to the engine the link still owns. A failure
    // stops the test here, before the lines below use the pointer.
    ASSERT_EQ(engine->GetTriggerEngine(), m_Link.m_Engine.get());
    EXPECT_TRUE(engine->GetTriggerEngine()->IsPaused());
    EXPECT_TRUE(engine->GetTriggerEngine()->m_mapTriggers.empty());
    // The replacement must also be tied to this game engine, not merely be installed.
    EXPECT_EQ(engine->GetTriggerEngine()->GetGameEngine(), engine);
}
