// The sand drifts of the ground effect manager through their commands on
// the headless engine: the densities and sides of their points, the groups
// and their boxes, hiding with its strict square, the fade over 15 s, the
// joints between drifts in the frame's strip list, and the renderer's
// batches of up to 103 segments.

#include "render/core/RenderCommands.h"
#include "render/environment/GroundEffectManager.h"
#include "render/environment/GroundEffectRenderer.h"
#include "tests/render/environment/EnvironmentEngineFixture.h"
#include "tests/render/environment/EnvironmentTestSupport.h"

#include <gtest/gtest.h>

#include "platform/CrtRandom.h"
#include "render/environment/LakeManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{

using namespace QuorTest;

// The drifts are made, hidden and removed through render commands, which take effect with the next
// Frame(). The getters reach into the manager and the renderer to read the result.
class GroundEffects : public EnvironmentEngineFixture
{
protected:
    CGroundEffectManager* Ground() const
    {
        return dynamic_cast<CGroundEffectManager*>(Engine()->GetManager(MANAGER_GROUNDEFFECT));
    }
    CGroundEffectRenderer* Renderer() const
    {
        return dynamic_cast<CGroundEffectRenderer*>(Engine()->m_Renderers[RENDERER_GROUNDEFFECT]);
    }
    // x, y, z, w records.
    void Drift(int32 id, int32 key, float density, const std::vector<float>& points)
    {
        // The command's payload in order: id, group key, two floats of which the second is the
        // density, the number of points, then four floats a point. An empty vector gives a count
        // of 0 and no bytes after it.
        const float settings[2] = {0.5f, density};
        CCommand(Writer(), RC_ADD_SANDBANK)
            .Int(id)
            .Int(key)
            .Bytes(settings, sizeof(settings))
            .Int(static_cast<int32>(points.size() / 4))
            .Bytes(points.data(), static_cast<uint32>(points.size() * sizeof(float)));
    }
    // The square runs from the centre by half to either side, in x and z. A show takes back one
    // earlier hide, so the calls are counted and are not a plain switch.
    void Hide(float x, float z, float half, bool show)
    {
        const float centre[2] = {x, z};
        const uint8 flag = show ? 1 : 0;
        CCommand(Writer(), RC_BLOCK_SANDBANKS).Bytes(centre, sizeof(centre)).Float(half).Bytes(&flag, 1);
    }
    void LookAtTheShore()
    {
        const float eye[3] = {10.0f, 30.0f, -10.0f};
        const float target[3] = {10.0f, 0.0f, 10.0f};
        CurrentCamera(Writer(), 80, eye, target);
    }
    // Gives the newest drift of the key, or null. Empty groups are passed over, since a group can
    // stay in the list without members.
    SAND_DRIFT* Only(int32 key) const
    {
        for (auto* group : Ground()->GetSandGroups())
            if (group->Key == key && !group->Members.empty())
                return group->Members.back();
        return nullptr;
    }
    // A straight drift along x of n points one apart.
    static std::vector<float> Line(int32 n, float z, float w = 1.0f)
    {
        // The points step by 0.1 in x: three of them lie at 0, 0.1 and 0.2, and 105 reach 10.4.
        std::vector<float> points;
        for (int32 i = 0; i < n; ++i)
            for (float f : {float(i) * 0.1f, 0.0f, z, w})
                points.push_back(f);
        return points;
    }
};

} // namespace

