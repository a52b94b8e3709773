// The options card in the running program, headless under the manual clock:
// the start card's options button opens it; clicks on its bundled controls
// and the screen-mode, gamma, save and key-capture events reach the main
// control's window, render layer, settings file and key table.

#include "BackBufferSupport.h"
#include "GUIProgramPathSupport.h"

#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/InitFile.h"
#include "app/KeyFunctionTable.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndSlider.h"
#include "menus/hud/GUIRenderer3DEngine.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "menus/mainmenu/MainMenuOptionsValues.h"
#include "platform/Window.h"
#include "sound/SoundManager.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int32 kFlagMainMenu = 0x80;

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

void ClickAt(int32 x, int32 y, CManualClock& clock)
{
    Inject(Platform::EInputEvent::MouseMove, 0, x, y);
    Inject(Platform::EInputEvent::MouseButtonDown, Platform::kMouseLeft, x, y);
    Inject(Platform::EInputEvent::MouseButtonUp, Platform::kMouseLeft, x, y);
    clock.Advance(1000);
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

void Frames(CGameApp& app, int32 count)
{
    for (int32 i = 0; i < count; ++i)
        app.RunFrame();
}

// What a bound control of the card sends to the main menu's listener.
void Send(const char* event, const char* parameters)
{
    g_MainControl->m_MainMenuListener->OnListenerMessage(CGUIListenerMessage(event, parameters), CGUIEventContext());
}

int32 OpenTheCard(CGameApp& app, CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    Frames(app, 3);
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0)
        return 4;
    Click("MAIN_MENU_START_OPTIONS_BUTTON", clock);
    Frames(app, 3);
    const std::vector<CZQString>& cards = g_MainControl->m_MainMenuListener->GetCardHistory();
    if (cards.empty() || !(cards.back() == CZQString("MAIN_MENU_CARD_OPTIONS")))
        return 5;
    return 0;
}

int32 ScreenModeSwitchesTheWindow(CManualClock& clock)
{
    CGameApp app;
    if (const int32 failed = OpenTheCard(app, clock))
        return failed;
    Platform::CPlatformWindow* window = g_MainFrame->m_Window;
    if (window == nullptr || g_InitFile == nullptr)
        return 6;
    g_InitFile->m_ScreenXSize = 1024;
    g_InitFile->m_ScreenYSize = 768;
    // Full screen: the window's state, the cursor confined, the settings.
    Send("SET_SCREEN_MODE", "1");
    if (g_InitFile->m_ScreenFormat != 0 || !window->IsFullscreen() || !window->IsCursorClipped())
        return 10;
    int32 width = 0;
    int32 height = 0;
    window->GetClientSize(width, height);
    if (width != 1024 || height != 768)
        return 11;
    Frames(app, 2);
    // The gamma slider of the card's common page reaches the layer.
    auto* gamma =
        GetGUIElementMap().GetElementOrDummy<CGUIWndSlider>(CZQString("MAIN_MENU_OPTIONS_COMMON_MAIN_GAMMA_SLIDER"));
    if (gamma != nullptr && GetGUIElementMap().FindWnd("MAIN_MENU_OPTIONS_COMMON_MAIN_GAMMA_SLIDER") != nullptr) {
        gamma->SetValue(0, false);
        Send("SET_GAMMA", "");
        if (g_InitFile->m_Gamma != 0.5f)
            return 12;
    }
    // Back to a window: no longer full screen, the cursor freed.
    Send("SET_SCREEN_MODE", "0");
    if (g_InitFile->m_ScreenFormat != 1 || window->IsFullscreen() || window->IsCursorClipped())
        return 13;
    Frames(app, 2);
    // SAVE_SETTINGS writes the settings file.
    const std::filesystem::path file = Platform::ToNativePath(g_InitFile->m_FilePath.GetString());
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    Send("SAVE_SETTINGS", "");
    if (!std::filesystem::exists(file))
        return 14;
    return 0;
}

