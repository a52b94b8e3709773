/*
 * Runs frames on an engine whose device, managers, renderers and targets note their calls in one
 * shared log, and checks that log. CFrameEngine fills the engine's tables itself, so no startup
 * takes place. A frame is BeginFrame with a mask and an optional target, then RenderFrame;
 * managers add passes while they pre-render, and a pass that begins draws the whole order again,
 * before or after the main pass. The clock is manual, so measured times are exact numbers.
 */
#include "render/core/RenderTarget.h"
#include "render/effects/PostEffectManager.h"
#include "tests/render/TestRenderBackEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

// A device that logs the frame calls and moves the clock while it waits.
class CFrameDevice : public CScriptedDevice
{
public:
    CFrameDevice(RenderLog& log, CManualClock& clock) : CScriptedDevice(log), m_Clock(clock) {}
    int32 BeginFrame(int32 clear) override
    {
        m_Log.push_back("device begin " + std::to_string(clear));
        return 1;
    }
    int32 EndFrame(int32 present) override
    {
        m_Log.push_back("device end " + std::to_string(present));
        return 1;
    }
    int32 ClearDepthStencil(float, uint32) override
    {
        m_Log.push_back("device clear depth");
        return 1;
    }
    // Moving the clock by 7 plays the part of the wait, so each flush has a known length that the
    // timing test can find in its result.
    void Flush() override
    {
        m_Log.push_back("device flush");
        m_Clock.Advance(7);
    }
    // Logs the length of the name, not the name itself: u"shot.png" gives 8. A null target is
    // logged as the back buffer.
    void SaveRenderTargetToFile(CRenderTarget* target, const WCHAR* fileName, int32 sign, uint32 flags) override
    {
        m_Log.push_back(std::string("device save ") + (target ? "target" : "back buffer") + " " +
                        std::to_string(std::u16string(fileName).size()) + " " + std::to_string(sign) + " " +
                        std::to_string(flags));
    }

    CManualClock& m_Clock;
};

// Derives from the post-effect manager although it fills all 32 slots, so that number 30 can serve
// the engine as its post-effect manager.
class CFrameManager : public CPostEffectManager
{
public:
    CFrameManager(RenderLog& log, int32 number) : m_Log(log), m_Number(number) {}
    void Note(const char* what) { m_Log.push_back("manager " + std::to_string(m_Number) + " " + what); }
    void Update() override { Note("update"); }
    // Adds the passes that a test has listed. It needs engine, which CFrameEngine sets after
    // construction. With both lists empty, as by default, the manager adds nothing.
    void PreRender() override
    {
        Note("prerender");
        for (int32 flags : m_Passes)
            engine->AddPass(flags, this);
        for (int32 flags : m_PostPasses)
            engine->AddPostPass(flags, this);
    }
    void PostRender() override { Note("postrender"); }
    void BeginFrame() override { Note("beginframe"); }
    // A result of 0 makes the engine skip the pass: nothing is drawn for it and EndPass is not
    // called.
    int32 BeginPass() override
    {
        Note("beginpass");
        return m_BeginPassResult;
    }
    void EndPass() override { Note("endpass"); }
    void OnTargetChanged(CRenderTarget*) override { Note("target changed"); }
    void SetLevel(int32 level) { m_Level = level; }

    RenderLog& m_Log;
    int32 m_Number;
    std::vector<int32> m_Passes;
    std::vector<int32> m_PostPasses;
    int32 m_BeginPassResult = 1;
};

class CFrameRenderer : public CRenderer
{
public:
    CFrameRenderer(RenderLog& log, int32 number) : m_Log(log), m_Number(number) {}
    void Note(const std::string& what) { m_Log.push_back("renderer " + std::to_string(m_Number) + " " + what); }
    void NewFrame() override
    {
        Note("newframe");
        CRenderer::NewFrame();
    }
    void BeginFrame() override { Note("start prepare"); }
    void PrepareObjects() override { Note("prepare"); }
    void EndPrepare() override { Note("finish prepare"); }
    void Render() override
    {
        // Both values are read from the engine at the moment of the call, so the line shows the
        // state the engine had set for this very step.
        Note("render " + std::to_string(m_Engine->GetDrawParameter()) + " flags " +
             std::to_string(m_Engine->GetPassFlags()));
    }
    void RenderDebug() override { Note("debug"); }

