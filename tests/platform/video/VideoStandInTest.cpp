/*
 * Builds small video files in memory with WriteVideo, opens them through the Bink calls and checks
 * decoding, frame timing, sound and the refusal of damaged files. Frames gives each frame known
 * pixel values, so a copied buffer shows which frame, row and byte order it came from. Tests of
 * bad input patch single words of a good file. Time comes from a manual clock installed before the
 * video opens, and sound calls land in a recording layer whose log is searched. The sound system
 * and the track choice outlive a video, so a scope object resets them after a test.
 */
#include "platform/File.h"
#include "platform/video/Video.h"
#include "tests/platform/audio/RecordingAudioLayer.h"
#include "tests/platform/video/MemoryVideoSource.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace Platform::Video;

namespace
{

SVideoHeader Header(uint32 width, uint32 height, uint32 frames, uint32 rate = 30, uint32 divisor = 1)
{
    SVideoHeader header;
    header.Width = width;
    header.Height = height;
    header.Frames = frames;
    header.FrameRate = rate;
    header.FrameRateDiv = divisor;
    return header;
}

// Frame k: every pixel B = k, G = 10 + k, R = 20 + k, X = 255, and the first
// pixel's B marks the row 0 so that row order shows.
std::vector<std::vector<uint8>> Frames(const SVideoHeader& header)
{
    std::vector<std::vector<uint8>> frames;
    for (uint32 k = 0; k < header.Frames; ++k) {
        std::vector<uint8> pixels(size_t(header.Width) * header.Height * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = uint8(k);
            pixels[i + 1] = uint8(10 + k);
            pixels[i + 2] = uint8(20 + k);
            pixels[i + 3] = 255;
        }
        // Width and height must not be 0, as this writes to the first pixel. The other frames'
        // blue values equal k, so 200 stands out as long as k stays small.
        pixels[0] = 200;
        frames.push_back(std::move(pixels));
    }
    return frames;
}

// A failed write marks the test as failed but does not stop it, so the caller goes on with
// whatever bytes are there.
std::vector<uint8> File(const SVideoHeader& header)
{
    std::vector<uint8> bytes;
    EXPECT_TRUE(WriteVideo(header, Frames(header), bytes));
    return bytes;
}

HBINK OpenBytes(std::vector<uint8> bytes)
{
    return BinkOpenSource(std::make_unique<CMemoryVideoSource>(std::move(bytes)));
}

// Overwrites four bytes in place, low byte first, as the file stores its words: 0x10000000 becomes
// 00 00 00 10. The vector does not grow, so at + 4 must lie within it.
void PutWord(std::vector<uint8>& bytes, size_t at, uint32 value)
{
    for (int32 i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8(value >> (8 * i));
}

// unique_ptr skips the deleter for null, so a refused open can be held in a VideoPtr and tested
// like a good one.
struct SVideoCloser
{
    void operator()(BINK* bink) const { BinkClose(bink); }
};
using VideoPtr = std::unique_ptr<BINK, SVideoCloser>;

TEST(VideoStandInTest, DecodesFramesInEitherByteOrderAndWrapsAfterTheLast)
{
    // Declared before the video, so the clock is in place when it opens and is still there when it
    // closes.
    CManualClock clock(1000);
    Platform::CScopedClock scoped(&clock);
    VideoPtr video(OpenBytes(File(Header(3, 2, 3, 25, 2))));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->Width, 3u);
    EXPECT_EQ(video->Height, 2u);
    EXPECT_EQ(video->Frames, 3u);
    EXPECT_EQ(video->FrameRate, 25u);
    EXPECT_EQ(video->FrameRateDiv, 2u);
    // Nothing to copy before a frame was decoded.
    std::vector<uint8> buffer(4 * 16 * 3, 0);
    EXPECT_EQ(BinkCopyToBuffer(video.get(), buffer.data(), 16 * 4, 3, 0, 0, BINKSURFACE32), 1);

    // The file has three frames, so the fourth pass expects frame 0 again after BinkNextFrame has
    // stepped past frame 2.
    for (uint32 k : {0u, 1u, 2u, 0u}) {
        ASSERT_EQ(BinkDoFrame(video.get()), 0) << k;
        // At (1, 1) of a 16-wide buffer: rows keep the pitch.
        ASSERT_EQ(BinkCopyToBuffer(video.get(), buffer.data(), 16 * 4, 3, 1, 1, BINKSURFACE32 | 0x80080000u), 0);
        // One row of 64 bytes down and one pixel of 4 bytes in: byte 68 is the picture's top left
        // pixel.
        const uint8* row0 = buffer.data() + 16 * 4 + 4;
        EXPECT_EQ(row0[0], 200) << k;
        EXPECT_EQ(row0[4], k);
        EXPECT_EQ(row0[5], 10 + k);
        EXPECT_EQ(row0[6], 20 + k);
        EXPECT_EQ(row0[7], 255);
        // Byte 132 is the first pixel of the picture's second row. It holds k and not the marker
        // 200, which would show up here if the rows were flipped.
        const uint8* row1 = buffer.data() + 2 * 16 * 4 + 4;
        EXPECT_EQ(row1[0], k);
        // The checks below read the second pixel, at bytes 4 to 7, because the first one's blue is
        // the marker.
        ASSERT_EQ(BinkCopyToBuffer(video.get(), buffer.data(), 16 * 4, 3, 0, 0, BINKSURFACE32R), 0);
        EXPECT_EQ(buffer[4], 20 + k) << "R first";
        EXPECT_EQ(buffer[5], 10 + k);
        EXPECT_EQ(buffer[6], k);
        EXPECT_EQ(buffer[7], 255);
        BinkNextFrame(video.get());
    }
    // An unknown surface type or a buffer too small copies nothing.
    EXPECT_EQ(BinkCopyToBuffer(video.get(), buffer.data(), 16 * 4, 3, 0, 0, 5), 1);
    // Three pixels of 4 bytes need a pitch of at least 12, so 8 is too small.
    EXPECT_EQ(BinkCopyToBuffer(video.get(), buffer.data(), 8, 3, 0, 0, BINKSURFACE32), 1);
    // Starting at row 1, the two picture rows need rows 1 and 2, but a height of 2 ends at row 1.
    EXPECT_EQ(BinkCopyToBuffer(video.get(), buffer.data(), 16 * 4, 2, 0, 1, BINKSURFACE32), 1);
}

TEST(VideoStandInTest, WaitsForEachFrameOnTheClockAndStopsItWhilePaused)
{
    CManualClock clock(5000);
    Platform::CScopedClock scoped(&clock);
    // 20 frames a second: frame n is due at 50 n ms.
    VideoPtr video(OpenBytes(File(Header(1, 1, 4, 20, 1))));
    ASSERT_TRUE(video);
    // Frame 0 is due as soon as the video is open, so there is no wait before it.
    EXPECT_EQ(BinkWait(video.get()), 0);
    BinkNextFrame(video.get());
    EXPECT_EQ(BinkWait(video.get()), 1);
    // Frame 1 is due at 50 ms: at 49 the wait still holds, and one more millisecond ends it. Being
    // exactly on time is not yet a reason to skip.
    clock.Advance(49);
    EXPECT_EQ(BinkWait(video.get()), 1);
    clock.Advance(1);
    EXPECT_EQ(BinkWait(video.get()), 0);
    EXPECT_EQ(BinkShouldSkip(video.get()), 0);
    clock.Advance(50);
    EXPECT_EQ(BinkShouldSkip(video.get()), 1) << "frame 2 is due too";

    // Now at frame 2, due at 100 ms, which is just the time played so far. Without the pause
    // BinkWait would return 0 here, so the 1 below comes from the pause alone.
    BinkNextFrame(video.get());
    EXPECT_EQ(BinkPause(video.get(), 1), 1);
    clock.Advance(1000);
    EXPECT_EQ(BinkWait(video.get()), 1);
    EXPECT_EQ(BinkShouldSkip(video.get()), 0);
    EXPECT_EQ(BinkPause(video.get(), 0), 0);
    // The second paused counts for nothing: frame 2 is still on time.
    EXPECT_EQ(BinkWait(video.get()), 0);
    // Had the paused 1000 ms counted, frame 3, due at 150 ms, would be late as well and this would
    // return 1.
    EXPECT_EQ(BinkShouldSkip(video.get()), 0);
}

TEST(VideoStandInTest, RefusesFilesWhoseHeaderOrTableDoesNotFit)
{
    // The unchanged file must open, or the refusals below would prove nothing about the change
    // each case makes.
    const std::vector<uint8> good = File(Header(2, 2, 2));
    ASSERT_TRUE(VideoPtr(OpenBytes(good)));
    struct SCase
    {
        std::string name;
        std::function<void(std::vector<uint8>&)> change;
    };
    // A table entry is 8 bytes, offset then size: table + 4 is frame 0's size, table + 8 and table
    // + 12 are frame 1's offset and size. Cutting at table + 12 leaves one and a half of the two
    // entries.
    const size_t table = kHeaderBytes;
    // Some values aim at the arithmetic of the checks. 0x10000000 frames would need a table of
    // 0x80000000 bytes, and an offset of 0xFFFFFFF0 plus a size of 16 or more passes zero in 32
    // bits, so a sum of that width would look small enough to fit.
    const std::vector<SCase> cases = {
        {"empty", [](std::vector<uint8>& b) { b.clear(); }},
        {"header cut", [](std::vector<uint8>& b) { b.resize(20); }},
        {"table cut", [=](std::vector<uint8>& b) { b.resize(table + 12); }},
        {"last frame cut", [](std::vector<uint8>& b) { b.pop_back(); }},
        {"magic", [](std::vector<uint8>& b) { b[0] = 'X'; }},
        {"version 2", [](std::vector<uint8>& b) { PutWord(b, 4, 2); }},
        {"version 3", [](std::vector<uint8>& b) { PutWord(b, 4, 3); }},
        {"width 0", [](std::vector<uint8>& b) { PutWord(b, 8, 0); }},
        {"height too large", [](std::vector<uint8>& b) { PutWord(b, 12, kMaxEdge + 1); }},
        {"no frames", [](std::vector<uint8>& b) { PutWord(b, 16, 0); }},
        {"more frames than the table holds", [](std::vector<uint8>& b) { PutWord(b, 16, 0x10000000); }},
        {"rate 0", [](std::vector<uint8>& b) { PutWord(b, 20, 0); }},
        {"divisor 0", [](std::vector<uint8>& b) { PutWord(b, 24, 0); }},
        {"offset past the end", [=](std::vector<uint8>& b) { PutWord(b, table + 8, uint32(b.size())); }},
        {"offset wraps", [=](std::vector<uint8>& b) { PutWord(b, table + 8, 0xFFFFFFF0u); }},
        {"size past the end", [=](std::vector<uint8>& b) { PutWord(b, table + 12, uint32(b.size())); }},
        {"size 0", [=](std::vector<uint8>& b) { PutWord(b, table + 4, 0); }},
        {"frame inside the table", [=](std::vector<uint8>& b) { PutWord(b, table, 8); }},
    };
    for (const SCase& c : cases) {
        // A fresh copy for each case, so that changes do not add up.
        std::vector<uint8> bytes = good;
        c.change(bytes);
        EXPECT_FALSE(VideoPtr(OpenBytes(bytes))) << c.name;
    }
    EXPECT_FALSE(BinkOpenSource(nullptr));
}

// The damage lies only in the compressed data. Header and table still fit the file, so the open
// succeeds and the fault first shows in BinkDoFrame.
TEST(VideoStandInTest, AFrameThatDoesNotInflateToItsSizeFailsToDecode)
{
    SVideoHeader small = Header(2, 2, 1);
    SVideoHeader large = Header(2, 3, 1);
    std::vector<uint8> frameOfLarge;
    ASSERT_TRUE(WriteVideo(large, Frames(large), frameOfLarge));
    std::vector<uint8> bytes = File(small);
    // The 2 x 3 frame's stream under the 2 x 2 header: too many bytes.
    const size_t data = kHeaderBytes + 8;
    // Both files have a one-entry table, so their streams start at the same offset and can be
    // swapped. The large stream inflates to 2 x 3 x 4 = 24 bytes where the header allows 16.
    bytes.resize(data);
    bytes.insert(bytes.end(), frameOfLarge.begin() + long(data), frameOfLarge.end());
    // The table must give the new stream's size, or the open could refuse the file before any
    // decoding.
    PutWord(bytes, kHeaderBytes + 4, uint32(frameOfLarge.size() - data));
    VideoPtr video(OpenBytes(bytes));
    ASSERT_TRUE(video);
    EXPECT_EQ(BinkDoFrame(video.get()), 1);
    std::vector<uint8> buffer(16, 0);
    // After a failed decode there is still no frame to copy.
    EXPECT_EQ(BinkCopyToBuffer(video.get(), buffer.data(), 8, 2, 0, 0, BINKSURFACE32), 1);

    // Garbage in place of the stream.
    std::vector<uint8> garbage = File(small);
    // The length stays the same, so the table remains valid and only inflating can fail.
    for (size_t i = data; i < garbage.size(); ++i)
        garbage[i] = uint8(i * 37);
    VideoPtr broken(OpenBytes(garbage));
    ASSERT_TRUE(broken);
    EXPECT_EQ(BinkDoFrame(broken.get()), 1);
}

TEST(VideoStandInTest, OpensFromAFileHandleAtItsPosition)
{
    // The process id keeps test runs that go on at the same time from sharing a file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("quor_video_" + std::to_string(::getpid()) + ".bin");
    // The 100 bytes in front make the video start in mid-file, so its table offsets have to be
    // counted from the handle's position and not from the start of the file.
    std::vector<uint8> bytes(100, 0xAB);
    const std::vector<uint8> video = File(Header(4, 4, 2));
    bytes.insert(bytes.end(), video.begin(), video.end());
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const int fd = Platform::OpenFile(path.c_str(), true, false, Platform::FILE_OPEN_EXISTING);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(BinkOpen(fd, 0x804000)) << "not a video at position 0";
    ASSERT_EQ(Platform::SeekFile(fd, 100, 0), 100);
    EXPECT_FALSE(BinkOpen(fd, 0)) << "without the handle flag";
    // The refused open may have moved the position, so it is set again.
    ASSERT_EQ(Platform::SeekFile(fd, 100, 0), 100);
    VideoPtr opened(BinkOpen(fd, 0x804000));
    ASSERT_TRUE(opened);
    // Stepping on without decoding frame 0 makes frame 1 the first one decoded, which reads from
    // the second table entry.
    BinkNextFrame(opened.get());
    ASSERT_EQ(BinkDoFrame(opened.get()), 0);
    std::vector<uint8> buffer(64, 0);
    ASSERT_EQ(BinkCopyToBuffer(opened.get(), buffer.data(), 16, 4, 0, 0, BINKSURFACE32), 0);
    EXPECT_EQ(buffer[4], 1) << "frame 1's blue";
    // The video goes first, while its handle is still open.
    opened.reset();
    Platform::CloseFile(fd);
    std::filesystem::remove(path);
}

// The refusals share one output vector, and the last check shows that none of them left bytes in
// it.
TEST(VideoStandInTest, TheWriterRefusesWhatTheReaderWould)
{
    std::vector<uint8> out;
    SVideoHeader header = Header(2, 2, 2);
    EXPECT_FALSE(WriteVideo(header, {}, out)) << "frame count";
    std::vector<std::vector<uint8>> frames = Frames(header);
    frames[1].pop_back();
    EXPECT_FALSE(WriteVideo(header, frames, out)) << "frame size";
    EXPECT_FALSE(WriteVideo(Header(2, 2, 2, 0), Frames(header), out)) << "rate";
    EXPECT_TRUE(out.empty());
}

// Two tracks: a ramp in track 0, the constant 7 in track 1.
SVideoSound TwoTracks(uint32 samples = 100)
{
    SVideoSound sound;
    sound.Rate = 22050;
    sound.Tracks.resize(2);
    for (uint32 i = 0; i < samples; ++i) {
        // The unsigned difference wraps for small i and the cast brings back the sign: the ramp
        // runs from -150 through -147 to 147 at i = 99.
        sound.Tracks[0].push_back(int16(i * 3 - 150));
        sound.Tracks[1].push_back(7);
    }
    return sound;
}

std::vector<uint8> SoundFile(const SVideoHeader& header, const SVideoSound& sound)
{
    std::vector<uint8> bytes;
    EXPECT_TRUE(WriteVideo(header, Frames(header), bytes, &sound));
    return bytes;
}

TEST(VideoStandInTest, SoundTracksFollowTheFrameTableAndReadBackAsWritten)
{
    const SVideoHeader header = Header(2, 2, 3);
    const std::vector<uint8> bytes = SoundFile(header, TwoTracks());
    SVideoHeader read;
    std::vector<SFrameEntry> table;
    std::vector<STrackEntry> tracks;
    uint32 rate = 0;
    ASSERT_TRUE(ReadVideoHeader(bytes.data(), bytes.size(), bytes.size(), read, table, &tracks, &rate));
    // The version word starts at byte 4 with its low byte, so one byte is enough to compare.
    EXPECT_EQ(bytes[4], kVersionSound);
    EXPECT_EQ(rate, 22050u);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].Samples, 100u);
    // Three frame entries of 8 bytes, then 8 bytes for track count and rate, then two track
    // entries of 8 bytes: 48 bytes after the header.
    const size_t tablesEnd = kHeaderBytes + 3 * 8 + 8 + 2 * 8;
    EXPECT_EQ(table[0].Offset, tablesEnd) << "frames start after the sound section";
    int16 first = 0;
    // Two bytes in is sample 1 of the ramp, 3 - 150 = -147.
    std::memcpy(&first, bytes.data() + tracks[0].Offset + 2, 2);
    EXPECT_EQ(first, -147);
    // 100 samples of 2 bytes take 200 bytes, so the tracks lie back to back and the second ends
    // the file.
    EXPECT_EQ(tracks[1].Offset, tracks[0].Offset + 200);
    EXPECT_EQ(size_t(tracks[1].Offset) + 200, bytes.size());
    // Without tracks the file stays version 1.
    std::vector<uint8> plain;
    SVideoSound none;
    ASSERT_TRUE(WriteVideo(header, Frames(header), plain, &none));
    EXPECT_EQ(plain[4], kVersion);
    // Table, tracks and rate still hold the first file's values, so the checks below also show
    // that the reader clears them.
    ASSERT_TRUE(ReadVideoHeader(plain.data(), plain.size(), plain.size(), read, table, &tracks, &rate));
    EXPECT_TRUE(tracks.empty());
    EXPECT_EQ(rate, 0u);
    VideoPtr video(OpenBytes(bytes));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->TrackTable.size(), 2u);
    EXPECT_EQ(video->SoundRate, 22050u);
}

