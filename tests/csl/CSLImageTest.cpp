/*
 * Compiles small scripts, flattens their trees into a memory image and checks that the image
 * loads, runs, saves and reads back like the tree it came from. Compile builds a module from a
 * script file, which compacts it; a module built from a source string keeps its tree and serves as
 * the reference. Trace then runs a host over either form, so equal traces mean equal behaviour.
 * Later tests damage images and saved text to see them refused, and turn code positions into
 * numbers and back. A halted run is finally carried over to a second module read from saved bytes.
 */
#include "CSLDirTestSupport.h"
#include "CSLSwapHost.h"
#include "CSLTreeCompare.h"

#include "csl/CSLImage.h"
#include "tests/platform/TempGameFolder.h"

#include <functional>

using namespace CSLTree;

namespace
{

using CPairs = CCSLCodeImage::CPairs;

// A script with every node kind, patch function included, calling only the test natives.
const char* const s_Corpus = R"(module Corpus(first)
{
    var total = 0
    var cells[3]
    var i
    function twice(x)
    {
        var y = x * 2
        return y
    }
    interruptable function pause()
    {
        _two(1, 2)
        return
    }
    i = first
    while (i < 3)
    {
        cells[i] = twice(i) + _two(i, 1)
        total += cells[i]
        i++
    }
    if (total > 100 || !(i == 3))
    {
        total = 0
    }
    else if (total < 0)
    {
        total = 1
    }
    else
    {
        total -= 1
    }
    switch (i)
    {
    case 1:
    case 3:
    {
        total *= 2
    }
    default:
    {
        total /= 2
    }
    }
    pause()
    _level = total
    swapscript revision = 1
    total = total % 7 - -i
    patchSwap(1, 2)
    {
        total = $total + 1
        cells[2] = $cells + $i
        twice.y = $twice.y
        i++
        _tick(1)
    }
}
)";

// Writes the text to ai/<name>.csl and compiles it from there. No source string is passed, and
// that is what makes the finished module compact its code. Callers check IsCompiled themselves,
// because a failed compile still returns a module.
std::unique_ptr<CCSLModule> Compile(CScriptFolder& folder, CCSLDir& dir, CRecordingOutput& output,
                                    const std::string& name, const std::string& text)
{
    folder.Write("ai/" + name + ".csl", text);
    return std::make_unique<CCSLModule>(&output, CZQString(("ai/" + name + ".csl").c_str()), &dir, 11, false);
}

// The line and every module variable after each Run, until the end.
std::vector<std::vector<int32>> Trace(CSwapHost& host, int32 limit = 1000)
{
    std::vector<std::vector<int32>> runs;
    for (int32 n = 0; n < limit; ++n) {
        // Taken before Run, which moves the host on; a host with no current node gives -1. A row
        // is therefore the line about to run followed by the variables as that run left them.
        const int32 line = host.GetCurrent() ? host.GetCurrent()->m_line : -1;
        const bool more = host.Run();
        std::vector<int32> row{line};
        row.insert(row.end(), host.m_Vars.begin(), host.m_Vars.end());
        runs.push_back(row);
        // Checked after the row is stored, so the final run, the one that returns false, is part
        // of the trace too. With a limit of 1 the result is exactly one row.
        if (!more)
            break;
    }
    return runs;
}

// The element name "Module" has to match the name the tests hand to ReadTree for the same bytes.
std::string WriteModule(CCSLModule& module, bool binary)
{
    return WriteTree(module, "Module", binary);
}

} // namespace

