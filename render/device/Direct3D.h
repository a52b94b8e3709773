#pragma once
// The render device as the render engine sees it: one back end per graphics
// interface version behind the same virtual operations.
//
// TODO: least form (device abstraction issue): the operations the render
// engine's start-up, settings step and device handling call, in their slot
// order, with the base bodies; the resource factories, viewports, drawing,
// display modes and the back ends complete the class there.

#include "platform/PlatformTypes.h"
#include "platform/Window.h"

#include <string>
#include <vector>

class CRenderEngine;
class CShaderDefines;

// What the device is created with; the caller's record, passed through the
// engine's start-up unchanged.
struct DeviceSettings
{
    uint32 Adapter = 0;
    // 0 hardware, 1 reference rasteriser, 2 PerfHUD.
    uint32 DeviceKind = 0;
    uint32 BackBufferCount = 0;
    uint32 BackBufferFormat = 0;
    uint32 DepthStencilFormat = 0;
    Platform::HWND Window = 0;
    uint32 Windowed = 0;
    uint32 BackBufferWidth = 0;
    uint32 BackBufferHeight = 0;
    uint32 RefreshRate = 0;
    float ClearColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32 VSync = 0;
};

struct DisplayMode
{
    uint32 Width;
    uint32 Height;
    uint32 RefreshRate;
};

struct MultisampleMode
{
    std::string Name;
    uint32 SampleCount;
    uint32 Quality;
    // The nominal number of samples the user sees; the list is sorted by it.
    uint32 SortKey;
};

class CDirect3D
{
public:
    CDirect3D() = default;
    virtual ~CDirect3D();
    CDirect3D(const CDirect3D&) = delete;
    CDirect3D& operator=(const CDirect3D&) = delete;

    // 2 for the ninth interface version, 3 for the tenth.
    virtual int32 GetDeviceType() const = 0;
    // The base part every back end runs first: 1 when the global define set exists.
    virtual int32 Create(const DeviceSettings& settings, CRenderEngine* renderEngine);
    virtual int32 Destroy();
    virtual int32 Reset() { return 1; }
    // 1 usable, 2 not usable now, 3 a reset is needed.
    virtual int32 CheckDevice() { return 1; }
    // Moves the device to another window (the reset follows).
    virtual int32 SetWindow(Platform::HWND window);
    // 1 when the index is inside the mode list.
    virtual int32 SelectMultisampleMode(int32 index);
    virtual int32 SetMaxAnisotropy(int32 level)
    {
        (void)level;
        return 1;
    }
    // The back end's define set; none here.
    virtual CShaderDefines* NewShaderDefines() { return nullptr; }
    // Whether the scene depth must go to a second colour target now.
    virtual bool NeedsDepthTarget() { return false; }
    virtual void GetDisplayModes(std::vector<DisplayMode>& modes) { (void)modes; }
    virtual bool IsDepthTextureEnabled() { return m_DepthTextureEnabled; }

    // Empties the list and appends the mode names in order; their number.
    int32 GetMultisampleModeNames(std::vector<std::string>& names) const;

    // The global define set every effect is compiled with; null before Create.
    CShaderDefines* GetShaderDefines() const { return m_ShaderDefines; }
    const DeviceSettings& GetSettings() const { return m_Settings; }
    CRenderEngine* GetRenderEngine() const { return m_RenderEngine; }

    // Set by a reset; the command interface clears it and tells the game.
    bool m_WasReset = false;

protected:
    DeviceSettings m_Settings;
    CRenderEngine* m_RenderEngine = nullptr;
    uint32 m_CreatorThread = 0;
    CShaderDefines* m_ShaderDefines = nullptr;
    bool m_DepthTextureEnabled = true;
    std::vector<MultisampleMode> m_MultisampleModes;
};
