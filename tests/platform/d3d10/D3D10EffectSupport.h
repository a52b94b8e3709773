/*
 * Gives draw tests a device whose output is already bound to the swap chain's back buffer, with
 * one viewport over all of it. A test compiles an effect, lays a clip-space quad with Strip,
 * applies a pass, draws the four vertices and reads the pixels back as RGBA bytes. DrawWithView
 * runs that whole path for one source. The target, vertex buffer and input layout are kept in
 * members so that they outlast the helper that bound them.
 */
#pragma once
// Effects drawn into the swap chain's 64 x 64 back buffer.

#include "D3D10TestSupport.h"

#include "platform/d3d10/D3D10Effect.h"

#include <string>

namespace QuorTest
{

class D3D10DrawFixture : public D3D10Fixture
{
protected:
    void SetUp() override
    {
        D3D10Fixture::SetUp();
        ASSERT_EQ(MakeSwapChain(SwapChainDesc()), S_OK);
        m_Back = BackBuffer();
        m_Target = TargetView(m_Back.get());
        ID3D10RenderTargetView* views[] = {m_Target.get()};
        m_Device->OMSetRenderTargets(1, views, nullptr);
        const D3D10_VIEWPORT viewport{0, 0, 64, 64, 0, 1};
        m_Device->RSSetViewports(1, &viewport);
    }
    void TearDown() override
    {
        // These hold objects made by the device, so they go before the base fixture takes down
        // what it set up.
        m_Layout.reset();
        m_Vertices.reset();
        m_Target.reset();
        m_Back.reset();
        D3D10Fixture::TearDown();
    }

    // errorText is written when the loader hands back a message blob and otherwise keeps what the
    // caller had in it. The blob is released here in either case, while out takes over the effect,
    // or becomes empty if none was made.
    static HRESULT CreateEffect(ID3D10Device* device, const std::string& source, ID3D10EffectPool* pool, UINT flags,
                                TRef10<ID3D10Effect>& out, std::string* errorText = nullptr)
    {
        ID3D10Effect* effect = nullptr;
        ID3D10Blob* errors = nullptr;
        const HRESULT result =
            D3DX10CreateEffectFromMemory(source.data(), source.size(), "test.fx", nullptr, nullptr, "fx_4_0",
                                         D3D10_SHADER_PACK_MATRIX_COLUMN_MAJOR, flags, device, pool, nullptr, &effect,
                                         &errors, nullptr);
        if (errors) {
            if (errorText)
                *errorText = std::string(static_cast<const char*>(errors->GetBufferPointer()),
                                         errors->GetBufferSize());
            errors->Release();
        }
        out.reset(effect);
        return result;
    }

    void Clear(float r, float g, float b)
    {
        const float colour[4] = {r, g, b, 1};
        m_Device->ClearRenderTargetView(m_Target.get(), colour);
    }

    // A strip of float4 positions, top left, top right, bottom left, bottom
    // right, in clip space, with a layout for the pass.
    void Strip(ID3D10EffectPass* pass, float x0, float y0, float x1, float y1)
    {
        // The order top left, top right, bottom left, bottom right makes a strip of two triangles,
        // 0-1-2 and 1-2-3. Arguments (-1, 1, 1, -1) cover the whole viewport, since y points up in
        // clip space.
        const float data[4][4] = {{x0, y0, 0.5f, 1}, {x1, y0, 0.5f, 1}, {x0, y1, 0.5f, 1}, {x1, y1, 0.5f, 1}};
        m_Vertices = Buffer(data, sizeof(data), D3D10_BIND_VERTEX_BUFFER);
        const D3D10_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0}};
        D3D10_PASS_DESC desc{};
        // The input layout is checked against the pass's vertex shader signature, so Strip needs
        // the pass before it is applied. Another pass with the same vertex shader can use the same
        // layout.
        ASSERT_EQ(pass->GetDesc(&desc), S_OK);
        ID3D10InputLayout* layout = nullptr;
        ASSERT_EQ(m_Device->CreateInputLayout(elements, 1, desc.pIAInputSignature, desc.IAInputSignatureSize, &layout),
                  S_OK);
        m_Layout.reset(layout);
        m_Device->IASetInputLayout(layout);
        ID3D10Buffer* buffers[] = {m_Vertices.get()};
        const UINT strides[] = {16};
        const UINT offsets[] = {0};
        m_Device->IASetVertexBuffers(0, 1, buffers, strides, offsets);
        m_Device->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    }

    TRef10<ID3D10Buffer> Buffer(const void* data, UINT bytes, UINT bind)
    {
        const D3D10_BUFFER_DESC desc{bytes, D3D10_USAGE_DEFAULT, bind, 0, 0};
        const D3D10_SUBRESOURCE_DATA initial{data, 0, 0};
        ID3D10Buffer* buffer = nullptr;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return one.
        EXPECT_EQ(m_Device->CreateBuffer(&desc, &initial, &buffer), S_OK);
        return TRef10<ID3D10Buffer>(buffer);
    }

    // Pass 0 of technique T of an effect source over the whole back buffer,
    // cleared to black first, with a view on a texture parameter; the back
    // buffer's bytes (none when the effect fails).
    std::vector<uint8> DrawWithView(const std::string& source, const char* texture, ID3D10ShaderResourceView* view)
    {
        TRef10<ID3D10Effect> effect;
        std::string errors;
        if (CreateEffect(m_Device.get(), source, nullptr, 0, effect, &errors) != S_OK) {
            ADD_FAILURE() << errors;
            return {};
        }
        EXPECT_EQ(effect->GetVariableByName(texture)->AsShaderResource()->SetResource(view), S_OK);
        // The caller may have left another target bound, as a test does that first draws into a
        // multisampled texture.
        ID3D10RenderTargetView* back[] = {m_Target.get()};
        m_Device->OMSetRenderTargets(1, back, nullptr);
        ID3D10EffectPass* pass = effect->GetTechniqueByName("T")->GetPassByIndex(0);
        Clear(0, 0, 0);
        Strip(pass, -1, 1, 1, -1);
        EXPECT_EQ(pass->Apply(0), S_OK);
        m_Device->Draw(4, 0);
        return Screen();
    }

    // R, G, B of a pixel of the back buffer.
    static uint32 Rgb(const std::vector<uint8>& screen, int32 x, int32 y)
    {
        // Rows are tightly packed at 64 * 4 bytes, so pixel (5, 5) starts at (5 * 64 + 5) * 4 =
        // 1300. Bytes 51, 102, 255 give 0x3366FF; alpha is left out. x and y have to lie in 0 to
        // 63.
        const uint8* p = screen.data() + (size_t(y) * 64 + size_t(x)) * 4;
        return uint32(p[0]) << 16 | uint32(p[1]) << 8 | p[2];
    }
    std::vector<uint8> Screen() { return ReadThroughStaging(m_Back.get()); }

    TRef10<ID3D10Texture2D> m_Back;
    TRef10<ID3D10RenderTargetView> m_Target;
    TRef10<ID3D10Buffer> m_Vertices;
    TRef10<ID3D10InputLayout> m_Layout;
};

} // namespace QuorTest
