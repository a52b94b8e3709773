// The program as run.sh starts it, headless: the bundled map runs its two
// seconds and ends with status 0 after the start's and the end's memory-log
// lines; a truncated copy of it runs the failure path, tells the popup's
// text and ends with a failure status.

#include "AppTestSupport.h"

#include "engine/files/ZipFile.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SRun
{
    bool m_Ended = false;
    int m_Status = -1;
    std::string m_Output;
    std::string m_Footprints;
};

// One headless run with "/level <level>" in the copy of the game folder;
// prepare may change the copy first. A run that changes it has a copy of its
// own: the shared copy serves the later tests of the process, which would
// otherwise read the changed files.
SRun RunLevel(const char* level, const std::function<void(const fs::path&)>& prepare = {})
{
    SRun run;
    CTempHome home;
    std::optional<QuorTest::CPristineGameFolder> own;
    if (prepare)
        own.emplace(QUOR_GAME_DIR);
    const fs::path game = own ? fs::current_path() : QuorTest::GameFolderCopyOf(QUOR_GAME_DIR);
    if (prepare)
        prepare(game);
    const fs::path output = home.Path("output.txt");
    const fs::path footprints = game / "MemoryLog.txt";
    fs::remove(footprints);
    const pid_t child = StartProgramHeadless(QUOR_PROGRAM, game.string(), output.string(), {"/level", level});
    if (child < 0)
        return run;
    int status = 0;
    run.m_Ended = WaitForChildBounded(child, 90, status);
    run.m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.m_Output = ReadWhole(output);
    run.m_Footprints = ReadWhole(footprints);
    return run;
}

// Whether the texts stand in this order in the text.
bool InOrder(const std::string& text, std::initializer_list<const char*> wanted)
{
    size_t at = 0;
    for (const char* line : wanted) {
        at = text.find(line, at);
        if (at == std::string::npos)
            return false;
    }
    return true;
}

} // namespace

TEST(InitGameProgramTest, TheBundledMapRunsAndEndsWithZero)
{
    const SRun run = RunLevel("data/maps/FirstIsles.www");
    ASSERT_TRUE(run.m_Ended) << run.m_Output;
    EXPECT_EQ(run.m_Status, 0) << run.m_Output;
    EXPECT_TRUE(InOrder(run.m_Footprints, {"Start to init Game", "new GameEngine", "Before Preload", "After Preload",
                                           "InitMenu", "StartLevel", "Game was shut down!"}))
        << run.m_Footprints;
}

TEST(InitGameProgramTest, ATruncatedMapRunsTheFailurePathAndEndsWithAFailureStatus)
{
    const fs::path game = QuorTest::GameFolderCopyOf(QUOR_GAME_DIR);
    const std::string map = ReadWhole(game / "data/maps/FirstIsles.www");
    std::ofstream(game / "data/maps/Truncated.www", std::ios::binary) << map.substr(0, map.size() / 2);
    const SRun run = RunLevel("data/maps/Truncated.www");
    ASSERT_TRUE(run.m_Ended) << run.m_Output;
    EXPECT_NE(run.m_Status, 0) << run.m_Output;
    EXPECT_NE(run.m_Output.find("Popup 124309"), std::string::npos) << run.m_Output;
    EXPECT_TRUE(InOrder(run.m_Footprints, {"Start to init Game", "new GameEngine", "Game was shut down!"}))
        << run.m_Footprints;
    EXPECT_EQ(run.m_Footprints.find("StartLevel"), std::string::npos);
}

