/*
 * Checks how the program's settings object takes its defaults, reads and writes its XML-like
 * settings file, and picks the render quality values in use. Most tests write text to a file in a
 * temporary home, load it into a CInitFile, look at the members, and often save and read the
 * file's text again through small parsing helpers. The quality settings are five lists of twenty
 * numbers: lists 0 to 3 are the presets and list 4 holds the values in use, and much of the
 * checking is about when one is copied to or compared with the other. Loading tries the first
 * path, then the fallback, then the defaults, and saving goes to the first path whichever of them
 * was read. The settings object publishes itself in a global, and the language default comes from
 * the registry keys, so the fixture closes those around each test.
 */
#include "app/InitFile.h"

#include "AppTestSupport.h"
#include "app/Registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The keys of a written file with the text of their defaults, in file order.
// The screen size depends on the machine and is checked apart.
const std::vector<std::pair<std::string, std::string>>& ExpectedDefaults()
{
    // The order is part of what is checked, so a new key belongs at the position where the writer
    // puts it, and the count checked in the first-start test changes with it. The values with five
    // numbers hold one setting across the five quality lists. The fifth number repeats the third,
    // because the default QualityLevel is 2: RE_Water has 1;2;3;4 in the presets and 3 in use.
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"ScreenXSize", ""},
        {"ScreenYSize", ""},
        {"ScreenDepth", "32"},
        {"ScreenFormat", "0"},
        {"RefreshRate", "0"},
        {"AspectRatio", "0.000000"},
        {"ResizableWindow", "0"},
        {"NoWindowFrame", "0"},
        {"Gamma", "1.000000"},
        {"RE_Device", "0"},
        {"RE_VSync", "1"},
        {"RE_Cloud", "1"},
        {"RE_Framebuffer_Refraction", "1"},
        {"RE_TerrainRenderMode", "0"},
        {"UseDDSTextures", "1"},
        {"DirectXVersion", "0"},
        {"EnableTextureMemoryManagement", "1"},
        {"EnableModelMemoryManagement", "1"},
        {"PreloadCachedShaders", "0"},
        {"EnableRenderEngineScheduler", "1"},
        {"QualityLevel", "2"},
        {"RE_AlphaToCoverage", "0;0;0;0;0"},
        {"RE_Anisotropic", "0;0;1;2;1"},
        {"RE_Antialiasing", "0;0;0;0;0"},
        {"RE_Borderline", "1;1;1;2;1"},
        {"RE_Cloth", "0;1;1;2;1"},
        {"RE_Effects", "0;1;2;2;2"},
        {"RE_Force", "0;0;1;1;1"},
        {"RE_Lighting", "1;1;1;2;1"},
        {"RE_Influence", "0;0;0;0;0"},
        {"RE_MaxObjectLOD", "0;1;2;2;2"},
        {"RE_NormalMapping", "0;0;1;1;1"},
        {"RE_ParallaxMapping", "0;0;0;1;0"},
        {"RE_PostEffects", "0;0;1;2;1"},
        {"RE_Reflection", "0;0;1;1;1"},
        {"RE_Refraction", "0;0;1;1;1"},
        {"RE_Scattering", "1;1;2;2;2"},
        {"RE_Shadows", "0;1;1;2;1"},
        {"RE_Terrain", "0;1;2;2;2"},
        {"RE_TextureManager", "2;1;0;0;0"},
        {"RE_Water", "1;2;3;4;3"},
        {"EnableUtilization", "0"},
        {"EnableFPS", "0"},
        {"EnableGUIWarning", "0"},
        {"EnableUndiscovered", "1"},
        {"EnableAI", "1"},
        {"LanguageTAG", "eng"},
        {"Multithreading", "1"},
        {"PreferLocalFiles", "0"},
        {"EnableWatchThreads", "1"},
        {"EnableFPPPreloading", "0"},
        {"PreloadAll", "0"},
        {"RecordCFGCache", "0"},
        {"ScriptFilename", "Console.ini"},
        {"RenderTransportRoute", "1"},
        {"MinimapRotation", "1"},
        {"EnableTimeDisplay", "1"},
        {"EnableInfoMode", "1"},
        {"AutoSaveCount", "3"},
        {"GameSpeed", "14"},
        {"SaveReplay", "1"},
        {"AutoQuestReminder", "1"},
        {"ProfileName", ""},
        {"HardwareCursor", "1"},
        {"MouseScroll", "10"},
        {"KeyboardScroll", "10"},
        {"MouseSpeed", "10"},
        {"LockCamera", "1"},
        {"EnableZoom", "1"},
        {"CheckCameraDistance", "1"},
        {"EnableConsole", "1"},
        {"TimePerChar", "88"},
        {"EnableFourthCamPosition", "0"},
        {"MinimapTexResX", "64"},
        {"MinimapTexResY", "64"},
        {"EnableLargeFOV", "0"},
        {"m_PickHighlightEnabled", "1"},
        {"VolumeMain", "999"},
        {"VolumeAmbiente", "500"},
        {"VolumeSpeech", "500"},
        {"VolumeMusic", "500"},
        {"VolumeSound", "500"},
        {"VolumeMsg", "500"},
        {"VolumeAck", "500"},
        {"SoundSystem", "1"},
        {"SoundDriver", "0"},
        {"SoundEnableBink", "0"},
        {"FilterEventMsg", "0"},
        {"FilterEconomyMsg", "0"},
        {"FilterDiplomacyMsg", "0"},
        {"FilterResidentMsg", "0"},
        {"FilterExplorationMsg", "0"},
        {"FilterResearchMsg", "0"},
        {"FilterMilitaryMsg", "0"},
        {"CheckSumEnabled", "0"},
        {"StopOnCheckSumError", "0"},
        {"CheckSumErrorCount", "2"},
        {"IsLogFileOn", "0"},
        {"KIServerPort", "5479"},
        {"KIBuildLimitation", "0"},
        {"RenderDebugBlock", "0"},
        {"RemoteRenderChannel", "0"},
        {"RemoteCameraChannel", "0"},
        {"ShowAssertStatus", "0"},
        {"DisableHPTimer", "0"},
        {"SyncTraceDisabled", "0"},
        {"WriteMiniDumps", "2"},
        {"ScreenshotFormat", "0"},
        {"ScreenshotWidth", "0"},
        {"ScreenshotHeight", "0"},
        {"SaveGameCompressLevel", "5"},
        {"UseBinarySavegames", "1"},
        {"TesSurveyTime", "36000000"},
        {"EnableThreadLoading", "0"},
        {"EnableSmoothLoading", "1"},
        {"m_waitForPlayerTimeout", "5000"},
        {"kickPlayerTimeout", "4000"},
        {"NetHostPort", "28765"},
        {"LockTeams", "0"},
        {"MapExplored", "0"},
        {"GameType", "0"},
        {"Resourcen", "0"},
        {"EnableEasyGui", "1"},
        {"EnableEasyStreet", "1"},
        {"OnlineServiceHost", ""},
        {"OnlineServicePort", "3074"},
        {"OnlineApplicationKey", ""},
        {"OnlineAllowPlainHttp", "0"},
        {"OnlineCAFile", ""},
        {"OnlineTrustedHosts", ""},
        {"OnlineServiceNamespace", "zabrel.invalid"},
        {"OnlineProfileContentType", "0"},
        {"GUIDefinitionFolder", "data/config/gui/menudefinitions/"},
    };
    return keys;
}

