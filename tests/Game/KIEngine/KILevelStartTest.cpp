// The bundled scripts through the level start of the bundled map: a new game
// runs "Autorun" for player 15 and "Aimain" for the active computer players,
// and the game's tick runs them: AIMain sleeps, wakes, waits for its child
// module and draws random numbers, the same way in two runs.

#include "KIEngineTestSupport.h"

#include "Game/ActivationManager.h"
#include "Game/GameCreateParameters.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/KIEngine/KIModuleEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "csl/CSLModule.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

class CAILink : public CRecordingMainControl {
public:
    bool IsAIEnabled() override { return m_Enabled; }
    bool m_Enabled = true;
};

class KILevelStartTest : public CBundledMapFixture {
protected:
    CGameEngine* Start() { return StartBundledMap(m_Link); }
    // Module name (as the directory normalises it) -> players running it.
    std::map<std::string, std::vector<int32>> Running() const
    {
        std::map<std::string, std::vector<int32>> out;
        for (const auto& [id, module] : m_Engine->GetKIControlEngine()->GetStartedModules())
            if (module && module->GetModule())
                out[module->GetModule()->GetModuleName().GetString()].push_back(module->GetPlayerID());
        return out;
    }
    std::vector<int32> List(int32 player, int32 listId) const
    {
        CKIModuleEngine* engine = m_Engine->GetKIControlEngine()->GetModuleEngine(player);
        std::vector<int32>* list = engine ? engine->GetAPI()->GetList(listId) : nullptr;
        return list ? *list : std::vector<int32>{};
    }

    // The list the main loop keeps its answers in: the one its variable
    // "plans" holds (other scripts of the player create lists too, and the
    // first of them may come before it).
    std::vector<int32> Answers() const
    {
        for (const auto& [id, module] : m_Engine->GetKIControlEngine()->GetStartedModules())
            if (module && module->GetModule() && module->GetModule()->GetModuleName() == CZQString("Aimain"))
                return List(module->GetPlayerID(),
                            module->GetVariable(module->GetModule()->GetVariableId(CZQString("plans"), -1)));
        return {};
    }

    CAILink m_Link;
};

TEST_F(KILevelStartTest, ANewGameRunsAutorunAndTheMainLoopOfEachComputerPlayer)
{
    CGameEngine* engine = Start();
    std::vector<int32> computers;
    for (int32 id = 0; id < CGameEngine::kPlayerCount; ++id) {
        const CPlayer* player = engine->GetPlayer(id);
        if (player && player->m_IsPlayerActive && player->m_Type == 2 && player->m_NationID != 5)
            computers.push_back(id);
    }
    EXPECT_EQ(computers, (std::vector<int32>{1}));
    const auto running = Running();
    EXPECT_EQ(running.at("Autorun"), (std::vector<int32>{15}));
    EXPECT_EQ(running.at("Aimain"), computers);
    EXPECT_EQ(engine->GetKIControlEngine()->GetPauseState(), 0);

    // Autorun runs its lines at once but waits for the walk of the walker
    // it sends out.
    for (int32 tick = 0; tick < 600 && Running().count("Autorun") != 0; ++tick)
        engine->SimulateTick();
    // Autorun ended after keeping its player in a list.
    EXPECT_EQ(Running().count("Autorun"), 0u);
    EXPECT_EQ(List(15, 1), (std::vector<int32>{15}));
}

