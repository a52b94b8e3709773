#include "render/disaster/Tornado.h"

#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/disaster/DisasterCommon.h"
#include "render/disaster/DisasterManager.h"
#include "render/disaster/CloudLayer.h"
#include "render/disaster/DisasterParts.h"
#include "render/environment/AmbientMap.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace DisasterCommon;

int32 CTornadoEffect::Create(CRenderEngine* engine)
{
    m_pEngine = engine;
    return 1;
}

void CTornadoEffect::SetPosition(const float position[3])
{
    m_Position[0] = position[0];
    m_Position[2] = position[2];
    const float dx = m_TrailingTop[0] - m_Position[0];
    const float dz = m_TrailingTop[1] - m_Position[2];
    const float length = std::sqrt(dx * dx + dz * dz);
    const float d = std::max(std::min(length, 10.0f) - FrameSeconds(m_pEngine), 0.0f);
    if (length > 0.0f) {
        m_TrailingTop[0] = m_Position[0] + dx / length * d;
        m_TrailingTop[1] = m_Position[2] + dz / length * d;
    } else {
        m_TrailingTop[0] = m_Position[0];
        m_TrailingTop[1] = m_Position[2];
    }
    auto* terrain = m_pEngine ? dynamic_cast<CTerrainManager*>(m_pEngine->GetManager(MANAGER_TERRAIN)) : nullptr;
    float ground = 0.0f;
    if (terrain && terrain->HasTerrain())
        ground = terrain->GetTerrainHeightFixed(CTerrainManager::ToFixed(m_Position[0]),
                                                CTerrainManager::ToFixed(m_Position[2]));
    m_GroundHeight = ground > 0.0f ? ground : 0.0f;
    m_Position[1] = m_GroundHeight;
}

float CTornadoEffect::DistanceRamp(float start, float range) const
{
    CCamera* camera = Camera(m_pEngine);
    CDisasterManager* manager = Manager(m_pEngine);
    if (!camera || !manager)
        return -1.0f;
    const float R = m_InfluenceRadius;
    const float h = manager->GetEnvironment().m_CloudHeight;
    const float d1 = HorizontalDistance(camera->GetTarget(), m_Position[0], m_Position[2]);
    const float d2 = HorizontalDistance(camera->GetPosition(), m_Position[0], m_Position[2]);
    const float q = h > 0.0f ? Clamp01(camera->GetPosition()[1] / h) : 1.0f;
    const float l = std::min(q, 0.5f);
    return Ramp((1.0f - l) * d1 + std::max(d1, d2) * l, start * R, range * R);
}

void CTornadoEffect::PrepareFrame()
{
    CCamera* camera = Camera(m_pEngine);
    CDisasterManager* manager = Manager(m_pEngine);
    if (!camera || !manager)
        return;
    const float R = m_InfluenceRadius;
    const float x = m_Position[0];
    const float z = m_Position[2];
    DisasterEnvironment& environment = manager->GetEnvironment();
    const float h = environment.m_CloudHeight;
    if (CDisasterCloudLayer* clouds = CloudLayer(m_pEngine)) {
        const float minimum[3] = {x - R, h - 1.0f, z - R};
        const float maximum[3] = {x + R, h + 1.0f, z + R};
        if (!IsBoxOutside(camera, minimum, maximum)) {
            static const float kSettings[4] = {14.5f, 45.0f, 30.5f, 1.0f};
            clouds->SetStorm(1.0f, 17.0f, kSettings, x, z);
        }
    }
    const float q = h > 0.0f ? Clamp01(camera->GetPosition()[1] / h) : 1.0f;
    const float t = DistanceRamp(0.15f, 0.65f);
    manager->RaiseStormDarkness(std::min((1.0f - q) * 3.5f, 1.0f) * (1.0f - t));
    LowerSkyBrightness(m_pEngine, Clamp01(1.0f - 0.87f * (1.0f - t)));
}

void CTornadoEffect::AddLightingModifiers(CAmbientMap& map)
{
    const float t = DistanceRamp(0.2f, 0.8f);
    if (t < 0.0f)
        return;
    const float u = 1.0f - t;
    if (!(u > 0.0f))
        return;
    const float v = 1.0f - 0.35f * u;
    AmbientModifier factors;
    InitAmbientModifier(factors, 1);
    const float grey[4] = {v, v, v, 1.0f};
    std::memcpy(&factors.Values[0], grey, sizeof(grey));
    std::memcpy(&factors.Values[4], grey, sizeof(grey));
    factors.Values[12] = 0.99f * u + (1.0f - u);
    factors.Values[14] = (1.0f - u) + 0.05f * u;
    const float sun[4] = {1.0f - 0.5f * u, v, v, 1.0f};
    std::memcpy(&factors.Values[16], sun, sizeof(sun));
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(&factors.Values[20], black, sizeof(black));
    std::memcpy(&factors.Values[24], black, sizeof(black));
    map.AddModifier(factors);

    AmbientModifier offsets;
    InitAmbientModifier(offsets, 0);
    static const float kFog[8] = {0.6f, 0.6f, 0.6f, 1.0f, 0.5f, 0.5f, 0.6f, 1.0f};
    MoveFogColours(offsets, map, kFog, u);
    offsets.Values[8] = 0.9f * u;
    offsets.Values[9] = 0.9f * u;
    offsets.Values[13] = 0.0055f * u;
    offsets.Values[15] = -u;
    offsets.Values[28] = u;
    offsets.Values[29] = 0.005f * u;
    offsets.Values[30] = -0.26f * u;
    map.AddModifier(offsets);
}

void CTornadoEffect::AddWreckage(const WRECKAGE_SPOT* spot)
{
    if (!spot || !std::isfinite(spot->x) || !std::isfinite(spot->y) || !std::isfinite(spot->z))
        return;
    m_Spots.push_back(*spot);
}
