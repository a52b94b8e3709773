#pragma once
// The base of every object a renderer draws: memory accounting, the
// once-per-frame test and the bounding volume.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"

class CRenderEngine;

class CRenderObject
{
public:
    CRenderObject() = default;
    virtual ~CRenderObject();
    CRenderObject(const CRenderObject&) = delete;
    CRenderObject& operator=(const CRenderObject&) = delete;

    // The base's own five words.
    virtual int32 GetMemoryUsage() { return 20; }
    // True exactly once per engine frame time stamp.
    virtual bool IsNewFrame();
    virtual int32 Reset() { return 1; }
    virtual int32 Release();
    virtual void GetCenter(D3DXVECTOR3& center) { center = D3DXVECTOR3(0.0f, 0.0f, 0.0f); }
    virtual void GetHalfExtent(D3DXVECTOR3& extent) { extent = D3DXVECTOR3(0.0f, 0.0f, 0.0f); }
    virtual float GetRadius() { return 0.0f; }

    CRenderEngine* engine = nullptr;
    uint32 lastFrameTime = 0;
    // Owned by the derived classes.
    uint32 m_Word3 = 0;
    uint32 m_Word4 = 0;
};
