#pragma once
// The solid shapes cloth collides with: an infinite plane, a capsule-like
// cylinder, a sphere and an oriented box. Each is placed by its collision
// node every update and pushes cloth points out of itself.

#include "platform/PlatformTypes.h"

class CCollisionConfig;
class CDebugManager;
class CRenderEngine;
struct DEBUG_SHAPE_PARAMS;

// The description records the collision data nodes own. Their sizes are
// part of the node interface: a node replaces a record by copying that many
// bytes, so they must not change.
struct COLLISION_DESC
{
    uint32 m_Type;
};

struct COLLISION_PLANE_DESC
{
    COLLISION_DESC m_Desc {0};
};
struct COLLISION_CYLINDER_DESC
{
    COLLISION_DESC m_Desc {1};
    float m_Length = 0.0f;
    float m_Radius = 0.0f;
};
struct COLLISION_SPHERE_DESC
{
    COLLISION_DESC m_Desc {2};
};
struct COLLISION_BOX_DESC
{
    COLLISION_DESC m_Desc {3};
    float m_HalfExtents[3] = {0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(COLLISION_PLANE_DESC) == 4, "plane description size");
static_assert(sizeof(COLLISION_CYLINDER_DESC) == 12, "cylinder description size");
static_assert(sizeof(COLLISION_SPHERE_DESC) == 4, "sphere description size");
static_assert(sizeof(COLLISION_BOX_DESC) == 16, "box description size");

constexpr int32 kCollisionPlane = 0;
constexpr int32 kCollisionCylinder = 1;
constexpr int32 kCollisionSphere = 2;
constexpr int32 kCollisionBox = 3;
constexpr int32 kCollisionTypeCount = 4;

// The record's size for its type; 0 for an unknown type.
uint32 CollisionDescriptionSize(uint32 type);
// "Plane", "Cylinder", "Sphere", "Box"; null for an unknown type.
const char* CollisionTypeName(uint32 type);

// Position, rotation quaternion (x, y, z, w), uniform scale.
struct SCollisionTransform
{
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale = 1.0f;
};
static_assert(sizeof(SCollisionTransform) == 32, "eight floats");

class CCollisionObjectBase
{
public:
    CCollisionObjectBase() = default;
    virtual ~CCollisionObjectBase() = default;
    CCollisionObjectBase(const CCollisionObjectBase&) = delete;
    CCollisionObjectBase& operator=(const CCollisionObjectBase&) = delete;

    virtual int32 GetType() const = 0;
    // 1 when the node's description fits the class; the owner is stored
    // whenever node and engine exist, also when the description is refused.
    virtual int32 Attach(CCollisionConfig* node);
    // The pool state: identity transform, no engine, no owner.
    virtual void Reset();
    // Pushes count points (position k at positions + k * positionStride
    // bytes) out of the shape, seen from the space of the reference
    // transform. Reads only the primitive: safe from several threads at once.
    virtual int32 Collide(const SCollisionTransform& reference, float* positions, uint32 positionStride,
                          float* previous, uint32 previousStride, uint32 count, float particleRadius) const = 0;
    // The shape as a wire shape of the frame, coloured by the owner's display state.
    virtual int32 DebugDraw();
    virtual void GetPosition(float out[3]) const = 0;
    // Half size of the axis-aligned box around the rotated, scaled shape.
    virtual void GetHalfExtents(float out[3]) const = 0;

    CRenderEngine* m_pEngine = nullptr;
    CCollisionConfig* m_pOwner = nullptr;
    SCollisionTransform Transform;

protected:
    // The base Attach, then the owner's description when it has this class's type.
    const COLLISION_DESC* AttachDescription(CCollisionConfig* node);
    void HalfExtentsOfBox(const float half[3], float out[3]) const;
    // The frame's placement record in the owner's colour and the debug
    // manager to draw into; null without owner or debug manager.
    CDebugManager* DebugTarget(DEBUG_SHAPE_PARAMS& placement) const;
};

class CCollisionPlane : public CCollisionObjectBase
{
public:
    int32 GetType() const override { return m_Type; }
    int32 Attach(CCollisionConfig* node) override;
    int32 Collide(const SCollisionTransform& reference, float* positions, uint32 positionStride, float* previous,
                  uint32 previousStride, uint32 count, float particleRadius) const override;
    int32 DebugDraw() override;
    void GetPosition(float out[3]) const override;
    void GetHalfExtents(float out[3]) const override;

    int32 m_Type = kCollisionPlane;
};

class CCollisionCylinder : public CCollisionObjectBase
{
public:
    int32 GetType() const override { return m_Type; }
    int32 Attach(CCollisionConfig* node) override;
    int32 Collide(const SCollisionTransform& reference, float* positions, uint32 positionStride, float* previous,
                  uint32 previousStride, uint32 count, float particleRadius) const override;
    int32 DebugDraw() override;
    void GetPosition(float out[3]) const override;
    void GetHalfExtents(float out[3]) const override;

    int32 m_Type = kCollisionCylinder;
    // Along the local Y axis.
    float m_Length = 0.0f;
    float m_Radius = 0.0f;
};

class CCollisionSphere : public CCollisionObjectBase
{
public:
    int32 GetType() const override { return m_Type; }
    int32 Attach(CCollisionConfig* node) override;
    int32 Collide(const SCollisionTransform& reference, float* positions, uint32 positionStride, float* previous,
                  uint32 previousStride, uint32 count, float particleRadius) const override;
    int32 DebugDraw() override;
    void GetPosition(float out[3]) const override;
    void GetHalfExtents(float out[3]) const override;

    // The radius is the transform's scale.
    int32 m_Type = kCollisionSphere;
};

class CCollisionBox : public CCollisionObjectBase
{
public:
    int32 GetType() const override { return m_Type; }
    int32 Attach(CCollisionConfig* node) override;
    int32 Collide(const SCollisionTransform& reference, float* positions, uint32 positionStride, float* previous,
                  uint32 previousStride, uint32 count, float particleRadius) const override;
    int32 DebugDraw() override;
    void GetPosition(float out[3]) const override;
    void GetHalfExtents(float out[3]) const override;

    int32 m_Type = kCollisionBox;
    float m_HalfExtents[3] = {0.0f, 0.0f, 0.0f};
};
