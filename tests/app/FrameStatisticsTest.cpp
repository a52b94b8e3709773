// The frame statistics on their own: frames timed under a manual clock, the
// summary's rates, the CSV's samples, the result pair in the benchmark
// folder, the overlay's texts and debug channel 13.
#include "app/FrameStatistics.h"
#include "Game/GameCreateParameters.h"
#include "al/ALImplementation.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/UserFolders.h"
#include "engine/services/SocketManager.h"
#include "engine/services/SystemInfo.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/LocalTime.h"
#include "platform/WideString.h"
#include "tests/Game/Ablauf/TriggerDebuggerPeer.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// FixedLocalTime reads this at each call, so a test sets the time of a later stop simply by
// assigning here. SetUp puts it back to 14:05:09 on 3 March 2010 before each test, which is where
// the result names in the checks come from.
Platform::SLocalTime g_Now;

bool FixedLocalTime(Platform::SLocalTime& out)
{
    out = g_Now;
    return true;
}

// A layer whose render side reported its device.
class CDeviceLayer : public CALImplementation
{
public:
    CDeviceLayer()
    {
        // The last letter lies outside ASCII on purpose: the summary is expected to hold it as the
        // single byte E4, where UTF-8 would need two bytes.
        const std::u16string name = u"Test Adapter \u00E4";
        std::copy(name.begin(), name.end(), m_DeviceInfo.m_AdapterDescription);
        m_DeviceInfo.m_VideoMemoryMB = 512;
        // Both versions reach the summary as whole numbers. The 4.9 tells cutting from rounding:
        // the expected line is "Shader: 4", not 5.
        m_DeviceInfo.m_Direct3DVersion = 10.0f;
        m_DeviceInfo.m_ShaderModel = 4.9f;
    }
};

// Binary mode keeps each CR LF as written, so the checks can compare line ends too. A file that
// can not be opened gives an empty string, and the comparison then fails instead of throwing.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everything the statistics take from outside is pinned here: level name, local time, clock and
// channel state. Parameters, time source and channel are shared by the whole process, so SetUp
// sets them and TearDown undoes them; otherwise one test would leak into the next.
class FrameStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The statistics of a test take no channel unless the test opens one.
        CSocketManager::Instance()->SetChannelEnabled(CFrameStatistics::kChannel, false);
        g_GameCreateParameters = CGameCreateParameters();
        // The base name of this path, "bench", begins the result names, and the whole path appears
        // in the summary's level line.
        g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"data/maps/bench.www"));
        g_Now = {2010, 3, 3, 14, 5, 9};
        Platform::SetLocalTimeSource(&FixedLocalTime);
    }
    void TearDown() override
    {
        Platform::SetLocalTimeSource(nullptr);
        g_GameCreateParameters = CGameCreateParameters();
        CSocketManager::Instance()->SetChannelEnabled(CFrameStatistics::kChannel, false);
    }

    // One step at each clock time.
    void StepAt(CFrameStatistics& statistics, const std::vector<int64>& times)
    {
        // The clock is set before each Update, so a frame time is exactly the difference of two
        // neighbouring entries. The statistics see this clock because m_ScopedClock installs it
        // for the life of the fixture.
        for (const int64 time : times) {
            m_Clock.m_Ms = time;
            statistics.Update();
        }
    }
    // A recording of the frame times, steps starting at the clock time start.
    void Record(CFrameStatistics& statistics, const std::vector<int32>& frames, int64 start = 1000)
    {
        // The times are a running sum: {16, 16, 20} from 1000 steps at 1000, 1016, 1032 and 1052.
        // The extra first step only marks the start, and an empty list still makes that one step.
        // Recording stays on afterwards, so a caller that wants results has to stop it.
        statistics.SetRecording(true);
        std::vector<int64> times {start};
        for (const int32 frame : frames)
            times.push_back(times.back() + frame);
        StepAt(statistics, times);
    }
    // Asking for the path does not create the folder, so tests can use it to check that nothing
    // was written.
    std::filesystem::path BenchmarkFolder() const
    {
        return Platform::ToNativePath(GetBenchmarkFolder(CMainControl::GetDocumentsFolderName()).GetString());
    }
    static std::string Native(const CZQStringW& path) { return Platform::ToNativePath(path.GetString()); }

    // The order of these members matters. m_ScopedClock holds the address of m_Clock and so must
    // come after it, to be built later and destroyed first. m_Layer belongs to the fixture, so it
    // outlives the statistics a test body creates and points at it.
    CTempHome m_Home;
    CManualClock m_Clock {0};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    CDeviceLayer m_Layer;
};

