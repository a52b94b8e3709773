// The Direct3D 10 device of the render engine through the real fronts on
// llvmpipe: formats, creation and its defines, the adapter choice, frames,
// focus loss in fullscreen, gamma, resets, target sets and multisampling.
// A headless 64 x 64 window and one device per case.

#include "platform/Window.h"
#include "platform/gfx/TestHooks.h"
#include "render/device/Direct3D10.h"
#include "render/core/ConstantsCache.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderDefines.h"
#include "tests/render/HeadlessDevice.h"
#include "tests/render/HeadlessDevice10.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Platform::Gfx::CScopedTestHooks;
using Platform::Gfx::EAvailability;
using Platform::Gfx::STestHooks;

// As 8-bit values these are 51, 102 and 255 (0.2 and 0.4 times 255 are whole numbers), so the
// pixel counts below can compare for equality without a tolerance.
constexpr float kClear[4] = {0.2f, 0.4f, 1.0f, 1.0f};

std::string DefineValue(const CShaderDefines* defines, const char* name)
{
    for (const SShaderDefine& define : defines->GetDefines()) {
        if (std::string(define.m_Name.GetString()) == name)
            return define.m_Value.GetString();
    }
    return "<none>";
}

// Takes the pointer by reference so that the caller's variable ends up null. A null pointer is
// accepted, and a second call does nothing.
template <typename T> void ReleaseRef(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// googletest builds a new fixture for each case. The window is declared before the device, so even
// plain destruction takes the device down first.
class Direct3D10Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Window = QuorTest::MakeHeadlessWindow();
        // A fatal failure here makes googletest skip the test body, so the cases can dereference
        // m_Window unchecked.
        ASSERT_NE(m_Window, nullptr);
    }
    void TearDown() override
    {
        // The device was created on this window's settings, so it goes while the window still
        // exists. The messages are cleared last so that none are carried into the next case.
        m_Device.reset();
        m_Window.reset();
        Platform::ClearWindowMessages();
    }

    // Needs m_Window. The settings are returned by value, so a case can change Windowed or
    // DeviceKind in its own copy before it calls Create.
    DeviceSettings Settings() const
    {
        DeviceSettings settings = QuorTest::TestDeviceSettings(*m_Window);
        for (int32 i = 0; i < 4; ++i)
            settings.ClearColour[i] = kClear[i];
        return settings;
    }

    // Returns the device's own result, 1 for success and 0 for failure. m_Device is set even after
    // a failure, so a case can still query the object.
    int32 Create(const DeviceSettings& settings)
    {
        // The assignment destroys a device left by an earlier call before the new one is created,
        // which lets one case try several settings in turn.
        m_Device = std::make_unique<CDirect3D10>();
        return m_Device->Create(settings, nullptr);
    }

    std::vector<uint8> ReadBackBuffer() { return ReadTexture(m_Device->GetBackBufferTexture()); }

    // Uses EXPECT because ASSERT needs a function that returns void. The check for emptiness
    // matters because a count over no pixels could look like a perfect match.
    std::vector<uint8> ReadTexture(ID3D10Texture2D* texture)
    {
        std::vector<uint8> bytes = QuorTest::ReadTexture10(m_Device->GetDevice(), texture);
        EXPECT_FALSE(bytes.empty()) << "the texture reads back";
        return bytes;
    }

    // Zero means that the whole image has the given colour. Alpha is not passed on, so a wrong
    // alpha does not show up here.
    static int32 CountOther(const std::vector<uint8>& bytes, uint8 r, uint8 g, uint8 b)
    {
        return QuorTest::CountOtherRGB(bytes, r, g, b);
    }

    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    std::unique_ptr<CDirect3D10> m_Device;
};

