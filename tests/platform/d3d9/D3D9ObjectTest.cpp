/*
 * Tests the IDirect3D9 object and the format index tables behind it: creation, adapter identity,
 * multisample and format support, and display modes. A test first reads the answers the default
 * profile gives, then may fill an STestHooks and install it with CScopedTestHooks for the rest of
 * its scope. The object from the fixture already exists when the hooks go in, yet it must give the
 * new answers, so it may not keep results from creation time. The hooks variable is declared
 * before the scope that takes its address, and so outlives it.
 */
#include "D3D9TestSupport.h"

#include "platform/gfx/Caps.h"
#include "platform/gfx/TestHooks.h"

#include <algorithm>
#include <string>

using namespace Platform::Gfx;
using QuorTest::D3D9Fixture;
using QuorTest::TRef;

using D3D9Object = D3D9Fixture;

TEST(D3D9ObjectCreation, OtherSdkVersionsAndTheOverrideGiveNone)
{
    // The argument is the SDK version, and Direct3D 9 expects 32. Any caller built against 31 must
    // get null and not an object.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    STestHooks hooks = MakeDefaultHooks();
    hooks.m_Fronts.m_D3D9 = EAvailability::Unavailable;
    {
        // The inner block ends the override before the creation below, which must succeed again
        // with the same version 32.
        CScopedTestHooks scoped(&hooks);
        EXPECT_EQ(Direct3DCreate9(32), nullptr);
    }
    TRef<IDirect3D9> made(Direct3DCreate9(32));
    ASSERT_NE(made, nullptr);
    // Creation hands out exactly one reference, so AddRef reports 2 and the matching Release falls
    // back to 1, the one that made still holds.
    EXPECT_EQ(made->AddRef(), 2u);
    EXPECT_EQ(made->Release(), 1u);
}

TEST_F(D3D9Object, AdapterIdentifiersFollowTheProfile)
{
    D3DADAPTER_IDENTIFIER9 identifier;
    ASSERT_EQ(m_Direct3D->GetAdapterCount(), 1u);
    ASSERT_EQ(m_Direct3D->GetAdapterIdentifier(0, 0, &identifier), S_OK);
    // Without hooks the description is the renderer name that the caps probe found, and the vendor
    // is reported as 0.
    EXPECT_EQ(std::string(identifier.Description), ProbeCaps().m_Renderer);
    EXPECT_EQ(identifier.VendorId, 0u);
    EXPECT_EQ(m_Direct3D->GetAdapterIdentifier(1, 0, &identifier), D3DERR_INVALIDCALL);

    STestHooks hooks = MakeDefaultHooks();
    hooks.m_Adapter.m_Description = "Test adapter";
    hooks.m_Adapter.m_VendorId = 0x10DE;
    hooks.m_Adapter.m_DeviceId = 0x0191;
    hooks.m_Adapter.m_ExtraAdapter = "NVIDIA PerfHUD";
    // From here the same object answers from the hooks. The extra adapter raises the count from 1
    // to 2, so index 1, refused above, is now valid and index 2 is the first one refused.
    CScopedTestHooks scoped(&hooks);
    ASSERT_EQ(m_Direct3D->GetAdapterCount(), 2u);
    ASSERT_EQ(m_Direct3D->GetAdapterIdentifier(0, 0, &identifier), S_OK);
    EXPECT_EQ(std::string(identifier.Description), "Test adapter");
    EXPECT_EQ(identifier.VendorId, 0x10DEu);
    EXPECT_EQ(identifier.DeviceId, 0x0191u);
    ASSERT_EQ(m_Direct3D->GetAdapterIdentifier(1, 0, &identifier), S_OK);
    EXPECT_NE(std::string(identifier.Description).find("PerfHUD"), std::string::npos);
    EXPECT_EQ(m_Direct3D->GetAdapterIdentifier(2, 0, &identifier), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Direct3D->GetAdapterIdentifier(0, 0, nullptr), D3DERR_INVALIDCALL);
}

