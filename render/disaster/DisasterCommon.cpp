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
} // namespace DisasterCommon