TEST(Direct3D10Formats, ForwardAndReverseMapping)
{
    // The position in the table is the device format index. Indices 4, 5 and 19 share R8G8B8A8, 8
    // and 16 share A8, and 10 and 17 share R16_FLOAT. If the count grows without a new entry here,
    // the zero-filled slot expects DXGI_FORMAT_UNKNOWN.
    const DXGI_FORMAT forward[kDeviceFormatCount] = {
        DXGI_FORMAT_UNKNOWN,        DXGI_FORMAT_D16_UNORM,          DXGI_FORMAT_D24_UNORM_S8_UINT,
        DXGI_FORMAT_D32_FLOAT,      DXGI_FORMAT_R8G8B8A8_UNORM,     DXGI_FORMAT_R8G8B8A8_UNORM,
        DXGI_FORMAT_BC1_UNORM,      DXGI_FORMAT_BC3_UNORM,          DXGI_FORMAT_A8_UNORM,
        DXGI_FORMAT_B5G6R5_UNORM,   DXGI_FORMAT_R16_FLOAT,          DXGI_FORMAT_R32_FLOAT,
        DXGI_FORMAT_R16G16_FLOAT,   DXGI_FORMAT_R32G32_FLOAT,       DXGI_FORMAT_R16G16B16A16_FLOAT,
        DXGI_FORMAT_R32G32B32A32_FLOAT, DXGI_FORMAT_A8_UNORM,      DXGI_FORMAT_R16_FLOAT,
        DXGI_FORMAT_R24_UNORM_X8_TYPELESS, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8_UNORM,
    };
    for (int32 i = 0; i < kDeviceFormatCount; ++i)
        EXPECT_EQ(CDirect3D10::ToDXGIFormat(i), forward[i]) << i;
    // One index below the range and one past its end must both give the unknown format.
    EXPECT_EQ(CDirect3D10::ToDXGIFormat(-1), DXGI_FORMAT_UNKNOWN);
    EXPECT_EQ(CDirect3D10::ToDXGIFormat(kDeviceFormatCount), DXGI_FORMAT_UNKNOWN);

    // The reverse mapping is no strict inverse: index 4 maps forward to R8G8B8A8, which maps back
    // to 5, while 4 comes back only from B8G8R8X8. A format without an index gives 0, the same as
    // unknown.
    const struct
    {
        DXGI_FORMAT m_Format;
        int32 m_Index;
    } reverse[] = {
        {DXGI_FORMAT_B8G8R8X8_UNORM, 4}, {DXGI_FORMAT_R8G8B8A8_UNORM, 5}, {DXGI_FORMAT_A8_UNORM, 8},
        {DXGI_FORMAT_R16_FLOAT, 10},     {DXGI_FORMAT_R8G8_UNORM, 20},    {DXGI_FORMAT_D24_UNORM_S8_UINT, 2},
        {DXGI_FORMAT_R32_UINT, 0},       {DXGI_FORMAT_UNKNOWN, 0},
    };
    for (const auto& test : reverse)
        EXPECT_EQ(CDirect3D10::FromDXGIFormat(test.m_Format), test.m_Index) << test.m_Format;
}

TEST(Direct3D10TargetSets, CountTargetViews)
{
    // The addresses of these ints stand in for views. They are distinct and not null, but must
    // never be dereferenced, so this works only while CountTargetViews does no more than look at
    // the pointers.
    int dummy[10] = {};
    auto view = [&dummy](int i) { return reinterpret_cast<ID3D10RenderTargetView*>(&dummy[i]); };
    auto depth = [&dummy](int i) { return reinterpret_cast<ID3D10DepthStencilView*>(&dummy[i]); };

    CDirect3D10::TargetSet full;
    for (uint32 i = 0; i < CDirect3D10::kTargetSetEntries; ++i)
        full.m_Views[i] = view(static_cast<int>(i));
    CDirect3D10::TargetSet colourOnly;
    colourOnly.m_Views[0] = view(0);
    colourOnly.m_Depth = depth(8);
    CDirect3D10::TargetSet otherDepth = colourOnly;
    otherDepth.m_Depth = depth(9);
    // Entries 1 and 2 are left unset to make a gap: the count has to span it, because it is a
    // length from entry 0 and not a number of used views.
    CDirect3D10::TargetSet fourOld;
    fourOld.m_Views[0] = view(0);
    fourOld.m_Views[3] = view(3);
    CDirect3D10::TargetSet fourNew = fourOld;
    fourNew.m_Views[0] = view(5);
    CDirect3D10::TargetSet empty;

    // With an old set, the expected count runs to the last used entry of the new one: views at 0
    // and 3 give 4. Without an old set it is all 8, even for a single view. Direct3D 10 unbinds
    // the slots past the count, so too small a count would drop entry 3.
    const struct
    {
        const char* m_Name;
        const CDirect3D10::TargetSet* m_From;
        const CDirect3D10::TargetSet* m_To;
        uint32 m_Count;
    } cases[] = {
        {"no old set", nullptr, &full, 8},
        {"no old set, one view", nullptr, &colourOnly, 8},
        // The colour view stays bound when only the depth changes.
        {"depth-only change", &colourOnly, &otherDepth, 1},
        // Entry 3 is unchanged but must stay bound.
        {"change at 0 under an unchanged 3", &fourOld, &fourNew, 4},
        {"fewer views than before", &full, &colourOnly, 1},
        {"empty new set", &colourOnly, &empty, 0},
        {"no new set", &colourOnly, nullptr, 0},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CDirect3D10::CountTargetViews(test.m_From, test.m_To), test.m_Count) << test.m_Name;
}