// The built-in presets by quality index 0 to 19.
const std::vector<std::vector<int32>> kPresets = {
    {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 1},
    {0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2},
    {0, 1, 0, 1, 1, 2, 1, 1, 0, 2, 1, 0, 1, 1, 1, 2, 1, 2, 0, 3},
    {0, 2, 0, 2, 2, 2, 1, 2, 0, 2, 1, 1, 2, 1, 1, 2, 2, 2, 0, 4},
};

// Quality indices follow the order of the RE_ keys from RE_AlphaToCoverage to RE_Water, so water
// is the last of the twenty. The presets hold 1, 2, 3 and 4 there, all different, so a value in
// use tells which preset it was copied from.
constexpr int32 kWater = 19;
// The presets hold 0, 1, 1 and 2 at this index, which gives the default text 0;1;1;2;1.
constexpr int32 kShadows = 16;

// Reads in binary so that the \r\n line ends can be compared byte for byte. A file that can not be
// opened gives an empty string, the same as an empty file, so a test that needs the difference
// asks the file system whether the file exists.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content. The stream is closed when the function returns, so a Load that
// follows sees the full text. The folder must be there already, since an ofstream does not create
// one.
void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

CZQStringW Wide(const std::string& path)
{
    return CZQStringW(path.c_str());
}

// The children of the root element of a written file, name and text.
std::vector<std::pair<std::string, std::string>> Elements(const std::string& text)
{
    // The text must begin with the root's start tag: its ten characters are cut off unseen, and a
    // shorter text makes substr throw. Without the cut an empty root, <InitFile></InitFile>, would
    // itself match as an element. The rest stays in a named string because the regex iterators
    // point into it.
    std::vector<std::pair<std::string, std::string>> out;
    const std::string body = text.substr(std::string("<InitFile>").size());
    // The back reference asks for an end tag of the same name, and the text may hold no '<', so
    // nested elements do not match as a whole. Entities stay as they are written, for example
    // &lt;, and the line breaks between elements are skipped, which is why exact bytes are
    // compared apart from this.
    static const std::regex element("<([A-Za-z_]+)>([^<]*)</\\1>");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), element); it != std::sregex_iterator(); ++it) {
        out.emplace_back((*it)[1].str(), (*it)[2].str());
    }
    return out;
}

// The text of one element of a written file, or "(missing)".
std::string ElementText(const std::string& text, const std::string& name)
{
    // The first element of that name counts if there are several. An element without text gives
    // "", which keeps it apart from a key that is not there.
    for (const auto& element : Elements(text)) {
        if (element.first == name) {
            return element.second;
        }
    }
    return "(missing)";
}

// Turns the storage around: the members are kept as list by setting, and this collects one setting
// from each list, in the order of the numbers in the file. With the defaults, index 19 gives {1,
// 2, 3, 4, 3}. The index is not checked and must be 0 to 19.
std::vector<int32> QualityColumns(const CInitFile& settings, int32 index)
{
    std::vector<int32> columns;
    for (const std::vector<int32>& column : settings.m_Presets) {
        columns.push_back(column[index]);
    }
    return columns;
}

// The order of a directory iterator is unspecified, so the result can be compared directly only
// where one name is expected, as the callers here do. Any leftover temporary file shows up as a
// second name.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Gives each test its own home with an empty config folder. Neither the settings file nor the
// fallback exists until a test or a Load writes it, so a Load at the start of a test meets a first
// start.
class InitFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language default asks the machine store, which must live in the
        // temporary home.
        CloseRegistryKeys();
        std::filesystem::create_directories(m_Home.Path("config"));
        m_Path = m_Home.Path("config/Engine.ini");
        m_Fallback = m_Home.Path("fallback.ini");
    }
    // Runs before the members are destroyed, so the keys are closed while the temporary home still
    // exists.
    void TearDown() override { CloseRegistryKeys(); }

    // Loads a file of that text, with no fallback file.
    void LoadText(CInitFile& settings, const std::string& text)
    {
        // Writes the first path alone. A fallback file that the test has written before the call
        // is still passed to Load and is read when this text is unreadable.
        WriteAll(m_Path, text);
        settings.Load(Wide(m_Path), Wide(m_Fallback));
    }

    CTempHome m_Home;
    std::string m_Path;
    std::string m_Fallback;
};

// The inner scope ends the object's life before the last check, which needs the destructor to have
// run. A new object holds five lists of twenty zeros: the presets come from SetDefaults or Load,
// not from the constructor.
TEST_F(InitFileTest, ConstructorPublishesZeroColumnsAndDestructorClears)
{
    {
        CInitFile settings;
        EXPECT_EQ(g_InitFile, &settings);
        ASSERT_EQ(settings.m_Presets.size(), 5u);
        for (const std::vector<int32>& column : settings.m_Presets) {
            EXPECT_EQ(column, std::vector<int32>(20, 0));
        }
        EXPECT_EQ(settings.m_BenchmarkMode, 0);
        EXPECT_GE(settings.m_ProcessorCount, 1);
    }
    EXPECT_EQ(g_InitFile, nullptr);
}

// The first three members get values that SetDefaults has to leave alone. m_PlayVideos is the
// counterpart: it is changed too and must come back as 1, which shows that the call did reset
// members.
TEST_F(InitFileTest, SetDefaultsLeavesProcessorCountBenchmarkModeAndPath)
{
    CInitFile settings;
    settings.m_ProcessorCount = 7;
    settings.m_BenchmarkMode = 1;
    settings.m_FilePath = CZQStringW("x.ini");
    settings.m_PlayVideos = 0;
    settings.SetDefaults();
    EXPECT_EQ(settings.m_ProcessorCount, 7);
    EXPECT_EQ(settings.m_BenchmarkMode, 1);
    EXPECT_TRUE(settings.m_FilePath == CZQStringW("x.ini"));
    EXPECT_EQ(settings.m_PlayVideos, 1);
    EXPECT_EQ(settings.m_QualityLevel, 2u);
    for (int32 column = 0; column < 4; ++column) {
        EXPECT_EQ(settings.m_Presets[column], kPresets[column]) << column;
    }
    // The values in use start as a copy of preset 2, in agreement with the default quality level
    // of 2.
    EXPECT_EQ(settings.m_Presets[4], kPresets[2]);
    EXPECT_GT(settings.m_ScreenXSize, 0);
    EXPECT_GT(settings.m_ScreenYSize, 0);
}

