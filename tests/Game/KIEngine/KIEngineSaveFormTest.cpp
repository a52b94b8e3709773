// The AI engine's savegame element and its statistics: the members in their
// order, a game without effect engine, a called module that shares its
// caller's stack after the load, the reconciling of a loaded game with the
// script files on disk, a reload whose patch function sets the tick mode
// and fills a shorter array, and the lines of the debug page.

#include "KIEngineTestSupport.h"

#include "csl/CSLModule.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Builds small scripts, runs them in a bare game engine and checks what a save, a load and a
// script reload make of them. Every test starts from a fixture that writes the scripts and starts
// each player slot, then moves game time on in fixed steps. SaveAndLoad writes the AI engine and
// the event manager to a file and replaces the whole game engine, so tests keep module ids over a
// load and look the modules up again. Script edits take effect in two stages: the directory gets
// the new code first, and a running module follows only at its swapscript line, if a chain of
// patchSwap functions leads there.
std::string Mover(int32 revision, const std::string& afterSwap, const std::string& patches)
{
    // The four cells get different values so that a copy can be checked cell by cell. swapscript
    // stands behind the sleep inside the loop, so the module meets it after each waking; afterSwap
    // lands right behind it, and patches go after the loop, inside the module's braces.
    return "module Mover()\n{\n    var count\n    var phase\n    var cells[4]\n    _tick(0)\n    cells[0] = 11\n    cells[1] = 12\n"
           "    cells[2] = 13\n    cells[3] = 14\n    while (count < 100000)\n    {\n        count++\n"
           "        _Sleep(100)\n        swapscript revision = " +
           std::to_string(revision) + "\n" + afterSwap + "    }\n" + patches + "}\n";
}

// The second revision: the array shrinks to two cells.
std::string ShortMover(const std::string& patches)
{
    // This revision never fills its cells itself, so an 11 or 12 found in them can only have come
    // through the patch function.
    return "module Mover()\n{\n    var count\n    var phase\n    var cells[2]\n    _tick(0)\n    while (count < 100000)\n    {\n"
           "        count++\n        _Sleep(100)\n        swapscript revision = 2\n        phase = 2\n    }\n" +
           patches + "}\n";
}

// Leaves phase alone on purpose: a jump of 500 in count shows that the patch ran, while a changed
// phase shows that the new code went on behind its swap line.
const char* const kPatch = "    patchSwap(1, 2)\n    {\n        count = $count + 500\n    }\n";

// Child sleeps 300, long enough to be saved in the middle of Caller's call. Child(5) returns 15,
// so Caller's list must end as 15, 99.
const std::map<std::string, std::string> kScripts = {
    {"Mover", Mover(1, "", "")},
    {"Caller", "module Caller()\n{\n    var l\n    l = _CreateList()\n    _ListPushBack(l, Child(5))\n"
               "    _ListPushBack(l, 99)\n    _Sleep(100000)\n}\n"},
    {"Child", "module Child(x)\n{\n    _Sleep(300)\n    return x * 3\n}\n"},
    {"Effect", "framemodule Effect()\n{\n    var n = 0\n    while (1)\n    {\n        n++\n        _Sleep(100)\n    }\n}\n"},
};

