// Two processes of the game over loopback TCP (tests/app/netpeer/NetPeer.cpp):
// one hosts, one joins; both go through the lobby and run the bundled map
// in lock-step, each changing the world through its own main control. The
// driver compares what each wrote (tick checksums, world-state digests, the
// out-of-sync traces), and kills one of them
// to see what the other does. Every wait is bounded; a peer still running
// at the end is killed.

#include "AppTestSupport.h"

#include "platform/PlatformTypes.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int32 kRunTicks = 10000;

class CPeer
{
public:
    CPeer(const fs::path& root, const std::string& name) : m_Folder(root / name)
    {
        fs::create_directories(m_Folder);
        QuorTest::CopyGameFolder(QUOR_GAME_DIR, m_Folder / "game");
        WriteSmallWindowSettings((m_Folder / "game").string());
    }
    ~CPeer()
    {
        if (m_Pid > 0 && !m_Ended) {
            ::kill(m_Pid, SIGKILL);
            ::waitpid(m_Pid, nullptr, 0);
        }
    }

    // Starts the peer with its role's argument (the port file or the port).
    bool Start(const std::string& role, const std::string& port, int32 ticks, int32 desyncTick,
               const std::string& mode = std::string())
    {
        std::vector<std::string> args = {QUOR_NET_PEER,
                                               m_Folder.string(),
                                               role,
                                               port,
                                               std::to_string(ticks),
                                               std::to_string(desyncTick),
                                               Result().string(),
                                               Progress().string()};
        if (!mode.empty())
            args.push_back(mode);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (m_Folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, (m_Folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<std::string> variables = StartedProgramEnvironment();
        std::vector<char*> environment = EnvironmentPointers(variables);
        const int result = posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environment.data());
        posix_spawn_file_actions_destroy(&actions);
        return result == 0;
    }

    // Waits until the peer ended, at most until the deadline; its exit status or -1.
    int32 Wait(Clock::time_point deadline)
    {
        while (!m_Ended) {
            int status = 0;
            const pid_t done = ::waitpid(m_Pid, &status, WNOHANG);
            if (done == m_Pid) {
                m_Ended = true;
                m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (Clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_Status;
    }
    bool IsRunning()
    {
        return Wait(Clock::now()) == -1;
    }
    void Kill()
    {
        ::kill(m_Pid, SIGKILL);
        Wait(Clock::now() + std::chrono::seconds(10));
    }

    // The tick the peer last reported, -1 before its game.
    int32 ProgressTick() const
    {
        std::ifstream in(Progress());
        int32 tick = -1;
        in >> tick;
        return in ? tick : -1;
    }
    // Waits until the peer's game reached tick; false when it ended or the deadline passed.
    bool WaitForTick(int32 tick, Clock::time_point deadline)
    {
        while (ProgressTick() < tick) {
            if (!IsRunning() || Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::vector<std::string> ResultLines(const char* kind) const
    {
        std::ifstream in(Result());
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind(kind, 0) == 0)
                lines.push_back(line.substr(std::string(kind).size()));
        }
        return lines;
    }
    std::map<int32, int32> Checksums() const
    {
        std::map<int32, int32> checksums;
        for (const std::string& line : ResultLines("checksum ")) {
            std::istringstream in(line);
            int32 tick = 0;
            int32 value = 0;
            in >> tick >> value;
            checksums[tick] = value;
        }
        return checksums;
    }
    std::string Errors() const
    {
        std::ifstream in(m_Folder / "err.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // What a failure shows: the error output, and the crash log of a peer
    // that crashed (its folder is gone once the test ends).
    std::string Diagnostics() const
    {
        return Errors() + CrashLogIn(m_Folder / "game");
    }
    // The number of times text stands in the peer's error output.
    int32 CountInErrors(const std::string& text) const
    {
        const std::string errors = Errors();
        int32 count = 0;
        for (size_t at = errors.find(text); at != std::string::npos; at = errors.find(text, at + 1))
            ++count;
        return count;
    }
    // "digest" (or "objects") lines by tick: the rest of the line.
    std::map<int32, std::string> ByTick(const char* kind) const
    {
        std::map<int32, std::string> found;
        for (const std::string& line : ResultLines(kind)) {
            std::istringstream in(line);
            int32 tick = 0;
            in >> tick;
            std::string rest;
            std::getline(in, rest);
            found[tick] = rest;
        }
        return found;
    }
    // The lines of a trace file the peer wrote ("0.log", "1.log").
    // The traces go to the peer's per-user logs folder, below its home.
    std::vector<fs::directory_entry> TraceFolderEntries() const
    {
        std::vector<fs::directory_entry> entries;
        for (const auto& entry : fs::recursive_directory_iterator(m_Folder / "home"))
            if (entry.is_regular_file() && entry.path().parent_path().filename() == "Logs")
                entries.push_back(entry);
        return entries;
    }
    std::vector<std::string> TraceLines(const std::string& suffix) const
    {
        std::vector<std::string> lines;
        for (const auto& entry : TraceFolderEntries()) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("sync_traces_", 0) != 0 || name.substr(name.rfind('_') + 1) != suffix)
                continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line))
                lines.push_back(line);
        }
        return lines;
    }
    std::vector<std::string> TraceFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : TraceFolderEntries()) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("sync_traces_", 0) == 0)
                names.push_back(name.substr(name.rfind('_') + 1));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path Result() const { return m_Folder / "result.txt"; }
    fs::path Progress() const { return m_Folder / "progress.txt"; }
    fs::path GameFolder() const { return m_Folder / "game"; }

private:
    fs::path m_Folder;
    pid_t m_Pid = -1;
    bool m_Ended = false;
    int32 m_Status = -1;
};

// What one of the peers' commands left in the lines of one kind: whether the
// line at the end differs from the one before the commands as it should.
struct SCommandEffect
{
    const char* m_Kind;
    const char* m_What;
    std::function<bool(std::istringstream& before, std::istringstream& after)> m_Changed;
};

// Runs a program to its end, at most the seconds; its exit status or -1.
int32 RunBounded(const std::vector<std::string>& args, const fs::path& output, int32 seconds)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    while (true) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The level takes its players' kinds from the map, whatever the lobby says;
// the bundled map's player 1 is a computer player, whose script would play
// the client's slot beside the client. Each peer's copy of the game gets
// the bundled map written again by the map generator from its description
// with player 1 human, so the client alone plays its slot.
void WriteMapWithHumanSecondPlayer(const fs::path& gameFolder, const fs::path& scratch)
{
    std::ifstream in(fs::path(QUOR_MAP_SOURCES) / "FirstIsles.map");
    ASSERT_TRUE(in);
    std::ostringstream description;
    std::string line;
    int32 replaced = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string keyword;
        int32 id = -1;
        int32 type = 0;
        int32 profile = 0;
        if (fields >> keyword >> id >> type >> profile && keyword == "player" && id == 1) {
            std::string colour;
            std::getline(fields, colour);
            line = "player 1 1 0" + colour;
            ++replaced;
        }
        description << line << '\n';
    }
    ASSERT_EQ(replaced, 1);
    fs::create_directories(scratch);
    const fs::path file = scratch / "FirstIsles.map";
    std::ofstream(file) << description.str();
    const fs::path maps = gameFolder / "data" / "maps";
    ASSERT_EQ(RunBounded({QUOR_MAPGEN, gameFolder.string(), file.string(), maps.string()}, scratch / "mapgen.txt", 120),
              0);
}

class NetPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WriteMapWithHumanSecondPlayer(m_Host.GameFolder(), m_Root.Path("host_map")));
        ASSERT_NO_FATAL_FAILURE(WriteMapWithHumanSecondPlayer(m_Client.GameFolder(), m_Root.Path("client_map")));
    }
    // Starts the host, waits for its port, starts the client.
    void StartBoth(int32 hostTicks, int32 clientTicks, int32 clientDesyncTick, const std::string& mode = std::string())
    {
        const fs::path portFile = m_Root.Path("port");
        ASSERT_TRUE(m_Host.Start("host", portFile.string(), hostTicks, 0, mode));
        std::string port;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        while (port.empty()) {
            ASSERT_TRUE(m_Host.IsRunning()) << m_Host.Diagnostics();
            ASSERT_LT(Clock::now(), deadline);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::ifstream in(portFile);
            std::getline(in, port);
        }
        ASSERT_TRUE(m_Client.Start("join", port, clientTicks, clientDesyncTick, mode));
    }
    static Clock::time_point In(int32 seconds) { return Clock::now() + RunBound(seconds); }

    CAppTempFolder m_Root;
    CPeer m_Host{m_Root.Path(), "host"};
    CPeer m_Client{m_Root.Path(), "client"};
};

} // namespace

