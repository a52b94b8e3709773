/*
 * Checks the rectangle functions against tables of coordinates, covering normal, touching, empty
 * and inverted input, aliased output and null pointers. Rectangles are built with R and compared
 * through ExpectRect, which prints both sides on a mismatch. The tables for the combining
 * functions hold the two inputs, the expected output and the expected return value, where FALSE
 * goes with a zeroed output.
 */
#include "platform/Rect.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by argument-dependent lookup from the test macros.
static std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

RECT R(LONG l, LONG t, LONG r, LONG b)
{
    return RECT{l, t, r, b};
}

void ExpectRect(const RECT& got, const RECT& want)
{
    // A failed expectation does not end the test, so the remaining rows of a table are still
    // checked.
    EXPECT_TRUE(EqualRect(&got, &want)) << "got " << got << " want " << want;
}

const RECT kZero = {0, 0, 0, 0};

} // namespace

TEST(Rect, SetCopyEqual)
{
    RECT r;
    EXPECT_EQ(SetRect(&r, 1, 2, 3, 4), TRUE);
    ExpectRect(r, R(1, 2, 3, 4));
    RECT c;
    EXPECT_EQ(CopyRect(&c, &r), TRUE);
    ExpectRect(c, R(1, 2, 3, 4));
    EXPECT_EQ(SetRectEmpty(&r), TRUE);
    ExpectRect(r, kZero);

    // Equality compares coordinates: two different empty rectangles differ.
    const RECT e1 = R(5, 5, 5, 9);
    const RECT e2 = R(0, 0, 0, 0);
    EXPECT_EQ(EqualRect(&e1, &e2), FALSE);
    EXPECT_EQ(EqualRect(&e1, &e1), TRUE);
}

