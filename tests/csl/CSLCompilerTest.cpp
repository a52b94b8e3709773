/*
 * Feeds small scripts to the compiler and checks what comes out: the statement trees, the variable
 * numbering and the reported messages with their lines. A test writes its text into a script
 * folder, builds a CCSLDir that supplies modules and API definitions, and lets a CCSLModule read
 * and compile the file while a recording output collects messages. Expected trees are built by
 * hand with the CSLTree helpers and compared node by node. The last test goes further: it
 * recompiles the scripts of the game folder and runs one compiled module in a test host, so
 * compiler and executor are checked together.
 */
#include "CSLDirTestSupport.h"
#include "CSLTestHost.h"
#include "CSLTreeCompare.h"

#include "csl/CSLTransfer.h"
#include "tests/platform/TempGameFolder.h"

using namespace CSLTree;

namespace {

// Compiles text as the file ai/<file> in full; messages go to output.
std::unique_ptr<CCSLModule> CompileText(CScriptFolder& folder, CCSLDir& dir, CRecordingOutput& output,
                                        const std::string& file, const std::string& text)
{
    // The text has to be on disk first, because the module is given a path and loads the file
    // itself. Compiling the same name again simply replaces the earlier text.
    folder.Write("ai/" + file, text);
    // The module gets the addresses of output and dir, so callers declare both before it and they
    // are destroyed after it.
    return std::make_unique<CCSLModule>(&output, CZQString(("ai/" + file).c_str()), &dir, 77, false);
}

// A scalar read: its declared size is 1.
CCSLExpression* V(int32 line, int32 id)
{
    // The null index is what sets a scalar apart from an array read: v is Element(line, 3,
    // nullptr, 1), while arr[0] is Element(line, 4, Const(line, 0), 3).
    return Element(line, id, nullptr, 1);
}

} // namespace

