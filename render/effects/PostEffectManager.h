#pragma once
// Manager 30: the chain of full-screen effects run over the rendered image.
// Every frame the chain is assembled from the default sequence of the
// post-effect level and the sequences started by commands or the GUI; the
// scene, a heat pass and a glow pass are redirected into the render targets
// the effects read. What the chain holds comes from the description file
// "data/system/posteffects/PostEffects.pfx", read again when it changes.

#include "engine/services/FileChangeNotify.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/posteffects/PostEffect.h"
#include "render/posteffects/PostEffectResources.h"
#include "render/posteffects/PostEffectSequencer.h"
#include "render/posteffects/PostEffectSupport.h"
#include "render/posteffects/PostEffectTarget.h"

#include <memory>
#include <string>
#include <vector>

class CRenderTarget;

class CPostEffectManager : public CManager,
                           public CPostEffectResources,
                           public CPostEffectSequencer,
                           public CPostEffectSupporter,
                           public CFileChangeNotify
{
public:
    static constexpr const char* kEffectFile = "data/system/posteffects/PostEffects.pfx";
    static constexpr const char* kBackBufferTarget = "BACKBUFFER_AS_RENDERTARGET";
    static constexpr uint32 kHeatClearColour = 8421631u;
    static constexpr int32 kPassMainScene = 1;
    static constexpr int32 kPassHeat = 0x200;
    static constexpr int32 kPassGlow = 0x400;

    CPostEffectManager();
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
    // A change of the description file reads it again.
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

    // 0 off, 1 normal, 2 high dynamic range.
    int32 GetLevel() const { return m_Level; }
    bool AreEffectsOff() const { return m_Level == 0; }
    void SetLevel(int32 level);
    // Reads the effect file again (only while the level is not 0).
    void Reload();
    // True when the sequence exists: its effects restart and its name joins
    // the started sequences (a name may be listed more than once).
    virtual bool StartSequence(const char* name);
    // Removes the first entry of the name.
    virtual void StopSequence(const char* name);
    const std::vector<std::string>& GetStartedSequences() const { return m_StartedSequences; }
    const std::string& GetDefaultSequence() const { return m_DefaultSequence; }
    const std::string& GetChainInputTarget() const { return m_ChainInputTarget; }
    bool IsLoaded() const { return m_Loaded; }
    // Times the effect file was read.
    int32 GetLoadCount() const { return m_LoadCount; }
    // The manager's clock in seconds, advanced by every frame's time.
    float GetClock() const { return m_Time; }
    void SetClock(float seconds) { m_Time = seconds; }
    // The names of this frame's chain, in draw order.
    std::vector<std::string> GetChainNames() const;
    // The render target of that post target, its texture made first; null
    // when there is none.
    virtual CRenderTarget* FindRenderTarget(const char* name);
    void OnTargetChanged(CRenderTarget* target) override { CPostEffectResources::OnTargetChanged(target); }
    // Copies one post-effect surface onto another (null: the engine's
    // current main target); the back ends' copy, 0 here. Draw lets a back
    // end that can not copy directly draw the source into the destination.
    virtual int32 CopySurface(CPostEffectTarget* source, CPostEffectTarget* destination, int32 draw = 0)
    {
        (void)source;
        (void)destination;
        (void)draw;
        return 0;
    }
    virtual void RenderChain();

protected:
    void ClearChain();
    void SetSequence(const std::string& name);
    void BuildChain();
    // The source's effects appended to the destination, each through its
    // support object when it has one.
    void ExpandSequence(const CPostEffectSequence& source, CPostEffectSequence& destination) const;
    void ResetTimers(const CPostEffectSequence& sequence) const;
    // Drops the library and the pool.
    void DropParsedEffects();
    // The pass's target; null skips the pass.
    CPostEffectTarget* PassTarget(uint32 passFlags, uint32& clearColour, bool& mainScene) const;
    void TakeLevelFromSettings();

    int32 m_Level = 0;
    bool m_Loaded = false;
    bool m_ChainActive = false;
    float m_Time = 0.0f;
    std::string m_ChainInputTarget;
    std::string m_CurrentSequence;
    std::string m_DefaultSequence = "SEQ_DEFAULT";
    std::unique_ptr<CPostEffectTarget> m_BackBufferTarget;
    int32 m_DepthMapConstant = -1;
    int32 m_LoadCount = 0;
};
