// The tenth version's shader through the engine's own device: input
// elements from the format texts, bindings decided by reflecting the pass
// shaders, pooled constants sent once for every effect, input layouts
// shared between equal techniques, a raw constant feeding a constant
// buffer, and quads coloured through it all.

#include "tests/render/ShaderTestSupport.h"

#include "render/core/ConstantsCache.h"
#include "render/device/Direct3D10.h"
#include "render/resources/Constant.h"
#include "render/resources/d3d10/Managers10.h"
#include "render/resources/d3d10/Shader10.h"
#include "tests/render/HeadlessDevice10.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace QuorTest;

// D3D10_INPUT_ELEMENT_DESC keeps its semantic as a char pointer, so comparing descriptions
// directly would compare addresses. Here the text is owned, and the defaulted equality compares
// its characters.
struct SElement
{
    std::string semantic;
    UINT index;
    DXGI_FORMAT format;
    UINT slot;
    // In bytes within the slot, so it begins again at 0 after a comma in the text.
    UINT offset;
    bool instanced;
    bool operator==(const SElement&) const = default;
};

std::vector<SElement> Elements(const std::vector<D3D10_INPUT_ELEMENT_DESC>& elements)
{
    std::vector<SElement> out;
    for (const D3D10_INPUT_ELEMENT_DESC& e : elements) {
        const bool instanced = e.InputSlotClass == D3D10_INPUT_PER_INSTANCE_DATA;
        // SElement has no field for the step rate, so it is checked here: 1 steps the data once
        // per instance, and per-vertex elements must have 0.
        EXPECT_EQ(e.InstanceDataStepRate, instanced ? 1u : 0u);
        out.push_back({e.SemanticName, e.SemanticIndex, e.Format, e.InputSlot, e.AlignedByteOffset, instanced});
    }
    return out;
}

// The number counts 32-bit floats, so these four take 4, 8, 12 and 16 bytes, and the offsets in
// the table are sums of such sizes.
constexpr DXGI_FORMAT kF1 = DXGI_FORMAT_R32_FLOAT;
constexpr DXGI_FORMAT kF2 = DXGI_FORMAT_R32G32_FLOAT;
constexpr DXGI_FORMAT kF3 = DXGI_FORMAT_R32G32B32_FLOAT;
constexpr DXGI_FORMAT kF4 = DXGI_FORMAT_R32G32B32A32_FLOAT;
// Four bytes in all, which is why the texture coordinate after a colour at 16 starts at 20.
constexpr DXGI_FORMAT kBytes = DXGI_FORMAT_R8G8B8A8_UNORM;

struct SFormatCase
{
    const char* text;
    std::vector<SElement> elements;
};

// Offsets are running sums within a slot. In "w1i3j2x1g2b1" the sizes 4, 4, 4, 16, 8 and 4 give
// the offsets 0, 4, 8, 12, 28 and 36. A comma moves on to the next slot.
const SFormatCase kFormats[] = {
    {"p3n3t2", {{"SV_POSITION", 0, kF3, 0, 0, false}, {"NORMAL", 0, kF3, 0, 12, false}, {"TEXCOORD", 0, kF2, 0, 24, false}}},
    {"p4c1t2t2",
     {{"SV_POSITION", 0, kF4, 0, 0, false},
      {"COLOR", 0, kBytes, 0, 16, false},
      {"TEXCOORD", 0, kF2, 0, 20, false},
      {"TEXCOORD", 1, kF2, 0, 28, false}}},
    // A trailing letter reads the terminating NUL as its digit.
    {"p", {{"SV_POSITION", 0, kF4, 0, 0, false}}},
    {"p3n", {{"SV_POSITION", 0, kF3, 0, 0, false}, {"NORMAL", 0, kF4, 0, 12, false}}},
    // "s" is per instance and counts with "t".
    {"p3,s4s4", {{"SV_POSITION", 0, kF3, 0, 0, false}, {"TEXCOORD", 0, kF4, 1, 0, true}, {"TEXCOORD", 1, kF4, 1, 16, true}}},
    // Fixed formats whatever the digit; an unknown letter is four floats.
    {"w1i3j2x1g2b1",
     {{"BLENDWEIGHT", 0, kBytes, 0, 0, false},
      {"BLENDINDICES", 0, DXGI_FORMAT_R8G8B8A8_UINT, 0, 4, false},
      {"SV_InstanceID", 0, DXGI_FORMAT_R32_UINT, 0, 8, false},
      {"TEXCOORD", 0, kF4, 0, 12, false},
      {"TANGENT", 0, kF2, 0, 28, false},
      {"BINORMAL", 0, kF1, 0, 36, false}}},
    {"", {}},
};

