/*
 * Tests the sound manager from the caller's side and from the back end's side. Requests return at
 * once, hand out ids and post records of a type and some words; a step then executes the records
 * and calls the back end. A recording back end notes those calls, and most tests run the steps by
 * hand under a manual clock. The last two tests use the real thread to check that ids stay
 * distinct and that stopping waits for it. InitSoundSystem has to come before StartBackEnd, and
 * requests made before both have succeeded are refused or dropped.
 */
#include "sound/SoundManager.h"

#include "platform/Clock.h"
#include "tests/platform/ManualClock.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <bit>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
class SoundManagerTest : public ::testing::Test
{
protected:
    // The manager is a process-wide instance; passing true destroys it, so a test neither inherits
    // ids, volumes or queued records nor leaves them behind.
    void SetUp() override { CSoundManager::GetInstance(true); }
    void TearDown() override { CSoundManager::GetInstance(true); }

    // A manager running on a recording back end, stepped by the test.
    CSoundManager& Started()
    {
        // InitSoundSystem makes the back end and starts it up; StartBackEnd then opens the driver,
        // and from there on requests are accepted.
        CSoundManager& sound = *CSoundManager::GetInstance();
        EXPECT_TRUE(sound.InitSoundSystem(1, 0, 1));
        EXPECT_TRUE(sound.StartBackEnd(0, 1));
        return sound;
    }

    // The clock comes before the scope that installs it. TearDown runs before these members are
    // destroyed, so the manager is gone while clock and factory are still in place.
    CManualClock m_Clock {5000};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    ScopedRecordingBackEnd m_BackEnd;
};

TEST_F(SoundManagerTest, WithoutBackEndPlayIsRefusedAndNothingPosted)
{
    // No factory knows a kind: the default manager has no back end.
    CSoundManager::BackEndFactory recording = CSoundManager::SetBackEndFactory({});
    CSoundManager& sound = *CSoundManager::GetInstance();
    EXPECT_FALSE(sound.InitSoundSystem(1, 0, 1));
    EXPECT_EQ(sound.GetBackEnd(), nullptr);
    EXPECT_FALSE(sound.StartBackEnd(0, 1));
    EXPECT_STREQ(sound.GetLastError().GetString(), "No SoundInterface initialized");
    const float at[3] = {1.0f, 0.0f, 2.0f};
    // The four play calls answer -1, and the two setters after them give no answer, so the empty
    // queue is what shows that they were dropped.
    EXPECT_EQ(sound.PlaySound3D(30, 7102, -1, at), -1);
    EXPECT_EQ(sound.PlaySound2D(30, 7, 0), -1);
    EXPECT_EQ(sound.PlaySoundAt(4, at), -1);
    EXPECT_EQ(sound.PlaySoundByName("a.wav", 0, 100, false), -1);
    sound.SetGroupVolume(1, 300);
    sound.ControlAllSounds(1, -1);
    EXPECT_TRUE(sound.GetQueuedMessages().empty());
    // Nothing was used up: a later start hands out id 1.
    CSoundManager::SetBackEndFactory(recording);
    // The same manager can be initialised again after a failure; the refused plays must not have
    // consumed ids, so the first accepted one gets 1.
    EXPECT_TRUE(sound.InitSoundSystem(1, 0, 1));
    EXPECT_TRUE(sound.StartBackEnd(0, 1));
    EXPECT_EQ(sound.PlaySound2D(30, 7, 0), 1);
}

TEST_F(SoundManagerTest, StartUpCallsTheBackEndInOrder)
{
    CSoundManager& sound = Started();
    RecordingSoundInterface* backEnd = m_BackEnd.Last();
    ASSERT_NE(backEnd, nullptr);
    // The kind and the flags given to InitSoundSystem reach the factory unchanged.
    EXPECT_EQ(m_BackEnd.Kinds(), std::vector<int32>{1});
    EXPECT_EQ(m_BackEnd.Flags(), std::vector<int32>{1});
    // The speaker configuration is selected before the driver is opened, and the channel counts
    // are asked for once the driver is open.
    EXPECT_EQ(backEnd->Calls(), (std::vector<std::string>{"Startup(0)", "ListSpeakerConfigurations",
                                                          "SelectSpeakerConfiguration(0)", "OpenDriver(44100,16,0)",
                                                          "GetChannelCounts"}));
    std::vector<CSpeakerConfigurationInfo> list;
    sound.GetSpeakerConfigurations(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[1].m_Name.GetString(), "Headphones");
    std::vector<CZQString> names;
    CSoundManager::GetSoundSystemNames(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0].GetString(), "FMOD-SoundSystem");
    EXPECT_STREQ(names[1].GetString(), "MILES-SoundSystem");
}

