#include "engine/files/FileQueries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{

class RunProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/quor_run_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_Dir = templ;
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(m_Dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string m_Dir;
};

TEST_F(RunProgramTest, ShellMetacharactersStayOneLiteralArgument)
{
    // A shell would run "touch injected" and substitute $(...) and `...`.
    std::string name = "x;touch injected&&$(echo y)|`id`>z";
    std::string arguments = "\"" + m_Dir + "/" + name + "\"";
    ASSERT_TRUE(RunProgram("touch", arguments.c_str(), true));
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
}

TEST_F(RunProgramTest, ArgumentTextSplitsIntoWords)
{
    std::string arguments = m_Dir + "/one \"" + m_Dir + "/two words\"";
    ASSERT_TRUE(RunProgram("touch", arguments.c_str(), true));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"one", "two words"}));
}

TEST_F(RunProgramTest, ProgramThatCannotStartIsReported)
{
    EXPECT_FALSE(RunProgram((m_Dir + "/missing-tool").c_str(), "", true));
    EXPECT_FALSE(RunProgram("", "x", false));
    EXPECT_FALSE(RunProgram(nullptr, "x", false));
}

} // namespace
