// Terrain edits: heights at a coarser resolution spread by averages, weights
// painted across a chunk edge reach both chunks, the whole grid's normals are
// built on load, and a grid of a negative size is empty.

#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using QuorTest::CWorkingFolder;
using QuorTest::MakeTerrain;
using QuorTest::TerrainParams;

// Resolution r means 2^r + 1 vertices along a side, so the 5 x 5 input of resolution 2 lands on
// every fourth vertex of a 17 x 17 chunk and the gaps are filled by halving the distance. With
// inputs 0 and 1 at the row's start, vertex 2 becomes 0.5 and vertex 1 becomes 0.25.
TEST(TerrainEditTest, HeightsAtResolutionTwoFillResolutionFourChunksByAverages)
{
    auto terrain = MakeTerrain(TerrainParams(16, 16, 0, 0.0f, 4));
    float input[25];
    for (int32 i = 0; i < 25; ++i)
        input[i] = float(i * i % 7);
    // The rectangle counts in samples of the given resolution and includes both ends, so 0 to 4
    // takes five samples a side.
    terrain->SetHeights(input, 2, {0, 0, 4, 4});
    const TerrainChunk& chunk = *terrain->chunks.At(0, 0);
    const auto h = [&](int32 x, int32 z) { return chunk.Vertex(x, z).height; };
    for (int32 k = 0; k <= 4; ++k)
        for (int32 j = 0; j <= 4; ++j)
            EXPECT_EQ(h(4 * j, 4 * k), input[j + 5 * k]) << j << " " << k;
    // Along a row, along a column, then the centre of four, level by level.
    EXPECT_FLOAT_EQ(h(2, 0), (h(0, 0) + h(4, 0)) / 2);
    EXPECT_FLOAT_EQ(h(1, 0), (h(0, 0) + h(2, 0)) / 2);
    EXPECT_FLOAT_EQ(h(0, 2), (h(0, 0) + h(0, 4)) / 2);
    // With this input the four neighbours are 2, 1, 0.5 and 2.5, which gives 1.5.
    EXPECT_FLOAT_EQ(h(2, 2), (h(0, 2) + h(4, 2) + h(2, 0) + h(2, 4)) / 4);
    EXPECT_FLOAT_EQ(h(1, 1), (h(0, 1) + h(2, 1) + h(1, 0) + h(1, 2)) / 4);
    EXPECT_FLOAT_EQ(h(13, 6), (h(12, 6) + h(14, 6)) / 2);
}

// Each chunk keeps 17 x 17 weights, so the samples on a shared edge exist in both chunks and have
// to be written to both. Otherwise the texture would show a seam there.
TEST(TerrainEditTest, WeightsPaintedAcrossAChunkEdgeReachBothChunks)
{
    auto terrain = MakeTerrain(TerrainParams(32, 16, 0, 0.0f, 4));
    const uint8 weights[5] = {10, 20, 30, 40, 50};
    // Samples 14 to 18 of row 3. The left chunk takes 14 to 16 and the right one 16 to 18, so the
    // weight 30 at sample 16 counts in both sums, 60 and 120.
    terrain->PaintAlphaRect(1, weights, {14, 3, 18, 3});
    const AlphaMap& left = terrain->chunks.At(0, 0)->layers.at(1);
    const AlphaMap& right = terrain->chunks.At(1, 0)->layers.at(1);
    EXPECT_EQ(left.GetGrid().Bytes[3 * 17 + 16], 30);
    EXPECT_EQ(right.GetGrid().Bytes[3 * 17 + 0], 30);
    EXPECT_EQ(left.GetSum(), 10 + 20 + 30);
    EXPECT_EQ(right.GetSum(), 30 + 40 + 50);
    uint8 back[5] = {};
    terrain->GetAlphaRect(1, back, {14, 3, 18, 3});
    EXPECT_EQ(std::vector<uint8>(back, back + 5), std::vector<uint8>(weights, weights + 5));
    // A corner sample reaches all four chunks that share it.
    auto square = MakeTerrain(TerrainParams(32, 32, 0, 0.0f, 4));
    square->SetAlphaAt(4, 77, 16, 16);
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(square->chunks.chunks[size_t(i)].layers.at(4).GetSum(), 77) << i;
}

// The terrain starts with texture 3 at full weight everywhere. Setting a tile clears that layer at
// its sample and leaves the base texture 2 below the given one.
TEST(TerrainEditTest, TileTexturesLeaveTheBaseAndTheGivenTextureAtFullWeight)
{
    auto terrain = MakeTerrain(TerrainParams(16, 16, 0, 0.0f, 4, 3));
    terrain->baseTexture = [] { return uint16(2); };
    // Tile (5, 5) gets texture 6 and tile (6, 5) gets 2, which is the base itself, so only one
    // layer is left at the second tile.
    const uint16 ids[2] = {6, 2};
    terrain->SetTileTextures(ids, {5, 5, 6, 5});
    const TerrainChunk& chunk = *terrain->chunks.At(0, 0);
    EXPECT_EQ(chunk.layers.at(3).GetGrid().Bytes[5 * 17 + 5], 0) << "cleared";
    EXPECT_EQ(chunk.layers.at(2).GetGrid().Bytes[5 * 17 + 5], 255);
    EXPECT_EQ(chunk.layers.at(6).GetGrid().Bytes[5 * 17 + 5], 255);
    EXPECT_EQ(chunk.layers.at(2).GetGrid().Bytes[5 * 17 + 6], 255) << "the base texture as the given one";
    EXPECT_EQ(chunk.layers.at(6).GetGrid().Bytes[5 * 17 + 6], 0);
    // 289 is 17 x 17, and two samples were cleared, so 287 remain at 255.
    EXPECT_EQ(chunk.layers.at(3).GetSum(), 255 * (289 - 2));
}

