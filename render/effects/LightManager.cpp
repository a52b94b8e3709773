#include "render/effects/LightManager.h"

#include "engine/base/Geometry3D.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"

#include <algorithm>
#include <cmath>

CLightManager::~CLightManager() = default;

namespace {

// A zero direction stays as it is.
void NormaliseDirection(float* direction)
{
    const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (length > 0.0f) {
        for (int32 i = 0; i < 3; ++i)
            direction[i] /= length;
    }
}

} // namespace

void CLight::ResetLight()
{
    m_pManager = nullptr;
    m_Flags = 0;
    std::memset(&m_Description, 0, sizeof(m_Description));
    m_Description.m_Type = LT_DIRECTIONAL;
    for (float& channel : m_Description.m_Diffuse)
        channel = 1.0f;
    const float falloff = 1.0f;
    const int32 bound = 1;
    uint8* record = reinterpret_cast<uint8*>(&m_Description);
    std::memcpy(record + kFalloffOffset, &falloff, sizeof(falloff));
    std::memcpy(record + kBoundOffset, &bound, sizeof(bound));
    m_Description.m_Attenuation0 = 1.0f;
    for (int32 i = 0; i < 3; ++i)
        m_BoundsMin[i] = m_BoundsMax[i] = 0.0f;
}

CLight* CLight::SetLightDescription(const SLightDescription& description)
{
    m_Description = description;
    NormaliseDirection(m_Description.m_Direction);
    m_Flags |= kFlagBoundsStale;
    return this;
}

void CLight::ComputeLightRange()
{
    const float* diffuse = m_Description.m_Diffuse;
    const float* ambient = m_Description.m_Ambient;
    // Multiplied by the float nearest a third: a division rounds differently.
    const float b = (diffuse[0] + diffuse[1] + diffuse[2]) * 0.33333334f +
                    (ambient[0] + ambient[1] + ambient[2]) * 0.33333334f;
    const float a0 = m_Description.m_Attenuation0;
    const float a1 = m_Description.m_Attenuation1;
    const float a2 = m_Description.m_Attenuation2;
    float range = 0.0f;
    if (a2 != 0.0f && a1 != 0.0f) {
        const float square = 4.0f * 0.05f * a2 * b - 4.0f * 0.05f * a2 * 0.05f * a0 + (0.05f * a1) * (0.05f * a1);
        // A light too dim for its constant term reaches nowhere.
        if (square >= 0.0f)
            range = (std::sqrt(square) - 0.05f * a1) / (2.0f * 0.05f * a2);
    } else if (a2 != 0.0f) {
        const float square = b / (0.05f * a2) - a0 / a2;
        if (square >= 0.0f)
            range = std::sqrt(square);
    } else if (a1 != 0.0f) {
        range = (b - 0.05f * a0) / (0.05f * a1);
    }
    m_Description.m_Range = range;
    m_Flags |= kFlagBoundsStale;
}

void CLight::UpdateLightBounds()
{
    if (!(m_Flags & kFlagBoundsStale))
        return;
    float position[3];
    std::memcpy(position, m_Description.m_Position, sizeof(position));
    for (int32 i = 0; i < 3; ++i) {
        m_BoundsMin[i] = position[i] - m_Description.m_Range;
        m_BoundsMax[i] = position[i] + m_Description.m_Range;
    }
    m_Flags &= ~kFlagBoundsStale;
}

CLight* CLightManager::TakeLight()
{
    CLight* light = nullptr;
    if (m_Free.empty()) {
        m_Store.emplace_back();
        light = &m_Store.back();
    } else {
        light = m_Free.back();
        m_Free.pop_back();
        light->ResetLight();
    }
    light->m_pManager = this;
    m_LiveLights.push_back(light);
    return light;
}

void CLightManager::ReturnLight(CLight* light)
{
    const auto live = std::find(m_LiveLights.begin(), m_LiveLights.end(), light);
    if (!light || live == m_LiveLights.end())
        return;
    *live = m_LiveLights.back();
    m_LiveLights.pop_back();
    light->m_pManager = nullptr;
    m_Free.push_back(light);
}

int32 CLightManager::SwitchOn(CLight* light)
{
    if (!light || light->IsLit())
        return 0;
    // Lights are filed by their bounds as they join the set.
    light->UpdateLightBounds();
    if (light->m_Description.m_Type == 0) {
        m_PointLights.push_back(light);
        light->m_Flags |= CLight::kFlagInSet;
        ++m_PointLightChanges;
        return 1;
    }
    if (light->m_Description.m_Type == 1) {
        if (m_pDirectionalLight)
            m_pDirectionalLight->m_Flags &= ~CLight::kFlagInSet;
        m_pDirectionalLight = light;
        light->m_Flags |= CLight::kFlagInSet;
        return 1;
    }
    return 0;
}

