// The Direct3D 9 device of the render engine through the real front on
// llvmpipe: creation and its defines, frames, multisampling, lost and resized
// devices, target sets, gamma, flush and the thread rule. A headless 64 x 64
// window and one device per case.

#include "platform/WideString.h"
#include "platform/Window.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "platform/gfx/TestHooks.h"
#include "platform/image/Image.h"
#include "render/core/ConstantsCache.h"
#include "render/device/Direct3D10.h"
#include "render/device/Direct3D9.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/Texture.h"
#include "tests/platform/ManualClock.h"
#include "tests/render/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Platform::Gfx::CScopedTestHooks;
using Platform::Gfx::STestHooks;

using QuorTest::CountOtherPixels;
using QuorTest::kTestClearColour;

// Returns the value of the first define with exactly this name. An absent name gives a placeholder
// text rather than a null, so the comparison fails with a readable message.
std::string DefineValue(const CShaderDefines* defines, const char* name)
{
    for (const SShaderDefine& define : defines->GetDefines()) {
        if (std::string(define.m_Name.GetString()) == name)
            return define.m_Value.GetString();
    }
    return "<none>";
}

// SetUp makes only the window and checks that the front is available. Cases create the device
// themselves, because many install hooks first and the device has to be created while those are in
// place.
class Direct3D9Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Window = QuorTest::MakeHeadlessWindow();
        ASSERT_NE(m_Window, nullptr);
        ASSERT_TRUE(CDirect3D9::IsAvailable()) << "the GL core cannot carry the Direct3D 9 front";
    }
    // The device goes before the window it was created on. The pending poll count is set through a
    // free function and outlives the fixture, so it returns to 0 here for the next case.
    void TearDown() override
    {
        m_Device.reset();
        m_Window.reset();
        Platform::ClearWindowMessages();
        SetQueryPendingPolls(0);
    }

    DeviceSettings Settings() const { return QuorTest::TestDeviceSettings(*m_Window); }

    // Returns what the creation answers, 1 for success; a device that failed stays in m_Device.
    // The new object is constructed before the assignment destroys the old one, so cases with
    // several devices reset m_Device first.
    int32 Create(const DeviceSettings& settings)
    {
        m_Device = std::make_unique<CDirect3D9>();
        return m_Device->Create(settings, nullptr);
    }
    void CreateDevice() { ASSERT_EQ(Create(Settings()), 1); }

    std::vector<uint8> ReadBackBuffer(UINT* width = nullptr, UINT* height = nullptr)
    {
        return QuorTest::ReadPixels(m_Device->GetBackBufferSurface(), width, height);
    }

    // Nothing is drawn between the two calls, so the back buffer afterwards holds only the clear
    // colour.
    void DrawClearedFrame()
    {
        ASSERT_EQ(m_Device->BeginFrame(1), 1);
        ASSERT_EQ(m_Device->EndFrame(1), 1);
    }

    // The scoped clock takes the address of m_Clock, so m_Clock is declared first: it is
    // constructed earlier and destroyed later.
    CManualClock m_Clock{0};
    Platform::CScopedClock m_ScopedClock{&m_Clock};
    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    std::unique_ptr<CDirect3D9> m_Device;
};