struct SRecording
{
    const char* m_Name;
    std::vector<int32> m_Frames;
    int32 m_Count;
    // Minimum, maximum and average rate.
    int32 m_Rates[3];
    // Minutes and seconds, with whole hours left out: 75 s gives 01:15 and 61 minutes give 01:00.
    const char* m_Duration;
};

// The summary's result lines over frame-time lists, with the zero-time rule.
TEST_F(FrameStatisticsTest, TheSummaryGivesTheRatesAndTheDurationOfTheRecording)
{
    // Rates are 1000 divided by a frame time and cut to a whole number. The longest frame gives
    // the minimum and the shortest the maximum. In "mixed", 40 ms gives 25, 10 ms gives 100 and
    // the mean of 25 ms gives 40. A time of 0 counts as 1000 fps, yet an empty recording answers 0
    // for all three, so it needs a case of its own.
    const SRecording cases[] = {
        {"two frames of 16 ms", {16, 16}, 2, {62, 62, 62}, "00:00"},
        {"mixed", {10, 40, 25}, 3, {25, 100, 40}, "00:00"},
        // Rates under 1 fps cut to 0.
        {"75 s", {75000}, 1, {0, 0, 0}, "01:15"},
        {"61 minutes", {61 * 60000}, 1, {0, 0, 0}, "01:00"},
        {"a frame of 0 ms", {0, 20}, 2, {50, 1000, 100}, "00:00"},
        {"only 0 ms", {0, 0}, 2, {1000, 1000, 1000}, "00:00"},
        {"empty", {}, 0, {0, 0, 0}, "00:00"},
    };
    for (const SRecording& c : cases) {
        CFrameStatistics statistics;
        statistics.SetLayer(&m_Layer);
        Record(statistics, c.m_Frames);
        ASSERT_TRUE(statistics.IsRecording()) << c.m_Name;
        // The stop writes the files, so the layer has to be set before it. The frame times stay
        // readable until the next start.
        statistics.SetRecording(false);
        EXPECT_FALSE(statistics.IsRecording());
        EXPECT_EQ(statistics.GetFrameTimes(), c.m_Frames) << c.m_Name;
        // The result path carries no ending; ".txt" and ".csv" are added to it for the two files.
        const std::string summary = ReadFile(Native(statistics.GetResultPath()) + ".txt");
        std::string expected = "\tDuration: " + std::string(c.m_Duration) + "\r\n\tFrame count: " +
                               std::to_string(c.m_Count) + "\r\n";
        expected += "\tMinimum fps: " + std::to_string(c.m_Rates[0]) + "\r\n\tMaximum fps: " +
                    std::to_string(c.m_Rates[1]) + "\r\n\tAverage fps: " + std::to_string(c.m_Rates[2]) + "\r\n";
        // The headings on both sides are part of the search, so an extra line within the result
        // block fails the test. The settings that follow depend on the machine and are left out
        // here.
        EXPECT_NE(summary.find("\r\nResult:\r\n\r\n" + expected + "\r\nSettings:\r\n"), std::string::npos)
            << c.m_Name << "\n"
            << summary;
    }
}