int32 CLightManager::SwitchOff(CLight* light)
{
    if (!light || !light->IsLit())
        return 0;
    light->m_Flags &= ~CLight::kFlagInSet;
    if (m_pDirectionalLight == light)
        m_pDirectionalLight = nullptr;
    if (light->m_Description.m_Type == 0) {
        m_PointLights.erase(std::remove(m_PointLights.begin(), m_PointLights.end(), light), m_PointLights.end());
        ++m_PointLightChanges;
    }
    return 1;
}

int32 CLightManager::Init()
{
    if (!m_pAmbientMap)
        m_pAmbientMap = std::make_unique<CAmbientMap>(engine);
    return 1;
}

namespace {

void CopyAmbientColours(CLight* sun, const AMBIENT_SETTINGS& current)
{
    std::memcpy(sun->m_Description.m_Diffuse, current.DiffuseColor, sizeof(current.DiffuseColor));
    std::memcpy(sun->m_Description.m_Ambient, current.AmbientColor, sizeof(current.AmbientColor));
}

} // namespace

void CLightManager::BeginFrame()
{
    CAmbientMap* map = m_pAmbientMap.get();
    if (!map || !map->m_Enabled)
        return;
    map->EnsureGrid();
    map->Update();
    if (!map->HasGlobalArea() || !m_pDirectionalLight)
        return;
    const AMBIENT_SETTINGS& current = map->GetCurrent();
    CopyAmbientColours(m_pDirectionalLight, current);
    float* direction = m_pDirectionalLight->m_Description.m_Direction;
    std::memcpy(direction, current.LightDirection, sizeof(current.LightDirection));
    NormaliseDirection(direction);
}

void CLightManager::Update()
{
    CAmbientMap* map = m_pAmbientMap.get();
    if (map && map->m_Enabled) {
        map->ApplyModifiers();
        if (map->HasGlobalArea() && m_pDirectionalLight)
            CopyAmbientColours(m_pDirectionalLight, map->GetCurrent());
    }
    SetSunConstants();
    SetFogConstants();
}

const SLightingProfile* CLightManager::GetLightingProfile() const
{
    if (!m_pAmbientMap)
        return nullptr;
    const AMBIENT_SETTINGS& current = m_pAmbientMap->GetCurrent();
    m_LightingProfile.m_PostBlur = current.BlurStrength;
    std::memcpy(m_LightingProfile.m_MoodColour, current.MoodColor, sizeof(current.MoodColor));
    return &m_LightingProfile;
}

void CLightManager::SetAmbientMap(std::unique_ptr<CAmbientMap> ambientMap)
{
    m_pAmbientMap = std::move(ambientMap);
}

void CLightManager::SetSunConstants()
{
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!constants)
        return;
    auto setVector = [constants](const char* name, const float* value) {
        constants->SetVectorsIfDifferent(constants->GetConstantIndex(name), value, 1);
    };
    const CLight* sun = m_pDirectionalLight;
    if (!sun) {
        const float none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        const float attenuation[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        setVector("cLgtDiffuse", none);
        setVector("cLgtAmbient", none);
        setVector("cLgtSpecular", none);
        setVector("cLgtAttenuation", attenuation);
        return;
    }
    const SLightDescription& light = sun->m_Description;
    const float* direction = light.m_Direction;
    const float towards[4] = {direction[0], direction[1], direction[2], 0.0f};
    float position[3];
    float specular[4];
    std::memcpy(position, light.m_Position, sizeof(position));
    std::memcpy(specular, light.m_Specular, sizeof(specular));
    setVector("cLgtDirection", towards);
    setVector("cLgtDiffuse", light.m_Diffuse);
    setVector("cLgtAmbient", light.m_Ambient);
    setVector("cLgtSpecular", specular);
    const D3DXVECTOR3 eye(position[0], position[1], position[2]);
    const D3DXVECTOR3 target(position[0] + direction[0], position[1] + direction[1], position[2] + direction[2]);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    BuildLookAtMatrix(&view, &eye, &target, &up, 0.0f);
    D3DXMATRIX inverse;
    MatrixInverseOrIdentity(&inverse, &view);
    constants->SetMatrixIfDifferent(constants->GetConstantIndex("cMtxLight"), static_cast<const float*>(view));
    constants->SetMatrixIfDifferent(constants->GetConstantIndex("cMtxLightInv"), static_cast<const float*>(inverse));
}

void CLightManager::SetFogConstants()
{
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!constants)
        return;
    const float range[4] = {m_Fog.m_Start, m_Fog.m_End, 0.0f, 0.0f};
    constants->SetVectorsIfDifferent(constants->GetConstantIndex("cFogColor"), m_Fog.m_Colour, 1);
    constants->SetVectorsIfDifferent(constants->GetConstantIndex("cFogSEDC"), range, 1);
}
