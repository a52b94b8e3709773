#include "engine/base/SweepStatus.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32 kOne = 4096;
CPPSweepPoint P(int32 x, int32 y) { return CPPSweepPoint {x * kOne, y * kOne}; }
CPPSweepSegment Seg(int32 a, int32 b, CPPSweepPoint pa, CPPSweepPoint pb) { return CPPSweepSegment {a, b, pa, pb}; }
} // namespace

TEST(SweepStatusTest, EmptyStatus)
{
    CPPSweepStatus status(P(0, 0));
    const CPPSweepSegment s = Seg(1, 2, P(5, -1), P(5, 1));
    EXPECT_FALSE(status.Replace(s, P(5, 1)));
    EXPECT_FALSE(status.Remove(s, P(5, 1)));
    EXPECT_TRUE(status.IsEmpty());
    EXPECT_TRUE(status.Insert(s, P(5, 1)));
    EXPECT_EQ(status.GetSegments().size(), 1u);
}

TEST(SweepStatusTest, NearToFarOrderAndTouchedUpdates)
{
    CPPSweepStatus status(P(0, 0));
    // Two vertical sides crossing the +x ray at 5 and at 10.
    const CPPSweepSegment nearSide = Seg(1, 2, P(5, -1), P(5, 1));
    const CPPSweepSegment farSide = Seg(3, 4, P(10, -1), P(10, 1));
    EXPECT_TRUE(status.Insert(farSide, P(10, -1)));
    EXPECT_TRUE(status.Insert(nearSide, P(5, -1)));
    const CPPSweepSegment middle = Seg(5, 6, P(7, -1), P(7, 1));
    EXPECT_FALSE(status.Insert(middle, P(7, -1)));
    ASSERT_EQ(status.GetSegments().size(), 3u);
    EXPECT_EQ(status.GetSegments().front().m_First, 1);
    EXPECT_EQ(status.GetSegments().back().m_First, 3);
    // Replace in place; the point touches the far side only.
    const CPPSweepSegment next = Seg(4, 7, P(10, -1), P(12, -3));
    EXPECT_FALSE(status.Replace(next, P(10, -1)));
    EXPECT_EQ(status.GetSegments().back().m_First, 4);
    // Touching the front one.
    EXPECT_TRUE(status.Remove(nearSide, P(5, 1)));
    EXPECT_EQ(status.GetSegments().front().m_First, 5);
    // A point touching nothing changes nothing.
    EXPECT_FALSE(status.Remove(nearSide, P(50, 50)));
    EXPECT_EQ(status.GetSegments().size(), 2u);
}

TEST(SweepStatusTest, CollinearPointIsOrderedByAxisAndNeverBeforeAnEndPoint)
{
    CPPSweepStatus status(P(0, 0));
    const CPPSweepSegment s = Seg(1, 2, P(2, 0), P(4, 0));
    EXPECT_FALSE(status.IsBefore(s, P(2, 0)));
    EXPECT_FALSE(status.IsBefore(s, P(4, 0)));
    // Beyond the far end on the ray: behind.
    EXPECT_TRUE(status.IsBefore(s, P(6, 0)));
    // Between the origin and the side.
    EXPECT_FALSE(status.IsBefore(s, P(1, 0)));
    // Vertical line: the x rule cannot decide, the y rule does.
    const CPPSweepSegment v = Seg(1, 2, P(0, 2), P(0, 4));
    EXPECT_TRUE(status.IsBefore(v, P(0, 6)));
    EXPECT_FALSE(status.IsBefore(v, P(0, 1)));
}

TEST(SweepStatusTest, ProductsShiftBeforeTheSubtraction)
{
    // Products of 4095 and of -1 raw units: 0 and -1 after the shift.
    EXPECT_EQ(OrientPoints(CPPSweepPoint {0, 0}, CPPSweepPoint {0, 1}, CPPSweepPoint {4095, 0}), 0);
    EXPECT_EQ(OrientPoints(CPPSweepPoint {0, 0}, CPPSweepPoint {0, -1}, CPPSweepPoint {1, 0}), -1);
}
