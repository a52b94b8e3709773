/*
 * Hands out engine objects, their properties and the objects' update lists from block pools and
 * takes them back. A request by group is first mapped to a type id, and that id picks the pool in
 * m_Pools; a freed property finds its pool again through the type id it reports. Derived managers
 * register their pools in the same map, so one lookup serves both. Objects and update lists have a
 * pool of their own and bypass the map.
 */
#include "Components2/GOP/GOPMemPoolManager.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "data/PropertyData.h"
#include "engine/services/Assert.h"
#include "engine/services/Logger.h"

#include <new>

CGOPMemPoolManager::CGOPMemPoolManager() : m_ObjectPool(128), m_UpdateListPool(128)
{
    RegisterPool(PROPERTYTYPE_MESH, new CPropertyPool<CPropertyMesh>(128));
    RegisterPool(PROPERTYTYPE_INFLUENCE, new CPropertyPool<CPropertyInfluence>(128));
    RegisterPool(PROPERTYTYPE_BLOCKING, new CPropertyPool<CPropertyBlocking>(128));
    RegisterPool(PROPERTYTYPE_NATURE, new CPropertyPool<CPropertyNature>(128));
    RegisterPool(PROPERTYTYPE_BOID, new CPropertyPool<CPropertyBoid>(128));
    RegisterPool(PROPERTYTYPE_BOIDSPAWNER, new CPropertyPool<CPropertyBoidSpawner>(128));
    RegisterPool(PROPERTYTYPE_BALLISTICOBJECT, new CPropertyPool<CPropertyBallisticObject>(128));
    RegisterPool(PROPERTYTYPE_WALL, new CPropertyPool<CPropertyWall>(128));
    m_ObjectPool.SetBlockSize(500);
    // The mesh pool must be registered by now: indexing the map with a missing type would insert a
    // null pointer and call through it.
    m_Pools[PROPERTYTYPE_MESH]->SetBlockSize(500);
    m_UpdateListPool.SetItemsPerBlock(500);
}

CGOPMemPoolManager::~CGOPMemPoolManager()
{
    for (auto& entry : m_Pools)
        delete entry.second;
    m_Pools.clear();
    m_UpdateListPool.FreeAll();
    m_ObjectPool.ReleaseAll();
}

// A second pool under the same id deletes and replaces the first, so a replacement belongs before
// any property of that type is handed out.
void CGOPMemPoolManager::RegisterPool(int32 typeId, CPropertyPoolInterface* pool)
{
    auto found = m_Pools.find(typeId);
    if (found != m_Pools.end()) {
        delete found->second;
        found->second = pool;
        return;
    }
    m_Pools.emplace(typeId, pool);
}

CPropertyPoolInterface* CGOPMemPoolManager::FindPool(int32 typeId) const
{
    auto found = m_Pools.find(typeId);
    return found != m_Pools.end() ? found->second : nullptr;
}

CBaseObject* CGOPMemPoolManager::AllocateObject(int32 /*objectType*/)
{
    return AllocateFromPoolOrDie(m_ObjectPool, "CGOPMemPoolManager: out of memory for a block of objects");
}

void CGOPMemPoolManager::FreeObject(CBaseObject* object)
{
    m_ObjectPool.Free(object);
}

CObjectProperty* CGOPMemPoolManager::CreatePropertyForGroup(int32 groupId)
{
    return CreatePropertyOfType(GetPropertyTypeForGroup(groupId));
}

CObjectProperty* CGOPMemPoolManager::CreatePropertyOfType(int32 typeId)
{
    // The -1 that GetPropertyTypeForGroup gives for an unknown group ends here as null, so
    // CreatePropertyForGroup needs no check of its own.
    if (typeId < 0)
        return nullptr;
    CPropertyPoolInterface* pool = FindPool(typeId);
    return pool ? pool->Allocate() : nullptr;
}

void CGOPMemPoolManager::FreeProperty(CObjectProperty* property)
{
    if (!property)
        return;
    // Read while the property still lives; it must be the id the property was allocated under, or
    // the memory would go to another type's pool.
    const int32 typeId = property->GetTypeID();
    CPropertyPoolInterface* pool = FindPool(typeId);
    if (!pool) {
        CLogger::GetInstance()->Printf("GOP", "CGOPMemPoolManager", "FreeProperty",
                                       "no pool for property type %d; property ignored", typeId);
        return;
    }
    pool->Free(property);
}

int32 CGOPMemPoolManager::GetMemoryUsage()
{
    return static_cast<int32>(sizeof(CGOPMemPoolManager));
}

CGOPMemPoolManager::UpdateList* CGOPMemPoolManager::AllocateUpdateList()
{
    try {
        return m_UpdateListPool.Allocate();
    } catch (const std::bad_alloc&) {
        ZQ_FATAL("CGOPMemPoolManager: out of memory for a block of update lists");
    }
}

void CGOPMemPoolManager::FreeUpdateList(UpdateList* list)
{
    if (!list)
        return;
    // Drops only the pointers; the properties they point to are not freed and stay with their
    // owner.
    list->clear();
    m_UpdateListPool.Free(list);
}

int32 CGOPMemPoolManager::GetPropertyTypeForGroup(int32 groupId)
{
    switch (groupId) {
    case PROPERTYGROUP_WALL: return PROPERTYTYPE_WALL;
    case PROPERTYGROUP_INFLUENCE: return PROPERTYTYPE_INFLUENCE;
    case PROPERTYGROUP_BOID: return PROPERTYTYPE_BOID;
    case PROPERTYGROUP_BOIDSPAWNER: return PROPERTYTYPE_BOIDSPAWNER;
    case PROPERTYGROUP_BALLISTICOBJECT: return PROPERTYTYPE_BALLISTICOBJECT;
    case PROPERTYGROUP_BLOCKING: return PROPERTYTYPE_BLOCKING;
    case PROPERTYGROUP_MESH: return PROPERTYTYPE_MESH;
    case PROPERTYGROUP_NATURE: return PROPERTYTYPE_NATURE;
    default: return -1;
    }
}
