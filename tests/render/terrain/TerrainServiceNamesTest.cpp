// The terrain's routines under the other engine's names, each called once on
// a 2 x 2-chunk terrain and compared with the routine it names.

#include "tests/render/terrain/TerrainTestSupport.h"

#include "render/terrain/TerrainChunk.h"
#include "render/terrain/TerrainNodeTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace
{

using QuorTest::CWorkingFolder;
using QuorTest::MakeTerrain;
using QuorTest::TerrainParams;

// Writes through write into a file, then reads it back through read; the
// reader's answer, or false when the file could not be made or opened.
bool WriteThenRead(const char* file, const std::function<void(CInOut&)>& write,
                   const std::function<bool(CInOut&)>& read)
{
    {
        CEngineFile stream;
        if (!stream.OpenA(file, ENGINEFILE_WRITE))
            return false;
        CInOut archive;
        if (!archive.Open(&stream, false, false, false))
            return false;
        write(archive);
    }
    CEngineFile stream;
    if (!stream.OpenA(file, ENGINEFILE_READ))
        return false;
    CInOut archive;
    return archive.Open(&stream, true, false, false) && read(archive);
}

CTerrainNode* LeafOf(CTerrainNode* node, int32 chunkX, int32 chunkZ)
{
    if (!node)
        return nullptr;
    if (node->IsLeaf())
        return node->chunkX == chunkX && node->chunkZ == chunkZ ? node : nullptr;
    for (CTerrainNode* child : node->children)
        if (CTerrainNode* found = LeafOf(child, chunkX, chunkZ))
            return found;
    return nullptr;
}

} // namespace

TEST(TerrainServiceNamesTest, TheTileRayTestHitsWhereTheTerrainsRayTestHits)
{
    static_assert(std::is_same_v<TERRAIN_DATA, CTerrainData>);
    auto terrain = MakeTerrain(TerrainParams(32, 32, 0, 2.0f, 2));
    ASSERT_EQ(terrain->chunks.width, 2);
    const D3DXVECTOR3 origin(21.3f, 100.0f, 7.1f);
    const D3DXVECTOR3 down(0.0f, -2.0f, 0.0f);
    D3DXVECTOR3 expected;
    ASSERT_TRUE(terrain->IntersectTerrainRay(origin, down, expected));
    CTerrainNode* leaf = LeafOf(terrain->nodeTree.root, 1, 0);
    ASSERT_NE(leaf, nullptr);
    D3DXVECTOR3 hit(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(terrain->IntersectTerrainTile(*leaf, origin, down, hit));
    EXPECT_FLOAT_EQ(hit.x, expected.x);
    EXPECT_FLOAT_EQ(hit.y, expected.y);
    EXPECT_FLOAT_EQ(hit.z, expected.z);
    // The other chunk's leaf does not lie under the ray.
    CTerrainNode* other = LeafOf(terrain->nodeTree.root, 0, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(terrain->IntersectTerrainTile(*other, origin, down, hit));
}

TEST(TerrainServiceNamesTest, TheGridSerialisersWriteWhatTheirRoutinesRead)
{
    CWorkingFolder folder("quor-terrain-names");
    auto terrain = MakeTerrain(TerrainParams(32, 32, 0, 0.0f, 2, 3));
    // The float grid: written by the alias, read by the height-grid reader.
    HeightGrid written;
    written.width = 3;
    written.heights = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    HeightGrid read;
    ASSERT_TRUE(WriteThenRead(
        "grid.xml", [&](CInOut& archive) { SerializeFloatGrid(archive, written); },
        [&](CInOut& archive) { return SerializeHeightGrid(archive, read); }));
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.heights, written.heights);

    // The alpha map of a chunk's layer: written by its element routine, read
    // by the alias, which sums the weights again.
    TerrainChunk& chunk = *terrain->chunks.At(1, 1);
    ASSERT_FALSE(chunk.layers.empty());
    AlphaMap& layer = chunk.layers.begin()->second;
    layer.SetValue(7, 2, 3);
    AlphaMap loaded;
    ASSERT_TRUE(WriteThenRead(
        "alpha.xml", [&](CInOut& archive) { SerializeAlphaMapElement(layer, archive); },
        [&](CInOut& archive) { return SerializeAlphaMap(loaded, archive); }));
    EXPECT_EQ(loaded.GetSum(), layer.GetSum());
    ASSERT_EQ(loaded.GetGrid().Width, layer.GetGrid().Width);
    EXPECT_EQ(loaded.GetGrid().Bytes[3 * AlphaMap::kTileWidth + 2], 7);
}

TEST(TerrainServiceNamesTest, SquareGridsResizeAsTheirOwnRoutinesDo)
{
    ByteGrid bytes;
    ResizeSquareGrid(bytes, 5);
    EXPECT_EQ(bytes.Width, 5);
    ASSERT_NE(bytes.Bytes, nullptr);
    ResizeSquareGrid(bytes, -2);
    EXPECT_EQ(bytes.Width, 0);
    EXPECT_EQ(bytes.Bytes, nullptr);

    struct SCase
    {
        int32 m_Side;
        std::vector<float> m_Heights;
    };
    // From 3 x 3 of 1..9: the top-left block stays, new cells are 0.
    const SCase cases[] = {
        {2, {1, 2, 4, 5}},
        {4, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 0}},
        {3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {0, {}},
    };
    for (const SCase& c : cases) {
        HeightGrid grid;
        grid.width = 3;
        grid.heights = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        ResizeSquareGrid(grid, c.m_Side);
        EXPECT_EQ(grid.width, c.m_Side);
        EXPECT_EQ(grid.heights, c.m_Heights) << c.m_Side;
    }
}
