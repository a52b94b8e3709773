// Ropes: the throw, tighten and hanging steps on the engine clock, the pool
// of the rope manager and the one batch of the rope renderer.

#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/ropes/RopeManager.h"
#include "render/ropes/RopeRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// The braces zero the remaining members, so the attach offsets are 0 unless a test sets them.
ROPE_DESC Description(uint32 delay, uint32 throwMs, uint32 tightenMs)
{
    ROPE_DESC description {};
    description.m_Delay = delay;
    description.m_ThrowDuration = throwMs;
    description.m_TightenDuration = tightenMs;
    return description;
}

// Couples one rope with its own engine, whose clock the tests move by hand. The engine is declared
// first, so it is built before the rope that points to it and destroyed after it.
struct RopeFixture
{
    RopeFixture()
    {
        rope.engine = &engine;
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not permit.
        EXPECT_EQ(rope.Create(), 1);
    }
    // The rope advanced frame by frame, 10 ms apart, up to now.
    void AdvanceTo(int32 now)
    {
        // From 0 to 40 this gives frames at 10, 20 and 30, and the lines below add the one at
        // exactly 40. The rope simulates in steps of 25 ms, so a frame may pass without a step. A
        // step is taken once the clock is past its end, not when it just reaches it.
        for (int32 t = engine.m_TotalTime + 10; t < now; t += 10) {
            engine.m_TotalTime = t;
            rope.IsNewFrame();
        }
        engine.m_TotalTime = now;
        rope.IsNewFrame();
    }
    CRenderEngine engine;
    CRopeRenderObject rope;
};

// The end points lie 100 units apart along x, so the head's x during a throw reads as the
// percentage of the way covered.
constexpr float kAnchor[3] = {0.0f, 0.0f, 0.0f};
constexpr float kTarget[3] = {100.0f, 0.0f, 0.0f};

// Compares with a tolerance of a few float steps, not exactly. The text says which end of the rope
// failed.
void ExpectAt(const ROPE_POINT& p, const float q[3], const char* what)
{
    EXPECT_FLOAT_EQ(p.x, q[0]) << what;
    EXPECT_FLOAT_EQ(p.y, q[1]) << what;
    EXPECT_FLOAT_EQ(p.z, q[2]) << what;
}

} // namespace

TEST(RopeTest, AFutureStartNeitherSimulatesNorChanges)
{
    RopeFixture f;
    f.engine.m_TotalTime = 100;
    f.rope.InitRope(Description(1000, 800, 400), kAnchor, kTarget);
    // The start is the engine time plus the delay, 100 + 1000 = 1100. At 1100 itself no time has
    // passed since the start, so there is still no step and no point.
    EXPECT_EQ(f.rope.m_StartTime, 1100u);
    EXPECT_EQ(f.rope.lastFrameTime, 1100u) << "the clock starts at the start";
    f.AdvanceTo(1100);
    EXPECT_TRUE(f.rope.IsNewFrame()) << "the slot always answers true";
    EXPECT_TRUE(f.rope.GetPoints().empty());
    EXPECT_TRUE(f.rope.GetSegments().empty());
    EXPECT_EQ(f.rope.lastFrameTime, 1100u);
}

TEST(RopeTest, TheHeadPeaksTwentyAboveAHundredUnitThrowHalfway)
{
    RopeFixture f;
    f.rope.InitRope(Description(0, 1000, 500), kAnchor, kTarget);
    // The last step taken is the one at 500 ms: t = 0.5.
    f.AdvanceTo(526);
    // The step that begins at 500 ends at 525, and the clock of the rope stands at that end. The
    // head was placed for the step's beginning, hence t = 0.5 and not 0.525.
    EXPECT_EQ(f.rope.lastFrameTime, 525u);
    const ROPE_POINT head = f.rope.GetPoints().front();
    EXPECT_NEAR(head.x, 50.0f, 1e-4f);
    EXPECT_NEAR(head.y, 20.0f, 1e-4f);
    EXPECT_NEAR(head.z, 0.0f, 1e-6f);
    // Half paid out: trunc(16 t) = 8 points.
    EXPECT_EQ(f.rope.GetPoints().size(), 8u);
    // Neighbouring points are joined, so 8 points give 7 segments, and the first one begins at the
    // head.
    ASSERT_EQ(f.rope.GetSegments().size(), 7u);
    const ROPE_SEGMENT& first = f.rope.GetSegments().front();
    EXPECT_FLOAT_EQ(first.m_From[1], head.y);
    EXPECT_EQ(first.m_From[3], 0.0f);
    EXPECT_EQ(first.m_To[3], 0.0f);
}

