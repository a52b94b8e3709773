// The terrain nodes the camera sees, sorted into the lists of the render
// passes: the main scene, the ocean's reflection and refraction, the lake
// views, and the level nodes under the water.

#include "render/terrain/TerrainData.h"

#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/effects/LightManager.h"
#include "render/environment/AmbientMap.h"
#include "render/environment/CameraManager.h"
#include "render/environment/LakeManager.h"
#include "render/environment/WaterManager.h"

#include <cassert>
#include <cmath>
#include <deque>

namespace
{
// Kept for the program's life so a frame's walk allocates nothing new.
std::deque<CTerrainNode*>& WalkStack()
{
    static std::deque<CTerrainNode*> stack;
    return stack;
}
// Separate from the walk stack because it is drained to empty while the walk still holds nodes
// that need their own frustum test.
std::deque<CTerrainNode*>& SubtreeStack()
{
    static std::deque<CTerrainNode*> stack;
    return stack;
}

// Only nodes that pass this enter visibleNodes, which is why later steps use node->chunk without a
// null test.
bool HasMesh(const CTerrainNode& node) { return node.chunk && node.chunk->resolution != -1; }

// Gives null for a missing engine, an empty slot or a manager of another type, so callers have to
// test the result.
template <class T>
T* EngineManager(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}

// Guards the shared stacks.
struct SCollectionGuard
{
    static bool& Busy()
    {
        static bool busy = false;
        return busy;
    }
    SCollectionGuard()
    {
        assert(!Busy() && "the terrain visibility collection is not re-entrant");
        Busy() = true;
    }
    // Runs on each way out of the collection, including the early returns.
    ~SCollectionGuard() { Busy() = false; }
    SCollectionGuard(const SCollectionGuard&) = delete;
    SCollectionGuard& operator=(const SCollectionGuard&) = delete;
};
} // namespace

// The order matters: the walk fills visibleNodes, the classification copies its entries into the
// pass lists, and the detail selection then runs over the same nodes. The lists are cleared before
// the first early return, so without a usable camera they end up empty instead of holding the last
// frame's nodes.
void CTerrainData::CollectVisibleTerrain()
{
    const SCollectionGuard guard;
    visibleNodes.clear();
    for (std::vector<CTerrainNode*>& list : passNodes)
        list.clear();
    CCameraManager* cameras = EngineManager<CCameraManager>(engine, MANAGER_CAMERA);
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera || camera->m_FieldOfView == 0.0f)
        return;
    CollectVisibleNodes(*camera);
    ClassifyVisibleNodes(GatherPassInputs(*camera));
    // The viewport's values are not used here; failing to get one only skips the detail selection,
    // and the pass lists stay filled.
    Viewport viewport;
    if (!engine || !engine->m_pDevice || engine->m_pDevice->GetViewport(viewport) != 1)
        return;
    for (CTerrainNode* node : visibleNodes)
        SelectChunkLOD(camera->GetPosition(), *node->chunk, node->boxMin, node->boxMax, node->highestHeight);
}

// Walks the tree depth first. A node outside the frustum is dropped with its whole subtree, one
// inside has its leaves taken untested, and one that straddles the edge is split into its
// children. Both stacks are empty again on return, ready for the next call.
void CTerrainData::CollectVisibleNodes(CCamera& camera)
{
    if (!nodeTree.root)
        return;
    std::deque<CTerrainNode*>& walk = WalkStack();
    std::deque<CTerrainNode*>& subtree = SubtreeStack();
    walk.push_back(nodeTree.root);
    while (!walk.empty()) {
        CTerrainNode* node = walk.back();
        walk.pop_back();
        const D3DXVECTOR3 centre = (node->boxMin + node->boxMax) * 0.5f;
        const D3DXVECTOR3 diagonal = node->boxMax - node->boxMin;
        // Half the diagonal gives the sphere through the box's corners: sides 6, 2 and 3 have a
        // diagonal of 7 and a radius of 3.5.
        const float radius = 0.5f * std::sqrt(D3DXVec3Dot(&diagonal, &diagonal));
        int32 result = camera.ClassifySphere(centre, radius);
        if (result == CCamera::kIntersecting) {
            // The sphere is looser than the box, so only an undecided sphere is worth the closer
            // box test.
            camera.UpdateFrustum();
            result = camera.ClassifyAabb(node->boxMin, node->boxMax);
        }
        if (result == CCamera::kInside) {
            // The whole subtree is seen: no further plane tests.
            subtree.push_back(node);
            while (!subtree.empty()) {
                CTerrainNode* inner = subtree.back();
                subtree.pop_back();
                if (inner->IsLeaf()) {
                    if (HasMesh(*inner))
                        visibleNodes.push_back(inner);
                    continue;
                }
                for (CTerrainNode* child : inner->children)
                    if (child)
                        subtree.push_back(child);
            }
        } else if (result == CCamera::kIntersecting) {
            if (node->IsLeaf()) {
                if (HasMesh(*node))
                    visibleNodes.push_back(node);
                continue;
            }
            for (CTerrainNode* child : node->children)
                if (child)
                    walk.push_back(child);
        }
    }
}

