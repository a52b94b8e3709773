#pragma once
// The render side's model of the landscape: a grid of 16 x 16-tile chunks
// with heights, normals and ground texture weights, a border of chunks around
// the map, the quadtree over the chunks, and the queries and edits the render
// commands reach.
//
// Units in names: "Tiles" are map tiles (grid tiles minus the border) unless
// they say "grid"; "Chunk" coordinates count chunks (16 tiles); "Fixed"
// coordinates count 1/128 tile; "resolution" s counts 2^s quads per chunk.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/terrain/TerrainChunk.h"
#include "render/terrain/TerrainNodeTree.h"

#include <functional>
#include <utility>
#include <vector>

class CCamera;
class CInOut;
class CLakeManager;
class CRenderEngine;

// What sorting the visible nodes into the pass lists reads of the water,
// the lakes and the fog, gathered once per frame.
struct STerrainPassInputs
{
    // The frame mask does not hide the water manager.
    bool waterVisible = false;
    bool reflection = false;
    bool refraction = false;
    bool backBufferRefraction = false;
    int32 waterKind = 0;
    float waveHeight[2] = {0.0f, 0.0f};
    float waterLevel = 0.0f;
    // The camera position mirrored at height 0.
    D3DXVECTOR3 mirroredEye {0.0f, 0.0f, 0.0f};
    // The frame mask hides the fog renderer: undiscovered chunks are listed.
    bool fogMasked = false;
    const CLakeManager* lakes = nullptr;
    int32 lakeViews = 0;
};

// The 24-byte payload of the create command, in its wire order.
struct TerrainCreateParams
{
    int32 sizeXTiles = 0;
    int32 sizeZTiles = 0;
    int32 borderTiles = 0;
    float initialHeight = 0.0f;
    uint16 groundTexture = 0xFFFF;
    uint16 padding = 0;
    int32 resolution = 0;
};
static_assert(sizeof(TerrainCreateParams) == 24, "terrain create record layout");

// The "Terrain" block's contents, without an engine.
struct TerrainFileBlock
{
    int32 version = 0;
    int32 tileCountX = 0;
    int32 tileCountZ = 0;
    TerrainChunkGrid* chunks = nullptr;
    int32 tileCount = 0;
    HeightGrid* heights = nullptr;
};

// Reads or writes the "Terrain" element; 1 on success. A "ChunkMap" side
// below 1 or above kMaxFileChunks fails the block.
int32 SerializeTerrainBlock(CInOut& archive, TerrainFileBlock& block);
constexpr int32 kMaxFileChunks = 512;
// Opens the file ("rb") and reads its block into the grids; false when either fails.
bool ReadTerrainFile(const char* fileName, TerrainChunkGrid& chunks, HeightGrid& heights, TerrainFileBlock& block);

// An inclusive rectangle {x0, z0, x1, z1}; the unit is named where it is used.
struct TerrainRect
{
    int32 x0 = 0;
    int32 z0 = 0;
    int32 x1 = 0;
    int32 z1 = 0;
};

// The conversions of the queries and edits, one family.
namespace TerrainUnits
{
// The chunks of a rectangle at resolution s (grid coordinates), with the
// neighbour that shares the lower edge, clamped to the grid.
TerrainRect ChunkRectOf(const TerrainRect& gridRect, int32 resolution, int32 widthChunks, int32 heightChunks);
// A chunk's part of a grid rectangle at resolution s as its own vertex
// indices at its resolution r (lower bounds up, upper bounds down), clamped
// to 0 .. 2^r; empty (x0 > x1 or z0 > z1) when nothing of it falls in.
TerrainRect LocalVertexRect(const TerrainRect& gridRect, int32 resolution, int32 chunkX, int32 chunkZ,
                            int32 chunkResolution);
// The local vertex rectangle back at resolution s in grid coordinates.
TerrainRect GridRectOfLocal(const TerrainRect& local, int32 chunkResolution, int32 chunkX, int32 chunkZ,
                            int32 resolution);
// Map tiles to grid tiles at a resolution: border tiles << s >> 4.
int32 BorderAtResolution(int32 borderTiles, int32 resolution);
// The raised lower and lowered upper bounds; a lower bound above its upper
// bound is set to it.
TerrainRect Intersect(const TerrainRect& a, const TerrainRect& b);
} // namespace TerrainUnits

class CTerrainSplineList;

class CTerrainData
{
public:
    static constexpr float kOutsideHeight = -4.0f;
    static constexpr float kNoHit = 3.4028235e38f;

    CTerrainData();
    ~CTerrainData();
    CTerrainData(const CTerrainData&) = delete;
    CTerrainData& operator=(const CTerrainData&) = delete;

    int32 Create(CRenderEngine* engine, const TerrainCreateParams& params);
    // The border is the one that makes the grid the file's chunk map.
    int32 Load(CRenderEngine* engine, const char* fileName);
    int32 SaveTerrainDataFile(const char* fileName) const;
    uint32 GetMemoryUsage() const;

    // The pass lists the visibility collection fills, in their order.
    enum EPassList : int32
    {
        kSceneNodes = 0,
        kReflectionNodes,
        kRefractionNodes,
        kLakeReflectionNodes,
        kLakeRefractionNodes = kLakeReflectionNodes + 4,
        kFlatUnderwaterNodes = kLakeRefractionNodes + 4,
        kUnderwaterNodes,
        kPassListCount
    };
    // A chunk of undiscovered land.
    static constexpr uint32 kUndiscoveredChunk = 0x100000;

