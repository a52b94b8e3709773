// Sequence sounds: sounds placed at moments of a model's animation, read
// from the ".snd" file beside it and played when an update's stretch of the
// sequence passes them.

#include "sound/SequenceSounds.h"
#include "tests/sound/SoundChannelFixture.h"

#include <string>
#include <vector>

namespace {

// Sequence 3 lasts 2000 ms and has two sounds at the same moment, sequence 4 lasts only 100 ms,
// and sequence 5 lists a late sound before an early one. The array size of 99999 and the junk
// element are there to be ignored by the reader.
const char* const kFile = "<SequenceSounds>\n"
                          "<m_Filename>ship.snd</m_Filename>\n"
                          "<m_SequenceDuration><k>3</k><v>2000</v><k>4</k><v>100</v><k>5</k><v>1000</v>"
                          "<junk>1</junk></m_SequenceDuration>\n"
                          "<m_SequenceSoundIDMap>"
                          "<k>3</k><v><arraysize>99999</arraysize>"
                          "<i><SoundID>11</SoundID><Position>1000</Position></i>"
                          "<i><SoundID>12</SoundID><Position>1000</Position></i>"
                          "<i><SoundID>13</SoundID><Position>1900</Position></i></v>"
                          "<k>4</k><v><i><SoundID>14</SoundID><Position>50</Position></i></v>"
                          "<k>5</k><v><i><SoundID>15</SoundID><Position>990</Position></i>"
                          "<i><SoundID>16</SoundID><Position>5</Position></i></v>"
                          "</m_SequenceSoundIDMap>\n"
                          "</SequenceSounds>\n";

class SequenceSoundTest : public SoundChannelFixture
{
protected:
    CSequenceSounds Loaded()
    {
        CSequenceSounds record;
        // Write returns the full path, and that path, not the bare "ship.snd" in the text, ends up
        // as the record's file name.
        record.Load(m_Dir.Write("ship.snd", kFile).c_str());
        return record;
    }
};

} // namespace

TEST_F(SequenceSoundTest, TheFileLoadsSavesAndLoadsAgainTheSame)
{
    const CSequenceSounds record = Loaded();
    EXPECT_EQ(record.m_SequenceDuration, (std::map<int32, int32> {{3, 2000}, {4, 100}, {5, 1000}}));
    ASSERT_EQ(record.m_SequenceSoundIDMap.size(), 3u);
    ASSERT_EQ(record.m_SequenceSoundIDMap.at(3).size(), 3u) << "the size hint is only a hint";
    EXPECT_EQ(record.m_SequenceSoundIDMap.at(3)[2].m_SoundID, 13);
    EXPECT_EQ(record.m_SequenceSoundIDMap.at(3)[2].m_Position, 1900);
    EXPECT_STREQ(record.m_Filename.GetString(), m_Dir.Path("ship.snd").c_str()) << "the name it was read from";

    CSequenceSounds copy = record;
    // Save takes its target from m_Filename, so the copy is renamed first and the second load
    // cannot simply read the original file.
    copy.m_Filename = m_Dir.Path("copy.snd").c_str();
    ASSERT_TRUE(copy.Save());
    CSequenceSounds again;
    again.Load(m_Dir.Path("copy.snd").c_str());
    EXPECT_EQ(again.m_SequenceDuration, record.m_SequenceDuration);
    ASSERT_EQ(again.m_SequenceSoundIDMap.size(), 3u);
    for (const auto& [sequence, sounds] : record.m_SequenceSoundIDMap) {
        ASSERT_EQ(again.m_SequenceSoundIDMap.at(sequence).size(), sounds.size());
        for (size_t i = 0; i < sounds.size(); ++i) {
            EXPECT_EQ(again.m_SequenceSoundIDMap.at(sequence)[i].m_SoundID, sounds[i].m_SoundID);
            EXPECT_EQ(again.m_SequenceSoundIDMap.at(sequence)[i].m_Position, sounds[i].m_Position);
        }
    }

    // A missing file gives an empty record that still remembers the name it was asked for.
    CSequenceSounds missing;
    missing.Load(m_Dir.Path("none.snd").c_str());
    EXPECT_TRUE(missing.m_SequenceDuration.empty());
    EXPECT_STREQ(missing.m_Filename.GetString(), m_Dir.Path("none.snd").c_str());
}

