// The influence renderer's coloured tiles and its frame bookkeeping.

#include "tests/render/overlays/InfluenceTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace QuorTest;

} // namespace

TEST(InfluenceRendererTest, TileSpritesTakeTheirColourAndHeightsNeverBelowZero)
{
    SInfluenceWorld world;
    world.terrains->CreateTerrain(TerrainParams(64, 64, 0, 2.5f, 2));
    std::vector<INFLUENCE_TILE_COLOUR> colours(8);
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = {{0.1f * float(i), 0.5f, 0.25f, 1.0f}, float(i)};
    world.renderer.SetTileColours(colours.data(), 8);
    const INFLUENCE_TILE tiles[3] = {{4, 5, 0}, {6, 7, 1}, {-1, 9, 9}};
    world.renderer.AddTiles(tiles, 3);
    world.renderer.PrepareObjects();
    const std::vector<INFLUENCE_TILE_SPRITE>& sprites = world.renderer.GetTileSprites();
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[1].colour[0], 0.1f);
    EXPECT_EQ(sprites[1].extra, 1.0f);
    EXPECT_EQ(sprites[1].x, 6.0f);
    EXPECT_EQ(sprites[1].z, 7.0f);
    for (float h : sprites[0].heights)
        EXPECT_EQ(h, 2.5f);
    // An index past the table of 8 draws black.
    const float black[4] = {0, 0, 0, 1};
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(sprites[2].colour[i], black[i]) << i;
    EXPECT_EQ(sprites[2].extra, 1.0f);
    // The tile at the terrain's edge: its outside corners stand at 0.
    EXPECT_EQ(sprites[2].heights[0], 0.0f);
    EXPECT_EQ(sprites[2].heights[1], 2.5f);
    EXPECT_EQ(sprites[2].heights[2], 0.0f);
    EXPECT_EQ(sprites[2].heights[3], 2.5f);
    // An empty colour table makes every tile black; unchanged tiles are not rebuilt.
    world.renderer.SetTileColours(nullptr, 0);
    world.renderer.PrepareObjects();
    EXPECT_EQ(world.renderer.GetTileSprites()[0].colour[0], 0.0f);
    world.renderer.tileSprites.clear();
    world.renderer.PrepareObjects();
    EXPECT_TRUE(world.renderer.GetTileSprites().empty());
    world.renderer.ClearTiles();
    world.renderer.PrepareObjects();
    EXPECT_TRUE(world.renderer.GetTileSprites().empty());
    EXPECT_EQ(world.renderer.flags & CInfluenceRenderer::kTilesChanged, 0u);
}

TEST(InfluenceRendererTest, WithoutTerrainTheSpritesWaitForTheNextFrame)
{
    SInfluenceWorld world;
    world.terrains->DestroyTerrain();
    const INFLUENCE_TILE tile {1, 1, 0};
    world.renderer.AddTiles(&tile, 1);
    world.renderer.PrepareObjects();
    EXPECT_TRUE(world.renderer.GetTileSprites().empty());
    EXPECT_NE(world.renderer.flags & CInfluenceRenderer::kTilesChanged, 0u);
    // The tiles are drawn only in frames in which command 190 came.
    world.renderer.RequestTiles();
    world.renderer.NewFrame();
    EXPECT_EQ(world.renderer.flags & CInfluenceRenderer::kDrawTiles, 0u);
}
