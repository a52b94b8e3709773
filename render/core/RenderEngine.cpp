/*
 * Builds, feeds and tears down the renderer's parts, and drives them through a frame. Initialize
 * brings up the job queue, device, resource loader, settings, managers and renderers in that
 * order, and Shutdown takes them down again. A frame runs as BeginFrame followed by RenderFrame,
 * which updates the managers, prepares the renderers, and then walks the pre-pass list, the main
 * pass and the post-pass list. Each of those passes replays the same draw-step list, and the
 * pass-flags word in the render switches marks which kind is running. The frame mask given to
 * BeginFrame stays in force for the whole frame and silences managers and renderers through the
 * two bit tables.
 */
#include "render/core/RenderEngine.h"

#include "engine/services/JobScheduler.h"
#include "engine/services/Logger.h"
#include "engine/services/Timer.h"
#include "platform/granny/GrannyRuntime.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderTarget.h"
#include "render/device/Manager.h"
#include "render/renderers/Renderer.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderManager.h"
#include "render/environment/TerrainRenderer.h"
#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothRenderer.h"
#include "render/collision/CollisionManager.h"
#include "render/config/ConfigManager.h"
#include "render/disaster/DisasterManager.h"
#include "render/disaster/DisasterRenderer.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderer.h"
#include "render/effects/LightManager.h"
#include "render/effects/PostEffectManager.h"
#include "render/effects/ShadowManager.h"
#include "render/effects/StreetManager.h"
#include "render/environment/CameraManager.h"
#include "render/environment/CoastManager.h"
#include "render/environment/CoastRenderer.h"
#include "render/environment/ForceManager.h"
#include "render/environment/ForceRenderer.h"
#include "render/environment/GroundEffectManager.h"
#include "render/environment/GroundEffectRenderer.h"
#include "render/environment/LakeManager.h"
#include "render/environment/LakeRenderer.h"
#include "render/environment/RiverManager.h"
#include "render/environment/RiverRenderer.h"
#include "render/environment/SkyManager.h"
#include "render/environment/SkyRenderer.h"
#include "render/environment/TerrainDecalManager.h"
#include "render/environment/TerrainDecalRenderer.h"
#include "render/environment/WaterManager.h"
#include "render/environment/WaterRenderer.h"
#include "render/instancing/InstancingManager.h"
#include "render/models/ModelManager.h"
#include "render/models/ModelRenderer.h"
#include "render/output/GUIManager.h"
#include "render/overlays/BorderLineManager.h"
#include "render/overlays/BorderLineRenderer.h"
#include "render/overlays/DebugManager.h"
#include "render/overlays/DebugRenderer.h"
#include "render/overlays/InfluenceManager.h"
#include "render/overlays/InfluenceRenderer.h"
#include "render/overlays/Undiscovered.h"
#include "render/renderers/CameraRenderer.h"
#include "render/renderers/LightRenderer.h"
#include "render/renderers/RenderTargetRenderer.h"
#include "render/renderers/SpriteManager.h"
#include "render/renderers/VolumeLineManager.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/TextureManager.h"
#include "render/ropes/RopeManager.h"
#include "render/ropes/RopeRenderer.h"
#include "render/overlays/StreetRenderer.h"
#include "render/terrain/TerrainManager.h"

#include <cstring>
#include <new>

// Indexed by manager number; a manager sits out the frame when its bit is in the frame mask. A
// zero entry can never be masked. Where a manager has a matching renderer, both tables must carry
// the same bit: model is 0x10 at manager 10 and at renderer 4, so one mask bit stops both halves.
const uint32 CRenderEngine::kManagerMaskBits[MANAGER_COUNT] = {
    0, 0, 0, 0, 0, 0x80, 0x8, 0, 0, 0, 0x10, 0x20, 0x8000, 0x4, 0, 0x100,
    0x1, 0, 0x2000, 0x2, 0x1000, 0x800, 0x400, 0x40, 0, 0, 0, 0, 0, 0x4000, 0x200, 0,
};

// Indexed by renderer number, which differs from the manager numbering: the force bit 0x80 is
// entry 12 here but entry 5 in the manager table. A new renderer needs its entry at its own
// number.
const uint32 CRenderEngine::kRendererMaskBits[RENDERER_COUNT] = {
    0, 0, 0, 0, 0x10, 0x20, 0x8000, 0x4, 0, 0x100, 0x1, 0, 0x80,
    0x2, 0x1000, 0x800, 0x400, 0x40, 0, 0x2000, 0, 0x4000, 0, 0, 0,
};

