/*
 * Runs one instance of an effect inside a configuration tree and opens the effect's definitions to
 * property calls. The data half keeps the file name and the effect pointer, which a node's Create
 * fills from the effect manager. Update must come before Render: it applies the transforms, takes,
 * starts, stops or gives back the render object, and raises a pending bit that Render clears when
 * it queues the object. Property calls work on the same render object, and a query can create it
 * before Update does.
 */
#include "render/config/EffectConfig.h"

#include "engine/base/InOut.h"
#include "render/config/RootConfig.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/effects/BaseEffect.h"
#include "render/effects/BaseEffectHandle.h"
#include "render/effects/Effect.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderObject.h"
#include "render/renderers/Renderer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// A text value up to its terminator or the value's end.
std::string TextOf(const uint8* value, uint32 size)
{
    if (!value)
        return std::string();
    const auto* text = reinterpret_cast<const char*>(value);
    return std::string(text, strnlen(text, size));
}

// The bits must all be set on one handle: asking for RUNNING | STOPPING finds a handle that has
// both, not one of each. A null object, or one without handles, answers false.
bool AnyHandle(const CEffectRenderObject* object, uint32 bits)
{
    if (!object)
        return false;
    const std::vector<CBaseEffectHandle*>& handles = object->GetHandles();
    return std::any_of(handles.begin(), handles.end(),
                       [bits](const CBaseEffectHandle* h) { return h && (h->m_State & bits) == bits; });
}

CEffectManager* ManagerOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CEffectManager*>(engine->GetManager(MANAGER_EFFECT)) : nullptr;
}
} // namespace

CEffectManager* CEffectConfigData::EffectManager() const
{
    return ManagerOf(m_pEngine);
}

uint32 CEffectConfigData::GetMemorySize() const
{
    return sizeof(CEffectConfigData) + static_cast<uint32>(m_FileName.GetLength()) + SumDataMemorySize(m_Transformer);
}

void CEffectConfigData::Reset()
{
    m_FileName = CZQString();
    CConfigTransformData::Reset();
}

bool CEffectConfigData::Serialize(CInOut& archive)
{
    archive.SerializeEscapedString("m_FileName", m_FileName, CInOut::OPTIONAL);
    return CConfigTransformData::Serialize(archive);
}

bool CEffectConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    if (PropertyNumber(id) == 128) {
        // The length counts the terminator, so "abc" answers 4 bytes. The pointer leads into
        // m_FileName and holds only until the name changes.
        size = static_cast<uint32>(m_FileName.GetLength() + 1);
        data = reinterpret_cast<const uint8*>(m_FileName.GetString());
        return true;
    }
    return CConfigTransformData::GetProperty(id, size, data);
}

bool CEffectConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    switch (PropertyNumber(id)) {
    case 128:
    case 173:
        m_FileName = TextOf(value, size).c_str();
        return true;
    case 174: {
        std::string name = TextOf(value, size);
        if (name.empty())
            name = m_FileName.GetString();
        CEffectManager* effects = EffectManager();
        if (!effects || !effects->SaveEffectAs(name.c_str(), m_FileName.GetString()))
            return false;
        // The new name is taken over only after the save worked; a failed save leaves the data as
        // it was.
        m_FileName = name.c_str();
        return true;
    }
    case 175:
        m_FileName = CZQString();
        // Nothing is released here: when the change comes through the node, its SetProperty has
        // already given the effect back to the manager.
        m_pEffect = nullptr;
        return true;
    case 0:
    case 8:
    case 9:
    case 10:
        return CConfigTransformData::SetProperty(id, value, size);
    default:
        return false;
    }
}

bool CEffectConfig::IsValid() const
{
    const CEffect* effect = GetEffect();
    return CConfigTransform::IsValid() && (!effect || effect->IsReady());
}

CEffect* CEffectConfig::GetEffect() const
{
    const CEffectConfigData* data = GetData();
    return data ? data->m_pEffect : nullptr;
}

bool CEffectConfig::IsEffectReady() const
{
    const CEffect* effect = GetEffect();
    return effect && effect->IsReady();
}

void CEffectConfig::ReleaseRenderObject()
{
    CEffectManager* effects = m_pData ? ManagerOf(m_pData->m_pEngine) : nullptr;
    if (m_pObject && effects)
        effects->ReleaseRenderObject(m_pObject);
    m_pObject = nullptr;
}

int32 CEffectConfig::Reset()
{
    ReleaseRenderObject();
    m_EffectFlags = 0;
    m_HandleCount = 0;
    return CConfigTransform::Reset();
}

