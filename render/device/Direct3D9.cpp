/*
 * Drives a Direct3D 9 device from creation through drawing, resizing and loss to release. Create
 * picks an adapter, fills the presentation parameters and makes the device; CheckDevice later
 * compares those parameters with the settings and tells the caller when Reset has to bring them
 * together. Render targets work as a stack of sets: set 0 is the back buffer, binding at slot 0
 * pushes a set, popping returns to the one below, and the sets only borrow their surfaces. The
 * drawing and clearing calls need set 0 in place, which holds from a successful Create or Reset
 * until the targets are unbound. Buffers, textures, shaders, fonts and targets are made here with
 * this device as their owner.
 */
#include "render/device/Direct3D9.h"

#include "engine/services/Logger.h"
#include "platform/D3DXMath.h"
#include "platform/WideString.h"
#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/D3DX9Image.h"
#include "platform/gfx/Caps.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderInclude.h"
#include "render/resources/d3d9/Buffer9.h"
#include "render/resources/d3d9/Font9.h"
#include "render/resources/d3d9/RenderTarget9.h"
#include "render/resources/d3d9/Shader9.h"
#include "render/resources/d3d9/Texture9.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{
// Indexed by device format, so the order is fixed by the callers' numbers. D3DFMT_R16F stands at
// both 10 and 17; the reverse search therefore gives 10 for it, and index 17 does not survive a
// round trip.
constexpr D3DFORMAT kFormats[kDeviceFormatCount] = {
    D3DFMT_UNKNOWN,       D3DFMT_D16,          D3DFMT_D24S8,    D3DFMT_D32,     D3DFMT_X8R8G8B8,
    D3DFMT_A8R8G8B8,      D3DFMT_DXT1,         D3DFMT_DXT5,     D3DFMT_A8,      D3DFMT_R5G6B5,
    D3DFMT_R16F,          D3DFMT_R32F,         D3DFMT_G16R16F,  D3DFMT_G32R32F, D3DFMT_A16B16G16R16F,
    D3DFMT_A32B32G32R32F, D3DFMT_NULL,         D3DFMT_R16F,     D3DFMT_UNKNOWN, D3DFMT_A1R5G5B5,
    D3DFMT_A8L8,
};

// Texture slots 0 to 7 are emptied on a switch of target sets; slots above these keep what they
// hold.
constexpr uint32 kTextureSlotsUnbound = 8;
// Compared with the adapter's VendorId to decide whether quality levels are offered as separate
// coverage modes.
constexpr uint32 kVendorCoverageSampling = 0x10DE;

D3DVIEWPORT9 ToD3DViewport(const Viewport& viewport)
{
    return D3DVIEWPORT9 {viewport.X, viewport.Y, viewport.Width, viewport.Height, viewport.MinZ, viewport.MaxZ};
}

} // namespace

int32 CDirect3D9::IsAvailable()
{
    return Platform::Gfx::IsFrontAvailable(Platform::Gfx::EFront::D3D9) ? 1 : 0;
}

void CDirect3D9::TargetSet::Clear()
{
    std::fill(m_Surfaces.begin(), m_Surfaces.end(), nullptr);
    m_Depth = nullptr;
}

// Out-of-range indices give D3DFMT_UNKNOWN instead of reading past the table. Index 0 gives the
// same value, which Create uses to mean "no depth buffer".
D3DFORMAT CDirect3D9::ToD3DFormat(int32 formatIndex)
{
    return formatIndex >= 0 && formatIndex < kDeviceFormatCount ? kFormats[formatIndex] : D3DFMT_UNKNOWN;
}

// The first match wins, and 0 is returned both for D3DFMT_UNKNOWN and for a format the table does
// not hold, so a caller cannot tell these two apart.
int32 CDirect3D9::FromD3DFormat(D3DFORMAT format)
{
    for (int32 i = 0; i < kDeviceFormatCount; ++i) {
        if (kFormats[i] == format)
            return i;
    }
    return 0;
}

// An unknown type becomes 0, which is no valid primitive type in Direct3D 9; the draw call then
// fails and the caller gets 0.
D3DPRIMITIVETYPE CDirect3D9::ToD3DPrimitive(int32 primitiveType)
{
    static constexpr D3DPRIMITIVETYPE kTypes[kPrimitiveTypeCount] = {
        D3DPT_POINTLIST, D3DPT_LINELIST, D3DPT_LINESTRIP, D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP,
    };
    return primitiveType >= 0 && primitiveType < kPrimitiveTypeCount ? kTypes[primitiveType]
                                                                     : static_cast<D3DPRIMITIVETYPE>(0);
}

CDirect3D9::CDirect3D9()
{
    m_DepthTextureEnabled = false;
}

// The set records outlive Destroy, so a device created again reuses them; only the destructor
// frees them. The surfaces inside are borrowed and are not released here.
CDirect3D9::~CDirect3D9()
{
    Destroy();
    for (TargetSet* set : m_TargetSets)
        delete set;
    m_TargetSets.clear();
}

int32 CDirect3D9::GetMaxVertexShaderConstants()
{
    return static_cast<int32>(m_Caps.MaxVertexShaderConst);
}

// Turns the device kind into a device type and adapter: 0 is hardware, 1 and 2 are the reference
// type, and others fail with both outputs untouched. Create, the multisample list and the adapter
// description go through it, so they share one rule.
bool CDirect3D9::ChooseAdapter(D3DDEVTYPE& type, UINT& adapter)
{
    switch (m_Settings.DeviceKind) {
    case 0:
        type = D3DDEVTYPE_HAL;
        break;
    case 1:
    case 2:
        type = D3DDEVTYPE_REF;
        break;
    default:
        return false;
    }
    adapter = m_Settings.Adapter;
    // Kinds 0 and 1 take the adapter of the settings as it is. Kind 2 must find an adapter by its
    // description and fails when none matches, with no fallback to the configured one.
    if (m_Settings.DeviceKind != 2)
        return true;
    const UINT count = m_pDirect3D->GetAdapterCount();
    for (UINT i = 0; i < count; ++i) {
        D3DADAPTER_IDENTIFIER9 identifier {};
        if (SUCCEEDED(m_pDirect3D->GetAdapterIdentifier(i, 0, &identifier)) &&
            std::strstr(identifier.Description, "PerfHUD")) {
            adapter = i;
            return true;
        }
    }
    return false;
}

