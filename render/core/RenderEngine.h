#pragma once
// The root of the render side: it owns the device, the engine settings, the
// resource loader, a job scheduler, 32 managers and 25 renderers, each
// addressed by a fixed number, and the words the command interpreter sets
// (start-up parameters, render switches). The command interface makes one
// engine of the chosen back end, starts it once and then drives it only
// through render commands, all on the thread that runs them.
//
// A frame: BeginFrame sets the frame mask and the optional target, then
// RenderFrame prepares, collects the passes the managers ask for, renders
// each through the fixed draw order, the main scene the same way, and ends
// the scene on the device.

#include "engine/base/ZQString.h"
#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/device/Direct3D.h"

#include <string>
#include <vector>

class CEngineSettings;
class CJobScheduler;
class CManager;
class CRenderTarget;
class CRenderer;
class CResourceLoader;

enum EManagerNumber : int32
{
    MANAGER_BUFFER = 0,
    MANAGER_TEXTURE,
    MANAGER_SHADER,
    MANAGER_LIGHT,
    MANAGER_CAMERA,
    MANAGER_FORCE,
    MANAGER_SHADOW,
    MANAGER_SPRITE,
    MANAGER_VOLUMELINE,
    MANAGER_EFFECT,
    MANAGER_MODEL,
    MANAGER_CLOTH,
    MANAGER_ROPE,
    MANAGER_TERRAIN,
    MANAGER_TERRAINDECAL,
    MANAGER_UNDISCOVERED,
    MANAGER_SKY,
    MANAGER_STREET,
    MANAGER_GROUNDEFFECT,
    MANAGER_WATER,
    MANAGER_LAKE,
    MANAGER_RIVER,
    MANAGER_COAST,
    MANAGER_INSTANCING,
    MANAGER_DEBUG,
    MANAGER_INFLUENCE,
    MANAGER_BORDERLINE,
    MANAGER_COLLISION,
    MANAGER_CONFIG,
    MANAGER_DISASTER,
    MANAGER_POSTEFFECT,
    MANAGER_GUI,
    MANAGER_COUNT
};

enum ERendererNumber : int32
{
    RENDERER_LIGHT = 0,
    RENDERER_CAMERA,
    RENDERER_VOLUMELINE,
    RENDERER_LINE,
    RENDERER_MODEL,
    RENDERER_CLOTH,
    RENDERER_ROPE,
    RENDERER_TERRAIN,
    RENDERER_TERRAINDECAL,
    RENDERER_UNDISCOVERED,
    RENDERER_SKY,
    RENDERER_STREET,
    RENDERER_FORCE,
    RENDERER_WATER,
    RENDERER_LAKE,
    RENDERER_RIVER,
    RENDERER_COAST,
    RENDERER_INSTANCING,
    RENDERER_DEBUG,
    RENDERER_GROUNDEFFECT,
    RENDERER_EFFECT,
    RENDERER_DISASTER,
    RENDERER_INFLUENCE,
    RENDERER_BORDERLINE,
    RENDERER_RENDERTARGET,
    RENDERER_COUNT
};

// One entry of the two pass lists.
struct PRERENDERTARGET
{
    int32 m_Flags = 0;
    CManager* m_Manager = nullptr;
};

// One step of the main pass: a renderer and the parameter it draws with.
struct SDrawStep
{
    int32 m_Renderer;
    int32 m_Parameter;
};

class CRenderEngine
{
public:
    static constexpr int32 kStartupWords = 139;
    static constexpr int32 kRenderSwitchWords = 7;
    // The render switch word that holds the flags of the pass being rendered.
    static constexpr int32 kPassFlagsWord = 4;
    // The frame-mask bit that skips a manager or renderer (0: never skipped).
    static const uint32 kManagerMaskBits[MANAGER_COUNT];
    static const uint32 kRendererMaskBits[RENDERER_COUNT];

    // Calibrates the program's timer (about half a second) and builds the draw order.
    CRenderEngine();
    virtual ~CRenderEngine();
    CRenderEngine(const CRenderEngine&) = delete;
    CRenderEngine& operator=(const CRenderEngine&) = delete;

    // The back ends make their device, settings and own managers and renderers.
    virtual CDirect3D* CreateDevice() { return nullptr; }
    // A started renderer or manager of the engine's tables; null otherwise.
    virtual CRenderer* CreateRenderer(int32 number);
    virtual CManager* CreateManager(int32 number);
    virtual CEngineSettings* CreateEngineSettings() { return nullptr; }

    // 1 when the engine is ready; what was made before a failure stays until Shutdown.
    int32 Initialize(const int32* startupParameters, const DeviceSettings& deviceSettings,
                     const RenderSettingsRecord& settings);
    int32 Shutdown();
    void ApplySettings(const RenderSettingsRecord& settings, int32 reinitialise);

    // Asks the device for its state and resets it when it can; true when usable.
    bool CheckDevice();
    // Moves the device to another window; 0 without a device, for its current
    // window or when the reset fails.
    int32 SetWindow(Platform::HWND window);
    // 1 only when the device reset succeeded; notify tells managers and renderers.
    int32 ResetDevice(int32 notify);
    void SetMultisampleMode(int32 index, int32 notify);
    void SetMaxAnisotropy(int32 value);
    void GetDisplayModes(std::vector<DisplayMode>& modes);
    int32 GetMultisampleModeNames(std::vector<std::string>& names);

