/*
 * Writes small XML documents to a temporary directory, loads them into the sound database and
 * checks what was read, how it can be edited and what text a save produces. Sounds, groups,
 * objects and ambients are found by id, whereas an object's events, their choices and an ambient's
 * channels are edited by index. Tests of random choices seed the generator, note the draws, seed
 * it again and compare each pick with its draw. Totals of weights are not kept up to date by
 * adding choices, so a weighted draw on an edited database needs a recompute first.
 */
#include "sound/SoundDataBase.h"

#include "platform/CrtRandom.h"
#include "tests/sound/SoundTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class SoundDataBaseTest : public ::testing::Test
{
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs without its
    // directory.
    void SetUp() override { ASSERT_TRUE(m_Dir.IsValid()); }

    // Loads a "SoundDataBase" document made of body.
    bool LoadBody(CSoundDataBase& db, const std::string& body, bool clearFirst = true)
    {
        // Every call writes the same file. What an earlier load left in the database stays unless
        // clearFirst is set.
        const std::string path = m_Dir.Write("db.xml", "<SoundDataBase>" + body + "</SoundDataBase>");
        return db.Load(path.c_str(), clearFirst);
    }
    // Uses EXPECT because the fatal ASSERT macros cannot stand in a function that returns a value.
    // Each save overwrites saved.xml, so a test that wants to load it must do so before saving
    // again.
    std::string SaveText(CSoundDataBase& db)
    {
        const std::string path = m_Dir.Path("saved.xml");
        EXPECT_TRUE(db.Save(path.c_str()));
        return SoundTempDir::Read(path);
    }

    SoundTempDir m_Dir;
};

// Fields missing from the file get the defaults of the entry, except MaxCount, which reading sets
// to 1 in every case.
TEST_F(SoundDataBaseTest, SoundWithOnlyAnIdGetsEveryDefaultAndMaxCountOne)
{
    CSoundDataBase db;
    ASSERT_TRUE(LoadBody(db, "<SoundIDs><SoundID><ID>5</ID></SoundID>"
                             "<SoundID><ID>6</ID><MaxCount>8</MaxCount><Filename>a.wav</Filename></SoundID>"
                             "<SoundID><ID>-2</ID></SoundID><Other><ID>9</ID></Other></SoundIDs>"));
    CSoundEntry* entry = nullptr;
    // The pointer leads into the database, which keeps the entry, so the test reuses the variable
    // and deletes nothing.
    ASSERT_TRUE(db.GetSound(5, entry));
    const CSoundEntry defaults;
    EXPECT_EQ(entry->m_SoundType, 0);
    EXPECT_STREQ(entry->m_Filename.GetString(), "");
    EXPECT_EQ(entry->m_MasterVolume, 100);
    // An entry made in code starts with 4, while a read one has 1, whether the file gives no count
    // (id 5) or says 8 (id 6).
    EXPECT_EQ(defaults.m_MaxCount, 4);
    EXPECT_EQ(entry->m_MaxCount, 1);
    EXPECT_EQ(entry->m_Prio, 0);
    EXPECT_EQ(entry->m_SoundFlags, 0);
    EXPECT_EQ(entry->m_VolumeID, 1);
    EXPECT_EQ(entry->m_MinDistance, 0);
    EXPECT_EQ(entry->m_MaxDistance, 100);
    EXPECT_EQ(entry->m_RandomPitch, 0);
    EXPECT_EQ(entry->m_SoundGroupID, -1);
    EXPECT_EQ(entry->m_XZDistanceFactor, 100);
    ASSERT_TRUE(db.GetSound(6, entry));
    EXPECT_EQ(entry->m_MaxCount, 1);
    EXPECT_STREQ(entry->m_Filename.GetString(), "a.wav");
    // The negative id and the unknown child are skipped.
    std::vector<int32> ids;
    db.GetSoundIds(ids);
    EXPECT_EQ(ids, (std::vector<int32>{5, 6}));
    EXPECT_FALSE(db.GetSound(9, entry));
    // A save writes the forced count.
    EXPECT_NE(SaveText(db).find("<MaxCount>1</MaxCount>"), std::string::npos);
}

