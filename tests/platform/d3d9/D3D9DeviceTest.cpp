/*
 * Exercises the life of a Direct3D 9 device: creation, caps, Reset, loss, scenes, gamma, thread
 * use and release. Each test builds its device with the fixture's MakeDevice, mostly from
 * unchanged Parameters(), then checks result codes, surface descriptions and pixels read from the
 * back buffer. The Reset tests rest on one rule: a default-pool object still held by the
 * application blocks Reset, so references are dropped before a Reset that must succeed. Loss is
 * started through LoseDevice, whose count sets how many TestCooperativeLevel calls answer
 * DEVICELOST before the device may be reset.
 */
#include "D3D9TestSupport.h"

#include "platform/d3d9/D3DX9.h"
#include "platform/gfx/TestHooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

using namespace Platform::Gfx;
using QuorTest::TRef;

using D3D9Device = QuorTest::D3D9Fixture;

namespace
{

// Blue is what a test clears to first and red is what a call that must have no effect tries to
// write, so a wrong write shows in the readback.
const D3DCOLOR kBlue = D3DCOLOR_ARGB(255, 0, 0, 255);
const D3DCOLOR kRed = D3DCOLOR_ARGB(255, 255, 0, 0);

} // namespace

// The default parameters leave the size open, so creation has to fill it in. m_Made holds the
// parameters as the device completed them: a size of 64 x 64 and, for a requested count of 0, one
// back buffer.
TEST_F(D3D9Device, AWindowedSizeOfZeroIsTheClientSize)
{
    D3DPRESENT_PARAMETERS p = Parameters();
    p.BackBufferCount = 0;
    ASSERT_EQ(MakeDevice(p), S_OK);
    EXPECT_EQ(m_Made.BackBufferWidth, 64u);
    EXPECT_EQ(m_Made.BackBufferHeight, 64u);
    EXPECT_EQ(m_Made.BackBufferCount, 1u);
    TRef<IDirect3DSurface9> back = BackBuffer();
    D3DSURFACE_DESC desc;
    ASSERT_EQ(back->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 64u);
    // The getter hands out a reference, so the raw pointer goes into a TRef, which releases it
    // when the test ends.
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(m_Device->GetDepthStencilSurface(&depth), S_OK);
    TRef<IDirect3DSurface9> depthRef(depth);
    ASSERT_EQ(depth->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    EXPECT_EQ(desc.Usage, D3DUSAGE_DEPTHSTENCIL);
    // No viewport was set, so this is the one the device starts with: the whole back buffer, with
    // depth reaching 1.
    D3DVIEWPORT9 viewport;
    ASSERT_EQ(m_Device->GetViewport(&viewport), S_OK);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 64u);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
    // HAL and REF make the same device.
    IDirect3DDevice9* reference = nullptr;
    // The first device is still alive here, so this also makes a second device on the same window.
    ASSERT_EQ(m_Direct3D->CreateDevice(0, D3DDEVTYPE_REF, Window(), 0, &p, &reference), S_OK);
    reference->Release();
}

// Every case starts from fresh Parameters(), which create a device when left unchanged, so a
// refusal comes from the listed change alone. A refused creation must also leave no device behind.
TEST_F(D3D9Device, ParametersDirect3DRefuses)
{
    const struct
    {
        const char* m_What;
        std::function<void(D3DPRESENT_PARAMETERS&)> m_Change;
    } cases[] = {
        {"a 16-bit back buffer", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_R5G6B5; }},
        {"four back buffers", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferCount = 4; }},
        {"a flip swap effect", [](D3DPRESENT_PARAMETERS& p) { p.SwapEffect = D3DSWAPEFFECT_FLIP; }},
        {"non-maskable multisampling", [](D3DPRESENT_PARAMETERS& p) { p.MultiSampleType = D3DMULTISAMPLE_NONMASKABLE; }},
        {"a quality level not offered", [](D3DPRESENT_PARAMETERS& p) { p.MultiSampleQuality = 1; }},
        {"a lockable multisampled back buffer",
         [](D3DPRESENT_PARAMETERS& p) {
             // The two fields are set together because the case is about the pair: many samples
             // per pixel and a buffer that can be locked.
             p.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
             p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
         }},
        {"a colour depth format", [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = D3DFMT_A8R8G8B8; }},
        {"an unknown interval", [](D3DPRESENT_PARAMETERS& p) { p.PresentationInterval = 5; }},
        {"an unknown window", [](D3DPRESENT_PARAMETERS& p) { p.hDeviceWindow = 0xFFFFFF; }},
    };
    // The description is added to both checks, since a failure inside the loop would otherwise not
    // tell which case it came from.
    for (const auto& c : cases) {
        D3DPRESENT_PARAMETERS p = Parameters();
        c.m_Change(p);
        EXPECT_EQ(MakeDevice(p), D3DERR_INVALIDCALL) << c.m_What;
        EXPECT_EQ(m_Device, nullptr) << c.m_What;
    }
}

