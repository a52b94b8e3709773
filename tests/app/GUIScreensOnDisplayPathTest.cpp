// The bundled dialogs as a player sees them in a real 1280 x 1024 window (a
// private Xvfb server), reached only by clicks and keys: the main menu, each
// pane of the options card and the campaign card; in a game the HUD with the
// player's gold in the info bar, the warehouse menu after a click on the
// Kontor (a ware row's figure shown only while the ware is in stock), the build menu with a building button's tool tip after the delay,
// and the exit menu whose save button opens the save card above the game.
// On each screen every shown button draws a caption or an icon (or holds
// shown windows that do). On a 1024 x 768 window each options pane keeps its
// rows on the screen, their captions uncut. With QUOR_TEST_SHOTS naming a folder, each screen
// is written there as "<screen>.png" as the display shows it.

#include "AppTestSupport.h"
#include "DialogCheckSupport.h"
#include "LabelInFrameSupport.h"
#include "LoadingScreenSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "TestDisplaySupport.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "app/MainFrame.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/services/PNG.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/TextEngine.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndSlider.h"
#include "menus/hud/GUIListenerHelper.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include "tests/app/HangReport.h"

namespace
{

constexpr int32 kWidth = 1280;
constexpr int32 kHeight = 1024;
// The smallest screen the options card offers.
constexpr int32 kSmallWidth = 1024;
constexpr int32 kSmallHeight = 768;
constexpr uint32 kKeyEscape = 41;

// The size of the case's window (set in the child before its run).
int32 g_ScreenWidth = kWidth;
int32 g_ScreenHeight = kHeight;

bool Shown(const char* name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

// The shown buttons below the window that draw neither a caption nor an icon
// and hold no shown window, each printed with its path.
int32 CountBareButtons(CGUIWnd* window, const std::string& path)
{
    int32 count = 0;
    for (CGUIWnd* child : window->GetChildren()) {
        if (!child->IsVisible(false))
            continue;
        const char* id = child->GetAccessID();
        const std::string name = path + "/" + (id != nullptr && id[0] != '\0' ? id : "(unnamed)");
        // A combo box, list box or slider makes its own parts: its value is
        // its caption.
        const int32 type = child->GetWidgetType();
        if (type == CGUIWnd::kComboBoxType || type == CGUIWndListbox::kWidgetType || type == CGUIWndSlider::kWidgetType)
            continue;
        if (auto* button = dynamic_cast<CGUIWndButton*>(child)) {
            bool holdsShown = false;
            for (CGUIWnd* inner : button->GetChildren())
                holdsShown = holdsShown || inner->IsVisible(false);
            const bool caption =
                button->HasFlag(CGUIWndButton::kFlagDrawText) && button->GetTextElement().HasText();
            if (!caption && button->GetIconGUID() < 0 && !holdsShown) {
                std::fprintf(stderr, "%s: a shown button with neither caption nor icon\n", name.c_str());
                ++count;
            }
        }
        count += CountBareButtons(child, name);
    }
    return count;
}

// The window as the display shows it, into the shots folder when one is named.
bool Shoot(const char* screen)
{
    const char* folder = std::getenv("QUOR_TEST_SHOTS");
    if (folder == nullptr || folder[0] == '\0')
        return true;
    std::vector<uint8_t> rgba;
    std::vector<BYTE> png;
    if (!QuorTest::ReadShownWindow(g_MainFrame->m_Window->GetSdlWindow(), g_ScreenWidth, g_ScreenHeight, rgba) ||
        !EncodePNG(g_ScreenWidth, g_ScreenHeight, 4, rgba.data(), 0, png))
        return false;
    std::ofstream out(std::string(folder) + "/" + screen + ".png", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

// The screen checked once its dialogs are shown: 0, or the code with the
// reason printed.
int32 CheckScreen(QuorTest::CProgramRun& program, const char* screen, const std::vector<const char*>& dialogs,
                  int32 code)
{
    program.FramesUntil(5, [] { return false; });
    int32 bare = 0;
    for (const char* dialog : dialogs) {
        if (!Shown(dialog)) {
            std::fprintf(stderr, "%s: %s is not shown\n", screen, dialog);
            return code;
        }
        bare += CountBareButtons(GetGUIElementMap().FindWnd(dialog), dialog);
    }
    if (bare != 0)
        return code + 1;
    if (!Shoot(screen)) {
        std::fprintf(stderr, "%s: the display's picture could not be written\n", screen);
        return code + 2;
    }
    return 0;
}

bool ClickAndWait(QuorTest::CProgramRun& program, const char* button, const char* opens)
{
    if (!QuorTest::ClickShownWindow(button)) {
        std::fprintf(stderr, "%s is not shown to be clicked\n", button);
        return false;
    }
    return program.FramesUntil(120, [opens] { return Shown(opens); });
}

// Each character as a key press with the text it types.
void Type(std::u16string_view text)
{
    using Platform::EInputEvent;
    constexpr uint32 kKeyA = 4;
    for (char16_t c : text) {
        const uint32 key = kKeyA + static_cast<uint32>((c | 0x20) - u'a') % 26;
        QuorTest::InjectWindowInput(EInputEvent::KeyDown, 0, 0, 0, 0, key);
        QuorTest::InjectWindowInput(EInputEvent::Text, 0, 0, 0, 0, 0, std::u16string(1, c));
        QuorTest::InjectWindowInput(EInputEvent::KeyUp, 0, 0, 0, 0, key);
    }
}

// The program started in its real window: 0, else the failed step's code.
int32 StartOnDisplay(QuorTest::CProgramRun& program, const std::string& commandLine)
{
    Platform::SetHeadlessForced(false);
    if (!program.Start(commandLine))
        return 3;
    if (g_MainFrame == nullptr || g_MainFrame->m_Window == nullptr || g_MainFrame->m_Window->IsHeadless())
        return 4;
    return 0;
}

// The options card's panes and the tabs that show them.
constexpr const char* kOptionPanes[][2] = {{"MAIN_MENU_OPTIONS_TABS_BUTTON1", "MAIN_MENU_OPTIONS_COMMON_TAB"},
                                           {"MAIN_MENU_OPTIONS_TABS_BUTTON2", "MAIN_MENU_OPTIONS_GRAPHICS_TAB"},
                                           {"MAIN_MENU_OPTIONS_TABS_BUTTON3", "MAIN_MENU_OPTIONS_INTERFACE_TAB"},
                                           {"MAIN_MENU_OPTIONS_TABS_BUTTON4", "MAIN_MENU_OPTIONS_SOUND_TAB"},
                                           {"MAIN_MENU_OPTIONS_TABS_BUTTON5", "MAIN_MENU_OPTIONS_CONTROLS_TAB"}};

// Through the first start's name question to the options card: 0, else the
// failed step's code.
int32 OpenOptionsCard(QuorTest::CProgramRun& program, const std::string& commandLine)
{
    if (const int32 failed = StartOnDisplay(program, commandLine))
        return failed;
    // The first start asks for the player's name.
    if (!program.FramesUntil(300, [] { return Shown("MAIN_MENU_FIRST_START_NAME_EDITFIELD"); }))
        return 5;
    if (const int32 failed = CheckScreen(program, "first_start", {"MAIN_MENU"}, 10))
        return failed;
    // Each click and the typing in frames of their own, as a hand gives them.
    if (!QuorTest::ClickShownWindow("MAIN_MENU_FIRST_START_NAME_EDITFIELD"))
        return 6;
    program.Frames().Run(10);
    Type(u"Tester");
    program.Frames().Run(10);
    if (!ClickAndWait(program, "MAIN_MENU_FIRST_START_OK_BUTTON", "MAIN_MENU_START_OPTIONS_BUTTON"))
        return 7;
    if (const int32 failed = CheckScreen(program, "main_menu", {"MAIN_MENU"}, 20))
        return failed;
    if (!ClickAndWait(program, "MAIN_MENU_START_OPTIONS_BUTTON", "MAIN_MENU_OPTIONS_COMMON_TAB"))
        return 30;
    return 0;
}

// Each options pane shown through its tab, then checked (0, else the code
// it answers, from the one handed to it): 0, else the failed step's code.
template <class Check>
int32 VisitOptionPanes(QuorTest::CProgramRun& program, Check check)
{
    int32 code = 31;
    for (const auto& [tab, pane] : kOptionPanes) {
        if (!ClickAndWait(program, tab, pane))
            return code;
        if (const int32 failed = check(pane, std::string(pane + std::string_view("MAIN_MENU_OPTIONS_").size()), code + 1))
            return failed;
        code += 4;
    }
    return 0;
}

int32 RunMenuScreens(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = OpenOptionsCard(program, commandLine))
        return failed;
    // The options card, one pane after the other through its tabs.
    if (const int32 failed = VisitOptionPanes(program, [&program](const char*, const std::string& name, int32 code) {
            return CheckScreen(program, ("options_" + name).c_str(), {"MAIN_MENU"}, code);
        }))
        return failed;
    // Back to the start card, then the campaign card.
    QuorTest::PressWindowKey(kKeyEscape);
    if (!program.FramesUntil(60, [] { return Shown("MAIN_MENU_START_CAMPAIGN_BUTTON"); }))
        return 60;
    if (!ClickAndWait(program, "MAIN_MENU_START_CAMPAIGN_BUTTON", "MAIN_MENU_CARD_CAMPAIGN"))
        return 61;
    return CheckScreen(program, "campaign", {"MAIN_MENU"}, 62);
}

// The shown windows below the window that reach past the screen's edges,
// each printed with its path.
int32 CountOffScreen(CGUIWnd* window, const std::string& path)
{
    int32 count = 0;
    for (CGUIWnd* child : window->GetChildren()) {
        if (!child->IsVisible(false))
            continue;
        const std::string name = path + "/" + QuorTest::DialogElementName(child);
        const RECT r = child->GetPixelRect();
        if (r.left < 0 || r.top < 0 || r.right > g_ScreenWidth || r.bottom > g_ScreenHeight) {
            std::fprintf(stderr, "%s (%d, %d to %d, %d) reaches past the %d x %d screen\n", name.c_str(),
                         static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                         static_cast<int>(r.bottom), g_ScreenWidth, g_ScreenHeight);
            ++count;
        }
        count += CountOffScreen(child, name);
    }
    return count;
}

// On the smallest screen each options pane keeps every row on the screen,
// its captions uncut and its rows apart.
int32 RunOptionsOnSmallScreen(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = OpenOptionsCard(program, commandLine))
        return failed;
    return VisitOptionPanes(program, [&program](const char* pane, const std::string& name, int32 code) {
        program.FramesUntil(5, [] { return false; });
        CGUIWnd* shown = GetGUIElementMap().FindWnd(pane);
        int32 faults = CountOffScreen(shown, pane);
        for (const std::string& fault : QuorTest::FindDialogFaults(shown)) {
            std::fprintf(stderr, "%s\n", fault.c_str());
            ++faults;
        }
        if (faults != 0)
            return code;
        return Shoot(("small_options_" + name).c_str()) ? 0 : code + 1;
    });
}

int32 RunGameScreens(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = StartOnDisplay(program, commandLine))
        return failed;
    // The loading screen waits on its start button.
    int32 x = 0;
    int32 y = 0;
    if (!program.FramesUntil(600, [&] { return FindStartMissionPixel(x, y); }))
        return 5;
    QuorTest::ClickWindowAt(x, y);
    if (!program.FramesUntil(600, [] { return CProgramFrames::GameTime() >= 1000 && Shown("INFOBAR"); }))
        return 6;
    CGameEngine* engine = QuorTest::RunningGame();
    // The HUD, its gold figure the player's gold.
    const auto goldShown = [engine] {
        const CPlayer* player = engine->GetCurrentPlayer();
        auto* label = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("INFOBAR_GOLD_COINS_ICON"));
        if (player == nullptr || label == nullptr)
            return false;
        std::string expected;
        // The formatted text lives while the loop reads it.
        const auto formatted = CGUIListenerHelper::FormatNumber(static_cast<int32>(player->GetResource(0)));
        for (char16_t c : std::u16string_view(formatted.GetString()))
            if (c != u' ')
                expected.push_back(static_cast<char>(c));
        return !expected.empty() && QuorTest::ShownWords(*label) == expected;
    };
    if (!program.FramesUntil(30, goldShown))
        return 7;
    if (const int32 failed = CheckScreen(program, "hud", {"INFOBAR", "MINIMAP", "MENUBUTTONS"}, 10))
        return failed;
    // A click on the player's Kontor opens the warehouse menu.
    CWorldManager* world = engine->GetWorldManager();
    CIsland* island = world != nullptr ? world->GetIsland(1) : nullptr;
    CHandle* kontor = island != nullptr ? GetHandleByHID(island->GetWarehouseHID(engine->m_CurPlayerID), world) : nullptr;
    if (kontor == nullptr)
        return 20;
    if (!QuorTest::PointAtObject(*engine, *kontor, kWidth, kHeight, program.FramesUntilFunction(), x, y))
        return 21;
    QuorTest::ClickWindowAt(x, y);
    if (!program.FramesUntil(60, [] { return Shown("OBJECTMENU_WAREHOUSE"); }))
        return 22;
    if (const int32 failed = CheckScreen(program, "warehouse_menu", {"OBJECTMENU_WAREHOUSE", "INFOBAR"}, 23))
        return failed;
    // The menu opens on the first resident level's wares: a row shows its
    // figure and bar and takes a click only while the Kontor holds at least
    // a ton of its ware; a ware not in stock keeps just its icon.
    const CWarehouse* store = kontor->GetCity();
    const std::vector<int32>& wares = g_pBalancing->GetWarehouseGoodsList(0);
    if (store == nullptr)
        return 26;
    int32 rows = 0;
    for (int32 s = 1; s <= 20 && s <= static_cast<int32>(wares.size()); ++s) {
        const std::string n = std::to_string(s);
        auto* button = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd(("WHSE_WARE_DEFAULT" + n).c_str()));
        if (!Shown(("WHSE_WARE_PANEL" + n).c_str()) || button == nullptr)
            continue;
        ++rows;
        const bool stocked = store->GetStock(wares[static_cast<size_t>(s - 1)]) >= 1000;
        const bool figure = Shown(("WHSE_AMOUNT_VALUE" + n).c_str());
        const bool bar = Shown(("WHSE_AMOUNT_BAR" + n).c_str());
        if (button->GetIconGUID() < 0 || button->IsEnabled() != stocked || figure != stocked || bar != stocked) {
            std::fprintf(stderr, "ware row %d (in stock %d): icon %d, enabled %d, figure %d, bar %d\n", s,
                         stocked ? 1 : 0, button->GetIconGUID(), button->IsEnabled() ? 1 : 0, figure ? 1 : 0,
                         bar ? 1 : 0);
            return 28;
        }
    }
    if (rows == 0)
        return 29;
    // The build menu from its menu button; the pointer resting on a
    // building button shows its tool tip only after the delay.
    if (!ClickAndWait(program, "BUILDMENU_BUTTON", "BUILDMENU_BUTTON_0"))
        return 30;
    if (const int32 failed = CheckScreen(program, "build_menu", {"BUILDMENU"}, 31))
        return failed;
    // The menu button's own tool tip goes once the pointer leaves it.
    auto* building = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("BUILDMENU_BUTTON_0"));
    CZQStringW tip;
    if (building == nullptr ||
        !CGUICore::GetInstance()->GetTextEngine()->FindText(
            static_cast<uint32>(building->GetToolTipSetting().m_TextGUID), tip))
        return 34;
    const RECT r = building->GetPixelRect();
    // The pointer rests on the open sea below the menu until no tool tip is
    // shown or waiting.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, kWidth / 2, kHeight - 120);
    program.Frames().Run(20);
    if (Shown("TOOLTIP_FRAME"))
        return 35;
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    program.Frame();
    if (Shown("TOOLTIP_FRAME"))
        return 36;
    if (!program.FramesUntil(60, [] { return Shown("TOOLTIP_FRAME"); }))
        return 37;
    auto* body = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("TOOLTIP_STANDARD_BODY"));
    const std::string expected = QuorTest::FirstLineWords(tip);
    if (body == nullptr || expected.empty() || QuorTest::ShownWords(*body).rfind(expected, 0) != 0) {
        std::fprintf(stderr, "the tool tip shows '%s', not '%s'\n", body != nullptr ? QuorTest::ShownWords(*body).c_str() : "",
                     expected.c_str());
        return 38;
    }
    if (const int32 failed = CheckScreen(program, "build_menu_tool_tip", {"BUILDMENU", "TOOLTIP_FRAME"}, 39))
        return failed;
    // Escape opens the exit menu; its save button closes it and shows the save card.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, kWidth / 2, kHeight / 2);
    QuorTest::PressWindowKey(kKeyEscape);
    if (!program.FramesUntil(60, [] { return Shown("EXIT_GAME_MENU"); }))
        return 50;
    if (const int32 failed = CheckScreen(program, "exit_menu", {"EXIT_GAME_MENU"}, 51))
        return failed;
    if (!ClickAndWait(program, "SAVE_MENU_BUTTON", "MAIN_MENU"))
        return 54;
    if (Shown("EXIT_GAME_MENU"))
        return 55;
    return CheckScreen(program, "save_card", {"MAIN_MENU"}, 56);
}