// Four drifts under two keys cover the shapes that matter: two points, three points with a corner,
// no points, and two equal points whose segment has no direction.
TEST_F(GroundEffects, SandDriftEndsOfLongerDriftsHaveNoDensityAndEverySideFollowsItsSegment)
{
    ASSERT_TRUE(Start());
    Drift(1, 7, 0.8f, {0, 0, 0, 2, 3, 0, 4, 2});
    Drift(2, 7, 0.8f, {0, 0, 0, 1, 4, 0, 0, 1, 4, 1, 3, 1});
    Drift(3, 9, 0.8f, {});
    Drift(4, 9, 0.8f, {1, 0, 1, 1, 1, 0, 1, 1});
    Frame();
    // The groups stand in the order in which their keys were first used: 7, then 9.
    ASSERT_EQ(Ground()->GetSandGroups().size(), 2u);
    const auto* group = Ground()->GetSandGroups()[0];
    ASSERT_EQ(group->Members.size(), 2u);
    const SAND_DRIFT* two = group->Members[0];
    EXPECT_EQ(two->Vertices[0].Density, 0.8f);
    EXPECT_EQ(two->Vertices[1].Density, 0.8f);
    // The segment (3, 4) has the ground normal (-4, 3) / 5 on both ends.
    for (const SANDDRIFT_VERTEX& v : two->Vertices) {
        EXPECT_FLOAT_EQ(v.SideX, -0.8f);
        EXPECT_FLOAT_EQ(v.SideZ, 0.6f);
        EXPECT_EQ(v.W, 2.0f);
        EXPECT_EQ(v.Reserved, 0.0f);
    }
    const SAND_DRIFT* three = group->Members[1];
    // With three points the ends go to 0, so the strip fades in and out along its length. The
    // two-point drift above keeps 0.8, as it has no inner point and would otherwise vanish.
    EXPECT_EQ(three->Vertices[0].Density, 0.0f);
    EXPECT_EQ(three->Vertices[1].Density, 0.8f);
    EXPECT_EQ(three->Vertices[2].Density, 0.0f);
    // Every vertex but the last takes its outgoing segment's normal.
    EXPECT_FLOAT_EQ(three->Vertices[0].SideX, 0.0f);
    EXPECT_FLOAT_EQ(three->Vertices[0].SideZ, 1.0f);
    // The normal of a segment (dx, dz) is (-dz, dx) over its length, on the ground plane. From (4,
    // 0) to (4, 3) that is (-3, 0) / 3 = (-1, 0); the rise of 1 in y does not count. The last
    // vertex has no outgoing segment and repeats this one.
    EXPECT_FLOAT_EQ(three->Vertices[1].SideX, -1.0f);
    EXPECT_FLOAT_EQ(three->Vertices[1].SideZ, 0.0f);
    EXPECT_FLOAT_EQ(three->Vertices[2].SideX, -1.0f);
    EXPECT_FLOAT_EQ(three->Vertices[2].SideZ, 0.0f);
    // The group's box joins those of its members: x reaches 4 by the second drift, z reaches 4 by
    // the first.
    EXPECT_EQ(group->BoxMin[0], 0.0f);
    EXPECT_EQ(group->BoxMax[0], 4.0f);
    EXPECT_EQ(group->BoxMax[2], 4.0f);
    // No points: an empty box; two equal points: no side, the density stays.
    const SAND_DRIFT* none = Ground()->GetSandGroups()[1]->Members[0];
    // A minimum above the maximum marks a box that holds nothing.
    EXPECT_EQ(none->PointCount, 0);
    EXPECT_GT(none->BoxMin[0], none->BoxMax[0]);
    const SAND_DRIFT* same = Ground()->GetSandGroups()[1]->Members[1];
    // The segment has length 0, so dividing by it would give NaN; the side has to come out as
    // zero.
    EXPECT_EQ(same->Vertices[1].SideX, 0.0f);
    EXPECT_EQ(same->Vertices[1].SideZ, 0.0f);
    EXPECT_EQ(same->Vertices[1].Density, 0.8f);
    // Removing one recomputes the box; removing with an unknown key makes an
    // empty group.
    CCommand(Writer(), RC_REMOVE_SANDBANK).Int(2);
    Frame();
    EXPECT_EQ(group->Members.size(), 1u);
    // With the second drift gone x falls back to 3, the end of the first, while z stays at 4. A
    // box that could just grow would still say 4 in x.
    EXPECT_EQ(group->BoxMax[2], 4.0f);
    EXPECT_EQ(group->BoxMax[0], 3.0f);
    // This drift lives on the stack and was not added to the manager, so the call must not free
    // it. Looking for its key is what leaves the empty third group.
    SAND_DRIFT stray;
    stray.Key = 99;
    Ground()->DeleteSandDrift(&stray);
    ASSERT_EQ(Ground()->GetSandGroups().size(), 3u);
    EXPECT_TRUE(Ground()->GetSandGroups()[2]->Members.empty());
}

