/*
 * Checks the GUIRenderer base class through a recording renderer that writes each drawing call as
 * a line of text. One test calls the alias names and compares the log with the operations they
 * stand for, one runs the base class defaults, and one swaps the installed renderer.
 */
#include "gui/definitions/GUIRenderer.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

TEST(GUIRendererTest, EachAliasReachesTheSlotOfItsOperation)
{
    CRecordingRenderer renderer;
    // The calls go through the base class reference, as GUI code would make them, so the aliases
    // of GUIRenderer are tested and not names of the recorder.
    GUIRenderer& gui = renderer;
    const SGUIRectF uv = {0, 0, 1, 1};
    const RECT rect = {1, 2, 3, 4};
    const SGUIVertex corners[4] = {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}};
    const uint32 texture = gui.LoadTexture("a.png");
    // The size is stored under the number that LoadTexture returned, so GetTextureSize must pass
    // that same number on to find 64 x 32.
    renderer.m_TextureSizes[texture] = {64, 32};
    EXPECT_EQ(gui.GetTextureSize(texture), (SGUISize{64, 32}));
    const uint32 target = gui.CreateRenderTexture(128, 64);
    gui.ReleaseRenderTexture(target);
    gui.DrawPrimitive({1, 2}, {3, 4}, SGUILinePattern{0xff00ff00u}, 2.0f, 1.5f, rect);
    gui.BeginClip(rect);
    gui.EndClip();
    gui.DrawRectF({0.5f, 1, 2, 3}, texture, 0xffffffffu, uv, 0, 256);
    gui.DrawRectInt(rect, 0, 0xff000000u, uv, 2, 128);
    gui.DrawQuadEx(corners, texture, 0xffffffffu, uv, 1, 256, 7, 8);
    // The log is compared as a whole, so order and arguments both count. Textures and render
    // targets share one count: the texture is 1 and the target 2.
    EXPECT_EQ(renderer.m_Calls, (Calls{
                                    "LoadTexture(a.png -> 1)",
                                    "GetTextureInfo(1)",
                                    "CreateRenderTarget(128x64 -> 2)",
                                    "ReleaseRenderTarget(2)",
                                    "DrawLine(1,2 3,4 col=ff00ff00 2 1.5 clip=1,2,3,4)",
                                    "PushClipRect(1,2,3,4)",
                                    "PopClipRect()",
                                    "DrawRectF(0.5,1,2,3 tex=1 col=ffffffff uv=0,0,1,1 flags=0 blend=256)",
                                    "DrawRect(1,2,3,4 tex=0 col=ff000000 uv=0,0,1,1 flags=2 blend=128)",
                                    "DrawQuad(0,0 0,1 1,0 1,1 tex=1 col=ffffffff uv=0,0,1,1 flags=1 blend=256)",
                                }));
}

// The least renderer a replacement needs: only the slots without a default.
class CMinimalRenderer : public CRecordingRenderer
{
public:
    // Each override names GUIRenderer explicitly, which skips the recorder's version and the
    // virtual dispatch. Without the qualifier the method would call itself without end.
    void SetVideoValue(uint32 video, int32 value) override { GUIRenderer::SetVideoValue(video, value); }
    void PushClipRect(const RECT& rect) override { GUIRenderer::PushClipRect(rect); }
    void PopClipRect() override { GUIRenderer::PopClipRect(); }
    void PlaySound(uint32 sound) override { GUIRenderer::PlaySound(sound); }
    void SetRenderTextureFlag(uint32 target, int32 flag) override { GUIRenderer::SetRenderTextureFlag(target, flag); }
    int32 ActivateIcon3D(uint32 icon) override { return GUIRenderer::ActivateIcon3D(icon); }
    int32 GetRenderTargetNumber(uint32 target) override { return GUIRenderer::GetRenderTargetNumber(target); }
};

TEST(GUIRendererTest, TheBaseDefaultsDoNothingAndAnswerZero)
{
    CMinimalRenderer renderer;
    const RECT rect = {0, 0, 1, 1};
    renderer.SetVideoValue(1, 2);
    renderer.PushClipRect(rect);
    renderer.PopClipRect();
    renderer.PlaySound(5);
    renderer.SetRenderTextureFlag(1, 1);
    EXPECT_EQ(renderer.ActivateIcon3D(9), 0);
    EXPECT_EQ(renderer.GetRenderTargetNumber(9), 0);
    // An empty log proves that the calls ended in the base defaults and did not reach the
    // recorder.
    EXPECT_TRUE(renderer.m_Calls.empty());
}

TEST(GUIRendererTest, TheInstalledRendererIsTheGUIsOne)
{
    GUIRenderer* previous = GetGUIRenderer();
    CRecordingRenderer renderer;
    SetGUIRenderer(&renderer);
    EXPECT_EQ(GetGUIRenderer(), &renderer);
    // The installed pointer is global and the renderer lives on the stack, so the former one has
    // to be put back before the test returns.
    SetGUIRenderer(previous);
    EXPECT_EQ(GetGUIRenderer(), previous);
}
} // namespace