TEST(CSLImage, RecordLayoutAndListsOfTwoStatements)
{
    CCSLMemoryRelocator relocator;
    CCSLCodeImage image;
    // Copying no tree is a plain refusal that leaves the image empty.
    EXPECT_FALSE(relocator.Copy(nullptr, image));
    EXPECT_TRUE(image.IsEmpty());

    CCSLStatement one(3, STMT_EMPTY);
    ASSERT_TRUE(relocator.Copy(&one, image));
    EXPECT_EQ(image.GetSize(), 44);
    // Each entry pairs a record's offset with its node kind: one statement record of 44 bytes at
    // offset 0.
    EXPECT_EQ(image.m_Nodes, (CPairs{{0, 0}}));
    EXPECT_TRUE(image.m_PointerFixes.empty());

    CCSLStatement two(3, STMT_ASSIGN, 5);
    two.SetNext(Stmt(4, STMT_EMPTY));
    two.m_arraySize = 9;
    // The image still holds the first copy. Copy replaces it, so the size becomes 2 * 44 = 88 and
    // not 44 + 88 = 132.
    ASSERT_TRUE(relocator.Copy(&two, image));
    EXPECT_EQ(image.GetSize(), 88);
    // The child is listed before its parent, although its record lies behind it in the block.
    EXPECT_EQ(image.m_Nodes, (CPairs{{44, 0}, {0, 0}}));
    // Each fix pairs the offset of a pointer field with the offset of the record it aims at. Field
    // 20 of the first record is its next pointer and leads to 44; 52 is 44 + 8, the second
    // record's link back to its parent at 0.
    EXPECT_EQ(image.m_PointerFixes, (CPairs{{20, 44}, {52, 0}}));
    // Little-endian fields at their offsets: line, parent index, kind, next, id, array size.
    auto field = [&](int32 offset) {
        const BYTE* p = image.m_Block.data() + offset;
        // The top byte is widened to uint32 first, since shifting a set high bit into an int's
        // sign would be trouble. Four bytes of ff come back as -1, the parent index expected of a
        // root.
        return static_cast<int32>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32>(p[3]) << 24);
    };
    EXPECT_EQ(field(4), 3);
    EXPECT_EQ(field(12), -1);
    EXPECT_EQ(field(16), STMT_ASSIGN);
    EXPECT_EQ(field(20), 44);
    EXPECT_EQ(field(36), 5);
    EXPECT_EQ(field(40), 9);
    EXPECT_EQ(field(44 + 12), CSL_CHILD_FIRST);
    EXPECT_EQ(field(44 + 16), STMT_EMPTY);

    GpeExecutable* root = nullptr;
    std::string error;
    ASSERT_TRUE(CCSLMemoryRelocator::Load(image, root, error)) << error;
    // The loaded tree belongs to the caller, so it is taken over at once and freed however the
    // test ends.
    std::unique_ptr<GpeExecutable> owned(root);
    ExpectSameTree(&two, root);
    // After Load the image translates both ways between record offsets and the live nodes. Only
    // the start of a record counts: offset 4 lies inside the first one and gives null.
    EXPECT_EQ(image.GetNode(44), root->GetChild(CSL_CHILD_FIRST));
    EXPECT_EQ(image.GetOffset(root->GetChild(CSL_CHILD_FIRST)), 44);
    EXPECT_EQ(image.GetNode(4), nullptr);
}

TEST(CSLImage, EveryKindRecordSizeAndTransferNamesSurviveTheImage)
{
    CScriptFolder folder;
    CCSLDir dir("ai", "ai/cslapi.xml", true);
    CRecordingOutput output;
    const std::string source = s_Corpus;
    // Given a source string, this module stays a tree, and the compacted module is compared with
    // it node by node.
    auto tree = std::make_unique<CCSLModule>(CZQString("ai/Corpus.csl"), &dir, 11, false, &source);
    ASSERT_NE(tree->GetCode(), nullptr) << ::testing::PrintToString(output.m_Messages);
    EXPECT_FALSE(tree->IsCompacted()) << "a module compiled from a given source keeps its trees";
    auto module = Compile(folder, dir, output, "Corpus", s_Corpus);
    ASSERT_TRUE(module->IsCompiled()) << ::testing::PrintToString(output.m_Messages);
    ASSERT_TRUE(module->IsCompacted());
    // The block has no gaps or extras: its size is exactly what the tree reports for its records.
    EXPECT_EQ(module->GetImage().GetSize(), module->GetCode()->GetTreeSize());
    ExpectSameTree(tree->GetCode(), module->GetCode());
    // The corpus declares twice and pause, and each function has an image of its own beside the
    // root's. Its single patchSwap block accounts for the one transfer function further down.
    ASSERT_EQ(module->GetFunctionData().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(module->GetFunctionData()[i].m_Image.IsEmpty());
        ExpectSameTree(tree->GetFunctionData()[i].m_Executable, module->GetFunctionData()[i].m_Executable);
    }
    ASSERT_EQ(module->GetTransferFunctions().size(), 1u);
    const CCSLTransferFunction* patch = module->GetTransferFunctions().begin()->second.get();
    ExpectSameTree(tree->GetTransferFunctions().begin()->second.get(), patch);
}

