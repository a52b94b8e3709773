// The scenario driver (tests/app/scenario/Scenario.cpp) on the bundled map:
// five game minutes through the program's start-up and frame loop print a
// line per active player and the same digest in two runs; with a savegame
// named, the savegame it writes starts again.

#include "AppTestSupport.h"
#include "tests/platform/TempGameFolder.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The bundled scripted player: a village on player 0's island and a route.
const std::string kVillageScript =
    (fs::path(QUOR_GAME_DIR).parent_path() / "tests/app/scenario/FirstVillage.txt").string();

// The houses line of player 0's keep on its islet: its one hospice.
bool IsKeepsHousesLine(const std::string& line)
{
    return line.rfind("0 island 8 ", 0) == 0 && line.find(" 102101:1") != std::string::npos;
}

struct SScenarioRun {
    int m_Status = -1;
    std::vector<std::string> m_Lines;
    // The lines that begin with the word, the word cut off.
    std::vector<std::string> Lines(const std::string& word) const
    {
        std::vector<std::string> found;
        for (const std::string& line : m_Lines)
            if (line.rfind(word + " ", 0) == 0)
                found.push_back(line.substr(word.size() + 1));
        return found;
    }
};

// The peasants' share (level 7) of player 0's final supply line; -1
// without one.
long long PeasantSupply(const SScenarioRun& run)
{
    for (const std::string& line : run.Lines("supply"))
        if (line.rfind("0 ", 0) == 0) {
            std::istringstream levels(line.substr(2));
            std::string value;
            for (int level = 0; std::getline(levels, value, ','); ++level)
                if (level == 7)
                    return std::stoll(value);
        }
    return -1;
}

class ScenarioDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QuorTest::CopyGameFolder(QUOR_GAME_DIR, m_Game);
        WriteSmallWindowSettings(m_Game);
    }

    // The driver in the copy of the game folder, bounded in time.
    SScenarioRun Run(const std::vector<std::string>& arguments, int seconds = 100)
    {
        return RunIn(m_Game, m_Home.Path("out.txt"), arguments, seconds);
    }
    SScenarioRun RunIn(const std::string& game, const std::string& output, const std::vector<std::string>& arguments,
                       int seconds = 100)
    {
        SScenarioRun run;
        const pid_t child = StartProgramHeadless(QUOR_SCENARIO, game, output, arguments);
        if (child <= 0)
            return run;
        const auto deadline = std::chrono::steady_clock::now() + RunBound(seconds);
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) != child) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return run;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        run.m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream in(output);
        std::string line;
        while (std::getline(in, line))
            run.m_Lines.push_back(line);
        // A crashed run's stack goes into what a failure prints; the next
        // run starts without the log.
        std::istringstream crash(CrashLogIn(game));
        while (std::getline(crash, line))
            run.m_Lines.push_back(line);
        fs::remove(game + "/QuorCrash.log");
        return run;
    }

    // The bundled script without its lines that hold the text, written to
    // the named file of the home; its path.
    std::string VillageWithout(const std::string& text, const std::string& name)
    {
        std::ifstream in(kVillageScript);
        std::ostringstream kept;
        std::string line;
        while (std::getline(in, line))
            if (line.find(text) == std::string::npos)
                kept << line << "\n";
        const std::string script = m_Home.Path(name);
        std::ofstream(script) << kept.str();
        return script;
    }

    // The village switched to upgrades by hand at minute 2 (its peasants
    // taxed low), the market place's peasant step clicked at minute 7 as the
    // clicks say, run to minute 8; its houses line, parsed.
    struct SHouses {
        int m_Island = 0, m_Charges = -1, m_Automatic = -1, m_First = 0, m_Second = 0;
        std::string m_Line;
    };
    SHouses VillageUpgradedByHand(const std::string& clicks, const std::string& name)
    {
        std::ifstream in(kVillageScript);
        std::ostringstream script;
        script << in.rdbuf() << "2 tax 1 7 10\n"
               << "2 select first:107001:0\n2 click MARKETPLACE_BUILDMATERIAL\n"
               << "7 select first:107001:0\n"
               << clicks;
        const std::string file = m_Home.Path(name);
        std::ofstream(file) << script.str();
        const SScenarioRun run = Run({"data/maps/FirstIsles.www", "8", "--commands", file, "--draw-every", "20"});
        SHouses houses;
        EXPECT_EQ(run.m_Status, 0) << ::testing::PrintToString(run.m_Lines);
        const std::vector<std::string> lines = run.Lines("houses");
        // The village's line, then the keep's with its hospice.
        EXPECT_EQ(lines.size(), 2u) << ::testing::PrintToString(run.m_Lines);
        if (lines.size() != 2)
            return houses;
        EXPECT_TRUE(IsKeepsHousesLine(lines[1])) << lines[1];
        houses.m_Line = lines[0];
        EXPECT_EQ(std::sscanf(lines[0].c_str(), "0 island %d charges %d automatic %d 102001:%d 102002:%d",
                              &houses.m_Island, &houses.m_Charges, &houses.m_Automatic, &houses.m_First,
                              &houses.m_Second),
                  5)
            << lines[0];
        return houses;
    }

    CTempHome m_Home;
    std::string m_Game = m_Home.Path("game");
};

} // namespace

