#pragma once
// The batching renderer of objects grouped by a key: a job sorts the frame's
// objects into one ordered map per pass (key -> objects) while the render
// thread prepares the frame; the first draw of the frame waits for it, then
// every non-empty batch of the current pass goes to RenderBatch in key order.
// The model, cloth, instancing and effect renderers are instances.

#include "engine/services/Job.h"
#include "engine/services/JobScheduler.h"
#include "platform/PlatformTypes.h"
#include "render/core/RenderEngine.h"
#include "render/device/RenderObject.h"
#include "render/renderers/Renderer.h"

#include <functional>
#include <map>
#include <vector>

// One pass the renderer draws in: an object takes part when its render-flag
// word meets the first mask or its pass-flag word the second.
struct CRITERION_PASS_ENTRY
{
    uint32 m_RenderFlagMask = 0;
    uint32 m_PassFlagMask = 0;
    uint32 m_PassBit = 0;
    uint32 m_Index = 0;
};

// The engine's 20 pass bits (0x1 << row) with their render-flag and
// pass-flag masks.
inline constexpr uint32 kCriterionPassMasks[20][2] = {
    {0x20000, 0},   {0, 0x2000},    {0, 0x4000},      {0, 0x8000},      {0, 0x10000},
    {0, 0x1000},    {0, 0x800},     {0x40000, 0},     {0x80000, 0},     {0x100000, 0},
    {0x200000, 0},  {0, 0},         {0, 0x400000},    {0, 0x800000},    {0, 0x1000000},
    {0, 0x2000000}, {0, 0x4000000}, {0, 0x8000000},   {0, 0x10000000},  {0, 0x20000000},
};

// Objects with render flag 0x40000000 are drawn in brighter light: the
// diffuse light x 1.1 and the ambient light x 1.5, restored after them.
class CLightBoost
{
public:
    static constexpr uint32 kRenderFlag = 0x40000000;
    void Boost(CRenderEngine* engine);
    void Restore(CRenderEngine* engine);

private:
    float m_SavedDiffuse[4] = {};
    float m_SavedAmbient[4] = {};
};

template <typename T, typename Compare = std::less<T>>
class CCriterionRenderer : public CRenderer, public CJob
{
public:
    using Object = CCriterionRenderObject<T>;
    using Batch = std::vector<Object*>;
    using BatchMap = std::map<T, Batch, Compare>;

    ~CCriterionRenderer() override { CCriterionRenderer::Release(); }

    void BeginFrame() override
    {
        if (m_Objects.empty())
            return;
        m_BatchesReady = 0;
        if (CJobScheduler* scheduler = Scheduler())
            scheduler->AddJob(m_JobQueue, this, -1);
    }
    int32 Init() override
    {
        Release();
        if (CJobScheduler* scheduler = Scheduler())
            m_JobQueue = scheduler->CreateQueue(-1, 0);
        return 1;
    }
    int32 Release() override
    {
        CJobScheduler* scheduler = Scheduler();
        if (scheduler && m_Engine && m_JobQueue != m_Engine->m_JobQueue)
            scheduler->RemoveQueue(m_JobQueue);
        m_JobQueue = 0;
        m_Objects.clear();
        return 1;
    }
    void NewFrame() override
    {
        m_Objects.clear();
        for (BatchMap& map : m_Batches)
            for (auto& [key, objects] : map) {
                (void)key;
                objects.clear();
            }
    }
    void Render() override
    {
        if (!m_Engine)
            return;
        const uint32 passBits = m_Engine->GetPassFlags();
        if ((passBits & m_PassMask) == 0)
            return;
        const CRITERION_PASS_ENTRY* entry = nullptr;
        for (const CRITERION_PASS_ENTRY& candidate : m_PassEntries)
            if ((candidate.m_PassBit & passBits) != 0) {
                entry = &candidate;
                break;
            }
        if (!entry)
            return;
        WaitForBatches();
        for (auto& [key, objects] : m_Batches[entry->m_Index])
            if (!objects.empty())
                RenderBatch(objects, key);
    }
    // Draws the objects of one key in the current pass.
    virtual void RenderBatch(Batch& objects, const T& key)
    {
        (void)objects;
        (void)key;
    }
    // The sorting job.
    void Execute(int32 value) override
    {
        (void)value;
        SortObjects();
    }

    // One entry per pass bit of the mask, from 0x1 upward.
    void BuildPassEntries(uint32 mask)
    {
        m_PassMask = mask;
        m_PassEntries.clear();
        for (uint32 row = 0; row < 20; ++row) {
            const uint32 bit = 1u << row;
            if ((mask & bit) == 0)
                continue;
            CRITERION_PASS_ENTRY entry;
            entry.m_RenderFlagMask = kCriterionPassMasks[row][0];
            entry.m_PassFlagMask = kCriterionPassMasks[row][1];
            entry.m_PassBit = bit;
            entry.m_Index = static_cast<uint32>(m_PassEntries.size());
            m_PassEntries.push_back(entry);
        }
        m_Batches.assign(m_PassEntries.size(), BatchMap());
    }
    // Files the object under each of its keys in every pass it takes part in.
    void SortObject(Object* object)
    {
        const uint32 renderFlags = object->m_Word3;
        const uint32 passFlags = object->m_Word4;
        const int32 count = object->GetCriterionCount();
        for (const CRITERION_PASS_ENTRY& entry : m_PassEntries) {
            if ((renderFlags & entry.m_RenderFlagMask) == 0 && (entry.m_PassFlagMask & passFlags) == 0)
                continue;
            BatchMap& map = m_Batches[entry.m_Index];
            for (int32 i = 0; i < count; ++i) {
                T key {};
                object->GetCriterion(key, i);
                map[key].push_back(object);
            }
        }
    }
    void SortObjects()
    {
        for (CRenderObject* listed : m_Objects)
            if (listed)
                SortObject(static_cast<Object*>(listed));
    }

    uint32 GetPassMask() const { return m_PassMask; }
    int32 GetJobQueue() const { return m_JobQueue; }
    const std::vector<CRITERION_PASS_ENTRY>& GetPassEntries() const { return m_PassEntries; }
    const std::vector<BatchMap>& GetBatches() const { return m_Batches; }

protected:
    CJobScheduler* Scheduler() const { return m_Engine ? m_Engine->m_pJobScheduler : nullptr; }
    // True when this call did the frame's wait.
    bool WaitForBatches()
    {
        if (m_BatchesReady)
            return false;
        m_BatchesReady = 1;
        if (CJobScheduler* scheduler = Scheduler())
            scheduler->WaitForQueue(m_JobQueue);
        return true;
    }

    uint32 m_PassMask = 0;
    std::vector<CRITERION_PASS_ENTRY> m_PassEntries;
    std::vector<BatchMap> m_Batches;
    int32 m_JobQueue = 0;
    uint8 m_BatchesReady = 1;
};
