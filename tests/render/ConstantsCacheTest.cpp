// The shared shader constants: the 68 fixed constants against the data set's
// shared include, registration, the checked writes by index and the texture
// bookkeeping with the engine's managers.

#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace
{

// Replaces the refresh with a count, so a test can tell how often a registration asked for one
// without any shader being loaded.
class CCountingShaderManager : public CShaderManager
{
public:
    void RefreshSharedConstants() override { ++m_Refreshes; }
    int32 m_Refreshes = 0;
};

// Hands out its own member as the visualisation texture, so a test can recognise it by address and
// read its use count.
class CVisualisingTextureManager : public CTextureManager
{
public:
    CTexture* GetMipMapVisualizationTexture() override { return &m_Visualisation; }
    CTexture m_Visualisation;
};

// Every test starts from a cache that holds the fixed constants and has been given no engine; a
// test that needs the managers calls AttachEngine itself.
class ConstantsCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(m_Cache.Init(), 1); }

    // Gives the cache an engine whose shader and texture managers count.
    void AttachEngine()
    {
        // The engine's table and the fixture point at the same two managers. The typed pointers
        // serve to read the counters and the texture; the fixture does not delete them.
        m_Engine.m_Managers[MANAGER_SHADER] = m_Shaders = new CCountingShaderManager;
        m_Engine.m_Managers[MANAGER_TEXTURE] = m_Textures = new CVisualisingTextureManager;
        m_Cache.m_pEngine = &m_Engine;
    }

    // The order of these members matters: the scoped clock takes the address of m_Clock, and both
    // are in place before the cache and the engine are constructed.
    CManualClock m_Clock{0};
    Platform::CScopedClock m_ScopedClock{&m_Clock};
    CConstantsCache9 m_Cache;
    CRenderEngine m_Engine;
    CCountingShaderManager* m_Shaders = nullptr;
    CVisualisingTextureManager* m_Textures = nullptr;
};

TEST_F(ConstantsCacheTest, FixedConstantsMatchTheSharedInclude)
{
    std::ifstream file(std::string(QUOR_GAME_DIR) + "/data/system/shaders/include/shared.fxh");
    ASSERT_TRUE(file.good());
    // The groups are the type, the name and an optional array size, which may be a number or a
    // defined name. Only a declaration that stands whole on its line is found.
    const std::regex declaration(R"(^\s*shared\s+(float4x4|float4|texture)\s+(\w+)\s*(?:\[\s*(\w+)\s*\])?\s*;)");
    const std::regex define(R"(^\s*#define\s+(\w+)\s+(\d+)\s*$)");
    std::vector<std::pair<int32, std::string>> declared;
    std::map<std::string, int32> numbers;
    std::map<std::string, int32> arrays;
    for (std::string line; std::getline(file, line);) {
        std::smatch match;
        // Defines are collected in the same pass, so a size's name must be defined above the array
        // that uses it. Otherwise std::stoi would be handed the name and throw.
        if (std::regex_search(line, match, define)) {
            numbers[match[1]] = std::stoi(match[2]);
            continue;
        }
        if (!std::regex_search(line, match, declaration))
            continue;
        const std::string kind = match[1];
        // The vector keeps the order of the include, because the position of a declaration is
        // compared with the index of the constant below.
        declared.emplace_back(kind == "float4" ? CT_VECTOR : kind == "float4x4" ? CT_MATRIX : CT_TEXTURE, match[2]);
        if (match[3].matched) {
            const std::string size = match[3];
            arrays[match[2]] = numbers.count(size) ? numbers[size] : std::stoi(size);
        }
    }
    // Only the point-light arrays are arrays, at the settings' largest count.
    const std::map<std::string, int32> expected = {{"cLgtPointAmbient", CEngineSettings::kMaxPointLightsPerObject},
                                                   {"cLgtPointAtt", CEngineSettings::kMaxPointLightsPerObject},
                                                   {"cLgtPointDiffuse", CEngineSettings::kMaxPointLightsPerObject},
                                                   {"cLgtPointPosition", CEngineSettings::kMaxPointLightsPerObject}};
    EXPECT_EQ(arrays, expected);
    ASSERT_EQ(declared.size(), static_cast<size_t>(kFixedConstantCount));
    ASSERT_EQ(m_Cache.GetConstantCount(), kFixedConstantCount);
    for (int32 i = 0; i < kFixedConstantCount; ++i) {
        SCOPED_TRACE(i);
        const CConstant* constant = m_Cache.GetConstant(i);
        ASSERT_NE(constant, nullptr);
        EXPECT_EQ(constant->m_Name, declared[static_cast<size_t>(i)].second);
        EXPECT_EQ(constant->m_Type, declared[static_cast<size_t>(i)].first);
        // This holds for the four point-light arrays too: after Init they count one element,
        // whatever size the include declares.
        EXPECT_EQ(constant->m_Count, 1);
        EXPECT_EQ(m_Cache.FindConstant(constant->m_Name.c_str()), constant);
    }
    EXPECT_EQ(m_Cache.GetConstant(kFixedConstantCount), nullptr);
}

