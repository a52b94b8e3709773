/*
 * Takes the listed effect objects through a frame. BeginFrame updates the particle handles,
 * gathers those that ask to be simulated and queues them as jobs; PrepareObjects updates the
 * remaining handles, and Render draws. A mass handle may leave its sprites in a batch keyed by its
 * definition, and these batches are drawn after the base class's own drawing. The simulation list
 * and the inverse view are shared with the workers, so both must be complete before the first job
 * is queued.
 */
#include "render/effects/EffectRenderer.h"

#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderObject.h"
#include "render/environment/CameraManager.h"
#include "render/resources/Constant.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
CCamera* ActiveCamera(CRenderEngine* engine)
{
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    return cameras ? cameras->GetActiveCamera() : nullptr;
}

CConstantsCache* Constants(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}

// The square root is left out, since the result is compared with other squared distances and
// nothing else.
float DistanceSquared(const CEffectRenderObject* object, const float* camera)
{
    const float* p = object->GetTransform().Position;
    const float dx = p[0] - camera[0];
    const float dy = p[1] - camera[1];
    const float dz = p[2] - camera[2];
    return dx * dx + dy * dy + dz * dz;
}
} // namespace

CEffectRenderer::~CEffectRenderer()
{
    // The list and the map hold the same pointers, so the batches are deleted through the list
    // alone.
    for (MASS_EFFECT_BATCH* batch : m_MassBatchList)
        delete batch;
    m_MassBatchList.clear();
    m_MassBatches.clear();
    delete[] m_pScratch;
    m_pScratch = nullptr;
}

int32 CEffectRenderer::Init()
{
    CCriterionRenderer<EFFECT_CRITERION>::Init();
    BuildPassEntries(kPassMask);
    if (CConstantsCache* cache = Constants(m_Engine))
        m_MassConfigConstant = cache->RegisterConstant("cMassEffectConfig", CT_VECTOR, 5);
    // Identity stands in until a frame finds the inverse view in the constants cache.
    D3DXMatrixIdentity(&m_ViewInverse);
    return 1;
}

int32 CEffectRenderer::ComputeSortFlag(const CCamera* camera)
{
    if (!camera)
        return 0;
    const float* position = camera->GetPosition();
    const float* target = camera->GetTarget();
    float d[3] = {target[0] - position[0], target[1] - position[1], target[2] - position[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0.0f)
        for (float& c : d)
            c /= length;
    // The angle of the view above the horizon, negative when looking down. A direction of (0,
    // -0.2, 1) gives about -0.2 and is sorted; (0, -1, 1) gives about -0.79 and is not. A camera
    // whose target equals its position gives 0 and so counts as sorted.
    const float elevation = std::atan2(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2]));
    return elevation > kSortElevation ? 1 : 0;
}

void CEffectRenderer::ForEachHandle(bool particles)
{
    for (CRenderObject* listed : m_Objects) {
        auto* object = static_cast<CEffectRenderObject*>(listed);
        if (!object)
            continue;
        for (CBaseEffectHandle* handle : object->GetHandles()) {
            if (!handle)
                continue;
            const bool particle = handle->GetType() == EFFECT_HANDLE_PARTICLE;
            if (particle != particles)
                continue;
            // Update stands first in the condition because it has to run for handles of both
            // kinds; its result matters for particle handles alone.
            if (handle->Update(0) && particle)
                m_Simulation.push_back(static_cast<CParticleEffectHandle*>(handle));
        }
    }
}

void CEffectRenderer::BeginFrame()
{
    m_SortFlag = ComputeSortFlag(ActiveCamera(m_Engine));
    // The workers read this copy, never the cache the render thread writes.
    if (CConstantsCache* cache = Constants(m_Engine))
        if (const CConstant* inverse = cache->FindConstant("cMtxViewInv");
            inverse && inverse->m_Type == CT_MATRIX && inverse->GetFloats())
            m_ViewInverse = D3DXMATRIX(inverse->GetFloats());
    CCriterionRenderer<EFFECT_CRITERION>::BeginFrame();
    // The ranges are emptied but the batch records stay, so a definition keeps its batch from
    // frame to frame until RemoveMassBatch.
    for (MASS_EFFECT_BATCH* batch : m_MassBatchList)
        batch->Ranges.clear();
    m_Simulation.clear();
    ForEachHandle(true);
    // Rounded up so that a partly filled last job is still queued: 85 handles give (85 + 39) / 40
    // = 3 jobs, and none give 0. The list must not grow after this point, because the workers
    // index into it.
    const int32 jobs = (static_cast<int32>(m_Simulation.size()) + kHandlesPerJob - 1) / kHandlesPerJob;
    if (CJobScheduler* scheduler = Scheduler())
        for (int32 i = 0; i < jobs; ++i)
            scheduler->AddJob(m_JobQueue, this, i);
}