// One script covers most statement kinds. The number after each piece of script text is its line
// in the script, and the expected nodes below carry the same number as their first argument, so
// inserting a script line means renumbering the nodes after it.
TEST(CSLCompiler, StatementsDeclarationsCallsAndControl)
{
    CScriptFolder folder;
    CCSLDir dir("ai", "ai/cslapi.xml", true);
    CRecordingOutput output;
    auto module = CompileText(folder, dir, output, "Shape.csl",
                              "module Shape(a, b, c)\n"           // 1
                              "{\n"                               // 2
                              "    var v\n"                       // 3
                              "    var arr[3]\n"                  // 4
                              "    var w = a + 2\n"               // 5
                              "    function twice(x)\n"           // 6
                              "    {\n"                           // 7
                              "        return x * 2\n"            // 8
                              "    }\n"                           // 9
                              "    function nothing()\n"          // 10
                              "    {\n"                           // 11
                              "        return\n"                  // 12
                              "    }\n"                           // 13
                              "    v = twice(b)\n"                // 14
                              "    arr[1] = _two(v, 3)\n"         // 15
                              "    _prop(1, 2, 3)\n"              // 16
                              "    nothing()\n"                   // 17
                              "    if (v == 1)\n"                 // 18
                              "    {\n"                           // 19
                              "        v++\n"                     // 20
                              "    }\n"                           // 21
                              "    else if (v > 2)\n"             // 22
                              "    {\n"                           // 23
                              "        v--\n"                     // 24
                              "    }\n"                           // 25
                              "    while (v < _level)\n"          // 26
                              "    {\n"                           // 27
                              "        v += arr[0]\n"             // 28
                              "    }\n"                           // 29
                              "    switch (c)\n"                  // 30
                              "    {\n"                           // 31
                              "        case 4:\n"                 // 32
                              "        {\n"                       // 33
                              "        }\n"                       // 34
                              "        case _level:\n"            // 35
                              "        default:\n"                // 36
                              "        {\n"                       // 37
                              "            _level = \"x\"\n"      // 38
                              "        }\n"                       // 39
                              "    }\n"                           // 40
                              "}\n");
    ASSERT_TRUE(module->IsCompiled()) << ::testing::PrintToString(output.m_Messages);
    EXPECT_TRUE(output.m_Messages.empty());
    EXPECT_EQ(module->GetParameterCount(), 3);
    // The parameters take cells 0 to 2, v takes 3, arr takes 4 to 6 and w takes 7, which makes 8.
    // The local x of twice is counted separately.
    EXPECT_EQ(module->GetVarCount(), 3 + 1 + 3 + 1);
    EXPECT_EQ(module->GetLocalVarCount(), 1);
    EXPECT_EQ(module->GetVariableId("arr", -1), 4);
    EXPECT_EQ(module->GetArraySize("arr", -1), 3);
    // Cell 6 is arr[2], so any cell inside an array leads back to the array's name, while the
    // lookup by name gives its first cell, 4.
    EXPECT_EQ(module->GetVariableName(6), CZQString("arr"));
    // Locals have negative ids. Local(0) is -2, because -1 already stands for a name that was not
    // found.
    EXPECT_EQ(module->GetVariableName(-2), CZQString("x"));
    EXPECT_EQ(module->GetVariableId("x", 0), Local(0));
    EXPECT_EQ(module->GetVariableId("x", 0, true), Local(0));
    // With the third argument true, the search from function 0 finds its own x but not the
    // module's v.
    EXPECT_EQ(module->GetVariableId("v", 0, true), -1);
    EXPECT_EQ(module->GetFunctionIndex("nothing"), 1);
    EXPECT_EQ(module->GetFunctionName(0), CZQString("twice"));

    // An API id joins two numbers: the first is shifted up by 20 bits and the second fills the
    // bits below. _two is 5 * 1048576 + 7 = 5242887.
    const int32 two = 5 * 0x100000 + 7;
    const int32 prop = 6 * 0x100000 + 9;
    // A string literal is compiled to its hash, so the assignment of "x" to _level holds a plain
    // integer constant.
    const int32 x = static_cast<int32>(HashString("x"));
    // An else-if is no flat list of branches: the second condition is a complete STMT_IF placed in
    // the else slot of the first, and only the outer node has the type STMT_IF_ELSEIF.
    CCSLStatement* ifElse =
        Stmt(18, STMT_IF_ELSEIF, -1, Expr(18, EXPR_EQUAL, V(18, 3), Const(18, 1)), Stmt(20, STMT_INCREMENT, 3),
             Stmt(22, STMT_IF, -1, Expr(22, EXPR_GREATER, V(22, 3), Const(22, 2)), Stmt(24, STMT_DECREMENT, 3)));
    // The 3 in EXPR_GLOBAL numbers the global _level and has nothing to do with variable cell 3,
    // which is v. The node type decides which numbering applies.
    CCSLStatement* loop = Stmt(26, STMT_WHILE, -1, Expr(26, EXPR_LESS, V(26, 3), Expr(26, EXPR_GLOBAL, nullptr, nullptr, 3)),
                               Stmt(28, STMT_ADD_ASSIGN, 3, Element(28, 4, Const(28, 0), 3)));
    // The cases are built from last to first, because each one takes its successor as the last
    // argument.
    CCSLStatement* byDefault = Stmt(36, STMT_DEFAULT, -1, Stmt(38, STMT_ASSIGN_GLOBAL, 3, Const(38, x)));
    // As a case label, _level is the constant 42, not a read of global 3 as in the loop condition.
    // The label has no block, so its body is null and it stands directly before the default.
    CCSLStatement* shared = Stmt(35, STMT_CASE, 42, nullptr, byDefault);
    // An empty pair of braces still yields a statement, STMT_EMPTY on the line of the opening
    // brace. That keeps case 4 distinct from a label without any block.
    CCSLStatement* four = Stmt(32, STMT_CASE, 4, Stmt(33, STMT_EMPTY), shared);
    CCSLStatement* element = Stmt(15, STMT_ASSIGN_ELEMENT, 4, Native(15, two, Args(15, {V(15, 3), Const(15, 3)})),
                                  Const(15, 1));
    // The Stmt call passes no array size, so the size of arr is filled in by hand.
    element->m_arraySize = 3;
    // Module parameters are numbered from the last one: c is 0, b is 1 and a is 2. Hence twice(b)
    // reads cell 1, the switch reads cell 0, and w = a + 2 reads cell 2. The initializer of w
    // belongs to the declarations, not to the statement list.
    std::unique_ptr<CCSLFunction> expected(Function(
        1, -1, {2, 1, 0},
        List({Assign(14, 3, CallFn(14, 0, V(14, 1))), element,
              Stmt(16, STMT_CALL_API_SET, prop, Args(16, {Const(16, 1), Const(16, 2), Const(16, 3)})),
              Stmt(17, STMT_CALL_FUNCTION, 1), ifElse, loop, Stmt(30, STMT_SWITCH, -1, V(30, 0), four)}),
        false, Assign(5, 7, Expr(5, EXPR_ADD, V(5, 2), Const(5, 2)))));
    // Parameters keep their own lines (the header's).
    ExpectSameTree(expected->m_params, module->GetCode()->m_params);
    ExpectSameTree(expected->m_declarations, module->GetCode()->m_declarations);
    ExpectSameTree(expected->m_statements, module->GetCode()->m_statements);
    ASSERT_EQ(module->GetFunctionData().size(), 2u);
    std::unique_ptr<CCSLFunction> twice(
        Function(6, 0, {Local(0)}, Stmt(8, STMT_RETURN_VALUE, -1, Expr(8, EXPR_MUL, V(8, Local(0)), Const(8, 2)))));
    // The Function call passes no parent index, so it is set on the expected tree before the
    // comparison.
    twice->m_parentIndex = CSL_CHILD_FUNCTION_BASE;
    ExpectSameTree(twice.get(), module->GetFunctionData()[0].m_Executable);
    CZQString text;
    // Compiling the literal also made its text known to the dir, so the hash can be turned back
    // into a name.
    EXPECT_TRUE(dir.GetNameByHash(static_cast<uint32>(x), text));
}

