/*
 * Compiles small effects from source strings, renders them into a 64 by 64 target and checks the
 * pixels, return codes and call counters that come back. A typical test creates an effect into m_A
 * or m_B, sets variables through the effect interface, calls Apply on a pass and then draws. Apply
 * has to come after the variables are set and before the draw, because it is the step that carries
 * changed values to the GPU. Refused draws return nothing, so those tests compare D3D10Front's
 * refused-call counter before and after. The fixture holds the pool and both effects, so that
 * teardown can drop them ahead of the device.
 */
#include "D3D10EffectSupport.h"

#include "platform/d3d10/D3D10Reflection.h"

#include <cstring>
#include <functional>

namespace QuorTest
{

namespace
{

// Two shared variables, of which kChild repeats cColor and leaves out cTexelOffset. The count of
// shared variables in a child therefore comes out as 1 and not 2, which shows that it counts the
// child's own declarations and not the pool's.
const char* const kPoolSource = R"(shared float4 cColor;
shared float4 cTexelOffset;
)";

// Declares cColor shared like the pool; cLocal is its own.
const char* const kChild = R"(shared float4 cColor;
float4 cLocal;
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cColor + cLocal; }
}
technique T < string VertexDecl = "p4"; string format = "rgba"; > {
  pass P0 < string VertexDecl = "p4"; > { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; }
}
)";

// Keeps one effect pool and two effects next to the device of the base fixture. m_A and m_B exist
// side by side so that a test can set a value through one and observe it, or its absence, through
// the other.
class Effect10 : public D3D10DrawFixture
{
protected:
    void TearDown() override
    {
        // The effects go first because they may have been created against the pool, then the pool,
        // and last the base teardown with the device that all three were made from.
        m_B.reset();
        m_A.reset();
        m_Pool.reset();
        D3D10DrawFixture::TearDown();
    }

    // Compiles kPoolSource into m_Pool. It returns void because the ASSERT macros leave the
    // function with a plain return. Call it before creating an effect that is to be given m_Pool.
    void MakePool()
    {
        const std::string source = kPoolSource;
        ID3D10EffectPool* pool = nullptr;
        ASSERT_EQ(D3DX10CreateEffectPoolFromMemory(source.data(), source.size(), "PoolCreate.fx", nullptr, nullptr,
                                                   "fx_4_0", 0x10, 0, m_Device.get(), nullptr, &pool, nullptr,
                                                   nullptr),
                  S_OK);
        // The raw pointer arrives with one reference, which m_Pool takes over; no Release follows
        // here.
        m_Pool.reset(pool);
    }

    // Returns the description flags of a named variable. Since it returns a value it can't use
    // ASSERT, so a failed GetDesc is recorded by EXPECT with the variable's name and the test goes
    // on with the zero-initialised description.
    static UINT Flags(ID3D10Effect* effect, const char* name)
    {
        D3D10_EFFECT_VARIABLE_DESC desc{};
        EXPECT_EQ(effect->GetVariableByName(name)->GetDesc(&desc), S_OK) << name;
        return desc.Flags;
    }

    // Draws a quad with technique T, so the effect must have one by that name. The corners -0.75
    // and -0.25 in x, 0.75 and 0.25 in y land on pixels (1 - 0.75) * 32 = 8 up to, but not
    // including, (1 - 0.25) * 32 = 24 in both directions of the 64 pixel target. Layout, topology
    // and vertices come from Strip; Apply then sets the shaders and uploads the values.
    void DrawWith(ID3D10Effect* effect)
    {
        ID3D10EffectPass* pass = effect->GetTechniqueByName("T")->GetPassByIndex(0);
        Strip(pass, -0.75f, 0.75f, -0.25f, 0.25f);
        ASSERT_EQ(pass->Apply(0), S_OK);
        m_Device->Draw(4, 0);
    }

    TRef10<ID3D10EffectPool> m_Pool;
    TRef10<ID3D10Effect> m_A;
    TRef10<ID3D10Effect> m_B;
};

} // namespace