// With neither file present, Load itself writes the defaults to the first path; no Save is called
// here.
TEST_F(InitFileTest, FirstStartWritesEveryKeyInOrderWithItsDefault)
{
    CInitFile settings;
    settings.Load(Wide(m_Path), Wide(m_Fallback));
    ASSERT_TRUE(std::filesystem::exists(m_Path));
    const std::string text = ReadAll(m_Path);

    const auto elements = Elements(text);
    const auto& expected = ExpectedDefaults();
    // Pins the size of the table as well as that of the file, so that a key dropped from both is
    // still noticed.
    ASSERT_EQ(expected.size(), 133u);
    ASSERT_EQ(elements.size(), expected.size()) << text;
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(elements[k].first, expected[k].first) << "position " << k;
        // An empty expected text means that the value is not compared, just the key's name and
        // position. ProfileName is the exception: its default really is empty and is checked as
        // such. The two screen sizes are compared with the members after the loop.
        if (!expected[k].second.empty() || expected[k].first == "ProfileName") {
            EXPECT_EQ(elements[k].second, expected[k].second) << expected[k].first;
        }
    }
    EXPECT_EQ(elements[0].second, std::to_string(settings.m_ScreenXSize));
    EXPECT_EQ(elements[1].second, std::to_string(settings.m_ScreenYSize));

    // Exact bytes of the document's frame and of one line of each kind.
    EXPECT_EQ(text.rfind("<InitFile><ScreenXSize>", 0), 0u);
    // Each element stands on its own line with \r\n on both sides, and floats have six decimals.
    // The first element is different: it follows the root's start tag with no line break, as the
    // check above this one asks.
    const char* lines[] = {
        "\r\n<Gamma>1.000000</Gamma>\r\n",
        "\r\n<QualityLevel>2</QualityLevel>\r\n",
        "\r\n<RE_Water>1;2;3;4;3</RE_Water>\r\n",
        "\r\n<UseDDSTextures>1</UseDDSTextures>\r\n",
        "\r\n<LanguageTAG>eng</LanguageTAG>\r\n",
        "\r\n<TesSurveyTime>36000000</TesSurveyTime>\r\n",
    };
    for (const char* line : lines) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    const std::string end = "</GUIDefinitionFolder>\r\n</InitFile>\r\n";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);

    // Only the settings file is left in the folder: no temporary file.
    EXPECT_EQ(FolderEntries(m_Home.Path("config")), std::vector<std::string>{"Engine.ini"});
}

// A closed root without any keys is a readable file. So the fallback is not needed, keys that are
// absent take their defaults, and the file stays byte for byte as it was, unlike a first start,
// which writes all keys.
TEST_F(InitFileTest, FileWithEmptyRootKeepsEveryDefaultAndIsNotRewritten)
{
    CInitFile defaults;
    defaults.SetDefaults();

    CInitFile settings;
    LoadText(settings, "<InitFile></InitFile>");
    EXPECT_EQ(settings.m_QualityLevel, 2u);
    EXPECT_EQ(settings.m_Presets, defaults.m_Presets);
    EXPECT_EQ(settings.m_GameSpeed, 14);
    EXPECT_EQ(settings.m_VolumeMain, 999);
    EXPECT_EQ(settings.m_TesSurveyTime, 36000000);
    EXPECT_FLOAT_EQ(settings.m_Gamma, 1.0f);
    EXPECT_TRUE(settings.m_ScriptFilename == "Console.ini");
    EXPECT_EQ(settings.m_KIBuildLimitation, 0);
    EXPECT_EQ(ReadAll(m_Path), "<InitFile></InitFile>");
}

// The changed members get values other than their defaults, so a key that is not written or not
// read shows up as a default in the second object. Negative numbers, zero and markup characters
// are among them.
TEST_F(InitFileTest, SavedValuesReadBack)
{
    CInitFile written;
    written.Load(Wide(m_Path), Wide(m_Fallback));
    written.m_ScreenXSize = 1920;
    written.m_ScreenYSize = 1080;
    written.m_ScreenDepth = 16;
    written.m_AspectRatio = 1.5f;
    written.m_Gamma = 0.75f;
    written.m_NoWindowFrame = 1;
    written.m_EnableAI = 0;
    written.m_VolumeMain = -3;
    written.m_TesSurveyTime = -1;
    written.m_LanguageTAG = "ger";
    written.m_ProfileName = "a <b> & c";
    written.m_GUIDefinitionFolder = "x/y/";
    written.m_KIBuildLimitation = 1;
    written.m_waitForPlayerTimeout = 1234;
    written.m_NetHostPort = 0;
    written.m_PickHighlightEnabled = 0;
    written.m_Presets[0][kWater] = 7;
    written.m_Presets[3][kShadows] = -5;
    // This has to come after the preset is edited. The copy takes the -5 for the shadows along, so
    // the values in use equal preset 3 and the file is saved with level 3. Applied earlier, list 4
    // would keep the old 2 there, match no preset and be saved as level 4.
    written.ApplyQualityPreset(3);
    ASSERT_TRUE(written.Save());
    EXPECT_EQ(written.m_QualityLevel, 3u);
    // The angle brackets are written as entities but the ampersand stays bare, so the reader has
    // to accept a lone & and give it back unchanged, as the second object's ProfileName shows.
    EXPECT_EQ(ElementText(ReadAll(m_Path), "ProfileName"), "a &lt;b&gt; & c");

    CInitFile read;
    read.Load(Wide(m_Path), Wide(m_Fallback));
    EXPECT_EQ(read.m_ScreenXSize, 1920);
    EXPECT_EQ(read.m_ScreenYSize, 1080);
    EXPECT_EQ(read.m_ScreenDepth, 16);
    EXPECT_FLOAT_EQ(read.m_AspectRatio, 1.5f);
    EXPECT_FLOAT_EQ(read.m_Gamma, 0.75f);
    EXPECT_EQ(read.m_NoWindowFrame, 1);
    EXPECT_EQ(read.m_EnableAI, 0);
    EXPECT_EQ(read.m_VolumeMain, -3);
    EXPECT_EQ(read.m_TesSurveyTime, -1);
    EXPECT_TRUE(read.m_LanguageTAG == "ger");
    EXPECT_TRUE(read.m_ProfileName == "a <b> & c");
    EXPECT_TRUE(read.m_GUIDefinitionFolder == "x/y/");
    EXPECT_EQ(read.m_KIBuildLimitation, 1);
    EXPECT_EQ(read.m_waitForPlayerTimeout, 1234);
    EXPECT_EQ(read.m_NetHostPort, 0);
    EXPECT_EQ(read.m_PickHighlightEnabled, 0);
    EXPECT_EQ(read.m_QualityLevel, 3u);
    EXPECT_EQ(read.m_Presets, written.m_Presets);
    EXPECT_EQ(read.GetQualityValue(kShadows), -5);
    EXPECT_EQ(read.m_Presets[0][kWater], 7);
}