class KIEngineSaveFormTest : public KIEngineFixture {
protected:
    void SetUp() override
    {
        // The scripts have to be on disk before the engine is built, and Begin does both in that
        // order.
        Begin(kScripts);
        // Gives each player slot its module engine; a fresh game engine has none until this or a
        // load.
        for (int32 player = 0; player < CKIControlEngine::kPlayerSlots; ++player)
            ASSERT_TRUE(m_AI->StartKIControl(player));
    }
    void Ticks(int32 count)
    {
        // A step of 100 matches the scripts' _Sleep(100). m_Now runs on across calls and across a
        // load, so restored timers meet a clock that continues.
        for (int32 i = 0; i < count; ++i) {
            m_Now += 100;
            Tick(m_Now);
        }
    }
    // The engine and its events into a file, then into a fresh game engine.
    std::string SaveAndLoad()
    {
        const std::string file = (m_Folder / "ki.xml").string();
        {
            CEngineFile stream;
            EXPECT_TRUE(stream.OpenA(file.c_str(), 0x4002));
            // Declared after the stream and so destroyed before it; the block ends both before the
            // file is read back as text.
            CInOut ar;
            EXPECT_TRUE(ar.Open(&stream, false, true, false));
            ar.BeginElement("m_KIEngine");
            EXPECT_TRUE(m_AI->Serialize(ar));
            ar.EndElement("m_KIEngine");
            // Module sleeps are fired by the event manager (see Tick), so the pending timers have
            // to travel with the modules.
            ar.BeginElement("m_EventManager");
            EXPECT_TRUE(m_Engine->GetEventManager()->Serialize(ar));
            ar.EndElement("m_EventManager");
        }
        std::ifstream in(file);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The save is already written and the old engine gets no further tick, so a file changed
        // here is first met by the engine built below.
        if (m_BeforeSave)
            m_BeforeSave();
        // Destroys the old engine before the new one is constructed; the assignment alone would
        // have both alive at once on the same root and link. Module and code pointers taken
        // earlier are dead from here on.
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
        m_AI = m_Engine->GetKIControlEngine();
        CEngineFile stream;
        EXPECT_TRUE(stream.OpenA(file.c_str(), 0x8003));
        CInOut ar;
        EXPECT_TRUE(ar.Open(&stream, true, true, false));
        EXPECT_TRUE(ar.BeginElement("m_KIEngine"));
        EXPECT_TRUE(m_AI->Serialize(ar));
        ar.EndElement("m_KIEngine");
        EXPECT_TRUE(ar.BeginElement("m_EventManager"));
        EXPECT_TRUE(m_Engine->GetEventManager()->Serialize(ar));
        ar.EndElement("m_EventManager");
        // Comes last, once both the modules and the events that could wake them are read.
        m_AI->WakeOrphanedModules();
        return text;
    }
    // The script file edited, newer than anything read.
    void Edit(const std::string& name, const std::string& text)
    {
        const fs::path path = m_Folder / "data/ai" / (name + ".csl");
        // The temporary stream closes at the end of this statement, so its write cannot replace
        // the file time set next.
        std::ofstream(path) << text;
        fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::hours(1));
    }
    // The address matters as much as the revision: a module has moved when its GetModule() equals
    // this pointer.
    CCSLModule* Directory() const { return m_AI->GetModule(CZQString("Mover")); }
    int32 Var(int32 id, const char* name, int32 index = 0) const
    {
        // The variable is looked up in the code the module runs at this moment, since a swap can
        // change the code between two calls. INT_MIN stands for a missing module, code or
        // variable.
        CKIModule* module = Module(id);
        const int32 var = module && module->GetModule() ? module->GetModule()->GetVariableId(name, -1) : -1;
        return var >= 0 ? module->GetArrayElement(var, index) : INT_MIN;
    }
    int32 m_Now = 0;
    // Runs between writing and reading (the files change while no game runs).
    std::function<void()> m_BeforeSave;
};

TEST_F(KIEngineSaveFormTest, TheMembersAreWrittenInTheirOrderAndNoEffectEngineLoadsAsNone)
{
    const int32 id = m_AI->StartKIModuleFromString("Mover()", 2, -1);
    ASSERT_GT(id, 0);
    Ticks(3);
    ASSERT_EQ(m_AI->GetModuleEngine(CKIControlEngine::kEffectSlot), nullptr);
    const std::string text = SaveAndLoad();
    const char* order[] = {"<CSLModules>", "<k>", "<v>", "<hasValue>", "<m_oldModules>", "<KIPlayerEngines>",
                           "<KIEffectEngine>", "<m_ModuleIDGenerator>", "<m_ModuleIDGenerator2>", "<StartedModules>",
                           "<m_KiPaused>", "<m_ModuleStrings>"};
    // Each search starts where the previous name was found, so a member written too early is not
    // found and fails the test.
    size_t at = 0;
    for (const char* name : order) {
        at = text.find(name, at);
        ASSERT_NE(at, std::string::npos) << name;
    }
    // Thirty slots; the effect engine's element holds only "hasValue" false.
    const size_t engines = text.find("<KIPlayerEngines>");
    const size_t effect = text.find("<KIEffectEngine>");
    std::string slots = text.substr(engines, effect - engines);
    int32 items = 0;
    for (size_t i = slots.find("<hasValue>"); i != std::string::npos; i = slots.find("<hasValue>", i + 1))
        ++items;
    // A lower bound, because the search also counts such tags nested deeper inside a slot.
    EXPECT_GE(items, 30);
    const std::string effectText = text.substr(effect, text.find("</KIEffectEngine>") - effect);
    EXPECT_NE(effectText.find("<hasValue>0</hasValue>"), std::string::npos) << effectText;
    EXPECT_EQ(effectText.find("<hasValue>1"), std::string::npos);

    EXPECT_EQ(m_AI->GetModuleEngine(CKIControlEngine::kEffectSlot), nullptr);
    for (int32 slot = 0; slot < CKIControlEngine::kPlayerSlots; ++slot)
        ASSERT_NE(m_AI->GetModuleEngine(slot), nullptr) << slot;
    ASSERT_NE(Module(id), nullptr);
    // Taken after the load, so the comparison below proves progress in the new engine. A missing
    // variable fails too, as INT_MIN is not greater than itself.
    const int32 count = Var(id, "count");
    Ticks(3);
    EXPECT_GT(Var(id, "count"), count) << "the loaded module runs on";
}

