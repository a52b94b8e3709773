/*
 * Runs one placed instance of an effect as a list of handles, one for each sub-effect definition
 * that yields a handle. SetEffect fills the list from the effect's definitions, and the start,
 * stop, transform, data and draw calls then fan out over it, skipping null entries. Handles come
 * from the effect manager and go back to it, and the manager is reached through the engine
 * pointer, so that pointer must be set before handles are made and kept until they are released.
 * Each edit of the list also recomputes the combined pass mask.
 */
#include "render/effects/EffectRenderObject.h"

#include "platform/D3DXMath.h"
#include "render/core/RenderEngine.h"
#include "render/effects/BaseEffect.h"
#include "render/effects/BaseEffectHandle.h"
#include "render/effects/Effect.h"
#include "render/effects/EffectManager.h"

#include <algorithm>
#include <utility>

CEffectRenderObject::~CEffectRenderObject()
{
    // An earlier explicit Release does no harm here, since it leaves an empty list and no engine.
    CEffectRenderObject::Release();
}

CEffectManager* CEffectRenderObject::Manager() const
{
    // Looked up on each call, and null without an engine or when that slot holds another manager
    // type, so callers test the result.
    return engine ? dynamic_cast<CEffectManager*>(engine->GetManager(MANAGER_EFFECT)) : nullptr;
}

int32 CEffectRenderObject::GetMemoryUsage()
{
    // Capacity is counted instead of size, so reserved but unused slots are included; the effect
    // itself is left out.
    size_t bytes = sizeof(*this) + m_Handles.capacity() * sizeof(CBaseEffectHandle*);
    for (CBaseEffectHandle* handle : m_Handles)
        if (handle)
            bytes += static_cast<size_t>(handle->GetMemorySize());
    return static_cast<int32>(bytes);
}

// Sets the owner but does not store the handle: the caller must put it in m_Handles, or it is
// never returned by Release.
CBaseEffectHandle* CEffectRenderObject::NewHandle(CBaseEffect* definition)
{
    CEffectManager* effects = Manager();
    CBaseEffectHandle* handle = effects ? effects->CreateHandle(definition) : nullptr;
    if (handle)
        handle->m_pOwner = this;
    return handle;
}

void CEffectRenderObject::SetEffect(CEffect* effect, bool withHandles)
{
    m_pEffect = effect;
    // Must come before the handles are made, because NewHandle finds the manager through engine.
    // An effect without a manager leaves the present engine in place.
    engine = effect && effect->m_pManager ? effect->m_pManager->engine : engine;
    // -FLT_MAX marks a position not yet set; ComputeBounds reads it as zero.
    std::fill(std::begin(m_Transform.Position), std::end(m_Transform.Position), -FLT_MAX);
    std::fill(std::begin(m_Transform.Rotation), std::end(m_Transform.Rotation), 0.0f);
    m_Transform.Scale = 1.0f;
    m_Transform.Colour = 0xFFFFFFFFu;
    // Handles are appended to whatever the list already holds, so the object should be empty at
    // this point, as Rebuild ensures.
    if (effect && withHandles)
        for (CBaseEffect* definition : effect->GetSubEffects())
            if (definition)
                if (CBaseEffectHandle* handle = NewHandle(definition))
                    m_Handles.push_back(handle);
    UpdatePassMask();
}

int32 CEffectRenderObject::Release()
{
    // The handles go back first, while engine can still lead to the manager.
    if (CEffectManager* effects = Manager())
        for (CBaseEffectHandle* handle : m_Handles)
            effects->ReleaseHandle(handle);
    m_Handles.clear();
    m_pEffect = nullptr;
    m_pLongest = nullptr;
    engine = nullptr;
    lastFrameTime = 0;
    m_Word3 = 0;
    m_Word4 = 0;
    return 1;
}

void CEffectRenderObject::Rebuild()
{
    // Release clears both the effect and the engine, so both are saved across it. SetEffect then
    // resets the transform to its defaults, and the new handles are told of those values before
    // they start at time 0.
    CEffect* effect = m_pEffect;
    if (!effect)
        return;
    CRenderEngine* owner = engine;
    Release();
    engine = owner;
    SetEffect(effect);
    for (CBaseEffectHandle* handle : m_Handles)
        if (handle)
            handle->OnTransformChanged();
    StartAll(0);
}

void CEffectRenderObject::AddHandle(CBaseEffect* definition)
{
    if (Manager())
        if (CBaseEffectHandle* handle = NewHandle(definition))
            m_Handles.push_back(handle);
    UpdatePassMask();
}

void CEffectRenderObject::RemoveHandle(int32 index)
{
    CEffectManager* effects = Manager();
    if (effects && index >= 0 && index < static_cast<int32>(m_Handles.size())) {
        // The cached pointer is dropped before the handle returns to the pool, or it would dangle.
        // UpdateLongest picks a new one.
        if (m_pLongest == m_Handles[static_cast<size_t>(index)])
            m_pLongest = nullptr;
        effects->ReleaseHandle(m_Handles[static_cast<size_t>(index)]);
        m_Handles.erase(m_Handles.begin() + index);
    }
    UpdatePassMask();
}

