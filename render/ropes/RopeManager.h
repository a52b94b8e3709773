#pragma once
// The rope manager, manager 12 of the render engine: the live ropes and
// their pool.

#include "engine/services/FreeingObjectPool.h"
#include "render/device/Manager.h"
#include "render/ropes/RopeRenderObject.h"

#include <set>

class CRopeManager : public CManager
{
public:
    ~CRopeManager() override;

    // A pooled rope taken into use, or null when it cannot reserve its chains.
    CRopeRenderObject* CreateRope();
    // Resets the rope and gives it back; null is ignored.
    void ReleaseRope(CRopeRenderObject* rope);

    const std::set<CRopeRenderObject*>& GetRopes() const { return m_Ropes; }
    int32 GetLiveObjects() const { return static_cast<int32>(m_Ropes.size()); }
    uint64 GetObjectMemoryUsage() const { return SumRenderObjectMemory(m_Ropes); }
    const CFreeingObjectPool<CRopeRenderObject>& GetPool() const { return m_Pool; }

private:
    std::set<CRopeRenderObject*> m_Ropes;
    CFreeingObjectPool<CRopeRenderObject> m_Pool {128};
};
