/*
 * Drives single frames through a test interface and checks what each of them runs: the commands
 * just written, the commands deferred by the frame before, a pending device reset or window
 * change, and the ageing of released ids. Most tests use RC_SET_STARTUP_WORD1 as a probe: Word1()
 * shows the value written last, so one number reveals which commands ran and in which order. With
 * double buffering the writer queue changes at each processed frame, so it has to be fetched again
 * after ProcessFrame.
 */
#include "tests/render/TestGameInterface.h"

#include "render/core/RenderCommands.h"

#include <gtest/gtest.h>

#include <set>

TEST(GameInterfaceFrameTest, ACommandWrittenBeforeTheFrameRunsInIt)
{
    for (bool doubleBuffered : {false, true}) {
        CTestGameInterface gi(doubleBuffered);
        // Kept across the frame for the comparison below; later writes fetch the queue afresh.
        CMessageQueue* writer = gi.Writer();
        WriteRenderCommand(writer, RC_SET_STARTUP_WORD1, 11);
        ASSERT_TRUE(gi.ProcessFrame(false));
        EXPECT_EQ(gi.Word1(), 11) << doubleBuffered;
        EXPECT_EQ(gi.Execute()->GetCount(), 0u);
        if (doubleBuffered) {
            EXPECT_NE(gi.Writer(), writer) << "writes after the frame go to the other queue";
        } else {
            EXPECT_EQ(gi.Writer(), writer);
        }
        EXPECT_EQ(gi.Writer()->GetCount(), 0u);
        WriteRenderCommand(gi.Writer(), RC_SET_STARTUP_WORD1, 12);
        ASSERT_TRUE(gi.ProcessFrame(false));
        EXPECT_EQ(gi.Word1(), 12);
    }
}

TEST(GameInterfaceFrameTest, DeferredCommandsRunFirstInTheNextFrameOnly)
{
    for (bool doubleBuffered : {false, true}) {
        CTestGameInterface gi(doubleBuffered);
        // Frame n: a deferred 1 and a frame command 2.
        WriteDeferredCommand(gi.DeferredWrite(), RC_SET_STARTUP_WORD1, -1, 1);
        WriteRenderCommand(gi.Writer(), RC_SET_STARTUP_WORD1, 2);
        ASSERT_TRUE(gi.ProcessFrame(false));
        // A 1 here would mean the deferred command ran after the 2. Had it run before the 2, the 2
        // would hide it, which is why gi2 repeats the check with no frame command.
        EXPECT_EQ(gi.Word1(), 2) << "not run in frame n";
        // Frame n + 1: the deferred command runs before this frame's 3; a
        // frame without commands shows the deferred value alone.
        CTestGameInterface gi2(doubleBuffered);
        WriteDeferredCommand(gi2.DeferredWrite(), RC_SET_STARTUP_WORD1, -1, 1);
        ASSERT_TRUE(gi2.ProcessFrame(false));
        EXPECT_EQ(gi2.Word1(), 0);
        ASSERT_TRUE(gi2.ProcessFrame(false));
        EXPECT_EQ(gi2.Word1(), 1) << "run at the start of frame n + 1";
        WriteRenderCommand(gi2.Writer(), RC_SET_STARTUP_WORD1, 5);
        ASSERT_TRUE(gi2.ProcessFrame(false));
        EXPECT_EQ(gi2.Word1(), 5);
        // Replaces the 5 with 0 and adds an empty frame, so that another run of the deferred
        // command would show as 1.
        WriteRenderCommand(gi2.Writer(), RC_SET_STARTUP_WORD1, 0);
        ASSERT_TRUE(gi2.ProcessFrame(false));
        ASSERT_TRUE(gi2.ProcessFrame(false));
        EXPECT_EQ(gi2.Word1(), 0) << "not again in frame n + 2";

        // Order within one frame: deferred of the last frame, then this frame's.
        WriteDeferredCommand(gi.DeferredWrite(), RC_SET_STARTUP_WORD1, -1, 7);
        // This frame runs the deferred 1 left over from the start of the loop, and the 7 waits.
        // The next frame runs 7 and then 8, so 8 remains.
        ASSERT_TRUE(gi.ProcessFrame(false));
        WriteRenderCommand(gi.Writer(), RC_SET_STARTUP_WORD1, 8);
        ASSERT_TRUE(gi.ProcessFrame(false));
        EXPECT_EQ(gi.Word1(), 8) << "the frame's own command runs after the deferred one";
    }
}

TEST(GameInterfaceFrameTest, AMarkedKeyKeepsItsDeferredCommandsFromRunning)
{
    CTestGameInterface gi;
    WriteDeferredCommand(gi.DeferredWrite(), RC_SET_STARTUP_WORD1, 42, 9);
    // The mark is set after the command was queued and still stops it. Two frames follow because a
    // deferred command is due in the second.
    gi.DeferredWrite()->MarkKey(42);
    ASSERT_TRUE(gi.ProcessFrame(false));
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.Word1(), 0);
}