// Covers the parts of a script outside ordinary statements: tags and modifiers before the header,
// the three ways to call a module, the swap point and the patch function.
TEST(CSLCompiler, ModuleFormsMetaTagsSwapPointAndPatch)
{
    CScriptFolder folder;
    // Callee has to be written before LoadModules and loaded before Forms is compiled, because a
    // module call is resolved by name through the dir and fails if the name is unknown.
    folder.Write("ai/Callee.csl", "module Callee(p)\n{\n    return p\n}\n");
    CCSLDir dir("ai", "ai/cslapi.xml", true);
    ASSERT_TRUE(dir.LoadModules(false, nullptr));
    // The module's hash is the id that the call nodes carry.
    const int32 callee = dir.GetModule("Callee")->GetHash();
    CRecordingOutput output;
    auto module = CompileText(folder, dir, output, "Forms.csl",
                              "[NoInterruptOnGUIDChange]\n[StartOnGUIDChange]\n[OnlyOneInstancePerHandle]\n"
                              "[StartOnGUIDChangeIfNotRunning]\n"
                              "interruptable framemodule Forms()\n{\n"  // 5
                              "    var t\n"                              // 7
                              "    interruptable function f()\n    {\n        return 1\n    }\n"  // 8
                              "    Callee(1)\n    start Callee(2)\n    t = Callee(3) + f()\n"     // 12-14
                              "    swapscript revision = 1\n"            // 15
                              "    patchSwap(1, 2)\n    {\n        t = $t\n        f.t = 2\n        _tick(1)\n    }\n"
                              "}\n");
    ASSERT_TRUE(module->IsCompiled()) << ::testing::PrintToString(output.m_Messages);
    for (int32 bit = 0; bit < 4; ++bit)
        EXPECT_TRUE(module->HasMetaTag(bit)) << bit;
    EXPECT_TRUE(module->IsInterruptable());
    EXPECT_TRUE(module->IsFrameModule());
    EXPECT_EQ(module->GetSwapRevision(), 1);
    EXPECT_TRUE(module->GetFunctionData()[0].m_Executable->m_interruptable);
    // Callee appears as a call statement, a detached start and a call inside an expression, each
    // with its own node type but the same id. The list ends at the swap point: patchSwap adds no
    // statement and is found among the transfer functions instead.
    std::unique_ptr<CCSLFunction> expected(Function(
        5, -1, {},
        List({Stmt(12, STMT_CALL_MODULE, callee, Const(12, 1)), Stmt(13, STMT_START_MODULE, callee, Const(13, 2)),
              Assign(14, 0, Expr(14, EXPR_ADD, new CCSLExpression(14, EXPR_CALL_MODULE, callee, Const(14, 3)),
                                 CallFn(14, 0))),
              Stmt(15, STMT_SWAP_POINT)})));
    ExpectSameTree(expected->m_statements, module->GetCode()->m_statements);
    ASSERT_EQ(module->GetTransferFunctions().size(), 1u);
    const CCSLTransferFunction& patch = *module->GetTransferFunctions().begin()->second;
    EXPECT_EQ(patch.m_oldVersion, 1);
    EXPECT_EQ(patch.m_newVersion, 2);
    // The body is reached through a general node pointer, so each step casts and asserts before it
    // reads. The statements are linked through m_next in script order: t = $t, then f.t = 2, then
    // _tick(1).
    auto* first = dynamic_cast<const CCSLTransferStatement*>(patch.m_body);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_type, XFER_ASSIGN);
    // Transfer statements hold their variable as a name, where ordinary statements hold a cell id.
    EXPECT_EQ(first->m_VariableName, CZQString("t"));
    auto* read = dynamic_cast<const CCSLTransferStatement*>(first->m_expr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_type, XFER_VARIABLE);
    auto* second = dynamic_cast<const CCSLTransferStatement*>(first->m_next);
    ASSERT_NE(second, nullptr);
    // The prefix in f.t names the function whose variable is meant, and is stored apart from the
    // variable name.
    EXPECT_EQ(second->m_FunctionName, CZQString("f"));
    auto* tick = dynamic_cast<const CCSLTransferStatement*>(second->m_next);
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->m_type, XFER_CALL_API);
    EXPECT_EQ(tick->m_id, 5 * 0x100000 + 0x1F17B);
}