TEST_F(NetPlayTest, HostAndClientRunTheBundledMapInLockStep)
{
    StartBoth(kRunTicks, kRunTicks, 0);
    const Clock::time_point deadline = In(270);
    ASSERT_EQ(m_Client.Wait(deadline), 0) << m_Client.Diagnostics();
    ASSERT_EQ(m_Host.Wait(deadline), 0) << m_Host.Diagnostics();

    const std::map<int32, int32> host = m_Host.Checksums();
    const std::map<int32, int32> client = m_Client.Checksums();
    // The last ticks' checksums may still be on their way when the run ends.
    for (int32 tick = 1; tick <= kRunTicks - 10; ++tick) {
        ASSERT_TRUE(host.count(tick) && client.count(tick)) << tick;
        ASSERT_EQ(host.at(tick), client.at(tick)) << tick;
    }
    EXPECT_EQ(m_Host.CountInErrors("Error - Out of Sync"), 0) << m_Host.Diagnostics();
    EXPECT_EQ(m_Client.CountInErrors("Error - Out of Sync"), 0) << m_Client.Diagnostics();
    EXPECT_TRUE(m_Host.ResultLines("report ").empty());
    EXPECT_TRUE(m_Client.TraceFiles().empty());

    // The world states agree after tick 100, every 1000th tick and the last.
    const std::map<int32, std::string> hostDigests = m_Host.ByTick("digest ");
    const std::map<int32, std::string> clientDigests = m_Client.ByTick("digest ");
    std::vector<int32> wanted {100};
    for (int32 tick = 1000; tick <= kRunTicks; tick += 1000)
        wanted.push_back(tick);
    for (const int32 tick : wanted) {
        ASSERT_TRUE(hostDigests.count(tick) && clientDigests.count(tick)) << tick;
        EXPECT_EQ(hostDigests.at(tick), clientDigests.at(tick)) << "world state at tick " << tick;
    }
    // Each command changed the world, alike on both: each player's house
    // stands, the host's road was laid, each player's warehouse sells flour
    // in its first slot, and the warship took the host's patrol order.
    const std::vector<SCommandEffect> effects = {
        {"houses ", "player 0 built a house", [](std::istringstream& before, std::istringstream& after) {
             int32 b[2] = {}, a[2] = {};
             before >> b[0] >> b[1];
             after >> a[0] >> a[1];
             return a[0] == b[0] + 1;
         }},
        {"houses ", "player 1 built a house", [](std::istringstream& before, std::istringstream& after) {
             int32 b[2] = {}, a[2] = {};
             before >> b[0] >> b[1];
             after >> a[0] >> a[1];
             return a[1] == b[1] + 1;
         }},
        {"streets ", "the host laid a road", [](std::istringstream& before, std::istringstream& after) {
             int32 b = 0, a = 0;
             before >> b;
             after >> a;
             return a > b;
         }},
        {"slots ", "both set a trade slot", [](std::istringstream& before, std::istringstream& after) {
             int32 b[2] = {-1, -1}, a[2] = {-1, -1};
             before >> b[0] >> b[1];
             after >> a[0] >> a[1];
             return b[0] == 0 && b[1] == 0 && a[0] == 1 && a[1] == 1;
         }},
        {"warship ", "the warship sailed", [](std::istringstream& before, std::istringstream& after) {
             return before.str() != after.str();
         }},
    };
    for (const SCommandEffect& effect : effects) {
        const std::map<int32, std::string> hostLines = m_Host.ByTick(effect.m_Kind);
        const std::map<int32, std::string> clientLines = m_Client.ByTick(effect.m_Kind);
        ASSERT_TRUE(clientLines.count(100) && clientLines.count(kRunTicks)) << effect.m_What;
        std::istringstream before(clientLines.at(100));
        std::istringstream after(clientLines.at(kRunTicks));
        EXPECT_TRUE(effect.m_Changed(before, after))
            << effect.m_What << ": " << clientLines.at(100) << " ->" << clientLines.at(kRunTicks);
        for (const int32 tick : wanted) {
            ASSERT_TRUE(hostLines.count(tick) && clientLines.count(tick)) << effect.m_What << " " << tick;
            EXPECT_EQ(hostLines.at(tick), clientLines.at(tick)) << effect.m_What << " at tick " << tick;
        }
    }
    // The host's yard order went out as a command and was taken back before
    // the ship was built: both saw the yard's orders change alike, from none
    // to one and back to none.
    {
        const std::map<int32, std::string> hostYard = m_Host.ByTick("yard ");
        const std::map<int32, std::string> clientYard = m_Client.ByTick("yard ");
        // A peer's first line is the first tick its watch saw, which depends
        // on when the watch began on that machine; every later line is a
        // change of the world, at the same tick on both.
        auto afterFirst = [](std::map<int32, std::string> lines) {
            if (!lines.empty())
                lines.erase(lines.begin());
            return lines;
        };
        ASSERT_FALSE(hostYard.empty());
        ASSERT_FALSE(clientYard.empty());
        EXPECT_EQ(hostYard.begin()->second, clientYard.begin()->second);
        EXPECT_LE(std::max(hostYard.begin()->first, clientYard.begin()->first), 100);
        EXPECT_EQ(afterFirst(hostYard), afterFirst(clientYard));
        std::vector<std::string> changes;
        for (const auto& [tick, orders] : clientYard)
            changes.push_back(orders);
        EXPECT_EQ(changes, (std::vector<std::string>{" 0", " 1", " 0"}));
        if (clientYard.size() == 3u) {
            EXPECT_LT(clientYard.rbegin()->first, 900) << "the order was built, not taken back";
        }
        // The order ran under the ship claim check: the yard took one of the
        // claims player 0's residents give (the ships it starts with hold
        // three of the four) when the order came, and gave it back with the
        // take-back, at the ticks its orders changed, alike on both.
        const std::map<int32, std::string> hostClaims = m_Host.ByTick("shipclaims ");
        const std::map<int32, std::string> clientClaims = m_Client.ByTick("shipclaims ");
        ASSERT_FALSE(hostClaims.empty());
        ASSERT_FALSE(clientClaims.empty());
        EXPECT_EQ(hostClaims.begin()->second, clientClaims.begin()->second);
        EXPECT_EQ(afterFirst(hostClaims), afterFirst(clientClaims));
        std::vector<std::string> claims;
        for (const auto& [tick, used] : clientClaims)
            claims.push_back(used);
        EXPECT_EQ(claims, (std::vector<std::string>{" 3", " 4", " 3"}));
        std::vector<int32> claimTicks;
        std::vector<int32> orderTicks;
        for (const auto& entry : afterFirst(clientClaims))
            claimTicks.push_back(entry.first);
        for (const auto& entry : afterFirst(clientYard))
            orderTicks.push_back(entry.first);
        EXPECT_EQ(claimTicks, orderTicks);
    }
    // The host's game set-up chose the start credit; its start message gave
    // both humans that gold, on both machines, whatever the client's own
    // set-up held. Tick 100 comes before the commands and the first payment.
    {
        const std::map<int32, std::string> hostGold = m_Host.ByTick("gold ");
        const std::map<int32, std::string> clientGold = m_Client.ByTick("gold ");
        ASSERT_TRUE(clientGold.count(100));
        EXPECT_EQ(clientGold.at(100), " 50000 50000");
        for (const int32 tick : wanted) {
            ASSERT_TRUE(hostGold.count(tick) && clientGold.count(tick)) << tick;
            EXPECT_EQ(hostGold.at(tick), clientGold.at(tick)) << "gold at tick " << tick;
        }
    }
    EXPECT_NE(clientDigests.at(kRunTicks - 1000), clientDigests.at(kRunTicks));

    // The console's turns: each participant's line turned its own house once,
    // on both participants at the same tick; the host's line with the
    // client's house selected posted nothing, and the record posted for that
    // house anyway was dropped by the router.
    const std::vector<std::string> hostTurns = m_Host.ResultLines("turn ");
    EXPECT_EQ(hostTurns, m_Client.ResultLines("turn "));
    std::map<int32, std::vector<std::pair<int32, int64>>> turns;
    for (const std::string& line : hostTurns) {
        std::istringstream in(line);
        int32 tick = 0;
        int32 player = -1;
        int64 direction = 0;
        in >> tick >> player >> direction;
        turns[player].push_back({tick, direction});
    }
    constexpr int64 kFull = 360 * 4096;
    auto turned = [&](int32 player) {
        const auto& seen = turns[player];
        return ((seen.back().second - seen.front().second) % kFull + kFull) % kFull;
    };
    ASSERT_EQ(turns[0].size(), 2u) << ::testing::PrintToString(hostTurns);
    EXPECT_EQ(turned(0), 90 * 4096);
    EXPECT_GT(turns[0][1].first, turns[0][0].first);
    ASSERT_EQ(turns[1].size(), 2u) << "the client's own turn only: " << ::testing::PrintToString(hostTurns);
    EXPECT_EQ(turned(1), 270 * 4096);
}

