/*
 * Drives the tenth interface version: it creates the DXGI factory, adapter, device and swap chain,
 * and turns the engine's format and primitive numbers into native ones for drawing, clearing,
 * copying and saving images. m_SwapChainDesc records what the swap chain was last given;
 * CheckDevice compares it with m_Settings and answers 3 when they part, and Reset then rebuilds
 * the chain and what hangs on it. Render targets form a stack of sets in m_TargetSets, with the
 * back buffer's set at the bottom and m_TargetSetsInUse as the depth. Create must succeed before
 * drawing, and back buffer views must be let go before the buffers are resized.
 */
#include "render/device/Direct3D10.h"

#include "platform/d3d10/D3DX10.h"
#include "platform/dxgi/DXGIFormats.h"
#include "platform/gfx/Caps.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderInclude.h"
#include "render/resources/d3d10/Buffer10.h"
#include "render/resources/d3d10/Font10.h"
#include "render/resources/d3d10/NativeReferences10.h"
#include "render/resources/d3d10/RenderTarget10.h"
#include "render/resources/d3d10/Shader10.h"
#include "render/resources/d3d10/Texture10.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Adapters reporting this vendor id get the extra named modes in EnumerateMultisampleModes; others
// get one plain mode per sample count.
constexpr uint32 kVendorCoverageSampling = 0x10DE;
constexpr uint32 kMaxSampleCount = 32;
const char16_t kPerfHudAdapter[] = u"NVIDIA PerfHUD";

using Native10::ReleaseAndClear;

// A packed colour to four floats, each byte / 255, red at the given shift.
void ColourOf(uint32 packed, uint32 redShift, uint32 blueShift, float out[4])
{
    // Green and alpha sit at the same place in both packings, so only the red and blue shifts are
    // parameters. With shifts 16 and 0, 0xFF8000FF gives red 128/255, green 0, blue 1 and alpha 1.
    out[0] = static_cast<float>((packed >> redShift) & 0xFFu) / 255.0f;
    out[1] = static_cast<float>((packed >> 8) & 0xFFu) / 255.0f;
    out[2] = static_cast<float>((packed >> blueShift) & 0xFFu) / 255.0f;
    out[3] = static_cast<float>((packed >> 24) & 0xFFu) / 255.0f;
}
} // namespace

// Forgets the pointers without releasing them: a set only borrows its views, and whoever created a
// view releases it.
void CDirect3D10::TargetSet::Clear()
{
    std::fill(std::begin(m_Views), std::end(m_Views), nullptr);
    m_Depth = nullptr;
}

DXGI_FORMAT CDirect3D10::ToDXGIFormat(int32 formatIndex)
{
    // The sign is tested before the cast, because -1 would otherwise become 4294967295 as a table
    // index.
    return formatIndex >= 0 ? DXGIFormats::OfDeviceFormat(static_cast<uint32>(formatIndex)) : DXGI_FORMAT_UNKNOWN;
}

int32 CDirect3D10::FromDXGIFormat(DXGI_FORMAT format)
{
    return static_cast<int32>(DXGIFormats::DeviceFormatOf(format));
}

// The depth texture is created typeless so that two views can read the same memory in different
// ways: the depth-stencil view with the real depth format, and a shader view with the format from
// ToDepthShaderFormat. The cases of both switches must stay in step, since a view's format has to
// belong to the family of the texture's typeless format.
DXGI_FORMAT CDirect3D10::ToTypelessDepthFormat(int32 formatIndex)
{
    switch (formatIndex) {
    case 1:
        return DXGI_FORMAT_R16_TYPELESS;
    case 2:
        return DXGI_FORMAT_R24G8_TYPELESS;
    case 3:
        return DXGI_FORMAT_R32_TYPELESS;
    default:
        return DXGI_FORMAT_UNKNOWN;
    }
}

DXGI_FORMAT CDirect3D10::ToDepthShaderFormat(int32 formatIndex)
{
    switch (formatIndex) {
    case 1:
        return DXGI_FORMAT_R16_UNORM;
    case 2:
        // The shader sees the 24 depth bits as a normalised value; the eight stencil bits are not
        // readable through this view.
        return DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
    case 3:
        return DXGI_FORMAT_R32_FLOAT;
    default:
        return DXGI_FORMAT_UNKNOWN;
    }
}

D3D10_PRIMITIVE_TOPOLOGY CDirect3D10::ToTopology(int32 primitiveType, bool adjacency)
{
    // Both tables are indexed by EPrimitiveType, so their order must follow the enumeration. A
    // point has no neighbours, which is why the first entry is the same in both.
    static constexpr D3D10_PRIMITIVE_TOPOLOGY kPlain[kPrimitiveTypeCount] = {
        D3D10_PRIMITIVE_TOPOLOGY_POINTLIST, D3D10_PRIMITIVE_TOPOLOGY_LINELIST, D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP,
        D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP,
    };
    static constexpr D3D10_PRIMITIVE_TOPOLOGY kAdjacent[kPrimitiveTypeCount] = {
        D3D10_PRIMITIVE_TOPOLOGY_POINTLIST, D3D10_PRIMITIVE_TOPOLOGY_LINELIST_ADJ,
        D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ,
        D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ,
    };
    if (primitiveType < 0 || primitiveType >= kPrimitiveTypeCount)
        return D3D10_PRIMITIVE_TOPOLOGY_UNDEFINED;
    return adjacency ? kAdjacent[primitiveType] : kPlain[primitiveType];
}

uint32 CDirect3D10::CountTargetViews(const TargetSet* from, const TargetSet* to)
{
    // The result is the number of leading slots to hand to OMSetRenderTargets, gaps included: with
    // views in slots 0 and 2 it is 3. A set that holds only a depth view gives 0, and an unknown
    // previous set gives the full slot count, so that nothing unknown stays bound.
    if (!to)
        return 0;
    if (!from)
        return kTargetSetEntries;
    // Binding fewer views unbinds the slots above them, so the count must
    // reach the new set's highest view whatever changed.
    for (uint32 i = kTargetSetEntries; i > 0; --i) {
        if (to->m_Views[i - 1])
            return i;
    }
    return 0;
}

// Finds out by trying: a hardware device is created on the default adapter and released at once.
// Nothing is kept, so the answer does not depend on an existing CDirect3D10.
int32 CDirect3D10::IsAvailable()
{
    if (!Platform::Gfx::IsFrontAvailable(Platform::Gfx::EFront::D3D10))
        return 0;
    ID3D10Device* device = nullptr;
    if (FAILED(D3D10CreateDevice(nullptr, D3D10_DRIVER_TYPE_HARDWARE, nullptr, D3D10_CREATE_DEVICE_SINGLETHREADED,
                                 D3D10_SDK_VERSION, &device)) ||
        !device)
        return 0;
    device->Release();
    return 1;
}

CDirect3D10::~CDirect3D10()
{
    // Inside a destructor this call reaches this class's Destroy, which in turn runs the base
    // part. It also cleans up after a Create that failed half way, since Create returns without
    // releasing what it had made.
    Destroy();
    for (TargetSet* set : m_TargetSets)
        delete set;
    m_TargetSets.clear();
}

// Fills m_pAdapter with a reference that Destroy releases. Device kinds other than 2 take the
// adapter by its number; kind 2 searches the adapters by description and fails when the
// enumeration ends without a match.
bool CDirect3D10::ChooseAdapter()
{
    if (m_Settings.DeviceKind != 2)
        return SUCCEEDED(m_pFactory->EnumAdapters(m_Settings.Adapter, &m_pAdapter)) && m_pAdapter;
    for (UINT i = 0;; ++i) {
        IDXGIAdapter* adapter = nullptr;
        if (FAILED(m_pFactory->EnumAdapters(i, &adapter)) || !adapter)
            return false;
        DXGI_ADAPTER_DESC desc {};
        // The compared length counts the terminating zero, 15 characters in all, so a longer
        // description that merely begins with this name does not match.
        if (SUCCEEDED(adapter->GetDesc(&desc)) &&
            std::char_traits<char16_t>::compare(reinterpret_cast<const char16_t*>(desc.Description), kPerfHudAdapter,
                                                sizeof(kPerfHudAdapter) / sizeof(char16_t)) == 0) {
            // The reference from EnumAdapters passes to the member here, so only the adapters that
            // were not chosen are released in the loop.
            m_pAdapter = adapter;
            return true;
        }
        adapter->Release();
    }
}

