// The credits card through the program, headless under the manual clock: the
// start card's credits button shows the card, whose showing makes the
// credits label under the text's area and starts it; the card's drawings
// scroll it; once the text is out and the closing video has played the
// credits start again; leaving the card stops them, and coming back
// restarts the same label.

#include "GUIProgramPathSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "menus/MainControlListeners.h"
#include "menus/hud/CreditsLabel.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int32 kFlagMainMenu = 0x80;

void Inject(Platform::EInputEvent kind, int32 button, int32 x, int32 y)
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

void Click(const char* name, CManualClock& clock)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    if (window == nullptr)
        return;
    const RECT r = window->GetPixelRect();
    const int32 x = (r.left + r.right) / 2;
    const int32 y = (r.top + r.bottom) / 2;
    Inject(Platform::EInputEvent::MouseMove, 0, x, y);
    Inject(Platform::EInputEvent::MouseButtonDown, Platform::kMouseLeft, x, y);
    Inject(Platform::EInputEvent::MouseButtonUp, Platform::kMouseLeft, x, y);
    clock.Advance(1000);
}

std::string CurrentCard()
{
    auto* layout = GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>(CZQString("MAIN_MENU_CARD_LAYOUT"));
    return layout != nullptr ? layout->GetCurrentCard().GetString() : std::string();
}

int32 WatchTheCredits(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    for (int32 i = 0; i < 3; ++i)
        app.RunFrame();
    CMainMenuListener* menu = g_MainControl->m_MainMenuListener;
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0 || menu == nullptr || CurrentCard() != "MAIN_MENU_CARD_START")
        return 4;
    if (menu->FindCreditsLabel() != nullptr)
        return 5;
    Click("MAIN_MENU_START_CREDITS_BUTTON", clock);
    for (int32 i = 0; i < 3; ++i)
        app.RunFrame();
    CGUIWndCreditsLabel* label = menu->FindCreditsLabel();
    CGUIWnd* parent = GetGUIElementMap().FindWnd("CREDITS_PARENT");
    if (CurrentCard() != "MAIN_MENU_CARD_CREDITS" || label == nullptr || parent == nullptr)
        return 10;
    if (!label->IsVisible(true) || label->GetParent() != parent)
        return 11;
    const RECT p = parent->GetRect(false);
    const RECT l = label->GetRect(false);
    if (l.right - l.left != p.right - p.left || l.bottom - l.top != p.bottom - p.top)
        return 12;
    // The text loads 400 ms after the start, then scrolls up at every drawing.
    for (int32 i = 0; i < 4; ++i) {
        clock.Advance(250);
        app.RunFrame();
    }
    if (label->IsLoadPending() || label->GetTextHeight() <= 0)
        return 13;
    const float start = label->GetScrollPosition();
    for (int32 i = 0; i < 20; ++i) {
        clock.Advance(250);
        app.RunFrame();
    }
    const float later = label->GetScrollPosition();
    if (!(later > start))
        return 14;
    // PAUSE_CREDITS holds the text, CONTINUE_CREDITS lets it go on.
    menu->OnPauseCredits(CGUIEventContext());
    for (int32 i = 0; i < 5; ++i) {
        clock.Advance(250);
        app.RunFrame();
    }
    if (label->GetScrollPosition() != later || !label->IsPaused())
        return 15;
    menu->OnContinueCredits(CGUIEventContext());
    // Once the text is out, and the English closing video has played, the
    // credits start again from below (at most twenty minutes of the clock).
    bool restarted = false;
    float previous = label->GetScrollPosition();
    for (int32 i = 0; i < 600 && !restarted; ++i) {
        clock.Advance(2000);
        app.RunFrame();
        const float now = label->GetScrollPosition();
        restarted = now < previous;
        previous = now;
    }
    if (!restarted || menu->GetCreditsState() != 0 || menu->FindCreditsLabel() != label)
        return 16;
    // Leaving the card stops the credits; coming back restarts the same label.
    Click("MAIN_MENU_BACK_BUTTON", clock);
    for (int32 i = 0; i < 5; ++i) {
        clock.Advance(250);
        app.RunFrame();
    }
    if (CurrentCard() != "MAIN_MENU_CARD_START")
        return 20;
    Click("MAIN_MENU_START_CREDITS_BUTTON", clock);
    for (int32 i = 0; i < 3; ++i)
        app.RunFrame();
    if (CurrentCard() != "MAIN_MENU_CARD_CREDITS" || menu->FindCreditsLabel() != label || !label->IsLoadPending() ||
        label->IsPaused())
        return 21;
    return 0;
}

class MainMenuCreditsPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuCreditsPathTest, TheCreditsCardScrollsTheCreditsLabelStartsItAgainAfterTheTextAndRestartsItOnReturn)
{
    RunInChild([](CManualClock& clock) { return WatchTheCredits(clock); });
}