TEST_F(KILevelStartTest, TheMainLoopSleepsWaitsForItsChildAndDrawsTheSameInTwoRuns)
{
    std::vector<int32> plans[2];
    int32 index[2] = {0, 0};
    for (int32 run = 0; run < 2; ++run) {
        CGameEngine* engine = Start();
        const int32 startIndex = engine->GetAIRandomIndex();
        bool sawChild = false;
        bool sawSleep = false;
        // 95 game seconds: the rounds' waits come from the draws the city's
        // building shares and the first round takes the player's start
        // support, so ten rounds take longer than a minute and a half.
        for (int32 tick = 0; tick < 950; ++tick) {
            engine->SimulateTick();
            const auto running = Running();
            sawChild |= running.count("Aiplan") != 0;
            for (const auto& [id, module] : engine->GetKIControlEngine()->GetStartedModules())
                sawSleep |= module->GetModule()->GetModuleName() == CZQString("Aimain") &&
                            module->m_RunState == CKIModule::RUN_ASLEEP;
        }
        EXPECT_TRUE(sawChild);
        EXPECT_TRUE(sawSleep);
        EXPECT_EQ(Running().at("Aimain"), (std::vector<int32>{1}));
        // Once the smelter stands a round runs more lines (the island to
        // settle, its trading post and harbour), each a slice of the AI
        // tick: the tenth round may end after 95 seconds. Play on until the
        // list holds ten answers and one more round has replaced its oldest.
        int32 tick = 950;
        for (; tick < 2000 && Answers().size() < 10; ++tick)
            engine->SimulateTick();
        const std::vector<int32> ten = Answers();
        // A round pushes its answer and pops the oldest in two slices.
        for (; tick < 2000 && (Answers() == ten || Answers().size() != 10); ++tick)
            engine->SimulateTick();
        plans[run] = Answers();
        index[run] = engine->GetAIRandomIndex();
        // Over eleven rounds the list keeps the last ten answers, two draws each.
        EXPECT_EQ(ten.size(), 10u);
        EXPECT_NE(plans[run], ten) << "an eleventh round";
        EXPECT_EQ(plans[run].size(), 10u);
        EXPECT_GE((index[run] - startIndex + 1000) % 1000, 22);
    }
    EXPECT_EQ(plans[0], plans[1]);
    EXPECT_EQ(index[0], index[1]);
}

TEST_F(KILevelStartTest, WithTheAIOffTheMainLoopStartsButIsHeld)
{
    m_Link.m_Enabled = false;
    CGameEngine* engine = Start();
    EXPECT_EQ(engine->GetKIControlEngine()->GetPauseState(), 1);
    EXPECT_EQ(Running().at("Aimain"), (std::vector<int32>{1}));
    const int32 before = engine->GetAIRandomIndex();
    for (int32 tick = 0; tick < 50; ++tick)
        engine->SimulateTick();
    EXPECT_EQ(Running().count("Aiplan"), 0u);
    EXPECT_EQ(engine->GetAIRandomIndex(), before);
    EXPECT_TRUE(Answers().empty());
}

} // namespace

#include "engine/services/Logger.h"

