#pragma once
// The render-target pool of the post-effect manager: the named targets of
// the effect file and the anonymous outputs effects take for one frame.
// Outputs are reused by exact description; a target nobody used for a whole
// collection period is deleted.

#include "platform/PlatformTypes.h"
#include "render/core/RenderTarget.h"

#include <string>
#include <vector>

class CPostEffect;
class CPostEffectTarget;
class CRenderEngine;

class CPostEffectResources
{
public:
    static constexpr int32 kCollectPeriod = 100;

    CPostEffectResources() = default;
    virtual ~CPostEffectResources();
    CPostEffectResources(const CPostEffectResources&) = delete;
    CPostEffectResources& operator=(const CPostEffectResources&) = delete;

    // The first target of exactly that name (case-sensitive); null when none.
    CPostEffectTarget* FindTarget(const std::string& name) const;
    // The target of the description's name, made when missing; it is marked
    // defined and takes the mode and the depth-required mark.
    CPostEffectTarget* FindOrCreateTarget(CRenderEngine* engine, const RENDERTARGET_DESC& description, int32 mode,
                                          bool depthRequired);
    // A free target of the same width, height, format and flags (the depth
    // format is not compared), else a new "RT_POST_<hex counter>"; it becomes
    // the effect's, marked defined, in the effect's depth-stencil mode.
    CPostEffectTarget* AcquireTarget(RENDERTARGET_DESC description, CPostEffect* effect);
    // Frees a target of the pool; the number of targets.
    int32 ReleaseTarget(CPostEffectTarget* target);
    // Once per frame: every period, targets neither used nor defined go.
    void CollectUnused();
    // Deletes every target; the name counter keeps counting.
    void DeleteAll();
    // After a size change: targets that follow the screen drop their device
    // objects (made again on next use), the others rebuild their grid.
    void ResetTargets();
    // The targets adapt to the frame's new target.
    virtual void OnTargetChanged(CRenderTarget* target);

    const std::vector<CPostEffectTarget*>& GetTargets() const { return m_Targets; }
    size_t GetRenderTargetCount() const { return m_Targets.size(); }
    uint32 GetNameCounter() const { return m_NameCounter; }

protected:
    std::vector<CPostEffectTarget*> m_Targets;
    int32 m_FrameCounter = 0;
    int32 m_CollectPeriod = kCollectPeriod;
    uint32 m_NameCounter = 0;
};
