/*
 * Owns the current terrain, its ground texture table, shaders, default textures and the caches of
 * per-chunk render data, and checks outside requests before passing them to the terrain. Creating
 * or loading destroys the old terrain, makes the shared resources ready, attaches the callbacks
 * and then fills the new one. A region rebuild reports changed leaves through onChunkChanged,
 * which replaces cache identifiers; the render objects themselves are built later, when
 * GetChunkRenderData asks for them.
 */
#include "render/terrain/TerrainManager.h"

#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/ChunkRenderData.h"
#include "render/environment/TerrainRenderer.h"

#include <algorithm>
#include <cstring>

namespace
{
// Gives null without an engine and also when the manager under that number is of another type, so
// callers have one test to make.
template <class T>
T* ManagerOf(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}

TerrainRect ToRect(const STerrainRect& rect) { return {rect.m_X0, rect.m_Z0, rect.m_X1, rect.m_Z1}; }

// Corners are inclusive: 0 to 16 on both axes is 17 * 17 = 289 points. The rectangle must have
// passed AcceptsShiftedRect, since reversed corners would wrap to a huge count.
size_t PointCountOf(const STerrainRect& rect)
{
    return size_t(rect.m_X1 - rect.m_X0 + 1) * size_t(rect.m_Z1 - rect.m_Z0 + 1);
}
} // namespace

CTerrainManager::CTerrainManager() = default;

CTerrainManager::~CTerrainManager()
{
    Release();
    // The renderer that made the land objects is gone before the managers;
    // what it did not take back is deleted here.
    HandBackChunkRenderData(nullptr);
}

int32 CTerrainManager::Init()
{
    // These values are the baseline ApplySettings compares against to notice a change.
    if (const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr) {
        terrainLevel = settings->GetPairA()[0];
        rendererType = settings->GetTerrainRenderMode();
    }
    shaderFile = kSplatShaderFile;
    // A missing or broken table leaves it empty; the manager is made all the same.
    LoadGroundTextures(groundTextureFile.c_str());
    return 1;
}

int32 CTerrainManager::Release()
{
    // The terrain goes first, because DestroyTerrain still releases identifiers in
    // chunkWaterCache. The chunk render objects stay cached here; HandBackChunkRenderData disposes
    // of them.
    DestroyTerrain();
    chunkWaterCache.TakeAllValues([](CChunkWaterRenderData* data) {
        data->Release();
        delete data;
    });
    CTextureManager* textures = ManagerOf<CTextureManager>(engine, MANAGER_TEXTURE);
    for (CTexture** texture : {&defaultNormalTexture, &defaultParallaxTexture}) {
        if (*texture && textures)
            textures->ReleaseTexture(*texture);
        *texture = nullptr;
    }
    ReleaseMeshBuffers();
    // Makes the next EnsureReady create the default textures and shaders again.
    ready = 0;
    return 1;
}

CTerrainRenderer* CTerrainManager::GetTerrainRenderer() const
{
    return engine ? dynamic_cast<CTerrainRenderer*>(engine->GetRenderer(RENDERER_TERRAIN)) : nullptr;
}

void CTerrainManager::RefreshRenderer()
{
    if (CTerrainRenderer* renderer = GetTerrainRenderer())
        renderer->Refresh();
}

// Works out which parts depend on what changed. A new level refreshes the renderer and marks
// cached chunks; a new render mode rebuilds the shaders and marks them. Marked chunks are rebuilt
// when next requested, not here.
void CTerrainManager::ApplySettings(int32* flags)
{
    (void)flags;
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings)
        return;
    const uint32 changes = settings->GetChangeFlags();
    const int32 level = settings->GetPairA()[0];
    const int32 type = settings->GetTerrainRenderMode();
    bool refreshRenderer = (changes & 0x600) != 0;
    bool markChunks = false;
    if (level != terrainLevel)
        refreshRenderer = markChunks = true;
    bool rebuildShaders = (changes & 0x4) && settings->IsGlobalNormalEnabled();
    if (type != rendererType)
        rebuildShaders = markChunks = true;
    terrainLevel = level;
    rendererType = type;
    if (rebuildShaders)
        BuildTerrainShaders();
    // Before EnsureReady has run there is no need to refresh, as it does so itself.
    if (refreshRenderer && ready)
        RefreshRenderer();
    if (markChunks)
        MarkCachedChunksTextureDirty();
}