TEST_F(NetPlayTest, ARandomDrawMoreOnTheClientIsReportedOnceAtItsTick)
{
    constexpr int32 kTicks = 6000;
    constexpr int32 kDesyncTick = 5000;
    StartBoth(kTicks, kTicks, kDesyncTick);
    const Clock::time_point deadline = In(270);
    ASSERT_EQ(m_Client.Wait(deadline), 0) << m_Client.Diagnostics();
    ASSERT_EQ(m_Host.Wait(deadline), 0) << m_Host.Diagnostics();

    for (CPeer* peer : {&m_Host, &m_Client}) {
        EXPECT_EQ(peer->CountInErrors("Error - Out of Sync"), 1) << peer->Diagnostics();
        // Both participants found the mismatch at the same tick and each sent its trace.
        const std::vector<std::string> reports = peer->ResultLines("report ");
        ASSERT_EQ(reports.size(), 2u) << (peer == &m_Host ? "host" : "client");
        // The draw came at the end of kDesyncTick.
        for (const std::string& report : reports) {
            std::istringstream in(report);
            int32 slot = -1;
            int32 tick = -1;
            in >> slot >> tick;
            EXPECT_EQ(tick, kDesyncTick) << report;
        }
        EXPECT_EQ(peer->TraceFiles(), (std::vector<std::string>{"0.log", "1.log"}));
    }
    // Each trace holds that tick's lines: the client's has the extra draw's
    // line, the host's has not.
    const std::vector<std::string> draw = m_Client.ResultLines("desync ");
    ASSERT_EQ(draw.size(), 1u);
    const std::string line = "NextRandom " + draw[0];
    for (CPeer* peer : {&m_Host, &m_Client}) {
        const std::vector<std::string> hostTrace = peer->TraceLines("0.log");
        const std::vector<std::string> clientTrace = peer->TraceLines("1.log");
        ASSERT_FALSE(hostTrace.empty());
        EXPECT_NE(std::find(clientTrace.begin(), clientTrace.end(), line), clientTrace.end())
            << "the extra draw's line: " << ::testing::PrintToString(clientTrace);
        // Other draws of the tick (the herds draw every tick) may hit the
        // same table value, so the host's trace has just one draw fewer.
        auto draws = [](const std::vector<std::string>& trace) {
            return std::count_if(trace.begin(), trace.end(),
                                 [](const std::string& entry) { return entry.rfind("NextRandom ", 0) == 0; });
        };
        EXPECT_EQ(draws(clientTrace), draws(hostTrace) + 1) << ::testing::PrintToString(hostTrace);
    }
    // Until the tick the two ran alike.
    const std::map<int32, int32> host = m_Host.Checksums();
    const std::map<int32, int32> client = m_Client.Checksums();
    for (int32 tick = 1; tick < kDesyncTick; ++tick)
        ASSERT_EQ(host.at(tick), client.at(tick)) << tick;
    // The tick's checksum counts the one draw more.
    ASSERT_TRUE(host.count(kDesyncTick) && client.count(kDesyncTick));
    EXPECT_EQ(client.at(kDesyncTick), host.at(kDesyncTick) + 1);
}