TEST_F(Direct3D9Test, FormatMappingBothWays)
{
    // The position in the table is the engine's format number. D3DFMT_R16F stands at 10 and 17,
    // D3DFMT_UNKNOWN at 0 and 18, so the mapping back has to pick one; the checks below fix it as
    // the lower number.
    const D3DFORMAT expected[kDeviceFormatCount] = {
        D3DFMT_UNKNOWN, D3DFMT_D16,     D3DFMT_D24S8,    D3DFMT_D32,       D3DFMT_X8R8G8B8,      D3DFMT_A8R8G8B8,
        D3DFMT_DXT1,    D3DFMT_DXT5,    D3DFMT_A8,       D3DFMT_R5G6B5,    D3DFMT_R16F,          D3DFMT_R32F,
        D3DFMT_G16R16F, D3DFMT_G32R32F, D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F, D3DFORMAT(0x4C4C554E),
        D3DFMT_R16F,    D3DFMT_UNKNOWN, D3DFMT_A1R5G5B5, D3DFMT_A8L8,
    };
    for (int32 i = 0; i < kDeviceFormatCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CDirect3D9::ToD3DFormat(i), expected[i]);
    }
    EXPECT_EQ(CDirect3D9::FromD3DFormat(D3DFMT_R16F), 10);
    EXPECT_EQ(CDirect3D9::FromD3DFormat(D3DFMT_UNKNOWN), 0);
    EXPECT_EQ(CDirect3D9::FromD3DFormat(D3DFMT_A8L8), 20);
    EXPECT_EQ(CDirect3D9::ToD3DFormat(21), D3DFMT_UNKNOWN);
    const D3DPRIMITIVETYPE primitives[] = {D3DPT_POINTLIST, D3DPT_LINELIST, D3DPT_LINESTRIP, D3DPT_TRIANGLELIST,
                                           D3DPT_TRIANGLESTRIP};
    for (int32 i = 0; i < 5; ++i)
        EXPECT_EQ(CDirect3D9::ToD3DPrimitive(i), primitives[i]);
}

TEST_F(Direct3D9Test, CreationDefinesFollowTheProfile)
{
    const struct
    {
        const char* m_Profile;
        const char* m_Version;
        const char* m_VertexProfile;
        const char* m_PixelProfile;
    } cases[] = {
        {"SM3", "30", "vs_3_0", "ps_3_0"},
        {"SM2", "20", "vs_2_0", "ps_2_0"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_Profile);
        STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
        hooks.m_Caps.m_ShaderModel = test.m_Profile;
        // The scope gets a pointer to hooks, so hooks is declared first and outlives it. Both end
        // with the loop pass, and the next row starts from the default hooks again.
        CScopedTestHooks scoped(&hooks);
        ASSERT_EQ(Create(Settings()), 1);
        const CShaderDefines* defines = m_Device->GetShaderDefines();
        ASSERT_NE(defines, nullptr);
        EXPECT_EQ(DefineValue(defines, "DX_VERSION"), "9");
        EXPECT_EQ(DefineValue(defines, "VS_VERSION"), test.m_Version);
        EXPECT_EQ(DefineValue(defines, "PS_VERSION"), test.m_Version);
        EXPECT_EQ(DefineValue(defines, "GS_VERSION"), "0");
        EXPECT_EQ(DefineValue(defines, "vs_max"), test.m_VertexProfile);
        EXPECT_EQ(DefineValue(defines, "ps_max"), test.m_PixelProfile);
        EXPECT_EQ(DefineValue(defines, "gs_max"), "gs_0_0");
        EXPECT_EQ(m_Device->GetDeviceType(), 2);
        EXPECT_EQ(m_Device->GetShaderModel(), test.m_Version[0] - '0');
        EXPECT_FALSE(m_Device->IsDepthTextureEnabled());
        uint32 width = 0;
        uint32 height = 0;
        EXPECT_EQ(m_Device->GetBackBufferSize(width, height), 1);
        EXPECT_EQ(width, 64u);
        EXPECT_EQ(height, 64u);
        // The offset follows the back buffer size: -1 / width and 1 / height. Clip space is 2
        // units wide, so with 64 pixels 1/64 is half a pixel; the signs differ because y points up
        // there.
        const float* offset = m_Device->GetConstantsCache()->GetConstant(kConstantTexelOffset)->GetFloats();
        EXPECT_FLOAT_EQ(offset[0], -1.0f / 64.0f);
        EXPECT_FLOAT_EQ(offset[1], 1.0f / 64.0f);
        m_Device.reset();
    }
}

// The same settings are tried twice, so only the extra adapter from the hooks separates refusal
// from success. The description check shows that the device was created on that adapter.
TEST_F(Direct3D9Test, PerfHudKindNeedsItsAdapter)
{
    DeviceSettings settings = Settings();
    settings.DeviceKind = 2;
    EXPECT_EQ(Create(settings), 0);
    m_Device.reset();
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Adapter.m_ExtraAdapter = "NVIDIA NVPerfHUD";
    CScopedTestHooks scoped(&hooks);
    EXPECT_EQ(Create(settings), 1);
    EXPECT_NE(std::string(m_Device->GetAdapterIdentifier().Description).find("PerfHUD"), std::string::npos);
}

