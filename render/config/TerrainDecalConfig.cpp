/*
 * Keeps a decal in step with its node. Update applies the transforms, compares the placement with
 * the last one and sets the colour, while Render rebuilds the corners if they are marked and hands
 * the decal to the renderer. Moving and drawing are tied by two flags, one for a pending draw and
 * one for stale geometry, so Update has to run before each Render. The decal itself is made and
 * released through the terrain decal manager, and a change to the size, texture rectangle or
 * material property replaces it.
 */
#include "render/config/TerrainDecalConfig.h"

#include "engine/base/InOut.h"
#include "render/config/ConfigManager.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/environment/TerrainDecalManager.h"
#include "render/renderers/Renderer.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace
{
constexpr int32 kExtendProperty = 147;
constexpr int32 kTexCoordsProperty = 148;
constexpr int32 kMaterialProperty = 166;
// Stands for "not placed yet". Real transforms differ from it, so the first Update marks the
// geometry, and RebuildGeometry and GetProperty test the scale against it.
constexpr float kLowest = -3.4028235e38f;

// Answered through buffers of the class.
float s_Centre[3] = {0.0f, 0.0f, 0.0f};
// Static storage keeps the answer alive after GetProperty returns. All decal nodes share it, so a
// caller has to copy the values before the next query.
float s_HalfSize[3] = {0.0f, 0.0f, 0.0f};

// q p q^-1 for a unit quaternion (x, y, z, w).
void Rotate(const float q[4], const float p[3], float out[3])
{
    // Uses the short form t = 2 (q x p), out = p + w t + q x t, which holds only for unit length.
    // A quarter turn about y, (0, 0.7071, 0, 0.7071), takes (1, 0, 0) to (0, 0, -1).
    const float tx = 2.0f * (q[1] * p[2] - q[2] * p[1]);
    const float ty = 2.0f * (q[2] * p[0] - q[0] * p[2]);
    const float tz = 2.0f * (q[0] * p[1] - q[1] * p[0]);
    out[0] = p[0] + q[3] * tx + (q[1] * tz - q[2] * ty);
    out[1] = p[1] + q[3] * ty + (q[2] * tx - q[0] * tz);
    out[2] = p[2] + q[3] * tz + (q[0] * ty - q[1] * tx);
}
} // namespace

const char* const CTerrainDecalConfigData::kShaderFiles[kShaderCount] = {"data/system/shaders/fx/terraindecal.fx"};
const char* const CTerrainDecalConfigData::kShaderNames[kShaderCount] = {"Decal"};

// Data.

void CTerrainDecalConfigData::Reset()
{
    // These are half sizes: corners run from -0.5 to 0.5, which gives a 1 by 1 quad at scale 1.
    m_Extend[0] = m_Extend[1] = 0.5f;
    const float texture[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(m_TexCoords, texture, sizeof(texture));
    CConfigMaterialTransformData::Reset();
}

bool CTerrainDecalConfigData::Serialize(CInOut& archive)
{
    archive.SerializeFloat("m_Extend.x", m_Extend[0], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Extend.y", m_Extend[1], CInOut::OPTIONAL);
    archive.SerializeFloat("m_TexCoords.x", m_TexCoords[0], CInOut::OPTIONAL);
    archive.SerializeFloat("m_TexCoords.y", m_TexCoords[1], CInOut::OPTIONAL);
    archive.SerializeFloat("m_TexCoords.z", m_TexCoords[2], CInOut::OPTIONAL);
    archive.SerializeFloat("m_TexCoords.w", m_TexCoords[3], CInOut::OPTIONAL);
    return CConfigMaterialTransformData::Serialize(archive);
}

void CTerrainDecalConfigData::Prepare()
{
    // The default material is given its parent, prepared and marked loaded before it joins the
    // list. The base Prepare runs last, when the list is already filled.
    if (m_Materials.empty() && m_pManager)
        if (CZQ3DConfigData* material = m_pManager->CreateConfigData(CONFIG_MATERIAL, this)) {
            material->m_pParent = this;
            material->Prepare();
            material->m_Loaded = 1;
            AppendMaterialData(material, this);
        }
    CConfigMaterialTransformData::Prepare();
}

// The answers for size and texture rectangle point straight into this object, so they follow later
// changes and end with it.
bool CTerrainDecalConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    switch (PropertyNumber(id)) {
    case kExtendProperty:
        size = sizeof(m_Extend);
        data = reinterpret_cast<const uint8*>(m_Extend);
        return true;
    case kTexCoordsProperty:
        size = sizeof(m_TexCoords);
        data = reinterpret_cast<const uint8*>(m_TexCoords);
        return true;
    case 8:
    case 9:
    case 10:
        return AnswerShaderChoice(id, kShaderFiles, kShaderNames, kShaderCount, size, data);
    default:
        return CConfigMaterialTransformData::GetProperty(id, size, data);
    }
}

bool CTerrainDecalConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    switch (PropertyNumber(id)) {
    case kExtendProperty:
        // The two floats need 8 bytes. A shorter value is refused with nothing changed, and extra
        // bytes in a longer one are ignored.
        if (!value || size < sizeof(m_Extend))
            return false;
        std::memcpy(m_Extend, value, sizeof(m_Extend));
        return true;
    case kTexCoordsProperty:
        if (!value || size < sizeof(m_TexCoords))
            return false;
        std::memcpy(m_TexCoords, value, sizeof(m_TexCoords));
        return true;
    // Accepted without storing anything in this class. The node's SetProperty lists the same
    // number among those that remake the decal.
    case kMaterialProperty:
        return true;
    default:
        return CConfigMaterialTransformData::SetProperty(id, value, size);
    }
}

