/*
 * Checks what clears, target binding and StretchRect do to surfaces of a 64 x 64 device, mostly by
 * reading the stored bytes back. Each case makes its own device with MakeDevice, binds or creates
 * surfaces, changes them with Clear or StretchRect and then compares the result of Read through
 * Pixel or CountOther or byte by byte. Nothing is drawn with programs, so a wrong colour points at
 * the clear, the copy or the readback. Refused calls are checked beside the accepted ones, by
 * their exact result code.
 */
#include "D3D9TestSupport.h"

#include "platform/gfx/Caps.h"
#include "platform/gfx/TestHooks.h"
#include "tests/platform/gfx/PngDecode.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Platform::Gfx;
using QuorTest::TRef;

using D3D9Surface = QuorTest::D3D9Fixture;

namespace
{

// Both colours are opaque because CountOther compares all four bytes, alpha included: kGreen reads
// back as 0, 255, 0, 255 in memory.
const D3DCOLOR kGreen = D3DCOLOR_ARGB(255, 0, 255, 0);
const D3DCOLOR kRed = D3DCOLOR_ARGB(255, 255, 0, 0);

// Asserted before the multisampled cases make their device, so a driver without 4 samples fails
// them with a clear message and not at a later create call.
bool DriverOffers4Samples()
{
    const std::vector<int32>& counts = ProbeCaps().SampleCounts(5);
    return std::find(counts.begin(), counts.end(), 4) != counts.end();
}

} // namespace

TEST_F(D3D9Surface, ClearStoresThePackedBytesAndSavesThemAsPNG)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    // Red 127 and blue 255 differ, so swapped channels would show: 0xFF7F3FFF is stored low byte
    // first as 255, 63, 127, 255.
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF7F3FFF, 1, 0),
              S_OK);
    TRef<IDirect3DSurface9> back = BackBuffer();
    std::vector<uint8> bytes = Read(back.get());
    // Fatal on purpose, as the loop below reads four bytes at a time and relies on a whole number
    // of pixels.
    ASSERT_EQ(bytes.size(), 4096u * 4u);
    int wrong = 0;
    for (size_t i = 0; i < bytes.size(); i += 4)
        wrong += bytes[i] != 255 || bytes[i + 1] != 63 || bytes[i + 2] != 127 || bytes[i + 3] != 255;
    EXPECT_EQ(wrong, 0);

    // The process id keeps test processes that run at the same time from writing to the same file.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quor-d3d9-" + std::to_string(getpid()) + ".png");
    ASSERT_EQ(SaveSurfacePNG(back.get(), path.string()), S_OK);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function instead of a vector.
    std::vector<uint8> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The bytes are in memory by now, so the file is removed before a failed size check can end
    // the case.
    std::filesystem::remove(path);
    QuorTest::SDecodedPNG decoded = QuorTest::DecodePNG(file);
    ASSERT_EQ(decoded.m_Width, 64u);
    ASSERT_EQ(decoded.m_Height, 64u);
    wrong = 0;
    // The PNG holds R, G, B where the surface holds B, G, R, so the same colour is expected here
    // as 127, 63, 255. Alpha is not compared.
    for (size_t i = 0; i < decoded.m_Pixels.size(); i += 4)
        wrong += decoded.m_Pixels[i] != 127 || decoded.m_Pixels[i + 1] != 63 || decoded.m_Pixels[i + 2] != 255;
    EXPECT_EQ(wrong, 0);
}

TEST_F(D3D9Surface, ClearsStayInsideTheViewport)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1, 0), S_OK);
    // Starts at 16 and spans 32, so it covers pixels 16 to 47 on both axes; 48 is the first one
    // outside.
    D3DVIEWPORT9 viewport{16, 16, 32, 32, 0, 1};
    ASSERT_EQ(m_Device->SetViewport(&viewport), S_OK);
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1, 0), S_OK);
    TRef<IDirect3DSurface9> back = BackBuffer();
    std::vector<uint8> bytes = Read(back.get());
    // The probes sit on both sides of the viewport's edges, which catches an error of one pixel.
    // (47, 15) is inside in x but outside in y, so each axis has to be clipped by itself.
    const struct
    {
        int32 m_X, m_Y;
        D3DCOLOR m_Colour;
    } pixels[] = {{15, 15, kGreen}, {48, 48, kGreen}, {16, 16, kRed}, {47, 47, kRed}, {47, 15, kGreen}, {0, 63, kGreen}};
    for (const auto& p : pixels)
        EXPECT_EQ(Pixel(bytes, 64, p.m_X, p.m_Y), p.m_Colour) << p.m_X << ", " << p.m_Y;
    EXPECT_EQ(CountOther(bytes, kRed), 4096 - 32 * 32);

    // Rectangles are clipped to the viewport too.
    const D3DRECT rects[] = {{0, 0, 20, 20}, {60, 60, 64, 64}};
    // The first rectangle shrinks to pixels 16 to 19 on each axis. The second misses the viewport
    // entirely and clears nothing, yet the call still succeeds.
    ASSERT_EQ(m_Device->Clear(2, rects, D3DCLEAR_TARGET, 0xFF000000, 1, 0), S_OK);
    bytes = Read(back.get());
    EXPECT_EQ(Pixel(bytes, 64, 17, 17), 0xFF000000u);
    // Right and bottom edges are exclusive, so pixel 20 keeps the red of the earlier clear.
    EXPECT_EQ(Pixel(bytes, 64, 20, 20), kRed);
    EXPECT_EQ(Pixel(bytes, 64, 10, 10), kGreen);
    EXPECT_EQ(Pixel(bytes, 64, 62, 62), kGreen);

    // Spans x from 40 to 72 on a target 64 wide, so it is refused.
    D3DVIEWPORT9 outside{40, 0, 32, 32, 0, 1};
    EXPECT_EQ(m_Device->SetViewport(&outside), D3DERR_INVALIDCALL);
    // A rectangle count without an array is refused; a null array goes with a count of 0.
    EXPECT_EQ(m_Device->Clear(1, nullptr, D3DCLEAR_TARGET, kRed, 1, 0), D3DERR_INVALIDCALL);
}

