/*
 * Moves cloth points against four shapes in the space of a reference transform, not in world
 * space. A primitive needs its engine pointer before Attach, which checks the node's description
 * type and copies any dimensions. Collide places the shape relative to the reference once, then
 * visits the points; cylinder, sphere and box share PushOut for the move itself. Reset drops
 * engine and owner, so a reused primitive has to be given both again.
 */
#include "render/collision/CollisionPrimitives.h"

#include "engine/base/Geometry3D.h"
#include "platform/D3DXMath.h"
#include "render/config/CollisionConfig.h"
#include "render/core/RenderEngine.h"
#include "render/overlays/DebugManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr const char* kTypeNames[kCollisionTypeCount] = {"Plane", "Cylinder", "Sphere", "Box"};
constexpr uint32 kTypeSizes[kCollisionTypeCount] = {sizeof(COLLISION_PLANE_DESC), sizeof(COLLISION_CYLINDER_DESC),
                                                    sizeof(COLLISION_SPHERE_DESC), sizeof(COLLISION_BOX_DESC)};

// The Hamilton product a·b (D3DXQuaternionMultiply takes its factors the other way round).
D3DXQUATERNION Hamilton(const D3DXQUATERNION& a, const D3DXQUATERNION& b)
{
    D3DXQUATERNION out;
    D3DXQuaternionMultiply(&out, &b, &a);
    return out;
}

// Computes q·v·q⁻¹ with v as a quaternion of w 0. The true inverse, not just the conjugate, keeps
// the length of v even when q is not of unit length.
D3DXVECTOR3 Rotate(const D3DXQUATERNION& q, const D3DXVECTOR3& v)
{
    D3DXQUATERNION inverse;
    D3DXQuaternionInverse(&inverse, &q);
    const D3DXQUATERNION turned = Hamilton(Hamilton(q, D3DXQUATERNION(v.x, v.y, v.z, 0.0f)), inverse);
    return D3DXVECTOR3(turned.x, turned.y, turned.z);
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

D3DXQUATERNION RotationOf(const SCollisionTransform& t)
{
    return D3DXQUATERNION(t.m_Rotation);
}

// The primitive's placement in the space of the reference transform.
struct SLocalPlacement
{
    D3DXVECTOR3 m_Position;
    D3DXQUATERNION m_Rotation;
    float m_Scale = 1.0f;
};

// Takes back the reference's translation, rotation and scale in that order. With an unrotated
// reference at x = 10 and scale 2, a primitive at x = 16 and scale 1 lands at x = 3 with scale
// 0.5. The reference scale divides both, so it must not be 0.
SLocalPlacement PlaceRelative(const SCollisionTransform& reference, const SCollisionTransform& primitive)
{
    D3DXQUATERNION inverse;
    const D3DXQUATERNION referenceRotation = RotationOf(reference);
    D3DXQuaternionInverse(&inverse, &referenceRotation);
    SLocalPlacement local;
    local.m_Rotation = Hamilton(inverse, RotationOf(primitive));
    local.m_Position = Rotate(inverse, D3DXVECTOR3(primitive.m_Position) - D3DXVECTOR3(reference.m_Position)) /
                       reference.m_Scale;
    local.m_Scale = primitive.m_Scale / reference.m_Scale;
    return local;
}

// The stride counts bytes, not floats: with a stride of 16, point 3 starts 48 bytes in.
float* PointAt(float* base, uint32 stride, uint32 k)
{
    return reinterpret_cast<float*>(reinterpret_cast<uint8*>(base) + static_cast<size_t>(k) * stride);
}

void Store(float* at, const D3DXVECTOR3& v)
{
    at[0] = v.x;
    at[1] = v.y;
    at[2] = v.z;
}

// Moves the point just outside the radius around its closest shape point.
// A point on that point itself has no direction to go and stays where it is:
// pushing it would write infinities that spread through the whole cloth.
bool PushOut(float* point, const D3DXVECTOR3& closest, float radius)
{
    const D3DXVECTOR3 offset = D3DXVECTOR3(point) - closest;
    const float squared = Dot(offset, offset);
    // Written as a negated greater-than, the test also leaves a point alone when its distance is
    // not a number.
    if (!(radius * radius > squared) || squared == 0.0f)
        return false;
    // The 0.001 is a share of the old distance, not a fixed gap: at radius 2 and distance 1 the
    // factor is 2.001, so the point ends 2.001 from the closest point.
    Store(point, closest + offset * (radius / std::sqrt(squared) + 0.001f));
    return true;
}

// The colour of display state bits 1 to 3.
void DisplayColour(uint32 state, float colour[4])
{
    static const float kGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    static const float kYellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    static const float kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    static const float kNone[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Only a single set bit picks a colour: state 5 leaves 4, yellow, while 6 keeps two bits and
    // falls through to all zeros, as does 0.
    const uint32 v = state & 0xE;
    const float* chosen = v == 2 ? kGrey : v == 4 ? kYellow : v == 8 ? kBlue : kNone;
    std::copy(chosen, chosen + 4, colour);
}

CDebugManager* DebugManagerOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CDebugManager*>(engine->GetManager(MANAGER_DEBUG)) : nullptr;
}
} // namespace

