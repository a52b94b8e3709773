// The OpenAL layer rendered through its test sink: what comes out of the mix.

#include "platform/Window.h"
#include "platform/audio/OpenALAudioLayer.h"
#include "tests/platform/audio/ToneWave.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{
// The output and the test tones share this rate, so one frame of tone fills one frame of output at
// normal speed, and 4410 frames are 100 ms.
constexpr int kRate = 44100;

// Opens a fresh layer on the test sink with one sample handle for each test. Sound is pulled with
// Render, so the number of frames asked for serves as the clock and no test has to wait.
class SoundLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Spec 2 gives two output channels, which the channel count 2 in the Rms and ZeroCrossings
        // calls relies on. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(m_Layer.OpenDigitalDriver(kRate, 16, 2)) << m_Layer.LastError();
        m_Sample = m_Layer.AllocateSampleHandle();
        ASSERT_NE(m_Sample, 0);
    }

    // Returns interleaved samples, frames times channels: 4410 stereo frames are 8820 values.
    // Tests also call it and drop the result, just to move the sound forward.
    std::vector<int16_t> Render(int frames)
    {
        std::vector<int16_t> pcm(static_cast<size_t>(frames * m_Layer.OutputChannels()));
        EXPECT_TRUE(m_Layer.Render(pcm.data(), frames));
        return pcm;
    }

    // Loads, starts, then sets the loop count, where 1 plays once and 0 repeats without end.
    // Callers keep the wave alive while they render. A failed ASSERT leaves only this helper, and
    // the calling test carries on.
    void Play(const std::vector<unsigned char>& wave, int loops = 1)
    {
        ASSERT_TRUE(m_Layer.SetNamedSampleFile(m_Sample, "tone.wav", wave.data(), static_cast<int32>(wave.size()), 0));
        m_Layer.StartSample(m_Sample);
        m_Layer.SetSampleLoopCount(m_Sample, loops);
    }

    COpenALAudioLayer m_Layer {EAudioSink::Test};
    AudioSample m_Sample = 0;
    // One second of 1 kHz, which is why the pause test expects a total of 1000 ms.
    std::vector<unsigned char> m_Tone = ToneWave::Make(1000.0, kRate, kRate);
};
} // namespace

TEST_F(SoundLoopback, ToneSoundsAndSilenceStaysSilent)
{
    // Compares with exactly 0.0, so even a faint noise from an idle mixer would fail.
    EXPECT_EQ(ToneWave::Rms(Render(4410), 2, 0), 0.0);
    Play(m_Tone);
    const auto pcm = Render(4410);
    // The tone has amplitude 0.5, an RMS of about 0.35 at full gain. The low limit of 0.05 only
    // asks for clearly audible sound and leaves room for the layer's own gains.
    EXPECT_GT(ToneWave::Rms(pcm, 2, 0), 0.05);
    EXPECT_GT(ToneWave::Rms(pcm, 2, 1), 0.05);
    EXPECT_EQ(m_Layer.SampleStatus(m_Sample), kAudioStatusPlaying);
}

TEST_F(SoundLoopback, GainScalesTheRmsAndMasterZeroSilences)
{
    Play(m_Tone, 0);
    // Renders about 46 ms away before measuring, so that the start of the sound or a gradual gain
    // change does not count. The same is done after each change below.
    Render(2048);
    // 8820 frames hold 200 whole periods of the tone, so the RMS does not depend on where in a
    // period the measurement begins.
    const double full = ToneWave::Rms(Render(8820), 2, 0);
    m_Layer.SetSampleVolumePan(m_Sample, 0.5f, 0.5f);
    Render(2048);
    const double half = ToneWave::Rms(Render(8820), 2, 0);
    // A ratio of two measurements cancels any fixed gain in the mix; only the change from full to
    // 0.5 counts.
    EXPECT_NEAR(half / full, 0.5, 0.05);
    float volume = 0.0f;
    float pan = 0.0f;
    m_Layer.SampleVolumePan(m_Sample, volume, pan);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    EXPECT_FLOAT_EQ(pan, 0.5f);
    m_Layer.SetDigitalMasterVolumeLevel(0.0f);
    Render(2048);
    EXPECT_LT(ToneWave::Rms(Render(4410), 2, 0), 1e-4);
    EXPECT_FLOAT_EQ(m_Layer.DigitalMasterVolumeLevel(), 0.0f);
}

