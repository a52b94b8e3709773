#include "tests/render/TestRenderBackEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class RenderEngineSettingsTest : public ::testing::Test
{
protected:
    void Start(CTestBackEnd& engine)
    {
        const std::vector<int32> words = TestStartupWords();
        ASSERT_EQ(engine.Initialize(words.data(), DeviceSettings(), RenderSettingsRecord()), 1);
        m_Log.clear();
    }
    std::vector<std::string> Defines(const CRenderEngine& engine) const
    {
        std::vector<std::string> texts;
        for (const SShaderDefine& define : engine.m_pDevice->GetShaderDefines()->GetDefines())
            texts.push_back(std::string(define.m_Name.GetString()) + "=" + define.m_Value.GetString());
        return texts;
    }
    bool Logged(const std::string& line) const { return std::find(m_Log.begin(), m_Log.end(), line) != m_Log.end(); }
    int32 CountCalls(const char* what) const
    {
        return static_cast<int32>(std::count_if(m_Log.begin(), m_Log.end(), [what](const std::string& line) {
            return line.find(what) != std::string::npos;
        }));
    }

    CManualClock m_Clock {0};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    RenderLog m_Log;
};

// The fog adds its stream instancing, the volume-line manager the size of its
// constant array, the effect manager its particle attribute count, the light
// manager the dimmest point light's brightness.
const std::vector<std::string> kStartDefines = {"EFFECT_PARTICLE_ATTRIBUTE_COUNT=2", "ENABLE_ALPHA_TO_COVERAGE=0",
                                                "ENABLE_MULTISAMPLEANTIALIAS=0", "MAX_ANISOTROPY=1",
                                                "MIN_POINTLIGHT_BRIGHTNESS=0.0500000", "STREAM_INSTANCING=",
                                                "VOLUMELINE_CONST_COUNT=220"};
} // namespace

TEST_F(RenderEngineSettingsTest, WithoutReinitialiseNoManagerOrRendererIsCalled)
{
    CTestBackEnd engine(m_Log);
    Start(engine);
    engine.m_ShaderManager->m_SettingsFlag = 1;
    RenderSettingsRecord record;
    record.m_Settings[0] = 1;
    record.m_Settings[12] = 1;
    record.m_Settings[21] = 1;
    engine.ApplySettings(record, 0);
    EXPECT_EQ(CountCalls("settings"), 0);
    EXPECT_FALSE(Logged("manager 2 reload"));
    EXPECT_TRUE(Logged("multisample 1"));
    // Defines change all the same.
    EXPECT_TRUE(Logged("device reset"));
    const std::vector<std::string> defines = Defines(engine);
    EXPECT_NE(std::find(defines.begin(), defines.end(), "GLOBAL_NORMAL_ENABLED="), defines.end());
    // The terrain renderer stays although the mode differs.
    EXPECT_FALSE(Logged("renderer 7 deleted"));
}

TEST_F(RenderEngineSettingsTest, TheMultisampleFlagAloneReloadsTheShadersEvenWhenTheDeviceRefuses)
{
    for (int32 select : {1, 0}) {
        CTestBackEnd engine(m_Log);
        Start(engine);
        engine.m_Device->m_SelectResult = select;
        // A first record derives every group; the second changes only s0.
        // Word 22 within the ninth version's limit, so it does not flag again.
        RenderSettingsRecord record;
        record.m_Settings[7] = 1;
        record.m_Word22 = 1;
        engine.ApplySettings(record, 0);
        m_Log.clear();
        record.m_Settings[0] = 2;
        engine.ApplySettings(record, 1);
        EXPECT_EQ(engine.m_pSettings->GetChangeFlags(), static_cast<uint32>(ENGINESETTINGS_MULTISAMPLE)) << select;
        EXPECT_EQ(Logged("device reset"), select == 1) << select;
        // Told before and after, the reset being notified with reinitialise set.
        EXPECT_EQ(Logged("manager 2 lost"), select == 1) << select;
        EXPECT_EQ(CountCalls("settings"), 4) << select;
        EXPECT_TRUE(Logged("manager 2 reload")) << select;
        m_Log.clear();
    }
}

TEST_F(RenderEngineSettingsTest, AManagersFlagWordAsksForTheReload)
{
    CTestBackEnd engine(m_Log);
    Start(engine);
    RenderSettingsRecord record;
    // The first quality also changes the forces' settings, whose manager
    // rebuilds its maps and asks for the reload itself.
    record.m_Settings[7] = 1;
    engine.ApplySettings(record, 1);
    EXPECT_TRUE(Logged("manager 2 reload"));
    m_Log.clear();
    record.m_Settings[7] = 2;
    engine.ApplySettings(record, 1);
    EXPECT_FALSE(Logged("manager 2 reload"));
    engine.m_ShaderManager->m_SettingsFlag = 1;
    record.m_Settings[7] = 1;
    engine.ApplySettings(record, 1);
    EXPECT_TRUE(Logged("manager 2 reload"));
}

TEST_F(RenderEngineSettingsTest, ATerrainModeChangeReplacesTheTerrainRenderer)
{
    CTestBackEnd engine(m_Log);
    Start(engine);
    CRenderer* before = engine.m_Renderers[RENDERER_TERRAIN];
    engine.m_TerrainMode = 2;
    RenderSettingsRecord record;
    record.m_Settings[21] = 1;
    engine.ApplySettings(record, 1);
    EXPECT_EQ(m_Log[0], "renderer 7 release");
    EXPECT_EQ(m_Log[1], "renderer 7 deleted");
    EXPECT_EQ(m_Log[2], "renderer 7 init with engine");
    CTerrainRenderer* after = dynamic_cast<CTerrainRenderer*>(engine.m_Renderers[RENDERER_TERRAIN]);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetTerrainRenderMode(), 2);
    (void)before;
    // The same mode again: nothing replaced.
    m_Log.clear();
    record.m_Settings[7] = 1;
    engine.ApplySettings(record, 1);
    EXPECT_FALSE(Logged("renderer 7 deleted"));
}