TEST_F(GroundEffects, SandDriftHidingCountsRequestsInAStrictSquareAndFadesOverFifteenSeconds)
{
    ASSERT_TRUE(Start());
    LookAtTheShore();
    // The three points give an inner one, the one vertex whose density is not 0 and can show the
    // fade.
    Drift(1, 7, 1.0f, Line(3, 10.0f));
    Frame();
    SAND_DRIFT* drift = Only(7);
    ASSERT_NE(drift, nullptr);
    // The box is x 0 .. 0.2 at z 10: a square whose edge only touches it does nothing.
    Hide(-1.0f, 10.0f, 1.0f, false);
    Frame();
    EXPECT_EQ(drift->HideCount, 0) << "touching is not overlapping";
    // The three requests run in their order within one frame: 1, 2, then back to 1.
    Hide(0.1f, 10.0f, 0.5f, false);
    Hide(0.1f, 10.0f, 0.5f, false);
    Hide(0.1f, 10.0f, 0.5f, true);
    Frame();
    EXPECT_EQ(drift->HideCount, 1) << "hidden twice, shown once";
    // One more show than there are hides left: the count goes from 1 to 0 and must stay there. At
    // -1 the next hide would have no effect.
    Hide(0.1f, 10.0f, 0.5f, true);
    Hide(0.1f, 10.0f, 0.5f, true);
    Frame();
    EXPECT_EQ(drift->HideCount, 0);

    // The fade by the engine's frame time, in whole steps.
    Engine()->m_FrameTime = 5000;
    // State and frame time are set by hand and the update is called directly, so one call is one
    // step of exactly 5 s.
    drift->HideCount = 1;
    drift->Fade = 0.0f;
    Ground()->UpdateSandDrifts();
    EXPECT_FLOAT_EQ(drift->Fade, 5.0f);
    ASSERT_EQ(Ground()->GetFrameStrip().size(), 3u);
    // The fade scales the density of the inner vertex: 1 - 5 / 15 = 0.667. The end vertices are 0
    // either way and would show nothing.
    EXPECT_FLOAT_EQ(Ground()->GetFrameStrip()[1].Density, 1.0f - 5.0f / 15.0f);
    // Two more steps take the fade from 5 over 10 to 15, where the factor 1 - 15 / 15 is 0.
    Ground()->UpdateSandDrifts();
    Ground()->UpdateSandDrifts();
    EXPECT_FLOAT_EQ(drift->Fade, 15.0f);
    EXPECT_TRUE(Ground()->GetFrameStrip().empty()) << "faded out: not drawn";
    // No longer hidden, the drift fades back at the same rate, 15 - 5 = 10, and is in the strip
    // again as soon as it is below 15.
    drift->HideCount = 0;
    Ground()->UpdateSandDrifts();
    EXPECT_FLOAT_EQ(drift->Fade, 10.0f);
    EXPECT_EQ(Ground()->GetFrameStrip().size(), 3u);
}

TEST_F(GroundEffects, SandDriftStripsOfTheViewAreOnePolylineJoinedByZeroWidthVertices)
{
    ASSERT_TRUE(Start());
    LookAtTheShore();
    // Different widths and z values make it possible to tell from a vertex which drift it came
    // from.
    Drift(1, 7, 1.0f, Line(2, 10.0f, 3.0f));
    Drift(2, 7, 1.0f, Line(3, 12.0f, 2.0f));
    // Far behind the camera.
    Drift(3, 8, 1.0f, {0, 0, -500, 1, 1, 0, -500, 1});
    Frame();
    const std::vector<SANDDRIFT_VERTEX>& strip = Ground()->GetFrameStrip();
    // Two points, two joint vertices, three points; the drift behind the camera adds neither
    // points nor a joint.
    ASSERT_EQ(strip.size(), 2u + 2u + 3u);
    EXPECT_EQ(strip[1].W, 3.0f);
    // The joint repeats the last vertex of the first drift and then the first vertex of the
    // second, both with width 0. The segment from strip[2] to strip[3] crosses the gap without
    // covering any area, and those next to it have no length, so one strip can hold both drifts.
    EXPECT_EQ(strip[2].X, strip[1].X);
    EXPECT_EQ(strip[2].W, 0.0f);
    EXPECT_EQ(strip[3].Z, 12.0f);
    EXPECT_EQ(strip[3].W, 0.0f);
    EXPECT_EQ(strip[3].Density, 0.0f) << "the second drift's first point";
    EXPECT_EQ(strip[4].W, 2.0f);
}

