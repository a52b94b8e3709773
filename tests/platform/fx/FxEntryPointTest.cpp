/*
 * Drives the compiler through its public entry points, the Direct3D 9 compiler object and the
 * Direct3D 10 compile call, using the include files and effects in the game's data folder. A
 * template supplies the include interface of either version from disk and counts the files left
 * open. One helper for each version makes the calls, copies the output into a vector and releases
 * the buffers, so the tests work on plain bytes and error strings. The last tests compile the
 * shared parameter pool and then every effect in the folder.
 */
#include "platform/fx/D3DXEffectCompiler.h"
#include "platform/fx/EffectBlob.h"

#include "tests/platform/fx/SharedConstantNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace {

// Reads in binary mode, so line ends reach the compiler as they are on disk. A file that cannot be
// opened gives an empty string, which the caller has to check where it matters.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::filesystem::path kShaders = std::filesystem::path(QUOR_GAME_DIR) / "data/system/shaders";

// The shader store's three include patterns: ".fxh" from include/, ".fxm"
// from modifiers/, ".fxs" from states/; a name it lacks answers success
// without data, as the game's store does.
template <typename Interface, typename Type>
class ShaderFolderIncludes final : public Interface
{
public:
    // Owns the texts that Open hands out. A std::map leaves its elements in place when others are
    // added, so a text stays valid while further files are opened, until its own name is opened
    // again or the object goes away.
    std::map<std::string, std::string> loaded;
    // Files handed out and not yet closed; it must be back at 0 when a compile is over.
    int open = 0;

    HRESULT Open(Type, LPCSTR name, LPCVOID, LPCVOID* data, UINT* bytes) override
    {
        std::string file = name;
        // The suffix alone picks the folder, and a name that ends in neither .fxh nor .fxm is
        // looked for in states.
        std::string folder = file.ends_with(".fxh") ? "include" : file.ends_with(".fxm") ? "modifiers" : "states";
        std::filesystem::path path = kShaders / folder / file;
        *data = nullptr;
        *bytes = 0;
        // The count is not raised here, so the compiler must not call Close for an answer without
        // data; otherwise the count would drop below zero.
        if (!std::filesystem::exists(path)) return S_OK;
        std::string& text = loaded[file] = ReadFile(path);
        *data = text.data();
        *bytes = UINT(text.size());
        ++open;
        return S_OK;
    }

    HRESULT Close(LPCVOID) override
    {
        --open;
        return S_OK;
    }
};

using Includes9 = ShaderFolderIncludes<ID3DXInclude, D3DXINCLUDE_TYPE>;
using Includes10 = ShaderFolderIncludes<ID3D10Include, D3D10_INCLUDE_TYPE>;

// Both define lists end with a pair of null pointers, because they are passed without a count.
// MRT_DEPTH is defined with an empty value, which is not the same as leaving it out.
const D3DXMACRO kDeviceDefines9[] = {{"DX_VERSION", "9"}, {"VS_VERSION", "3"}, {"PS_VERSION", "3"},
                                     {"vs_max", "vs_3_0"}, {"ps_max", "ps_3_0"}, {"MRT_DEPTH", ""},
                                     {"SHADOW_ENABLED", "1"}, {nullptr, nullptr}};
const D3D10_SHADER_MACRO kDeviceDefines10[] = {{"DX_VERSION", "10"}, {"VS_VERSION", "4"}, {"PS_VERSION", "4"},
                                               {"MRT_DEPTH", ""}, {"SHADOW_ENABLED", "1"}, {nullptr, nullptr}};

// An effect using all three include kinds, as the data set's effects will.
const char* const kUsesEveryInclude =
    "#include \"shared.fxh\"\n"
    "#include \"default.fxs\"\n"
    "vertex_shader VS {\n"
    "#include \"default.fxm\"\n"
    "in float3 inPosition : POSITION;\n"
    "void main() { gl_Position = ApplyTexelOffset(mul(cMtxWorldViewProj, float4(inPosition, 1.0))); }\n"
    "}\n"
    "pixel_shader PS {\n"
    "out float4 outColor : COLOR0;\n"
    "void main() { outColor = cMoodColor; }\n"
    "}\n"
    "technique Opaque < string VertexDecl = \"p4\"; > { pass P0 { VertexShader = VS; PixelShader = PS; OPAQUE_STATES } }\n";

