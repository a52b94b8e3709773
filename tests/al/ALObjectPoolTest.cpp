// The object pool of one configuration: which record and render object an
// object gets, what each hand-over marks as changed, and where render
// objects go when objects leave.

#include "al/ALObjectPool.h"
#include "al/ALObjectPoolManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using Update = CALObjectPool::PoolObjectRenderUpdate;

// Each test gets a fresh pool for one configuration and drives it as a tick would: spares are
// added first, each object is handed in with SetParameters, and one HandOver then turns the
// hand-ins into updates. The expected values depend on that order, because a spare added after the
// hand-over is not seen until the next one.
class ALObjectPoolTest : public ::testing::Test
{
protected:
    // The list starts empty, so its size counts the updates of this hand-over alone. An object
    // that was not handed in since the previous hand-over loses its record here, so a test must
    // hand in again whatever it wants to keep.
    std::vector<Update> HandOver()
    {
        std::vector<Update> updates;
        m_Pool.PrepareRenderRecords(updates);
        return updates;
    }
    // Puts an object on the x axis, so a different x is a change of placement and the same x is
    // none. The time matters just where a sequence start is compared with it.
    static CRenderParameters At(float x, int32 now = 1000)
    {
        CRenderParameters parameters;
        const float position[3] = {x, 0.0f, 0.0f};
        parameters.SetPosition(0, position);
        parameters.m_CurrentTime = now;
        return parameters;
    }

    // The owner is declared before the pool because members are built in this order and destroyed
    // in reverse; the pool is given the owner's address and must not outlive it.
    CALObjectPoolManager m_Owner {nullptr};
    CALObjectPool m_Pool {CZQString("tree.cfg"), &m_Owner};
};

TEST_F(ALObjectPoolTest, NewObjectsTakeTheLastSpareFirstAndTheRestNeedARenderObject)
{
    m_Pool.AddSpareRenderID(41);
    m_Pool.AddSpareRenderID(42);
    for (int32 id = 1; id <= 3; ++id)
        m_Pool.SetParameters(id, At(static_cast<float>(id)));
    const std::vector<Update> updates = HandOver();
    ASSERT_EQ(updates.size(), 3u);
    // Spares are taken from the back: 42 was added last and goes to the first object, 41 to the
    // second. The third finds none, so it gets -1 together with the configuration from which its
    // render object has to be made.
    EXPECT_EQ(updates[0].m_RenderID, 42);
    EXPECT_EQ(updates[1].m_RenderID, 41);
    EXPECT_EQ(updates[2].m_RenderID, -1);
    EXPECT_TRUE(updates[0].m_Configuration.IsEmpty());
    EXPECT_EQ(updates[2].m_Configuration, CZQString("tree.cfg"));
    for (const Update& update : updates) {
        // A new object counts as changed in placement and glyph whatever its values are, since its
        // render object has seen neither. The speed is not marked.
        EXPECT_TRUE(update.m_ParametersChanged);
        EXPECT_TRUE(update.m_GlyphChanged);
        EXPECT_FALSE(update.m_SpeedChanged);
    }
    // A render object made for the third comes back as a spare and is taken at the next hand-over.
    m_Pool.AddSpareRenderID(43);
    // Objects 1 and 2 are left out, so just one update follows. The position is the one already
    // sent, yet it is marked again because object 3 had no render object to receive it.
    m_Pool.SetParameters(3, At(3.0f));
    const std::vector<Update> next = HandOver();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].m_RenderID, 43);
    EXPECT_TRUE(next[0].m_ParametersChanged);
}