namespace
{
// The bounds guard shared by the four switch methods: a word outside the range reads as unset and
// writes to it are dropped.
bool IsSwitchWord(int32 word)
{
    return word >= 0 && word < CRenderEngine::kRenderSwitchWords;
}

// The 32 steps of the main pass: {renderer, parameter}.
constexpr SDrawStep kDrawOrder[] = {
    {RENDERER_FORCE, 0},        {RENDERER_LIGHT, 0},       {RENDERER_LINE, 0},         {RENDERER_TERRAIN, 0},
    {RENDERER_STREET, 0},       {RENDERER_RIVER, 0},       {RENDERER_TERRAINDECAL, 0}, {RENDERER_TERRAIN, 1},
    {RENDERER_MODEL, 3},        {RENDERER_INSTANCING, 3},  {RENDERER_MODEL, 0},        {RENDERER_MODEL, 6},
    {RENDERER_CLOTH, 0},        {RENDERER_SKY, 0},         {RENDERER_INSTANCING, 0},   {RENDERER_WATER, 0},
    {RENDERER_LAKE, 0},         {RENDERER_COAST, 0},       {RENDERER_MODEL, 2},        {RENDERER_ROPE, 0},
    {RENDERER_BORDERLINE, 0},   {RENDERER_MODEL, 4},       {RENDERER_MODEL, 5},        {RENDERER_GROUNDEFFECT, 0},
    {RENDERER_MODEL, 7},        {RENDERER_VOLUMELINE, 0},  {RENDERER_DEBUG, 0},        {RENDERER_EFFECT, 0},
    {RENDERER_INFLUENCE, 0},    {RENDERER_DISASTER, 0},    {RENDERER_UNDISCOVERED, 0}, {RENDERER_RENDERTARGET, 0},
};
static_assert(sizeof(kDrawOrder) / sizeof(kDrawOrder[0]) == 32, "the main pass has 32 draw steps");

// Adds the define with the value, or takes it out.
void SetDefine(CShaderDefines* defines, const char* name, bool present, const char* value)
{
    // Adding a define that is already there keeps its old value, so this helper suits defines
    // whose value never varies. One that changes between "0" and "1" has to be removed first, as
    // ApplySettings does for alpha to coverage.
    if (present)
        defines->AddDefine(name, value);
    else
        defines->RemoveDefine(name);
}
} // namespace

// Fills the draw order once, before any renderer exists. Steps hold renderer numbers instead of
// pointers, so the list survives Shutdown, a second Initialize and the replacement of a single
// renderer.
CRenderEngine::CRenderEngine()
{
    // Holds only until Initialize, which overwrites the whole array with the caller's values.
    m_StartupParameters[8] = 1;
    CTimer::Instance().Calibrate();
    for (const SDrawStep& step : kDrawOrder)
        AppendDrawStep(step.m_Renderer, step.m_Parameter);
}

CRenderEngine::~CRenderEngine()
{
    Shutdown();
}

// Takes ownership of the new manager and returns it only if Init gives 1; otherwise it is deleted
// and the slot stays null. The engine pointer is set first so that Init can already reach the
// engine. The manager is not in m_Managers until this returns, so GetManager cannot find it during
// its own Init.
CManager* CRenderEngine::StartManager(CManager* manager)
{
    if (!manager)
        return nullptr;
    manager->engine = this;
    if (manager->Init() == 1)
        return manager;
    delete manager;
    return nullptr;
}

// The renderer counterpart of StartManager, with the same ownership and the same rule that the
// engine is set before Init runs.
CRenderer* CRenderEngine::StartRenderer(CRenderer* renderer)
{
    if (!renderer)
        return nullptr;
    renderer->SetEngine(this);
    if (renderer->Init() == 1)
        return renderer;
    delete renderer;
    return nullptr;
}

// The number is the slot in m_Managers and the index into kManagerMaskBits, so the cases and the
// table must stay in step: 5 makes the force manager, whose mask bit is entry 5, 0x80. Numbers 2
// and 30 fall through to null here, and a null result makes Initialize fail.
CManager* CRenderEngine::CreateManager(int32 number)
{
    switch (number) {
    case 0:
        return StartManager(new CBufferManager);
    case 1:
        return StartManager(new CTextureManager);
    case 3:
        return StartManager(new CLightManager);
    case 4:
        return StartManager(new CCameraManager);
    case 5:
        return StartManager(new CForceManager);
    case 6:
        return StartManager(new CShadowManager);
    case 7:
        return StartManager(new CSpriteManager);
    case 8:
        return StartManager(new CVolumeLineManager);
    case 9:
        return StartManager(new CEffectManager);
    case 10:
        return StartManager(new CModelManager);
    case 11:
        return StartManager(new CClothManager);
    case 12:
        return StartManager(new CRopeManager);
    case 13:
        return StartManager(new CTerrainManager);
    case 14:
        return StartManager(new CTerrainDecalManager);
    case 15:
        return StartManager(new CUndiscoveredManager);
    case 16:
        return StartManager(new CSkyManager);
    case 17:
        return StartManager(new CStreetManager);
    case 18:
        return StartManager(new CGroundEffectManager);
    case 19:
        return StartManager(new CWaterManager);
    case 20:
        return StartManager(new CLakeManager);
    case 21:
        return StartManager(new CRiverManager);
    case 22:
        return StartManager(new CCoastManager);
    case 23:
        return StartManager(new CInstancingManager);
    case 24:
        return StartManager(new CDebugManager);
    case 25:
        return StartManager(new CInfluenceManager);
    case 26:
        return StartManager(new CBorderLineManager);
    case 27:
        return StartManager(new CCollisionManager);
    case 28:
        return StartManager(new CConfigManager);
    case 29:
        return StartManager(new CDisasterManager);
    case 31:
        return StartManager(new CGUIManager);
    default:
        // The shader and post-effect managers are the back ends'.
        return nullptr;
    }
}

