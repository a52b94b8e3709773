/*
 * Checks how a command line becomes tokens, how a switch maps to a numeric kind, and what the
 * values then change. The tests build a CMyCmd from a line and inspect its tokens, query one
 * value, feed single tokens to ParseParam, or run ApplyAll. A switch that takes values can set the
 * pending kind, and plain tokens after it go to that kind. The effects land outside the command
 * object, in the settings, g_GameCreateParameters and the process's archive set, so tests that
 * depend on these first bring them to a known state.
 */
#include "app/MyCmd.h"

#include "AppTestSupport.h"
#include "Game/GameCreateParameters.h"
#include "Game/Island/Island.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "engine/files/ResFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> Tokens(const char* line)
{
    CMyCmd cmd(nullptr, line);
    std::vector<std::string> out;
    for (const CZQString& token : cmd.GetTokens()) {
        out.emplace_back(token.GetString());
    }
    return out;
}

struct STokenCase
{
    const char* m_Line;
    std::vector<std::string> m_Tokens;
};

TEST(MyCmdTokens, SplitsOnSpacesAndQuotes)
{
    // Runs of spaces give no empty tokens, and an empty pair of quotes gives none either, so a
    // token's index can differ from the argument's position: in the line with the empty quotes, a
    // is at index 0.
    const STokenCase cases[] = {
        {"game", {"game"}},
        {"game /novideo", {"game", "/novideo"}},
        {"a  b   c", {"a", "b", "c"}},
        {"   a", {"a"}},
        {"a   ", {"a"}},
        {"", {}},
        {"    ", {}},
        {"\"C:\\Program Files\\Q\\game.exe\" /zqa x.zqa", {"C:\\Program Files\\Q\\game.exe", "/zqa", "x.zqa"}},
        // A quoted token at the end meets the space appended to the line.
        {"a \"b c\"", {"a", "b c"}},
        // A quote only ends the token when a space follows it.
        {"\"a\"b c\" d", {"a\"b c", "d"}},
        // A quote inside a token does not group.
        {"a\"b c\"", {"a\"b", "c\""}},
        {"\"\" a", {"a"}},
        // An unclosed quote runs to the end of the line.
        {"a \"b c", {"a", "b c"}},
        {"a \"", {"a"}},
        // Only the space separates.
        {"a\tb", {"a\tb"}},
    };
    for (const STokenCase& c : cases) {
        EXPECT_EQ(Tokens(c.m_Line), c.m_Tokens) << "line: [" << c.m_Line << "]";
    }
}

TEST(MyCmdTokens, ParseCommandLineReplacesTheTokens)
{
    CMyCmd cmd(nullptr, "a b c");
    cmd.ParseCommandLine("d");
    ASSERT_EQ(cmd.GetTokens().size(), 1u);
    EXPECT_STREQ(cmd.GetTokens()[0].GetString(), "d");
    cmd.ParseCommandLine(nullptr);
    EXPECT_TRUE(cmd.GetTokens().empty());
}

TEST(MyCmdTokens, BuiltLineGivesTheArgumentsBack)
{
    const char* argv[] = {"/opt/quor 4/Quor4", "/benchmarkinitpath", "/tmp/my settings", "/novideo"};
    const CZQString line = BuildCommandLineText(4, argv);
    EXPECT_STREQ(line.GetString(), "\"/opt/quor 4/Quor4\" /benchmarkinitpath \"/tmp/my settings\" /novideo");
    EXPECT_EQ(Tokens(line.GetString()),
              (std::vector<std::string>{"/opt/quor 4/Quor4", "/benchmarkinitpath", "/tmp/my settings", "/novideo"}));
}