TEST_F(ALObjectPoolTest, OnlyWhatChangedIsMarkedAndAGlidingObjectIsSentEveryTime)
{
    // With a render object; one without is sent whole until it has one.
    m_Pool.AddSpareRenderID(50);
    m_Pool.SetParameters(1, At(1.0f));
    HandOver();
    // The same again: nothing but the owner key.
    CRenderParameters same = At(1.0f, 1100);
    // The owner key has no mark of its own: it arrives in the update although all four marks are
    // false.
    same.SetOwnerKey(9);
    m_Pool.SetParameters(1, same);
    std::vector<Update> updates = HandOver();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_FALSE(updates[0].m_ParametersChanged || updates[0].m_SequenceChanged || updates[0].m_SpeedChanged ||
                 updates[0].m_GlyphChanged);
    EXPECT_EQ(updates[0].m_Parameters.GetOwnerKey(), 9);

    // Only the glyph: just the glyph and the key.
    CRenderParameters glyph = At(1.0f, 1200);
    glyph.m_GlyphIndex = 2;
    m_Pool.SetParameters(1, glyph);
    updates = HandOver();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0].m_GlyphChanged);
    EXPECT_FALSE(updates[0].m_ParametersChanged);
    EXPECT_EQ(updates[0].m_Parameters.m_GlyphIndex, 2);
    // The object was handed in at x = 1, but the update reads 0: a placement that is not marked is
    // left at its default. A reader must therefore check the mark before using the value.
    EXPECT_FLOAT_EQ(updates[0].m_Parameters.m_MovementInfos[0].m_Position[0], 0.0f) << "no placement sent";

    // Gliding: the same target twice is still sent both times.
    CRenderParameters gliding = At(1.0f, 1300);
    // Repeats the glyph of the previous step so that it is no change here; the second movement
    // info is what makes the object glide.
    gliding.m_GlyphIndex = 2;
    gliding.SetMovementInfosCount(2);
    const float target[3] = {5.0f, 0.0f, 0.0f};
    gliding.SetPosition(0, target);
    for (int32 tick = 0; tick < 2; ++tick) {
        m_Pool.SetParameters(1, gliding);
        updates = HandOver();
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_TRUE(updates[0].m_ParametersChanged) << tick;
        EXPECT_FLOAT_EQ(updates[0].m_Parameters.m_MovementInfos[0].m_Position[0], 5.0f);
    }
}

TEST_F(ALObjectPoolTest, ASequenceStartsAtTheFirstHandInAtOrAfterItsStart)
{
    m_Pool.AddSpareRenderID(50);
    m_Pool.SetParameters(1, At(0.0f, 1000));
    HandOver();
    struct STick
    {
        int32 m_Now;
        bool m_Started;
    };
    // The start lies at 1500. The hand-ins at 1000 and 1400 come too early, the one at 1500 marks
    // the sequence, and the one at 1600 does not mark it again, so a running sequence is not
    // restarted.
    for (const STick tick : {STick {1000, false}, STick {1400, false}, STick {1500, true}, STick {1600, false}}) {
        CRenderParameters parameters = At(0.0f, tick.m_Now);
        parameters.m_CurSequenceID = 7;
        parameters.m_CurSequenceStartTime = 1500;
        m_Pool.SetParameters(1, parameters);
        const std::vector<Update> updates = HandOver();
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].m_SequenceChanged, tick.m_Started) << tick.m_Now;
        if (tick.m_Started) {
            EXPECT_EQ(updates[0].m_Parameters.m_CurSequenceID, 7);
        }
    }
    // The speed alone.
    CRenderParameters faster = At(0.0f, 1700);
    // The sequence and its start time stay as they were, so the speed is the single difference and
    // the animation goes on from where it is.
    faster.m_CurSequenceID = 7;
    faster.m_CurSequenceStartTime = 1500;
    faster.m_CurSequenceSpeed = 2.0f;
    m_Pool.SetParameters(1, faster);
    const std::vector<Update> updates = HandOver();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0].m_SpeedChanged);
    EXPECT_FALSE(updates[0].m_SequenceChanged);
    EXPECT_FLOAT_EQ(updates[0].m_Parameters.m_CurSequenceSpeed, 2.0f);
}

TEST_F(ALObjectPoolTest, ANewObjectTakesTheRenderObjectOfTheSmallestIdNotHandedIn)
{
    m_Pool.AddSpareRenderID(10);
    m_Pool.AddSpareRenderID(11);
    m_Pool.AddSpareRenderID(12);
    for (int32 id : {5, 6, 7})
        m_Pool.SetParameters(id, At(1.0f));
    const std::vector<Update> first = HandOver();
    ASSERT_EQ(first.size(), 3u);
    // The new objects were handed in as 5, 6, 7 and come back in that order, so the second update
    // is object 6.
    const int32 ofSix = first[1].m_RenderID;
    // 5 and 7 go on, 6 is not handed in, 8 is new.
    m_Pool.SetParameters(5, At(1.0f));
    m_Pool.SetParameters(7, At(1.0f));
    m_Pool.SetParameters(8, At(2.0f));
    const std::vector<Update> second = HandOver();
    ASSERT_EQ(second.size(), 3u);
    // The update is found by its position, so the test does not depend on where a new object
    // stands among known ones. Objects 5 and 7 did not move and carry no placement, so x = 2 fits
    // object 8 alone.
    const auto fresh = std::find_if(second.begin(), second.end(), [](const Update& u) {
        return u.m_Parameters.m_MovementInfos[0].m_Position[0] == 2.0f;
    });
    ASSERT_NE(fresh, second.end());
    EXPECT_EQ(fresh->m_RenderID, ofSix);
    EXPECT_EQ(m_Pool.FindRecord(6), nullptr);
    // The three records are 5, 7 and 8. After a hand-over they count as clean, and 8 has taken
    // over what 6 left.
    EXPECT_EQ(m_Pool.GetCleanCount(), 3u);
}

