// The terrain manager's chunk notice under the other engine's name, on a
// 2 x 2-chunk terrain, compared with the routine it names.

#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainNodeTree.h"
#include "tests/render/overlays/InfluenceTestSupport.h"

#include <gtest/gtest.h>

using namespace QuorTest;

TEST(TerrainServiceNamesTest, AMarkedChunkTakesNewDataIdentifiersAsAnInvalidatedOneDoes)
{
    SInfluenceWorld world(2, 32, 32);
    CTerrainData* data = world.terrains->GetTerrainData();
    ASSERT_NE(data, nullptr);
    CTerrainNode* marked = FindTerrainLeaf(data->nodeTree, 8, 8);
    CTerrainNode* invalidated = FindTerrainLeaf(data->nodeTree, 24, 24);
    CTerrainNode* untouched = FindTerrainLeaf(data->nodeTree, 24, 8);
    ASSERT_TRUE(marked && invalidated && untouched && marked->chunk && invalidated->chunk && untouched->chunk);
    // Each chunk's water data is made and then its own.
    ChunkWaterCache& water = world.terrains->GetChunkWaterCache();
    for (CTerrainNode* node : {marked, invalidated, untouched}) {
        CChunkWaterRenderData** slot = nullptr;
        water.Acquire(node->chunk->waterDataId, &slot);
        ASSERT_EQ(water.Acquire(node->chunk->waterDataId, &slot), ChunkWaterCache::ACQUIRE_OWN);
    }
    world.terrains->MarkTerrainChunkChanged(*marked);
    world.terrains->InvalidateChunk(*invalidated);
    // Both must rebuild their water data; the third keeps its own.
    for (CTerrainNode* node : {marked, invalidated}) {
        CChunkWaterRenderData** slot = nullptr;
        ASSERT_NE(node->chunk->waterDataId, nullptr);
        EXPECT_NE(water.Acquire(node->chunk->waterDataId, &slot), ChunkWaterCache::ACQUIRE_OWN);
    }
    CChunkWaterRenderData** slot = nullptr;
    EXPECT_EQ(water.Acquire(untouched->chunk->waterDataId, &slot), ChunkWaterCache::ACQUIRE_OWN);
}
