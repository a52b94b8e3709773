/*
 * Draws the sea chunk by chunk and answers wave height and normal queries on the CPU from the same
 * clock the shader is given. UpdateTime has to run before Render for that clock to be current.
 * Render walks two node lists: chunks of the first get a vertex buffer of depths, chunks of the
 * second a single depth value. The buffers live in the terrain's chunk water cache, are built on
 * first use and are found again by an identifier kept in the chunk.
 */
#include "render/environment/ChunkWaterDrawer.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/ForceManager.h"
#include "render/environment/SkyManager.h"
#include "render/environment/WaterManager.h"
#include "render/environment/WaterRenderer.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainNodeTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr const char* kChunkShader = "data\\system\\shaders\\fx\\waterchunk.fx";
constexpr const char* kChunkWaveTexture = "data\\graphics\\effects\\water\\waves_norm.png";
constexpr int32 kDepthSide = 17;

const CChunkWaterDrawer* ChunkDrawerOf(const CRenderEngine* engine)
{
    auto* renderer = engine ? dynamic_cast<CWaterRenderer*>(engine->GetRenderer(RENDERER_WATER)) : nullptr;
    return renderer ? renderer->GetChunkWaterDrawer() : nullptr;
}

const CTerrainData* TerrainDataOf(const CRenderEngine* engine)
{
    auto* terrain = engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    return terrain ? terrain->GetTerrainData() : nullptr;
}

void SetVectorIfChanged(CConstantsCache& constants, int32 index, const float* value)
{
    if (index >= 0)
        constants.SetVectorsIfDifferent(index, value, 1);
}

// The constants cache is handed the wrapper's address, so the wrapper has to outlive the draw;
// callers pass members of the drawer, not locals. A null target gives a null texture.
CTexture* AsTexture(CRenderTargetAsTexture& wrapper, CRenderTarget* target)
{
    wrapper.m_pTarget = target;
    return target ? &wrapper : nullptr;
}
} // namespace

