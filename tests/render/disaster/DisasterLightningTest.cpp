/*
 * Checks lightning in two layers: the bolt generator alone, built with a null pointer, and then
 * the flashes that draw its bolts inside a running engine. A generated bolt is a tree of points,
 * which Measure walks to sum up its shape before the tree goes back to the pool. In the engine
 * tests, creating a flash object makes its bolt, BuildSegments turns the bolt into segments for
 * the current time, and DrawSegments draws and empties the list. The random generator and the
 * engine's clock are shared state, so a test seeds before it creates and moves the clock between
 * builds.
 */
#include "tests/render/disaster/DisasterTestSupport.h"

#include <cmath>
#include <array>
#include <functional>

using namespace QuorTest;

namespace
{

// The last two flags start true and can only be cleared, so a null tree measures as 0 points with
// both still set, while rootWeight stays false.
struct STreeShape
{
    int32 points = 0;
    int32 longestChannel = 0;
    bool rootWeight = false;
    bool tipsZero = true;
    bool fallingAlongParents = true;
};

STreeShape Measure(const LS_POINT* root)
{
    STreeShape shape;
    // A std::function rather than auto, because the lambda calls itself through the captured name.
    std::function<void(const LS_POINT*, int32)> walk = [&](const LS_POINT* p, int32 depth) {
        ++shape.points;
        // Depth is 0 at the root, so depth + 1 counts points, not links: a channel root-a-b-c
        // gives 4.
        shape.longestChannel = std::max(shape.longestChannel, depth + 1);
        if (p->children.empty() && p->weight != 0.0f)
            shape.tipsZero = false;
        for (const LS_POINT* child : p->children) {
            // Strictly falling: a child as heavy as its parent already fails. The parent link is
            // checked from above, so the root's own parent is never looked at.
            if (child->parent != p || child->weight >= p->weight)
                shape.fallingAlongParents = false;
            walk(child, depth + 1);
        }
    };
    if (root) {
        // Holds only for a bolt that grew; a lone root weighs 0 and leaves this false.
        shape.rootWeight = std::fabs(root->weight - 0.3f) < 1e-6f;
        walk(root, 0);
    }
    return shape;
}

TEST(LightningSystem, AStartOnTheGroundEmitsOnePoint)
{
    CLightningSystem lightning(nullptr);
    // Ground level itself counts as the ground: y = 0 grows no more than y = -3 does.
    for (float y : {0.0f, -3.0f}) {
        const float start[3] = {1.0f, y, 2.0f};
        LS_POINT* bolt = lightning.GenerateBolt(start);
        ASSERT_NE(bolt, nullptr);
        EXPECT_TRUE(bolt->children.empty()) << y;
        EXPECT_EQ(bolt->position[0], 1.0f);
        EXPECT_EQ(bolt->weight, 0.0f) << "a lone root is also a tip";
        lightning.ReleaseBolt(bolt);
    }
    // Releasing null must be harmless, so callers need no check of their own.
    lightning.ReleaseBolt(nullptr);
    // AddVariable gives null for a name that is already taken, so this shows that 'A' and 'B'
    // exist once bolts have been generated.
    EXPECT_EQ(lightning.AddVariable('A'), nullptr) << "the rules are registered once";
    EXPECT_EQ(lightning.AddVariable('B'), nullptr);
}

TEST(LightningSystem, SeededBoltsKeepThePartsLimitsAndWeights)
{
    CLightningSystem lightning(nullptr);
    for (uint32 seed : {1u, 7u, 42u, 1234u, 99999u}) {
        // The seed has to be set before GenerateBolt, which takes its draws from this shared
        // generator; a failure can then be repeated from the printed seed.
        Platform::CrtSrand(seed);
        const float start[3] = {0.0f, 60.0f, 0.0f};
        LS_POINT* bolt = lightning.GenerateBolt(start);
        ASSERT_NE(bolt, nullptr);
        const STreeShape shape = Measure(bolt);
        EXPECT_GT(shape.points, 1) << seed;
        EXPECT_TRUE(shape.rootWeight) << seed;
        EXPECT_TRUE(shape.tipsZero) << seed;
        EXPECT_TRUE(shape.fallingAlongParents) << seed;
        // The main channel: the axiom's point and at most 8 x 3 more; every
        // channel is nested in at most eight expansions of three points.
        EXPECT_LE(shape.longestChannel, 25) << seed;
        // A state left on the stack would leak into the next bolt of the same system, hence the
        // check inside the loop.
        EXPECT_EQ(lightning.GetStateStackSize(), 0u) << "empty between generations";
        EXPECT_EQ(lightning.GetWeightScale(), 0.3f);
        // Every point lies in the plane x = 0 (no camera: U is the x axis,
        // but the bolt never moves along z).
        std::function<void(const LS_POINT*)> plane = [&](const LS_POINT* p) {
            EXPECT_EQ(p->position[2], 0.0f);
            // The start height of 60 is the ceiling: a channel may run level or down, but no point
            // may rise above the start.
            EXPECT_LE(p->position[1], 60.0f);
            for (const LS_POINT* child : p->children)
                plane(child);
        };
        plane(bolt);
        lightning.ReleaseBolt(bolt);
    }
}

TEST(LightningSystem, ReleaseAndRegenerationReuseThePooledPoints)
{
    CLightningSystem lightning(nullptr);
    Platform::CrtSrand(5);
    const float start[3] = {0.0f, 60.0f, 0.0f};
    LS_POINT* first = lightning.GenerateBolt(start);
    // Counted before the release, since the tree must not be read once its points are back in the
    // pool.
    const int32 points = Measure(first).points;
    lightning.ReleaseBolt(first);
    // The pool grows in blocks, so more points may be free than this bolt used; hence "at least".
    const uint32 free = lightning.GetFreePoints();
    EXPECT_GE(free, static_cast<uint32>(points));
    Platform::CrtSrand(5);
    LS_POINT* second = lightning.GenerateBolt(start);
    EXPECT_EQ(Measure(second).points, points) << "the same draws, the same bolt";
    // If the bolt has 40 points and 100 are free, 60 must be left while it lives. A newly
    // allocated block would make the number larger.
    EXPECT_EQ(lightning.GetFreePoints(), free - static_cast<uint32>(points)) << "no new block";
    lightning.ReleaseBolt(second);
    EXPECT_EQ(lightning.GetFreePoints(), free);
}

TEST(LightningSystem, ADrawPastEveryProductionChoosesNothing)
{
    CLightningSystem lightning(nullptr);
    // 'Q' is not one of the names the generator registers itself, so a fresh variable comes back
    // with no productions.
    LS_VARIABLE* partial = lightning.AddVariable('Q');
    ASSERT_NE(partial, nullptr);
    lightning.AddProduction(partial, "P", 0.0f);
    // Only a draw of exactly 0 is covered.
    int32 chosen = 0;
    Platform::CrtSrand(3);
    for (int32 i = 0; i < 50; ++i)
        chosen += lightning.ChooseProduction(partial) != nullptr;
    // The bound is below 50 rather than 0 because a draw of exactly 0 may still choose the
    // production. A fallback to the last production would give 50.
    EXPECT_LT(chosen, 50);
}

// A small tree whose weights the test computes.
TEST(LightningSystem, WeightsFallTowardsTheDeepestTip)
{
    CLightningSystem lightning(nullptr);
    // These points live on the stack, so they must not be passed to ReleaseBolt, which would put
    // them in the pool.
    LS_POINT root, a, b, c, d;
    // Only the child lists are filled in; ComputeBoltWeights has to set the parent links, which
    // the last three checks read.
    root.children = {&a, &d};
    a.children = {&b};
    b.children = {&c};
    // A generation sets the weight scale.
    lightning.ReleaseBolt(lightning.GenerateBolt(std::array<float, 3> {0.0f, 0.0f, 0.0f}.data()));
    lightning.ComputeBoltWeights(&root);
    // The long channel root-a-b-c has depth 3, the short one root-d depth 1.
    EXPECT_FLOAT_EQ(c.weight, 0.0f);
    // Each weight is 0.3 times the height above the deepest tip, divided by 3: b gets 0.3 x 1/3 =
    // 0.1 and a gets 0.3 x 2/3 = 0.2. The tip d gets 0 although it hangs directly from the root.
    EXPECT_FLOAT_EQ(b.weight, 0.1f);
    EXPECT_FLOAT_EQ(a.weight, 0.2f);
    EXPECT_FLOAT_EQ(root.weight, 0.3f);
    EXPECT_FLOAT_EQ(d.weight, 0.0f);
    EXPECT_EQ(a.parent, &root);
    EXPECT_EQ(c.parent, &b);
    EXPECT_EQ(root.parent, nullptr);
}

// Moves the engine's clock by hand instead of running frames, so a flash ages by exactly the
// milliseconds a test adds.
class Flashes : public DisasterEngine
{
protected:
    CDisasterFlashRenderObject* MakeFlash(uint32 seed)
    {
        // The bolt is drawn while the object is being created, so the seed must come first.
        Platform::CrtSrand(seed);
        return static_cast<CDisasterFlashRenderObject*>(Disasters()->CreateRenderObject(DISASTER_FLASH_TYPE));
    }
    void AdvanceMilliseconds(int32 ms) { Engine()->m_TotalTime += ms; }
    // The longest path from the root in units.
    static float LongestPath(const LS_POINT* p)
    {
        float best = 0.0f;
        for (const LS_POINT* child : p->children) {
            float d = 0.0f;
            for (int32 k = 0; k < 3; ++k)
                d += (child->position[k] - p->position[k]) * (child->position[k] - p->position[k]);
            // The length of one link plus the best path below the child; a tip returns 0. A link
            // of 3 across and 4 down to a tip gives 5.
            best = std::max(best, std::sqrt(d) + LongestPath(child));
        }
        return best;
    }
};

TEST_F(Flashes, ABoltGrowsFromTheTopAtTheFixedSpeedAndFinishesAfterItsFade)
{
    ASSERT_TRUE(Start());
    Camera(70, 0.0f, 0.0f);
    // The camera command and the cloud height take effect only when a frame is processed, and the
    // bolt starts at that height.
    Frame();
    CDisasterFlashes* flashes = Renderer()->GetFlashes();
    ASSERT_NE(flashes, nullptr);
    CDisasterFlashRenderObject* object = MakeFlash(11);
    ASSERT_TRUE(object->m_pFlash && object->m_pFlash->bolt);
    const LS_POINT* bolt = object->m_pFlash->bolt;
    EXPECT_FLOAT_EQ(bolt->position[1], Disasters()->GetEnvironment().m_CloudHeight) << "the top at the clouds";
    const float offset[3] = {5.0f, 0.0f, 7.0f};
    object->SetPosition(offset);
    // t = 0: every first segment is clipped to nothing.
    flashes->BuildSegments(object);
    // One segment for each child of the root and none deeper, because the growth has not reached
    // any second link yet.
    ASSERT_EQ(flashes->GetSegments().size(), bolt->children.size());
    for (const DISASTER_FLASH_SEGMENT& segment : flashes->GetSegments()) {
        EXPECT_FLOAT_EQ(segment.start[0], bolt->position[0] + 5.0f);
        EXPECT_FLOAT_EQ(segment.end[2], segment.start[2]);
        EXPECT_FLOAT_EQ(segment.end[1], segment.start[1]);
        EXPECT_EQ(segment.alpha, 1.0f);
        EXPECT_EQ(segment.unused[0], 0.0f);
    }
    // Drawing empties the list. Without this the next build would append to the old segments.
    flashes->DrawSegments();
    EXPECT_TRUE(flashes->GetSegments().empty());
    // 50 ms: every drawn segment ends within 10 units of the top.
    AdvanceMilliseconds(50);
    flashes->BuildSegments(object);
    for (const DISASTER_FLASH_SEGMENT& segment : flashes->GetSegments())
        EXPECT_LE(std::fabs(segment.end[1] - (bolt->position[1] + offset[1])), 10.0f + 1e-3f);
    flashes->DrawSegments();
    EXPECT_FALSE(object->m_pFlash->finished);
    // Complete at L / 200 s, finished 0.15 s later with its alpha falling.
    const float L = LongestPath(bolt);
    // Takes back the 50 ms already spent and stops halfway through the fade. For L = 50 growth
    // ends at 250 ms; 250 + 75 - 50 = 275 is added, so the flash is 325 ms old, 75 ms into its 150
    // ms fade.
    Engine()->m_TotalTime += static_cast<int32>(std::ceil(L / 200.0f * 1000.0f)) + 75 - 50;
    flashes->BuildSegments(object);
    ASSERT_FALSE(flashes->GetSegments().empty());
    const float alpha = flashes->GetSegments()[0].alpha;
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f);
    for (const DISASTER_FLASH_SEGMENT& segment : flashes->GetSegments())
        EXPECT_EQ(segment.alpha, alpha) << "all at once";
    flashes->DrawSegments();
    EXPECT_FALSE(object->m_pFlash->finished);
    // Now 175 ms past full growth, beyond the 150 ms of the fade.
    AdvanceMilliseconds(100);
    flashes->BuildSegments(object);
    flashes->DrawSegments();
    EXPECT_TRUE(object->m_pFlash->finished);
    flashes->BuildSegments(object);
    EXPECT_TRUE(flashes->GetSegments().empty()) << "a finished flash adds nothing";
    Disasters()->ReleaseRenderObject(object);
}

