/*
 * Builds a chain of post effects from named sequences and runs it over the rendered frame. The
 * settings level decides whether effects are loaded: 0 drops them, other values have the parser
 * fill the tables. PreRender rebuilds the chain and registers the passes whose targets exist,
 * BeginPass and EndPass direct those passes into them, and PostRender runs the effects in order,
 * each fed from the one before. The chain holds plain pointers to the parsed effects, so it has to
 * be cleared before they are dropped.
 */
#include "render/effects/PostEffectManager.h"

#include "platform/Thread.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/LightManager.h"
#include "render/posteffects/PostEffectParser.h"
#include "render/resources/Constant.h"

#include <algorithm>

namespace
{
// A command rather than a stored sequence: SetSequence compares against this name and empties the
// chain without looking it up.
constexpr const char* kSequenceStop = "SEQ_STOP";
// The scratch sequence BuildChain fills with the expanded effects of the sequences in force.
constexpr const char* kSequenceDynamic = "SEQ_DYNAMIC";
constexpr const char* kHeatTarget = "RT_HEAT";
constexpr const char* kGlowTarget = "RT_GLOW";
constexpr const char* kDepthTarget = "RT_DEPTH";
constexpr const char* kDepthMap = "tDepthMap";
constexpr const char* kPostBlurConstant = "cPostBlur";
constexpr const char* kMoodColourConstant = "cMoodColor";
// The colour, the depth and the frame's surface are all borrowed.
constexpr int32 kNullFormat = 16;
constexpr uint32 kBackBufferFlags = 5;
} // namespace

CPostEffectManager::CPostEffectManager() = default;

// ClearChain must come before DropParsedEffects, because it still calls into the effects to take
// back their outputs.
CPostEffectManager::~CPostEffectManager()
{
    m_Loaded = false;
    m_ChainActive = false;
    m_BackBufferTarget.reset();
    ClearChain();
    DropParsedEffects();
}

// Emptying the chain here merely forgets the pointers and returns no outputs, so callers run
// ClearChain first.
void CPostEffectManager::DropParsedEffects()
{
    m_Chain.clear();
    // The support objects outlive the effects: none may point at one gone.
    for (auto& entry : m_Supports)
        entry.second->SetEffect(nullptr);
    Clear();
    CPostEffectResources::DeleteAll();
}

// The parser and the file registration are set up once; the rest is redone on each call. Reload
// does nothing while the level is 0, and then the first parse comes from TakeLevelFromSettings at
// the end, if the settings give another level.
int32 CPostEffectManager::Init()
{
    if (!m_Parser) {
        m_Parser = std::make_unique<CPostEffectParser>(engine, this, kEffectFile);
        AddFile(kEffectFile, true, static_cast<int32>(Platform::GetCurrentThreadId()));
        Reload();
    }
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    // BeginPass and EndPass use this index and treat a negative one as not registered.
    if (CConstantsCache* constants = device ? device->GetConstantsCache() : nullptr)
        m_DepthMapConstant = constants->RegisterConstant(kDepthMap, CT_TEXTURE, 1);
    RENDERTARGET_DESC backBuffer;
    backBuffer.Name = kBackBufferTarget;
    backBuffer.Width = -1;
    backBuffer.Height = -1;
    backBuffer.ColourFormat = kNullFormat;
    backBuffer.DepthFormat = kNullFormat;
    backBuffer.Flags = kBackBufferFlags;
    m_BackBufferTarget = std::make_unique<CPostEffectTarget>(engine, backBuffer, 2);
    ClearChain();
    OnTargetChanged(engine ? engine->m_pFrameTarget : nullptr);
    TakeLevelFromSettings();
    return 1;
}

// Acts only when the HDR change flag is set, since SetLevel throws the chain away and an unrelated
// settings change should not cost that.
void CPostEffectManager::TakeLevelFromSettings()
{
    CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (settings && (settings->GetChangeFlags() & ENGINESETTINGS_HDR))
        SetLevel(settings->GetC11());
}

// The flags passed in are ignored; the settings object's own change flags decide.
void CPostEffectManager::ApplySettings(int32* flags)
{
    (void)flags;
    TakeLevelFromSettings();
}

// The name is not compared with the effect file: any non-empty one reloads everything, as this
// manager registers a single file.
void CPostEffectManager::OnFileChanged(const CZQString& fileName, int32 userValue)
{
    (void)userValue;
    if (fileName.GetLength() > 0)
        Reload();
}

