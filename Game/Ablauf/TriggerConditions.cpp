// The trigger conditions: one table keyed by condition id. Each entry names
// how many parameters the id reads; a shorter line fails without reading
// past its end. Conditions only read the game (see the few one-shot records,
// which a test for a debugger report only reads).

#include "Game/Ablauf/TriggerWorld.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/ThirdMessageList.h"
#include "Game/TradeRouteManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "pathplanner/FastQuadTopology.h"
#include "al/camera/CameraControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/input/KeyDef.h"
#include "menus/hud/QuorToolBar.h"

#include <algorithm>
#include <map>

using namespace TriggerWorld;

namespace
{

using Condition = bool (*)(CTriggerEngine&, const Params&);

// Each entry pairs an id with its least parameter count and its test. The count is a minimum:
// TestCondition rejects shorter lines, while extra parameters on a longer line are simply not
// read. A test may index p only below this number, so raising the highest index used in a test
// means raising the number too.
struct SConditionEntry
{
    // Parameters the id reads; -1: the id tests the count itself.
    int32 m_Params;
    // A plain function pointer, so the lambdas stored here can not capture anything. All they work
    // with has to come from the engine, the parameters or a global lookup.
    Condition m_Test;
};

// The horizontal distance in fixed point, by integers only (lock-step).
int64 Distance(const CFixedVector3& a, const CFixedVector3& b)
{
    // Subtracting the smaller coordinate from the larger one keeps the difference non-negative, so
    // the shifts and squares below can work on unsigned values.
    const uint64 dx = static_cast<uint64>(a.m_x > b.m_x ? a.m_x - b.m_x : b.m_x - a.m_x);
    const uint64 dz = static_cast<uint64>(a.m_z > b.m_z ? a.m_z - b.m_z : b.m_z - a.m_z);
    // Scaled down first when the squares would not fit.
    int shift = 0;
    // The OR has a bit at position 31 or above exactly when one of the two differences does, so
    // one test covers both. Once both are below 2^31, each square is below 2^62 and their sum
    // below 2^63, which fits. A difference of exactly 2^31 gives a shift of 1.
    while (((dx >> shift) | (dz >> shift)) >= (1ull << 31))
        ++shift;
    uint64 rest = (dx >> shift) * (dx >> shift) + (dz >> shift) * (dz >> shift);
    // Integer square root, found one binary digit at a time. With differences 3 and 4, rest is 25
    // and bit drops to 16. 25 holds 16, leaving rest 9 and root 16; at bit 4, 9 is less than 20,
    // so root halves to 8; at bit 1, 9 holds 8 + 1, leaving rest 0 and root 4 + 1 = 5. A fraction
    // is cut off, never rounded up.
    uint64 root = 0;
    uint64 bit = 1ull << 62;
    // Starts at the largest power of four that is not above rest. For rest 0 the bit runs down to
    // 0, the main loop is skipped and the distance is 0.
    while (bit > rest)
        bit >>= 2;
    for (; bit != 0; bit >>= 2) {
        if (rest >= root + bit) {
            rest -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    // Undoes the scaling. For a shift above 0 the low bits are lost, so very large distances are
    // only exact to a multiple of 2^shift.
    return static_cast<int64>(root << shift);
}

// Mode 0 "at least", 1 "below" (1 "at most" where atMost is set).
bool ModeCompare(int32 mode, int64 measured, int64 value, bool atMost = false)
{
    // The two modes are exact opposites unless atMost is set. With measured 5 and value 5, mode 0
    // holds and mode 1 fails; with atMost both hold. Both sides are 64 bits wide so that callers
    // can pass sums without clamping them first.
    if (mode == 0)
        return measured >= value;
    if (mode == 1)
        return atMost ? measured <= value : measured < value;
    // An unknown mode fails whatever was measured, unlike Relation, which treats an unknown code
    // as a test for equality.
    return false;
}

// Relation codes of ids 484 and 1000: measured against value.
bool Relation(int32 code, int32 measured, int32 value)
{
    switch (code) {
    case 1:
        return measured != value;
    case 2:
        return measured > value;
    case 3:
        return measured < value;
    case 4:
        return measured >= value;
    case 5:
        return measured <= value;
    // Code 0 ends here together with every negative or unknown code, so a mistyped code silently
    // tests for equality instead of failing.
    default:
        return measured == value;
    }
}

// The comparison code with its negative-code rule.
bool Compare(int32 code, int32 value, int32 measured)
{
    // The order is code, value, measured, while Relation takes code, measured, value. Both are
    // int32, so the compiler does not notice a swap. The negative code is caught first and makes
    // the condition fail without reaching CompareValues.
    return code >= 0 && CTriggerEngine::CompareValues(code, value, measured);
}

// The amount is in thousandths of the unit that scripts use: the callers either multiply the
// script's value by 1000 or divide this result by 1000. A missing warehouse counts as an empty
// one.
int64 WarehouseStock(int32 islandId, int32 player, int32 ware)
{
    const CWarehouse* warehouse = FindWarehouse(islandId, player);
    return warehouse != nullptr ? warehouse->GetStock(ware) : 0;
}

// The ships of the player that exist.
std::vector<CHandle*> PlayerShips(CTriggerEngine& engine, int32 player)
{
    std::vector<CHandle*> ships;
    // An unknown player gives an empty list, so callers can loop over the result without a test of
    // their own. Ids that no longer resolve to a handle are dropped, which keeps null pointers out
    // of the list.
    if (const CPlayer* record = FindPlayer(engine, player)) {
        std::vector<int32> hids;
        record->GetShips(hids);
        for (const int32 hid : hids)
            if (CHandle* ship = GetHandleByHID(hid))
                ships.push_back(ship);
    }
    return ships;
}

// The productivities of the player's objects of the GUID on the group's islands.
std::vector<int32> IslandProductivities(CTriggerEngine& engine, int32 guid, int32 player, const CZQString& group)
{
    // An empty result can mean an unknown group, no existing island in it, or no matching object
    // with a productivity. The callers do not tell these apart and fail on all of them.
    std::vector<int32> values;
    const std::set<int32>* islands = FindEntry(engine.m_IslandContainer, group);
    if (islands == nullptr)
        return values;
    for (const int32 id : *islands) {
        const CIsland* island = FindIsland(id);
        if (island == nullptr)
            continue;
        std::vector<int32> hids;
        island->CollectObjects(player, hids);
        for (const int32 hid : hids) {
            CHandle* object = GetHandleByHID(hid);
            int32 productivity = 0;
            // The GUID is compared before ProductivityOf is called, so only matching objects are
            // asked. Objects without a usable production property add no value, not a 0, and
            // therefore do not pull down an average or a minimum.
            if (object != nullptr && object->m_GUID == guid && ProductivityOf(object, productivity))
                values.push_back(productivity);
        }
    }
    return values;
}

// The unit group, entered empty when it is unknown (for a report only read).
std::set<int32> EnteredGroup(CTriggerEngine& engine, const CZQString& name)
{
    // The index operator creates the missing group, which is a change to the engine's state and
    // must not happen in a report test; that path uses a lookup instead. Either way the caller
    // gets a copy, so it may iterate it without regard to later changes of the container.
    if (!engine.IsReportTest())
        return engine.m_UnitContainer[name];
    const std::set<int32>* group = FindEntry(engine.m_UnitContainer, name);
    return group != nullptr ? *group : std::set<int32>();
}

// Watches the object's demolition and takes back a noted try; for a report
// only whether a try is noted.
bool DemolitionTried(CTriggerEngine& engine, int32 hid)
{
    // The real test calls AddDemolitionTest, which changes the engine's records, so asking twice
    // is not the same as asking once. The report path must stay with the plain count, or looking
    // at a trigger in the debugger could use up a try.
    if (engine.IsReportTest())
        return engine.m_demolitionTries.count(hid) != 0;
    return engine.AddDemolitionTest(hid);
}

// Whether the game has its tool bar and no selection rectangle is dragged in it.
bool HasToolBar(const CTriggerEngine& engine)
{
    // Guards the tests that depend on the selection: object states 0 and 1 and id 37. While a
    // rectangle is being dragged they all fail, including the test for "not selected".
    const CGameEngine* game = Game(engine);
    const CQuorToolBar* toolBar = game != nullptr ? game->GetToolBar() : nullptr;
    return toolBar != nullptr && !toolBar->IsRectDragActive();
}

// The object state test of one object.
bool ObjectStateIs(CTriggerEngine& engine, const CHandle* object, int32 state)
{
    // A missing object means different things by state: 2 holds for it, since gone and about to go
    // are treated alike, while 0, 1 and 3 fail. States 0 and 1 are therefore not opposites for a
    // missing object, but 2 and 3 are opposites in every case.
    switch (state) {
    case 0:
    case 1: {
        // The selection states fail without the game's tool bar.
        if (!HasToolBar(engine))
            return false;
        if (state == 0)
            return object != nullptr && object->IsSelected();
        return object != nullptr && !object->IsSelected();
    }
    case 2:
        return object == nullptr || object->GetStatus() == CHandle::STATUS_REMOVAL_PENDING;
    case 3:
        return object != nullptr && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING;
    default:
        return false;
    }
}

// The world-wide rating of the player for a level (-1 all levels): the
// islands' ratings weighted by the player's residents there, halves up,
// limited to 1-5; 3 when no island counts.
int32 PlayerRating(int32 player, int32 level)
{
    CWorldManager* world = World();
    if (world == nullptr)
        return 3;
    int64 weighted = 0;
    int64 residents = 0;
    for (const auto& [id, island] : world->GetIslands()) {
        if (island == nullptr)
            continue;
        // With a negative level the loop runs over 0 to 10, otherwise it makes a single pass for
        // the given level. Levels without residents are skipped, so their rating carries no
        // weight.
        for (int32 l = level < 0 ? 0 : level; l <= (level < 0 ? 10 : level); ++l) {
            const int32 count = island->GetResidents(player, l);
            if (count <= 0)
                continue;
            weighted += static_cast<int64>(island->GetLevelRating(player, l)) * count;
            residents += count;
        }
    }
    // Besides supplying the neutral rating, this return keeps the division below from dividing by
    // zero.
    if (residents == 0)
        return 3;
    // Adding half the divisor before an integer division rounds halves up. Two residents rated 4
    // and two rated 3 give weighted 14 and residents 4, so (28 + 4) / 8 = 4. Three rated 4 and one
    // rated 1 give 13 and 4, so (26 + 4) / 8 = 3.
    return static_cast<int32>(std::clamp<int64>((2 * weighted + residents) / (2 * residents), 1, 5));
}

// The residents of the player of a level (-1 all levels) on every island.
int32 PlayerLevelCount(int32 player, int32 level)
{
    CWorldManager* world = World();
    // Only -1 means all levels here; any lower number gives 0, whereas PlayerRating accepts every
    // negative level as "all".
    if (world == nullptr || level < -1 || level > 10)
        return 0;
    return level < 0 ? world->GetResidentCount(player) : world->GetResidentCountOfLevel(player, level);
}

// The residents of the eleven levels minus the islands' three level amounts.
int32 PlayerLevelBalance(int32 player)
{
    CWorldManager* world = World();
    if (world == nullptr)
        return 0;
    // Summed in 64 bits over all islands and limited to the int32 range only at the end. The
    // balance may be negative when the three amounts outweigh the residents.
    int64 balance = 0;
    for (const auto& [id, island] : world->GetIslands()) {
        if (island == nullptr)
            continue;
        for (int32 level = 0; level <= 10; ++level)
            balance += island->GetResidents(player, level);
        for (int32 kind = 0; kind < 3; ++kind)
            balance -= island->GetWholeMaintenance(kind, player);
    }
    return CWorldManager::ClampToInt32(balance);
}

// The tile of an object and whether the first object reaches the second's
// over passable tiles (eight neighbours).
bool PathBetween(const CHandle* first, const CHandle* second)
{
    // Positions are fixed point with 12 fractional bits, so the shift gives the whole tile: 10240
    // is 2.5 tiles and lands on tile 2. Both pointers are dereferenced unchecked; the caller has
    // to rule out null first, as id 1007 does.
    const int32 x0 = static_cast<int32>(first->m_Position.m_x >> 12);
    const int32 z0 = static_cast<int32>(first->m_Position.m_z >> 12);
    const int32 x1 = static_cast<int32>(second->m_Position.m_x >> 12);
    const int32 z1 = static_cast<int32>(second->m_Position.m_z >> 12);
    // Two objects on one tile reach each other without any ground data. The search below would not
    // report this case itself at once, since it only compares neighbours with the target.
    if (x0 == x1 && z0 == z1)
        return true;
    CGOPManager* objects = CGOPManager::GetInstance();
    const CFastQuadTopology* ground = objects != nullptr ? objects->GetGroundTopology() : nullptr;
    if (ground == nullptr)
        return false;
    const int32 width = objects->GetWidth();
    const int32 height = objects->GetHeight();
    // A flood fill over the grid. The open list is used as a stack, so the order is depth first
    // and says nothing about the length of the way; only whether the target is reached counts. The
    // start tile is entered without a cost test, so an object standing on a blocked tile can still
    // set out.
    std::set<std::pair<int32, int32>> seen {{x0, z0}};
    std::vector<std::pair<int32, int32>> open {{x0, z0}};
    while (!open.empty()) {
        const auto [x, z] = open.back();
        open.pop_back();
        for (int32 dx = -1; dx <= 1; ++dx)
            for (int32 dz = -1; dz <= 1; ++dz) {
                const int32 nx = x + dx;
                const int32 nz = z + dz;
                if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= width || nz >= height)
                    continue;
                // Tested before the cost on purpose of the result: the target tile itself may be
                // impassable, for instance under the object standing there, and still counts as
                // reached from a neighbour. Moved below the cost test, such a target would never
                // be found.
                if (nx == x1 && nz == z1)
                    return true;
                // Cost 0 is a passable cell.
                if (ground->GetCost(nx, nz) != 0 || !seen.insert({nx, nz}).second)
                    continue;
                // A cell gets here only on its first successful insertion into seen, so each one
                // is opened at most once and the search ends on any finite map. Diagonal steps
                // look only at the cell they lead to, not at the two cells beside the corner.
                open.emplace_back(nx, nz);
            }
    }
    return false;
}

// A stop of one of the routes at the warehouse with a slot for the ware in
// that direction and at least the amount.
bool RouteStopHas(const CTradeRoute& route, int32 warehouse, int32 ware, int32 direction, int32 amount)
{
    // The index n asks for the next stop at the same warehouse, because a route may visit it more
    // than once. The loop has no bound of its own and relies on the finder returning null after
    // the last match.
    for (int32 n = 0;; ++n) {
        const CTradeRouteWaypoint* stop =
            const_cast<CTradeRoute&>(route).FindWaypointByTarget(warehouse, n, false);
        if (stop == nullptr)
            return false;
        for (int32 slot = 0; slot < 6; ++slot) {
            const STradeSlot* transfer = stop->GetTradeSlot(slot);
            // Ware, direction and amount must all fit in the same slot. Two slots of 20 do not
            // satisfy an amount of 30, and neither do two stops that each carry a part.
            if (transfer != nullptr && transfer->m_productType == ware && transfer->m_tradeType == direction &&
                transfer->m_quantity >= amount)
                return true;
        }
    }
}

// Holds when a single route has at least one ship, a slot with direction -1 at the first warehouse
// and a slot with direction 1 at the second. Two routes that each have one half do not count, and
// the order of the two stops along the route is not examined.
bool HasTransferRoute(const CTradeRouteManager& routes, int32 from, int32 to, int32 ware, int32 amount)
{
    for (const int32 id : routes.GetRoutesVisiting(from)) {
        const CTradeRoute* route = routes.FindRoute(id);
        if (route == nullptr)
            continue;
        std::vector<int32> ships;
        route->GetShips(ships);
        if (!ships.empty() && RouteStopHas(*route, from, ware, -1, amount) && RouteStopHas(*route, to, ware, 1, amount))
            return true;
    }
    return false;
}

// The item sits in a slot whose effect runs.
bool ItemInEffect(const CPropertyItemContainer& items, int32 item)
{
    // Holding the item is not enough: its own slot must also have an activated socket. The search
    // goes on after an inactive match, since the same item may sit in a second slot that is
    // active.
    for (int32 slot = 0; slot < items.GetSlotCount(); ++slot) {
        const SocketItem* socket = items.GetSocket(slot);
        if (items.GetSlotItem(slot) == item && socket != nullptr && socket->m_IsActivated)
            return true;
    }
    return false;
}

// Reads the player from p[0] and the threshold from p[1], so an id using it must declare at least
// two parameters. An unknown player fails even for a threshold of 0.
bool PlayerCounterAtLeast(CTriggerEngine& engine, const Params& p, int32 counter)
{
    const CPlayer* record = FindPlayer(engine, Number(p[0]));
    return record != nullptr && record->GetPlayerCounter(counter) >= Number(p[1]);
}

bool KeyMatches(CTriggerEngine& engine, const CKeyDef& key)
{
    // Filled by GetLastKey and compared only if that call succeeds, so the condition fails while
    // there is no last key to compare.
    CKeyDef last;
    return engine.GetLastKey(last) && CKeyDef::Matches(last, key);
}

// The table. Names follow the ids' meanings.
const std::map<int32, SConditionEntry>& Conditions()
{
    // Built on the first call and kept for the rest of the program, so later calls only look ids
    // up. Entries are added by assignment: using an id a second time would replace the earlier
    // test without any message.
    static const std::map<int32, SConditionEntry> table = [] {
        std::map<int32, SConditionEntry> t;
        const auto always = SConditionEntry {0, [](CTriggerEngine&, const Params&) { return true; }};
        t[1] = always;
        t[300] = always;

        // --- Switches, variables, timers and flags ---
        t[6] = {2, [](CTriggerEngine& e, const Params& p) {
                    // An unset switch is entered with 0 (only read for a report).
                    const int32 stored =
                        e.IsReportTest() ? e.GetSwitch(p[0]) : e.m_Switches.try_emplace(p[0], 0).first->second;
                    // A parameter of 0 asks for the stored value 1, anything else asks for the
                    // stored value 0. The sense is thus the reverse of the number in the script,
                    // and a switch holding some third value, such as 2, matches neither question.
                    return Number(p[1]) == 0 ? stored == 1 : stored == 0;
                }};
        // Holds for a timer that exists and stands at exactly 0. A timer that was never entered
        // fails, so "not started" is not mistaken for "run out". The lookup uses find and does not
        // create an entry.
        t[16] = {1, [](CTriggerEngine& e, const Params& p) {
                     const auto timer = e.m_Actiontimer.find(p[0]);
                     return timer != e.m_Actiontimer.end() && timer->second == 0;
                 }};
        // Both sides are evaluated, so either can be a variable or an expression. The code stands
        // between them in the script's order: with p[0] giving 5, code 2 and p[2] giving 3, the
        // test is 5 > 3 and holds.
        t[1000] = {3, [](CTriggerEngine& e, const Params& p) {
                       return Relation(Number(p[1]), e.EvaluateInt(p[0]), e.EvaluateInt(p[2]));
                   }};
        // Holds once per setting of the flag: the value is saved before it is cleared, and a
        // second test in the same round already sees false. A report test leaves the flag alone so
        // that the real test still finds it.
        t[330] = {0, [](CTriggerEngine& e, const Params&) {
                      const bool started = e.m_StartFlag;
                      if (!e.IsReportTest())
                          e.m_StartFlag = false;
                      return started;
                  }};
        // With -1 the table does not check the count, so the test for an empty list must come
        // before p[0] is read.
        t[331] = {-1, [](CTriggerEngine& e, const Params& p) {
                      const CGameEngine* game = Game(e);
                      return !p.empty() && game != nullptr && Number(p[0]) == game->GetEffectiveDifficulty();
                  }};
        // Holds when the module is absent, and a game without the control engine counts as having
        // no modules. Numbers below 1 fail instead of being reported as absent.
        t[1200] = {1, [](CTriggerEngine& e, const Params& p) {
                       const int32 module = e.GetValue(p[0]);
                       const CGameEngine* game = Game(e);
                       const CKIControlEngine* ai = game != nullptr ? game->GetKIControlEngine() : nullptr;
                       return module >= 1 && (ai == nullptr || ai->FindModule(module) == nullptr);
                   }};

        // --- Objects ---
        t[23] = {2, [](CTriggerEngine&, const Params& p) {
                     const bool exists = CTriggerEngine::FindObjectByName(p[0]) != nullptr;
                     // The second parameter chooses the question: 0 asks whether the object
                     // exists, any other number whether it does not.
                     return exists ? Number(p[1]) == 0 : Number(p[1]) != 0;
                 }};
        // Fails if either the object or the area is unknown, so a negative result does not prove
        // that the object stands outside.
        t[27] = {2, [](CTriggerEngine&, const Params& p) {
                     CBaseObject* object = CTriggerEngine::FindObjectByName(p[0]);
                     CWorldArea* area = FindMapArea(p[1]);
                     return object != nullptr && area != nullptr && area->m_Shape.ContainsPoint(object->m_Position);
                 }};
        t[28] = {4, [](CTriggerEngine& e, const Params& p) {
                     const CBaseObject* a = CTriggerEngine::FindObjectByName(p[0]);
                     const CBaseObject* b = CTriggerEngine::FindObjectByName(p[1]);
                     if (a == nullptr || b == nullptr)
                         return false;
                     // The shift drops the 12 fractional bits and rounds down, so a distance of
                     // 11878, about 2.9 tiles, is measured as 2. Mode 1 is strict here: 2 is below
                     // 3 but not below 2.
                     const int64 distance = Distance(a->m_Position, b->m_Position) >> 12;
                     return ModeCompare(Number(p[2]), distance, e.EvaluateInt(p[3]));
                 }};
        // The result of the name lookup is passed on even if it is null, because state 2 has to
        // hold for an object that no longer exists. An added null test here would break that.
        t[35] = {2, [](CTriggerEngine& e, const Params& p) {
                     return ObjectStateIs(e, CTriggerEngine::FindGameObjectByName(p[0]), Number(p[1]));
                 }};
        // One fitting member is enough. For state 2 a member whose handle is gone counts as
        // fitting, but an unknown group fails for every state.
        t[36] = {2, [](CTriggerEngine& e, const Params& p) {
                     const std::set<int32>* group = FindEntry(e.m_UnitContainer, p[0]);
                     if (group == nullptr)
                         return false;
                     for (const int32 hid : *group)
                         if (ObjectStateIs(e, GetHandleByHID(hid), Number(p[1])))
                             return true;
                     return false;
                 }};
        // Looks for at least one selected object with both the GUID and the owner; other objects
        // in the selection do not matter.
        t[37] = {2, [](CTriggerEngine& e, const Params& p) {
                     CWorldManager* world = World();
                     if (world == nullptr || !HasToolBar(e))
                         return false;
                     for (const int32 hid : world->GetSelection())
                         if (const CHandle* object = GetHandleByHID(hid))
                             if (object->m_GUID == Number(p[1]) && object->m_PlayerID == Number(p[0]))
                                 return true;
                     return false;
                 }};
        // A missing object or one without the building property leaves the list empty and is still
        // compared as 0 units. "At most 5" therefore holds for an unknown name, and "at least 1"
        // fails. Any p[1] other than 0 means "at most".
        t[481] = {4, [](CTriggerEngine& e, const Params& p) {
                      int32 count = 0;
                      const CHandle* object = CTriggerEngine::FindGameObjectByName(p[0]);
                      std::vector<int32> units;
                      auto* building = PropertyOf<CPropertyBuilding>(object, PROPERTYTYPE_BUILDING);
                      // A list the building can not tell decides nothing.
                      if (building != nullptr && !building->GetUnitList(units))
                          return false;
                      for (const int32 hid : units)
                              if (const CHandle* unit = GetHandleByHID(hid); unit && unit->m_GUID == Number(p[3]))
                                  ++count;
                      const int32 value = e.EvaluateInt(p[2]);
                      return Number(p[1]) == 0 ? count >= value : count <= value;
                  }};
        // Without a building the list stays empty and the condition fails. Ids in the list that no
        // longer resolve are passed over.
        t[482] = {2, [](CTriggerEngine&, const Params& p) {
                      const CHandle* object = CTriggerEngine::FindGameObjectByName(p[0]);
                      std::vector<int32> attached;
                      if (auto* building = PropertyOf<CPropertyBuilding>(object, PROPERTYTYPE_BUILDING))
                          building->GetAttachedObjectList(attached);
                      for (const int32 hid : attached)
                              if (const CHandle* unit = GetHandleByHID(hid); unit && unit->m_GUID == Number(p[1]))
                                  return true;
                      return false;
                  }};
        // An unknown group passes, but a known empty one fails. In a filled group every member
        // must exist and belong to the player, so a single destroyed member makes the test fail.
        t[483] = {2, [](CTriggerEngine& e, const Params& p) {
                      const std::set<int32>* group = FindEntry(e.m_UnitContainer, p[0]);
                      if (group == nullptr)
                          return true;
                      if (group->empty())
                          return false;
                      for (const int32 hid : *group) {
                          const CHandle* object = GetHandleByHID(hid);
                          if (object == nullptr || object->m_PlayerID != Number(p[1]))
                              return false;
                      }
                      return true;
                  }};
        // A test for all: the first member that breaks the relation decides. Members without
        // hitpoints are ignored, so a known group with nothing measurable passes. A p[3] other
        // than 0 compares percent instead of points.
        t[484] = {4, [](CTriggerEngine& e, const Params& p) {
                      if (FindEntry(e.m_UnitContainer, p[0]) == nullptr)
                          return false;
                      for (const CHandle* object : GroupObjects(e, p[0])) {
                          int32 value = 0;
                          if (HitpointsOf(object, Number(p[3]) != 0, value) &&
                              !Relation(Number(p[1]), value, e.EvaluateInt(p[2])))
                              return false;
                      }
                      return true;
                  }};
        // Two independent choices: p[2] decides whether one unit of the group is enough for a
        // building or all are needed, p[0] whether all buildings must qualify (0) or just one.
        // With three buildings of which two qualify, p[0] = 0 fails and p[0] = 1 holds.
        t[480] = {4, [](CTriggerEngine& e, const Params& p) {
                      const std::set<int32> buildings = EnteredGroup(e, p[1]);
                      const std::set<int32> units = EnteredGroup(e, p[3]);
                      const bool anyUnit = Number(p[2]) != 0;
                      int32 qualified = 0;
                      for (const int32 hid : buildings) {
                          auto* building = PropertyOf<CPropertyBuilding>(GetHandleByHID(hid), PROPERTYTYPE_BUILDING);
                          // With an empty unit group no building qualifies. Without this test the
                          // "all units" choice would compare 0 with 0 and let every building
                          // through.
                          bool ok = building != nullptr && !units.empty();
                          if (ok) {
                              int32 workers = 0;
                              for (const int32 unit : units)
                                  workers += building->GetWorkerState(unit) ? 1 : 0;
                              ok = anyUnit ? workers > 0 : workers == static_cast<int32>(units.size());
                          }
                          qualified += ok ? 1 : 0;
                      }
                      // An empty building group passes here, since 0 qualified equals a size of 0,
                      // while the "at least one" choice below fails for it.
                      if (Number(p[0]) == 0)
                          return qualified == static_cast<int32>(buildings.size());
                      return qualified > 0;
                  }};
        t[413] = {3, [](CTriggerEngine& e, const Params& p) {
                      const std::set<int32> group = EnteredGroup(e, p[0]);
                      const int32 mode = Number(p[1]);
                      const int64 value = e.EvaluateInt(p[2]);
                      for (const int32 hid : group) {
                          const CHandle* object = GetHandleByHID(hid);
                          auto* production = object ? dynamic_cast<CPropertyProduction*>(object->GetProductionProperty())
                                                    : nullptr;
                          // A production value of 0 would divide by zero in the ratio, so such
                          // members are left out along with those that have no production. They
                          // can neither satisfy nor break the condition.
                          if (production == nullptr || production->GetProductionValue() == 0)
                              continue;
                          // Whole percent, rounded down, and widened before the multiplication. 3
                          // goods against a production value of 8 give 300 / 8 = 37, so "at least
                          // 37" passes and "at least 38" fails.
                          const int64 ratio = static_cast<int64>(production->GetGoods(false)) * 100 /
                                              production->GetProductionValue();
                          // Returns on the first member that breaks the condition. A mode other
                          // than 0 and 1 is never broken, so the condition then passes.
                          if ((mode == 0 && ratio < value) || (mode == 1 && ratio >= value))
                              return false;
                      }
                      return true;
                  }};
        t[1007] = {2, [](CTriggerEngine&, const Params& p) {
                       const CHandle* a = CTriggerEngine::FindGameObjectByName(p[0]);
                       const CHandle* b = CTriggerEngine::FindGameObjectByName(p[1]);
                       return a != nullptr && b != nullptr && PathBetween(a, b);
                   }};
        // The name is resolved first, so a vanished object fails without a demolition watch being
        // set.
        t[1012] = {1, [](CTriggerEngine& e, const Params& p) {
                       const CHandle* object = CTriggerEngine::FindGameObjectByName(p[0]);
                       return object != nullptr && DemolitionTried(e, object->m_ID);
                   }};
        t[1013] = {1, [](CTriggerEngine& e, const Params& p) {
                       const std::set<int32>* group = FindEntry(e.m_UnitContainer, p[0]);
                       if (group == nullptr)
                           return false;
                       bool tried = false;
                       // The call stands to the left of the OR so that it runs for every member
                       // even after one try was found; swapped, the short circuit would leave the
                       // remaining members unwatched. The loop runs over a copy, which keeps it
                       // valid should the group change during the calls.
                       for (const int32 hid : std::set<int32>(*group))
                           tried = DemolitionTried(e, hid) || tried;
                       return tried;
                   }};
        t[1017] = {3, [](CTriggerEngine& e, const Params& p) {
                       const int64 needed = e.EvaluateInt(p[1]);
                       int64 room = 0;
                       for (const CHandle* object : GroupObjects(e, p[0])) {
                           // Stops as soon as the need is met, since further cargo holds could not
                           // change the answer. A need of 0 or less is met before any object is
                           // looked at and holds even without a ship in the group.
                           if (room >= needed)
                               break;
                           if (auto* cargo = PropertyOf<CPropertyTransport>(object, PROPERTYTYPE_TRANSPORT))
                               room += cargo->GetFreeSpace(Number(p[2]));
                       }
                       return room >= needed;
                   }};
        // The single-object form of id 1017. Unlike there, an object that has no cargo hold fails
        // even when the needed room is 0.
        t[1018] = {3, [](CTriggerEngine& e, const Params& p) {
                       auto* cargo = PropertyOf<CPropertyTransport>(CTriggerEngine::FindGameObjectByName(p[0]),
                                                                    PROPERTYTYPE_TRANSPORT);
                       return cargo != nullptr && cargo->GetFreeSpace(Number(p[2])) >= e.EvaluateInt(p[1]);
                   }};
        // Adds up the item over the whole group; members without an item container add nothing.
        // The total is compared even if it is 0, so a comparison that accepts 0 can hold.
        t[1020] = {4, [](CTriggerEngine& e, const Params& p) {
                       int32 count = 0;
                       for (const CHandle* object : GroupObjects(e, p[0]))
                           if (auto* items = PropertyOf<CPropertyItemContainer>(object, PROPERTYTYPE_ITEMCONTAINER))
                               count += items->CountItem(Number(p[3]));
                       return Compare(Number(p[1]), Number(p[2]), count);
                   }};
        t[1022] = {3, [](CTriggerEngine&, const Params& p) {
                       int32 productivity = 0;
                       if (!ProductivityOf(CTriggerEngine::FindGameObjectByName(p[0]), productivity))
                           return false;
                       return Compare(Number(p[1]), Number(p[2]), productivity);
                   }};

        // --- Islands, warehouses and residents ---
        const auto islandStock = SConditionEntry {5, [](CTriggerEngine& e, const Params& p) {
            // The player is p[0] and the ware p[4]. An unknown group or mode fails before anything
            // is summed; a known group whose islands have no warehouse of the player is compared
            // as 0.
            const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[1]);
            const int32 mode = Number(p[2]);
            if (islands == nullptr || (mode != 0 && mode != 1))
                return false;
            int64 sum = 0;
            for (const int32 id : *islands)
                sum += WarehouseStock(id, Number(p[0]), Number(p[4]));
            // The script gives whole units and the stock is kept in thousandths, so the value is
            // raised instead of the sum being rounded. The cast has to come before the
            // multiplication: 3000000 * 1000 no longer fits into 32 bits.
            return ModeCompare(mode, sum, static_cast<int64>(e.EvaluateInt(p[3])) * 1000);
        }};
        t[62] = islandStock;
        t[77] = islandStock;
        // Cargo is compared with the script's value as it is, without the factor of 1000 used for
        // warehouse stock.
        const auto groupCargo = SConditionEntry {4, [](CTriggerEngine& e, const Params& p) {
            int64 sum = 0;
            for (const CHandle* object : GroupObjects(e, p[0]))
                sum += CargoOf(object, Number(p[3]));
            return ModeCompare(Number(p[1]), sum, e.EvaluateInt(p[2]));
        }};
        t[63] = groupCargo;
        t[78] = groupCargo;
        const auto wareTotal = SConditionEntry {4, [](CTriggerEngine& e, const Params& p) {
            const int32 player = Number(p[0]);
            const int32 ware = Number(p[3]);
            int64 sum = 0;
            if (CWorldManager* world = World())
                for (const int32 id : world->GetIslandsWithPlayer(player))
                    sum += WarehouseStock(id, player, ware) / 1000;
            for (const CHandle* ship : PlayerShips(e, player))
                sum += CargoOf(ship, ware);
            return ModeCompare(Number(p[1]), sum, e.EvaluateInt(p[2]));
        }};
        t[69] = wareTotal;
        t[79] = wareTotal;
        t[71] = {5, [](CTriggerEngine& e, const Params& p) {
                     const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[4]);
                     if (islands == nullptr)
                         return false;
                     // Several levels can be given in one parameter and are added together. The
                     // list is not cleared of duplicates, so a level written twice is counted
                     // twice.
                     const std::vector<int32> levels = CTriggerEngine::ParseIntList(p[3]);
                     int64 sum = 0;
                     for (const int32 id : *islands)
                         if (const CIsland* island = FindIsland(id))
                             for (const int32 level : levels)
                                 sum += island->GetResidents(Number(p[0]), level);
                     const int32 mode = Number(p[1]);
                     const int64 value = e.EvaluateInt(p[2]);
                     // Equality, mode 2, is unknown to ModeCompare and is handled here. The last
                     // argument makes mode 1 include the value itself, unlike in the ware
                     // conditions above.
                     return mode == 2 ? sum == value : ModeCompare(mode, sum, value, true);
                 }};
        t[72] = {3, [](CTriggerEngine& e, const Params& p) {
                     const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[2]);
                     if (islands == nullptr)
                         return false;
                     // Every existing island of the group needs at least one resident of the
                     // level. Islands that can not be found are skipped, so a group without any
                     // existing island passes.
                     for (const int32 id : *islands)
                         if (const CIsland* island = FindIsland(id))
                             if (island->GetResidents(Number(p[0]), Number(p[1])) < 1)
                                 return false;
                     return true;
                 }};
        t[73] = {2, [](CTriggerEngine&, const Params& p) {
                     const int32 player = Number(p[0]);
                     // The player number is checked before it is used for the count. Level -1 asks
                     // for residents of any level, and levels outside -1 to 10 count 0 and fail.
                     return player >= 0 && player < 8 && PlayerLevelCount(player, Number(p[1])) > 0;
                 }};
        t[75] = {5, [](CTriggerEngine& e, const Params& p) {
                     const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[2]);
                     if (islands == nullptr)
                         return false;
                     const int32 mode = Number(p[3]);
                     for (const int32 id : *islands) {
                         // A missing island is skipped, and so is every island when the mode is
                         // unknown; the condition then passes, whereas id 76 fails for an unknown
                         // mode.
                         const CIsland* island = FindIsland(id);
                         if (island == nullptr || (mode != 0 && mode != 1))
                             continue;
                         // The parameters come in the opposite order to id 76: here p[0] is the
                         // level and p[1] the player.
                         const int32 rating = island->GetLevelRating(Number(p[1]), Number(p[0]));
                         if (!ModeCompare(mode, rating, Number(p[4]), true))
                             return false;
                     }
                     (void)e;
                     return true;
                 }};
        // A player without residents has the rating 3, so "at least 3" and "at most 3" both hold
        // before the first house stands.
        t[76] = {4, [](CTriggerEngine&, const Params& p) {
                     return ModeCompare(Number(p[2]), PlayerRating(Number(p[0]), Number(p[1])), Number(p[3]), true);
                 }};
        t[90] = {3, [](CTriggerEngine&, const Params& p) {
                     const CIsland* island = FindIsland(CTriggerEngine::FindIslandByName(p[1]));
                     // Only a p[2] of exactly 1 asks for the flag to be set; every other number
                     // asks for it to be clear. An unknown island fails both ways.
                     return island != nullptr && island->GetPlayerFlag(Number(p[0])) == (Number(p[2]) == 1);
                 }};
        t[410] = {3, [](CTriggerEngine&, const Params& p) {
                      const int32 balance = PlayerLevelBalance(Number(p[0]));
                      const int32 value = Number(p[2]);
                      // This id has its own codes: 0 above, 1 below, 2 equal. Both inequalities
                      // are strict, so a balance of 10 against a value of 10 satisfies only code
                      // 2. ModeCompare can not stand in here, as its mode 0 includes the value.
                      switch (Number(p[1])) {
                      case 0:
                          return balance > value;
                      case 1:
                          return balance < value;
                      case 2:
                          return balance == value;
                      default:
                          return false;
                      }
                  }};
        // An unknown group is compared as a sum of 0 and does not fail by itself. The sum is built
        // in 64 bits and clamped, because Compare takes an int32 and a plain cast could turn a
        // large sum negative.
        t[1001] = {5, [](CTriggerEngine& e, const Params& p) {
                       int64 sum = 0;
                       if (const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[1]))
                           for (const int32 id : *islands)
                               if (const CIsland* island = FindIsland(id))
                                   sum += island->GetPlayerMapValue(Number(p[0]), Number(p[4]));
                       return Compare(Number(p[2]), e.EvaluateInt(p[3]), CWorldManager::ClampToInt32(sum));
                   }};
        t[1003] = {7, [](CTriggerEngine& e, const Params& p) {
                       const int32 player = Number(p[0]);
                       const CPlayer* record = FindPlayer(e, player);
                       const CIsland* first = FindIsland(CTriggerEngine::FindIslandByName(p[4]));
                       const CIsland* second = FindIsland(CTriggerEngine::FindIslandByName(p[6]));
                       if (record == nullptr || first == nullptr || second == nullptr)
                           return false;
                       // The owner of each warehouse is given separately, so the routes of player
                       // p[0] can be tested between warehouses of other players. A handle id of 0
                       // or less means there is no warehouse to trade with, and the condition
                       // fails.
                       const int32 from = first->GetWarehouseHID(Number(p[3]));
                       const int32 to = second->GetWarehouseHID(Number(p[5]));
                       if (from <= 0 || to <= 0)
                           return false;
                       return HasTransferRoute(record->m_tradeRouteManager, from, to, Number(p[2]),
                                               e.EvaluateInt(p[1]));
                   }};
        t[1008] = {3, [](CTriggerEngine&, const Params& p) {
                       CGOPManager* objects = CGOPManager::GetInstance();
                       const int32 island = CTriggerEngine::FindIslandByName(p[1]);
                       if (objects == nullptr || island < 0)
                           return false;
                       // The question 0 accepts any status but 0, the question 1 only the status
                       // 10. A status of 4, for example, satisfies the first and not the second.
                       const int32 status = objects->GetExplorationStatus(island, Number(p[0]));
                       if (Number(p[2]) == 0)
                           return status != 0;
                       return Number(p[2]) == 1 && status == 10;
                   }};
        t[1021] = {5, [](CTriggerEngine& e, const Params& p) {
                       int32 count = 0;
                       if (const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[1]))
                           for (const int32 id : *islands)
                               if (const CIsland* island = FindIsland(id)) {
                                   const CHandle* house = GetHandleByHID(island->GetWarehouseHID(Number(p[0])));
                                   // Counts only items in the warehouse of the player on each
                                   // island. Islands without one add nothing, and a total of 0 is
                                   // still compared.
                                   if (auto* items = PropertyOf<CPropertyItemContainer>(house, PROPERTYTYPE_ITEMCONTAINER))
                                       count += items->CountItem(Number(p[4]));
                               }
                       return Compare(Number(p[2]), Number(p[3]), count);
                   }};
        t[1023] = {6, [](CTriggerEngine& e, const Params& p) {
                       const std::vector<int32> values = IslandProductivities(e, Number(p[0]), Number(p[1]), p[2]);
                       // Without values there is nothing to aggregate, so the condition fails even
                       // for comparisons that a 0 would satisfy.
                       if (values.empty())
                           return false;
                       return Compare(Number(p[4]), e.EvaluateInt(p[5]),
                                      CTriggerEngine::AggregateValues(Number(p[3]), values));
                   }};
        // Two comparisons are nested. The inner one, p[5] and p[6], decides for each object
        // whether its productivity counts; the outer one, p[0] and p[1], compares the number of
        // objects that did. If two out of three objects pass the inner test, 2 is compared with
        // p[1].
        t[1029] = {7, [](CTriggerEngine& e, const Params& p) {
                       const std::vector<int32> values = IslandProductivities(e, Number(p[2]), Number(p[3]), p[4]);
                       if (values.empty() || Number(p[0]) < 0)
                           return false;
                       int32 count = 0;
                       for (const int32 value : values)
                           count += Compare(Number(p[5]), e.EvaluateInt(p[6]), value) ? 1 : 0;
                       return Compare(Number(p[0]), e.EvaluateInt(p[1]), count);
                   }};
        t[1025] = {5, [](CTriggerEngine& e, const Params& p) {
                       int64 sum = 0;
                       if (const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[4]))
                           for (const int32 id : *islands)
                               if (const CIsland* island = FindIsland(id)) {
                                   const auto [first, second] = island->GetPlayerCounterPair(Number(p[0]));
                                   const int32 which = Number(p[3]);
                                   // The parameter picks the part in reverse order: 1 is the
                                   // second number, 2 the first, anything else both together. A
                                   // pair of 3 and 5 gives 5, 3 and 8.
                                   sum += which == 1 ? second : which == 2 ? first : first + second;
                               }
                       return Compare(Number(p[1]), e.EvaluateInt(p[2]), CWorldManager::ClampToInt32(sum));
                   }};
        // Every combination of the listed wares and levels must have a value other than 0 in every
        // warehouse found. Islands without a warehouse of the player are passed over, and an
        // unknown group passes as a whole.
        t[1032] = {4, [](CTriggerEngine& e, const Params& p) {
                       const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[1]);
                       if (islands == nullptr)
                           return true;
                       const std::vector<int32> wares = CTriggerEngine::ParseIntList(p[2]);
                       const std::vector<int32> levels = CTriggerEngine::ParseIntList(p[3]);
                       for (const int32 id : *islands)
                           if (const CWarehouse* warehouse = FindWarehouse(id, Number(p[0])))
                               for (const int32 a : wares)
                                   for (const int32 b : levels)
                                       if (warehouse->GetLevelWareValue(b, a) == 0)
                                           return false;
                       return true;
                   }};
        t[485] = {2, [](CTriggerEngine&, const Params& p) {
                      CGOPManager* objects = CGOPManager::GetInstance();
                      const int32 island = CTriggerEngine::FindIslandByName(p[0]);
                      for (const int32 fertility : CTriggerEngine::ParseIntList(p[1])) {
                          // Numbers up to 2 are taken as present everywhere. The island is only
                          // needed for higher ones, so a list of nothing but low numbers, or an
                          // empty list, passes even for an unknown island.
                          if (fertility <= 2)
                              continue;
                          if (objects == nullptr || island < 0 || !objects->HasIslandFertility(island, fertility))
                              return false;
                      }
                      return true;
                  }};
        t[486] = {3, [](CTriggerEngine&, const Params& p) {
                      CWorldManager* world = World();
                      const int32 kind = Number(p[0]);
                      const int32 player = Number(p[1]);
                      const bool wanted = Number(p[2]) != 0;
                      // If the claims can not be read, the answer is treated as "nothing free":
                      // the condition holds when that was asked for and fails otherwise.
                      if (world == nullptr || (kind != 0 && kind != 1))
                          return !wanted;
                      // Free means strictly below the total. With 4 of 5 used there is room; with
                      // 5 of 5 there is none, and the condition holds only for p[2] = 0.
                      const bool free = kind == 0 ? world->GetMilitaryClaimUsed(player) < world->GetMilitaryClaimTotal(player)
                                                  : world->GetShipClaimUsed(player) < world->GetShipClaimTotal(player);
                      return free == wanted;
                  }};
        t[488] = {5, [](CTriggerEngine& e, const Params& p) {
                      const int32 kind = Number(p[0]);
                      const int32 player = Number(p[1]);
                      const int32 guid = Number(p[4]);
                      CPropertyDataContainer* asset = GetAssetByGUID(guid);
                      const CPlayer* record = FindPlayer(e, player);
                      CWorldManager* world = World();
                      if (asset == nullptr || record == nullptr || world == nullptr)
                          return false;
                      int64 used = 0;
                      int64 total = 0;
                      int64 need = 0;
                      int32 existing = 0;
                      // Only kind 1 looks at the ships; every other kind counts among the troops.
                      // The reference avoids copying the list and stays valid because the record
                      // is not changed here.
                      const std::vector<int32>& units = kind == 1 ? record->m_Ships : record->m_Troops;
                      for (const int32 hid : units)
                          if (const CHandle* unit = GetHandleByHID(hid); unit && unit->m_GUID == guid)
                              ++existing;
                      // For any other kind used, total and need stay 0, so the projection is 0 and
                      // the condition holds exactly for p[2] = 0. An asset without the matching
                      // data needs no claim.
                      if (kind == 0 || kind == 1) {
                          used = kind == 0 ? world->GetMilitaryClaimUsed(player) : world->GetShipClaimUsed(player);
                          total = kind == 0 ? world->GetMilitaryClaimTotal(player) : world->GetShipClaimTotal(player);
                          if (kind == 0 && asset->GetMilitaryClaimDemand() != nullptr)
                              need = asset->GetMilitaryClaimDemand()->GetMilitaryClaimNeeded();
                          if (kind == 1 && asset->GetShip() != nullptr)
                              need = asset->GetShip()->GetShipClaimNeeded();
                      }
                      // Projects the claims if the player is brought up to p[3] units; those that
                      // exist are subtracted so that only the missing ones are added. With 10
                      // used, 2 existing, a target of 5 and a need of 3, the projection is 10 + 3
                      // * 3 = 19, which fits a total of 20. A target already exceeded adds
                      // nothing, not a negative amount.
                      const int64 projected = used + std::max<int64>(0, e.EvaluateInt(p[3]) - existing) * need;
                      return Number(p[2]) == 0 ? total >= projected : total < projected;
                  }};

        // --- Areas ---
        t[1002] = {5, [](CTriggerEngine& e, const Params& p) {
                       // Both match flags are set, so an object has to have the GUID from p[4] and
                       // the owner from p[0] to be counted.
                       const auto hids = QueryArea(e, p[1], MATCH_GUID | MATCH_OWNER, Number(p[4]), Number(p[0]));
                       return Compare(Number(p[2]), e.EvaluateInt(p[3]), static_cast<int32>(hids.size()));
                   }};
        const auto shipInArea = SConditionEntry {2, [](CTriggerEngine& e, const Params& p) {
            // Checked with count before the ships are collected, so an unknown area fails early
            // and is not created by the lookup.
            if (e.m_AreaContainer.count(p[1]) == 0)
                return false;
            for (const CHandle* ship : PlayerShips(e, Number(p[0])))
                if (AreaContains(e, p[1], ship->m_Position))
                    return true;
            return false;
        }};
        t[1004] = shipInArea;
        t[1030] = shipInArea;
        // The cargo and the place must fit for one and the same ship. Two ships that each meet one
        // half do not satisfy the condition.
        t[1005] = {5, [](CTriggerEngine& e, const Params& p) {
                       for (const CHandle* ship : PlayerShips(e, Number(p[0])))
                           if (Compare(Number(p[1]), e.EvaluateInt(p[2]), CargoOf(ship, Number(p[3]))) &&
                               AreaContains(e, p[4], ship->m_Position))
                               return true;
                       return false;
                   }};
        t[1006] = {4, [](CTriggerEngine& e, const Params& p) {
                       const int32 kind = Number(p[1]);
                       const int32 guid = Number(p[2]);
                       for (const CHandle* ship : PlayerShips(e, Number(p[0]))) {
                           bool holds = false;
                           // Kind 1 looks for a ware in the cargo hold. All other kinds look for
                           // an item, and kind 2 also wants it to be in effect; the same number in
                           // p[2] is thus read as a ware or as an item depending on the kind.
                           if (kind == 1) {
                               holds = CargoOf(ship, guid) > 0;
                           } else if (auto* items = PropertyOf<CPropertyItemContainer>(ship, PROPERTYTYPE_ITEMCONTAINER)) {
                               holds = items->HasItem(guid) && (kind != 2 || ItemInEffect(*items, guid));
                           }
                           if (holds && AreaContains(e, p[3], ship->m_Position))
                               return true;
                       }
                       return false;
                   }};
        t[1024] = {6, [](CTriggerEngine& e, const Params& p) {
                       std::vector<int32> values;
                       const auto hids = QueryArea(e, p[2], MATCH_GUID | MATCH_OWNER, Number(p[0]), Number(p[1]));
                       if (hids.empty())
                           return false;
                       for (const int32 hid : hids) {
                           int32 productivity = 0;
                           // Objects in the area without a productivity are left out and do not
                           // enter the aggregate as 0.
                           if (ProductivityOf(GetHandleByHID(hid), productivity))
                               values.push_back(productivity);
                       }
                       return Compare(Number(p[4]), e.EvaluateInt(p[5]),
                                      CTriggerEngine::AggregateValues(Number(p[3]), values));
                   }};
        t[1026] = {5, [](CTriggerEngine& e, const Params& p) {
                       int32 count = 0;
                       const int32 kind = Number(p[3]);
                       for (const int32 hid : QueryArea(e, p[4], MATCH_OWNER, 0, Number(p[0]))) {
                           const CHandle* object = GetHandleByHID(hid);
                           auto* military = PropertyOf<CPropertyMilitaryObject>(object, PROPERTYTYPE_MILITARYOBJECT);
                           // A unit has to have both properties to count, so military objects
                           // without the army property are ignored.
                           if (military == nullptr || object->GetProperty(PROPERTYTYPE_ARMY) == nullptr)
                               continue;
                           // Kind 0 counts all units, 1 the idle ones, 2 the busy ones. Another
                           // kind counts none, but the 0 is still compared below.
                           if (kind == 0 || (kind == 1 && !military->IsBusy()) || (kind == 2 && military->IsBusy()))
                               ++count;
                       }
                       return Compare(Number(p[1]), e.EvaluateInt(p[2]), count);
                   }};

        // --- Players ---
        t[440] = {3, [](CTriggerEngine&, const Params& p) {
                      CWorldManager* world = World();
                      CQuestManager* quests = world != nullptr ? world->GetQuestManager() : nullptr;
                      const CQuestInstance* quest = quests != nullptr ? quests->FindQuestByGUID(Number(p[0])) : nullptr;
                      if (quest == nullptr)
                          return false;
                      const int32 state = quest->m_QuestState;
                      switch (Number(p[2])) {
                      case 0: {
                          // Only this case also asks for the player; the others look at the quest
                          // alone, so p[1] has no effect on them. State 7 is in this set and is
                          // also what case 4 asks for, so both can hold at once.
                          static const std::set<int32> running {2, 3, 6, 7, 10, 11, 12};
                          return running.count(state) != 0 && quest->HasActivePlayer(Number(p[1]));
                      }
                      case 1:
                          return state == 4;
                      case 2:
                          return state == 5;
                      case 3:
                          // Reads a flag of the quest, not its state, and can therefore hold
                          // alongside any of the other cases.
                          return !quest->m_AllowedToFinishQuest;
                      case 4:
                          return state == 7;
                      default:
                          return false;
                      }
                  }};
        t[103] = {2, [](CTriggerEngine& e, const Params& p) {
                      const CPlayer* record = FindPlayer(e, Number(p[0]));
                      return record != nullptr && record->HasFoundPlayer(Number(p[1]));
                  }};
        // These three ids share one test and differ only in the number of the player counter they
        // read.
        t[411] = {2, [](CTriggerEngine& e, const Params& p) { return PlayerCounterAtLeast(e, p, 10); }};
        t[441] = {2, [](CTriggerEngine& e, const Params& p) { return PlayerCounterAtLeast(e, p, 5); }};
        t[470] = {2, [](CTriggerEngine& e, const Params& p) { return PlayerCounterAtLeast(e, p, 4); }};
        t[487] = {2, [](CTriggerEngine& e, const Params& p) {
                      const CPlayer* record = FindPlayer(e, Number(p[0]));
                      // The size is cast to a signed number so that a negative threshold compares
                      // as expected. Unsigned, -1 would become a huge number and the condition
                      // would fail instead of hold.
                      return record != nullptr && static_cast<int32>(record->m_UsedItems.size()) >= Number(p[1]);
                  }};
        t[1009] = {4, [](CTriggerEngine& e, const Params& p) {
                       const CPlayer* record = FindPlayer(e, Number(p[0]));
                       const int32 resource = Number(p[3]);
                       // Only the resource numbers 0 to 2 are let through to GetResource; others
                       // fail, even if the comparison would accept a 0.
                       if (record == nullptr || resource < 0 || resource > 2)
                           return false;
                       return Compare(Number(p[1]), e.EvaluateInt(p[2]),
                                      CWorldManager::ClampToInt32(record->GetResource(resource)));
                   }};
        t[1028] = {3, [](CTriggerEngine& e, const Params& p) {
                       const CPlayer* record = FindPlayer(e, Number(p[0]));
                       const std::set<int32>* islands = FindEntry(e.m_IslandContainer, p[1]);
                       if (record == nullptr || islands == nullptr)
                           return false;
                       // An entry other than 0 and 1 keeps the type of the entry before it.
                       int32 type = 0;
                       for (const int32 entry : CTriggerEngine::ParseIntList(p[2])) {
                           // The script's 0 and 1 become the types 1 and 2, which leaves 0 free to
                           // mean "no type yet". For the list 5, 1, 7 the 5 is skipped, the 1
                           // tests type 2 and the 7 tests type 2 again.
                           if (entry == 0 || entry == 1)
                               type = entry + 1;
                           if (type == 0)
                               continue;
                           for (const int32 id : *islands)
                               if (record->HasCataclysmOnIsland(type, id))
                                   return true;
                       }
                       return false;
                   }};
        t[1035] = {4, [](CTriggerEngine& e, const Params& p) {
                       CWorldManager* world = World();
                       return world != nullptr &&
                              Compare(Number(p[1]), e.EvaluateInt(p[2]), world->GetGuidCount(Number(p[0]), Number(p[3])));
                   }};
        t[1410] = {3, [](CTriggerEngine& e, const Params& p) {
                       const CPlayer* record = FindPlayer(e, Number(p[0]));
                       return record != nullptr && record->GetTreatyStatus(Number(p[1])) == Number(p[2]);
                   }};
        const auto blockedTry = SConditionEntry {2, [](CTriggerEngine& e, const Params& p) {
            // Keyed by player, with the wares as the inner set. FindEntry only looks, so testing a
            // player without a record leaves the container as it was.
            const std::set<int32>* wares = FindEntry(e.m_blockedPurchaseTries, Number(p[0]));
            return wares != nullptr && wares->count(Number(p[1])) != 0;
        }};
        t[1015] = blockedTry;
        t[1016] = blockedTry;
        t[1019] = {2, [](CTriggerEngine& e, const Params& p) {
                       const std::set<int32>& wares = e.m_newFlotsams[Number(p[0])];
                       for (const int32 ware : CTriggerEngine::ParseIntList(p[1]))
                           if (wares.count(ware) != 0)
                               return true;
                       return false;
                   }};
        t[1031] = {2, [](CTriggerEngine& e, const Params& p) {
                       const std::set<int32>* wares = FindEntry(e.m_newFlotsams, Number(p[0]));
                       return wares != nullptr && wares->count(Number(p[1])) != 0;
                   }};
        t[1033] = {1, [](CTriggerEngine& e, const Params& p) { return e.m_TickObjects.count(Number(p[0])) != 0; }};
        t[1034] = {0, [](CTriggerEngine& e, const Params&) {
                       // The set holds GUIDs, not handle ids, so each is resolved to its asset. An
                       // object counts as a ship if its asset carries ship data; unknown GUIDs are
                       // passed over.
                       for (const int32 guid : e.m_TickObjects)
                           if (const CPropertyDataContainer* asset = GetAssetByGUID(guid); asset && asset->GetShip())
                               return true;
                       return false;
                   }};
        t[412] = {0, [](CTriggerEngine&, const Params&) {
                      for (const CPlayerInfo& info : g_GameCreateParameters.GetPlayerInfos())
                          if (info.m_Type == 2)
                              return true;
                      return false;
                  }};
        t[1011] = {0, [](CTriggerEngine& e, const Params&) {
                       const CGameEngine* game = Game(e);
                       const CThirdMessageList* list = game != nullptr ? game->GetThirdMessageList() : nullptr;
                       return list != nullptr && list->GetMessageCount() > 0;
                   }};
        t[1027] = {0, [](CTriggerEngine&, const Params&) {
                       const CWorldManager* world = World();
                       return world != nullptr && world->IsMilitaryWatchTriggered();
                   }};

        // --- GUI, keys and camera ---
        t[250] = {1, [](CTriggerEngine& e, const Params& p) {
                      return KeyMatches(e, CKeyDef(static_cast<uint32>(Number(p[0]))));
                  }};
        // Goes by the menu entry rather than a fixed key, as id 250 does: the number is first
        // resolved to the key assigned to it. A number without a key fails before the last key is
        // read.
        t[1010] = {1, [](CTriggerEngine& e, const Params& p) {
                       CKeyDef key;
                       if (!CTriggerEngine::FindMenuKey(Number(p[0]), key))
                           return false;
                       return KeyMatches(e, key);
                   }};
        t[1404] = {1, [](CTriggerEngine&, const Params& p) {
                       // Scripts refer to these windows by position, so the order is part of the
                       // script format. New names belong at the end; inserting one earlier would
                       // shift the meaning of every later number.
                       static const char* const names[] = {"BUILDMENU",
                                                           "STRATEGYMAP",
                                                           "FULLSCREEN_DIALOGS_MENU",
                                                           "QUESTMENU",
                                                           "MARKETPLACE_DETAILS",
                                                           "MARKETPLACE_PYRAMID",
                                                           "OBJECTMENU_SHIP",
                                                           "OBJECTMENU_WAREHOUSE",
                                                           "WHSEMENU_ITEMS_PANEL",
                                                           "WHSEMENU_PASSIVETRADE_PANEL",
                                                           "WAREHOUSEMENU_WARES_PANEL",
                                                           "OBJECTMENU_MANUFACTORY"};
                       const int32 index = Number(p[0]);
                       // The bound 12 is the number of names above and has to grow with the list.
                       const char* name = index >= 0 && index < 12 ? names[index] : "";
                       const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
                       return window != nullptr && window->IsVisible(true);
                   }};
        t[280] = {-1, [](CTriggerEngine& e, const Params& p) {
                      // The entry's -1 switches off the general count check, so this test protects
                      // both p[0] and p[1] below.
                      if (p.size() < 2)
                          return false;
                      const CCameraControl* camera = e.GetCameraControl();
                      if (camera == nullptr)
                          return false;
                      // The wildcard is recognised in any letter case and turns the question from
                      // one named sequence to whatever the camera is doing.
                      const bool any = p[0].CompareNoCaseStr("<Any>") == 0;
                      switch (Number(p[1])) {
                      case 0:
                          return any ? camera->IsRunning() : camera->IsSequenceRunning(p[0].GetString());
                      // The codes 1 and 2 ask the same question here, so a script can use either
                      // to test for a held camera.
                      case 1:
                      case 2:
                          return any ? camera->IsHeld() : camera->IsSequenceHeld(p[0].GetString());
                      default:
                          return false;
                      }
                  }};
        return t;
    }();
    return table;
}

} // namespace

