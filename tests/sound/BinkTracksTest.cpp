// Video sound tracks through the audible back end: videos written by the
// video tool, loaded by their ".bik" names and heard through the mix.

#include "engine/files/ResFile.h"
#include "platform/FileSystem.h"
#include "platform/audio/OpenALAudioLayer.h"
#include "sound/MilesInterface.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/audio/ToneWave.h"
#include "tests/sound/SoundTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// The tones are made and the driver is opened at this one rate, so a tone's frequency in the WAV
// file is also its frequency in the rendered mix.
constexpr int kRate = 44100;
// One tone per track: front left, front right, back left, back right, centre.
constexpr double kTones[5] = {500.0, 700.0, 900.0, 1100.0, 1300.0};

// The power of one frequency in one channel of interleaved PCM (Goertzel).
double Power(const std::vector<int16_t>& pcm, int channels, int channel, double frequency)
{
    // The angle the tone advances per frame: 500 Hz at 44100 gives about 0.071 radians.
    const double w = 2.0 * M_PI * frequency / kRate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    size_t n = 0;
    // Starts at the wanted channel and steps over whole frames, so channel 1 of 2 reads samples 1,
    // 3, 5 and so on, while n counts frames, not samples.
    for (size_t i = static_cast<size_t>(channel); i < pcm.size(); i += static_cast<size_t>(channels), ++n) {
        const double s = pcm[i] / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // Dividing by the squared frame count makes the result independent of the length rendered: a
    // sine of amplitude A gives about A * A / 4, so 0.25 comes out near 0.016. Input with no frame
    // for the channel gives 0.
    return n > 0 ? power / (double(n) * double(n)) : 0.0;
}

class BinkTracks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.IsValid());
        m_OldDir = Platform::GetCurrentDirectoryString();
        // The tests load videos by relative names, which resolve against the working directory;
        // TearDown puts the old one back.
        ASSERT_TRUE(Platform::SetCurrentDirectoryA(m_Dir.Path("").c_str()));
        CResFile::GetInstance()->UnmountAll();
        // Two videos of the bundled test frames: one with five tones, one
        // without sound.
        std::string tones;
        // The order of the WAV names on the list line decides the track numbers, so tone t must
        // become track t for the direction checks to hold.
        for (int t = 0; t < 5; ++t) {
            const std::string name = "tone" + std::to_string(t) + ".wav";
            const std::vector<unsigned char> wave = ToneWave::Make(kTones[t], kRate, kRate, 1, 0.25);
            m_Dir.Write(name, std::string(wave.begin(), wave.end()));
            tones += " " + name;
        }
        std::string frames;
        for (int k = 0; k < 4; ++k)
            frames += std::string(" ") + QUOR_SOURCE_DIR + "/game/tools/videoframes/colours_" + std::to_string(k) + ".png";
        // One line per video: output name, frame rate as 30 over 1, the pictures, then any sounds.
        // The silent video has the same pictures and simply names no WAV file.
        m_Dir.Write("videos.txt", "data/movies/tones.bik 30 1" + frames + tones + "\n" +
                                      "data/movies/silent.bik 30 1" + frames + "\n");
        // Every path is quoted because the command goes through the shell, where a space in a
        // directory name would split it.
        const std::string command =
            std::string("\"") + QUOR_MKVIDEO + "\" \"" + m_Dir.Path("videos.txt") + "\" \"" + m_Dir.Path("") + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        auto layer = std::make_unique<Platform::COpenALAudioLayer>(Platform::EAudioSink::Test);
        // Taken before the move: afterwards the interface owns the layer, and this pointer is good
        // only while m_Miles lives.
        m_Layer = layer.get();
        m_Miles = std::make_unique<CMilesInterface>(1, std::move(layer));
        m_Miles->Startup(0);
        // Must come before OpenDriver, which passes the chosen configuration on; 3 is stereo
        // speakers.
        m_Miles->SelectSpeakerConfiguration(3);
        ASSERT_TRUE(m_Miles->OpenDriver(kRate, 16, 0, nullptr)) << m_Layer->LastError();
    }
    void TearDown() override
    {
        // The interface goes first, taking the layer and any loaded video with it, while the
        // directory and the clock are still in place.
        m_Miles.reset();
        CResFile::GetInstance()->UnmountAll();
        Platform::SetCurrentDirectoryA(m_OldDir.c_str());
    }
    // Each call continues the mix where the last one ended, so tests also use it to skip over
    // sound. It checks with EXPECT because ASSERT needs a function returning void.
    std::vector<int16_t> Render(int frames)
    {
        std::vector<int16_t> pcm(static_cast<size_t>(frames * m_Layer->OutputChannels()));
        EXPECT_TRUE(m_Layer->Render(pcm.data(), frames));
        return pcm;
    }
    // Loads the video, plays it on channel 0 and lets the back end start it.
    int32 Play(const char* name)
    {
        const int32 id = m_Miles->LoadSoundFile(name, 0, 1.0f, 2.0f, false);
        EXPECT_GT(id, 0) << m_Miles->GetLastError().GetString();
        EXPECT_TRUE(m_Miles->PlaySound(id, 0));
        m_Miles->Update();
        m_Miles->Update();
        return id;
    }

    // Declared before m_Scoped, which holds its address, and before m_Miles, so the clock is still
    // there when the interface is destroyed.
    CManualClock m_Clock {1000};
    Platform::CScopedClock m_Scoped {&m_Clock};
    SoundTempDir m_Dir;
    std::string m_OldDir;
    Platform::COpenALAudioLayer* m_Layer = nullptr;
    std::unique_ptr<CMilesInterface> m_Miles;
};
} // namespace

