// The mission script through the program's own path: the level start loads
// the trigger test level's ".abl" into the main control's trigger engine,
// the game step counts one trigger step per simulated tick, and the main
// control runs them at its sync points (dropping those counted while the
// engine is paused); the savegame carries the script's state.

#include "LevelStartTestSupport.h"

#include "tests/Game/Ablauf/TriggerEngineDoubles.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "app/Console.h"
#include "gui/input/KeyDef.h"

namespace
{

// The trigger test level: one island with named objects and areas, and its
// script beside it.
constexpr const WCHAR* kLevel = u"data/maps/TriggerTest.www";

class TriggerStepTest : public CLevelStartFixture
{
protected:
    CTriggerEngine* Triggers() const { return m_Control->m_TriggerEngine; }
    // The swap of the next frame, without its game step: the sync point
    // takes the ticks counted so far.
    void SyncPoint()
    {
        m_Clock.Advance(CMainControl::kTickLength);
        m_Control->SwapRenderQueues();
    }
    static std::vector<int32> Keys(const CTriggerEngine& engine)
    {
        std::vector<int32> ids;
        for (const auto& entry : engine.m_mapTriggers)
            ids.push_back(entry.first);
        return ids;
    }
    int32 RootRuns() const
    {
        const auto found = Triggers()->m_ExecutionCounts.find(0);
        return found == Triggers()->m_ExecutionCounts.end() ? 0 : found->second;
    }
    // What a step changes: the tree and the named state.
    std::string State() const
    {
        std::string text = DescribeTree(*Triggers());
        for (const auto& [name, value] : Triggers()->m_Actiontimer)
            text += std::string(" T:") + name.GetString() + "=" + std::to_string(value);
        for (const auto& [name, value] : Triggers()->m_Variables)
            text += std::string(" V:") + name.GetString() + "=" + std::to_string(value);
        for (const auto& [id, trigger] : Triggers()->m_mapTriggers)
            text += " R:" + std::to_string(id) + "=" + std::to_string(trigger->m_repeatTimer);
        return text;
    }
};

} // namespace

TEST_F(TriggerStepTest, TheLevelStartLoadsTheScriptAndEachCountedTickIsOneStep)
{
    ASSERT_TRUE(Start(kLevel));
    CTriggerEngine* triggers = Triggers();
    ASSERT_NE(triggers, nullptr);
    EXPECT_EQ(std::string(triggers->GetFileName().GetString()), "data/maps/TriggerTest.abl");
    EXPECT_FALSE(triggers->IsPaused());
    EXPECT_EQ(triggers->GetGameEngine(), m_Control->m_GameEngine);
    EXPECT_EQ(m_Control->m_GameEngine->GetTriggerEngine(), triggers);
    EXPECT_EQ(Keys(*triggers), (std::vector<int32> {-3, -2, -1, 0, 10, 20, 40}));
    // The level's names reach the script: its areas and islands by name,
    // its objects through the object manager's names.
    EXPECT_EQ(triggers->m_AreaContainer.count("Harbour"), 1u);
    EXPECT_EQ(triggers->m_AreaContainer.count("Village"), 1u);
    EXPECT_EQ(triggers->m_IslandContainer.at("Isle"), (std::set<int32> {1}));
    EXPECT_EQ(CTriggerEngine::FindIslandByName("isle"), 1);
    EXPECT_EQ(CTriggerEngine::FindIslandByName("Nowhere"), -1);
    CHandle* kontor = CTriggerEngine::FindGameObjectByName("Kontor");
    ASSERT_NE(kontor, nullptr);
    EXPECT_EQ(CTriggerEngine::FindObjectByName("Kontor"), kontor);
    EXPECT_NE(CTriggerEngine::FindGameObjectByName("FirstHouse"), nullptr);
    EXPECT_EQ(CTriggerEngine::FindGameObjectByName("Nobody"), nullptr);
    float position[3] = {0, 0, 0};
    ASSERT_TRUE(triggers->GetObjectPosition("Kontor", position));
    EXPECT_FLOAT_EQ(position[0], static_cast<float>(kontor->m_Position.m_x) / 4096.0f);
    EXPECT_FLOAT_EQ(position[1], static_cast<float>(kontor->m_Position.m_y) / 4096.0f);
    EXPECT_FLOAT_EQ(position[2], static_cast<float>(kontor->m_Position.m_z) / 4096.0f);
    EXPECT_FALSE(triggers->GetObjectPosition("Nobody", position));

    for (int32 tick = 0; tick < 50; ++tick)
        ASSERT_TRUE(Tick()) << tick;
    SyncPoint();
    EXPECT_EQ(m_Control->m_PendingTriggerSteps, 0);
    EXPECT_EQ(RootRuns(), 50);

    // Paused during ticks 11 to 20: their steps are dropped, not saved up.
    for (int32 tick = 1; tick <= 50; ++tick) {
        if (tick == 11 || tick == 21) {
            SyncPoint();
            triggers->SetPaused(tick == 11);
        }
        ASSERT_TRUE(Tick()) << tick;
    }
    SyncPoint();
    EXPECT_EQ(m_Control->m_PendingTriggerSteps, 0);
    EXPECT_EQ(RootRuns(), 90);
    EXPECT_EQ(m_Control->m_TriggerStepsRun, 90);
    EXPECT_EQ(m_Control->m_TriggerTicksCounted, 100);
    End();
}