TEST_F(FrameStatisticsTest, NStepsRecordNMinusOneFramesAlsoWhenTheClockStartsAtZero)
{
    CFrameStatistics statistics;
    statistics.SetRecording(true);
    // A clock time of 0 must count as a real start. If 0 meant "not started yet", the step at 16
    // would become the start and the first frame would be lost.
    StepAt(statistics, {0, 16, 32, 48});
    EXPECT_EQ(statistics.GetFrameTimes(), (std::vector<int32> {16, 16, 16}));
    EXPECT_EQ(statistics.GetDuration(), 48);
    // Three frames of four bytes each.
    EXPECT_EQ(statistics.GetRecordedBytes(), 12);
    EXPECT_EQ(statistics.GetShortestFrameTime(), 16);

    // A second start while recording changes nothing.
    statistics.SetRecording(true);
    // This frame runs from 48 to 60, so its 12 ms join the same list. A restart would have emptied
    // the list and taken 60 as a new start.
    StepAt(statistics, {60});
    EXPECT_EQ(statistics.GetFrameTimes(), (std::vector<int32> {16, 16, 16, 12}));
    // Without a layer the stop writes nothing; a stop while not recording is ignored.
    statistics.SetRecording(false);
    EXPECT_FALSE(std::filesystem::exists(BenchmarkFolder()));
    const CZQStringW path = statistics.GetResultPath();
    // The result name contains the seconds, so a second stop that took effect would show up as a
    // changed path.
    g_Now.m_Second = 30;
    statistics.SetRecording(false);
    EXPECT_EQ(statistics.GetResultPath(), path);

    // A new start forgets the frames and takes its start time again.
    statistics.SetRecording(true);
    // The start itself empties the list, before any step is made.
    EXPECT_EQ(statistics.GetFrameCount(), 0);
    // The step at 100 is the new start. Had the old time of 60 been kept, a frame of 40 ms would
    // stand before the 50.
    StepAt(statistics, {100, 150});
    EXPECT_EQ(statistics.GetFrameTimes(), (std::vector<int32> {50}));
    EXPECT_EQ(statistics.GetDuration(), 50);
}

TEST_F(FrameStatisticsTest, TheEmptyListsGettersAnswerTheirStartValues)
{
    CFrameStatistics statistics;
    // The largest int32, so that the first recorded frame can only lower it. The longest time
    // starts at 0 for the matching reason, and the average must not divide by a count of 0.
    EXPECT_EQ(statistics.GetShortestFrameTime(), 2147483647);
    EXPECT_EQ(statistics.GetLongestFrameTime(), 0);
    EXPECT_EQ(statistics.GetAverageFrameTime(), 0);
    EXPECT_EQ(statistics.GetRecordedBytes(), 0);
    EXPECT_FALSE(statistics.HasAnyFlag());
}

struct SSampling
{
    std::vector<int32> m_Frames;
    // The list's starts and times after the sample points went in.
    std::vector<std::pair<int32, int32>> m_List;
    // The rows alone; the "Time;Fps" heading appears only in the finished file.
    const char* m_Rows;
};

TEST_F(FrameStatisticsTest, TheCsvSamplesEveryHalfSecondBetweenTheFramesAroundIt)
{
    // In the first case the frames start at 0, 300 and 700. Point 500 lies halfway from 300 to
    // 700, so its time is halfway from 400 to 300, which is 350. A row averages the times since
    // the row before: 400 and 350 give 375 ms, so 2 fps. In the second case the last row averages
    // 300 and 200 to 250 ms and reads 4, though its own 200 ms would give 5.
    const SSampling cases[] = {
        {{300, 400, 300}, {{0, 300}, {300, 400}, {500, 350}, {700, 300}}, "0;3\r\n500;2\r\n700;3\r\n"},
        {{100, 300, 200}, {{0, 100}, {100, 300}, {400, 200}}, "0;10\r\n400;4\r\n"},
        // A frame that starts at a sample point takes no inserted sample.
        {{500, 250, 250}, {{0, 500}, {500, 250}, {750, 250}}, "0;2\r\n500;4\r\n750;4\r\n"},
        {{0, 0}, {{0, 0}, {0, 0}}, "0;1000\r\n0;1000\r\n"},
        {{}, {}, ""},
    };
    for (const SSampling& c : cases) {
        CFrameStatistics statistics;
        Record(statistics, c.m_Frames);
        statistics.BuildTimeList();
        // The call in the condition does the work, so the body is empty. The first point that does
        // not fit ends the loop, and an empty list ends it at once.
        for (int32 p = 0; statistics.InsertSamplePoint(p); p += CFrameStatistics::kSampleSpacing) {
        }
        // The times are copied out of the records, which the list holds by pointer, so the
        // comparison does not depend on them.
        std::vector<std::pair<int32, int32>> list;
        for (const CFrameStatistics::TIME_INFO* record : statistics.GetTimeList())
            list.emplace_back(record->m_Start, record->m_FrameTime);
        EXPECT_EQ(list, c.m_List) << c.m_Rows;
        EXPECT_EQ(statistics.WriteSampleRows(), c.m_Rows);
        statistics.ReleaseTimeList();
    }
}

