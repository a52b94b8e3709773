// The six environment settings files: entry names, defaults, duplicates,
// skipped children, the global areas and a file that cannot be read.

#include "Components2/GOP/GRIDClipper.h"
#include "al/ALEnvironment.h"
#include "engine/base/InOut.h"
#include "tests/Components2/GOP/TextArchiveSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Each test gets a fresh fixture object from gtest, so m_Environment starts without the entries of
// any other test. Whatever a table holds comes from the reads made inside that test.
class EnvironmentSettingsTest : public ::testing::Test
{
protected:
    CALEnvironment m_Environment;
};

TEST_F(EnvironmentSettingsTest, ALaterLakeOfTheSameNameReplacesTheEarlierOne)
{
    ReadText("<LakeSettings><LakeSetting><Name>Pond</Name><MaxDepth>2.0</MaxDepth></LakeSetting>"
             "<LakeSetting><Name>Pond</Name><Color><r>0.1</r><g>0.2</g><b>0.3</b><a>0.4</a></Color></LakeSetting>"
             "<LakeSetting><Name>Other</Name></LakeSetting></LakeSettings>",
             [&](CInOut& ar) { m_Environment.ReadLakeSettings(ar); });
    const auto& lakes = m_Environment.GetLakeSettings();
    // Three entries are read but only two names occur, so the second "Pond" takes over the first
    // one's key. The check is fatal because the lookups below need both names to be there.
    ASSERT_EQ(lakes.size(), 2u);
    // The second "Pond" starts from the defaults again.
    EXPECT_FLOAT_EQ(lakes.at("Pond").m_MaxDepth, 1.0f);
    // Colours are stored in the order r, g, b, a, so index 2 is the blue 0.3 given by the second
    // entry.
    EXPECT_FLOAT_EQ(lakes.at("Pond").m_Color[2], 0.3f);
    // "Other" has only a name, so its red of 0.6 and alpha of 1.0 are the defaults of a lake
    // colour.
    EXPECT_FLOAT_EQ(lakes.at("Other").m_Color[0], 0.6f);
    EXPECT_FLOAT_EQ(lakes.at("Other").m_Color[3], 1.0f);
}

TEST_F(EnvironmentSettingsTest, OnlyTheFilesEntryNameIsRead)
{
    // The second child differs from the entry name only in the case of its first letter, and the
    // third has another name altogether. Both must be passed over, so the name match is exact and
    // case-sensitive.
    ReadText("<RiverSettings><RiverSetting><Name>A</Name></RiverSetting><riverSetting><Name>B</Name></riverSetting>"
             "<Other><Name>C</Name></Other></RiverSettings>",
             [&](CInOut& ar) { m_Environment.ReadRiverSettings(ar); });
    ASSERT_EQ(m_Environment.GetRiverSettings().size(), 1u);
    EXPECT_EQ(m_Environment.GetRiverSettings().count("A"), 1u);
    EXPECT_FLOAT_EQ(m_Environment.GetRiverSettings().at("A").m_Color[1], 1.0f);
}

TEST_F(EnvironmentSettingsTest, SandbankAndFogbankDefaults)
{
    ReadText("<SandbankSettings><SandbankSetting><Name>S</Name><Density>3.5</Density></SandbankSetting></SandbankSettings>",
             [&](CInOut& ar) { m_Environment.ReadSandbankSettings(ar); });
    // Only Density is given, so the velocity of 1.0 is a default and the 3.5 below is the value
    // read.
    EXPECT_FLOAT_EQ(m_Environment.GetSandbankSettings().at("S").m_Velocity, 1.0f);
    EXPECT_FLOAT_EQ(m_Environment.GetSandbankSettings().at("S").m_Density, 3.5f);
    ReadText("<FogbankSettings><FogbankSetting><Name>F</Name><SizeMax>9</SizeMax></FogbankSetting></FogbankSettings>",
             [&](CInOut& ar) { m_Environment.ReadFogbankSettings(ar); });
    const FogbankSetting& fog = m_Environment.GetFogbankSettings().at("F");
    EXPECT_FLOAT_EQ(fog.m_Density, 1.0f);
    EXPECT_FLOAT_EQ(fog.m_Lifetime[0], 2.0f);
    EXPECT_FLOAT_EQ(fog.m_Lifetime[1], 4.0f);
    EXPECT_FLOAT_EQ(fog.m_Velocity[1], 0.2f);
    // The two halves of a range are read separately: SizeMax alone sets index 1 to 9, while index
    // 0 keeps its default minimum of 4.
    EXPECT_FLOAT_EQ(fog.m_Size[0], 4.0f);
    EXPECT_FLOAT_EQ(fog.m_Size[1], 9.0f);
    EXPECT_FLOAT_EQ(fog.m_Deflection[1], 2.0f);
}

