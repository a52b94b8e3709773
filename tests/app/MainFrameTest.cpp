/*
 * Drives the main window with injected input and checks what comes out: keys and mouse records for
 * the GUI's input engine, quit requests and activity messages for the main control, and the
 * window's style, size, cursor and screen-saver state. Injected events wait as window messages
 * until PumpMessages runs; the pump fills the input engine, and its dispatch then gives the keys
 * to a client that takes them all. The fixture forces headless mode and sets up core, settings and
 * control before a test makes the window. Most tests follow the same path: MakeWindow, Inject or
 * Mouse, Pump, and then Events or a look at the control.
 */
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/Console.h"
#include "app/KeyFunctionTable.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/input/DIEngineInterface.h"
#include "gui/core/GUICore.h"
#include "gui/input/DIEngine.h"
#include "gui/input/KeyDef.h"
#include "platform/Window.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Platform;

namespace
{

// Takes every key and swallows every record, so nothing goes on to the GUI.
class CTakingClient : public CDIEngineInterface
{
public:
    bool HandleKeyFunction(const CKeyDef* key) override
    {
        m_Keys.push_back(*key);
        return true;
    }
    bool CheckInputFilter(int32, int32) override { return true; }
    std::vector<CKeyDef> m_Keys;
};

// What the pump handed to the input engine: its queued records and the keys
// its dispatch gives the client.
struct SHandedOver
{
    std::vector<CDIMouseEvent> m_Records;
    std::vector<CKeyDef> m_Keys;
};

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetHeadlessForced(true);
        ClearWindowMessages();
        // Tells whether this fixture made the core or found one already there. TearDown deletes it
        // only in the first case.
        m_MadeCore = CreateGUICore();
        Engine().SetClient(&m_Client);
        // Works off input left over from an earlier test. It may hand keys to the new client, so
        // the client's list is cleared after it and not before.
        Engine().DispatchInput(0);
        m_Client.m_Keys.clear();
        m_Settings = std::make_unique<CInitFile>();
        m_Settings->m_ScreenXSize = 1024;
        m_Settings->m_ScreenYSize = 768;
        m_Settings->m_ScreenFormat = 0;
        m_Settings->m_ResizableWindow = 1;
        m_Control = std::make_unique<CMainControl>();
        // Init is not run here. The flag is set by hand because the frame ignores activity changes
        // while the control is not initialised.
        m_Control->m_Initialised = 1;
    }
    void TearDown() override
    {
        // The frame goes first, then the control and the settings, the reverse of how they were
        // made, so nothing outlives what it uses.
        m_Frame.reset();
        m_Control.reset();
        m_Settings.reset();
        ClearWindowMessages();
        // The client is a member of the fixture, and the core may live on. The engine has to
        // forget the client before the fixture is destroyed.
        Engine().ClearClient(&m_Client);
        Engine().DispatchInput(0);
        if (m_MadeCore)
            DeleteGUICore();
        SetHeadlessForced(false);
    }

    void MakeWindow()
    {
        m_Frame = std::make_unique<CMainFrame>();
        ASSERT_NE(m_Frame->CreateMainWindow(SW_SHOWNORMAL, CZQStringW(u"Quor4"), true), nullptr);
        // Creating the window may already queue messages for the control. They are dropped so that
        // the tests count only what their own events cause.
        m_Control->ClearSystemMessages();
    }
    void Inject(EInputEvent kind, uint32 scancode = 0, uint32 modifiers = 0, const std::u16string& text = {})
    {
        SInputEvent event;
        event.m_Kind = kind;
        event.m_Scancode = scancode;
        event.m_Modifiers = modifiers;
        event.m_Text = text;
        m_Frame->m_Window->InjectInputEvent(event);
    }
    void Mouse(EInputEvent kind, int32 button, int32 x, int32 y, int32 clicks = 1)
    {
        SInputEvent event;
        event.m_Kind = kind;
        event.m_Button = button;
        event.m_X = x;
        event.m_Y = y;
        event.m_Clicks = clicks;
        m_Frame->m_Window->InjectInputEvent(event);
    }
    bool Pump() { return m_Frame->PumpMessages(LoadProgramAccelerators(CMainFrame::kAcceleratorTableId)); }
    static CDIEngine& Engine() { return CGUICore::GetInstance()->GetInputEngine(); }
    // Hands out what came in since the last call. The records are copied first, as the dispatch
    // works off the queue, and the swap leaves the client's list empty for the next call.
    SHandedOver Events()
    {
        SHandedOver handed;
        for (const CDIMouseEvent& record : Engine().GetQueuedMouseEvents())
            handed.m_Records.push_back(record);
        Engine().DispatchInput(0);
        handed.m_Keys.swap(m_Client.m_Keys);
        return handed;
    }
    static bool Held(uint32 virtualKey)
    {
        const CKeyDef key(std::vector<uint32>{virtualKey});
        return Engine().IsKeyDown(nullptr, &key, true);
    }
    // The last entry is the key that was just pressed; keys held before it come earlier. The
    // definition must hold at least one key.
    static uint32 LastKey(const CKeyDef& key) { return key.GetVirtualKey(key.GetKeyCount() - 1); }

    bool m_MadeCore = false;
    CTakingClient m_Client;

    std::unique_ptr<CInitFile> m_Settings;
    std::unique_ptr<CMainControl> m_Control;
    std::unique_ptr<CMainFrame> m_Frame;
};