// Each row holds one faulty body and the first message it must cause. The text is compared whole,
// spelling included, so rewording a message in the compiler means changing its row here.
TEST(CSLCompiler, ErrorsWithTheirMessagesAndLines)
{
    struct SCase {
        const char* m_Body; // inserted as lines 3 up of "module Bad()\n{\n"
        int32 m_Line;
        const char* m_Message;
    };
    const SCase cases[] = {
        {"    v = 1\n", 3, "Error: Variable v is not declared. Use 'var v'"},
        {"    var v\n    var v\n", 4, "Variable v defined twice!"},
        {"    var a[-1]\n", 3, "Array size must be a positive constant!"},
        {"    var a[0]\n", 3, "Array size must be a positive constant!"},
        {"    var n\n    var a[n]\n", 4, "Array size must be a constant!"},
        {"    _nope()\n", 3, "API function _nope is not defined"},
        {"    _two(1)\n", 3, "API function _two needs 2 paramters. Found: 1"},
        {"    _two(1, 2, 3)\n", 3, "API function _two needs 2 paramters. Found: 3"},
        {"    f()\n", 3, "Local function f is not defined!"},
        {"    function f(a)\n    {\n    }\n    f()\n", 6, "Function f needs 1 parameters! Found 0"},
        {"    function f()\n    {\n    }\n    function f()\n    {\n    }\n", 6, "Function f defined twice."},
        {"    var x\n    function f()\n    {\n    }\n    x = f\n", 7,
         "Parameters for function call f expected. Use '()' for 0 params"},
        {"    var x\n    function f(a, b, c)\n    {\n    }\n    x = f\n", 7,
         "Parameters for function call f expected. 3 params needed"},
        {"    Missing()\n", 3, "Module Missing not found"},
        {"    _unknown = 1\n", 3, "Global variable _unknown is not defined"},
        {"    swapscript\n    swapscript revision = 2\n", 4,
         "Swap point with revision 0 already found. Only one swap point allowed"},
        {"    swapscript revision = 0\n", 3, "Revision number has to be greater than 0"},
        {"    var x\n    x = $x\n", 4, "Transfer variable x can only be used in a patchSwap function !"},
        {"    var t\n    f.t = 1\n", 4, "Function name (f) as a prefix for a variable (t), can only be used in patchSwap functions."},
        {"    patchSwap(3, 3)\n    {\n    }\n", 3, "Error: Old revision (3) has to be lower than the new revision (3)"},
        {"    patchSwap(1, 2)\n    {\n    }\n    patchSwap(1, 3)\n    {\n    }\n", 6,
         "Error: patch function for revision 1 is already defined"},
        {"    patchSwap(1, 3)\n    {\n    }\n    patchSwap(2, 3)\n    {\n    }\n", 6,
         "Error: patch function for revision 3 is already defined"},
        {"    patchSwap(1, 2)\n    {\n        _two(1, 2)\n    }\n", 5,
         "API function _two is not allowed in a patchSwap function"},
        {"    var x\n    patchSwap(1, 2)\n    {\n        x = x\n    }\n", 6,
         "Variable x has to be used with a $ symbol inside a patchSwap function"},
        {"    patchSwap(1, 2)\n    {\n        Bad()\n    }\n", 5, "Invalid statement in patchSwap function: module call Bad"},
        {"    patchSwap(1, 2)\n    {\n        _prop(1, 2, 3)\n    }\n", 5,
         "API function _prop is not allowed in a patchSwap function"},
    };
    for (const SCase& c : cases) {
        // Folder, dir and output are made anew for each row, so no name or message carries over
        // from the row before.
        CScriptFolder folder;
        CCSLDir dir("ai", "ai/cslapi.xml", true);
        CRecordingOutput output;
        auto module = CompileText(folder, dir, output, "Bad.csl", std::string("module Bad()\n{\n") + c.m_Body + "}\n");
        EXPECT_FALSE(module->IsCompiled()) << c.m_Body;
        // A module whose first compilation fails has no parameter count, shown by -1, even though
        // its header was correct.
        EXPECT_EQ(module->GetParameterCount(), -1) << c.m_Body;
        ASSERT_FALSE(output.m_Messages.empty()) << c.m_Body;
        // Only the first message is fixed; a row may cause further ones.
        EXPECT_EQ(output.m_Messages[0], (SMessage{c.m_Line, c.m_Message})) << c.m_Body;
        // Messages name the file without its folder.
        EXPECT_EQ(output.m_Files[0], "Bad.csl");
    }
}

