// The high-score table through the program's own start and game end: the
// first start makes the per-user table from the language's default; a game
// on the bundled map ended by the player (Escape, the exit menu's way to the
// main menu, yes) adds the local player with the game's score and writes the
// file; the next start reads the same list. No part of the game gives a
// score yet, so the game end enters 0: below the ten defaults it changes
// nothing, behind a user's five entries it comes sixth.

#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/HighscoreTable.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "app/UserFolders.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "platform/File.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Each child makes its own temporary home; all programs use the case's one.
constexpr const char* kSharedHome = "QUOR_HIGHSCORE_HOME";
constexpr uint32 kKeyEscape = 41;

void UseSharedHome()
{
    if (const char* home = std::getenv(kSharedHome))
        ::setenv("HOME", home, 1);
}

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(nullptr, code, what);
}

std::string UserFile()
{
    const CZQStringW folder = GetUserSettingsFolder();
    return Platform::ToNativePath(folder.GetString()) + "/Highscores/Highscores.xml";
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const CHighscoreTable& table)
{
    std::vector<std::string> names;
    for (const CHighscoreTable::SEntry& entry : table.GetEntries())
        names.push_back(Platform::Utf16ToUtf8(entry.m_Name.GetString()));
    return names;
}

std::vector<int64> Scores(const CHighscoreTable& table)
{
    std::vector<int64> scores;
    for (const CHighscoreTable::SEntry& entry : table.GetEntries())
        scores.push_back(entry.m_Score);
    return scores;
}

// The bundled English table: ten falling scores from 100000.
const std::vector<int64> kDefaultScores = {100000, 90000, 80000, 70000, 60000, 50000, 40000, 30000, 20000, 10000};
// A user's own table from earlier games, with room for five more.
const std::vector<std::string> kUserNames = {"Ada", "Bo", "Cy", "Di", "Ed"};
const std::vector<int64> kUserScores = {900, 700, 500, 300, 100};

void WriteUserTable()
{
    std::u16string text = u"\xFEFF<HighscoreTable>\n";
    for (size_t i = 0; i < kUserNames.size(); ++i) {
        text += u"  <Entry>\n    <Playername>" + Platform::Utf8ToUtf16(kUserNames[i].c_str()) + u"</Playername>\n";
        text += u"    <Score>" + Platform::Utf8ToUtf16(std::to_string(kUserScores[i]).c_str()) + u"</Score>\n  </Entry>\n";
    }
    text += u"</HighscoreTable>\n";
    std::filesystem::create_directories(std::filesystem::path(UserFile()).parent_path());
    std::ofstream file(UserFile(), std::ios::binary);
    for (const char16_t unit : text)
        file.put(static_cast<char>(unit & 0xFF)).put(static_cast<char>(unit >> 8));
}

// What the file on disk holds, read as the table reads it.
bool ReadUserTable(std::vector<std::string>& names, std::vector<int64>& scores)
{
    CHighscoreTable reread;
    if (!reread.Load(UserFile().c_str(), ""))
        return false;
    names = Names(reread);
    scores = Scores(reread);
    return true;
}

bool Shown(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

// The player leaves the game for the main menu: Escape opens the exit menu,
// its button asks, yes takes the game down.
int32 QuitToMainMenu(QuorTest::CProgramRun& program)
{
    QuorTest::PressWindowKey(kKeyEscape);
    if (!program.FramesUntil(20, [] { return Shown("EXIT_GAME_MENU_QUIT_TO_MAIN_MENU"); }))
        return Fail(20, "Escape does not open the exit menu");
    program.Frame();
    if (!QuorTest::ClickShownWindow("EXIT_GAME_MENU_QUIT_TO_MAIN_MENU"))
        return Fail(21, "the exit menu's way to the main menu can not be clicked");
    if (!program.FramesUntil(20, [] { return Shown("SAFETY_CHECK_YES"); }))
        return Fail(22, "the way to the main menu does not ask");
    program.Frame();
    if (!QuorTest::ClickShownWindow("SAFETY_CHECK_YES"))
        return Fail(23, "the question's yes button can not be clicked");
    if (!program.FramesUntil(300, [] { return g_MainControl->m_GameEngine == nullptr; }))
        return Fail(24, "yes does not end the game");
    return 0;
}

std::string LocalPlayerName()
{
    const CPlayer* player = g_MainControl->m_GameEngine->GetCurrentPlayer();
    return player != nullptr ? Platform::Utf16ToUtf8(player->m_Name.GetString()) : std::string();
}

int32 FirstRun(const std::string& commandLine)
{
    UseSharedHome();
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    const std::string bytes = ReadBytes(UserFile());
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xFE)
        return Fail(5, "the per-user high-score file is missing or has no byte-order mark");
    CHighscoreTable* table = g_MainControl->GetHighscores();
    if (table == nullptr || Scores(*table) != kDefaultScores || Names(*table).front() != "Admiral Hale")
        return Fail(6, "the start did not read the ten default entries in order");
    const std::vector<std::string> defaults = Names(*table);
    if (const int32 failed = QuitToMainMenu(program))
        return failed;
    std::vector<std::string> names;
    std::vector<int64> scores;
    if (Names(*table) != defaults || !ReadUserTable(names, scores) || names != defaults || scores != kDefaultScores)
        return Fail(7, "a game end with no score changed the full default table");
    // The next start finds a user's own table of five entries.
    WriteUserTable();
    return 0;
}

int32 SecondRun(const std::string& commandLine)
{
    UseSharedHome();
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    CHighscoreTable* table = g_MainControl->GetHighscores();
    if (table == nullptr || Names(*table) != kUserNames || Scores(*table) != kUserScores)
        return Fail(5, "the start did not read the user's five entries");
    const std::string name = LocalPlayerName();
    if (name.empty())
        return Fail(6, "the bundled map has no named local player");
    if (const int32 failed = QuitToMainMenu(program))
        return failed;
    std::vector<std::string> expectedNames = kUserNames;
    expectedNames.push_back(name);
    std::vector<int64> expectedScores = kUserScores;
    expectedScores.push_back(0);
    if (Names(*table) != expectedNames || Scores(*table) != expectedScores)
        return Fail(7, "the game's end did not put the local player sixth");
    std::vector<std::string> names;
    std::vector<int64> scores;
    if (!ReadUserTable(names, scores) || names != expectedNames || scores != expectedScores)
        return Fail(8, "the written file does not hold the new list");
    return 0;
}

int32 ThirdRun(const std::string& commandLine)
{
    UseSharedHome();
    QuorTest::CProgramRun program;
    if (!program.Start(commandLine))
        return 3;
    CHighscoreTable* table = g_MainControl->GetHighscores();
    std::vector<std::string> names;
    std::vector<int64> scores;
    if (table == nullptr || !ReadUserTable(names, scores) || Names(*table) != names || Scores(*table) != scores ||
        names.size() != kUserNames.size() + 1)
        return Fail(10, "the third start does not read the list the second wrote");
    return 0;
}

class HighscorePathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(HighscorePathTest, TheFirstStartMakesTheTableAndAPlayersGameEndAddsThePlayer)
{
    // A child runs the case again from its start: it keeps the parent's home.
    ::setenv(kSharedHome, m_Home.Home().c_str(), 0);
    ExpectBundledMapRunEndsWell(FirstRun, 120);
    ExpectBundledMapRunEndsWell(SecondRun, 120);
    ExpectBundledMapRunEndsWell(ThirdRun, 120);
    ::unsetenv(kSharedHome);
}
