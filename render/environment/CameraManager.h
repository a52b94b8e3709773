#pragma once
// The camera manager, manager 4 of the render engine: its pool of cameras,
// the scene camera made at Init and the current camera the game chose.
//
// The active camera is the current camera when one is chosen, else the scene
// camera, which always exists until Release.

#include "platform/PlatformTypes.h"
#include "render/config/Camera.h"
#include "render/device/Manager.h"

#include <deque>
#include <vector>

class CCameraManager : public CManager
{
public:
    ~CCameraManager() override { Release(); }

    int32 Init() override;
    // Forgets the scene camera.
    int32 Release() override;
    // A changed viewport reaches every camera's aspect ratio and matrices.
    void OnDeviceReset() override;
    // The frame's shaders read the active camera.
    void Update() override { UploadCameraConstants(GetActiveCamera()); }
    // Brings the camera up to date and writes its shared constants, each
    // only when it differs; 0 for a null camera.
    int32 UploadCameraConstants(CCamera* camera);
    // A camera of the pool with its manager set.
    CCamera* AllocateCamera();
    // 0 for null and for the scene camera, which stays; a released current
    // camera gives the scene camera back the active role.
    int32 ReleaseCamera(CCamera* camera);
    // The current camera, else the scene camera.
    CCamera* GetActiveCamera() const { return m_pCurrentCamera ? m_pCurrentCamera : m_pSceneCamera; }
    CCamera* GetCurrentCamera() const { return GetActiveCamera(); }
    CCamera* TakeCamera() { return AllocateCamera(); }
    void ReturnCamera(CCamera* camera) { ReleaseCamera(camera); }
    size_t GetCamerasInUse() const { return m_InUse; }
    // The cameras in use in the order they were first made, for the camera
    // diagnostics.
    std::vector<const CCamera*> GetCameras() const
    {
        std::vector<const CCamera*> cameras;
        for (const CCamera& camera : m_Store)
            if (camera.m_pManager == this)
                cameras.push_back(&camera);
        return cameras;
    }

    // Chosen by the game; may be null.
    CCamera* m_pCurrentCamera = nullptr;
    CCamera* m_pSceneCamera = nullptr;

private:
    std::deque<CCamera> m_Store;
    std::vector<CCamera*> m_Free;
    size_t m_InUse = 0;
};
