// The version text in the screen's lower right corner: only in the main
// menu, with the console font and with loose data files in use, drawn twice,
// a dark copy two pixels up and left first.

#include "app/InitFile.h"
#include "app/MainControl.h"
#include "engine/files/LooseData.h"
#include "gui/core/GUIScreen.h"
#include "gui/text/FontContainer.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Sets up what drawing the overlay needs: default settings, a renderer that records calls as text,
// a 1280 by 1024 screen and a real font to measure with.
class VersionOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Settings = new CInitFile;
        m_Settings->SetDefaults();
        SetGUIRenderer(&m_Renderer);
        CGUIScreen* screen = CGUIScreen::GetInstance();
        screen->SetScaleMode(1);
        screen->SetScreenSize(1280, 1024);
        screen->SetAspectRatio(1.25f);
        CFontSettings settings;
        settings.SetFaceName(u"Arial");
        settings.m_Height = 16;
        ASSERT_TRUE(m_Font.Init(settings));
        m_Control = new CMainControl;
        // The flag is a global, so its value from before the test is kept here and put back in
        // TearDown.
        m_OldLoose = g_bLooseDataFlag;
    }
    void TearDown() override
    {
        g_bLooseDataFlag = m_OldLoose;
        // The pointer may lead to m_Font, a member of this fixture, so it is cleared before the
        // control is destroyed.
        m_Control->m_ConsoleFont = nullptr;
        delete m_Control;
        // The registered renderer is a member too and must not stay registered once the fixture is
        // gone.
        SetGUIRenderer(nullptr);
        delete g_InitFile;
    }
    // Clearing the record first means that each case sees only the calls of its own draw.
    std::vector<std::string> Drawn()
    {
        m_Renderer.m_Calls.clear();
        m_Control->DrawVersionOverlay();
        return m_Renderer.CallsOf("DrawText");
    }

    CRecordingRenderer m_Renderer;
    CFontContainer m_Font;
    CInitFile* m_Settings = nullptr;
    CMainControl* m_Control = nullptr;
    bool m_OldLoose = false;
};

} // namespace

TEST_F(VersionOverlayTest, TheDecoratedVersionIsDrawnTwiceIntoTheLowerRightCornerOnlyWhenAllHold)
{
    CZQStringW version;
    CMainControl::GetBuildCounterString(version);
    const std::u16string text = std::u16string(u"[game modding detected achievements deactivated] ") + version.GetString();
    const SGUISize size = m_Font.GetTextExtent(text);
    // The rectangles are derived from this size; an empty extent would make the position checks
    // meaningless.
    ASSERT_GT(size.m_Width, 0);
    std::string narrow;
    // The recorder's text is narrow. Cutting each unit down to a char keeps the text intact only
    // while it is ASCII.
    for (const char16_t c : text)
        narrow.push_back(static_cast<char>(c));
    // Gives left, top, right and bottom. A text of 300 by 16 would give 980,1008,1280,1024 with
    // shift 0 and 978,1006,1278,1022 with shift 2.
    const auto rect = [&](int32 shift) {
        return std::to_string(1280 - size.m_Width - shift) + "," + std::to_string(1024 - size.m_Height - shift) + "," +
               std::to_string(1280 - shift) + "," + std::to_string(1024 - shift);
    };

    struct SCase
    {
        bool m_Font;
        int32 m_Flags;
        bool m_Loose;
        bool m_Drawn;
    };
    // The first case meets all conditions; each of the others breaks exactly one: the font, the
    // flags, then the loose data.
    for (const SCase& c : {SCase{true, 0x80, true, true}, SCase{false, 0x80, true, false},
                           SCase{true, 0x1, true, false}, SCase{true, 0x80, false, false}}) {
        SCOPED_TRACE(std::to_string(c.m_Font) + " " + std::to_string(c.m_Flags) + " " + std::to_string(c.m_Loose));
        m_Control->m_ConsoleFont = c.m_Font ? &m_Font : nullptr;
        m_Control->m_Flags = c.m_Flags;
        g_bLooseDataFlag = c.m_Loose;
        const std::vector<std::string> drawn = Drawn();
        if (!c.m_Drawn) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_EQ(drawn.size(), 2u);
        const std::string handle = std::to_string(m_Font.GetRendererFont());
        // The order counts: the second call paints over the first, so the shifted copy shows only
        // at the edges.
        EXPECT_EQ(drawn[0], "DrawText(" + rect(2) + " \"" + narrow + "\" font=" + handle +
                                " col=96000000 clip=0,0,1280,1024)");
        EXPECT_EQ(drawn[1], "DrawText(" + rect(0) + " \"" + narrow + "\" font=" + handle +
                                " col=c8ffffff clip=0,0,1280,1024)");
    }
}
