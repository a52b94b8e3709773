// The audible back end against a recording audio layer: which layer calls
// each operation makes, with which arguments.

#include "platform/Clock.h"
#include "sound/MilesInterface.h"
#include "tests/platform/audio/RecordingAudioLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// Time stands still unless a test sleeps or writes m_Now. The counter returns the same number as
// the tick count and its frequency is 1000, so both readings agree in milliseconds.
class ManualClock : public Platform::IClock
{
public:
    DWORD m_Now = 5000;
    DWORD GetTickCount() override { return m_Now; }
    bool QueryPerformanceCounter(int64* count) override
    {
        *count = m_Now;
        return true;
    }
    bool QueryPerformanceFrequency(int64* frequency) override
    {
        *frequency = 1000;
        return true;
    }
    void Sleep(DWORD ms) override { m_Now += ms; }
};

// Keeps a plain pointer to the layer while the interface owns it, so m_Layer must not be used once
// m_Miles is reset. Startup runs in the constructor, which is why its calls head the recorded list
// in every test.
struct Backend
{
    explicit Backend(int32 flags = 1)
    {
        auto layer = std::make_unique<CRecordingAudioLayer>();
        m_Layer = layer.get();
        m_Miles = std::make_unique<CMilesInterface>(flags, std::move(layer));
        m_Miles->Startup(0);
    }
    bool Open(int32 position = 3)
    {
        // The configuration is chosen first because OpenDriver turns it into the speaker spec it
        // hands to the layer.
        m_Miles->SelectSpeakerConfiguration(position);
        return m_Miles->OpenDriver(44100, 16, 0, nullptr);
    }
    // Data as the manager hands it over: new BYTE[].
    int32 AddSample(int32 flags = 0, const char* name = "a.wav", int32 size = 100)
    {
        // The helper keeps no pointer to the buffer, and its bytes are left unset: tests may rely
        // on the size but not on the contents. 2 and 50 are the distances that PlaySound3D later
        // sends.
        return m_Miles->AddSample3DFromMemory(new BYTE[static_cast<size_t>(size)], size, flags, 2.0f, 50.0f, name);
    }
    CRecordingAudioLayer* m_Layer = nullptr;
    std::unique_ptr<CMilesInterface> m_Miles;
};
} // namespace

TEST(MilesInterface, OpenDriverAsksFivePerChannelAndAllocatesFourGroupsOfHandles)
{
    Backend b;
    ASSERT_TRUE(b.Open());
    // 80 is 16 channels times five, enough for a five-track video on each.
    EXPECT_TRUE(b.m_Layer->Has("preference 1 80"));
    EXPECT_TRUE(b.m_Layer->Has("open 44100 16 2"));
    // Four groups of 16 handles; the counts below split the same 64 into 16 and 48.
    EXPECT_EQ(b.m_Layer->m_Allocated, 64);
    int32 first = 0;
    int32 second = 0;
    b.m_Miles->GetChannelCounts(first, second);
    EXPECT_EQ(first, 16);
    EXPECT_EQ(second, 48);
}

TEST(MilesInterface, FailedOpenReportsTheLayersError)
{
    Backend b;
    // Can be set after construction because Startup does not open the device; only Open meets the
    // refusal.
    b.m_Layer->m_OpenSucceeds = false;
    EXPECT_FALSE(b.Open());
    EXPECT_STREQ(b.m_Miles->GetLastError().GetString(), "no audio output device");
    EXPECT_EQ(b.m_Layer->m_Allocated, 0);
}