TEST_F(ScenarioDriverTest, FiveMinutesOnTheBundledMapPrintEachActivePlayerAndTheSameDigestTwice)
{
    // In the game folder: a start's level text names no file outside it.
    const std::string savegame = "after5.sww";
    const SScenarioRun first = Run({"data/maps/FirstIsles.www", "5", savegame, "--draw-every", "20"});
    ASSERT_EQ(first.m_Status, 0) << ::testing::PrintToString(first.m_Lines);
    const std::vector<std::string> players = first.Lines("player");
    // The two map players, the map's third parties: the harbour guild, the
    // corsairs, the free harbour, the western merchants, the alchemists and
    // the raiders.
    const int ids[] = {0, 1, 8, 9, 11, 12, 13, 28};
    ASSERT_EQ(players.size(), 8u) << ::testing::PrintToString(first.m_Lines);
    for (size_t i = 0; i < players.size(); ++i) {
        EXPECT_EQ(players[i].rfind(std::to_string(ids[i]) + " gold ", 0), 0u) << players[i];
        for (const char* field : {" residents ", " buildings ", " ships ", " units ", " produced "})
            EXPECT_NE(players[i].find(field), std::string::npos) << players[i];
    }
    // The warehouse, four houses, three producers, the wheat farm's two
    // fields, the tower, the market place, the chapel, the cannon battery, the
    // chicken run and the native trading post's gate on his ground, and the
    // keep's fortress and hospice (the bundled shipyard and the wall segments
    // have no building property); the
    // trade ship, the warship, the boarding
    // warship and the set-up's start ship. The four peasants of the start
    // move in toward eight a house, as the untaxed residents are content; by
    // minute 5 thirty live there, and the one beggar they draw has yet to
    // hear the player's answer.
    EXPECT_NE(players[0].find(" residents 0,0,0,0,0,0,0,30,0,0,0 buildings 18 ships 4 "), std::string::npos)
        << players[0];
    // Each third party holds its warehouse and nobody to house.
    for (size_t i = 2; i < 6; ++i)
        EXPECT_NE(players[i].find(" residents 0,0,0,0,0,0,0,0,0,0,0 buildings 1 "), std::string::npos) << players[i];
    // The alchemists have no building of their own on the map.
    EXPECT_NE(players[6].find(" residents 0,0,0,0,0,0,0,0,0,0,0 buildings 0 "), std::string::npos) << players[6];
    // The raiders have their trader and no building.
    EXPECT_NE(players[7].find(" residents 0,0,0,0,0,0,0,0,0,0,0 buildings 0 ships 1 "), std::string::npos)
        << players[7];
    EXPECT_EQ(first.Lines("ticks"), std::vector<std::string> {"3000"});
    ASSERT_EQ(first.Lines("digest").size(), 1u);
    EXPECT_NE(first.Lines("digest")[0], "unknown");
    ASSERT_EQ(first.Lines("checksum").size(), 1u);
    EXPECT_TRUE(fs::exists(m_Game + "/" + savegame));

    const SScenarioRun second = Run({"data/maps/FirstIsles.www", "5", "--draw-every", "20"});
    ASSERT_EQ(second.m_Status, 0) << ::testing::PrintToString(second.m_Lines);
    EXPECT_EQ(second.Lines("player"), players);
    EXPECT_EQ(second.Lines("digest"), first.Lines("digest"));
    EXPECT_EQ(second.Lines("checksum"), first.Lines("checksum"));

    // The savegame it wrote runs on from 5 to 6 minutes (the tick count is
    // the loaded game's own, from the load).
    const SScenarioRun loaded = Run({savegame, "6", "--draw-every", "20"});
    ASSERT_EQ(loaded.m_Status, 0) << ::testing::PrintToString(loaded.m_Lines);
    EXPECT_EQ(loaded.Lines("ticks"), std::vector<std::string> {"600"});
    EXPECT_EQ(loaded.Lines("player").size(), 8u);
}

// The map's forester has trees on a fifth of its usable ground: after its
// stretched production time its store holds wood, which its farmer carries
// to the Kontor a cart load at a time, and the wheat farm's fields give
// wheat, so ten minutes leave player 0 with goods that one minute does not, and the computer player 1 with gold,
// the same in two runs.
TEST_F(ScenarioDriverTest, TenMinutesOnTheBundledMapLetPlayerZerosProducersProduce)
{
    auto field = [](const std::string& line, const std::string& name) {
        const std::string key = " " + name + " ";
        const size_t at = line.find(key);
        return at == std::string::npos ? -1LL : std::stoll(line.substr(at + key.size()));
    };
    // Made and not used yet: in the producers' stores and in the Kontor.
    auto produced = [&](const std::string& line) { return field(line, "produced") + field(line, "stock"); };
    const SScenarioRun early = Run({"data/maps/FirstIsles.www", "1", "--draw-every", "20"});
    ASSERT_EQ(early.m_Status, 0) << ::testing::PrintToString(early.m_Lines);
    const SScenarioRun late = Run({"data/maps/FirstIsles.www", "10", "--draw-every", "20"});
    ASSERT_EQ(late.m_Status, 0) << ::testing::PrintToString(late.m_Lines);
    const std::vector<std::string> players = late.Lines("player");
    ASSERT_EQ(players.size(), 8u) << ::testing::PrintToString(late.m_Lines);
    ASSERT_EQ(players[0].rfind("0 ", 0), 0u) << players[0];
    EXPECT_GT(produced(players[0]), 0) << players[0];
    EXPECT_NE(players, early.Lines("player"));
    EXPECT_GT(produced(players[0]), produced(early.Lines("player").at(0)));
    // The wheat farm works the fields the map gives it on the island's wheat
    // ground: its farmer has carried wheat to the Kontor.
    auto wheat = [](const SScenarioRun& run) {
        const std::vector<std::string> goods = run.Lines("goods");
        const std::string key = " Wheat:";
        const size_t at = goods.empty() ? std::string::npos : goods[0].find(key);
        return goods.empty() || goods[0].rfind("0 ", 0) != 0 || at == std::string::npos
                   ? 0LL
                   : std::stoll(goods[0].substr(at + key.size()));
    };
    EXPECT_EQ(wheat(early), 0) << ::testing::PrintToString(early.Lines("goods"));
    EXPECT_GE(wheat(late), 1000) << ::testing::PrintToString(late.Lines("goods"));

    // Player 1 starts without gold: its script's first round grants the
    // start money of its profile, and its credit accounts draw on it later.
    auto gold = [](const std::string& line) {
        const std::string key = " gold ";
        const size_t at = line.find(key);
        return at == std::string::npos ? -1LL : std::stoll(line.substr(at + key.size()));
    };
    ASSERT_EQ(players[1].rfind("1 ", 0), 0u) << players[1];
    EXPECT_GT(gold(early.Lines("player").at(1)), 0) << early.Lines("player").at(1);
    EXPECT_GT(gold(players[1]), 0) << players[1];

    const SScenarioRun again = Run({"data/maps/FirstIsles.www", "10", "--draw-every", "20"});
    ASSERT_EQ(again.m_Status, 0) << ::testing::PrintToString(again.m_Lines);
    EXPECT_EQ(again.Lines("player"), players);
    ASSERT_EQ(late.Lines("digest").size(), 1u);
    EXPECT_EQ(again.Lines("digest"), late.Lines("digest"));
}

