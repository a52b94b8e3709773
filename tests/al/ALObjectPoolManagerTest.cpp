// The object pool manager on the layer started headless on the Direct3D 9
// front: static objects queued by the game side and pooled objects handed in
// per tick, read back from the engine's object table and from the commands
// each frame writes.

#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "render/core/RenderObjects.h"
#include "tests/al/HeadlessLayerTest.h"
#include "tests/al/RenderQueueDecoder.h"
#include "tests/platform/ManualClock.h"
#include "tests/render/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{

using QuorTest::SDecodedCommand;

// The tests play the game side against a running layer: they add, move, recolour or remove
// objects, let a frame pass, and read back the commands and the engine's state records. Static
// objects are changed through queued commands that take effect in the frame that commits them.
// Pooled objects are drawn from the parameters handed in with SetObjectParameters, which Tick
// passes on and later frames evaluate at their own time. So a pooled object needs its hand-in,
// then Tick, then Frame, while a static one needs Frame alone. Object ids and render ids are
// separate, and GetRenderID leads from one to the other.
const char* const kConfig = "data/graphics/none.cfg";
// The identity rotation as x, y, z, w. Some calls also pass it as a position, where its leading
// zeros give the origin.
const float kTurn[4] = {0.0f, 0.0f, 0.0f, 1.0f};

class CObjectPoolManagerFixture : public CHeadlessLayerTest
{
protected:
    void SetUp() override
    {
        CHeadlessLayerTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves that function only, so without this check
        // the layer would be built on a failed base.
        if (HasFatalFailure())
            return;
        m_Layer = std::make_unique<CALImplementation>();
        CZQStringW error;
        ASSERT_TRUE(m_Layer->InitAL(m_Settings, error, CZQStringW(u"")));
        // One complete frame at time 0 runs before the test body, so that commands left by the
        // start-up do not enter a test's counts.
        Frame(0);
    }
    CALObjectPoolManager& Pools() { return *m_Layer->GetObjectPoolManager(); }
    // The hand-over after a game tick, at the tick's time.
    void Tick(int32 time)
    {
        m_Layer->SetGameTime(time);
        // Each swap starts a new set of hand-ins. An object whose parameters were not set since
        // the last swap is missing from the set and is not drawn.
        m_Layer->SwapPartQueues();
    }
    // One frame at the layer time: the queue swap's commit, the layer's
    // update and the engine's frame. Answers what the frame wrote.
    std::vector<SDecodedCommand> Frame(int32 time)
    {
        m_Layer->SetGameTime(time);
        // The commit has to precede the update, because the update applies committed commands
        // only. Anything queued later waits for the next frame.
        Pools().CommitQueuedCommands();
        m_Layer->BeginFrame(true, -1, false, false);
        m_Layer->Update(false, 0xFFFFFFFF, false);
        std::string failure;
        // The commands are decoded before ProcessFrame lets the engine consume them. State records
        // are read after Frame returns, when the engine has carried the commands out.
        std::vector<SDecodedCommand> written = QuorTest::DecodeQueue(*m_Layer->GetWriterQueue(), &failure);
        EXPECT_EQ(failure, "");
        EXPECT_TRUE(m_Layer->ProcessFrame(true));
        return written;
    }
    // An id of -2 matches every command of the opcode. In that case the first argument is not read
    // at all; otherwise it is compared with the id.
    static int32 Count(const std::vector<SDecodedCommand>& written, int32 opcode, int32 id = -2)
    {
        return static_cast<int32>(std::count_if(written.begin(), written.end(), [&](const SDecodedCommand& c) {
            return c.m_Opcode == opcode && (id == -2 || c.Int(0) == id);
        }));
    }
    // The state record of a render object, or null.
    const RENDERENGINE::SStateRecord* State(int32 renderID) const
    {
        // The record belongs to the engine's object, so the tests fetch it again after each frame
        // instead of keeping the pointer.
        auto* entry = static_cast<RENDERENGINE::CBaseObject*>(m_Layer->GetObjectOfKind(renderID, 0));
        return entry ? entry->m_pState : nullptr;
    }
    const RENDERENGINE::SStateRecord* StateOf(int32 objectID) { return State(Pools().GetRenderID(objectID)); }
    // Returns the object id at once, but the render object is not created until the next Frame.
    int32 AddAt(float x, float y, float z, float scale = 1.0f, int32 lifetime = 0)
    {
        const float at[3] = {x, y, z};
        return Pools().AddStaticObject(CZQString(kConfig), at, kTurn, scale, lifetime);
    }
    // Parameters gliding on x from `from` at t1 to `to` at t0.
    static CRenderParameters Glide(float from, int32 t1, float to, int32 t0, int32 now)
    {
        CRenderParameters parameters;
        const float start[3] = {from, 0.0f, 0.0f};
        const float target[3] = {to, 0.0f, 0.0f};
        parameters.SetPosition(0, start);
        parameters.SetTime(0, t1);
        // The start was written to slot 0. Raising the count to 2 moves it to slot 1, which leaves
        // slot 0 free for the target. Setting the count first would let the target overwrite the
        // start.
        parameters.SetMovementInfosCount(2);
        parameters.SetPosition(0, target);
        parameters.SetTime(0, t0);
        parameters.m_CurrentTime = now;
        return parameters;
    }
};

