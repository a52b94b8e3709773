// Renderer 7's base: the pass words and the lists they draw, the flat nodes
// under the water, the chunk cache warmed and grown for the frame, the
// terrain line's dashes and phase, and the terrain ring's segments.

#include "render/overlays/DebugManager.h"
#include "render/renderers/VolumeLineManager.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "tests/render/terrain/TerrainViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace QuorTest;

// Planes that hold every point.
constexpr float kEverywhere[6][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
                                     {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};

// Stands in for the ground height callback, with level ground at the water's height.
float Flat(float, float) { return 0.0f; }

// The dashes' x and z ends as (x0, z0, x1, z1) rows.
std::vector<std::vector<float>> Ends(const std::vector<float>& dashes)
{
    std::vector<std::vector<float>> ends;
    // A dash takes eight floats, four for each end, with x, y and z first. An incomplete tail is
    // left out.
    for (size_t i = 0; i + 8 <= dashes.size(); i += 8)
        ends.push_back({dashes[i], dashes[i + 2], dashes[i + 4], dashes[i + 6]});
    return ends;
}

} // namespace

TEST(TerrainRendererBaseTest, PassWordsPickTheirListsAndShadowPassesDrawNothing)
{
    struct SCase
    {
        uint32 m_Pass;
        bool m_Draws;
        int32 m_List;
    };
    // The combined words are told apart from their single bits: 0xF040 contains 0x1000 and 0x8000
    // yet picks list 1, not 3 or 6. 0xF0020 likewise contains 0x10000 and 0x80000 but picks list
    // 2. The last case, 0x40 alone, falls back to list 0.
    const SCase cases[] = {{1, true, 0},          {0xF040, true, 1},   {0xF0020, true, 2}, {0x1000, true, 3},
                           {0x8000, true, 6},     {0x10000, true, 7},  {0x80000, true, 10}, {2, false, 0},
                           {4, false, 0},         {8, false, 0},       {16, false, 0},     {128, false, 0},
                           {256, false, 0},       {0x40, true, 0}};
    STerrainViewWorld world;
    std::vector<CTerrainNode*> leaves = world.Leaves();
    // Every list gets a node of its own, so none is empty and a wrong choice cannot pass
    // unnoticed.
    for (int32 list = 0; list < CTerrainRenderer::kPassListCount; ++list)
        world.Data().passNodes[list] = {leaves[size_t(list)]};
    world.engine.SetRenderSwitch(2, 1u);
    for (const SCase& c : cases) {
        EXPECT_EQ(CTerrainRenderer::DrawsInPass(c.m_Pass), c.m_Draws) << std::hex << c.m_Pass;
        if (c.m_Draws) {
            EXPECT_EQ(CTerrainRenderer::PassListOf(c.m_Pass), c.m_List) << std::hex << c.m_Pass;
        }
        world.renderer->m_Drawn.clear();
        world.engine.SetPassFlags(c.m_Pass);
        // Stage 1 keeps the flat underwater nodes out, since those are added in stage 0 only.
        world.engine.SetDrawParameter(1);
        world.renderer->Render();
        if (!c.m_Draws) {
            EXPECT_TRUE(world.renderer->m_Drawn.empty()) << std::hex << c.m_Pass;
            continue;
        }
        ASSERT_EQ(world.renderer->m_Drawn.size(), 1u) << std::hex << c.m_Pass;
        // The addresses are compared, so it must be this very list and not one with equal
        // contents.
        EXPECT_EQ(world.renderer->m_Drawn[0], &world.Data().passNodes[c.m_List]) << std::hex << c.m_Pass;
    }
    world.renderer->m_Drawn.clear();
    world.engine.ClearRenderSwitch(2, 1u);
    world.engine.SetPassFlags(1);
    world.renderer->Render();
    EXPECT_TRUE(world.renderer->m_Drawn.empty()) << "the terrain switch is off";
}

