/*
 * Applies settings records to the engine settings and checks three results: the values stored
 * after limiting, the fields derived from them, and the change flags. Apply first limits each
 * request by what the settings class allows, then compares it with the stored record, and works
 * out the derived blocks for what changed. The flags describe the last Apply alone, so they have
 * to be read before the next one. Most tests use a test class that lets values through; one uses
 * the base class, and one adds an engine whose device type decides a limit.
 */
#include "render/core/EngineSettings.h"

#include "tests/render/TestRenderBackEnd.h"

#include <gtest/gtest.h>

namespace
{
// Changes a single setting and leaves the rest at the record's defaults, so a flag or derived
// value can be traced to that setting.
RenderSettingsRecord WithSetting(int32 index, int32 value)
{
    RenderSettingsRecord record;
    record.m_Settings[index] = value;
    return record;
}

// An engine with only a device of the given type, for the s22 limit.
class CDeviceOnlyEngine : public CRenderEngine
{
public:
    // The type must be set on the device before Apply runs, as the limit of word 22 depends on it.
    CDeviceOnlyEngine(RenderLog& log, int32 type)
    {
        CScriptedDevice* device = new CScriptedDevice(log);
        device->m_Type = type;
        m_pDevice = device;
    }
};
} // namespace

// The request of 5 for setting 4 is cut to 2, and the shadow block must follow the stored 2, not
// the 5. The two m_Supported entries stand in for the device's answers to the feature questions.
TEST(EngineSettingsTest, ASettingAboveItsMaximumIsStoredAtTheMaximumWithItsShadowBlock)
{
    CTestEngineSettings settings;
    settings.m_Supported[0] = true;
    settings.m_Supported[1] = true;
    settings.Apply(WithSetting(4, 5));
    EXPECT_EQ(settings.GetRecord().m_Settings[4], 2);
    const SShadowSettings& shadows = settings.GetShadowSettings();
    EXPECT_TRUE(shadows.m_Enabled);
    EXPECT_FALSE(shadows.m_Unused);
    EXPECT_EQ(shadows.m_Width, 2048u);
    EXPECT_EQ(shadows.m_Height, 2048u);
    EXPECT_EQ(shadows.m_Variant, 1);
    EXPECT_EQ(shadows.m_Count, 4);
    EXPECT_EQ(shadows.m_MapKind, 2);
    EXPECT_TRUE(shadows.m_ColourlessTarget);
    EXPECT_EQ(shadows.m_One, 1);
    EXPECT_NE(settings.GetChangeFlags() & ENGINESETTINGS_SHADOWS, 0u);

    // Without depth shadow maps the colourless target is not used either.
    CTestEngineSettings plain;
    plain.m_Supported[1] = true;
    // Setting 4 stays at its default here; setting 7 merely gives Apply a change to work on.
    // Feature 1 is supported but feature 0 is not, and that alone keeps the shadows and the
    // colourless target off.
    plain.Apply(WithSetting(7, 1));
    EXPECT_FALSE(plain.GetShadowSettings().m_Enabled);
    EXPECT_EQ(plain.GetShadowSettings().m_Count, 1);
    EXPECT_EQ(plain.GetShadowSettings().m_MapKind, 1);
    EXPECT_FALSE(plain.GetShadowSettings().m_ColourlessTarget);
}

// The base class cuts every request here to 0, which is also the stored value. No flag is set,
// because the comparison uses the limited value and not the requested 4 or 3.
TEST(EngineSettingsTest, TheBaseValidationAllowsNothing)
{
    CEngineSettings settings;
    RenderSettingsRecord record = WithSetting(0, 4);
    record.m_Settings[14] = 3;
    settings.Apply(record);
    EXPECT_EQ(settings.GetRecord().m_Settings[0], 0);
    EXPECT_EQ(settings.GetRecord().m_Settings[14], 0);
    EXPECT_EQ(settings.GetChangeFlags() & (ENGINESETTINGS_MULTISAMPLE | ENGINESETTINGS_ANISOTROPY), 0u);
}

TEST(EngineSettingsTest, TheSameRecordTwiceSetsNoFlag)
{
    CTestEngineSettings settings;
    RenderSettingsRecord record = WithSetting(0, 3);
    record.m_Settings[1] = 2;
    record.m_Settings[10] = 1;
    settings.Apply(record);
    EXPECT_NE(settings.GetChangeFlags(), 0u);
    // An equal record clears the flags of the first call; they are not gathered over several
    // calls.
    settings.Apply(record);
    EXPECT_EQ(settings.GetChangeFlags(), 0u);
    // The default record against the defaults: nothing at all.
    CTestEngineSettings fresh;
    fresh.Apply(RenderSettingsRecord());
    EXPECT_EQ(fresh.GetChangeFlags(), 0u);
    // The width would be 512 had the block been worked out, so the 0 shows that derived fields are
    // left alone when nothing changed.
    EXPECT_EQ(fresh.GetBlockC().m_Width, 0);
}