// Adds nothing to the fixture and only gives the static object tests a suite name of their own.
class ALStaticObjectsTest : public CObjectPoolManagerFixture
{
};

class ALPooledObjectsTest : public CObjectPoolManagerFixture
{
};

} // namespace

TEST_F(ALStaticObjectsTest, AnAddedObjectStandsInTheObjectTableWithItsPlacementAndMovesInTheNextFrame)
{
    // A quarter turn about y: the sine and cosine of half the angle, 45 degrees, are both 0.7071.
    const float turned[4] = {0.0f, 0.70710677f, 0.0f, 0.70710677f};
    const float at[3] = {3.0f, 4.0f, 5.0f};
    const int32 first = Pools().AddStaticObject(CZQString(kConfig), at, turned, 2.0f, 0);
    const int32 second = AddAt(1.0f, 1.0f, 1.0f);
    // Ids are handed out downwards from 1000.
    EXPECT_EQ(first, 1000);
    EXPECT_EQ(second, 999);
    EXPECT_EQ(Pools().GetRenderID(first), 0) << "nothing exists before the frame";
    const std::vector<SDecodedCommand> written = Frame(100);
    EXPECT_EQ(Count(written, RC_CREATE_PLACED_OBJECT), 2);
    const RENDERENGINE::SStateRecord* state = StateOf(first);
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(state->m_Position[0], 3.0f);
    EXPECT_FLOAT_EQ(state->m_Position[2], 5.0f);
    EXPECT_FLOAT_EQ(state->m_Rotation[1], 0.70710677f);
    EXPECT_FLOAT_EQ(state->m_Scale, 2.0f);

    const float moved[3] = {7.0f, 0.0f, 1.0f};
    Pools().MoveStaticObject(first, moved, kTurn, 1.5f);
    EXPECT_FLOAT_EQ(StateOf(first)->m_Position[0], 3.0f) << "applied in the next frame";
    const std::vector<SDecodedCommand> move = Frame(200);
    // A move is written as three commands: the object is detached, given its new transform and
    // attached again.
    EXPECT_EQ(Count(move, RC_DETACH_OBJECT), 1);
    EXPECT_EQ(Count(move, RC_SET_OBJECT_TRANSFORM), 1);
    EXPECT_EQ(Count(move, RC_ATTACH_OBJECT), 1);
    ASSERT_NE(StateOf(first), nullptr);
    EXPECT_FLOAT_EQ(StateOf(first)->m_Position[0], 7.0f);
    EXPECT_FLOAT_EQ(StateOf(first)->m_Scale, 1.5f);
}