TEST(CSLImage, CompactedCodeSavedAndReadRunsLikeTheTree)
{
    CScriptFolder folder;
    CCSLDir dir("ai", "ai/cslapi.xml", true);
    CRecordingOutput output;
    const std::string source = s_Corpus;
    CCSLModule tree(CZQString("ai/Corpus.csl"), &dir, 11, false, &source);
    auto module = Compile(folder, dir, output, "Corpus", s_Corpus);
    ASSERT_TRUE(module->IsCompacted());
    CSwapHost treeHost(tree);
    // The corpus takes one parameter, so every host gets a value pushed before its first run. With
    // 0, "i = first" starts the loop at 0 and it makes three rounds.
    treeHost.Push(0);
    const auto expected = Trace(treeHost);
    // Guards the comparisons below: two traces that stopped at once would also be equal.
    ASSERT_GT(expected.size(), 10u);
    {
        CSwapHost host(*module);
        host.Push(0);
        EXPECT_EQ(Trace(host), expected);
    }
    for (bool binary : {false, true}) {
        const std::string bytes = WriteModule(*module, binary);
        CCSLModule loaded;
        loaded.SetDir(&dir);
        ASSERT_TRUE(ReadTree(bytes, "Module", loaded, binary)) << binary;
        ASSERT_TRUE(loaded.IsCompiled());
        ASSERT_TRUE(loaded.IsCompacted());
        // The block is compared byte for byte, so what is stored must not depend on where the
        // loaded nodes happen to lie in memory.
        EXPECT_EQ(loaded.GetImage().m_Block, module->GetImage().m_Block);
        EXPECT_EQ(loaded.GetParameterCount(), 1);
        EXPECT_EQ(loaded.GetModuleName(), CZQString("Corpus"));
        EXPECT_TRUE(loaded.HasSwapState());
        // Writing the loaded module again must give the same bytes; a field lost or altered on
        // reading would show here even if the script ran the same.
        EXPECT_EQ(WriteModule(loaded, binary), bytes) << binary;
        CSwapHost host(loaded);
        host.Push(0);
        EXPECT_EQ(Trace(host), expected) << binary;
    }
    // A module written in tree form is compacted when it is read.
    const std::string treeBytes = WriteModule(tree, false);
    EXPECT_NE(treeBytes.find("<Corpus>"), std::string::npos) << "the root as a tree under the module's name";
    EXPECT_GT(treeBytes.find("<binTreeSize>"), treeBytes.find("<m_Filename>")) << "only patch functions as images";
    CCSLModule fromTree;
    fromTree.SetDir(&dir);
    ASSERT_TRUE(ReadTree(treeBytes, "Module", fromTree));
    EXPECT_TRUE(fromTree.IsCompacted());
    // Compacting the tree that was read gives the same block as compacting right after compiling,
    // so the layout depends on the tree alone.
    EXPECT_EQ(fromTree.GetImage().m_Block, module->GetImage().m_Block);
    CSwapHost host(fromTree);
    host.Push(0);
    EXPECT_EQ(Trace(host), expected);
}