TEST_F(Direct3D10Test, CreateSetsTheDefinesAndClearsTheBackBuffer)
{
    ASSERT_EQ(Create(Settings()), 1);
    EXPECT_EQ(m_Device->GetDeviceType(), 3);
    EXPECT_EQ(m_Device->GetShaderModel(), 4);
    EXPECT_EQ(m_Device->GetMaxRenderTargets(), 8);
    const CShaderDefines* defines = m_Device->GetShaderDefines();
    ASSERT_NE(defines, nullptr);
    const struct
    {
        const char* m_Name;
        const char* m_Value;
    } expected[] = {
        {"DX_VERSION", "10"}, {"VS_VERSION", "40"}, {"GS_VERSION", "40"}, {"PS_VERSION", "40"},
        {"vs_max", "vs_4_0"}, {"gs_max", "gs_4_0"}, {"ps_max", "ps_4_0"},
    };
    for (const auto& define : expected)
        EXPECT_EQ(DefineValue(defines, define.m_Name), define.m_Value) << define.m_Name;

    // Starting from zero makes a call that writes nothing fail the checks.
    uint32 width = 0;
    uint32 height = 0;
    m_Device->GetBackBufferSize(width, height);
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 64u);
    EXPECT_EQ(m_Device->GetBackBufferFormat(), 5) << "the back buffer is R, G, B, A";
    ASSERT_NE(m_Device->GetDepthStencilView(), nullptr);
    EXPECT_NE(m_Device->GetDepthShaderView(), nullptr) << "the scene depth is readable without multisampling";
    EXPECT_EQ(m_Device->GetDepthColourView(), nullptr);
    EXPECT_FALSE(m_Device->NeedsDepthTarget());

    // BeginFrame does the clearing, and nothing is drawn before EndFrame, so the whole back buffer
    // should still hold kClear.
    ASSERT_EQ(m_Device->BeginFrame(1), 1);
    EXPECT_EQ(m_Device->EndFrame(1), 1);
    const std::vector<uint8> pixels = ReadBackBuffer();
    // 64 x 64 pixels of 4 bytes are 16384 bytes. The size is settled first so that the count
    // covers a full image.
    ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
    EXPECT_EQ(CountOther(pixels, 51, 102, 255), 0);

    // The packed clears read the bytes in their own orders.
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const uint32 packed = m_Device->PackColour(red);
    EXPECT_EQ(packed, 0xFF0000FFu) << "alpha, blue, green, red from the high byte";
    ASSERT_EQ(m_Device->Clear(packed, 1.0f, 0), 1);
    EXPECT_EQ(CountOther(ReadBackBuffer(), 255, 0, 0), 0);
    // The same word that gave red through Clear gives blue here. A PackColour result therefore
    // suits ClearColour only when red and blue are equal.
    ASSERT_EQ(m_Device->ClearColour(0xFF0000FFu), 1);
    EXPECT_EQ(CountOther(ReadBackBuffer(), 0, 0, 255), 0) << "ClearColour reads blue in the low byte";
}