// Returns 1 only when the whole sequence succeeds. An early return leaves the interface or device
// already made in its member, and Destroy releases whatever is there.
int32 CDirect3D9::Create(const DeviceSettings& settings, CRenderEngine* renderEngine)
{
    if (CDirect3D::Create(settings, renderEngine) != 1)
        return 0;
    // A windowed back buffer takes the size of the window's client area, so the requested size is
    // replaced before the parameters are filled.
    if (settings.Windowed && !GetClientSize(m_Settings.BackBufferWidth, m_Settings.BackBufferHeight))
        return 0;
    m_pDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!m_pDirect3D)
        return 0;
    // The interface has to exist by now, because GetDisplayModes returns an empty list without it.
    SetDisplayMode(-1, -1, static_cast<int32>(settings.Windowed), 0, 0);

    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    UINT adapter = 0;
    std::memset(&m_Parameters, 0, sizeof(m_Parameters));
    m_Parameters.BackBufferWidth = m_Settings.BackBufferWidth;
    m_Parameters.BackBufferHeight = m_Settings.BackBufferHeight;
    m_Parameters.BackBufferFormat = ToD3DFormat(static_cast<int32>(m_Settings.BackBufferFormat));
    m_Parameters.AutoDepthStencilFormat = ToD3DFormat(static_cast<int32>(m_Settings.DepthStencilFormat));
    // Depth format index 0 maps to D3DFMT_UNKNOWN and turns the automatic depth buffer off. The
    // depth surface is then null, and BeginFrame leaves depth and stencil out of its clear.
    m_Parameters.EnableAutoDepthStencil = m_Parameters.AutoDepthStencilFormat != D3DFMT_UNKNOWN;
    m_Parameters.BackBufferCount = m_Settings.BackBufferCount;
    m_Parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_Parameters.MultiSampleQuality = 0;
    m_Parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_Parameters.hDeviceWindow = m_Settings.Window;
    m_Parameters.Windowed = m_Settings.Windowed ? TRUE : FALSE;
    m_Parameters.Flags = 0;
    // Direct3D 9 requires a refresh rate of 0 for a windowed device. Reset repeats this choice,
    // and CheckDevice compares the rate only in fullscreen for the same reason.
    m_Parameters.FullScreen_RefreshRateInHz = m_Settings.Windowed ? 0 : m_Settings.RefreshRate;
    m_Parameters.PresentationInterval = m_Settings.VSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;

    if (!ChooseAdapter(type, adapter))
        return 0;
    if (FAILED(m_pDirect3D->GetAdapterIdentifier(adapter, 0, &m_AdapterIdentifier)))
        return 0;
    if (FAILED(m_pDirect3D->CreateDevice(adapter, type, m_Settings.Window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                         &m_Parameters, &m_pDevice))) {
        m_pDevice = nullptr;
        return 0;
    }
    if (!m_Settings.Windowed) {
        Platform::CPlatformWindow* window = Platform::GetWindowFromHandle(m_Settings.Window);
        if (window && !window->IsVisible())
            window->Show(Platform::SW_SHOW);
    }
    // The capabilities are needed before any target set is made, since NumSimultaneousRTs gives
    // the number of colour slots in a set.
    if (FAILED(m_pDevice->GetDeviceCaps(&m_Caps)))
        return 0;
    // Runs after the parameters are filled, because the test reads the back buffer and depth
    // formats from them.
    EnumerateMultisampleModes();
    TakeSurfacesAndBindBackBuffer();

    Viewport viewport;
    viewport.Width = m_Parameters.BackBufferWidth;
    viewport.Height = m_Parameters.BackBufferHeight;
    // Comes after the targets are bound, because setting render target 0 makes Direct3D 9 reset
    // the viewport to the size of that target.
    SetViewport(viewport);

    if (CShaderDefines* defines = GetShaderDefines()) {
        char text[16];
        defines->AddDefine("DX_VERSION", "9");
        // Major and minor version are written side by side without a separator: shader version 3.0
        // becomes "30".
        std::snprintf(text, sizeof(text), "%u%u", D3DSHADER_VERSION_MAJOR(m_Caps.VertexShaderVersion),
                      D3DSHADER_VERSION_MINOR(m_Caps.VertexShaderVersion));
        defines->AddDefine("VS_VERSION", text);
        // Direct3D 9 has no geometry shaders, so this version and the gs_max profile below are
        // fixed at zero.
        defines->AddDefine("GS_VERSION", "0");
        std::snprintf(text, sizeof(text), "%u%u", D3DSHADER_VERSION_MAJOR(m_Caps.PixelShaderVersion),
                      D3DSHADER_VERSION_MINOR(m_Caps.PixelShaderVersion));
        defines->AddDefine("PS_VERSION", text);
        const char* vertexProfile = D3DXGetVertexShaderProfile(m_pDevice);
        // D3DX returns null when the device has no such shader support; the zero profile keeps the
        // define present with a valid string.
        defines->AddDefine("vs_max", vertexProfile ? vertexProfile : "vs_0_0");
        defines->AddDefine("gs_max", "gs_0_0");
        const char* pixelProfile = D3DXGetPixelShaderProfile(m_pDevice);
        defines->AddDefine("ps_max", pixelProfile ? pixelProfile : "ps_0_0");
    }
    return 1;
}

// Drops the references taken by TakeSurfacesAndBindBackBuffer and those on the depth texture. Each
// pointer is nulled, so a second call does nothing more. Reset depends on this: Direct3D 9 refuses
// to reset a device while such surfaces are still held.
void CDirect3D9::ReleaseSurfaces()
{
    // Goes first, while the surfaces still live, so that set 0 does not keep borrowed pointers to
    // released ones.
    UnbindRenderTargets();
    if (m_pDepthTextureSurface)
        m_pDepthTextureSurface->Release();
    m_pDepthTextureSurface = nullptr;
    if (m_pDepthTexture)
        m_pDepthTexture->Release();
    m_pDepthTexture = nullptr;
    if (m_pDepthStencil)
        m_pDepthStencil->Release();
    m_pDepthStencil = nullptr;
    if (m_pBackBuffer)
        m_pBackBuffer->Release();
    m_pBackBuffer = nullptr;
}

