#include "AppTestSupport.h"
#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/Registry.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/services/MemoryLog.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/EventHook.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/IconSheet.h"
#include "gui/managers/GFXManager.h"
#include "gui/input/KeyDef.h"
#include "gui/input/MousePointer.h"
#include "gui/managers/GUIEvent.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "platform/Window.h"

#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"
#include "tests/app/HangReport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct SSeen
{
    int32 m_Type;
    int32 m_X;
    int32 m_Y;
    uint32 m_Key;
    bool operator==(const SSeen&) const = default;
};

class CRecordingHook : public CEventHookInterface
{
public:
    bool HandleEvent(const CGUIEvent& event) override
    {
        const CKeyDef* key = event.GetKey();
        m_Seen.push_back({event.GetType(), event.GetX(), event.GetY(),
                          key != nullptr ? key->GetVirtualKey(key->GetKeyCount() - 1) : 0u});
        return false;
    }
    std::vector<SSeen> m_Seen;
};

// A menu listener under a menu number no menu uses.
class CRecordingListener : public CGUIListener
{
public:
    CRecordingListener() : CGUIListener(kMenu << 20) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext&) override
    {
        m_Messages.push_back(message.m_EventName);
        m_Threads.push_back(Platform::GetCurrentThreadId());
        return 0;
    }
    static constexpr int32 kMenu = 97;
    std::vector<std::string> m_Messages;
    std::vector<DWORD> m_Threads;
};

// The program's frame runs in the case's own game folder.
class GUIFramePathTest : public GUIProgramPathTest
{
protected:
    void SetUp() override
    {
        GUIProgramPathTest::SetUp();
        fs::create_directories(m_Home.Path("game") + "/data");
        fs::current_path(m_Home.Path("game"));
    }
};

// The exit code names the first check that failed.
int32 RunFramePath()
{
    using namespace Platform;
    CGameApp app;
    if (!app.InitInstance(nullptr, SW_SHOWNORMAL))
        return 3;
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr || g_MainFrame == nullptr)
        return 4;
    CRecordingHook hook;
    CRecordingListener listener;
    core->SetEventHook(&hook);
    core->RegisterListener(&listener);
    core->RegisterEvent("FRAME_PATH_ACTION", (CRecordingListener::kMenu << 20) + 1, false);
    app.BeginFrameLoop();
    app.RunFrame();

    // Events pumped at a frame's end reach the hook in the next frame's GUI step.
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, 320, 240);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, kMouseLeft, 320, 240);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, kMouseLeft, 320, 240);
    QuorTest::InjectWindowInput(EInputEvent::MouseWheel, 0, 0, 0, 2);
    QuorTest::InjectWindowInput(EInputEvent::KeyDown, 0, 0, 0, 0, 4);
    QuorTest::InjectWindowInput(EInputEvent::KeyUp, 0, 0, 0, 0, 4);
    app.RunFrame();
    if (!hook.m_Seen.empty())
        return 5;
    app.RunFrame();
    int32 x = 320;
    int32 y = 240;
    CGUIScreen::GetInstance()->ScreenToGUI(x, y);
    const std::vector<SSeen> expected = {
        {3, x, y, 0}, {4, x, y, 0}, {5, x, y, 0}, {13, x, y, 0}, {13, x, y, 0}, {19, 0, 0, 'A'},
    };
    if (hook.m_Seen != expected)
        return 6;
    if (CGUIScreen::GetInstance()->GetScaleMode() != 2)
        return 7;

    // A message posted off the main thread waits for the next GUI step and
    // is delivered there, on the main thread.
    std::thread game([] { CGUICore::GetInstance()->PostListenerMessage(CGUIListenerMessage("FRAME_PATH_ACTION", "")); });
    game.join();
    if (!listener.m_Messages.empty())
        return 8;
    app.RunFrame();
    if (listener.m_Messages != std::vector<std::string>{"FRAME_PATH_ACTION"})
        return 9;
    if (listener.m_Threads[0] != Platform::GetCurrentThreadId())
        return 10;

    // A resize gives the screen its new size and the GUI its extent.
    SInputEvent resize;
    resize.m_Kind = EInputEvent::Resized;
    resize.m_X = 800;
    resize.m_Y = 600;
    g_MainFrame->m_Window->InjectInputEvent(resize);
    app.RunFrame();
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    // Mode 2 below the design height: 1024 high, 1024 x 4/3 wide.
    if (screen->GetScreenWidth() != 800 || screen->GetScreenHeight() != 600 || screen->GetGUIWidth() != 1365 ||
        screen->GetGUIHeight() != 1024 || !screen->IsScalingActive())
        return 11;
    core->SetEventHook(nullptr);
    core->UnregisterListener(&listener);
    return 0;
}

