// Terrain queries: the unit conversions, the height interpolation on both
// quad diagonals, the normal under a point, the map edges, and the ray test
// with the nearest of several hit chunks.

#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using QuorTest::MakeTerrain;
using QuorTest::TerrainParams;

// Compares the bounds one by one, so that a failure names the bound that is off as well as the
// case.
void ExpectRect(const TerrainRect& r, int32 x0, int32 z0, int32 x1, int32 z1, const char* what)
{
    EXPECT_EQ(r.x0, x0) << what;
    EXPECT_EQ(r.z0, z0) << what;
    EXPECT_EQ(r.x1, x1) << what;
    EXPECT_EQ(r.z1, z1) << what;
}

// The rectangles here include their upper bounds, and neighbouring chunks share the vertices on
// their common edge. Both rules decide the expected numbers.
TEST(TerrainQueryTest, TheUnitConversionsAreOneFamily)
{
    using namespace TerrainUnits;
    // The chunk rectangle takes in the lower neighbour that shares an edge vertex.
    ExpectRect(ChunkRectOf({16, 16, 31, 31}, 4, 8, 8), 0, 0, 1, 1, "an edge at 16 belongs to chunks 0 and 1");
    // 17 is one past the shared vertex at 16, so chunk 0 no longer takes part.
    ExpectRect(ChunkRectOf({17, 17, 31, 31}, 4, 8, 8), 1, 1, 1, 1, "inside chunk 1");
    // 200 / 16 would be chunk 12, which is held to 7, the last of the 8 chunks.
    ExpectRect(ChunkRectOf({0, 0, 200, 200}, 4, 8, 8), 0, 0, 7, 7, "clamped to the grid");
    // Vertex 4 is shared by chunks 0 and 1, and vertex 8 by chunks 1 and 2, so the range runs from
    // 0 to 2.
    ExpectRect(ChunkRectOf({4, 4, 8, 8}, 2, 8, 8), 0, 0, 2, 2, "at resolution 2 a chunk is 4 units");
    // A chunk's local vertices: finer input rounds lower bounds up and upper bounds down.
    ExpectRect(LocalVertexRect({17, 3, 30, 13}, 4, 1, 0, 2), 1, 1, 3, 3, "resolution 4 into a chunk of 2");
    // One step at resolution 2 spans four at resolution 4, so 1 becomes 4 and 3 becomes 12 with
    // nothing to round.
    ExpectRect(LocalVertexRect({1, 1, 3, 3}, 2, 0, 0, 4), 4, 4, 12, 12, "resolution 2 into a chunk of 4");
    // Chunk (1, 1) starts at 16: the bounds 0 and 40 become -16 and 24 locally, and are then held
    // to 0 and 16.
    ExpectRect(LocalVertexRect({0, 0, 40, 40}, 4, 1, 1, 4), 0, 0, 16, 16, "clamped to the chunk");
    // The local bounds are scaled by 4 and moved by the chunk's start: x gives 16 + 4 = 20 and 16
    // + 12 = 28, while z stays in chunk 0.
    ExpectRect(GridRectOfLocal({1, 1, 3, 3}, 2, 1, 0, 4), 20, 4, 28, 12, "and back at resolution 4");
    ExpectRect(GridRectOfLocal({4, 4, 12, 12}, 4, 0, 0, 2), 1, 1, 3, 3, "and back at resolution 2");
    EXPECT_EQ(BorderAtResolution(320, 4), 320);
    // A chunk has 16 steps a side at resolution 4 and 4 at resolution 2, so the same border
    // shrinks to a quarter, 320 / 4 = 80.
    EXPECT_EQ(BorderAtResolution(320, 2), 80);
    // On z the lower bound would be 12 and the upper 10; the lower one is pulled down to 10, so
    // the result is never inverted.
    ExpectRect(Intersect({0, 0, 10, 10}, {5, 12, 20, 20}), 5, 10, 10, 10, "a lower bound above the upper one");
}

// One chunk of four corners (1, 3, 5, 9) at (0,0), (1,0), (0,1), (1,1).
std::unique_ptr<CTerrainData> Quad(bool diagonal)
{
    // Resolution 0 gives the chunk 2 x 2 vertices, which makes the whole 16 x 16 tiles one quad.
    auto terrain = MakeTerrain(TerrainParams(16, 16, 0, 0.0f, 0));
    TerrainChunk& chunk = *terrain->chunks.At(0, 0);
    const float corners[4] = {1, 3, 5, 9};
    for (int32 i = 0; i < 4; ++i)
        chunk.vertices[size_t(i)].height = corners[i];
    // The orientation picks the diagonal: 1 joins (0,0) to (1,1), and 0 joins (1,0) to (0,1).
    chunk.orientation = diagonal ? 1 : 0;
    return terrain;
}

