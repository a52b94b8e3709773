/*
 * Gives the disaster tests one fixture with short ways to the engine's parts and to the commands
 * that place a camera. A test first starts the engine, then writes commands such as Camera, and
 * calls Frame to have them carried out; until then they have no effect. The accessors look the
 * parts up on each call and keep nothing themselves.
 */
#pragma once
// The disaster tests' engine: the headless Direct3D 9 front of the GUI
// tests with a camera looking at a chosen target, and the disaster manager,
// renderer and effects reached from it.

#include "platform/CrtRandom.h"
#include "render/config/Camera.h"
#include "render/disaster/DisasterManager.h"
#include "render/disaster/CloudLayer.h"
#include "render/disaster/RainLines.h"
#include "render/disaster/DisasterRenderObjects.h"
#include "render/disaster/DisasterRenderer.h"
#include "render/disaster/Flashes.h"
#include "render/disaster/LightningSystem.h"
#include "render/disaster/RainDrops.h"
#include "render/disaster/RainRipples.h"
#include "render/disaster/Sandstorm.h"
#include "render/disaster/Storm.h"
#include "render/disaster/Tornado.h"
#include "render/effects/LightManager.h"
#include "render/environment/AmbientMap.h"
#include "render/environment/CameraManager.h"
#include "render/environment/SkyManager.h"
#include "tests/render/GUITestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace QuorTest
{

class DisasterEngine : public GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        // Every test starts from the same random sequence, whatever the tests before it have
        // drawn. Tests that depend on certain draws seed again themselves.
        Platform::CrtSrand(1234);
    }

    CDisasterManager* Disasters() const
    {
        // The cast gives null when the manager is absent or of another type, so tests assert on
        // the result before they rely on it.
        return dynamic_cast<CDisasterManager*>(Engine()->GetManager(MANAGER_DISASTER));
    }
    CDisasterRenderer* Renderer() const
    {
        return dynamic_cast<CDisasterRenderer*>(Engine()->GetRenderer(RENDERER_DISASTER));
    }
    CCamera* ActiveCamera() const
    {
        auto* cameras = dynamic_cast<CCameraManager*>(Engine()->GetManager(MANAGER_CAMERA));
        // Null both without a camera manager and when that manager has no active camera.
        return cameras ? cameras->GetActiveCamera() : nullptr;
    }
    CAmbientMap* Map() const
    {
        auto* lights = dynamic_cast<CLightManager*>(Engine()->GetManager(MANAGER_LIGHT));
        return lights ? lights->GetAmbientMap() : nullptr;
    }
    CSkyManager* Sky() const { return dynamic_cast<CSkyManager*>(Engine()->GetManager(MANAGER_SKY)); }

    void Frame()
    {
        // Closes the frame being written, so that ProcessFrame finds the commands recorded before
        // it.
        BeginFrame();
        EndFrame();
        // A fatal failure here returns from Frame only; the calling test goes on.
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
    // The current camera looks at (x, 0, z) from 30 units west at the height.
    void Camera(int32 id, float x, float z, float height = 40.0f, float fieldOfView = 0.8f, float farPlane = 2000.0f)
    {
        // Cleared first, so words that are not set below are sent as 0 and not as stray memory.
        SCameraPlacement placement {};
        // Camera(71, 0, 0) puts the eye at (-30, 40, 0), looking at (0, 0, 0).
        const float eye[3] = {x - 30.0f, height, z};
        const float target[3] = {x, 0.0f, z};
        std::memcpy(placement.m_Eye, eye, sizeof(eye));
        std::memcpy(placement.m_LookAt, target, sizeof(target));
        // y up.
        const float up[3] = {0.0f, 1.0f, 0.0f};
        std::memcpy(placement.m_Words, up, sizeof(up));
        SCameraProjection projection {};
        projection.m_Words[1] = fieldOfView;
        projection.m_Words[2] = 1.0f;
        projection.m_Words[3] = farPlane;
        projection.m_Words[4] = 1.0f;
        // The order id, placement, projection is the layout of the command's data; the two
        // structures are written as raw bytes.
        CCommand(Writer(), RC_CREATE_CAMERA).Int(id).Bytes(&placement, sizeof(placement)).Bytes(&projection, sizeof(projection));
        // Comes after the creation, so the id already exists when this command is carried out.
        CCommand(Writer(), RC_SET_CURRENT_CAMERA).Int(id);
    }
    static DISASTER_AREA_DATA Area(float x, float z, float radius, float intensity)
    {
        DISASTER_AREA_DATA data;
        data.x = x;
        data.z = z;
        data.radius = radius;
        data.intensity = intensity;
        return data;
    }
};

} // namespace QuorTest
