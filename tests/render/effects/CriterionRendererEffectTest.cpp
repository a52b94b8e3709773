// The batching template as the effect renderer uses it: the two mask
// tables of the 20 passes, the effect key that carries nothing, keys kept
// with empty batches, objects without criteria never drawn, and the batches
// built inside BeginFrame when the job scheduler runs no threads.

#include "engine/services/JobScheduler.h"
#include "render/core/RenderEngine.h"
#include "render/renderers/CriterionRenderer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// GetCriterion leaves the key untouched, so all objects land under one key and only the criterion
// count decides whether an object is batched. The default flags match the first row of the mask
// tables.
class CCountedObject : public CCriterionRenderObject<EFFECT_CRITERION>
{
public:
    explicit CCountedObject(int32 criteria, uint32 renderFlags = 0x20000) : m_Criteria(criteria)
    {
        m_Word3 = renderFlags;
    }
    void GetCriterion(EFFECT_CRITERION& key, int32 index) override
    {
        (void)key;
        (void)index;
    }
    int32 GetCriterionCount() override { return m_Criteria; }
    int32 m_Criteria;
};

// Counts calls and objects where a real renderer would draw, so a batch that is skipped shows as
// an unchanged m_Batches.
class CCountingRenderer : public CCriterionRenderer<EFFECT_CRITERION>
{
public:
    void RenderBatch(Batch& objects, const EFFECT_CRITERION& key) override
    {
        (void)key;
        m_Drawn += objects.size();
        ++m_Batches;
    }
    size_t m_Drawn = 0;
    int32 m_Batches = 0;
};

class CriterionRendererEffect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Engine = std::make_unique<CRenderEngine>();
        // Not started: every job runs at once inside AddJob.
        m_Engine->m_pJobScheduler = new CJobScheduler(false, 0);
        m_Renderer.SetEngine(m_Engine.get());
        ASSERT_EQ(m_Renderer.Init(), 1);
        // The mask has bit 0 set and bit 1 clear. Pass flag 1 is therefore drawn, while flag 0x2
        // has no entry.
        m_Renderer.BuildPassEntries(0xF7C1);
        m_Engine->SetPassFlags(1);
    }
    void TearDown() override
    {
        // The renderer lets go of its resources while the engine still exists, and its pointer is
        // cleared before the engine is destroyed.
        m_Renderer.Release();
        m_Renderer.SetEngine(nullptr);
        m_Engine.reset();
    }
    std::unique_ptr<CRenderEngine> m_Engine;
    CCountingRenderer m_Renderer;
};

TEST_F(CriterionRendererEffect, TheMaskTablesHoldTheTwentyPasses)
{
    // Each row sets at most one bit, in one of its two columns; row 11 has none.
    const uint32 expected[20][2] = {
        {0x20000, 0},   {0, 0x2000},    {0, 0x4000},    {0, 0x8000},     {0, 0x10000},
        {0, 0x1000},    {0, 0x800},     {0x40000, 0},   {0x80000, 0},    {0x100000, 0},
        {0x200000, 0},  {0, 0},         {0, 0x400000},  {0, 0x800000},   {0, 0x1000000},
        {0, 0x2000000}, {0, 0x4000000}, {0, 0x8000000}, {0, 0x10000000}, {0, 0x20000000},
    };
    for (int32 row = 0; row < 20; ++row) {
        EXPECT_EQ(kCriterionPassMasks[row][0], expected[row][0]) << row;
        EXPECT_EQ(kCriterionPassMasks[row][1], expected[row][1]) << row;
    }
    // Equal and never less than one another: an ordered map sees all such keys as the same one.
    EXPECT_TRUE(EFFECT_CRITERION {} == EFFECT_CRITERION {});
    EXPECT_FALSE(EFFECT_CRITERION {} < EFFECT_CRITERION {});
}

TEST_F(CriterionRendererEffect, WithoutThreadsTheBatchesAreBuiltInsideBeginFrame)
{
    CCountedObject one(1);
    CCountedObject two(1);
    m_Renderer.NewFrame();
    m_Renderer.AddObject(&one);
    m_Renderer.AddObject(&two);
    m_Renderer.BeginFrame();
    ASSERT_EQ(m_Renderer.GetBatches()[0].size(), 1u);
    // One key holding two objects shows that the jobs had finished when BeginFrame returned.
    EXPECT_EQ(m_Renderer.GetBatches()[0].begin()->second.size(), 2u) << "before any Render";
    m_Renderer.Render();
    EXPECT_EQ(m_Renderer.m_Drawn, 2u);
}

TEST_F(CriterionRendererEffect, AnObjectWithoutCriteriaIsNeverDrawnAndEmptyKeysDrawNothing)
{
    CCountedObject none(0);
    CCountedObject one(1);
    m_Renderer.NewFrame();
    m_Renderer.AddObject(&one);
    m_Renderer.BeginFrame();
    m_Renderer.Render();
    EXPECT_EQ(m_Renderer.m_Batches, 1);
    m_Renderer.NewFrame();
    // The second frame holds only the object without criteria. The key from the first frame is
    // still there, but nothing fills its batch.
    m_Renderer.AddObject(&none);
    m_Renderer.BeginFrame();
    m_Renderer.Render();
    EXPECT_EQ(m_Renderer.m_Batches, 1) << "the key stays with an empty batch and draws nothing";
    EXPECT_EQ(m_Renderer.GetBatches()[0].size(), 1u);
    // A pass outside the mask draws nothing.
    m_Renderer.NewFrame();
    m_Renderer.AddObject(&one);
    m_Renderer.BeginFrame();
    // The batch does hold an object this time, so the unchanged count comes from the pass flags
    // alone.
    m_Engine->SetPassFlags(0x2);
    m_Renderer.Render();
    EXPECT_EQ(m_Renderer.m_Batches, 1);
}
} // namespace
