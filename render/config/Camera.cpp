/*
 * Turns a camera's pose and projection settings into matrices, frustum planes and a bounding
 * sphere, and tests shapes against the planes. Setters store their inputs and raise dirty flags;
 * no matrix is computed until an Update method finds its flag set. The updates pull one another
 * in: the frustum asks for the view-projection, which asks for view and projection, and the
 * projection refreshes the aspect ratio. The visibility tests bring the frustum up to date first.
 */
#include "render/config/Camera.h"

#include "engine/base/Geometry3D.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/CameraManager.h"

#include <cmath>
#include <cstring>

namespace
{
// The field of view at which the zoom factor is 1.
constexpr float kHalfReferenceField = 0.375f;

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

D3DXVECTOR3 Rotated(const D3DXVECTOR3& v, const D3DXQUATERNION& q)
{
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &q);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &rotation);
    return out;
}

D3DXVECTOR3 TransformedPoint(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR4 out;
    D3DXVec3Transform(&out, &v, &m);
    return D3DXVECTOR3(out.x, out.y, out.z);
}
} // namespace

CCamera::CCamera()
{
    m_View = m_InverseView = m_Projection = m_InverseProjection = m_ViewProjection = m_InverseViewProjection =
        *GetIdentityMatrix();
}

float CCamera::Distance() const
{
    const D3DXVECTOR3 offset = m_Target - m_Position;
    return D3DXVec3Length(&offset);
}

// The target stays, so moving the eye also turns the camera: with the target at (0, 0, 10), an eye
// moved from the origin to (10, 0, 0) looks along (-0.71, 0, 0.71).
void CCamera::SetPosition(const D3DXVECTOR3& position)
{
    m_Position = position;
    m_Direction = Normalised(m_Target - m_Position);
    m_DirtyFlags |= kPoseDirty;
}

void CCamera::SetTarget(const D3DXVECTOR3& target)
{
    m_Target = target;
    m_Direction = Normalised(m_Target - m_Position);
    m_DirtyFlags |= kPoseDirty;
}

// Eye and distance stay, the target moves. The direction is stored as given, so it must have unit
// length for the distance to hold.
void CCamera::SetDirection(const D3DXVECTOR3& direction)
{
    const float distance = Distance();
    m_Direction = direction;
    m_Target = m_Position + m_Direction * distance;
    m_DirtyFlags |= kPoseDirty;
}

void CCamera::Rotate(const D3DXQUATERNION& rotation)
{
    const float distance = Distance();
    m_Direction = Rotated(m_Direction, rotation);
    m_Target = m_Position + m_Direction * distance;
    m_DirtyFlags |= kPoseDirty;
}

void CCamera::TransformDirection(const D3DXMATRIX& transform)
{
    const float distance = Distance();
    m_Direction = TransformedPoint(m_Direction, transform);
    m_Target = m_Position + m_Direction * distance;
    m_DirtyFlags |= kPoseDirty;
}

// Keeps the target and swings the eye around it. With the target at the origin, distance 5 and a
// direction turned from (0, 0, 1) to (1, 0, 0), the eye goes from (0, 0, -5) to (-5, 0, 0).
void CCamera::Orbit(const D3DXQUATERNION& rotation)
{
    const float distance = Distance();
    m_Direction = Rotated(m_Direction, rotation);
    m_Position = m_Target - m_Direction * distance;
    m_DirtyFlags |= kPoseDirty;
}

void CCamera::OrbitTransform(const D3DXMATRIX& transform)
{
    const float distance = Distance();
    m_Direction = TransformedPoint(m_Direction, transform);
    m_Position = m_Target - m_Direction * distance;
    m_DirtyFlags |= kPoseDirty;
}

void CCamera::SetPlacement(const SCameraPlacement& placement)
{
    // Eye, look-at point, up, roll, direction: the record is the pose in member order.
    float words[7];
    std::memcpy(words, placement.m_Words, sizeof(words));
    m_Position = D3DXVECTOR3(placement.m_Eye[0], placement.m_Eye[1], placement.m_Eye[2]);
    m_Target = D3DXVECTOR3(placement.m_LookAt[0], placement.m_LookAt[1], placement.m_LookAt[2]);
    m_Up = D3DXVECTOR3(words[0], words[1], words[2]);
    m_Roll = words[3];
    // The direction is kept by the camera, whatever the record carries.
    m_Direction = Normalised(m_Target - m_Position);
    m_DirtyFlags |= kPoseDirty;
}

void CCamera::SetProjection(const SCameraProjection& projection)
{
    // The options travel as raw bits in a float slot, so they are copied, not converted; a
    // conversion would change the flags.
    std::memcpy(&m_ProjectionOptions, &projection.m_Words[0], sizeof(m_ProjectionOptions));
    m_FieldOfView = projection.m_Words[1];
    m_Near = projection.m_Words[2];
    m_Far = projection.m_Words[3];
    m_AspectRatio = projection.m_Words[4];
    m_OrthographicHeight = projection.m_Words[5];
    m_DirtyFlags |= kProjectionDirty;
}

