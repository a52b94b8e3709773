// The per-frame steps of a render object: the frame copy's ground and water
// adaptation, the closing step's condition bits and the world bounds.

#include "render/config/RootConfig.h"
#include "render/core/RenderObjects.h"
#include "render/environment/CameraManager.h"
#include "render/environment/WaterManager.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// A root that is valid and raises condition bit 0x100 in every sequence step.
class CConditionRoot : public CRootConfig
{
public:
    bool IsValid() const override { return true; }
    bool IsDataLoaded() const override { return true; }
    void UpdateSequences(uint32* conditions) override { *conditions |= 0x100u; }
    // Keeps the condition bits as they stand at draw time, so a test can compare them with the
    // record after the frame has ended.
    void Render(const RENDERENGINE::SStateRecord& state) override { m_RenderedConditions = state.m_Conditions; }
    uint32 m_RenderedConditions = 0;
};

// An engine with three managers and one object attached to a record. The engine's manager slots
// point at members of this struct, so the destructor must clear them. The members are destroyed in
// reverse order, the managers before the engine that refers to them.
struct SObjectWorld
{
    explicit SObjectWorld(bool terrain = true)
    {
        engine.m_Managers[MANAGER_TERRAIN] = &terrains;
        engine.m_Managers[MANAGER_WATER] = &water;
        engine.m_Managers[MANAGER_CAMERA] = &cameras;
        cameras.Init();
        if (terrain) {
            // The parameter block is filled by offset: three integers in bytes 0 to 11, the height
            // of 2.5 in bytes 12 to 15, and zeros in the rest.
            uint8 parameters[24] = {};
            const int32 words[3] = {256, 256, 0};
            std::memcpy(parameters, words, sizeof(words));
            const float height = 2.5f;
            std::memcpy(parameters + 12, &height, 4);
            terrains.CreateTerrain(parameters);
        }
        // The record must be attached before Reset, because Reset writes into it, as the random
        // byte test at the end shows.
        object.SetEngine(&engine);
        object.m_pState = &record;
        object.Reset();
    }
    ~SObjectWorld()
    {
        // A test may have pointed this at a root on its own stack. That root is declared after the
        // world and is gone by now, so the object's destructor must not find it.
        object.m_pConfig = nullptr;
        for (int32 number : {MANAGER_TERRAIN, MANAGER_WATER, MANAGER_CAMERA})
            engine.m_Managers[number] = nullptr;
    }

    CTestDevice device;
    CTestRenderEngine engine {&device};
    CTerrainManager terrains;
    CWaterManager water;
    CCameraManager cameras;
    RENDERENGINE::SStateRecord record;
    RENDERENGINE::CObject object;
};

} // namespace

TEST(RenderObjectTransformTest, StandingOnTheGroundAddsTheTerrainHeight)
{
    struct SCase
    {
        const char* m_Name;
        bool m_Terrain;
        uint32 m_Flags;
        float m_X;
        float m_Y;
    };
    // Starting from a height of 1, the flat terrain gives 1 + 2.5 = 3.5, and a position outside
    // the map gives 1 - 4 = -3. Without bit 0x1 or without terrain the height stays 1.
    const SCase cases[] = {
        {"on the ground", true, 0x1, 10.0f, 1.0f + 2.5f},
        {"outside the map", true, 0x1, -10.0f, 1.0f - 4.0f},
        {"not on the ground", true, 0x0, 10.0f, 1.0f},
        {"without terrain data", false, 0x1, 10.0f, 1.0f},
    };
    for (const SCase& test : cases) {
        SObjectWorld world(test.m_Terrain);
        world.record.m_Position[0] = test.m_X;
        world.record.m_Position[1] = 1.0f;
        world.record.m_RenderFlags = test.m_Flags;
        RENDERENGINE::SStateRecord copy = world.record;
        world.object.ComputeTransform(copy);
        EXPECT_FLOAT_EQ(copy.m_Position[1], test.m_Y) << test.m_Name;
        EXPECT_EQ(world.record.m_Position[1], 1.0f) << test.m_Name << ": the record itself stays";
    }
}

