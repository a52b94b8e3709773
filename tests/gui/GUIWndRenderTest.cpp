/*
 * Drives a whole GUI core against a renderer that writes each draw call down as text, then checks
 * windows by comparing those texts and the windows' cached state. The fixture builds the core, an
 * icon sheet and a background file for every test, and Frame runs one render step and returns what
 * was drawn. Tests set up windows under the desktop, change alpha, colour, flags, rotation or
 * sequences, and then look for call prefixes, their order and the colours in them. Sequence tests
 * must update the player and advance the window frame before they read cached values. The screen
 * is a singleton, so its settings are changed in SetUp and set again in TearDown.
 */
#include "gui/core/GUIWnd.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/BackgroundLayoutManager.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/IconSheet.h"
#include "gui/managers/BlinkManager.h"
#include "gui/managers/GFXManager.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Five backgrounds of one 16 x 16 cell of icon file 1; the fifth keeps its
// own size (the test gives it 40 x 30).
const char* const kFiveBackgrounds =
    "<BackgroundDefinitions><arraysize>5</arraysize>"
    "<i><LayoutName>One</LayoutName><m_XSize>1</m_XSize><m_YSize>1</m_YSize>"
    "<IconList><i><FileID>1</FileID><IconIndex>0</IconIndex></i></IconList></i>"
    "<i><LayoutName>Two</LayoutName><m_XSize>1</m_XSize><m_YSize>1</m_YSize>"
    "<IconList><i><FileID>1</FileID><IconIndex>0</IconIndex></i></IconList></i>"
    "<i><LayoutName>Three</LayoutName></i>"
    "<i><LayoutName>Four</LayoutName></i>"
    "<i><LayoutName>Fixed</LayoutName><flags>8</flags></i>"
    "</BackgroundDefinitions>";

// A window of the given rectangle under its parent.
CGUIWnd* MakeWindow(CGUIWnd* parent, const char* name, int32 left, int32 top, int32 right, int32 bottom,
                    uint32 extraFlags = 0)
{
    // The name goes in twice, which is why the warning log later shows it as "RENDER_INDEX
    // (RENDER_INDEX)". The window is built without a parent and attached afterwards; with a null
    // parent it stays unattached and the caller has to look after it.
    auto* window = new CGUIWnd(MakeWindowSettings(name, left, top, right, bottom, name, extraFlags), 0, true, nullptr);
    if (parent != nullptr)
        parent->AddChild(window);
    return window;
}

// A core on a recording renderer with icon file 1 (16 x 16 cells); a screen
// of the design size, so GUI units are pixels; the working folder is
// temporary for the warning log.
class GUIWndRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the switch, because TearDown has to return to this folder whatever the test
        // did.
        m_Old = std::filesystem::current_path();
        std::filesystem::current_path(m_Files.Path(""));
        CGUIScreen::GetInstance()->SetScaleMode(0);
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
        // The renderer is in place before the core is created, and TearDown undoes the two in
        // reverse order, so the core does not exist without a renderer.
        SetGUIRenderer(&m_Renderer);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        CGFXManager* gfx = m_Core->GetGFXManager();
        gfx->SetIconMapPath(m_Files.Path("none.xml").c_str());
        C3DIconContainer* sheet = gfx->GetIconContainer("sheet1.png", 16, 16, true, 1, true, true);
        ASSERT_NE(sheet, nullptr);
        // The recorder has no real texture to measure, so the size is entered by hand once the
        // sheet's handle is known. At 64 x 64 with 16 x 16 cells, the sheet is 4 cells wide and 4
        // high.
        m_Renderer.m_TextureSizes[sheet->GetTexture()] = {64, 64};
        // Holds the path of the written file, which the tests pass to SetBackground as a
        // background name.
        m_Layouts = m_Files.Write("five.bg2", kFiveBackgrounds);
        m_Desktop = m_Core->GetDesktop();
    }
    void TearDown() override
    {
        // The warning log is written into the temporary folder, so logging stops and the file is
        // closed before the core goes and the folder is left.
        SetGUIWarningsEnabled(false);
        CloseGUIWarningLog();
        // The core is deleted while its renderer is still set. The recorder is a member of the
        // fixture, so it outlives TearDown as well.
        DeleteGUICore();
        SetGUIRenderer(nullptr);
        CGUIScreen::GetInstance()->SetScaleMode(1);
        std::filesystem::current_path(m_Old);
    }
    // Clears the record first, so the result holds the calls of this one frame and nothing from
    // setup or earlier frames. It returns a copy, so a test can keep one frame's calls while it
    // draws another.
    std::vector<std::string> Frame()
    {
        m_Renderer.m_Calls.clear();
        m_Core->RenderStep();
        return m_Renderer.m_Calls;
    }
    // Looks for a call that starts with the prefix: rfind with position 0 can match only at the
    // start. Tests can therefore leave off trailing arguments, or pass just "DrawQuad(" to ask
    // whether any quad was drawn.
    static bool Has(const std::vector<std::string>& calls, const std::string& prefix)
    {
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    // Returns the position of the first call with the prefix, or -1 if there is none. Since -1 is
    // less than every real position, an order check such as a < b proves nothing until a is known
    // to be at least 0.
    static int32 IndexOf(const std::vector<std::string>& calls, const std::string& prefix)
    {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind(prefix, 0) == 0)
                return static_cast<int32>(i);
        return -1;
    }

    GUITempDir m_Files;
    std::filesystem::path m_Old;
    CRecordingRenderer m_Renderer;
    CGUICore* m_Core = nullptr;
    CGUIWndDesktop* m_Desktop = nullptr;
    std::string m_Layouts;
};