TEST(EngineSettingsTest, WordTwentyTwoIsLimitedOnTheNinthVersionAndFlagsAgain)
{
    RenderLog log;
    CManualClock clock(0);
    // The clock is fixed before the engines are constructed and stays so until both are gone.
    Platform::CScopedClock scoped(&clock);
    CDeviceOnlyEngine engine(log, 2);
    CTestEngineSettings settings;
    settings.SetEngine(&engine);
    RenderSettingsRecord record;
    record.m_Word22 = 2;
    record.m_Settings[0] = 1;
    settings.Apply(record);
    EXPECT_EQ(settings.GetRecord().m_Word22, 1);
    // The flag compares the value given with the stored 1.
    record.m_Settings[0] = 2;
    // Word 22 is still 2 in the record while 1 is stored. The given 2 differs from 1, so its flag
    // is set again on each such Apply, even though the stored value stays at 1.
    settings.Apply(record);
    EXPECT_NE(settings.GetChangeFlags() & ENGINESETTINGS_S22, 0u);

    CDeviceOnlyEngine tenth(log, 3);
    CTestEngineSettings other;
    // With device type 3 the limit doesn't apply, and 3 is stored as given.
    other.SetEngine(&tenth);
    record.m_Word22 = 3;
    other.Apply(record);
    EXPECT_EQ(other.GetRecord().m_Word22, 3);
}

// Floats 10 and 11 are results, not inputs: they become the squares of floats 8 and 9, so 5 gives
// 25 and 3 gives 9. The 1.0 put into both is overwritten.
TEST(EngineSettingsTest, TheFloatsAreStoredAndTheLastTwoAreSquares)
{
    CTestEngineSettings settings;
    RenderSettingsRecord record;
    record.m_Floats[0] = 70.0f;
    record.m_Floats[8] = 5.0f;
    record.m_Floats[9] = 3.0f;
    record.m_Floats[10] = 1.0f;
    record.m_Floats[11] = 1.0f;
    record.m_Word23 = 7;
    settings.Apply(record);
    EXPECT_EQ(settings.GetRecord().m_Floats[0], 70.0f);
    EXPECT_EQ(settings.GetRecord().m_Floats[10], 25.0f);
    EXPECT_EQ(settings.GetRecord().m_Floats[11], 9.0f);
    EXPECT_EQ(settings.GetRecord().m_Word23, 7);
}

TEST(EngineSettingsTest, DerivedValuesFollowTheirSettings)
{
    // A row names one changed setting, its flag and then all derived fields, so a change that
    // spills into another field is caught too. The 8, 4 and 10000 in most rows come from the
    // default settings. The last column grows by four with each step of setting 17: 10000, 40000,
    // 160000. Setting 21 at 1 gives 2 in the second of the pair, so derived values aren't plain
    // copies.
    struct SCase
    {
        int32 index;
        int32 value;
        uint32 flag;
        int32 c7, pairA0, pairA1, c8, c9, c10a, c10b, c11, c17a, c17b;
    };
    // Each from the record's defaults; the derived fields start at 0.
    const SCase cases[] = {
        {7, 2, ENGINESETTINGS_C7, 2, 0, 0, 0, 8, 0, 0, 0, 4, 10000},
        {6, 2, ENGINESETTINGS_PAIR_A, 0, 2, 0, 0, 8, 0, 0, 0, 4, 10000},
        {21, 1, ENGINESETTINGS_PAIR_A, 0, 0, 2, 0, 8, 0, 0, 0, 4, 10000},
        {8, 1, ENGINESETTINGS_C8, 0, 0, 0, 3, 8, 0, 0, 0, 4, 10000},
        {8, 2, ENGINESETTINGS_C8, 0, 0, 0, 8, 8, 0, 0, 0, 4, 10000},
        {9, 2, ENGINESETTINGS_C9, 0, 0, 0, 0, 10, 0, 0, 0, 4, 10000},
        {10, 1, ENGINESETTINGS_SCATTERING, 0, 0, 0, 0, 8, 1, 1, 0, 4, 10000},
        {10, 2, ENGINESETTINGS_SCATTERING, 0, 0, 0, 0, 8, 1, 0, 0, 4, 10000},
        {11, 1, ENGINESETTINGS_HDR, 0, 0, 0, 0, 8, 0, 0, 1, 4, 10000},
        {11, 2, ENGINESETTINGS_HDR, 0, 0, 0, 0, 8, 0, 0, 2, 4, 10000},
        {17, 1, ENGINESETTINGS_C17, 0, 0, 0, 0, 8, 0, 0, 0, 5, 40000},
        {17, 2, ENGINESETTINGS_C17, 0, 0, 0, 0, 8, 0, 0, 0, 7, 160000},
    };
    for (const SCase& c : cases) {
        // New settings for each row keep the derived fields of the row before from showing up in
        // this one.
        CTestEngineSettings settings;
        settings.Apply(WithSetting(c.index, c.value));
        EXPECT_NE(settings.GetChangeFlags() & c.flag, 0u) << c.index << "=" << c.value;
        EXPECT_EQ(settings.GetC7(), c.c7) << c.index;
        EXPECT_EQ(settings.GetPairA()[0], c.pairA0) << c.index;
        EXPECT_EQ(settings.GetPairA()[1], c.pairA1) << c.index;
        EXPECT_EQ(settings.GetC8(), c.c8) << c.index;
        EXPECT_EQ(settings.GetC9(), c.c9) << c.index;
        EXPECT_EQ(settings.GetC10()[0], c.c10a) << c.index;
        EXPECT_EQ(settings.GetC10()[1], c.c10b) << c.index;
        EXPECT_EQ(settings.GetC11(), c.c11) << c.index;
        EXPECT_EQ(settings.GetC17()[0], c.c17a) << c.index;
        EXPECT_EQ(settings.GetC17()[1], c.c17b) << c.index;
    }
}