TEST_F(SoundLoopback, SoundToTheRightComesOutOfTheRightChannel)
{
    struct Case
    {
        float x;
        bool rightLouder;
    };
    // Both sides are tried, so a mix that always favours one channel cannot pass.
    for (const Case& c : {Case {5.0f, true}, Case {-5.0f, false}}) {
        m_Layer.SetListener3DPosition(0.0f, 0.0f, 0.0f);
        // The listener looks along +z with y up (the game's convention).
        m_Layer.SetListener3DOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
        Play(m_Tone, 0);
        // In OpenAL's right-handed space a listener looking along +z with y up has +x on the left.
        // The expected result is the opposite, so the layer has to convert the handedness; without
        // that both cases would fail.
        m_Layer.SetSample3DPosition(m_Sample, c.x, 0.0f, 0.0f);
        // The far distance comes before the near one. At 5 units the sound lies between them.
        m_Layer.SetSample3DDistances(m_Sample, 100.0f, 1.0f, 1);
        Render(2048);
        const auto pcm = Render(8820);
        const double left = ToneWave::Rms(pcm, 2, 0);
        const double right = ToneWave::Rms(pcm, 2, 1);
        // The louder side must have more than twice the RMS of the other. Comparing the outcome
        // with the flag checks both directions: at x = -5 this line demands that the right is not
        // dominant, and the next that the left is.
        EXPECT_EQ(right > 2.0 * left, c.rightLouder) << "x " << c.x << " left " << left << " right " << right;
        EXPECT_EQ(left > 2.0 * right, !c.rightLouder) << "x " << c.x;
    }
}

TEST_F(SoundLoopback, LoopingSoundsPastItsEndAndOneShotEnds)
{
    // 4410 frames last 100 ms, so the 8820 frames rendered after each Play run well past the end
    // of the data.
    const auto shortTone = ToneWave::Make(1000.0, kRate, 4410);
    Play(shortTone, 0);
    Render(8820);
    EXPECT_GT(ToneWave::Rms(Render(4410), 2, 0), 0.05);
    EXPECT_EQ(m_Layer.SampleStatus(m_Sample), kAudioStatusPlaying);

    // Loads the same handle while it is still looping, which also checks that a new Play replaces
    // the endless loop.
    Play(shortTone, 1);
    Render(8820);
    EXPECT_LT(ToneWave::Rms(Render(4410), 2, 0), 1e-4);
    EXPECT_EQ(m_Layer.SampleStatus(m_Sample), kAudioStatusDone);
}

TEST_F(SoundLoopback, DoubleRateDoublesTheZeroCrossings)
{
    Play(m_Tone, 0);
    Render(1024);
    // 200 ms of 1 kHz cross zero about 400 times; at double rate the count should be near 800.
    // Counting crossings measures pitch independently of loudness.
    const int normal = ToneWave::ZeroCrossings(Render(8820), 2, 0);
    // Applies a rate in percent, multiplying before dividing so that nothing is lost to integer
    // division: 44100 * 200 / 100 = 88200.
    m_Layer.SetSamplePlaybackRate(m_Sample, m_Layer.SamplePlaybackRate(m_Sample) * 200 / 100);
    EXPECT_EQ(m_Layer.SamplePlaybackRate(m_Sample), 2 * kRate);
    Render(1024);
    const int fast = ToneWave::ZeroCrossings(Render(8820), 2, 0);
    EXPECT_NEAR(static_cast<double>(fast) / normal, 2.0, 0.05);
}

