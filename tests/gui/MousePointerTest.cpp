/*
 * Checks how the mouse pointer picks the cursor to show, loads cursors from picture files, reports
 * a stalled program and works with its window and the input engine. Time comes from a manual clock
 * that stands still until a test advances it, so gaps are exact to the millisecond. Cursor calls
 * collect in a shared record that TakeCursorCallsForTest returns and empties, which is why tests
 * drain it before the part they measure. Most tests call the pointer's steps directly; one lets
 * the real watchdog thread run and polls for its effect.
 */
#include "engine/services/PNG.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/input/DIEngine.h"
#include "gui/input/MousePointer.h"
#include "platform/Window.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Platform;

namespace
{

// Holds the pointer under test together with what it depends on: the clock, an optional headless
// window and a temporary folder for cursor files.
class MousePointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The replaced clock is kept so that TearDown can put it back. The pointer already exists
        // by now, so it is handed the manual clock separately for its watchdog.
        m_Previous = SetClock(&m_Clock);
        m_Pointer->SetWatchClock(&m_Clock);
        // Drops calls recorded before this test, which would otherwise be counted as its own.
        TakeCursorCallsForTest();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_Folder = std::filesystem::temp_directory_path() / ("quor_pointer_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        // The pointer goes first, because it may still refer to the window and, through its
        // watchdog, to the clock. Deleting a null window is harmless for tests that made none.
        m_Pointer.reset();
        delete m_Window;
        SetClock(m_Previous);
        std::filesystem::remove_all(m_Folder);
    }

    // The fixture keeps the window and deletes it in TearDown. A second call overwrites m_Window,
    // so a test that needs several windows deletes the old one first.
    CPlatformWindow* MakeWindow(int32 width, int32 height)
    {
        SWindowCreateParams params;
        params.m_Title = u"Pointer";
        params.m_ClientWidth = width;
        params.m_ClientHeight = height;
        params.m_Headless = true;
        m_Window = CPlatformWindow::Create(params);
        return m_Window;
    }

    // A 32 x 32 picture with an optional ".hot" file beside it.
    CZQString WriteCursor(const char* name, const char* hot)
    {
        std::vector<BYTE> pixels(32 * 32 * 4, 0);
        // Sets the fourth byte of each pixel (3, 7, 11 and so on) to 255 and leaves the colour
        // bytes at 0, which gives an opaque picture.
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 255;
        const std::string path = (m_Folder / (std::string(name) + ".png")).string();
        EXPECT_TRUE(WritePNGFile(path.c_str(), 32, 32, 4, pixels.data(), 0));
        // A null hot spot writes no file, which is a different case from a file with bad content.
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the path is returned.
        if (hot != nullptr)
            std::ofstream((m_Folder / (std::string(name) + ".hot")).string()) << hot;
        return CZQString(path.c_str());
    }

