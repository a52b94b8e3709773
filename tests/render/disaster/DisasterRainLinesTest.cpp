// The rain trickles on the screen: spawning by the rain amount, the drops'
// motion along their curves, the fade, the trail chunks and the drawing in
// the 0x200 pass only.

#include "render/environment/CoastManager.h"
#include "tests/render/disaster/DisasterTestSupport.h"

#include <cmath>
#include <vector>

using namespace QuorTest;

namespace
{

// Drives the trickles without whole frames: a frame's update would set the rain back to 0 when no
// storm is submitted.
class RainLines : public DisasterEngine
{
protected:
    CDisasterRainLines* Lines() const { return Renderer()->GetRainLines(); }
    // The environment as the storms would leave it, then one update.
    void Step(float rain, int32 milliseconds)
    {
        // The rain must be written before Update, which decides from it whether a new trickle may
        // start.
        Disasters()->GetEnvironment().m_RainAmount = rain;
        Engine()->m_FrameTime = milliseconds;
        Lines()->Update();
    }
};

TEST_F(RainLines, FullRainMakesATrickleEveryPointFourSecondsAndALongFrameOnlyOne)
{
    ASSERT_TRUE(Start());
    // Below the clouds.
    Camera(100, 0.0f, 0.0f, 10.0f);
    Frame();
    // Trickles are made only below the clouds, so this precondition is checked before any are
    // counted.
    ASSERT_LT(ActiveCamera()->GetPosition()[1], Disasters()->GetEnvironment().m_CloudHeight);
    ASSERT_TRUE(Lines()->GetTrickles().empty());
    // 80 frames of 50 ms are 4 s. With the first trickle after nine frames and one every eight
    // after that, (80 - 9) / 8 gives 8 more, 9 in all; rounding of the clock can make it 10.
    for (int32 i = 0; i < 80; ++i)
        Step(1.0f, 50);
    // The clock passes 0.4 s first after nine frames, then every eight.
    const size_t made = Lines()->GetTrickles().size();
    EXPECT_GE(made, 9u);
    EXPECT_LE(made, 10u);
    // Two seconds hold five intervals of 0.4 s, yet a single trickle may appear.
    Step(1.0f, 2000);
    EXPECT_EQ(Lines()->GetTrickles().size(), made + 1) << "one a frame however long the frame";
    // Light rain makes none; trickles that exist run on.
    const size_t before = Lines()->GetTrickles().size();
    // 0.39 is too little rain to start a trickle. The count may still fall, as old trickles can
    // finish and be removed in these 2 s.
    for (int32 i = 0; i < 40; ++i)
        Step(0.39f, 50);
    EXPECT_LE(Lines()->GetTrickles().size(), before);
    // NaN is the only value that is not equal to itself, so this comparison fails for NaN alone.
    EXPECT_EQ(Lines()->m_SpawnClock, Lines()->m_SpawnClock) << "not NaN";
}

TEST_F(RainLines, AboveTheCloudsTheClockStaysAtZeroAndNothingIsMade)
{
    ASSERT_TRUE(Start());
    // A height of 90 is well above the clouds, which lie at 41 for this field of view.
    Camera(101, 0.0f, 0.0f, 90.0f);
    Frame();
    for (int32 i = 0; i < 40; ++i)
        Step(1.0f, 100);
    EXPECT_TRUE(Lines()->GetTrickles().empty());
    // The 4 s spent up here must not be saved up, or a trickle would appear at once when the
    // camera comes down.
    EXPECT_EQ(Lines()->m_SpawnClock, 0.0f);
}

TEST_F(RainLines, ANewTrickleTakesItsShapeFromTheDrawsInThePartsOrder)
{
    ASSERT_TRUE(Start());
    for (int32 n = 0; n < 20; ++n) {
        Platform::CrtSrand(static_cast<uint32>(100 + n));
        // The same draws the trickle takes.
        float u[11];
        // 32767 is the largest value the generator returns, so u runs from 0 to 1 with both ends
        // included.
        for (float& value : u)
            value = static_cast<float>(Platform::CrtRand()) / 32767.0f;
        // Seeded again so that SpawnTrickle sees the same eleven numbers. One draw more, less or
        // out of order would shift the values that follow and break the checks.
        Platform::CrtSrand(static_cast<uint32>(100 + n));
        const CDisasterRainLines::STrickle* trickle = Lines()->SpawnTrickle();
        EXPECT_FLOAT_EQ(trickle->width, (u[0] + 1.0f) * 0.01f);
        // g runs from 0.35 to 0.9, which gives the 7 to 18 points checked below. For u[3] = 0.5, g
        // is 0.625 and 12.5 is cut to 12 points.
        const float g = u[3] * 0.55f + 0.35f;
        const size_t count = static_cast<size_t>(g * 20.0f);
        ASSERT_EQ(trickle->path.size(), count);
        EXPECT_GE(count, 7u);
        EXPECT_LE(count, 18u);
        const float x0 = u[4] * 1.6f - 0.8f;
        const float y0 = u[5] * 1.5f - 0.6f;
        // The curve starts at the first control point and ends at the fifth.
        EXPECT_NEAR(trickle->path.front().x, x0 + (u[6] - 0.5f) * 0.08f, 1e-5f);
        EXPECT_NEAR(trickle->path.front().y, y0, 1e-5f);
        EXPECT_NEAR(trickle->path.back().x, x0 + (u[10] - 0.5f) * 0.08f, 1e-5f);
        // Four steps of g / 4 each, so the whole curve falls by g. The sideways shift of a control
        // point is at most 0.04 either way.
        EXPECT_NEAR(trickle->path.back().y, y0 - 4.0f * g * 0.25f, 1e-5f);
        for (size_t i = 1; i < count; ++i)
            EXPECT_LT(trickle->path[i].y, trickle->path[i - 1].y) << "downwards";
        EXPECT_EQ(trickle->alpha, 1.0f);
        EXPECT_EQ(trickle->speed, 0.0f);
        EXPECT_EQ(trickle->lifetime, 1.0f);
        EXPECT_TRUE(trickle->trail.empty());
    }
}

TEST_F(RainLines, TheDropGathersSpeedRunsToTheEndAndFadesForExactlyItsLifetime)
{
    CDisasterRainLines::STrickle trickle;
    trickle.path = {{0.0f, 0.5f}, {0.0f, 0.4f}, {0.0f, 0.3f}};
    // The speed grows first and then moves the drop: 0.05 x 0.5 = 0.025, and 0.025 x 0.5 = 0.0125,
    // so y goes from 0.5 to 0.4875.
    CDisasterRainLines::AdvanceTrickle(trickle, 0.5f);
    // One record stays at the start and the last one moves with the drop, so a trail has two
    // points from its first step.
    ASSERT_EQ(trickle.trail.size(), 2u) << "the first point twice";
    EXPECT_FLOAT_EQ(trickle.speed, 0.025f);
    EXPECT_NEAR(trickle.trail.back().y, 0.5f - 0.025f * 0.5f, 1e-6f);
    EXPECT_EQ(trickle.trail.front().y, 0.5f) << "the trail keeps its start";
    EXPECT_EQ(trickle.trail.back().one, 1.0f);
    EXPECT_EQ(trickle.trail.back().zero, 0.0f);
    EXPECT_EQ(trickle.nextPoint, 1);
    // A long step passes a path point: a trail record is left there.
    trickle.speed = 0.5f;
    CDisasterRainLines::AdvanceTrickle(trickle, 0.3f);
    EXPECT_EQ(trickle.nextPoint, 2);
    ASSERT_EQ(trickle.trail.size(), 3u);
    EXPECT_FLOAT_EQ(trickle.trail[1].y, 0.4f);
    int32 steps = 0;
    // The step limit keeps the test from hanging if the drop never arrives.
    while (!trickle.finished && steps++ < 100)
        CDisasterRainLines::AdvanceTrickle(trickle, 0.1f);
    ASSERT_TRUE(trickle.finished);
    EXPECT_NEAR(trickle.trail.back().y, 0.3f, 1e-6f) << "the drop stops at the last point";
    // Time spent running does not count towards the fade, which starts from 0 once the drop has
    // arrived.
    EXPECT_EQ(trickle.elapsed, 0.0f);
    // A lifetime of 1 s loses 0.25 with each step. The second 0 shows that alpha stops there and
    // does not go negative.
    for (float expected : {0.75f, 0.5f, 0.25f, 0.0f, 0.0f}) {
        CDisasterRainLines::AdvanceTrickle(trickle, 0.25f);
        EXPECT_NEAR(trickle.alpha, expected, 1e-6f);
    }
    // Paths of fewer than two points are left alone.
    CDisasterRainLines::STrickle single;
    single.path = {{0.0f, 0.0f}};
    // With one point there is no stretch to run along, so even the speed must stay untouched.
    CDisasterRainLines::AdvanceTrickle(single, 1.0f);
    EXPECT_TRUE(single.trail.empty());
    EXPECT_EQ(single.speed, 0.0f);
}

TEST_F(RainLines, LongTrailsAreDrawnInChunksThatShareTheirEndPoints)
{
    // Each chunk starts on the last point of the one before, or the strip would show a gap. For
    // 100 points: 0 to 43, 43 to 86 and 86 to 99. A single point makes no line and so no chunk.
    struct
    {
        int32 count;
        std::vector<std::pair<int32, int32>> chunks;
    } cases[] = {
        {1, {}},
        {2, {{0, 2}}},
        {18, {{0, 18}}},
        {44, {{0, 44}}},
        {45, {{0, 44}, {43, 2}}},
        {100, {{0, 44}, {43, 44}, {86, 14}}},
    };
    for (const auto& c : cases) {
        const std::vector<CDisasterRainLines::SChunk> chunks = CDisasterRainLines::TrailChunks(c.count, 44);
        // The sizes must match before the loop indexes both lists.
        ASSERT_EQ(chunks.size(), c.chunks.size()) << c.count;
        for (size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].first, c.chunks[i].first) << c.count << " " << i;
            EXPECT_EQ(chunks[i].count, c.chunks[i].second) << c.count << " " << i;
        }
    }
}

