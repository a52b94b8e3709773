// The street meshes of small networks, read from the manager's scratch
// arrays: vertex and triangle counts, the shortened corners, plazas, type
// overlays, caps and bend fans.

#include "tests/render/effects/StreetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using StreetTest::Desc;
using StreetTest::SStreets;

namespace
{
float Distance2(const STREET_VERTEX& a, const STREET_VERTEX& b)
{
    return std::hypot(a.Position[0] - b.Position[0], a.Position[2] - b.Position[2]);
}

size_t CountAlphaZero(const std::vector<STREET_VERTEX>& vertices)
{
    size_t count = 0;
    for (const STREET_VERTEX& vertex : vertices)
        count += (vertex.Colour >> 24) == 0 ? 1 : 0;
    return count;
}
} // namespace

TEST(StreetMeshTest, TwoLinkedPiecesGiveAQuadTwoStripsAndTwoFadingCaps)
{
    SStreets world;
    world.Build({Desc(2.0f, 2.0f, {1}), Desc(6.0f, 2.0f, {0})});
    EXPECT_EQ(world.Vertices(), 20u);
    EXPECT_EQ(world.Indices(0), 3u * (2 + 4 + 12));
    EXPECT_EQ(CountAlphaZero(world.streets.GetScratchVertices()), 8u) << "four per cap";
    const auto& v = world.streets.GetScratchVertices();
    // The quad lies on the inner half-width 0.2 on both sides.
    EXPECT_FLOAT_EQ(v[0].Position[2], 2.2f);
    EXPECT_FLOAT_EQ(v[1].Position[2], 1.8f);
    EXPECT_FLOAT_EQ(v[2].Position[0], 6.0f);
    EXPECT_FLOAT_EQ(v[2].TexCoord0[1], 4.0f) << "v along the street in world units";
    // The cap at the first piece reaches the half-width beyond it.
    EXPECT_FLOAT_EQ(v[4].Position[0], 1.5f);
    EXPECT_EQ(v[4].Colour, 0x00FFFFFFu);
}

TEST(StreetMeshTest, AStraightStreetOfThreeSharesTheMiddleEdge)
{
    SStreets world;
    world.Build({Desc(2.0f, 2.0f, {1}), Desc(6.0f, 2.0f, {0, 2}), Desc(10.0f, 2.0f, {1})});
    const auto& v = world.streets.GetScratchVertices();
    // First segment: quad 4, cap 6, strips 4; the second's quad follows.
    ASSERT_EQ(world.Vertices(), 28u);
    const size_t second = 14;
    EXPECT_LT(Distance2(v[3], v[second + 0]), 1e-5f);
    EXPECT_LT(Distance2(v[2], v[second + 1]), 1e-5f);
}

TEST(StreetMeshTest, ARightAngleShortensBothSegmentsAndOneRoundedFanFillsIt)
{
    SStreets world;
    // Inner half-width 1: hw 1.3, bw 0.3. A (0,2) -> B (10,2) -> C (10,12).
    world.Build({Desc(0.0f, 2.0f, {1}, 0, 1.3f, 0.3f), Desc(10.0f, 2.0f, {0, 2}, 0, 1.3f, 0.3f),
                 Desc(10.0f, 12.0f, {1}, 0, 1.3f, 0.3f)});
    const auto& v = world.streets.GetScratchVertices();
    // A-B: quad 4, cap 6, fan 8, strips 4; B-C: quad 4, cap 6, strips 4, no second fan.
    ASSERT_EQ(world.Vertices(), 22u + 14u);
    EXPECT_FLOAT_EQ(v[3].Position[0], 9.0f) << "shortened by tan(pi/4) x 1";
    EXPECT_FLOAT_EQ(v[3].Position[2], 3.0f);
    // B-C's inner left corner meets A-B's.
    EXPECT_LT(Distance2(v[22 + 0], v[3]), 1e-5f);
    // The fan: four spokes of radius 2 around the inner corner.
    for (size_t spoke = 0; spoke < 4; ++spoke)
        EXPECT_NEAR(Distance2(v[10 + 2 * spoke], v[3]), 2.0f, 1e-5f) << spoke;
    EXPECT_EQ(v[3].TexCoord1[1], 0.234375f);
    // Triangles of list 0: quads 4, caps 12, fan 9, strips 8.
    EXPECT_EQ(world.Indices(0), 3u * (4 + 12 + 9 + 8));
}