// Releases in the reverse order of creation: surfaces, device, then the interface that made it.
// The null checks allow a call after a failed Create and a second call from the destructor.
int32 CDirect3D9::Destroy()
{
    CDirect3D::Destroy();
    ReleaseSurfaces();
    if (m_pDevice)
        m_pDevice->Release();
    m_pDevice = nullptr;
    if (m_pDirect3D)
        m_pDirect3D->Release();
    m_pDirect3D = nullptr;
    return 1;
}

CDirect3D9::TargetSet* CDirect3D9::NewTargetSet()
{
    TargetSet* set = new TargetSet;
    // One entry for each target the device can bind at once, and at least one, so that slot 0 can
    // be written even when the capabilities report none.
    set->m_Surfaces.assign(static_cast<size_t>(std::max(GetMaxRenderTargets(), 1)), nullptr);
    return set;
}

// Shared by Create and Reset. The device hands out both surfaces with an added reference, which
// ReleaseSurfaces gives back; target set 0 borrows the same pointers without a reference of its
// own.
void CDirect3D9::TakeSurfacesAndBindBackBuffer()
{
    // A device without an automatic depth buffer fails here, which is a normal case: null then
    // means that no depth is bound.
    if (FAILED(m_pDevice->GetDepthStencilSurface(&m_pDepthStencil)))
        m_pDepthStencil = nullptr;
    if (FAILED(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pBackBuffer)))
        m_pBackBuffer = nullptr;
    if (m_TargetSets.empty())
        m_TargetSets.push_back(NewTargetSet());
    TargetSet* set = m_TargetSets[0];
    set->Clear();
    set->m_Surfaces[0] = m_pBackBuffer;
    set->m_Depth = m_pDepthStencil;
    m_TargetSetsInUse = 1;
    // Without an old set to compare with, each slot and the depth are bound again, so nothing is
    // assumed about the state a new or reset device is in.
    SwitchTargetSet(nullptr, set);
}

// Copies the current settings into the parameters and resets the device with them. The multisample
// type and quality are not copied, because SelectMultisampleMode writes them straight into the
// parameters.
int32 CDirect3D9::Reset()
{
    if (!m_pDevice)
        return 0;
    ReleaseSurfaces();
    m_Parameters.BackBufferWidth = m_Settings.BackBufferWidth;
    m_Parameters.BackBufferHeight = m_Settings.BackBufferHeight;
    m_Parameters.Windowed = m_Settings.Windowed ? TRUE : FALSE;
    m_Parameters.FullScreen_RefreshRateInHz = m_Settings.Windowed ? 0 : m_Settings.RefreshRate;
    m_Parameters.PresentationInterval = m_Settings.VSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    // On failure the surfaces are already gone and no target set is in use, so BindRenderTarget
    // refuses to work until a later Reset succeeds.
    if (FAILED(m_pDevice->Reset(&m_Parameters)))
        return 0;
    RestoreWindow();
    TakeSurfacesAndBindBackBuffer();
    SetViewportRect(m_Parameters.BackBufferWidth, m_Parameters.BackBufferHeight, 0, 0);
    m_WasReset = true;
    return 1;
}

// Answers 1 when the device can draw, 2 when it cannot be used for now, and 3 when Reset is
// needed. A change of multisample mode is not looked at here, so whoever selects one has to call
// Reset without waiting for a 3.
int32 CDirect3D9::CheckDevice()
{
    if (!m_pDevice)
        return 2;
    const HRESULT cooperative = m_pDevice->TestCooperativeLevel();
    if (cooperative == D3DERR_DEVICENOTRESET)
        return 3;
    // A lost device that cannot be reset yet ends up here; the caller has to ask again later.
    if (FAILED(cooperative))
        return 2;
    // Refreshes the size in the settings as a side effect. If a window grows from 1280 x 720 to
    // 1400 x 800, the settings take the new size, the comparison below finds the old one in the
    // parameters, and the answer is 3.
    if (m_Settings.Windowed && !m_PlacementRestorePending &&
        !GetClientSize(m_Settings.BackBufferWidth, m_Settings.BackBufferHeight))
        return 2;
    if (m_Parameters.BackBufferWidth != m_Settings.BackBufferWidth ||
        m_Parameters.BackBufferHeight != m_Settings.BackBufferHeight)
        return 3;
    const UINT interval = m_Settings.VSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    const bool windowed = m_Settings.Windowed != 0;
    if ((m_Parameters.Windowed != FALSE) == windowed && m_Parameters.PresentationInterval == interval &&
        (windowed || m_Parameters.FullScreen_RefreshRateInHz == m_Settings.RefreshRate))
        return 1;
    return 3;
}

// Only records the window. The device receives it with the parameters of the next Reset.
int32 CDirect3D9::SetWindow(Platform::HWND window)
{
    m_Settings.Window = window;
    m_Parameters.hDeviceWindow = window;
    return 1;
}

int32 CDirect3D9::GetBackBufferSize(uint32& width, uint32& height)
{
    width = m_Parameters.BackBufferWidth;
    height = m_Parameters.BackBufferHeight;
    return 1;
}

// The device comes first: if it rejects the viewport, neither the shader constant nor the base
// class's record changes, and they stay in step with the device.
int32 CDirect3D9::SetViewport(const Viewport& viewport)
{
    if (!m_pDevice)
        return 0;
    const D3DVIEWPORT9 native = ToD3DViewport(viewport);
    if (FAILED(m_pDevice->SetViewport(&native)))
        return 0;
    if (CConstant* offset = m_ConstantsCache ? m_ConstantsCache->GetConstant(kConstantTexelOffset) : nullptr) {
        // Half a pixel in clip space, where the full width is 2 units and one pixel is 2 / width.
        // Direct3D 9 places pixel centres half a pixel away from texel centres, and shaders can
        // cancel this with the offset. At 800 x 600 the value is (-0.00125, 0.00167).
        const float value[4] = {-1.0f / static_cast<float>(viewport.Width), 1.0f / static_cast<float>(viewport.Height),
                                0.0f, 0.0f};
        const float* present = offset->m_Type == CT_VECTOR ? offset->GetFloats() : nullptr;
        // An unchanged value is not written again. A vector constant without a value yet has no
        // floats to compare and is always written.
        if (offset->m_Type == CT_VECTOR && (!present || std::memcmp(present, value, sizeof(value)) != 0))
            offset->SetVectors(value, 1);
    }
    return CDirect3D::SetViewport(viewport);
}

