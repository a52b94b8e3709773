// The sea through the render engine's own frame on the headless Direct3D 9
// front: an island map and a camera made by commands, the frames processed
// by the game interface. The ocean's pass and its grid reach the screen,
// the water manager's height query answers the ocean's CPU waves, and the
// chunk water of water kind 1 draws the terrain's flat sea chunks. The
// chunk water's time, constants and cache rules are checked on their own.

#include "render/environment/ChunkWaterDrawer.h"

#include "render/environment/OceanGrid.h"
#include "render/environment/OceanGridDrawer.h"
#include "render/environment/WaterManager.h"
#include "render/environment/WaterRenderer.h"
#include "render/resources/Buffer.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/GUITestSupport.h"
#include "tests/render/environment/EnvironmentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace
{

using namespace QuorTest;

class SeaEngine : public GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        const std::filesystem::path water = std::filesystem::path(QUOR_GAME_DIR) / "data/graphics/effects/water";
        std::filesystem::create_directories("data/graphics/effects/water");
        std::filesystem::copy(water, "data/graphics/effects/water", std::filesystem::copy_options::recursive);
    }
    CWaterManager* Water() const { return dynamic_cast<CWaterManager*>(Engine()->GetManager(MANAGER_WATER)); }
    CWaterRenderer* Renderer() const { return dynamic_cast<CWaterRenderer*>(Engine()->m_Renderers[RENDERER_WATER]); }
    CTerrainManager* Terrain() const { return dynamic_cast<CTerrainManager*>(Engine()->GetManager(MANAGER_TERRAIN)); }
    void Settings(int32 quality)
    {
        RenderSettingsRecord record;
        record.m_Settings[1] = quality;
        Engine()->ApplySettings(record, 1);
    }
    // A frame as the game begins it, with its frame mask (0x2 hides the water).
    void Frame(uint32 mask = 0)
    {
        WriteRenderCommand(Writer(), RC_BEGIN_FRAME, -1);
        WriteRenderData(Writer(), sizeof(mask), &mask);
        EndFrame();
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
    // A 64 x 64 sea 3 deep with an island 2 high on 20 .. 40 x 20 .. 40.
    void IslandMap()
    {
        FlatTerrain(Writer(), 64, -3.0f);
        Frame();
        std::vector<float> heights(21 * 21, 2.0f);
        const STerrainRect rect {20, 20, 40, 40};
        ASSERT_TRUE(Terrain()->SetTerrainHeights(heights.data(), 4, rect));
        Terrain()->RebuildTerrainRegion(1, rect);
        Water()->OnTerrainChanged();
    }
    // The back buffer's pixel (B, G, R) at a screen point.
    std::vector<uint8> Pixel(int32 x, int32 y)
    {
        UINT w = 0;
        UINT h = 0;
        const std::vector<uint8> frame = ReadPixels(Device()->GetBackBufferSurface(), &w, &h);
        const size_t at = (size_t(y) * w + size_t(x)) * 4;
        if (at + 3 > frame.size())
            return {};
        return {frame[at], frame[at + 1], frame[at + 2]};
    }
};

} // namespace

// Over open sea the frame shows the ocean: not the clear colour, and not
// the pixel of the same frame with the water masked off. The height query of
// the water manager is the ocean's CPU wave at that point.
TEST_F(SeaEngine, SeaOnScreenTheOceanIsDrawnAndItsWavesAnswerTheQueries)
{
    ASSERT_TRUE(Start());
    Settings(3);
    IslandMap();
    // Over the sea south of the island, looking north.
    const float eye[3] = {30.0f, 14.0f, -6.0f};
    const float target[3] = {30.0f, 0.0f, 12.0f};
    CurrentCamera(Writer(), 61, eye, target);
    Frame();
    Frame();
    COceanGrid* ocean = Water()->GetProjectedGridOcean();
    ASSERT_NE(ocean, nullptr);
    EXPECT_GT(ocean->GetCoastMapBuilds(), 0);
    EXPECT_EQ(ocean->GetCoastMapWidth(), 64);
    EXPECT_GT(ocean->GetDisplacementPasses(), 0);
    ASSERT_NE(Renderer()->GetProjectedGridDrawer(), nullptr);
    EXPECT_GT(Renderer()->GetProjectedGridDrawer()->GetDraws(), 0);

    // The bottom middle of the screen looks at open sea near the camera.
    const std::vector<uint8> sea = Pixel(32, 60);
    ASSERT_EQ(sea.size(), 3u);
    EXPECT_NE(sea, (std::vector<uint8> {255, 102, 51})) << "not the clear colour";
    Frame(0x2);
    const std::vector<uint8> masked = Pixel(32, 60);
    EXPECT_NE(sea, masked) << "the water renderer drew that pixel";

    // Open sea: the manager answers the ocean's wave; the island's middle
    // lies on the coast map's least ratio, nearly flat.
    Frame();
    EXPECT_EQ(Water()->GetWaveHeight(30.0f, 6.0f), ocean->GetWaveHeight(30.0f, 6.0f));
    EXPECT_NE(ocean->GetWaveHeight(30.0f, 6.0f), 0.0f);
    EXPECT_LT(std::fabs(Water()->GetWaveHeight(30.0f, 30.0f)), 0.02f);
    EXPECT_FLOAT_EQ(Water()->GetWaveHeightSum(), 2.0f + 0.25f);
    float normal[3] = {};
    Water()->GetWaveNormal(30.0f, 6.0f, normal);
    EXPECT_NEAR(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2], 1.0f, 1e-5f);
}