uint32 CollisionDescriptionSize(uint32 type)
{
    return type < static_cast<uint32>(kCollisionTypeCount) ? kTypeSizes[type] : 0;
}

const char* CollisionTypeName(uint32 type)
{
    return type < static_cast<uint32>(kCollisionTypeCount) ? kTypeNames[type] : nullptr;
}

// The shared parts.

int32 CCollisionObjectBase::Attach(CCollisionConfig* node)
{
    if (!node || !m_pEngine)
        return 0;
    m_pOwner = node;
    return 1;
}

const COLLISION_DESC* CCollisionObjectBase::AttachDescription(CCollisionConfig* node)
{
    // The qualified call bypasses virtual dispatch. The derived Attach methods call this one, so a
    // virtual call here would come back to them and recurse without end.
    if (CCollisionObjectBase::Attach(node) != 1)
        return nullptr;
    const auto* data = dynamic_cast<const CCollisionConfigData*>(node->m_pData);
    const COLLISION_DESC* description = data ? data->m_pDescription : nullptr;
    // The type match is what lets the derived classes cast the result to their own record type.
    if (!description || static_cast<int32>(description->m_Type) != GetType())
        return nullptr;
    return description;
}

// Lengths, radii and half extents are left alone; the Attach of the cylinder and the box
// overwrites them once a description fits.
void CCollisionObjectBase::Reset()
{
    Transform = SCollisionTransform();
    m_pEngine = nullptr;
    m_pOwner = nullptr;
}

int32 CCollisionObjectBase::DebugDraw()
{
    return 1;
}

// Fills the record only on success; on null it is as the caller made it, so callers return before
// using it.
CDebugManager* CCollisionObjectBase::DebugTarget(DEBUG_SHAPE_PARAMS& placement) const
{
    CDebugManager* debug = DebugManagerOf(m_pEngine);
    if (!m_pOwner || !debug)
        return nullptr;
    DisplayColour(m_pOwner->m_DisplayState, placement.m_Colour);
    std::copy(Transform.m_Position, Transform.m_Position + 3, placement.m_Position);
    std::copy(Transform.m_Rotation, Transform.m_Rotation + 4, placement.m_Rotation);
    std::fill(placement.m_Scale, placement.m_Scale + 3, Transform.m_Scale);
    placement.m_Flags = 0;
    return debug;
}

// Extents do not depend on where the shape stands, so the matrix carries only scale and rotation;
// the null arguments leave out rotation centre and translation.
void CCollisionObjectBase::HalfExtentsOfBox(const float half[3], float out[3]) const
{
    D3DXMATRIX placement;
    const D3DXQUATERNION rotation = RotationOf(Transform);
    D3DXMatrixAffineTransformation(&placement, Transform.m_Scale, nullptr, &rotation, nullptr);
    const D3DXVECTOR3 halfSize(half);
    D3DXVECTOR3 extents;
    GetRotatedExtents(&extents, &placement, &halfSize);
    Store(out, extents);
}

// Plane: unbounded, one-sided, through its position with the local Y axis as normal.

int32 CCollisionPlane::Attach(CCollisionConfig* node)
{
    return AttachDescription(node) ? 1 : 0;
}

