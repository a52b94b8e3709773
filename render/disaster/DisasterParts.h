#pragma once
// The disaster renderer's five shared weather parts: the storm cloud layer,
// the rain drops, the rain trickles, the rain ripple map and the lightning
// flashes.

#include "platform/PlatformTypes.h"


class CRenderEngine;
class CTexture;

// The storm cloud layer: the storm block that storms and tornadoes in view
// fill each frame, and the deck and haze drawn from it.
class CDisasterCloudLayer
{
public:
    int32 Init(CRenderEngine* engine);
    // Only storms and tornadoes prepared this frame shape the clouds.
    void BeginFrame();
    // The last one prepared in a frame wins.
    void SetStorm(float pairFirst, float pairSecond, const float settings[4], float x, float z);
    // TODO: the deck and the haze draw nothing: "disaster_cloud.fx" and
    // "cloud_layer.dds" are not in the data set yet, so the layer never has
    // its resources.
    bool HasResources() const { return false; }
    void DrawCloudLayer() {}
    void DrawStormHaze() {}

    CRenderEngine* m_pEngine = nullptr;
    // No value before the first storm was in view.
    float m_SettingsPair[2] = {0.0f, 0.0f};
    bool m_HasSettingsPair = false;
    // Storm settings (4 floats), then the storm position (x, z, 0, 0).
    float m_StormBlock[8] = {};
};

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
