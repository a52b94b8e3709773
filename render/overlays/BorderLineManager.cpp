/*
 * Takes border line objects from a pool, binds them to the engine and keeps those whose Init
 * succeeds in a live set until they are released.
 */
#include "render/overlays/BorderLineManager.h"

#include <new>

CBorderLineRenderObject* CBorderLineManager::CreateRenderObject()
{
    CBorderLineRenderObject* object = nullptr;
    try {
        object = m_Pool.Allocate();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!object)
        return nullptr;
    object->engine = engine;
    if (object->Init() != 1) {
        // Not yet in the live set, so only the pool has to be told.
        object->Reset();
        m_Pool.Free(object);
        return nullptr;
    }
    m_Live.insert(object);
    return object;
}

void CBorderLineManager::ReleaseRenderObject(CBorderLineRenderObject* object)
{
    if (!object)
        return;
    object->Reset();
    m_Live.erase(object);
    m_Pool.Free(object);
}