TEST_F(D3D9Surface, DepthClearsNeedADepthSurface)
{
    // D3DFMT_UNKNOWN makes Parameters switch the automatic depth surface off.
    ASSERT_EQ(MakeDevice(Parameters(D3DFMT_UNKNOWN)), S_OK);
    IDirect3DSurface9* depth = nullptr;
    EXPECT_EQ(m_Device->GetDepthStencilSurface(&depth), D3DERR_NOTFOUND);
    // One flag that cannot be met refuses the call even though the target flag alone would pass,
    // as the last line of this case shows.
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRed, 1, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_STENCIL, kRed, 1, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1, 0), S_OK);
}

TEST_F(D3D9Surface, RenderTargetsBindAndTakeTheViewport)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    // Width and height differ so that swapping them anywhere would be noticed.
    TRef<IDirect3DSurface9> target = RenderTarget(32, 16);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(target->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 16u);
    ASSERT_EQ(m_Device->SetRenderTarget(0, target.get()), S_OK);
    D3DVIEWPORT9 viewport;
    // No viewport was set here: binding target 0 alone has to set it to the size of the new
    // target.
    ASSERT_EQ(m_Device->GetViewport(&viewport), S_OK);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 16u);
    // The 64 x 64 depth surface still fits; the clear reaches the target only.
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRed, 1, 0), S_OK);
    EXPECT_EQ(CountOther(Read(target.get()), kRed), 0);

    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(m_Device->GetDepthStencilSurface(&depth), S_OK);
    // The getter hands out a reference of its own, which this releases at the end of the case.
    TRef<IDirect3DSurface9> depthRef(depth);
    // Slot 0 must hold a target, index 4 is past the last slot, and slot 1 exists but does not
    // take a depth surface.
    EXPECT_EQ(m_Device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->SetRenderTarget(4, target.get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->SetRenderTarget(1, depth), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->SetDepthStencilSurface(target.get()), D3DERR_INVALIDCALL);
    IDirect3DSurface9* second = nullptr;
    // An empty slot answers D3DERR_NOTFOUND, an index out of range D3DERR_INVALIDCALL.
    EXPECT_EQ(m_Device->GetRenderTarget(1, &second), D3DERR_NOTFOUND);
    EXPECT_EQ(m_Device->GetRenderTarget(4, &second), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->CreateRenderTarget(0, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &second, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->CreateRenderTarget(16, 16, D3DFMT_DXT1, D3DMULTISAMPLE_NONE, 0, FALSE, &second, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->CreateDepthStencilSurface(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &second,
                                                  nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(D3D9Surface, ANullTargetClearsDepthOnly)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    // Gives the back buffer a known content while it is still bound, so that a later red pixel in
    // it would betray a stray clear.
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1, 0), S_OK);
    TRef<IDirect3DSurface9> none = RenderTarget(64, 64, D3DFMT_NULL);
    ASSERT_NE(none, nullptr);
    TRef<IDirect3DSurface9> depthRef = DepthSurface(64, 64);
    IDirect3DSurface9* depth = depthRef.get();
    ASSERT_NE(depth, nullptr);
    ASSERT_EQ(m_Device->SetRenderTarget(0, none.get()), S_OK);
    ASSERT_EQ(m_Device->SetDepthStencilSurface(depth), S_OK);
    // Compared as a difference, since the green clear above has already been counted. Clearing
    // colour and depth together must add one, not two.
    const uint64 clears = GetCounters().m_Clears.load();
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRed, 0.25f, 0), S_OK);
    EXPECT_EQ(GetCounters().m_Clears.load(), clears + 1);
    // Nothing reached a colour buffer, and the surface has none to read.
    TRef<IDirect3DSurface9> back = BackBuffer();
    EXPECT_EQ(CountOther(Read(back.get()), kGreen), 0);
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    // Calls ReadSurface directly because Read expects success.
    EXPECT_EQ(ReadSurface(none.get(), bytes, width, height), D3DERR_INVALIDCALL);
    EXPECT_EQ(ReadSurface(depth, bytes, width, height), D3DERR_INVALIDCALL);
}

