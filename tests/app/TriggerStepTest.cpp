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
#include "app/FrameStatistics.h"
#include "app/KeyFunctionTable.h"
#include "app/MainFrame.h"
#include "app/UserFolders.h"
#include "platform/File.h"
#include "gui/input/KeyDef.h"
#include "al/camera/CameraControl.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "tests/Components2/GOP/GUIDVariationFixture.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "render/core/RenderCommands.h"
#include "tests/al/WorldPartsMirror.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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
    // One action or condition line of the script run on the engine.
    static bool Run(CTriggerEngine& engine, int32 id, std::vector<CZQString> parameters)
    {
        CAction action;
        action.m_iID = id;
        action.m_arrayParameter = std::move(parameters);
        return engine.DoAction(&action);
    }
    static bool Test(CTriggerEngine& engine, int32 id, std::vector<CZQString> parameters)
    {
        CCondition condition;
        condition.m_iID = id;
        condition.m_arrayParameter = std::move(parameters);
        return engine.TestCondition(&condition);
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
    // The script is taken from a game folder of the test's own: taken from
    // the process's shared copy, every later test of the level lost it.
    QuorTest::CPristineGameFolder own(QUOR_GAME_DIR);
    ASSERT_TRUE(std::filesystem::remove("data/maps/TriggerTest.abl"));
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
        // Started for the player at the step the countdown ran out. The
        // script's victory asks condition 440 that it runs for the player;
        // the victory makes its giver lose, so the quest's own rules end it.
        EXPECT_EQ(quest->GetCallCount(0), 1);
        EXPECT_GT(quest->m_StartTime, 0);
        EXPECT_EQ(game->GetPlayer(0)->m_GameEndStatus, CGameEngine::GAMEEND_WON);
        EXPECT_EQ(game->GetPlayer(1)->m_GameEndStatus, CGameEngine::GAMEEND_LOST);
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
    auto run = [&](int32 id, std::vector<CZQString> parameters) { return Run(*triggers, id, std::move(parameters)); };
    EXPECT_TRUE(run(1149, {"0"}));
    EXPECT_TRUE(m_Control->m_Cinemascope);
    EXPECT_TRUE(run(1149, {"1"}));
    EXPECT_FALSE(m_Control->m_Cinemascope);
    EXPECT_TRUE(run(1149, {"5"}));
    EXPECT_FALSE(m_Control->m_Cinemascope);

    const CKeyDef space(CZQString("SPACE"));
    ASSERT_GT(space.GetKeyCount(), 0);
    EXPECT_TRUE(run(1152, {"2", "1"}));
    ASSERT_NE(m_Control->m_KeyFilter, nullptr);
    EXPECT_EQ(m_Control->m_KeyFilter->m_Keys, (std::vector<int32> {space.GetKey(0)}));
    EXPECT_TRUE(run(1152, {"2", "1"}));
    EXPECT_EQ(m_Control->m_KeyFilter->m_Keys.size(), 1u) << "a key enters once";
    EXPECT_TRUE(run(1151, {"0"}));
    EXPECT_EQ(m_Control->m_KeyFilter->m_Active, 1);
    EXPECT_TRUE(m_Control->m_KeyFilter->IsAllowed(space.GetKey(0)));
    EXPECT_FALSE(m_Control->m_KeyFilter->IsAllowed(space.GetKey(0) + 1)) << "only the listed keys pass";
    EXPECT_TRUE(run(1151, {"1"}));
    EXPECT_EQ(m_Control->m_KeyFilter->m_Active, 0);
    EXPECT_TRUE(m_Control->m_KeyFilter->m_Keys.empty()) << "clearing the flag empties the list";

    EXPECT_EQ(m_Control->m_QuitRequest, 0);
    EXPECT_TRUE(run(1150, {}));
    EXPECT_EQ(m_Control->m_QuitRequest, 1);
    m_Control->m_QuitRequest = 0;
    End();
}

namespace
{
// The bundled GUI balancing's key functions for one test, given back after.
class CKeyFunctionsGuard
{
public:
    CKeyFunctionsGuard() : m_Saved(List()) {}
    ~CKeyFunctionsGuard() { List() = m_Saved; }
    static std::vector<OptionsKeyFunction>& List()
    {
        return const_cast<std::vector<OptionsKeyFunction>&>(g_pGUIBalancing->GetOptionsKeyFunctions());
    }

private:
    std::vector<OptionsKeyFunction> m_Saved;
};

OptionsKeyFunction KeyFunction(const char* function, bool console)
{
    OptionsKeyFunction entry;
    entry.m_Function = function;
    entry.m_ConsoleBinding = console;
    return entry;
}

std::string TextArgument(const QuorTest::SDecodedCommand& command, size_t index)
{
    if (index >= command.m_Arguments.size())
        return std::string();
    std::string text(command.m_Arguments[index].begin(), command.m_Arguments[index].end());
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}
} // namespace