TEST_F(SoundManagerTest, RefusedStartsKeepTheBackEndsText)
{
    struct Case
    {
        const char* name;
        bool startup, select, open;
        bool initResult;
        const char* error;
    };
    // A refused startup makes InitSoundSystem fail and deletes the back end at once, so the later
    // error is the manager's own text. The other two refusals come in StartBackEnd; the back end
    // is kept then, and its text is passed on.
    const Case cases[] = {
        {"startup refused", false, true, true, false, "No SoundInterface initialized"},
        {"speaker configuration refused", true, false, true, true, "no such speakers"},
        {"driver refused", true, true, false, true, "no such speakers"},
    };
    for (const Case& c : cases) {
        CSoundManager::GetInstance(true);
        RecordingSoundInterface& next = m_BackEnd.Prepare();
        next.m_StartupResult = c.startup;
        next.m_SelectResult = c.select;
        next.m_OpenResult = c.open;
        next.m_FailureText = "no such speakers";
        bool deleted = false;
        // The flag lives for one round of the loop. The manager is destroyed before the round
        // ends, so the back end's destructor still finds it.
        next.m_Deleted = &deleted;
        CSoundManager& sound = *CSoundManager::GetInstance();
        EXPECT_EQ(sound.InitSoundSystem(1, 0, 1), c.initResult) << c.name;
        EXPECT_EQ(deleted, !c.initResult) << c.name;
        EXPECT_FALSE(sound.StartBackEnd(0, 1)) << c.name;
        EXPECT_STREQ(sound.GetLastError().GetString(), c.error) << c.name;
        const float at[3] = {0.0f, 0.0f, 0.0f};
        EXPECT_EQ(sound.PlaySound3D(30, 1, 0, at), -1) << c.name;
        CSoundManager::GetInstance(true);
        EXPECT_TRUE(deleted) << c.name;
    }
}

TEST_F(SoundManagerTest, RequestsPostTheirRecords)
{
    CSoundManager& sound = Started();
    const float at[3] = {1.5f, 2.0f, -3.0f};
    // Records hold int32 words, so a float travels as its bit pattern and not as a rounded number.
    const auto w = [](float f) { return std::bit_cast<int32>(f); };
    // Ids are given out in call order across the different play calls, which is why they can be
    // written into the expected records below.
    EXPECT_EQ(sound.PlaySound3D(30, 7102, -1, at), 1);
    EXPECT_EQ(sound.PlaySound2D(30, 7017, 0), 2);
    EXPECT_EQ(sound.PlaySoundAt(9, at), 3);
    EXPECT_EQ(sound.PlaySoundByName("ab", 0, 80, true), 4);
    EXPECT_EQ(sound.PlaySoundByName3D("c", 2, 70, at, false), 5);
    sound.PlayUISound(7018);
    sound.FadeTo(1, 300, 800);
    sound.FadeOut(1, 500, 1);
    sound.StopSound(2);
    sound.SetSoundPaused(3, true);
    sound.SetSoundPosition(1, 4.0f, 5.0f, 6.0f);
    const float ear[3] = {1.0f, 2.0f, 3.0f};
    const float lookAt[3] = {4.0f, 0.0f, 6.0f};
    sound.SetListener(ear, lookAt);
    sound.Set3DDistances(10.0f, 50.0f);
    sound.SetGroupVolume(3, 250);
    sound.SetMasterVolume(600);
    sound.ControlAllSounds(1, 4);
    sound.StopAllSounds();
    sound.ReloadDataBase();
    const std::vector<CQueuedSoundMessage> queued = sound.GetQueuedMessages();
    // Type 0 is used in two lengths: seven words with the id in fourth place, and five for
    // PlaySoundAt with the id in second. PlaySound3D keeps the height 2.0, while PlaySoundAt and
    // PlaySoundByName3D send what they were given and 0 respectively, as the rows show. Names take
    // one word for a character, after the fixed words.
    const std::vector<std::pair<int32, std::vector<int32>>> expected = {
        {0, {30, 7102, -1, 1, w(1.5f), w(2.0f), w(-3.0f)}},
        {0, {30, 7017, 0, 2, 0, 0, 0}},
        {0, {9, 3, w(1.5f), w(2.0f), w(-3.0f)}},
        {12, {4, 0, 80, 1, 'a', 'b'}},
        {16, {5, 2, 70, w(1.5f), 0, w(-3.0f), 0, 'c'}},
        // The interface sound plays at the listener, which has not moved yet.
        {0, {30, 7018, -1, 6, 0, 0, 0}},
        {5, {1, 300, 800}},
        {6, {1, 500, 1}},
        {7, {2}},
        {8, {3, 1}},
        {13, {1, w(4.0f), w(5.0f), w(6.0f)}},
        {3, {w(1.0f), w(2.0f), w(3.0f), w(4.0f), w(0.0f), w(6.0f)}},
        {2, {w(10.0f), w(50.0f)}},
        {9, {3, 250}},
        {14, {600}},
        {15, {1, 4}},
        {17, {}},
        {11, {}},
    };
    // An assertion, because the loop below indexes the queue by the length of the table.
    ASSERT_EQ(queued.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(queued[i].m_Type, expected[i].first) << i;
        EXPECT_EQ(queued[i].m_Words, expected[i].second) << i;
    }
    // The states are there before the thread saw anything.
    for (int32 handle = 1; handle <= 6; ++handle)
        EXPECT_EQ(sound.GetSoundState(handle), 0) << handle;
    // The interface sound took id 6 although PlayUISound returns nothing; 7 has not been given out
    // and answers -1, not 0.
    EXPECT_EQ(sound.GetSoundState(7), -1);
    sound.ThreadStep();
    EXPECT_TRUE(sound.GetQueuedMessages().empty());
}