int32 CDirect3D9::GetViewport(Viewport& viewport)
{
    D3DVIEWPORT9 native {};
    if (!m_pDevice || FAILED(m_pDevice->GetViewport(&native)))
        return 0;
    viewport.X = native.X;
    viewport.Y = native.Y;
    viewport.Width = native.Width;
    viewport.Height = native.Height;
    viewport.MinZ = native.MinZ;
    viewport.MaxZ = native.MaxZ;
    return 1;
}

// Rebuilds the list whose positions SelectMultisampleMode takes as its index, so an index from
// before this call may name another mode afterwards. The list is emptied even when the function
// then fails.
int32 CDirect3D9::EnumerateMultisampleModes()
{
    m_MultisampleModes.clear();
    if (!m_pDirect3D)
        return 0;
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    UINT adapter = 0;
    if (!ChooseAdapter(type, adapter))
        return 0;
    D3DADAPTER_IDENTIFIER9 identifier {};
    if (FAILED(m_pDirect3D->GetAdapterIdentifier(adapter, 0, &identifier)))
        return 0;
    const BOOL windowed = m_Settings.Windowed ? TRUE : FALSE;
    for (uint32 samples = 0; samples <= 16; ++samples) {
        // Value 1 is not a sample count in Direct3D 9 but the type whose meaning lies in the
        // quality level. Value 0 stays in the list as "0x", the choice without multisampling.
        if (samples == D3DMULTISAMPLE_NONMASKABLE)
            continue;
        const auto type9 = static_cast<D3DMULTISAMPLE_TYPE>(samples);
        DWORD levels = 0;
        if (FAILED(m_pDirect3D->CheckDeviceMultiSampleType(m_Settings.Adapter, type, m_Parameters.BackBufferFormat,
                                                           windowed, type9, &levels)))
            continue;
        // Colour and depth buffer must have the same sample type, so both formats have to pass.
        // This call also overwrites the level count, and the quality tests below then use the
        // depth format's number.
        if (m_Parameters.EnableAutoDepthStencil &&
            FAILED(m_pDirect3D->CheckDeviceMultiSampleType(m_Settings.Adapter, type,
                                                           m_Parameters.AutoDepthStencilFormat, windowed, type9,
                                                           &levels)))
            continue;
        char name[16];
        std::snprintf(name, sizeof(name), "%dx", static_cast<int32>(samples));
        if (identifier.VendorId == kVendorCoverageSampling) {
            if (samples == 4) {
                // A quality is valid only below the reported level count, so quality 2 needs more
                // than 2 levels and quality 4 more than 4. With 3 levels "8x" is added and "16x"
                // is not.
                if (levels > 2)
                    AddMultisampleMode(MultisampleMode {"8x", 4, 2, 8});
                if (levels > 4)
                    AddMultisampleMode(MultisampleMode {"16x", 4, 4, 16});
            } else if (samples == 8) {
                if (levels >= 1)
                    AddMultisampleMode(MultisampleMode {"8xQ", 8, 0, 8});
                if (levels > 2)
                    AddMultisampleMode(MultisampleMode {"16xQ", 8, 2, 16});
                // On these adapters "8xQ" takes the place of the plain entry for 8 samples, which
                // would otherwise be added under the name "8x" a second time.
                continue;
            }
        }
        AddMultisampleMode(MultisampleMode {name, samples, 0, samples});
    }
    return 1;
}

// Changes only the stored parameters and the shader define; the back buffer keeps its old mode
// until Reset passes the parameters to the device. A return of 0 means nothing changed, so no
// Reset is needed.
int32 CDirect3D9::SelectMultisampleMode(int32 index)
{
    if (index < 0 || index >= static_cast<int32>(m_MultisampleModes.size()))
        return 0;
    const MultisampleMode& mode = m_MultisampleModes[static_cast<size_t>(index)];
    if (mode.SampleCount == static_cast<uint32>(m_Parameters.MultiSampleType))
        return 0;
    m_Parameters.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(mode.SampleCount);
    m_Parameters.MultiSampleQuality = mode.Quality;
    if (mode.SampleCount != 0) {
        // Direct3D 9 does not allow a lockable back buffer together with multisampling.
        m_Parameters.Flags &= ~D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        ReplaceDefine("ENABLE_MULTISAMPLEANTIALIAS", "1");
    } else {
        ReplaceDefine("ENABLE_MULTISAMPLEANTIALIAS", "0");
    }
    return 1;
}

// Sets no device state: the level reaches the shaders as a define. Values from 1 to the device's
// maximum are accepted, and others leave the define as it was.
int32 CDirect3D9::SetMaxAnisotropy(int32 level)
{
    if (level <= 0 || static_cast<uint32>(level) > m_Caps.MaxAnisotropy)
        return 0;
    char text[16];
    std::snprintf(text, sizeof(text), "%u", static_cast<uint32>(level));
    ReplaceDefine("MAX_ANISOTROPY", text);
    return 1;
}

CConstantsCache* CDirect3D9::NewConstantsCache()
{
    return StartDeviceResource(new CConstantsCache9, this, &CConstantsCache::Init);
}

CShaderInclude* CDirect3D9::NewShaderInclude()
{
    return StartDeviceResource(new CShaderInclude9, this, &CShaderInclude::Prepare);
}

CShader* CDirect3D9::NewShader()
{
    auto* shader = new CShader9;
    shader->device = this;
    return shader;
}

CShader* CDirect3D9::NewShader(const void* name, const void* defines)
{
    // The unchecked cast relies on NewShader() making a CShader9; an override that returns another
    // class would break it. The two void pointers must likewise be a C string and a
    // ShaderDefineList.
    auto* shader = static_cast<CShader9*>(NewShader());
    shader->SetName(static_cast<const char*>(name));
    if (defines)
        shader->SetDefines(*static_cast<const ShaderDefineList*>(defines));
    return shader;
}

CShaderDefines* CDirect3D9::NewShaderDefines()
{
    return StartDeviceResource(new CShaderDefines9, this, &CShaderDefines::Rebuild);
}

