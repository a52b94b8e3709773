#include "AppTestSupport.h"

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
#include "gui/input/KeyDef.h"
#include "gui/input/MousePointer.h"
#include "gui/managers/GUIEvent.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

class GUIFramePathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = fs::current_path();
        fs::create_directories(m_Home.Path("game") + "/data");
        fs::current_path(m_Home.Path("game"));
        m_WasHeadless = Platform::IsHeadlessForced();
        Platform::SetHeadlessForced(true);
        fs::create_directories(m_Home.Path("logs"));
        CMemoryLog::Instance().SetLogFolder(m_Home.Path("logs"));
        CResFile::GetInstance()->UnmountAll();
        g_bLooseDataFlag = false;
        SetProgramCommandLine(CZQString("Quor4"));
    }
    void TearDown() override
    {
        CResFile::GetInstance()->UnmountAll();
        g_bLooseDataFlag = false;
        SetProgramCommandLine(CZQString());
        CMemoryLog::Instance().SetLogFolder(std::string());
        Platform::ClearWindowMessages();
        Platform::SetHeadlessForced(m_WasHeadless);
        fs::current_path(m_OldFolder);
    }

    CTempHome m_Home;
    fs::path m_OldFolder;
    bool m_WasHeadless = false;
};

void Inject(Platform::EInputEvent kind, int32 button, int32 x, int32 y, int32 wheel = 0, uint32 scancode = 0)
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    event.m_Wheel = wheel;
    event.m_Scancode = scancode;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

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
    Inject(EInputEvent::MouseMove, 0, 320, 240);
    Inject(EInputEvent::MouseButtonDown, kMouseLeft, 320, 240);
    Inject(EInputEvent::MouseButtonUp, kMouseLeft, 320, 240);
    Inject(EInputEvent::MouseWheel, 0, 0, 0, 2);
    Inject(EInputEvent::KeyDown, 0, 0, 0, 0, 4);
    Inject(EInputEvent::KeyUp, 0, 0, 0, 0, 4);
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
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::seconds(40));
                std::_Exit(99);
            }).detach();
            CManualClock clock(5000000);
            Platform::CScopedClock scoped(&clock);
            std::_Exit(run());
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
    if (pointer.GetCursor(41) == 0 || pointer.GetCursor(3) != 0)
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
