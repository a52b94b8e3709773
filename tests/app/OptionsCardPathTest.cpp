// The options card in the running program, headless under the manual clock:
// the start card's options button opens it; the screen-mode, gamma, save and
// key-capture events reach the main control's window, render layer, settings
// file and key table.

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
    // (no listed function at the row in the bundled data) ends the capture
    // and binds nothing; Escape keeps its key.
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

TEST_F(ApplyScreenSettingsPathTest, PendingFlagSizesFrameAndCursorRules)
{
    RunInChild([](CManualClock& clock) { return ScreenChangeRules(clock); });
}
