#include "render/environment/CameraManager.h"

#include "render/core/RenderCommands.h"

#include <cmath>
#include <cstring>

void CCamera::SetPlacement(const SCameraPlacement& placement)
{
    std::memcpy(m_Placement, &placement, sizeof(m_Placement));
    float direction[3];
    float length = 0.0f;
    for (int32 i = 0; i < 3; ++i) {
        direction[i] = placement.m_LookAt[i] - placement.m_Eye[i];
        length += direction[i] * direction[i];
    }
    length = std::sqrt(length);
    for (int32 i = 0; i < 3; ++i)
        m_Placement[10 + i] = length > 0.0f ? direction[i] / length : 0.0f;
    m_DirtyBits |= kPlacementDirty;
}

void CCamera::SetProjection(const SCameraProjection& projection)
{
    std::memcpy(m_Projection, &projection, sizeof(m_Projection));
    m_DirtyBits |= kProjectionDirty;
}

void CCamera::SetFrustum(const float planes[6][4])
{
    std::memcpy(m_Frustum, planes, sizeof(m_Frustum));
    m_FrustumKnown = true;
}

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