// The new handle is made first, so if that fails the old one stays. With three handles and index
// 1, the new one is pushed to slot 3 and swapped into slot 1, then the old one is released from
// slot 3 and popped, leaving three in the same order. An index outside the old list leaves the new
// handle at the end.
void CEffectRenderObject::ReplaceHandle(CBaseEffect* definition, int32 index, CBaseEffect* copied)
{
    CEffectManager* effects = Manager();
    const int32 count = static_cast<int32>(m_Handles.size());
    CBaseEffectHandle* handle = effects ? NewHandle(definition) : nullptr;
    if (handle) {
        m_Handles.push_back(handle);
        if (index >= 0 && index < count) {
            std::swap(m_Handles[static_cast<size_t>(index)], m_Handles.back());
            if (copied && definition)
                definition->CopyFrom(*copied);
            if (m_pLongest == m_Handles.back())
                m_pLongest = nullptr;
            effects->ReleaseHandle(m_Handles.back());
            m_Handles.pop_back();
        }
    }
    UpdatePassMask();
}

void CEffectRenderObject::MoveHandleUp(int32 index)
{
    // Index 0 has nothing before it and is ignored, as is an index past the end.
    if (index > 0 && index < static_cast<int32>(m_Handles.size()))
        std::swap(m_Handles[static_cast<size_t>(index)], m_Handles[static_cast<size_t>(index - 1)]);
    UpdatePassMask();
}

void CEffectRenderObject::MoveHandleDown(int32 index)
{
    if (index >= 0 && index + 1 < static_cast<int32>(m_Handles.size()))
        std::swap(m_Handles[static_cast<size_t>(index)], m_Handles[static_cast<size_t>(index + 1)]);
    UpdatePassMask();
}

void CEffectRenderObject::StartAll(int32 time)
{
    for (CBaseEffectHandle* handle : m_Handles)
        if (handle)
            handle->Start(time);
}

void CEffectRenderObject::StopAll()
{
    for (CBaseEffectHandle* handle : m_Handles)
        if (handle)
            handle->Stop();
}

void CEffectRenderObject::ResetAll()
{
    for (CBaseEffectHandle* handle : m_Handles)
        if (handle)
            handle->Reset();
}

void CEffectRenderObject::FreezeAll()
{
    // Clears running as it sets frozen, so a frozen handle no longer counts in IsRunning or
    // IsFinishing.
    for (CBaseEffectHandle* handle : m_Handles)
        if (handle)
            handle->m_State = (handle->m_State & ~EFFECT_HANDLE_RUNNING) | EFFECT_HANDLE_FROZEN;
}

void CEffectRenderObject::ToggleAll()
{
    for (CBaseEffectHandle* handle : m_Handles) {
        if (!handle)
            continue;
        // A running handle keeps its running bit and gains stopping, which is the pair IsFinishing
        // looks for. Toggling again while it still runs does not restart it; only a handle that is
        // no longer running is started.
        if (handle->m_State & EFFECT_HANDLE_RUNNING)
            handle->m_State = (handle->m_State & ~EFFECT_HANDLE_FROZEN) | EFFECT_HANDLE_STOPPING |
                              EFFECT_HANDLE_RUNNING | EFFECT_HANDLE_VISIBLE;
        else
            handle->Start(0);
    }
}

void CEffectRenderObject::SendData(const void* data, uint32 bytes)
{
    if (!data)
        return;
    for (CBaseEffectHandle* handle : m_Handles)
        if (handle)
            handle->ReceiveData(data, bytes);
}

void CEffectRenderObject::SetTransform(const EFFECT_TRANSFORM* block)
{
    if (!block)
        return;
    // Stored before the handles are notified, so one that reads the transform through its owner
    // gets the new values.
    m_Transform = *block;
    for (CBaseEffectHandle* handle : m_Handles)
        if (handle)
            handle->OnTransformChanged();
}

bool CEffectRenderObject::IsRunning() const
{
    return std::any_of(m_Handles.begin(), m_Handles.end(),
                       [](const CBaseEffectHandle* h) { return h && (h->m_State & EFFECT_HANDLE_RUNNING); });
}

bool CEffectRenderObject::IsFrozen() const
{
    return std::any_of(m_Handles.begin(), m_Handles.end(),
                       [](const CBaseEffectHandle* h) { return h && (h->m_State & EFFECT_HANDLE_FROZEN); });
}

bool CEffectRenderObject::IsFinishing() const
{
    // Both bits must be on the same handle; one handle running and another merely stopping do not
    // count.
    constexpr uint32 kBoth = EFFECT_HANDLE_RUNNING | EFFECT_HANDLE_STOPPING;
    return std::any_of(m_Handles.begin(), m_Handles.end(),
                       [](const CBaseEffectHandle* h) { return h && (h->m_State & kBoth) == kBoth; });
}