TEST_F(BinkTracks, EachTrackSoundsInItsDirectionAndVolumeZeroSilencesThem)
{
    ASSERT_EQ(m_Layer->OutputChannels(), 2);
    Play("data/movies/tones.bik");
    const CMilesChannel& channel = m_Miles->Channel(0);
    ASSERT_EQ(channel.m_Kind, 4);
    ASSERT_NE(channel.m_Bink, nullptr);
    EXPECT_EQ(channel.m_Bink->Sounds.size(), 5u);
    // A video counts towards sample memory with its whole file size, pictures included.
    EXPECT_EQ(m_Miles->GetSampleMemory(),
              static_cast<int32>(std::filesystem::file_size(m_Dir.Path("data/movies/tones.bik"))));
    // The stereo speakers' gains as per-speaker volumes: each front track on
    // its own side only.
    EXPECT_EQ(channel.m_Bink->MixBinVolumes[0], std::vector<int32>({32767, 0}));
    EXPECT_EQ(channel.m_Bink->MixBinVolumes[1], std::vector<int32>({0, 32767}));

    // Rendered and dropped, about 46 ms, so that the start of playback stays out of the
    // measurement.
    Render(2048);
    // 8820 frames are 0.2 s, in which each tone completes whole cycles (500 Hz makes 100, 1300 Hz
    // makes 260), so one tone hardly leaks into another's reading.
    const std::vector<int16_t> pcm = Render(8820);
    for (int t = 0; t < 5; ++t) {
        const double left = Power(pcm, 2, 0, kTones[t]);
        const double right = Power(pcm, 2, 1, kTones[t]);
        EXPECT_GT(left + right, 1e-4) << "track " << t << " is heard";
        // Even tracks belong to the left and odd ones to the right, front and back alike; only
        // track 4 is shared by both sides.
        if (t == 0 || t == 2)
            EXPECT_GT(left, 2.0 * right) << "track " << t << " on the left";
        else if (t == 1 || t == 3)
            EXPECT_GT(right, 2.0 * left) << "track " << t << " on the right";
        else
            EXPECT_NEAR(left / right, 1.0, 0.2) << "the centre track on both";
    }

    // One channel volume governs all five tracks; the last track is checked to show that the
    // change reaches the end of the list.
    ASSERT_TRUE(m_Miles->SetChannelVolume(0, 0));
    EXPECT_EQ(channel.m_Bink->TrackVolume[4], 0);
    Render(2048);
    EXPECT_LT(ToneWave::Rms(Render(4410), 2, 0), 1e-4);
    EXPECT_LT(ToneWave::Rms(Render(4410), 2, 1), 1e-4);
}

TEST_F(BinkTracks, AVideoPlaysToItsLastFrameAndItsStopReleasesIt)
{
    const int32 id = Play("data/movies/tones.bik");
    EXPECT_TRUE(m_Miles->IsChannelPlaying(0));
    m_Miles->SetChannelPaused(0, true);
    EXPECT_TRUE(m_Miles->Channel(0).m_Bink->Paused);
    Render(2048);
    EXPECT_LT(ToneWave::Rms(Render(4410), 2, 0), 1e-4) << "paused with its picture";
    m_Miles->SetChannelPaused(0, false);
    Render(1024);
    EXPECT_GT(ToneWave::Rms(Render(4410), 2, 0), 0.01);
    // Four frames at 30 a second: after 200 ms the last frame is shown.
    for (int step = 0; step < 10; ++step) {
        // Ten steps of 40 ms make 400 ms, well past the 133 ms that four frames last. Time moves
        // only here, so the pictures cannot run ahead earlier in the test.
        m_Clock.Sleep(40);
        m_Miles->Update();
    }
    EXPECT_EQ(m_Miles->Channel(0).m_Bink->FrameNum, 4u);
    // Reaching the last frame ends playing by itself, but the sound stays loaded until StopChannel
    // releases it.
    EXPECT_FALSE(m_Miles->IsChannelPlaying(0));
    ASSERT_TRUE(m_Miles->StopChannel(0));
    EXPECT_EQ(m_Miles->GetSampleMemory(), 0);
    CZQString name;
    EXPECT_FALSE(m_Miles->GetSoundName(id, name)) << "a stopped video is released";
    Render(1024);
    EXPECT_LT(ToneWave::Rms(Render(4410), 2, 0), 1e-4);
}

TEST_F(BinkTracks, AVideoWithoutSoundOpensAndPlaysSilently)
{
    Play("data/movies/silent.bik");
    ASSERT_EQ(m_Miles->Channel(0).m_Kind, 4);
    EXPECT_TRUE(m_Miles->Channel(0).m_Bink->Sounds.empty());
    // Playing is judged without any sound track, so a silent video still counts as playing.
    EXPECT_TRUE(m_Miles->IsChannelPlaying(0));
    Render(2048);
    const std::vector<int16_t> pcm = Render(4410);
    // Compared with exactly 0: with no track in the mix, the output must be pure zeros, not merely
    // quiet.
    EXPECT_EQ(ToneWave::Rms(pcm, 2, 0), 0.0);
    EXPECT_EQ(ToneWave::Rms(pcm, 2, 1), 0.0);
}