TEST(VideoStandInTest, RefusesSoundSectionsThatDoNotFit)
{
    const std::vector<uint8> good = SoundFile(Header(2, 2, 2), TwoTracks());
    ASSERT_TRUE(VideoPtr(OpenBytes(good)));
    // The section follows two frame entries. From its start, the count is at 0, the rate at 4,
    // track 0's offset at 8 and its sample count at 12.
    const size_t section = kHeaderBytes + 2 * 8;
    struct SCase
    {
        std::string name;
        std::function<void(std::vector<uint8>&)> change;
    };
    // Five tracks would need 40 bytes of entries where the file has 16. The sample count
    // 0x7FFFFFFF means 0xFFFFFFFE bytes. Track 1 ends the file, so dropping the last byte cuts its
    // last sample.
    const std::vector<SCase> cases = {
        {"section cut", [=](std::vector<uint8>& b) { b.resize(section + 4); }},
        {"six tracks", [=](std::vector<uint8>& b) { PutWord(b, section, 6); }},
        {"more tracks than the section holds", [=](std::vector<uint8>& b) { PutWord(b, section, 5); }},
        {"rate 0", [=](std::vector<uint8>& b) { PutWord(b, section + 4, 0); }},
        {"rate too high", [=](std::vector<uint8>& b) { PutWord(b, section + 4, kMaxSoundRate + 1); }},
        {"track inside the tables", [=](std::vector<uint8>& b) { PutWord(b, section + 8, 8); }},
        {"track past the end", [=](std::vector<uint8>& b) { PutWord(b, section + 8, uint32(b.size())); }},
        {"track longer than the file", [=](std::vector<uint8>& b) { PutWord(b, section + 12, 0x7FFFFFFFu); }},
        {"empty track", [=](std::vector<uint8>& b) { PutWord(b, section + 12, 0); }},
        {"last sample cut", [](std::vector<uint8>& b) { b.pop_back(); }},
    };
    for (const SCase& c : cases) {
        std::vector<uint8> bytes = good;
        c.change(bytes);
        EXPECT_FALSE(VideoPtr(OpenBytes(bytes))) << c.name;
        EXPECT_STRNE(BinkGetError(), "") << c.name;
    }
    std::vector<uint8> out;
    SVideoSound tooMany = TwoTracks();
    // Adds four tracks of four zero samples to the two, so the count is what is wrong and not an
    // empty track.
    tooMany.Tracks.resize(6, std::vector<int16>(4, 0));
    EXPECT_FALSE(WriteVideo(Header(2, 2, 2), Frames(Header(2, 2, 2)), out, &tooMany));
    SVideoSound empty = TwoTracks();
    empty.Tracks[1].clear();
    EXPECT_FALSE(WriteVideo(Header(2, 2, 2), Frames(Header(2, 2, 2)), out, &empty));
}

