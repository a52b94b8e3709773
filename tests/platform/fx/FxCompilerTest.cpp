/*
 * Feeds small effect sources to the effect compiler and checks the compiled structure, the error
 * texts with their line numbers, and the byte form of the result. Successful compiles mostly go
 * through one helper that returns the effect, while the failing ones call the compiler directly
 * and compare its error list. The blob tests write an effect to bytes and read it back, pin the
 * layout byte by byte, and hand the reader damaged input. Two shared sources carry much of the
 * work, and the tests address their contents by line number and by index, so editing a source
 * shifts what the tests expect. The last test compares compiles on four threads with one made
 * alone.
 */
#include "platform/fx/EffectCompiler.h"
#include "platform/fx/GlslValidation.h"

#include "tests/platform/fx/FxTestIncludes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

const char* const kMinimal =
    "float4 cColor;\n"
    "vertex_shader VS {\n"
    "in float3 inPosition : POSITION;\n"
    "void main() { gl_Position = vec4(inPosition, 1.0); }\n"
    "}\n"
    "pixel_shader PS {\n"
    "out float4 outColor : COLOR0;\n"
    "void main() { outColor = cColor; }\n"
    "}\n";

std::string WithTechnique(const std::string& declarations, const std::string& passBody)
{
    return std::string(kMinimal) + declarations + "technique T {\n pass P {\n" + passBody + "\n }\n}\n";
}

// Compiles a source that is expected to be valid. The check is an EXPECT because the ASSERT macros
// need a function that returns void, so after a failure the first error is reported and the caller
// still gets the effect and carries on.
fx::Effect Compile(const std::string& source, uint32_t front = 9, std::vector<fx::Macro> macros = {})
{
    fx::CompileOptions options;
    options.front = front;
    options.macros = std::move(macros);
    fx::Effect effect;
    std::vector<std::string> errors;
    EXPECT_TRUE(fx::CompileEffectSource(source, options, effect, errors)) << (errors.empty() ? "" : errors[0]);
    return effect;
}

// One faulty source with the whole text of the first error it must give, line number included.
struct BrokenCase
{
    std::string source;
    const char* error;
};