TEST(MilesInterface, StartupRegistersTheFolderAndCallbacks)
{
    Backend b;
    // Stops the test here if calls are missing, since the lines below index the first three.
    ASSERT_GE(b.m_Layer->m_Calls.size(), 3u);
    const std::string& redist = b.m_Layer->m_Calls[0];
    // A match at position 0 makes this a prefix test: the folder has to be an absolute path, whose
    // start depends on the machine, so only its two ends are compared.
    EXPECT_EQ(redist.rfind("redist /", 0), 0u);
    EXPECT_EQ(redist.substr(redist.size() - 10), "/bin/miles");
    EXPECT_EQ(b.m_Layer->m_Calls[1], "startup");
    EXPECT_EQ(b.m_Layer->m_Calls[2], "callbacks");
    EXPECT_EQ(b.m_Layer->m_Callbacks.Open, &CMilesInterface::MilesFileOpen);
}

TEST(MilesInterface, SpeakerConfigurationsReachTheDriverOpen)
{
    // From position 4 on the spec is 16 times the position less one, so 5.1 at position 7 gives
    // 96. Positions 0 to 3 do not follow that rule, hence the full table.
    const struct
    {
        int32 position;
        const char* name;
        int32 spec;
    } cases[] = {{0, "Use Windows speaker configuration", 16},
                 {1, "Mono", 1},
                 {2, "Stereo headphones", 32},
                 {3, "Stereo speakers", 2},
                 {4, "Dolby Surround", 48},
                 {5, "SRS Circle Surround", 64},
                 {6, "4.0 discrete", 80},
                 {7, "5.1 discrete", 96},
                 {8, "6.1 discrete", 112},
                 {9, "7.1 discrete", 128},
                 {10, "8.1 discrete", 144},
                 {11, "DirectSound 3D hardware support", 160}};
    Backend listing;
    std::vector<CSpeakerConfigurationInfo> list;
    ASSERT_TRUE(listing.m_Miles->ListSpeakerConfigurations(list));
    // The loop indexes the list by position, so a short list must end the test first.
    ASSERT_EQ(list.size(), std::size(cases));
    for (const auto& c : cases) {
        EXPECT_EQ(list[static_cast<size_t>(c.position)].m_Position, c.position);
        EXPECT_STREQ(list[static_cast<size_t>(c.position)].m_Name.GetString(), c.name);
        EXPECT_TRUE(list[static_cast<size_t>(c.position)].m_Extra.IsEmpty());
        // A new back end for each case, so every spec comes from a first open and nothing carries
        // over from the case before.
        Backend b;
        ASSERT_TRUE(b.Open(c.position));
        EXPECT_EQ(b.m_Layer->m_OpenedSpec, c.spec) << c.name;
    }
}

TEST(MilesInterface, DescriptionWithAndWithoutMultiSpeakerFlag)
{
    // With bit 0 of the flags clear the driver opens just the same, but it keeps no speaker gains
    // and its description stops after the version.
    Backend plain(0);
    ASSERT_TRUE(plain.Open());
    EXPECT_STREQ(plain.m_Miles->GetDescription().GetString(), "Miles 1.19.1");
    EXPECT_TRUE(plain.m_Miles->SpeakerGains(0).empty());
    EXPECT_EQ(plain.m_Miles->QueryFeature(4), 0);

    Backend multi(1);
    ASSERT_TRUE(multi.Open(3));
    EXPECT_STREQ(multi.m_Miles->GetDescription().GetString(),
                 "Miles 1.19.1 Driver(Stereo speakers) HardwareChannels(80) LogicalChannels(2)");
    // Feature 4 stays 0 for stereo even with the flag set; the 5.1 case further down answers 1.
    EXPECT_EQ(multi.m_Miles->QueryFeature(4), 0);
}

