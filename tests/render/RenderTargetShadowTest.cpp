// The render-target renderer's shadow entry on a started engine: any of its
// four bits draws the shadow manager's map as one tile.

#include "render/core/RenderSettingsRecord.h"
#include "render/effects/ShadowManager.h"
#include "render/output/GUIManager.h"
#include "render/renderers/RenderTargetRenderer.h"
#include "tests/render/GUITestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class RenderTargetShadowTest : public QuorTest::GUIEngineFixture
{
protected:
    void SetUp() override
    {
        QuorTest::GUIEngineFixture::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_NE(Targets(), nullptr);
    }
    CRenderTargetRenderer* Targets() const
    {
        return dynamic_cast<CRenderTargetRenderer*>(Engine()->GetRenderer(RENDERER_RENDERTARGET));
    }
    CShadowManager* Shadows() const { return dynamic_cast<CShadowManager*>(Engine()->GetManager(MANAGER_SHADOW)); }
    // The frame that carries the switch, then the renderer's pass.
    std::vector<const void*> DrawnWithMask(int32 mask)
    {
        BeginFrame();
        WriteRenderCommand(Writer(), RC_SET_RENDER_TARGET_RENDERER_VALUE, mask);
        EndFrame();
        Frame();
        Targets()->Render();
        std::vector<const void*> textures = QuorTest::BatchTexturesOf(GUI());
        GUI()->EndFrame();
        return textures;
    }
};

TEST_F(RenderTargetShadowTest, EachShadowBitDrawsTheShadowManagersMapAndBitZeroNothing)
{
    ASSERT_NE(Shadows(), nullptr);
    EXPECT_TRUE(DrawnWithMask(0x2).empty()) << "shadows off: no map to draw";
    // The settings' shadow quality makes the map.
    RenderSettingsRecord record = Engine()->m_pSettings->GetRecord();
    record.m_Settings[4] = 2;
    Engine()->ApplySettings(record, 1);
    const void* map = Shadows()->GetShadowMap();
    ASSERT_NE(map, nullptr);
    for (const int32 bit : {0x2, 0x4, 0x8, 0x10, 0x1E})
        EXPECT_EQ(DrawnWithMask(bit), (std::vector<const void*>{map})) << bit;
    EXPECT_TRUE(DrawnWithMask(0x1).empty());
}

} // namespace
