/*
 * Holds one instance's placement, colour and damage and derives from them what a draw needs.
 * IsNewFrame rebuilds the colour modifier, UpdateFlags chooses between batched and single drawing,
 * and GetCriterion copies those flags into the key the renderer batches by. Batched drawing takes
 * a packed record from WriteRecord, single drawing sets full matrices through
 * ApplySingleTransform. Geometry is reached through the configuration node and may be absent, in
 * which case the bounds shrink to the position.
 */
#include "render/instancing/InstancingRenderObject.h"

#include "engine/base/Geometry3D.h"
#include "platform/CrtRandom.h"
#include "render/config/InstancingConfigNodes.h"
#include "render/config/ModelConfig.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/instancing/InstancingBase.h"
#include "render/instancing/InstancingConfig.h"
#include "render/instancing/InstancingRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Reaches 1.0 when the generator returns its maximum, so the constructor scales by 0.999 to keep
// the selector below 1.
float RandomUnit()
{
    return static_cast<float>(Platform::CrtRand()) / static_cast<float>(Platform::kCrtRandMax);
}
} // namespace

CInstancingRenderObject::CInstancingRenderObject()
{
    // Placeholders; the owner writes the real values before the first draw.
    m_VariationSelector = RandomUnit() * 0.999f;
    for (int32 c = 0; c < 3; ++c)
        m_ColorModifier[c] = RandomUnit() * 2.0f - 1.0f;
    m_ColorModifier[3] = 1.0f;
}

CInstancingRenderObject::~CInstancingRenderObject()
{
    m_pConfig = nullptr;
    engine = nullptr;
    lastFrameTime = 0;
    m_Word3 = m_Word4 = 0;
}

CInstancingConfigData* CInstancingRenderObject::GetData() const
{
    return m_pConfig ? m_pConfig->GetInstancingData() : nullptr;
}

CInstancingBase* CInstancingRenderObject::GetBase() const
{
    const CInstancingConfigData* data = GetData();
    return data ? data->m_pInstancingBase : nullptr;
}

bool CInstancingRenderObject::IsNewFrame()
{
    const CInstancingConfigData* data = GetData();
    // The variant colour wins, then the renderer's default, then the constant grey, so a missing
    // node or engine still yields a colour.
    const INSTANCING_COLOR* variant = data ? data->GetColorVariant(m_VariationSelector) : nullptr;
    const auto* renderer = engine ? dynamic_cast<CInstancingRenderer*>(engine->GetRenderer(RENDERER_INSTANCING)) : nullptr;
    static constexpr float kFallback[4] = {0.8333333f, 0.8333333f, 0.8333333f, 1.0f};
    const float* colour = variant ? variant->m_Color : renderer ? renderer->GetDefaultColor() : kFallback;
    std::memcpy(m_ColorModifier, colour, sizeof(m_ColorModifier));
    // Overwrites the alpha just copied: a damage factor of 0.25 stores 0.75.
    m_ColorModifier[3] = 1.0f - m_DamageFactor;
    return true;
}

// Expects both values in 0 to 255. 0 and 255 pass unchanged; 255 has to, since 4 * 255 / 255 would
// index past the table. In between, 1 to 63 give 40, 64 to 127 give 85, 128 to 191 give 110 and
// 192 to 254 give 150.
int32 CInstancingModelRenderObject::CollapseStep(int32 reference, int32 damage)
{
    static constexpr int32 kSteps[4] = {40, 85, 110, 150};
    int32 m = std::max(reference, damage);
    if (m != 0 && m != 255)
        m = kSteps[(4 * m) / 255];
    return m;
}

bool CInstancingModelRenderObject::IsNewFrame()
{
    // Runs first because it rewrites all four components; the packing below then replaces only
    // green and blue.
    CInstancingRenderObject::IsNewFrame();
    const auto* node = dynamic_cast<const CInstancingModelConfig*>(m_pConfig);
    const CInstancingConfigData* data = GetData();
    const CMaterialConfigData* material = data ? data->GetFirstMaterial() : nullptr;
    if (!node || !material || material->m_ShaderIndex != 3)
        return true;
    const int32 damage = static_cast<int32>(m_DamageFactor * 255.0f);
    const uint32 bytes = static_cast<uint32>(node->m_ReferenceBytes);
    int32 q[4];
    // Takes the lowest byte first: 0x00FF4080 yields 128, 64, 255 and 0 before the steps.
    for (int32 i = 0; i < 4; ++i)
        q[i] = CollapseStep(static_cast<int32>((bytes >> (8 * i)) & 0xFFu), damage);
    // The first step becomes the whole part and the second the fraction: 85 and 110 give
    // 85.4296875. A step is at most 255, so the fraction stays below 1 and both can be recovered.
    m_ColorModifier[1] = static_cast<float>(q[0]) + static_cast<float>(q[1]) / 256.0f;
    m_ColorModifier[2] = static_cast<float>(q[2]) + static_cast<float>(q[3]) / 256.0f;
    return true;
}

void CInstancingRenderObject::GetCriterion(INSTANCING_CRITERION& key, int32 index)
{
    (void)index;
    key.m_Data = GetData();
    key.m_GeneralPath = m_GeneralPath;
    key.m_Transparent = m_Transparent;
}