// A sound system for one test, taken away again at its end.
struct SSoundSystemScope
{
    explicit SSoundSystemScope(Platform::CAudioLayer* layer) { BinkSetSoundSystem(BinkOpenMiles, layer); }
    ~SSoundSystemScope()
    {
        // Both settings would otherwise carry over into later tests. Declared after the layer and
        // before the video, the scope ends once the video has closed and while the layer still
        // exists.
        BinkSetSoundSystem(BinkOpenMiles, nullptr);
        const uint32 first = 0;
        BinkSetSoundTrack(1, &first);
    }
};

TEST(VideoStandInTest, TracksPlayOnTheSoundSystemFromFrameOneInTheirDirections)
{
    CManualClock clock(1000);
    Platform::CScopedClock scoped(&clock);
    CRecordingAudioLayer layer;
    // The driver has to be open before the scope sets the layer, or videos get no sounds.
    ASSERT_TRUE(layer.OpenDigitalDriver(44100, 16, 2));
    SSoundSystemScope system(&layer);
    const uint32 ids[5] = {0, 1, 2, 3, 4};
    BinkSetSoundTrack(5, ids);
    const std::vector<uint8> bytes = SoundFile(Header(2, 2, 2), TwoTracks());

    VideoPtr video(BinkOpen(bytes.data(), bytes.size(), BINKFROMMEMORY | BINKSNDTRACK | BINKNOFRAMEBUFFERS));
    ASSERT_TRUE(video);
    ASSERT_EQ(video->Sounds.size(), 2u) << "the file's two of the five chosen tracks";
    const int32 left = video->Sounds[0].Sample;
    const int32 right = video->Sounds[1].Sample;
    const std::string l = std::to_string(left);
    const std::string r = std::to_string(right);
    // 44 bytes of WAV header and 100 samples of 2 bytes make 244.
    EXPECT_TRUE(layer.Has("file " + l + " video sound track 244")) << "a WAV image of 100 samples";
    // The two tracks sit 45 degrees to either side, since 0.71 is the rounded sine and cosine of
    // that angle.
    EXPECT_TRUE(layer.Has("listener position " + l + " -0.71 0 0.71"));
    EXPECT_TRUE(layer.Has("listener position " + r + " 0.71 0 0.71"));
    EXPECT_TRUE(layer.Has("loop " + l + " 1"));
    EXPECT_EQ(layer.Count("start "), 0u) << "nothing sounds before frame 1";

    ASSERT_EQ(BinkDoFrame(video.get()), 0);
    EXPECT_TRUE(layer.Has("start " + l));
    EXPECT_TRUE(layer.Has("start " + r));
    ASSERT_EQ(BinkDoFrame(video.get()), 0);
    EXPECT_EQ(layer.Count("start "), 2u) << "the same frame again does not restart";
    // Here frame 1 means the first frame, the one that Frames calls k = 0. The second frame starts
    // nothing. The next step wraps to the first, and both tracks start again: 2 + 2 = 4.
    BinkNextFrame(video.get());
    ASSERT_EQ(BinkDoFrame(video.get()), 0);
    BinkNextFrame(video.get());
    ASSERT_EQ(BinkDoFrame(video.get()), 0);
    EXPECT_EQ(layer.Count("start "), 4u) << "the wrap to frame 1 starts them again";

    BinkPause(video.get(), 1);
    EXPECT_TRUE(layer.Has("stop " + l));
    BinkPause(video.get(), 0);
    EXPECT_TRUE(layer.Has("resume " + r));

    // 16383 is about half of full scale. Only the track with ID 1 changes, and the other keeps its
    // gain.
    BinkSetVolume(video.get(), 1, 16383);
    EXPECT_NEAR(layer.m_Volume[right], 0.5f, 1e-4f);
    EXPECT_EQ(layer.m_Volume[left], 1.0f) << "the plain 32768 stops at gain 1";
    BinkSetVolume(video.get(), 0, 0);
    EXPECT_EQ(layer.m_Volume[left], 0.0f);
    const int32 bins[2] = {32767, 0};
    BinkSetMixBinVolumes(video.get(), 3, nullptr, bins, 2);
    EXPECT_EQ(video->MixBinVolumes[3], std::vector<int32>({32767, 0}));

    // Closed by hand so that the releases are in the log before the checks.
    video.reset();
    EXPECT_TRUE(layer.Has("release " + l));
    EXPECT_TRUE(layer.Has("release " + r));
}

