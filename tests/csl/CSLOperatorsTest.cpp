/*
 * Checks the values the executor computes for single expressions and statements, mostly at the
 * edges of the int32 range and of arrays. Most tests walk a table and give each row a fresh
 * CTestHost, so no variable or stack value carries over. Expressions go through Evaluate and are
 * judged by the one value they leave on the stack; statements are run directly and judged by the
 * variables they change and by an empty stack.
 */
#include "CSLTestHost.h"

#include <gtest/gtest.h>

using namespace CSLTree;

namespace
{

constexpr int32 MIN = INT32_MIN;
constexpr int32 MAX = INT32_MAX;

// Runs a lone expression to its end and answers what it left on the stack.
int32 Evaluate(CTestHost& host, GpeExecutable* expr)
{
    // The caller keeps ownership of the tree, which must outlive the run. A value left from an
    // earlier evaluation would upset the count below, so clear the stack before using a host
    // again.
    host.Start(expr);
    host.RunToEnd();
    EXPECT_EQ(host.GetCurrent(), nullptr);
    EXPECT_EQ(host.Stack().size(), 1u);
    // A failed expectation does not stop the test, so an empty stack still needs an answer here.
    return host.Stack().empty() ? 0 : host.Stack().back();
}

struct CBinaryCase {
    int32 m_Type;
    int32 m_Left;
    int32 m_Right;
    int32 m_Expected;
};

} // namespace

TEST(CSLOperators, BinaryResultsOverATableOfOperands)
{
    // Results keep their low 32 bits: 65536 * 65536 is 2^32 and gives 0, MAX * 2 is 2^32 - 2 and
    // gives -2. Division rounds towards zero and the remainder takes the sign of the left operand,
    // so -7 / 2 is -3 with remainder -1. A zero divisor gives 0. MIN / -1 does not fit an int32
    // and would be undefined in plain C++, so its rows pin MIN and remainder 0.
    const CBinaryCase cases[] = {
        {EXPR_ADD, MIN, 1, -2147483647},
        {EXPR_ADD, MAX, 1, MIN},
        {EXPR_ADD, MIN, -1, MAX},
        {EXPR_ADD, -1, -1, -2},
        {EXPR_SUB, MIN, 1, MAX},
        {EXPR_SUB, 0, MIN, MIN},
        {EXPR_SUB, 5, 7, -2},
        {EXPR_MUL, 65536, 65536, 0},
        {EXPR_MUL, MIN, -1, MIN},
        {EXPR_MUL, MAX, 2, -2},
        {EXPR_MUL, -3, 7, -21},
        {EXPR_DIV, 7, 0, 0},
        {EXPR_DIV, -7, 2, -3},
        {EXPR_DIV, 7, -2, -3},
        {EXPR_DIV, -1, -1, 1},
        {EXPR_DIV, MIN, -1, MIN},
        {EXPR_DIV, MIN, 1, MIN},
        {EXPR_DIV, 0, -1, 0},
        {EXPR_MOD, 7, 0, 0},
        {EXPR_MOD, -7, 2, -1},
        {EXPR_MOD, 7, -2, 1},
        {EXPR_MOD, MIN, -1, 0},
        {EXPR_MOD, MIN, 3, -2},
        {EXPR_MOD, MIN, 0, 0},
        {EXPR_LESS_EQUAL, MIN, -1, 1},
        {EXPR_LESS_EQUAL, 0, 0, 1},
        {EXPR_LESS_EQUAL, 0, -1, 0},
        {EXPR_LESS, 0, 0, 0},
        {EXPR_LESS, -1, 0, 1},
        {EXPR_LESS, MIN, MAX, 1},
        {EXPR_GREATER_EQUAL, -1, MIN, 1},
        {EXPR_GREATER_EQUAL, -1, 0, 0},
        {EXPR_GREATER, MIN, MAX, 0},
        {EXPR_GREATER, 0, -1, 1},
        {EXPR_NOT_EQUAL, MIN, MIN, 0},
        {EXPR_NOT_EQUAL, 0, -1, 1},
        {EXPR_EQUAL, MIN, MIN, 1},
        {EXPR_EQUAL, 0, -1, 0},
    };
    for (const CBinaryCase& c : cases) {
        CTestHost host;
        std::unique_ptr<GpeExecutable> expr(Expr(1, c.m_Type, Const(1, c.m_Left), Const(1, c.m_Right)));
        EXPECT_EQ(Evaluate(host, expr.get()), c.m_Expected)
            << "kind " << c.m_Type << " of " << c.m_Left << " and " << c.m_Right;
    }
}

