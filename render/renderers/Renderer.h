#pragma once
// The base of the engine's 25 renderers. Render objects and managers hand a
// renderer what it draws this frame; it draws in Render, once per pass. The
// object list never owns its objects.

#include "platform/PlatformTypes.h"

#include <vector>

class CRenderEngine;
class CRenderObject;

class CRenderer
{
public:
    CRenderer() = default;
    virtual ~CRenderer();
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    virtual void SetEngine(CRenderEngine* renderEngine) { m_Engine = renderEngine; }
    virtual void AddObject(CRenderObject* object);
    // The three preparation passes of a frame.
    virtual void BeginFrame() {}
    virtual void PrepareObjects();
    virtual void EndPrepare() {}
    // Exactly 1 is success; the engine compares with 1.
    virtual int32 Init();
    virtual int32 Release();
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}
    // The frame start: the list of the last frame goes.
    virtual void NewFrame();
    virtual void Render() {}
    virtual void RenderDebug() {}
    // Run-time settings; sets bit 0 of the flag word when every shader must
    // be recompiled.
    virtual void ApplySettings(int32* flags) { (void)flags; }

    CRenderEngine* GetEngine() const { return m_Engine; }
    const std::vector<CRenderObject*>& GetObjects() const { return m_Objects; }
    // Objects handed over since the statistics report read it last.
    uint32 GetObjectCount() const { return m_ObjectCount; }
    void ResetObjectCount() { m_ObjectCount = 0; }

protected:
    CRenderEngine* m_Engine = nullptr;
    std::vector<CRenderObject*> m_Objects;
    // Counted apart from the list's size.
    uint32 m_ObjectCount = 0;
};

// Renderers that only collect and update their objects.
class CLineRenderer : public CRenderer
{
};

