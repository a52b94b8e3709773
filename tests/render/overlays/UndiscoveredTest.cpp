// The fog's reveal counters and chunk bits: what a reveal rectangle uncovers,
// the outer ring, rectangles that reach past the map, and terrain changes.

#include "render/overlays/Undiscovered.h"
#include "render/resources/d3d9/RenderTarget9.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/models/ModelsOnScreenSupport.h"
#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace QuorTest;

namespace
{


// A 128 x 128-tile map (8 x 8 chunks) under a started fog, on the engine of
// the Direct3D 9 front.
class UndiscoveredTest : public ModelScreenFixture
{
protected:
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        ASSERT_NE(Fog(), nullptr);
        ASSERT_NE(Terrains(), nullptr);
        Terrains()->CreateTerrain(TerrainParams(128, 128, 0, 0.0f, 2));
        Fog()->Update(1);
    }
    CUndiscoveredManager* Fog() const
    {
        return dynamic_cast<CUndiscoveredManager*>(m_Engine->GetManager(MANAGER_UNDISCOVERED));
    }
    CTerrainManager* Terrains() const { return dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN)); }
    uint32 Flags(int32 x, int32 z) { return Terrains()->GetTerrainData()->GetChunk(x, z, true)->flags; }
    int32 Counter(int32 x, int32 z) const { return Fog()->GetCounters()[size_t(z * Fog()->GetMapChunksX() + x)]; }
    void Reveal(float x0, float z0, float width, float depth)
    {
        const UNDISCOVERED_REVEAL_RECT r {x0, z0, width, depth};
        Fog()->RevealArea(&r, 1);
    }
    // The reveal texture's red channel, a texel a tile. Rows may come bottom
    // first: both rows of a place count (a place's mirror row lies far from
    // what the cases reveal).
    void ReadReveal()
    {
        auto* target = dynamic_cast<CRenderTarget9*>(Fog()->GetRevealTarget());
        ASSERT_NE(target, nullptr);
        UINT width = 0, height = 0;
        ASSERT_EQ(ReadSurface(target->GetColourSurface(0), m_Reveal, width, height), S_OK);
        ASSERT_EQ(width, 128u);
    }
    int32 Red(int32 x, int32 z) const
    {
        const int32 a = m_Reveal[(size_t(z) * 128 + size_t(x)) * 4 + 2];
        const int32 b = m_Reveal[(size_t(127 - z) * 128 + size_t(x)) * 4 + 2];
        return std::max(a, b);
    }
    // B, G, R, A.
    std::vector<uint8> m_Reveal;
};

constexpr uint32 kUndiscovered = CUndiscoveredManager::kUndiscovered;
constexpr uint32 kRevealed = CUndiscoveredManager::kRevealed;

} // namespace

TEST_F(UndiscoveredTest, AResetMarksEveryMapChunkUndiscoveredAndMakesTheRevealTexture)
{
    ASSERT_TRUE(Fog()->IsActive());
    ASSERT_NE(Fog()->GetRevealTarget(), nullptr);
    const RENDERTARGET_DESC& desc = Fog()->GetRevealTargetDesc();
    EXPECT_EQ(desc.Width, 128);
    EXPECT_EQ(desc.Height, 128);
    EXPECT_EQ(desc.ColourFormat, 5);
    EXPECT_EQ(desc.Name.size(), 36u) << "a UUID";
    ASSERT_EQ(Fog()->GetCounters().size(), 64u);
    for (int32 z = 0; z < 8; ++z)
        for (int32 x = 0; x < 8; ++x) {
            EXPECT_EQ(Flags(x, z) & (kUndiscovered | kRevealed), kUndiscovered) << x << "," << z;
            EXPECT_EQ(Counter(x, z), 256);
        }
}

TEST_F(UndiscoveredTest, RectanglesRevealInnerChunksAndUncoverTheirSurroundings)
{
    Reveal(32, 32, 32, 16);
    for (int32 x : {2, 3}) {
        EXPECT_EQ(Counter(x, 2), 0);
        EXPECT_EQ(Flags(x, 2) & (kUndiscovered | kRevealed), kRevealed) << x;
    }
    // A rectangle 30 tiles away from chunk (5, 5) takes its fog bit, not its count.
    Reveal(110, 84, 4, 4);
    EXPECT_EQ(Flags(5, 5) & (kUndiscovered | kRevealed), 0u);
    EXPECT_EQ(Counter(5, 5), 256);
    EXPECT_EQ(Counter(6, 5), 256 - 8);
    // The outer ring is never revealed.
    Reveal(0, 0, 16, 16);
    Reveal(0, 0, 16, 16);
    EXPECT_EQ(Counter(0, 0), 256);
    EXPECT_EQ(Flags(0, 0) & kRevealed, 0u);
    // Tiles counted twice count twice.
    Reveal(80, 16, 8, 16);
    Reveal(80, 16, 8, 16);
    EXPECT_EQ(Counter(5, 1), 0);
    EXPECT_NE(Flags(5, 1) & kRevealed, 0u);
}