// One row: the level and the RE_Water text as they stand in the file, then what the object holds
// after loading and what the next save writes. The water text mostly ends in 0, a value that none
// of its four presets has, so it is visible whether the fifth number was kept or replaced.
struct SQualityLevelCase
{
    const char* m_Name;
    const char* m_Level;
    const char* m_Water;
    // Expected after loading.
    uint32 m_LoadedLevel;
    std::vector<int32> m_WaterColumns;
    // "QualityLevel" as the next save writes it.
    const char* m_SavedLevel;
};

// Levels 0 to 3 copy the list of that number over list 4 after the keys are read: level 1 with
// 1;2;3;4;0 gives 2 as the value in use. Any other level leaves list 4 as the file gave it and is
// held as 4. The level is unsigned, so -1 becomes 4294967295 and falls under the same rule.
TEST_F(InitFileTest, QualityLevelChoosesTheValuesInUse)
{
    const SQualityLevelCase cases[] = {
        // A preset level replaces the file's fifth column.
        {"level 1 over other values", "1", "1;2;3;4;0", 1, {1, 2, 3, 4, 2}, "1"},
        // Level 4 keeps the file's own values.
        {"level 4 keeps the fifth column", "4", "1;2;3;4;0", 4, {1, 2, 3, 4, 0}, "4"},
        // A file can redefine a preset; the level then copies it.
        {"level 0 with a redefined preset", "0", "9;9;9;9;9", 0, {9, 9, 9, 9, 9}, "0"},
        // Beyond the presets: the file's own values, as level 4.
        {"level 5", "5", "1;2;3;4;0", 4, {1, 2, 3, 4, 0}, "4"},
        {"level 4294967295", "4294967295", "1;2;3;4;0", 4, {1, 2, 3, 4, 0}, "4"},
        {"level -1 wraps to a large level", "-1", "1;2;3;4;0", 4, {1, 2, 3, 4, 0}, "4"},
    };
    for (const SQualityLevelCase& c : cases) {
        CInitFile settings;
        LoadText(settings, std::string("<InitFile><QualityLevel>") + c.m_Level + "</QualityLevel><RE_Water>" +
                               c.m_Water + "</RE_Water></InitFile>");
        EXPECT_EQ(settings.m_QualityLevel, c.m_LoadedLevel) << c.m_Name;
        EXPECT_EQ(QualityColumns(settings, kWater), c.m_WaterColumns) << c.m_Name;
        EXPECT_EQ(settings.GetQualityValue(kWater), c.m_WaterColumns[4]) << c.m_Name;
        ASSERT_TRUE(settings.Save()) << c.m_Name;
        EXPECT_EQ(ElementText(ReadAll(m_Path), "QualityLevel"), c.m_SavedLevel) << c.m_Name;
    }
}

TEST_F(InitFileTest, LevelFourFileMatchingAPresetIsSavedAsThatPreset)
{
    CInitFile settings;
    // Preset 3 written out as the values in use.
    std::string text = "<InitFile><QualityLevel>4</QualityLevel>";
    // The names are in the order of the quality indices, so names[i] belongs to kPresets[n][i]. A
    // name at another place would write a preset's number under the wrong key.
    const char* names[] = {"RE_AlphaToCoverage", "RE_Anisotropic",   "RE_Antialiasing",   "RE_Borderline",
                           "RE_Cloth",           "RE_Effects",       "RE_Force",          "RE_Lighting",
                           "RE_Influence",       "RE_MaxObjectLOD",  "RE_NormalMapping",  "RE_ParallaxMapping",
                           "RE_PostEffects",     "RE_Reflection",    "RE_Refraction",     "RE_Scattering",
                           "RE_Shadows",         "RE_Terrain",       "RE_TextureManager", "RE_Water"};
    for (int32 i = 0; i < 20; ++i) {
        const int32 v = kPresets[3][i];
        // Writes the four presets and then preset 3 once more as the values in use. For RE_Water,
        // i is 19 and the text is 1;2;3;4;4.
        text += std::string("<") + names[i] + ">" + std::to_string(kPresets[0][i]) + ";" +
                std::to_string(kPresets[1][i]) + ";" + std::to_string(kPresets[2][i]) + ";" + std::to_string(v) +
                ";" + std::to_string(v) + "</" + names[i] + ">";
    }
    text += "</InitFile>";
    LoadText(settings, text);
    // Loading keeps the level of the file even though list 4 equals a preset. It is Save that
    // compares the lists and changes both the member and the written key to 3.
    EXPECT_EQ(settings.m_QualityLevel, 4u);
    EXPECT_EQ(settings.m_Presets[4], kPresets[3]);
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(settings.m_QualityLevel, 3u);
    EXPECT_EQ(ElementText(ReadAll(m_Path), "QualityLevel"), "3");
}

struct SQualityTextCase
{
    const char* m_Text;
    std::vector<int32> m_Columns;
};

