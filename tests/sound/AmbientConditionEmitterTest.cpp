// Ambient conditions, the GUID counts and the ambient emitters on a manager
// stepped by the test with the recording back end and the manual clock.

#include "sound/AmbientCondition.h"
#include "sound/AmbientEmitter.h"
#include "tests/sound/SoundChannelFixture.h"

#include <cmath>
#include <thread>

namespace
{
// Arbitrary ids that DefineAmbient ties together: ambient 23 gets channels that play sound 7. The
// 7 passed to Queued and to RemoveAmbientEmitter below is a message type and an emitter id,
// unrelated to kSound.
constexpr int32 kAmbient = 23;
constexpr int32 kSound = 7;

// A condition the test switches, counting its evaluations.
class SwitchCondition : public CAmbientCondition
{
public:
    // Keeps the pointers, not the values, so a test can flip its local bool after handing the
    // condition over. Both targets must outlive the condition; a null evaluations pointer turns
    // the counting off.
    explicit SwitchCondition(bool* holds, int32* evaluations = nullptr) : m_Holds(holds), m_Evaluations(evaluations)
    {
    }
    bool Evaluate() override
    {
        // Counted before the result is read, so evaluations that return false count too.
        if (m_Evaluations != nullptr)
            ++*m_Evaluations;
        return *m_Holds;
    }

private:
    bool* m_Holds;
    int32* m_Evaluations;
};

class AmbientSoundFixture : public SoundChannelFixture
{
protected:
    // Listener ear at height, looking at (x, 0, z); one step moves it.
    void Listen(float x, float height, float z)
    {
        const float ear[3] = {x, height, z};
        const float at[3] = {x, 0.0f, z};
        // The look-at point lies at height 0 straight below the ear. The new listener takes effect
        // in the ThreadStep that follows, which can also update emitters already registered.
        Sound().SetListener(ear, at);
        Sound().ThreadStep();
    }
    // One channel of the ambient with one positional sound and fixed pauses.
    void DefineAmbient(int32 pause = 500, int32 channels = 1)
    {
        TestSound positional;
        positional.m_Type = 1;
        positional.m_MaxCount = 8;
        Define(kSound, positional);
        CSoundDataBase& base = Sound().GetDataBase();
        for (int32 c = 0; c < channels; ++c) {
            base.AddAmbientChannel(kAmbient);
            // The choice is handed over to the database; no test deletes it. The channel's total
            // is recomputed afterwards so that it includes the new choice.
            base.AddChannelSound(kAmbient, c, new CSoundChoice {kSound, 1});
            base.RecomputeChannelTotal(kAmbient, c);
            // The same value goes in as both bounds, which leaves no random spread and lets the
            // tests step the clock by exact amounts.
            base.SetChannelPauses(kAmbient, c, pause, pause);
        }
    }
    std::vector<int32> QueuedTypes()
    {
        std::vector<int32> types;
        for (const CQueuedSoundMessage& message : Sound().GetQueuedMessages())
            types.push_back(message.m_Type);
        return types;
    }
    // The queued records of the type, as their words.
    std::vector<std::vector<int32>> Queued(int32 type)
    {
        // The words are copied, so a result stays usable after a later ThreadStep has emptied the
        // queue. The tests below look for type 5 as the fade-in, 6 as the fade-out and 7 after an
        // emitter is removed.
        std::vector<std::vector<int32>> found;
        for (const CQueuedSoundMessage& message : Sound().GetQueuedMessages())
            if (message.m_Type == type)
                found.push_back(message.m_Words);
        return found;
    }
    void Count(int32 guid, int32 count)
    {
        // The position does not matter, because a range of 0 switches the distance test off. The
        // swap then publishes this count alone and drops what was published before.
        const float at[3] = {0.0f, 0.0f, 0.0f};
        Sound().AddAmbientGuidCount(guid, count, at, 0.0f);
        Sound().SwapAmbientGuidCounts();
    }
};

// The conditions, areas and GUID counts; the emitters and their registry.
using AmbientConditionTest = AmbientSoundFixture;
using AmbientEmitterTest = AmbientSoundFixture;
} // namespace

