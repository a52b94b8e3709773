#pragma once
// The terrain manager, manager 13 of the render engine: the one terrain of
// the current world, the ground texture table, the splat shaders and the two
// default textures, and the operations the terrain commands reach.

#include "render/device/Manager.h"
#include "render/terrain/ChunkBuffers.h"
#include "render/terrain/GroundTextures.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainSplines.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBufferManager;
class CShader;
class CTexture;
class CTerrainRenderer;

// A terrain rectangle {x0, z0, x1, z1}, inclusive.
struct STerrainRect
{
    int32 m_X0 = 0;
    int32 m_Z0 = 0;
    int32 m_X1 = 0;
    int32 m_Z1 = 0;
};

class CTerrainManager : public CManager
{
public:
    static constexpr const char* kDefaultGroundTextureFile = "data/config/engine/GroundTextures.xml";
    static constexpr const char* kSplatShaderFile = "data/system/shaders/fx/terrain_splat_p2t2_t1n3.fx";

    CTerrainManager();
    ~CTerrainManager() override;

    int32 Init() override;
    int32 Release() override;
    void OnDeviceLost() override {}
    void OnDeviceReset() override {}
    void PreRender() override {}
    void PostRender() override {}
    // Reads the terrain level and renderer type, rebuilds and refreshes as they ask.
    void ApplySettings(int32* flags) override;
    void OnSettingsChanged(int32* flags) { ApplySettings(flags); }
    // Refresh of the current terrain renderer (renderer 7).
    void RefreshRenderer();

    bool HasTerrain() const { return terrainData != nullptr; }
    CTerrainData* GetTerrainData() { return terrainData.get(); }
    const CTerrainData* GetTerrainData() const { return terrainData.get(); }

    // 1 when the new terrain was built; it stays as the terrain either way.
    int32 CreateTerrain(const TerrainCreateParams& params);
    // The 24-byte wire record.
    int32 CreateTerrain(const uint8* parameters);
    int32 LoadTerrain(const char* file);
    // The chunks' cache identifiers go back first, so the data objects of
    // this world serve the next one.
    void DestroyTerrain();
    int32 SaveTerrainDataFile(const char* file) const;
    bool InsertTerrainPatch(const char* file, int32 rotation, int32 x, int32 z, int32& width, int32& height);
    int32 Refresh();
    int32 EnsureReady();
    void BuildTerrainShaders();

    // The ground texture table.
    int32 LoadGroundTextures(const char* file);
    const GroundTexture* FindGroundTexture(uint16 id) const { return groundTextures.Find(id); }
    uint16 ResolveGroundTexture(uint16 id) const { return groundTextures.Resolve(id, terrainLevel); }
    int32 SetGroundTextureFlags(uint16 texture, int32 flags) { return groundTextures.SetFlags(texture, flags); }
    int32 GetGroundTextureFlags(uint16 id, int32& flags) const;
    bool IsGroundTextureHidden(uint16 id) const;
    bool IsGroundTextureColored(uint16 id) const;
    // 0 diffuse, 1 normal, 2 parallax.
    bool IsTextureKindEnabled(int32 kind) const;
    uint16 GetBaseGroundTexture() const { return groundTextures.GetBaseGroundTexture(); }
    const CGroundTextureTable& GetGroundTextures() const { return groundTextures; }
    int32 GetColoredSplatCount() const { return groundTextures.GetColoredSplatCount(); }

    CShader* GetSplatShader() const { return GetColoredSplatCount() > 0 ? coloredSplatShader : splatShader; }
    CTexture* GetDefaultNormalTexture() const { return defaultNormalTexture; }
    CTexture* GetDefaultParallaxTexture() const { return defaultParallaxTexture; }
    float GetTextureScale() const { return groundTextures.GetTextureScale(); }
    bool IsReady() const { return ready != 0; }
    int32 GetTerrainLevel() const { return terrainLevel; }
    const std::string& GetGroundTextureFile() const { return groundTextureFile; }

    // The land cache and the water cache of per-chunk render data.
    static constexpr int32 kChunkRenderCacheCapacity = 384;
    static constexpr int32 kChunkWaterCacheCapacity = 128;
    // The node's render data, made or rebuilt as its render flags ask; null
    // without a node, terrain or chunk, or when the renderer can not make or
    // build it.
    CChunkRenderData* GetChunkRenderData(CTerrainNode* node);
    // Told of every node a region rebuild touched, after its kind was ORed
    // into the node's render flags.
    void InvalidateChunk(CTerrainNode& node);
    void MarkTerrainChunkChanged(CTerrainNode& node) { InvalidateChunk(node); }
    // The node of every data object the land cache holds is told its textures changed.
    void MarkCachedChunksTextureDirty();
    ChunkRenderCache& GetChunkRenderCache() { return chunkRenderCache; }
    ChunkWaterCache& GetChunkWaterCache() { return chunkWaterCache; }
    // Every land data object held, cached or free, goes back to the renderer
    // that made it; without one each is released and deleted.
    void HandBackChunkRenderData(CTerrainRenderer* renderer);