// Water kind 1: chunks below the wave threshold are drawn with their own
// depth data (first technique family), the flat chunks below the water level
// from their depth alone (second family).
TEST_F(SeaEngine, ChunkWaterBothListsAreDrawn)
{
    ASSERT_TRUE(Start());
    Settings(1);
    struct Case
    {
        float height;
        int32 technique;
        float depth;
    };
    const Case cases[] = {{-1.0f, 0, 1.0f}, {-4.0f, 4, 2.0f}};
    int32 camera = 61;
    for (const Case& c : cases) {
        FlatTerrain(Writer(), 64, c.height);
        const float eye[3] = {32.0f, 30.0f, -10.0f};
        const float target[3] = {32.0f, 0.0f, 32.0f};
        CurrentCamera(Writer(), camera++, eye, target);
        Frame();
        Frame();
        CChunkWaterDrawer* drawer = Renderer()->GetChunkWaterDrawer();
        ASSERT_NE(drawer, nullptr);
        ASSERT_NE(Water()->GetChunkWater(), nullptr);
        EXPECT_EQ(drawer->GetTechniques(), (std::vector<int32> {c.technique})) << c.height;
        EXPECT_GT(drawer->GetChunkDraws(), 0) << c.height;
        // The CPU wave of the chunk water over that depth.
        const float t = drawer->GetTime()[0];
        const float expected = (0.5f * std::sin(0.5f * 20.0f + t) - 0.5f) * 0.5f * c.depth * 0.074f;
        EXPECT_NEAR(Water()->GetWaveHeight(20.0f, 20.0f), expected, 1e-6f) << c.height;
    }
    EXPECT_GT(Terrain()->GetChunkWaterCache().GetCapacity(), 0);
}

// A chunk's depth data: half the clamped depth per patch vertex.
TEST_F(SeaEngine, ChunkWaterDepthDataOfAChunk)
{
    ASSERT_TRUE(Start());
    Settings(1);
    FlatTerrain(Writer(), 64, -3.0f);
    Frame();
    CTerrainData* data = Terrain()->GetTerrainData();
    ASSERT_NE(data, nullptr);
    CTerrainNode* leaf = FindTerrainLeaf(data->nodeTree, data->borderTiles + 8, data->borderTiles + 8);
    ASSERT_NE(leaf, nullptr);
    CChunkWaterDepthData depth;
    EXPECT_EQ(depth.GetKind(), 2);
    ASSERT_EQ(depth.SetEngine(Engine()), 1);
    ASSERT_EQ(depth.Build(leaf, data), 1);
    ASSERT_EQ(depth.GetDepths().size(), 17u * 17u);
    for (float value : depth.GetDepths())
        EXPECT_FLOAT_EQ(value, 1.0f) << "3 deep clamps to 2, halved";
    ASSERT_NE(depth.GetVertexBuffer(), nullptr);
    EXPECT_EQ(depth.GetVertexBuffer()->GetSize(), 1156);
    EXPECT_EQ(depth.GetVertexBuffer()->GetStride(), 4);
    EXPECT_EQ(depth.Build(nullptr, data), 0);
}

