/*
 * Gives Direct3D 9 tests a window, a device on request and helpers to create surfaces and inspect
 * their bytes. SetUp makes the window and the Direct3D object; a test then calls MakeDevice,
 * usually with the result of Parameters, before it uses any helper that reaches the device. The
 * creating helpers return owning TRefs, and Read turns a surface into bytes that Pixel and
 * CountOther interpret. TearDown lets go of everything in reverse order of creation.
 */
#pragma once
// A headless 64 x 64 window, the Direct3D object and one device per test case.

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "platform/gfx/Context.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace QuorTest
{

// Releases a front object at the end of a scope.
struct SReleaser
{
    void operator()(IUnknown9* object) const
    {
        if (object)
            object->Release();
    }
};
// Takes over one reference without adding one, so it must be given a pointer whose reference the
// caller already owns. Its end calls Release once; the object lives on if something else still
// holds it.
template <typename T> using TRef = std::unique_ptr<T, SReleaser>;

class D3D9Fixture : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which copes
    // with members that are still null.
    void SetUp() override
    {
        Platform::SWindowCreateParams params;
        params.m_Title = u"D3D9";
        params.m_ClientWidth = 64;
        params.m_ClientHeight = 64;
        params.m_Headless = true;
        m_Window.reset(Platform::CPlatformWindow::Create(params));
        ASSERT_NE(m_Window, nullptr);
        m_Direct3D.reset(Direct3DCreate9(D3D_SDK_VERSION));
        ASSERT_NE(m_Direct3D, nullptr) << "the GL core cannot carry the Direct3D 9 front; tools/deps.sh installs "
                                       << Platform::Gfx::GetGfxPackageNames();
    }
    void TearDown() override
    {
        // The device goes before the Direct3D object that made it, and the window, whose handle
        // the device was given, goes last.
        m_Device.reset();
        m_Direct3D.reset();
        m_Window.reset();
        Platform::ClearWindowMessages();
    }

    HWND Window() const { return Platform::GetWindowHandle(*m_Window); }

    // Windowed, the window's size, X8R8G8B8 with a D24S8 depth surface.
    D3DPRESENT_PARAMETERS Parameters(D3DFORMAT depth = D3DFMT_D24S8,
                                     D3DMULTISAMPLE_TYPE samples = D3DMULTISAMPLE_NONE) const
    {
        // The zeroed width and height make a windowed device take its back buffer size from the
        // window.
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.MultiSampleType = samples;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.hDeviceWindow = Window();
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
        p.AutoDepthStencilFormat = depth;
        p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return p;
    }

    HRESULT MakeDevice(D3DPRESENT_PARAMETERS p)
    {
        IDirect3DDevice9* device = nullptr;
        HRESULT result = m_Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Window(),
                                                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device);
        // The new device exists before the old one is released, so on a second call both live for
        // a moment. If creation leaves the pointer null, m_Device ends up empty.
        m_Device.reset(device);
        m_Made = p;
        return result;
    }

    TRef<IDirect3DSurface9> BackBuffer()
    {
        IDirect3DSurface9* surface = nullptr;
        // A failure is recorded but does not stop the test, so the returned reference may be null.
        // The same holds for RenderTarget and DepthSurface, whose callers assert on the result
        // where they depend on it.
        EXPECT_EQ(m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), S_OK);
        return TRef<IDirect3DSurface9>(surface);
    }

    TRef<IDirect3DSurface9> RenderTarget(UINT width, UINT height, D3DFORMAT format = D3DFMT_A8R8G8B8,
                                         D3DMULTISAMPLE_TYPE samples = D3DMULTISAMPLE_NONE)
    {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(m_Device->CreateRenderTarget(width, height, format, samples, 0, FALSE, &surface, nullptr), S_OK);
        return TRef<IDirect3DSurface9>(surface);
    }

    TRef<IDirect3DSurface9> DepthSurface(UINT width, UINT height, D3DFORMAT format = D3DFMT_D24S8,
                                         D3DMULTISAMPLE_TYPE samples = D3DMULTISAMPLE_NONE)
    {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(m_Device->CreateDepthStencilSurface(width, height, format, samples, 0, FALSE, &surface, nullptr),
                  S_OK);
        return TRef<IDirect3DSurface9>(surface);
    }

    // B, G, R, A rows, top first.
    std::vector<uint8> Read(IDirect3DSurface9* surface)
    {
        std::vector<uint8> bytes;
        UINT width = 0;
        UINT height = 0;
        // The size is dropped here; a test that expects a refusal calls ReadSurface itself.
        EXPECT_EQ(ReadSurface(surface, bytes, width, height), S_OK);
        return bytes;
    }

    // The pixel (B, G, R, A) of a readback of a surface width pixels wide.
    static uint32 Pixel(const std::vector<uint8>& bytes, int32 width, int32 x, int32 y)
    {
        // Not bounds-checked, so x and y must lie inside the surface. Pixel (20, 20) at width 32
        // starts at byte (20 * 32 + 20) * 4 = 2640.
        const uint8* p = &bytes[size_t(y * width + x) * 4];
        return uint32(p[0]) | (uint32(p[1]) << 8) | (uint32(p[2]) << 16) | (uint32(p[3]) << 24);
    }

    // Pixels of the readback that differ from the packed A8R8G8B8 colour.
    static int CountOther(const std::vector<uint8>& bytes, D3DCOLOR colour)
    {
        int other = 0;
        // An empty readback counts 0 differences; the failure behind it has then already been
        // recorded by Read.
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            const uint32 packed = uint32(bytes[i]) | (uint32(bytes[i + 1]) << 8) | (uint32(bytes[i + 2]) << 16) |
                                  (uint32(bytes[i + 3]) << 24);
            other += packed != colour;
        }
        return other;
    }

    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    TRef<IDirect3D9> m_Direct3D;
    TRef<IDirect3DDevice9> m_Device;
    // The parameters as CreateDevice left them, stored whether or not it succeeded, for tests that
    // later call Reset.
    D3DPRESENT_PARAMETERS m_Made{};
};

} // namespace QuorTest