TEST_F(AmbientConditionTest, CheckSwitchesOnAtTheOnThresholdAndOffAtTheOffThreshold)
{
    Start();
    // A height of 60 lies inside the check's band of 50 to 100; outside it the check would be
    // false whatever the count.
    Listen(0.0f, 60.0f, 0.0f);
    CAmbientConditionCheck check(5, 3, 1, 50.0f, 100.0f);
    // The rows depend on their order, since one check object carries its state through them. Count
    // 2 lies between the off threshold 1 and the on threshold 3, so it keeps the previous answer:
    // true after 3, false after 1 or 0.
    const struct { int32 count; bool holds; } cases[] = {
        {2, false}, {3, true}, {2, true}, {1, false}, {4, true}, {0, false}, {2, false},
    };
    for (const auto& c : cases) {
        Count(5, c.count);
        EXPECT_EQ(check.Evaluate(), c.holds) << "count " << c.count;
    }
}

TEST_F(AmbientConditionTest, CheckHoldsOnlyInItsHeightBandAndResetsWhenLeavingIt)
{
    Start();
    // Ten is well above the on threshold of 3, so in the table below the height alone decides.
    Count(5, 10);
    CAmbientConditionCheck low(5, 3, 1, 0.0f, 50.0f);
    CAmbientConditionCheck high(5, 3, 1, 50.0f, 100.0f);
    // A band excludes its lower bound and includes its upper one. At 50.0 only the low check
    // holds, at 50.5 only the high one, and at 0.0 neither, so adjoining bands do not hold
    // together.
    const struct { float height; bool low; bool high; } cases[] = {
        {0.0f, false, false}, {0.5f, true, false}, {50.0f, true, false},
        {50.5f, false, true}, {100.0f, false, true}, {100.5f, false, false},
    };
    for (const auto& c : cases) {
        Listen(0.0f, c.height, 0.0f);
        EXPECT_EQ(low.Evaluate(), c.low) << c.height;
        EXPECT_EQ(high.Evaluate(), c.high) << c.height;
    }
    // Active high check; the count drops to 2, above the off threshold.
    Listen(0.0f, 60.0f, 0.0f);
    EXPECT_TRUE(high.Evaluate());
    Count(5, 2);
    EXPECT_TRUE(high.Evaluate());
    Listen(0.0f, 120.0f, 0.0f);
    // Leaving the band returns false and also clears the active state.
    EXPECT_FALSE(high.Evaluate());
    // Back in the band it must reach the on threshold again.
    Listen(0.0f, 60.0f, 0.0f);
    // The count is still 2. A check that had stayed active would hold here, but a cleared one
    // needs 3.
    EXPECT_FALSE(high.Evaluate());
}

TEST_F(AmbientConditionTest, AreaHoldsInsideItsBoxesOrAroundItsRectangleWhenExcluding)
{
    Start();
    const float lo[3] = {0.0f, 50.0f, 0.0f};
    const float hi[3] = {1024.0f, 100.0f, 1024.0f};
    CAmbientArea normal(lo, hi);
    CAmbientArea excluding(lo, hi);
    excluding.m_Excluding = 1;
    CAmbientArea empty;
    // The bounds belong to the box, as the two corner rows show. Excluding inverts only the ground
    // test: at x = -1 it holds for height 75 but not for 49 or 101, because the height must still
    // lie within 50 to 100.
    const struct { float x, y, z; bool normal; bool excluding; } cases[] = {
        {512.0f, 75.0f, 512.0f, true, false},  {0.0f, 50.0f, 0.0f, true, false},
        {1024.0f, 100.0f, 1024.0f, true, false}, {-1.0f, 75.0f, 512.0f, false, true},
        {512.0f, 75.0f, 1025.0f, false, true}, {-1.0f, 49.0f, 512.0f, false, false},
        {-1.0f, 101.0f, 512.0f, false, false}, {512.0f, 101.0f, 512.0f, false, false},
    };
    for (const auto& c : cases) {
        Listen(c.x, c.y, c.z);
        EXPECT_EQ(normal.Evaluate(), c.normal) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(excluding.Evaluate(), c.excluding) << c.x << "," << c.y << "," << c.z;
        // An area without boxes holds nowhere.
        EXPECT_FALSE(empty.Evaluate());
    }
    // From a centre and half extents, and a second box; the copy keeps both.
    const float centre[3] = {10.0f, 10.0f, 10.0f};
    // Centre 10 with half extents of 1 spans 9 to 11 on each axis, so (11, 9, 9) below is a corner
    // that still counts and x = 11.5 is outside.
    CAmbientArea around(centre, 1.0f, 1.0f, 1.0f);
    const float farLo[3] = {100.0f, 0.0f, 100.0f};
    const float farHi[3] = {110.0f, 20.0f, 110.0f};
    around.AddBox(farLo, farHi);
    CAmbientArea copy(around);
    Listen(11.0f, 9.0f, 9.0f);
    EXPECT_TRUE(copy.Evaluate());
    Listen(105.0f, 20.0f, 100.0f);
    EXPECT_TRUE(copy.Evaluate());
    Listen(11.5f, 10.0f, 10.0f);
    EXPECT_FALSE(copy.Evaluate());
    // The copy is marked for deletion by its owner; the last test clears this flag to keep a
    // condition on the stack.
    EXPECT_EQ(copy.m_AutoDelete, 1);
}