TEST_F(EnvironmentSettingsTest, ASurfSettingKeepsItsOrderAndReadsMissingKeysAsZero)
{
    // Seed is given before MaxWaveSpawnDelay and Type comes last. Values are checked through the
    // enum's indices, so the test depends on each key reaching its own slot and not on slot
    // numbers written out here.
    ReadText("<SurfSettings><SurfSetting><Name>Coast</Name><MinWaveWidth>1.5</MinWaveWidth><Seed>9</Seed>"
             "<MaxWaveSpawnDelay>4</MaxWaveSpawnDelay><Type>2</Type></SurfSetting></SurfSettings>",
             [&](CInOut& ar) { m_Environment.ReadSurfSettings(ar); });
    const SurfSetting& surf = m_Environment.GetSurfSettings().at("Coast");
    EXPECT_FLOAT_EQ(surf.m_Values[SurfSetting::MIN_WAVE_WIDTH], 1.5f);
    // A missing key gives 0 here, unlike the lake, sandbank and fogbank entries, which fall back
    // to defaults of their own.
    EXPECT_FLOAT_EQ(surf.m_Values[SurfSetting::MAX_WAVE_WIDTH], 0.0f);
    // This slot holds 1.0 although no element in the text supplies it, so it is the exception to
    // the rule that missing values are zero.
    EXPECT_FLOAT_EQ(surf.m_Values[SurfSetting::FIXED_ONE], 1.0f);
    EXPECT_FLOAT_EQ(surf.m_Values[SurfSetting::SEED], 9.0f);
    EXPECT_FLOAT_EQ(surf.m_Values[SurfSetting::MAX_WAVE_SPAWN_DELAY], 4.0f);
    // The type is kept as an integer member outside m_Values.
    EXPECT_EQ(surf.m_Type, 2);
}

TEST_F(EnvironmentSettingsTest, AmbientSettingsTakeTheirElementNamesAndTheDefaults)
{
    // The children of Settings have no Name element; their tags Dry, Wet and After become the
    // keys. Wind lists w first on purpose, to show that components are placed by element name and
    // not by position.
    ReadText("<AmbientMap><Settings>"
             "<Dry><MoodColorPower>3</MoodColorPower><WaterDescription><Choppiness>1.0</Choppiness></WaterDescription>"
             "<Atmosphere><g>0.5</g></Atmosphere><Wind><w>0.9</w><x>2</x><y>3</y><z>4</z></Wind></Dry>"
             "<Wet><AmbientColor><r>0.5</r><g>0.5</g><b>0.5</b><a>1</a></AmbientColor></Wet>"
             "<After><BlurStrength>0.5</BlurStrength></After>"
             "</Settings></AmbientMap>",
             [&](CInOut& ar) { m_Environment.ReadAmbientSettings(ar); });
    const auto& settings = m_Environment.GetAmbientSettings();
    // A setting after one without the optional blocks is read as well.
    ASSERT_EQ(settings.size(), 3u);
    EXPECT_FLOAT_EQ(settings.at("After").m_BlurStrength, 0.5f);
    const AmbientSettings& dry = settings.at("Dry");
    EXPECT_FLOAT_EQ(dry.m_MoodColorPower, 3.0f);
    EXPECT_FLOAT_EQ(dry.m_Choppiness, 1.0f);
    // WaterDescription is present but holds only Choppiness, so a partly filled block still leaves
    // its other values, such as the wave height of 2.0, at their defaults.
    EXPECT_FLOAT_EQ(dry.m_WaveHeight[0], 2.0f);
    EXPECT_FLOAT_EQ(dry.m_G, 0.5f);
    // Atmosphere gives only g, so the turbidity is the default.
    EXPECT_FLOAT_EQ(dry.m_Turbidity, 0.9948044f);
    EXPECT_FLOAT_EQ(dry.m_Wind[0], 2.0f);
    // The w component goes to index 3 even though it is the first child of Wind.
    EXPECT_FLOAT_EQ(dry.m_Wind[3], 0.9f);
    // Without "WaterDescription" the water keeps its defaults.
    const AmbientSettings& wet = settings.at("Wet");
    EXPECT_FLOAT_EQ(wet.m_AmbientColor[3], 1.0f);
    EXPECT_FLOAT_EQ(wet.m_WaveLength[1], 0.11f);
    EXPECT_FLOAT_EQ(wet.m_WaveSpeed1[0], 0.00012f);
    EXPECT_FLOAT_EQ(wet.m_MaxWaterDepth, -3.5f);
    EXPECT_FLOAT_EQ(wet.m_MoodColorPower, 1.0f);
    EXPECT_FLOAT_EQ(wet.m_FogZenithColor[2], 0.6f);
    EXPECT_FLOAT_EQ(wet.m_SunColor[0], 5.0f);
    EXPECT_FLOAT_EQ(wet.m_CamYRotOffset, 2.6f);
    // The unit vector toward (-0.1, -2.0, 1.3).
    EXPECT_NEAR(wet.m_LightDirection[1], -2.0f / std::sqrt(0.01f + 4.0f + 1.69f), 1e-6f);
}