TEST_F(GUIWndRenderTest, BackgroundNamesPickLayoutsOrThePlaceholderBox)
{
    // One background name and what should follow from it: the result of SetBackground, whether the
    // background counts as missing, whether a layout is attached, and the name the window keeps.
    struct SCase
    {
        std::string m_Name;
        bool m_Result;
        bool m_Missing;
        bool m_Layout;
        std::string m_Kept;
    };
    const std::string upper = m_Files.Path("FIVE.BG2");
    // A missing picture and a missing layout file differ. "missing.tga" still succeeds, with a
    // layout and its name kept, while the absent .bg2 fails and leaves neither; both count as
    // missing. The upper-case path finds the same layouts but is kept in the spelling it was
    // given.
    const std::vector<SCase> cases = {
        {m_Layouts, true, false, true, m_Layouts},
        {upper, true, false, true, upper},
        {"missing.tga", true, true, true, "missing.tga"},
        {m_Files.Path("absent.bg2"), false, true, false, ""},
        {"", true, false, false, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CGUIWnd* window = MakeWindow(m_Desktop, "RENDER_NAME", 100, 100, 300, 150);
        EXPECT_EQ(window->SetBackground(c.m_Name.c_str()), c.m_Result);
        EXPECT_EQ(window->IsBackgroundMissing(), c.m_Missing);
        EXPECT_EQ(window->GetBackgroundLayout() != nullptr, c.m_Layout);
        EXPECT_EQ(std::string(window->GetBackgroundName()), c.m_Kept);
        const std::vector<std::string> calls = Frame();
        // The placeholder is two rectangles: a black one over the whole window, and a grey one
        // drawn one pixel further in on each side, so 100,100,300,150 becomes 101,101,299,149.
        // Both must be there to count as the box.
        const bool box = Has(calls, "DrawRect(100,100,300,150 tex=0 col=ff000000") &&
                         Has(calls, "DrawRect(101,101,299,149 tex=0 col=ffc0c0c0");
        EXPECT_EQ(box, c.m_Missing);
        // Each window is removed before the next case, so that one case's box can't be found in
        // another's frame. The check after the loop also depends on it, since a window still alive
        // would hold on to its layout.
        m_Desktop->RemoveChild(window, true);
    }
    // Every layout went back to the manager.
    EXPECT_TRUE(m_Core->GetBackgroundLayoutManager()->GetLayouts().empty());
}

TEST_F(GUIWndRenderTest, AlphaColourAndColourOperationFollowTheParent)
{
    // The parent's settings, the child's own settings, and the values the child should end up with
    // once both are combined.
    struct SCase
    {
        const char* m_What;
        float m_ParentAlpha;
        uint32 m_ParentColour;
        int32 m_ParentTechnique;
        float m_Alpha;
        uint32 m_Colour;
        int32 m_Technique;
        bool m_Inherit;
        float m_CachedAlpha;
        uint32 m_CachedColour;
        int32 m_CachedOp;
    };
    // Alpha combines as a minimum, not a product: 0.3 over 0.5 gives 0.3, not 0.15. White stands
    // for no colour of its own, so a white child takes the parent's 0xFF112233, while 0xFF445566
    // stays. Technique 1 shows up as colour operation 3, and it stays with the window that set it.
    const std::vector<SCase> cases = {
        {"the smaller alpha", 0.3f, 0xFFFFFFFFu, 0, 0.5f, 0xFFFFFFFFu, 0, true, 0.3f, 0xFFFFFFFFu, 0},
        {"the own smaller alpha", 0.8f, 0xFFFFFFFFu, 0, 0.5f, 0xFFFFFFFFu, 0, true, 0.5f, 0xFFFFFFFFu, 0},
        {"white inherits", 1.0f, 0xFF112233u, 0, 1.0f, 0xFFFFFFFFu, 0, true, 1.0f, 0xFF112233u, 0},
        {"a colour is its own", 1.0f, 0xFF112233u, 0, 1.0f, 0xFF445566u, 0, true, 1.0f, 0xFF445566u, 0},
        {"no inheriting", 1.0f, 0xFF112233u, 0, 1.0f, 0xFFFFFFFFu, 0, false, 1.0f, 0xFFFFFFFFu, 0},
        {"technique 1 is not inherited", 1.0f, 0xFFFFFFFFu, 1, 1.0f, 0xFFFFFFFFu, 0, true, 1.0f, 0xFFFFFFFFu, 0},
        {"technique 1 gives 3", 1.0f, 0xFFFFFFFFu, 0, 1.0f, 0xFFFFFFFFu, 1, true, 1.0f, 0xFFFFFFFFu, 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        CGUIWnd* parent = MakeWindow(m_Desktop, "RENDER_PARENT", 0, 0, 100, 100);
        CGUIWnd* child = MakeWindow(parent, "RENDER_CHILD", 0, 0, 10, 10);
        // The child already exists when the parent's values change, so the cached values must
        // follow later changes and not just those at creation. They are read without drawing a
        // frame.
        parent->SetAlpha(c.m_ParentAlpha);
        parent->SetColor(c.m_ParentColour);
        parent->SetBackgroundTechnique(c.m_ParentTechnique);
        child->SetAlpha(c.m_Alpha);
        child->SetColor(c.m_Colour);
        child->SetBackgroundTechnique(c.m_Technique);
        child->SetInheritColor(c.m_Inherit);
        EXPECT_FLOAT_EQ(child->GetCachedAlpha(), c.m_CachedAlpha);
        EXPECT_EQ(child->GetCachedColor(), c.m_CachedColour);
        EXPECT_EQ(child->GetCachedColorOp(), c.m_CachedOp);
        // Checks the parent as well: in the row where its technique is 1 its own operation is 3,
        // so the child's 0 comes from not inheriting and not from a setting that had no effect.
        EXPECT_EQ(parent->GetCachedColorOp(), c.m_ParentTechnique == 1 ? 3 : 0);
        m_Desktop->RemoveChild(parent, true);
    }
}

TEST_F(GUIWndRenderTest, LayoutsDrawWithTheCachedAlphaAndTheFadeWithItsRest)
{
    // Neither window's size nor place is arbitrary: 16 x 16 is exactly one icon cell, so each
    // layout draws a single quad, and the parent has no background that could add another.
    // Counting quads therefore counts layouts.
    CGUIWnd* parent = MakeWindow(m_Desktop, "RENDER_FADED_PARENT", 0, 0, 600, 600);
    CGUIWnd* window = MakeWindow(parent, "RENDER_FADED", 100, 100, 116, 116);
    parent->SetAlpha(0.3f);
    window->SetAlpha(0.5f);
    ASSERT_TRUE(window->SetBackground(m_Layouts.c_str()));
    std::vector<std::string> quads;
    for (const std::string& call : Frame())
        if (call.rfind("DrawQuad(", 0) == 0)
            quads.push_back(call);
    ASSERT_EQ(quads.size(), 1u);
    // 0.3 x 255 truncated.
    EXPECT_NE(quads[0].find("col=4cffffff"), std::string::npos) << quads[0];
    EXPECT_NE(quads[0].find("100,100"), std::string::npos) << quads[0];

    ASSERT_TRUE(window->SetFadeBackground(m_Layouts.c_str()));
    // The factor splits the alpha between the two quads. The first gets 0.25 x 255 = 63.75, cut to
    // 63 or 3f; the second gets the rest, 0.75 x 255 = 191.25, cut to 191 or bf.
    window->SetBackgroundFade(0.25f);
    // The parent's 0.3 would still cap the alpha, so both windows go back to 1 and the quad
    // colours show the fade alone.
    parent->SetAlpha(1.0f);
    window->SetAlpha(1.0f);
    quads.clear();
    for (const std::string& call : Frame())
        if (call.rfind("DrawQuad(", 0) == 0)
            quads.push_back(call);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NE(quads[0].find("col=3fffffff"), std::string::npos) << quads[0];
    EXPECT_NE(quads[1].find("col=bfffffff"), std::string::npos) << quads[1];
    // A fade factor outside 0..1 is clamped before it becomes a byte.
    window->SetBackgroundFade(3.0f);
    quads.clear();
    for (const std::string& call : Frame())
        if (call.rfind("DrawQuad(", 0) == 0)
            quads.push_back(call);
    // 3.0 is clamped to 1, which gives ff for the first quad and 00 for the second. The fully
    // transparent quad is still submitted, so the count stays at two.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NE(quads[0].find("col=ffffffff"), std::string::npos) << quads[0];
    EXPECT_NE(quads[1].find("col=00ffffff"), std::string::npos) << quads[1];
}

TEST_F(GUIWndRenderTest, AnInvalidBackgroundNumberWarnsAndDrawsNothingAndAFixedOneSizesTheWindow)
{
    SetGUIWarningsEnabled(true);
    CGUIWnd* window = MakeWindow(m_Desktop, "RENDER_INDEX", 100, 100, 116, 116);
    ASSERT_TRUE(window->SetBackground(m_Layouts.c_str()));
    // The file holds five backgrounds, numbered 0 to 4, so 7 is refused. The index drops to -1 and
    // nothing is drawn, but the layout stays attached: choosing 1 right after works without
    // another SetBackground.
    EXPECT_FALSE(window->SetBackgroundIndex(7));
    EXPECT_EQ(window->GetBackgroundIndex(), -1);
    EXPECT_FALSE(Has(Frame(), "DrawQuad("));
    EXPECT_TRUE(window->SetBackgroundIndex(1));
    EXPECT_TRUE(Has(Frame(), "DrawQuad("));
    CBackgroundLayout* layout = window->GetBackgroundLayout();
    // The manager keeps the definitions of its layouts in one list, and GetFirst is where this
    // file's begin; adding 4 reaches the fifth, "Fixed". This is a reference into that list, so
    // the edits change the shared definition itself.
    CBackgroundDefinition& fixed =
        m_Core->GetBackgroundLayoutManager()->GetDefinitions()[static_cast<size_t>(layout->GetFirst() + 4)];
    fixed.m_LayoutSize[0] = 40;
    fixed.m_LayoutSize[1] = 30;
    // The size is taken over when the background is chosen, so the definition had to be changed
    // first. The window keeps its left edge at 100 and grows from 16 x 16 to 40 x 30.
    EXPECT_TRUE(window->SetBackgroundIndex(4));
    const RECT rect = window->GetRect(true);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.right - rect.left, 40);
    EXPECT_EQ(rect.bottom - rect.top, 30);
    EXPECT_TRUE(window->SetBackgroundByName("Two"));
    EXPECT_EQ(window->GetBackgroundIndex(), 1);
    // Closed before reading so that the text is complete in the file. The exact comparison also
    // proves that the valid choices, by number and by name, logged nothing.
    CloseGUIWarningLog();
    EXPECT_EQ(GUITempDir::Read(m_Files.Path("GUI_Warnings.log")),
              "Background not valid: RENDER_INDEX (RENDER_INDEX) Index 7\r\n");
}

TEST_F(GUIWndRenderTest, UnclippedChildrenWidenTheDrawnRectangleAndRotatedOnesGetTheClip)
{
    // Child rectangles count from the panel's corner at 100,100. The unclipped child at
    // 150,0,250,20 is therefore on the screen at 250,100,350,120, wholly to the right of the
    // panel, whose edge is at 200.
    CGUIWnd* panel = MakeWindow(m_Desktop, "RENDER_PANEL", 100, 100, 200, 200);
    CGUIWnd* outside = MakeWindow(panel, "RENDER_OUTSIDE", 150, 0, 250, 20, CGUIWndCreateParams::kFlagClippingDisabled);
    outside->SetBackground("outside.tga");
    // Wholly outside the panel: not drawn.
    CGUIWnd* clipped = MakeWindow(panel, "RENDER_CLIPPED", 150, 50, 250, 70);
    clipped->SetBackground("clipped.tga");
    CGUIWnd* rotated = MakeWindow(panel, "RENDER_ROTATED", 10, 10, 30, 30);
    rotated->SetBackground("rotated.tga");
    rotated->StartRotation(true);
    const std::vector<std::string> calls = Frame();
    // The unclipped child drew whole; the parent's reach grew by it.
    EXPECT_TRUE(Has(calls, "DrawRect(250,100,350,120 tex=0 col=ff000000"));
    // The right edge reaches out to the child's 350. The bottom stays at 200, because the child
    // ends at 120, inside the panel's own height.
    EXPECT_EQ(panel->GetDrawnRect().right, 350);
    EXPECT_EQ(panel->GetDrawnRect().bottom, 200);
    EXPECT_EQ(outside->GetDrawnRect().left, 250);
    EXPECT_FALSE(Has(calls, "DrawRect(250,150,350,170"));
    // The rotated child: the clip pushed before and popped after it.
    const int32 push = IndexOf(calls, "PushClipRect(100,100,200,200)");
    const int32 box = IndexOf(calls, "DrawRect(110,110,130,130 tex=0 col=ff000000");
    const int32 pop = IndexOf(calls, "PopClipRect(");
    // One check against -1 is enough for all three. If the box were missing, push < box would
    // fail, and if the pop were missing, box < pop would.
    ASSERT_GE(push, 0);
    EXPECT_LT(push, box);
    EXPECT_LT(box, pop);
    ASSERT_NE(rotated->GetRenderExtras(), nullptr);
    // The centre is in screen coordinates: the window covers 110 to 130, so its middle is 120.
    // Once the rotation stops, the window has no extras left and the record is dropped, so a
    // pointer into it must not be kept.
    EXPECT_EQ(rotated->GetRenderExtras()->m_Rotation->m_CenterX, 120);
    rotated->StartRotation(false);
    EXPECT_EQ(rotated->GetRenderExtras(), nullptr);
}

TEST_F(GUIWndRenderTest, AnOwnTargetWindowDrawsItsTreeIntoOneTarget)
{
    CGUIWnd* outer = MakeWindow(m_Desktop, "RENDER_TARGETED", 100, 100, 200, 150,
                                CGUIWndCreateParams::kFlagRenderToTarget);
    outer->SetColor(0xFF808080u);
    outer->SetAlpha(0.5f);
    // A window inside draws into its ancestor's target.
    CGUIWnd* inner = MakeWindow(outer, "RENDER_INNER", 10, 10, 30, 20, CGUIWndCreateParams::kFlagRenderToTarget);
    inner->SetBackground("inner.tga");
    const std::vector<std::string> calls = Frame();
    // Both windows ask for a target, yet just one is made, of the outer window's size: 200 - 100
    // by 150 - 100.
    ASSERT_EQ(m_Renderer.CallsOf("CreateRenderTarget").size(), 1u);
    EXPECT_TRUE(Has(calls, "CreateRenderTarget(100x50"));
    const int32 select = IndexOf(calls, "SelectRenderTarget(");
    // Inside the target, positions count from its own corner, so the inner box is at 10,10 and not
    // at 110,110 as on the screen.
    const int32 box = IndexOf(calls, "DrawRect(10,10,30,20 tex=0 col=ff000000");
    // 4294967295 is -1 as an unsigned 32-bit number, the call that goes back from the target. The
    // first SelectRenderTarget call can't be this one, or the box couldn't lie between the two.
    const int32 back = IndexOf(calls, "SelectRenderTarget(4294967295)");
    const int32 draw = IndexOf(calls, "DrawRenderTargetRect(100,100,200,150");
    ASSERT_GE(select, 0);
    EXPECT_LT(select, box);
    EXPECT_LT(box, back);
    EXPECT_LT(back, draw);
    // Red, green and blue of the cached colour with the cached alpha.
    EXPECT_NE(calls[static_cast<size_t>(draw)].find("col=7f808080"), std::string::npos)
        << calls[static_cast<size_t>(draw)];
    EXPECT_NE(outer->GetRenderTarget(), -1);
    EXPECT_EQ(inner->GetRenderTarget(), -1);
    // The drawn rectangles are on the screen again, and the window is where it was.
    EXPECT_EQ(inner->GetDrawnRect().left, 110);
    EXPECT_EQ(outer->GetDrawnRect().left, 100);
    EXPECT_EQ(outer->GetScreenRect(false).left, 100);
    EXPECT_EQ(outer->GetParent(), m_Desktop);
    // This flag is static and so shared by all windows; left set, it would carry over into
    // whatever is drawn next. The scale mode must likewise be back at the 0 that SetUp chose.
    EXPECT_FALSE(CGUIWndState::IsDetachedDrawing());
    EXPECT_EQ(CGUIScreen::GetInstance()->GetScaleMode(), 0);
    // The second frame reuses the target.
    const std::vector<std::string> second = Frame();
    EXPECT_FALSE(Has(second, "CreateRenderTarget("));
    EXPECT_TRUE(Has(second, "DrawRenderTargetRect(100,100,200,150"));
}

TEST_F(GUIWndRenderTest, ATargetThatCannotBeMadeDrawsNothingThatFrame)
{
    CGUIWnd* outer = MakeWindow(m_Desktop, "RENDER_NO_TARGET", 100, 100, 200, 150,
                                CGUIWndCreateParams::kFlagRenderToTarget);
    outer->SetBackground("outer.tga");
    // Makes the recorder hand out 0 for the next target. The window treats that handle as a
    // failure: it selects nothing, skips its background and keeps -1 as its target.
    m_Renderer.m_NextHandle = 0;
    const std::vector<std::string> calls = Frame();
    EXPECT_TRUE(Has(calls, "CreateRenderTarget(100x50 -> 0"));
    EXPECT_FALSE(Has(calls, "SelectRenderTarget("));
    EXPECT_FALSE(Has(calls, "DrawRect("));
    EXPECT_EQ(outer->GetRenderTarget(), -1);
    // The next frame tries again.
    EXPECT_TRUE(Has(Frame(), "DrawRenderTargetRect("));
}

TEST_F(GUIWndRenderTest, MarkedWindowsAndRotationRecords)
{
    CManualClock clock(100000);
    // Declared after the clock, and so destroyed before it. The windows on the stack further down
    // come later still and are gone before either.
    Platform::CScopedClock scoped(&clock);
    CGUIWnd* marked = MakeWindow(m_Desktop, "RENDER_MARKED", 0, 0, 10, 20, CGUIWndCreateParams::kFlagMarked);
    ASSERT_NE(marked->GetRenderExtras(), nullptr);
    // Points into the window's extras, so it is no longer valid once SetMarked(false) has removed
    // them. The centre 5,10 is half of the 10 x 20 window, and the start is the clock's current
    // tick.
    const SGUIMarkedOverlay* overlay = marked->GetRenderExtras()->m_Marked;
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->m_Color, 0xFFCCCC00u);
    EXPECT_FLOAT_EQ(overlay->m_Scale, 1.2f);
    EXPECT_EQ(overlay->m_StartTick, 100000u);
    EXPECT_EQ(overlay->m_CenterX, 5);
    EXPECT_EQ(overlay->m_CenterY, 10);
    marked->SetMarked(false, 0);
    EXPECT_EQ(marked->GetRenderExtras(), nullptr);

    CGUIWndCreateParams settings("RENDER_SPIN");
    settings.m_RotationFunction = 2;
    settings.m_RotationOffset = 1.0f;
    CGUIWnd spin(settings, 0, true, nullptr);
    // The rotation in the settings becomes a record here, without the window having a parent. With
    // no duration given, a full turn takes 1000000 ticks.
    spin.OnCreate();
    const SGUIRotation* rotation = spin.GetRenderExtras()->m_Rotation;
    EXPECT_EQ(rotation->m_Function, 2);
    EXPECT_EQ(rotation->m_Period, 1000000u);
    EXPECT_EQ(rotation->m_OffsetTick, 100000u);
    // One radian of a turn: 1000000 x 0.15915494 truncated.
    EXPECT_EQ(rotation->m_StartTick, 100000u - 159154u);

    CGUIWndCreateParams timed("RENDER_SWING");
    timed.m_RotationDuration = 800;
    // Angles beyond a full turn are brought back, so 370 becomes 10, while -30 is kept as it is.
    // The minimum may therefore end up above the maximum.
    timed.m_MinAngle = 370;
    timed.m_MaxAngle = -30;
    timed.m_RotateClockwise = 0;
    CGUIWnd swing(timed, 0, true, nullptr);
    swing.SetupRotation();
    rotation = swing.GetRenderExtras()->m_Rotation;
    EXPECT_EQ(rotation->m_Period, 800u);
    EXPECT_FLOAT_EQ(rotation->m_MinAngle, 10.0f);
    EXPECT_FLOAT_EQ(rotation->m_MaxAngle, -30.0f);
    EXPECT_FALSE(rotation->m_Clockwise);
    EXPECT_EQ(rotation->m_StartTick, 0u);

    // An angle set directly is measured against a turn of 1000000 ticks, not against the 800 set
    // up before: 0.5 x 0.15915494 x 1000000 = 79577. The record is read anew from the extras, and
    // an angle of 0 removes it altogether.
    swing.SetRotationAngle(0.5f);
    EXPECT_EQ(swing.GetRenderExtras()->m_Rotation->m_StartTick, 100000u - 79577u);
    swing.SetRotationAngle(0.0f);
    EXPECT_EQ(swing.GetRenderExtras(), nullptr);
    // Nothing to set up: no record.
    CGUIWnd plain("RENDER_PLAIN");
    plain.SetupRotation();
    EXPECT_EQ(plain.GetRenderExtras(), nullptr);
}