TEST_F(AmbientConditionTest, GuidCountsArePublishedBySwapsAndCountedOnTheGroundWithinRange)
{
    Start();
    Listen(100.0f, 90.0f, 100.0f);
    const float near[3] = {110.0f, 500.0f, 100.0f};  // 10 on the ground, far above
    const float far[3] = {100.0f, 0.0f, 110.5f};     // 10.5 on the ground
    // The distance is taken over x and z only and the limit is inclusive: exactly 10 counts
    // although the point is 410 higher than the ear, while 10.5 does not. GUID 1 therefore ends at
    // 1.
    Sound().AddAmbientGuidCount(1, 1, near, 10.0f);
    Sound().AddAmbientGuidCount(1, 1, far, 10.0f);
    // A range of 0 means no limit, so both calls count and add up to 2 + 3 = 5.
    Sound().AddAmbientGuidCount(2, 2, far, 0.0f);
    Sound().AddAmbientGuidCount(2, 3, far, 0.0f);
    EXPECT_EQ(Sound().GetAmbientGuidCount(1), 0) << "gathered counts are not published yet";
    Sound().SwapAmbientGuidCounts();
    EXPECT_EQ(Sound().GetAmbientGuidCount(1), 1);
    EXPECT_EQ(Sound().GetAmbientGuidCount(2), 5);
    EXPECT_EQ(Sound().GetAmbientGuidCount(3), 0);
    Sound().AddAmbientGuidCount(2, 1, far, 0.0f);
    Sound().SwapAmbientGuidCounts();
    // A swap publishes only what was gathered since the previous one. GUID 1 was not added again,
    // so it falls to 0 rather than keeping 1.
    EXPECT_EQ(Sound().GetAmbientGuidCount(1), 0);
    EXPECT_EQ(Sound().GetAmbientGuidCount(2), 1);
    // With nothing gathered in between, this swap publishes an empty set.
    Sound().SwapAmbientGuidCounts();
    EXPECT_EQ(Sound().GetAmbientGuidCount(2), 0);
}

// Run under ThreadSanitizer: the counting thread reads the listener while the
// sound thread moves it.
TEST_F(AmbientConditionTest, CountingWhileTheListenerMovesRacesWithNothing)
{
    Start();
    // Atomic because both threads use it; a plain bool would itself be a data race.
    std::atomic<bool> done {false};
    std::thread counting([&] {
        const float at[3] = {0.0f, 0.0f, 0.0f};
        for (int32 i = 0; i < 2000; ++i) {
            // The huge range keeps the point in reach wherever the other thread has put the
            // listener, so each swap publishes exactly 1 and the final check does not depend on
            // timing.
            Sound().AddAmbientGuidCount(1, 1, at, 1.0e6f);
            Sound().SwapAmbientGuidCounts();
        }
        done = true;
    });
    // Runs until the counting thread has finished, so the listener keeps moving and the published
    // counts keep being read during its swaps.
    for (int32 i = 0; !done; ++i) {
        Listen(static_cast<float>(i % 100), 50.0f, 0.0f);
        Sound().GetAmbientGuidCount(1);
    }
    counting.join();
    EXPECT_EQ(Sound().GetAmbientGuidCount(1), 1);
}

TEST_F(AmbientEmitterTest, EmitterOfAMissingAmbientOnlyEvaluatesItsCondition)
{
    Start();
    bool holds = true;
    int32 evaluations = 0;
    CAmbientEmitterRegistry& registry = *Sound().GetAmbientEmitterRegistry();
    // Ambient 99 is not defined in the database, so the emitter has no channel to play, yet its
    // condition is still evaluated once per update.
    registry.Add(99, new SwitchCondition(&holds, &evaluations), false);
    for (int32 i = 0; i < 5; ++i) {
        m_Clock.Advance(1000);
        registry.UpdateAll(static_cast<int32>(Platform::GetTickCount()));
    }
    EXPECT_EQ(evaluations, 5);
    EXPECT_TRUE(Sound().GetQueuedMessages().empty());
    EXPECT_TRUE(BackEnd().CallsOf("Play").empty());
}