TEST(TerrainRendererBaseTest, WithTheWaterMaskedTheFlatNodesAreDrawnWithTheirMeshesInStageZero)
{
    STerrainViewWorld world;
    std::vector<CTerrainNode*> leaves = world.Leaves();
    world.Data().passNodes[CTerrainData::kSceneNodes] = {leaves[0]};
    world.Data().passNodes[CTerrainData::kFlatUnderwaterNodes] = {leaves[1], leaves[2]};
    world.engine.SetRenderSwitch(2, 1u);
    // Setting the water manager's bit in the frame mask hides the water, which is what brings the
    // flat nodes in.
    world.engine.m_FrameMask = CRenderEngine::kManagerMaskBits[MANAGER_WATER];
    world.engine.SetPassFlags(1);
    for (const int32 stage : {0, 1}) {
        world.renderer->m_Drawn.clear();
        world.engine.SetDrawParameter(stage);
        world.renderer->Render();
        // The comparison below is ordered: the scene list comes first, and the flat nodes follow
        // it.
        std::vector<const std::vector<CTerrainNode*>*> expected {&world.Data().passNodes[CTerrainData::kSceneNodes]};
        if (stage == 0)
            expected.push_back(&world.Data().passNodes[CTerrainData::kFlatUnderwaterNodes]);
        EXPECT_EQ(world.renderer->m_Drawn, expected) << "stage " << stage;
    }
    // Visible water without a splat shader: the quads are the sea floor's, no mesh is drawn.
    world.engine.m_FrameMask = 0;
    world.renderer->m_Drawn.clear();
    world.engine.SetDrawParameter(0);
    world.renderer->Render();
    // Even in stage 0 only the scene list remains once the water is back.
    EXPECT_EQ(world.renderer->m_Drawn.size(), 1u);
}

TEST(TerrainRendererBaseTest, TheNodeBoxSwitchAddsOneImmediateBoxPerMainPassNode)
{
    STerrainViewWorld world;
    // The manager is a local that the engine merely points to, so the pointer has to be taken out
    // again before the test ends.
    CDebugManager debug;
    debug.engine = &world.engine;
    world.engine.m_Managers[MANAGER_DEBUG] = &debug;
    std::vector<CTerrainNode*> leaves = world.Leaves();
    ASSERT_GE(leaves.size(), 4u);
    world.Data().passNodes[CTerrainData::kSceneNodes] = {leaves[0], leaves[1], leaves[2]};
    // List 1 belongs to pass 0xF040. With a node in it, the missing boxes in that case come from
    // the pass and not from an empty list.
    world.Data().passNodes[1] = {leaves[3]};
    world.engine.SetDrawParameter(1);
    struct SCase
    {
        uint32 m_Switches;
        uint32 m_Pass;
        int32 m_Boxes;
    };
    // Terrain on (bit 0) and boxes (bit 1); only the main pass has boxes.
    const SCase cases[] = {{3u, 1u, 3}, {1u, 1u, 0}, {3u, 0xF040u, 0}, {2u, 1u, 0}};
    for (const SCase& c : cases) {
        // Both bits are cleared first, so that a case does not inherit a switch from the one
        // before it.
        world.engine.ClearRenderSwitch(2, 3u);
        world.engine.SetRenderSwitch(2, c.m_Switches);
        world.engine.SetPassFlags(c.m_Pass);
        // The shape counter runs on across the cases, so only its growth during this one call is
        // checked.
        const int32 before = debug.m_Shapes[5];
        world.renderer->Render();
        EXPECT_EQ(debug.m_Shapes[5] - before, c.m_Boxes) << c.m_Switches << " " << std::hex << c.m_Pass;
        EXPECT_TRUE(debug.GetFrameShapeObjects().empty()) << "drawn at once, never listed";
        EXPECT_TRUE(debug.GetObjects().empty()) << "and released at once";
    }
    world.engine.m_Managers[MANAGER_DEBUG] = nullptr;
}

TEST(TerrainRendererBaseTest, PreparingTheFrameWarmsAndGrowsTheCacheForTheMainAndRefractionLists)
{
    STerrainViewWorld world;
    // Two entries are far fewer than the frame needs, which forces the cache to grow.
    world.terrains->GetChunkRenderCache().SetCapacity(2);
    world.LookDown(32.0f, 80.0f, 32.0f, 1.2f);
    world.renderer->PrepareObjects();
    const size_t seen = world.Data().passNodes[CTerrainData::kSceneNodes].size();
    ASSERT_EQ(seen, 16u);
    // 16 nodes need 16 entries, and half as many again makes 24.
    EXPECT_EQ(world.terrains->GetChunkRenderCache().GetCapacity(), 24) << "half again the need";
    // Each chunk in view has its render data before anything is drawn, so growing the cache did
    // not cost an earlier chunk its entry.
    for (CTerrainNode* node : world.Data().passNodes[CTerrainData::kSceneNodes])
        EXPECT_NE(node->chunk->renderDataId, nullptr);

    // 100 is above the 24 this view asks for, so a second preparation must leave it alone.
    world.terrains->GetChunkRenderCache().SetCapacity(100);
    world.renderer->PrepareObjects();
    EXPECT_EQ(world.terrains->GetChunkRenderCache().GetCapacity(), 100) << "the capacity only grows";
}

