#include "engine/services/Assert.h"

#include "platform/LocalTime.h"
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct CAssertingClass {
    int32 Check(int32 value)
    {
        ZQ_ASSERT(value > 0); m_Line = __LINE__;
        return value * 2;
    }
    int32 m_Line = 0;
};

namespace {

namespace fs = std::filesystem;

bool PinnedTime(Platform::SLocalTime& out)
{
    out = Platform::SLocalTime {2023, 11, 2, 14, 5, 59};
    return true;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct SSeen {
    std::string m_File, m_Function, m_Text, m_Message, m_LogFile;
    int32 m_Line = 0;
    bool m_Fatal = false;
};
std::vector<SSeen> s_Seen;
EAssertAction s_Answer = ASSERT_CONTINUE;

EAssertAction RecordingHandler(const SAssertReport& report)
{
    s_Seen.push_back({report.m_File, report.m_Function, report.m_Text, report.m_Message, report.m_LogFile,
                      report.m_Line, report.m_Fatal});
    return s_Answer;
}

// Handler, clock and name pinned. Death tests use this one as it is: their
// child process runs the fixture again and dies before any tear-down, so it
// gets a folder that does not exist and leaves nothing behind.
class AssertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldFolder = ZQAssert::GetLogFolder();
        ZQAssert::SetLogFolder("/nonexistent-quor-folder");
        ZQAssert::SetProgramName("Quor4");
        Platform::SetLocalTimeSource(&PinnedTime);
        s_Seen.clear();
        s_Answer = ASSERT_CONTINUE;
        m_OldHandler = ZQAssert::SetHandler(&RecordingHandler);
    }
    void TearDown() override
    {
        ZQAssert::SetHandler(m_OldHandler);
        ZQAssert::SetLogFolder(m_OldFolder);
        Platform::SetLocalTimeSource(nullptr);
    }

    std::string m_OldFolder;
    AssertHandler m_OldHandler = nullptr;
};

