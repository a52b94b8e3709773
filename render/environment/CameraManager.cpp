#include "render/environment/CameraManager.h"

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