TEST_F(ScenarioDriverTest, WrongArgumentsAndAFolderWithoutDataFail)
{
    EXPECT_EQ(Run({"data/maps/FirstIsles.www"}).m_Status, 2);
    EXPECT_EQ(Run({"data/maps/FirstIsles.www", "0"}).m_Status, 2);
    EXPECT_EQ(Run({"data/maps/Missing.www", "1"}).m_Status, 4);
    fs::remove_all(m_Game + "/data");
    EXPECT_EQ(Run({"data/maps/FirstIsles.www", "1"}).m_Status, 2);
}

// The scripted player's commands go through the local player's command
// queue: the route it sets up at minute 4 takes the trade ship, whose route
// script docks it at the Kontor and serves the stop (the iron ore loaded)
// by minute 7. The same run in a second fresh copy of the game folder under
// a second home prints the same output, digest included (the digest leaves
// out the machine's script file times and player profile).
TEST_F(ScenarioDriverTest, TheScriptedPlayersRunPrintsTheSameOutputUnderTwoHomes)
{
    const std::vector<std::string> arguments = {"data/maps/FirstIsles.www", "7", "--commands", kVillageScript,
                                                "--draw-every", "10", "--report-at", "4"};
    const SScenarioRun first = Run(arguments);
    ASSERT_EQ(first.m_Status, 0) << ::testing::PrintToString(first.m_Lines);
    const std::vector<std::string> players = first.Lines("player");
    ASSERT_FALSE(players.empty());
    EXPECT_NE(players[0].find(" routes 1 served 1"), std::string::npos) << players[0];
    // Minute 4, when the script sets the route up, is reported before it.
    const std::vector<std::string> interim = first.Lines("at");
    ASSERT_FALSE(interim.empty());
    EXPECT_EQ(interim[0].rfind("4 player 0 ", 0), 0u) << interim[0];
    EXPECT_NE(interim[0].find(" routes 0 served 0"), std::string::npos) << interim[0];
    EXPECT_EQ(first.Lines("quests").size(), players.size());
    ASSERT_EQ(first.Lines("digest").size(), 1u);

    CTempHome other;
    const std::string game = other.Path("game");
    QuorTest::CopyGameFolder(QUOR_GAME_DIR, game);
    WriteSmallWindowSettings(game);
    const SScenarioRun second = RunIn(game, other.Path("out.txt"), arguments);
    ASSERT_EQ(second.m_Status, 0) << ::testing::PrintToString(second.m_Lines);
    EXPECT_EQ(second.m_Lines, first.m_Lines);
}