TEST(MilesInterface, TrackGainsForStereoAndFivePointOne)
{
    Backend stereo;
    ASSERT_TRUE(stereo.Open(3));
    // Front right (0.71, 0, 0.71): exact for track 1, 0 behind and to the left.
    const struct
    {
        int32 track;
        float left;
        float right;
    } stereoCases[] = {{0, 1.0f, 0.0f}, {1, 0.0f, 1.0f}, {2, 0.0f, 0.0f}, {3, 0.0f, 0.0f}, {4, 0.71f, 0.71f}};
    // The gains match the dot product of track and speaker directions, with negative results cut
    // to 0. The centre (0, 0, 1) against (0.71, 0, 0.71) gives 0.71 on both sides; a back track is
    // at right angles or opposite to each front speaker and gives 0.
    for (const auto& c : stereoCases) {
        ASSERT_EQ(stereo.m_Miles->SpeakerGains(c.track).size(), 2u);
        EXPECT_NEAR(stereo.m_Miles->SpeakerGains(c.track)[0], c.left, 1e-3) << c.track;
        EXPECT_NEAR(stereo.m_Miles->SpeakerGains(c.track)[1], c.right, 1e-3) << c.track;
    }

    Backend surround;
    // Set before Open, which works the gains out from these directions. The fourth speaker has no
    // direction at all.
    surround.m_Layer->m_Speakers = {{-0.71f, 0, 0.71f}, {0.71f, 0, 0.71f}, {0, 0, 1},
                                    {0, 0, 0},          {-0.71f, 0, -0.71f}, {0.71f, 0, -0.71f}};
    ASSERT_TRUE(surround.Open(7));
    EXPECT_EQ(surround.m_Miles->QueryFeature(4), 1);
    const std::vector<float>& rearLeft = surround.m_Miles->SpeakerGains(2);
    ASSERT_EQ(rearLeft.size(), 6u);
    // Rear left sounds fully from its own speaker at index 4, and also from index 3, because the
    // speaker without a direction takes every such track at full gain instead of the 0 a dot
    // product would give.
    const float expected[6] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    for (size_t j = 0; j < 6; ++j)
        EXPECT_NEAR(rearLeft[j], expected[j], 1e-3) << j;
    EXPECT_NEAR(surround.m_Miles->SpeakerGains(4)[2], 1.0f, 1e-6);
}

TEST(MilesInterface, VolumeIsThreeQuartersReadBack)
{
    // The fraction is dropped when reading back: 500 gives 375, while 1 gives 0.75 and so reads as
    // 0. Callers cannot expect to get back the number they set.
    const struct
    {
        int32 set;
        int32 read;
    } cases[] = {{1000, 750}, {1, 0}, {500, 375}, {0, 0}};
    Backend b;
    ASSERT_TRUE(b.Open());
    const int32 id = b.AddSample();
    ASSERT_TRUE(b.m_Miles->PlaySound(id, 0));
    for (const auto& c : cases) {
        EXPECT_TRUE(b.m_Miles->SetChannelVolume(0, c.set));
        EXPECT_EQ(b.m_Miles->GetChannelVolume(0), c.read) << c.set;
    }
    // The master volume is not scaled: 600 reads back as 600.
    b.m_Miles->SetMasterVolume(600);
    EXPECT_EQ(b.m_Miles->GetMasterVolume(), 600);
}

TEST(MilesInterface, LoopCountFollowsTheLoopFlag)
{
    Backend b;
    ASSERT_TRUE(b.Open());
    // Flag 2 asks for looping. In Miles a loop count of 0 repeats without end and 1 plays once, so
    // the recorded 0 is the looping case. Handles are numbered from 1, so channel 0 uses handle 1.
    ASSERT_TRUE(b.m_Miles->PlaySound(b.AddSample(2), 0));
    EXPECT_TRUE(b.m_Layer->Has("loop 1 0"));
    ASSERT_TRUE(b.m_Miles->PlaySound(b.AddSample(0), 1));
    EXPECT_TRUE(b.m_Layer->Has("loop 2 1"));
}