TEST_F(D3D9Device, CapsAndProfilesByShaderModel)
{
    // The vertex version is the major and minor digit side by side, so SM3 gives "30" and the
    // profile "vs_3_0". The third row keeps SM3 but lowers the constants to 200, which shows that
    // the limit follows its own hook and not the shader model.
    const struct
    {
        const char* m_Model;
        uint32 m_MaxConstants;
        const char* m_VertexVersion;
        const char* m_VertexProfile;
        const char* m_PixelProfile;
    } cases[] = {
        {"SM3", 256, "30", "vs_3_0", "ps_3_0"},
        {"SM2", 256, "20", "vs_2_0", "ps_2_0"},
        {"SM3", 200, "30", "vs_3_0", "ps_3_0"},
    };
    // One device serves all the cases. Caps and profiles must therefore follow the hooks in force
    // at the time of the call, not those at creation.
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Model);
        STestHooks hooks = MakeDefaultHooks();
        hooks.m_Caps.m_ShaderModel = c.m_Model;
        hooks.m_Caps.m_MaxVertexShaderConst = c.m_MaxConstants;
        // Declared after hooks, so it is destroyed first and never outlives the object it was
        // given. It ends with each pass, which leaves the checks after the loop without these
        // overrides.
        CScopedTestHooks scoped(&hooks);
        D3DCAPS9 caps;
        ASSERT_EQ(m_Device->GetDeviceCaps(&caps), S_OK);
        // As the engine writes its "VS_VERSION" define.
        char version[16];
        std::snprintf(version, sizeof(version), "%u%u", D3DSHADER_VERSION_MAJOR(caps.VertexShaderVersion),
                      D3DSHADER_VERSION_MINOR(caps.VertexShaderVersion));
        EXPECT_STREQ(version, c.m_VertexVersion);
        // Both stages must report the same major version; a mix such as vertex 3 with pixel 2
        // fails here.
        EXPECT_EQ(D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion), D3DSHADER_VERSION_MAJOR(caps.VertexShaderVersion));
        EXPECT_EQ(caps.MaxVertexShaderConst, c.m_MaxConstants);
        EXPECT_EQ(caps.NumSimultaneousRTs, 4u);
        EXPECT_GE(caps.MaxAnisotropy, 1u);
        EXPECT_LE(caps.MaxAnisotropy, 16u);
        EXPECT_TRUE(caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA);
        EXPECT_STREQ(D3DXGetVertexShaderProfile(m_Device.get()), c.m_VertexProfile);
        EXPECT_STREQ(D3DXGetPixelShaderProfile(m_Device.get()), c.m_PixelProfile);
    }
    EXPECT_EQ(D3DXGetVertexShaderProfile(nullptr), nullptr);
    // The shift turns megabytes into bytes: 512 << 20 is 536870912.
    EXPECT_EQ(m_Device->GetAvailableTextureMem(), 512u << 20);
    EXPECT_EQ(m_Device->EvictManagedResources(), S_OK);
    // The default profile holds the engine's 256 constants on this driver.
    D3DCAPS9 caps;
    ASSERT_EQ(m_Device->GetDeviceCaps(&caps), S_OK);
    EXPECT_EQ(caps.MaxVertexShaderConst, 256u) << "the driver holds fewer vertex-stage vectors";
}