TEST_F(SequenceSoundTest, WindowsReachThePlacedMoments)
{
    const CSequenceSounds record = Loaded();
    // The times are running milliseconds that may lie several loops on; speed scales them before
    // they are wrapped to the duration. The sounds are compared as a vector, so their order counts
    // too.
    struct SCase {
        const char* label;
        int32 sequence;
        int32 from;
        int32 to;
        float speed;
        std::vector<int32> sounds;
    };
    // At speed 2 the window 450 to 500 becomes 900 to 1000 and reaches both sounds; at speed 1,
    // 2950 to 3000 wraps to 950 to 1000 in a loop of 2000. The limit grows with the speed: 750 to
    // 950 at speed 2 covers 400 and plays, 749 to 950 covers 402 and is dropped. A wrapped window
    // adds both pieces: in the loop of 1000, 880 to 1080 is 120 + 80 = 200 and passes, while 879
    // makes 201 and does not.
    const SCase cases[] = {
        {"both ends included", 3, 900, 1000, 1.0f, {11, 12}},
        {"before the moment", 3, 800, 999, 1.0f, {}},
        {"the next pass of the loop", 3, 2950, 3000, 1.0f, {11, 12}},
        {"speed 2 reaches 1000 after 500 ms", 3, 450, 500, 2.0f, {11, 12}},
        {"exactly 200 ms at speed 1", 3, 1800, 2000 - 1, 1.0f, {13}},
        {"one longer is skipped", 3, 1799, 2000, 1.0f, {}},
        {"400 ms at speed 2 is exactly its limit", 3, 750, 950, 2.0f, {13}},
        {"at speed 2 one longer is skipped", 3, 749, 950, 2.0f, {}},
        {"an equal start and end", 3, 1000, 1000, 1.0f, {11, 12}},
        {"a duration of 100 plays nothing", 4, 0, 60, 1.0f, {}},
        {"an unknown sequence", 9, 0, 60, 1.0f, {}},
        // The window wraps past the loop's end: 950..1000 and 0..20.
        {"the wrapped window's end", 5, 1950, 2020, 1.0f, {15, 16}},
        {"wrapped, the second pass too", 5, 2980, 3010, 1.0f, {15, 16}},
        {"wrapped, 200 ms in all", 5, 880, 1080, 1.0f, {15, 16}},
        {"wrapped, longer is skipped", 5, 879, 1080, 1.0f, {}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(record.CollectTimeWindow(c.sequence, c.from, c.to, c.speed), c.sounds) << c.label;
}

TEST_F(SequenceSoundTest, TheLibrarySharesAFileAndPlaysOneOfTheSoundsAtTheObject)
{
    Start(2, 2);
    Define(11, {.m_File = "eleven.wav"});
    Define(12, {.m_File = "twelve.wav"});
    m_Dir.Write("ship.snd", kFile);
    CSequenceSoundLibrary& library = Sound().GetSequenceSoundLibrary();
    // The library swaps the last three characters for "snd", so ship.cfg and ship.xyz lead to one
    // record. boat.cfg gets an index of its own although no boat.snd exists.
    const int32 index = library.GetIndex(m_Dir.Path("ship.cfg").c_str());
    EXPECT_EQ(library.GetIndex(m_Dir.Path("ship.xyz").c_str()), index) << "the last three characters differ";
    EXPECT_NE(library.GetIndex(m_Dir.Path("boat.cfg").c_str()), index);
    ASSERT_NE(library.GetRecord(index), nullptr);
    EXPECT_EQ(library.GetRecord(index)->m_SequenceDuration.size(), 3u);
    // Written after the first use: the record is not read again.
    m_Dir.Write("ship.snd", "<SequenceSounds></SequenceSounds>");
    EXPECT_EQ(library.GetRecord(library.GetIndex(m_Dir.Path("ship.cfg").c_str()))->m_SequenceDuration.size(), 3u);

    // Both sounds at one moment: each pass plays one of them, picked at random.
    std::set<int32> played;
    const float at[3] = {4.0f, 0.0f, 2.0f};
    // Sequence 3 loops every 2000 ms, so each window of 20 ms surrounds the moment 1000 of another
    // pass. With an even pick, 20 passes would miss one of the two sounds only about twice in a
    // million runs.
    for (int32 pass = 0; pass < 20; ++pass) {
        // Counted anew in each pass, because ThreadStep at the end lets the manager work on its
        // queue. Exactly one message may be added, and its first word is the id of the sound
        // picked.
        const size_t before = Sound().GetQueuedMessages().size();
        library.PlaySequenceSounds(index, 3, 2000 * pass + 990, 2000 * pass + 1010, at, 1.0f);
        const std::vector<CQueuedSoundMessage> queued = Sound().GetQueuedMessages();
        ASSERT_EQ(queued.size(), before + 1) << "pass " << pass;
        played.insert(queued.back().m_Words[0]);
        Sound().ThreadStep();
    }
    EXPECT_EQ(played, (std::set<int32> {11, 12}));
    const size_t before = Sound().GetQueuedMessages().size();
    library.PlaySequenceSounds(index + 100, 3, 990, 1010, at, 1.0f);
    EXPECT_EQ(Sound().GetQueuedMessages().size(), before) << "an unknown index plays nothing";
}