// Damaged files of the data set do not stop the game, but each is named once
// with what is wrong, so a user or modder learns which file is broken.
TEST(InitGameProgramTest, DamagedDataFilesAreNamedOnceAndTheGameRunsOn)
{
    const struct {
        const char* m_File;
        const char* m_Reason;
    } cases[] = {
        {"data/graphics/buildings/warehouse_01_lod0.model", "not a readable model"},
        {"data/graphics/textures/models/wall.png", "not a readable image"},
        {"data/graphics/textures/terrain/grass.png", "not a readable image"},
        {"data/graphics/buildings/peasant_house_01.cfg", "not a readable render configuration"},
        {"data/graphics/buildings/iron_smelter_01.ifo", "not a variation file"},
    };
    std::string junk;
    for (int i = 0; i < 100; ++i)
        junk.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    const SRun run = RunLevel("data/maps/FirstIsles.www", [&](const fs::path& game) {
        for (const auto& damaged : cases) {
            ASSERT_TRUE(fs::exists(game / damaged.m_File)) << damaged.m_File;
            std::ofstream(game / damaged.m_File, std::ios::binary | std::ios::trunc) << junk;
        }
    });
    ASSERT_TRUE(run.m_Ended) << run.m_Output;
    EXPECT_EQ(run.m_Status, 0) << run.m_Output;
    for (const auto& damaged : cases) {
        // The readers name the file with either separator.
        std::string windows = damaged.m_File;
        for (char& c : windows)
            if (c == '/')
                c = '\\';
        size_t count = 0;
        for (const std::string& name : {std::string(damaged.m_File), windows}) {
            const std::string line = "Damaged data file: " + name + ": ";
            for (size_t at = run.m_Output.find(line); at != std::string::npos; at = run.m_Output.find(line, at + 1)) {
                ++count;
                EXPECT_NE(run.m_Output.find(damaged.m_Reason, at), std::string::npos) << line;
            }
        }
        EXPECT_EQ(count, 1u) << damaged.m_File << "\n" << run.m_Output;
    }
    EXPECT_NE(run.m_Footprints.find("Damaged data file: "), std::string::npos);
    // The shared copy, which later tests of the process play in, is whole.
    const fs::path shared = QuorTest::GameFolderCopyOf(QUOR_GAME_DIR);
    for (const auto& damaged : cases)
        EXPECT_EQ(ReadWhole(shared / damaged.m_File), ReadWhole(fs::path(QUOR_GAME_DIR) / damaged.m_File))
            << damaged.m_File;
}

// A world or island file cut off inside an element fails the level start as a
// damaged map does (the popup, a failure status, no level started), with a
// log line naming the file; the same files whole start the level. Each case
// has a map folder of its own, with the bundled map unpacked to plain text.
TEST(InitGameProgramTest, CutOffWorldAndIslandFilesFailTheLevelStart)
{
    const fs::path game = QuorTest::GameFolderCopyOf(QUOR_GAME_DIR);
    const fs::path maps = game / "data/maps";
    const std::string packed = ReadWhole(maps / "FirstIsles.www");
    std::vector<BYTE> world(packed.begin(), packed.end());
    ASSERT_TRUE(CZipFile::Unpack(world));
    const std::string plain(world.begin(), world.end());
    ASSERT_NE(plain.find("</WorldConfig>"), std::string::npos);
    struct SCase {
        const char* m_Folder;
        size_t m_WorldSize;
        size_t m_NorthSize;
        const char* m_Line;
    };
    const size_t whole = std::string::npos;
    for (const SCase& c : {SCase {"whole", whole, whole, nullptr},
                           SCase {"cut_world", plain.size() / 2, whole, "World file cut off: "},
                           SCase {"cut_island", whole, 4000, "Island file cut off: "}}) {
        const fs::path folder = maps / c.m_Folder;
        fs::create_directories(folder);
        std::ofstream(folder / "FirstIsles.www", std::ios::binary) << plain.substr(0, c.m_WorldSize);
        for (const char* island : {"FirstIsles_North.isd", "FirstIsles_South.isd", "FirstIsles_East.isd"}) {
            const std::string bytes = ReadWhole(maps / island);
            const size_t size = std::string(island) == "FirstIsles_North.isd" ? c.m_NorthSize : whole;
            ASSERT_LT(size == whole ? 0 : size, bytes.size());
            std::ofstream(folder / island, std::ios::binary) << bytes.substr(0, size);
        }
        const std::string level = std::string("data/maps/") + c.m_Folder + "/FirstIsles.www";
        const SRun run = RunLevel(level.c_str());
        ASSERT_TRUE(run.m_Ended) << c.m_Folder << "\n" << run.m_Output;
        if (c.m_Line == nullptr) {
            EXPECT_EQ(run.m_Status, 0) << run.m_Output;
            EXPECT_NE(run.m_Footprints.find("StartLevel"), std::string::npos) << run.m_Footprints;
            continue;
        }
        EXPECT_NE(run.m_Status, 0) << c.m_Folder << "\n" << run.m_Output;
        EXPECT_NE(run.m_Output.find("Popup 124309"), std::string::npos) << c.m_Folder << "\n" << run.m_Output;
        EXPECT_NE(run.m_Footprints.find(c.m_Line), std::string::npos) << c.m_Folder << "\n" << run.m_Footprints;
        EXPECT_EQ(run.m_Footprints.find("StartLevel"), std::string::npos) << c.m_Folder;
    }
}