TEST(VideoStandInTest, WithoutASoundSystemOrTracksAVideoIsSilentAndAChangeTakesTheTracksAway)
{
    CRecordingAudioLayer layer;
    const std::vector<uint8> bytes = SoundFile(Header(2, 2, 2), TwoTracks());
    {
        // A layer without an open driver is refused.
        SSoundSystemScope system(&layer);
        // A missing sound system does not fail the open: the video plays without sounds.
        VideoPtr video(BinkOpen(bytes.data(), bytes.size(), BINKFROMMEMORY));
        ASSERT_TRUE(video);
        EXPECT_TRUE(video->Sounds.empty());
    }
    ASSERT_TRUE(layer.OpenDigitalDriver(44100, 16, 2));
    SSoundSystemScope system(&layer);
    // Without BINKSNDTRACK only track 0 plays.
    VideoPtr video(BinkOpen(bytes.data(), bytes.size(), BINKFROMMEMORY));
    ASSERT_TRUE(video);
    ASSERT_EQ(video->Sounds.size(), 1u);
    EXPECT_EQ(video->Sounds[0].TrackID, 0u);
    // Kept as text now, because the list of sounds is empty by the time the release is checked.
    const std::string sample = std::to_string(video->Sounds[0].Sample);
    VideoPtr pictures(OpenBytes(File(Header(2, 2, 2))));
    ASSERT_TRUE(pictures);
    EXPECT_TRUE(pictures->Sounds.empty()) << "a version 1 file has no sound";
    // Memory opens need the memory flag.
    EXPECT_FALSE(BinkOpen(bytes.data(), bytes.size(), BINKSNDTRACK));
    // One byte less cuts the last sample of track 1, which ends the file.
    EXPECT_FALSE(BinkOpen(bytes.data(), bytes.size() - 1, BINKFROMMEMORY)) << "the size bounds the image";

    BinkSetSoundSystem(BinkOpenMiles, nullptr);
    EXPECT_TRUE(layer.Has("release " + sample)) << "a closing driver takes the tracks along";
    EXPECT_TRUE(video->Sounds.empty());
    // With the sound system gone, decoding must still work, and neither it nor the pause may add
    // to this count.
    const size_t calls = layer.m_Calls.size();
    ASSERT_EQ(BinkDoFrame(video.get()), 0);
    BinkPause(video.get(), 1);
    EXPECT_EQ(layer.m_Calls.size(), calls) << "nothing reaches the old layer";
}

} // namespace