// A second element with a known id changes just the fields it contains. Prio goes from 4 to 7 and
// VolumeID keeps the 3 of the first element; the group likewise keeps MinTime 80 and takes
// StopLimit 9.
TEST_F(SoundDataBaseTest, RepeatedIdUpdatesTheEntryFieldByField)
{
    CSoundDataBase db;
    ASSERT_TRUE(LoadBody(db, "<SoundIDs><SoundID><ID>1</ID><Prio>4</Prio><VolumeID>3</VolumeID></SoundID>"
                             "<SoundID><ID>1</ID><Prio>7</Prio></SoundID></SoundIDs>"
                             "<SoundGroupIDs><SoundGroupID><ID>2</ID><Name>waves</Name><MinTime>80</MinTime>"
                             "</SoundGroupID><SoundGroupID><ID>2</ID><StopLimit>9</StopLimit></SoundGroupID>"
                             "</SoundGroupIDs>"));
    CSoundEntry* entry = nullptr;
    ASSERT_TRUE(db.GetSound(1, entry));
    EXPECT_EQ(entry->m_Prio, 7);
    EXPECT_EQ(entry->m_VolumeID, 3);
    CSoundGroupEntry* group = nullptr;
    ASSERT_TRUE(db.GetSoundGroup(2, group));
    EXPECT_STREQ(group->m_Name.GetString(), "waves");
    EXPECT_EQ(group->m_SoundID, -1);
    EXPECT_EQ(group->m_StartLimit, 3);
    EXPECT_EQ(group->m_StopLimit, 9);
    EXPECT_EQ(group->m_MinTime, 80);
}

// One object with the events 30 and -3, and one ambient with two channels. Event 30 has four
// choices, two of them incomplete. The first channel has its minimum pause above its maximum, the
// second has neither pauses nor sounds. The tests below rely on these counts.
const char* const kObjectsAndAmbients =
    "<ObjectIDs><Object><ID>7102</ID>"
    "<Event><ID>30</ID><SoundID><ID>11</ID><Propability>50</Propability></SoundID>"
    "<SoundID><ID>12</ID><Propability>50</Propability></SoundID>"
    "<SoundID><ID>13</ID></SoundID>"
    "<SoundID><Propability>5</Propability></SoundID></Event>"
    "<Event><ID>-3</ID><SoundID><ID>14</ID><Propability>1</Propability></SoundID></Event>"
    "</Object></ObjectIDs>"
    "<AmbientIDs><Ambient><ID>4</ID><Name>coast</Name>"
    "<Channel><m_MinPause>3000</m_MinPause><m_MaxPause>1000</m_MaxPause>"
    "<SoundID><ID>21</ID><Propability>2</Propability></SoundID></Channel>"
    "<Channel></Channel></Ambient></AmbientIDs>";

// Unlike the ids of sounds, negative event ids are valid. A count of -1 therefore means that the
// event or the object does not exist.
TEST_F(SoundDataBaseTest, EventsKeepNegativeIdsAndSkipIncompleteChoices)
{
    CSoundDataBase db;
    ASSERT_TRUE(LoadBody(db, kObjectsAndAmbients));
    // The choices without "Propability" or "ID" are not read.
    EXPECT_EQ(db.GetEventSoundCount(7102, 30), 2);
    EXPECT_EQ(db.GetEventSoundCount(7102, -3), 1);
    EXPECT_EQ(db.GetEventSoundCount(7102, 31), -1);
    EXPECT_EQ(db.GetEventSoundCount(7101, 30), -1);
    EXPECT_EQ(db.GetObjectEventCount(7102), 2);
    // The index follows the order in the file, so event -3 comes second although its id is the
    // lower one.
    EXPECT_EQ(db.GetObjectEventId(7102, 1), -3);
    EXPECT_EQ(db.ResolveObjectSound(7102, -3, 0), 14);
    EXPECT_EQ(db.ResolveObjectSound(7102, 31, 0), -1);
    EXPECT_EQ(db.GetAmbientChannelCount(4), 2);
}