TEST_F(InitFileTest, QualityKeyReaderTakesFiveNumbersAndRepeatsAfterAFailure)
{
    // Column 0 of "RE_Water" is 1 before the file is read.
    const SQualityTextCase cases[] = {
        {"5;6;7;8;9", {5, 6, 7, 8, 9}},
        {" 5;\t6; 7;\n8;  9", {5, 6, 7, 8, 9}},
        // The separator is any one character.
        {"5,6 7x8;9", {5, 6, 7, 8, 9}},
        {"-1;+2;-0;4;5", {-1, 2, 0, 4, 5}},
        {"2147483647;-2147483648;0;0;0", {2147483647, -2147483648, 0, 0, 0}},
        // After a failure every later column repeats the previous column.
        {"3;x;2;2;2", {3, 3, 3, 3, 3}},
        {"3;4;;5;6", {3, 4, 4, 4, 4}},
        {"3;4;5", {3, 4, 5, 5, 5}},
        {"12abc;1;1;1;1", {12, 12, 12, 12, 12}},
        {"1;2;3;4;5;6;7", {1, 2, 3, 4, 5}},
        {"1;2;3;4;5garbage", {1, 2, 3, 4, 5}},
        // A first number that fails keeps column 0's value for all five.
        {"x;2;3;4;5", {1, 1, 1, 1, 1}},
        {"", {1, 1, 1, 1, 1}},
        {";2;3;4;5", {1, 1, 1, 1, 1}},
        {"- 2;3;4;5;6", {1, 1, 1, 1, 1}},
        // A number beyond 32 bits is no number.
        {"2147483648;1;1;1;1", {1, 1, 1, 1, 1}},
        {"7;99999999999999999999;1;1;1", {7, 7, 7, 7, 7}},
    };
    // Level 4 is needed in the text, since a preset level would overwrite the fifth number just
    // read. Each row uses a new object, so column 0 starts at 1 again. In "12abc;1;1;1;1" the 12
    // is read, the 'a' is taken as the separator, 'b' is no number, and 12 is repeated to the end.
    // In "3;4;;5;6" the third number fails at the second of the two semicolons, and the later 5
    // and 6 are not picked up again.
    for (const SQualityTextCase& c : cases) {
        CInitFile settings;
        LoadText(settings, std::string("<InitFile><QualityLevel>4</QualityLevel><RE_Water>") + c.m_Text +
                               "</RE_Water></InitFile>");
        EXPECT_EQ(QualityColumns(settings, kWater), c.m_Columns) << "[" << c.m_Text << "]";
    }
}

TEST_F(InitFileTest, QualityKeyWithALetterInsteadOfTheSecondNumber)
{
    CInitFile settings;
    LoadText(settings, "<InitFile><QualityLevel>4</QualityLevel><RE_Shadows>1;a;2;2;2</RE_Shadows></InitFile>");
    // The defaults for the shadows are 0;1;1;2;1, so five ones can come neither from the presets
    // nor from the numbers after the letter: the 1 was read and then repeated.
    EXPECT_EQ(QualityColumns(settings, kShadows), (std::vector<int32>{1, 1, 1, 1, 1}));
    // The other keys keep their presets.
    EXPECT_EQ(QualityColumns(settings, kWater), (std::vector<int32>{1, 2, 3, 4, 3}));
}

// The getter is a plain function pointer, which a lambda without captures converts to. It brings
// members of different types to one int32, so flags, integers and floats can share a table.
struct SValueCase
{
    const char* m_Element;
    int32 (*m_Get)(const CInitFile&);
    int32 m_Expected;
};

// A damaged value does not fall back to its default: GameSpeed with "abc" is 0 and not 14. Just a
// key that is absent, or spelled in another case, keeps the default. The floats are compared in
// rounded hundredths, so 1.25x has to give 125.
TEST_F(InitFileTest, DamagedValuesReadAsTheirTypesSay)
{
    const SValueCase cases[] = {
        // A flag is false only for the exact text "0".
        {"<EnableAI>0</EnableAI>", [](const CInitFile& s) { return int32(s.m_EnableAI); }, 0},
        {"<EnableAI>false</EnableAI>", [](const CInitFile& s) { return int32(s.m_EnableAI); }, 1},
        {"<NoWindowFrame>no</NoWindowFrame>", [](const CInitFile& s) { return int32(s.m_NoWindowFrame); }, 1},
        {"<NoWindowFrame>00</NoWindowFrame>", [](const CInitFile& s) { return int32(s.m_NoWindowFrame); }, 1},
        {"<NoWindowFrame>1</NoWindowFrame>", [](const CInitFile& s) { return int32(s.m_NoWindowFrame); }, 1},
        // An integer is read like atol.
        {"<GameSpeed>abc</GameSpeed>", [](const CInitFile& s) { return s.m_GameSpeed; }, 0},
        {"<GameSpeed>12abc</GameSpeed>", [](const CInitFile& s) { return s.m_GameSpeed; }, 12},
        {"<GameSpeed> -7</GameSpeed>", [](const CInitFile& s) { return s.m_GameSpeed; }, -7},
        // A float is read like atof.
        {"<Gamma>abc</Gamma>", [](const CInitFile& s) { return int32(std::lround(s.m_Gamma * 100)); }, 0},
        {"<Gamma>1.25x</Gamma>", [](const CInitFile& s) { return int32(std::lround(s.m_Gamma * 100)); }, 125},
        // Elements of other names are ignored; the key keeps its default.
        {"<gamespeed>3</gamespeed>", [](const CInitFile& s) { return s.m_GameSpeed; }, 14},
        {"<Unknown>3</Unknown>", [](const CInitFile& s) { return s.m_GameSpeed; }, 14},
    };
    for (const SValueCase& c : cases) {
        CInitFile settings;
        LoadText(settings, std::string("<InitFile>") + c.m_Element + "</InitFile>");
        EXPECT_EQ(c.m_Get(settings), c.m_Expected) << c.m_Element;
    }
}

