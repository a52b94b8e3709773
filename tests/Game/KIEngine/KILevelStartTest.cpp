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

    // A player module without object runs one line a tick.
    for (int32 tick = 0; tick < 10; ++tick)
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
        for (int32 tick = 0; tick < 600; ++tick) {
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
        plans[run] = List(1, 1);
        index[run] = engine->GetAIRandomIndex();
        // Over ten rounds (the list keeps the last ten answers), two draws each.
        EXPECT_EQ(plans[run].size(), 10u);
        EXPECT_GE((index[run] - startIndex + 1000) % 1000, 20);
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
    EXPECT_TRUE(List(1, 1).empty());
}

} // namespace

#include "engine/services/Logger.h"

namespace
{

class CLogLines : public CConsoleTemplate {
public:
    void Output(const char* text, const char*, const char*, const char*) override { m_Lines.push_back(text); }
    bool Has(const std::string& part) const
    {
        for (const std::string& line : m_Lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> m_Lines;
};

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
    // The map's producers were made before the level start's scripts: their
    // production scripts start first, in creation order, once the players'
    // engines exist.
    EXPECT_TRUE(log.Has("player 0 module FarmProduction id 1: started"));
    EXPECT_TRUE(log.Has("player 0 module FactoryProduction id 2: started"));
    EXPECT_TRUE(log.Has("player 0 module FarmProduction id 3: started"));
    EXPECT_FALSE(log.Has("not started"));
    EXPECT_TRUE(log.Has("player 15 module Autorun id 4: started"));
    EXPECT_TRUE(log.Has("player 1 module AIMain id 5: started"));
    EXPECT_TRUE(log.Has("player 1 module Aiplan id 6: started"));
    EXPECT_TRUE(log.Has("player 15 module Autorun id 4: ended"));
}

} // namespace