// Numbers match the slots of m_Renderers and kRendererMaskBits. 7 and 17 reach the default branch.
// Besides Initialize, ApplySettings calls this to rebuild the terrain renderer, so it must also
// work while the other renderers are live.
CRenderer* CRenderEngine::CreateRenderer(int32 number)
{
    switch (number) {
    case 0:
        return StartRenderer(new CLightRenderer);
    case 1:
        return StartRenderer(new CCameraRenderer);
    case 2:
        return StartRenderer(new CVolumeLineRenderer);
    case 3:
        return StartRenderer(new CLineRenderer);
    case 4:
        return StartRenderer(new CModelRenderer);
    case 5:
        return StartRenderer(new CClothRenderer);
    case 6:
        return StartRenderer(new CRopeRenderer);
    case 8:
        return StartRenderer(new CTerrainDecalRenderer);
    case 9:
        return StartRenderer(new CUndiscoveredRenderer);
    case 10:
        return StartRenderer(new CSkyRenderer);
    case 11:
        return StartRenderer(new CStreetRenderer);
    case 12:
        return StartRenderer(new CForceRenderer);
    case 13:
        return StartRenderer(new CWaterRenderer);
    case 14:
        return StartRenderer(new CLakeRenderer);
    case 15:
        return StartRenderer(new CRiverRenderer);
    case 16:
        return StartRenderer(new CCoastRenderer);
    case 18:
        return StartRenderer(new CDebugRenderer);
    case 19:
        return StartRenderer(new CGroundEffectRenderer);
    case 20:
        return StartRenderer(new CEffectRenderer);
    case 21:
        return StartRenderer(new CDisasterRenderer);
    case 22:
        return StartRenderer(new CInfluenceRenderer);
    case 23:
        return StartRenderer(new CBorderLineRenderer);
    case 24:
        return StartRenderer(new CRenderTargetRenderer);
    default:
        // The terrain and instancing renderers are the back ends'.
        return nullptr;
    }
}

// Returns 1 only when every manager and renderer slot is filled. On failure it returns 0 and
// leaves what was already built in place; the next Initialize or the destructor clears it through
// Shutdown. The startup array must hold at least as many entries as m_StartupParameters, since
// that full size is copied.
int32 CRenderEngine::Initialize(const int32* startupParameters, const DeviceSettings& deviceSettings,
                                const RenderSettingsRecord& settings)
{
    // The display-scaling call of the original platform has no counterpart
    // here: SDL windows already work in the desktop's pixels.
    Shutdown();

    std::memcpy(m_StartupParameters, startupParameters, sizeof(m_StartupParameters));
    // Without texture variants nothing can stream.
    if (m_StartupParameters[2] == 0)
        m_StartupParameters[4] = 0;

    if (!m_pJobScheduler)
        m_pJobScheduler = new CJobScheduler(m_StartupParameters[7] != 0, 0);
    m_JobQueue = m_pJobScheduler->CreateQueue(-1, 0);
    if (m_JobQueue == -1)
        return 0;

    m_pDevice = CreateDevice();
    if (!m_pDevice || m_pDevice->Create(deviceSettings, this) != 1)
        return 0;

    // Starting values for the shader defines. They go in before ApplySettings, which replaces the
    // alpha-to-coverage entry when the settings report a change.
    if (CShaderDefines* defines = m_pDevice->GetShaderDefines()) {
        defines->AddDefine("ENABLE_MULTISAMPLEANTIALIAS", "0");
        defines->AddDefine("MAX_ANISOTROPY", "1");
        defines->AddDefine("ENABLE_ALPHA_TO_COVERAGE", "0");
    }

    m_pResourceLoader = new (std::nothrow) CResourceLoader;
    if (!m_pResourceLoader)
        return 0;

    m_pSettings = CreateEngineSettings();
    if (m_pSettings)
        m_pSettings->SetEngine(this);
    // Passes 0 because no manager or renderer exists yet: the device and the defines take the
    // settings, and the call returns before the part that notifies the slots. Managers and
    // renderers therefore find the settings already applied when their Init runs.
    ApplySettings(settings, 0);

    bool complete = true;
    // Managers start in ascending number, so an Init can look up lower-numbered managers through
    // GetManager but gets null for higher ones. All of them come before the renderers, whose Init
    // can therefore rely on the managers. The first empty slot ends the loop.
    for (int32 number = 0; number < MANAGER_COUNT; ++number) {
        m_Managers[number] = CreateManager(number);
        if (!m_Managers[number]) {
            CLogger::GetInstance()->Printf("Render", "RenderEngine", "Initialize", "Couldn't create manager %i!\n",
                                           number);
            complete = false;
            break;
        }
    }
    for (int32 number = 0; number < RENDERER_COUNT; ++number) {
        m_Renderers[number] = CreateRenderer(number);
        if (!m_Renderers[number]) {
            CLogger::GetInstance()->Printf("Render", "RenderEngine", "Initialize", "Couldn't create manager %i!\n",
                                           number);
            complete = false;
            break;
        }
    }
    if (!complete)
        return 0;

    // Done last, and only after the completeness check, since it needs the shader manager in its
    // slot.
    if (m_StartupParameters[6] != 0) {
        if (CShaderManager* shaders = dynamic_cast<CShaderManager*>(m_Managers[MANAGER_SHADER]))
            shaders->PrecompileCachedShaders();
    }
    return 1;
}

