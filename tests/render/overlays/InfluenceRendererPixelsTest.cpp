// The influence masks drawn on the Direct3D 9 front: a whole-map area's
// circle read back from its channel, the cached mask of an unchanged area,
// and the redraw after a change of its shapes.

#include "platform/d3d9/D3D9TestHooks.h"
#include "render/overlays/InfluenceManager.h"
#include "render/core/EngineSettings.h"
#include "render/models/ModelRenderer.h"
#include "render/overlays/InfluenceRenderer.h"
#include "render/resources/d3d9/RenderTarget9.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/models/ModelsOnScreenSupport.h"
#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QuorTest;

namespace
{

class InfluenceRendererPixelsTest : public ModelScreenFixture
{
protected:
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        ASSERT_NE(Influence(), nullptr);
        ASSERT_NE(Shapes(), nullptr);
        auto* terrain = dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN));
        ASSERT_NE(terrain, nullptr);
        // The terrain is 64 tiles a side and the default target 384 texels, which gives the 6
        // texels a tile that the sample positions in the tests are worked out from.
        terrain->CreateTerrain(TerrainParams(64, 64, 0, 0.0f, 2));
    }
    CInfluenceManager* Influence() const
    {
        return dynamic_cast<CInfluenceManager*>(m_Engine->GetManager(MANAGER_INFLUENCE));
    }
    CInfluenceRenderer* Shapes() const
    {
        return dynamic_cast<CInfluenceRenderer*>(m_Engine->GetRenderer(RENDERER_INFLUENCE));
    }
    // The circle always takes key 1. Tests that later change it by key, or add another shape to
    // the same set, depend on this: a second AddShape with key 1 would be refused.
    CInfluenceShapeSet* CircleSet(float x, float z, float radius)
    {
        CInfluenceShapeSet* set = Influence()->CreateShapeSet();
        auto* circle = static_cast<CInfluenceCircle*>(set->AddShape(1, 0));
        circle->x = x;
        circle->z = z;
        circle->radius = radius;
        return set;
    }
    // One frame of the engine with the areas listed.
    void Update(const std::vector<CInfluenceRenderObject*>& areas)
    {
        // The areas are handed over between the begin of the frame and its rendering, and again
        // for each frame: an area left out of the list takes no part in that frame, which the
        // influence byte test uses.
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->SetPassFlags(1);
        for (CInfluenceRenderObject* area : areas)
            Shapes()->AddObject(area);
        m_Engine->RenderFrame(1);
    }
    // The channel's value (0 to 255) at texel (x, y) of the slot's texture.
    static int32 Channel(const INFLUENCE_TARGET_SLOT& slot, int32 x, int32 y)
    {
        auto* target = dynamic_cast<CRenderTarget9*>(slot.texture);
        EXPECT_NE(target, nullptr);
        if (target == nullptr)
            return -1;
        std::vector<uint8> bytes;
        UINT width = 0, height = 0;
        // The colour surface is read back into plain bytes, with rows of width * 4 and no padding,
        // as the index below assumes. A failed read gives -1, which is outside the range of a
        // texel.
        if (ReadSurface(target->GetColourSurface(0), bytes, width, height) != S_OK)
            return -1;
        // B, G, R, A; channel 0 is red.
        static const int32 kOffsets[4] = {2, 1, 0, 3};
        // For channel 1 at texel (192, 192) of a 384 wide texture the index is (192 * 384 + 192) *
        // 4 + 1 = 295681, the green byte.
        return bytes[(size_t(y) * width + size_t(x)) * 4 + size_t(kOffsets[slot.channel])];
    }
};

} // namespace