TEST(MilesInterface, PlaySound3DSetsPositionAndDistancesAsMaxThenMin)
{
    Backend b;
    ASSERT_TRUE(b.Open());
    const float position[3] = {1.0f, 2.0f, 3.0f};
    const int32 id = b.AddSample();
    ASSERT_TRUE(b.m_Miles->PlaySound3D(20, id, position, 0));
    EXPECT_TRUE(b.m_Layer->Has("position 21 1 2 3"));
    // The sample was added with 2 as its near and 50 as its far distance, and the layer receives
    // them the other way round. Swapping them would still compile, as both are floats.
    EXPECT_TRUE(b.m_Layer->Has("distances 21 50 2 1"));
    EXPECT_EQ(b.m_Layer->Count("start 21"), 2u);
    EXPECT_EQ(b.m_Miles->Channel(20).m_Kind, 1);
}

TEST(MilesInterface, RefusedSampleDataAnswersFalseAndLeavesTheRegistry)
{
    // Plain and positional playing both hand the data to the layer, so both have to clean up after
    // a refusal.
    for (bool positional : {false, true}) {
        Backend b;
        ASSERT_TRUE(b.Open());
        b.m_Layer->m_AcceptSampleData = false;
        // Adding still succeeds, as the layer first sees the data when the sound is played.
        const int32 id = b.AddSample();
        const float position[3] = {0, 0, 0};
        const bool played = positional ? b.m_Miles->PlaySound3D(0, id, position, 0) : b.m_Miles->PlaySound(id, 0);
        EXPECT_FALSE(played) << positional;
        CZQString name;
        // A refused sound is dropped altogether: its id no longer resolves, its bytes leave the
        // count and the channel stays at kind 0.
        EXPECT_FALSE(b.m_Miles->GetSoundName(id, name));
        EXPECT_EQ(b.m_Miles->GetSampleMemory(), 0);
        EXPECT_EQ(b.m_Miles->Channel(0).m_Kind, 0);
    }
}

TEST(MilesInterface, StoppingAOneShotReleasesItsSoundAndASampleNot)
{
    Backend b;
    ASSERT_TRUE(b.Open());
    const int32 sample = b.AddSample();
    ASSERT_TRUE(b.m_Miles->PlaySound(sample, 0));
    EXPECT_TRUE(b.m_Miles->StopChannel(0));
    EXPECT_TRUE(b.m_Layer->Has("end 1"));
    CZQString name;
    // Stopping leaves a sample from memory registered, so it can be played again under the same
    // id.
    EXPECT_TRUE(b.m_Miles->GetSoundName(sample, name));

    // A one-shot sample played positionally becomes kind 1 and stays too.
    char templ[] = "/tmp/quor_miles_XXXXXX";
    // mkdtemp writes the final name over the X characters, so the template must be a writable
    // array and not a string literal.
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string path = std::string(templ) + "/shot.wav";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite("RIFFdata", 1, 8, file);
    std::fclose(file);
    // The last argument marks the sound as one-shot, which makes StopChannel release it after
    // plain playing.
    const int32 shot = b.m_Miles->LoadSoundFile(path.c_str(), 0, 1.0f, 10.0f, true);
    ASSERT_GT(shot, 0) << b.m_Miles->GetLastError().GetString();
    // The 100 bytes of the first sample, still loaded, plus the 8 bytes written to the file.
    EXPECT_EQ(b.m_Miles->GetSampleMemory(), 108);
    ASSERT_TRUE(b.m_Miles->PlaySound(shot, 1));
    EXPECT_EQ(b.m_Miles->Channel(1).m_Kind, 3);
    EXPECT_EQ(b.m_Miles->GetChannelPositionMs(1), 250);
    EXPECT_TRUE(b.m_Miles->StopChannel(1));
    EXPECT_FALSE(b.m_Miles->GetSoundName(shot, name));
    // Only the 8 bytes of the one-shot are given back; the first sample keeps its 100.
    EXPECT_EQ(b.m_Miles->GetSampleMemory(), 100);

    const int32 shot2 = b.m_Miles->LoadSoundFile(path.c_str(), 0, 1.0f, 10.0f, true);
    const float position[3] = {0, 0, 0};
    ASSERT_TRUE(b.m_Miles->PlaySound3D(2, shot2, position, 0));
    // Positional playing replaces kind 3 with kind 1, and release on stop goes by the channel's
    // kind. The one-shot mark on the sound alone therefore does not free it.
    EXPECT_EQ(b.m_Miles->Channel(2).m_Kind, 1);
    EXPECT_TRUE(b.m_Miles->StopChannel(2));
    EXPECT_TRUE(b.m_Miles->GetSoundName(shot2, name));
    // The file has to go first, since rmdir removes only an empty directory.
    std::remove(path.c_str());
    ::rmdir(templ);
}