TEST_F(Direct3D9Test, FrameClearsEveryPixel)
{
    CreateDevice();
    // The packed value reads A, R, G, B = 255, 127, 63, 255. In memory the lowest byte comes
    // first, which is why the pixel checks name the colour as 255, 63, 127 for B, G, R.
    EXPECT_EQ(m_Device->PackColour(kTestClearColour), 0xFF7F3FFFu);
    DrawClearedFrame();
    UINT width = 0;
    UINT height = 0;
    const std::vector<uint8> bytes = ReadBackBuffer(&width, &height);
    ASSERT_EQ(width * height, 4096u);
    EXPECT_EQ(CountOtherPixels(bytes, 255, 63, 127), 0);

    const std::filesystem::path file = QuorTest::TempFile("direct3d9-frame");
    ASSERT_EQ(SaveSurfacePNG(m_Device->GetBackBufferSurface(), file.string()), S_OK);
    Platform::Image::CImage image;
    // The result is checked only after the file is removed, since a failed ASSERT returns at once
    // and would leave the file behind.
    const bool decoded = QuorTest::DecodePNGFile(file, image);
    std::filesystem::remove(file);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(image.m_Width, 64);
    const std::vector<uint8>& texels = image.Level(0, 0);
    ASSERT_GE(texels.size(), 4u);
    // The decoder gives B, G, R, A texels: R, G, B = 127, 63, 255 in the file.
    EXPECT_EQ(CountOtherPixels(texels, 255, 63, 127), 0);
}

// Direct3D 9 refuses a reset while default pool resources are alive. The device has given up its
// own surfaces by then, so frame, clear and draw calls must answer 0 until a later reset succeeds.
TEST_F(Direct3D9Test, FailedResetTouchesNoReleasedSurface)
{
    CreateDevice();
    // A texture the test holds in the default pool makes the reset fail.
    IDirect3DTexture9* held = nullptr;
    ASSERT_EQ(m_Device->GetDevice()->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                   D3DPOOL_DEFAULT, &held, nullptr),
              S_OK);
    EXPECT_EQ(m_Device->Reset(), 0);
    EXPECT_EQ(m_Device->GetBackBufferSurface(), nullptr);
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 0u);
    EXPECT_EQ(m_Device->BeginFrame(1), 0);
    EXPECT_EQ(m_Device->Clear(0, 1.0f, 0), 0);
    EXPECT_EQ(m_Device->ClearColour(0), 0);
    EXPECT_EQ(m_Device->Draw(PT_TRIANGLELIST, 3, 0, 1), 0);
    // With the outside reference gone, the second reset on the same device object succeeds, and a
    // whole frame shows that surfaces and target sets are back.
    held->Release();
    EXPECT_EQ(m_Device->Reset(), 1);
    DrawClearedFrame();
    EXPECT_EQ(CountOtherPixels(ReadBackBuffer(), 255, 63, 127), 0);
}

