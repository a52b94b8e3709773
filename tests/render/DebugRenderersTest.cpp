// The render-target renderer's tiles on an engine of the test back end with
// a 1024-pixel back buffer: their places, their order and what a selection
// mask draws; the switch's command on the Direct3D 9 front; the light and
// camera diagnostics; the sprite manager's draws.

#include "render/core/RenderSettingsRecord.h"
#include "render/core/RenderTarget.h"
#include "render/effects/PostEffectManager.h"
#include "render/output/GUIManager.h"
#include "render/core/ConstantsCache.h"
#include "render/effects/LightManager.h"
#include "render/environment/CameraManager.h"
#include "render/overlays/DebugManager.h"
#include "render/overlays/DebugRenderer.h"
#include "render/renderers/CameraRenderer.h"
#include "render/renderers/LightRenderer.h"
#include "render/renderers/RenderTargetRenderer.h"
#include "render/renderers/SpriteManager.h"
#include "render/renderers/VolumeLineManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/posteffects/PostEffectTarget.h"
#include "tests/render/GUITestSupport.h"
#include "tests/render/TestRenderBackEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace
{
// A 1024 x 768 back buffer; every indexed draw is recorded with the first
// value of the sprite data it sees.
class CWideDevice : public CScriptedDevice
{
public:
    // What a draw looked like at the moment it was issued. The sprite constant is overwritten by
    // the next upload, so its first value has to be saved with the draw.
    struct SDraw
    {
        uint32 m_IndexCount;
        uint32 m_StartIndex;
        float m_FirstSprite;
    };
    using CScriptedDevice::CScriptedDevice;
    int32 GetBackBufferSize(uint32& width, uint32& height) override
    {
        // Tiles are 128 pixels wide, so this width gives exactly eight to a row, which the tile
        // positions in the tests rely on.
        width = 1024;
        height = 768;
        return 1;
    }
    int32 DrawIndexed(int32 primitiveType, uint32 indexCount, uint32 startIndex, uint32 vertexCount, int32 baseVertex,
                      int32 countStatistics, int32 adjacency) override
    {
        // Looked up anew on every draw, as there may be no constants cache yet. A first value of
        // -1 marks a draw without sprite data; the test sprites are numbered from 0, so the two
        // cannot be confused.
        CConstant* data = GetConstantsCache() ? GetConstantsCache()->FindConstant("cSpriteData") : nullptr;
        const float first = data && data->GetFloats() ? data->GetFloats()[0] : -1.0f;
        m_Draws.push_back({indexCount, startIndex, first});
        return CScriptedDevice::DrawIndexed(primitiveType, indexCount, startIndex, vertexCount, baseVertex,
                                            countStatistics, adjacency);
    }
    std::vector<SDraw> m_Draws;
};

// Pool targets by name.
class CPoolPostEffects : public CPostEffectManager
{
public:
    // An unknown name gives null, which lets a test take a pool target away by clearing the map.
    CRenderTarget* FindRenderTarget(const char* name) override
    {
        const auto found = m_Targets.find(name);
        return found != m_Targets.end() ? found->second : nullptr;
    }
    std::map<std::string, CRenderTarget*> m_Targets;
};

// The test back end with two parts exchanged: the device that records its draws and the
// post-effect manager whose pool the test fills. Both are kept under their own types so that a
// test can reach the additions.
class CTilesBackEnd : public CTestBackEnd
{
public:
    using CTestBackEnd::CTestBackEnd;
    CDirect3D* CreateDevice() override
    {
        m_Wide = new CWideDevice(m_Log);
        // Type and buffer support are copied when the device is made, so a test has to set them on
        // the engine before Initialize; later changes would not reach the device.
        m_Wide->m_Type = m_DeviceType;
        m_Wide->m_WithBuffers = m_WithBuffers;
        m_Device = m_Wide;
        return m_Device;
    }
    CManager* CreateManager(int32 number) override
    {
        if (number == MANAGER_POSTEFFECT)
            return StartManager(m_PostEffects = new CPoolPostEffects);
        return CTestBackEnd::CreateManager(number);
    }
    CPoolPostEffects* m_PostEffects = nullptr;
    CWideDevice* m_Wide = nullptr;
};

// The managers' targets are the test's textures.
class CTestTargetRenderer : public CRenderTargetRenderer
{
public:
    // With no render target from the managers, a tile's picture can come only from
    // GetManagerTexture. The address of the texture then tells which entry was drawn.
    CRenderTarget* GetManagerTarget(int32) override { return nullptr; }
    CTexture* GetManagerTexture(int32 entry) override { return m_WithManagerTargets ? &m_Textures[entry] : nullptr; }
    CTexture m_Textures[ENTRY_COUNT];
    bool m_WithManagerTargets = true;
};

// Joins a renderer of the test's own to an initialised engine and reads back what it put into the
// GUI manager's vertex store. Nothing has to be drawn for that.
class RenderTargetRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<int32> words = TestStartupWords();
        ASSERT_EQ(m_Engine.Initialize(words.data(), DeviceSettings(), m_Record), 1);
        m_GUI = dynamic_cast<CGUIManager*>(m_Engine.GetManager(MANAGER_GUI));
        ASSERT_NE(m_GUI, nullptr);
        ASSERT_NE(m_Engine.m_PostEffects, nullptr);
        // The renderer is not one of the engine's own, so it has to be told its engine before the
        // first Render.
        m_Renderer.SetEngine(&m_Engine);
        for (int32 i = 0; i < 3; ++i)
            m_Engine.m_PostEffects->m_Targets[CRenderTargetRenderer::kPoolTargets[i]] = &m_Targets[i];
    }
    // The tests may leave quads in the store, so the GUI frame is closed before the engine goes
    // away.
    void TearDown() override { m_GUI->EndFrame(); }

    std::vector<const void*> BatchTextures() const { return QuorTest::BatchTexturesOf(m_GUI); }

    // The engine takes the log by reference, so the log must be declared first and thereby outlive
    // it.
    RenderLog m_Log;
    CTilesBackEnd m_Engine {m_Log};
    RenderSettingsRecord m_Record;
    CGUIManager* m_GUI = nullptr;
    CRenderTarget m_Targets[3];
    CTestTargetRenderer m_Renderer;
};

