/*
 * Tests the DXGI side of the Direct3D 10 front: adapters, outputs, display modes, gamma, swap
 * chains and fullscreen, plus the checks made when a device is created. Tests that need a
 * particular machine start from the default hooks, change a few fields and install them with
 * CScopedTestHooks for one scope. The hooks are declared before that guard and so outlive it,
 * which matters because it is given their address. Objects are then reached in DXGI's own order,
 * from factory to adapter to output, or through the fixture's swap chain.
 */
#include "D3D10TestSupport.h"

#include "platform/dxgi/DXGIInternal.h"
#include "platform/gfx/TestHooks.h"

#include <string>

namespace QuorTest
{

using namespace Platform::Gfx;

namespace
{

// Turns the fixed character array into a string that ends at the first null, so that comparisons
// look at the text and not at addresses.
std::u16string Description(IDXGIAdapter* adapter)
{
    DXGI_ADAPTER_DESC desc{};
    EXPECT_EQ(adapter->GetDesc(&desc), S_OK);
    return std::u16string(desc.Description);
}

} // namespace

TEST_F(D3D10Fixture, DXGIAdaptersFollowTheProfile)
{
    // An empty m_Extra means no second adapter; otherwise it is the name that the second one must
    // report.
    struct SCase
    {
        const char* m_Extra;
        UINT m_Adapters;
    };
    for (const SCase& c : {SCase{"", 1}, SCase{"NVIDIA PerfHUD", 2}}) {
        STestHooks hooks = MakeDefaultHooks();
        hooks.m_Adapter.m_Description = "Quor GL";
        hooks.m_Adapter.m_ExtraAdapter = c.m_Extra;
        hooks.m_Adapter.m_VendorId = 0x10DE;
        // Sizes are in bytes: 256 shifted left by 20 is 268435456, or 256 MB.
        hooks.m_Adapter.m_DxgiDedicatedMemory = 256ull << 20;
        hooks.m_Adapter.m_DxgiSharedMemory = 64ull << 20;
        CScopedTestHooks scoped(&hooks);
        UINT found = 0;
        // The loop has no bound of its own. It ends at the first index that is not found, so found
        // is then the number of adapters; any other failure stops the test.
        for (;; ++found) {
            IDXGIAdapter* adapter = nullptr;
            const HRESULT result = m_Factory->EnumAdapters(found, &adapter);
            if (result == DXGI_ERROR_NOT_FOUND) {
                // The out pointer must still be null when the index is past the end.
                EXPECT_EQ(adapter, nullptr);
                break;
            }
            ASSERT_EQ(result, S_OK);
            TRef10<IDXGIAdapter> held(adapter);
            DXGI_ADAPTER_DESC desc{};
            ASSERT_EQ(adapter->GetDesc(&desc), S_OK);
            // Checked for each adapter: the extra one reports the same vendor and memory sizes as
            // the first and differs in its description.
            EXPECT_EQ(desc.VendorId, 0x10DEu);
            EXPECT_EQ(desc.DedicatedVideoMemory, SIZE_T(256ull << 20));
            EXPECT_EQ(desc.SharedSystemMemory, SIZE_T(64ull << 20));
            EXPECT_EQ(Description(adapter), found == 0 ? u"Quor GL" : u"NVIDIA PerfHUD");
            IDXGIOutput* output = nullptr;
            // Index 1 is refused and index 0 works, so each adapter has exactly one output.
            EXPECT_EQ(adapter->EnumOutputs(1, &output), DXGI_ERROR_NOT_FOUND);
            ASSERT_EQ(adapter->EnumOutputs(0, &output), S_OK);
            // This reference has no holder, so it is given back by hand.
            output->Release();
        }
        EXPECT_EQ(found, c.m_Adapters) << c.m_Extra;
    }
}

TEST_F(D3D10Fixture, DXGIDisplayModeListCountsFillsAndReportsMoreData)
{
    STestHooks hooks = MakeDefaultHooks();
    // Three distinct modes, so a wrong order or a mode left out shows in the fields checked below.
    hooks.m_DisplayModes = {{800, 600, 60}, {1024, 768, 75}, {1280, 720, 60}};
    CScopedTestHooks scoped(&hooks);
    IDXGIAdapter* adapter = nullptr;
    ASSERT_EQ(m_Factory->EnumAdapters(0, &adapter), S_OK);
    TRef10<IDXGIAdapter> heldAdapter(adapter);
    IDXGIOutput* output = nullptr;
    ASSERT_EQ(adapter->EnumOutputs(0, &output), S_OK);
    TRef10<IDXGIOutput> held(output);

    UINT count = 0;
    // A null array asks just for the count. The interlaced flag adds nothing to the three modes.
    ASSERT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &count, nullptr),
              S_OK);
    EXPECT_EQ(count, 3u);
    DXGI_MODE_DESC modes[3] = {};
    // The count goes in as the capacity of the array and comes back as the number of modes
    // written. Room for 2 out of 3 is reported as more data, not as success.
    count = 2;
    EXPECT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, modes), DXGI_ERROR_MORE_DATA);
    EXPECT_EQ(count, 2u);
    count = 3;
    ASSERT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, modes), S_OK);
    EXPECT_EQ(modes[1].Width, 1024u);
    EXPECT_EQ(modes[1].Height, 768u);
    // The refresh rate is a fraction: 75 Hz comes back as 75 over 1.
    EXPECT_EQ(modes[1].RefreshRate.Numerator, 75u);
    EXPECT_EQ(modes[1].RefreshRate.Denominator, 1u);
    EXPECT_EQ(modes[0].RefreshRate.Numerator, 60u);
    EXPECT_EQ(modes[0].Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    // Other formats have no modes.
    EXPECT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R16G16B16A16_FLOAT, 0, &count, nullptr), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(D3D10Fixture, DXGIGammaCapabilitiesAndControlRoundTrip)
{
    IDXGIAdapter* adapter = nullptr;
    ASSERT_EQ(m_Factory->EnumAdapters(0, &adapter), S_OK);
    TRef10<IDXGIAdapter> heldAdapter(adapter);
    IDXGIOutput* output = nullptr;
    ASSERT_EQ(adapter->EnumOutputs(0, &output), S_OK);
    TRef10<IDXGIOutput> held(output);
    auto caps = std::make_unique<DXGI_GAMMA_CONTROL_CAPABILITIES>();
    ASSERT_EQ(output->GetGammaControlCapabilities(caps.get()), S_OK);
    EXPECT_EQ(caps->ScaleAndOffsetSupported, TRUE);
    EXPECT_EQ(caps->MaxConvertedValue, 1.0f);
    EXPECT_EQ(caps->MinConvertedValue, 0.0f);
    ASSERT_EQ(caps->NumGammaControlPoints, 1025u);
    // 1025 points divide 0 to 1 into 1024 steps, so point 512 sits at 0.5 and point 1024 at
    // exactly 1. These fractions are exact in a float, which allows an equality check.
    for (UINT i : {0u, 1u, 512u, 1024u})
        EXPECT_EQ(caps->ControlPointPositions[i], float(i) / 1024.0f) << i;

    auto gamma = std::make_unique<DXGI_GAMMA_CONTROL>();
    gamma->Scale = {1, 1, 1};
    gamma->Offset = {0, 0, 0};
    // A different curve per channel, so mixed-up channels are noticed: red rises from 0 to 1024 /
    // 2048 = 0.5, green stays at 0.5 and blue at 1.
    for (UINT i = 0; i < 1025; ++i)
        gamma->GammaCurve[i] = {float(i) / 2048.0f, 0.5f, 1.0f};
    ASSERT_EQ(output->SetGammaControl(gamma.get()), S_OK);
    auto back = std::make_unique<DXGI_GAMMA_CONTROL>();
    ASSERT_EQ(output->GetGammaControl(back.get()), S_OK);
    EXPECT_EQ(back->GammaCurve[1024].Red, 0.5f);
    EXPECT_EQ(back->GammaCurve[3].Green, 0.5f);
    // GetRamp is called on the implementing class, so the interface pointer is cast first. The
    // cast takes no reference; held keeps the output alive.
    DXGIFront::COutput* own = dynamic_cast<DXGIFront::COutput*>(output);
    ASSERT_NE(own, nullptr);
    SGammaRamp ramp;
    // The ramp has 16-bit entries, with index 255 standing for the end of the curve. Red there is
    // 0.5, and 0.5 x 65535 = 32767.5 rounds up to 32768; blue at 1 gives 65535.
    own->GetRamp(ramp);
    EXPECT_EQ(ramp.m_Red[0], 0);
    EXPECT_EQ(ramp.m_Red[255], 32768);
    EXPECT_EQ(ramp.m_Green[17], 32768);
    EXPECT_EQ(ramp.m_Blue[200], 65535);
}

