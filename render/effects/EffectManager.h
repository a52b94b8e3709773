#pragma once
// The effect manager (effects, their render objects), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the effect manager (effects, their render objects) comes with the effects, render-object configurations, lights and streets issue.

#include "render/device/Manager.h"

class CEffectRenderObject;

class CEffectManager : public CManager
{
public:
    // TODO: least form (the issue "Effects on screen"): no effect file is
    // read yet, so no render object is made for one and none is live.
    CEffectRenderObject* CreateRenderObject(const char* fileName)
    {
        (void)fileName;
        return nullptr;
    }
    // Null and objects that are not live change nothing.
    void ReleaseRenderObject(CEffectRenderObject* object) { (void)object; }
};
