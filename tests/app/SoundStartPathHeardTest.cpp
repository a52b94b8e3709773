// The program's own sound back end heard through its start path: the main
// control's start opens the audio layer into a WAV file, a ship of the bundled
// map plays its idle tone under the listener, and the file holds that tone;
// with the sound group's volume at 0 the same run writes silence.

#include "LevelStartTestSupport.h"
#include "PathSupport.h"

#include "app/InitFile.h"
#include "app/MainFrame.h"
#include "platform/audio/SoundDecoder.h"
#include "sound/SoundManager.h"
#include "tests/platform/audio/ToneWave.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
// The idle tone of the bundled ship (its generator's frequency).
constexpr double kShipIdleHz = 82.0;
// The layer's pacing block at 44100 Hz is well under this.
constexpr double kBlockSeconds = 0.1;

struct HeardRun
{
    Platform::DecodedSound sound;
    double openSeconds = 0.0;
};

class SoundStartPathHeard : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        m_WavePath = m_Out.Path("mix.wav");
        setenv("QUOR_SOUND_OUTPUT", ("wave:" + m_WavePath).c_str(), 1);
        CSoundManager::GetInstance(true);
        ASSERT_NO_FATAL_FAILURE(CLevelStartFixture::SetUp());
        m_OldSettings = g_InitFile;
        g_InitFile = &m_Settings;
        // The settings a first start writes.
        m_Settings.SetDefaults();
    }
    void TearDown() override
    {
        if (m_Control)
            m_Control->m_MainFrame = nullptr;
        CLevelStartFixture::TearDown();
        CSoundManager::GetInstance(true);
        g_InitFile = m_OldSettings;
        unsetenv("QUOR_SOUND_OUTPUT");
    }

    // Starts the sound through the main control, the bundled map, a ship
    // with the listener above it, runs frames for about a second of wall
    // time, then ends the sound manager so the file is complete.
    void Run(int32 soundVolume, HeardRun& run)
    {
        m_Settings.m_VolumeSound = soundVolume;
        const auto opened = std::chrono::steady_clock::now();
        m_Control->InitUserInterface();
        CSoundManager& sound = *CSoundManager::GetInstance();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));

        // The bundled map's warship of player 0.
        constexpr int32 kWarship = 110000;
        CBaseObject* ship = QuorTest::FindPlayersHandle(World(), kWarship, 0);
        ASSERT_NE(ship, nullptr);
        const D3DXVECTOR3 shipAt = ship->GetRenderPosition();
        const float ear[3] = {shipAt.x, 20.0f, shipAt.z - 1.0f};
        const float lookAt[3] = {shipAt.x, 0.0f, shipAt.z};
        sound.SetListener(ear, lookAt);

        // The clipper would refresh the ship in view; the layer's camera
        // gives it no rectangles yet (see the recording back end's test).
        CMainFrame frame;
        m_Control->m_MainFrame = &frame;
        m_Control->m_RenderOK = 1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
        for (int32 frameIndex = 0; frameIndex < 200 && std::chrono::steady_clock::now() < until; ++frameIndex) {
            ship->RefreshVisuals();
            m_Control->m_GameEngine->UpdateFrame();
            // The game's clock follows the wall clock, so the start's master
            // fade-in runs as in the program.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            m_Clock.Advance(10);
        }
        m_Control->m_MainFrame = nullptr;
        CSoundManager::GetInstance(true);
        run.openSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();

        std::ifstream in(m_WavePath, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(Platform::DecodeSoundImage(bytes.data(), static_cast<int32>(bytes.size()), run.sound))
            << "a readable WAV file at " << m_WavePath;
        ASSERT_GT(run.sound.channels, 0);
        ASSERT_GT(run.sound.rate, 0);
    }

    CInitFile m_Settings;
    CInitFile* m_OldSettings = nullptr;
    CAppTempFolder m_Out;
    std::string m_WavePath;
};

TEST_F(SoundStartPathHeard, TheShipsIdleToneIsInTheMixFileAsLongAsTheRun)
{
    HeardRun run;
    ASSERT_NO_FATAL_FAILURE(Run(500, run));
    const int32 channels = run.sound.channels;
    const double seconds =
        static_cast<double>(run.sound.pcm.size() / static_cast<size_t>(channels)) / run.sound.rate;
    EXPECT_LE(seconds, run.openSeconds + kBlockSeconds) << "the file never runs ahead of the wall clock";
    EXPECT_GE(seconds, 0.25 * run.openSeconds) << "the pacing sink writes while the driver is open";

    // The loudest second of the file: its dominant frequency is the tone's.
    const size_t window = static_cast<size_t>(run.sound.rate / 2) * static_cast<size_t>(channels);
    ASSERT_GT(run.sound.pcm.size(), window);
    double bestRms = 0.0;
    std::vector<int16_t> best;
    for (size_t from = 0; from + window <= run.sound.pcm.size(); from += window / 2) {
        std::vector<int16_t> part(run.sound.pcm.begin() + static_cast<std::ptrdiff_t>(from),
                                  run.sound.pcm.begin() + static_cast<std::ptrdiff_t>(from + window));
        const double rms = ToneWave::Rms(part, channels, 0);
        if (rms > bestRms) {
            bestRms = rms;
            best = std::move(part);
        }
    }
    EXPECT_GT(bestRms, 0.005) << "the ship is heard";
    const double hz = ToneWave::ZeroCrossings(best, channels, 0) / 2.0 / 0.5;
    EXPECT_NEAR(hz, kShipIdleHz, 8.0);
}

TEST_F(SoundStartPathHeard, WithTheSoundVolumeAtZeroTheSameRunWritesSilence)
{
    HeardRun run;
    ASSERT_NO_FATAL_FAILURE(Run(0, run));
    ASSERT_FALSE(run.sound.pcm.empty());
    EXPECT_EQ(ToneWave::Rms(run.sound.pcm, run.sound.channels, 0), 0.0);
}
} // namespace