TEST_F(ALStaticObjectsTest, StateCommandsReachTheRenderObjectAndUnknownIdsWriteNothing)
{
    const int32 id = AddAt(0.0f, 0.0f, 0.0f);
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    Pools().SetObjectColor(id, colour);
    Pools().SetObjectConditions(id, 0x40);
    Pools().SetObjectDamage(id, 9);
    Pools().SetObjectRenderFlags(id, 0x10);
    // Before the creation is applied, commands of the same list find the id.
    const std::vector<SDecodedCommand> written = Frame(100);
    const RENDERENGINE::SStateRecord* state = StateOf(id);
    ASSERT_NE(state, nullptr);
    // Each channel is scaled by 255 and packed as alpha, red, green, blue: 0.2 gives 51 (0x33),
    // 0.4 gives 102 (0x66), 0.6 gives 153 (0x99) and 1.0 gives 0xFF.
    EXPECT_EQ(state->m_Colour, 0xFF336699u);
    EXPECT_EQ(state->m_Conditions, 0x40u);
    EXPECT_EQ(state->m_StateByte, 9);
    EXPECT_EQ(Count(written, RC_SET_OBJECT_FLAGS), 1);

    // A channel of 1.5 gives 382, of which the low byte counts.
    const float bright[4] = {1.5f, 0.5f, 0.0f, 1.0f};
    Pools().SetObjectColor(id, bright);
    Frame(200);
    // 382 is 0x17E, so red keeps 0x7E and its carry does not spill into alpha. Green is 0.5 * 255
    // = 127.5, cut to 0x7F.
    EXPECT_EQ(StateOf(id)->m_Colour, 0xFF7E7F00u);

    // No object has the id 4321. The colour array serves as the position here, since the values do
    // not matter.
    Pools().MoveStaticObject(4321, colour, kTurn, 1.0f);
    Pools().SetObjectColor(4321, colour);
    Pools().RemoveStaticObject(4321);
    const std::vector<SDecodedCommand> none = Frame(300);
    EXPECT_EQ(Count(none, RC_SET_OBJECT_TRANSFORM) + Count(none, RC_SET_OBJECT_COLOUR) +
                  Count(none, RC_REMOVE_OBJECT),
              0);
}

TEST_F(ALStaticObjectsTest, AnAddAndARemoveInOneFrameWriteBothAndFreeTheId)
{
    // Both commands sit in the same list. They are applied in the order they were queued, so the
    // removal finds the object that the creation has just made.
    const int32 id = AddAt(1.0f, 0.0f, 0.0f);
    Pools().RemoveStaticObject(id);
    const std::vector<SDecodedCommand> written = Frame(100);
    ASSERT_EQ(Count(written, RC_CREATE_PLACED_OBJECT), 1);
    ASSERT_EQ(Count(written, RC_REMOVE_OBJECT), 1);
    const auto create = std::find_if(written.begin(), written.end(),
                                     [](const SDecodedCommand& c) { return c.m_Opcode == RC_CREATE_PLACED_OBJECT; });
    const auto remove = std::find_if(written.begin(), written.end(),
                                     [](const SDecodedCommand& c) { return c.m_Opcode == RC_REMOVE_OBJECT; });
    EXPECT_LT(create - written.begin(), remove - written.begin());
    EXPECT_FALSE(Pools().IsStaticObject(id));
    // The object id no longer leads anywhere, so the render id is taken from the creation command
    // itself.
    EXPECT_EQ(State(create->Int(0)), nullptr);
}

TEST_F(ALStaticObjectsTest, CommandsQueuedAfterTheCommitWaitOneFrame)
{
    // This commit takes an empty list, and the object is added just after it. The frame's steps
    // are called one by one because Frame would commit again and pick the object up.
    Pools().CommitQueuedCommands();
    const int32 id = AddAt(1.0f, 0.0f, 0.0f);
    m_Layer->BeginFrame(true, -1, false, false);
    m_Layer->Update(true, 0xFFFFFFFF, false);
    EXPECT_FALSE(Pools().IsStaticObject(id));
    Frame(100);
    EXPECT_TRUE(Pools().IsStaticObject(id));
}

