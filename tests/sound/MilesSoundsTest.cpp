// The audible back end's registry of loaded sounds and its file callbacks
// over loose files and archive members.

#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"
#include "platform/FileSystem.h"
#include "platform/audio/OpenALAudioLayer.h"
#include "sound/MilesInterface.h"
#include "tests/platform/audio/RecordingAudioLayer.h"
#include "tests/platform/audio/ToneWave.h"
#include "tests/sound/SoundTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{
// Every test runs inside its own temporary folder as the current directory, so names like
// "data/shot.wav" resolve there. CResFile is a process-wide instance, so its mounts are emptied
// before and after each test; otherwise an archive mounted by one test would still answer in the
// next.
class MilesFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.IsValid());
        m_OldDir = Platform::GetCurrentDirectoryString();
        ASSERT_TRUE(Platform::SetCurrentDirectoryA(m_Dir.Path("").c_str()));
        CResFile::GetInstance()->UnmountAll();
        auto layer = std::make_unique<CRecordingAudioLayer>();
        // The raw pointer must be taken before the move, because the interface owns the layer
        // afterwards. It stays usable only until m_Miles is reset.
        m_Layer = layer.get();
        m_Miles = std::make_unique<CMilesInterface>(1, std::move(layer));
        m_Miles->Startup(0);
    }
    void TearDown() override
    {
        // The interface goes first, taking the recording layer with it, so m_Layer must not be
        // used from here on. The old directory is put back while m_Dir still exists, as fixture
        // members are destroyed only after TearDown.
        m_Miles.reset();
        CResFile::GetInstance()->UnmountAll();
        Platform::SetCurrentDirectoryA(m_OldDir.c_str());
    }
    // Scripts six speaker positions, the fourth of them at the origin, before the configuration is
    // selected and the driver opened. The tests that load with preload false call this first. A
    // failed ASSERT leaves only this helper, and the test that called it runs on.
    void OpenSurround()
    {
        m_Layer->m_Speakers = {{-0.71f, 0, 0.71f}, {0.71f, 0, 0.71f},   {0, 0, 1},
                               {0, 0, 0},          {-0.71f, 0, -0.71f}, {0.71f, 0, -0.71f}};
        m_Miles->SelectSpeakerConfiguration(7);
        ASSERT_TRUE(m_Miles->OpenDriver(44100, 16, 0, nullptr));
    }
    // Builds one archive from name and content pairs and mounts it. A member is packed only if its
    // name contains "packed", so a test chooses the storage form by naming: "stored.wav" goes in
    // as it is, "packed.wav" does not.
    void Mount(const std::vector<std::pair<std::u16string, std::string>>& members)
    {
        CResourceArchiveWriter writer;
        for (const auto& m : members)
            ASSERT_TRUE(writer.AddMember(m.first, reinterpret_cast<const BYTE*>(m.second.data()),
                                         static_cast<uint32>(m.second.size()), 1000000000,
                                         m.first.find(u"packed") != std::u16string::npos));
        // The folder has to exist before Save, and the archive has to be written before Mount. The
        // relative mount name works because SetUp changed the current directory.
        std::filesystem::create_directories(m_Dir.Path("maindata"));
        ASSERT_TRUE(writer.Save(m_Dir.Path("maindata/data0.zqa"), true));
        ASSERT_TRUE(CResFile::GetInstance()->Mount("maindata/data0.zqa"));
    }
    int32 Add(int32 size = 10)
    {
        // The buffer comes from new[] and is not freed here, as the call hands it over. Its bytes
        // are left uninitialised, so tests may rely on its size but not on its content.
        return m_Miles->AddSampleFromMemory(new BYTE[static_cast<size_t>(size)], size, 0, "mem.wav");
    }

    SoundTempDir m_Dir;
    std::string m_OldDir;
    CRecordingAudioLayer* m_Layer = nullptr;
    std::unique_ptr<CMilesInterface> m_Miles;
};
} // namespace

