#pragma once
// The disaster renderer's five shared weather parts: the storm cloud layer,
// the rain drops, the rain trickles, the rain ripple map and the lightning
// flashes.

#include "platform/PlatformTypes.h"


class CRenderEngine;
class CTexture;

// Rain trickles on the screen, drawn in the 0x200 pass.
// TODO: heads and trails (the trickle shader is not in the data set yet):
// none is drawn.
class CDisasterRainLines
{
public:
    int32 Init(CRenderEngine* engine)
    {
        m_pEngine = engine;
        return 1;
    }
    void Update() {}
    void Draw() {}
    CRenderEngine* m_pEngine = nullptr;
};

// The rain ripple map the water samples as "cTexture1".
// TODO: the 128 x 128 map, its ripple lists and their painting (the ripple
// technique is not in the data set yet): there is no map, and the water
// binds none.
class CDisasterRainRipples
{
public:
    static constexpr float kRippleLifetime = 2.5f;

    int32 Init(CRenderEngine* engine)
    {
        m_pEngine = engine;
        return 1;
    }
    void Update() {}
    // A lost device loses the map's contents.
    void DeviceLost() { m_Cleared = false; }
    CTexture* GetMap() const { return nullptr; }

    CRenderEngine* m_pEngine = nullptr;
    float m_Lifetime = kRippleLifetime;
    bool m_Cleared = false;
};