TEST(StreetMeshTest, AMitredTypeFillsTheCornerInTwoSteps)
{
    SStreets world;
    world.streets.SetStreetType(0, nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFFu, 0.0f, 0);
    world.Build({Desc(0.0f, 2.0f, {1}, 0, 1.3f, 0.3f), Desc(10.0f, 2.0f, {0, 2}, 0, 1.3f, 0.3f),
                 Desc(10.0f, 12.0f, {1}, 0, 1.3f, 0.3f)});
    const auto& v = world.streets.GetScratchVertices();
    ASSERT_EQ(world.Vertices(), 20u + 14u) << "three spokes";
    EXPECT_NEAR(Distance2(v[10], v[3]), 2.0f, 1e-5f);
    EXPECT_NEAR(Distance2(v[12], v[3]), 2.0f / std::cos(0.78539816f), 1e-4f);
    EXPECT_NEAR(Distance2(v[14], v[3]), 2.0f, 1e-5f);
}

TEST(StreetMeshTest, ATypeOverlayBlendsTheHigherTypeOverTheSegment)
{
    SStreets world;
    world.Build({Desc(2.0f, 2.0f, {1}, 1), Desc(6.0f, 2.0f, {0}, 2)});
    // List 1: quad, strips, the first cap; list 2: the second cap, the
    // overlay and the two strip overlays.
    EXPECT_EQ(world.Indices(1), 3u * (2 + 4 + 6));
    EXPECT_EQ(world.Indices(2), 3u * (6 + 2 + 4));
    EXPECT_EQ(world.Vertices(), 4u + 6 + 6 + 6 + 6 + 6);
    size_t own = 0;
    size_t far = 0;
    for (const STREET_VERTEX& vertex : world.streets.GetScratchVertices()) {
        own += vertex.TexCoord1[0] == 0.0f && vertex.TexCoord1[1] == 0.5f;
        far += vertex.TexCoord1[0] == 0.5f && vertex.TexCoord1[1] == 0.984375f;
    }
    EXPECT_EQ(own, 3u) << "the overlay's copies of the end's own two vertices";
    EXPECT_EQ(far, 3u + 2 + 2) << "the overlay's far copies and the strip overlays' P side";
}

TEST(StreetMeshTest, APieceWithoutNeighboursIsASquarePlaza)
{
    SStreets world;
    world.Build({Desc(8.0f, 8.0f, {}, 0, 2.0f, 0.5f)});
    const auto& v = world.streets.GetScratchVertices();
    ASSERT_EQ(world.Vertices(), 8u);
    EXPECT_EQ(world.Indices(0), 30u);
    EXPECT_FLOAT_EQ(v[0].Position[0] - v[2].Position[0], 3.0f) << "the inner square is 3 wide";
    EXPECT_FLOAT_EQ(v[4].Position[0], 10.0f);
    EXPECT_FLOAT_EQ(v[6].TexCoord0[1], 6.0f);
    EXPECT_FLOAT_EQ(v[2].TexCoord0[1], 0.5f + 6.0f);
}

TEST(StreetMeshTest, AOneSidedLinkEndsWithPlainCorners)
{
    SStreets world;
    world.Build({Desc(2.0f, 2.0f, {1}), Desc(6.0f, 2.0f, {})});
    const auto& v = world.streets.GetScratchVertices();
    // The segment (quad, the cap at the first piece, strips), then the plaza.
    ASSERT_EQ(world.Vertices(), 14u + 8u);
    EXPECT_FLOAT_EQ(v[2].Position[0], 6.0f);
    EXPECT_FLOAT_EQ(v[2].Position[2], 1.8f);
    EXPECT_FLOAT_EQ(v[3].Position[2], 2.2f);
    EXPECT_EQ(CountAlphaZero(v), 4u) << "one cap only";
}

