// The interpreter's short ways (literal folding, pure expressions computed
// by the node that needs their value) keep the language's schedule: values
// are the operators' own, and a run still stops at every node of another line.

#include "CSLDirTestSupport.h"
#include "CSLTestHost.h"
#include "CSLTreeCompare.h"

#include <climits>
#include <functional>

using namespace CSLTree;

TEST(CSLFastPaths, LiteralOperatorsFoldIntoTheirValue)
{
    struct SCase {
        const char* m_Expression;
        bool m_Folded;
        int32 m_Value; // of x, with x 5 before
    };
    const SCase cases[] = {
        {"2 * 3 + 1", true, 7},
        {"- 5", true, -5},
        {"7 / 0", true, 0},
        {"7 % 0", true, 0},
        {"1 && 0 || 9", true, 9},
        {"3 && 4", true, 4},
        {"!0", true, 1},
        {"2147483647 + 1", true, INT_MIN},
        {"x + 1", false, 6},
        {"x * (2 + 3)", false, 25},
    };
    for (const SCase& c : cases) {
        CScriptFolder folder;
        CCSLDir dir("ai", "ai/cslapi.xml", true);
        CRecordingOutput output;
        folder.Write("ai/Fold.csl", std::string("module Fold()\n{\n    var x = 5\n    x = ") + c.m_Expression + "\n}\n");
        CCSLModule module(&output, CZQString("ai/Fold.csl"), &dir, 77, false);
        ASSERT_TRUE(module.IsCompiled()) << c.m_Expression;
        const CCSLStatement* assign = AsStatement(module.GetCode()->m_statements);
        ASSERT_NE(assign, nullptr) << c.m_Expression;
        const CCSLExpression* value = AsExpression(assign->m_expr);
        ASSERT_NE(value, nullptr) << c.m_Expression;
        EXPECT_EQ(value->m_type == EXPR_CONSTANT, c.m_Folded) << c.m_Expression;
        if (c.m_Folded) {
            EXPECT_EQ(value->m_value, c.m_Value) << c.m_Expression;
        }

        CTestHost host(module.GetVarCount(), module.GetLocalVarCount() + 1);
        host.Start(module.GetCode());
        host.RunToEnd();
        EXPECT_EQ(host.m_Vars[0], c.m_Value) << c.m_Expression;
    }
}

// Operands on another line than their operator: each run ends at the first
// node of another line, as if every node took its own steps.
TEST(CSLFastPaths, OperandsOnOtherLinesStillEndTheRun)
{
    struct SCase {
        const char* m_Name;
        std::function<CCSLStatement*()> m_Statement;
        std::vector<int32> m_XAfterRun; // x after runs 2, 3, ... (run 1 enters the statements)
    };
    const SCase cases[] = {
        {"one line", [] { return Assign(2, 0, Expr(2, EXPR_ADD, Var(2, 1), Var(2, 2))); }, {12}},
        // y on line 2, z on line 3: run 2 stops at z, run 3 returns to the sum on line 2, run 4 assigns.
        {"right operand below", [] { return Assign(2, 0, Expr(2, EXPR_ADD, Var(2, 1), Var(3, 2))); }, {0, 0, 12}},
        {"left operand below", [] { return Assign(2, 0, Expr(2, EXPR_SUB, Var(3, 1), Var(2, 2))); }, {0, 0, -2}},
        {"nested below",
         [] { return Assign(2, 0, Expr(2, EXPR_MUL, Var(2, 2), Expr(2, EXPR_ADD, Var(2, 1), Const(4, 1)))); },
         {0, 0, 42}},
        {"condition below",
         [] { return Stmt(2, STMT_IF, -1, Expr(2, EXPR_LESS, Var(2, 1), Var(3, 2)), Assign(4, 0, Const(4, 9))); },
         {0, 0, 0, 9}},
    };
    for (const SCase& c : cases) {
        CTestHost host;
        host.m_Vars[1] = 5;
        host.m_Vars[2] = 7;
        auto root = Module({c.m_Statement()});
        host.Start(root.get());
        EXPECT_TRUE(host.Run()) << c.m_Name;
        for (size_t run = 0; run < c.m_XAfterRun.size(); ++run) {
            host.Run();
            EXPECT_EQ(host.m_Vars[0], c.m_XAfterRun[run]) << c.m_Name << ", run " << run + 2;
        }
        EXPECT_NE(host.GetCurrent(), nullptr) << c.m_Name;
        host.RunToEnd();
        EXPECT_EQ(host.GetCurrent(), nullptr) << c.m_Name;
    }
}