namespace
{

// The log shows what the computer players' scripts do: a line for every
// start, the child module that AIMain calls included.
TEST_F(KILevelStartTest, EveryModuleStartIsLoggedTheCalledChildIncluded)
{
    CLogLines log;
    CLogger::GetInstance()->AddListener(&log);
    CGameEngine* engine = Start();
    for (int32 tick = 0; tick < 30; ++tick)
        engine->SimulateTick();
    CLogger::GetInstance()->RemoveListener(&log);
    // The map's buildings were made before the level start's scripts: their
    // start scripts (the houses' ambient starts, the producers' production,
    // the ships' trade routes, the market place's and the chapel's emitter
    // starts) start first, in creation order, once the players' engines exist.
    EXPECT_TRUE(log.Has("player 0 module Ambient_House id 1: started"));
    EXPECT_TRUE(log.Has("player 0 module Ambient_House id 2: started"));
    EXPECT_TRUE(log.Has("player 0 module FarmProduction id 3: started"));
    EXPECT_TRUE(log.Has("player 0 module FactoryProduction id 4: started"));
    EXPECT_TRUE(log.Has("player 0 module FarmProduction id 5: started"));
    // Each shipyard runs its production cycle.
    EXPECT_TRUE(log.Has("player 0 module ShipProduction id 8: started"));
    EXPECT_TRUE(log.Has("player 0 module TradeRoute id 9: started"));
    EXPECT_TRUE(log.Has("player 0 module TradeRoute id 10: started"));
    EXPECT_TRUE(log.Has("player 0 module Ambient_Emitter id 11: started"));
    EXPECT_TRUE(log.Has("player 0 module Ambient_Emitter id 12: started"));
    EXPECT_TRUE(log.Has("player 1 module ShipProduction id 14: started"));
    // The harbour guild's warehouse starts its fleet.
    EXPECT_TRUE(log.Has("player 8 module MerchantFleet id 15: started"));
    // The raiders' trader, the last object of the map's last island.
    EXPECT_TRUE(log.Has("player 28 module TradeRoute id 16: started"));
    // The set-up's start ship, made after the map's objects.
    EXPECT_TRUE(log.Has("player 0 module TradeRoute id 17: started"));
    EXPECT_FALSE(log.Has("not started"));
    EXPECT_TRUE(log.Has("player 15 module Autorun id 18: started"));
    EXPECT_TRUE(log.Has("player 1 module AIMain id 19: started"));
    // Each player's Kontor starts the economy of its city on the island, the
    // computer player's as the human's.
    EXPECT_TRUE(log.Has("player 0 module Kontor id 21: started"));
    EXPECT_TRUE(log.Has("player 1 module Kontor id 22: started"));
    // The emitters' start scripts hand over to their gathering scripts.
    EXPECT_TRUE(log.Has("player 0 module Emitter_Gather id 27: started"));
    EXPECT_TRUE(log.Has("player 0 module Ambient_emitter id 11: ended with 27"));
    EXPECT_TRUE(log.Has("player 0 module Emitter_Gather id 28: started"));
    EXPECT_TRUE(log.Has("player 1 module Aiplan id 30: started"));
    EXPECT_TRUE(log.Has("player 15 module Autorun id 18: ended with 1"));
    // A module taken away before its end has no result to show.
    CLogLines end;
    CLogger::GetInstance()->AddListener(&end);
    m_Engine.reset();
    CLogger::GetInstance()->RemoveListener(&end);
    EXPECT_TRUE(end.Has("player 1 module Aimain id 19: stopped"));
    EXPECT_FALSE(end.Has("Aimain id 19: ended"));
    EXPECT_TRUE(end.Has("player 0 module Emitter_gather id 27: stopped"));
    EXPECT_TRUE(end.Has("player 8 module Merchantfleet id 15: stopped"));
    EXPECT_TRUE(end.Has("player 0 module Traderoute id 9: stopped"));
}

} // namespace

namespace
{

// The statistics lines of the developer page: the totals, then every slot
// that holds a module engine (after a new game slots 0 to 29; the effect
// engine is never listed).
TEST_F(KILevelStartTest, TheStatisticsListTheTotalsAndEveryPlayersEngine)
{
    CGameEngine* engine = Start();
    for (int32 tick = 0; tick < 30; ++tick)
        engine->SimulateTick();
    CKIControlEngine* ai = engine->GetKIControlEngine();
    // An effect module makes the effect engine, which still goes unlisted.
    ASSERT_EQ(ai->StartKIModuleFromString("Helper(4)", -1, -1), -2);
    ASSERT_NE(ai->GetModuleEngine(CKIControlEngine::kEffectSlot), nullptr);
    std::vector<std::string> lines;
    ai->GetDebugInfo(lines);
    ASSERT_EQ(lines.size(), 4u + 30u * 4u);
    EXPECT_EQ(lines[0], "Scripts loaded: " + std::to_string(ai->GetModules().size()));
    EXPECT_EQ(lines[1], "Old Scripts: 0");
    EXPECT_EQ(lines[2], "Modules running: " + std::to_string(ai->GetModuleCount()));
    EXPECT_EQ(lines[3], "Memory Usage (KB): " + std::to_string(ai->GetMemoryUsage() / 1024));
    // Player 1 keeps AIMain's list and its Kontor's list of houses and runs
    // AIMain (its child waits in its chain).
    EXPECT_EQ(lines[4 + 4], "");
    EXPECT_EQ(lines[4 + 5], "ModuleEngine 1:");
    EXPECT_EQ(lines[4 + 6], "Running modules: " +
                                 std::to_string(ai->GetModuleEngine(1)->GetRunningModules().size()));
    EXPECT_EQ(lines[4 + 7], "list count: 2");
    EXPECT_EQ(lines.back(), "list count: 0");
    EXPECT_EQ(lines[lines.size() - 3], "ModuleEngine 29:");
    // Each running module costs at least its record.
    EXPECT_GE(ai->GetMemoryUsage(), 92 * ai->GetModuleCount());
}

} // namespace

