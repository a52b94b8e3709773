#pragma once
// The disaster renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the disaster renderer comes with the disaster rendering issue.

#include "render/renderers/Renderer.h"

class CAmbientMap;
class CTexture;

class CDisasterRenderer : public CRenderer
{
public:
    // Lets every disaster object push its ambient modifiers for this frame.
    // TODO: least form (the issue "Disaster rendering"): there are no
    // disaster objects yet, so nothing is pushed.
    virtual void PushAmbientModifiers(CAmbientMap& ambientMap) { (void)ambientMap; }
    void AddLightingModifiers(CAmbientMap& ambientMap) { PushAmbientModifiers(ambientMap); }
    // The ripple map the water binds as "cTexture1".
    // TODO: least form (the issue "Disaster rendering"): none until the
    // disaster objects draw one.
    CTexture* GetRippleMap() const { return nullptr; }
};