TEST_F(AmbientEmitterTest, AddingANullConditionMakesNoEmitterAndRemovingAMissingIdChangesNothing)
{
    Start();
    CAmbientEmitterRegistry& registry = *Sound().GetAmbientEmitterRegistry();
    EXPECT_EQ(Sound().AddAmbientEmitter(kAmbient, nullptr, false), -1);
    EXPECT_EQ(registry.GetCount(), 0);
    bool holds = false;
    EXPECT_EQ(Sound().AddAmbientEmitter(kAmbient, new SwitchCondition(&holds), false), 1);
    EXPECT_EQ(Sound().AddAmbientEmitter(kAmbient, new SwitchCondition(&holds), false), 2);
    Sound().RemoveAmbientEmitter(7);
    EXPECT_EQ(registry.GetCount(), 2);
    Sound().RemoveAmbientEmitter(1);
    EXPECT_EQ(registry.GetCount(), 1);
    // Ids are not reused: emitter 1 is gone and one emitter is left, but the next id is 3.
    EXPECT_EQ(Sound().AddAmbientEmitter(kAmbient, new SwitchCondition(&holds), false), 3);
    Sound().RemoveAllAmbientEmitters();
    EXPECT_EQ(registry.GetCount(), 0);
}

TEST_F(AmbientEmitterTest, WithoutARunningBackEndTheForwardersHaveNoRegistry)
{
    bool holds = true;
    // On the stack on purpose: the refused call must leave the condition to the caller, as
    // deleting it would be an invalid free.
    SwitchCondition condition(&holds);
    EXPECT_EQ(Sound().AddAmbientEmitter(kAmbient, &condition, false), -1);
    EXPECT_EQ(Sound().GetAmbientEmitterRegistry(), nullptr);
    Start();
    ASSERT_NE(Sound().GetAmbientEmitterRegistry(), nullptr);
}

TEST_F(AmbientEmitterTest, PlayedPositionsLieAtGroundHeightTwoToSixUnitsOnOneSideOfTheListener)
{
    Start(0, 16);
    DefineAmbient(100);
    Listen(300.0f, 40.0f, 200.0f);
    bool holds = true;
    const int32 id = Sound().AddAmbientEmitter(kAmbient, new SwitchCondition(&holds), false);
    ASSERT_GT(id, 0);
    int32 played = 0;
    for (int32 i = 0; i < 400; ++i) {
        m_Clock.Advance(100);
        Sound().ThreadStep();
        for (int32 c = 0; c < Sound().GetChannelCount(); ++c) {
            const CSoundHandle* handle = Sound().GetChannelHandle(c);
            if (handle == nullptr)
                continue;
            const float* p = handle->GetPosition();
            // Distance on the ground, leaving out the listener's height of 40. The limits below
            // are 2 and 6 with a thousandth of slack for float rounding.
            const float d = std::hypot(p[0] - 300.0f, p[2] - 200.0f);
            EXPECT_EQ(p[1], 0.0f);
            EXPECT_GE(d, 1.999f);
            EXPECT_LE(d, 6.001f);
            EXPECT_GE(p[0], 300.0f - 1.0e-3f);
            ++played;
        }
        // Sounds end so the channel plays again.
        Sound().StopAllSounds();
        // This step carries out the stop. An emitter's channel waits while its last sound exists,
        // so without it the next round could not play.
        Sound().ThreadStep();
    }
    // Guards against an empty pass: if nothing had played, none of the position checks above would
    // have run.
    EXPECT_GT(played, 100);
}