TEST(Shader10Formats, VertexFormatTextsGiveTheirInputElements)
{
    std::vector<D3D10_INPUT_ELEMENT_DESC> elements;
    for (const SFormatCase& c : kFormats) {
        // One vector goes through all the cases, so a call must replace what the last one left;
        // the empty text follows a case of six elements and must still give none.
        CShader10::BuildInputElements(c.text, elements);
        EXPECT_EQ(Elements(elements), c.elements) << c.text;
    }
}

// Two effects reading the pool's fog colour; the second also a constant
// buffer of its own.
const char* const kPooledA = R"(#include "shared.fxh"
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cFogColor; }
}
technique T < string VertexDecl = "p4"; > { pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; } }
)";

// The block is 32 bytes, two vectors of four floats. Neither shader reads cTestUnread, so its
// values must not show in a pixel. The format stands under the key "format" here and under
// "VertexDecl" in the first effect.
const char* const kPooledB = R"(#include "shared.fxh"
cbuffer cTestBlock { float4 cTestTint; float4 cTestUnread; }
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cFogColor * cTestTint; }
}
technique T < string format = "p4"; > { pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; } }
)";

// Keeps up to two shaders and one vertex buffer, all made on the base fixture's engine, so
// TearDown drops them before the base's own TearDown runs.
class Shader10 : public ShaderEngineFixture
{
protected:
    void SetUp() override
    {
        // Set ahead of the base SetUp, so that the value is already in place when that runs.
        m_DeviceType = 3;
        ShaderEngineFixture::SetUp();
    }
    void TearDown() override
    {
        ReleaseQuad();
        m_Second.reset();
        m_Shader.reset();
        ShaderEngineFixture::TearDown();
    }

    // The cast gives null if the engine made any other kind of device.
    CDirect3D10* Device10() const { return dynamic_cast<CDirect3D10*>(m_Engine->m_pDevice); }
    CShaderManager10* Manager() const { return dynamic_cast<CShaderManager10*>(m_Engine->GetManager(MANAGER_SHADER)); }
    CConstantsCache* Constants() const { return m_Engine->m_pDevice->GetConstantsCache(); }

    void WriteEffect(const char* base, const char* text)
    {
        // The stream is a temporary, destroyed at the end of the statement. That flushes and
        // closes the file, so a Load right after it finds the whole text.
        std::ofstream(FxFile(base)) << text;
    }
    // The shader is owned by "into"; the returned pointer is only a view of it and dies when
    // "into" is reset or loaded again. It is null if the shader is not a CShader10.
    CShader10* Load(std::unique_ptr<CShader>& into, const char* base, int32 expected = 1)
    {
        // Neither of the results 0 and 1, so a call that leaves the value unwritten fails the
        // check.
        int32 created = -1;
        into = NewShader(base, {}, &created);
        EXPECT_EQ(created, expected) << base;
        return dynamic_cast<CShader10*>(into.get());
    }
    int32 Register(const char* name, const float colour[4])
    {
        return Constants()->RegisterVectorConstant(name, colour, 1);
    }

    // Clearing the pointer makes a second call harmless and lets DrawQuad make the buffer again;
    // TearDown also comes here when nothing was drawn.
    void ReleaseQuad()
    {
        if (m_Quad)
            m_Quad->Release();
        m_Quad = nullptr;
    }

