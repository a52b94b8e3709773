/*
 * Hands out collision descriptions and primitives from one pool per shape and takes them back,
 * choosing the pool by type code. Descriptions return to their pool at once, whereas primitives
 * wait in m_PendingReleases until PostRender or Release resets and frees them.
 */
#include "render/collision/CollisionManager.h"

#include "render/config/CollisionConfig.h"

// Drops the queue without processing it; Release is what returns queued primitives to their pools.
CCollisionManager::~CCollisionManager()
{
    m_PendingReleases.clear();
}

int32 CCollisionManager::Release()
{
    ProcessReleases();
    return 1;
}

void CCollisionManager::PostRender()
{
    ProcessReleases();
}

COLLISION_DESC* CCollisionManager::CreateDescription(int32 kind)
{
    // The pools neither construct nor reset: a recycled record keeps its
    // type code but its parameters are cleared here.
    switch (kind) {
    case kCollisionPlane:
        return &m_PlaneDescriptions.Allocate()->m_Desc;
    case kCollisionCylinder: {
        COLLISION_CYLINDER_DESC* record = m_CylinderDescriptions.Allocate();
        record->m_Length = 0.0f;
        record->m_Radius = 0.0f;
        return &record->m_Desc;
    }
    case kCollisionSphere:
        return &m_SphereDescriptions.Allocate()->m_Desc;
    case kCollisionBox: {
        COLLISION_BOX_DESC* record = m_BoxDescriptions.Allocate();
        record->m_HalfExtents[0] = record->m_HalfExtents[1] = record->m_HalfExtents[2] = 0.0f;
        return &record->m_Desc;
    }
    default:
        return nullptr;
    }
}

// The type code picks the pool, so it must still be the one of the kind the record was created as.
void CCollisionManager::ReleaseDescription(COLLISION_DESC* description)
{
    if (!description)
        return;
    // Each record starts with its header, so the header's address is the record's.
    switch (description->m_Type) {
    case kCollisionPlane:
        m_PlaneDescriptions.Free(reinterpret_cast<COLLISION_PLANE_DESC*>(description));
        break;
    case kCollisionCylinder:
        m_CylinderDescriptions.Free(reinterpret_cast<COLLISION_CYLINDER_DESC*>(description));
        break;
    case kCollisionSphere:
        m_SphereDescriptions.Free(reinterpret_cast<COLLISION_SPHERE_DESC*>(description));
        break;
    case kCollisionBox:
        m_BoxDescriptions.Free(reinterpret_cast<COLLISION_BOX_DESC*>(description));
        break;
    default:
        break;
    }
}

CCollisionObjectBase* CCollisionManager::CreatePrimitive(CCollisionConfig* node)
{
    // A missing node and data of another class both end up as null here.
    const auto* data = node ? dynamic_cast<const CCollisionConfigData*>(node->m_pData) : nullptr;
    if (!data || !data->m_pDescription)
        return nullptr;
    CCollisionObjectBase* primitive = nullptr;
    switch (data->m_pDescription->m_Type) {
    case kCollisionPlane:
        primitive = m_Planes.Allocate();
        break;
    case kCollisionCylinder:
        primitive = m_Cylinders.Allocate();
        break;
    case kCollisionSphere:
        primitive = m_Spheres.Allocate();
        break;
    case kCollisionBox:
        primitive = m_Boxes.Allocate();
        break;
    default:
        return nullptr;
    }
    // Set before Attach runs, so the primitive already has its engine there.
    primitive->m_pEngine = engine;
    if (primitive->Attach(node) == 1)
        return primitive;
    // A primitive that failed to attach takes the normal way back, so it is reset before it is
    // used again.
    ReleasePrimitive(primitive);
    return nullptr;
}

// The primitive stays valid until the queue is processed, and holders of raw pointers, such as a
// cloth's Colliders, must let go of it by then. Duplicates are not filtered: hand each primitive
// over once.
void CCollisionManager::ReleasePrimitive(CCollisionObjectBase* primitive)
{
    if (primitive)
        m_PendingReleases.push_back(primitive);
}

void CCollisionManager::ProcessReleases()
{
    for (CCollisionObjectBase* primitive : m_PendingReleases) {
        if (!primitive)
            continue;
        // Reset comes before Free, since the pool may hand the object out again. The type is read
        // after it, so Reset has to leave the type intact.
        primitive->Reset();
        switch (primitive->GetType()) {
        case kCollisionPlane:
            m_Planes.Free(static_cast<CCollisionPlane*>(primitive));
            break;
        case kCollisionCylinder:
            m_Cylinders.Free(static_cast<CCollisionCylinder*>(primitive));
            break;
        case kCollisionSphere:
            m_Spheres.Free(static_cast<CCollisionSphere*>(primitive));
            break;
        case kCollisionBox:
            m_Boxes.Free(static_cast<CCollisionBox*>(primitive));
            break;
        default:
            break;
        }
    }
    m_PendingReleases.clear();
}