TEST(MyCmdKinds, SwitchesHaveTheirKindsWithoutCase)
{
    // The whole token is compared, slash included, so /zqa2 and zqa have kind 0. Kind 0 does not
    // mean without effect: /novideo, /compilegui and /getbuildinfo act although they have it.
    // /join and /connect share kind 6.
    const struct
    {
        const char* m_Token;
        int32 m_Kind;
    } cases[] = {
        {"/netcount", 2},           {"/client", 3},           {"/name", 4},
        {"/ini", 5},                {"/join", 6},             {"/CONNECT", 6},
        {"/quality", 7},            {"/playerinfos", 8},      {"/disasters", 9},
        {"/easymode", 10},          {"/Level", 11},           {"/randommap", 12},
        {"/campaign", 13},          {"/scenario", 14},        {"/ZQA", 15},
        {"/benchmark", 16},         {"/benchmarkinitpath", 17}, {"/BenchmarkQuality", 18},
        {"/benchmarkdxversion", 19}, {"/demolitionreturn", 20}, {"/InitialPeaceTreaty", 21},
        {"/CorsairStrength", 22},   {"/StartWithKontor", 23}, {"/startships", 24},
        {"/StartCredit", 25},       {"/StartHonour", 26},     {"/StartItems", 27},
        {"/DiscoverMap", 28},
        // Only the query knows "/script"; switches without values and
        // anything else have kind 0.
        {"/script", 0},             {"/novideo", 0},          {"/compilegui", 0},
        {"/getbuildinfo", 0},       {"/zqa2", 0},             {"zqa", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMyCmd::KindOf(c.m_Token), c.m_Kind) << c.m_Token;
    }
}

TEST(MyCmdQuery, FindsTheValueAfterTheFirstSwitchOfTheKind)
{
    const struct
    {
        const char* m_Line;
        int32 m_Kind;
        bool m_Found;
        const char* m_Value;
    } cases[] = {
        {"game /benchmarkinitpath C:\\x", 17, true, "C:\\x"},
        {"game /BENCHMARKINITPATH C:\\x", 17, true, "C:\\x"},
        {"game /benchmarkinitpath \"C:\\my folder\\with spaces\" /novideo", 17, true, "C:\\my folder\\with spaces"},
        {"game /benchmarkinitpath a /benchmarkinitpath b", 17, true, "a"},
        // The next token is taken whatever it is.
        {"game /benchmarkinitpath /novideo", 17, true, "/novideo"},
        {"game /benchmarkinitpath", 17, false, ""},
        {"game /novideo", 17, false, ""},
        {"game /script run.txt", 1, true, "run.txt"},
        {"game /level a.www", 11, true, "a.www"},
    };
    for (const auto& c : cases) {
        CMyCmd cmd(nullptr, c.m_Line);
        // The starting text shows that a failed query leaves the caller's string alone. The query
        // takes the first match, while ApplyAll lets later values replace earlier ones for
        // switches such as /benchmarkdxversion.
        CZQString value("untouched");
        EXPECT_EQ(cmd.QueryValue(c.m_Kind, value), c.m_Found) << c.m_Line;
        EXPECT_STREQ(value.GetString(), c.m_Found ? c.m_Value : "untouched") << c.m_Line;
    }
}

// The switches that change the settings, on a settings object of known state.
class MyCmdSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The start values differ from what the switches write, so a change is visible: the intro
        // flag starts at 1 because /novideo clears it, the benchmark mode at 0 because /benchmark
        // sets it.
        m_Settings.m_PlayVideos = 1;
        m_Settings.m_BenchmarkMode = 0;
        m_Settings.m_RE_VSync = 1;
        m_Settings.m_EnableSmoothLoading = 1;
        m_Settings.m_VolumeSpeech = 500;
        m_Settings.m_VolumeMsg = 400;
        m_Settings.m_DirectXVersion = 0;
        for (int32 column = 0; column < 5; ++column) {
            m_Settings.m_Presets[column].assign(20, 0);
            for (int32 i = 0; i < 20; ++i) {
                // Every cell gets its own number, for example column 3, index 7 holds 307, so a
                // copied column shows where it came from. Column 4 holds the values in use.
                m_Settings.m_Presets[column][i] = column * 100 + i;
            }
        }
    }

    void Apply(const char* line)
    {
        // The settings object is not passed in; the command reaches the fixture's m_Settings by
        // itself, so that object has to exist before this runs.
        CMyCmd cmd(nullptr, line);
        cmd.ApplyAll();
    }

    CInitFile m_Settings;
};

TEST_F(MyCmdSettings, NoVideoInAnyCaseClearsTheIntroFlag)
{
    for (const char* line : {"game /novideo", "game /NOVIDEO", "game /NoVideo"}) {
        // Without this reset the first spelling's 0 would let the later spellings pass unnoticed.
        m_Settings.m_PlayVideos = 1;
        Apply(line);
        EXPECT_EQ(m_Settings.m_PlayVideos, 0) << line;
    }
}

