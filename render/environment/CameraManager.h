#pragma once
// The camera manager, manager 4 of the render engine: its pool of cameras,
// the scene camera the game makes current and a default camera.
//
// TODO: least form (environment rendering, cameras): the pool, the scene and
// default cameras and the camera's placement and projection copies; the view
// and projection matrices, the frustum, the zoom factor and the camera
// passes come with the environment rendering issue.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <deque>
#include <vector>

struct SCameraPlacement;
struct SCameraProjection;
class CCameraManager;

class CCamera
{
public:
    static constexpr uint32 kPlacementDirty = 0x1 | 0x4 | 0x8;
    static constexpr uint32 kProjectionDirty = 0x2 | 0x4 | 0x8 | 0x10;

    // Copies the placement; the last three words become the viewing direction.
    void SetPlacement(const SCameraPlacement& placement);
    void SetProjection(const SCameraProjection& projection);
    const float* GetPosition() const { return m_Placement; }
    const float* GetDirection() const { return m_Placement + 10; }
    // Brings the six planes (a, b, c, d; inside where a x + b y + c z + d >= 0)
    // up to date; false while they are not known.
    // TODO: least form: the planes are not computed from the view and
    // projection yet (the environment rendering issue, cameras); they are
    // known only when set with SetFrustum.
    bool UpdateFrustum() { return m_FrustumKnown; }
    void SetFrustum(const float planes[6][4]);
    const float (*GetFrustum() const)[4] { return m_Frustum; }

    CCameraManager* m_pManager = nullptr;
    // Eye, look-at point and seven words, as the placement record lays them out.
    float m_Placement[13] = {};
    float m_Projection[6] = {0.0f, 0.75f, 1.0f, 1000.0f, 0.0f, 0.0f};
    uint32 m_DirtyBits = 0;
    float m_Frustum[6][4] = {};
    bool m_FrustumKnown = false;
};

class CCameraManager : public CManager
{
public:
    int32 Init() override;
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
