// The interpreter's short ways (literal folding, pure expressions computed
// by the node that needs their value) keep the language's schedule: values
// are the operators' own, and a run still stops at every node of another line.

#include "CSLDirTestSupport.h"
#include "CSLTestHost.h"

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
