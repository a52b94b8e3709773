#include "CSLTestHost.h"

#include <gtest/gtest.h>

using namespace CSLTree;

namespace
{

// C (function 0) waits in a native call, B (1) calls C, A (2) calls B, and
// the module body assigns v0 = A() and then v1 = 1.
std::unique_ptr<CCSLFunction> ThreeDeepCalls(CTestHost& host, bool aInterruptable, bool cInterruptable)
{
    host.AddFunction(Function(10, 0, {}, Stmt(11, STMT_CALL_API, 5), cInterruptable));
    host.AddFunction(Function(20, 1, {}, List({Stmt(21, STMT_CALL_FUNCTION, 0), Assign(22, 2, Const(22, 8))})));
    host.AddFunction(Function(30, 2, {}, Stmt(31, STMT_CALL_FUNCTION, 1), aInterruptable));
    return Module({Assign(40, 0, CallFn(40, 2)), Assign(41, 1, Const(41, 1))});
}

// Runs until the native call inside C has stopped a run.
void RunIntoTheNative(CTestHost& host)
{
    for (int32 runs = 0; runs < 20 && host.m_NativeCalls.empty(); ++runs)
        ASSERT_TRUE(host.Run());
    ASSERT_EQ(host.m_NativeCalls.size(), 1u);
    EXPECT_EQ(host.m_curFunctionLevel, 2);
}

} // namespace

TEST(CSLInterrupt, TheOldestInterruptableFrameWinsAndItsCallerTakesTheValue)
{
    CTestHost host;
    auto root = ThreeDeepCalls(host, true, true);
    host.Start(root.get());
    RunIntoTheNative(host);
    EXPECT_TRUE(host.IsInInterruptableFunction());
    host.Push(77);
    EXPECT_TRUE(host.Interrupt(33));
    // The value stack is emptied, so 77 and the native's result are gone.
    // The call of A resumes with 33 as its result; A, B and C are gone.
    EXPECT_EQ(host.Stack(), std::vector<int32>{33});
    EXPECT_EQ(host.GetCurrent()->m_line, 40);
    EXPECT_EQ(host.GetPhase(), 2);
    EXPECT_EQ(host.m_curFunctionLevel, 0);
    EXPECT_FALSE(host.IsInInterruptableFunction());
    host.RunToEnd();
    EXPECT_EQ(host.m_Vars[0], 33);
    EXPECT_EQ(host.m_Vars[1], 1);
    EXPECT_EQ(host.m_Vars[2], 0); // B never continued
    EXPECT_EQ(host.m_curFunctionLevel, -1);
    EXPECT_TRUE(host.GetArgumentMarks().empty());
    EXPECT_EQ(host.Stack(), std::vector<int32>{0});
}

TEST(CSLInterrupt, AnInnerInterruptableFunctionReturnsTheValueToItsCaller)
{
    CTestHost host;
    auto root = ThreeDeepCalls(host, false, true);
    host.Start(root.get());
    RunIntoTheNative(host);
    EXPECT_TRUE(host.Interrupt(33));
    EXPECT_EQ(host.m_curFunctionLevel, 2);
    host.RunToEnd();
    // B continued after its call of C; A returned its implicit 0 to the module.
    EXPECT_EQ(host.m_Vars[2], 8);
    EXPECT_EQ(host.m_Vars[0], 0);
    EXPECT_EQ(host.m_Vars[1], 1);
    EXPECT_EQ(host.m_curFunctionLevel, -1);
}

TEST(CSLInterrupt, WithoutAnInterruptableFrameNothingChanges)
{
    CTestHost host;
    auto root = ThreeDeepCalls(host, false, false);
    host.Start(root.get());
    RunIntoTheNative(host);
    EXPECT_FALSE(host.IsInInterruptableFunction());
    const CCSLCodePosition state = host.GetState();
    const std::vector<CCSLCodePosition> frames = host.GetExecutionStack();
    const std::vector<int32> stack = host.Stack();
    EXPECT_FALSE(host.Interrupt(33));
    EXPECT_EQ(host.GetState(), state);
    EXPECT_EQ(host.GetExecutionStack(), frames);
    EXPECT_EQ(host.Stack(), stack);
    EXPECT_EQ(host.m_curFunctionLevel, 2);
}

