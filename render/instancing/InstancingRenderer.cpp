/*
 * Draws batches of instances that share a key, either many per draw, with their records in shader
 * constants or a vertex buffer, or one by one with full matrices. Init has to run first: it fixes
 * the mode, batch size, buffers, constant ids and shader defines that the drawing code relies on.
 * RenderBatch picks the path for a key; RenderInstanced packs records up to the capacity and
 * passes each full set to DrawInstances, while RenderSingle handles one object. The record array
 * and the instance buffer are reused from batch to batch, so records must be drawn before the next
 * ones are written.
 */
#include "render/instancing/InstancingRenderer.h"

#include "render/config/ModelConfig.h"
#include "render/core/ConstantsCache.h"
#include "render/resources/Constant.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/LightManager.h"
#include "render/instancing/InstancingBase.h"
#include "render/instancing/InstancingConfig.h"
#include "render/instancing/InstancingManager.h"
#include "render/instancing/InstancingRenderObject.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderDefines.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>

namespace
{
// The cut-out shader of the instanced models, drawn only in phase 3.
constexpr int32 kCutOutShader = 4;

CConstantsCache* ConstantsOf(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}

// Null when the object, its data, its first material or the shader is absent.
CShader* EffectOf(const CInstancingRenderObject* object)
{
    const CInstancingConfigData* data = object ? object->GetData() : nullptr;
    const CMaterialConfigData* material = data ? data->GetFirstMaterial() : nullptr;
    return material ? material->m_pShader : nullptr;
}

// The technique's pass count once begun; 0 begins nothing.
uint32 BeginEffect(CShader* effect, int32 technique)
{
    const int32 passes = effect->GetPassCount(technique);
    // A caller that gets 0 must not end the technique.
    if (passes <= 0)
        return 0;
    effect->BeginTechnique(technique);
    return static_cast<uint32>(passes);
}
} // namespace

CInstancingRenderer::~CInstancingRenderer()
{
    // Renderers end before the managers: the light manager takes its record back.
    if (m_pBatchLighting) {
        if (CLightManager* lights = Lights())
            lights->FreeLightingData(m_pBatchLighting);
        m_pBatchLighting = nullptr;
    }
    m_InstanceData.clear();
}

CLightManager* CInstancingRenderer::Lights() const
{
    return m_Engine ? dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT)) : nullptr;
}

void CInstancingRenderer::SetInstanceLights(CInstancingRenderObject* object)
{
    CLightManager* lights = Lights();
    if (!object || !lights || lights->GetPointLightsPerObject() <= 0)
        return;
    // Allocated on first need and kept with the instance, so later draws reuse the record.
    if (!object->m_pLightingData)
        object->m_pLightingData = lights->AllocateLightingData();
    float minimum[3];
    float maximum[3];
    object->WorldBounds(minimum, maximum);
    lights->SetObjectLights(minimum, maximum, object->m_pLightingData);
}