// Can be called at any time and more than once, because each pointer is nulled after its delete
// and deleting null does nothing. Initialize relies on this when it calls it on a fresh engine.
int32 CRenderEngine::Shutdown()
{
    // A load finishing on the loader's threads must not reach a manager that
    // is already gone: the threads end before anything is deleted.
    if (m_pResourceLoader)
        m_pResourceLoader->Stop();

    // The targets belong to the callers, so they are only forgotten here, not deleted.
    m_pFrameTarget = nullptr;
    m_pPostEffectTarget = nullptr;
    delete m_pJobScheduler;
    m_pJobScheduler = nullptr;
    m_JobQueue = -1;
    // Reverse of the creation order: renderers go before the managers, and within each group the
    // highest number goes first, so an object is destroyed while the ones created before it still
    // exist. The loader, the device and the settings outlive both groups, so the destructors can
    // still reach them.
    for (int32 number = RENDERER_COUNT - 1; number >= 0; --number) {
        delete m_Renderers[number];
        m_Renderers[number] = nullptr;
    }
    for (int32 number = MANAGER_COUNT - 1; number >= 0; --number) {
        delete m_Managers[number];
        m_Managers[number] = nullptr;
    }
    delete m_pResourceLoader;
    m_pResourceLoader = nullptr;
    delete m_pDevice;
    m_pDevice = nullptr;
    delete m_pSettings;
    m_pSettings = nullptr;
    return 1;
}

// Applies a settings record in two stages. First the device and shader defines are updated for the
// groups whose change flag is set; then, if reinitialise is non-zero, managers and renderers are
// told and shaders are reloaded at most once. With reinitialise at 0 the second stage is skipped
// and the collected change is dropped.
void CRenderEngine::ApplySettings(const RenderSettingsRecord& settings, int32 reinitialise)
{
    if (!m_pSettings)
        return;
    m_pSettings->Apply(settings);
    const uint32 flags = m_pSettings->GetChangeFlags();
    // given is the caller's record; stored is the record the settings object holds after Apply.
    // The branches below read from one or the other, so the two are not interchangeable.
    const int32* given = settings.m_Settings;
    const int32* stored = m_pSettings->GetRecord().m_Settings;
    CShaderDefines* defines = m_pDevice ? m_pDevice->GetShaderDefines() : nullptr;
    int32 changed = 0;

    if (flags & ENGINESETTINGS_MULTISAMPLE) {
        // The device is reset only if it accepted the new mode. reinitialise doubles as the notify
        // argument, so during Initialize the reset runs without lost and reset notices.
        if (m_pDevice && m_pDevice->SelectMultisampleMode(given[0]) == 1)
            ResetDevice(reinitialise);
        changed = 1;
    }
    // Refreshed on every call, whatever the change flags say, and after the multisample step
    // because that may have reset the device.
    if (defines) {
        const bool depthTexture = m_pDevice->IsDepthTextureEnabled();
        if (m_pDevice->NeedsDepthTarget() && depthTexture) {
            defines->AddDefine("MRT_DEPTH", "1");
            if (m_pDevice->GetDeviceType() == 2)
                defines->AddDefine("MRT_DEPTH_ARGB", "1");
        } else {
            defines->RemoveDefine("MRT_DEPTH");
            defines->RemoveDefine("MRT_DEPTH_ARGB");
        }
        SetDefine(defines, "DEPTH_ENABLED", depthTexture, "1");
    }
    if (flags & ENGINESETTINGS_ANISOTROPY) {
        if (m_pDevice) {
            // The level is 2 to the setting; a setting no shift can take (from a
            // hand-edited settings file) is refused as a level the device lacks.
            const int32 exponent = given[14];
            // Setting 3 gives 1 << 3 = 8. 30 is the largest exponent a 32-bit signed int can hold,
            // so -1 or 31 is passed on as 0.
            m_pDevice->SetMaxAnisotropy(exponent >= 0 && exponent < 31 ? 1 << exponent : 0);
        }
        changed = 1;
    }
    if (flags & ENGINESETTINGS_ALPHA_TO_COVERAGE) {
        if (defines) {
            // A define keeps its value when added again: out first, then in.
            defines->RemoveDefine("ENABLE_ALPHA_TO_COVERAGE");
            // Alpha to coverage needs multisampling, so setting 15 at 1 still yields "0" while
            // setting 0 is 0.
            defines->AddDefine("ENABLE_ALPHA_TO_COVERAGE", given[15] == 1 && given[0] != 0 ? "1" : "0");
        }
        changed = 1;
    }
    if (flags & ENGINESETTINGS_GLOBAL_NORMAL) {
        if (defines)
            SetDefine(defines, "GLOBAL_NORMAL_ENABLED", stored[12] != 0, "");
        changed = 1;
    }
    if (flags & ENGINESETTINGS_GLOBAL_PARALLAX) {
        if (defines)
            SetDefine(defines, "GLOBAL_PARALLAX_ENABLED", stored[13] != 0, "");
        changed = 1;
    }
    if (flags & ENGINESETTINGS_HDR) {
        if (defines)
            SetDefine(defines, "LOW_QUALITY_HDR_ENABLED", (m_pSettings->GetC11() & 2) != 0, "");
        changed = 1;
    }
    if (flags & ENGINESETTINGS_SCATTERING) {
        if (defines) {
            SetDefine(defines, "ATMOSPHERIC_SCATTERING", m_pSettings->GetC10()[0] != 0, "");
            SetDefine(defines, "SIMPLE_SCATTERING", m_pSettings->GetC10()[1] != 0, "");
        }
        changed = 1;
    }
    if (!reinitialise)
        return;

    // The terrain renderer is tied to its render mode, so a changed mode means a new object
    // instead of a notice. If the replacement's Init fails the slot becomes null, and the loops
    // and GetRenderer callers have to cope with that.
    CTerrainRenderer* terrain = dynamic_cast<CTerrainRenderer*>(m_Renderers[RENDERER_TERRAIN]);
    if (terrain && terrain->GetTerrainRenderMode() != m_pSettings->GetTerrainRenderMode()) {
        terrain->Release();
        delete terrain;
        m_Renderers[RENDERER_TERRAIN] = CreateRenderer(RENDERER_TERRAIN);
    }
    // Each object gets a fresh flag, so one cannot see or clear another's answer. Only bit 0 of
    // the combined result counts: an answer of 2 on its own triggers no reload.
    for (CManager* manager : m_Managers) {
        int32 flag = 0;
        if (manager)
            manager->ApplySettings(&flag);
        changed |= flag;
    }
    for (CRenderer* renderer : m_Renderers) {
        int32 flag = 0;
        if (renderer)
            renderer->ApplySettings(&flag);
        changed |= flag;
    }
    // Comes last so that all the define changes and every manager's and renderer's own changes are
    // covered by a single reload.
    if (changed & 1) {
        if (CShaderManager* shaders = dynamic_cast<CShaderManager*>(m_Managers[MANAGER_SHADER]))
            shaders->ReloadAllShaders();
    }
}

