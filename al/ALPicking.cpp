// The layer's geometric services for the game: projection, picking against
// object boxes and the camera's visible cells. The simulation keeps 20.12
// fixed point in the order (x, ground, height); these work in render floats
// (x, up, z). Their answers only choose what is drawn or pointed at and never
// enter the game state, so floats are fine.

#include "al/ALImplementation.h"

#include "platform/D3DXMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Directions closer to parallel than this to a slab never cross it.
constexpr float kParallel = 0.000001f;

// The slab test against an axis-aligned box; t is where the ray enters it,
// or where it leaves when the start lies inside. A box flat on an axis is
// hit only in its plane.
bool RayHitsAxisBox(const float start[3], const float direction[3], const float low[3], const float high[3],
                    float& t)
{
    float tMin = -3.4028235e38f;
    float tMax = 3.4028235e38f;
    for (int32 axis = 0; axis < 3; ++axis) {
        const float o = start[axis];
        const float d = direction[axis];
        if (std::fabs(d) <= kParallel) {
            if (o < low[axis] || o > high[axis])
                return false;
            continue;
        }
        float t1 = (low[axis] - o) / d;
        float t2 = (high[axis] - o) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        tMin = std::max(t1, tMin);
        tMax = std::min(t2, tMax);
        if (tMax < tMin || tMax < 0.0f)
            return false;
    }
    // With every axis parallel the start lies inside and is the point.
    t = tMin > 0.0f ? tMin : (tMax < 3.0e38f ? tMax : 0.0f);
    return true;
}
} // namespace

bool CALImplementation::WorldToScreen(const float world[3], float screen[2], float* depth) const
{
    if (!m_CameraHandle)
        return false;
    float projected[3];
    m_CameraHandle->ProjectToScreen(world, m_StartSettings.m_Width, m_StartSettings.m_Height, projected);
    // A point behind the eye projects mirrored; it is not on the screen.
    if (!(projected[2] >= 0.0f && projected[2] <= 1.0f))
        return false;
    screen[0] = projected[0];
    screen[1] = projected[1];
    if (depth)
        *depth = projected[2];
    return true;
}

bool CALImplementation::IntersectRayWithBox(const float position[3], const float rotation[4], float scale,
                                            const CFixedVector3& minimum, const CFixedVector3& maximum,
                                            const float farPoint[3], float& distance, float hit[3]) const
{
    if (!m_CameraHandle)
        return false;
    float eye[3];
    m_CameraHandle->GetEye(eye);
    return IntersectRayWithBox(eye, farPoint, position, rotation, scale, minimum, maximum, distance, hit);
}

bool CALImplementation::IntersectRayWithBox(const float origin[3], const float farPoint[3], const float position[3],
                                            const float rotation[4], float scale, const CFixedVector3& minimum,
                                            const CFixedVector3& maximum, float& distance, float hit[3])
{
    float low[3];
    float high[3];
    minimum.ToFloat(low);
    maximum.ToFloat(high);
    D3DXVECTOR3 boxMin(low[0] * scale, low[1] * scale, low[2] * scale);
    D3DXVECTOR3 boxMax(high[0] * scale, high[1] * scale, high[2] * scale);
    // A negative scale turns the corners round.
    for (int32 axis = 0; axis < 3; ++axis)
        if ((&boxMin.x)[axis] > (&boxMax.x)[axis])
            std::swap((&boxMin.x)[axis], (&boxMax.x)[axis]);
    const D3DXQUATERNION turn(rotation[0], rotation[1], rotation[2], rotation[3]);
    D3DXMATRIX toWorld;
    D3DXMatrixRotationQuaternion(&toWorld, &turn);
    D3DXMATRIX toObject;
    D3DXMatrixTranspose(&toObject, &toWorld);
    const D3DXVECTOR3 at(position[0], position[1], position[2]);
    const D3DXVECTOR3 start = D3DXVECTOR3(origin[0], origin[1], origin[2]) - at;
    D3DXVECTOR3 direction = D3DXVECTOR3(farPoint[0], farPoint[1], farPoint[2]) - D3DXVECTOR3(origin[0], origin[1], origin[2]);
    if (D3DXVec3LengthSq(&direction) == 0.0f)
        return false;
    D3DXVec3Normalize(&direction, &direction);
    D3DXVECTOR3 localStart;
    D3DXVECTOR3 localDirection;
    D3DXVec3TransformNormal(&localStart, &start, &toObject);
    D3DXVec3TransformNormal(&localDirection, &direction, &toObject);
    float t = 0.0f;
    if (!RayHitsAxisBox(&localStart.x, &localDirection.x, &boxMin.x, &boxMax.x, t))
        return false;
    const D3DXVECTOR3 localHit = localStart + localDirection * t;
    D3DXVECTOR3 worldHit;
    D3DXVec3TransformNormal(&worldHit, &localHit, &toWorld);
    distance = t;
    if (hit) {
        hit[0] = worldHit.x + at.x;
        hit[1] = worldHit.y + at.y;
        hit[2] = worldHit.z + at.z;
    }
    return true;
}

