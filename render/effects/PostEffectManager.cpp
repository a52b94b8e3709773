#include "render/effects/PostEffectManager.h"

#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/PostEffectTarget.h"
#include "render/resources/Constant.h"

#include <algorithm>

namespace
{
constexpr const char* kSequenceStop = "SEQ_STOP";
constexpr const char* kSequenceDynamic = "SEQ_DYNAMIC";
constexpr const char* kHeatTarget = "RT_HEAT";
constexpr const char* kGlowTarget = "RT_GLOW";
constexpr const char* kDepthTarget = "RT_DEPTH";
constexpr const char* kDepthMap = "tDepthMap";
} // namespace

CPostEffectResources::~CPostEffectResources() = default;

CPostEffectTarget* CPostEffectResources::FindPostTarget(const std::string& name) const
{
    const auto found = m_Targets.find(name);
    return found != m_Targets.end() ? found->second.get() : nullptr;
}

bool CPostEffectResources::AddRenderTarget(const std::string& name, std::unique_ptr<CPostEffectTarget> target)
{
    if (!target || m_Targets.count(name) != 0)
        return false;
    m_Targets.emplace(name, std::move(target));
    return true;
}

void CPostEffectResources::ReleaseRenderTargets()
{
    m_Targets.clear();
}

const CPostEffectSequence* CPostEffectSequencer::FindSequence(const std::string& name) const
{
    const auto found = m_SequenceMap.find(name);
    return found != m_SequenceMap.end() ? &found->second : nullptr;
}

CPostEffectManager::~CPostEffectManager()
{
    m_Loaded = false;
    m_ChainActive = false;
    ClearChain();
    DropParsedEffects();
    ReleaseRenderTargets();
}

int32 CPostEffectManager::Init()
{
    // TODO: the effect file is watched for changes once its reader exists
    // (the issue "Post effects").
    Reload();
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (CConstantsCache* constants = device ? device->GetConstantsCache() : nullptr)
        m_DepthMapConstant = constants->RegisterConstant(kDepthMap, CT_TEXTURE, 1);
    // TODO: the target "BACKBUFFER_AS_RENDERTARGET" comes with the pool of
    // the issue "Post effects".
    ClearChain();
    OnTargetChanged(engine ? engine->m_pFrameTarget : nullptr);
    TakeLevelFromSettings();
    return 1;
}

void CPostEffectManager::TakeLevelFromSettings()
{
    CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (settings && (settings->GetChangeFlags() & ENGINESETTINGS_HDR))
        SetLevel(settings->GetC11());
}

void CPostEffectManager::ApplySettings(int32* flags)
{
    (void)flags;
    TakeLevelFromSettings();
}

int32 CPostEffectManager::Release()
{
    ClearChain();
    return 1;
}

void CPostEffectManager::OnDeviceLost()
{
    ClearChain();
}

void CPostEffectManager::OnDeviceReset()
{
    ClearChain();
    OnTargetChanged(engine ? engine->m_pFrameTarget : nullptr);
}

void CPostEffectManager::SetLevel(int32 level)
{
    m_Level = level;
    if (level != 0) {
        m_DefaultSequence = (level & 2) ? "SEQ_DEFAULT_HDR" : "SEQ_DEFAULT";
        if (!m_Loaded)
            Reload();
        ClearChain();
        return;
    }
    m_DefaultSequence = "SEQ_DEFAULT";
    ClearChain();
    m_Loaded = false;
    m_ChainActive = false;
    DropParsedEffects();
    ReleaseRenderTargets();
}

void CPostEffectManager::Reload()
{
    if (m_Level == 0)
        return;
    ClearChain();
    m_Loaded = true;
    m_ChainActive = false;
    DropParsedEffects();
    ReleaseRenderTargets();
    ParseEffectFile();
}

bool CPostEffectManager::StartSequence(const char* name)
{
    if (!name || !FindSequence(name))
        return false;
    // TODO: the sequence's effects restart once effects exist (the issue
    // "Post effects").
    m_StartedSequences.emplace_back(name);
    return true;
}

void CPostEffectManager::StopSequence(const char* name)
{
    if (!name)
        return;
    const auto found = std::find(m_StartedSequences.begin(), m_StartedSequences.end(), name);
    if (found != m_StartedSequences.end())
        m_StartedSequences.erase(found);
}

CRenderTarget* CPostEffectManager::FindRenderTarget(const char* name)
{
    CPostEffectTarget* target = name ? FindPostTarget(name) : nullptr;
    if (!target)
        return nullptr;
    if (!target->GetRenderTarget())
        target->Make();
    return target->GetRenderTarget();
}

void CPostEffectManager::ClearChain()
{
    m_ChainActive = false;
    m_ChainInputTarget.clear();
    // TODO: each effect of the list is marked for restart and gives its
    // output target back (the issue "Post effects").
    m_ActiveEffects.clear();
}

void CPostEffectManager::SetSequence(const std::string& name)
{
    if (!m_Loaded) {
        m_CurrentSequence = name;
        return;
    }
    m_ChainActive = true;
    if (name == kSequenceStop) {
        m_CurrentSequence = name;
        ClearChain();
        return;
    }
    const CPostEffectSequence* sequence = FindSequence(name);
    if (!sequence || sequence->m_Effects.empty())
        return;
    m_CurrentSequence = name;
    m_ActiveEffects.insert(m_ActiveEffects.end(), sequence->m_Effects.begin(), sequence->m_Effects.end());
    if (!sequence->m_InputTarget.empty())
        m_ChainInputTarget = sequence->m_InputTarget;
}