// Runs several Resets on one device, so it also shows that a refused mode leaves the device able
// to accept a later Reset.
TEST_F(D3D9Device, FullscreenResetNeedsAListedMode)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    // A refresh rate of 0 leaves the rate open. 801 x 600 fails on its size and 800 x 600 at 75 on
    // its rate alone. A size of 0 x 0 is refused in fullscreen, although a windowed device takes
    // it as the client size.
    const struct
    {
        UINT m_Width;
        UINT m_Height;
        UINT m_Refresh;
        HRESULT m_Result;
    } cases[] = {
        {800, 600, 0, S_OK},
        {1024, 768, 60, S_OK},
        {801, 600, 0, D3DERR_INVALIDCALL},
        {800, 600, 75, D3DERR_INVALIDCALL},
        {0, 0, 0, D3DERR_INVALIDCALL},
    };
    for (const auto& c : cases) {
        D3DPRESENT_PARAMETERS p = Parameters();
        p.Windowed = FALSE;
        p.BackBufferWidth = c.m_Width;
        p.BackBufferHeight = c.m_Height;
        p.FullScreen_RefreshRateInHz = c.m_Refresh;
        ASSERT_EQ(m_Device->Reset(&p), c.m_Result) << c.m_Width << " x " << c.m_Height << " @ " << c.m_Refresh;
        // A refused Reset promises nothing about the window here, so only accepted modes go on to
        // the size checks.
        if (c.m_Result != S_OK)
            continue;
        EXPECT_TRUE(m_Window->IsFullscreen());
        int32 width = 0;
        int32 height = 0;
        m_Window->GetClientSize(width, height);
        EXPECT_EQ(width, int32(c.m_Width));
        EXPECT_EQ(height, int32(c.m_Height));
        // This reference ends with the loop pass. If it were kept, the next Reset would fail
        // because of the held back buffer and not because of its mode.
        TRef<IDirect3DSurface9> back = BackBuffer();
        D3DSURFACE_DESC desc;
        ASSERT_EQ(back->GetDesc(&desc), S_OK);
        EXPECT_EQ(desc.Width, c.m_Width);
    }
    // Back to a window of the size it had.
    D3DPRESENT_PARAMETERS p = Parameters();
    ASSERT_EQ(m_Device->Reset(&p), S_OK);
    EXPECT_FALSE(m_Window->IsFullscreen());
    // Reset writes the size it settled on back into the caller's structure, so the open size now
    // reads 64.
    EXPECT_EQ(p.BackBufferWidth, 64u);
}

// Every default-pool object the application holds makes Reset fail; its
// release lets Reset pass.
TEST_F(D3D9Device, ResetFailsWhileADefaultPoolObjectIsHeld)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    // The first three cases fetch surfaces the device already owns and the last three create new
    // objects. Both kinds must block Reset in the same way.
    const struct
    {
        const char* m_What;
        // Returns one reference that the caller must release, or null when the call failed, as the
        // pointer starts out null.
        std::function<IUnknown9*(IDirect3DDevice9&)> m_Take;
    } cases[] = {
        {"the back buffer",
         [](IDirect3DDevice9& device) {
             IDirect3DSurface9* surface = nullptr;
             device.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
             return surface;
         }},
        {"the depth surface",
         [](IDirect3DDevice9& device) {
             IDirect3DSurface9* surface = nullptr;
             device.GetDepthStencilSurface(&surface);
             return surface;
         }},
        {"render target 0",
         [](IDirect3DDevice9& device) {
             IDirect3DSurface9* surface = nullptr;
             device.GetRenderTarget(0, &surface);
             return surface;
         }},
        {"a render target",
         [](IDirect3DDevice9& device) {
             IDirect3DSurface9* surface = nullptr;
             device.CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr);
             return surface;
         }},
        {"a depth surface",
         [](IDirect3DDevice9& device) {
             IDirect3DSurface9* surface = nullptr;
             device.CreateDepthStencilSurface(16, 16, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr);
             return surface;
         }},
        {"a query",
         [](IDirect3DDevice9& device) {
             IDirect3DQuery9* query = nullptr;
             device.CreateQuery(D3DQUERYTYPE_EVENT, &query);
             return query;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_What);
        // Kept as a raw pointer because the test checks the value returned by the last Release.
        IUnknown9* held = c.m_Take(*m_Device);
        ASSERT_NE(held, nullptr);
        // The count covers objects the application holds. The device's own hold on its back buffer
        // and depth surface adds nothing, so one fetched surface gives 1.
        EXPECT_EQ(GetDefaultPoolObjectCount(m_Device.get()), 1u);
        D3DPRESENT_PARAMETERS p = Parameters();
        EXPECT_EQ(m_Device->Reset(&p), D3DERR_INVALIDCALL);
        // A second reference counts the same.
        held->AddRef();
        held->Release();
        // Reaches 0 even for the back buffer, which the device goes on using: the returned number
        // speaks for the application's references alone.
        EXPECT_EQ(held->Release(), 0u);
        EXPECT_EQ(GetDefaultPoolObjectCount(m_Device.get()), 0u);
        // The same parameters were refused a moment ago, so the release is what made the
        // difference. It also leaves the device ready for the next case.
        EXPECT_EQ(m_Device->Reset(&p), S_OK);
    }
}