// A host whose variables are the executor's own cells lets the code reach
// them directly: run by run, the same variables, values and positions as
// through the host's operations, for every kind of read and write.
TEST(CSLFastPaths, DirectCellAccessRunsLikeTheHostOperations)
{
    struct SCase {
        const char* m_Name;
        std::function<std::unique_ptr<CCSLFunction>(CTestHost&)> m_Script;
    };
    const auto element = [](int32 line, int32 id, GpeExecutable* value, GpeExecutable* index) {
        return new CCSLStatement(line, STMT_ASSIGN_ELEMENT, id, value, index, nullptr, 3);
    };
    const SCase cases[] = {
        {"compound assignments",
         [](CTestHost&) {
             return Module({Assign(2, 0, Const(2, 5)), Stmt(3, STMT_ADD_ASSIGN, 0, Const(3, 3)),
                            Stmt(4, STMT_SUB_ASSIGN, 0, Var(4, 1)), Stmt(5, STMT_MUL_ASSIGN, 0, Const(5, 4)),
                            Stmt(6, STMT_DIV_ASSIGN, 1, Const(6, 0)), Stmt(7, STMT_INCREMENT, 2),
                            Stmt(8, STMT_DECREMENT, 2), Stmt(9, STMT_DECREMENT, 1),
                            // The right operand on the next line is stepped, not computed inline.
                            Assign(10, 2, Expr(10, EXPR_ADD, Var(10, 0), Var(11, 1)))});
         }},
        {"arrays",
         [element](CTestHost&) {
             // An array of 3 at id 4: writes inside and past both ends, reads
             // inline and stepped, inside and outside.
             return Module({element(2, 4, Const(2, 7), Const(2, 2)), element(3, 4, Const(3, 8), Const(3, 3)),
                            element(4, 4, Const(4, 9), Expr(4, EXPR_NEGATE, Const(4, 1))),
                            element(5, 4, Var(6, 0), Var(5, 1)),
                            Assign(7, 0, Element(7, 4, Const(7, 2), 3)),
                            Assign(8, 1, Element(8, 4, Var(9, 2), 3)),
                            Assign(10, 2, Element(10, 4, Const(10, 5), 3))});
         }},
        {"locals, unknown ids",
         [](CTestHost& host) {
             host.AddFunction(Function(2, 0, {Local(0), Local(1)},
                                       List({Stmt(3, STMT_ADD_ASSIGN, Local(1), Var(3, Local(0))),
                                             Stmt(4, STMT_RETURN_VALUE, -1,
                                                  Expr(4, EXPR_MUL, Var(4, Local(0)), Var(4, Local(1))))})));
             // Locals outside a function, id -1 and an id past the storage change nothing.
             return Module({Assign(5, 0, CallFn(5, 0, Args(5, {Const(5, 6), Var(5, 1)}))),
                            Assign(6, Local(0), Const(6, 3)), Assign(7, 1, Var(7, Local(0))),
                            Assign(8, -1, Const(8, 4)), Assign(9, 100, Const(9, 4)), Assign(10, 2, Var(10, 100))});
         }},
        {"parameters bound from the stack",
         [](CTestHost& host) {
             // Three parameters: a local twice (the earlier one's value stays) and a module variable.
             host.AddFunction(Function(2, 0, {Local(0), 3, Local(0)},
                                       List({Stmt(3, STMT_RETURN_VALUE, -1,
                                                  Expr(3, EXPR_SUB, Var(3, Local(0)), Var(3, 3)))})));
             // Called with three values, with two on an empty stack (the missing one pops -1),
             // as a statement, and with its arguments on another line (bound step by step).
             return Module({Assign(4, 0, CallFn(4, 0, Args(4, {Const(4, 6), Const(4, 9), Var(4, 1)}))),
                            Assign(5, 1, CallFn(5, 0, Args(5, {Const(5, 20), Const(5, 4)}))),
                            Stmt(6, STMT_CALL_FUNCTION, 0, Args(6, {Var(6, 0), Var(6, 1), Const(6, 1)})),
                            Assign(7, 2, CallFn(7, 0, Args(7, {Const(8, 30), Var(7, 1), Const(9, 2)})))});
         }},
    };
    for (const SCase& c : cases) {
        CTestHost through;
        CTestHost direct;
        direct.ReachCellsDirectly();
        for (CTestHost* host : {&through, &direct}) {
            host->m_Vars[1] = 2;
            host->m_Vars[5] = 11;
        }
        auto throughRoot = c.m_Script(through);
        auto directRoot = c.m_Script(direct);
        through.Start(throughRoot.get());
        direct.Start(directRoot.get());
        for (int32 run = 1;; ++run) {
            const bool throughGoesOn = through.Run();
            ASSERT_EQ(direct.Run(), throughGoesOn) << c.m_Name << " run " << run;
            ASSERT_EQ(direct.m_Vars, through.m_Vars) << c.m_Name << " run " << run;
            ASSERT_EQ(direct.m_Locals, through.m_Locals) << c.m_Name << " run " << run;
            ASSERT_EQ(direct.Stack(), through.Stack()) << c.m_Name << " run " << run;
            ASSERT_EQ(direct.GetPhase(), through.GetPhase()) << c.m_Name << " run " << run;
            ASSERT_EQ(direct.GetCurrent() != nullptr, through.GetCurrent() != nullptr) << c.m_Name << " run " << run;
            if (direct.GetCurrent()) {
                ASSERT_EQ(direct.GetCurrent()->m_line, through.GetCurrent()->m_line) << c.m_Name << " run " << run;
            }
            if (!throughGoesOn)
                break;
        }
        EXPECT_GT(through.m_VariableCalls, 0) << c.m_Name;
        EXPECT_EQ(direct.m_VariableCalls, 0) << c.m_Name;
    }
}