TEST_F(ConstantsCacheTest, RegistrationGivesTheNextIndex)
{
    // The name decides: the type and count asked for here differ from the existing constant's and
    // are ignored, and the existing index comes back.
    EXPECT_EQ(m_Cache.RegisterConstant("cTimer", CT_MATRIX, 9), kConstantTimer);
    EXPECT_EQ(m_Cache.GetConstant(kConstantTimer)->m_Type, CT_VECTOR) << "an existing name changes nothing";
    EXPECT_EQ(m_Cache.GetConstant(kConstantTimer)->m_ChangeCount, 1);
    // The fixed constants take the indices 0 to 67, so the first new name gets 68 and the next 69.
    EXPECT_EQ(m_Cache.RegisterConstant("cFirst", CT_VECTOR, 2), 68);
    EXPECT_EQ(m_Cache.RegisterConstant("cSecond", CT_RAW, 12), 69);
    EXPECT_EQ(m_Cache.RegisterConstant("cFirst", CT_RAW, 1), 68);
    // For CT_RAW the count is in bytes, so 12 stays 12; compare the two matrices of 128 bytes in
    // the redefinition test.
    EXPECT_EQ(m_Cache.GetConstant(69)->m_Bytes, 12);
    // Byte-wise names: another case is another constant.
    EXPECT_EQ(m_Cache.FindConstant("ctimer"), nullptr);
    EXPECT_EQ(m_Cache.FindConstant("influenceChannel"), nullptr);

    const float size[4] = {256, 128, 0, 1};
    const int32 wave = m_Cache.RegisterWaveTextureSize(size);
    EXPECT_EQ(wave, 70);
    const float other[4] = {1, 1, 1, 1};
    // The second call finds the constant by its name and returns 70 again, without writing its own
    // size over the first.
    EXPECT_EQ(m_Cache.RegisterWaveTextureSize(other), wave);
    EXPECT_EQ(m_Cache.GetConstant(wave)->GetFloats()[0], 256.0f) << "an existing constant keeps its value";
}

TEST_F(ConstantsCacheTest, BaseCacheMakesNoConstants)
{
    // The base class reports the fixed count but holds no constant behind any index, so callers of
    // GetConstant must expect null even for an index below the count.
    CConstantsCache base;
    EXPECT_EQ(base.Init(), 1);
    EXPECT_EQ(base.GetConstantCount(), kFixedConstantCount);
    EXPECT_EQ(base.GetConstant(0), nullptr);
    EXPECT_EQ(base.RegisterConstant("cNew", CT_VECTOR, 1), -1);
    const float value[4] = {1, 2, 3, 4};
    // These two writes have no expectation of their own: they pass by returning although there is
    // no constant to write to.
    base.SetVectors(0, value, 1, false);
    base.SetTexture(52, nullptr);
}

