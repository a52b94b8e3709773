// Streams of the OpenAL layer: WAV and Ogg Vorbis files read through the file
// callbacks, played to their end; and the mono rule of positional sounds.

#include "platform/audio/OpenALAudioLayer.h"
#include "tests/platform/audio/ToneWave.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>

using namespace Platform;

namespace
{
// The four functions here are the file callbacks over C stdio. The FILE pointer travels through
// the layer as an untyped handle: open stores it, the others cast it back. A failed open stores
// null and returns false.
bool OpenFile(const char* name, void** file)
{
    *file = std::fopen(name, "rb");
    return *file != nullptr;
}
void CloseFile(void* file) { std::fclose(static_cast<std::FILE*>(file)); }
// Returns the new position, not the result of fseek, so seeking to offset 0 with origin 2 gives
// the file's size. Origins follow the order start, current, end. Positions must fit in 32 bits.
int32 SeekFile(void* file, int32 offset, int32 origin)
{
    std::fseek(static_cast<std::FILE*>(file), offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
    return static_cast<int32>(std::ftell(static_cast<std::FILE*>(file)));
}
// The element size of 1 makes fread count bytes, so a short read near the end returns the exact
// number, and 0 at the end.
uint32 ReadFile(void* file, void* buffer, uint32 bytes)
{
    return static_cast<uint32>(std::fread(buffer, 1, bytes, static_cast<std::FILE*>(file)));
}

// A mono 1 kHz tone of the length in the format, written by libsndfile.
bool WriteTone(const std::string& path, int format, int frames)
{
    // The container and coding come from the format value, not from the file name's extension, so
    // callers keep the two in agreement.
    SF_INFO info {};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // Samples are floats whatever the format; libsndfile converts them to 16 bits or encodes them.
    std::vector<float> pcm(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f)
        pcm[static_cast<size_t>(f)] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * f / 44100));
    sf_writef_float(file, pcm.data(), frames);
    // Closing completes the file, including its header, so it must happen before the layer opens
    // it.
    sf_close(file);
    return true;
}

class SoundStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process number in the folder name keeps test runs that overlap on one machine apart.
        m_Dir = std::filesystem::temp_directory_path() / ("quor_stream_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Dir);
        AudioFileCallbacks callbacks;
        callbacks.Open = OpenFile;
        callbacks.Close = CloseFile;
        callbacks.Seek = SeekFile;
        callbacks.Read = ReadFile;
        // The callbacks must be in place before any OpenStream, which reads its files through
        // them.
        m_Layer.SetFileCallbacks(callbacks);
        ASSERT_TRUE(m_Layer.OpenDigitalDriver(44100, 16, 2));
    }
    void TearDown() override
    {
        // The driver is closed before the folder goes, since a test that stopped early may have
        // left a stream on one of its files.
        m_Layer.CloseDigitalDriver();
        std::filesystem::remove_all(m_Dir);
    }
    std::filesystem::path m_Dir;
    COpenALAudioLayer m_Layer {EAudioSink::Test};
};
} // namespace

TEST_F(SoundStream, WaveAndVorbisStreamsPlayToTheirEnd)
{
    // WAV, Ogg Vorbis and FLAC go through the same checks, so even the lossy format must report
    // its length exactly.
    const struct
    {
        const char* name;
        int format;
    } cases[] = {{"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16}, {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                 {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (m_Dir / c.name).string();
        // Longer than the four queued buffers, so the refills play too.
        ASSERT_TRUE(WriteTone(path, c.format, 88200));
        const AudioStream stream = m_Layer.OpenStream(path.c_str(), 0);
        ASSERT_NE(stream, 0) << m_Layer.LastError();
        // Opening does not start playback; the stream waits for StartStream.
        EXPECT_EQ(m_Layer.StreamStatus(stream), kAudioStatusStopped);
        m_Layer.StartStream(stream);
        int32 total = 0;
        // Starts below 0 so that any position in the first block counts as progress.
        int32 previous = -1;
        std::vector<int16_t> pcm(4410 * 2);
        // 20 blocks of 4410 frames are 88200, exactly the length of the file, or 2000 ms.
        for (int block = 0; block < 20; ++block) {
            ASSERT_TRUE(m_Layer.Render(pcm.data(), 4410));
            // Rendering uses up queued sound and Serve lets the layer refill it. It runs after
            // every block, before the position and status are read.
            m_Layer.Serve();
            int32 current = 0;
            m_Layer.StreamMsPosition(stream, total, current);
            EXPECT_EQ(total, 2000);
            // The position must rise in every block, the last one included, so a position that
            // falls back to 0 at the end fails.
            EXPECT_GT(current, previous) << "block " << block;
            previous = current;
            EXPECT_GT(ToneWave::Rms(pcm, 2, 0), 0.05) << "block " << block;
            // Block 19 plays the final frame, and the status must be done right then rather than
            // one block later.
            EXPECT_EQ(m_Layer.StreamStatus(stream), block < 19 ? kAudioStatusPlaying : kAudioStatusDone)
                << "block " << block;
        }
        // One more block after the end must be silent: no stale buffer is played again.
        ASSERT_TRUE(m_Layer.Render(pcm.data(), 4410));
        EXPECT_LT(ToneWave::Rms(pcm, 2, 0), 1e-4);
        EXPECT_EQ(m_Layer.StreamStatus(stream), kAudioStatusDone);
        m_Layer.CloseStream(stream);
    }
}

TEST_F(SoundStream, MissingAndUnreadableFilesDoNotOpen)
{
    const std::string junk = (m_Dir / "junk.ogg").string();
    std::FILE* file = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a sound", file);
    std::fclose(file);
    // Two different failures: the first name makes the open callback return false, the second
    // opens but holds no sound data. Both must give handle 0 and an error text.
    for (const std::string& name : {(m_Dir / "none.wav").string(), junk}) {
        EXPECT_EQ(m_Layer.OpenStream(name.c_str(), 0), 0) << name;
        EXPECT_FALSE(m_Layer.LastError().empty());
    }
}

TEST_F(SoundStream, StereoDataOnAPositionalPathIsLoggedOnceAndPlaysUnspatialised)
{
    const auto stereo = ToneWave::Make(1000.0, 44100, 44100, 2);
    const AudioSample sample = m_Layer.AllocateSampleHandle();
    // Capturing starts before the first play, because the message is expected during the loop.
    testing::internal::CaptureStderr();
    // Playing the same name twice shows that the message is written once, not on every play.
    for (int play = 0; play < 2; ++play) {
        ASSERT_TRUE(m_Layer.SetNamedSampleFile(sample, "wide.wav", stereo.data(), static_cast<int32>(stereo.size()), 0));
        m_Layer.StartSample(sample);
        m_Layer.SetSample3DPosition(sample, 5.0f, 0.0f, 0.0f);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // Compares everything written to the error stream, so any further message fails the test too.
    EXPECT_EQ(log, "Sound wide.wav is not mono and plays unspatialised\n");
    std::vector<int16_t> pcm(4410 * 2);
    ASSERT_TRUE(m_Layer.Render(pcm.data(), 4410));
    // A mono sound at x = 5 would be much louder on one side. Equal channels show that the
    // position had no effect on this one.
    EXPECT_NEAR(ToneWave::Rms(pcm, 2, 0), ToneWave::Rms(pcm, 2, 1), 0.01);
    EXPECT_GT(ToneWave::Rms(pcm, 2, 0), 0.05);
}