    // Polls with real time, at most two seconds.
    template <class TCondition>
    static bool WaitFor(TCondition condition)
    {
        // Real sleeping is needed because the watchdog runs on its own thread while the manual
        // clock stands still. 400 rounds of 5 ms make the two seconds, and the check after the
        // loop catches a change during the last sleep.
        for (int32 i = 0; i < 400; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }

    // Declared before the pointer, so the clock is destroyed after it and outlives a watchdog that
    // still reads it.
    CManualClock m_Clock{100000};
    IClock* m_Previous = nullptr;
    CPlatformWindow* m_Window = nullptr;
    std::filesystem::path m_Folder;
    std::unique_ptr<CMousePointer> m_Pointer = std::make_unique<CMousePointer>();
};

TEST_F(MousePointerTest, TheShownPointerFollowsForcedAndCurrentPointers)
{
    struct SCase
    {
        int32 m_Current;
        int32 m_Forced;
        int32 m_Shown;
    };
    const SCase cases[] = {
        {7, 1, 7},    // 1 forces nothing
        {7, 0, 0},    // 0 hides whatever the current pointer
        {7, 43, 43},
        {0, 1, 0},
        {12, 22, 22},
    };
    CMousePointer& pointer = *m_Pointer;
    // One pointer serves all rows, but both values are set anew in each, so nothing carries over
    // from the row before.
    for (const SCase& c : cases) {
        pointer.SetPointer(c.m_Current);
        pointer.SetForcedPointer(c.m_Forced);
        EXPECT_EQ(pointer.GetShownPointer(), c.m_Shown) << c.m_Current << " " << c.m_Forced;
    }
}

TEST_F(MousePointerTest, PointerNamesAreFoundWithoutCase)
{
    struct SCase
    {
        const char* m_Name;
        int32 m_Number;
    };
    const SCase cases[] = {
        {"WAIT", 43}, {"wait", 43}, {"NoCursor", 0}, {"normal_FLASH", 2}, {"PICKUP", 19},
        {"hand_drop_disable_ani", 49}, {"nosuchpointer", 1}, {"", 1}, {nullptr, 1},
    };
    for (const SCase& c : cases) {
        // Starting from 25 shows that an unknown, empty or null name really sets pointer 1 and
        // does not just leave the old one in place.
        m_Pointer->SetPointer(25);
        m_Pointer->SetPointerByName(c.m_Name);
        EXPECT_EQ(m_Pointer->GetPointer(), c.m_Number) << (c.m_Name ? c.m_Name : "null");
    }
    // The reverse lookup gives the stored spelling, \"Wait\", whatever case was used to find it. A
    // number without a name gives an empty string, not null.
    EXPECT_STREQ(CMousePointer::GetPointerName(43), "Wait");
    EXPECT_STREQ(CMousePointer::GetPointerName(50), "");
}

TEST_F(MousePointerTest, BusyIsShownAfterTheGapAndClearedAfterTheNextHeartbeat)
{
    CMousePointer& pointer = *m_Pointer;
    pointer.SetForcedPointer(22);
    pointer.Heartbeat();
    pointer.WatchStep();
    // 600 ms is beyond the 500 ms limit used below, so detection being off is the one reason that
    // busy stays hidden.
    m_Clock.Advance(600);
    pointer.WatchStep();
    EXPECT_FALSE(pointer.IsBusyShown()) << "busy detection is off";

    pointer.SetBusyDetection(true);
    // A fresh heartbeat restarts the gap. At 500 ms the pointer is not yet busy, at 501 ms it is,
    // so the limit itself still counts as in time.
    pointer.Heartbeat();
    m_Clock.Advance(500);
    pointer.WatchStep();
    EXPECT_FALSE(pointer.IsBusyShown()) << "exactly 500 ms";
    m_Clock.Advance(1);
    pointer.WatchStep();
    EXPECT_TRUE(pointer.IsBusyShown());
    EXPECT_EQ(pointer.GetShownPointer(), 43) << "even with a forced pointer";
    // The heartbeat only moves the time stamp; clearing is left to WatchStep. The forced pointer
    // 22 was kept meanwhile and shows again afterwards.
    pointer.Heartbeat();
    EXPECT_TRUE(pointer.IsBusyShown()) << "until the watchdog's next pass";
    pointer.WatchStep();
    EXPECT_FALSE(pointer.IsBusyShown());
    EXPECT_EQ(pointer.GetShownPointer(), 22);

    // The tick count wraps; the difference is unsigned.
    m_Clock.m_Ms = 0xFFFFFF00ll;
    pointer.Heartbeat();
    // The start lies 256 below 2^32, so after 496 ms a 32-bit count has wrapped to 240. The
    // unsigned difference is still 496, under the limit; six more make 502, over it. A signed or
    // direct comparison would go wrong here.
    m_Clock.Advance(496);
    pointer.WatchStep();
    EXPECT_FALSE(pointer.IsBusyShown());
    m_Clock.Advance(6);
    pointer.WatchStep();
    EXPECT_TRUE(pointer.IsBusyShown());
}

TEST_F(MousePointerTest, TheWatchdogThreadRaisesBusyAndEndsWithThePointer)
{
    CMousePointer& pointer = *m_Pointer;
    pointer.SetBusyDetection(true);
    // An empty list loads no pictures, yet the pointer counts as initialised and has its thread,
    // as the next checks expect.
    EXPECT_TRUE(pointer.LoadCursors({}));
    EXPECT_TRUE(pointer.IsInitialised());
    EXPECT_NE(pointer.GetThreadHandle(), nullptr);
    EXPECT_STREQ(pointer.GetThreadName().GetString(), "MousePointer");
    EXPECT_TRUE(pointer.Init()) << "a second Init does nothing";
    // Ties the gap to the clock's present value, so the 501 ms advance is enough by itself. The
    // polling that follows waits for the thread to take its next pass.
    pointer.Heartbeat();
    m_Clock.Advance(501);
    EXPECT_TRUE(WaitFor([&] { return pointer.IsBusyShown(); }));
    pointer.Heartbeat();
    EXPECT_TRUE(WaitFor([&] { return !pointer.IsBusyShown(); }));
    // The thread is still running here, so destroying the pointer tests its ending as well.
    // TearDown's own reset then finds nothing left to do.
    m_Pointer.reset();
}

TEST_F(MousePointerTest, CursorFilesGiveCursorsWithTheirHotSpots)
{
    // The position in the list is the pointer number, and entries left empty have no cursor file.
    std::vector<CZQString> files(CMousePointer::kPointerCount);
    files[1] = WriteCursor("normal", "5 7\n");
    files[43] = WriteCursor("wait", nullptr);
    files[3] = (m_Folder / "missing.png").string().c_str();
    // The picture is 32 wide, so its columns run from 0 to 31 and a hot spot at 40 lies outside.
    files[4] = WriteCursor("badhot", "40 2");
    m_Pointer->LoadCursors(files);
    std::vector<SCursorCall> made;
    for (const SCursorCall& call : TakeCursorCallsForTest()) {
        if (call.m_Kind == ECursorCall::Create)
            made.push_back(call);
    }
    // Cursors are created in order of pointer number, not in the order the files were written: 1,
    // 4, then 43. The missing file for 3 creates none. The assertion also guards the indexing
    // below.
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].m_X, 5);
    EXPECT_EQ(made[0].m_Y, 7);
    EXPECT_EQ(made[1].m_X, 0) << "a hot spot outside the picture is the corner";
    // Pointer 43 has no hot spot file, which gives the corner as well.
    EXPECT_EQ(made[2].m_X, 0);
    EXPECT_EQ(m_Pointer->GetCursor(1), made[0].m_Value);
    EXPECT_EQ(m_Pointer->GetCursor(4), made[1].m_Value);
    EXPECT_EQ(m_Pointer->GetCursor(43), made[2].m_Value);
    EXPECT_EQ(m_Pointer->GetCursor(3), 0u);
    EXPECT_EQ(m_Pointer->GetCursor(77), m_Pointer->GetCursor(0)) << "the lowest number for an unknown one";
    EXPECT_EQ(CMousePointer().GetCursor(1), 0u) << "no cursors";
}

