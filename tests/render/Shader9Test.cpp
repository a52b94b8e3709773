// The Direct3D 9 shader: vertex declarations from the format texts, the
// bindings of used parameters to shared constants (and the unbound lists),
// sends only on a changed constant, a drawn quad coloured by a constant
// registered after the shader, and the data set's pool effect compiled and
// created through the engine's own device.

#include "tests/render/ShaderTestSupport.h"

#include "render/core/ConstantsCache.h"
#include "render/resources/Constant.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

using namespace QuorTest;

// D3DVERTEXELEMENT9 has no equality of its own. Method is left out here because Elements checks it
// for each element it copies.
struct SElement
{
    WORD stream;
    WORD offset;
    BYTE type;
    BYTE usage;
    BYTE usageIndex;
    bool operator==(const SElement&) const = default;
};

std::vector<SElement> Elements(const std::vector<D3DVERTEXELEMENT9>& elements)
{
    std::vector<SElement> out;
    for (const D3DVERTEXELEMENT9& e : elements) {
        EXPECT_EQ(e.Method, D3DDECLMETHOD_DEFAULT);
        out.push_back({e.Stream, e.Offset, e.Type, e.Usage, e.UsageIndex});
    }
    return out;
}

// The terminator that Direct3D 9 needs at the end of a declaration. BuildVertexElements appends it
// itself, so an empty text still gives one element.
constexpr SElement kEnd = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0};

struct SFormatCase
{
    const char* text;
    std::vector<SElement> elements;
};

