// The main menu's cards as the running program draws them into its back
// buffer: each checked button's label (the start card's, the character
// card's tabs, the quick-start card's choices, the activations card's tabs)
// is drawn inside the button where the definition puts it, and the drawn
// glyphs span the width the text engine laid the label out to. The glyphs
// are what the frame shows with the label minus what it shows with the
// label's text taken away.

#include "BackBufferSupport.h"
#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/MainControl.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/widgets/GUIWndButton.h"
#include "menus/hud/GUIRenderer3DEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

using SFrame = QuorTest::SBackBufferFrame;

bool ReadFrame(SFrame& frame)
{
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    return renderer != nullptr && renderer->GetAL() != nullptr &&
           QuorTest::ReadBackBuffer(*renderer->GetAL(), frame.m_Bytes, frame.m_Width, frame.m_Height);
}

// The bounding box of the pixels that differ between the two frames.
RECT ChangedBox(const SFrame& a, const SFrame& b)
{
    RECT box{0x7FFFFFFF, 0x7FFFFFFF, -1, -1};
    if (a.m_Width != b.m_Width || a.m_Height != b.m_Height)
        return box;
    for (UINT y = 0; y < a.m_Height; ++y)
        for (UINT x = 0; x < a.m_Width; ++x) {
            if (!QuorTest::PixelChanged(a, b, x, y))
                continue;
            box.left = std::min<decltype(box.left)>(box.left, static_cast<decltype(box.left)>(x));
            box.top = std::min<decltype(box.left)>(box.top, static_cast<decltype(box.left)>(y));
            box.right = std::max<decltype(box.left)>(box.right, static_cast<decltype(box.left)>(x) + 1);
            box.bottom = std::max<decltype(box.left)>(box.bottom, static_cast<decltype(box.left)>(y) + 1);
        }
    return box;
}

int32 CheckLabel(CGameApp& app, const char* name)
{
    auto* button = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd(name));
    if (button == nullptr || !button->IsVisible(true) || !button->GetTextElement().HasText())
        return 30;
    SFrame shown;
    app.RunFrame();
    app.RunFrame();
    if (!ReadFrame(shown))
        return 31;
    // The text engine's laid-out width of the label, in pixels.
    float width = static_cast<float>(button->GetTextElement().GetTextSize().m_Width);
    float height = 0.0f;
    if (CGUIScreen* screen = CGUIScreen::GetInstance())
        screen->GUIToScreen(width, height);
    const int32 guid = button->GetTextGUID();
    button->GetTextElement().SetText(CZQStringW(u""), true);
    SFrame blank;
    app.RunFrame();
    app.RunFrame();
    const bool read = ReadFrame(blank);
    button->GetTextElement().SetTextGUID(guid, true);
    app.RunFrame();
    if (!read)
        return 32;
    const RECT glyphs = ChangedBox(shown, blank);
    const RECT place = button->GetPixelRect();
    std::fprintf(stderr, "%s: glyphs %d,%d-%d,%d in %d,%d-%d,%d, laid out %.0f wide\n", name,
                 static_cast<int>(glyphs.left), static_cast<int>(glyphs.top), static_cast<int>(glyphs.right),
                 static_cast<int>(glyphs.bottom), static_cast<int>(place.left), static_cast<int>(place.top),
                 static_cast<int>(place.right), static_cast<int>(place.bottom), static_cast<double>(width));
    if (glyphs.right <= glyphs.left)
        return 33;
    if (glyphs.left < place.left || glyphs.right > place.right || glyphs.top < place.top || glyphs.bottom > place.bottom)
        return 34;
    const float drawn = static_cast<float>(glyphs.right - glyphs.left);
    if (std::abs(drawn - width) > std::max(4.0f, width * 0.2f))
        return 35;
    return 0;
}

// A click on the named button as the player makes it, then the card's fade.
bool Open(CGameApp& app, CManualClock& clock, const char* button)
{
    if (!QuorTest::ClickShownWindow(button))
        return false;
    for (int32 i = 0; i < 6; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    return true;
}

// A step of a walk through the menu: the buttons clicked (none on the start
// card), then the labels checked.
struct SCardStep
{
    std::vector<const char*> m_Clicks;
    std::vector<const char*> m_Labels;
};

int32 RunCards(CManualClock& clock, const std::vector<SCardStep>& steps)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (!RunIntoMainMenu(app, clock))
        return 4;
    for (const SCardStep& step : steps) {
        for (const char* click : step.m_Clicks)
            if (!Open(app, clock, click))
                return 10;
        for (const char* name : step.m_Labels)
            if (const int32 result = CheckLabel(app, name); result != 0)
                return result;
    }
    return 0;
}

class MainMenuLabelPixelsPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuLabelPixelsPathTest, TheStartButtonsLabelsAreDrawnInsideThemAtTheirLaidOutWidth)
{
    RunInChild([](CManualClock& clock) {
        return RunCards(clock, {{{}, {"MAIN_MENU_START_CAMPAIGN_BUTTON", "MAIN_MENU_START_OPTIONS_BUTTON",
                                      "MAIN_MENU_START_QUIT_BUTTON"}}});
    });
}

TEST_F(MainMenuLabelPixelsPathTest, TheCharacterQuickStartAndActivationsCardsLabelsAreDrawnInsideTheirButtons)
{
    RunInChild([](CManualClock& clock) {
        return RunCards(clock, {{{"MAIN_MENU_START_PROFILES_BUTTON"},
                                 {"MAIN_MENU_PROFILE_ACHIEVEMENTS_BUTTON", "MAIN_MENU_PROFILE_MANAGEMENT_BUTTON",
                                  "PROFILE_MEDALS_BUTTON"}},
                                {{"MAIN_MENU_BACK_BUTTON", "MAIN_MENU_START_CUSTOM_GAME_BUTTON"},
                                 {"MAIN_MENU_ENDLESS_GAME_QUICK_START_BUTTON1", "MAIN_MENU_ENDLESS_GAME_PRESETS_BUTTON"}},
                                {{"MAIN_MENU_BACK_BUTTON", "MAIN_MENU_START_PROFILES_BUTTON", "PROFILE_ACTIVATIONS_BUTTON"},
                                 {"MAIN_MENU_ACTIVATIONS_TABS_BUTTON1", "MAIN_MENU_ACTIVATIONS_TABS_BUTTON4"}}});
    });
}