TEST_F(MousePointerTest, TheCursorStepShowsArrowsForMissingFilesAndHidesOnlyPointerZero)
{
    std::vector<CZQString> files(CMousePointer::kPointerCount);
    files[1] = WriteCursor("normal", nullptr);
    CMousePointer& pointer = *m_Pointer;
    pointer.LoadCursors(files);
    const HCURSOR normal = pointer.GetCursor(1);
    // Removes the Create calls from loading, so the first step sees just what ApplyShownCursor
    // does.
    TakeCursorCallsForTest();

    struct SStep
    {
        int32 m_Forced;
        bool m_Force;
        std::vector<std::pair<ECursorCall, uint32>> m_Calls;
    };
    // The rows depend on their order: each lists just the calls needed to get from the state left
    // by the row before. Returning from hidden to pointer 1 therefore needs both Show and Set,
    // while going from 1 to 43 needs Set alone.
    const SStep steps[] = {
        {1, false, {{ECursorCall::Show, 1}, {ECursorCall::Set, normal}}},
        {1, false, {}},                            // unchanged: nothing set
        {1, true, {{ECursorCall::Set, normal}}},   // forced by the window
        {43, false, {{ECursorCall::Set, 0}}},      // no file: the system arrow
        {0, false, {{ECursorCall::Show, 0}}},      // hidden
        {1, false, {{ECursorCall::Show, 1}, {ECursorCall::Set, normal}}},
    };
    for (const SStep& step : steps) {
        // Forced pointer 1 forces nothing, so those rows show the current pointer, which this test
        // leaves at its initial value.
        pointer.SetForcedPointer(step.m_Forced);
        pointer.ApplyShownCursor(step.m_Force);
        std::vector<std::pair<ECursorCall, uint32>> calls;
        for (const SCursorCall& call : TakeCursorCallsForTest())
            calls.emplace_back(call.m_Kind, call.m_Value);
        EXPECT_EQ(calls, step.m_Calls) << step.m_Forced;
    }
}

