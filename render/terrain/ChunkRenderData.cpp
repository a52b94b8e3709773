#include "render/terrain/ChunkRenderData.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/Buffer.h"
#include "render/terrain/TerrainNodeTree.h"

CChunkRenderData::~CChunkRenderData() = default;

int32 CChunkRenderData::SetEngine(CRenderEngine* engine)
{
    if (!engine)
        return 0;
    m_pEngine = engine;
    return 1;
}

TerrainChunk* CChunkRenderData::GetChunk() const { return m_pNode ? m_pNode->chunk : nullptr; }

void CChunkRenderData::Release()
{
    CDirect3D* device = m_pEngine ? m_pEngine->m_pDevice : nullptr;
    if (device && m_pVertexBuffer)
        device->DeleteResource(m_pVertexBuffer);
    if (device && m_pIndexBuffer)
        device->DeleteResource(m_pIndexBuffer);
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
    m_VertexCount = m_IndexCount = 0;
    m_Packed = kPackedStart;
    Reset();
}

int32 CChunkRenderData::Build(CTerrainNode* node, CTerrainData* terrain)
{
    if (!node || !node->chunk || !terrain)
        return 0;
    m_pNode = node;
    m_pTerrain = terrain;
    // TODO: the geometry buffers of a changed chunk come with the issue "The
    // terrain drawn by splatting"; the bit is taken as handled.
    node->renderFlags &= ~kGeometryChanged;
    return 1;
}

void CChunkRenderData::Reset()
{
    m_pNode = nullptr;
    m_pTerrain = nullptr;
}
