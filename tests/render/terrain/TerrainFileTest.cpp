// The "Terrain" file block: the hand-written fixtures read to exactly their
// values, a version-0 file converts its square height map, bad chunks fail as
// the size bounds say, and a saved terrain loads back chunk for chunk with
// its border, also over a longer old file.

#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

using QuorTest::CWorkingFolder;
using QuorTest::ReadBlockFile;
using QuorTest::TerrainFixture;
using QuorTest::TerrainParams;

// Compares two grids by resolution, flags, heights and texture weights, and is shared by the
// fixture and the save tests. Sizes are checked with ASSERT before the loops that index by them. A
// fatal failure leaves only this helper, so the calling test goes on.
void ExpectSameChunks(const TerrainChunkGrid& a, const TerrainChunkGrid& b)
{
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    for (size_t i = 0; i < a.chunks.size(); ++i) {
        const TerrainChunk& x = a.chunks[i];
        const TerrainChunk& y = b.chunks[i];
        EXPECT_EQ(x.resolution, y.resolution) << i;
        // The stale mark only tells whether the roughness has to be computed again, so two equal
        // chunks may differ in it.
        EXPECT_EQ(x.flags & ~TerrainChunk::kRoughnessStale, y.flags & ~TerrainChunk::kRoughnessStale) << i;
        ASSERT_EQ(x.vertices.size(), y.vertices.size()) << i;
        for (size_t v = 0; v < x.vertices.size(); ++v)
            EXPECT_EQ(x.vertices[v].height, y.vertices[v].height) << i << " " << v;
        ASSERT_EQ(x.layers.size(), y.layers.size()) << i;
        // With equal layer counts, finding each texture of x in y is enough to prove that both
        // hold the same set.
        for (const auto& [texture, map] : x.layers) {
            const auto other = y.layers.find(texture);
            ASSERT_NE(other, y.layers.end()) << i << " " << texture;
            EXPECT_EQ(map.GetSum(), other->second.GetSum()) << i << " " << texture;
            ASSERT_EQ(map.GetGrid().Width, other->second.GetGrid().Width);
            for (int32 k = 0; k < map.GetGrid().Width * map.GetGrid().Width; ++k)
                EXPECT_EQ(map.GetGrid().Bytes[size_t(k)], other->second.GetGrid().Bytes[size_t(k)]) << i << " " << k;
        }
    }
}

// Four chunks cover four cases: a detailed mesh with two layers, a chunk without a mesh, and two
// chunks with a few known values. The last part reads the same file through Load and expects the
// same grid.
TEST(TerrainFileTest, AVersionThreeFixtureLoadsToExactlyItsValues)
{
    TerrainChunkGrid chunks;
    HeightGrid heights;
    TerrainFileBlock block;
    ASSERT_EQ(ReadBlockFile(TerrainFixture("version3.ter"), chunks, heights, block), 1);
    EXPECT_EQ(block.version, 3);
    EXPECT_EQ(block.tileCountX, 32);
    EXPECT_EQ(block.tileCountZ, 32);
    ASSERT_EQ(chunks.width, 2);
    ASSERT_EQ(chunks.height, 2);
    const TerrainChunk& fine = *chunks.At(0, 0);
    EXPECT_EQ(fine.resolution, 2);
    // Only the low 16 bits are compared with the values in the file.
    EXPECT_EQ(fine.flags & 0xFFFF, 5u);
    ASSERT_EQ(fine.vertexCount, 5);
    for (int32 i = 0; i < 25; ++i)
        EXPECT_EQ(fine.vertices[size_t(i)].height, float(i) * 0.5f) << i;
    ASSERT_EQ(fine.layers.size(), 2u);
    uint32 sum = 0;
    for (int32 i = 0; i < 289; ++i) {
        EXPECT_EQ(fine.layers.at(3).GetGrid().Bytes[size_t(i)], uint8(i % 256)) << i;
        // 289 bytes run once through 0 to 255 and then from 0 to 32, which gives 32640 + 528 =
        // 33168.
        sum += uint32(i % 256);
    }
    EXPECT_EQ(uint32(fine.layers.at(3).GetSum()), sum) << "the sum is recomputed from the bytes";
    EXPECT_EQ(fine.layers.at(9).GetSum(), 289 * 200);
    const TerrainChunk& none = *chunks.At(1, 0);
    // Resolution -1 stands for a chunk without vertices. Its flags are read all the same.
    EXPECT_EQ(none.resolution, -1);
    EXPECT_TRUE(none.vertices.empty());
    EXPECT_EQ(none.flags & 0xFFFF, 0x40u);
    EXPECT_EQ(chunks.At(0, 1)->resolution, 0);
    // At resolution 0 the chunk has four vertices, so index 3 is the far corner.
    EXPECT_EQ(chunks.At(0, 1)->vertices[3].height, 4.0f);
    EXPECT_EQ(chunks.At(1, 1)->vertices[0].height, -1.0f);
    EXPECT_EQ(chunks.At(1, 1)->flags & 0xFFFF, 1u);

    // Through Load: the chunk map has no border, so the terrain has none.
    CTerrainData terrain;
    ASSERT_EQ(terrain.Load(nullptr, TerrainFixture("version3.ter").string().c_str()), 1);
    EXPECT_EQ(terrain.borderTiles, 0);
    ExpectSameChunks(terrain.chunks, chunks);
}