int32 ACapturedKeyRebindsTheFunction(CManualClock& clock)
{
    CGameApp app;
    if (const int32 failed = OpenTheCard(app, clock))
        return failed;
    CKeyFunctionTable* table = g_MainControl->GetKeyFunctions();
    if (table == nullptr || table->FindKeyOfFunction("KD_ESCAPE") == nullptr)
        return 6;
    // The bundled filter: Escape, the screenshot key and Alt+F4 are never bound.
    if (g_GUIBalancing == nullptr || g_GUIBalancing->GetOptionsKeyFilters().size() != 3)
        return 7;
    // A capture running: the main control hands the key to the card, which
    // binds it to the row's function (the screenshot key in the bundled
    // data) and ends the capture; the table keeps its size, Escape its key.
    const size_t before = table->GetLayout(0)->GetCount();
    g_MainControl->m_MainMenuListener->m_DialogIndex = 0;
    Inject(Platform::EInputEvent::KeyDown, 0, 0, 0, 10);
    Inject(Platform::EInputEvent::KeyUp, 0, 0, 0, 10);
    Frames(app, 2);
    if (g_MainControl->m_MainMenuListener->IsKeyCaptureActive())
        return 10;
    if (table->GetLayout(0)->GetCount() != before || table->FindKeyOfFunction("KD_ESCAPE") == nullptr)
        return 11;
    // The reset reloads the default map through the main control.
    table->Clear(0);
    Send("RESETKEYCONFIG", "");
    if (table->GetLayout(0)->GetCount() != before)
        return 12;
    return 0;
}

// Volumes of the settings file outside 0 to 999 reach the sound manager at
// their bounds; the file keeps what it says.
int32 FileVolumesReachTheSoundManagerClamped(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    {
        std::ofstream out("engine.ini", std::ios::trunc);
        out << "<InitFile><VolumeMusic>5000</VolumeMusic><VolumeSound>-20</VolumeSound>"
               "<VolumeSpeech>700</VolumeSpeech><VolumeMain>4000</VolumeMain></InitFile>\n";
    }
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    CSoundManager* sound = CSoundManager::GetInstance();
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0 || sound == nullptr || g_InitFile == nullptr)
        return 4;
    if (g_InitFile->m_VolumeMusic != 5000 || g_InitFile->m_VolumeSound != -20 || g_InitFile->m_VolumeMain != 4000)
        return 5;
    // The manager's thread takes the requests in its own time.
    const auto taken = [sound] {
        return sound->GetVolume(0) == 999 && sound->GetVolume(1) == 0 && sound->GetVolume(2) == 700 &&
               sound->GetMasterVolume() == 999;
    };
    for (int32 i = 0; i < 300 && !taken(); ++i) {
        app.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!taken()) {
        std::fprintf(stderr, "music %d sound %d speech %d master %d\n", sound->GetVolume(0), sound->GetVolume(1),
                     sound->GetVolume(2), sound->GetMasterVolume());
        return 10;
    }
    return 0;
}