namespace
{
// A resource of the device started with its description; deleted (null)
// unless the creation succeeds.
template <typename TMade, typename TDesc, typename... TData>
TMade* CreateResource(CDirect3D9* device, const TDesc* description, TData... data)
{
    if (!description)
        return nullptr;
    auto* made = new TMade;
    // The owner is set before Create, so the resource can reach the device while it is being
    // built.
    made->device = device;
    if (made->Create(*description, data...) != 1) {
        device->DeleteResource(made);
        return nullptr;
    }
    return made;
}
} // namespace

CTexture* CDirect3D9::NewTexture()
{
    auto* texture = new CTexture9;
    texture->device = this;
    return texture;
}

CTexture* CDirect3D9::NewTexture(const void* description, const void* initialData)
{
    // The void pointer is cast unchecked, so it has to point to a TEXTURE_DESC. The font and
    // render-target versions below rely on their own description types in the same way.
    return CreateResource<CTexture9>(this, static_cast<const TEXTURE_DESC*>(description), initialData);
}

C2DFont* CDirect3D9::NewFont(const void* description)
{
    return CreateResource<C2DFont9>(this, static_cast<const SFontDescription*>(description));
}

CRenderTarget* CDirect3D9::NewRenderTarget(const void* description)
{
    return CreateResource<CRenderTarget9>(this, static_cast<const RENDERTARGET_DESC*>(description));
}

CIndexBuffer* CDirect3D9::NewIndexBuffer(const BUFFER_DESC* description, const void* initialData)
{
    return CreateResource<CIndexBuffer9>(this, description, initialData);
}

CVertexBuffer* CDirect3D9::NewVertexBuffer(const BUFFER_DESC* description, const void* initialData)
{
    return CreateResource<CVertexBuffer9>(this, description, initialData);
}

void CDirect3D9::SetVertexBuffers(CVertexBuffer** buffers, uint32 count, uint32 firstStream)
{
    if (!buffers || !m_pDevice)
        return;
    for (uint32 i = 0; i < count; ++i) {
        // A null entry, or a buffer of another class, unbinds its stream with stride 0 and does
        // not leave the previous buffer in place.
        auto* buffer = dynamic_cast<CVertexBuffer9*>(buffers[i]);
        m_pDevice->SetStreamSource(firstStream + i, buffer ? buffer->GetBuffer() : nullptr, 0,
                                   buffer ? static_cast<UINT>(buffer->GetStride()) : 0u);
    }
}

int32 CDirect3D9::CopyTexture(CTexture* source, CTexture* destination)
{
    if (!source || !destination || !m_pDevice || source->Current.Type != 1)
        return 0;
    // Done before the native textures are fetched below, so that the pointers are those of the
    // full-quality textures.
    source->EnsureFullQuality();
    destination->EnsureFullQuality();
    auto* from = dynamic_cast<CTexture9*>(source);
    auto* to = dynamic_cast<CTexture9*>(destination);
    if (!from || !to || !from->GetTexture() || !to->GetTexture() ||
        from->GetTexture()->GetType() != D3DRTYPE_TEXTURE || to->GetTexture()->GetType() != D3DRTYPE_TEXTURE)
        return 0;
    auto* sourceTexture = static_cast<IDirect3DTexture9*>(from->GetTexture());
    auto* destinationTexture = static_cast<IDirect3DTexture9*>(to->GetTexture());
    const DWORD levels = std::min(sourceTexture->GetLevelCount(), destinationTexture->GetLevelCount());
    for (DWORD level = 0; level < levels; ++level) {
        IDirect3DSurface9* a = nullptr;
        IDirect3DSurface9* b = nullptr;
        // The second surface is asked for only when the first was obtained. Both start as null, so
        // the releases below return exactly the references that were taken.
        const bool taken = SUCCEEDED(sourceTexture->GetSurfaceLevel(level, &a)) &&
                           SUCCEEDED(destinationTexture->GetSurfaceLevel(level, &b));
        const bool copied = taken && SUCCEEDED(m_pDevice->StretchRect(a, nullptr, b, nullptr, D3DTEXF_NONE));
        if (a)
            a->Release();
        if (b)
            b->Release();
        if (!taken)
            break;
        if (copied)
            return 1;
    }
    return 0;
}

namespace
{
// Bytes of one 4 x 4 block of a block-compressed format; 0 for the others.
uint32 BlockBytes(int32 formatIndex)
{
    const D3DFORMAT format = CDirect3D9::ToD3DFormat(formatIndex);
    if (format == D3DFMT_DXT1)
        return 8;
    if (format == D3DFMT_DXT5)
        return 16;
    return 0;
}
} // namespace

// Bytes of pixel data in one row without pitch padding. For compressed formats a row is a row of
// blocks, rounded up: 10 pixels of DXT1 need (10 + 3) / 4 = 3 blocks, or 24 bytes.
size_t CDirect3D9::GetPackedRowBytes(int32 formatIndex, uint32 width)
{
    const uint32 block = BlockBytes(formatIndex);
    if (block)
        return static_cast<size_t>((width + 3) / 4) * block;
    return static_cast<size_t>(static_cast<float>(width) * GetDeviceFormat(formatIndex).m_BytesPerPixel9);
}

// Counts rows as they lie in memory, to match GetPackedRowBytes: a compressed height of 10 gives 3
// block rows, and a level 1 pixel high still gives 1.
uint32 CDirect3D9::GetPackedRows(int32 formatIndex, uint32 height)
{
    return BlockBytes(formatIndex) ? (height + 3) / 4 : height;
}