// Objects, events and ambients are matched by id and merged, so the object still has 2 events.
// Choices and channels are not matched with existing ones, so a second load doubles them from 2 to
// 4.
TEST_F(SoundDataBaseTest, LoadingTwiceWithoutClearingAppendsChoicesAndChannels)
{
    CSoundDataBase db;
    ASSERT_TRUE(LoadBody(db, kObjectsAndAmbients));
    ASSERT_TRUE(LoadBody(db, kObjectsAndAmbients, false));
    EXPECT_EQ(db.GetEventSoundCount(7102, 30), 4);
    EXPECT_EQ(db.GetObjectEventCount(7102), 2);
    EXPECT_EQ(db.GetAmbientChannelCount(4), 4);
    // With clear-first the file's content stands alone again.
    ASSERT_TRUE(LoadBody(db, kObjectsAndAmbients, true));
    EXPECT_EQ(db.GetEventSoundCount(7102, 30), 2);
    EXPECT_EQ(db.GetAmbientChannelCount(4), 2);
}

TEST_F(SoundDataBaseTest, MissingFileFailsAndCutFilesReadWhatTheyHold)
{
    CSoundDataBase db;
    ASSERT_TRUE(LoadBody(db, kObjectsAndAmbients));
    // Without clear-first a failed load leaves the earlier content as it was.
    EXPECT_FALSE(db.Load(m_Dir.Path("missing.xml").c_str(), false));
    EXPECT_EQ(db.GetEventSoundCount(7102, 30), 2);
    // With clear-first a failed load leaves the database empty.
    EXPECT_FALSE(db.Load(m_Dir.Path("missing.xml").c_str(), true));
    EXPECT_EQ(db.GetEventSoundCount(7102, 30), -1);
    EXPECT_FALSE(db.Load(nullptr, true));
    // A file cut short keeps the elements it holds; the open element reads
    // with its defaults.
    const std::string cut =
        m_Dir.Write("cut.xml", "<SoundDataBase><SoundIDs><SoundID><ID>1</ID><Prio>3</Prio></SoundID><SoundID><ID>2");
    EXPECT_TRUE(db.Load(cut.c_str(), true));
    CSoundEntry* entry = nullptr;
    ASSERT_TRUE(db.GetSound(1, entry));
    EXPECT_EQ(entry->m_Prio, 3);
    ASSERT_TRUE(db.GetSound(2, entry));
    EXPECT_EQ(entry->m_Prio, 0);
    // Another root reads nothing and is no error.
    const std::string other = m_Dir.Write("other.xml", "<Other><SoundIDs><SoundID><ID>1</ID></SoundID></SoundIDs></Other>");
    // The load succeeds because the document can be read, yet the database was cleared before, so
    // the sound 1 of the cut file is gone as well.
    EXPECT_TRUE(db.Load(other.c_str(), true));
    EXPECT_FALSE(db.GetSound(1, entry));
}

