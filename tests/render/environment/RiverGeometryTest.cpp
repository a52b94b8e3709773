// The river mesh: side vectors with their mitre, the rows of 2, 3 and 4
// vertices and the triangles between them, the end fades, the normals and
// tangent frames, and the sound forms for repeated points and reversals.

#include "render/environment/RiverGeometry.h"

#include "render/device/Direct3D.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{

// x, y, z, width, side width, flow.
std::vector<RiverPoint> Points(std::initializer_list<std::array<float, 6>> list)
{
    std::vector<RiverPoint> points;
    for (const auto& p : list) {
        RiverPoint point;
        for (int32 i = 0; i < 3; ++i) {
            point.m_Position[i] = p[size_t(i)];
            point.m_Shape[i] = p[size_t(i) + 3];
        }
        points.push_back(point);
    }
    return points;
}

RiverMesh Build(const std::vector<RiverPoint>& points)
{
    RiverMesh mesh;
    BuildRiverMesh(points, nullptr, mesh);
    return mesh;
}

float Length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
uint32 Alpha(uint32 colour) { return colour >> 24; }

} // namespace

TEST(RiverGeometry, SideVectorsArePerpendicularAtTheEndsAndMitredInBetween)
{
    // Along +x, then a right angle towards +z.
    const float xz[6] = {0, 0, 10, 0, 10, 10};
    std::vector<float> sides;
    ComputeSideVectors(xz, 2, 3, sides);
    ASSERT_EQ(sides.size(), 6u);
    EXPECT_FLOAT_EQ(sides[0], 0.0f);
    EXPECT_FLOAT_EQ(sides[1], 1.0f);
    // The bisector, stretched so that its part along the incoming side is 1.
    EXPECT_NEAR(sides[2], -1.0f, 1e-5f);
    EXPECT_NEAR(sides[3], 1.0f, 1e-5f);
    EXPECT_NEAR(sides[4], -1.0f, 1e-6f);
    EXPECT_NEAR(sides[5], 0.0f, 1e-6f);
    // A straight middle point keeps the plain side.
    const float straight[6] = {0, 0, 5, 0, 10, 0};
    ComputeSideVectors(straight, 2, 3, sides);
    EXPECT_FLOAT_EQ(sides[2], 0.0f);
    EXPECT_FLOAT_EQ(sides[3], 1.0f);
}

TEST(RiverGeometry, ANearReversalTakesThePlainSideInsteadOfAHugeMitre)
{
    // Out along +x and back almost on itself.
    const float xz[6] = {0, 0, 10, 0, 0, 0.001f};
    std::vector<float> sides;
    ComputeSideVectors(xz, 2, 3, sides);
    EXPECT_TRUE(std::isfinite(sides[2]) && std::isfinite(sides[3]));
    EXPECT_LE(std::hypot(sides[2], sides[3]), 1.0f + 1e-5f);
    EXPECT_FLOAT_EQ(sides[2], 0.0f);
    EXPECT_FLOAT_EQ(sides[3], 1.0f);
}

TEST(RiverGeometry, OnePointMakesOneRowAndNoTriangle)
{
    const RiverMesh mesh = Build(Points({{1, 2, 3, 2, 2, 0.5f}}));
    EXPECT_EQ(mesh.RowSizes, (std::vector<int32> {2}));
    EXPECT_TRUE(mesh.Indices.empty());
}

TEST(RiverGeometry, PlainPointsMakeAStripWithUAcrossAndHalfTheTravelledLengthAsV)
{
    const RiverMesh mesh = Build(Points({{0, 1, 0, 2, 2, 0.5f}, {3, 1, 4, 2, 2, 0.5f}, {6, 1, 8, 4, 4, 0.5f}}));
    ASSERT_EQ(mesh.RowSizes, (std::vector<int32> {2, 2, 2}));
    ASSERT_EQ(mesh.Vertices.size(), 6u);
    const float v[3] = {0.0f, 2.5f, 5.0f};
    for (size_t row = 0; row < 3; ++row) {
        const RIVER_VERTEX& left = mesh.Vertices[row * 2];
        const RIVER_VERTEX& right = mesh.Vertices[row * 2 + 1];
        EXPECT_EQ(left.U, 0.0f);
        EXPECT_EQ(right.U, 1.0f);
        EXPECT_EQ(left.Side, 0.0f);
        EXPECT_EQ(right.Side, 1.0f);
        EXPECT_FLOAT_EQ(left.V, v[row]);
        EXPECT_FLOAT_EQ(right.V, v[row]);
        EXPECT_EQ(left.Position[1], 1.0f);
        // The row is as wide as the point.
        const float width = std::hypot(left.Position[0] - right.Position[0], left.Position[2] - right.Position[2]);
        EXPECT_NEAR(width, row == 2 ? 4.0f : 2.0f, 1e-5f);
    }
    // Two triangles between each pair of rows, in the order the strip is stitched.
    EXPECT_EQ(mesh.Indices, (std::vector<uint32> {0, 3, 1, 0, 2, 3, 2, 5, 3, 2, 4, 5}));
    // Only the ends fade.
    EXPECT_EQ(Alpha(mesh.Vertices[0].Colour), 0u);
    EXPECT_EQ(Alpha(mesh.Vertices[2].Colour), 255u);
    EXPECT_EQ(Alpha(mesh.Vertices[5].Colour), 0u);
    // Red carries the flow, green 0.05 of the rest, blue is full.
    const uint32 c = mesh.Vertices[2].Colour;
    EXPECT_EQ((c >> 16) & 0xFF, 127u);
    EXPECT_EQ((c >> 8) & 0xFF, 6u);
    EXPECT_EQ(c & 0xFF, 255u);
}