TEST(StreetMeshTest, AnEnclosedSideBuildsNoStripAndReachesTheFullHalfWidth)
{
    SStreets world;
    world.Build({Desc(0.0f, 0.0f, {1, 3}), Desc(8.0f, 0.0f, {0, 2}), Desc(8.0f, 8.0f, {1, 3}),
                 Desc(0.0f, 8.0f, {2, 0})});
    // Every corner is a sharp bend; every segment has the block on one side:
    // one strip each, no caps. Four segments: quad 4, one strip 2, and the
    // fans of the first segment built through each corner.
    const auto& v = world.streets.GetScratchVertices();
    size_t fullWidth = 0;
    for (const STREET_VERTEX& vertex : v)
        fullWidth += std::fabs(vertex.Position[2] - 0.5f) < 1e-5f || std::fabs(vertex.Position[0] - 0.5f) < 1e-5f;
    EXPECT_GT(fullWidth, 0u) << "the enclosed side lies on the half-width";
    EXPECT_EQ(CountAlphaZero(v), 0u);
}

TEST(StreetMeshTest, OneFanPerBendWhenBothSegmentsAreInCellsOfTheSamePass)
{
    SStreets world;
    CStreetManager& s = world.streets;
    // The bend B at (20, 2) lies in cell 1 with C; A in cell 0. A builds A-B,
    // B builds B-C.
    s.SetStreetPiece(0, Desc(4.0f, 2.0f, {1}, 0, 1.3f, 0.3f));
    s.SetStreetPiece(1, Desc(20.0f, 2.0f, {0, 2}, 0, 1.3f, 0.3f));
    s.SetStreetPiece(2, Desc(20.0f, 12.0f, {1}, 0, 1.3f, 0.3f));
    STREET_CELL* cells[2] = {s.FindCell(0, 0), s.FindCell(1, 0)};
    for (int32 firstCell = 0; firstCell < 2; ++firstCell) {
        s.SortAllNeighbours();
        s.UpdateEnclosureFlags();
        EXPECT_EQ(s.GetPieces()[1].Flags & 0x80u, 0u) << "cleared at the pass's start";
        s.BuildCellMesh(cells[firstCell]);
        EXPECT_EQ(world.Vertices(), 22u) << "the first segment built carries the fan";
        EXPECT_EQ(s.GetPieces()[1].Flags & 0x80u, 0x80u);
        s.BuildCellMesh(cells[1 - firstCell]);
        EXPECT_EQ(world.Vertices(), 14u) << "the second adds none";
    }
}

TEST(StreetMeshTest, AnEnclosedBendGrowsItsFanByTheBorderWidth)
{
    SStreets world;
    // The square block of hw 1.3, bw 0.3: every corner a sharp bend with the block inside.
    world.streets.SetStreetPiece(0, Desc(0.0f, 0.0f, {1, 3}, 0, 1.3f, 0.3f));
    world.streets.SetStreetPiece(1, Desc(10.0f, 0.0f, {0, 2}, 0, 1.3f, 0.3f));
    world.streets.SetStreetPiece(2, Desc(10.0f, 10.0f, {1, 3}, 0, 1.3f, 0.3f));
    world.streets.SetStreetPiece(3, Desc(0.0f, 10.0f, {2, 0}, 0, 1.3f, 0.3f));
    world.streets.SortAllNeighbours();
    world.streets.UpdateEnclosureFlags();
    world.streets.BuildCellMesh(world.streets.FindCell(0, 0));
    const auto& v = world.streets.GetScratchVertices();
    // Segment 0-3 (northwards) comes first: its quad, then the fan at piece 0
    // around q1, the corner on the block's side.
    ASSERT_GT(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[1].Position[0], 1.3f) << "the enclosed side on the full half-width";
    EXPECT_FLOAT_EQ(v[0].Position[0], -1.0f) << "the open side on the inner half-width";
    for (size_t spoke = 0; spoke < 4; ++spoke)
        EXPECT_NEAR(Distance2(v[4 + 2 * spoke], v[1]), 2.3f, 1e-5f) << spoke;
    EXPECT_EQ(CountAlphaZero(v), 0u) << "no dead ends";
}
