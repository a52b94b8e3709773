/*
 * Hands out render objects for instanced nodes and lets data nodes with equal keys share one
 * geometry record. AddInstance gives a data node its base once, finds or creates the record for
 * the key and queues the base when the record is new; PreRender then builds each queued base whose
 * file has finished loading. RebindInstance moves a base to the record of its current key, and
 * ReleaseBuffer takes a record out of the table and back to its pool. Beside this, Update and
 * BeginFrame compute the wind rotation and grass fade that are uploaded as shader constants.
 */
#include "render/instancing/InstancingManager.h"

#include "render/core/ConstantsCache.h"
#include "render/resources/Constant.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/LightManager.h"
#include "render/environment/CameraManager.h"
#include "render/instancing/InstancingConfig.h"
#include "render/resources/TextureManager.h"

#include <cmath>

namespace
{
constexpr const char* kNoiseTexture = "data\\graphics\\effects\\environment\\noise.png";
} // namespace

CInstancingManager::CInstancingManager() = default;

CInstancingManager::~CInstancingManager()
{
    for (auto& [data, base] : m_BaseByData) {
        (void)data;
        // Bases let go of their records first, while the record table and the pools emptied below
        // still exist, because dropping a last reference returns the record to its pool.
        if (base && base->m_pBuffer)
            base->Release();
    }
    m_RenderObjects.clear();
    m_BaseByData.clear();
    m_PendingBases.clear();
    m_Buffers.clear();
    m_ModelObjectPool.FreeAll();
    m_ClusterObjectPool.FreeAll();
    m_ModelPool.FreeAll();
    m_ClusterPool.FreeAll();
    m_BufferPool.FreeAll();
}

int32 CInstancingManager::Init()
{
    // Without a device there is no constants cache; Init still returns 1 and the constant handles
    // stay at -1.
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!constants)
        return 1;
    for (const char* name : {"cAlpha", "cPosition", "cRotation", "cScale", "cCameraAngles"})
        constants->RegisterConstant(name, CT_VECTOR, 1);
    m_WindConstant = constants->RegisterConstant("cWindRotation", CT_VECTOR, 1);
    m_GrassConstant = constants->RegisterConstant("cGrass", CT_VECTOR, 1);
    constants->RegisterConstant("tDiffuseMap", CT_TEXTURE, 1);
    constants->RegisterConstant("tNormalMap", CT_TEXTURE, 1);
    if (auto* textures = dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE))) {
        TEXTURE_DESC description;
        description.Type = 4;
        description.Width = 0;
        description.Height = 0;
        description.Depth = 0;
        description.MipLevels = -1;
        description.ArraySize = 1;
        description.MinMipSize = -1;
        description.Usage = 2;
        description.Format = 0;
        description.Streamed = 0;
        description.DeferFullQuality = 0;
        // Read at once: every instanced effect samples it from the first frame.
        m_pNoiseTexture = textures->LoadTextureWithOptions(kNoiseTexture, description, true);
    }
    m_NoiseConstant = constants->RegisterConstant("tNoiseMap", CT_TEXTURE, 1);
    if (m_pNoiseTexture)
        constants->SetTexture(m_NoiseConstant, m_pNoiseTexture);
    return 1;
}

void CInstancingManager::Update()
{
    const uint32 frameTime = engine ? static_cast<uint32>(engine->m_FrameTime) : 0;
    m_WindAngle += m_WindSpeed * static_cast<float>(frameTime);
    if (m_WindAngle > kTwoPi)
        m_WindAngle -= std::floor(m_WindAngle * 0.15915494f) * kTwoPi;
    m_WindRotation[0] = std::sin(m_WindAngle);
    m_WindRotation[1] = std::cos(m_WindAngle);
    m_WindRotation[2] = m_WindAngle;
}

void CInstancingManager::BeginFrame()
{
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!constants)
        return;
    if (const auto* cameras = dynamic_cast<const CCameraManager*>(engine->GetManager(MANAGER_CAMERA))) {
        // The current camera is preferred; the scene camera is used only when there is none.
        const CCamera* camera = cameras->m_pCurrentCamera ? cameras->m_pCurrentCamera : cameras->m_pSceneCamera;
        if (camera) {
            // The camera has no scale of its own here: its height counts as it is.
            const float height = camera->m_Position.y - camera->m_Target.y;
            // The fade runs from 1 at the start height to 0 at the end height. With 20 and 50, a
            // height of 35 gives x = 0.5 and a fade of 0.5; anything below 20 stays at 1 and
            // anything above 50 at 0.
            const float x = (height - m_GrassFadeStart) / (m_GrassFadeEnd - m_GrassFadeStart);
            m_Grass[3] = x < 1.0f ? 1.0f - std::max(x, 0.0f) : 0.0f;
        } else {
            m_Grass[3] = 0.0f;
        }
    }
    constants->SetVectorsIfDifferent(m_GrassConstant, m_Grass, 1);
}

void CInstancingManager::PreRender()
{
    if (CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr) {
        constants->SetVectorsIfDifferent(m_WindConstant, m_WindRotation, 1);
        if (m_pNoiseTexture)
            constants->SetTexture(m_NoiseConstant, m_pNoiseTexture);
    }
    for (auto it = m_PendingBases.begin(); it != m_PendingBases.end();) {
        CInstancingBase* base = *it;
        // A base still waiting for its file stays queued and is looked at again in the next
        // PreRender.
        if (base->IsLoadPending()) {
            ++it;
            continue;
        }
        base->BuildBuffers();
        // The base leaves the queue whatever BuildBuffers returned, so a failed build is not
        // repeated from here.
        it = m_PendingBases.erase(it);
    }
}

