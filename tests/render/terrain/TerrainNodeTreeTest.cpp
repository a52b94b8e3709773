// The node tree over the chunks: the nodes made for a terrain, boxes below
// the water, and the leaf under a point.

#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using QuorTest::MakeTerrain;
using QuorTest::TerrainParams;

// Empty child slots count as zero, so an inner node may hold fewer children than its array has
// room for.
int32 CountLeaves(const CTerrainNode* node)
{
    if (!node)
        return 0;
    if (node->IsLeaf())
        return 1;
    int32 leaves = 0;
    for (const CTerrainNode* child : node->children)
        leaves += CountLeaves(child);
    return leaves;
}

TEST(TerrainNodeTreeRulesTest, LeavesExistOnlyWhereChunksLie)
{
    auto terrain = MakeTerrain(TerrainParams(768, 768, 0, 0.0f, 0));
    // 768 tiles at 16 tiles a chunk give 48 chunks a side, and the tree holds no leaf for the
    // space beyond them.
    EXPECT_EQ(CountLeaves(terrain->nodeTree.root), 48 * 48);
    // 48 chunks need a square of 64, which takes six halvings to reach one chunk; with the root's
    // own level that makes 7.
    EXPECT_EQ(terrain->nodeTree.levelCount, 7);
    EXPECT_EQ(terrain->nodeTree.secondCount, 28);
    auto single = MakeTerrain(TerrainParams(16, 16, 0, 0.0f, 0));
    ASSERT_NE(single->nodeTree.root, nullptr);
    EXPECT_TRUE(single->nodeTree.root->IsLeaf());
    EXPECT_EQ(single->nodeTree.levelCount, 1);
    EXPECT_EQ(single->nodeTree.root->chunk, single->chunks.At(0, 0));
}

TEST(TerrainNodeTreeRulesTest, AChunkUnderWaterHasABoxUpToTheSurface)
{
    auto terrain = MakeTerrain(TerrainParams(32, 32, 0, 0.0f, 1));
    TerrainChunk& chunk = *terrain->chunks.At(1, 1);
    // The heights cycle through -5, -4, -3 and -2, so the whole chunk lies below the water at 0.
    for (size_t i = 0; i < chunk.vertices.size(); ++i)
        chunk.vertices[i].height = -5.0f + float(i % 4);
    // The heights were written straight into the vertices, so the boxes follow only after this
    // rebuild.
    terrain->RebuildTerrainRegion(1, {16, 16, 32, 32});
    const CTerrainNode* leaf = FindTerrainLeaf(terrain->nodeTree, 24, 24);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->chunk, &chunk);
    EXPECT_EQ(leaf->boxMin.y, -5.0f);
    // The box is raised to the surface at 0, while highestHeight keeps the ground's real top of
    // -2.
    EXPECT_EQ(leaf->boxMax.y, 0.0f);
    EXPECT_EQ(leaf->highestHeight, -2.0f);
    EXPECT_EQ(leaf->renderFlags & 3u, 3u);
    EXPECT_EQ(terrain->nodeTree.root->boxMin.y, -5.0f) << "the inner nodes take their children's extremes";
    // The boundary between two children goes to the lower one.
    EXPECT_EQ(FindTerrainLeaf(terrain->nodeTree, 16, 16)->chunk, terrain->chunks.At(0, 0));
    EXPECT_EQ(FindTerrainLeaf(terrain->nodeTree, 40, 8), nullptr);
}

TEST(TerrainNodeTreeRulesTest, ClearingReturnsEveryNodeAndReportsEveryLeaf)
{
    auto terrain = MakeTerrain(TerrainParams(64, 48, 0, 0.0f, 0));
    int32 leaves = 0;
    // The callback runs for leaves only; 64 x 48 tiles are 4 x 3 chunks.
    ClearNodeTree(terrain->nodeTree, [&](CTerrainNode&) { ++leaves; });
    EXPECT_EQ(leaves, 4 * 3);
    EXPECT_EQ(terrain->nodeTree.root, nullptr);
    D3DXVECTOR3 hit;
    EXPECT_FALSE(terrain->IntersectTerrainRay(D3DXVECTOR3(8, 10, 8), D3DXVECTOR3(0, -1, 0), hit)) << "no root";
}

} // namespace