// A file cut off inside an element (a value, between two keys, in the root's
// end tag) is damaged like any unreadable one: no key after the cut silently
// takes its default, the fallback is read and the cut file kept as ".bad".
// Only a file whose root is closed reads.
TEST_F(InitFileTest, FileCutInsideAnElementIsDamagedAndKept)
{
    CInitFile written;
    written.Load(Wide(m_Path), Wide(m_Fallback));
    // The two changed keys stand on either side of the cuts near MouseScroll: ScreenDepth before
    // and VolumeAck after. A damaged file must give the defaults 32 and 500 for both, so not even
    // the keys before the cut are taken from it.
    written.m_ScreenDepth = 16;
    written.m_VolumeAck = 7;
    ASSERT_TRUE(written.Save());
    const std::string full = ReadAll(m_Path);
    const size_t key = full.find("<MouseScroll>");
    const size_t end = full.rfind("</InitFile>");
    ASSERT_NE(key, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    struct SCase {
        const char* m_Where;
        size_t m_Cut;
        bool m_Damaged;
    };
    // The cuts are offsets into the saved text. key + 5 leaves "<Mous" at the end, key ends right
    // before that tag, and end + 4 leaves "</In". The end tag has 11 characters, so end + 11 keeps
    // it whole and drops just the line break after it, which still reads.
    for (const SCase& c : {SCase {"inside a value", key + 5, true}, SCase {"between two keys", key, true},
                           SCase {"in the root's end tag", end + 4, true},
                           SCase {"after the root's end tag", end + 11, false}}) {
        // The damaged cases leave a copy behind, and it would make the last case fail, which
        // expects none.
        std::filesystem::remove(m_Path + ".bad");
        WriteAll(m_Fallback, "<InitFile><GameSpeed>9</GameSpeed></InitFile>");
        const std::string text = full.substr(0, c.m_Cut);
        CInitFile settings;
        LoadText(settings, text);
        EXPECT_EQ(settings.m_ScreenDepth, c.m_Damaged ? 32 : 16) << c.m_Where;
        EXPECT_EQ(settings.m_VolumeAck, c.m_Damaged ? 500 : 7) << c.m_Where;
        EXPECT_EQ(settings.m_GameSpeed, c.m_Damaged ? 9 : written.m_GameSpeed) << c.m_Where;
        EXPECT_EQ(std::filesystem::exists(m_Path + ".bad"), c.m_Damaged) << c.m_Where;
        if (c.m_Damaged) {
            EXPECT_EQ(ReadAll(m_Path + ".bad"), text) << c.m_Where;
        }
    }
}

// Four kinds of unreadable text: empty, no markup, another root element and a cut start tag. After
// reading the fallback the object still holds the first path, so Save replaces the unreadable file
// and leaves the fallback alone. Until that Save the first path keeps its old text.
TEST_F(InitFileTest, UnreadableFileFallsBackAndKeepsThePathForSaving)
{
    const char* unreadable[] = {"", "not xml at all", "<Settings><GameSpeed>3</GameSpeed></Settings>",
                                "<InitFil"};
    for (const char* text : unreadable) {
        WriteAll(m_Fallback, "<InitFile><GameSpeed>9</GameSpeed></InitFile>");
        CInitFile settings;
        LoadText(settings, text);
        EXPECT_EQ(settings.m_GameSpeed, 9) << "[" << text << "]";
        EXPECT_TRUE(settings.m_FilePath == Wide(m_Path)) << "[" << text << "]";
        // A file read from the fallback is not written at start.
        EXPECT_EQ(ReadAll(m_Path), text);
        EXPECT_EQ(ReadAll(m_Path + ".bad"), text) << "the copy is kept before the end's save";
        ASSERT_TRUE(settings.Save());
        EXPECT_EQ(ElementText(ReadAll(m_Path), "GameSpeed"), "9");
        EXPECT_EQ(ReadAll(m_Fallback), "<InitFile><GameSpeed>9</GameSpeed></InitFile>");
    }
}

// One flipped byte in the root element would cost every setting: the file
// is kept beside the new one first, replacing an older copy. A missing or a
// readable file leaves no copy.
TEST_F(InitFileTest, UnreadableFileIsKeptBesideTheDefaults)
{
    const std::string saved = "<InitFile><GameSpeed>3</GameSpeed></InitFile>";
    std::string flipped = saved;
    // Flipping bit 0x20 turns the 'I' of the start tag into 'i', so the root is no longer named
    // InitFile. No fallback exists here, so the defaults are written at once and GameSpeed becomes
    // 14, while the 3 survives in the copy.
    flipped[1] = static_cast<char>(flipped[1] ^ 0x20);
    WriteAll(m_Path + ".bad", "an older unreadable file");
    CInitFile settings;
    LoadText(settings, flipped);
    EXPECT_EQ(ReadAll(m_Path + ".bad"), flipped);
    EXPECT_EQ(ElementText(ReadAll(m_Path), "GameSpeed"), "14") << "the defaults replace it, as before";

    // The null pointer stands for a start without a file. It needs the cast because the elements
    // of a braced list in a range-for must have one type.
    for (const std::string* text : {static_cast<const std::string*>(nullptr), &saved}) {
        std::filesystem::remove(m_Path + ".bad");
        std::filesystem::remove(m_Path);
        CInitFile other;
        if (text != nullptr)
            LoadText(other, *text);
        else
            other.Load(Wide(m_Path), Wide(m_Fallback));
        EXPECT_FALSE(std::filesystem::exists(m_Path + ".bad")) << (text != nullptr ? *text : "no file");
    }
}

// The two files are not merged: once the first one reads, GameSpeed comes from the defaults as 14
// and not from the fallback as 9.
TEST_F(InitFileTest, FirstPathWinsOverTheFallback)
{
    WriteAll(m_Fallback, "<InitFile><GameSpeed>9</GameSpeed></InitFile>");
    CInitFile settings;
    LoadText(settings, "<InitFile><VolumeMain>5</VolumeMain></InitFile>");
    EXPECT_EQ(settings.m_VolumeMain, 5);
    EXPECT_EQ(settings.m_GameSpeed, 14);
}

// With both files unreadable the defaults are written during Load, unlike a start from a readable
// fallback, which writes nothing until Save. The fallback's text stays as it is in both cases.
TEST_F(InitFileTest, NeitherFileReadsWritesTheDefaultsOverTheFirstPath)
{
    WriteAll(m_Path, "garbage");
    WriteAll(m_Fallback, "more garbage");
    CInitFile settings;
    settings.Load(Wide(m_Path), Wide(m_Fallback));
    EXPECT_EQ(settings.m_GameSpeed, 14);
    const std::string text = ReadAll(m_Path);
    EXPECT_EQ(Elements(text).size(), 133u);
    EXPECT_EQ(ElementText(text, "GameSpeed"), "14");
    EXPECT_EQ(ReadAll(m_Fallback), "more garbage");
}

TEST_F(InitFileTest, FallbackIsTheWorkingFolderEngineIni)
{
    const std::string work = m_Home.Path("work");
    std::filesystem::create_directories(work);
    WriteAll(work + "/engine.ini", "<InitFile><GameSpeed>4</GameSpeed></InitFile>");
    // The working folder belongs to the whole process. It is put back before the checks, because a
    // failing ASSERT leaves the function and would take the later tests along into this folder.
    // Save is called while the folder is still changed, so a save to the relative name would show
    // up in work/engine.ini.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(work);
    CInitFile settings;
    settings.Load(Wide(m_Path), CZQStringW("engine.ini"));
    const bool saved = settings.Save();
    std::filesystem::current_path(previous);

    EXPECT_EQ(settings.m_GameSpeed, 4);
    ASSERT_TRUE(saved);
    EXPECT_EQ(ElementText(ReadAll(m_Path), "GameSpeed"), "4");
    EXPECT_EQ(ReadAll(work + "/engine.ini"), "<InitFile><GameSpeed>4</GameSpeed></InitFile>");
}

TEST_F(InitFileTest, SaveReplacesTheFileThroughARename)
{
    CInitFile settings;
    settings.Load(Wide(m_Path), Wide(m_Fallback));
    const std::string before = ReadAll(m_Path);
    // A second name for the old file: a write in place would change it too.
    const std::string link = m_Home.Path("old.ini");
    // The link lies outside the config folder, so the listing at the end still expects a single
    // name. After a rename the settings path names a new file and the link keeps the old bytes.
    std::filesystem::create_hard_link(m_Path, link);

    settings.m_GameSpeed = 3;
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ElementText(ReadAll(m_Path), "GameSpeed"), "3");
    EXPECT_EQ(ReadAll(link), before);
    EXPECT_EQ(FolderEntries(m_Home.Path("config")), std::vector<std::string>{"Engine.ini"});
}

