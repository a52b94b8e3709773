#include "al/ALImplementation.h"

#include <cstring>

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
    // shaders, render queues); until it exists there is nothing that can fail.
    (void)configFolder;
    error.Empty();
    m_StartParameters = parameters;
    m_Initialised = true;
    return true;
}
