// The batching template on its own: pass entries from the pass table, the
// sorting of objects into per-pass batches by key, keys kept across frames
// and empty batches skipped, objects without flag words never drawn, a view
// whose pass bits match no entry drawing nothing.

#include "render/renderers/CriterionRenderer.h"

#include "engine/services/JobScheduler.h"
#include "render/core/RenderEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

// An object with a list of keys.
class CKeysObject : public CCriterionRenderObject<int32>
{
public:
    // The two words decide which passes take the object: the tests pair 0x20000 in the first with
    // pass bit 0x1 and 0x4000 in the second with pass bit 0x4. With both at 0 the object is sorted
    // nowhere.
    CKeysObject(std::vector<int32> keys, uint32 renderFlags, uint32 passFlags) : m_Keys(std::move(keys))
    {
        m_Word3 = renderFlags;
        m_Word4 = passFlags;
    }
    // The bounds-checked at() throws if the renderer asks for an index at or past
    // GetCriterionCount(), so an overrun fails the test instead of reading stray memory.
    void GetCriterion(int32& key, int32 index) override { key = m_Keys.at(size_t(index)); }
    int32 GetCriterionCount() override { return static_cast<int32>(m_Keys.size()); }
    std::vector<int32> m_Keys;
};

// Records the batches it is handed.
class CRecordingRenderer : public CCriterionRenderer<int32>
{
public:
    // Stores a copy of the batch, because the renderer empties its own batches at NewFrame() while
    // the test still compares the recorded ones.
    void RenderBatch(Batch& objects, const int32& key) override { m_Drawn.push_back({key, objects}); }
    std::vector<std::pair<int32, Batch>> m_Drawn;
};

// Each test runs twice; the parameter goes to the scheduler's constructor and selects the threaded
// run when true.
class CriterionRendererTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        m_Scheduler = std::make_unique<CJobScheduler>(GetParam(), 2);
        m_Engine.m_pJobScheduler = m_Scheduler.get();
        m_Engine.m_JobQueue = m_Scheduler->CreateQueue(-1, 0);
        m_Renderer.SetEngine(&m_Engine);
        ASSERT_EQ(m_Renderer.Init(), 1);
        // 0xFF07F sets bits 0 to 6 and 12 to 19, so 7 + 8 = 15 entries are built and bits 7 to 11
        // get none.
        m_Renderer.BuildPassEntries(0xFF07F);
    }
    void TearDown() override
    {
        // Runs a second time after the test that releases the renderer itself, so Release() has to
        // bear being repeated.
        m_Renderer.Release();
        // Members are destroyed in reverse order, the scheduler before the engine, so the engine
        // must not keep a pointer to it.
        m_Engine.m_pJobScheduler = nullptr;
    }
    // Sorts the listed objects and draws with the pass bits.
    std::vector<std::pair<int32, CRecordingRenderer::Batch>> Draw(uint32 passBits)
    {
        m_Renderer.m_Drawn.clear();
        m_Engine.SetPassFlags(passBits);
        m_Renderer.Render();
        return m_Renderer.m_Drawn;
    }

    CRenderEngine m_Engine;
    std::unique_ptr<CJobScheduler> m_Scheduler;
    CRecordingRenderer m_Renderer;
};

TEST_P(CriterionRendererTest, ThePassMaskGivesOneEntryPerBitWithTheTableMasks)
{
    const auto& entries = m_Renderer.GetPassEntries();
    ASSERT_EQ(entries.size(), 15u);
    const uint32 bits[15] = {0x1,    0x2,    0x4,     0x8,     0x10,    0x20,    0x40,   0x1000,
                             0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].m_PassBit, bits[i]);
        EXPECT_EQ(entries[i].m_Index, i);
    }
    EXPECT_EQ(entries[0].m_RenderFlagMask, 0x20000u);
    EXPECT_EQ(entries[0].m_PassFlagMask, 0u);
    EXPECT_EQ(entries[1].m_PassFlagMask, 0x2000u);
    EXPECT_EQ(entries[7].m_PassFlagMask, 0x400000u);
    EXPECT_EQ(entries[14].m_PassFlagMask, 0x20000000u);
    EXPECT_EQ(m_Renderer.GetBatches().size(), 15u);
    if (GetParam()) {
        EXPECT_NE(m_Renderer.GetJobQueue(), m_Engine.m_JobQueue) << "its own queue";
    }
}

TEST_P(CriterionRendererTest, ObjectsLandUnderEveryKeyOfEveryPassTheyTakePartIn)
{
    // The keys are given as 5, 2 so that drawing 2 first proves the batches are ordered by key and
    // not by insertion.
    CKeysObject twoKeys({5, 2}, 0x20000, 0);
    CKeysObject shadow({2}, 0, 0x4000);
    CKeysObject neither({2}, 0, 0);
    // Has the flag for the first pass but no key, so there is no batch it could land in.
    CKeysObject none({}, 0x20000, 0);
    for (CKeysObject* object : {&twoKeys, &shadow, &neither, &none})
        m_Renderer.AddObject(object);
    m_Renderer.BeginFrame();

    const auto main = Draw(0x1);
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0].first, 2) << "key order";
    EXPECT_EQ(main[0].second, CRecordingRenderer::Batch({&twoKeys}));
    EXPECT_EQ(main[1].first, 5);
    EXPECT_EQ(main[1].second, CRecordingRenderer::Batch({&twoKeys}));

    const auto shadows = Draw(0x4);
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(shadows[0].second, CRecordingRenderer::Batch({&shadow}));

    // The first entry whose bit is in the pass bits draws.
    EXPECT_EQ(Draw(0x5).size(), 2u);
    // 0x800 is bit 11, which lies in the gap of the mask given to BuildPassEntries().
    EXPECT_TRUE(Draw(0x800).empty()) << "no entry for the bit";
    EXPECT_TRUE(Draw(0).empty());

    // The next frame keeps the keys; an empty batch is not handed over.
    m_Renderer.NewFrame();
    EXPECT_EQ(m_Renderer.GetBatches()[0].size(), 2u);
    for (const auto& [key, objects] : m_Renderer.GetBatches()[0])
        EXPECT_TRUE(objects.empty()) << key;
    // Only key 5 is filled this frame; key 2 is still in the map with an empty batch, so one batch
    // is expected below and not two.
    CKeysObject later({5}, 0x20000, 0);
    m_Renderer.AddObject(&later);
    m_Renderer.BeginFrame();
    const auto next = Draw(0x1);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].first, 5);
    EXPECT_EQ(next[0].second, CRecordingRenderer::Batch({&later}));
}

TEST_P(CriterionRendererTest, AFrameWithoutObjectsQueuesNothingAndDrawsNothing)
{
    m_Renderer.BeginFrame();
    EXPECT_EQ(m_Scheduler->GetQueueLoad(m_Renderer.GetJobQueue()), 0);
    EXPECT_TRUE(Draw(0x1).empty());
}

TEST_P(CriterionRendererTest, ReleaseRemovesOnlyItsOwnQueue)
{
    // Read before Release(), which resets the renderer's queue number to 0.
    const int32 own = m_Renderer.GetJobQueue();
    m_Renderer.Release();
    if (GetParam()) {
        EXPECT_FALSE(m_Scheduler->HasQueue(own));
        EXPECT_TRUE(m_Scheduler->HasQueue(m_Engine.m_JobQueue));
    }
    EXPECT_EQ(m_Renderer.GetJobQueue(), 0);
}

INSTANTIATE_TEST_SUITE_P(Workers, CriterionRendererTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Threads" : "AtOnce"; });

} // namespace