TEST_F(GroundEffects, GroundEffectRendererDrawsUpTo103SegmentsADrawStartingAgainOnTheLastVertex)
{
    ASSERT_TRUE(Start());
    LookAtTheShore();
    const struct
    {
        // n points make n - 1 segments. One point gives no draw; 104 points fill one draw with 103
        // segments; 105 points need a second draw of one segment. That one starts at vertex 103,
        // where the first draw ended, so the line has no gap.
        int32 points;
        std::vector<std::pair<int32, int32>> batches;
    } cases[] = {{1, {}}, {2, {{0, 1}}}, {104, {{0, 103}}}, {105, {{0, 103}, {103, 1}}}};
    int32 id = 1;
    for (const auto& c : cases) {
        Drift(id, 7, 1.0f, Line(c.points, 10.0f));
        Frame();
        // A second frame, so that the batches read below come from a frame which began with the
        // drift already in place.
        Frame();
        ASSERT_EQ(int32(Ground()->GetFrameStrip().size()), c.points);
        std::vector<std::pair<int32, int32>> got;
        for (const auto& b : Renderer()->GetLastBatches())
            got.push_back({b.First, b.Segments});
        EXPECT_EQ(got, c.batches) << c.points;
        // The removal is carried out in the next case's first frame, together with the new drift,
        // so the strip there holds the points of one case.
        CCommand(Writer(), RC_REMOVE_SANDBANK).Int(id++);
    }
    // Without a sand texture the strips are still drawn.
    EXPECT_EQ(Ground()->GetSandTexture(), nullptr);
    ASSERT_NE(Ground()->GetSandShader(), nullptr);
    EXPECT_FLOAT_EQ(Constant("cSandSettings")[0], 2.0f);
}

TEST_F(GroundEffects, GroundEffectRendererLightsTheDriftsLineOnScreenAndNothingBesideIt)
{
    ASSERT_TRUE(Start());
    // Seen from the south at 42 degrees, the drift's line through the middle.
    const float eye[3] = {10.0f, 20.0f, -10.0f};
    // The drift added later runs through this target point, so it crosses the middle of the
    // picture, row 32 and column 32.
    const float target[3] = {10.0f, 2.0f, 10.0f};
    CurrentCamera(Writer(), 80, eye, target);
    Frame();
    const int32 size = 64;
    // Adds up the distance from the clear colour over blue, green and red and leaves out alpha; up
    // to 24 still counts as background. The row length of 64 is fixed here, so the size of the
    // picture is checked before the first call.
    auto differs = [](const std::vector<uint8>& frame, int32 x, int32 y) {
        const uint8* p = frame.data() + (size_t(y) * 64 + size_t(x)) * 4;
        return std::abs(int32(p[0]) - kClearB) + std::abs(int32(p[1]) - kClearG) + std::abs(int32(p[2]) - kClearR) > 24;
    };
    UINT w = 0;
    UINT h = 0;
    const std::vector<uint8> bare = ReadPixels(Device()->GetBackBufferSurface(), &w, &h);
    ASSERT_EQ(w, UINT(size));
    ASSERT_EQ(bare.size(), size_t(size) * size * 4);
    // Shows that the column is plain background first, so what is lit later comes from the drift.
    for (int32 y = 0; y < size; ++y)
        ASSERT_FALSE(differs(bare, 32, y)) << "nothing drawn without the drift, row " << y;
    // Two points keep their density: full along the whole line, width 1.
    Drift(1, 7, 1.0f, {4, 2, 10, 1, 16, 2, 10, 1});
    Frame();
    Frame();
    ASSERT_EQ(Ground()->GetFrameStrip().size(), 2u);
    const std::vector<uint8> frame = ReadPixels(Device()->GetBackBufferSurface(), &w, &h);
    ASSERT_EQ(frame.size(), size_t(size) * size * 4);
    for (int32 x = 20; x <= 44; ++x)
        EXPECT_TRUE(differs(frame, x, 32)) << "on the line at column " << x;
    int32 lit = 0;
    for (int32 y = 0; y < size; ++y) {
        const bool on = differs(frame, 32, y);
        lit += on ? 1 : 0;
        // Rows 24 to 40 are left to the strip and its edges; those above and below must still be
        // background.
        if (std::abs(y - 32) > 8) {
            EXPECT_FALSE(on) << "beside the line, row " << y;
        }
    }
    EXPECT_LE(lit, 8) << "a strip of width 1 is a few rows high";
    // The drift is 12 units long and ends inside the picture, so columns near either border must
    // stay unlit.
    for (int32 x : {2, 61})
        EXPECT_FALSE(differs(frame, x, 32)) << "beyond the drift's ends, column " << x;
}