    // A 16 x 16 quad (pixels 16 to 31) drawn with technique 0 over black;
    // the back buffer's bytes.
    std::vector<uint8> DrawQuad(CShader10* shader)
    {
        ID3D10Device* device = Device10()->GetDevice();
        if (!m_Quad) {
            // Clip coordinates on a 64 x 64 target: x from -0.5 to 0 becomes (x + 1) * 32, 16 to
            // 32, and y from 0.5 to 0 becomes (1 - y) * 32, also 16 to 32. The corners run in
            // strip order.
            const float quad[4][4] = {{-0.5f, 0.5f, 0.5f, 1}, {0, 0.5f, 0.5f, 1}, {-0.5f, 0, 0.5f, 1}, {0, 0, 0.5f, 1}};
            // An immutable buffer cannot be written later, so its data has to be given at
            // creation.
            const D3D10_BUFFER_DESC desc {sizeof(quad), D3D10_USAGE_IMMUTABLE, D3D10_BIND_VERTEX_BUFFER, 0, 0};
            const D3D10_SUBRESOURCE_DATA initial {quad, 0, 0};
            EXPECT_EQ(device->CreateBuffer(&desc, &initial, &m_Quad), S_OK);
        }
        const float black[4] = {0, 0, 0, 1};
        device->ClearRenderTargetView(Device10()->GetBackBufferView(), black);
        // Four floats a vertex, matching the "p4" of the effects drawn here.
        const UINT stride = 16;
        const UINT offset = 0;
        device->IASetVertexBuffers(0, 1, &m_Quad, &stride, &offset);
        device->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        EXPECT_EQ(shader->BeginTechnique(0), 1);
        // The second argument asks the pass to commit the constants, so changes made since the
        // last draw reach the shader without a separate CommitConstants.
        EXPECT_EQ(shader->BeginPass(0, 1), 1);
        device->Draw(4, 0);
        shader->EndPass();
        shader->EndTechnique();
        return ReadTexture10(device, Device10()->GetBackBufferTexture());
    }
    // Rows are 64 pixels of four bytes with red first: pixel (20, 20) is at (20 * 64 + 20) * 4 =
    // 5200. The result is 0xRRGGBB, without alpha.
    static uint32 Pixel(const std::vector<uint8>& bytes, int32 x, int32 y)
    {
        const size_t at = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
        return uint32(bytes[at]) << 16 | uint32(bytes[at + 1]) << 8 | bytes[at + 2];
    }

    std::unique_ptr<CShader> m_Shader;
    std::unique_ptr<CShader> m_Second;
    ID3D10Buffer* m_Quad = nullptr;
};

} // namespace

TEST_F(Shader10, ThePassShadersDecideTheBindingsAndTheUnboundEntries)
{
    const float red[4] = {1, 0, 0, 1};
    // Registered before the load, so both techniques find it at creation and need no
    // ResolveConstants.
    const int32 colour = Register("cTestColour", red);
    CShader10* shader = Load(m_Shader, "colour");
    ASSERT_NE(shader, nullptr) << "the device's factory makes the tenth form";
    // A reference, not a copy: the bindings that ResolveConstants adds further down are read
    // through it.
    const auto& techniques = shader->GetTechniques();
    ASSERT_EQ(techniques.size(), 2u);
    for (size_t t = 0; t < 2; ++t) {
        ASSERT_EQ(techniques[t].m_Bindings.size(), 1u) << t;
        EXPECT_EQ(techniques[t].m_Bindings[0].m_pConstant, Constants()->GetConstant(colour));
        EXPECT_FALSE(techniques[t].m_Bindings[0].m_Pooled);
    }
    // cUnused is read by no pass; the light only by Lit, by member.
    EXPECT_TRUE(shader->GetUnbound()[0].empty());
    // Each entry is a parameter's name and a member number, so a structure can be bound in part.
    EXPECT_EQ(shader->GetUnbound()[1], (std::vector<CShader10::Unbound> {{"cTestLight", 0}, {"cTestLight", 1}}));
    const float half[4] = {0.5f, 0.5f, 0.5f, 1};
    // Members are matched by their own names. "direction" is member 1, so only member 0 stays on
    // the list.
    Register("direction", half);
    EXPECT_EQ(shader->ResolveConstants(), 1);
    EXPECT_EQ(shader->GetUnbound()[1], (std::vector<CShader10::Unbound> {{"cTestLight", 0}}));
    EXPECT_EQ(techniques[1].m_Bindings.size(), 2u);
    // Both techniques use "p4", yet the text appears once.
    EXPECT_STREQ(shader->GetVertexFormats().GetString(), "p4");
    EXPECT_STREQ(shader->GetTechniqueString(0, "VertexDecl"), "p4");
    EXPECT_EQ(shader->GetTechniqueString(0, "format"), nullptr);
    EXPECT_EQ(shader->GetPassString(0, 0, "VertexDecl"), nullptr);
}

