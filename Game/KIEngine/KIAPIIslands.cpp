// The native family of the islands, cities and world rasters (group 10).
// Two records exist per island: the game-side island (settlement, residents,
// the players' cities, found through the world manager) and the engine-side
// island record (position, clime, coast lines, construction records and
// areas, found through the object manager); each function reads the one its
// question is about. An unknown island changes nothing.

#include "Game/KIEngine/KIAPINatives.h"

#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace KINative;

namespace
{

// Each value ties a row of the function table to the case in CallIslandFunction that does its
// work. A new function needs all three: a value here, a row with its argument count, and a case
// that pops that many arguments. A value with a row but no case falls to the default branch and is
// reported as not belonging to this family.
enum EKIIslandFunction : int32 {
    FN_ISLAND_EXISTS = 0xAC74FB,
    FN_GET_ISLAND_COUNT = 0xA26116,
    FN_GET_ISLAND_POSITION = 0xA30AC2,
    FN_IS_SOUTH_ISLAND = 0xA729AA,
    FN_GET_SEND_EXPLORATION_MESSAGE = 0xA6FCA4,
    FN_GET_ISLAND_BOUNDS = 0xA90471,
    FN_GET_COAST_BUILDING_LINE_COUNT = 0xA5CDB1,
    FN_COLLECT_COAST_LINE_POINTS = 0xA7972D,
    FN_COLLECT_COAST_LINE_DIRECTIONS = 0xA334C4,
    FN_GET_CONSTRUCTION_RECORD_ENTRY_COUNT = 0xA0A44F,
    FN_BUILD_CONSTRUCTION_RECORD_ENTRY = 0xA9A71A,
    FN_ADD_ISLAND_AREA = 0xAA4618,
    FN_REMOVE_ISLAND_AREA = 0xA7B06D,
    FN_PICK_RANDOM_ISLAND = 0xAA75D4,
    FN_GET_WORLD_SIZE = 0xAF5327,
    FN_GET_WORLD_SETTING = 0xAC3CE4,
    FN_IS_BLOCKED_AT = 0xA4CEF2,
    FN_IS_BELOW_SEA_LEVEL = 0xAF1EAD,

    FN_IS_ISLAND_SETTLED_BY = 0xA3DEC3,
    FN_GET_WAREHOUSE_HID = 0xAE3564,
    FN_GET_RESIDENTS = 0xA0BE0A,
    FN_GET_ISLAND_RESIDENT_COUNT = 0xAEF6CD,
    FN_GET_ISLAND_CUR_LEVEL = 0xA055EA,
    FN_GET_ISLAND_PLAYER_RATING = 0xA1BE73,
    FN_GET_PLAYER_ISLAND_VALUE = 0xA778BA,
    FN_SET_ISLAND_LEVEL_VALUES = 0xA95AC1,
    FN_FIND_ISLAND_OBJECTS_IN_SQUARE = 0xA3E202,
    FN_COLLECT_MODULE_ISLAND_OBJECTS = 0xAD34B7,
    FN_UPDATE_MODULE_OBJECT_VARIATION_BY_LINKS = 0xA58782,
    FN_GET_BEGGAR_SURPLUS = 0xA4FADE,
    FN_TAKE_BEGGARS = 0xAE5865,
    FN_HOLD_TOURNAMENT = 0xAD3C98,