// Node.

CTerrainDecalManager* CTerrainDecalConfig::DecalManager() const
{
    // Null without data or engine, so each caller tests the result.
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    return engine ? dynamic_cast<CTerrainDecalManager*>(engine->GetManager(MANAGER_TERRAINDECAL)) : nullptr;
}

// Sets the marks back to "not placed", so that the next successful Update sees a change in
// position, rotation and scale and has the geometry built again.
void CTerrainDecalConfig::ForgetPlacement()
{
    std::fill(std::begin(m_LastPosition), std::end(m_LastPosition), kLowest);
    std::fill(std::begin(m_LastRotation), std::end(m_LastRotation), kLowest);
    m_LastScale = kLowest;
    m_RenderPending = false;
    m_GeometryDirty = false;
}

// Does nothing while a decal exists. New textures therefore take effect only after ReleaseDecal,
// and only the first material is looked at.
void CTerrainDecalConfig::CreateDecal()
{
    CTerrainDecalManager* decals = DecalManager();
    if (m_pDecal || !decals)
        return;
    const auto* data = static_cast<const CConfigMaterialTransformData*>(m_pData);
    const auto* material = data && !data->m_Materials.empty()
                               ? dynamic_cast<const CMaterialConfigData*>(data->m_Materials[0])
                               : nullptr;
    if (material)
        m_pDecal = decals->CreateDecal(material->m_TextureNames[0].GetString(), material->m_TextureNames[1].GetString());
    else
        m_pDecal = decals->CreateDecal("", "");
}

// The manager is reached through the node's data. The pointer is cleared even when no manager is
// found, so that CreateDecal can work again.
void CTerrainDecalConfig::ReleaseDecal()
{
    if (m_pDecal)
        if (CTerrainDecalManager* decals = DecalManager())
            decals->ReleaseDecal(m_pDecal);
    m_pDecal = nullptr;
}

int32 CTerrainDecalConfig::Reset()
{
    ReleaseDecal();
    ForgetPlacement();
    m_GeometryBuilds = 0;
    return CConfigMaterialTransform::Reset();
}

void CTerrainDecalConfig::Create()
{
    CConfigMaterialTransform::Create();
    CreateDecal();
}

void CTerrainDecalConfig::Destroy()
{
    CConfigMaterialTransform::Destroy();
    ReleaseDecal();
}

int32 CTerrainDecalConfig::Update(const CRenderObjectState& record)
{
    // Cleared up front, so that a return below leaves Render with nothing to draw.
    m_RenderPending = false;
    // A copy, because the transformers take a state they can change and the caller's record is
    // const.
    CRenderObjectState state = record;
    if (ApplyTransformers(state, false, false, false) != 1 || !m_pDecal)
        return 0;
    // The comparison is by bytes, so even a change from 0.0 to -0.0 marks the geometry. A decal
    // that stays put costs no rebuild.
    if (std::memcmp(m_LastPosition, state.m_Position, sizeof(m_LastPosition)) != 0) {
        std::memcpy(m_LastPosition, state.m_Position, sizeof(m_LastPosition));
        m_GeometryDirty = true;
    }
    if (std::memcmp(m_LastRotation, state.m_Rotation, sizeof(m_LastRotation)) != 0) {
        std::memcpy(m_LastRotation, state.m_Rotation, sizeof(m_LastRotation));
        m_GeometryDirty = true;
    }
    if (m_LastScale != state.m_Scale) {
        m_LastScale = state.m_Scale;
        m_GeometryDirty = true;
    }
    m_RenderPending = true;
    const uint32 colour = state.m_Colour;
    // The colour is packed with alpha in the top byte, then red, green and blue: 0x80FF4000 gives
    // alpha 0.502, red 1.0, green 0.251 and blue 0.
    float alpha = static_cast<float>(colour >> 24) / 255.0f;
    const auto* root = dynamic_cast<const CRootConfig*>(m_pParent);
    if ((state.m_RenderFlags & kFadingOut) && root && root->m_MarkTime != -1) {
        // Fades out over 3000 ms.
        const float t = static_cast<float>(root->EngineTime() - static_cast<uint32>(root->m_MarkTime));
        // The smaller alpha wins, so a fade never brightens a decal. After 1500 ms the limit is
        // 0.5, and a decal with alpha 0.3 keeps it until 2100 ms have passed.
        alpha = std::min(alpha, 1.0f - std::min(t * 0.00033333333f, 1.0f));
    }
    m_pDecal->m_Colour[0] = static_cast<float>((colour >> 16) & 0xFFu) / 255.0f;
    m_pDecal->m_Colour[1] = static_cast<float>((colour >> 8) & 0xFFu) / 255.0f;
    m_pDecal->m_Colour[2] = static_cast<float>(colour & 0xFFu) / 255.0f;
    m_pDecal->m_Colour[3] = alpha;
    return 1;
}