TEST_F(UndiscoveredTest, HugeOrBrokenRectanglesAreClippedToTheMap)
{
    // Width 10^9 returns at once and touches only the map's chunks.
    Reveal(0, 16, 1.0e9f, 16);
    for (int32 x = 1; x <= 6; ++x)
        EXPECT_NE(Flags(x, 1) & kRevealed, 0u) << x;
    EXPECT_EQ(Counter(0, 1), 256);
    EXPECT_EQ(Counter(7, 1), 256);
    EXPECT_EQ(Counter(3, 3), 256);
    const std::vector<int32> before = Fog()->GetCounters();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const UNDISCOVERED_REVEAL_RECT r : {UNDISCOVERED_REVEAL_RECT {48, 100, -4, 4}, UNDISCOVERED_REVEAL_RECT {48, 100, 0, 4},
                                             UNDISCOVERED_REVEAL_RECT {48, 100, nan, 4},
                                             UNDISCOVERED_REVEAL_RECT {48, 100, 4, inf},
                                             UNDISCOVERED_REVEAL_RECT {nan, 100, 4, 4}})
        Fog()->RevealArea(&r, 1);
    EXPECT_EQ(Fog()->GetCounters(), before) << "a size that is not positive or finite reveals nothing";
    EXPECT_NE(Flags(3, 6) & kUndiscovered, 0u);
    // Far outside the map: no counter moves.
    Reveal(5000, 5000, 64, 64);
    Reveal(-500, -500, 64, 64);
    EXPECT_EQ(Fog()->GetCounters(), before);
}

TEST_F(UndiscoveredTest, ATerrainOfTheSameSizeKeepsTheRevealsAnotherSizeResetsThem)
{
    Reveal(32, 32, 16, 16);
    ASSERT_EQ(Counter(2, 2), 0);
    CRenderTarget* target = Fog()->GetRevealTarget();
    Terrains()->CreateTerrain(TerrainParams(128, 128, 0, 0.0f, 2));
    Fog()->OnTerrainChanged();
    EXPECT_EQ(Fog()->GetRevealTarget(), target);
    EXPECT_EQ(Counter(2, 2), 0);
    Terrains()->CreateTerrain(TerrainParams(64, 64, 0, 0.0f, 2));
    Fog()->OnTerrainChanged();
    ASSERT_EQ(Fog()->GetCounters().size(), 16u);
    EXPECT_EQ(Counter(2, 2), 256);
    EXPECT_EQ(Fog()->GetRevealTargetDesc().Width, 64);
    EXPECT_NE(Flags(2, 2) & kUndiscovered, 0u);
    // A device reset loses the reveals.
    Reveal(16, 16, 16, 16);
    ASSERT_EQ(Counter(1, 1), 0);
    Fog()->OnDeviceReset();
    EXPECT_EQ(Counter(1, 1), 256);
}

TEST_F(UndiscoveredTest, ARevealStampsTheRevealTextureInsideItsRectangleOnly)
{
    Reveal(32, 48, 32, 16);
    EXPECT_EQ(Fog()->GetStampsDrawn(), 0) << "the stamps wait for the frame's scene";
    m_Engine->BeginFrame(0, nullptr);
    m_Engine->RenderFrame(1);
    EXPECT_EQ(Fog()->GetStampsDrawn(), 1);
    ASSERT_NO_FATAL_FAILURE(ReadReveal());
    EXPECT_GT(Red(48, 56), 0) << "inside the rectangle";
    EXPECT_EQ(Red(110, 8), 0) << "far away";
    EXPECT_EQ(Red(120, 120), 0) << "far away";
}

// The game reveals a seen area tile by tile: its many stamps' soft borders
// overlap, yet the unseen land a few tiles beyond stays unrevealed.
TEST_F(UndiscoveredTest, TheOneTileStampsOfASeenAreaLeaveTheLandBeyondItsSoftEdgeUnrevealed)
{
    std::vector<UNDISCOVERED_REVEAL_RECT> tiles;
    for (int32 z = 40; z < 56; ++z)
        for (int32 x = 40; x < 56; ++x)
            tiles.push_back(UNDISCOVERED_REVEAL_RECT {float(x), float(z), 1.0f, 1.0f});
    Fog()->RevealArea(tiles.data(), int32(tiles.size()));
    m_Engine->BeginFrame(0, nullptr);
    m_Engine->RenderFrame(1);
    ASSERT_EQ(Fog()->GetStampsDrawn(), 256);
    ASSERT_NO_FATAL_FAILURE(ReadReveal());
    EXPECT_GE(Red(47, 47), 250) << "inside the seen area";
    EXPECT_GE(Red(40, 55), 250) << "the area's corner tile";
    EXPECT_GT(Red(56, 47), 0) << "the soft edge next to the area";
    EXPECT_LT(Red(56, 47), 250) << "the soft edge next to the area";
    for (const auto& [x, z] : {std::pair {59, 47}, std::pair {36, 47}, std::pair {47, 59}, std::pair {47, 36},
                               std::pair {60, 60}, std::pair {70, 47}, std::pair {47, 20}})
        EXPECT_EQ(Red(x, z), 0) << "unseen land four and more tiles beyond the area: " << x << "," << z;
}

TEST_F(UndiscoveredTest, TheCoverIsOneSpritePerVisibleChunkNotYetRevealed)
{
    LookDown(64.0f, 64.0f, 400.0f, 1.0f);
    Reveal(32, 32, 32, 16);
    m_Engine->BeginFrame(0, nullptr);
    m_Engine->SetPassFlags(1);
    m_Engine->RenderFrame(1);
    const CTerrainData* data = Terrains()->GetTerrainData();
    ASSERT_FALSE(data->visibleNodes.empty());
    int32 covered = 0;
    for (const CTerrainNode* node : data->visibleNodes)
        covered += node->chunk != nullptr && !(node->chunk->flags & CUndiscoveredManager::kRevealed);
    EXPECT_EQ(Fog()->GetCoversDrawn(), covered);
    EXPECT_LT(covered, static_cast<int32>(data->visibleNodes.size())) << "the two revealed chunks have none";
    // With the fog renderer masked no cover is drawn.
    const int32 before = Fog()->GetCoversDrawn();
    m_Engine->BeginFrame(CRenderEngine::kRendererMaskBits[RENDERER_UNDISCOVERED], nullptr);
    m_Engine->RenderFrame(1);
    EXPECT_EQ(Fog()->GetCoversDrawn(), before);
}
