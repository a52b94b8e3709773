/*
 * Exercises the D3DX10 helpers on a live Direct3D 10 device: images in memory become textures, a
 * back buffer becomes a PNG, text is drawn, and a depth texture is sampled. Image tests build
 * their file bytes in memory, load them through the API, then read texels back through a staging
 * copy and compare exact bytes. Drawing tests clear the fixture's target, draw, and inspect the 64
 * x 64 screen. Interfaces that come back through raw out pointers go straight into a TRef10
 * holder, so later raw or cast pointers stay valid only while that holder lives.
 */
#include "D3D10EffectSupport.h"

#include "platform/d3d10/D3DX10.h"
#include "platform/image/Image.h"
#include "tests/platform/gfx/PngDecode.h"
#include "tests/platform/image/ImageTestFiles.h"

namespace QuorTest
{

namespace Image = Platform::Image;

namespace
{

// A 4 x 2 picture, B, G, R, A in the codec's order.
std::vector<uint8> MakePng()
{
    // Every texel is the same, so a test may compare any one of them. Red and blue differ widely
    // (200 against 10), which makes a swapped channel order visible.
    std::vector<uint8> pixels(4 * 2 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 10;      // blue
        pixels[i + 1] = 20;  // green
        pixels[i + 2] = 200; // red
        pixels[i + 3] = 255;
    }
    std::vector<uint8> png;
    EXPECT_TRUE(Image::EncodePNG(pixels.data(), 4, 2, Image::EChannelOrder::BGRA, true, png));
    return png;
}

// Adds nothing to the drawing fixture; it only gives these tests a suite name of their own.
class D3DX10OnD3D10 : public D3D10DrawFixture
{
};

} // namespace

TEST_F(D3DX10OnD3D10, PngWithLevelsZeroGetsAFullChainInRGBAOrder)
{
    const std::vector<uint8> png = MakePng();
    D3DX10_IMAGE_INFO info{};
    // Reads the picture's description without creating a texture, so size and format are checked
    // apart from the load below.
    ASSERT_EQ(D3DX10GetImageInfoFromMemory(png.data(), png.size(), nullptr, &info, nullptr), S_OK);
    EXPECT_EQ(info.Width, 4u);
    EXPECT_EQ(info.Height, 2u);
    EXPECT_EQ(info.ImageFileFormat, D3DX10_IFF_PNG);
    EXPECT_EQ(info.Format, DXGI_FORMAT_R8G8B8A8_UNORM);

    D3DX10_IMAGE_LOAD_INFO load{};
    load.Width = load.Height = load.Depth = D3DX10_DEFAULT;
    // Zero asks for the whole chain here, while the size fields use D3DX10_DEFAULT to take the
    // file's own size.
    load.MipLevels = 0;
    load.Usage = D3D10_USAGE_DEFAULT;
    load.BindFlags = D3D10_BIND_SHADER_RESOURCE;
    load.Format = DXGI_FORMAT_UNKNOWN;
    load.Filter = load.MipFilter = D3DX10_FILTER_LINEAR;
    ID3D10Resource* resource = nullptr;
    ASSERT_EQ(D3DX10CreateTextureFromMemory(m_Device.get(), png.data(), png.size(), &load, nullptr, &resource,
                                            nullptr),
              S_OK);
    TRef10<ID3D10Resource> held(resource);
    // The cast adds no reference: texture borrows the one in held. It gives null if the loader
    // made another kind of resource, which the next check catches.
    auto* texture = dynamic_cast<ID3D10Texture2D*>(resource);
    ASSERT_NE(texture, nullptr);
    D3D10_TEXTURE2D_DESC desc{};
    texture->GetDesc(&desc);
    // The chain halves down to one texel: 4 x 2, 2 x 1, 1 x 1, so three levels.
    EXPECT_EQ(desc.MipLevels, 3u);
    EXPECT_EQ(desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    const std::vector<uint8> bytes = ReadThroughStaging(texture);
    // The readback covers the top level alone: 4 x 2 texels of 4 bytes are 32.
    ASSERT_EQ(bytes.size(), 32u);
    // The codec was given 10, 20, 200, 255 as B, G, R, A; an R, G, B, A texture must hold 200, 20,
    // 10, 255. Without the reordering the first byte would be 10.
    EXPECT_EQ(std::vector<uint8>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8>{200, 20, 10, 255}));

    // Eight bytes that begin like no image format must be reported as invalid data, not as a
    // picture.
    const std::vector<uint8> junk = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(D3DX10GetImageInfoFromMemory(junk.data(), junk.size(), nullptr, &info, nullptr),
              D3DX10_ERR_INVALID_DATA);
}

TEST_F(D3DX10OnD3D10, CubeDdsGivesSixSlicesAndTheCubeFlag)
{
    Image::CImage cube;
    cube.m_Kind = Image::EResourceType::CubeTexture;
    cube.m_Width = cube.m_Height = 4;
    cube.m_Faces = 6;
    cube.m_Levels = 1;
    cube.m_Format = Image::Format::A8R8G8B8;
    // One buffer per face, each holding a single 4 x 4 level of 64 bytes. Face n is filled with 40
    // n, so the last is 200 and still fits a byte.
    for (int face = 0; face < 6; ++face)
        cube.m_Data.push_back(std::vector<uint8>(4 * 4 * 4, uint8(40 * face)));
    std::vector<uint8> dds;
    ASSERT_EQ(Image::WriteDDSChain(cube, dds), Image::EResult::Ok);
    D3DX10_IMAGE_INFO info{};
    ASSERT_EQ(D3DX10GetImageInfoFromMemory(dds.data(), dds.size(), nullptr, &info, nullptr), S_OK);
    EXPECT_EQ(info.ArraySize, 6u);
    EXPECT_EQ(info.MiscFlags & D3D10_RESOURCE_MISC_TEXTURECUBE, D3D10_RESOURCE_MISC_TEXTURECUBE);
    EXPECT_EQ(info.ImageFileFormat, D3DX10_IFF_DDS);
    // Pins the number itself, as the comparison above would pass whatever value the constant had.
    EXPECT_EQ(uint32(info.ImageFileFormat), 4u);
    ID3D10Resource* resource = nullptr;
    // With no load info, the six slices and the cube flag have to come from the file and the
    // loader's defaults.
    ASSERT_EQ(D3DX10CreateTextureFromMemory(m_Device.get(), dds.data(), dds.size(), nullptr, nullptr, &resource,
                                            nullptr),
              S_OK);
    TRef10<ID3D10Resource> held(resource);
    D3D10_TEXTURE2D_DESC desc{};
    dynamic_cast<ID3D10Texture2D*>(resource)->GetDesc(&desc);
    EXPECT_EQ(desc.ArraySize, 6u);
    // Compares the whole field, unlike the masked check on the image info, so an extra flag on the
    // texture fails the test.
    EXPECT_EQ(desc.MiscFlags, D3D10_RESOURCE_MISC_TEXTURECUBE);
}

TEST_F(D3DX10OnD3D10, VolumeDdsGivesAVolumeTextureWithItsSlices)
{
    // 4 x 4 x 2, slice z is B, G, R, A = 10 z, 20, 200 + z, 255 in memory.
    ImageTest::Bytes slices;
    // Both blue and red depend on z, so slices that are swapped or duplicated show up in the
    // readback.
    for (uint8 z = 0; z < 2; ++z)
        for (int i = 0; i < 16; ++i)
            slices.insert(slices.end(), {uint8(10 * z), 20, uint8(200 + z), 255});
    // The masks put red in bits 16 to 23 and blue in bits 0 to 7; in little-endian memory that is
    // the B, G, R, A order of the slice bytes.
    const ImageTest::SPixelFormat argb{0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
    const ImageTest::Bytes dds = ImageTest::MakeDDS(4, 4, 2, 1, argb, 0x200000, slices);
    D3DX10_IMAGE_INFO info{};
    D3DX10_IMAGE_LOAD_INFO load{};
    load.Width = load.Height = load.Depth = load.MipLevels = D3DX10_DEFAULT;
    load.Usage = D3D10_USAGE_DEFAULT;
    load.BindFlags = D3D10_BIND_SHADER_RESOURCE;
    load.Format = DXGI_FORMAT_UNKNOWN;
    load.Filter = load.MipFilter = D3DX10_DEFAULT;
    // The load fills info as it goes, so the file's description is checked below without a
    // separate query.
    load.pSrcInfo = &info;
    ID3D10Resource* resource = nullptr;
    ASSERT_EQ(D3DX10CreateTextureFromMemory(m_Device.get(), dds.data(), dds.size(), &load, nullptr, &resource,
                                            nullptr),
              S_OK);
    TRef10<ID3D10Resource> held(resource);
    EXPECT_EQ(info.ResourceDimension, D3D10_RESOURCE_DIMENSION_TEXTURE3D);
    EXPECT_EQ(info.Depth, 2u);
    D3D10_RESOURCE_DIMENSION dimension = D3D10_RESOURCE_DIMENSION_UNKNOWN;
    resource->GetType(&dimension);
    ASSERT_EQ(dimension, D3D10_RESOURCE_DIMENSION_TEXTURE3D);
    auto* volume = dynamic_cast<ID3D10Texture3D*>(resource);
    ASSERT_NE(volume, nullptr);
    D3D10_TEXTURE3D_DESC desc{};
    volume->GetDesc(&desc);
    EXPECT_EQ(desc.Depth, 2u);
    // The chain counts the depth as well: 4 x 4 x 2, 2 x 2 x 1, 1 x 1 x 1.
    EXPECT_EQ(desc.MipLevels, 3u);
    EXPECT_EQ(desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);

    // A default-usage texture can't be mapped by the CPU, so the texels go through a staging copy.
    // It has one level, enough for the top level of the volume.
    const D3D10_TEXTURE3D_DESC stagingDesc{4, 4, 2, 1, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_STAGING, 0,
                                           D3D10_CPU_ACCESS_READ, 0};
    ID3D10Texture3D* staging = nullptr;
    ASSERT_EQ(m_Device->CreateTexture3D(&stagingDesc, nullptr, &staging), S_OK);
    TRef10<ID3D10Texture3D> heldStaging(staging);
    // The null box copies all of subresource 0, which for a volume means both slices at once.
    m_Device->CopySubresourceRegion(staging, 0, 0, 0, 0, volume, 0, nullptr);
    D3D10_MAPPED_TEXTURE3D mapped{};
    ASSERT_EQ(staging->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
    const auto* bytes = static_cast<const uint8*>(mapped.pData);
    for (UINT z = 0; z < 2; ++z) {
        // Last texel of the slice: row 3, then 3 texels of 4 bytes, hence 12. The pitches come
        // from the map because rows and slices may be padded beyond 16 and 64 bytes.
        const uint8* texel = bytes + z * mapped.DepthPitch + 3 * mapped.RowPitch + 12;
        // Slice 1 was stored as 10, 20, 201, 255 and must read 201, 20, 10, 255, which proves both
        // the channel order and the slice order.
        EXPECT_EQ(std::vector<uint8>(texel, texel + 4), (std::vector<uint8>{uint8(200 + z), 20, uint8(10 * z), 255}))
            << z;
    }
    staging->Unmap(0);
}

TEST_F(D3DX10OnD3D10, SavedBackBufferPngDecodesToTheClearColour)
{
    Clear(0.2f, 0.4f, 1);
    ID3D10Blob* blob = nullptr;
    ASSERT_EQ(D3DX10SaveTextureToMemory(m_Back.get(), D3DX10_IFF_PNG, &blob, 0), S_OK);
    // Copies the bytes out, since the blob is released before they are decoded.
    const std::vector<uint8> file(static_cast<const uint8*>(blob->GetBufferPointer()),
                                  static_cast<const uint8*>(blob->GetBufferPointer()) + blob->GetBufferSize());
    blob->Release();
    const SDecodedPNG decoded = DecodePNG(file);
    ASSERT_EQ(decoded.m_Width, 64u);
    ASSERT_EQ(decoded.m_Height, 64u);
    // Compares the three colour bytes and leaves alpha out. 0.2, 0.4 and 1 times 255 are 51, 102
    // and 255; the message gives the index of the first pixel that differs.
    for (size_t i = 0; i < decoded.m_Pixels.size(); i += 4)
        ASSERT_EQ(std::vector<uint8>(decoded.m_Pixels.begin() + i, decoded.m_Pixels.begin() + i + 3),
                  (std::vector<uint8>{51, 102, 255}))
            << i / 4;
}

TEST_F(D3DX10OnD3D10, FontLineLightsPixelsOnlyInsideItsRectangle)
{
    D3DX10_FONT_DESCW desc{};
    desc.Height = 14;
    desc.Weight = FW_BOLD;
    desc.MipLevels = 1;
    ID3DX10Font* made = nullptr;
    ASSERT_EQ(D3DX10CreateFontIndirectW(m_Device.get(), &desc, &made), S_OK);
    TRef10<ID3DX10Font> font(made);
    EXPECT_EQ(font->PreloadCharacters(32, 255), S_OK);
    EXPECT_NE(font->GetDC(), HDC(0));
    // On black, a pixel that isn't zero must come from the text.
    Clear(0, 0, 0);
    RECT rect{8, 20, 40, 36};
    // A length of -1 means the string ends at its null. DT_NOCLIP is not given, so eight bold Ws
    // must be cut off at the edge of a rectangle 32 pixels wide.
    const INT height = font->DrawTextW(nullptr, u"WWWWWWWW", -1, &rect, DT_SINGLELINE, D3DXCOLOR{1, 1, 1, 1});
    EXPECT_GT(height, 0);
    const std::vector<uint8> screen = Screen();
    int inside = 0;
    int outside = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x) {
            const bool lit = Rgb(screen, x, y) != 0;
            // Right and bottom are exclusive: columns 8 to 39 and rows 20 to 35 count as inside.
            const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            (in ? inside : outside) += lit;
        }
    // A low bound rather than an exact count, because the number of lit pixels depends on the
    // glyph shapes.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(D3DX10OnD3D10, TypelessDepthIsRenderedAndSampledThroughItsDepthView)
{
    // The typeless format lets one texture carry two views: a depth-stencil view to write through
    // and a colour view to sample.
    auto depth = MakeTexture(TextureDesc(64, 64, DXGI_FORMAT_R24G8_TYPELESS, D3D10_USAGE_DEFAULT,
                                         D3D10_BIND_DEPTH_STENCIL | D3D10_BIND_SHADER_RESOURCE));
    D3D10_DEPTH_STENCIL_VIEW_DESC dsv{};
    dsv.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    dsv.ViewDimension = D3D10_DSV_DIMENSION_TEXTURE2D;
    ID3D10DepthStencilView* depthView = nullptr;
    ASSERT_EQ(m_Device->CreateDepthStencilView(depth.get(), &dsv, &depthView), S_OK);
    TRef10<ID3D10DepthStencilView> heldDepth(depthView);
    D3D10_SHADER_RESOURCE_VIEW_DESC srv{};
    // Reads the 24 depth bits as a red value from 0 to 1, which is why the shader takes .r; the
    // stencil bits are not returned.
    srv.Format = DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
    srv.ViewDimension = D3D10_SRV_DIMENSION_TEXTURE2D;
    srv.Texture2D = {0, 1};
    ID3D10ShaderResourceView* sampled = nullptr;
    ASSERT_EQ(m_Device->CreateShaderResourceView(depth.get(), &srv, &sampled), S_OK);
    TRef10<ID3D10ShaderResourceView> heldSampled(sampled);

    // Pass one writes depth 0.25 over the left half; pass two shows the depth
    // as grey.
    const char* const source = R"(texture2D tDepth;
sampler2D sDepth = sampler_state { Texture = <tDepth>; MinFilter = POINT; MagFilter = POINT; };
vertex_shader VS {
in float4 inPosition : POSITION;
out float2 uv;
void main() { gl_Position = inPosition; uv = float2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5); }
}
pixel_shader Write {
out float4 outColor : COLOR0;
void main() { outColor = float4(0, 0, 0, 1); }
}
pixel_shader Show {
in float2 uv;
out float4 outColor : COLOR0;
void main() { float d = tex2D(sDepth, uv).r; outColor = float4(d, d, d, 1); }
}
technique Depth { pass P0 { VertexShader = VS; PixelShader = Write; CullMode = NONE; } }
technique Show { pass P0 { VertexShader = VS; PixelShader = Show; ZEnable = FALSE; CullMode = NONE; } }
)";
    TRef10<ID3D10Effect> effect;
    std::string errors;
    ASSERT_EQ(CreateEffect(m_Device.get(), source, nullptr, 0, effect, &errors), S_OK) << errors;
    // Depth 1 is the far end, so the strip at 0.25 passes the default less-than test. The Depth
    // pass sets no depth state of its own.
    m_Device->ClearDepthStencilView(depthView, D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, 1.0f, 0);
    ID3D10RenderTargetView* views[] = {m_Target.get()};
    m_Device->OMSetRenderTargets(1, views, depthView);
    ID3D10EffectPass* write = effect->GetTechniqueByName("Depth")->GetPassByIndex(0);
    // The strip spans clip x from -1 to 0, screen columns 0 to 31. With w at 1 the divide leaves z
    // at 0.25.
    const float data[4][4] = {{-1, 1, 0.25f, 1}, {0, 1, 0.25f, 1}, {-1, -1, 0.25f, 1}, {0, -1, 0.25f, 1}};
    m_Vertices = Buffer(data, sizeof(data), D3D10_BIND_VERTEX_BUFFER);
    D3D10_PASS_DESC pass{};
    // The input layout is checked against the vertex shader's signature, which the pass
    // description supplies.
    ASSERT_EQ(write->GetDesc(&pass), S_OK);
    const D3D10_INPUT_ELEMENT_DESC element{"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0,
                                           D3D10_INPUT_PER_VERTEX_DATA, 0};
    ID3D10InputLayout* layout = nullptr;
    ASSERT_EQ(m_Device->CreateInputLayout(&element, 1, pass.pIAInputSignature, pass.IAInputSignatureSize, &layout),
              S_OK);
    // The member takes over the reference, and the raw pointer stays usable for the bind that
    // follows.
    m_Layout.reset(layout);
    m_Device->IASetInputLayout(layout);
    ID3D10Buffer* buffers[] = {m_Vertices.get()};
    const UINT stride = 16;
    const UINT offset = 0;
    m_Device->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
    m_Device->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    ASSERT_EQ(write->Apply(0), S_OK);
    m_Device->Draw(4, 0);

    // Sampled while not bound as the depth target.
    m_Device->OMSetRenderTargets(1, views, nullptr);
    ID3D10EffectTechnique* show = effect->GetTechniqueByName("Show");
    // Set before Apply, because Apply is what hands the pass's resources to the device.
    ASSERT_EQ(effect->GetVariableByName("tDepth")->AsShaderResource()->SetResource(sampled), S_OK);
    // These corners span the whole target, so the untouched right half is shown as well.
    Strip(show->GetPassByIndex(0), -1, 1, 1, -1);
    ASSERT_EQ(show->GetPassByIndex(0)->Apply(0), S_OK);
    m_Device->Draw(4, 0);
    const std::vector<uint8> screen = Screen();
    // Direct3D's depth range: clip z 0.25 is depth 0.25, 64 of 255; the
    // cleared half keeps 1.
    EXPECT_EQ(Rgb(screen, 10, 30), 0x404040u);
    // Column 50 lies right of the strip's edge at 32, so it shows the cleared depth of 1 as white.
    EXPECT_EQ(Rgb(screen, 50, 30), 0xFFFFFFu);
}

} // namespace QuorTest