// --- Shared world readings ---------------------------------------------------------------------------

namespace TriggerWorld
{

// An object without a cargo hold counts as carrying nothing, which lets callers add up mixed
// groups without testing each member first.
int32 CargoOf(const CBaseObject* object, int32 ware)
{
    auto* cargo = PropertyOf<CPropertyTransport>(object, PROPERTYTYPE_TRANSPORT);
    return cargo != nullptr ? cargo->GetAmountOf(ware, 0) : 0;
}

bool HoldsItem(const CBaseObject* object, int32 item)
{
    auto* items = PropertyOf<CPropertyItemContainer>(object, PROPERTYTYPE_ITEMCONTAINER);
    return items != nullptr && items->HasItem(item);
}

// The result is written only on success; on false the caller's variable keeps its old content, so
// the return value has to be checked first. The figure itself is what UpdateStatusIcon returns,
// not a stored field, which is why the object is not taken as const.
bool ProductivityOf(CBaseObject* object, int32& productivity)
{
    auto* production = object != nullptr ? dynamic_cast<CPropertyProduction*>(object->GetProductionProperty()) : nullptr;
    if (production == nullptr)
        return false;
    productivity = production->UpdateStatusIcon();
    return true;
}

// Writes value only on success, like ProductivityOf. In percent the result is rounded down: a
// share of 5050 gives 505000 / 10000 = 50, and 9999 gives 99, so 100 is reached only at a full
// 10000.
bool HitpointsOf(const CBaseObject* object, bool percent, int32& value)
{
    auto* hitpoints = PropertyOf<CPropertyHitpoints>(object, PROPERTYTYPE_HITPOINTS);
    if (hitpoints == nullptr)
        return false;
    // The share is kept in 1/10000 of the maximum.
    value = percent ? hitpoints->GetShare() * 100 / 10000 : hitpoints->GetHitpoints();
    return true;
}

} // namespace TriggerWorld

// --- The engine's operation --------------------------------------------------------------------------

bool CTriggerEngine::IsConditionKnown(int32 id) { return Conditions().count(id) != 0; }

// Looks the id up, checks the count and hands over to the test. The answer false can also mean a
// null condition, an unknown id or too few parameters; IsConditionKnown is the way to tell an
// unknown id from a condition that does not hold.
bool CTriggerEngine::TestCondition(CCondition* condition)
{
    if (condition == nullptr)
        return false;
    const auto found = Conditions().find(condition->m_iID);
    if (found == Conditions().end())
        return false;
    const SConditionEntry& entry = found->second;
    // A short line reads nothing past its end and fails.
    if (entry.m_Params >= 0 && static_cast<int32>(condition->m_arrayParameter.size()) < entry.m_Params)
        return false;
    // From here on the test may read p[0] up to the declared count without checking. Entries with
    // -1 arrive with any number of parameters, even none.
    return entry.m_Test(*this, condition->m_arrayParameter);
}
