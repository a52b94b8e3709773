// Ear clipping of outlines in the x-z plane.

#include "render/overlays/EarClipping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
struct SPoint
{
    float x, z;
    int32 tag;
};

std::vector<SPoint> Triangles(std::vector<SPoint> outline)
{
    return EarClipping::TriangulateOutline(outline.data(), static_cast<int32>(outline.size()),
                                           [](const SPoint& p) { return std::pair<float, float>(p.x, p.z); });
}

// Twice the signed area of a triangle (x to the right, z up).
float Signed(const SPoint& a, const SPoint& b, const SPoint& c)
{
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

float OutlineArea(const std::vector<SPoint>& outline)
{
    float sum = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const SPoint& a = outline[i];
        const SPoint& b = outline[(i + 1) % outline.size()];
        sum += a.x * b.z - b.x * a.z;
    }
    return std::fabs(sum) * 0.5f;
}

// Every triangle clockwise, and together they cover the outline's area once.
void ExpectCover(const std::vector<SPoint>& outline, size_t triangles)
{
    for (const bool reversed : {false, true}) {
        std::vector<SPoint> points = outline;
        if (reversed)
            std::reverse(points.begin(), points.end());
        const std::vector<SPoint> result = Triangles(points);
        ASSERT_EQ(result.size(), triangles * 3) << reversed;
        float area = 0.0f;
        for (size_t t = 0; t < result.size(); t += 3) {
            const float twice = Signed(result[t], result[t + 1], result[t + 2]);
            EXPECT_LT(twice, 0.0f) << "one winding, triangle " << t / 3 << (reversed ? " reversed" : "");
            area += -0.5f * twice;
        }
        EXPECT_NEAR(area, OutlineArea(outline), 1e-3f) << reversed;
    }
}
} // namespace

TEST(EarClippingTest, ConcaveOutlinesGiveClockwiseTrianglesWhicheverWayTheyRun)
{
    // A U of 8 points and an L of 6.
    ExpectCover({{0, 0, 0}, {3, 0, 1}, {3, 3, 2}, {2, 3, 3}, {2, 1, 4}, {1, 1, 5}, {1, 3, 6}, {0, 3, 7}}, 6);
    ExpectCover({{0, 0, 0}, {2, 0, 1}, {2, 1, 2}, {1, 1, 3}, {1, 2, 4}, {0, 2, 5}}, 4);
}

TEST(EarClippingTest, TheTrianglesKeepTheOutlinesVerticesWhole)
{
    const std::vector<SPoint> result = Triangles({{0, 0, 10}, {1, 0, 11}, {0, 1, 12}});
    ASSERT_EQ(result.size(), 3u);
    std::vector<int32> tags;
    for (const SPoint& p : result)
        tags.push_back(p.tag);
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<int32> {10, 11, 12}));
}

TEST(EarClippingTest, DegenerateOutlinesGiveNothing)
{
    EXPECT_TRUE(Triangles({}).empty());
    EXPECT_TRUE(Triangles({{0, 0, 0}, {1, 1, 1}}).empty());
    EXPECT_TRUE(Triangles({{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}).empty()) << "collinear";
    EXPECT_TRUE(Triangles({{1, 1, 0}, {1, 1, 1}, {1, 1, 2}, {1, 1, 3}}).empty()) << "one point repeated";
}

TEST(EarClippingTest, RepeatedPointsAndRoundedDirectionsDoNotMakeTheWindingNaN)
{
    // Repeated points once made a NaN turning angle that passed the zero test
    // and left the winding to chance.
    const auto xzOf = [](const std::vector<SPoint>& points) {
        // Sized once: growing it pair by pair trips gcc's bounds warnings at -O3.
        std::vector<float> xz(points.size() * 2);
        for (size_t i = 0; i < points.size(); ++i) {
            xz[2 * i] = points[i].x;
            xz[2 * i + 1] = points[i].z;
        }
        return xz;
    };
    const std::vector<SPoint> square = {{0, 0, 0}, {2, 0, 1}, {2, 2, 2}, {0, 2, 3}};
    const std::vector<SPoint> repeated = {{0, 0, 0}, {0, 0, 1}, {2, 0, 2}, {2, 0, 3}, {2, 2, 4}, {0, 2, 5}, {0, 2, 6}};
    EXPECT_NE(EarClipping::Winding(xzOf(square)), 0);
    EXPECT_EQ(EarClipping::Winding(xzOf(repeated)), EarClipping::Winding(xzOf(square)));
    std::vector<SPoint> reversed = repeated;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(EarClipping::Winding(xzOf(reversed)), -EarClipping::Winding(xzOf(square)));
    // Almost straight corners push the normalised dot past 1 by rounding.
    std::vector<SPoint> circle;
    for (int32 i = 0; i < 200; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / 200.0f;
        circle.push_back({std::cos(angle), std::sin(angle), i});
    }
    EXPECT_NE(EarClipping::Winding(xzOf(circle)), 0);
    ExpectCover(circle, 198);
}