// Copies on the CPU through two locks, so both surfaces must be lockable. Size and format have to
// match exactly, because nothing is scaled or converted.
int32 CDirect3D9::CopySurfaceLevel(IDirect3DSurface9* source, IDirect3DSurface9* destination)
{
    D3DSURFACE_DESC from {};
    D3DSURFACE_DESC to {};
    if (!source || !destination || FAILED(source->GetDesc(&from)) || FAILED(destination->GetDesc(&to)) ||
        from.Width != to.Width || from.Height != to.Height || from.Format != to.Format)
        return 0;
    const int32 format = FromD3DFormat(from.Format);
    const UINT rows = GetPackedRows(format, from.Height);
    const size_t rowBytes = GetPackedRowBytes(format, from.Width);
    D3DLOCKED_RECT read {};
    if (rowBytes == 0 || FAILED(source->LockRect(&read, nullptr, D3DLOCK_READONLY)))
        return 0;
    D3DLOCKED_RECT write {};
    if (FAILED(destination->LockRect(&write, nullptr, 0))) {
        // The source is already locked at this point and would stay locked if the function simply
        // returned.
        source->UnlockRect();
        return 0;
    }
    // Goes row by row because the two pitches may differ. Only the packed bytes are copied, and
    // the padding at the end of each destination row is left alone.
    for (UINT row = 0; row < rows; ++row)
        std::memcpy(static_cast<uint8*>(write.pBits) + static_cast<size_t>(row) * static_cast<size_t>(write.Pitch),
                    static_cast<const uint8*>(read.pBits) + static_cast<size_t>(row) * static_cast<size_t>(read.Pitch),
                    rowBytes);
    destination->UnlockRect();
    source->UnlockRect();
    return 1;
}

int32 CDirect3D9::GetMaxRenderTargets()
{
    return static_cast<int32>(m_Caps.NumSimultaneousRTs);
}

// Binds only what differs between the two sets; a null old set binds everything. The old set must
// therefore describe what the device really has bound, or a needed change is skipped.
void CDirect3D9::SwitchTargetSet(const TargetSet* from, const TargetSet* to)
{
    if (!to || from == to || !m_pDevice)
        return;
    // No surface may be bound as texture and target at once.
    if (m_ConstantsCache) {
        for (uint32 i = 0; i < kTextureSlotsUnbound; ++i)
            m_ConstantsCache->SetTexture(kConstantTexture0 + static_cast<int32>(i), nullptr);
    }
    for (size_t i = 0; i < to->m_Surfaces.size(); ++i) {
        if (!from || i >= from->m_Surfaces.size() || from->m_Surfaces[i] != to->m_Surfaces[i])
            m_pDevice->SetRenderTarget(static_cast<DWORD>(i), to->m_Surfaces[i]);
    }
    if (!from || from->m_Depth != to->m_Depth)
        m_pDevice->SetDepthStencilSurface(to->m_Depth);
}

// Slot 0 opens a new set on top of the stack, and higher slots add to the set already there. A
// caller with several targets has to bind slot 0 first; the depth surface counts only in that
// call.
void CDirect3D9::BindRenderTarget(IDirect3DSurface9* surface, uint32 index, IDirect3DSurface9* depth)
{
    if (!surface || !m_pDevice || index >= static_cast<uint32>(GetMaxRenderTargets()))
        return;
    // A higher slot needs at least two sets in use, so it can never write into set 0, which
    // belongs to the back buffer. With no set in use, a push is refused too, as there is nothing
    // to return to.
    if ((index == 0 && m_TargetSetsInUse == 0) || (index > 0 && m_TargetSetsInUse < 2) ||
        m_TargetSets.size() < m_TargetSetsInUse)
        return;
    const TargetSet* previous = nullptr;
    TargetSet* set = nullptr;
    if (index == 0) {
        previous = m_TargetSets[m_TargetSetsInUse - 1];
        // Records stay in the vector after a pop and are reused by the next push. A new one is
        // made only when the stack grows deeper than before.
        if (m_TargetSets.size() == m_TargetSetsInUse)
            m_TargetSets.push_back(NewTargetSet());
        set = m_TargetSets[m_TargetSetsInUse];
        ++m_TargetSetsInUse;
        // A reused record still holds the borrowed pointers of its last use, whose surfaces may be
        // gone by now.
        set->Clear();
        set->m_Surfaces[0] = surface;
        set->m_Depth = depth;
    } else {
        set = m_TargetSets[m_TargetSetsInUse - 1];
        previous = m_TargetSets[m_TargetSetsInUse - 2];
        set->m_Surfaces[index] = surface;
    }
    // The device call is left out when the set below already has this surface in the same slot.
    if (set->m_Surfaces[index] != previous->m_Surfaces[index])
        m_pDevice->SetRenderTarget(index, surface);
    if (index == 0 && set->m_Depth != previous->m_Depth)
        m_pDevice->SetDepthStencilSurface(depth);
}

// Set 0 is never popped, so an extra call does nothing.
void CDirect3D9::PopRenderTargets()
{
    if (m_TargetSetsInUse <= 1)
        return;
    // The switch comes before the count goes down, since both indices are worked out from the old
    // count.
    SwitchTargetSet(m_TargetSets[m_TargetSetsInUse - 1], m_TargetSets[m_TargetSetsInUse - 2]);
    --m_TargetSetsInUse;
}

// Goes straight back to set 0 however many sets are stacked. With only set 0 in use the old and
// new set are the same and the switch does nothing.
void CDirect3D9::RestoreBackBufferTargets()
{
    if (m_TargetSetsInUse == 0 || m_TargetSets.empty())
        return;
    SwitchTargetSet(m_TargetSets[m_TargetSetsInUse - 1], m_TargetSets[0]);
    m_TargetSetsInUse = 1;
}

// Ends the use of all sets before their surfaces go away. Only set 0 needs clearing here, because
// the higher records are cleared when they are pushed again.
void CDirect3D9::UnbindRenderTargets()
{
    if (m_TargetSetsInUse == 0)
        return;
    if (m_pDevice) {
        // Starts at 1 because Direct3D 9 does not accept a null surface for render target 0.
        for (int32 i = 1; i < GetMaxRenderTargets(); ++i)
            m_pDevice->SetRenderTarget(static_cast<DWORD>(i), nullptr);
    }
    if (!m_TargetSets.empty())
        m_TargetSets[0]->Clear();
    m_TargetSetsInUse = 0;
}

void CDirect3D9::Project(const float world[3], float screen[3])
{
    ProjectThroughViewport(world, screen);
}

void CDirect3D9::Unproject(const float screen[3], float world[3])
{
    UnprojectThroughViewport(screen, world);
}

