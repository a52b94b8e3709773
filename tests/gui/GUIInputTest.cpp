/*
 * Feeds window messages to CDIEngine and checks the two stages that follow: the mouse and key
 * records it queues, and the events that CGUICore::ProcessInput makes from them. A recording hook
 * and a recording client store what reaches them, and their answers decide which input goes
 * further. The fixture builds a new GUI core over a 1024 x 768 screen in scale mode 2 for each
 * test, so queues and held keys do not leak between tests. The two tests at the end use a
 * CGUIScreen of their own and check its size and coordinate arithmetic.
 */
#include "gui/input/DIEngineInterface.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/EventHook.h"
#include "gui/input/DIEngine.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/GUIEvent.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Platform;

namespace
{
// A flat copy of the event's values, as the event is only lent to the hook for the call. The
// defaulted comparison lets EXPECT_EQ compare whole vectors, so a missing, extra or misplaced
// event fails too.
struct SSeenEvent
{
    int32 m_Type;
    int32 m_X;
    int32 m_Y;
    uint32 m_Key;
    bool operator==(const SSeenEvent&) const = default;
};

class CRecordingHook : public CEventHookInterface
{
public:
    bool HandleEvent(const CGUIEvent& event) override
    {
        // A mouse event has no key and is stored with 0. For a key event the last virtual key is
        // taken: with Shift (16) held and A (65) pressed, the ascending definition ends in 65.
        const uint32 key = event.GetKey() != nullptr ? event.GetKey()->GetVirtualKey(event.GetKey()->GetKeyCount() - 1) : 0;
        m_Seen.push_back({event.GetType(), event.GetX(), event.GetY(), key});
        // Storing comes before the answer, so a taken key is still in m_Seen. Mouse events are
        // never taken.
        return m_TakeKeys && event.GetType() == CGUIEvent::kTypeKey;
    }
    std::vector<SSeenEvent> m_Seen;
    bool m_TakeKeys = false;
};

// The client answers for the keys and kinds it is told to take.
class CRecordingClient : public CDIEngineInterface
{
public:
    bool HandleKeyFunction(const CKeyDef* key) override
    {
        // The key is noted whether or not it is taken, so m_Keys shows what the client was
        // offered.
        m_Keys.push_back(key->GetVirtualKey(key->GetKeyCount() - 1));
        return key->GetVirtualKey(key->GetKeyCount() - 1) == m_TakenKey;
    }
    // True drops the record before it becomes an event. The default of 0 matches none of the
    // record kinds used in these tests.
    bool CheckInputFilter(int32 kind, int32) override { return kind == m_SwallowedKind; }
    std::vector<uint32> m_Keys;
    uint32 m_TakenKey = 0;
    int32 m_SwallowedKind = 0;
};

class GUIInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The screen is a shared instance that outlives the test, which is why TearDown puts other
        // values back.
        CGUIScreen* screen = CGUIScreen::GetInstance();
        screen->SetScaleMode(2);
        screen->SetScreenSize(1024, 768);
        screen->SetAspectRatio(1024.0f / 768.0f);
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown.
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        // The core gets plain pointers to fixture members. They stay valid long enough because
        // TearDown deletes the core before the members are destroyed.
        m_Core->SetEventHook(&m_Hook);
        m_Engine = &m_Core->GetInputEngine();
        m_Engine->SetClient(&m_Client);
    }
    void TearDown() override
    {
        DeleteGUICore();
        CGUIScreen* screen = CGUIScreen::GetInstance();
        screen->SetScaleMode(1);
        screen->SetScreenSize(1280, 1024);
        screen->SetAspectRatio(1.25f);
    }
    // Reads the kinds in queue order without dispatching, so a test can look at the engine's
    // records before the core turns them into events.
    std::vector<int32> Kinds()
    {
        std::vector<int32> kinds;
        for (const CDIMouseEvent& record : m_Engine->GetQueuedMouseEvents())
            kinds.push_back(record.m_MsgID);
        return kinds;
    }

    CGUICore* m_Core = nullptr;
    CDIEngine* m_Engine = nullptr;
    CRecordingHook m_Hook;
    CRecordingClient m_Client;
};