TEST(FxCompiler, EachBrokenRuleFailsWithItsLine)
{
    const std::string ok = "VertexShader = VS; PixelShader = PS;";
    // kMinimal has 9 lines; the declarations start on line 10, the pass body on the third line after them.
    const BrokenCase cases[] = {
        {WithTechnique("float5 x;\n", ok), "effect(10): error: unknown type \"float5\""},
        {WithTechnique("", ok + " Bogus = 1;"), "effect(12): error: unknown state \"Bogus\""},
        {WithTechnique("", ok + " CullMode = SIDEWAYS;"), "effect(12): error: bad value \"SIDEWAYS\" for state CullMode"},
        {WithTechnique("texture t;\nsampler2D s = sampler_state { Texture = <t>; Fuzz = LINEAR; };\n", ok),
         "effect(11): error: unknown sampler state \"Fuzz\""},
        {WithTechnique("", "VertexShader = Nope; PixelShader = PS;"), "effect(12): error: undefined shader block \"Nope\""},
        {WithTechnique("", "VertexShader = PS; PixelShader = PS;"), "effect(12): error: \"PS\" is a pixel shader block"},
        {WithTechnique("", "VertexShader = VS;"), "effect(11): error: pass \"P\" has no pixel shader"},
        {WithTechnique("geometry_shader GS { void main() {} }\n", ok + " GeometryShader = GS;"),
         "effect(13): error: geometry shaders need the Direct3D 10 front"},
        {WithTechnique("texture2DArray tLayers;\n", ok), "effect(10): error: texture arrays need the Direct3D 10 front"},
        {WithTechnique("texture tAny;\nsampler2DArray s = sampler_state { Texture = <tAny>; };\n", ok),
         "effect(11): error: texture arrays need the Direct3D 10 front"},
        {WithTechnique("float4 cColor;\n", ok), "effect(10): error: duplicate name \"cColor\""},
        {WithTechnique("pixel_shader PS { void main() {} }\n", ok), "effect(10): error: duplicate shader block \"PS\""},
        {WithTechnique("float4 notTexture;\nsampler2D s = sampler_state { Texture = <notTexture>; };\n", ok),
         "effect(11): error: sampler texture \"notTexture\" is no texture parameter"},
        {WithTechnique("vertex_shader V2 {\nin float3 p;\nvoid main() {}\n}\n", "VertexShader = V2; PixelShader = PS;"),
         "effect(11): error: vertex input \"p\" has no semantic"},
        {WithTechnique("vertex_shader V2 {\nin float3 p : SHOESIZE;\nvoid main() {}\n}\n",
                       "VertexShader = V2; PixelShader = PS;"),
         "effect(11): error: unknown semantic \"SHOESIZE\""},
        {WithTechnique("vertex_shader V2 {\nin float3 p : TEXCOORD;\nin float2 q : TEXCOORD0;\nvoid main() {}\n}\n",
                       "VertexShader = V2; PixelShader = PS;"),
         "effect(12): error: semantic \"TEXCOORD0\" given twice"},
        {WithTechnique("float4 fx_mine;\n", ok), "effect(10): error: reserved identifier \"fx_mine\""},
        {WithTechnique("vertex_shader V2 {\nvoid main() { float fx_x = 1.0; }\n}\n", "VertexShader = V2; PixelShader = PS;"),
         "effect(11): error: reserved identifier \"fx_x\""},
        {WithTechnique("struct S { float4 a;\n", ok), "effect(11): error: unknown type \"technique\""},
        {std::string(kMinimal) + "technique T { pass P { VertexShader = VS; PixelShader = PS; }\n",
         "effect(10): error: unbalanced braces"},
        {std::string(kMinimal) + "}\n", "effect(10): error: unbalanced braces"},
        {std::string(kMinimal) + "/* open\n", "effect(10): error: comment not closed"},
    };
    for (const BrokenCase& c : cases) {
        // The effect and the error list are new for each case, so the first error belongs to this
        // source and not to the case before it.
        fx::Effect effect;
        std::vector<std::string> errors;
        EXPECT_FALSE(fx::CompileEffectSource(c.source, fx::CompileOptions(), effect, errors)) << c.source;
        ASSERT_FALSE(errors.empty()) << c.source;
        // Just the first message is compared; a broken source may give further ones after it.
        EXPECT_EQ(errors[0], c.error) << c.source;
    }
}

