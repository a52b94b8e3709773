/*
 * Moves ropes between the pool and the live set: a rope enters the set only after its Create
 * succeeds and is reset before being freed.
 */
#include "render/ropes/RopeManager.h"

CRopeManager::~CRopeManager() = default;

CRopeRenderObject* CRopeManager::CreateRope()
{
    CRopeRenderObject* rope = m_Pool.Allocate();
    rope->engine = engine;
    if (rope->Create() != 1) {
        rope->Reset();
        m_Pool.Free(rope);
        return nullptr;
    }
    m_Ropes.insert(rope);
    return rope;
}

void CRopeManager::ReleaseRope(CRopeRenderObject* rope)
{
    if (!rope)
        return;
    rope->Reset();
    m_Ropes.erase(rope);
    m_Pool.Free(rope);
}