// A comma starts the next stream at offset 0. In "i4w3c3,x1t1" the first stream has sizes 4, 12
// and 4, so offsets 0, 4 and 16, and the second has 0 and 16. A last letter without a digit adds
// nothing, as "p3n" shows, where the tenth form makes four floats of it.
const SFormatCase kFormats[] = {
    {"p3n3t2",
     {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
      {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
      kEnd}},
    {"p4c1t2t2",
     {{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0},
      {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
      {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
      {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1},
      kEnd}},
    {"p3,t2",
     {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0}, {1, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0}, kEnd}},
    {"p3n", {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0}, kEnd}},
    // "c" and "i" are colours whatever the digit; an unknown letter is a
    // four-float texture coordinate; usage indices count over the streams.
    {"i4w3c3,x1t1",
     {{0, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0},
      {0, 4, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BLENDWEIGHT, 0},
      {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
      {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, 0},
      {1, 16, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_TEXCOORD, 1},
      kEnd}},
    {"g4b2", {{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TANGENT, 0}, {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_BINORMAL, 0}, kEnd}},
    {"", {kEnd}},
};

TEST(Shader9Formats, VertexFormatTextsGiveTheirElements)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    for (const SFormatCase& c : kFormats) {
        // The vector is reused, so each call must drop the elements of the one before; otherwise
        // the empty text would not give the terminator alone.
        CShader9::BuildVertexElements(c.text, elements);
        EXPECT_EQ(Elements(elements), c.elements) << c.text;
    }
}

TEST(Shader9Formats, TheLargeAddressFlagNeverReachesA64BitProgram)
{
    // In a 64-bit build the flags must be the column-major bit and nothing else. A 32-bit build
    // may carry more, so there only the check below applies, which asks for that bit alone.
    if (sizeof(void*) == 8) {
        EXPECT_EQ(CShader9::GetCreationFlags(), D3DXSHADER_PACKMATRIX_COLUMNMAJOR);
    }
    EXPECT_NE(CShader9::GetCreationFlags() & D3DXSHADER_PACKMATRIX_COLUMNMAJOR, 0u);
}

TEST(Shader9Formats, ATextureConstantOfNullHoldsAZeroElement)
{
    CConstant9 constant;
    constant.Setup("cTex", CT_TEXTURE, 1);
    // Setup may have counted changes of its own, so the test looks at the difference.
    const int32 changes = constant.m_ChangeCount;
    constant.SetTexture(nullptr);
    // Setting null counts as a change like any other, even though the constant then holds only
    // zero bytes.
    EXPECT_EQ(constant.m_ChangeCount, changes + 1);
    EXPECT_EQ(constant.m_Dirty, 1);
    // These two are assertions because the comparison below reads a pointer's size from m_pData: 8
    // bytes in a 64-bit build.
    ASSERT_EQ(constant.m_Count, 1);
    ASSERT_EQ(constant.m_Bytes, static_cast<int32>(sizeof(void*)));
    const std::vector<uint8> zero(sizeof(void*), 0);
    EXPECT_EQ(std::memcmp(constant.m_pData, zero.data(), zero.size()), 0);
    EXPECT_EQ(constant.GetTexture(), nullptr);
}

class Shader9 : public ShaderEngineFixture
{
protected:
    // The shader goes before the engine it was made on.
    void TearDown() override
    {
        m_Shader.reset();
        ShaderEngineFixture::TearDown();
    }
    // Each call replaces m_Shader, so a pointer from an earlier call is dead after it. The shader
    // is returned even when creation is expected to fail, which lets a test examine what is left
    // of it.
    CShader9* Load(const char* base, int32 expected = 1)
    {
        // Neither of the results 0 and 1, so a value left unwritten fails the check.
        int32 created = -1;
        m_Shader = NewShader(base, {}, &created);
        EXPECT_EQ(created, expected) << base;
        return static_cast<CShader9*>(m_Shader.get());
    }
    // The unbound lists of this form name a parameter by its index, which D3DX does not give for a
    // name. The top-level parameters are therefore walked until one has the handle found by name.
    UINT ParameterIndex(CShader9* shader, const char* name)
    {
        ID3DXEffect* effect = shader->GetEffect();
        D3DXEFFECT_DESC desc {};
        effect->GetDesc(&desc);
        for (UINT i = 0; i < desc.Parameters; ++i) {
            if (effect->GetParameter(nullptr, i) == effect->GetParameterByName(nullptr, name))
                return i;
        }
        // Records the failure without stopping the test, which goes on with index 0.
        ADD_FAILURE() << name;
        return 0;
    }
    int32 Register(const char* name, const float colour[4])
    {
        return Device()->GetConstantsCache()->RegisterVectorConstant(name, colour, 1);
    }
    CConstant* Constant(int32 index) { return Device()->GetConstantsCache()->GetConstant(index); }

    // A 16 x 16 quad (pixels 16 to 31 of the 64 x 64 frame) with the
    // technique; the frame's colours as B, G, R, A.
    std::vector<uint8> DrawQuad(CShader9* shader, int32 technique)
    {
        IDirect3DDevice9* device = Device()->GetDevice();
        // The edges fall on 16 and 32. Direct3D 9 puts pixel centres on whole coordinates, and its
        // top-left rule takes centres on the left and top edges but not on the right and bottom
        // ones, so column 16 is filled and column 32 is not.
        const float quad[4][4] = {{-0.5f, 0.5f, 0.5f, 1}, {0, 0.5f, 0.5f, 1}, {-0.5f, 0, 0.5f, 1}, {0, 0, 0.5f, 1}};
        IDirect3DVertexBuffer9* buffer = nullptr;
        // The vertex format code is 0 because the technique's declaration describes the vertices.
        EXPECT_EQ(device->CreateVertexBuffer(sizeof(quad), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr),
                  S_OK);
        void* data = nullptr;
        // A size of 0 locks the whole buffer.
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), S_OK);
        std::memcpy(data, quad, sizeof(quad));
        buffer->Unlock();
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
        EXPECT_EQ(device->BeginScene(), S_OK);
        EXPECT_EQ(device->SetStreamSource(0, buffer, 0, 16), S_OK);
        EXPECT_EQ(shader->BeginTechnique(technique), 1);
        // The second argument commits the constants with the pass, so a value set since the last
        // draw shows in this one.
        EXPECT_EQ(shader->BeginPass(0, 1), 1);
        // Counts triangles, not vertices: the four corners make a strip of two.
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), S_OK);
        shader->EndPass();
        shader->EndTechnique();
        EXPECT_EQ(device->EndScene(), S_OK);
        // The device holds a reference to a bound stream, so the buffer is unbound first and the
        // Release below can free it.
        device->SetStreamSource(0, nullptr, 0, 0);
        buffer->Release();
        return ReadPixels(Device()->GetBackBufferSurface());
    }
    // Blue comes first in memory, so red is read from the third byte and the result is 0xRRGGBB.
    // Rows are 64 pixels of four bytes.
    static uint32 Pixel(const std::vector<uint8>& bytes, int32 x, int32 y)
    {
        const size_t at = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
        return uint32(bytes[at + 2]) << 16 | uint32(bytes[at + 1]) << 8 | bytes[at];
    }

    std::unique_ptr<CShader> m_Shader;
};