TEST_F(D3D10Fixture, DXGISwapChainOfWidthZeroTakesTheWindowsSize)
{
    ASSERT_EQ(MakeSwapChain(SwapChainDesc()), S_OK);
    DXGI_SWAP_CHAIN_DESC desc{};
    ASSERT_EQ(m_SwapChain->GetDesc(&desc), S_OK);
    // The description reports the size in use, not the zero that was asked for.
    EXPECT_EQ(desc.BufferDesc.Width, 64u);
    EXPECT_EQ(desc.BufferDesc.Height, 64u);
    auto back = BackBuffer();
    D3D10_TEXTURE2D_DESC texture{};
    back->GetDesc(&texture);
    EXPECT_EQ(texture.Width, 64u);
    EXPECT_EQ(texture.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    // Only buffer 0 can be fetched from this chain, so index 1 is an invalid call.
    ID3D10Texture2D* other = nullptr;
    EXPECT_EQ(m_SwapChain->GetBuffer(1, &other), DXGI_ERROR_INVALID_CALL);
    EXPECT_EQ(m_SwapChain->Present(0, 0), S_OK);
    ASSERT_EQ(m_Factory->MakeWindowAssociation(Window(), DXGI_MWA_NO_ALT_ENTER | DXGI_MWA_NO_PRINT_SCREEN), S_OK);
    // Both start at zero, so the values checked below must have come from the factory.
    HWND associated = 0;
    UINT flags = 0;
    ASSERT_EQ(m_Factory->GetWindowAssociation(&associated, &flags), S_OK);
    EXPECT_EQ(associated, Window());
    EXPECT_EQ(flags, DXGI_MWA_NO_ALT_ENTER | DXGI_MWA_NO_PRINT_SCREEN);
}

TEST_F(D3D10Fixture, DXGISwapChainRefusesUnofferedDescriptions)
{
    // Each case changes one field of a description that is otherwise accepted, so the refusal can
    // only come from that field. The lambdas capture nothing, which lets them convert to plain
    // function pointers.
    struct SCase
    {
        const char* m_What;
        void (*m_Change)(DXGI_SWAP_CHAIN_DESC&);
    };
    const SCase cases[] = {
        {"sample count 3", [](DXGI_SWAP_CHAIN_DESC& d) { d.SampleDesc.Count = 3; }},
        {"quality 1", [](DXGI_SWAP_CHAIN_DESC& d) { d.SampleDesc.Quality = 1; }},
        {"4 buffers", [](DXGI_SWAP_CHAIN_DESC& d) { d.BufferCount = 4; }},
        {"0 buffers", [](DXGI_SWAP_CHAIN_DESC& d) { d.BufferCount = 0; }},
        {"float format", [](DXGI_SWAP_CHAIN_DESC& d) { d.BufferDesc.Format = DXGI_FORMAT_R16G16B16A16_FLOAT; }},
        {"no output usage", [](DXGI_SWAP_CHAIN_DESC& d) { d.BufferUsage = 0; }},
    };
    for (const SCase& c : cases) {
        DXGI_SWAP_CHAIN_DESC d = SwapChainDesc();
        c.m_Change(d);
        EXPECT_EQ(MakeSwapChain(d), E_INVALIDARG) << c.m_What;
        // A refused description must leave no swap chain behind, which also gives the next case a
        // clean start.
        EXPECT_EQ(m_SwapChain, nullptr) << c.m_What;
    }
    // A missing window has its own error code, unlike the bad fields above.
    DXGI_SWAP_CHAIN_DESC noWindow = SwapChainDesc();
    noWindow.OutputWindow = 0;
    EXPECT_EQ(MakeSwapChain(noWindow), DXGI_ERROR_INVALID_CALL);
}

TEST_F(D3D10Fixture, DXGIResizeBuffersIsRefusedWhileABackBufferReferenceOrViewLives)
{
    ASSERT_EQ(MakeSwapChain(SwapChainDesc()), S_OK);
    {
        // The scope makes sure that the local references are gone before the resize that has to
        // succeed.
        auto back = BackBuffer();
        EXPECT_EQ(m_SwapChain->ResizeBuffers(1, 32, 16, DXGI_FORMAT_R8G8B8A8_UNORM, 0), DXGI_ERROR_INVALID_CALL);
        auto view = TargetView(back.get());
        back.reset();
        // The view holds the buffer.
        EXPECT_EQ(m_SwapChain->ResizeBuffers(1, 32, 16, DXGI_FORMAT_R8G8B8A8_UNORM, 0), DXGI_ERROR_INVALID_CALL);
        // The binding is made while the view is still held, and then the local reference is
        // dropped, leaving the device as the sole holder.
        ID3D10RenderTargetView* views[] = {view.get()};
        m_Device->OMSetRenderTargets(1, views, nullptr);
        view.reset();
        // So does the device's binding, until it is undone.
        EXPECT_EQ(m_SwapChain->ResizeBuffers(1, 32, 16, DXGI_FORMAT_R8G8B8A8_UNORM, 0), DXGI_ERROR_INVALID_CALL);
        // Binding no targets drops the last hold on the old buffer.
        m_Device->OMSetRenderTargets(0, nullptr, nullptr);
    }
    ASSERT_EQ(m_SwapChain->ResizeBuffers(1, 32, 16, DXGI_FORMAT_R8G8B8A8_UNORM, 0), S_OK);
    auto back = BackBuffer();
    D3D10_TEXTURE2D_DESC desc{};
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 16u);
    // The new buffer counts as well: keeping this reference would make the next resize fail.
    back.reset();
    // Sizes 0 take the window's again.
    ASSERT_EQ(m_SwapChain->ResizeBuffers(1, 0, 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0), S_OK);
    DXGI_SWAP_CHAIN_DESC chain{};
    m_SwapChain->GetDesc(&chain);
    EXPECT_EQ(chain.BufferDesc.Width, 64u);
    EXPECT_EQ(chain.BufferDesc.Height, 64u);
}