TEST(RiverGeometry, ABandedPointBetweenPlainOnesMakesRowsOfThreeFourThreeWithFiveTrianglesEachSide)
{
    // Width 4, middle band 4 - 1 = 3 wide.
    const RiverMesh mesh = Build(Points({{0, 0, 0, 2, 2, 0}, {5, 0, 0, 4, 1, 0}, {10, 0, 0, 2, 2, 0}}));
    ASSERT_EQ(mesh.RowSizes, (std::vector<int32> {3, 4, 3}));
    EXPECT_EQ(mesh.Indices.size(), size_t(10 * 3));
    // Row 0: centre 0, left 1, right 2; row 1: inner left 3, inner right 4,
    // outer left 5, outer right 6; row 2: centre 7, left 8, right 9.
    EXPECT_EQ(std::vector<uint32>(mesh.Indices.begin(), mesh.Indices.begin() + 15),
              (std::vector<uint32> {5, 3, 1, 1, 3, 0, 0, 3, 4, 0, 4, 2, 2, 4, 6}));
    EXPECT_EQ(std::vector<uint32>(mesh.Indices.begin() + 15, mesh.Indices.end()),
              (std::vector<uint32> {5, 8, 3, 3, 8, 7, 3, 7, 4, 4, 7, 9, 4, 9, 6}));
    const RIVER_VERTEX& centre = mesh.Vertices[0];
    EXPECT_EQ(centre.U, 0.5f);
    EXPECT_EQ(centre.Side, 0.5f);
    EXPECT_FLOAT_EQ(centre.Position[2], 0.0f);
    // Inner edges at half the band, outer edges at half the width.
    EXPECT_FLOAT_EQ(mesh.Vertices[3].Position[2], 1.5f);
    EXPECT_FLOAT_EQ(mesh.Vertices[4].Position[2], -1.5f);
    EXPECT_FLOAT_EQ(mesh.Vertices[5].Position[2], 2.0f);
    EXPECT_FLOAT_EQ(mesh.Vertices[6].Position[2], -2.0f);
    EXPECT_EQ(mesh.Vertices[3].U, 0.5f);
    EXPECT_EQ(mesh.Vertices[5].U, 0.0f);
    EXPECT_EQ(mesh.Vertices[6].U, 1.0f);
    EXPECT_FLOAT_EQ(mesh.Vertices[3].Side, 0.5f - 0.3f * 1.5f);
    EXPECT_FLOAT_EQ(mesh.Vertices[4].Side, 0.5f + 0.3f * 1.5f);
    EXPECT_FLOAT_EQ(mesh.Vertices[5].Side, 0.5f - 0.3f * 2.0f);
    EXPECT_FLOAT_EQ(mesh.Vertices[6].Side, 0.5f + 0.3f * 2.0f);
    // Two banded points in a row stitch six triangles.
    const RiverMesh twice = Build(Points({{0, 0, 0, 4, 1, 0}, {5, 0, 0, 4, 1, 0}}));
    EXPECT_EQ(twice.RowSizes, (std::vector<int32> {4, 4}));
    EXPECT_EQ(twice.Indices.size(), size_t(6 * 3));
}

TEST(RiverGeometry, NormalsAndTangentFramesAreUnitAndOrthogonalOnAFlatRiver)
{
    const RiverMesh mesh = Build(Points({{0, 0, 0, 2, 2, 0}, {4, 0, 3, 3, 1, 0}, {8, 0, 3, 3, 1, 0},
                                         {12, 0, 0, 2, 2, 0}}));
    ASSERT_EQ(mesh.Vertices.size(), mesh.Tangents.size());
    for (size_t i = 0; i < mesh.Vertices.size(); ++i) {
        const float* n = mesh.Vertices[i].Normal;
        const float* t = mesh.Tangents[i].Tangent;
        const float* b = mesh.Tangents[i].Binormal;
        EXPECT_NEAR(Length(n), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(std::fabs(n[1]), 1.0f, 1e-5f) << "flat: the normal is vertical " << i;
        EXPECT_NEAR(Length(t), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(Length(b), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(Dot(t, b), 0.0f, 1e-4f) << i;
        EXPECT_NEAR(t[1], 0.0f, 1e-5f) << "the frame lies in the surface " << i;
    }
}

TEST(RiverGeometry, BuildDropsRepeatedPointsAndKeepsTheNumberForMinusOne)
{
    CRiverGeometry river;
    const std::vector<RiverPoint> points =
        Points({{0, 0, 0, 2, 2, 0}, {0, 1, 0, 2, 2, 0}, {5, 0, 0, 2, 2, 0}, {5, 0, 0, 2, 2, 0}, {9, 0, 4, 2, 2, 0}});
    RiverParams blue;
    blue.m_Colour[0] = 0.0f;
    river.Build(7, nullptr, blue, int32(points.size()), points.data());
    EXPECT_EQ(river.m_Number, 7);
    ASSERT_EQ(river.m_Points.size(), 3u);
    EXPECT_EQ(river.m_Points[1].m_Position[0], 5.0f);
    for (int32 i = 0; i < 6; ++i)
        EXPECT_TRUE(std::isfinite(river.m_Bounds[i])) << i;
    EXPECT_EQ(river.m_Params.m_Colour[0], 0.0f);
    river.Build(-1, nullptr, RiverParams(), 2, points.data() + 2);
    EXPECT_EQ(river.m_Number, 7) << "-1 keeps the number";
    EXPECT_EQ(river.m_Points.size(), 1u);
    EXPECT_EQ(river.m_pIndexBuffer, nullptr) << "no buffers without an engine";
    river.Release();
    EXPECT_TRUE(river.m_Points.empty());
    EXPECT_GT(river.m_Bounds[0], river.m_Bounds[3]);
}
