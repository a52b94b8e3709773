#pragma once
// The collision manager, one of the render engine's managers: it owns every
// collision description record and every collision primitive. A released
// primitive is only queued and goes back to its pool after the frame's
// render passes, so collisions still running this frame may use it.

#include "engine/services/FreeingObjectPool.h"
#include "render/collision/CollisionPrimitives.h"
#include "render/device/Manager.h"

#include <vector>

class CCollisionConfig;

class CCollisionManager : public CManager
{
public:
    ~CCollisionManager() override;

    int32 Init() override { return 1; }
    int32 Release() override;
    void PostRender() override;

    // A record of kind 0 to 3 with all parameters 0; null for other kinds.
    COLLISION_DESC* CreateDescription(int32 kind);
    // Back to the pool of the record's type code; null is ignored.
    void ReleaseDescription(COLLISION_DESC* description);
    // A primitive of the node's description type attached to the node; null
    // when there is none or the primitive refuses the node.
    CCollisionObjectBase* CreatePrimitive(CCollisionConfig* node);
    // Queues the primitive for its pool; the caller gives up its pointer.
    void ReleasePrimitive(CCollisionObjectBase* primitive);
    // Resets the queued primitives and gives them back to their pools.
    void ProcessReleases();

    // The configuration nodes' names of the two primitive operations.
    CCollisionObjectBase* CreateObject(CCollisionConfig* node) { return CreatePrimitive(node); }
    void ReleaseObject(CCollisionObjectBase* primitive) { ReleasePrimitive(primitive); }

    CFreeingObjectPool<COLLISION_PLANE_DESC>& PlaneDescriptions() { return m_PlaneDescriptions; }
    CFreeingObjectPool<COLLISION_CYLINDER_DESC>& CylinderDescriptions() { return m_CylinderDescriptions; }
    CFreeingObjectPool<COLLISION_SPHERE_DESC>& SphereDescriptions() { return m_SphereDescriptions; }
    CFreeingObjectPool<COLLISION_BOX_DESC>& BoxDescriptions() { return m_BoxDescriptions; }
    CFreeingObjectPool<CCollisionPlane>& Planes() { return m_Planes; }
    CFreeingObjectPool<CCollisionCylinder>& Cylinders() { return m_Cylinders; }
    CFreeingObjectPool<CCollisionSphere>& Spheres() { return m_Spheres; }
    CFreeingObjectPool<CCollisionBox>& Boxes() { return m_Boxes; }
    const std::vector<CCollisionObjectBase*>& PendingReleases() const { return m_PendingReleases; }

private:
    CFreeingObjectPool<COLLISION_PLANE_DESC> m_PlaneDescriptions;
    CFreeingObjectPool<COLLISION_CYLINDER_DESC> m_CylinderDescriptions;
    CFreeingObjectPool<COLLISION_SPHERE_DESC> m_SphereDescriptions;
    CFreeingObjectPool<COLLISION_BOX_DESC> m_BoxDescriptions;
    CFreeingObjectPool<CCollisionPlane> m_Planes;
    CFreeingObjectPool<CCollisionCylinder> m_Cylinders;
    CFreeingObjectPool<CCollisionSphere> m_Spheres;
    CFreeingObjectPool<CCollisionBox> m_Boxes;
    std::vector<CCollisionObjectBase*> m_PendingReleases;
};
