// A chunk's layer stack: textures resolved at the terrain level and merged
// when they meet, the order by splat id (stable among equal ids at any
// length), and the layers an opaque one above hides.

#include "render/terrain/GroundTextures.h"
#include "render/terrain/SplatLayers.h"
#include "render/terrain/TerrainChunk.h"
#include "tests/render/terrain/GroundTextureTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{

using namespace QuorTest;

// The number of samples in one layer's map, which is also the factor between a uniform weight and
// a layer's total.
constexpr int32 kCount = AlphaMap::kTileWidth * AlphaMap::kTileWidth;

// Gives all samples of one layer the same weight. A second call with the same id overwrites the
// existing layer instead of adding another, which the rebuild test relies on.
void AddLayer(TerrainChunk& chunk, uint16 id, uint8 weight)
{
    AlphaMap& map = GetOrCreateLayer(chunk, id, 0);
    for (int32 i = 0; i < kCount; ++i)
        map.SetValueAt(weight, i);
}

// Holds one table, one chunk and one result list. The list is passed to each build without being
// cleared, so a build has to replace what the previous one left.
class SplatLayersTest : public ::testing::Test
{
protected:
    void Load(const std::vector<SGroundTextureEntry>& entries)
    {
        // A failed assertion here returns from this helper alone; the test body goes on after the
        // call.
        ASSERT_EQ(m_Table.Load(WriteGroundTextureTable(m_Folder, entries).c_str()), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::vector<uint16> SplatIds() const
    {
        std::vector<uint16> ids;
        for (const SplatLayer& layer : m_Layers)
            ids.push_back(layer.splatId);
        return ids;
    }
    std::vector<uint16> TextureIds() const
    {
        std::vector<uint16> ids;
        for (const SplatLayer& layer : m_Layers)
            ids.push_back(layer.textureId);
        return ids;
    }

    std::filesystem::path m_Folder = NewTestFolder("quor-splat-layers");
    CGroundTextureTable m_Table;
    TerrainChunk m_Chunk;
    std::vector<SplatLayer> m_Layers;
};

} // namespace

TEST_F(SplatLayersTest, LayersOrderBySplatIdAndAnOpaqueOneHidesThoseBelow)
{
    struct SCase
    {
        const char* m_Name;
        std::vector<std::pair<int32, uint8>> m_Layers; // splat id, weight of every sample
        std::vector<uint16> m_Expected;                 // splat ids of the result
    };
    // Layers are sorted first and hidden afterwards. In the second case the order becomes 1, 4, 6,
    // and the opaque 4 removes the 1 below it but not the 6 above. In the last case 65535 removes
    // the others although its weight is just 10.
    const SCase cases[] = {
        {"ascending splat ids", {{5, 10}, {2, 10}, {9, 10}}, {2, 5, 9}},
        {"the opaque middle layer hides the lowest", {{4, 255}, {1, 10}, {6, 10}}, {4, 6}},
        {"the opaque lowest layer hides nothing", {{1, 255}, {3, 10}, {7, 10}}, {1, 3, 7}},
        {"the topmost opaque one wins", {{1, 255}, {3, 255}, {7, 10}}, {3, 7}},
        {"no splat id sorts last and stands alone", {{65535, 10}, {2, 10}, {3, 10}}, {65535}},
    };
    for (const SCase& c : cases) {
        std::vector<SGroundTextureEntry> entries;
        // The chunk has to start empty, or layers of the previous case would remain in this one.
        // Texture ids follow the order of the case's list, so they differ from the splat order.
        m_Chunk = TerrainChunk();
        for (size_t i = 0; i < c.m_Layers.size(); ++i) {
            entries.push_back({int32(i + 1), c.m_Layers[i].first});
            AddLayer(m_Chunk, uint16(i + 1), c.m_Layers[i].second);
        }
        Load(entries);
        ASSERT_EQ(BuildSplatLayers(m_Layers, m_Table, 0, m_Chunk), 1);
        EXPECT_EQ(SplatIds(), c.m_Expected) << c.m_Name;
    }
}

TEST_F(SplatLayersTest, TexturesThatResolveToOneMergeWithSaturationAtTheLevelOfTheirMapping)
{
    // A maps to B below profile 1; C is unknown and dropped.
    Load({{1, 3, 1, 2}, {2, 4}});
    AddLayer(m_Chunk, 1, 100);
    AddLayer(m_Chunk, 2, 200);
    // The unknown texture is opaque on purpose of the check: if it were dropped only after the
    // hiding step, it could take other layers with it.
    AddLayer(m_Chunk, 9, 255);

    // At level 0 texture 1 becomes 2, so both maps fall into one layer that takes the splat id of
    // texture 2. 100 + 200 = 300 is clamped to 255.
    ASSERT_EQ(BuildSplatLayers(m_Layers, m_Table, 0, m_Chunk), 1);
    ASSERT_EQ(m_Layers.size(), 1u);
    EXPECT_EQ(m_Layers[0].textureId, 2);
    EXPECT_EQ(m_Layers[0].splatId, 4);
    EXPECT_EQ(m_Layers[0].weights.Width, AlphaMap::kTileWidth);
    for (int32 i = 0; i < kCount; ++i)
        ASSERT_EQ(m_Layers[0].weights.Bytes[size_t(i)], 255) << i;
    // The total has to be taken after clamping; 300 per sample would overshoot the opaque total
    // and the layer would not compare as opaque.
    EXPECT_EQ(m_Layers[0].total, SplatLayer::kOpaqueTotal) << "the total is the merged weights' sum";

    // Profile 1 is not above level 2, so both textures stay apart, ordered by their splat ids 3
    // and 4, with unclamped totals.
    ASSERT_EQ(BuildSplatLayers(m_Layers, m_Table, 2, m_Chunk), 1);
    EXPECT_EQ(TextureIds(), (std::vector<uint16> {1, 2})) << "no mapping at level 2";
    EXPECT_EQ(m_Layers[0].total, 100 * kCount);
    EXPECT_EQ(m_Layers[1].total, 200 * kCount);
}

TEST_F(SplatLayersTest, MergedHalvesMakeAnOpaqueLayerAndThreeMapsSumTheirWeights)
{
    Load({{1, 5, 1, 3}, {2, 5, 1, 3}, {3, 6}, {4, 1}});
    AddLayer(m_Chunk, 4, 50);
    AddLayer(m_Chunk, 1, 128);
    AddLayer(m_Chunk, 3, 127);
    // Neither 128 nor 127 is opaque alone, so opacity has to be judged on the merged layer. Its
    // splat id 6 puts it above texture 4 with splat id 1.
    ASSERT_EQ(BuildSplatLayers(m_Layers, m_Table, 0, m_Chunk), 1);
    EXPECT_EQ(TextureIds(), (std::vector<uint16> {3})) << "128 + 127 everywhere is opaque and hides the layer below";

    m_Chunk = TerrainChunk();
    GetOrCreateLayer(m_Chunk, 1, 0).SetValueAt(100, 0);
    GetOrCreateLayer(m_Chunk, 2, 0).SetValueAt(100, 0);
    AlphaMap& third = GetOrCreateLayer(m_Chunk, 3, 0);
    third.SetValueAt(100, 0);
    third.SetValueAt(7, 5);
    ASSERT_EQ(BuildSplatLayers(m_Layers, m_Table, 0, m_Chunk), 1);
    ASSERT_EQ(m_Layers.size(), 1u);
    EXPECT_EQ(m_Layers[0].weights.Bytes[0], 255);
    EXPECT_EQ(m_Layers[0].weights.Bytes[5], 7);
    // Sample 0 sums to 300 and is clamped to 255, sample 5 has 7 from one map, and the untouched
    // samples add nothing: 262 in total, where raw sums would give 307.
    EXPECT_EQ(m_Layers[0].total, 255 + 7);
}

TEST_F(SplatLayersTest, TwentyLayersOfOneSplatIdKeepTheirAscendingTextureIds)
{
    std::vector<SGroundTextureEntry> entries;
    std::vector<uint16> expected;
    // Entries and layers go in from 20 down to 1, so the ascending result cannot come from the
    // order of insertion. The weights stay at 20 or less, so no layer is opaque and hides another.
    for (int32 id = 20; id >= 1; --id) {
        entries.push_back({id, 7});
        AddLayer(m_Chunk, uint16(id), uint8(id));
    }
    // Twenty equal keys matter because an unstable sort often leaves short lists in order and
    // would pass by luck.
    for (uint16 id = 1; id <= 20; ++id)
        expected.push_back(id);
    Load(entries);
    ASSERT_EQ(BuildSplatLayers(m_Layers, m_Table, 0, m_Chunk), 1);
    EXPECT_EQ(TextureIds(), expected);
}

TEST_F(SplatLayersTest, EmptyAndUnknownChunksGiveNoLayersAndTheListIsReused)
{
    Load({{1, 1}});
    AddLayer(m_Chunk, 1, 10);
    ASSERT_EQ(BuildSplatLayers(m_Layers, m_Table, 0, m_Chunk), 1);
    ASSERT_EQ(m_Layers.size(), 1u);
    // Kept just to compare addresses after the next build.
    const uint8* bytes = m_Layers[0].weights.Bytes.get();
    AddLayer(m_Chunk, 1, 20);
    ASSERT_EQ(BuildSplatLayers(m_Layers, m_Table, 0, m_Chunk), 1);
    EXPECT_EQ(m_Layers[0].weights.Bytes.get(), bytes) << "a rebuild overwrites the layer's bytes";
    EXPECT_EQ(m_Layers[0].total, 20 * kCount);

    // A chunk without known textures still counts as success, but the layer of the previous build
    // must be gone from the list.
    TerrainChunk unknown;
    AddLayer(unknown, 8, 10);
    EXPECT_EQ(BuildSplatLayers(m_Layers, m_Table, 0, unknown), 1);
    EXPECT_TRUE(m_Layers.empty());
    EXPECT_EQ(BuildSplatLayers(m_Layers, m_Table, 0, TerrainChunk()), 1);
    EXPECT_TRUE(m_Layers.empty());

    SplatLayer copy = SplatLayer();
    SplatLayer source;
    source.textureId = 3;
    // The grid needs its size before a byte can be written to it.
    ResizeByteGrid(source.weights, AlphaMap::kTileWidth);
    source.weights.Bytes[4] = 9;
    copy = source;
    EXPECT_NE(copy.weights.Bytes.get(), source.weights.Bytes.get()) << "a copy owns its bytes";
    EXPECT_EQ(copy.weights.Bytes[4], 9);
}