TEST(CSLImage, DamagedImagesAreRefused)
{
    CScriptFolder folder;
    CCSLDir dir("ai", "ai/cslapi.xml", true);
    CRecordingOutput output;
    auto module = Compile(folder, dir, output, "Corpus", s_Corpus);
    ASSERT_TRUE(module->IsCompiled()) << ::testing::PrintToString(output.m_Messages);
    const CCSLCodeImage& good = module->GetImage();
    // The damages below index the first, second and last node directly, so the list must be long
    // enough for them.
    ASSERT_GE(good.m_Nodes.size(), 3u);
    const int32 size = good.GetSize();
    // A damage changes one aspect of a copy of the good image, and the name tells in a failure
    // message which one it was.
    struct SCase {
        const char* m_Name;
        std::function<void(CCSLCodeImage&)> m_Damage;
    };
    // The values are picked to hit separate checks. An offset of size - 8 is inside the block but
    // leaves 8 bytes, too few for a 44-byte statement, while size itself is already outside.
    // Flipping the lowest bit of a kind turns 0 into 1, a valid kind whose record size does not
    // fit.
    const SCase cases[] = {
        {"a node past the block", [&](CCSLCodeImage& i) { i.m_Nodes[0].first = size; }},
        {"a node reaching past the block", [&](CCSLCodeImage& i) { i.m_Nodes[0].first = size - 8; }},
        {"a negative node offset", [](CCSLCodeImage& i) { i.m_Nodes[0].first = -44; }},
        {"a node inside a record", [](CCSLCodeImage& i) { i.m_Nodes.back().first = 4; }},
        {"a node listed twice", [](CCSLCodeImage& i) { i.m_Nodes[1] = i.m_Nodes[0]; }},
        {"a wrong kind", [](CCSLCodeImage& i) { i.m_Nodes[0].second = 7; }},
        {"a kind of another size", [](CCSLCodeImage& i) { i.m_Nodes[0].second ^= 1; }},
        {"a fix past the block", [&](CCSLCodeImage& i) { i.m_PointerFixes[0].first = size + 100; }},
        {"a fix of a field that is no pointer", [](CCSLCodeImage& i) { i.m_PointerFixes[0].first += 1; }},
        {"a fix aimed at no record", [](CCSLCodeImage& i) { i.m_PointerFixes[0].second += 4; }},
        {"a fix aimed past the block", [&](CCSLCodeImage& i) { i.m_PointerFixes[0].second = size * 2; }},
        {"a child taken twice",
         [](CCSLCodeImage& i) {
             // The copied fix keeps its target but is moved to offset 24 of the root record, so
             // two fields claim the same node. Loading that would give one child two owners.
             i.m_PointerFixes.push_back(i.m_PointerFixes[0]);
             i.m_PointerFixes.back().first = 24;
         }},
        {"the root as a child", [](CCSLCodeImage& i) { i.m_PointerFixes[0].second = 0; }},
        {"a truncated block", [](CCSLCodeImage& i) { i.m_Block.resize(i.m_Block.size() / 2); }},
        {"no block", [](CCSLCodeImage& i) { i.m_Block.clear(); }},
        {"no nodes", [](CCSLCodeImage& i) { i.m_Nodes.clear(); }},
        {"more nodes than the block holds", [](CCSLCodeImage& i) { i.m_Nodes.resize(i.m_Block.size()); }},
        {"a statement of an unknown type",
         [](CCSLCodeImage& i) {
             // Offset 16 in a statement record holds the low byte of its type, as the layout test
             // shows. Every statement is changed, not just one.
             for (const auto& [offset, kind] : i.m_Nodes)
                 if (kind == CSL_NODE_STATEMENT)
                     i.m_Block[static_cast<size_t>(offset + 16)] = 99;
         }},
        {"a lost child pointer", [](CCSLCodeImage& i) { i.m_PointerFixes.erase(i.m_PointerFixes.begin()); }},
    };
    for (const SCase& c : cases) {
        // Each case starts from fresh copies of the three stored lists, so no damage reaches the
        // good image or the next case.
        CCSLCodeImage damaged;
        damaged.m_Block = good.m_Block;
        damaged.m_Nodes = good.m_Nodes;
        damaged.m_PointerFixes = good.m_PointerFixes;
        c.m_Damage(damaged);
        GpeExecutable* root = nullptr;
        std::string error;
        EXPECT_FALSE(CCSLMemoryRelocator::Load(damaged, root, error)) << c.m_Name;
        // A refused load hands out no partial tree: the root stays null and the error text says
        // why.
        EXPECT_EQ(root, nullptr) << c.m_Name;
        EXPECT_FALSE(error.empty()) << c.m_Name;
    }

    // Through the savegame: the module refuses its load with a message.
    std::string bytes = WriteModule(*module, false);
    // The closing "<" belongs to the search text, so that a size of 44 could not match the start
    // of 440.
    const std::string size_text = "<binTreeSize>" + std::to_string(size) + "<";
    const size_t at = bytes.find(size_text);
    ASSERT_NE(at, std::string::npos);
    std::string bigger = bytes;
    bigger.replace(at, size_text.size(), "<binTreeSize>" + std::to_string(size + 4) + "<");
    CRecordingOutput loadOutput;
    CCSLModule loaded;
    loaded.SetDir(&dir);
    // The output is set before reading, because the message about the refused image is expected
    // there.
    loaded.SetOutput(&loadOutput);
    EXPECT_FALSE(ReadTree(bigger, "Module", loaded));
    EXPECT_FALSE(loaded.IsCompiled());
    EXPECT_EQ(loaded.GetCode(), nullptr);
    EXPECT_FALSE(loadOutput.m_Messages.empty());
    // A stack count larger than the stored stack.
    const size_t stack = bytes.find("<binStackSize>");
    ASSERT_NE(stack, std::string::npos);
    std::string counted = bytes;
    // The digit goes in front of the stored count, so a count of 4 would read as 94 while the
    // stack data stays as it was.
    counted.insert(stack + std::string("<binStackSize>").size(), "9");
    CCSLModule again;
    again.SetDir(&dir);
    again.SetOutput(&loadOutput);
    EXPECT_FALSE(ReadTree(counted, "Module", again));
    EXPECT_FALSE(again.IsCompiled());
}

