// The rope part on the layer started headless: ropes are created, set and
// removed in the frame after the hand-over, their ends follow the current
// render objects of the pooled objects they hang on, and the rope manager of
// the render side holds them.

#include "al/ALObjectPoolManager.h"
#include "al/ALRopes.h"
#include "al/RenderParameters.h"
#include "tests/al/WorldPartsLayerTest.h"

#include <cstring>

namespace
{

const char* const kConfig = "data/graphics/none.cfg";
// The object table's kind of a rope.
constexpr uint8 kRopeKind = 19;

// The tests call the rope part as the game side does. Tick() hands the calls over, and Frame()
// returns the commands written for the render side, which Only() narrows to the kinds a test asks
// about. A Frame() without a tick before it therefore shows either that nothing has been handed
// over yet or what is repeated each frame.
class ALRopesTest : public CWorldPartsLayerTest
{
protected:
    CALRopes& Ropes() { return *m_Layer->GetRopes(); }
    CALObjectPoolManager& Pools() { return *m_Layer->GetObjectPoolManager(); }
    // Each field set here gets its own value, so a value found in the written bytes points back to
    // one field. Object 0 leaves that end of the rope unattached.
    static AL_ROPE_PARAMS Params(int32 object1, int32 object2, int32 start)
    {
        AL_ROPE_PARAMS params;
        params.m_Point1[0] = 1.0f;
        params.m_Offset1[1] = 2.0f;
        params.m_Object1 = object1;
        params.m_Point2[2] = 3.0f;
        params.m_Offset2[0] = 4.0f;
        params.m_Object2 = object2;
        params.m_StartTime = start;
        params.m_ThrowDuration = 700;
        params.m_TightenDuration = 300;
        return params;
    }
    // The pooled objects handed in for the tick.
    void HandIn(std::initializer_list<int32> objects)
    {
        // A pooled object left out of the list can lose its render object to another one in that
        // tick.
        for (int32 id : objects)
            Pools().SetObjectParameters(id, CRenderParameters());
    }
};

TEST_F(ALRopesTest, ARopeCreatedAndRemovedInOneTickIsWrittenAndGoneBeforeTheAttachments)
{
    const int32 rope = Ropes().CreateRope(Params(0, 0, 0));
    // Ids count down from 100. The create at the end of this test gets 99 although 100 is free by
    // then.
    EXPECT_EQ(rope, 100) << "the part's own ids, 100 first";
    EXPECT_TRUE(Only(Frame(), {RC_CREATE_ROPE, RC_SET_ROPE}).empty()) << "nothing before the hand-over";
    // The frame above took nothing, so the create still waits and the remove joins it in the same
    // tick.
    Ropes().RemoveRope(rope);
    const std::vector<SDecodedCommand> written =
        Only(TickAndFrame(), {RC_CREATE_ROPE, RC_SET_ROPE, RC_RELEASE_ROPE, RC_DRAW_ROPE, RC_ATTACH_ROPE_START,
                              RC_ATTACH_ROPE_END});
    // 225 creates, 228 sets and 226 releases. No 227, the draw, and no attachment follows, because
    // the rope is already gone when those are written.
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {225, 228, 226}));
    EXPECT_EQ(written[0].Int(0), written[2].Int(0));
    EXPECT_EQ(Ropes().GetRopeRenderID(rope), 0);
    EXPECT_TRUE(Only(Frame(), {RC_DRAW_ROPE}).empty());
    // A removed id is not handed out again.
    EXPECT_EQ(Ropes().CreateRope(Params(0, 0, 0)), 99);
}