    FN_GET_WARE_COVERAGE = 0xA00F00,
    FN_ADD_CITY_WARE_DEMAND = 0xA469FA,
    FN_PROCESS_CITY_DEMANDS = 0xA0DEF2,
    FN_CLEAR_CITY_RECORDS = 0xA17D4E,
    FN_ADD_CITY_DEMAND_RECORD = 0xA6BB59,
};

// Two player ranges are in use. Ids 0 to 29 may have a warehouse or have objects built for them,
// while only 0 to 7 are accepted where resident numbers, level values or the island's player flags
// are read.
constexpr int32 kPlayerLimit = 30;
constexpr int32 kResidentPlayers = 8;
// Resident levels run from 0 to 10, and level arguments are checked against this before they reach
// the island or the city.
constexpr int32 kLevelCount = 11;
// One map tile in fixed-point units with 12 fractional bits. It brings the tile bounds of an
// island to the scale of object positions.
constexpr int64 kTile = 4096;

const char* const kBuilderFile = "KIAPIIslands.cpp";
const char* const kBuilderFunction = "BuildConstructionRecordEntry";

// The engine-side record of an island; null for an island id it lacks (no
// record is made for a script's question).
CIslandRecord* RecordOf(CWorldManager* world, int32 islandId)
{
    // Negative ids are answered here with null and never reach the world manager. A null world
    // gives null too, so a caller holding a record knows that the world exists.
    return world && islandId >= 0 ? world->GetIsland(islandId, false) : nullptr;
}

CIsland* GameIslandOf(CWorldManager* world, int32 islandId) { return world ? world->GetIsland(islandId) : nullptr; }

// Drops the 12 fractional bits. The shift rounds towards minus infinity, not towards zero: 6144
// gives 1 and -6144 gives -2.
int32 Whole(int64 fixed) { return static_cast<int32>(fixed >> 12); }

constexpr int32 kLevelStreetBeggar = 1;
// The player counter "BeggarShipsSpawned".
constexpr int32 kCounterBeggarShips = 35;

// The tournament messages by the reward's share of "MaxHonour".
constexpr int32 kTournamentLowText = 170;
constexpr int32 kTournamentMiddleText = 171;
constexpr int32 kTournamentHighText = 172;

// The player's street beggars above those its residents account for (the
// island's expected street beggars); negative when there are fewer.
int32 BeggarSurplus(const CIsland& island, int32 player)
{
    // With 120 beggars present and 100 expected the result is 20; with 80 present it is -20.
    // Callers have to handle the negative case themselves.
    return island.GetResidents(player, kLevelStreetBeggar) - island.GetExpectedStreetBeggars(player);
}

// One object of a build list, on the ground; -1 when the check refuses it
// or the object manager makes none.
int32 BuildObject(CWorldManager& world, bool check, int32 player, int32 guid, int32 variation,
                  const CFixedVector3& at, int64 direction, const CZQString& name)
{
    // A copy, because the height is replaced below while the build list entry must stay as it is.
    CFixedVector3 position = at;
    // The placement check runs on the position as listed, before the terrain height is put in.
    // Records that don't ask for the check create their objects without this test.
    if (check) {
        CObjectPlacement request(player, position, direction, guid, variation, false, false);
        if (!world.CanPlaceObject(request))
            return -1;
    }
    // The listed height is overwritten, so only x and z of the entry decide where the object ends
    // up.
    position.m_y = world.GetTerrainHeight(position, false, true);
    // The file name, line number and function name go along as the origin of the object. __LINE__
    // changes whenever code above this call is added or removed.
    const int32 hid = world.CreateObjectHID(kBuilderFile, __LINE__, kBuilderFunction, player, &position, direction,
                                            guid, variation, 0);
    // Only a positive id counts as a created object. Entries without a name, and the parts of a
    // multi-object, leave the object's name alone.
    if (hid > 0 && !name.IsEmpty())
        world.SetObjectName(hid, name);
    return hid;
}

void BuildConstructionRecordEntry(CWorldManager* world, int32 islandId, int32 recordIndex, int32 entryIndex,
                                  int32 player)
{
    // A record found here also proves that world is not null, which the dereferences further down
    // rely on.
    CIslandRecord* island = RecordOf(world, islandId);
    if (!island || recordIndex < 0 || recordIndex >= static_cast<int32>(island->ConstructionRecords.size()))
        return;
    // Both indices come from the script, so each is checked for its sign and its upper end before
    // the cast to size_t; a negative value would otherwise turn into a huge index.
    const CConstructionRecord& record = island->ConstructionRecords[static_cast<size_t>(recordIndex)];
    if (entryIndex < 0 || entryIndex >= static_cast<int32>(record.m_BuildList.size()))
        return;
    const CBuildListEntry& entry = record.m_BuildList[static_cast<size_t>(entryIndex)];
    // The entry type decides which of its fields are read: a single object uses its own GUID and
    // position, a street its list of points, and a multi-object its list of parts. Other types
    // build nothing.
    switch (entry.m_Type) {
    case 0:
        BuildObject(*world, record.m_CheckPosition, player, entry.m_GUID, entry.m_Variation, entry.m_Position,
                    entry.m_Direction, entry.m_Name);
        break;
    case 1: {
        // A street planned between each pair of consecutive points; the
        // street builder lays the kind of the street GUID (GUID - 10).
        CStreetBuilder* streets = world->GetStreetBuilder();
        // Without a street builder the planner is null as well, and the loop condition then ends
        // the loop before its first pass.
        CStreetPlanner* planner = streets ? streets->GetPlanner() : nullptr;
        // Starts at the second point, since each pass joins a point to the one before it. Four
        // points give three stretches; an empty list or a single point gives none. A stretch
        // without a path is skipped and the following ones are still tried.
        for (size_t i = 1; planner && i < entry.m_Positions.size(); ++i) {
            std::vector<CStreetPoint> path;
            if (planner->FindStreetPath(entry.m_Positions[i - 1], entry.m_Positions[i], player, entry.m_GUID, false,
                                        path))
                streets->SetTempStreetForPlayer(path, entry.m_GUID, player);
        }
        break;
    }
    case 2:
        // Each part brings its own GUID, variation, position and direction; nothing is taken from
        // the entry itself. A part refused by the placement check does not stop the remaining
        // parts.
        for (const CObjectPositionRecord& part : entry.m_MultiObject)
            BuildObject(*world, record.m_CheckPosition, player, part.m_GUID, part.m_Variation, part.m_Position,
                        part.m_Direction, CZQString());
        break;
    default: break;
    }
}

// Over the islands in id order: those other than the excluded one whose flag
// for the player is clear and on which it has farms or workshops; one drawn
// from the game's table, the excluded island when there is none.
int32 PickRandomIsland(CGameEngine* game, CWorldManager* world, int32 player, int32 excluded)
{
    // The player id is checked before the loop because it is used to read the island's flag and
    // building lists.
    if (!game || !world || player < 0 || player >= kResidentPlayers)
        return excluded;
    std::vector<int32> candidates;
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island || id == excluded || island->GetPlayerFlag(player))
            continue;
        // One farm or one workshop is enough to make the island a candidate.
        if (!island->GetBuildingList(CIsland::CATEGORY_FARM, player).empty() ||
            !island->GetBuildingList(CIsland::CATEGORY_FACTORY, player).empty())
            candidates.push_back(id);
    }
    if (candidates.empty())
        return excluded;
    // The remainder turns the draw into an index: a draw of 17 with 5 candidates takes index 2. A
    // number is drawn even for a single candidate but not for an empty list, so the candidates
    // found also decide whether the game's random sequence moves on. Changing the filter changes
    // later draws.
    return candidates[game->NextRandom() % candidates.size()];
}