TEST_F(RenderTargetRendererTest, EveryBitDrawsTheEntriesInDrawingOrderEightTilesARow)
{
    // All bits set, which includes bits that belong to no entry. Ten tiles of four vertices make
    // the 40 in the store.
    m_Renderer.m_Value = -1;
    m_Renderer.Render();
    ASSERT_EQ(m_GUI->GetStoreCount(), 40u);
    const std::vector<const void*> order = BatchTextures();
    // The seven manager entries come first and the three pool targets last, in the order of
    // kPoolTargets.
    const void* expected[] = {&m_Renderer.m_Textures[0], &m_Renderer.m_Textures[1], &m_Renderer.m_Textures[2],
                              &m_Renderer.m_Textures[3], &m_Renderer.m_Textures[4], &m_Renderer.m_Textures[5],
                              &m_Renderer.m_Textures[6], &m_Targets[0],              &m_Targets[1],
                              &m_Targets[2]};
    ASSERT_EQ(order.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(order[i], expected[i]) << i;
    // Tile 7 ends the first row at x = 896; tile 8 starts the second at (0, 128) and tile 9
    // follows at (128, 128).
    for (uint32 tile = 0; tile < 10; ++tile) {
        const float x = static_cast<float>(tile % 8) * 128.0f;
        const float y = static_cast<float>(tile / 8) * 128.0f;
        // The corners run down the left side and then down the right, with texture coordinates
        // from 0 to 1, so each tile shows its whole picture.
        const float corners[4][4] = {{x, y, 0, 0}, {x, y + 128, 0, 1}, {x + 128, y, 1, 0}, {x + 128, y + 128, 1, 1}};
        for (uint32 k = 0; k < 4; ++k) {
            const SGUIScreenVertex& vertex = m_GUI->GetStoreVertex(tile * 4 + k);
            EXPECT_FLOAT_EQ(vertex.X, corners[k][0]) << tile << " " << k;
            EXPECT_FLOAT_EQ(vertex.Y, corners[k][1]) << tile << " " << k;
            EXPECT_FLOAT_EQ(vertex.U0, corners[k][2]) << tile << " " << k;
            EXPECT_FLOAT_EQ(vertex.V0, corners[k][3]) << tile << " " << k;
            EXPECT_FLOAT_EQ(vertex.Z, 0.0f);
            EXPECT_EQ(vertex.Colour, 0xFFFFFFFFu);
        }
    }
    // Each Render starts again at (0, 0).
    m_GUI->EndFrame();
    // A single entry that is not the first still lands at (0, 0): the place follows from the tiles
    // drawn so far, not from the number of the entry.
    m_Renderer.m_Value = 0x40;
    m_Renderer.Render();
    ASSERT_EQ(m_GUI->GetStoreCount(), 4u);
    EXPECT_FLOAT_EQ(m_GUI->GetStoreVertex(0).X, 0.0f);
    EXPECT_FLOAT_EQ(m_GUI->GetStoreVertex(0).Y, 0.0f);
}

TEST_F(RenderTargetRendererTest, WhatAMaskDraws)
{
    // One mask, whether the managers offer their textures, and the number of quads that must
    // result; a quad is four vertices in the store.
    struct SCase
    {
        int32 m_Mask;
        bool m_ManagerTargets;
        uint32 m_Quads;
    };
    // Several bits can belong to one entry: 0x1E sets four bits and 0x3000 two, yet either draws
    // one quad. 0xE00 selects the three pool targets, which do not depend on the managers, so the
    // full mask without manager textures also leaves three.
    const SCase cases[] = {
        {0x1, true, 0},      {0, true, 0},        {0x200, false, 1}, {0x2, true, 1}, {0x1E, true, 1},
        {0x3000, true, 1},   {0x1E, false, 0},    {0xE00, false, 3}, {0xFFFFF, false, 3},
    };
    for (const SCase& c : cases) {
        m_Renderer.m_WithManagerTargets = c.m_ManagerTargets;
        m_Renderer.m_Value = c.m_Mask;
        m_Renderer.Render();
        EXPECT_EQ(m_GUI->GetStoreCount(), 4 * c.m_Quads) << std::hex << c.m_Mask;
        // Closing the frame empties the store, so the next case counts its own quads and not those
        // before it.
        m_GUI->EndFrame();
    }
    // The heat target alone: one quad of its picture.
    m_Renderer.m_Value = 0x200;
    m_Renderer.Render();
    const std::vector<const void*> order = BatchTextures();
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], &m_Targets[0]);
    // Without a pool target the entry draws nothing.
    m_GUI->EndFrame();
    // The same mask is still set, so the missing target alone explains the empty store. It also
    // shows that the pool is asked again on every Render and no earlier pointer is reused.
    m_Engine.m_PostEffects->m_Targets.clear();
    m_Renderer.Render();
    EXPECT_EQ(m_GUI->GetStoreCount(), 0u);
}
TEST(VolumeLineManagerTest, ADirect3D10DeviceKeeps220)
{
    RenderLog log;
    CTilesBackEnd engine {log};
    // Set ahead of Initialize, because the device gets its type when it is created and the
    // managers are started against that device.
    engine.m_DeviceType = 3;
    RenderSettingsRecord record;
    const std::vector<int32> words = TestStartupWords();
    ASSERT_EQ(engine.Initialize(words.data(), DeviceSettings(), record), 1);
    auto* manager = dynamic_cast<CVolumeLineManager*>(engine.GetManager(MANAGER_VOLUMELINE));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetConstantCount(), 220);
}