// Does its work once until Release clears ready. It returns 1 even if a texture or shader could
// not be made, so those pointers may be null afterwards.
int32 CTerrainManager::EnsureReady()
{
    if (ready)
        return 1;
    MarkCachedChunksTextureDirty();
    RefreshRenderer();
    CTextureManager* textures = ManagerOf<CTextureManager>(engine, MANAGER_TEXTURE);
    const CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    TEXTURE_DESC description;
    description.Type = 1;
    description.Width = 1;
    description.Height = 1;
    description.Depth = 0;
    description.MipLevels = 1;
    description.ArraySize = 1;
    description.MinMipSize = -1;
    description.Usage = 1;
    description.Format = 5;
    description.Streamed = 1;
    description.DeferFullQuality = 0;
    // Flat normal and middle height; the two back ends order the channels differently.
    const uint32 normalTexel = device && device->GetDeviceType() == 2 ? 0x007F7FFFu : 0x7F7FFF00u;
    // The texel is copied as raw bytes. In little-endian memory the two normal values read FF 7F
    // 7F 00 and 00 FF 7F 7F, the same channels moved by one place.
    const std::pair<CTexture**, uint32> defaults[2] = {{&defaultNormalTexture, normalTexel},
                                                        {&defaultParallaxTexture, 0x7F7F7F7Fu}};
    for (const auto& [texture, texel] : defaults) {
        *texture = textures ? textures->CreateUniqueTexture(description, nullptr) : nullptr;
        if (!*texture)
            continue;
        TEXTURE_LOCK locked;
        // A 1 by 1 texture needs just this one four-byte copy, so the row pitch does not matter.
        if ((*texture)->Lock(0, 0, locked, nullptr) == 1 && locked.Data) {
            std::memcpy(locked.Data, &texel, sizeof(texel));
            (*texture)->Unlock(0, 0);
        }
    }
    BuildTerrainShaders();
    ready = 1;
    return 1;
}

void CTerrainManager::BuildTerrainShaders()
{
    CShaderManager* shaders = ManagerOf<CShaderManager>(engine, MANAGER_SHADER);
    ShaderDefineList defines;
    // The renderer's defines go into both shader variants.
    if (CTerrainRenderer* renderer = GetTerrainRenderer())
        renderer->AddSplatDefines(defines);
    splatShader = shaders ? shaders->LoadShader(shaderFile.c_str(), &defines, true) : nullptr;
    // Also covers a missing shader manager, which the second load would otherwise dereference.
    if (!splatShader)
        return;
    // The same list is extended for the coloured variant, so the plain shader has to be loaded
    // before this define is added.
    SShaderDefine coloured;
    coloured.m_Name = "COLORED_SPLATS_ENABLED";
    defines.push_back(coloured);
    coloredSplatShader = shaders->LoadShader(shaderFile.c_str(), &defines, true);
}

// Must run before Create or Load so that the callbacks are in place while the data is filled:
// without them RepairTextures does nothing and SetTileTextures falls back to texture 0. The
// lambdas and the splines pointer refer to this manager, so the data must not outlive it.
void CTerrainManager::Attach(CTerrainData& data)
{
    data.isKnownTexture = [this](uint16 id) { return groundTextures.Find(id) != nullptr; };
    data.baseTexture = [this] { return groundTextures.GetBaseGroundTexture(); };
    data.onChunkChanged = [this](CTerrainNode& leaf, int32) { InvalidateChunk(leaf); };
    data.normalSplines = &splines;
}