    RenderLog& m_Log;
    int32 m_Number;
};

// Its 256 x 128 differs from the engine's 1024 x 768 viewport, so a switch between the two shows
// in the width.
class CFrameTarget : public CRenderTarget
{
public:
    CFrameTarget(RenderLog& log, CDirect3D* owner) : m_Log(log)
    {
        device = owner;
        RENDERTARGET_DESC desc;
        desc.Width = 256;
        desc.Height = 128;
        Create(desc);
    }
    int32 Bind(int32 index, CRenderTarget* depth, int32 face) override
    {
        m_Log.push_back("target bind " + std::to_string(index));
        return CRenderTarget::Bind(index, depth, face);
    }
    int32 Finish() override
    {
        m_Log.push_back("target finish");
        return 1;
    }
    RenderLog& m_Log;
};

class CFrameEngine : public CRenderEngine
{
public:
    CFrameEngine(RenderLog& log, CManualClock& clock)
    {
        m_Device = new CFrameDevice(log, clock);
        m_pDevice = m_Device;
        m_Device->Create(DeviceSettings(), this);
        m_Device->m_Viewport = Viewport {0, 0, 1024, 768, 0.0f, 1.0f};
        for (int32 number = 0; number < MANAGER_COUNT; ++number) {
            // The same object goes into both tables: the engine uses its own, and the tests reach
            // the pass lists and results through the typed one.
            m_Managers[number] = m_FrameManagers[number] = new CFrameManager(log, number);
            m_Managers[number]->engine = this;
        }
        for (int32 number = 0; number < RENDERER_COUNT; ++number) {
            m_Renderers[number] = new CFrameRenderer(log, number);
            m_Renderers[number]->SetEngine(this);
        }
        // Frames run in state 1. The constructor leaves 2, and with 3 a frame does nothing.
        m_DeviceState = 1;
    }
    CFrameDevice* m_Device;
    CFrameManager* m_FrameManagers[MANAGER_COUNT];
};

