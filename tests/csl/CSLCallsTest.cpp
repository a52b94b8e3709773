#include "CSLTestHost.h"

#include <gtest/gtest.h>

using namespace CSLTree;

namespace
{

CCSLStatement* NativeStatement(int32 line, int32 id, GpeExecutable* arguments = nullptr)
{
    return Stmt(line, STMT_CALL_API, id, arguments);
}

} // namespace

TEST(CSLCalls, ALocalFunctionBindsItsArgumentsLastParameterFromTheTopValue)
{
    // function f(a, b) {        line 2
    //   return a - b; }         line 3
    // v0 = f(10, 3)             line 4
    CTestHost host;
    host.AddFunction(Function(2, 0, {Local(0), Local(1)},
                              Stmt(3, STMT_RETURN_VALUE, -1, Expr(3, EXPR_SUB, Var(3, Local(0)), Var(3, Local(1))))));
    auto root = Module({Assign(4, 0, CallFn(4, 0, Args(4, {Const(4, 10), Const(4, 3)})))});
    host.Start(root.get());
    EXPECT_TRUE(host.Run());
    // Line 4 evaluates the arguments, enters f and binds its parameters (line 2).
    EXPECT_TRUE(host.Run());
    EXPECT_EQ(host.GetCurrent()->m_line, 2);
    EXPECT_EQ(host.m_curFunctionLevel, 0);
    EXPECT_TRUE(host.GetArgumentMarks().empty());
    EXPECT_TRUE(host.Run());
    EXPECT_EQ(host.m_Locals[0], 10);
    EXPECT_EQ(host.m_Locals[1], 3);
    EXPECT_TRUE(host.Stack().empty());
    EXPECT_TRUE(host.Run()); // line 3: the return leaves the result on the stack
    EXPECT_EQ(host.Stack(), std::vector<int32>{7});
    EXPECT_TRUE(host.Run()); // line 4 again: the call returns and v0 takes the value
    EXPECT_EQ(host.m_Vars[0], 7);
    EXPECT_EQ(host.m_curFunctionLevel, -1);
    EXPECT_FALSE(host.Run());
    EXPECT_EQ(host.Stack(), std::vector<int32>{0});
}

TEST(CSLCalls, AFunctionWithoutReturnGivesZeroAndACallStatementDropsTheResult)
{
    // function g() {            line 2
    //   v1 = 4; }               line 3
    // g(); v2 = g2();           line 4 (g2 returns without a value)
    CTestHost host;
    host.AddFunction(Function(2, 0, {}, Assign(3, 1, Const(3, 4))));
    host.AddFunction(Function(2, 1, {}, Stmt(3, STMT_RETURN)));
    host.m_Vars[2] = 55;
    auto root = Module({Stmt(4, STMT_CALL_FUNCTION, 0), Assign(4, 2, CallFn(4, 1))});
    host.Start(root.get());
    host.RunToEnd();
    EXPECT_EQ(host.m_Vars[1], 4);
    EXPECT_EQ(host.m_Vars[2], 0);
    EXPECT_EQ(host.m_Entered, (std::vector<int32>{0, 1}));
    EXPECT_EQ(host.Stack(), std::vector<int32>{0});
    EXPECT_EQ(host.m_curFunctionLevel, -1);
}

