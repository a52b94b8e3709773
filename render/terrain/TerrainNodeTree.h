#pragma once
// The quadtree over the terrain's chunks: one leaf per chunk, boxes that
// follow the heights, the leaves' change flags for the render-data caches and
// the ray search of picking.
//
// Node rectangles count tiles from the grid's outer corner; boxes are in map
// tiles (the border subtracted).

#include "engine/services/FreeingObjectPool.h"
#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"

#include <functional>

class CTerrainData;
struct TerrainChunk;

class CTerrainNode
{
public:
    static constexpr int32 kLeaf = 1;

    int32 kind = 0;
    int32 x0 = 0;
    int32 z0 = 0;
    int32 x1 = 0;
    int32 z1 = 0;
    int32 halfSize = 0;
    float highestHeight = -3.4028235e38f;
    D3DXVECTOR3 boxMin {0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 boxMax {0.0f, 0.0f, 0.0f};
    // (-x, -z), (+x, -z), (-x, +z), (+x, +z); null where no chunk lies.
    CTerrainNode* children[4] = {nullptr, nullptr, nullptr, nullptr};
    // Leaves: bit 0 geometry changed, bit 1 textures changed.
    uint32 renderFlags = 0;
    TerrainChunk* chunk = nullptr;
    int32 chunkX = 0;
    int32 chunkZ = 0;

    bool IsLeaf() const { return kind == kLeaf; }
};

struct CTerrainNodeTree
{
    CTerrainData* terrain = nullptr;
    CFreeingObjectPool<CTerrainNode> pool {128};
    CTerrainNode* root = nullptr;
    int32 levelCount = 0;
    int32 secondCount = 16;
};

// The slab test over the axes of axisMask (bit 0 x, 1 y, 2 z), each box side
// widened by pad; the ray's parameter range inside, from 0 on. False when it misses.
bool ClipRayToBox(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, const D3DXVECTOR3& minimum,
                  const D3DXVECTOR3& maximum, int32 axisMask, float pad, float& enter, float& leave);

// Per leaf that a ray reaches: its hit nearest the origin, if any.
using TerrainLeafRayTest =
    std::function<bool(const CTerrainNode& leaf, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, D3DXVECTOR3& hit)>;
// Per leaf an update touches, with the kind ORed into its flags.
using TerrainLeafNotice = std::function<void(CTerrainNode& leaf, int32 kind)>;

// Over the next power of two of the larger side (grid tiles), leaves of one
// chunk, then every node updated with kind 3. False when no root was made.
bool BuildNodeTree(CTerrainNodeTree& tree, int32 gridTilesX, int32 gridTilesZ, int32 borderTiles,
                   const TerrainLeafNotice& notice = {});
// Every node overlapping the grid-tile rectangle takes its chunks' extremes;
// leaves take the kind into their flags and are reported.
void UpdateNodesInRect(CTerrainNodeTree& tree, CTerrainNode* node, const int32 gridRect[4], int32 kind,
                       const TerrainLeafNotice& notice = {});
// The nearest hit of the leaves' tests; hit starts at the caller's value.
bool IntersectNodeTree(CTerrainNodeTree& tree, CTerrainNode* node, const D3DXVECTOR3& origin,
                       const D3DXVECTOR3& direction, D3DXVECTOR3& hit, const TerrainLeafRayTest& test);
// The leaf under a grid-tile point, or null.
CTerrainNode* FindTerrainLeaf(const CTerrainNodeTree& tree, int32 gridTileX, int32 gridTileZ);
// Every node goes back to the pool; each leaf is reported first.
void ClearNodeTree(CTerrainNodeTree& tree, const std::function<void(CTerrainNode& leaf)>& release = {});

// The other engine's names.
using CTerrainNodeTreeAlias = CTerrainNodeTree;
inline bool BuildTerrainNodeTree(CTerrainNodeTree& tree, int32 x, int32 z, int32 border)
{
    return BuildNodeTree(tree, x, z, border);
}
inline void ReleaseTerrainNodes(CTerrainNodeTree& tree) { ClearNodeTree(tree); }
