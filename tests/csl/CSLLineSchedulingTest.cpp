/*
 * Steps hand-built statement trees through the executor and checks where each run stops. A run
 * works on the nodes of one source line and ends when control reaches another line, so the line
 * numbers given to the nodes decide the outcome as much as the shape of the tree. A test starts a
 * CTestHost on a tree, then either calls Run and looks at variables, current node and stacks in
 * between, or calls RunToEnd and looks at the final state. Break, continue and return unwind by
 * line number too, towards a loop or function that starts on an earlier line.
 */
#include "CSLTestHost.h"

#include <gtest/gtest.h>

using namespace CSLTree;

namespace
{

// The -1 fills the variable slot, which a loop does not use. A null block is allowed and stands
// for empty braces.
CCSLStatement* While(int32 line, GpeExecutable* condition, CCSLStatement* block)
{
    return Stmt(line, STMT_WHILE, -1, condition, block);
}

CCSLStatement* AddTo(int32 line, int32 id, int32 value)
{
    return Stmt(line, STMT_ADD_ASSIGN, id, Const(line, value));
}

CCSLExpression* Less(int32 line, int32 id, int32 value)
{
    return Expr(line, EXPR_LESS, Var(line, id), Const(line, value));
}

CCSLStatement* IfTrue(int32 line, GpeExecutable* condition, CCSLStatement* block)
{
    return Stmt(line, STMT_IF, -1, condition, block);
}

} // namespace

TEST(CSLLineScheduling, EachRunPerformsExactlyTheStepsOfOneLine)
{
    CTestHost host;
    auto root = Module({Assign(2, 0, Const(2, 1)), Assign(2, 1, Const(2, 2)), Assign(2, 2, Const(2, 3)),
                        Assign(3, 3, Const(3, 4)), Assign(4, 4, Const(4, 5))});
    host.Start(root.get());
    const std::vector<std::vector<int32>> after = {
        {0, 0, 0, 0, 0}, // line 1: the root descends into its statements
        {1, 2, 3, 0, 0}, // line 2: three statements in one run
        {1, 2, 3, 4, 0},
        {1, 2, 3, 4, 5},
    };
    for (size_t run = 0; run < after.size(); ++run) {
        EXPECT_TRUE(host.Run()) << "run " << run + 1;
        EXPECT_EQ(std::vector<int32>(host.m_Vars.begin(), host.m_Vars.begin() + 5), after[run]) << "run " << run + 1;
        // An assignment pops what its expression pushed, so nothing may stay on the stack from one
        // run to the next.
        EXPECT_TRUE(host.Stack().empty()) << "run " << run + 1;
    }
    // Back on the root's line: it pushes the implicit result and ends.
    EXPECT_FALSE(host.Run());
    EXPECT_EQ(host.Stack(), std::vector<int32>{0});
    EXPECT_EQ(host.GetCurrent(), nullptr);
    // Running a script that has ended answers false again and must not push a second result.
    EXPECT_FALSE(host.Run());
    EXPECT_EQ(host.Stack(), std::vector<int32>{0});
}

TEST(CSLLineScheduling, ALoopBodyOnItsOwnLineRunsOneLinePerRun)
{
    CTestHost host;
    auto root = Module({While(3, Less(3, 0, 3), AddTo(4, 0, 1)), Assign(5, 1, Var(5, 0))});
    host.Start(root.get());
    EXPECT_TRUE(host.Run()); // root
    for (int32 pass = 1; pass <= 3; ++pass) {
        EXPECT_TRUE(host.Run()); // the test on line 3
        EXPECT_EQ(host.GetCurrent()->m_line, 4);
        EXPECT_EQ(host.m_Vars[0], pass - 1);
        EXPECT_TRUE(host.Run()); // the body on line 4
        EXPECT_EQ(host.m_Vars[0], pass);
        EXPECT_EQ(host.GetCurrent()->m_line, 3);
    }
    EXPECT_TRUE(host.Run()); // the failing test
    EXPECT_EQ(host.GetCurrent()->m_line, 5);
    EXPECT_TRUE(host.Run());
    EXPECT_EQ(host.m_Vars[1], 3);
    EXPECT_FALSE(host.Run());
}

