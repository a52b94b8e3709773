/*
 * Checks how CBezierCurve turns knots into samples, bounds and interpolated points. Each test
 * builds its own curve, adds knots as a position with an incoming and an outgoing handle, and
 * reads the outcome through Evaluate, the bounds or the sample list. Evaluate scales its parameter
 * by the largest x, but by no less than 1, so the knots are chosen to make expected values easy to
 * work out by hand. Stored samples are compared exactly, interpolated points with a tolerance.
 */
#include "engine/services/BezierCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// As a handle this is an offset of nothing from the knot, which makes a segment between two such
// knots a straight line.
constexpr SBezierPoint kZero {0.0f, 0.0f};

TEST(BezierCurve, EmptyCurveGivesOriginAndUnitBounds)
{
    CBezierCurve curve;
    SBezierPoint p = curve.Evaluate(0.5f);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(curve.GetMinBounds().x, 0.0f);
    EXPECT_EQ(curve.GetMinBounds().y, 0.0f);
    EXPECT_EQ(curve.GetMaxBounds().x, 1.0f);
    EXPECT_EQ(curve.GetMaxBounds().y, 1.0f);
    EXPECT_TRUE(curve.GetSamples().empty());
}

TEST(BezierCurve, ClearForgetsKnotsSamplesAndBounds)
{
    CBezierCurve curve;
    // The negative x pulls the lower bound off its default 0; without it the check after Clear
    // could not tell a reset bound from one that never moved.
    curve.AddKnot({-5.0f, 0.0f}, kZero, kZero);
    curve.AddKnot({100.0f, 50.0f}, kZero, kZero);
    EXPECT_EQ(curve.GetMaxBounds().x, 100.0f);
    EXPECT_EQ(curve.GetMinBounds().x, -5.0f);
    curve.Clear();
    EXPECT_EQ(curve.GetKnotCount(), 0);
    EXPECT_TRUE(curve.GetSamples().empty());
    EXPECT_EQ(curve.GetMinBounds().x, 0.0f);
    EXPECT_EQ(curve.GetMaxBounds().x, 1.0f);
    EXPECT_EQ(curve.GetMaxBounds().y, 1.0f);
    EXPECT_EQ(curve.Evaluate(1.0f).y, 0.0f);
}

TEST(BezierCurve, AddKnotReturnsIndexAndResamples)
{
    CBezierCurve curve;
    EXPECT_EQ(curve.AddKnot({0.0f, 0.0f}, kZero, kZero), 0);
    EXPECT_EQ(curve.GetSamples().size(), 1u);
    EXPECT_EQ(curve.AddKnot({10.0f, 20.0f}, kZero, kZero), 1);
    EXPECT_EQ(curve.AddKnot({20.0f, 20.0f}, kZero, kZero), 2);
    // Each segment adds its samples; the shared knot is not repeated.
    EXPECT_EQ(curve.GetSamples().size(), 1u + 2u * CBezierCurve::kSamplesPerSegment);
    EXPECT_EQ(curve.GetSamples().back().x, 20.0f);
    // Index 0 is the first knot, so the samples of the first segment end exactly at this index, on
    // the middle knot.
    EXPECT_EQ(curve.GetSamples()[CBezierCurve::kSamplesPerSegment].x, 10.0f) << "segment ends hit the knots";
}

TEST(BezierCurve, StraightSegmentEvaluatesLinearly)
{
    CBezierCurve curve;
    curve.AddKnot({0.0f, 0.0f}, kZero, kZero);
    curve.AddKnot({10.0f, 20.0f}, kZero, kZero);
    // The largest x is 10, so u = 0.25 asks for x = 2.5; the line rises 2 per unit of x, which
    // gives y = 5.
    struct SCase {
        float m_U, m_X, m_Y;
    } cases[] = {
        {0.0f, 0.0f, 0.0f}, {0.25f, 2.5f, 5.0f}, {0.5f, 5.0f, 10.0f}, {1.0f, 10.0f, 20.0f},
    };
    for (const SCase& c : cases) {
        SBezierPoint p = curve.Evaluate(c.m_U);
        EXPECT_NEAR(p.x, c.m_X, 1e-4f) << c.m_U;
        EXPECT_NEAR(p.y, c.m_Y, 1e-3f) << c.m_U;
    }
}