TEST_F(FrameStatisticsTest, ASamplePointOutsideTheFramesOrAtAFrameStartInsertsNothing)
{
    CFrameStatistics statistics;
    Record(statistics, {300, 400, 300});
    statistics.BuildTimeList();
    struct SCase
    {
        int32 m_Point;
        bool m_Result;
    };
    // The last frame ends at 1000: 1001 lies after it, 1000 finds no later start.
    for (const SCase& c : {SCase {-1, false}, SCase {1001, false}, SCase {1000, false}, SCase {300, true},
                           SCase {0, true}, SCase {700, true}})
        EXPECT_EQ(statistics.InsertSamplePoint(c.m_Point), c.m_Result) << c.m_Point;
    // The three points that returned true are frame starts already in the list. True therefore
    // means the point is covered, not that an entry was added.
    EXPECT_EQ(statistics.GetTimeList().size(), 3u);
    EXPECT_TRUE(statistics.InsertSamplePoint(650));
    ASSERT_EQ(statistics.GetTimeList().size(), 4u);
    // The new entry stands between the starts 300 and 700, so the list stays in order of time.
    EXPECT_EQ(statistics.GetTimeList()[2]->m_Start, 650);
    // 400 + (300 - 400) * (350 / 400) = 312.5.
    EXPECT_EQ(statistics.GetTimeList()[2]->m_FrameTime, 312);
    statistics.ReleaseTimeList();
    EXPECT_FALSE(statistics.InsertSamplePoint(0)) << "an empty list";
}