void CTerrainManager::DestroyTerrain()
{
    if (!terrainData)
        return;
    // Both identifiers are released and cleared while the chunks still exist. The render objects
    // are reset rather than deleted, so the cache can reuse them for the next terrain.
    for (TerrainChunk& chunk : terrainData->chunks.chunks) {
        chunkRenderCache.Release(chunk.renderDataId);
        chunkWaterCache.Release(chunk.waterDataId);
        chunk.renderDataId = nullptr;
        chunk.waterDataId = nullptr;
    }
    // Identifiers a rebuild superseded still hold objects built for this
    // world's nodes; those nodes go now.
    for (CChunkRenderData* data : chunkRenderCache.GetUsedValues())
        if (data)
            data->Reset();
    terrainData.reset();
}

// Returns the chunk's render object, built and up to date, or null if there is no terrain or
// chunk, no slot, no renderer, or the build fails. The identifier is made on first use.
CChunkRenderData* CTerrainManager::GetChunkRenderData(CTerrainNode* node)
{
    if (!node || !terrainData || !node->chunk)
        return nullptr;
    TerrainChunk& chunk = *node->chunk;
    if (!chunk.renderDataId)
        chunk.renderDataId = chunkRenderCache.NewIdentifier();
    CChunkRenderData** slot = nullptr;
    int32 result = chunkRenderCache.Acquire(chunk.renderDataId, &slot);
    if (!slot)
        return nullptr;
    // A slot whose object a replaced renderer took back is filled as a new one.
    if (result == ChunkRenderCache::ACQUIRE_EMPTY || !*slot) {
        CTerrainRenderer* renderer = GetTerrainRenderer();
        *slot = renderer ? renderer->CreateChunkRenderData() : nullptr;
        if (!*slot || (*slot)->SetEngine(engine) != 1)
            return nullptr;
        // A new object has no content yet, so it takes the same path as one that must be rebuilt.
        result = ChunkRenderCache::ACQUIRE_REBUILD;
    }
    CChunkRenderData* data = *slot;
    if (result == ChunkRenderCache::ACQUIRE_REBUILD) {
        // The object may hold another chunk's content, so both parts are requested whatever the
        // node's flags said, and the old content is reset before Build.
        node->renderFlags |= CChunkRenderData::kGeometryChanged | CChunkRenderData::kTexturesChanged;
        data->Reset();
        if (data->Build(node, terrainData.get()) != 1)
            return nullptr;
    } else if (node->renderFlags & (CChunkRenderData::kGeometryChanged | CChunkRenderData::kTexturesChanged)) {
        // The object already belongs to this chunk, so it is updated in place without Reset; a
        // node marked only kTexturesChanged comes this way.
        if (data->Build(node, terrainData.get()) != 1)
            return nullptr;
    }
    return data;
}

void CTerrainManager::InvalidateChunk(CTerrainNode& node)
{
    if (!node.chunk)
        return;
    TerrainChunk& chunk = *node.chunk;
    // A new identifier makes the next request start from another slot. With just one flag set, the
    // identifier stays and GetChunkRenderData updates the existing object instead.
    const uint32 both = CChunkRenderData::kGeometryChanged | CChunkRenderData::kTexturesChanged;
    // The old identifier keeps its object until eviction hands it on.
    if ((node.renderFlags & both) == both && chunkRenderCache.IsValid(chunk.renderDataId))
        chunk.renderDataId = chunkRenderCache.NewIdentifier();
    // Water data has no partial update here: its identifier is replaced on each call, whatever the
    // flags.
    if (chunk.waterDataId)
        chunkWaterCache.Release(chunk.waterDataId);
    chunk.waterDataId = chunkWaterCache.NewIdentifier();
}