TEST(TerrainQueryTest, HeightsInterpolateAlongTheQuadsDiagonal)
{
    struct SCase
    {
        bool m_Diagonal;
        float m_Fx;
        float m_Fz;
        float m_Height;
    };
    // The first case lies in the triangle (0,0), (0,1), (1,1): 1 + 0.5 * (5 - 1) + 0.25 * (9 - 5)
    // = 4. With the other diagonal the same point uses (0,0), (1,0), (0,1): 1 + 0.25 * 2 + 0.5 * 4
    // = 3.5.
    const SCase cases[] = {
        {true, 0.25f, 0.5f, 4.0f},
        {true, 0.5f, 0.25f, 3.5f},
        {false, 0.25f, 0.5f, 3.5f},
        {false, 0.75f, 0.5f, 5.0f},
        {false, 0.0f, 0.0f, 1.0f},
        {true, 0.75f, 0.75f, 7.0f},
    };
    for (const SCase& c : cases) {
        const auto terrain = Quad(c.m_Diagonal);
        EXPECT_FLOAT_EQ(terrain->GetTerrainHeight(16.0f * c.m_Fx, 16.0f * c.m_Fz), c.m_Height)
            << c.m_Diagonal << " " << c.m_Fx << " " << c.m_Fz;
        // Fixed coordinates count 128 to a tile, so the quad's 16 tiles are 2048 units.
        EXPECT_FLOAT_EQ(terrain->GetTerrainHeightFixed(int32(2048 * c.m_Fx), int32(2048 * c.m_Fz)), c.m_Height)
            << "fixed " << c.m_Diagonal << " " << c.m_Fx << " " << c.m_Fz;
    }
}