// Renderers are told before managers, and TellDeviceReset runs the other way round: users let go
// of their resources before the owners do, and get them back after the owners have restored
// theirs.
void CRenderEngine::TellDeviceLost()
{
    for (CRenderer* renderer : m_Renderers) {
        if (renderer)
            renderer->OnLostDevice();
    }
    for (CManager* manager : m_Managers) {
        if (manager)
            manager->OnDeviceLost();
    }
}

void CRenderEngine::TellDeviceReset()
{
    for (CManager* manager : m_Managers) {
        if (manager)
            manager->OnDeviceReset();
    }
    for (CRenderer* renderer : m_Renderers) {
        if (renderer)
            renderer->OnResetDevice();
    }
}

// Callers must have checked m_pDevice. When Reset fails, the lost notices have gone out but no
// reset notices follow, so the handlers stay in the lost state, and a later attempt sends them the
// lost notice again.
int32 CRenderEngine::RunDeviceReset(bool notify)
{
    if (notify)
        TellDeviceLost();
    if (m_pDevice->Reset() != 1)
        return 0;
    if (notify)
        TellDeviceReset();
    return 1;
}

// Sets the state that gates BeginFrame and RenderFrame; both do nothing unless it is 1. A device
// state of 3 is answered with a full reset on the spot, giving 1 on success and 0 on failure, so a
// failed reset keeps frames off until a later call succeeds. Other states are stored as they come.
bool CRenderEngine::CheckDevice()
{
    if (!m_pDevice)
        return false;
    const int32 state = m_pDevice->CheckDevice();
    if (state == 3)
        m_DeviceState = RunDeviceReset(true) == 1 ? 1 : 0;
    else
        m_DeviceState = state;
    return m_DeviceState == 1;
}

// Returns 0 both for a failed reset and for a window that is already in use, so 0 does not always
// mean an error. The lost notices go out before the window is switched, while the old one is still
// set.
int32 CRenderEngine::SetWindow(Platform::HWND window)
{
    if (!m_pDevice || window == m_pDevice->GetSettings().Window)
        return 0;
    TellDeviceLost();
    m_pDevice->SetWindow(window);
    if (m_pDevice->Reset() != 1)
        return 0;
    TellDeviceReset();
    return 1;
}

int32 CRenderEngine::ResetDevice(int32 notify)
{
    if (!m_pDevice)
        return 0;
    return RunDeviceReset(notify != 0);
}

// Goes straight to the device without touching the stored settings. The reset happens only when
// the device accepts the index.
void CRenderEngine::SetMultisampleMode(int32 index, int32 notify)
{
    if (m_pDevice && m_pDevice->SelectMultisampleMode(index) == 1)
        ResetDevice(notify);
}

