#pragma once
// The GPU data the terrain renderers keep per drawn chunk; each back end's
// splat renderer derives its own and the terrain side pools and caches them.
//
// TODO: least form (the issue "Drawing on the terrain"): the chunk's geometry
// buffers are not built yet; `Build` only takes the chunk and its key and
// clears the geometry bit.

#include "platform/PlatformTypes.h"
#include "render/terrain/TerrainChunk.h"

class CRenderEngine;
class CVertexBuffer;
class CIndexBuffer;

class CChunkRenderData
{
public:
    CChunkRenderData() = default;
    CChunkRenderData(const CChunkRenderData&) = delete;
    CChunkRenderData& operator=(const CChunkRenderData&) = delete;
    virtual ~CChunkRenderData();

    // 0 for a null engine.
    virtual int32 SetEngine(CRenderEngine* engine);
    // Frees the geometry buffers and clears the fields.
    virtual void Release();
    // 0 without a chunk or key; otherwise the chunk and key are kept and the
    // geometry bit is handled.
    virtual int32 Build(TERRAIN_CHUNK* chunk, uint32 key);
    virtual void Reset();

    CRenderEngine* GetEngine() const { return m_pEngine; }
    TERRAIN_CHUNK* GetChunk() const { return m_pChunk; }
    uint32 GetKey() const { return m_Key; }
    uint32 GetPacked() const { return m_Packed; }

protected:
    static constexpr uint32 kPackedStart = 0x000FFFFF;

    CRenderEngine* m_pEngine = nullptr;
    uint32 m_Key = 0;
    TERRAIN_CHUNK* m_pChunk = nullptr;
    // The low 20 bits start at all ones.
    uint32 m_Packed = kPackedStart;
    CVertexBuffer* m_pVertexBuffer = nullptr;
    CIndexBuffer* m_pIndexBuffer = nullptr;
};
