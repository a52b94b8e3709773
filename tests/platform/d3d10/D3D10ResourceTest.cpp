/*
 * Checks how the device creates, maps, updates, copies and resolves buffers and textures, and
 * which requests it turns down. Creation and mapping rules are tables of descriptions with the
 * result each must give. Data tests write a known pattern, bring the texture back through a
 * staging copy and compare bytes. Update and copy calls return nothing, so their refusals are read
 * from a per-device counter that must rise by one.
 */
#include "D3D10TestSupport.h"

#include "platform/gfx/Caps.h"
#include "platform/gfx/TestHooks.h"

#include <algorithm>

namespace QuorTest
{

using namespace Platform::Gfx;

// Clears to float colours and compares each byte of the back buffer, which fixes both the rounding
// and the R, G, B, A byte order.
TEST_F(D3D10Fixture, D3D10ClearsRoundFloatsAndReadRGBA)
{
    ASSERT_EQ(MakeSwapChain(SwapChainDesc()), S_OK);
    struct SCase
    {
        float m_Colour[4];
        uint8 m_Bytes[4];
    };
    // Values are rounded to the nearest byte: 0.5 * 255 = 127.5 becomes 128 and 0.25 * 255 = 63.75
    // becomes 64. Truncation would give 127 and 63, while the first row comes out whole at 51 and
    // 102.
    const SCase cases[] = {
        {{0.2f, 0.4f, 1, 1}, {51, 102, 255, 255}},
        {{0.5f, 0.25f, 1, 1}, {128, 64, 255, 255}},
    };
    for (const SCase& c : cases) {
        auto back = BackBuffer();
        auto view = TargetView(back.get());
        m_Device->ClearRenderTargetView(view.get(), c.m_Colour);
        const std::vector<uint8> bytes = ReadThroughStaging(back.get());
        ASSERT_EQ(bytes.size(), 64u * 64u * 4u);
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], c.m_Bytes[i % 4]) << "byte " << i;
    }
}

// Each row differs from an accepted one in usage, bind flags, CPU access or size, so a wrong
// result points at a single rule.
TEST_F(D3D10Fixture, D3D10BufferCreationTable)
{
    // m_What names the row in a failure message, and m_Initial says whether the data below is
    // passed.
    struct SCase
    {
        const char* m_What;
        D3D10_BUFFER_DESC m_Desc;
        bool m_Initial;
        HRESULT m_Result;
    };
    // Immutable needs its data at creation, dynamic needs CPU write and nothing else, default
    // takes no CPU access, and staging takes no bind flags. A constant buffer's size must be a
    // multiple of 16, so 32 passes and 20 does not, and it cannot be combined with another
    // binding.
    const SCase cases[] = {
        {"default vertex", {64, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0}, false, S_OK},
        {"default index", {64, D3D10_USAGE_DEFAULT, D3D10_BIND_INDEX_BUFFER, 0, 0}, false, S_OK},
        {"immutable with data", {64, D3D10_USAGE_IMMUTABLE, D3D10_BIND_VERTEX_BUFFER, 0, 0}, true, S_OK},
        {"immutable without data", {64, D3D10_USAGE_IMMUTABLE, D3D10_BIND_VERTEX_BUFFER, 0, 0}, false, E_INVALIDARG},
        {"dynamic write", {64, D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER, D3D10_CPU_ACCESS_WRITE, 0}, false, S_OK},
        {"dynamic without write", {64, D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER, 0, 0}, false, E_INVALIDARG},
        {"dynamic read", {64, D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER, D3D10_CPU_ACCESS_READ, 0}, false,
         E_INVALIDARG},
        {"default with cpu access", {64, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, D3D10_CPU_ACCESS_WRITE, 0},
         false, E_INVALIDARG},
        {"staging read", {64, D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ, 0}, false, S_OK},
        {"staging bound", {64, D3D10_USAGE_STAGING, D3D10_BIND_VERTEX_BUFFER, D3D10_CPU_ACCESS_READ, 0}, false,
         E_INVALIDARG},
        {"constant 16", {32, D3D10_USAGE_DEFAULT, D3D10_BIND_CONSTANT_BUFFER, 0, 0}, false, S_OK},
        {"constant 20", {20, D3D10_USAGE_DEFAULT, D3D10_BIND_CONSTANT_BUFFER, 0, 0}, false, E_INVALIDARG},
        {"constant and vertex", {32, D3D10_USAGE_DEFAULT, D3D10_BIND_CONSTANT_BUFFER | D3D10_BIND_VERTEX_BUFFER, 0, 0},
         false, E_INVALIDARG},
        {"render target", {64, D3D10_USAGE_DEFAULT, D3D10_BIND_RENDER_TARGET, 0, 0}, false, E_INVALIDARG},
        {"zero bytes", {0, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0}, false, E_INVALIDARG},
    };
    // As large as the 64-byte buffer of the row that passes initial data, since creation reads the
    // buffer's full size from it.
    std::vector<uint8> data(64, 7);
    const D3D10_SUBRESOURCE_DATA initial{data.data(), 0, 0};
    for (const SCase& c : cases) {
        // Starts as null, so the check below can tell that a refused call handed out no buffer.
        ID3D10Buffer* buffer = nullptr;
        EXPECT_EQ(m_Device->CreateBuffer(&c.m_Desc, c.m_Initial ? &initial : nullptr, &buffer), c.m_Result)
            << c.m_What;
        EXPECT_EQ(buffer != nullptr, c.m_Result == S_OK) << c.m_What;
        if (buffer)
            buffer->Release();
    }
}