// Only sets a flag on the nodes; the work happens in GetChunkRenderData. Cached objects without a
// node are passed over.
void CTerrainManager::MarkCachedChunksTextureDirty()
{
    for (CChunkRenderData* data : chunkRenderCache.GetUsedValues())
        if (data && data->GetNode())
            data->GetNode()->renderFlags |= CChunkRenderData::kTexturesChanged;
}

// Empties the cache. A renderer passed in takes its objects back; with null they are released and
// deleted here.
void CTerrainManager::HandBackChunkRenderData(CTerrainRenderer* renderer)
{
    chunkRenderCache.TakeAllValues([renderer](CChunkRenderData* data) {
        if (renderer) {
            renderer->ReleaseChunkRenderData(data);
            return;
        }
        data->Release();
        delete data;
    });
}

int32 CTerrainManager::CreateTerrain(const TerrainCreateParams& params)
{
    // The old terrain is gone even if Create then fails and 0 is returned.
    DestroyTerrain();
    EnsureReady();
    terrainData = std::make_unique<CTerrainData>();
    Attach(*terrainData);
    return terrainData->Create(engine, params) == 1 ? 1 : 0;
}

int32 CTerrainManager::CreateTerrain(const uint8* parameters)
{
    TerrainCreateParams params;
    // The bytes must hold a whole TerrainCreateParams in its memory layout. Copying them avoids
    // any demand on the pointer's alignment.
    std::memcpy(&params, parameters, sizeof(params));
    return CreateTerrain(params);
}

int32 CTerrainManager::LoadTerrain(const char* file)
{
    DestroyTerrain();
    EnsureReady();
    terrainData = std::make_unique<CTerrainData>();
    // As in CreateTerrain, the callbacks are set before the data is filled.
    Attach(*terrainData);
    return terrainData->Load(engine, file) == 1 ? 1 : 0;
}

int32 CTerrainManager::SaveTerrainDataFile(const char* file) const
{
    return terrainData ? terrainData->SaveTerrainDataFile(file) : 0;
}

bool CTerrainManager::InsertTerrainPatch(const char* file, int32 rotation, int32 x, int32 z, int32& width,
                                         int32& height)
{
    // Set first so that the caller gets 0 by 0 when there is no terrain.
    width = height = 0;
    return terrainData && terrainData->InsertTerrainPatch(file, rotation, x, z, width, height);
}

int32 CTerrainManager::Refresh()
{
    MarkCachedChunksTextureDirty();
    RefreshRenderer();
    return 1;
}

int32 CTerrainManager::LoadGroundTextures(const char* file)
{
    // The path is kept because Init loads the table from it; null becomes an empty path.
    groundTextureFile = file ? file : "";
    return groundTextures.Load(groundTextureFile.c_str());
}

int32 CTerrainManager::GetGroundTextureFlags(uint16 id, int32& flags) const
{
    const GroundTexture* entry = groundTextures.Find(id);
    if (!entry)
        return 0;
    flags = entry->flags;
    return 1;
}

bool CTerrainManager::IsGroundTextureHidden(uint16 id) const
{
    const GroundTexture* entry = groundTextures.Find(id);
    return entry && (entry->flags & 1);
}

bool CTerrainManager::IsGroundTextureColored(uint16 id) const
{
    // With no coloured splats in the table, the per-texture flag counts for nothing.
    if (groundTextures.GetColoredSplatCount() == 0)
        return false;
    const GroundTexture* entry = groundTextures.Find(id);
    return entry && (entry->flags & 2);
}

bool CTerrainManager::IsTextureKindEnabled(int32 kind) const
{
    // Without settings, kind 0 is the one that remains enabled.
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    switch (kind) {
    case 0:
        return true;
    case 1:
        return settings && settings->IsGlobalNormalEnabled();
    case 2:
        return settings && settings->IsGlobalParallaxEnabled();
    default:
        return false;
    }
}

void CTerrainManager::SetTerrainTileData(int32 value, int32 x, int32 z)
{
    if (terrainData)
        terrainData->SetTerrainTileData(value, x, z);
}