TEST(RenderObjectTransformTest, AFloatingObjectSmoothsTowardsTheWaveHeight)
{
    struct SCase
    {
        int32 m_FrameTime;
        float m_Smoothed;
    };
    // c = min(1, dt x 0.0074074073): 135 ms or more jumps to the wave height (0 on calm water).
    const SCase cases[] = {{135, 0.0f}, {400, 0.0f}, {100, 4.0f * (1.0f - 100.0f * 0.0074074073f)}, {0, 4.0f}};
    // With 100 ms, c is about 0.7407, so 4 shrinks to about 1.037 and the copy ends at a height of
    // about 2.037. With 0 ms nothing moves and the copy ends at 5.
    for (const SCase& test : cases) {
        SObjectWorld world;
        world.engine.m_FrameTime = test.m_FrameTime;
        world.object.m_SmoothedHeight = 4.0f;
        world.record.m_Position[1] = 1.0f;
        // The terrain of height 2.5 lies under the object and bit 0x1 is set, yet the expected
        // height is 1 plus the smoothed one: with bit 0x4 the ground height is not added.
        world.record.m_RenderFlags = 0x1 | 0x4 | RENDERENGINE::kRenderFlagReflectionTests;
        RENDERENGINE::SStateRecord copy = world.record;
        world.object.ComputeTransform(copy);
        EXPECT_NEAR(world.object.m_SmoothedHeight, test.m_Smoothed, 1e-5f) << test.m_FrameTime;
        EXPECT_NEAR(copy.m_Position[1], 1.0f + test.m_Smoothed, 1e-5f) << test.m_FrameTime;
        EXPECT_NE(copy.m_RenderFlags & RENDERENGINE::kRenderFlagMirrorOnWater, 0u)
            << "a floating object's mirror image is always on open water";
    }
}

TEST(RenderObjectTransformTest, AnUpwardGroundNormalLeavesTheRotationAlone)
{
    for (uint32 flags : {0x2u, 0x2u | 0x4u}) {
        SObjectWorld world;
        world.engine.m_FrameTime = 1000;
        // The sine and cosine of 22.5 degrees: read as x, y, z, w, a turn of 45 degrees about the
        // upward axis.
        const float rotation[4] = {0.0f, 0.38268343f, 0.0f, 0.92387953f};
        std::memcpy(world.record.m_Rotation, rotation, sizeof(rotation));
        world.record.m_RenderFlags = flags;
        RENDERENGINE::SStateRecord copy = world.record;
        world.object.ComputeTransform(copy);
        for (int32 i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(copy.m_Rotation[i], rotation[i]) << flags << " " << i;
    }
}

TEST(RenderObjectTransformTest, WorldBoundsWithoutAConfigurationAreThePosition)
{
    SObjectWorld world;
    world.record.m_Position[0] = 3.0f;
    world.record.m_Position[2] = 7.0f;
    RENDERENGINE::SBounds bounds;
    world.object.GetWorldBounds(bounds);
    EXPECT_EQ(bounds.m_Centre[0], 3.0f);
    EXPECT_EQ(bounds.m_Centre[2], 7.0f);
    for (float half : bounds.m_HalfExtents)
        EXPECT_EQ(half, 0.0f);
}

TEST(RenderObjectTransformTest, ConditionBitsOfASequenceLastForTheirFrameOnly)
{
    SObjectWorld world;
    CConditionRoot root;
    world.object.m_pConfig = &root;
    world.record.m_Conditions = 0x1;
    ASSERT_EQ(world.object.Prepare(), 1);
    // The steps run in frame order: the bit raised by the root reaches Render as 0x1 | 0x100 =
    // 0x101, and FinishFrame brings the record back to 0x1.
    world.object.Execute(0);
    world.object.FinishFrame();
    EXPECT_EQ(root.m_RenderedConditions, 0x101u) << "drawn with the raised bit";
    EXPECT_EQ(world.record.m_Conditions, 0x1u) << "gone after the frame";

    // A hidden object is never prepared.
    world.record.m_RenderFlags = RENDERENGINE::kRenderFlagHidden;
    EXPECT_EQ(world.object.Prepare(), 0);
    EXPECT_EQ(world.record.m_Conditions, 0x1u);
}

TEST(RenderObjectTransformTest, TheRandomByteStaysBelow255)
{
    SObjectWorld world;
    // Repeated resets sample the range; 254 is the highest value allowed.
    for (int32 i = 0; i < 200; ++i) {
        world.object.Reset();
        EXPECT_LE(world.record.m_RandomByte, 254);
    }
}