TEST(GameInterfaceFrameTest, WhileTheDeviceIsNotReadyCommandsAccumulate)
{
    CTestGameInterface gi;
    gi.m_Device.m_State = 2;
    const int32 fullReport = 1;
    for (int32 frame = 1; frame <= 3; ++frame) {
        WriteRenderCommand(gi.Writer(), RC_REQUEST_STATISTICS, frame);
        WriteRenderData(gi.Writer(), 4, &fullReport);
        EXPECT_FALSE(gi.ProcessFrame(true));
    }
    // Three, not six: the data written behind each command does not count as a command of its own.
    EXPECT_EQ(gi.Writer()->GetCount(), 3u);
    EXPECT_EQ(gi.StatisticsRequest()[0], -1);
    gi.m_Device.m_State = 1;
    // Joins the three requests still waiting in the same queue, and one frame then runs all four.
    WriteRenderCommand(gi.Writer(), RC_SET_STARTUP_WORD1, 4);
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.Word1(), 4);
    // The last request replaced the others: its report, the lines as
    // replies 21 of request 3, arrives with the next frame.
    EXPECT_EQ(gi.StatisticsRequest()[0], -1);
    ASSERT_TRUE(gi.ProcessFrame(false));
    ASSERT_FALSE(gi.m_Received.empty());
    EXPECT_EQ(gi.m_Received.front(), "21:3:T");
    for (const std::string& reply : gi.m_Received)
        EXPECT_EQ(reply.rfind("21:3", 0), 0u) << reply;

    CTestGameInterface noEngine(true, false);
    EXPECT_FALSE(noEngine.IsDeviceReady());
    EXPECT_FALSE(noEngine.ProcessFrame(false));
}

TEST(GameInterfaceFrameTest, ADeviceResetIsRepliedInTheSameFrame)
{
    CTestGameInterface gi;
    gi.m_Device.m_WasReset = true;
    ASSERT_TRUE(gi.ProcessFrame(false));
    // The frame that reports the reset also clears the flag, so the second frame below adds no
    // further reply.
    EXPECT_FALSE(gi.m_Device.m_WasReset);
    EXPECT_EQ(gi.m_Received, std::vector<std::string>({"17:"}));
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.m_Received.size(), 1u);
}

TEST(GameInterfaceFrameTest, TheStoredWindowReachesTheDevice)
{
    CTestGameInterface gi;
    gi.SetWindow(7);
    ASSERT_TRUE(gi.ProcessFrame(false));
    // The second frame sees the same window again and must not pass it on as another change.
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.m_Device.m_Window, 7u);
    EXPECT_EQ(gi.m_Device.m_WindowChanges, 1);
}

TEST(GameInterfaceFrameTest, ExecuteQueueKeepsTheCountForAReplay)
{
    CTestGameInterface gi;
    CMessageQueue queue;
    WriteRenderCommand(&queue, RC_SET_STARTUP_WORD1, 3);
    WriteRenderCommand(&queue, RC_REQUEST_STATISTICS, 1);
    // The four bytes are taken from the queue object as filler; only the request's number is
    // checked.
    WriteRenderData(&queue, 4, &queue);
    CMessageQueue* own = gi.Execute();
    gi.SetExecuteQueue(&queue);
    queue.Rewind();
    gi.ExecuteQueue();
    EXPECT_EQ(queue.GetCount(), 2u);
    EXPECT_EQ(gi.Word1(), 3);
    EXPECT_EQ(gi.StatisticsRequest()[0], 1);
    // A queue that is not reset runs again (the replay).
    gi.m_TestEngine.m_StartupParameters[1] = 0;
    // The word was set back to 0, so the 3 read below can only come from the second run. The queue
    // is rewound before each run, and ExecuteQueue leaves its count at 2.
    queue.Rewind();
    gi.ExecuteQueue();
    EXPECT_EQ(gi.Word1(), 3);
    EXPECT_EQ(queue.GetCount(), 2u);
    // The local queue is destroyed before gi, so the interface gets its own queue back first.
    gi.SetExecuteQueue(own);
}

TEST(GameInterfaceFrameTest, ReleasedIdsComeBackOnlyAfterFiveRotations)
{
    // The flag is handed to ProcessFrame: with true the id must return after five frames, with
    // false it must stay away.
    for (bool rotate : {true, false}) {
        CTestGameInterface gi;
        CUniqueIDManager& ids = gi.GetIDManager();
        const int32 id = ids.GetNewID();
        ids.ReleaseID(id);
        std::set<int32> handedOut;
        for (int32 frame = 1; frame <= 5; ++frame) {
            ASSERT_TRUE(gi.ProcessFrame(rotate));
            if (frame < 5) {
                const int32 fresh = ids.GetNewID();
                EXPECT_NE(fresh, id) << frame;
                handedOut.insert(fresh);
            }
        }
        bool seen = false;
        // Up to three requests are made, as the released id need not be the first one handed out.
        for (int32 i = 0; i < 3 && !seen; ++i)
            seen = ids.GetNewID() == id;
        EXPECT_EQ(seen, rotate);
    }
}