TEST(CSLCompiler, UndeclaredOnceNameMismatchMetaTagAndDocumentation)
{
    CScriptFolder folder;
    // Built with false as the last argument, unlike the dirs of the other tests here; the
    // documentation message is expected at the end of this test.
    CCSLDir dir("ai", "ai/cslapi.xml", false);
    {
        CRecordingOutput output;
        folder.Write("ai/Twice.csl", "module Twice()\n{\n    v = 1\n    v = 2\n}\n");
        CCSLModule module(&output, "ai/Twice.csl", &dir, 1, true);
        EXPECT_EQ(output.m_Messages, (std::vector<SMessage>{{3, "Error: Variable v is not declared. Use 'var v'"}}));
    }
    {
        CRecordingOutput output;
        auto module = CompileText(folder, dir, output, "myModule.csl", "module MYMODULE()\n{\n}\n");
        // Module and file name are compared without regard to case.
        EXPECT_TRUE(module->IsCompiled());
        auto other = CompileText(folder, dir, output, "myModule.csl", "module Other()\n{\n}\n");
        EXPECT_FALSE(other->IsCompiled());
        // The name taken from the file is shown with a capital first letter and the rest in lower
        // case, so myModule becomes Mymodule.
        EXPECT_EQ(output.m_Messages.back(),
                  (SMessage{1, "Module name has to be consistent with file name: Other != Mymodule"}));
    }
    {
        CRecordingOutput output;
        auto module = CompileText(folder, dir, output, "Tag.csl", "[Unknown]\nmodule Tag()\n{\n}\n");
        EXPECT_EQ(output.m_Messages.at(0), (SMessage{1, "Invalid MetaTag."}));
    }
    {
        CRecordingOutput output;
        auto module = CompileText(folder, dir, output, "Doc.csl", "module Doc()\n{\n    _two()\n}\n");
        // The documentation follows the error as a message of its own, with -1 because it belongs
        // to no line.
        EXPECT_EQ(output.m_Messages, (std::vector<SMessage>{{3, "API function _two needs 2 paramters. Found: 0"},
                                                            {-1, "Documentation: adds a\nand b"}}));
    }
}

