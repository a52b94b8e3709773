// Level load and one simulation tick of the world manager, on the bundled
// map and on a generated map of about 10,000 objects (written by the map
// generator that made the bundled map, into a temporary folder); the full
// game tick of a world of about 10,000 buildings; a warehouse's create and
// destroy among 300, 1,000 and 10,000 warehouses against the empty world,
// the removal of the oldest of them and the world's teardown;
// a savegame of 10,000 buildings written and read in both forms.

#include "bench/Bench.h"
#include "bench/WorkingWorld.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyWalking.h"
#include "Components2/GOP/BaseObject.h"
#include "data/AssetDefinitions.h"
#include "engine/base/ZQString.h"
#include "engine/services/MemoryLog.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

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

constexpr int32 kWarehouse = 101001;
constexpr int64 kTile = 4096;

// count buildings of the GUID on a square grid with the spacing in tiles,
// from the corner tile; their HIDs in the order built.
std::vector<int32> PlaceGrid(CGOPManager& manager, int32 guid, int32 count, int32 spacing, int32 corner)
{
    std::vector<int32> hids;
    const int32 side = static_cast<int32>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int32 i = 0; i < count; ++i) {
        const CFixedVector3 at((corner + (i % side) * spacing) * kTile + kTile / 2, 0,
                               (corner + (i / side) * spacing) * kTile + kTile / 2);
        if (CBaseObject* object = manager.CreateObject(1, guid, 0, &at, 0, 0))
            hids.push_back(object->m_ID);
    }
    return hids;
}

// A world of count warehouses on the grid the warehouse case uses.
std::unique_ptr<CWorldManager> WarehouseWorld(int32 count, std::vector<int32>* hids)
{
    auto manager = std::make_unique<CWorldManager>(nullptr, nullptr, nullptr);
    manager->SetWorldSize(880, 880);
    std::vector<int32> built = PlaceGrid(*manager, kWarehouse, count, 8, 20);
    if (hids)
        *hids = std::move(built);
    return manager;
}

// Whether a cost per warehouse stays flat from the smallest world to the
// largest: the largest's over the smallest's, at most 1.5.
void FlatGoal(const std::string& goal, double smallest, double largest)
{
    const double ratio = smallest > 0 ? largest / smallest : 0;
    Bench::Goal(goal, Bench::Figure(ratio, 2, "x"), "<= 1.50x", smallest > 0 && ratio <= 1.5);
}

// One warehouse built and torn down again between the standing ones (8 tiles
// apart, so every ground tile lies in several of their circles).
void WarehouseCase()
{
    Bench::SFigures empty {};
    // Per count above 0: create + destroy, oldest removed, teardown per warehouse (medians, ns).
    std::vector<std::array<double, 3>> medians;
    for (const int32 count : {0, 300, 1000, 10000}) {
        std::unique_ptr<CWorldManager> world = WarehouseWorld(count, nullptr);
        CWorldManager& manager = *world;
        int32 spot = 0;
        const Bench::SFigures figures = Bench::TimePerOp([&] {
            constexpr int32 kRounds = 200;
            for (int32 i = 0; i < kRounds; ++i) {
                spot = (spot + 1) % 64;
                const CFixedVector3 at((24 + (spot % 8) * 8) * kTile, 0, (24 + (spot / 8) * 8) * kTile);
                CBaseObject* object = manager.CreateObject(1, kWarehouse, 0, &at, 0, 0);
                if (object)
                    manager.RemoveObject(object);
            }
            return kRounds;
        });
        if (count == 0) {
            empty = figures;
            Bench::PrintTime("warehouse create + destroy, empty world", figures);
            continue;
        }
        Bench::PrintTime("warehouse create + destroy, among " + std::to_string(count), figures, "the empty world",
                         empty);
        world.reset();
        // The oldest hundred go, the list's front: the records behind them stay.
        std::vector<int32> hids;
        const Bench::SFigures oldest = Bench::TimePerOp([&] { world = WarehouseWorld(count, &hids); },
                                                        [&] {
                                                            constexpr int32 kRemoved = 100;
                                                            for (int32 i = 0; i < kRemoved; ++i)
                                                                world->RemoveObjectByHID(hids[i]);
                                                            return kRemoved;
                                                        });
        Bench::PrintTime("warehouse destroy, oldest 100 of " + std::to_string(count), oldest);
        const Bench::SFigures teardown = Bench::TimePerOp([&] { world = WarehouseWorld(count, nullptr); },
                                                          [&] {
                                                              world.reset();
                                                              return count;
                                                          });
        Bench::PrintTime("world teardown of " + std::to_string(count) + " warehouses, per warehouse", teardown);
        medians.push_back({figures.m_Median, oldest.m_Median, teardown.m_Median});
    }
    FlatGoal("5 warehouse create + destroy, among 10,000 / among 300", medians.front()[0], medians.back()[0]);
    FlatGoal("5 warehouse removal, oldest of 10,000 / oldest of 300", medians.front()[1], medians.back()[1]);
    FlatGoal("5 world teardown per warehouse, 10,000 / 300 (linear)", medians.front()[2], medians.back()[2]);
}