TEST_F(ALStaticObjectsTest, ALaterRemovalComesDueInTheFirstFrameAfterItsTime)
{
    m_Layer->SetGameTime(4000);
    const int32 id = AddAt(1.0f, 0.0f, 0.0f);
    // The removal is due at 4000 + 2500 = 6500. The comparison is strict: the object still stands
    // in the frame at 6500 and goes in the one at 6501.
    Pools().RemoveStaticObjectLater(id, 2500);
    // A lifetime does the same; equal due times come out together.
    const int32 timed = AddAt(2.0f, 0.0f, 0.0f, 1.0f, 2500);
    // The frame must run before the render id is read, because until then GetRenderID answers 0.
    const int32 renderID = [&] {
        Frame(4000);
        return Pools().GetRenderID(id);
    }();
    ASSERT_NE(State(renderID), nullptr);
    for (int32 time : {5000, 6400, 6500}) {
        Frame(time);
        EXPECT_NE(State(renderID), nullptr) << time;
        EXPECT_TRUE(Pools().IsStaticObject(timed)) << time;
    }
    Frame(6501);
    EXPECT_EQ(State(renderID), nullptr);
    EXPECT_FALSE(Pools().IsStaticObject(id));
    EXPECT_FALSE(Pools().IsStaticObject(timed));
    // A lifetime of 0 schedules nothing.
    const int32 kept = AddAt(3.0f, 0.0f, 0.0f, 1.0f, 0);
    // The time is far past any lifetime used above, so a removal scheduled by mistake would have
    // come due.
    Frame(100000);
    EXPECT_TRUE(Pools().IsStaticObject(kept));
}

TEST_F(ALStaticObjectsTest, ClearingDropsAPendingInstancedCreationAndItsIdIsHandedOutAgain)
{
    const int32 standing = AddAt(1.0f, 0.0f, 0.0f);
    Frame(100);
    ASSERT_TRUE(Pools().IsStaticObject(standing));
    // No frame runs between this call and the clearing, so the creation is still waiting in the
    // queue when it is dropped.
    const int32 pending = Pools().AddInstancedStaticObject(CZQString(kConfig), kTurn, kTurn, 1.0f);
    Pools().ClearStaticObjects();
    const std::vector<SDecodedCommand> written = Frame(200);
    // The dropped creation writes nothing at all, while the object that already stood is removed
    // with one command.
    EXPECT_EQ(Count(written, RC_CREATE_PLACED_POOLED_OBJECT), 0);
    EXPECT_EQ(Count(written, RC_REMOVE_OBJECT), 1);
    EXPECT_FALSE(Pools().IsStaticObject(standing));
    // Ids given back come after the free ones before them.
    std::set<int32> handed;
    // The loop ends as soon as the pending id turns up again. The limit of 1000 turns makes an id
    // that was lost end in a failure instead of an endless loop.
    for (int32 i = 0; i < 1000 && !handed.count(pending); ++i)
        handed.insert(Pools().AddInstancedStaticObject(CZQString(kConfig), kTurn, kTurn, 1.0f));
    EXPECT_TRUE(handed.count(pending));
    // Drops the creations the loop has queued, none of which has reached a frame.
    Pools().ClearStaticObjects();
}