// Each step needs the ones before it: the factory gives the adapter, the adapter the device, and
// the device the swap chain, whose size and sample description the depth textures copy. A failure
// returns 0 at once and leaves the objects made so far in their members for Destroy.
int32 CDirect3D10::Create(const DeviceSettings& settings, CRenderEngine* renderEngine)
{
    if (CDirect3D::Create(settings, renderEngine) != 1)
        return 0;
    // In a window the requested back buffer size is replaced by the window's client size, so the
    // picture is not stretched when it is presented.
    if (settings.Windowed && !GetClientSize(m_Settings.BackBufferWidth, m_Settings.BackBufferHeight))
        return 0;
    if (FAILED(CreateDXGIFactory(&m_pFactory)) || !m_pFactory)
        return 0;
    if (!ChooseAdapter() || FAILED(m_pAdapter->GetDesc(&m_AdapterDesc)))
        return 0;
    // Only the windowed flag is passed on; -1 and 0 keep the refresh rate, the vertical sync and
    // the size as they are.
    SetDisplayMode(-1, -1, static_cast<int32>(settings.Windowed), 0, 0);

    D3D10_DRIVER_TYPE driver;
    switch (m_Settings.DeviceKind) {
    case 0:
        driver = D3D10_DRIVER_TYPE_HARDWARE;
        break;
    // Kind 2 needs the reference driver type together with the adapter found by ChooseAdapter;
    // that pair is how the profiling tool takes over the device.
    case 1:
    case 2:
        driver = D3D10_DRIVER_TYPE_REFERENCE;
        break;
    default:
        return 0;
    }
    // The single-threaded flag turns off the interface's own locking, so calls on this device must
    // not overlap between threads.
    if (FAILED(D3D10CreateDevice(m_pAdapter, driver, nullptr, D3D10_CREATE_DEVICE_SINGLETHREADED, D3D10_SDK_VERSION,
                                 &m_pDevice)) ||
        !m_pDevice) {
        m_pDevice = nullptr;
        return 0;
    }
    EnumerateMultisampleModes();
    // A full-screen swap chain needs a visible window, so a hidden one is shown and given the
    // focus before CreateSwapChain attempts the switch.
    if (!m_Settings.Windowed) {
        Platform::CPlatformWindow* window = Platform::GetWindowFromHandle(m_Settings.Window);
        if (window && !window->IsVisible()) {
            window->Show(Platform::SW_SHOW);
            window->SetFocus();
        }
    }
    if (!CreateSwapChain() || !CreateBackBufferView() || !CreateDepthBuffer() || !CreateDepthColourTarget())
        return 0;
    BindBackBufferSet(true);

    Viewport viewport;
    viewport.Width = m_SwapChainDesc.BufferDesc.Width;
    viewport.Height = m_SwapChainDesc.BufferDesc.Height;
    SetViewport(viewport);

    // Effects are compiled with this global set, so the version and profile names must be in it
    // before the first one is compiled.
    if (CShaderDefines* defines = GetShaderDefines()) {
        defines->AddDefine("DX_VERSION", "10");
        defines->AddDefine("VS_VERSION", "40");
        defines->AddDefine("GS_VERSION", "40");
        defines->AddDefine("PS_VERSION", "40");
        defines->AddDefine("vs_max", "vs_4_0");
        defines->AddDefine("gs_max", "gs_4_0");
        defines->AddDefine("ps_max", "ps_4_0");
    }
    return 1;
}

// DXGI does not allow a swap chain to be released while it is full screen, so CreateSwapChain and
// Destroy call this first. The state is asked of the chain itself, because the record in
// m_SwapChainDesc may differ from it.
void CDirect3D10::LeaveFullscreen()
{
    if (!m_pSwapChain)
        return;
    BOOL fullscreen = FALSE;
    if (SUCCEEDED(m_pSwapChain->GetFullscreenState(&fullscreen, nullptr)) && fullscreen)
        m_pSwapChain->SetFullscreenState(FALSE, nullptr);
}

// Replaces the swap chain by one built from the settings. The sample description is not set here:
// it stays in m_SwapChainDesc as SelectMultisampleMode left it. Without a factory or device
// nothing is made and the answer is still 1, so a caller that needs the chain must test
// m_pSwapChain too.
int32 CDirect3D10::CreateSwapChain()
{
    if (!m_pFactory || !m_pDevice)
        return 1;
    LeaveFullscreen();
    ReleaseAndClear(m_pSwapChain);
    DXGI_SWAP_CHAIN_DESC& desc = m_SwapChainDesc;
    desc.BufferDesc.Width = m_Settings.BackBufferWidth;
    desc.BufferDesc.Height = m_Settings.BackBufferHeight;
    // A windowed chain records a rate of 0/1 and leaves the choice to DXGI; CheckDevice therefore
    // compares rates only in full screen.
    desc.BufferDesc.RefreshRate = DXGI_RATIONAL {m_Settings.Windowed ? 0u : m_Settings.RefreshRate, 1};
    desc.BufferDesc.Format = ToDXGIFormat(static_cast<int32>(m_Settings.BackBufferFormat));
    desc.BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    desc.BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = m_Settings.BackBufferCount;
    SetWindow(m_Settings.Window);
    // The chain always starts windowed and is switched afterwards. This field then tells which
    // state was reached: it becomes FALSE only when the switch below succeeds.
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    if (FAILED(m_pFactory->CreateSwapChain(m_pDevice, &desc, &m_pSwapChain)) || !m_pSwapChain) {
        m_pSwapChain = nullptr;
        return 0;
    }
    // Stops DXGI from handling Alt+Enter and Print Screen itself, so a change between window and
    // full screen comes from the settings and not behind the engine's back.
    if (FAILED(m_pFactory->MakeWindowAssociation(m_Settings.Window, DXGI_MWA_NO_ALT_ENTER | DXGI_MWA_NO_PRINT_SCREEN)))
        return 0;
    if (m_Settings.Windowed)
        return 1;
    // A refused switch leaves a running windowed swap chain; CheckDevice
    // sees the difference and asks for a reset.
    if (SUCCEEDED(m_pSwapChain->SetFullscreenState(TRUE, nullptr))) {
        // Must come before SetGamma, which only stores its value while the record still says
        // windowed.
        desc.Windowed = FALSE;
        SetGamma(&m_Gamma);
    }
    return 1;
}

int32 CDirect3D10::CreateBackBufferView()
{
    if (!m_pDevice || !m_pSwapChain)
        return 0;
    // GetBuffer adds a reference to the buffer. It is kept in m_pBackBuffer and has to be released
    // before ResizeBuffers, which fails while any reference to the old buffers remains.
    if (FAILED(m_pSwapChain->GetBuffer(0, &m_pBackBuffer)) || !m_pBackBuffer) {
        m_pBackBuffer = nullptr;
        return 0;
    }
    if (FAILED(m_pDevice->CreateRenderTargetView(m_pBackBuffer, nullptr, &m_pBackBufferView))) {
        m_pBackBufferView = nullptr;
        ReleaseAndClear(m_pBackBuffer);
        return 0;
    }
    return 1;
}