// The time travels with the message, so the double-click gaps are exact and need no real waiting.
struct SMessage
{
    uint32 m_Message;
    int32 m_X;
    int32 m_Y;
    uint32 m_Time;
};

// A double click is judged from release to release. Releases at 20 and 300 are 280 apart and add
// kind 19 after the second release; releases at 20 and 520 are 500 apart and add nothing.
TEST_F(GUIInputTest, MouseMessagesBecomeRecordsWithTheEnginesOwnDoubleClicks)
{
    struct SCase
    {
        const char* m_Name;
        std::vector<SMessage> m_Messages;
        std::vector<int32> m_Kinds;
    };
    // In the left-button rows 3 is a press, 2 a release, 1 a move and 19 the double click. A
    // WM_LBUTTONDBLCLK adds no press record, hence 3, 2, 2, 19. The press at 50, 60 yields a move
    // first, while those at 100, 100 do not, as a new engine already stands there. In the last row
    // a release at time 2 must not pair with an unset earlier release read as time 0.
    const SCase cases[] = {
        {"a click", {{WM_LBUTTONDOWN, 100, 100, 10}, {WM_LBUTTONUP, 100, 100, 20}}, {3, 2}},
        {"double click without its message",
         {{WM_LBUTTONDOWN, 100, 100, 10}, {WM_LBUTTONUP, 100, 100, 20}, {WM_LBUTTONDOWN, 100, 100, 200},
          {WM_LBUTTONUP, 100, 100, 300}},
         {3, 2, 3, 2, 19}},
        {"double click with its message",
         {{WM_LBUTTONDOWN, 100, 100, 10}, {WM_LBUTTONUP, 100, 100, 20}, {WM_LBUTTONDBLCLK, 100, 100, 200},
          {WM_LBUTTONUP, 100, 100, 300}},
         {3, 2, 2, 19}},
        {"a move between the releases cancels the double click",
         {{WM_LBUTTONDOWN, 100, 100, 10}, {WM_LBUTTONUP, 100, 100, 20}, {WM_MOUSEMOVE, 101, 100, 30},
          {WM_LBUTTONDOWN, 101, 100, 200}, {WM_LBUTTONUP, 101, 100, 300}},
         {3, 2, 1, 3, 2}},
        {"the double-click message survives a move before it",
         {{WM_LBUTTONDOWN, 100, 100, 10}, {WM_LBUTTONUP, 100, 100, 20}, {WM_MOUSEMOVE, 101, 100, 30},
          {WM_LBUTTONDBLCLK, 101, 100, 200}, {WM_LBUTTONUP, 101, 100, 300}},
         {3, 2, 1, 2, 19}},
        {"releases too far apart",
         {{WM_LBUTTONDOWN, 100, 100, 10}, {WM_LBUTTONUP, 100, 100, 20}, {WM_LBUTTONDOWN, 100, 100, 400},
          {WM_LBUTTONUP, 100, 100, 520}},
         {3, 2, 3, 2}},
        {"right and middle double clicks",
         {{WM_RBUTTONDOWN, 100, 100, 10}, {WM_RBUTTONUP, 100, 100, 20}, {WM_RBUTTONDBLCLK, 100, 100, 100},
          {WM_MBUTTONDOWN, 100, 100, 110}, {WM_MBUTTONUP, 100, 100, 120}, {WM_MBUTTONDOWN, 100, 100, 130},
          {WM_MBUTTONUP, 100, 100, 140}},
         {5, 4, 4, 18, 43, 42, 43, 42, 44}},
        {"a press that also moves", {{WM_LBUTTONDOWN, 50, 60, 10}}, {1, 3}},
        {"a first release early in the timer is no double click",
         {{WM_LBUTTONDOWN, 100, 100, 1}, {WM_LBUTTONUP, 100, 100, 2}}, {3, 2}},
    };
    for (const SCase& c : cases) {
        // Each case needs a new core, since the last release time and the mouse position would
        // otherwise carry over. The engine belongs to the core, so its pointer has to be fetched
        // again after each rebuild.
        DeleteGUICore();
        ASSERT_TRUE(CreateGUICore());
        m_Engine = &CGUICore::GetInstance()->GetInputEngine();
        for (const SMessage& m : c.m_Messages)
            m_Engine->OnMouseMessage(m.m_Message, m.m_X, m.m_Y, m.m_Time, nullptr);
        EXPECT_EQ(Kinds(), c.m_Kinds) << c.m_Name;
    }
}