// Gives back the chain's targets only. The parsed effects stay until the level drops to 0, a
// reload or the destructor.
int32 CPostEffectManager::Release()
{
    ClearChain();
    return 1;
}

void CPostEffectManager::OnDeviceLost()
{
    ClearChain();
}

// Clearing the chain drops outputs from before the reset; the next PreRender builds it anew.
void CPostEffectManager::OnDeviceReset()
{
    ClearChain();
    OnTargetChanged(engine ? engine->m_pFrameTarget : nullptr);
}

// Bit 2 selects the HDR default, so levels 2 and 3 use SEQ_DEFAULT_HDR and level 1 uses
// SEQ_DEFAULT. The level is stored first because Reload returns early while it is 0. Moving
// between two non-zero levels keeps the parsed effects and only clears the chain.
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
    // The order matters: outputs are handed back while the effects still exist, and m_Loaded goes
    // false so that PreRender and SetSequence no longer look anything up.
    ClearChain();
    m_Loaded = false;
    m_ChainActive = false;
    DropParsedEffects();
}

// Replaces all parsed effects. Started sequences survive because they are kept by name and looked
// up again in BuildChain; a name that is gone from the new file is skipped there.
void CPostEffectManager::Reload()
{
    if (m_Level == 0)
        return;
    ClearChain();
    m_Loaded = true;
    m_ChainActive = false;
    DropParsedEffects();
    ++m_LoadCount;
    if (m_Parser)
        m_Parser->Parse();
}

// Names without a matching effect are passed over, so a sequence may list something that is not
// loaded.
void CPostEffectManager::ResetTimers(const CPostEffectSequence& sequence) const
{
    for (const std::string& name : sequence.GetEffects()) {
        if (CPostEffect* effect = FindEffect(name))
            effect->ResetTimer();
    }
}

// Effects with a support object let it append to the destination in their place; other names, even
// unknown ones, are copied as they are. The destination must not be the source, or the loop would
// run over a list that is growing.
void CPostEffectManager::ExpandSequence(const CPostEffectSequence& source, CPostEffectSequence& destination) const
{
    for (const std::string& name : source.GetEffects()) {
        CPostEffect* effect = FindEffect(name);
        if (effect && effect->GetSupport())
            effect->GetSupport()->AddToSequence(destination);
        else
            destination.AppendName(name);
    }
}

// The sequence has to exist now, yet just its name is stored. Starting the same name twice stores
// it twice, and BuildChain then adds its effects twice.
bool CPostEffectManager::StartSequence(const char* name)
{
    const CPostEffectSequence* sequence = name ? FindSequence(name) : nullptr;
    if (!sequence)
        return false;
    ResetTimers(*sequence);
    m_StartedSequences.emplace_back(name);
    return true;
}

void CPostEffectManager::StopSequence(const char* name)
{
    if (!name)
        return;
    // Removes one entry, the earliest, so a sequence started twice needs two stops.
    const auto found = std::find(m_StartedSequences.begin(), m_StartedSequences.end(), name);
    if (found != m_StartedSequences.end())
        m_StartedSequences.erase(found);
}

std::vector<std::string> CPostEffectManager::GetChainNames() const
{
    std::vector<std::string> names;
    for (const CPostEffect* effect : m_Chain)
        names.push_back(effect->GetName());
    return names;
}

// Creates the surface on first use, so asking for a target can allocate it. The result is null for
// an unknown name or when Make produced nothing.
CRenderTarget* CPostEffectManager::FindRenderTarget(const char* name)
{
    CPostEffectTarget* target = name ? FindTarget(name) : nullptr;
    if (!target)
        return nullptr;
    if (!target->GetRenderTarget())
        target->Make();
    return target->GetRenderTarget();
}

// Hands each effect's output back and forgets the pointer, so no effect keeps a target that
// another may be given. An effect listed twice has a null output the second time and is not
// released again.
void CPostEffectManager::ClearChain()
{
    m_ChainActive = false;
    m_ChainInputTarget.clear();
    for (CPostEffect* effect : m_Chain) {
        effect->SetReleaseOutput(true);
        if (CPostEffectTarget* output = effect->GetOutput()) {
            ReleaseTarget(output);
            effect->SetOutput(nullptr);
        }
    }
    m_Chain.clear();
}