// Makes the depth texture, its depth-stencil view and, without multisampling, a view for shaders
// to read the depth. Format 0 means no depth buffer and counts as success; only 1 to 3 are
// accepted, the indices the two depth format switches know.
int32 CDirect3D10::CreateDepthBuffer()
{
    if (!m_pDevice)
        return 0;
    const int32 format = static_cast<int32>(m_Settings.DepthStencilFormat);
    if (format == 0)
        return 1;
    if (format < 1 || format > 3)
        return 0;
    const bool multisampling = IsMultisampling();
    D3D10_TEXTURE2D_DESC desc {};
    desc.Width = m_SwapChainDesc.BufferDesc.Width;
    desc.Height = m_SwapChainDesc.BufferDesc.Height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = ToTypelessDepthFormat(format);
    // Targets that are bound together must agree in size and sample description, so both are
    // copied from the swap chain's record rather than from the settings.
    desc.SampleDesc = m_SwapChainDesc.SampleDesc;
    desc.Usage = D3D10_USAGE_DEFAULT;
    // A multisampled depth texture is not made readable by shaders. In that case
    // CreateDepthColourTarget supplies m_pDepthShaderView from a separate colour texture.
    desc.BindFlags = D3D10_BIND_DEPTH_STENCIL | (multisampling ? 0u : D3D10_BIND_SHADER_RESOURCE);
    if (FAILED(m_pDevice->CreateTexture2D(&desc, nullptr, &m_pDepthTexture)) || !m_pDepthTexture) {
        m_pDepthTexture = nullptr;
        return 0;
    }
    D3D10_DEPTH_STENCIL_VIEW_DESC view {};
    view.Format = ToDXGIFormat(format);
    view.ViewDimension = multisampling ? D3D10_DSV_DIMENSION_TEXTURE2DMS : D3D10_DSV_DIMENSION_TEXTURE2D;
    view.Texture2D.MipSlice = 0;
    if (FAILED(m_pDevice->CreateDepthStencilView(m_pDepthTexture, &view, &m_pDepthStencilView))) {
        m_pDepthStencilView = nullptr;
        return 0;
    }
    if (multisampling)
        return 1;
    D3D10_SHADER_RESOURCE_VIEW_DESC shaderView {};
    shaderView.Format = ToDepthShaderFormat(format);
    shaderView.ViewDimension = D3D10_SRV_DIMENSION_TEXTURE2D;
    shaderView.Texture2D.MostDetailedMip = 0;
    shaderView.Texture2D.MipLevels = 1;
    if (FAILED(m_pDevice->CreateShaderResourceView(m_pDepthTexture, &shaderView, &m_pDepthShaderView))) {
        m_pDepthShaderView = nullptr;
        return 0;
    }
    return 1;
}

// Only when drawing into a multisampled back buffer: makes a second colour target for the scene
// depth, with a view to render into and one to read. It fills the same m_pDepthShaderView that
// CreateDepthBuffer fills otherwise, so readers of the depth use one member in both cases.
int32 CDirect3D10::CreateDepthColourTarget()
{
    if (!IsMultisampling())
        return 1;
    if (!m_pDevice)
        return 0;
    D3D10_TEXTURE2D_DESC desc {};
    desc.Width = m_SwapChainDesc.BufferDesc.Width;
    desc.Height = m_SwapChainDesc.BufferDesc.Height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = ToDXGIFormat(11);
    desc.SampleDesc = m_SwapChainDesc.SampleDesc;
    desc.Usage = D3D10_USAGE_DEFAULT;
    desc.BindFlags = D3D10_BIND_RENDER_TARGET | D3D10_BIND_SHADER_RESOURCE;
    if (FAILED(m_pDevice->CreateTexture2D(&desc, nullptr, &m_pDepthColourTexture)) || !m_pDepthColourTexture) {
        m_pDepthColourTexture = nullptr;
        return 0;
    }
    D3D10_RENDER_TARGET_VIEW_DESC target {};
    // Both views name R32_FLOAT outright, so the device format chosen for the texture above must
    // be one that such views can be made on.
    target.Format = DXGI_FORMAT_R32_FLOAT;
    target.ViewDimension = D3D10_RTV_DIMENSION_TEXTURE2DMS;
    if (FAILED(m_pDevice->CreateRenderTargetView(m_pDepthColourTexture, &target, &m_pDepthColourView))) {
        m_pDepthColourView = nullptr;
        return 0;
    }
    D3D10_SHADER_RESOURCE_VIEW_DESC shaderView {};
    shaderView.Format = DXGI_FORMAT_R32_FLOAT;
    shaderView.ViewDimension = D3D10_SRV_DIMENSION_TEXTURE2DMS;
    shaderView.Texture2D.MostDetailedMip = 0;
    shaderView.Texture2D.MipLevels = 1;
    if (FAILED(m_pDevice->CreateShaderResourceView(m_pDepthColourTexture, &shaderView, &m_pDepthShaderView))) {
        m_pDepthShaderView = nullptr;
        return 0;
    }
    return 1;
}

// Empties the vertex and pixel shader inputs before new targets are bound, because a texture can
// not be read by a shader and drawn into at the same time.
void CDirect3D10::UnbindShaderResources()
{
    m_pDevice->VSSetShaderResources(0, D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT, m_EmptyShaderViews);
    m_pDevice->PSSetShaderResources(0, D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT, m_EmptyShaderViews);
}

// Makes the back buffer's set the only one in use. Slot 1 receives the depth colour view, which is
// null unless multisampling made one. Set 0 is created on the first call and refilled after a
// reset, when the old views no longer exist.
void CDirect3D10::BindBackBufferSet(bool clear)
{
    if (m_TargetSets.empty())
        m_TargetSets.push_back(new TargetSet);
    TargetSet* set = m_TargetSets[0];
    if (clear)
        set->Clear();
    set->m_Views[0] = m_pBackBufferView;
    set->m_Views[1] = m_pDepthColourView;
    set->m_Depth = m_pDepthStencilView;
    m_TargetSetsInUse = 1;
    UnbindShaderResources();
    m_pDevice->OMSetRenderTargets(kTargetSetEntries, set->m_Views, set->m_Depth);
}

// The views are unbound first, since the device keeps its own references to bound targets and the
// buffers would outlive the releases below. Afterwards no set is in use, so the pointers still
// standing in the sets are not used until BindBackBufferSet replaces them.
int32 CDirect3D10::ReleaseBackBufferViews()
{
    UnbindRenderTargets();
    ReleaseAndClear(m_pDepthColourView);
    ReleaseAndClear(m_pDepthStencilView);
    ReleaseAndClear(m_pDepthTexture);
    ReleaseAndClear(m_pDepthColourTexture);
    ReleaseAndClear(m_pBackBufferView);
    ReleaseAndClear(m_pBackBufferShaderView);
    ReleaseAndClear(m_pBackBuffer);
    ReleaseAndClear(m_pDepthShaderView);
    return 1;
}

// Releases from the outside in: the base objects, the views, the swap chain once it has left full
// screen, then the device, the adapter and the factory they came from.
int32 CDirect3D10::Destroy()
{
    CDirect3D::Destroy();
    ReleaseBackBufferViews();
    for (TargetSet* set : m_TargetSets)
        delete set;
    m_TargetSets.clear();
    m_TargetSetsInUse = 0;
    LeaveFullscreen();
    ReleaseAndClear(m_pSwapChain);
    ReleaseAndClear(m_pDevice);
    ReleaseAndClear(m_pAdapter);
    ReleaseAndClear(m_pFactory);
    return 1;
}

