// The options card in the running program, headless under the manual clock:
// the start card's options button opens it; clicks on its bundled controls
// and the screen-mode, gamma, save and key-capture events reach the main
// control's window, render layer, settings file and key table.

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
#include "gui/widgets/GUIWndSlider.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "menus/mainmenu/MainMenuOptionsValues.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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

// The card's bundled controls by real clicks: a graphics quality button, the
// gamma slider, a key row whose captured key the main control then runs,
// and the apply popup's OK on leaving the card.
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

    // Leaving the card with the changed shadows asks; OK applies them.
    Click("MAIN_MENU_BACK_BUTTON", clock);
    Frames(app, 3);
    const CGUIWnd* popup = map.FindWnd("POPUP_APPLY_GRAPHICS_SETTINGS");
    if (popup == nullptr || !popup->IsVisible(true))
        return 19;
    Click("POPUP_APPLY_GRAPHICS_SETTINGS_OK", clock);
    Frames(app, 2);
    if (settings.m_Presets[CInitFile::kCurrentColumn][kShadowsEntry] != value)
        return 20;
    if (popup->IsVisible(true))
        return 21;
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

TEST_F(OptionsCardPathTest, ClicksOnTheBundledControlsReachSettingsKeysAndPopup)
{
    RunInChild([](CManualClock& clock) { return ClicksReachTheControls(clock); });
}

TEST_F(ApplyScreenSettingsPathTest, PendingFlagSizesFrameAndCursorRules)
{
    RunInChild([](CManualClock& clock) { return ScreenChangeRules(clock); });
}
