// The native family of the ambient population (group 18): the scripts of
// feedback units, event emitters and unit spawners create and await ambient
// events in the islands' feedback grids, read and set the units' values,
// pick animations, service objects and points, read the feedback balancing
// and start each other. Everything acts on the grids themselves; nothing is
// kept here. Kinds, levels, satisfactions and item indexes come from
// scripts and are checked before any table is read.

#include "Game/KIEngine/KIAPINatives.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/EventManager.h"
#include "Game/Feedback/FeedbackServices.h"
#include "Game/FeedbackGridManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/MainCityRecord.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyFeedbackUnit.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/FixedPoint.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace KINative;

namespace
{

// The upper part of each id is the group: 0x12AB6F6 >> 20 is 0x12, which is 18, and the low 20
// bits, 0xAB6F6, tell the functions of the group apart. The same enumerators key the function
// table and the switch in CallFeedbackFunction, so a new one needs both a row there and a case.
enum EKIFeedbackFunction : int32 {
    FN_CREATE_AMBIENT_EVENT = 0x12AB6F6,
    FN_CREATE_AMBIENT_EVENT_HERE = 0x12853B4,
    FN_CREATE_AMBIENT_EVENT_FLAGGED = 0x12341E3,
    FN_CREATE_AMBIENT_EVENT_VALUE = 0x12576D7,
    FN_CREATE_AMBIENT_EVENT_VALUES = 0x12E15F1,
    FN_START_AMBIENT_EVENT_AND_WAIT = 0x12265DC,
    FN_START_AMBIENT_EVENT_AND_WAIT_TIMEOUT = 0x12C477D,
    FN_START_AMBIENT_EVENT_AND_WAIT_OWN_ISLAND = 0x12CD997,
    FN_END_AMBIENT_EVENT = 0x124CF0B,
    FN_SET_AMBIENT_UNIT_STATE = 0x120322A,
    FN_GET_AMBIENT_UNIT_VALUE = 0x125897E,
    FN_GET_AMBIENT_UNIT_VALUE2 = 0x128BD82,
    FN_GET_AMBIENT_UNIT_GROUP = 0x1268FD3,
    FN_SET_AMBIENT_UNIT_GROUP = 0x12B34A4,
    FN_GET_AMBIENT_UNIT_FLAG = 0x125B5BA,
    FN_SET_AMBIENT_UNIT_FLAG = 0x12A55C8,
    FN_CLEAR_AMBIENT_UNIT_FLAG = 0x124957B,
    FN_AMBIENT_UNIT_ACTION = 0x123D2A4,
    FN_GET_AMBIENT_CELL_VALUE = 0x128E650,
    FN_PICK_INDIVIDUAL_FEEDBACK = 0x125B76E,
    FN_GET_UNIT_LINK_VALUE = 0x1271B66,
    FN_SET_UNIT_LINK_VALUE = 0x12F8272,
    FN_GET_HOME_DAILY_ROUTINE_TIMER = 0x127600A,
    FN_PICK_NEARBY_SERVICE_OBJECT = 0x12EBB6E,
    FN_FIND_OBJECT_IN_STEPS = 0x12EE414,
    FN_FIND_NEAREST_OBJECT_OF_PLAYER = 0x12A802E,
    FN_PICK_POINT_NEAR_OBJECTS = 0x1240F9A,

    // From here on the ids mostly read the feedback balancing, pick or play animation sequences,
    // or search a spawner's unit list.
    FN_GET_EVENT_INTERVAL_MAX = 0x126E2D1,
    FN_GET_EVENT_INTERVAL_MIN = 0x12BE77F,
    FN_GET_EVENT_SEARCH_TIME_LIMIT = 0x1222B9F,
    FN_GET_EVENT_UNIT_COUNT = 0x12F26CD,
    FN_GET_EVENT_FEEDBACK_DURATION = 0x12CDDF1,
    FN_GET_EVENT_FEEDBACK_RADIUS = 0x1204AFF,
    FN_PICK_INDIVIDUAL_FEEDBACK_SEQUENCE = 0x12653DF,
    FN_PICK_FEEDBACK_SEQUENCE = 0x12437C1,
    FN_PLAY_INDIVIDUAL_FEEDBACK = 0x12360EE,
    FN_GET_MAX_SPAWN_DIVISOR_PER_BUILDING = 0x120F1AB,
    FN_GET_SPAWN_INTERVAL = 0x1236938,
    FN_GET_GENDER_DISTRIBUTION = 0x12D16B1,
    FN_GET_CHILD_SPAWN_LIMIT = 0x120DEE3,
    FN_FIND_UNIT_GUID = 0x12F5FDF,

