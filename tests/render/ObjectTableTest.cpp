/*
 * Exercises the object side of the game interface: numbered slots that hold a pointer and a kind,
 * deferred commands addressed to a slot id, and per-frame batches that update objects in job
 * packets and set their shadow cascade bits. The counting objects record how often, on which
 * thread and in what order they were run, while the batch interface gives the engine a job
 * scheduler with or without workers. The batch tests put a shadow manager into the engine first
 * where they need one, then begin a batch, add objects and end it. They read the objects only
 * after the end, when the updates are done.
 */
#include "engine/services/JobScheduler.h"
#include "render/config/RootConfig.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderObjects.h"
#include "render/effects/ShadowManager.h"
#include "tests/render/TestGameInterface.h"
#include "tests/render/TestRoots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// A configuration that is valid from the start.
class CValidRoot : public CDataRoot
{
public:
    bool IsValid() const override { return true; }
    bool IsDataLoaded() const override { return true; }
};

class CCountingObject : public RENDERENGINE::CObject
{
public:
    CCountingObject()
    {
        // Both pointers lead into this same object, so its state record and configuration live
        // exactly as long as it does and a test can set them directly.
        m_pState = &m_Record;
        m_pConfig = &m_Root;
        m_Ready = true;
    }
    void Execute(int32) override
    {
        // Atomic because the update may run on a worker thread while the test thread owns the
        // object.
        ++m_Updates;
        m_OnCaller = std::this_thread::get_id() == s_Caller;
    }
    void FinishFrame() override
    {
        ++m_Finished;
        // The update counter is never reset, so this proves the order only for an object's first
        // frame; later frames find it above zero anyway.
        m_UpdatedBeforeFinish = m_Updates.load() > 0;
        CObject::FinishFrame();
    }

    // Set by the constructor of CBatchInterface, so the interface has to be built on the thread
    // that runs the batch, before any object is updated.
    static std::thread::id s_Caller;
    CValidRoot m_Root;
    RENDERENGINE::SStateRecord m_Record;
    std::atomic<int32> m_Updates {0};
    bool m_OnCaller = false;
    int32 m_Finished = 0;
    bool m_UpdatedBeforeFinish = false;
};
std::thread::id CCountingObject::s_Caller;

class CShadowsOn : public CShadowManager
{
public:
    // Writes the flags and the mode straight into the base's members, so no settings have to be
    // applied first.
    explicit CShadowsOn(uint32 flags, int32 mode = 0)
    {
        m_Flags = flags;
        m_ShadowMode = mode;
    }
};

// Shadow mode 2: the sphere's cascades are 0x8000, and the sphere is kept.
class CSphereShadows : public CShadowsOn
{
public:
    CSphereShadows() : CShadowsOn(1, 2) {}
    // The override is const, hence the mutable members that keep the sphere it was asked about.
    // 0x8000 is one of the four cascade bits in 0x1E000 and differs from what modes 0 and 1 give
    // in the tests below.
    uint32 GetCascadeMask(const float centre[3], float radius) const override
    {
        for (int32 i = 0; i < 3; ++i)
            m_Centre[i] = centre[i];
        m_Radius = radius;
        return 0x8000;
    }
    mutable float m_Centre[3] = {};
    mutable float m_Radius = 0.0f;
};

class CBatchInterface : public CTestGameInterface
{
public:
    explicit CBatchInterface(bool threads)
    {
        // Without threads the scheduler gets zero workers, and the packets then run on the calling
        // thread. The scheduler has to exist before the next line, which creates the queue from
        // it.
        m_TestEngine.m_pJobScheduler = new CJobScheduler(threads, threads ? 4 : 0);
        m_TestEngine.m_JobQueue = m_TestEngine.m_pJobScheduler->CreateQueue(-1, 0);
        CCountingObject::s_Caller = std::this_thread::get_id();
    }
    CExtendedMessageQueue* DeferredRun() { return m_DeferredRunQueue; }
};

// Held by pointer because the atomic counter makes the objects neither copyable nor movable, which
// a growing vector of values would need.
std::vector<std::unique_ptr<CCountingObject>> MakeObjects(size_t count)
{
    std::vector<std::unique_ptr<CCountingObject>> objects;
    for (size_t i = 0; i < count; ++i)
        objects.push_back(std::make_unique<CCountingObject>());
    return objects;
}

} // namespace

