#pragma once
// DXGI objects the swap chain shares with the factory.

#include "platform/d3d10/D3D10Internal.h"
#include "platform/dxgi/DXGI.h"

namespace DXGIFront
{

// The one output of the GL device; the gamma control set on it is used by
// the presents of a fullscreen swap chain.
class COutput final : public D3D10Front::TObject10<IDXGIOutput>
{
public:
    COutput();
    HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* modes) override;
    HRESULT GetGammaControlCapabilities(DXGI_GAMMA_CONTROL_CAPABILITIES* caps) override;
    HRESULT SetGammaControl(const DXGI_GAMMA_CONTROL* gamma) override;
    HRESULT GetGammaControl(DXGI_GAMMA_CONTROL* gamma) override;

    // The control as the core's 256-entry ramp.
    void GetRamp(Platform::Gfx::SGammaRamp& ramp) const;

private:
    DXGI_GAMMA_CONTROL m_Gamma;
};

HRESULT CreateSwapChain(D3D10Front::CDevice10& device, const DXGI_SWAP_CHAIN_DESC& desc, IDXGISwapChain** swapChain);

} // namespace DXGIFront