TEST(CSLCalls, NestedCallsRaiseAndLowerTheFunctionLevelAndKeepTheMarks)
{
    // function f(a, b) { return a - b + native1(a); }   lines 2-3
    // function h(x) { return 2 * f(x, 1); }             lines 4-5
    // v0 = 100 + h(5)                                   line 6
    CTestHost host;
    std::vector<std::pair<int32, size_t>> seen;
    host.m_Native = [&](const CTestHost::CCall& call) {
        seen.emplace_back(host.m_curFunctionLevel, host.GetArgumentMarks().size());
        return call.m_Args.empty() ? 0 : call.m_Args[0];
    };
    host.AddFunction(Function(2, 0, {Local(0), Local(1)},
                              Stmt(3, STMT_RETURN_VALUE, -1,
                                   Expr(3, EXPR_ADD, Expr(3, EXPR_SUB, Var(3, Local(0)), Var(3, Local(1))),
                                        Native(3, 1, Var(3, Local(0)))))));
    host.AddFunction(Function(4, 1, {Local(2)},
                              Stmt(5, STMT_RETURN_VALUE, -1,
                                   Expr(5, EXPR_MUL, Const(5, 2), CallFn(5, 0, Args(5, {Var(5, Local(2)), Const(5, 1)}))))));
    auto root = Module({Assign(6, 0, Expr(6, EXPR_ADD, Const(6, 100), CallFn(6, 1, Const(6, 5))))});
    host.Start(root.get());
    host.RunToEnd();
    // f(5, 1) = 4 + 5 = 9; h(5) = 18.
    EXPECT_EQ(host.m_Vars[0], 118);
    // Inside f called from h: level 1; the marks of 100 + h(...) and 2 * f(...) are dropped on entry.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 1);
    EXPECT_EQ(seen[0].second, 0u);
    EXPECT_EQ(host.m_curFunctionLevel, -1);
    EXPECT_TRUE(host.GetArgumentMarks().empty());
    EXPECT_EQ(host.Stack(), std::vector<int32>{0});
}

TEST(CSLCalls, ArgumentMarksCountTheValuesPushedSinceTheMark)
{
    CTestHost host;
    EXPECT_EQ(host.ArgumentCount(), 0);
    host.Push(1);
    EXPECT_EQ(host.MarkArguments(), 1);
    host.Push(2);
    host.Push(3);
    EXPECT_EQ(host.MarkArguments(), 3);
    host.Push(4);
    EXPECT_EQ(host.ArgumentCount(), 1);
    EXPECT_EQ(host.ArgumentCount(), 3);
    EXPECT_EQ(host.ArgumentCount(), 4);
}

TEST(CSLCalls, ANativeCallEndsTheRunRightAfterItAndTheNextRunContinuesTheLine)
{
    // v0 = native7(2, 3) + 1; v1 = 5     line 2
    CTestHost host;
    auto root = Module({Assign(2, 0, Expr(2, EXPR_ADD, Native(2, 7, Args(2, {Const(2, 2), Const(2, 3)})), Const(2, 1))),
                        Assign(2, 1, Const(2, 5)), Assign(3, 2, Const(3, 1))});
    host.Start(root.get());
    EXPECT_TRUE(host.Run());
    EXPECT_TRUE(host.Run());
    ASSERT_EQ(host.m_NativeCalls.size(), 1u);
    EXPECT_EQ(host.m_NativeCalls[0], (CTestHost::CCall{7, {2, 3}, false}));
    EXPECT_EQ(host.Stack(), std::vector<int32>{5});
    EXPECT_EQ(host.GetCurrent()->m_line, 2);
    EXPECT_FALSE(host.IsStopRequested());
    EXPECT_EQ(host.m_Vars[0], 0);
    EXPECT_TRUE(host.Run());
    EXPECT_EQ(host.m_Vars[0], 6);
    EXPECT_EQ(host.m_Vars[1], 5);
    EXPECT_EQ(host.m_Vars[2], 0);
    EXPECT_EQ(host.GetCurrent()->m_line, 3);
}

TEST(CSLCalls, EveryNativeCallOfALineEndsItsOwnRun)
{
    // native1(1); native2(2); v0 = 1     line 2
    CTestHost host;
    auto root = Module({NativeStatement(2, 1, Const(2, 1)), Stmt(2, STMT_CALL_API_SET, 2, Const(2, 2)),
                        Assign(2, 0, Const(2, 1)), Assign(3, 1, Const(3, 1))});
    host.Start(root.get());
    EXPECT_TRUE(host.Run());
    EXPECT_TRUE(host.Run());
    EXPECT_EQ(host.m_NativeCalls.size(), 1u);
    EXPECT_EQ(host.Stack(), std::vector<int32>{1});
    EXPECT_TRUE(host.Run());
    ASSERT_EQ(host.m_NativeCalls.size(), 2u);
    EXPECT_EQ(host.m_NativeCalls[1], (CTestHost::CCall{2, {2}, true}));
    EXPECT_EQ(host.Stack(), std::vector<int32>{2});
    EXPECT_EQ(host.m_Vars[0], 0);
    // The rest of the line: the second result is dropped and v0 assigned.
    EXPECT_TRUE(host.Run());
    EXPECT_EQ(host.m_Vars[0], 1);
    EXPECT_TRUE(host.Stack().empty());
    EXPECT_EQ(host.GetCurrent()->m_line, 3);
}