// Takes the level itself, such as 8, whereas the settings record holds the exponent 3.
void CRenderEngine::SetMaxAnisotropy(int32 value)
{
    if (m_pDevice)
        m_pDevice->SetMaxAnisotropy(value);
}

// Without a device the caller's list is left as it was, unlike GetMultisampleModeNames, which
// empties it.
void CRenderEngine::GetDisplayModes(std::vector<DisplayMode>& modes)
{
    if (m_pDevice)
        m_pDevice->GetDisplayModes(modes);
}

int32 CRenderEngine::GetMultisampleModeNames(std::vector<std::string>& names)
{
    if (!m_pDevice) {
        names.clear();
        return 0;
    }
    return m_pDevice->GetMultisampleModeNames(names);
}

// True if at least one bit of the mask is set, not only when all are.
bool CRenderEngine::IsRenderSwitchSet(int32 word, uint32 mask) const
{
    return IsSwitchWord(word) && (m_RenderSwitches[word] & mask) != 0;
}

void CRenderEngine::SetRenderSwitch(int32 word, uint32 bits)
{
    if (IsSwitchWord(word))
        m_RenderSwitches[word] |= bits;
}

void CRenderEngine::ClearRenderSwitch(int32 word, uint32 bits)
{
    if (IsSwitchWord(word))
        m_RenderSwitches[word] &= ~bits;
}

// Treats the bits as one group: if any is set, all are cleared. With the word at 0x1, toggling 0x3
// gives 0x0, not 0x2. Note that the bits come first here, while SetRenderSwitch and
// ClearRenderSwitch take the word first.
void CRenderEngine::ToggleRenderSwitch(uint32 bits, int32 word)
{
    if (!IsSwitchWord(word))
        return;
    if (m_RenderSwitches[word] & bits)
        m_RenderSwitches[word] &= ~bits;
    else
        m_RenderSwitches[word] |= bits;
}

void CRenderEngine::TrimResources()
{
    for (CManager* manager : m_Managers) {
        if (manager)
            manager->TrimResources();
    }
}

int32 CRenderEngine::GetResourceCount()
{
    int32 count = 0;
    for (CManager* manager : m_Managers) {
        if (manager)
            count += manager->GetResourceCount();
    }
    return count;
}

// Walks Granny's list of live allocations and sums the requested sizes, so the allocator's own
// overhead is not part of the result.
int32 CRenderEngine::GetGrannyMemory()
{
    int32 bytes = 0;
    for (const granny_allocation_header* header = GrannyAllocationsBegin(); header != GrannyAllocationsEnd();
         header = GrannyNextAllocation(header)) {
        granny_allocation_information information;
        GrannyGetAllocationInformation(header, information);
        bytes += information.RequestedSize;
    }
    return bytes;
}

// A step is identified by its position, so appending keeps the existing step numbers valid. Only
// the first 64 can be switched off, because m_DisabledDrawSteps holds one bit per step.
void CRenderEngine::AppendDrawStep(int32 renderer, int32 parameter)
{
    m_DrawOrder.push_back(SDrawStep {renderer, parameter});
}

CManager* CRenderEngine::GetManager(int32 number) const
{
    return number >= 0 && number < MANAGER_COUNT ? m_Managers[number] : nullptr;
}

CRenderer* CRenderEngine::GetRenderer(int32 number) const
{
    return number >= 0 && number < RENDERER_COUNT ? m_Renderers[number] : nullptr;
}

bool CRenderEngine::IsManagerMasked(int32 number) const
{
    return number >= 0 && number < MANAGER_COUNT && (m_FrameMask & kManagerMaskBits[number]) != 0;
}

bool CRenderEngine::IsRendererMasked(int32 number) const
{
    return number >= 0 && number < RENDERER_COUNT && (m_FrameMask & kRendererMaskBits[number]) != 0;
}

// Saves the viewport before the target is activated; EndTarget restores it. The pair must balance,
// so a BeginFrame with a target has to be followed by its RenderFrame.
void CRenderEngine::BeginTarget(CRenderTarget* target)
{
    m_pDevice->PushViewport();
    target->Activate();
    target->Bind(0, nullptr, 0);
}

// Needs m_pFrameTarget to be set; RenderFrame tests it before calling.
void CRenderEngine::EndTarget()
{
    m_pFrameTarget->Finish();
    m_pFrameTarget = nullptr;
    m_pDevice->PopViewport();
}

