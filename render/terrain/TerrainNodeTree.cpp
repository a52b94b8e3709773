/*
 * Builds a quadtree whose leaves each cover one 16-tile chunk, keeps height bounds in it and
 * answers point and ray searches. BuildNodeTree lays out the nodes, then UpdateNodesInRect fills
 * the heights from the leaves up; a later height edit needs just that update over the changed
 * rectangle. IntersectNodeTree rejects by these boxes and leaves the exact hit to a callback, so
 * outdated boxes can lose hits. Leaves keep plain chunk pointers and must not outlive the chunks.
 */
#include "render/terrain/TerrainNodeTree.h"

#include "render/terrain/TerrainChunk.h"
#include "render/terrain/TerrainData.h"

#include <algorithm>
#include <deque>

namespace
{
// Halves the half size until a child would be narrower than 16 tiles. With the power-of-two sides
// from BuildNodeTree this ends at half size 8, where x0 >> 4 is exactly the chunk index.
CTerrainNode* BuildNode(CTerrainNodeTree& tree, int32 cx, int32 cz, int32 half, int32 gridTilesX, int32 gridTilesZ,
                        int32 borderTiles)
{
    CTerrainNode* node = tree.pool.Allocate();
    *node = CTerrainNode();
    node->x0 = cx - half;
    node->x1 = cx + half;
    node->z0 = cz - half;
    node->z1 = cz + half;
    node->halfSize = half;
    node->highestHeight = 0.0f;
    node->boxMin = D3DXVECTOR3(float(node->x0 - borderTiles), 0.0f, float(node->z0 - borderTiles));
    node->boxMax = D3DXVECTOR3(float(node->x1 - borderTiles), 0.0f, float(node->z1 - borderTiles));
    const int32 childHalf = half / 2;
    if (childHalf < 8) {
        node->kind = CTerrainNode::kLeaf;
        node->chunkX = node->x0 >> 4;
        node->chunkZ = node->z0 >> 4;
        node->chunk = tree.terrain ? tree.terrain->GetChunk(node->chunkX, node->chunkZ, false) : nullptr;
        return node;
    }
    node->children[0] = BuildNode(tree, cx - childHalf, cz - childHalf, childHalf, gridTilesX, gridTilesZ, borderTiles);
    // A quadrant that starts at or past the grid's end gets no node. A 48 x 32 grid has its root
    // centred at 32: 32 < 48 makes child 1, while 32 < 32 fails and leaves children 2 and 3 null.
    if (cx < gridTilesX)
        node->children[1] =
            BuildNode(tree, cx + childHalf, cz - childHalf, childHalf, gridTilesX, gridTilesZ, borderTiles);
    if (cz < gridTilesZ)
        node->children[2] =
            BuildNode(tree, cx - childHalf, cz + childHalf, childHalf, gridTilesX, gridTilesZ, borderTiles);
    if (cx < gridTilesX && cz < gridTilesZ)
        node->children[3] =
            BuildNode(tree, cx + childHalf, cz + childHalf, childHalf, gridTilesX, gridTilesZ, borderTiles);
    return node;
}

float SquaredLength(const D3DXVECTOR3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

} // namespace

bool ClipRayToBox(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, const D3DXVECTOR3& minimum,
                  const D3DXVECTOR3& maximum, int32 axisMask, float pad, float& enter, float& leave)
{
    enter = 0.0f;
    leave = 3.4028235e38f;
    for (int32 axis = 0; axis < 3; ++axis) {
        if (!(axisMask & (1 << axis)))
            continue;
        const float o = (&origin.x)[axis];
        const float d = (&direction.x)[axis];
        const float low = (&minimum.x)[axis] - pad;
        const float high = (&maximum.x)[axis] + pad;
        // A parallel ray would divide by zero; it stays between the two sides for its whole length
        // or misses.
        if (d == 0.0f) {
            if (o < low || o > high)
                return false;
            continue;
        }
        float t1 = (low - o) / d;
        float t2 = (high - o) / d;
        // From 20 with step -2 and sides 0 and 16, t is 10 and 2; the swap gives the range 2 to
        // 10.
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (leave < enter)
            return false;
    }
    return true;
}

bool BuildNodeTree(CTerrainNodeTree& tree, int32 gridTilesX, int32 gridTilesZ, int32 borderTiles,
                   const TerrainLeafNotice& notice)
{
    ClearNodeTree(tree);
    const int32 larger = std::max(gridTilesX, gridTilesZ);
    int32 side = 1;
    while (side < larger)
        side *= 2;
    side = std::max(side, 16);
    int32 levels = 0;
    // A side of 64 counts s = 4 and 2, so levelCount is 3: nodes of 64, 32 and 16 tiles.
    for (int32 s = side / 16; s > 1; s /= 2)
        ++levels;
    tree.levelCount = levels + 1;
    tree.secondCount = 4 * levels + 4;
    tree.root = BuildNode(tree, side / 2, side / 2, side / 2, gridTilesX, gridTilesZ, borderTiles);
    if (!tree.root)
        return false;
    const int32 all[4] = {0, 0, side, side};
    UpdateNodesInRect(tree, tree.root, all, 3, notice);
    return true;
}

void UpdateNodesInRect(CTerrainNodeTree& tree, CTerrainNode* node, const int32 gridRect[4], int32 kind,
                       const TerrainLeafNotice& notice)
{
    // Touching counts as overlap: a rectangle ending at tile 16 also updates the leaf from 16 to
    // 32, whose first vertices lie on that edge.
    if (!node || node->x1 < gridRect[0] || gridRect[2] < node->x0 || node->z1 < gridRect[1] || gridRect[3] < node->z0)
        return;
    if (node->IsLeaf()) {
        float lowest = 0.0f;
        float highest = 0.0f;
        if (node->chunk && node->chunk->HasMesh()) {
            lowest = 3.4028235e38f;
            highest = -3.4028235e38f;
            for (const TerrainVertex& vertex : node->chunk->vertices) {
                lowest = std::min(lowest, vertex.height);
                highest = std::max(highest, vertex.height);
            }
        }
        node->boxMin.y = lowest;
        // The box top is at least 0, the sea plane of ChunkRayTest, while highestHeight keeps the
        // real maximum: vertices from -3 to -1 give a box top of 0 and a highestHeight of -1.
        node->boxMax.y = std::max(highest, 0.0f);
        node->highestHeight = highest;
        node->renderFlags |= uint32(kind);
        if (notice)
            notice(*node, kind);
        return;
    }
    for (CTerrainNode* child : node->children)
        UpdateNodesInRect(tree, child, gridRect, kind, notice);
    // Starts afresh and takes in the children outside the rectangle too, so the bounds can shrink
    // when terrain is lowered.
    node->boxMin.y = 3.4028235e38f;
    node->boxMax.y = 0.0f;
    node->highestHeight = -3.4028235e38f;
    for (const CTerrainNode* child : node->children) {
        if (!child)
            continue;
        node->boxMin.y = std::min(node->boxMin.y, child->boxMin.y);
        node->boxMax.y = std::max(node->boxMax.y, child->boxMax.y);
        node->highestHeight = std::max(node->highestHeight, child->highestHeight);
    }
}

bool IntersectNodeTree(CTerrainNodeTree& tree, CTerrainNode* node, const D3DXVECTOR3& origin,
                       const D3DXVECTOR3& direction, D3DXVECTOR3& hit, const TerrainLeafRayTest& test)
{
    if (!node)
        return false;
    const D3DXVECTOR3 extent = node->boxMax - node->boxMin;
    // Quick rejection by the sphere around the box. With a unit direction, which callers must
    // pass, f is the distance along the ray to the centre and q - f * f the centre's squared
    // distance from the ray.
    const float radiusSquared = SquaredLength(extent) * 0.25f;
    const D3DXVECTOR3 centre = (node->boxMax + node->boxMin) * 0.5f;
    const D3DXVECTOR3 v = centre - origin;
    const float f = direction.x * v.x + direction.y * v.y + direction.z * v.z;
    const float q = SquaredLength(v);
    if ((f < 0.0f && q > radiusSquared) || radiusSquared < q - f * f)
        return false;
    // A box flat along an axis (a flat chunk) still has a face the ray can meet.
    float enter = 0.0f;
    float leave = 0.0f;
    if (!ClipRayToBox(origin, direction, node->boxMin, node->boxMax, 7, 1e-3f, enter, leave))
        return false;
    if (node->IsLeaf())
        return test && test(*node, origin, direction, hit);
    bool found = false;
    for (CTerrainNode* child : node->children) {
        if (!child)
            continue;
        // Children come in no distance order, so each is searched and the nearer hit wins. The
        // caller's starting hit must lie farther off than real ones, or they are dropped.
        D3DXVECTOR3 candidate = hit;
        if (IntersectNodeTree(tree, child, origin, direction, candidate, test) &&
            SquaredLength(candidate - origin) < SquaredLength(hit - origin)) {
            hit = candidate;
            found = true;
        }
    }
    return found;
}

CTerrainNode* FindTerrainLeaf(const CTerrainNodeTree& tree, int32 gridTileX, int32 gridTileZ)
{
    CTerrainNode* node = tree.root;
    if (!node || gridTileX < node->x0 || gridTileX > node->x1 || gridTileZ < node->z0 || gridTileZ > node->z1)
        return nullptr;
    while (node && !node->IsLeaf()) {
        // A point on the middle line goes to the lower side: in a node from 0 to 32, tile 16 adds
        // 0 and tile 17 adds 1. A missing quadrant ends the walk with null.
        const int32 index = (gridTileX > (node->x0 + node->x1) / 2 ? 1 : 0) + (gridTileZ > (node->z0 + node->z1) / 2 ? 2 : 0);
        node = node->children[index];
    }
    return node;
}

void ClearNodeTree(CTerrainNodeTree& tree, const std::function<void(CTerrainNode& leaf)>& release)
{
    if (!tree.root)
        return;
    std::deque<CTerrainNode*> stack {tree.root};
    while (!stack.empty()) {
        CTerrainNode* node = stack.back();
        stack.pop_back();
        // The child pointers are read before the node goes back to the pool.
        for (CTerrainNode* child : node->children)
            if (child)
                stack.push_back(child);
        if (node->IsLeaf() && release)
            release(*node);
        tree.pool.Free(node);
    }
    tree.root = nullptr;
}
