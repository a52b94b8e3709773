#pragma once
// The GPU data the terrain renderers keep per drawn chunk, and the data of
// the water over it. Each back end's splat renderer derives its own; the
// terrain manager caches them by chunk and hands an evicted object on to the
// next chunk, which rebuilds it.
//
// TODO: least form (the issue "The terrain drawn by splatting"): the chunk's
// geometry buffers come with the concrete chunk data; the base keeps the
// node it was built for and takes the geometry bit as handled.

#include "platform/PlatformTypes.h"

class CRenderEngine;
class CTerrainData;
class CTerrainNode;
class CVertexBuffer;
class CIndexBuffer;
class CVertexDeclaration;
struct TerrainChunk;

class CChunkRenderData
{
public:
    // The node's render flags a build handles.
    static constexpr uint32 kGeometryChanged = 0x1;
    static constexpr uint32 kTexturesChanged = 0x2;

    CChunkRenderData() = default;
    CChunkRenderData(const CChunkRenderData&) = delete;
    CChunkRenderData& operator=(const CChunkRenderData&) = delete;
    virtual ~CChunkRenderData();

    // 1 when the engine is set; 0 for a null engine.
    virtual int32 SetEngine(CRenderEngine* engine);
    // Gives the buffers back and forgets the node.
    virtual void Release();
    // Rebuilds what the node's render flags ask for and clears them; 1 on
    // success, 0 without a node, its chunk or the terrain data.
    virtual int32 Build(CTerrainNode* node, CTerrainData* terrain);
    // Forgets the node and the terrain data.
    virtual void Reset();

    CRenderEngine* GetEngine() const { return m_pEngine; }
    CTerrainNode* GetNode() const { return m_pNode; }
    CTerrainData* GetTerrain() const { return m_pTerrain; }
    TerrainChunk* GetChunk() const;
    // What drawing a shader over the chunk binds; null until built.
    CVertexDeclaration* GetVertexDeclaration() const { return m_pDeclaration; }
    CVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    CIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }
    int32 GetVertexCount() const { return m_VertexCount; }
    int32 GetIndexCount() const { return m_IndexCount; }
    uint32 GetPacked() const { return m_Packed; }

protected:
    static constexpr uint32 kPackedStart = 0x000FFFFF;

    CRenderEngine* m_pEngine = nullptr;
    CTerrainNode* m_pNode = nullptr;
    CTerrainData* m_pTerrain = nullptr;
    CVertexDeclaration* m_pDeclaration = nullptr;
    CVertexBuffer* m_pVertexBuffer = nullptr;
    CIndexBuffer* m_pIndexBuffer = nullptr;
    int32 m_VertexCount = 0;
    int32 m_IndexCount = 0;
    // The low 20 bits start at all ones.
    uint32 m_Packed = kPackedStart;
};

// The data of the water over a chunk, made by the water path; the terrain
// manager deletes what its water cache still holds when it is released.
class CChunkWaterRenderData
{
public:
    CChunkWaterRenderData() = default;
    CChunkWaterRenderData(const CChunkWaterRenderData&) = delete;
    CChunkWaterRenderData& operator=(const CChunkWaterRenderData&) = delete;
    virtual ~CChunkWaterRenderData() = default;
    virtual int32 SetEngine(CRenderEngine* engine) = 0;
    virtual void Release() = 0;
    virtual int32 Build(CTerrainNode* node, CTerrainData* terrain) = 0;
    virtual void Reset() = 0;
};
