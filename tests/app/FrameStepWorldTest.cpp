// The frame steps of the main control on a loaded world: what the tick loop
// and the sync step tell the engine's object manager.

#include "LevelStartTestSupport.h"

#include "Components2/GOP/GRIDClipper.h"
#include "al/ALOverlays.h"
#include "Game/SpeachManager.h"
#include "app/MainFrame.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <algorithm>

namespace
{

class FrameStepWorldTest : public CCommandGameFixture
{
protected:
    void SetUp() override
    {
        m_EngineLayer = &m_Layer;
        CCommandGameFixture::SetUp();
    }
    // The loaded map as a running game whose shown time is layerTime.
    void Run(int32 layerTime)
    {
        m_Control->m_GameRunning = 1;
        m_Control->m_Flags = 0x7;
        m_Layer.SetGameTime(m_Engine->GetGameTime() + layerTime);
    }

    QuorTest::CLayerWithParts m_Layer;
};

} // namespace

TEST_F(FrameStepWorldTest, TheObjectManagerKnowsWhetherMoreTicksOfTheFrameFollow)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    // Several ticks are due: the flag is set before each and is off for the last.
    Run(250);
    World()->SetCatchingUp(true);
    const int32 before = m_Engine->GetGameTime();
    m_Control->ProcessGame();
    const int32 after = m_Engine->GetGameTime();
    EXPECT_GE(after, before + 300);
    EXPECT_FALSE(World()->IsCatchingUp());

    // Five are due but the game is paused: the loop said that more follow
    // before it stopped.
    m_Engine->SetPauseState(CGameEngine::PAUSE_BY_PLAYER);
    Run(450);
    m_Control->ProcessGame();
    EXPECT_TRUE(World()->IsCatchingUp());
    EXPECT_EQ(m_Engine->GetGameTime(), after);
}

TEST_F(FrameStepWorldTest, TheSyncStepRunsTheClipperFrameOfARunningGame)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_TRUE(World()->IsWorldInitialised());
    CALOverlays& overlays = m_Layer.Overlays();
    // An area drag shows its cell in the clipper's frame step, and the
    // sync step's swap makes it current.
    World()->GetGRIDClipper()->BeginAreaDrag(0, CFixedVector3(10 * 4096, 0, 10 * 4096), false);
    m_Layer.DropOverlays();
    m_Control->SwapRenderQueues();
    EXPECT_TRUE(overlays.GetCurrentPersistentTriangles().empty()) << "no game runs: no frame step";

    Run(0);
    m_Control->SwapRenderQueues();
    const std::vector<CALOverlays::SVertex>& cell = overlays.GetCurrentPersistentTriangles();
    ASSERT_EQ(cell.size(), 6u);
    EXPECT_FLOAT_EQ(cell[0].m_Position[0], 9.5f);
    EXPECT_FLOAT_EQ(cell[0].m_Position[2], 9.5f);
    EXPECT_TRUE(overlays.GetQueuedPersistentTriangles().empty());
    m_Layer.DropOverlays();
}

TEST_F(FrameStepWorldTest, TheEnginesFrameUpdateClipsTheWorldOnlyWhileTheFrameIsShown)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    CMainFrame frame;
    m_Control->m_MainFrame = &frame;
    const CGRIDClipper& clipper = *World()->GetGRIDClipper();
    struct SCase
    {
        BYTE renderOK;
        int32 clips;
    };
    for (const SCase& c : {SCase {0, 0}, SCase {1, 1}}) {
        m_Control->m_RenderOK = c.renderOK;
        const int32 before = clipper.GetFrameCounter();
        // A tick is due and the frame update is pending.
        Run(50);
        m_Control->m_FrameUpdatePending = 1;
        m_Control->ProcessGame();
        EXPECT_EQ(clipper.GetFrameCounter() - before, c.clips) << "render " << int32 {c.renderOK};
    }
    m_Control->m_RenderOK = 0;
    m_Control->m_MainFrame = nullptr;
}

TEST_F(FrameStepWorldTest, ThePauseHoldsEverySoundButTheMusicOfKeyZeroAndTheResumeFreesAll)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    // A manager on a recording back end, stepped by the test, so the
    // requests wait in its queue.
    CSoundManager::GetInstance(true);
    ScopedRecordingBackEnd backEnd;
    CSoundManager& sound = *CSoundManager::GetInstance();
    ASSERT_TRUE(sound.InitSoundSystem(1, 0, 1));
    ASSERT_TRUE(sound.StartBackEnd(0, 1));
    // The (action, excepted handle) of each request for all sounds.
    const auto controls = [&] {
        std::vector<std::vector<int32>> found;
        for (const CQueuedSoundMessage& message : sound.GetQueuedMessages())
            if (message.m_Type == 15)
                found.push_back(message.m_Words);
        return found;
    };
    m_Control->m_MusicHandles[0] = 17;
    ASSERT_TRUE(m_Engine->TogglePause());
    EXPECT_EQ(controls(), (std::vector<std::vector<int32>>{{1, 17}}));
    ASSERT_TRUE(m_Engine->TogglePause());
    EXPECT_EQ(controls(), (std::vector<std::vector<int32>>{{1, 17}, {2, -1}}));
    // Without pause music nothing is excepted.
    m_Control->m_MusicHandles.clear();
    ASSERT_TRUE(m_Engine->TogglePause());
    EXPECT_EQ(controls().back(), (std::vector<int32>{1, -1}));
    ASSERT_TRUE(m_Engine->TogglePause());
    CSoundManager::GetInstance(true);
}

TEST_F(FrameStepWorldTest, EveryGameFrameUpdatesTheSpeechManager)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    CSpeachManager* speech = m_Control->m_SpeachManager;
    ASSERT_NE(speech, nullptr);
    speech->QueueSpeech(4711);
    ASSERT_EQ(speech->GetQueueLength(), 1);
    Run(0);
    m_Control->ProcessGame();
    // The frame's update took the queued speech; it has no recording, so the
    // next frame's update drops it.
    EXPECT_EQ(speech->GetQueueLength(), 0);
    EXPECT_TRUE(speech->HasCurrentSpeech());
    m_Control->ProcessGame();
    EXPECT_FALSE(speech->HasCurrentSpeech());
}