void CInstancingRenderer::SetBatchLights(const Batch& objects)
{
    CLightManager* lights = Lights();
    if (!lights || lights->GetPointLightsPerObject() <= 0)
        return;
    // The box starts inverted so that the first instance's bounds replace it; spans 0 to 2 and 5
    // to 6 on an axis then join to 0 to 6.
    float minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float maximum[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool any = false;
    for (Object* listed : objects) {
        if (!listed)
            continue;
        float low[3];
        float high[3];
        static_cast<const CInstancingRenderObject*>(listed)->WorldBounds(low, high);
        for (int32 a = 0; a < 3; ++a) {
            minimum[a] = std::min(minimum[a], low[a]);
            maximum[a] = std::max(maximum[a], high[a]);
        }
        any = true;
    }
    // With only null entries the box is still inverted and must not reach the light manager.
    if (!any)
        return;
    // The same record is refilled for the next batch, so its lights hold only until then.
    if (!m_pBatchLighting)
        m_pBatchLighting = lights->AllocateLightingData();
    lights->SetObjectLights(minimum, maximum, m_pBatchLighting);
}

CInstancingManager* CInstancingRenderer::Manager() const
{
    return m_Engine ? dynamic_cast<CInstancingManager*>(m_Engine->GetManager(MANAGER_INSTANCING)) : nullptr;
}

CVertexBuffer* CInstancingRenderer::CreateBuffer(uint32 bytes, uint32 stride)
{
    auto* buffers = m_Engine ? dynamic_cast<CBufferManager*>(m_Engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (!buffers || bytes == 0)
        return nullptr;
    BUFFER_DESC description;
    description.Size = static_cast<int32>(bytes);
    description.ElementSize = static_cast<int32>(stride);
    description.Flags = 1;
    return buffers->CreateVertexBuffer(description, nullptr);
}

// Clears the caller's pointer even when no buffer manager exists, so a second call does nothing.
void CInstancingRenderer::ReleaseBuffer(CVertexBuffer*& buffer)
{
    auto* buffers = m_Engine ? dynamic_cast<CBufferManager*>(m_Engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (buffers && buffer)
        buffers->DestroyVertexBuffer(buffer);
    buffer = nullptr;
}

// MODE_NONE and MODE_HW share the default suffix, so their vertex formats are the same.
const char* CInstancingRenderer::ModeSuffix(int32 mode)
{
    switch (mode) {
    case MODE_CONST: return "t1";
    case MODE_INDEX: return ",j1";
    default: return "t1,s4s4s4";
    }
}

int32 CInstancingRenderer::Init()
{
    CCriterionRenderer<INSTANCING_CRITERION>::Init();
    m_MaxBatchSize = 500;
    m_ConstantCount = 2;
    // Runs after the defaults, since an override may replace the batch size and constant count,
    // and before the buffers, array and defines that depend on them.
    SelectMode();
    if (m_Mode == MODE_HW) {
        // Drops the buffer of an earlier Init. At the default 500 records of 48 bytes the new one
        // takes 24000 bytes.
        ReleaseBuffer(m_pInstanceBuffer);
        m_pInstanceBuffer = CreateBuffer(m_MaxBatchSize * kRecordBytes, kRecordBytes);
    } else if (m_Mode == MODE_INDEX) {
        CreateIndexStream();
    }
    // Four floats per constant: a batch of 85 records uses 255 constants, 1020 floats, exactly 85
    // times 12.
    m_InstanceData.assign(size_t(m_ConstantCount) * 4, 0.0f);
    if (CConstantsCache* constants = ConstantsOf(m_Engine)) {
        m_InstanceDataConstant = constants->RegisterConstant("cInstanceData", CT_VECTOR, static_cast<int32>(m_ConstantCount));
        m_SingleDataConstant = constants->RegisterConstant("cSingleData", CT_VECTOR, 1);
    }
    if (CShaderDefines* defines = m_Engine && m_Engine->m_pDevice ? m_Engine->m_pDevice->GetShaderDefines() : nullptr) {
        defines->AddDefine("SPT_SW_INSTANCING_COUNT", std::to_string(m_ConstantCount).c_str());
        defines->AddDefine("INSTANCING_DATA_SIZE", std::to_string(m_InstanceDataSize).c_str());
        // Cleared first because only the index mode without an index stream sets it again.
        defines->RemoveDefine("INSTANCING_INDEX");
        switch (m_Mode) {
        case MODE_NONE: defines->AddDefine("INSTANCING_NONE", ""); break;
        case MODE_CONST: defines->AddDefine("INSTANCING_CONST", ""); break;
        case MODE_HW: defines->AddDefine("INSTANCING_HW", ""); break;
        // Index mode also takes its records from constants, hence INSTANCING_CONST here too;
        // INSTANCING_INDEX is set only when CreateIndexStream made no stream.
        default:
            if (!m_pIndexStream)
                defines->AddDefine("INSTANCING_INDEX", "");
            defines->AddDefine("INSTANCING_CONST", "");
            break;
        }
        const std::string suffix = ModeSuffix(m_Mode);
        defines->AddDefine("INST_FORMAT_MODEL_INST", ("\"p3n3g3b3c4t2" + suffix + "\"").c_str());
        defines->AddDefine("INST_FORMAT_BBCLUSTER_INST", ("\"p3t3t1t2" + suffix + "\"").c_str());
    }
    BuildPassEntries(kPassMask);
    return 1;
}

void CInstancingRenderer::PrepareObjects()
{
    m_RenderedInstances = 0;
    m_DrawCalls = 0;
    m_SingleRendered = 0;
    if (CInstancingManager* manager = Manager())
        manager->Update();
    CRenderer::PrepareObjects();
}

void CInstancingRenderer::Render()
{
    if (!m_Engine)
        return;
    // Without pass bit 0x1 only draw parameter 0 gets through. Phase 3, the one for cut-out
    // materials, therefore needs that bit.
    if ((m_Engine->GetPassFlags() & 0x1u) != 0 || m_Engine->GetDrawParameter() == 0)
        CCriterionRenderer<INSTANCING_CRITERION>::Render();
}

void CInstancingRenderer::RenderBatch(Batch& objects, const INSTANCING_CRITERION& key)
{
    const CMaterialConfigData* material = key.m_Data ? key.m_Data->GetFirstMaterial() : nullptr;
    if (!material || !m_Engine)
        return;
    // Returns unless phase and material match: a shader index of 2 is skipped in phase 3, and an
    // index of 4 is skipped in phase 0.
    if ((m_Engine->GetDrawParameter() == 3) != (material->m_ShaderIndex == kCutOutShader))
        return;
    if (!key.m_GeneralPath) {
        if (objects.empty())
            return;
        // A mesh whose copies 16-bit indices cannot address twice is drawn alone.
        const CInstancingBase* base = key.m_Data->m_pInstancingBase;
        if (m_Mode == MODE_CONST && base && base->m_pBuffer && base->m_pBuffer->m_IndicesWritten > 0 &&
            base->m_InstancesPerDraw < 2) {
            for (Object* object : objects)
                if (object)
                    RenderSingle(static_cast<CInstancingRenderObject*>(object));
            m_SingleRendered += static_cast<uint32>(objects.size());
            return;
        }
        if (m_Mode == MODE_INDEX && m_pIndexStream)
            m_pIndexStream->Bind(1);
        RenderInstanced(objects);
        return;
    }
    // Init creates this buffer only in MODE_HW. Zeroing its first record keeps values of an
    // earlier batch away from objects drawn by matrices.
    if (m_pInstanceBuffer && !objects.empty()) {
        if (void* record = m_pInstanceBuffer->Lock(0, 0)) {
            std::memset(record, 0, kRecordBytes);
            m_pInstanceBuffer->Unlock();
        }
        m_pInstanceBuffer->Bind(1);
    }
    for (Object* object : objects)
        if (object)
            RenderSingle(static_cast<CInstancingRenderObject*>(object));
    m_SingleRendered += static_cast<uint32>(objects.size());
}

void CInstancingRenderer::RenderInstanced(Batch& objects)
{
    auto* first = objects.empty() ? nullptr : static_cast<CInstancingRenderObject*>(objects.front());
    // The key fixes the data node, so the first object can stand for the whole batch in shader,
    // geometry and technique. A null first entry draws nothing.
    CShader* effect = EffectOf(first);
    CInstancingBase* base = first ? first->GetBase() : nullptr;
    if (!effect || !base)
        return;
    // A mesh limit of 40 and a batch limit of 85 give 40, so 100 instances go out as 40, 40 and
    // 20.
    const uint32 capacity = std::min(base->m_InstancesPerDraw, m_MaxBatchSize);
    // One draw holds many instances: they share the lights of the batch's box.
    SetBatchLights(objects);
    const uint32 passes = BeginEffect(effect, base->GetTechniqueIndex(*first));
    // Nothing was begun, so returning is allowed here; past this point the technique must be
    // ended.
    if (passes == 0)
        return;
    base->SetInstanceConstants(*first);
    // A single pass stays open across all draws of the batch. With several, no pass is opened here
    // and Draw receives the effect and the pass count.
    if (passes == 1)
        effect->BeginPass(0, m_Mode == MODE_NONE || m_Mode == MODE_HW ? 1 : 0);
    uint32 n = 0;
    if (capacity > 0 && (m_Mode == MODE_CONST || m_Mode == MODE_INDEX)) {
        for (Object* listed : objects) {
            if (!listed)
                continue;
            // Indexed by n rather than the list position, so null entries leave no gap.
            static_cast<CInstancingRenderObject*>(listed)->WriteRecord(m_InstanceData.data() + size_t(n) * 12);
            if (++n == capacity) {
                // The array is refilled from its start next, so these records must be drawn first.
                DrawInstances(first, n, passes);
                m_RenderedInstances += n;
                m_DrawCalls += 1;
                n = 0;
            }
        }
    } else if (capacity > 0 && m_Mode == MODE_HW && m_pInstanceBuffer) {
        const size_t count = objects.size();
        // Locks no more than one draw can use: for 600 objects at capacity 500, first 24000 bytes,
        // then 4800 for the remaining 100.
        auto* memory = static_cast<float*>(
            m_pInstanceBuffer->Lock(0, static_cast<uint32>(std::min<size_t>(count, capacity) * kRecordBytes)));
        for (size_t i = 0; i < count && memory; ++i) {
            if (!objects[i])
                continue;
            static_cast<CInstancingRenderObject*>(objects[i])->WriteRecord(memory + size_t(n) * 12);
            if (++n == capacity) {
                // The buffer has to be unlocked before the draw that reads it.
                m_pInstanceBuffer->Unlock();
                DrawInstances(first, n, passes);
                m_RenderedInstances += n;
                m_DrawCalls += 1;
                n = 0;
                // When the last object fills a draw, rest is 0 and memory becomes null, which ends
                // the loop and keeps the unlock below from running twice.
                const size_t rest = std::min<size_t>(count - i - 1, capacity);
                memory = rest > 0 ? static_cast<float*>(m_pInstanceBuffer->Lock(0, static_cast<uint32>(rest * kRecordBytes)))
                                  : nullptr;
            }
        }
        if (memory)
            m_pInstanceBuffer->Unlock();
    }
    // Sends the partly filled remainder; with n at 0 it returns at once.
    DrawInstances(first, n, passes);
    m_DrawCalls += passes;
    m_RenderedInstances += n;
    if (passes == 1)
        effect->EndPass();
    effect->EndTechnique();
}

void CInstancingRenderer::DrawInstances(CInstancingRenderObject* first, uint32 count, uint32 passCount)
{
    CShader* effect = EffectOf(first);
    CInstancingBase* base = first ? first->GetBase() : nullptr;
    if (count == 0 || !effect || !base)
        return;
    if (m_Mode == MODE_CONST || m_Mode == MODE_INDEX) {
        CConstantsCache* constants = ConstantsOf(m_Engine);
        const CConstant* constant = constants ? constants->GetConstant(m_InstanceDataConstant) : nullptr;
        // Uploads only the filled part: 20 instances take 60 vectors.
        if (constant && constant->m_Type == CT_VECTOR)
            constants->SetVectors(m_InstanceDataConstant, m_InstanceData.data(),
                                  static_cast<int32>(count * m_InstanceDataSize), false);
    } else if (m_pInstanceBuffer) {
        m_pInstanceBuffer->Bind(1);
    }
    base->Draw(passCount, effect, count, m_Mode);
}

void CInstancingRenderer::RenderSingle(CInstancingRenderObject* object)
{
    CInstancingBase* base = object ? object->GetBase() : nullptr;
    if (!base)
        return;
    base->SetInstanceConstants(*object);
    const CInstancingConfigData* data = object->GetData();
    if (!data || !data->GetFirstMaterial())
        return;
    // Has to run before the upload below, since it fills m_SingleData.
    object->ApplySingleTransform();
    SetInstanceLights(object);
    if (CConstantsCache* constants = ConstantsOf(m_Engine))
        constants->SetVectorsIfDifferent(m_SingleDataConstant, object->m_SingleData, 1);
    CShader* effect = EffectOf(object);
    if (!effect)
        return;
    const int32 technique = base->GetTechniqueIndex(*object);
    const int32 passes = effect->GetPassCount(technique);
    effect->BeginTechnique(technique);
    if (passes == 1)
        effect->BeginPass(0, 1);
    // Drawn as one instance in MODE_NONE whatever the renderer's mode. The max keeps a negative
    // pass count from becoming a huge unsigned number.
    base->Draw(static_cast<uint32>(std::max(passes, 0)), effect, 1, MODE_NONE);
    if (passes == 1)
        effect->EndPass();
    effect->EndTechnique();
}