TEST_F(MyCmdSettings, BenchmarkSetsTheModeAndSilencesTheRun)
{
    Apply("game /benchmark");
    EXPECT_EQ(m_Settings.m_BenchmarkMode, 1);
    EXPECT_EQ(m_Settings.m_RE_VSync, 0);
    EXPECT_EQ(m_Settings.m_EnableSmoothLoading, 0);
    EXPECT_EQ(m_Settings.m_VolumeSpeech, 0);
    EXPECT_EQ(m_Settings.m_VolumeMsg, 0);
    EXPECT_EQ(m_Settings.m_PlayVideos, 1);
    EXPECT_EQ(m_Settings.m_DirectXVersion, 0);
}

TEST_F(MyCmdSettings, DirectXVersionTakesTheLastValue)
{
    const struct
    {
        const char* m_Line;
        int32 m_Version;
    } cases[] = {
        {"game /benchmarkdxversion 10", 10},
        {"game /BenchmarkDXVersion 9", 9},
        {"game /benchmarkdxversion 9 10", 10},
        {"game /benchmarkdxversion 10abc", 10},
        {"game /benchmarkdxversion abc", 0},
        {"game /benchmarkdxversion", 7},
        {"game 10", 7},
        // The value belongs to the switch before it.
        {"game /benchmarkdxversion /benchmarkquality 10", 7},
    };
    for (const auto& c : cases) {
        // 7 appears in no line, so finding it afterwards means no value was applied, which differs
        // from the 0 that abc gives. Digits are read up to the first other character: 10abc gives
        // 10.
        m_Settings.m_DirectXVersion = 7;
        Apply(c.m_Line);
        EXPECT_EQ(m_Settings.m_DirectXVersion, c.m_Version) << c.m_Line;
    }
}

TEST_F(MyCmdSettings, QualityAppliesThePresetToTheValuesInUse)
{
    Apply("game /benchmarkquality 1");
    EXPECT_EQ(m_Settings.m_Presets[4], m_Settings.m_Presets[1]);
    // Both values are applied in turn: preset 3 is copied first, then preset 0 over it, so index 0
    // of the values in use ends at 0.
    Apply("game /benchmarkquality 3 0");
    EXPECT_EQ(m_Settings.m_Presets[4], m_Settings.m_Presets[0]);
}

TEST_F(MyCmdSettings, QualityOutsideThePresetsLeavesTheValuesInUse)
{
    const std::vector<int32> before = m_Settings.m_Presets[4];
    for (const char* line : {"game /benchmarkquality 9", "game /benchmarkquality -1", "game /benchmarkquality 4"}) {
        Apply(line);
        EXPECT_EQ(m_Settings.m_Presets[4], before) << line;
    }
}

TEST_F(MyCmdSettings, OtherSwitchesChangeNothing)
{
    // Only the settings object is checked here. /DemolitionReturn still writes to process-wide
    // state, which is why the test of that state resets it first.
    Apply("game /netcount 4 /client /name Bob /ini x.ini /join 1.2.3.4 /connect h /quality 3 /playerinfos p "
          "/disasters 1 /easymode 1 /randommap r /campaign c /scenario s /script s.txt /DemolitionReturn 1 "
          "/StartCredit 99 /DiscoverMap 1 /unknown 3");
    EXPECT_EQ(m_Settings.m_PlayVideos, 1);
    EXPECT_EQ(m_Settings.m_BenchmarkMode, 0);
    EXPECT_EQ(m_Settings.m_DirectXVersion, 0);
    EXPECT_EQ(m_Settings.m_RE_VSync, 1);
    EXPECT_EQ(m_Settings.m_Presets[4][0], 400);
}

TEST(MyCmdPending, SwitchesSetThePendingKind)
{
    CMyCmd cmd(nullptr, "");
    // One command object takes all rows, so their order matters. Plain values and the switches
    // /benchmark and /novideo keep the pending kind: after /zqa it stays 15 through x.zqa and
    // /benchmark until /level makes it 11. /script becomes pending kind 1 although KindOf gives it
    // 0.
    const struct
    {
        const char* m_Token;
        int32 m_Pending;
    } steps[] = {
        {"game", 0},      {"/zqa", 15},         {"x.zqa", 15},  {"/benchmark", 15},
        {"/level", 11},   {"/join", 6},         {"/script", 1}, {"/benchmarkinitpath", 17},
        {"/novideo", 17}, {"/benchmarkquality", 18}, {"/benchmarkdxversion", 19},
    };
    for (const auto& step : steps) {
        cmd.ParseParam(step.m_Token);
        EXPECT_EQ(cmd.GetPendingKind(), step.m_Pending) << step.m_Token;
    }
}

