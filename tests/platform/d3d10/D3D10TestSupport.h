/*
 * Gives each test a window, a factory and a device, with a swap chain added on request, and the
 * helpers that make and read Direct3D objects. SetUp fills the members in dependency order and
 * TearDown empties them in reverse. Each raw pointer that a creation call returns goes straight
 * into a TRef10, which releases it once. The helpers report a failure through EXPECT and carry on,
 * so an empty result has already been recorded as a failure.
 */
#pragma once
// A headless 64 x 64 window, one Direct3D 10 device and its swap chain per
// test case.

#include "platform/d3d10/D3D10.h"
#include "platform/d3d10/D3D10Internal.h"
#include "platform/gfx/Context.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace QuorTest
{

struct SRelease10
{
    void operator()(IUnknown10* object) const
    {
        if (object)
            object->Release();
    }
};
// Owns exactly one reference: wrapping a pointer does not AddRef, so a pointer may be given to one
// TRef10 only.
template <typename T> using TRef10 = std::unique_ptr<T, SRelease10>;

class D3D10Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::SWindowCreateParams params;
        params.m_Title = u"D3D10";
        params.m_ClientWidth = 64;
        params.m_ClientHeight = 64;
        params.m_Headless = m_Headless;
        m_Window.reset(Platform::CPlatformWindow::Create(params));
        // An ASSERT leaves SetUp at once, so the members after the failing step stay null; gtest
        // skips the test body but still runs TearDown.
        ASSERT_NE(m_Window, nullptr);
        IDXGIFactory* factory = nullptr;
        ASSERT_EQ(CreateDXGIFactory(&factory), S_OK);
        m_Factory.reset(factory);
        ID3D10Device* device = nullptr;
        ASSERT_EQ(D3D10CreateDevice(nullptr, D3D10_DRIVER_TYPE_HARDWARE, nullptr,
                                    D3D10_CREATE_DEVICE_SINGLETHREADED, D3D10_SDK_VERSION, &device),
                  S_OK)
            << "the GL core cannot carry the Direct3D 10 front; tools/deps.sh installs "
            << Platform::Gfx::GetGfxPackageNames();
        m_Device.reset(device);
    }
    void TearDown() override
    {
        // The chain was made from the device, the factory and the window's handle, so it goes
        // first and the window last. The members are declared in the opposite order, so plain
        // destruction would keep the same sequence.
        m_SwapChain.reset();
        m_Device.reset();
        m_Factory.reset();
        m_Window.reset();
        Platform::ClearWindowMessages();
    }

    HWND Window() const { return Platform::GetWindowHandle(*m_Window); }
    // A fixture with a display clears it before its set-up: the window is
    // then a real one.
    bool m_Headless = true;

    // Windowed, width and height 0 (the window's), one sample.
    DXGI_SWAP_CHAIN_DESC SwapChainDesc(UINT samples = 1) const
    {
        DXGI_SWAP_CHAIN_DESC d{};
        d.BufferDesc.RefreshRate = {0, 1};
        d.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.SampleDesc = {samples, 0};
        d.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        d.BufferCount = 1;
        d.OutputWindow = Window();
        d.Windowed = TRUE;
        d.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        d.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
        return d;
    }

    HRESULT MakeSwapChain(DXGI_SWAP_CHAIN_DESC d)
    {
        // The new chain is created while the old one is still held; reset then releases the old
        // one, also when creation failed and chain stayed null.
        IDXGISwapChain* chain = nullptr;
        HRESULT result = m_Factory->CreateSwapChain(m_Device.get(), &d, &chain);
        m_SwapChain.reset(chain);
        return result;
    }

    TRef10<ID3D10Texture2D> BackBuffer()
    {
        // GetBuffer hands out a reference of its own, which the returned TRef10 gives back.
        // MakeSwapChain must have succeeded before this call.
        ID3D10Texture2D* texture = nullptr;
        EXPECT_EQ(m_SwapChain->GetBuffer(0, &texture), S_OK);
        return TRef10<ID3D10Texture2D>(texture);
    }

    TRef10<ID3D10RenderTargetView> TargetView(ID3D10Resource* resource)
    {
        // The null description asks for the default view: the resource's own format, level 0.
        ID3D10RenderTargetView* view = nullptr;
        EXPECT_EQ(m_Device->CreateRenderTargetView(resource, nullptr, &view), S_OK);
        return TRef10<ID3D10RenderTargetView>(view);
    }

    static D3D10_TEXTURE2D_DESC TextureDesc(UINT width, UINT height, DXGI_FORMAT format, D3D10_USAGE usage,
                                            UINT bind, UINT cpu = 0, UINT levels = 1)
    {
        D3D10_TEXTURE2D_DESC d{};
        d.Width = width;
        d.Height = height;
        // A levels value of 0 asks for the full mip chain, not for none.
        d.MipLevels = levels;
        d.ArraySize = 1;
        d.Format = format;
        d.SampleDesc = {1, 0};
        d.Usage = usage;
        d.BindFlags = bind;
        d.CPUAccessFlags = cpu;
        return d;
    }

    TRef10<ID3D10Texture2D> MakeTexture(const D3D10_TEXTURE2D_DESC& d, const D3D10_SUBRESOURCE_DATA* initial = nullptr)
    {
        ID3D10Texture2D* texture = nullptr;
        EXPECT_EQ(m_Device->CreateTexture2D(&d, initial, &texture), S_OK);
        return TRef10<ID3D10Texture2D>(texture);
    }

    // Every byte of a texture's level 0 through a staging copy, R, G, B, A.
    std::vector<uint8> ReadThroughStaging(ID3D10Texture2D* source)
    {
        D3D10_TEXTURE2D_DESC d{};
        source->GetDesc(&d);
        // Usage STAGING with no bind flags is what allows a CPU read. The format is the source's,
        // because a copy does not convert.
        auto staging = MakeTexture(TextureDesc(d.Width, d.Height, d.Format, D3D10_USAGE_STAGING, 0,
                                               D3D10_CPU_ACCESS_READ));
        m_Device->CopySubresourceRegion(staging.get(), 0, 0, 0, 0, source, 0, nullptr);
        D3D10_MAPPED_TEXTURE2D mapped{};
        EXPECT_EQ(staging->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
        std::vector<uint8> bytes;
        // Rows are taken one at a time so that padding behind Width * 4 is dropped. The factor 4
        // limits this helper to formats of four bytes a texel. A failed map leaves pData null and
        // the result empty.
        if (mapped.pData)
            for (UINT row = 0; row < d.Height; ++row)
                bytes.insert(bytes.end(), static_cast<const uint8*>(mapped.pData) + row * mapped.RowPitch,
                             static_cast<const uint8*>(mapped.pData) + row * mapped.RowPitch + d.Width * 4);
        staging->Unmap(0);
        return bytes;
    }

    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    TRef10<IDXGIFactory> m_Factory;
    TRef10<ID3D10Device> m_Device;
    TRef10<IDXGISwapChain> m_SwapChain;
};

} // namespace QuorTest