namespace
{

// Keeps the drift helpers and the camera of GroundEffects and adds the same kind of access for fog
// banks.
class Fogbanks : public GroundEffects
{
protected:
    // The rectangle is four integers, 16 bytes, in the order low x, low z, high x, high z: {10,
    // 10, 14, 12} is 4 wide and 2 deep.
    void Fog(int32 id, int32 key, std::array<int32, 4> rectangle, const FOGBANK_SETTING& setting)
    {
        CCommand(Writer(), RC_ADD_FOGBANK)
            .Int(id)
            .Int(key)
            .Bytes(rectangle.data(), 16)
            .Bytes(&setting, sizeof(setting));
    }
    FOGBANK* Last(int32 key) const
    {
        for (auto* group : Ground()->GetFogGroups())
            if (group->Key == key && !group->Members.empty())
                return group->Members.back();
        return nullptr;
    }
    // Gives 0 both for a key without a group and for a group without members, so a refused bank
    // reads the same in either case.
    size_t Count(int32 key) const
    {
        for (auto* group : Ground()->GetFogGroups())
            if (group->Key == key)
                return group->Members.size();
        return 0;
    }
};

// The factor is 1 / 32767, so the highest value of the C runtime's generator becomes 1. Every call
// takes one number from the sequence, so the calls must stay in their order.
float R01() { return static_cast<float>(Platform::CrtRand()) * 0.00003051851f; }

} // namespace