// Run when CheckDevice answers 3. It builds a new swap chain, puts the window back, drops the
// views, fits the buffers to the settings and makes the views again. On failure the views made so
// far are released and 0 is returned, with no target set in use.
int32 CDirect3D10::Reset()
{
    if (!CreateSwapChain() || !m_pSwapChain)
        return 0;
    RestoreWindow();
    m_pDevice->OMSetRenderTargets(0, nullptr, nullptr);
    ReleaseBackBufferViews();
    if (FAILED(m_pSwapChain->ResizeBuffers(m_Settings.BackBufferCount, m_Settings.BackBufferWidth,
                                           m_Settings.BackBufferHeight,
                                           ToDXGIFormat(static_cast<int32>(m_Settings.BackBufferFormat)), 0)))
        return 0;
    // The size is read back from the chain, which may have settled on another than the one asked
    // for. The depth buffer made next and the later comparison in CheckDevice both use these
    // values.
    DXGI_SWAP_CHAIN_DESC current {};
    if (SUCCEEDED(m_pSwapChain->GetDesc(&current))) {
        m_SwapChainDesc.BufferDesc.Width = current.BufferDesc.Width;
        m_SwapChainDesc.BufferDesc.Height = current.BufferDesc.Height;
    }
    if (!CreateDepthBuffer() || !CreateBackBufferView() || !CreateDepthColourTarget()) {
        ReleaseBackBufferViews();
        return 0;
    }
    BindBackBufferSet(false);
    SetViewportRect(m_SwapChainDesc.BufferDesc.Width, m_SwapChainDesc.BufferDesc.Height, 0, 0);
    return 1;
}

// Answers from three sources in turn: the window's focus, its client size, and the recorded chain
// against the settings. The focus part works as a small state machine on m_FocusLost, so that
// leaving full screen and minimising happen once per loss and not at every call.
int32 CDirect3D10::CheckDevice()
{
    if (!m_pSwapChain)
        return 2;
    Platform::CPlatformWindow* window = Platform::GetWindowFromHandle(m_Settings.Window);
    // This is the recorded state. The switch to windowed on a lost focus below does not change the
    // record, so the code still knows on the focus's return that a full-screen picture has to be
    // rebuilt.
    const bool fullscreen = m_SwapChainDesc.Windowed == FALSE;
    if (!window || !window->HasFocus()) {
        if (fullscreen && !m_FocusLost) {
            m_FocusLost = 1;
            m_pSwapChain->SetFullscreenState(FALSE, nullptr);
            if (window)
                window->Show(Platform::SW_MINIMIZE);
            return 2;
        }
        if (fullscreen)
            return 2;
        // A windowed game goes on drawing without the focus as long as its window can be seen; it
        // then falls through to the size checks.
        if (!window || !window->IsVisible())
            return 2;
    } else if (m_FocusLost) {
        m_FocusLost = 0;
        window->Show(Platform::SW_RESTORE);
        // The chain left full screen when the focus went, so restoring the window is not enough:
        // it gets the borderless style again and the reset asked for by 3 makes the switch.
        if (fullscreen) {
            window->SetStyle(Platform::WS_POPUP | Platform::WS_SYSMENU);
            window->SetFocus();
            return 3;
        }
    }
    // The settings follow the window as the user drags it: a client area changed from 800 x 600 to
    // 1024 x 768 is written to the settings here, differs from the record below, and yields 3.
    // While a placement is still to be restored the window has a passing size, which must not
    // overwrite the wanted one.
    if (m_Settings.Windowed && !m_PlacementRestorePending &&
        !GetClientSize(m_Settings.BackBufferWidth, m_Settings.BackBufferHeight))
        return 2;
    if (m_SwapChainDesc.BufferDesc.Width != m_Settings.BackBufferWidth ||
        m_SwapChainDesc.BufferDesc.Height != m_Settings.BackBufferHeight)
        return 3;
    const bool windowed = m_Settings.Windowed != 0;
    // The first half is true when record and setting agree on windowed or full screen. A refused
    // switch leaves the record at TRUE against a setting of 0, so it ends in 3.
    if ((m_SwapChainDesc.Windowed != FALSE) == windowed &&
        (windowed || m_SwapChainDesc.BufferDesc.RefreshRate.Numerator == m_Settings.RefreshRate))
        return 1;
    return 3;
}

int32 CDirect3D10::SetWindow(Platform::HWND window)
{
    // Both records change together: the settings' window is used for focus and size, the
    // description's for the next swap chain.
    m_Settings.Window = window;
    m_SwapChainDesc.OutputWindow = window;
    return 1;
}

int32 CDirect3D10::GetBackBufferSize(uint32& width, uint32& height)
{
    width = m_SwapChainDesc.BufferDesc.Width;
    height = m_SwapChainDesc.BufferDesc.Height;
    return 1;
}

int32 CDirect3D10::GetBackBufferFormat()
{
    return FromDXGIFormat(m_SwapChainDesc.BufferDesc.Format);
}

// Sets the native viewport and then the constants that depend on it; the base call updates the
// shared viewport constant, so a caller should not go to the device directly.
int32 CDirect3D10::SetViewport(const Viewport& viewport)
{
    if (!m_pDevice)
        return 0;
    const D3D10_VIEWPORT native {static_cast<int32>(viewport.X), static_cast<int32>(viewport.Y), viewport.Width,
                                 viewport.Height, viewport.MinZ, viewport.MaxZ};
    m_pDevice->RSSetViewports(1, &native);
    // Pixel centres sit where this interface puts them: no half-texel move.
    if (CConstant* offset = m_ConstantsCache ? m_ConstantsCache->GetConstant(kConstantTexelOffset) : nullptr) {
        static const float kZero[4] = {};
        // The offset is written only when it holds no value yet or something other than four
        // zeros, so setting a viewport again does not touch the constant needlessly.
        const float* present = offset->m_Type == CT_VECTOR ? offset->GetFloats() : nullptr;
        if (offset->m_Type == CT_VECTOR && (!present || std::memcmp(present, kZero, sizeof(kZero)) != 0))
            offset->SetVectors(kZero, 1);
    }
    CDirect3D::SetViewport(viewport);
    return 1;
}

int32 CDirect3D10::GetViewport(Viewport& viewport)
{
    if (!m_pDevice)
        return 0;
    UINT count = 1;
    D3D10_VIEWPORT native {};
    m_pDevice->RSGetViewports(&count, &native);
    viewport.X = static_cast<uint32>(native.TopLeftX);
    viewport.Y = static_cast<uint32>(native.TopLeftY);
    viewport.Width = native.Width;
    viewport.Height = native.Height;
    viewport.MinZ = native.MinDepth;
    viewport.MaxZ = native.MaxDepth;
    return 1;
}

// Rebuilds the mode list by asking the device about each sample count up to 32. A count is listed
// only if the back buffer format supports it and, when there is a depth format, that one too. It
// needs the device, so without one the list is left empty.
int32 CDirect3D10::EnumerateMultisampleModes()
{
    m_MultisampleModes.clear();
    if (m_Settings.DeviceKind > 2 || !m_pDevice)
        return 0;
    const DXGI_FORMAT colour = ToDXGIFormat(static_cast<int32>(m_Settings.BackBufferFormat));
    const DXGI_FORMAT depth = ToDXGIFormat(static_cast<int32>(m_Settings.DepthStencilFormat));
    for (uint32 samples = 0; samples <= kMaxSampleCount; ++samples) {
        UINT levels = 0;
        if (FAILED(m_pDevice->CheckMultisampleQualityLevels(colour, samples, &levels)) || levels == 0)
            continue;
        if (depth != DXGI_FORMAT_UNKNOWN &&
            (FAILED(m_pDevice->CheckMultisampleQualityLevels(depth, samples, &levels)) || levels == 0))
            continue;
        char name[16];
        std::snprintf(name, sizeof(name), "%ux", samples);
        if (m_AdapterDesc.VendorId == kVendorCoverageSampling) {
            if (samples == 4) {
                // A quality index must be below the number of levels, so quality 8 needs more than
                // 8 of them. With 17 levels, four samples give "8x" (quality 8), "16x" (quality
                // 16) and, after this block, plain "4x".
                if (levels > 8)
                    AddMultisampleMode(MultisampleMode {"8x", 4, 8, 8});
                if (levels > 16)
                    AddMultisampleMode(MultisampleMode {"16x", 4, 16, 16});
            } else if (samples == 8) {
                if (levels > 8)
                    AddMultisampleMode(MultisampleMode {"8xQ", 8, 8, 8});
                if (levels > 16)
                    AddMultisampleMode(MultisampleMode {"16xQ", 8, 16, 16});
                // Skips the plain entry, whose name "8x" already belongs to the four-sample mode
                // with quality 8. Sorted by key, a full list ends 4x, 8x, 8xQ, 16x, 16xQ.
                continue;
            }
        }
        AddMultisampleMode(MultisampleMode {name, samples, 0, samples});
    }
    return 1;
}