void CInstancingRenderObject::SetRotation(const D3DXQUATERNION& rotation)
{
    if (rotation.x == m_Rotation.x && rotation.y == m_Rotation.y && rotation.z == m_Rotation.z &&
        rotation.w == m_Rotation.w)
        return;
    UpdateFlags();
    m_Rotation = rotation;
    float heading = 0.0f;
    float bank = 0.0f;
    float attitude = 0.0f;
    // Only the heading goes into the record; bank and attitude are discarded.
    QuaternionToEuler(&m_Rotation, &heading, &bank, &attitude);
    m_HeadingSinCos[0] = std::sin(heading);
    m_HeadingSinCos[1] = std::cos(heading);
    m_HeadingSinCos[2] = m_HeadingSinCos[0];
    m_HeadingSinCos[3] = 0.0f;
}

void CInstancingRenderObject::SetColor(float red, float green, float blue, float alpha)
{
    m_Color[0] = red;
    m_Color[1] = green;
    m_Color[2] = blue;
    m_Color[3] = alpha;
    // Has to follow the assignments, since the flags are read from m_Color.
    UpdateFlags();
}

void CInstancingRenderObject::UpdateFlags()
{
    const auto* renderer = engine ? dynamic_cast<CInstancingRenderer*>(engine->GetRenderer(RENDERER_INSTANCING)) : nullptr;
    const bool noInstancing = !renderer || renderer->GetMode() == CInstancingRenderer::MODE_NONE;
    const bool tinted = m_Color[0] < 1.0f || m_Color[1] < 1.0f || m_Color[2] < 1.0f || m_Color[3] < 1.0f;
    // The record holds a heading and no tint, so a tilt in x or z or a colour component below 1
    // needs the single path, as does an absent renderer. A colour of 1, 1, 1, 0.5 sets both flags.
    m_GeneralPath = (noInstancing || m_Rotation.x != 0.0f || m_Rotation.z != 0.0f || tinted) ? 1 : 0;
    m_Transparent = m_Color[3] < 1.0f ? 1 : 0;
}

void CInstancingRenderObject::ApplySingleTransform()
{
    const float s = m_Scale;
    m_SingleData[0] = m_SingleData[1] = m_SingleData[2] = s;
    m_SingleData[3] = 1.0f;
    D3DXMATRIX world;
    const D3DXVECTOR3 translation(m_Position[0], m_Position[1], m_Position[2]);
    D3DXMatrixAffineTransformation(&world, s, nullptr, &m_Rotation, &translation);
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!constants)
        return;
    constants->SetMatrixIfDifferent(constants->GetConstantIndex("cMtxWorld"), &world._11);
    D3DXMATRIX inverse;
    MatrixInverseOrIdentity(&inverse, &world);
    constants->SetMatrixIfDifferent(constants->GetConstantIndex("cMtxWorldInv"), &inverse._11);
}

void CInstancingRenderObject::WriteRecord(float* record) const
{
    // The twelve floats fill three four-float registers, 48 bytes, which is the step the renderer
    // uses between records.
    record[0] = m_Position[0];
    record[1] = m_Position[1];
    record[2] = m_Position[2];
    record[3] = m_Scale;
    record[4] = m_HeadingSinCos[0];
    record[5] = m_HeadingSinCos[1];
    record[6] = m_HeadingSinCos[2];
    record[7] = kRecordConstant;
    std::memcpy(record + 8, m_ColorModifier, sizeof(m_ColorModifier));
}

bool CInstancingRenderObject::RotatedBounds(D3DXVECTOR3& minimum, D3DXVECTOR3& maximum) const
{
    const CInstancingBase* base = GetBase();
    const INSTANCING_BUFFER* buffer = base ? base->m_pBuffer : nullptr;
    // On false both outputs are left as the caller passed them.
    if (!buffer)
        return false;
    float* low = &minimum.x;
    float* high = &maximum.x;
    for (int32 i = 0; i < 3; ++i) {
        // Centre 1, half extent 2 and scale 3 give -3 to 9. The position is not included.
        low[i] = (buffer->m_Center[i] - buffer->m_HalfExtents[i]) * m_Scale;
        high[i] = (buffer->m_Center[i] + buffer->m_HalfExtents[i]) * m_Scale;
    }
    D3DXQUATERNION rotation = m_Rotation;
    RotateBox(&rotation, &minimum, &maximum);
    return true;
}

void CInstancingRenderObject::WorldBounds(float minimum[3], float maximum[3]) const
{
    D3DXVECTOR3 low(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 high(0.0f, 0.0f, 0.0f);
    // The result can be ignored: without geometry the zeros remain and both corners equal the
    // position.
    RotatedBounds(low, high);
    const float* l = &low.x;
    const float* h = &high.x;
    for (int32 i = 0; i < 3; ++i) {
        minimum[i] = m_Position[i] + l[i];
        maximum[i] = m_Position[i] + h[i];
    }
}

void CInstancingRenderObject::GetCenter(D3DXVECTOR3& center)
{
    center = D3DXVECTOR3(m_Position[0], m_Position[1], m_Position[2]);
    D3DXVECTOR3 minimum;
    D3DXVECTOR3 maximum;
    if (RotatedBounds(minimum, maximum))
        center += (minimum + maximum) * 0.5f;
}

void CInstancingRenderObject::GetHalfExtent(D3DXVECTOR3& extent)
{
    extent = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 minimum;
    D3DXVECTOR3 maximum;
    if (RotatedBounds(minimum, maximum))
        extent = (maximum - minimum) * 0.5f;
}
