/*
 * Keeps the placed lights and turns them into shader constants. Point lights are filed in a tree
 * by their ground rectangle, and one directional light acts as the sun. BeginFrame and Update
 * bring the ambient map's colours into the sun, after which Update sends the sun and fog
 * constants. SetObjectLights picks the point lights for one object's box and keeps the result in
 * the object's lighting data. That result is reused until the box, the light limit or the change
 * counter differs, and the counter moves when a point light is added or removed.
 */
#include "render/effects/LightManager.h"

#include "engine/base/Geometry3D.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <set>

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
    // A fresh record is a white directional light with constant attenuation 1, so GetBrightness
    // has a non-zero divisor. With the flags at 0 the zeroed box counts as up to date.
    m_Description.m_Type = LT_DIRECTIONAL;
    for (float& channel : m_Description.m_Diffuse)
        channel = 1.0f;
    const float falloff = 1.0f;
    const int32 bound = 1;
    // These two values are written through their byte offsets, so the offsets must follow any
    // change to the layout of SLightDescription.
    uint8* record = reinterpret_cast<uint8*>(&m_Description);
    std::memcpy(record + kFalloffOffset, &falloff, sizeof(falloff));
    std::memcpy(record + kBoundOffset, &bound, sizeof(bound));
    m_Description.m_Attenuation0 = 1.0f;
    for (int32 i = 0; i < 3; ++i)
        m_BoundsMin[i] = m_BoundsMax[i] = 0.0f;
}