int32 CDirect3D10::SelectMultisampleMode(int32 index)
{
    if (index < 0 || index >= static_cast<int32>(m_MultisampleModes.size()))
        return 0;
    const MultisampleMode& mode = m_MultisampleModes[static_cast<size_t>(index)];
    if (mode.SampleCount == m_SwapChainDesc.SampleDesc.Count)
        return 0;
    // Only the record changes here; the swap chain takes the new samples when CreateSwapChain next
    // runs. IsMultisampling reads the same record and so answers for the new mode from now on.
    m_SwapChainDesc.SampleDesc.Count = mode.SampleCount;
    m_SwapChainDesc.SampleDesc.Quality = mode.Quality;
    ReplaceDefine("ENABLE_MULTISAMPLEANTIALIAS", mode.SampleCount == 1 ? "0" : "1");
    return 1;
}

int32 CDirect3D10::SetMaxAnisotropy(int32 level)
{
    // 16 is the highest anisotropy the interface accepts. The level reaches the samplers as a text
    // define, so it affects effects compiled after this call.
    if (level < 1 || level > 16)
        return 0;
    char text[16];
    std::snprintf(text, sizeof(text), "%u", static_cast<uint32>(level));
    ReplaceDefine("MAX_ANISOTROPY", text);
    return 1;
}

CConstantsCache* CDirect3D10::NewConstantsCache()
{
    return StartDeviceResource(new CConstantsCache10, this, &CConstantsCache::Init);
}

CShaderInclude* CDirect3D10::NewShaderInclude()
{
    return StartDeviceResource(new CShaderInclude10, this, &CShaderInclude::Prepare);
}

CShaderDefines* CDirect3D10::NewShaderDefines()
{
    return StartDeviceResource(new CShaderDefines10, this, &CShaderDefines::Rebuild);
}

namespace
{
// Shared by the index and vertex buffers. The device pointer is set before Create so that it is
// there when Create needs it, and a buffer whose Create fails is handed to DeleteResource, so the
// caller gets either a finished buffer or null.
template <typename TMade> TMade* CreateBuffer(CDirect3D10* device, const BUFFER_DESC* description,
                                              const void* initialData)
{
    if (!description)
        return nullptr;
    auto* made = new TMade;
    made->device = device;
    if (made->Create(*description, initialData) != 1) {
        device->DeleteResource(made);
        return nullptr;
    }
    return made;
}
} // namespace

CShader* CDirect3D10::NewShader()
{
    auto* shader = new CShader10;
    shader->device = this;
    return shader;
}

// The untyped arguments are a zero-terminated name and an optional ShaderDefineList; the casts
// check nothing, so passing another type breaks here. Only the name and defines are stored, and no
// Create runs as it does for textures and buffers.
CShader* CDirect3D10::NewShader(const void* name, const void* defines)
{
    CShader* shader = NewShader();
    shader->SetName(static_cast<const char*>(name));
    if (defines)
        shader->SetDefines(*static_cast<const ShaderDefineList*>(defines));
    return shader;
}

CTexture* CDirect3D10::NewTexture()
{
    auto* texture = new CTexture10;
    texture->device = this;
    return texture;
}

CTexture* CDirect3D10::NewTexture(const void* description, const void* initialData)
{
    if (!description)
        return nullptr;
    auto* made = new CTexture10;
    made->device = this;
    // The description must really point to a TEXTURE_DESC, since the cast can not check it. A
    // texture that fails to build is given to DeleteResource and null is returned.
    if (made->Create(*static_cast<const TEXTURE_DESC*>(description), initialData) != 1) {
        DeleteResource(made);
        return nullptr;
    }
    return made;
}

C2DFont* CDirect3D10::NewFont(const void* description)
{
    if (!description)
        return nullptr;
    auto* font = new C2DFont10;
    font->device = this;
    if (font->Create(*static_cast<const SFontDescription*>(description)) != 1) {
        DeleteResource(font);
        return nullptr;
    }
    return font;
}

namespace
{
// The full quality is asked for before the pointer is read, so the result is the texture held
// after that step. Null is returned for a null texture or one of another back end. The pointer is
// borrowed, and callers do not release it.
ID3D10Resource* NativeOf(CTexture* texture)
{
    if (!texture)
        return nullptr;
    texture->EnsureFullQuality();
    auto* texture10 = dynamic_cast<CTexture10*>(texture);
    return texture10 ? texture10->GetTexture() : nullptr;
}
} // namespace

int32 CDirect3D10::CopyTexture(CTexture* source, CTexture* destination)
{
    if (!source || !destination || !m_pDevice || source->Current.Type != 1)
        return 0;
    ID3D10Resource* from = NativeOf(source);
    ID3D10Resource* to = NativeOf(destination);
    // The copy covers the mip levels both textures have: with 10 and 8 levels, levels 0 to 7 are
    // copied. The level serves directly as the subresource number, which addresses the first array
    // slice.
    const UINT levels = std::min(CTexture10::LevelsOf(from), CTexture10::LevelsOf(to));
    if (levels == 0)
        return 0;
    for (UINT level = 0; level < levels; ++level)
        m_pDevice->CopySubresourceRegion(to, level, 0, 0, 0, from, level, nullptr);
    return 1;
}

int32 CDirect3D10::CopyTextureRegion(CTexture* destination, uint32 destinationSlice, uint32 destinationLevel,
                                     CTexture* source, uint32 sourceSlice, uint32 sourceLevel)
{
    ID3D10Resource* from = NativeOf(source);
    ID3D10Resource* to = NativeOf(destination);
    const UINT fromLevels = CTexture10::LevelsOf(from);
    const UINT toLevels = CTexture10::LevelsOf(to);
    if (!m_pDevice || fromLevels == 0 || toLevels == 0)
        return 0;
    // Subresources are numbered slice by slice, each slice holding all its levels: level 2 of
    // slice 3 in a texture with 10 levels is 2 + 3 * 10 = 32. Each side must use its own level
    // count, as the two textures may differ.
    m_pDevice->CopySubresourceRegion(to, destinationLevel + destinationSlice * toLevels, 0, 0, 0, from,
                                     sourceLevel + sourceSlice * fromLevels, nullptr);
    return 1;
}

int32 CDirect3D10::UpdateTexture(CTexture* texture, uint32 slice, uint32 level, const void* data, uint32 rowPitch,
                                 uint32 depthPitch)
{
    ID3D10Resource* native = NativeOf(texture);
    const UINT levels = CTexture10::LevelsOf(native);
    if (!m_pDevice || !data || levels == 0)
        return 0;
    // Without a box the whole subresource is replaced, so the data must cover the complete level,
    // with rowPitch bytes from one row to the next.
    m_pDevice->UpdateSubresource(native, level + slice * levels, nullptr, data, rowPitch, depthPitch);
    return 1;
}

CIndexBuffer* CDirect3D10::NewIndexBuffer(const BUFFER_DESC* description, const void* initialData)
{
    return CreateBuffer<CIndexBuffer10>(this, description, initialData);
}

CVertexBuffer* CDirect3D10::NewVertexBuffer(const BUFFER_DESC* description, const void* initialData)
{
    return CreateBuffer<CVertexBuffer10>(this, description, initialData);
}

