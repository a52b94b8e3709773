// Hot reload through the program's path: the bundled map started through
// the level start in a copy of the game folder, a script of "data/ai" edited
// while its module runs. The watch notices it, the sync step's delivery
// hands it on, the next game tick test-compiles and reloads it, and the
// running module moves to the new revision at its swap point.

#include "KIEngineTestSupport.h"

#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/KIEngine/KIUpdateManager.h"
#include "Game/Player.h"
#include "csl/CSLModule.h"
#include "engine/services/FileChangeManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace
{

std::string Reloader(int32 revision, const std::string& afterSwap, const std::string& patches)
{
    return "module Reloader()\n{\n    var count\n    var phase\n    while (count < 100000)\n    {\n"
           "        count++\n        _Sleep(200)\n        swapscript revision = " +
           std::to_string(revision) + "\n" + afterSwap + "    }\n" + patches + "}\n";
}

const char* const kPatch12 = "    patchSwap(1, 2)\n    {\n        count = $count + 500\n    }\n";
const char* const kPatch23 = "    patchSwap(2, 3)\n    {\n        count = $count + 5000\n    }\n";

class KIScriptReloadTest : public CBundledMapFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CBundledMapFixture::SetUp());
        m_WatchThreads = CFileChangeManager::IsWatchThreadsEnabled();
        m_Polling = CFileChangeManager::IsPollingOnly();
        CFileChangeManager::SetWatchThreadsEnabled(true);
        CFileChangeManager::SetPollingOnly(false);
        Write(Reloader(1, "", ""));
        StartBundledMap(m_Link);
        m_AI = m_Engine->GetKIControlEngine();
        ASSERT_NE(m_AI->GetUpdateManager(), nullptr);
        ASSERT_TRUE(m_AI->GetUpdateManager()->IsWatching("data/ai/Reloader.csl"));
        m_Id = m_AI->StartKIModuleFromString("Reloader()", 1, -1);
        ASSERT_GT(m_Id, 0);
        Ticks(20);
        ASSERT_GT(Var("count"), 0);
    }
    void TearDown() override
    {
        CBundledMapFixture::TearDown();
        CFileChangeManager::ReleaseUnused();
        CFileChangeManager::SetWatchThreadsEnabled(m_WatchThreads);
        CFileChangeManager::SetPollingOnly(m_Polling);
    }

    static void Write(const std::string& text, const char* file = "data/ai/Reloader.csl")
    {
        std::ofstream(file) << text;
    }
    void Ticks(int32 count)
    {
        for (int32 i = 0; i < count; ++i)
            m_Engine->SimulateTick();
    }
    // The edit as the running program takes it: the watch's notice (bounded
    // wait), the sync step's delivery, then one game tick.
    void Edit(const std::string& text, const char* file = "data/ai/Reloader.csl")
    {
        Write(text, file);
        CFileChangeManager* manager = CFileChangeManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (manager->GetPendingCount() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GT(manager->GetPendingCount(), 0);
        CFileChangeManager::DeliverSyncStepChanges();
        // Handed on, not applied: the tables change only on the game tick.
        EXPECT_EQ(Directory()->GetRevision(), m_DirectoryRevision);
        m_Engine->SimulateTick();
    }
    CCSLModule* Directory() const { return m_AI->GetModule(CZQString("Reloader")); }
    CKIModule* Running() const { return m_AI->FindModule(m_Id); }
    int32 Var(const char* name) const
    {
        CKIModule* module = Running();
        const int32 id = module && module->GetModule() ? module->GetModule()->GetVariableId(name, -1) : -1;
        return id >= 0 ? module->GetVariable(id) : INT_MIN;
    }

    CRecordingMainControl m_Link;
    CKIControlEngine* m_AI = nullptr;
    int32 m_Id = 0;
    int32 m_DirectoryRevision = 1;
    bool m_WatchThreads = false;
    bool m_Polling = false;
};