void CPostEffectManager::BuildChain()
{
    m_ChainInputTarget.clear();
    SetSequence(kSequenceStop);
    CPostEffectSequence& dynamic = m_SequenceMap[kSequenceDynamic];
    dynamic.m_Name = kSequenceDynamic;
    dynamic.m_Effects.clear();
    dynamic.m_InputTarget.clear();
    std::string input;
    auto append = [&](const CPostEffectSequence& sequence) {
        dynamic.m_Effects.insert(dynamic.m_Effects.end(), sequence.m_Effects.begin(), sequence.m_Effects.end());
        if (!sequence.m_InputTarget.empty())
            input = sequence.m_InputTarget;
    };
    if (const CPostEffectSequence* defaults = FindSequence(m_DefaultSequence))
        append(*defaults);
    for (const std::string& name : m_StartedSequences)
        if (const CPostEffectSequence* started = FindSequence(name))
            append(*started);
    if (!dynamic.m_Effects.empty()) {
        SetSequence(kSequenceDynamic);
        m_ChainInputTarget = input;
    }
}

void CPostEffectManager::Update()
{
    if (engine)
        m_Time += static_cast<float>(engine->m_FrameTime) * 0.001f;
    // TODO: unused targets are counted out (the pool of the issue "Post
    // effects"); at level 2 "cPostBlur" and "cMoodColor" follow the light
    // manager's lighting profile, which has no blur factor or mood colour yet.
}

void CPostEffectManager::PreRender()
{
    if (m_Level == 0 || !engine)
        return;
    if (m_Loaded)
        BuildChain();
    if (!m_ChainInputTarget.empty() && FindRenderTarget(m_ChainInputTarget.c_str()))
        engine->AddPass(kPassMainScene, this);
    if (FindRenderTarget(kHeatTarget))
        engine->AddPostPass(kPassHeat, this);
    if (FindRenderTarget(kGlowTarget))
        engine->AddPostPass(kPassGlow, this);
}

CPostEffectTarget* CPostEffectManager::PassTarget(uint32 passFlags, uint32& clearColour, bool& mainScene) const
{
    mainScene = false;
    if (passFlags & kPassHeat) {
        clearColour = kHeatClearColour;
        return FindPostTarget(kHeatTarget);
    }
    if (passFlags & kPassGlow) {
        clearColour = 0;
        return FindPostTarget(kGlowTarget);
    }
    if ((passFlags & kPassMainScene) && !m_ChainInputTarget.empty()) {
        clearColour = 0;
        mainScene = true;
        return FindPostTarget(m_ChainInputTarget);
    }
    return nullptr;
}

int32 CPostEffectManager::BeginPass()
{
    if (!engine)
        return 0;
    const uint32 passFlags = engine->GetPassFlags();
    uint32 clearColour = 0;
    bool mainScene = false;
    CPostEffectTarget* post = PassTarget(passFlags, clearColour, mainScene);
    if (post && !post->GetRenderTarget())
        post->Make();
    CRenderTarget* target = post ? post->GetRenderTarget() : nullptr;
    CDirect3D* device = engine->m_pDevice;
    if (!target || !device)
        return 0;
    const int32 begun = target->Bind(0, nullptr, 0);
    if (begun != 1)
        return begun;
    if (mainScene)
        device->Clear(clearColour, 1.0f, 0);
    else
        device->ClearColour(clearColour);
    target->Activate();
    CConstantsCache* constants = device->GetConstantsCache();
    CConstant* depthMap = constants && m_DepthMapConstant >= 0 ? constants->GetConstant(m_DepthMapConstant) : nullptr;
    // TODO: the depth target's texture is bound to "tDepthMap" for the heat
    // and glow passes once the pool makes texture targets (the issue "Post
    // effects"); until then the constant stays unbound.
    if (depthMap && depthMap->m_Type == CT_TEXTURE)
        constants->SetTexture(m_DepthMapConstant, nullptr);
    return begun;
}

void CPostEffectManager::EndPass()
{
    if (!engine)
        return;
    uint32 clearColour = 0;
    bool mainScene = false;
    CPostEffectTarget* post = PassTarget(engine->GetPassFlags(), clearColour, mainScene);
    if (post && !post->GetRenderTarget())
        post->Make();
    if (CRenderTarget* target = post ? post->GetRenderTarget() : nullptr)
        target->Finish();
    CConstantsCache* constants = engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!mainScene && constants && m_DepthMapConstant >= 0 && FindPostTarget(kDepthTarget) == nullptr)
        constants->SetTexture(m_DepthMapConstant, nullptr);
}

void CPostEffectManager::PostRender()
{
    RenderChain();
}

void CPostEffectManager::RenderChain()
{
    m_EffectIndex = 0;
    if (m_Level == 0 || !m_ChainActive || m_ActiveEffects.empty())
        return;
    // TODO: each effect copies its input, begins its targets and draws, the
    // last one into the frame target (the issue "Post effects"); without
    // effects the chain draws nothing.
}