// An absent manager leaves its pointer null, and a later call tries again because only null
// pointers are loaded. DrawList draws nothing without the shader.
int32 CChunkWater::Init()
{
    auto* shaders = m_pEngine ? dynamic_cast<CShaderManager*>(m_pEngine->GetManager(MANAGER_SHADER)) : nullptr;
    if (!m_pShader && shaders)
        m_pShader = shaders->LoadShader(kChunkShader, nullptr, false);
    auto* textures = m_pEngine ? dynamic_cast<CTextureManager*>(m_pEngine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (!m_pWaveTexture && textures)
        m_pWaveTexture = textures->LoadTexture(kChunkWaveTexture);
    return 1;
}

void CChunkWater::Release()
{
    if (!m_pWaveTexture) {
        m_pShader = nullptr;
        return;
    }
    auto* textures = m_pEngine ? dynamic_cast<CTextureManager*>(m_pEngine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (textures)
        textures->ReleaseTexture(m_pWaveTexture);
    m_pWaveTexture = nullptr;
    m_pShader = nullptr;
}

// A single sine along x; z matters only through the terrain depth. The bracket runs from -1 to 0,
// so the surface only dips: at a depth of 2 it lies between -0.074 and 0, and over land the depth
// is 0 and the wave vanishes.
float CChunkWater::GetWaveHeight(float x, float z) const
{
    const CChunkWaterDrawer* drawer = ChunkDrawerOf(m_pEngine);
    const CTerrainData* terrain = TerrainDataOf(m_pEngine);
    if (!drawer || !terrain)
        return 0.0f;
    const float depth =
        std::clamp(-terrain->GetTerrainHeightFixed(CTerrainManager::ToFixed(x), CTerrainManager::ToFixed(z)), 0.0f, 2.0f);
    // This value wraps at 2 pi, a whole period of the sine, so the wave does not jump there.
    const float t = drawer->GetTime()[0];
    return (0.5f * std::sin(0.5f * x + t) - 0.5f) * 0.5f * depth * 0.074f;
}

// Forward differences over a step of 0.001. Using the step as the y component gives (-dh/dx, 1,
// -dh/dz) times the step and keeps the length above zero; where all heights are equal the result
// is (0, 1, 0).
void CChunkWater::GetWaveNormal(float x, float z, float normal[3]) const
{
    const float h0 = GetWaveHeight(x, z);
    const float h1 = GetWaveHeight(x + 0.001f, z);
    const float h2 = GetWaveHeight(x, z + 0.001f);
    float n[3] = {-(h1 - h0), 0.001f, -(h2 - h0)};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int32 i = 0; i < 3; ++i)
        normal[i] = n[i] / length;
}

void CChunkWaterDepthData::Release()
{
    auto* buffers = m_pEngine ? dynamic_cast<CBufferManager*>(m_pEngine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (m_pBuffer && buffers)
        buffers->DestroyVertexBuffer(m_pBuffer);
    m_pBuffer = nullptr;
}

int32 CChunkWaterDepthData::Build(CTerrainNode* node, CTerrainData* terrain)
{
    m_pNode = node;
    m_pTerrain = terrain;
    if (!node || !terrain || !node->IsLeaf())
        return 0;
    // The node's corner in grid tiles; the border taken off gives map tiles.
    const int32 x0 = node->x0;
    const int32 z0 = node->z0;
    const int32 border = terrain->borderTiles;
    m_Depths.assign(size_t(kDepthSide * kDepthSide), 0.0f);
    // 17 samples span 16 tiles, so the last column equals the first of a node 16 tiles further on
    // and the depths meet at the shared edge.
    for (int32 i = 0; i < kDepthSide; ++i) {
        for (int32 k = 0; k < kDepthSide; ++k) {
            // A tile is 128 fixed units: x0 = 20, a border of 4 and k = 3 sample at 19 * 128 =
            // 2432.
            const float h = terrain->GetTerrainHeightFixed((x0 + k - border) * 128, (z0 + i - border) * 128);
            // A height of -1.5 stores 0.75, -3 is cut to 2 and stores 1, and land stores 0.
            m_Depths[size_t(i * kDepthSide + k)] = 0.5f * std::clamp(-h, 0.0f, 2.0f);
        }
    }
    auto* buffers = m_pEngine ? dynamic_cast<CBufferManager*>(m_pEngine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (!buffers)
        return 0;
    // The sample count is constant, so a buffer already held has the right size and is overwritten
    // in place. FetchRenderData calls Release first and therefore takes the creating branch.
    if (!m_pBuffer) {
        BUFFER_DESC description;
        description.Size = int32(m_Depths.size() * sizeof(float));
        description.ElementSize = 4;
        m_pBuffer = buffers->CreateVertexBuffer(description, m_Depths.data());
        return m_pBuffer ? 1 : 0;
    }
    void* memory = m_pBuffer->Lock(0, 0);
    if (!memory)
        return 0;
    std::memcpy(memory, m_Depths.data(), m_Depths.size() * sizeof(float));
    m_pBuffer->Unlock();
    return 1;
}

int32 CChunkWaterDrawer::Init()
{
    if (!m_pEngine)
        return 0;
    if (!m_pWater)
        m_pWater = dynamic_cast<CWaterManager*>(m_pEngine->GetManager(MANAGER_WATER));
    m_pTerrain = dynamic_cast<CTerrainManager*>(m_pEngine->GetManager(MANAGER_TERRAIN));
    m_pConstants = m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr;
    if (m_pConstants) {
        m_Handles[0] = m_pConstants->RegisterConstant("cReflectionMap", CT_TEXTURE, 1);
        m_Handles[1] = m_pConstants->RegisterConstant("cRefractionMap", CT_TEXTURE, 1);
        m_Handles[2] = m_pConstants->RegisterConstant("cWaterTime", CT_VECTOR, 1);
    }
    return 1;
}

// Wrapping keeps the values small however long the engine runs. For 12000 ms, t is 12: one turn of
// 2 pi comes off and leaves about 5.717, and the fractions are 0.5, 0.2 and 0.24.
void CChunkWaterDrawer::ComputeWaterTime(int32 milliseconds, float time[4])
{
    const float t = float(milliseconds) * 0.001f;
    auto frac = [](float x) { return x - std::floor(x); };
    time[0] = t - std::floor(t * 0.15915494f) * 6.2831855f;
    time[1] = frac(t / 8.0f);
    time[2] = frac(t / 10.0f);
    time[3] = frac(t / 50.0f);
}

void CChunkWaterDrawer::UpdateTime() { ComputeWaterTime(m_pEngine ? m_pEngine->m_TotalTime : 0, m_Time); }

// With x = 32 and a width of 256, out[0] is 0.125 and out[2] is 0.0625. A size of 0 or less counts
// as 1 to avoid dividing by zero.
void CChunkWaterDrawer::ChunkData1(float x, float z, int32 width, int32 height, float depth, float out[4])
{
    const float w = width > 0 ? float(width) : 1.0f;
    const float h = height > 0 ? float(height) : 1.0f;
    out[0] = x / w;
    out[1] = z / h;
    out[2] = 16.0f / w;
    out[3] = depth;
}

// The same mapping as the samples in CChunkWaterDepthData::Build, so both lists use one depth
// scale; -1 gives 0.5.
float CChunkWaterDrawer::ChunkDepth(float minimumHeight) { return 0.5f * std::clamp(-minimumHeight, 0.0f, 2.0f); }

// The spare room keeps a slowly rising chunk count from resizing the cache each frame: 100 chunks
// set 150. The capacity is never lowered here.
void CChunkWaterDrawer::ReserveCache(ChunkWaterCache& cache, int32 chunks)
{
    if (cache.GetCapacity() < chunks)
        cache.SetCapacity(chunks * 3 / 2);
}

void CChunkWaterDrawer::Render()
{
    m_Techniques.clear();
    m_ChunkDraws = 0;
    CChunkWater* water = m_pWater ? m_pWater->GetChunkWater() : nullptr;
    CTerrainData* data = m_pTerrain ? m_pTerrain->GetTerrainData() : nullptr;
    if (!m_pConstants || !water || !data)
        return;
    const std::vector<CTerrainNode*>& first = data->passNodes[CTerrainData::kUnderwaterNodes];
    const std::vector<CTerrainNode*>& second = data->passNodes[CTerrainData::kFlatUnderwaterNodes];
    if (!first.empty()) {
        ReserveCache(m_pTerrain->GetChunkWaterCache(), int32(first.size()));
        DrawList(first, 0);
    }
    // The flat sea chunks need no render data of their own: drawn whether or
    // not the first list has chunks.
    if (!second.empty())
        DrawList(second, 1);
}

CChunkWaterDepthData* CChunkWaterDrawer::FetchRenderData(CTerrainNode* node)
{
    CTerrainData* data = m_pTerrain->GetTerrainData();
    if (!node || !node->IsLeaf() || !node->chunk || !data)
        return nullptr;
    ChunkWaterCache& cache = m_pTerrain->GetChunkWaterCache();
    if (!node->chunk->waterDataId)
        node->chunk->waterDataId = cache.NewIdentifier();
    CChunkWaterRenderData** slot = nullptr;
    const int32 result = cache.Acquire(node->chunk->waterDataId, &slot);
    if (!slot)
        return nullptr;
    // A new object needs the engine first, because Release and Build find the buffer manager
    // through it. An entry that is already this chunk's is returned without a rebuild; an object
    // left in any other entry is emptied and built for this node.
    if (result == ChunkWaterCache::ACQUIRE_EMPTY || !*slot) {
        auto* made = new CChunkWaterDepthData;
        made->SetEngine(m_pEngine);
        *slot = made;
    } else if (result == ChunkWaterCache::ACQUIRE_OWN) {
        return dynamic_cast<CChunkWaterDepthData*>(*slot);
    }
    (*slot)->Release();
    (*slot)->Reset();
    if ((*slot)->Build(node, data) != 1) {
        // Built again on the next frame.
        cache.Release(node->chunk->waterDataId);
        // Clearing the identifier makes the next call ask for a new one, so a failed entry is not
        // taken for a finished one.
        node->chunk->waterDataId = nullptr;
        return nullptr;
    }
    return dynamic_cast<CChunkWaterDepthData*>(*slot);
}

void CChunkWaterDrawer::DrawList(const std::vector<CTerrainNode*>& list, int32 flag)
{
    CDirect3D* device = m_pEngine->m_pDevice;
    CChunkWater* water = m_pWater->GetChunkWater();
    CShader* shader = water->GetShader();
    CVertexBuffer* vertices = m_pTerrain->GetGridVertexBuffer();
    CIndexBuffer* indices = m_pTerrain->GetGridIndexBuffer();
    auto* sky = dynamic_cast<CSkyManager*>(m_pEngine->GetManager(MANAGER_SKY));
    CTerrainData* data = m_pTerrain->GetTerrainData();
    if (!device || !shader || !vertices || !indices || !sky || !data)
        return;
    vertices->Bind(0);
    indices->Bind();
    SetVectorIfChanged(*m_pConstants, m_Handles[2], m_Time);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The world matrix is the same for all chunks; what differs per draw is the two chunk vectors
    // and, for flag 0, the depth stream.
    m_pConstants->SetMatrixIfDifferent(m_pConstants->RegisterConstant("cMtxWorld", CT_MATRIX, 1), identity);
    auto* forces = dynamic_cast<CForceManager*>(m_pEngine->GetManager(MANAGER_FORCE));
    m_pConstants->SetTexture(kConstantTexture0, AsTexture(m_Sky, sky->GetCubeMap()));
    m_pConstants->SetTexture(kConstantTexture0 + 1, water->GetWaveTexture());
    m_pConstants->SetTexture(kConstantTexture0 + 2, AsTexture(m_Force, forces ? forces->GetForceMap() : nullptr));
    if (m_Handles[0] >= 0)
        m_pConstants->SetTexture(m_Handles[0], AsTexture(m_Reflection, m_pWater->GetReflectionTarget()));
    if (m_Handles[1] >= 0)
        m_pConstants->SetTexture(m_Handles[1], AsTexture(m_Refraction, m_pWater->GetRefractionTarget()));
    auto* shadows = dynamic_cast<CShadowManager*>(m_pEngine->GetManager(MANAGER_SHADOW));
    const uint32 quality = shadows ? shadows->GetFilterFlags() : 0;
    // The highest of the three low filter bits wins, and the flat list uses the same four choices
    // shifted by 4: flags of 6 give technique 3, or 7 for flat chunks.
    const int32 technique = (quality & 4u) ? 3 : (quality & 2u) ? 2 : (quality & 1u) ? 1 : 0;
    const int32 begun = technique + (flag ? 4 : 0);
    m_Techniques.push_back(begun);
    const int32 passes = shader->BeginTechnique(begun);
    const uint32 vertexCount = vertices->GetStride() > 0 ? uint32(vertices->GetSize() / vertices->GetStride()) : 0;
    const uint32 indexCount = indices->GetStride() > 0 ? uint32(indices->GetSize() / indices->GetStride()) : 0;
    const int32 width = GetTerrainTileCountX(*data, 1);
    const int32 height = GetTerrainTileCountZ(*data, 1);
    for (int32 pass = 0; pass < passes; ++pass) {
        if (shader->BeginPass(pass, 0) != 1)
            continue;
        for (CTerrainNode* node : list) {
            if (!node || !node->chunk || (node->chunk->flags & 1u))
                continue;
            float depth = 0.0f;
            if (flag == 0) {
                CChunkWaterDepthData* render = FetchRenderData(node);
                if (!render || !render->GetVertexBuffer())
                    continue;
                render->GetVertexBuffer()->Bind(1);
            } else {
                depth = ChunkDepth(node->boxMin.y);
            }
            const float data0[4] = {node->boxMin.x, node->boxMin.z, data->sizeX, data->sizeZ};
            float data1[4];
            ChunkData1(node->boxMin.x, node->boxMin.z, width, height, depth, data1);
            m_pConstants->SetVectorsIfDifferent(m_pConstants->RegisterConstant("cTrnChunkData0", CT_VECTOR, 1), data0, 1);
            m_pConstants->SetVectorsIfDifferent(m_pConstants->RegisterConstant("cTrnChunkData1", CT_VECTOR, 1), data1, 1);
            // The vectors set above have to be committed before the draw. If that fails the chunk
            // is left out, since its own position may not have been applied.
            if (shader->CommitConstants() != 1)
                continue;
            // Counts successful draws, not chunks: 10 chunks in a technique of 2 passes add 20.
            if (device->DrawIndexed(PT_TRIANGLELIST, indexCount, 0, vertexCount, 0, 1, 0) == 1)
                ++m_ChunkDraws;
        }
        shader->EndPass();
    }
    shader->EndTechnique();
    // Direct3D does not allow a surface to be read as a texture while it is rendered to, so these
    // targets are taken off before they are drawn into again.
    m_pConstants->SetTexture(kConstantTexture0 + 2, nullptr);
    if (m_Handles[0] >= 0)
        m_pConstants->SetTexture(m_Handles[0], nullptr);
    if (m_Handles[1] >= 0)
        m_pConstants->SetTexture(m_Handles[1], nullptr);
}
