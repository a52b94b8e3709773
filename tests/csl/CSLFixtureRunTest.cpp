#include "CSLTestHost.h"
#include "CSLTreeCompare.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace CSLTree;

// The fixture script, by source line:
//  1  module body
//  2  function f(a) {
//  3    return a * 2; }
//  4  v0 = 0
//  5  while (v0 < 2)
//  6    v0 += 1; v1 = v1 + f(v0)
//  7  switch (v1)
//  8    case 2: v2 = 20;
//  9    case 6: v2 = native(v1, 10);
// 10    default: v2 = 99;
// 11  v3 = v2 + 1
namespace
{

constexpr int32 NATIVE_ID = 0x00100005;

std::unique_ptr<CCSLFunction> FixtureRoot()
{
    CCSLStatement* body = List({Stmt(6, STMT_ADD_ASSIGN, 0, Const(6, 1)),
                                Assign(6, 1, Expr(6, EXPR_ADD, Var(6, 1), CallFn(6, 0, Var(6, 0))))});
    CCSLStatement* byDefault = Stmt(10, STMT_DEFAULT, -1, Assign(10, 2, Const(10, 99)));
    CCSLStatement* six = Stmt(9, STMT_CASE, 6, Assign(9, 2, Native(9, NATIVE_ID, Args(9, {Var(9, 1), Const(9, 10)}))),
                              byDefault);
    CCSLStatement* two = Stmt(8, STMT_CASE, 2, Assign(8, 2, Const(8, 20)), six);
    return std::unique_ptr<CCSLFunction>(
        Function(1, -1, {},
                 List({Assign(4, 0, Const(4, 0)), Stmt(5, STMT_WHILE, -1, Expr(5, EXPR_LESS, Var(5, 0), Const(5, 2)), body),
                       Stmt(7, STMT_SWITCH, -1, Var(7, 1), two), Assign(11, 3, Expr(11, EXPR_ADD, Var(11, 2), Const(11, 1)))})));
}

CCSLFunction* FixtureFunction()
{
    CCSLFunction* f = Function(2, 0, {Local(0)}, Stmt(3, STMT_RETURN_VALUE, -1, Expr(3, EXPR_MUL, Var(3, Local(0)), Const(3, 2))));
    f->m_parentIndex = CSL_CHILD_FUNCTION_BASE;
    return f;
}

std::string FixtureText()
{
    std::ifstream file(std::string(QUOR_CSL_TEST_DATA) + "/FixtureModule.xml", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(CSLFixture, TheFixtureHoldsTheScriptAboveInTheNodeSerialisation)
{
    const std::string text = FixtureText();
    ASSERT_FALSE(text.empty());
    CCSLFunction root;
    CCSLFunction function;
    ASSERT_TRUE(ReadTree(text, "FixtureModule", root));
    ASSERT_TRUE(ReadTree(text, "Function0", function));
    ExpectSameTree(FixtureRoot().get(), &root);
    std::unique_ptr<CCSLFunction> expected(FixtureFunction());
    ExpectSameTree(expected.get(), &function);
}

TEST(CSLFixture, TheFixtureRunsLineByLineAndWritesBackUnchanged)
{
    const std::string text = FixtureText();
    auto root = std::make_unique<CCSLFunction>();
    auto function = new CCSLFunction();
    ASSERT_TRUE(ReadTree(text, "FixtureModule", *root));
    ASSERT_TRUE(ReadTree(text, "Function0", *function));

    CTestHost host;
    host.AddFunction(function);
    host.Start(root.get());
    // The value stack after each run, worked out step by step: the root
    // enters its body (1); v0 = 0 (2); each pass tests on line 5, then line 6
    // stops when f is entered with v1 and the argument pushed, f binds its
    // parameter on line 2, returns on line 3, and line 6 adds and assigns;
    // the last test fails (13); the switch picks case 6 (14); the native call
    // ends its run with its result pushed (15); the assignment (16), the
    // switch's end (17), v3 (18), and the root's implicit 0 ends the script.
    const std::vector<std::vector<int32>> stacks = {
        {}, {}, {}, {0, 1}, {0}, {0, 2}, {}, {}, {2, 2}, {2}, {2, 4}, {}, {}, {}, {16}, {}, {}, {}, {0}};
    for (size_t run = 0; run < stacks.size(); ++run) {
        const bool more = host.Run();
        EXPECT_EQ(more, run + 1 < stacks.size()) << "run " << run + 1;
        EXPECT_EQ(host.Stack(), stacks[run]) << "run " << run + 1;
    }
    EXPECT_EQ(std::vector<int32>(host.m_Vars.begin(), host.m_Vars.begin() + 4), (std::vector<int32>{2, 6, 16, 17}));
    ASSERT_EQ(host.m_NativeCalls.size(), 1u);
    EXPECT_EQ(host.m_NativeCalls[0], (CTestHost::CCall{NATIVE_ID, {6, 10}, false}));
    EXPECT_EQ(host.m_Entered, (std::vector<int32>{0, 0}));

    // Running changed nothing in the trees.
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("FixtureModule");
        EXPECT_TRUE(root->Serialize(archive));
        archive.EndElement("FixtureModule");
        archive.BeginElement("Function0");
        EXPECT_TRUE(host.GetFunctionRoot(0)->Serialize(archive));
        archive.EndElement("Function0");
    }
    EXPECT_EQ(file.Text(), text);
}
