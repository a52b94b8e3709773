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

#include <cmath>
#include <vector>

namespace
{

using namespace QuorTest;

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
        const float settings[2] = {0.5f, density};
        CCommand(Writer(), RC_ADD_SANDBANK)
            .Int(id)
            .Int(key)
            .Bytes(settings, sizeof(settings))
            .Int(static_cast<int32>(points.size() / 4))
            .Bytes(points.data(), static_cast<uint32>(points.size() * sizeof(float)));
    }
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
        std::vector<float> points;
        for (int32 i = 0; i < n; ++i)
            for (float f : {float(i) * 0.1f, 0.0f, z, w})
                points.push_back(f);
        return points;
    }
};

} // namespace

TEST_F(GroundEffects, SandDriftEndsOfLongerDriftsHaveNoDensityAndEverySideFollowsItsSegment)
{
    ASSERT_TRUE(Start());
    Drift(1, 7, 0.8f, {0, 0, 0, 2, 3, 0, 4, 2});
    Drift(2, 7, 0.8f, {0, 0, 0, 1, 4, 0, 0, 1, 4, 1, 3, 1});
    Drift(3, 9, 0.8f, {});
    Drift(4, 9, 0.8f, {1, 0, 1, 1, 1, 0, 1, 1});
    Frame();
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
    EXPECT_EQ(three->Vertices[0].Density, 0.0f);
    EXPECT_EQ(three->Vertices[1].Density, 0.8f);
    EXPECT_EQ(three->Vertices[2].Density, 0.0f);
    // Every vertex but the last takes its outgoing segment's normal.
    EXPECT_FLOAT_EQ(three->Vertices[0].SideX, 0.0f);
    EXPECT_FLOAT_EQ(three->Vertices[0].SideZ, 1.0f);
    EXPECT_FLOAT_EQ(three->Vertices[1].SideX, -1.0f);
    EXPECT_FLOAT_EQ(three->Vertices[1].SideZ, 0.0f);
    EXPECT_FLOAT_EQ(three->Vertices[2].SideX, -1.0f);
    EXPECT_FLOAT_EQ(three->Vertices[2].SideZ, 0.0f);
    EXPECT_EQ(group->BoxMin[0], 0.0f);
    EXPECT_EQ(group->BoxMax[0], 4.0f);
    EXPECT_EQ(group->BoxMax[2], 4.0f);
    // No points: an empty box; two equal points: no side, the density stays.
    const SAND_DRIFT* none = Ground()->GetSandGroups()[1]->Members[0];
    EXPECT_EQ(none->PointCount, 0);
    EXPECT_GT(none->BoxMin[0], none->BoxMax[0]);
    const SAND_DRIFT* same = Ground()->GetSandGroups()[1]->Members[1];
    EXPECT_EQ(same->Vertices[1].SideX, 0.0f);
    EXPECT_EQ(same->Vertices[1].SideZ, 0.0f);
    EXPECT_EQ(same->Vertices[1].Density, 0.8f);
    // Removing one recomputes the box; removing with an unknown key makes an
    // empty group.
    CCommand(Writer(), RC_REMOVE_SANDBANK).Int(2);
    Frame();
    EXPECT_EQ(group->Members.size(), 1u);
    EXPECT_EQ(group->BoxMax[2], 4.0f);
    EXPECT_EQ(group->BoxMax[0], 3.0f);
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
    Drift(1, 7, 1.0f, Line(3, 10.0f));
    Frame();
    SAND_DRIFT* drift = Only(7);
    ASSERT_NE(drift, nullptr);
    // The box is x 0 .. 0.2 at z 10: a square whose edge only touches it does nothing.
    Hide(-1.0f, 10.0f, 1.0f, false);
    Frame();
    EXPECT_EQ(drift->HideCount, 0) << "touching is not overlapping";
    Hide(0.1f, 10.0f, 0.5f, false);
    Hide(0.1f, 10.0f, 0.5f, false);
    Hide(0.1f, 10.0f, 0.5f, true);
    Frame();
    EXPECT_EQ(drift->HideCount, 1) << "hidden twice, shown once";
    Hide(0.1f, 10.0f, 0.5f, true);
    Hide(0.1f, 10.0f, 0.5f, true);
    Frame();
    EXPECT_EQ(drift->HideCount, 0);

    // The fade by the engine's frame time, in whole steps.
    Engine()->m_FrameTime = 5000;
    drift->HideCount = 1;
    drift->Fade = 0.0f;
    Ground()->UpdateSandDrifts();
    EXPECT_FLOAT_EQ(drift->Fade, 5.0f);
    ASSERT_EQ(Ground()->GetFrameStrip().size(), 3u);
    EXPECT_FLOAT_EQ(Ground()->GetFrameStrip()[1].Density, 1.0f - 5.0f / 15.0f);
    Ground()->UpdateSandDrifts();
    Ground()->UpdateSandDrifts();
    EXPECT_FLOAT_EQ(drift->Fade, 15.0f);
    EXPECT_TRUE(Ground()->GetFrameStrip().empty()) << "faded out: not drawn";
    drift->HideCount = 0;
    Ground()->UpdateSandDrifts();
    EXPECT_FLOAT_EQ(drift->Fade, 10.0f);
    EXPECT_EQ(Ground()->GetFrameStrip().size(), 3u);
}

TEST_F(GroundEffects, SandDriftStripsOfTheViewAreOnePolylineJoinedByZeroWidthVertices)
{
    ASSERT_TRUE(Start());
    LookAtTheShore();
    Drift(1, 7, 1.0f, Line(2, 10.0f, 3.0f));
    Drift(2, 7, 1.0f, Line(3, 12.0f, 2.0f));
    // Far behind the camera.
    Drift(3, 8, 1.0f, {0, 0, -500, 1, 1, 0, -500, 1});
    Frame();
    const std::vector<SANDDRIFT_VERTEX>& strip = Ground()->GetFrameStrip();
    ASSERT_EQ(strip.size(), 2u + 2u + 3u);
    EXPECT_EQ(strip[1].W, 3.0f);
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
        int32 points;
        std::vector<std::pair<int32, int32>> batches;
    } cases[] = {{1, {}}, {2, {{0, 1}}}, {104, {{0, 103}}}, {105, {{0, 103}, {103, 1}}}};
    int32 id = 1;
    for (const auto& c : cases) {
        Drift(id, 7, 1.0f, Line(c.points, 10.0f));
        Frame();
        Frame();
        ASSERT_EQ(int32(Ground()->GetFrameStrip().size()), c.points);
        std::vector<std::pair<int32, int32>> got;
        for (const auto& b : Renderer()->GetLastBatches())
            got.push_back({b.First, b.Segments});
        EXPECT_EQ(got, c.batches) << c.points;
        CCommand(Writer(), RC_REMOVE_SANDBANK).Int(id++);
    }
    // Without a sand texture the strips are still drawn.
    EXPECT_EQ(Ground()->GetSandTexture(), nullptr);
    ASSERT_NE(Ground()->GetSandShader(), nullptr);
    EXPECT_FLOAT_EQ(Constant("cSandSettings")[0], 2.0f);
}