TEST(Rect, IsRectEmpty)
{
    // A rectangle is empty unless right is greater than left and bottom is greater than top. (5,
    // 5, 3, 9) is 4 high but still empty, because 3 is less than 5.
    const struct
    {
        RECT r;
        BOOL empty;
    } cases[] = {
        {R(0, 0, 1, 1), FALSE},
        {R(0, 0, 0, 1), TRUE},     // zero width
        {R(0, 0, 1, 0), TRUE},     // zero height
        {R(5, 5, 3, 9), TRUE},     // inverted
        {R(5, 9, 9, 5), TRUE},
        {R(-10, -10, -9, -9), FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRectEmpty(&c.r), c.empty) << c.r;
    // A null pointer counts as empty here, whereas the other functions that return a result answer
    // null with FALSE.
    EXPECT_EQ(IsRectEmpty(nullptr), TRUE);
}

TEST(Rect, PtInRectIsExclusiveAtRightAndBottom)
{
    // Left and top belong to the rectangle, right and bottom do not. With 10 to 30 across, x = 29
    // is inside and x = 30 is outside.
    const RECT r = R(10, 20, 30, 40);
    const struct
    {
        POINT p;
        BOOL inside;
    } cases[] = {
        {{10, 20}, TRUE},
        {{29, 39}, TRUE},
        {{30, 25}, FALSE},
        {{15, 40}, FALSE},
        {{9, 25}, FALSE},
        {{15, 19}, FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PtInRect(&r, c.p), c.inside) << c.p.x << ", " << c.p.y;
    // Left equals right, so no x can satisfy both 10 <= x and x < 10.
    const RECT empty = R(10, 10, 10, 20);
    EXPECT_EQ(PtInRect(&empty, POINT{10, 15}), FALSE);
}

TEST(Rect, InflateAndOffset)
{
    RECT r = R(10, 20, 30, 40);
    // A positive amount moves both sides outward and a negative one moves them inward: left 10 - 2
    // = 8 and right 30 + 2 = 32, but top 20 + 3 = 23 and bottom 40 - 3 = 37.
    EXPECT_EQ(InflateRect(&r, 2, -3), TRUE);
    ExpectRect(r, R(8, 23, 32, 37));
    EXPECT_EQ(OffsetRect(&r, -8, 100), TRUE);
    ExpectRect(r, R(0, 123, 24, 137));
    // Coordinates wrap instead of overflowing.
    RECT big = R(0, 0, INT32_MAX, 0);
    OffsetRect(&big, 1, 0);
    ExpectRect(big, R(1, 0, INT32_MIN, 0));
}

TEST(Rect, IntersectRect)
{
    // The overlap takes the larger left and top and the smaller right and bottom. In the first row
    // max(0, 5) = 5 and min(10, 15) = 10 give (5, 5, 10, 10). Touching edges leave zero width or
    // height, which counts as no overlap.
    const struct
    {
        RECT a, b, out;
        BOOL result;
    } cases[] = {
        {R(0, 0, 10, 10), R(5, 5, 15, 15), R(5, 5, 10, 10), TRUE},
        {R(0, 0, 10, 10), R(2, 3, 4, 5), R(2, 3, 4, 5), TRUE},
        {R(0, 0, 10, 10), R(10, 0, 20, 10), kZero, FALSE},   // touching edges only
        {R(0, 0, 10, 10), R(0, 10, 10, 20), kZero, FALSE},
        {R(0, 0, 10, 10), R(20, 20, 30, 30), kZero, FALSE},
        {R(0, 0, 10, 10), R(3, 3, 3, 8), kZero, FALSE},      // empty input inside
        {R(5, 5, 1, 1), R(0, 0, 10, 10), kZero, FALSE},      // inverted input
        {R(-5, -5, 5, 5), R(-10, 0, 0, 10), R(-5, 0, 0, 5), TRUE},
    };
    for (const auto& c : cases) {
        // The output starts with values that no row expects, so a call that returns FALSE without
        // zeroing it is noticed.
        RECT out = R(99, 99, 99, 99);
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.result) << c.a << " & " << c.b;
        ExpectRect(out, c.out);
    }
}

TEST(Rect, UnionRect)
{
    // The result is the bounding box, including any gap between the inputs: (0, 0, 1, 1) and (20,
    // 30, 21, 31) give (0, 0, 21, 31). An empty input must be left out, or (50, 50, 50, 60) would
    // stretch the third row to 50 and 60.
    const struct
    {
        RECT a, b, out;
        BOOL result;
    } cases[] = {
        {R(0, 0, 10, 10), R(5, 5, 15, 15), R(0, 0, 15, 15), TRUE},
        {R(0, 0, 1, 1), R(20, 30, 21, 31), R(0, 0, 21, 31), TRUE},
        {R(0, 0, 10, 10), R(50, 50, 50, 60), R(0, 0, 10, 10), TRUE},   // empty b ignored
        {R(-50, -50, -60, -40), R(1, 2, 3, 4), R(1, 2, 3, 4), TRUE},   // empty a ignored
        {R(0, 0, 0, 0), R(5, 5, 5, 5), kZero, FALSE},
        {R(3, 3, 1, 1), R(7, 7, 7, 9), kZero, FALSE},
    };
    for (const auto& c : cases) {
        RECT out = R(99, 99, 99, 99);
        EXPECT_EQ(UnionRect(&out, &c.a, &c.b), c.result) << c.a << " | " << c.b;
        ExpectRect(out, c.out);
    }
}

TEST(Rect, SubtractRectOnlyCutsWhenAFullSideIsCovered)
{
    // The output is a single rectangle, so b is cut away only if what remains of a is one
    // rectangle too. A band from 4 to 6 over the full height would leave two pieces, and a is
    // returned whole. TRUE therefore means that the result is not empty, not that something was
    // cut.
    const struct
    {
        RECT a, b, out;
        BOOL result;
    } cases[] = {
        // b covers a's full height on the left: a loses its left part.
        {R(0, 0, 10, 10), R(-5, -5, 4, 15), R(4, 0, 10, 10), TRUE},
        // ... on the right.
        {R(0, 0, 10, 10), R(6, 0, 20, 10), R(0, 0, 6, 10), TRUE},
        // Full width at the top and at the bottom.
        {R(0, 0, 10, 10), R(0, -1, 10, 3), R(0, 3, 10, 10), TRUE},
        {R(0, 0, 10, 10), R(-1, 7, 11, 12), R(0, 0, 10, 7), TRUE},
        // A hole in the middle, a corner, a band through the middle: unchanged.
        {R(0, 0, 10, 10), R(3, 3, 6, 6), R(0, 0, 10, 10), TRUE},
        {R(0, 0, 10, 10), R(5, 5, 15, 15), R(0, 0, 10, 10), TRUE},
        {R(0, 0, 10, 10), R(4, -1, 6, 11), R(0, 0, 10, 10), TRUE},
        // No overlap: unchanged.
        {R(0, 0, 10, 10), R(20, 20, 30, 30), R(0, 0, 10, 10), TRUE},
        {R(0, 0, 10, 10), R(0, 0, 0, 0), R(0, 0, 10, 10), TRUE},
        // b covers all of a.
        {R(0, 0, 10, 10), R(0, 0, 10, 10), kZero, FALSE},
        {R(0, 0, 10, 10), R(-1, -1, 11, 11), kZero, FALSE},
        // Empty a.
        {R(5, 5, 5, 10), R(0, 0, 1, 1), kZero, FALSE},
    };
    for (const auto& c : cases) {
        RECT out = R(99, 99, 99, 99);
        EXPECT_EQ(SubtractRect(&out, &c.a, &c.b), c.result) << c.a << " - " << c.b;
        ExpectRect(out, c.out);
    }
}

TEST(Rect, ResultMayAliasAnInput)
{
    RECT a = R(0, 0, 10, 10);
    const RECT b = R(5, 5, 15, 15);
    // The output is the first input here and the second input in the union below. A side written
    // before both inputs are fully read would spoil the rest of the calculation.
    EXPECT_EQ(IntersectRect(&a, &a, &b), TRUE);
    ExpectRect(a, R(5, 5, 10, 10));

    RECT u = R(0, 0, 10, 10);
    EXPECT_EQ(UnionRect(&u, &b, &u), TRUE);
    ExpectRect(u, R(0, 0, 15, 15));

    RECT s = R(0, 0, 10, 10);
    const RECT cut = R(6, 0, 20, 10);
    EXPECT_EQ(SubtractRect(&s, &s, &cut), TRUE);
    ExpectRect(s, R(0, 0, 6, 10));
}

TEST(Rect, NullPointersFail)
{
    // Several of the failing calls name r as their output or input. The last check shows that it
    // still has its first coordinates, so a refused call writes nothing.
    RECT r = R(0, 0, 1, 1);
    EXPECT_EQ(SetRect(nullptr, 0, 0, 1, 1), FALSE);
    EXPECT_EQ(SetRectEmpty(nullptr), FALSE);
    EXPECT_EQ(CopyRect(nullptr, &r), FALSE);
    EXPECT_EQ(CopyRect(&r, nullptr), FALSE);
    EXPECT_EQ(EqualRect(&r, nullptr), FALSE);
    EXPECT_EQ(InflateRect(nullptr, 1, 1), FALSE);
    EXPECT_EQ(OffsetRect(nullptr, 1, 1), FALSE);
    EXPECT_EQ(IntersectRect(&r, nullptr, &r), FALSE);
    EXPECT_EQ(UnionRect(nullptr, &r, &r), FALSE);
    EXPECT_EQ(SubtractRect(&r, &r, nullptr), FALSE);
    EXPECT_EQ(PtInRect(nullptr, POINT{0, 0}), FALSE);
    ExtendRect(nullptr, 1, 1);
    ExpectRect(r, R(0, 0, 1, 1));
}

TEST(Rect, ExtendRectGrowsToContainThePoint)
{
    // With left and top at the maximum and right and bottom at the minimum, the first point
    // replaces all four sides. Starting from zeros would pull the origin into the result.
    RECT r = R(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);   // inverted start
    ExtendRect(&r, 3, -4);
    // Right and bottom take the point itself, not one past it. A single point thus gives zero
    // width and height, which IsRectEmpty would call empty.
    ExpectRect(r, R(3, -4, 3, -4));
    ExtendRect(&r, -2, 10);
    ExpectRect(r, R(-2, -4, 3, 10));
    ExtendRect(&r, 0, 0);   // inside: unchanged
    ExpectRect(r, R(-2, -4, 3, 10));
    ExtendRect(&r, 7, -9);
    ExpectRect(r, R(-2, -9, 7, 10));
}
