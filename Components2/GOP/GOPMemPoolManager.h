#pragma once
// The engine pool manager: engine objects, the eight engine property classes
// and the objects' update lists come from block pools, never one by one from
// the heap. The game's pool manager derives from it and adds its own pools.
//
// One pool family serves both views of these pools: where the two
// descriptions name a slot differently, the slot keeps one name and the
// other is a plain forwarding member (AllocatePropertyForGroup ->
// CreatePropertyForGroup, AllocateProperty -> CreatePropertyOfType,
// SetItemsPerBlock -> SetBlockSize).

#include "Components2/GOP/ObjectProperty.h"
#include "Components2/GOP/PropertyPool.h"
#include "engine/services/Assert.h"
#include "engine/services/FreeingObjectPool.h"

#include <new>

#include <map>
#include <vector>

class CBaseObject;

class CGOPMemPoolManager {
public:
    using UpdateList = std::vector<CObjectProperty*>;

    CGOPMemPoolManager();
    // Deletes every registered pool (derived managers' too), then the list
    // and object pools; objects still in use are not destroyed.
    virtual ~CGOPMemPoolManager();
    CGOPMemPoolManager(const CGOPMemPoolManager&) = delete;
    CGOPMemPoolManager& operator=(const CGOPMemPoolManager&) = delete;

    // A new engine object; the object type is ignored here.
    virtual CBaseObject* AllocateObject(int32 objectType);
    // Destroys the object in place and keeps its memory; null is ignored.
    virtual void FreeObject(CBaseObject* object);
    // The property of the group's type, or null when the group has no pooled class.
    virtual CObjectProperty* CreatePropertyForGroup(int32 groupId);
    // Null for a negative type id or one without a pool.
    virtual CObjectProperty* CreatePropertyOfType(int32 typeId);
    // Null is ignored; a property whose type has no pool is left alone and logged.
    virtual void FreeProperty(CObjectProperty* property);
    // The size of this manager object only; pool memory is not counted.
    virtual int32 GetMemoryUsage();

    CObjectProperty* AllocatePropertyForGroup(int32 groupId) { return CreatePropertyForGroup(groupId); }
    CObjectProperty* AllocateProperty(int32 typeId) { return CreatePropertyOfType(typeId); }

    // An empty list from the list pool.
    UpdateList* AllocateUpdateList();
    // Empties the list (its capacity stays) and takes it back; null is ignored.
    void FreeUpdateList(UpdateList* list);

    // Engine group id to engine property type id; -1 for any other group.
    static int32 GetPropertyTypeForGroup(int32 groupId);

    // The pool registered under a type id, or null.
    CPropertyPoolInterface* FindPool(int32 typeId) const;
    const CFreeingRawObjectPool<CBaseObject>& GetObjectPool() const { return m_ObjectPool; }
    const CFreeingObjectPool<UpdateList>& GetUpdateListPool() const { return m_UpdateListPool; }

protected:
    // Takes ownership of the pool.
    void RegisterPool(int32 typeId, CPropertyPoolInterface* pool);

    CFreeingRawObjectPool<CBaseObject> m_ObjectPool;
    // Ordered, so tear-down and diagnostics visit pools in type order.
    std::map<int32, CPropertyPoolInterface*> m_Pools;
    CFreeingObjectPool<UpdateList> m_UpdateListPool;
};

// Stops with a clear message when a pool cannot get a block from the heap.
template <class T>
T* AllocateFromPoolOrDie(CFreeingRawObjectPool<T>& pool, const char* what)
{
    try {
        return pool.Allocate();
    } catch (const std::bad_alloc&) {
        ZQ_FATAL(what);
    }
}