TEST_F(ConstantsCacheTest, WritesCheckIndexAndType)
{
    const float value[16] = {1, 2, 3, 4};
    CTexture texture;
    // m_Index is the constant whose change count is watched. For the two writes outside the range
    // there is none, so constant 0 stands in as a witness.
    const struct
    {
        const char* m_Name;
        int32 m_Index;
        std::function<void()> m_Write;
    } ignored[] = {
        {"vectors on a texture", 52, [&] { m_Cache.SetVectors(52, value, 1, false); }},
        {"a texture on a vector", 0, [&] { m_Cache.SetTexture(0, &texture); }},
        {"matrices on a vector", 1, [&] { m_Cache.SetMatrices(1, value, 1); }},
        {"raw on a matrix", 39, [&] { m_Cache.SetRaw(39, value, 4, false); }},
        {"a negative index", 0, [&] { m_Cache.SetVectors(-1, value, 1, false); }},
        {"past the end", 0, [&] { m_Cache.SetVectors(68, value, 1, false); }},
    };
    for (const auto& test : ignored) {
        SCOPED_TRACE(test.m_Name);
        const int32 before = m_Cache.GetConstant(test.m_Index)->m_ChangeCount;
        test.m_Write();
        EXPECT_EQ(m_Cache.GetConstant(test.m_Index)->m_ChangeCount, before);
    }
    // The rejected SetTexture must stop before the bookkeeping, or the texture would count a use
    // without being bound.
    EXPECT_EQ(texture.UseCount, 0);
    m_Cache.SetMatrices(kConstantMtxView, value, 1);
    // The fourth float stays fourth, so the matrix is stored in the order given; transposed, this
    // element would be 0.
    EXPECT_EQ(m_Cache.GetConstant(kConstantMtxView)->GetFloats()[3], 4.0f);
}

TEST_F(ConstantsCacheTest, DefineAtRedefinesAnExistingEntry)
{
    // Two matrices of 16 floats at 4 bytes make the 128 bytes expected below. The entry keeps its
    // index but is no longer found under its old name.
    m_Cache.DefineConstantAt(5, "cRenamed", CT_MATRIX, 2);
    EXPECT_EQ(m_Cache.GetConstant(5)->m_Name, "cRenamed");
    EXPECT_EQ(m_Cache.GetConstant(5)->m_Bytes, 128);
    EXPECT_EQ(m_Cache.FindConstant("cFOV"), nullptr);
    // Index 68 is one past the last entry: the call is ignored and does not append, which is left
    // to RegisterConstant.
    m_Cache.DefineConstantAt(68, "cNowhere", CT_VECTOR, 1);
    EXPECT_EQ(m_Cache.GetConstantCount(), kFixedConstantCount);
}

TEST_F(ConstantsCacheTest, TextureUseIsRecorded)
{
    AttachEngine();
    m_Engine.m_FrameCounter = 41;
    CTexture texture;
    m_Cache.SetTexture(kConstantTexture0, &texture);
    EXPECT_EQ(texture.UseCount, 1);
    EXPECT_EQ(texture.LastUsedFrame, 41);
    EXPECT_EQ(m_Cache.GetConstant(kConstantTexture0)->GetTexture(), &texture);

    m_Cache.SetTexture(kConstantTexture0, nullptr);
    EXPECT_EQ(m_Cache.GetConstant(kConstantTexture0)->GetTexture(), nullptr);
    EXPECT_EQ(texture.UseCount, 1) << "clearing records no use";

    // With the mip map display on, the constant holds the visualisation texture, while use count
    // and frame are still booked on the texture that was passed in.
    m_Textures->ShowMipMapLevels = 1;
    m_Engine.m_FrameCounter = 42;
    m_Cache.SetTexture(kConstantTexture0 + 3, &texture);
    EXPECT_EQ(m_Cache.GetConstant(kConstantTexture0 + 3)->GetTexture(), &m_Textures->m_Visualisation);
    EXPECT_EQ(texture.UseCount, 2) << "the given texture still records its use";
    EXPECT_EQ(texture.LastUsedFrame, 42);
    EXPECT_EQ(m_Textures->m_Visualisation.UseCount, 0);
}

TEST_F(ConstantsCacheTest, RegistrationRefreshesTheShaders)
{
    // Registered before an engine is attached, so this one cannot reach the counting manager, and
    // the count still starts at 0.
    m_Cache.RegisterConstant("cBeforeEngine", CT_VECTOR, 1);
    AttachEngine();
    m_Cache.RegisterConstant("cTimer", CT_VECTOR, 1);
    EXPECT_EQ(m_Shaders->m_Refreshes, 0) << "an existing name registers nothing";
    m_Cache.RegisterConstant("cWithEngine", CT_VECTOR, 1);
    EXPECT_EQ(m_Shaders->m_Refreshes, 1);
    const float matrix[16] = {};
    // The matrix variant goes through the same refresh, once per new name, which takes the count
    // from 1 to 2.
    m_Cache.RegisterMatrixConstant("cMatrix", matrix, 1);
    EXPECT_EQ(m_Shaders->m_Refreshes, 2);
}

} // namespace