// Two children of one pool share cColor: what is set through m_A has to show up in a draw, in a
// getter and in the upload counter of m_B, while cLocal stays private to each child.
TEST_F(Effect10, PoolSharesOneSetFloatVectorWithEveryChild)
{
    MakePool();
    // Both children need the pool and the child flag together; the next test shows that either one
    // alone pools nothing.
    ASSERT_EQ(CreateEffect(m_Device.get(), kChild, m_Pool.get(), D3D10_EFFECT_COMPILE_CHILD_EFFECT, m_A), S_OK);
    ASSERT_EQ(CreateEffect(m_Device.get(), kChild, m_Pool.get(), D3D10_EFFECT_COMPILE_CHILD_EFFECT, m_B), S_OK);
    EXPECT_EQ(Flags(m_A.get(), "cColor") & D3D10_EFFECT_VARIABLE_POOLED, D3D10_EFFECT_VARIABLE_POOLED);
    EXPECT_EQ(Flags(m_A.get(), "cLocal") & D3D10_EFFECT_VARIABLE_POOLED, 0u);
    D3D10_EFFECT_DESC desc{};
    ASSERT_EQ(m_A->GetDesc(&desc), S_OK);
    // cColor is the one shared variable and still counts as a global, so the child reports 1
    // shared out of 2 globals, the other being cLocal.
    EXPECT_EQ(desc.SharedGlobalVariables, 1u);
    EXPECT_EQ(desc.GlobalVariables, 2u);

    // Set through m_A but drawn with m_B. cLocal was never set and is zero, so the output is
    // cColor itself: 0.6 * 255 = 153 = 0x99, 0.2 gives 0x33 and 0.8 gives 0xCC.
    const float colour[4] = {0.6f, 0.2f, 0.8f, 1};
    ASSERT_EQ(m_A->GetVariableByName("cColor")->AsVector()->SetFloatVector(colour), S_OK);
    Clear(0.2f, 0.4f, 1);
    DrawWith(m_B.get());
    std::vector<uint8> screen = Screen();
    EXPECT_EQ(Rgb(screen, 8, 8), 0x9933CCu);
    // Pixel 23 is the last one inside the quad and pixel 24 the first outside, where the clear
    // colour 0.2, 0.4, 1 remains as 0x3366FF.
    EXPECT_EQ(Rgb(screen, 23, 23), 0x9933CCu);
    EXPECT_EQ(Rgb(screen, 24, 24), 0x3366FFu);
    float back[4] = {};
    ASSERT_EQ(m_B->GetVariableByName("cColor")->AsVector()->GetFloatVector(back), S_OK);
    // An exact comparison works here because the getter hands back the stored bits of the same
    // float literal, with no arithmetic in between.
    EXPECT_EQ(back[1], 0.2f);

    // A second Apply without a change uploads nothing.
    ID3D10EffectPass* pass = m_B->GetTechniqueByName("T")->GetPassByIndex(0);
    // The baseline is read after DrawWith has already applied this pass, so the colour set above
    // is uploaded and the counter differences below belong to the two Apply calls that follow.
    const uint64 uploads = D3D10Front::GetEffectUploads(m_B.get());
    ASSERT_EQ(pass->Apply(0), S_OK);
    EXPECT_EQ(D3D10Front::GetEffectUploads(m_B.get()), uploads);
    // A set through the other child reaches this one once.
    const float green[4] = {0, 1, 0, 1};
    ASSERT_EQ(m_A->GetVariableByName("cColor")->AsVector()->SetFloatVector(green), S_OK);
    ASSERT_EQ(pass->Apply(0), S_OK);
    // The count rises by exactly one although the setter was called on m_A: the change is noticed
    // when m_B applies, and it is uploaded there once.
    EXPECT_EQ(D3D10Front::GetEffectUploads(m_B.get()), uploads + 1);
}

// Each effect lacks one half of what pooling needs: m_A has the pool but no child flag, m_B the
// flag but no pool. The word shared in the source must then have no effect, neither on the flags
// nor on the values.
TEST_F(Effect10, WithoutTheChildFlagOrAPoolNothingIsPooled)
{
    MakePool();
    ASSERT_EQ(CreateEffect(m_Device.get(), kChild, m_Pool.get(), 0, m_A), S_OK);
    ASSERT_EQ(CreateEffect(m_Device.get(), kChild, nullptr, D3D10_EFFECT_COMPILE_CHILD_EFFECT, m_B), S_OK);
    EXPECT_EQ(Flags(m_A.get(), "cColor"), 0u);
    EXPECT_EQ(Flags(m_B.get(), "cColor"), 0u);
    const float colour[4] = {1, 0, 0, 1};
    ASSERT_EQ(m_A->GetVariableByName("cColor")->AsVector()->SetFloatVector(colour), S_OK);
    // The 9s are there so that the 0 read back proves that the getter wrote something. It is also
    // the untouched value of m_B, since red went to m_A alone.
    float other[4] = {9, 9, 9, 9};
    ASSERT_EQ(m_B->GetVariableByName("cColor")->AsVector()->GetFloatVector(other), S_OK);
    EXPECT_EQ(other[0], 0.0f);
}