STerrainRect CTerrainManager::GetTileRect(int32 x, int32 z, int32 shift) const
{
    // The order of arguments differs: shift is last here but first in CTerrainData.
    const TerrainRect rect = CTerrainData::GetTileRect(shift, x, z);
    return {rect.x0, rect.z0, rect.x1, rect.z1};
}

void CTerrainManager::RebuildTerrainRegion(int32 kind, const STerrainRect& rect)
{
    if (terrainData)
        terrainData->RebuildTerrainRegion(kind, ToRect(rect));
}

bool CTerrainManager::SetTerrainTileAttribute(int32 value, int32 x, int32 z)
{
    // The cast keeps the bit pattern, so -1 is stored as 0xFFFFFFFF and GetTerrainTileAttribute
    // returns it as -1.
    return terrainData && terrainData->SetTerrainTileAttribute(uint32(value), x, z);
}

bool CTerrainManager::GetTerrainTileAttribute(int32 x, int32 z, int32& value) const
{
    uint32 flags = 0;
    if (!terrainData || !terrainData->GetTerrainTileAttribute(x, z, flags))
        return false;
    value = int32(flags);
    return true;
}

bool CTerrainManager::GetTerrainTileResolution(int32 x, int32 z, int32& shift) const
{
    return terrainData && terrainData->GetTerrainTileResolution(x, z, shift);
}

// Guards the sample calls below: true means that a terrain exists, the corners are in order and
// the rectangle stays inside the map without its border. Callers rely on it before dereferencing
// terrainData.
bool CTerrainManager::AcceptsShiftedRect(const STerrainRect& rect, int32 shift) const
{
    const CTerrainData* t = terrainData.get();
    // Beyond one vertex per tile corner a rectangle only names more samples of the same heights.
    if (!t || shift < 0 || shift > TerrainChunk::kMaxResolution || rect.m_X0 < 0 || rect.m_Z0 < 0 ||
        rect.m_X1 < rect.m_X0 || rect.m_Z1 < rect.m_Z0)
        return false;
    // The limit is the last valid sample, not a count. A grid 10 chunks wide with 1 border chunk
    // per side has 8 map chunks; at shift 4 that is 8 << 4 = 128, so x may run from 0 to 128. The
    // shift is done in 64 bits so that it cannot overflow 32.
    const int64_t limitX = int64_t(t->chunks.width - 2 * t->borderChunks) << shift;
    const int64_t limitZ = int64_t(t->chunks.height - 2 * t->borderChunks) << shift;
    return rect.m_X1 <= limitX && rect.m_Z1 <= limitZ;
}

bool CTerrainManager::AcceptsVertexRect(const STerrainRect& rect) const
{
    // Shift 4 is one sample per tile corner, the spacing of the texture weights.
    return AcceptsShiftedRect(rect, 4);
}

// The buffer must hold a height for each sample, corners included. Normals are not updated here:
// RebuildTerrainRegion has to follow, and it takes tiles, so samples 0 to 8 at shift 2 are tiles 0
// to 32.
bool CTerrainManager::SetTerrainHeights(const float* heights, int32 shift, const STerrainRect& rect)
{
    if (!AcceptsShiftedRect(rect, shift))
        return false;
    terrainData->SetHeights(heights, shift, ToRect(rect));
    return true;
}

bool CTerrainManager::GetTerrainHeights(float* heights, int32 shift, const STerrainRect& rect) const
{
    if (!AcceptsShiftedRect(rect, shift))
        return false;
    terrainData->GetHeights(shift, heights, ToRect(rect));
    return true;
}

bool CTerrainManager::PaintTerrainTexture(uint16 texture, const uint8* weights, const STerrainRect& rect)
{
    if (!AcceptsVertexRect(rect))
        return false;
    terrainData->PaintAlphaRect(texture, weights, ToRect(rect));
    return true;
}

