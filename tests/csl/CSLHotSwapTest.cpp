/*
 * Compiles small scripts and checks how a running instance moves to a newer revision of its module
 * at a swapscript statement. The first tests cover the compile-time search for the path to that
 * statement and the store of named values that patches write to. The swap tests then run an old
 * module in a CSwapHost up to its first swap point, set m_pNewest and run on, so that the move can
 * happen at the next swap point. The last test saves patch nodes and reads them back.
 */
#include "CSLDirTestSupport.h"
#include "CSLSwapHost.h"
#include "CSLTreeCompare.h"

#include "csl/CSLSwapPoint.h"

namespace
{

// Each call overwrites ai/Mover.csl, so two revisions share one path, as an edited script would.
// The older module is already compiled by then and does not notice. Callers declare the folder,
// the directory and the output before the module, so these are destroyed after it.
std::unique_ptr<CCSLModule> Compile(CScriptFolder& folder, CCSLDir& dir, CRecordingOutput& output,
                                    const std::string& text, int32 revision = 1)
{
    folder.Write("ai/Mover.csl", text);
    auto module = std::make_unique<CCSLModule>(&output, CZQString("ai/Mover.csl"), &dir, 21, false);
    module->SetRevision(revision);
    return module;
}

std::string Body(const std::string& lines)
{
    return "module Mover()\n{\n    var x\n" + lines + "}\n";
}

// Left alone, the loop ends with count 3 and the last statement makes it 103. A final count of 103
// therefore shows that the instance never left this revision.
const char* const s_Revision1 = R"(module Mover()
{
    var count
    var cells[2]
    var other[3]
    cells[0] = 4
    cells[1] = 5
    other[1] = 6
    while (count < 3)
    {
        count++
        swapscript revision = 1
    }
    count = count + 100
}
)";

std::string Revision2(const std::string& patches)
{
    return R"(module Mover()
{
    var extra
    var count
    var cells[4]
    var other[3]
    while (count < 3)
    {
        count++
        swapscript revision = 2
    }
    extra = count * 10
)" + patches + "}\n";
}

// With count 2 at the move this gives count 3. The arrays are chosen to differ: cells has a gap at
// index 2 after the write to index 3, while other is written as a scalar although it is an array.
const char* const s_Patch12 = R"(    patchSwap(1, 2)
    {
        count = $count + 1
        extra = 7
        cells[3] = 7
        cells[0] = $cells
        other = 9
    }
)";

} // namespace

TEST(CSLSwapSearch, RecordsTheExecutorsOwnStateAtTheSwapPoint)
{
    // Each swap statement is reached by one path; the record must equal the
    // executor's state when it stands there.
    const char* bodies[] = {
        // The block of an if with a statement after it, and without one.
        "    if (x == 0)\n    {\n        swapscript\n    }\n    x = 2\n",
        "    if (x == 0)\n    {\n        swapscript\n    }\n",
        // The loop body, a case body, an else part whose then part is empty.
        "    while (x < 1)\n    {\n        x++\n        swapscript\n    }\n",
        "    switch (x)\n    {\n    case 1:\n    {\n    }\n    case 0:\n    {\n        swapscript\n    }\n    }\n",
        "    if (x == 1)\n    {\n    }\n    else\n    {\n        swapscript\n    }\n    x = 3\n",
        // A called function in the left operand of an operator, and as an argument.
        "    function f()\n    {\n        swapscript\n        return 1\n    }\n    x = f() + 1\n",
        "    function f()\n    {\n        swapscript\n        return 1\n    }\n    function h(a, b)\n    {\n"
        "        return a\n    }\n    x = h(f(), 2)\n",
        "    function g()\n    {\n        swapscript\n        return 1\n    }\n    function f()\n    {\n"
        "        return g() * 3\n    }\n    x = f() - 2 * 3\n",
    };
    // The variable x starts at 0, and the conditions are picked so that the run does reach the
    // swap statement.
    for (const char* body : bodies) {
        CScriptFolder folder;
        CCSLDir dir("ai", "ai/cslapi.xml", true);
        CRecordingOutput output;
        auto module = Compile(folder, dir, output, Body(body));
        ASSERT_TRUE(module->IsCompiled()) << body << ::testing::PrintToString(output.m_Messages);
        // A single valid path has to be found without a warning, including calls that stand first
        // in an expression or argument list.
        EXPECT_TRUE(output.m_Messages.empty()) << body << ::testing::PrintToString(output.m_Messages);
        ASSERT_TRUE(module->HasSwapState()) << body;
        CSwapHost host(*module);
        host.RunToEnd(1000);
        // Exactly one pass, or the host's record could stem from a different visit than the one
        // compared below.
        ASSERT_EQ(host.m_SwapPoints, 1) << body;
        const CCSLSwapState& state = module->GetSwapState();
        EXPECT_EQ(state.m_Position, host.m_Seen) << body;
        EXPECT_EQ(state.m_ExecutionStack, host.m_SeenStack) << body;
        // The function stack also holds an entry for the module body, hence one more than the
        // host's call level.
        EXPECT_EQ(static_cast<int32>(state.m_FunctionStack.size()) - 1, host.m_SeenLevel) << body;
    }
}