TEST_F(Shader9, TechniquesGetTheDeclarationsOfTheirFormatTexts)
{
    CShader9* shader = Load("formats");
    ASSERT_EQ(shader->GetTechniques().size(), 4u);
    const char* expected[] = {"p3n3t2", "p4c1t2t2", "p3,t2", "p3n"};
    std::vector<D3DVERTEXELEMENT9> built;
    for (size_t t = 0; t < 4; ++t) {
        IDirect3DVertexDeclaration9* declaration = shader->GetTechniques()[t].m_pDeclaration;
        ASSERT_NE(declaration, nullptr) << t;
        UINT count = 0;
        // The first call, without an array, only asks for the number of elements, terminator
        // included; the second fills an array of that size.
        ASSERT_EQ(declaration->GetDeclaration(nullptr, &count), S_OK);
        std::vector<D3DVERTEXELEMENT9> elements(count);
        ASSERT_EQ(declaration->GetDeclaration(elements.data(), &count), S_OK);
        // The expected elements come from the same builder that the table test checks, so what is
        // tested here is that each technique got the declaration of its own text.
        CShader9::BuildVertexElements(expected[t], built);
        EXPECT_EQ(Elements(elements), Elements(built)) << expected[t];
        EXPECT_EQ(shader->GetPassCount(static_cast<int32>(t)), 1);
    }
    // With four techniques, 4 is the first index past the end; it and a negative index both count
    // no passes.
    EXPECT_EQ(shader->GetPassCount(4), 0);
    EXPECT_EQ(shader->GetPassCount(-1), 0);
    // The texts are sorted, not in technique order: a comma sorts before "n", and "p3n" before the
    // longer "p3n3t2".
    EXPECT_STREQ(shader->GetVertexFormats().GetString(), "p3,t2;p3n;p3n3t2;p4c1t2t2");
}

TEST_F(Shader9, ATechniqueWithoutFormatFailsTheShader)
{
    // Unlike the tenth form, which accepts this effect, creation fails here as a whole because of
    // the one technique.
    CShader9* shader = Load("nodecl", 0);
    EXPECT_EQ(shader->BeginTechnique(1), 0);
    // Release also works after a failed creation and leaves no effect, techniques or formats
    // behind.
    shader->Release();
    EXPECT_EQ(shader->GetEffect(), nullptr);
    EXPECT_TRUE(shader->GetTechniques().empty());
    EXPECT_STREQ(shader->GetVertexFormats().GetString(), "");
    EXPECT_EQ(shader->CreateFromData("x", nullptr, 0), 0);
}