TEST(MyCmdLevel, LevelValuesGoToTheGameCreateParameters)
{
    g_GameCreateParameters = CGameCreateParameters();
    {
        CMyCmd cmd(nullptr, "game /level first.www second.www");
        cmd.ApplyAll();
    }
    EXPECT_TRUE(g_GameCreateParameters.m_LevelFilename == CZQStringW(u"second.www"));
    EXPECT_FALSE(g_GameCreateParameters.m_RandomMap);

    {
        // Each argument equals its position, so the checks show which positions are read: the
        // second for the world size, the fourth for the seed, the eighth and ninth for corsairs
        // and neutral buildings.
        CMyCmd cmd(nullptr, "game /LEVEL randommap(1,2,3,4,5,6,7,8,9)");
        cmd.ApplyAll();
    }
    EXPECT_TRUE(g_GameCreateParameters.m_RandomMap);
    // The settings the text carries as they are: world size, seed, corsairs
    // and neutral buildings.
    EXPECT_EQ(g_GameCreateParameters.m_WorldSize, 2);
    EXPECT_EQ(g_GameCreateParameters.m_Seed, 4);
    EXPECT_EQ(g_GameCreateParameters.m_CorsairStrength, 8);
    EXPECT_EQ(g_GameCreateParameters.m_NeutralBuildingAmount, 9);

    // Quotes around the value are dropped before the text is read.
    CMyCmd cmd(nullptr, "");
    // ParseParam is called directly because the tokenizer would already have taken these quotes
    // off.
    cmd.ParseParam("/level");
    cmd.ParseParam("\"RandomMap(9,8,7,6,5,4,3,2,1)\"");
    EXPECT_TRUE(g_GameCreateParameters.m_RandomMap);
    EXPECT_EQ(g_GameCreateParameters.m_WorldSize, 8);
    // /level is still pending, so a further value needs no switch; a plain file name turns the
    // random map off again.
    cmd.ParseParam("\"maps\\quoted.www\"");
    EXPECT_FALSE(g_GameCreateParameters.m_RandomMap);
    EXPECT_TRUE(g_GameCreateParameters.m_LevelFilename == CZQStringW(u"maps\\quoted.www"));
    g_GameCreateParameters = CGameCreateParameters();
}

TEST(MyCmdDemolitionReturn, TheValueSetsTheGamesRefundMode)
{
    // The full refund belongs to the default parameters; an earlier test may have left another
    // value, so the reset comes first.
    g_GameCreateParameters = CGameCreateParameters();
    EXPECT_EQ(CIsland::GetDemolitionRefundMode(), REFUND_FULL);
    {
        CMyCmd cmd(nullptr, "game /DemolitionReturn 1");
        cmd.ApplyAll();
    }
    EXPECT_EQ(CIsland::GetDemolitionRefundMode(), REFUND_HALF);
    {
        CMyCmd cmd(nullptr, "game /demolitionreturn 0 /level x.www");
        cmd.ApplyAll();
    }
    EXPECT_EQ(CIsland::GetDemolitionRefundMode(), REFUND_NONE);
    g_GameCreateParameters = CGameCreateParameters();
}

// "/zqa" mounts into the process's archive set; each test starts and ends
// with an empty set.
class MyCmdArchives : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CResFile::GetInstance()->UnmountAll();
        for (const char* name : {"a.zqa", "b.zqa", "c.zqa"}) {
            // The three archives hold the same entry name with different text, so reading
            // data/x.txt tells which archive answered.
            const std::string text = std::string("member of ") + name;
            ASSERT_TRUE(CResFile::WriteContainerEntry(m_Folder.Path(name).c_str(), "data/x.txt",
                                                      reinterpret_cast<const BYTE*>(text.data()),
                                                      static_cast<uint32>(text.size()), 0));
        }
    }
    // Runs before m_Folder is destroyed, so the archives are unmounted before the folder object
    // that holds them ends.
    void TearDown() override { CResFile::GetInstance()->UnmountAll(); }

    std::vector<std::string> Mounted()
    {
        std::vector<std::string> names;
        CZQString name;
        // Follows the set's own order, which the mounting tests compare, and drops the folder part
        // so that plain names can be compared. An empty set gives an empty list.
        for (bool more = CResFile::GetInstance()->GetFirstArchive(name); more;
             more = CResFile::GetInstance()->GetNextArchive(name)) {
            names.emplace_back(std::filesystem::path(name.GetString()).filename().string());
        }
        return names;
    }

    void Apply(const std::string& line)
    {
        // A path with a space in it must arrive quoted in line, or the tokenizer splits it into
        // two values.
        CMyCmd cmd(nullptr, line.c_str());
        cmd.ApplyAll();
    }

    std::string P(const char* name) { return m_Folder.Path(name); }

    CAppTempFolder m_Folder;
};