// Whether a path is valid depends on where the call stands: f() + 1 is accepted above, while 1 <
// f() and h(1, f()) are refused because another operand or argument comes first.
TEST(CSLSwapSearch, WarningsForAmbiguousAndInvalidPaths)
{
    const std::string function = "    function f()\n    {\n        swapscript\n        return 1\n    }\n";
    const std::string waiting = "    interruptable function w()\n    {\n        return 1\n    }\n";
    struct SCase {
        std::string m_Body;
        bool m_Found;
        std::vector<SMessage> m_Messages;
    };
    // The first case has two valid paths and is ambiguous. In the second, an invalid path spoils
    // the valid one after it. The last shows that the warning about an interruptable call does not
    // stop the search from finding the swap point; the case before it finds none simply because it
    // has no swapscript.
    const SCase cases[] = {
        {function + "    f()\n    x = f()\n", false,
         {{6, "Warning: Multiple code paths to swappoint found. Code path to swappoint must not be ambiguous. Module "
              "can not be updated at runtime"}}},
        {function + "    x = 1 < f()\n    f()\n", false,
         {{6, "Warning: Swappoint is invalid. Code path to swappoint is part of an expression.\nModule can only be "
              "updated from this version to another version without an invalid swappoint"},
          {6, "Warning: Found valid path to swappoint while an invalid path exists. Invalid path has to be removed in "
              "order to use the valid one"}}},
        // Native arguments are not walked; those of local functions are.
        {function + "    function h(a, b)\n    {\n        return a\n    }\n    _two(f(), 1)\n    x = h(1, f())\n",
         false,
         {{6, "Warning: Swappoint is invalid. Code path to swappoint is part of an expression.\nModule can only be "
              "updated from this version to another version without an invalid swappoint"}}},
        {waiting + "    x = 1 + w()\n    x = w() + 1\n    _two(w(), 1)\n    w()\n", false,
         {{8, "Warning: Interruptable function may not be called inside an expression. (An interrupt clears the "
              "expression stack)"}}},
        {waiting + "    x = x || w()\n    swapscript\n", true,
         {{8, "Warning: Interruptable function may not be called inside an expression. (An interrupt clears the "
              "expression stack)"}}},
    };
    for (const SCase& c : cases) {
        CScriptFolder folder;
        CCSLDir dir("ai", "ai/cslapi.xml", true);
        CRecordingOutput output;
        auto module = Compile(folder, dir, output, Body(c.m_Body));
        EXPECT_TRUE(module->IsCompiled()) << c.m_Body << "\nthe search warns, it never fails the compile";
        EXPECT_EQ(output.m_Messages, c.m_Messages) << c.m_Body;
        EXPECT_EQ(module->HasSwapState(), c.m_Found) << c.m_Body;
    }
}

TEST(CSLTransferState, ElementAndScalarWrites)
{
    CCSLTransferState state;
    state.m_Values["_global"]["v"] = {1, 2};
    // Writing index 3 of a two-element value grows it to four and fills the gap at index 2 with 0.
    // A negative index changes nothing.
    state.WriteElement("_global", "v", 3, 7);
    EXPECT_EQ(state.m_Values["_global"]["v"], (std::vector<int32>{1, 2, 0, 7}));
    state.WriteElement("_global", "v", -1, 9);
    EXPECT_EQ(state.m_Values["_global"]["v"].size(), 4u);
    // A scalar write replaces the whole array by one element, so index 1 reads as 0 afterwards,
    // just like an unknown function or variable.
    state.Write("_global", "v", 5);
    EXPECT_EQ(state.m_Values["_global"]["v"], (std::vector<int32>{5}));
    EXPECT_EQ(state.Read("_global", "v"), 5);
    EXPECT_EQ(state.Read("_global", "v", 1), 0);
    EXPECT_EQ(state.Read("f", "v"), 0);
    EXPECT_EQ(state.Read("_global", "none", 0), 0);
}

