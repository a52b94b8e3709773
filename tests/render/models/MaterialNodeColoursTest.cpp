// The material's colours on the Direct3D 9 front's constants cache: each of
// the four colour constants is written only when one of its components
// differs from what the constant holds.

#include "tests/render/models/ModelTestSupport.h"

#include "render/config/ModelConfig.h"
#include "render/core/ConstantsCache.h"
#include "render/resources/Constant.h"

#include <array>

using namespace QuorTest;

namespace
{
using MaterialNodeColoursTest = ModelEngineFixture;

const char* const kConstants[4] = {"cMatAmbient", "cMatDiffuse", "cMatSpecular", "cMatEmissive"};
} // namespace

TEST_F(MaterialNodeColoursTest, BindColoursWritesOnlyTheConstantsWhoseValueChanges)
{
    CConstantsCache* cache = m_Engine->m_pDevice ? m_Engine->m_pDevice->GetConstantsCache() : nullptr;
    ASSERT_NE(cache, nullptr);
    std::array<CConstant*, 4> constants {};
    for (int32 c = 0; c < 4; ++c) {
        constants[size_t(c)] = cache->FindConstant(kConstants[c]);
        ASSERT_NE(constants[size_t(c)], nullptr) << kConstants[c];
    }
    const auto changes = [&] {
        std::array<int32, 4> counts {};
        for (size_t c = 0; c < 4; ++c)
            counts[c] = constants[c]->m_ChangeCount;
        return counts;
    };

    CMaterialConfigData material;
    material.m_pEngine = m_Engine.get();
    // Values no constant holds yet: all four are written once.
    for (int32 c = 0; c < 4; ++c)
        for (int32 k = 0; k < 4; ++k)
            material.m_Colours[c][k] = 0.125f * float(c + 1) + 0.01f * float(k);
    std::array<int32, 4> before = changes();
    material.BindColours();
    std::array<int32, 4> after = changes();
    for (size_t c = 0; c < 4; ++c)
        EXPECT_EQ(after[c], before[c] + 1) << kConstants[c];
    const float* diffuse = constants[1]->GetFloats();
    ASSERT_NE(diffuse, nullptr);
    for (int32 k = 0; k < 4; ++k)
        EXPECT_EQ(diffuse[k], material.m_Colours[1][k]);

    // The same material again: nothing is written.
    before = after;
    material.BindColours();
    EXPECT_EQ(changes(), before);

    // One component of the specular colour: only that constant.
    material.m_Colours[2][3] = 0.5f;
    material.BindColours();
    after = changes();
    for (size_t c = 0; c < 4; ++c)
        EXPECT_EQ(after[c], before[c] + (c == 2 ? 1 : 0)) << kConstants[c];
}
