// The Direct3D 9 limits of the engine settings and the two feature
// questions, on front profiles that offer or lack what the limits ask.

#include "render/core/EngineSettings9.h"

#include "tests/render/D3D9ResourceSupport.h"

#include <gtest/gtest.h>

namespace
{

using Platform::Gfx::CScopedTestHooks;
using Platform::Gfx::STestHooks;

class EngineSettings9Test : public QuorTest::D3D9ResourceFixture
{
protected:
    // Null when the engine holds another kind of settings. The first test asserts this once, and
    // the others use the pointer directly.
    CEngineSettings9* Settings() const { return dynamic_cast<CEngineSettings9*>(m_Engine->m_pSettings); }
};

TEST_F(EngineSettings9Test, FixedLimitsCapTheRequest)
{
    ASSERT_NE(Settings(), nullptr);
    struct SCase
    {
        int32 m_Setting;
        int32 m_Requested;
        int32 m_Allowed;
    };
    // Each row is setting, request and allowed value. A request above the limit is cut down to it,
    // as 9 becomes 2 for setting 4, and one below passes unchanged, as 1 does. The indices 22 and
    // -1 answer 0.
    const SCase cases[] = {{15, 5, 0}, {20, 1, 0}, {21, 3, 0}, {2, 7, 1}, {4, 9, 2}, {4, 1, 1},
                           {12, 2, 1}, {17, 2, 2}, {19, 0, 0}, {22, 1, 0}, {-1, 1, 0}};
    for (const SCase& test : cases)
        EXPECT_EQ(Settings()->Validate(test.m_Setting, test.m_Requested), test.m_Allowed) << test.m_Setting;
}

TEST_F(EngineSettings9Test, FloatTargetsDecideSettingsOneAndFive)
{
    ASSERT_EQ(Settings()->Validate(1, 3), 3);
    EXPECT_EQ(Settings()->Validate(1, 9), 4);
    EXPECT_EQ(Settings()->Validate(5, 3), 1);
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    // The engine isn't started again after this, so the lower answers show that Validate asks for
    // the format at each call.
    hooks.m_Caps.m_RefusedRenderTargetFormats = {15};
    CScopedTestHooks scoped(&hooks);
    EXPECT_EQ(Settings()->Validate(1, 3), 2);
    EXPECT_EQ(Settings()->Validate(5, 3), 0);
}

TEST_F(EngineSettings9Test, TheDevicesOptionsAnisotropyAndShaderModelDecideTheirRows)
{
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Adapter.m_Multisample = {{5, 4, 1}, {2, 4, 1}};
    hooks.m_Caps.m_MaxAnisotropy = 16;
    // The hooks have to be in place before StartEngine, since the device made there takes its
    // modes and limits from them.
    CScopedTestHooks scoped(&hooks);
    StartEngine();
    // Two multisample modes: at most index 1.
    EXPECT_EQ(Settings()->Validate(0, 3), 1);
    // The limit is the power of two in the anisotropy: 16 gives 4, and the 2 of the poorer device
    // gives 1.
    EXPECT_EQ(Settings()->Validate(14, 9), 4);
    EXPECT_EQ(Settings()->Validate(8, 5), 2);

    STestHooks poorer = hooks;
    poorer.m_Adapter.m_Multisample.clear();
    poorer.m_Caps.m_MaxAnisotropy = 2;
    poorer.m_Caps.m_ShaderModel = "SM2";
    CScopedTestHooks scopedPoorer(&poorer);
    StartEngine();
    EXPECT_EQ(Settings()->Validate(0, 3), 0);
    EXPECT_EQ(Settings()->Validate(14, 9), 1);
    EXPECT_EQ(Settings()->Validate(8, 5), 1);
}

TEST_F(EngineSettings9Test, FeaturesAskTheDevice)
{
    STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Adapter.m_VendorId = 0;
    {
        CScopedTestHooks scoped(&hooks);
        StartEngine();
        EXPECT_TRUE(Settings()->IsSupported(0));
        EXPECT_FALSE(Settings()->IsSupported(1));
        EXPECT_FALSE(Settings()->IsSupported(2));
    }
    hooks.m_Adapter.m_VendorId = 0x10DE;
    CScopedTestHooks scoped(&hooks);
    StartEngine();
    EXPECT_TRUE(Settings()->IsSupported(1));
    EXPECT_FALSE(Settings()->IsSupported(-1));
    // The formats are asked each time.
    STestHooks refusing = hooks;
    refusing.m_Caps.m_RefusedDepthStencilFormats = {2};
    refusing.m_Caps.m_RefusedRenderTargetFormats = {16};
    CScopedTestHooks scopedRefusing(&refusing);
    // Feature 1 is now refused although the vendor is the same, so it needs both the vendor and
    // the formats.
    EXPECT_FALSE(Settings()->IsSupported(0));
    EXPECT_FALSE(Settings()->IsSupported(1));
}

} // namespace
