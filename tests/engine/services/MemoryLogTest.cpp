/*
 * Checks the text, the skipping rule and the file handling of CMemoryLog. Fixture tests feed the
 * log from s_Figures through FakeFigures, change those figures between calls and then compare the
 * lines read back from MemoryLog.txt. SetUp resets the figures and gives the test's own log an
 * empty folder, so no test depends on the order in which they run. Other tests swap the source for
 * one that fails or for the system's own figures.
 */
#include "engine/services/MemoryLog.h"

#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Shared by the tests and FakeFigures, because the figure source is a plain function that can't
// carry state of its own.
CMemoryLog::SFigures s_Figures;

bool FakeFigures(CMemoryLog::SFigures& out)
{
    out = s_Figures;
    return true;
}

bool NoFigures(CMemoryLog::SFigures&)
{
    return false;
}

// Line ends are stripped, and a file that can't be opened gives an empty list, so the tests assert
// the size before they index.
std::vector<std::string> ReadLines(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

class MemoryLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = fs::temp_directory_path() /
                   ("quor_memlog_" + std::to_string(Platform::GetProcessId()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        m_Log.SetLogFolder(m_Folder.string());
        m_Log.SetFigureSource(&FakeFigures);
        // Whole kilobytes in the order current, virtual, actual, peak. A test can then predict
        // exactly when a change becomes visible in a line.
        s_Figures = CMemoryLog::SFigures {10 * 1024, 200 * 1024, 30 * 1024, 40 * 1024};
    }
    void TearDown() override { fs::remove_all(m_Folder); }
    fs::path Path() const { return m_Folder / "MemoryLog.txt"; }

    fs::path m_Folder;
    CMemoryLog m_Log;
};

TEST(MemoryLogFormat, LineColumnsInKiloBytes)
{
    // Bytes are rounded down: 4096 + 1023 = 5119 bytes is one byte short of 5 KB and prints as 4.
    CMemoryLog::SFigures figures {2048, 4096 + 1023, 1024 * 1024, 0};
    EXPECT_EQ(CMemoryLog::FormatLine("Load Engine.ini", figures),
              "Load Engine.ini\tCurrent: 2 KB\tVirtual: 4 KB\tActual: 1024 KB\tPeak: 0 KB");
    EXPECT_EQ(CMemoryLog::FormatLine(nullptr, CMemoryLog::SFigures {}),
              "\tCurrent: 0 KB\tVirtual: 0 KB\tActual: 0 KB\tPeak: 0 KB");
}

TEST_F(MemoryLogTest, FirstLineTellsLargeAddressFlagThenOneLinePerFootprint)
{
    // The flag is static and appears in the heading, so it must be set before the first footprint
    // creates the file. It is set back at the end because other tests in the process share it.
    CMemoryLog::SetLargeAddressAware(true);
    EXPECT_TRUE(m_Log.LogFootprint("InitInstance", false));
    s_Figures.m_Actual += 4096;
    EXPECT_TRUE(m_Log.LogFootprint("Logger", false));
    std::vector<std::string> lines = ReadLines(Path());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Memory footprints, large address aware: 1");
    EXPECT_EQ(lines[1], "InitInstance\tCurrent: 10 KB\tVirtual: 200 KB\tActual: 30 KB\tPeak: 40 KB");
    EXPECT_EQ(lines[2], "Logger\tCurrent: 10 KB\tVirtual: 200 KB\tActual: 34 KB\tPeak: 40 KB");
    CMemoryLog::SetLargeAddressAware(false);
    EXPECT_FALSE(CMemoryLog::IsLargeAddressAware());
}

TEST_F(MemoryLogTest, OnlyWhenChangedSkipsUnchangedFigures)
{
    EXPECT_TRUE(m_Log.LogFootprint("first", true)) << "the first line has nothing to compare with";
    EXPECT_FALSE(m_Log.LogFootprint("same", true));
    // 10240 + 100 = 10340 bytes still prints as 10 KB. Figures are compared in whole kilobytes, so
    // this line is skipped.
    s_Figures.m_Current += 100; // below one KB: the same in the line's units
    EXPECT_FALSE(m_Log.LogFootprint("small", true));
    EXPECT_TRUE(m_Log.LogFootprint("unconditional", false));
    s_Figures.m_Virtual += 1024;
    EXPECT_TRUE(m_Log.LogFootprint("grown", true));
    s_Figures.m_Peak += 8192;
    EXPECT_TRUE(m_Log.LogFootprint("peak", true));

    std::vector<std::string> lines = ReadLines(Path());
    // One heading plus the four calls that returned true; the two skipped calls leave no trace.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].rfind("first\t", 0), 0u);
    EXPECT_EQ(lines[2].rfind("unconditional\t", 0), 0u);
    EXPECT_EQ(lines[3].rfind("grown\t", 0), 0u);
    EXPECT_EQ(lines[4].rfind("peak\t", 0), 0u);
    EXPECT_EQ(m_Log.GetLastFigures().m_Peak, s_Figures.m_Peak);
}

TEST_F(MemoryLogTest, NewFolderStartsANewFile)
{
    m_Log.LogFootprint("old run", false);
    // Lies inside the test's folder, so TearDown removes it as well.
    fs::path other = m_Folder / "other";
    fs::create_directories(other);
    m_Log.SetLogFolder(other.string());
    // The figures equal those of "old run", so the call returns true only because changing the
    // folder also forgets the last written figures.
    EXPECT_TRUE(m_Log.LogFootprint("same figures", true)) << "a new file has no last line";
    EXPECT_EQ(ReadLines(other / "MemoryLog.txt").size(), 2u);

    // Back in the first folder the file starts over instead of growing on.
    m_Log.SetLogFolder(m_Folder.string());
    m_Log.LogFootprint("new run", false);
    std::vector<std::string> lines = ReadLines(Path());
    // Heading and "new run" only: reopening the first folder's file has discarded "old run".
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("new run\t", 0), 0u);
}

TEST_F(MemoryLogTest, UnwritableFolderReportsFalse)
{
    // The log doesn't create absent folders, so the file can't be opened and the caller learns it
    // from the result.
    m_Log.SetLogFolder((m_Folder / "missing" / "deeper").string());
    EXPECT_FALSE(m_Log.LogFootprint("lost", false));
}

TEST_F(MemoryLogTest, MissingFiguresAreZero)
{
    m_Log.SetFigureSource(&NoFigures);
    CMemoryLog::SFigures figures = m_Log.GetFigures();
    EXPECT_EQ(figures.m_Current, 0u);
    EXPECT_EQ(figures.m_Actual, 0u);
    // A source without figures doesn't count as a failure; the footprint is written with zeros.
    EXPECT_TRUE(m_Log.LogFootprint("none", false));
}

TEST_F(MemoryLogTest, SystemFiguresAreRealAndOrdered)
{
    // A null source selects the system's figures. Their values differ from run to run, so only
    // their relations can be checked.
    m_Log.SetFigureSource(nullptr);
    CMemoryLog::SFigures figures = m_Log.GetFigures();
    EXPECT_GT(figures.m_Virtual, 0u);
    EXPECT_GT(figures.m_Actual, 0u);
    EXPECT_GE(figures.m_Virtual, figures.m_Actual);
    EXPECT_GE(figures.m_Peak, figures.m_Actual);
}

TEST(MemoryLogInstance, OneProgramLog)
{
    EXPECT_EQ(&CMemoryLog::Instance(), &CMemoryLog::Instance());
}

} // namespace
