#include "render/device/Direct3D.h"

#include "platform/Thread.h"
#include "render/resources/ShaderDefines.h"

CDirect3D::~CDirect3D()
{
    CDirect3D::Destroy();
}

int32 CDirect3D::Create(const DeviceSettings& settings, CRenderEngine* renderEngine)
{
    Destroy();
    m_CreatorThread = static_cast<uint32>(Platform::GetCurrentThreadId());
    m_RenderEngine = renderEngine;
    m_Settings = settings;
    // The device is first made for a window; a full-screen request follows.
    m_Settings.Windowed = 1;
    // TODO: the constants cache and the include handler come with the device
    // abstraction issue; only the define set is made here.
    m_ShaderDefines = NewShaderDefines();
    return m_ShaderDefines ? 1 : 0;
}

int32 CDirect3D::Destroy()
{
    delete m_ShaderDefines;
    m_ShaderDefines = nullptr;
    m_RenderEngine = nullptr;
    return 1;
}

int32 CDirect3D::SetWindow(Platform::HWND window)
{
    m_Settings.Window = window;
    return 1;
}

int32 CDirect3D::SelectMultisampleMode(int32 index)
{
    return index >= 0 && index < static_cast<int32>(m_MultisampleModes.size()) ? 1 : 0;
}

int32 CDirect3D::GetMultisampleModeNames(std::vector<std::string>& names) const
{
    names.clear();
    for (const MultisampleMode& mode : m_MultisampleModes)
        names.push_back(mode.Name);
    return static_cast<int32>(names.size());
}
