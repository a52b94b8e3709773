#include "al/ALImplementation.h"

#include "engine/services/MemoryLog.h"
#include "platform/WideString.h"
#include "platform/Window.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"

#include <algorithm>
#include <cstring>
#include <string>

CALStartParameters::CALStartParameters()
    : m_Width(0), m_Height(0), m_InverseAspect(1.0f), m_ColourDepth(0), m_Windowed(1), m_Gamma(1.0f), m_Window(nullptr),
      m_Reserved(0), m_Value100(100), m_ObjectLOD(2), m_TextureFormat(0), m_DeviceKind(1), m_TextureMemoryManagement(1),
      m_ModelMemoryManagement(1), m_DeviceNumber(0), m_VSync(1), m_PreloadShaders(0), m_RenderScheduler(0)
{
    std::memset(m_RenderOptions, 0, sizeof(m_RenderOptions));
}

CALImplementation::CALImplementation() = default;

CALImplementation::~CALImplementation() = default;

namespace
{
// The engine's start-up block as the layer fills it; the rest stays 0.
void FillStartupBlock(const CALStartParameters& parameters, const CZQStringW& configFolder,
                      int32 (&words)[CRenderEngine::kStartupWords])
{
    std::memset(words, 0, sizeof(words));
    words[0] = parameters.m_DeviceKind;
    words[1] = parameters.m_Reserved;
    words[2] = parameters.m_TextureFormat;
    words[3] = 1000;
    words[4] = parameters.m_TextureMemoryManagement;
    words[5] = parameters.m_ModelMemoryManagement;
    words[6] = parameters.m_PreloadShaders;
    words[7] = parameters.m_RenderScheduler;
    words[8] = 1;
    // The configuration folder: 260 UTF-16 units from word 9 on, the last one
    // always the terminator.
    constexpr size_t kFolderUnits = 260;
    static_assert(9 * 4 + kFolderUnits * 2 == sizeof(words), "the folder fills the block");
    char16_t folder[kFolderUnits] = {};
    const WCHAR* text = configFolder.GetString();
    for (size_t i = 0; text && text[i] != 0 && i + 1 < kFolderUnits; ++i)
        folder[i] = text[i];
    std::memcpy(&words[9], folder, sizeof(folder));
}

DeviceSettings MakeDeviceSettings(const CALStartParameters& parameters)
{
    DeviceSettings settings;
    settings.Adapter = 0;
    settings.DeviceKind = static_cast<uint32>(parameters.m_DeviceNumber);
    settings.BackBufferCount = 2;
    settings.BackBufferFormat = 4;
    settings.DepthStencilFormat = 2;
    settings.Window = parameters.m_Window ? Platform::GetWindowHandle(*parameters.m_Window) : 0;
    settings.Windowed = parameters.m_Windowed;
    settings.BackBufferWidth = static_cast<uint32>(parameters.m_Width);
    settings.BackBufferHeight = static_cast<uint32>(parameters.m_Height);
    settings.RefreshRate = 0;
    for (float& component : settings.ClearColour)
        component = 0.0f;
    settings.VSync = parameters.m_VSync;
    return settings;
}
} // namespace

bool CALImplementation::Init(const CALStartParameters& parameters, CZQStringW& error, const CZQStringW& configFolder)
{
    error.Empty();
    if (parameters.m_Window == nullptr) {
        const std::string reason = "The main window could not be created (" + Platform::GetLastWindowError() + ").";
        error = CZQStringW(Platform::Utf8ToUtf16(reason.c_str()).c_str());
        return false;
    }
    m_StartParameters = parameters;
    int32 startup[CRenderEngine::kStartupWords];
    FillStartupBlock(parameters, configFolder, startup);
    const DeviceSettings device = MakeDeviceSettings(parameters);
    const bool doubleBuffered = true;
    const bool started = Initialize(&doubleBuffered, startup, &device, &m_RenderSettings);
    CMemoryLog::Instance().LogFootprint("Render Engine created", false);
    if (!started) {
        error = CZQStringW(u"Failed to initialize DirectX!");
        return false;
    }
    m_Initialised = true;
    CMemoryLog::Instance().LogFootprint("RenderEngine initialized", false);
    return true;
}

void CALImplementation::BeginFrame(bool updateLighting, int32 target, bool keepMask, bool lightFlag)
{
    (void)updateLighting;
    (void)lightFlag;
    m_TargetFrame = target != -1;
    if (!m_TargetFrame) {
        const int32 step = std::max(m_GameTime - m_LastSentGameTime, 0);
        m_RenderTime = m_LastSentGameTime + step;
        m_LastSentGameTime = m_GameTime;
        WriteRenderCommand(GetWriterQueue(), RC_ADVANCE_TIME, std::min(step, 1000));
    }
    uint32 mask = m_RenderSkipMask;
    if (m_TargetFrame && !keepMask)
        mask = kNoLevelSkipMask;
    WriteRenderCommand(GetWriterQueue(), RC_BEGIN_FRAME, target);
    WriteRenderData(GetWriterQueue(), sizeof(mask), &mask);
}

bool CALImplementation::Update(bool processFrame, uint32 partFlags, bool force)
{
    // TODO: the gamma command, the parts' per-frame steps (terrain, streets,
    // environment, ropes, influence, selection markers by bit 0 of the part
    // flags, object pools, overlays, rope attachments), the scene update
    // request, the deferred release and the loading poll come with the
    // abstraction-layer issue.
    (void)partFlags;
    (void)force;
    WriteRenderOpcode(GetWriterQueue(), RC_END_FRAME);
    if (processFrame)
        return ProcessFrame(true);
    return true;
}
