// The Direct3D 9 effect runtime on a headless 64 x 64 device: effects written
// here, compiled with D3DXCreateEffectCompiler and drawn through the passes.

#include "D3D9DrawSupport.h"

#include "platform/D3DXMath.h"
#include "platform/d3d9/D3DX9Effect.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

using QuorTest::TRef;

// Lets std::unique_ptr own one COM reference: the count is dropped with Release, since a COM
// object must not be deleted directly.
struct SEffectReleaser
{
    void operator()(ID3DXEffect* effect) const
    {
        if (effect)
            effect->Release();
    }
};
using TEffect = std::unique_ptr<ID3DXEffect, SEffectReleaser>;

// Neither black nor a colour the effects draw, so an untouched pixel (0x0A141E without alpha) can
// be told from one that was drawn black.
constexpr D3DCOLOR kClear = D3DCOLOR_ARGB(255, 10, 20, 30);

// Turns effect source into the binary blob that Create takes. Compiler messages are recorded as
// test failures even when a call succeeds, and a failed compile returns an empty blob instead of
// stopping the test.
std::vector<uint8> Compile(const std::string& source)
{
    ID3DXEffectCompiler* compiler = nullptr;
    ID3DXBuffer* errors = nullptr;
    EXPECT_EQ(D3DXCreateEffectCompiler(source.data(), UINT(source.size()), nullptr, nullptr, 0, &compiler, &errors),
              S_OK);
    std::vector<uint8> blob;
    if (errors) {
        ADD_FAILURE() << static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
        // The same variable receives the messages of CompileEffect below. Left pointing at the
        // released buffer, it could be read and released a second time.
        errors = nullptr;
    }
    if (!compiler)
        return blob;
    ID3DXBuffer* compiled = nullptr;
    EXPECT_EQ(compiler->CompileEffect(D3DXSHADER_PACKMATRIX_COLUMNMAJOR, &compiled, &errors), S_OK);
    if (errors) {
        ADD_FAILURE() << std::string(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
        errors->Release();
    }
    if (compiled) {
        const uint8* bytes = static_cast<const uint8*>(compiled->GetBufferPointer());
        // The bytes belong to the compiler's buffer, so they are copied before Release can free
        // them.
        blob.assign(bytes, bytes + compiled->GetBufferSize());
        compiled->Release();
    }
    compiler->Release();
    return blob;
}

// The colour quad's effect: cColor over the pass, the texel offset moved
// into clip space as the engine sets it.
const char* const kColour = R"(float4 cColor = {0, 0, 0, 1};
float4 cTexelOffset;
float4 cUnused;
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition + cTexelOffset * inPosition.w; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cColor; }
}
pixel_shader Other {
out float4 outColor : COLOR0;
void main() { outColor = cUnused; }
}
technique T { pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; } }
technique AlphaTested {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE;
            AlphaTestEnable = TRUE; AlphaFunc = GREATER; AlphaRef = 128; }
}
)";

// Fixture that keeps the effect and the geometry alive between draws. A test calls Create, sets
// parameters, clears, calls Strip for the geometry and DrawTechnique for the passes, then reads
// the pixels back with Screen.
class Effect9 : public QuorTest::D3D9DrawFixture
{
protected:
    // Members would otherwise live until the fixture's destructor, which runs after the base
    // TearDown. The effect and the declaration are therefore let go first.
    void TearDown() override
    {
        m_Effect.reset();
        m_Declaration.reset();
        QuorTest::D3D9DrawFixture::TearDown();
    }

    // Builds m_Effect from a blob and returns the result unchecked, so that tests can expect
    // failure. The previous effect is replaced in either case; if creation hands out none,
    // m_Effect becomes null. errorText is written only when there are messages.
    HRESULT Create(const std::vector<uint8>& blob, std::string* errorText = nullptr)
    {
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        // With D3DXFX_LARGEADDRESSAWARE a name string cannot stand in for a D3DXHANDLE, which is
        // why the tests look handles up by name first.
        HRESULT result = D3DXCreateEffect(m_Device.get(), blob.data(), UINT(blob.size()), nullptr, nullptr,
                                          D3DXSHADER_PACKMATRIX_COLUMNMAJOR | D3DXFX_LARGEADDRESSAWARE, nullptr,
                                          &effect, &errors);
        if (errors) {
            if (errorText)
                *errorText = std::string(static_cast<const char*>(errors->GetBufferPointer()),
                                         errors->GetBufferSize());
            errors->Release();
        }
        // Takes over the reference that creation returned, without adding one. The former effect
        // is released here, after the new one has been made.
        m_Effect.reset(effect);
        return result;
    }