TEST_F(Direct3D10Test, AnisotropyAndVideoMemory)
{
    // The hooks have to be in place before Create, which is when the device picks its adapter.
    // They are declared before the scope object that gets their address, so they outlive it.
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Adapter.m_DxgiDedicatedMemory = 512ull << 20;
    hooks.m_Adapter.m_DxgiSharedMemory = 1ull << 30;
    CScopedTestHooks scoped(&hooks);
    ASSERT_EQ(Create(Settings()), 1);
    // Dedicated and shared memory are added: 536870912 + 1073741824 = 1610612736 bytes.
    EXPECT_EQ(m_Device->GetVideoMemory(), 1610612736ull);
    // The accepted range is 1 to 16. The order matters: 16 comes just before the refused 17, so
    // the define read afterwards shows that a refusal keeps the last good level.
    const struct
    {
        int32 m_Level;
        int32 m_Result;
    } cases[] = {{0, 0}, {1, 1}, {16, 1}, {17, 0}};
    for (const auto& test : cases)
        EXPECT_EQ(m_Device->SetMaxAnisotropy(test.m_Level), test.m_Result) << test.m_Level;
    EXPECT_EQ(DefineValue(m_Device->GetShaderDefines(), "MAX_ANISOTROPY"), "16") << "17 changed nothing";
}

TEST_F(Direct3D10Test, PerfHudDeviceNeedsThatAdapter)
{
    DeviceSettings settings = Settings();
    // This kind makes Create look for an adapter by its description and fail when there is none,
    // instead of falling back to another adapter.
    settings.DeviceKind = 2;
    EXPECT_EQ(Create(settings), 0) << "no adapter is described \"NVIDIA PerfHUD\"";

    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Adapter.m_ExtraAdapter = "NVIDIA PerfHUD (x)";
    {
        // The inner block removes these hooks before the adapter name is changed and the hooks are
        // installed again.
        CScopedTestHooks scoped(&hooks);
        EXPECT_EQ(Create(settings), 0) << "the description must be exact";
    }
    hooks.m_Adapter.m_ExtraAdapter = "NVIDIA PerfHUD";
    CScopedTestHooks scoped(&hooks);
    ASSERT_EQ(Create(settings), 1);
    // The extra zeroed element keeps the text terminated even when a description fills the whole
    // length.
    WCHAR description[CDirect3D10::kAdapterDescriptionLength + 1] = {};
    m_Device->GetAdapterDescription(description);
    EXPECT_EQ(std::u16string(description), u"NVIDIA PerfHUD");
}

TEST_F(Direct3D10Test, WithoutTheFrontCreateFails)
{
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Fronts.m_D3D10 = EAvailability::Unavailable;
    CScopedTestHooks scoped(&hooks);
    EXPECT_EQ(Create(Settings()), 0);
    // A failed Create leaves an object that can be queried and holds no native device.
    EXPECT_EQ(m_Device->GetDevice(), nullptr);
    EXPECT_EQ(CDirect3D10::IsAvailable(), 0);
}

// Walks through the results of CheckDevice: 1 means ready, 2 means that the focus is away, and 3
// means that Reset has to be called before going on.
TEST_F(Direct3D10Test, FocusLossLeavesFullscreenUntilTheFocusReturns)
{
    DeviceSettings settings = Settings();
    settings.Windowed = 0;
    ASSERT_EQ(Create(settings), 1);
    ASSERT_EQ(m_Device->GetSwapChainDesc().Windowed, FALSE) << "the swap chain was switched to fullscreen";
    // The window gets the focus first, so that the later result of 2 can only come from dropping
    // it.
    m_Window->SetFocus();
    EXPECT_EQ(m_Device->CheckDevice(), 1);

    m_Window->DropFocusForTest();
    EXPECT_EQ(m_Device->CheckDevice(), 2);
    EXPECT_TRUE(m_Device->IsFocusLost());
    EXPECT_TRUE(m_Window->IsMinimised());
    // Set to the opposite of the expected value, so that a query which writes nothing fails.
    BOOL fullscreen = TRUE;
    m_Device->GetSwapChain()->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_EQ(fullscreen, FALSE) << "fullscreen was left";
    // Asking again without the focus must give the same answer, so a caller can poll while it
    // waits.
    EXPECT_EQ(m_Device->CheckDevice(), 2);

    m_Window->SetFocus();
    // The focus alone does not bring back 1, because fullscreen was left on the way out. The lost
    // flag clears at this check, before the reset.
    EXPECT_EQ(m_Device->CheckDevice(), 3);
    EXPECT_FALSE(m_Device->IsFocusLost());
    ASSERT_EQ(m_Device->Reset(), 1);
    m_Device->GetSwapChain()->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_EQ(fullscreen, TRUE) << "the reset made it fullscreen again";
    EXPECT_EQ(m_Device->CheckDevice(), 1);
}