// The result pair of a level stopped at 14:05:09 on 3 March 2010, its
// summary compared whole, and a second stop of the run in the same folder.
TEST_F(FrameStatisticsTest, TheResultPairGoesIntoAFolderOfTheFirstStopsName)
{
    CInitFile settings;
    settings.SetDefaults();
    settings.m_ScreenXSize = 1280;
    settings.m_ScreenYSize = 720;
    settings.m_ScreenDepth = 32;
    settings.m_RE_Device = 3;
    settings.m_RE_TerrainRenderMode = 2;
    // Each quality value gets its own number, so a summary line that reads the wrong one is
    // noticed. "Water: 119", for example, must come from index 19.
    for (int32 i = 0; i < CInitFile::kQualityValueCount; ++i)
        settings.SetQualityValue(i, 100 + i);
    settings.m_EnableAI = 1;
    settings.m_SoundDriver = 7;

    CFrameStatistics statistics;
    statistics.SetLayer(&m_Layer);
    // The three frames last 52 ms. Their average is cut to 17 ms before the division, which gives
    // 58 fps; dividing by the exact 17.33 would give 57.
    Record(statistics, {16, 16, 20});
    statistics.SetRecording(false);

    const std::filesystem::path folder = BenchmarkFolder() / "bench_03-03-2010_14-05-09";
    const std::filesystem::path text = folder / "bench_03-03-2010_14-05-09.txt";
    ASSERT_TRUE(std::filesystem::exists(text)) << Native(statistics.GetResultPath());
    // Built through the program's own version functions, so the expected text follows the version
    // without a change here.
    const std::string version =
        Platform::Utf16ToUtf8(CMainControl::DecorateVersionText(
                                  CZQStringW(Platform::Utf8ToUtf16(CMainControl::GetVersionText().GetString()).c_str()))
                                  .GetString());
    // The order and the blank lines are part of the check. Lines about the machine are asked from
    // CSystemInfo, and some settings are read back from the object above, so only values fixed by
    // the test are written out.
    const std::vector<std::string> lines = {
        "",
        "Result:",
        "",
        "\tDuration: 00:00",
        "\tFrame count: 3",
        "\tMinimum fps: 50",
        "\tMaximum fps: 62",
        "\tAverage fps: 58",
        "",
        "Settings:",
        "",
        "\tOS: " + std::string(CSystemInfo::GetOSName().GetString()),
        "\tRAM: " + std::to_string(CSystemInfo::GetPhysicalMemoryMiB()),
        "\tCPU: " + std::string(CSystemInfo::GetProcessorBrand().GetString()),
        "\tGPU: Test Adapter \xE4",
        "\tVideoMem: 512",
        "\tBuild: " + version,
        "\tLevel: data/maps/bench.www",
        "\tResolution: 1280x720x32",
        "\tDirectX: 10",
        "\tShader: 4",
        "\tDevice: 3",
        "\tAntialiasing: 102",
        "\tWater: 119",
        "\tReflection: 113",
        "\tRefraction: 114",
        "\tShadow: 116",
        "\tForce: 106",
        "\tTerrain: 117",
        "\tTerrainRenderMode: 2",
        "\tTexture: 118",
        "\tPostEffect: 112",
        "\tLighting: 107",
        "\tBorderline: 103",
        "\tScattering: 115",
        "\tNormal mapping: 110",
        "\tParallax mapping: 111",
        "\tAnisotropic filtering: 101",
        "\tAlpha to coverage: 100",
        "\tMax. level of detail: 109",
        "\tInfluence: 108",
        "\tCloth: 104",
        "\tEffects: 105",
        "\tUse dds: " + std::to_string(settings.m_UseDDSTextures),
        "\tUndiscovered: " + std::to_string(settings.m_EnableUndiscovered),
        "\tAI: 1",
        "\tSound system: " + std::to_string(settings.m_SoundSystem),
        "\tSound driver: 7",
        "\tBink: " + std::to_string(settings.m_SoundEnableBink),
        "\tThread loading: " + std::to_string(settings.m_EnableThreadLoading),
        "\tProcessor count: " + std::string(settings.GetProcessorCountText().GetString()),
    };
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\r\n";
    EXPECT_EQ(ReadFile(text), expected);
    // The frame starting at 16 gets no row of its own. It is averaged into the last one: 16 and 20
    // give 18 ms, so 55 fps.
    EXPECT_EQ(ReadFile(folder / "bench_03-03-2010_14-05-09.csv"), "Time;Fps\r\n0;62\r\n32;55\r\n");

    // The second stop of the run: its own name, the first stop's folder.
    g_Now = {2010, 3, 3, 14, 7, 1};
    // Record starts at 1000 again, so the clock runs backwards from 1052. That does no harm,
    // because a new recording takes its start time afresh.
    Record(statistics, {40, 40});
    statistics.SetRecording(false);
    EXPECT_TRUE(std::filesystem::exists(folder / "bench_03-03-2010_14-07-01.txt"));
    EXPECT_EQ(ReadFile(folder / "bench_03-03-2010_14-07-01.csv"), "Time;Fps\r\n0;25\r\n40;25\r\n");
    // One entry in the benchmark folder shows that the second stop made no folder beside the
    // first.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(BenchmarkFolder()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(FrameStatisticsTest, ALevelNameThatIsNoPlainFileNameBecomesLevel)
{
    // Both kinds of slash separate components, and only the last ending is dropped, so the inner
    // dots of Isles.of.Dawn stay. A colon, a control character, ".." or an empty name falls back
    // to "level".
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"data/maps/bench.www", u"bench"},
        {u"data\\maps\\Isles.of.Dawn.www", u"Isles.of.Dawn"},
        {u"bench", u"bench"},
        {u"a:b", u"level"},
        {u"a:b.www", u"level"},
        {u"data/..", u"level"},
        {u"..", u"level"},
        {u"data/maps/", u"level"},
        {u"", u"level"},
        {u"tab\there.www", u"level"},
        // Only the final component counts: it stays inside the folder.
        {u"../x", u"x"},
    };
    for (const auto& [level, base] : cases)
        EXPECT_EQ(CFrameStatistics::ResultBaseName(CZQStringW(level)), CZQStringW(base))
            << Platform::Utf16ToUtf8(level);

    // The same rule through a real stop: the fallback name has to reach both the folder and the
    // file.
    g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"maps/a:b"));
    CFrameStatistics statistics;
    statistics.SetLayer(&m_Layer);
    Record(statistics, {16});
    statistics.SetRecording(false);
    EXPECT_TRUE(std::filesystem::exists(BenchmarkFolder() / "level_03-03-2010_14-05-09" /
                                        "level_03-03-2010_14-05-09.csv"));
}