TEST_F(MilesFolder, MilesSoundsIdsGrowAndAreNeverReused)
{
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(Add(), 2);
    EXPECT_EQ(Add(), 3);
    // Releasing 2 leaves a gap that is not refilled: the next add gets 4. A stale id therefore
    // fails with "ID not found" and cannot reach a newer sound.
    EXPECT_TRUE(m_Miles->ReleaseSound(2));
    EXPECT_EQ(Add(), 4);
    EXPECT_FALSE(m_Miles->ReleaseSound(2));
    EXPECT_STREQ(m_Miles->GetLastError().GetString(), "ID not found");
    CZQString name;
    EXPECT_TRUE(m_Miles->GetSoundName(4, name));
    EXPECT_STREQ(name.GetString(), "mem.wav");
    EXPECT_FALSE(m_Miles->GetSoundName(2, name));
}

TEST_F(MilesFolder, MilesSoundsMemoryCounterNeverGoesNegative)
{
    std::filesystem::create_directories(m_Dir.Path("data"));
    m_Dir.Write("data/shot.wav", std::string(30, 'x'));
    const int32 a = Add(10);
    const int32 b = Add(20);
    EXPECT_EQ(m_Miles->GetSampleMemory(), 30);
    // The 30 bytes are no valid wave, yet the load succeeds: a preloaded file is taken in by size
    // (10 + 20 + 30 = 60) without its format being checked.
    const int32 shot = m_Miles->LoadSoundFile("data/shot.wav", 0, 1.0f, 2.0f, true);
    ASSERT_GT(shot, 0);
    EXPECT_EQ(m_Miles->GetSampleMemory(), 60);
    EXPECT_EQ(m_Miles->LoadSoundFile("data/missing.wav", 0, 1.0f, 2.0f, true), -1);
    EXPECT_EQ(m_Miles->GetSampleMemory(), 60);
    // The release order differs from the load order on purpose of the count: 60 - 10 - 30 - 20
    // must end at exactly 0, with the failed load having added nothing.
    EXPECT_TRUE(m_Miles->ReleaseSound(a));
    EXPECT_TRUE(m_Miles->ReleaseSound(shot));
    EXPECT_TRUE(m_Miles->ReleaseSound(b));
    EXPECT_EQ(m_Miles->GetSampleMemory(), 0);
}

TEST_F(MilesFolder, MilesSoundsFreeTransientKeepsMemorySamples)
{
    OpenSurround();
    std::filesystem::create_directories(m_Dir.Path("data"));
    m_Dir.Write("data/shot.wav", std::string(30, 'x'));
    const int32 sample = Add();
    const int32 shot = m_Miles->LoadSoundFile("data/shot.wav", 0, 1.0f, 2.0f, true);
    // The same file is loaded a second time without preload, which gives it an id of its own and
    // opens a stream in the layer.
    const int32 stream = m_Miles->LoadSoundFile("data/shot.wav", 0, 1.0f, 2.0f, false);
    ASSERT_GT(stream, 0);
    CZQString name;
    // The unknown id 99 must be passed over quietly. Of the others only the sample added from
    // memory keeps its name, and the stream is closed in the layer as well as forgotten.
    for (int32 id : {sample, shot, stream, 99})
        m_Miles->FreeTransientSound(id);
    EXPECT_TRUE(m_Miles->GetSoundName(sample, name));
    EXPECT_FALSE(m_Miles->GetSoundName(shot, name));
    EXPECT_FALSE(m_Miles->GetSoundName(stream, name));
    EXPECT_TRUE(m_Layer->Has("closestream 1"));
}