TEST(CSLLineScheduling, AWhileOnOneLineRunsAllItsPassesInOneRun)
{
    CTestHost host;
    auto root = Module({While(2, Less(2, 0, 1000), AddTo(2, 0, 1)), Assign(3, 1, Const(3, 7))});
    host.Start(root.get());
    EXPECT_TRUE(host.Run());
    EXPECT_TRUE(host.Run());
    EXPECT_EQ(host.m_Vars[0], 1000);
    EXPECT_EQ(host.m_Vars[1], 0);
    EXPECT_EQ(host.GetCurrent()->m_line, 3);
}

TEST(CSLLineScheduling, BreakAndContinueOnALaterLineFindTheirLoop)
{
    // while (1)            line 2
    //   v0 += 1; if (v0 == 3) break;      line 3
    // v1 = v0              line 4
    CTestHost host;
    auto breaking = Module({While(2, Const(2, 1),
                                  List({AddTo(3, 0, 1), IfTrue(3, Expr(3, EXPR_EQUAL, Var(3, 0), Const(3, 3)),
                                                               Stmt(3, STMT_BREAK))})),
                            Assign(4, 1, Var(4, 0))});
    host.Start(breaking.get());
    host.RunToEnd();
    EXPECT_EQ(host.m_Vars[0], 3);
    EXPECT_EQ(host.m_Vars[1], 3);

    // while (v0 < 5)       line 2
    //   v0 += 1; if (v0 > 2) continue;    line 3
    //   v1 += 1            line 4
    // v2 = 1               line 5
    CTestHost again;
    auto continuing =
        Module({While(2, Less(2, 0, 5),
                      List({AddTo(3, 0, 1), IfTrue(3, Expr(3, EXPR_GREATER, Var(3, 0), Const(3, 2)), Stmt(3, STMT_CONTINUE)),
                            AddTo(4, 1, 1)})),
                Assign(5, 2, Const(5, 1))});
    again.Start(continuing.get());
    again.RunToEnd();
    EXPECT_EQ(again.m_Vars[0], 5);
    EXPECT_EQ(again.m_Vars[1], 2);
    EXPECT_EQ(again.m_Vars[2], 1);
    EXPECT_TRUE(again.GetExecutionStack().empty());
}

TEST(CSLLineScheduling, BreakOnItsLoopsOwnLineLeavesTheNextLoopOnAnEarlierLine)
{
    // while (v1 < 2)                       line 2
    //   while (1) { v0 += 1; break; }      line 3
    //   v1 += 1                            line 4
    // v2 = 7                               line 5
    CTestHost host;
    auto root = Module({While(2, Less(2, 1, 2), List({While(3, Const(3, 1), List({AddTo(3, 0, 1), Stmt(3, STMT_BREAK)})),
                                                       AddTo(4, 1, 1)})),
                        Assign(5, 2, Const(5, 7))});
    host.Start(root.get());
    host.RunToEnd();
    EXPECT_EQ(host.m_Vars[0], 1);
    EXPECT_EQ(host.m_Vars[1], 0);
    EXPECT_EQ(host.m_Vars[2], 7);
}

TEST(CSLLineScheduling, BreakOrContinueWithoutALoopOnAnEarlierLineRunsTheScriptToItsEnd)
{
    for (int32 kind : {STMT_BREAK, STMT_CONTINUE}) {
        // while (v0 < 5) { v0 += 1; break; }   line 2
        // v1 = 1                               line 3
        CTestHost host;
        auto root = Module({While(2, Less(2, 0, 5), List({AddTo(2, 0, 1), Stmt(2, kind)})), Assign(3, 1, Const(3, 1))});
        host.Start(root.get());
        EXPECT_TRUE(host.Run());
        // The unwinding passes the loop and leaves the root's frame current.
        EXPECT_TRUE(host.Run());
        EXPECT_EQ(host.GetCurrent(), root.get());
        EXPECT_TRUE(host.GetExecutionStack().empty());
        EXPECT_FALSE(host.Run());
        EXPECT_EQ(host.m_Vars[0], 1) << kind;
        EXPECT_EQ(host.m_Vars[1], 0) << kind;
        EXPECT_EQ(host.Stack(), std::vector<int32>{0});
    }
}

