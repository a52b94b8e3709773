/*
 * Answers adapter and output enumeration from the adapter profile and the window layer, and turns
 * a gamma control into the ramp that presents use. A caller goes from CreateDXGIFactory through
 * the factory to an adapter and its output, or hands its device to the factory for a swap chain.
 * Each enumeration makes a new object whose reference belongs to the caller. A gamma control lives
 * in the output object it was set on, so it takes effect through a swap chain that holds that very
 * output.
 */
#include "platform/DebugOutput.h"
#include "platform/WideString.h"
#include "platform/dxgi/DXGIInternal.h"
#include "platform/gfx/Caps.h"
#include "platform/gfx/TestHooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace DXGIFront
{

using namespace Platform::Gfx;

namespace
{

class CAdapter final : public D3D10Front::TObject10<IDXGIAdapter>
{
public:
    explicit CAdapter(UINT index) : m_Index(index) {}

    HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) override
    {
        if (!desc)
            return E_INVALIDARG;
        const SAdapterProfile& profile = GetTestHooks().m_Adapter;
        // Clearing first leaves SubSysId, Revision and DedicatedSystemMemory at 0. It also ends
        // the description with a null, since at most 127 of its 128 characters are filled below.
        std::memset(desc, 0, sizeof(*desc));
        // Both adapters are the one GL device; the second only has the name a
        // performance tool gives its adapter.
        const std::u16string name = Platform::Utf8ToUtf16((m_Index == 0 ? profile.m_Description : profile.m_ExtraAdapter).c_str());
        std::copy_n(name.begin(), std::min<size_t>(name.size(), 127), desc->Description);
        desc->VendorId = profile.m_VendorId;
        desc->DeviceId = profile.m_DeviceId;
        desc->DedicatedVideoMemory = SIZE_T(profile.m_DxgiDedicatedMemory);
        desc->SharedSystemMemory = SIZE_T(profile.m_DxgiSharedMemory);
        return S_OK;
    }

    HRESULT EnumOutputs(UINT index, IDXGIOutput** output) override
    {
        if (!output)
            return E_INVALIDARG;
        *output = nullptr;
        // An adapter has one output, so a loop over rising indices ends at 1 with a null output.
        // Each successful call makes a separate COutput whose gamma control starts as the
        // identity.
        if (index > 0)
            return DXGI_ERROR_NOT_FOUND;
        *output = new COutput();
        return S_OK;
    }

private:
    UINT m_Index;
};

class CFactory final : public D3D10Front::TObject10<IDXGIFactory>
{
public:
    HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter) override
    {
        if (!adapter)
            return E_INVALIDARG;
        *adapter = nullptr;
        // The profile is read at each call, so index 1 exists just while the extra adapter's name
        // is not empty.
        const UINT count = GetTestHooks().m_Adapter.m_ExtraAdapter.empty() ? 1 : 2;
        if (index >= count)
            return DXGI_ERROR_NOT_FOUND;
        *adapter = new CAdapter(index);
        return S_OK;
    }

    HRESULT CreateSwapChain(IUnknown10* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain) override
    {
        if (swapChain)
            *swapChain = nullptr;
        // A null device and an object of another class both leave the cast as null, so one test
        // refuses them.
        auto* own = dynamic_cast<D3D10Front::CDevice10*>(device);
        if (!own || !desc || !swapChain)
            return DXGI_ERROR_INVALID_CALL;
        // The qualified name is needed, as CreateSwapChain alone would find this member. The
        // descriptor is passed as const: sizes filled in for the chain show in the chain's
        // GetDesc, not in the caller's struct.
        return DXGIFront::CreateSwapChain(*own, *desc, swapChain);
    }

    HRESULT MakeWindowAssociation(HWND window, UINT flags) override
    {
        // Both checks come before the stores, so a refused call keeps the earlier association. A
        // null window is accepted and stored as no window.
        if (flags & ~(DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER | DXGI_MWA_NO_PRINT_SCREEN))
            return DXGI_ERROR_INVALID_CALL;
        if (window && !Platform::GetWindowFromHandle(window))
            return DXGI_ERROR_INVALID_CALL;
        m_Window = window;
        m_Flags = flags;
        return S_OK;
    }

    HRESULT GetWindowAssociation(HWND* window, UINT* flags) override
    {
        if (!window)
            return DXGI_ERROR_INVALID_CALL;
        *window = m_Window;
        if (flags)
            *flags = m_Flags;
        return S_OK;
    }

private:
    HWND m_Window = 0;
    UINT m_Flags = 0;
};

} // namespace

// Starts as the identity: scale 1, offset 0 and point i at i / 1024, so point 512 holds 0.5.
COutput::COutput()
{
    m_Gamma.Scale = {1, 1, 1};
    m_Gamma.Offset = {0, 0, 0};
    for (UINT i = 0; i < kDxgiGammaPoints; ++i) {
        const float value = float(i) / float(kDxgiGammaPoints - 1);
        m_Gamma.GammaCurve[i] = {value, value, value};
    }
}

