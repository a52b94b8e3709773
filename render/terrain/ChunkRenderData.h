#pragma once
// The GPU data the terrain renderers keep per drawn chunk, and the data of
// the water over it. Each back end's splat renderer derives its own; the
// terrain manager caches them by chunk and hands an evicted object on to the
// next chunk, which rebuilds it.
//
// A chunk is drawn from its level's shared position stream (stream 0), its
// own heights and normals (stream 1) and the index list stitched to its
// neighbours' drawing levels, all of the terrain manager.

#include "platform/PlatformTypes.h"

#include <vector>

class CRenderEngine;
class CTerrainData;
class CTerrainManager;
class CTerrainNode;
class CTexture;
class CVertexBuffer;
class CIndexBuffer;
struct LevelVertexBufferEntry;
struct StitchedIndexBufferEntry;
struct TerrainChunk;

class CChunkRenderData
{
public:
    // The node's render flags a build handles.
    static constexpr uint32 kGeometryChanged = 0x1;
    static constexpr uint32 kTexturesChanged = 0x2;
    // The key of a new object: its five level fields at 15.
    static constexpr uint32 kKeyStart = 0x000FFFFF;

    CChunkRenderData() = default;
    CChunkRenderData(const CChunkRenderData&) = delete;
    CChunkRenderData& operator=(const CChunkRenderData&) = delete;
    virtual ~CChunkRenderData();

    // 1 when the engine is set; 0 for a null engine.
    virtual int32 SetEngine(CRenderEngine* engine);
    // Gives the buffers back and forgets everything, the engine too.
    virtual void Release();
    // Stores the node and the terrain data; when the geometry changed, the
    // chunk's own stream and its level's stream anew. 1 on success; 0
    // without a node, its chunk or the terrain data, for a chunk without a
    // mesh, or when a buffer can not be had.
    virtual int32 Build(CTerrainNode* node, CTerrainData* terrain);
    // Forgets the node and the terrain data; the buffers stay.
    virtual void Reset();

    // The index list for the chunk's drawing level and its neighbours' now,
    // acquired anew when the key changed; the current one when no key can
    // be computed.
    StitchedIndexBufferEntry* GetChunkIndexBuffer();
    // The level of detail key of the node as it stands; false without a node
    // or terrain data.
    bool ComputeLodKey(uint32& key) const;
    // The key's normal form: neighbour fields at most the own level (15 means
    // none and takes it), the level at most the grid level.
    static uint32 NormalizeLodKey(uint32 key);

    CRenderEngine* GetEngine() const { return m_pEngine; }
    CTerrainNode* GetNode() const { return m_pNode; }
    CTerrainData* GetTerrain() const { return m_pTerrain; }
    TerrainChunk* GetChunk() const;
    // Stream 0: the level's positions and texture coordinates.
    CVertexBuffer* GetLevelVertexBuffer() const;
    // Stream 1: the chunk's heights and normals.
    CVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    // The index list of the last GetChunkIndexBuffer.
    CIndexBuffer* GetIndexBuffer() const;
    LevelVertexBufferEntry* GetLevelEntry() const { return m_pLevelEntry; }
    StitchedIndexBufferEntry* GetIndexEntry() const { return m_pIndexEntry; }
    int32 GetVertexCount() const;
    int32 GetIndexCount() const;
    uint32 GetLodKey() const { return m_LodKey; }

protected:
    CTerrainManager* GetTerrainManager() const;
    void DropGeometry();

    CRenderEngine* m_pEngine = nullptr;
    CTerrainData* m_pTerrain = nullptr;
    CTerrainNode* m_pNode = nullptr;
    uint32 m_LodKey = kKeyStart;
    LevelVertexBufferEntry* m_pLevelEntry = nullptr;
    StitchedIndexBufferEntry* m_pIndexEntry = nullptr;
    CVertexBuffer* m_pVertexBuffer = nullptr;
};

// The ninth version's data: one 17 x 17 coverage texture per splat layer,
// taken from the splat renderer's free list.
class CChunkRenderData9 : public CChunkRenderData
{
public:
    struct SLayer
    {
        uint16 TextureId = 0;
        CTexture* Coverage = nullptr;
    };

    ~CChunkRenderData9() override;
    void Release() override;
    // The base's build; then, when the node's textures changed, the coverage
    // anew. 1 whenever the base succeeds.
    int32 Build(CTerrainNode* node, CTerrainData* terrain) override;
    void Reset() override;

    // 0 when the layers can not be had; a layer whose texture can not be had
    // or locked is left out.
    int32 RebuildSplatCoverage(const TerrainChunk& chunk);
    const std::vector<SLayer>& GetLayers() const { return m_Layers; }

private:
    void GiveBackCoverage();

    std::vector<SLayer> m_Layers;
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