// Writes into a temporary folder. The reports also go to the debugger output
// (standard error); keep them out of the test log.
class AssertReportTest : public AssertTest {
protected:
    void SetUp() override
    {
        AssertTest::SetUp();
        m_Folder = fs::temp_directory_path() /
                   ("quor_assert_" + std::to_string(Platform::GetProcessId()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        ZQAssert::SetLogFolder(m_Folder.string());
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        fs::remove_all(m_Folder);
        AssertTest::TearDown();
    }
    fs::path LogPath() const { return m_Folder / "ASSERT_Quor4_2023-11-02-14-05-59.log"; }

    fs::path m_Folder;
};

TEST(AssertText, FormatIsExact)
{
    EXPECT_EQ(ZQAssert::FormatText("engine/files/ResFile.cpp", 42, "Mon Jan  1 10:00:00 2024", "CResFile::Mount",
                                   "archive != NULL"),
              "Ein Assert ist aufgetreten:\nFile: engine/files/ResFile.cpp(42)\n"
              "FileTimeStamp: Mon Jan  1 10:00:00 2024\nFunction: CResFile::Mount: archive != NULL\n");
    EXPECT_EQ(ZQAssert::FormatText(nullptr, -1, nullptr, nullptr, nullptr),
              "Ein Assert ist aufgetreten:\nFile: (-1)\nFileTimeStamp: \nFunction: : \n");
}

TEST(AssertText, FunctionNamesAreClassAndMethod)
{
    struct SCase {
        const char* m_Pretty;
        const char* m_Expected;
    } cases[] = {
        {"void CResFile::Mount(const char*, int)", "CResFile::Mount"},
        {"int main()", "main"},
        {"static CLogger* CLogger::GetInstance()", "CLogger::GetInstance"},
        {"CFoo::CFoo()", "CFoo::CFoo"},
        {"virtual CFoo::~CFoo()", "CFoo::~CFoo"},
        {"const char* Name() const", "Name"},
        {"bool CFoo::operator()(int) const", "CFoo::operator()"},
        {"bool CFoo::operator<(const CFoo&) const", "CFoo::operator<"},
        {"CFoo& CFoo::operator=(const CFoo&)", "CFoo::operator="},
        {"static void CFoo::operator delete(void*)", "CFoo::operator delete"},
        {"T CPool<T>::Allocate() [with T = std::pair<int, int>]", "CPool<T>::Allocate"},
        {"std::vector<int> Zq::CList<std::map<int, int> >::Get(int)", "Zq::CList<std::map<int, int> >::Get"},
        {"void {anonymous}::Helper()", "{anonymous}::Helper"},
        {"", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ZQAssert::ShortFunctionName(c.m_Pretty), c.m_Expected) << c.m_Pretty;
    EXPECT_EQ(ZQAssert::ShortFunctionName(nullptr), "");
}

TEST_F(AssertReportTest, FailedAssertWritesLogCallsHandlerAndContinues)
{
    CAssertingClass object;
    EXPECT_EQ(object.Check(-3), -6) << "the code after a failed assert runs";
    ASSERT_EQ(s_Seen.size(), 1u);
    const SSeen& seen = s_Seen[0];
    EXPECT_EQ(seen.m_File, __FILE__);
    EXPECT_EQ(seen.m_Line, object.m_Line);
    EXPECT_EQ(seen.m_Function, "CAssertingClass::Check");
    EXPECT_EQ(seen.m_Text, "value > 0");
    EXPECT_FALSE(seen.m_Fatal);
    EXPECT_EQ(fs::path(seen.m_LogFile), LogPath());
    std::string expected = ZQAssert::FormatText(__FILE__, object.m_Line, __TIMESTAMP__, "CAssertingClass::Check",
                                                "value > 0");
    EXPECT_EQ(seen.m_Message, expected);
    EXPECT_EQ(ReadFile(LogPath()), expected);
}

TEST_F(AssertReportTest, HoldingAssertDoesNothing)
{
    CAssertingClass object;
    EXPECT_EQ(object.Check(4), 8);
    EXPECT_TRUE(s_Seen.empty());
    EXPECT_FALSE(fs::exists(LogPath()));
}

TEST_F(AssertReportTest, ExpressionIsEvaluatedOnce)
{
    int32 calls = 0;
    ZQ_ASSERT(++calls == 100);
    EXPECT_EQ(calls, 1);
    ZQ_ASSERT(++calls == 2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(s_Seen.size(), 1u);
}

TEST_F(AssertReportTest, MessageFormAndSameSecondAppend)
{
    ZQ_ASSERT_MSG(false, "first text");
    ZQ_ASSERT_MSG(1 == 2, "second text");
    ASSERT_EQ(s_Seen.size(), 2u);
    EXPECT_EQ(s_Seen[0].m_Text, "first text");
    EXPECT_EQ(s_Seen[1].m_Text, "second text");
    // Both reports of the same second end up in the one file.
    EXPECT_EQ(ReadFile(LogPath()), s_Seen[0].m_Message + s_Seen[1].m_Message);
}

TEST_F(AssertReportTest, ProgramNameAndFolderNameTheFile)
{
    ZQAssert::SetProgramName("Tool");
    ZQ_ASSERT(false);
    ZQAssert::SetProgramName("Quor4");
    EXPECT_TRUE(fs::exists(m_Folder / "ASSERT_Tool_2023-11-02-14-05-59.log"));
}

TEST_F(AssertReportTest, UnwritableFolderStillReachesHandler)
{
    ZQAssert::SetLogFolder((m_Folder / "no" / "such").string());
    ZQ_ASSERT(false);
    ASSERT_EQ(s_Seen.size(), 1u);
    EXPECT_EQ(s_Seen[0].m_LogFile, "");
}

EAssertAction AssertingHandler(const SAssertReport& report)
{
    RecordingHandler(report);
    ZQ_ASSERT_MSG(false, "from the handler");
    return ASSERT_CONTINUE;
}

TEST_F(AssertReportTest, AssertInsideHandlerDoesNotRecurse)
{
    ZQAssert::SetHandler(&AssertingHandler);
    ZQ_ASSERT(false);
    EXPECT_EQ(s_Seen.size(), 1u);
    ZQ_ASSERT(false);
    EXPECT_EQ(s_Seen.size(), 2u) << "the next assert after the handler is handled again";
}

TEST_F(AssertReportTest, DefaultHandlerContinues)
{
    ZQAssert::SetHandler(nullptr);
    bool after = false;
    ZQ_ASSERT(false);
    after = true;
    EXPECT_TRUE(after);
    EXPECT_TRUE(fs::exists(LogPath()));
}

TEST_F(AssertTest, HandlerCanAbort)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            s_Answer = ASSERT_ABORT;
            ZQ_ASSERT_MSG(false, "stop here");
        },
        "stop here");
}

TEST_F(AssertTest, FatalReportsAndAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ZQAssert::SetHandler(nullptr);
            ZQ_FATAL("cannot go on");
        },
        "Ein Assert ist aufgetreten:(.|\n)*Function: .*FatalReportsAndAborts.*: cannot go on");
}

TEST_F(AssertTest, FatalAbortsEvenWhenHandlerSaysContinue)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            s_Answer = ASSERT_CONTINUE;
            ZQ_FATAL("fatal anyway");
        },
        "fatal anyway");
}

} // namespace
