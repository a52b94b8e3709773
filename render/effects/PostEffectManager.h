#pragma once
// Manager 30: the chain of full-screen effects run over the rendered image.
//
// TODO: least form (post effects): the post-effect level and the render-target
// set's reaction to a new frame target, which the frame calls; sequences do
// are only kept by name and no render target is found by name. The effect file,
// sequences, chain, targets and passes are missing.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <set>
#include <string>

class CPostEffectTarget;
class CRenderTarget;

class CPostEffectManager : public CManager
{
public:
    // 0 off, 1 normal, 2 high dynamic range.
    int32 GetLevel() const { return m_Level; }
    bool AreEffectsOff() const { return m_Level == 0; }
    // TODO: least form: the running sequences are kept by name; playing them
    // comes with the post effects issue.
    virtual void StartSequence(const char* name) { m_Sequences.insert(name ? name : ""); }
    virtual void StopSequence(const char* name) { m_Sequences.erase(name ? name : ""); }
    const std::set<std::string>& GetRunningSequences() const { return m_Sequences; }
    // The post effects' render target of that name, made on first use; null
    // when there is none.
    virtual CRenderTarget* FindRenderTarget(const char* name)
    {
        (void)name;
        return nullptr;
    }
    // The render-target set adapts to the frame's new target.
    virtual void OnTargetChanged(CRenderTarget* target) { (void)target; }
    // Copies one post-effect surface onto another (null: the engine's
    // current main target); the back ends' copy, 0 here.
    virtual int32 CopySurface(CPostEffectTarget* source, CPostEffectTarget* destination)
    {
        (void)source;
        (void)destination;
        return 0;
    }

protected:
    int32 m_Level = 0;
    std::set<std::string> m_Sequences;
};