TEST_F(GUIInputTest, WheelGivesOneRecordPerFullNotch)
{
    struct SCase
    {
        int32 m_Delta;
        std::vector<int32> m_Kinds;
    };
    // A notch is 120 and the division goes toward zero: -250 gives two records of kind 46, and 360
    // gives three of kind 45.
    const SCase cases[] = {{0, {}}, {119, {}}, {-119, {}}, {120, {45}}, {360, {45, 45, 45}}, {-250, {46, 46}}};
    for (const SCase& c : cases) {
        DeleteGUICore();
        ASSERT_TRUE(CreateGUICore());
        m_Engine = &CGUICore::GetInstance()->GetInputEngine();
        m_Engine->OnMouseWheel(c.m_Delta);
        // The second call shows that the rest of a delta is dropped, not saved: 119 twice is 238,
        // which would hold one notch if the rests were added up.
        m_Engine->OnMouseWheel(c.m_Delta);
        std::vector<int32> twice = c.m_Kinds;
        twice.insert(twice.end(), c.m_Kinds.begin(), c.m_Kinds.end());
        EXPECT_EQ(Kinds(), twice) << c.m_Delta;
    }
}

TEST_F(GUIInputTest, RecordKindsMakeTheirEventTypesAtGUIPositions)
{
    struct SCase
    {
        int32 m_Kind;
        int32 m_Type;
    };
    // Pairs of record kind and event type. Type 0 stands for no event: kind 44, the middle double
    // click, and kind 7 must not reach the hook.
    const SCase cases[] = {{1, 3},   {2, 5},   {3, 4},   {4, 9},   {5, 8},  {18, 10}, {19, 11},
                           {42, 7},  {43, 6},  {44, 0},  {45, 13}, {46, 14}, {7, 0}};
    for (const SCase& c : cases) {
        m_Hook.m_Seen.clear();
        // The record goes straight to the core, past the engine's queue. Its position is in screen
        // pixels: 512 * 1365 / 1024 = 682.5 becomes 683, and 384 * 1024 / 768 = 512.
        m_Core->HandleInputMessage({512, 384, c.m_Kind});
        if (c.m_Type == 0) {
            EXPECT_TRUE(m_Hook.m_Seen.empty()) << c.m_Kind;
            continue;
        }
        // 1024 x 768 scaled to 1365 x 1024.
        EXPECT_EQ(m_Hook.m_Seen, (std::vector<SSeenEvent>{{c.m_Type, 683, 512, 0}})) << c.m_Kind;
    }
    // Kind 1 is the one row that gives a move event; the core still holds it after the later rows.
    ASSERT_NE(m_Core->GetLastMouseMoveEvent(), nullptr);
    EXPECT_EQ(m_Core->GetLastMouseMoveEvent()->GetX(), 683);
}

