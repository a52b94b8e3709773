#pragma once
// The storm cloud layer: the storm block that storms and tornadoes in view
// fill each frame, the scrolling cloud deck at the cloud height, dense near
// a storm, and the haze of the storm darkness over the screen.

#include "platform/PlatformTypes.h"

class CRenderEngine;
class CShader;
class CTexture;
class CVertexBuffer;

class CDisasterCloudLayer
{
public:
    static constexpr const char* kShader = "data/system/shaders/fx/disaster_cloud.fx";
    static constexpr const char* kCloudTexture = "data/graphics/effects/disaster/cloud_layer.dds";
    static constexpr const char* kNoiseTexture = "data/graphics/effects/disaster/NoiseVolume.dds";
    // The engine settings' slot of "RE_Cloud".
    static constexpr int32 kCloudSetting = 19;

    ~CDisasterCloudLayer();

    int32 Init(CRenderEngine* engine);
    // Only storms and tornadoes prepared this frame shape the clouds.
    void BeginFrame();
    // The last one prepared in a frame wins.
    void SetStorm(float pairFirst, float pairSecond, const float settings[4], float x, float z);
    bool HasResources() const { return m_pShader && m_pQuad; }
    // The deck; false when it was not drawn (out of view, no density).
    bool DrawCloudLayer();
    // The haze; false when it was not drawn.
    bool DrawStormHaze();
    // The deck's density for a camera eye at (x, z).
    float Density(float eyeX, float eyeZ) const;

    const float* GetLayer(int32 i) const { return m_Layers[i]; }
    int32 GetDeckDraws() const { return m_DeckDraws; }
    int32 GetHazeDraws() const { return m_HazeDraws; }

    CRenderEngine* m_pEngine = nullptr;
    // No value before the first storm was in view.
    float m_SettingsPair[2] = {0.0f, 0.0f};
    bool m_HasSettingsPair = false;
    // Storm settings (4 floats), then the storm position (x, z, 0, 0).
    float m_StormBlock[8] = {};

private:
    enum EConstant
    {
        CLOUD_SETTINGS0,
        CLOUD_SETTINGS1,
        STORM_SETTINGS,
        STORM_POSITION,
        CLOUD_TEXCOORD0,
        CLOUD_TEXCOORD1,
        CLOUD_TEXCOORD2,
        CONSTANT_COUNT
    };
    void Upload(int32 constant, const float value[4]);
    bool DrawQuad(int32 technique);

    CShader* m_pShader = nullptr;
    CTexture* m_pCloudTexture = nullptr;
    CTexture* m_pNoiseTexture = nullptr;
    CVertexBuffer* m_pQuad = nullptr;
    // Scale u, scale v, offset u, offset v.
    float m_Layers[3][4] = {{0.014f, 0.014f, 0.0f, 0.0f}, {0.018f, 0.018f, 0.0f, 0.0f}, {0.032f, 0.032f, 0.0f, 0.0f}};
    int32 m_Constants[CONSTANT_COUNT] = {-1, -1, -1, -1, -1, -1, -1};
    int32 m_DeckDraws = 0;
    int32 m_HazeDraws = 0;
};