TEST(CSLOperators, UnaryResults)
{
    // MIN has no positive counterpart and negates to itself. Not answers only 0 or 1, and a
    // negative operand counts as true.
    const struct {
        int32 m_Type;
        int32 m_Operand;
        int32 m_Expected;
    } cases[] = {
        {EXPR_NEGATE, MIN, MIN}, {EXPR_NEGATE, 5, -5}, {EXPR_NEGATE, -1, 1}, {EXPR_NEGATE, MAX, -MAX},
        {EXPR_NOT, 5, 0},        {EXPR_NOT, 0, 1},     {EXPR_NOT, MIN, 0},   {EXPR_NOT, -1, 0},
    };
    for (const auto& c : cases) {
        CTestHost host;
        std::unique_ptr<GpeExecutable> expr(Expr(1, c.m_Type, Const(1, c.m_Operand)));
        EXPECT_EQ(Evaluate(host, expr.get()), c.m_Expected) << "kind " << c.m_Type << " of " << c.m_Operand;
    }
}

TEST(CSLOperators, AndOrYieldTheDecidingOperandAndRunTheRightOneOnlyWhenNeeded)
{
    const int32 global = 99;
    const struct {
        int32 m_Type;
        int32 m_Left;
        int32 m_Expected;
        bool m_RightRuns;
    } cases[] = {
        {EXPR_AND, 3, 7, true}, {EXPR_AND, 0, 0, false}, {EXPR_AND, MIN, 7, true}, {EXPR_AND, -1, 7, true},
        {EXPR_OR, 5, 5, false}, {EXPR_OR, 0, 7, true},   {EXPR_OR, -1, -1, false}, {EXPR_OR, MIN, MIN, false},
    };
    for (const auto& c : cases) {
        CTestHost host;
        // The right operand reads this global, and the host records global reads, so the size of
        // m_GlobalReads shows whether the right side ran. The result is an operand and not a truth
        // value: 3 && 7 gives 7, and 5 || 7 gives 5 without any read.
        host.m_Globals[global] = 7;
        std::unique_ptr<GpeExecutable> expr(
            Expr(1, c.m_Type, Const(1, c.m_Left), Expr(1, EXPR_GLOBAL, nullptr, nullptr, global)));
        EXPECT_EQ(Evaluate(host, expr.get()), c.m_Expected) << "kind " << c.m_Type << " of " << c.m_Left;
        EXPECT_EQ(host.m_GlobalReads.size(), c.m_RightRuns ? 1u : 0u) << "kind " << c.m_Type << " of " << c.m_Left;
    }
}

TEST(CSLOperators, EmptyStackPopsMinusOneWhichAConditionTakesAsTrue)
{
    CTestHost host;
    EXPECT_EQ(host.Pop(), -1);
    EXPECT_TRUE(host.Stack().empty());

    // The native pushes no result, so the condition pops an empty stack.
    host.m_NativePushesNothing = true;
    std::unique_ptr<CCSLFunction> root(
        Function(1, -1, {}, List({Stmt(2, STMT_IF, -1, Native(2, 5), Assign(3, 0, Const(3, 9))), Assign(4, 1, Const(4, 4))})));
    host.Start(root.get());
    host.RunToEnd();
    EXPECT_EQ(host.m_Vars[0], 9);
    EXPECT_EQ(host.m_Vars[1], 4);
}

TEST(CSLOperators, ElementReadsOutsideTheArrayGiveTheInvalidValue)
{
    const struct {
        int32 m_Index;
        int32 m_Expected;
    } cases[] = {{-1, CSL_INVALID_VALUE}, {0, 10}, {2, 30}, {3, CSL_INVALID_VALUE}, {MIN, CSL_INVALID_VALUE}};
    for (const auto& c : cases) {
        CTestHost host;
        host.m_Vars[2] = 10;
        host.m_Vars[3] = 20;
        host.m_Vars[4] = 30;
        // This variable lies just past the three elements v2 to v4. Index 3 must give the invalid
        // value and not the 40 stored here.
        host.m_Vars[5] = 40;
        std::unique_ptr<GpeExecutable> expr(Element(1, 2, Const(1, c.m_Index), 3));
        EXPECT_EQ(Evaluate(host, expr.get()), c.m_Expected) << "index " << c.m_Index;
    }
}

TEST(CSLOperators, LocalArraysCountDownwardsInIdsAndNeedAFunctionFrame)
{
    CTestHost host;
    host.m_Locals[1] = 11;
    host.m_Locals[2] = 12;
    // A two-element array that starts at local 1, so index 1 means local 2, which holds 12.
    std::unique_ptr<GpeExecutable> second(Element(1, Local(1), Const(1, 1), 2));
    EXPECT_EQ(Evaluate(host, second.get()), CSL_INVALID_VALUE);
    // The first evaluation left its result here, and Evaluate expects exactly one value.
    host.GetStack()->clear();
    // Level 0 stands for a running function; at the host's initial level the same read was
    // invalid.
    host.m_curFunctionLevel = 0;
    EXPECT_EQ(Evaluate(host, second.get()), 12);
    EXPECT_EQ(CCSLExecutor::ElementId(Local(1), 1), Local(2));
    // Ids of module variables count upwards instead: 4 + 3 is 7. A base of -1 or a negative index
    // gives -1, the id of no variable.
    EXPECT_EQ(CCSLExecutor::ElementId(4, 3), 7);
    EXPECT_EQ(CCSLExecutor::ElementId(-1, 3), -1);
    EXPECT_EQ(CCSLExecutor::ElementId(4, -1), -1);
}

