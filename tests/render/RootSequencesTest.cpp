/*
 * Starts, stops and queries sequences on a root config that is loaded from two small config files,
 * one including the other. A case acts through the outer root, moves the engine clock by hand and
 * then looks at the list of running playbacks or at the pool they come from. The clock matters
 * because stop times and positions are worked out from it, and playbacks whose end is reached
 * leave the list during an update. A second test goes straight to the manager and checks what it
 * hands out for invalid sequences and for the track element kinds.
 */
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QuorTest;

namespace
{
// Sequence 1 at speed 1, 2 at speed 1, 3 at speed 2; the included file plays 1 too.
struct SSequenceWorld : SConfigWorld
{
    // The included file is written before the root that names it is created. If the root fails to
    // load, inner stays null and the test stops at its own check instead of running a case.
    SSequenceWorld()
    {
        folder.Write("inner.cfg", RootFile(List("m_Sequences", SequenceChild(1))));
        folder.Write("seq.cfg", RootFile(List("m_Files", FileChild("inner.cfg")) +
                                         List("m_Sequences", SequenceChild(1) + SequenceChild(2) +
                                                                 SequenceChild(3, 2.0f))));
        root = manager->CreateConfig("seq.cfg");
        inner = root ? static_cast<CFileConfig*>(root->GetChild(0, CONFIG_FILE))->GetRoot() : nullptr;
        // One playback is taken and given back before the free count is read. A pool that grows on
        // demand would otherwise show a smaller count here than after the first real playback has
        // come back, and the comparisons with free would fail.
        manager->FreeSequenceObject(manager->GetPool<CSequenceObject>().Allocate());
        free = manager->GetPool<CSequenceObject>().GetFreeCount();
    }
    // A derived destructor runs before the base members are destroyed, so the manager still exists
    // when the root is released through it.
    ~SSequenceWorld()
    {
        if (root)
            manager->ReleaseConfig(root);
    }
    // Playbacks stand in the order they were started, index 0 being the oldest. The index must be
    // below the running count, as nothing here checks it.
    CSequenceObject* Playback(uint32 index) const
    {
        auto it = root->GetRunningSequences().begin();
        std::advance(it, index);
        return *it;
    }
    // Jumps the clock to now and updates once, without the frames in between. The collected
    // conditions are thrown away, since the cases look at the playbacks alone.
    void Step(int32 now)
    {
        engine.m_TotalTime = now;
        uint32 conditions = 0;
        root->UpdateSequences(&conditions);
    }

    CRootConfig* root = nullptr;
    CRootConfig* inner = nullptr;
    uint32 free = 0;
};
} // namespace