// In a child under the manual clock, bounded: the run's exit code is 0.
void ExpectRunPasses(int32 (*run)())
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuorTest::ArmHangBound(40, 99);
            CManualClock clock(5000000);
            Platform::CScopedClock scoped(&clock);
            ExitChild(run());
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GUIFramePathTest, WindowInputAndGameMessagesReachTheGUIInTheNextFrame)
{
    ExpectRunPasses(&RunFramePath);
}
} // namespace

namespace
{
// The exit code names the first check that failed.
int32 RunCursorPath()
{
    using namespace Platform;
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, SW_SHOWNORMAL))
        return 3;
    // The main window's creation loaded the data set's cursors by pointer number.
    CMousePointer& pointer = CMousePointer::Instance();
    const HCURSOR normal = pointer.GetCursor(CMousePointer::kNormal);
    const HCURSOR wait = pointer.GetCursor(CMousePointer::kWait);
    if (!pointer.IsInitialised() || normal == 0 || wait == 0 || normal == wait)
        return 4;
    // The placement pointers have pictures; a pointer the data names no file for has none.
    for (const int32 placement : {3, 4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 42})
        if (pointer.GetCursor(placement) == 0 || pointer.GetCursor(placement) == normal)
            return 5;
    if (pointer.GetCursor(41) == 0 || pointer.GetCursor(10) != 0)
        return 5;
    // The watchdog raises its busy flag when the main thread's heartbeats are
    // more than half a second of real time apart, as a slow start on a loaded
    // machine makes them; this run is about the forced pointer only, so the
    // flag is switched off and the next watchdog pass (bounded) clears it.
    pointer.SetBusyDetection(false);
    for (int32 wait = 0; wait < 5000 && pointer.IsBusyShown(); ++wait)
        Platform::GetSystemClock().Sleep(1);
    if (pointer.IsBusyShown())
        return 9;
    app.BeginFrameLoop();
    app.RunFrame();
    auto setCursors = [] {
        std::vector<HCURSOR> set;
        for (const SCursorCall& call : TakeCursorCallsForTest()) {
            if (call.m_Kind == ECursorCall::Set)
                set.push_back(call.m_Value);
        }
        return set;
    };
    setCursors();
    // The main control's busy box forces the busy pointer; the next frame shows it.
    g_MainControl->ShowSavingBox(true);
    app.RunFrame();
    if (setCursors() != std::vector<HCURSOR>{wait})
        return 6;
    app.RunFrame();
    if (!setCursors().empty())
        return 7;
    g_MainControl->ShowSavingBox(false);
    app.RunFrame();
    if (setCursors() != std::vector<HCURSOR>{normal})
        return 8;
    return 0;
}

TEST_F(GUIFramePathTest, TheDataSetsCursorsAreShownAndTheBusyPointerWhileForced)
{
    ExpectRunPasses(&RunCursorPath);
}
} // namespace