TEST_F(Direct3D9Test, MultisampleModesByProfile)
{
    using Level = Platform::Gfx::SMultisampleLevel;
    // Colour (5) and depth (2) offer the same levels.
    auto levels = [](uint32 at4, uint32 at8) {
        // Each entry is format, sample count and number of quality levels. Quality numbers start
        // at 0, so 3 levels allow the qualities 0 to 2.
        std::vector<Level> list;
        for (uint32 format : {5u, 2u}) {
            list.push_back(Level{format, 2, 1});
            list.push_back(Level{format, 4, at4});
            list.push_back(Level{format, 8, at8});
        }
        return list;
    };
    // For vendor 0x10DE the quality levels decide on the extra modes. With 5 levels at 4 samples
    // and 3 at 8, all seven names appear. With 3 and 1, 16x and 16xQ drop out; with 1 and 1, 8x
    // does as well. For vendor 0 the levels add nothing, and 8 samples are called 8x instead of
    // 8xQ.
    const struct
    {
        uint32 m_Vendor;
        uint32 m_At4;
        uint32 m_At8;
        std::vector<std::string> m_Names;
    } cases[] = {
        {0, 5, 3, {"0x", "2x", "4x", "8x"}},
        {0x10DE, 5, 3, {"0x", "2x", "4x", "8x", "8xQ", "16x", "16xQ"}},
        {0x10DE, 3, 1, {"0x", "2x", "4x", "8x", "8xQ"}},
        {0x10DE, 1, 1, {"0x", "2x", "4x", "8xQ"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_Vendor + test.m_At4 * 100 + test.m_At8 * 1000);
        STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
        hooks.m_Adapter.m_VendorId = test.m_Vendor;
        hooks.m_Adapter.m_Multisample = levels(test.m_At4, test.m_At8);
        CScopedTestHooks scoped(&hooks);
        ASSERT_EQ(Create(Settings()), 1);
        std::vector<std::string> names;
        EXPECT_EQ(m_Device->GetMultisampleModeNames(names), static_cast<int32>(test.m_Names.size()));
        EXPECT_EQ(names, test.m_Names);
        m_Device.reset();
    }
}

TEST_F(Direct3D9Test, SelectingModesSwitchesTheDefine)
{
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Adapter.m_VendorId = 0;
    // Only 4 samples are offered, for colour and depth alike, so the list holds two modes: index 0
    // is 0x and index 1 is the 4 sample mode. That makes 2 and -1 the nearest invalid indices.
    hooks.m_Adapter.m_Multisample = {{5, 4, 1}, {2, 4, 1}};
    CScopedTestHooks scoped(&hooks);
    CreateDevice();
    CShaderDefines* defines = m_Device->GetShaderDefines();
    defines->AddDefine("ENABLE_MULTISAMPLEANTIALIAS", "0");
    ASSERT_EQ(m_Device->GetMultisampleModes().size(), 2u);
    EXPECT_EQ(m_Device->SelectMultisampleMode(0), 0) << "0x is active";
    EXPECT_EQ(m_Device->SelectMultisampleMode(2), 0);
    EXPECT_EQ(m_Device->SelectMultisampleMode(-1), 0);
    EXPECT_EQ(m_Device->SelectMultisampleMode(1), 1);
    EXPECT_EQ(DefineValue(defines, "ENABLE_MULTISAMPLEANTIALIAS"), "1");
    EXPECT_EQ(m_Device->GetPresentParameters().MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    EXPECT_TRUE(m_Device->IsMultisampling());
    EXPECT_FALSE(m_Device->NeedsDepthTarget());
    EXPECT_EQ(m_Device->SelectMultisampleMode(1), 0);
    EXPECT_EQ(m_Device->SelectMultisampleMode(0), 1);
    EXPECT_EQ(DefineValue(defines, "ENABLE_MULTISAMPLEANTIALIAS"), "0");
    EXPECT_FALSE(m_Device->IsMultisampling());
}

TEST_F(Direct3D9Test, AnisotropyWithinTheCaps)
{
    CreateDevice();
    CShaderDefines* defines = m_Device->GetShaderDefines();
    defines->AddDefine("MAX_ANISOTROPY", "1");
    const uint32 maximum = m_Device->GetCaps().MaxAnisotropy;
    // With a maximum of 1 the last check could not tell the new define from the start value "1".
    ASSERT_GE(maximum, 2u);
    EXPECT_EQ(m_Device->SetMaxAnisotropy(0), 0);
    EXPECT_EQ(m_Device->SetMaxAnisotropy(static_cast<int32>(maximum) + 1), 0);
    EXPECT_EQ(DefineValue(defines, "MAX_ANISOTROPY"), "1");
    EXPECT_EQ(m_Device->SetMaxAnisotropy(static_cast<int32>(maximum)), 1);
    EXPECT_EQ(DefineValue(defines, "MAX_ANISOTROPY"), std::to_string(maximum));
}

TEST_F(Direct3D9Test, LostDeviceComesBackThroughReset)
{
    CreateDevice();
    ASSERT_EQ(m_Device->CheckDevice(), 1);
    // The 2 sets how many device checks still find the device lost: two answers of 2 follow, then
    // 3, which means that a reset may be tried. After the reset the answer is 1 again.
    ASSERT_EQ(LoseDevice(m_Device->GetDevice(), 2), S_OK);
    EXPECT_EQ(m_Device->CheckDevice(), 2);
    EXPECT_EQ(m_Device->CheckDevice(), 2);
    EXPECT_EQ(m_Device->CheckDevice(), 3);
    EXPECT_EQ(m_Device->EndFrame(1), 0) << "Present fails while lost";
    ASSERT_EQ(m_Device->Reset(), 1);
    EXPECT_TRUE(m_Device->m_WasReset);
    EXPECT_EQ(m_Device->CheckDevice(), 1);
    DrawClearedFrame();
    EXPECT_EQ(CountOtherPixels(ReadBackBuffer(), 255, 63, 127), 0);
}

// A window that no longer matches the back buffer gives the same answer 3 as a lost device that is
// ready for its reset, so one path in the caller can serve both.
TEST_F(Direct3D9Test, ResizedWindowResetsToItsSize)
{
    CreateDevice();
    int32 frameWidth = 0;
    int32 frameHeight = 0;
    m_Window->GetWindowSize(frameWidth, frameHeight);
    // The window size includes the frame, the client size does not. Taking off the old 64 and
    // adding the new size leaves the frame part unchanged, however large it is.
    m_Window->SetWindowSize(frameWidth - 64 + 32, frameHeight - 64 + 48);
    int32 clientWidth = 0;
    int32 clientHeight = 0;
    m_Window->GetClientSize(clientWidth, clientHeight);
    ASSERT_EQ(clientWidth, 32);
    ASSERT_EQ(clientHeight, 48);
    EXPECT_EQ(m_Device->CheckDevice(), 3);
    ASSERT_EQ(m_Device->Reset(), 1);
    EXPECT_EQ(m_Device->CheckDevice(), 1);
    uint32 width = 0;
    uint32 height = 0;
    m_Device->GetBackBufferSize(width, height);
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(height, 48u);
    D3DSURFACE_DESC description {};
    ASSERT_EQ(m_Device->GetBackBufferSurface()->GetDesc(&description), S_OK);
    EXPECT_EQ(description.Width, 32u);
    EXPECT_EQ(description.Height, 48u);
    Viewport viewport;
    ASSERT_EQ(m_Device->GetViewport(viewport), 1);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 48u);
}

// Follows the stack of target sets by its count. The back buffer is the bottom set and counts as
// 1; a bind to slot 0 pushes a set, a pop removes one, and a pop at the bottom changes nothing.
TEST_F(Direct3D9Test, TargetSets)
{
    CreateDevice();
    IDirect3DDevice9* device = m_Device->GetDevice();
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr),
              S_OK);

    m_Device->BindRenderTarget(target, 1, nullptr);
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 1u) << "slot 1 needs a bound set above the back buffer";
    IDirect3DSurface9* bound = nullptr;
    // Slot 1 must have stayed empty, for which GetRenderTarget gives an error. On success it adds
    // a reference, which is why a surface it hands out is released.
    EXPECT_NE(device->GetRenderTarget(1, &bound), S_OK);
    if (bound)
        bound->Release();
    m_Device->PopRenderTargets();
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 1u);

    CConstantsCache* cache = m_Device->GetConstantsCache();
    CTexture texture;
    // Fills nine texture constants. One bind and pop on slot 0 clears the first eight and leaves
    // the ninth, which shows where the range ends.
    for (int32 i = 0; i < 9; ++i)
        cache->SetTexture(kConstantTexture0 + i, &texture);
    m_Device->BindRenderTarget(target, 0, nullptr);
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 2u);
    ASSERT_EQ(device->GetRenderTarget(0, &bound), S_OK);
    EXPECT_EQ(bound, target);
    bound->Release();
    m_Device->PopRenderTargets();
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 1u);
    for (int32 i = 0; i < 8; ++i)
        EXPECT_EQ(cache->GetConstant(kConstantTexture0 + i)->GetTexture(), nullptr) << i;
    EXPECT_EQ(cache->GetConstant(kConstantTexture0 + 8)->GetTexture(), &texture);
    ASSERT_EQ(device->GetRenderTarget(0, &bound), S_OK);
    EXPECT_EQ(bound, m_Device->GetBackBufferSurface());
    bound->Release();

    // Binding the same target twice makes two sets, 1 + 2 = 3; equal sets are not merged.
    // RestoreBackBufferTargets then drops both at once, where a pop takes one.
    m_Device->BindRenderTarget(target, 0, nullptr);
    m_Device->BindRenderTarget(target, 0, nullptr);
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 3u);
    m_Device->RestoreBackBufferTargets();
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 1u);
    // Unlike the restore, this removes the bottom set too, and with no set left BeginFrame refuses
    // the frame.
    m_Device->UnbindRenderTargets();
    EXPECT_EQ(m_Device->GetTargetSetsInUse(), 0u);
    EXPECT_EQ(m_Device->BeginFrame(1), 0);
    target->Release();
}