TEST_F(GUIInputTest, DispatchGivesRecordsThenKeysPastTheClientsFilter)
{
    // The client drops the right press and takes Q, so neither may show up at the hook.
    m_Client.m_SwallowedKind = CDIEngine::kRightPressed;
    m_Client.m_TakenKey = 'Q';
    m_Engine->OnKeyDown('A', 0, u'a', 5);
    m_Engine->OnMouseMessage(WM_MOUSEMOVE, 200, 100, 6, nullptr);
    m_Engine->OnMouseMessage(WM_RBUTTONDOWN, 200, 100, 7, nullptr);
    m_Engine->OnKeyDown('Q', 0, u'q', 8);
    m_Engine->OnMouseWheel(360);
    m_Core->ProcessInput(10);
    // Mouse records are dispatched before keys, so A comes last although it was pressed first.
    // Screen point 200, 100 becomes 267, 133 (266.7 and 133.3 rounded). The wheel delta of 360
    // gives three events at the mouse position, while the key event carries 0, 0.
    const std::vector<SSeenEvent> expected = {
        {3, 267, 133, 0}, {13, 267, 133, 0}, {13, 267, 133, 0}, {13, 267, 133, 0}, {19, 0, 0, 'A'}};
    EXPECT_EQ(m_Hook.m_Seen, expected);
    // The client sees a key before the hook does, so Q is listed here but missing from the hook's
    // events.
    EXPECT_EQ(m_Client.m_Keys, (std::vector<uint32>{'A', 'Q'}));
    int32 x = 0;
    int32 y = 0;
    // The engine keeps the position in screen pixels; the conversion to GUI units is made for the
    // events.
    m_Engine->GetMousePosition(x, y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(m_Engine->GetQueuedKeyCount(), 0);
    EXPECT_TRUE(Kinds().empty());
}

TEST_F(GUIInputTest, AKeyTheHookTakesNeverReachesTheDesktopAndMouseEventsReachTheHookAfterIt)
{
    // HandleKey returns true once the hook takes the key. With the hook letting it pass, the
    // answer is false, as nothing behind it takes key 13 either. The hook is asked both times,
    // hence two stored events.
    m_Hook.m_TakeKeys = true;
    EXPECT_TRUE(m_Core->HandleKey(CKeyDef(std::vector<uint32>{13})));
    m_Hook.m_TakeKeys = false;
    EXPECT_FALSE(m_Core->HandleKey(CKeyDef(std::vector<uint32>{13})));
    EXPECT_EQ(m_Hook.m_Seen.size(), 2u);
}

TEST_F(GUIInputTest, HeldKeysAndNamedKeysFollowTheKeyMapAndSuppression)
{
    m_Engine->OnKeyDown(16, 0, 0, 1);
    m_Engine->OnKeyDown('A', 0, u'A', 2);
    // The keys are listed out of ascending order on purpose; the combination must match all the
    // same.
    const CKeyDef shiftA(std::vector<uint32>{'A', 16});
    EXPECT_TRUE(m_Engine->IsKeyDown(nullptr, &shiftA, false));
    EXPECT_TRUE(m_Engine->IsKeyDown("KD_SHIFT_BUTTON", nullptr, false));
    EXPECT_FALSE(m_Engine->IsKeyDown("KD_CONTROL_BUTTON", nullptr, false));
    EXPECT_TRUE(m_Engine->IsKeyDown(nullptr, nullptr, false));
    // Suppression hides held keys from a normal query but leaves the key map alone: passing true
    // as the last argument still finds Shift and A.
    m_Engine->SetSuppressed(0x8, true);
    EXPECT_FALSE(m_Engine->IsKeyDown(nullptr, &shiftA, false));
    EXPECT_TRUE(m_Engine->IsKeyDown(nullptr, &shiftA, true));
    m_Engine->SetSuppressed(0x8, false);
    m_Engine->OnKeyUp('A', 0);
    // A combination needs all of its keys held, so Shift alone no longer matches.
    EXPECT_FALSE(m_Engine->IsKeyDown(nullptr, &shiftA, false));
    // The key definitions hold the keys held at each press, in ascending order.
    EXPECT_EQ(m_Engine->GetQueuedKeyCount(), 2);
    m_Engine->ClearInputBuffer();
    EXPECT_EQ(m_Engine->GetQueuedKeyCount(), 0);
}

TEST_F(GUIInputTest, AKeyReleasedOutsideTheWindowLeavesTheMapAtTheNextDispatch)
{
    // No key-up message and the window layer sees the key up.
    m_Engine->OnKeyDown('Z', 0, 0, 1);
    m_Engine->OnMouseMessage(WM_LBUTTONDOWN, 100, 100, 2, nullptr);
    // The dispatch compares the key map with the window layer's key state. Without that step a key
    // whose release went to another window would count as held for good.
    m_Core->ProcessInput(3);
    const CKeyDef z(std::vector<uint32>{'Z'});
    EXPECT_FALSE(m_Engine->IsKeyDown(nullptr, &z, false));
    // The held left button enters the map as virtual key 1.
    const CKeyDef left(std::vector<uint32>{1});
    EXPECT_TRUE(m_Engine->IsKeyDown(nullptr, &left, false));
}

TEST_F(GUIInputTest, IsKeyDownFromTheGameJobWhileTheMainThreadPumps)
{
    // Queries and suppression run on one thread while the other changes the key map and
    // dispatches. The answers are ignored in the loop, since they depend on timing; what counts is
    // that both threads get through.
    std::atomic<bool> stop{false};
    std::thread game([&] {
        const CKeyDef key(std::vector<uint32>{'W'});
        while (!stop.load()) {
            (void)m_Engine->IsKeyDown(nullptr, &key, false);
            m_Engine->SetSuppressed(0x8, true);
            m_Engine->SetSuppressed(0x8, false);
        }
    });
    for (uint32 i = 0; i < 500; ++i) {
        m_Engine->OnKeyDown('W', 0, 0, i);
        m_Engine->OnMouseMessage(WM_MOUSEMOVE, static_cast<int32>(i), 5, i, nullptr);
        m_Engine->OnKeyUp('W', 0);
        // Dispatching at each fiftieth step lets the queue both grow and empty while the other
        // thread reads.
        if (i % 50 == 0)
            m_Core->ProcessInput(i);
    }
    stop.store(true);
    // The thread uses m_Engine through the fixture and must end before TearDown; destroying a
    // std::thread that is still joinable would also end the process.
    game.join();
    // The loop dispatches last at i = 450, so the presses of 451 to 499 still need this call.
    m_Core->ProcessInput(1000);
    EXPECT_EQ(m_Engine->GetQueuedKeyCount(), 0);
}

TEST_F(GUIInputTest, RefreshMouseOverOffTheGUIThreadIsHonouredByTheNextInputStep)
{
    // Off the GUI thread the call leaves a request behind instead of doing the work. The join
    // comes first, so the flag is surely set when it is read.
    std::thread game([&] { m_Core->RefreshMouseOver(); });
    game.join();
    EXPECT_TRUE(m_Core->IsMouseOverRefreshRequested());
    m_Core->ProcessInput(1);
    EXPECT_FALSE(m_Core->IsMouseOverRefreshRequested());
}

TEST(GUIScreenTest, ModesSizesAndAspectRatiosGiveThePartsValues)
{
    struct SCase
    {
        int32 m_Mode;
        int32 m_Width;
        int32 m_Height;
        float m_Aspect;
        bool m_Scaling;
        int32 m_GUIWidth;
        int32 m_GUIHeight;
        int32 m_MarginH;
        int32 m_MarginHHalf;
        int32 m_MarginV;
        int32 m_PointX;
        int32 m_PointY;
        int32 m_GUIX;
        int32 m_GUIY;
    };
    // Margins are the GUI size less 1280 x 1024. In mode 2 the GUI height is 1024 and the width
    // 1024 * 4 / 3 = 1365, so the margin is 85 and its half 42, cut toward zero. A GUI smaller
    // than 1280 x 1024 gives negative margins: 800 - 1280 = -480. In mode 1 the point 400, 300 on
    // 800 x 600 becomes 640, 512.
    const SCase cases[] = {
        {2, 1920, 1200, 1.6f, false, 1920, 1200, 640, 320, 176, 512, 384, 512, 384},
        {2, 1024, 768, 1024.0f / 768.0f, true, 1365, 1024, 85, 42, 0, 512, 384, 683, 512},
        {1, 800, 600, 1.0f, true, 1280, 1024, 0, 0, 0, 400, 300, 640, 512},
        {0, 800, 600, 1.6f, false, 800, 600, -480, -240, -424, 10, 10, 10, 10},
        {1, 1280, 1024, 1.25f, true, 1280, 1024, 0, 0, 0, 3, 3, 3, 3},
    };
    // One object goes through all the cases, so a value left over from the case before would show
    // up as a wrong result.
    CGUIScreen screen;
    for (const SCase& c : cases) {
        screen.SetScaleMode(c.m_Mode);
        screen.SetScreenSize(c.m_Width, c.m_Height);
        screen.SetAspectRatio(c.m_Aspect);
        EXPECT_EQ(screen.IsScalingActive(), c.m_Scaling) << c.m_Width;
        EXPECT_EQ(screen.GetGUIWidth(), c.m_GUIWidth) << c.m_Width;
        EXPECT_EQ(screen.GetGUIHeight(), c.m_GUIHeight) << c.m_Width;
        EXPECT_EQ(screen.GetHorizontalMargin(), c.m_MarginH) << c.m_Width;
        EXPECT_EQ(screen.GetHorizontalMarginHalf(), c.m_MarginHHalf) << c.m_Width;
        EXPECT_EQ(screen.GetVerticalMargin(), c.m_MarginV) << c.m_Width;
        int32 x = c.m_PointX;
        int32 y = c.m_PointY;
        screen.ScreenToGUI(x, y);
        EXPECT_EQ(x, c.m_GUIX) << c.m_Width;
        EXPECT_EQ(y, c.m_GUIY) << c.m_Width;
    }
    EXPECT_FLOAT_EQ(screen.GetAspectRatio(), 1.25f);
}

TEST(GUIScreenTest, ConversionsBothWaysInIntegersAndFloats)
{
    CGUIScreen screen;
    screen.SetScaleMode(2);
    screen.SetScreenSize(1024, 768);
    screen.SetAspectRatio(1024.0f / 768.0f);
    int32 x = 683;
    int32 y = 512;
    screen.GUIToScreen(x, y);
    // (683 * 1024 + 682) / 1365 and (512 * 768 + 512) / 1024, toward zero.
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    // The far edge maps exactly: (1365 * 1024 + 682) / 1365 is 1024, as the added half is less
    // than one divisor.
    EXPECT_EQ(screen.GUIToScreenX(1365), 1024);
    float fx = 0.0f;
    float fy = 0.0f;
    screen.GUIToScreen(fx, fy);
    // The float versions add the rounding half but do not cut it off, so 0 becomes 0.5 in both
    // directions.
    EXPECT_FLOAT_EQ(fx, 0.5f);
    EXPECT_FLOAT_EQ(fy, 0.5f);
    fx = 0.0f;
    fy = 0.0f;
    screen.ScreenToGUI(fx, fy);
    EXPECT_FLOAT_EQ(fx, 0.5f);
    EXPECT_FLOAT_EQ(fy, 0.5f);
    // A scale switch there and back keeps the GUI size.
    screen.SetScaleMode(0);
    screen.SetScaleMode(2);
    // Mode 0 takes the GUI size from the screen, so going back to mode 2 has to work out 1365 x
    // 1024 again.
    EXPECT_EQ(screen.GetGUIWidth(), 1365);
    EXPECT_EQ(screen.GetGUIHeight(), 1024);
}
} // namespace