TEST(CSLCalls, AWaitingModuleCallStopsTheRunAndItsResultIsTaken)
{
    // callmodule 77(4); v0 = modulecall 78(); v1 = 1   line 2
    CTestHost host;
    host.m_ModuleParameters[77] = 1;
    host.m_ModuleResult = 12;
    auto root = Module({Stmt(2, STMT_CALL_MODULE, 77, Const(2, 4)),
                        Assign(2, 0, new CCSLExpression(2, EXPR_CALL_MODULE, 78)), Assign(2, 1, Const(2, 1))});
    host.Start(root.get());
    EXPECT_TRUE(host.Run());
    EXPECT_TRUE(host.Run());
    EXPECT_EQ(host.m_ModuleCalls.size(), 1u);
    EXPECT_EQ(host.Stack(), std::vector<int32>{12});
    EXPECT_TRUE(host.Run());
    ASSERT_EQ(host.m_ModuleCalls.size(), 2u);
    EXPECT_EQ(host.m_ModuleCalls[0], (CTestHost::CCall{77, {4}, false}));
    EXPECT_EQ(host.m_ModuleCalls[1], (CTestHost::CCall{78, {}, false}));
    EXPECT_TRUE(host.Run());
    EXPECT_EQ(host.m_Vars[0], 12);
    EXPECT_EQ(host.m_Vars[1], 1);
    EXPECT_TRUE(host.GetArgumentMarks().empty());
}

TEST(CSLCalls, ADetachedStartHandsItsArgumentsOnAFreshStackAndDoesNotStop)
{
    // startmodule 77(4, 5); v0 = 1      line 2
    for (bool starts : {true, false}) {
        CTestHost host;
        host.m_ModuleStarts = starts;
        host.Push(42);
        size_t capacity = 0;
        auto root = Module({Stmt(2, STMT_START_MODULE, 77, Args(2, {Const(2, 4), Const(2, 5)})), Assign(2, 0, Const(2, 1))});
        host.Start(root.get());
        EXPECT_TRUE(host.Run());
        std::vector<int32>* own = host.GetStack();
        const uint32 freeBefore = CCSLMemoryPool::GetInstance()->GetFreeCount();
        EXPECT_TRUE(host.Run());
        ASSERT_EQ(host.m_ModuleCalls.size(), 1u);
        EXPECT_EQ(host.m_ModuleCalls[0], (CTestHost::CCall{77, {4, 5}, true}));
        ASSERT_EQ(host.m_DetachedStacks.size(), 1u);
        EXPECT_NE(host.m_DetachedStacks[0], own);
        capacity = host.m_DetachedStacks[0]->capacity();
        EXPECT_GE(capacity, static_cast<size_t>(CCSLExecutor::DETACHED_STACK_RESERVE));
        EXPECT_EQ(host.GetStack(), own);
        EXPECT_EQ(host.GetBackupStack(), nullptr);
        EXPECT_EQ(host.Stack(), std::vector<int32>{42});
        EXPECT_EQ(host.m_Vars[0], 1);
        // Either the started module gave it back at its end, or the executor did.
        EXPECT_EQ(CCSLMemoryPool::GetInstance()->GetFreeCount(), freeBefore);
    }
}

TEST(CSLCalls, ACallOfAMissingFunctionEndsTheScriptInThisHost)
{
    CTestHost host;
    auto root = Module({Stmt(2, STMT_CALL_FUNCTION, 3), Assign(3, 0, Const(3, 1))});
    host.Start(root.get());
    host.RunToEnd();
    EXPECT_EQ(host.m_Vars[0], 0);
    EXPECT_EQ(host.GetCurrent(), nullptr);
}