int32 CALImplementation::ClassifyRect(const RECT& rect) const
{
    const int32 width = rect.right - rect.left + 1;
    const int32 height = rect.bottom - rect.top + 1;
    const float cx = static_cast<float>(rect.left) + static_cast<float>(width / 2);
    const float cy = static_cast<float>(rect.top) + static_cast<float>(height / 2);
    const float radius = static_cast<float>(std::max(width, height) + 1);
    int32 inside = 0;
    for (const float(&plane)[4] : m_Frustum.m_Planes) {
        // The grid lies in the plane of height 0.
        const float distance = plane[0] * (cx + 0.5f) + plane[2] * (cy + 0.5f) + plane[3];
        if (distance <= -radius)
            return 0;
        if (distance > radius)
            ++inside;
    }
    return inside == 6 ? 2 : 1;
}

void CALImplementation::CollectVisibleRects(const RECT& rect)
{
    const int32 kind = ClassifyRect(rect);
    if (kind == 0)
        return;
    const int32 width = rect.right - rect.left + 1;
    const int32 height = rect.bottom - rect.top + 1;
    if (kind == 2 || width < 5 || height < 5) {
        m_VisibleRects.push_back(rect);
        return;
    }
    const int32 hx = width / 2;
    const int32 hy = height / 2;
    const LONG midX = rect.left + hx;
    const LONG midY = rect.top + hy;
    CollectVisibleRects(RECT {rect.left, rect.top, midX - 1, midY - 1});
    CollectVisibleRects(RECT {midX, rect.top, rect.right, midY - 1});
    CollectVisibleRects(RECT {midX, midY, rect.right, rect.bottom});
    CollectVisibleRects(RECT {rect.left, midY, midX - 1, rect.bottom});
}

void CALImplementation::UpdateVisibleCells(const RECT& world)
{
    if (m_CameraHandle)
        m_Frustum = m_CameraHandle->ComputeFrustum();
    m_VisibleRects.clear();
    m_VisibleCellsRect = world;
    m_VisibleCells.clear();
    // Without a camera nothing is seen; an empty rectangle holds no cells.
    if (!m_CameraHandle || world.right < world.left || world.bottom < world.top)
        return;
    CollectVisibleRects(world);
    const int64 width = static_cast<int64>(world.right) - world.left + 1;
    const int64 height = static_cast<int64>(world.bottom) - world.top + 1;
    m_VisibleCells.assign(static_cast<size_t>(width * height), false);
    for (const RECT& rect : m_VisibleRects) {
        const LONG left = std::max(rect.left, world.left);
        const LONG right = std::min(rect.right, world.right);
        const LONG top = std::max(rect.top, world.top);
        const LONG bottom = std::min(rect.bottom, world.bottom);
        for (LONG y = top; y <= bottom; ++y)
            for (LONG x = left; x <= right; ++x)
                m_VisibleCells[static_cast<size_t>((y - world.top) * width + (x - world.left))] = true;
    }
}

bool CALImplementation::IsCellVisible(int32 x, int32 y) const
{
    const RECT& grid = m_VisibleCellsRect;
    if (m_VisibleCells.empty() || x < grid.left || x > grid.right || y < grid.top || y > grid.bottom)
        return false;
    const int64 width = static_cast<int64>(grid.right) - grid.left + 1;
    return m_VisibleCells[static_cast<size_t>((y - grid.top) * width + (x - grid.left))];
}