    // Positions in clip space, a strip top left, top right, bottom left,
    // bottom right; with colour the pass's cColor.
    void Strip(float x0, float y0, float x1, float y1)
    {
        // With w = 1 the values are already normalised coordinates: x = -0.75 falls on (1 - 0.75)
        // * 32 = pixel 8 and x = -0.25 on pixel 24 of the 64.
        const float data[4][4] = {{x0, y0, 0.5f, 1}, {x1, y0, 0.5f, 1}, {x0, y1, 0.5f, 1}, {x1, y1, 0.5f, 1}};
        m_Vertices = Vertices(data, sizeof(data));
        // The layout is the same for each strip, so the declaration is made at the first call and
        // kept, while the vertex buffer is new each time.
        if (!m_Declaration)
            m_Declaration = Declaration({{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}});
        EXPECT_EQ(m_Device->SetVertexDeclaration(m_Declaration.get()), S_OK);
        // The stride of 16 bytes is one row of data: four floats of 4 bytes.
        EXPECT_EQ(m_Device->SetStreamSource(0, m_Vertices.get(), 0, 16), S_OK);
    }
    // The colour (0.2, 0.4, 1) over pixels 8 to 23.
    void DrawColourQuad()
    {
        // As 8-bit channels this is 0.2 * 255 = 51, 0.4 * 255 = 102 and 255, the colour the pixel
        // check expects.
        const D3DXVECTOR4 colour(0.2f, 0.4f, 1, 1);
        ASSERT_EQ(m_Effect->SetVector(Parameter("cColor"), &colour), S_OK);
        Clear(kClear);
        Strip(-0.75f, 0.75f, -0.25f, 0.25f);
        DrawTechnique("T");
    }
    // Four strip vertices make two triangles, which is the primitive count passed here. The buffer
    // and declaration must already be set by Strip; the result is returned for the caller to
    // check.
    HRESULT DrawStrip() { return InScene([&] { return m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); }); }

    // All passes of the current technique over the strip.
    void DrawTechnique(LPCSTR technique)
    {
        // The technique has to be chosen before Begin, because SetTechnique is refused while Begin
        // is open. A failing ASSERT leaves just this helper, and the calling test carries on.
        ASSERT_EQ(m_Effect->SetTechnique(m_Effect->GetTechniqueByName(technique)), S_OK);
        UINT passes = 0;
        // Begin reports how many passes the technique has. Flags of 0 make End put back the device
        // state that the passes changed.
        ASSERT_EQ(m_Effect->Begin(&passes, 0), S_OK);
        for (UINT p = 0; p < passes; ++p) {
            ASSERT_EQ(m_Effect->BeginPass(p), S_OK);
            EXPECT_EQ(DrawStrip(), S_OK);
            EXPECT_EQ(m_Effect->EndPass(), S_OK);
        }
        EXPECT_EQ(m_Effect->End(), S_OK);
    }

    // The null parent searches the top-level parameters. An unknown name gives a null handle,
    // which the setters then refuse.
    D3DXHANDLE Parameter(LPCSTR name) { return m_Effect->GetParameterByName(nullptr, name); }

    // The engine's texel offset for 64 x 64.
    void SetTexelOffset()
    {
        // A pixel is 2 / 64 wide in clip space, so this moves the geometry half a pixel left and
        // up. Direct3D 9 has pixel centres at whole coordinates: edges at 8 and 24 become 7.5 and
        // 23.5, which takes in centres 8 to 23 exactly.
        const D3DXVECTOR4 offset(-1.0f / 64, 1.0f / 64, 0, 0);
        EXPECT_EQ(m_Effect->SetVector(Parameter("cTexelOffset"), &offset), S_OK);
    }

    // Drops the alpha byte, so results compare as 0xRRGGBB whatever alpha the render target holds.
    static uint32 Rgb(const std::vector<uint8>& screen, int32 x, int32 y)
    {
        return Pixel(screen, 64, x, y) & 0xFFFFFF;
    }
    // Pixels inside (x0..x1, y0..y1) of another colour, and outside of
    // another colour than the clear one.
    static std::pair<int, int> Misses(const std::vector<uint8>& screen, int32 x0, int32 y0, int32 x1, int32 y1,
                                      D3DCOLOR inside)
    {
        // The first count is for pixels inside the rectangle, the second for those outside. Kept
        // apart, they show whether a quad is too small or wrongly coloured, or spills over its
        // edges.
        std::pair<int, int> misses{0, 0};
        for (int32 y = 0; y < 64; ++y)
            for (int32 x = 0; x < 64; ++x) {
                // Both ends are inclusive: 8 to 23 is 16 pixels a side, so 256 inside and 4096 -
                // 256 = 3840 outside.
                const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                const uint32 expected = (in ? inside : kClear) & 0xFFFFFF;
                (in ? misses.first : misses.second) += Rgb(screen, x, y) != expected;
            }
        return misses;
    }

    // Null until Create succeeds, and replaced by each later Create.
    TEffect m_Effect;
    // Holds the buffer of the latest Strip, so it outlives that call and several draws can use it.
    // The reset test drops it before asking the device to reset.
    TRef<IDirect3DVertexBuffer9> m_Vertices;
    TRef<IDirect3DVertexDeclaration9> m_Declaration;
};

}  // namespace

TEST_F(Effect9, ColourQuadCoversPixels8To23)
{
    ASSERT_EQ(Create(Compile(kColour)), S_OK);
    SetTexelOffset();
    DrawColourQuad();
    const std::pair<int, int> misses = Misses(Screen(), 8, 8, 23, 23, D3DCOLOR_ARGB(255, 51, 102, 255));
    EXPECT_EQ(misses.first, 0) << "of the 256 inside";
    EXPECT_EQ(misses.second, 0) << "of the 3840 outside";
}

// cUnused is read by the shader Other alone, and no pass names that shader. The test checks this
// both through IsParameterUsed and by counting the uploads after real draws.
TEST_F(Effect9, AnUnusedParameterIsNeverUploaded)
{
    ASSERT_EQ(Create(Compile(kColour)), S_OK);
    const D3DXHANDLE unused = Parameter("cUnused");
    const D3DXHANDLE colour = Parameter("cColor");
    for (LPCSTR technique : {"T", "AlphaTested"}) {
        EXPECT_FALSE(m_Effect->IsParameterUsed(unused, m_Effect->GetTechniqueByName(technique))) << technique;
        EXPECT_TRUE(m_Effect->IsParameterUsed(colour, m_Effect->GetTechniqueByName(technique))) << technique;
    }
    const D3DXVECTOR4 value(1, 1, 1, 1);
    // Setting an unused parameter still succeeds and stores the value. What must not follow is an
    // upload when the passes run.
    ASSERT_EQ(m_Effect->SetVector(unused, &value), S_OK);
    Clear(kClear);
    Strip(-1, 1, 1, -1);
    DrawTechnique("T");
    DrawTechnique("AlphaTested");
    EXPECT_EQ(GetEffectUploads(m_Effect.get(), unused), 0u);
    // Each program got cColor once at its first pass, and not again unchanged.
    EXPECT_EQ(GetEffectUploads(m_Effect.get(), colour), 2u);
    // The value has not changed since this program last received it, so drawing again must leave
    // the count at 2.
    DrawTechnique("T");
    EXPECT_EQ(GetEffectUploads(m_Effect.get(), colour), 2u);
    // White differs from the default (0, 0, 0, 1) used so far. T alone is drawn afterwards, so
    // just its program takes the new value: 2 + 1 = 3.
    ASSERT_EQ(m_Effect->SetVector(colour, &value), S_OK);
    DrawTechnique("T");
    EXPECT_EQ(GetEffectUploads(m_Effect.get(), colour), 3u);
    EXPECT_EQ(GetEffectUploads(m_Effect.get(), unused), 0u);
}

