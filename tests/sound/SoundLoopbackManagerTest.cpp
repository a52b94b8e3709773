// The sound manager on the audible back end, mixed through the audio layer's
// test output: what a player would hear from the manager's requests.

#include "platform/audio/OpenALAudioLayer.h"
#include "sound/MilesInterface.h"
#include "sound/SoundManager.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/audio/ToneWave.h"
#include "tests/sound/SoundTestFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// Runs the manager in manual steps on a real mixing back end whose output goes into a buffer. Time
// comes from the manual clock, while the sample itself advances with the frames rendered, so Hear
// moves both by the same amount.
class SoundLoopbackManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops a manager left by an earlier test, so that stepping mode and factory are set
        // before this test's manager exists.
        CSoundManager::GetInstance(true);
        CSoundManager::SetManualStepping(true);
        m_Previous = CSoundManager::SetBackEndFactory([this](int32 kind, int32 flags) -> CSoundInterface* {
            if (kind != 1)
                return nullptr;
            auto layer = std::make_unique<Platform::COpenALAudioLayer>(Platform::EAudioSink::Test);
            // The back end takes ownership of the layer; this plain pointer is kept for rendering
            // and is valid while that back end lives.
            m_Layer = layer.get();
            return new CMilesInterface(flags, std::move(layer));
        });
        ASSERT_TRUE(m_Dir.IsValid());
        const auto tone = ToneWave::Make(1000.0, 44100, 44100);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the manager opens it.
        std::ofstream(m_Dir.Path("tone.wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(tone.data()), static_cast<std::streamsize>(tone.size()));
        CSoundManager& sound = *CSoundManager::GetInstance();
        ASSERT_TRUE(sound.InitSoundSystem(1, 0, 1));
        ASSERT_TRUE(sound.StartBackEnd(3, 1)) << sound.GetLastError().GetString();
        auto* entry = new CSoundEntry;
        const std::string path = m_Dir.Path("tone.wav");
        entry->m_Filename = path.c_str();
        entry->m_SoundType = 0;
        entry->m_MaxCount = 1;
        entry->m_VolumeID = 1;
        entry->m_MaxDistance = 100;
        sound.GetDataBase().SetSound(1, entry);
    }
    void TearDown() override
    {
        // The manager goes first, together with its back end. The factory captures this fixture,
        // so the previous one is put back before the fixture ends.
        CSoundManager::GetInstance(true);
        CSoundManager::SetManualStepping(false);
        CSoundManager::SetBackEndFactory(m_Previous);
    }
    CSoundManager& Sound() { return *CSoundManager::GetInstance(); }
    int32 Play()
    {
        const float at[3] = {0.0f, 0.0f, 0.0f};
        const int32 handle = Sound().PlaySoundAt(1, at);
        Sound().ThreadStep();
        return handle;
    }
    // RMS of the left channel over ms of mix, after the time passed.
    double Hear(int32 ms)
    {
        m_Clock.Advance(ms);
        Sound().ThreadStep();
        // 44100 frames a second are 441 for 10 ms, with two samples to a frame: 100 ms needs 4410
        // frames and 8820 samples.
        std::vector<int16_t> pcm(static_cast<size_t>(ms * 441 / 10 * 2));
        EXPECT_TRUE(m_Layer->Render(pcm.data(), ms * 441 / 10));
        return ToneWave::Rms(pcm, 2, 0);
    }

    // Declared before the scoped clock that points to it, and so destroyed after it.
    CManualClock m_Clock {5000};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    SoundTempDir m_Dir;
    CSoundManager::BackEndFactory m_Previous;
    Platform::COpenALAudioLayer* m_Layer = nullptr;
};
} // namespace

TEST_F(SoundLoopbackManager, APlayedSampleIsHeardUntilItEnds)
{
    EXPECT_EQ(Sound().GetBackEnd()->GetDescription().Left(6), CZQString("Miles "));
    const int32 handle = Play();
    EXPECT_EQ(Sound().GetSoundState(handle), 2);
    // The tone is still heard in the stretch up to 950 ms and has ended by 1050 ms, so the last
    // 100 ms must be silent.
    EXPECT_GT(Hear(100), 0.02);
    EXPECT_GT(Hear(850), 0.02);
    Hear(100);
    EXPECT_LT(Hear(100), 1e-4);
    EXPECT_EQ(Sound().GetSoundState(handle), -1);
}

TEST_F(SoundLoopbackManager, GroupVolumeZeroAndMasterZeroAreSilent)
{
    // The comma operator makes sure that the sound is started before the level is measured.
    const double heard = (Play(), Hear(100));
    EXPECT_GT(heard, 0.02);
    Sound().StopAllSounds();
    Sound().ThreadStep();

    Sound().SetMasterVolume(0);
    Play();
    // The first 50 ms are mixed but not judged, so what follows a start or a level change does not
    // count.
    Hear(50);
    EXPECT_LT(Hear(100), 1e-4);
    Sound().StopAllSounds();
    Sound().SetMasterVolume(1000);
    Sound().ThreadStep();

    // Group 1 is the m_VolumeID of the entry made in SetUp.
    Sound().SetGroupVolume(1, 0);
    Play();
    Hear(50);
    EXPECT_LT(Hear(100), 1e-4);
}

TEST_F(SoundLoopbackManager, FadesRampTheLevelLinearly)
{
    const int32 handle = Play();
    const double full = Hear(50);
    ASSERT_GT(full, 0.02);
    // Three steps of 100 ms within a 400 ms fade give a quarter, a half and three quarters,
    // counted down for the fade-out.
    const struct
    {
        bool fadeIn;
        double shares[3];
    } fades[] = {{true, {0.25, 0.5, 0.75}}, {false, {0.75, 0.5, 0.25}}};
    for (const auto& f : fades) {
        if (f.fadeIn)
            Sound().FadeTo(handle, 400, 1000);
        else
            Sound().FadeOut(handle, 400, 1);
        Sound().ThreadStep();
        // Each step sets the level of its time; the mix follows it.
        for (double share : f.shares) {
            m_Clock.Advance(100);
            Sound().ThreadStep();
            std::vector<int16_t> pcm(2205 * 2);
            // 1024 frames are mixed and overwritten, so that the level is measured on the 2205
            // frames after the change has come through.
            ASSERT_TRUE(m_Layer->Render(pcm.data(), 1024));
            ASSERT_TRUE(m_Layer->Render(pcm.data(), 2205));
            EXPECT_NEAR(ToneWave::Rms(pcm, 2, 0) / full, share, 0.06) << (f.fadeIn ? "in " : "out ") << share;
        }
        // The fourth 100 ms completes the 400, so the fade-out starts from full level. The test
        // renders 2205 + 6 * 3229 = 21579 frames, about half a second, so the tone has not run out
        // by itself when the state is checked.
        m_Clock.Advance(100);
        Sound().ThreadStep();
    }
    EXPECT_EQ(Sound().GetSoundState(handle), -1) << "the fade out stops the sound";
}