TEST_F(D3D10Fixture, DXGIFullscreenFollowsTheProfile)
{
    for (bool fails : {false, true}) {
        STestHooks hooks = MakeDefaultHooks();
        hooks.m_Caps.m_FullscreenFails = fails;
        CScopedTestHooks scoped(&hooks);
        // Made inside the loop so that each round has a new chain under its own hooks.
        ASSERT_EQ(MakeSwapChain(SwapChainDesc()), S_OK);
        // A null target leaves the choice of output to the chain.
        const HRESULT result = m_SwapChain->SetFullscreenState(TRUE, nullptr);
        EXPECT_EQ(result, fails ? DXGI_ERROR_NOT_CURRENTLY_AVAILABLE : S_OK);
        BOOL fullscreen = FALSE;
        IDXGIOutput* output = nullptr;
        ASSERT_EQ(m_SwapChain->GetFullscreenState(&fullscreen, &output), S_OK);
        EXPECT_EQ(fullscreen, fails ? FALSE : TRUE);
        // An output is returned only while fullscreen, and it carries a reference that must be
        // released.
        EXPECT_EQ(output != nullptr, !fails);
        if (output)
            output->Release();
        DXGI_SWAP_CHAIN_DESC desc{};
        m_SwapChain->GetDesc(&desc);
        EXPECT_EQ(desc.Windowed, fails ? TRUE : FALSE);
        EXPECT_EQ(m_Window->IsFullscreen(), !fails);
        // Presenting has to work in both rounds, including after a refused switch.
        EXPECT_EQ(m_SwapChain->Present(1, 0), S_OK);
        // A DXGI swap chain must be windowed before its last release. In the round where the
        // switch failed this changes nothing and still succeeds.
        ASSERT_EQ(m_SwapChain->SetFullscreenState(FALSE, nullptr), S_OK);
        EXPECT_FALSE(m_Window->IsFullscreen());
        // Released here, while this round's hooks are still installed.
        m_SwapChain.reset();
    }
}

TEST_F(D3D10Fixture, D3D10CreateDeviceChecksTheSdkAndTheFront)
{
    ID3D10Device* device = nullptr;
    // 28 is not D3D10_SDK_VERSION, so the call is refused as a bad argument and the device pointer
    // stays null.
    EXPECT_EQ(D3D10CreateDevice(nullptr, D3D10_DRIVER_TYPE_HARDWARE, nullptr, 0, 28, &device), E_INVALIDARG);
    EXPECT_EQ(device, nullptr);
    STestHooks hooks = MakeDefaultHooks();
    hooks.m_Fronts.m_D3D10 = EAvailability::Unavailable;
    CScopedTestHooks scoped(&hooks);
    // The version is right this time, so the failure comes from the front being unavailable, and
    // the code is E_FAIL instead of E_INVALIDARG.
    EXPECT_EQ(D3D10CreateDevice(nullptr, D3D10_DRIVER_TYPE_HARDWARE, nullptr, D3D10_CREATE_DEVICE_SINGLETHREADED,
                                D3D10_SDK_VERSION, &device),
              E_FAIL);
    EXPECT_EQ(device, nullptr);
}

} // namespace QuorTest