// Sends batches through the engine's sprite manager and checks the recorded draws and the
// constants they left. The first float of a sprite is its number, so a draw tells which sprite it
// began with.
class SpriteManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Buffers must be asked for before Initialize; the assertion on the vertex buffer below
        // confirms that the manager got one.
        m_Engine.m_WithBuffers = true;
        const std::vector<int32> words = TestStartupWords();
        ASSERT_EQ(m_Engine.Initialize(words.data(), DeviceSettings(), m_Record), 1);
        m_Sprites = dynamic_cast<CSpriteManager*>(m_Engine.GetManager(MANAGER_SPRITE));
        ASSERT_NE(m_Sprites, nullptr);
        ASSERT_NE(m_Sprites->GetVertexBuffer(), nullptr);
        m_Shader.device = m_Engine.m_pDevice;
    }
    // The shader was lent the engine's device by hand, so the pointer is taken away again before
    // the shader's destructor runs.
    void TearDown() override { m_Shader.device = nullptr; }
    // One-vector sprites whose first value is their number.
    static std::vector<float> Sprites(int32 count, int32 first = 0)
    {
        // Four floats per sprite, with the number in the first. Sprites(2, 3) gives 3, 0, 0, 0, 4,
        // 0, 0, 0.
        std::vector<float> data(static_cast<size_t>(count) * 4, 0.0f);
        for (int32 i = 0; i < count; ++i)
            data[static_cast<size_t>(i) * 4] = static_cast<float>(first + i);
        return data;
    }
    // The batch stores pointers to the chunks and the shader, and the chunks point at the floats.
    // All of them must outlive the RenderBatch call, so the tests keep them in named locals.
    SPRITE_BATCH Batch(const SPRITE_CHUNK* chunks, int32 count)
    {
        SPRITE_BATCH batch;
        batch.Shader = &m_Shader;
        batch.FloatsPerSprite = 4;
        batch.Chunks = chunks;
        batch.ChunkCount = count;
        return batch;
    }
    // The list runs on from the start of the engine and is not emptied between batches, so the
    // sizes expected in a test add up over its calls.
    std::vector<CWideDevice::SDraw>& Draws() { return m_Engine.m_Wide->m_Draws; }

    RenderLog m_Log;
    CTilesBackEnd m_Engine {m_Log};
    RenderSettingsRecord m_Record;
    CSpriteManager* m_Sprites = nullptr;
    CShader m_Shader;
};

TEST_F(SpriteManagerTest, FiveHundredSpritesDrawAs220And220And60FromTheEnd)
{
    EXPECT_EQ(m_Sprites->GetSpritesPerBuffer(), 220);
    // Six indices for each of the 220 sprites.
    EXPECT_EQ(m_Sprites->GetIndexCount(), 1320u);
    const std::vector<float> data = Sprites(500);
    const SPRITE_CHUNK chunk {500, data.data()};
    const SPRITE_BATCH batch = Batch(&chunk, 1);
    m_Sprites->RenderBatch(&batch, false);
    ASSERT_EQ(Draws().size(), 3u);
    // The batch is cut from its end: sprites 280 to 499, then 60 to 279, and the remaining 60 from
    // 0. The sprite that comes first in the data is therefore in the last draw.
    const uint32 counts[3] = {220, 220, 60};
    const float firsts[3] = {280, 60, 0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Draws()[i].m_IndexCount, counts[i] * 6) << i;
        // A partial draw uses the tail of the index buffer: 60 sprites need 360 indices and start
        // at 1320 - 360 = 960, while a full draw starts at 0.
        EXPECT_EQ(Draws()[i].m_StartIndex, 1320u - counts[i] * 6) << i;
        EXPECT_FLOAT_EQ(Draws()[i].m_FirstSprite, firsts[i]) << i;
    }
    const float config[4] = {1, 1, 0, 0};
    CConstant* constant = m_Engine.m_pDevice->GetConstantsCache()->FindConstant("cSpriteConfig");
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(std::memcmp(constant->GetFloats(), config, sizeof(config)), 0);
}