// Needs a real placement, which callers check through the scale mark.
void CTerrainDecalConfig::ComputeCorners(float corners[12]) const
{
    const auto* data = static_cast<const CTerrainDecalConfigData*>(m_pData);
    const float x = data ? data->m_Extend[0] : 0.5f;
    const float z = data ? data->m_Extend[1] : 0.5f;
    // The quad lies flat in the node's xz plane. The order matters to the manager: the first
    // corner, its neighbour along x, its neighbour along z, then the opposite one.
    const float local[4][3] = {{-x, 0.0f, -z}, {x, 0.0f, -z}, {-x, 0.0f, z}, {x, 0.0f, z}};
    for (int32 i = 0; i < 4; ++i) {
        float turned[3];
        Rotate(m_LastRotation, local[i], turned);
        // Rotation comes first, then scale, then position. With half size 0.5, scale 4, position
        // (10, 0, 20) and no turn, the first corner is (8, 0, 18).
        for (int32 k = 0; k < 3; ++k)
            corners[i * 3 + k] = turned[k] * m_LastScale + m_LastPosition[k];
    }
}

// Skips an unplaced node, whose marks would give meaningless corners. Its first Update marks the
// geometry for Render instead.
void CTerrainDecalConfig::RebuildGeometry()
{
    CTerrainDecalManager* decals = DecalManager();
    const auto* data = static_cast<const CTerrainDecalConfigData*>(m_pData);
    if (!decals || !m_pDecal || !data || m_LastScale == kLowest)
        return;
    float corners[12];
    ComputeCorners(corners);
    // The manager spans the quad from its first three corners.
    decals->UpdateDecalGeometry(m_pDecal, corners, data->m_TexCoords);
    ++m_GeometryBuilds;
}

void CTerrainDecalConfig::Render(const CRenderObjectState& state)
{
    (void)state;
    if (!m_RenderPending)
        return;
    // Rebuilding waits until the decal is drawn, so several moves between two draws cost one
    // rebuild.
    if (m_GeometryDirty) {
        RebuildGeometry();
        m_GeometryDirty = false;
    }
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    if (CRenderer* renderer = engine && m_pDecal ? engine->GetRenderer(RENDERER_TERRAINDECAL) : nullptr)
        renderer->AddObject(m_pDecal);
    // Each Update allows one draw: a second Render without a new Update adds nothing.
    m_RenderPending = false;
}

bool CTerrainDecalConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    if (number != 6 && number != 7)
        return CConfigMaterialTransform::GetProperty(property, length, data);
    float corners[12];
    // The scale alone tells whether a placement exists, as Update and ForgetPlacement set it
    // together with position and rotation.
    if (m_LastScale == kLowest) {
        // Not placed yet: the quad at the origin.
        const auto* decal = static_cast<const CTerrainDecalConfigData*>(m_pData);
        const float x = decal ? decal->m_Extend[0] : 0.5f;
        const float z = decal ? decal->m_Extend[1] : 0.5f;
        const float local[12] = {-x, 0, -z, x, 0, -z, -x, 0, z, x, 0, z};
        std::memcpy(corners, local, sizeof(corners));
    } else {
        ComputeCorners(corners);
    }
    // Both bounds begin at the first corner, so the loop starts at 1 and no artificial limits
    // enter the box.
    float low[3] = {corners[0], corners[1], corners[2]};
    float high[3] = {corners[0], corners[1], corners[2]};
    for (int32 i = 1; i < 4; ++i)
        for (int32 k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], corners[i * 3 + k]);
            high[k] = std::max(high[k], corners[i * 3 + k]);
        }
    for (int32 k = 0; k < 3; ++k) {
        // Corners from x 8 to 12 give a centre of 10 and a half size of 2. An unturned quad has a
        // half size of 0 in y.
        s_Centre[k] = (low[k] + high[k]) * 0.5f;
        s_HalfSize[k] = (high[k] - low[k]) * 0.5f;
    }
    length = 3 * sizeof(float);
    data = reinterpret_cast<const uint8*>(number == 6 ? s_Centre : s_HalfSize);
    return true;
}

bool CTerrainDecalConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    const bool accepted = CConfigMaterialTransform::SetProperty(property, value, length);
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    if (!accepted || (number != kExtendProperty && number != kTexCoordsProperty && number != kMaterialProperty))
        return false;
    // The order is fixed. CreateDecal does nothing until the old decal is released, and the new
    // one needs its corners at once, since a node that does not move would not mark its geometry
    // again.
    ReleaseDecal();
    CreateDecal();
    RebuildGeometry();
    return true;
}