struct SStyleCase
{
    BYTE m_Resizable;
    BYTE m_NoFrame;
    uint32 m_Style;
};

TEST_F(MainFrameTest, StyleFollowsTheSettings)
{
    const SStyleCase cases[] = {
        {1, 0, 0x00CF0000u},
        {0, 0, 0x00CA0000u},
        {1, 1, 0x80080000u},
        {0, 1, 0x80080000u},
    };
    for (const SStyleCase& c : cases) {
        m_Settings->m_ResizableWindow = c.m_Resizable;
        m_Settings->m_NoWindowFrame = c.m_NoFrame;
        CMainFrame frame;
        // The frame takes its style from the settings when it is constructed, so each case needs a
        // new frame. 0x00CF0000 less 0x00CA0000 is 0x00050000, the sizing border and the maximise
        // box. Without a frame the resizable setting makes no difference.
        EXPECT_EQ(frame.m_Style, c.m_Style);
        EXPECT_EQ(frame.m_Active, 1);
        EXPECT_EQ(g_MainFrame, &frame);
    }
    EXPECT_EQ(g_MainFrame, nullptr);
}

TEST_F(MainFrameTest, WindowHasTheSettingsSizeAndResizesToThem)
{
    m_Settings->m_NoWindowFrame = 1;
    MakeWindow();
    EXPECT_EQ(m_Frame->m_Window->GetStyle(), CMainFrame::kStyleNoFrame);
    int32 width = 0;
    int32 height = 0;
    m_Frame->m_Window->GetClientSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    m_Settings->m_ScreenXSize = 800;
    m_Settings->m_ScreenYSize = 600;
    // Changing the settings does not touch an open window; the new size takes effect with this
    // call.
    m_Frame->ResizeToSettings();
    m_Frame->m_Window->GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(MainFrameTest, KeysReachTheInputQueueWithVirtualKeyCharacterAndTime)
{
    MakeWindow();
    Inject(EInputEvent::KeyDown, 4, kModShift);
    // The character arrives as a separate text event after its key-down, and the pump joins the
    // two into one key. The arrow below has no text event, so its character stays 0.
    Inject(EInputEvent::Text, 0, 0, u"A");
    Inject(EInputEvent::KeyUp, 4, kModShift);
    Inject(EInputEvent::KeyDown, 82);
    EXPECT_FALSE(Pump());
    // The key-up in between leaves the key map: the second press holds the
    // arrow alone.
    const std::vector<CKeyDef> keys = Events().m_Keys;
    // Three key events give two keys, because a release is not passed to the client as a key of
    // its own.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].GetKeyCount(), 1);
    EXPECT_EQ(LastKey(keys[0]), static_cast<uint32>('A'));
    EXPECT_EQ(keys[0].GetChar(), static_cast<uint32>(u'A'));
    EXPECT_EQ(keys[1].GetKeyCount(), 1);
    EXPECT_EQ(LastKey(keys[1]), VK_UP);
    EXPECT_EQ(keys[1].GetChar(), 0u);
    EXPECT_FALSE(Held('A'));
}

TEST_F(MainFrameTest, ConsoleKeyGivesAKeyDownButNoCharacter)
{
    MakeWindow();
    Inject(EInputEvent::KeyDown, 49);
    Inject(EInputEvent::Text, 0, 0, u"\\");
    Inject(EInputEvent::KeyUp, 49);
    Pump();
    const std::vector<CKeyDef> keys = Events().m_Keys;
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(LastKey(keys[0]), CMainFrame::kConsoleKey);
    EXPECT_EQ(keys[0].GetChar(), 0u);
    EXPECT_FALSE(Held(CMainFrame::kConsoleKey));
    SWindowMessage left;
    // The backslash text must not remain in the message queue either, or it would turn up as a
    // character at the next pump.
    EXPECT_FALSE(PeekWindowMessage(left, false));
}

TEST_F(MainFrameTest, PrintScreenArrivesAsKeyDownAndKeyUpAtItsRelease)
{
    MakeWindow();
    Inject(EInputEvent::KeyDown, 70);
    Pump();
    // The press alone gives nothing, as Windows reports this key only by its release. The release
    // then has to supply both halves, or the GUI would never see the key.
    EXPECT_TRUE(Events().m_Keys.empty());
    Inject(EInputEvent::KeyUp, 70);
    Pump();
    const std::vector<CKeyDef> keys = Events().m_Keys;
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(LastKey(keys[0]), VK_SNAPSHOT);
    EXPECT_FALSE(Held(VK_SNAPSHOT));
}

TEST_F(MainFrameTest, AltF4AndTheCloseButtonAskForTheQuitDialog)
{
    MakeWindow();
    Inject(EInputEvent::KeyDown, 226, kModAlt);
    Inject(EInputEvent::KeyDown, 61, kModAlt);
    // The pump returns false: Alt+F4 only leaves a request with the control and does not end the
    // program.
    EXPECT_FALSE(Pump());
    EXPECT_EQ(m_Control->m_QuitRequest, 2);
    const std::vector<CKeyDef> keys = Events().m_Keys;
    // Alt reaches the GUI, the F4 that the accelerator took does not.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(LastKey(keys[0]), VK_MENU);

    // F4 alone is an ordinary key.
    m_Control->m_QuitRequest = 0;
    Inject(EInputEvent::KeyUp, 226);
    Inject(EInputEvent::KeyDown, 61);
    Pump();
    EXPECT_EQ(m_Control->m_QuitRequest, 0);

    Inject(EInputEvent::Close);
    EXPECT_FALSE(Pump());
    EXPECT_EQ(m_Control->m_QuitRequest, 2);
    // The window still exists after the close event, so the player can answer the quit dialog and
    // stay in the game.
    EXPECT_NE(m_Frame->m_Window, nullptr);
}

TEST_F(MainFrameTest, QuitMessageEndsThePump)
{
    MakeWindow();
    Inject(EInputEvent::KeyDown, 4);
    PostQuitMessage(0);
    // True means that the quit message was met. The key queued before it is still handed over, and
    // the message is used up, so the next pump returns false.
    EXPECT_TRUE(Pump());
    EXPECT_EQ(Events().m_Keys.size(), 1u);
    EXPECT_FALSE(Pump());
}

TEST_F(MainFrameTest, MouseMessagesKeepSignedPositionsAndSkipTheMiddleDoubleClick)
{
    MakeWindow();
    // A position left of the window has to stay -1; read as an unsigned 16-bit number it would
    // become 65535.
    Mouse(EInputEvent::MouseMove, 0, -1, 300);
    Mouse(EInputEvent::MouseButtonDown, kMouseLeft, 5, 6);
    Mouse(EInputEvent::MouseButtonUp, kMouseLeft, 5, 6);
    Mouse(EInputEvent::MouseButtonDown, kMouseLeft, 5, 6, 2);
    Mouse(EInputEvent::MouseButtonDown, kMouseRight, 7, 8, 2);
    Mouse(EInputEvent::MouseButtonDown, kMouseMiddle, 9, 10);
    Mouse(EInputEvent::MouseButtonUp, kMouseMiddle, 9, 10);
    Mouse(EInputEvent::MouseButtonDown, kMouseMiddle, 9, 10, 2);
    Mouse(EInputEvent::MouseButtonDown, kMouseX1, 1, 1);
    Pump();
    // The double-click messages come out as release and double click, unless
    // the message itself moves the mouse (the right one here); the middle one
    // is not passed, nor are the extra buttons.
    const std::vector<CDIMouseEvent> expected = {
        {-1, 300, 1}, {5, 6, 1}, {5, 6, 3}, {5, 6, 2},  {5, 6, 2},   {5, 6, 19},
        {7, 8, 1},    {7, 8, 4}, {9, 10, 1}, {9, 10, 43}, {9, 10, 42},
    };
    // Each record is x, y and a message id. The first left press at (5, 6) also moves the mouse,
    // so it gives a move (1) and then the press (3). The second press, on the same spot, gives 2
    // and 19. The extra button at (1, 1) leaves no record at all, not even a move.
    EXPECT_EQ(Events().m_Records, expected);
}

TEST_F(MainFrameTest, WheelGivesOneEventPerNotch)
{
    MakeWindow();
    SInputEvent wheel;
    wheel.m_Kind = EInputEvent::MouseWheel;
    wheel.m_Wheel = 2;
    m_Frame->m_Window->InjectInputEvent(wheel);
    wheel.m_Wheel = -1;
    m_Frame->m_Window->InjectInputEvent(wheel);
    Pump();
    std::vector<int32> kinds;
    for (const CDIMouseEvent& record : Events().m_Records)
        kinds.push_back(record.m_MsgID);
    // A wheel value of 2 is split into two forward events, and -1 gives one backward event, in the
    // order in which they were injected.
    EXPECT_EQ(kinds, (std::vector<int32>{CDIEngine::kWheelForward, CDIEngine::kWheelForward, CDIEngine::kWheelBack}));
}

struct SActivityCase
{
    int32 m_ScreenFormat;
    EInputEvent m_Event;
    BYTE m_Active;
};

TEST_F(MainFrameTest, ActivityFollowsFocusInFullScreenAndMinimisingWhenWindowed)
{
    const SActivityCase cases[] = {
        {0, EInputEvent::FocusLost, 0},
        {1, EInputEvent::FocusLost, 1},
        {0, EInputEvent::Minimized, 0},
        {1, EInputEvent::Minimized, 0},
    };
    for (const SActivityCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.m_Event));
        m_Settings->m_ScreenFormat = c.m_ScreenFormat;
        MakeWindow();
        Inject(c.m_Event);
        Pump();
        EXPECT_EQ(m_Frame->m_Active, c.m_Active);
        if (c.m_Active) {
            // Losing the focus in a window changes nothing, so the control must not be told
            // either.
            EXPECT_TRUE(m_Control->m_SystemMessages.empty());
        } else {
            ASSERT_EQ(m_Control->m_SystemMessages.size(), 1u);
            EXPECT_EQ(m_Control->m_SystemMessages[0], (std::vector<int32>{CMainFrame::kActivityMessage, 1, 1}));
        }
        // The old frame has to go before the next round makes one with the new screen format, and
        // messages still waiting for its window are cleared.
        m_Frame.reset();
        ClearWindowMessages();
    }
}