TEST_F(SpriteManagerTest, ChunksJoinAndAnUnchangedKeptChunkSkipsItsUpload)
{
    const std::vector<float> first = Sprites(3, 0);
    const std::vector<float> second = Sprites(2, 3);
    // The middle chunk claims seven sprites but has no data, so it must be passed over. The 3 and
    // 2 around it join to 5 sprites in one draw, which is 30 indices.
    const SPRITE_CHUNK chunks[3] = {{3, first.data()}, {7, nullptr}, {2, second.data()}};
    const SPRITE_BATCH joined = Batch(chunks, 3);
    m_Sprites->RenderBatch(&joined, false);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].m_IndexCount, 30u);
    CConstant* data = m_Engine.m_pDevice->GetConstantsCache()->FindConstant("cSpriteData");
    ASSERT_NE(data, nullptr);
    // The values 0 to 4 without a gap show that the second chunk was packed directly behind the
    // first.
    for (int32 i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(data->GetFloats()[i * 4], static_cast<float>(i));

    const SPRITE_BATCH single = Batch(chunks, 1);
    m_Sprites->RenderBatch(&single, true);
    // Taken after the first kept call, so the comparison covers the repeated call alone.
    const int32 changes = data->m_ChangeCount;
    m_Sprites->RenderBatch(&single, true);
    EXPECT_EQ(data->m_ChangeCount, changes) << "kept and unchanged: no upload";
    // Update ends the validity of the kept chunk. Without this, data changed between frames at the
    // same address could go unnoticed.
    m_Sprites->Update();
    m_Sprites->RenderBatch(&single, true);
    EXPECT_GT(data->m_ChangeCount, changes) << "a new frame uploads again";
    // One joined draw and three single ones: skipping the upload does not skip the draw.
    EXPECT_EQ(Draws().size(), 4u);

    // The reverse of the null chunk above: data is present but the count is 0, and the number of
    // draws stays at 4.
    const SPRITE_CHUNK empty {0, first.data()};
    const SPRITE_BATCH none = Batch(&empty, 1);
    m_Sprites->RenderBatch(&none, false);
    EXPECT_EQ(Draws().size(), 4u);
}
TEST(DebugRenderersTest, TheLightTreeIsWalkedWithItsDepthAsHeightAndACycleStopsAtTheNodeCount)
{
    // Bounds are given on the ground plane, as x and z; the height of the lines comes from the
    // depth in the tree.
    const auto node = [](float x0, float z0, float x1, float z1) {
        QUAD_NODE<CLight> made;
        made.m_Min = {x0, z0};
        made.m_Max = {x1, z1};
        return made;
    };
    QUAD_NODE<CLight> root = node(0, 0, 8, 8);
    QUAD_NODE<CLight> children[4] = {node(0, 0, 4, 4), node(4, 0, 8, 4), node(0, 4, 4, 8), node(4, 4, 8, 8)};
    QUAD_NODE<CLight> grandchild = node(0, 0, 2, 2);
    for (int32 i = 0; i < 4; ++i)
        root.m_Children[i] = &children[i];
    // The grandchild hangs under just one of the four children, so the tree has 1 + 4 + 1 = 6
    // nodes and a depth of 2.
    children[1].m_Children[2] = &grandchild;
    std::vector<float> vertices;
    // Starts as true so that the first walk has to clear it; a walk that left the flag alone would
    // fail here.
    bool stopped = true;
    EXPECT_EQ(CLightRenderer::BuildTreeLines(&root, 6, 2, vertices, stopped), 6);
    EXPECT_FALSE(stopped);
    // Four segments of two vertices (position and white) per node.
    ASSERT_EQ(vertices.size(), 6u * 8 * 7);
    // A node fills 8 vertices of 7 floats, so its first height is at node * 56 + 1. The heights
    // are sorted because the order of the walk is not part of the rule: 0 for the root, 0.25 for
    // its four children and 0.5 for the grandchild.
    std::vector<float> heights;
    for (size_t node = 0; node < 6; ++node)
        heights.push_back(vertices[node * 56 + 1]);
    std::sort(heights.begin(), heights.end());
    EXPECT_EQ(heights, (std::vector<float> {0.0f, 0.25f, 0.25f, 0.25f, 0.25f, 0.5f}));
    // Floats 3 to 6 of a vertex are its colour, checked at both ends.
    EXPECT_FLOAT_EQ(vertices[3], 1.0f);
    EXPECT_FLOAT_EQ(vertices[6], 1.0f);

    // A child pointing back at its parent: the walk ends after the node count.
    grandchild.m_Children[0] = &root;
    // A depth limit of 1000 is far out of reach for seven nodes, so it is the node count that has
    // to end this walk.
    EXPECT_EQ(CLightRenderer::BuildTreeLines(&root, 7, 1000, vertices, stopped), 7);
    EXPECT_TRUE(stopped);
    // A tree deeper than it says ends at its depth.
    grandchild.m_Children[0] = nullptr;
    // Depth 1 admits the root and its four children, hence 5. The grandchild is left out, and the
    // flag reports that the walk was cut short.
    EXPECT_EQ(CLightRenderer::BuildTreeLines(&root, 6, 1, vertices, stopped), 5);
    EXPECT_TRUE(stopped);
    // An empty tree is a valid input and yields no nodes.
    EXPECT_EQ(CLightRenderer::BuildTreeLines(nullptr, 6, 2, vertices, stopped), 0);
}