    // These ids work on an island's counters, its city record, its grid cells and unit list, or
    // start other scripts.
    FN_GET_ISLAND_AMBIENT_COUNTER = 0x1203AF4,
    FN_ADD_ISLAND_AMBIENT_COUNTER = 0x12827E6,
    FN_GET_ISLAND_AMBIENT_COUNTER2 = 0x1254C43,
    FN_GET_ISLAND_PLAYER_AMBIENT_VALUE = 0x12B4C57,
    FN_ADD_ISLAND_PLAYER_AMBIENT_VALUE = 0x1275357,
    FN_IS_CHILD_SPAWN_LIMIT_REACHED = 0x12CDF80,
    FN_GET_CITY_FREE_CAPACITY = 0x123448A,
    FN_GET_CITY_USED_CAPACITY = 0x122A656,
    FN_HAS_CITY_ENTRY = 0x126766D,
    FN_GET_ISLAND_GRID_VALUE = 0x12AB286,
    FN_NOTIFY_AMBIENT_MANAGER = 0x128F58E,
    FN_ADD_AMBIENT_UNIT = 0x1215C96,
    FN_REMOVE_AMBIENT_UNIT = 0x12297D3,
    FN_UPDATE_AMBIENT_UNIT = 0x12B10A7,
    FN_STREET_WALK_TARGETS = 0x12A5979,
    FN_SPAWN_HARBOUR_CRATES = 0x12B6108,
    FN_START_EMITTER_SCRIPT = 0x128ECBF,
    FN_START_SPAWNER_SCRIPT = 0x12BB460,
    FN_START_FEEDBACK_UNIT_SCRIPT = 0x12750B8,
    FN_ORDER_RESIDENT_PURCHASES = 0x12F5325,
};

// Positions are fixed point with 4096 steps to one unit, so 10240 is 2.5 units and divides down to
// tile 2. The type is 64 bits wide because squared distances outgrow 32 bits: 15 units are 61440
// steps, and their square is 3774873600.
constexpr int64 kUnit = 4096;
// A service object lies within 15 units (squared 3D distance).
constexpr int64 kServiceDistanceSquared = 15 * kUnit * 15 * kUnit;
// The island categories a walker is served by, in the order searched.
constexpr int32 kServiceCategories[] = {7, 15, 11};
// The order is a ranking: FindObjectInSteps finishes one category over the whole circle before it
// tries the next.
constexpr int32 kStepCategories[] = {9, 7, 3};
// Property-data group of the objects a point is picked near.
constexpr int32 kPointObjectGroup = 6;
// The time between two purchases in the queue of a purchase order.
constexpr int32 kPurchaseSpacing = 2800;
// Upper bounds, exclusive, for numbers that index balancing data: feedback kinds run 0..9,
// resident levels 0..10 and satisfactions 0..5.
constexpr int32 kFeedbackKindCount = 10;
constexpr int32 kLevelCount = 11;
constexpr int32 kSatisfactionCount = 6;

// Turns a script's HID into an object. Both -1 and 0 stand for "no object" and answer null without
// a lookup; callers test the result before they use it.
CHandle* ObjectOf(CKIModule* module, int32 hid)
{
    return hid == -1 || hid == 0 ? nullptr : GetHandleByHID(hid, WorldOf(module));
}

// The gate between a script's event kind and the balancing: null while no balancing is set or when
// the kind lies outside 0..kFeedbackEventTypeCount - 1, so callers need only a null test.
const FeedbackEventDataEntry* EventData(int32 kind)
{
    if (!g_pFeedbackBalancing || kind < 0 || kind >= kFeedbackEventTypeCount)
        return nullptr;
    return g_pFeedbackBalancing->GetFeedbackEventData(kind);
}

// The item of the kind's "IndividualFeedback" list; null past the list.
const IndividualFeedbackEntry* Item(int32 kind, int32 index)
{
    // An index of -1 also ends in null here, which the duration and radius functions build on to
    // reach the event's own values.
    const FeedbackEventDataEntry* data = EventData(kind);
    if (!data || index < 0 || index >= static_cast<int32>(data->m_IndividualFeedback.size()))
        return nullptr;
    return &data->m_IndividualFeedback[static_cast<size_t>(index)];
}

// The number is a feedback kind, not an event kind. An event's item names its feedback kind in
// m_IndividualFeedback, so the usual path is Item first and then this lookup.
const FeedbackSequenceEntry* Sequences(int32 feedback)
{
    if (!g_pFeedbackBalancing || feedback < 0 || feedback >= kFeedbackKindCount)
        return nullptr;
    return g_pFeedbackBalancing->GetFeedbacks(feedback);
}

// The balancing row of a resident level, or null without balancing or outside 0..10; the callers
// turn null into a result of 0.
const FeedbackResidentLevelRow* LevelRow(int32 level)
{
    if (!g_pFeedbackBalancing || level < 0 || level >= kLevelCount)
        return nullptr;
    return g_pFeedbackBalancing->GetFeedbackResidentLevelSettings(level);
}

// One random number from the game engine, or 0 without an engine. Callers reduce it with a modulo,
// so without an engine they take the first choice. The modulo needs a non-zero count, which each
// caller makes sure of beforehand.
uint32 Draw(CKIModule* module)
{
    CGameEngine* game = GameOf(module);
    return game ? game->NextRandom() : 0;
}

// One sequence id of the feedback kind's list: the only one, or one drawn;
// 0 for an empty list or an unknown kind (and nothing drawn).
int32 PickSequence(CKIModule* module, const FeedbackSequenceEntry* sequences)
{
    if (!sequences || sequences->m_SequenceID.empty())
        return 0;
    const size_t count = sequences->m_SequenceID.size();
    // A single entry leaves nothing to choose, so the engine's random numbers are not touched.
    if (count == 1)
        return sequences->m_SequenceID.front();
    // The remainder is a valid index for any draw: 7 with three sequences gives index 1.
    return sequences->m_SequenceID[Draw(module) % count];
}

// Passes a missing island on as a missing grid, so that lookups can be chained with one null test
// at the end.
CFeedbackGrid* GridOfIslandObject(CIsland* island)
{
    return island ? island->GetFeedbackGrid() : nullptr;
}

// The grid of the module object's island; null without object, island or grid.
CFeedbackGrid* ModuleObjectGrid(CKIModule* module)
{
    CHandle* object = ModuleObject(module);
    return object ? GridOfIslandObject(object->GetGameIsland()) : nullptr;
}

// The position on the map plane: x and z are kept and the height y is dropped, as the grid has no
// height.
CFixedVector2 Ground(const CHandle* object) { return CFixedVector2(object->m_Position.m_x, object->m_Position.m_z); }

// The cell of the point in the grid; null when the point lies outside.
const CFeedbackGridData* CellAt(CFeedbackGrid* grid, const CFixedVector2& at)
{
    // The grid's origin is counted in tiles, so the point is brought to tiles first. With the
    // island at tile 100, an x of 450560 is tile 110, hence tile 10 of the island, and with four
    // tiles to a cell that is column 2.
    const int64 tileX = at.m_x / kUnit - grid->m_IslandPosX;
    const int64 tileZ = at.m_z / kUnit - grid->m_IslandPosY;
    // Negative values need tests of their own because integer division rounds toward zero: an x of
    // -100 would become tile 0, and a tile of -1 would become column 0, so both would pass for
    // points inside the grid.
    if (at.m_x < 0 || at.m_z < 0 || tileX < 0 || tileZ < 0 || tileX / 4 >= grid->m_GridCountX ||
        tileZ / 4 >= grid->m_GridCountY)
        return nullptr;
    // The index is computed only once the point is known to lie inside the grid.
    return grid->GetCell(grid->GetCellIndex(at));
}

// The object's walking property, or null when there is no object, no such property or one of
// another class; dynamic_cast keeps null as null.
CPropertyWalking* WalkingOf(CHandle* object)
{
    return object ? dynamic_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}

// The weighted pick of an individual feedback for the unit's satisfaction.
int32 PickIndividualFeedback(CKIModule* module, int32 hid, int32 kind)
{
    // The unit is looked up by its HID in the grid that belongs to its object, since its
    // satisfaction is stored there and not on the object.
    CWorldManager* world = WorldOf(module);
    CFeedbackGrid* grid = world ? FeedbackServices::GridOfObject(world, hid) : nullptr;
    const CFeedbackUnit* unit = grid ? grid->FindUnit(hid) : nullptr;
    const FeedbackEventDataEntry* data = EventData(kind);
    // m_Moral indexes the probability table below, so a value outside 0..5 has to end here. In
    // this and the other failing cases the answer is -1, because 0 is a valid item index.
    if (!unit || !data || data->m_IndividualFeedback.empty() || unit->m_Moral < 0 ||
        unit->m_Moral >= kSatisfactionCount)
        return -1;
    const size_t satisfaction = static_cast<size_t>(unit->m_Moral);
    int64 sum = 0;
    // Negative probabilities count as 0. The second pass has to clamp in the same way, or its
    // running total would no longer add up to this sum. The sum has 64 bits, so that many large
    // weights cannot overflow it.
    for (const IndividualFeedbackEntry& item : data->m_IndividualFeedback)
        sum += std::max(0, item.m_OccurrenceProbability[satisfaction]);
    // With no item possible at this satisfaction there is nothing to draw from, and the modulo
    // below would divide by zero.
    if (sum <= 0)
        return -1;
    // r lies in 0..sum - 1, and each item owns as many values of that range as its weight.
    const int64 r = static_cast<int64>(Draw(module) % static_cast<uint64>(sum));
    int64 total = 0;
    for (size_t i = 0; i < data->m_IndividualFeedback.size(); ++i) {
        total += std::max(0, data->m_IndividualFeedback[i].m_OccurrenceProbability[satisfaction]);
        // The comparison is strict, so an item of weight 0 is never picked. With weights 20, 0 and
        // 30, r = 19 gives item 0, while r = 20 passes the totals 20 and 20 and gives item 2 at
        // 50.
        if (total > r)
            return static_cast<int32>(i);
    }
    // Not reached after a draw, since the last total equals the sum and r is below it; it only
    // closes the function.
    return -1;
}

// Collects the objects of the walker's own player on the walker's island that are near and
// reachable, then draws one with equal chances. An object listed under more than one category is
// collected once for each. The answer is 0 when the walker, its island, its walking data or a
// candidate is missing.
int32 PickNearbyServiceObject(CKIModule* module, int32 hid)
{
    CHandle* walker = ObjectOf(module, hid);
    CIsland* island = walker ? walker->GetGameIsland() : nullptr;
    if (!island)
        return 0;
    CPropertyWalking* walking = WalkingOf(walker);
    const CPropertyDataContainer* asset = walker->GetPropertyData();
    const CPropertyDataWalking* data = asset ? asset->GetWalking() : nullptr;
    // Both halves are needed: the property holds the current path request, the asset's data the
    // walking type that decides the layers.
    if (!walking || !data)
        return 0;
    // The object the walker is already heading for is left out below, so the pick is a different
    // one.
    const int32 target = walking->m_PPRequest.m_FinalHID;
    // The mask depends only on the walker's type, so one computation serves the whole search.
    const uint32 mask = static_cast<uint32>(CPropertyWalking::GetLayerMask(data->GetWalkingType()));
    CWorldManager* world = WorldOf(module);
    std::vector<int32> candidates;
    for (const int32 category : kServiceCategories)
        island->ForEachObject(category, walker->m_PlayerID, [&](int32 candidate) {
            CHandle* object = candidate != target ? GetHandleByHID(candidate, world) : nullptr;
            if (!object)
                return;
            // The differences are 64 bits wide so that their squares fit.
            const int64 dx = object->m_Position.m_x - walker->m_Position.m_x;
            const int64 dy = object->m_Position.m_y - walker->m_Position.m_y;
            const int64 dz = object->m_Position.m_z - walker->m_Position.m_z;
            // The limit itself still counts: 9 units in x and 12 in z at equal height give 81 +
            // 144 = 225, which is 15 squared. CanReachObject is asked only for objects that pass
            // the distance test.
            if (dx * dx + dy * dy + dz * dz <= kServiceDistanceSquared &&
                CPropertyWalking::CanReachObject(walker->m_ID, object, mask))
                candidates.push_back(candidate);
        });
    // This also protects the modulo below from a count of zero.
    if (candidates.empty())
        return 0;
    return candidates[Draw(module) % candidates.size()];
}

// Runs one circle query on the world's objects. A player in range restricts the result to that
// owner, any other number, such as -1, means every owner. The group is looked at only together
// with MATCH_HAS_GROUP.
std::vector<CBaseObject*> Circle(CWorldManager* world, int64 x, int64 z, int64 radius, int32 player, uint32 flags,
                                 int32 group)
{
    CMatchInfo filter;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchFlags = MATCH_CIRCLE | flags;
    filter.m_SearchCenter = CFixedVector3(x, 0, z);
    filter.m_SearchRadius = radius;
    // Callers that want a single owner must check the player beforehand: an invalid number does
    // not give an empty result here but drops the owner filter.
    if (player >= 0 && player < CGameEngine::kPlayerCount) {
        filter.m_MatchFlags |= MATCH_OWNER;
        // For an owner match the filter takes the player number in m_MatchIslandID, so this is not
        // an island id.
        filter.m_MatchIslandID = player;
    }
    if (flags & MATCH_HAS_GROUP)
        filter.m_MatchGroupID = group;
    std::vector<CBaseObject*> found;
    world->QueryObjects(filter, found);
    return found;
}

// Queries the circle once and then goes through the result once per category. The category decides
// before the place in the result: if the query lists an object of category 3 first and one of
// category 9 second, the second is answered. 0 means nothing fitted.
int32 FindObjectInSteps(CWorldManager* world, int64 x, int64 z, int64 radius, int32 player)
{
    // An invalid player must stop here, because Circle would otherwise return the objects of all
    // owners, and the player also selects the building list below.
    if (!world || player < 0 || player >= CGameEngine::kPlayerCount)
        return 0;
    const std::vector<CBaseObject*> found = Circle(world, x, z, radius, player, 0, 0);
    for (const int32 category : kStepCategories)
        for (CBaseObject* base : found) {
            CHandle* object = GetHandleByHID(base->m_ID, world);
            CIsland* island = object ? object->GetGameIsland() : nullptr;
            // Only buildings in normal state that stand on an island can be answered.
            if (!island || !object->GetProperty(PROPERTYTYPE_BUILDING) ||
                object->GetStatus() != CHandle::STATUS_NORMAL)
                continue;
            // An object's category is not read from the object; it follows from its HID being in
            // the island's list for that category and player.
            const std::vector<int32>& list = island->GetBuildingList(category, player);
            if (std::find(list.begin(), list.end(), object->m_ID) != list.end())
                return object->m_ID;
        }
    return 0;
}

// The point near objects; false without a world.
bool PickPointNearObjects(CKIModule* module, int64 x, int64 z, int64 awayX, int64 awayZ, int64 distance,
                          int64& outX, int64& outZ)
{
    CWorldManager* world = WorldOf(module);
    if (!world)
        return false;
    // The vector points from the "away" point to the given one, so adding it moves the point
    // further away.
    const int64 dx = x - awayX;
    const int64 dz = z - awayZ;
    // Two equal points give no direction, and the search then stays centred on the given point.
    if (dx != 0 || dz != 0) {
        const int64 length = FixedHypot(dx, dz);
        // Guards the two divisions by the length.
        if (length > 0) {
            // Scales the vector to the wanted distance. For x = 8192, awayX = 0, equal z and a
            // distance of 4096, length and dx are both 8192, so x moves by 4096 to 12288.
            x += MulDiv64(dx, distance, length);
            z += MulDiv64(dz, distance, length);
        }
    }
    // The distance serves a second time as the radius around the moved point; -1 leaves the owner
    // open.
    const std::vector<CBaseObject*> found = Circle(world, x, z, distance, -1, MATCH_HAS_GROUP, kPointObjectGroup);
    if (!found.empty()) {
        // Any hit may be chosen, and its exact position becomes the point.
        const CBaseObject* object = found[Draw(module) % found.size()];
        outX = object->m_Position.m_x;
        outZ = object->m_Position.m_z;
        return true;
    }
    // Without a hit the moved point is scattered. Each draw is 0..32767, so the offset 16384 - r
    // runs from 16384 down to -16383, about four units either way. The draw for x comes before the
    // one for z.
    const int64 r1 = static_cast<int64>(Draw(module) % 32768u);
    const int64 r2 = static_cast<int64>(Draw(module) % 32768u);
    outX = x + 16384 - r1;
    outZ = z + 16384 - r2;
    return true;
}

// {n: values} for a start; the count leads.
int32 StartScript(CKIModule* module, int32 player, const CZQString& name, std::vector<int32> values, int32 hid)
{
    CKIControlEngine* control = module ? module->GetControlEngine() : nullptr;
    // Without a control engine or a script name nothing can be started, and -1 is the answer.
    if (!control || name.IsEmpty())
        return -1;
    // The size is taken before the insertion, so the count does not include itself: {7001, 5}
    // becomes {2, 7001, 5}. The vector is passed by value, which leaves the caller's list as it
    // was.
    values.insert(values.begin(), static_cast<int32>(values.size()));
    return control->StartKIModuleWithParams(player, name.GetString(), values.data(), hid);
}

} // namespace

