#include "gui/widgets/GUIWndRenderTarget.h"

#include "gui/core/GUIElementMap.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class GUIWndRenderTargetTest : public WidgetTest
{
};
} // namespace

TEST_F(GUIWndRenderTargetTest, TheTargetIsMadeAtTheInnerSizeDoubledForQuality)
{
    CGUIWndRenderTarget* target = BuildOne<CGUIWndRenderTarget>(
        "<RENDERTARGET><ACCESSID>RT</ACCESSID><RENDERTARGETQUALITY>1</RENDERTARGETQUALITY>"
        "<STENCILTEXTURE>mask.tga</STENCILTEXTURE><ANIMATION_GUID>2001</ANIMATION_GUID><CAMERA_ID>7</CAMERA_ID>"
        "<EXTENT><LEFT>10</LEFT><TOP>10</TOP><WIDTH>120</WIDTH><HEIGHT>80</HEIGHT></EXTENT></RENDERTARGET>");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetWidgetType(), 12);
    EXPECT_EQ(target->GetContentID(), 2001);
    Frame();
    EXPECT_EQ(m_Renderer.CallsOf("CreateRenderTarget").size(), 1u);
    EXPECT_EQ(m_Renderer.CallsOf("CreateRenderTarget")[0].rfind("CreateRenderTarget(240x160", 0), 0u);
    EXPECT_EQ(m_Renderer.CallsOf("LoadTexture").size(), 1u);
    std::vector<CGUIWndRenderTarget*> listed;
    GetGUIElementMap().GetRenderTargets(listed);
    EXPECT_EQ(listed, std::vector<CGUIWndRenderTarget*>{target});
    // No content yet: nothing drawn.
    EXPECT_TRUE(m_Renderer.CallsOf("DrawRenderTargetRect").empty());
    CGUIRenderTargetContent content;
    target->RenderContent(content);
    EXPECT_EQ(content.m_CameraId, 7);
    EXPECT_TRUE(target->HasContent());
    // A new quality gives the target back; the next draw makes a new one.
    target->SetQuality(0);
    EXPECT_EQ(target->GetTargetHandle(), -1);
    Frame();
    EXPECT_EQ(m_Renderer.CallsOf("CreateRenderTarget")[0].rfind("CreateRenderTarget(120x80", 0), 0u);
    EXPECT_EQ(m_Renderer.CallsOf("DrawRenderTargetRect").size(), 1u);
}

TEST_F(GUIWndRenderTargetTest, FlipModesSwapTheTextureCoordinatesAndColourizingTints)
{
    struct SCase
    {
        int32 m_Flip;
        const char* m_UV;
    } cases[] = {{0, "uv=0,0,1,1"}, {1, "uv=0,1,1,0"}, {2, "uv=1,0,0,1"}, {3, "uv=1,1,0,0"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Flip);
        CGUIRenderTargetSetting setting;
        setting.m_FlipMode = c.m_Flip;
        setting.m_RenderHint = -1;
        auto* target = new CGUIWndRenderTarget(MakeWindowSettings("RT_FLIP", 0, 0, 100, 50, ""), setting, nullptr);
        m_Desktop->AddChild(target);
        target->SetAlpha(0.5f);
        Frame();
        const std::vector<std::string> draws = m_Renderer.CallsOf("DrawRenderTargetRect");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_NE(draws[0].find(c.m_UV), std::string::npos) << draws[0];
        // Half opacity in its own colours.
        EXPECT_NE(draws[0].find("col=7fffffff"), std::string::npos) << draws[0];
        m_Desktop->RemoveChild(target, true);
    }
    CGUIRenderTargetSetting tinted;
    tinted.m_RenderHint = -1;
    tinted.m_Colorize = 1;
    tinted.m_ColorizeColor = 0xFF336699u;
    auto* target = new CGUIWndRenderTarget(MakeWindowSettings("RT_TINT", 0, 0, 100, 50, ""), tinted, nullptr);
    m_Desktop->AddChild(target);
    Frame();
    EXPECT_NE(m_Renderer.CallsOf("DrawRenderTargetRect")[0].find("col=ff336699"), std::string::npos);
}

TEST_F(GUIWndRenderTargetTest, AnEmptyWindowAsksForNoTarget)
{
    auto* target = new CGUIWndRenderTarget(MakeWindowSettings("RT_EMPTY", 10, 10, 10, 60, ""), CGUIRenderTargetSetting{},
                                           nullptr);
    m_Desktop->AddChild(target);
    EXPECT_EQ(target->GetTarget(), -1);
    Frame();
    EXPECT_TRUE(m_Renderer.CallsOf("CreateRenderTarget").empty());
    target->SetRect(10, 10, 40, 60);
    EXPECT_NE(target->GetTarget(), -1);
}