TEST_F(Direct3D10Test, RefusedFullscreenRunsWindowedAndAsksForAReset)
{
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Caps.m_FullscreenFails = true;
    CScopedTestHooks scoped(&hooks);
    DeviceSettings settings = Settings();
    settings.Windowed = 0;
    // A refused switch to fullscreen is no creation error. The device works in a window, and the
    // difference from the requested mode shows up only through CheckDevice.
    ASSERT_EQ(Create(settings), 1);
    EXPECT_EQ(m_Device->GetSwapChainDesc().Windowed, TRUE);
    m_Window->SetFocus();
    EXPECT_EQ(m_Device->CheckDevice(), 3);
}

TEST_F(Direct3D10Test, GammaIsStoredWhileWindowedAndAppliedAtFullscreen)
{
    ASSERT_EQ(Create(Settings()), 1);
    IDXGIOutput* output = nullptr;
    ASSERT_EQ(m_Device->GetSwapChain()->GetContainingOutput(&output), S_OK);
    // A gamma control holds 1025 points of three floats, about 12 KB, so each one is kept on the
    // heap.
    auto before = std::make_unique<DXGI_GAMMA_CONTROL>();
    ASSERT_EQ(output->GetGammaControl(before.get()), S_OK);
    const float gamma = 0.5f;
    m_Device->SetGamma(&gamma);
    EXPECT_FLOAT_EQ(m_Device->GetGammaFactor(), 0.5f);
    auto windowed = std::make_unique<DXGI_GAMMA_CONTROL>();
    ASSERT_EQ(output->GetGammaControl(windowed.get()), S_OK);
    EXPECT_FLOAT_EQ(windowed->GammaCurve[512].Red, before->GammaCurve[512].Red) << "a windowed device sets no curve";
    // GetContainingOutput hands out a reference that the caller must release. It is given back
    // before the reset, and the output is fetched again afterwards.
    output->Release();

    // This call only requests fullscreen. The Reset below performs the switch, and the stored
    // gamma factor reaches the output with it.
    m_Device->SetDisplayMode(-1, -1, 0, 64, 64);
    m_Window->SetFocus();
    ASSERT_EQ(m_Device->Reset(), 1);
    ASSERT_EQ(m_Device->GetSwapChainDesc().Windowed, FALSE);
    output = nullptr;
    ASSERT_EQ(m_Device->GetSwapChain()->GetContainingOutput(&output), S_OK);
    auto fullscreen = std::make_unique<DXGI_GAMMA_CONTROL>();
    ASSERT_EQ(output->GetGammaControl(fullscreen.get()), S_OK);
    output->Release();
    // Point i holds factor * i / 1025, so point 512 is about 0.2498. The divisor is the number of
    // points, not the last index, so point 1024 ends at about 0.4995, just short of the factor.
    EXPECT_FLOAT_EQ(fullscreen->GammaCurve[512].Red, 0.5f * 512.0f / 1025.0f);
    EXPECT_FLOAT_EQ(fullscreen->GammaCurve[1024].Blue, 0.5f * 1024.0f / 1025.0f);
    EXPECT_FLOAT_EQ(fullscreen->Scale.Green, 1.0f);
}