// Clears if asked and opens the scene. When it returns 1, EndFrame has to follow, since Direct3D 9
// scenes must be closed before the next one begins.
int32 CDirect3D9::BeginFrame(int32 clear)
{
    if (!HasBackBufferSet())
        return 0;
    if (clear) {
        const TargetSet* top = m_TargetSets[m_TargetSetsInUse - 1];
        // Direct3D 9 fails a clear that names a depth buffer when none is bound, so the depth and
        // stencil flags depend on the top set.
        const DWORD flags = top->m_Depth ? D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL : D3DCLEAR_TARGET;
        if (FAILED(m_pDevice->Clear(0, nullptr, flags, PackColour(m_Settings.ClearColour), 1.0f, 0)))
            return 0;
    }
    return SUCCEEDED(m_pDevice->BeginScene()) ? 1 : 0;
}

// The scene is closed before presenting, as Direct3D 9 demands. With present at 0 the frame ends
// without being shown. A lost device makes Present fail, and CheckDevice then tells what to do.
int32 CDirect3D9::EndFrame(int32 present)
{
    if (!m_pDevice)
        return 0;
    if (FAILED(m_pDevice->EndScene()))
        return 0;
    if (present && FAILED(m_pDevice->Present(nullptr, nullptr, 0, nullptr)))
        return 0;
    return 1;
}

int32 CDirect3D9::Draw(int32 primitiveType, uint32 vertexCount, uint32 startVertex, int32 countStatistics)
{
    if (!HasBackBufferSet())
        return 0;
    // Direct3D 9 draws by primitive count and not by vertex count, so the count is converted
    // first. The statistics are raised before the draw and also include one that fails.
    const uint32 primitives = GetPrimitiveCount(vertexCount, primitiveType);
    if (countStatistics)
        CountPrimitives(primitiveType, primitives);
    return SUCCEEDED(m_pDevice->DrawPrimitive(ToD3DPrimitive(primitiveType), startVertex, primitives)) ? 1 : 0;
}

int32 CDirect3D9::DrawIndexed(int32 primitiveType, uint32 indexCount, uint32 startIndex, uint32 vertexCount,
                              int32 baseVertex, int32 countStatistics, int32 adjacency)
{
    (void)adjacency;
    if (!HasBackBufferSet())
        return 0;
    const uint32 primitives = GetPrimitiveCount(indexCount, primitiveType);
    if (countStatistics)
        CountPrimitives(primitiveType, primitives);
    // The vertex range starts at 0 relative to baseVertex, so vertexCount must cover the highest
    // index used.
    return SUCCEEDED(m_pDevice->DrawIndexedPrimitive(ToD3DPrimitive(primitiveType), baseVertex, 0, vertexCount,
                                                     startIndex, primitives))
               ? 1
               : 0;
}

int32 CDirect3D9::DrawIndexedInstanced(int32 primitiveType, uint32 indexCount, uint32 startIndex,
                                       uint32 vertexCount, int32 baseVertex, uint32 instanceCount,
                                       uint32 startInstance, int32 replicated, int32 countStatistics)
{
    (void)startInstance;
    // Here the buffers already hold a copy of the mesh for each instance, and one ordinary draw
    // covers them all: 36 indices and 24 vertices with 10 instances become 360 and 240.
    if (replicated)
        return DrawIndexed(primitiveType, indexCount * instanceCount, startIndex, vertexCount * instanceCount,
                           baseVertex, countStatistics, 0);
    if (!HasBackBufferSet())
        return 0;
    // Stream 1 moves on by one element per instance, while stream 0 is repeated instanceCount
    // times through the indices. The mesh must therefore be in stream 0 and the instance data in
    // stream 1.
    m_pDevice->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1u);
    m_pDevice->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | instanceCount);
    const int32 result = DrawIndexed(primitiveType, indexCount, startIndex, vertexCount, baseVertex,
                                     countStatistics, 0);
    // The frequencies stay set on the device, so without going back to 1 later ordinary draws
    // would still be treated as instanced.
    m_pDevice->SetStreamSourceFreq(0, 1);
    m_pDevice->SetStreamSourceFreq(1, 1);
    return result;
}

// Names depth and stencil unconditionally, unlike BeginFrame, so with no depth surface bound it
// fails and returns 0.
int32 CDirect3D9::Clear(uint32 colour, float depth, uint32 stencil)
{
    if (!HasBackBufferSet())
        return 0;
    return SUCCEEDED(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, colour,
                                      depth, stencil))
               ? 1
               : 0;
}

int32 CDirect3D9::ClearColour(uint32 colour)
{
    if (!HasBackBufferSet())
        return 0;
    return SUCCEEDED(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0)) ? 1 : 0;
}

int32 CDirect3D9::ClearDepthStencil(float depth, uint32 stencil)
{
    if (!HasBackBufferSet())
        return 0;
    return SUCCEEDED(m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, depth, stencil)) ? 1 : 0;
}

// Waits until the GPU has worked through the commands issued so far: an event query is placed
// behind them and polled until it is reached. The calling thread is kept busy meanwhile.
void CDirect3D9::Flush()
{
    IDirect3DQuery9* query = nullptr;
    if (!m_pDevice || FAILED(m_pDevice->CreateQuery(D3DQUERYTYPE_EVENT, &query)) || !query)
        return;
    query->Issue(D3DISSUE_END);
    // The poll is bounded: a query that never completes must not hang the
    // render thread.
    const auto start = std::chrono::steady_clock::now();
    // D3DGETDATA_FLUSH sends the queued commands to the driver; without it the query could stay in
    // the queue and never finish. Only S_FALSE means "not yet", so an error such as a lost device
    // also ends the loop.
    while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) {
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kFlushLimitMs)) {
            CLogger::GetInstance()->Printf("Render", "Direct3D9", "Flush",
                                           "the event query did not complete within %d ms\n", kFlushLimitMs);
            break;
        }
    }
    query->Release();
}

namespace
{
// The image encoder of a surface: the file format's bytes through D3DX.
bool EncodeSurface(IDirect3DSurface9* surface, EImageFileFormat format, std::vector<uint8>& bytes)
{
    ID3DXBuffer* buffer = nullptr;
    // The format is cast by value, so EImageFileFormat has to keep the same numbers as
    // D3DXIMAGE_FILEFORMAT.
    if (FAILED(D3DXSaveSurfaceToFileInMemory(&buffer, static_cast<D3DXIMAGE_FILEFORMAT>(format), surface, nullptr,
                                             nullptr)) ||
        !buffer)
        return false;
    const uint8* data = static_cast<const uint8*>(buffer->GetBufferPointer());
    // Copied out because the memory belongs to the D3DX buffer and goes away with its release.
    bytes.assign(data, data + buffer->GetBufferSize());
    buffer->Release();
    return true;
}
} // namespace