INSTANCING_BUFFER* CInstancingManager::FindOrCreateBuffer(CInstancingConfig* node, CInstancingBase* base, const void* key)
{
    CZQ3DConfigData* data = node ? node->m_pData : nullptr;
    if (!key || !data || !base)
        return nullptr;
    const int32 type = node->GetType();
    // The table is ordered by the address of the stored key, not its contents, so an equal key can
    // only be found by walking the records and asking the base to compare.
    for (const auto& [stored, record] : m_Buffers) {
        if (!record)
            break;
        // The type is tested first, so a base is given only keys stored for its own configuration
        // type.
        if (record->m_OwnerType == type && stored && base->MatchesKey(stored, key))
            return record;
    }
    INSTANCING_BUFFER* record = m_BufferPool.Allocate();
    record->Clear();
    record->m_OwnerType = type;
    // The table is keyed by what StoreKey returns, not by the caller's pointer; for a model that
    // is text held inside the record, which outlives the caller's string.
    m_Buffers[base->StoreKey(*record, key)] = record;
    m_BaseByData[data] = base;
    // Only a new record queues a build; a base that joins an existing record uses the geometry
    // made for it.
    m_PendingBases.insert(base);
    return record;
}

CInstancingRenderObject* CInstancingManager::AddInstance(CInstancingConfig* node, const void* key)
{
    CInstancingConfigData* data = node ? node->GetInstancingData() : nullptr;
    const int32 type = node ? node->GetType() : 0;
    if (!data || (type != CONFIG_INSTANCING_MODEL && type != CONFIG_INSTANCING_BBCLUSTER))
        return nullptr;
    // The key matters only while the data node has no base. Later instances reuse that base and
    // its record, and a changed key takes effect through RebindInstance.
    CInstancingBase* base = data->m_pInstancingBase;
    if (!base) {
        auto found = m_BaseByData.find(data);
        if (found != m_BaseByData.end() && found->second) {
            base = found->second;
            // A base left over from before the data node was reset is taken out of the build queue
            // and freed of its old record; FindOrCreateBuffer queues it again if the new key needs
            // a new record.
            m_PendingBases.erase(base);
            base->Release();
            m_BaseByData.erase(found);
        } else if (type == CONFIG_INSTANCING_MODEL) {
            base = m_ModelPool.Allocate();
        } else {
            base = m_ClusterPool.Allocate();
        }
        data->m_pInstancingBase = base;
        base->m_pEngine = engine;
        INSTANCING_BUFFER* record = FindOrCreateBuffer(node, base, key);
        // The cluster's own form also registers "cCenter", which it writes.
        base->Attach(record, key);
    }
    CInstancingRenderObject* object = type == CONFIG_INSTANCING_MODEL
                                          ? static_cast<CInstancingRenderObject*>(m_ModelObjectPool.Allocate())
                                          : static_cast<CInstancingRenderObject*>(m_ClusterObjectPool.Allocate());
    object->engine = engine;
    object->m_pConfig = node;
    ++base->m_InstanceCount;
    m_RenderObjects.insert(object);
    return object;
}

void CInstancingManager::RemoveInstance(CInstancingRenderObject* object)
{
    if (!object)
        return;
    if (object->m_pLightingData) {
        // The light manager outlives this one: managers end in falling order.
        if (auto* lights = engine ? dynamic_cast<CLightManager*>(engine->GetManager(MANAGER_LIGHT)) : nullptr)
            lights->FreeLightingData(object->m_pLightingData);
        object->m_pLightingData = nullptr;
    }
    // The object must go back to the pool it was allocated from, and its type is known only
    // through its node, so the node has to be alive during this call.
    const int32 type = object->m_pConfig ? object->m_pConfig->GetType() : 0;
    if (type == CONFIG_INSTANCING_MODEL)
        m_ModelObjectPool.Free(static_cast<CInstancingModelRenderObject*>(object));
    else if (type == CONFIG_INSTANCING_BBCLUSTER)
        m_ClusterObjectPool.Free(static_cast<CInstancingBBClusterRenderObject*>(object));
    // Only the address is used here; the object is not read after it went back to its pool.
    m_RenderObjects.erase(object);
}

void CInstancingManager::RebindInstance(CInstancingConfig* node)
{
    CInstancingConfigData* data = node ? node->GetInstancingData() : nullptr;
    CInstancingBase* base = data ? data->m_pInstancingBase : nullptr;
    if (!base)
        return;
    const void* key = base->GetKey();
    // The new record is found while the old one still holds this base's
    // reference, then that reference is dropped (a record whose last one
    // it was goes back to the pool): a rebind to the same key keeps the count.
    INSTANCING_BUFFER* record = FindOrCreateBuffer(node, base, key);
    if (record && record == base->m_pBuffer)
        return;
    base->Release();
    // The new record has to be in place before AddReference, which raises the count of m_pBuffer
    // and decides by that count whether to request the file.
    base->m_pBuffer = record;
    base->AddReference(key);
}

void CInstancingManager::ReleaseBuffer(INSTANCING_BUFFER* buffer)
{
    if (!buffer)
        return;
    for (auto it = m_Buffers.begin(); it != m_Buffers.end(); ++it)
        if (it->second == buffer) {
            // The entry goes before Clear, because its key can point at text inside the record
            // that Clear is about to reset.
            m_Buffers.erase(it);
            break;
        }
    buffer->Clear();
    m_BufferPool.Free(buffer);
}