TEST(BezierCurve, ClampedToFirstAndLastSample)
{
    CBezierCurve curve;
    curve.AddKnot({2.0f, 1.0f}, kZero, kZero);
    curve.AddKnot({10.0f, 9.0f}, kZero, kZero);
    struct SCase {
        float m_U, m_X, m_Y;
    } cases[] = {
        {-1.0f, 2.0f, 1.0f}, // left of everything
        {0.1f, 2.0f, 1.0f},  // x = 1, still left of the first knot
        {1.5f, 10.0f, 9.0f}, // beyond the last knot
        {std::numeric_limits<float>::quiet_NaN(), 2.0f, 1.0f},
    };
    // NaN fails every ordered comparison, so a range check written the other way round could let
    // it through; the first sample is the agreed answer.
    for (const SCase& c : cases) {
        SBezierPoint p = curve.Evaluate(c.m_U);
        EXPECT_EQ(p.x, c.m_X) << c.m_U;
        EXPECT_EQ(p.y, c.m_Y) << c.m_U;
    }
}

TEST(BezierCurve, ScaleIsAtLeastOne)
{
    // The largest knot x is 0.5, so u is scaled by 1 and u = 1 lies beyond the curve.
    CBezierCurve curve;
    curve.AddKnot({0.0f, 0.0f}, kZero, kZero);
    curve.AddKnot({0.5f, 4.0f}, kZero, kZero);
    SBezierPoint end = curve.Evaluate(1.0f);
    EXPECT_EQ(end.x, 0.5f);
    EXPECT_EQ(end.y, 4.0f);
    // x is 0.25, half way to the knot at 0.5, so y is half of 4. Scaling by 0.5 instead would give
    // x = 0.125 and y = 1.
    EXPECT_NEAR(curve.Evaluate(0.25f).y, 2.0f, 1e-3f);
}

TEST(BezierCurve, FlatHandlesEaseStartAndStop)
{
    CBezierCurve curve;
    // Both inner handles are horizontal, so the curve leaves and reaches its knots flat. A
    // straight line would give y = 1 at u = 0.1 and y = 9 at u = 0.9, the limits tested below.
    curve.AddKnot({0.0f, 0.0f}, kZero, {4.0f, 0.0f});
    curve.AddKnot({10.0f, 10.0f}, {-4.0f, 0.0f}, kZero);
    EXPECT_NEAR(curve.Evaluate(0.5f).y, 5.0f, 1e-2f) << "symmetric curve passes the middle";
    EXPECT_LT(curve.Evaluate(0.1f).y, 1.0f) << "slower than linear at the start";
    EXPECT_GT(curve.Evaluate(0.9f).y, 9.0f) << "slower than linear at the stop";
    // Starts below the lowest y so that the first step passes; from then on y may stay level but
    // not fall.
    float previous = -1.0f;
    for (int32 i = 0; i <= 20; ++i) {
        float y = curve.Evaluate(static_cast<float>(i) / 20.0f).y;
        EXPECT_GE(y, previous);
        previous = y;
    }
}

TEST(BezierCurve, NormaliseDividesByUpperBounds)
{
    CBezierCurve curve;
    curve.AddKnot({0.0f, 0.0f}, kZero, kZero);
    curve.AddKnot({10.0f, 20.0f}, kZero, kZero);
    // The plain point is (5, 10); divided by the upper bounds (10, 20) it becomes (0.5, 0.5).
    SBezierPoint p = curve.Evaluate(0.5f, true);
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
}

TEST(BezierCurve, SingleKnotIsItsOnlySample)
{
    CBezierCurve curve;
    // Handles are non-zero on purpose: with no second knot there is no segment for them to bend.
    curve.AddKnot({3.0f, 7.0f}, {1.0f, 1.0f}, {1.0f, 1.0f});
    for (float u : {0.0f, 0.5f, 1.0f}) {
        SBezierPoint p = curve.Evaluate(u);
        EXPECT_EQ(p.x, 3.0f);
        EXPECT_EQ(p.y, 7.0f);
    }
}

} // namespace
