// The program's start into the main menu, headless under the manual clock:
// without a level the start-up screen runs its stages and opens the menu on
// its start card, also without videos; clicks on the start card's buttons and
// the back button and Escape move through the card history; BACK on the start
// card asks the quit question.

#include "GUIProgramPathSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/services/MemoryLog.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndListbox.h"
#include "menus/MainControlListeners.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr uint32 kKeyEscape = 41;
constexpr int32 kFlagStartUpScreen = 0x40;
constexpr int32 kFlagMainMenu = 0x80;

// Sees the listener messages no menu takes: the quit question has no asker yet.
void Inject(Platform::EInputEvent kind, int32 button, int32 x, int32 y, uint32 scancode = 0)
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    event.m_Scancode = scancode;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

// A left click at the centre of the window's drawn rectangle; the clock moves
// on so that the next click is no double click.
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

void Frames(CGameApp& app, int32 count)
{
    for (int32 i = 0; i < count; ++i)
        app.RunFrame();
}

std::vector<std::string> History()
{
    std::vector<std::string> names;
    for (const CZQString& card : g_MainControl->m_MainMenuListener->GetCardHistory())
        names.emplace_back(card.GetString());
    return names;
}

std::string CurrentCard()
{
    auto* layout = GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>(CZQString("MAIN_MENU_CARD_LAYOUT"));
    return layout != nullptr ? layout->GetCurrentCard().GetString() : std::string();
}

bool Visible(const char* name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

// Runs frames, the clock a quarter second on after each, until the start-up
// screen has ended (at most 30 seconds of the clock); then checks the menu
// as the start left it. 0 when it holds, else the failed check.
int32 RunIntoTheMainMenu(CGameApp& app, CManualClock& clock)
{
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    Frames(app, 3);
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0 || (g_MainControl->m_Flags & kFlagStartUpScreen) != 0)
        return 20;
    std::ifstream log(CMemoryLog::Instance().GetLogFilePath());
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    if (text.find("Entered Mainmenu.") == std::string::npos)
        return 21;
    if (!Visible("MAIN_MENU") || CurrentCard() != "MAIN_MENU_CARD_START")
        return 22;
    if (History() != std::vector<std::string>{"MAIN_MENU_CARD_START"})
        return 23;
    if (g_MainControl->m_MainMenuListener->GetInitCount() != 1)
        return 24;
    auto* quality = GetGUIElementMap().GetElementOrDummy<CGUIWndComboBox>(CZQString("MAIN_MENU_OPTIONS_COMMON_QUALITY_COMBO"));
    if (quality == nullptr || quality->GetListbox() == nullptr || quality->GetListbox()->GetRowCount() != 4)
        return 25;
    return 0;
}

int32 StartIntoTheMainMenu(const char* commandLine, CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (CGUICore::GetInstance() == nullptr || g_MainControl == nullptr || g_MainControl->m_MainMenuListener == nullptr)
        return 4;
    return RunIntoTheMainMenu(app, clock);
}

int32 NavigateTheCards(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (const int32 failed = RunIntoTheMainMenu(app, clock))
        return failed;
    const std::vector<std::string> start = {"MAIN_MENU_CARD_START"};
    const std::vector<std::string> options = {"MAIN_MENU_CARD_START", "MAIN_MENU_CARD_OPTIONS"};
    Click("MAIN_MENU_START_OPTIONS_BUTTON", clock);
    Frames(app, 3);
    if (History() != options || CurrentCard() != "MAIN_MENU_CARD_OPTIONS" || !Visible("MAIN_MENU_OPTIONS_TAB_PANES"))
        return 30;
    if (!Visible("MAIN_MENU_BACK_BUTTON_LABEL"))
        return 31;
    Click("MAIN_MENU_BACK_BUTTON", clock);
    Frames(app, 3);
    if (History() != start || CurrentCard() != "MAIN_MENU_CARD_START")
        return 32;
    // Escape from a pushed card returns to the start card.
    Click("MAIN_MENU_START_OPTIONS_BUTTON", clock);
    Frames(app, 3);
    if (History() != options)
        return 33;
    Inject(Platform::EInputEvent::KeyDown, 0, 0, 0, kKeyEscape);
    Inject(Platform::EInputEvent::KeyUp, 0, 0, 0, kKeyEscape);
    Frames(app, 2);
    if (g_GUIBalancing == nullptr || g_GUIBalancing->GetMainMenu().m_HideSequence.IsEmpty())
        return 38;
    // The start card slides in as the page and the common buttons slide out.
    CGUISequenceManager& sequences = CGUICore::GetInstance()->GetSequenceManager();
    if (!sequences.IsSequenceRunning("MAIN_MENU_CARD_START", "data/config/gui/sequences/mainmenu_show.xml") ||
        !sequences.IsSequenceRunning("MAIN_MENU_CARD_OPTIONS", "data/config/gui/sequences/mainmenu_hide.xml") ||
        !sequences.IsSequenceRunning("MAIN_MENU_COMMON_BUTTONS", "data/config/gui/sequences/mainmenu_hide.xml"))
        return 39;
    app.RunFrame();
    if (History() != start || CurrentCard() != "MAIN_MENU_CARD_START")
        return 34;
    // BACK with only the start card: the exit menu asks the quit question
    // of a program without a game in the safety dialog, the history kept.
    if (!Visible("MAIN_MENU_BACK_BUTTON"))
        return 37;
    Click("MAIN_MENU_BACK_BUTTON", clock);
    Frames(app, 5);
    CGUIWnd* dialog = GetGUIElementMap().FindWnd("SAFETY_CHECK_DIALOG");
    auto* question = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("SAFETY_QUESTION"));
    if (dialog == nullptr || !dialog->IsVisible(true) || question == nullptr || question->GetTextGUID() != 108011)
        return 40;
    if (History() != start)
        return 36;
    return 0;
}

class MainMenuStartPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuStartPathTest, WithoutALevelTheStartUpScreenEndsOnTheStartCard)
{
    RunInChild([](CManualClock& clock) { return StartIntoTheMainMenu("Quor4", clock); });
}

TEST_F(MainMenuStartPathTest, WithoutVideosTheStartUpScreenStillEndsOnTheStartCard)
{
    RunInChild([](CManualClock& clock) { return StartIntoTheMainMenu("Quor4 /novideo", clock); });
}

TEST_F(MainMenuStartPathTest, ClicksBackAndEscapeMoveThroughTheCardHistory)
{
    RunInChild([](CManualClock& clock) { return NavigateTheCards(clock); });
}