// The device's own bindings do not count, and Reset puts the defaults back.
TEST_F(D3D9Device, ResetRestoresTheDefaultTargets)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    {
        // The inner block ends this reference before Reset. From then on the target lives only
        // through slots 0 and 1, and such bindings must not block Reset.
        TRef<IDirect3DSurface9> target = RenderTarget(32, 32);
        ASSERT_EQ(m_Device->SetRenderTarget(0, target.get()), S_OK);
        ASSERT_EQ(m_Device->SetRenderTarget(1, target.get()), S_OK);
        // A null surface unbinds the depth buffer, so the later successful GetDepthStencilSurface
        // proves that Reset bound one again.
        ASSERT_EQ(m_Device->SetDepthStencilSurface(nullptr), S_OK);
    }
    D3DPRESENT_PARAMETERS p = Parameters();
    ASSERT_EQ(m_Device->Reset(&p), S_OK);
    IDirect3DSurface9* surface = nullptr;
    // Slot 1 has no default target, so Reset leaves it empty; the getter reports that and hands
    // back null.
    EXPECT_EQ(m_Device->GetRenderTarget(1, &surface), D3DERR_NOTFOUND);
    EXPECT_EQ(surface, nullptr);
    ASSERT_EQ(m_Device->GetRenderTarget(0, &surface), S_OK);
    TRef<IDirect3DSurface9> first(surface);
    TRef<IDirect3DSurface9> back = BackBuffer();
    EXPECT_EQ(first.get(), back.get());
    ASSERT_EQ(m_Device->GetDepthStencilSurface(&surface), S_OK);
    // Only the success of the getter matters here, so its reference is given back at once.
    surface->Release();
    D3DVIEWPORT9 viewport;
    ASSERT_EQ(m_Device->GetViewport(&viewport), S_OK);
    // Binding the 32 x 32 target shrank the viewport to that size; 64 shows that Reset widened it
    // again.
    EXPECT_EQ(viewport.Width, 64u);
}

// Walks the loss twice. The first round holds a render target through it, the second calls Reset
// too early. The order of calls matters, since TestCooperativeLevel itself moves the device from
// DEVICELOST to DEVICENOTRESET.
TEST_F(D3D9Device, LossSequenceAndRecovery)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1, 0), S_OK);
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(m_Device->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr),
              S_OK);

    // With a count of 2 the next two TestCooperativeLevel calls answer DEVICELOST, and the ones
    // after that DEVICENOTRESET.
    ASSERT_EQ(LoseDevice(m_Device.get(), 2), S_OK);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS p = Parameters();
    EXPECT_EQ(m_Device->Reset(&p), D3DERR_INVALIDCALL) << "the render target is still held";
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Present goes on answering DEVICELOST even though TestCooperativeLevel has already moved on
    // to DEVICENOTRESET.
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, 0, nullptr), D3DERR_DEVICELOST);
    // Clears do nothing; the dropped render target cannot be bound or read.
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1, 0), S_OK);
    TRef<IDirect3DSurface9> back = BackBuffer();
    // Still blue from before the loss: the red clear answered S_OK but wrote nothing, and the back
    // buffer stays readable.
    EXPECT_EQ(CountOther(Read(back.get()), kBlue), 0);
    EXPECT_EQ(m_Device->SetRenderTarget(0, target), D3DERR_INVALIDCALL);
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    EXPECT_EQ(ReadSurface(target, bytes, width, height), D3DERR_INVALIDCALL);
    // The engine releases its default-pool objects, then resets.
    target->Release();
    // The back buffer is a default-pool object too, so this reference would block the Reset just
    // as the render target did.
    back.reset();
    ASSERT_EQ(m_Device->Reset(&p), S_OK);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), S_OK);
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, 0, nullptr), S_OK);

    // While calls still answer DEVICELOST, the device cannot be reset yet.
    ASSERT_EQ(LoseDevice(m_Device.get(), 1), S_OK);
    // Asking too early does not use up the count of 1: the next TestCooperativeLevel still answers
    // DEVICELOST, and the one after it DEVICENOTRESET.
    EXPECT_EQ(m_Device->Reset(&p), D3DERR_DEVICELOST);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_Device->Reset(&p), S_OK);
    // A resize is not a loss.
    m_Window->SetWindowSize(80, 80);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), S_OK);
}

