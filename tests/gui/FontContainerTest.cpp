/*
 * Tests how font settings become a Windows font description, and when a font container makes its
 * two fonts, one for measuring and one for the renderer. A recording renderer stands in for the
 * real one and keeps the calls and the last description it received. The renderer font is made at
 * Init or through the manager if fonts are allowed, otherwise at the first drawing, while
 * measuring does without it. Renderer, font permission and screen are global, so the fixture
 * resets them around each test.
 */
#include "gui/text/FontContainer.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/managers/GFXManager.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class FontContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGUIRenderer(&m_Renderer);
        // With fonts disallowed Init makes no renderer font, which several tests rely on when they
        // expect the handle 0.
        SetFontsAllowed(false);
        m_Settings.SetFaceName(u"Arial");
        m_Settings.m_Height = 16;
    }
    void TearDown() override
    {
        SetFontsAllowed(false);
        SetGUIRenderer(nullptr);
        // The screen is a shared instance, so the sizes set by a test are put back to fixed
        // values.
        Screen(1, 1280, 1024);
    }
    static void Screen(int32 mode, int32 width, int32 height)
    {
        CGUIScreen* screen = CGUIScreen::GetInstance();
        screen->SetScaleMode(mode);
        screen->SetScreenSize(width, height);
        // The casts matter: as integers 1280 / 1024 would give 1 and not 1.25.
        screen->SetAspectRatio(static_cast<float>(width) / static_cast<float>(height));
    }
    CRecordingRenderer m_Renderer;
    CFontSettings m_Settings;
};

TEST_F(FontContainerTest, SizesPerScaleModeAndTables)
{
    struct Case
    {
        const char* m_Name;
        int32 m_Mode;
        int32 m_PixelHeight;
        uint32 m_Flags;
        std::map<int32, int32> m_Heights;
        int32 m_Expected;
    };
    // Relative sizes shrink with the screen in mode 1: 20 at a height of 768 becomes 15, which is
    // 20 * 768 / 1024. With scaling off a table entry is used as it stands: at 768 the entry for
    // 600 gives 12 and the one for 1024 is passed over. If the sole entry lies above the screen,
    // the settings' own 20 remains.
    const Case cases[] = {
        {"relative, scale mode 1", 1, 768, CFontSettings::kRelativeFontSize, {}, 15},
        {"relative, scale mode 0", 0, 768, CFontSettings::kRelativeFontSize, {}, 20},
        {"table, scaling on", 1, 768, 0, {{600, 12}, {1024, 30}}, 15},
        {"table, scaling off", 0, 768, 0, {{600, 12}, {1024, 30}}, 12},
        {"table above the screen", 0, 768, 0, {{1024, 30}}, 20},
    };
    for (const Case& c : cases) {
        Screen(c.m_Mode, c.m_PixelHeight * 4 / 3, c.m_PixelHeight);
        CFontSettings settings = m_Settings;
        settings.m_Flags = c.m_Flags;
        settings.m_Height = 20;
        settings.m_Heights = c.m_Heights;
        const CGUIScreen* screen = CGUIScreen::GetInstance();
        // MakeLogFont does not work out itself whether scaling applies, so the caller passes it
        // in. Mode 2 scales just when the GUI is lower than the design height.
        const bool scaling = screen->GetScaleMode() == 1 ||
                             (screen->GetScaleMode() == 2 && screen->GetGUIHeight() < CGUIScreen::kDesignHeight);
        const LOGFONTW font = CFontContainer::MakeLogFont(settings, screen->GetScreenWidth(), screen->GetScreenHeight(),
                                                          screen->GetGUIHeight(), screen->GetAspectRatio(), scaling);
        EXPECT_EQ(font.lfHeight, c.m_Expected) << c.m_Name;
    }
}

TEST_F(FontContainerTest, WeightsAndFaces)
{
    CFontSettings settings = m_Settings;
    settings.m_Flags = CFontSettings::kWeightGiven;
    settings.m_Weight = 400;
    settings.m_Weights = {{1200, 600}, {1600, 800}};
    settings.m_FaceNames = {{2000, u"Verdana"}};
    LOGFONTW font = CFontContainer::MakeLogFont(settings, 1280, 1024, 1024, 1.25f, true);
    // An entry of the weight table goes before the weight of 400 given in the settings, which
    // comes into play further down, once the table is empty.
    EXPECT_EQ(font.lfWeight, 800);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"Arial");
    settings.m_Weights = {{800, 700}, {1200, 600}};
    settings.m_FaceNames = {{600, u"Verdana"}, {1600, u"Tahoma"}, {700, std::u16string(40, u'x')}};
    font = CFontContainer::MakeLogFont(settings, 1280, 1024, 1024, 1.25f, true);
    EXPECT_EQ(font.lfWeight, 700);
    // The entry of 40 characters does not fit: the settings' face stays.
    EXPECT_EQ(std::u16string(font.lfFaceName), u"Arial");
    settings.m_Weights.clear();
    font = CFontContainer::MakeLogFont(settings, 1280, 1024, 1024, 1.25f, true);
    EXPECT_EQ(font.lfWeight, 400);
    // Replaces the flags, so kWeightGiven is gone and the weight falls to 0, which leaves the
    // choice to Windows, although m_Weight still holds 400.
    settings.m_Flags = CFontSettings::kAntialiasing | CFontSettings::kItalic;
    font = CFontContainer::MakeLogFont(settings, 1280, 1024, 1024, 1.25f, true);
    EXPECT_EQ(font.lfWeight, 0);
    // 5 is CLEARTYPE_QUALITY, and the 4 below is OUT_TT_PRECIS, which prefers TrueType faces.
    EXPECT_EQ(font.lfQuality, 5);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfOutPrecision, 4);
}