// Parameter values reach the program at BeginPass. One set later stays in the effect until
// CommitChanges sends it, so the same strip is drawn once on each side of the commit.
TEST_F(Effect9, AValueSetInsideAPassNeedsCommitChanges)
{
    ASSERT_EQ(Create(Compile(kColour)), S_OK);
    SetTexelOffset();
    const D3DXVECTOR4 red(1, 0, 0, 1), green(0, 1, 0, 1);
    ASSERT_EQ(m_Effect->SetVector(Parameter("cColor"), &red), S_OK);
    Clear(kClear);
    Strip(-1, 1, 1, -1);
    UINT passes = 0;
    ASSERT_EQ(m_Effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(passes, 1u);
    ASSERT_EQ(m_Effect->BeginPass(0), S_OK);
    // The setter succeeds inside the pass, yet the draw that follows must still come out red.
    ASSERT_EQ(m_Effect->SetVector(Parameter("cColor"), &green), S_OK);
    EXPECT_EQ(DrawStrip(), S_OK);
    EXPECT_EQ(Rgb(Screen(), 32, 32), 0xFF0000u) << "drawn before the commit";
    // The pass stays open across the commit; no EndPass and BeginPass pair is needed for the new
    // value to take hold.
    ASSERT_EQ(m_Effect->CommitChanges(), S_OK);
    EXPECT_EQ(DrawStrip(), S_OK);
    EXPECT_EQ(Rgb(Screen(), 32, 32), 0x00FF00u) << "drawn after the commit";
    EXPECT_EQ(m_Effect->EndPass(), S_OK);
    EXPECT_EQ(m_Effect->End(), S_OK);
}

// The valid order is Begin, BeginPass, EndPass, End. Each refused call must also leave the state
// as it was, since the valid calls further down depend on it.
TEST_F(Effect9, CallsOutOfOrderAreRefused)
{
    ASSERT_EQ(Create(Compile(kColour)), S_OK);
    UINT passes = 0;
    EXPECT_EQ(m_Effect->BeginPass(0), D3DERR_INVALIDCALL) << "outside Begin";
    EXPECT_EQ(m_Effect->CommitChanges(), D3DERR_INVALIDCALL) << "outside a pass";
    EXPECT_EQ(m_Effect->End(), D3DERR_INVALIDCALL) << "without Begin";
    ASSERT_EQ(m_Effect->Begin(&passes, 0), S_OK);
    EXPECT_EQ(m_Effect->Begin(&passes, 0), D3DERR_INVALIDCALL) << "inside Begin";
    // Technique T has one pass, so index 1 is the first invalid one. The refusal opens no pass,
    // and BeginPass(0) below still works.
    EXPECT_EQ(m_Effect->BeginPass(1), D3DERR_INVALIDCALL) << "past the passes";
    // GetTechnique(1) is AlphaTested, a valid handle, so the open Begin is what causes the
    // refusal.
    EXPECT_EQ(m_Effect->SetTechnique(m_Effect->GetTechnique(1)), D3DERR_INVALIDCALL) << "inside Begin";
    ASSERT_EQ(m_Effect->BeginPass(0), S_OK);
    EXPECT_EQ(m_Effect->BeginPass(0), D3DERR_INVALIDCALL) << "inside a pass";
    // The refused End keeps both the pass and the Begin open, so the EndPass and End that follow
    // can succeed.
    EXPECT_EQ(m_Effect->End(), D3DERR_INVALIDCALL) << "inside a pass";
    EXPECT_EQ(m_Effect->EndPass(), S_OK);
    EXPECT_EQ(m_Effect->EndPass(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Effect->End(), S_OK);
}

// The pass keeps a pixel whose alpha is greater than 128 of 255. Alpha 0.6 is 153 and gets drawn;
// 0.4 is 102 and is discarded, which leaves the clear colour.
TEST_F(Effect9, AlphaTestOfThePassDiscards)
{
    ASSERT_EQ(Create(Compile(kColour)), S_OK);
    SetTexelOffset();
    const struct
    {
        float alpha;
        bool drawn;
    } cases[] = {{0.6f, true}, {0.4f, false}};
    for (const auto& c : cases) {
        const D3DXVECTOR4 colour(1, 1, 1, c.alpha);
        ASSERT_EQ(m_Effect->SetVector(Parameter("cColor"), &colour), S_OK);
        Clear(kClear);
        Strip(-1, 1, 1, -1);
        DrawTechnique("AlphaTested");
        EXPECT_EQ(Rgb(Screen(), 32, 32), c.drawn ? 0xFFFFFFu : kClear & 0xFFFFFF) << c.alpha;
    }
}

// Runs the first pass of T with and without state saving and reads the device's render states
// inside the pass and after End.
TEST_F(Effect9, BeginSavesWhatThePassesAssignAndEndRestoresIt)
{
    ASSERT_EQ(Create(Compile(kColour)), S_OK);
    const struct
    {
        DWORD flags;
        DWORD cullAfterEnd;
        DWORD zAfterEnd;
    } cases[] = {{0, D3DCULL_CW, TRUE}, {D3DXFX_DONOTSAVESTATE, D3DCULL_NONE, FALSE}};
    for (const auto& c : cases) {
        // The starting values are the opposite of what the pass assigns (CullMode NONE, ZEnable
        // FALSE). A restored state and one left by the pass can therefore not be confused.
        ASSERT_EQ(m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), S_OK);
        ASSERT_EQ(m_Device->SetRenderState(D3DRS_ZENABLE, TRUE), S_OK);
        // FALSE is not the Direct3D default for this state, so an End that reset states to
        // defaults instead of saved values would show up.
        ASSERT_EQ(m_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE), S_OK);
        UINT passes = 0;
        // No technique has been set, so the effect's first one, T, is current. AlphaTested would
        // not touch ZEnable.
        ASSERT_EQ(m_Effect->Begin(&passes, c.flags), S_OK);
        ASSERT_EQ(m_Effect->BeginPass(0), S_OK);
        DWORD value = 0;
        EXPECT_EQ(m_Device->GetRenderState(D3DRS_CULLMODE, &value), S_OK);
        // BeginPass itself puts the pass's states on the device; no draw is needed before they can
        // be read.
        EXPECT_EQ(value, DWORD(D3DCULL_NONE));
        EXPECT_EQ(m_Device->GetRenderState(D3DRS_ZENABLE, &value), S_OK);
        EXPECT_EQ(value, DWORD(FALSE));
        EXPECT_EQ(m_Effect->EndPass(), S_OK);
        EXPECT_EQ(m_Effect->End(), S_OK);
        EXPECT_EQ(m_Device->GetRenderState(D3DRS_CULLMODE, &value), S_OK);
        EXPECT_EQ(value, c.cullAfterEnd) << c.flags;
        EXPECT_EQ(m_Device->GetRenderState(D3DRS_ZENABLE, &value), S_OK);
        EXPECT_EQ(value, c.zAfterEnd) << c.flags;
        // A state no pass assigns keeps the device's value either way.
        EXPECT_EQ(m_Device->GetRenderState(D3DRS_ZWRITEENABLE, &value), S_OK);
        EXPECT_EQ(value, DWORD(FALSE)) << c.flags;
    }
}