TEST(ObjectTableTest, TheTableGrowsToTheIdAndKeepsKinds)
{
    CTestGameInterface gi;
    EXPECT_EQ(gi.GetObjectSlotCount(), 5000u);
    int32 a = 0;
    int32 b = 0;
    // The id is the index, so the table grows just far enough to hold it: 7000 + 1 = 7001 slots.
    EXPECT_EQ(gi.SetObjectSlot(7000, &a, 6), 7000);
    EXPECT_EQ(gi.GetObjectSlotCount(), 7001u);
    // The first three ids lie in the newly grown gap, 7001 and 100000 behind the end and -1 before
    // the start. Ids out of range count as free.
    for (int32 id : {5000, 6000, 6999, 7001, 100000, -1})
        EXPECT_TRUE(gi.IsObjectSlotFree(id)) << id;
    EXPECT_FALSE(gi.IsObjectSlotFree(7000));
    EXPECT_EQ(gi.GetObjectOfKind(7000, 6), &a);
    EXPECT_EQ(gi.GetObjectOfKind(7000, 5), nullptr);
    EXPECT_EQ(gi.GetObjectOfKind(7001, 0), nullptr);
    EXPECT_EQ(gi.GetObjectOfKind(-3, 0), nullptr);
    gi.SetObjectSlot(12, &b, 0);
    // A take with the wrong kind returns null and leaves the slot as it was. Only the matching
    // kind empties it, so the second matching take finds nothing. Kind 0 is a kind like the others
    // and does not mean an empty slot.
    EXPECT_EQ(gi.TakeObjectSlot(12, 3), nullptr);
    EXPECT_EQ(gi.GetObjectOfKind(12, 0), &b);
    EXPECT_EQ(gi.TakeObjectSlot(12, 0), &b);
    EXPECT_TRUE(gi.IsObjectSlotFree(12));
    EXPECT_EQ(gi.TakeObjectSlot(12, 0), nullptr);
}

TEST(ObjectTableTest, TakingASlotDropsTheDeferredCommandsWrittenBefore)
{
    // A deferred command has run after two ProcessFrame calls. The slot is taken either before the
    // first call or between the two, so the command is met at both stages on its way.
    for (bool alreadyMoved : {false, true}) {
        CBatchInterface gi(false);
        int32 object = 0;
        gi.SetObjectSlot(42, &object, 13);
        WriteDeferredCommand(gi.DeferredWrite(), RC_SET_STARTUP_WORD1, 42, 9);
        // Another id's command is kept.
        WriteDeferredCommand(gi.DeferredWrite(), RC_SET_STARTUP_WORD1, 43, 3);
        if (alreadyMoved) {
            ASSERT_TRUE(gi.ProcessFrame(false));
        }
        EXPECT_EQ(gi.TakeObjectSlot(42, 13), &object);
        ASSERT_TRUE(gi.ProcessFrame(false));
        // Brings the calls since the write to two in both cases, since the other case made its
        // first one before the take.
        if (!alreadyMoved) {
            ASSERT_TRUE(gi.ProcessFrame(false));
        }
        EXPECT_EQ(gi.Word1(), 3) << alreadyMoved;

        // Slot 42 is still empty here, yet the command runs: the drop concerns commands queued at
        // the moment of the take and does not block the id afterwards.
        WriteDeferredCommand(gi.DeferredWrite(), RC_SET_STARTUP_WORD1, 42, 5);
        ASSERT_TRUE(gi.ProcessFrame(false));
        ASSERT_TRUE(gi.ProcessFrame(false));
        EXPECT_EQ(gi.Word1(), 5) << "written after the release, it runs";
    }
}

TEST(ObjectTableTest, ABatchGoesToTheWorkersInPacketsOf200)
{
    for (bool threads : {false, true}) {
        CBatchInterface gi(threads);
        // 450 objects make two full packets of 200 and a rest of 50.
        auto objects = MakeObjects(450);
        gi.BeginObjectBatch();
        for (auto& object : objects)
            gi.AddObjectToBatch(0, object.get());
        gi.EndObjectBatch();
        int32 onCaller = 0;
        for (auto& object : objects) {
            EXPECT_EQ(object->m_Updates.load(), 1);
            EXPECT_EQ(object->m_Finished, 1);
            EXPECT_TRUE(object->m_UpdatedBeforeFinish);
            onCaller += object->m_OnCaller ? 1 : 0;
        }
        // With workers the two full packets run there, the rest at the end on the caller.
        EXPECT_EQ(onCaller, threads ? 50 : 450) << threads;
        EXPECT_EQ(gi.GetFrameObjects().size(), 450u);
        // The last object belongs to the partial packet, which runs on the caller even when there
        // are workers.
        EXPECT_TRUE(objects[449]->m_OnCaller);
        EXPECT_EQ(gi.GetJobPacketCount(), 100u);
    }
}

TEST(ObjectTableTest, MoreObjectsThanPacketsGrowTheListByTen)
{
    for (bool threads : {false, true}) {
        CBatchInterface gi(threads);
        // 20001 objects need 101 packets, one more than the 100 the list starts with, so it grows
        // once to 110.
        auto objects = MakeObjects(100 * 200 + 1);
        // The second frame needs 101 packets again and finds them in the grown list, so the count
        // stays at 110.
        for (int32 frame = 0; frame < 2; ++frame) {
            gi.BeginObjectBatch();
            for (auto& object : objects)
                gi.AddObjectToBatch(0, object.get());
            gi.EndObjectBatch();
        }
        EXPECT_EQ(gi.GetJobPacketCount(), 110u);
        // ASSERT stops at the first wrong object instead of reporting up to 20001 of them.
        for (auto& object : objects)
            ASSERT_EQ(object->m_Updates.load(), 2);
    }
}