TEST(CSLLineScheduling, ReturnOnALaterLineReturnsButOnTheFunctionsOwnLineEndsTheScript)
{
    for (int32 returnLine : {3, 2}) {
        // function f() {          line 2
        //   return 5; }           line returnLine
        // v0 = f()                line 4
        // v1 = 9                  line 5
        CTestHost host;
        host.AddFunction(Function(2, 0, {}, Stmt(returnLine, STMT_RETURN_VALUE, -1, Const(returnLine, 5))));
        auto root = Module({Assign(4, 0, CallFn(4, 0)), Assign(5, 1, Const(5, 9))});
        host.Start(root.get());
        host.RunToEnd();
        if (returnLine == 3) {
            EXPECT_EQ(host.m_Vars[0], 5);
            EXPECT_EQ(host.m_Vars[1], 9);
            EXPECT_EQ(host.Stack(), std::vector<int32>{0});
        } else {
            EXPECT_EQ(host.m_Vars[0], 0);
            EXPECT_EQ(host.m_Vars[1], 0);
            EXPECT_EQ(host.Stack(), std::vector<int32>{5});
        }
        EXPECT_EQ(host.GetCurrent(), nullptr);
        // Either way, no function level and no argument marks may be left behind.
        EXPECT_EQ(host.m_curFunctionLevel, -1) << returnLine;
        EXPECT_TRUE(host.GetArgumentMarks().empty());
    }
}

TEST(CSLLineScheduling, ReturnInTheModuleBodyEndsTheScript)
{
    CTestHost host;
    auto root = Module({Stmt(2, STMT_RETURN), Assign(3, 0, Const(3, 1))});
    host.Start(root.get());
    EXPECT_EQ(host.RunToEnd(), 2);
    EXPECT_EQ(host.m_Vars[0], 0);
    // A return without a value leaves the same single 0 as a module that runs off its end.
    EXPECT_EQ(host.Stack(), std::vector<int32>{0});
}

TEST(CSLLineScheduling, BreakInsideASwitchInsideAWhileLeavesTheWhile)
{
    // while (1)                     line 2
    //   switch (v0)                 line 3
    //     case 0: v0 = 1;           line 4
    //     case 1: break;            line 5
    //   v1 += 1                     line 6
    // v2 = 9                        line 7
    CTestHost host;
    // Cases are chained through their last argument and carry their value in the id slot, so case1
    // has to exist before case0 can point to it.
    CCSLStatement* case1 = Stmt(5, STMT_CASE, 1, Stmt(5, STMT_BREAK));
    CCSLStatement* case0 = Stmt(4, STMT_CASE, 0, Assign(4, 0, Const(4, 1)), case1);
    auto root = Module({While(2, Const(2, 1), List({Stmt(3, STMT_SWITCH, -1, Var(3, 0), case0), AddTo(6, 1, 1)})),
                        Assign(7, 2, Const(7, 9))});
    host.Start(root.get());
    host.RunToEnd();
    EXPECT_EQ(host.m_Vars[0], 1);
    EXPECT_EQ(host.m_Vars[1], 1);
    EXPECT_EQ(host.m_Vars[2], 9);
}

TEST(CSLLineScheduling, EmptyBlocksOfAWhileAndOfAnIfWithAFollowingStatementEndTheRunAfterATrueTest)
{
    // while (v0 < 3) {}   line 2
    CTestHost host;
    auto loop = Module({While(2, Less(2, 0, 3), nullptr), Assign(3, 1, Const(3, 1))});
    host.Start(loop.get());
    EXPECT_TRUE(host.Run());
    // With a body on the same line the loop would repeat within one run. Without one, a true test
    // ends the run at the start of the same node, so three runs make three tests.
    for (int32 test = 0; test < 3; ++test) {
        EXPECT_TRUE(host.Run());
        EXPECT_EQ(host.GetCurrent()->m_line, 2);
        EXPECT_EQ(host.GetPhase(), 0);
    }
    // Nothing in the loop changes v0, so the test sets it from outside to make 3 < 3 fail.
    host.m_Vars[0] = 3;
    EXPECT_TRUE(host.Run());
    EXPECT_EQ(host.GetCurrent()->m_line, 3);

    // if (1) {} v1 = 2; v2 = 3    all on line 2
    CTestHost other;
    auto branch = Module({IfTrue(2, Const(2, 1), nullptr), Assign(2, 1, Const(2, 2)), Assign(2, 2, Const(2, 3))});
    other.Start(branch.get());
    EXPECT_TRUE(other.Run());
    EXPECT_TRUE(other.Run());
    // The true test with its empty block used up this run, so the two assignments wait for the
    // next one although they are on the same line.
    EXPECT_EQ(other.m_Vars[1], 0);
    EXPECT_TRUE(other.Run());
    EXPECT_EQ(other.m_Vars[1], 2);
    EXPECT_EQ(other.m_Vars[2], 3);
}

