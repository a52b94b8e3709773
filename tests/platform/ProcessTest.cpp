/*
 * Checks that command lines split into words by quoting and backslash rules, and that started
 * programs get their arguments unchanged. The process tests each work in a temporary folder of
 * their own, made and removed by the fixture, and two of them judge the outcome by the file that
 * touch leaves there.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{

TEST(PlatformCommandLineTest, SplitTable)
{
    // A backslash is special only in front of a quote: a\"b gives a"b, a\\"b c" gives a\b c, and
    // c:\dir\file stays as it is. Inside quotes a doubled quote stands for one.
    struct Case
    {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a", {"a"}},
        {"a  b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"a b\"y", {"xa by"}},
        {"\"\"", {""}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"c:\\dir\\file", {"c:\\dir\\file"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"edit //depot/x;rm -rf ~", {"edit", "//depot/x;rm", "-rf", "~"}},
        {"\"unterminated arg", {"unterminated arg"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> argv;
        Platform::SplitCommandLine(c.text, argv);
        EXPECT_EQ(argv, c.words) << c.text;
    }
}

class PlatformProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so this must be a writable array.
        char templ[] = "/tmp/quor_proc_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_Dir = templ;
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }
    std::string m_Dir;
};

TEST_F(PlatformProcessTest, ArgumentsArriveLiterallyWithoutShell)
{
    // Through a shell this would split into commands, substitute and redirect.
    std::string name = m_Dir + "/a;b $(id)|`x`&c>d *";
    ASSERT_TRUE(Platform::StartProcess({"touch", name}, true));
    EXPECT_TRUE(std::filesystem::exists(name));
    size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(m_Dir))
    {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST_F(PlatformProcessTest, StartWithoutWaitReturnsAndRuns)
{
    std::string name = m_Dir + "/later";
    ASSERT_TRUE(Platform::StartProcess({"touch", name}, false));
    // The file may appear after the call has returned, so the loop polls for up to ten seconds and
    // leaves early once it exists.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(name) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(std::filesystem::exists(name));
}

TEST_F(PlatformProcessTest, MissingProgramIsReported)
{
    EXPECT_FALSE(Platform::StartProcess({m_Dir + "/no-such-program"}, true));
    EXPECT_FALSE(Platform::StartProcess({}, true));
    EXPECT_FALSE(Platform::StartProcess({""}, false));
}

} // namespace