STerrainPassInputs CTerrainData::GatherPassInputs(const CCamera& camera) const
{
    STerrainPassInputs inputs;
    const float* eye = camera.GetPosition();
    // Mirrored in the plane y = 0, which the reflection test uses as the water surface.
    inputs.mirroredEye = D3DXVECTOR3(eye[0], -eye[1], eye[2]);
    if (!engine)
        return inputs;
    inputs.waterVisible = !engine->IsManagerMasked(MANAGER_WATER);
    inputs.fogMasked = engine->IsRendererMasked(RENDERER_UNDISCOVERED);
    if (const CWaterManager* water = EngineManager<CWaterManager>(engine, MANAGER_WATER)) {
        inputs.reflection = water->IsReflectionOn();
        inputs.refraction = water->IsRefractionOn();
        inputs.backBufferRefraction = water->IsBackBufferRefraction();
        inputs.waterKind = water->GetWaterKind();
        inputs.waveHeight[0] = water->GetWaveDescription().WaveHeight[0];
        inputs.waveHeight[1] = water->GetWaveDescription().WaveHeight[1];
        inputs.waterLevel = water->GetWaveDescription().MaxWaterDepth;
    }
    const CLightManager* lights = EngineManager<CLightManager>(engine, MANAGER_LIGHT);
    // Comes after the water manager's block on purpose: when there is an ambient map, its depth
    // replaces the one read there.
    if (const CAmbientMap* ambient = lights ? lights->GetAmbientMap() : nullptr)
        inputs.waterLevel = ambient->GetCurrent().Water.MaxWaterDepth;
    if (const CLakeManager* lakes = EngineManager<CLakeManager>(engine, MANAGER_LAKE)) {
        inputs.lakes = lakes;
        // Capped at 4 because the view number is added to the lake list indices in passNodes.
        inputs.lakeViews = std::min(lakes->GetReflectionViewCount(), 4);
    }
    return inputs;
}

// Puts each visible node into every pass list that needs it; one node may land in several.
// Undiscovered chunks are left out of all of them unless the renderer for undiscovered areas is
// masked.
void CTerrainData::ClassifyVisibleNodes(const STerrainPassInputs& in)
{
    // Half the mean of the two wave heights: 1.0 and 0.6 give 0.4.
    const float threshold = (in.waveHeight[0] + in.waveHeight[1]) * 0.25f;
    const bool refraction = in.refraction && !in.backBufferRefraction;
    // Zero without a lake manager, so the loops below never reach through a null in.lakes.
    const int32 lakeViews = in.lakes ? std::min(in.lakeViews, 4) : 0;
    for (CTerrainNode* node : visibleNodes) {
        if ((node->chunk->flags & kUndiscoveredChunk) && !in.fogMasked)
            continue;
        // Flat means that the node's highest point equals its box's bottom and is not above
        // waterLevel; low means that the bottom is not above the wave threshold.
        const bool flat = !(node->highestHeight > in.waterLevel) && node->highestHeight == node->boxMin.y;
        const bool low = !(node->boxMin.y > threshold);
        if (in.waterVisible && refraction && low)
            passNodes[flat ? kFlatUnderwaterNodes : kRefractionNodes].push_back(node);
        if (refraction)
            for (int32 i = 0; i < lakeViews; ++i)
                if (in.lakes->BoxTouchesVisibleLake(i, node->boxMin, node->boxMax))
                    passNodes[kLakeRefractionNodes + i].push_back(node);
        // Only ground that rises above y = 0 can show in the reflection. The node is listed once,
        // at the first top corner whose sight line crosses the surface over ground below zero.
        if (in.waterVisible && in.reflection && node->boxMax.y > 0.0f) {
            const float xs[2] = {node->boxMin.x, node->boxMax.x};
            const float zs[2] = {node->boxMin.z, node->boxMax.z};
            bool listed = false;
            for (int32 corner = 0; corner < 4 && !listed; ++corner) {
                const D3DXVECTOR3 point(xs[corner & 1], node->boxMax.y, zs[corner >> 1]);
                // With the eye at height 10 the mirrored eye is at -10; a corner at height 5 gives
                // dy = 15 and t = 2/3, which is height 0. A dy of zero is skipped, as it would
                // divide by zero.
                const float dy = point.y - in.mirroredEye.y;
                if (dy == 0.0f)
                    continue;
                // Where the line from the mirrored eye through the corner meets y = 0.
                const float t = -in.mirroredEye.y / dy;
                const float x = in.mirroredEye.x + (point.x - in.mirroredEye.x) * t;
                const float z = in.mirroredEye.z + (point.z - in.mirroredEye.z) * t;
                // The height lookup takes whole numbers at 128 to the unit, so 2.5 is passed as
                // 320.
                if (GetTerrainHeightFixed(int32(x * 128.0f), int32(z * 128.0f)) < 0.0f) {
                    passNodes[kReflectionNodes].push_back(node);
                    listed = true;
                }
            }
        }
        // The lake views do not depend on waterVisible, unlike the reflection list above.
        if (in.reflection) {
            const D3DXVECTOR3 centre = (node->boxMin + node->boxMax) * 0.5f;
            const D3DXVECTOR3 diagonal = node->boxMax - node->boxMin;
            const float radius = 0.5f * std::sqrt(D3DXVec3Dot(&diagonal, &diagonal));
            for (int32 i = 0; i < lakeViews; ++i)
                if (in.lakes->IsSphereInReflectionView(i, radius, &centre.x))
                    passNodes[kLakeReflectionNodes + i].push_back(node);
        }
        // Without a separate refraction pass a node goes to exactly one of these two lists. With
        // one, the scene takes what reaches up to -threshold: at threshold 0.4, ground from -2 to
        // 3 is in both the refraction and scene lists, while ground from -3 to -1 is in the
        // refraction list alone.
        if (!in.waterVisible || !refraction)
            passNodes[flat ? kFlatUnderwaterNodes : kSceneNodes].push_back(node);
        else if (node->highestHeight >= -threshold)
            passNodes[kSceneNodes].push_back(node);
        if (in.waterVisible && in.waterKind == 1 && low && !flat)
            passNodes[kUnderwaterNodes].push_back(node);
    }
}