// An operator over two leaves computed in place (an argument, an element's
// value and index, a condition) gives what the lone expression's own step
// gives, for every operator, constant and variable operands, on both hosts.
TEST(CSLFastPaths, OperatorsOverLeavesComputedInPlaceMatchTheirOwnStep)
{
    const int32 kinds[] = {EXPR_DIV, EXPR_MUL, EXPR_SUB, EXPR_ADD, EXPR_LESS_EQUAL, EXPR_LESS,
                           EXPR_GREATER_EQUAL, EXPR_GREATER, EXPR_NOT_EQUAL, EXPR_EQUAL, EXPR_MOD};
    const int32 values[] = {INT_MIN, -7, -1, 0, 1, 2, 7, INT_MAX};
    // Left and right operand: 0 a constant, 1 module variable 1, 2 a local (read without a frame).
    const auto leaf = [](int32 form, int32 value, int32 line) -> GpeExecutable* {
        return form == 0 ? Const(line, value) : form == 1 ? Var(line, 1) : Var(line, Local(0));
    };
    for (const bool direct : {false, true})
        for (const int32 kind : kinds)
            for (const int32 l : values)
                for (const int32 r : values)
                    for (int32 form = 0; form < 3; ++form) {
                        const auto make = [&](int32 line) {
                            return Expr(line, kind, leaf(0, l, line), leaf(form, r, line));
                        };
                        CTestHost own;
                        CTestHost inPlace;
                        for (CTestHost* host : {&own, &inPlace}) {
                            host->m_Vars[1] = r;
                            host->m_Locals[0] = r;
                            if (direct)
                                host->ReachCellsDirectly();
                        }
                        std::unique_ptr<GpeExecutable> lone(make(1));
                        own.Start(lone.get());
                        own.RunToEnd();
                        ASSERT_EQ(own.Stack().size(), 1u);
                        const int32 expected = own.Stack().back();
                        // The native's argument, element 0 of the array at id 4, a condition and a
                        // function's returned value (its local reads have a frame there, so only
                        // without a local operand).
                        inPlace.AddFunction(Function(6, 0, {}, List({Stmt(7, STMT_RETURN_VALUE, -1, make(7))})));
                        auto root = Module({Stmt(2, STMT_CALL_API, 9, make(2)),
                                            new CCSLStatement(3, STMT_ASSIGN_ELEMENT, 4, make(3), Const(3, 0), nullptr, 3),
                                            Stmt(4, STMT_IF, -1, make(4), Assign(5, 2, Const(5, 1))),
                                            Assign(8, 3, CallFn(8, 0))});
                        inPlace.Start(root.get());
                        inPlace.RunToEnd();
                        const std::string what = "kind " + std::to_string(kind) + " of " + std::to_string(l) +
                                                 " and " + std::to_string(r) + ", form " + std::to_string(form) +
                                                 (direct ? ", direct" : "");
                        ASSERT_EQ(inPlace.m_NativeCalls.size(), 1u) << what;
                        EXPECT_EQ(inPlace.m_NativeCalls[0].m_Args, std::vector<int32>{expected}) << what;
                        EXPECT_EQ(inPlace.m_Vars[4], expected) << what;
                        EXPECT_EQ(inPlace.m_Vars[2], expected != 0 ? 1 : 0) << what;
                        if (form != 2) {
                            EXPECT_EQ(inPlace.m_Vars[3], expected) << what;
                        }
                    }
}