TEST(RopeTest, ThrowingPaysOutAtMostSixteenAndTighteningDrawsInOneAStepToTwo)
{
    RopeFixture f;
    f.rope.InitRope(Description(0, 1000, 1000), kAnchor, kTarget);
    // The last throw step begins at 975, where trunc(16 * 0.975) = 15. The test accepts 16 as
    // well, the most a throw pays out.
    f.AdvanceTo(1001);
    size_t count = f.rope.GetPoints().size();
    EXPECT_LE(count, 16u);
    EXPECT_GE(count, 15u);
    // Through the tighten duration, step by step.
    bool sawTwo = false;
    // Starting at 1026 and going on by 25, a pass crosses the end of exactly one step, which is
    // what lets the loop check the loss per step.
    for (int32 now = 1026; now <= 2200; now += 25) {
        f.AdvanceTo(now);
        const size_t next = f.rope.GetPoints().size();
        // The counts are unsigned, so a rope that grew would wrap to a huge difference and fail
        // here too.
        EXPECT_LE(count - next, 1u) << "at " << now;
        EXPECT_LE(next, count) << "at " << now;
        EXPECT_GE(next, 2u) << "at " << now;
        sawTwo = sawTwo || next == 2;
        count = next;
    }
    EXPECT_TRUE(sawTwo);
    ASSERT_EQ(f.rope.GetPoints().size(), 2u);
    ExpectAt(f.rope.GetPoints().front(), kTarget, "the head on the target");
    ExpectAt(f.rope.GetPoints().back(), kAnchor, "the tail on the anchor");
}

TEST(RopeTest, AfterBothDurationsTheRopeKeepsItsShapeAndOnlyItsEndsFollowTheEndPoints)
{
    RopeFixture f;
    f.rope.InitRope(Description(0, 1000, 100), kAnchor, kTarget);
    // Tightening from 16 points over four steps stops short of 2.
    f.AdvanceTo(1200);
    // A copy, so the later frames cannot alter the points that serve as the reference.
    const std::vector<ROPE_POINT> still = f.rope.GetPoints();
    ASSERT_GT(still.size(), 2u);
    const float moved[3] = {0.0f, 5.0f, 0.0f};
    // Moves the anchor after throw and tightening are both over, at 1000 + 100 = 1100 ms.
    std::memcpy(f.rope.m_EndPoint1, moved, sizeof(moved));
    f.AdvanceTo(1500);
    const std::vector<ROPE_POINT>& now = f.rope.GetPoints();
    ASSERT_EQ(now.size(), still.size());
    // The first and the last point are left out, as they follow the end points. The ones between
    // are compared exactly, because they must not be touched at all.
    for (size_t i = 1; i + 1 < now.size(); ++i) {
        EXPECT_EQ(now[i].x, still[i].x) << i;
        EXPECT_EQ(now[i].y, still[i].y) << i;
        EXPECT_EQ(now[i].z, still[i].z) << i;
    }
    ExpectAt(now.front(), kTarget, "the head");
    ExpectAt(now.back(), moved, "the tail takes the new anchor");
}

TEST(RopeTest, AnAttachObjectFixesItsEndOnceAtTheFirstAdvance)
{
    RopeFixture f;
    RENDERENGINE::SStateRecord state;
    state.m_Position[0] = 10.0f;
    state.m_Position[2] = 4.0f;
    // A quarter turn about y, not normalised: the inverse divides by the squared length.
    const float half = std::sqrt(0.5f) * 2.0f;
    // The y and w parts are both about 1.414, so the squared length is 4. Code that took the
    // rotation as normalised would give a wrongly scaled offset.
    state.m_Rotation[1] = half;
    state.m_Rotation[3] = half;
    state.m_Scale = 2.0f;
    RENDERENGINE::CObject object;
    object.m_pState = &state;
    ROPE_DESC description = Description(0, 1000, 500);
    description.m_Offset1[0] = 1.0f;
    f.rope.InitRope(description, kAnchor, kTarget);
    // From here on the object's position, rotation and scale decide the first end point, in place
    // of the anchor passed to InitRope.
    f.rope.m_pAttach1 = &object;
    f.AdvanceTo(40);
    // The pointer is cleared once the end point is worked out, so later steps no longer read the
    // object.
    EXPECT_EQ(f.rope.m_pAttach1, nullptr);
    // (2, 0, 0) turned a quarter about y is (0, 0, -2).
    EXPECT_NEAR(f.rope.m_EndPoint1[0], 10.0f, 1e-5f);
    EXPECT_NEAR(f.rope.m_EndPoint1[1], 0.0f, 1e-5f);
    EXPECT_NEAR(f.rope.m_EndPoint1[2], 2.0f, 1e-5f);
    state.m_Position[0] = 500.0f;
    f.AdvanceTo(300);
    EXPECT_NEAR(f.rope.m_EndPoint1[0], 10.0f, 1e-5f) << "a moved object does not move the rope";
    EXPECT_NEAR(f.rope.GetPoints().back().x, 10.0f, 1e-5f);
}