// The allowed map type depends on the usage, and for staging also on the CPU access asked for. The
// second half follows the written bytes into the GPU's storage.
TEST_F(D3D10Fixture, D3D10BufferMapsByUsage)
{
    struct SCase
    {
        D3D10_USAGE m_Usage;
        UINT m_Bind;
        UINT m_Cpu;
        D3D10_MAP m_Map;
        HRESULT m_Result;
    };
    const UINT rw = D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE;
    // Of the rows here, a dynamic buffer takes WRITE_DISCARD but not plain WRITE. Staging takes
    // what its access flags cover: read-only access refuses WRITE, and even full access refuses
    // WRITE_DISCARD. A default buffer refuses to map.
    const SCase cases[] = {
        {D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER, D3D10_CPU_ACCESS_WRITE, D3D10_MAP_WRITE_DISCARD, S_OK},
        {D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER, D3D10_CPU_ACCESS_WRITE, D3D10_MAP_WRITE, E_INVALIDARG},
        {D3D10_USAGE_STAGING, 0, rw, D3D10_MAP_READ_WRITE, S_OK},
        {D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ, D3D10_MAP_WRITE, E_INVALIDARG},
        {D3D10_USAGE_STAGING, 0, rw, D3D10_MAP_WRITE_DISCARD, E_INVALIDARG},
        {D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, D3D10_MAP_WRITE_DISCARD, E_INVALIDARG},
    };
    for (const SCase& c : cases) {
        const D3D10_BUFFER_DESC desc{64, c.m_Usage, c.m_Bind, c.m_Cpu, 0};
        ID3D10Buffer* buffer = nullptr;
        // ASSERT, because every description in this table is valid and the map under test needs a
        // buffer.
        ASSERT_EQ(m_Device->CreateBuffer(&desc, nullptr, &buffer), S_OK);
        TRef10<ID3D10Buffer> held(buffer);
        void* data = nullptr;
        // The usage and map type are streamed out as numbers to identify the failing row.
        EXPECT_EQ(buffer->Map(c.m_Map, 0, &data), c.m_Result) << int(c.m_Usage) << " " << int(c.m_Map);
        EXPECT_EQ(data != nullptr, c.m_Result == S_OK);
        // Unmaps just the maps that succeeded, before the holder releases the buffer at the end of
        // the round.
        if (data)
            buffer->Unmap();
    }
    // A dynamic map reaches the GPU at Unmap.
    const D3D10_BUFFER_DESC desc{16, D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER, D3D10_CPU_ACCESS_WRITE, 0};
    ID3D10Buffer* buffer = nullptr;
    ASSERT_EQ(m_Device->CreateBuffer(&desc, nullptr, &buffer), S_OK);
    TRef10<ID3D10Buffer> held(buffer);
    void* data = nullptr;
    ASSERT_EQ(buffer->Map(D3D10_MAP_WRITE_DISCARD, 0, &data), S_OK);
    std::fill_n(static_cast<uint8*>(data), 16, uint8(0xA5));
    buffer->Unmap();
    uint8 gpu[16] = {};
    // Reads the storage behind the interface, because a dynamic buffer cannot be created with CPU
    // read access. Reading after Unmap shows that the bytes arrived there and not merely in the
    // mapped memory.
    ASSERT_TRUE(dynamic_cast<D3D10Front::CBuffer10*>(buffer)->GetStorage()->Read(0, 16, gpu));
    EXPECT_TRUE(std::all_of(std::begin(gpu), std::end(gpu), [](uint8 b) { return b == 0xA5; }));
}

