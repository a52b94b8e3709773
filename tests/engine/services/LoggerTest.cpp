/*
 * Checks how CLogger routes a message to sinks, a log file, the debugger and standard output, and
 * how it builds lines and file names. Fixture tests get an empty folder and a pinned clock, so
 * names and contents can be compared as exact strings. The clock source is shared by the whole
 * process, which is why SetUp installs it and TearDown clears it. Messages go in through Log or
 * Printf and are checked in a sink, a captured stream or the file read back from disk.
 */
#include "engine/services/Logger.h"

#include "engine/services/Assert.h"

#include "platform/LocalTime.h"
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct SOutputCall {
    // Owned copies instead of the raw pointers, so a call can be checked after Output has
    // returned. m_Fourth receives the third context: Log("Engine", "Files", "Warn", "archive
    // missing") is recorded as the text, then "Engine", "Files" and "Warn".
    std::string m_Text, m_Tag1, m_Tag2, m_Fourth;
};

class CRecordingSink : public CConsoleTemplate {
public:
    void Output(const char* text, const char* tag1, const char* tag2, const char* ignored) override
    {
        // A std::string must not be built from a null pointer, so this relies on the logger
        // passing empty strings in place of nulls. The vector has no lock; a test that logs from
        // several threads needs a sink with atomic state instead.
        m_Calls.push_back({text, tag1, tag2, ignored});
    }
    std::vector<SOutputCall> m_Calls;
};

// Single-digit fields make zero padding visible: in a file name this time must read
// 2024-03-05-07-08-09.
bool PinnedTime(Platform::SLocalTime& out)
{
    out.m_Year = 2024;
    out.m_Month = 3;
    out.m_Day = 5;
    out.m_Hour = 7;
    out.m_Minute = 8;
    out.m_Second = 9;
    return true;
}

// Reports that no time is available and leaves the output untouched, which drives the logger to
// its numbered file name.
bool NoTime(Platform::SLocalTime&)
{
    return false;
}

// A file that can't be opened gives an empty string, just like an empty file. Binary mode keeps
// the line ends as they were written.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep parallel runs and neighbouring tests out of each
        // other's folder. A leftover folder of that name is deleted first, because old content
        // would spoil the exact comparisons.
        m_Folder = fs::temp_directory_path() /
                   ("quor_logger_" + std::to_string(Platform::GetProcessId()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        Platform::SetLocalTimeSource(&PinnedTime);
    }
    void TearDown() override
    {
        // The source outlives the fixture, so without this the pinned clock, or the failing one
        // set by a test, would carry over into later tests.
        Platform::SetLocalTimeSource(nullptr);
        fs::remove_all(m_Folder);
    }
    fs::path m_Folder;
};

TEST_F(LoggerTest, FirstSinkTurnsListenerOutputOnAndLastTurnsItOff)
{
    CLogger logger;
    CRecordingSink a, b;
    EXPECT_EQ(logger.GetOutputFlags() & CLogger::OUTPUT_LISTENERS, 0u);
    logger.AddListener(&a);
    EXPECT_NE(logger.GetOutputFlags() & CLogger::OUTPUT_LISTENERS, 0u);
    logger.AddListener(&b);
    // The flag follows the number of sinks, not the last call: two are listed here, so removing
    // one must leave it set.
    logger.RemoveListener(&a);
    EXPECT_NE(logger.GetOutputFlags() & CLogger::OUTPUT_LISTENERS, 0u) << "one sink is still there";
    logger.RemoveListener(&a); // not listed any more: no effect
    EXPECT_NE(logger.GetOutputFlags() & CLogger::OUTPUT_LISTENERS, 0u);
    logger.RemoveListener(&b);
    EXPECT_EQ(logger.GetOutputFlags() & CLogger::OUTPUT_LISTENERS, 0u);

    logger.Log("x", "y", "z", "after");
    EXPECT_TRUE(a.m_Calls.empty());
    EXPECT_TRUE(b.m_Calls.empty());
}