// The script's flights, post effects and console switches reach the
// running program's camera control, render side and console.
TEST_F(TriggerStepTest, TheScriptsFlightsPostEffectsAndConsoleSwitchesReachTheProgram)
{
    if (m_Control->m_Console == nullptr)
        m_Control->m_Console = new CConsole(nullptr);
    ASSERT_TRUE(Start(kLevel));
    CTriggerEngine* triggers = Triggers();
    auto run = [&](int32 id, std::vector<CZQString> parameters) { return Run(*triggers, id, std::move(parameters)); };
    auto test = [&](int32 id, std::vector<CZQString> parameters) { return Test(*triggers, id, std::move(parameters)); };

    // 580 starts the flight, 1020 holds, resumes and stops it, 280 reads it.
    CCameraControl* camera = m_Control->m_CameraControl;
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->CreateSequence("Intro"));
    ASSERT_TRUE(camera->CreateSequence("Outro"));
    EXPECT_FALSE(test(280, {"<Any>", "0"}));
    EXPECT_TRUE(run(580, {"Intro"}));
    EXPECT_TRUE(camera->IsSequenceRunning("Intro"));
    struct SState
    {
        const char* name;
        const char* code;
        bool result;
    };
    const SState started[] = {{"<Any>", "0", true},  {"<any>", "0", true},  {"Intro", "0", true},
                              {"Outro", "0", false}, {"Intro", "1", false}, {"<Any>", "2", false},
                              {"Intro", "3", false}, {"Intro", "-1", false}};
    for (const SState& row : started)
        EXPECT_EQ(test(280, {row.name, row.code}), row.result) << row.name << " " << row.code;
    EXPECT_TRUE(run(1020, {"1"}));
    const SState held[] = {{"Intro", "1", true}, {"<Any>", "2", true}, {"Intro", "0", true}, {"Outro", "1", false}};
    for (const SState& row : held)
        EXPECT_EQ(test(280, {row.name, row.code}), row.result) << "held " << row.name << " " << row.code;
    EXPECT_TRUE(run(1020, {"2"}));
    EXPECT_FALSE(test(280, {"Intro", "1"}));
    EXPECT_TRUE(test(280, {"Intro", "0"}));
    // Short lines do nothing: 1020 without its code, 280 without its state.
    EXPECT_TRUE(run(1020, {}));
    EXPECT_TRUE(camera->IsRunning());
    EXPECT_FALSE(test(280, {"Intro"}));
    EXPECT_TRUE(run(1020, {"0"}));
    EXPECT_FALSE(camera->IsRunning());
    EXPECT_FALSE(test(280, {"<Any>", "0"}));
    EXPECT_TRUE(run(580, {}));
    EXPECT_TRUE(run(580, {"NoSuchFlight"}));
    EXPECT_FALSE(camera->IsRunning());

    // 581: on for p1 = 0, off otherwise, handed to the render side with the
    // environment's commands of the frame.
    EXPECT_TRUE(run(581, {"0", "SEQ_DREAM"}));
    EXPECT_TRUE(run(581, {"1", "SEQ_FOG"}));
    EXPECT_TRUE(run(581, {"0"}));
    QuorTest::CWorldPartsMirror mirror;
    mirror.SyncEnvironment(m_Layer);
    std::vector<std::string> switches;
    for (const QuorTest::SDecodedCommand& command : mirror.GetLastCommands())
        if (command.m_Opcode == RC_SET_POST_EFFECT_SEQUENCE)
            switches.push_back(std::to_string(command.Int(0)) + ":" + TextArgument(command, 1));
    EXPECT_EQ(switches, (std::vector<std::string> {"1:SEQ_DREAM", "0:SEQ_FOG"}));

    // 1454: the index counts the key functions bound to a console command.
    ASSERT_NE(g_pGUIBalancing, nullptr);
    CKeyFunctionsGuard guard;
    CKeyFunctionsGuard::List() = {KeyFunction("pause", false), KeyFunction("spawn", true), KeyFunction("quit", true)};
    CConsole* console = m_Control->m_Console;
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(run(1454, {"1", "0"}));
    EXPECT_TRUE(console->IsCommandDisabled("spawn"));
    EXPECT_FALSE(console->IsCommandDisabled("pause"));
    EXPECT_EQ(triggers->m_DisabledCommands, (std::set<CZQString> {"spawn"}));
    EXPECT_TRUE(run(1454, {"1", "1"}));
    EXPECT_TRUE(console->IsCommandDisabled("quit"));
    EXPECT_TRUE(run(1454, {"0", "0"}));
    EXPECT_FALSE(console->IsCommandDisabled("spawn"));
    EXPECT_EQ(triggers->m_DisabledCommands, (std::set<CZQString> {"quit"}));
    // An index past the bound entries, or a negative one, switches nothing.
    EXPECT_TRUE(run(1454, {"1", "2"}));
    EXPECT_TRUE(run(1454, {"1", "-1"}));
    EXPECT_EQ(triggers->m_DisabledCommands, (std::set<CZQString> {"quit"}));
    EXPECT_TRUE(run(1454, {"0", "1"}));
    EXPECT_FALSE(console->IsCommandDisabled("quit"));
    End();
}