TEST_F(Shader10, ALaterConstantColoursTheQuadAndOnlyChangesAreSent)
{
    CShader10* shader = Load(m_Shader, "colour");
    // The constant does not exist yet, so the load succeeds and lists its parameter as unbound.
    ASSERT_EQ(shader->GetUnbound()[0].size(), 1u);
    const float green[4] = {0, 1, 0, 1};
    const int32 index = Register("cTestColour", green);
    EXPECT_EQ(shader->ResolveConstants(), 1);
    const std::vector<uint8> frame = DrawQuad(shader);
    ASSERT_EQ(frame.size(), 64u * 64u * 4u);
    EXPECT_EQ(Pixel(frame, 20, 20), 0x00FF00u);
    // The last pixel inside the quad; the next check takes the first column outside it.
    EXPECT_EQ(Pixel(frame, 31, 31), 0x00FF00u);
    EXPECT_EQ(Pixel(frame, 32, 20), 0x000000u);
    EXPECT_EQ(CountOtherRGB(frame, 0, 0, 0), 16 * 16);

    CConstant* constant = Constants()->GetConstant(index);
    // Taken after the quad has sent green, so the checks below count only later sends; each send
    // adds one.
    const int32 uses = constant->m_UseCount;
    EXPECT_EQ(shader->CommitConstants(), 0) << "no technique is active";
    ASSERT_EQ(shader->BeginTechnique(0), 1);
    EXPECT_EQ(shader->BeginPass(0, 0), 1);
    EXPECT_EQ(constant->m_UseCount, uses) << "a pass without commit sends nothing";
    EXPECT_EQ(shader->CommitConstants(), 1);
    EXPECT_EQ(constant->m_UseCount, uses) << "unchanged since the quad";
    const float blue[4] = {0, 0, 1, 1};
    Constants()->SetVectors(index, blue, 1, false);
    // The result is 1 whether or not anything had to be sent; only the use count tells the two
    // apart.
    EXPECT_EQ(shader->CommitConstants(), 1);
    EXPECT_EQ(constant->m_UseCount, uses + 1);
    shader->EndPass();
    shader->EndTechnique();
    EXPECT_EQ(Pixel(DrawQuad(shader), 24, 24), 0x0000FFu);
    EXPECT_EQ(shader->BeginTechnique(2), 0) << "out of range";
}

