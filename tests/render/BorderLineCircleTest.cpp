// The circle shape of border lines: its derived radii, the falloff curve at
// points and its exact range over rectangles.

#include "render/overlays/BorderLineCircle.h"
#include "render/overlays/BorderLineManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// Checks the circle's falloff against worked values, from the radii it derives up to the lists of
// circles a border line object holds. SetCircle turns centre, radius and falloff into an inner
// radius, an outer radius and the inverse width of the band between them, and the point and
// rectangle queries rest on these. Circle builds the shape most tests share: centre (10, 20),
// radius 100, falloff 0.25. Curve restates the falloff on its own, with t running from 0 at the
// inner radius to 1 at the outer one.
CBorderLineCircle Circle(float falloff = 0.25f, float radius = 100.0f)
{
    CBorderLineCircle circle;
    circle.SetCircle(BORDERLINE_CIRCLE {10.0f, 20.0f, radius, falloff});
    return circle;
}

float Curve(float t)
{
    return std::pow(1.0f - t * t * t, 5.0f);
}

} // namespace

TEST(BorderLineCircleTest, TheCircleDerivesItsRadiiAndBounds)
{
    const CBorderLineCircle circle = Circle();
    // The radii are radius * (1 - falloff) and radius * (1 + falloff), here 75 and 125, and the
    // inverse band width is 1 / 50 = 0.02.
    EXPECT_FLOAT_EQ(circle.m_InnerRadius, 75.0f);
    EXPECT_FLOAT_EQ(circle.m_OuterRadius, 125.0f);
    EXPECT_FLOAT_EQ(circle.m_InverseBandWidth, 0.02f);
    const BORDERLINE_RECT r = circle.GetBoundingRect();
    // The bounds reach out to the outer radius, not the nominal one: 10 - 125 = -115.
    EXPECT_FLOAT_EQ(r.m_MinX, -115.0f);
    EXPECT_FLOAT_EQ(r.m_MaxX, 135.0f);
    EXPECT_FLOAT_EQ(r.m_MinY, -105.0f);
    EXPECT_FLOAT_EQ(r.m_MaxY, 145.0f);
    EXPECT_EQ(circle.GetShapeKind(), 0u);
    const CBorderLineShape& shape = circle;
    EXPECT_FLOAT_EQ(shape.GetIntensity(BORDERLINE_POINT {10.0f, 20.0f}), 1.0f) << "through the shape base";
}

TEST(BorderLineCircleTest, TheIntensityFallsFromTheInnerToTheOuterRadius)
{
    const CBorderLineCircle circle = Circle();
    // Distance 100 gives t = (100 - 75) * 0.02 = 0.5 and (1 - 0.125)^5 = 0.5129. Outside the band
    // the result must stay at 1 or 0, since the bare curve goes on past both ends.
    const struct
    {
        float m_Distance;
        float m_Intensity;
    } cases[] = {{0.0f, 1.0f}, {50.0f, 1.0f}, {75.0f, 1.0f}, {100.0f, 0.51290703f}, {110.0f, 0.12241f},
                 {125.0f, 0.0f}, {400.0f, 0.0f}};
    for (const auto& c : cases) {
        // Along the diagonal too, so both axes count.
        const float s = c.m_Distance / std::sqrt(2.0f);
        EXPECT_NEAR(circle.GetIntensity(BORDERLINE_POINT {10.0f + c.m_Distance, 20.0f}), c.m_Intensity, 1e-4f)
            << c.m_Distance;
        EXPECT_NEAR(circle.GetIntensity(BORDERLINE_POINT {10.0f - s, 20.0f + s}), c.m_Intensity, 1e-4f)
            << c.m_Distance;
    }
}

