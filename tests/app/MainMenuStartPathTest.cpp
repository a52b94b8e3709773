// The program's start into the main menu, headless under the manual clock:
// without a level the start-up screen runs its stages and opens the menu on
// its start card, also without videos; clicks on the start card's buttons and
// the back button and Escape move through the card history; BACK on the start
// card asks the quit question.

#include "BackBufferSupport.h"
#include "GUIProgramPathSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/services/MemoryLog.h"
#include "engine/services/PNG.h"
#include "gui/definitions/BackgroundLayout.h"
#include "menus/hud/GUIRenderer3DEngine.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "menus/MainControlListeners.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

// The colour (0xRRGGBB) of the cell a window's one-cell background names,
// read from the bundled sheet of that cell's file id; -1 when unknown.
int64 OwnCellColour(CGUIWnd* window)
{
    struct SSheet
    {
        const char* m_File;
        int32 m_Size;
    };
    static const SSheet kSheets[] = {{"", 0},
                                     {"data/graphics/ui/icons/gui_icons_32.png", 32},
                                     {"data/graphics/ui/backgrounds/cells_16.png", 16},
                                     {"data/graphics/ui/backgrounds/cells2_16.png", 16},
                                     {"data/graphics/ui/backgrounds/white_16.png", 16}};
    CBackgroundLayout* layout = window != nullptr ? window->GetBackgroundLayout() : nullptr;
    if (layout == nullptr || !window->IsBackgroundValid())
        return -1;
    const CBackgroundIcon& cell = layout->GetCell(layout->GetCurrentBackground(), 0, 0);
    if (cell.m_FileID == 0 || cell.m_FileID >= std::size(kSheets))
        return -1;
    const SSheet& sheet = kSheets[cell.m_FileID];
    CPNGPicture picture;
    if (!ReadPNGPicture(sheet.m_File, picture) || picture.m_BytesPerPixel != 4 || picture.m_Width < sheet.m_Size)
        return -1;
    const int32 columns = picture.m_Width / sheet.m_Size;
    const int32 x = static_cast<int32>(cell.m_IconIndex) % columns * sheet.m_Size + sheet.m_Size / 2;
    const int32 y = static_cast<int32>(cell.m_IconIndex) / columns * sheet.m_Size + sheet.m_Size / 2;
    if (y >= picture.m_Height)
        return -1;
    const BYTE* pixel = &picture.m_Pixels[(static_cast<size_t>(y) * static_cast<size_t>(picture.m_Width) +
                                           static_cast<size_t>(x)) * 4];
    return (static_cast<int64>(pixel[0]) << 16) | (static_cast<int64>(pixel[1]) << 8) | pixel[2];
}

// Whether the back buffer shows the colour at the point, within 2 a channel
// for the texture filter's rounding.
bool BufferShows(const std::vector<uint8>& bytes, UINT width, int32 x, int32 y, int64 colour)
{
    const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
    if (colour < 0 || x < 0 || y < 0 || x >= static_cast<int32>(width) || at + 3 >= bytes.size())
        return false;
    for (int32 channel = 0; channel < 3; ++channel)
        if (std::abs(static_cast<int32>(bytes[at + static_cast<size_t>(channel)]) -
                     static_cast<int32>((colour >> (8 * channel)) & 0xFF)) > 2)
            return false;
    return true;
}