// Pixels of the window's rectangle in the back buffer that show the colour
// (R, G, B, within 2), and the leftmost column of them (the rectangle's
// right edge when there is none); -1 without a back buffer.
int32 PixelsOfColour(CGUIWnd* window, int32 r, int32 g, int32 b, int32& total, int32* leftmost = nullptr)
{
    total = 0;
    if (leftmost != nullptr && window != nullptr)
        *leftmost = window->GetPixelRect().right;
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (window == nullptr || renderer == nullptr || renderer->GetAL() == nullptr ||
        !QuorTest::ReadBackBuffer(*renderer->GetAL(), bytes, width, height))
        return -1;
    const RECT rect = window->GetPixelRect();
    int32 count = 0;
    for (int32 y = std::max<int32>(rect.top, 0); y < std::min<int32>(rect.bottom, static_cast<int32>(height)); ++y)
        for (int32 x = std::max<int32>(rect.left, 0); x < std::min<int32>(rect.right, static_cast<int32>(width)); ++x) {
            const uint8* p = &bytes[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
            ++total;
            const bool same = std::abs(p[2] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[0] - b) <= 2;
            count += same ? 1 : 0;
            if (same && leftmost != nullptr)
                *leftmost = std::min(*leftmost, x);
        }
    return count;
}

// The colour at the window's centre in the back buffer, as "R G B".
std::string CentreColour(CGUIWnd* window)
{
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (window == nullptr || renderer == nullptr || renderer->GetAL() == nullptr ||
        !QuorTest::ReadBackBuffer(*renderer->GetAL(), bytes, width, height))
        return "none";
    const RECT rect = window->GetPixelRect();
    const int32 x = (rect.left + rect.right) / 2;
    const int32 y = (rect.top + rect.bottom) / 2;
    if (x < 0 || y < 0 || x >= static_cast<int32>(width) || y >= static_cast<int32>(height))
        return "outside";
    const uint8* p = &bytes[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
    return std::to_string(p[2]) + " " + std::to_string(p[1]) + " " + std::to_string(p[0]);
}

// The card shows pane index alone: its tab toggled, one control of it shown
// and none of another pane's.
bool ShowsOnlyPane(int32 index)
{
    static const char* const kPanes[] = {"MAIN_MENU_OPTIONS_COMMON_TAB", "MAIN_MENU_OPTIONS_GRAPHICS_TAB",
                                         "MAIN_MENU_OPTIONS_INTERFACE_TAB", "MAIN_MENU_OPTIONS_SOUND_TAB",
                                         "MAIN_MENU_OPTIONS_CONTROLS_TAB"};
    static const char* const kControls[] = {"MAIN_MENU_OPTIONS_COMMON_MAIN_GAMMA_SLIDER",
                                            "MAIN_MENU_OPTIONS_GRAPHICS_VSYNC_BUTTON1",
                                            "MAIN_MENU_OPTIONS_INTERFACE_MOUSE_SCROLL_BUTTON1",
                                            "MAIN_MENU_OPTIONS_SOUND_SLIDER_MUSIC", "OPTION_CONTROLS_KEYBUTTON1"};
    CGUIElementMap& map = GetGUIElementMap();
    auto* panes = dynamic_cast<CGUIWndCardLayout*>(map.FindWnd("MAIN_MENU_OPTIONS_TAB_PANES"));
    if (panes == nullptr || panes->GetCurrentCard() != CZQString(kPanes[index]))
        return false;
    for (int32 i = 0; i < 5; ++i) {
        const CGUIWnd* pane = map.FindWnd(kPanes[i]);
        const CGUIWnd* control = map.FindWnd(kControls[i]);
        auto* tab = dynamic_cast<CGUIWndButton*>(map.FindWnd(("MAIN_MENU_OPTIONS_TABS_BUTTON" + std::to_string(i + 1)).c_str()));
        if (pane == nullptr || control == nullptr || tab == nullptr || pane->GetParent() != panes ||
            pane->IsVisible(true) != (i == index) || control->IsVisible(true) != (i == index) ||
            tab->IsToggled() != (i == index)) {
            std::fprintf(stderr, "pane %d: pane %d shown or toggled wrongly\n", index, i);
            return false;
        }
    }
    return true;
}

// The card's bundled controls by real clicks: the tab buttons showing one
// pane at a time, a graphics quality button and the apply popup's OK on
// leaving the graphics pane, the gamma slider, and a key row whose captured
// key the main control then runs.
constexpr uint32 kScancodeF11 = 68;
constexpr int32 kShadowsEntry = 16;

int32 ClicksReachTheControls(CManualClock& clock)
{
    CGameApp app;
    if (const int32 failed = OpenTheCard(app, clock))
        return failed;
    CMainMenuListener& menu = *g_MainControl->m_MainMenuListener;
    CInitFile& settings = *g_InitFile;
    CGUIElementMap& map = GetGUIElementMap();

    // The card opens on its common pane; the graphics tab shows the
    // graphics pane alone.
    if (!ShowsOnlyPane(0))
        return 22;
    Click("MAIN_MENU_OPTIONS_TABS_BUTTON2", clock);
    Frames(app, 2);
    if (!ShowsOnlyPane(1))
        return 23;

    // A shadow button the layer allows, other than the one shown: the
    // working copy takes it, the settings wait for the popup.
    const int32 shown = menu.GetGraphicsWorkingCopy()[kShadowsEntry];
    std::string chosen;
    int32 value = -1;
    for (int32 k = 0; k < 3 && chosen.empty(); ++k) {
        const std::string name = "MAIN_MENU_OPTIONS_GRAPHICS_SHADOW_QUALITY_BUTTON" + std::to_string(k + 1);
        const CGUIWnd* button = map.FindWnd(name.c_str());
        if (button != nullptr && k != shown && button->IsVisible(true) && button->IsEnabledInTree()) {
            chosen = name;
            value = k;
        }
    }
    if (chosen.empty())
        return 6;
    Click(chosen.c_str(), clock);
    Frames(app, 2);
    if (menu.GetGraphicsWorkingCopy()[kShadowsEntry] != value)
        return 10;
    if (settings.m_Presets[CInitFile::kCurrentColumn][kShadowsEntry] == value)
        return 11;

    // Leaving the graphics pane with the changed shadows asks; OK applies them.
    Click("MAIN_MENU_OPTIONS_TABS_BUTTON1", clock);
    Frames(app, 3);
    const CGUIWnd* popup = map.FindWnd("POPUP_APPLY_GRAPHICS_SETTINGS");
    if (!ShowsOnlyPane(0) || popup == nullptr || !popup->IsVisible(true))
        return 19;
    Click("POPUP_APPLY_GRAPHICS_SETTINGS_OK", clock);
    Frames(app, 2);
    if (settings.m_Presets[CInitFile::kCurrentColumn][kShadowsEntry] != value)
        return 20;
    if (popup->IsVisible(true))
        return 21;
    // The common pane's toggled autosave button draws the button's
    // "checked" cell (cell 4 of the button sheet) alone. The others draw
    // their "normal" cell (cell 0) with the normal state's overlay (cell 15
    // of the interface sheet) only over their right quarter, and no checked
    // pixel; the labels stand on top. As read back from the back buffer.
    Inject(Platform::EInputEvent::MouseMove, 0, 2, 2);
    Frames(app, 3);
    int32 toggledButtons = 0;
    for (int32 n = 0; n < 4; ++n) {
        const std::string name = "MAIN_MENU_OPTIONS_COMMON_AUTOSAVE_BUTTON" + std::to_string(n);
        auto* button = dynamic_cast<CGUIWndButton*>(map.FindWnd(name.c_str()));
        if (button == nullptr)
            return 28;
        int32 total = 0;
        int32 overlayLeft = 0;
        const int32 checked = PixelsOfColour(button, 142, 234, 212, total);
        const int32 normal = PixelsOfColour(button, 50, 70, 200, total);
        const int32 overlay = PixelsOfColour(button, 33, 143, 21, total, &overlayLeft);
        const RECT rect = button->GetPixelRect();
        const bool toggled = button->IsToggled();
        toggledButtons += toggled ? 1 : 0;
        const bool looks = toggled ? checked * 2 >= total && normal == 0 && overlay == 0
                                   : checked == 0 && normal * 2 >= total && overlay * 10 >= total &&
                                         overlayLeft * 4 >= rect.left + 3 * rect.right;
        if (total == 0 || !looks) {
            std::fprintf(stderr,
                         "%s (toggled %d, state %s): %d checked, %d normal and %d overlay pixels (from x %d in %d..%d) "
                         "of %d, centre %s\n",
                         name.c_str(), toggled ? 1 : 0, button->GetBackgroundName(), checked, normal, overlay,
                         overlayLeft, static_cast<int32>(rect.left), static_cast<int32>(rect.right), total,
                         CentreColour(button).c_str());
            return 29;
        }
    }
    if (toggledButtons != 1)
        return 30;
    // Through the graphics pane without a change: no question.
    Click("MAIN_MENU_OPTIONS_TABS_BUTTON2", clock);
    Frames(app, 2);
    Click("MAIN_MENU_OPTIONS_TABS_BUTTON4", clock);
    Frames(app, 2);
    if (!ShowsOnlyPane(3) || popup->IsVisible(true))
        return 24;
    Click("MAIN_MENU_OPTIONS_TABS_BUTTON1", clock);
    Frames(app, 2);
    if (!ShowsOnlyPane(0))
        return 25;

    // The gamma slider: a click on its track away from the thumb moves it,
    // and the settings take the gamma of its new position.
    auto* gamma = map.GetElementOrDummy<CGUIWndSlider>(CZQString("MAIN_MENU_OPTIONS_COMMON_MAIN_GAMMA_SLIDER"));
    if (map.FindWnd("MAIN_MENU_OPTIONS_COMMON_MAIN_GAMMA_SLIDER") == nullptr || gamma->GetStepCount() != 101)
        return 12;
    const int32 before = gamma->GetValue();
    const RECT track = gamma->GetPixelRect();
    ClickAt(before > 50 ? track.left + 1 : track.right - 2, (track.top + track.bottom) / 2, clock);
    Frames(app, 2);
    if (gamma->GetValue() == before || settings.m_Gamma != OptionsValues::SliderToGamma(gamma->GetValue()))
        return 13;

    // The first key row is the screenshot function; its button starts a
    // capture, F11 is bound to it, and F11 then takes a screenshot.
    CKeyFunctionTable* table = g_MainControl->GetKeyFunctions();
    if (table == nullptr || table->FindKeyOfFunction("KD_HARDCOPY") == nullptr)
        return 14;
    const int32 oldKey = table->FindKeyOfFunction("KD_HARDCOPY")->KeyDef.GetKey(0);
    Click("MAIN_MENU_OPTIONS_TABS_BUTTON5", clock);
    Frames(app, 2);
    if (!ShowsOnlyPane(4))
        return 26;
    Click("OPTION_CONTROLS_KEYBUTTON1", clock);
    Frames(app, 2);
    if (!menu.IsKeyCaptureActive())
        return 15;
    Inject(Platform::EInputEvent::KeyDown, 0, 0, 0, kScancodeF11);
    Inject(Platform::EInputEvent::KeyUp, 0, 0, 0, kScancodeF11);
    Frames(app, 2);
    if (menu.IsKeyCaptureActive())
        return 16;
    const CKeyFunction* bound = table->FindKeyOfFunction("KD_HARDCOPY");
    if (bound == nullptr || bound->KeyDef.GetKey(0) == oldKey)
        return 17;
    g_MainControl->m_ScreenshotCountdown = 0;
    Inject(Platform::EInputEvent::KeyDown, 0, 0, 0, kScancodeF11);
    Inject(Platform::EInputEvent::KeyUp, 0, 0, 0, kScancodeF11);
    bool requested = false;
    for (int32 i = 0; i < 3 && !requested; ++i) {
        Frames(app, 1);
        requested = g_MainControl->m_ScreenshotCountdown > 0;
    }
    if (!requested)
        return 18;
    Frames(app, 6);

    // Leaving the card: nothing left to ask.
    Click("MAIN_MENU_BACK_BUTTON", clock);
    Frames(app, 3);
    if (popup->IsVisible(true))
        return 27;
    return 0;
}

// The main control's screen change on the program's own window.
int32 ScreenChangeRules(CManualClock& clock)
{
    CGameApp app;
    if (const int32 failed = OpenTheCard(app, clock))
        return failed;
    CMainControl& control = *g_MainControl;
    CInitFile& settings = *g_InitFile;
    Platform::CPlatformWindow* window = g_MainFrame->m_Window;
    const auto request = [&](int32 width, int32 height, bool windowed, bool pending) {
        control.m_PendingWidth = width;
        control.m_PendingHeight = height;
        control.m_PendingWindowed = windowed ? 1 : 0;
        control.m_PendingDepth = 0;
        control.m_PendingPlacement = 1;
        control.m_DisplayChangePending = pending ? 1 : 0;
        control.ApplyScreenSettings();
    };
    int32 width = 0;
    int32 height = 0;
    // Nothing pending: nothing changes.
    const bool fullscreen = window->IsFullscreen();
    window->GetClientSize(width, height);
    const int32 oldWidth = width;
    settings.m_ScreenFormat = 1;
    settings.m_ScreenXSize = 1000;
    settings.m_ScreenYSize = 700;
    request(1200, 900, true, false);
    window->GetClientSize(width, height);
    if (settings.m_ScreenXSize != 1000 || settings.m_ScreenFormat != 1 || window->IsFullscreen() != fullscreen ||
        width != oldWidth)
        return 10;
    // Zero sizes come from the settings; the window gets its frame around them.
    settings.m_NoWindowFrame = 0;
    request(0, 0, true, true);
    window->GetClientSize(width, height);
    if (width != 1000 || height != 700 || settings.m_ScreenFormat != 1)
        return 11;
    // Without the frame allowance the whole window is the settings' size.
    settings.m_NoWindowFrame = 1;
    request(0, 0, true, true);
    window->GetWindowSize(width, height);
    if (width != 1000 || height != 700)
        return 12;
    settings.m_NoWindowFrame = 0;
    // The cursor is confined in a full screen of at least 640 x 480 only.
    struct SCase {
        int32 m_Width, m_Height;
        bool m_Clipped;
    };
    for (const SCase& c : {SCase{640, 480, true}, SCase{639, 480, false}, SCase{640, 479, false}, SCase{1024, 768, true}}) {
        request(c.m_Width, c.m_Height, false, true);
        if (!window->IsFullscreen() || settings.m_ScreenFormat != 0 || settings.m_ScreenXSize != c.m_Width)
            return 13;
        if (window->IsCursorClipped() != c.m_Clipped)
            return 14;
    }
    request(800, 600, true, true);
    if (window->IsFullscreen() || window->IsCursorClipped())
        return 15;
    Frames(app, 2);
    return 0;
}

class OptionsCardPathTest : public GUIProgramPathTest
{
};

class ApplyScreenSettingsPathTest : public GUIProgramPathTest
{
};
} // namespace

TEST_F(OptionsCardPathTest, ScreenModeGammaAndSaveReachTheWindowLayerAndFile)
{
    RunInChild([](CManualClock& clock) { return ScreenModeSwitchesTheWindow(clock); });
}

TEST_F(OptionsCardPathTest, KeyCaptureAndResetGoThroughTheMainControl)
{
    RunInChild([](CManualClock& clock) { return ACapturedKeyRebindsTheFunction(clock); });
}

TEST_F(OptionsCardPathTest, VolumesOfTheSettingsFileReachTheSoundManagerInTheirRange)
{
    RunInChild([](CManualClock& clock) { return FileVolumesReachTheSoundManagerClamped(clock); });
}

TEST_F(OptionsCardPathTest, ClicksOnTheBundledControlsReachSettingsKeysAndPopup)
{
    RunInChild([](CManualClock& clock) { return ClicksReachTheControls(clock); });
}

TEST_F(ApplyScreenSettingsPathTest, PendingFlagSizesFrameAndCursorRules)
{
    RunInChild([](CManualClock& clock) { return ScreenChangeRules(clock); });
}