// A failed lookup gives an object and not a null pointer, so callers can chain calls without
// checking each step. Such an object answers FALSE from IsValid and E_FAIL from its setters and
// from Apply.
TEST_F(Effect10, LookupsThatFindNothingAnswerInvalidObjects)
{
    ASSERT_EQ(CreateEffect(m_Device.get(), kChild, nullptr, 0, m_A), S_OK);
    ID3D10EffectVariable* missing = m_A->GetVariableByName("cNothing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->IsValid(), FALSE);
    const float values[4] = {1, 2, 3, 4};
    EXPECT_EQ(missing->AsVector()->SetFloatVector(values), E_FAIL);
    // kChild declares two vectors and two shaders, so index 7 lies past its variables.
    EXPECT_EQ(m_A->GetVariableByIndex(7)->IsValid(), FALSE);
    // The wrong class: invalid, and the value stays.
    ID3D10EffectVariable* colour = m_A->GetVariableByName("cColor");
    EXPECT_EQ(colour->IsValid(), TRUE);
    EXPECT_EQ(colour->AsMatrix()->IsValid(), FALSE);
    // The first element is 1 while cColor is still 0. If the matrix setter wrote through to the
    // vector in spite of E_FAIL, back[0] below would read 1.
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(colour->AsMatrix()->SetMatrix(identity), E_FAIL);
    EXPECT_EQ(colour->AsShaderResource()->SetResource(nullptr), E_FAIL);
    // Starting from 7 means the 0 must come from the getter, and so from the unchanged variable.
    float back[4] = {7, 7, 7, 7};
    ASSERT_EQ(colour->AsVector()->GetFloatVector(back), S_OK);
    EXPECT_EQ(back[0], 0.0f);
    EXPECT_EQ(m_A->GetTechniqueByName("Nope")->IsValid(), FALSE);
    EXPECT_EQ(m_A->GetTechniqueByName("T")->GetPassByIndex(3)->IsValid(), FALSE);
    // Invalidity is passed along the chain: the missing technique gives an invalid pass, and its
    // Apply fails without touching anything valid.
    EXPECT_EQ(m_A->GetTechniqueByName("Nope")->GetPassByIndex(0)->Apply(0), E_FAIL);
    EXPECT_EQ(m_A->GetConstantBufferByName("cbNone")->IsValid(), FALSE);
}

// Covers values that are reached through a parent, such as structure members and array elements,
// and the string annotations that hang on techniques and passes. The draw in the middle confirms
// that writes through those child objects reach the shader.
TEST_F(Effect10, StructureMembersArraysAndAnnotations)
{
    // The position member is multiplied by 0.0, which references it without moving the vertices.
    // VertexDecl is "p4" on the technique but "p4c1" on the pass, so an annotation lookup that
    // used the wrong owner would be noticed.
    const char* const source = R"(struct Light { float4 color; float4 position; };
Light cLight;
float4 cList[3];
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition + cLight.position * 0.0; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cLight.color + cList[1]; }
}
technique T < string VertexDecl = "p4"; string format = "rgba"; > {
  pass P0 < string VertexDecl = "p4c1"; > { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; }
}
)";
    ASSERT_EQ(CreateEffect(m_Device.get(), source, nullptr, 0, m_A), S_OK);
    ID3D10EffectVariable* light = m_A->GetVariableByName("cLight");
    D3D10_EFFECT_TYPE_DESC type{};
    ASSERT_EQ(light->GetType()->GetDesc(&type), S_OK);
    EXPECT_EQ(type.Class, D3D10_SVC_STRUCT);
    // Pins the number behind the enumerator too. The line above compares the name with itself and
    // would still hold if the header gave it another value.
    EXPECT_EQ(uint32(type.Class), 5u);
    EXPECT_EQ(type.Members, 2u);
    EXPECT_STREQ(type.TypeName, "Light");
    D3D10_EFFECT_VARIABLE_DESC member{};
    ASSERT_EQ(light->GetMemberByIndex(1)->GetDesc(&member), S_OK);
    EXPECT_STREQ(member.Name, "position");
    // Light has members 0 and 1, so 2 is the first index past the end.
    EXPECT_EQ(light->GetMemberByIndex(2)->IsValid(), FALSE);
    EXPECT_EQ(light->GetMemberByName("color")->IsValid(), TRUE);

    const float red[4] = {1, 0, 0, 1};
    ASSERT_EQ(light->GetMemberByName("color")->AsVector()->SetFloatVector(red), S_OK);
    // Array setters clamp offset + count to the elements.
    const float blue[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    ID3D10EffectVariable* list = m_A->GetVariableByName("cList");
    // Offset 1 plus count 3 would reach element 4 of a three-element array. The count is cut to 2,
    // elements 1 and 2 turn blue, element 0 stays zero, and the call still succeeds.
    EXPECT_EQ(list->AsVector()->SetFloatVectorArray(blue, 1, 3), S_OK);
    float last[4] = {};
    ASSERT_EQ(list->GetElement(2)->AsVector()->GetFloatVector(last), S_OK);
    EXPECT_EQ(last[2], 1.0f);
    // An offset equal to the element count leaves nothing to write. That is an error and not a
    // copy clamped down to zero elements.
    EXPECT_EQ(list->AsVector()->SetFloatVectorArray(blue, 3, 1), E_FAIL);

    Clear(0, 0, 0);
    ID3D10EffectPass* pass = m_A->GetTechniqueByName("T")->GetPassByIndex(0);
    Strip(pass, -1, 1, 1, -1);
    ASSERT_EQ(pass->Apply(0), S_OK);
    m_Device->Draw(4, 0);
    // Red from cLight.color plus blue from cList[1] gives (1, 0, 1). The value therefore depends
    // on both the member write and the clamped array write having landed.
    EXPECT_EQ(Rgb(Screen(), 30, 30), 0xFF00FFu);

    LPCSTR text = nullptr;
    ID3D10EffectTechnique* technique = m_A->GetTechniqueByName("T");
    ASSERT_EQ(technique->GetAnnotationByName("VertexDecl")->AsString()->GetString(&text), S_OK);
    EXPECT_STREQ(text, "p4");
    ASSERT_EQ(technique->GetAnnotationByName("format")->AsString()->GetString(&text), S_OK);
    EXPECT_STREQ(text, "rgba");
    ASSERT_EQ(pass->GetAnnotationByName("VertexDecl")->AsString()->GetString(&text), S_OK);
    EXPECT_STREQ(text, "p4c1");
    // The chain runs through an invalid annotation and an invalid string variable, and it is
    // GetString at its end that reports the failure.
    EXPECT_EQ(technique->GetAnnotationByName("missing")->AsString()->GetString(&text), E_FAIL);
    D3D10_TECHNIQUE_DESC techniqueDesc{};
    ASSERT_EQ(technique->GetDesc(&techniqueDesc), S_OK);
    EXPECT_EQ(techniqueDesc.Passes, 1u);
    // Counts VertexDecl and format of the technique; the pass's own VertexDecl is not included.
    EXPECT_EQ(techniqueDesc.Annotations, 2u);
}

// Creation must fail with a text that tells the cases apart: a complete effect of the other API, a
// blob cut in half, and source that doesn't compile.
TEST_F(Effect10, ForeignOrDamagedDataFailsWithAnErrorText)
{
    // The same source compiled for Direct3D 9.
    ID3DXEffectCompiler* compiler = nullptr;
    const std::string source = kChild;
    ASSERT_EQ(D3DXCreateEffectCompiler(source.c_str(), UINT(source.size()), nullptr, nullptr, 0, &compiler, nullptr),
              S_OK);
    ID3DXBuffer* compiled = nullptr;
    ASSERT_EQ(compiler->CompileEffect(0, &compiled, nullptr), S_OK);
    compiler->Release();
    // The length is passed explicitly because compiled data can contain zero bytes, at which a
    // plain C string would end. The copy is made before Release, since the pointer belongs to the
    // buffer.
    const std::string nine(static_cast<const char*>(compiled->GetBufferPointer()), compiled->GetBufferSize());
    compiled->Release();
    std::string errors;
    EXPECT_EQ(CreateEffect(m_Device.get(), nine, nullptr, 0, m_A, &errors), E_FAIL);
    EXPECT_NE(errors.find("Direct3D 9"), std::string::npos) << errors;
    // Half of the same data no longer counts as a whole Direct3D 9 effect, so the message changes
    // from naming that API to saying that the effect is incomplete.
    EXPECT_EQ(CreateEffect(m_Device.get(), nine.substr(0, nine.size() / 2), nullptr, 0, m_A, &errors), E_FAIL);
    EXPECT_NE(errors.find("no complete compiled effect"), std::string::npos) << errors;
    EXPECT_EQ(CreateEffect(m_Device.get(), "float4 x = ;", nullptr, 0, m_A, &errors), E_FAIL);
    EXPECT_FALSE(errors.empty());
}

