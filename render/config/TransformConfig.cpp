/*
 * Runs a node's list of transforms over a render state and keeps that list in step with its data.
 * ApplyTransformers passes one state record through the transforms in list order, and the first
 * that refuses ends the branch unless the debug switches tolerate it. The editing functions change
 * two parallel lists, the runtime children and their data, which must keep the same order because
 * one index addresses both. The point conversions run only the orientation transforms over an
 * identity state and turn the result into a matrix.
 */
#include "render/config/TransformConfig.h"

#include "engine/base/Geometry3D.h"
#include "engine/base/InOut.h"
#include "render/config/ConfigManager.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"

#include <cstring>

namespace
{
// Bit 31 of the render flags: a colour transform has written the colour.
// Bit 1 of the engine's configuration debug word paints refused branches.
constexpr uint32 kColourWritten = 0x80000000u;
constexpr uint32 kDebugPaintRefused = 0x2;
constexpr uint32 kRefusedColour = 0xFF0000FFu;

uint32 DebugSwitches(const CConfig& node)
{
    const CRenderEngine* engine = node.m_pData ? node.m_pData->m_pEngine : nullptr;
    return engine ? engine->m_ConfigDebugSwitches : 0;
}

CRenderObjectState IdentityState()
{
    // Only the fields that StateMatrix reads are set here; the others keep what the record's
    // constructor gives them.
    CRenderObjectState state;
    state.m_Position[0] = state.m_Position[1] = state.m_Position[2] = 0.0f;
    state.m_Rotation[0] = state.m_Rotation[1] = state.m_Rotation[2] = 0.0f;
    state.m_Rotation[3] = 1.0f;
    state.m_Scale = 1.0f;
    return state;
}

D3DXMATRIX StateMatrix(const CRenderObjectState& state, bool withTranslation)
{
    D3DXMATRIX scale;
    D3DXMATRIX rotation;
    D3DXMATRIX translation;
    D3DXMatrixScaling(&scale, state.m_Scale, state.m_Scale, state.m_Scale);
    const D3DXQUATERNION q(state.m_Rotation[0], state.m_Rotation[1], state.m_Rotation[2], state.m_Rotation[3]);
    D3DXMatrixRotationQuaternion(&rotation, &q);
    if (withTranslation)
        D3DXMatrixTranslation(&translation, state.m_Position[0], state.m_Position[1], state.m_Position[2]);
    else
        translation = *GetIdentityMatrix();
    D3DXMATRIX scaled;
    // D3DX multiplies row vectors, so the leftmost matrix acts first: scale, rotation, then
    // translation. With scale 2 and position (5,0,0) the point (1,0,0) lands on (7,0,0);
    // translating first would give (12,0,0).
    D3DXMatrixMultiply(&scaled, &scale, &rotation);
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, &scaled, &translation);
    return out;
}
} // namespace

bool CTransformConfigData::Serialize(CInOut& archive)
{
    archive.SerializeUIntMember("m_Conditions", m_Conditions, CInOut::OPTIONAL);
    return SerializeConfigHeader(archive, true);
}

bool CTransformConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    // One static serves all nodes, so the returned pointer holds its value only until the next
    // call for property 51 or 52. Callers copy it at once.
    static uint32 s_Value = 0;
    switch (PropertyNumber(id)) {
    case 51:
        s_Value = static_cast<uint32>(m_TypeId);
        break;
    case 52:
        s_Value = m_Conditions;
        break;
    default:
        return CZQ3DConfigData::GetProperty(id, size, data);
    }
    size = sizeof(s_Value);
    data = reinterpret_cast<const uint8*>(&s_Value);
    return true;
}

bool CTransformConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    switch (PropertyNumber(id)) {
    case 52:
        if (!value || size < sizeof(m_Conditions))
            return false;
        std::memcpy(&m_Conditions, value, sizeof(m_Conditions));
        return true;
    // The type is fixed at construction: a write to it is accepted and ignored.
    case 51:
        return true;
    default:
        return CZQ3DConfigData::SetProperty(id, value, size);
    }
}

bool CTransformConfig::ConditionHolds(const CRenderObjectState& state) const
{
    const auto* data = static_cast<const CTransformConfigData*>(m_pData);
    // One shared bit is enough. A mask of 6 accepts a state with 2 and refuses one with 1.
    return !data || data->m_Conditions == 0 || (data->m_Conditions & state.m_Conditions) != 0;
}

int32 CTransformConfig::ApplyTransform(CRenderObjectState& state)
{
    return ConditionHolds(state) ? 1 : 0;
}

int32 CConfigTransform::ApplyFrameTransformers(CRenderObjectState& state)
{
    const CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    // Debug bit 0 does two things at once: inactive sequence nodes are still processed, and a
    // refusing transform no longer stops the list.
    const bool debug = engine && (engine->m_ConfigDebugSwitches & 1u) != 0;
    return ApplyTransformers(state, false, debug, debug);
}