// Windows in the running program: input injected into the program's window
// reaches the window under the mouse and its bindings' listener, keys reach
// the focus window, a hide from another thread waits for the GUI job, and
// every shown window draws through the installed GUI renderer.
namespace
{
struct SMessage
{
    std::string m_Name;
    std::vector<std::string> m_Parameters;
    int32 m_X;
    int32 m_Y;
    CGUIWnd* m_Sender;
    std::string m_Key;
};

// A menu listener under a menu number no menu uses.
class CWindowListener : public CGUIListener
{
public:
    CWindowListener() : CGUIListener(kMenu << 20) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override
    {
        m_Messages.push_back({message.m_EventName, message.m_ParameterList, context.m_X, context.m_Y, context.m_Sender,
                              context.m_Key != nullptr ? context.m_Key->GetInternalName().GetString() : ""});
        return 0;
    }
    static constexpr int32 kMenu = 96;
    std::vector<SMessage> m_Messages;
};

CGUIWnd* MakeWindow(CGUIWnd* parent, const char* name, int32 left, int32 top, int32 right, int32 bottom)
{
    auto* window = new CGUIWnd(MakeWindowSettings(name, left, top, right, bottom, name), 0, true, nullptr);
    parent->AddChild(window);
    return window;
}

// A point of GUI units as a pixel of the program's window.
POINT ToPixel(int32 x, int32 y)
{
    CGUIScreen::GetInstance()->GUIToScreen(x, y);
    return POINT{x, y};
}

bool InsideAny(const std::vector<std::string>& calls, const RECT& pixels)
{
    // A drawing call's rectangle starts right after "DrawRect(".
    for (const std::string& call : calls) {
        if (call.rfind("DrawRect(", 0) != 0)
            continue;
        int32 left = 0;
        int32 top = 0;
        if (std::sscanf(call.c_str(), "DrawRect(%d,%d", &left, &top) == 2 && left >= pixels.left &&
            left < pixels.right && top >= pixels.top && top < pixels.bottom)
            return true;
    }
    return false;
}

// The exit code names the first check that failed.
int32 RunInputPath()
{
    using namespace Platform;
    CGameApp app;
    if (!app.InitInstance(nullptr, SW_SHOWNORMAL))
        return 3;
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr || g_MainFrame == nullptr)
        return 4;
    CRecordingRenderer recorder;
    SetGUIRenderer(&recorder);
    CWindowListener listener;
    core->RegisterListener(&listener);
    core->RegisterEvent("WINDOW_PATH_CLICK", (CWindowListener::kMenu << 20) + 1, false);
    core->RegisterEvent("WINDOW_PATH_KEY", (CWindowListener::kMenu << 20) + 2, false);
    app.BeginFrameLoop();
    app.RunFrame();

    CGUIWnd* panel = MakeWindow(core->GetDesktop(), "P", 200, 200, 600, 500);
    CGUIWnd* button = MakeWindow(panel, "B", 50, 50, 250, 150);
    button->AddEventMessage("OnLeftClick", "WINDOW_PATH_CLICK", "5;a");
    panel->SetBackground("panel.tga");
    button->SetBackground("button.tga");
    // The next frame draws the tree; what was never drawn takes no input.
    app.RunFrame();
    if (button->GetDrawnRect().right <= button->GetDrawnRect().left)
        return 5;

    const POINT pixel = ToPixel(300, 300);
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, pixel.x, pixel.y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, kMouseLeft, pixel.x, pixel.y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, kMouseLeft, pixel.x, pixel.y);
    app.RunFrame();
    app.RunFrame();
    app.RunFrame();
    int32 x = pixel.x;
    int32 y = pixel.y;
    CGUIScreen::GetInstance()->ScreenToGUI(x, y);
    if (listener.m_Messages.size() != 1)
        return 6;
    const SMessage& click = listener.m_Messages[0];
    if (click.m_Name != "WINDOW_PATH_CLICK" || click.m_Parameters != std::vector<std::string>{"5", "a"} ||
        click.m_X != x || click.m_Y != y || click.m_Sender != button)
        return 7;
    if (!button->IsHoverWindow() || button->GetMouseDepth() != 1 || panel->GetMouseDepth() != 2)
        return 8;
    // The click gave the button the focus.
    if (!button->HasFocus())
        return 9;

    // The key A: the focus window's key binding; then on a window that binds
    // only the plain key event, that event with the key.
    listener.m_Messages.clear();
    button->AddEventMessage("OnKeyPressed_A", "WINDOW_PATH_KEY", "named");
    QuorTest::InjectWindowInput(EInputEvent::KeyDown, 0, 0, 0, 0, 4);
    QuorTest::InjectWindowInput(EInputEvent::KeyUp, 0, 0, 0, 0, 4);
    app.RunFrame();
    app.RunFrame();
    if (listener.m_Messages.size() != 1 || listener.m_Messages[0].m_Parameters != std::vector<std::string>{"named"})
        return 10;
    CGUIWnd* other = MakeWindow(core->GetDesktop(), "OTHER", 700, 700, 800, 800);
    other->AddEventMessage("OnKeyPressed", "WINDOW_PATH_KEY", "plain");
    other->SetFocus();
    listener.m_Messages.clear();
    QuorTest::InjectWindowInput(EInputEvent::KeyDown, 0, 0, 0, 0, 4);
    QuorTest::InjectWindowInput(EInputEvent::KeyUp, 0, 0, 0, 0, 4);
    app.RunFrame();
    app.RunFrame();
    if (listener.m_Messages.size() != 1 || listener.m_Messages[0].m_Parameters != std::vector<std::string>{"plain"} ||
        listener.m_Messages[0].m_Key != "A" || listener.m_Messages[0].m_Sender != other)
        return 11;

    // A hide from another thread waits for the GUI job's next frame; from
    // then on neither window draws.
    std::thread hide([panel] { panel->SetVisible(false); });
    hide.join();
    if (!panel->IsVisible(false))
        return 12;
    app.RunFrame();
    if (panel->IsVisible(false))
        return 13;
    recorder.m_Calls.clear();
    app.RunFrame();
    const RECT panelPixels = panel->GetPixelRect();
    if (InsideAny(recorder.m_Calls, panelPixels))
        return 14;
    SetGUIRenderer(nullptr);
    core->UnregisterListener(&listener);
    return 0;
}