void CEffectConfig::Create()
{
    CConfigTransform::Create();
    CEffectConfigData* data = GetData();
    // The first node to get here fetches the effect, and later ones on the same data find it set.
    // A new file therefore needs m_pEffect cleared first, as the node's SetProperty does for 173.
    if (!data || data->m_pEffect || data->m_FileName.GetLength() == 0)
        return;
    if (CEffectManager* effects = data->EffectManager())
        data->m_pEffect = effects->GetEffect(data->m_FileName.GetString());
}

CEffectRenderObject* CEffectConfig::TakeRenderObject()
{
    // The object is made once and reused until it is released. The result stays null while there
    // is no manager or effect, so callers check it.
    if (m_pObject)
        return m_pObject;
    CEffectManager* effects = m_pData ? ManagerOf(m_pData->m_pEngine) : nullptr;
    if (effects && GetEffect())
        m_pObject = effects->CreateRenderObject(GetEffect());
    return m_pObject;
}

int32 CEffectConfig::Update(const CRenderObjectState& record)
{
    if (!IsEffectReady())
        return 0;
    // Cleared before the work starts, so that each early return below leaves nothing for Render to
    // queue.
    m_EffectFlags &= static_cast<uint8>(~kRenderPending);
    CRenderObjectState state = record;
    const bool ok = ApplyTransformers(state, false, true, false) == 1;
    // Off means that a sequence drives the node and has no activation open, or that the
    // transformers did not return 1.
    const bool off = ((m_Flags & kSequenceDriven) && m_ActivationCount == 0) || !ok;
    if (off) {
        if (!m_pObject)
            return 0;
        // Switched off, the object goes back at once if no handle is running or the effect is
        // shared, unless it was made for a query. Otherwise it is still placed and drawn below,
        // and StopAll is called as long as no single handle is both running and stopping.
        if (!AnyHandle(m_pObject, EFFECT_HANDLE_RUNNING) || GetEffect()->IsShared()) {
            if (!(m_EffectFlags & kMadeForQuery))
                ReleaseRenderObject();
            return 0;
        }
        // Let it run out.
        if (!AnyHandle(m_pObject, EFFECT_HANDLE_RUNNING | EFFECT_HANDLE_STOPPING))
            m_pObject->StopAll();
    } else if (GetEffect()->IsEndless() &&
               !(AnyHandle(m_pObject, EFFECT_HANDLE_RUNNING) || AnyHandle(m_pObject, EFFECT_HANDLE_FROZEN))) {
        // Only an endless effect starts by itself, and only when no handle is running or frozen; a
        // missing object counts as neither. The start waits for loading to finish, and the test
        // repeats on later updates, so an object taken now can start then.
        if (!TakeRenderObject())
            return 0;
        if (IsEffectFinishedLoading(m_pObject) && m_pObject->GetEffect())
            m_pObject->StartAll(0);
    }
    if (!m_pObject)
        return 0;
    if (m_pObject->GetEffect() && !m_pObject->GetEffect()->IsReady())
        return 0;
    // Once the parent root has a mark time, the effect fades out; -1 means no mark. A root further
    // up is not looked at.
    if (const auto* root = dynamic_cast<const CRootConfig*>(m_pParent); root && root->m_MarkTime != -1) {
        const uint32 d = (root->EngineTime() - static_cast<uint32>(root->m_MarkTime)) / 8;
        const uint32 alpha = state.m_Colour >> 24;
        // One step of alpha goes for every 8 units of engine time: from alpha 255, 800 units give
        // d = 100 and leave 155, and from 2040 units on it is 0. The comparison keeps the
        // subtraction from wrapping, and the low 24 colour bits stay.
        state.m_Colour = (state.m_Colour & 0x00FFFFFFu) | ((alpha > d ? alpha - d : 0u) << 24);
    }
    EFFECT_TRANSFORM block;
    std::memcpy(block.Position, state.m_Position, sizeof(block.Position));
    std::memcpy(block.Rotation, state.m_Rotation, sizeof(block.Rotation));
    block.Scale = state.m_Scale;
    block.Flags = state.m_RenderFlags;
    block.Colour = state.m_Colour;
    m_pObject->SetTransform(&block);
    m_EffectFlags |= kRenderPending;
    return 1;
}

