// The main control's message lists: the wait modes over the injectable
// clock, the system list's replacement of a message of the same type, and
// the rows of the message handler with their effects.

#include "app/MainControl.h"

#include "AppTestSupport.h"

#include "Game/GameCreateParameters.h"
#include "app/Dispatcher.h"
#include "engine/services/MemoryLog.h"
#include "gui/managers/GUIWindowStates.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

namespace
{

class MessageListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMemoryLog::Instance().SetLogFolder(m_Logs.Path());
        CGUIWindowStates::GetInstance().Reset();
        g_GameCreateParameters = CGameCreateParameters();
    }
    void TearDown() override
    {
        m_Control.ShutDown();
        g_GameCreateParameters = CGameCreateParameters();
        CMemoryLog::Instance().SetLogFolder(std::string());
    }
    void Queue(const std::vector<int32>& record) { CMainControl::QueueMessage(record.data(), &m_Control); }
    void Handle(const std::vector<int32>& record) { m_Control.HandleMessage(record.data()); }

    CAppTempFolder m_Logs;
    CManualClock m_Clock {50000};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    CMainControl m_Control;
};

} // namespace

TEST_F(MessageListTest, TheWaitModesHoldTheListAsTheirTableSays)
{
    struct SStep {
        int64 m_Advance;
        int32 m_ModeAfter;
        size_t m_LeftAfter;
    };
    // 0x10000030 with 3 s, then two messages: held until the clock has passed
    // the deadline; the first frame after it handles nothing.
    Queue({0x10000030, 1, 3});
    Queue({0x10000039, 0});
    Queue({0x10000039, 0});
    const SStep steps[] = {
        {0, 3, 2},    // the wait starts
        {2999, 3, 2}, // 2999 ms: held
        {1, 3, 2},    // 3000 ms: not yet passed
        {1, 0, 2},    // passed: back to ready, nothing handled
        {0, 0, 1},    // one message per frame
        {0, 0, 0},
    };
    for (const SStep& step : steps) {
        m_Clock.Advance(step.m_Advance);
        m_Control.ServeMessageList();
        EXPECT_EQ(m_Control.m_MessageWaitMode, step.m_ModeAfter) << step.m_Advance;
        EXPECT_EQ(m_Control.m_Messages.size(), step.m_LeftAfter) << step.m_Advance;
    }
    // Modes 1 and 2 give one frame without a message; the logo holds for its duration.
    Queue({0x1000001A, 0});
    Queue({0x10000015, 0});
    Queue({0x10000038, 3, 0, 0, 1000});
    Queue({0x10000039, 0});
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_MessageWaitMode, 2);
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_MessageWaitMode, 0);
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_MessageWaitMode, 1);
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_MessageWaitMode, 0) << "no modal window is open";
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_MessageWaitMode, 4);
    m_Clock.Advance(999);
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_MessageWaitMode, 4);
    m_Clock.Advance(1);
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_MessageWaitMode, 0);
    EXPECT_EQ(m_Control.m_Messages.size(), 1u);
}

TEST_F(MessageListTest, TheSystemListKeepsTheLatestOfTwoMessagesOfOneType)
{
    const std::vector<int32> inactive {0x10000033, 1, 1};
    const std::vector<int32> active {0x10000033, 1, 0};
    m_Control.QueueSystemMessage(inactive.data());
    m_Control.QueueSystemMessage(active.data());
    ASSERT_EQ(m_Control.m_SystemMessages.size(), 1u);
    EXPECT_EQ(m_Control.m_SystemMessages.front()[2], 0);
    m_Control.ProcessNextSystemMessage();
    EXPECT_TRUE(m_Control.m_SystemMessages.empty());
}

TEST_F(MessageListTest, TheHandlerRows)
{
    CGUIWindowStates& windows = CGUIWindowStates::GetInstance();
    Handle({0x10000041, 0});
    EXPECT_TRUE(windows.IsVisible("SAVING_BOX"));
    EXPECT_EQ(windows.GetMousePointer(), 43);
    m_Control.ShowSavingBox(false);
    EXPECT_EQ(windows.GetMousePointer(), 1);
    m_Control.m_Flags = 0x40;
    windows.SetMousePointer(7);
    Handle({0x10000024, 0});
    EXPECT_EQ(m_Control.m_Flags, 0);
    EXPECT_EQ(windows.GetMousePointer(), 1);
    m_Control.m_Message7Flag = 1;
    Handle({0x10000007, 0});
    EXPECT_EQ(m_Control.m_Message7Flag, 0);
    // The control options page: two text messages of 15 words.
    Handle({0x10000032, 0});
    ASSERT_EQ(m_Control.m_Messages.size(), 2u);
    EXPECT_EQ(m_Control.m_Messages[0][0], 0x10000003);
    EXPECT_EQ(m_Control.m_Messages[1][0], 0x10000005);
    EXPECT_EQ(m_Control.m_Messages[1][1], 15);
    EXPECT_EQ(m_Control.m_Messages[1][2], 14);
    EXPECT_EQ(m_Control.m_Messages[1][3], 'c');
    EXPECT_EQ(m_Control.m_Messages[1][16], 's');
    m_Control.ClearQueuedMessages();
    // A fade to black holds the console until its end message.
    Handle({0x1000003A, 2, 200, 1});
    EXPECT_EQ(m_Control.m_FadeState, 2);
    EXPECT_TRUE(IsConsoleHeld());
    Handle({0x1000003B, 0});
    EXPECT_FALSE(IsConsoleHeld());
    // The activity change without a game changes nothing; the next level needs words.
    Handle({0x10000033, 1, 1});
    Handle({0x10000043, 0});
    EXPECT_TRUE(g_GameCreateParameters.GetRandomMapString().IsEmpty());
    // A save without a game only shows and hides the box.
    m_Control.m_SaveName = CZQStringW(u"none");
    Handle({0x1000000B, 2, -1, -1});
    EXPECT_FALSE(windows.IsVisible("SAVING_BOX"));
    EXPECT_FALSE(windows.IsVisible("SAVE_MESSAGE"));
    // After a checksum error the dialog opens.
    Handle({0x1000001E, 2, -1, -1});
    EXPECT_TRUE(windows.IsVisible("CHECKSUMERRORDIALOG"));
}
