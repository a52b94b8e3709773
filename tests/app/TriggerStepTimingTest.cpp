// The mission script's steps through the program's own path, whatever the
// number of ticks a frame runs: each step runs after the tick that counted
// it and before the next one. A script's writes to the world then land
// after the same tick in a game of 100 ms frames and in one of 300 ms
// frames, and a game saved between two frames goes on alike when loaded.

#include "LevelStartTestSupport.h"
#include "RestoredFile.h"

#include "tests/Game/Ablauf/TriggerEngineDoubles.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameEngine.h"
#include "platform/File.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr const WCHAR* kMap = u"data/maps/FirstIsles.www";
constexpr const char* kScript = "data/maps/FirstIsles.abl";

// Sees at the start of every tick how many counted steps still wait.
class CPendingStepsAtTick : public ITickObserver
{
public:
    explicit CPendingStepsAtTick(const CMainControl& control) : m_Control(control) {}
    void OnTickStep(int32 step) override
    {
        if (step != CGameEngine::TICKSTEP_WORLD)
            return;
        m_Pending.push_back(m_Control.m_PendingTriggerSteps);
        m_StepsRun.push_back(m_Control.m_TriggerStepsRun);
    }
    const CMainControl& m_Control;
    std::vector<int32> m_Pending;
    std::vector<int32> m_StepsRun;
};

class TriggerStepTimingTest : public CLevelStartFixture
{
protected:
    // The bundled map's script with one more start action: a sell slot of
    // player 0's warehouse on its start island. The harbour guild's
    // merchant fleet trades with it, so when it was written shows.
    void WriteScriptWithTradeSlot()
    {
        std::ifstream in(std::string(QUOR_GAME_DIR) + "/" + kScript, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t line = text.find("[AKTION=&910;");
        ASSERT_NE(line, std::string::npos) << "the start trigger meets the harbour guild";
        m_Script.emplace(kScript);
        text.insert(line, "[AKTION=&911;0;0;North;5;33;0;1:sells iron ore above five tons\n");
        std::ofstream(kScript, std::ios::binary | std::ios::trunc) << text;
    }
    // Frames of at most frameTicks ticks each until the game time is end.
    void RunTo(int32 end, int32 frameTicks)
    {
        CGameEngine* engine = m_Control->m_GameEngine;
        for (int32 frame = 0; frame < 400 && engine->GetGameTime() < end; ++frame)
            FrameOf(std::min(frameTicks, (end - engine->GetGameTime()) / CMainControl::kTickLength));
        ASSERT_EQ(engine->GetGameTime(), end);
    }
    // The script's own state: its tree with the rest counters, timers and variables.
    std::string ScriptState() const
    {
        const CTriggerEngine& triggers = *m_Control->m_TriggerEngine;
        std::string text = DescribeTree(triggers);
        for (const auto& [name, value] : triggers.m_Actiontimer)
            text += std::string(" T:") + name.GetString() + "=" + std::to_string(value);
        for (const auto& [name, value] : triggers.m_Variables)
            text += std::string(" V:") + name.GetString() + "=" + std::to_string(value);
        for (const auto& [id, trigger] : triggers.m_mapTriggers)
            text += " R:" + std::to_string(id) + "=" + std::to_string(trigger->m_repeatTimer);
        return text;
    }
    // The world's and the script's state every sixth tick up to end.
    std::vector<std::string> Record(int32 end, int32 frameTicks)
    {
        std::vector<std::string> texts;
        CGameEngine* engine = m_Control->m_GameEngine;
        while (engine->GetGameTime() < end) {
            RunTo(std::min(end, engine->GetGameTime() + 6 * CMainControl::kTickLength), frameTicks);
            Digest();
            texts.push_back(m_LastDigestText + "\n" + ScriptState());
        }
        return texts;
    }
    static void ExpectSame(const std::vector<std::string>& first, const std::vector<std::string>& second)
    {
        ASSERT_EQ(first.size(), second.size());
        for (size_t i = 0; i < first.size(); ++i) {
            const std::string difference = FirstDifference(first[i], second[i]);
            ASSERT_TRUE(difference.empty()) << "at tick " << 6 * (i + 1) << "\n" << difference;
        }
    }

    CTempHome m_Home;
    // The process's later tests share the game folder copy: the bundled
    // script goes back there at the test's end.
    std::optional<QuorTest::CRestoredFile> m_Script;
};

} // namespace

