#pragma once
// A thunderstorm area: draws nothing itself, but gives the cloud layer its
// storm, raises the rain and the storm darkness where the camera is inside
// it, dims the sky and adds lighting modifiers.

#include "platform/PlatformTypes.h"

class CAmbientMap;
class CRenderEngine;

// The 20 bytes a storm or sandstorm node takes from the game.
struct DISASTER_AREA_DATA
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
    float intensity = 0.0f;
};
static_assert(sizeof(DISASTER_AREA_DATA) == 20, "the storm record is five floats");

// Whether a record can act: every value finite. A radius of 0 or less is
// kept but makes the area inert.
bool IsFiniteAreaData(const DISASTER_AREA_DATA& data);

class CStormEffect
{
public:
    CStormEffect(CRenderEngine* engine, float x, float y, float z, float radius, float intensity);

    // A record with a non-finite value is dropped.
    void SetData(const void* data);
    void PrepareFrame();
    void AddLightingModifiers(CAmbientMap& map);
    // A storm of radius 0 or less has no ramps to divide by.
    bool IsActive() const { return m_Radius > 0.0f; }

    CRenderEngine* m_pEngine = nullptr;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Radius = 20.0f;
    float m_Intensity = 1.0f;
};