TEST_F(AmbientEmitterTest, FadesInOnlyAfterNoHandleAndFadesOutOverTwoAndAHalfSecondsWhenInactive)
{
    Start(0, 4);
    DefineAmbient(500);
    Listen(0.0f, 40.0f, 0.0f);
    bool holds = true;
    Sound().AddAmbientEmitter(kAmbient, new SwitchCondition(&holds), false);
    CAmbientEmitterRegistry& registry = *Sound().GetAmbientEmitterRegistry();
    // Updates the registry directly instead of through ThreadStep, so the messages it queues stay
    // there to be inspected.
    const auto update = [&](int32 ms) {
        m_Clock.Advance(ms);
        registry.UpdateAll(static_cast<int32>(Platform::GetTickCount()));
    };
    update(500);
    // The first sound: played at once and faded in from the -1 handle.
    const auto fadeIns = Queued(5);
    ASSERT_EQ(fadeIns.size(), 1u);
    EXPECT_EQ(fadeIns[0][1], 1000);
    EXPECT_EQ(fadeIns[0][2], 999);
    // Word 0 of the record is the sound's handle; a state of 2 means it is playing and -1 that it
    // no longer exists.
    const int32 first = fadeIns[0][0];
    EXPECT_EQ(Sound().GetSoundState(first), 2);
    Sound().ThreadStep();  // the fade-in record goes
    // While the old sound exists the channel waits past its pause.
    update(600);
    EXPECT_TRUE(Sound().GetQueuedMessages().empty());
    // The old sound ends: the next one plays without a fade-in.
    Sound().StopSound(first);
    Sound().ThreadStep();
    ASSERT_EQ(Sound().GetSoundState(first), -1);
    // No time needs to pass: the 500 ms pause ran out during the earlier 600 ms, and only the old
    // sound held the channel back.
    update(0);
    EXPECT_TRUE(Queued(5).empty());
    EXPECT_EQ(BackEnd().CallsOf("PlaySound3D").size(), 2u);
    // Inactive: one fade-out of 2500 ms with stop, then nothing more.
    holds = false;
    update(10);
    const auto fadeOuts = Queued(6);
    ASSERT_EQ(fadeOuts.size(), 1u);
    EXPECT_EQ(fadeOuts[0][1], 2500);
    EXPECT_EQ(fadeOuts[0][2], 1);
    update(1000);
    // The queue has not been emptied since the fade-out, so a count still at 1 shows that the
    // second inactive update added nothing.
    EXPECT_EQ(Queued(6).size(), 1u);
    // Active again: it starts afresh with a fade-in.
    holds = true;
    update(1000);
    EXPECT_EQ(Queued(5).size(), 1u);
}

TEST_F(AmbientEmitterTest, AFailedPickRetriesAfterOneHundredMilliseconds)
{
    Start(0, 4);
    DefineAmbient(500);
    Listen(0.0f, 40.0f, 0.0f);
    bool holds = true;
    Sound().AddAmbientEmitter(kAmbient, new SwitchCondition(&holds), false);
    CAmbientEmitterRegistry& registry = *Sound().GetAmbientEmitterRegistry();
    // The channel goes from the database: its picks fail.
    Sound().GetDataBase().RemoveAmbientChannel(kAmbient, 0);
    // The pause of 500 ms is over, so the emitter tries to pick a sound, fails and sets its next
    // try 100 ms later.
    m_Clock.Advance(500);
    registry.UpdateAll(static_cast<int32>(Platform::GetTickCount()));
    EXPECT_TRUE(Sound().GetQueuedMessages().empty());
    DefineAmbient(500);
    // 99 ms is one short of the retry and the next 1 ms reaches it. Had the failure started a
    // normal pause, the sound would need 500 ms.
    m_Clock.Advance(99);
    registry.UpdateAll(static_cast<int32>(Platform::GetTickCount()));
    EXPECT_TRUE(Queued(5).empty()) << "still within the 100 ms retry";
    m_Clock.Advance(1);
    registry.UpdateAll(static_cast<int32>(Platform::GetTickCount()));
    EXPECT_EQ(Queued(5).size(), 1u);
}