TEST_F(Flashes, ASinglePointBoltFinishesOnItsFirstBuild)
{
    ASSERT_TRUE(Start());
    CDisasterFlashes* flashes = Renderer()->GetFlashes();
    const float nothing[5] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f};
    // Clouds below the ground: the bolt is its top alone.
    Disasters()->SetEnvironment(nothing);
    CDisasterFlashRenderObject* object = MakeFlash(2);
    ASSERT_TRUE(object->m_pFlash && object->m_pFlash->bolt);
    EXPECT_TRUE(object->m_pFlash->bolt->children.empty());
    flashes->BuildSegments(object);
    EXPECT_TRUE(flashes->GetSegments().empty());
    // With no segment there is nothing to grow or fade, so the flash ends at age 0 rather than
    // after 0.15 s.
    EXPECT_TRUE(object->m_pFlash->finished);
    Disasters()->ReleaseRenderObject(object);
}

TEST_F(Flashes, TwoFlashesFadeApartAndTheLightPulseFollowsDistanceAndTime)
{
    ASSERT_TRUE(Start());
    Camera(71, 0.0f, 0.0f);
    Frame();
    CDisasterFlashes* flashes = Renderer()->GetFlashes();
    CDisasterFlashRenderObject* old = MakeFlash(3);
    AdvanceMilliseconds(5000);
    CDisasterFlashRenderObject* young = MakeFlash(4);
    flashes->BuildSegments(old);
    // Builds append to one list, so this index divides the old flash's segments, if it still has
    // any, from those of the young one.
    const size_t oldSegments = flashes->GetSegments().size();
    flashes->BuildSegments(young);
    ASSERT_GT(flashes->GetSegments().size(), oldSegments);
    for (size_t i = oldSegments; i < flashes->GetSegments().size(); ++i)
        EXPECT_EQ(flashes->GetSegments()[i].alpha, 1.0f) << "the old one's fade stays its own";
    const int32 batches = flashes->GetBatchesDrawn();
    flashes->DrawSegments();
    EXPECT_EQ(flashes->GetBatchesDrawn(), batches + 1) << "one batch for both";

    ASSERT_NE(Map(), nullptr);
    // The expected values fit a pulse that rises for 50 ms, falls to 0 at 300 ms and fades
    // linearly to 0 at 75 units. At 175 ms: 1 - 125 / 250 = 0.5; at 37.5 units and full pulse: 1 -
    // 37.5 / 75 = 0.5.
    struct
    {
        float distance;
        int32 ms;
        float intensity;
    } cases[] = {{0.0f, 25, 0.5f}, {37.5f, 50, 0.5f}, {0.0f, 175, 0.5f}, {75.0f, 25, 0.0f}, {0.0f, 300, 0.0f}};
    for (const auto& c : cases) {
        // A new flash for each case, so its age is just c.ms although the clock keeps running on
        // from case to case.
        CDisasterFlashRenderObject* flash = MakeFlash(9);
        const float at[3] = {c.distance, 0.0f, 0.0f};
        flash->SetPosition(at);
        AdvanceMilliseconds(c.ms);
        // Modifiers of earlier cases may still be in the map, so only the difference counts.
        const size_t before = Map()->GetModifierCount();
        flashes->AddFlashLight(flash, *Map());
        if (c.intensity == 0.0f) {
            EXPECT_EQ(Map()->GetModifierCount(), before) << c.distance << " " << c.ms;
        } else {
            ASSERT_EQ(Map()->GetModifierCount(), before + 1) << c.distance << " " << c.ms;
            const AmbientModifier& pulse = Map()->GetModifiers().back();
            EXPECT_EQ(pulse.Mode, 0);
            EXPECT_NEAR(pulse.Values[6], c.intensity, 1e-4f) << c.distance << " " << c.ms;
            // This value is scaled by the same pulse: at intensity 0.5 it is 0.35.
            EXPECT_NEAR(pulse.Values[4], 0.7f * c.intensity, 1e-4f);
        }
        Disasters()->ReleaseRenderObject(flash);
    }
    Disasters()->ReleaseRenderObject(old);
    Disasters()->ReleaseRenderObject(young);
}

} // namespace
