// The program as run.sh starts it, headless, with the log file on, in a game
// folder whose neutral base dialog lacks one of the tab buttons its menu
// looks up at the level start (as a modder's edited dialog might): the game
// starts and ends well without that button, and the log names the dialog and
// the element once.

#include "AppTestSupport.h"

#include "app/InitFile.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

TEST(MissingDialogElementProgramTest, TheLevelStartsWithoutTheElementAndTheLogNamesDialogAndElementOnce)
{
    CTempHome home;
    // A game folder of this test's own: the shared copy stays as bundled.
    const fs::path game = home.Path("game");
    QuorTest::CopyGameFolder(QUOR_GAME_DIR, game);
    const fs::path dialog = game / "data/config/gui/menudefinitions/objectmenu_neutral_base.dlg";
    std::string text = ReadFile(dialog);
    const std::string start = "<BUTTON>\n<ACCESSID>NEUTRALBASE_CIVTAB1</ACCESSID>";
    const size_t from = text.find(start);
    ASSERT_NE(from, std::string::npos);
    const size_t to = text.find("</BUTTON>", from);
    ASSERT_NE(to, std::string::npos);
    text.erase(from, to + std::string("</BUTTON>\n").size() - from);
    ASSERT_EQ(text.find("NEUTRALBASE_CIVTAB1<"), std::string::npos);
    std::ofstream(dialog, std::ios::binary | std::ios::trunc) << text;

    const std::string settingsFolder = home.Path("settings");
    fs::create_directories(settingsFolder);
    CInitFile settings;
    settings.SetDefaults();
    settings.m_IsLogFileOn = 1;
    settings.m_FilePath = CZQStringW(CZQString((settingsFolder + "/Engine.ini").c_str()));
    ASSERT_TRUE(settings.Save());
    const fs::path output = home.Path("output.txt");
    const pid_t child = StartProgramHeadless(QUOR_PROGRAM, game.string(), output.string(),
                                             {"/benchmarkinitpath", settingsFolder, "/level", "data/maps/FirstIsles.www"});
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_TRUE(WaitForChildBounded(child, 90, status)) << ReadFile(output);
    ASSERT_TRUE(WIFEXITED(status)) << ReadFile(output);
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(output);
    const std::string log = ReadFile(game / ("LOGFILE_" + std::to_string(child) + ".log"));
    // The level ran: its mission script loaded.
    EXPECT_NE(log.find("data/maps/FirstIsles.abl: 8 triggers"), std::string::npos) << log;
    EXPECT_EQ(CountOf(log, "element NEUTRALBASE_CIVTAB1 of dialog ObjectmenuNeutralBase is missing"), 1u) << log;
    // The tabs still in the dialog are found.
    EXPECT_EQ(log.find("element NEUTRALBASE_CIVTAB2 "), std::string::npos) << log;
}