void CEffectConfig::Render(const CRenderObjectState& state)
{
    (void)state;
    if (!(m_EffectFlags & kRenderPending))
        return;
    m_EffectFlags &= static_cast<uint8>(~kRenderPending);
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    if (CRenderer* renderer = engine && m_pObject ? engine->GetRenderer(RENDERER_EFFECT) : nullptr)
        renderer->AddObject(m_pObject);
}

int32 CEffectConfig::PushData(int32 kind, const uint8* data, uint32 size)
{
    if (kind != CONFIG_EFFECT || !m_pData || !m_pObject || !data)
        return 0;
    m_pObject->SendData(data, size);
    return 1;
}

bool CEffectConfig::Answer(uint32 value, uint32& length, const uint8*& data)
{
    // The caller gets a pointer, so the value is parked in a member. The next call of Answer
    // overwrites it; copy it before asking again.
    m_Answer = value;
    length = 4;
    data = reinterpret_cast<const uint8*>(&m_Answer);
    return true;
}

bool CEffectConfig::AnswerBounds(int32 property, uint32& length, const uint8*& data)
{
    CRenderObjectState state;
    state.m_Colour = 0;
    const uint32 flags = m_Flags;
    // The sequence flag is lifted so that a node no sequence has activated can still be measured.
    // It is put back before the result is tested, so a failure cannot leave it cleared.
    m_Flags &= ~kSequenceDriven;
    const bool ok = ApplyTransformers(state, false, true, false) == 1;
    m_Flags = flags;
    if (!ok)
        return false;
    EFFECT_TRANSFORM block;
    std::memcpy(block.Position, state.m_Position, sizeof(block.Position));
    std::memcpy(block.Rotation, state.m_Rotation, sizeof(block.Rotation));
    block.Scale = state.m_Scale;
    m_pObject->SetTransform(&block);
    D3DXVECTOR3 value;
    if (CZQ3DConfigData::PropertyNumber(property) == 6)
        m_pObject->GetCenter(value);
    else
        m_pObject->GetHalfExtent(value);
    m_Bounds[0] = value.x;
    m_Bounds[1] = value.y;
    m_Bounds[2] = value.z;
    length = sizeof(m_Bounds);
    data = reinterpret_cast<const uint8*>(m_Bounds);
    return true;
}

bool CEffectConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    if (!m_pObject) {
        CEffectManager* effects = m_pData ? ManagerOf(m_pData->m_pEngine) : nullptr;
        const CEffectConfigData* own = GetData();
        // Made from the file name, not from m_pEffect, so a query does not depend on Create having
        // run. This happens for any property number, even one that the base class answers.
        if (effects && own)
            m_pObject = effects->CreateRenderObject(own->m_FileName.GetString());
        if (!m_pObject)
            return false;
        // Keeps Update from giving the object back while the node is off; the bit lasts until
        // Reset.
        m_EffectFlags |= kMadeForQuery;
    }
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    const uint32 index = CZQ3DConfigData::PropertyIndex(property);
    const std::vector<CBaseEffectHandle*>& handles = m_pObject->GetHandles();
    CEffect* effect = m_pObject->GetEffect();
    switch (number) {
    case 6:
    case 7:
        return AnswerBounds(property, length, data);
    case 176:
        m_HandleCount = static_cast<int32>(handles.size());
        length = 4;
        data = reinterpret_cast<const uint8*>(&m_HandleCount);
        return true;
    case 177:
        m_pObject->UpdateLongest();
        return Answer(m_pObject->GetLongestRunning(), length, data);
    case 178:
        m_pObject->UpdateLongest();
        return Answer(m_pObject->GetLongestPeriod(), length, data);
    case 185:
        m_pObject->UpdateLongest();
        return Answer(m_pObject->GetLongestTotal(), length, data);
    case 184:
        if (!effect)
            return false;
        m_ByteAnswer = effect->IsEndless() ? 1 : 0;
        length = 1;
        data = &m_ByteAnswer;
        return true;
    case 186: {
        if (!effect || index >= effect->GetSubEffects().size() || !effect->GetSubEffects()[index])
            return false;
        return Answer(effect->GetSubEffects()[index]->m_EffectType, length, data);
    }
    default:
        break;
    }
    if (number >= 187 && number <= 253) {
        // These numbers are parameters of the definition behind the handle at index. The length
        // and the pointer are the ones the definition hands out.
        if (index >= handles.size() || !handles[index] || !handles[index]->m_pDefinition)
            return false;
        const void* value = nullptr;
        uint32 bytes = 0;
        if (!handles[index]->m_pDefinition->GetParameter(number, value, bytes))
            return false;
        length = bytes;
        data = static_cast<const uint8*>(value);
        return true;
    }
    return CConfig::GetProperty(property, length, data);
}