// The start card's ground and the options card's tab strip as drawn: each
// shows the cell its background names; the tab labels' backgrounds are the
// suffixes that the strip's update chose for the toggled first tab.
int32 DrawTheCards(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (const int32 failed = RunIntoTheMainMenu(app, clock))
        return failed;
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    if (renderer == nullptr || renderer->GetAL() == nullptr)
        return 4;
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    // Frames until every point shows its colour (the slides settle first).
    const auto shown = [&](const std::vector<std::pair<CGUIWnd*, POINT>>& points) {
        for (int32 frame = 0; frame < 40; ++frame) {
            clock.Advance(CMainControl::kTickLength);
            app.RunFrame();
            if (!QuorTest::ReadBackBuffer(*renderer->GetAL(), bytes, width, height))
                continue;
            bool all = true;
            for (const auto& [window, at] : points)
                all = all && BufferShows(bytes, width, at.x, at.y, OwnCellColour(window));
            if (all)
                return true;
        }
        return false;
    };

    CGUIWnd* card = GetGUIElementMap().FindWnd("MAIN_MENU_CARD_START");
    if (card == nullptr || OwnCellColour(card) < 0)
        return 50;
    const RECT r = card->GetPixelRect();
    // Its top left corner holds none of its windows.
    if (!shown({{card, POINT{r.left + 12, r.top + 12}}}))
        return 51;

    Click("MAIN_MENU_START_OPTIONS_BUTTON", clock);
    Frames(app, 3);
    if (CurrentCard() != "MAIN_MENU_CARD_OPTIONS")
        return 52;
    std::vector<std::pair<CGUIWnd*, POINT>> labels;
    std::vector<std::string> files;
    for (int32 n = 1; n <= 11; ++n) {
        CGUIWnd* label = GetGUIElementMap().FindWnd(("MAIN_MENU_OPTIONS_TABS_LABEL" + std::to_string(n)).c_str());
        if (label == nullptr || !label->IsVisible(true) || label->GetBackgroundName() == nullptr)
            return 53;
        files.emplace_back(label->GetBackgroundName());
        const RECT l = label->GetPixelRect();
        labels.push_back({label, POINT{(l.left + l.right) / 2, (l.top + l.bottom) / 2}});
    }
    // Five tabs, the first toggled: its label pair is the selected one's.
    const std::string stem = "data/config/gui/Backgrounds/Final/mainmenu_frames/mainmenu_tabs_";
    const char* const suffixes[] = {"selected_outside_left",    "selected_stretch",        "selected_inside_right",
                                    "nonselected_stretch",      "nonselected_inside_right", "nonselected_stretch",
                                    "nonselected_inside_right", "nonselected_stretch",      "nonselected_inside_right",
                                    "nonselected_stretch",      "nonselected_outside_right"};
    for (size_t n = 0; n < files.size(); ++n) {
        if (files[n] != stem + suffixes[n] + ".bg2") {
            std::fprintf(stderr, "tab label %zu shows %s\n", n + 1, files[n].c_str());
            return 54;
        }
    }
    if (!shown(labels)) {
        for (const auto& [window, at] : labels) {
            const size_t i = (static_cast<size_t>(at.y) * width + static_cast<size_t>(at.x)) * 4;
            const RECT l = window->GetPixelRect();
            std::fprintf(stderr, "%s at %d,%d (%d,%d,%d,%d): wants %06llx, shows %02x%02x%02x\n", window->GetAccessID(), at.x,
                         at.y, l.left, l.top, l.right, l.bottom, static_cast<long long>(OwnCellColour(window)),
                         i + 2 < bytes.size() ? bytes[i + 2] : 0, i + 1 < bytes.size() ? bytes[i + 1] : 0,
                         i < bytes.size() ? bytes[i] : 0);
        }
        return 55;
    }
    return 0;
}

// With videos on, the intro panel plays the language's logo list before the
// start-up screen: the screen waits (no start-up frame) while the clock stands;
// a click (skip 0) or a key (skip 1) on the panel skips its video, or the video
// ends by itself (skip 2); then the panel is gone and the start-up screen runs
// into the main menu as without an intro.
int32 PlayTheIntro(int32 skip, CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString("Quor4"));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CGUIWndVideoPanel* intro = g_MainControl->m_IntroVideo;
    if (intro == nullptr || !intro->IsPlaying() || (g_MainControl->m_Flags & kFlagStartUpScreen) == 0)
        return 30;
    if (intro->GetParent() != CGUICore::GetInstance()->GetDesktop() || intro->GetVolume() != 0.5f)
        return 31;
    app.BeginFrameLoop();
    Frames(app, 20);
    if (g_MainControl->m_IntroVideo != intro || GetGUIElementMap().FindWnd("STARTUP_SCREEN") != nullptr)
        return 32;
    constexpr uint32 kKeySpace = 44;
    if (skip == 0) {
        const RECT r = intro->GetPixelRect();
        Inject(Platform::EInputEvent::MouseMove, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Inject(Platform::EInputEvent::MouseButtonDown, Platform::kMouseLeft, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Inject(Platform::EInputEvent::MouseButtonUp, Platform::kMouseLeft, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    } else if (skip == 1) {
        Inject(Platform::EInputEvent::KeyDown, 0, 0, 0, kKeySpace);
        Inject(Platform::EInputEvent::KeyUp, 0, 0, 0, kKeySpace);
    }
    for (int32 i = 0; i < 40 && g_MainControl->m_IntroVideo != nullptr; ++i) {
        app.RunFrame();
        if (skip == 2)
            clock.Advance(100);
    }
    if (g_MainControl->m_IntroVideo != nullptr)
        return 33;
    if (GetGUIElementMap().FindWnd("STARTUP_SCREEN") == nullptr)
        return 34;
    return RunIntoTheMainMenu(app, clock);
}

int32 StartWithoutTheIntro(const char* commandLine)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    return g_MainControl->m_IntroVideo == nullptr && (g_MainControl->m_Flags & kFlagStartUpScreen) != 0 ? 0 : 35;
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

TEST_F(MainMenuStartPathTest, TheBackBufferShowsTheStartCardsGroundAndTheOptionsTabStrip)
{
    RunInChild([](CManualClock& clock) { return DrawTheCards(clock); });
}

TEST_F(MainMenuStartPathTest, TheIntroPlaysBeforeTheStartUpScreenAndAClickOrAKeySkipsIt)
{
    for (int32 skip = 0; skip < 3; ++skip) {
        SCOPED_TRACE(skip);
        RunInChild([skip](CManualClock& clock) { return PlayTheIntro(skip, clock); });
    }
}

TEST_F(MainMenuStartPathTest, WithoutVideosOrALevelNamedNoIntroIsMade)
{
    RunInChild([](CManualClock&) { return StartWithoutTheIntro("Quor4 /novideo"); });
}
