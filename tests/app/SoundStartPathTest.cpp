// The sound manager as the program starts it, in a running game of the
// bundled map: the main control's start loads the bundled sound database and
// starts a recording back end; a ship's idle sound comes from the frame's
// visible objects and reaches a channel; the pause holds it.

#include "LevelStartTestSupport.h"
#include "PathSupport.h"

#include "Components2/GOP/GRIDClipper.h"
#include "app/MainFrame.h"
#include "sound/SoundHandle.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <algorithm>

namespace
{
class SoundStartPathTest : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        CSoundManager::GetInstance(true);
        ASSERT_NO_FATAL_FAILURE(CLevelStartFixture::SetUp());
    }
    void TearDown() override
    {
        if (m_Control)
            m_Control->m_MainFrame = nullptr;
        CLevelStartFixture::TearDown();
        CSoundManager::GetInstance(true);
    }
    // The calls naming the text.
    std::vector<std::string> CallsWith(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& call : m_BackEnd.Last()->Calls())
            if (call.find(text) != std::string::npos)
                found.push_back(call);
        return found;
    }

    // Installed before the start, so the main control's start finds it.
    ScopedRecordingBackEnd m_BackEnd;
};

TEST_F(SoundStartPathTest, AShipOfTheBundledMapPlaysItsIdleSoundAndThePauseHoldsIt)
{
    m_Control->InitUserInterface();
    CSoundManager& sound = *CSoundManager::GetInstance();
    ASSERT_NE(m_BackEnd.Last(), nullptr);
    EXPECT_EQ(sound.GetEventSoundCount(7102, 30), 1) << "the bundled database was loaded";
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    sound.ThreadStep();

    // The bundled map's warship of player 0 on the water east of its Kontor.
    constexpr int32 kWarship = 110000;
    CBaseObject* ship = QuorTest::FindPlayersHandle(World(), kWarship, 0);
    ASSERT_NE(ship, nullptr);
    const D3DXVECTOR3 shipAt = ship->GetRenderPosition();

    // The listener 20 above the ship.
    const float ear[3] = {shipAt.x, 20.0f, shipAt.z - 1.0f};
    const float lookAt[3] = {shipAt.x, 0.0f, shipAt.z};
    sound.SetListener(ear, lookAt);
    sound.ThreadStep();

    // Shown frames with the ship in view. The clipper refreshes the objects
    // in the layer's visible rectangles, which this layer's camera never
    // computed: the ship is refreshed here as the clipper would, and the
    // frame's ambient step keeps what was requested.
    CMainFrame frame;
    m_Control->m_MainFrame = &frame;
    m_Control->m_RenderOK = 1;
    std::vector<RECT> visible;
    m_Layer.GetVisibleRects(visible);
    ASSERT_TRUE(visible.empty()) << "the layer's camera sees rectangles: let the clipper refresh";
    for (int32 frameIndex = 0; frameIndex < 3; ++frameIndex) {
        ship->RefreshVisuals();
        m_Control->m_GameEngine->UpdateFrame();
        sound.ThreadStep();
    }

    // Loaded once from the game folder, as a looping positional sample.
    const std::vector<std::string> adds = CallsWith("data/sound/ship_idle.wav");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].rfind("AddSample3DFromMemory(", 0), 0u) << adds[0];
    EXPECT_NE(adds[0].find(",2,10,50,"), std::string::npos) << "looping, with the start's 3D distances";
    // On a channel of the second group at the ship's ground position.
    int32 channel = -1;
    for (int32 c = 0; c < sound.GetChannelCount(); ++c) {
        const CSoundHandle* handle = sound.GetChannelHandle(c);
        if (handle != nullptr && handle->GetSoundType() == 4 && handle->GetPosition()[0] == shipAt.x &&
            handle->GetPosition()[2] == shipAt.z)
            channel = c;
    }
    ASSERT_GE(channel, m_BackEnd.Last()->m_FirstChannels);
    EXPECT_EQ(sound.GetChannelHandle(channel)->GetPosition()[1], 0.0f);
    const int32 playing = sound.GetChannelHandle(channel)->GetHandleID();
    EXPECT_EQ(sound.GetSoundState(playing), 2);

    // The pause pauses the channel, the resume resumes it.
    const std::string paused = "PauseChannel(" + std::to_string(channel) + ",1)";
    const std::string resumed = "PauseChannel(" + std::to_string(channel) + ",0)";
    ASSERT_TRUE(m_Control->m_GameEngine->TogglePause());
    sound.ThreadStep();
    EXPECT_EQ(CallsWith(paused).size(), 1u);
    EXPECT_TRUE(sound.GetChannelHandle(channel)->IsPaused());
    ASSERT_TRUE(m_Control->m_GameEngine->TogglePause());
    sound.ThreadStep();
    EXPECT_EQ(CallsWith(resumed).size(), 1u);
    EXPECT_FALSE(sound.GetChannelHandle(channel)->IsPaused());
    EXPECT_EQ(sound.GetSoundState(playing), 2);
}
// Play requests wait while the world is built and while it is torn down,
// and are taken again once the game is ready and once it is gone.
TEST_F(SoundStartPathTest, PlayIsTakenAgainAfterTheLevelStartAndAfterTheGamesEnd)
{
    m_Control->InitUserInterface();
    CSoundManager& sound = *CSoundManager::GetInstance();
    const float at[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    EXPECT_EQ(sound.GetSoundState(sound.PlaySoundAt(7017, at)), 0) << "posted after the start";
    m_Control->ShutDownGame();
    ASSERT_EQ(m_Control->m_GameEngine, nullptr);
    EXPECT_EQ(sound.GetSoundState(sound.PlaySoundAt(7017, at)), 0) << "posted after the end";
}
} // namespace