TEST_F(ALStaticObjectsTest, IntoThePoolAndBackKeepsTheRenderObjectAndItsLastPlacement)
{
    const int32 id = AddAt(6.0f, 0.0f, 2.0f, 3.0f);
    Frame(100);
    const float moved[3] = {8.0f, 1.0f, 2.0f};
    Pools().MoveStaticObject(id, moved, kTurn, 2.0f);
    Frame(200);
    // This render id is the reference for the rest of the test: it must survive the way into the
    // pool and the way back.
    const int32 renderID = Pools().GetRenderID(id);
    ASSERT_NE(renderID, 0);

    Pools().MoveStaticObjectToPool(id, CZQString(kConfig));
    const std::vector<SDecodedCommand> into = Frame(300);
    // Entering the pool takes the object out of the static scene and writes its state once. No
    // second render object is created.
    EXPECT_EQ(Count(into, RC_DETACH_OBJECT, renderID), 1);
    EXPECT_EQ(Count(into, RC_SET_OBJECT_STATE, renderID), 1);
    EXPECT_EQ(Count(into, RC_CREATE_OBJECT), 0);
    EXPECT_TRUE(Pools().IsPooledObject(id));
    EXPECT_FALSE(Pools().IsStaticObject(id));
    EXPECT_EQ(Pools().GetRenderID(id), renderID);
    ASSERT_NE(State(renderID), nullptr);
    EXPECT_FLOAT_EQ(State(renderID)->m_Position[0], 8.0f) << "not at the origin";
    EXPECT_FLOAT_EQ(State(renderID)->m_Scale, 2.0f);
    // The state written on the way into the pool carries full white.
    EXPECT_EQ(State(renderID)->m_Colour, 0xFFFFFFFFu);

    // The game hands its parameters in: the object's record takes the render object.
    CRenderParameters parameters;
    parameters.SetPosition(0, moved);
    parameters.SetScale(0, 2.0f);
    Pools().SetObjectParameters(id, parameters);
    Tick(400);
    const std::vector<SDecodedCommand> pooled = Frame(400);
    // A creation here would mean that the pool had not recognised the render object it was given,
    // which would leave two of them for one object.
    EXPECT_EQ(Count(pooled, RC_CREATE_OBJECT), 0);
    EXPECT_EQ(Pools().GetRenderID(id), renderID);

    Pools().MovePooledObjectToStatic(id, CZQString(kConfig));
    const std::vector<SDecodedCommand> back = Frame(500);
    // On the way back the same render object is attached again, still at the place the pool last
    // gave it.
    EXPECT_EQ(Count(back, RC_ATTACH_OBJECT, renderID), 1);
    EXPECT_TRUE(Pools().IsStaticObject(id));
    EXPECT_FALSE(Pools().IsPooledObject(id));
    EXPECT_EQ(Pools().GetRenderID(id), renderID);
    ASSERT_NE(State(renderID), nullptr);
    EXPECT_FLOAT_EQ(State(renderID)->m_Position[0], 8.0f);
}

TEST_F(ALPooledObjectsTest, OneCollectionIsRewrittenEveryFrameAtTheLayersTime)
{
    const int32 id = Pools().AddPooledObject(CZQString(kConfig));
    // The glide covers 20 units in 100 time units from 2000 on: 5 at 2025, 15 at 2075. At 2150 it
    // is past its end and stays at 20 rather than running on.
    Pools().SetObjectParameters(id, Glide(0.0f, 2000, 20.0f, 2100, 2000));
    // A single tick feeds the three frames below, so the changing positions come from the frame
    // times alone.
    Tick(2000);
    int32 creations = 0;
    struct SCase {
        int32 m_Time;
        float m_X;
    };
    for (const SCase& c : {SCase {2025, 5.0f}, SCase {2075, 15.0f}, SCase {2150, 20.0f}}) {
        const std::vector<SDecodedCommand> written = Frame(c.m_Time);
        creations += Count(written, RC_CREATE_OBJECT);
        EXPECT_EQ(Count(written, RC_DRAW_OBJECT), 1) << c.m_Time;
        const RENDERENGINE::SStateRecord* state = StateOf(id);
        ASSERT_NE(state, nullptr) << c.m_Time;
        EXPECT_FLOAT_EQ(state->m_Position[0], c.m_X) << c.m_Time;
    }
    // The render object is created in the first frame and reused in the other two.
    EXPECT_EQ(creations, 1);
    EXPECT_EQ(Pools().GetUpdateCount(), 1u) << "the apply keeps its list";

    // Handed in unchanged at rest: only the draw command, every frame.
    CRenderParameters rest;
    const float end[3] = {20.0f, 0.0f, 0.0f};
    rest.SetPosition(0, end);
    Pools().SetObjectParameters(id, rest);
    Tick(2200);
    // This frame may still write a state, as the object changes from gliding to resting, so its
    // commands are not counted. The second, equal hand-in is the one that must stay silent.
    Frame(2200);
    Pools().SetObjectParameters(id, rest);
    Tick(2300);
    for (int32 time : {2300, 2350}) {
        const std::vector<SDecodedCommand> written = Frame(time);
        EXPECT_EQ(Count(written, RC_SET_OBJECT_STATE), 0) << time;
        EXPECT_EQ(Count(written, RC_DRAW_OBJECT), 1) << time;
    }
}

