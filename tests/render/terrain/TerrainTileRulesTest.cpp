// The tile record's rules through its tile names (a tile of these names is
// one chunk): resolution changes, the cells' normals by diagonal, roughness
// and the level of detail with the water crossing, the splat-layer map.

#include "render/terrain/GroundTextures.h"
#include "render/terrain/TerrainChunk.h"
#include "render/terrain/TerrainNodeTree.h"
#include "tests/render/terrain/GroundTextureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace
{

// Heights h(col, row) = col + 10 row on a chunk of the resolution.
TerrainChunk Ramp(int32 resolution)
{
    TerrainChunk chunk;
    SetTileResolution(chunk, resolution);
    for (int32 row = 0; row < chunk.vertexCount; ++row)
        for (int32 col = 0; col < chunk.vertexCount; ++col)
            chunk.Vertex(col, row).height = float(col + 10 * row);
    return chunk;
}

} // namespace

TEST(TerrainTileRulesTest, ANewMeshIsFlatAndTheSameResolutionAgainOnlyMarksTheRoughness)
{
    TerrainChunk chunk;
    EXPECT_EQ(chunk.resolution, -1);
    EXPECT_EQ(chunk.lodResolution, -1);
    SetTileResolution(chunk, 4);
    ASSERT_EQ(chunk.vertexCount, 17);
    for (const TerrainVertex& vertex : chunk.vertices) {
        EXPECT_EQ(vertex.height, 0.0f);
        EXPECT_EQ(vertex.normal[1], 1.0f);
    }
    EXPECT_EQ(GetTileRoughness(chunk), 0.0f);
    EXPECT_EQ(GetTileFlags(chunk) & TerrainChunk::kRoughnessStale, 0u);
    chunk.Vertex(3, 3).height = 7.0f;
    SetTileResolution(chunk, 4);
    EXPECT_NE(GetTileFlags(chunk) & TerrainChunk::kRoughnessStale, 0u) << "stale, though nothing else changed";
    EXPECT_EQ(chunk.Vertex(3, 3).height, 7.0f);
    GetOrAddSplatLayer(chunk, 2, 10);
    ClearTileMesh(chunk);
    EXPECT_EQ(chunk.vertexCount, 0);
    EXPECT_TRUE(chunk.layers.empty()) << "no mesh, no layers";
}

// Up from 2 to 4 the old samples sit at every fourth vertex and the rest
// are midpoints (exact on a ramp); down from 4 to 2 every fourth sample stays.
TEST(TerrainTileRulesTest, RaisingTheResolutionKeepsTheOldSamplesAndLoweringKeepsEveryFourth)
{
    TerrainChunk up = Ramp(2);
    SetTileResolution(up, 4);
    ASSERT_EQ(up.vertexCount, 17);
    for (int32 row = 0; row < 17; ++row)
        for (int32 col = 0; col < 17; ++col)
            EXPECT_FLOAT_EQ(up.Vertex(col, row).height, float(col + 10 * row) / 4.0f) << col << " " << row;
    TerrainChunk down = Ramp(4);
    SetTileResolution(down, 2);
    ASSERT_EQ(down.vertexCount, 5);
    for (int32 row = 0; row < 5; ++row)
        for (int32 col = 0; col < 5; ++col)
            EXPECT_FLOAT_EQ(down.Vertex(col, row).height, float(4 * col + 40 * row)) << col << " " << row;
}

