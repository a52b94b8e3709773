#pragma once
// What the fronts read about the adapter and what the tests count, installed
// process-wide and replaceable like the clock. Defaults describe the machine
// the probe found; tests install profiles to act as another adapter.

#include "platform/PlatformTypes.h"

#include <atomic>
#include <string>
#include <vector>

namespace Platform::Gfx
{

struct SMultisampleLevel
{
    uint32 m_FormatIndex = 0;
    uint32 m_Samples = 0;
    uint32 m_QualityLevels = 0;
};

struct SAdapterProfile
{
    std::string m_Description;
    uint32 m_VendorId = 0;
    uint32 m_DeviceId = 0;
    uint64 m_TextureMemory = 512ull << 20;
    // The available video memory per capability set, in the order of
    // Platform::EVidMemCaps; a set past the end answers 0.
    std::vector<uint64> m_DirectDrawMemory = {512ull << 20, 512ull << 20, 512ull << 20, 512ull << 20};
    uint64 m_DxgiDedicatedMemory = 512ull << 20;
    uint64 m_DxgiSharedMemory = 0;
    // A second adapter's description (one containing "PerfHUD"); empty for none.
    std::string m_ExtraAdapter;
    std::vector<SMultisampleLevel> m_Multisample;
};

struct SCapsProfile
{
    std::string m_ShaderModel = "SM3";
    uint32 m_MaxVertexShaderConst = 256;
    uint32 m_NumSimultaneousRTs = 4;
    uint32 m_MaxAnisotropy = 16;
    bool m_FullScreenGamma = true;
    // The display refuses a switch to fullscreen (another program holds it).
    bool m_FullscreenFails = false;
    // Device format indices refused as textures, as render targets and as
    // depth-stencil surfaces.
    std::vector<uint32> m_RefusedTextureFormats;
    std::vector<uint32> m_RefusedRenderTargetFormats;
    std::vector<uint32> m_RefusedDepthStencilFormats;
};

struct SDisplayMode
{
    uint32 m_Width = 0;
    uint32 m_Height = 0;
    uint32 m_RefreshRate = 0;
};

// Forced answers of IsFrontAvailable.
enum class EAvailability : uint8
{
    Probe,
    Available,
    Unavailable,
};

struct SFrontOverrides
{
    EAvailability m_D3D9 = EAvailability::Probe;
    EAvailability m_D3D10 = EAvailability::Probe;
};

struct SCounters
{
    std::atomic<uint64> m_Clears{0};
    std::atomic<uint64> m_Blits{0};
    std::atomic<uint64> m_Presents{0};
    // By primitive type 1 to 10 (index 0 unused).
    std::atomic<uint64> m_Draws[11] = {};
    std::atomic<uint64> m_TextureUploads{0};
    std::atomic<uint64> m_BufferUploads{0};
    std::atomic<uint64> m_ProgramLinks{0};
    std::atomic<uint64> m_UniformUploads{0};
    std::atomic<uint64> m_EffectCompiles{0};
    // Draws that sampled a texture bound as one of their own targets.
    std::atomic<uint64> m_SelfSampledDraws{0};
};

struct STestHooks
{
    SAdapterProfile m_Adapter;
    SCapsProfile m_Caps;
    std::vector<SDisplayMode> m_DisplayModes;
    SFrontOverrides m_Fronts;
};

// The default hooks: the adapter described by the probe, the display modes
// 640 x 480 to 1920 x 1080 at 60 Hz, no overrides.
STestHooks MakeDefaultHooks();
// The hooks installed now (the defaults until a test installs others).
const STestHooks& GetTestHooks();
// Installs hooks for the process and returns the ones it replaces. Null puts
// the defaults back. The caller keeps ownership.
const STestHooks* SetTestHooks(const STestHooks* hooks);
// The process-wide counters.
SCounters& GetCounters();
void ResetCounters();

class CScopedTestHooks
{
public:
    explicit CScopedTestHooks(const STestHooks* hooks) : m_Previous(SetTestHooks(hooks)) {}
    ~CScopedTestHooks() { SetTestHooks(m_Previous); }
    CScopedTestHooks(const CScopedTestHooks&) = delete;
    CScopedTestHooks& operator=(const CScopedTestHooks&) = delete;

private:
    const STestHooks* m_Previous;
};

} // namespace Platform::Gfx
