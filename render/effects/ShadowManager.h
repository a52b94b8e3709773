#pragma once
// The shadow manager (cascades, shadow maps and their passes), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the shadow manager (cascades, shadow maps and their passes) comes with the effects, render-object configurations, lights and streets issue.

#include "render/device/Manager.h"

class CShadowManager : public CManager
{
public:
    // Bits 0 to 2: the cascades are computed for the objects of a frame.
    uint32 GetFlags() const { return m_Flags; }

protected:
    uint32 m_Flags = 0;
};