TEST(CSLHotSwap, AnInstanceMovesAtItsSwapPointAndGoesOnInTheNewRevision)
{
    CScriptFolder folder;
    CCSLDir dir("ai", "ai/cslapi.xml", true);
    CRecordingOutput output;
    auto first = Compile(folder, dir, output, s_Revision1);
    ASSERT_TRUE(first->HasSwapState()) << ::testing::PrintToString(output.m_Messages);
    auto second = Compile(folder, dir, output, Revision2(s_Patch12), 2);
    ASSERT_TRUE(second->HasSwapState()) << ::testing::PrintToString(output.m_Messages);
    CSwapHost host(*first);
    // Stops after the first swap point, with count 1 and no newer module offered yet.
    while (host.m_SwapPoints == 0 && host.Run()) {
    }
    ASSERT_EQ(host.Var("count"), 1);
    // Offered only now, the new module is taken at the second swap point, where count is 2.
    host.m_pNewest = second.get();
    host.RunToEnd(1000);
    EXPECT_EQ(host.m_Moves, 1);
    ASSERT_EQ(host.m_pModule, second.get());
    // count 2 at the move, + 1 by the patch; the loop of revision 2 ends at once.
    EXPECT_EQ(host.Var("count"), 3);
    // The patch set extra to 7, but the statement after the loop computes 3 * 10. The 30 proves
    // that the instance went on in the new revision's code.
    EXPECT_EQ(host.Var("extra"), 30);
    // An array lies in consecutive variables from its id on. Of the four cells, 4 and 5 come from
    // revision 1, the 0 fills the gap and the 7 is the patch's.
    const int32 cells = second->GetVariableId("cells", -1);
    const int32 other = second->GetVariableId("other", -1);
    EXPECT_EQ(std::vector<int32>(host.m_Vars.begin() + cells, host.m_Vars.begin() + cells + 4),
              (std::vector<int32>{4, 5, 0, 7}));
    EXPECT_EQ(std::vector<int32>(host.m_Vars.begin() + other, host.m_Vars.begin() + other + 3),
              (std::vector<int32>{9, 0, 0}))
        << "a scalar write leaves one element";
    EXPECT_TRUE(output.m_Messages.empty()) << ::testing::PrintToString(output.m_Messages);
}