// Compares heights along the normal: the limit is the plane's own height plus the particle radius,
// and points at or above it are left alone. The previous positions are not used, so they may be
// null here, unlike in the other shapes.
int32 CCollisionPlane::Collide(const SCollisionTransform& reference, float* positions, uint32 positionStride,
                               float* previous, uint32 previousStride, uint32 count, float particleRadius) const
{
    (void)previous;
    (void)previousStride;
    if (!positions)
        return 0;
    const SLocalPlacement local = PlaceRelative(reference, Transform);
    const D3DXVECTOR3 normal = Rotate(local.m_Rotation, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    const float height = Dot(normal, local.m_Position);
    for (uint32 k = 0; k < count; ++k) {
        float* point = PointAt(positions, positionStride, k);
        const float h = Dot(normal, D3DXVECTOR3(point));
        if (height + particleRadius > h)
            Store(point, D3DXVECTOR3(point) - normal * (h - height - particleRadius + 0.001f));
    }
    return 1;
}

int32 CCollisionPlane::DebugDraw()
{
    DEBUG_SHAPE_PARAMS placement;
    CDebugManager* debug = DebugTarget(placement);
    if (!debug)
        return 0;
    static const float kEnds[14][3] = {{0, 0, 0},  {0, 1, 0},   {-1, 0, -1}, {1, 0, -1}, {-1, 0, 1},
                                       {1, 0, 1},  {-1, 0, -1}, {-1, 0, 1},  {1, 0, -1}, {1, 0, 1},
                                       {-1, 0, 1}, {1, 0, -1},  {-1, 0, -1}, {1, 0, 1}};
    // Seven floats per vertex, three for position and four for colour: vertex 2 starts at float
    // 14, its colour at 17.
    float vertices[14 * 7];
    for (int32 i = 0; i < 14; ++i) {
        std::copy(kEnds[i], kEnds[i] + 3, vertices + i * 7);
        std::copy(placement.m_Colour, placement.m_Colour + 4, vertices + i * 7 + 3);
    }
    debug->AddLines(vertices, 14, placement, 0);
    return 1;
}

void CCollisionPlane::GetPosition(float out[3]) const
{
    std::copy(Transform.m_Position, Transform.m_Position + 3, out);
}

void CCollisionPlane::GetHalfExtents(float out[3]) const
{
    static const float kHalf[3] = {1.0f, 0.0f, 1.0f};
    HalfExtentsOfBox(kHalf, out);
}

// Cylinder: a segment along the local Y axis with a radius (a capsule).

int32 CCollisionCylinder::Attach(CCollisionConfig* node)
{
    const COLLISION_DESC* description = AttachDescription(node);
    if (!description)
        return 0;
    // The cast holds because the type code was matched and COLLISION_DESC is the record's first
    // member. The sizes are copied, so Collide does not read the record.
    const auto* cylinder = reinterpret_cast<const COLLISION_CYLINDER_DESC*>(description);
    m_Length = cylinder->m_Length;
    m_Radius = cylinder->m_Radius;
    return 1;
}

// Pushes each point away from its closest place on the segment from a to b, which gives round
// ends. Length and radius follow the scale ratio, while the particle radius is taken as already in
// reference space.
int32 CCollisionCylinder::Collide(const SCollisionTransform& reference, float* positions, uint32 positionStride,
                                  float* previous, uint32 previousStride, uint32 count, float particleRadius) const
{
    if (!positions || !previous)
        return 0;
    const SLocalPlacement local = PlaceRelative(reference, Transform);
    const float halfLength = m_Length * local.m_Scale / 2.0f;
    const D3DXVECTOR3 a = local.m_Position + Rotate(local.m_Rotation, D3DXVECTOR3(0.0f, -halfLength, 0.0f));
    const D3DXVECTOR3 b = local.m_Position + Rotate(local.m_Rotation, D3DXVECTOR3(0.0f, halfLength, 0.0f));
    const D3DXVECTOR3 axis = b - a;
    const float squaredLength = Dot(axis, axis);
    const float radius = m_Radius * local.m_Scale + particleRadius;
    for (uint32 k = 0; k < count; ++k) {
        float* point = PointAt(positions, positionStride, k);
        // t runs from 0 at a to 1 at b. For a segment from y = -2 to 2, a point at y = 3 gives 5 ·
        // 4 / 16 = 1.25, clamped to 1, so the end b is closest. A length of 0 skips the division
        // and leaves a sphere around a.
        const float t =
            squaredLength != 0.0f ? std::clamp(Dot(D3DXVECTOR3(point) - a, axis) / squaredLength, 0.0f, 1.0f) : 0.0f;
        // Setting the previous position to the pushed one leaves no difference between the two, so
        // the push itself adds no motion.
        if (PushOut(point, a + axis * t, radius))
            std::copy(point, point + 3, PointAt(previous, previousStride, k));
    }
    return 1;
}

int32 CCollisionCylinder::DebugDraw()
{
    DEBUG_SHAPE_PARAMS placement;
    CDebugManager* debug = DebugTarget(placement);
    if (!debug)
        return 0;
    debug->AddCylinder(placement, m_Radius, m_Length, 6);
    return 1;
}

void CCollisionCylinder::GetPosition(float out[3]) const
{
    std::copy(Transform.m_Position, Transform.m_Position + 3, out);
}

void CCollisionCylinder::GetHalfExtents(float out[3]) const
{
    const float half[3] = {m_Radius, m_Length / 2.0f, m_Radius};
    HalfExtentsOfBox(half, out);
}

// Sphere: its radius is the transform's scale.

int32 CCollisionSphere::Attach(CCollisionConfig* node)
{
    return AttachDescription(node) ? 1 : 0;
}

int32 CCollisionSphere::Collide(const SCollisionTransform& reference, float* positions, uint32 positionStride,
                                float* previous, uint32 previousStride, uint32 count, float particleRadius) const
{
    if (!positions || !previous)
        return 0;
    const SLocalPlacement local = PlaceRelative(reference, Transform);
    // The scale ratio is itself the radius: a scale of 3 in a reference of scale 2 gives 1.5, to
    // which the unscaled particle radius is added.
    const float radius = local.m_Scale + particleRadius;
    for (uint32 k = 0; k < count; ++k) {
        float* point = PointAt(positions, positionStride, k);
        if (PushOut(point, local.m_Position, radius))
            std::copy(point, point + 3, PointAt(previous, previousStride, k));
    }
    return 1;
}

int32 CCollisionSphere::DebugDraw()
{
    DEBUG_SHAPE_PARAMS placement;
    CDebugManager* debug = DebugTarget(placement);
    if (!debug)
        return 0;
    // A unit sphere, since the scale in the placement turns it into the real radius.
    debug->AddSphere(placement, 1.0f, 16);
    return 1;
}

void CCollisionSphere::GetPosition(float out[3]) const
{
    std::copy(Transform.m_Position, Transform.m_Position + 3, out);
}

void CCollisionSphere::GetHalfExtents(float out[3]) const
{
    std::fill(out, out + 3, Transform.m_Scale);
}

// Box: oriented, the push becomes the point's velocity.

int32 CCollisionBox::Attach(CCollisionConfig* node)
{
    const COLLISION_DESC* description = AttachDescription(node);
    if (!description)
        return 0;
    const auto* box = reinterpret_cast<const COLLISION_BOX_DESC*>(description);
    std::copy(box->m_HalfExtents, box->m_HalfExtents + 3, m_HalfExtents);
    return 1;
}

// Finds the closest point of the box by clamping the point's offset along each box axis to the
// half extents, then pushes away from it. With half extents of 1 and an unrotated box at the
// origin, (3, 0.5, 0) has its closest point at (1, 0.5, 0).
int32 CCollisionBox::Collide(const SCollisionTransform& reference, float* positions, uint32 positionStride,
                             float* previous, uint32 previousStride, uint32 count, float particleRadius) const
{
    if (!positions || !previous)
        return 0;
    const SLocalPlacement local = PlaceRelative(reference, Transform);
    D3DXVECTOR3 axes[3] = {Rotate(local.m_Rotation, D3DXVECTOR3(1.0f, 0.0f, 0.0f)),
                           Rotate(local.m_Rotation, D3DXVECTOR3(0.0f, 1.0f, 0.0f)),
                           Rotate(local.m_Rotation, D3DXVECTOR3(0.0f, 0.0f, 1.0f))};
    // The dot products below measure distances only along unit axes; normalising removes rounding
    // left by the rotation.
    for (D3DXVECTOR3& axis : axes)
        D3DXVec3Normalize(&axis, &axis);
    float extents[3];
    for (int32 i = 0; i < 3; ++i)
        extents[i] = m_HalfExtents[i] * local.m_Scale;
    const float radius = particleRadius;
    for (uint32 k = 0; k < count; ++k) {
        float* point = PointAt(positions, positionStride, k);
        const D3DXVECTOR3 offset = D3DXVECTOR3(point) - local.m_Position;
        D3DXVECTOR3 closest = local.m_Position;
        for (int32 i = 0; i < 3; ++i)
            closest += axes[i] * std::min(std::max(Dot(offset, axes[i]), -extents[i]), extents[i]);
        // Has to be read before PushOut overwrites the point. Stored as the previous position, it
        // makes the difference between the two equal the push.
        const D3DXVECTOR3 before(point);
        if (PushOut(point, closest, radius))
            Store(PointAt(previous, previousStride, k), before);
    }
    return 1;
}

int32 CCollisionBox::DebugDraw()
{
    DEBUG_SHAPE_PARAMS placement;
    CDebugManager* debug = DebugTarget(placement);
    if (!debug)
        return 0;
    debug->AddBox(placement, m_HalfExtents);
    return 1;
}

void CCollisionBox::GetPosition(float out[3]) const
{
    std::copy(Transform.m_Position, Transform.m_Position + 3, out);
}

void CCollisionBox::GetHalfExtents(float out[3]) const
{
    // The half extents go in unscaled, because the helper's matrix applies the scale.
    HalfExtentsOfBox(m_HalfExtents, out);
}