TEST(DebugRenderersTest, TheCameraBoxTakesTheProjectionInvertedOnItsDiagonalOnly)
{
    // The diagonal 2, 4, 0.5 must come out as 0.5, 0.25, 2. The two values off the diagonal are
    // dropped and the last element becomes 1 although it is 0 here, so the result is not the full
    // inverse.
    const float projection[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5f, 1, 0, 0, -0.5f, 0};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float out[16];
    CCameraRenderer::FrustumMatrix(projection, identity, out);
    const float diagonal[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    for (int32 i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(out[i], diagonal[i]) << i;
    // Then the camera's world matrix: its rows scaled, its place kept.
    const float world[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 10, 20, 30, 1};
    CCameraRenderer::FrustumMatrix(projection, world, out);
    const float expected[16] = {0, 0, 0.5f, 0, 0, 0.25f, 0, 0, -2, 0, 0, 0, 10, 20, 30, 1};
    for (int32 i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
}

// Uses the renderers and managers that the engine made itself, so a test works through the
// engine's switches and lists. The pointers belong to the engine and are valid as long as it is.
class DebugRendererEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<int32> words = TestStartupWords();
        ASSERT_EQ(m_Engine.Initialize(words.data(), DeviceSettings(), m_Record), 1);
        m_Debug = dynamic_cast<CDebugManager*>(m_Engine.GetManager(MANAGER_DEBUG));
        m_DebugRenderer = dynamic_cast<CDebugRenderer*>(m_Engine.GetRenderer(RENDERER_DEBUG));
        m_Lights = dynamic_cast<CLightRenderer*>(m_Engine.GetRenderer(RENDERER_LIGHT));
        m_Cameras = dynamic_cast<CCameraRenderer*>(m_Engine.GetRenderer(RENDERER_CAMERA));
        ASSERT_NE(m_Debug, nullptr);
        ASSERT_NE(m_DebugRenderer, nullptr);
        ASSERT_NE(m_Lights, nullptr);
        ASSERT_NE(m_Cameras, nullptr);
    }

    RenderLog m_Log;
    CTilesBackEnd m_Engine {m_Log};
    RenderSettingsRecord m_Record;
    CDebugManager* m_Debug = nullptr;
    CDebugRenderer* m_DebugRenderer = nullptr;
    CLightRenderer* m_Lights = nullptr;
    CCameraRenderer* m_Cameras = nullptr;
};

TEST_F(DebugRendererEngineTest, LightsDrawWhileTheirSwitchIsOnAndTheirObjectsGoWhenItIsOff)
{
    auto* lights = dynamic_cast<CLightManager*>(m_Engine.GetManager(MANAGER_LIGHT));
    ASSERT_NE(lights, nullptr);
    CLight* point = lights->TakeLight();
    point->m_Description.m_Type = 0;
    point->m_Description.m_Range = 50.0f;
    // The description was written directly, so the light must be marked for its bounds to be
    // worked out again from the new range.
    point->m_Flags |= CLight::kFlagBoundsStale;
    ASSERT_EQ(lights->SwitchOn(point), 1);
    CLight* sun = lights->TakeLight();
    sun->m_Description.m_Type = 1;
    sun->m_Description.m_Direction[1] = -1.0f;
    ASSERT_EQ(lights->SwitchOn(sun), 1);

    // With the switch still off, a Render over two lit lights must not even create the shapes.
    m_Lights->Render();
    EXPECT_EQ(m_Lights->GetSphere(), nullptr);

    // The draws are counted on a device (the overlay pixel tests); the test
    // back end makes no debug effect.
    m_Engine.SetRenderSwitch(CLightRenderer::kDiagnosticsWord, 1);
    m_Lights->Render();
    ASSERT_NE(m_Lights->GetSphere(), nullptr);
    EXPECT_EQ(m_Lights->GetSphere()->m_Geometry, "sphere");
    // A wire sphere of 16 segments: 7 rings of 16, the poles and the six axis ends.
    EXPECT_EQ(m_Lights->GetSphere()->m_VertexCount, 120);
    EXPECT_EQ(m_Lights->GetSphere()->m_IndexCount, 102);
    // One object for the point light's sphere and one for the sun's arrow.
    EXPECT_EQ(m_Debug->GetObjects().size(), 2u);

    // The shapes are dropped by the next Render, not by the switch itself, so Render has to run
    // once more before the checks.
    m_Engine.ClearRenderSwitch(CLightRenderer::kDiagnosticsWord, 1);
    m_Lights->Render();
    EXPECT_EQ(m_Lights->GetSphere(), nullptr);
    EXPECT_EQ(m_Lights->GetArrow(), nullptr);
    EXPECT_TRUE(m_Debug->GetObjects().empty());

    // The tree at flag value 2 goes to the debug manager as one line list.
    // A tree of one node: the only point light's box, (0, 0) to (8, 8).
    ASSERT_EQ(lights->RemoveLight(point), 1);
    CLight* boxed = lights->AllocateLight();
    boxed->m_Description.m_Type = CLight::LT_POINT;
    // A range of 4 around x = 4 and z = 4 gives the box from 0 to 8 on both axes.
    boxed->m_Description.m_Position[0] = boxed->m_Description.m_Position[2] = 4.0f;
    boxed->m_Description.m_Range = 4.0f;
    boxed->m_Flags |= CLight::kFlagBoundsStale;
    ASSERT_EQ(lights->AddLight(boxed), 1);
    ASSERT_EQ(lights->GetTree().GetNodeCount(), 1);
    // The value 2 selects the tree, where 1 selected the shapes of the lights.
    m_Engine.SetRenderSwitch(CLightRenderer::kDiagnosticsWord, 2);
    m_Lights->Render();
    EXPECT_EQ(m_Debug->m_Shapes[0], 1);
    // One node of four segments, each with two vertices.
    EXPECT_EQ(m_Debug->m_ShapeVertices, 8);
    lights->FreeLight(boxed);
}

TEST_F(DebugRendererEngineTest, TheSunIsAYellowCircleWithItsAxis)
{
    auto* lights = dynamic_cast<CLightManager*>(m_Engine.GetManager(MANAGER_LIGHT));
    ASSERT_NE(lights, nullptr);
    // This light is allocated but neither added nor switched on, and it is still expected to get
    // its shape.
    CLight* sun = lights->AllocateLight();
    sun->m_Description.m_Type = CLight::LT_DIRECTIONAL;
    sun->m_Description.m_Direction[1] = -1.0f;
    m_Engine.SetRenderSwitch(CLightRenderer::kDiagnosticsWord, 1);
    m_Lights->Render();
    const CDebugRenderObject* shape = m_Lights->GetDirectionShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->m_Geometry, "indexed lines");
    // The counts fit a circle of 16 segments, with 16 vertices and 32 indices, plus an axis line
    // with two of either.
    EXPECT_EQ(shape->m_VertexCount, 18);
    EXPECT_EQ(shape->m_IndexCount, 34);
    const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(shape->m_Colour[i], yellow[i]) << i;
    // Placed 100 units back against the light: from above, (0, 100, 0).
    EXPECT_NEAR(shape->m_World[13], 100.0f, 1e-4f);
    m_Engine.ClearRenderSwitch(CLightRenderer::kDiagnosticsWord, 1);
    m_Lights->Render();
    EXPECT_EQ(m_Lights->GetDirectionShape(), nullptr);
    lights->FreeLight(sun);
}

