// The fog's reveal counters and chunk bits: what a reveal rectangle uncovers,
// the outer ring, rectangles that reach past the map, and terrain changes.

#include "render/overlays/Undiscovered.h"
#include "tests/render/overlays/InfluenceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace QuorTest;

// A 128 x 128-tile map (8 x 8 chunks) under an active fog.
struct SFogWorld : SInfluenceWorld
{
    SFogWorld() : SInfluenceWorld(2, 128, 128)
    {
        fog.engine = &engine;
        engine.m_Managers[MANAGER_UNDISCOVERED] = &fog;
        fog.Init();
        fog.Update(1);
    }
    ~SFogWorld()
    {
        fog.Release();
        engine.m_Managers[MANAGER_UNDISCOVERED] = nullptr;
    }
    uint32 Flags(int32 x, int32 z) { return terrains->GetTerrainData()->GetChunk(x, z, true)->flags; }
    int32 Counter(int32 x, int32 z) const { return fog.GetCounters()[size_t(z * fog.GetMapChunksX() + x)]; }
    void Reveal(float x0, float z0, float width, float depth)
    {
        const UNDISCOVERED_REVEAL_RECT r {x0, z0, width, depth};
        fog.RevealArea(&r, 1);
    }

    CUndiscoveredManager fog;
};

constexpr uint32 kUndiscovered = CUndiscoveredManager::kUndiscovered;
constexpr uint32 kRevealed = CUndiscoveredManager::kRevealed;

} // namespace

TEST(UndiscoveredTest, AResetMarksEveryMapChunkUndiscoveredAndMakesTheRevealTexture)
{
    SFogWorld world;
    ASSERT_TRUE(world.fog.IsActive());
    ASSERT_NE(world.fog.GetRevealTarget(), nullptr);
    const RENDERTARGET_DESC& desc = world.fog.GetRevealTargetDesc();
    EXPECT_EQ(desc.Width, 128);
    EXPECT_EQ(desc.Height, 128);
    EXPECT_EQ(desc.ColourFormat, 5);
    EXPECT_EQ(desc.Name.size(), 36u) << "a UUID";
    ASSERT_EQ(world.fog.GetCounters().size(), 64u);
    for (int32 z = 0; z < 8; ++z)
        for (int32 x = 0; x < 8; ++x) {
            EXPECT_EQ(world.Flags(x, z) & (kUndiscovered | kRevealed), kUndiscovered) << x << "," << z;
            EXPECT_EQ(world.Counter(x, z), 256);
        }
}

TEST(UndiscoveredTest, RectanglesRevealInnerChunksAndUncoverTheirSurroundings)
{
    SFogWorld world;
    world.Reveal(32, 32, 32, 16);
    for (int32 x : {2, 3}) {
        EXPECT_EQ(world.Counter(x, 2), 0);
        EXPECT_EQ(world.Flags(x, 2) & (kUndiscovered | kRevealed), kRevealed) << x;
    }
    // A rectangle 30 tiles away from chunk (5, 5) takes its fog bit, not its count.
    world.Reveal(110, 84, 4, 4);
    EXPECT_EQ(world.Flags(5, 5) & (kUndiscovered | kRevealed), 0u);
    EXPECT_EQ(world.Counter(5, 5), 256);
    EXPECT_EQ(world.Counter(6, 5), 256 - 8);
    // The outer ring is never revealed.
    world.Reveal(0, 0, 16, 16);
    world.Reveal(0, 0, 16, 16);
    EXPECT_EQ(world.Counter(0, 0), 256);
    EXPECT_EQ(world.Flags(0, 0) & kRevealed, 0u);
    // Tiles counted twice count twice.
    world.Reveal(80, 16, 8, 16);
    world.Reveal(80, 16, 8, 16);
    EXPECT_EQ(world.Counter(5, 1), 0);
    EXPECT_NE(world.Flags(5, 1) & kRevealed, 0u);
}

TEST(UndiscoveredTest, HugeOrBrokenRectanglesAreClippedToTheMap)
{
    SFogWorld world;
    // Width 10^9 returns at once and touches only the map's chunks.
    world.Reveal(0, 16, 1.0e9f, 16);
    for (int32 x = 1; x <= 6; ++x)
        EXPECT_NE(world.Flags(x, 1) & kRevealed, 0u) << x;
    EXPECT_EQ(world.Counter(0, 1), 256);
    EXPECT_EQ(world.Counter(7, 1), 256);
    EXPECT_EQ(world.Counter(3, 3), 256);
    const std::vector<int32> before = world.fog.GetCounters();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const UNDISCOVERED_REVEAL_RECT r : {UNDISCOVERED_REVEAL_RECT {48, 100, -4, 4}, UNDISCOVERED_REVEAL_RECT {48, 100, 0, 4},
                                             UNDISCOVERED_REVEAL_RECT {48, 100, nan, 4},
                                             UNDISCOVERED_REVEAL_RECT {48, 100, 4, inf},
                                             UNDISCOVERED_REVEAL_RECT {nan, 100, 4, 4}})
        world.fog.RevealArea(&r, 1);
    EXPECT_EQ(world.fog.GetCounters(), before) << "a size that is not positive or finite reveals nothing";
    EXPECT_NE(world.Flags(3, 6) & kUndiscovered, 0u);
    // Far outside the map: no counter moves.
    world.Reveal(5000, 5000, 64, 64);
    world.Reveal(-500, -500, 64, 64);
    EXPECT_EQ(world.fog.GetCounters(), before);
}

TEST(UndiscoveredTest, ATerrainOfTheSameSizeKeepsTheRevealsAnotherSizeResetsThem)
{
    SFogWorld world;
    world.Reveal(32, 32, 16, 16);
    ASSERT_EQ(world.Counter(2, 2), 0);
    CRenderTarget* target = world.fog.GetRevealTarget();
    world.terrains->CreateTerrain(TerrainParams(128, 128, 0, 0.0f, 2));
    world.fog.OnTerrainChanged();
    EXPECT_EQ(world.fog.GetRevealTarget(), target);
    EXPECT_EQ(world.Counter(2, 2), 0);
    world.terrains->CreateTerrain(TerrainParams(64, 64, 0, 0.0f, 2));
    world.fog.OnTerrainChanged();
    ASSERT_EQ(world.fog.GetCounters().size(), 16u);
    EXPECT_EQ(world.Counter(2, 2), 256);
    EXPECT_EQ(world.fog.GetRevealTargetDesc().Width, 64);
    EXPECT_NE(world.Flags(2, 2) & kUndiscovered, 0u);
    // A device reset loses the reveals.
    world.Reveal(16, 16, 16, 16);
    ASSERT_EQ(world.Counter(1, 1), 0);
    world.fog.OnDeviceReset();
    EXPECT_EQ(world.Counter(1, 1), 256);
}