bool CCamera::ReadViewport(uint32& width, uint32& height) const
{
    CRenderEngine* engine = m_pManager ? m_pManager->engine : nullptr;
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    Viewport viewport;
    if (!device || device->GetViewport(viewport) != 1)
        return false;
    width = viewport.Width;
    height = viewport.Height;
    return true;
}

void CCamera::UpdateViewMatrix()
{
    if (!(m_DirtyFlags & kDirtyView))
        return;
    BuildLookAtMatrix(&m_View, &m_Position, &m_Target, &m_Up, m_Roll);
    MatrixInverseOrIdentity(&m_InverseView, &m_View);
    m_DirtyFlags &= ~kDirtyView;
}

// The ratio is height over width: 1280 by 720 gives 0.5625.
void CCamera::UpdateAspectRatio()
{
    if (!(m_DirtyFlags & kDirtyAspectRatio))
        return;
    uint32 width = 0;
    uint32 height = 0;
    // A viewport without area says nothing about the ratio: the old one stays.
    if ((m_ProjectionOptions & kOptionDeviceAspect) && ReadViewport(width, height) && width > 0 && height > 0)
        m_AspectRatio = static_cast<float>(height) / static_cast<float>(width);
    // Cleared even when no ratio could be read; UpdateProjection raises the flag again on its next
    // rebuild.
    m_DirtyFlags &= ~kDirtyAspectRatio;
}

void CCamera::UpdateProjection()
{
    if (!(m_DirtyFlags & kDirtyProjection))
        return;
    m_DirtyFlags |= kDirtyAspectRatio;
    UpdateAspectRatio();
    if (m_ProjectionOptions & kOptionOrthographic) {
        // Sizes are whole units; one below 1 would divide by 0.
        const float width = m_AspectRatio != 0.0f ? std::trunc(m_OrthographicHeight / m_AspectRatio) : 0.0f;
        const float height = std::trunc(m_OrthographicHeight);
        m_Projection = *GetZeroMatrix();
        m_Projection.m[0][0] = 2.0f / std::fmax(width, 1.0f);
        m_Projection.m[1][1] = 2.0f / std::fmax(height, 1.0f);
        // Depth maps to 0 at the near plane and 1 at the far one: near 1 and far 101 give 0.01 and
        // -0.01, so z = 101 comes out as 1. Near and far must differ.
        m_Projection.m[2][2] = 1.0f / (m_Far - m_Near);
        m_Projection.m[3][2] = m_Near / (m_Near - m_Far);
        m_Projection.m[3][3] = 1.0f;
    } else {
        BuildPerspectiveMatrix(&m_Projection, m_Near, m_Far, m_FieldOfView, m_AspectRatio);
    }
    MatrixInverseOrIdentity(&m_InverseProjection, &m_Projection);
    m_DirtyFlags &= ~kDirtyProjection;
    // A field of 0.75 gives 1 and one of 0.375 about 0.48, so a narrower view means a smaller
    // factor.
    m_ZoomFactor = std::tan(m_FieldOfView * 0.5f) / std::tan(kHalfReferenceField);
    m_ZoomFactorSquared = m_ZoomFactor * m_ZoomFactor;
}

void CCamera::UpdateViewProjection()
{
    if (!(m_DirtyFlags & kDirtyViewProjection))
        return;
    // Both parts have to be current before the product; each call returns at once when its flag is
    // clear. Vectors are rows, so the view comes first.
    UpdateViewMatrix();
    UpdateProjection();
    D3DXMatrixMultiply(&m_ViewProjection, &m_View, &m_Projection);
    MatrixInverseOrIdentity(&m_InverseViewProjection, &m_ViewProjection);
    m_DirtyFlags &= ~kDirtyViewProjection;
}