constexpr int32 kWalker = 105002;
constexpr int32 kShip = 104001;

// The working map's islands: the corner tile of each (as the description writes them).
CFixedVector2 IslandCorner(int32 island)
{
    return CFixedVector2((8 + (island % 4) * 76) * kTile, (8 + (island / 4) * 76) * kTile);
}

// A mover of the GUID at the way's start, facing its first leg (a ship
// turning round first would not move in the ticks timed). With planned, the
// path planner finds its way to the way's last point; else it follows the
// way as given.
CHandle* SendMover(CWorldManager& world, int32 guid, const std::vector<CFixedVector2>& way, bool planned)
{
    const CFixedVector3 at(way.front().m_x, 0, way.front().m_z);
    const int64 direction = way.front().AngleTo(way[1]);
    CHandle* mover = GetHandleByHID(world.CreateObjectHID("", 0, "", 1, &at, direction, guid, 0, 0), &world);
    auto* walking = mover ? static_cast<CPropertyWalking*>(mover->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
    if (!walking || !walking->GetUnit())
        return nullptr;
    if (planned)
        return walking->MoveTo(way.back().m_x, way.back().m_z) ? mover : nullptr;
    walking->SetWay(way, direction, SPathRequestRecord::kNone, world.GetGameTime(), false);
    return mover;
}

// Walkers along the streets of every island's edge row and column (the
// buildings start on the third tile), each sent by the planner to the
// street's far end; ships in convoys round every other island, four tiles
// off its coast, ten rounds each on a given way (all of a ring the same way
// round, so that none meets another: planned moves there left most ships
// standing).
std::vector<CHandle*> AddMovers(CWorldManager& world, int32& walkers, int32& ships)
{
    std::vector<CHandle*> movers;
    walkers = ships = 0;
    const int64 half = kTile / 2;
    for (int32 island = 0; island < 11; ++island) {
        const CFixedVector2 corner = IslandCorner(island);
        for (int32 i = 0; i < 100; ++i) {
            const int64 along = (i % 50) * kTile + half;
            const bool row = i < 50;
            const CFixedVector2 from(corner.m_x + (row ? along : half), corner.m_z + (row ? half : along));
            const CFixedVector2 to(corner.m_x + (row ? 63 * kTile + half : half),
                                   corner.m_z + (row ? half : 63 * kTile + half));
            if (CHandle* mover = SendMover(world, kWalker, {from, to}, true)) {
                movers.push_back(mover);
                ++walkers;
            }
        }
    }
    for (const int32 island : {0, 2, 5, 7, 8, 10}) {
        const CFixedVector2 corner = IslandCorner(island);
        const int64 low = -4 * kTile;
        const int64 high = 68 * kTile;
        const CFixedVector2 ring[4] = {{corner.m_x + low, corner.m_z + low},
                                       {corner.m_x + high, corner.m_z + low},
                                       {corner.m_x + high, corner.m_z + high},
                                       {corner.m_x + low, corner.m_z + high}};
        // Nine ships on each side, eight tiles apart, each heading for the side's end corner.
        for (int32 side = 0; side < 4; ++side) {
            const CFixedVector2& start = ring[side];
            const CFixedVector2& end = ring[(side + 1) % 4];
            for (int32 i = 0; i < 9; ++i) {
                const CFixedVector2 from(start.m_x + (end.m_x - start.m_x) * i / 9,
                                         start.m_z + (end.m_z - start.m_z) * i / 9);
                std::vector<CFixedVector2> way {from};
                for (int32 round = 0; round < 10; ++round)
                    for (int32 k = 1; k <= 4; ++k)
                        way.push_back(ring[(side + k) % 4]);
                if (CHandle* mover = SendMover(world, kShip, way, false)) {
                    movers.push_back(mover);
                    ++ships;
                }
            }
        }
    }
    return movers;
}

// The full game tick (world manager, players, events) of the generated map
// of peasant houses and farms with walkers and ships under way.
void WorkingWorldCase(const std::string& map)
{
    CGameEngine engine(nullptr);
    CWorldManager* world = engine.GetWorldManager();
    const CZQStringW path(map.c_str());
    if (!world->LoadWorldFile(path.GetString())) {
        std::printf("%s did not load\n", map.c_str());
        return;
    }
    int32 walkers = 0;
    int32 ships = 0;
    const std::vector<CHandle*> movers = AddMovers(*world, walkers, ships);
    // The first ticks take in the new objects and let the planner answer
    // their requests; they are not timed.
    for (int32 i = 0; i < 10; ++i)
        engine.SimulateTick();
    int32 objects = 0;
    int32 ticked = 0;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index) {
        objects += world->GetRegistryObjectCount(index);
        ticked += world->GetRegistry(index)->GetTickCount();
    }
    std::vector<CFixedVector3> before;
    for (const CHandle* mover : movers)
        before.push_back(mover->m_Position);
    constexpr int32 kTicks = 20;
    const Bench::SFigures tick = Bench::TimePerOp([&] {
        for (int32 i = 0; i < kTicks; ++i)
            engine.SimulateTick();
        return kTicks;
    });
    int32 walked = 0;
    int32 sailed = 0;
    for (size_t i = 0; i < movers.size(); ++i)
        if (movers[i]->m_Position.m_x != before[i].m_x || movers[i]->m_Position.m_z != before[i].m_z)
            ++(movers[i]->m_GUID == kShip ? sailed : walked);
    // Houses and farms work by events and scripts, not by ticks: their
    // residents and production are shown, not timed.
    int32 houses = 0;
    int32 residents = 0;
    int32 producers = 0;
    std::vector<CBaseObject*> buildings;
    world->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, world->GetWidth(), world->GetHeight()},
                            buildings);
    for (CBaseObject* building : buildings) {
        if (const auto* house =
                static_cast<const CPropertyResidenceBuilding*>(building->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))) {
            ++houses;
            residents += house->GetResidentCount();
        }
        if (building->GetProperty(PROPERTYTYPE_FARM) || building->GetProperty(PROPERTYTYPE_FACTORY))
            ++producers;
    }
    std::printf("working world: %d objects, %d ticked; %d of %d walkers and %d of %d ships moved; %d houses with %d "
                "residents, %d producers\n",
                objects, ticked, walked, walkers, sailed, ships, houses, residents, producers);
    Bench::PrintTime("CGameEngine::SimulateTick, working world", tick);
    const double count = objects > 0 ? objects : 1;
    const double per10000 = tick.m_Median / count * 10000 / 1e6;
    Bench::Goal("2 tick, generated working world per 10,000 objects (no computer-player engine)",
                Bench::Figure(per10000, 3, " ms"), "<= 0.5 ms", objects > 0 && per10000 <= 0.5);
    Bench::PrintTime("  per object", Bench::SFigures {tick.m_Min / count, tick.m_Median / count, tick.m_Max / count});
    const double working = ticked > 0 ? ticked : 1;
    Bench::PrintTime("  per ticked object",
                     Bench::SFigures {tick.m_Min / working, tick.m_Median / working, tick.m_Max / working});
}

