/*
 * Builds a small world in one object, so that influence areas can be created without a real
 * graphics device. The constructor enters the world's own managers and renderer in the engine's
 * tables, where code that asks the engine by number finds them, and only then makes a camera and
 * the terrain. The destructor undoes this while the engine and device still live.
 */
#pragma once
// A test engine for the influence manager and its areas: a device of either
// type that makes plain render targets, the texture manager that names them,
// a camera looking down on a flat terrain, the influence manager and renderer.

#include "render/core/RenderTarget.h"
#include "render/overlays/InfluenceManager.h"
#include "render/overlays/InfluenceRenderer.h"
#include "render/resources/TextureManager.h"
#include "tests/render/terrain/TerrainViewTestSupport.h"
#include "tests/render/CameraTestSupport.h"

#include <string>
#include <vector>

namespace QuorTest
{

class CInfluenceTestDevice : public CViewportTestDevice
{
public:
    int32 GetDeviceType() const override { return m_Type; }
    // The device counts the targets it makes but keeps no pointer to them, so freeing one is up to
    // whoever asked for it.
    CRenderTarget* NewRenderTarget(const void* description) override
    {
        auto* target = new CRenderTarget;
        target->Create(*static_cast<const RENDERTARGET_DESC*>(description));
        ++m_Made;
        return target;
    }
    int32 m_Type = 2;
    int32 m_Made = 0;
};

struct SInfluenceWorld
{
    explicit SInfluenceWorld(int32 deviceType = 2, int32 sizeX = 64, int32 sizeZ = 64)
    {
        device.m_Type = deviceType;
        cameras.engine = &engine;
        textures.engine = &engine;
        influence.engine = &engine;
        terrains->engine = &engine;
        renderer.SetEngine(&engine);
        engine.m_Managers[MANAGER_CAMERA] = &cameras;
        engine.m_Managers[MANAGER_TEXTURE] = &textures;
        engine.m_Managers[MANAGER_INFLUENCE] = &influence;
        engine.m_Managers[MANAGER_TERRAIN] = terrains;
        engine.m_Renderers[RENDERER_INFLUENCE] = &renderer;
        renderer.Init();
        camera = cameras.TakeCamera();
        cameras.m_pCurrentCamera = camera;
        terrains->CreateTerrain(TerrainParams(sizeX, sizeZ, 0, 0.0f, 2));
        // The camera stands over (32, 32), the middle of the default 64 x 64 terrain. It stays
        // there for other sizes, so such a test may need its own LookDown.
        LookDown(32.0f, 80.0f, 32.0f, 1.2f);
    }
    // The terrain manager is deleted while the engine's table still lists it. The other entries
    // are cleared because those members are destroyed before the engine, which would otherwise be
    // left with dangling pointers.
    ~SInfluenceWorld()
    {
        influence.ReleaseAllTargets();
        engine.m_Renderers[RENDERER_INFLUENCE] = nullptr;
        delete terrains;
        engine.m_Managers[MANAGER_TERRAIN] = nullptr;
        cameras.m_pCurrentCamera = nullptr;
        cameras.ReturnCamera(camera);
        for (int32 number : {MANAGER_CAMERA, MANAGER_TEXTURE, MANAGER_INFLUENCE})
            engine.m_Managers[number] = nullptr;
    }
    // The engine's tables hold the addresses of this object's members, and terrains is deleted by
    // hand: a copy would point into its source and delete the terrain twice.
    SInfluenceWorld(const SInfluenceWorld&) = delete;
    SInfluenceWorld& operator=(const SInfluenceWorld&) = delete;

    void LookDown(float x, float height, float z, float fov) { LookStraightDown(*camera, x, height, z, fov); }

    // A set holding one circle under the key.
    CInfluenceShapeSet* CircleSet(float x, float z, float radius, uint32 key = 1)
    {
        CInfluenceShapeSet* set = influence.CreateShapeSet();
        // The cast relies on shape type 0 being the circle.
        auto* circle = static_cast<CInfluenceCircle*>(set->AddShape(key, 0));
        circle->x = x;
        circle->z = z;
        circle->radius = radius;
        return set;
    }
    CInfluenceRenderObject* Area(int32 mode)
    {
        INFLUENCE_AREA_DESC description;
        description.mode = mode;
        return influence.CreateArea(description);
    }
    std::vector<std::string> InfluenceNames() const
    {
        std::vector<std::string> names;
        for (const auto& [name, target] : textures.RenderTargets)
            if (std::string(name.GetString()).rfind("Influence", 0) == 0)
                names.emplace_back(name.GetString());
        return names;
    }

    CInfluenceTestDevice device;
    CTestRenderEngine engine {&device};
    CCameraManager cameras;
    CTextureManager textures;
    CInfluenceManager influence;
    CInfluenceRenderer renderer;
    CTerrainManager* terrains = new CTerrainManager;
    CCamera* camera = nullptr;
};

} // namespace QuorTest