TEST_F(FrameStatisticsTest, AResultFolderThatCanNotBeMadeWritesNothing)
{
    // A file where the benchmark folder would be.
    const std::filesystem::path benchmark = BenchmarkFolder();
    // Only the parent is created. The plain file then takes the benchmark folder's own name, so no
    // folder can be made there or below it.
    std::filesystem::create_directories(benchmark.parent_path());
    std::ofstream(benchmark) << "x";
    CFrameStatistics statistics;
    statistics.SetLayer(&m_Layer);
    Record(statistics, {16, 16});
    statistics.SetRecording(false);
    // The stop before this has already failed quietly; calling the writer directly makes the
    // result visible.
    EXPECT_FALSE(statistics.WriteResults());
    EXPECT_TRUE(std::filesystem::is_regular_file(benchmark));
}

// The client flag stays while any client is left, also when the first one
// leaves before a further one; other types change nothing.
TEST_F(FrameStatisticsTest, TheClientFlagGoesOnlyWithTheLastClient)
{
    CFrameStatistics statistics;
    const std::vector<int32> connected = CTriggerDebuggerPeer::Message(SOCKETMSG_CLIENT_CONNECTED);
    const std::vector<int32> gone = CTriggerDebuggerPeer::Message(SOCKETMSG_CLIENT_GONE);
    statistics.OnMessage(7, connected.data());
    statistics.OnMessage(8, connected.data());
    EXPECT_EQ(statistics.GetFlags(), CFrameStatistics::kFlagClient);
    // A flag that simply followed the latest message would drop here. The clients have to be
    // tracked, and the flag cleared when none remains.
    statistics.OnMessage(7, gone.data());
    EXPECT_EQ(statistics.GetFlags(), CFrameStatistics::kFlagClient) << "client 8 is still there";
    // The temporary message lives until the end of the statement, so the pointer stays valid for
    // the call.
    statistics.OnMessage(8, CTriggerDebuggerPeer::Message(9).data());
    statistics.OnMessage(8, CTriggerDebuggerPeer::Message(-1).data());
    EXPECT_EQ(statistics.GetFlags(), CFrameStatistics::kFlagClient);
    statistics.OnMessage(8, gone.data());
    EXPECT_EQ(statistics.GetFlags(), 0u);
}