// One 16 x 16 cell of icon file 1.
const char* const kOneCell = "<BackgroundDefinitions><arraysize>1</arraysize>"
                             "<i><LayoutName>One</LayoutName><m_XSize>1</m_XSize><m_YSize>1</m_YSize>"
                             "<IconList><i><FileID>1</FileID><IconIndex>0</IconIndex></i></IconList></i>"
                             "</BackgroundDefinitions>";

int32 RunDrawingPath()
{
    using namespace Platform;
    CGameApp app;
    if (!app.InitInstance(nullptr, SW_SHOWNORMAL))
        return 3;
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr)
        return 4;
    CRecordingRenderer recorder;
    SetGUIRenderer(&recorder);
    app.BeginFrameLoop();
    app.RunFrame();

    CGUIWnd* parent = MakeWindow(core->GetDesktop(), "DRAW_PARENT", 50, 50, 500, 400);
    CGUIWnd* window = MakeWindow(parent, "DRAW_BOX", 50, 50, 250, 100);
    window->SetBackground("missing.tga");
    recorder.m_Calls.clear();
    app.RunFrame();
    RECT pixels = window->GetPixelRect();
    const RECT expected = {ToPixel(100, 100).x, ToPixel(100, 100).y, ToPixel(300, 150).x, ToPixel(300, 150).y};
    if (pixels.left != expected.left || pixels.top != expected.top || pixels.right != expected.right ||
        pixels.bottom != expected.bottom)
        return 5;
    char black[96];
    char grey[96];
    std::snprintf(black, sizeof(black), "DrawRect(%d,%d,%d,%d tex=0 col=ff000000", pixels.left, pixels.top,
                  pixels.right, pixels.bottom);
    std::snprintf(grey, sizeof(grey), "DrawRect(%d,%d,%d,%d tex=0 col=ffc0c0c0", pixels.left + 1, pixels.top + 1,
                  pixels.right - 1, pixels.bottom - 1);
    bool haveBlack = false;
    bool haveGrey = false;
    for (const std::string& call : recorder.m_Calls) {
        haveBlack = haveBlack || call.rfind(black, 0) == 0;
        haveGrey = haveGrey || call.rfind(grey, 0) == 0;
    }
    if (!haveBlack || !haveGrey)
        return 6;
    // Inside the parent's clip.
    const RECT clip = parent->GetPixelRect();
    if (pixels.left < clip.left || pixels.right > clip.right || pixels.top < clip.top || pixels.bottom > clip.bottom)
        return 7;

    // A background layout under alpha 0.5 and a parent's 0.3 draws with 0.3.
    CGFXManager* gfx = core->GetGFXManager();
    gfx->SetIconMapPath("none.xml");
    C3DIconContainer* sheet = gfx->GetIconContainer("sheet1.png", 16, 16, true, 1, true, true);
    if (sheet == nullptr)
        return 8;
    recorder.m_TextureSizes[sheet->GetTexture()] = {64, 64};
    std::ofstream("cell.bg2", std::ios::binary) << kOneCell;
    if (!window->SetBackground("cell.bg2"))
        return 9;
    window->SetAlpha(0.5f);
    parent->SetAlpha(0.3f);
    recorder.m_Calls.clear();
    app.RunFrame();
    int32 quads = 0;
    for (const std::string& call : recorder.CallsOf("DrawQuad")) {
        ++quads;
        if (call.find("col=4c") == std::string::npos)
            return 10;
    }
    if (quads == 0)
        return 11;
    SetGUIRenderer(nullptr);
    return 0;
}

using GUIInputPathTest = GUIFramePathTest;

TEST_F(GUIInputPathTest, AClickReachesTheWindowUnderTheMouseAndKeysTheFocusWindow)
{
    ExpectRunPasses(&RunInputPath);
}

TEST_F(GUIInputPathTest, ShownWindowsDrawTheirBackgroundsThroughTheInstalledRenderer)
{
    ExpectRunPasses(&RunDrawingPath);
}
} // namespace