TEST_F(SoundManagerTest, SuppressGivesFreshIdsWithoutStateButPlaySound2DStillPosts)
{
    CSoundManager& sound = Started();
    // Suppressed plays still return a usable id, so a caller cannot tell the difference by the
    // result; the state -1 shows that nothing is tracked for it.
    sound.SetSuppressPlay(true);
    const float at[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(sound.PlaySound3D(30, 1, 0, at), 1);
    EXPECT_EQ(sound.GetSoundState(1), -1);
    EXPECT_EQ(sound.PlaySoundByName("x", 0, 100, false), 2);
    EXPECT_EQ(sound.GetSoundState(2), -1);
    // PlaySound2D does not follow the switch: it posts its record and its state is 0.
    EXPECT_EQ(sound.PlaySound2D(30, 7, 0), 3);
    EXPECT_EQ(sound.GetSoundState(3), 0);
    const std::vector<CQueuedSoundMessage> queued = sound.GetQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    // The fourth word is the id. It is 3 because the two suppressed plays used up 1 and 2.
    EXPECT_EQ(queued[0].m_Words[3], 3);
    sound.SetSuppressPlay(false);
    EXPECT_EQ(sound.PlaySound3D(30, 1, 0, at), 4);
    EXPECT_EQ(sound.GetSoundState(4), 0);
}

TEST_F(SoundManagerTest, UnknownTypesAndWrongCountsAreIgnored)
{
    CSoundManager& sound = Started();
    RecordingSoundInterface& backEnd = *m_BackEnd.Last();
    const size_t startCalls = backEnd.Calls().size();
    // Eight words, so that the longest record in the table, seven, reads inside the array.
    const int32 words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // None of these may touch the back end, a volume, the listener or a state.
    const std::pair<int32, int32> records[] = {
        {1, 1}, {4, 2}, {10, 2}, {18, 1}, {99, 0}, {-1, 1},
        {2, 1}, {2, 3}, {3, 5}, {3, 7}, {9, 1}, {9, 3}, {14, 0}, {14, 2}, {15, 0}, {15, 3},
    };
    for (const auto& [type, count] : records) {
        // The step must drop the record, so the checks compare the back end's calls, volumes and
        // listener with their values from the start.
        sound.PostMessage(type, words, count);
        sound.ThreadStep();
        EXPECT_EQ(backEnd.Calls().size(), startCalls) << type << "/" << count;
        for (int32 group = 0; group < 6; ++group)
            EXPECT_EQ(sound.GetVolume(group), 499) << type << "/" << count;
        EXPECT_EQ(sound.GetMasterVolume(), 1000) << type << "/" << count;
        // The height is the word to watch: the arrays hold small non-zero integers, so a listener
        // record taken by mistake would leave a height other than 0.
        EXPECT_EQ(sound.GetListenerPosition()[1], 0.0f) << type << "/" << count;
    }
    // Groups outside 0..5 (compared unsigned) change nothing either.
    for (const int32 group : {6, -1, 100}) {
        sound.SetGroupVolume(group, 100);
        sound.ThreadStep();
        // A group outside the range has no stored volume and is reported as 999, while the six
        // real groups still show their starting 499.
        EXPECT_EQ(sound.GetVolume(group), 999) << group;
    }
    for (int32 group = 0; group < 6; ++group)
        EXPECT_EQ(sound.GetVolume(group), 499) << group;
}

TEST_F(SoundManagerTest, VolumesListenerAndDistancesApplyOnTheThread)
{
    CSoundManager& sound = Started();
    RecordingSoundInterface& backEnd = *m_BackEnd.Last();
    sound.SetGroupVolume(0, 700);
    // 0 is a valid volume and the last group is 5, so this covers both ends of the range.
    sound.SetGroupVolume(5, 0);
    sound.SetMasterVolume(640);
    const float ear[3] = {10.0f, 30.0f, 20.0f};
    const float lookAt[3] = {13.0f, 0.0f, 24.0f};
    sound.SetListener(ear, lookAt);
    // Nothing happens before the step.
    EXPECT_EQ(sound.GetVolume(0), 499);
    EXPECT_EQ(sound.GetListenerPosition()[0], 0.0f);
    sound.ThreadStep();
    EXPECT_EQ(sound.GetVolume(0), 700);
    EXPECT_EQ(sound.GetVolume(5), 0);
    EXPECT_EQ(sound.GetMasterVolume(), 640);
    // The master volume is passed on to the back end, whereas the two group volumes cause no such
    // call.
    EXPECT_EQ(backEnd.CallsOf("SetMasterVolume"), std::vector<std::string>{"SetMasterVolume(640)"});
    // The ear above the look-at point; front normalised (3, 0, 4) / 5.
    EXPECT_EQ(sound.GetListenerPosition()[0], 13.0f);
    // Ground position and height come from different points: 13 and 24 from the look-at point, 30
    // from the ear. The direction is (13 - 10, 24 - 20) = (3, 4), of length 5, with its height
    // left at 0.
    EXPECT_EQ(sound.GetListenerHeight(), 30.0f);
    EXPECT_EQ(sound.GetListenerPosition()[2], 24.0f);
    EXPECT_EQ(backEnd.CallsOf("SetListener"), std::vector<std::string>{"SetListener(13 30 24,0.6 0 0.8)"});
    // One step makes one Update, however many records it executed.
    EXPECT_EQ(backEnd.Updates(), 1);
}

TEST_F(SoundManagerTest, GroupVolumeBeforeTheChannelTableIsLost)
{
    CSoundManager& sound = *CSoundManager::GetInstance();
    ASSERT_TRUE(sound.InitSoundSystem(1, 0, 1));
    // Not running: the request is dropped; after the start it applies.
    sound.SetGroupVolume(2, 100);
    ASSERT_TRUE(sound.StartBackEnd(0, 1));
    sound.ThreadStep();
    EXPECT_EQ(sound.GetVolume(2), 499);
}

// A fade-out over 2000 ms interrupted after 500 ms by a fade-in over 1000 ms
// resumes from three quarters and reaches the master volume after 250 ms.
TEST_F(SoundManagerTest, MasterFadeInContinuesFromTheCurrentLevel)
{
    CSoundManager& sound = Started();
    RecordingSoundInterface& backEnd = *m_BackEnd.Last();
    sound.SetMasterVolume(800);
    sound.ThreadStep();
    ASSERT_EQ(sound.GetMasterVolume(), 800);
    sound.FadeOutMaster(2000);
    // 250 of 2000 ms takes an eighth off 800, giving 700, and 500 ms a quarter, giving 600.
    const std::pair<int64, int32> outSteps[] = {{0, 800}, {250, 700}, {250, 600}};
    for (const auto& [advance, level] : outSteps) {
        m_Clock.Advance(advance);
        sound.ThreadStep();
        EXPECT_EQ(backEnd.GetMasterVolume(), level) << advance;
    }
    sound.FadeInMaster(1000);
    // The fade-in adds 800 * 100 / 1000 = 80 in 100 ms, from 600 to 680. After 250 ms it has
    // gained the missing 200 and must hold at 800 instead of running on for the rest of its 1000
    // ms.
    const std::pair<int64, int32> inSteps[] = {{0, 600}, {100, 680}, {150, 800}, {100, 800}};
    for (const auto& [advance, level] : inSteps) {
        m_Clock.Advance(advance);
        sound.ThreadStep();
        EXPECT_EQ(backEnd.GetMasterVolume(), level) << advance;
    }
    // The fade ended: no further call.
    const size_t calls = backEnd.CallsOf("SetMasterVolume").size();
    m_Clock.Advance(100);
    sound.ThreadStep();
    EXPECT_EQ(backEnd.CallsOf("SetMasterVolume").size(), calls);
    // A fade-out to the end reaches 0 and stops there.
    sound.FadeOutMaster(400);
    m_Clock.Advance(400);
    sound.ThreadStep();
    EXPECT_EQ(backEnd.GetMasterVolume(), 0);
    // Without a back end or with no duration nothing starts.
    sound.FadeInMaster(0);
    m_Clock.Advance(100);
    sound.ThreadStep();
    EXPECT_EQ(backEnd.GetMasterVolume(), 0);
}

TEST_F(SoundManagerTest, FadeInAfterMasterZeroStaysSilent)
{
    CSoundManager& sound = Started();
    RecordingSoundInterface& backEnd = *m_BackEnd.Last();
    // The fade's target is the level last set, here 0, so the fade-in has nothing to climb to.
    sound.SetMasterVolume(0);
    sound.ThreadStep();
    sound.FadeInMaster(1000);
    for (int32 i = 0; i < 3; ++i) {
        m_Clock.Advance(500);
        sound.ThreadStep();
        EXPECT_EQ(backEnd.GetMasterVolume(), 0);
    }
}

TEST_F(SoundManagerTest, ReinitialisingKeepsVolumesAndShutdownDeletesTheBackEnd)
{
    CSoundManager& sound = Started();
    sound.SetGroupVolume(1, 321);
    sound.ThreadStep();
    bool firstDeleted = false;
    // The flag is attached to the running back end, so that its end can be seen when the manager
    // replaces it.
    m_BackEnd.Last()->m_Deleted = &firstDeleted;
    m_BackEnd.Prepare();
    // -1 keeps the earlier choice: the factory is asked for kind 1 a second time, and the first
    // back end is deleted on the way.
    ASSERT_TRUE(sound.InitSoundSystem(-1, -1, 1));
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(m_BackEnd.Kinds(), (std::vector<int32>{1, 1}));
    ASSERT_TRUE(sound.StartBackEnd(-1, -1));
    // Group volumes belong to the manager and not to the back end, so they survive the change.
    EXPECT_EQ(sound.GetVolume(1), 321);
    bool secondDeleted = false;
    m_BackEnd.Last()->m_Deleted = &secondDeleted;
    // Destroying returns null and makes no new instance; the next plain GetInstance does, and
    // starts again from the default volumes.
    EXPECT_EQ(CSoundManager::GetInstance(true), nullptr);
    EXPECT_TRUE(secondDeleted);
    EXPECT_FALSE(CSoundManager::HasInstance());
    // A new manager starts unstarted.
    CSoundManager& fresh = *CSoundManager::GetInstance();
    const float at[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(fresh.PlaySound3D(30, 1, 0, at), -1);
    EXPECT_EQ(fresh.GetVolume(1), 499);
}

// The real thread: requests from three threads at once get distinct ids and
// every record is executed; the end joins the thread before the back end goes.
TEST(SoundManagerThreadTest, ConcurrentRequestsGetDistinctIdsAndAllExecute)
{
    CSoundManager::GetInstance(true);
    // Here the manager's own thread executes the records, so results have to be waited for and not
    // stepped to.
    ScopedRecordingBackEnd backEnd(false);
    CSoundManager& sound = *CSoundManager::GetInstance();
    ASSERT_TRUE(sound.InitSoundSystem(1, 0, 1));
    ASSERT_TRUE(sound.StartBackEnd(0, 1));
    RecordingSoundInterface& recording = *backEnd.Last();
    constexpr int32 kPerThread = 300;
    // One list for each thread, so the lists need no lock; they are read after the joins.
    std::vector<int32> ids[3];
    std::vector<std::thread> threads;
    for (int32 t = 0; t < 3; ++t) {
        // t is copied, since the loop changes it while the thread is running; the rest outlives
        // the joins and is taken by reference.
        threads.emplace_back([&, t] {
            for (int32 i = 0; i < kPerThread; ++i) {
                ids[t].push_back(sound.PlaySound2D(30, 1, 0));
                sound.SetMasterVolume(t * 1000 + i);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<int32> all;
    for (const auto& list : ids)
        all.insert(list.begin(), list.end());
    // 3 * 300 = 900 different ids mean that no two threads were given the same one; the smallest,
    // 1, shows that counting began where it should.
    EXPECT_EQ(all.size(), static_cast<size_t>(3 * kPerThread));
    EXPECT_EQ(*all.begin(), 1);
    // Wait (bounded) until the thread has executed every record.
    for (int32 i = 0; i < 2000 && !sound.GetQueuedMessages().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // An empty queue does not prove that the records were executed, as they may have been taken
    // out and still be in progress. The calls are therefore counted too, for at most 2000 waits of
    // 5 ms.
    for (int32 i = 0; i < 2000 && recording.CallsOf("SetMasterVolume").size() < 3u * kPerThread; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(recording.CallsOf("SetMasterVolume").size(), 3u * kPerThread);
    // Attached after the last expected call and before the manager is destroyed, which is when the
    // destructor uses it.
    bool deleted = false;
    recording.m_Deleted = &deleted;
    CSoundManager::GetInstance(true);
    EXPECT_TRUE(deleted);
}
// A back end whose stream open takes long, logging when it leaves the call
// and when it is deleted.
class SlowStreamBackEnd : public RecordingSoundInterface
{
public:
    // The flag, mutex and log belong to the test and are held by reference, so they must outlive
    // this object, including its destructor.
    SlowStreamBackEnd(std::atomic<bool>& entered, std::mutex& mutex, std::vector<std::string>& log)
        : m_Entered(entered), m_LogMutex(mutex), m_Log(log)
    {
        m_FirstChannels = 2;
        m_SecondChannels = 0;
    }
    ~SlowStreamBackEnd() override
    {
        std::lock_guard<std::mutex> lock(m_LogMutex);
        m_Log.push_back("deleted");
    }
    int32 LoadSoundFile(const char*, int32, float, float, bool) override
    {
        // Set before the wait, so the test can act while the manager's thread is still inside this
        // call. The 300 ms leave it time to do so, and "left" is logged as the last thing before
        // returning.
        m_Entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::lock_guard<std::mutex> lock(m_LogMutex);
        m_Log.push_back("left");
        return -1;
    }

private:
    std::atomic<bool>& m_Entered;
    // Guards the log, which the manager's thread, the deleting thread and the test use.
    std::mutex& m_LogMutex;
    std::vector<std::string>& m_Log;
};

// Re-initialising and shutting down wait for a step still in the back end:
// the back end goes only after the thread has left it.
TEST(SoundManagerThreadTest, StoppingJoinsAStepStillInTheBackEnd)
{
    // The first round destroys the manager, the second initialises it again; both have to wait for
    // the running step.
    for (const bool shutdown : {true, false}) {
        SCOPED_TRACE(shutdown);
        CSoundManager::GetInstance(true);
        std::atomic<bool> entered {false};
        std::mutex mutex;
        std::vector<std::string> log;
        // The factory delivers one back end per round and then null, so the second InitSoundSystem
        // must remove the old one and report failure, without adding a new one to the log.
        bool made = false;
        const CSoundManager::BackEndFactory previous =
            CSoundManager::SetBackEndFactory([&](int32, int32) -> CSoundInterface* {
                if (made)
                    return nullptr;
                made = true;
                return new SlowStreamBackEnd(entered, mutex, log);
            });
        CSoundManager::SetManualStepping(false);
        CSoundManager& sound = *CSoundManager::GetInstance();
        ASSERT_TRUE(sound.InitSoundSystem(1, 0, 1));
        ASSERT_TRUE(sound.StartBackEnd(0, 1));
        // Playing by file name makes the manager's thread load the file, which is the slow call.
        const int32 handle = sound.PlaySoundByName("slow.ogg", 0, 100, false);
        ASSERT_GT(handle, 0);
        // Waits until the thread is inside the back end; stopping earlier would not test the join.
        // The wait is bounded, and the assertion after it ends the test if the call does not come.
        for (int32 i = 0; i < 2000 && !entered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(entered);
        if (shutdown)
            CSoundManager::GetInstance(true);
        else
            EXPECT_FALSE(sound.InitSoundSystem(1, 0, 1));
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Without the join, "deleted" could be logged first, while the thread was still using
            // the object.
            EXPECT_EQ(log, (std::vector<std::string>{"left", "deleted"}));
        }
        // After the second round the manager still exists. It goes before the factory is restored,
        // and both happen while the locals that the factory captured are alive.
        CSoundManager::GetInstance(true);
        CSoundManager::SetBackEndFactory(previous);
    }
}
} // namespace