TEST_F(KIEngineSaveFormTest, ACalledModuleSavedWithoutItsStackSharesItsCallersAfterTheLoad)
{
    const int32 caller = m_AI->StartKIModuleFromString("Caller()", 1, -1);
    ASSERT_GT(caller, 0);
    // One line a tick until the call.
    int32 child = 0;
    // Stops at the tick that opens the call, so the save falls into the child's sleep.
    for (int32 i = 0; i < 6 && child == 0; ++i) {
        Ticks(1);
        ASSERT_NE(Module(caller), nullptr);
        child = Module(caller)->m_ChildID;
    }
    ASSERT_NE(child, 0);
    ASSERT_NE(Module(child), nullptr);
    const std::string text = SaveAndLoad();
    // Only the chain's root writes "Stack".
    size_t stacks = 0;
    for (size_t i = text.find("<Stack>"); i != std::string::npos; i = text.find("<Stack>", i + 1))
        ++stacks;
    EXPECT_EQ(stacks, 1u);
    ASSERT_NE(Module(caller), nullptr);
    ASSERT_NE(Module(child), nullptr);
    EXPECT_EQ(Module(child)->m_ParentID, caller);
    ASSERT_NE(Module(child)->GetStack(), nullptr);
    EXPECT_EQ(Module(child)->GetStack(), Module(caller)->GetStack());
    // The child's answer reaches its caller through that stack.
    std::vector<int32>* list = nullptr;
    // Waits for two values, not just for a list: 15 and 99 are pushed by separate lines and may
    // arrive in different ticks.
    for (int32 i = 0; i < 20 && !(list && list->size() == 2); ++i) {
        Ticks(1);
        for (const auto& [listId, values] : API(1)->GetLists())
            if (values && !values->empty())
                list = values.get();
    }
    EXPECT_EQ(Module(child), nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, (std::vector<int32>{15, 99}));
}

// A module runs on revision 1; the game is saved, the script file edited
// (or removed) and the game loaded into a fresh engine.
struct SReconcileCase {
    // When set, the script file is deleted and m_Text is not used.
    bool m_Remove;
    std::string m_Text;
    // After the load: the directory's revision and the old list's size.
    int32 m_Revision;
    // 1 when the file's code displaced the saved revision, 0 when the directory kept the saved
    // one.
    size_t m_Old;
    // After some ticks the module runs the directory's code.
    bool m_Moves;
    // The patch function's count came over.
    bool m_Patched;
};

