// Icon sheets drawn through a recording renderer: pie slices, the second
// layer, and the hit test against the sheet's alpha mask file.

#include "gui/definitions/IconSheet.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/AlphaBitMask.h"
#include "gui/managers/GFXManager.h"
#include "gui/widgets/ToolTipManager.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/ManualClock.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265358979f;

// Gives each test one 128 x 64 sheet whose draws end up as text in the recording renderer. Screen,
// core, renderer and tooltip manager are global, so SetUp and TearDown have to mirror each other.
class IconSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Mode 0 with 1280 / 1024 = 1.25 gives draws without scaling, so the expected corners can
        // be written in plain pixels.
        CGUIScreen::GetInstance()->SetScaleMode(0);
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
        // The recorder is installed before the core is created and removed after the core is
        // deleted, so the core never outlives the renderer it draws with.
        SetGUIRenderer(&m_Renderer);
        ASSERT_TRUE(CreateGUICore());
        m_Gfx = CGUICore::GetInstance()->GetGFXManager();
        m_Gfx->SetIconMapPath(m_Files.Path("none.xml").c_str());
        // 128 x 64 of 32 x 32 cells; cell 5 has a transparent top-left quarter.
        m_Picture = m_Files.Path("sheet.png");
        CAlphaBitMask mask;
        mask.Allocate(128, 64);
        // The sheet has 128 / 32 = 4 cells in a row, so cell 5 is column 1 of row 1 and starts at
        // (32, 32). Clearing x and y from 32 to 47 empties its top-left 16 x 16 pixels.
        for (int32 y = 0; y < 64; ++y)
            for (int32 x = 0; x < 128; ++x)
                mask.SetBit(x >= 32 && x < 48 && y >= 32 && y < 48 ? 0 : 1, x, y);
        // The mask is written before the sheet is requested, so it is already on disk whenever the
        // sheet looks for it. The picture itself is never written.
        ASSERT_TRUE(mask.Write(m_Picture.c_str(), 0));
        m_Sheet = m_Gfx->GetIconContainer(m_Picture.c_str(), 32, 32, true, 1, true, true);
        ASSERT_NE(m_Sheet, nullptr);
        // With no picture to measure, the recorder is told the texture size. The entry is keyed by
        // the texture handle, so it can be made only once the sheet exists.
        m_Renderer.m_TextureSizes[m_Sheet->GetTexture()] = {128, 64};
    }
    void TearDown() override
    {
        delete g_ToolTipManager;
        // The pointer is global; left as it was, it would point to a deleted object in the next
        // test.
        g_ToolTipManager = nullptr;
        DeleteGUICore();
        SetGUIRenderer(nullptr);
        // The screen object outlives the fixture, so mode 0 must not carry over into other tests.
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }
    // The corners of the quads drawn, as the recorder writes them.
    std::vector<std::string> Quads() const
    {
        std::vector<std::string> corners;
        // A recorded call reads "DrawQuad ", then the corners, then " tex=". The name and its
        // space are 9 characters, so the cut starts at 9 and the length is the position of " tex="
        // less 9.
        for (const std::string& call : m_Renderer.CallsOf("DrawQuad"))
            corners.push_back(call.substr(9, call.find(" tex=") - 9));
        return corners;
    }

    CRecordingRenderer m_Renderer;
    GUITempDir m_Files;
    std::string m_Picture;
    CGFXManager* m_Gfx = nullptr;
    C3DIconContainer* m_Sheet = nullptr;
};