// The expected heights encode their own position as row * 100 + column of the whole map, so a
// swapped axis or a shift by one shows at once.
TEST(TerrainFileTest, AVersionZeroFileConvertsItsSquareHeightMapToResolutionFour)
{
    TerrainChunkGrid chunks;
    HeightGrid heights;
    TerrainFileBlock block;
    ASSERT_EQ(ReadBlockFile(TerrainFixture("version0.ter"), chunks, heights, block), 1);
    EXPECT_EQ(block.tileCountX, 32);
    EXPECT_EQ(block.tileCountZ, 32);
    ASSERT_EQ(chunks.width, 2);
    for (int32 z = 0; z < 2; ++z)
        for (int32 x = 0; x < 2; ++x) {
            const TerrainChunk& chunk = *chunks.At(x, z);
            ASSERT_EQ(chunk.resolution, 4);
            // Vertex (4, 8) of chunk (1, 1) is row 24, column 20 of the map and must read 2420.
            // Position 16 is included, so the row or column that neighbouring chunks share is
            // checked from both sides.
            for (int32 r = 0; r <= 16; r += 4)
                for (int32 c = 0; c <= 16; c += 4)
                    EXPECT_EQ(chunk.Vertex(c, r).height, float((16 * z + r) * 100 + 16 * x + c));
        }
}

TEST(TerrainFileTest, BadChunksFailTheirChunkOrTheBlock)
{
    // What each damaged file should leave behind. A bad chunk ends the reading of chunks but not
    // the block, while a bad chunk map fails the block itself.
    struct SCase
    {
        const char* m_File;
        // The answer expected from ReadBlockFile.
        int32 m_Block;
        // The second chunk's mesh after the read, and whether the third was read.
        bool m_SecondKeepsMesh;
        bool m_ThirdRead;
    };
    const SCase cases[] = {
        {"bad_resolution.ter", 1, false, false},
        {"bad_heightwidth.ter", 1, false, false},
        {"bad_alpha16.ter", 1, false, false},
        // A layer without weights is dropped, the chunk is fine.
        {"alpha0.ter", 1, true, true},
        {"bad_chunkmap.ter", 0, false, false},
    };
    for (const SCase& c : cases) {
        TerrainChunkGrid chunks;
        HeightGrid heights;
        TerrainFileBlock block;
        EXPECT_EQ(ReadBlockFile(TerrainFixture(c.m_File), chunks, heights, block), c.m_Block) << c.m_File;
        if (c.m_Block == 0) {
            EXPECT_TRUE(chunks.chunks.empty()) << c.m_File << ": a chunk map above the bounds allocates nothing";
            // There is no grid to look into, so the chunk checks below would dereference nothing.
            continue;
        }
        ASSERT_EQ(chunks.width, 3) << c.m_File;
        // The first chunk is good in these files and has to survive the failure of the second.
        EXPECT_EQ(chunks.At(0, 0)->resolution, 1) << c.m_File;
        EXPECT_EQ(chunks.At(1, 0)->HasMesh(), c.m_SecondKeepsMesh) << c.m_File;
        // Holds in each remaining case, either because the chunk failed or because its layer was
        // dropped.
        EXPECT_EQ(chunks.At(1, 0)->layers.empty(), true) << c.m_File;
        EXPECT_EQ(chunks.At(2, 0)->HasMesh(), c.m_ThirdRead) << c.m_File << ": the chunk after a failed one";
        if (c.m_ThirdRead) {
            EXPECT_EQ(chunks.At(2, 0)->vertices[0].height, 9.0f);
        }

        // Load answers 1 all the same, and the element after the chunk map is read.
        CTerrainData terrain;
        EXPECT_EQ(terrain.Load(nullptr, TerrainFixture(c.m_File).string().c_str()), 1) << c.m_File;
        EXPECT_EQ(block.tileCountX, 48) << c.m_File << ": the counts before the chunk map";
    }
}