// Appends to the chain instead of replacing it, which is why BuildChain sends SEQ_STOP first.
// Before anything is loaded it just remembers the name. An unknown or empty sequence leaves both
// the chain and the current name as they were.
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
    if (!sequence || sequence->GetEffects().empty())
        return;
    m_CurrentSequence = name;
    for (const std::string& effect : sequence->GetEffects())
        AppendToChain(effect);
    if (!sequence->GetPreRenderTarget().empty())
        m_ChainInputTarget = sequence->GetPreRenderTarget();
}

// Merges the default sequence and then the started ones, in the order they were started, into
// SEQ_DYNAMIC and makes that the chain. With no effects to merge the chain stays stopped.
void CPostEffectManager::BuildChain()
{
    m_ChainInputTarget.clear();
    SetSequence(kSequenceStop);
    CPostEffectSequence* dynamic = FindSequence(kSequenceDynamic);
    if (!dynamic) {
        dynamic = new CPostEffectSequence(kSequenceDynamic, this);
        AddSequence(dynamic);
    }
    // The sequence object is reused between builds, so the names from the last one must go first.
    dynamic->GetEffects().clear();
    std::string input;
    if (const CPostEffectSequence* defaults = FindSequence(m_DefaultSequence)) {
        ExpandSequence(*defaults, *dynamic);
        if (!defaults->GetPreRenderTarget().empty())
            input = defaults->GetPreRenderTarget();
    }
    for (const std::string& name : m_StartedSequences) {
        const CPostEffectSequence* started = FindSequence(name);
        // SEQ_DYNAMIC may itself have been started by name; expanding it into itself would append
        // to the list being iterated and invalidate the loop.
        if (!started || started == dynamic)
            continue;
        ResetTimers(*started);
        ExpandSequence(*started, *dynamic);
        // The last sequence that names a pre-render target wins: if the default names A and a
        // started one names B, the input is B; a started one without a target leaves A.
        if (!started->GetPreRenderTarget().empty())
            input = started->GetPreRenderTarget();
    }
    if (!dynamic->GetEffects().empty()) {
        SetSequence(kSequenceDynamic);
        // Set after SetSequence, since stopping the old chain cleared it and SetSequence itself
        // would use only the dynamic sequence's own target.
        m_ChainInputTarget = input;
    }
}

void CPostEffectManager::Update()
{
    // Turns milliseconds into seconds: a frame time of 16 adds 0.016.
    if (engine)
        m_Time += static_cast<float>(engine->m_FrameTime) * 0.001f;
    CollectUnused();
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings || settings->GetC11() != 2)
        return;
    const auto* lights = dynamic_cast<CLightManager*>(engine->GetManager(MANAGER_LIGHT));
    const SLightingProfile* profile = lights ? lights->GetLightingProfile() : nullptr;
    CConstantsCache* constants = engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!profile || !constants)
        return;
    const float x = profile->m_PostBlur;
    // Three blend weights that sum to 1 for any x, so the blur does not change brightness: 0.4
    // gives 0.6, 0.3 and 0.1.
    const float blur[4] = {1.0f - x, 0.75f * x, 0.25f * x, 0.0f};
    SetPostConstant(constants, constants->RegisterConstant(kPostBlurConstant, CT_VECTOR, 1), blur);
    SetPostConstant(constants, constants->RegisterConstant(kMoodColourConstant, CT_VECTOR, 1), profile->m_MoodColour);
}

// The chain is built before the tests because they read m_ChainInputTarget. A pass is added only
// if its target can be made; otherwise BeginPass would have nothing to bind.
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

// BeginPass and EndPass both choose through this method, so they agree on the target as long as
// the pass flags and the chain's input do not change in between. Heat is tested before glow and
// glow before the main scene. The clear colour is left untouched when no pass matches.
CPostEffectTarget* CPostEffectManager::PassTarget(uint32 passFlags, uint32& clearColour, bool& mainScene) const
{
    mainScene = false;
    if (passFlags & kPassHeat) {
        clearColour = kHeatClearColour;
        return FindTarget(kHeatTarget);
    }
    if (passFlags & kPassGlow) {
        clearColour = 0;
        return FindTarget(kGlowTarget);
    }
    if ((passFlags & kPassMainScene) && !m_ChainInputTarget.empty()) {
        clearColour = 0;
        mainScene = true;
        return FindTarget(m_ChainInputTarget);
    }
    return nullptr;
}