TEST_F(IconSheetTest, PieSlicesFollowTheTrianglesClockwiseFromTheTop)
{
    const SGUIRectF rect{0, 0, 32, 32};
    struct SCase
    {
        float m_End;
        std::vector<std::string> m_Quads;
    };
    // A ray from the centre (16, 16) at an eighth of pi from the vertical meets the top edge 16 x
    // tan(22.5 degrees) = 6.63 to the right of the middle, at x = 22.63.
    const float eighth = 16.0f + 16.0f * std::tan(kPi / 8.0f);
    char wedge[96];
    // Quads are compared as text, so the number needs the recorder's short form, here 22.6274. The
    // last corner is repeated because a triangle is drawn as a quad with two equal corners.
    std::snprintf(wedge, sizeof(wedge), "16,0 16,16 %g,0 %g,0", static_cast<double>(eighth),
                  static_cast<double>(eighth));
    // A slice is cut where it crosses a diagonal of the rectangle. The half circle needs three
    // pieces: right half of the top, the whole right side from (32, 0) to (32, 32), and the right
    // half of the bottom, ending at (16, 32).
    const std::vector<SCase> cases = {
        // One wedge inside the top triangle.
        {kPi / 8.0f, {wedge}},
        // A quarter: the right half of the top and the upper half of the right.
        {kPi / 2.0f, {"16,0 16,16 32,0 32,0", "32,0 16,16 32,16 32,16"}},
        // A half: through the top, the right and the bottom triangles.
        {kPi, {"16,0 16,16 32,0 32,0", "32,0 16,16 32,32 32,32", "32,32 16,16 16,32 16,32"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_End);
        // The recorder keeps adding to its list, so quads of the previous case would be counted
        // with this one.
        m_Renderer.m_Calls.clear();
        m_Sheet->DrawIconSector(rect, 5, 0.0f, c.m_End, 0xFFFFFFFFu, 0);
        EXPECT_EQ(Quads(), c.m_Quads);
        // One clip rectangle surrounds the whole slice, however many wedges it has, and it is
        // taken off again.
        EXPECT_EQ(m_Renderer.CallsOf("PushClipRect").size(), 1u);
        EXPECT_EQ(m_Renderer.CallsOf("PopClipRect").size(), 1u);
        // The sector state must end with the call, or the sheet would still report a slice in
        // progress at the next ordinary draw.
        EXPECT_FALSE(m_Sheet->IsDrawingSector());
    }
}

TEST_F(IconSheetTest, SecondLayerIsDrawnInTheSameQuad)
{
    CIconCellUV overlay;
    overlay.m_Texture = 77;
    // Corners in the order top-left, bottom-left, top-right, bottom-right, two values each.
    const float uv[8] = {0.5f, 0.25f, 0.5f, 0.75f, 1.0f, 0.25f, 1.0f, 0.75f};
    std::copy(std::begin(uv), std::end(uv), overlay.m_UV);
    m_Sheet->DrawCell(SGUIRectF{0, 0, 32, 32}, SGUIRectF{0, 0, 1280, 1024}, 1, 0xFFFFFFFFu, 1, 256,
                      SGUIPointF{1, 1}, SGUIPointF{}, false, false, 1, 1, 0, nullptr, &overlay);
    // The second layer replaces the plain call: one call carries both textures, not two quads on
    // top of each other.
    EXPECT_TRUE(m_Renderer.CallsOf("DrawQuad").empty());
    const std::vector<std::string> drawn = m_Renderer.CallsOf("DrawQuadTwoTextures");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(drawn[0].find("second=77"), std::string::npos) << drawn[0];
    // The record shows the first and the last corner of the second layer, (0.5, 0.25) and (1,
    // 0.75).
    EXPECT_NE(drawn[0].find("uv2=0.5,0.25,1,0.75"), std::string::npos) << drawn[0];
}

// A stretched draw (mode 1) of an empty rectangle, as the icon preload makes
// once the sheet's size is known, has no tile to step by: it draws nothing
// and returns.
TEST_F(IconSheetTest, AnEmptyStretchedRectangleDrawsNothing)
{
    // No extent at all, then no width, then no height: one zero side is enough to draw nothing.
    for (const SGUIRectF& rect : {SGUIRectF{0, 0, 0, 0}, SGUIRectF{10, 10, 10, 40}, SGUIRectF{10, 10, 40, 10}}) {
        m_Sheet->DrawCell(rect, SGUIRectF{0, 0, 1280, 1024}, 1, 0xFFFFFFFFu, 1, 256, SGUIPointF{1, 1},
                          SGUIPointF{}, false, false, 1, 1, 0, nullptr, nullptr);
        EXPECT_TRUE(m_Renderer.CallsOf("DrawQuad").empty()) << rect.m_Left << " " << rect.m_Right;
    }
}

TEST_F(IconSheetTest, HitTestAsksTheMaskBesideThePicture)
{
    // Without a loaded mask the hit tests below would say nothing about the file.
    ASSERT_NE(m_Sheet->GetAlphaMask(), nullptr);
    m_Sheet->DrawCell(SGUIRectF{0, 0, 32, 32}, SGUIRectF{0, 0, 1280, 1024}, 5, 0xFFFFFFFFu, 0, 256,
                      SGUIPointF{1, 1}, SGUIPointF{}, false, false, 1, 1, 0);
    // Points count from the cell's corner: (4, 4) in cell 5 is (36, 36) on the sheet, inside the
    // cleared quarter, while (20, 20) is (52, 52) and set.
    EXPECT_EQ(m_Sheet->HitTest(5, 4, 4), 0);
    EXPECT_EQ(m_Sheet->HitTest(5, 20, 20), 255);
    EXPECT_EQ(m_Sheet->HitTest(4, 4, 4), 255);
    // The sheet holds 4 x 2 cells, numbered 0 to 7, so 8 and -1 both lie outside and count as no
    // hit.
    EXPECT_EQ(m_Sheet->HitTest(8, 4, 4), 0);
    EXPECT_EQ(m_Sheet->HitTest(-1, 4, 4), 0);
}
TEST_F(IconSheetTest, SpinTurnsTheQuadAboutItsCentreAndAFrozenOneStays)
{
    // Time stands still unless the test advances it. At 10000 with a start of 9000, 1000 of the
    // 4000 in a period have passed, a quarter turn.
    CManualClock clock(10000);
    Platform::CScopedClock scoped(&clock);
    SGUIRotation rotation;
    rotation.m_Function = 0;
    rotation.m_Period = 4000;
    rotation.m_CenterX = 16;
    rotation.m_CenterY = 16;
    rotation.m_StartTick = 9000;
    SGUIRenderExtras extras;
    // The extras point to the rotation, so the changes made to it further down take effect in the
    // later draws.
    extras.m_Rotation = &rotation;
    const auto draw = [&] {
        m_Renderer.m_Calls.clear();
        m_Sheet->DrawCell(SGUIRectF{0, 0, 32, 32}, SGUIRectF{0, 0, 1280, 1024}, 1, 0xFFFFFFFFu, 1, 256,
                          SGUIPointF{1, 1}, SGUIPointF{}, false, false, 1, 1, 0, &extras);
        const std::vector<std::string> quads = Quads();
        return quads.empty() ? std::string() : quads[0];
    };
    // A quarter of the period: a quarter turn clockwise on the screen (y
    // down), so the top-left corner goes to the top-right; the other way
    // round to the bottom-left.
    const std::string turned = draw();
    float x = 0.0f;
    float y = 0.0f;
    ASSERT_EQ(std::sscanf(turned.c_str(), "%f,%f", &x, &y), 2) << turned;
    EXPECT_NEAR(x, 32.0f, 0.01f) << turned;
    EXPECT_NEAR(y, 0.0f, 0.01f) << turned;
    rotation.m_Clockwise = false;
    const std::string back = draw();
    ASSERT_EQ(std::sscanf(back.c_str(), "%f,%f", &x, &y), 2) << back;
    EXPECT_NEAR(x, 0.0f, 0.01f) << back;
    EXPECT_NEAR(y, 32.0f, 0.01f) << back;
    rotation.m_Clockwise = true;
    // Frozen: two frames a second apart draw the same corners.
    rotation.m_OffsetTick = clock.GetTickCount();
    const std::string first = draw();
    clock.Advance(1000);
    EXPECT_EQ(draw(), first);
    // A tick count that wrapped still gives a phase in one turn.
    rotation.m_OffsetTick = 0;
    // The clock now stands at 11000. In unsigned 32-bit arithmetic 11000 - 0xFFFFF000 is 15096,
    // which is 3096 into a period of 4000. The check asks only that a quad is drawn.
    rotation.m_StartTick = 0xFFFFF000u;
    EXPECT_FALSE(draw().empty());
}

TEST_F(IconSheetTest, CellCoordinatesTakeTheEdgeInsetAtScreenScaleTwoAndTheHalfTexel)
{
    CIconCellUV uv;
    ASSERT_TRUE(m_Sheet->GetCellUV(5, uv));
    // 128 x 64: cell 5 from (32, 32) to (64, 64), unscaled.
    EXPECT_FLOAT_EQ(uv.m_UV[0], 0.25f);
    EXPECT_FLOAT_EQ(uv.m_UV[1], 0.5f);
    EXPECT_FLOAT_EQ(uv.m_UV[6], 0.5f);
    EXPECT_FLOAT_EQ(uv.m_UV[7], 1.0f);
    // Twice the GUI extent on the screen: an inset of one texel.
    CGUIScreen::GetInstance()->SetScaleMode(1);
    // Both extents are read before the call changes the screen, so the factor is exactly two.
    CGUIScreen::GetInstance()->SetScreenSize(2 * CGUIScreen::GetInstance()->GetGUIWidth(),
                                             2 * CGUIScreen::GetInstance()->GetGUIHeight());
    ASSERT_TRUE(m_Sheet->GetCellUV(5, uv));
    // The inset moves each edge inwards, left and top up, right and bottom down, by 1/128 across
    // and 1/64 down.
    EXPECT_FLOAT_EQ(uv.m_UV[0], 0.25f + 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(uv.m_UV[1], 0.5f + 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(uv.m_UV[6], 0.5f - 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(uv.m_UV[7], 1.0f - 1.0f / 64.0f);
    // Back to the unscaled screen, so that the next values show the half texel alone.
    CGUIScreen::GetInstance()->SetScaleMode(0);
    CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
    CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
    // The half-texel switch moves every corner by half a texel.
    CGUICore::GetInstance()->SetHalfTexelOffset(true);
    ASSERT_TRUE(m_Sheet->GetCellUV(5, uv));
    CGUICore::GetInstance()->SetHalfTexelOffset(false);
    EXPECT_FLOAT_EQ(uv.m_UV[0], 0.25f + 0.5f / 128.0f);
    // A shift and not an inset: the bottom edge moves the same way as the top and passes 1.0.
    EXPECT_FLOAT_EQ(uv.m_UV[7], 1.0f + 0.5f / 64.0f);
}

TEST(IconSheetPathTest, LocalisationPrefixIsReplacedWithoutRegardToCaseAndTheBarePrefixStays)
{
    CRecordingRenderer renderer;
    SetGUIRenderer(&renderer);
    // Backslashes, the closing slash and the trailing blanks are all cleaned off; the paths
    // expected below start with "data/loca/ger/".
    C3DIconContainer::SetLocalisationFolder("data\\loca\\ger/ \t");
    struct SCase
    {
        const char* m_Name;
        const char* m_Path;
        int32 m_Group;
    };
    // The prefix counts only at the start of the name and only with something behind it. The group
    // depends on the file: main_a.png gives 1, main_gui_map_01.png gives 2 and b.png 0.
    const SCase cases[] = {
        {"data/loca/eng/icons/main_a.png", "data/loca/ger/icons/main_a.png", 1},
        {"DATA/LOCA/ENG/icons/b.png", "data/loca/ger/icons/b.png", 0},
        {"data\\loca\\eng\\main_gui_map_01.png", "data/loca/ger/main_gui_map_01.png", 2},
        {"data/loca/eng", "data/loca/eng", 0},
        {"other/data/loca/eng/x.png", "other/data/loca/eng/x.png", 0},
    };
    for (const SCase& c : cases) {
        C3DIconContainer sheet;
        ASSERT_TRUE(sheet.Init(c.m_Name, 8, 8, false, false));
        EXPECT_EQ(sheet.GetPath(), c.m_Path) << c.m_Name;
        EXPECT_EQ(sheet.GetGroup(), c.m_Group) << c.m_Name;
    }
    // The folder is static and would affect later sheets; with the prefix itself as the folder,
    // the replacement yields the same path.
    C3DIconContainer::SetLocalisationFolder("data/loca/eng");
    // The recorder is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    SetGUIRenderer(nullptr);
}

TEST(IconSheetPathTest, LanguageSubfolderIsTakenOnlyWhereTheFileExists)
{
    GUITempDir dir;
    dir.Write("ui/de/a.png", "x");
    dir.Write("ui/b.png", "x");
    // The sheet names are relative, so the files are found through the current folder. It belongs
    // to the process and is put back at the end, before the temporary folder is removed.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path(""));
    C3DIconContainer::SetLanguageSubfolder("de\\");
    C3DIconContainer first;
    EXPECT_TRUE(first.Init("ui/a.png", 8, 8, false, false));
    // The subfolder goes between the folder and the file name, with its backslash turned into a
    // single slash.
    EXPECT_EQ(first.GetPath(), "ui/de/a.png");
    C3DIconContainer second;
    EXPECT_TRUE(second.Init("ui/b.png", 8, 8, false, false));
    // There is no ui/de/b.png, so the path stays as given.
    EXPECT_EQ(second.GetPath(), "ui/b.png");
    C3DIconContainer::SetLanguageSubfolder("");
    std::filesystem::current_path(old);
}

} // namespace