TEST_F(RainLines, TheTrailShaderTakesTheCoastArraySizeAndDrawsOnlyInTheScreenPass)
{
    ASSERT_TRUE(Start());
    auto* coast = dynamic_cast<CCoastManager*>(Engine()->GetManager(MANAGER_COAST));
    ASSERT_NE(coast, nullptr);
    EXPECT_EQ(Lines()->GetArraySize(), coast->GetInstancesPerDraw());
    EXPECT_EQ(Lines()->GetArraySize(), 44);
    ASSERT_NE(coast->GetIndexVertexBuffer(), nullptr) << "the trails' strip buffer";
    ASSERT_NE(Lines()->GetTrailShader(), nullptr) << "disaster_rain.fx compiles with RAINLINE_ARRAY_SIZE";
    ASSERT_NE(Lines()->GetHeadShader(), nullptr);
    EXPECT_NE(Lines()->GetTrailShader(), Lines()->GetHeadShader()) << "two compilations of the file";
    Camera(102, 0.0f, 0.0f, 10.0f);
    Frame();
    // One trickle is advanced until it has a trail and the other is left new, so a single draw
    // shows both cases.
    CDisasterRainLines::STrickle* trickle = Lines()->SpawnTrickle();
    CDisasterRainLines::STrickle* fresh = Lines()->SpawnTrickle();
    for (int32 i = 0; i < 10; ++i)
        CDisasterRainLines::AdvanceTrickle(*trickle, 0.5f);
    ASSERT_GE(trickle->trail.size(), 2u);
    const uint32 saved = Engine()->GetPassFlags();
    Renderer()->NewFrame();
    Engine()->SetPassFlags(0x1u);
    // The counter runs on over all draws, so later checks compare with this starting value.
    const int32 heads = Lines()->GetHeadBatches();
    Renderer()->Render();
    EXPECT_EQ(Lines()->GetHeadBatches(), heads) << "not in the scene pass";
    Engine()->SetPassFlags(CDisasterRenderer::kRainLinePass);
    // Inside the device's frame, as the engine's passes draw.
    ASSERT_EQ(Engine()->m_pDevice->BeginFrame(0), 1);
    Renderer()->Render();
    Engine()->m_pDevice->EndFrame(0);
    EXPECT_EQ(Lines()->GetHeadBatches(), heads + 1) << "all heads in one batch";
    EXPECT_GT(Lines()->GetTrailDraws(), 0);
    // A path has at most 18 points, so a trail stays well under 44 and fits in one chunk.
    ASSERT_EQ(Lines()->GetLastChunks().size(), 1u) << "only the trickle with a trail";
    EXPECT_EQ(Lines()->GetLastChunks()[0].count, static_cast<int32>(trickle->trail.size()));
    const std::vector<float>& head = Lines()->GetHeads();
    // Four floats for each trickle, in the order they were made: x, y and width come first, so the
    // second one starts at index 4.
    ASSERT_EQ(head.size(), 8u);
    EXPECT_EQ(head[0], trickle->trail.back().x);
    EXPECT_EQ(head[1], trickle->trail.back().y);
    EXPECT_EQ(head[2], trickle->width);
    // Screen coordinates run from -1 to 1, so -2 keeps the head out of view while its slot in the
    // batch stays filled.
    EXPECT_EQ(head[4], -2.0f) << "a trickle without a trail is off the screen";
    EXPECT_EQ(head[5], -2.0f);
    EXPECT_EQ(head[6], fresh->width);
    Engine()->SetPassFlags(saved);
}

} // namespace