// Seeds the generator, lets the manager make a bank, seeds it again with the same value and
// repeats the draws by hand. One draw more, fewer or in another place would shift the values that
// follow.
TEST_F(Fogbanks, FogbankSpritesAndMotionsFollowTheGeneratorInItsOrder)
{
    ASSERT_TRUE(Start());
    // The terrain is built in a frame of its own before the seed is set, so nothing it does can
    // use up numbers of the sequence.
    FlatTerrain(Writer(), 64, 2.0f);
    Frame();
    FOGBANK_SETTING setting;
    setting.Density = 0.5f;
    setting.Color[0] = 0.5f;
    Platform::CrtSrand(11);
    Fog(1, 7, {10, 10, 14, 12}, setting);
    Frame();
    FOGBANK* fog = Last(7);
    ASSERT_NE(fog, nullptr);
    ASSERT_EQ(fog->Sprites.size(), 4u) << "0.5 x 4 x 2 candidates, all in the ellipse's own rectangle";
    Platform::CrtSrand(11);
    for (size_t k = 0; k < 4; ++k) {
        // Seven draws a sprite, in this order: angle, radius, size, period, velocity, deflection,
        // phase.
        const float angle = R01() * 6.2831855f;
        const float r = R01();
        // The centre is (12, 11) and the half axes are 2 and 1. With r at most 1 the sprite stays
        // inside the ellipse that fills the rectangle.
        const float x = 12.0f + std::cos(angle) * r * 4.0f * 0.5f;
        const float z = 11.0f + std::sin(angle) * r * 2.0f * 0.5f;
        const float size = 4.0f + R01() * 2.0f;
        // 0.15915494 is 1 / (2 pi), so a cycle of 2 to 4 is stored divided by 2 pi. The phase
        // below multiplies by 2 pi again and falls anywhere within one such cycle.
        const float period = (2.0f + R01() * 2.0f) * 0.15915494f;
        const float velocity = 0.1f + R01() * 0.1f;
        const float deflection = 1.0f + R01();
        const float phase = R01() * period * 6.2831855f;
        const FOG_PARTICLE_MOTION& m = fog->Motions[k];
        EXPECT_FLOAT_EQ(m.BaseX, x) << k;
        EXPECT_FLOAT_EQ(m.BaseZ, z) << k;
        EXPECT_FLOAT_EQ(m.BaseY, 2.5f) << "half a unit over the ground";
        EXPECT_FLOAT_EQ(fog->Sprites[k].Size, size) << k;
        EXPECT_FLOAT_EQ(m.Period, period) << k;
        EXPECT_FLOAT_EQ(m.Velocity, velocity) << k;
        EXPECT_FLOAT_EQ(m.Deflection, deflection) << k;
        EXPECT_FLOAT_EQ(m.Phase, phase) << k;
        EXPECT_EQ(fog->Sprites[k].R, 0.5f);
    }
    // The box over the sprites, widened by the largest size.
    float lowest = 1e9f;
    for (const FOG_PARTICLE_MOTION& m : fog->Motions)
        lowest = std::min(lowest, m.BaseX);
    // The margin is 6, the highest size the draw can give (4 + 2), and not the largest size drawn
    // this time.
    EXPECT_FLOAT_EQ(fog->BoxMin[0], lowest - 6.0f);
    EXPECT_FLOAT_EQ(fog->BoxMax[1], 2.5f + 6.0f);
    // A density 0.5 over 30 x 20 draws 300 candidates.
    Fog(2, 8, {20, 20, 50, 40}, setting);
    Frame();
    ASSERT_NE(Last(8), nullptr);
    EXPECT_EQ(Last(8)->Sprites.size(), 300u);
}

TEST_F(Fogbanks, FogbankOverTheSameGroundOfTheSameKeyIsNotMadeAndSpritesFloatOverWaterAndLowGround)
{
    ASSERT_TRUE(Start());
    FlatTerrain(Writer(), 64, -3.0f);
    LakeParams lake;
    lake.Level = 1.0f;
    const float outline[8] = {30, 30, 40, 30, 40, 40, 30, 40};
    CCommand(Writer(), RC_ADD_LAKE).Int(70).Bytes(&lake, sizeof(lake)).Int(4).Bytes(outline, sizeof(outline));
    // The lake has to be there before the fog, because the height of a sprite comes from what lies
    // under it when the bank is made.
    Frame();
    FOGBANK_SETTING setting;
    Fog(1, 7, {10, 10, 20, 20}, setting);
    Fog(2, 7, {10, 10, 20, 20}, setting);
    Fog(3, 9, {10, 10, 20, 20}, setting);
    // Lies 2 inside the lake's outline on each side, so its sprites are over water throughout.
    Fog(4, 9, {32, 32, 38, 38}, setting);
    Frame();
    EXPECT_EQ(Count(7), 1u) << "the second over the same ground of its key gets no sprite";
    EXPECT_EQ(Count(9), 2u) << "another key over the same ground is made";
    // The ground at -3 is raised to 0 before the half unit is added: 0 + 0.5. Over the lake it is
    // the level 1 + 0.5.
    for (const FOG_PARTICLE& sprite : Last(7)->Sprites)
        EXPECT_FLOAT_EQ(sprite.Y, 0.5f) << "ground below 0";
    // Last gives the bank made last, which for key 9 is the one over the lake.
    for (const FOG_PARTICLE& sprite : Last(9)->Sprites)
        EXPECT_FLOAT_EQ(sprite.Y, 1.5f) << "over the lake's water";
}

