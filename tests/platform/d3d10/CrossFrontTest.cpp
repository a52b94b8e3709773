// One effect source, one vertex list and one 2 x 2 PNG drawn on 64 x 64 by
// the Direct3D 9 and the Direct3D 10 front: the pictures are the same.

#include "platform/d3d10/D3D10Effect.h"
#include "platform/d3d10/D3D10Internal.h"
#include "platform/d3d10/D3DX10.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "platform/d3d9/D3DX9Effect.h"
#include "platform/d3d9/D3DX9Image.h"
#include "platform/image/Image.h"
#include "tests/platform/gfx/PngDecode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace QuorTest
{

namespace
{

// Both fronts compile this one text, so a difference in the pictures cannot come from different
// shaders. Depth testing and culling are off, so no depth buffer is needed and the winding of the
// strips does not matter. The offset is multiplied by w so that it keeps its size after the
// perspective division. Point sampling keeps every pixel an exact texel colour.
const char* const kSource = R"(float4 cColor;
float4 cTexelOffset;
texture2D cTexture;
sampler2D sTexture = sampler_state { Texture = <cTexture>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                                     AddressU = CLAMP; AddressV = CLAMP; };
vertex_shader VS {
in float4 inPosition : POSITION;
in float2 inUv : TEXCOORD0;
out float2 uv;
void main() { gl_Position = inPosition + cTexelOffset * inPosition.w; uv = inUv; }
}
pixel_shader Flat {
out float4 outColor : COLOR0;
void main() { outColor = cColor; }
}
pixel_shader Textured {
in float2 uv;
out float4 outColor : COLOR0;
void main() { outColor = tex2D(sTexture, uv); }
}
technique Flat { pass P0 { VertexShader = VS; PixelShader = Flat; ZEnable = FALSE; CullMode = NONE; } }
technique Added { pass P0 { VertexShader = VS; PixelShader = Flat; ZEnable = FALSE; CullMode = NONE;
                            AlphaBlendEnable = TRUE; SrcBlend = ONE; DestBlend = ONE; } }
technique Textured { pass P0 { VertexShader = VS; PixelShader = Textured; ZEnable = FALSE; CullMode = NONE; } }
)";

// 24 bytes with the texture coordinate at offset 16. The vertex declaration in DrawNine and the
// input layout in DrawTen both spell out these offsets and must change with it.
struct SVertex
{
    float m_Position[4];
    float m_Uv[2];
};

// Three strips of four vertices: the colour quad over pixels 8 to 23, the
// texture over x 40 to 55 and y 8 to 23, the added quad over x 8 to 23 and y
// 40 to 55.
std::vector<SVertex> MakeVertices()
{
    std::vector<SVertex> vertices;
    // Turns pixel edges into clip coordinates: 64 pixels span 2 units, and y points up. Left 8
    // gives x from -0.75 to -0.25, top 8 gives y from 0.75 to 0.25. The corners go top left, top
    // right, bottom left, bottom right, which a strip joins into two triangles.
    auto strip = [&](int32 left, int32 top) {
        const float x0 = float(left) / 32 - 1, x1 = float(left + 16) / 32 - 1;
        const float y0 = 1 - float(top) / 32, y1 = 1 - float(top + 16) / 32;
        vertices.push_back({{x0, y0, 0.5f, 1}, {0, 0}});
        vertices.push_back({{x1, y0, 0.5f, 1}, {1, 0}});
        vertices.push_back({{x0, y1, 0.5f, 1}, {0, 1}});
        vertices.push_back({{x1, y1, 0.5f, 1}, {1, 1}});
    };
    // The order of these calls fixes the first vertices 0, 4 and 8 that both draw tables use.
    strip(8, 8);
    strip(40, 8);
    strip(8, 40);
    return vertices;
}

// Texels red, green / blue, white in R, G, B, A.
const uint8 kTexels[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};

// Encodes the texels on the spot, so both fronts decode the same image and the expected colours
// can be read straight from kTexels.
std::vector<uint8> MakeTexturePng()
{
    std::vector<uint8> png;
    EXPECT_TRUE(Platform::Image::EncodePNG(&kTexels[0][0], 2, 2, Platform::Image::EChannelOrder::RGBA, true, png));
    return png;
}

// The client area sets the size of the picture: neither front is given a back buffer size, so both
// take it from the window. The fixed 64 in the reads and in At depends on it.
std::unique_ptr<Platform::CPlatformWindow> MakeWindow()
{
    Platform::SWindowCreateParams params;
    params.m_Title = u"CrossFront";
    params.m_ClientWidth = 64;
    params.m_ClientHeight = 64;
    params.m_Headless = true;
    return std::unique_ptr<Platform::CPlatformWindow>(Platform::CPlatformWindow::Create(params));
}

// Accepts null and clears the caller's pointer, so the cleanup lists also work after a step that
// created nothing.
template <typename T> void Release(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// The same back buffer taken by two routes, a direct read of its pixels and a PNG made by the
// front's own save function, so that the test can compare them.
struct SPicture
{
    // R, G, B of every pixel, top row first.
    std::vector<uint8> m_Readback;
    std::vector<uint8> m_Screenshot;
};

// Drops the fourth byte of each pixel and puts red first. With bgra set, the bytes 255, 102, 51, x
// become 51, 102, 255. An incomplete pixel at the end is ignored.
std::vector<uint8> Rgb(const std::vector<uint8>& four, bool bgra)
{
    std::vector<uint8> rgb;
    for (size_t i = 0; i + 3 < four.size(); i += 4) {
        rgb.push_back(four[i + (bgra ? 2 : 0)]);
        rgb.push_back(four[i + 1]);
        rgb.push_back(four[i + (bgra ? 0 : 2)]);
    }
    return rgb;
}

// Draws the three strips through Direct3D 9 and reads the result back. Without a window or the
// Direct3D object it returns an empty picture, which the size check in the test then catches.
SPicture DrawNine()
{
    SPicture picture;
    auto window = MakeWindow();
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    EXPECT_NE(direct3D, nullptr);
    if (!window || !direct3D)
        return picture;
    // Width and height stay zero, which in windowed mode means the size of the window's client
    // area.
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = Platform::GetWindowHandle(*window);
    p.Windowed = TRUE;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, p.hDeviceWindow,
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              S_OK);
    ID3DXEffectCompiler* compiler = nullptr;
    const std::string source = kSource;
    // Works in two stages, source to compiled blob and blob to effect, so the compiled form is
    // tested as well.
    EXPECT_EQ(D3DXCreateEffectCompiler(source.c_str(), UINT(source.size()), nullptr, nullptr, 0, &compiler, nullptr),
              S_OK);
    ID3DXBuffer* blob = nullptr;
    EXPECT_EQ(compiler->CompileEffect(0, &blob, nullptr), S_OK);
    ID3DXEffect* effect = nullptr;
    EXPECT_EQ(D3DXCreateEffect(device, blob->GetBufferPointer(), blob->GetBufferSize(), nullptr, nullptr,
                               D3DXSHADER_PACKMATRIX_COLUMNMAJOR, nullptr, &effect, nullptr),
              S_OK);
    const std::vector<uint8> png = MakeTexturePng();
    IDirect3DTexture9* texture = nullptr;
    // One mip level and no filtering keep the four texels exactly as encoded.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, png.data(), UINT(png.size()), D3DX_DEFAULT, D3DX_DEFAULT, 1,
                                                  0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                  D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture),
              S_OK);
    const std::vector<SVertex> vertices = MakeVertices();
    const UINT bytes = UINT(vertices.size() * sizeof(SVertex));
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), S_OK);
    void* memory = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &memory, 0), S_OK);
    std::memcpy(memory, vertices.data(), bytes);
    buffer->Unlock();
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    EXPECT_EQ(device->CreateVertexDeclaration(elements, &declaration), S_OK);

    // The engine's texel offset for 64 x 64 on Direct3D 9.
    const D3DXVECTOR4 offset(-1.0f / 64, 1.0f / 64, 0, 0);
    // One pixel is 2/64 of clip space, so 1/64 moves everything half a pixel left and up. Direct3D
    // 9 puts pixel centres on whole coordinates; without the shift, texture samples would fall on
    // the borders between texels.
    effect->SetVector(effect->GetParameterByName(nullptr, "cTexelOffset"), &offset);
    effect->SetTexture(effect->GetParameterByName(nullptr, "cTexture"), texture);
    // The colour is in alpha, red, green, blue order: 33 66 FF on screen, the same as the clear
    // values in DrawTen.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3366FF, 1, 0), S_OK);
    device->SetVertexDeclaration(declaration);
    device->SetStreamSource(0, buffer, 0, sizeof(SVertex));
    device->BeginScene();
    struct SDraw
    {
        const char* m_Technique;
        UINT m_First;
        D3DXVECTOR4 m_Colour;
    };
    // Must hold the same techniques, first vertices and colours as the table in DrawTen. The
    // textured draw does not read its colour.
    for (const SDraw& draw : {SDraw{"Flat", 0, D3DXVECTOR4(0.6f, 0.2f, 0.8f, 1)},
                              SDraw{"Textured", 4, D3DXVECTOR4(0, 0, 0, 0)},
                              SDraw{"Added", 8, D3DXVECTOR4(0.2f, 0.2f, 0, 1)}}) {
        // The colour is set before BeginPass, which sends the values to the device; a later change
        // would need CommitChanges to reach the draw.
        effect->SetVector(effect->GetParameterByName(nullptr, "cColor"), &draw.m_Colour);
        effect->SetTechnique(effect->GetTechniqueByName(draw.m_Technique));
        UINT passes = 0;
        EXPECT_EQ(effect->Begin(&passes, 0), S_OK);
        EXPECT_EQ(effect->BeginPass(0), S_OK);
        // The last argument counts triangles, not vertices: two triangles use the four vertices of
        // a strip.
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, draw.m_First, 2), S_OK);
        effect->EndPass();
        effect->End();
    }
    device->EndScene();
    // The picture is read without a Present, because the discard swap effect leaves the back
    // buffer undefined after one.
    IDirect3DSurface9* back = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
    std::vector<uint8> read;
    UINT width = 0;
    UINT height = 0;
    EXPECT_EQ(ReadSurface(back, read, width, height), S_OK);
    // An X8R8G8B8 surface has blue first in memory, hence the swap; the decoded PNG below is
    // already in red, green, blue order.
    picture.m_Readback = Rgb(read, true);
    ID3DXBuffer* file = nullptr;
    EXPECT_EQ(D3DXSaveSurfaceToFileInMemory(&file, D3DXIFF_PNG, back, nullptr, nullptr), S_OK);
    if (file) {
        const auto* at = static_cast<const uint8*>(file->GetBufferPointer());
        picture.m_Screenshot = Rgb(DecodePNG(std::vector<uint8>(at, at + file->GetBufferSize())).m_Pixels, false);
    }
    // Releases what was made from the device before the device, and that before the Direct3D
    // object. The window goes last, when the function returns.
    Release(file);
    Release(back);
    Release(declaration);
    Release(buffer);
    Release(texture);
    Release(effect);
    Release(blob);
    Release(compiler);
    Release(device);
    Release(direct3D);
    return picture;
}