// Input layouts are checked against the signature a pass reports. Each input of the vertex shader
// needs an element with the same semantic and index in a usable format, whereas surplus elements
// do no harm.
TEST_F(Effect10, InputLayoutsMatchThePassSignature)
{
    const char* const source = R"(vertex_shader VS {
in float4 inPosition : POSITION;
in float2 inUv : TEXCOORD0;
out float2 uv;
void main() { gl_Position = inPosition; uv = inUv; }
}
pixel_shader PS {
in float2 uv;
out float4 outColor : COLOR0;
void main() { outColor = float4(uv, 0, 1); }
}
technique T { pass P0 { VertexShader = VS; PixelShader = PS; } }
)";
    ASSERT_EQ(CreateEffect(m_Device.get(), source, nullptr, 0, m_A), S_OK);
    // Compiling the same source twice must give byte-identical signatures, so a layout made for
    // one pass can be matched with the other by comparing bytes.
    ASSERT_EQ(CreateEffect(m_Device.get(), source, nullptr, 0, m_B), S_OK);
    D3D10_PASS_DESC a{};
    D3D10_PASS_DESC b{};
    ASSERT_EQ(m_A->GetTechniqueByIndex(0)->GetPassByIndex(0)->GetDesc(&a), S_OK);
    ASSERT_EQ(m_B->GetTechniqueByIndex(0)->GetPassByIndex(0)->GetDesc(&b), S_OK);
    // An ASSERT, because memcmp below reads this many bytes from both signatures and must not run
    // when the sizes differ.
    ASSERT_EQ(a.IAInputSignatureSize, b.IAInputSignatureSize);
    EXPECT_EQ(std::memcmp(a.pIAInputSignature, b.pIAInputSignature, a.IAInputSignatureSize), 0);

    const D3D10_INPUT_ELEMENT_DESC position{"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0,
                                            D3D10_INPUT_PER_VERTEX_DATA, 0};
    // The appended offset follows the previous element of the slot. After the 16 byte position it
    // resolves to byte 16.
    const D3D10_INPUT_ELEMENT_DESC uv{"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D10_APPEND_ALIGNED_ELEMENT,
                                      D3D10_INPUT_PER_VERTEX_DATA, 0};
    const D3D10_INPUT_ELEMENT_DESC systemPosition{"SV_POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0,
                                                  D3D10_INPUT_PER_VERTEX_DATA, 0};
    const D3D10_INPUT_ELEMENT_DESC normal{"NORMAL", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0,
                                          D3D10_INPUT_PER_VERTEX_DATA, 0};
    const D3D10_INPUT_ELEMENT_DESC colour{"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 0, D3D10_INPUT_PER_VERTEX_DATA, 0};
    const D3D10_INPUT_ELEMENT_DESC otherUv{"TEXCOORD", 1, DXGI_FORMAT_R32G32_FLOAT, 0, 24, D3D10_INPUT_PER_VERTEX_DATA,
                                           0};
    struct SCase
    {
        const char* m_What;
        std::vector<D3D10_INPUT_ELEMENT_DESC> m_Elements;
        HRESULT m_Result;
    };
    // Each row changes one thing against the first, which is accepted. The names match without
    // regard to case, and SV_POSITION stands in for POSITION, but NORMAL doesn't. TEXCOORD1 does
    // not satisfy TEXCOORD0. The generated ids need an integer format, and they can't replace the
    // inputs the shader declares, as the last row shows.
    const SCase cases[] = {
        {"all given", {position, uv}, S_OK},
        // The position input takes the system-value spelling as well.
        {"system-value position", {systemPosition, uv}, S_OK},
        {"no position", {normal, uv}, E_INVALIDARG},
        {"texcoord missing", {position}, E_INVALIDARG},
        {"another texcoord index", {position, otherUv}, E_INVALIDARG},
        {"extra elements", {position, uv, colour}, S_OK},
        {"lower-case semantic", {{"position", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
                                 uv},
         S_OK},
        {"unknown format", {{"POSITION", 0, DXGI_FORMAT_BC1_UNORM, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0}, uv},
         E_INVALIDARG},
        // The instance id is made by the input assembler, in its own slot or
        // in a used one, and reads no buffer.
        {"instance id", {position, uv, {"SV_InstanceID", 0, DXGI_FORMAT_R32_UINT, 1, 0, D3D10_INPUT_PER_VERTEX_DATA, 0}},
         S_OK},
        {"vertex id in the vertex slot",
         {position, {"SV_VertexID", 0, DXGI_FORMAT_R32_UINT, 0, D3D10_APPEND_ALIGNED_ELEMENT,
                     D3D10_INPUT_PER_VERTEX_DATA, 0},
          uv},
         S_OK},
        {"instance id as a float", {position, uv, {"SV_InstanceID", 0, DXGI_FORMAT_R32_FLOAT, 1, 0,
                                                   D3D10_INPUT_PER_VERTEX_DATA, 0}},
         E_INVALIDARG},
        {"instance id alone", {{"SV_InstanceID", 0, DXGI_FORMAT_R32_UINT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0}},
         E_INVALIDARG},
    };
    for (const SCase& c : cases) {
        ID3D10InputLayout* layout = nullptr;
        EXPECT_EQ(m_Device->CreateInputLayout(c.m_Elements.data(), UINT(c.m_Elements.size()), a.pIAInputSignature,
                                              a.IAInputSignatureSize, &layout),
                  c.m_Result)
            << c.m_What;
        // Half of the rows expect no layout, so the pointer starts out null in each round and is
        // released just when one was made.
        if (layout)
            layout->Release();
    }
    ID3D10InputLayout* layout = nullptr;
    // One byte is missing from the end. The two elements are those of the accepted first row, so
    // the shortened signature alone explains the error.
    std::vector<uint8> damaged(a.pIAInputSignature, a.pIAInputSignature + a.IAInputSignatureSize - 1);
    const D3D10_INPUT_ELEMENT_DESC both[] = {position, uv};
    EXPECT_EQ(m_Device->CreateInputLayout(both, 2, damaged.data(), damaged.size(), &layout), E_INVALIDARG);
}

// Draws one indexed quad three times in a single call, with a per-instance offset from slot 1 and
// a per-instance colour from slot 2. It also checks that draws reading past the instance data are
// refused whole.
TEST_F(Effect10, PerInstanceElementsDrawThreeQuads)
{
    const char* const source = R"(float4 cColor = {1, 1, 1, 1};
vertex_shader VS {
in float4 inPosition : POSITION;
in float2 inOffset : TEXCOORD1;
in float4 inTint : COLOR0;
out float4 tint;
void main() { gl_Position = inPosition + float4(inOffset, 0, 0); tint = inTint; }
}
pixel_shader PS {
in float4 tint;
out float4 outColor : COLOR0;
void main() { outColor = tint * cColor; }
}
technique T { pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; } }
)";
    ASSERT_EQ(CreateEffect(m_Device.get(), source, nullptr, 0, m_A), S_OK);
    ID3D10EffectPass* pass = m_A->GetTechniqueByIndex(0)->GetPassByIndex(0);
    D3D10_PASS_DESC desc{};
    ASSERT_EQ(pass->GetDesc(&desc), S_OK);
    // A quad of pixels 0 to 7 in both directions, moved by each instance.
    const float quad[4][4] = {{-1, 1, 0.5f, 1}, {-0.75f, 1, 0.5f, 1}, {-1, 0.75f, 0.5f, 1}, {-0.75f, 0.75f, 0.5f, 1}};
    const float offsets[3][2] = {{0, 0}, {0.5f, 0}, {1.0f, -0.5f}};
    // One colour per three instances; a start instance is added after the
    // step, so the later draws read the second and third entries.
    const uint8 tints[12] = {255, 128, 0, 255, 255, 128, 0, 255, 255, 128, 0, 255};
    // Two triangles that share the edge between vertices 1 and 2.
    const uint16 indices[6] = {0, 1, 2, 2, 1, 3};
    auto vertices = Buffer(quad, sizeof(quad), D3D10_BIND_VERTEX_BUFFER);
    auto instances = Buffer(offsets, sizeof(offsets), D3D10_BIND_VERTEX_BUFFER);
    auto colours = Buffer(tints, sizeof(tints), D3D10_BIND_VERTEX_BUFFER);
    auto index = Buffer(indices, sizeof(indices), D3D10_BIND_INDEX_BUFFER);
    const D3D10_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 1, DXGI_FORMAT_R32G32_FLOAT, 1, 0, D3D10_INPUT_PER_INSTANCE_DATA, 1},
        // One colour for all three instances: bytes R, G, B, A.
        {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 2, 0, D3D10_INPUT_PER_INSTANCE_DATA, 3},
    };
    ID3D10InputLayout* layout = nullptr;
    ASSERT_EQ(m_Device->CreateInputLayout(elements, 3, desc.pIAInputSignature, desc.IAInputSignatureSize, &layout),
              S_OK);
    m_Layout.reset(layout);
    Clear(0, 0, 0);
    // Without a layout nothing is drawn.
    ASSERT_EQ(pass->Apply(0), S_OK);
    // Read before the first refused draw; the later expectations are all relative to it, adding
    // one per refused call.
    const uint64 refused = D3D10Front::GetRefusedCalls(m_Device.get());
    m_Device->DrawIndexedInstanced(6, 3, 0, 0, 0);
    EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + 1);

    m_Device->IASetInputLayout(layout);
    ID3D10Buffer* buffers[] = {vertices.get(), instances.get(), colours.get()};
    // One stride per slot: four floats, two floats and four colour bytes. With 8 bytes per offset,
    // the 24 byte instance buffer holds exactly three instances.
    const UINT strides[] = {16, 8, 4};
    const UINT zero[] = {0, 0, 0};
    m_Device->IASetVertexBuffers(0, 3, buffers, strides, zero);
    m_Device->IASetIndexBuffer(index.get(), DXGI_FORMAT_R16_UINT, 0);
    m_Device->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // Four instances read past the offsets: refused.
    m_Device->DrawIndexedInstanced(6, 4, 0, 0, 0);
    EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + 2);
    m_Device->DrawIndexedInstanced(6, 3, 0, 0, 0);
    EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + 2);
    const std::vector<uint8> screen = Screen();
    int lit = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x)
            lit += Rgb(screen, x, y) != 0;
    // Three separate quads of 8 * 8 pixels. The total also shows that nothing was drawn outside
    // them, and that the refused four-instance draw left no fourth quad.
    EXPECT_EQ(lit, 3 * 64);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{16, 0}, std::pair{32, 16}})
        EXPECT_EQ(Rgb(screen, x + 3, y + 3), 0xFF8000u) << x << "," << y;

    // From start instance 1 only the second and third quads; start 2 with
    // two instances reads past the offsets.
    Clear(0, 0, 0);
    // Instances 1 and 2 exist, so this draw goes through. The next one would need instances 2 and
    // 3 of the three, so it raises the counter to refused + 3.
    m_Device->DrawIndexedInstanced(6, 2, 0, 0, 1);
    m_Device->DrawIndexedInstanced(6, 2, 0, 0, 2);
    EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + 3);
    const std::vector<uint8> later = Screen();
    // The place of the first quad stays black, as the draw began at instance 1. The other two
    // probes are the old corners plus 3: 16 + 3 = 19 and 32 + 3 = 35 in x, 16 + 3 = 19 in y.
    EXPECT_EQ(Rgb(later, 3, 3), 0u);
    EXPECT_EQ(Rgb(later, 19, 3), 0xFF8000u);
    EXPECT_EQ(Rgb(later, 35, 19), 0xFF8000u);
}