// Colour and depth storage are asked apart, each with the driver's counts.
TEST_F(D3D9Object, MultisampleAnswersFollowTheDriver)
{
    const D3DFORMAT formats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8, D3DFMT_D16};
    // Runs parallel to formats: both 32-bit colour formats ask for storage 5, D24S8 for 2 and D16
    // for 1. The loop takes its bound from formats alone, so a format added there needs its entry
    // here too.
    const uint32 storage[] = {5, 5, 2, 1};
    for (size_t f = 0; f < std::size(formats); ++f) {
        const std::vector<int32>& offered = ProbeCaps().SampleCounts(storage[f]);
        for (uint32 type : {0u, 1u, 2u, 4u, 8u, 16u}) {
            SCOPED_TRACE(std::to_string(formats[f]) + " x" + std::to_string(type));
            // 99 is neither of the expected answers, so a call that leaves levels unwritten fails.
            // A refusal has to write 0.
            DWORD levels = 99;
            HRESULT result = m_Direct3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, formats[f], TRUE,
                                                                    D3DMULTISAMPLE_TYPE(type), &levels);
            // Type 0, no multisampling, is accepted whatever the driver offers, and type 1, the
            // non-maskable one, is refused even if the driver lists a count of 1. The others need
            // their count in the list: with {4, 2} offered, 2 and 4 pass while 8 and 16 do not.
            const bool expected = type == 0 || (type > 1 && std::count(offered.begin(), offered.end(), int32(type)));
            EXPECT_EQ(result, expected ? S_OK : D3DERR_NOTAVAILABLE);
            EXPECT_EQ(levels, expected ? 1u : 0u);
        }
    }
    EXPECT_EQ(m_Direct3D->CheckDeviceMultiSampleType(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                                     D3DMULTISAMPLE_NONE, nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(D3D9Object, MultisampleAnswersFromTheProfileTable)
{
    STestHooks hooks = MakeDefaultHooks();
    // Each entry reads storage, samples, levels. {5, 8, 3} gives both colour formats three levels
    // at 8 samples and {2, 8, 3} does so for D24S8. D16 uses storage 1, which has no entry, so it
    // is refused, as is the unlisted count 4. Type 0 needs no entry and has one level.
    hooks.m_Adapter.m_Multisample = {{5, 8, 3}, {2, 8, 3}};
    CScopedTestHooks scoped(&hooks);
    const struct
    {
        D3DFORMAT m_Format;
        uint32 m_Type;
        HRESULT m_Result;
        DWORD m_Levels;
    } cases[] = {
        {D3DFMT_X8R8G8B8, 8, S_OK, 3},  {D3DFMT_A8R8G8B8, 8, S_OK, 3},  {D3DFMT_D24S8, 8, S_OK, 3},
        {D3DFMT_X8R8G8B8, 4, D3DERR_NOTAVAILABLE, 0}, {D3DFMT_D16, 8, D3DERR_NOTAVAILABLE, 0},
        {D3DFMT_X8R8G8B8, 0, S_OK, 1},
    };
    for (const auto& c : cases) {
        DWORD levels = 99;
        EXPECT_EQ(m_Direct3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, c.m_Format, TRUE,
                                                         D3DMULTISAMPLE_TYPE(c.m_Type), &levels),
                  c.m_Result)
            << c.m_Format << " x" << c.m_Type;
        EXPECT_EQ(levels, c.m_Levels);
    }
}

TEST_F(D3D9Object, FormatChecksByUsage)
{
    // The usage decides as much as the format. NULL holds no data, so it passes only as a render
    // target; D24S8 passes as a texture or depth surface but not as a render target; A8 and DXT1
    // can be sampled but not drawn to. UNKNOWN and a number that is no format are refused with
    // NOTAVAILABLE, not INVALIDCALL.
    const struct
    {
        DWORD m_Usage;
        D3DFORMAT m_Format;
        HRESULT m_Result;
    } cases[] = {
        {0, D3DFMT_A8R8G8B8, S_OK},
        {0, D3DFMT_X8R8G8B8, S_OK},
        {0, D3DFMT_DXT1, S_OK},
        {0, D3DFMT_DXT5, S_OK},
        {0, D3DFMT_A8, S_OK},
        {0, D3DFMT_A8L8, S_OK},
        {0, D3DFMT_R5G6B5, S_OK},
        {0, D3DFMT_A16B16G16R16F, S_OK},
        {0, D3DFMT_D24S8, S_OK},
        {0, D3DFMT_D16, S_OK},
        {0, D3DFMT_NULL, D3DERR_NOTAVAILABLE},
        {0, D3DFMT_UNKNOWN, D3DERR_NOTAVAILABLE},
        {0, D3DFORMAT(12345), D3DERR_NOTAVAILABLE},
        {D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, S_OK},
        {D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, S_OK},
        {D3DUSAGE_RENDERTARGET, D3DFMT_NULL, S_OK},
        {D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F, S_OK},
        {D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_FILTER, D3DFMT_A32B32G32R32F, S_OK},
        {D3DUSAGE_RENDERTARGET, D3DFMT_A8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_RENDERTARGET, D3DFMT_D24S8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DFMT_D16, S_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, S_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DFMT_D32, S_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DFMT_NULL, D3DERR_NOTAVAILABLE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_Direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.m_Usage, D3DRTYPE_TEXTURE,
                                                c.m_Format),
                  c.m_Result)
            << "usage " << c.m_Usage << " format " << c.m_Format;
    }
    // A8 passed on adapter 0 above, so the adapter index alone causes this failure, and it has a
    // different code from an unsupported format.
    EXPECT_EQ(m_Direct3D->CheckDeviceFormat(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8),
              D3DERR_INVALIDCALL);

    // A switched-off A8 leaves A8L8 to fall back on.
    STestHooks hooks = MakeDefaultHooks();
    // The refusal lists hold the engine's own format numbers, not D3DFORMAT values: 8 switches off
    // A8 as a texture, and 2 switches off D24S8 as a depth format.
    hooks.m_Caps.m_RefusedTextureFormats = {8};
    hooks.m_Caps.m_RefusedDepthStencilFormats = {2};
    CScopedTestHooks scoped(&hooks);
    EXPECT_EQ(m_Direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_Direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8L8),
              S_OK);
    EXPECT_EQ(m_Direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                            D3DRTYPE_SURFACE, D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);
}