// The texture counterpart of the buffer table, with formats, mip levels, array slices, cube flag
// and sample count added to the rules.
TEST_F(D3D10Fixture, D3D10TextureCreationTable)
{
    struct SCase
    {
        const char* m_What;
        D3D10_TEXTURE2D_DESC m_Desc;
        bool m_Initial;
        HRESULT m_Result;
    };
    // Builds a 16 x 16 description. The defaults stand for the plain case of one level, one slice,
    // one sample and no CPU access, so a row spells out just what it is about.
    auto desc = [](DXGI_FORMAT format, D3D10_USAGE usage, UINT bind, UINT cpu = 0, UINT levels = 1,
                   UINT array = 1, UINT misc = 0, UINT samples = 1) {
        D3D10_TEXTURE2D_DESC d = TextureDesc(16, 16, format, usage, bind, cpu, levels);
        d.ArraySize = array;
        d.MiscFlags = misc;
        d.SampleDesc.Count = samples;
        return d;
    };
    const UINT sr = D3D10_BIND_SHADER_RESOURCE;
    const UINT rt = D3D10_BIND_RENDER_TARGET;
    const UINT ds = D3D10_BIND_DEPTH_STENCIL;
    const UINT cube = D3D10_RESOURCE_MISC_TEXTURECUBE;
    // Zero levels asks for the full chain, 16, 8, 4, 2, 1, which is five; six is refused. A depth
    // texture that is also sampled has to be typeless, a cube needs six slices, a dynamic texture
    // has one level, and a multisampled one has one level too. Depth textures take no initial
    // data, while staging ones do.
    const SCase cases[] = {
        {"colour target", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT, sr | rt), false, S_OK},
        {"full chain", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT, sr, 0, 0), false, S_OK},
        {"too many levels", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT, sr, 0, 6), false, E_INVALIDARG},
        {"typeless D24 depth and sampled", desc(DXGI_FORMAT_R24G8_TYPELESS, D3D10_USAGE_DEFAULT, sr | ds), false, S_OK},
        {"typeless D16", desc(DXGI_FORMAT_R16_TYPELESS, D3D10_USAGE_DEFAULT, sr | ds), false, S_OK},
        {"typeless D32", desc(DXGI_FORMAT_R32_TYPELESS, D3D10_USAGE_DEFAULT, sr | ds), false, S_OK},
        {"typed depth sampled", desc(DXGI_FORMAT_D24_UNORM_S8_UINT, D3D10_USAGE_DEFAULT, sr | ds), false,
         E_INVALIDARG},
        {"typed depth", desc(DXGI_FORMAT_D24_UNORM_S8_UINT, D3D10_USAGE_DEFAULT, ds), false, S_OK},
        {"colour as depth", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT, ds), false, E_INVALIDARG},
        {"target and depth", desc(DXGI_FORMAT_R24G8_TYPELESS, D3D10_USAGE_DEFAULT, rt | ds), false, E_INVALIDARG},
        {"compressed target", desc(DXGI_FORMAT_BC1_UNORM, D3D10_USAGE_DEFAULT, sr | rt), false, E_INVALIDARG},
        {"compressed", desc(DXGI_FORMAT_BC3_UNORM, D3D10_USAGE_DEFAULT, sr), false, S_OK},
        {"cube", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT, sr | rt, 0, 1, 6, cube), false, S_OK},
        // The depth texture of a cube target with the cube flag and one slice.
        {"cube of one slice", desc(DXGI_FORMAT_R24G8_TYPELESS, D3D10_USAGE_DEFAULT, ds, 0, 1, 1, cube), false,
         E_INVALIDARG},
        {"immutable with data", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_IMMUTABLE, sr), true, S_OK},
        {"immutable without data", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_IMMUTABLE, sr), false, E_INVALIDARG},
        {"immutable target", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_IMMUTABLE, sr | rt), true, E_INVALIDARG},
        {"dynamic", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DYNAMIC, sr, D3D10_CPU_ACCESS_WRITE), false, S_OK},
        {"dynamic of two levels", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DYNAMIC, sr, D3D10_CPU_ACCESS_WRITE, 2),
         false, E_INVALIDARG},
        {"dynamic target", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DYNAMIC, rt, D3D10_CPU_ACCESS_WRITE), false,
         E_INVALIDARG},
        {"staging", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ), false, S_OK},
        {"staging bound", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_STAGING, sr, D3D10_CPU_ACCESS_READ), false,
         E_INVALIDARG},
        {"staging without access", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_STAGING, 0), false, E_INVALIDARG},
        {"multisampled levels", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT, rt, 0, 2, 1, 0, 4), false,
         E_INVALIDARG},
        {"sample count 3", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT, rt, 0, 1, 1, 0, 3), false,
         E_INVALIDARG},
        {"view format only", desc(DXGI_FORMAT_R24_UNORM_X8_TYPELESS, D3D10_USAGE_DEFAULT, sr), false, E_INVALIDARG},
        {"depth with data", desc(DXGI_FORMAT_R24G8_TYPELESS, D3D10_USAGE_DEFAULT, sr | ds), true, E_INVALIDARG},
        {"staging with data", desc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ), true,
         S_OK},
    };
    // 16 rows of 16 four-byte texels, hence the pitch of 64 below. The rows that pass data all use
    // four-byte formats.
    std::vector<uint8> data(16 * 16 * 4, 9);
    const D3D10_SUBRESOURCE_DATA initial{data.data(), 64, 0};
    for (const SCase& c : cases) {
        ID3D10Texture2D* texture = nullptr;
        EXPECT_EQ(m_Device->CreateTexture2D(&c.m_Desc, c.m_Initial ? &initial : nullptr, &texture), c.m_Result)
            << c.m_What;
        EXPECT_EQ(texture != nullptr, c.m_Result == S_OK) << c.m_What;
        if (texture) {
            D3D10_TEXTURE2D_DESC made{};
            texture->GetDesc(&made);
            // The description read back holds the actual number of levels, not the zero that was
            // asked for.
            if (c.m_Desc.MipLevels == 0) {
                EXPECT_EQ(made.MipLevels, 5u) << c.m_What;
            }
            texture->Release();
        }
    }
}