TEST_F(Shader10, APooledConstantIsSentOnceForEveryEffect)
{
    ASSERT_NE(Manager()->GetEffectPool(), nullptr) << "the data set's pool compiles at the start";
    WriteEffect("pooledA", kPooledA);
    WriteEffect("pooledB", kPooledB);
    CShader10* a = Load(m_Shader, "pooledA");
    CShader10* b = Load(m_Second, "pooledB");
    ASSERT_TRUE(a && b);
    CConstant* fog = Constants()->FindConstant("cFogColor");
    ASSERT_NE(fog, nullptr) << "a shared constant of the engine";
    ASSERT_EQ(a->GetTechniques()[0].m_Bindings.size(), 1u);
    EXPECT_TRUE(a->GetTechniques()[0].m_Bindings[0].m_Pooled);
    const float fogColour[4] = {1, 0.5f, 0, 1};
    // SetVectors wants an index where FindConstant gives a pointer, so the existing name is
    // registered again to get its index.
    Constants()->SetVectors(Constants()->RegisterConstant("cFogColor", CT_VECTOR, 1), fogColour, 1, false);
    ASSERT_EQ(fog->m_Dirty, 1);
    const int32 uses = fog->m_UseCount;
    // A half is 127.5 of 255 and is stored as 128, hence 0x80 for green.
    EXPECT_EQ(Pixel(DrawQuad(a), 20, 20), 0xFF8000u);
    EXPECT_EQ(fog->m_Dirty, 0) << "cleared by the one send";
    EXPECT_EQ(fog->m_UseCount, uses + 1);

    // The second effect reads the pool's value without a send of its own;
    // its raw block constant fills the constant buffer it reads.
    const float tint[8] = {0, 1, 1, 1, 9, 9, 9, 9};
    const int32 block = Constants()->RegisterRawConstant("cTestBlock", tint, sizeof(tint));
    // The second effect was loaded before its block constant existed, so it has to resolve again.
    EXPECT_EQ(b->ResolveConstants(), 1);
    // Fog (1, 0.5, 0) times tint (0, 1, 1) is (0, 0.5, 0). Had the nines been read as the tint,
    // red and green would both be full.
    EXPECT_EQ(Pixel(DrawQuad(b), 20, 20), 0x008000u);
    EXPECT_EQ(fog->m_UseCount, uses + 1) << "one send served both effects";
    auto* raw = dynamic_cast<CConstant10*>(Constants()->GetConstant(block));
    ASSERT_NE(raw, nullptr);
    EXPECT_NE(raw->GetNativeBuffer(), nullptr);
    EXPECT_FALSE(raw->NeedsUpload());
    const float white[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    Constants()->SetRaw(block, white, sizeof(white), false);
    // The white tint leaves the fog colour as it is. The binding still holds, so new contents need
    // no ResolveConstants; a stale buffer would give 0x008000 again.
    EXPECT_EQ(Pixel(DrawQuad(b), 20, 20), 0xFF8000u);
}

TEST_F(Shader10, EqualTechniquesShareOneLayoutAndATechniqueWithoutFormatHasNone)
{
    CShader10* colour = Load(m_Shader, "colour");
    const auto& techniques = colour->GetTechniques();
    ASSERT_NE(techniques[0].m_pLayout, nullptr);
    EXPECT_EQ(techniques[0].m_pLayout, techniques[1].m_pLayout) << "\"p4\" by either key, one signature";
    const size_t layouts = Manager()->GetInputLayoutCount();
    // Creation succeeds although one technique has no format; that technique just gets no layout
    // and cannot begin, while its passes are still counted.
    CShader10* bare = Load(m_Second, "nodecl");
    EXPECT_EQ(bare->GetTechniques()[0].m_pLayout, techniques[0].m_pLayout) << "shared across shaders";
    EXPECT_EQ(Manager()->GetInputLayoutCount(), layouts);
    EXPECT_EQ(bare->GetTechniques()[1].m_pLayout, nullptr);
    EXPECT_EQ(bare->BeginTechnique(1), 0);
    EXPECT_EQ(bare->GetPassCount(1), 1);
    EXPECT_EQ(bare->BeginTechnique(0), 1);

    // A layout that misses what the signature needs is refused and not kept.
    std::vector<D3D10_INPUT_ELEMENT_DESC> normals;
    // A lone NORMAL lacks the position that the vertex shader takes as input.
    CShader10::BuildInputElements("n4", normals);
    D3D10_PASS_DESC pass {};
    // The signature pointer in the description belongs to the effect, so the shader must stay
    // loaded while it is used.
    ASSERT_EQ(techniques[0].m_pTechnique->GetPassByIndex(0)->GetDesc(&pass), S_OK);
    EXPECT_EQ(Manager()->GetInputLayout(normals, pass.pIAInputSignature,
                                        static_cast<uint32>(pass.IAInputSignatureSize)),
              nullptr);
    EXPECT_EQ(Manager()->GetInputLayoutCount(), layouts);
    EXPECT_EQ(Manager()->GetInputLayout(normals, nullptr, 0), nullptr);
}

TEST_F(Shader10, TheCompiledEffectIsKeptInTheCacheAndReleaseEmptiesTheShader)
{
    CShader10* shader = Load(m_Shader, "colour");
    const CShaderCacheEntry* entry = Cache().FindEntry(shader->GetCacheKey());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Id, 0u);
    EXPECT_TRUE(std::filesystem::is_regular_file(CacheFolder() / "0000.fxo"));
    // Counts the vector's capacity, not its size, and rounds down to a multiple of 32: 100 bytes
    // would count as 96.
    const int32 records = static_cast<int32>((shader->GetTechniques().capacity() * sizeof(CShader10::Technique)) & ~31u);
    EXPECT_EQ(shader->GetMemoryUsage(), static_cast<int32>(sizeof(CShader)) + records + 28);
    // Release empties the object but does not delete it; m_Shader still owns it, so the calls
    // below are made on a live shader.
    EXPECT_EQ(shader->Release(), 1);
    EXPECT_EQ(shader->GetEffect(), nullptr);
    EXPECT_TRUE(shader->GetTechniques().empty());
    EXPECT_EQ(shader->BeginTechnique(0), 0);
    EXPECT_STREQ(shader->GetVertexFormats().GetString(), "");
    EXPECT_EQ(shader->CreateFromData("x", nullptr, 0), 0);
    EXPECT_EQ(shader->CreateFromData("x", "FXLB", 4), 0) << "a damaged blob";
}