bool CTerrainManager::SetTerrainTextureIds(const uint16* ids, const STerrainRect& rect)
{
    if (!AcceptsVertexRect(rect))
        return false;
    terrainData->SetTileTextures(ids, ToRect(rect));
    return true;
}

bool CTerrainManager::GetTerrainTextureWeights(uint16 texture, uint8* weights, const STerrainRect& rect) const
{
    if (!AcceptsVertexRect(rect))
        return false;
    terrainData->GetAlphaRect(texture, weights, ToRect(rect));
    return true;
}

bool CTerrainManager::GetTerrainTextureIds(uint16* ids, const STerrainRect& rect) const
{
    if (!AcceptsVertexRect(rect))
        return false;
    // The size is computed after the check, which rules out reversed corners. The caller's buffer
    // must have room for the same number of ids.
    std::vector<uint16> out(PointCountOf(rect));
    terrainData->GetTopTextures(out.data(), ToRect(rect));
    std::memcpy(ids, out.data(), out.size() * sizeof(uint16));
    return true;
}

bool CTerrainManager::GetTerrainTextureLists(std::vector<std::vector<uint32>>& lists, const STerrainRect& rect) const
{
    std::vector<std::vector<std::pair<uint16, uint8>>> entries;
    if (!AcceptsVertexRect(rect) || !terrainData->GetTextureLists(ToRect(rect), entries))
        return false;
    // The caller's lists are replaced only once the query has succeeded; a refused rectangle
    // leaves them alone. The result has one list per sample, and texture 0x0102 at weight 255 is
    // packed as 0x00FF0102.
    lists.clear();
    for (const auto& sample : entries) {
        std::vector<uint32> list;
        // Little-endian: the texture id, the weight, then a zero byte.
        for (const auto& [texture, weight] : sample)
            list.push_back(uint32(texture) | (uint32(weight) << 16));
        lists.push_back(std::move(list));
    }
    return true;
}

// Converts to fixed point with 128 steps per world unit, cutting toward zero: 1.5 becomes 192 and
// -0.01 becomes -1.
int32 CTerrainManager::ToFixed(float world)
{
    const float fixed = world * 128.0f;
    // Written as a negated comparison so that NaN lands here too; it gives 0, while values too low
    // give the smallest int32. Converting an out-of-range float to an integer is undefined, so
    // both ends are cut off before the cast. 2147483520 is the largest float below 2^31.
    if (!(fixed > -2147483520.0f))
        return fixed != fixed ? 0 : -2147483647 - 1;
    if (fixed >= 2147483520.0f)
        return 2147483647;
    return static_cast<int32>(fixed);
}

float CTerrainManager::GetTerrainHeightFixed(int32 x, int32 z) const
{
    return terrainData ? terrainData->GetTerrainHeightFixed(x, z) : CTerrainData::kOutsideHeight;
}

void CTerrainManager::GetTerrainNormalFixed(int32 x, int32 z, float normal[3]) const
{
    // Without a terrain the normal is the zero vector, so callers should not count on unit length.
    const D3DXVECTOR3 n = terrainData ? terrainData->GetTerrainNormalFixed(x, z) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    normal[0] = n.x;
    normal[1] = n.y;
    normal[2] = n.z;
}

bool CTerrainManager::IntersectTerrainRay(const float origin[3], const float direction[3], float hit[3]) const
{
    // Starting from kNoHit gives hit a defined value even when there is no terrain to ask.
    D3DXVECTOR3 point(CTerrainData::kNoHit, CTerrainData::kNoHit, CTerrainData::kNoHit);
    const bool found = terrainData && terrainData->IntersectTerrainRay(D3DXVECTOR3(origin[0], origin[1], origin[2]),
                                                                        D3DXVECTOR3(direction[0], direction[1], direction[2]),
                                                                        point);
    hit[0] = point.x;
    hit[1] = point.y;
    hit[2] = point.z;
    return found;
}

