/*
 * Keeps the clock and state bits that handles share and answers which pass, technique and shader
 * they draw with. Bind ties a handle to a definition and its engine and ends in Reset, Start sets
 * it running, and Update moves the age by the step UpdateTiming measured. Without a definition the
 * step is 0 and nothing may be drawn.
 */
#include "render/effects/BaseEffectHandle.h"

#include "render/core/RenderEngine.h"
#include "render/effects/BaseEffect.h"

#include <algorithm>
#include <cfloat>

uint32 CBaseEffectHandle::CurrentTime() const
{
    return m_pEngine ? static_cast<uint32>(m_pEngine->m_TotalTime) : 0u;
}

void CBaseEffectHandle::ForgetPosition()
{
    m_CachedPosition[0] = m_CachedPosition[1] = m_CachedPosition[2] = -FLT_MAX;
}

void CBaseEffectHandle::Bind(CBaseEffect* definition)
{
    m_pDefinition = definition;
    m_pEngine = definition ? definition->m_pEngine : nullptr;
    Reset();
}

void CBaseEffectHandle::Reset()
{
    ForgetPosition();
    m_Age = m_pDefinition ? -static_cast<int32>(m_pDefinition->m_Delay) : 0;
    m_SinceStart = 0;
    m_Clock = 0;
    m_LastTime = CurrentTime();
    m_Step = 0;
    // Leaves only STOPPING of the five bits, so a handle that was reset neither advances nor draws
    // until Start.
    m_State = (m_State & ~0x1Du) | EFFECT_HANDLE_STOPPING;
}

void CBaseEffectHandle::Start(int32 time)
{
    // The age is negative while the delay lasts: Start(100) with a delay of 300 gives an age of
    // -200 and a clock of 0.
    m_Age = time - (m_pDefinition ? static_cast<int32>(m_pDefinition->m_Delay) : 0);
    m_LastTime = CurrentTime();
    m_SinceStart = time;
    m_Step = 0;
    m_Clock = std::max(m_Age, 0);
    ForgetPosition();
    m_State = (m_State & ~0x03u) | 0x1Cu;
}

void CBaseEffectHandle::Stop()
{
    // Reset leaves STOPPING set, so this return also keeps Stop from switching a reset handle back
    // to running and visible.
    if (m_State & EFFECT_HANDLE_STOPPING)
        return;
    // RUNNING and VISIBLE stay on, so a stopping handle moves and draws until Reset.
    m_State = (m_State & ~0x11u) | 0x0Eu;
}

void CBaseEffectHandle::UpdateTiming()
{
    if (!m_pEngine)
        return;
    uint32 step = 0;
    if (m_pDefinition && m_pDefinition->m_Bound && m_pDefinition->m_Loop)
        step = static_cast<uint32>(m_pEngine->m_FrameTime);
    else
        step = CurrentTime() - m_LastTime;
    m_LastTime = CurrentTime();
    uint32 cycle = 0;
    if (m_pDefinition)
        cycle = std::max(m_pDefinition->m_LifeTime, m_pDefinition->m_Duration) + m_pDefinition->m_Delay;
    // With a life of 1000, a duration of 500 and a delay of 200, a gap of 5000 advances the handle
    // by 1200.
    m_Step = std::min(step, cycle);
}

int32 CBaseEffectHandle::Update(int32 value)
{
    (void)value;
    UpdateTiming();
    if ((m_State & (EFFECT_HANDLE_RUNNING | EFFECT_HANDLE_FROZEN)) != EFFECT_HANDLE_RUNNING || m_Step == 0)
        return 0;
    m_Age += static_cast<int32>(m_Step);
    m_SinceStart += static_cast<int32>(m_Step);
    return 1;
}

CShader* CBaseEffectHandle::GetDrawShader() const
{
    if (!m_pDefinition)
        return nullptr;
    return m_pDefinition->m_pTextures[1] ? m_pDefinition->m_pNormalShader : m_pDefinition->m_pShader;
}

bool CBaseEffectHandle::IsLooping() const
{
    return m_pDefinition && m_pDefinition->m_Loop != 0;
}

int32 CBaseEffectHandle::GetTechnique() const
{
    if (!m_pDefinition)
        return -1;
    switch (m_pDefinition->m_RenderTarget) {
    case 0x80:
        return 4;
    case 0x200:
        return 8;
    case 0x400:
        return 7;
    case 0x20000:
        return static_cast<int32>(m_pDefinition->m_Blending);
    case 0x40000:
        return 10;
    case 0x80000:
        return 9;
    case 0x100000:
        return 5;
    case 0x200000:
        return 6;
    default:
        return -1;
    }
}

bool CBaseEffectHandle::IsInPass(uint32 mask) const
{
    if (!m_pDefinition)
        return false;
    return (mask & m_pDefinition->m_RenderTarget) != 0 || (mask & static_cast<uint32>(m_pDefinition->m_Reflect)) != 0;
}

bool CBaseEffectHandle::CanDraw(uint32 mask) const
{
    return m_pDefinition && m_pDefinition->m_Enabled && IsInPass(mask) && (m_State & 0x05u) != 0 &&
           (m_State & EFFECT_HANDLE_VISIBLE) != 0;
}