TEST(TerrainLineTest, DashesRunFromTheLastPointAndEndAtTheFirst)
{
    STerrainLineDesc line;
    line.DashLength = 2.0f;
    line.GapLength = 1.0f;
    // Points are x and z pairs; the height comes from the callback.
    const float points[] = {0.0f, 0.0f, 6.0f, 0.0f};
    std::vector<float> dashes;
    ASSERT_EQ(CollectTerrainDashes(line, points, 2, kEverywhere, Flat, dashes), 2);
    // From the second point: 0 to 2 and 3 to 5.
    EXPECT_EQ(Ends(dashes), (std::vector<std::vector<float>> {{6, 0, 4, 0}, {3, 0, 1, 0}}));
    // The ground at 0 would put the dash at 0.1, which is below the minimum, so 0.4 applies.
    EXPECT_FLOAT_EQ(dashes[1], 0.4f) << "at least 0.4 above the water";

    // The last dash of the line stops at the first point.
    const float shorter[] = {0.0f, 0.0f, 4.5f, 0.0f};
    // Of 4.5 tiles the first dash takes 0 to 2 and the second starts at 3. It would end at 5, past
    // the line, so it is cut to a length of 1.5. The vector still holds the previous dashes here,
    // and the call replaces them.
    ASSERT_EQ(CollectTerrainDashes(line, shorter, 2, kEverywhere, [](float, float) { return 2.0f; }, dashes), 2);
    EXPECT_EQ(Ends(dashes)[1], (std::vector<float> {1.5f, 0, 0, 0}));
    // Above the water's minimum, a dash lies 0.1 over the ground: 2 + 0.1.
    EXPECT_FLOAT_EQ(dashes[1], 2.1f);
}

TEST(TerrainLineTest, AnOffScreenCornerKeepsTheDashPhase)
{
    STerrainLineDesc line;
    // One dash and one gap advance 1.75 tiles. The line is 7 + 20 = 27 tiles long, which gives 16
    // dashes, the last one cut short.
    line.DashLength = 1.0f;
    line.GapLength = 0.75f;
    const float points[] = {0.0f, 0.0f, 20.0f, 0.0f, 20.0f, 7.0f};
    std::vector<float> all;
    const int32 every = CollectTerrainDashes(line, points, 3, kEverywhere, Flat, all);
    ASSERT_GT(every, 10);
    // x above 15 is off-screen: the corner and the dashes around it go.
    float planes[6][4];
    std::memcpy(planes, kEverywhere, sizeof(planes));
    // A point is inside when the plane's sum is not negative; with these values that is 15 - x >=
    // 0. The other five planes still accept everything.
    planes[0][0] = -1.0f;
    planes[0][3] = 15.0f;
    std::vector<float> clipped;
    const int32 kept = CollectTerrainDashes(line, points, 3, planes, Flat, clipped);
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, every);
    std::vector<std::vector<float>> expected;
    // A dash counts as visible by its middle. On the long leg the dashes start at 20, 18.25, 16.5
    // and 14.75; the first three have middles beyond 15, so the one from 14.75 is the first kept.
    // Had clipping restarted the pattern, the remaining dashes would be shifted against these.
    for (const std::vector<float>& dash : Ends(all))
        if ((dash[0] + dash[2]) * 0.5f <= 15.0f)
            expected.push_back(dash);
    EXPECT_EQ(Ends(clipped), expected) << "the dashes left are those of the whole line";
}