// The default set-up starts with an empty Kontor and the start ship's
// building goods: the scripted player unloads the ship into the Kontor and
// builds the village from them. Its houses, farm and market stand beside
// the map's fourteen buildings and fill with residents over twenty minutes,
// and their taxes pay back what the village cost and costs in upkeep.
TEST_F(ScenarioDriverTest, TheScriptedVillageIsBuiltFromTheStartShipsLoad)
{
    auto number = [](const std::string& line, const std::string& key) {
        const size_t at = line.find(" " + key + " ");
        return at == std::string::npos ? -1LL : std::stoll(line.substr(at + key.size() + 2));
    };
    // The residents of all levels, summed.
    auto residents = [](const std::string& line) {
        const std::string key = " residents ";
        const size_t at = line.find(key);
        if (at == std::string::npos)
            return -1LL;
        std::istringstream levels(line.substr(at + key.size(), line.find(' ', at + key.size()) - at - key.size()));
        long long sum = 0;
        std::string value;
        while (std::getline(levels, value, ','))
            sum += std::stoll(value);
        return sum;
    };
    const SScenarioRun run = Run({"data/maps/FirstIsles.www", "20", "--commands", kVillageScript, "--draw-every", "20",
                                  "--report-at", "0", "--report-at", "1", "--report-at", "10"},
                                 300);
    ASSERT_EQ(run.m_Status, 0) << ::testing::PrintToString(run.m_Lines);
    const std::vector<std::string> players = run.Lines("player");
    const std::vector<std::string> interim = run.Lines("at");
    ASSERT_FALSE(players.empty());
    ASSERT_GE(interim.size(), 2u);
    ASSERT_EQ(players[0].rfind("0 ", 0), 0u) << players[0];
    // Minute 0 shows the start, before the script's first commands land.
    const std::string& start = interim[0];
    ASSERT_EQ(start.rfind("0 player 0 ", 0), 0u) << start;
    const std::string* first = nullptr;
    for (const std::string& line : interim)
        if (line.rfind("1 player 0 ", 0) == 0)
            first = &line;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(number(start, "buildings"), 18) << start;
    EXPECT_GE(number(players[0], "buildings"), 27) << players[0];
    EXPECT_GT(residents(players[0]), residents(*first)) << *first << " / " << players[0];
    EXPECT_GE(residents(players[0]), 40) << players[0];
    EXPECT_GT(number(players[0], "produced"), 0) << players[0];
    // Gold after spending on the village is above the start value.
    EXPECT_GT(number(start, "gold"), 0) << start;
    EXPECT_GT(number(players[0], "gold"), number(start, "gold")) << start << " / " << players[0];
    // The peasants, more than sixty, ask for salt fish and cider, each half
    // of their supply: above one half both the fisher's fish and the cider
    // farm's cider reach them.
    EXPECT_GT(PeasantSupply(run), 50) << ::testing::PrintToString(run.Lines("supply"));

    // On its route the trade ship sees the admiral's new settlement on the
    // East island: the two meet, her quest starts and the Kontor's stock
    // finishes it.
    const std::vector<std::string> quests = run.Lines("quests");
    ASSERT_FALSE(quests.empty());
    EXPECT_GE(number(quests[0], "started"), 1) << quests[0];
    EXPECT_GE(number(quests[0], "finished"), 1) << quests[0];

    // --- The computer player (player 1) ---------------------------------
    // Its shipyard builds the warship it queued after founding its second
    // trading post, and the warship escorts its home trading post: a ship
    // group by minute 20, kept from minute 10 on.
    auto lineOf = [](const std::vector<std::string>& lines, const std::string& prefix) {
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return line;
        return std::string();
    };
    const std::string computerAt10 = lineOf(interim, "10 player 1 ");
    const std::string computer = lineOf(players, "1 ");
    ASSERT_FALSE(computerAt10.empty()) << ::testing::PrintToString(interim);
    ASSERT_FALSE(computer.empty()) << ::testing::PrintToString(players);
    EXPECT_GE(number(computerAt10, "groups"), 1) << computerAt10;
    EXPECT_GE(number(computer, "groups"), 1) << computer;
    // Its houses follow its building pace, so its city still grows after
    // minute 10.
    EXPECT_GT(number(computer, "buildings"), number(computerAt10, "buildings")) << computerAt10 << " / " << computer;
    // The mine it lays on the East island once its colonising delay is over
    // sends ore home along its first transport route, whose ship serves the
    // smelter's island.
    EXPECT_GE(number(computer, "routes"), 1) << computer;
    EXPECT_GE(number(computer, "served"), 1) << computer;
    // The warship stands beside the founding ship and the trading ship.
    EXPECT_GE(number(computer, "ships"), 3) << computer;
    // Its fort stands on the city's ground and recruits a land unit by
    // minute 10.
    EXPECT_GE(number(computerAt10, "landunits"), 1) << computerAt10;
    EXPECT_GE(number(computer, "landunits"), 1) << computer;
    // --- End of the computer player ----------------------------------------
}

// Without the landing the Kontor of the default set-up holds no building
// goods: the village's houses are refused and the map's buildings stay.
TEST_F(ScenarioDriverTest, AVillageWithoutTheStartShipsLoadIsNotBuilt)
{
    const std::string script = VillageWithout(" unload ", "nolanding.txt");
    const SScenarioRun plain = Run({"data/maps/FirstIsles.www", "2", "--commands", script, "--draw-every", "20"});
    ASSERT_EQ(plain.m_Status, 0) << ::testing::PrintToString(plain.m_Lines);
    ASSERT_FALSE(plain.Lines("player").empty());
    EXPECT_NE(plain.Lines("player")[0].find(" buildings 18 "), std::string::npos) << plain.Lines("player")[0];
}

// The peasants eat salt fish: the script's fisher's hut on the coast makes
// it and its farmer carries it to the Kontor, so by minute 6 the city's
// store meets more of the peasants' needs than the same village without
// the hut.
TEST_F(ScenarioDriverTest, TheFishersHutFeedsThePeasants)
{
    const std::string script = VillageWithout(" build 108003 ", "nofisher.txt");
    const SScenarioRun with = Run({"data/maps/FirstIsles.www", "6", "--commands", kVillageScript, "--draw-every", "20"});
    ASSERT_EQ(with.m_Status, 0) << ::testing::PrintToString(with.m_Lines);
    const SScenarioRun without = Run({"data/maps/FirstIsles.www", "6", "--commands", script, "--draw-every", "20"});
    ASSERT_EQ(without.m_Status, 0) << ::testing::PrintToString(without.m_Lines);
    EXPECT_GE(PeasantSupply(without), 0) << ::testing::PrintToString(without.m_Lines);
    EXPECT_GT(PeasantSupply(with), PeasantSupply(without)) << ::testing::PrintToString(with.Lines("supply"));
}

