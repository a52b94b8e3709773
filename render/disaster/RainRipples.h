#pragma once
// The rain ripple map: while it rains, growing rings painted at random
// places into a small seamlessly tiling render texture that the water
// samples; cleared once to neutral grey when the rain stops.

#include "platform/PlatformTypes.h"
#include "render/resources/Texture.h"
#include "render/renderers/SpriteManager.h"

#include <vector>

class CRenderEngine;
class CRenderTarget;
class CShader;
class CTexture;

class CDisasterRainRipples
{
public:
    static constexpr float kRippleLifetime = 2.5f;
    static constexpr int32 kMapSize = 128;
    // 32-bit colour, 8 bits each for alpha, red, green, blue.
    static constexpr int32 kMapFormat = 5;
    static constexpr uint32 kNeutral = 0x7F7F7F;
    static constexpr int32 kTechnique = 3;
    // The engine settings' slot of "RE_Water".
    static constexpr int32 kWaterSetting = 1;
    static constexpr const char* kTexture = "data/graphics/effects/disaster/rainripple.png";
    static constexpr const char* kShader = "data/system/shaders/fx/disaster_rain.fx";

    struct SRipple
    {
        float timeLeft;
        float size;
        float p;
        float q;
    };

    ~CDisasterRainRipples();

    // Only with "RE_Water" 3 or 4 is there a map.
    int32 Init(CRenderEngine* engine);
    void Update();
    // A lost device loses the map's contents.
    void DeviceLost() { m_Cleared = false; }
    // The map for the water's "cTexture1"; null without one.
    CTexture* GetMap();
    CRenderTarget* GetRenderTarget() const { return m_pMap; }
    // A ripple with its wrap-around copies.
    void AddRipple(float p, float q, float size);

    const std::vector<SRipple>& GetRipples() const { return m_Ripples; }
    const std::vector<float>& GetInstances() const { return m_Instances; }
    int32 GetPaintedFrames() const { return m_PaintedFrames; }
    int32 GetClears() const { return m_Clears; }

    CRenderEngine* m_pEngine = nullptr;
    float m_SpawnTimer = 0.0f;
    float m_Lifetime = kRippleLifetime;
    bool m_Cleared = false;

private:
    bool BeginMap();
    void EndMap();
    void ReleaseResources();

    CRenderTarget* m_pMap = nullptr;
    CRenderTargetAsTexture m_MapTexture;
    CTexture* m_pRippleTexture = nullptr;
    CShader* m_pShader = nullptr;
    std::vector<float> m_Instances;
    std::vector<SRipple> m_Ripples;
    int32 m_PaintedFrames = 0;
    int32 m_Clears = 0;
};