// Follows each shader from the pass description through the shader variable to its bytecode and
// reflects that. Both stages list the same constants, and the used flag is what differs between
// them.
TEST_F(Effect10, ReflectionFlagsExactlyWhatEachStageReferences)
{
    // cB is read in the vertex shader alone, cA in the pixel shader alone and cNever in neither,
    // so each stage has exactly one constant to flag.
    const char* const source = R"(float4 cA;
float4 cB;
float4 cNever;
texture2D tex;
sampler2D sTex = sampler_state { Texture = <tex>; MinFilter = POINT; MagFilter = POINT; };
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition + cB; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cA * tex2D(sTex, float2(0.5, 0.5)); }
}
technique T { pass P0 { VertexShader = VS; PixelShader = PS; } }
)";
    ASSERT_EQ(CreateEffect(m_Device.get(), source, nullptr, 0, m_A), S_OK);
    ID3D10EffectPass* pass = m_A->GetTechniqueByIndex(0)->GetPassByIndex(0);
    struct SStage
    {
        const char* m_Name;
        // The getter of the pass that fetches this stage's shader, so that one loop body serves
        // both stages.
        HRESULT (ID3D10EffectPass::*m_Desc)(D3D10_PASS_SHADER_DESC*);
        const char* m_Used;
        bool m_Texture;
    };
    for (const SStage& stage : {SStage{"vertex", &ID3D10EffectPass::GetVertexShaderDesc, "cB", false},
                                SStage{"pixel", &ID3D10EffectPass::GetPixelShaderDesc, "cA", true}}) {
        D3D10_PASS_SHADER_DESC shader{};
        ASSERT_EQ((pass->*stage.m_Desc)(&shader), S_OK);
        D3D10_EFFECT_SHADER_DESC record{};
        // The shader variable and the index belong together: the index picks the shader within
        // that variable.
        ASSERT_EQ(shader.pShaderVariable->GetShaderDesc(shader.ShaderIndex, &record), S_OK);
        ID3D10ShaderReflection* reflection = nullptr;
        ASSERT_EQ(D3D10ReflectShader(record.pBytecode, record.BytecodeLength, &reflection), S_OK) << stage.m_Name;
        // Takes over the reference, so the reflection is released at the end of each round and
        // also when an ASSERT leaves the test early.
        TRef10<ID3D10ShaderReflection> held(reflection);
        D3D10_SHADER_DESC desc{};
        ASSERT_EQ(reflection->GetDesc(&desc), S_OK);
        ASSERT_GE(desc.ConstantBuffers, 1u);
        ID3D10ShaderReflectionConstantBuffer* globals = reflection->GetConstantBufferByIndex(0);
        D3D10_SHADER_BUFFER_DESC buffer{};
        ASSERT_EQ(globals->GetDesc(&buffer), S_OK);
        EXPECT_STREQ(buffer.Name, "$Globals");
        ASSERT_EQ(buffer.Variables, 3u) << "every numeric parameter in every stage";
        // Three float4 values of 16 bytes each, at offsets 0, 16 and 32. The texture and the
        // sampler are not numeric and take no room here.
        EXPECT_EQ(buffer.Size, 48u);
        for (UINT v = 0; v < buffer.Variables; ++v) {
            D3D10_SHADER_VARIABLE_DESC variable{};
            ASSERT_EQ(globals->GetVariableByIndex(v)->GetDesc(&variable), S_OK);
            EXPECT_EQ(variable.StartOffset, v * 16);
            EXPECT_EQ(variable.uFlags, std::strcmp(variable.Name, stage.m_Used) == 0 ? D3D10_SVF_USED : 0u)
                << stage.m_Name << " " << variable.Name;
        }
        // Valid indices end at ConstantBuffers - 1, so the count itself must give an object whose
        // GetDesc fails.
        EXPECT_EQ(reflection->GetConstantBufferByIndex(desc.ConstantBuffers)->GetDesc(&buffer), E_FAIL);
        bool texture = false;
        for (UINT r = 0; r < desc.BoundResources; ++r) {
            D3D10_SHADER_INPUT_BIND_DESC bind{};
            ASSERT_EQ(reflection->GetResourceBindingDesc(r, &bind), S_OK);
            if (bind.Type == D3D10_SIT_TEXTURE) {
                EXPECT_STREQ(bind.Name, "tex");
                EXPECT_EQ(bind.BindCount, 1u);
                texture = true;
            }
        }
        // tex is sampled in the pixel shader, so the vertex stage must not list a texture binding
        // even though the effect declares one.
        EXPECT_EQ(texture, stage.m_Texture) << stage.m_Name;
        EXPECT_EQ(uint32(D3D10_SIT_TEXTURE), 2u);

        // Every truncation of the record fails.
        for (UINT length = 0; length < record.BytecodeLength; ++length) {
            ID3D10ShaderReflection* truncated = nullptr;
            ASSERT_EQ(D3D10ReflectShader(record.pBytecode, length, &truncated), E_FAIL) << length;
            // The pointer stays null on failure, which leaves nothing to release in this loop.
            EXPECT_EQ(truncated, nullptr);
        }
    }
}

} // namespace QuorTest