TEST(CSLCompiler, SyntaxErrorHeaderModeAndRecompile)
{
    CScriptFolder folder;
    CCSLDir dir("ai", "ai/cslapi.xml", true);
    {
        CRecordingOutput output;
        auto module = CompileText(folder, dir, output, "Syn.csl", "module Syn()\n{\n    var x\n    x = = 1\n}\n");
        ASSERT_GE(output.m_Messages.size(), 1u);
        EXPECT_EQ(output.m_Messages[0].m_Line, 4);
        // rfind with start position 0 can only match at the very beginning, so this is a test for
        // a prefix. The list of expected symbols after it is left open, since it changes with the
        // grammar.
        EXPECT_EQ(output.m_Messages[0].m_Text.rfind("Syntax error. Expected to find one of ", 0), 0u)
            << output.m_Messages[0].m_Text;
        EXPECT_NE(output.m_Messages[0].m_Text.find("\n    Found '='."), std::string::npos);
        // The output is shared with the compilation before, so the hint is looked for at the end
        // of the list.
        auto hinted = CompileText(folder, dir, output, "Syn.csl", "module Syn()\n{\n    var x\n    x = 1 y\n}\n");
        EXPECT_EQ(output.m_Messages.back().m_Line, -1);
        EXPECT_EQ(output.m_Messages.back().m_Text.rfind("    Hint: ID is a module name", 0), 0u);
    }
    // Header mode: the body is never compiled, so its error is not seen.
    folder.Write("ai/Head.csl", "module Head(a, b, c)\n{\n    undeclared = 1\n}\n");
    // This constructor takes no output and reads just the header: the parameter count is known,
    // but there is no code and the module does not count as compiled.
    CCSLModule head("ai/Head.csl", &dir, 5);
    EXPECT_EQ(head.GetParameterCount(), 3);
    EXPECT_EQ(head.GetCode(), nullptr);
    EXPECT_FALSE(head.IsCompiled());

    folder.Write("ai/Head.csl", "module Head(a, b)\n{\n}\n");
    CRecordingOutput output;
    // Recompile reads the file again, so the count follows the new header from 3 to 2.
    ASSERT_TRUE(head.Recompile(&output, false));
    EXPECT_EQ(head.GetParameterCount(), 2);
    folder.Write("ai/Head.csl", "module Head(a, b, c, d)\n{\n    broken(\n}\n");
    EXPECT_FALSE(head.Recompile(&output, false));
    // The new header with four parameters is well formed and only the body is broken. The count
    // still stays at 2: it neither becomes 4 nor falls back to -1.
    EXPECT_EQ(head.GetParameterCount(), 2) << "a broken new text keeps the old count";
}

// Checks how the parser reports places where no ordinary token is at fault: an unknown character,
// the end of the file, a line end and an open comment.
TEST(CSLCompiler, ParseDriverMessages)
{
    struct SCase {
        const char* m_Text;
        int32 m_Line;
        const char* m_Start; // the first message begins with this
        const char* m_Found; // and holds this, if given
    };
    const SCase cases[] = {
        {"module Lex()\n{\n    var x\n    x = 1 # 2\n}\n", 4, "Lexical error. Found '#'.", nullptr},
        {"module Eof()\n{\n    var x\n", 4, "Syntax error. Expected to find ", "\n    Found 'end of file'."},
        // A token's line is counted after its own text, so a line end's is the next line.
        {"module Eol()\r\n{\r\n    var x\r\n    x =\r\n}\r\n", 5, "Syntax error. Expected to find ",
         "\n    Found 'end of line'."},
        // The open comment runs to the end: the current line is then the last one.
        {"module Cmt()\n{\n    var x\n    /* never closed\n}\n", 6, "Error in comment", nullptr},
    };
    for (const SCase& c : cases) {
        CScriptFolder folder;
        CCSLDir dir("ai", "ai/cslapi.xml", true);
        CRecordingOutput output;
        auto module = CompileText(folder, dir, output, "Parse.csl", c.m_Text);
        EXPECT_FALSE(module->IsCompiled()) << c.m_Text;
        EXPECT_EQ(module->GetParameterCount(), -1) << c.m_Text;
        ASSERT_FALSE(output.m_Messages.empty()) << c.m_Text;
        const SMessage& first = output.m_Messages[0];
        EXPECT_EQ(first.m_Line, c.m_Line) << c.m_Text;
        EXPECT_EQ(first.m_Text.rfind(c.m_Start, 0), 0u) << first.m_Text;
        if (c.m_Found) {
            EXPECT_NE(first.m_Text.find(c.m_Found), std::string::npos) << first.m_Text;
        }
    }
    // One expected symbol is named without "one of ".
    CScriptFolder folder;
    CCSLDir dir("ai", "ai/cslapi.xml", true);
    CRecordingOutput output;
    auto module = CompileText(folder, dir, output, "One.csl", "module One()\n{\n    var x\n    x = 1\n}\n}\n");
    ASSERT_FALSE(output.m_Messages.empty());
    EXPECT_EQ(output.m_Messages[0], (SMessage{6, "Syntax error. Expected to find (EOF).\n    Found '}'."}));
    // A missing file is reported without a line.
    CRecordingOutput missing;
    // The module is built directly here, because CompileText would create the file.
    CCSLModule absent(&missing, "ai/Absent.csl", &dir, 3, false);
    EXPECT_EQ(missing.m_Messages, (std::vector<SMessage>{{-1, "Unable to load the file ai/Absent.csl."}}));
    EXPECT_EQ(absent.GetParameterCount(), -1);
}