TEST(CSLImage, CodePositionsInBothFormsComeBackToTheirNode)
{
    CScriptFolder folder;
    CCSLDir dir("ai", "ai/cslapi.xml", true);
    CRecordingOutput output;
    auto module = Compile(folder, dir, output, "Corpus", s_Corpus);
    // A node of function 1 (pause) and one of the root.
    const CCSLFunction* pause = static_cast<const CCSLFunction*>(module->GetFunctionRoot(1));
    GpeExecutable* inFunction = pause->m_statements->m_next;
    GpeExecutable* inRoot = module->GetCode()->m_statements->m_next;
    // A position is stored as three numbers: the function or -1 for the module root, the node's
    // offset in that function's own image, and the position's second value unchanged.
    int32 stored[3];
    module->EncodePosition({inFunction, 2}, stored);
    EXPECT_EQ(stored[0], 1);
    EXPECT_EQ(stored[1], module->GetFunctionData()[1].m_Image.GetOffset(inFunction));
    // The node is the second statement of the body, so a zero here would mean it was mistaken for
    // the record that starts the image.
    EXPECT_GT(stored[1], 0);
    EXPECT_EQ(stored[2], 2);
    EXPECT_EQ(module->DecodePosition(stored), (CCSLCodePosition{inFunction, 2}));
    module->EncodePosition({inRoot, 0}, stored);
    EXPECT_EQ(stored[0], -1);
    EXPECT_EQ(module->DecodePosition(stored).m_pCode, inRoot);
    // An offset that is no record, and one past the image, give no node.
    stored[1] += 4;
    EXPECT_EQ(module->DecodePosition(stored).m_pCode, nullptr);
    // About a billion, far past the block, and still answered with null instead of a read outside
    // it.
    stored[1] = 1 << 30;
    EXPECT_EQ(module->DecodePosition(stored).m_pCode, nullptr);

    // The element form: an offset once compacted, the path of child numbers before.
    const std::string source = s_Corpus;
    CCSLModule tree(CZQString("ai/Corpus.csl"), &dir, 11, false, &source);
    GpeExecutable* treeNode = static_cast<const CCSLFunction*>(tree.GetFunctionRoot(1))->m_statements->m_next;
    struct SForm {
        CCSLModule* m_Module;
        GpeExecutable* m_Node;
        const char* m_Text;
    };
    for (const SForm& form : {SForm{module.get(), inFunction, "<functionID>1<"},
                              SForm{&tree, treeNode, "<ExecutableCode>"}}) {
        // WriteTree and ReadTree work on objects with a Serialize method. This wraps a bare
        // position in one and carries the module that is needed to translate its node.
        struct SItem {
            CCSLModule* m_Module;
            CCSLCodePosition m_Position;
            bool Serialize(CInOut& archive) { return m_Module->SerializePosition(archive, m_Position); }
        } item{form.m_Module, {form.m_Node, 5}};
        const std::string text = WriteTree(item, "P");
        EXPECT_NE(text.find(form.m_Text), std::string::npos) << text;
        // Starts with an empty position, so the match below can only come from the text. The node
        // must be the very same pointer, as the text is read back into the module it was written
        // from.
        SItem back{form.m_Module, {}};
        ASSERT_TRUE(ReadTree(text, "P", back));
        EXPECT_EQ(back.m_Position, (CCSLCodePosition{form.m_Node, 5}));
    }
}