TEST_F(Direct3D10Test, ResizedWindowResetsWithTheNewBackBuffer)
{
    ASSERT_EQ(Create(Settings()), 1);
    ID3D10Texture2D* before = m_Device->GetBackBufferTexture();
    ASSERT_NE(before, nullptr);
    int32 frameWidth = 0;
    int32 frameHeight = 0;
    m_Window->GetWindowSize(frameWidth, frameHeight);
    // The window size includes the frame. Taking off the 64-pixel client area leaves the borders,
    // and adding 32 and 48 gives the client size wanted.
    m_Window->SetWindowSize(frameWidth - 64 + 32, frameHeight - 64 + 48);
    m_Window->SetFocus();
    EXPECT_EQ(m_Device->CheckDevice(), 3);
    ASSERT_EQ(m_Device->Reset(), 1) << "the views go before the buffers are resized";
    uint32 width = 0;
    uint32 height = 0;
    m_Device->GetBackBufferSize(width, height);
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(height, 48u);
    EXPECT_EQ(m_Device->CheckDevice(), 1);
    // The viewport has to follow the new size as well, or drawing would still be laid out for 64 x
    // 64.
    Viewport viewport;
    ASSERT_EQ(m_Device->GetViewport(viewport), 1);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 48u);
    ASSERT_EQ(m_Device->BeginFrame(1), 1);
    const std::vector<uint8> pixels = ReadBackBuffer();
    EXPECT_EQ(pixels.size(), 32u * 48u * 4u);
    EXPECT_EQ(CountOther(pixels, 51, 102, 255), 0);
}

TEST_F(Direct3D10Test, TargetSetsPushPopAndRestore)
{
    ASSERT_EQ(Create(Settings()), 1);
    ID3D10Device* device = m_Device->GetDevice();
    D3D10_TEXTURE2D_DESC desc {};
    // The same size as the back buffer, because this target is later bound with the device's depth
    // view, and Direct3D 10 wants views bound together to match in size.
    desc.Width = 64;
    desc.Height = 64;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = DXGI_SAMPLE_DESC {1, 0};
    desc.Usage = D3D10_USAGE_DEFAULT;
    desc.BindFlags = D3D10_BIND_RENDER_TARGET;
    ID3D10Texture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &texture), S_OK);
    ID3D10RenderTargetView* view = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(texture, nullptr, &view), S_OK);

    // Set 0 is the back buffer's own set. Binding to slot 0 pushes a new set, while binding to
    // another slot leaves the number of sets alone.
    ASSERT_EQ(m_Device->GetTargetSetsInUse(), 1u);
    m_Device->BindRenderTarget(view, 1, nullptr);
    EXPECT_EQ(m_Device->GetTargetSet(0)->m_Views[1], nullptr) << "slot 1 needs a pushed set";
    m_Device->BindRenderTarget(view, 0, m_Device->GetDepthStencilView());
    ASSERT_EQ(m_Device->GetTargetSetsInUse(), 2u);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // Green packs to 0xFF00FF00, which reads the same in both byte orders, so here PackColour can
    // feed ClearColour.
    ASSERT_EQ(m_Device->ClearColour(m_Device->PackColour(green)), 1);
    EXPECT_EQ(CountOther(ReadTexture(texture), 0, 255, 0), 0) << "the pushed set is cleared";
    m_Device->PopRenderTargets();
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 1u);
    ASSERT_EQ(m_Device->BeginFrame(1), 1);
    EXPECT_EQ(CountOther(ReadBackBuffer(), 51, 102, 255), 0) << "the back buffer is bound again";

    // Binding the same view twice still pushes two sets, 1 + 2 = 3, so each push needs its own
    // pop. RestoreBackBufferTargets drops them all at once.
    m_Device->BindRenderTarget(view, 0, nullptr);
    m_Device->BindRenderTarget(view, 0, nullptr);
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 3u);
    m_Device->RestoreBackBufferTargets();
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 1u);
    // Unlike the restore, this removes set 0 too. Until there is a set again, binding to slot 0
    // has no effect.
    m_Device->UnbindRenderTargets();
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 0u);
    m_Device->BindRenderTarget(view, 0, nullptr);
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 0u) << "no set to push onto";
    ReleaseRef(view);
    ReleaseRef(texture);
}

