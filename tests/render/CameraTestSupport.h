#pragma once
// Camera poses the render tests look through.

#include "render/config/Camera.h"

// Straight down from (x, height, z) with the full field of view fov, square,
// near 1 and far 500.
inline void LookStraightDown(CCamera& camera, float x, float height, float z, float fov)
{
    camera.m_Up = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    camera.m_Roll = 0.0f;
    camera.SetPosition(D3DXVECTOR3(x, height, z));
    camera.SetTarget(D3DXVECTOR3(x, 0.0f, z));
    camera.m_ProjectionOptions = 0;
    camera.m_FieldOfView = fov;
    camera.m_Near = 1.0f;
    camera.m_Far = 500.0f;
    camera.m_AspectRatio = 1.0f;
    camera.m_DirtyFlags |= CCamera::kProjectionDirty | CCamera::kPoseDirty;
}