// A light of the type at the place, along the direction, with the range
// and a spot light's opening angle.
CLight MakeLight(int32 type, const float position[3], const float direction[3], float range, float angle = 0.0f)
{
    CLight light;
    light.m_Description.m_Type = type;
    // The size is written out because an array parameter is a pointer here, and sizeof(position)
    // would give the size of that pointer.
    std::memcpy(light.m_Description.m_Position, position, 3 * sizeof(float));
    std::memcpy(light.m_Description.m_Direction, direction, 3 * sizeof(float));
    light.m_Description.m_Range = range;
    // The angle goes in as bytes, so its float bits arrive unchanged whatever type the field is
    // declared with; an assignment could convert them.
    std::memcpy(&light.m_Description.m_Theta, &angle, sizeof(angle));
    return light;
}

TEST(DebugRenderersTest, EachLightTypeIsPlacedScaledAndTurnedOntoItsDirection)
{
    struct SCase
    {
        const char* m_Name;
        int32 m_Type;
        float m_Position[3];
        float m_Direction[3];
        float m_Range;
        float m_Angle;
        // The expected return value of LightMatrix. Where it is false, the expected matrix is
        // empty and is not compared.
        bool m_Drawn;
        float m_Matrix[16];
    };
    // The tangent of half this angle is 1, which fits the expected spot matrices whose width
    // equals their range.
    const float kRightAngle = 1.5707964f;
    // The first three rows hold the turned and scaled axes and the last row the place. For the
    // spot along x the third row is (8, 0, 0): the shape's length, along z when unturned, now
    // points to +x. The sun's own position of (7, 7, 7) has no effect.
    const SCase cases[] = {
        // Range 50: a sphere of radius 5 at the light, not turned.
        {"point", CLight::LT_POINT, {1, 2, 3}, {1, 0, 0}, 50, 0, true,
         {5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0, 1, 2, 3, 1}},
        // 90 degrees of opening: as wide as long.
        {"spot along z", CLight::LT_SPOT, {1, 2, 3}, {0, 0, 1}, 10, kRightAngle, true,
         {10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 1, 2, 3, 1}},
        // Its length turned onto +x.
        {"spot along x", CLight::LT_SPOT, {0, 0, 0}, {1, 0, 0}, 8, kRightAngle, true,
         {0, 0, -8, 0, 0, 8, 0, 0, 8, 0, 0, 0, 0, 0, 0, 1}},
        // No opening: a line of the range.
        {"closed spot", CLight::LT_SPOT, {4, 5, 6}, {0, 0, 1}, 20, 0, true,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 4, 5, 6, 1}},
        // Straight along +z: unturned, 100 units back.
        {"sun along z", CLight::LT_DIRECTIONAL, {7, 7, 7}, {0, 0, 1}, 0, 0, true,
         {10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, 0, -100, 1}},
        {"sun from above", CLight::LT_DIRECTIONAL, {0, 0, 0}, {0, -1, 0}, 0, 0, true,
         {10, 0, 0, 0, 0, 0, 10, 0, 0, -10, 0, 0, 0, 100, 0, 1}},
        {"other type", 5, {0, 0, 0}, {0, 0, 1}, 10, 0, false, {}},
    };
    for (const SCase& c : cases) {
        const CLight light = MakeLight(c.m_Type, c.m_Position, c.m_Direction, c.m_Range, c.m_Angle);
        float matrix[16];
        // The return value is asserted before the matrix is read, because the array is not
        // initialised and a rejected light need not fill it.
        ASSERT_EQ(CLightRenderer::LightMatrix(light, matrix), c.m_Drawn) << c.m_Name;
        if (!c.m_Drawn)
            continue;
        for (int32 i = 0; i < 16; ++i)
            EXPECT_NEAR(matrix[i], c.m_Matrix[i], 1e-4f) << c.m_Name << " " << i;
    }
}