// A typeless texture gets its meaning from the view, so each format is tried both as a sampled
// view and as a depth view of the same texture. The rest covers cube faces and the default view of
// a cube.
TEST_F(D3D10Fixture, D3D10ViewFormatsMustFitTheResource)
{
    auto depth = MakeTexture(TextureDesc(16, 16, DXGI_FORMAT_R24G8_TYPELESS, D3D10_USAGE_DEFAULT,
                                         D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_DEPTH_STENCIL));
    struct SCase
    {
        DXGI_FORMAT m_Format;
        HRESULT m_Sampled;
        HRESULT m_Depth;
    };
    // The R24 format reads the depth part and fits sampling alone; the D24 format fits the depth
    // view alone. R32_FLOAT is also 32 bits wide but belongs to another typeless family. UNKNOWN
    // means the resource's own format, which is typeless here and so cannot be viewed.
    for (const SCase& c : {SCase{DXGI_FORMAT_R24_UNORM_X8_TYPELESS, S_OK, E_INVALIDARG},
                           SCase{DXGI_FORMAT_D24_UNORM_S8_UINT, E_INVALIDARG, S_OK},
                           SCase{DXGI_FORMAT_R32_FLOAT, E_INVALIDARG, E_INVALIDARG},
                           SCase{DXGI_FORMAT_UNKNOWN, E_INVALIDARG, E_INVALIDARG}}) {
        D3D10_SHADER_RESOURCE_VIEW_DESC sampled{};
        sampled.Format = c.m_Format;
        sampled.ViewDimension = D3D10_SRV_DIMENSION_TEXTURE2D;
        // Most detailed level 0, one level.
        sampled.Texture2D = {0, 1};
        ID3D10ShaderResourceView* view = nullptr;
        EXPECT_EQ(m_Device->CreateShaderResourceView(depth.get(), &sampled, &view), c.m_Sampled) << c.m_Format;
        if (view)
            view->Release();
        D3D10_DEPTH_STENCIL_VIEW_DESC written{};
        written.Format = c.m_Format;
        written.ViewDimension = D3D10_DSV_DIMENSION_TEXTURE2D;
        ID3D10DepthStencilView* depthView = nullptr;
        EXPECT_EQ(m_Device->CreateDepthStencilView(depth.get(), &written, &depthView), c.m_Depth) << c.m_Format;
        if (depthView)
            depthView->Release();
    }
    // A cube face is a one-slice array view.
    D3D10_TEXTURE2D_DESC cubeDesc = TextureDesc(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT,
                                                D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_RENDER_TARGET);
    cubeDesc.ArraySize = 6;
    cubeDesc.MiscFlags = D3D10_RESOURCE_MISC_TEXTURECUBE;
    auto cube = MakeTexture(cubeDesc);
    // Runs to 6 on purpose: faces 0 to 5 exist, and slice 6 is one past the end and must be
    // refused.
    for (UINT face = 0; face < 7; ++face) {
        D3D10_RENDER_TARGET_VIEW_DESC d{};
        d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.ViewDimension = D3D10_RTV_DIMENSION_TEXTURE2DARRAY;
        // Mip level 0, first slice face, one slice.
        d.Texture2DArray = {0, face, 1};
        ID3D10RenderTargetView* view = nullptr;
        EXPECT_EQ(m_Device->CreateRenderTargetView(cube.get(), &d, &view), face < 6 ? S_OK : E_INVALIDARG) << face;
        if (view)
            view->Release();
    }
    // With no description the cube flag of the texture decides the view, which comes out as a cube
    // and not as an array of six.
    ID3D10ShaderResourceView* cubeView = nullptr;
    ASSERT_EQ(m_Device->CreateShaderResourceView(cube.get(), nullptr, &cubeView), S_OK);
    D3D10_SHADER_RESOURCE_VIEW_DESC made{};
    cubeView->GetDesc(&made);
    EXPECT_EQ(made.ViewDimension, D3D10_SRV_DIMENSION_TEXTURECUBE);
    cubeView->Release();
}