// A savegame of the generated map's buildings, written and read, text and binary.
void SavegameCase(const std::filesystem::path& folder, const std::string& map)
{
    CWorldManager source(nullptr, nullptr, nullptr);
    const CZQStringW mapPath(map.c_str());
    if (!source.LoadWorldFile(mapPath.GetString())) {
        std::printf("%s did not load\n", map.c_str());
        return;
    }
    for (const bool binary : {false, true}) {
        const std::filesystem::path file = folder / (binary ? "binary.www" : "text.www");
        const CZQStringW path(file.string().c_str());
        const Bench::SFigures write = Bench::TimePerOp([&] {
            if (!source.SaveWorldFile(path.GetString(), true, false, binary, 0, false))
                std::printf("the savegame was not written\n");
            return 1;
        });
        int32 read = 0;
        const Bench::SFigures load = Bench::TimePerOp([&] {
            CWorldManager manager(nullptr, nullptr, nullptr);
            if (!manager.LoadWorldFile(path.GetString()))
                std::printf("the savegame did not load\n");
            read = manager.GetRegistryObjectCount(CGOPManager::REGISTRY_SIMPLE) +
                   manager.GetRegistryObjectCount(CGOPManager::REGISTRY_HANDLE);
            return 1;
        });
        const char* form = binary ? "binary" : "text";
        std::printf("savegame (%s): %d objects read back\n", form, read);
        Bench::PrintLine(std::string("savegame write, generated buildings, ") + form, "ms",
                         {write.m_Min / 1e6, write.m_Median / 1e6, write.m_Max / 1e6});
        Bench::PrintLine(std::string("savegame read, generated buildings, ") + form, "ms",
                         {load.m_Min / 1e6, load.m_Median / 1e6, load.m_Max / 1e6});
    }
}

} // namespace