// A variant of 0 or more selects by position and ignores the weights; -1 draws by weight. An event
// without choices gives -1 both ways.
TEST_F(SoundDataBaseTest, PickFollowsVariantOrWeightedDraw)
{
    CSoundEventEntry event;
    EXPECT_EQ(event.Pick(0), -1);
    EXPECT_EQ(event.Pick(-1), -1);
    for (const auto& [id, weight] : {std::pair{1, 50}, std::pair{2, 50}, std::pair{3, 0}})
        event.m_Choices.push_back(std::make_unique<CSoundChoice>(CSoundChoice{id, weight}));
    // Choices pushed directly into the list do not touch the total, so it has to be summed before
    // the weighted draws.
    event.RecomputeTotal();
    EXPECT_EQ(event.m_TotalWeight, 100);
    // Variant modulo the count.
    const std::pair<int32, int32> variants[] = {{0, 1}, {1, 2}, {2, 3}, {5, 3}, {7, 2}};
    for (const auto& [variant, id] : variants)
        EXPECT_EQ(event.Pick(variant), id) << variant;
    // Weighted: draws 0..50 give the first choice, 51..99 the second.
    std::vector<int32> draws;
    // The weights are taken off the draw in turn until it is 0 or less. A draw of 50 gives 50 - 50
    // = 0 and the first choice; 51 leaves 1, and the next 50 takes it below 0, so the second. The
    // first choice thus covers 51 of the 100 draws and the second 49.
    Platform::CrtSrand(7);
    for (int32 i = 0; i < 200; ++i)
        draws.push_back(Platform::CrtRand() % 100);
    // The same seed gives Pick the numbers noted above. This works only if each pick takes exactly
    // one number.
    Platform::CrtSrand(7);
    for (const int32 draw : draws)
        ASSERT_EQ(event.Pick(-1), draw <= 50 ? 1 : 2) << draw;
}

// A total of 0 counts as 1, which keeps the modulo from dividing by zero. Every draw then becomes
// 0, and the first choice meets the condition at once.
TEST_F(SoundDataBaseTest, WeightsOfZeroCountAsOneAndTakeTheFirstChoice)
{
    CSoundDataBase db;
    ASSERT_TRUE(LoadBody(db, "<ObjectIDs><Object><ID>1</ID><Event><ID>2</ID>"
                             "<SoundID><ID>8</ID><Propability>0</Propability></SoundID>"
                             "<SoundID><ID>9</ID><Propability>0</Propability></SoundID>"
                             "</Event></Object></ObjectIDs>"));
    Platform::CrtSrand(3);
    for (int32 i = 0; i < 20; ++i)
        EXPECT_EQ(db.ResolveObjectSound(1, 2, -1), 8);
}

// A pick returns a sound and the pause that goes with it. The maximum is exclusive: the default
// pauses of 1000 and 2000 with a draw of 5437 give 1000 + 437 = 1437.
TEST_F(SoundDataBaseTest, AmbientChannelsDrawPausesAndCreateOnlyOnCount)
{
    CSoundDataBase db;
    ASSERT_TRUE(LoadBody(db, kObjectsAndAmbients));
    int32 sound = 0;
    int32 pause = 0;
    // Minimum above maximum: always the minimum.
    for (int32 i = 0; i < 10; ++i) {
        ASSERT_TRUE(db.PickAmbientChannelSound(4, 0, sound, pause));
        EXPECT_EQ(sound, 21);
        EXPECT_EQ(pause, 3000);
    }
    // The empty channel has the default pauses and no sound.
    Platform::CrtSrand(11);
    // The pause has to be the first number drawn, so the empty sound list may not use one up
    // before it.
    const int32 draw = Platform::CrtRand();
    Platform::CrtSrand(11);
    ASSERT_TRUE(db.PickAmbientChannelSound(4, 1, sound, pause));
    EXPECT_EQ(sound, -1);
    EXPECT_EQ(pause, 1000 + draw % 1000);
    // Indices past the end or below zero are refused; channel 1 is the last one here.
    EXPECT_FALSE(db.PickAmbientChannelSound(4, 2, sound, pause));
    EXPECT_FALSE(db.PickAmbientChannelSound(4, -1, sound, pause));
    // Picking a missing ambient creates nothing; counting it creates it.
    EXPECT_FALSE(db.PickAmbientChannelSound(9, 0, sound, pause));
    std::vector<int32> ids;
    db.GetAmbientIds(ids);
    EXPECT_EQ(ids, std::vector<int32>{4});
    // Asking for the count adds an empty ambient 9, which is listed and saved from then on.
    // Callers that merely want to look should not use it to test whether an id exists.
    EXPECT_EQ(db.GetAmbientChannelCount(9), 0);
    // Needed because GetAmbientIds appends to the list it is given.
    ids.clear();
    db.GetAmbientIds(ids);
    EXPECT_EQ(ids, (std::vector<int32>{4, 9}));
    EXPECT_NE(SaveText(db).find("<Ambient><ID>9</ID>\r\n<Name></Name>\r\n</Ambient>"), std::string::npos);
}