TEST(CSLHotSwap, ChainsMissingLinksSavegamesAndEndlessPatches)
{
    struct SCase {
        const char* m_Name;
        std::string m_Newest;
        int32 m_Revision;
        bool m_ThroughSavegame;
        int32 m_Count;
        int32 m_Moves;
    };
    const std::string chain = std::string(s_Patch12) + "    patchSwap(2, 3)\n    {\n        count = $count * 10\n    }\n";
    std::string revision3 = Revision2(chain);
    // The first match is the number in the swapscript statement, and the 12 is the length of the
    // text replaced.
    revision3.replace(revision3.find("revision = 2"), 12, "revision = 3");
    std::string gap = Revision2("    patchSwap(2, 3)\n    {\n        count = $count * 10\n    }\n");
    gap.replace(gap.find("revision = 2"), 12, "revision = 3");
    // Starting from count 2, the chain gives 2 + 1 = 3 and then 3 * 10 = 30, and both patches
    // together count as one move. The endless patch depends on $count reading the old state: it
    // stays 2 after count = 50 is written, so the condition $count < 10 holds forever.
    const SCase cases[] = {
        {"1 to 2", Revision2(s_Patch12), 2, false, 3, 1},
        {"1 to 2 to 3, the second on the first's result", revision3, 3, false, 30, 1},
        {"no patch from 1: the instance stays", gap, 3, false, 103, 0},
        {"the patch read from a savegame", Revision2(s_Patch12), 2, true, 3, 1},
        {"an endless patch is abandoned",
         Revision2("    patchSwap(1, 2)\n    {\n        count = 50\n        while ($count < 10)\n        {\n"
                   "            extra = 1\n        }\n    }\n"),
         2, false, 103, 0},
    };
    for (const SCase& c : cases) {
        CScriptFolder folder;
        CCSLDir dir("ai", "ai/cslapi.xml", true);
        CRecordingOutput output;
        auto first = Compile(folder, dir, output, s_Revision1);
        auto newest = Compile(folder, dir, output, c.m_Newest, c.m_Revision);
        ASSERT_TRUE(newest->IsCompiled()) << c.m_Name << ::testing::PrintToString(output.m_Messages);
        std::unique_ptr<CCSLModule> loaded;
        if (c.m_ThroughSavegame) {
            const std::string bytes = WriteTree(*newest, "Module", true);
            // The compiled module is destroyed before its saved form is read, so the patch that
            // runs can only come from the saved bytes.
            newest.reset();
            loaded = std::make_unique<CCSLModule>();
            loaded->SetDir(&dir);
            ASSERT_TRUE(ReadTree(bytes, "Module", *loaded, true)) << c.m_Name;
            newest = std::move(loaded);
        }
        CSwapHost host(*first);
        while (host.m_SwapPoints == 0 && host.Run()) {
        }
        host.m_pNewest = newest.get();
        host.RunToEnd(1000);
        EXPECT_EQ(host.m_Moves, c.m_Moves) << c.m_Name;
        EXPECT_EQ(host.m_pModule, c.m_Moves ? newest.get() : first.get()) << c.m_Name;
        EXPECT_EQ(host.Var("count"), c.m_Count) << c.m_Name;
        // Derived from the case's name, so renaming that case changes what is expected here.
        const bool endless = std::string(c.m_Name).find("endless") != std::string::npos;
        // Each time the instance reaches its swap statement again.
        const SMessage abandoned{13, "Patch function 1 -> 2 of module Mover did not end; the instance stays on its "
                                    "revision"};
        // Only the last message is compared, and the check for an empty list has to come first
        // because back() needs an element.
        const bool reported = !output.m_Messages.empty() && output.m_Messages.back() == abandoned;
        EXPECT_EQ(reported, endless)
            << c.m_Name << ::testing::PrintToString(output.m_Messages);
    }
}

TEST(CSLTransferNodes, SavedFormSwapsTheTwoNamesAndReadsBack)
{
    // In memory this node writes the variable cells of the function _global. The saved form holds
    // them crosswise, with _global under varName and cells under funcName, and the reader has to
    // undo that.
    auto* element = new CCSLTransferStatement(3, XFER_ASSIGN_ELEMENT, "cells", "", CSLTree::Const(3, 7),
                                              CSLTree::Const(3, 2));
    element->SetNext(new CCSLTransferStatement(4, XFER_ASSIGN, "done", "step",
                                               new CCSLTransferStatement(4, XFER_VARIABLE, "done", "step")));
    CCSLTransferFunction patch(2, 1, 2, element);
    for (bool binary : {false, true}) {
        const std::string text = WriteTree(patch, "P", binary);
        if (!binary) {
            EXPECT_NE(text.find("<varName>_global</varName>"), std::string::npos) << text;
            EXPECT_NE(text.find("<funcName>cells</funcName>"), std::string::npos) << text;
            EXPECT_LT(text.find("<m_newVersion>"), text.find("<m_oldVersion>"));
            EXPECT_NE(text.find("<m_statementsType>3<"), std::string::npos);
        }
        CCSLTransferFunction copy;
        ASSERT_TRUE(ReadTree(text, "P", copy, binary)) << binary;
        EXPECT_EQ(copy.m_line, 0) << "a patch function's line is not saved";
        // Set by hand, so that the line just shown to be lost does not count as a difference
        // between the trees.
        copy.m_line = patch.m_line;
        ExpectSameTree(&patch, &copy);
    }
    // Checked on the original after both saves: the names are exchanged in the saved form only,
    // not in the node.
    EXPECT_EQ(element->m_FunctionName, CZQString("_global"));
    EXPECT_EQ(element->m_rest->m_parentIndex, CSL_CHILD_FOURTH) << "the index stands in the else slot";
}