TEST_F(Shader9, UsedParametersAreBoundPerTechniqueAndTheRestListedUnbound)
{
    const float red[4] = {1, 0, 0, 1};
    const int32 colour = Register("cTestColour", red);
    CShader9* shader = Load("colour");
    const auto& techniques = shader->GetTechniques();
    ASSERT_EQ(techniques.size(), 2u);
    for (size_t t = 0; t < 2; ++t) {
        ASSERT_EQ(techniques[t].m_Bindings.size(), 1u) << "once per technique, " << t;
        EXPECT_EQ(techniques[t].m_Bindings[0].m_pConstant, Constant(colour));
        // Nothing has been sent yet. After a send this equals the constant's m_ChangeCount, and a
        // commit compares the two to decide whether to send.
        EXPECT_EQ(techniques[t].m_Bindings[0].m_SentChangeCount, 0);
    }
    const UINT light = ParameterIndex(shader, "cTestLight");
    EXPECT_TRUE(shader->GetUnbound()[0].empty()) << "the light is not used by Plain, cUnused by none";
    // Each pair is a parameter's index and a member number, so the two members of the light are
    // listed apart.
    EXPECT_EQ(shader->GetUnbound()[1], (std::vector<CShader9::Unbound> {{light, 0}, {light, 1}}));

    // Members are bound by their own names once constants of those names exist.
    const float half[4] = {0.5f, 0.5f, 0.5f, 1};
    // "colour" is the name of member 0, so this clears the first pair and "direction" later clears
    // the second. The bindings of the technique grow from one to two to three.
    Register("colour", half);
    EXPECT_EQ(shader->ResolveConstants(), 1);
    EXPECT_EQ(shader->GetUnbound()[1], (std::vector<CShader9::Unbound> {{light, 1}}));
    EXPECT_EQ(techniques[1].m_Bindings.size(), 2u);
    Register("direction", half);
    EXPECT_EQ(shader->ResolveConstants(), 1);
    EXPECT_TRUE(shader->GetUnbound()[1].empty());
    EXPECT_EQ(techniques[1].m_Bindings.size(), 3u);
    // An unused parameter does not cause a constant to be made for it.
    EXPECT_EQ(Device()->GetConstantsCache()->FindConstant("cUnused"), nullptr);
}

TEST_F(Shader9, ALaterConstantColoursTheQuadAfterResolving)
{
    CShader9* shader = Load("colour");
    // The load comes before the registration, so the parameter starts out unbound and the quad
    // needs ResolveConstants first.
    ASSERT_EQ(shader->GetUnbound()[0].size(), 1u);
    const float green[4] = {0, 1, 0, 1};
    const int32 colour = Register("cTestColour", green);
    EXPECT_EQ(shader->ResolveConstants(), 1);
    EXPECT_TRUE(shader->GetUnbound()[0].empty());
    // The counter runs on from earlier work, so only the difference over one draw is checked.
    const uint32 shaderBindings = Device()->m_SetCallCounters[SC_SHADER];
    const std::vector<uint8> frame = DrawQuad(shader, 0);
    EXPECT_EQ(Device()->m_SetCallCounters[SC_SHADER], shaderBindings + 1);
    EXPECT_EQ(Pixel(frame, 20, 20), 0x00FF00u);
    EXPECT_EQ(Pixel(frame, 31, 31), 0x00FF00u);
    EXPECT_EQ(Pixel(frame, 32, 20), 0x000000u);
    EXPECT_EQ(Pixel(frame, 15, 20), 0x000000u);
    EXPECT_EQ(CountOtherPixels(frame, 0, 0, 0), 16 * 16);

    // A change reaches the effect with the next commit.
    const float blue[4] = {0, 0, 1, 1};
    // The binding is already there, so a new value needs no ResolveConstants.
    Device()->GetConstantsCache()->SetVectors(colour, blue, 1, false);
    EXPECT_EQ(Pixel(DrawQuad(shader, 0), 24, 24), 0x0000FFu);
}