// The parameter count of a row has to equal the number of values the matching case in
// CallFeedbackFunction pops, as the two are written down separately.
const std::vector<CKIAPIFunctionInfo>& GetKIAPIFeedbackFunctionTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<CKIAPIFunctionInfo> table = {
        {FN_CREATE_AMBIENT_EVENT, "CreateAmbientEvent", 2},
        {FN_CREATE_AMBIENT_EVENT_HERE, "CreateAmbientEventHere", 2},
        {FN_CREATE_AMBIENT_EVENT_FLAGGED, "CreateAmbientEventFlagged", 2},
        {FN_CREATE_AMBIENT_EVENT_VALUE, "CreateAmbientEventValue", 3},
        {FN_CREATE_AMBIENT_EVENT_VALUES, "CreateAmbientEventValues", 3},
        {FN_START_AMBIENT_EVENT_AND_WAIT, "StartAmbientEventAndWait", 2},
        {FN_START_AMBIENT_EVENT_AND_WAIT_TIMEOUT, "StartAmbientEventAndWaitTimeout", 3},
        {FN_START_AMBIENT_EVENT_AND_WAIT_OWN_ISLAND, "StartAmbientEventAndWaitOwnIsland", 2},
        {FN_END_AMBIENT_EVENT, "EndAmbientEvent", 2},
        {FN_SET_AMBIENT_UNIT_STATE, "SetAmbientUnitState", 2},
        {FN_GET_AMBIENT_UNIT_VALUE, "GetAmbientUnitValue", 1},
        {FN_GET_AMBIENT_UNIT_VALUE2, "GetAmbientUnitValue2", 1},
        {FN_GET_AMBIENT_UNIT_GROUP, "GetAmbientUnitGroup", 1},
        {FN_SET_AMBIENT_UNIT_GROUP, "SetAmbientUnitGroup", 2},
        {FN_GET_AMBIENT_UNIT_FLAG, "GetAmbientUnitFlag", 1},
        {FN_SET_AMBIENT_UNIT_FLAG, "SetAmbientUnitFlag", 1},
        {FN_CLEAR_AMBIENT_UNIT_FLAG, "ClearAmbientUnitFlag", 1},
        {FN_AMBIENT_UNIT_ACTION, "AmbientUnitAction", 2},
        {FN_GET_AMBIENT_CELL_VALUE, "GetAmbientCellValue", 1},
        {FN_PICK_INDIVIDUAL_FEEDBACK, "PickIndividualFeedback", 2},
        {FN_GET_UNIT_LINK_VALUE, "GetUnitLinkValue", 1},
        {FN_SET_UNIT_LINK_VALUE, "SetUnitLinkValue", 2},
        {FN_GET_HOME_DAILY_ROUTINE_TIMER, "GetHomeDailyRoutineTimer", 1},
        {FN_PICK_NEARBY_SERVICE_OBJECT, "PickNearbyServiceObject", 1},
        {FN_FIND_OBJECT_IN_STEPS, "FindObjectInSteps", 4},
        {FN_FIND_NEAREST_OBJECT_OF_PLAYER, "FindNearestObjectOfPlayer", 4},
        {FN_PICK_POINT_NEAR_OBJECTS, "PickPointNearObjects", 7},
        {FN_GET_EVENT_INTERVAL_MAX, "GetEventIntervalMax", 1},
        {FN_GET_EVENT_INTERVAL_MIN, "GetEventIntervalMin", 1},
        {FN_GET_EVENT_SEARCH_TIME_LIMIT, "GetEventSearchTimeLimit", 1},
        {FN_GET_EVENT_UNIT_COUNT, "GetEventUnitCount", 1},
        {FN_GET_EVENT_FEEDBACK_DURATION, "GetEventFeedbackDuration", 2},
        {FN_GET_EVENT_FEEDBACK_RADIUS, "GetEventFeedbackRadius", 4},
        {FN_PICK_INDIVIDUAL_FEEDBACK_SEQUENCE, "PickIndividualFeedbackSequence", 2},
        {FN_PICK_FEEDBACK_SEQUENCE, "PickFeedbackSequence", 1},
        {FN_PLAY_INDIVIDUAL_FEEDBACK, "PlayIndividualFeedback", 4},
        {FN_GET_MAX_SPAWN_DIVISOR_PER_BUILDING, "GetMaxSpawnDivisorPerBuilding", 1},
        {FN_GET_SPAWN_INTERVAL, "GetSpawnInterval", 1},
        {FN_GET_GENDER_DISTRIBUTION, "GetGenderDistribution", 1},
        {FN_GET_CHILD_SPAWN_LIMIT, "GetChildSpawnLimit", 1},
        {FN_FIND_UNIT_GUID, "FindUnitGUID", 2},
        {FN_GET_ISLAND_AMBIENT_COUNTER, "GetIslandAmbientCounter", 0},
        {FN_ADD_ISLAND_AMBIENT_COUNTER, "AddIslandAmbientCounter", 1},
        {FN_GET_ISLAND_AMBIENT_COUNTER2, "GetIslandAmbientCounter2", 0},
        {FN_GET_ISLAND_PLAYER_AMBIENT_VALUE, "GetIslandPlayerAmbientValue", 2},
        {FN_ADD_ISLAND_PLAYER_AMBIENT_VALUE, "AddIslandPlayerAmbientValue", 3},
        {FN_IS_CHILD_SPAWN_LIMIT_REACHED, "IsChildSpawnLimitReached", 2},
        {FN_GET_CITY_FREE_CAPACITY, "GetCityFreeCapacity", 1},
        {FN_GET_CITY_USED_CAPACITY, "GetCityUsedCapacity", 0},
        {FN_HAS_CITY_ENTRY, "HasCityEntry", 2},
        {FN_GET_ISLAND_GRID_VALUE, "GetIslandGridValue", 3},
        {FN_NOTIFY_AMBIENT_MANAGER, "NotifyAmbientManager", 1},
        {FN_ADD_AMBIENT_UNIT, "AddAmbientUnit", 3},
        {FN_REMOVE_AMBIENT_UNIT, "RemoveAmbientUnit", 3},
        {FN_UPDATE_AMBIENT_UNIT, "UpdateAmbientUnit", 3},
        {FN_STREET_WALK_TARGETS, "StreetWalkTargets", 5},
        {FN_SPAWN_HARBOUR_CRATES, "SpawnHarbourCrates", 1},
        {FN_START_EMITTER_SCRIPT, "StartEmitterScript", 4},
        {FN_START_SPAWNER_SCRIPT, "StartSpawnerScript", 2},
        {FN_START_FEEDBACK_UNIT_SCRIPT, "StartFeedbackUnitScript", 2},
        {FN_ORDER_RESIDENT_PURCHASES, "OrderResidentPurchases", 4},
    };
    return table;
}