TEST_F(GUIWndRenderTest, ContentSizesAddTheBackgroundBordersAndTheBlinkResetRunsOnce)
{
    CGUIWnd* window = MakeWindow(m_Desktop, "RENDER_CONTENT", 100, 100, 200, 200);
    // This window has no background, so no borders are added and the rectangle takes the content
    // size as it is: 100 + 50 = 150 and 100 + 40 = 140.
    window->SetContentSize(RECT{0, 0, 50, 40}, false);
    EXPECT_EQ(window->GetRect(true).right, 150);
    EXPECT_EQ(window->GetRect(true).bottom, 140);
    // With true, the right and bottom edges stay and the others move: 150 - 20 = 130 and 140 - 10
    // = 130. With false, as above, the left and top edges stay.
    window->SetContentSize(RECT{0, 0, 20, 10}, true);
    EXPECT_EQ(window->GetRect(true).left, 130);
    EXPECT_EQ(window->GetRect(true).top, 130);
    // A disabled first-blink button: the reset is seen, no drawing blinks it.
    CGUIButtonSetting setting;
    setting.m_IconGUID = 7301;
    auto* button = new CGUIWndButton(
        MakeWindowSettings("RENDER_BLINK", 0, 0, 40, 40, "", CGUIWndCreateParams::kFlagBlinkFirst), setting, m_Desktop);
    button->SetEnabled(false);
    CBlinkManager* blink = CBlinkManager::GetInstance();
    // The order matters: old states are cleared, then a pressed state is recorded, and the pending
    // reset is requested last. The next frame must replace that state, which shows that the reset
    // runs even for a disabled button.
    blink->Reset();
    blink->SetState(7301, CBlinkManager::kButtonPressed);
    button->SetBlinkResetPending();
    Frame();
    EXPECT_EQ(blink->GetBlinkState(button), CBlinkManager::kFirstBlinkDue);
    // Once only: a state recorded after the reset stays.
    blink->SetState(7301, CBlinkManager::kButtonPressed);
    Frame();
    EXPECT_EQ(blink->GetBlinkState(button), CBlinkManager::kButtonPressed);
    // The blink states are reached through a static instance, so button 7301 is cleared from them
    // at the end.
    blink->Reset();
}
} // namespace