// The house portrait's tax screw in the scripted village: let go low at
// minute 2, the peasants like it and the houses fill; let go high, they
// stay as few as they were.
TEST_F(ScenarioDriverTest, TheTaxScrewSetLowFillsTheVillagesHousesAndSetHighKeepsThemEmpty)
{
    const auto peasants = [this](int tax) {
        std::ifstream in(kVillageScript);
        std::ostringstream script;
        script << in.rdbuf() << "2 tax 1 7 " << tax << "\n";
        const std::string file = m_Home.Path("tax" + std::to_string(tax) + ".txt");
        std::ofstream(file) << script.str();
        const SScenarioRun run = Run({"data/maps/FirstIsles.www", "6", "--commands", file, "--draw-every", "20"});
        EXPECT_EQ(run.m_Status, 0) << ::testing::PrintToString(run.m_Lines);
        const std::vector<std::string> players = run.Lines("player");
        int counts[11] = {};
        if (players.empty() ||
            std::sscanf(players[0].c_str(), "0 gold %*d residents %d,%d,%d,%d,%d,%d,%d,%d", &counts[0], &counts[1],
                        &counts[2], &counts[3], &counts[4], &counts[5], &counts[6], &counts[7]) != 8)
            ADD_FAILURE() << ::testing::PrintToString(run.m_Lines);
        return counts[7];
    };
    const int low = peasants(10);
    const int high = peasants(90);
    EXPECT_GT(low, high);
    EXPECT_GT(high, 0);
}

// The market place's upgrade step as the village grows: the script's
// clicks switch the island to upgrades by hand; at minute 2 (four houses of
// the start, few peasants) the peasant step offers no button, and the click
// on it fails; by minute 5 the village's houses and sixty peasants give the
// step its rights, its button shows and a click on it goes out, but no
// peasant house has asked to rise: the charges stay 0 and every house stays
// a first-stage peasant house.
TEST_F(ScenarioDriverTest, TheMarketPlacesPeasantStepShowsOnceTheVillageHoldsItsRightsAndNoHouseRisesWithoutACharge)
{
    const auto run = [this](int minute, int minutes) {
        std::ifstream in(kVillageScript);
        std::ostringstream script;
        script << in.rdbuf() << "2 tax 1 7 10\n"
               << "2 select first:107001:0\n2 click MARKETPLACE_BUILDMATERIAL\n"
               << minute << " select first:107001:0\n"
               << minute << " click MARKETPLACE_ACTIONBUTTON1\n";
        const std::string file = m_Home.Path("market" + std::to_string(minute) + ".txt");
        std::ofstream(file) << script.str();
        return Run({"data/maps/FirstIsles.www", std::to_string(minutes), "--commands", file, "--draw-every", "20"});
    };
    const SScenarioRun early = run(2, 3);
    EXPECT_EQ(early.m_Status, 8) << ::testing::PrintToString(early.m_Lines);
    const SScenarioRun grown = run(5, 6);
    ASSERT_EQ(grown.m_Status, 0) << ::testing::PrintToString(grown.m_Lines);
    const std::vector<std::string> houses = grown.Lines("houses");
    ASSERT_EQ(houses.size(), 2u) << ::testing::PrintToString(grown.m_Lines);
    EXPECT_TRUE(IsKeepsHousesLine(houses[1])) << houses[1];
    int island = 0, charges = -1, automatic = -1, count = 0;
    ASSERT_EQ(std::sscanf(houses[0].c_str(), "0 island %d charges %d automatic %d 102001:%d", &island, &charges,
                          &automatic, &count),
              4)
        << houses[0];
    EXPECT_EQ(island, 1);
    EXPECT_EQ(charges, 0);
    EXPECT_EQ(automatic, 0) << "the build-material click switches to upgrades by hand";
    // Seven houses give the peasants' 15 % its first right.
    EXPECT_GE(count, 7) << houses[0];
    EXPECT_EQ(houses[0].find(" 102002:"), std::string::npos) << houses[0];
}

// Full houses of content peasants ask the island for the next level: the
// charges come within the played minutes, and a click on the market place's
// peasant step spends one, so one house rises to its second stage.
TEST_F(ScenarioDriverTest, ContentFullHousesAskForTheirUpgradeAndTheMarketPlacesClickSpendsACharge)
{
    const SHouses houses = VillageUpgradedByHand("7 click MARKETPLACE_ACTIONBUTTON1\n", "upgrade.txt");
    EXPECT_EQ(houses.m_Island, 1);
    EXPECT_GE(houses.m_Charges, 1) << houses.m_Line;
    EXPECT_EQ(houses.m_Automatic, 0);
    EXPECT_EQ(houses.m_Second, 1) << "one click, one upgrade: " << houses.m_Line;
}

// With Shift held the market place's peasant step goes on spending charges
// while houses rise: the same click as above lifts more than one house.
TEST_F(ScenarioDriverTest, TheMarketPlacesPeasantStepWithShiftHeldLiftsMoreThanOneHouse)
{
    const SHouses houses = VillageUpgradedByHand(
        "7 key down shift\n7 click MARKETPLACE_ACTIONBUTTON1\n7 key up shift\n", "repeat.txt");
    EXPECT_EQ(houses.m_Automatic, 0);
    EXPECT_GE(houses.m_Second, 2) << "one click with Shift, every charge it finds: " << houses.m_Line;
}