TEST(CSLCalls, ReferenceArgumentsAreHandlesThatNativesReadAndWriteThrough)
{
    // native9(&v3, &local1)     line 3 inside a function, so the local has a frame
    CTestHost host;
    host.m_Vars[3] = 8;
    std::vector<int32> read;
    host.m_Native = [&](const CTestHost::CCall& call) {
        for (int32 handle : call.m_Args) {
            read.push_back(host.ReadReference(handle));
            host.WriteReference(handle, 55);
        }
        return 0;
    };
    host.AddFunction(Function(2, 0, {},
                              NativeStatement(3, 9, Args(3, {Expr(3, EXPR_REFERENCE, nullptr, nullptr, 3),
                                                             Expr(3, EXPR_REFERENCE, nullptr, nullptr, Local(1))}))));
    host.m_Locals[1] = 6;
    auto root = Module({Stmt(4, STMT_CALL_FUNCTION, 0)});
    host.Start(root.get());
    host.RunToEnd();
    EXPECT_EQ(read, (std::vector<int32>{8, 6}));
    EXPECT_EQ(host.m_Vars[3], 55);
    EXPECT_EQ(host.m_Locals[1], 55);
    // A handle is no address: it never is the invalid value and is not the cell's value.
    ASSERT_EQ(host.m_NativeCalls.size(), 1u);
    EXPECT_NE(host.m_NativeCalls[0].m_Args[0], CSL_INVALID_VALUE);
}

TEST(CSLCalls, HandlesOfOtherStoragesStaleOnesAndOnesPastTheEndResolveToNothing)
{
    CTestHost host(4, 2);
    int32 own = host.GetVariableReference(1);
    int32 foreign;
    int32 stale;
    {
        CTestHost other(4, 2);
        foreign = other.GetVariableReference(1);
        stale = other.GetVariableReference(2);
        other.WriteReference(foreign, 3);
        EXPECT_EQ(other.m_Vars[1], 3);
        EXPECT_EQ(host.ReadReference(foreign), CSL_INVALID_VALUE);
        host.WriteReference(foreign, 9);
        EXPECT_EQ(other.m_Vars[1], 3);
        EXPECT_EQ(host.m_Vars, std::vector<int32>(4, 0));
    }
    EXPECT_EQ(host.ReadReference(stale), CSL_INVALID_VALUE);
    // Past the end: no handle is made, and a crafted one does not resolve.
    EXPECT_EQ(host.GetVariableReference(4), CSL_INVALID_VALUE);
    EXPECT_EQ(host.GetVariableReference(Local(0)), CSL_INVALID_VALUE); // no function frame
    EXPECT_EQ(host.GetVariableReference(-1), CSL_INVALID_VALUE);
    EXPECT_EQ(host.ResolveReference(own + 3), nullptr);
    EXPECT_EQ(host.ResolveReference(CSL_INVALID_VALUE), nullptr);
    EXPECT_EQ(host.ResolveReference(1), nullptr);
    host.WriteReference(own, 4);
    EXPECT_EQ(host.m_Vars[1], 4);
    // Binding the storage anew makes the old handles stale.
    host.SetVariableStorage(host.m_Vars.data(), 4);
    EXPECT_EQ(host.ReadReference(own), CSL_INVALID_VALUE);
}