// The terrain is changed in weights, heights and flags before it is saved, so a part the writer
// left out would differ from the loaded copy.
TEST(TerrainFileTest, ASavedTerrainLoadsBackChunkForChunkWithItsBorder)
{
    CWorkingFolder folder("quor-terrain-save");
    CTerrainData terrain;
    ASSERT_EQ(terrain.Create(nullptr, TerrainParams(64, 32, 16, 1.5f, 3, 4)), 1);
    // The rectangle 8 to 24 includes both ends, which makes 17 samples a side, and it crosses the
    // chunk edge at 16.
    const std::vector<uint8> weights(17 * 17, 90);
    terrain.PaintAlphaRect(6, weights.data(), {8, 8, 24, 24});
    const float slope[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Nine values fill the 3 x 3 samples from 2 to 4, counted at resolution 3.
    terrain.SetHeights(slope, 3, {2, 2, 4, 4});
    terrain.RebuildTerrainRegion(3, {0, 0, 40, 40});
    // These bits lie in the low half of the flags and must come back from the file.
    terrain.chunks.At(2, 1)->flags |= 0x21;
    ASSERT_EQ(terrain.SaveTerrainDataFile("saved.ter"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "saved.ter.partial"));

    CTerrainData loaded;
    ASSERT_EQ(loaded.Load(nullptr, "saved.ter"), 1);
    EXPECT_EQ(loaded.borderTiles, 16);
    EXPECT_EQ(loaded.borderChunks, 1);
    ExpectSameChunks(loaded.chunks, terrain.chunks);
    EXPECT_EQ(loaded.GetTerrainHeight(16.0f, 16.0f), terrain.GetTerrainHeight(16.0f, 16.0f));

    const std::string text = QuorTest::ReadTextFile(folder.Path() / "saved.ter");
    EXPECT_NE(text.find("<TileCount>0<"), std::string::npos);
    // The stored count is the inner terrain's 64 tiles, without the border of 16.
    EXPECT_NE(text.find("<TileCountX>64<"), std::string::npos);
    EXPECT_EQ(text.find("<Terrain><Version>3</><TileCountX>64</><TileCountZ>32</><TileCount>0</><HeightMap>"),
              std::string::npos)
        << "no top-level height map";
}

// A writer that only overwrote the start of the old file would leave its tail behind and the size
// unchanged.
TEST(TerrainFileTest, SavingOverALongerFileLeavesOnlyTheNewTerrain)
{
    CWorkingFolder folder("quor-terrain-overwrite");
    CTerrainData big;
    ASSERT_EQ(big.Create(nullptr, TerrainParams(128, 128, 32, 3.0f, 4)), 1);
    ASSERT_EQ(big.SaveTerrainDataFile("map.ter"), 1);
    // Measured before the second save, which replaces the file under the same name.
    const auto bigSize = std::filesystem::file_size(folder.Path() / "map.ter");
    CTerrainData small;
    ASSERT_EQ(small.Create(nullptr, TerrainParams(16, 16, 0, -2.0f, 1)), 1);
    ASSERT_EQ(small.SaveTerrainDataFile("map.ter"), 1);
    EXPECT_LT(std::filesystem::file_size(folder.Path() / "map.ter"), bigSize);
    CTerrainData loaded;
    ASSERT_EQ(loaded.Load(nullptr, "map.ter"), 1);
    // 16 tiles without a border are a single chunk, so nothing of the larger grid is left.
    EXPECT_EQ(loaded.chunks.width, 1);
    EXPECT_EQ(loaded.GetTerrainHeight(8.0f, 8.0f), -2.0f);
}

// Failure is answered with 0 and leaves the terrain without chunks.
TEST(TerrainFileTest, ALoadOfAMissingFileFails)
{
    CWorkingFolder folder("quor-terrain-missing");
    CTerrainData terrain;
    EXPECT_EQ(terrain.Load(nullptr, "absent.ter"), 0);
    EXPECT_TRUE(terrain.chunks.chunks.empty());
}

} // namespace
