#pragma once
// A sandstorm: a disc of drifting, fading dust sprites over the land around
// its centre; it dims the sky and adds lighting modifiers when the camera
// looks into it.

#include "platform/PlatformTypes.h"
#include "render/disaster/Storm.h"

#include <vector>

class CAmbientMap;
class CRenderEngine;
class CShader;
class CTexture;

class CSandstormEffect
{
public:
    // A huge script radius must not exhaust memory.
    static constexpr int32 kMaxParticles = 65536;

    struct SParticle
    {
        float age = 0.0f;
        float speed = 0.0f;
        float alpha = 0.0f;
        float size = 0.0f;
    };
    struct SSprite
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float size = 0.0f;
        float alpha = 0.0f;
        float rotation = 0.0f;
        float ageFraction = 0.0f;
        float last = 0.0f;
    };
    static_assert(sizeof(SSprite) == 32, "a sprite is eight floats");

    struct SSettings
    {
        float speedMin = 2.0f, speedMax = 3.0f;
        float sizeMin = 1.5f, sizeMax = 3.8f;
        float alphaMin = 0.024f, alphaMax = 0.064f;
        float edgeAlpha = 0.3f;
        float period = 3.0f;
        float density = 2.0f;
        float startColour[4] = {0.96f, 0.84f, 0.48f, 1.0f};
        float endColour[4] = {0.76f, 0.66f, 0.38f, 1.0f};
    };

    int32 Create(CRenderEngine* engine);
    // A record with a non-finite value is dropped.
    void SetData(const void* data);
    void PrepareFrame();
    void Render();
    void AddLightingModifiers(CAmbientMap& map);

    // truncate(pi r^2 density (0.6 + 0.4 L / 2)), at most kMaxParticles; 0
    // for a radius of 0 or less.
    static int32 ParticleCount(float radius, float density, int32 detailLevel);

    static constexpr const char* kShaderFile = "data/system/shaders/fx/disaster_sandstorm.fx";
    static constexpr const char* kDustTexture = "data/graphics/effects/disaster/tornado_dust.png";

    ~CSandstormEffect();

    CRenderEngine* m_pEngine = nullptr;
    CShader* m_pShader = nullptr;
    CTexture* m_pDustTexture = nullptr;
    // cSandstormStartColor, cSandstormEndColor.
    int32 m_ColourConstants[2] = {-1, -1};
    bool m_Visible = false;
    int32 m_DetailLevel = 0;
    bool m_Rebuild = false;
    SSettings m_Settings;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Radius = 20.0f;
    float m_Intensity = 1.0f;
    std::vector<SParticle> m_Particles;
    std::vector<SSprite> m_Sprites;
    // The batches handed to the sprite manager since the start.
    int32 m_BatchesDrawn = 0;

private:
    void Respawn(size_t i);
    // h of the sky and the modifiers; 1 without a camera.
    float CameraRamp() const;
};