class KIEngineReconcileTest : public KIEngineSaveFormTest {
protected:
    void Run(const SReconcileCase& c)
    {
        const int32 id = m_AI->StartKIModuleFromString("Mover()", 2, -1);
        ASSERT_GT(id, 0);
        Ticks(4);
        ASSERT_EQ(Module(id)->GetModule()->GetRevision(), 1);
        // Captures the case by reference, which holds because SaveAndLoad calls it before Run
        // returns.
        m_BeforeSave = [&] {
            if (c.m_Remove)
                fs::remove(m_Folder / "data/ai/Mover.csl");
            else
                Edit("Mover", c.m_Text);
        };
        SaveAndLoad();
        ASSERT_NE(Directory(), nullptr);
        EXPECT_EQ(Directory()->GetRevision(), c.m_Revision);
        EXPECT_EQ(m_AI->GetOldModules().size(), c.m_Old);
        ASSERT_NE(Module(id), nullptr);
        EXPECT_EQ(Module(id)->GetModule()->GetRevision(), 1) << "it goes on on the saved code";
        const int32 before = Var(id, "count");
        Ticks(6);
        ASSERT_NE(Module(id), nullptr);
        // When the file is gone the directory holds the saved code itself, so this is true without
        // any swap.
        EXPECT_EQ(Module(id)->GetModule() == Directory(), c.m_Moves);
        if (c.m_Patched) {
            EXPECT_GE(Var(id, "count"), before + 500) << "the patch function carried the count";
            EXPECT_EQ(Var(id, "phase"), 2);
        } else {
            EXPECT_GT(Var(id, "count"), before);
            // Ten ticks cannot count to 500, so a value below it shows that no patch function ran.
            EXPECT_LT(Var(id, "count"), 500);
            EXPECT_EQ(Var(id, "phase"), 0);
        }
    }
};

TEST_F(KIEngineReconcileTest, AnEditWithAPatchChainMovesTheLoadedModuleAtItsSwapPoint)
{
    Run({false, Mover(2, "        phase = 2\n", kPatch), 2, 1u, true, true});
}

TEST_F(KIEngineReconcileTest, AnEditWithoutAPatchChainLeavesTheLoadedModuleOnTheSavedCode)
{
    // The directory still takes revision 2, but with no patchSwap(1, 2) the module passes its swap
    // line unchanged and revision 1 stays in the old list.
    Run({false, Mover(2, "        phase = 2\n", ""), 2, 1u, false, false});
}

TEST_F(KIEngineReconcileTest, AScriptWhoseFileIsGoneKeepsTheSavedCode)
{
    Run({true, "", 1, 0u, true, false});
}

TEST_F(KIEngineSaveFormTest, APatchFunctionSetsTheTickModeAndAShorterArrayTakesOnlyItsCells)
{
    const int32 id = m_AI->StartKIModuleFromString("Mover()", 2, -1);
    ASSERT_GT(id, 0);
    // The cells are filled line by line over several ticks; the last one being 14 means all four
    // are set.
    for (int32 i = 0; i < 6 && Var(id, "cells", 3) != 14; ++i)
        Ticks(1);
    ASSERT_EQ(Var(id, "cells", 3), 14);
    ASSERT_EQ(Module(id)->m_TickMode, 0);
    const int32 hid = Module(id)->m_HID;
    const CCSLModule* first = Directory();
    Edit("Mover", ShortMover("    patchSwap(1, 2)\n    {\n        cells[0] = $cells\n        count = $count + 500\n"
                             "        _tick(3)\n    }\n"));
    // Checked before the reload so that a script error shows up here and not as a failed reload.
    ASSERT_TRUE(m_AI->TestCompileScript("data/ai/Mover.csl"));
    ASSERT_TRUE(m_AI->ReloadModule(CZQString("Mover")));
    ASSERT_NE(Directory(), first);
    ASSERT_EQ(Directory()->GetRevision(), 2);
    Ticks(4);
    ASSERT_NE(Module(id), nullptr);
    ASSERT_EQ(Module(id)->GetModule(), Directory());
    // The new revision's own first lines call _tick(0), so a 3 shows that the patch function's
    // setting stands and that the module did not start again from the top.
    EXPECT_EQ(Module(id)->m_TickMode, 3);
    EXPECT_EQ(Module(id)->m_HID, hid);
    EXPECT_EQ(Module(id)->m_ModuleID, id);
    EXPECT_GE(Var(id, "count"), 500);
    EXPECT_EQ(Var(id, "phase"), 2);
    // Two cells of four came over.
    EXPECT_EQ(Var(id, "cells", 0), 11);
    EXPECT_EQ(Var(id, "cells", 1), 12);
    const auto& running = m_AI->GetModuleEngine(2)->GetRunningModules();
    // The swap must not enter the module twice; zero is accepted as well.
    EXPECT_LE(std::count(running.begin(), running.end(), id), 1);
}