// Arguments name the cases to run (bundled, generated, working, warehouse,
// savegame), so that one of them can be profiled alone; none runs them all.
int main(int argc, char** argv)
{
    const auto wanted = [&](const char* name) { return Bench::Wanted(argc, argv, name); };
    Bench::Heading("level load and tick");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quor_bench_level_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    CMemoryLog::Instance().SetLogFolder(folder.string());
    const auto generate = [&](bool working) {
        const std::string description = Bench::WriteLargeDescription(folder, working);
        const std::string command = std::string("\"") + QUOR_MAPGEN + "\" \"" + QUOR_GAME_DIR + "\" \"" +
                                    description + "\" \"" + folder.string() + "\" > /dev/null";
        if (std::system(command.c_str()) == 0)
            return true;
        std::printf("the map generator failed on %s\n", description.c_str());
        return false;
    };
    const bool generated = generate(false);
    const bool working = generate(true);
    std::filesystem::current_path(QUOR_GAME_DIR);
    if (!CAssetDefinitions::GetInstance()->Load()) {
        std::printf("the bundled definitions did not load\n");
        return 1;
    }
    if (wanted("bundled"))
        LevelCase("bundled map", (std::filesystem::path(QUOR_GAME_DIR) / "data/maps/FirstIsles.www").string());
    if (generated && wanted("generated"))
        LevelCase("generated map", (folder / "Large.www").string());
    if (working && wanted("working"))
        WorkingWorldCase((folder / "Working.www").string());
    if (wanted("warehouse"))
        WarehouseCase();
    if (working && wanted("savegame"))
        SavegameCase(folder, (folder / "Working.www").string());
    std::filesystem::remove_all(folder);
    return 0;
}