TEST_F(Direct3D9Test, GammaRamp)
{
    // For the positive factors the entry is i * 256 * factor, held at 65535. With factor 2 entry
    // 127 is 65024, while 128 would be 65536 and no longer fit a WORD. With factor -1 entry 0
    // stays 0 and the others are 65535.
    const struct
    {
        float m_Factor;
        std::function<WORD(int32)> m_Entry;
    } cases[] = {
        {1.0f, [](int32 i) { return WORD(i * 256); }},
        {2.0f, [](int32 i) { return i >= 128 ? WORD(65535) : WORD(i * 512); }},
        {-1.0f, [](int32 i) { return i == 0 ? WORD(0) : WORD(65535); }},
    };
    CreateDevice();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_Factor);
        m_Device->SetGamma(&test.m_Factor);
        D3DGAMMARAMP ramp {};
        m_Device->GetDevice()->GetGammaRamp(0, &ramp);
        for (int32 i = 0; i < 256; ++i) {
            ASSERT_EQ(ramp.red[i], test.m_Entry(i)) << i;
            ASSERT_EQ(ramp.green[i], ramp.red[i]);
            ASSERT_EQ(ramp.blue[i], ramp.red[i]);
        }
    }
}

// Factor 2 changes the ramp when the capability is there, as the case above shows. D3DGAMMARAMP
// holds only WORD arrays, so no padding can disturb the memcmp.
TEST_F(Direct3D9Test, GammaNeedsTheCapability)
{
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Caps.m_FullScreenGamma = false;
    CScopedTestHooks scoped(&hooks);
    CreateDevice();
    D3DGAMMARAMP before {};
    m_Device->GetDevice()->GetGammaRamp(0, &before);
    const float factor = 2.0f;
    m_Device->SetGamma(&factor);
    D3DGAMMARAMP after {};
    m_Device->GetDevice()->GetGammaRamp(0, &after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
}

// There is nothing to compare: the case passes when each of the three calls returns. A flush that
// waits without a bound would hang here.
TEST_F(Direct3D9Test, FlushEnds)
{
    CreateDevice();
    SetQueryPendingPolls(3);
    m_Device->Flush();
    // A query that never completes ends at the time bound.
    SetQueryPendingPolls(UINT_MAX);
    m_Device->Flush();
    // During a loss the query answers that at once.
    ASSERT_EQ(LoseDevice(m_Device->GetDevice(), 1), S_OK);
    m_Device->Flush();
    SetQueryPendingPolls(0);
}

TEST_F(Direct3D9Test, FrameFromAnotherThreadDrawsNothing)
{
    CreateDevice();
    // The first frame fills the back buffer with black. The clear colour changes only afterwards,
    // so a frame begun on the other thread would show as pixels of the test colour.
    const float black[4] = {0, 0, 0, 1};
    m_Device->SetClearColour(black);
    DrawClearedFrame();
    m_Device->SetClearColour(kTestClearColour);
    // -1 is neither of the answers 0 and 1, so the check shows that the thread really stored one.
    // The join comes before both reads, so answer needs no lock.
    int32 answer = -1;
    std::thread([&] { answer = m_Device->BeginFrame(1); }).join();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(CountOtherPixels(ReadBackBuffer(), 0, 0, 0), 0);
}

TEST_F(Direct3D9Test, DisplayModesSorted)
{
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    // The modes are given out of order and come back by width, then height, then refresh rate:
    // 1024 x 600 goes before 1024 x 768, and of the two 1024 x 768 modes 60 goes before 75.
    hooks.m_DisplayModes = {{1024, 768, 75}, {800, 600, 60}, {1024, 768, 60}, {1024, 600, 60}};
    CScopedTestHooks scoped(&hooks);
    CreateDevice();
    std::vector<DisplayMode> modes;
    m_Device->GetDisplayModes(modes);
    ASSERT_EQ(modes.size(), 4u);
    const uint32 expected[4][3] = {{800, 600, 60}, {1024, 600, 60}, {1024, 768, 60}, {1024, 768, 75}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(modes[i].Width, expected[i][0]);
        EXPECT_EQ(modes[i].Height, expected[i][1]);
        EXPECT_EQ(modes[i].RefreshRate, expected[i][2]);
    }
}

TEST_F(Direct3D9Test, ScreenshotOfTheBackBuffer)
{
    CreateDevice();
    DrawClearedFrame();
    const std::filesystem::path file = QuorTest::TempFile("direct3d9-shot");
    // The null target stands for the back buffer, as the decoded colour confirms.
    m_Device->SaveRenderTargetToFile(nullptr, Platform::Utf8ToUtf16(file.string().c_str()).c_str(), 0, 0);
    Platform::Image::CImage image;
    const bool decoded = QuorTest::DecodePNGFile(file, image);
    std::filesystem::remove(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(image.m_Width, 64);
    EXPECT_EQ(CountOtherPixels(image.Level(0, 0), 255, 63, 127), 0);
}

} // namespace

namespace
{

// Uses plain TEST, as the question is static and needs neither window nor device. Direct3D 10
// stays available in both rows, so its 1 beside a 0 for Direct3D 9 shows that the two are decided
// apart.
TEST(Direct3D9AvailabilityTest, FollowsTheFrontNotALibraryFile)
{
    const struct
    {
        Platform::Gfx::EAvailability m_Front;
        int32 m_Available;
    } cases[] = {
        {Platform::Gfx::EAvailability::Available, 1},
        {Platform::Gfx::EAvailability::Unavailable, 0},
    };
    for (const auto& test : cases) {
        STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
        hooks.m_Fronts.m_D3D9 = test.m_Front;
        hooks.m_Fronts.m_D3D10 = Platform::Gfx::EAvailability::Available;
        CScopedTestHooks scoped(&hooks);
        EXPECT_EQ(CDirect3D9::IsAvailable(), test.m_Available);
        // The tenth version's own front decides for it.
        EXPECT_EQ(CDirect3D10::IsAvailable(), 1);
    }
}

} // namespace

namespace
{

// The matrices are set only in the constants cache and not passed to Project, so a right result
// shows that it reads them from there.
TEST_F(Direct3D9Test, ProjectionUsesTheSharedViewAndProjection)
{
    CreateDevice();
    CConstantsCache* cache = m_Device->GetConstantsCache();
    // The view moves the world by (1, 0, 0); the projection halves x and y.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    const float projection[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    cache->SetMatrices(kConstantMtxView, view, 1);
    cache->SetMatrices(kConstantMtxProj, projection, 1);
    const float world[3] = {0.0f, 1.0f, 0.25f};
    float screen[3] = {};
    // After the projection x maps to (x + 1) / 2 * 64 and y to (1 - y) / 2 * 64 on the 64 x 64
    // back buffer. Depth comes out as the 0.25 it went in with.
    m_Device->Project(world, screen);
    // x: (0 + 1) * 0.5 = 0.5 -> 48; y: 1 * 0.5 = 0.5 -> 16 (y down).
    EXPECT_FLOAT_EQ(screen[0], 48.0f);
    EXPECT_FLOAT_EQ(screen[1], 16.0f);
    EXPECT_FLOAT_EQ(screen[2], 0.25f);
    float back[3] = {};
    m_Device->Unproject(screen, back);
    // A fixed tolerance is used on the way back, because EXPECT_FLOAT_EQ scales with the value and
    // allows next to nothing around the expected 0 of x.
    EXPECT_NEAR(back[0], world[0], 1e-5f);
    EXPECT_NEAR(back[1], world[1], 1e-5f);
    EXPECT_NEAR(back[2], world[2], 1e-5f);
}

} // namespace