void CEffectRenderer::Execute(int32 value)
{
    // A negative value asks for the object sort; from 0 up the value is the index of a simulation
    // job queued by BeginFrame.
    if (value < 0) {
        SortObjects();
        return;
    }
    const size_t first = static_cast<size_t>(value) * kHandlesPerJob;
    // The last slice is cut at the end of the list: with 85 handles, job 2 covers 80 to 84. The
    // slices do not overlap.
    const size_t last = std::min(first + kHandlesPerJob, m_Simulation.size());
    for (size_t i = first; i < last; ++i)
        m_Simulation[i]->Simulate();
}

void CEffectRenderer::PrepareObjects()
{
    ForEachHandle(false);
    auto* effects = m_Engine ? dynamic_cast<CEffectManager*>(m_Engine->GetManager(MANAGER_EFFECT)) : nullptr;
    if (CConstantsCache* cache = Constants(m_Engine); cache && effects)
        cache->SetTexture(effects->GetColorMapConstant(), effects->GetColorMapTexture());
}

uint32 CEffectRenderer::CurrentTargetMask() const
{
    const uint32 bits = m_Engine ? m_Engine->GetPassFlags() & m_PassMask : 0;
    // The lowest set bit decides: with bits 0 and 6 both set, row 0 is used. A result of 0 means
    // that no pass of this renderer is active.
    for (uint32 row = 0; row < 20; ++row)
        if (bits & (1u << row))
            return kCriterionPassMasks[row][0];
    return 0;
}

void CEffectRenderer::Render()
{
    // The base class draws first, so that ranges which mass handles add while being drawn are in
    // the batches before the loop below looks at them.
    CCriterionRenderer<EFFECT_CRITERION>::Render();
    if (!m_Engine || (m_Engine->GetPassFlags() & m_PassMask) == 0)
        return;
    const uint32 target = CurrentTargetMask();
    for (MASS_EFFECT_BATCH* batch : m_MassBatchList) {
        if (!batch || !batch->Definition)
            continue;
        const CBaseEffect* definition = batch->Definition;
        // One bit shared between the target and any of the three fields is enough for the batch to
        // be drawn in this pass.
        const uint32 masks = definition->m_RenderTarget | static_cast<uint32>(definition->m_Refract) |
                             static_cast<uint32>(definition->m_Reflect);
        if (masks & target)
            DrawMassBatch(batch);
    }
}

void CEffectRenderer::SortFarthestFirst(Batch& objects, const float* camera)
{
    std::sort(objects.begin(), objects.end(), [camera](Object* a, Object* b) {
        // Null entries go to the end, and two nulls compare as equal. std::sort needs such a
        // consistent order, so the null test has to come before the distances are read.
        if (!a || !b)
            return a != nullptr && b == nullptr;
        return DistanceSquared(static_cast<CEffectRenderObject*>(a), camera) >
               DistanceSquared(static_cast<CEffectRenderObject*>(b), camera);
    });
}

void CEffectRenderer::RenderBatch(Batch& objects, const EFFECT_CRITERION& key)
{
    (void)key;
    if (m_SortFlag == 1)
        if (CCamera* camera = ActiveCamera(m_Engine))
            SortFarthestFirst(objects, camera->GetPosition());
    // Worked out once for the whole batch, as it depends on the engine's pass flags and not on the
    // object.
    const uint32 target = CurrentTargetMask();
    for (Object* object : objects)
        if (object)
            static_cast<CEffectRenderObject*>(object)->Draw(target);
}