TEST(CSLImage, BundledScriptSavedMidwayRunsOnLikeAnUnsavedRun)
{
    std::filesystem::path previous = std::filesystem::current_path();
    // The script paths below are relative, so the whole process moves into a copy of the game
    // folder until the end of the test.
    std::filesystem::current_path(QuorTest::GameFolderCopyOf(QUOR_GAME_DIR));
    {
        CCSLDir dir("data/ai", "data/ai/cslapi.xml", true);
        CRecordingOutput output;
        ASSERT_TRUE(dir.LoadModules(false, nullptr));
        ASSERT_NE(dir.GetModule("Countdown"), nullptr);
        CCSLModule& countdown = *dir.GetModule("Countdown");
        ASSERT_TRUE(countdown.Recompile(&output, false));
        ASSERT_TRUE(countdown.IsCompacted()) << ::testing::PrintToString(output.m_Messages);
        CSwapHost unsaved(countdown);
        unsaved.Push(3);
        const auto expected = Trace(unsaved);

        // A second host can share the module with the finished one, since variables, locals and
        // stack are kept in the host.
        CSwapHost first(countdown);
        first.Push(3);
        std::vector<std::vector<int32>> runs;
        // Into the loop body: the line of "total += squares[count]".
        while (first.GetCurrent() && first.GetCurrent()->m_line != 46)
            runs.push_back(Trace(first, 1).front());
        // The loop above also ends when the script does; this makes sure it halted on the wanted
        // line.
        ASSERT_NE(first.GetCurrent(), nullptr);
        // Save the module and the host's position, frames and values.
        const std::string moduleBytes = WriteTree(countdown, "Module", true);
        std::vector<int32> positions;
        CCSLModule::SetCurrentModule(&countdown);
        // The current position goes first and the frames follow in stack order. Restoring relies
        // on this: the first three numbers become the current node, and the rest are pushed in the
        // same order.
        std::vector<const CCSLCodePosition*> all{&first.GetState()};
        for (const CCSLCodePosition& frame : first.GetExecutionStack())
            all.push_back(&frame);
        for (const CCSLCodePosition* position : all) {
            // Growing the vector may move its data, so the target pointer is worked out only
            // afterwards. With two frames the triples start at 0, 3 and 6.
            positions.resize(positions.size() + 3);
            countdown.EncodePosition(*position, positions.data() + positions.size() - 3);
        }
        CCSLModule::SetCurrentModule(nullptr);

        CCSLDir fresh("data/ai", "data/ai/cslapi.xml", true);
        CCSLModule loaded;
        loaded.SetDir(&fresh);
        ASSERT_TRUE(ReadTree(moduleBytes, "Module", loaded, true));
        CSwapHost second(loaded);
        second.m_Vars = first.m_Vars;
        second.m_Locals = first.m_Locals;
        // The host reaches its variables through raw pointers, and assigning the vectors may have
        // moved their data, so both storages are registered again.
        second.SetVariableStorage(second.m_Vars.data(), static_cast<int32>(second.m_Vars.size()));
        second.SetLocalVariableStorage(second.m_Locals.data(), static_cast<int32>(second.m_Locals.size()));
        *second.GetStack() = *first.GetStack();
        second.ArgumentMarks() = first.GetArgumentMarks();
        second.m_curFunctionLevel = first.m_curFunctionLevel;
        // Nodes of the first module mean nothing in the loaded one. Plain values are copied from
        // host to host, but each code position has to be decoded against the loaded module.
        second.SetCurrent(loaded.DecodePosition(positions.data()).m_pCode, positions[2]);
        ASSERT_NE(second.GetCurrent(), nullptr);
        EXPECT_EQ(second.GetCurrent()->m_line, 46);
        for (size_t i = 3; i < positions.size(); i += 3) {
            second.ExecutionStack().push_back(loaded.DecodePosition(positions.data() + i));
            ASSERT_NE(second.ExecutionStack().back().m_pCode, nullptr);
        }
        const auto rest = Trace(second);
        // The rows before the save and those after it, joined, must equal the trace of the run
        // that was never interrupted.
        runs.insert(runs.end(), rest.begin(), rest.end());
        EXPECT_EQ(runs, expected);
        EXPECT_EQ(second.Var("total"), 14);
        EXPECT_EQ(second.Stack().back(), 14);
    }
    // The inner block has ended, so its modules, hosts and directories are destroyed before the
    // working folder changes back.
    std::filesystem::current_path(previous);
}

