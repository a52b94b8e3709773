#pragma once
// A terrain seen by a camera on a test engine: the camera and terrain
// managers registered, a viewport for the frustum, and a renderer 7 that
// records the node lists it is asked to draw.

#include "render/config/Camera.h"
#include "render/environment/CameraManager.h"
#include "render/terrain/TerrainManager.h"
#include "render/environment/TerrainRenderer.h"
#include "tests/render/TestGameInterface.h"
#include "tests/render/terrain/TerrainTestSupport.h"
#include "tests/render/CameraTestSupport.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace QuorTest
{

// A device that reports a 100 x 100 viewport.
class CViewportTestDevice : public CTestDevice
{
public:
    int32 GetViewport(Viewport& viewport) override
    {
        viewport.Width = 100;
        viewport.Height = 100;
        return 1;
    }
};

// Renderer 7 of the tests: remembers every list DrawChunks was given.
class CListRecordingTerrainRenderer : public CTerrainRenderer
{
public:
    int32 GetTerrainRenderMode() const override { return 0; }
    int32 GetRendererType() const override { return 0; }
    void DrawChunks(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override
    {
        (void)terrain;
        m_Drawn.push_back(&nodes);
    }
    std::vector<const std::vector<CTerrainNode*>*> m_Drawn;
};

struct STerrainViewWorld
{
    // sizeTiles x sizeTiles map tiles at height, resolution 2.
    explicit STerrainViewWorld(int32 sizeTiles = 64, float height = 5.0f)
    {
        cameras.engine = &engine;
        terrains->engine = &engine;
        renderer->SetEngine(&engine);
        engine.m_Managers[MANAGER_CAMERA] = &cameras;
        engine.m_Managers[MANAGER_TERRAIN] = terrains;
        engine.m_Renderers[RENDERER_TERRAIN] = renderer;
        camera = cameras.TakeCamera();
        cameras.m_pCurrentCamera = camera;
        terrains->CreateTerrain(TerrainParams(sizeTiles, sizeTiles, 0, height, 2));
    }
    ~STerrainViewWorld()
    {
        delete renderer;
        engine.m_Renderers[RENDERER_TERRAIN] = nullptr;
        delete terrains;
        engine.m_Managers[MANAGER_TERRAIN] = nullptr;
        cameras.m_pCurrentCamera = nullptr;
        cameras.ReturnCamera(camera);
        engine.m_Managers[MANAGER_CAMERA] = nullptr;
    }
    STerrainViewWorld(const STerrainViewWorld&) = delete;
    STerrainViewWorld& operator=(const STerrainViewWorld&) = delete;

    // Straight down from (x, height, z) with the full field of view fov.
    void LookDown(float x, float height, float z, float fov) { LookStraightDown(*camera, x, height, z, fov); }
    CTerrainData& Data() { return *terrains->GetTerrainData(); }
    CTerrainNode* Leaf(int32 chunkX, int32 chunkZ)
    {
        return FindTerrainLeaf(Data().nodeTree, chunkX * 16 + 8, chunkZ * 16 + 8);
    }
    // Every leaf, row by row.
    std::vector<CTerrainNode*> Leaves()
    {
        std::vector<CTerrainNode*> leaves;
        for (int32 z = 0; z < Data().chunks.height; ++z)
            for (int32 x = 0; x < Data().chunks.width; ++x)
                if (CTerrainNode* leaf = Leaf(x, z))
                    leaves.push_back(leaf);
        return leaves;
    }
    static std::vector<std::pair<int32, int32>> ChunksOf(const std::vector<CTerrainNode*>& nodes)
    {
        std::vector<std::pair<int32, int32>> chunks;
        for (const CTerrainNode* node : nodes)
            chunks.emplace_back(node->chunkX, node->chunkZ);
        std::sort(chunks.begin(), chunks.end());
        return chunks;
    }

    CViewportTestDevice device;
    CTestRenderEngine engine {&device};
    CCameraManager cameras;
    CTerrainManager* terrains = new CTerrainManager;
    CListRecordingTerrainRenderer* renderer = new CListRecordingTerrainRenderer;
    CCamera* camera = nullptr;
};

} // namespace QuorTest
