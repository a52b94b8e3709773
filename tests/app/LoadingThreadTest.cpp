// The loading thread: a loader that reports progress swaps with the main
// thread at every report, one that never reports still ends the loop, the
// thread ids come back to the main thread; inline and threaded loads of the
// bundled map give the same world. Then the begin of a loaded game and the
// threaded-jobs request.

#include "LevelStartTestSupport.h"

#include "Game/GameMessageQueue.h"
#include "app/GameJobs.h"
#include "app/InitFile.h"
#include "app/LoadingThread.h"
#include "gui/core/GUICore.h"
#include "platform/Thread.h"

#include <array>
#include <chrono>
#include <future>
#include <thread>

namespace
{


class CProgressObserver : public IMainControlObserver
{
public:
    void OnLoadingProgress(int32 progress) override { m_Progress.push_back(progress); }
    std::vector<int32> m_Progress;
};

class LoadingThreadTest : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        CLevelStartFixture::SetUp();
        m_OldThreads = {g_MainThreadId.load(), g_GameThreadId.load(), g_GUIThreadId.load(), g_LoadingThreadId.load()};
        m_OldSettings = g_InitFile;
        g_InitFile = &m_Settings;
        m_Settings.m_EnableSmoothLoading = 1;
    }
    void TearDown() override
    {
        CLevelStartFixture::TearDown();
        g_InitFile = m_OldSettings;
        // The loads run on a bounded helper thread, which the ids name after
        // them: the tests after these find the process's own thread there.
        g_MainThreadId = m_OldThreads[0];
        g_GameThreadId = m_OldThreads[1];
        g_GUIThreadId = m_OldThreads[2];
        g_LoadingThreadId = m_OldThreads[3];
    }
    CInitFile m_Settings;
    CInitFile* m_OldSettings = nullptr;
    std::array<DWORD, 4> m_OldThreads {};
};

} // namespace