    // Once per frame: the nodes the active camera sees into visibleNodes and
    // the pass lists, then each visible chunk's drawing resolution. Not re-entrant.
    void CollectVisibleTerrain();
    // The frustum walk of the node tree into visibleNodes.
    void CollectVisibleNodes(CCamera& camera);
    void ClassifyVisibleNodes(const STerrainPassInputs& inputs);
    // The inputs of the engine's water and lake managers, mask and lights.
    STerrainPassInputs GatherPassInputs(const CCamera& camera) const;

    // Queries (map coordinates).
    float GetTerrainHeight(float xTiles, float zTiles) const;
    float GetTerrainHeightFixed(int32 xFixed, int32 zFixed) const;
    float GetTerrainHeightAt(float xTiles, float zTiles) const;
    D3DXVECTOR3 GetTerrainNormalFixed(int32 xFixed, int32 zFixed) const;
    D3DXVECTOR3 GetTerrainNormal(float xTiles, float zTiles) const;
    uint16 GetTopTexture(int32 xTiles, int32 zTiles) const;
    bool GetTerrainTileResolution(int32 chunkX, int32 chunkZ, int32& resolution) const;
    bool GetTerrainTileAttribute(int32 chunkX, int32 chunkZ, uint32& flags) const;
    static TerrainRect GetTileRect(int32 resolution, int32 chunkX, int32 chunkZ);
    TerrainChunk* GetChunk(int32 chunkX, int32 chunkZ, bool mapCoordinates);
    const TerrainChunk* GetChunk(int32 chunkX, int32 chunkZ, bool mapCoordinates) const;
    bool IntersectTerrainRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, D3DXVECTOR3& hit);
    // The per-leaf ray test under the other engine's name.
    bool IntersectTerrainTile(const CTerrainNode& leaf, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                              D3DXVECTOR3& hit) const
    {
        return ChunkRayTest(leaf, origin, direction, hit);
    }
    void GetHeights(int32 resolution, float* out, const TerrainRect& rect) const;
    void GetAlphaRect(uint16 texture, uint8* out, const TerrainRect& samples) const;
    void GetTopTextures(uint16* out, const TerrainRect& samples) const;
    // Per sample its (texture, weight) list; false when a sample lies in no meshed chunk.
    bool GetTextureLists(const TerrainRect& samples, std::vector<std::vector<std::pair<uint16, uint8>>>& lists) const;

    // Edits (map coordinates); each caller rebuilds the region afterwards.
    void SetTerrainTileData(int32 resolution, int32 chunkX, int32 chunkZ);
    bool SetTerrainTileAttribute(uint32 flags, int32 chunkX, int32 chunkZ);
    void SetHeights(const float* heights, int32 resolution, const TerrainRect& rect);
    void SetAlphaAt(uint16 texture, uint8 weight, int32 xTiles, int32 zTiles);
    void ClearAlphaAt(int32 xTiles, int32 zTiles);
    void PaintAlphaRect(uint16 texture, const uint8* weights, const TerrainRect& samples);
    void SetTileTextures(const uint16* textures, const TerrainRect& samples);
    void RemoveEmptyLayers(const TerrainRect& rectTiles);
    // Kind bit 0: geometry, bit 1: texture weights (map tiles).
    void RebuildTerrainRegion(int32 kind, const TerrainRect& rectTiles);
    // Reads a patch file into the grid at the map tile origin turned by
    // rotation (0 to 3); reports the file's size in tiles.
    bool InsertTerrainPatch(const char* fileName, int32 rotation, int32 xTiles, int32 zTiles, int32& widthTiles,
                            int32& heightTiles);
    // Texture repair over a map-chunk rectangle; whether a chunk was repaired.
    bool RepairTextures(const TerrainRect& mapChunks);

    // The ground-texture table's questions, answered by the terrain manager.
    std::function<bool(uint16)> isKnownTexture;
    std::function<uint16()> baseTexture;
    // Told of every leaf a rebuild touched.
    TerrainLeafNotice onChunkChanged;
    // The splines whose bend vectors the normal computation adds; the terrain manager's.
    CTerrainSplineList* normalSplines = nullptr;

    CRenderEngine* engine = nullptr;
    TerrainChunkGrid chunks;
    int32 borderChunks = 0;
    int32 borderTiles = 0;
    float sizeX = 0.0f;
    float sizeZ = 0.0f;
    CTerrainNodeTree nodeTree;
    // Every visible leaf with a mesh, and the pass lists; refilled every frame.
    std::vector<CTerrainNode*> visibleNodes;
    std::vector<CTerrainNode*> passNodes[kPassListCount];
    // The map-tile rectangle the last patch insertion rebuilt.
    TerrainRect lastPatchRebuild;
    // The map chunks with a mesh the last patch insertion filled (the minimap's list).
    std::vector<std::pair<int32, int32>> lastPatchChunks;

private:
    // Grid creation shared by Create and Load.
    void CreateGrid(const TerrainCreateParams& params);
    void RebuildWholeGrid();
    bool ChunkRayTest(const CTerrainNode& leaf, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                      D3DXVECTOR3& hit) const;
};

// The extent queries: grid tiles, or (any nonzero flag) map tiles.
int32 GetTerrainTileCountX(const CTerrainData& data, int32 excludeBorder);
int32 GetTerrainTileCountZ(const CTerrainData& data, int32 excludeBorder);

// The other engine's name.
using TERRAIN_DATA = CTerrainData;