TEST_F(DebugRendererEngineTest, SpotLightsAreConesAndALightOfAnotherTypeDoesNotStopTheRest)
{
    auto* lights = dynamic_cast<CLightManager*>(m_Engine.GetManager(MANAGER_LIGHT));
    ASSERT_NE(lights, nullptr);
    const float place[3] = {0, 0, 0};
    const float down[3] = {0, -1, 0};
    // The light of an unknown type is taken ahead of both spots, so a renderer that gave up on
    // meeting it could miss them.
    CLight* other = lights->TakeLight();
    // Only the description is copied from the temporary light, so whatever else the manager set up
    // in the taken light stays as it is.
    other->m_Description = MakeLight(5, place, down, 10).m_Description;
    CLight* spot = lights->TakeLight();
    spot->m_Description = MakeLight(CLight::LT_SPOT, place, down, 10, 0.5f).m_Description;
    CLight* second = lights->TakeLight();
    second->m_Description = MakeLight(CLight::LT_SPOT, place, down, 30, 1.0f).m_Description;
    m_Engine.SetRenderSwitch(CLightRenderer::kDiagnosticsWord, 1);
    m_Lights->Render();
    // Both spots through one cone; no sphere or arrow without their lights.
    ASSERT_NE(m_Lights->GetCone(), nullptr);
    EXPECT_EQ(m_Lights->GetCone()->m_Geometry, "indexed lines");
    EXPECT_EQ(m_Lights->GetCone()->m_VertexCount, 33);
    EXPECT_EQ(m_Lights->GetCone()->m_IndexCount, 80);
    EXPECT_EQ(m_Lights->GetSphere(), nullptr);
    EXPECT_EQ(m_Lights->GetArrow(), nullptr);
    // Two spots of different range and angle still give one object: the geometry is shared, and
    // the difference lies in the matrix.
    EXPECT_EQ(m_Debug->GetObjects().size(), 1u);
    // A returned light is drawn no more.
    lights->ReturnLight(spot);
    // The renderer must cope with a light that went back to the manager between two frames; this
    // call has to finish with one spot left.
    m_Lights->Render();
    // Lost with the device, the cone comes again on the next frame.
    m_Lights->OnLostDevice();
    EXPECT_EQ(m_Lights->GetCone(), nullptr);
    EXPECT_TRUE(m_Debug->GetObjects().empty());
    m_Lights->Render();
    EXPECT_NE(m_Lights->GetCone(), nullptr);
    // Release must clear up in the same way as a lost device does, dropping the shape both here
    // and from the debug manager's list.
    m_Lights->Release();
    EXPECT_EQ(m_Lights->GetCone(), nullptr);
    EXPECT_TRUE(m_Debug->GetObjects().empty());
    lights->ReturnLight(second);
    lights->ReturnLight(other);
    // All three lights were returned one by one, so the live list shows whether any of them was
    // left behind.
    EXPECT_TRUE(lights->GetLiveLights().empty());
}

