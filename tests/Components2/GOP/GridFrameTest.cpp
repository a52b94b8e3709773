/*
 * Checks the grid frame's arithmetic against exact fixed-point results. A frame is first given an
 * origin and a direction through Init; the tests then map cells to world points, world points back
 * to cells, and one frame onto another. The tolerance test calls a static helper and needs no
 * frame. No state is shared, so the tests run in any order.
 */
#include "Components2/GOP/GridFrame.h"

#include <gtest/gtest.h>

namespace {

// One cell's length in world coordinates, with 12 fractional bits; a bare 205 below is therefore
// about 0.05 of a cell.
constexpr int64 kOne = 4096;

TEST(GridFrameTest, AxesAreStoredSixtyFourTimesLongerWithTheSecondTurnedBack)
{
    CGridFrame frame;
    frame.Init(CFixedVector2(0, 0), CFixedVector2(kOne, 0));
    EXPECT_EQ(frame.m_AxisU, CFixedVector2(262144, 0));
    EXPECT_EQ(frame.m_AxisV, CFixedVector2(0, -262144));
    EXPECT_EQ(frame.GridToWorld(2, 1), CFixedVector2(2 * kOne, -kOne));
    // Direction (3, 4): 0.6 and 0.8 per cell.
    frame.Init(CFixedVector2(0, 0), CFixedVector2(3 * kOne, 4 * kOne));
    // The direction's length 5 is divided out, and fractions are cut, not rounded: 0.6 * 4096 =
    // 2457.6 gives 2457, 0.8 * 4096 = 3276.8 gives 3276.
    EXPECT_EQ(frame.GridToWorld(1, 0), CFixedVector2(2457, 3276));
}

TEST(GridFrameTest, WorldToGridRoundsHalfAwayFromZeroAndAxisOnlyKeepsTheNearerLine)
{
    CGridFrame frame;
    frame.Init(CFixedVector2(10 * kOne, 20 * kOne), CFixedVector2(kOne, 0));
    // Local (a, b) = (x - 10, 20 - z) in this frame.
    auto world = [](double a, double b) {
        // b is subtracted because the second axis points towards negative z for this direction.
        return CFixedVector2(static_cast<int64>((10 + a) * kOne), static_cast<int64>((20 - b) * kOne));
    };
    struct SCase {
        double m_A, m_B;
        bool m_AxisOnly;
        LONG m_I, m_J;
    };
    // With axis-only set, the smaller offset becomes 0; on a tie, as at (2, 2), the second
    // coordinate is kept.
    const SCase cases[] = {
        {0.5, -0.5, false, 1, -1}, {0.49, 0.0, false, 0, 0}, {-0.5, 0.5, false, -1, 1},
        {2.0, 2.0, true, 0, 2},    {3.0, 1.0, true, 3, 0},   {-1.0, 4.0, true, 0, 4},
    };
    for (const SCase& c : cases) {
        // No case expects 99, so a coordinate left unwritten fails the test.
        POINT cell {99, 99};
        frame.WorldToGrid(world(c.m_A, c.m_B), cell, c.m_AxisOnly);
        EXPECT_EQ(cell.x, c.m_I) << c.m_A << " " << c.m_B;
        EXPECT_EQ(cell.y, c.m_J) << c.m_A << " " << c.m_B;
    }
    CFixedVector2 snapped;
    // The result is the distance to the cell centre: 0.25 of a cell, or 1024.
    EXPECT_EQ(frame.SnapToCell(world(1.0, 0.25), snapped, false), kOne / 4);
    EXPECT_EQ(snapped, world(1.0, 0.0));
}

TEST(GridFrameTest, ToleranceTakesTheSmallerBoundFirst)
{
    struct SCase {
        int64 m_Reference, m_Value, m_Tolerance;
        bool m_Expected;
    };
    // Both bounds are inclusive, also below zero: -4096 with 205 accepts -4301 to -3891.
    const SCase cases[] = {
        {4096, 4300, 205, true},   {4096, 4301, 205, true},   {4096, 4302, 205, false},
        {4096, 3891, 205, true},   {4096, 3890, 205, false},  {-4096, -4301, 205, true},
        {-4096, -3891, 205, true}, {-4096, -4302, 205, false}, {0, 0, 0, true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CGridFrame::IsWithinTolerance(c.m_Reference, c.m_Value, c.m_Tolerance), c.m_Expected)
            << c.m_Reference << " " << c.m_Value;
}

TEST(GridFrameTest, AlignFrameSnapsAQuarterTurnedFrameOntoTheGrid)
{
    CGridFrame grid;
    grid.Init(CFixedVector2(0, 0), CFixedVector2(0, kOne));
    CGridFrame other;
    // Off the cell point (5, 3) by 100 and -50, both within the 205 passed below.
    other.Init(CFixedVector2(5 * kOne + 100, 3 * kOne - 50), CFixedVector2(kOne, 0));
    EXPECT_TRUE(grid.AlignFrame(other, 205));
    EXPECT_EQ(other.m_Origin, CFixedVector2(5 * kOne, 3 * kOne));
    EXPECT_EQ(other.m_AxisU, CFixedVector2(262144, 0));
    EXPECT_EQ(other.m_AxisV, CFixedVector2(0, -262144));
    // Too far from a cell centre, or turned by 45 degrees: unchanged.
    CGridFrame far;
    far.Init(CFixedVector2(5 * kOne + 1000, 3 * kOne), CFixedVector2(kOne, 0));
    // AlignFrame changes its argument in place, so the comparison needs a copy taken beforehand.
    const CGridFrame before = far;
    EXPECT_FALSE(grid.AlignFrame(far, 205));
    EXPECT_EQ(far.m_Origin, before.m_Origin);
    CGridFrame turned;
    // The origin lies exactly on a cell point, so only the angle can cause the refusal.
    turned.Init(CFixedVector2(5 * kOne, 3 * kOne), CFixedVector2(kOne, kOne));
    EXPECT_FALSE(grid.AlignFrame(turned, 205));
}

} // namespace