// A program bound outside the effect must come back after End, just like a render state. The
// second half releases the effect in the middle of a pass.
TEST_F(Effect9, EndGivesBackTheProgramBoundBeforeBegin)
{
    ASSERT_EQ(Create(Compile(kColour)), S_OK);
    Platform::Gfx::CProgram* own = Program({{"POSITION", 0, 4, "a_Position"}}, "gl_Position = a_Position;", "o = v;");
    ASSERT_EQ(SetPassProgram(m_Device.get(), own), S_OK);
    // GetPassProgram is called on the concrete device class, not on the IDirect3DDevice9
    // interface, so the pointer is cast to look at the bound program.
    auto* device = dynamic_cast<D3D9Front::CDevice9*>(m_Device.get());
    UINT passes = 0;
    ASSERT_EQ(m_Effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(m_Effect->BeginPass(0), S_OK);
    EXPECT_NE(device->GetPassProgram(), own);
    EXPECT_EQ(m_Effect->EndPass(), S_OK);
    EXPECT_EQ(m_Effect->End(), S_OK);
    EXPECT_EQ(device->GetPassProgram(), own);
    // Released while its pass is bound, the effect leaves no program behind.
    ASSERT_EQ(m_Effect->Begin(&passes, D3DXFX_DONOTSAVESTATE), S_OK);
    ASSERT_EQ(m_Effect->BeginPass(0), S_OK);
    // Drops the fixture's reference with the pass still open. The device must not keep pointing at
    // a program that goes away with the effect, and as nothing was saved, null is expected and not
    // the earlier program.
    m_Effect.reset();
    EXPECT_EQ(device->GetPassProgram(), nullptr);
}

// The three techniques differ just in the matrix their vertex shader reads: a single one, or
// element 0 or 1 of an array. Each shader multiplies the matrix by a column vector.
const char* const kMatrices = R"(float4x4 cMtxWorldViewProj;
float4x4 cMtxPair[2];
float4 cColor = {1, 1, 1, 1};
vertex_shader Single {
in float3 inPosition : POSITION;
void main() { gl_Position = mul(cMtxWorldViewProj, float4(inPosition, 1.0)); }
}
vertex_shader First {
in float3 inPosition : POSITION;
void main() { gl_Position = mul(cMtxPair[0], float4(inPosition, 1.0)); }
}
vertex_shader Second {
in float3 inPosition : POSITION;
void main() { gl_Position = mul(cMtxPair[1], float4(inPosition, 1.0)); }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cColor; }
}
technique Single { pass P0 { VertexShader = Single; PixelShader = PS; CullMode = NONE; } }
technique First { pass P0 { VertexShader = First; PixelShader = PS; CullMode = NONE; } }
technique Second { pass P0 { VertexShader = Second; PixelShader = PS; CullMode = NONE; } }
)";

// D3DX matrices are made for row vectors, with the translation in the last row. The transposing
// setters move it to the last column, where mul(matrix, vector) adds it to the position.
TEST_F(Effect9, EngineMatricesTransformAsRowVectorTimesMatrix)
{
    ASSERT_EQ(Create(Compile(kMatrices)), S_OK);
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, 0.5f, 0, 0);
    // Pins the row-vector layout that the rest of the test relies on.
    ASSERT_EQ(translation.m[3][0], 0.5f);
    ASSERT_EQ(m_Effect->SetMatrixTranspose(Parameter("cMtxWorldViewProj"), &translation), S_OK);
    D3DXMATRIX pair[2];
    D3DXMatrixTranslation(&pair[0], -0.5f, 0, 0);
    D3DXMatrixTranslation(&pair[1], 0.5f, 0, 0);
    // The two elements shift in opposite directions, so swapped elements or a wrong array stride
    // would light the wrong side.
    ASSERT_EQ(m_Effect->SetMatrixTransposeArray(Parameter("cMtxPair"), pair, 2), S_OK);

    const struct
    {
        LPCSTR technique;
        int32 lit;
        int32 unlit;
    } cases[] = {{"Single", 48, 32}, {"First", 16, 32}, {"Second", 48, 32}};
    for (const auto& c : cases) {
        Clear(kClear);
        // The strip spans -0.25 to 0.25. Shifted by 0.5 it covers 0.25 to 0.75, pixels 40 to 55,
        // so 48 is lit and the centre is not. Without the transposition the 0.5 would alter w and
        // the strip would still cover pixel 32.
        Strip(-0.25f, 0.25f, 0.25f, -0.25f);
        DrawTechnique(c.technique);
        const std::vector<uint8> screen = Screen();
        EXPECT_EQ(Rgb(screen, c.lit, 32), 0xFFFFFFu) << c.technique;
        EXPECT_EQ(Rgb(screen, c.unlit, 32), kClear & 0xFFFFFF) << c.technique;
    }
}

