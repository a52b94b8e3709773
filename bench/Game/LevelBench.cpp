// Level load and one simulation tick of the world manager, on the bundled
// map and on a generated map of about 10,000 objects (written by the map
// generator that made the bundled map, into a temporary folder).

#include "bench/Bench.h"

#include "Game/GameEngine/WorldManager.h"
#include "data/AssetDefinitions.h"
#include "engine/base/ZQString.h"
#include "engine/services/MemoryLog.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Eleven islands of 64 x 64 tiles, each with 31 x 31 rocks two tiles apart
// (an island's objects must stay below the generator's 1,000 HIDs).
std::string WriteLargeDescription(const std::filesystem::path& folder)
{
    const std::filesystem::path path = folder / "Large.map";
    std::ofstream out(path);
    out << "world Large.www 320 240\n";
    for (int32 island = 0; island < 11; ++island) {
        const int32 x = 8 + (island % 4) * 76;
        const int32 z = 8 + (island / 4) * 76;
        out << "island " << island + 1 << " Isle" << island + 1 << " Large_" << island + 1 << ".isd " << x << " " << z
            << " 64 64 0 0 1 1\n";
        out << "land rect 0 0 64 64 1.5\n";
        for (int32 j = 0; j < 31; ++j)
            for (int32 i = 0; i < 31; ++i)
                out << "object 100001 0 " << 2 + 2 * i << ".5 " << 2 + 2 * j << ".5 0 15\n";
        out << "end\n";
    }
    return path.string();
}

void LevelCase(const char* name, const std::string& map)
{
    const CZQStringW path(map.c_str());
    int32 objects = 0;
    const Bench::SFigures load = Bench::TimePerOp([&] {
        CWorldManager manager(nullptr, nullptr, nullptr);
        if (!manager.LoadWorldFile(path.GetString()))
            std::printf("%s did not load\n", map.c_str());
        objects = 0;
        for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
            objects += manager.GetRegistryObjectCount(index);
        return 1;
    });
    CWorldManager manager(nullptr, nullptr, nullptr);
    manager.LoadWorldFile(path.GetString());
    constexpr int32 kTicks = 50;
    const Bench::SFigures tick = Bench::TimePerOp([&] {
        for (int32 i = 0; i < kTicks; ++i)
            manager.Tick();
        return kTicks;
    });
    std::printf("%s: %d objects\n", name, objects);
    const Bench::SFigures loadMs {load.m_Min / 1e6, load.m_Median / 1e6, load.m_Max / 1e6};
    Bench::PrintLine(std::string("level load, ") + name, "ms", loadMs);
    Bench::PrintTime(std::string("world tick, ") + name, tick);
}

} // namespace

int main()
{
    Bench::Heading("level load and tick");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quor_bench_level_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    CMemoryLog::Instance().SetLogFolder(folder.string());
    const std::string description = WriteLargeDescription(folder);
    const std::string generate = std::string("\"") + QUOR_MAPGEN + "\" \"" + QUOR_GAME_DIR + "\" \"" + description +
                                 "\" \"" + folder.string() + "\" > /dev/null";
    const bool generated = std::system(generate.c_str()) == 0;
    std::filesystem::current_path(QUOR_GAME_DIR);
    if (!CAssetDefinitions::GetInstance()->Load()) {
        std::printf("the bundled definitions did not load\n");
        return 1;
    }
    LevelCase("bundled map", (std::filesystem::path(QUOR_GAME_DIR) / "data/maps/FirstIsles.www").string());
    if (generated)
        LevelCase("generated map", (folder / "Large.www").string());
    else
        std::printf("the map generator failed on %s\n", description.c_str());
    std::filesystem::remove_all(folder);
    return 0;
}