TEST(CSLOperators, ElementAssignmentsOutsideTheArrayChangeNothing)
{
    const struct {
        int32 m_Index;
        std::vector<int32> m_Expected;
    } cases[] = {
        {-1, {0, 1, 2, 3, 4, 5}}, {0, {0, 1, 99, 3, 4, 5}}, {2, {0, 1, 2, 3, 99, 5}}, {3, {0, 1, 2, 3, 4, 5}}};
    for (const auto& c : cases) {
        // Six variables, so v5 exists behind the array v2 to v4. Index 3 is therefore refused by
        // the array's length and not by the number of variables.
        CTestHost host(6, 1);
        for (int32 i = 0; i < 6; ++i)
            host.m_Vars[static_cast<size_t>(i)] = i;
        // The value 99 comes before the index, and the final 3 is the array's length. Index 2
        // writes to v4.
        std::unique_ptr<CCSLStatement> statement(
            new CCSLStatement(1, STMT_ASSIGN_ELEMENT, 2, Const(1, 99), Const(1, c.m_Index), nullptr, 3));
        host.Start(statement.get());
        host.RunToEnd();
        EXPECT_EQ(host.m_Vars, c.m_Expected) << "index " << c.m_Index;
        // Value and index must be taken off the stack even when the write is dropped.
        EXPECT_TRUE(host.Stack().empty());
    }
}

TEST(CSLOperators, AssignmentKindsWrapAndDivideByZeroToZero)
{
    // Increment and decrement step by one although their rows pass 0 as value, and they wrap like
    // the other kinds: MAX + 1 is MIN.
    const struct {
        int32 m_Type;
        int32 m_Start;
        int32 m_Value;
        int32 m_Expected;
    } cases[] = {
        {STMT_ASSIGN, 3, 8, 8},          {STMT_ADD_ASSIGN, MAX, 1, MIN},  {STMT_SUB_ASSIGN, MIN, 1, MAX},
        {STMT_MUL_ASSIGN, -4, 5, -20},   {STMT_DIV_ASSIGN, -7, 2, -3},    {STMT_DIV_ASSIGN, 7, 0, 0},
        {STMT_DIV_ASSIGN, MIN, -1, MIN}, {STMT_INCREMENT, MAX, 0, MIN},   {STMT_DECREMENT, MIN, 0, MAX},
    };
    for (const auto& c : cases) {
        CTestHost host;
        host.m_Vars[1] = c.m_Start;
        // The statement runs without a module around it, so no implicit result is pushed and the
        // stack must end empty.
        std::unique_ptr<CCSLStatement> statement(Stmt(1, c.m_Type, 1, Const(1, c.m_Value)));
        host.Start(statement.get());
        host.RunToEnd();
        EXPECT_EQ(host.m_Vars[1], c.m_Expected) << "kind " << c.m_Type;
        EXPECT_TRUE(host.Stack().empty()) << "kind " << c.m_Type;
    }
}

TEST(CSLOperators, UnknownVariablesReadInvalidAndIgnoreWrites)
{
    CTestHost host(2, 2);
    // No variable, the first id past the two variables, one far beyond, a local that would fit but
    // has no running function, and a local past the two slots.
    const int32 ids[] = {-1, 2, 1000, Local(0), Local(2)};
    for (int32 id : ids) {
        EXPECT_EQ(host.GetVariable(id), CSL_INVALID_VALUE) << id;
        host.AssignVariable(CSL_ASSIGN, id, 5);
    }
    EXPECT_EQ(host.m_Vars, std::vector<int32>(2, 0));
    EXPECT_EQ(host.m_Locals, std::vector<int32>(2, 0));
    host.m_curFunctionLevel = 0;
    host.AssignVariable(CSL_ASSIGN, Local(1), 5);
    EXPECT_EQ(host.GetVariable(Local(1)), 5);
    EXPECT_EQ(host.GetLocalValue(0, 1), 5);
    EXPECT_EQ(host.GetLocalValue(1, -1), CSL_INVALID_VALUE);
    // Slot 1 holds 5 at level 0, but level 1 has no frame, so the same slot reads as invalid
    // there.
    EXPECT_EQ(host.GetLocalValue(1, 1), CSL_INVALID_VALUE);
}