// Writes through the typed setters and reads the raw bytes back with GetValue, which shows the
// storage layout without drawing. The second half collects calls that must be refused.
TEST_F(Effect9, SettersStoreRowMajorAndRefuseWhatDoesNotFit)
{
    ASSERT_EQ(Create(Compile(R"(float4x4 cMtx;
float2x3 cSmall;
float cScalar;
float4 cArray[3];
int2 cInts;
texture2D cTexture;
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition + float4(cSmall[0], cScalar) + cArray[2] + mul(inPosition, cMtx)
    + float4(cInts, 0, 0); }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = float4(1, 1, 1, 1); }
}
technique T { pass P0 { VertexShader = VS; PixelShader = PS; } }
)")),
              S_OK);
    // Transposed and row-major: element (r, c) of the parameter is m[c][r].
    D3DXMATRIX m;
    // Each element gets its own number, for example m[1][0] = 4 and m[0][1] = 1, so a missing or
    // doubled transposition cannot go unnoticed.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r][c] = float(r * 4 + c);
    ASSERT_EQ(m_Effect->SetMatrixTranspose(Parameter("cMtx"), &m), S_OK);
    float stored[16] = {};
    ASSERT_EQ(m_Effect->GetValue(Parameter("cMtx"), stored, sizeof(stored)), S_OK);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(stored[r * 4 + c], m.m[c][r]) << r << "," << c;
    float small[6] = {};
    ASSERT_EQ(m_Effect->SetMatrixTranspose(Parameter("cSmall"), &m), S_OK);
    ASSERT_EQ(m_Effect->GetValue(Parameter("cSmall"), small, sizeof(small)), S_OK);
    // The 2 x 3 matrix is stored as six packed floats. Index 1 * 3 + 2 = 5 is row 1, column 2,
    // which the transposition takes from m[2][1] = 9.
    EXPECT_EQ(small[1 * 3 + 2], m.m[2][1]);

    // The leading components of a vector; an array takes at most its size.
    const D3DXVECTOR4 vectors[5] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {0, 0, 0, 0}};
    ASSERT_EQ(m_Effect->SetVector(Parameter("cScalar"), &vectors[1]), S_OK);
    float scalar = 0;
    ASSERT_EQ(m_Effect->GetValue(Parameter("cScalar"), &scalar, 4), S_OK);
    EXPECT_EQ(scalar, 5.0f);
    // Five vectors are offered to an array of three. The call succeeds, and the last float stored
    // is the w of the third vector, 12.
    ASSERT_EQ(m_Effect->SetVectorArray(Parameter("cArray"), vectors, 5), S_OK);
    float array[12] = {};
    ASSERT_EQ(m_Effect->GetValue(Parameter("cArray"), array, sizeof(array)), S_OK);
    EXPECT_EQ(array[11], 12.0f);
    // The floats 9 and 10 are converted to integers, not copied bit by bit, and the remaining two
    // components are ignored.
    ASSERT_EQ(m_Effect->SetVector(Parameter("cInts"), &vectors[2]), S_OK);
    int32 ints[2] = {};
    ASSERT_EQ(m_Effect->GetValue(Parameter("cInts"), ints, sizeof(ints)), S_OK);
    EXPECT_EQ(ints[0], 9);
    EXPECT_EQ(ints[1], 10);

    // Holds 80 bytes, so the 68-byte request below stays within the source. That request is
    // refused because the matrix has room for 16 * 4 = 64.
    const float big[20] = {};
    // The calls run while the array is being initialised, so all the refusals have happened before
    // the loop checks the first result.
    const struct
    {
        const char* what;
        HRESULT result;
    } refusals[] = {
        {"a vector on a matrix", m_Effect->SetVector(Parameter("cMtx"), &vectors[0])},
        {"a matrix on a vector", m_Effect->SetMatrixTranspose(Parameter("cArray"), &m)},
        {"a vector on a texture", m_Effect->SetVector(Parameter("cTexture"), &vectors[0])},
        {"a texture on a number", m_Effect->SetTexture(Parameter("cScalar"), nullptr)},
        {"bytes above the size", m_Effect->SetValue(Parameter("cMtx"), big, 68)},
        {"a value on a texture", m_Effect->SetValue(Parameter("cTexture"), big, 4)},
        {"an unknown handle", m_Effect->SetVector(reinterpret_cast<D3DXHANDLE>(big), &vectors[0])},
        {"a null handle", m_Effect->SetValue(nullptr, big, 4)},
        {"a technique handle", m_Effect->SetVector(m_Effect->GetTechnique(0), &vectors[0])},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(refusal.result, D3DERR_INVALIDCALL) << refusal.what;
    // Element (0, 1) must still be m[1][0] = 4. A vector written over the matrix would have left 2
    // there, and the bytes of big would have left 0.
    ASSERT_EQ(m_Effect->GetValue(Parameter("cMtx"), stored, sizeof(stored)), S_OK);
    EXPECT_EQ(stored[1], m.m[1][0]) << "a refused setter changes nothing";
    // Look-ups that find nothing return null, whether by an unknown name or by an index past the
    // end. This effect has one technique with one pass, so index 1 is already too far for both.
    EXPECT_EQ(m_Effect->GetParameterByName(nullptr, "cMissing"), nullptr);
    EXPECT_EQ(m_Effect->GetParameter(nullptr, 99), nullptr);
    EXPECT_EQ(m_Effect->GetTechnique(1), nullptr);
    EXPECT_EQ(m_Effect->GetPass(m_Effect->GetTechnique(0), 1), nullptr);
}

// Covers the kinds of parameter the descriptions tell apart: a structure, an array, an annotated
// vector, textures and samplers. Third alone reaches cTexture1 and cLight.position, which gives
// the usage test something to separate.
const char* const kDescribed = R"(struct Light { float4 color; float4 position; };
Light cLight;
float4 cBones[216];
float4 cColor < string UIName = "colour"; int order = 3; >;
texture cTexture0;
texture cTexture1;
sampler2D sFirst = sampler_state { Texture = <cTexture0>; MinFilter = POINT; };
sampler2D sSecond = sampler_state { Texture = <cTexture1>; };
vertex_shader Plain {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
vertex_shader Skinned {
in float4 inPosition : POSITION;
in float4 inIndex : BLENDINDICES;
void main() { gl_Position = inPosition + cBones[int(inIndex.x)]; }
}
pixel_shader Lit {
out float4 outColor : COLOR0;
void main() { outColor = cLight.color; }
}
pixel_shader Textured {
out float4 outColor : COLOR0;
void main() { outColor = tex2D(sFirst, float2(0.5, 0.5)) * cColor; }
}
pixel_shader Both {
out float4 outColor : COLOR0;
void main() { outColor = tex2D(sSecond, float2(0.5, 0.5)) + cLight.position; }
}
technique First < string VertexDecl = "p4c1t2t2"; int order = 1; > {
  pass P0 { VertexShader = Plain; PixelShader = Lit; }
}
technique Second < string format = "p4c1t2t2"; > {
  pass P0 < float weight = 0.5; > { VertexShader = Skinned; PixelShader = Textured; }
  pass P1 { VertexShader = Plain; PixelShader = Lit; }
}
technique Third { pass P0 { VertexShader = Plain; PixelShader = Both; } }
)";

