/*
 * Creates and releases terrain decals and shares texture sets between those with the same diffuse
 * texture. CreateDecal finds or takes a set and counts the decal in; ReleaseDecal counts it out,
 * and the last one gives back the texture and the set. Sets move between a live list and a free
 * list, while their memory stays in blocks owned by the manager. Reset recycles the sets without
 * ending the decals, so a decal's set pointer must pass IsLive before its count is touched.
 */
#include "render/environment/TerrainDecalManager.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

namespace
{
constexpr int32 kSetBlock = 40;
constexpr int32 kObjectBlock = 75;

// Null when there is no engine or when the manager under that number is of another type.
template <typename T>
T* EngineManager(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}
} // namespace

CTerrainDecalManager::CTerrainDecalManager() : m_Pool(kObjectBlock) {}

CTerrainDecalManager::~CTerrainDecalManager()
{
    if (CBufferManager* buffers = EngineManager<CBufferManager>(engine, MANAGER_BUFFER)) {
        if (m_pVertexBuffer)
            buffers->DestroyVertexBuffer(m_pVertexBuffer);
        if (m_pIndexBuffer)
            buffers->DestroyIndexBuffer(m_pIndexBuffer);
    }
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
    CTextureManager* textures = EngineManager<CTextureManager>(engine, MANAGER_TEXTURE);
    // One release per set, not per decal, matching the single texture reference a set holds.
    for (DECAL_TEXTURE_SET* set : m_LiveSets) {
        if (set->m_pDiffuse && textures)
            textures->ReleaseTexture(set->m_pDiffuse);
        *set = DECAL_TEXTURE_SET {};
    }
    m_LiveSets.clear();
    m_Active.clear();
}

int32 CTerrainDecalManager::Init()
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (CConstantsCache* constants = device ? device->GetConstantsCache() : nullptr)
        m_ColourConstant = constants->RegisterConstant("cTerrainDecalColor", CT_VECTOR, 1);
    if (CShaderManager* shaders = EngineManager<CShaderManager>(engine, MANAGER_SHADER))
        m_pShader = shaders->LoadShader(kShader, nullptr, true);
    return 1;
}

// Blocks are separate arrays, so growing m_SetBlocks does not move sets that decals point to.
// Filling the free list from the end makes the first entry of a new block the first one taken.
DECAL_TEXTURE_SET* CTerrainDecalManager::TakeSet()
{
    if (m_FreeSets.empty()) {
        m_SetBlocks.push_back(std::make_unique<DECAL_TEXTURE_SET[]>(kSetBlock));
        DECAL_TEXTURE_SET* block = m_SetBlocks.back().get();
        for (int32 i = kSetBlock - 1; i >= 0; --i)
            m_FreeSets.push_back(block + i);
    }
    DECAL_TEXTURE_SET* set = m_FreeSets.back();
    m_FreeSets.pop_back();
    set->m_Index = int32(m_LiveSets.size());
    m_LiveSets.push_back(set);
    return set;
}

// The set's index must lead back to the set itself, so a recycled set with a leftover or default
// index is not taken for a live one.
bool CTerrainDecalManager::IsLive(const DECAL_TEXTURE_SET* set) const
{
    return set && set->m_Index >= 0 && size_t(set->m_Index) < m_LiveSets.size() &&
           m_LiveSets[size_t(set->m_Index)] == set;
}

// Removes by moving the last live set into the gap: returning A from [A, B, C] leaves [C, B], with
// C's index now 0. The set must be live, and it is cleared only after the move because it may
// itself be the last.
void CTerrainDecalManager::ReturnSet(DECAL_TEXTURE_SET* set)
{
    const size_t index = size_t(set->m_Index);
    DECAL_TEXTURE_SET* last = m_LiveSets.back();
    m_LiveSets[index] = last;
    last->m_Index = int32(index);
    m_LiveSets.pop_back();
    *set = DECAL_TEXTURE_SET {};
    m_FreeSets.push_back(set);
}

CTerrainDecalRenderObject* CTerrainDecalManager::CreateDecal(const char* diffuseName, const char* normalMapName)
{
    (void)normalMapName;
    CTerrainDecalRenderObject* object = m_Pool.Allocate();
    object->engine = engine;
    CTextureManager* textures = EngineManager<CTextureManager>(engine, MANAGER_TEXTURE);
    CTexture* texture = textures && diffuseName && diffuseName[0] ? textures->LoadTexture(diffuseName) : nullptr;
    DECAL_TEXTURE_SET* found = nullptr;
    // Matching is by texture pointer, not by name, so decals with no texture share one set whose
    // m_pDiffuse is null. Three decals on one texture give m_References 3.
    for (DECAL_TEXTURE_SET* set : m_LiveSets)
        if (set->m_pDiffuse == texture) {
            found = set;
            break;
        }
    if (found) {
        ++found->m_References;
        // A set holds exactly one reference on its texture.
        if (texture && textures)
            textures->ReleaseTexture(texture);
    } else {
        found = TakeSet();
        found->m_pDiffuse = texture;
        found->m_References = 1;
    }
    object->m_pTexture = found;
    m_Active.insert(object);
    return object;
}

void CTerrainDecalManager::ReleaseDecal(CTerrainDecalRenderObject* object)
{
    if (!object)
        return;
    // A set recycled by Reset is no longer this decal's: skip it.
    DECAL_TEXTURE_SET* set = object->m_pTexture;
    // The count drops only if the set is live; the short circuit keeps a stale decal from lowering
    // it.
    if (IsLive(set) && --set->m_References <= 0) {
        if (set->m_pDiffuse)
            if (CTextureManager* textures = EngineManager<CTextureManager>(engine, MANAGER_TEXTURE))
                textures->ReleaseTexture(set->m_pDiffuse);
        ReturnSet(set);
    }
    // The slot is worked out from the index range before the object is reset and returned to the
    // pool.
    if (object->m_IndexCount != 0)
        m_FreeSlots.push_back(object->m_FirstIndex / kIndicesPerSlot);
    object->Reset();
    m_Active.erase(object);
    m_Pool.Free(object);
}

// Decals stay in m_Active with their geometry and slots; with a null set, ReleaseDecal still frees
// their slot and object.
int32 CTerrainDecalManager::Reset()
{
    for (DECAL_TEXTURE_SET* set : m_LiveSets) {
        *set = DECAL_TEXTURE_SET {};
        m_FreeSets.push_back(set);
    }
    m_LiveSets.clear();
    // Decals still alive no longer point at a set another decal may take.
    for (CTerrainDecalRenderObject* object : m_Active)
        object->m_pTexture = nullptr;
    return 1;
}

uint32 CTerrainDecalManager::GetMemoryUsage() const
{
    uint32 bytes = 0;
    for (CTerrainDecalRenderObject* object : m_Active)
        bytes += uint32(object->GetMemoryUsage());
    return bytes;
}