// Makes a copy, so the caller may release the buffer right afterwards.
std::vector<uint8_t> Bytes(ID3DXBuffer* buffer)
{
    const uint8_t* data = static_cast<const uint8_t*>(buffer->GetBufferPointer());
    return std::vector<uint8_t>(data, data + buffer->GetBufferSize());
}

// Compiles in the two steps of the Direct3D 9 interface: create the compiler from the source, then
// ask it for the effect. An empty result means that one of them failed. The error text is written
// only if there is an error buffer, so a caller's string otherwise keeps its old content.
std::vector<uint8_t> Compile9(const std::string& source, const D3DXMACRO* defines, std::string* errorText = nullptr)
{
    Includes9 includes;
    ID3DXEffectCompiler* compiler = nullptr;
    ID3DXBuffer* errors = nullptr;
    std::vector<uint8_t> bytes;
    HRESULT created = D3DXCreateEffectCompiler(source.data(), UINT(source.size()), defines, &includes,
                                               D3DXSHADER_PACKMATRIX_COLUMNMAJOR | D3DXFX_LARGEADDRESSAWARE, &compiler,
                                               &errors);
    if (created == S_OK) {
        ID3DXBuffer* effect = nullptr;
        if (compiler->CompileEffect(D3DXFX_LARGEADDRESSAWARE, &effect, &errors) == S_OK) {
            bytes = Bytes(effect);
            effect->Release();
        }
        compiler->Release();
    }
    if (errors) {
        // The buffer's size is taken as the length of the text. The exact comparisons of messages
        // below therefore hold only if that size counts no terminating zero.
        if (errorText) *errorText = std::string(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
        errors->Release();
    }
    // Checked after failed compiles too: each file that was opened must have been closed on the
    // error paths as well.
    EXPECT_EQ(includes.open, 0);
    return bytes;
}

HRESULT Compile10(const std::string& source, const char* file, const char* entry, const char* profile,
                  std::vector<uint8_t>& bytes, std::string& errorText)
{
    Includes10 includes;
    ID3D10Blob* blob = nullptr;
    ID3D10Blob* errors = nullptr;
    // Starts as a value that is neither S_OK nor E_FAIL, so the comparison below notices if the
    // call returns one of those without filling in its result parameter.
    HRESULT result = 1;
    HRESULT answer = D3DX10CompileFromMemory(source.data(), source.size(), file, kDeviceDefines10, &includes, entry,
                                             profile, D3D10_SHADER_PACK_MATRIX_COLUMN_MAJOR,
                                             D3D10_EFFECT_COMPILE_CHILD_EFFECT, nullptr, &blob, &errors, &result);
    EXPECT_EQ(answer, result);
    // With no blob the caller's vector is left untouched, which is how the tests see that a
    // refused compile produced nothing.
    if (blob) {
        const uint8_t* data = static_cast<const uint8_t*>(blob->GetBufferPointer());
        bytes.assign(data, data + blob->GetBufferSize());
        blob->Release();
    }
    if (errors) {
        errorText.assign(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
        errors->Release();
    }
    return answer;
}

TEST(FxCompiler, EntryPointsOfBothFronts)
{
    std::vector<uint8_t> nine = Compile9(kUsesEveryInclude, kDeviceDefines9);
    ASSERT_GE(nine.size(), 16u);
    const uint8_t head9[] = {0x46, 0x58, 0x4C, 0x42, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(nine.data(), head9, sizeof head9), 0);
    EXPECT_EQ(nine, Compile9(kUsesEveryInclude, kDeviceDefines9));

    std::vector<uint8_t> ten;
    std::string errors;
    ASSERT_EQ(Compile10(kUsesEveryInclude, "opaque.fx", nullptr, "fx_4_0", ten, errors), S_OK) << errors;
    EXPECT_EQ(ten[8], 10);
    fx::Effect effect;
    ASSERT_TRUE(fx::ReadEffectBlob(ten.data(), ten.size(), effect));
    ASSERT_EQ(effect.techniques.size(), 1u);
    EXPECT_EQ(effect.techniques[0].passes[0].states.size(), 6u); // the state macro's list
    // The function comes from the .fxm file included inside the vertex block, so its text must end
    // up in that shader.
    EXPECT_NE(effect.shaders[0].text.find("ApplyTexelOffset"), std::string::npos);

    std::vector<uint8_t> none;
    // The profile has to be an effect profile of the tenth version, and an effect takes no entry
    // function; either mistake fails the call without output.
    EXPECT_EQ(Compile10(kUsesEveryInclude, "opaque.fx", nullptr, "fx_2_0", none, errors), E_FAIL);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(Compile10(kUsesEveryInclude, "opaque.fx", "main", "fx_4_0", none, errors), E_FAIL);
    EXPECT_TRUE(none.empty());
}

TEST(FxCompiler, MissingIncludeFailsWithNameAndLine)
{
    // The store answers success without data for a name it lacks.
    std::string errors;
    // A null define list is accepted. No file name can be given on this path, so the message says
    // "effect", while the Direct3D 10 call below puts in the name it was passed.
    EXPECT_TRUE(Compile9("float4 a;\n#include \"absent.fxh\"\n", nullptr, &errors).empty());
    EXPECT_EQ(errors, "effect(2): error: cannot open include file \"absent.fxh\"\n");
    std::vector<uint8_t> bytes;
    EXPECT_EQ(Compile10("\n#include \"absent.fxm\"\n", "x.fx", nullptr, "fx_4_0", bytes, errors), E_FAIL);
    EXPECT_EQ(errors, "x.fx(2): error: cannot open include file \"absent.fxm\"\n");
}

TEST(FxCompiler, PoolCompileHoldsTheSixtyEightSharedConstants)
{
    std::string source = ReadFile(kShaders / "fx/PoolCreate.fx");
    ASSERT_FALSE(source.empty());
    Includes10 includes;
    ID3D10Blob* blob = nullptr;
    ID3D10Blob* errors = nullptr;
    // Called directly because the helper above has no way to ask for a pool; the argument true
    // does that.
    ASSERT_EQ(fx::CompileEffect10(source.data(), source.size(), "PoolCreate.fx", kDeviceDefines10, &includes, true, &blob,
                                  &errors),
              S_OK);
    ASSERT_EQ(errors, nullptr);
    fx::Effect pool;
    ASSERT_TRUE(fx::ReadEffectBlob(blob->GetBufferPointer(), blob->GetBufferSize(), pool));
    // The effect is examined after this, so it must not point into the blob.
    blob->Release();
    EXPECT_EQ(pool.front, fx::kFrontPool);
    // The list of names must have the same length before the loop may use one index for both.
    ASSERT_EQ(pool.parameters.size(), std::size(kSharedConstantNames));
    ASSERT_EQ(pool.parameters.size(), 68u);
    for (size_t i = 0; i < pool.parameters.size(); ++i) {
        EXPECT_EQ(pool.parameters[i].name, kSharedConstantNames[i]);
        EXPECT_TRUE(pool.parameters[i].shared);
        // The constants are grouped by class: 0 to 36 are 37 vectors, 37 to 51 are 15 matrices,
        // and 52 to 67 are 16 objects, 68 in all.
        fx::ParamClass expected = i < 37 ? fx::ParamClass::Vector : i < 52 ? fx::ParamClass::Matrix : fx::ParamClass::Object;
        EXPECT_EQ(pool.parameters[i].type.cls, expected) << kSharedConstantNames[i];
    }
}

TEST(FxCompiler, EveryDataSetEffectCompilesForBothFronts)
{
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kShaders)) {
        if (entry.path().extension() != ".fx") continue;
        ++count;
        std::string source = ReadFile(entry.path());
        std::string errors;
        EXPECT_FALSE(Compile9(source, kDeviceDefines9, &errors).empty()) << entry.path() << errors;
        std::vector<uint8_t> bytes;
        // The pointer from c_str() belongs to a temporary path, which lives until the whole
        // statement ends and so outlasts the call.
        EXPECT_EQ(Compile10(source, entry.path().filename().c_str(), nullptr, "fx_4_0", bytes, errors), S_OK)
            << entry.path() << errors;
    }
    // If the folder held no effects, the loop would pass without having tested anything.
    EXPECT_GE(count, 1);
    // Each base file name once: the shader key uses the base name only.
    std::map<std::string, int> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kShaders)) {
        if (entry.path().extension() == ".fx") {
            // The count is raised before it is compared, so the first file with a name gives 1,
            // and a second one in another folder gives 2 and is reported with its path.
            EXPECT_EQ(++names[entry.path().stem().string()], 1) << entry.path();
        }
    }
}

} // namespace