TEST_F(InfluenceRendererPixelsTest, AWholeMapCircleIsSetInsideItsChannelAndTheOtherChannelKeepsItsMask)
{
    INFLUENCE_AREA_DESC description;
    description.mode = 1;
    CInfluenceRenderObject* first = Influence()->CreateArea(description);
    CInfluenceRenderObject* second = Influence()->CreateArea(description);
    // The first area's list takes channel 0, the second's channel 1 of the same texture.
    first->AddShapeSet(CircleSet(8, 32, 6), 0, 0);
    // In texels this circle has its centre at (192, 192) and a radius of 96, while the first one
    // is centred on (48, 192). Each centre lies outside the other circle, so a mask written to the
    // wrong channel would show.
    second->AddShapeSet(CircleSet(32, 32, 16), 0, 0);
    Update({first, second});
    const INFLUENCE_TARGET_SLOT a = Influence()->FindTarget(first, 0);
    const INFLUENCE_TARGET_SLOT b = Influence()->FindTarget(second, 0);
    ASSERT_NE(a.texture, nullptr);
    ASSERT_EQ(a.texture, b.texture);
    ASSERT_EQ(b.channel, 1);
    // Both counters run on from frame to frame and are not reset. That is why an unchanged second
    // frame still reads 2 and the redraw of a single list reads 3.
    EXPECT_EQ(Shapes()->GetListsDrawn(), 2);
    EXPECT_EQ(Shapes()->GetShapesDrawn(), 2);
    // 384 texels over 64 tiles: 6 texels a tile.
    EXPECT_GT(Channel(b, 192, 192), 200) << "inside the circle";
    EXPECT_LT(Channel(b, 20, 360), 30) << "far from it";
    EXPECT_GT(Channel(a, 48, 192), 200) << "the other list's mask stays in channel 0";
    EXPECT_LT(Channel(a, 192, 192), 30);

    // Unchanged, the whole-map masks are not drawn again; a shape change redraws one.
    Update({first, second});
    EXPECT_EQ(Shapes()->GetListsDrawn(), 2);
    const uint32 params[2] = {0, 0};
    // Setting the parameters stamps the set with a new revision, which makes the list out of date.
    // The circle's position and radius stay as they were; the stamp alone brings the redraw.
    first->lists[0][0].set->SetShapeParams(1, params);
    Update({first, second});
    EXPECT_EQ(Shapes()->GetListsDrawn(), 3);
}

TEST_F(InfluenceRendererPixelsTest, TheModelsInfluenceByteIsClearedInAFrameWithOnlyWholeMapAreas)
{
    CModelRenderer* models = dynamic_cast<CModelRenderer*>(m_Engine->GetRenderer(RENDERER_MODEL));
    ASSERT_NE(models, nullptr);
    INFLUENCE_AREA_DESC description;
    description.mode = 1;
    CInfluenceRenderObject* whole = Influence()->CreateArea(description);
    whole->AddShapeSet(CircleSet(20, 20, 4), 0, 0);
    description.mode = 0;
    CInfluenceRenderObject* local = Influence()->CreateArea(description);
    // Under the camera, which looks down on (0, 0).
    local->AddShapeSet(CircleSet(0, 0, 2), 0, 0);
    // This first frame works out the local area's extent, which is checked before the influence
    // byte is looked at.
    Update({whole, local});
    ASSERT_GT(local->extent, 0.0f);
    // The byte is set by hand, as if a model had used the influence. The next frame must leave it
    // alone because the local area is listed; the one after lists only the whole-map area and must
    // clear it.
    models->m_InfluenceUsed = 1;
    Update({whole, local});
    EXPECT_EQ(models->m_InfluenceUsed, 1) << "a local area of positive extent";
    Update({whole});
    EXPECT_EQ(models->m_InfluenceUsed, 0);
}

TEST_F(InfluenceRendererPixelsTest, TwoStylesOfOtherBlendsLoadTheAreaShaderTwiceAndDrawTwoPasses)
{
    struct SCase
    {
        int32 m_Blend0;
        int32 m_Blend1;
        int32 m_Passes;
    };
    int32 passes = 0;
    // Blends 1 and 2 differ and need a pass each, two equal blends of 2 share one, and blend 0 in
    // both styles draws nothing.
    for (const SCase c : {SCase {1, 2, 2}, SCase {2, 2, 1}, SCase {0, 0, 0}}) {
        INFLUENCE_AREA_DESC description;
        description.mode = 1;
        description.style0.blend = c.m_Blend0;
        description.style1.blend = c.m_Blend1;
        // An alpha of 0.5 keeps the second style from being neutral for blend 2, which is neutral
        // at alpha 0. Without it the second style could drop out and the count of passes would say
        // nothing about the blends.
        description.style1.colourA[3] = 0.5f;
        CInfluenceRenderObject* area = Influence()->CreateArea(description);
        area->AddShapeSet(CircleSet(32, 32, 8), 0, 0);
        Update({area});
        EXPECT_EQ(Shapes()->DrawWholeMapAreas(), 1);
        // The pass counter is a running total over the loop, so each case is measured as the
        // difference from the value saved after the case before it.
        EXPECT_EQ(Shapes()->GetAreaPasses() - passes, c.m_Passes) << c.m_Blend0 << " " << c.m_Blend1;
        passes = Shapes()->GetAreaPasses();
        Influence()->ReleaseArea(area);
    }
    // (1, plain), (2, inverted) and (2, plain).
    EXPECT_EQ(Shapes()->GetAreaShaderCount(), 3u);
}