TEST_F(RenderEngineSettingsTest, TheDefineListAfterEachFlag)
{
    struct SCase
    {
        int32 index;
        int32 value;
        std::vector<std::string> added;
        int32 anisotropy;
        // What stays when the setting goes back to 0.
        std::vector<std::string> remaining;
    };
    const SCase cases[] = {
        {15, 1, {}, -1, {}},
        {12, 1, {"GLOBAL_NORMAL_ENABLED="}, -1, {}},
        {13, 1, {"GLOBAL_PARALLAX_ENABLED="}, -1, {}},
        {11, 2, {"LOW_QUALITY_HDR_ENABLED="}, -1, {}},
        {11, 1, {}, -1, {}},
        // Back at 0 only the first byte of the pair is cleared.
        {10, 1, {"ATMOSPHERIC_SCATTERING=", "SIMPLE_SCATTERING="}, -1, {"SIMPLE_SCATTERING="}},
        {10, 2, {"ATMOSPHERIC_SCATTERING="}, -1, {}},
        {14, 3, {}, 8, {}},
    };
    for (const SCase& c : cases) {
        CTestBackEnd engine(m_Log);
        Start(engine);
        RenderSettingsRecord record;
        record.m_Settings[c.index] = c.value;
        engine.ApplySettings(record, 0);
        std::vector<std::string> expected = kStartDefines;
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Defines(engine), expected) << c.index << "=" << c.value;
        if (c.anisotropy >= 0) {
            EXPECT_TRUE(Logged("anisotropy " + std::to_string(c.anisotropy))) << c.index;
        }
        // Back to 0: the feature defines go again.
        engine.ApplySettings(RenderSettingsRecord(), 0);
        expected = kStartDefines;
        expected.insert(expected.end(), c.remaining.begin(), c.remaining.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Defines(engine), expected) << c.index << "=" << c.value;
        m_Log.clear();
    }
}

TEST_F(RenderEngineSettingsTest, AlphaToCoverageNeedsMultisampling)
{
    CTestBackEnd engine(m_Log);
    Start(engine);
    RenderSettingsRecord record;
    record.m_Settings[15] = 1;
    record.m_Settings[0] = 1;
    engine.ApplySettings(record, 0);
    EXPECT_EQ(Defines(engine)[1], "ENABLE_ALPHA_TO_COVERAGE=1") << "after the effect manager's define";
    record.m_Settings[0] = 0;
    record.m_Settings[15] = 0;
    engine.ApplySettings(record, 0);
    EXPECT_EQ(Defines(engine)[1], "ENABLE_ALPHA_TO_COVERAGE=0");
}

TEST_F(RenderEngineSettingsTest, DepthDefinesFollowTheDevice)
{
    struct SCase
    {
        int32 type;
        bool needsDepth;
        bool depthTexture;
        std::vector<std::string> added;
    };
    const SCase cases[] = {
        {2, true, true, {"DEPTH_ENABLED=1", "MRT_DEPTH=1", "MRT_DEPTH_ARGB=1"}},
        {3, true, true, {"DEPTH_ENABLED=1", "MRT_DEPTH=1"}},
        {2, true, false, {}},
        {2, false, true, {"DEPTH_ENABLED=1"}},
    };
    for (const SCase& c : cases) {
        CTestBackEnd engine(m_Log);
        engine.m_DeviceType = c.type;
        engine.m_NeedsDepthTarget = c.needsDepth;
        engine.m_DepthTexture = c.depthTexture;
        Start(engine);
        std::vector<std::string> expected = kStartDefines;
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Defines(engine), expected) << c.type << c.needsDepth << c.depthTexture;
        // The device changes its mind: the next settings step takes them out.
        engine.m_Device->m_NeedsDepthTarget = false;
        engine.m_Device->m_DepthTexture = false;
        engine.ApplySettings(RenderSettingsRecord(), 0);
        EXPECT_EQ(Defines(engine), kStartDefines);
    }
}

// The anisotropy setting is a power of two; a value no shift can take, as a
// hand-edited settings file may hold, asks for level 0, which every device
// refuses, instead of shifting out of range.
TEST_F(RenderEngineSettingsTest, TheAnisotropyLevelIsTwoToTheSettingAndAnOutOfRangeSettingAsksForNone)
{
    struct SCase
    {
        int32 m_Setting;
        const char* m_Logged;
    };
    const SCase cases[] = {{0, "anisotropy 1"}, {4, "anisotropy 16"}, {30, "anisotropy 1073741824"},
                           {31, "anisotropy 0"}, {101, "anisotropy 0"}, {-1, "anisotropy 0"}};
    for (const SCase& c : cases) {
        CTestBackEnd engine(m_Log);
        Start(engine);
        RenderSettingsRecord record;
        record.m_Settings[14] = c.m_Setting == 0 ? 1 : 0;
        engine.ApplySettings(record, 0);
        m_Log.clear();
        record.m_Settings[14] = c.m_Setting;
        engine.ApplySettings(record, 0);
        EXPECT_TRUE(Logged(c.m_Logged)) << c.m_Setting;
        m_Log.clear();
    }
}