// The cell's two normals follow the orientation's diagonal; past the last
// row or column, and for a chunk without mesh, both are up. The cell index
// counts along the rows.
TEST(TerrainTileRulesTest, TheCellNormalsFollowTheDiagonalAndAreUpPastTheGrid)
{
    TerrainChunk chunk;
    // Resolution 0: one cell of 2 x 2 vertices, 16 units wide.
    SetTileResolution(chunk, 0);
    ASSERT_EQ(chunk.vertexCount, 2);
    // a, b, c, d = h(0,0), h(1,0), h(0,1), h(1,1); w = 16.
    chunk.Vertex(0, 0).height = 1.0f;
    chunk.Vertex(1, 0).height = 2.0f;
    chunk.Vertex(0, 1).height = 4.0f;
    chunk.Vertex(1, 1).height = 8.0f;
    auto unit = [](float x, float y, float z) {
        const float length = std::sqrt(x * x + y * y + z * z);
        return D3DXVECTOR3(x / length, y / length, z / length);
    };
    struct Case
    {
        int32 orientation;
        D3DXVECTOR3 first;
        D3DXVECTOR3 second;
    };
    const Case cases[] = {
        // a - b, w, a - c and c - d, w, b - d.
        {0, unit(-1.0f, 16.0f, -3.0f), unit(-4.0f, 16.0f, -6.0f)},
        // c - d, w, a - c and a - b, w, b - d.
        {1, unit(-4.0f, 16.0f, -3.0f), unit(-1.0f, 16.0f, -6.0f)},
        {3, unit(-4.0f, 16.0f, -3.0f), unit(-1.0f, 16.0f, -6.0f)},
    };
    for (const Case& c : cases) {
        SetTileOrientation(chunk, c.orientation);
        D3DXVECTOR3 normals[2];
        GetCellNormals(chunk, 0, 0, normals);
        for (int32 k = 0; k < 3; ++k) {
            EXPECT_NEAR((&normals[0].x)[k], (&c.first.x)[k], 1e-6f) << c.orientation;
            EXPECT_NEAR((&normals[1].x)[k], (&c.second.x)[k], 1e-6f) << c.orientation;
        }
        D3DXVECTOR3 byIndex[2];
        GetCellNormalsByIndex(chunk, 0, byIndex);
        EXPECT_EQ(byIndex[0].x, normals[0].x);
        EXPECT_EQ(byIndex[1].z, normals[1].z);
    }
    D3DXVECTOR3 normals[2];
    for (const auto& [col, row] : {std::pair {1, 0}, {0, 1}, {-1, 0}}) {
        GetCellNormals(chunk, col, row, normals);
        EXPECT_EQ(normals[0], D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(normals[1], D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    }
    GetCellNormalsByIndex(chunk, 1, normals);
    EXPECT_EQ(normals[0], D3DXVECTOR3(0.0f, 1.0f, 0.0f)) << "a one-cell chunk has no cell 1";
    TerrainChunk empty;
    GetCellNormalsByIndex(empty, 0, normals);
    EXPECT_EQ(normals[1], D3DXVECTOR3(0.0f, 1.0f, 0.0f));
}

// A flat chunk's roughness 0 becomes 0.001: 12 - trunc(log2(h / 0.001));
// a chunk crossing the water level takes h x 0.75; the mesh level is at
// most the resolution.
TEST(TerrainTileRulesTest, TheLevelOfDetailTakesTheRoughnessFloorAndTheWaterCrossing)
{
    struct Case
    {
        float h;
        bool crossing;
        int32 resolution;
        int32 level;
        int32 meshLevel;
    };
    const Case cases[] = {
        {1.0f, false, 4, 3, 3},   // 12 - trunc(9.97)
        {1.2f, false, 4, 2, 2},   // 12 - trunc(10.23)
        {1.2f, true, 4, 3, 3},    // 0.9: 12 - trunc(9.81)
        {0.01f, false, 4, 9, 4},  // 12 - trunc(3.32): above the resolution
        {5000.0f, false, 4, 0, 0}, // 12 - 22 below 0
        {1.0f, false, 0, 0, 0},   // resolution 0 keeps its level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "h " << c.h << (c.crossing ? " crossing" : "") << " resolution "
                                          << c.resolution);
        TerrainChunk chunk;
        SetTileResolution(chunk, c.resolution);
        CTerrainNode leaf;
        leaf.boxMin = D3DXVECTOR3(0.0f, c.crossing ? -2.0f : 0.0f, 0.0f);
        leaf.boxMax = D3DXVECTOR3(16.0f, c.crossing ? -2.0f : 0.0f, 16.0f);
        leaf.highestHeight = c.crossing ? 1.0f : 0.0f;
        const D3DXVECTOR3 diagonal = leaf.boxMax - leaf.boxMin;
        const float half = std::sqrt(diagonal.x * diagonal.x + diagonal.y * diagonal.y + diagonal.z * diagonal.z) / 2.0f;
        // h = distance - half diagonal + 0.01, straight above the box's centre.
        const float eye[3] = {8.0f, leaf.boxMin.y + half + c.h - 0.01f, 8.0f};
        EXPECT_EQ(SelectTileLOD(eye, chunk, leaf), c.level);
        EXPECT_EQ(chunk.lodResolution, c.level);
        EXPECT_EQ(GetTileMeshLevel(chunk), c.meshLevel);
    }
    TerrainChunk chunk;
    SetTileResolution(chunk, 4);
    CTerrainNode leaf;
    EXPECT_EQ(SelectTileLOD(nullptr, chunk, leaf), 4) << "without a camera the resolution";
}

// A layer of id 7 filled with 255 weighs 289 x 255; asked again, it is the
// same layer. Layers of ids the ground-texture table lacks go, once.
TEST(TerrainTileRulesTest, TheSplatLayerMapAddsOnceAndDropsUnknownIds)
{
    TerrainChunk chunk;
    SetTileResolution(chunk, 2);
    AlphaMap& layer = GetOrAddSplatLayer(chunk, 7, 255);
    EXPECT_EQ(layer.GetSum(), 73695);
    EXPECT_EQ(&GetOrAddSplatLayer(chunk, 7, 0), &layer);
    EXPECT_EQ(layer.GetSum(), 73695) << "unchanged";
    GetOrAddSplatLayer(chunk, 3, 1);
    GetOrAddSplatLayer(chunk, 9, 1);
    const std::filesystem::path folder = QuorTest::NewTestFolder("quor-tile-rules");
    CGroundTextureTable table;
    ASSERT_EQ(table.Load(QuorTest::WriteGroundTextureTable(folder, {{3, 3}, {7, 7}}).c_str()), 1);
    EXPECT_TRUE(RemoveUnusedSplatLayers(chunk, table));
    ASSERT_EQ(chunk.layers.size(), 2u);
    EXPECT_EQ(chunk.layers.begin()->first, 3);
    EXPECT_EQ(chunk.layers.rbegin()->first, 7);
    EXPECT_FALSE(RemoveUnusedSplatLayers(chunk, table));
    TerrainChunk copy;
    EXPECT_EQ(CopyTerrainTile(chunk, copy), 1);
    EXPECT_EQ(copy.layers.size(), 2u);
    EXPECT_EQ(copy.vertexCount, 5);
    std::filesystem::remove_all(folder);
}