TEST_F(KIScriptReloadTest, EditsReloadOnTheGameTickAndTheRunningModuleMovesAtItsSwapPoint)
{
    Edit(Reloader(2, "        phase = 2\n", kPatch12));
    ASSERT_EQ(Directory()->GetRevision(), 2);
    ASSERT_EQ(m_AI->GetOldModules().size(), 1u);
    EXPECT_EQ(m_AI->GetOldModules()[0]->GetRevision(), 1);
    const int32 before = Var("count");
    EXPECT_LT(before, 500);
    Ticks(20);
    ASSERT_EQ(Running()->GetModule(), Directory());
    // The patch carried the count over, and the new code runs after the swap.
    EXPECT_GE(Var("count"), before + 500);
    EXPECT_EQ(Var("phase"), 2);

    // A second edit: revision 3, both older ones kept, the module moves on.
    m_DirectoryRevision = 2;
    Edit(Reloader(3, "        phase = 3\n", std::string(kPatch12) + kPatch23));
    ASSERT_EQ(Directory()->GetRevision(), 3);
    EXPECT_EQ(m_AI->GetOldModules().size(), 2u);
    Ticks(20);
    EXPECT_EQ(Running()->GetModule(), Directory());
    EXPECT_GE(Var("count"), before + 5500);
    EXPECT_EQ(Var("phase"), 3);
}

TEST_F(KIScriptReloadTest, ABrokenEditOrANetworkGameKeepsTheRunningRevision)
{
    struct SCase {
        const char* m_Name;
        std::string m_Text;
        bool m_SecondHuman;
    };
    const SCase cases[] = {
        {"does not compile", "module Reloader()\n{\n    var count\n    count = = 1\n}\n", false},
        {"two human players", Reloader(2, "        phase = 2\n", kPatch12), true},
    };
    CPlayer* other = m_Engine->GetPlayer(2);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(m_Engine->GetPlayer(0)->m_Type, PLAYERTYPE_HUMAN);
    ASSERT_TRUE(m_Engine->GetPlayer(0)->m_IsPlayerActive);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CCSLModule* kept = Directory();
        if (c.m_SecondHuman) {
            other->m_Type = PLAYERTYPE_HUMAN;
            other->m_IsPlayerActive = true;
        }
        Edit(c.m_Text);
        EXPECT_EQ(Directory(), kept);
        EXPECT_EQ(Directory()->GetRevision(), 1);
        EXPECT_TRUE(m_AI->GetOldModules().empty());
        const int32 before = Var("count");
        Ticks(20);
        EXPECT_EQ(Running()->GetModule(), kept);
        EXPECT_GT(Var("count"), before);
        EXPECT_EQ(Var("phase"), 0);
    }
}

TEST_F(KIScriptReloadTest, TheBundledMainLoopEditedDuringTheGameMovesAtItsSwapPointWithThePatchedRounds)
{
    // The computer player's main loop of the bundled scripts.
    CKIModule* main = nullptr;
    for (const auto& [id, module] : m_AI->GetStartedModules())
        if (module && module->GetModule() && module->GetModule()->GetModuleName() == CZQString("Aimain"))
            main = module;
    ASSERT_NE(main, nullptr);
    const int32 mainId = main->m_ModuleID;
    CCSLModule* first = m_AI->GetModule(CZQString("Aimain"));
    ASSERT_EQ(main->GetModule(), first);
    std::ifstream in("data/ai/AIMain.csl");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string swap = "swapscript revision = 1\n";
    const size_t at = text.find(swap);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, swap.size(), "swapscript revision = 2\n        marker = rounds\n");
    text.replace(text.find("    var island\n"), 0, "    var marker\n");
    text.replace(text.rfind('}'), 1, "    patchSwap(1, 2)\n    {\n        rounds = $rounds + 1000\n    }\n}");
    Edit(text, "data/ai/AIMain.csl");
    CCSLModule* second = m_AI->GetModule(CZQString("Aimain"));
    ASSERT_NE(second, first);
    ASSERT_EQ(second->GetRevision(), 2);
    auto var = [&](const char* name) {
        CKIModule* module = m_AI->FindModule(mainId);
        const int32 id = module ? module->GetModule()->GetVariableId(name, -1) : -1;
        return id >= 0 ? module->GetVariable(id) : INT_MIN;
    };
    const int32 rounds = var("rounds");
    ASSERT_LT(rounds, 1000);
    // A round is a second's sleep and the planning cycle's lines: the loop
    // reaches its swap point within two rounds.
    int32 waited = 0;
    for (; waited < 200 && m_AI->FindModule(mainId)->GetModule() != second; ++waited)
        Ticks(1);
    ASSERT_EQ(m_AI->FindModule(mainId)->GetModule(), second) << "after " << waited << " ticks";
    EXPECT_GE(var("rounds"), rounds + 1000);
    // One line a tick: the new code's line after its swap point comes next.
    for (int32 tick = 0; tick < 5 && var("marker") == 0; ++tick)
        Ticks(1);
    EXPECT_GE(var("marker"), rounds + 1000) << "the new code runs after its swap point";
    EXPECT_EQ(m_AI->FindModule(mainId)->GetPlayerID(), 1);
}

} // namespace