TEST_F(AmbientEmitterTest, PreviewSilencesTheOthersAndPlaysOnlyAPreviewEmitter)
{
    Start(0, 8);
    DefineAmbient(100);
    Listen(0.0f, 40.0f, 0.0f);
    bool holds = true;
    const int32 normal = Sound().AddAmbientEmitter(kAmbient, new SwitchCondition(&holds), false);
    const int32 preview = Sound().AddAmbientEmitter(kAmbient, new SwitchCondition(&holds), true);
    CAmbientEmitterRegistry& registry = *Sound().GetAmbientEmitterRegistry();
    // Which of the two plays, per preview id.
    const struct { int32 previewID; bool normalPlays; bool previewPlays; } cases[] = {
        {-1, true, false}, {0, true, false}, {preview, false, true}, {normal, false, false},
    };
    // Ids -1 and 0 mean no preview, so the normal emitter plays. The preview emitter's id lets
    // that one play alone. The normal emitter's id silences both, as it was not added as a
    // preview.
    for (const auto& c : cases) {
        Sound().SetPreviewEmitter(c.previewID);
        Sound().StopAllSounds();
        Sound().ThreadStep();
        m_Clock.Advance(200);
        registry.UpdateAll(static_cast<int32>(Platform::GetTickCount()));
        std::vector<int32> fadeIns;
        for (const auto& words : Queued(5))
            fadeIns.push_back(words[0]);
        int32 playing = 0;
        for (int32 handle : fadeIns)
            playing += Sound().GetSoundState(handle) == 2 ? 1 : 0;
        // Compares how many play, not which: 1, 1, 1 and 0 over the four cases.
        EXPECT_EQ(playing, (c.normalPlays ? 1 : 0) + (c.previewPlays ? 1 : 0)) << "preview " << c.previewID;
        Sound().ThreadStep();
        // Inactive emitters fade their sounds out before the next case.
        Sound().SetPreviewEmitter(c.previewID == normal ? preview : normal);
        // After the first three cases the preview id is now the normal emitter's, which makes both
        // inactive. The sound that starts in the next case then comes with a fade-in, which is
        // what the loop counts.
        registry.UpdateAll(static_cast<int32>(Platform::GetTickCount()));
        Sound().ThreadStep();
    }
}

TEST_F(AmbientEmitterTest, TheSoundThreadUpdatesTheEmittersUnlessAllSoundsArePaused)
{
    Start(0, 4);
    DefineAmbient(100);
    Listen(0.0f, 40.0f, 0.0f);
    bool holds = true;
    int32 evaluations = 0;
    Sound().AddAmbientEmitter(kAmbient, new SwitchCondition(&holds, &evaluations), false);
    Step(200);
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(BackEnd().CallsOf("PlaySound3D").size(), 1u);
    Sound().ControlAllSounds(1, -1);
    Step(200);
    Step(200);
    // Two steps of 200 ms passed while paused, and not even the condition was evaluated.
    EXPECT_EQ(evaluations, 1);
    Sound().ControlAllSounds(2, -1);
    Step(200);
    // The paused time is not made up for: resuming gives one evaluation, not three.
    EXPECT_EQ(evaluations, 2);
}

TEST_F(AmbientEmitterTest, DebugLinesNameTheActiveAmbientsInIdOrder)
{
    Start();
    bool on = true;
    bool off = false;
    CAmbientEmitterRegistry& registry = *Sound().GetAmbientEmitterRegistry();
    registry.Add(31, new SwitchCondition(&on), false);
    registry.Add(32, new SwitchCondition(&off), false);
    registry.Add(30, new SwitchCondition(&on), false);
    std::vector<CZQString> lines;
    registry.AppendDebugLines(lines);
    ASSERT_EQ(lines.size(), 2u);
    // The order is that of the emitter ids, not of the ambient numbers: 31 was added first and
    // comes before 30. The inactive 32 gets no line.
    EXPECT_STREQ(lines[0].GetString(), "AmbientID(31):Active");
    EXPECT_STREQ(lines[1].GetString(), "AmbientID(30):Active");
}

TEST_F(AmbientEmitterTest, RemovingAnEmitterStopsItsSoundsAndDeletesAnOwnedCondition)
{
    Start(0, 4);
    DefineAmbient(100);
    Listen(0.0f, 40.0f, 0.0f);
    bool holds = true;
    SwitchCondition kept(&holds);
    // The condition lives on the stack, so the emitter must not delete it.
    kept.m_AutoDelete = 0;
    const int32 id = Sound().AddAmbientEmitter(kAmbient, &kept, false);
    Step(200);
    ASSERT_EQ(BackEnd().CallsOf("PlaySound3D").size(), 1u);
    // Must happen before kept goes out of scope, since the emitter holds a pointer to it. The
    // removal only queues the stop; the channel is freed by the ThreadStep below.
    Sound().RemoveAmbientEmitter(id);
    ASSERT_EQ(Queued(7).size(), 1u);
    Sound().ThreadStep();
    EXPECT_EQ(Sound().GetChannelHandle(0), nullptr);
    EXPECT_TRUE(kept.Evaluate()) << "a condition without auto-delete stays the caller's";
}