TEST_F(LoggerTest, EverySinkGetsTheTextAndTheThreeContexts)
{
    CLogger logger;
    CRecordingSink a, b;
    logger.AddListener(&a);
    logger.AddListener(&b);
    logger.AddListener(&a); // kept once
    EXPECT_EQ(logger.GetListenerCount(), 2);
    logger.Log("Engine", "Files", "Warn", "archive missing");
    for (CRecordingSink* sink : {&a, &b}) {
        ASSERT_EQ(sink->m_Calls.size(), 1u);
        EXPECT_EQ(sink->m_Calls[0].m_Text, "archive missing");
        EXPECT_EQ(sink->m_Calls[0].m_Tag1, "Engine");
        EXPECT_EQ(sink->m_Calls[0].m_Tag2, "Files");
        EXPECT_EQ(sink->m_Calls[0].m_Fourth, "Warn");
    }
}

TEST_F(LoggerTest, NullTextsArriveEmptyAndPrintfFormats)
{
    CLogger logger;
    CRecordingSink sink;
    logger.AddListener(&sink);
    // The recording sink would fail on a real null, so reaching the checks below already shows
    // that the texts were replaced by empty strings.
    logger.Log(nullptr, nullptr, nullptr, nullptr);
    logger.Printf("A", "B", "C", "%d items in %s", 12, "queue");
    ASSERT_EQ(sink.m_Calls.size(), 2u);
    EXPECT_EQ(sink.m_Calls[0].m_Text, "");
    EXPECT_EQ(sink.m_Calls[0].m_Tag1, "");
    EXPECT_EQ(sink.m_Calls[1].m_Text, "12 items in queue");
}

TEST_F(LoggerTest, ListenerFlagClearedStopsSinks)
{
    CLogger logger;
    CRecordingSink sink;
    logger.AddListener(&sink);
    // Clearing the flag leaves the sink registered. Setting it again is enough to resume delivery,
    // and "quiet" is not delivered later, so the final count is 1.
    logger.RemoveOutputFlags(CLogger::OUTPUT_LISTENERS);
    logger.Log("a", "b", "c", "quiet");
    EXPECT_TRUE(sink.m_Calls.empty());
    logger.AddOutputFlags(CLogger::OUTPUT_LISTENERS);
    logger.Log("a", "b", "c", "loud");
    EXPECT_EQ(sink.m_Calls.size(), 1u);
}

TEST_F(LoggerTest, SinkRemovingItselfWhilePrintingIsSafe)
{
    // Calls back into the logger from inside Output, so Log has to cope with its list of sinks
    // changing during delivery. m_Logger must be set before the first message.
    struct CSelfRemovingSink : CConsoleTemplate {
        CLogger* m_Logger = nullptr;
        int32 m_Calls = 0;
        void Output(const char*, const char*, const char*, const char*) override
        {
            ++m_Calls;
            m_Logger->RemoveListener(this);
        }
    };
    CLogger logger;
    CSelfRemovingSink first;
    CRecordingSink second;
    first.m_Logger = &logger;
    logger.AddListener(&first);
    logger.AddListener(&second);
    // "one" reaches both sinks although the first leaves the list while it is being served; "two"
    // reaches the second alone. That gives the counts 1 and 2, and a skipped neighbour would show
    // up as 1 and 1.
    logger.Log("a", "b", "c", "one");
    logger.Log("a", "b", "c", "two");
    EXPECT_EQ(first.m_Calls, 1);
    EXPECT_EQ(second.m_Calls.size(), 2u);
}

TEST(LoggerFormat, LineIsContextsThenMessage)
{
    EXPECT_EQ(CLogger::FormatLine("c1", "c2", "c3", "text"), "c1:c2:c3:text");
    // Null and empty contexts look alike, and their colons stay, so a line has three separators
    // before the message.
    EXPECT_EQ(CLogger::FormatLine(nullptr, "", nullptr, "t"), ":::t");
}