// On the bundled test map whose level script hands player 0 a loaded trade
// ship at player 1's Kontor (the owner change marks its cargo as new on both
// machines), the host's ship menu acts on its own machine only: selecting the
// ship blinks its new cargo there (a mark of the presentation), and its sale
// offer goes out as the player-action command that both carry out at the
// same tick. The checksums and the shared world state stay alike.
TEST_F(NetPlayTest, ShipMenuSaleOfferAndCargoBlinkOfTheHostKeepBothChecksumsAlike)
{
    constexpr int32 kTicks = 1000;
    StartBoth(kTicks, kTicks, 0, "shipmenu");
    const Clock::time_point deadline = In(200);
    ASSERT_EQ(m_Client.Wait(deadline), 0) << m_Client.Diagnostics();
    ASSERT_EQ(m_Host.Wait(deadline), 0) << m_Host.Diagnostics();

    const std::map<int32, int32> host = m_Host.Checksums();
    const std::map<int32, int32> client = m_Client.Checksums();
    for (int32 tick = 1; tick <= kTicks - 10; ++tick) {
        ASSERT_TRUE(host.count(tick) && client.count(tick)) << tick;
        ASSERT_EQ(host.at(tick), client.at(tick)) << tick;
    }
    EXPECT_EQ(m_Host.CountInErrors("Error - Out of Sync"), 0) << m_Host.Diagnostics();
    EXPECT_EQ(m_Client.CountInErrors("Error - Out of Sync"), 0) << m_Client.Diagnostics();
    const std::map<int32, std::string> hostDigests = m_Host.ByTick("digest ");
    const std::map<int32, std::string> clientDigests = m_Client.ByTick("digest ");
    for (const int32 tick : {100, kTicks}) {
        ASSERT_TRUE(hostDigests.count(tick) && clientDigests.count(tick)) << tick;
        EXPECT_EQ(hostDigests.at(tick), clientDigests.at(tick)) << "world state at tick " << tick;
    }
    // The host's menu sent the offer once, and both carried it out at the same tick.
    ASSERT_EQ(m_Host.ResultLines("shipmenu ").size(), 1u) << m_Host.Diagnostics();
    const std::vector<std::string> offers = m_Host.ResultLines("saleoffer ");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(m_Client.ResultLines("saleoffer "), offers);
    // The host opened an active trade with the Kontor; the client never did,
    // and the checksums above stayed alike through its request.
    EXPECT_EQ(m_Host.ResultLines("activetrade "), std::vector<std::string>{"1"}) << m_Host.Diagnostics();
    EXPECT_TRUE(m_Client.ResultLines("activetrade ").empty());
    // The hand-over marked the first hold as new cargo on both machines; the
    // click on the action button blinked the shown hold and cleared its mark,
    // on the host alone.
    EXPECT_EQ(m_Host.ByTick("blink ").at(100), " 1");
    EXPECT_EQ(m_Client.ByTick("blink ").at(100), " 1");
    EXPECT_EQ(m_Host.ResultLines("holdpanel "), std::vector<std::string>{"1"});
    EXPECT_EQ(m_Host.ByTick("blink ").at(kTicks), " 0");
    EXPECT_EQ(m_Client.ByTick("blink ").at(kTicks), " 1");
}