// The start trigger's trade slot and every step after it land after the
// same tick with frames of one tick and of three: the savegame's sections
// agree tick for tick.
TEST_F(TriggerStepTimingTest, TheScriptChangesTheWorldAfterTheSameTickWhateverTheFrameLength)
{
    WriteScriptWithTradeSlot();
    const CGameCreateParameters setUp = g_GameCreateParameters;
    std::vector<std::string> runs[2];
    const int32 frameTicks[2] = {1, 3};
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = setUp;
        ASSERT_TRUE(Start(kMap)) << run;
        ASSERT_FALSE(m_Control->m_TriggerEngine->IsPaused()) << "the map's script runs";
        const int32 end = m_Control->m_GameEngine->GetGameTime() + 90 * CMainControl::kTickLength;
        runs[run] = Record(end, frameTicks[run]);
        End();
    }
    g_GameCreateParameters = setUp;
    ExpectSame(runs[0], runs[1]);
}

// No tick starts while a counted step waits, whatever the frame length; the
// steps counted while the engine is paused are dropped, and the ticks go on.
TEST_F(TriggerStepTimingTest, EveryTickStartsWithTheStepsOfTheTicksBeforeRun)
{
    struct SCase
    {
        int32 m_FrameTicks;
        bool m_Paused;
    };
    const CGameCreateParameters setUp = g_GameCreateParameters;
    for (const SCase c : {SCase {1, false}, SCase {3, false}, SCase {3, true}}) {
        SCOPED_TRACE(std::to_string(c.m_FrameTicks) + (c.m_Paused ? " paused" : " running"));
        g_GameCreateParameters = setUp;
        ASSERT_TRUE(Start(kMap));
        CGameEngine* engine = m_Control->m_GameEngine;
        m_Control->m_TriggerEngine->SetPaused(c.m_Paused);
        FrameOf(1);
        const int32 runBefore = m_Control->m_TriggerStepsRun;
        CPendingStepsAtTick observer(*m_Control);
        engine->SetTickObserver(&observer);
        RunTo(engine->GetGameTime() + 30 * CMainControl::kTickLength, c.m_FrameTicks);
        engine->SetTickObserver(nullptr);
        ASSERT_EQ(observer.m_Pending.size(), 30u);
        for (size_t tick = 0; tick < observer.m_Pending.size(); ++tick) {
            if (c.m_Paused) {
                EXPECT_EQ(observer.m_StepsRun[tick], runBefore) << "tick " << tick;
                continue;
            }
            EXPECT_EQ(observer.m_Pending[tick], 0) << "tick " << tick;
            EXPECT_EQ(observer.m_StepsRun[tick], runBefore + static_cast<int32>(tick) + 1) << "tick " << tick;
        }
        End();
    }
    g_GameCreateParameters = setUp;
}

// A game saved between frames of three ticks, with the last tick's step
// still to run, goes on after loading as the game it was saved from: the
// save carries the step out first, so none is lost or run twice.
TEST_F(TriggerStepTimingTest, AGameSavedAfterAFrameOfThreeTicksGoesOnAlikeWhenLoaded)
{
    WriteScriptWithTradeSlot();
    const CGameCreateParameters setUp = g_GameCreateParameters;
    ASSERT_TRUE(Start(kMap));
    const int32 saved = m_Control->m_GameEngine->GetGameTime() + 31 * CMainControl::kTickLength;
    RunTo(saved, 3);
    ASSERT_EQ(m_Control->SaveGame(CZQStringW(u"timing")), 0);
    const std::string path = Platform::ToNativePath(m_Control->GetSavegameFolder().GetString()) + "/timing.sww";
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::vector<std::string> ran = Record(saved + 36 * CMainControl::kTickLength, 3);
    End();

    for (const int32 frameTicks : {1, 3}) {
        SCOPED_TRACE(frameTicks);
        g_GameCreateParameters = setUp;
        ASSERT_TRUE(Start(Platform::Utf8ToUtf16(path.c_str())));
        ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
        ASSERT_EQ(m_Control->m_GameEngine->GetGameTime(), saved);
        ExpectSame(ran, Record(saved + 36 * CMainControl::kTickLength, frameTicks));
        End();
    }
    g_GameCreateParameters = setUp;
}