// Serves one call of the group. Arguments come off the stack last one first, and each case pops
// all of its own before it can return early; leaving one behind would shift the values of whatever
// the script does next. Cases that assign nothing to out leave the result as the caller preset it.
bool CKIAPI::CallFeedbackFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& out)
{
    // The world can be missing, so the cases that use it directly test it, yet only after or apart
    // from popping their arguments.
    CWorldManager* world = WorldOf(module);
    switch (functionId) {
    case FN_CREATE_AMBIENT_EVENT:
    case FN_CREATE_AMBIENT_EVENT_HERE:
    case FN_CREATE_AMBIENT_EVENT_FLAGGED:
    case FN_CREATE_AMBIENT_EVENT_VALUE:
    case FN_CREATE_AMBIENT_EVENT_VALUES: {
        // Five functions share this body. Two of them have a third argument, which lies on top of
        // the stack and must therefore be popped before kind and HID.
        const bool valued = functionId == FN_CREATE_AMBIENT_EVENT_VALUE || functionId == FN_CREATE_AMBIENT_EVENT_VALUES;
        const int32 value = valued ? PopScriptValue(stack) : 0;
        const int32 kind = PopScriptValue(stack);
        const int32 hid = PopScriptValue(stack);
        // Two variants ask for the island under the object instead of the one the object belongs
        // to.
        const bool under = functionId == FN_CREATE_AMBIENT_EVENT_HERE || functionId == FN_CREATE_AMBIENT_EVENT_VALUE;
        bool isStatic = functionId == FN_CREATE_AMBIENT_EVENT_FLAGGED;
        // The third argument has two meanings: one variant reads it as the static flag, the other
        // as the modificator. A value of 5 gives isStatic = true and modificator 0 in the first,
        // isStatic = false and modificator 5 in the second.
        if (functionId == FN_CREATE_AMBIENT_EVENT_VALUE)
            isStatic = value != 0;
        const int32 modificator = functionId == FN_CREATE_AMBIENT_EVENT_VALUES ? value : 0;
        out = world ? FeedbackServices::CreateEvent(world, hid, kind, isStatic, modificator, under) : 0;
        return true;
    }
    case FN_START_AMBIENT_EVENT_AND_WAIT:
    case FN_START_AMBIENT_EVENT_AND_WAIT_TIMEOUT:
    case FN_START_AMBIENT_EVENT_AND_WAIT_OWN_ISLAND: {
        // Only the timeout variant pushes a third value; the other two pass 0.
        const int32 timeout = functionId == FN_START_AMBIENT_EVENT_AND_WAIT_TIMEOUT ? PopScriptValue(stack) : 0;
        const int32 eventId = PopScriptValue(stack);
        const int32 hid = PopScriptValue(stack);
        // The same flag chooses the grid tested here and is handed to EnableEvent, so that both
        // look at the same island.
        const bool under = functionId == FN_START_AMBIENT_EVENT_AND_WAIT;
        out = 0;
        CFeedbackGrid* grid = !world ? nullptr
                              : under ? FeedbackServices::GridUnderObject(world, hid)
                                      : FeedbackServices::GridOfObject(world, hid);
        // With no unit in the grid the call ends with 0 before EnableEvent, and the module is not
        // put to sleep for an event no unit could take up.
        if (!module || !grid || grid->m_Units.empty())
            return true;
        // The module sleeps on the awaited entry before the grid starts the
        // event, so a unit handed over at once wakes it.
        out = FeedbackServices::EnableEvent(world, hid, eventId, timeout, under, module->m_ModuleID, nullptr,
                                            [module](int32 link) { module->Sleep(link); });
        return true;
    }
    case FN_END_AMBIENT_EVENT: {
        const int32 eventId = PopScriptValue(stack);
        const int32 island = PopScriptValue(stack);
        // 1 when an event was removed, 0 when there was none or no world.
        out = world && FeedbackServices::RemoveEvent(world, island, eventId) ? 1 : 0;
        return true;
    }
    case FN_SET_AMBIENT_UNIT_STATE: {
        const int32 state = PopScriptValue(stack);
        const int32 hid = PopScriptValue(stack);
        CFeedbackGrid* grid = world ? FeedbackServices::GridOfObject(world, hid) : nullptr;
        out = 0;
        // The state is stored as the unit's priority. The unit is looked up first so that the
        // script can tell a stored value, 1, from an unknown unit, 0.
        if (grid && grid->FindUnit(hid)) {
            grid->SetUnitPriority(hid, state);
            out = 1;
        }
        return true;
    }
    case FN_GET_AMBIENT_UNIT_VALUE:
    case FN_GET_AMBIENT_UNIT_VALUE2: {
        const int32 hid = PopScriptValue(stack);
        CFeedbackGrid* grid = world ? FeedbackServices::GridOfObject(world, hid) : nullptr;
        // Both functions read the unit's priority and differ only in the flag passed along; 0
        // stands for a missing grid.
        out = grid ? grid->GetUnitPriority(hid, functionId == FN_GET_AMBIENT_UNIT_VALUE2) : 0;
        return true;
    }
    case FN_GET_AMBIENT_UNIT_GROUP: {
        const int32 hid = PopScriptValue(stack);
        CFeedbackGrid* grid = world ? FeedbackServices::GridOfObject(world, hid) : nullptr;
        // The "group" of a unit is the event assigned to it; -1 is the answer without a grid.
        out = grid ? grid->GetUnitAssignedEvent(hid) : -1;
        return true;
    }
    case FN_SET_AMBIENT_UNIT_GROUP: {
        const int32 value = PopScriptValue(stack);
        const int32 hid = PopScriptValue(stack);
        // No result is assigned here, so a script cannot tell from it whether a grid was found.
        if (CFeedbackGrid* grid = world ? FeedbackServices::GridOfObject(world, hid) : nullptr)
            grid->SetUnitAssignedEvent(hid, value);
        return true;
    }
    case FN_GET_AMBIENT_UNIT_FLAG:
    case FN_SET_AMBIENT_UNIT_FLAG:
    case FN_CLEAR_AMBIENT_UNIT_FLAG: {
        // The argument is an event id, not a unit: the three functions test, set and clear the
        // blocked mark of an event in the grid of the island the module's object is on.
        const int32 eventId = PopScriptValue(stack);
        CFeedbackGrid* grid = ModuleObjectGrid(module);
        // Only the query assigns a result. For the other two, the function id itself supplies the
        // new state: true for setting, false for clearing.
        if (functionId == FN_GET_AMBIENT_UNIT_FLAG)
            out = grid && grid->IsEventBlocked(eventId) ? 1 : 0;
        else if (grid)
            grid->SetEventBlocked(eventId, functionId == FN_SET_AMBIENT_UNIT_FLAG);
        return true;
    }
    case FN_AMBIENT_UNIT_ACTION: {
        const int32 b = PopScriptValue(stack);
        const int32 a = PopScriptValue(stack);
        CFeedbackGrid* grid = ModuleObjectGrid(module);
        // The search starts from the module's own object; a and b are passed on in the order the
        // script gave them. -1 is the answer without a grid.
        out = grid ? grid->FindUnitNear(module->m_HID, a, b) : -1;
        return true;
    }
    case FN_GET_AMBIENT_CELL_VALUE: {
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        CFeedbackGrid* grid = object ? GridOfIslandObject(object->GetGameIsland()) : nullptr;
        const CFeedbackGridData* cell = grid ? CellAt(grid, Ground(object)) : nullptr;
        // PLACE_STREET is the answer when the object is outside the grid or its cell counts no
        // place at all. Otherwise the loop takes the first place type with a count above 0, so the
        // lowest number wins if a cell has several.
        out = PLACE_STREET;
        if (cell)
            for (int32 place = PLACE_ALL; place <= PLACE_STREET; ++place)
                if (cell->m_PlaceCount[static_cast<size_t>(place)] > 0) {
                    out = place;
                    break;
                }
        return true;
    }
    case FN_PICK_INDIVIDUAL_FEEDBACK: {
        const int32 kind = PopScriptValue(stack);
        const int32 hid = PopScriptValue(stack);
        out = PickIndividualFeedback(module, hid, kind);
        return true;
    }
    case FN_GET_UNIT_LINK_VALUE: {
        CPropertyWalking* walking = WalkingOf(ObjectOf(module, PopScriptValue(stack)));
        // -1 stands for an object that is missing or cannot walk.
        out = walking ? walking->GetLinkValue() : -1;
        return true;
    }
    case FN_SET_UNIT_LINK_VALUE: {
        const int32 value = PopScriptValue(stack);
        // The pop is part of the condition and so happens whether or not a walker is found.
        if (CPropertyWalking* walking = WalkingOf(ObjectOf(module, PopScriptValue(stack))))
            walking->SetLinkValue(value);
        return true;
    }
    case FN_GET_HOME_DAILY_ROUTINE_TIMER: {
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        // The timer is found in three steps: from the feedback unit to its home's HID, from the
        // home to its building level, and from the level to the balancing row. If a step fails,
        // the result is 0.
        const auto* walker =
            object ? dynamic_cast<CPropertyFeedbackUnit*>(object->GetProperty(PROPERTYTYPE_FEEDBACKUNIT)) : nullptr;
        CHandle* home = walker ? ObjectOf(module, walker->GetHomeHID()) : nullptr;
        const FeedbackResidentLevelRow* row = home ? LevelRow(home->GetBuildingLevel()) : nullptr;
        out = row ? row->m_DailyRoutineTimer : 0;
        return true;
    }
    case FN_PICK_NEARBY_SERVICE_OBJECT:
        out = PickNearbyServiceObject(module, PopScriptValue(stack));
        return true;
    case FN_FIND_OBJECT_IN_STEPS:
    case FN_FIND_NEAREST_OBJECT_OF_PLAYER: {
        const int32 player = PopScriptValue(stack);
        const int32 radius = PopScriptValue(stack);
        const int32 z = PopScriptValue(stack);
        const int32 x = PopScriptValue(stack);
        out = 0;
        if (functionId == FN_FIND_OBJECT_IN_STEPS) {
            // The player is checked inside the search here, while the other function needs the
            // check in the branch below.
            out = FindObjectInSteps(world, x, z, radius, player);
        } else if (world && player >= 0 && player < CGameEngine::kPlayerCount) {
            // The first object of the query is answered, so the order in which QueryObjects lists
            // its hits decides which one that is.
            const std::vector<CBaseObject*> found = Circle(world, x, z, radius, player, 0, 0);
            out = found.empty() ? 0 : found.front()->m_ID;
        }
        return true;
    }
    case FN_PICK_POINT_NEAR_OBJECTS: {
        // The last two arguments are references to script variables, not coordinates; the point is
        // returned through them.
        const int32 outZ = PopScriptValue(stack);
        const int32 outX = PopScriptValue(stack);
        const int32 distance = PopScriptValue(stack);
        const int32 awayZ = PopScriptValue(stack);
        const int32 awayX = PopScriptValue(stack);
        const int32 z = PopScriptValue(stack);
        const int32 x = PopScriptValue(stack);
        int64 pointX = 0;
        int64 pointZ = 0;
        // Without a world neither variable is written, and both keep what the script had in them.
        if (PickPointNearObjects(module, x, z, awayX, awayZ, distance, pointX, pointZ)) {
            Write(module, outX, static_cast<int32>(pointX));
            Write(module, outZ, static_cast<int32>(pointZ));
        }
        return true;
    }

    case FN_GET_EVENT_INTERVAL_MAX:
    case FN_GET_EVENT_INTERVAL_MIN:
    case FN_GET_EVENT_SEARCH_TIME_LIMIT:
    case FN_GET_EVENT_UNIT_COUNT: {
        // An unknown event kind gives 0 for all four values.
        const FeedbackEventDataEntry* data = EventData(PopScriptValue(stack));
        out = 0;
        if (data)
            out = functionId == FN_GET_EVENT_INTERVAL_MAX     ? data->m_OccurenceIntervalMax
                  : functionId == FN_GET_EVENT_INTERVAL_MIN   ? data->m_OccurenceIntervalMin
                  : functionId == FN_GET_EVENT_SEARCH_TIME_LIMIT ? data->m_SearchTimeLimit
                                                                 : data->m_FeedbackUnitCount;
        return true;
    }
    case FN_GET_EVENT_FEEDBACK_DURATION: {
        const int32 index = PopScriptValue(stack);
        const int32 kind = PopScriptValue(stack);
        const FeedbackEventDataEntry* data = EventData(kind);
        const IndividualFeedbackEntry* item = Item(kind, index);
        // Index -1 asks for the event's own duration. Any other index has to name an item, and one
        // past the list gives 0 instead of falling back on the event.
        out = index == -1 && data ? data->m_FeedbackDuration : item ? item->m_FeedbackDuration : 0;
        return true;
    }
    case FN_GET_EVENT_FEEDBACK_RADIUS: {
        const int32 maxReference = PopScriptValue(stack);
        const int32 minReference = PopScriptValue(stack);
        const int32 index = PopScriptValue(stack);
        const int32 kind = PopScriptValue(stack);
        const FeedbackEventDataEntry* data = EventData(kind);
        const IndividualFeedbackEntry* item = Item(kind, index);
        out = 0;
        // For an unknown kind the script's variables stay untouched, and the result 0 says so.
        if (!data)
            return true;
        // Unlike the duration, the radius falls back on the event's own value for any index that
        // names no item, -1 included.
        const std::array<int32, 2>& radius = item ? item->m_FeedbackRadius : data->m_FeedbackRadius;
        Write(module, minReference, radius[0]);
        Write(module, maxReference, radius[1]);
        out = 1;
        return true;
    }
    case FN_PICK_INDIVIDUAL_FEEDBACK_SEQUENCE: {
        // Popped in a statement of its own because the order in which C++ evaluates the arguments
        // of one call is not fixed; two pops inside the call to Item could swap kind and index.
        const int32 index = PopScriptValue(stack);
        const IndividualFeedbackEntry* item = Item(PopScriptValue(stack), index);
        out = item ? PickSequence(module, Sequences(item->m_IndividualFeedback)) : 0;
        return true;
    }
    case FN_PICK_FEEDBACK_SEQUENCE:
        // Here the script names the feedback kind directly, with no event item in between.
        out = PickSequence(module, Sequences(PopScriptValue(stack)));
        return true;
    case FN_PLAY_INDIVIDUAL_FEEDBACK: {
        // The two references lie above index and kind, so they come off first. They are written
        // only when the item exists.
        const int32 followReference = PopScriptValue(stack);
        const int32 lengthReference = PopScriptValue(stack);
        const int32 index = PopScriptValue(stack);
        const IndividualFeedbackEntry* item = Item(PopScriptValue(stack), index);
        out = 0;
        if (!item)
            return true;
        const FeedbackSequenceEntry* sequences = Sequences(item->m_IndividualFeedback);
        // The sequence is drawn once and used for everything below, so that animation, length and
        // follow-up belong together.
        const int32 sequence = PickSequence(module, sequences);
        CHandle* object = ModuleObject(module);
        // With a blend sequence three consecutive ids are in use. For 40, the object's mesh
        // sequence is set to 41, the mesh plays 40, and the script receives the length of 40 and
        // the follow-up id 42.
        if (sequences && sequences->m_HasBlendSequence) {
            if (object) {
                object->SetMeshSequence(sequence + 1, 1.0f, 0);
                // The cast is unchecked and relies on the property stored under PROPERTYTYPE_MESH
                // being a CPropertyMesh.
                if (auto* mesh = static_cast<CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH)))
                    mesh->PlaySequence(sequence, false, 1.0f, false);
            }
            // The length is read from the object, so it is 0 without one; the follow-up id is
            // written all the same.
            Write(module, lengthReference, object ? object->GetSequenceValue(sequence) : 0);
            Write(module, followReference, sequence + 2);
        } else {
            if (object)
                object->SetMeshSequence(sequence, 1.0f, 0);
            // Both variables are still written, so the script finds zeros and not the values of an
            // earlier call.
            Write(module, lengthReference, 0);
            Write(module, followReference, 0);
        }
        out = 1;
        return true;
    }
    case FN_GET_MAX_SPAWN_DIVISOR_PER_BUILDING:
    case FN_GET_SPAWN_INTERVAL:
    case FN_GET_GENDER_DISTRIBUTION: {
        // The argument is a resident level; an unknown one gives 0.
        const FeedbackResidentLevelRow* row = LevelRow(PopScriptValue(stack));
        out = !row                                            ? 0
              : functionId == FN_GET_MAX_SPAWN_DIVISOR_PER_BUILDING ? row->m_MaxSpawnDivisorPerBuilding
              : functionId == FN_GET_SPAWN_INTERVAL                 ? row->m_SpawnInterval
                                                                    : row->m_GenderDistribution;
        return true;
    }
    case FN_GET_CHILD_SPAWN_LIMIT: {
        const int32 satisfaction = PopScriptValue(stack);
        // The limit is looked up by satisfaction, not by level, and the range is checked because
        // the number comes straight from the script.
        out = g_pFeedbackBalancing && satisfaction >= 0 && satisfaction < kSatisfactionCount
                  ? g_pFeedbackBalancing->GetChildSpawnLimit(satisfaction)
                  : 0;
        return true;
    }
    case FN_FIND_UNIT_GUID: {
        // The wanted unit type lies on top, the GUID of the spawner's asset below it.
        const int32 type = PopScriptValue(stack);
        const CPropertyDataContainer* asset = GetAssetByGUID(PopScriptValue(stack));
        const CPropertyDataFeedbackUnitSpawner* spawner = asset ? asset->GetFeedbackUnitSpawner() : nullptr;
        out = 0;
        if (spawner)
            for (const int32 guid : spawner->GetUnitGUIDList()) {
                // Goes through the spawner's units in list order and answers the first whose type
                // matches, so with several of one type the earliest wins. Entries without an asset
                // or feedback data are passed over; 0 means no match.
                const CPropertyDataContainer* unit = GetAssetByGUID(guid);
                const CPropertyDataFeedbackUnit* feedback = unit ? unit->GetFeedbackUnit() : nullptr;
                if (feedback && feedback->GetUnitType() == type) {
                    out = guid;
                    break;
                }
            }
        return true;
    }

    case FN_GET_ISLAND_AMBIENT_COUNTER: {
        CFeedbackGrid* grid = GridOfIslandObject(ModuleIsland(module));
        // The counter is the grid's animal count; the function below changes the same field.
        out = grid ? grid->m_AnimalCount : 0;
        return true;
    }
    case FN_ADD_ISLAND_AMBIENT_COUNTER: {
        const int32 amount = PopScriptValue(stack);
        // The amount is added as it is: a negative one lowers the count, and no limit is applied.
        if (CFeedbackGrid* grid = GridOfIslandObject(ModuleIsland(module)))
            grid->m_AnimalCount += amount;
        return true;
    }
    case FN_GET_ISLAND_AMBIENT_COUNTER2: {
        CIsland* island = ModuleIsland(module);
        CFeedbackGrid* grid = GridOfIslandObject(island);
        // Three outcomes: -1 without an island, the grid's value with one, and an even 50 for an
        // island that has no grid.
        out = !island ? -1 : grid ? grid->m_GenderDistribution : 50;
        return true;
    }
    case FN_GET_ISLAND_PLAYER_AMBIENT_VALUE: {
        // The player comes last in this call, whereas the function that adds takes player, island
        // and amount. The two must not be given the same argument order.
        const int32 player = PopScriptValue(stack);
        const int32 island = PopScriptValue(stack);
        CFeedbackGrid* grid = world ? FeedbackServices::GridOfIsland(world, island) : nullptr;
        out = grid ? grid->GetDemonstrationGroupCount(player) : 0;
        return true;
    }
    case FN_ADD_ISLAND_PLAYER_AMBIENT_VALUE: {
        const int32 amount = PopScriptValue(stack);
        const int32 island = PopScriptValue(stack);
        const int32 player = PopScriptValue(stack);
        if (CFeedbackGrid* grid = world ? FeedbackServices::GridOfIsland(world, island) : nullptr)
            grid->AddDemonstrationGroupCount(player, amount);
        return true;
    }
    case FN_IS_CHILD_SPAWN_LIMIT_REACHED: {
        const int32 satisfaction = PopScriptValue(stack);
        const int32 island = PopScriptValue(stack);
        // Without a world the answer is 1, so the limit then reads as reached.
        out = !world || FeedbackServices::IsChildShareReached(world, island, satisfaction) ? 1 : 0;
        return true;
    }
    case FN_GET_CITY_FREE_CAPACITY: {
        const int32 islandId = PopScriptValue(stack);
        const CMainCityRecord* city = CMainCityRecord::Of(world ? world->GetIsland(islandId) : nullptr);
        // Clamped at 0 so that -1 can only mean "no city": a capacity of 100 with 120 in use gives
        // 0, not -20.
        out = city ? std::max(0, city->m_Capacity - city->m_UsedCapacity) : -1;
        return true;
    }
    case FN_GET_CITY_USED_CAPACITY: {
        const CMainCityRecord* city = CMainCityRecord::Of(ModuleIsland(module));
        // Takes no argument; the city is the one on the module's own island, and -1 means there is
        // none.
        out = city ? city->m_UsedCapacity : -1;
        return true;
    }
    case FN_HAS_CITY_ENTRY: {
        // This argument has no influence on the answer, but it lies above the key and has to leave
        // the stack first.
        PopScriptValue(stack);
        const int32 key = PopScriptValue(stack);
        const CMainCityRecord* city = CMainCityRecord::Of(ModuleIsland(module));
        out = city && city->HasEntry(key) ? 1 : 0;
        return true;
    }
    case FN_GET_ISLAND_GRID_VALUE: {
        const int32 key = PopScriptValue(stack);
        const int32 z = PopScriptValue(stack);
        const int32 x = PopScriptValue(stack);
        out = 0;
        // The key indexes the cell's place counts, so it must lie within PLACE_ALL..PLACE_STREET
        // before the cell is read.
        if (!world || key < PLACE_ALL || key > PLACE_STREET)
            return true;
        const CFixedVector2 at(x, z);
        // The script gives only a position; the island is worked out from it, and the cell is then
        // looked up in that island's grid.
        CFeedbackGrid* grid =
            FeedbackServices::GridOfIsland(world, world->GetIslandIDAtPosition(CFixedVector3(x, 0, z)));
        if (const CFeedbackGridData* cell = grid ? CellAt(grid, at) : nullptr)
            out = cell->m_PlaceCount[static_cast<size_t>(key)];
        return true;
    }
    case FN_NOTIFY_AMBIENT_MANAGER: {
        const int32 value = PopScriptValue(stack);
        if (CFeedbackGridManager* manager = world ? world->GetFeedbackGridManager() : nullptr)
            manager->Notify(value);
        return true;
    }
    case FN_ADD_AMBIENT_UNIT:
    case FN_REMOVE_AMBIENT_UNIT:
    case FN_UPDATE_AMBIENT_UNIT: {
        const int32 b = PopScriptValue(stack);
        const int32 a = PopScriptValue(stack);
        // The HID lies under two further values, which only the adding function uses; the other
        // two functions have the same three arguments and must pop them too.
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        CFeedbackGrid* grid = object ? GridOfIslandObject(object->GetGameIsland()) : nullptr;
        if (!grid)
            return true;
        // Adding and moving use the object's current position, so a script that moves a unit does
        // not pass coordinates. The object must still exist in all three cases, since the grid is
        // found through its island.
        if (functionId == FN_ADD_AMBIENT_UNIT)
            grid->AddUnit(object->m_ID, object->m_Position, a, b);
        else if (functionId == FN_REMOVE_AMBIENT_UNIT)
            grid->RemoveUnit(object->m_ID);
        else
            grid->MoveUnit(object->m_ID, object->m_Position);
        return true;
    }
    case FN_STREET_WALK_TARGETS: {
        const int32 d = PopScriptValue(stack);
        const int32 c = PopScriptValue(stack);
        const int32 b = PopScriptValue(stack);
        const int32 a = PopScriptValue(stack);
        // The four values were popped last one first and are handed over again in the order the
        // script gave them.
        if (CPropertyWalking* walking = WalkingOf(ObjectOf(module, PopScriptValue(stack))))
            walking->SetStreetWalkTargets(a, b, c, d);
        return true;
    }
    case FN_SPAWN_HARBOUR_CRATES: {
        const int32 hid = PopScriptValue(stack);
        // The lookup serves only as a test that the object exists; the world receives the HID.
        if (world && ObjectOf(module, hid))
            world->SpawnHarbourCrates(hid);
        return true;
    }
    case FN_START_EMITTER_SCRIPT: {
        const int32 c = PopScriptValue(stack);
        const int32 b = PopScriptValue(stack);
        const int32 a = PopScriptValue(stack);
        const int32 index = PopScriptValue(stack);
        CHandle* object = ModuleObject(module);
        const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
        const CPropertyDataFeedbackEventEmitter* emitter = asset ? asset->GetFeedbackEventEmitter() : nullptr;
        out = 0;
        // Ends with 0 when the module's object is no emitter or the index lies outside its
        // feedback list. A script that could not be started gives -1 from StartScript.
        if (!emitter || index < 0 || index >= static_cast<int32>(emitter->GetFeedbackList().size()))
            return true;
        const FeedbackEntry& entry = emitter->GetFeedbackList()[static_cast<size_t>(index)];
        // The new script belongs to the module's player and receives {4, HID, a, b, c}, the
        // leading count included.
        out = StartScript(module, module->GetPlayerID(), entry.m_EmitterModule, {object->m_ID, a, b, c},
                          object->m_ID);
        return true;
    }
    case FN_START_SPAWNER_SCRIPT:
    case FN_START_FEEDBACK_UNIT_SCRIPT: {
        const int32 value = PopScriptValue(stack);
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
        // The two starts differ in more than the script name. The spawner's script runs for the
        // object's owner, takes the value also as its HID and reports no result; the feedback
        // unit's runs for the module's player with the module's HID and answers what the start
        // returned.
        if (functionId == FN_START_SPAWNER_SCRIPT) {
            const CPropertyDataUnitSpawner* spawner = asset ? asset->GetUnitSpawner() : nullptr;
            if (spawner)
                StartScript(module, object->m_PlayerID, spawner->GetSpawnModuleName(), {object->m_ID, value}, value);
            return true;
        }
        const CPropertyDataFeedbackUnit* unit = asset ? asset->GetFeedbackUnit() : nullptr;
        // 0 means the object has no feedback unit data, while -1 comes from a start that failed.
        out = 0;
        if (unit)
            out = StartScript(module, module->GetPlayerID(), unit->GetDefaultKIModule(), {object->m_ID, value},
                              module->m_HID);
        return true;
    }
    case FN_ORDER_RESIDENT_PURCHASES: {
        const int32 c = PopScriptValue(stack);
        const int32 b = PopScriptValue(stack);
        const int32 a = PopScriptValue(stack);
        // The last pop names a script list that is read as the queue and reordered in place at the
        // end.
        std::vector<int32>* list = GetList(PopScriptValue(stack));
        CGameEngine* game = GameOf(module);
        if (!list || !game || !world)
            return true;
        // (arrival, walker) for each position; nothing happens unless every
        // entry is a walker.
        std::vector<std::pair<int32, int32>> order;
        for (size_t i = 0; i < list->size(); ++i) {
            CPropertyWalking* walking = WalkingOf(ObjectOf(module, (*list)[i]));
            if (!walking)
                return true;
            // Arrival is now plus the remaining walk plus 2800 for each place in the queue. At
            // time 100000, a first walker with 9000 left gets 109000 and a second with 2000 left
            // gets 104800, so they change places. A lead of less than 2800 over the walker
            // directly ahead changes nothing.
            order.emplace_back(game->GetGameTime() + walking->GetRemainingTime() +
                                   kPurchaseSpacing * static_cast<int32>(i),
                               (*list)[i]);
        }
        // The sort is stable, so walkers with equal times keep their order in the queue.
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& l, const auto& r) { return l.first < r.first; });
        CKIControlEngine* control = module->GetControlEngine();
        for (size_t i = 0; i < order.size(); ++i) {
            const int32 hid = order[i].second;
            // A walker who keeps his place keeps his running script. The comparison needs the old
            // queue, which is why the list is rewritten only after this loop.
            if (hid == (*list)[i])
                continue;
            CHandle* walker = ObjectOf(module, hid);
            // Works on a copy of the ids, so the loop does not depend on the walker's own
            // collection staying unchanged while its scripts are interrupted. As the copy is taken
            // before the new start, the new script is not among those interrupted.
            const std::vector<int32> attached(walker->m_KIModules.begin(), walker->m_KIModules.end());
            for (const int32 id : attached)
                if (CKIModule* other = control ? control->FindModule(id) : nullptr)
                    other->Interrupt(0);
            // The walker's new place in the queue is the last parameter, after his HID and the
            // three values of the caller; it is the position in the sorted order, counted from 0.
            StartScript(module, walker->m_PlayerID, CZQString("Resident_Buy"), {hid, a, b, c, static_cast<int32>(i)},
                        hid);
        }
        // The script's list now holds the new order, with the same entries as before.
        for (size_t i = 0; i < order.size(); ++i)
            (*list)[i] = order[i].second;
        return true;
    }
    // An id unknown to this group leaves the stack as it was, which the caller relies on when it
    // is told false.
    default: return false;
    }
}