TEST_F(NetPlayTest, AClientKilledDuringTheGameLeavesTheHostRunning)
{
    StartBoth(3000, 100000, 0);
    ASSERT_TRUE(m_Client.WaitForTick(500, In(90))) << m_Client.Diagnostics();
    m_Client.Kill();
    // The host goes on to its last tick and ends by itself.
    ASSERT_EQ(m_Host.Wait(In(120)), 0) << m_Host.Diagnostics();
    EXPECT_EQ(m_Host.ResultLines("ended").size(), 0u);
    EXPECT_EQ(m_Host.ResultLines("left "), (std::vector<std::string>{"1"}));
    EXPECT_GE(m_Host.Checksums().rbegin()->first, 2990);
}

TEST_F(NetPlayTest, AHostKilledEndsTheClientsGameWithItsMessage)
{
    StartBoth(100000, 100000, 0);
    ASSERT_TRUE(m_Client.WaitForTick(500, In(90))) << m_Client.Diagnostics();
    m_Host.Kill();
    ASSERT_EQ(m_Client.Wait(In(60)), 0) << m_Client.Diagnostics();
    EXPECT_EQ(m_Client.ResultLines("ended").size(), 1u);
    EXPECT_EQ(m_Client.CountInErrors("Network game ended: The connection to the network game was lost"), 1)
        << m_Client.Diagnostics();
}