CLight* CLight::SetLightDescription(const SLightDescription& description)
{
    // The range arrives with the copied description. It follows from the new colours and
    // attenuation only once ComputeLightRange is called.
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
    // Solves b / (a0 + a1 d + a2 d^2) = 0.05 for d, where square is the discriminant of 0.05 a2
    // d^2 + 0.05 a1 d + (0.05 a0 - b) = 0. With b and all three terms at 1, square is 0.1925 and
    // the range (0.4387 - 0.05) / 0.1, about 3.89; the attenuation there is 20, and 1 / 20 is
    // 0.05.
    if (a2 != 0.0f && a1 != 0.0f) {
        const float square = 4.0f * 0.05f * a2 * b - 4.0f * 0.05f * a2 * 0.05f * a0 + (0.05f * a1) * (0.05f * a1);
        // A light too dim for its constant term reaches nowhere.
        if (square >= 0.0f)
            range = (std::sqrt(square) - 0.05f * a1) / (2.0f * 0.05f * a2);
    } else if (a2 != 0.0f) {
        // Without a linear term the equation reduces to d^2 = b / (0.05 a2) - a0 / a2. For b = 1,
        // a0 = 1 and a2 = 0.01 that is 2000 - 100 = 1900, a range of about 43.6.
        const float square = b / (0.05f * a2) - a0 / a2;
        if (square >= 0.0f)
            range = std::sqrt(square);
    } else if (a1 != 0.0f) {
        // With the linear term alone, b = 1, a0 = 1 and a1 = 0.1 give 0.95 / 0.005 = 190. When a1
        // and a2 are both 0 the brightness does not change with distance, there is nothing to
        // solve and the range stays 0.
        range = (b - 0.05f * a0) / (0.05f * a1);
    }
    m_Description.m_Range = range;
    // The box is built from the range, so it has to be worked out again.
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

float CLight::GetBrightness(float distance) const
{
    const float* diffuse = m_Description.m_Diffuse;
    const float* ambient = m_Description.m_Ambient;
    const float colour = (ambient[0] + ambient[1] + ambient[2]) / 3.0f + (diffuse[0] + diffuse[1] + diffuse[2]) / 3.0f;
    // The constant term must be above 0 for a light at distance 0 to get a finite brightness. A
    // white diffuse light without ambient, with a0 = 1, a1 = 1 and a2 = 0, gives 1 / 4 = 0.25 at
    // distance 3.
    const float attenuation = m_Description.m_Attenuation0 + m_Description.m_Attenuation1 * distance +
                              m_Description.m_Attenuation2 * distance * distance;
    return colour / attenuation;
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
    if (map && map->m_Enabled) {
        // The grid must exist before the map updates, and the current settings are read after both
        // steps.
        map->EnsureGrid();
        map->Update();
        if (map->HasGlobalArea() && m_pSun) {
            const AMBIENT_SETTINGS& current = map->GetCurrent();
            CopyAmbientColours(m_pSun, current);
            float* direction = m_pSun->m_Description.m_Direction;
            std::memcpy(direction, current.LightDirection, sizeof(current.LightDirection));
            // The area's direction is copied as it comes, while SetSunConstants relies on a unit
            // vector, so it is normalised here.
            NormaliseDirection(direction);
        }
    }
    // This comes last because the copy above would otherwise overwrite the full-bright colours.
    ApplyFullBright();
}

void CLightManager::Update()
{
    CAmbientMap* map = m_pAmbientMap.get();
    if (map && map->m_Enabled) {
        // The modifiers may change the current colours after BeginFrame copied them, so the
        // colours are copied again. The direction stays as BeginFrame left it.
        map->ApplyModifiers();
        if (map->HasGlobalArea() && m_pSun)
            CopyAmbientColours(m_pSun, map->GetCurrent());
    }
    // Full bright has to be applied again after the second copy, and before the constants are
    // sent.
    ApplyFullBright();
    SetSunConstants();
    SetFogConstants();
}

const SLightingProfile* CLightManager::GetLightingProfile() const
{
    if (!m_pAmbientMap)
        return nullptr;
    // The profile is a member that each call fills again, so a pointer returned earlier shows the
    // new values too. Callers get null when there is no ambient map.
    const AMBIENT_SETTINGS& current = m_pAmbientMap->GetCurrent();
    m_LightingProfile.m_PostBlur = current.BlurStrength;
    std::memcpy(m_LightingProfile.m_MoodColour, current.MoodColor, sizeof(current.MoodColor));
    return &m_LightingProfile;
}

void CLightManager::SetAmbientMap(std::unique_ptr<CAmbientMap> ambientMap)
{
    // The manager takes ownership and the previous map is destroyed. Null is accepted: the frame
    // steps then leave the sun's colours to its description.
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
    const CLight* sun = m_pSun;
    if (!sun) {
        // Without a sun the colours go black with alpha 1. The direction and the two light
        // matrices are not touched and keep their last values.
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
    // The target lies one unit along the direction: from (10, 50, 0) with direction (0.6, -0.8, 0)
    // it is (10.6, 49.2, 0). A zero direction would make target and eye the same point.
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

// ---------------------------------------------------------------- lighting data

void CLightingData::Reset()
{
    // The inside-out box and the empty arrays make the next SetObjectLights collect afresh, even
    // if the manager's counter is also 0.
    m_ChangeCounter = 0;
    for (int32 i = 0; i < 3; ++i) {
        m_BoxMin[i] = FLT_MAX;
        m_BoxMax[i] = -FLT_MAX;
    }
    m_LightCount = 0;
    m_Positions.clear();
    m_Diffuse.clear();
    m_Ambient.clear();
    m_Attenuations.clear();
}

// ---------------------------------------------------------------- the manager

CLightManager::CLightManager() : m_LightingDataPool(128) {}

CLightManager::~CLightManager()
{
    m_pAmbientMap.reset();
    m_Tree.Clear();
}

int32 CLightManager::Init()
{
    CShaderDefines* defines = engine && engine->m_pDevice ? engine->m_pDevice->GetShaderDefines() : nullptr;
    if (defines) {
        char text[32];
        std::snprintf(text, sizeof(text), "%2.7f", static_cast<double>(kMinPointLightBrightness));
        // A define keeps its first value when added again.
        defines->RemoveDefine("MIN_POINTLIGHT_BRIGHTNESS");
        defines->AddDefine("MIN_POINTLIGHT_BRIGHTNESS", text);
    }
    // The engine applies its first settings before it makes its managers, so
    // no change bit would ever bring this count.
    if (engine && engine->m_pSettings)
        SetPointLightsPerObject(engine->m_pSettings->GetC8());
    // A map handed over through SetAmbientMap before this call is kept.
    if (!m_pAmbientMap)
        m_pAmbientMap = std::make_unique<CAmbientMap>(engine);
    return 1;
}

int32 CLightManager::Reset()
{
    // The sun is let go here, while the point lights stay in the tree.
    m_pSun = nullptr;
    return 1;
}

void CLightManager::SetPointLightsPerObject(int32 count)
{
    const int32 before = m_PointLightsPerObject;
    m_PointLightsPerObject = count > 0 ? count : 0;
    // Only a change from some lights to none goes on: 4 to 0 does, 4 to 2 and 0 to 0 do not.
    // SetObjectLights sends nothing at a limit of 0, so the last object's lights would otherwise
    // stay in the constants.
    if (m_PointLightsPerObject != 0 || before == 0)
        return;
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    const int32 index = constants ? constants->GetConstantIndex("cLgtPointPosition") : -1;
    if (!constants || !constants->GetConstant(index))
        return;
    // The w holds the light count plus 0.1, the same form SetObjectLights writes, so this stands
    // for 0 lights. The extra 0.1 means that cutting off the fraction still gives the count.
    const float none[4] = {FLT_MAX, FLT_MAX, FLT_MAX, 0.1f};
    constants->SetVectors(index, none, 1, false);
}

void CLightManager::ApplySettings(int32* flags)
{
    (void)flags;
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (settings && (settings->GetChangeFlags() & ENGINESETTINGS_C8))
        SetPointLightsPerObject(settings->GetC8());
}

void CLightManager::ApplyFullBright()
{
    const auto* textures = engine ? dynamic_cast<const CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (!m_pSun || !textures || !textures->m_FullBright)
        return;
    // The colours are overwritten without being saved. After full bright is switched off they
    // return with the next copy from the ambient map or a new description.
    for (int32 i = 0; i < 4; ++i)
        m_pSun->m_Description.m_Diffuse[i] = m_pSun->m_Description.m_Ambient[i] = 1.0f;
}

CLight* CLightManager::AllocateLight()
{
    // The record belongs to the pool and goes back through FreeLight. It lights nothing until
    // AddLight files it.
    CLight* light = m_LightPool.Allocate();
    light->m_pManager = this;
    return light;
}

void CLightManager::FreeLight(CLight* light)
{
    // A pointer that is not live in the pool, such as one already freed, is ignored.
    if (!light || m_LightPool.GetLiveIndex(light) < 0)
        return;
    // The light must leave the tree or the sun pointer before its record returns to the pool, or
    // they would refer to a record that may be handed out again.
    if (light->IsRegistered())
        RemoveLight(light);
    light->m_pManager = nullptr;
    m_LightPool.Free(light);
}

int32 CLightManager::AddLight(CLight* light)
{
    if (!light || light->IsRegistered())
        return 0;
    // Every light joins with a fresh box, whether a tree files it or not.
    light->UpdateLightBounds();
    switch (light->m_Description.m_Type) {
    case CLight::LT_POINT:
        // The flag is set only after the tree has accepted the light, so a refused light stays
        // unregistered and can be offered again.
        if (!m_Tree.Insert(light, RectMin(*light), RectMax(*light)))
            return 0;
        light->m_Flags |= CLight::kFlagRegistered;
        ++m_ChangeCounter;
        return 1;
    case CLight::LT_DIRECTIONAL:
        // The former sun loses its flag but stays allocated, so it can be added again later. The
        // change counter is left alone because the lighting data holds point lights only.
        if (m_pSun)
            m_pSun->m_Flags &= ~CLight::kFlagRegistered;
        m_pSun = light;
        light->m_Flags |= CLight::kFlagRegistered;
        return 1;
    default:
        // Spot lights are carried but lit by nothing here.
        return 1;
    }
}

int32 CLightManager::RemoveLight(CLight* light)
{
    if (!light || !light->IsRegistered())
        return 0;
    light->m_Flags &= ~CLight::kFlagRegistered;
    if (m_pSun == light)
        m_pSun = nullptr;
    if (light->m_Description.m_Type != CLight::LT_POINT)
        return 1;
    // The tree is searched with the rectangle of the current description. It matches the one used
    // for inserting only if position and range have not changed since AddLight, so remove a point
    // light before changing either.
    light->UpdateLightBounds();
    if (m_Tree.GetRoot()) {
        m_Tree.Remove(light, RectMin(*light), RectMax(*light));
        m_Tree.Collapse();
    }
    // Moving the counter makes each object's stored light selection out of date, so
    // SetObjectLights collects it again.
    ++m_ChangeCounter;
    return 1;
}

std::vector<CLight*> CLightManager::GetPointLights() const
{
    std::vector<CLight*> lights;
    // Walks the pool instead of the tree, so the order is the pool's, and lights that are
    // allocated but not added are passed over.
    for (CLight* light : m_LightPool.GetLiveLights())
        if (light->IsRegistered() && light->m_Description.m_Type == CLight::LT_POINT)
            lights.push_back(light);
    return lights;
}

namespace {

// Per axis, how far the point lies outside the box's span (0 within it).
void BoxOffset(const float* point, const float min[3], const float max[3], float out[3])
{
    for (int32 i = 0; i < 3; ++i) {
        const float centre = (min[i] + max[i]) * 0.5f;
        const float half = (max[i] - min[i]) * 0.5f;
        // For a span of 2 to 6, a point at 9 gives 5 - 2 = 3 and a point at 5 gives 1 - 2 = -1,
        // which becomes 0. The side is lost: a point at -1 gives 3 as well.
        const float outside = std::fabs(point[i] - centre) - half;
        out[i] = outside > 0.0f ? outside : 0.0f;
    }
}

float Length(const float v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The unit vector along v; the zero vector has no direction and stays zero,
// so nothing folds into a light inside the box.
void Normalised(const float v[3], float out[3])
{
    const float length = Length(v);
    for (int32 i = 0; i < 3; ++i)
        out[i] = length > 0.0f ? v[i] / length : 0.0f;
}

SLightEntry MakeEntry(const CLight& light, float brightness, const float offset[3])
{
    const SLightDescription& d = light.m_Description;
    // The entry is a copy, so folding other lights into it leaves the placed light unchanged.
    SLightEntry entry;
    std::memcpy(entry.m_Position, d.m_Position, sizeof(entry.m_Position));
    std::memcpy(entry.m_Diffuse, d.m_Diffuse, sizeof(entry.m_Diffuse));
    std::memcpy(entry.m_Ambient, d.m_Ambient, sizeof(entry.m_Ambient));
    std::memcpy(entry.m_Specular, d.m_Specular, sizeof(entry.m_Specular));
    entry.m_Attenuation[0] = d.m_Attenuation0;
    entry.m_Attenuation[1] = d.m_Attenuation1;
    entry.m_Attenuation[2] = d.m_Attenuation2;
    entry.m_Brightness = brightness;
    std::memcpy(entry.m_Offset, offset, sizeof(entry.m_Offset));
    return entry;
}

// The kept entry takes the folded one's colours and attenuation weighted by
// their brightness; its position, brightness and offset stay.
void Fold(SLightEntry& kept, const SLightEntry& folded)
{
    // With brightness 0.6 kept and 0.2 folded, a red of 1 and a red of 0 blend to 0.6 / 0.8 =
    // 0.75. The kept brightness stays 0.6, so later folds are weighted against that same value.
    const float bk = kept.m_Brightness;
    const float be = folded.m_Brightness;
    const float sum = bk + be;
    const auto blend = [bk, be, sum](float* into, const float* from, int32 count) {
        for (int32 i = 0; i < count; ++i)
            into[i] = (into[i] * bk + from[i] * be) / sum;
    };
    blend(kept.m_Diffuse, folded.m_Diffuse, 4);
    blend(kept.m_Ambient, folded.m_Ambient, 4);
    blend(kept.m_Specular, folded.m_Specular, 4);
    blend(kept.m_Attenuation, folded.m_Attenuation, 3);
}

} // namespace

void CLightManager::CollectLights(const float min[3], const float max[3], std::vector<SLightEntry>& result, int32 n)
{
    if (n <= 0)
        return;
    // A set, so a light that the query meets more than once is still taken once.
    std::set<CLight*> candidates;
    // The tree knows x and z only; height first counts in the tests below.
    m_Tree.Query({min[0], min[2]}, {max[0], max[2]}, candidates);
    float offset[3];
    // When the candidates fit the limit, each one whose range reaches the box is taken with a
    // brightness of 1, and no ranking is needed. Otherwise brightness at the box decides, not
    // range: with a limit of 4 and 6 bright candidates, the best 4 are kept and the other 2 are
    // folded into them.
    if (candidates.size() <= static_cast<size_t>(n)) {
        for (CLight* light : candidates) {
            BoxOffset(light->GetPosition(), min, max, offset);
            if (Length(offset) < light->m_Description.m_Range)
                result.push_back(MakeEntry(*light, 1.0f, offset));
        }
        return;
    }
    std::vector<SLightEntry> bright;
    bright.reserve(candidates.size());
    for (CLight* light : candidates) {
        BoxOffset(light->GetPosition(), min, max, offset);
        const float brightness = light->GetBrightness(Length(offset));
        if (brightness > kMinPointLightBrightness)
            bright.push_back(MakeEntry(*light, brightness, offset));
    }
    // Greatest first; equal ones keep the candidates' order.
    std::stable_sort(bright.begin(), bright.end(),
                     [](const SLightEntry& a, const SLightEntry& b) { return a.m_Brightness > b.m_Brightness; });
    // The caller's vector may already hold entries; folding starts at this index so that those are
    // not altered.
    const size_t first = result.size();
    const size_t kept = std::min(bright.size(), static_cast<size_t>(n));
    result.insert(result.end(), bright.begin(), bright.begin() + static_cast<std::ptrdiff_t>(kept));
    for (size_t e = kept; e < bright.size(); ++e) {
        float direction[3];
        Normalised(bright[e].m_Offset, direction);
        // An index equal to the size means that no match was found. A leftover light inside the
        // box has a zero direction, matches nothing and is dropped.
        size_t best = result.size();
        float bestDot = 0.0f;
        for (size_t k = first; k < result.size(); ++k) {
            float towards[3];
            Normalised(result[k].m_Offset, towards);
            // Compares directions from the box: a leftover along (1, 0, 0) scores 0.8 against a
            // kept light along (0.8, 0.6, 0) and 0 against one along (0, 0, 1), so it folds into
            // the first.
            const float dot =
                std::fabs(direction[0] * towards[0] + direction[1] * towards[1] + direction[2] * towards[2]);
            // Strictly greater: ties go to the earlier entry.
            if (dot > bestDot) {
                bestDot = dot;
                best = k;
            }
        }
        if (best < result.size())
            Fold(result[best], bright[e]);
    }
}

bool CLightManager::SetObjectLights(const float min[3], const float max[3], CLightingData* data)
{
    const int32 n = m_PointLightsPerObject;
    if (!data || n <= 0)
        return false;
    const size_t count = static_cast<size_t>(n);
    const bool sameBox = std::memcmp(data->m_BoxMin, min, sizeof(data->m_BoxMin)) == 0 &&
                         std::memcmp(data->m_BoxMax, max, sizeof(data->m_BoxMax)) == 0;
    // The size test catches a changed light limit, which moves neither the counter nor the box. It
    // also ensures that the arrays hold the n vectors the upload reads.
    const bool reuse = data->m_ChangeCounter == m_ChangeCounter && sameBox && data->m_Positions.size() == count;
    if (!reuse) {
        m_Entries.clear();
        m_Entries.reserve(count);
        CollectLights(min, max, m_Entries, n);
        data->m_LightCount = static_cast<int32>(m_Entries.size());
        data->m_Positions.resize(count);
        data->m_Diffuse.resize(count);
        data->m_Ambient.resize(count);
        data->m_Attenuations.resize(count);
        const size_t found = std::min(m_Entries.size(), count);
        for (size_t i = 0; i < count; ++i) {
            if (i < found) {
                const SLightEntry& e = m_Entries[i];
                data->m_Positions[i] = D3DXVECTOR4(e.m_Position[0], e.m_Position[1], e.m_Position[2], 0.0f);
                data->m_Diffuse[i] = D3DXVECTOR4(e.m_Diffuse[0], e.m_Diffuse[1], e.m_Diffuse[2], e.m_Diffuse[3]);
                data->m_Ambient[i] = D3DXVECTOR4(e.m_Ambient[0], e.m_Ambient[1], e.m_Ambient[2], e.m_Ambient[3]);
                data->m_Attenuations[i] =
                    D3DXVECTOR4(e.m_Attenuation[0], e.m_Attenuation[1], e.m_Attenuation[2], 1.0f);
            } else {
                // Unused slots are filled too, because n vectors are always sent: very far away,
                // black and with a huge attenuation.
                data->m_Positions[i] = D3DXVECTOR4(FLT_MAX, FLT_MAX, FLT_MAX, 1.0f);
                data->m_Diffuse[i] = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 1.0f);
                data->m_Ambient[i] = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 1.0f);
                data->m_Attenuations[i] = D3DXVECTOR4(FLT_MAX, FLT_MAX, FLT_MAX, 1.0f);
            }
        }
        // The shaders read the number of lights from the first position's w.
        data->m_Positions[0].w = static_cast<float>(data->m_LightCount) + 0.1f;
        data->m_ChangeCounter = m_ChangeCounter;
        // The box and the counter are stored with the result, as the key that the next call
        // compares.
        std::memcpy(data->m_BoxMin, min, sizeof(data->m_BoxMin));
        std::memcpy(data->m_BoxMax, max, sizeof(data->m_BoxMax));
    }
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!constants)
        return false;
    // The upload runs for reused data as well, since the constants are shared and may hold another
    // object's lights. A name without a constant in the cache is skipped.
    const auto upload = [constants, n](const char* name, const std::vector<D3DXVECTOR4>& values) {
        const int32 index = constants->GetConstantIndex(name);
        if (constants->GetConstant(index))
            constants->SetVectors(index, reinterpret_cast<const float*>(values.data()), n, false);
    };
    upload("cLgtPointPosition", data->m_Positions);
    upload("cLgtPointDiffuse", data->m_Diffuse);
    upload("cLgtPointAmbient", data->m_Ambient);
    upload("cLgtPointAtt", data->m_Attenuations);
    return true;
}

CLightingData* CLightManager::AllocateLightingData()
{
    CLightingData* data = m_LightingDataPool.Allocate();
    // A record from the pool may have served another object, and its old box and counter must not
    // pass for a match.
    if (data)
        data->Reset();
    return data;
}

void CLightManager::FreeLightingData(CLightingData* data)
{
    if (!data)
        return;
    // Reset empties the arrays, but clearing a vector keeps its capacity for the next user of the
    // record.
    data->Reset();
    m_LightingDataPool.Free(data);
}