// The editors build a database whose saved text shows the element order:
// maps in ascending id, an object's events in ascending event id, choices
// and channels in list order, full end tags.
TEST_F(SoundDataBaseTest, EditedDatabaseSavesInElementOrderAndReadsBack)
{
    CSoundDataBase db;
    // The database takes over the pointers given to its setters, so the entries and choices made
    // with new are not deleted in this test.
    auto* sound = new CSoundEntry;
    sound->m_SoundType = 4;
    sound->m_Filename = "data/sound/a<b>.wav";
    db.SetSound(9, sound);
    db.SetSound(3, new CSoundEntry);
    // A second entry under id 3 takes the place of the whole first one, in contrast to loading,
    // which merges field by field.
    auto* replaced = new CSoundEntry;
    replaced->m_Prio = 5;
    db.SetSound(3, replaced);
    auto* group = new CSoundGroupEntry;
    group->m_Name = "g";
    db.SetSoundGroup(1, group);
    // Index 0 is event 120 and index 1 is event 30, in the order of adding. The repeated 120 adds
    // no second event.
    db.AddObjectEvent(7, 120);
    db.AddObjectEvent(7, 30);
    db.AddObjectEvent(7, 120);
    db.AddObjectEventSound(7, 0, new CSoundChoice{9, 4});
    db.AddObjectEventSound(7, 0, new CSoundChoice{3, 6});
    db.AddObjectEventSound(7, 1, new CSoundChoice{3, 1});
    // The object has no event with index 5, so this choice is not added and does not turn up in
    // the saved text.
    db.AddObjectEventSound(7, 5, new CSoundChoice{3, 1});
    // Naming an ambient that does not exist yet creates it, so the channels can be added right
    // after.
    db.SetAmbientName(2, "sea");
    db.AddAmbientChannel(2);
    db.AddAmbientChannel(2);
    db.SetChannelPauses(2, 1, 10, 20);
    db.AddChannelSound(2, 1, new CSoundChoice{9, 2});

    EXPECT_EQ(db.GetObjectEventCount(7), 2);
    // The counts treat missing items differently: an unknown object gives -1 here but 0 for its
    // high events, and a bad event index gives 0 choices where an unknown object gives -1.
    EXPECT_EQ(db.GetObjectEventCount(8), -1);
    EXPECT_EQ(db.CountHighEvents(7), 1);
    EXPECT_EQ(db.CountHighEvents(8), 0);
    EXPECT_EQ(db.GetObjectEventId(7, 0), 120);
    EXPECT_EQ(db.GetObjectEventId(7, 2), -1);
    EXPECT_EQ(db.GetObjectEventSoundCount(7, 0), 2);
    EXPECT_EQ(db.GetObjectEventSoundCount(7, 4), 0);
    EXPECT_EQ(db.GetObjectEventSoundCount(8, 0), -1);
    CSoundChoice choice;
    // The choice is copied out, so the variable stays usable whatever happens to the list later.
    ASSERT_TRUE(db.GetObjectEventSound(7, 0, 1, choice));
    EXPECT_EQ(choice.m_ID, 3);
    EXPECT_FALSE(db.GetObjectEventSound(7, 0, 2, choice));
    EXPECT_FALSE(db.GetObjectEventSound(8, 0, 0, choice));
    EXPECT_EQ(db.GetChannelSoundCount(2, 1), 1);
    ASSERT_TRUE(db.GetChannelSound(2, 1, 0, choice));
    EXPECT_EQ(choice.m_Propability, 2);
    int32 minPause = 0;
    int32 maxPause = 0;
    // Channel 0 was never given pauses and shows the defaults; the 10 and 20 went to channel 1.
    ASSERT_TRUE(db.GetChannelPauses(2, 0, minPause, maxPause));
    EXPECT_EQ(minPause, 1000);
    EXPECT_EQ(maxPause, 2000);
    EXPECT_FALSE(db.GetChannelPauses(2, 2, minPause, maxPause));
    EXPECT_FALSE(db.GetChannelPauses(5, 0, minPause, maxPause));

    // Adding choices leaves the total; recomputing sums the weights.
    db.RecomputeObjectEventTotal(7, 0);
    db.RecomputeChannelTotal(2, 1);

    // The text lists sound 3 before 9 and event 30 before 120, although both pairs were added the
    // other way round. The choices of event 120 keep their order, 9 before 3. Angle brackets in
    // the filename are escaped.
    const std::string expected =
        "<SoundDataBase><SoundIDs><SoundID><ID>3</ID>\r\n<SoundType>0</SoundType>\r\n<Filename></Filename>\r\n"
        "<MasterVolume>100</MasterVolume>\r\n<MaxCount>4</MaxCount>\r\n<MinDistance>0</MinDistance>\r\n"
        "<MaxDistance>100</MaxDistance>\r\n<Prio>5</Prio>\r\n<SoundFlags>0</SoundFlags>\r\n"
        "<VolumeID>1</VolumeID>\r\n<RandomPitch>0</RandomPitch>\r\n<SoundGroupID>-1</SoundGroupID>\r\n"
        "<XZDistanceFactor>100</XZDistanceFactor>\r\n</SoundID>\r\n"
        "<SoundID><ID>9</ID>\r\n<SoundType>4</SoundType>\r\n<Filename>data/sound/a&lt;b&gt;.wav</Filename>\r\n"
        "<MasterVolume>100</MasterVolume>\r\n<MaxCount>4</MaxCount>\r\n<MinDistance>0</MinDistance>\r\n"
        "<MaxDistance>100</MaxDistance>\r\n<Prio>0</Prio>\r\n<SoundFlags>0</SoundFlags>\r\n"
        "<VolumeID>1</VolumeID>\r\n<RandomPitch>0</RandomPitch>\r\n<SoundGroupID>-1</SoundGroupID>\r\n"
        "<XZDistanceFactor>100</XZDistanceFactor>\r\n</SoundID>\r\n</SoundIDs>\r\n"
        "<SoundGroupIDs><SoundGroupID><ID>1</ID>\r\n<Name>g</Name>\r\n<SoundID>-1</SoundID>\r\n"
        "<StartLimit>3</StartLimit>\r\n<StopLimit>2</StopLimit>\r\n<MinTime>500</MinTime>\r\n"
        "</SoundGroupID>\r\n</SoundGroupIDs>\r\n"
        "<ObjectIDs><Object><ID>7</ID>\r\n"
        "<Event><ID>30</ID>\r\n<SoundID><ID>3</ID>\r\n<Propability>1</Propability>\r\n</SoundID>\r\n</Event>\r\n"
        "<Event><ID>120</ID>\r\n<SoundID><ID>9</ID>\r\n<Propability>4</Propability>\r\n</SoundID>\r\n"
        "<SoundID><ID>3</ID>\r\n<Propability>6</Propability>\r\n</SoundID>\r\n</Event>\r\n"
        "</Object>\r\n</ObjectIDs>\r\n"
        "<AmbientIDs><Ambient><ID>2</ID>\r\n<Name>sea</Name>\r\n"
        "<Channel><m_MinPause>1000</m_MinPause>\r\n<m_MaxPause>2000</m_MaxPause>\r\n</Channel>\r\n"
        "<Channel><m_MinPause>10</m_MinPause>\r\n<m_MaxPause>20</m_MaxPause>\r\n"
        "<SoundID><ID>9</ID>\r\n<Propability>2</Propability>\r\n</SoundID>\r\n</Channel>\r\n"
        "</Ambient>\r\n</AmbientIDs>\r\n</SoundDataBase>\r\n";
    const std::string saved = SaveText(db);
    EXPECT_EQ(saved, expected);

    // Reading the saved file back gives the same text again (MaxCount aside,
    // which every read forces to 1).
    CSoundDataBase copy;
    // Has to happen before the copy is saved below, as that save overwrites the same file.
    ASSERT_TRUE(copy.Load(m_Dir.Path("saved.xml").c_str(), true));
    CSoundEntry* entry = nullptr;
    ASSERT_TRUE(copy.GetSound(9, entry));
    EXPECT_STREQ(entry->m_Filename.GetString(), "data/sound/a<b>.wav");
    EXPECT_EQ(entry->m_SoundType, 4);
    std::string again = SaveText(copy);
    std::string expectedAgain = expected;
    // Each match is 11 characters long and is replaced in place by a text of equal length. The
    // search can go on from the same position, since the replaced text no longer matches.
    for (size_t at = expectedAgain.find("<MaxCount>4"); at != std::string::npos;
         at = expectedAgain.find("<MaxCount>4", at))
        expectedAgain.replace(at, 11, "<MaxCount>1");
    EXPECT_EQ(again, expectedAgain);
    // Variant 1 is the second choice of event 120, which shows that the order of the choices
    // survived the round trip.
    EXPECT_EQ(copy.ResolveObjectSound(7, 120, 1), 3);

    // Removals.
    db.RemoveObjectEventSound(7, 0, 0);
    EXPECT_EQ(db.GetObjectEventSoundCount(7, 0), 1);
    // Removing index 0 moves the later events down, so event 30 is now at index 0. Indices kept
    // from before a removal are no longer valid.
    db.RemoveObjectEvent(7, 0);
    EXPECT_EQ(db.GetObjectEventCount(7), 1);
    EXPECT_EQ(db.GetObjectEventId(7, 0), 30);
    EXPECT_EQ(db.GetEventSoundCount(7, 120), -1);
    db.RemoveChannelSound(2, 1, 0);
    EXPECT_EQ(db.GetChannelSoundCount(2, 1), 0);
    db.RemoveAmbientChannel(2, 0);
    EXPECT_EQ(db.GetAmbientChannelCount(2), 1);
    // The former channel 1 has moved to index 0 and brought its pauses along.
    ASSERT_TRUE(db.GetChannelPauses(2, 0, minPause, maxPause));
    EXPECT_EQ(minPause, 10);
    std::vector<int32> ids;
    // Both getters append to the same list, so the group id 1 follows the sound ids 3 and 9.
    db.GetSoundIds(ids);
    db.GetSoundGroupIds(ids);
    EXPECT_EQ(ids, (std::vector<int32>{3, 9, 1}));
    db.Clear();
    ids.clear();
    db.GetSoundIds(ids);
    db.GetAmbientIds(ids);
    EXPECT_TRUE(ids.empty());
}