TEST_F(MainFrameTest, TheMainControlSeesItsWindowActiveWhileItHasTheFocus)
{
    EXPECT_FALSE(m_Control->IsWindowActive());
    MakeWindow();
    m_Control->m_MainFrame = m_Frame.get();
    EXPECT_TRUE(m_Control->IsWindowActive());
    m_Frame->m_Window->DropFocusForTest();
    EXPECT_FALSE(m_Control->IsWindowActive());
    m_Frame->m_Window->SetFocus();
    EXPECT_TRUE(m_Control->IsWindowActive());
    // The fixture destroys the frame before the control, so the control must not keep this
    // pointer.
    m_Control->m_MainFrame = nullptr;
}

TEST_F(MainFrameTest, RestoringActivatesAgainAndClipsTheCursorInFullScreen)
{
    MakeWindow();
    EXPECT_TRUE(m_Frame->m_Window->IsCursorClipped());
    Inject(EInputEvent::Minimized);
    Pump();
    EXPECT_EQ(m_Frame->m_Active, 0);
    EXPECT_FALSE(m_Frame->m_Window->IsCursorClipped());
    Inject(EInputEvent::Restored);
    Pump();
    EXPECT_EQ(m_Frame->m_Active, 1);
    EXPECT_TRUE(m_Frame->m_Window->IsCursorClipped());
    // Both changes came before the main control served its list: one message
    // stays, and it tells the latest state.
    ASSERT_EQ(m_Control->m_SystemMessages.size(), 1u);
    // The last number is 0 for an active window and 1 for an inactive one. Minimising queued
    // {message, 1, 1}, and restoring replaced it instead of adding a second entry.
    EXPECT_EQ(m_Control->m_SystemMessages[0], (std::vector<int32>{CMainFrame::kActivityMessage, 1, 0}));
}