TEST_F(D3D9Device, SceneBracketAndPresent)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    EXPECT_EQ(m_Device->EndScene(), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_Device->BeginScene(), S_OK);
    EXPECT_EQ(m_Device->BeginScene(), D3DERR_INVALIDCALL);
    // The refusal must leave the scene open, otherwise the EndScene below would fail.
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, 0, nullptr), D3DERR_INVALIDCALL);
    // Clears need no closed scene.
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1, 0), S_OK);
    ASSERT_EQ(m_Device->EndScene(), S_OK);
    // Each of the four Present arguments is tried alone. Only a present of the whole buffer to the
    // device's own window is accepted, with all of them null or 0; even naming Window() is
    // refused.
    RECT rect{0, 0, 8, 8};
    EXPECT_EQ(m_Device->Present(&rect, nullptr, 0, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->Present(nullptr, &rect, 0, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, Window(), nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, 0, &rect), D3DERR_INVALIDCALL);
    // Taken after the refused calls and compared as a difference, so earlier presents do not
    // disturb the check.
    const uint64 presents = GetCounters().m_Presents.load();
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(m_Device->Present(nullptr, nullptr, 0, nullptr), S_OK);
        EXPECT_EQ(GetCounters().m_Presents.load(), presents + i);
    }
}

TEST_F(D3D9Device, GammaRampIsKeptAndLeavesTheReadbackAlone)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    D3DGAMMARAMP identity;
    m_Device->GetGammaRamp(0, &identity);
    // The identity ramp spreads 0 to 255 over 16 bits in steps of 65535 / 255 = 257, so entry 1 is
    // 257 and entry 255 is 65535.
    EXPECT_EQ(identity.red[255], 65535);
    EXPECT_EQ(identity.blue[1], 257);
    D3DGAMMARAMP ramp;
    // Each channel gets its own curve, so swapped channels would be noticed. Red would reach 65536
    // at i = 128 and is capped to fit a WORD, green ends at 32640, and blue falls from 65535 to
    // 255.
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = WORD(std::min(65535, i * 512));
        ramp.green[i] = WORD(i * 128);
        ramp.blue[i] = WORD(65535 - i * 256);
    }
    m_Device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
    D3DGAMMARAMP stored;
    m_Device->GetGammaRamp(0, &stored);
    EXPECT_EQ(std::memcmp(&stored, &ramp, sizeof(ramp)), 0);
    // Fullscreen, where the ramp is applied to the window's picture.
    D3DPRESENT_PARAMETERS p = Parameters();
    p.Windowed = FALSE;
    p.BackBufferWidth = 640;
    p.BackBufferHeight = 480;
    ASSERT_EQ(m_Device->Reset(&p), S_OK);
    // Under the ramp above all three values would change: red 100, for one, maps to 51200 of
    // 65535, about 199 of 255. An unchanged readback therefore proves that the ramp never touches
    // the back buffer.
    const D3DCOLOR colour = D3DCOLOR_ARGB(255, 100, 150, 200);
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1, 0), S_OK);
    ASSERT_EQ(m_Device->Present(nullptr, nullptr, 0, nullptr), S_OK);
    TRef<IDirect3DSurface9> back = BackBuffer();
    EXPECT_EQ(CountOther(Read(back.get()), colour), 0);
}

TEST_F(D3D9Device, AnotherThreadIsRefusedAndChangesNothing)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1, 0), S_OK);
    HRESULT clear = S_OK;
    HRESULT present = S_OK;
    // The join comes before the results are read, so the two threads never touch them at once.
    // Both start as S_OK, which means the refusals must have been written by the thread.
    std::thread([&] {
        clear = m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1, 0);
        present = m_Device->Present(nullptr, nullptr, 0, nullptr);
    }).join();
    EXPECT_EQ(clear, D3DERR_INVALIDCALL);
    EXPECT_EQ(present, D3DERR_INVALIDCALL);
    TRef<IDirect3DSurface9> back = BackBuffer();
    EXPECT_EQ(CountOther(Read(back.get()), kBlue), 0);
}

// A surface held past its device stays safe to ask and to release.
TEST_F(D3D9Device, SurfacesOutliveTheirDevice)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    // One surface belongs to the device and one was created by the application; both must survive
    // the device.
    TRef<IDirect3DSurface9> back = BackBuffer();
    TRef<IDirect3DSurface9> target = RenderTarget(16, 16);
    m_Device.reset();
    D3DSURFACE_DESC desc;
    EXPECT_EQ(back->GetDesc(&desc), S_OK);
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    // A description can be given without a device, but reading pixels cannot, so this must fail
    // cleanly. The references themselves are released when the test ends.
    EXPECT_EQ(ReadSurface(back.get(), bytes, width, height), D3DERR_INVALIDCALL);
    EXPECT_EQ(ReadSurface(target.get(), bytes, width, height), D3DERR_INVALIDCALL);
}
