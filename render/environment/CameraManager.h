#pragma once
// The camera manager, manager 4 of the render engine: its pool of cameras,
// the scene camera the game makes current and a default camera.
//
// The current camera is the one the game made current (the active camera),
// else the scene camera made at Init, which always exists.
// TODO: the reflection and refraction cameras and the override camera (the
// terrain data and camera manager issue).

#include "platform/PlatformTypes.h"
#include "render/config/Camera.h"
#include "render/device/Manager.h"

#include <deque>
#include <vector>

class CCameraManager : public CManager
{
public:
    int32 Init() override;
    // The constants of the camera the game made current, for the frame's
    // shaders.
    // TODO: the scene camera's own defaults (the issue "Environment
    // rendering", cameras); until then only a camera the game made current
    // is uploaded.
    void Update() override { UploadCameraConstants(m_pSceneCamera); }
    // Brings the camera up to date and writes its shared constants, each
    // only when it differs; 0 for a null camera.
    int32 UploadCameraConstants(CCamera* camera);
    // A camera of the pool with its manager set.
    CCamera* TakeCamera();
    void ReturnCamera(CCamera* camera);
    // The scene camera, else the default camera.
    CCamera* GetCurrentCamera() const { return m_pSceneCamera ? m_pSceneCamera : m_pDefaultCamera; }
    size_t GetCamerasInUse() const { return m_InUse; }
    // TODO: least form (the issue "Environment rendering", cameras): the
    // cameras in use in the order they were first made, for the camera
    // diagnostics; the manager's own camera list comes with that issue.
    std::vector<const CCamera*> GetCameras() const
    {
        std::vector<const CCamera*> cameras;
        for (const CCamera& camera : m_Store)
            if (camera.m_pManager == this)
                cameras.push_back(&camera);
        return cameras;
    }

    // Made current by the game; may be null.
    CCamera* m_pSceneCamera = nullptr;
    CCamera* m_pDefaultCamera = nullptr;

private:
    std::deque<CCamera> m_Store;
    std::vector<CCamera*> m_Free;
    size_t m_InUse = 0;
};
