// The bases of resources and render objects: the once-per-frame test, the
// plain resource's answers, the batching keys of the three criteria, and the
// tear-down of the render engine's block pool.

#include "engine/services/FreeingObjectPool.h"
#include "render/core/RenderEngine.h"
#include "render/device/RenderObject.h"
#include "render/device/Resource.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

class CPlainEngine : public CRenderEngine
{
};

TEST(RenderObjectBase, IsNewFrameAnswersOncePerEngineStamp)
{
    CPlainEngine engine;
    CRenderObject object;
    object.engine = &engine;
    // The object remembers the engine time it last answered for, so 40 counts as new once and 56
    // once more. The time is read through engine, which has to be set first.
    engine.m_TotalTime = 40;
    EXPECT_TRUE(object.IsNewFrame());
    EXPECT_FALSE(object.IsNewFrame()) << "the same frame";
    engine.m_TotalTime = 56;
    EXPECT_TRUE(object.IsNewFrame());
    EXPECT_EQ(object.lastFrameTime, 56u);
    EXPECT_FALSE(object.IsNewFrame());
}

TEST(RenderObjectBase, BaseAnswersAndReleaseClearsTheWords)
{
    CPlainEngine engine;
    CRenderObject object;
    object.engine = &engine;
    // Non-zero values, so the zeros found after Release must have been written by it.
    object.lastFrameTime = 9;
    object.m_Word3 = 3;
    object.m_Word4 = 4;
    EXPECT_EQ(object.GetMemoryUsage(), 20);
    EXPECT_EQ(object.Reset(), 1);
    // Starts away from zero to show that GetCenter writes the origin instead of leaving its
    // argument alone.
    D3DXVECTOR3 centre(1, 2, 3);
    object.GetCenter(centre);
    EXPECT_EQ(centre, D3DXVECTOR3(0, 0, 0));
    D3DXVECTOR3 extent(1, 2, 3);
    object.GetHalfExtent(extent);
    EXPECT_EQ(extent, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(object.GetRadius(), 0.0f);
    EXPECT_EQ(object.Release(), 1);
    EXPECT_EQ(object.engine, nullptr);
    EXPECT_EQ(object.lastFrameTime, 0u);
    EXPECT_EQ(object.m_Word3, 0u);
    EXPECT_EQ(object.m_Word4, 0u);
}

TEST(RenderObjectBase, PlainResourceHasNoNativeObject)
{
    CResource resource;
    EXPECT_EQ(resource.GetNativeResource(), nullptr);
    EXPECT_EQ(resource.GetResourceType(), -1);
}

// A render object with one fixed key, whatever index is asked for. A criterion count of 0 makes it
// answer that it is not batchable, yet its key can still be read.
template <typename T> class CKeyed : public CCriterionRenderObject<T>
{
public:
    explicit CKeyed(const T& key, bool batchable = true) : m_Key(key), m_Batchable(batchable) {}
    void GetCriterion(T& key, int32 index) override
    {
        (void)index;
        key = m_Key;
    }
    int32 GetCriterionCount() override { return m_Batchable ? 1 : 0; }
    T m_Key;
    bool m_Batchable;
};

TEST(RenderObjectBase, CriterionObjectsAnswerTheirKeys)
{
    CRenderObject* any = nullptr;
    {
        CKeyed<EFFECT_CRITERION> a {EFFECT_CRITERION {}};
        CKeyed<EFFECT_CRITERION> b {EFFECT_CRITERION {}, false};
        EFFECT_CRITERION ka;
        EFFECT_CRITERION kb;
        a.GetCriterion(ka, 0);
        b.GetCriterion(kb, 0);
        EXPECT_TRUE(ka == kb) << "every effect object shares one batch";
        // Neither key is less than the other, so an ordered map would put both in one batch.
        EXPECT_FALSE(ka < kb || kb < ka);
        EXPECT_TRUE(a.IsBatchable());
        EXPECT_FALSE(b.IsBatchable());
        EXPECT_EQ(a.Create(), 1);
        any = &a;
        EXPECT_EQ(any->GetMemoryUsage(), 20);
    }
    {
        // A made-up address that is compared but never dereferenced.
        const auto* material = reinterpret_cast<const CMaterialConfigData*>(uintptr_t(0x1000));
        CKeyed<MATERIAL_CRITERION> object {MATERIAL_CRITERION {material}};
        MATERIAL_CRITERION key;
        object.GetCriterion(key, 0);
        EXPECT_EQ(key.m_Material, material);
        EXPECT_FALSE(key == MATERIAL_CRITERION {});
    }
    {
        const auto* low = reinterpret_cast<const CInstancingConfigData*>(uintptr_t(0x1000));
        const auto* high = reinterpret_cast<const CInstancingConfigData*>(uintptr_t(0x2000));
        // Address, then the general-path flag, then the transparency flag.
        const INSTANCING_CRITERION order[] = {{low, 0, 0}, {low, 1, 0}, {low, 1, 1}, {high, 0, 0}};
        std::map<INSTANCING_CRITERION, int32> batches;
        // Inserted from last to first, so the order found below comes from the key's comparison.
        // If that ignored the flags, the three low keys would share one batch ending at 0, and the
        // 3 of high would then meet an expected 1.
        for (int32 i = 3; i >= 0; --i) {
            CKeyed<INSTANCING_CRITERION> object {order[i]};
            INSTANCING_CRITERION key;
            object.GetCriterion(key, 0);
            EXPECT_TRUE(key == order[i]);
            batches[key] = i;
        }
        int32 expected = 0;
        for (const auto& batch : batches)
            EXPECT_EQ(batch.second, expected++);
    }
}

struct SCountedItem
{
    static int32 s_Destroyed;
    ~SCountedItem() { ++s_Destroyed; }
    int32 m_Value = 0;
};
int32 SCountedItem::s_Destroyed = 0;

TEST(RenderObjectBase, PoolTearDownDestroysEveryItemOnce)
{
    // The count is static and outlives a run of the test, so it has to start again from 0.
    SCountedItem::s_Destroyed = 0;
    {
        CFreeingObjectPool<SCountedItem> pool(4);
        std::vector<SCountedItem*> live;
        // Three blocks: 4 + 4 + 4 items, 9 of them handed out, one given back.
        for (int32 i = 0; i < 9; ++i)
            live.push_back(pool.Allocate());
        // Goes back to the pool without running the destructor, as the next check shows.
        pool.Free(live.back());
        EXPECT_EQ(SCountedItem::s_Destroyed, 0) << "handing out and back destroys nothing";
    }
    // Twelve, not nine: leaving the scope destroys the 8 items still out, the one given back and
    // the 3 of the last block that were not handed out. Items need not be returned before the pool
    // goes, but their pointers are dead afterwards.
    EXPECT_EQ(SCountedItem::s_Destroyed, 12);
}

} // namespace