TEST_F(SoundLoopback, PausedSampleKeepsPlayingStatusAndResumesWhereItStopped)
{
    Play(m_Tone);
    Render(4410);
    m_Layer.StopSample(m_Sample);
    // The mixer fades a paused source out over a few frames.
    Render(256);
    int32 total = 0;
    int32 before = 0;
    // The position is read only after the fade, because the source still moves while it fades out.
    m_Layer.SampleMsPosition(m_Sample, total, before);
    EXPECT_EQ(total, 1000);
    EXPECT_LT(ToneWave::Rms(Render(4410), 2, 0), 1e-4);
    // A paused sample is not done: code that waits for the done status keeps waiting until the
    // sample resumes and ends.
    EXPECT_EQ(m_Layer.SampleStatus(m_Sample), kAudioStatusPlaying);
    int32 during = 0;
    m_Layer.SampleMsPosition(m_Sample, total, during);
    EXPECT_EQ(during, before);
    m_Layer.ResumeSample(m_Sample);
    EXPECT_GT(ToneWave::Rms(Render(4410), 2, 0), 0.05);
    int32 after = 0;
    m_Layer.SampleMsPosition(m_Sample, total, after);
    // The 4410 frames rendered since the resume are 100 ms. A restart from the beginning would
    // make the difference about zero or negative.
    EXPECT_NEAR(after - before, 100, 5);
}

TEST_F(SoundLoopback, DataThatIsNoSoundIsRefused)
{
    const std::string junk = "this is no sound file at all";
    EXPECT_FALSE(m_Layer.SetNamedSampleFile(m_Sample, "junk.wav", junk.data(), static_cast<int32>(junk.size()), 0));
    EXPECT_FALSE(m_Layer.LastError().empty());
    // A handle that never received valid data reports done, so nobody waits for it.
    EXPECT_EQ(m_Layer.SampleStatus(m_Sample), kAudioStatusDone);
}

TEST(SoundLoopbackLayouts, SpeakerConfigurationChoosesTheLayout)
{
    struct Case
    {
        int32 spec;
        int32 channels;
        size_t speakers;
    };
    // Pairs each speaker spec with its expected channel and speaker counts. The last two, 16 and
    // 160, give plain stereo instead of failing the open.
    for (const Case& c : {Case {1, 1, 1}, Case {2, 2, 2}, Case {32, 2, 2}, Case {48, 2, 2}, Case {64, 2, 2},
                          Case {80, 4, 4}, Case {96, 6, 6}, Case {112, 7, 7}, Case {128, 8, 8}, Case {144, 8, 8},
                          Case {16, 2, 2}, Case {160, 2, 2}}) {
        // Each case gets its own layer, so no layout carries over from the case before.
        COpenALAudioLayer layer(EAudioSink::Test);
        ASSERT_TRUE(layer.OpenDigitalDriver(kRate, 16, c.spec)) << c.spec << ": " << layer.LastError();
        EXPECT_EQ(layer.OutputChannels(), c.channels) << c.spec;
        int32 channels = 0;
        int32 speakers = 0;
        float falloff = 0.0f;
        int32 spec = 0;
        const auto positions = layer.SpeakerConfiguration(channels, speakers, falloff, spec);
        EXPECT_EQ(positions.size(), c.speakers) << c.spec;
        // The requested spec comes back unchanged even where stereo was chosen: 160 reports 160
        // with two speakers.
        EXPECT_EQ(spec, c.spec);
    }
}