TEST(TerrainEditTest, LoadBuildsTheNormalsOfTheWholeGridFarBorderIncluded)
{
    CWorkingFolder folder("quor-terrain-border-normals");
    {
        auto terrain = MakeTerrain(TerrainParams(32, 32, 32, 0.0f, 4));
        // The last border chunk of the far corner slopes.
        TerrainChunk& far = *terrain->chunks.At(terrain->chunks.width - 1, terrain->chunks.height - 1);
        // Resolution 0 means two vertices a side. Raising both at x = 1 therefore tilts the whole
        // chunk, and none of its four normals may point straight up.
        ASSERT_EQ(far.resolution, 0);
        far.Vertex(1, 0).height = 8.0f;
        far.Vertex(1, 1).height = 8.0f;
        ASSERT_EQ(terrain->SaveTerrainDataFile("border.ter"), 1);
    }
    CTerrainData loaded;
    ASSERT_EQ(loaded.Load(nullptr, "border.ter"), 1);
    ASSERT_EQ(loaded.borderTiles, 32);
    const TerrainChunk& far = *loaded.chunks.At(loaded.chunks.width - 1, loaded.chunks.height - 1);
    for (const TerrainVertex& vertex : far.vertices)
        EXPECT_LT(vertex.normal[1], 0.9999f) << "a flat normal left by the reader";
}

// One negative size empties both dimensions, even though the other is valid. A height query then
// gives the outside value and not the starting height of 1.
TEST(TerrainEditTest, NegativeSizesGiveAnEmptyGrid)
{
    auto terrain = MakeTerrain(TerrainParams(-64, 32, 0, 1.0f, 2));
    EXPECT_EQ(terrain->chunks.width, 0);
    EXPECT_EQ(terrain->chunks.height, 0);
    EXPECT_TRUE(terrain->chunks.chunks.empty());
    EXPECT_EQ(terrain->GetTerrainHeight(1.0f, 1.0f), CTerrainData::kOutsideHeight);
    TerrainChunkGrid grid;
    ResizeChunkGrid(grid, 3, -1);
    EXPECT_EQ(grid.width, 0);
    EXPECT_EQ(grid.height, 0);
}

// A refused call leaves the chunk at its old resolution of 2. The accepted call after it shows
// that the same chunk can still be changed.
TEST(TerrainEditTest, ATileResolutionBeyondTheMeshBoundIsRefused)
{
    auto terrain = MakeTerrain(TerrainParams(32, 32, 0, 0.0f, 2));
    terrain->SetTerrainTileData(20, 1, 1);
    EXPECT_EQ(terrain->chunks.At(1, 1)->resolution, 2);
    terrain->SetTerrainTileData(4, 1, 1);
    EXPECT_EQ(terrain->chunks.At(1, 1)->resolution, 4);
    EXPECT_EQ(terrain->chunks.At(1, 1)->vertexCount, 17);
}

} // namespace

namespace
{

TEST(TerrainChunkTest, AFlatChunkDrawsAtTheLevelOfItsSmallestRoughness)
{
    TerrainChunk chunk;
    SetChunkResolution(chunk, 4);
    ASSERT_EQ(chunk.vertexCount, 17);
    // Asking for the roughness also brings it up to date, which is why the stale flag is gone on
    // the next line.
    EXPECT_EQ(GetChunkRoughness(chunk), 0.0f);
    EXPECT_FALSE(chunk.flags & TerrainChunk::kRoughnessStale);
    // h = 1 from a box of no size: 12 - trunc(log2(1 / 0.001)) = 3.
    const float eye[3] = {0.0f, 0.99f, 0.0f};
    const D3DXVECTOR3 corner(0.0f, 0.0f, 0.0f);
    // log2(1000) is about 9.97 and is cut to 9, so the level is 3, below the chunk's own 4.
    EXPECT_EQ(SelectChunkLOD(eye, chunk, corner, corner, 0.0f), 3);
    EXPECT_EQ(SelectChunkLOD(nullptr, chunk, corner, corner, 0.0f), 4) << "without a camera its own resolution";
    SetChunkResolution(chunk, 4);
    EXPECT_TRUE(chunk.flags & TerrainChunk::kRoughnessStale) << "marked even when unchanged";
    // Raising 2 to 4 keeps the old heights on every fourth vertex.
    TerrainChunk coarse;
    SetChunkResolution(coarse, 2);
    for (int32 i = 0; i < 25; ++i)
        coarse.vertices[size_t(i)].height = float(i);
    SetChunkResolution(coarse, 4);
    for (int32 k = 0; k <= 4; ++k)
        for (int32 j = 0; j <= 4; ++j)
            EXPECT_EQ(coarse.Vertex(4 * j, 4 * k).height, float(j + 5 * k));
    SetChunkResolution(coarse, 2);
    // Vertex (1, 1) of the lowered mesh is vertex (4, 4) of the fine one, which held 1 + 5 * 1 =
    // 6.
    EXPECT_EQ(coarse.Vertex(1, 1).height, 6.0f) << "and lowering keeps every fourth sample";
}

} // namespace