TEST_F(Effect9, DescriptionsOfParametersTechniquesPassesAndAnnotations)
{
    ASSERT_EQ(Create(Compile(kDescribed)), S_OK);
    D3DXEFFECT_DESC effect{};
    ASSERT_EQ(m_Effect->GetDesc(&effect), S_OK);
    EXPECT_EQ(effect.Parameters, 7u) << "five declared, two samplers";
    EXPECT_EQ(effect.Techniques, 3u);
    EXPECT_EQ(effect.Functions, 0u);

    // Expected descriptions in declaration order. Elements is 0 for anything that is not an array,
    // and Bytes is 0 for textures and samplers; cLight takes two float4 members, 2 * 16 = 32.
    const struct
    {
        const char* name;
        D3DXPARAMETER_CLASS cls;
        D3DXPARAMETER_TYPE type;
        UINT elements;
        UINT members;
        UINT annotations;
        UINT bytes;
    } parameters[] = {
        {"cLight", D3DXPC_STRUCT, D3DXPT_VOID, 0, 2, 0, 32},
        {"cBones", D3DXPC_VECTOR, D3DXPT_FLOAT, 216, 0, 0, 216 * 16},
        {"cColor", D3DXPC_VECTOR, D3DXPT_FLOAT, 0, 0, 2, 16},
        {"cTexture0", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0, 0, 0},
        {"cTexture1", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0, 0, 0},
        {"sFirst", D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 0, 0, 0, 0},
        {"sSecond", D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 0, 0, 0, 0},
    };
    for (UINT i = 0; i < std::size(parameters); ++i) {
        const auto& expected = parameters[i];
        const D3DXHANDLE handle = m_Effect->GetParameter(nullptr, i);
        ASSERT_NE(handle, nullptr) << i;
        // Look-up by index and by name must return the same handle value, so callers can compare
        // handles directly.
        EXPECT_EQ(m_Effect->GetParameterByName(nullptr, expected.name), handle) << expected.name;
        D3DXPARAMETER_DESC desc{};
        ASSERT_EQ(m_Effect->GetParameterDesc(handle, &desc), S_OK);
        EXPECT_STREQ(desc.Name, expected.name);
        EXPECT_EQ(desc.Class, expected.cls) << expected.name;
        EXPECT_EQ(desc.Type, expected.type) << expected.name;
        EXPECT_EQ(desc.Elements, expected.elements) << expected.name;
        EXPECT_EQ(desc.StructMembers, expected.members) << expected.name;
        EXPECT_EQ(desc.Annotations, expected.annotations) << expected.name;
        EXPECT_EQ(desc.Bytes, expected.bytes) << expected.name;
    }
    const D3DXHANDLE light = Parameter("cLight");
    const D3DXHANDLE position = m_Effect->GetParameter(light, 1);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(m_Effect->GetParameterByName(light, "position"), position);
    EXPECT_EQ(m_Effect->GetParameter(light, 2), nullptr);
    D3DXPARAMETER_DESC member{};
    ASSERT_EQ(m_Effect->GetParameterDesc(position, &member), S_OK);
    EXPECT_STREQ(member.Name, "position");
    EXPECT_EQ(member.Class, D3DXPC_VECTOR);
    EXPECT_EQ(member.Columns, 4u);
    // A member's value is its part of the structure's bytes.
    const D3DXVECTOR4 where(1, 2, 3, 4);
    ASSERT_EQ(m_Effect->SetVector(position, &where), S_OK);
    float whole[8] = {};
    ASSERT_EQ(m_Effect->GetValue(light, whole, sizeof(whole)), S_OK);
    // position follows the 16 bytes of color, so its four floats are elements 4 to 7 of the
    // structure.
    EXPECT_EQ(whole[4], 1.0f);
    EXPECT_EQ(whole[7], 4.0f);

    const char* const techniques[] = {"First", "Second", "Third"};
    const UINT passCounts[] = {1, 2, 1};
    for (UINT t = 0; t < 3; ++t) {
        const D3DXHANDLE technique = m_Effect->GetTechnique(t);
        EXPECT_EQ(m_Effect->GetTechniqueByName(techniques[t]), technique);
        D3DXTECHNIQUE_DESC desc{};
        ASSERT_EQ(m_Effect->GetTechniqueDesc(technique, &desc), S_OK);
        EXPECT_STREQ(desc.Name, techniques[t]);
        EXPECT_EQ(desc.Passes, passCounts[t]);
    }
    const D3DXHANDLE second = m_Effect->GetTechnique(1);
    D3DXPASS_DESC pass{};
    ASSERT_EQ(m_Effect->GetPassDesc(m_Effect->GetPass(second, 1), &pass), S_OK);
    EXPECT_STREQ(pass.Name, "P1");
    ASSERT_EQ(m_Effect->GetPassDesc(m_Effect->GetPass(second, 0), &pass), S_OK);
    // This is the weight annotation on P0 of Second; annotations of the technique itself are not
    // counted here.
    EXPECT_EQ(pass.Annotations, 1u);

    // The engine's look-up: "VertexDecl", else "format".
    LPCSTR text = nullptr;
    ASSERT_EQ(m_Effect->GetString(m_Effect->GetAnnotationByName(m_Effect->GetTechnique(0), "VertexDecl"), &text),
              S_OK);
    EXPECT_STREQ(text, "p4c1t2t2");
    // Second carries just "format". The null result is what lets a caller go on to the other name.
    EXPECT_EQ(m_Effect->GetAnnotationByName(second, "VertexDecl"), nullptr);
    ASSERT_EQ(m_Effect->GetString(m_Effect->GetAnnotationByName(second, "format"), &text), S_OK);
    EXPECT_STREQ(text, "p4c1t2t2");
    // "order" exists but is an integer, and GetString does not convert it. The same goes for
    // annotation 1 of cColor below.
    EXPECT_EQ(m_Effect->GetString(m_Effect->GetAnnotationByName(m_Effect->GetTechnique(0), "order"), &text),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Effect->GetString(m_Effect->GetAnnotation(Parameter("cColor"), 1), &text), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_Effect->GetString(m_Effect->GetAnnotation(Parameter("cColor"), 0), &text), S_OK);
    EXPECT_STREQ(text, "colour");
    EXPECT_EQ(m_Effect->GetString(Parameter("cColor"), &text), D3DERR_INVALIDCALL) << "no annotation";
    EXPECT_EQ(m_Effect->GetAnnotation(Parameter("cColor"), 2), nullptr);
    EXPECT_EQ(m_Effect->GetTechniqueDesc(Parameter("cColor"), nullptr), D3DERR_INVALIDCALL);
}