bool CCamera::UpdateFrustum()
{
    if (!(m_DirtyFlags & kDirtyFrustum))
        return true;
    UpdateViewProjection();
    uint32 width = 0;
    uint32 height = 0;
    // Without a viewport the flag stays set and the planes keep their old values, so the next call
    // tries again.
    if (!ReadViewport(width, height))
        return false;
    m_DirtyFlags &= ~kDirtyFrustum;
    const D3DXMATRIX& m = m_ViewProjection;
    // Plane p = column[first] + sign * column[second].
    static constexpr int32 kColumns[6][3] = {{2, 3, 1}, {3, 2, -1}, {3, 0, 1}, {3, 0, -1}, {3, 1, -1}, {3, 1, 1}};
    // A point's dot product with a matrix column is one clip coordinate, so {3, 0, -1} yields w -
    // x, positive while x < w. Points in view are positive on all six planes.
    for (int32 p = 0; p < 6; ++p) {
        const int32 first = kColumns[p][0];
        const int32 second = kColumns[p][1];
        const float sign = static_cast<float>(kColumns[p][2]);
        float plane[4];
        for (int32 row = 0; row < 4; ++row)
            plane[row] = m.m[row][first] + sign * m.m[row][second];
        // Dividing by the normal's length makes PlaneDistance a true distance, which
        // ClassifySphere needs to compare with a radius. A zero normal is left undivided.
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        for (int32 i = 0; i < 4; ++i)
            m_Planes[p][i] = length > 0.0f ? plane[i] / length : plane[i];
    }
    m_ViewAxis = D3DXVECTOR3(m_View.m[0][2], m_View.m[1][2], m_View.m[2][2]);
    m_Eye = D3DXVECTOR3(m_InverseView.m[3][0], m_InverseView.m[3][1], m_InverseView.m[3][2]);
    const float halfWidth = static_cast<float>(width) * 0.5f;
    const float halfHeight = static_cast<float>(height) * 0.5f;
    const float tangent = std::tan(m_FieldOfView * 0.5f);
    // The angle from the view axis to a screen corner; half height over tangent is the distance to
    // the screen in pixels. For 1280 by 720 and tangent 0.5 it is atan(734.3 / 720), about 0.8.
    m_ConeHalfAngle = std::atan(std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight) / (halfHeight / tangent));
    // The sphere that covers the view volume: centred on the view axis
    // halfway between the clip planes, reaching a far corner.
    const float depth = m_Far - m_Near;
    const D3DXVECTOR3 centre = m_Eye + m_ViewAxis * (m_Near + depth * 0.5f);
    const float farHalfHeight = tangent * m_Far;
    const float farHalfWidth = m_AspectRatio != 0.0f ? farHalfHeight / m_AspectRatio : farHalfHeight;
    const float along = depth * 0.5f;
    // Near 1, far 101, tangent 0.5 and ratio 0.5 give sides of 50, 50.5 and 101, so a radius of
    // about 123.5. The radius is stored first, then the centre.
    m_ViewSphere[0] = std::sqrt(along * along + farHalfHeight * farHalfHeight + farHalfWidth * farHalfWidth);
    m_ViewSphere[1] = centre.x;
    m_ViewSphere[2] = centre.y;
    m_ViewSphere[3] = centre.z;
    return true;
}

// Positive on the inner side. The planes are not refreshed here, so UpdateFrustum must have run,
// and the index must be 0 to 5.
float CCamera::PlaneDistance(int32 plane, const D3DXVECTOR3& point) const
{
    const float* p = m_Planes[plane];
    return p[0] * point.x + p[1] * point.y + p[2] * point.z + p[3];
}

bool CCamera::IsPointOutside(const D3DXVECTOR3& point)
{
    UpdateFrustum();
    for (int32 p = 0; p < 6; ++p)
        if (PlaneDistance(p, point) <= 0.0f)
            return true;
    return false;
}

// Lying wholly behind one plane settles it. With radius 2, a distance of -2 is outside, 2
// intersects and 2.5 is inside that plane. A sphere near a corner can count as intersecting though
// it misses the view.
int32 CCamera::ClassifySphere(const D3DXVECTOR3& centre, float radius)
{
    UpdateFrustum();
    bool inside = true;
    for (int32 p = 0; p < 6; ++p) {
        const float distance = PlaneDistance(p, centre);
        if (distance <= -radius)
            return kOutside;
        if (!(distance > radius))
            inside = false;
    }
    return inside ? kInside : kIntersecting;
}

// Outside means that one plane has every point behind it, so their convex hull is out of view too;
// points behind different planes count as intersecting. A count of 0 gives kOutside at the first
// plane.
int32 CCamera::ClassifyPoints(const D3DXVECTOR3* points, uint32 count)
{
    UpdateFrustum();
    bool allInFront = true;
    for (int32 p = 0; p < 6; ++p) {
        uint32 inFront = 0;
        for (uint32 i = 0; i < count; ++i)
            inFront += PlaneDistance(p, points[i]) > 0.0f ? 1 : 0;
        if (inFront == 0)
            return kOutside;
        if (inFront != count)
            allInFront = false;
    }
    return allInFront ? kInside : kIntersecting;
}

int32 CCamera::ClassifySegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 points[2] = {a, b};
    return ClassifyPoints(points, 2);
}

int32 CCamera::ClassifyQuad(const D3DXVECTOR3* points4)
{
    return ClassifyPoints(points4, 4);
}

int32 CCamera::ClassifyBox(const D3DXVECTOR3* corners8)
{
    return ClassifyPoints(corners8, 8);
}

int32 CCamera::ClassifyAabb(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum)
{
    UpdateFrustum();
    D3DXPLANE planes[6];
    for (int32 p = 0; p < 6; ++p)
        planes[p] = D3DXPLANE(m_Planes[p]);
    // The maximum corner goes in before the minimum, and the result is returned unchanged.
    return TestBoxAgainstPlanes(planes, &maximum, &minimum);
}

// Answers only the kOutside question of ClassifyPoints and stops a plane's scan at the first point
// in front. An empty set counts as outside.
bool CCamera::IsPointSetOutside(const D3DXVECTOR3* points, uint32 count)
{
    UpdateFrustum();
    for (int32 p = 0; p < 6; ++p) {
        bool allBehind = true;
        for (uint32 i = 0; i < count && allBehind; ++i)
            allBehind = PlaneDistance(p, points[i]) <= 0.0f;
        if (allBehind)
            return true;
    }
    return false;
}
