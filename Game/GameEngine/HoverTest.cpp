#include "Game/GameEngine/HoverTest.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "platform/D3DXMath.h"

namespace
{
// Beyond every real pick: the object manager's test never reports more.
constexpr float kUnlimited = 1000000.0f;
} // namespace

void CHoverTest::Begin(const float origin[3], const float direction[3])
{
    BeginWithoutRay();
    m_HasRay = true;
    for (int32 axis = 0; axis < 3; ++axis) {
        m_Origin[axis] = origin[axis];
        m_Direction[axis] = direction[axis];
    }
}

void CHoverTest::BeginWithoutRay()
{
    m_HasRay = false;
    m_Winner = -1;
    m_WinnerPriority = 0;
    m_WinnerDistance = 0.0f;
}

void CHoverTest::Offer(const CBaseObject& object, int32 priority)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!m_HasRay || !manager)
        return;
    // The hit boxes stand in the object's own frame: the ray is turned
    // back by the object's turn about its position instead. Turning keeps
    // lengths, and the ray starts at the eye, so the distance from its
    // origin is the distance from the camera.
    const D3DXQUATERNION turn = object.GetOrientation();
    D3DXMATRIX toWorld;
    D3DXMatrixRotationQuaternion(&toWorld, &turn);
    D3DXMATRIX toObject;
    D3DXMatrixTranspose(&toObject, &toWorld);
    const D3DXVECTOR3 at = object.GetRenderPosition();
    const D3DXVECTOR3 fromObject = D3DXVECTOR3(m_Origin[0], m_Origin[1], m_Origin[2]) - at;
    const D3DXVECTOR3 direction(m_Direction[0], m_Direction[1], m_Direction[2]);
    D3DXVECTOR3 localStart;
    D3DXVECTOR3 localDirection;
    D3DXVec3TransformNormal(&localStart, &fromObject, &toObject);
    D3DXVec3TransformNormal(&localDirection, &direction, &toObject);
    localStart += at;
    // The object manager's order: x, ground, height.
    const int64 position[3] = {object.m_Position.m_x, object.m_Position.m_z, object.m_Position.m_y};
    float distance = kUnlimited;
    if (!manager->RayHitsVariation(object.m_GUID, object.m_Variation, &localStart.x, &localDirection.x,
                                   object.GetScale(), position, distance, kUnlimited, false))
        return;
    const bool better = m_Winner < 0 || priority > m_WinnerPriority ||
                        (priority == m_WinnerPriority && distance < m_WinnerDistance);
    if (!better)
        return;
    m_Winner = object.m_ID;
    m_WinnerPriority = priority;
    m_WinnerDistance = distance;
}
