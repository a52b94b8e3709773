// The AI engine in the game's savegame: the bundled map started through the
// level start, saved through the world's savegame path and read back into a
// fresh game. The compiled scripts travel with the game; a script edited
// since the save goes on as a new revision, and a module saved on a replaced
// revision runs on that revision after the load.

#include "KIEngineTestSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "csl/CSLModule.h"
#include "platform/WideString.h"
#include "tests/platform/ScopedGameFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const char* const kEditedPlan = "// Edited: weighs a choice three times.\n\nmodule AIPlan(choice)\n{\n    var weight\n\n"
                                "    _Sleep(200)\n    weight = choice * 3 + _Random(3)\n    return weight\n}\n";

class KISavegameTest : public CBundledMapFixture {
protected:
    CKIControlEngine* AI() const { return m_Engine->GetKIControlEngine(); }
    void Ticks(int32 count)
    {
        for (int32 i = 0; i < count; ++i)
            m_Engine->SimulateTick();
    }
    std::u16string Save()
    {
        const std::string container = (fs::current_path() / ("ki" + std::to_string(m_Saves++) + ".sww")).string();
        const std::u16string inner = Platform::Utf8ToUtf16((container + "|save.sww").c_str());
        EXPECT_TRUE(m_Engine->GetWorldManager()->SaveWorldFile(inner.c_str(), true, true, false, 6, false));
        return inner;
    }
    void Load(const std::u16string& inner)
    {
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
        ASSERT_TRUE(m_Engine->InitLevel(CZQStringW(inner.c_str()), false, false));
        ASSERT_TRUE(m_Engine->m_IsSaveGame);
    }
    // The bundled plan script edited, its file newer than anything read.
    static void EditPlan()
    {
        std::ofstream("data/ai/AIPlan.csl") << kEditedPlan;
        fs::last_write_time("data/ai/AIPlan.csl", fs::file_time_type::clock::now() + std::chrono::hours(1));
    }
    std::vector<int32> ModuleIds() const
    {
        std::vector<int32> ids;
        for (const auto& [id, module] : AI()->GetStartedModules())
            ids.push_back(id);
        return ids;
    }
    // The first running module of the script, or null.
    CKIModule* Instance(const char* name) const
    {
        for (const auto& [id, module] : AI()->GetStartedModules())
            if (module && module->GetModule() && module->GetModule()->GetModuleName() == CZQString(name))
                return module;
        return nullptr;
    }
    CRecordingMainControl m_Link;
    int32 m_Saves = 0;
};

TEST_F(KISavegameTest, AScriptEditedSinceTheSaveGoesOnAsANewRevision)
{
    StartBundledMap(m_Link);
    Ticks(150);
    ASSERT_NE(AI()->GetModule(CZQString("Aiplan")), nullptr);
    ASSERT_TRUE(AI()->GetModule(CZQString("Aiplan"))->IsCompiled());
    const std::vector<int32> ids = ModuleIds();
    const std::u16string saved = Save();

    const QuorTest::CScopedGameFiles bundledPlan {"data/ai/AIPlan.csl"};
    EditPlan();
    Load(saved);
    EXPECT_EQ(ModuleIds(), ids);
    // The saved code is kept as the replaced revision; the edit is the new one.
    const CCSLModule* plan = AI()->GetModule(CZQString("Aiplan"));
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetRevision(), 2);
    ASSERT_EQ(AI()->GetOldModules().size(), 1u);
    EXPECT_EQ(AI()->GetOldModules().front()->GetModuleName(), CZQString("Aiplan"));
    EXPECT_EQ(AI()->GetOldModules().front()->GetRevision(), 1);
    EXPECT_EQ(AI()->GetModule(CZQString("Aimain"))->GetRevision(), 1);

    // The computer player goes on: its main loop calls the new plan.
    CKIModule* main = Instance("Aimain");
    ASSERT_NE(main, nullptr);
    const int32 mainId = main->m_ModuleID;
    bool newPlan = false;
    for (int32 i = 0; i < 300 && !newPlan; ++i) {
        Ticks(1);
        CKIModule* running = Instance("Aiplan");
        newPlan = running && running->GetModule() == plan;
    }
    EXPECT_TRUE(newPlan);
    EXPECT_NE(AI()->FindModule(mainId), nullptr);
}

TEST_F(KISavegameTest, AModuleSavedOnAReplacedRevisionRunsItAfterTheLoad)
{
    StartBundledMap(m_Link);
    CKIModule* plan = nullptr;
    for (int32 i = 0; i < 300 && !plan; ++i) {
        Ticks(1);
        plan = Instance("Aiplan");
    }
    ASSERT_NE(plan, nullptr);
    const int32 planId = plan->m_ModuleID;
    // The edit reaches the game on its tick; the sleeping module stays on its code.
    const QuorTest::CScopedGameFiles bundledPlan {"data/ai/AIPlan.csl"};
    EditPlan();
    AI()->QueueScriptChange(CZQString("data/ai/AIPlan.csl"));
    Ticks(1);
    ASSERT_EQ(AI()->GetModule(CZQString("Aiplan"))->GetRevision(), 2);
    ASSERT_NE(AI()->FindModule(planId), nullptr);
    ASSERT_EQ(AI()->FindModule(planId)->GetModule()->GetRevision(), 1);
    const std::u16string saved = Save();

    Load(saved);
    EXPECT_EQ(AI()->GetModule(CZQString("Aiplan"))->GetRevision(), 2);
    ASSERT_EQ(AI()->GetOldModules().size(), 1u);
    CKIModule* loaded = AI()->FindModule(planId);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetModule(), AI()->GetOldModules().front().get());
    EXPECT_EQ(loaded->GetModule()->GetRevision(), 1);
    // It runs to its end on the old code and its caller goes on.
    const CCSLModule* old = AI()->GetOldModules().front().get();
    bool ended = false;
    for (int32 i = 0; i < 30 && !ended; ++i) {
        Ticks(1);
        ended = AI()->FindModule(planId) != loaded;
        if (!ended) {
            EXPECT_EQ(loaded->GetModule(), old);
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_NE(Instance("Aimain"), nullptr);
}

} // namespace
