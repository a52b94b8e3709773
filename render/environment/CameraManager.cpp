/*
 * Hands out cameras from a reusable store and writes the active one's pose, lens and matrices to
 * the shader constants. A camera belongs to the manager while its manager pointer is set;
 * releasing it clears the pointer and queues the object for reuse. Init has to run before the
 * first frame update, since without a scene or chosen camera there is nothing to upload.
 */
#include "render/environment/CameraManager.h"

#include "engine/base/Geometry3D.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"

#include <cmath>

int32 CCameraManager::Init()
{
    // A repeated Init keeps the same scene camera and only resets its pose and lens.
    if (!m_pSceneCamera)
        m_pSceneCamera = AllocateCamera();
    CCamera& camera = *m_pSceneCamera;
    camera.m_Position = D3DXVECTOR3(100.0f, 100.0f, 0.0f);
    camera.m_Target = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    camera.m_Up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    camera.m_Roll = 0.0f;
    camera.SetPosition(camera.m_Position);
    // Perspective with the viewport's aspect ratio, filled in on first use.
    camera.m_ProjectionOptions = CCamera::kOptionDeviceAspect;
    camera.m_FieldOfView = 0.75f;
    camera.m_Near = 0.1f;
    camera.m_Far = 1000.0f;
    camera.m_AspectRatio = 0.0f;
    camera.m_OrthographicHeight = 0.0f;
    // The fields above were written directly, so the flags are raised by hand.
    camera.m_DirtyFlags |= CCamera::kPoseDirty | CCamera::kProjectionDirty;
    return 1;
}

// The cameras themselves stay in the store until the manager is destroyed. Afterwards the active
// camera is null and an upload returns 0.
int32 CCameraManager::Release()
{
    m_pCurrentCamera = nullptr;
    m_pSceneCamera = nullptr;
    return 1;
}

void CCameraManager::OnDeviceReset()
{
    for (CCamera& camera : m_Store)
        if (camera.m_pManager == this)
            camera.Invalidate();
}

CCamera* CCameraManager::AllocateCamera()
{
    CCamera* camera = nullptr;
    if (m_Free.empty()) {
        // A deque that grows at its end leaves existing elements in place, so camera pointers
        // already handed out stay valid.
        m_Store.emplace_back();
        camera = &m_Store.back();
    } else {
        camera = m_Free.back();
        m_Free.pop_back();
        *camera = CCamera();
    }
    camera->m_pManager = this;
    // Its pose and projection count as written: nothing derived is known yet.
    camera->m_DirtyFlags |= CCamera::kPoseDirty | CCamera::kProjectionDirty;
    ++m_InUse;
    return camera;
}

int32 CCameraManager::ReleaseCamera(CCamera* camera)
{
    if (!camera || camera == m_pSceneCamera || camera->m_pManager != this)
        return 0;
    if (m_pCurrentCamera == camera)
        m_pCurrentCamera = nullptr;
    // With the pointer cleared, a second release of the same camera returns 0 and cannot queue it
    // twice.
    camera->m_pManager = nullptr;
    m_Free.push_back(camera);
    --m_InUse;
    return 1;
}

int32 CCameraManager::UploadCameraConstants(CCamera* camera)
{
    if (!camera)
        return 0;
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    // Comes before the matrices and cProjDesc so that they use the current ratio. All of this runs
    // even without a device.
    camera->UpdateAspectRatio();
    const D3DXMATRIX& view = camera->GetView();
    const D3DXMATRIX& projection = camera->GetProjection();
    const D3DXMATRIX& viewProjection = camera->GetViewProjection();
    if (!constants)
        return 1;
    const float* position = camera->GetPosition();
    const float* direction = camera->GetDirection();
    const float* target = camera->GetTarget();
    const float fov = camera->m_FieldOfView;
    // Points carry w = 1 and the direction w = 0. A field of view of 0.75 gives cFOV the values
    // 0.75, 1.333 and tan(0.375) = 0.394.
    const float vectors[5][4] = {
        {position[0], position[1], position[2], 1.0f},
        {direction[0], direction[1], direction[2], 0.0f},
        {target[0], target[1], target[2], 1.0f},
        {camera->m_Near, camera->m_Far, fov, camera->m_AspectRatio},
        {fov, fov != 0.0f ? 1.0f / fov : 0.0f, std::tan(fov * 0.5f), 0.0f},
    };
    const char* vectorNames[5] = {"cCamPosition", "cCamDirection", "cCamLookAt", "cProjDesc", "cFOV"};
    for (int32 i = 0; i < 5; ++i)
        constants->SetVectorsIfDifferent(constants->GetConstantIndex(vectorNames[i]), vectors[i], 1);
    // The camera's rotation without its translation.
    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    // With the eye moved to the origin, the target becomes an offset from the camera. The inverse
    // built from this leads back to camera-relative positions instead of world ones.
    const D3DXVECTOR3 ahead(target[0] - position[0], target[1] - position[1], target[2] - position[2]);
    const D3DXVECTOR3 up(camera->GetUp()[0], camera->GetUp()[1], camera->GetUp()[2]);
    D3DXMATRIX turned;
    BuildLookAtMatrix(&turned, &origin, &ahead, &up, camera->GetRoll());
    D3DXMATRIX turnedProjection;
    D3DXMatrixMultiply(&turnedProjection, &turned, &projection);
    D3DXMATRIX originInverse;
    MatrixInverseOrIdentity(&originInverse, &turnedProjection);
    // The inverse matrices are read as plain fields, so the getter calls at the top must stay
    // ahead of this.
    const std::pair<const char*, const D3DXMATRIX*> matrices[] = {
        {"cMtxView", &view},
        {"cMtxViewInv", &camera->m_InverseView},
        {"cMtxProj", &projection},
        {"cMtxProjInv", &camera->m_InverseProjection},
        {"cMtxViewProj", &viewProjection},
        {"cMtxViewProjInv", &camera->m_InverseViewProjection},
        {"cMtxViewProjInvOrigin", &originInverse},
    };
    for (const auto& [name, matrix] : matrices)
        constants->SetMatrixIfDifferent(constants->GetConstantIndex(name), static_cast<const float*>(*matrix));
    return 1;
}