// A named effect of the balancing plays at the object on the render side:
// its configuration at the object's place, five times its size, with the
// effect sequence started.
TEST_F(TriggerStepTest, ANamedEffectPlaysAtTheObjectOnTheRenderSide)
{
    ASSERT_TRUE(Start(kLevel));
    ASSERT_NE(g_pBalancing, nullptr);
    CTriggerEngine* triggers = Triggers();
    auto run = [&](int32 id, std::vector<CZQString> parameters) { return Run(*triggers, id, std::move(parameters)); };
    const int32 sequence = g_pBalancing->GetSequenceID(6);
    // The effects' configurations: the variation of the first holds the
    // sequence, that of the second does not.
    std::filesystem::create_directories("effects");
    ASSERT_TRUE(VariationFixture::CIfoBuilder().Sequence(sequence, 1500).Write("effects/trigger_blessing.ifo"));
    ASSERT_TRUE(VariationFixture::CIfoBuilder().Sequence(sequence + 1, 1500).Write("effects/trigger_other.ifo"));
    auto& blessing = const_cast<SBalancingEffectConfig&>(*g_pBalancing->GetEffectConfig(1));
    auto& other = const_cast<SBalancingEffectConfig&>(*g_pBalancing->GetEffectConfig(2));
    const SBalancingEffectConfig savedBlessing = blessing;
    const SBalancingEffectConfig savedOther = other;
    blessing.m_FileName = "effects/trigger_blessing.cfg";
    other.m_FileName = "effects/trigger_other.cfg";
    const CBaseObject* kontor = CTriggerEngine::FindObjectByName("Kontor");
    ASSERT_NE(kontor, nullptr);

    auto shown = [&](const char* configuration) {
        m_Layer.Frame();
        std::vector<QuorTest::SShownObject> found;
        for (const auto& [id, object] : m_Layer.Mirror().GetObjects())
            if (object.m_Configuration == configuration)
                found.push_back(object);
        return found;
    };
    EXPECT_TRUE(run(1180, {"1", "Kontor"}));
    const std::vector<QuorTest::SShownObject> effects = shown("effects/trigger_blessing.cfg");
    ASSERT_EQ(effects.size(), 1u);
    const D3DXVECTOR3 at = kontor->GetRenderPosition();
    EXPECT_FLOAT_EQ(effects[0].m_Position[0], at.x);
    EXPECT_FLOAT_EQ(effects[0].m_Position[1], at.y);
    EXPECT_FLOAT_EQ(effects[0].m_Position[2], at.z);
    EXPECT_FLOAT_EQ(effects[0].m_Scale, 5.0f);
    EXPECT_EQ(effects[0].m_SequenceID, sequence);
    EXPECT_FLOAT_EQ(effects[0].m_SequenceSpeed, 1.0f);

    // Without the sequence in its variation, at an unknown object or index:
    // nothing is placed.
    EXPECT_TRUE(run(1180, {"2", "Kontor"}));
    EXPECT_TRUE(run(1180, {"1", "Nobody"}));
    EXPECT_TRUE(run(1180, {"3", "Kontor"}));
    EXPECT_TRUE(run(1180, {"-1", "Kontor"}));
    EXPECT_TRUE(shown("effects/trigger_other.cfg").empty());
    EXPECT_EQ(shown("effects/trigger_blessing.cfg").size(), 1u);
    blessing = savedBlessing;
    other = savedOther;
    End();
}