TEST_F(MyCmdArchives, MountsEveryValueInOrder)
{
    Apply("game /zqa " + P("b.zqa") + " " + P("a.zqa"));
    EXPECT_EQ(Mounted(), (std::vector<std::string>{"b.zqa", "a.zqa"}));
}

TEST_F(MyCmdArchives, MountsAfterMountingWasFinished)
{
    ASSERT_TRUE(CResFile::GetInstance()->Mount(P("c.zqa").c_str()));
    CResFile::GetInstance()->FinishMounting();
    Apply("game /ZQA " + P("a.zqa"));
    EXPECT_EQ(Mounted(), (std::vector<std::string>{"c.zqa", "a.zqa"}));
    std::vector<BYTE> data;
    ASSERT_TRUE(CResFile::GetInstance()->ReadEntry("data/x.txt", data));
    // Both archives hold this entry; the text read is that of a.zqa, so the archive mounted later
    // wins over the earlier one.
    EXPECT_EQ(std::string(data.begin(), data.end()), "member of a.zqa");
}

TEST_F(MyCmdArchives, OnlyValuesOfTheSwitchAreMounted)
{
    // The program path is a value of no switch; a missing archive is skipped;
    // a value after another switch belongs to that switch.
    Apply(P("c.zqa") + " /zqa " + P("missing.zqa") + " " + P("a.zqa") + " /join " + P("b.zqa"));
    EXPECT_EQ(Mounted(), (std::vector<std::string>{"a.zqa"}));
}

TEST_F(MyCmdArchives, BenchmarkKeepsThePendingArchives)
{
    // /benchmark leaves the pending kind at /zqa, so b.zqa is still mounted as its value.
    Apply("game /zqa " + P("a.zqa") + " /benchmark " + P("b.zqa"));
    EXPECT_EQ(Mounted(), (std::vector<std::string>{"a.zqa", "b.zqa"}));
}

TEST_F(MyCmdArchives, QuotedArchivePathWithSpaces)
{
    const std::string spaced = P("with space.zqa");
    std::filesystem::copy_file(P("a.zqa"), spaced);
    Apply("game /zqa \"" + spaced + "\"");
    EXPECT_EQ(Mounted(), (std::vector<std::string>{"with space.zqa"}));
}

TEST(MyCmdBuildInfo, VersionTextOfTheBuildCounter)
{
    // The old text must be replaced, not added to. A new build counter has to be entered in both
    // checks here and in the pattern of the death test below.
    CZQStringW text(u"old");
    CMainControl::GetBuildCounterString(text);
    EXPECT_TRUE(text == CZQStringW(u"v1.03.3650"));
    EXPECT_EQ(CMainControl::GetBuildCounter(), 3650);
}

TEST(MyCmdExitDeathTest, GetBuildInfoShowsTheVersionAndEndsWithZero)
{
    // In this style the child starts the test program anew and runs this test up to the death
    // statement, so the lines before it, the environment setting included, take effect there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Headless, the box is text on standard error and waits for nobody.
    CScopedEnv headless("QUOR_HEADLESS", std::string("1"));
    // The exit with 5 is reached only if ApplyAll returns; the expected status 0 therefore shows
    // that the switch itself ended the process. The pattern is matched against standard error.
    EXPECT_EXIT(
        {
            CMyCmd cmd(nullptr, "game /GetBuildInfo /novideo");
            cmd.ApplyAll();
            std::exit(5);
        },
        ::testing::ExitedWithCode(0), "BuildInfo.*v1\\.03\\.3650");
}

TEST(MyCmdExitDeathTest, CompileGuiEndsWithZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The change of the current folder and the settings object stay within the child, so the
    // parent keeps its working directory.
    EXPECT_EXIT(
        {
            // A folder where the cache can be written: the status says it was.
            // The child's exit removes it.
            CAppTempFolder folder;
            std::filesystem::create_directories(folder.Path("data/config/gui"));
            std::filesystem::current_path(folder.Path());
            CInitFile settings;
            CMyCmd cmd(nullptr, "game /compilegui");
            cmd.ApplyAll();
            std::exit(5);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