TEST_F(MousePointerTest, ClippingNeedsAClientAreaOfAtLeast640By480)
{
    struct SCase
    {
        int32 m_Width;
        int32 m_Height;
        bool m_Clipped;
    };
    // The second and third rows are one pixel short in one direction each, so both limits are
    // tested separately and as inclusive.
    const SCase cases[] = {{640, 480, true}, {639, 480, false}, {640, 479, false}, {1024, 768, true}};
    for (const SCase& c : cases) {
        // Assigning the new pointer destroys the old one before its window is deleted, so no
        // pointer is left with a window that is gone.
        m_Pointer = std::make_unique<CMousePointer>();
        delete m_Window;
        CMousePointer& pointer = *m_Pointer;
        pointer.SetWindow(MakeWindow(c.m_Width, c.m_Height));
        pointer.SetClipToWindow(true);
        EXPECT_EQ(m_Window->IsCursorClipped(), c.m_Clipped) << c.m_Width << " x " << c.m_Height;
        // A heartbeat must neither drop a clip that is in force nor start one on a window that is
        // too small.
        pointer.Heartbeat();
        EXPECT_EQ(m_Window->IsCursorClipped(), c.m_Clipped);
        pointer.SetClipToWindow(false);
        EXPECT_FALSE(m_Window->IsCursorClipped());
    }
}

TEST_F(MousePointerTest, CenterPointerMovesToTheScreenCentreAndSendsAMove)
{
    // The core has to exist before the screen size is set and the input engine is fetched.
    ASSERT_TRUE(CreateGUICore());
    CGUIScreen::GetInstance()->SetScreenSize(1024, 768);
    CMousePointer& pointer = *m_Pointer;
    pointer.SetWindow(MakeWindow(1024, 768));
    // Half of 1024 x 768 is 512, 384. The same point must turn up in the pointer, the window's
    // cursor, the input engine and the queued record.
    pointer.CenterPointer(true);
    int32 x = 0;
    int32 y = 0;
    pointer.GetPosition(x, y);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    ASSERT_TRUE(m_Window->GetCursorPos(x, y));
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    CDIEngine& input = CGUICore::GetInstance()->GetInputEngine();
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 512);
    const std::deque<CDIMouseEvent> records = input.GetQueuedMouseEvents();
    // Stops the test on an empty queue, since the next lines read the first record.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_MsgID, CDIEngine::kMouseMoved);
    EXPECT_EQ(records[0].m_MouseXPos, 512);
    EXPECT_EQ(records[0].m_MouseYPos, 384);
    // Without a move only the position changes.
    CGUIScreen::GetInstance()->SetScreenSize(801, 601);
    // The odd size shows the rounding: 801 / 2 gives 400 and 601 / 2 gives 300. The queue still
    // holds just the one record from the first call.
    pointer.CenterPointer(false);
    pointer.GetPosition(x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    EXPECT_EQ(input.GetQueuedMouseEvents().size(), 1u);
    DeleteGUICore();
}

TEST_F(MousePointerTest, MouseMessagesSetThePositionAndCaptureTheMouse)
{
    ASSERT_TRUE(CreateGUICore());
    CDIEngine& input = CGUICore::GetInstance()->GetInputEngine();
    CPlatformWindow* window = MakeWindow(800, 600);
    input.OnMouseMessage(WM_MOUSEMOVE, 33, 44, 1000, window);
    int32 x = 0;
    int32 y = 0;
    // The input engine reports to the shared instance, so the position is read there and not from
    // the fixture's m_Pointer.
    CMousePointer::Instance().GetPosition(x, y);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);
    struct SCase
    {
        uint32 m_Message;
        bool m_Captured;
    };
    // Presses and releases alternate, so each row has to flip the capture state left by the one
    // before; a message without effect would fail its row.
    const SCase cases[] = {{WM_LBUTTONDOWN, true}, {WM_LBUTTONUP, false}, {WM_RBUTTONDOWN, true},
                           {WM_RBUTTONUP, false},  {WM_MBUTTONDOWN, true}, {WM_MBUTTONUP, false}};
    for (const SCase& c : cases) {
        input.OnMouseMessage(c.m_Message, 33, 44, 1000, window);
        EXPECT_EQ(window->IsMouseCaptured(), c.m_Captured) << c.m_Message;
    }
    DeleteGUICore();
}
} // namespace