template <int32 Width, int32 Height>
class CScreensOnDisplay : public CProgramStartOnScreen<Width, Height>
{
protected:
    // Runs the case in a child process on a private display of the window's
    // size; false (the case skipped) without Xvfb.
    void RunOnDisplay(int32 (*run)(const std::string&), const std::string& arguments)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        QuorTest::CTestDisplay display;
        QUOR_OPEN_TEST_DISPLAY(display, Width, Height, "the screens need a display");
        const std::string commandLine = "Quor4 /benchmarkinitpath " + this->m_SettingsFolder + arguments;
        EXPECT_EXIT(
            {
                QuorTest::ArmHangBound(240, 99);
                g_ScreenWidth = Width;
                g_ScreenHeight = Height;
                const int32 result = run(commandLine);
                QuorTest::PinLoadedDrivers();
                std::exit(result);
            },
            ::testing::ExitedWithCode(0), "");
    }
};

class GUIScreensOnDisplayPathTest : public CScreensOnDisplay<kWidth, kHeight>
{
};

class GUIScreensOnSmallDisplayPathTest : public CScreensOnDisplay<kSmallWidth, kSmallHeight>
{
};

} // namespace

TEST_F(GUIScreensOnDisplayPathTest, TheMainMenuTheOptionsPanesAndTheCampaignCardLabelEveryButton)
{
    RunOnDisplay(RunMenuScreens, "");
}

TEST_F(GUIScreensOnDisplayPathTest, TheHUDWarehouseBuildAndExitMenusLabelEveryButtonShowTheGoldAndTheToolTip)
{
    RunOnDisplay(RunGameScreens, " /level data/maps/FirstIsles.www");
}

TEST_F(GUIScreensOnSmallDisplayPathTest, TheOptionsPanesKeepEveryRowOnScreenAndUncut)
{
    RunOnDisplay(RunOptionsOnSmallScreen, "");
}