// Left to rise by themselves, the village's second-stage peasant houses
// rise once more: by minute 12 citizens' houses stand and citizens live
// in them.
TEST_F(ScenarioDriverTest, TheVillagesSecondStageHousesBecomeCitizensHousesByThemselves)
{
    const SScenarioRun run = Run({"data/maps/FirstIsles.www", "12", "--commands", kVillageScript, "--draw-every", "20"},
                                 200);
    ASSERT_EQ(run.m_Status, 0) << ::testing::PrintToString(run.m_Lines);
    const std::vector<std::string> houses = run.Lines("houses");
    ASSERT_EQ(houses.size(), 2u) << ::testing::PrintToString(run.m_Lines);
    EXPECT_TRUE(IsKeepsHousesLine(houses[1])) << houses[1];
    const size_t citizens = houses[0].find(" 102003:");
    ASSERT_NE(citizens, std::string::npos) << houses[0];
    EXPECT_GE(std::atoi(houses[0].c_str() + citizens + 8), 1) << houses[0];
    EXPECT_NE(houses[0].find(" 102002:"), std::string::npos) << houses[0];
    const std::vector<std::string> players = run.Lines("player");
    ASSERT_FALSE(players.empty());
    int counts[9] = {};
    ASSERT_EQ(std::sscanf(players[0].c_str(), "0 gold %*d residents %d,%d,%d,%d,%d,%d,%d,%d,%d", &counts[0], &counts[1],
                          &counts[2], &counts[3], &counts[4], &counts[5], &counts[6], &counts[7], &counts[8]),
              9)
        << players[0];
    EXPECT_GT(counts[8], 0) << players[0];
}

// The honour the admiral's quest pays buys a feature: with citizens in the
// village the culture menu opens on the western merchants' tab, and a click
// on its first cell buys the harbour charter for its 5 honour at a tick.
TEST_F(ScenarioDriverTest, TheQuestsHonourBuysTheMerchantsHarbourCharterInTheCultureMenu)
{
    std::ifstream in(kVillageScript);
    std::ostringstream script;
    // The beggars' offer of minute 11 is answered first: it stands in front.
    script << in.rdbuf() << "11 click THIRDPARTY_MESSAGE_YES\n11 click CULTURE_MENU_BUTTON\n"
           << "12 click FEATURE_BUTTON_1_1\n";
    const std::string file = m_Home.Path("culture.txt");
    std::ofstream(file) << script.str();
    const SScenarioRun run =
        Run({"data/maps/FirstIsles.www", "13", "--commands", file, "--draw-every", "20", "--report-at", "12"}, 200);
    ASSERT_EQ(run.m_Status, 0) << ::testing::PrintToString(run.m_Lines);
    const auto honour = [](const std::string& line) {
        const size_t at = line.find(" honour ");
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 8);
    };
    const std::vector<std::string> interim = run.Lines("at");
    const auto before = std::find_if(interim.begin(), interim.end(),
                                     [](const std::string& line) { return line.rfind("12 player 0 ", 0) == 0; });
    ASSERT_NE(before, interim.end()) << ::testing::PrintToString(interim);
    EXPECT_GE(honour(*before), 5) << *before;
    EXPECT_NE(std::find(interim.begin(), interim.end(), "12 features 0"), interim.end())
        << ::testing::PrintToString(interim);
    const std::vector<std::string> players = run.Lines("player");
    ASSERT_FALSE(players.empty());
    EXPECT_EQ(honour(players[0]), honour(*before) - 5) << players[0];
    const std::vector<std::string> features = run.Lines("features");
    EXPECT_NE(std::find(features.begin(), features.end(), "0 106301"), features.end())
        << ::testing::PrintToString(features);
}