// Draws the same scene through Direct3D 10, step for step like DrawNine, and gives up with an
// empty picture in the same way. It differs where the interface does: explicit viewport, input
// layout tied to a shader signature, and a staging copy for the read.
SPicture DrawTen()
{
    SPicture picture;
    auto window = MakeWindow();
    IDXGIFactory* factory = nullptr;
    ID3D10Device* device = nullptr;
    EXPECT_EQ(CreateDXGIFactory(&factory), S_OK);
    EXPECT_EQ(D3D10CreateDevice(nullptr, D3D10_DRIVER_TYPE_HARDWARE, nullptr, D3D10_CREATE_DEVICE_SINGLETHREADED,
                                D3D10_SDK_VERSION, &device),
              S_OK);
    if (!window || !factory || !device)
        return picture;
    DXGI_SWAP_CHAIN_DESC d{};
    // Red comes first in this format, so the read below needs no swap.
    d.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.SampleDesc = {1, 0};
    d.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    d.BufferCount = 1;
    d.OutputWindow = Platform::GetWindowHandle(*window);
    d.Windowed = TRUE;
    IDXGISwapChain* chain = nullptr;
    EXPECT_EQ(factory->CreateSwapChain(device, &d, &chain), S_OK);
    ID3D10Texture2D* back = nullptr;
    EXPECT_EQ(chain->GetBuffer(0, &back), S_OK);
    ID3D10RenderTargetView* target = nullptr;
    EXPECT_EQ(device->CreateRenderTargetView(back, nullptr, &target), S_OK);
    device->OMSetRenderTargets(1, &target, nullptr);
    // Direct3D 10 has no default viewport; without this one nothing would be drawn. Direct3D 9
    // sets one up by itself.
    const D3D10_VIEWPORT viewport{0, 0, 64, 64, 0, 1};
    device->RSSetViewports(1, &viewport);

    ID3D10Blob* blob = nullptr;
    const std::string source = kSource;
    EXPECT_EQ(D3DX10CompileFromMemory(source.c_str(), source.size(), "cross.fx", nullptr, nullptr, nullptr, "fx_4_0",
                                      0, 0, nullptr, &blob, nullptr, nullptr),
              S_OK);
    ID3D10Effect* effect = nullptr;
    EXPECT_EQ(D3DX10CreateEffectFromMemory(blob->GetBufferPointer(), blob->GetBufferSize(), "cross.fx", nullptr,
                                           nullptr, "fx_4_0", 0, 0, device, nullptr, nullptr, &effect, nullptr,
                                           nullptr),
              S_OK);
    const std::vector<uint8> png = MakeTexturePng();
    ID3D10Resource* texture = nullptr;
    EXPECT_EQ(D3DX10CreateTextureFromMemory(device, png.data(), png.size(), nullptr, nullptr, &texture, nullptr), S_OK);
    ID3D10ShaderResourceView* view = nullptr;
    EXPECT_EQ(device->CreateShaderResourceView(texture, nullptr, &view), S_OK);
    const std::vector<SVertex> vertices = MakeVertices();
    // An immutable buffer cannot be written later, so the vertices have to be passed at creation.
    const D3D10_BUFFER_DESC bufferDesc{UINT(vertices.size() * sizeof(SVertex)), D3D10_USAGE_IMMUTABLE,
                                       D3D10_BIND_VERTEX_BUFFER, 0, 0};
    const D3D10_SUBRESOURCE_DATA initial{vertices.data(), 0, 0};
    ID3D10Buffer* buffer = nullptr;
    EXPECT_EQ(device->CreateBuffer(&bufferDesc, &initial, &buffer), S_OK);
    // The layout is checked against the vertex shader's input signature. All three techniques use
    // the same vertex shader, so the signature of one pass serves for every draw.
    D3D10_PASS_DESC pass{};
    effect->GetTechniqueByName("Flat")->GetPassByIndex(0)->GetDesc(&pass);
    const D3D10_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D10_INPUT_PER_VERTEX_DATA, 0}};
    ID3D10InputLayout* layout = nullptr;
    EXPECT_EQ(device->CreateInputLayout(elements, 2, pass.pIAInputSignature, pass.IAInputSignatureSize, &layout),
              S_OK);
    device->IASetInputLayout(layout);
    const UINT stride = sizeof(SVertex);
    const UINT offset = 0;
    device->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    device->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);

    // "cTexelOffset" stays (0, 0, 0, 0) on this back end.
    effect->GetVariableByName("cTexture")->AsShaderResource()->SetResource(view);
    // 0.2 and 0.4 times 255 are 51 and 102, or 33 and 66 in hex, matching the clear colour of
    // DrawNine.
    const float clear[4] = {0.2f, 0.4f, 1, 1};
    device->ClearRenderTargetView(target, clear);
    struct SDraw
    {
        const char* m_Technique;
        UINT m_First;
        float m_Colour[4];
    };
    for (const SDraw& draw : {SDraw{"Flat", 0, {0.6f, 0.2f, 0.8f, 1}}, SDraw{"Textured", 4, {0, 0, 0, 0}},
                              SDraw{"Added", 8, {0.2f, 0.2f, 0, 1}}}) {
        EXPECT_EQ(effect->GetVariableByName("cColor")->AsVector()->SetFloatVector(draw.m_Colour), S_OK);
        // Apply passes the current variable values to the device, so it has to follow the colour
        // change.
        EXPECT_EQ(effect->GetTechniqueByName(draw.m_Technique)->GetPassByIndex(0)->Apply(0), S_OK);
        // Counts vertices, unlike DrawPrimitive in DrawNine, which counts triangles.
        device->Draw(4, draw.m_First);
    }
    // Draw and the state setters return no result, so their outcome is checked here after the last
    // of them.
    EXPECT_EQ(D3D10Front::GetRefusedCalls(device), 0u);

    // The processor cannot map the back buffer itself. The copy goes to a staging texture, which
    // must match it in size and format for CopyResource.
    D3D10_TEXTURE2D_DESC stagingDesc{64, 64, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D10_USAGE_STAGING, 0,
                                     D3D10_CPU_ACCESS_READ, 0};
    ID3D10Texture2D* staging = nullptr;
    EXPECT_EQ(device->CreateTexture2D(&stagingDesc, nullptr, &staging), S_OK);
    device->CopyResource(staging, back);
    D3D10_MAPPED_TEXTURE2D mapped{};
    EXPECT_EQ(staging->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
    std::vector<uint8> read;
    // Rows may be padded, so each starts at a multiple of RowPitch and only its 256 bytes of
    // pixels are taken. If the map failed, the loop does not run and the empty result fails the
    // size check.
    for (UINT row = 0; mapped.pData && row < 64; ++row) {
        const auto* line = static_cast<const uint8*>(mapped.pData) + row * mapped.RowPitch;
        read.insert(read.end(), line, line + 64 * 4);
    }
    staging->Unmap(0);
    picture.m_Readback = Rgb(read, false);
    ID3D10Blob* file = nullptr;
    EXPECT_EQ(D3DX10SaveTextureToMemory(back, D3DX10_IFF_PNG, &file, 0), S_OK);
    if (file) {
        const auto* at = static_cast<const uint8*>(file->GetBufferPointer());
        picture.m_Screenshot = Rgb(DecodePNG(std::vector<uint8>(at, at + file->GetBufferSize())).m_Pixels, false);
    }
    Release(file);
    Release(staging);
    Release(layout);
    Release(buffer);
    Release(view);
    Release(texture);
    Release(effect);
    Release(blob);
    Release(target);
    Release(back);
    Release(chain);
    Release(device);
    Release(factory);
    return picture;
}