TEST(ObjectTableTest, AnObjectIsSubmittedOncePerFrame)
{
    CBatchInterface gi(true);
    CCountingObject object;
    CCountingObject hidden;
    hidden.m_Record.m_RenderFlags = RENDERENGINE::kRenderFlagHidden;
    // The second add of the same object is ignored within a frame, but the next frame accepts it
    // again: the counters equal the frame number, 1 and then 2. Hidden and null objects are
    // skipped and do not appear among the frame's objects.
    for (int32 frame = 1; frame <= 2; ++frame) {
        gi.BeginObjectBatch();
        gi.AddObjectToBatch(0, &object);
        gi.AddObjectToBatch(0, &object);
        gi.AddObjectToBatch(0, &hidden);
        gi.AddObjectToBatch(0, nullptr);
        gi.EndObjectBatch();
        EXPECT_EQ(object.m_Updates.load(), frame);
        EXPECT_EQ(object.m_Finished, frame);
        EXPECT_EQ(hidden.m_Updates.load(), 0);
        EXPECT_EQ(gi.GetFrameObjects().size(), 1u);
    }
}

TEST(ObjectTableTest, ShadowCascadeBitsAreSetOnlyForShadowCasters)
{
    // For a caster (render flag 0x80) the result is the old state without 0x1E000, plus the
    // value's bits inside 0x1E000. In the first row 0x1E008 keeps 0x8 and takes 0x6000, which
    // gives 0x6008.
    const struct
    {
        uint32 shadowFlags;
        uint32 renderFlags;
        int32 value;
        uint32 before;
        uint32 after;
    } cases[] = {
        {1, 0x80, 0x6000, 0x1E008, 0x6008}, // cascades replaced, other bits kept
        {4, 0x80, 0x7FFFF, 0, 0x1E000},     // only the four cascade bits
        {1, 0x00, 0x6000, 0x1E008, 0x8},    // not a caster: cleared
        {0, 0x80, 0x6000, 0x1E008, 0x1E008}, // shadows off: untouched
        {8, 0x80, 0x6000, 0x2000, 0x2000},  // only the three lowest flags count
    };
    for (const auto& c : cases) {
        CBatchInterface gi(false);
        gi.m_TestEngine.m_Managers[MANAGER_SHADOW] = new CShadowsOn(c.shadowFlags);
        CCountingObject object;
        object.m_Record.m_RenderFlags = c.renderFlags;
        object.m_Record.m_InternalState = c.before;
        gi.BeginObjectBatch();
        gi.AddObjectToBatch(c.value, &object);
        gi.EndObjectBatch();
        EXPECT_EQ(object.m_Record.m_InternalState, c.after) << c.shadowFlags << " " << c.value;
    }
}

TEST(ObjectTableTest, ADrawnObjectAsksForTheCascadesOfItsBoundingSphere)
{
    // A value of -1 makes the batch ask the shadow manager for the cascades. An object that casts
    // no shadow keeps its bits here, whereas an explicit value clears them.
    const struct
    {
        int32 mode;
        uint32 renderFlags;
        uint32 after;
    } cases[] = {
        {0, 0x80, 0x2008}, // shadow mode 0: the first cascade alone
        {1, 0x80, 0x6008},  // two cascades: a sphere on the (unset) split plane reaches both
        {0, 0x00, 0x1E008}, // not a caster: untouched
    };
    for (const auto& c : cases) {
        CBatchInterface gi(false);
        gi.m_TestEngine.m_Managers[MANAGER_SHADOW] = new CShadowsOn(1, c.mode);
        CCountingObject object;
        object.m_Record.m_RenderFlags = c.renderFlags;
        object.m_Record.m_InternalState = 0x1E008;
        gi.BeginObjectBatch();
        gi.AddObjectToBatch(-1, &object);
        gi.EndObjectBatch();
        EXPECT_EQ(object.m_Record.m_InternalState, c.after) << c.mode << " " << c.renderFlags;
    }
    CBatchInterface gi(false);
    CSphereShadows* shadows = new CSphereShadows;
    gi.m_TestEngine.m_Managers[MANAGER_SHADOW] = shadows;
    CCountingObject object;
    // The position is added to the configured centre, giving x = 10 and y = 2. The scale of 2
    // enlarges the radius from 3 to 6 but leaves the centre's offset alone, or y would be 4.
    object.m_Root.m_OwnData.m_Center[1] = 2.0f;
    object.m_Root.m_OwnData.m_Radius = 3.0f;
    object.m_Record.m_Position[0] = 10.0f;
    object.m_Record.m_Scale = 2.0f;
    object.m_Record.m_RenderFlags = 0x80;
    gi.BeginObjectBatch();
    gi.AddObjectToBatch(-1, &object);
    gi.EndObjectBatch();
    EXPECT_EQ(object.m_Record.m_InternalState, 0x8000u);
    EXPECT_EQ(shadows->m_Centre[0], 10.0f);
    EXPECT_EQ(shadows->m_Centre[1], 2.0f);
    EXPECT_EQ(shadows->m_Radius, 6.0f);
}
