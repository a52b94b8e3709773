// Terrain patches: the index maps of the four rotations, and a patch file
// inserted turned, its chunks, heights and weights moved by the same map.

#include "render/terrain/TerrainPatch.h"
#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using QuorTest::CWorkingFolder;
using QuorTest::MakeTerrain;
using QuorTest::TerrainParams;

TEST(TerrainPatchTest, TheRotationIndexMapsTurnByQuarters)
{
    struct SCase
    {
        int32 m_Rotation;
        int32 m_Vertex[2];
        int32 m_Chunk[2];
    };
    // Vertex (1, 0) of a 3 x 3 grid; chunk (1, 0) of a 2 x 3 patch.
    const SCase cases[] = {
        {0, {1, 0}, {1, 0}},
        {1, {2, 1}, {2, 1}},
        {2, {1, 2}, {0, 2}},
        {3, {0, 1}, {0, 0}},
        {7, {1, 0}, {1, 0}},
    };
    for (const SCase& c : cases) {
        int32 j = -1;
        int32 k = -1;
        TerrainPatch::RotateVertexIndex(c.m_Rotation, 1, 0, 3, j, k);
        EXPECT_EQ(j, c.m_Vertex[0]) << c.m_Rotation;
        EXPECT_EQ(k, c.m_Vertex[1]) << c.m_Rotation;
        TerrainPatch::RotateChunkIndex(c.m_Rotation, 1, 0, 2, 3, j, k);
        EXPECT_EQ(j, c.m_Chunk[0]) << c.m_Rotation;
        EXPECT_EQ(k, c.m_Chunk[1]) << c.m_Rotation;
    }
    // Four quarter turns give every vertex back.
    for (int32 v = 0; v < 25; ++v) {
        int32 j = v % 5;
        int32 k = v / 5;
        for (int32 turn = 0; turn < 4; ++turn)
            TerrainPatch::RotateVertexIndex(1, j, k, 5, j, k);
        EXPECT_EQ(j + 5 * k, v);
    }
}

TEST(TerrainPatchTest, AThreeChunkPatchTurnedThreeQuartersLiesAlongX)
{
    CWorkingFolder folder("quor-terrain-patch");
    {
        // 16 x 48 tiles: chunk (0, w) at resolution 2 with heights 100 w + vertex index.
        auto patch = MakeTerrain(TerrainParams(16, 48, 0, 0.0f, 2));
        for (int32 w = 0; w < 3; ++w) {
            TerrainChunk& chunk = *patch->chunks.At(0, w);
            for (int32 i = 0; i < 25; ++i)
                chunk.vertices[size_t(i)].height = float(100 * w + i);
            GetOrCreateLayer(chunk, 5, 0).SetValue(uint8(10 + w), 1, 0);
            chunk.flags = uint32(w + 1);
        }
        ASSERT_EQ(patch->SaveTerrainDataFile("patch.ter"), 1);
    }
    // At the patch's resolution, so no edge is stitched to a coarser neighbour.
    auto terrain = MakeTerrain(TerrainParams(64, 64, 0, -4.0f, 2));
    int32 width = 0;
    int32 height = 0;
    ASSERT_TRUE(terrain->InsertTerrainPatch("patch.ter", 3, 0, 0, width, height));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 48);
    EXPECT_EQ(terrain->lastPatchRebuild.x1 - terrain->lastPatchRebuild.x0, 48);
    EXPECT_EQ(terrain->lastPatchRebuild.z1 - terrain->lastPatchRebuild.z0, 16);
    for (int32 w = 0; w < 3; ++w) {
        const TerrainChunk& chunk = *terrain->chunks.At(w, 0);
        ASSERT_EQ(chunk.resolution, 2) << w;
        EXPECT_EQ(chunk.orientation, 3);
        EXPECT_EQ(chunk.flags & 0xFFFF, uint32(w + 1));
        // The inner vertices; the shared edges take the chunk written last.
        for (int32 k = 1; k < 4; ++k)
            for (int32 j = 1; j < 4; ++j) {
                int32 tj = 0;
                int32 tk = 0;
                TerrainPatch::RotateVertexIndex(3, j, k, 5, tj, tk);
                EXPECT_EQ(chunk.Vertex(tj, tk).height, float(100 * w + j + 5 * k)) << w << " " << j << " " << k;
            }
        // Weight (1, 0) turned to (0, 15).
        EXPECT_EQ(chunk.layers.at(5).GetGrid().Bytes[15 * 17 + 0], uint8(10 + w)) << w;
    }
    EXPECT_EQ(terrain->chunks.At(0, 1)->Vertex(2, 2).height, -4.0f) << "nothing beyond the turned patch";
    int32 ignored = 0;
    EXPECT_FALSE(terrain->InsertTerrainPatch("absent.ter", 0, 0, 0, ignored, ignored));
}

} // namespace