TEST(MilesInterface, PitchScalesTheCurrentRate)
{
    Backend b;
    ASSERT_TRUE(b.Open());
    ASSERT_TRUE(b.m_Miles->PlaySound(b.AddSample(), 0));
    b.m_Miles->SetChannelPitch(0, 200);
    // The layer is given an absolute rate, not the pitch value 200 that the channel received.
    EXPECT_TRUE(b.m_Layer->Has("rate 1 44100"));
}

TEST(MilesInterface, PausedChannelStaysPlayingThroughTheLayer)
{
    Backend b;
    ASSERT_TRUE(b.Open());
    ASSERT_TRUE(b.m_Miles->PlaySound(b.AddSample(), 0));
    b.m_Miles->SetChannelPaused(0, true);
    EXPECT_TRUE(b.m_Layer->Has("stop 1"));
    // The status is set by hand because the answer comes from the layer, not from a pause flag in
    // the interface: the paused channel counts as playing for as long as the layer says so.
    b.m_Layer->m_Status[1] = Platform::kAudioStatusPlaying;
    EXPECT_TRUE(b.m_Miles->IsChannelPlaying(0));
    b.m_Miles->SetChannelPaused(0, false);
    EXPECT_TRUE(b.m_Layer->Has("resume 1"));
    b.m_Layer->m_Status[1] = Platform::kAudioStatusDone;
    EXPECT_FALSE(b.m_Miles->IsChannelPlaying(0));
}

TEST(MilesInterface, UpdateSendsTheListenerAndServesAfterMoreThan100Ms)
{
    ManualClock clock;
    // Installed before the back end is built, so that its time readings come from this clock
    // throughout.
    Platform::CScopedClock scoped(&clock);
    Backend b;
    // Without an open driver Update sends no listener, which is why this call is left out of the
    // updates counted below.
    b.m_Miles->Update();
    EXPECT_EQ(b.m_Layer->Count("listener"), 0u);
    ASSERT_TRUE(b.Open());
    const float position[3] = {1, 2, 3}, velocity[3] = {0, 0, 0}, front[3] = {0, 0, 1}, up[3] = {0, 1, 0};
    b.m_Miles->SetListener(position, velocity, front, up);
    // Serving needs more than 100 ms since the last serve. At exactly 100 nothing happens, 1 ms
    // more serves once, another 50 is too early, and 51 on top makes 101 and serves again.
    const struct
    {
        DWORD advance;
        size_t serves;
    } steps[] = {{0, 0}, {100, 0}, {1, 1}, {50, 1}, {51, 2}};
    size_t updates = 0;
    for (const auto& s : steps) {
        clock.m_Now += s.advance;
        b.m_Miles->Update();
        ++updates;
        EXPECT_EQ(b.m_Layer->Count("serve"), s.serves) << "after " << updates << " updates";
    }
    // The listener goes out on every update, whether or not the layer is served in it.
    EXPECT_EQ(b.m_Layer->Count("listener 1 2 3"), updates);
    EXPECT_EQ(b.m_Layer->Count("orientation 0 0 1 0 1 0"), updates);
}

