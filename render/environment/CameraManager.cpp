#include "render/environment/CameraManager.h"

#include "engine/base/Geometry3D.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"

#include <cmath>

int32 CCameraManager::Init()
{
    if (!m_pDefaultCamera)
        m_pDefaultCamera = TakeCamera();
    return 1;
}

CCamera* CCameraManager::TakeCamera()
{
    CCamera* camera = nullptr;
    if (m_Free.empty()) {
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

void CCameraManager::ReturnCamera(CCamera* camera)
{
    if (!camera)
        return;
    if (m_pSceneCamera == camera)
        m_pSceneCamera = nullptr;
    camera->m_pManager = nullptr;
    m_Free.push_back(camera);
    --m_InUse;
}

int32 CCameraManager::UploadCameraConstants(CCamera* camera)
{
    if (!camera)
        return 0;
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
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
    const D3DXVECTOR3 ahead(target[0] - position[0], target[1] - position[1], target[2] - position[2]);
    const D3DXVECTOR3 up(camera->GetUp()[0], camera->GetUp()[1], camera->GetUp()[2]);
    D3DXMATRIX turned;
    BuildLookAtMatrix(&turned, &origin, &ahead, &up, camera->GetRoll());
    D3DXMATRIX turnedProjection;
    D3DXMatrixMultiply(&turnedProjection, &turned, &projection);
    D3DXMATRIX originInverse;
    MatrixInverseOrIdentity(&originInverse, &turnedProjection);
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