    // The chunk meshes' buffers. The shared ones are counted: an entry is
    // made on its first acquisition and goes, with its buffer, at its last
    // release. Null for level or key -1, or when the buffer can not be made.
    LevelVertexBufferEntry* AcquireLevelVertexBuffer(int32 level);
    // 0 for null, else 1.
    int32 ReleaseLevelVertexBuffer(LevelVertexBufferEntry* entry);
    StitchedIndexBufferEntry* AcquireStitchedIndexBuffer(uint32 key);
    int32 ReleaseStitchedIndexBuffer(StitchedIndexBufferEntry* entry);
    StitchedIndexBufferEntry* AcquireTerrainIndexBuffer(TERRAIN_LOD_KEY key) { return AcquireStitchedIndexBuffer(key); }
    // A chunk's own stream of (2^level + 1)^2 TerrainVertex records filled
    // with data, a pooled one of that size when there is one; null for null
    // data, or when the buffer can not be made or a pooled one not locked.
    CVertexBuffer* AcquireChunkVertexBuffer(int32 level, const TerrainVertex* data);
    // Into the pool under its byte size; null does nothing.
    void ReleaseChunkVertexBuffer(CVertexBuffer* buffer);
    void RecycleVertexBuffer(CVertexBuffer* buffer) { ReleaseChunkVertexBuffer(buffer); }
    // The full-resolution grid buffers, made on the first call.
    CVertexBuffer* GetGridVertexBuffer();
    CIndexBuffer* GetGridIndexBuffer();
    CVertexBuffer* AcquireTerrainGridBuffer() { return GetGridVertexBuffer(); }
    const std::map<int32, LevelVertexBufferEntry>& GetLevelVertexBuffers() const { return levelVertexBuffers; }
    const std::map<uint32, StitchedIndexBufferEntry>& GetStitchedIndexBuffers() const { return stitchedIndexBuffers; }
    size_t GetPooledChunkVertexBufferCount(uint32 bytes) const;

    // The commands' entry points, over the terrain data in map coordinates.
    void SetTerrainTileData(int32 value, int32 x, int32 z);
    STerrainRect GetTileRect(int32 x, int32 z, int32 shift) const;
    void RebuildTerrainRegion(int32 kind, const STerrainRect& rect);
    bool SetTerrainTileAttribute(int32 value, int32 x, int32 z);
    bool GetTerrainTileAttribute(int32 x, int32 z, int32& value) const;
    // -1 for a tile without a mesh.
    bool GetTerrainTileResolution(int32 x, int32 z, int32& shift) const;

    // The rectangle limits of a resolution (98, 103) and of the samples (99, 100, 104 to 106).
    bool AcceptsShiftedRect(const STerrainRect& rect, int32 shift) const;
    bool AcceptsVertexRect(const STerrainRect& rect) const;
    bool SetTerrainHeights(const float* heights, int32 shift, const STerrainRect& rect);
    bool GetTerrainHeights(float* heights, int32 shift, const STerrainRect& rect) const;
    bool PaintTerrainTexture(uint16 texture, const uint8* weights, const STerrainRect& rect);
    bool SetTerrainTextureIds(const uint16* ids, const STerrainRect& rect);
    bool GetTerrainTextureWeights(uint16 texture, uint8* weights, const STerrainRect& rect) const;
    bool GetTerrainTextureIds(uint16* ids, const STerrainRect& rect) const;
    // Per sample its entries: texture id, weight, a zero byte.
    bool GetTerrainTextureLists(std::vector<std::vector<uint32>>& lists, const STerrainRect& rect) const;

    // A world coordinate in fixed-point terrain units, clamped to the integer range.
    static int32 ToFixed(float world);
    // Fixed-point terrain units, 128 per world unit; -4.0 outside the map.
    float GetTerrainHeightFixed(int32 x, int32 z) const;
    void GetTerrainNormalFixed(int32 x, int32 z, float normal[3]) const;
    // Without terrain no hit; with terrain the hit point, all 3.4028235e38 when nothing is hit.
    bool IntersectTerrainRay(const float origin[3], const float direction[3], float hit[3]) const;

    // The splines that bend the terrain's normals; they outlive a terrain.
    CTerrainSplineList& GetSplineList() { return splines; }
    const CTerrainSplineList& GetSplineList() const { return splines; }

private:
    CTerrainRenderer* GetTerrainRenderer() const;
    CBufferManager* GetBufferManager() const;
    // The stitched buffers go, their entries stay; the grid buffers go.
    void ReleaseMeshBuffers();
    // The table's questions and the rebuild notice, handed to a new terrain.
    void Attach(CTerrainData& data);

    int32 ready = 0;
    int32 terrainLevel = 0;
    int32 rendererType = 0;
    std::string shaderFile;
    std::string groundTextureFile = kDefaultGroundTextureFile;
    CGroundTextureTable groundTextures;
    CShader* splatShader = nullptr;
    CShader* coloredSplatShader = nullptr;
    CTexture* defaultNormalTexture = nullptr;
    CTexture* defaultParallaxTexture = nullptr;
    std::unique_ptr<CTerrainData> terrainData;
    ChunkRenderCache chunkRenderCache {kChunkRenderCacheCapacity};
    ChunkWaterCache chunkWaterCache {kChunkWaterCacheCapacity};
    // std::map keeps the entries where they are while others come and go.
    std::map<int32, LevelVertexBufferEntry> levelVertexBuffers;
    std::map<uint32, StitchedIndexBufferEntry> stitchedIndexBuffers;
    std::map<uint32, std::vector<CVertexBuffer*>> chunkVertexBufferPool;
    CVertexBuffer* gridVertexBuffer = nullptr;
    CIndexBuffer* gridIndexBuffer = nullptr;
    // Last, so that it goes first.
    CTerrainSplineList splines;
};