// A technique uses a parameter if the programs of any of its passes read it. Second therefore
// combines cBones and cColor from P0 with cLight from P1.
TEST_F(Effect9, IsParameterUsedAnswersFromThePassesReferences)
{
    ASSERT_EQ(Create(Compile(kDescribed)), S_OK);
    const D3DXHANDLE light = Parameter("cLight");
    const struct
    {
        D3DXHANDLE parameter;
        const char* name;
        bool first;
        bool second;
        bool third;
    } cases[] = {
        {light, "cLight", true, true, true},
        {m_Effect->GetParameter(light, 0), "cLight.color", true, true, false},
        {m_Effect->GetParameter(light, 1), "cLight.position", false, false, true},
        {Parameter("cBones"), "cBones", false, true, false},
        {Parameter("cColor"), "cColor", false, true, false},
        {Parameter("cTexture0"), "cTexture0", false, true, false},
        {Parameter("cTexture1"), "cTexture1", false, false, true},
        {Parameter("sFirst"), "sFirst", false, true, false},
        {Parameter("sSecond"), "sSecond", false, false, true},
    };
    // A structure counts as used when one of its members is, while each member answers for itself.
    // A texture counts as used through the sampler that names it: cTexture0 follows sFirst.
    for (const auto& c : cases) {
        EXPECT_EQ(bool(m_Effect->IsParameterUsed(c.parameter, m_Effect->GetTechnique(0))), c.first) << c.name;
        EXPECT_EQ(bool(m_Effect->IsParameterUsed(c.parameter, m_Effect->GetTechnique(1))), c.second) << c.name;
        EXPECT_EQ(bool(m_Effect->IsParameterUsed(c.parameter, m_Effect->GetTechnique(2))), c.third) << c.name;
    }
    // A null technique is answered with FALSE, even for a parameter that all three techniques use.
    EXPECT_FALSE(m_Effect->IsParameterUsed(light, nullptr));
}

// The vertex shader derives uv from the clip position: (-1, 1) becomes (0, 0), so the texture's
// first row is at the top of the screen. Point filtering keeps the texel colours unmixed.
const char* const kTextured = R"(texture2D cTexture0;
sampler2D sTexture = sampler_state { Texture = <cTexture0>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; };
vertex_shader VS {
in float4 inPosition : POSITION;
out float2 uv;
void main() { gl_Position = inPosition; uv = float2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5); }
}
pixel_shader PS {
in float2 uv;
out float4 outColor : COLOR0;
void main() { outColor = tex2D(sTexture, uv); }
}
technique T { pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; } }
)";

// Follows a texture from its parameter through the sampler to stage 0: first by the pixels drawn,
// then by the device state during and after the pass, and last with a refused texture and a null
// one.
TEST_F(Effect9, TheSamplerReadsTheTextureSetOnItsParameter)
{
    ASSERT_EQ(Create(Compile(kTextured)), S_OK);
    IDirect3DTexture9* made = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made, nullptr), S_OK);
    // Takes over the reference from CreateTexture, so the texture is released even if an ASSERT
    // below leaves the test early.
    TRef<IDirect3DTexture9> texture(made);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    const D3DCOLOR texels[2][2] = {{D3DCOLOR_ARGB(255, 255, 0, 0), D3DCOLOR_ARGB(255, 0, 255, 0)},
                                   {D3DCOLOR_ARGB(255, 0, 0, 255), D3DCOLOR_ARGB(255, 255, 255, 255)}};
    // Rows are placed by Pitch, which may be larger than the 8 bytes that two 4-byte texels take.
    for (int row = 0; row < 2; ++row)
        std::memcpy(static_cast<uint8*>(locked.pBits) + row * locked.Pitch, texels[row], 8);
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
    ASSERT_EQ(m_Effect->SetTexture(Parameter("cTexture0"), texture.get()), S_OK);
    Clear(kClear);
    Strip(-1, 1, 1, -1);
    DrawTechnique("T");
    std::vector<uint8> screen = Screen();
    // Each texel fills a 32 x 32 quadrant. Pixel 16 samples near 0.25, the first texel, and pixel
    // 48 near 0.75, the second.
    EXPECT_EQ(Rgb(screen, 16, 16), 0xFF0000u);
    EXPECT_EQ(Rgb(screen, 48, 16), 0x00FF00u);
    EXPECT_EQ(Rgb(screen, 16, 48), 0x0000FFu);
    EXPECT_EQ(Rgb(screen, 48, 48), 0xFFFFFFu);
    // The sampler's states and texture go to its stage with the pass; End takes them back.
    UINT passes = 0;
    ASSERT_EQ(m_Effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(m_Effect->BeginPass(0), S_OK);
    DWORD address = 0;
    EXPECT_EQ(m_Device->GetSamplerState(0, D3DSAMP_ADDRESSU, &address), S_OK);
    EXPECT_EQ(address, DWORD(D3DTADDRESS_CLAMP));
    IDirect3DBaseTexture9* bound = nullptr;
    EXPECT_EQ(m_Device->GetTexture(0, &bound), S_OK);
    EXPECT_EQ(bound, texture.get());
    // GetTexture adds a reference to what it returns, so the test has to give it back.
    if (bound)
        bound->Release();
    EXPECT_EQ(m_Effect->EndPass(), S_OK);
    EXPECT_EQ(m_Effect->End(), S_OK);
    EXPECT_EQ(m_Device->GetSamplerState(0, D3DSAMP_ADDRESSU, &address), S_OK);
    // WRAP is the Direct3D default the stage had before Begin, in place of the sampler's CLAMP.
    EXPECT_EQ(address, DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(m_Device->GetTexture(0, &bound), S_OK);
    // The variable still held the earlier texture, so a null here shows that GetTexture wrote it
    // and the stage is empty again.
    EXPECT_EQ(bound, nullptr);

    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(m_Device->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), S_OK);
    TRef<IDirect3DCubeTexture9> cubeRef(cube);
    // cTexture0 is declared as texture2D, so a cube texture does not fit it.
    EXPECT_EQ(m_Effect->SetTexture(Parameter("cTexture0"), cube), D3DERR_INVALIDCALL) << "of another dimension";

    // Null is accepted and unbinds the texture. The strip from above is still set, and black
    // differs from the clear colour, so the checks also prove that something was drawn.
    ASSERT_EQ(m_Effect->SetTexture(Parameter("cTexture0"), nullptr), S_OK);
    Clear(kClear);
    DrawTechnique("T");
    screen = Screen();
    EXPECT_EQ(Rgb(screen, 16, 16), 0u) << "nothing bound samples black";
    EXPECT_EQ(Rgb(screen, 48, 48), 0u);
}