// Save does not create the folder of its path; it returns false and leaves the values in memory,
// so they are not lost with the failed write.
TEST_F(InitFileTest, SaveIntoAMissingFolderFailsAndKeepsTheMembers)
{
    CInitFile settings;
    settings.SetDefaults();
    settings.m_FilePath = Wide(m_Home.Path("missing/Engine.ini"));
    settings.m_GameSpeed = 3;
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(settings.m_GameSpeed, 3);
    EXPECT_FALSE(std::filesystem::exists(m_Home.Path("missing")));
}

TEST_F(InitFileTest, SaveThatCannotReplaceTheTargetFailsAndLeavesNoTemporaryFile)
{
    // A folder where the file should be: the final rename fails.
    const std::string target = m_Home.Path("config/Engine.ini");
    // A file can not be renamed over a directory, even an empty one, so the failure comes at the
    // last step, when the new content has been written. The listing then shows whether that
    // content was cleaned up.
    std::filesystem::create_directories(target);
    CInitFile settings;
    settings.SetDefaults();
    settings.m_FilePath = Wide(target);
    EXPECT_FALSE(settings.Save());
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(FolderEntries(m_Home.Path("config")), std::vector<std::string>{"Engine.ini"});
}

// In this mode Save returns true without touching the disk, so true does not mean that a file
// exists. The first half checks that an existing file stays unchanged, the second that a missing
// one is not created.
TEST_F(InitFileTest, BenchmarkModeWritesNothing)
{
    CInitFile settings;
    settings.Load(Wide(m_Path), Wide(m_Fallback));
    const std::string before = ReadAll(m_Path);
    settings.m_BenchmarkMode = 1;
    settings.m_GameSpeed = 3;
    settings.SetQualityValue(kWater, 0);
    EXPECT_TRUE(settings.Save());
    EXPECT_EQ(ReadAll(m_Path), before);

    CInitFile fresh;
    fresh.SetDefaults();
    fresh.m_BenchmarkMode = 1;
    fresh.m_FilePath = Wide(m_Home.Path("config/Other.ini"));
    EXPECT_TRUE(fresh.Save());
    EXPECT_FALSE(std::filesystem::exists(m_Home.Path("config/Other.ini")));
}

// Compares list 4 with presets 0 to 3 in turn and gives the first equal one, or 4 when none is
// equal. When presets 1 and 3 are the same, applying 3 is therefore detected as 1.
TEST_F(InitFileTest, DetectQualityLevelFindsTheFirstEqualPreset)
{
    CInitFile settings;
    settings.SetDefaults();
    for (int32 level = 0; level < 4; ++level) {
        settings.ApplyQualityPreset(level);
        EXPECT_EQ(settings.DetectQualityLevel(), level);
    }
    settings.SetQualityValue(kWater, 99);
    EXPECT_EQ(settings.DetectQualityLevel(), 4);
    // Two equal presets: the first one counts.
    settings.m_Presets[3] = settings.m_Presets[1];
    settings.ApplyQualityPreset(3);
    EXPECT_EQ(settings.DetectQualityLevel(), 1);
}

TEST_F(InitFileTest, ApplyQualityPresetIgnoresLevelsOutsideThePresets)
{
    CInitFile settings;
    settings.SetDefaults();
    // The 42 makes list 4 differ from the presets, so a level that is wrongly accepted would
    // change it visibly. Level 4 is the values in use themselves and so counts as outside too.
    settings.SetQualityValue(kWater, 42);
    const std::vector<int32> before = settings.m_Presets[4];
    for (int32 level : {-1, 4, 5, 1000, -2147483647 - 1}) {
        settings.ApplyQualityPreset(level);
        EXPECT_EQ(settings.m_Presets[4], before) << level;
    }
    settings.ApplyQualityPreset(0);
    EXPECT_EQ(settings.m_Presets[4], kPresets[0]);
    // A copy: changing the values in use leaves the preset alone.
    settings.SetQualityValue(kWater, 42);
    EXPECT_EQ(settings.m_Presets[0], kPresets[0]);
}

// Indices 0 and 19 are the two ends of the valid range. Beyond them a write changes none of the
// five lists and a read gives 0.
TEST_F(InitFileTest, QualityValueAccessStaysInsideTheTwentyIndices)
{
    CInitFile settings;
    settings.SetDefaults();
    settings.SetQualityValue(0, 11);
    settings.SetQualityValue(19, 12);
    EXPECT_EQ(settings.GetQualityValue(0), 11);
    EXPECT_EQ(settings.GetQualityValue(19), 12);
    const auto before = settings.m_Presets;
    settings.SetQualityValue(20, 5);
    settings.SetQualityValue(-1, 5);
    EXPECT_EQ(settings.m_Presets, before);
    EXPECT_EQ(settings.GetQualityValue(20), 0);
    EXPECT_EQ(settings.GetQualityValue(-1), 0);
}

// A stored ratio other than zero is returned as it is, even a negative one. Zero means that it is
// worked out from the screen size: 1600 by 1200 gives about 1.333. With a height of 0 the division
// is not possible and 1.25 is returned.
TEST_F(InitFileTest, AspectRatioRule)
{
    struct SCase
    {
        float m_Aspect;
        int32 m_X;
        int32 m_Y;
        float m_Expected;
    } cases[] = {
        {0.0f, 1600, 1200, 1600.0f / 1200.0f},
        {0.0f, 1920, 1080, 1920.0f / 1080.0f},
        {1.75f, 1600, 1200, 1.75f},
        {-2.0f, 1600, 1200, -2.0f},
        {0.0f, 1600, 0, 1.25f},
        {0.0f, 0, 0, 1.25f},
    };
    CInitFile settings;
    for (const SCase& c : cases) {
        settings.m_AspectRatio = c.m_Aspect;
        settings.m_ScreenXSize = c.m_X;
        settings.m_ScreenYSize = c.m_Y;
        EXPECT_FLOAT_EQ(settings.GetAspectRatio(), c.m_Expected) << c.m_Aspect << " " << c.m_X << "x" << c.m_Y;
    }
}