TEST(CSLInterrupt, AnInterruptInsideArgumentsDropsTheMarksOfTheAbandonedCalls)
{
    // function K() {                                 line 2
    //   native8(); }                                 line 3
    // function I() interruptable {                   line 4
    //   native5(1, K()); }                           line 5
    // native6(1, I()); v1 = 1                        line 6
    CTestHost host;
    host.AddFunction(Function(4, 0, {}, Stmt(5, STMT_CALL_API, 5, Args(5, {Const(5, 1), CallFn(5, 1)})), true));
    host.AddFunction(Function(2, 1, {}, Stmt(3, STMT_CALL_API, 8)));
    auto root = Module({Stmt(6, STMT_CALL_API, 6, Args(6, {Const(6, 1), CallFn(6, 0)})), Assign(6, 1, Const(6, 1))});
    host.Start(root.get());
    while (host.m_NativeCalls.empty())
        ASSERT_TRUE(host.Run());
    EXPECT_EQ(host.GetArgumentMarks().size(), 2u);
    EXPECT_EQ(host.m_curFunctionLevel, 1);
    EXPECT_TRUE(host.Interrupt(9));
    // native5's mark goes with I; native6 is still gathering its arguments and keeps its own.
    EXPECT_EQ(host.GetArgumentMarks().size(), 1u);
    EXPECT_EQ(host.m_curFunctionLevel, 0);
    host.RunToEnd();
    ASSERT_EQ(host.m_NativeCalls.size(), 2u);
    EXPECT_EQ(host.m_NativeCalls[0].m_Id, 8);
    EXPECT_EQ(host.m_NativeCalls[1].m_Id, 6);
    // The emptied value stack took the 1 pushed before I(), so only the interrupt value is left.
    EXPECT_EQ(host.m_NativeCalls[1].m_Args, std::vector<int32>{9});
    EXPECT_TRUE(host.GetArgumentMarks().empty());
    EXPECT_EQ(host.m_curFunctionLevel, -1);
    EXPECT_EQ(host.m_Vars[1], 1);
}

TEST(CSLInterrupt, AnInterruptableModuleRootFrameEndsTheScript)
{
    CTestHost host;
    std::unique_ptr<CCSLFunction> root(Function(1, -1, {}, Stmt(2, STMT_CALL_API, 5), true));
    host.Start(root.get());
    EXPECT_TRUE(host.Run());
    EXPECT_TRUE(host.Run());
    EXPECT_TRUE(host.Interrupt(4));
    EXPECT_EQ(host.GetCurrent(), nullptr);
    EXPECT_TRUE(host.GetExecutionStack().empty());
    EXPECT_EQ(host.Stack(), std::vector<int32>{4});
    EXPECT_FALSE(host.Run());
}

namespace
{

// switch (v0) { case 1: case 2: v1 = 12; case 3: v1 = 3; [default: v1 = 9;] } v2 = 1
std::unique_ptr<CCSLFunction> Switch(bool withDefault)
{
    CCSLStatement* last = withDefault ? Stmt(6, STMT_DEFAULT, -1, Assign(6, 1, Const(6, 9))) : nullptr;
    CCSLStatement* case3 = Stmt(5, STMT_CASE, 3, Assign(5, 1, Const(5, 3)), last);
    CCSLStatement* case2 = Stmt(4, STMT_CASE, 2, Assign(4, 1, Const(4, 12)), case3);
    CCSLStatement* case1 = Stmt(3, STMT_CASE, 1, nullptr, case2);
    return Module({Stmt(2, STMT_SWITCH, -1, Var(2, 0), case1), Assign(7, 2, Const(7, 1))});
}

} // namespace

TEST(CSLSwitch, LabelsShareBodiesWithoutFallThroughAndDefaultCatchesTheRest)
{
    const struct {
        bool m_Default;
        int32 m_Selector;
        int32 m_Expected;
    } cases[] = {{false, 1, 12}, {false, 2, 12}, {false, 3, 3}, {false, 4, 0}, {false, -1, 0},
                 {true, 1, 12},  {true, 3, 3},   {true, 4, 9},  {true, 0, 9}};
    for (const auto& c : cases) {
        CTestHost host;
        host.m_Vars[0] = c.m_Selector;
        auto root = Switch(c.m_Default);
        host.Start(root.get());
        host.RunToEnd();
        EXPECT_EQ(host.m_Vars[1], c.m_Expected) << c.m_Default << " " << c.m_Selector;
        EXPECT_EQ(host.m_Vars[2], 1) << c.m_Default << " " << c.m_Selector;
        EXPECT_EQ(host.Stack(), std::vector<int32>{0});
    }
}

TEST(CSLSwitch, ACaseEntryMadeCurrentEndsTheScript)
{
    for (int32 kind : {STMT_CASE, STMT_DEFAULT}) {
        CTestHost host;
        std::unique_ptr<CCSLStatement> entry(Stmt(1, kind, 0, Assign(1, 0, Const(1, 1))));
        host.Start(entry.get());
        EXPECT_FALSE(host.Run());
        EXPECT_EQ(host.Stack(), std::vector<int32>{0});
        EXPECT_EQ(host.m_Vars[0], 0);
    }
}

TEST(CSLStatements, SwapPointAndGlobalsGoToTheHost)
{
    CTestHost host;
    host.m_Globals[4] = 40;
    auto root = Module({Stmt(2, STMT_SWAP_POINT), Stmt(2, STMT_ASSIGN_GLOBAL, 5, Expr(2, EXPR_GLOBAL, nullptr, nullptr, 4)),
                        Stmt(2, STMT_EMPTY), Stmt(2, STMT_ASSIGN_GLOBAL, 6)});
    host.Start(root.get());
    host.RunToEnd();
    EXPECT_EQ(host.m_SwapPoints, 1);
    EXPECT_EQ(host.m_Globals[5], 40);
    EXPECT_EQ(host.m_Globals[6], 0);
}