TEST_F(TriggerStepTest, ATimerRunsDownOneTickAStepAndTheSavegameStepsOnAlike)
{
    ASSERT_TRUE(Start(kLevel));
    ASSERT_TRUE(Tick());
    SyncPoint();
    Triggers()->SetTimer("T", 250);
    std::vector<int32> readings;
    for (int32 step = 0; step < 4; ++step) {
        ASSERT_TRUE(Tick());
        SyncPoint();
        readings.push_back(Triggers()->GetTimer("T"));
    }
    EXPECT_EQ(readings, (std::vector<int32> {150, 50, 0, 0}));

    Triggers()->SetTimer("Long", 100000);
    Triggers()->SetVariable("V", 7);
    Triggers()->m_UnitContainer["units"] = {4, 5};
    Triggers()->m_DisabledCommands = {"spawn"};
    for (int32 tick = 0; tick < 3; ++tick)
        ASSERT_TRUE(Tick());
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/triggers.sww", true));
    const std::string saved = State();
    std::vector<std::string> ran;
    for (int32 tick = 0; tick < 15; ++tick) {
        ASSERT_TRUE(Tick());
        ran.push_back(State());
    }
    End();
    ASSERT_EQ(m_Control->m_GameEngine, nullptr);

    // The program's start makes the console; this fixture starts without it.
    if (m_Control->m_Console == nullptr)
        m_Control->m_Console = new CConsole(nullptr);
    ASSERT_TRUE(Start(u"savegames/triggers.sww"));
    ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
    ASSERT_NE(Triggers(), nullptr);
    EXPECT_FALSE(Triggers()->IsPaused());
    EXPECT_EQ(Triggers()->GetGameEngine(), m_Control->m_GameEngine);
    EXPECT_EQ(m_Control->m_GameEngine->GetTriggerEngine(), Triggers());
    EXPECT_EQ(State(), saved);
    EXPECT_EQ(Triggers()->m_UnitContainer.at("units"), (std::set<int32> {4, 5}));
    // The commands the script switched off are off in the console again.
    ASSERT_NE(m_Control->m_Console, nullptr);
    EXPECT_TRUE(m_Control->m_Console->IsCommandDisabled("spawn"));
    EXPECT_FALSE(m_Control->m_Console->IsCommandDisabled("quit"));
    std::vector<std::string> loaded;
    for (int32 tick = 0; tick < 15; ++tick) {
        ASSERT_TRUE(Tick());
        loaded.push_back(State());
    }
    EXPECT_EQ(loaded, ran);
    End();
}

TEST_F(TriggerStepTest, ALevelWithoutAScriptStartsWithAPausedEngine)
{
    std::filesystem::remove("data/maps/TriggerTest.abl");
    ASSERT_TRUE(Start(kLevel));
    ASSERT_NE(Triggers(), nullptr);
    EXPECT_TRUE(Triggers()->IsPaused());
    for (int32 tick = 0; tick < 5; ++tick)
        ASSERT_TRUE(Tick());
    SyncPoint();
    EXPECT_EQ(m_Control->m_TriggerStepsRun, 0);
    EXPECT_EQ(m_Control->m_TriggerTicksCounted, 5);
    EXPECT_TRUE(Triggers()->m_ExecutionCounts.empty());
    End();
}