TEST_F(DebugRendererEngineTest, EveryCameraIsAWireBoxWhileTheCameraSwitchIsOn)
{
    auto* cameras = dynamic_cast<CCameraManager*>(m_Engine.GetManager(MANAGER_CAMERA));
    ASSERT_NE(cameras, nullptr);
    // A second camera beside the one the engine already has in use, so that more than one is
    // drawn.
    CCamera* second = cameras->TakeCamera();
    const size_t inUse = cameras->GetCameras().size();
    ASSERT_GE(inUse, 2u);
    // Placed cameras: eye above and behind the origin, looking at it.
    for (const CCamera* camera : cameras->GetCameras()) {
        // The list hands out cameras as const, while the test needs to place them; the objects
        // themselves belong to the manager and can be changed.
        auto* placed = const_cast<CCamera*>(camera);
        placed->SetPosition(D3DXVECTOR3(0.0f, 10.0f, -10.0f));
    }
    // The switch is still off, so no box may be made even though the cameras are placed.
    m_Cameras->Render();
    EXPECT_EQ(m_Cameras->GetBox(), nullptr);
    m_Engine.SetRenderSwitch(CCameraRenderer::kDiagnosticsWord, 1);
    m_Cameras->Render();
    ASSERT_NE(m_Cameras->GetBox(), nullptr);
    // A box has 8 corners, and its 12 edges drawn as lines take two indices each, which makes 24.
    EXPECT_EQ(m_Cameras->GetBox()->m_VertexCount, 8);
    EXPECT_EQ(m_Cameras->GetBox()->m_IndexCount, 24);
    m_Engine.ClearRenderSwitch(CCameraRenderer::kDiagnosticsWord, 1);
    m_Cameras->Render();
    EXPECT_EQ(m_Cameras->GetBox(), nullptr);
    EXPECT_TRUE(m_Debug->GetObjects().empty());
    cameras->ReturnCamera(second);
}
// On the Direct3D 9 front of a headless window: the switch's command makes
// the running frames draw the post-effect pool's heat target as a tile, its
// render target made on first use.
class DebugRenderersFrameTest : public QuorTest::GUIEngineFixture
{
protected:
    // The base fixture is set up before Start runs the engine. The two lookups are asserted here
    // so that the tests can use Post and Targets without checking them again.
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_NE(Post(), nullptr);
        ASSERT_NE(Targets(), nullptr);
    }
    CPostEffectManager* Post() const
    {
        return dynamic_cast<CPostEffectManager*>(Engine()->GetManager(MANAGER_POSTEFFECT));
    }
    CRenderTargetRenderer* Targets() const
    {
        return dynamic_cast<CRenderTargetRenderer*>(Engine()->GetRenderer(RENDERER_RENDERTARGET));
    }
    // The mask travels as a render command, so it has to be written between BeginFrame and
    // EndFrame, and it takes effect when Frame runs them. The renderer then keeps the value, which
    // the test reads back.
    void FrameWithMask(int32 mask)
    {
        BeginFrame();
        WriteRenderCommand(Writer(), RC_SET_RENDER_TARGET_RENDERER_VALUE, mask);
        EndFrame();
        Frame();
    }
};

TEST_F(DebugRenderersFrameTest, TheSwitchDrawsThePoolsHeatTargetMadeOnFirstUse)
{
    // This makes the pool's entry for the heat target but not its render target, which is still
    // null and has to wait for the first use.
    CPostEffectTarget* heat = Post()->FindOrCreateTarget(Engine(), QuorTest::SmallTarget("RT_HEAT"), 0, false);
    ASSERT_NE(heat, nullptr);
    ASSERT_EQ(heat->GetRenderTarget(), nullptr);
    // Switched off, or selecting only what the pool does not hold: not made.
    FrameWithMask(0);
    EXPECT_EQ(heat->GetRenderTarget(), nullptr);
    // 0x400 and 0x800 select the other two pool targets, which this pool does not hold, and 0x1
    // draws nothing. Together they are the 0xC01 read back below, so the mask did arrive and the
    // heat target was left alone on purpose.
    FrameWithMask(0x1 | 0x400 | 0x800);
    EXPECT_EQ(heat->GetRenderTarget(), nullptr);
    EXPECT_EQ(Targets()->m_Value, 0xC01);
    // The heat bit: the running frame draws it, so it is made.
    FrameWithMask(0x200);
    ASSERT_NE(heat->GetRenderTarget(), nullptr);

    // One quad of the heat target's picture, at the first tile.
    Targets()->Render();
    // Render was called directly, outside a running frame, so its quad is still in the GUI manager
    // and can be read.
    const std::vector<const void*> textures = QuorTest::BatchTexturesOf(GUI());
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0], heat->GetRenderTarget());
    ASSERT_EQ(GUI()->GetStoreCount(), 4u);
    // Vertex 3 is the corner opposite the origin, so 128 in both directions confirms the tile's
    // size as well as its place.
    EXPECT_FLOAT_EQ(GUI()->GetStoreVertex(3).X, 128.0f);
    EXPECT_FLOAT_EQ(GUI()->GetStoreVertex(3).Y, 128.0f);
    GUI()->EndFrame();
}
} // namespace