namespace QuorTest
{

// A buffer filled through Map must draw its latest contents, and a draw that needs more vertices
// than it holds must be refused.
TEST_F(Effect10, ADynamicVertexBufferDrawsWhatItsMapWrote)
{
    ASSERT_EQ(CreateEffect(m_Device.get(), kChild, nullptr, 0, m_A), S_OK);
    ID3D10EffectPass* pass = m_A->GetTechniqueByName("T")->GetPassByIndex(0);
    const float colour[4] = {1, 1, 0, 1};
    ASSERT_EQ(m_A->GetVariableByName("cColor")->AsVector()->SetFloatVector(colour), S_OK);
    // Strip supplies the layout and topology; the vertex buffer it bound is replaced in slot 0
    // below.
    Strip(pass, -1, 1, 1, -1);
    // 64 bytes hold four vertices of 16 bytes, just enough for the strip.
    const D3D10_BUFFER_DESC desc{64, D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER, D3D10_CPU_ACCESS_WRITE, 0};
    ID3D10Buffer* made = nullptr;
    ASSERT_EQ(m_Device->CreateBuffer(&desc, nullptr, &made), S_OK);
    m_Vertices.reset(made);
    ID3D10Buffer* buffers[] = {made};
    const UINT stride = 16;
    const UINT offset = 0;
    m_Device->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
    // Each map starts afresh: the second one's quad alone is drawn.
    for (float right : {1.0f, 0.0f}) {
        void* data = nullptr;
        ASSERT_EQ(made->Map(D3D10_MAP_WRITE_DISCARD, 0, &data), S_OK);
        // The first round covers the whole width, the second x from -1 to 0, which is pixels 0 to
        // 31. Leftovers of the first map would light pixel 32, which is expected to be black.
        const float strip[4][4] = {{-1, 1, 0.5f, 1}, {right, 1, 0.5f, 1}, {-1, -1, 0.5f, 1}, {right, -1, 0.5f, 1}};
        std::memcpy(data, strip, sizeof(strip));
        made->Unmap();
    }
    Clear(0, 0, 0);
    ASSERT_EQ(pass->Apply(0), S_OK);
    m_Device->Draw(4, 0);
    const std::vector<uint8> screen = Screen();
    EXPECT_EQ(Rgb(screen, 31, 40), 0xFFFF00u);
    EXPECT_EQ(Rgb(screen, 32, 40), 0u);
    // Five vertices reach past the buffer: nothing is drawn.
    const uint64 refused = D3D10Front::GetRefusedCalls(m_Device.get());
    // Five vertices need 5 * 16 = 80 bytes and the buffer has 64.
    m_Device->Draw(5, 0);
    EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + 1);
}