TEST_F(KIEngineSaveFormTest, TwoEditsWhileTheModuleSleepsMoveItStraightToTheThirdRevision)
{
    const int32 id = m_AI->StartKIModuleFromString("Mover()", 2, -1);
    ASSERT_GT(id, 0);
    for (int32 i = 0; i < 6 && Module(id)->m_RunState == CKIModule::RUN_RUNNING; ++i)
        Ticks(1);
    ASSERT_NE(Module(id)->m_RunState, CKIModule::RUN_RUNNING) << "it sleeps";
    const CCSLModule* first = Module(id)->GetModule();
    // Revision 3 carries both steps, 1 to 2 and 2 to 3, because a module still on revision 1 needs
    // the whole chain: 500 + 5000 = 5500.
    const std::string patch23 = "    patchSwap(2, 3)\n    {\n        count = $count + 5000\n    }\n";
    for (const std::string& text : {Mover(2, "        phase = 2\n", kPatch),
                                    Mover(3, "        phase = 3\n", std::string(kPatch) + patch23)}) {
        Edit("Mover", text);
        ASSERT_TRUE(m_AI->TestCompileScript("data/ai/Mover.csl"));
        ASSERT_TRUE(m_AI->ReloadModule(CZQString("Mover")));
    }
    ASSERT_EQ(Directory()->GetRevision(), 3);
    ASSERT_EQ(m_AI->GetOldModules().size(), 2u);
    // Replaced revisions are appended, oldest first, and the sleeping module still points at the
    // first of them.
    EXPECT_EQ(m_AI->GetOldModules()[0].get(), first);
    EXPECT_EQ(m_AI->GetOldModules()[0]->GetRevision(), 1);
    EXPECT_EQ(m_AI->GetOldModules()[1]->GetRevision(), 2);
    EXPECT_EQ(Module(id)->GetModule(), first) << "asleep, it stays on its code";
    const int32 before = Var(id, "count");
    for (int32 i = 0; i < 6 && Module(id)->GetModule() != Directory(); ++i)
        Ticks(1);
    ASSERT_EQ(Module(id)->GetModule(), Directory());
    // Both patch functions ran in one move.
    EXPECT_GE(Var(id, "count"), before + 5500);
    // The lines behind the swap point need further ticks before phase is set.
    Ticks(3);
    EXPECT_EQ(Var(id, "phase"), 3);
}

TEST_F(KIEngineSaveFormTest, TheDebugLinesListOnlySlotsWithAModuleEngine)
{
    ASSERT_GT(m_AI->StartKIModuleFromString("Mover()", 2, -1), 0);
    // Compared with -1, not with zero, since an effect module's id can be negative;
    // KILevelStartTest gets -2 for one.
    ASSERT_NE(m_AI->StartKIModuleFromString("Effect()", -1, -1), -1);
    ASSERT_NE(m_AI->GetModuleEngine(CKIControlEngine::kEffectSlot), nullptr);
    Ticks(1);
    std::vector<std::string> lines;
    m_AI->GetDebugInfo(lines);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Scripts loaded: " + std::to_string(m_AI->GetModules().size()));
    EXPECT_EQ(lines[1], "Old Scripts: 0");
    // The effect module counts in this total although its engine gets no lines of its own.
    EXPECT_EQ(lines[2], "Modules running: 2");
    EXPECT_EQ(lines[3], "Memory Usage (KB): " + std::to_string(m_AI->GetMemoryUsage() / 1024));
    // Each of the thirty player slots: a blank line, its number, its running
    // modules and its lists; the effect engine is never listed.
    ASSERT_EQ(lines.size(), 4u + 30u * 4u);
    for (int32 slot = 0; slot < 30; ++slot) {
        const size_t at = 4 + static_cast<size_t>(slot) * 4;
        EXPECT_EQ(lines[at], "");
        EXPECT_EQ(lines[at + 1], "ModuleEngine " + std::to_string(slot) + ":");
        EXPECT_EQ(lines[at + 2], std::string("Running modules: ") + (slot == 2 ? "1" : "0"));
        EXPECT_EQ(lines[at + 3], "list count: 0");
    }
    // Without module engines only the totals remain.
    m_Engine.reset();
    // No StartKIControl follows here, so no slot has a module engine.
    m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
    m_AI = m_Engine->GetKIControlEngine();
    lines.clear();
    m_AI->GetDebugInfo(lines);
    EXPECT_EQ(lines.size(), 4u);
}

} // namespace