// The residents of a growing village draw beggars: the city's storage
// building asks the player whether they may stay; the Yes brings them onto
// the streets. Once the arrival's cooldown has run, the market place's
// release asks the soul hunter, whose Yes takes them off the streets (as
// outlaws) for his fee. Unanswered, an offer is declined when its time runs
// out: the turned-away beggars become outlaws without a click.
TEST_F(ScenarioDriverTest, TheVillagesBeggarsStayOnTheStreetsWhenTheirOfferIsAcceptedAndTheMarketPlaceReleasesThem)
{
    // The player's level counts of a player line: {outlaws, street beggars, peasants}.
    struct SCounts {
        int m_Outlaws = -1, m_Street = -1, m_Peasants = -1;
        long long m_Gold = 0;
    };
    const auto countsOf = [](const std::string& line) {
        SCounts c;
        if (std::sscanf(line.c_str(), "player 0 gold %lld residents %d,%d,%*d,%*d,%*d,%*d,%*d,%d", &c.m_Gold,
                        &c.m_Outlaws, &c.m_Street, &c.m_Peasants) != 4)
            c = SCounts();
        return c;
    };
    const auto at = [&](const SScenarioRun& run, int minute) {
        for (const std::string& line : run.Lines("at"))
            if (line.rfind(std::to_string(minute) + " player 0 ", 0) == 0)
                return countsOf(line.substr(line.find(' ') + 1));
        return SCounts();
    };
    const auto run = [this](const std::string& clicks, const std::string& name) {
        std::ifstream in(kVillageScript);
        std::ostringstream script;
        script << in.rdbuf() << clicks;
        const std::string file = m_Home.Path(name);
        std::ofstream(file) << script.str();
        return Run({"data/maps/FirstIsles.www", "7", "--commands", file, "--draw-every", "20", "--report-at", "3",
                    "--report-at", "4", "--report-at", "5", "--report-at", "6"});
    };

    const SScenarioRun played = run("4 click THIRDPARTY_MESSAGE_YES\n5 select first:107001:0\n"
                                    "5 click MARKETPLACE_ACTIONBUTTON0\n5 click THIRDPARTY_MESSAGE_YES\n",
                                    "beggars.txt");
    ASSERT_EQ(played.m_Status, 0) << ::testing::PrintToString(played.m_Lines);
    const SCounts before = at(played, 3);
    const SCounts stayed = at(played, 5);
    const SCounts released = at(played, 6);
    EXPECT_EQ(before.m_Street, 0) << ::testing::PrintToString(played.Lines("at"));
    EXPECT_EQ(before.m_Outlaws, 0);
    // The offer is the message in front at minute 4, answered by then.
    const std::vector<std::string> interim = played.Lines("at");
    EXPECT_NE(std::find(interim.begin(), interim.end(), "4 messages 1 front 176"), interim.end())
        << ::testing::PrintToString(interim);
    EXPECT_NE(std::find(interim.begin(), interim.end(), "5 messages 0 front -1"), interim.end())
        << ::testing::PrintToString(interim);
    // Five of each hundred peasants draw a beggar.
    EXPECT_GT(stayed.m_Street, 0) << ::testing::PrintToString(interim);
    EXPECT_LE(stayed.m_Street, stayed.m_Peasants * 5 / 100);
    EXPECT_EQ(stayed.m_Outlaws, 0);
    EXPECT_EQ(released.m_Street, 0) << ::testing::PrintToString(interim);
    EXPECT_EQ(released.m_Outlaws, stayed.m_Street);
    // The soul hunter's fee: 500 gold, more than a minute's taxes bring.
    EXPECT_LT(released.m_Gold, stayed.m_Gold - 300);

    // Without an answer the first offer runs out as a No.
    const SScenarioRun ignored = run("", "ignored.txt");
    ASSERT_EQ(ignored.m_Status, 0) << ::testing::PrintToString(ignored.m_Lines);
    EXPECT_EQ(at(ignored, 3).m_Outlaws, 0);
    EXPECT_EQ(at(ignored, 6).m_Street, 0) << ::testing::PrintToString(ignored.Lines("at"));
    EXPECT_GT(at(ignored, 6).m_Outlaws, 0) << ::testing::PrintToString(ignored.Lines("at"));
}

// A player who spends the gold by playing is refused the next building for
// it, with the bundled text that says so: the start ship's goods landed in
// the Kontor, iron smelters (1500 gold each) go down on a grid over player
// 0's island until the gold runs short, and the last click is refused for
// money, not for goods. Without the landing the Kontor lacks the wood
// first: nothing is built and the refusal names the goods.
TEST_F(ScenarioDriverTest, SmeltersBuiltUntilTheGoldRunsShortAreRefusedForMoney)
{
    constexpr int kSmelterCost = 1500;
    const struct {
        bool m_Landing;
        const char* m_Reason;
    } cases[] = {{true, "money"}, {false, "goods"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Reason);
        const std::string file = m_Home.Path("smelters.txt");
        std::ofstream out(file, std::ios::trunc);
        if (c.m_Landing)
            for (int amount : {40, 30, 20})
                out << "1 unload first:104101:0 kontor:0:1 0 " << amount << "\n";
        for (int z = 18; z <= 42; z += 4)
            for (int x = 20; x <= 60; x += 4)
                out << "1 build 103101 " << x << ".5 " << z << ".5\n";
        out.close();
        const SScenarioRun run = Run({"data/maps/FirstIsles.www", "2", "--commands", file, "--draw-every", "20"});
        ASSERT_EQ(run.m_Status, 0) << ::testing::PrintToString(run.m_Lines);
        const std::vector<std::string> refusal = run.Lines("refusal");
        ASSERT_EQ(refusal.size(), 1u) << ::testing::PrintToString(run.m_Lines);
        EXPECT_EQ(refusal[0].rfind(std::string(c.m_Reason) + " text ", 0), 0u) << refusal[0];
        EXPECT_NE(refusal[0].find(" words 1"), std::string::npos) << refusal[0];
        const std::vector<std::string> players = run.Lines("player");
        ASSERT_FALSE(players.empty());
        long long gold = 0;
        int buildings = 0;
        ASSERT_EQ(std::sscanf(players[0].c_str(), "0 gold %lld residents %*s buildings %d", &gold, &buildings), 2)
            << players[0];
        // The map gives player 0 eighteen buildings.
        if (c.m_Landing) {
            EXPECT_LT(gold, kSmelterCost) << players[0];
            EXPECT_GT(buildings, 18) << players[0];
        } else {
            EXPECT_EQ(buildings, 18) << players[0];
        }
    }
}

