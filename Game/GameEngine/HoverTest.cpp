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
    const D3DXQUATERNION orientation = object.GetOrientation();
    const D3DXVECTOR3 render = object.GetRenderPosition();
    const float at[3] = {render.x, render.y, render.z};
    const float turn[4] = {orientation.x, orientation.y, orientation.z, orientation.w};
    const int64 position[3] = {object.m_Position.m_x, object.m_Position.m_z, object.m_Position.m_y};
    OfferPlaced(object.m_ID, object.m_GUID, object.m_Variation, at, turn, object.GetScale(), position, priority);
}

void CHoverTest::OfferLook(int32 hid, int32 guid, int32 variation, const float at[3], const float turn[4],
                           float scale, int32 priority)
{
    // Render units are world units: 4096 raw units each.
    const int64 position[3] = {static_cast<int64>(at[0] * 4096.0f), static_cast<int64>(at[2] * 4096.0f),
                               static_cast<int64>(at[1] * 4096.0f)};
    OfferPlaced(hid, guid, variation, at, turn, scale, position, priority);
}

void CHoverTest::OfferPlaced(int32 hid, int32 guid, int32 variation, const float at[3], const float turn[4],
                             float scale, const int64 position[3], int32 priority)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!m_HasRay || !manager)
        return;
    // The hit boxes stand in the look's own frame: the ray is turned back by
    // the look's turn about its position instead. Turning keeps lengths, and
    // the ray starts at the eye, so the distance from its origin is the
    // distance from the camera.
    const D3DXQUATERNION orientation(turn[0], turn[1], turn[2], turn[3]);
    D3DXMATRIX toWorld;
    D3DXMatrixRotationQuaternion(&toWorld, &orientation);
    D3DXMATRIX toObject;
    D3DXMatrixTranspose(&toObject, &toWorld);
    const D3DXVECTOR3 centre(at[0], at[1], at[2]);
    const D3DXVECTOR3 fromObject = D3DXVECTOR3(m_Origin[0], m_Origin[1], m_Origin[2]) - centre;
    const D3DXVECTOR3 direction(m_Direction[0], m_Direction[1], m_Direction[2]);
    D3DXVECTOR3 localStart;
    D3DXVECTOR3 localDirection;
    D3DXVec3TransformNormal(&localStart, &fromObject, &toObject);
    D3DXVec3TransformNormal(&localDirection, &direction, &toObject);
    localStart += centre;
    float distance = kUnlimited;
    if (!manager->RayHitsVariation(guid, variation, &localStart.x, &localDirection.x, scale, position, distance,
                                   kUnlimited, false))
        return;
    const bool better = m_Winner < 0 || priority > m_WinnerPriority ||
                        (priority == m_WinnerPriority && distance < m_WinnerDistance);
    if (!better)
        return;
    m_Winner = hid;
    m_WinnerPriority = priority;
    m_WinnerDistance = distance;
}