// Adding the choice of weight 10 does not raise the total, so until the recompute the weight has
// no effect and the first choice always wins.
TEST_F(SoundDataBaseTest, RecomputedTotalsSteerTheWeightedDraw)
{
    CSoundDataBase db;
    db.AddObjectEvent(1, 2);
    db.AddObjectEventSound(1, 0, new CSoundChoice{5, 0});
    db.AddObjectEventSound(1, 0, new CSoundChoice{6, 10});
    // Total still 0 (counts as 1): the first choice after which r <= 0.
    Platform::CrtSrand(1);
    EXPECT_EQ(db.ResolveObjectSound(1, 2, -1), 5);
    // From here on a draw of 3, for example, is not used up by weight 0, but 3 - 10 is below 0, so
    // sound 6 is taken.
    db.RecomputeObjectEventTotal(1, 0);
    // Total 10: r = draw % 10; the zero-weight first choice is taken only for r == 0.
    Platform::CrtSrand(4);
    std::vector<int32> draws;
    for (int32 i = 0; i < 50; ++i)
        draws.push_back(Platform::CrtRand() % 10);
    Platform::CrtSrand(4);
    for (const int32 draw : draws)
        ASSERT_EQ(db.ResolveObjectSound(1, 2, -1), draw == 0 ? 5 : 6) << draw;
}
} // namespace
