// The ambience of the bundled map as a started level makes it: the level's
// start sets up one emitter for the high ambience and two per object type
// with an ambient sound, and with the ear where the camera's far zoom puts it,
// above the close ambiences' split at 50, the high wind plays around the
// listener at ground height.

#include "LevelStartTestSupport.h"

#include "app/MainFrame.h"
#include "sound/AmbientEmitter.h"
#include "sound/SoundHandle.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <cmath>

namespace
{
class AmbientSoundPathTest : public CLevelStartFixture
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
    bool Loaded(const char* file) const
    {
        for (const std::string& call : m_BackEnd.Last()->Calls())
            if (call.find(file) != std::string::npos)
                return true;
        return false;
    }

    ScopedRecordingBackEnd m_BackEnd;
};

TEST_F(AmbientSoundPathTest, TheHighWindPlaysAroundTheListenerAtTheFarZoom)
{
    m_Control->InitUserInterface();
    CSoundManager& sound = *CSoundManager::GetInstance();
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    for (int32 i = 0; i < 5; ++i)
        Frame();
    CAmbientEmitterRegistry* registry = sound.GetAmbientEmitterRegistry();
    ASSERT_NE(registry, nullptr);
    // The high ambience, and near and far for land combat, water combat and the forest.
    EXPECT_EQ(registry->GetCount(), 1 + 2 * 3);

    // Shown frames. This layer has no camera, so the ear is placed where the
    // camera's frame puts it at the far zoom: 50.26 above the look-at point
    // (the start zoom's 30.5 lies below the high wind's box; the program's
    // run zooms out by the wheel in AmbientWorldPathTest).
    const float ear[3] = {200.0f, 50.26f, 201.0f};
    const float lookAt[3] = {200.0f, 0.0f, 200.0f};
    CMainFrame frame;
    m_Control->m_MainFrame = &frame;
    m_Control->m_RenderOK = 1;
    int32 played = 0;
    for (int32 frameIndex = 0; frameIndex < 300; ++frameIndex) {
        m_Control->m_GameEngine->UpdateFrame();
        sound.SetListener(ear, lookAt);
        m_Clock.Advance(20);
        sound.ThreadStep();
        const float* listener = sound.GetListenerPosition();
        ASSERT_NEAR(listener[1], 50.26f, 0.1f) << "the far zoom's ear";
        for (int32 c = 0; c < sound.GetChannelCount(); ++c) {
            const CSoundHandle* handle = sound.GetChannelHandle(c);
            // The ambient sounds are positional samples (type 1).
            if (handle == nullptr || handle->GetSoundType() != 1)
                continue;
            const float* p = handle->GetPosition();
            const float d = std::hypot(p[0] - listener[0], p[2] - listener[2]);
            EXPECT_EQ(p[1], 0.0f);
            EXPECT_GE(d, 1.999f);
            EXPECT_LE(d, 6.001f);
            EXPECT_GE(p[0], listener[0] - 1.0e-3f);
            ++played;
        }
    }
    EXPECT_GT(played, 0);
    EXPECT_TRUE(Loaded("ambient_high_wind.wav"));
    EXPECT_FALSE(Loaded("ambient_forest_birds.wav")) << "no trees are counted near the listener";

    // A restart makes the same set anew.
    m_Control->ShutDownGame();
    EXPECT_EQ(registry->GetCount(), 0) << "the game engine's end removes its emitters";
}
} // namespace