TEST_F(Direct3D10Test, MultisamplingWritesDepthIntoASecondTarget)
{
    ASSERT_EQ(Create(Settings()), 1);
    const std::vector<MultisampleMode>& modes = m_Device->GetMultisampleModes();
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes[0].Name, "1x") << "there is no 0x mode";
    int32 chosen = -1;
    // Takes the first mode with at least two samples. The test on chosen keeps later modes from
    // replacing it.
    for (size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].SampleCount >= 2 && chosen < 0)
            chosen = static_cast<int32>(i);
    }
    ASSERT_GE(chosen, 0) << "the driver offers no multisampling";
    EXPECT_EQ(m_Device->SelectMultisampleMode(0), 0) << "the count in use already";
    // The define and NeedsDepthTarget change at once, but the targets themselves are only rebuilt
    // by the Reset below.
    ASSERT_EQ(m_Device->SelectMultisampleMode(chosen), 1);
    EXPECT_EQ(DefineValue(m_Device->GetShaderDefines(), "ENABLE_MULTISAMPLEANTIALIAS"), "1");
    EXPECT_TRUE(m_Device->NeedsDepthTarget());
    ASSERT_EQ(m_Device->Reset(), 1);
    ASSERT_NE(m_Device->GetDepthColourView(), nullptr);
    ASSERT_NE(m_Device->GetDepthShaderView(), nullptr);
    D3D10_TEXTURE2D_DESC desc {};
    m_Device->GetDepthColourTexture()->GetDesc(&desc);
    EXPECT_EQ(desc.Format, DXGI_FORMAT_R32_FLOAT);
    // The depth colour target is bound beside the back buffer, and targets bound together must
    // have the same sample count.
    EXPECT_EQ(desc.SampleDesc.Count, modes[static_cast<size_t>(chosen)].SampleCount);
    const CDirect3D10::TargetSet* set = m_Device->GetTargetSet(0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_Views[0], m_Device->GetBackBufferView());
    EXPECT_EQ(set->m_Views[1], m_Device->GetDepthColourView());
    // Comparing a set with itself gives the number of entries it binds.
    EXPECT_EQ(CDirect3D10::CountTargetViews(set, set), 2u) << "target set 0 binds two views";
    ASSERT_EQ(m_Device->BeginFrame(1), 1);
    EXPECT_EQ(m_Device->EndFrame(1), 1);
}

TEST_F(Direct3D10Test, RawConstantBufferIsMadeAnewWhenItsSizeChanges)
{
    ASSERT_EQ(Create(Settings()), 1);
    // The case owns this constant and deletes it at the end, while the device still exists.
    CConstant* made = m_Device->GetConstantsCache()->CreateConstant();
    auto* constant = dynamic_cast<CConstant10*>(made);
    ASSERT_NE(constant, nullptr);
    const float first[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    ASSERT_EQ(constant->UploadRawBuffer(first, 16), 1);
    ID3D10Buffer* buffer16 = constant->GetNativeBuffer();
    ASSERT_NE(buffer16, nullptr);
    // The counter goes up with each successful upload, whether or not the buffer is replaced:
    // three uploads leave it at 3.
    EXPECT_EQ(constant->m_ChangeCount, 1);
    EXPECT_EQ(constant->m_Dirty, 1);
    D3D10_BUFFER_DESC desc {};
    buffer16->GetDesc(&desc);
    EXPECT_EQ(desc.ByteWidth, 16u);
    EXPECT_EQ(desc.Usage, D3D10_USAGE_DYNAMIC);
    EXPECT_EQ(desc.BindFlags, D3D10_BIND_CONSTANT_BUFFER);
    EXPECT_EQ(desc.CPUAccessFlags, D3D10_CPU_ACCESS_WRITE);
    ASSERT_EQ(constant->UploadRawBuffer(first, 16), 1);
    EXPECT_EQ(constant->GetNativeBuffer(), buffer16) << "the same size keeps the buffer";

    // Null data is accepted and still counts as a change. The new buffer is recognised by its size
    // and not by its pointer, since a freed address may be used again.
    ASSERT_EQ(constant->UploadRawBuffer(nullptr, 32), 1);
    ASSERT_NE(constant->GetNativeBuffer(), nullptr);
    constant->GetNativeBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.ByteWidth, 32u) << "a second buffer of the new size";
    EXPECT_EQ(constant->m_Bytes, 32);
    EXPECT_EQ(constant->m_ChangeCount, 3);
    // A vector of four floats takes 16 bytes, so 8 is refused while 16 and 32 pass.
    EXPECT_EQ(constant->UploadRawBuffer(first, 8), 0) << "a constant buffer holds whole vectors";
    delete made;
}

} // namespace