TEST_F(ALPooledObjectsTest, ANewObjectTakesOverTheRenderObjectOfOneNotHandedIn)
{
    int32 ids[3];
    for (int32& id : ids)
        id = Pools().AddPooledObject(CZQString(kConfig));
    // Start and target are equal, so each object rests at x = 0, 1 or 2.
    for (int32 i = 0; i < 3; ++i)
        Pools().SetObjectParameters(ids[i], Glide(static_cast<float>(i), 900, static_cast<float>(i), 1000, 1000));
    Tick(1000);
    EXPECT_EQ(Count(Frame(1000), RC_CREATE_OBJECT), 3);
    std::set<int32> renderIDs;
    for (int32 id : ids)
        renderIDs.insert(Pools().GetRenderID(id));
    ASSERT_EQ(renderIDs.size(), 3u);
    ASSERT_FALSE(renderIDs.count(0));

    // Four objects exist now, but three are handed in: ids[2] is left out, and its render object
    // becomes available for the late one.
    const int32 late = Pools().AddPooledObject(CZQString(kConfig));
    Pools().SetObjectParameters(ids[0], CRenderParameters());
    Pools().SetObjectParameters(ids[1], CRenderParameters());
    Pools().SetObjectParameters(late, CRenderParameters());
    Tick(1100);
    const std::vector<SDecodedCommand> written = Frame(1100);
    EXPECT_EQ(Count(written, RC_CREATE_OBJECT), 0);
    EXPECT_EQ(Count(written, RC_DRAW_OBJECT), 3);
    EXPECT_EQ(Pools().GetRenderID(ids[2]), 0) << "not handed in: not drawn";
    std::set<int32> now;
    for (int32 id : {ids[0], ids[1], late})
        now.insert(Pools().GetRenderID(id));
    // The sets are compared, not the pairs. The test requires that the same three render objects
    // are in use, not which object holds which.
    EXPECT_EQ(now, renderIDs);
}

TEST_F(ALPooledObjectsTest, ASequenceStartsAtTheFirstHandInAtOrAfterItsStart)
{
    const int32 id = Pools().AddPooledObject(CZQString(kConfig));
    CRenderParameters parameters;
    parameters.m_CurrentTime = 1000;
    Pools().SetObjectParameters(id, parameters);
    Tick(1000);
    Frame(1000);
    const int32 renderID = Pools().GetRenderID(id);
    ASSERT_NE(renderID, 0);

    parameters.m_CurSequenceID = 7;
    parameters.m_CurSequenceStartTime = 1200;
    parameters.m_CurSequenceSpeed = 2.0f;
    struct SCase {
        int32 m_Time;
        int32 m_Starts;
    };
    // The start time is 1200: the hand-in at 1100 is too early, the one at 1200 starts the
    // sequence, and the one at 1300 must not start it again although it carries the same values.
    for (const SCase& c : {SCase {1100, 0}, SCase {1200, 1}, SCase {1300, 0}}) {
        parameters.m_CurrentTime = c.m_Time;
        Pools().SetObjectParameters(id, parameters);
        Tick(c.m_Time);
        const std::vector<SDecodedCommand> written = Frame(c.m_Time);
        EXPECT_EQ(Count(written, RC_START_SEQUENCE, renderID), c.m_Starts) << c.m_Time;
        if (c.m_Starts) {
            const auto start = std::find_if(written.begin(), written.end(),
                                            [](const SDecodedCommand& w) { return w.m_Opcode == RC_START_SEQUENCE; });
            EXPECT_EQ(start->Int(1), 7);
            // Only the low 32 bits of the third argument are the offset, so the upper half is
            // masked off.
            EXPECT_EQ(start->Record<int64>(2) & 0xFFFFFFFF, 0) << "starts now: offset 0";
        }
    }
}

