// The mission script through the program's own path: the level start loads
// the level's ".abl" into the main control's trigger engine, the game step
// counts one trigger step per simulated tick, and the main control runs them
// at its sync points (dropping those counted while the engine is paused);
// the savegame carries the script's state.

#include "LevelStartTestSupport.h"

#include "tests/Game/Ablauf/TriggerEngineDoubles.h"

#include "Game/Ablauf/TriggerEngine.h"

#include <fstream>

namespace
{

// The test level's script: the bundled map with a script of its own.
constexpr const char* kScript = "[TITLE=Every step\n"
                                "[ID=1]\n"
                                "[AKTION=&50;0:tested again on every step\n"
                                "{\n"
                                "[TITLE=Once\n"
                                "[ID=2]\n"
                                "[AKTION=&100;x:runs once\n"
                                "}\n"
                                "\xA7 a line the parser drops\n"
                                "[TITLE=Resting\n"
                                "[ID=3]\n"
                                "[AKTION=&50;1:rests ten steps\n";

class TriggerStepTest : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CLevelStartFixture::SetUp());
        // The fixture's folder is a copy of the game folder.
        std::ofstream("data/maps/FirstIsles.abl", std::ios::binary | std::ios::trunc) << kScript;
    }
    CTriggerEngine* Triggers() const { return m_Control->m_TriggerEngine; }
    // The swap of the next frame, without its game step: the sync point
    // takes the ticks counted so far.
    void SyncPoint()
    {
        m_Clock.Advance(CMainControl::kTickLength);
        m_Control->SwapRenderQueues();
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
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CTriggerEngine* triggers = Triggers();
    ASSERT_NE(triggers, nullptr);
    EXPECT_EQ(std::string(triggers->GetFileName().GetString()), "data/maps/FirstIsles.abl");
    EXPECT_FALSE(triggers->IsPaused());
    EXPECT_EQ(triggers->GetGameEngine(), m_Control->m_GameEngine);
    EXPECT_EQ(m_Control->m_GameEngine->GetTriggerEngine(), triggers);
    EXPECT_EQ(DescribeTree(*triggers), "0 '' ch[1,3] | 1 'Every step' ch[2] do[50(0)] | 2 'Once' ch[] do[100(x)] | "
                                       "3 'Resting' ch[] do[50(1)]");

    for (int32 tick = 0; tick < 50; ++tick)
        ASSERT_TRUE(Tick()) << tick;
    SyncPoint();
    EXPECT_EQ(m_Control->m_PendingTriggerSteps, 0);
    EXPECT_EQ(RootRuns(), 50);
    EXPECT_EQ(triggers->m_ExecutionCounts.at(1), 50);
    EXPECT_EQ(triggers->m_ExecutionCounts.at(2), 1);
    EXPECT_EQ(triggers->m_ExecutionCounts.at(3), 5) << "steps 1, 12, 23, 34 and 45";
    EXPECT_EQ(triggers->m_mapTriggers.count(2), 0u) << "the run-once trigger went";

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
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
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

    ASSERT_TRUE(Start(u"savegames/triggers.sww"));
    ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
    ASSERT_NE(Triggers(), nullptr);
    EXPECT_FALSE(Triggers()->IsPaused());
    EXPECT_EQ(Triggers()->GetGameEngine(), m_Control->m_GameEngine);
    EXPECT_EQ(m_Control->m_GameEngine->GetTriggerEngine(), Triggers());
    EXPECT_EQ(State(), saved);
    EXPECT_EQ(Triggers()->m_UnitContainer.at("units"), (std::set<int32> {4, 5}));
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
    std::filesystem::remove("data/maps/FirstIsles.abl");
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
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