TEST(EngineSettingsTest, TheTextureBlocksFollowTheirFourSettings)
{
    struct SCase
    {
        int32 s1, s2, s3, s20;
        SSettingsBlockB b;
        uint8 e;
    };
    // In each row the second byte of the block equals s2, and the first is 1 because s1 is above
    // 0. The last byte is 1 for s1 of 1 and 2 and 0 for 3 and 4, where m_E becomes 1 instead.
    const SCase cases[] = {
        {1, 1, 0, 1, {1, 1, 0, 0, 0, 1}, 0},
        {2, 0, 1, 0, {1, 0, 1, 1, 0, 1}, 0},
        {3, 1, 0, 1, {1, 1, 1, 0, 1, 0}, 1},
        {4, 0, 0, 0, {1, 0, 1, 1, 0, 0}, 1},
    };
    for (const SCase& c : cases) {
        CTestEngineSettings settings;
        RenderSettingsRecord record;
        record.m_Settings[1] = c.s1;
        record.m_Settings[2] = c.s2;
        record.m_Settings[3] = c.s3;
        record.m_Settings[20] = c.s20;
        settings.Apply(record);
        EXPECT_TRUE(settings.GetBlockB() == c.b) << c.s1;
        EXPECT_EQ(settings.GetBlockC().m_E, c.e) << c.s1;
        EXPECT_EQ(settings.GetBlockC().m_Width, 512) << c.s1;
        EXPECT_EQ(settings.GetChangeFlags() & (ENGINESETTINGS_BLOCK_B | ENGINESETTINGS_BLOCK_C),
                  ENGINESETTINGS_BLOCK_B | ENGINESETTINGS_BLOCK_C)
            << c.s1;
        // Back to 0: only the first byte goes.
        record.m_Settings[1] = 0;
        // Setting 1 at 0 switches off the first byte and skips the rest. The other values keep
        // what the earlier setting gave them, and block C isn't flagged, so a reader has to check
        // m_B0 first.
        settings.Apply(record);
        EXPECT_EQ(settings.GetBlockB().m_B0, 0) << c.s1;
        EXPECT_EQ(settings.GetBlockB().m_B1, c.b.m_B1) << c.s1;
        EXPECT_EQ(settings.GetBlockC().m_E, c.e) << c.s1;
        EXPECT_EQ(settings.GetChangeFlags() & ENGINESETTINGS_BLOCK_C, 0u) << c.s1;
    }
}

TEST(EngineSettingsTest, ChangedPlainSettingsSetTheirFlags)
{
    const std::pair<int32, uint32> cases[] = {
        {0, ENGINESETTINGS_MULTISAMPLE},   {14, ENGINESETTINGS_ANISOTROPY},
        {15, ENGINESETTINGS_ALPHA_TO_COVERAGE}, {12, ENGINESETTINGS_GLOBAL_NORMAL},
        {13, ENGINESETTINGS_GLOBAL_PARALLAX},   {16, ENGINESETTINGS_S16},
    };
    // Other flags may be set as well; the check asks that the expected one is there and that the
    // value 1 went through unchanged.
    for (const auto& c : cases) {
        CTestEngineSettings settings;
        settings.Apply(WithSetting(c.first, 1));
        EXPECT_EQ(settings.GetChangeFlags() & c.second, c.second) << c.first;
        EXPECT_EQ(settings.GetRecord().m_Settings[c.first], 1) << c.first;
    }
}