TEST_F(InfluenceRendererPixelsTest, AChangeOfTheInfluenceSettingMakesTheTargetsAgainAtTheNewSize)
{
    INFLUENCE_AREA_DESC description;
    description.mode = 1;
    CInfluenceRenderObject* area = Influence()->CreateArea(description);
    area->AddShapeSet(CircleSet(32, 32, 8), 0, 0);
    Update({area});
    ASSERT_EQ(Shapes()->GetDepthTargets().size(), 1u);
    ASSERT_NE(Shapes()->GetIntermediate(), nullptr);
    EXPECT_EQ(Shapes()->GetDepthTargets()[0]->GetDesc().Width, 384);
    EXPECT_EQ(Shapes()->GetDepthTargets()[0]->GetDesc().DepthFormat, RF_D24S8);
    // The record starts as a copy of the current one, so index 16 is the only setting that changes
    // when it is applied.
    RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
    record.m_Settings[16] = 1;
    m_Engine->ApplySettings(record, 1);
    // Applying the setting changes the resolution at once but only drops the targets. They are
    // made again by the next frame that draws, so the checks for the new width come after another
    // Update.
    EXPECT_EQ(Shapes()->GetResolution(), 512u);
    EXPECT_TRUE(Shapes()->GetDepthTargets().empty());
    EXPECT_EQ(Influence()->FindTarget(area, 0).texture, nullptr);
    Update({area});
    ASSERT_EQ(Shapes()->GetDepthTargets().size(), 1u);
    EXPECT_EQ(Shapes()->GetDepthTargets()[0]->GetDesc().Width, 512);
    EXPECT_EQ(Influence()->FindTarget(area, 0).texture->GetDesc().Width, 512);
    EXPECT_EQ(Shapes()->GetIntermediate()->GetDesc().Width, 512);
}

TEST_F(InfluenceRendererPixelsTest, AnOrderedSetOfValueOneClearsTheOverlapOfTheSetDrawnBeforeIt)
{
    INFLUENCE_AREA_DESC description;
    description.mode = 1;
    CInfluenceRenderObject* area = Influence()->CreateArea(description);
    // Each ordered set has its own depth target, and the shapes are drawn from
    // the highest key down: the removing circle of key 1 comes after the
    // covering one of key 2 and clears their overlap.
    CInfluenceShapeSet* covering = Influence()->CreateShapeSet();
    auto* left = static_cast<CInfluenceCircle*>(covering->AddShape(2, 0));
    left->x = 24;
    left->z = 32;
    left->radius = 8;
    // A flag of 1 makes the set an ordered one. Both sets need it here, since the order of the
    // keys decides which circle wins in the overlap.
    covering->flags = 1;
    CInfluenceShapeSet* removing = Influence()->CreateShapeSet();
    auto* right = static_cast<CInfluenceCircle*>(removing->AddShape(1, 0));
    right->x = 32;
    right->z = 32;
    right->radius = 8;
    removing->flags = 1;
    area->AddShapeSet(covering, 0, 0);
    // The second argument is the value the set writes: 0 covers and 1 removes. Both sets go into
    // list 0, so they share one mask and count as one list drawn.
    area->AddShapeSet(removing, 1, 0);
    Update({area});
    const INFLUENCE_TARGET_SLOT slot = Influence()->FindTarget(area, 0);
    ASSERT_NE(slot.texture, nullptr);
    EXPECT_EQ(Shapes()->GetListsDrawn(), 1);
    // 6 texels a tile: x 19 is the covering circle alone, 28 the overlap, 37 the removing circle alone.
    EXPECT_GT(Channel(slot, 114, 192), 200) << "the covering circle alone";
    EXPECT_LT(Channel(slot, 168, 192), 30) << "the overlap";
    EXPECT_LT(Channel(slot, 222, 192), 30) << "the removing circle alone";
    EXPECT_LT(Channel(slot, 20, 360), 30) << "far from both";
}

TEST_F(InfluenceRendererPixelsTest, BothCirclesOfOneSetAreSetInTheMask)
{
    INFLUENCE_AREA_DESC description;
    description.mode = 1;
    CInfluenceRenderObject* area = Influence()->CreateArea(description);
    CInfluenceShapeSet* set = CircleSet(12, 32, 6);
    // Key 2 is free because CircleSet used key 1. The circles reach over x 6 to 18 and x 42 to 54,
    // so the sample at x 30, texel 180, lies well clear of both.
    auto* second = static_cast<CInfluenceCircle*>(set->AddShape(2, 0));
    second->x = 48;
    second->z = 32;
    second->radius = 6;
    area->AddShapeSet(set, 0, 0);
    Update({area});
    const INFLUENCE_TARGET_SLOT slot = Influence()->FindTarget(area, 0);
    ASSERT_NE(slot.texture, nullptr);
    // 384 texels over 64 tiles: 6 texels a tile.
    EXPECT_GT(Channel(slot, 72, 192), 200) << "inside the first circle";
    EXPECT_GT(Channel(slot, 288, 192), 200) << "inside the second circle";
    EXPECT_LT(Channel(slot, 180, 192), 30) << "between them";
}
