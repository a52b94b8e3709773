/*
 * Creates swap chains on a platform window and runs their resizing, fullscreen switches and
 * presents. CreateSwapChain checks and completes the descriptor, makes the back buffer and hands
 * it to a CSwapChain, which wraps it in a texture for the application to render to. The chain
 * holds references on its device, texture and output. Device work follows a call to the device's
 * Enter, and the stored descriptor is kept equal to the chain's current size and window state.
 */
#include "platform/DebugOutput.h"
#include "platform/dxgi/DXGIInternal.h"
#include "platform/gfx/TestHooks.h"

#include <memory>

namespace DXGIFront
{

using namespace Platform::Gfx;
using D3D10Front::CDevice10;
using D3D10Front::CTexture2D10;

namespace
{

class CSwapChain final : public D3D10Front::TObject10<IDXGISwapChain>
{
public:
    CSwapChain(CDevice10& device, const DXGI_SWAP_CHAIN_DESC& desc, std::unique_ptr<CBackBuffer> backBuffer)
        : m_Device(device), m_Desc(desc), m_BackBuffer(std::move(backBuffer)), m_Output(new COutput())
    {
        // The member is a plain C++ reference, so this count is what keeps the device alive as
        // long as the chain; the destructor gives it back.
        m_Device.AddRef();
        MakeTexture();
    }
    ~CSwapChain() override
    {
        // A fullscreen window goes back to windowed before the chain disappears. The handle is
        // looked up again because the window may be gone by now.
        if (m_Fullscreen)
            if (Platform::CPlatformWindow* window = Platform::GetWindowFromHandle(m_Desc.OutputWindow))
                window->SetFullscreen(false, 0, 0, 0);
        m_Device.Enter();
        // The texture was built on the back buffer, so it is released first. The device's
        // reference goes last, as both were made from that device.
        m_Texture->Release();
        m_BackBuffer.reset();
        m_Output->Release();
        m_Device.Release();
    }

    HRESULT GetBuffer(UINT index, ID3D10Texture2D** texture) override
    {
        if (!texture)
            return DXGI_ERROR_INVALID_CALL;
        *texture = nullptr;
        if (index != 0)
            return DXGI_ERROR_INVALID_CALL;
        // The reference is the caller's to release. Until then ResizeBuffers refuses, because it
        // accepts no count above the chain's own 1.
        m_Texture->AddRef();
        *texture = m_Texture;
        return S_OK;
    }

    HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) override
    {
        // DXGI's rule: every reference to the buffers goes first, views
        // included (they hold the texture).
        if (m_Texture->GetRefs() > 1 || count > 3 ||
            (format != DXGI_FORMAT_UNKNOWN && format != DXGI_FORMAT_R8G8B8A8_UNORM) ||
            (flags & ~DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH) || !m_Device.Enter())
            return DXGI_ERROR_INVALID_CALL;
        // Only a size given as 0 is replaced: with a client area of 1280 x 720, a request of 0 x
        // 600 becomes 1280 x 600.
        if (width == 0 || height == 0)
            ClientSize(m_Desc.OutputWindow, width == 0 ? &width : nullptr, height == 0 ? &height : nullptr);
        // The resize comes before any change to the descriptor or texture, so a failure here
        // leaves both as they were.
        if (width == 0 || height == 0 || !m_BackBuffer->Resize(int32(width), int32(height)))
            return DXGI_ERROR_INVALID_CALL;
        if (count)
            m_Desc.BufferCount = count;
        m_Desc.BufferDesc.Width = width;
        m_Desc.BufferDesc.Height = height;
        // The texture carries the old size in its descriptor, so a new one is made over the
        // resized back buffer, after the new size is stored.
        m_Texture->Release();
        MakeTexture();
        return S_OK;
    }

    HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* output) override
    {
        // The cast gives null for a null output as well, which is allowed and keeps the present
        // output; a foreign output object is refused.
        auto* ownOutput = dynamic_cast<COutput*>(output);
        if (output && !ownOutput)
            return DXGI_ERROR_INVALID_CALL;
        Platform::CPlatformWindow* window = Platform::GetWindowFromHandle(m_Desc.OutputWindow);
        if (!window)
            return DXGI_ERROR_INVALID_CALL;
        if (fullscreen && GetTestHooks().m_Caps.m_FullscreenFails)
            return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
        const DXGI_MODE_DESC& mode = m_Desc.BufferDesc;
        // Whole-number division: 60000 / 1001 gives 59. A zero denominator gives 0 instead of
        // dividing by zero.
        const UINT refresh = mode.RefreshRate.Denominator ? mode.RefreshRate.Numerator / mode.RefreshRate.Denominator : 0;
        if (!window->SetFullscreen(fullscreen != FALSE, int32(mode.Width), int32(mode.Height), int32(refresh)))
            return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
        // Output, flag and descriptor change only once the window has switched, so a failed switch
        // leaves the chain's state alone. The new output gains its reference before the old one
        // loses its own.
        if (ownOutput && ownOutput != m_Output) {
            ownOutput->AddRef();
            m_Output->Release();
            m_Output = ownOutput;
        }
        m_Fullscreen = fullscreen != FALSE;
        m_Desc.Windowed = m_Fullscreen ? FALSE : TRUE;
        return S_OK;
    }

    HRESULT GetFullscreenState(BOOL* fullscreen, IDXGIOutput** output) override
    {
        if (fullscreen)
            *fullscreen = m_Fullscreen ? TRUE : FALSE;
        // While windowed the output is null; otherwise the caller receives a reference to release.
        // Either pointer may be null.
        if (output) {
            *output = m_Fullscreen ? m_Output : nullptr;
            if (*output)
                (*output)->AddRef();
        }
        return S_OK;
    }

    HRESULT Present(UINT syncInterval, UINT flags) override
    {
        if (syncInterval > 1 || flags != 0 || !m_Device.Enter())
            return DXGI_ERROR_INVALID_CALL;
        SGammaRamp ramp;
        // The ramp is filled just for fullscreen; a windowed present passes null below, so the
        // unfilled ramp is not read. It is rebuilt at each present, so a new gamma control shows
        // at the next one.
        if (m_Fullscreen)
            m_Output->GetRamp(ramp);
        // The device is never lost.
        return m_BackBuffer->Present(m_Fullscreen ? &ramp : nullptr, syncInterval == 1) ? S_OK : E_FAIL;
    }

    HRESULT GetContainingOutput(IDXGIOutput** output) override
    {
        if (!output)
            return DXGI_ERROR_INVALID_CALL;
        // This is the object whose gamma Present reads, so a control set through it applies to
        // this chain's fullscreen presents.
        m_Output->AddRef();
        *output = m_Output;
        return S_OK;
    }

    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) override
    {
        if (!desc)
            return DXGI_ERROR_INVALID_CALL;
        *desc = m_Desc;
        return S_OK;
    }

    static void ClientSize(HWND handle, UINT* width, UINT* height)
    {
        Platform::CPlatformWindow* window = Platform::GetWindowFromHandle(handle);
        int32 w = 0;
        int32 h = 0;
        if (window)
            window->GetClientSize(w, h);
        // A null pointer marks a side the caller already has. Negative sizes become 0, since -1 as
        // a UINT would be 4294967295; a missing window also gives 0, which ResizeBuffers refuses.
        if (width)
            *width = UINT(std::max(w, 0));
        if (height)
            *height = UINT(std::max(h, 0));
    }