// Packs a pixel as 0xRRGGBB. It checks no bounds: x and y must lie in 0 to 63 and the picture must
// be full size.
uint32 At(const std::vector<uint8>& rgb, int32 x, int32 y)
{
    const uint8* p = rgb.data() + (size_t(y) * 64 + size_t(x)) * 3;
    return uint32(p[0]) << 16 | uint32(p[1]) << 8 | p[2];
}

} // namespace

TEST(CrossFront, BothFrontsDrawTheSamePixels)
{
    const SPicture nine = DrawNine();
    const SPicture ten = DrawTen();
    // These must stop the test on failure, since the loops below index both pictures up to the
    // full 12288 bytes.
    ASSERT_EQ(nine.m_Readback.size(), 64u * 64u * 3u);
    ASSERT_EQ(ten.m_Readback.size(), 64u * 64u * 3u);
    int differing = 0;
    for (size_t i = 0; i < nine.m_Readback.size(); ++i)
        differing += nine.m_Readback[i] != ten.m_Readback[i];
    EXPECT_EQ(differing, 0);
    // The saved PNG must equal the direct read for each front, so a wrong channel order in either
    // route shows.
    EXPECT_EQ(nine.m_Screenshot, nine.m_Readback);
    EXPECT_EQ(ten.m_Screenshot, ten.m_Readback);

    // Checks each picture against computed colours too, because two fronts that are wrong in the
    // same way would pass the comparison above.
    for (const SPicture* picture : {&nine, &ten}) {
        const bool isNine = picture == &nine;
        int wrong = 0;
        for (int32 y = 0; y < 64; ++y) {
            for (int32 x = 0; x < 64; ++x) {
                uint32 expected = 0x3366FF;
                // 0.6, 0.2 and 0.8 times 255 are 153, 51 and 204, or 99 33 CC. The added quad sums
                // with the background: 33 + 33 = 66, 66 + 33 = 99, and FF + 0 stays FF.
                if (x >= 8 && x <= 23 && y >= 8 && y <= 23)
                    expected = 0x9933CC;
                else if (x >= 8 && x <= 23 && y >= 40 && y <= 55)
                    expected = 0x6699FF;
                else if (x >= 40 && x <= 55 && y >= 8 && y <= 23) {
                    // Each texel covers 8 x 8 pixels of the 16 x 16 quad. Pixel 48,16 gives index
                    // 2 + 1 = 3, the white texel; 47,16 gives 2, the blue one.
                    const uint8* texel = kTexels[(y >= 16 ? 2 : 0) + (x >= 48 ? 1 : 0)];
                    expected = uint32(texel[0]) << 16 | uint32(texel[1]) << 8 | texel[2];
                }
                const uint32 got = At(picture->m_Readback, x, y);
                // Counts every wrong pixel but prints only the first five per picture, so a wholly
                // wrong picture does not flood the log.
                if (got != expected && wrong++ < 5)
                    ADD_FAILURE() << (isNine ? "Direct3D 9" : "Direct3D 10") << " pixel " << x << "," << y << ": "
                                  << std::hex << got << " instead of " << expected;
            }
        }
        EXPECT_EQ(wrong, 0) << (isNine ? "Direct3D 9" : "Direct3D 10");
    }
}

} // namespace QuorTest