// Writes a small box into a zeroed texture and checks every byte, inside and outside the box, then
// repeats with a box that does not fit.
TEST_F(D3D10Fixture, D3D10UpdateSubresourceWritesOnlyTheBox)
{
    // A known background of zeros, with rows of 8 * 4 = 32 bytes; the box values start at 10, so
    // they stand out from it.
    std::vector<uint8> zero(8 * 8 * 4, 0);
    const D3D10_SUBRESOURCE_DATA initial{zero.data(), 32, 0};
    auto texture = MakeTexture(TextureDesc(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT,
                                           D3D10_BIND_SHADER_RESOURCE),
                               &initial);
    // A 2 x 3 box at (5, 4) from rows of 16 bytes with 8 bytes of padding.
    std::vector<uint8> box(3 * 16, 0);
    // Row 1, byte 3 gets 10 + 8 + 3 = 21 at index 19. The padding stays zero, so an upload that
    // took the rows as tightly packed would bring zeros into the box.
    for (UINT row = 0; row < 3; ++row)
        for (UINT byte = 0; byte < 8; ++byte)
            box[row * 16 + byte] = uint8(10 + row * 8 + byte);
    // The order is left, top, front, right, bottom, back, and the last three are exclusive:
    // columns 5 and 6, rows 4 to 6, one slice.
    const D3D10_BOX region{5, 4, 0, 7, 7, 1};
    m_Device->UpdateSubresource(texture.get(), 0, &region, box.data(), 16, 0);
    const std::vector<uint8> bytes = ReadThroughStaging(texture.get());
    for (UINT y = 0; y < 8; ++y) {
        for (UINT x = 0; x < 8; ++x) {
            const bool inside = x >= 5 && x < 7 && y >= 4 && y < 7;
            for (UINT c = 0; c < 4; ++c) {
                // Pixel (6, 5), channel 2 must be 10 + 1 * 8 + 1 * 4 + 2 = 24, which is byte 6 of
                // source row 1.
                const uint8 expected = inside ? uint8(10 + (y - 4) * 8 + (x - 5) * 4 + c) : 0;
                ASSERT_EQ(bytes[(y * 8 + x) * 4 + c], expected) << x << "," << y;
            }
        }
    }
    // Outside the level: refused, nothing written.
    const uint64 refused = D3D10Front::GetRefusedCalls(m_Device.get());
    // The right edge of 9 passes the level's width of 8. The whole call is refused, not cut down
    // to the part that fits, as the comparison with the earlier bytes shows.
    const D3D10_BOX outside{6, 6, 0, 9, 8, 1};
    m_Device->UpdateSubresource(texture.get(), 0, &outside, box.data(), 16, 0);
    EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + 1);
    EXPECT_EQ(ReadThroughStaging(texture.get()), bytes);
}