TEST_F(EnvironmentSettingsTest, GlobalAreasReadEveryChildBeginningWithI)
{
    // Reading the map keys needs no grid manager, so the clipper is built without one.
    CGRIDClipper clipper(nullptr);
    ReadText("<AmbientMap><DefaultNorthIslandSetting>N</DefaultNorthIslandSetting>"
             "<DefaultSouthIslandSetting>S</DefaultSouthIslandSetting><GlobalAreas><arraysize>2</arraysize>"
             "<i><Name>North</Name><Position><x>0.5</x><y>0.25</y></Position><Setting>A</Setting></i>"
             "<area><Name>Skipped</Name></area>"
             "<item><Name>South</Name><Setting>B</Setting></item>"
             "<i><Name>Corsair</Name><Setting>C</Setting></i></GlobalAreas></AmbientMap>",
             [&](CInOut& ar) { clipper.ReadAmbientMapKeys(ar); });
    EXPECT_EQ(clipper.GetDefaultNorthIslandSetting(), "N");
    EXPECT_EQ(clipper.GetDefaultSouthIslandSetting(), "S");
    const auto& areas = clipper.GetGlobalAreas();
    // The stated arraysize of 2 does not limit the result. The two "i" elements and "item" make
    // three areas, while "arraysize" and "area" begin with another letter and are passed over.
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0].m_Name, "North");
    EXPECT_FLOAT_EQ(areas[0].m_Position[1], 0.25f);
    // South sits directly after North, so a skipped child leaves no gap and the areas keep their
    // order in the text.
    EXPECT_EQ(areas[1].m_Name, "South");
    EXPECT_EQ(areas[2].m_Setting, "C");
}

TEST_F(EnvironmentSettingsTest, AFileThatCannotBeReadKeepsTheTable)
{
    ReadText("<LakeSettings><LakeSetting><Name>Pond</Name></LakeSetting></LakeSettings>",
             [&](CInOut& ar) { m_Environment.ReadLakeSettings(ar); });
    // The table is filled first so that a failed load has something to lose. Opening a missing
    // file must leave "Pond" in place, whereas text that can be read replaces the old contents
    // even when it brings no entries.
    m_Environment.LoadLakeSettings("data/config/engine/NoSuchLakeSettings.xml");
    EXPECT_EQ(m_Environment.GetLakeSettings().count("Pond"), 1u);
    // A readable file without its root empties the table.
    ReadText("<Other/>", [&](CInOut& ar) { m_Environment.ReadLakeSettings(ar); });
    EXPECT_TRUE(m_Environment.GetLakeSettings().empty());
}

} // namespace