TEST(CSLLineScheduling, IfElseFormsTakeTheirBranchAndContinueAfterIt)
{
    const struct {
        int32 m_Type;
        int32 m_Condition;
        int32 m_Expected;
    } cases[] = {{STMT_IF, 1, 1}, {STMT_IF, 0, 0}, {STMT_IF_ELSE, 1, 1}, {STMT_IF_ELSE, 0, 2}, {STMT_IF_ELSEIF, 0, 2}};
    for (const auto& c : cases) {
        CTestHost host;
        auto root = Module({Stmt(2, c.m_Type, -1, Const(2, c.m_Condition), Assign(3, 0, Const(3, 1)),
                                 Assign(4, 0, Const(4, 2))),
                            Assign(5, 1, Const(5, 5))});
        host.Start(root.get());
        host.RunToEnd();
        EXPECT_EQ(host.m_Vars[0], c.m_Expected) << c.m_Type << " " << c.m_Condition;
        EXPECT_EQ(host.m_Vars[1], 5) << c.m_Type << " " << c.m_Condition;
        EXPECT_TRUE(host.GetExecutionStack().empty());
    }
}

TEST(CSLLineScheduling, AOneLineEndlessLoopReturnsFromEveryRunAndContinuesOnTheNext)
{
    // while (1) v0 += 1     line 2
    CTestHost host;
    auto root = Module({While(2, Const(2, 1), AddTo(2, 0, 1))});
    host.Start(root.get());
    EXPECT_TRUE(host.Run());
    EXPECT_TRUE(host.Run());
    const int32 first = host.m_Vars[0];
    EXPECT_GT(first, 0);
    EXPECT_EQ(host.GetCurrent()->m_line, 2);
    EXPECT_TRUE(host.Run());
    EXPECT_GT(host.m_Vars[0], first);
    EXPECT_LE(host.m_Vars[0], 2 * first + 1);
    EXPECT_EQ(host.GetCurrent()->m_line, 2);
    // The execution stack must not grow with the number of passes.
    EXPECT_EQ(host.GetExecutionStack().size() <= 3, true);
}

TEST(CSLLineScheduling, BreakInAFunctionDoesNotReachItsCallersLoop)
{
    // function f() {          line 2
    //   break; }              line 3
    // while (v0 < 3)          line 5
    //   v0 += 1; f()          line 6
    // v1 = 1                  line 7
    CTestHost host;
    host.AddFunction(Function(2, 0, {}, Stmt(3, STMT_BREAK)));
    auto root = Module({While(5, Less(5, 0, 3), List({AddTo(6, 0, 1), Stmt(6, STMT_CALL_FUNCTION, 0)})),
                        Assign(7, 1, Const(7, 1))});
    host.Start(root.get());
    host.RunToEnd();
    // The caller's loop starts on a later line, so the unwinding runs down to the root's frame.
    EXPECT_EQ(host.m_Vars[0], 1);
    EXPECT_EQ(host.m_Vars[1], 0);
    EXPECT_EQ(host.m_curFunctionLevel, -1);
    EXPECT_EQ(host.GetCurrent(), nullptr);
}

TEST(CSLLineScheduling, ALocalCallOnTheSameLineRequestsNoStop)
{
    // function g() { v1 = 3; }  v0 = g() + 1; v2 = 4     all on line 2
    CTestHost host;
    host.AddFunction(Function(2, 0, {}, Assign(2, 1, Const(2, 3))));
    auto root = Module({Assign(2, 0, Expr(2, EXPR_ADD, CallFn(2, 0), Const(2, 1))), Assign(2, 2, Const(2, 4)),
                        Assign(3, 3, Const(3, 5))});
    host.Start(root.get());
    EXPECT_TRUE(host.Run());
    EXPECT_TRUE(host.Run());
    EXPECT_EQ(host.m_Vars[1], 3);
    EXPECT_EQ(host.m_Vars[0], 1);
    EXPECT_EQ(host.m_Vars[2], 4);
    EXPECT_EQ(host.m_Vars[3], 0);
    EXPECT_EQ(host.GetCurrent()->m_line, 3);
}