void CEffectRenderer::AddMassInstance(const SPRITE_BATCH* request, CMassEffect* definition)
{
    if (!m_Engine || !request || !request->Shader || !request->Chunks || request->ChunkCount == 0 ||
        request->FloatsPerSprite == 0)
        return;
    // The key is the address of the CBaseEffect part, because RemoveMassBatch is given that type.
    // Without the cast the two addresses could differ and the batch would not be found.
    const uint64 key = static_cast<uint64>(reinterpret_cast<uintptr_t>(static_cast<CBaseEffect*>(definition)));
    // The lookup inserts a null pointer for a new key, and the reference lets the new batch be
    // stored in that same map entry.
    MASS_EFFECT_BATCH*& batch = m_MassBatches[key];
    if (!batch) {
        batch = new MASS_EFFECT_BATCH;
        batch->Definition = definition;
        batch->Mode = request->Mode;
        m_MassBatchList.push_back(batch);
    }
    // The technique follows the latest request, while the mode stays that of the request which
    // created the batch.
    batch->Technique = request->Technique;
    batch->Ranges.push_back(request->Chunks[0]);
}

void CEffectRenderer::DrawMassBatch(MASS_EFFECT_BATCH* batch)
{
    if (!batch || !batch->Definition || batch->Ranges.empty() || batch->Mode == 0 || !m_Engine)
        return;
    auto* effects = dynamic_cast<CEffectManager*>(m_Engine->GetManager(MANAGER_EFFECT));
    auto* sprites = dynamic_cast<CSpriteManager*>(m_Engine->GetManager(MANAGER_SPRITE));
    CConstantsCache* cache = Constants(m_Engine);
    if (!effects || !cache)
        return;
    CMassEffect* definition = batch->Definition;
    // The view is copied by value because drawing the sprites may overwrite the cache's floats; it
    // is compared and put back at the end.
    float savedView[16] = {};
    const CConstant* view = cache->GetConstant(kConstantMtxView);
    if (view && view->GetFloats())
        std::memcpy(savedView, view->GetFloats(), sizeof(savedView));
    float* record = definition->GetColorMapRecord();
    // Entries 1 and 2 are written into the definition's own record before each draw, so the
    // constants carry the current row count and colour variance.
    record[1] = static_cast<float>(effects->GetColorMapRowCount());
    record[2] = definition->GetColorCurve().GetVariance();
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    effects->SetEffectConstants(definition->m_pTextures[0], definition->m_pTextures[1], definition->m_pTextures[2],
                                record, kWhite, nullptr);
    cache->SetVectors(m_MassConfigConstant, definition->GetConfig(), 5, false);
    const uint32 count = static_cast<uint32>(batch->Ranges.size());
    // The scratch array grows and never shrinks. Its old contents need not be kept, since the loop
    // below fills the first count entries again.
    if (m_ScratchCapacity < count) {
        delete[] m_pScratch;
        m_pScratch = new SPRITE_CHUNK[count]();
        m_ScratchCapacity = count;
    }
    int32 total = 0;
    for (uint32 i = 0; i < count; ++i) {
        // A range without data stays empty, not last frame's.
        m_pScratch[i] = batch->Ranges[i].Data ? batch->Ranges[i] : SPRITE_CHUNK {};
        total += m_pScratch[i].Count;
    }
    if (total != 0 && sprites) {
        SPRITE_BATCH request;
        request.Shader = definition->m_pShader;
        request.SpriteTexture = definition->m_pTextures[0];
        request.NormalTexture = definition->m_pTextures[1];
        request.FilterTexture = definition->m_pTextures[2];
        request.Technique = batch->Technique;
        request.FloatsPerSprite = 8;
        request.Mode = batch->Mode;
        request.Chunks = m_pScratch;
        request.ChunkCount = static_cast<int32>(count);
        sprites->RenderBatch(&request, false);
    }
    // The view is looked up again after drawing, and written back when its floats no longer match
    // the saved copy.
    view = cache->GetConstant(kConstantMtxView);
    if (view && view->m_Type == CT_MATRIX && view->GetFloats() &&
        std::memcmp(view->GetFloats(), savedView, sizeof(savedView)) != 0)
        cache->SetMatrices(kConstantMtxView, savedView, 1);
}

void CEffectRenderer::RemoveMassBatch(const CBaseEffect* definition)
{
    // The argument serves as an address and is not read through. The call has to come before the
    // address can be reused, or a new definition placed there would pick up the old batch.
    const uint64 key = static_cast<uint64>(reinterpret_cast<uintptr_t>(definition));
    auto found = m_MassBatches.find(key);
    if (found == m_MassBatches.end())
        return;
    MASS_EFFECT_BATCH* batch = found->second;
    m_MassBatches.erase(found);
    // Both containers let go of the pointer before the batch is deleted.
    m_MassBatchList.erase(std::remove(m_MassBatchList.begin(), m_MassBatchList.end(), batch),
                          m_MassBatchList.end());
    delete batch;
}