// The largest and smallest index decide whether an indexed draw stays inside the vertex buffer. A
// result remembered for a range has to be dropped whenever the index buffer is written, by
// whatever route.
TEST_F(Effect10, AnIndexedDrawIsBoundedByTheIndicesItsBufferHoldsNow)
{
    ASSERT_EQ(CreateEffect(m_Device.get(), kChild, nullptr, 0, m_A), S_OK);
    ID3D10EffectPass* pass = m_A->GetTechniqueByName("T")->GetPassByIndex(0);
    Strip(pass, -1, 1, 1, -1);
    // Strip draws as a triangle strip, so the list topology is set after it. Its four vertices
    // make 0 to 3 the valid indices.
    m_Device->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    const uint16 inside[6] = {0, 1, 2, 2, 1, 3};
    const uint16 past[6] = {0, 1, 2, 2, 1, 4};
    const uint16 raised[6] = {1, 2, 3, 3, 2, 4};
    auto index = Buffer(inside, sizeof(inside), D3D10_BIND_INDEX_BUFFER);
    auto pastSource = Buffer(past, sizeof(past), D3D10_BIND_INDEX_BUFFER);
    m_Device->IASetIndexBuffer(index.get(), DXGI_FORMAT_R16_UINT, 0);
    ASSERT_EQ(pass->Apply(0), S_OK);
    // Every step draws the same range again after the buffer was written:
    // what a draw checks is what the buffer holds then, not what an earlier
    // draw of that range found.
    const D3D10_BOX firstIndex{0, 0, 0, 2, 1, 1};
    // Goes through the box above, which spans bytes 0 to 2 and so replaces the first 16-bit index
    // and leaves the other five.
    const uint16 five = 5;
    struct SStep
    {
        const char* m_What;
        std::function<void()> m_Write;
        // Added to each index before the vertex is fetched, so an index can be out of range at one
        // base and inside at another.
        int32 m_BaseVertex;
        bool m_Refused;
    };
    // The order matters, as each step starts from what the previous one left in the buffer. Raised
    // indices 1 to 4 with base -1 become 0 to 3 and pass; with base 0 the 4 is past the end. A 5
    // in the first slot gives 5 - 1 = 4, again too far, and inside with base -1 starts at vertex
    // -1.
    const std::vector<SStep> steps = {
        {"as created", [] {}, 0, false},
        {"an update to index 4", [&] { m_Device->UpdateSubresource(index.get(), 0, nullptr, past, 0, 0); }, 0, true},
        {"an update back", [&] { m_Device->UpdateSubresource(index.get(), 0, nullptr, inside, 0, 0); }, 0, false},
        {"a copy with index 4", [&] { m_Device->CopyResource(index.get(), pastSource.get()); }, 0, true},
        {"the raised indices", [&] { m_Device->UpdateSubresource(index.get(), 0, nullptr, raised, 0, 0); }, -1,
         false},
        {"the raised indices, base 0", [] {}, 0, true},
        {"index 5 in the first slot", [&] { m_Device->UpdateSubresource(index.get(), 0, &firstIndex, &five, 0, 0); },
         -1, true},
        {"the inside indices, base -1", [&] { m_Device->UpdateSubresource(index.get(), 0, nullptr, inside, 0, 0); },
         -1, true},
    };
    for (const SStep& step : steps) {
        step.m_Write();
        // Taken after the write and right before the draw, so the difference counts the draw
        // alone.
        const uint64 refused = D3D10Front::GetRefusedCalls(m_Device.get());
        m_Device->DrawIndexed(6, 0, step.m_BaseVertex);
        EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + (step.m_Refused ? 1 : 0)) << step.m_What;
    }
}

