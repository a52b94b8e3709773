#pragma once
// Manager 30: the chain of full-screen effects run over the rendered image.
// Every frame the chain is assembled from the default sequence of the
// post-effect level and the sequences started by commands or the GUI; the
// scene, a heat pass and a glow pass are redirected into the render targets
// the effects read.
//
// TODO: least forms (the issue "Post effects"): the effect file's reader,
// the effects themselves and the render-target pool's reuse are missing, so
// the library holds only the sequences and targets entered through
// AddSequence and AddRenderTarget, and a chain of effects draws nothing.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/effects/PostEffectTarget.h"
class CRenderTarget;

// A named sequence of the effect file: effects by name in order and the
// target the scene goes into for it (empty: the previous result).
struct CPostEffectSequence
{
    std::string m_Name;
    std::vector<std::string> m_Effects;
    std::string m_InputTarget;
};

// The named post render targets of the effect file.
class CPostEffectResources
{
public:
    virtual ~CPostEffectResources();
    // The target of exactly that name; null when there is none.
    CPostEffectTarget* FindPostTarget(const std::string& name) const;
    // Enters a target of the effect file; false when the name is taken.
    bool AddRenderTarget(const std::string& name, std::unique_ptr<CPostEffectTarget> target);
    // Deletes every target.
    void ReleaseRenderTargets();
    // The targets adapt to the frame's new target.
    // TODO: least form (the issue "Post effects"): targets that follow the
    // screen are made again at the new size.
    virtual void OnTargetChanged(CRenderTarget* target) { (void)target; }
    size_t GetRenderTargetCount() const { return m_Targets.size(); }

protected:
    std::map<std::string, std::unique_ptr<CPostEffectTarget>> m_Targets;
};

// The sequences by name and the active effect list of this frame's chain.
class CPostEffectSequencer
{
public:
    // Enters a sequence of the effect file (replacing one of the same name).
    void AddSequence(const CPostEffectSequence& sequence) { m_SequenceMap[sequence.m_Name] = sequence; }
    const CPostEffectSequence* FindSequence(const std::string& name) const;
    const std::vector<std::string>& GetActiveEffects() const { return m_ActiveEffects; }
    // Times the effect file was read.
    int32 GetLoadCount() const { return m_LoadCount; }

protected:
    // Drops what the last reading of the effect file made.
    void DropParsedEffects() { m_SequenceMap.clear(); }
    // TODO: least form (the issue "Post effects"): the reader of the effect
    // file's SEQUENCE, EFFECT, RENDERTARGET and DEPTH_RENDERTARGET commands;
    // only the reading is counted.
    void ParseEffectFile() { ++m_LoadCount; }

    std::map<std::string, CPostEffectSequence> m_SequenceMap;
    std::vector<std::string> m_ActiveEffects;
    int32 m_EffectIndex = 0;
    int32 m_LoadCount = 0;
};

// The effects' shared support data.
// TODO: least form (the issue "Post effects"): the support map is empty.
class CPostEffectSupporter
{
};

class CPostEffectManager : public CManager,
                           public CPostEffectResources,
                           public CPostEffectSequencer,
                           public CPostEffectSupporter
{
public:
    static constexpr const char* kEffectFile = "data/system/posteffects/PostEffects.pfx";
    static constexpr uint32 kHeatClearColour = 8421631u;
    static constexpr int32 kPassMainScene = 1;
    static constexpr int32 kPassHeat = 0x200;
    static constexpr int32 kPassGlow = 0x400;

    ~CPostEffectManager() override;

    int32 Init() override;
    int32 Release() override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    void Update() override;
    void PreRender() override;
    void PostRender() override;
    int32 BeginPass() override;
    void EndPass() override;
    void ApplySettings(int32* flags) override;

    // 0 off, 1 normal, 2 high dynamic range.
    int32 GetLevel() const { return m_Level; }
    bool AreEffectsOff() const { return m_Level == 0; }
    void SetLevel(int32 level);
    // Reads the effect file again (only while the level is not 0).
    void Reload();
    // True when the sequence exists: its name joins the started sequences
    // (a name may be listed more than once).
    virtual bool StartSequence(const char* name);
    // Removes the first entry of the name.
    virtual void StopSequence(const char* name);
    const std::vector<std::string>& GetStartedSequences() const { return m_StartedSequences; }
    const std::string& GetDefaultSequence() const { return m_DefaultSequence; }
    const std::string& GetChainInputTarget() const { return m_ChainInputTarget; }
    bool IsLoaded() const { return m_Loaded; }
    // The render target of that post target, its texture made first; null
    // when there is none.
    virtual CRenderTarget* FindRenderTarget(const char* name);
    void OnTargetChanged(CRenderTarget* target) override { CPostEffectResources::OnTargetChanged(target); }
    // Copies one post-effect surface onto another (null: the engine's
    // current main target); the back ends' copy, 0 here.
    virtual int32 CopySurface(CPostEffectTarget* source, CPostEffectTarget* destination)
    {
        (void)source;
        (void)destination;
        return 0;
    }
    virtual void RenderChain();

protected:
    void ClearChain();
    void SetSequence(const std::string& name);
    void BuildChain();
    // The pass's target; null skips the pass.
    CPostEffectTarget* PassTarget(uint32 passFlags, uint32& clearColour, bool& mainScene) const;
    void TakeLevelFromSettings();

    int32 m_Level = 0;
    bool m_Loaded = false;
    bool m_ChainActive = false;
    float m_Time = 0.0f;
    std::vector<std::string> m_StartedSequences;
    std::string m_ChainInputTarget;
    std::string m_CurrentSequence;
    std::string m_DefaultSequence = "SEQ_DEFAULT";
    int32 m_DepthMapConstant = -1;
};
