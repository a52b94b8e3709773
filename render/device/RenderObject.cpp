/*
 * Reports each change of the engine's time stamp once per object, until release detaches it from
 * the engine.
 */
#include "render/device/RenderObject.h"

#include "render/core/RenderEngine.h"

CRenderObject::~CRenderObject()
{
    engine = nullptr;
    lastFrameTime = 0;
    m_Word3 = 0;
    m_Word4 = 0;
}

bool CRenderObject::IsNewFrame()
{
    if (!engine)
        return false;
    const uint32 stamp = static_cast<uint32>(engine->m_TotalTime);
    if (stamp == lastFrameTime)
        return false;
    lastFrameTime = stamp;
    return true;
}

// With engine null, IsNewFrame answers false until an engine is set again.
int32 CRenderObject::Release()
{
    engine = nullptr;
    lastFrameTime = 0;
    m_Word3 = 0;
    m_Word4 = 0;
    return 1;
}
