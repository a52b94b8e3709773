// The visible terrain nodes of a camera and the pass lists they go to: one
// quadrant's chunks for a camera over it, the reflection lists only with the
// reflection on, level chunks at the water level to the flat list, and
// undiscovered chunks listed only while the fog is masked.

#include "tests/render/terrain/TerrainViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace QuorTest;
using Chunks = std::vector<std::pair<int32, int32>>;

bool Listed(const std::vector<CTerrainNode*>& list, const CTerrainNode* node)
{
    return std::find(list.begin(), list.end(), node) != list.end();
}

} // namespace

TEST(TerrainVisibilityTest, ACameraOverOneQuadrantListsOnlyItsMeshedChunks)
{
    STerrainViewWorld world;
    // 30 above the terrain with about 28 degrees: x and z from 8.4 to 23.6.
    world.LookDown(16.0f, 35.0f, 16.0f, 0.5f);
    world.Data().CollectVisibleTerrain();
    EXPECT_EQ(STerrainViewWorld::ChunksOf(world.Data().visibleNodes), (Chunks {{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(STerrainViewWorld::ChunksOf(world.Data().passNodes[CTerrainData::kSceneNodes]),
              (Chunks {{0, 0}, {0, 1}, {1, 0}, {1, 1}}));

    // A chunk without mesh is never visible.
    world.Data().SetTerrainTileData(-1, 1, 1);
    world.Data().CollectVisibleTerrain();
    EXPECT_EQ(STerrainViewWorld::ChunksOf(world.Data().visibleNodes), (Chunks {{0, 0}, {0, 1}, {1, 0}}));

    world.LookDown(48.0f, 35.0f, 48.0f, 0.5f);
    world.Data().CollectVisibleTerrain();
    EXPECT_EQ(STerrainViewWorld::ChunksOf(world.Data().visibleNodes), (Chunks {{2, 2}, {2, 3}, {3, 2}, {3, 3}}));
    for (const CTerrainNode* node : world.Data().visibleNodes)
        EXPECT_NE(node->chunk->lodResolution, -1) << "each visible chunk chose its resolution";

    world.camera->m_FieldOfView = 0.0f;
    world.Data().CollectVisibleTerrain();
    EXPECT_TRUE(world.Data().visibleNodes.empty()) << "a camera without field of view sees nothing";
}

TEST(TerrainVisibilityTest, TheReflectionListsFollowTheReflectionSwitch)
{
    STerrainViewWorld world;
    CTerrainData& data = world.Data();
    data.visibleNodes = world.Leaves();
    STerrainPassInputs inputs;
    inputs.waterVisible = true;
    inputs.waterLevel = -1.0f;
    // Mirrored eye left of the map: rays through the near chunks' corners
    // meet the water off the map, those through the far ones on land.
    inputs.mirroredEye = D3DXVECTOR3(-10.0f, -20.0f, 32.0f);

    data.ClassifyVisibleNodes(inputs);
    EXPECT_TRUE(data.passNodes[CTerrainData::kReflectionNodes].empty());
    for (int32 view = 0; view < 4; ++view)
        EXPECT_TRUE(data.passNodes[CTerrainData::kLakeReflectionNodes + view].empty());
    EXPECT_EQ(data.passNodes[CTerrainData::kSceneNodes].size(), 16u);

    for (auto& list : data.passNodes)
        list.clear();
    inputs.reflection = true;
    data.ClassifyVisibleNodes(inputs);
    EXPECT_TRUE(Listed(data.passNodes[CTerrainData::kReflectionNodes], world.Leaf(0, 1)));
    EXPECT_FALSE(Listed(data.passNodes[CTerrainData::kReflectionNodes], world.Leaf(3, 1)));

    for (auto& list : data.passNodes)
        list.clear();
    inputs.waterVisible = false;
    data.ClassifyVisibleNodes(inputs);
    EXPECT_TRUE(data.passNodes[CTerrainData::kReflectionNodes].empty()) << "hidden water reflects nothing";
}

TEST(TerrainVisibilityTest, LevelChunksAtTheWaterLevelAreFlatAndUndiscoveredOnesWaitForTheFog)
{
    STerrainViewWorld world(64, 0.0f);
    CTerrainData& data = world.Data();
    // One chunk's inner vertices raised above the water; its edges stay at 0.
    const float raised[9] = {3, 3, 3, 3, 3, 3, 3, 3, 3};
    ASSERT_TRUE(world.terrains->SetTerrainHeights(raised, 2, STerrainRect {5, 5, 7, 7}));
    world.terrains->RebuildTerrainRegion(1, STerrainRect {16, 16, 32, 32});
    CTerrainNode* land = world.Leaf(1, 1);
    ASSERT_GT(land->highestHeight, 0.0f);
    data.visibleNodes = world.Leaves();

    STerrainPassInputs inputs;
    data.ClassifyVisibleNodes(inputs);
    EXPECT_EQ(data.passNodes[CTerrainData::kFlatUnderwaterNodes].size(), 15u);
    EXPECT_EQ(data.passNodes[CTerrainData::kSceneNodes], std::vector<CTerrainNode*> {land});

    // Visible water with refraction: the low level chunks are drawn through it.
    for (auto& list : data.passNodes)
        list.clear();
    inputs.waterVisible = true;
    inputs.refraction = true;
    inputs.waterKind = 1;
    data.ClassifyVisibleNodes(inputs);
    EXPECT_EQ(data.passNodes[CTerrainData::kFlatUnderwaterNodes].size(), 15u);
    EXPECT_EQ(data.passNodes[CTerrainData::kRefractionNodes], std::vector<CTerrainNode*> {land});
    EXPECT_EQ(data.passNodes[CTerrainData::kSceneNodes].size(), 16u) << "every chunk reaches -threshold";
    EXPECT_EQ(data.passNodes[CTerrainData::kUnderwaterNodes], std::vector<CTerrainNode*> {land})
        << "flat chunks are not the chunk water's";

    // Undiscovered: in the visible list, in no pass list unless the fog is masked.
    land->chunk->flags |= CTerrainData::kUndiscoveredChunk;
    for (const bool fogMasked : {false, true}) {
        for (auto& list : data.passNodes)
            list.clear();
        inputs.fogMasked = fogMasked;
        data.ClassifyVisibleNodes(inputs);
        bool anywhere = false;
        for (const auto& list : data.passNodes)
            anywhere = anywhere || Listed(list, land);
        EXPECT_EQ(anywhere, fogMasked) << "fog masked " << fogMasked;
    }
}