namespace
{

// The bundled Autorun acts on the world: it sends a walker out of the map's
// first wheat farm, waits for the walk's end, finds the walker again with an
// area search and prints its GUID; two runs give the same objects.
TEST_F(KILevelStartTest, AutorunWalksAWalkerFromTheFarmsDummyAndFindsItAgain)
{
    struct SRun {
        int32 m_HID = 0;
        CFixedVector3 m_Start;
        CFixedVector3 m_End;
        std::vector<int32> m_Found;
        std::vector<int64> Positions() const { return {m_Start.m_x, m_Start.m_z, m_End.m_x, m_End.m_z}; }
    };
    SRun runs[2];
    for (SRun& run : runs) {
        CLogLines log;
        CLogger::GetInstance()->AddListener(&log);
        CGameEngine* engine = Start();
        CWorldManager* world = engine->GetWorldManager();
        const int32 firstNew = world->PeekNextObjectID();
        int32 tick = 0;
        for (; tick < 600 && Running().count("Autorun") != 0; ++tick) {
            engine->SimulateTick();
            if (run.m_HID == 0)
                for (int32 hid = firstNew; hid < world->PeekNextObjectID(); ++hid)
                    if (CHandle* object = GetHandleByHID(hid, world); object && object->m_GUID == 105002) {
                        run.m_HID = hid;
                        run.m_Start = object->m_Position;
                    }
        }
        CLogger::GetInstance()->RemoveListener(&log);
        EXPECT_LT(tick, 600);
        EXPECT_GT(tick, 5) << "the walk takes its ticks";
        CHandle* walker = GetHandleByHID(run.m_HID, world);
        ASSERT_NE(walker, nullptr);
        run.m_End = walker->m_Position;
        // It stood on the farm's second exit and walked half a tile east.
        CHandle* farm = nullptr;
        for (int32 hid = 1; hid < firstNew && !farm; ++hid)
            if (CHandle* object = GetHandleByHID(hid, world); object && object->m_GUID == 103001)
                farm = object;
        ASSERT_NE(farm, nullptr);
        CFixedVector3 exit;
        int64 angle = 0;
        ASSERT_TRUE(farm->GetDummyWorldPosition("exitwaypoint02", exit, angle));
        EXPECT_EQ(run.m_Start.m_x, exit.m_x);
        EXPECT_EQ(run.m_Start.m_z, exit.m_z);
        EXPECT_EQ(run.m_End.m_x, exit.m_x + 2048);
        EXPECT_EQ(run.m_End.m_z, exit.m_z);
        EXPECT_EQ(walker->m_PlayerID, 15);
        EXPECT_EQ(world->FindObject(run.m_HID), walker) << "the object manager holds it";
        run.m_Found = List(15, 2);
        EXPECT_EQ(run.m_Found, (std::vector<int32>{run.m_HID}));
        EXPECT_TRUE(log.Has("player 15 module Autorun: Autorun found 105002"));
    }
    EXPECT_EQ(runs[0].m_HID, runs[1].m_HID);
    EXPECT_EQ(runs[0].Positions(), runs[1].Positions());
    EXPECT_EQ(runs[0].m_Found, runs[1].m_Found);
}

} // namespace