// The depth samples of a chunk at its 17 x 17 points: clamp(-height, 0, 2) / 2
// for ground entirely below -2, entirely above 0, between, and sloping
// through the water line (the expected values from the terrain's heights).
TEST_F(SeaEngine, ChunkWaterDepthsFollowTheGroundAboveBelowAndThroughTheWaterLine)
{
    ASSERT_TRUE(Start());
    Settings(1);
    struct Case
    {
        float height;
        float depth;
    };
    for (const Case& c : {Case {-5.0f, 1.0f}, Case {-2.0f, 1.0f}, Case {-1.0f, 0.5f}, Case {0.0f, 0.0f}, Case {3.0f, 0.0f}}) {
        SCOPED_TRACE(c.height);
        FlatTerrain(Writer(), 64, c.height);
        Frame();
        CTerrainData* data = Terrain()->GetTerrainData();
        ASSERT_NE(data, nullptr);
        CTerrainNode* leaf = FindTerrainLeaf(data->nodeTree, data->borderTiles + 8, data->borderTiles + 8);
        ASSERT_NE(leaf, nullptr);
        CChunkWaterDepthData depth;
        ASSERT_EQ(depth.SetEngine(Engine()), 1);
        ASSERT_EQ(depth.Build(leaf, data), 1);
        for (float value : depth.GetDepths())
            ASSERT_FLOAT_EQ(value, c.depth);
    }
    // A ramp across the first chunk from 1 down to -3 (x = 0 to 16).
    FlatTerrain(Writer(), 64, 0.0f);
    Frame();
    std::vector<float> heights(17 * 17);
    for (int32 z = 0; z < 17; ++z)
        for (int32 x = 0; x < 17; ++x)
            heights[size_t(z * 17 + x)] = 1.0f - 0.25f * float(x);
    const STerrainRect rect {0, 0, 16, 16};
    ASSERT_TRUE(Terrain()->SetTerrainHeights(heights.data(), 4, rect));
    Terrain()->RebuildTerrainRegion(1, rect);
    CTerrainData* data = Terrain()->GetTerrainData();
    CTerrainNode* leaf = FindTerrainLeaf(data->nodeTree, data->borderTiles + 8, data->borderTiles + 8);
    ASSERT_NE(leaf, nullptr);
    CChunkWaterDepthData depth;
    ASSERT_EQ(depth.SetEngine(Engine()), 1);
    ASSERT_EQ(depth.Build(leaf, data), 1);
    ASSERT_EQ(depth.GetDepths().size(), 17u * 17u);
    for (int32 z = 0; z < 17; ++z)
        for (int32 x = 0; x < 17; ++x) {
            const float ground = data->GetTerrainHeight(float(x), float(z));
            ASSERT_FLOAT_EQ(ground, 1.0f - 0.25f * float(x));
            EXPECT_FLOAT_EQ(depth.GetDepths()[size_t(z * 17 + x)], std::clamp(-ground, 0.0f, 2.0f) / 2.0f) << x << " " << z;
        }
    EXPECT_FLOAT_EQ(depth.GetDepths()[4], 0.0f) << "at the water line";
    EXPECT_FLOAT_EQ(depth.GetDepths()[16], 1.0f) << "3 deep";
}

// "cWaterTime" wraps its first component at 2 pi without a jump in the wave.
TEST(ChunkWater, TheWaterTimeAtChosenTimes)
{
    struct Case
    {
        int32 ms;
        float time[4];
    };
    const Case cases[] = {
        {0, {0.0f, 0.0f, 0.0f, 0.0f}},
        {1000, {1.0f, 0.125f, 0.1f, 0.02f}},
        {7000, {7.0f - 6.2831855f, 0.875f, 0.7f, 0.14f}},
        {80000, {80.0f - 12.0f * 6.2831855f, 0.0f, 0.0f, 0.6f}},
    };
    for (const Case& c : cases) {
        float time[4];
        CChunkWaterDrawer::ComputeWaterTime(c.ms, time);
        for (int32 i = 0; i < 4; ++i)
            EXPECT_NEAR(time[i], c.time[i], 2e-4f) << c.ms << "[" << i << "]";
    }
    float before[4];
    float after[4];
    CChunkWaterDrawer::ComputeWaterTime(6283, before);
    CChunkWaterDrawer::ComputeWaterTime(6284, after);
    EXPECT_GT(before[0], 6.0f);
    EXPECT_LT(after[0], 0.01f);
    EXPECT_NEAR(std::sin(before[0]), std::sin(after[0]), 2e-3f);
}

// The per-chunk vector and depth, and the cache growing to 1.5 times the
// chunks and shrinking by eviction.
TEST(ChunkWater, TheChunkConstantsAndTheCache)
{
    float data1[4];
    CChunkWaterDrawer::ChunkData1(32.0f, 16.0f, 64, 48, 0.25f, data1);
    EXPECT_FLOAT_EQ(data1[0], 0.5f);
    EXPECT_FLOAT_EQ(data1[1], 16.0f / 48.0f);
    EXPECT_FLOAT_EQ(data1[2], 0.25f);
    EXPECT_FLOAT_EQ(data1[3], 0.25f);
    const float depths[][2] = {{0.5f, 0.0f}, {0.0f, 0.0f}, {-1.0f, 0.5f}, {-2.0f, 1.0f}, {-7.0f, 1.0f}};
    for (const auto& d : depths)
        EXPECT_FLOAT_EQ(CChunkWaterDrawer::ChunkDepth(d[0]), d[1]) << d[0];

    ChunkWaterCache cache(4);
    CChunkWaterDrawer::ReserveCache(cache, 3);
    EXPECT_EQ(cache.GetCapacity(), 4) << "enough already";
    CChunkWaterDrawer::ReserveCache(cache, 9);
    EXPECT_EQ(cache.GetCapacity(), 13);
    std::vector<ChunkWaterCache::identifier*> ids;
    for (int32 i = 0; i < 5; ++i) {
        ids.push_back(cache.NewIdentifier());
        CChunkWaterRenderData** slot = nullptr;
        EXPECT_EQ(cache.Acquire(ids.back(), &slot), ChunkWaterCache::ACQUIRE_EMPTY);
    }
    cache.SetCapacity(2);
    int32 valid = 0;
    for (ChunkWaterCache::identifier* id : ids)
        valid += id->valid;
    EXPECT_EQ(valid, 2) << "the least recently used were evicted";
    EXPECT_TRUE(ids[4]->valid);
    EXPECT_TRUE(ids[3]->valid);
    for (ChunkWaterCache::identifier* id : ids)
        cache.Release(id);
}