TEST(SoundLoopbackSinks, EnvironmentChoosesTheSink)
{
    // A null output or headless text means that the variable is unset, which differs from being
    // set to an empty text.
    struct Case
    {
        const char* output;
        const char* headless;
        EAudioSink sink;
        const char* path;
    };
    // A named output wins over the headless variable, as "device" with "1" shows. "wave:" without
    // a path names no output, so there the headless variable decides and gives the null sink.
    for (const Case& c : {Case {"null", nullptr, EAudioSink::Null, ""}, Case {"device", "1", EAudioSink::Device, ""},
                          Case {"wave:/tmp/x.wav", nullptr, EAudioSink::Wave, "/tmp/x.wav"},
                          Case {nullptr, "1", EAudioSink::Null, ""}, Case {nullptr, nullptr, EAudioSink::Device, ""},
                          Case {"wave:", "1", EAudioSink::Null, ""}}) {
        // Sets or clears both variables in every case, so that neither the shell's values nor
        // those of the previous case leak in.
        if (c.output != nullptr)
            setenv("QUOR_SOUND_OUTPUT", c.output, 1);
        else
            unsetenv("QUOR_SOUND_OUTPUT");
        if (c.headless != nullptr)
            setenv("QUOR_HEADLESS", c.headless, 1);
        else
            unsetenv("QUOR_HEADLESS");
        // Starts empty in each case; for sinks other than the wave file it must still be empty
        // afterwards.
        std::string path;
        EXPECT_EQ(AudioSinkFromEnvironment(path), c.sink) << (c.output ? c.output : "(none)");
        EXPECT_EQ(path, c.path);
    }
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's values.
    unsetenv("QUOR_SOUND_OUTPUT");
    unsetenv("QUOR_HEADLESS");
}

TEST(SoundLoopbackSinks, AForcedHeadlessRunPlaysIntoNoDeviceUnlessOneIsNamed)
{
    // The forced flag is shared by the whole process, so its value is saved here and put back at
    // the end.
    const bool wasForced = Platform::IsHeadlessForced();
    // Without this variable the forced flag alone has to account for the null sink.
    unsetenv("QUOR_HEADLESS");
    Platform::SetHeadlessForced(true);
    std::string path;
    unsetenv("QUOR_SOUND_OUTPUT");
    EXPECT_EQ(AudioSinkFromEnvironment(path), EAudioSink::Null);
    setenv("QUOR_SOUND_OUTPUT", "device", 1);
    EXPECT_EQ(AudioSinkFromEnvironment(path), EAudioSink::Device);
    unsetenv("QUOR_SOUND_OUTPUT");
    // With the flag off and no variable set, the choice returns to the device, so the flag leaves
    // no trace.
    Platform::SetHeadlessForced(false);
    EXPECT_EQ(AudioSinkFromEnvironment(path), EAudioSink::Device);
    Platform::SetHeadlessForced(wasForced);
}

TEST(SoundLoopbackSinks, WaveSinkWritesAboutTheRunsLength)
{
    // A writable array rather than a constant, because mkdtemp replaces the X characters in place
    // with the name of the folder it creates.
    char templ[] = "/tmp/quor_audio_XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string path = std::string(templ) + "/out.wav";
    {
        COpenALAudioLayer layer(EAudioSink::Wave, path);
        ASSERT_TRUE(layer.OpenDigitalDriver(kRate, 16, 2)) << layer.LastError();
        // No Render call drives this sink; it writes as real time passes, so the test has to
        // sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Closing comes before the file is measured, so that writing has finished.
        layer.CloseDigitalDriver();
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 0, SEEK_END);
    const long bytes = std::ftell(file);
    std::fclose(file);
    // Takes off 44 bytes for the header and divides by 4 bytes per frame, two channels of 16 bits.
    // 300 ms would be 52920 bytes of sound. The wide limits below allow for buffering and a busy
    // machine.
    const double seconds = static_cast<double>(bytes - 44) / (kRate * 4);
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 1.5);
    // The file has to go first, as rmdir removes only an empty folder.
    std::remove(path.c_str());
    ::rmdir(templ);
}

TEST(SoundLoopbackSinks, UnwritableWaveFileFailsTheDriverOpen)
{
    // The folder does not exist, so the file cannot be created. The failure must already show in
    // the open call, with an error text and no driver left behind.
    COpenALAudioLayer layer(EAudioSink::Wave, "/nonexistent-folder/out.wav");
    EXPECT_FALSE(layer.OpenDigitalDriver(kRate, 16, 2));
    EXPECT_FALSE(layer.LastError().empty());
    EXPECT_FALSE(layer.HasDriver());
}