// The level's script changes the running game: the start switch, a product
// of two numbers, three tons in the Kontor, the admiral's quest and the win.
TEST_F(TriggerStepTest, TheLevelsScriptChangesTheGameAsWritten)
{
    struct SRun
    {
        std::string m_State;
        int32 m_Checksum = 0;
    };
    // The bundled script, also when an earlier test of this process took it away.
    std::filesystem::copy_file(QUOR_GAME_DIR "/data/maps/TriggerTest.abl", "data/maps/TriggerTest.abl",
                               std::filesystem::copy_options::overwrite_existing);
    auto run = [&](SRun& out) {
        ASSERT_TRUE(Start(kLevel));
        CGameEngine* game = m_Control->m_GameEngine;
        CIsland* isle = World()->GetIsland(1);
        ASSERT_NE(isle, nullptr);
        ASSERT_NE(isle->GetWarehouse(0), nullptr);
        // The Kontor's storage holds more than 999 kg a good.
        CWarehouse* kontor = isle->GetWarehouse(0);
        ASSERT_GT(kontor->GetCapacity(), 3000);
        const int32 before = kontor->GetStock(1);
        EXPECT_NE(before, 3000);
        for (int32 tick = 0; tick < 30; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        SyncPoint();

        CTriggerEngine* triggers = Triggers();
        // 201 with "0" stores 1: condition 6 (Started, 0) holds.
        EXPECT_EQ(triggers->GetSwitch("Started"), 1);
        CCondition started;
        started.m_iID = 6;
        started.m_arrayParameter = {"Started", "0"};
        EXPECT_TRUE(triggers->TestCondition(&started));
        EXPECT_EQ(triggers->GetValue("Answer"), 42);
        EXPECT_EQ(triggers->GetValue("Phase"), 2);
        EXPECT_EQ(kontor->GetStock(1), 3000);
        const CQuestInstance* quest = World()->GetQuestManager()->FindQuestByGUID(200012);
        ASSERT_NE(quest, nullptr);
        // Started for the player at the step the countdown ran out; its giver
        // takes no part in this small level, so the quest's own rules end it.
        EXPECT_EQ(quest->GetCallCount(0), 1);
        EXPECT_GT(quest->m_StartTime, 0);
        EXPECT_EQ(game->GetPlayer(0)->m_GameEndStatus, CGameEngine::GAMEEND_WON);
        EXPECT_TRUE(game->IsGameEndCarriedOut());
        // The start trigger ran once and went; the watch stays.
        EXPECT_EQ(triggers->m_mapTriggers.count(10), 0u);
        EXPECT_EQ(triggers->m_mapTriggers.count(20), 1u);
        out.m_State = State();
        for (const auto& [name, value] : triggers->m_Switches)
            out.m_State += std::string(" S:") + name.GetString() + "=" + std::to_string(value);
        out.m_Checksum = game->GetCheckSumCounter().GetValue();
        End();
    };
    SRun first;
    run(first);
    SRun second;
    run(second);
    EXPECT_EQ(first.m_State, second.m_State);
    EXPECT_EQ(first.m_Checksum, second.m_Checksum);
}

// The script's switches of the main control reach the running program's
// main control through the game engine's link.
TEST_F(TriggerStepTest, TheScriptsMainControlSwitchesReachTheMainControl)
{
    ASSERT_TRUE(Start(kLevel));
    CTriggerEngine* triggers = Triggers();
    auto run = [&](int32 id, std::vector<CZQString> parameters) {
        CAction action;
        action.m_iID = id;
        action.m_arrayParameter = std::move(parameters);
        return triggers->DoAction(&action);
    };
    EXPECT_TRUE(run(1149, {"0"}));
    EXPECT_TRUE(m_Control->m_Cinemascope);
    EXPECT_TRUE(run(1149, {"1"}));
    EXPECT_FALSE(m_Control->m_Cinemascope);
    EXPECT_TRUE(run(1149, {"5"}));
    EXPECT_FALSE(m_Control->m_Cinemascope);

    const CKeyDef space(CZQString("SPACE"));
    ASSERT_GT(space.GetKeyCount(), 0);
    EXPECT_TRUE(run(1152, {"2", "1"}));
    EXPECT_EQ(m_Control->m_BlockedKeys, (std::vector<int32> {space.GetKey(0)}));
    EXPECT_TRUE(run(1152, {"2", "1"}));
    EXPECT_EQ(m_Control->m_BlockedKeys.size(), 1u) << "a key enters once";
    EXPECT_TRUE(run(1151, {"0"}));
    EXPECT_TRUE(m_Control->m_BlockAllKeys);
    EXPECT_TRUE(run(1151, {"1"}));
    EXPECT_FALSE(m_Control->m_BlockAllKeys);
    EXPECT_TRUE(m_Control->m_BlockedKeys.empty()) << "clearing the flag empties the list";

    EXPECT_EQ(m_Control->m_QuitRequest, 0);
    EXPECT_TRUE(run(1150, {}));
    EXPECT_EQ(m_Control->m_QuitRequest, 1);
    m_Control->m_QuitRequest = 0;
    End();
}