bool CEffectConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    const uint32 index = CZQ3DConfigData::PropertyIndex(property);
    CEffectConfigData* own = GetData();
    if (number == 173 || number == 175) {
        // The order matters: the render object goes back while its effect still exists, then the
        // effect is released, and only then does the base call below run. Clearing m_pEffect lets
        // Create fetch the effect of the new name.
        Reset();
        if (own && own->m_pEffect) {
            if (CEffectManager* effects = own->EffectManager())
                effects->ReleaseEffect(own->m_pEffect);
            own->m_pEffect = nullptr;
        }
    }
    const bool base = CConfig::SetProperty(property, value, length);
    CEffect* effect = GetEffect();
    if (number >= 187 && number <= 253) {
        const std::vector<CBaseEffectHandle*>* handles = m_pObject ? &m_pObject->GetHandles() : nullptr;
        if (handles && index < handles->size() && (*handles)[index] && (*handles)[index]->m_pDefinition)
            return (*handles)[index]->m_pDefinition->SetParameter(number, value, length) || base;
        return base;
    }
    int32 number32 = 0;
    // A value shorter than 4 bytes leaves number32 at 0. Case 167 then still starts with 0, while
    // 179, 180 and 186 refuse.
    const bool hasInt = value && length >= 4;
    if (hasInt)
        std::memcpy(&number32, value, 4);
    CEffectManager* effects = own ? own->EffectManager() : nullptr;
    switch (number) {
    case 128:
    case 173:
        Create();
        return base;
    case 167:
        if (!m_pObject)
            return false;
        m_pObject->ResetAll();
        m_pObject->StartAll(number32);
        return true;
    case 168:
        if (!m_pObject)
            return false;
        m_pObject->StopAll();
        return true;
    case 169:
        if (!m_pObject)
            return false;
        // Running is taken off and frozen put on. Update counts a frozen handle as busy, so an
        // endless effect is not started again behind the freeze.
        for (CBaseEffectHandle* handle : m_pObject->GetHandles())
            if (handle)
                handle->m_State = (handle->m_State & ~EFFECT_HANDLE_RUNNING) | EFFECT_HANDLE_FROZEN;
        return true;
    case 170:
        if (!m_pObject)
            return false;
        for (CBaseEffectHandle* handle : m_pObject->GetHandles()) {
            if (!handle)
                continue;
            if (handle->m_State & EFFECT_HANDLE_RUNNING)
                handle->m_State = (handle->m_State | EFFECT_HANDLE_STOPPING | EFFECT_HANDLE_RUNNING |
                                   EFFECT_HANDLE_VISIBLE) & ~EFFECT_HANDLE_FROZEN;
            else
                handle->Start(0);
        }
        return true;
    case 171:
        if (!m_pObject)
            return false;
        m_pObject->ResetAll();
        return true;
    case 179: {
        if (!effect || !hasInt)
            return false;
        // The effect's list and the handle list are changed together, because an index addresses a
        // sub-effect for 186 and a handle for 187 to 253.
        CBaseEffect* definition = effect->AddSubEffect(static_cast<uint32>(number32));
        if (!definition)
            return false;
        if (m_pObject)
            m_pObject->AddHandle(definition);
        return true;
    }
    case 180:
        if (!effect || !hasInt)
            return false;
        effect->RemoveSubEffect(number32);
        if (m_pObject)
            m_pObject->RemoveHandle(number32);
        return true;
    case 182:
    case 183:
        // Without an effect or a full value the move is skipped but reported as done, unlike 179
        // and 180, which refuse.
        if (!effect || !hasInt)
            return true;
        if (number == 182) {
            effect->MoveSubEffectUp(number32);
            if (m_pObject)
                m_pObject->MoveHandleUp(number32);
        } else {
            effect->MoveSubEffectDown(number32);
            if (m_pObject)
                m_pObject->MoveHandleDown(number32);
        }
        return true;
    case 186: {
        if (!effect || !hasInt || index >= effect->GetSubEffects().size())
            return false;
        const CBaseEffect* current = effect->GetSubEffects()[index];
        if (current && current->m_EffectType == static_cast<uint32>(number32))
            return true;
        // The manager replaces the definition and every render object's handle.
        return effects && effects->ReplaceSubEffect(effect, static_cast<uint32>(number32), static_cast<int32>(index));
    }
    default:
        return base;
    }
}
