#include "render/disaster/DisasterCommon.h"

#include "engine/base/Geometry3D.h"
#include "platform/CrtRandom.h"
#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/disaster/DisasterManager.h"
#include "render/disaster/DisasterRenderer.h"
#include "render/effects/LightManager.h"
#include "render/environment/AmbientMap.h"
#include "render/environment/CameraManager.h"
#include "render/environment/SkyManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace DisasterCommon
{
CCamera* Camera(CRenderEngine* engine)
{
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    return cameras ? cameras->GetActiveCamera() : nullptr;
}

CDisasterManager* Manager(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CDisasterManager*>(engine->GetManager(MANAGER_DISASTER)) : nullptr;
}

CDisasterCloudLayer* CloudLayer(CRenderEngine* engine)
{
    auto* renderer = engine ? dynamic_cast<CDisasterRenderer*>(engine->GetRenderer(RENDERER_DISASTER)) : nullptr;
    return renderer ? renderer->GetCloudLayer() : nullptr;
}

CAmbientMap* AmbientMap(CRenderEngine* engine)
{
    auto* lights = engine ? dynamic_cast<CLightManager*>(engine->GetManager(MANAGER_LIGHT)) : nullptr;
    return lights ? lights->GetAmbientMap() : nullptr;
}

float FrameSeconds(const CRenderEngine* engine)
{
    return engine ? static_cast<float>(engine->m_FrameTime) * 0.001f : 0.0f;
}

void LowerSkyBrightness(CRenderEngine* engine, float value)
{
    if (auto* sky = engine ? dynamic_cast<CSkyManager*>(engine->GetManager(MANAGER_SKY)) : nullptr)
        sky->LowerFogStrength(value);
}

bool IsBoxOutside(CCamera* camera, const float minimum[3], const float maximum[3])
{
    if (!camera)
        return true;
    const D3DXVECTOR3 low(minimum[0], minimum[1], minimum[2]);
    const D3DXVECTOR3 high(maximum[0], maximum[1], maximum[2]);
    return camera->ClassifyAabb(low, high) == kBoxOutside;
}

float HorizontalDistance(const float* point, float x, float z)
{
    const float dx = point[0] - x;
    const float dz = point[2] - z;
    return std::sqrt(dx * dx + dz * dz);
}

float Clamp01(float value)
{
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

float Ramp(float value, float start, float range)
{
    if (!(range > 0.0f))
        return value < start ? 0.0f : 1.0f;
    return Clamp01((value - start) / range);
}

float Uniform(float a, float b)
{
    return a + (b - a) * static_cast<float>(Platform::CrtRand()) / 32767.0f;
}

void MoveFogColours(AmbientModifier& modifier, const CAmbientMap& map, const float target[8], float a)
{
    const AMBIENT_SETTINGS& current = map.GetCurrent();
    for (int32 i = 0; i < 4; ++i) {
        modifier.Values[20 + i] = current.FogHorizonColor[i] + (target[i] - current.FogHorizonColor[i]) * a;
        modifier.Values[24 + i] = current.FogZenithColor[i] + (target[4 + i] - current.FogZenithColor[i]) * a;
    }
}

const StormModifierConstants kTornadoModifiers = {{0.35f, 0.35f, 0.35f},
                                                  0.99f,
                                                  0.05f,
                                                  {0.5f, 0.35f, 0.35f},
                                                  {0.6f, 0.6f, 0.6f, 1.0f, 0.5f, 0.5f, 0.6f, 1.0f},
                                                  {0.9f, 0.9f, 0.0055f, -1.0f, 1.0f, 0.005f, -0.26f},
                                                  7};
const StormModifierConstants kStormModifiers = {{0.35f, 0.35f, 0.35f},
                                                0.97f,
                                                0.05f,
                                                {0.5f, 0.35f, 0.35f},
                                                {0.6f, 0.6f, 0.6f, 1.0f, 0.5f, 0.5f, 0.6f, 1.0f},
                                                {0.9f, 0.9f, 0.006f, -1.0f, 1.2f, 0.005f, -0.26f},
                                                7};
const StormModifierConstants kSandstormModifiers = {{0.25f, 0.3f, 0.4f},
                                                    0.99f,
                                                    0.85f,
                                                    {0.1f, 0.2f, 0.6f},
                                                    {0.8f, 0.65f, 0.32f, 1.0f, 0.6f, 0.5f, 0.22f, 1.0f},
                                                    {1.9f, 1.8f, 0.0025f, -0.2f, 0.0f, 0.0f, 0.0f},
                                                    4};

void AddStormModifiers(CAmbientMap& map, float a, const StormModifierConstants& constants)
{
    if (!(a > 0.0f))
        return;
    AmbientModifier factors;
    InitAmbientModifier(factors, 1);
    for (int32 i = 0; i < 3; ++i) {
        factors.Values[i] = 1.0f - constants.light[i] * a;
        factors.Values[4 + i] = factors.Values[i];
        factors.Values[16 + i] = 1.0f - constants.sun[i] * a;
    }
    factors.Values[3] = factors.Values[7] = factors.Values[19] = 1.0f;
    factors.Values[12] = constants.factor12 * a + (1.0f - a);
    factors.Values[14] = (1.0f - a) + constants.factor14 * a;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(&factors.Values[20], black, sizeof(black));
    std::memcpy(&factors.Values[24], black, sizeof(black));
    map.AddModifier(factors);

    AmbientModifier offsets;
    InitAmbientModifier(offsets, 0);
    MoveFogColours(offsets, map, constants.fog, a);
    static const int32 kOffsetSlots[7] = {8, 9, 13, 15, 28, 29, 30};
    for (int32 i = 0; i < constants.offsetCount && i < 7; ++i)
        offsets.Values[kOffsetSlots[i]] = constants.offsets[i] * a;
    map.AddModifier(offsets);
}
} // namespace DisasterCommon