TEST_F(Fogbanks, FogbankRectanglesThatAreReversedHugeOrWithoutDensityMakeNothingOrABoundedCloud)
{
    ASSERT_TRUE(Start());
    FlatTerrain(Writer(), 64, 0.0f);
    Frame();
    struct Case
    {
        const char* what;
        std::array<int32, 4> rectangle;
        float density;
        // The highest number of sprites allowed; 0 means that no bank may be made.
        size_t most;
    };
    // NaN fails every comparison, so a plain test for a density of 0 or less would let it through.
    // The overflowing row has sides of 4294967294, more than an int32 holds; 4096 is 64 x 64 at
    // density 1, the rectangle cut down to the terrain. The last row asks for about 4 x 10^12
    // sprites and has to stop at the manager's limit.
    const Case cases[] = {
        {"no density", {0, 0, 10, 10}, 0.0f, 0},
        {"no width", {5, 0, 5, 10}, 1.0f, 0},
        {"reversed", {10, 0, 0, 10}, 1.0f, 0},
        {"negative density", {0, 0, 10, 10}, -1.0f, 0},
        {"not a number", {0, 0, 10, 10}, std::nanf(""), 0},
        {"off the terrain", {1000, 1000, 1010, 1010}, 1.0f, 0},
        {"overflowing", {-2147483647, -2147483647, 2147483647, 2147483647}, 1.0f, 4096},
        {"huge density", {0, 0, 64, 64}, 1e9f, size_t(CGroundEffectManager::kMaxFogSprites)},
    };
    // A new key for each case: three rows use the same rectangle, and a second bank over the same
    // ground would be refused for its key and not for its density.
    int32 key = 100;
    for (const Case& c : cases) {
        FOGBANK_SETTING setting;
        setting.Density = c.density;
        Fog(key, key, c.rectangle, setting);
        Frame();
        EXPECT_LE(Count(key), c.most ? 1u : 0u) << c.what;
        // The bounds alone would also hold if nothing were made, so the two large cases must yield
        // a bank.
        if (c.most) {
            ASSERT_NE(Last(key), nullptr) << c.what;
        }
        if (Last(key)) {
            EXPECT_LE(Last(key)->Sprites.size(), c.most) << c.what;
        }
        ++key;
    }
}

TEST_F(Fogbanks, FogbankSpritesSwayAndFadeWithinTheirRangesAndAreDrawnOneBatchEach)
{
    ASSERT_TRUE(Start());
    FlatTerrain(Writer(), 64, 0.0f);
    LookAtTheShore();
    Frame();
    FOGBANK_SETTING setting;
    setting.Density = 0.2f;
    Fog(1, 7, {5, 5, 15, 15}, setting);
    Frame();
    FOGBANK* fog = Last(7);
    ASSERT_NE(fog, nullptr);
    // 1000 steps of 0.037 cover about 37 units of time, at least nine full cycles even for the
    // slowest sprite with a cycle of 4.
    for (int32 frame = 0; frame < 1000; ++frame) {
        CGroundEffectManager::AnimateFogbank(*fog, float(frame) * 0.037f);
        for (size_t k = 0; k < fog->Sprites.size(); ++k) {
            const FOG_PARTICLE_MOTION& m = fog->Motions[k];
            // Asserts here, so the first sprite out of range ends the test instead of filling the
            // log from 1000 rounds.
            ASSERT_GE(fog->Sprites[k].Alpha, 0.0f);
            ASSERT_LE(fog->Sprites[k].Alpha, 1.0f);
            // The sway is measured from the fixed base position, so an error that adds up from
            // step to step would leave the range.
            ASSERT_LE(std::fabs(fog->Sprites[k].X - m.BaseX), m.Deflection + 1e-4f);
        }
    }
    Frame();
    ASSERT_EQ(Ground()->GetVisibleFogbanks().size(), 1u);
    // The bank's 0.2 x 10 x 10 = 20 sprites go out in a single draw.
    EXPECT_EQ(Renderer()->GetFogDraws(), 1);
    const float* projection = Constant("cFogProjDesc");
    ASSERT_NE(projection, nullptr);
    EXPECT_FLOAT_EQ(projection[0], 0.7853982f / 0.9f);
    // Removal goes by the id, 1, and not by the key, 7.
    CCommand(Writer(), RC_REMOVE_FOGBANK).Int(1);
    Frame();
    EXPECT_TRUE(Ground()->GetVisibleFogbanks().empty());
    EXPECT_EQ(Renderer()->GetFogDraws(), 0);
}