TEST_F(ALPooledObjectsTest, ObjectDataReachesTheRenderObjectOfItsOwnerKeyOnly)
{
    const int32 id = Pools().AddPooledObject(CZQString(kConfig));
    CRenderParameters parameters;
    parameters.SetOwnerKey(77);
    Pools().SetObjectParameters(id, parameters);
    Tick(100);
    Frame(100);
    const int32 renderID = Pools().GetRenderID(id);
    ASSERT_NE(renderID, 0);
    EXPECT_EQ(Pools().FindRenderIDByKey(77), renderID);
    // Key 0 finds nothing, so it cannot be used to reach an object without an owner key.
    EXPECT_EQ(Pools().FindRenderIDByKey(0), 0);
    EXPECT_EQ(Pools().FindRenderIDByKey(78), 0);

    const float block[5] = {1.0f, 2.0f, 3.0f, 4.0f, 0.5f};
    Pools().SendObjectData(77, 1, block, sizeof(block));
    // No object carries key 78, so of the two blocks just the first may reach the engine.
    Pools().SendObjectData(78, 1, block, sizeof(block));
    // The key map comes from the tick's hand-ins.
    Pools().SetObjectParameters(id, parameters);
    Tick(200);
    const std::vector<SDecodedCommand> written = Frame(200);
    ASSERT_EQ(Count(written, RC_PUSH_CONFIG_DATA), 1);
    const auto data = std::find_if(written.begin(), written.end(),
                                   [](const SDecodedCommand& w) { return w.m_Opcode == RC_PUSH_CONFIG_DATA; });
    EXPECT_EQ(data->Int(0), renderID);
    EXPECT_EQ(data->Int(1), 1);
    ASSERT_EQ(data->m_Arguments[2].size(), sizeof(block));
    EXPECT_EQ(std::memcmp(data->m_Arguments[2].data(), block, sizeof(block)), 0);
    EXPECT_EQ(Count(Frame(250), RC_PUSH_CONFIG_DATA), 0) << "data for an unknown key is dropped, not kept";
}