// On input count is the room in modes, on output the number written. With three modes and room for
// two, two are copied and count stays 2. A format other than R8G8B8A8_UNORM leaves the list empty,
// which gives S_OK and a count of 0.
HRESULT COutput::GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* modes)
{
    (void)flags;
    if (!count)
        return DXGI_ERROR_INVALID_CALL;
    std::vector<DXGI_MODE_DESC> list;
    auto add = [&](uint32 width, uint32 height, uint32 refresh) {
        list.push_back(DXGI_MODE_DESC{width, height, DXGI_RATIONAL{refresh, 1}, format,
                                      DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED});
    };
    if (format == DXGI_FORMAT_R8G8B8A8_UNORM) {
        if (!Platform::IsHeadlessEnvironment()) {
            std::vector<Platform::SDisplayModeInfo> display;
            Platform::GetDisplayModes(display);
            for (const Platform::SDisplayModeInfo& mode : display)
                add(uint32(mode.m_Width), uint32(mode.m_Height), uint32(mode.m_RefreshRate));
        } else {
            for (const SDisplayMode& mode : GetTestHooks().m_DisplayModes)
                add(mode.m_Width, mode.m_Height, mode.m_RefreshRate);
        }
    }
    if (!modes) {
        *count = UINT(list.size());
        return S_OK;
    }
    const UINT filled = std::min<UINT>(*count, UINT(list.size()));
    std::copy_n(list.begin(), filled, modes);
    const bool more = filled < list.size();
    *count = filled;
    return more ? DXGI_ERROR_MORE_DATA : S_OK;
}

HRESULT COutput::GetGammaControlCapabilities(DXGI_GAMMA_CONTROL_CAPABILITIES* caps)
{
    if (!caps)
        return DXGI_ERROR_INVALID_CALL;
    caps->ScaleAndOffsetSupported = TRUE;
    caps->MaxConvertedValue = 1.0f;
    caps->MinConvertedValue = 0.0f;
    caps->NumGammaControlPoints = kDxgiGammaPoints;
    for (UINT i = 0; i < kDxgiGammaPoints; ++i)
        caps->ControlPointPositions[i] = float(i) / float(kDxgiGammaPoints - 1);
    return S_OK;
}

HRESULT COutput::SetGammaControl(const DXGI_GAMMA_CONTROL* gamma)
{
    if (!gamma)
        return DXGI_ERROR_INVALID_CALL;
    // Stored as given, without clamping, so GetGammaControl returns the caller's own values;
    // GetRamp limits them when it converts.
    m_Gamma = *gamma;
    return S_OK;
}

HRESULT COutput::GetGammaControl(DXGI_GAMMA_CONTROL* gamma)
{
    if (!gamma)
        return DXGI_ERROR_INVALID_CALL;
    *gamma = m_Gamma;
    return S_OK;
}

void COutput::GetRamp(SGammaRamp& ramp) const
{
    auto convert = [](float curve, float scale, float offset) {
        // Clamping keeps the product below within uint16. A curve value of 0.75 with scale 2 gives
        // 1.5, which becomes 1 and so 65535.
        const float value = std::clamp(curve * scale + offset, 0.0f, 1.0f);
        return uint16(std::lround(value * 65535.0f));
    };
    for (UINT i = 0; i < 256; ++i) {
        // Entry i lies at i / 255 of the curve; between control points the
        // curve is linear.
        const float position = float(i) * float(kDxgiGammaPoints - 1) / 255.0f;
        // The cap at 1023 keeps low + 1 inside the curve. Entry 255 lies at position 1024, so it
        // takes low 1023 with t = 1, the last point. Entry 128 lies at about 514.008 and becomes
        // 32896 on the identity curve.
        const UINT low = std::min<UINT>(UINT(position), kDxgiGammaPoints - 2);
        const float t = position - float(low);
        const DXGI_RGB& a = m_Gamma.GammaCurve[low];
        const DXGI_RGB& b = m_Gamma.GammaCurve[low + 1];
        ramp.m_Red[i] = convert(a.Red + (b.Red - a.Red) * t, m_Gamma.Scale.Red, m_Gamma.Offset.Red);
        ramp.m_Green[i] = convert(a.Green + (b.Green - a.Green) * t, m_Gamma.Scale.Green, m_Gamma.Offset.Green);
        ramp.m_Blue[i] = convert(a.Blue + (b.Blue - a.Blue) * t, m_Gamma.Scale.Blue, m_Gamma.Offset.Blue);
    }
}

} // namespace DXGIFront

HRESULT CreateDXGIFactory(IDXGIFactory** factory)
{
    if (!factory)
        return E_INVALIDARG;
    *factory = new DXGIFront::CFactory();
    return S_OK;
}