// Returns 0 when there is no target for the pass and otherwise what Bind returned; the clear and
// the depth map are set up only for a result of 1.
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
    // The main scene starts with a full clear including depth 1.0, while heat and glow have only
    // their colour cleared.
    if (mainScene)
        device->Clear(clearColour, 1.0f, 0);
    else
        device->ClearColour(clearColour);
    target->Activate();
    CConstantsCache* constants = device->GetConstantsCache();
    CConstant* depthMap = constants && m_DepthMapConstant >= 0 ? constants->GetConstant(m_DepthMapConstant) : nullptr;
    // Heat and glow shaders can read the scene's depth from this texture. For the main scene, or
    // with depth textures off, the constant is emptied so that a texture from an earlier pass does
    // not stay bound.
    if (device->IsDepthTextureEnabled() && depthMap && !mainScene) {
        CPostEffectTarget* depth = FindTarget(kDepthTarget);
        if (depth && !depth->GetRenderTarget())
            depth->Make();
        if (depth && depth->GetTexture())
            constants->SetTexture(m_DepthMapConstant, depth->GetTexture());
    } else if (depthMap && depthMap->m_Type == CT_TEXTURE) {
        constants->SetTexture(m_DepthMapConstant, nullptr);
    }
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
    // Either way the depth map is no longer bound once the pass ends.
    if (!mainScene && constants && m_DepthMapConstant >= 0)
        constants->SetTexture(m_DepthMapConstant, nullptr);
}

void CPostEffectManager::PostRender()
{
    RenderChain();
}

// Runs the chain from front to back; m_CurrentEffect follows the index. Each effect may read its
// predecessor's output, so an output can be released only after the next effect has rendered.
void CPostEffectManager::RenderChain()
{
    m_CurrentEffect = 0;
    if (m_Level == 0 || !m_ChainActive || m_Chain.empty())
        return;
    std::string keep;
    const auto count = static_cast<int32>(m_Chain.size());
    for (int32 i = 0; i < count; ++i) {
        m_CurrentEffect = i;
        CPostEffect* effect = m_Chain[static_cast<size_t>(i)];
        CPostEffectTarget* previous = i > 0 ? m_Chain[static_cast<size_t>(i - 1)]->GetOutput() : nullptr;
        // A target that bears the effect's own name is its input. It receives a copy of the
        // previous output or, for the first effect, of the target the scene was drawn into.
        if (CPostEffectTarget* input = FindTarget(effect->GetName())) {
            if (!input->GetRenderTarget())
                input->Make();
            CPostEffectTarget* source = previous;
            if (i == 0 && !m_ChainInputTarget.empty())
                source = FindTarget(m_ChainInputTarget);
            CopySurface(source, input, 1);
        }
        if (effect->GetPushBackbuffer() && previous)
            CopySurface(previous, nullptr);
        effect->Prepare();
        // The last effect finishes before it renders, with true passed to Render; the others
        // render first and finish afterwards. Keep the two orders apart when changing the loop.
        if (i == count - 1) {
            effect->Finish();
            effect->Render(true);
        } else {
            effect->Render(false);
            effect->Finish();
        }
        // The first effect in the chain that names a target to keep decides; later names are
        // ignored.
        if (keep.empty())
            keep = effect->GetKeepBackbuffer();
        // With four effects, step 2 releases output 1, step 3 releases output 2 and the line after
        // the loop releases output 3. Output 0 stays with its effect until ClearChain takes it
        // back.
        if (i >= 2)
            m_Chain[static_cast<size_t>(i - 1)]->ReleaseOutput();
    }
    m_Chain.back()->ReleaseOutput();
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    // Unbinds the last input, so that its texture is not still being sampled when it next serves
    // as a render target.
    if (constants)
        constants->SetTexture(kPostSamplerConstant, nullptr);
    // Runs after the whole chain, so the kept picture replaces what the last effect drew.
    if (CPostEffectTarget* kept = keep.empty() ? nullptr : FindTarget(keep)) {
        if (!kept->GetRenderTarget())
            kept->Make();
        if (kept->GetRenderTarget())
            CopySurface(kept, nullptr);
    }
}