// The mapping is not one to one. R16F is reached from both 10 and 17 but maps back to 10, UNKNOWN
// maps to 0, and a format outside the table gives -1. In the other direction, an index without a
// format, such as 18 or 21, gives UNKNOWN.
TEST(D3D9ObjectFormats, IndicesAndFormatsMapBothWays)
{
    EXPECT_EQ(GetDeviceFormatIndex(D3DFMT_R16F), 10);
    EXPECT_EQ(GetDeviceFormatIndex(D3DFMT_UNKNOWN), 0);
    EXPECT_EQ(GetDeviceFormatIndex(D3DFMT_NULL), 16);
    EXPECT_EQ(GetDeviceFormatIndex(D3DFMT_A8L8), 20);
    EXPECT_EQ(GetDeviceFormatIndex(D3DFORMAT(12345)), -1);
    EXPECT_EQ(GetD3D9Format(17), D3DFMT_R16F);
    EXPECT_EQ(GetD3D9Format(18), D3DFMT_UNKNOWN);
    EXPECT_EQ(GetD3D9Format(21), D3DFMT_UNKNOWN);
    for (uint32 index = 1; index <= 20; ++index) {
        // These two cannot make the round trip: 17 comes back as 10, and 18 gives UNKNOWN, which
        // comes back as 0.
        if (index != 17 && index != 18) {
            EXPECT_EQ(uint32(GetDeviceFormatIndex(GetD3D9Format(index))), index);
        }
    }
}

TEST_F(D3D9Object, HeadlessDisplayModesAreTheProfilesList)
{
    ASSERT_EQ(m_Direct3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 6u);
    EXPECT_EQ(m_Direct3D->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 6u);
    // The count has no way to report an error, so an unsupported format or adapter shows as 0
    // modes. EnumAdapterModes below returns INVALIDCALL instead.
    EXPECT_EQ(m_Direct3D->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);
    EXPECT_EQ(m_Direct3D->GetAdapterModeCount(1, D3DFMT_X8R8G8B8), 0u);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(m_Direct3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &mode), S_OK);
    EXPECT_EQ(mode.Width, 640u);
    EXPECT_EQ(mode.Height, 480u);
    EXPECT_EQ(mode.RefreshRate, 60u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    ASSERT_EQ(m_Direct3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 5, &mode), S_OK);
    EXPECT_EQ(mode.Width, 1920u);
    // With six modes the valid indices are 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(m_Direct3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 6, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Direct3D->EnumAdapterModes(0, D3DFMT_D16, 0, &mode), D3DERR_INVALIDCALL);

    STestHooks hooks = MakeDefaultHooks();
    // The hook's list replaces the profile's six modes and is not added to them, hence a count of
    // 1.
    hooks.m_DisplayModes = {{1024, 768, 75}};
    CScopedTestHooks scoped(&hooks);
    ASSERT_EQ(m_Direct3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 1u);
    ASSERT_EQ(m_Direct3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &mode), S_OK);
    EXPECT_EQ(mode.RefreshRate, 75u);
}