// Covers copies in both directions: from the GPU into part of a staging texture, and from a
// staging texture filled at creation to the GPU.
TEST_F(D3D10Fixture, D3D10CopyIntoALargerStagingTextureAtAnOffset)
{
    // Texels hold 1 to 64, so no copied byte can be mistaken for the zeros expected around the
    // copy.
    std::vector<uint8> texels(4 * 4 * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint8(i + 1);
    const D3D10_SUBRESOURCE_DATA initial{texels.data(), 16, 0};
    auto source = MakeTexture(TextureDesc(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT,
                                          D3D10_BIND_SHADER_RESOURCE),
                              &initial);
    auto staging = MakeTexture(TextureDesc(16, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_STAGING, 0,
                                           D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE));
    // The null box takes the whole 4 x 4 source, which lands on columns 8 to 11 and rows 4 to 7.
    m_Device->CopySubresourceRegion(staging.get(), 0, 8, 4, 0, source.get(), 0, nullptr);
    D3D10_MAPPED_TEXTURE2D mapped{};
    ASSERT_EQ(staging->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
    EXPECT_EQ(mapped.RowPitch, 64u);
    const auto* bytes = static_cast<const uint8*>(mapped.pData);
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 16; ++x)
            for (UINT c = 0; c < 4; ++c) {
                // y needs no upper bound, because 4 + 4 already reaches the height of 8.
                const bool inside = x >= 8 && x < 12 && y >= 4;
                // Pixel (9, 5), channel 0 comes from texels[(1 * 4 + 1) * 4] = texels[20], which
                // holds 21. The rest of the staging texture has to read as zero although nothing
                // wrote to it.
                const uint8 expected = inside ? texels[((y - 4) * 4 + (x - 8)) * 4 + c] : 0;
                ASSERT_EQ(bytes[y * 64 + x * 4 + c], expected) << x << "," << y;
            }
    // Unmapped first, so that the mapping cannot be the reason for the refusal counted next.
    staging->Unmap(0);
    // Past the destination: refused.
    const uint64 refused = D3D10Front::GetRefusedCalls(m_Device.get());
    // Columns 14 to 17 would be needed, but the texture ends at 15.
    m_Device->CopySubresourceRegion(staging.get(), 0, 14, 0, 0, source.get(), 0, nullptr);
    EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + 1);
    // Initial data of a staging texture maps back, and it copies to the GPU.
    std::vector<uint8> padded(2 * 24, 0);
    // Two equal rows of 16 bytes, 100 to 115, at offsets 0 and 24. The 8 bytes between them stay
    // zero and would show up in the result if the pitch of 24 were ignored.
    for (UINT i = 0; i < 16; ++i)
        padded[i] = padded[24 + i] = uint8(100 + i);
    const D3D10_SUBRESOURCE_DATA rows{padded.data(), 24, 0};
    auto filled = MakeTexture(TextureDesc(4, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_STAGING, 0,
                                          D3D10_CPU_ACCESS_READ),
                              &rows);
    auto gpu = MakeTexture(TextureDesc(4, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT,
                                       D3D10_BIND_SHADER_RESOURCE));
    m_Device->CopyResource(gpu.get(), filled.get());
    const std::vector<uint8> copied = ReadThroughStaging(gpu.get());
    ASSERT_EQ(copied.size(), 32u);
    // The copy comes back without padding, so byte 20 is byte 4 of the second row and must be 104.
    for (UINT i = 0; i < 32; ++i)
        EXPECT_EQ(copied[i], uint8(100 + i % 16)) << i;
}