// Writes only the top level of a 2D texture; cube and volume textures are passed over without a
// message.
void CDirect3D9::SaveTextureToFile(CTexture* texture, const WCHAR* fileName, int32 sign, uint32 openFlags)
{
    if (!texture)
        return;
    texture->EnsureFullQuality();
    auto* texture9 = dynamic_cast<CTexture9*>(texture);
    IDirect3DBaseTexture9* native = texture9 ? texture9->GetTexture() : nullptr;
    IDirect3DSurface9* surface = nullptr;
    if (!native)
        return;
    if (native->GetType() != D3DRTYPE_TEXTURE ||
        FAILED(static_cast<IDirect3DTexture9*>(native)->GetSurfaceLevel(0, &surface)) || !surface)
        return;
    WriteImageFile([surface](EImageFileFormat format, std::vector<uint8>& bytes) {
        return EncodeSurface(surface, format, bytes);
    }, fileName, sign, openFlags);
    // The encoder above reads from this surface, so the reference is given back only after the
    // write.
    surface->Release();
}

// A null target means the back buffer. A given target without a first colour surface writes
// nothing and does not fall back to the back buffer.
void CDirect3D9::SaveRenderTargetToFile(CRenderTarget* target, const WCHAR* fileName, int32 sign,
                                        uint32 openFlags)
{
    if (!m_pDevice)
        return;
    IDirect3DSurface9* surface = nullptr;
    if (target) {
        auto* target9 = dynamic_cast<CRenderTarget9*>(target);
        surface = target9 ? target9->GetColourSurface(0) : nullptr;
        if (!surface)
            return;
        // GetBackBuffer returns a surface with an added reference, but the target only lends its
        // own. Adding one here lets both paths end in the same Release.
        surface->AddRef();
    } else if (FAILED(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)) || !surface) {
        return;
    }
    WriteImageFile([surface](EImageFileFormat format, std::vector<uint8>& bytes) {
        return EncodeSurface(surface, format, bytes);
    }, fileName, sign, openFlags);
    surface->Release();
}

float* CDirect3D9::UnpackColour(float colour[4], uint32 packed)
{
    UnpackColourARGB(colour, packed);
    return colour;
}

int32 CDirect3D9::GetShaderModel()
{
    return static_cast<int32>(D3DSHADER_VERSION_MAJOR(m_Caps.PixelShaderVersion));
}

// The buffer must have room for kAdapterDescriptionLength characters. It is made an empty string
// first, so each later failure still leaves a terminated text.
void CDirect3D9::GetAdapterDescription(WCHAR* buffer)
{
    if (!buffer)
        return;
    buffer[0] = 0;
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    UINT adapter = 0;
    D3DADAPTER_IDENTIFIER9 identifier {};
    if (!m_pDirect3D || !ChooseAdapter(type, adapter) ||
        FAILED(m_pDirect3D->GetAdapterIdentifier(adapter, 0, &identifier)))
        return;
    identifier.Description[sizeof(identifier.Description) - 1] = 0;
    const std::u16string text = Platform::Utf8ToUtf16(identifier.Description);
    // Keeps one place for the terminator; a longer description is cut.
    const size_t length = std::min<size_t>(text.size(), kAdapterDescriptionLength - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), buffer);
    buffer[length] = 0;
}

// The sample type in the parameters describes the back buffer, so it counts only while the engine
// has no frame target of its own.
bool CDirect3D9::IsMultisampling()
{
    return (!m_RenderEngine || !m_RenderEngine->m_pFrameTarget) && m_Parameters.MultiSampleType != D3DMULTISAMPLE_NONE;
}

void CDirect3D9::GetDisplayModes(std::vector<DisplayMode>& modes)
{
    modes.clear();
    if (!m_pDirect3D)
        return;
    // The settings' format: the full-screen switch of the creation asks
    // before the presentation parameters exist.
    const D3DFORMAT format = ToD3DFormat(static_cast<int32>(m_Settings.BackBufferFormat));
    const UINT count = m_pDirect3D->GetAdapterModeCount(0, format);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode {};
        if (SUCCEEDED(m_pDirect3D->EnumAdapterModes(0, format, i, &mode)))
            modes.push_back(DisplayMode {mode.Width, mode.Height, mode.RefreshRate});
    }
    SortDisplayModes(modes);
}

float CDirect3D9::GetBytesPerPixel(int32 format)
{
    return GetDeviceFormat(format).m_BytesPerPixel9;
}

// An estimate by the driver, not an exact size: Direct3D 9 rounds it to whole megabytes and
// returns it as a 32-bit number, so it stays below 4 GB.
uint64 CDirect3D9::GetVideoMemory()
{
    return m_pDevice ? m_pDevice->GetAvailableTextureMem() : 0;
}

// Reads a single float and applies it as a linear factor, not as an exponent. Devices without a
// fullscreen gamma ramp are left unchanged.
void CDirect3D9::SetGamma(const float* gamma)
{
    if (!m_pDevice || !gamma || !(m_Caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA))
        return;
    D3DGAMMARAMP ramp {};
    for (int32 i = 0; i < 256; ++i) {
        // With factor 1 entry 255 becomes 255 x 256 = 65280. With factor 2 entry 128 reaches
        // 65536, one more than a WORD holds, and is limited to 65535. The 64-bit value lets the
        // range be checked before narrowing, so that it does not wrap to 0.
        const int64 value = static_cast<int64>(*gamma * static_cast<float>(i) * 256.0f);
        const WORD entry = value < 0 || value >= 65536 ? WORD(65535) : static_cast<WORD>(value);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = entry;
    }
    m_pDevice->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
}

// Asks about 2D textures on the default hardware adapter with an X8R8G8B8 display, whatever
// adapter and format the device was created with. Only the interface is needed, not the device.
int32 CDirect3D9::IsFormatSupported(DWORD usage, D3DFORMAT format)
{
    if (!m_pDirect3D)
        return 0;
    return SUCCEEDED(m_pDirect3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, usage,
                                                    D3DRTYPE_TEXTURE, format))
               ? 1
               : 0;
}