TEST(RootSequences, StartStopAndQueries)
{
    struct SCase
    {
        const char* m_Name;
        std::function<void(SSequenceWorld&)> m_Run;
    };
    const SCase cases[] = {
        {"a new sequence ends an open-ended one at its start",
         [](SSequenceWorld& w) {
             w.root->StartSequence(2, 500, 1.0f);
             // Sequence 2 runs open-ended from 500 until this start at 1000 sets its stop time to
             // 1000. The newcomer itself stays open-ended.
             w.root->StartSequence(1, 1000, 1.0f);
             ASSERT_EQ(w.root->GetRunningSequenceCount(), 2u);
             EXPECT_EQ(w.Playback(0)->m_StopTime, 1000u);
             EXPECT_EQ(w.Playback(1)->m_StopTime, CSequenceObject::kOpenEnded);
         }},
        {"one that ends earlier keeps its stop time",
         [](SSequenceWorld& w) {
             w.root->StartSequence(2, 500, 1.0f);
             // An end of 900 already lies before the new start at 1000, so the start must not push
             // it out to 1000.
             w.Playback(0)->m_StopTime = 900;
             w.root->StartSequence(1, 1000, 1.0f);
             EXPECT_EQ(w.Playback(0)->m_StopTime, 900u);
         }},
        {"the same sequence, time and speed is opened again, not doubled",
         [](SSequenceWorld& w) {
             w.root->StartSequence(1, 1000, 1.0f);
             w.Step(1500);
             ASSERT_GT(w.Playback(0)->m_Position, 0.0f);
             // The repeated start must not cut off the playback it matches: the stop time would
             // then be 1000 instead of open-ended.
             w.root->StartSequence(1, 1000, 1.0f);
             EXPECT_EQ(w.root->GetRunningSequenceCount(), 1u);
             EXPECT_EQ(w.Playback(0)->m_StopTime, CSequenceObject::kOpenEnded);
         }},
        {"a sequence of speed 2 started with factor 1 gets a second playback",
         [](SSequenceWorld& w) {
             w.root->StartSequence(3, 1000, 1.0f);
             w.Step(1500);
             // The playback holds speed 2, the sequence's own 2.0 times the factor 1.0. A repeat
             // with factor 1 therefore does not count as the same speed, unlike the repeat of
             // sequence 1 above, where both are 1.
             w.root->StartSequence(3, 1000, 1.0f);
             EXPECT_EQ(w.root->GetRunningSequenceCount(), 2u);
             EXPECT_EQ(w.Playback(1)->m_Speed, 2.0f);
         }},
        {"an unknown id starts nothing, in the included root neither",
         [](SSequenceWorld& w) {
             w.root->StartSequence(9, 0, 1.0f);
             EXPECT_EQ(w.root->GetRunningSequenceCount(), 0u);
             EXPECT_EQ(w.inner->GetRunningSequenceCount(), 0u);
         }},
        {"a start reaches the included root",
         [](SSequenceWorld& w) {
             // Id 1 exists in both files, so one call leaves a playback in the outer and in the
             // included root.
             w.root->StartSequence(1, 0, 1.0f);
             EXPECT_EQ(w.inner->GetRunningSequenceCount(), 1u);
         }},
        {"a stop with delay 0 ends at the engine time and the update returns the playback",
         [](SSequenceWorld& w) {
             w.root->StartSequence(1, 0, 1.0f);
             w.engine.m_TotalTime = 700;
             const int32 delay = 0;
             // The stop time is the engine time plus the delay, 700 + 0 = 700. An update at
             // exactly 700 already treats the playback as over, in both roots.
             w.root->StopSequence(1, &delay);
             EXPECT_EQ(w.Playback(0)->m_StopTime, 700u);
             w.Step(700);
             EXPECT_EQ(w.root->GetRunningSequenceCount(), 0u);
             EXPECT_EQ(w.inner->GetRunningSequenceCount(), 0u);
             EXPECT_EQ(w.manager->GetPool<CSequenceObject>().GetFreeCount(), w.free);
         }},
        {"a stop later than the playback's end keeps the end",
         [](SSequenceWorld& w) {
             w.root->StartSequence(1, 0, 1.0f);
             w.Playback(0)->m_StopTime = 300;
             const int32 delay = 1000;
             // The engine time plus 1000 would be later than the 300 set above. A stop can bring
             // an end forward but does not extend it.
             w.root->StopSequence(1, &delay);
             EXPECT_EQ(w.Playback(0)->m_StopTime, 300u);
         }},
        {"the queries without a playback answer speed 1 and position 0",
         [](SSequenceWorld& w) {
             // Sequence 2 exists but is not running. Its speed then reads as the neutral factor 1,
             // not 0.
             EXPECT_EQ(w.root->GetSequenceSpeed(2), 1.0f);
             EXPECT_EQ(w.root->GetSequencePosition(2), 0);
             EXPECT_EQ(w.root->GetSequenceDuration(2), 0u);
         }},
        {"speed and position follow the playback",
         [](SSequenceWorld& w) {
             w.root->StartSequence(2, 0, 1.0f);
             w.root->SetSequenceSpeed(2, 1.5f);
             EXPECT_EQ(w.root->GetSequenceSpeed(2), 1.5f);
             EXPECT_TRUE(w.Playback(0)->m_Flags & CSequenceObject::kSpeedChanged);
             // 200 ms at speed 1.5 put the playback at 300.
             w.Step(200);
             EXPECT_EQ(w.Playback(0)->m_Position, 300.0f);
             // Without elements the sequence has no length, so no place in a loop.
             EXPECT_EQ(w.root->GetSequencePosition(2), 0);
         }},
        {"stop all returns every playback",
         [](SSequenceWorld& w) {
             w.root->StartSequence(1, 0, 1.0f);
             w.root->StartSequence(2, 0, 1.0f);
             w.root->StartSequence(3, 0, 1.0f);
             // Sequence 1 also started in the included root, so that list has to be emptied too
             // before the free count can be back at its first value.
             w.root->StopAllSequences();
             EXPECT_EQ(w.root->GetRunningSequenceCount(), 0u);
             EXPECT_EQ(w.inner->GetRunningSequenceCount(), 0u);
             EXPECT_EQ(w.manager->GetPool<CSequenceObject>().GetFreeCount(), w.free);
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // A world is built per case, so neither playbacks nor the clock carry over to the next
        // one.
        SSequenceWorld world;
        ASSERT_TRUE(world.root && world.inner);
        c.m_Run(world);
    }
}

TEST(RootSequences, PlaybacksOfInvalidSequencesAndTrackElementKinds)
{
    SConfigWorld world;
    CConfigManager& manager = *world.manager;
    // The same warm-up of the pool as in the world above, so that the two counts compared below
    // are taken from a pool already in use.
    manager.FreeSequenceObject(manager.GetPool<CSequenceObject>().Allocate());
    const uint32 free = manager.GetPool<CSequenceObject>().GetFreeCount();
    // A sequence config that was never loaded is refused just like a null one, and before a
    // playback is taken from the pool: the free count stays the same.
    CSequenceConfig unloaded;
    EXPECT_EQ(manager.AllocateSequenceObject(&unloaded), nullptr);
    EXPECT_EQ(manager.AllocateSequenceObject(nullptr), nullptr);
    EXPECT_EQ(manager.GetPool<CSequenceObject>().GetFreeCount(), free);
    // Kinds 0 to 2 are the valid ones and the element reports the kind it was asked for. Kind 3 is
    // the first value out of range and gives null, and freeing null is allowed.
    for (int32 kind = 0; kind < 3; ++kind) {
        CTrackElement* element = manager.AllocateTrackElement(kind);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->GetType(), kind);
        manager.FreeTrackElement(element);
    }
    EXPECT_EQ(manager.AllocateTrackElement(3), nullptr);
    manager.FreeTrackElement(nullptr);
}