namespace
{
// A constant track of alpha, colour and colour operation over 1000 ms.
std::string ConstantSequence(float alpha, uint32 colour, int32 op)
{
    // Both keyframes carry the same values, so the track gives the same result at whatever time it
    // is read. The colour is written as a decimal number.
    std::string frame = "<alpha>" + std::to_string(alpha) + "</alpha><color>" + std::to_string(colour) +
                        "</color><colorop>" + std::to_string(op) + "</colorop>";
    return "<sequence><duration>1000</duration><track><keyframe><time>0</time>" + frame +
           "</keyframe><keyframe><time>1000</time>" + frame + "</keyframe></track></sequence>";
}

TEST_F(GUIWndRenderTest, RunningSequencesReplaceTheAlphaAndAverageTheirColours)
{
    CGUISequenceManager& player = m_Core->GetSequenceManager();
    const std::string first = m_Files.Write("first.xml", ConstantSequence(0.8f, 0xFF204060u, 2));
    const std::string second = m_Files.Write("second.xml", ConstantSequence(0.9f, 0xFF406080u, 2));
    const std::string other = m_Files.Write("other.xml", ConstantSequence(0.95f, 0xFFFFFFFFu, 1));
    CGUIWnd* parent = MakeWindow(m_Desktop, "RENDER_SEQ_PARENT", 0, 0, 100, 100);
    CGUIWnd* window = MakeWindow(parent, "RENDER_SEQ", 0, 0, 10, 10);
    parent->SetAlpha(0.3f);
    window->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(window->GetCachedAlpha(), 0.3f);
    player.StartSequence(first, "complete", "RENDER_SEQ", false);
    player.StartSequence(second, "complete", "RENDER_SEQ", false);
    // The player has to move before the sequences take effect. The alpha was already read once as
    // 0.3, so the window frame is advanced too before it is read again.
    player.Update(10);
    CGUIWndState::AdvanceFrame();
    ASSERT_EQ(window->GetSequenceIds().size(), 2u);
    // The sequences' 0.8 replaces both the window's own 0.5 and the parent's 0.3, which would
    // otherwise be the limit. The colours are averaged channel by channel: 20 and 40 give 30, 40
    // and 60 give 50, 60 and 80 give 70, all in hexadecimal.
    EXPECT_FLOAT_EQ(window->GetCachedAlpha(), 0.8f);
    EXPECT_EQ(window->GetCachedColor(), 0xFF305070u);
    EXPECT_EQ(window->GetCachedColorOp(), 2);
    // Colour mode 1 keeps the own colour; the alpha still follows.
    window->SetColorMode(1);
    window->SetColor(0xFF010203u);
    EXPECT_EQ(window->GetCachedColor(), 0xFF010203u);
    EXPECT_FLOAT_EQ(window->GetCachedAlpha(), 0.8f);
    // Only the sequences of the first one's colour operation are averaged.
    window->SetColorMode(0);
    // This one has operation 1 where the first has 2, so it is left out. Averaged in, its white
    // would lift red from 0x30 to (0x20 + 0x40 + 0xFF) / 3 = 0x75.
    player.StartSequence(other, "complete", "RENDER_SEQ", false);
    player.Update(10);
    CGUIWndState::AdvanceFrame();
    EXPECT_EQ(window->GetCachedColor(), 0xFF305070u);
    player.FinishAllSequences("RENDER_SEQ");
    player.Update(10);
}

TEST_F(GUIWndRenderTest, ASequenceCrossFadesTheBackgroundsItNames)
{
    CGUISequenceManager& player = m_Core->GetSequenceManager();
    // Both keyframes name the same file but different layers, 0 and 1, so the fade runs between
    // its first two backgrounds. The colour 4294967295 is 0xFFFFFFFF, opaque white.
    const std::string fade = m_Files.Write(
        "crossfade.xml", "<sequence><duration>1000</duration><track>"
                         "<keyframe><time>0</time><alpha>1.0</alpha><color>4294967295</color><background>" + m_Layouts + "</background><backgroundLayer>0"
                         "</backgroundLayer><backgroundFading>0</backgroundFading></keyframe>"
                         "<keyframe><time>1000</time><alpha>1.0</alpha><color>4294967295</color><background>" + m_Layouts + "</background><backgroundLayer>1"
                         "</backgroundLayer></keyframe></track></sequence>");
    CGUIWnd* window = MakeWindow(m_Desktop, "RENDER_CROSS", 100, 100, 116, 116);
    player.StartSequence(fade, "complete", "RENDER_CROSS", false);
    // Halfway through the 1000 ms, so the fade factor is 0.5.
    player.Update(500);
    CGUIWndState::AdvanceFrame();
    std::vector<std::string> quads;
    for (const std::string& call : Frame())
        if (call.rfind("DrawQuad(", 0) == 0)
            quads.push_back(call);
    ASSERT_NE(window->GetBackgroundLayout(), nullptr);
    ASSERT_NE(window->GetFadeLayout(), nullptr);
    EXPECT_EQ(window->GetBackgroundIndex(), 0);
    EXPECT_EQ(window->GetFadeLayout()->GetCurrent(), 1);
    EXPECT_FLOAT_EQ(window->GetBackgroundFade(), 0.5f);
    // Layers 0 and 1 have one cell each, hence two quads. At the midpoint both get the same alpha:
    // 0.5 x 255 = 127.5, cut to 127 or 7f.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NE(quads[0].find("col=7fffffff"), std::string::npos) << quads[0];
    EXPECT_NE(quads[1].find("col=7fffffff"), std::string::npos) << quads[1];
    player.FinishAllSequences("RENDER_CROSS");
    player.Update(10);
}
} // namespace