TEST_F(MainFrameTest, SmallClientAreasAndWindowedGamesDoNotClipTheCursor)
{
    m_Settings->m_ScreenXSize = 639;
    m_Settings->m_ScreenYSize = 480;
    MakeWindow();
    EXPECT_FALSE(m_Frame->m_Window->IsCursorClipped());
    m_Frame.reset();
    // The width is large enough again, so in the second half only the windowed format keeps the
    // cursor free.
    m_Settings->m_ScreenXSize = 1024;
    m_Settings->m_ScreenFormat = 1;
    MakeWindow();
    EXPECT_FALSE(m_Frame->m_Window->IsCursorClipped());
}

TEST_F(MainFrameTest, NothingIsQueuedBeforeTheMainControlIsInitialised)
{
    m_Control->m_Initialised = 0;
    MakeWindow();
    Inject(EInputEvent::FocusLost);
    Pump();
    // In full screen a lost focus would normally clear this flag. It stays 1 because the control
    // is not initialised.
    EXPECT_EQ(m_Frame->m_Active, 1);
    EXPECT_TRUE(m_Control->m_SystemMessages.empty());
}

TEST_F(MainFrameTest, WindowProcedureAnswers)
{
    MakeWindow();
    CPlatformWindow* window = m_Frame->m_Window;
    // The answer 1 says that the background has been dealt with, so Windows does not erase it. The
    // 0 for SC_KEYMENU below keeps the Alt key from opening the window menu.
    EXPECT_EQ(window->Send(WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(window->Send(WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
    EXPECT_EQ(window->Send(WM_SETCURSOR, 0, 0), 1);
    EXPECT_EQ(window->Send(WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(m_Control->m_QuitRequest, 2);
}

TEST_F(MainFrameTest, WindowedCursorOutsideTheClientAreaIsLeftAlone)
{
    m_Settings->m_ScreenFormat = 1;
    MakeWindow();
    Mouse(EInputEvent::MouseMove, 0, -1, 10);
    // The pump is not needed here, as the refresh uses the pointer position that the injected
    // event has set. At x = -1 the pointer is outside and the cursor is left alone; x = 0 is the
    // first column inside. In full screen -1 makes no difference.
    EXPECT_FALSE(m_Frame->RefreshCursor(true));
    Mouse(EInputEvent::MouseMove, 0, 0, 10);
    EXPECT_TRUE(m_Frame->RefreshCursor(true));
    m_Settings->m_ScreenFormat = 0;
    Mouse(EInputEvent::MouseMove, 0, -1, 10);
    EXPECT_TRUE(m_Frame->RefreshCursor(false));
}

TEST_F(MainFrameTest, LeavingGivesTheScreenSaverBack)
{
    SetScreenSaverEnabled(true);
    {
        CMainFrame frame;
        EXPECT_EQ(frame.m_ScreenSaverWasActive, 1);
        EXPECT_FALSE(IsScreenSaverEnabled());
    }
    EXPECT_TRUE(IsScreenSaverEnabled());
    // The second half starts with the saver off. A frame that always switched it on when leaving
    // would change the user's own setting.
    SetScreenSaverEnabled(false);
    {
        CMainFrame frame;
        EXPECT_EQ(frame.m_ScreenSaverWasActive, 0);
    }
    EXPECT_FALSE(IsScreenSaverEnabled());
    SetScreenSaverEnabled(true);
}

TEST(ProgramAccelerators, OnlyTheMainTableHoldsAltF4)
{
    const SAcceleratorTable table = LoadProgramAccelerators(CMainFrame::kAcceleratorTableId);
    ASSERT_EQ(table.m_Count, 1);
    EXPECT_EQ(table.m_Entries[0].m_Key, VK_F4);
    EXPECT_EQ(table.m_Entries[0].m_Flags, FVIRTKEY | FNOINVERT | FALT);
    EXPECT_EQ(table.m_Entries[0].m_Command, CMainFrame::kQuitCommand);
    // An id with no table gives an empty one, so the pump can use the result without a special
    // case.
    EXPECT_EQ(LoadProgramAccelerators(0x84).m_Count, 0);
}

} // namespace

// A size change gives the layer the client size and the aspect height /
// width, and the console the width and half the height; before either
// exists nothing is touched.
TEST_F(MainFrameTest, ASizeChangeReachesTheLayerAndTheConsole)
{
    MakeWindow();
    // Neither the layer nor the console is set yet, so this call checks only that the missing
    // parts are skipped.
    m_Frame->OnSize(SIZE_RESTORED, 800, 600);
    CALImplementation layer;
    layer.CreateCameraAndLighting();
    CKeyFunctionTable keys;
    CConsole console(&keys);
    console.Init(1024, 384);
    m_Control->m_AL = &layer;
    m_Control->m_Console = &console;
    m_Frame->OnSize(SIZE_RESTORED, 800, 600);
    EXPECT_EQ(layer.GetStartSettings().m_Width, 800);
    EXPECT_EQ(layer.GetStartSettings().m_Height, 600);
    // 600 / 800 = 0.75, and every camera slot has to get it, not just the one in use.
    for (int32 slot = 0; slot < CALCameraHandle::kSlotCount; ++slot)
        EXPECT_FLOAT_EQ(layer.GetCameraHandle()->GetAspect(slot), 0.75f) << slot;
    console.Print("line");
    // Half of 600 is 300; 300 / 12 = 25 rows, less one gives 24. The starting height of 384 would
    // have given 31.
    EXPECT_EQ(console.GetRowCount(), 300 / 12 - 1);
    // A minimised window keeps the sizes.
    m_Frame->OnSize(SIZE_MINIMIZED, 0, 0);
    console.Print("line");
    EXPECT_EQ(console.GetRowCount(), 24);
    EXPECT_EQ(layer.GetStartSettings().m_Width, 800);
    // The layer and the console are locals of this test, while the control lives until TearDown.
    // Its pointers are cleared before the two objects are destroyed.
    m_Control->m_AL = nullptr;
    m_Control->m_Console = nullptr;
}

// A new size asks the GUI to lay its windows out again, at its own step.
TEST_F(MainFrameTest, ASizeChangeAsksTheGUIToLayItsWindowsOutAgain)
{
    MakeWindow();
    CGUICore* core = CGUICore::GetInstance();
    ASSERT_NE(core, nullptr);
    CRecordingRenderer renderer;
    GUIRenderer* previous = GetGUIRenderer();
    SetGUIRenderer(&renderer);
    // The first step serves any layout request that making the window has left, so the request
    // seen below comes from the size change.
    core->RenderStep();
    EXPECT_FALSE(core->IsLayoutRequested());
    m_Frame->OnSize(SIZE_RESTORED, 800, 600);
    EXPECT_TRUE(core->IsLayoutRequested());
    core->RenderStep();
    EXPECT_FALSE(core->IsLayoutRequested());
    // The recording renderer is a local object and the core may outlive the test, so the earlier
    // renderer is put back.
    SetGUIRenderer(previous);
}
