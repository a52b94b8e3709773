/*
 * Keeps render targets alive for reuse and decides when they go. Defining a target by name or
 * taking one as an output sets its defined mark; releasing it only clears the mark, so it can be
 * handed out again until a periodic sweep finds it neither marked nor used. The pool owns its
 * targets, so pointers held elsewhere end with them.
 */
#include "render/posteffects/PostEffectResources.h"

#include "render/posteffects/PostEffect.h"
#include "render/posteffects/PostEffectTarget.h"

#include <algorithm>
#include <cstdio>

CPostEffectResources::~CPostEffectResources()
{
    DeleteAll();
}

CPostEffectTarget* CPostEffectResources::FindTarget(const std::string& name) const
{
    for (CPostEffectTarget* target : m_Targets) {
        if (target->GetName() == name)
            return target;
    }
    return nullptr;
}

CPostEffectTarget* CPostEffectResources::FindOrCreateTarget(CRenderEngine* engine,
                                                            const RENDERTARGET_DESC& description, int32 mode,
                                                            bool depthRequired)
{
    CPostEffectTarget* target = FindTarget(description.Name);
    if (!target) {
        target = new CPostEffectTarget(engine, description, mode);
        m_Targets.push_back(target);
    }
    target->SetName(description.Name);
    target->SetDefined(true);
    target->SetMode(mode);
    target->SetDepthRequired(depthRequired);
    return target;
}

CPostEffectTarget* CPostEffectResources::AcquireTarget(RENDERTARGET_DESC description, CPostEffect* effect)
{
    CPostEffectTarget* found = nullptr;
    for (CPostEffectTarget* target : m_Targets) {
        const RENDERTARGET_DESC& held = target->GetDesc();
        // Sizes are compared as described, so a zero or negative screen-relative size matches only
        // the same number, not the pixels it works out to.
        if (!target->IsDefined() && held.Width == description.Width && held.Height == description.Height &&
            held.ColourFormat == description.ColourFormat && held.Flags == description.Flags) {
            found = target;
            break;
        }
    }
    if (!found) {
        char name[32];
        std::snprintf(name, sizeof(name), "RT_POST_%x", m_NameCounter++);
        description.Name = name;
        found = new CPostEffectTarget(effect ? effect->GetEngine() : nullptr, description, 0);
        m_Targets.push_back(found);
    }
    found->SetOwner(effect);
    found->SetDefined(true);
    found->SetMode(effect ? effect->GetDepthStencilMode() : 0);
    return found;
}

int32 CPostEffectResources::ReleaseTarget(CPostEffectTarget* target)
{
    // The pointer is looked up before it is used, so null or a target outside the pool is left
    // alone.
    if (std::find(m_Targets.begin(), m_Targets.end(), target) != m_Targets.end()) {
        target->SetOwner(nullptr);
        target->SetDefined(false);
        target->SetMode(0);
    }
    return static_cast<int32>(m_Targets.size());
}

void CPostEffectResources::CollectUnused()
{
    // With a period of 100, calls 1 to 99 return here and call 100 sweeps.
    if (++m_FrameCounter < m_CollectPeriod)
        return;
    m_FrameCounter = 0;
    // Walking backwards keeps the indexes still to visit valid after an erase.
    for (size_t i = m_Targets.size(); i-- > 0;) {
        CPostEffectTarget* target = m_Targets[i];
        if (target->GetUseCount() > 0 || target->IsDefined()) {
            // Zeroing the count starts a new period: a released target used since the last sweep
            // survives this one and goes at the next if it stays idle.
            target->SetUseCount(0);
            continue;
        }
        m_Targets.erase(m_Targets.begin() + static_cast<std::ptrdiff_t>(i));
        delete target;
    }
}

void CPostEffectResources::DeleteAll()
{
    while (!m_Targets.empty()) {
        delete m_Targets.back();
        m_Targets.pop_back();
    }
}

void CPostEffectResources::ResetTargets()
{
    for (CPostEffectTarget* target : m_Targets) {
        // Tile counts come from the frame's size, so even a fixed-size target needs its grid
        // rebuilt.
        if (target->FollowsScreen())
            target->ReleaseDeviceObjects();
        else
            target->BuildGrid();
    }
}

void CPostEffectResources::OnTargetChanged(CRenderTarget* target)
{
    (void)target;
    ResetTargets();
}