// Channel 13 on a free loopback port: a connected client starts, the game
// steps three frames, the stop sends one message with the two frame times;
// the overlay's texts with and without a recording.
TEST_F(FrameStatisticsTest, DebugChannelThirteenStartsStopsAndShowsTheOverlay)
{
    CSocketManager* sockets = CSocketManager::Instance();
    // Created while the channel is still disabled, so that the constructor opens nothing and the
    // test can open the channel itself.
    CFrameStatistics statistics;
    EXPECT_EQ(sockets->GetListenPort(CFrameStatistics::kChannel), -1) << "a disabled channel opens nothing";
    sockets->SetChannelEnabled(CFrameStatistics::kChannel, true);
    // Port 0 lets the system choose a free port, which is why the peer asks for the port below.
    ASSERT_TRUE(statistics.OpenSocket(CFrameStatistics::kChannel, SOCKET_PROTOCOL_TCP, 0));
    CTriggerDebuggerPeer peer;
    ASSERT_TRUE(peer.Connect(sockets->GetListenPort(CFrameStatistics::kChannel)));
    // Messages arrive only while the sockets are pumped, so each step waits for its effect before
    // the next one relies on it.
    ASSERT_TRUE(peer.PumpUntil([&] { return statistics.GetFlags() == CFrameStatistics::kFlagClient; }));

    ASSERT_TRUE(peer.Send(CFrameStatistics::kMsgStart));
    ASSERT_TRUE(peer.PumpUntil([&] { return statistics.IsRecording(); }));
    StepAt(statistics, {100, 116, 136});
    ASSERT_TRUE(peer.Send(CFrameStatistics::kMsgStop));
    ASSERT_TRUE(peer.ReadUntil(CFrameStatistics::kMsgFrames));
    ASSERT_EQ(peer.m_Frames.size(), 1u);
    EXPECT_EQ(peer.m_Frames[0].m_Words, (std::vector<uint32> {16, 20}));
    EXPECT_FALSE(statistics.IsRecording());
    EXPECT_FALSE(std::filesystem::exists(BenchmarkFolder())) << "no layer: no files, the frames still go";
    peer.Take();

    // The overlay: "%d fps" alone, the count and size while recording.
    statistics.SetLayer(&m_Layer);
    ASSERT_TRUE(peer.Send(CFrameStatistics::kMsgShowOverlay));
    ASSERT_TRUE(peer.PumpUntil([&] { return statistics.IsOverlayShown(); }));
    // The last step was at 136, so this frame takes 64 ms and shows 15 fps.
    StepAt(statistics, {200});
    statistics.SetRecording(true);
    // The step at 341 follows a frame of 25 ms, which would be 40 fps, but 341 is no multiple of
    // 20, so the 62 stays. The count still goes up to 2.
    StepAt(statistics, {300, 316, 341});
    // Held as a reference, so the checks further down see the texts that later steps add.
    const std::vector<CALScreenText::SText>& texts = m_Layer.GetScreenText().GetTexts();
    std::vector<std::u16string> drawn;
    for (const CALScreenText::SText& text : texts) {
        drawn.emplace_back(text.m_Text.GetString());
        EXPECT_EQ(text.m_X, 2);
        EXPECT_EQ(text.m_Y, 2);
        EXPECT_EQ(text.m_Colour, 0xFFFFFF00u);
    }
    // 64 ms since the last step; the recording's start step draws nothing;
    // the shown rate is taken again only at multiples of 20 ms.
    EXPECT_EQ(drawn, (std::vector<std::u16string> {u"15 fps", u"1: 62 fps (0.00 MB)", u"2: 62 fps (0.00 MB)"}));
    ASSERT_EQ(m_Layer.GetScreenText().GetFonts().size(), 1u);
    EXPECT_EQ(m_Layer.GetScreenText().GetFonts()[0].m_Face, CZQString("MS Sanserif"));
    EXPECT_EQ(m_Layer.GetScreenText().GetFonts()[0].m_Size, 25);
    EXPECT_EQ(m_Layer.GetScreenText().GetFonts()[0].m_Weight, 700);
    statistics.SetRecording(false);
    StepAt(statistics, {360});
    EXPECT_EQ(std::u16string(texts.back().m_Text.GetString()), u"52 fps") << "19 ms at a multiple of 20";

    ASSERT_TRUE(peer.Send(CFrameStatistics::kMsgHideOverlay));
    ASSERT_TRUE(peer.PumpUntil([&] { return !statistics.IsOverlayShown(); }));
    const size_t count = texts.size();
    // 380 is a multiple of 20, so the rate would be due; only the hidden overlay keeps the list
    // from growing.
    StepAt(statistics, {380});
    EXPECT_EQ(texts.size(), count);
    EXPECT_EQ(m_Layer.GetScreenText().GetFonts().size(), 1u) << "the font is made once";

    peer.Close();
    // The closed connection is noticed only by pumping. Once the count is 0, the flag must have
    // gone with it.
    ASSERT_TRUE(peer.PumpUntil([&] { return statistics.GetClientCount() == 0; }));
    EXPECT_EQ(statistics.GetFlags(), 0u);
    sockets->SetChannelEnabled(CFrameStatistics::kChannel, false);
}

} // namespace
