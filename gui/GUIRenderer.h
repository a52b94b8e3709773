#pragma once
// The GUI draws through one renderer that the program binds to the render
// side at start; the GUI only knows it through this base and the process-wide
// reference.
//
// TODO: least form: the published reference only. Drawing, textures, fonts
// and videos come with the GUI core issue.

#include "platform/PlatformTypes.h"

class CGUIRenderer
{
public:
    virtual ~CGUIRenderer() = default;
    // Releases a render target the GUI made.
    // TODO: least form (issue "GUI renderer on the render engine, the desktop,
    // graphics…"): no render target is made yet, so there is nothing to release.
    virtual void ReleaseRenderTarget(uint32 /*handle*/) {}
};

// The GUI's renderer; null until the program start publishes one.
CGUIRenderer* GetGUIRenderer();
void SetGUIRenderer(CGUIRenderer* renderer);