TEST_F(MilesFolder, MilesSoundsLoadFailuresNameTheFile)
{
    OpenSurround();
    std::filesystem::create_directories(m_Dir.Path("data"));
    m_Dir.Write("data/intro.bik", "video");
    m_Dir.Write("data/music.ogg", "music");
    // Two stored members whose archive goes away or is cut after the mount.
    const std::string member(4000, 'v');
    Mount({{u"data/gone.bik", member}});
    CZQString archive;
    uint32 offset = 0;
    uint32 size = 0;
    uint32 flags = 0;
    // Looks up where the member lies in the archive on disk while the archive is still whole,
    // since the cases below cut it at this offset and then delete it.
    ASSERT_TRUE(GetArchiveEntryData("data/gone.bik", archive, offset, size, flags));
    const std::string physical = archive.GetString();
    // Each case holds the file asked for, whether the layer refuses streams, a step to run just
    // before the load, and the exact error text. The order matters for the last two: the archive
    // must be shortened before it is removed, because resize_file throws on a missing file.
    // Cutting at offset + 100 leaves 100 of the member's 4000 bytes, so the read falls short. Both
    // errors name the archive, not the member.
    const struct
    {
        const char* name;
        bool refuseStream;
        std::function<void()> before;
        std::string error;
    } cases[] = {
        {"data/none.wav", false, {}, "OpenStream (data/none.wav) File existiert nicht"},
        {"data/music.ogg", true, {}, "no audio output device"},
        {"data/intro.bik", false, {}, "OpenBinkFile (data/intro.bik) failed: not a video"},
        {"data/gone.bik", false, [&] { std::filesystem::resize_file(physical, offset + 100); },
         "OpenStream (" + physical + ") konnte bik-File nicht einlesen"},
        {"data/gone.bik", false, [&] { std::filesystem::remove(physical); },
         "OpenStream (" + physical + ") File konnte nicht geöffnet werden"},
    };
    for (const auto& c : cases) {
        // Set anew in every round, so the refusal of the music case does not carry over to the
        // next ones.
        m_Layer->m_StreamOpens = !c.refuseStream;
        if (c.before)
            c.before();
        EXPECT_EQ(m_Miles->LoadSoundFile(c.name, 0, 1.0f, 2.0f, false), -1) << c.name;
        EXPECT_EQ(std::string(m_Miles->GetLastError().GetString()), c.error) << c.name;
        EXPECT_EQ(m_Miles->GetSampleMemory(), 0);
    }
}

TEST_F(MilesFolder, MilesSoundsSubstitutionTriesBikThenMp3)
{
    OpenSurround();
    m_Miles->SetFeature(2, 1);
    EXPECT_EQ(m_Miles->QueryFeature(2), 1);
    std::filesystem::create_directories(m_Dir.Path("data"));
    // With the folder empty both replacements are tried, and the error names the last one, the
    // mp3, and not the wav that was asked for.
    EXPECT_EQ(m_Miles->LoadSoundFile("data/theme.wav", 0, 1.0f, 2.0f, false), -1);
    EXPECT_STREQ(m_Miles->GetLastError().GetString(), "OpenStream (data/theme.mp3) File existiert nicht");
    m_Dir.Write("data/theme.mp3", "x");
    EXPECT_GT(m_Miles->LoadSoundFile("data/theme.wav", 0, 1.0f, 2.0f, false), 0);
    EXPECT_TRUE(m_Layer->Has("openstream data/theme.mp3"));
    m_Dir.Write("data/theme.bik", "x");
    // Once a bik exists it wins over the mp3 that played a moment ago. Its failure is final: there
    // is no fall back to the mp3.
    EXPECT_EQ(m_Miles->LoadSoundFile("data/theme.wav", 0, 1.0f, 2.0f, false), -1);
    EXPECT_STREQ(m_Miles->GetLastError().GetString(), "OpenBinkFile (data/theme.bik) failed: not a video");
}

TEST_F(MilesFolder, MilesSoundsCapitalBikIsAStream)
{
    OpenSurround();
    std::filesystem::create_directories(m_Dir.Path("data"));
    m_Dir.Write("data/INTRO.BIK", "x");
    // The extension test is case-sensitive: "intro.bik" goes to the video path, while ".BIK" is
    // opened as an ordinary stream.
    EXPECT_GT(m_Miles->LoadSoundFile("data/INTRO.BIK", 0, 1.0f, 2.0f, false), 0);
    EXPECT_TRUE(m_Layer->Has("openstream data/INTRO.BIK"));
}