TEST_F(ALPooledObjectsTest, TheShutDownDestroysEveryRenderObjectOfThePoolsOnceAndGivesTheIdsBack)
{
    int32 ids[3];
    for (int32& id : ids) {
        id = Pools().AddPooledObject(CZQString(kConfig));
        Pools().SetObjectParameters(id, CRenderParameters());
    }
    Tick(100);
    Frame(100);
    std::set<int32> renderIDs;
    for (int32 id : ids)
        renderIDs.insert(Pools().GetRenderID(id));
    ASSERT_EQ(renderIDs.size(), 3u);
    // One of them leaves: its render object stays a spare.
    Pools().RemovePooledObject(ids[2]);
    // Only ids[0] is handed in again. ids[1] is still a pooled object but not drawn, so at the
    // shut-down one render object is in use and the others are not.
    Pools().SetObjectParameters(ids[0], CRenderParameters());
    Tick(200);
    Frame(200);
    EXPECT_FALSE(Pools().IsPooledObject(ids[2]));

    m_Layer->ReleaseAllObjects();
    EXPECT_EQ(Pools().GetPooledObjectCount(), 0);
    std::vector<SDecodedCommand> written = Frame(300);
    // The total of 3 and the count of 1 for each id together rule out both a forgotten and a
    // doubled deletion, for drawn and spare render objects alike.
    EXPECT_EQ(Count(written, RC_DELETE_OBJECT), 3);
    for (int32 renderID : renderIDs)
        EXPECT_EQ(Count(written, RC_DELETE_OBJECT, renderID), 1) << renderID;
    for (int32 renderID : renderIDs)
        EXPECT_EQ(State(renderID), nullptr) << renderID;
    // Counts how often the three render ids occur in the free list. An id given back twice would
    // be counted twice and push the result above 3.
    auto freeNow = [&] {
        const std::vector<int32> free = m_Layer->GetIDManager().GetFreeIDs();
        return static_cast<int32>(std::count_if(free.begin(), free.end(), [&](int32 id) { return renderIDs.count(id); }));
    };
    EXPECT_EQ(freeNow(), 0) << "given back into a hot list";
    EXPECT_EQ(Count(Frame(400), RC_DELETE_OBJECT), 0);
    // Together with the frame at 400 these make five frames after the one that wrote the
    // deletions.
    for (int32 frame = 0; frame < 4; ++frame)
        Frame(500 + frame * 100);
    EXPECT_EQ(freeNow(), 3) << "free again after five frames";
}

TEST_F(ALStaticObjectsTest, TwoThreadsQueueingWhileTheMainThreadCommitsLoseNothing)
{
    constexpr int32 kEach = 10000;
    const int32 ids[2] = {AddAt(1.0f, 0.0f, 0.0f), AddAt(2.0f, 0.0f, 0.0f)};
    // Both objects need their render objects before the threads start, because the flags are told
    // apart by render id.
    Frame(100);
    const int32 renderIDs[2] = {Pools().GetRenderID(ids[0]), Pools().GetRenderID(ids[1])};
    ASSERT_NE(renderIDs[0], renderIDs[1]);
    // The running number serves as the flag value, so a lost, repeated or misplaced command shows
    // up as a gap in the sequence.
    auto queue = [this](int32 id) {
        for (int32 i = 0; i < kEach; ++i)
            Pools().SetObjectRenderFlags(id, i);
    };
    std::thread first(queue, ids[0]);
    std::thread second(queue, ids[1]);
    // The main thread commits and applies while both write; each thread's
    // flags must arrive whole and in its order.
    std::vector<int32> seen[2];
    // Commits and applies without a full frame. The decoded queue is emptied here, so it does not
    // grow over the rounds and no command is seen twice.
    auto drain = [&] {
        Pools().CommitQueuedCommands();
        Pools().ApplyQueuedCommands();
        for (const SDecodedCommand& command : QuorTest::DecodeQueue(*m_Layer->GetWriterQueue()))
            if (command.m_Opcode == RC_SET_OBJECT_FLAGS)
                for (int32 k = 0; k < 2; ++k)
                    if (command.Int(0) == renderIDs[k])
                        seen[k].push_back(command.Int(1));
        m_Layer->GetWriterQueue()->Reset();
    };
    // Ends when all 20000 commands have arrived. The limit on the rounds stops the loop if some
    // never do, and the size check below then reports it.
    for (int32 round = 0; round < 100000 && seen[0].size() + seen[1].size() < 2u * kEach; ++round)
        drain();
    // Both threads are joined before the first ASSERT that follows their start. An early return
    // with a thread still running would end the whole process.
    first.join();
    second.join();
    // Commands queued after the last round of the loop are picked up here, once no thread can add
    // more.
    drain();
    for (int32 k = 0; k < 2; ++k) {
        // The size must be checked first, and with an ASSERT, because the loop below indexes up to
        // kEach.
        ASSERT_EQ(seen[k].size(), static_cast<size_t>(kEach)) << k;
        for (int32 i = 0; i < kEach; ++i)
            ASSERT_EQ(seen[k][static_cast<size_t>(i)], i) << k;
    }
}