TEST_F(ALRopesTest, TheDescriptionCarriesTheOffsetsTheDelayAndBothPoints)
{
    // The layer's time must be set before the hand-over, as the delay is the start time less this
    // time: 2500 - 2000 = 500.
    m_Layer->SetGameTime(2000);
    Ropes().CreateRope(Params(0, 0, 2500));
    const std::vector<SDecodedCommand> written = Only(TickAndFrame(2000), {RC_SET_ROPE, RC_DRAW_ROPE});
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {228, 227})) << "objects 0: only drawn";
    // Six floats, the first end's offset and then the second's, fill bytes 0 to 23. Three int32
    // times start at byte 24, which makes 36 bytes. The two points travel as arguments of their
    // own.
    const std::vector<uint8>& description = written[0].m_Arguments[1];
    ASSERT_EQ(description.size(), 36u);
    float offsets[6];
    int32 times[3];
    std::memcpy(offsets, description.data(), sizeof(offsets));
    std::memcpy(times, description.data() + 24, sizeof(times));
    EXPECT_EQ(offsets[1], 2.0f);
    EXPECT_EQ(offsets[3], 4.0f);
    EXPECT_EQ(times[0], 500) << "the start 500 ms ahead of the layer's time";
    EXPECT_EQ(times[1], 700);
    EXPECT_EQ(times[2], 300);
    float point1[3];
    ASSERT_EQ(written[0].m_Arguments[2].size(), 12u);
    std::memcpy(point1, written[0].m_Arguments[2].data(), 12);
    EXPECT_EQ(point1[0], 1.0f);
    float point2[3];
    ASSERT_EQ(written[0].m_Arguments[3].size(), 12u);
    std::memcpy(point2, written[0].m_Arguments[3].data(), 12);
    EXPECT_EQ(point2[2], 3.0f);
    // The render side's object table holds the rope under its render id.
    Frame(2000);
    EXPECT_NE(m_Layer->GetObjectOfKind(written[0].Int(0), kRopeKind), nullptr);
    // The next id finds nothing, so the lookup above matched this rope and not just some rope.
    EXPECT_EQ(m_Layer->GetObjectOfKind(written[0].Int(0) + 1, kRopeKind), nullptr);
}

TEST_F(ALRopesTest, TheEndsFollowTheCurrentRenderObjectsOfTheirPooledObjects)
{
    int32 ids[3];
    for (int32& id : ids)
        id = Pools().AddPooledObject(CZQString(kConfig));
    const int32 late = Pools().AddPooledObject(CZQString(kConfig));
    HandIn({ids[0], ids[1], ids[2]});
    Tick();
    Frame(100);
    const int32 rope = Ropes().CreateRope(Params(ids[0], late, 0));
    HandIn({ids[0], ids[1], ids[2]});
    Tick();
    std::vector<SDecodedCommand> written = Only(Frame(100), {RC_ATTACH_ROPE_START, RC_ATTACH_ROPE_END, RC_DRAW_ROPE});
    const int32 renderID = Ropes().GetRopeRenderID(rope);
    ASSERT_NE(renderID, 0);
    // Without this check two ids of 0 could match in the comparison of the attachment below.
    ASSERT_NE(Pools().GetRenderID(ids[0]), 0);
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {229, 227})) << "the late object has no render object yet";
    EXPECT_EQ(written[0].Int(0), renderID);
    EXPECT_EQ(written[0].Int(1), Pools().GetRenderID(ids[0]));
    // Every frame again.
    written = Only(Frame(110), {RC_ATTACH_ROPE_START, RC_ATTACH_ROPE_END, RC_DRAW_ROPE});
    EXPECT_EQ(Opcodes(written), (std::vector<int32> {229, 227}));

    // The late object takes over the render object of one not handed in.
    const int32 reused = Pools().GetRenderID(ids[2]);
    // ids[2] is left out so that its render object becomes free for the late one. Its render id
    // had to be read before this tick.
    HandIn({ids[0], ids[1], late});
    Tick();
    Frame(200);
    // The rope itself was not touched. The new 230 below comes only from looking up the late
    // object's render id again.
    ASSERT_EQ(Pools().GetRenderID(late), reused);
    written = Only(Frame(210), {RC_ATTACH_ROPE_START, RC_ATTACH_ROPE_END, RC_DRAW_ROPE});
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {229, 230, 227}));
    EXPECT_EQ(written[1].Int(0), renderID);
    EXPECT_EQ(written[1].Int(1), reused);
}

TEST_F(ALRopesTest, RecordsForARopeWithoutAnEntryAreSkipped)
{
    const float point[3] = {1.0f, 2.0f, 3.0f};
    // Ids start at 100 and count down, so 42 has not been created here.
    Ropes().SetRopePoint1(42, point);
    Ropes().SetRopePoint2(42, point);
    Ropes().RemoveRope(42);
    const int32 rope = Ropes().CreateRope(Params(0, 0, 0));
    // The point is set in the tick that creates the rope, so the create has to be applied first
    // for it to find its entry.
    Ropes().SetRopePoint2(rope, point);
    const std::vector<SDecodedCommand> written =
        Only(TickAndFrame(), {RC_SET_ROPE_START_POINT, RC_SET_ROPE_END_POINT, RC_RELEASE_ROPE});
    // 232 sets the end point of the one known rope. The three calls for 42 leave neither a point
    // nor a release behind.
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {232}));
    EXPECT_EQ(written[0].Int(0), Ropes().GetRopeRenderID(rope));
}

} // namespace