// One parameter takes its own binding path; it must leave every run exactly
// as the general binding does: the same lines, levels, cells and stack, with
// the cells reached directly or through the host, and a parameter declared
// on another line than its function binds by stepping the chain instead.
TEST(CSLCalls, AOneParameterFunctionBindsRunByRunLikeTheGeneralForm)
{
    struct SRun {
        bool m_More;
        int32 m_Line;
        int32 m_Level;
        int32 m_Local;
        std::vector<int32> m_Stack;
        bool operator==(const SRun&) const = default;
    };
    auto trace = [](bool cells, int32 parameterLine) {
        // function f(a) {           line 2 (a on parameterLine)
        //   return a * 3; }         line 3
        // v0 = f(7)                 line 4
        CTestHost host;
        if (cells)
            host.ReachCellsDirectly();
        host.m_Locals[0] = 99;
        auto* parameter = new CCSLFunction(parameterLine, CSL_FUNCTION_PARAMETER, Local(0), nullptr, nullptr, nullptr);
        host.AddFunction(new CCSLFunction(2, 0, 1, parameter, nullptr,
                                          Stmt(3, STMT_RETURN_VALUE, -1, Expr(3, EXPR_MUL, Var(3, Local(0)), Const(3, 3))),
                                          false));
        auto root = Module({Assign(4, 0, CallFn(4, 0, Const(4, 7)))});
        host.Start(root.get());
        std::vector<SRun> runs;
        for (int32 i = 0; i < 20; ++i) {
            const bool more = host.Run();
            runs.push_back({more, more && host.GetCurrent() ? host.GetCurrent()->m_line : -1, host.m_curFunctionLevel,
                            host.m_Locals[0], host.Stack()});
            if (!more)
                break;
        }
        EXPECT_EQ(host.m_Vars[0], 21);
        EXPECT_TRUE(host.GetArgumentMarks().empty());
        return runs;
    };
    // The run pattern of the two-parameter call: the argument waits on the
    // stack when the run reaches line 2 and is bound in that line's run.
    const std::vector<SRun> sameLine = {
        {true, 4, -1, 99, {}}, {true, 2, 0, 99, {7}}, {true, 3, 0, 7, {}},
        {true, 4, 0, 7, {21}}, {true, 1, -1, 7, {}}, {false, -1, -1, 7, {0}},
    };
    EXPECT_EQ(trace(false, 2), sameLine);
    EXPECT_EQ(trace(true, 2), sameLine);
    const std::vector<SRun> otherLine = trace(false, 1);
    EXPECT_EQ(trace(true, 1), otherLine);
    ASSERT_FALSE(otherLine.empty());
    EXPECT_EQ(otherLine.back(), (SRun{false, -1, -1, 7, {0}}));
}

// A return straight from the function's statement list leaves the function
// by a short path; every other place takes the general unwinding. Each place
// must give the caller the same value and end its runs at the same points.
TEST(CSLCalls, AReturnResumesTheCallerWhereverItStandsInTheFunction)
{
    struct SCase {
        const char* m_Name;
        std::function<CCSLStatement*()> m_Body;
        int32 m_Result;
        int32 m_After;
        std::vector<int32> m_Stack;
        std::vector<int32> m_Lines;
    };
    auto ret = [](int32 line) {
        return Stmt(line, STMT_RETURN_VALUE, -1, Expr(line, EXPR_ADD, Var(line, Local(0)), Const(line, 1)));
    };
    const SCase cases[] = {
        {"first statement", [&] { return ret(3); }, 6, 7, {0}, {6, 2, 3, 6, 7, 1}},
        {"after an assignment", [&] { return List({Assign(3, 1, Const(3, 9)), ret(4)}); }, 6, 7, {0}, {6, 2, 3, 4, 6, 7, 1}},
        {"inside an if", [&] { return Stmt(3, STMT_IF, -1, Const(3, 1), ret(4)); }, 6, 7, {0}, {6, 2, 3, 4, 6, 7, 1}},
        {"inside a loop", [&] { return Stmt(3, STMT_WHILE, -1, Const(3, 1), ret(4)); }, 6, 7, {0}, {6, 2, 3, 4, 6, 7, 1}},
        // Only a frame on an earlier line qualifies: none does, and the script ends with the value.
        {"on the function's line", [&] { return ret(2); }, 0, 0, {6}, {6, 2}},
        {"without a value", [&] { return Stmt(3, STMT_RETURN); }, 0, 7, {0}, {6, 2, 3, 6, 7, 1}},
    };
    for (const SCase& c : cases) {
        // function f(a) {           line 2
        //   <body> }                lines 2-4
        // v0 = f(5); v2 = 7         line 6, line 7
        CTestHost host;
        host.AddFunction(Function(2, 0, {Local(0)}, c.m_Body()));
        auto root = Module({Assign(6, 0, CallFn(6, 0, Const(6, 5))), Assign(7, 2, Const(7, 7))});
        host.Start(root.get());
        std::vector<int32> lines;
        while (host.Run() && lines.size() < 50)
            lines.push_back(host.GetCurrent()->m_line);
        EXPECT_EQ(host.m_Vars[0], c.m_Result) << c.m_Name;
        EXPECT_EQ(host.m_Vars[2], c.m_After) << c.m_Name;
        EXPECT_EQ(host.Stack(), c.m_Stack) << c.m_Name;
        EXPECT_EQ(lines, c.m_Lines) << c.m_Name;
    }
}