    // Whether any bit of mask is set in the word (0-6).
    bool IsRenderSwitchSet(int32 word, uint32 mask) const;
    void SetRenderSwitch(int32 word, uint32 bits);
    void ClearRenderSwitch(int32 word, uint32 bits);
    // Clears all the bits when any is set, else sets them all.
    void ToggleRenderSwitch(uint32 bits, int32 word);
    uint32 GetPassFlags() const { return m_RenderSwitches[kPassFlagsWord]; }
    void SetPassFlags(uint32 flags) { m_RenderSwitches[kPassFlagsWord] = flags; }

    // Starts a frame (nothing without a usable device); a null target counts a frame.
    void BeginFrame(uint32 frameMask, CRenderTarget* target);
    // Renders the frame begun last; presents only for 0 and without a frame target.
    void RenderFrame(int32 noPresent);
    void PrepareFrame();
    // Managers ask for their passes from PreRender; flags exactly 1 takes the main pass.
    void AddPass(int32 flags, CManager* manager);
    void AddPostPass(int32 flags, CManager* manager);
    void RenderPassList(PRERENDERTARGET* const* entries, size_t count);
    void RenderPass();
    // Steps at or past 64 or past the draw order can not be disabled.
    void EnableDrawStep(int32 step);
    void DisableDrawStep(int32 step);
    bool IsDrawStepDisabled(int32 step) const;
    int32 GetDrawParameter() const { return m_DrawParameter; }
    void SetDrawParameter(int32 value) { m_DrawParameter = value; }
    bool IsDrawParameter(int32 value) const { return m_DrawParameter == value; }
    int32 GetFrameCounter() const { return m_FrameCounter; }
    bool IsManagerMasked(int32 number) const;
    bool IsRendererMasked(int32 number) const;
    // The back buffer is saved at the end of the next presenting frame without target.
    void RequestScreenshot(const WCHAR* fileName, int32 sign, int32 openFlags);
    void SaveTargetScreenshot(CRenderTarget* target, const WCHAR* fileName, int32 sign, int32 openFlags);

    void TrimResources();
    // The resources of all 32 managers.
    int32 GetResourceCount();
    // The bytes the model runtime asked for.
    int32 GetGrannyMemory();

    void AppendDrawStep(int32 renderer, int32 parameter);

    CManager* GetManager(int32 number) const;
    CRenderer* GetRenderer(int32 number) const;

    int32 m_StartupParameters[kStartupWords] = {};
    CDirect3D* m_pDevice = nullptr;
    CResourceLoader* m_pResourceLoader = nullptr;
    CManager* m_Managers[MANAGER_COUNT] = {};
    CRenderer* m_Renderers[RENDERER_COUNT] = {};
    uint32 m_RenderSwitches[kRenderSwitchWords] = {};
    // 2 not usable yet, 1 usable, 3 lost and resettable, 0 reset failed.
    int32 m_DeviceState = 2;
    CRenderTarget* m_pFrameTarget = nullptr;
    CRenderTarget* m_pPostEffectTarget = nullptr;
    int32 m_FrameTime = 0;
    int32 m_TotalTime = 0;
    // Configuration debugging: bit 0 model nodes update refused branches,
    // bit 1 refused branches are painted opaque blue. Both 0 in play.
    uint32 m_ConfigDebugSwitches = 0;
    float m_Time[4] = {};
    std::vector<PRERENDERTARGET*> m_PrePasses;
    CFreeingObjectPool<PRERENDERTARGET> m_PrePassPool {128};
    std::vector<PRERENDERTARGET*> m_PostPasses;
    CFreeingObjectPool<PRERENDERTARGET> m_PostPassPool {128};
    int32 m_SceneBeginMode = 0;
    CJobScheduler* m_pJobScheduler = nullptr;
    int32 m_JobQueue = -1;
    std::vector<SDrawStep> m_DrawOrder;
    int32 m_DrawParameter = 0;
    CEngineSettings* m_pSettings = nullptr;
    uint32 m_FrameMask = 0;
    uint64 m_DisabledDrawSteps = 0;
    uint8 m_MainPassTaken = 0;
    int32 m_FrameCounter = 0;
    uint8 m_ScreenshotPending = 0;
    CZQStringW m_ScreenshotFile;
    int32 m_ScreenshotArgs[2] = {};
    // Not 0 while a game initialises: nothing visible is submitted.
    int32 m_StreamingPaused = 0;
    int32 m_GpuTimingRequested = 0;
    int64 m_GpuTimingStart = 0;
    int32 m_GpuTime = 0;

protected:
    // Sets the engine and starts the object; deleted (null) unless Init answers exactly 1.
    CManager* StartManager(CManager* manager);
    CRenderer* StartRenderer(CRenderer* renderer);

private:
    void BeginTarget(CRenderTarget* target);
    void EndTarget();
    void TellDeviceLost();
    void TellDeviceReset();
    // The lost / reset / back sequence; 1 when the reset succeeded.
    int32 RunDeviceReset(bool notify);
};
static_assert(sizeof(CRenderEngine::m_StartupParameters) == 556, "the start-up block is 139 words");