// Sets the mask, target and scene mode that RenderFrame then uses, so it must come first for each
// frame. A null target means the screen. If the device is not in state 1 it returns with
// everything unchanged, and RenderFrame makes the same check.
void CRenderEngine::BeginFrame(uint32 frameMask, CRenderTarget* target)
{
    if (!m_pDevice || m_DeviceState != 1)
        return;
    m_FrameMask = frameMask;
    // Only screen frames count, so rendering into targets in between does not advance the counter.
    if (!target)
        ++m_FrameCounter;
    CPostEffectManager* postEffects = dynamic_cast<CPostEffectManager*>(m_Managers[MANAGER_POSTEFFECT]);
    // The remembered target moves only when the post-effect manager is really told. If effects are
    // off or masked by 0x200, the difference remains and the notice goes out in a later frame that
    // allows it.
    if (target != m_pPostEffectTarget && postEffects && postEffects->GetLevel() != 0 && !(frameMask & 0x200u)) {
        m_pPostEffectTarget = target;
        postEffects->OnTargetChanged(target);
    }
    m_SceneBeginMode = 1;
    if (!target && m_pDevice->NeedsDepthTarget() && m_pDevice->IsDepthTextureEnabled())
        m_SceneBeginMode = 2;
    // Reset for each frame; AddPass sets it when a queued pass stands in for the main one.
    m_MainPassTaken = 0;
    m_pFrameTarget = target;
    if (target)
        BeginTarget(target);
    // NewFrame goes to masked renderers too, while the mask is respected from the manager loop
    // below onwards.
    for (CRenderer* renderer : m_Renderers) {
        if (renderer)
            renderer->NewFrame();
    }
    for (int32 number = 0; number < MANAGER_COUNT; ++number) {
        if (m_Managers[number] && !IsManagerMasked(number))
            m_Managers[number]->BeginFrame();
    }
}

// Managers update first so that renderers prepare from this frame's state. Masked ones are skipped
// in all the loops alike, so a renderer never sees one preparation step without the others.
void CRenderEngine::PrepareFrame()
{
    for (int32 number = 0; number < MANAGER_COUNT; ++number) {
        if (m_Managers[number] && !IsManagerMasked(number))
            m_Managers[number]->Update();
    }
    // Each step for every renderer before the next: jobs started in the
    // first are collected in the last.
    for (int32 number = 0; number < RENDERER_COUNT; ++number) {
        if (m_Renderers[number] && !IsRendererMasked(number))
            m_Renderers[number]->BeginFrame();
    }
    for (int32 number = 0; number < RENDERER_COUNT; ++number) {
        if (m_Renderers[number] && !IsRendererMasked(number))
            m_Renderers[number]->PrepareObjects();
    }
    for (int32 number = 0; number < RENDERER_COUNT; ++number) {
        if (m_Renderers[number] && !IsRendererMasked(number))
            m_Renderers[number]->EndPrepare();
    }
}

// Runs the frame set up by BeginFrame. It presents only when noPresent is 0 and the frame goes to
// the screen.
void CRenderEngine::RenderFrame(int32 noPresent)
{
    if (m_DeviceState != 1 || !m_pDevice)
        return;
    PrepareFrame();
    // The entries of the previous frame go back to their pools here, after Update and before
    // PreRender. A pass queued during BeginFrame or Update would be thrown away, so PreRender is
    // the earliest place to queue one.
    for (PRERENDERTARGET* entry : m_PrePasses)
        m_PrePassPool.Free(entry);
    m_PrePasses.clear();
    for (PRERENDERTARGET* entry : m_PostPasses)
        m_PostPassPool.Free(entry);
    m_PostPasses.clear();
    // The clock starts after PrepareFrame, so that work is not in the figure. The flush comes
    // first to keep earlier commands out of the measurement.
    if (m_GpuTimingRequested) {
        m_pDevice->Flush();
        m_GpuTimingStart = CTimer::Instance().GetTicks();
        m_GpuTime = 0;
    }
    m_pDevice->BeginFrame(m_SceneBeginMode);
    for (int32 number = 0; number < MANAGER_COUNT; ++number) {
        if (m_Managers[number] && !IsManagerMasked(number))
            m_Managers[number]->PreRender();
    }
    uint32& passFlags = m_RenderSwitches[kPassFlagsWord];
    if (!m_PrePasses.empty()) {
        // Bit 0 of the word means the main pass. It is cleared around both pass lists and put back
        // afterwards; the last set, after the post passes, also serves the next frame when that
        // one has no pre-passes.
        passFlags &= ~1u;
        RenderPassList(m_PrePasses.data(), m_PrePasses.size());
        passFlags |= 1u;
    }
    // Skipped when a pre-pass queued with flags 1 has taken over the main pass. The depth clear
    // belongs to this branch alone, so such a pass gets none from here.
    if (!m_MainPassTaken) {
        m_pDevice->ClearDepthStencil(1.0f, 0);
        RenderPass();
    }
    if (m_RenderSwitches[3] & 1u) {
        for (int32 number = 0; number < RENDERER_COUNT; ++number) {
            if (m_Renderers[number] && !IsRendererMasked(number))
                m_Renderers[number]->RenderDebug();
        }
    }
    passFlags &= ~1u;
    // Tested only now, so passes queued while the main pass was drawing still run in this frame.
    if (!m_PostPasses.empty())
        RenderPassList(m_PostPasses.data(), m_PostPasses.size());
    passFlags |= 1u;
    for (int32 number = 0; number < MANAGER_COUNT; ++number) {
        if (m_Managers[number] && !IsManagerMasked(number))
            m_Managers[number]->PostRender();
    }
    const bool present = noPresent == 0 && !m_pFrameTarget;
    // Taken before EndFrame presents the picture. A request made before an off-screen or
    // unpresented frame stays pending until a frame that does present.
    if (present && m_ScreenshotPending) {
        m_pDevice->SaveRenderTargetToFile(nullptr, m_ScreenshotFile.GetString(), m_ScreenshotArgs[0],
                                          static_cast<uint32>(m_ScreenshotArgs[1]));
        m_ScreenshotPending = 0;
    }
    m_pDevice->EndFrame(present ? 1 : 0);
    // The target is finished only after the device has ended its frame, and its viewport is
    // restored then.
    if (m_pFrameTarget)
        EndTarget();
    if (m_GpuTimingRequested) {
        m_pDevice->Flush();
        const CTimer& timer = CTimer::Instance();
        m_GpuTime = static_cast<int32>(timer.TicksToMilliseconds(timer.GetTicks() - m_GpuTimingStart));
        // A request covers one frame; the result stays in m_GpuTime until the next measured frame
        // sets it to 0.
        m_GpuTimingRequested = 0;
    }
    m_SceneBeginMode = 0;
}

