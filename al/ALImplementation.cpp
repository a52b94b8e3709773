#include "al/ALImplementation.h"

#include "platform/WideString.h"
#include "render/core/RenderCommands.h"
#include "platform/Window.h"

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

bool CALImplementation::Init(const CALStartParameters& parameters, CZQStringW& error, const CZQStringW& configFolder)
{
    // TODO: start the render engine on the window of the record (device,
    // shaders, render queues); until it exists only a missing window fails.
    (void)configFolder;
    error.Empty();
    if (parameters.m_Window == nullptr) {
        const std::string reason = "The main window could not be created (" + Platform::GetLastWindowError() + ").";
        error = CZQStringW(Platform::Utf8ToUtf16(reason.c_str()).c_str());
        return false;
    }
    m_StartParameters = parameters;
    SetWindow(Platform::GetWindowHandle(*parameters.m_Window));
    CreateQueues();
    m_Initialised = true;
    return true;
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