TEST(RopeTest, ResetGoesBackToTheConstructedState)
{
    RopeFixture f;
    f.rope.InitRope(Description(0, 1000, 500), kAnchor, kTarget);
    f.AdvanceTo(600);
    // A rope counts 136 bytes plus 36 per point and 32 per segment. The last step here begins at
    // 550, giving trunc(8.8) = 8 points and 7 segments: 136 + 288 + 224 = 648.
    EXPECT_EQ(f.rope.GetMemoryUsage(),
              static_cast<int32>(136 + 12 * 3 * f.rope.GetPoints().size() + 32 * f.rope.GetSegments().size()));
    EXPECT_EQ(f.rope.Reset(), 1);
    EXPECT_TRUE(f.rope.GetPoints().empty());
    EXPECT_TRUE(f.rope.GetSegments().empty());
    EXPECT_EQ(f.rope.m_StartTime, CRopeRenderObject::kNotStarted);
    // Reset drops the engine as well, so a rope has to be given one again before it is used.
    // CreateRope does that for ropes from the pool.
    EXPECT_EQ(f.rope.engine, nullptr);
    EXPECT_EQ(f.rope.lastFrameTime, 0u);
    EXPECT_EQ(f.rope.m_EndPoint2[0], 0.0f);
    EXPECT_EQ(f.rope.GetMemoryUsage(), 136);
}

TEST(RopeManagerTest, CreateRopeFromAnEmptyPoolMakesABlockOf128)
{
    CRenderEngine engine;
    CRopeManager manager;
    manager.engine = &engine;
    EXPECT_EQ(manager.GetPool().GetBlockCount(), 0u);
    CRopeRenderObject* rope = manager.CreateRope();
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->engine, &engine);
    EXPECT_EQ(manager.GetPool().GetBlockCount(), 1u);
    // The pool holds no block until the first rope is asked for. Of the 128 ropes in the new block
    // one is handed out, leaving 127.
    EXPECT_EQ(manager.GetPool().GetFreeCount(), 127u);
    EXPECT_EQ(manager.GetRopes().count(rope), 1u);
    rope->InitRope(Description(0, 100, 100), kAnchor, kTarget);
    manager.ReleaseRope(rope);
    manager.ReleaseRope(nullptr);
    EXPECT_TRUE(manager.GetRopes().empty());
    EXPECT_EQ(manager.GetPool().GetFreeCount(), 128u);
    // The rope can still be read after its release because the pool keeps the block it lives in.
    EXPECT_EQ(rope->m_StartTime, CRopeRenderObject::kNotStarted) << "reset before it goes back";
    EXPECT_EQ(manager.CreateRope(), rope) << "the rope given back last comes out first";
}

TEST(RopeRendererTest, AllListedRopesGoIntoOneBatchInListOrderAndOnlyInPassBitOne)
{
    CRenderEngine engine;
    CRopeRenderer renderer;
    renderer.SetEngine(&engine);
    EXPECT_EQ(renderer.Init(), 1);
    RopeFixture a;
    RopeFixture b;
    // Both ropes leave their fixtures' engines for the renderer's, so that one clock drives them.
    a.rope.engine = b.rope.engine = &engine;
    // A target three times as far away gives b segments that differ from a's, so a batch in the
    // wrong order cannot pass the comparison.
    const float far[3] = {0.0f, 0.0f, 300.0f};
    a.rope.InitRope(Description(0, 1000, 500), kAnchor, kTarget);
    b.rope.InitRope(Description(0, 1000, 500), kAnchor, far);
    // b is added before a, which tells list order from the order of creation. The null between
    // them must leave no gap.
    renderer.AddObject(&b.rope);
    renderer.AddObject(nullptr);
    renderer.AddObject(&a.rope);
    engine.m_TotalTime = 400;
    renderer.PrepareObjects();
    const size_t countA = a.rope.GetSegments().size();
    const size_t countB = b.rope.GetSegments().size();
    ASSERT_GT(countA, 0u);
    // One call at 400 catches up on the steps that are due. The step ending at 400 is not among
    // them, as the clock has to be past its end.
    ASSERT_EQ(a.rope.lastFrameTime, 375u) << "advanced once to the frame's time";
    engine.SetPassFlags(0x2);
    renderer.Render();
    EXPECT_TRUE(renderer.GetBatch().empty()) << "no drawing outside pass bit 0x1";
    // 0x3 still has another bit set next to 0x1, so the renderer must test the bit and not compare
    // the whole value.
    engine.SetPassFlags(0x3);
    renderer.Render();
    const std::vector<ROPE_SEGMENT>& batch = renderer.GetBatch();
    ASSERT_EQ(batch.size(), countA + countB);
    EXPECT_EQ(std::memcmp(&batch[0], b.rope.GetSegments().data(), countB * sizeof(ROPE_SEGMENT)), 0);
    // a's segments begin right behind those of b, at index countB.
    EXPECT_EQ(std::memcmp(&batch[countB], a.rope.GetSegments().data(), countA * sizeof(ROPE_SEGMENT)), 0);
    const VOLUMELINE_DESC description = CRopeRenderer::Description();
    EXPECT_EQ(description.Format, 0);
    EXPECT_EQ(description.Flags, 0x00010001);
    EXPECT_FLOAT_EQ(description.Colour[0], 0.6f);
    EXPECT_FLOAT_EQ(description.Colour[1], 0.5f);
    EXPECT_FLOAT_EQ(description.Colour[2], 0.3f);
    EXPECT_FLOAT_EQ(description.Width, 1.2f);
    EXPECT_FLOAT_EQ(description.Value, 0.12f);
    EXPECT_EQ(description.DepthOffset, 0.0f);
    EXPECT_EQ(description.World[5], 1.0f);
}