void CEffectRenderObject::UpdatePassMask()
{
    // Built from zero so that bits of removed handles disappear. Render targets 0x1 and 0x4, with
    // reflection on either one, give 0x205.
    uint32 mask = 0;
    for (const CBaseEffectHandle* handle : m_Handles) {
        if (!handle || !handle->m_pDefinition)
            continue;
        mask |= handle->m_pDefinition->m_RenderTarget;
        if (handle->m_pDefinition->m_Reflect != 0)
            mask |= 0x200u;
    }
    m_Word3 = mask;
}

// Finds the handle with the largest sum of delay, duration and lifetime. Delay 100, duration 500
// and lifetime 300 give a total of 900 but a period of 600, as the period adds only the longer of
// the last two to the delay. On a tie the earlier handle wins. If every total is zero, the
// previous choice stays, or the first entry is taken when there was none.
void CEffectRenderObject::UpdateLongest()
{
    m_LongestRunning = 0;
    m_LongestPeriod = 0;
    m_LongestTotal = 0;
    for (CBaseEffectHandle* handle : m_Handles) {
        if (!m_pLongest)
            m_pLongest = handle;
        if (!handle || !handle->m_pDefinition)
            continue;
        const CBaseEffect& definition = *handle->m_pDefinition;
        const uint32 total = definition.m_Delay + definition.m_Duration + definition.m_LifeTime;
        if (total > m_LongestTotal) {
            m_pLongest = handle;
            m_LongestTotal = total;
            m_LongestPeriod = definition.m_Delay + std::max(definition.m_Duration, definition.m_LifeTime);
            m_LongestRunning = static_cast<uint32>(handle->m_SinceStart);
        }
    }
}

void CEffectRenderObject::ComputeBounds(D3DXVECTOR3& minimum, D3DXVECTOR3& maximum) const
{
    // With no handles, both corners stay at the world origin, whatever the object's position.
    minimum = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    maximum = minimum;
    auto placed = [](float value) { return value == -FLT_MAX ? 0.0f : value; };
    const D3DXVECTOR3 position(placed(m_Transform.Position[0]), placed(m_Transform.Position[1]),
                               placed(m_Transform.Position[2]));
    const D3DXQUATERNION rotation(m_Transform.Rotation[0], m_Transform.Rotation[1], m_Transform.Rotation[2],
                                  m_Transform.Rotation[3]);
    D3DXMATRIX world;
    D3DXMatrixAffineTransformation(&world, m_Transform.Scale, nullptr, &rotation, &position);
    bool first = true;
    for (const CBaseEffectHandle* handle : m_Handles) {
        // A null handle, or one without a definition, keeps zero corners and so adds the object's
        // own position to the box.
        float low[3] = {};
        float high[3] = {};
        if (handle && handle->m_pDefinition)
            handle->m_pDefinition->GetBounds(low, high);
        const D3DXVECTOR3 localLow(low[0], low[1], low[2]);
        const D3DXVECTOR3 localHigh(high[0], high[1], high[2]);
        D3DXVECTOR3 a;
        D3DXVECTOR3 b;
        D3DXVec3TransformCoord(&a, &localLow, &world);
        D3DXVec3TransformCoord(&b, &localHigh, &world);
        // The first handle replaces the initial zeros; merging with them would stretch every box
        // to the world origin.
        if (first) {
            minimum = a;
            maximum = b;
            first = false;
            continue;
        }
        minimum = D3DXVECTOR3(std::min(minimum.x, a.x), std::min(minimum.y, a.y), std::min(minimum.z, a.z));
        maximum = D3DXVECTOR3(std::max(maximum.x, b.x), std::max(maximum.y, b.y), std::max(maximum.z, b.z));
    }
}

void CEffectRenderObject::GetCenter(D3DXVECTOR3& center)
{
    D3DXVECTOR3 minimum;
    D3DXVECTOR3 maximum;
    ComputeBounds(minimum, maximum);
    // Corners of -2 and 6 on an axis give a centre of 2, and GetHalfExtent gives 4.
    center = D3DXVECTOR3(minimum.x + (maximum.x - minimum.x) * 0.5f, minimum.y + (maximum.y - minimum.y) * 0.5f,
                         minimum.z + (maximum.z - minimum.z) * 0.5f);
}

void CEffectRenderObject::GetHalfExtent(D3DXVECTOR3& extent)
{
    D3DXVECTOR3 minimum;
    D3DXVECTOR3 maximum;
    ComputeBounds(minimum, maximum);
    extent = D3DXVECTOR3((maximum.x - minimum.x) * 0.5f, (maximum.y - minimum.y) * 0.5f,
                         (maximum.z - minimum.z) * 0.5f);
}

void CEffectRenderObject::Draw(uint32 passMask)
{
    if (!engine || m_Handles.empty() || !Manager())
        return;
    // The top byte of the colour is its alpha, so 0x00FFFFFF skips the whole object. The pass mask
    // is not tested here but handed on to each handle.
    if ((m_Transform.Colour >> 24) == 0)
        return;
    for (CBaseEffectHandle* handle : m_Handles)
        if (handle)
            handle->Draw(passMask);
}

bool IsEffectFinishedLoading(const CEffectRenderObject* object)
{
    // No object or no effect counts as finished, so a caller waiting on this is not held up by
    // something that will never load.
    return !object || !object->GetEffect() || object->GetEffect()->IsReady();
}