TEST_F(D3D9Surface, MismatchedSampleCountsRefuseTheClear)
{
    ASSERT_TRUE(DriverOffers4Samples()) << "needs 4 samples for RGBA8";
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    TRef<IDirect3DSurface9> target = RenderTarget(64, 64, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_4_SAMPLES);
    ASSERT_NE(target, nullptr);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(target->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    ASSERT_EQ(m_Device->SetRenderTarget(0, target.get()), S_OK);
    // The automatic depth surface has one sample per pixel and the target four, so the pair cannot
    // be cleared together.
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRed, 1, 0), D3DERR_INVALIDCALL);
    // With no depth surface bound there is no second sample count to disagree, and the same target
    // clears.
    ASSERT_EQ(m_Device->SetDepthStencilSurface(nullptr), S_OK);
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1, 0), S_OK);
    EXPECT_EQ(CountOther(Read(target.get()), kRed), 0);
}

TEST_F(D3D9Surface, StretchRectCopiesScalesAndResolves)
{
    ASSERT_TRUE(DriverOffers4Samples()) << "needs 4 samples for RGBA8";
    ASSERT_EQ(MakeDevice(Parameters(D3DFMT_D24S8, D3DMULTISAMPLE_4_SAMPLES)), S_OK);
    TRef<IDirect3DSurface9> big = RenderTarget(64, 64);
    TRef<IDirect3DSurface9> small = RenderTarget(32, 32);
    ASSERT_TRUE(big && small);
    ASSERT_EQ(m_Device->SetRenderTarget(0, big.get()), S_OK);
    // The device was made with 4 samples, so its depth surface would not match the single-sampled
    // target.
    ASSERT_EQ(m_Device->SetDepthStencilSurface(nullptr), S_OK);
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1, 0), S_OK);
    // Null rectangles mean the whole surface, so 64 x 64 shrinks to 32 x 32. The red left in small
    // is needed again by the partial copy below.
    ASSERT_EQ(m_Device->StretchRect(big.get(), nullptr, small.get(), nullptr, D3DTEXF_POINT), S_OK);
    EXPECT_EQ(CountOther(Read(small.get()), kRed), 0);

    // The 4-sample back buffer resolves into a target of its size.
    TRef<IDirect3DSurface9> back = BackBuffer();
    TRef<IDirect3DSurface9> depthRef = DepthSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_4_SAMPLES);
    IDirect3DSurface9* depth = depthRef.get();
    ASSERT_NE(depth, nullptr);
    ASSERT_EQ(m_Device->SetRenderTarget(0, back.get()), S_OK);
    ASSERT_EQ(m_Device->SetDepthStencilSurface(depth), S_OK);
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGreen, 1, 0), S_OK);
    // big was red until now, so any green in it must come from the resolve.
    ASSERT_EQ(m_Device->StretchRect(back.get(), nullptr, big.get(), nullptr, D3DTEXF_NONE), S_OK);
    EXPECT_EQ(CountOther(Read(big.get()), kGreen), 0);

    // A part of it into a part, linear.
    RECT from{0, 0, 16, 16};
    // Covers pixels 16 to 31 of small: (20, 20) turns green while (4, 4) keeps its red.
    RECT to{16, 16, 32, 32};
    ASSERT_EQ(m_Device->StretchRect(big.get(), &from, small.get(), &to, D3DTEXF_LINEAR), S_OK);
    std::vector<uint8> bytes = Read(small.get());
    EXPECT_EQ(Pixel(bytes, 32, 20, 20), kGreen);
    EXPECT_EQ(Pixel(bytes, 32, 4, 4), kRed);

    // One pixel wider than the 64-pixel source.
    RECT outside{0, 0, 65, 64};
    EXPECT_EQ(m_Device->StretchRect(big.get(), &outside, small.get(), nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->StretchRect(back.get(), nullptr, small.get(), nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL)
        << "a multisampled source does not stretch";
    EXPECT_EQ(m_Device->StretchRect(small.get(), nullptr, back.get(), nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL)
        << "a multisampled destination takes no copy";
    EXPECT_EQ(m_Device->StretchRect(depth, nullptr, big.get(), nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->StretchRect(big.get(), nullptr, big.get(), nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->StretchRect(big.get(), nullptr, small.get(), nullptr, D3DTEXTUREFILTERTYPE(7)),
              D3DERR_INVALIDCALL);
}