// A map that may not wait reports that the copy is still in progress until it can succeed; the
// number of such answers is set by the test instead of left to the driver's timing.
TEST_F(D3D10Fixture, D3D10StagingMapsWithDoNotWaitFollowThePendingCount)
{
    auto source = MakeTexture(TextureDesc(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT,
                                          D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_RENDER_TARGET));
    auto staging = MakeTexture(TextureDesc(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_STAGING, 0,
                                           D3D10_CPU_ACCESS_READ));
    auto view = TargetView(source.get());
    const float colour[4] = {1, 0, 0.5f, 1};
    m_Device->ClearRenderTargetView(view.get(), colour);
    m_Device->CopyResource(staging.get(), source.get());
    // Set after the copy and before the first map, so that the first two attempts are the ones
    // expected to report a pending copy.
    D3D10Front::SetStagingPendingMaps(staging.get(), 2);
    std::vector<HRESULT> results;
    D3D10_MAPPED_TEXTURE2D mapped{};
    // All three results are collected before any check, so a failure shows the whole sequence.
    for (int attempt = 0; attempt < 3; ++attempt)
        results.push_back(staging->Map(0, D3D10_MAP_READ, D3D10_MAP_FLAG_DO_NOT_WAIT, &mapped));
    // The fence of a software copy has passed by the third attempt at the
    // latest; a waiting map settles it either way.
    if (results[2] == DXGI_ERROR_WAS_STILL_DRAWING)
        results[2] = staging->Map(0, D3D10_MAP_READ, 0, &mapped);
    EXPECT_EQ(results, (std::vector<HRESULT>{DXGI_ERROR_WAS_STILL_DRAWING, DXGI_ERROR_WAS_STILL_DRAWING, S_OK}));
    // Stops the test before the pointer is read if no map succeeded.
    ASSERT_NE(mapped.pData, nullptr);
    const auto* bytes = static_cast<const uint8*>(mapped.pData);
    // The first pixel shows that the finished map holds the cleared colour, with 0.5 rounded to
    // 128.
    EXPECT_EQ(std::vector<uint8>(bytes, bytes + 4), (std::vector<uint8>{255, 0, 128, 255}));
    staging->Unmap(0);
    // Default textures do not map.
    EXPECT_EQ(source->Map(0, D3D10_MAP_READ, 0, &mapped), E_INVALIDARG);
}

