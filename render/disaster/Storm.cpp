/*
 * Turns a storm area into its effects on clouds, rain, darkness and light without drawing
 * anything. SetData replaces the area. PrepareFrame passes rain and darkness to the disaster
 * manager, weighted by how far the camera's target is from the centre, and AddLightingModifiers
 * weights the ambient map's modifiers by the same distance. Both do nothing without a camera or
 * with a radius of 0 or less.
 */
#include "render/disaster/Storm.h"

#include "render/config/Camera.h"
#include "render/disaster/DisasterCommon.h"
#include "render/disaster/DisasterManager.h"
#include "render/disaster/CloudLayer.h"
#include "render/disaster/RainLines.h"
#include "render/environment/AmbientMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace DisasterCommon;

bool IsFiniteAreaData(const DISASTER_AREA_DATA& data)
{
    return std::isfinite(data.x) && std::isfinite(data.y) && std::isfinite(data.z) && std::isfinite(data.radius) &&
           std::isfinite(data.intensity);
}

CStormEffect::CStormEffect(CRenderEngine* engine, float x, float y, float z, float radius, float intensity)
    : m_pEngine(engine), m_Position {x, y, z}, m_Radius(radius), m_Intensity(intensity)
{
}

void CStormEffect::SetData(const void* data)
{
    DISASTER_AREA_DATA record;
    std::memcpy(&record, data, sizeof(record));
    // Tested on a local copy, so a rejected record leaves the previous area whole.
    if (!IsFiniteAreaData(record))
        return;
    m_Position[0] = record.x;
    m_Position[1] = record.y;
    m_Position[2] = record.z;
    m_Radius = record.radius;
    m_Intensity = Clamp01(record.intensity);
}

void CStormEffect::PrepareFrame()
{
    CCamera* camera = Camera(m_pEngine);
    CDisasterManager* manager = Manager(m_pEngine);
    if (!camera || !manager || !IsActive())
        return;
    DisasterEnvironment& environment = manager->GetEnvironment();
    const float R = m_Radius;
    const float x = m_Position[0];
    const float z = m_Position[2];
    const float h = environment.m_CloudHeight;
    if (CDisasterCloudLayer* clouds = CloudLayer(m_pEngine)) {
        const float minimum[3] = {x - (R + 22.0f), h - 1.0f, z - (R + 22.0f)};
        const float maximum[3] = {x + R + 22.0f, h + 1.0f, z + R + 22.0f};
        if (!IsBoxOutside(camera, minimum, maximum)) {
            // Inner radius, outer radius, their difference and the intensity: R = 20 gives 12, 42
            // and 30.
            const float settings[4] = {0.6f * R, R + 22.0f, (R + 22.0f) - 0.6f * R, m_Intensity};
            clouds->SetStorm(1.15f, 7.5f, settings, x, z);
        }
    }
    const float d = HorizontalDistance(camera->GetTarget(), x, z);
    const float c = Ramp(d, 0.5f * R, 0.3f * R);
    manager->RaiseRainAmount(std::min(m_Intensity, 1.0f - c));
    const float f = Ramp(d, 0.3f * R, 0.6f * R);
    const float g = std::min(m_Intensity, 1.0f - f);
    manager->RaiseStormDarkness(g);
    // A cloud height of 0 counts as the camera far above the clouds.
    const float m = h > 0.0f ? std::clamp(camera->GetPosition()[1] / h, 0.0f, 1.5f) : 1.5f;
    // At g = 1 the sky factor is 0.15 with the camera at height 0 and 0.375 from 1.5 cloud heights
    // up, so the dimming weakens as the camera climbs.
    LowerSkyBrightness(m_pEngine, Clamp01(1.0f - (0.85f - 0.15f * m) * g));
}

void CStormEffect::AddLightingModifiers(CAmbientMap& map)
{
    CCamera* camera = Camera(m_pEngine);
    if (!camera || !IsActive())
        return;
    const float R = m_Radius;
    const float d = HorizontalDistance(camera->GetTarget(), m_Position[0], m_Position[2]);
    const float a = std::min(1.0f - Ramp(d, 0.5f * R, 0.5f * R + 10.0f), m_Intensity);
    AddStormModifiers(map, a, kStormModifiers);
}