// Levels 5 and 8 show the first extra variation, 9 the second, 10 the third.
int32 VariationForLinkedLevel(int32 level)
{
    // The other levels keep the basic variation 0, including 6 and 7, which lie between two mapped
    // levels, and the -1 that stands for no linked building.
    switch (level) {
    case 5:
    case 8: return 1;
    case 9: return 2;
    case 10: return 3;
    default: return 0;
    }
}

// Whether a tournament held at that time still runs its cooldown now.
bool InTournamentCooldown(int32 time, int32 cooldown, int32 now)
{
    // A time of -1 means that no tournament was held. A cooldown of zero never runs, and returning
    // here also keeps the division below from dividing by zero.
    if (time == -1 || cooldown == 0)
        return false;
    // Widened before subtracting, so two times far apart can't overflow.
    const int64 elapsed = int64 {now} - time;
    // A stamp later than now doesn't count as a running cooldown.
    if (elapsed < 0 || elapsed > cooldown)
        return false;
    // The test is on the whole percentage elapsed. With a cooldown of 1000, an elapsed time of 999
    // gives 99 and still runs; 1000 gives 100 and is over.
    return std::min<int64>(elapsed * 100 / cooldown, 100) < 100;
}

} // namespace

// Works out honour and message text from its arguments alone, without touching game state. The
// honour is first formed from the residents and capped, then the text is chosen, and only then is
// the amount scaled by the cooldown mode. The text therefore reflects the unscaled reward, not the
// amount paid.
KINative::STournamentReward KINative::TournamentReward(const SBalancingTournament& tournament, int32 residents,
                                                       int32 firstTime, int32 secondTime, int32 now)
{
    const int32 cooldown = tournament.m_TournamentCooldown;
    // The first time takes precedence: when both cooldowns run, the mode is 2. Mode 3 needs the
    // second one alone, and mode 1 means that neither runs.
    const int32 mode = InTournamentCooldown(firstTime, cooldown, now)    ? 2
                       : InTournamentCooldown(secondTime, cooldown, now) ? 3
                                                                          : 1;
    // The honour per resident is a fixed-point value with 12 fractional bits, so 2048 stands for
    // one half: 1000 residents add 500. The product is formed in 64 bits before the shift.
    const int64 bonus = (int64 {residents} * tournament.m_HonourPerResident) >> 12;
    const int32 max = tournament.m_MaxHonour;
    // The cap applies to minimum and bonus together. With a minimum of 100, a bonus of 500 and a
    // maximum of 400 the reward is 400.
    const int32 reward = static_cast<int32>(std::min<int64>(int64 {tournament.m_MinHonour} + bonus, max));
    STournamentReward result;
    // With a maximum of 1000, rewards up to 200 take the low text, 201 to 599 the middle one and
    // 600 upwards the high one. The lower limit belongs to the low text, the upper limit to the
    // high text.
    result.m_Text = reward <= max / 5 ? kTournamentLowText : reward < 3 * max / 5 ? kTournamentMiddleText
                                                                                  : kTournamentHighText;
    // Mode 1 pays half, mode 2 the full reward and mode 3 double: 500 becomes 250, 500 or 1000.
    // Since the cap was applied earlier, a doubled reward can exceed the maximum.
    const int64 paid = mode == 1 ? reward / 2 : mode == 3 ? int64 {reward} * 2 : reward;
    // Doubling can leave the 32-bit range, so the amount is limited before it is narrowed.
    result.m_Reward = static_cast<int32>(
        std::clamp<int64>(paid, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
    return result;
}

const std::vector<CKIAPIFunctionInfo>& GetKIAPIIslandsFunctionTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The number in each row equals the count of values the matching case pops; when a case
    // gains or loses an argument, its row has to follow.
    static const std::vector<CKIAPIFunctionInfo> table = {
        {FN_ISLAND_EXISTS, "IslandExists", 1},
        {FN_GET_ISLAND_COUNT, "GetIslandCount", 0},
        {FN_GET_ISLAND_POSITION, "GetIslandPosition", 3},
        {FN_IS_SOUTH_ISLAND, "IsSouthIsland", 1},
        {FN_GET_SEND_EXPLORATION_MESSAGE, "GetSendExplorationMessage", 1},
        {FN_GET_ISLAND_BOUNDS, "GetIslandBounds", 5},
        {FN_GET_COAST_BUILDING_LINE_COUNT, "GetCoastBuildingLineCount", 1},
        {FN_COLLECT_COAST_LINE_POINTS, "CollectCoastLinePoints", 3},
        {FN_COLLECT_COAST_LINE_DIRECTIONS, "CollectCoastLineDirections", 3},
        {FN_GET_CONSTRUCTION_RECORD_ENTRY_COUNT, "GetConstructionRecordEntryCount", 2},
        {FN_BUILD_CONSTRUCTION_RECORD_ENTRY, "BuildConstructionRecordEntry", 4},
        {FN_ADD_ISLAND_AREA, "AddIslandArea", 3},
        {FN_REMOVE_ISLAND_AREA, "RemoveIslandArea", 1},
        {FN_PICK_RANDOM_ISLAND, "PickRandomIsland", 1},
        {FN_GET_WORLD_SIZE, "GetWorldSize", 2},
        {FN_GET_WORLD_SETTING, "GetWorldSetting", 0},
        {FN_IS_BLOCKED_AT, "IsBlockedAt", 2},
        {FN_IS_BELOW_SEA_LEVEL, "IsBelowSeaLevel", 2},
        {FN_IS_ISLAND_SETTLED_BY, "IsIslandSettledBy", 2},
        {FN_GET_WAREHOUSE_HID, "GetWarehouseHID", 2},
        {FN_GET_RESIDENTS, "GetResidents", 1},
        {FN_GET_ISLAND_RESIDENT_COUNT, "GetIslandResidentCount", 1},
        {FN_GET_ISLAND_CUR_LEVEL, "GetIslandCurLevel", 1},
        {FN_GET_ISLAND_PLAYER_RATING, "GetIslandPlayerRating", 2},
        {FN_GET_PLAYER_ISLAND_VALUE, "GetPlayerIslandValue", 1},
        {FN_SET_ISLAND_LEVEL_VALUES, "SetIslandLevelValues", 5},
        {FN_FIND_ISLAND_OBJECTS_IN_SQUARE, "FindIslandObjectsInSquare", 6},
        {FN_COLLECT_MODULE_ISLAND_OBJECTS, "CollectModuleIslandObjects", 3},
        {FN_UPDATE_MODULE_OBJECT_VARIATION_BY_LINKS, "UpdateModuleObjectVariationByLinks", 0},
        {FN_GET_BEGGAR_SURPLUS, "GetBeggarSurplus", 1},
        {FN_TAKE_BEGGARS, "TakeBeggars", 0},
        {FN_HOLD_TOURNAMENT, "HoldTournament", 0},
        {FN_GET_WARE_COVERAGE, "GetWareCoverage", 2},
        {FN_ADD_CITY_WARE_DEMAND, "AddCityWareDemand", 3},
        {FN_PROCESS_CITY_DEMANDS, "ProcessCityDemands", 0},
        {FN_CLEAR_CITY_RECORDS, "ClearCityRecords", 0},
        {FN_ADD_CITY_DEMAND_RECORD, "AddCityDemandRecord", 7},
    };
    return table;
}

// The city is the warehouse that this API's player has on the module's island. The result is null
// without an island or for a player id outside 0 to 29, so the city functions test it before use.
CWarehouse* CKIAPI::GetModuleCity(CKIModule* module) const
{
    CIsland* island = ModuleIsland(module);
    return island && m_PlayerID >= 0 && m_PlayerID < kPlayerLimit ? island->GetWarehouse(m_PlayerID) : nullptr;
}

// The return value says whether the id belongs to this family, not whether the call achieved
// anything: a known id returns true even when its island is missing. The script's result travels
// in out. Functions without an answer, and some early exits, leave out as the caller set it.
bool CKIAPI::CallIslandFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& out)
{
    CGameEngine* game = GameOf(module);
    CWorldManager* world = WorldOf(module);
    // Values come off the stack last argument first, so each case reads its arguments in reverse.
    // Cases pop everything before they test anything, because an early return with arguments left
    // over would shift what the next call reads.
    auto pop = [&stack]() { return PopScriptValue(stack); };
    switch (functionId) {
    case FN_ISLAND_EXISTS: out = GameIslandOf(world, pop()) ? 1 : 0; return true;
    case FN_GET_ISLAND_COUNT: out = world ? world->GetIslandCount() : 0; return true;
    case FN_GET_ISLAND_POSITION: {
        const int32 zRef = pop();
        const int32 xRef = pop();
        const CIslandRecord* island = RecordOf(world, pop());
        // The answer tells the script whether the two references were written; for an unknown
        // island they keep their old values.
        out = island ? 1 : 0;
        if (island) {
            // The coordinates go out at their stored scale, without the reduction to whole units
            // used for coast line points.
            Write(module, xRef, static_cast<int32>(island->GetWorldPosition().m_x));
            Write(module, zRef, static_cast<int32>(island->GetWorldPosition().m_z));
        }
        return true;
    }
    case FN_IS_SOUTH_ISLAND: {
        const CIslandRecord* island = RecordOf(world, pop());
        out = island && island->Clime == 1 ? 1 : 0;
        return true;
    }
    case FN_GET_SEND_EXPLORATION_MESSAGE: {
        const CIslandRecord* island = RecordOf(world, pop());
        // Three answers: 1 and 0 give the flag, -1 tells the script that there is no such island.
        out = island ? (island->SendExplorationMessage != 0 ? 1 : 0) : -1;
        return true;
    }
    case FN_GET_ISLAND_BOUNDS: {
        int32 refs[4];
        // Filled from the back, so that refs[0] to refs[3] end up in the script's order and match
        // left, top, right and bottom below.
        for (int32 i = 3; i >= 0; --i)
            refs[i] = pop();
        const CIsland* island = GameIslandOf(world, pop());
        out = island ? 1 : 0;
        if (island) {
            // These bounds are counted in tiles, unlike the fixed-point position given by
            // GetIslandPosition.
            const RECT area = island->GetArea();
            const int32 values[4] = {static_cast<int32>(area.left), static_cast<int32>(area.top),
                                     static_cast<int32>(area.right), static_cast<int32>(area.bottom)};
            for (int32 i = 0; i < 4; ++i)
                Write(module, refs[i], values[i]);
        }
        return true;
    }
    case FN_GET_COAST_BUILDING_LINE_COUNT: {
        const CIslandRecord* island = RecordOf(world, pop());
        out = island ? static_cast<int32>(island->CoastBuildingLines.size()) : 0;
        return true;
    }
    case FN_COLLECT_COAST_LINE_POINTS:
    case FN_COLLECT_COAST_LINE_DIRECTIONS: {
        std::vector<int32>* list = GetList(pop());
        const int32 line = pop();
        const CIslandRecord* island = RecordOf(world, pop());
        // Set before the checks, so an unknown island or a line number out of range answers 0.
        out = 0;
        if (!island || line < 0 || line >= static_cast<int32>(island->CoastBuildingLines.size()))
            return true;
        const CCoastBuildingLine& coast = island->CoastBuildingLines[static_cast<size_t>(line)];
        if (functionId == FN_COLLECT_COAST_LINE_POINTS) {
            // Counts points, not list entries: 4 points answer 4 but append 8 numbers, x before z
            // for each. The count is given even when the list is unknown, and entries already in
            // the list stay.
            out = static_cast<int32>(coast.m_Points.size());
            for (const CFixedVector2& point : coast.m_Points)
                if (list) {
                    list->push_back(Whole(point.m_x));
                    list->push_back(Whole(point.m_z));
                }
        } else {
            // Here each direction adds exactly one number, so the answer equals the growth of the
            // list.
            out = static_cast<int32>(coast.m_Directions.size());
            for (const int64 direction : coast.m_Directions)
                if (list)
                    list->push_back(Whole(direction));
        }
        return true;
    }
    case FN_GET_CONSTRUCTION_RECORD_ENTRY_COUNT: {
        const int32 record = pop();
        const CIslandRecord* island = RecordOf(world, pop());
        out = island && record >= 0 && record < static_cast<int32>(island->ConstructionRecords.size())
                  ? static_cast<int32>(island->ConstructionRecords[static_cast<size_t>(record)].m_BuildList.size())
                  : 0;
        return true;
    }
    case FN_BUILD_CONSTRUCTION_RECORD_ENTRY: {
        const int32 player = pop();
        const int32 entry = pop();
        const int32 record = pop();
        const int32 island = pop();
        // The island, record and entry numbers are checked in BuildConstructionRecordEntry; only
        // the player has to be checked here.
        if (world && player >= 0 && player < kPlayerLimit)
            BuildConstructionRecordEntry(world, island, record, entry, player);
        return true;
    }
    case FN_ADD_ISLAND_AREA: {
        const int64 radius = pop();
        const int64 z = pop();
        const int64 x = pop();
        // The area goes to the island the module stands on, not to one named by the script.
        // Without a module or a record, out is left alone.
        if (CIslandRecord* island = module ? RecordOf(world, module->GetIslandID()) : nullptr)
            out = island->AddDynamicBuildBlocker(CFixedVector2(x, z), radius);
        return true;
    }
    case FN_REMOVE_ISLAND_AREA: {
        const int32 id = pop();
        // Looks in the module's own island only, so an area has to be removed by a module on the
        // island where it was added.
        if (CIslandRecord* island = module ? RecordOf(world, module->GetIslandID()) : nullptr)
            island->RemoveDynamicBuildBlocker(id);
        return true;
    }
    case FN_PICK_RANDOM_ISLAND: out = PickRandomIsland(game, world, m_PlayerID, pop()); return true;
    case FN_GET_WORLD_SIZE: {
        // The height is the second argument and therefore comes off the stack first.
        const int32 heightRef = pop();
        const int32 widthRef = pop();
        if (world) {
            Write(module, widthRef, world->GetWorldWidth());
            Write(module, heightRef, world->GetWorldHeight());
        }
        return true;
    }
    case FN_GET_WORLD_SETTING: out = world ? world->GetWorldSetting() : -1; return true;
    case FN_IS_BLOCKED_AT:
    case FN_IS_BELOW_SEA_LEVEL: {
        const int64 z = pop();
        const int64 x = pop();
        const CFixedVector3 position(x, 0, z);
        // Both questions answer 0 without a world. A missing grid manager also counts as not
        // blocked, and a terrain height of exactly 0 is not below sea level.
        out = 0;
        if (world && functionId == FN_IS_BLOCKED_AT)
            out = world->GetGRIDManager() && world->GetGRIDManager()->IsPathBlockedAt(position) ? 1 : 0;
        else if (world)
            out = world->GetTerrainHeight(position, false, true) < 0 ? 1 : 0;
        return true;
    }
    case FN_IS_ISLAND_SETTLED_BY: {
        const int32 player = pop();
        const CIsland* island = GameIslandOf(world, pop());
        out = island && island->IsSettledBy(player) ? 1 : 0;
        return true;
    }
    case FN_GET_WAREHOUSE_HID: {
        const int32 player = pop();
        const CIsland* island = GameIslandOf(world, pop());
        // -1 covers an unknown island and a player id outside 0 to 29 alike.
        out = island && player >= 0 && player < kPlayerLimit ? island->GetWarehouseHID(player) : -1;
        return true;
    }
    case FN_GET_RESIDENTS: {
        const int32 level = pop();
        const CIsland* island = ModuleIsland(module);
        // Any negative level is passed on as -1, so -7 asks the same as -1. Levels from 11 upwards
        // answer 0 without asking the island.
        out = island && level < kLevelCount ? island->GetResidents(m_PlayerID, level < 0 ? -1 : level) : 0;
        return true;
    }
    case FN_GET_ISLAND_RESIDENT_COUNT: {
        const CIsland* island = GameIslandOf(world, pop());
        out = island && m_PlayerID >= 0 && m_PlayerID < kResidentPlayers ? island->GetResidentCount(m_PlayerID) : 0;
        return true;
    }
    case FN_GET_ISLAND_CUR_LEVEL: {
        const CIsland* island = GameIslandOf(world, pop());
        // An unknown island answers 0, while a known island answers 1 for a player outside 0 to 7,
        // so the script can tell the two apart.
        if (!island)
            out = 0;
        else
            out = m_PlayerID >= 0 && m_PlayerID < kResidentPlayers ? island->GetCurLevel(m_PlayerID) : 1;
        return true;
    }
    case FN_GET_ISLAND_PLAYER_RATING: {
        const int32 player = pop();
        const CIsland* island = GameIslandOf(world, pop());
        // The island answers 3 for players above 7 and for no residents.
        out = island ? island->GetAverageSatisfaction(player) : -1;
        return true;
    }
    case FN_GET_PLAYER_ISLAND_VALUE: {
        const int32 key = pop();
        const CIsland* island = ModuleIsland(module);
        out = island ? island->GetPlayerMapValue(m_PlayerID, key) : 0;
        return true;
    }
    case FN_SET_ISLAND_LEVEL_VALUES: {
        const int32 d = pop();
        const int32 c = pop();
        const int32 b = pop();
        const int32 a = pop();
        const int32 level = pop();
        CIsland* island = ModuleIsland(module);
        // One check covers all four values, so either the whole set for the level is stored or
        // none of it.
        if (island && m_PlayerID >= 0 && m_PlayerID < kResidentPlayers && level >= 0 && level < kLevelCount) {
            island->SetSupplyQuote(m_PlayerID, level, a);
            island->SetLevelValue(CIsland::LEVEL_MISSING_GOODS, m_PlayerID, level, b);
            island->SetLevelValue(CIsland::LEVEL_MORALE_MALUS, m_PlayerID, level, c);
            island->SetLevelValue(CIsland::LEVEL_MORALE_BONUS, m_PlayerID, level, d);
        }
        return true;
    }
    case FN_FIND_ISLAND_OBJECTS_IN_SQUARE: {
        std::vector<int32>* list = GetList(pop());
        const int32 category = pop();
        const int32 player = pop();
        const int64 half = pop();
        const int64 z = pop();
        const int64 x = pop();
        // Runs after all six arguments are popped. A negative half width would describe an
        // inverted square and finds nothing.
        if (!world || !list || half < 0)
            return true;
        // Calculated in 64 bits so that a square near the end of the 32-bit range can't wrap. For
        // x 40960 and half 8192 the square spans 32768 to 49152, which is tiles 8 to 12.
        const int64 left = x - half, right = x + half, top = z - half, bottom = z + half;
        for (const auto& entry : world->GetIslands()) {
            const CIsland* island = entry.second;
            if (!island)
                continue;
            const RECT area = island->GetArea();
            // A coarse test that spares walking the objects of islands wholly outside the square.
            // Islands that merely touch its edge are kept, because the object test below counts
            // the edges as inside.
            if (area.right * kTile < left || area.left * kTile > right || area.bottom * kTile < top ||
                area.top * kTile > bottom)
                continue;
            island->ForEachObject(category, player, [&](int32 hid) {
                // The island hands over ids only, so the position has to be read from the object;
                // ids without a live object are passed over.
                const CHandle* object = GetHandleByHID(hid, world);
                if (object && object->m_Position.m_x >= left && object->m_Position.m_x <= right &&
                    object->m_Position.m_z >= top && object->m_Position.m_z <= bottom)
                    list->push_back(hid);
            });
        }
        return true;
    }
    case FN_COLLECT_MODULE_ISLAND_OBJECTS: {
        // The argument order differs from FindIslandObjectsInSquare: here the player comes last
        // and the list before it. Copying the pops from one case to the other would mix them up.
        const int32 player = pop();
        std::vector<int32>* list = GetList(pop());
        const int32 category = pop();
        const CIsland* island = ModuleIsland(module);
        if (island && list)
            island->ForEachObject(category, player, [list](int32 hid) { list->push_back(hid); });
        return true;
    }
    case FN_UPDATE_MODULE_OBJECT_VARIATION_BY_LINKS: {
        CHandle* object = ModuleObject(module);
        const auto* building =
            object ? static_cast<const CPropertyBuilding*>(object->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
        // Objects without the building property keep the variation they have.
        if (!building)
            return true;
        // Only the highest linked level counts: links of level 4, 9 and 5 give 9 and so variation
        // 2. A link of level 6 hides one of level 5 and gives 0. Without links the -1 remains and
        // the variation goes back to 0.
        int32 highest = -1;
        for (const int32 hid : building->GetAffectedBuildings())
            if (const CHandle* linked = GetHandleByHID(hid, world))
                highest = std::max(highest, linked->GetBuildingLevel());
        object->SetVariation(VariationForLinkedLevel(highest), false);
        return true;
    }
    case FN_GET_BEGGAR_SURPLUS: {
        const int32 count = pop();
        const CIsland* island = ModuleIsland(module);
        const SBalancingBeggars* beggars = g_pBalancing ? g_pBalancing->GetBeggars() : nullptr;
        if (!island) {
            out = -1;
        } else if (count == 0) {
            out = island->GetExpectedStreetBeggars(m_PlayerID);
        } else {
            // A ship takes beggars only above its minimum, and at most its maximum.
            const int32 surplus = BeggarSurplus(*island, m_PlayerID);
            // With a minimum of 10 and a maximum of 50, a surplus of 10 answers 0, 11 answers 11
            // and 80 answers 50. A negative surplus also ends at 0 as long as the minimum is not
            // below it.
            out = beggars && surplus > beggars->m_MinBeggarPerShip ? std::min(surplus, beggars->m_MaxBeggarPerShip) : 0;
            // The question has a side effect: each non-zero answer raises the counter by one, so a
            // script that asks twice counts two ships. The residents are not changed here.
            if (out != 0)
                if (CPlayer* player = game ? game->GetPlayer(m_PlayerID) : nullptr)
                    player->AddPlayerCounter(kCounterBeggarShips, 1);
        }
        return true;
    }
    case FN_TAKE_BEGGARS: {
        CIsland* island = ModuleIsland(module);
        const SBalancingBeggars* beggars = g_pBalancing ? g_pBalancing->GetBeggars() : nullptr;
        const int32 surplus = island ? BeggarSurplus(*island, m_PlayerID) : 0;
        // At most the configured amount leaves per call: a surplus of 30 with a leave amount of 12
        // takes 12, and the rest waits for later calls. Without a surplus nothing is taken.
        const int32 taken = beggars && surplus > 0 ? std::min(surplus, beggars->m_BeggarLeaveAmount) : 0;
        // A positive number is only possible with an island, so the pointer needs no second test.
        if (taken > 0)
            island->ChangeResidents(m_PlayerID, kLevelStreetBeggar, -taken, 1);
        return true;
    }
    case FN_HOLD_TOURNAMENT: {
        CIsland* island = ModuleIsland(module);
        const SBalancingTournament* tournament = g_pBalancing ? g_pBalancing->GetTournament() : nullptr;
        if (!island || !tournament || !game || !world)
            return true;
        // A player outside 0 to 7 counts as having no residents, which leaves the minimum honour
        // as the basis of the reward.
        const int32 residents =
            m_PlayerID >= 0 && m_PlayerID < kResidentPlayers ? island->GetResidentCount(m_PlayerID) : 0;
        // The island's tournament stamps are the local player's view (the
        // tournament command sets them on the holder's machine only), so a
        // computer player's reward reads no time: the participants of a
        // network game would else grant different honour.
        const STournamentReward reward = TournamentReward(*tournament, residents, -1, -1, world->GetGameTime());
        // With -1 for both times neither cooldown runs, so the amount here is half of the capped
        // reward. The message is sent first because its id is needed to attach the honour to it.
        const int32 id = world->SendGameMessage(reward.m_Text, m_PlayerID, -1, 0, island->GetIslandID());
        // Without a message nothing is paid either.
        if (id == -1)
            return true;
        if (CThirdMessageList* messages = game->GetThirdMessageList())
            if (CThirdMessage* message = messages->FindMessage(id))
                message->m_HonourBonus = reward.m_Reward;
        // Paying doesn't depend on the message being found in the list; only the amount shown with
        // it does.
        if (CPlayer* player = game->GetPlayer(m_PlayerID))
            player->AddResource(1, reward.m_Reward);
        return true;
    }
    case FN_GET_WARE_COVERAGE: {
        const int32 value = pop();
        const int32 ware = pop();
        const CWarehouse* city = GetModuleCity(module);
        // A missing city and an unknown ware both answer 0, which the script can't tell from a
        // ware that is not covered at all.
        out = city && ware >= 0 && ware < kProductCount ? city->GetDemandSatisfaction(ware, value) : 0;
        return true;
    }
    case FN_ADD_CITY_WARE_DEMAND: {
        const int32 count = pop();
        const int32 level = pop();
        const int32 ware = pop();
        CWarehouse* city = GetModuleCity(module);
        const CIsland* island = ModuleIsland(module);
        if (!city || !island || !g_pBalancing || ware < 0 || ware >= kProductCount || level < 0 ||
            level >= kLevelCount)
            return true;
        // A request is made only when the island reports a non-zero value for this level and ware,
        // and the city holds none for the pair yet.
        if (island->GetRequirementGatedValue(level, ware, m_PlayerID) == 0 || city->GetLevelWareValue(level, ware) != 0)
            return true;
        const int64 consumption = g_pBalancing->GetDemandAmount(level, ware, SFeatureList());
        // Whole-number division: a demand time of 60000 gives 60, and anything below 1000 gives 0
        // and with it an empty request.
        const int64 timing = g_pBalancing->GetDemandTiming()->m_DemandTime / 1000;
        // All factors are multiplied before the single division to keep small amounts: 50 * 60 *
        // 20 / 6000 gives 10, while dividing 50 by 6000 first would give 0.
        const int64 amount = consumption * timing * count / 6000;
        city->AddConsumptionRequest(ware, static_cast<int32>(std::clamp<int64>(amount, INT32_MIN, INT32_MAX)));
        return true;
    }
    case FN_PROCESS_CITY_DEMANDS:
        // Works through the requests that AddCityWareDemand placed with the same warehouse, so the
        // script adds its demands before calling this.
        if (CWarehouse* city = GetModuleCity(module))
            city->ProcessConsumptionRequests();
        return true;
    case FN_CLEAR_CITY_RECORDS:
        // Clears the level demands that AddCityDemandRecord adds, so a script that rebuilds them
        // has to clear first and add afterwards.
        if (CWarehouse* city = GetModuleCity(module))
            city->ClearLevelDemands();
        return true;
    case FN_ADD_CITY_DEMAND_RECORD: {
        // The script passes a, b, level, c, d, e, f, while the warehouse expects another order.
        // All seven are plain integers, so the compiler would not notice two of them being
        // swapped.
        const int32 f = pop();
        const int32 e = pop();
        const int32 d = pop();
        const int32 c = pop();
        const int32 level = pop();
        const int32 b = pop();
        const int32 a = pop();
        // (a upgrade share, b critical flag, c need, d share, e downgrade
        // share, f minimum share): the warehouse rates the record.
        if (CWarehouse* city = GetModuleCity(module))
            city->AddLevelDemand(level, c, b, e, f, a, d);
        return true;
    }
    // Returned before anything is popped, so the arguments of an id that isn't handled here are
    // still on the stack for the caller.
    default: return false;
    }
}