void CDirect3D10::SetVertexBuffers(CVertexBuffer** buffers, uint32 count, uint32 firstStream)
{
    if (!buffers || !m_pDevice)
        return;
    // The three member arrays are filled from index 0 whatever the first stream is, and the clamp
    // keeps the loop inside the interface's slot count. An entry that is null or not this back
    // end's buffer becomes a null binding with stride 0, which empties that stream.
    count = std::min<uint32>(count, D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT);
    for (uint32 i = 0; i < count; ++i) {
        auto* buffer = dynamic_cast<CVertexBuffer10*>(buffers[i]);
        m_VertexBuffers[i] = buffer ? buffer->GetBuffer() : nullptr;
        m_VertexStrides[i] = buffer ? static_cast<UINT>(buffer->GetStride()) : 0u;
        m_VertexOffsets[i] = 0;
    }
    m_pDevice->IASetVertexBuffers(firstStream, count, m_VertexBuffers, m_VertexStrides, m_VertexOffsets);
}

int32 CDirect3D10::UpdateBuffer(ID3D10Buffer* buffer, const void* data, uint32 offset, uint32 size)
{
    if (!m_pDevice || !buffer || !data)
        return 0;
    // For a buffer the box counts bytes from left to right, with the right edge excluded: offset
    // 64 and size 32 replace bytes 64 to 95. Height and depth must be 1, because an empty box
    // would copy nothing.
    const D3D10_BOX box {offset, 0, 0, offset + size, 1, 1};
    m_pDevice->UpdateSubresource(buffer, 0, &box, data, size, 0);
    return 1;
}

int32 CDirect3D10::UpdateIndexBuffer(CIndexBuffer* buffer, const void* data, uint32 offset, uint32 size)
{
    auto* buffer10 = dynamic_cast<CIndexBuffer10*>(buffer);
    return UpdateBuffer(buffer10 ? buffer10->GetBuffer() : nullptr, data, offset, size);
}

int32 CDirect3D10::UpdateVertexBuffer(CVertexBuffer* buffer, const void* data, uint32 offset, uint32 size)
{
    auto* buffer10 = dynamic_cast<CVertexBuffer10*>(buffer);
    return UpdateBuffer(buffer10 ? buffer10->GetBuffer() : nullptr, data, offset, size);
}

// Binds a set only if it differs from the one before in a view or in the depth, which saves state
// changes when sets repeat. An unknown previous set counts as different. The views are compared as
// pointers, so two views of one texture are different.
void CDirect3D10::SwitchTargetSet(const TargetSet* from, const TargetSet* to)
{
    if (!to || from == to || !m_pDevice)
        return;
    bool differs = !from || from->m_Depth != to->m_Depth;
    for (uint32 i = 0; from && !differs && i < kTargetSetEntries; ++i)
        differs = from->m_Views[i] != to->m_Views[i];
    if (!differs)
        return;
    UnbindShaderResources();
    m_pDevice->OMSetRenderTargets(CountTargetViews(from, to), to->m_Views, to->m_Depth);
}

// Index 0 opens a new set on top of the stack and takes the depth; a higher index adds a view to
// the set that index 0 opened, and its depth argument is ignored. So index 0 must come first.
// Higher indices need two sets in use, which keeps them from altering the back buffer's set.
void CDirect3D10::BindRenderTarget(ID3D10RenderTargetView* view, uint32 index, ID3D10DepthStencilView* depth)
{
    if (!view || index >= kTargetSetEntries || (index == 0 && m_TargetSetsInUse == 0) ||
        (index > 0 && m_TargetSetsInUse < 2) || m_TargetSets.size() < m_TargetSetsInUse)
        return;
    const TargetSet* previous = nullptr;
    TargetSet* set = nullptr;
    if (index == 0) {
        previous = m_TargetSets[m_TargetSetsInUse - 1];
        // Sets are kept after a pop and used again, so a new one is allocated only when the stack
        // goes deeper than before. That is why the reused set is cleared before it is filled.
        if (m_TargetSets.size() == m_TargetSetsInUse)
            m_TargetSets.push_back(new TargetSet);
        set = m_TargetSets[m_TargetSetsInUse];
        ++m_TargetSetsInUse;
        set->Clear();
        set->m_Views[0] = view;
        set->m_Depth = depth;
    } else {
        set = m_TargetSets[m_TargetSetsInUse - 1];
        // The set has to be compared with the one below it: it is changed in place, and against
        // itself SwitchTargetSet would see no change and bind nothing.
        previous = m_TargetSets[m_TargetSetsInUse - 2];
        set->m_Views[index] = view;
    }
    SwitchTargetSet(previous, set);
}

void CDirect3D10::PopRenderTargets()
{
    if (m_TargetSetsInUse <= 1)
        return;
    // The switch comes before the count goes down, since both positions are worked out from the
    // old count. The back buffer's set at the bottom is never popped.
    SwitchTargetSet(m_TargetSets[m_TargetSetsInUse - 1], m_TargetSets[m_TargetSetsInUse - 2]);
    --m_TargetSetsInUse;
}

void CDirect3D10::RestoreBackBufferTargets()
{
    if (m_TargetSetsInUse == 0 || m_TargetSets.empty())
        return;
    // Goes straight from the top set to the back buffer's, however many lie between, and drops
    // them all by setting the count to 1.
    SwitchTargetSet(m_TargetSets[m_TargetSetsInUse - 1], m_TargetSets[0]);
    m_TargetSetsInUse = 1;
}

void CDirect3D10::UnbindRenderTargets()
{
    if (m_pDevice) {
        ID3D10RenderTargetView* none[kTargetSetEntries] = {};
        m_pDevice->OMSetRenderTargets(kTargetSetEntries, none, nullptr);
    }
    // With no set in use, BindRenderTarget, the clears and the pops do nothing until
    // BindBackBufferSet starts the stack again.
    m_TargetSetsInUse = 0;
}

void CDirect3D10::Project(const float world[3], float screen[3])
{
    ProjectThroughViewport(world, screen);
}

void CDirect3D10::Unproject(const float screen[3], float world[3])
{
    UnprojectThroughViewport(screen, world);
}

// Callers must have checked the device and that a set is in use, because a count of 0 would wrap
// the index. Every view in the top set gets the same colour, including the depth colour view of a
// multisampled back buffer.
void CDirect3D10::ClearColourViews(const float colour[4])
{
    const TargetSet* top = m_TargetSets[m_TargetSetsInUse - 1];
    for (ID3D10RenderTargetView* view : top->m_Views) {
        if (view)
            m_pDevice->ClearRenderTargetView(view, colour);
    }
}

void CDirect3D10::ClearDepthView(float depth, uint32 stencil)
{
    const TargetSet* top = m_TargetSets[m_TargetSetsInUse - 1];
    // Depth and stencil are cleared together; only the low 8 bits of the stencil value are used.
    if (top->m_Depth)
        m_pDevice->ClearDepthStencilView(top->m_Depth, D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, depth,
                                         static_cast<uint8>(stencil));
}

int32 CDirect3D10::BeginFrame(int32 clear)
{
    if (!clear)
        return 1;
    if (m_pDevice && m_TargetSetsInUse > 0 && m_TargetSets.size() >= m_TargetSetsInUse) {
        ClearColourViews(m_Settings.ClearColour);
        // 1 is the far end of the depth range, so the first thing drawn at each pixel passes a
        // nearer-than test.
        ClearDepthView(1.0f, 0);
    }
    return 1;
}

int32 CDirect3D10::EndFrame(int32 present)
{
    if (!m_pSwapChain)
        return 0;
    // The first argument is the sync interval: 1 waits for the next vertical blank, 0 presents at
    // once. A hidden window makes Present return a status that is not a failure, so the frame
    // still counts as done.
    if (present && FAILED(m_pSwapChain->Present(m_Settings.VSync ? 1u : 0u, 0)))
        return 0;
    return 1;
}