TEST(TerrainLineTest, APatternThatDoesNotAdvanceQueuesNothing)
{
    const float points[] = {0.0f, 0.0f, 6.0f, 0.0f, 6.0f, 0.0f};
    std::vector<float> dashes;
    // A sum of dash and gap that is zero would never move along the line. The sum alone is not
    // enough, though: -1 + 3 and 0 + 2 both advance but have no dash to draw. NAN compares false
    // with every number, so it has to be refused as well.
    for (const auto& [dash, gap] : {std::pair {0.0f, 0.0f}, std::pair {1.0f, -1.0f}, std::pair {-1.0f, 3.0f},
                                    std::pair {0.0f, 2.0f}, std::pair {NAN, 1.0f}}) {
        STerrainLineDesc line;
        line.DashLength = dash;
        line.GapLength = gap;
        EXPECT_EQ(CollectTerrainDashes(line, points, 3, kEverywhere, Flat, dashes), 0) << dash << " " << gap;
        EXPECT_TRUE(dashes.empty());
    }
    STerrainLineDesc line;
    EXPECT_EQ(CollectTerrainDashes(line, points, 1, kEverywhere, Flat, dashes), 0) << "one point is no line";
    // The default pattern advances 2.5 tiles, so dashes start at 0, 2.5 and 5, and the last just
    // fits before 6. The repeated point makes a segment of length zero, which adds nothing.
    EXPECT_EQ(CollectTerrainDashes(line, points, 3, kEverywhere, Flat, dashes), 3)
        << "a repeated point is skipped; 6 tiles of 1 + 1.5";
}

TEST(TerrainLineTest, TheCommandQueuesOneBatchOfTheVisibleDashes)
{
    STerrainViewWorld world;
    // Both objects are locals lent to the engine, and the pointers are cleared at the end so that
    // the engine does not outlive what they point to.
    CVolumeLineRenderer lines;
    CVolumeLineManager manager;
    world.engine.m_Renderers[RENDERER_VOLUMELINE] = &lines;
    world.engine.m_Managers[MANAGER_VOLUMELINE] = &manager;
    world.LookDown(32.0f, 80.0f, 32.0f, 1.2f);
    STerrainLineDesc line;
    const float points[] = {10.0f, 10.0f, 30.0f, 10.0f};
    // The result counts queued batches, not dashes: the whole line goes out as one.
    EXPECT_EQ(world.renderer->DrawTerrainLine(line, points, 2, nullptr), 1);
    EXPECT_EQ(lines.GetQueuedBatches(), 1u);
    const float far[] = {2000.0f, 2000.0f, 2010.0f, 2000.0f};
    EXPECT_EQ(world.renderer->DrawTerrainLine(line, far, 2, nullptr), 0) << "nothing in view";
    // Dash and gap now cancel out, so although the line is in view nothing is queued and the batch
    // count stays at 1.
    line.GapLength = -line.DashLength;
    EXPECT_EQ(world.renderer->DrawTerrainLine(line, points, 2, nullptr), 0);
    EXPECT_EQ(lines.GetQueuedBatches(), 1u);
    world.engine.m_Managers[MANAGER_VOLUMELINE] = nullptr;
    world.engine.m_Renderers[RENDERER_VOLUMELINE] = nullptr;
}

TEST(TerrainCylinderTest, TheRadiusChoosesTheSegmentsAndNoShaderDrawsNothing)
{
    // The results match four segments per unit of radius, taken down to a power of two and held
    // between 8 and 64. Radius 12 shows the rounding, 48 down to 32; 0.1 and 1e-30 show the lower
    // limit, and 500 the upper one.
    const std::pair<float, int32> cases[] = {{2.0f, 8},   {8.0f, 32},  {12.0f, 32}, {0.1f, 8},
                                             {4.0f, 16},  {16.0f, 64}, {500.0f, 64}, {1e-30f, 8}};
    for (const auto& [radius, segments] : cases)
        EXPECT_EQ(CTerrainRenderer::CylinderSegments(radius), segments) << radius;

    STerrainViewWorld world;
    // The ring has a usable radius and band, so the result of 0 is not caused by an empty shape.
    STerrainCylinder ring;
    ring.X = 32.0f;
    ring.Z = 32.0f;
    ring.Radius = 4.0f;
    ring.BandHeight = 1.0f;
    EXPECT_EQ(world.renderer->DrawTerrainCylinder(ring, nullptr), 0) << "without the cylinder shader";
}