namespace
{

// cTint sits after a float in its register's second half, cScale on the
// next register, as Direct3D packs them.
const char* const kBuffered = R"(cbuffer PerDraw { float cPad; float2 cTint; float4 cScale; }
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = float4(cTint.x, cTint.y, cPad, 1.0) * cScale; }
}
technique T { pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; } }
)";

} // namespace

// An external buffer bound to the effect's cbuffer supplies the member values. They must be picked
// up again at an Apply that follows a write, without binding the buffer anew.
TEST_F(Effect10, ABoundConstantBufferFeedsItsMembersAtEveryChange)
{
    ASSERT_EQ(CreateEffect(m_Device.get(), kBuffered, nullptr, 0, m_A), S_OK);
    ID3D10EffectConstantBuffer* slot = m_A->GetConstantBufferByName("PerDraw");
    ASSERT_TRUE(slot->IsValid());
    // Two registers of 16 bytes: cPad and cTint in the first, cScale in the second.
    const D3D10_BUFFER_DESC desc{32, D3D10_USAGE_DYNAMIC, D3D10_BIND_CONSTANT_BUFFER, D3D10_CPU_ACCESS_WRITE, 0};
    ID3D10Buffer* made = nullptr;
    ASSERT_EQ(m_Device->CreateBuffer(&desc, nullptr, &made), S_OK);
    TRef10<ID3D10Buffer> buffer(made);
    // The parameter is a reference to an array of eight floats, so sizeof(values) is the full 32
    // bytes. As a pointer it would yield just the pointer's size.
    auto write = [&](const float (&values)[8]) {
        void* mapped = nullptr;
        ASSERT_EQ(buffer->Map(D3D10_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
        std::memcpy(mapped, values, sizeof(values));
        buffer->Unmap();
    };
    // pad, tint (at byte 4), unused, scale (at byte 16).
    write({0.8f, 0.2f, 0.4f, 9, 1, 1, 1, 1});
    ASSERT_EQ(slot->SetConstantBuffer(buffer.get()), S_OK);
    Clear(0, 0, 0);
    DrawWith(m_A.get());
    // The shader writes (cTint.x, cTint.y, cPad) = (0.2, 0.4, 0.8) times a scale of 1, which is
    // 0x3366CC. The 9 in the unused float would spoil the colour if a member were read from its
    // place.
    EXPECT_EQ(Rgb(Screen(), 16, 16), 0x3366CCu);

    // A new write is seen at the next Apply without a second bind.
    write({0, 1, 1, 0, 0.5f, 1, 1, 1});
    DrawWith(m_A.get());
    // (1, 1, 0) times (0.5, 1, 1) gives (0.5, 1, 0), and 0.5 * 255 = 127.5 is rounded up to 0x80.
    EXPECT_EQ(Rgb(Screen(), 16, 16), 0x80FF00u);

    // Unbinding keeps the values; a vertex buffer is refused.
    ASSERT_EQ(slot->SetConstantBuffer(nullptr), S_OK);
    const float data[4] = {};
    TRef10<ID3D10Buffer> vertices = Buffer(data, sizeof(data), D3D10_BIND_VERTEX_BUFFER);
    EXPECT_EQ(slot->SetConstantBuffer(vertices.get()), E_FAIL);
    // cTint is a vector and not a constant buffer, so the cast gives an invalid object and the
    // bind fails even though the buffer itself is suitable.
    EXPECT_EQ(m_A->GetVariableByName("cTint")->AsConstantBuffer()->SetConstantBuffer(buffer.get()), E_FAIL);
    DrawWith(m_A.get());
    EXPECT_EQ(Rgb(Screen(), 16, 16), 0x80FF00u);
}

// The same feed as in the test before, but the bound buffer changes through a copy on the GPU side
// and not through Map. Such a write must also be noticed at the next Apply.
TEST_F(Effect10, ACopyIntoABoundConstantBufferFeedsItsMembers)
{
    ASSERT_EQ(CreateEffect(m_Device.get(), kBuffered, nullptr, 0, m_A), S_OK);
    ID3D10EffectConstantBuffer* slot = m_A->GetConstantBufferByName("PerDraw");
    ASSERT_TRUE(slot->IsValid());
    // pad, tint (at byte 4), unused, scale (at byte 16).
    const float first[8] = {0.8f, 0.2f, 0.4f, 9, 1, 1, 1, 1};
    const float second[8] = {0, 1, 1, 0, 0.5f, 1, 1, 1};
    TRef10<ID3D10Buffer> bound = Buffer(first, sizeof(first), D3D10_BIND_CONSTANT_BUFFER);
    TRef10<ID3D10Buffer> source = Buffer(second, sizeof(second), D3D10_BIND_CONSTANT_BUFFER);
    ASSERT_EQ(slot->SetConstantBuffer(bound.get()), S_OK);
    Clear(0, 0, 0);
    DrawWith(m_A.get());
    EXPECT_EQ(Rgb(Screen(), 16, 16), 0x3366CCu);
    // The slot still holds bound, and its contents are now those of source. Nothing is set on the
    // effect between the two draws.
    m_Device->CopyResource(bound.get(), source.get());
    DrawWith(m_A.get());
    EXPECT_EQ(Rgb(Screen(), 16, 16), 0x80FF00u);
}

} // namespace QuorTest