TEST_F(LoadingThreadTest, EveryProgressReportIsASwapAndTheThreadIdsComeBack)
{
    m_Control->m_Flags |= 0x8;
    std::atomic<DWORD> loaderThread {0};
    std::atomic<int32> swapsSeen {0};
    CLoadingThread* seen = nullptr;
    m_Control->m_LoadingThreadLoader = [&] {
        loaderThread = Platform::GetCurrentThreadId();
        seen = m_Control->m_LoadingThread;
        for (int32 step = 1; step <= 5; ++step) {
            m_Control->RenderLoadingStep(step * 300);
            // The main thread granted the swap before the loader went on.
            if (!m_Control->m_LoadingThread->IsSwapRequested())
                ++swapsSeen;
        }
        return true;
    };
    const DWORD self = Platform::GetCurrentThreadId();
    bool result = false;
    DWORD mainDuring = 0;
    CALGUI* gui = m_Layer.GetGUI();
    ASSERT_NE(gui, nullptr);
    size_t immediateAfter = 1;
    size_t writtenAfter = 0;
    RunBounded([&] {
        mainDuring = Platform::GetCurrentThreadId();
        result = m_Control->LoadOnLoadingThread();
        // The loading screen's mark on this thread is gone again: what it
        // draws now goes to the frame's buffers.
        const size_t before = gui->GetWriteChannel(-1).size();
        const float corners[4][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
        const uint32 colours[4] = {~0u, ~0u, ~0u, ~0u};
        gui->DrawQuad(corners, colours, 0, 2, 256);
        immediateAfter = gui->GetImmediateChannel(-1).size();
        writtenAfter = gui->GetWriteChannel(-1).size() - before;
    });
    EXPECT_EQ(immediateAfter, 0u);
    EXPECT_GT(writtenAfter, 0u);
    EXPECT_TRUE(result);
    EXPECT_NE(loaderThread.load(), 0u);
    EXPECT_NE(loaderThread.load(), mainDuring);
    EXPECT_EQ(swapsSeen.load(), 5);
    EXPECT_EQ(m_Control->m_LoadingThread, nullptr);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(m_Control->m_LoadProgress.load(), 1500);
    // The loop's thread is the main and game thread again.
    EXPECT_EQ(g_MainThreadId.load(), mainDuring);
    EXPECT_EQ(g_GameThreadId.load(), mainDuring);
    (void)self;
}

// The loader owns the layer's frame for its load; in each swap the main
// thread holds it for the hand-over and gives it back before the loader
// goes on, and takes it for good once the loader is done.
TEST_F(LoadingThreadTest, TheLayersFrameIsTheLoadersAgainAfterEverySwap)
{
    m_Control->m_Flags |= 0x8;
    std::atomic<int32> ownedAfterSwap {0};
    m_Control->m_LoadingThreadLoader = [&] {
        m_Layer.TakeFrameThread();
        for (int32 step = 1; step <= 3; ++step) {
            m_Control->RenderLoadingStep(step * 300);
            if (m_Layer.GetFrameThread() == std::this_thread::get_id())
                ++ownedAfterSwap;
        }
        return true;
    };
    bool result = false;
    std::thread::id mainThread;
    RunBounded([&] {
        mainThread = std::this_thread::get_id();
        result = m_Control->LoadOnLoadingThread();
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(ownedAfterSwap.load(), 3);
    EXPECT_EQ(m_Layer.GetFrameThread(), mainThread);
}

// Between its reports the loader makes windows and texts of the new game:
// the main thread draws no GUI frame then, only while the loader waits in
// its swap and once it is done.
TEST_F(LoadingThreadTest, NoGUIFrameIsDrawnWhileTheLoaderWorksBetweenItsReports)
{
    m_Control->m_Flags |= 0x8;
    ASSERT_TRUE(CreateGUICore());
    CGUICore* core = CGUICore::GetInstance();
    std::atomic<int32> framesDuringWork {0};
    m_Control->m_LoadingThreadLoader = [&] {
        for (int32 step = 1; step <= 3; ++step) {
            const int32 before = core->GetFramesRendered();
            // Long enough for many of the loop's frame paces.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            framesDuringWork += core->GetFramesRendered() - before;
            m_Control->RenderLoadingStep(step * 300);
        }
        return true;
    };
    const int32 before = core->GetFramesRendered();
    bool result = false;
    RunBounded([&] { result = m_Control->LoadOnLoadingThread(); });
    EXPECT_TRUE(result);
    EXPECT_EQ(framesDuringWork.load(), 0);
    // One frame in each of the three swaps.
    EXPECT_GE(core->GetFramesRendered() - before, 3);
    DeleteGUICore();
}

TEST_F(LoadingThreadTest, ALoaderWithoutProgressNeverSwapsAndItsResultComesBack)
{
    m_Control->m_Flags |= 0x8;
    m_Control->m_LoadingThreadLoader = [] { return false; };
    bool result = true;
    RunBounded([&] { result = m_Control->LoadOnLoadingThread(); });
    EXPECT_FALSE(result);
    EXPECT_EQ(m_Control->m_LoadingThread, nullptr);
    // Inline (smooth loading off) a report never waits for a swap.
    m_Settings.m_EnableSmoothLoading = 0;
    RunBounded([&] { m_Control->RenderLoadingStep(700); });
    EXPECT_EQ(m_Control->m_LoadProgress.load(), 700);
}

TEST_F(LoadingThreadTest, ThreadedAndInlineLoadsOfTheBundledMapGiveTheSameWorld)
{
    size_t digests[2] = {};
    std::string texts[2];
    for (const int32 smooth : {0, 1}) {
        m_Settings.m_EnableSmoothLoading = smooth;
        // Each start from the same set-up: a game leaves its player list behind.
        g_GameCreateParameters = CGameCreateParameters();
        bool started = false;
        // The start runs on the helper thread and the end on this one: each
        // is the program's main thread, which owns the layer's frame, in turn.
        RunBounded([&] {
            m_Layer.TakeFrameThread();
            started = Start(u"data/maps/FirstIsles.www");
        });
        ASSERT_TRUE(started) << smooth;
        digests[smooth] = Digest();
        texts[smooth] = m_LastDigestText;
        EXPECT_NE(digests[smooth], 0u);
        m_Layer.TakeFrameThread();
        End();
        ASSERT_EQ(m_Control->m_GameEngine, nullptr);
    }
    EXPECT_EQ(digests[0], digests[1]);
    size_t at = 0;
    while (at < texts[0].size() && at < texts[1].size() && texts[0][at] == texts[1][at])
        ++at;
    if (at < texts[0].size() || at < texts[1].size())
        ADD_FAILURE() << "first difference at " << at << "\ninline:   " << texts[0].substr(at > 300 ? at - 300 : 0, 500)
                      << "\nthreaded: " << texts[1].substr(at > 300 ? at - 300 : 0, 500);
}

// --- The begin of a loaded game ---------------------------------------------------------

namespace
{

class BeginLoadedGameTest : public LoadingThreadTest
{
};

} // namespace

TEST_F(BeginLoadedGameTest, TheReadyLevelContinuesOnceAndRunsUnpaused)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    // Headless the ready level went on at once.
    EXPECT_EQ(m_Control->m_Flags & 0x20, 0);
    EXPECT_EQ(m_Control->m_GameEngine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    EXPECT_TRUE(m_Control->m_GameEngine->m_CameraControllerEnabled);
    EXPECT_FALSE(m_Control->BeginLoadedGame()) << "a second continue does nothing";
    // The ready page again: paused, bit 0x20; the continue runs its steps once.
    m_Control->m_GameEngine->TogglePause();
    m_Control->m_Flags = 39;
    m_Control->m_GameEngine->m_CameraControllerEnabled = false;
    g_GameCreateParameters.m_StartWithWarehouse = 1;
    const size_t messages = m_Control->m_GameEngine->GetMessageQueue()->GetMessages().size();
    EXPECT_TRUE(m_Control->BeginLoadedGame());
    EXPECT_EQ(m_Control->m_Flags, 7);
    EXPECT_EQ(m_Control->m_GameEngine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    EXPECT_TRUE(m_Control->m_GameEngine->m_CameraControllerEnabled);
    const std::vector<CGameMessage>& queue = m_Control->m_GameEngine->GetMessageQueue()->GetMessages();
    ASSERT_EQ(queue.size(), messages + 1);
    EXPECT_EQ(queue.back().m_MsgId, 302017);
    EXPECT_EQ(queue.back().m_menuParam, 7);
    EXPECT_EQ(m_Control->m_GameEngine->m_LastMenuHint, 7);
    EXPECT_FALSE(m_Control->BeginLoadedGame());
    EXPECT_TRUE(Tick());
}

TEST_F(BeginLoadedGameTest, ThreadedJobsAreRequestedByTheSettings)
{
    const struct {
        int32 m_Multithreading;
        int32 m_Processors;
        BYTE m_Requested;
    } cases[] = {{0, 1, 0}, {0, 8, 0}, {1, 1, 0}, {1, 2, 1}, {2, 1, 1}, {3, 8, 1}};
    for (const auto& c : cases) {
        m_Settings.m_Multithreading = c.m_Multithreading;
        m_Settings.m_ProcessorCount = c.m_Processors;
        m_Control->m_ResetJobFlags = 0;
        m_Control->RequestThreadedJobs();
        EXPECT_EQ(m_Control->m_ResetJobFlags, c.m_Requested) << c.m_Multithreading << " " << c.m_Processors;
    }
}