// A commands file with a line the driver cannot read ends the run before
// the start (2); a command that names what the world does not hold ends it
// at its minute (8).
TEST_F(ScenarioDriverTest, ACommandsFileWithAWrongLineFails)
{
    const struct {
        const char* m_Line;
        int m_Status;
    } cases[] = {
        {"build 102001 28 29", 2},
        {"-1 build 102001 28 29", 2},
        {"0", 2},
        {"0 fly 1 2", 8},
        {"0 move Nobody 40 40", 8},
        {"0 build 102001 28", 8},
        {"0 route ship Trader", 8},
        {"0 load Trader kontor:0:9 1 10 0", 8},
    };
    const std::string file = m_Home.Path("commands.txt");
    for (const auto& entry : cases) {
        std::ofstream(file, std::ios::trunc) << entry.m_Line << "\n";
        EXPECT_EQ(Run({"data/maps/FirstIsles.www", "1", "--commands", file, "--draw-every", "10"}).m_Status,
                  entry.m_Status)
            << entry.m_Line;
    }
    EXPECT_EQ(Run({"data/maps/FirstIsles.www", "1", "--commands", m_Home.Path("missing.txt")}).m_Status, 2);
    EXPECT_EQ(Run({"data/maps/FirstIsles.www", "1", "--draw-every", "0"}).m_Status, 2);
    EXPECT_EQ(Run({"data/maps/FirstIsles.www", "1", "--start-warehouse", "Plenty"}).m_Status, 2);
}

// The computer player's admiral gives quests to the players it has met. On
// the far-harbour world her island lies beyond sight: a plain game's ships
// see no island of hers, so none starts; the trade ship sent to her Kontor
// sees it, the two meet, and her quest starts within the minute. Its goods
// come from the Kontor's stock: with the set-up's "StandardStore" warehouse
// it is finished as well, with an empty Kontor it stays open. On the first
// isles the start's script explores her home island for player 0, so the two
// meet at the start and her quest starts without a voyage.
TEST_F(ScenarioDriverTest, SailingToTheQuestOwnersIslandStartsItsQuest)
{
    const std::string script = m_Home.Path("sail.txt");
    std::ofstream(script) << "# The trade ship sails to the admiral's Kontor.\n0 move Trader 102 44\n";
    const struct {
        std::vector<std::string> m_Arguments;
        const char* m_Quests;
    } cases[] = {
        {{"data/maps/FarHarbour.www", "2", "--draw-every", "20"}, "0 started 0 finished 0 failed 0"},
        {{"data/maps/FarHarbour.www", "2", "--commands", script, "--draw-every", "20", "--report-at", "1"},
         "0 started 1 finished 0 failed 0"},
        {{"data/maps/FarHarbour.www", "2", "--commands", script, "--draw-every", "20", "--report-at", "1",
          "--start-warehouse", "StandardStore"},
         "0 started 1 finished 1 failed 0"},
        {{"data/maps/FirstIsles.www", "2", "--draw-every", "20"}, "0 started 1 finished 0 failed 0"},
    };
    for (const auto& c : cases) {
        const SScenarioRun run = Run(c.m_Arguments);
        ASSERT_EQ(run.m_Status, 0) << ::testing::PrintToString(run.m_Lines);
        const std::vector<std::string> quests = run.Lines("quests");
        ASSERT_FALSE(quests.empty()) << ::testing::PrintToString(run.m_Lines);
        EXPECT_EQ(quests[0], c.m_Quests) << ::testing::PrintToString(c.m_Arguments);
        // The other players took no part, the quest's owner among them: their
        // lines count nothing of player 0's quest.
        ASSERT_GT(quests.size(), 1u) << ::testing::PrintToString(run.m_Lines);
        for (size_t i = 1; i < quests.size(); ++i)
            EXPECT_NE(quests[i].find(" started 0 finished 0 failed 0"), std::string::npos) << quests[i];
        // Where the ship sails, the quest runs by the first minute.
        if (c.m_Arguments.size() > 4) {
            const std::vector<std::string> interim = run.Lines("at");
            const auto line = std::find(interim.begin(), interim.end(), std::string("1 quests ") + c.m_Quests);
            EXPECT_NE(line, interim.end()) << ::testing::PrintToString(interim);
        }
    }
}

// A random map of the endless game's default set-up (medium world, islands,
// fertilities and resources, no corsairs, limited natives), started as the
// program starts a level: its player has the set-up's ship and money, and
// the map its resources and native settlements; with the natives set to
// none it has no native settlement.
TEST_F(ScenarioDriverTest, ARandomMapOfTheEndlessGameSetUpStartsWithAShipMoneyResourcesAndNatives)
{
    struct SCase {
        const char* m_Map;
        bool m_Natives;
    };
    for (const SCase& c : {SCase{"RandomMap(2,1,1,4242,2,2,1,0,1)", true}, SCase{"RandomMap(2,1,1,4242,2,2,1,0,0)", false}}) {
        const SScenarioRun run = Run({c.m_Map, "1"});
        ASSERT_EQ(run.m_Status, 0) << ::testing::PrintToString(run.m_Lines);
        const std::vector<std::string> players = run.Lines("player");
        ASSERT_FALSE(players.empty()) << c.m_Map;
        const std::string& line = players.front();
        ASSERT_EQ(line.rfind("0 gold ", 0), 0u) << line;
        const long long gold = std::stoll(line.substr(7));
        const size_t at = line.find(" ships ");
        ASSERT_NE(at, std::string::npos) << line;
        const int ships = std::stoi(line.substr(at + 7));
        EXPECT_GT(gold, 0) << line;
        EXPECT_GE(ships, 1) << line;
        const std::vector<std::string> world = run.Lines("world");
        ASSERT_EQ(world.size(), 1u) << c.m_Map;
        int resources = -1;
        int natives = -1;
        ASSERT_EQ(std::sscanf(world.front().c_str(), "resources %d natives %d", &resources, &natives), 2)
            << world.front();
        EXPECT_GT(resources, 0) << c.m_Map;
        if (c.m_Natives) {
            EXPECT_GT(natives, 0) << c.m_Map;
        } else {
            EXPECT_EQ(natives, 0) << c.m_Map;
        }
    }
}