// Walks through the device reset protocol: OnLostDevice, Reset, OnResetDevice. The picture drawn
// before it must match the one drawn after it.
TEST_F(Effect9, AnEffectBlocksResetUntilOnLostDeviceAndDrawsTheSameAfterOnResetDevice)
{
    ASSERT_EQ(Create(Compile(kColour)), S_OK);
    SetTexelOffset();
    DrawColourQuad();
    const std::vector<uint8> before = Screen();
    // One program for each of the two techniques, as both have a single pass.
    EXPECT_EQ(GetEffectProgramLinks(m_Effect.get()), 2u);

    // Reset takes a writable structure and can change it, so it gets a copy of the parameters.
    D3DPRESENT_PARAMETERS parameters = m_Made;
    // The test lets go of its own vertex buffer first, which leaves the effect as the reason for
    // the refusal that follows.
    m_Vertices.reset();
    EXPECT_EQ(m_Device->Reset(&parameters), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_Effect->OnLostDevice(), S_OK);
    UINT passes = 0;
    EXPECT_EQ(m_Effect->Begin(&passes, 0), D3DERR_INVALIDCALL) << "no programs while lost";
    ASSERT_EQ(m_Device->Reset(&parameters), S_OK);
    ASSERT_EQ(m_Effect->OnResetDevice(), S_OK);
    // Both programs were linked again after the reset: 2 + 2 = 4.
    EXPECT_EQ(GetEffectProgramLinks(m_Effect.get()), 4u);

    // Sets cColor and builds a new strip, but not the texel offset. The equal picture therefore
    // shows that the effect kept that value across the reset.
    DrawColourQuad();
    EXPECT_EQ(Screen(), before);
}

// Damages a valid blob in several ways and expects E_FAIL for each, then checks refused arguments.
// The blob comes from kDescribed because the index check needs an effect with at least one
// structure.
TEST_F(Effect9, DamagedOrForeignDataFailsCreation)
{
    const std::vector<uint8> blob = Compile(kDescribed);
    ASSERT_GT(blob.size(), 64u);
    std::string errors;
    for (size_t length = 0; length < blob.size(); length += 10) {
        const std::vector<uint8> truncated(blob.begin(), blob.begin() + std::ptrdiff_t(length));
        // For length 0 a single zero byte is passed, so the call still gets a real pointer and a
        // size above zero.
        EXPECT_EQ(Create(truncated.empty() ? std::vector<uint8>{0} : truncated), E_FAIL) << length;
        EXPECT_EQ(m_Effect, nullptr);
    }
    std::vector<uint8> version = blob;
    version[4] ^= 1;
    EXPECT_EQ(Create(version, &errors), E_FAIL);
    // The message names the function that failed, so the error text has to reach the caller along
    // with the result.
    EXPECT_NE(errors.find("D3DXCreateEffect"), std::string::npos) << errors;
    std::vector<uint8> front = blob;
    front[8] = 10;
    EXPECT_EQ(Create(front), E_FAIL) << "a Direct3D 10 effect";
    // The first structure's name index sits after the string table and the structure count.
    size_t at = 16;
    uint32 strings = 0;
    std::memcpy(&strings, &blob[at], 4);
    at += 4;
    // Each string is a 4-byte length followed by that many bytes, without padding. Offsets can
    // therefore be unaligned, which is why the numbers are read with memcpy.
    for (uint32 i = 0; i < strings; ++i) {
        uint32 length = 0;
        std::memcpy(&length, &blob[at], 4);
        at += 4 + length;
    }
    std::vector<uint8> index = blob;
    // Valid indices end at strings - 1, so this one lies beyond the table however many strings the
    // blob holds.
    const uint32 farAway = strings + 7;
    std::memcpy(&index[at + 4], &farAway, 4);
    EXPECT_EQ(Create(index), E_FAIL) << "a string index out of the table";
    const std::string source = kColour;
    EXPECT_EQ(Create(std::vector<uint8>(source.begin(), source.end())), E_FAIL) << "source text";

    // What the runtime does not take.
    ID3DXEffect* effect = nullptr;
    // The macro list is well formed, with the usual null pair at its end, so the refusal is about
    // passing macros at all.
    const D3DXMACRO macros[] = {{"A", "1"}, {nullptr, nullptr}};
    EXPECT_EQ(D3DXCreateEffect(m_Device.get(), blob.data(), UINT(blob.size()), macros, nullptr, 0, nullptr, &effect,
                               nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateEffect(nullptr, blob.data(), UINT(blob.size()), nullptr, nullptr, 0, nullptr, &effect,
                               nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(effect, nullptr);
    // The unchanged blob still loads, so the failures above come from the damage and not from the
    // effect itself.
    EXPECT_EQ(Create(blob), S_OK);
}

// Each shader is valid by itself, so Compile has to succeed. The mismatch, float4 v written and
// float3 v read, comes out when creation links the pass.
TEST_F(Effect9, APassThatDoesNotLinkFailsCreationWithTheLog)
{
    // The vertex stage writes what the pixel stage does not read as declared.
    const std::string source = R"(vertex_shader VS {
in float4 inPosition : POSITION;
out float4 v;
void main() { gl_Position = inPosition; v = inPosition; }
}
pixel_shader PS {
in float3 v;
out float4 outColor : COLOR0;
void main() { outColor = float4(v, 1); }
}
technique T { pass P0 { VertexShader = VS; PixelShader = PS; } }
)";
    std::string errors;
    EXPECT_EQ(Create(Compile(source), &errors), E_FAIL);
    // Looks for a fragment of the message, so the rest of the link log may vary.
    EXPECT_NE(errors.find("does not link"), std::string::npos) << errors;
}