TEST_F(Shader9, AConstantIsSentOnlyWhenItChanged)
{
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    const int32 index = Register("cTestColour", grey);
    CShader9* shader = Load("colour");
    CConstant* constant = Constant(index);
    const int32 uses = constant->m_UseCount;
    EXPECT_EQ(shader->CommitConstants(), 0) << "no technique is active";
    ASSERT_EQ(shader->BeginTechnique(0), 1);
    EXPECT_EQ(shader->BeginPass(0, 0), 1);
    EXPECT_EQ(constant->m_UseCount, uses) << "a pass without commit sends nothing";
    EXPECT_EQ(shader->CommitConstants(), 1);
    EXPECT_EQ(shader->CommitConstants(), 1);
    EXPECT_EQ(constant->m_UseCount, uses + 1) << "two commits, one send";
    EXPECT_EQ(shader->GetTechniques()[0].m_Bindings[0].m_SentChangeCount, constant->m_ChangeCount);
    // The same grey again still counts as a change: what decides is the change count, not a
    // comparison of values, so the next commit sends once more.
    Device()->GetConstantsCache()->SetVectors(index, grey, 1, false);
    EXPECT_EQ(shader->CommitConstants(), 1);
    EXPECT_EQ(constant->m_UseCount, uses + 2);
    shader->EndPass();
    shader->EndTechnique();
    // With both back at -1 no pass or technique is active, the state in which CommitConstants
    // returned 0 above.
    EXPECT_EQ(shader->activePass, -1);
    EXPECT_EQ(shader->activeTechnique, -1);
    EXPECT_EQ(shader->BeginTechnique(2), 0) << "out of range";
}

TEST_F(Shader9, TheEffectSurvivesALostDevice)
{
    const float white[4] = {1, 1, 1, 1};
    Register("cTestColour", white);
    CShader9* shader = Load("colour");
    // Only the shader's two handlers are called, in the order a real reset would need. The draw
    // then shows that the effect and its bindings still work.
    shader->OnLostDevice();
    shader->OnResetDevice();
    EXPECT_EQ(Pixel(DrawQuad(shader, 0), 20, 20), 0xFFFFFFu);
}

TEST_F(Shader9, MemoryCountsTheDefinesAndTheTechniqueRecords)
{
    std::unique_ptr<CShader> plain(Device()->NewShader());
    std::unique_ptr<CShader> defined(Device()->NewShader());
    defined->SetDefines({{"AB", "1"}, {"LONGER", "2.5"}});
    // Names and values count by their characters, without terminators: "AB" and "1" give 3,
    // "LONGER" and "2.5" give 9, so 12 in all.
    EXPECT_EQ(defined->GetMemoryUsage() - plain->GetMemoryUsage(), 2 + 1 + 6 + 3);
    // The base's own size, and the ninth form's three members as 28 bytes.
    EXPECT_EQ(plain->GetMemoryUsage(), static_cast<int32>(sizeof(CShader)) + 28) << "no technique yet";
    CShader9* shader = Load("formats");
    // The capacity counts, not the size, rounded down to a multiple of 32.
    const int32 records = static_cast<int32>((shader->GetTechniques().capacity() * sizeof(CShader9::Technique)) & ~31u);
    EXPECT_EQ(shader->GetMemoryUsage(), static_cast<int32>(sizeof(CShader)) + records + 28);
}

// The data set's own pool effect, with the data set's includes, into the
// program's own cache folder.
TEST_F(Shader9, TheDataSetsPoolEffectCompilesIntoTheProgramsCacheFolder)
{
    const std::filesystem::path shaders = std::filesystem::path(QUOR_GAME_DIR) / "data/system/shaders";
    // The sources only: a cache a run left in the source tree is no part of the data set.
    for (const char* part : {"fx", "include", "modifiers", "states"})
        std::filesystem::copy(shaders / part, m_Folder / "data/system/shaders" / part,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    ASSERT_TRUE(Cache().SetupFolder(u""));
    const std::filesystem::path folder =
        m_Folder / "data/system/shaders/fxo" / Platform::GetProgramFileStem();
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    // Opened after the copy, so that the includes are taken from the data set's files.
    Cache().Open(FillShaderIncludes(*Device()->GetShaderInclude(), *Loader()));
    const uint64 before = CompilerCalls();
    CShader9* shader = Load("PoolCreate");
    EXPECT_NE(dynamic_cast<CShader9*>(m_Shader.get()), nullptr) << "the device's factory makes the ninth form";
    // Exactly one compile: an effect found in the cache would have added none.
    EXPECT_EQ(CompilerCalls() - before, 1u);
    EXPECT_NE(shader->GetEffect(), nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "0000.fxo"));
    EXPECT_EQ(Cache().FindEntry(shader->GetCacheKey())->Id, 0u);
}

} // namespace