int32 CDirect3D10::Draw(int32 primitiveType, uint32 vertexCount, uint32 startVertex, int32 countStatistics)
{
    if (!m_pDevice)
        return 0;
    // The count is in primitives, not vertices: 12 vertices make 4 triangles as a list and 10 as a
    // strip.
    if (countStatistics)
        CountPrimitives(primitiveType, GetPrimitiveCount(vertexCount, primitiveType));
    m_pDevice->IASetPrimitiveTopology(ToTopology(primitiveType, false));
    m_pDevice->Draw(vertexCount, startVertex);
    return 1;
}

int32 CDirect3D10::DrawIndexed(int32 primitiveType, uint32 indexCount, uint32 startIndex, uint32 vertexCount,
                               int32 baseVertex, int32 countStatistics, int32 adjacency)
{
    (void)vertexCount;
    if (!m_pDevice)
        return 0;
    if (countStatistics)
        CountPrimitives(primitiveType, GetPrimitiveCount(indexCount, primitiveType));
    m_pDevice->IASetPrimitiveTopology(ToTopology(primitiveType, adjacency != 0));
    m_pDevice->DrawIndexed(indexCount, startIndex, baseVertex);
    return 1;
}

int32 CDirect3D10::DrawIndexedInstanced(int32 primitiveType, uint32 indexCount, uint32 startIndex,
                                        uint32 vertexCount, int32 baseVertex, uint32 instanceCount,
                                        uint32 startInstance, int32 replicated, int32 countStatistics)
{
    // Replicated means the buffers already hold the geometry once per instance, so one ordinary
    // draw covers them all: 36 indices and 10 instances become a draw of 360 indices.
    // startInstance plays no part on this path.
    if (replicated)
        return DrawIndexed(primitiveType, indexCount * instanceCount, startIndex, vertexCount * instanceCount,
                           baseVertex, countStatistics, 0);
    if (!m_pDevice)
        return 0;
    // All instances are counted, as in the replicated path: 10 instances of 36 list indices add
    // 120 triangles.
    if (countStatistics)
        CountPrimitives(primitiveType, GetPrimitiveCount(indexCount * instanceCount, primitiveType));
    m_pDevice->IASetPrimitiveTopology(ToTopology(primitiveType, false));
    m_pDevice->DrawIndexedInstanced(indexCount, instanceCount, startIndex, baseVertex, startInstance);
    return 1;
}

int32 CDirect3D10::Clear(uint32 colour, float depth, uint32 stencil)
{
    if (!m_pDevice || m_TargetSetsInUse == 0 || m_TargetSets.size() < m_TargetSetsInUse)
        return 1;
    float values[4];
    // Red is expected in the low byte here: 0xFF0000FF clears to opaque red.
    ColourOf(colour, 0, 16, values);
    ClearColourViews(values);
    ClearDepthView(depth, stencil);
    return 1;
}

int32 CDirect3D10::ClearColour(uint32 colour)
{
    if (!m_pDevice || m_TargetSetsInUse == 0 || m_TargetSets.size() < m_TargetSetsInUse)
        return 1;
    float values[4];
    // Here red is expected in bits 16 to 23 and blue in the low byte, unlike Clear: 0xFFFF0000 is
    // opaque red.
    ColourOf(colour, 16, 0, values);
    ClearColourViews(values);
    return 1;
}

int32 CDirect3D10::ClearDepthStencil(float depth, uint32 stencil)
{
    if (m_pDevice && m_TargetSetsInUse > 0 && m_TargetSets.size() >= m_TargetSetsInUse)
        ClearDepthView(depth, stencil);
    return 1;
}

void CDirect3D10::Flush()
{
    if (m_pDevice)
        m_pDevice->Flush();
}

namespace
{
// The format is cast directly, so the values of EImageFileFormat must stay equal to those of the
// D3DX10 enumeration. The bytes are copied out before the blob that owns them is released.
bool EncodeTexture(ID3D10Resource* texture, EImageFileFormat format, std::vector<uint8>& bytes)
{
    ID3D10Blob* blob = nullptr;
    if (FAILED(D3DX10SaveTextureToMemory(texture, static_cast<D3DX10_IMAGE_FILE_FORMAT>(format), &blob, 0)) || !blob)
        return false;
    const uint8* data = static_cast<const uint8*>(blob->GetBufferPointer());
    bytes.assign(data, data + blob->GetBufferSize());
    blob->Release();
    return true;
}
} // namespace

void CDirect3D10::SaveTextureToFile(CTexture* texture, const WCHAR* fileName, int32 sign, uint32 openFlags)
{
    ID3D10Resource* native = NativeOf(texture);
    if (!native || !m_pDevice)
        return;
    WriteImageFile([native](EImageFileFormat format, std::vector<uint8>& bytes) {
        return EncodeTexture(native, format, bytes);
    }, fileName, sign, openFlags);
}

// A given target is written from its colour texture; null stands for the back buffer, fetched from
// the swap chain with a reference of its own that is released at the end.
void CDirect3D10::SaveRenderTargetToFile(CRenderTarget* target, const WCHAR* fileName, int32 sign,
                                         uint32 openFlags)
{
    if (!m_pDevice)
        return;
    if (target) {
        auto* target10 = dynamic_cast<CRenderTarget10*>(target);
        ID3D10Texture2D* colour = target10 ? target10->GetColourTexture() : nullptr;
        if (!colour)
            return;
        WriteImageFile([colour](EImageFileFormat format, std::vector<uint8>& bytes) {
            return EncodeTexture(colour, format, bytes);
        }, fileName, sign, openFlags);
        return;
    }
    if (!m_pSwapChain)
        return;
    ID3D10Texture2D* back = nullptr;
    if (FAILED(m_pSwapChain->GetBuffer(0, &back)) || !back)
        return;
    D3D10_TEXTURE2D_DESC desc {};
    back->GetDesc(&desc);
    ID3D10Texture2D* written = back;
    ID3D10Texture2D* resolved = nullptr;
    // A multisampled buffer can not be encoded as an image, so it is first resolved into a
    // single-sample texture of the same size and format. The description is reused with everything
    // that belongs to the swap chain's buffer reset.
    if (desc.SampleDesc.Count >= 2) {
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.SampleDesc = DXGI_SAMPLE_DESC {1, 0};
        desc.Usage = D3D10_USAGE_DEFAULT;
        desc.BindFlags = D3D10_BIND_RENDER_TARGET;
        desc.CPUAccessFlags = 0;
        desc.MiscFlags = 0;
        if (FAILED(m_pDevice->CreateTexture2D(&desc, nullptr, &resolved)) || !resolved) {
            back->Release();
            return;
        }
        m_pDevice->ResolveSubresource(resolved, 0, back, 0, desc.Format);
        written = resolved;
    }
    // The lambda holds a bare pointer and the textures are released right after this call, so
    // WriteImageFile must have finished with the encoder when it returns.
    WriteImageFile([written](EImageFileFormat format, std::vector<uint8>& bytes) {
        return EncodeTexture(written, format, bytes);
    }, fileName, sign, openFlags);
    ReleaseAndClear(resolved);
    back->Release();
}

CRenderTarget* CDirect3D10::NewRenderTarget(const void* description)
{
    if (!description)
        return nullptr;
    auto* target = new CRenderTarget10;
    target->device = this;
    if (target->Create(*static_cast<const RENDERTARGET_DESC*>(description)) != 1) {
        DeleteResource(target);
        return nullptr;
    }
    return target;
}

// A null target stands for the back buffer, which is accepted as the source only. Size and format
// must be equal, since the copy neither scales nor converts.
int32 CDirect3D10::CopyRenderTarget(CRenderTarget* source, CRenderTarget* destination)
{
    if (!m_pDevice)
        return 0;
    auto colourOf = [this](CRenderTarget* target) -> ID3D10Texture2D* {
        if (!target)
            return m_pBackBuffer;
        auto* target10 = dynamic_cast<CRenderTarget10*>(target);
        return target10 ? target10->GetColourTexture() : nullptr;
    };
    ID3D10Texture2D* from = colourOf(source);
    ID3D10Texture2D* to = colourOf(destination);
    // The front draws into the swap chain's buffer but copies nothing into
    // it; a refused copy would pass for a done one.
    if (!from || !to || from == to || to == m_pBackBuffer)
        return 0;
    D3D10_TEXTURE2D_DESC fromDesc {};
    D3D10_TEXTURE2D_DESC toDesc {};
    from->GetDesc(&fromDesc);
    to->GetDesc(&toDesc);
    if (fromDesc.Width != toDesc.Width || fromDesc.Height != toDesc.Height || fromDesc.Format != toDesc.Format)
        return 0;
    CopyOrResolve(to, from, fromDesc);
    return 1;
}

