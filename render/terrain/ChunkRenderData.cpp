#include "render/terrain/ChunkRenderData.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/Buffer.h"

CChunkRenderData::~CChunkRenderData() = default;

int32 CChunkRenderData::SetEngine(CRenderEngine* engine)
{
    if (!engine)
        return 0;
    m_pEngine = engine;
    return 1;
}

void CChunkRenderData::Release()
{
    CDirect3D* device = m_pEngine ? m_pEngine->m_pDevice : nullptr;
    if (device && m_pVertexBuffer)
        device->DeleteResource(m_pVertexBuffer);
    if (device && m_pIndexBuffer)
        device->DeleteResource(m_pIndexBuffer);
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
    m_pChunk = nullptr;
    m_Key = 0;
    m_Packed = kPackedStart;
}

int32 CChunkRenderData::Build(TERRAIN_CHUNK* chunk, uint32 key)
{
    if (!chunk || key == 0)
        return 0;
    m_pChunk = chunk;
    m_Key = key;
    // TODO: the geometry buffers of a changed chunk come with the issue
    // "Drawing on the terrain"; the bit is taken as handled.
    chunk->renderFlags &= ~TERRAIN_CHUNK::kRenderGeometryChanged;
    return 1;
}

void CChunkRenderData::Reset()
{
    m_pChunk = nullptr;
    m_Key = 0;
}