int32 CConfigTransform::ApplyTransformers(CRenderObjectState& state, bool keepColor, bool updateInactive,
                                          bool tolerateFailures)
{
    if (m_Flags & kHidden)
        return 0;
    bool ok = true;
    // A sequence-driven node draws only while something has activated it. In the debug case it
    // carries on but is marked as refused.
    if ((m_Flags & kSequenceDriven) && m_ActivationCount == 0) {
        if (!updateInactive)
            return 0;
        ok = false;
    }
    for (CConfig* child : m_Transformers) {
        // A file may file any node type under the list: only transforms act.
        auto* transform = dynamic_cast<CTransformConfig*>(child);
        if (!transform)
            continue;
        if (transform->ApplyTransform(state) != 1) {
            // Transforms earlier in the list have already changed the state at this point, so
            // after a 0 the caller can't count on its old contents.
            if (!tolerateFailures)
                return 0;
            ok = false;
        }
    }
    // The flags are read after the loop because the transforms themselves set the colour bit.
    const uint32 flags = state.m_RenderFlags;
    // When no transform has written a colour, the red, green and blue are set to white and the
    // alpha is kept: 0x80123456 becomes 0x80FFFFFF.
    if (!(flags & kColourWritten) && !keepColor)
        state.m_Colour = (state.m_Colour & 0xFF000000u) | 0xFFFFFFu;
    // Reached with ok false only if the caller tolerated the refusal. Through
    // ApplyFrameTransformers that takes debug bits 0 and 1 together, a switch value of 3.
    if (!ok && (DebugSwitches(*this) & kDebugPaintRefused)) {
        state.m_Colour = kRefusedColour;
        state.m_RenderFlags = flags | kColourWritten;
    }
    return 1;
}

bool CConfigTransform::AddTransformer(CConfigTransform* node, int32 type)
{
    auto* data = node ? dynamic_cast<CConfigTransformData*>(node->m_pData) : nullptr;
    CConfigManager* manager = data ? data->m_pManager : nullptr;
    if (!manager)
        return false;
    CConfig* child = manager->AddChildConfig(type, node);
    if (!child)
        return false;
    // A child without data could not be mirrored in the data list, so it is handed back before
    // either list changes.
    if (!child->m_pData) {
        manager->ReleaseConfig(child);
        return false;
    }
    CZQ3DConfigData::AppendDataChild(child->m_pData, data, data->m_Transformer);
    node->m_Transformers.push_back(child);
    // Growing and shrinking can move the array, so the list must not be edited while
    // ApplyTransformers walks it.
    node->m_Transformers.shrink_to_fit();
    return true;
}

bool CConfigTransform::SwapTransformers(uint32 first, uint32 second, CConfigTransform* node)
{
    auto* data = node ? dynamic_cast<CConfigTransformData*>(node->m_pData) : nullptr;
    if (!data || !CZQ3DConfigData::SwapDataChildren(data->m_Transformer, first, second))
        return false;
    std::vector<CConfig*>& array = node->m_Transformers;
    // The data list decides whether the swap succeeds; the runtime list follows when it has both
    // positions.
    if (first < array.size() && second < array.size())
        std::swap(array[first], array[second]);
    return true;
}

bool CConfigTransform::RemoveTransformer(CConfigTransform* node, uint32 index)
{
    auto* data = node ? dynamic_cast<CConfigTransformData*>(node->m_pData) : nullptr;
    if (!data || index >= node->m_Transformers.size())
        return false;
    // The runtime child reads its data while it is released: it goes first.
    std::vector<CConfig*>& array = node->m_Transformers;
    CConfig* child = array[index];
    array.erase(array.begin() + index);
    array.shrink_to_fit();
    if (CConfigManager* manager = data->m_pManager)
        manager->ReleaseConfig(child);
    data->RemoveDataChild(data->m_Transformer, index);
    return true;
}

void CConfigTransform::ApplyOrientations(CConfigTransform* node, CRenderObjectState& state)
{
    if (!node || (node->m_Flags & kHidden))
        return;
    // Other transform types are passed over, so a node placed by a bone link converts points as if
    // it were not linked.
    for (CConfig* child : node->m_Transformers)
        if (child && child->GetType() == CONFIG_ORIENTATION_TRANSFORM)
            static_cast<CTransformConfig*>(child)->ApplyTransform(state);
}

void CConfigTransform::LocalToWorld(float point[3], CConfigTransform* node)
{
    // Only this node's own list is used; its parents are not consulted. A null or hidden node
    // leaves the identity state, and the point comes back unchanged.
    CRenderObjectState state = IdentityState();
    ApplyOrientations(node, state);
    const D3DXMATRIX m = StateMatrix(state, true);
    const D3DXVECTOR3 in(point[0], point[1], point[2]);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &in, &m);
    point[0] = out.x;
    point[1] = out.y;
    point[2] = out.z;
}

void CConfigTransform::WorldToLocal(CConfigTransform* node, float point[3], bool isDirection)
{
    CRenderObjectState state = IdentityState();
    ApplyOrientations(node, state);
    // A direction has no position, so the translation is left out, but the scale still counts:
    // under scale 2 the direction (2,0,0) becomes (1,0,0).
    const D3DXMATRIX m = StateMatrix(state, !isDirection);
    D3DXMATRIX inverse;
    MatrixInverseOrIdentity(&inverse, &m);
    const D3DXVECTOR3 in(point[0], point[1], point[2]);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &in, &inverse);
    point[0] = out.x;
    point[1] = out.y;
    point[2] = out.z;
}