TEST(BorderLineCircleTest, SmallZeroNegativeAndNaNFalloffsAreKeptAtOneHundredth)
{
    // NaN compares false with everything, so a plain "less than 0.01" test would let it through to
    // the radii.
    const float cases[] = {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 0.01f, 0.005f};
    for (float falloff : cases) {
        const CBorderLineCircle circle = Circle(falloff);
        EXPECT_EQ(circle.m_Falloff, 0.01f) << falloff;
        EXPECT_FLOAT_EQ(circle.m_InnerRadius, 99.0f) << falloff;
        EXPECT_FLOAT_EQ(circle.m_OuterRadius, 101.0f) << falloff;
    }
    // Above 1 the inner radius is negative: even the centre is below 1.
    const CBorderLineCircle wide = Circle(2.0f);
    // Falloff 2 gives radii of -100 and 300, so the centre has t = 100 / 400 = 0.25.
    EXPECT_NEAR(wide.GetIntensity(BORDERLINE_POINT {10.0f, 20.0f}), Curve(0.25f), 1e-5f);
    EXPECT_NEAR(wide.GetIntensity(BORDERLINE_POINT {10.0f, 20.0f}), 0.9243f, 1e-4f);
}

TEST(BorderLineCircleTest, TheRangeOverARectangleIsTheValuesAtItsFarthestAndNearestPoints)
{
    const CBorderLineCircle circle = Circle();
    // Rectangles are written minimum x, maximum x, minimum y, maximum y. On the soft edge the
    // nearest point is (100, 20), at distance 90 and t = 0.3, which gives 0.8721; the farthest is
    // a right-hand corner at about 110.1, which gives 0.1193. Intensity falls with distance, so
    // the farthest point supplies the minimum.
    const struct
    {
        const char* m_Name;
        BORDERLINE_RECT m_Rect;
        float m_Min;
        float m_Max;
    } cases[] = {
        {"within the inner radius", {0, 20, 10, 30}, 1.0f, 1.0f},
        {"beyond the outer radius", {200, 300, 0, 40}, 0.0f, 0.0f},
        {"on the soft edge", {100, 120, 15, 25}, 0.1193f, 0.8721f},
        // The centre's x on the left edge: the nearest distance is the y gap alone.
        {"centre on an edge", {10, 30, 110, 130}, Curve((std::sqrt(20.0f * 20.0f + 110.0f * 110.0f) - 75.0f) * 0.02f),
         Curve((90.0f - 75.0f) * 0.02f)},
    };
    for (const auto& c : cases) {
        const BORDERLINE_RANGE range = circle.GetIntensityRange(c.m_Rect);
        EXPECT_NEAR(range.m_Min, c.m_Min, 1e-4f) << c.m_Name;
        EXPECT_NEAR(range.m_Max, c.m_Max, 1e-4f) << c.m_Name;
        EXPECT_LE(range.m_Min, range.m_Max) << c.m_Name;
    }
    const BORDERLINE_RANGE edge = circle.GetIntensityRange(BORDERLINE_RECT {100, 120, 15, 25});
    // The corner (120, 15) would do as well, since the rectangle is centred on the circle's y. The
    // nearest point is no corner: its y is the centre's own.
    EXPECT_NEAR(edge.m_Min, circle.GetIntensity(BORDERLINE_POINT {120, 25}), 1e-6f);
    EXPECT_NEAR(edge.m_Max, circle.GetIntensity(BORDERLINE_POINT {100, 20}), 1e-6f);
    // A point rectangle: both ends equal the point query.
    const BORDERLINE_RANGE point = circle.GetIntensityRange(BORDERLINE_RECT {95, 95, 60, 60});
    const float at = circle.GetIntensity(BORDERLINE_POINT {95, 60});
    EXPECT_NEAR(point.m_Min, at, 1e-6f);
    EXPECT_NEAR(point.m_Max, at, 1e-6f);
    // Guards the comparison above: the point has to lie in the band, as 0 or 1 would match too
    // easily.
    EXPECT_GT(at, 0.0f);
    EXPECT_LT(at, 1.0f);
}