TEST_F(FontContainerTest, MeasuresWithTheRealFace)
{
    CFontContainer font;
    ASSERT_TRUE(font.Init(m_Settings));
    EXPECT_EQ(font.GetRendererFont(), 0u);
    const SGUISize wide = font.GetTextExtent(u"WWWW");
    const SGUISize narrow = font.GetTextExtent(u"iiii");
    // Compared with each other and not with fixed numbers, since the real face decides the widths.
    EXPECT_GT(wide.m_Width, narrow.m_Width);
    EXPECT_GT(wide.m_Height, 0);
    EXPECT_EQ(font.GetTextExtent(u"").m_Width, 0);
    EXPECT_EQ(font.GetTextExtentA("WWWW").m_Width, wide.m_Width);

    CFontSettings outline = m_Settings;
    outline.m_Flags |= CFontSettings::kOutline;
    CFontContainer outlined;
    ASSERT_TRUE(outlined.Init(outline));
    const SGUISize plain = font.GetTextExtent(u"abc");
    const SGUISize bordered = outlined.GetTextExtent(u"abc");
    // The border counts in the measure: these three characters get 6 wider and 2 higher. A layout
    // based on the plain size would be too small for them.
    EXPECT_EQ(bordered.m_Width, plain.m_Width + 6);
    EXPECT_EQ(bordered.m_Height, plain.m_Height + 2);
}

TEST_F(FontContainerTest, InvalidateThenMeasureMakesOnlyTheMeasuringFont)
{
    CFontContainer font;
    // Set before Init, so that Init makes the renderer font and there is something to release.
    SetFontsAllowed(true);
    ASSERT_TRUE(font.Init(m_Settings));
    ASSERT_NE(font.GetRendererFont(), 0u);
    font.GetTextExtent(u"x");
    ASSERT_TRUE(font.HasMeasuringFont());
    font.Invalidate();
    // Cleared after Invalidate, so the one ReleaseFont counted below comes from measuring: the old
    // font is let go at the next use. The renderer font is not made again until something needs
    // it.
    m_Renderer.m_Calls.clear();
    font.GetTextExtent(u"x");
    EXPECT_EQ(m_Renderer.CallsOf("ReleaseFont").size(), 1u);
    EXPECT_TRUE(m_Renderer.CallsOf("CreateFont").empty());
    EXPECT_EQ(font.GetRendererFont(), 0u);
    EXPECT_TRUE(font.HasMeasuringFont());
}

TEST_F(FontContainerTest, DrawTextMakesTheRendererFontAndPassesTheDescription)
{
    CFontSettings settings = m_Settings;
    settings.m_Flags = CFontSettings::kShadow | CFontSettings::kOutline | CFontSettings::kUnderline;
    settings.m_ShadowColor = 0x11223344u;
    settings.m_OutlineColor = 0x55667788u;
    settings.m_ShadowOffsetX = 2;
    settings.m_ShadowOffsetY = -1;
    CFontContainer font;
    ASSERT_TRUE(font.Init(settings));
    EXPECT_EQ(font.GetRendererFont(), 0u);
    // Drawing makes the renderer font on demand, even though fonts are not allowed at this point.
    EXPECT_TRUE(font.DrawText(RECT{0, 0, 100, 20}, RECT{0, 0, 100, 20}, u"Hello", 0xFFFFFFFFu, {}, {1, 1}));
    ASSERT_EQ(m_Renderer.CallsOf("CreateFont").size(), 1u);
    EXPECT_EQ(m_Renderer.CallsOf("DrawText").size(), 1u);
    const LOGFONTW& sent = m_Renderer.m_LastLogFont;
    EXPECT_EQ(std::u16string(sent.lfFaceName), u"Arial");
    EXPECT_EQ(sent.lfHeight, 16);
    EXPECT_EQ(sent.lfUnderline, 1);
    // 3 is NONANTIALIASED_QUALITY, the result of leaving out the antialiasing flag.
    EXPECT_EQ(sent.lfQuality, 3);
    const SGUIFontFormat& format = m_Renderer.m_LastFontFormat;
    EXPECT_EQ(format.m_OutlineColor, 0x55667788u);
    EXPECT_EQ(format.m_ShadowColor, 0x11223344u);
    EXPECT_EQ(format.m_One, 1);
    EXPECT_EQ(format.m_ShadowOffsetX, 2);
    EXPECT_EQ(format.m_ShadowOffsetY, -1);
    EXPECT_EQ(format.m_TextureFont, 0);
    EXPECT_EQ(format.m_Shadow, 1);
    EXPECT_EQ(format.m_Outline, 1);
}

TEST_F(FontContainerTest, AllowingFontsRecreatesThemThroughTheManager)
{
    // The fixture creates no core, and the font manager is reached through it.
    ASSERT_TRUE(CreateGUICore());
    CFontContainer* font = CGUICore::GetInstance()->GetGFXManager()->GetFont("NORMAL", m_Settings);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetRendererFont(), 0u);
    SetFontsAllowed(true);
    // The same container now has a font without any drawing or new Init, so the permission reached
    // it through the manager that handed it out.
    EXPECT_NE(font->GetRendererFont(), 0u);
    DeleteGUICore();
}
} // namespace