TEST_F(ALObjectPoolTest, ASecondHandInBeforeTheHandOverKeepsOneRecord)
{
    // A new object handed in twice.
    m_Pool.SetParameters(1, At(1.0f));
    // The object is still waiting for its first hand-over, so this call replaces the waiting
    // parameters: x = 3 wins and one update results, not two.
    m_Pool.SetParameters(1, At(3.0f));
    std::vector<Update> updates = HandOver();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_FLOAT_EQ(updates[0].m_Parameters.m_MovementInfos[0].m_Position[0], 3.0f);
    // A known object handed in twice: the marks of both calls.
    CRenderParameters glyph = At(1.0f);
    glyph.m_GlyphIndex = 4;
    m_Pool.SetParameters(1, glyph);
    m_Pool.SetParameters(1, At(8.0f));
    // A known object moves from clean to dirty at its first hand-in and stays a single dirty
    // record at the second. Pending counts just objects that have no record yet.
    EXPECT_EQ(m_Pool.GetDirtyCount(), 1u);
    EXPECT_EQ(m_Pool.GetPendingCount(), 0u);
    updates = HandOver();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0].m_ParametersChanged);
    EXPECT_TRUE(updates[0].m_GlyphChanged);
    EXPECT_FLOAT_EQ(updates[0].m_Parameters.m_MovementInfos[0].m_Position[0], 8.0f);
}

TEST_F(ALObjectPoolTest, RemovalKeepsTheRenderObjectAsSpareOrHandsItBack)
{
    m_Pool.AddSpareRenderID(20);
    m_Pool.AddSpareRenderID(21);
    m_Pool.SetParameters(1, At(1.0f));
    m_Pool.SetParameters(2, At(1.0f));
    const std::vector<Update> updates = HandOver();
    ASSERT_EQ(updates.size(), 2u);
    // An unknown id gives -1 with either flag and changes neither the records nor the spares.
    EXPECT_EQ(m_Pool.RemoveObject(99, true), -1);
    EXPECT_EQ(m_Pool.RemoveObject(99, false), -1);
    EXPECT_EQ(m_Pool.GetCleanCount(), 2u);
    EXPECT_TRUE(m_Pool.GetSpareRenderIDs().empty());

    // With true the render object stays in the pool as a spare, and -1 tells the caller that there
    // is nothing to release. With false its id is returned and the pool no longer holds it, so the
    // caller has to deal with it.
    EXPECT_EQ(m_Pool.RemoveObject(1, true), -1);
    EXPECT_EQ(m_Pool.GetSpareRenderIDs(), (std::vector<int32> {updates[0].m_RenderID}));
    EXPECT_EQ(m_Pool.RemoveObject(2, false), updates[1].m_RenderID);
    EXPECT_EQ(m_Pool.GetSpareRenderIDs().size(), 1u);
    EXPECT_EQ(m_Pool.GetCleanCount(), 0u);

    // Everything the pool still holds: records, spares, and nothing for waiting objects.
    m_Pool.AddSpareRenderID(30);
    // Object 3 takes 30, the last spare, which leaves the one from object 1. Object 4 is handed in
    // without a hand-over, so it has no render object and adds nothing to the released list.
    m_Pool.SetParameters(3, At(1.0f));
    HandOver();
    m_Pool.SetParameters(4, At(1.0f));
    std::vector<int32> released;
    m_Pool.ReleaseAll(released);
    // Sorted so that the check does not depend on the order in which records and spares are
    // released: 21, left by object 1, then 30.
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<int32> {updates[0].m_RenderID, 30}));
    EXPECT_EQ(m_Pool.GetCleanCount() + m_Pool.GetDirtyCount() + m_Pool.GetPendingCount(), 0u);
}

} // namespace