TEST(MilesInterface, DestructionReleasesHandlesSoundsAndTheDriver)
{
    Backend b;
    ASSERT_TRUE(b.Open());
    b.AddSample();
    b.AddSample();
    std::vector<std::string> calls;
    // The layer is destroyed together with the interface and its own list goes with it, so the
    // calls are copied into a vector that outlives both.
    b.m_Layer->m_Mirror = &calls;
    b.m_Miles.reset();
    size_t released = 0;
    size_t forgotten = 0;
    for (const std::string& c : calls) {
        released += c.rfind("release ", 0) == 0 ? 1 : 0;
        forgotten += c == "forget" ? 1 : 0;
    }
    // All 64 handles are released although none of them ever played.
    EXPECT_EQ(released, 64u);
    EXPECT_EQ(forgotten, 2u);
    ASSERT_FALSE(calls.empty());
    // Closing must come last, because handles are released through a driver that is still open.
    EXPECT_EQ(calls.back(), "close");
}

namespace
{
// A one-frame video with five one-second tracks, as a memory image.
std::vector<uint8> FiveTrackVideo()
{
    Platform::Video::SVideoHeader header;
    header.Width = header.Height = header.Frames = 1;
    header.FrameRate = 30;
    header.FrameRateDiv = 1;
    Platform::Video::SVideoSound sound;
    sound.Rate = 22050;
    // 22050 samples at a rate of 22050 make one second; the constant 100 keeps the samples from
    // being zero.
    sound.Tracks.assign(5, std::vector<int16>(22050, 100));
    std::vector<uint8> bytes;
    // The single frame is one pixel of four bytes. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    EXPECT_TRUE(Platform::Video::WriteVideo(header, {std::vector<uint8>(4, 0)}, bytes, &sound));
    return bytes;
}
} // namespace

TEST(MilesInterface, OnlyTheMultiSpeakerDriverCarriesVideoTracksAndItsCloseTakesThemAway)
{
    // Both videos are opened straight from this memory, so it is declared first and outlives them.
    const std::vector<uint8> bytes = FiveTrackVideo();
    constexpr uint32 kFlags = BINKFROMMEMORY | BINKSNDTRACK | BINKNOFRAMEBUFFERS;
    {
        // The block ends this back end before the next one opens. BinkOpen takes no driver
        // argument, so the sound system it finds is shared state left by the last open.
        Backend plain(0);
        ASSERT_TRUE(plain.Open());
        HBINK video = BinkOpen(bytes.data(), bytes.size(), kFlags);
        ASSERT_NE(video, nullptr);
        EXPECT_TRUE(video->Sounds.empty()) << "without flags bit 0 no sound system";
        BinkClose(video);
    }
    Backend b;
    ASSERT_TRUE(b.Open());
    HBINK video = BinkOpen(bytes.data(), bytes.size(), kFlags);
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->Sounds.size(), 5u) << "the five tracks the driver's open chose";
    for (uint32 t = 0; t < 5; ++t)
        EXPECT_EQ(video->Sounds[t].TrackID, t);
    // One listener position per track shows that each track was placed in its own direction.
    EXPECT_EQ(b.m_Layer->Count("listener position "), 5u);
    std::vector<std::string> calls;
    b.m_Layer->m_Mirror = &calls;
    // The driver goes while the video is still open, so the interface has to detach the tracks
    // itself and leave the video's list empty.
    b.m_Miles.reset();
    EXPECT_TRUE(video->Sounds.empty());
    // The tracks leave the layer before the driver closes.
    const auto close = std::find(calls.begin(), calls.end(), "close");
    ASSERT_NE(close, calls.end());
    // Counting only up to the close shows the order: the 64 channel handles and the five track
    // handles are all released by then.
    EXPECT_EQ(std::count_if(calls.begin(), close, [](const std::string& c) { return c.rfind("release ", 0) == 0; }),
              64 + 5);
    // The video still belongs to the test and is closed after the driver, with no tracks left to
    // release.
    BinkClose(video);
}
