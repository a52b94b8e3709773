/*
 * Drives the sound manager step by step against a recording back end and checks both the reported
 * states and the calls that reached the back end, in their order. A test defines sounds under ids,
 * requests them, runs the thread step and compares handles, channels and call texts. State -1
 * means refused or gone, 2 means playing, and a stream at position 0 reports 0. The two numbers
 * given to Start or Restart size the group for flat sounds and streams and the group for
 * positional samples behind it. Back-end sounds are numbered from 100 in load order.
 */
#include "tests/sound/SoundChannelFixture.h"

#include <bit>
#include <fstream>
#include <vector>

namespace
{
class SoundChannelsTest : public SoundChannelFixture
{
};

// One sound already playing, placed at x on the ground.
struct Playing
{
    TestSound m_Sound;
    // Doubles as the distance from the listener at the origin. Cases with flat sounds leave it at
    // 0.
    float m_X = 0.0f;
};

// One run of the channel search: the sounds in m_Playing start in order, then m_Request is made.
// They start on empty channels, so the index in m_Playing is also the channel within the group:
// the second of two positional sounds sits on channel 3 when the first group has 2.
struct ChannelCase
{
    const char* m_Name;
    // Number of channels in the first group, and so also the number of the first positional
    // channel.
    int32 m_FirstGroup;
    std::vector<Playing> m_Playing;
    Playing m_Request;
    // The channel the request plays on, -1 when refused.
    int32 m_Channel;
    // Runs parallel to m_Playing and needs an entry for each sound there, as the check indexes it
    // without a bounds test.
    std::vector<bool> m_StillPlaying;
};

// Priority 3 is refused beside a 3 or 4 even with a channel free, but joins a 2. Priority 5 clears
// out 3 and 4 and leaves 2 alone. In a full group a lower priority gives way first, and among
// equals a farther positional sound does. For example, priority 1 sounds at 4 and 9 meet a request
// at 6: 9 is farther than 6, so channel 3 is taken, while a request at 12 finds nothing farther
// and is refused.
TEST_F(SoundChannelsTest, FindChannelFollowsPriorityCountAndDistanceRules)
{
    // Fields not set here keep the defaults of TestSound, whose maximum count lets a sample play
    // once: a second "a" is refused although a channel is free.
    auto sample = [](const char* file, int32 prio, int32 flags = 0, int32 type = 0) {
        TestSound s;
        s.m_File = file;
        s.m_Prio = prio;
        s.m_Flags = flags;
        s.m_Type = type;
        return s;
    };
    // Positional samples (type 1) play on the second group: channels first..first+1.
    const std::vector<ChannelCase> cases = {
        {"prio 3 refused beside prio 3", 2, {{sample("a", 3)}}, {sample("b", 3)}, -1, {true}},
        {"prio 3 refused beside prio 4", 2, {{sample("a", 4)}}, {sample("b", 3)}, -1, {true}},
        {"prio 3 beside prio 2", 2, {{sample("a", 2)}}, {sample("b", 3)}, 1, {true}},
        {"prio 5 stops 3 and more", 3, {{sample("a", 3)}, {sample("c", 4)}, {sample("d", 2)}}, {sample("b", 5)}, 0,
         {false, false, true}},
        {"max count, flags 0", 2, {{sample("a", 0)}}, {sample("a", 0)}, -1, {true}},
        {"max count, flags 2 takes the channel", 2, {{sample("a", 0)}}, {sample("a", 0, 2)}, 0, {false}},
        {"max count, flags 1 moves the farther sound", 2, {{sample("a", 0, 1, 1), 9.0f}}, {sample("a", 0, 1, 1), 3.0f},
         2, {false}},
        {"max count, flags 1 without a farther sound", 2, {{sample("a", 0, 1, 1), 3.0f}},
         {sample("a", 0, 1, 1), 9.0f}, -1, {true}},
        {"lowest priority strictly below, first of equals", 3,
         {{sample("a", 1)}, {sample("c", 0)}, {sample("d", 0)}}, {sample("b", 1)}, 1, {true, false, true}},
        {"higher priorities are never taken", 2, {{sample("a", 2)}, {sample("c", 2)}}, {sample("b", 1)}, -1,
         {true, true}},
        {"farthest of the same priority", 2,
         {{sample("a", 1, 0, 1), 4.0f}, {sample("c", 1, 0, 1), 9.0f}}, {sample("b", 1, 0, 1), 6.0f}, 3,
         {true, false}},
        {"same priority, none farther", 2, {{sample("a", 1, 0, 1), 4.0f}, {sample("c", 1, 0, 1), 9.0f}},
         {sample("b", 1, 0, 1), 12.0f}, -1, {true, true}},
    };
    for (const ChannelCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // Every case needs empty channels, since the expected channel numbers count from the first
        // sound started.
        CSoundManager& sound = Restart(c.m_FirstGroup, 2);
        std::vector<int32> handles;
        int32 id = 1;
        for (const Playing& p : c.m_Playing) {
            Define(id, p.m_Sound);
            handles.push_back(Play(id++, p.m_X));
            // Ends the whole test on failure, because the expected channels hold only if every
            // earlier sound got its own.
            ASSERT_EQ(sound.GetSoundState(handles.back()), 2);
        }
        // The ids run on, so the request has an id of its own even where it repeats a file. The
        // max count cases thereby show that the limit is not counted per id.
        Define(id, c.m_Request.m_Sound);
        const int32 request = Play(id, c.m_Request.m_X);
        EXPECT_EQ(sound.GetSoundState(request), c.m_Channel >= 0 ? 2 : -1);
        EXPECT_EQ(ChannelOf(request), c.m_Channel);
        // A stopped sound reports -1, so the comparison with 2 turns the state into the flag of
        // the table.
        for (size_t i = 0; i < handles.size(); ++i)
            EXPECT_EQ(sound.GetSoundState(handles[i]) == 2, c.m_StillPlaying[i]) << "sound " << i;
    }
}

// With flags 1 and the maximum count reached, a nearer request takes over the farther sound. The
// first lies 9 away and the second, at (3, 0, 4), only 5, so the second handle gets channel 2 and
// the first one is gone.
TEST_F(SoundChannelsTest, TakingOverMovesTheSoundAndKeepsItsChannel)
{
    CSoundManager& sound = Start();
    TestSound s;
    s.m_Type = 1;
    s.m_Flags = 1;
    Define(1, s);
    const int32 first = Play(1, 9.0f);
    // Drops the calls of the first start, so that the lists below speak for the takeover alone.
    BackEnd().ClearCalls();
    const int32 second = Play(1, 3.0f, 4.0f);
    EXPECT_EQ(sound.GetSoundState(first), -1);
    EXPECT_EQ(sound.GetSoundState(second), 2);
    EXPECT_EQ(ChannelOf(second), 2);
    // Neither a new start nor a new load: the old channel follows.
    EXPECT_EQ(BackEnd().CallsOf("SetChannelPosition"), std::vector<std::string>{"SetChannelPosition(2,3 0 4,0)"});
    // CallsOf matches the beginning of a call, so this covers PlaySound3D too, and "Add" covers
    // both ways of adding a sample.
    EXPECT_TRUE(BackEnd().CallsOf("PlaySound").empty());
    EXPECT_TRUE(BackEnd().CallsOf("Add").empty());
}

// A sound type with the back-end calls its start must make, complete and in order.
struct PathCase
{
    int32 m_Type;
    // %s stands for the file's path.
    std::vector<std::string> m_Calls;
};

// Replaces the first %s. A text without one comes back unchanged, which the calls without a path
// and the plain error text rely on.
std::string WithPath(std::string call, const std::string& path)
{
    const size_t at = call.find("%s");
    if (at != std::string::npos)
        call.replace(at, 2, path);
    return call;
}

// The volumes come from whole-number steps: 499 times the attenuation over 1000, cut off, then
// doubled for the back end. Type 1 gives 499 * 750 / 1000 = 374, so 748. Types 2, 3 and 5 start
// with attenuation 999, which gives 498, so 996. Type 5 then falls to 499 * 650 / 1000 = 324, so
// 648, because its distance of 7.07 counts as 7.
TEST_F(SoundChannelsTest, EveryPlayPathCallsTheBackEndInItsOrder)
{
    // The request is made at (3, 5, 4); the listener stands at the origin.
    // Positional samples sit on the ground 5 from the listener: attenuation
    // 750 in the 20-wide ring; the positional stream keeps its height, 7 away.
    const std::vector<PathCase> cases = {
        {0,
         {"AddSampleFromMemory(64,0,%s)", "SetChannelVolume(0,998)", "PlaySound(100,0)", "SetChannelVolume(0,998)",
          "SetChannelPaused(0,0)"}},
        {1,
         {"AddSample3DFromMemory(64,0,4,40,%s)", "SetChannelVolume(2,748)", "PlaySound3D(2,100,3 0 4,0)",
          "SetChannelVolume(2,748)", "SetChannelPaused(2,0)"}},
        {2, {"AddSampleFromMemory(64,2,%s)", "PlaySound(100,0)", "SetChannelVolume(0,996)", "SetChannelPaused(0,0)"}},
        {3, {"LoadSoundFile(%s,0,4,40,1)", "PlaySound(100,0)", "SetChannelVolume(0,996)", "SetChannelPaused(0,0)"}},
        {4,
         {"AddSample3DFromMemory(64,2,4,40,%s)", "SetChannelVolume(2,748)", "PlaySound3D(2,100,3 0 4,0)",
          "SetChannelVolume(2,748)", "SetChannelPaused(2,0)"}},
        {5,
         {"LoadSoundFile(%s,0,4,40,1)", "PlaySound3D(0,100,3 5 4,0)", "SetChannelVolume(0,996)",
          "SetChannelPaused(0,0)", "SetChannelVolume(0,648)"}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.m_Type);
        CSoundManager& sound = Restart();
        TestSound s;
        s.m_Type = c.m_Type;
        const std::string path = Define(1, s);
        const float at[3] = {3.0f, 5.0f, 4.0f};
        const int32 handle = sound.PlaySoundAt(1, at);
        // The handle exists before the step; its state and the calls are looked at once the step
        // has handled the request.
        sound.ThreadStep();
        // A stream's state is its play position, 0 ms in the step it started.
        EXPECT_EQ(sound.GetSoundState(handle), c.m_Type == 3 || c.m_Type == 5 ? 0 : 2);
        std::vector<std::string> expected;
        for (const std::string& call : c.m_Calls)
            expected.push_back(WithPath(call, path));
        std::vector<std::string> calls;
        // Listener updates are no part of a play path, so they are taken out before the exact
        // comparison.
        for (const std::string& call : BackEnd().Calls())
            if (call.rfind("SetListener", 0) != 0)
                calls.push_back(call);
        EXPECT_EQ(calls, expected);
    }
}

// No id is defined here: group, volume and position come with the call. Volume 50 counts as 500 of
// 1000, and the resulting 248 is doubled to 496 for the back end.
TEST_F(SoundChannelsTest, StreamsByNameTakeTheirFieldsFromTheRequest)
{
    CSoundManager& sound = Start();
    // The height would show if it were counted: 6 and 8 alone give a distance of 10, with the 9 it
    // would be more than 13.
    const float at[3] = {6.0f, 9.0f, 8.0f};
    const int32 flat = sound.PlaySoundByName("music.ogg", 0, 50, true);
    const int32 placed = sound.PlaySoundByName3D("gull.ogg", 3, 100, at, false);
    // One step handles both requests in the order they were made, so the flat stream is sound 100
    // on channel 0 and the placed one 101 on channel 1.
    sound.ThreadStep();
    EXPECT_EQ(sound.GetSoundState(flat), 0);
    EXPECT_EQ(sound.GetSoundState(placed), 0);
    // Group 0 at 499 and volume 500: 249; the stream's 999 attenuation: 248.
    // The positional one lies 10 from the listener on the ground (y is not
    // posted): half of its ring, so 498 once its distances are set.
    EXPECT_EQ(BackEnd().Calls(), (std::vector<std::string>{
                                     "LoadSoundFile(music.ogg,0,4,40,0)", "PlaySound(100,0)",
                                     "SetChannelVolume(0,496)", "SetChannelPaused(0,0)",
                                     "LoadSoundFile(gull.ogg,0,4,40,1)", "PlaySound3D(1,101,6 0 8,0)",
                                     "SetChannelVolume(1,996)", "SetChannelPaused(1,0)", "SetChannelVolume(1,498)"}));
}

// The sign of the range gives the direction, its size the exclusive limit of the offset. A draw of
// 23 gives 100 - 3 = 97 for range -10 and 103 for range 10.
TEST_F(SoundChannelsTest, RandomPitchTakesTheRangesSign)
{
    for (const int32 range : {-10, 10, 0}) {
        SCOPED_TRACE(range);
        CSoundManager& sound = Restart();
        TestSound s;
        s.m_RandomPitch = range;
        Define(1, s);
        Platform::CrtSrand(77);
        const int32 draw = Platform::CrtRand();
        // Seeding again lets the request draw the same number that was read above. This holds as
        // long as the pitch takes the first draw of the request.
        Platform::CrtSrand(77);
        Play(1);
        // Range 0 is kept away from the modulo, which would divide by zero.
        const int32 offset = range == 0 ? 0 : draw % (range < 0 ? -range : range);
        const int32 pitch = range < 0 ? 100 - offset : 100 + offset;
        std::vector<std::string> expected;
        // An offset of 0 leaves the pitch at 100, and then no pitch call may appear at all.
        if (pitch != 100)
            expected.push_back("SetChannelPitch(0," + std::to_string(pitch) + ")");
        EXPECT_EQ(BackEnd().CallsOf("SetChannelPitch"), expected);
        (void)sound;
    }
}

// A file of 10000000 bytes still loads; one byte more fails with the same message as a missing
// file. A refusal by the back end has its own message, without a path.
TEST_F(SoundChannelsTest, LoadFailuresEraseTheStateAndTellWhy)
{
    struct Case
    {
        const char* m_Name;
        // 0 means that there is no file, not an empty one.
        size_t m_Size;
        bool m_Refuse;
        bool m_Plays;
        // Compared in the failing cases only, with %s replaced by the path.
        const char* m_Error;
    };
    const std::vector<Case> cases = {
        {"missing", 0, false, false, "Sound (%s) konnte nicht geladen werden"},
        {"too large", 10000001, false, false, "Sound (%s) konnte nicht geladen werden"},
        {"largest allowed", 10000000, false, true, ""},
        {"refused", 64, true, false, "error loading sample"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CSoundManager::GetInstance(true);
        // Set ahead of Start, so the refusal is in force before the first sample is added.
        m_BackEnd.Prepare().m_RefuseAdds = c.m_Refuse;
        CSoundManager& sound = Start();
        TestSound s;
        s.m_File = c.m_Name;
        const std::string path = m_Dir.Path(c.m_Name);
        // Removing a file that does not exist is no error, so the missing case also works in a
        // fresh directory.
        if (c.m_Size > 0)
            File(c.m_Name, c.m_Size);
        else
            std::filesystem::remove(path);
        // The entry is built by hand because the file is already laid out for the case. SetSound
        // takes the pointer over, so nothing deletes it here.
        auto* entry = new CSoundEntry;
        entry->m_Filename = path.c_str();
        sound.GetDataBase().SetSound(1, entry);
        const int32 handle = Play(1);
        EXPECT_EQ(sound.GetSoundState(handle), c.m_Plays ? 2 : -1);
        if (!c.m_Plays) {
            EXPECT_EQ(std::string(sound.GetLastError().GetString()), WithPath(c.m_Error, path));
        }
    }
}

TEST_F(SoundChannelsTest, SamplesAreReadOnceAndStreamsOpenedPerRequest)
{
    // Five flat channels, one for each request below, so that no sound has to give way to another.
    CSoundManager& sound = Start(5, 2);
    TestSound sample;
    sample.m_File = "shared.wav";
    sample.m_MaxCount = 4;
    Define(1, sample);
    TestSound looping = sample;
    looping.m_Type = 2;
    Define(2, looping);
    TestSound stream = sample;
    stream.m_Type = 3;
    Define(3, stream);
    // All five share one file and a maximum of 4, yet the last one, a stream, still plays: the
    // limit is no plain count per file.
    for (const int32 id : {1, 1, 2, 3, 3})
        EXPECT_NE(sound.GetSoundState(Play(id)), -1);
    // Ids 1 and 2 name the same file, so the looping sound reuses the sample loaded for the plain
    // one.
    EXPECT_EQ(BackEnd().CallsOf("AddSample").size(), 1u);
    EXPECT_EQ(BackEnd().Buffers(), std::vector<std::string>{"shared.w"});
    EXPECT_EQ(BackEnd().CallsOf("LoadSoundFile").size(), 2u);
    // Unloading releases the cached sample.
    sound.ReloadDataBase();
    sound.ThreadStep();
    EXPECT_EQ(BackEnd().CallsOf("ReleaseSound"), std::vector<std::string>{"ReleaseSound(100)"});
}

// A sample whose play was refused must not stay cached: the second request adds it anew, which
// makes two adds. The third request finds that one in the cache, so the count stays at 2.
TEST_F(SoundChannelsTest, ASampleTheBackEndRefusesIsLoadedAgainOnTheNextRequest)
{
    for (const int32 type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "plain sample" : "positional sample");
        CSoundManager& sound = Restart(2, 2);
        TestSound sample;
        sample.m_File = "refused.wav";
        sample.m_Type = type;
        // Leaves room for the last play, which the default maximum would refuse while the one
        // before it still sounds.
        sample.m_MaxCount = 4;
        Define(1, sample);
        BackEnd().m_RefusePlays = true;
        EXPECT_EQ(sound.GetSoundState(Play(1)), -1);
        BackEnd().m_RefusePlays = false;
        EXPECT_NE(sound.GetSoundState(Play(1)), -1);
        EXPECT_EQ(BackEnd().CallsOf("AddSample").size(), 2u);
        EXPECT_NE(sound.GetSoundState(Play(1)), -1);
        EXPECT_EQ(BackEnd().CallsOf("AddSample").size(), 2u);
    }
}

// Three ways to an empty channel: the back end falls silent, a single sound is stopped, or all
// are. In each case the handle reports -1 after the next step.
TEST_F(SoundChannelsTest, ChannelsAreReleasedWhenTheirSoundEnds)
{
    CSoundManager& sound = Start(3, 0);
    TestSound s;
    s.m_MaxCount = 4;
    Define(1, s);
    TestSound stream;
    stream.m_File = "s.ogg";
    stream.m_Type = 3;
    Define(2, stream);

    // The back end reports the channel silent: stopped after the step's updates.
    const int32 ended = Play(1);
    BackEnd().SetSilent(0, true);
    Step(10);
    EXPECT_EQ(sound.GetSoundState(ended), -1);
    EXPECT_EQ(sound.GetChannelHandle(0), nullptr);
    EXPECT_EQ(BackEnd().CallsOf("StopChannel"), std::vector<std::string>{"StopChannel(0)"});
    // Channel 0 has to sound again, or the next step would end whatever is placed there.
    BackEnd().SetSilent(0, false);

    // A stream's state is its play position; stopping frees the stream.
    const int32 music = Play(2);
    const int32 channel = ChannelOf(music);
    ASSERT_GE(channel, 0);
    BackEnd().m_PositionsMs[channel] = 0;
    Step(10);
    EXPECT_EQ(sound.GetSoundState(music), 0);
    BackEnd().m_PositionsMs[channel] = 1500;
    Step(10);
    // The raw state is the position in milliseconds; GetSoundState turns 1500 into the plain 2 for
    // playing.
    EXPECT_EQ(sound.GetSoundStateRaw(music), 1500);
    EXPECT_EQ(sound.GetSoundState(music), 2);
    sound.StopSound(music);
    Step(10);
    EXPECT_EQ(sound.GetSoundState(music), -1);
    EXPECT_EQ(BackEnd().CallsOf("FreeTransientSound").size(), 1u);

    // Stop all queues every channel.
    const int32 a = Play(1);
    const int32 b = Play(1);
    sound.StopAllSounds();
    Step(10);
    EXPECT_EQ(sound.GetSoundState(a), -1);
    EXPECT_EQ(sound.GetSoundState(b), -1);
    for (int32 c = 0; c < 3; ++c)
        EXPECT_EQ(sound.GetChannelHandle(c), nullptr);
}

// The action decides what happens when the fade has run out: 1 stops the sound, 2 pauses its
// channel, 0 leaves it running at level 0.
TEST_F(SoundChannelsTest, FadeEndsStopOrPauseTheChannel)
{
    struct Case
    {
        int32 m_Action;
        int32 m_State;
        bool m_Paused;
    };
    for (const Case& c : {Case {1, -1, false}, Case {2, 2, true}, Case {0, 2, false}}) {
        SCOPED_TRACE(c.m_Action);
        CSoundManager& sound = Restart();
        Define(1, TestSound {});
        const int32 handle = Play(1);
        sound.FadeOut(handle, 1000, c.m_Action);
        // The step of length 0 takes in the fade request, so the 1000 ms count in full: after 999
        // the sound still plays, and one more ends the fade.
        Step(0);
        Step(999);
        EXPECT_EQ(sound.GetSoundState(handle), 2);
        Step(1);
        EXPECT_EQ(sound.GetSoundState(handle), c.m_State);
        if (c.m_State == 2) {
            EXPECT_EQ(sound.GetChannelHandle(0)->IsPaused(), c.m_Paused);
            EXPECT_EQ(sound.GetChannelHandle(0)->GetFadeLevel(), 0);
        }
    }
}

// Action 1 pauses, 2 resumes and 3 stops every sound except the handle given with it. The sounds
// sit on channels 0, 1 and 2 in the order of their requests.
TEST_F(SoundChannelsTest, ControlAllPausesResumesAndStopsAllButOne)
{
    CSoundManager& sound = Start(3, 0);
    TestSound s;
    s.m_MaxCount = 4;
    Define(1, s);
    const int32 music = Play(1);
    const int32 a = Play(1);
    const int32 b = Play(1);
    BackEnd().ClearCalls();
    sound.ControlAllSounds(1, music);
    Step(10);
    EXPECT_EQ(BackEnd().CallsOf("PauseChannel"), (std::vector<std::string>{"PauseChannel(1,1)", "PauseChannel(2,1)"}));
    // Paused channels keep their sounds although the back end says silent.
    BackEnd().SetSilent(1, true);
    Step(10);
    EXPECT_EQ(sound.GetSoundState(a), 2);
    // Cleared before resuming, since a running channel that is reported silent would be ended by
    // the next step.
    BackEnd().SetSilent(1, false);
    BackEnd().ClearCalls();
    // Handle -1 leaves nobody out, yet channel 0 gets no call because it was not paused.
    sound.ControlAllSounds(2, -1);
    Step(10);
    EXPECT_EQ(BackEnd().CallsOf("PauseChannel"), (std::vector<std::string>{"PauseChannel(1,0)", "PauseChannel(2,0)"}));
    sound.ControlAllSounds(3, b);
    Step(10);
    EXPECT_EQ(sound.GetSoundState(music), -1);
    EXPECT_EQ(sound.GetSoundState(a), -1);
    EXPECT_EQ(sound.GetSoundState(b), 2);
}

// A pause by message reaches the back end without setting IsPaused, unlike the pause at the end of
// a fade. Code that asks IsPaused does not learn of it.
TEST_F(SoundChannelsTest, PauseMessageLeavesTheHandlesFlag)
{
    CSoundManager& sound = Start();
    Define(1, TestSound {});
    const int32 handle = Play(1);
    sound.SetSoundPaused(handle, true);
    Step(10);
    EXPECT_EQ(BackEnd().CallsOf("PauseChannel"), std::vector<std::string>{"PauseChannel(0,1)"});
    EXPECT_FALSE(sound.GetChannelHandle(0)->IsPaused());
    // Messages for a handle without a channel do nothing.
    sound.SetSoundPaused(handle + 10, true);
    sound.StopSound(handle + 10);
    Step(10);
    EXPECT_EQ(BackEnd().CallsOf("PauseChannel").size(), 1u);
    EXPECT_EQ(sound.GetSoundState(handle), 2);
}

// Of the four types, a move reaches the back end for type 1 alone. The height is dropped for all
// of them: 7 goes in and 0 is stored.
TEST_F(SoundChannelsTest, MovingChangesOnlyTheStoredPositionOfFlatSounds)
{
    for (const int32 type : {0, 2, 3, 1}) {
        SCOPED_TRACE(type);
        CSoundManager& sound = Restart();
        TestSound s;
        s.m_Type = type;
        Define(1, s);
        const int32 handle = Play(1, 1.0f, 1.0f);
        const int32 channel = ChannelOf(handle);
        ASSERT_GE(channel, 0);
        BackEnd().ClearCalls();
        sound.SetSoundPosition(handle, 5.0f, 7.0f, 6.0f);
        Step(10);
        const float* at = sound.GetChannelHandle(channel)->GetPosition();
        EXPECT_EQ(at[0], 5.0f);
        EXPECT_EQ(at[1], 0.0f);
        EXPECT_EQ(at[2], 6.0f);
        const std::vector<std::string> expected =
            type == 1 ? std::vector<std::string>{"SetChannelPosition(2,5 0 6,0)"} : std::vector<std::string>{};
        EXPECT_EQ(BackEnd().CallsOf("SetChannelPosition"), expected);
    }
}

TEST_F(SoundChannelsTest, AChannelGivenAgainInTheSameStepKeepsItsNewSound)
{
    CSoundManager& sound = Start(2, 0);
    Define(1, TestSound {});
    // Uses a file of its own, so the maximum count of the old sound cannot refuse it.
    TestSound other;
    other.m_File = "b.wav";
    Define(2, other);
    const int32 old = Play(1);
    // The stop-all queues both channels; the new sound then gets channel 1
    // in the same step and must not be stopped with the old one.
    sound.StopAllSounds();
    const float at[3] = {0.0f, 0.0f, 0.0f};
    const int32 fresh = sound.PlaySoundAt(2, at);
    sound.ThreadStep();
    EXPECT_EQ(sound.GetSoundState(old), -1);
    EXPECT_EQ(sound.GetSoundState(fresh), 2);
    EXPECT_EQ(ChannelOf(fresh), 1);
}

// The stream is opened before a channel is looked for, so a refusal has to free it again. The
// sample in the only channel has priority 2 and number 100, which makes the stream 101.
TEST_F(SoundChannelsTest, AStreamWithoutChannelIsClosedAgain)
{
    CSoundManager& sound = Start(1, 0);
    TestSound s;
    s.m_Prio = 2;
    Define(1, s);
    const int32 held = Play(1);
    const int32 stream = sound.PlaySoundByName("late.ogg", 0, 100, false);
    sound.ThreadStep();
    EXPECT_EQ(sound.GetSoundState(held), 2);
    EXPECT_EQ(sound.GetSoundState(stream), -1);
    EXPECT_EQ(BackEnd().CallsOf("FreeTransientSound"), std::vector<std::string>{"FreeTransientSound(101)"});
}

// PlaySoundNow needs no step, as the state is 2 right after the call. While plays are suppressed a
// handle number is still used up, but it reports -1 and no play call is made.
TEST_F(SoundChannelsTest, SuppressedImmediatePlayKeepsNoState)
{
    CSoundManager& sound = Start();
    Define(1, TestSound {});
    const float at[3] = {0.0f, 0.0f, 0.0f};
    const int32 played = sound.PlaySoundNow(1, at);
    EXPECT_EQ(sound.GetSoundState(played), 2);
    sound.SetSuppressPlay(true);
    const int32 suppressed = sound.PlaySoundNow(1, at);
    EXPECT_EQ(suppressed, played + 1);
    EXPECT_EQ(sound.GetSoundState(suppressed), -1);
    EXPECT_EQ(BackEnd().CallsOf("PlaySound").size(), 1u);
}
} // namespace