// The menu-key condition and the key action find the keys bound in the
// program's key table (layout 0) and the console's active layout.
TEST_F(TriggerStepTest, TheMenuKeyConditionAndTheKeyActionFindTheBoundKeys)
{
    ASSERT_TRUE(Start(kLevel));
    CTriggerEngine* triggers = Triggers();
    auto test = [&](int32 id, std::vector<CZQString> parameters) { return Test(*triggers, id, std::move(parameters)); };
    const CKeyDef escape(CZQString("ESCAPE"));
    const CKeyDef pause(CZQString("P"));
    ASSERT_GT(escape.GetKeyCount(), 0);
    ASSERT_GT(pause.GetKeyCount(), 0);
    triggers->SetPressedKey(escape);
    EXPECT_FALSE(test(1010, {"0"})) << "no key table: no key is bound";

    m_Control->m_KeyFunctions = new CKeyFunctionTable();
    ASSERT_TRUE(m_Control->m_KeyFunctions->LoadKeyMap("data/config/game/keymapgold.ini", 0));
    m_Control->m_Console = new CConsole(m_Control->m_KeyFunctions);
    CConsole* console = m_Control->m_Console;
    console->Init(640, 480);
    EXPECT_FALSE(test(1010, {"1"})) << "the pause line is bound to no key yet";
    console->Bind("/game/togglepause", "P", 0);
    EXPECT_TRUE(test(1010, {"0"}));
    EXPECT_FALSE(test(1010, {"1"}));
    triggers->SetPressedKey(pause);
    EXPECT_TRUE(test(1010, {"1"}));
    EXPECT_FALSE(test(1010, {"0"}));
    EXPECT_FALSE(test(1010, {"2"}));

    // 1152 lists the keys it found in the main control's key filter.
    EXPECT_TRUE(Run(*triggers, 1152, {"0", "1"}));
    EXPECT_TRUE(Run(*triggers, 1152, {"1", "1"}));
    ASSERT_NE(m_Control->m_KeyFilter, nullptr);
    EXPECT_EQ(m_Control->m_KeyFilter->m_Keys, (std::vector<int32> {escape.GetKey(0), pause.GetKey(0)}));

    // Another active layout hides the console's binding; a program key
    // function is always read in layout 0.
    console->SetKeyLayout(2);
    EXPECT_FALSE(test(1010, {"1"}));
    triggers->SetPressedKey(escape);
    EXPECT_TRUE(test(1010, {"0"}));
    console->SetKeyLayout(0);
    End();
}

// The level's benchmark action records the running game's frames: a paused
// game steps no frame, and the stop leaves the result pair in the
// benchmark folder.
TEST_F(TriggerStepTest, TheBenchmarkActionLeavesTheResultPairOfTheRunningGamesFrames)
{
    CTempHome home;
    CMainFrame frame;
    ASSERT_TRUE(Start(kLevel));
    m_Control->m_MainFrame = &frame;
    m_Control->m_RenderOK = 1;
    CFrameStatistics* statistics = m_Control->m_FrameStatistics;
    ASSERT_NE(statistics, nullptr);
    CTriggerEngine* triggers = Triggers();
    EXPECT_TRUE(Run(*triggers, 1141, {"0"}));
    EXPECT_TRUE(statistics->IsRecording());
    for (int32 i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(statistics->GetFrameTimes(), (std::vector<int32>(3, CMainControl::kTickLength)));

    m_Control->m_GameEngine->SetPauseState(CGameEngine::PAUSE_BY_PLAYER);
    Frame();
    Frame();
    EXPECT_EQ(statistics->GetFrameCount(), 3) << "a paused game steps no frame";
    m_Control->m_GameEngine->SetPauseState(CGameEngine::PAUSE_RUNNING);
    Frame();
    EXPECT_EQ(statistics->GetFrameTimes().back(), 3 * CMainControl::kTickLength);

    EXPECT_TRUE(Run(*triggers, 1141, {"1"}));
    EXPECT_FALSE(statistics->IsRecording());
    const std::filesystem::path benchmark =
        Platform::ToNativePath(GetBenchmarkFolder(CMainControl::GetDocumentsFolderName()).GetString());
    std::vector<std::string> files;
    for (const auto& folder : std::filesystem::directory_iterator(benchmark))
        for (const auto& file : std::filesystem::directory_iterator(folder.path()))
            files.push_back(file.path().extension().string() + " " +
                            file.path().stem().string().substr(0, std::string("TriggerTest_").size()));
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string> {".csv TriggerTest_", ".txt TriggerTest_"}));
    m_Control->m_MainFrame = nullptr;
    m_Control->m_RenderOK = 0;
    End();
}