// Bytes written through a discard map must be in the texture once it is unmapped.
TEST_F(D3D10Fixture, D3D10DynamicTextureMapUploadsAtUnmap)
{
    auto texture = MakeTexture(TextureDesc(4, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DYNAMIC,
                                           D3D10_BIND_SHADER_RESOURCE, D3D10_CPU_ACCESS_WRITE));
    D3D10_MAPPED_TEXTURE2D mapped{};
    // Plain WRITE is refused and leaves the texture unmapped, so the discard map after it can
    // succeed.
    EXPECT_EQ(texture->Map(0, D3D10_MAP_WRITE, 0, &mapped), E_INVALIDARG);
    ASSERT_EQ(texture->Map(0, D3D10_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
    // 4 texels * 4 bytes with no padding, which lets the loop below fill both rows as one run of
    // 32 bytes.
    ASSERT_EQ(mapped.RowPitch, 16u);
    // The largest value is 31 * 3 = 93, so all 32 bytes differ and a shifted or swapped row would
    // be noticed.
    for (UINT i = 0; i < 32; ++i)
        static_cast<uint8*>(mapped.pData)[i] = uint8(i * 3);
    texture->Unmap(0);
    // The texture has write access alone, so its content is checked through a staging copy.
    const std::vector<uint8> bytes = ReadThroughStaging(texture.get());
    ASSERT_EQ(bytes.size(), 32u);
    for (UINT i = 0; i < 32; ++i)
        EXPECT_EQ(bytes[i], uint8(i * 3)) << i;
}

// Clears a 4-sample target, resolves it to a plain texture and compares two pixels.
TEST_F(D3D10Fixture, D3D10MultisampledTargetResolves)
{
    UINT levels = 0;
    ASSERT_EQ(m_Device->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, 4, &levels), S_OK);
    if (levels == 0)
        GTEST_SKIP() << "the driver offers no 4-sample colour";
    D3D10_TEXTURE2D_DESC d = TextureDesc(16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT,
                                         D3D10_BIND_RENDER_TARGET);
    d.SampleDesc.Count = 4;
    auto multisampled = MakeTexture(d);
    auto resolved = MakeTexture(TextureDesc(16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT,
                                            D3D10_BIND_SHADER_RESOURCE));
    auto view = TargetView(multisampled.get());
    D3D10_RENDER_TARGET_VIEW_DESC made{};
    view->GetDesc(&made);
    // The target view was made from a multisampled texture, and its description must say so.
    EXPECT_EQ(made.ViewDimension, D3D10_RTV_DIMENSION_TEXTURE2DMS);
    const float colour[4] = {0.2f, 0.4f, 1, 1};
    m_Device->ClearRenderTargetView(view.get(), colour);
    // All four samples of a pixel hold the same clear colour, so the resolved value is exact: 51,
    // 102, 255.
    m_Device->ResolveSubresource(resolved.get(), 0, multisampled.get(), 0, DXGI_FORMAT_R8G8B8A8_UNORM);
    const std::vector<uint8> bytes = ReadThroughStaging(resolved.get());
    ASSERT_EQ(bytes.size(), 16u * 16u * 4u);
    // The first and the last pixel, to show that the resolve reached both ends of the texture.
    EXPECT_EQ(std::vector<uint8>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8>{51, 102, 255, 255}));
    EXPECT_EQ(std::vector<uint8>(bytes.end() - 4, bytes.end()), (std::vector<uint8>{51, 102, 255, 255}));
    // A multisampled source does not copy.
    const uint64 refused = D3D10Front::GetRefusedCalls(m_Device.get());
    // Size and format agree between the two textures, which leaves the sample count as the reason
    // for the refusal. ResolveSubresource above is the way to get the content across.
    m_Device->CopyResource(resolved.get(), multisampled.get());
    EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + 1);
}

// The quality levels the device reports must agree with the sample counts found by probing the
// driver.
TEST_F(D3D10Fixture, D3D10MultisampleQualityLevelsMatchTheProbe)
{
    const std::vector<int32>& offered = ProbeCaps().SampleCounts(5);
    for (UINT count : {1u, 2u, 4u, 8u}) {
        // 99 is neither of the expected answers, so a call that returned S_OK without writing the
        // result would fail the check.
        UINT levels = 99;
        ASSERT_EQ(m_Device->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, count, &levels), S_OK);
        // One sample counts as offered whether or not the probed list contains it.
        const bool driver = count == 1 || std::find(offered.begin(), offered.end(), int32(count)) != offered.end();
        // An offered count has exactly one quality level, so quality 0 is the one to use; others
        // have none.
        EXPECT_EQ(levels, driver ? 1u : 0u) << count;
    }
    UINT levels = 99;
    // A count of 3 is not an error for this query: it succeeds and reports zero levels, although
    // creating a texture with 3 samples is refused.
    ASSERT_EQ(m_Device->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, 3, &levels), S_OK);
    EXPECT_EQ(levels, 0u);
}

} // namespace QuorTest