TEST(LoggerFormat, FileNames)
{
    Platform::SLocalTime t;
    PinnedTime(t);
    // A dated name needs both a log name and a time; when either is absent the number is used.
    // With both present the number is ignored, as the "x" row with number 0 shows.
    struct SCase {
        std::string m_Name;
        const Platform::SLocalTime* m_Time;
        int32 m_Number;
        std::string m_Expected;
    } cases[] = {
        {"Quor4", &t, 7, "Quor4_2024-03-05-07-08-09.log"},
        {"", &t, 7, "LOGFILE_7.log"},
        {"Quor4", nullptr, 123, "LOGFILE_123.log"},
        {"x", &t, 0, "x_2024-03-05-07-08-09.log"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CLogger::MakeLogFileName(c.m_Name, c.m_Time, c.m_Number), c.m_Expected) << c.m_Name;

    Platform::SLocalTime late {1999, 12, 31, 23, 59, 58};
    EXPECT_EQ(CLogger::MakeLogFileName("Game", &late, 0), "Game_1999-12-31-23-59-58.log");
}

TEST_F(LoggerTest, FileOutputWritesDatedFileInFolder)
{
    CLogger logger;
    logger.SetLogFolder(m_Folder.string());
    logger.SetLogName("Quor4");
    logger.Log("a", "b", "c", "not in the file"); // file flag off
    // The path stays empty until a message is actually written to a file, so setting folder and
    // name alone creates nothing.
    EXPECT_TRUE(logger.GetLogFilePath().empty());
    logger.AddOutputFlags(CLogger::OUTPUT_FILE);
    logger.Log("a", "b", "c", "first");
    logger.Log("d", "e", "f", "second");
    fs::path expected = m_Folder / "Quor4_2024-03-05-07-08-09.log";
    EXPECT_EQ(fs::path(logger.GetLogFilePath()), expected);
    EXPECT_EQ(ReadFile(expected), "a:b:c:first\nd:e:f:second\n");
}

TEST_F(LoggerTest, FileWithoutNameOrTimeIsNumberedByProcess)
{
    std::string expectedName = "LOGFILE_" + std::to_string(Platform::GetProcessId()) + ".log";
    {
        // The inner scope destroys the logger before the file is read, so the file is closed by
        // then.
        CLogger logger;
        logger.SetLogFolder(m_Folder.string());
        logger.SetOutputFlags(CLogger::OUTPUT_FILE);
        logger.Log("a", "b", "c", "unnamed");
    }
    EXPECT_EQ(ReadFile(m_Folder / expectedName), "a:b:c:unnamed\n");
    // The second half produces the same file name. Removing the file here ensures that the later
    // check can't see the first logger's line.
    fs::remove(m_Folder / expectedName);

    Platform::SetLocalTimeSource(&NoTime);
    {
        CLogger logger;
        logger.SetLogFolder(m_Folder.string());
        logger.SetLogName("Quor4");
        logger.SetOutputFlags(CLogger::OUTPUT_FILE);
        logger.Log("a", "b", "c", "no clock");
    }
    EXPECT_EQ(ReadFile(m_Folder / expectedName), "a:b:c:no clock\n");
}

TEST_F(LoggerTest, NoFlushFlagDefersWritesUntilFlush)
{
    CLogger logger;
    logger.SetLogFolder(m_Folder.string());
    logger.SetLogName("Buffered");
    logger.SetOutputFlags(CLogger::OUTPUT_FILE | CLogger::OUTPUT_NO_FLUSH);
    logger.Log("a", "b", "c", "held back");
    fs::path path = m_Folder / "Buffered_2024-03-05-07-08-09.log";
    // An empty result also fits a file that doesn't exist yet; the check only demands that the
    // line hasn't reached the disk.
    EXPECT_EQ(ReadFile(path), "");
    logger.Flush();
    EXPECT_EQ(ReadFile(path), "a:b:c:held back\n");

    // SetOutputFlags replaces the whole set, so this also drops OUTPUT_NO_FLUSH and the next line
    // is on disk as soon as Log returns.
    logger.SetOutputFlags(CLogger::OUTPUT_FILE);
    logger.Log("a", "b", "c", "at once");
    EXPECT_EQ(ReadFile(path), "a:b:c:held back\na:b:c:at once\n");
}

TEST_F(LoggerTest, UnwritableFolderFailsQuietly)
{
    CLogger logger;
    logger.SetLogFolder((m_Folder / "missing" / "deeper").string());
    logger.SetLogName("Quor4");
    CRecordingSink sink;
    logger.AddListener(&sink);
    logger.AddOutputFlags(CLogger::OUTPUT_FILE);
    // Capturing has to start before the first Log call, because that is when opening the file is
    // tried and the error is printed.
    testing::internal::CaptureStderr();
    logger.Log("a", "b", "c", "one");
    logger.Log("a", "b", "c", "two");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(logger.GetLogFilePath().empty());
    EXPECT_EQ(sink.m_Calls.size(), 2u) << "the sinks still get every message";
    // The failure is told once, not for every line.
    size_t first = err.find("can not open log file");
    // Must stop the test on failure: npos + 1 wraps to 0, and the next search would then start
    // from the beginning.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(err.find("can not open log file", first + 1), std::string::npos);
}

TEST_F(LoggerTest, DebuggerAndStandardOutputGetTheLine)
{
    CLogger logger;
    logger.SetOutputFlags(CLogger::OUTPUT_DEBUGGER);
    testing::internal::CaptureStderr();
    logger.Log("a", "b", "c", "to the debugger");
    // The debugger text is expected on standard error here. Comparing the entire capture also
    // proves that nothing else was printed there.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a:b:c:to the debugger\n");

    logger.SetOutputFlags(CLogger::OUTPUT_STDOUT);
    testing::internal::CaptureStdout();
    logger.Log("a", "b", "c", "to stdout");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a:b:c:to stdout\n");
}

TEST_F(LoggerTest, MessagesFromManyThreadsAllArrive)
{
    // Output may run on several threads at once, hence the atomic counter.
    struct CCountingSink : CConsoleTemplate {
        std::atomic<int32> m_Count {0};
        void Output(const char*, const char*, const char*, const char*) override { ++m_Count; }
    };
    CLogger logger;
    CCountingSink sink;
    logger.AddListener(&sink);
    logger.SetLogFolder(m_Folder.string());
    logger.SetLogName("Threads");
    logger.AddOutputFlags(CLogger::OUTPUT_FILE | CLogger::OUTPUT_NO_FLUSH);
    constexpr int32 kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop changes it; the logger can be
    // captured by reference because the threads are joined before it goes away.
    for (int32 t = 0; t < kThreads; ++t)
        threads.emplace_back([&logger, t] {
            for (int32 i = 0; i < kLines; ++i)
                logger.Printf("T", "U", "V", "%d-%d", t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Lines were written without flushing, so the file must be closed before it is read, and only
    // after the threads have finished. 4 threads with 200 lines each must give 800 lines.
    logger.CloseLogFile();
    EXPECT_EQ(sink.m_Count.load(), kThreads * kLines);
    std::string text = ReadFile(m_Folder / "Threads_2024-03-05-07-08-09.log");
    int32 lines = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(line.rfind("T:U:V:", 0), 0u) << "lines must not interleave: " << line;
        ++lines;
    }
    EXPECT_EQ(lines, kThreads * kLines);
}

TEST(LoggerSingleton, OneInstanceAndFatalAfterDestruction)
{
    CLogger* first = CLogger::GetInstance();
    EXPECT_EQ(CLogger::GetInstance(), first);
    // This style runs the death test in a freshly started process. The destroyed instance and the
    // changed assert folder therefore exist only in that child, and the parent's logger stays
    // usable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ZQAssert::SetLogFolder("/nonexistent-quor-folder"); // keep the report off the disk
            CLogger::DestroyInstance();
            CLogger::GetInstance();
        },
        "Ein Assert ist aufgetreten");
}

} // namespace