TEST(BorderLineCircleTest, ARadiusOfZeroHasNoExtentAndNothingBeyondItsCentre)
{
    const CBorderLineCircle circle = Circle(0.25f, 0.0f);
    EXPECT_EQ(circle.m_InnerRadius, 0.0f);
    EXPECT_EQ(circle.m_OuterRadius, 0.0f);
    // Both radii are 0, so the band has no width and its inverse is 1 / 0.
    EXPECT_TRUE(std::isinf(circle.m_InverseBandWidth));
    const BORDERLINE_RECT r = circle.GetBoundingRect();
    EXPECT_EQ(r.m_MinX, 10.0f);
    EXPECT_EQ(r.m_MaxX, 10.0f);
    EXPECT_EQ(r.m_MinY, 20.0f);
    EXPECT_EQ(r.m_MaxY, 20.0f);
    // Distance 0.5 times infinity is infinite, and the bare curve would give minus infinity: a
    // distance beyond the outer radius has to end at 0.
    EXPECT_EQ(circle.GetIntensity(BORDERLINE_POINT {10.5f, 20.0f}), 0.0f);
    const BORDERLINE_RANGE range = circle.GetIntensityRange(BORDERLINE_RECT {11, 12, 20, 21});
    EXPECT_EQ(range.m_Min, 0.0f);
    EXPECT_EQ(range.m_Max, 0.0f);
}

TEST(BorderLineCircleTest, ACopyKeepsAllSevenFloatsAndRangeTimesOrdersItsEnds)
{
    const CBorderLineCircle circle = Circle(0.3f, 42.0f);
    const CBorderLineCircle copy(circle);
    const float a[7] = {circle.m_CentreX, circle.m_CentreY, circle.m_Radius, circle.m_Falloff,
                        circle.m_InnerRadius, circle.m_OuterRadius, circle.m_InverseBandWidth};
    const float b[7] = {copy.m_CentreX, copy.m_CentreY, copy.m_Radius, copy.m_Falloff,
                        copy.m_InnerRadius, copy.m_OuterRadius, copy.m_InverseBandWidth};
    // Compares bit for bit, with the floats gathered in arrays so that nothing else in the objects
    // takes part.
    EXPECT_EQ(std::memcmp(a, b, sizeof(a)), 0);
    // A negative factor turns the ends round: 1 and 3 become -2 and -6, so they have to be
    // swapped.
    const BORDERLINE_RANGE flipped = BorderLineRange::Times(BORDERLINE_RANGE {1.0f, 3.0f}, -2.0f);
    EXPECT_EQ(flipped.m_Min, -6.0f);
    EXPECT_EQ(flipped.m_Max, -2.0f);
    // The range crosses 0, so its smallest square is 0 and not the 9 of an end.
    const BORDERLINE_RANGE across = BorderLineRange::Square(BORDERLINE_RANGE {-4.0f, 3.0f});
    EXPECT_EQ(across.m_Min, 0.0f);
    EXPECT_EQ(across.m_Max, 16.0f);
}

TEST(BorderLineCircleTest, ABorderLineObjectKeepsOneFilledCirclePerRecord)
{
    const BORDERLINE_CIRCLE records[2] = {{10.0f, 20.0f, 100.0f, 0.25f}, {0.0f, 0.0f, 50.0f, 0.0f}};
    uint8 bytes[sizeof(records)];
    std::memcpy(bytes, records, sizeof(records));
    CBorderLineRenderObject line;
    // The records arrive as raw bytes, four floats each, and get the same treatment as SetCircle
    // gives: the second one's falloff of 0 rises to 0.01, so its inner radius is 50 * 0.99 = 49.5.
    line.AddCircles(bytes, 2);
    ASSERT_EQ(line.GetCircles().size(), 2u);
    EXPECT_FLOAT_EQ(line.GetCircles()[0].m_OuterRadius, 125.0f);
    EXPECT_EQ(line.GetCircles()[1].m_Falloff, 0.01f);
    EXPECT_FLOAT_EQ(line.GetCircles()[1].m_InnerRadius, 49.5f);
    EXPECT_TRUE(line.IsDirty());
}
