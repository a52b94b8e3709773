// The terrain decal node: its decal comes from the decal manager, takes the
// state record's colour every frame, fades out with its root and goes back
// reset.

#include "render/config/ConfigNodes.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/environment/TerrainDecalManager.h"

#include <gtest/gtest.h>

TEST(TerrainDecalObjectNode, TheNodeColoursItsDecalEveryFrameAndGivesItBack)
{
    CRenderEngine engine;
    auto* decals = new CTerrainDecalManager;
    decals->engine = &engine;
    engine.m_Managers[MANAGER_TERRAINDECAL] = decals;
    CTerrainDecalConfigData data;
    data.m_pEngine = &engine;
    CTerrainDecalConfig node;
    node.m_pData = &data;
    // The root began fading 1500 ms ago.
    CRootConfigData rootData;
    rootData.m_pEngine = &engine;
    CRootConfig root;
    root.m_pData = &rootData;
    node.m_pParent = &root;
    engine.m_TotalTime = 5000;
    root.m_MarkTime = 3500;

    node.Create();
    CTerrainDecalRenderObject* decal = node.m_pDecal;
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decals->GetDecals().size(), 1u);

    // The render flag a colour transform sets once it wrote the colour;
    // without it the transforms leave only the alpha of the record.
    constexpr uint32 kColourWritten = 0x80000000u;
    const struct
    {
        uint32 colour;
        uint32 flags;
        bool fading;
        float expected[4];
    } frames[] = {
        {0x80FF4020u, kColourWritten, false, {1.0f, 64.0f / 255.0f, 32.0f / 255.0f, 128.0f / 255.0f}},
        {0xFF000000u, kColourWritten, true, {0.0f, 0.0f, 0.0f, 0.5f}},
        {0x00123456u, kColourWritten, true, {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0.0f}},
        {0x40123456u, 0, false, {1.0f, 1.0f, 1.0f, 0x40 / 255.0f}},
    };
    for (const auto& frame : frames) {
        RENDERENGINE::SStateRecord state;
        state.m_Colour = frame.colour;
        state.m_RenderFlags = frame.flags | (frame.fading ? CTerrainDecalConfig::kFadingOut : 0u);
        EXPECT_EQ(node.Update(state), 1);
        for (int32 i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(decal->m_Colour[i], frame.expected[i]) << std::hex << frame.colour << " channel " << i;
    }

    node.m_pParent = nullptr;
    node.Destroy();
    EXPECT_EQ(node.m_pDecal, nullptr);
    EXPECT_TRUE(decals->GetDecals().empty());
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(decal->m_Colour[i], 1.0f) << "back reset to opaque white";
    EXPECT_EQ(node.Reset(), 1);
}