// The tenth version's texture arrays: a slice parameter, its sampler kind
// and the lookup by (u, v, slice) in the shader text.
TEST(FxCompiler, ATextureArrayCompilesForTheTenthFront)
{
    const std::string source =
        "texture2DArray tLayers;\n"
        "sampler2DArray sLayers = sampler_state { Texture = <tLayers>; MinFilter = POINT; MagFilter = POINT; };\n"
        "vertex_shader VS {\nin float3 inPosition : POSITION;\nvoid main() { gl_Position = vec4(inPosition, 1.0); }\n}\n"
        "pixel_shader PS {\nout float4 outColor : COLOR0;\n"
        "void main() { outColor = tex2DArray(sLayers, float3(0.5, 0.5, 1.0)); }\n}\n"
        "technique T { pass P { VertexShader = VS; PixelShader = PS; } }\n";
    const fx::Effect effect = Compile(source, 10);
    ASSERT_EQ(effect.parameters.size(), 1u);
    EXPECT_EQ(effect.parameters[0].type.cls, fx::ParamClass::Object);
    EXPECT_EQ(effect.parameters[0].type.type, fx::BaseType::Texture2DArray);
    ASSERT_EQ(effect.samplers.size(), 1u);
    EXPECT_EQ(effect.samplers[0].type, fx::SamplerType::Sampler2DArray);
    // The vertex block never names the sampler, so it is enough that one of the shaders declares
    // it.
    bool declared = false;
    for (const fx::Shader& shader : effect.shaders)
        declared = declared || shader.text.find("uniform sampler2DArray sLayers;") != std::string::npos;
    EXPECT_TRUE(declared);
    // The byte form keeps both kinds.
    const std::vector<uint8_t> bytes = fx::WriteEffectBlob(effect);
    fx::Effect read;
    ASSERT_TRUE(fx::ReadEffectBlob(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.parameters[0].type.type, fx::BaseType::Texture2DArray);
    EXPECT_EQ(read.samplers[0].type, fx::SamplerType::Sampler2DArray);
}

// Braces of an initial value nest no deeper than an expression may.
TEST(FxCompiler, DeeplyNestedInitialValueFailsWithItsLine)
{
    const std::string ok = "VertexShader = VS; PixelShader = PS;";
    // 256 is the deepest nesting accepted, 257 the first refused, and 5000 lies far past the
    // limit.
    for (int depth : {256, 257, 5000}) {
        // The round brackets select the constructor that repeats a character; with curly ones the
        // two arguments would be taken as a list of characters.
        std::string braces(size_t(depth), '{');
        std::string closing(size_t(depth), '}');
        fx::CompileOptions options;
        options.front = 9;
        fx::Effect effect;
        std::vector<std::string> errors;
        bool compiled = fx::CompileEffectSource(WithTechnique("float cDeep = " + braces + "1" + closing + ";\n", ok),
                                                options, effect, errors);
        if (depth <= 256) {
            EXPECT_TRUE(compiled) << depth << (errors.empty() ? "" : errors[0]);
            // The accepted depth has no error to look at, so the checks below are for the refused
            // depths.
            continue;
        }
        EXPECT_FALSE(compiled) << depth;
        ASSERT_FALSE(errors.empty()) << depth;
        EXPECT_EQ(errors[0], "effect(10): error: initial value nested deeper than 256") << depth;
    }
}

TEST(FxCompiler, SeventeenSamplersAndPoolTechniquesFail)
{
    std::string source = "texture t;\n";
    for (int i = 0; i < 17; ++i) source += "sampler2D s" + std::to_string(i) + " = sampler_state { Texture = <t>; };\n";
    fx::Effect effect;
    std::vector<std::string> errors;
    EXPECT_FALSE(fx::CompileEffectSource(source, fx::CompileOptions(), effect, errors));
    EXPECT_EQ(errors.back(), "effect(18): error: more than 16 samplers");

    fx::CompileOptions pool;
    pool.pool = true;
    // The list is used for a second compile, so it is emptied first; otherwise back() could return
    // the sampler message again.
    errors.clear();
    EXPECT_FALSE(fx::CompileEffectSource(WithTechnique("", "VertexShader = VS; PixelShader = PS;"), pool, effect, errors));
    // No declarations are added, so the technique stands directly after the nine lines of
    // kMinimal.
    EXPECT_EQ(errors.back(), "effect(10): error: a pool effect cannot hold techniques");
}

TEST(FxCompiler, EveryStructuralErrorIsReportedInOrder)
{
    fx::Effect effect;
    std::vector<std::string> errors;
    EXPECT_FALSE(fx::CompileEffectSource("float5 a;\nfloat4 ok;\nhalf b;\n", fx::CompileOptions(), effect, errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "effect(1): error: unknown type \"float5\"");
    EXPECT_EQ(errors[1], "effect(3): error: unknown type \"half\"");
}

const char* const kStructured =
    "struct Light { float4 color; float4 position; };\n"
    "Light cLight;\n"
    "cbuffer PerFrame { float4 cFog; float4x4 cMtx; }\n"
    "float4 cOnlyPixelOne;\n"
    "float4 cNeverUsed = {1, 2, 3, 4};\n"
    "int cCount = 3;\n"
    "texture cTex0;\n"
    "texture cTex1 < string name = \"sky\"; >;\n"
    "sampler2D sDiffuse = sampler_state { Texture = <cTex0>; MinFilter = LINEAR; AddressU = CLAMP; "
    "MipLODBias = -0.5; };\n"
    "samplerCUBE sSky = sampler_state { Texture = <cTex1>; MagFilter = POINT; };\n"
    "vertex_shader VS {\n"
    "in float3 inPosition : POSITION;\n"
    "in float2 inUV : TEXCOORD0;\n"
    "out float2 uv;\n"
    "void main() {\n"
    "#if SKINNED\n"
    "  gl_Position = mul(float4(inPosition, 1.0), cMtx) * 2.0;\n"
    "#else\n"
    "  gl_Position = mul(float4(inPosition, 1.0), cMtx) + cLight.color;\n"
    "#endif\n"
    "  uv = inUV;\n"
    "}\n"
    "}\n"
    "pixel_shader PS0 {\n"
    "in float2 uv;\n"
    "out float4 outColor : COLOR0;\n"
    "void main() { outColor = tex2D(sDiffuse, uv) * cFog; }\n"
    "}\n"
    "pixel_shader PS1 {\n"
    "in float2 uv;\n"
    "out float4 outColor : COLOR0;\n"
    "void main() { outColor = cOnlyPixelOne * float(DEVICE_FLAG); }\n"
    "}\n"
    "technique Plain < string VertexDecl = \"p4c1t2t2\"; > {\n"
    "  pass P0 { VertexShader = VS; PixelShader = PS0; CullMode = CCW; ZEnable = TRUE; }\n"
    "}\n"
    "technique Skinned < string format = \"p4c1t2t2\"; int order = 2; > {\n"
    "  pass P0 < float weight = 0.25; > { VertexShader = VS(SKINNED=1); PixelShader = PS1; SrcBlend = SRCALPHA; }\n"
    "  pass P1 { VertexShader = VS; PixelShader = PS0; AlphaRef = 128; DepthBias = 0.5; }\n"
    "}\n"
    "technique Third { pass P0 { VertexShader = VS; PixelShader = PS0; } }\n";

// The comparison with the compiled effect shows that writing and reading lose nothing, but it
// would also hold if the compiler had built the wrong structure. The checks after it therefore
// test the read copy against the source text itself.
TEST(FxBlob, StructureReadsBackThroughTheReader)
{
    fx::Effect compiled = Compile(kStructured, 9, {{"DEVICE_FLAG", "1"}});
    std::vector<uint8_t> blob = fx::WriteEffectBlob(compiled);
    fx::Effect effect;
    ASSERT_TRUE(fx::ReadEffectBlob(blob.data(), blob.size(), effect));
    EXPECT_EQ(effect, compiled);

    ASSERT_EQ(effect.structures.size(), 1u);
    EXPECT_EQ(effect.structures[0].name, "Light");
    EXPECT_EQ(effect.structures[0].members.size(), 2u);
    ASSERT_EQ(effect.constantBuffers.size(), 1u);
    EXPECT_EQ(effect.constantBuffers[0].name, "PerFrame");
    ASSERT_EQ(effect.parameters.size(), 8u);
    const char* names[] = {"cLight", "cFog", "cMtx", "cOnlyPixelOne", "cNeverUsed", "cCount", "cTex0", "cTex1"};
    const fx::ParamClass classes[] = {fx::ParamClass::Struct, fx::ParamClass::Vector, fx::ParamClass::Matrix,
                                      fx::ParamClass::Vector, fx::ParamClass::Vector, fx::ParamClass::Scalar,
                                      fx::ParamClass::Object, fx::ParamClass::Object};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(effect.parameters[i].name, names[i]);
        EXPECT_EQ(effect.parameters[i].type.cls, classes[i]) << names[i];
    }
    // A parameter refers to its constant buffer by index. Since 0 is a real index, that of
    // PerFrame, a parameter outside a buffer needs the separate value kNone.
    EXPECT_EQ(effect.parameters[1].constantBuffer, 0u);
    EXPECT_EQ(effect.parameters[0].constantBuffer, fx::kNone);
    EXPECT_EQ(effect.parameters[2].type.rows, 4u);
    const float defaults[] = {1, 2, 3, 4};
    // Four floats of four bytes each, kept as raw bytes and therefore compared with memcmp.
    ASSERT_EQ(effect.parameters[4].defaultValue.size(), 16u);
    EXPECT_EQ(std::memcmp(effect.parameters[4].defaultValue.data(), defaults, 16), 0);
    ASSERT_EQ(effect.parameters[7].annotations.size(), 1u);
    EXPECT_EQ(effect.parameters[7].annotations[0].text, "sky");

    ASSERT_EQ(effect.samplers.size(), 2u);
    EXPECT_EQ(effect.samplers[0].name, "sDiffuse");
    // The sampler's texture is an index into the parameters, and 6 is cTex0.
    EXPECT_EQ(effect.samplers[0].texture, 6u);
    // The stage follows the order of declaration: sSky is the second sampler and gets 1.
    EXPECT_EQ(effect.samplers[1].stage, 1u);
    EXPECT_EQ(effect.samplers[1].type, fx::SamplerType::SamplerCube);
    ASSERT_EQ(effect.samplers[0].states.size(), 3u);
    EXPECT_EQ(effect.samplers[0].states[0].value, 2u); // LINEAR
    EXPECT_EQ(effect.samplers[0].states[1].value, 3u); // CLAMP
    // State values are integers, and a float state such as MipLODBias is stored as its bit
    // pattern. Copying the four bytes gets -0.5 back, where a conversion from the integer would
    // give a large number.
    float bias = 0;
    std::memcpy(&bias, &effect.samplers[0].states[2].value, 4);
    EXPECT_EQ(bias, -0.5f);

    ASSERT_EQ(effect.techniques.size(), 3u);
    EXPECT_EQ(effect.techniques[0].name, "Plain");
    ASSERT_EQ(effect.techniques[0].annotations.size(), 1u);
    EXPECT_EQ(effect.techniques[0].annotations[0].name, "VertexDecl");
    EXPECT_EQ(effect.techniques[0].annotations[0].text, "p4c1t2t2");
    EXPECT_EQ(effect.techniques[1].annotations[0].name, "format");
    // The second annotation of Skinned is the int named order, whose value 2 is held in the bits
    // field and not in the text.
    EXPECT_EQ(effect.techniques[1].annotations[1].bits, 2u);
    ASSERT_EQ(effect.techniques[1].passes.size(), 2u);
    EXPECT_EQ(effect.techniques[1].passes[0].annotations[0].type, fx::AnnotationType::Float);
    EXPECT_EQ(effect.techniques[2].passes.size(), 1u);
    // CullMode CCW, ZEnable TRUE: states 14 and 11 of the state list.
    ASSERT_EQ(effect.techniques[0].passes[0].states.size(), 2u);
    EXPECT_EQ(effect.techniques[0].passes[0].states[0].state, 14u);
    EXPECT_EQ(effect.techniques[0].passes[0].states[0].value, 3u);
    EXPECT_EQ(effect.techniques[0].passes[0].states[1].value, 1u);
    // VS, PS0, VS(SKINNED=1), PS1: one shader per block and define list.
    ASSERT_EQ(effect.shaders.size(), 4u);
    // Shaders are numbered at their first use as the passes are gone through: Plain brings in VS
    // as 0 and PS0 as 1, then the first pass of Skinned adds VS(SKINNED=1) as 2 and PS1 as 3. The
    // remaining passes reuse 0 and 1, so four passes with eight shader references make four
    // shaders.
    EXPECT_EQ(effect.shaders[0].stage, fx::Stage::Vertex);
    EXPECT_EQ(effect.shaders[1].stage, fx::Stage::Pixel);
    ASSERT_EQ(effect.shaders[0].inputs.size(), 2u);
    EXPECT_EQ(effect.shaders[0].inputs[1].semantic, fx::Semantic::Texcoord);
    EXPECT_EQ(effect.shaders[0].inputs[1].components, 2u);
    // Locations count the inputs in order of declaration, so inUV, the second, gets 1.
    EXPECT_EQ(effect.shaders[0].inputs[1].location, 1u);
    // This pass names VS without defines, so it shares the shader that Plain created instead of
    // adding one.
    EXPECT_EQ(effect.techniques[1].passes[1].shaders[0], 0u);
}

TEST(FxCompiler, DefineListsAndMacroArrayReachTheBlock)
{
    fx::Effect effect = Compile(kStructured, 9, {{"DEVICE_FLAG", "7"}});
    // Indices 0 and 2 are the same source block, first without and then with SKINNED=1.
    const std::string& plain = effect.shaders[0].text;
    const std::string& skinned = effect.shaders[2].text;
    EXPECT_NE(plain, skinned);
    // A search backwards that may start no later than position 0 can only match at the very
    // beginning, so this asks whether the text starts with the line. GLSL wants #version ahead of
    // everything but comments and white space.
    EXPECT_EQ(plain.rfind("#version 450 core\n", 0), 0u);
    EXPECT_EQ(plain.find("#define SKINNED"), std::string::npos);
    EXPECT_NE(skinned.find("#define SKINNED 1\n"), std::string::npos);
    // The block's own condition stays in the text. The two variants are told apart by the define
    // put in front, which the GLSL preprocessor evaluates later.
    EXPECT_NE(skinned.find("#if SKINNED"), std::string::npos);
    EXPECT_NE(effect.shaders[3].text.find("#define DEVICE_FLAG 7\n"), std::string::npos);
    // The effect file's numbering: the block opens on line 11, its first input is line 12.
    EXPECT_NE(plain.find("#line 11\n\nlayout(location = 0) in float3 inPosition;"), std::string::npos);
    // Names starting with fx_ are refused in effect sources, as the broken cases above show, so
    // these two come from the compiler and cannot collide with a name in the source.
    EXPECT_NE(effect.shaders[1].text.find("fx_AlphaTest"), std::string::npos);
    EXPECT_NE(effect.shaders[1].text.find("void fx_main()"), std::string::npos);
}

TEST(FxCompiler, UsedListsFollowWhatEachStageReferences)
{
    fx::Effect effect = Compile(kStructured, 9, {{"DEVICE_FLAG", "1"}});
    // Indices into the parameter list of kStructured; they change if a declaration is inserted or
    // moved.
    const uint32_t kLight = 0, kFog = 1, kMtx = 2, kOnlyPixelOne = 3, kTex0 = 6;
    auto has = [](const std::vector<uint32_t>& list, uint32_t value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    const fx::Pass& plain = effect.techniques[0].passes[0];
    const fx::Pass& skinned = effect.techniques[1].passes[0];
    // In each pass, entry 0 of the used lists belongs to the vertex stage and entry 1 to the pixel
    // stage.
    const fx::UsedLists& plainVertex = plain.used[0];
    const fx::UsedLists& plainPixel = plain.used[1];
    EXPECT_TRUE(has(plainVertex.parameters, kMtx));
    EXPECT_TRUE(has(plainVertex.parameters, kLight));
    // Member entries are pairs of parameter index and member index. VS reads cLight.color but not
    // cLight.position, so there is one entry, (0, 0). The read sits in the #else branch, which is
    // the one active without SKINNED.
    ASSERT_EQ(plainVertex.members.size(), 1u);
    EXPECT_EQ(plainVertex.members[0], std::make_pair(kLight, 0u));
    EXPECT_TRUE(has(plainPixel.parameters, kFog));
    EXPECT_TRUE(has(plainPixel.parameters, kTex0)); // through sDiffuse only
    EXPECT_TRUE(has(plainPixel.samplers, 0));
    EXPECT_FALSE(has(plainPixel.parameters, kOnlyPixelOne));
    EXPECT_TRUE(has(skinned.used[1].parameters, kOnlyPixelOne));
    EXPECT_FALSE(has(skinned.used[1].samplers, 0));
    // Neither parameter may show up in a list of any pass. cNeverUsed appears in no shader block.
    // cTex1 is bound to sSky, but no block samples sSky, so naming a texture in a sampler does not
    // count as using it.
    for (const fx::Technique& technique : effect.techniques) {
        for (const fx::Pass& pass : technique.passes) {
            for (const fx::UsedLists& used : pass.used) {
                EXPECT_FALSE(has(used.parameters, 4)) << "cNeverUsed";
                EXPECT_FALSE(has(used.parameters, 7)) << "cTex1";
            }
        }
    }
    // Only referenced parameters become uniforms of the stage.
    EXPECT_EQ(effect.shaders[1].text.find("cOnlyPixelOne"), std::string::npos);
    // The declaration is rewritten to GLSL on the way: float4 in the effect source is vec4 in the
    // shader text.
    EXPECT_NE(effect.shaders[3].text.find("uniform vec4 cOnlyPixelOne;"), std::string::npos);
}

// Two separate compiles must agree in every byte, so nothing that varies between runs, such as an
// address or the order of a hash table, may reach the blob.
TEST(FxBlob, SameInputSameBytes)
{
    std::vector<uint8_t> a = fx::WriteEffectBlob(Compile(kStructured, 9, {{"DEVICE_FLAG", "1"}}));
    std::vector<uint8_t> b = fx::WriteEffectBlob(Compile(kStructured, 9, {{"DEVICE_FLAG", "1"}}));
    EXPECT_EQ(a, b);
    const uint8_t head[] = {0x46, 0x58, 0x4C, 0x42, 1, 0, 0, 0, 9, 0, 0, 0};
    ASSERT_GE(a.size(), 16u);
    EXPECT_EQ(std::memcmp(a.data(), head, sizeof head), 0);
    // Bytes 12 to 15 hold the size of the whole blob, lowest byte first. Each byte is widened to
    // an unsigned 32-bit value before it is shifted, since a plain uint8_t would become a signed
    // int, which a shift by 24 can overflow.
    uint32_t total = uint32_t(a[12]) | uint32_t(a[13]) << 8 | uint32_t(a[14]) << 16 | uint32_t(a[15]) << 24;
    EXPECT_EQ(total, a.size());
    // The macro's value is part of the shader text, so a different value must give different
    // bytes.
    EXPECT_NE(a, fx::WriteEffectBlob(Compile(kStructured, 9, {{"DEVICE_FLAG", "2"}})));
    std::vector<uint8_t> ten = fx::WriteEffectBlob(Compile(kStructured, 10, {{"DEVICE_FLAG", "1"}}));
    EXPECT_EQ(ten[8], 10);
}

// A round trip would still succeed if writer and reader changed in the same way. The literal bytes
// make such a change of the format visible.
TEST(FxBlob, SmallEffectPinnedBytes)
{
    fx::Effect effect;
    effect.front = 10;
    fx::Parameter parameter;
    parameter.name = "a";
    effect.parameters.push_back(parameter);
    std::vector<uint8_t> blob = fx::WriteEffectBlob(effect);
    // The sections add up to the size in the header: 16 for the header, 9 for the strings, 8 for
    // the empty structure and buffer counts, 48 for the parameter and its count, and 12 for the
    // last three counts, 93 together. An absent structure or buffer is four 0xFF bytes, because 0
    // would be a valid index.
    const std::vector<uint8_t> expected = {
        'F', 'X', 'L', 'B', 1, 0, 0, 0, 10, 0, 0, 0, 93, 0, 0, 0, // header, 93 bytes in all
        1, 0, 0, 0, 1, 0, 0, 0, 'a',                              // strings: "a"
        0, 0, 0, 0, 0, 0, 0, 0,                                   // no structures, no constant buffers
        1, 0, 0, 0, 0, 0, 0, 0,                                   // one parameter, name 0
        0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,           // scalar float 1x1
        0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,                       // no array, no structure
        0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,                       // not shared, no buffer
        0, 0, 0, 0, 0, 0, 0, 0,                                   // no default, no annotations
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       // no samplers, shaders, techniques
    };
    EXPECT_EQ(blob, expected);
    fx::Effect back;
    ASSERT_TRUE(fx::ReadEffectBlob(blob.data(), blob.size(), back));
    EXPECT_EQ(back, effect);
}

TEST(FxBlob, ReaderRefusesDamagedBlobs)
{
    std::vector<uint8_t> good = fx::WriteEffectBlob(Compile(kStructured, 9, {{"DEVICE_FLAG", "1"}}));
    fx::Effect effect;
    // Every truncation, and a bit flipped in every header and table byte.
    for (size_t size = 0; size < good.size(); ++size) {
        // Size 0 is included: data() of an empty vector may be null, and the reader still has to
        // answer false.
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(size));
        EXPECT_FALSE(fx::ReadEffectBlob(cut.data(), cut.size(), effect)) << size;
    }
    // The first byte of each of the four header fields, and at 16 that of the string count.
    // Flipping 0x40 turns the front 9 into 73, for instance.
    for (size_t i : {size_t(0), size_t(4), size_t(8), size_t(12), size_t(16)}) {
        std::vector<uint8_t> bad = good;
        bad[i] ^= 0x40;
        EXPECT_FALSE(fx::ReadEffectBlob(bad.data(), bad.size(), effect)) << i;
    }
    // A blob with one byte left over is refused too, so the buffer's size has to match exactly and
    // not just be large enough.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(fx::ReadEffectBlob(longer.data(), longer.size(), effect));
}

// With glslang in the build a GLSL error fails the compile at the effect
// file's line (or the included file's); without it the same sources compile
// and the error waits for the runtime's link.
TEST(FxCompiler, GlslErrorsFailAtTheirLine)
{
    // Both technique texts are appended after the shader blocks, so they do not move the lines on
    // which the errors are expected.
    const char* const pass = "technique T {\n pass P { VertexShader = VS; PixelShader = PS; }\n}\n";
    const char* const skinned = "technique T {\n pass P { VertexShader = VS; PixelShader = PS(SKINNED=1); }\n}\n";
    const struct
    {
        std::string source;
        const char* error;
    } cases[] = {
        {std::string("float4 cColor;\nvertex_shader VS {\nin float3 inPosition : POSITION;\n"
                     "void main() { gl_Position = vec4(inPosition, 1.0); }\n}\n"
                     "pixel_shader PS {\nout float4 outColor : COLOR0;\nvoid main() { outColor = cColour; }\n}\n") +
             pass,
         "effect(8): error: GLSL: "},
        {std::string(kMinimal) + "pixel_shader P2 {\n#include \"helpers.fxh\"\nout float4 c : COLOR0;\n"
                                 "void main() { c = Helper(); }\n}\n" +
             "technique T {\n pass P { VertexShader = VS; PixelShader = P2; }\n}\n",
         "helpers.fxh(2): error: GLSL: "},
        {std::string("vertex_shader VS {\nvoid main() { gl_Position = vec4(0.0); }\n}\n"
                     "pixel_shader PS {\nout float4 c : COLOR0;\nvoid main() {\n#if SKINNED\n"
                     "    c = float3(1.0);\n#else\n    c = float4(1.0);\n#endif\n}\n}\n") +
             skinned,
         "effect(8): error: GLSL: "},
    };
    FakeIncludes includes;
    // The undefined name is on the second line of the included file, so the error must carry that
    // file's name and line and not those of the effect.
    includes.files["helpers.fxh"] = "vec4 Helper()\n{ return vec4(1.0) + undefinedThing; }\n";
    for (const auto& c : cases) {
        fx::CompileOptions options;
        options.includes = &includes;
        fx::Effect effect;
        std::vector<std::string> errors;
        bool compiled = fx::CompileEffectSource(c.source, options, effect, errors);
        if (!fx::CanValidateGlsl()) {
            EXPECT_TRUE(compiled) << c.source;
            continue;
        }
        EXPECT_FALSE(compiled) << c.source;
        ASSERT_FALSE(errors.empty()) << c.source;
        // Only the beginning is compared, as the words after "GLSL: " come from the validator.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
    // The same text without the faulty branch passes the check.
    std::string fine = std::string(kMinimal) + "technique T {\n pass P { VertexShader = VS; PixelShader = PS; }\n}\n";
    std::vector<std::string> errors;
    fx::Effect effect;
    EXPECT_TRUE(fx::CompileEffectSource(fine, {}, effect, errors)) << (errors.empty() ? "" : errors[0]);
}

TEST(FxCompiler, FourThreadsGiveTheSingleThreadBytes)
{
    FakeIncludes includes;
    includes.files["common.fxh"] = "float4 cShared;\n";
    std::string source = std::string("#include \"common.fxh\"\n") + kStructured;
    // Runs on the worker threads as well, so it reports through its output: a failed compile
    // leaves the vector empty. The shared source and file table are only read here.
    auto compile = [&](std::vector<uint8_t>& out) {
        // Each thread its own include source: the test double records its calls unguarded.
        FakeIncludes threadIncludes;
        threadIncludes.files = includes.files;
        fx::CompileOptions options;
        options.includes = &threadIncludes;
        options.macros = {{"DEVICE_FLAG", "1"}};
        fx::Effect effect;
        std::vector<std::string> errors;
        if (fx::CompileEffectSource(source, options, effect, errors)) out = fx::WriteEffectBlob(effect);
    };
    std::vector<uint8_t> single;
    compile(single);
    // Without this, failed compiles would all give empty vectors and compare as equal.
    ASSERT_FALSE(single.empty());
    // The vector has its full size before a thread starts, so the references to its elements stay
    // valid and each thread writes to an element of its own.
    std::vector<std::vector<uint8_t>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) threads.emplace_back([&compile, &result] { compile(result); });
    // All threads are joined before the results are read.
    for (std::thread& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, single);
}

} // namespace
