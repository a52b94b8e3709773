// The tests' copies of the game folder leave out what a run of the game in
// the source tree leaves there: a stale compiled GUI cache with the copy's
// fresh file time would pass for current, an old footprint log would mix
// with the new run's lines, and a compiled shader cache would differ from a
// fresh clone's by whatever the developer last ran.

#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{

void WriteText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry below folder, relative, with a file's text after "=".
std::set<std::string> Listing(const fs::path& folder)
{
    std::set<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = entry.path().lexically_relative(folder).generic_string();
        entries.insert(entry.is_regular_file() ? relative + "=" + ReadText(entry.path()) : relative + "/");
    }
    return entries;
}

// A game folder as a developer's run in it leaves it.
class TempGameFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quor_copytest_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        m_Source = m_Root / "game";
        WriteText(m_Source / "data/config/gui/menudefinitions/main.dlg", "dialog");
        WriteText(m_Source / "data/config/gui/quor.cdf", "stale cache");
        WriteText(m_Source / "MemoryLog.txt", "old footprint");
        WriteText(m_Source / "data/system/shaders/fxo/quor4/cache.xml", "old index");
        WriteText(m_Source / "data/system/shaders/fxo/quor4/0000.fxo", "old effect");
        WriteText(m_Source / "data/system/shaders/fx/water.fx", "source");
        // Only the game folder's own log is the run's; a file of that name
        // elsewhere is data.
        WriteText(m_Source / "data/MemoryLog.txt", "data");
        WriteText(m_Source / "data/maps/FirstIsles.www", "map");
        fs::create_directories(m_Source / "data/empty");
        m_Old = fs::current_path();
    }
    void TearDown() override
    {
        fs::current_path(m_Old);
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }

    const std::set<std::string> m_Expected = {
        "data/", "data/MemoryLog.txt=data", "data/config/", "data/config/gui/",
        "data/config/gui/menudefinitions/", "data/config/gui/menudefinitions/main.dlg=dialog", "data/empty/",
        "data/maps/", "data/maps/FirstIsles.www=map", "data/system/", "data/system/shaders/",
        "data/system/shaders/fx/", "data/system/shaders/fx/water.fx=source"};
    fs::path m_Root;
    fs::path m_Source;
    fs::path m_Old;
};

} // namespace

TEST_F(TempGameFolderTest, EveryCopyLeavesOutTheRunsCacheAndLogAndKeepsAllElse)
{
    const std::set<std::string>& expected = m_Expected;
    // The three ways the tests copy the folder, each seen from its copy.
    const std::function<void(const std::function<void(const fs::path&)>&)> ways[] = {
        [this](const std::function<void(const fs::path&)>& look) {
            QuorTest::CopyGameFolder(m_Source, m_Root / "plain");
            look(m_Root / "plain");
        },
        [this](const std::function<void(const fs::path&)>& look) {
            QuorTest::CPristineGameFolder pristine(m_Source);
            look(fs::current_path());
        },
        [this](const std::function<void(const fs::path&)>& look) { look(QuorTest::GameFolderCopyOf(m_Source)); },
    };
    for (const auto& way : ways)
        way([&expected](const fs::path& copy) {
            EXPECT_EQ(Listing(copy), expected) << copy;
            EXPECT_FALSE(fs::exists(copy / "data/config/gui/quor.cdf"));
            EXPECT_FALSE(fs::exists(copy / "MemoryLog.txt"));
            EXPECT_FALSE(fs::exists(copy / "data/system/shaders/fxo"));
        });
    // The source keeps what the run left.
    EXPECT_EQ(ReadText(m_Source / "data/config/gui/quor.cdf"), "stale cache");
    EXPECT_EQ(ReadText(m_Source / "MemoryLog.txt"), "old footprint");
    EXPECT_EQ(ReadText(m_Source / "data/system/shaders/fxo/quor4/0000.fxo"), "old effect");
}

TEST_F(TempGameFolderTest, TheSharedCopysNextUserStartsWithoutWhatAnEarlierUsersRunLeft)
{
    const fs::path copy = QuorTest::GameFolderCopyOf(m_Source);
    WriteText(copy / "data/config/gui/quor.cdf", "an earlier test's cache");
    WriteText(copy / "MemoryLog.txt", "an earlier test's log");
    WriteText(copy / "data/system/shaders/fxo/test_render/cache.xml", "an earlier test's index");
    EXPECT_EQ(QuorTest::GameFolderCopyOf(m_Source), copy) << "one copy per process";
    EXPECT_FALSE(fs::exists(copy / "data/config/gui/quor.cdf"));
    EXPECT_FALSE(fs::exists(copy / "MemoryLog.txt"));
    EXPECT_FALSE(fs::exists(copy / "data/system/shaders/fxo"));
    EXPECT_EQ(ReadText(copy / "data/system/shaders/fx/water.fx"), "source");
    EXPECT_EQ(ReadText(copy / "data/maps/FirstIsles.www"), "map");
}