TEST(TerrainQueryTest, PointsOutsideAndOnTheFarEdge)
{
    // The far corner's chunk of a 32 x 32 map with a border of one chunk.
    const auto terrain = MakeTerrain(TerrainParams(32, 32, 16, 2.0f, 4));
    // The border adds one chunk on each side, so the inner chunks have indices 1 and 2, and (2, 2)
    // is the far inner corner.
    TerrainChunk& last = *terrain->chunks.At(2, 2);
    ASSERT_EQ(last.resolution, 4);
    last.Vertex(16, 16).height = 6.0f;
    last.Vertex(15, 15).height = 6.0f;
    // Exactly on the far edge of the inner chunks: 1/64 tile inside it, not the border's height.
    const float inside = terrain->GetTerrainHeight(32.0f - 1.0f / 64.0f, 32.0f - 1.0f / 64.0f);
    // Either diagonal passes this limit. If it joins the two raised vertices the height is 6; if
    // it crosses between them, the two neighbours at 2 pull it down to 6 - 2 * 4 / 64 = 5.875.
    EXPECT_GT(inside, 5.8f);
    const auto onEdge = MakeTerrain(TerrainParams(16, 16, 0, 2.0f, 4));
    onEdge->chunks.At(0, 0)->Vertex(16, 16).height = 6.0f;
    onEdge->chunks.At(0, 0)->Vertex(15, 15).height = 6.0f;
    EXPECT_EQ(onEdge->GetTerrainHeight(16.0f, 16.0f), onEdge->GetTerrainHeight(16.0f - 1.0f / 64.0f, 16.0f - 1.0f / 64.0f));
    EXPECT_GT(onEdge->GetTerrainHeight(16.0f, 16.0f), 5.8f);
    // The border ends at -16, so half a tile more is outside; on the far side the limit is 32 + 16
    // = 48, which 49 passes.
    EXPECT_EQ(terrain->GetTerrainHeight(-16.5f, 3.0f), CTerrainData::kOutsideHeight);
    EXPECT_EQ(terrain->GetTerrainHeight(3.0f, 49.0f), CTerrainData::kOutsideHeight);
    EXPECT_EQ(terrain->GetTerrainHeight(-16.0f, 0.0f), 2.0f) << "the border's outer corner";
    // Whole tiles convert to 128ths without rounding, so both queries must agree exactly, in the
    // border as well as in the inner map.
    for (int32 x : {-16, -3, 0, 7, 31})
        EXPECT_EQ(terrain->GetTerrainHeightFixed(128 * x, 128 * 5), terrain->GetTerrainHeight(float(x), 5.0f)) << x;
    const D3DXVECTOR3 outside = terrain->GetTerrainNormalFixed(-128 * 40, 0);
    // Outside the map the normal is the zero vector, not an upward one, so a caller can tell the
    // two apart.
    EXPECT_EQ(outside, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
}

TEST(TerrainQueryTest, ASlopeAlongXHasTheSameNormalAtEveryResolutionAndDiagonal)
{
    // Ground that rises 0.5 for each tile of x has the normal (-0.5, 1, 0) before it is scaled to
    // length 1.
    const D3DXVECTOR3 expected = [] {
        D3DXVECTOR3 n(-0.5f, 1.0f, 0.0f);
        D3DXVec3Normalize(&n, &n);
        return n;
    }();
    for (int32 resolution : {4, 2}) {
        for (int32 diagonal : {0, 1}) {
            auto terrain = MakeTerrain(TerrainParams(48, 16, 0, 0.0f, resolution));
            const int32 side = 3 << resolution;
            std::vector<float> heights;
            // The tiles between two vertices: 1 at resolution 4 and 4 at resolution 2. Scaling by
            // it keeps the slope at 0.5 in both.
            const float step = 16.0f / float(1 << resolution);
            // Rows run along x and include both end vertices, so at resolution 4 the array holds
            // 49 x 17 heights, matching the inclusive rectangle passed below.
            for (int32 z = 0; z <= (1 << resolution); ++z)
                for (int32 x = 0; x <= side; ++x)
                    heights.push_back(0.5f * step * float(x));
            terrain->SetHeights(heights.data(), resolution, {0, 0, side, 1 << resolution});
            // The diagonal is forced before the rebuild, so that whatever the rebuild derives
            // already sees it.
            for (TerrainChunk& chunk : terrain->chunks.chunks)
                chunk.orientation = diagonal;
            terrain->RebuildTerrainRegion(3, {0, 0, 48, 16});
            const D3DXVECTOR3 face = terrain->GetTerrainNormal(21.3f, 7.7f);
            EXPECT_NEAR(face.x, expected.x, 1e-5f) << resolution << " " << diagonal;
            EXPECT_NEAR(face.y, expected.y, 1e-5f) << resolution << " " << diagonal;
            EXPECT_NEAR(face.z, expected.z, 1e-5f) << resolution << " " << diagonal;
            // A vertex inside the middle chunk has the same normal.
            const TerrainChunk& middle = *terrain->chunks.At(1, 0);
            // The middle of the chunk, vertex 8 or 2, has all its neighbours in the same chunk, so
            // no edge handling enters the result.
            const int32 centre = 1 << (resolution - 1);
            const float* normal = middle.Vertex(centre, centre).normal;
            EXPECT_NEAR(normal[0], expected.x, 1e-5f) << resolution << " " << diagonal;
            EXPECT_NEAR(normal[1], expected.y, 1e-5f) << resolution << " " << diagonal;
            EXPECT_NEAR(normal[2], 0.0f, 1e-5f) << resolution << " " << diagonal;
            EXPECT_NEAR(terrain->GetTerrainHeight(21.0f, 7.7f), 10.5f, 1e-4f);
        }
    }
}

TEST(TerrainQueryTest, ADownwardRayHitsAtTheInterpolatedHeightAndAParallelOneMisses)
{
    auto terrain = MakeTerrain(TerrainParams(32, 32, 16, 0.0f, 4));
    std::vector<float> heights;
    for (int32 z = 0; z <= 32; ++z)
        for (int32 x = 0; x <= 32; ++x)
            heights.push_back(0.25f * float(x) + 0.1f * float(z));
    terrain->SetHeights(heights.data(), 4, {0, 0, 32, 32});
    terrain->RebuildTerrainRegion(3, {0, 0, 32, 32});
    D3DXVECTOR3 hit;
    // The direction has length 2 on purpose: the hit must not depend on the ray being normalised.
    ASSERT_TRUE(terrain->IntersectTerrainRay(D3DXVECTOR3(5.3f, 100.0f, 7.1f), D3DXVECTOR3(0.0f, -2.0f, 0.0f), hit));
    EXPECT_NEAR(hit.x, 5.3f, 1e-4f);
    EXPECT_NEAR(hit.z, 7.1f, 1e-4f);
    EXPECT_NEAR(hit.y, terrain->GetTerrainHeight(5.3f, 7.1f), 1e-3f);
    // The ground peaks at 0.25 * 32 + 0.1 * 32 = 11.2, so a level ray at 50 never meets it.
    EXPECT_FALSE(terrain->IntersectTerrainRay(D3DXVECTOR3(-10.0f, 50.0f, 8.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f), hit));
    // A miss overwrites the result, so the point from the earlier hit does not survive.
    EXPECT_EQ(hit, D3DXVECTOR3(CTerrainData::kNoHit, CTerrainData::kNoHit, CTerrainData::kNoHit));
    EXPECT_FALSE(terrain->IntersectTerrainRay(D3DXVECTOR3(5.0f, 50.0f, 8.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), hit))
        << "a zero direction";
    // Over the border without mesh beneath: the ground of a chunk at -4 in the border is its mesh.
    ASSERT_TRUE(terrain->IntersectTerrainRay(D3DXVECTOR3(-8.0f, 30.0f, -8.0f), D3DXVECTOR3(0.0f, -1.0f, 0.0f), hit));
    // Heights were set only from 0 to 32, so the border under (-8, -8) keeps its starting height
    // of 0.
    EXPECT_NEAR(hit.y, 0.0f, 1e-4f);
}

TEST(TerrainQueryTest, TheNearestOfTwoHitChunksWinsWhateverTheChildrensOrder)
{
    // Three chunks in a row; a raised one at one end, the ground at the
    // other, and a ray that passes over both going down.
    for (bool raisedFirst : {false, true}) {
        auto terrain = MakeTerrain(TerrainParams(48, 16, 0, 0.0f, 0));
        // The middle chunk is sunk well below the ray, which leaves only the two end chunks to
        // hit.
        for (TerrainVertex& vertex : terrain->chunks.At(1, 0)->vertices)
            vertex.height = -20.0f;
        for (TerrainVertex& vertex : terrain->chunks.At(raisedFirst ? 0 : 2, 0)->vertices)
            vertex.height = 10.0f;
        terrain->RebuildTerrainRegion(3, {0, 0, 48, 16});
        // The ray falls 0.25 per tile. From x = -12 it reaches 10 after 16 tiles, at x = 4 on the
        // raised chunk, and would reach 0 after 56 tiles, at x = 44 on the far one. The other case
        // mirrors this, so a search that stops at the first chunk tested fails one of them.
        const D3DXVECTOR3 origin = raisedFirst ? D3DXVECTOR3(-12.0f, 14.0f, 8.0f) : D3DXVECTOR3(60.0f, 14.0f, 8.0f);
        const D3DXVECTOR3 direction(raisedFirst ? 1.0f : -1.0f, -0.25f, 0.0f);
        D3DXVECTOR3 hit;
        ASSERT_TRUE(terrain->IntersectTerrainRay(origin, direction, hit)) << raisedFirst;
        EXPECT_NEAR(hit.x, raisedFirst ? 4.0f : 44.0f, 1e-3f) << raisedFirst;
        EXPECT_NEAR(hit.y, 10.0f, 1e-3f) << raisedFirst;
    }
}

TEST(TerrainQueryTest, TopTexturesAndTextureListsOfSamples)
{
    auto terrain = MakeTerrain(TerrainParams(32, 16, 0, 0.0f, 4));
    terrain->SetAlphaAt(2, 100, 16, 4);
    terrain->SetAlphaAt(5, 7, 16, 4);
    // Texture 5 wins with a weight of 7 against 100 for texture 2, so the larger weight does not
    // decide the top.
    EXPECT_EQ(terrain->GetTopTexture(16, 4), 5);
    EXPECT_EQ(terrain->GetTopTexture(3, 4), 0);
    // A corner of the far edge uses the last chunk's sample 16.
    terrain->SetAlphaAt(3, 1, 32, 16);
    EXPECT_EQ(terrain->GetTopTexture(32, 16), 3);
    std::vector<std::vector<std::pair<uint16, uint8>>> lists;
    // The rectangle includes both ends, so it covers two samples: 15, which has no weights, and
    // 16, which has two.
    ASSERT_TRUE(terrain->GetTextureLists({15, 4, 16, 4}, lists));
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_TRUE(lists[0].empty());
    ASSERT_EQ(lists[1].size(), 2u);
    EXPECT_EQ(lists[1][0], (std::pair<uint16, uint8>(2, 100)));
    EXPECT_EQ(lists[1][1], (std::pair<uint16, uint8>(5, 7)));
    // A sample held by no chunk with a mesh fails the whole query.
    SetChunkResolution(*terrain->chunks.At(0, 0), -1);
    // Samples 3 and 4 both lie in chunk 0, which has just lost its mesh.
    EXPECT_FALSE(terrain->GetTextureLists({3, 3, 4, 3}, lists));
}

} // namespace