TEST_F(MilesFolder, MilesFileCallbacksReadStoredAndPackedMembers)
{
    std::string content;
    // The pattern repeats every 23 bytes, so a read that starts at a wrong offset shows up unless
    // it is off by a multiple of 23.
    for (int i = 0; i < 3000; ++i)
        content += static_cast<char>('a' + i % 23);
    Mount({{u"data/sound/stored.wav", content}, {u"data/sound/packed.wav", content}});
    for (const char* name : {"data/sound/stored.wav", "data/sound/packed.wav"}) {
        void* file = nullptr;
        ASSERT_TRUE(CMilesInterface::MilesFileOpen(name, &file)) << name;
        // The origins follow fseek: 0 counts from the start, 1 from the current position, 2 from
        // the end. Seeking returns the new position, so a seek to the end yields the size.
        EXPECT_EQ(CMilesInterface::MilesFileSeek(file, 0, 2), 3000) << name;
        EXPECT_EQ(CMilesInterface::MilesFileSeek(file, 0, 0), 0) << name;
        EXPECT_EQ(CMilesInterface::MilesFileSeek(file, 10, 1), 10) << name;
        std::string read(5000, '\0');
        // From position 10 only 3000 - 10 = 2990 bytes are left. Asking for more is a short read,
        // not an error, and the next read returns 0.
        EXPECT_EQ(CMilesInterface::MilesFileRead(file, read.data(), 5000), 2990u) << name;
        EXPECT_EQ(read.substr(0, 2990), content.substr(10)) << name;
        EXPECT_EQ(CMilesInterface::MilesFileRead(file, read.data(), 10), 0u) << name;
        EXPECT_EQ(CMilesInterface::MilesFileSeek(file, 0, 7), 0) << name;
        CMilesInterface::MilesFileClose(file);
    }
    void* file = nullptr;
    EXPECT_FALSE(CMilesInterface::MilesFileOpen("data/sound/none.wav", &file));
    EXPECT_EQ(file, nullptr);
    // A null handle reads nothing and seeks to 0; the address of the pointer merely serves as a
    // destination.
    EXPECT_EQ(CMilesInterface::MilesFileRead(nullptr, &file, 4), 0u);
    EXPECT_EQ(CMilesInterface::MilesFileSeek(nullptr, 0, 0), 0);
}

TEST_F(MilesFolder, MilesFileCallbacksLooseFileIsTheWholeFile)
{
    std::filesystem::create_directories(m_Dir.Path("data"));
    m_Dir.Write("data/loose.wav", "0123456789");
    void* file = nullptr;
    ASSERT_TRUE(CMilesInterface::MilesFileOpen("data/loose.wav", &file));
    // Four bytes back from the end of ten is position 6, so the read of 8 delivers 4. The zeroed
    // array ends the text for the string comparison.
    EXPECT_EQ(CMilesInterface::MilesFileSeek(file, -4, 2), 6);
    char text[8] = {};
    EXPECT_EQ(CMilesInterface::MilesFileRead(file, text, 8), 4u);
    EXPECT_STREQ(text, "6789");
    CMilesInterface::MilesFileClose(file);
}

TEST_F(MilesFolder, MilesFileCallbacksFeedAStreamFromAnArchive)
{
    // 22050 samples at 44100 per second last 500 ms, the total expected below.
    const auto wave = ToneWave::Make(1000.0, 44100, 22050);
    Mount({{u"data/sound/tone.wav", std::string(wave.begin(), wave.end())}});
    Platform::COpenALAudioLayer layer(Platform::EAudioSink::Test);
    Platform::AudioFileCallbacks callbacks;
    callbacks.Open = CMilesInterface::MilesFileOpen;
    callbacks.Close = CMilesInterface::MilesFileClose;
    callbacks.Seek = CMilesInterface::MilesFileSeek;
    callbacks.Read = CMilesInterface::MilesFileRead;
    // The callbacks are in place before the stream is opened, as the name exists only inside the
    // archive.
    layer.SetFileCallbacks(callbacks);
    ASSERT_TRUE(layer.OpenDigitalDriver(44100, 16, 2));
    const Platform::AudioStream stream = layer.OpenStream("data/sound/tone.wav", 0);
    ASSERT_NE(stream, 0) << layer.LastError();
    layer.StartStream(stream);
    std::vector<int16_t> pcm(4410 * 2);
    // 4410 frames are 100 ms, hence the expected position; the buffer holds two samples per frame.
    ASSERT_TRUE(layer.Render(pcm.data(), 4410));
    EXPECT_GT(ToneWave::Rms(pcm, 2, 0), 0.05);
    int32 total = 0;
    int32 current = 0;
    layer.StreamMsPosition(stream, total, current);
    EXPECT_EQ(total, 500);
    EXPECT_NEAR(current, 100, 5);
    // Six more blocks bring the rendered time to 700 ms, well past the 500 ms of the wave, so the
    // stream must have ended.
    for (int i = 0; i < 6; ++i) {
        layer.Serve();
        ASSERT_TRUE(layer.Render(pcm.data(), 4410));
    }
    layer.Serve();
    EXPECT_EQ(layer.StreamStatus(stream), Platform::kAudioStatusDone);
    layer.CloseStream(stream);
}