void CDirect3D10::CopyOrResolve(ID3D10Texture2D* destination, ID3D10Texture2D* source,
                                const D3D10_TEXTURE2D_DESC& sourceDesc)
{
    // A plain copy needs equal sample counts, so a source with two or more samples is resolved
    // instead, which averages them into the destination's first subresource.
    if (sourceDesc.SampleDesc.Count >= 2) {
        m_pDevice->ResolveSubresource(destination, 0, source, 0, sourceDesc.Format);
        m_pDevice->Flush();
    } else {
        m_pDevice->CopyResource(destination, source);
    }
}

int32 CDirect3D10::CopyDepthToTexture(CRenderTarget* source, CTexture* destination)
{
    auto* target10 = dynamic_cast<CRenderTarget10*>(source);
    ID3D10Resource* to = NativeOf(destination);
    // The dimension stays unknown when there is no native texture, so the single test below
    // refuses both a missing and a non-2D destination. It also makes the later static_cast to a 2D
    // texture valid.
    D3D10_RESOURCE_DIMENSION dimension = D3D10_RESOURCE_DIMENSION_UNKNOWN;
    if (to)
        to->GetType(&dimension);
    if (!m_pDevice || !target10 || dimension != D3D10_RESOURCE_DIMENSION_TEXTURE2D)
        return 0;
    ID3D10Texture2D* from = target10->GetDepthTexture();
    auto* toTexture = static_cast<ID3D10Texture2D*>(to);
    if (!from || from == toTexture)
        return 0;
    D3D10_TEXTURE2D_DESC fromDesc {};
    D3D10_TEXTURE2D_DESC toDesc {};
    from->GetDesc(&fromDesc);
    toTexture->GetDesc(&toDesc);
    // The whole resource is copied, so mip levels and array size must agree as well as size and
    // format. The destination must have one sample and default usage, the kind of resource the
    // device itself can write.
    if (fromDesc.Width != toDesc.Width || fromDesc.Height != toDesc.Height || fromDesc.Format != toDesc.Format ||
        fromDesc.MipLevels != toDesc.MipLevels || fromDesc.ArraySize != toDesc.ArraySize ||
        toDesc.SampleDesc.Count > 1 || toDesc.Usage != D3D10_USAGE_DEFAULT)
        return 0;
    CopyOrResolve(toTexture, from, fromDesc);
    return 1;
}

float* CDirect3D10::UnpackColour(float colour[4], uint32 packed)
{
    UnpackColourABGR(colour, packed);
    return colour;
}

void CDirect3D10::GetAdapterDescription(WCHAR* buffer)
{
    if (!buffer)
        return;
    for (size_t i = 0; i < kAdapterDescriptionLength && m_AdapterDesc.Description[i]; ++i)
        buffer[i] = m_AdapterDesc.Description[i];
}

bool CDirect3D10::IsMultisampling()
{
    // Answers for what the scene is drawn into: while the engine has a frame target of its own,
    // the swap chain's samples do not matter and the result is false. The depth buffer, the depth
    // colour target and their views are all chosen by this, so it must give the same answer
    // throughout one rebuild.
    return (!m_RenderEngine || !m_RenderEngine->m_pFrameTarget) &&
           (m_SwapChainDesc.SampleDesc.Count >= 2 || m_SwapChainDesc.SampleDesc.Quality != 0);
}

void CDirect3D10::GetDisplayModes(std::vector<DisplayMode>& modes)
{
    modes.clear();
    IDXGIOutput* output = nullptr;
    if (!m_pAdapter || FAILED(m_pAdapter->EnumOutputs(0, &output)) || !output)
        return;
    const DXGI_FORMAT format = ToDXGIFormat(static_cast<int32>(m_Settings.BackBufferFormat));
    UINT count = 0;
    std::vector<DXGI_MODE_DESC> list;
    // The first call, without an array, only asks for the number of modes; the second fills the
    // list. The final resize follows the count written by the second call, or empties the list if
    // that call failed. Only the adapter's first output is asked.
    if (SUCCEEDED(output->GetDisplayModeList(format, DXGI_ENUM_MODES_INTERLACED, &count, nullptr)) && count) {
        list.resize(count);
        if (FAILED(output->GetDisplayModeList(format, DXGI_ENUM_MODES_INTERLACED, &count, list.data())))
            count = 0;
        list.resize(count);
    }
    output->Release();
    for (const DXGI_MODE_DESC& mode : list) {
        const DXGI_RATIONAL& rate = mode.RefreshRate;
        // Rates are fractions and are rounded to whole hertz: 59940/1000 becomes 60. A zero
        // denominator gives 0 instead of a division by zero.
        const uint32 refresh =
            rate.Denominator ? static_cast<uint32>(std::lround(static_cast<double>(rate.Numerator) / rate.Denominator))
                             : 0;
        const DisplayMode made {mode.Width, mode.Height, refresh};
        // Modes that differ only in scanline order, scaling or a fraction of a hertz look alike
        // after the rounding, so one equal to the last kept is dropped.
        if (modes.empty() || modes.back().Width != made.Width || modes.back().Height != made.Height ||
            modes.back().RefreshRate != made.RefreshRate)
            modes.push_back(made);
    }
    SortDisplayModes(modes);
}

float CDirect3D10::GetBytesPerPixel(int32 format)
{
    return GetDeviceFormat(format).m_BytesPerPixel10;
}

uint64 CDirect3D10::GetVideoMemory()
{
    // Both parts are widened before the addition, since the fields are only 32 bits wide in a
    // 32-bit build and 3 GiB plus 2 GiB would overflow there.
    return static_cast<uint64>(m_AdapterDesc.DedicatedVideoMemory) +
           static_cast<uint64>(m_AdapterDesc.SharedSystemMemory);
}

void CDirect3D10::SetGamma(const float* gamma)
{
    if (!gamma)
        return;
    // The value is stored even when it can not be applied now. DXGI takes a gamma curve only in
    // full screen, so CreateSwapChain calls this again with the stored value after a successful
    // switch.
    m_Gamma = *gamma;
    if (!m_pSwapChain || m_SwapChainDesc.Windowed)
        return;
    IDXGIOutput* output = nullptr;
    if (FAILED(m_pSwapChain->GetContainingOutput(&output)) || !output)
        return;
    DXGI_GAMMA_CONTROL_CAPABILITIES caps {};
    if (SUCCEEDED(output->GetGammaControlCapabilities(&caps))) {
        DXGI_GAMMA_CONTROL control {};
        control.Scale = DXGI_RGB {1.0f, 1.0f, 1.0f};
        control.Offset = DXGI_RGB {0.0f, 0.0f, 0.0f};
        const UINT points = std::min(caps.NumGammaControlPoints, kDxgiGammaPoints);
        for (UINT i = 0; i < points; ++i) {
            // The curve is a straight line with the gamma value as its slope, limited to the range
            // the output accepts. With 256 points and a gamma of 1.5, point 128 gives 0.75, and
            // point 200 would give about 1.17 and is cut to the maximum if that is 1.
            const float value = std::clamp(m_Gamma * static_cast<float>(i) / static_cast<float>(points),
                                           caps.MinConvertedValue, caps.MaxConvertedValue);
            control.GammaCurve[i] = DXGI_RGB {value, value, value};
        }
        output->SetGammaControl(&control);
    }
    output->Release();
}