namespace {

// The test host over a compiled module's function trees.
class CModuleHost : public CTestHost {
public:
    // The extra local cell keeps the local storage from being empty when a module has no locals.
    // The host holds a reference, so the module has to outlive it.
    CModuleHost(CCSLModule& module) : CTestHost(module.GetVarCount(), module.GetLocalVarCount() + 1), m_Module(module) {}
    // Calls in the running script fetch their function by index from the compiled module, so no
    // function has to be added by hand.
    GpeExecutable* GetFunctionRoot(int32 index) const override { return m_Module.GetFunctionRoot(index); }
    CCSLModule& m_Module;
};

} // namespace

TEST(CSLShippedScripts, EveryScriptCompilesAndCountdownRuns)
{
    // The script paths below are relative and the current folder is shared by the whole process,
    // so the old one is remembered and set again at the end.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(QuorTest::GameFolderCopyOf(QUOR_GAME_DIR));
    {
        CCSLDir dir("data/ai", "data/ai/cslapi.xml", true);
        ASSERT_TRUE(dir.LoadModules(false, nullptr));
        std::set<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("data/ai"))
            if (entry.path().extension() == ".csl")
                files.insert(entry.path());
        // Modules are found by name, so the counts agree only if every script file, subfolders
        // included, gave a module of its own.
        EXPECT_EQ(dir.GetModules().size(), files.size());
        for (const auto& [name, module] : dir.GetModules()) {
            CRecordingOutput output;
            // All modules are already loaded at this point, so a script may call another one
            // whatever the order in which they are compiled.
            EXPECT_TRUE(module->Recompile(&output, true)) << name.GetString();
            EXPECT_TRUE(output.m_Messages.empty()) << name.GetString() << ::testing::PrintToString(output.m_Messages);
        }
        CCSLModule* countdown = dir.GetModule("Countdown");
        ASSERT_NE(countdown, nullptr);
        ASSERT_TRUE(countdown->IsCompiled());
        CModuleHost host(*countdown);
        // A module takes its parameters from the stack as a function does, so the 3 is pushed
        // before the start.
        host.Push(3);
        host.Start(countdown->GetCode());
        host.RunToEnd(10000);
        // The scope -1 looks among the module's own variables. The cells are addressed by the ids
        // the compiler gave, so the test does not depend on the order of declarations in the
        // script.
        EXPECT_EQ(host.m_Vars[static_cast<size_t>(countdown->GetVariableId("total", -1))], 14);
        EXPECT_EQ(host.m_Vars[static_cast<size_t>(countdown->GetVariableId("steps", -1))], 3);
        EXPECT_EQ(host.m_Vars[static_cast<size_t>(countdown->GetVariableId("list", -1))], 0);
        EXPECT_EQ(host.m_Vars[static_cast<size_t>(countdown->GetVariableId("rounds", -1))], 3);
        // The variable holds the hash of the string, as with any string literal.
        EXPECT_EQ(host.m_Vars[static_cast<size_t>(countdown->GetVariableId("label", -1))],
                  static_cast<int32>(HashString("countdown")));
        ASSERT_FALSE(host.Stack().empty());
        // The returned value is left on top of the stack and equals total.
        EXPECT_EQ(host.Stack().back(), 14);
    }
    // The inner block has ended, so the dir and the host are gone before the folder changes back.
    std::filesystem::current_path(previous);
}