class RenderFrameTest : public ::testing::Test
{
protected:
    // The log lines that contain the text, in order.
    RenderLog Lines(const std::string& text) const
    {
        RenderLog lines;
        for (const std::string& line : m_Log) {
            if (line.find(text) != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
    bool Has(const std::string& line) const { return std::find(m_Log.begin(), m_Log.end(), line) != m_Log.end(); }
    void Frame(uint32 mask = 0, CRenderTarget* target = nullptr, int32 noPresent = 0)
    {
        m_Engine.BeginFrame(mask, target);
        m_Engine.RenderFrame(noPresent);
    }

    // The engine is built with references to the log and the clock, so both are declared before it
    // and outlive it.
    CManualClock m_Clock {1000};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    RenderLog m_Log;
    CFrameEngine m_Engine {m_Log, m_Clock};
};

// Pairs of renderer number and parameter, written out apart from the engine's own table so that a
// change there shows. Renderer 4 has seven steps, 7 and 17 have two each, and renderer 1 has none.
const SDrawStep kExpectedDrawOrder[32] = {
    {12, 0}, {0, 0},  {3, 0},  {7, 0},  {11, 0}, {15, 0}, {8, 0},  {7, 1},  {4, 3},  {17, 3}, {4, 0},
    {4, 6},  {5, 0},  {10, 0}, {17, 0}, {13, 0}, {14, 0}, {16, 0}, {4, 2},  {6, 0},  {23, 0}, {4, 4},
    {4, 5},  {19, 0}, {4, 7},  {2, 0},  {18, 0}, {20, 0}, {22, 0}, {21, 0}, {9, 0},  {24, 0}};

// Builds the render lines of one pass. MainPass(1) has 32 lines and starts with "renderer 12
// render 0 flags 1". A skippedStep from 0 to 31 leaves out that step; the default -1 matches none.
RenderLog MainPass(uint32 passFlags, int32 skippedStep = -1)
{
    RenderLog lines;
    for (int32 i = 0; i < 32; ++i) {
        if (i != skippedStep)
            lines.push_back("renderer " + std::to_string(kExpectedDrawOrder[i].m_Renderer) + " render " +
                            std::to_string(kExpectedDrawOrder[i].m_Parameter) + " flags " +
                            std::to_string(passFlags));
    }
    return lines;
}

} // namespace

TEST_F(RenderFrameTest, TheMainPassRunsTheDrawOrderAndTheFirstFrameHasPassFlagsZero)
{
    ASSERT_EQ(m_Engine.m_DrawOrder.size(), 32u);
    Frame();
    // The spaces around the word matter: they pick the draw lines and leave out "prerender",
    // "postrender" and the word "renderer".
    EXPECT_EQ(Lines(" render "), MainPass(0));
    EXPECT_EQ(m_Engine.GetDrawParameter(), 0);
    EXPECT_EQ(m_Engine.GetFrameCounter(), 1);
    const RenderLog device = Lines("device");
    EXPECT_EQ(device, (RenderLog {"device begin 1", "device clear depth", "device end 1"}));
    m_Log.clear();
    Frame();
    // The second frame draws with 1. A first frame that runs a pass before its main pass gets 1
    // there as well, as the skipped-pass test shows.
    EXPECT_EQ(Lines(" render "), MainPass(1));
    EXPECT_EQ(m_Engine.GetFrameCounter(), 2);
}

TEST_F(RenderFrameTest, TheCallsOfAFrameComeInTheirOrder)
{
    Frame();
    auto first = [&](const std::string& line) {
        // Gives the line's index in the log, or the log's size if the line is absent.
        return std::find(m_Log.begin(), m_Log.end(), line) - m_Log.begin();
    };
    // Every renderer's frame start before any manager's; then the three
    // preparation steps, each complete before the next.
    EXPECT_LT(first("renderer 24 newframe"), first("manager 0 beginframe"));
    EXPECT_LT(first("manager 31 beginframe"), first("manager 0 update"));
    EXPECT_LT(first("manager 31 update"), first("renderer 0 start prepare"));
    EXPECT_LT(first("renderer 24 start prepare"), first("renderer 0 prepare"));
    EXPECT_LT(first("renderer 24 prepare"), first("renderer 0 finish prepare"));
    EXPECT_LT(first("renderer 24 finish prepare"), first("device begin 1"));
    EXPECT_LT(first("device begin 1"), first("manager 0 prerender"));
    // Managers queue their passes in PreRender, so the last of them has to be done before the main
    // pass clears the depth and draws.
    EXPECT_LT(first("manager 31 prerender"), first("device clear depth"));
    EXPECT_LT(first("renderer 24 render 0 flags 0"), first("manager 0 postrender"));
    EXPECT_LT(first("manager 31 postrender"), first("device end 1"));
}

TEST_F(RenderFrameTest, MaskedManagersAndRenderersAreLeftOut)
{
    m_Engine.SetRenderSwitch(3, 1);
    for (uint32 mask : {0x4u, 0x10u, 0x1u, 0x200u, 0x4004u, 0xFFFFFFFFu}) {
        m_Log.clear();
        Frame(mask);
        for (int32 number = 0; number < MANAGER_COUNT; ++number) {
            // One shared bit is enough to mask: 0x4004 leaves out whatever 0x4 or 0x4000 alone
            // would. An entry of 0 would stay in even under 0xFFFFFFFF.
            const bool masked = (CRenderEngine::kManagerMaskBits[number] & mask) != 0;
            EXPECT_EQ(m_Engine.IsManagerMasked(number), masked);
            for (const char* call : {"update", "prerender", "postrender", "beginframe"}) {
                const std::string line = "manager " + std::to_string(number) + " " + call;
                EXPECT_EQ(Has(line), !masked) << line << " mask " << mask;
            }
        }
        for (int32 number = 0; number < RENDERER_COUNT; ++number) {
            const bool masked = (CRenderEngine::kRendererMaskBits[number] & mask) != 0;
            EXPECT_EQ(m_Engine.IsRendererMasked(number), masked);
            // The trailing space keeps "renderer 1 " from matching renderer 12.
            const std::string name = "renderer " + std::to_string(number) + " ";
            // NewFrame reaches masked renderers too, while a masked manager gets no BeginFrame.
            EXPECT_TRUE(Has(name + "newframe")) << name;
            for (const char* call : {"start prepare", "prepare", "finish prepare", "debug"})
                EXPECT_EQ(Has(name + call), !masked) << name << call << " mask " << mask;
            // Renderer 1 has no step in the order, so it is expected to draw nothing whatever the
            // mask is.
            const bool drawn = std::any_of(std::begin(kExpectedDrawOrder), std::end(kExpectedDrawOrder),
                                           [&](const SDrawStep& step) { return step.m_Renderer == number; });
            EXPECT_EQ(!Lines(name + "render").empty(), drawn && !masked) << name << " mask " << mask;
        }
    }
    // Terrain (mask 0x4) is drawn in neither of its steps.
    m_Log.clear();
    Frame(0x4);
    EXPECT_TRUE(Lines("renderer 7 render").empty());
    // 32 steps less the two of terrain, steps 3 and 7.
    EXPECT_EQ(Lines(" render ").size(), 30u);
}

TEST_F(RenderFrameTest, APassWithFlagsOneTakesTheMainPass)
{
    m_Engine.m_FrameManagers[MANAGER_POSTEFFECT]->m_Passes = {1};
    Frame();
    EXPECT_FALSE(Has("device clear depth"));
    // The pass itself renders the scene (into the post-effect target).
    EXPECT_EQ(Lines(" render "), MainPass(1));
    EXPECT_EQ(Lines("manager 30 "), (RenderLog {"manager 30 beginframe", "manager 30 update", "manager 30 prerender",
                                                 "manager 30 beginpass", "manager 30 endpass",
                                                 "manager 30 postrender"}));
    m_Log.clear();
    // 3 contains the bit of 1 but is not equal to it, so this is an extra pass: 32 steps with
    // flags 3, then the usual main pass, 64 lines in all.
    m_Engine.m_FrameManagers[MANAGER_POSTEFFECT]->m_Passes = {3};
    Frame();
    EXPECT_TRUE(Has("device clear depth"));
    RenderLog expected = MainPass(3);
    const RenderLog main = MainPass(1);
    expected.insert(expected.end(), main.begin(), main.end());
    EXPECT_EQ(Lines(" render "), expected);
}

TEST_F(RenderFrameTest, ASkippedPassClearsItsBitsAndLaterPassesRender)
{
    m_Engine.SetPassFlags(0x800);
    m_Engine.m_FrameManagers[MANAGER_SHADOW]->m_Passes = {0x804};
    m_Engine.m_FrameManagers[MANAGER_SHADOW]->m_BeginPassResult = 0;
    m_Engine.m_FrameManagers[MANAGER_FORCE]->m_Passes = {0x80};
    m_Engine.m_FrameManagers[MANAGER_POSTEFFECT]->m_PostPasses = {0x200};
    Frame();
    // Force (manager 5) adds before shadow (6): its pass renders first.
    RenderLog expected = MainPass(0x80);
    for (const RenderLog& part : {MainPass(1), MainPass(0x200)})
        expected.insert(expected.end(), part.begin(), part.end());
    // First the pre-pass, then the main pass, then the post pass, 96 lines. None of them carries
    // 0x800 or 0x804, so neither the flags set before the frame nor those of the skipped pass leak
    // into later drawing.
    EXPECT_EQ(Lines(" render "), expected);
    EXPECT_TRUE(Has("manager 6 beginpass"));
    EXPECT_FALSE(Has("manager 6 endpass"));
    EXPECT_EQ(m_Engine.GetPassFlags(), 1u);
    // The passes of a frame are given back at the next.
    EXPECT_EQ(m_Engine.m_PrePasses.size(), 2u);
    // Nothing is added this time, so empty lists prove that the old passes are gone. The skipped
    // one was among the two counted above.
    m_Engine.m_FrameManagers[MANAGER_SHADOW]->m_Passes.clear();
    m_Engine.m_FrameManagers[MANAGER_FORCE]->m_Passes.clear();
    m_Engine.m_FrameManagers[MANAGER_POSTEFFECT]->m_PostPasses.clear();
    Frame();
    EXPECT_TRUE(m_Engine.m_PrePasses.empty());
    EXPECT_TRUE(m_Engine.m_PostPasses.empty());
}

TEST_F(RenderFrameTest, DrawStepsCanBeDisabledOnlyInsideTheOrder)
{
    // All three numbers lie outside the 32 steps and are ignored. Shifting a 64-bit word by 64 or
    // by -1 would also be undefined.
    m_Engine.DisableDrawStep(40);
    m_Engine.DisableDrawStep(64);
    m_Engine.DisableDrawStep(-1);
    EXPECT_EQ(m_Engine.m_DisabledDrawSteps, 0u);
    EXPECT_FALSE(m_Engine.IsDrawStepDisabled(40));
    // Step 13 is the single step of renderer 10, so disabling it silences that renderer.
    m_Engine.DisableDrawStep(13);
    EXPECT_TRUE(m_Engine.IsDrawStepDisabled(13));
    m_Engine.m_FrameManagers[MANAGER_WATER]->m_Passes = {0x20};
    Frame();
    EXPECT_TRUE(Lines("renderer 10 render").empty());
    // A disabled step is left out of added passes as well as of the main pass: 31 + 31 lines.
    RenderLog expected = MainPass(0x20, 13);
    const RenderLog main = MainPass(1, 13);
    expected.insert(expected.end(), main.begin(), main.end());
    EXPECT_EQ(Lines(" render "), expected);
    m_Engine.EnableDrawStep(13);
    EXPECT_FALSE(m_Engine.IsDrawStepDisabled(13));
    // A step past the order can be tested but never set.
    m_Engine.m_DisabledDrawSteps = uint64(1) << 40;
    EXPECT_TRUE(m_Engine.IsDrawStepDisabled(40));
    m_Engine.EnableDrawStep(40);
    EXPECT_TRUE(m_Engine.IsDrawStepDisabled(40));
}

TEST_F(RenderFrameTest, ATargetFrameDoesNotPresentKeepsTheScreenshotAndRestoresTheViewport)
{
    // A local of the test, so it dies before the fixture's engine. That is why m_pFrameTarget has
    // to be null again after the frame.
    CFrameTarget target(m_Log, m_Engine.m_Device);
    m_Engine.RequestScreenshot(u"shot.png", 1, 0x20);
    m_Engine.BeginFrame(0, &target);
    EXPECT_EQ(m_Engine.m_Device->m_Viewport.Width, 256u);
    EXPECT_EQ(m_Engine.m_Device->m_SetCallCounters[SC_RENDER_TARGET], 1u);
    EXPECT_EQ(m_Engine.GetFrameCounter(), 0);
    m_Engine.RenderFrame(0);
    // The device ends with 0 although RenderFrame was asked to present: a frame into a target is
    // not shown, and the waiting screenshot is not taken from it.
    EXPECT_EQ(Lines("device end"), (RenderLog {"device end 0"}));
    EXPECT_TRUE(Has("target bind 0"));
    EXPECT_TRUE(Has("target finish"));
    EXPECT_FALSE(Has("device save back buffer 8 1 32"));
    EXPECT_EQ(m_Engine.m_ScreenshotPending, 1);
    EXPECT_EQ(m_Engine.m_pFrameTarget, nullptr);
    EXPECT_EQ(m_Engine.m_Device->m_Viewport.Width, 1024u);
    EXPECT_EQ(m_Engine.m_Device->GetViewportDepth(), 0u);

    // A second RenderFrame after one BeginFrame renders without the target.
    m_Log.clear();
    m_Engine.RenderFrame(1);
    EXPECT_FALSE(Has("target finish"));
    EXPECT_EQ(Lines("device end"), (RenderLog {"device end 0"}));
    EXPECT_EQ(m_Engine.m_ScreenshotPending, 1);

    // The next presenting frame saves it, before its end.
    m_Log.clear();
    Frame();
    // The picture is saved before EndFrame, while the back buffer still holds this frame. The
    // logged 8 1 32 are the name's length, the sign and the flags 0x20.
    EXPECT_EQ(Lines("device "), (RenderLog {"device begin 1", "device clear depth", "device save back buffer 8 1 32",
                                            "device end 1"}));
    EXPECT_EQ(m_Engine.m_ScreenshotPending, 0);
    // Takes effect at once, with no frame in between.
    m_Engine.SaveTargetScreenshot(&target, u"t.dds", 0, 2);
    EXPECT_TRUE(Has("device save target 5 0 2"));
}

TEST_F(RenderFrameTest, GpuTimingFlushesTwiceAndMeasures)
{
    m_Engine.m_GpuTimingRequested = 1;
    Frame();
    const RenderLog device = Lines("device");
    EXPECT_EQ(device, (RenderLog {"device flush", "device begin 1", "device clear depth", "device end 1",
                                  "device flush"}));
    // The two flushes move the clock by 14 in all, but timing starts after the first: from 1007 to
    // 1014 gives 7.
    EXPECT_EQ(m_Engine.m_GpuTime, 7);
    EXPECT_EQ(m_Engine.m_GpuTimingRequested, 0);
    m_Log.clear();
    Frame();
    EXPECT_TRUE(Lines("device flush").empty());
}

// Three frames: one with the level not yet set, one with level 1 under mask 0x200, and one with
// level 1 and no mask. The last alone passes the target on. RenderFrame follows each BeginFrame
// and lets go of the frame target, so each frame starts anew.
TEST_F(RenderFrameTest, ThePostEffectTargetFollowsTheFrameTargetWhilePostEffectsAreOn)
{
    CFrameTarget target(m_Log, m_Engine.m_Device);
    m_Engine.BeginFrame(0, &target);
    EXPECT_FALSE(Has("manager 30 target changed"));
    m_Engine.RenderFrame(1);
    m_Engine.m_FrameManagers[MANAGER_POSTEFFECT]->SetLevel(1);
    m_Engine.BeginFrame(0x200, &target);
    EXPECT_FALSE(Has("manager 30 target changed"));
    m_Engine.RenderFrame(1);
    m_Engine.BeginFrame(0, &target);
    EXPECT_TRUE(Has("manager 30 target changed"));
    EXPECT_EQ(m_Engine.m_pPostEffectTarget, &target);
    m_Engine.RenderFrame(1);
}

TEST_F(RenderFrameTest, NothingHappensWithoutAUsableDevice)
{
    // In this state not even the renderers' NewFrame is called.
    m_Engine.m_DeviceState = 3;
    Frame();
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(RenderFrameTest, TheDepthTargetSceneMode)
{
    // With both device flags set, the scene begins with 2 in place of 1, and the mode is back at 0
    // once the frame is over.
    m_Engine.m_Device->m_NeedsDepthTarget = true;
    m_Engine.m_Device->m_DepthTexture = true;
    Frame();
    EXPECT_TRUE(Has("device begin 2"));
    EXPECT_EQ(m_Engine.m_SceneBeginMode, 0);
}
