#pragma once
// The shadow manager (cascades, shadow maps and their passes), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the cascade test of a sphere is known only in shadow mode 0
// (the first cascade alone). The cascade frusta, shadow maps and their passes
// come with the effects, render-object configurations, lights and streets issue.

#include "render/device/Manager.h"

#include <cstring>

class CShadowManager : public CManager
{
public:
    static constexpr uint32 kFirstCascade = 0x2000;
    // The cascades a sphere reaches are not known.
    static constexpr uint32 kCascadesUnknown = 0xFFFFFFFFu;

    // Bits 0 to 2: the cascades are computed for the objects of a frame.
    uint32 GetFlags() const { return m_Flags; }
    // Above 0: cascades refined by the scene object grid.
    int32 GetShadowMode() const { return m_ShadowMode; }
    // The cascade bits 0x2000 to 0x10000 the sphere reaches.
    virtual uint32 GetCascadeMask(const float centre[3], float radius) const
    {
        (void)centre;
        (void)radius;
        return m_ShadowMode == 0 ? kFirstCascade : kCascadesUnknown;
    }

    // Whether shadows are cast, and the filter bits 1, 2 and 4 the receivers
    // sample the shadow maps with.
    // TODO: least form (the issue "The scene's lights and shadows and the
    // sea"): no shadow map is made yet, so both answer off.
    virtual bool IsEnabled() const { return false; }
    virtual uint32 GetFilterFlags() const { return 0; }

    // Copies the eight words and initialises the manager again.
    // TODO: least form: the words are kept; what they switch comes with the
    // effects, render-object configurations, lights and streets issue.
    void SetSettings(const uint8* words)
    {
        std::memcpy(m_Settings, words, sizeof(m_Settings));
        Init();
    }

    uint32 m_Settings[8] = {};

protected:
    uint32 m_Flags = 0;
    int32 m_ShadowMode = 0;
};
