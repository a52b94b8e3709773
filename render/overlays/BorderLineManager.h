#pragma once
// The border line manager, manager 26 of the render engine: it hands out
// border line objects from a pool of blocks of 128, keeps the live ones and
// takes them back. It does no work per frame; the border line renderer
// builds and draws the objects listed each frame.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/overlays/BorderLineObject.h"

#include <set>

class CBorderLineManager : public CManager
{
public:
    static constexpr uint32 kObjectsPerBlock = 128;

    CBorderLineManager() : m_Pool(kObjectsPerBlock) {}
    // The pool destroys every object, live or free.
    ~CBorderLineManager() override { m_Live.clear(); }

    int32 Init() override { return 1; }
    int32 Release() override { return 1; }

    // None when no object can be had.
    CBorderLineRenderObject* CreateRenderObject();
    void ReleaseRenderObject(CBorderLineRenderObject* object);

    int32 GetLiveObjects() const { return static_cast<int32>(m_Live.size()); }
    const std::set<CBorderLineRenderObject*>& GetLiveSet() const { return m_Live; }
    uint64 GetObjectMemoryUsage() const { return SumRenderObjectMemory(m_Live); }
    const CFreeingObjectPool<CBorderLineRenderObject>& GetPool() const { return m_Pool; }

private:
    // Declared first so that it is destroyed after the pool.
    std::set<CBorderLineRenderObject*> m_Live;
    CFreeingObjectPool<CBorderLineRenderObject> m_Pool;
};