// Zero and below mean one thread, 1 means as many as there are processors, and from 2 on the
// number is taken literally, even above the processor count: with 6 processors, 1 gives 6 and 64
// stays 64.
TEST_F(InitFileTest, ThreadCountAndProcessorText)
{
    struct SCase
    {
        int32 m_Multithreading;
        int32 m_Expected;
    } cases[] = {{-5, 1}, {0, 1}, {1, 6}, {2, 2}, {3, 3}, {64, 64}};
    CInitFile settings;
    settings.m_ProcessorCount = 6;
    for (const SCase& c : cases) {
        settings.m_Multithreading = c.m_Multithreading;
        EXPECT_EQ(settings.GetThreadCount(), c.m_Expected) << c.m_Multithreading;
    }
    // The first number of the text is the processor count and the second the result of the thread
    // rule, so switching to 0 changes the used number from 2 to 1 while the detected one stays.
    settings.m_ProcessorCount = 2;
    settings.m_Multithreading = 1;
    EXPECT_TRUE(settings.GetProcessorCountText() == "detected: 2, used: 2");
    settings.m_Multithreading = 0;
    EXPECT_TRUE(settings.GetProcessorCountText() == "detected: 2, used: 1");
}

TEST_F(InitFileTest, RenderQualityRecordDefaults)
{
    const RenderQualitySettings record;
    EXPECT_EQ(record.m_Antialiasing, 0);
    EXPECT_EQ(record.m_Effects, 0);
    EXPECT_EQ(record.m_TerrainRenderMode, 0);
    EXPECT_EQ(record.m_ObjectLOD, 2);
    EXPECT_EQ(record.m_Value, -1);
    // The record keeps each distance together with its square, here 3600, 1600 and 900, so a
    // changed distance needs its square changed with it.
    const float distances[3] = {60.0f, 40.0f, 30.0f};
    for (int32 k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(record.m_Distances[k], distances[k]);
        EXPECT_FLOAT_EQ(record.m_DistancesSquared[k], distances[k] * distances[k]);
    }
    EXPECT_FLOAT_EQ(record.m_Factors[0], 1.0f);
    EXPECT_FLOAT_EQ(record.m_Factors[1], 0.55f);
    EXPECT_FLOAT_EQ(record.m_FarDistances[0], 60.0f);
    EXPECT_FLOAT_EQ(record.m_FarDistances[1], 10.0f);
    EXPECT_FLOAT_EQ(record.m_FarDistancesSquared[0], 3600.0f);
    EXPECT_FLOAT_EQ(record.m_FarDistancesSquared[1], 100.0f);
}

TEST_F(InitFileTest, FillRenderQualityTakesTheValuesInUse)
{
    CInitFile settings;
    settings.SetDefaults();
    for (int32 i = 0; i < 20; ++i) {
        // Each index gets a number of its own, so two members filled from each other's index are
        // noticed: m_Water must be 119 and m_Shadows 116.
        settings.SetQualityValue(i, 100 + i);
        // The presets must not be what is copied.
        settings.m_Presets[0][i] = -1;
    }
    settings.m_RE_Cloud = 7;
    settings.m_RE_Framebuffer_Refraction = 8;
    settings.m_RE_TerrainRenderMode = 9;

    RenderQualitySettings record;
    // These members have no source in the settings. They are set to other values first to show
    // that filling puts the whole record back to its defaults and does not just overwrite the
    // quality members.
    record.m_Value = 55;
    record.m_Distances[1] = 1.0f;
    record.m_DistancesSquared[2] = 1.0f;
    record.m_Factors[1] = 9.0f;
    settings.FillRenderQuality(record);

    // Pairs each member with the quality index it is filled from; the twenty indices appear once
    // each. The cloud, framebuffer refraction and terrain render mode are checked apart, since
    // they come from keys of their own and not from the lists.
    const std::pair<int32, int32> fields[] = {
        {record.m_Antialiasing, 2},     {record.m_Water, 19},           {record.m_Reflection, 13},
        {record.m_Refraction, 14},      {record.m_Shadows, 16},         {record.m_Force, 6},
        {record.m_Terrain, 17},         {record.m_TextureManager, 18},  {record.m_Lighting, 7},
        {record.m_Borderline, 3},       {record.m_Scattering, 15},      {record.m_PostEffects, 12},
        {record.m_NormalMapping, 10},   {record.m_ParallaxMapping, 11}, {record.m_Anisotropic, 1},
        {record.m_AlphaToCoverage, 0},  {record.m_Influence, 8},        {record.m_Cloth, 4},
        {record.m_Effects, 5},          {record.m_ObjectLOD, 9},
    };
    for (const auto& field : fields) {
        EXPECT_EQ(field.first, 100 + field.second) << "quality index " << field.second;
    }
    EXPECT_EQ(record.m_Cloud, 7);
    EXPECT_EQ(record.m_FramebufferRefraction, 8);
    EXPECT_EQ(record.m_TerrainRenderMode, 9);
    EXPECT_EQ(record.m_Value, -1);
    EXPECT_FLOAT_EQ(record.m_Distances[1], 40.0f);
    EXPECT_FLOAT_EQ(record.m_DistancesSquared[2], 900.0f);
    // The factors are the record's own defaults, not what it held before.
    EXPECT_FLOAT_EQ(record.m_Factors[1], 0.55f);
}

TEST_F(InitFileTest, LanguageDefaultComesFromTheMachineStoreLowerCased)
{
    {
        // The store has no language yet, so the default is eng. The scope ends this object before
        // the store is changed.
        CInitFile settings;
        settings.SetDefaults();
        EXPECT_TRUE(settings.m_LanguageTAG == "eng");
    }
    ASSERT_NE(*GetMachineRegistryKey(), nullptr);
    ASSERT_TRUE(WriteRegistryString(*GetMachineRegistryKey(), u"LANGUAGE", CZQStringW("POL")));
    // Closes the key that was used for writing, so the next object opens the store anew and has to
    // find the value there.
    CloseRegistryKeys();

    CInitFile settings;
    settings.Load(Wide(m_Path), Wide(m_Fallback));
    EXPECT_TRUE(settings.m_LanguageTAG == "pol");
    EXPECT_EQ(ElementText(ReadAll(m_Path), "LanguageTAG"), "pol");

    // A file's own language wins over the store.
    CInitFile fromFile;
    // The language from a file keeps its capital letter: lower-casing applies to the value from
    // the store, POL to pol, and not to the text of the key.
    LoadText(fromFile, "<InitFile><LanguageTAG>Fra</LanguageTAG></InitFile>");
    EXPECT_TRUE(fromFile.m_LanguageTAG == "Fra");
}

} // namespace