// Whether an expression is computed in place is worked out once and kept: the
// kept answer follows a changed operand, and a tree read back from its saved
// form answers as the tree it was written from, asked before or not.
TEST(CSLFastPaths, TheKeptInlineAnswerFollowsChangedOperandsAndReadBackTrees)
{
    struct SCase {
        const char* m_Name;
        std::function<CCSLExpression*()> m_Make;
        bool m_Inline;
    };
    const SCase cases[] = {
        {"operator over leaves", [] { return Expr(2, EXPR_ADD, Var(2, 0), Const(2, 1)); }, true},
        {"nested operators", [] { return Expr(2, EXPR_MUL, Expr(2, EXPR_SUB, Var(2, 0), Const(2, 3)), Var(2, 1)); },
         true},
        {"operand on another line", [] { return Expr(2, EXPR_ADD, Var(2, 0), Var(3, 1)); }, false},
        {"call operand", [] { return Expr(2, EXPR_ADD, Var(2, 0), CallFn(2, 0)); }, false},
        {"element read", [] { return Element(2, 4, Expr(2, EXPR_ADD, Var(2, 0), Const(2, 1)), 3); }, true},
    };
    for (const SCase& c : cases)
        for (const bool binary : {false, true})
            for (const bool askedBefore : {false, true}) {
                const std::string what = std::string(c.m_Name) + (binary ? ", binary" : ", text") +
                                         (askedBefore ? ", asked before saving" : "");
                std::unique_ptr<CCSLExpression> tree(c.m_Make());
                if (askedBefore) {
                    EXPECT_EQ(tree->IsInline(), c.m_Inline) << what;
                }
                const std::string bytes = WriteTree(*tree, "Expression", binary);
                CCSLExpression copy;
                ASSERT_TRUE(ReadTree(bytes, "Expression", copy, binary)) << what;
                EXPECT_EQ(copy.IsInline(), c.m_Inline) << what;
                EXPECT_EQ(copy.IsInline(), c.m_Inline) << what << ", asked again";
                EXPECT_EQ(tree->IsInline(), c.m_Inline) << what;
            }

    std::unique_ptr<CCSLExpression> sum(Expr(2, EXPR_ADD, Var(2, 0), Const(2, 1)));
    EXPECT_TRUE(sum->IsInline());
    sum->SetOperand2(CallFn(2, 0));
    EXPECT_FALSE(sum->IsInline());
    sum->SetOperand2(Const(2, 1));
    EXPECT_TRUE(sum->IsInline());
    sum->SetOperand(Var(5, 0));
    EXPECT_FALSE(sum->IsInline());
}