private:
    // Overwrites m_Texture without releasing it, so the caller must have given up the old one.
    // Size, format and samples come from m_Desc, which must be up to date first.
    void MakeTexture()
    {
        D3D10_TEXTURE2D_DESC desc{};
        desc.Width = m_Desc.BufferDesc.Width;
        desc.Height = m_Desc.BufferDesc.Height;
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.Format = m_Desc.BufferDesc.Format;
        desc.SampleDesc = m_Desc.SampleDesc;
        desc.Usage = D3D10_USAGE_DEFAULT;
        desc.BindFlags = D3D10_BIND_RENDER_TARGET;
        m_Texture = new CTexture2D10(m_Device.Core(), desc, *m_BackBuffer);
    }

    CDevice10& m_Device;
    DXGI_SWAP_CHAIN_DESC m_Desc;
    std::unique_ptr<CBackBuffer> m_BackBuffer;
    CTexture2D10* m_Texture = nullptr;
    COutput* m_Output = nullptr;
    bool m_Fullscreen = false;
};

} // namespace

HRESULT CreateSwapChain(CDevice10& device, const DXGI_SWAP_CHAIN_DESC& desc, IDXGISwapChain** swapChain)
{
    // A working copy, because sizes and the windowed flag are changed below. The swapChain pointer
    // must not be null; the factory checks it.
    DXGI_SWAP_CHAIN_DESC d = desc;
    Platform::CPlatformWindow* window = Platform::GetWindowFromHandle(d.OutputWindow);
    if (!window || !device.Enter())
        return DXGI_ERROR_INVALID_CALL;
    // The device is made before any window is known; its first swap chain
    // on a real window moves it onto a context of that window.
    if (!window->IsHeadless()) {
        std::string error;
        if (!device.AdoptWindow(d.OutputWindow, &error)) {
            Platform::OutputDebugString(("dxgi: no swap chain for the window: " + error + "\n").c_str());
            return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
        }
    }
    if (d.BufferDesc.Format != DXGI_FORMAT_R8G8B8A8_UNORM || !(d.BufferUsage & DXGI_USAGE_RENDER_TARGET_OUTPUT) ||
        d.BufferCount < 1 || d.BufferCount > 3 || d.SwapEffect != DXGI_SWAP_EFFECT_DISCARD ||
        (d.Flags & ~DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH))
        return E_INVALIDARG;
    // Starting at 0 makes a sample count without quality levels fail for every Quality, 0
    // included. With one level, only Quality 0 passes.
    UINT levels = 0;
    device.CheckMultisampleQualityLevels(d.BufferDesc.Format, d.SampleDesc.Count, &levels);
    if (d.SampleDesc.Quality >= levels)
        return E_INVALIDARG;
    if (d.BufferDesc.Width == 0 || d.BufferDesc.Height == 0) {
        int32 width = 0;
        int32 height = 0;
        window->GetClientSize(width, height);
        if (d.BufferDesc.Width == 0)
            d.BufferDesc.Width = UINT(std::max(width, 0));
        if (d.BufferDesc.Height == 0)
            d.BufferDesc.Height = UINT(std::max(height, 0));
    }
    if (d.BufferDesc.Width == 0 || d.BufferDesc.Height == 0)
        return E_INVALIDARG;
    // A sample count of 1 is passed on as 0, while 4 stays 4.
    std::unique_ptr<CBackBuffer> back = CBackBuffer::Create(device.Context(), int32(d.BufferDesc.Width),
                                                            int32(d.BufferDesc.Height), 0,
                                                            d.SampleDesc.Count > 1 ? int32(d.SampleDesc.Count) : 0);
    if (!back)
        return E_OUTOFMEMORY;
    const bool fullscreen = !d.Windowed;
    // The chain starts out windowed, matching its m_Fullscreen of false, and SetFullscreenState
    // then changes both together. If that switch fails, releasing the only reference destroys the
    // chain.
    d.Windowed = TRUE;
    auto* made = new CSwapChain(device, d, std::move(back));
    if (fullscreen && FAILED(made->SetFullscreenState(TRUE, nullptr))) {
        made->Release();
        return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
    }
    *swapChain = made;
    return S_OK;
}

} // namespace DXGIFront
