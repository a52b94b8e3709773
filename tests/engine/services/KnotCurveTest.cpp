/*
 * Checks how a knot curve picks and blends two knots for a position, then applies scale and
 * offset. A helper builds the curve for a table of cases, and a second test covers defaults, knot
 * order and clearing.
 */
#include "engine/services/KnotCurve.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

using Knots = std::vector<std::pair<float, float>>;

// The 7, 8 and 9 fill the knot's further values, so an Evaluate that read the wrong one would miss
// the expected results.
CKnotCurve Curve(const Knots& knots, float scale = 1.0f, float offset = 0.0f)
{
    CKnotCurve curve;
    for (const auto& knot : knots)
        curve.AddKnot(knot.first, knot.second, 7.0f, 8.0f, 9.0f);
    curve.SetScale(scale);
    curve.SetOffset(offset);
    return curve;
}

TEST(KnotCurveTest, EvaluateSearchesTheBracketOverTheListInItsOrder)
{
    struct SCase
    {
        Knots m_Knots;
        float m_Scale;
        float m_Offset;
        float m_X;
        float m_Value;
    };
    const Knots line = {{0, 0}, {10, 100}};
    const Knots sorted = {{0, 0}, {5, 20}, {10, 100}};
    // Not sorted: the search keeps the first knot as the lower one.
    const Knots unsorted = {{10, 100}, {0, 0}, {5, 20}};
    const Knots same = {{3, 10}, {3, 30}};
    // For the sorted knots at 7, the bracket is 5 to 10: 20 + 2/5 x 80 = 52. With scale 2 and
    // offset 1 that becomes 2 x 52 + 1 = 105.
    const SCase cases[] = {
        {line, 1, 0, 5, 50},
        {line, 1, 0, -5, 0},     // clamped below
        {line, 1, 0, 15, 100},   // above the upper knot
        {line, 1, 0, 10, 100},
        {sorted, 1, 0, 7, 52},
        {sorted, 1, 0, 5, 20},   // a knot at x is the upper one
        {sorted, 1, 0, 2.5f, 10},
        {sorted, 2, 1, 7, 105},  // scale, then offset
        {unsorted, 1, 0, 2, 20},
        {unsorted, 1, 0, 7, 20},
        {same, 1, 0, 3, 10},     // equal positions give the lower value
        {same, 1, 0, 4, 30},
        {{{4, 7}}, 3, 1, -100, 22},  // one knot: offset + scale x value
        {{{4, 7}}, 3, 1, 100, 22},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_X);
        EXPECT_NEAR(Curve(c.m_Knots, c.m_Scale, c.m_Offset).Evaluate(c.m_X), c.m_Value, 1e-4f);
    }
}

TEST(KnotCurveTest, ANewCurveHasItsDefaultsAndKeepsTheKnotsInOrder)
{
    CKnotCurve curve;
    EXPECT_EQ(curve.GetScale(), 1.0f);
    EXPECT_EQ(curve.GetOffset(), 0.0f);
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
    curve.SetDefaultValue(9.0f);
    curve.SetScale(5.0f);
    EXPECT_EQ(curve.Evaluate(3.0f), 9.0f) << "no knots: the default, unscaled";
    curve.AddKnot(2.0f, 1.0f, 2.0f, 3.0f, 4.0f);
    curve.AddKnot(1.0f, 5.0f);
    ASSERT_EQ(curve.GetKnots().size(), 2u);
    // Position 2 stays ahead of 1: AddKnot appends and does not sort.
    EXPECT_EQ(curve.GetKnots()[0].m_Position, 2.0f);
    EXPECT_EQ(curve.GetKnots()[0].m_Values[3], 4.0f);
    EXPECT_EQ(curve.GetKnots()[1].m_Position, 1.0f);
    curve.Clear();
    // Clear drops the knots but keeps the default value, still returned as 9 and not 45 despite
    // the scale of 5.
    EXPECT_EQ(curve.Evaluate(3.0f), 9.0f);
}
} // namespace