// Flags of exactly 1 claim the main pass, so RenderFrame will not draw it itself, even if the
// manager's BeginPass later refuses. The pool owns the entry until the next RenderFrame frees it.
void CRenderEngine::AddPass(int32 flags, CManager* manager)
{
    if (flags == 1)
        m_MainPassTaken = 1;
    PRERENDERTARGET* entry = m_PrePassPool.Allocate();
    entry->m_Flags = flags;
    entry->m_Manager = manager;
    m_PrePasses.push_back(entry);
}

void CRenderEngine::AddPostPass(int32 flags, CManager* manager)
{
    PRERENDERTARGET* entry = m_PostPassPool.Allocate();
    entry->m_Flags = flags;
    entry->m_Manager = manager;
    m_PostPasses.push_back(entry);
}

// Runs the draw steps once per entry whose manager agrees by returning 1 from BeginPass; EndPass
// is called only after such a pass. The caller hands over a raw pointer and a count, so nothing
// may be added to the same list while it runs, as growth could move the array.
void CRenderEngine::RenderPassList(PRERENDERTARGET* const* entries, size_t count)
{
    uint32& passFlags = m_RenderSwitches[kPassFlagsWord];
    for (size_t i = 0; i < count; ++i) {
        const PRERENDERTARGET& entry = *entries[i];
        // Set before BeginPass so that the manager and the renderers see the pass's flags. An
        // entry with flags 1 thus draws with the same word value that marks the main pass.
        passFlags = static_cast<uint32>(entry.m_Flags);
        if (entry.m_Manager && entry.m_Manager->BeginPass() == 1) {
            RenderPass();
            entry.m_Manager->EndPass();
            passFlags = 0;
        } else {
            passFlags &= ~static_cast<uint32>(entry.m_Flags);
        }
    }
}

// Replays the draw steps in order for whichever pass is running. Render takes no argument, so the
// step's parameter is handed over in m_DrawParameter; that is how the model renderer, listed seven
// times, can tell step 8 with parameter 3 from step 10 with 0. It goes back to 0 afterwards.
void CRenderEngine::RenderPass()
{
    for (size_t i = 0; i < m_DrawOrder.size(); ++i) {
        const SDrawStep& step = m_DrawOrder[i];
        m_DrawParameter = step.m_Parameter;
        if (IsDrawStepDisabled(static_cast<int32>(i)) || IsRendererMasked(step.m_Renderer))
            continue;
        if (CRenderer* renderer = GetRenderer(step.m_Renderer))
            renderer->Render();
    }
    m_DrawParameter = 0;
}

// Steps past the end of the list or above 63 are ignored. The 1 is widened to 64 bits before the
// shift, since shifting a 32-bit value by 32 or more is undefined.
void CRenderEngine::EnableDrawStep(int32 step)
{
    if (step >= 0 && step < 64 && step < static_cast<int32>(m_DrawOrder.size()))
        m_DisabledDrawSteps &= ~(uint64(1) << step);
}

void CRenderEngine::DisableDrawStep(int32 step)
{
    if (step >= 0 && step < 64 && step < static_cast<int32>(m_DrawOrder.size()))
        m_DisabledDrawSteps |= uint64(1) << step;
}

bool CRenderEngine::IsDrawStepDisabled(int32 step) const
{
    return step >= 0 && step < 64 && (m_DisabledDrawSteps & (uint64(1) << step)) != 0;
}

// Only records the request; RenderFrame does the saving. There is one slot, so a second request
// before the next presented frame replaces the first. A null name is stored as an empty one.
void CRenderEngine::RequestScreenshot(const WCHAR* fileName, int32 sign, int32 openFlags)
{
    m_ScreenshotPending = 1;
    m_ScreenshotFile = fileName ? fileName : u"";
    m_ScreenshotArgs[0] = sign;
    m_ScreenshotArgs[1] = openFlags;
}

// Saves at once, with no wait for a frame, so the target must already hold the wanted picture.
void CRenderEngine::SaveTargetScreenshot(CRenderTarget* target, const WCHAR* fileName, int32 sign, int32 openFlags)
{
    if (m_pDevice)
        m_pDevice->SaveRenderTargetToFile(target, fileName, sign, static_cast<uint32>(openFlags));
}
