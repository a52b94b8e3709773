// The high-score table through the program's own start and game end: the
// first start makes the per-user table from the language's default, a game
// ended with a score between the fifth and the sixth entry puts the local
// player sixth, and the next start reads the same list.

#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/HighscoreTable.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "app/UserFolders.h"
#include "platform/File.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Each child makes its own temporary home; both programs use the case's one.
constexpr const char* kSharedHome = "QUOR_HIGHSCORE_HOME";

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

int32 FirstRun(const std::string& commandLine)
{
    UseSharedHome();
    QuorTest::CProgramRun program;
    if (!program.Start(commandLine))
        return 3;
    std::ifstream file(UserFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xFE)
        return Fail(4, "the per-user high-score file is missing or has no byte-order mark");
    CHighscoreTable* table = g_MainControl->GetHighscores();
    if (table == nullptr || Scores(*table) != kDefaultScores || Names(*table).front() != "Admiral Hale")
        return Fail(5, "the start did not read the ten default entries in order");
    const std::vector<std::string> before = Names(*table);
    if (!program.FramesUntil(600, [] { return g_MainControl->m_GameEngine != nullptr && g_MainControl->m_GameEngine->GetGameTime() >= 1000; }))
        return Fail(6, "the game does not run");
    const CPlayer* player = g_MainControl->m_GameEngine->GetCurrentPlayer();
    if (player == nullptr || player->m_Name.IsEmpty())
        return Fail(7, "the bundled map has no named local player");
    const std::string name = Platform::Utf16ToUtf8(player->m_Name.GetString());
    g_MainControl->m_HighscoreArgs[0] = 55000;
    g_MainControl->m_HighscoreArgs[1] = 0;
    g_MainControl->ShutDownGame();
    std::vector<std::string> expected(before.begin(), before.begin() + 5);
    expected.push_back(name);
    expected.insert(expected.end(), before.begin() + 5, before.begin() + 9);
    if (Names(*table) != expected)
        return Fail(8, "the game's end did not put the player sixth and drop the tenth entry");
    CHighscoreTable reread;
    if (!reread.Load(UserFile().c_str(), "") || Names(reread) != expected || Scores(reread)[5] != 55000)
        return Fail(9, "the written file does not hold the new list");
    return 0;
}

int32 SecondRun(const std::string& commandLine)
{
    UseSharedHome();
    QuorTest::CProgramRun program;
    if (!program.Start(commandLine))
        return 3;
    CHighscoreTable* table = g_MainControl->GetHighscores();
    if (table == nullptr || table->GetEntries().size() != 10 || Scores(*table)[5] != 55000 || Scores(*table)[9] != 20000) {
        if (table != nullptr)
            for (const int64 score : Scores(*table))
                std::fprintf(stderr, "%lld\n", static_cast<long long>(score));
        return Fail(10, "the second start does not read the list of the first");
    }
    return 0;
}

class HighscorePathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(HighscorePathTest, TheFirstStartMakesTheTableAndAGameEndAddsThePlayer)
{
    // A child runs the case again from its start: it keeps the parent's home.
    ::setenv(kSharedHome, m_Home.Home().c_str(), 0);
    ExpectBundledMapRunEndsWell(FirstRun, 120);
    ExpectBundledMapRunEndsWell(SecondRun, 120);
    ::unsetenv(kSharedHome);
}
