#pragma once
// The disaster renderer's five shared weather parts: the storm cloud layer,
// the rain drops, the rain trickles, the rain ripple map and the lightning
// flashes.

#include "platform/PlatformTypes.h"


class CRenderEngine;
class CTexture;

// Rain trickles on the screen, drawn in the 0x200 pass.
// TODO: the heads and trails themselves (techniques 1 and 2 of
// "disaster_rain.fx" are ready for them): none is simulated or drawn yet.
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