TEST(CSLImage, AStoredRecordWithoutBlockIsNoImage)
{
    // Writes the size field alone, giving a record that announces 44 bytes but has no block.
    struct SRecord {
        int32 m_Size;
        bool Serialize(CInOut& archive) { return archive.SerializeInt("binTreeSize", m_Size); }
    };
    SRecord withoutBlock{44};
    const std::string text = WriteTree(withoutBlock, "R");
    CCSLCodeImage image;
    // Filled beforehand, so an empty image afterwards proves that reading cleared it. The read
    // itself succeeds: a missing block counts as no image, not as damage.
    image.m_Block.assign(8, 1);
    ASSERT_TRUE(ReadTree(text, "R", image));
    EXPECT_TRUE(image.IsEmpty());

    // A block of another size than recorded is damaged.
    CCSLStatement statement(1, STMT_EMPTY);
    CCSLCodeImage good;
    ASSERT_TRUE(CCSLMemoryRelocator().Copy(&statement, good));
    std::string stored = WriteTree(good, "R");
    const size_t at = stored.find("<binTreeSize>44<");
    ASSERT_NE(at, std::string::npos);
    // 16 is the length of the text searched for, so just the number changes and the 44 stored
    // bytes no longer match the 48 recorded.
    stored.replace(at, 16, "<binTreeSize>48<");
    CCSLCodeImage damaged;
    EXPECT_FALSE(ReadTree(stored, "R", damaged));
    EXPECT_TRUE(damaged.IsEmpty());
}
