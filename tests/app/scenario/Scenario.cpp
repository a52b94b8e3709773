// quor_scenario: runs a level through the program's real start-up and frame
// loop, headless, on a manual clock that moves 100 ms per frame, so the
// game runs as fast as the machine allows, for a number of game minutes;
// then prints what the world holds. Test code for checks of the running
// game ("the computer player has built at least N buildings after 20
// minutes"), not a feature of the game.
//
// usage: quor_scenario LEVEL MINUTES [SAVEGAME] [--commands FILE]
//                      [--report-at MINUTE]... [--draw-every N]
//   run from a game folder (a copy of game/); LEVEL is the level or
//   savegame file as the program's /level names it. SAVEGAME: the game is
//   also written there as a savegame at the end.
//   --commands: a scripted local player (see below).
//   --report-at: the player and quest lines also at that minute, each
//   line led by "at MINUTE ".
//   --draw-every: only every N-th frame is drawn (the game ticks in every
//   frame as before; the picture is not what these runs look at).
// Output: one line per active player
//   "player ID gold G residents L0,L1,... buildings B ships S units U produced P
//    groups SG landunits LU routes R served RS stock K"
// (produced: kilograms the player's producers made and still hold in their
// stores; the game records no production statistic; groups: the computer
// player's ship groups with a ship; landunits: land military units; routes:
// trade routes with a ship, and the computer player's transport routes of
// two stops or more that one of its ships sails; served: those of them whose
// ship has traded at one of their stops, or, for a transport route, whose
// ship had its hold unloaded and loaded at the Kontor of a stop; stock: kilograms
// of goods in the city store of its main island, where its producers'
// carriers bring what they made), a line per active player
//   "quests ID started S finished F failed X"
// (the player's own part: quests it was called into, solved, failed), a
// line per active player with a main island
//   "supply ID L0,L1,..."
// (per resident level the share in percent of its needs that the city's
// store met at the last demand round there),
// a line per active player
//   "goods ID WARE:K ..."
// (the wares in the city store of its main island with their kilograms,
// by ware name),
//   "houses P island I charges C automatic A GUID:N ..."
// (the local player's residences by GUID on each island where he has any,
// the island's upgrade charges of the peasants and its upgrade mode),
// then "refusal REASON text T words W" (the last floating message the
// local player was shown: REASON is the cost of a build it names, "money",
// "honour", "goods" or "claim", "other" for another text and "none" without
// one; W is 1 when the bundled texts hold its words),
// then "ticks N", "checksum C" (the tick checksum counter after the last
// tick) and "digest D" (FNV-1a of the "save" section's text without what
// is not the world's: the script files' copy times and the profile that
// started the game). Exit status 0 when the game ran the minutes.
//
// The commands file: one command a line, "MINUTE WORD ARGS..." ('#' starts a
// comment). At the end of the first tick at or after the minute each
// command is posted as the local player's GUI posts it, into the lock-step's
// command queue; the game checks and carries it out (or refuses it) a few
// ticks later. Positions are world tiles (fractions allowed); OBJECT is a
// name the map gives an object, or "kontor:PLAYER:ISLAND" for a player's
// warehouse on an island.
//   build GUID X Z [DEGREES]          place a building (charged, as a click does)
//   street GUID X0 Z0 X1 Z1           lay a street over tile centres, along x, then z
//   move OBJECT X Z                   send a ship or unit there
//   load OBJECT KONTOR WARE AMOUNT SLOT   load from one's warehouse in reach
//   unload OBJECT KONTOR SLOT AMOUNT  unload a hold into one's warehouse
//   trade OBJECT PARTNER WARE AMOUNT  buy (amount > 0) or sell at a partner
//   route create                      a new trade route (ids count from 1)
//   route stop ROUTE AFTER OBJECT     a stop at the object after waypoint AFTER
//   route ware ROUTE WAYPOINT SLOT WARE AMOUNT DIRECTION
//   route ship OBJECT ROUTE           the ship sails the route
//   quest OWNER GUID                  accept the quest talk of the owner
//   tax ISLAND LEVEL PERCENT          let the house portrait's tax screw go
//                                     at the value (Shift held) for the
//                                     level's houses
//   select OBJECT                     select the object as a left click on it
//                                     does (the camera goes to it first)
//   key down|up shift                 press or let go the shift key
//   click ELEMENT                     a left click on the middle of the named
//                                     GUI element once it shows
// OBJECT may also be "first:GUID:PLAYER", the player's object of that kind
// with the lowest HID. select, key and click are the local player's input, not
// posted commands: they go through the window's input between frames.
// A command that names what the world does not hold ends the run with
// status 8.
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Game/ThirdMessageList.h"
#include "engine/base/EnumNames.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/KIEngine/AIPlayerInterface/AITransportManager.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/MyCmd.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/info/HousePortraitMenu.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include "tests/app/SaveDigest.h"
#include "tests/app/WindowInputSupport.h"
#include "tests/platform/ManualClock.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Frames the start may take before the game runs.
constexpr int32 kStartFrames = 2000;
constexpr int32 kTickMs = 100;
constexpr int64 kTile = 4096;
constexpr int32 kCmdGroupMove = 0x70000020;
constexpr int32 kCmdRouteStop = 0x70000021;
constexpr int32 kCmdRouteCreate = 0x70000023;
constexpr int32 kCmdRouteWare = 0x70000028;
constexpr int32 kCmdAcceptQuest = 0x7000001E;

class CScenarioApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;

    // A frame as RunFrame runs it, without drawing: the queue swap, the game
    // and GUI jobs' steps and the window's messages (true when the quit
    // message came).
    bool RunFrameUndrawn()
    {
        CMainControl* control = g_MainControl;
        CMainFrame* frame = g_MainFrame;
        if (frame == nullptr || !frame->m_Active)
            return RunFrame();
        control->SwapRenderQueues();
        m_GameJob->SignalStart();
        m_GUIJob->SignalStart();
        m_GameJob->RunStep();
        m_GUIJob->RunStep();
        m_GUIJob->WaitDone();
        return frame->PumpMessages(m_Accelerators);
    }
};

struct SPlayerCounts {
    int32 m_Buildings = 0;
    int32 m_Ships = 0;
    int32 m_Units = 0;
    int32 m_LandUnits = 0;
    int64 m_Stored = 0;
};

template <class... TArgs>
std::string Format(const char* format, TArgs... args)
{
    char line[512];
    std::snprintf(line, sizeof(line), format, args...);
    return line;
}

std::vector<CBaseObject*> WorldObjects(CWorldManager& world)
{
    std::vector<CBaseObject*> objects;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        world.GetObjectsInRect(index, RECT {0, 0, world.GetWidth(), world.GetHeight()}, objects);
    return objects;
}

std::map<int32, SPlayerCounts> CountObjects(CWorldManager& world)
{
    std::map<int32, SPlayerCounts> counts;
    for (CBaseObject* object : WorldObjects(world)) {
        SPlayerCounts& count = counts[object->m_PlayerID];
        for (const int32 type : {PROPERTYTYPE_FARM, PROPERTYTYPE_FACTORY})
            if (const auto* production = dynamic_cast<const CPropertyProduction*>(object->GetProperty(type))) {
                count.m_Stored += production->m_Goods;
                break;
            }
        if (object->GetProperty(PROPERTYTYPE_BUILDING)) {
            ++count.m_Buildings;
        } else if (object->GetProperty(PROPERTYTYPE_SHIP)) {
            ++count.m_Ships;
        } else if (object->GetProperty(PROPERTYTYPE_MILITARYOBJECT) || object->GetProperty(PROPERTYTYPE_WALKING)) {
            ++count.m_Units;
            if (object->GetProperty(PROPERTYTYPE_MILITARYOBJECT) && object->GetProperty(PROPERTYTYPE_WALKING))
                ++count.m_LandUnits;
        }
    }
    return counts;
}

// The computer player's ship groups that hold a ship; 0 for a human.
int32 CountShipGroups(int32 player)
{
    const CAIComputer* computer = AIFleet::ComputerOf(player);
    int32 groups = 0;
    if (computer)
        for (const auto& [id, group] : computer->m_ShipGroupManager.m_ShipGroups)
            groups += group.GetShipCount() > 0 ? 1 : 0;
    return groups;
}

// A stop of a computer player's transport route is served when the route's
// ship has its cargo unloaded there and the stop's wares loaded: seen as the
// hold of a ship on the route changing while it lies at the Kontor of one of
// the route's stops. The routes (player, trade route number) of such a
// change, taken at the end of every tick.
class CServedStops
{
public:
    void Observe(CWorldManager& world)
    {
        for (int32 id = 0; id < CGameEngine::kPlayerCount; ++id) {
            const CAIComputer* computer = AIFleet::ComputerOf(id);
            if (!computer)
                continue;
            const CAITransportManager& transport = computer->m_TransportManager;
            for (const AIShipEntry& entry : transport.GetShipList()) {
                const CHandle* ship = GetHandleByHID(entry.m_HID, &world);
                const auto* cargo =
                    ship ? dynamic_cast<const CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
                if (!cargo)
                    continue;
                const int32 hold = cargo->GetGoodsTotal();
                const auto last = m_Holds.find(entry.m_HID);
                const bool changed = last != m_Holds.end() && last->second != hold;
                m_Holds[entry.m_HID] = hold;
                const CAIRouteRecord* route = nullptr;
                for (int32 index = 0; entry.m_TradeRouteID >= 0 && !route && transport.GetRouteAt(index); ++index)
                    if (transport.GetRouteAt(index)->m_TradeRouteID == entry.m_TradeRouteID)
                        route = transport.GetRouteAt(index);
                if (changed && route && AtStop(world, id, *route, *ship))
                    m_Served.insert({id, entry.m_TradeRouteID});
            }
        }
    }
    bool Served(int32 player, int32 route) const { return m_Served.count({player, route}) != 0; }

private:
    // Within reach of the player's Kontor on one of the route's stop islands.
    static bool AtStop(CWorldManager& world, int32 player, const CAIRouteRecord& route, const CHandle& ship)
    {
        constexpr int64 kReach = 12 * kTile;
        for (const AIRouteStop& stop : route.m_Stops) {
            const CIsland* island = world.GetIsland(stop.m_Island);
            const CHandle* kontor = island ? GetHandleByHID(island->GetWarehouseHID(player), &world) : nullptr;
            if (!kontor)
                continue;
            const int64 dx = (kontor->m_Position.m_x - ship.m_Position.m_x) / kTile;
            const int64 dz = (kontor->m_Position.m_z - ship.m_Position.m_z) / kTile;
            if (dx * dx + dz * dz <= (kReach / kTile) * (kReach / kTile))
                return true;
        }
        return false;
    }
    std::map<int32, int32> m_Holds;
    std::set<std::pair<int32, int32>> m_Served;
};

CServedStops g_ServedStops;

// The computer player's transport routes of two stops or more that one of
// its ships sails, and those of them with a served stop.
void CountComputerRoutes(int32 playerId, int32& routes, int32& served)
{
    const CAIComputer* computer = AIFleet::ComputerOf(playerId);
    if (!computer)
        return;
    const CAITransportManager& transport = computer->m_TransportManager;
    for (int32 index = 0; const CAIRouteRecord* route = transport.GetRouteAt(index); ++index) {
        const auto sailed = [&](const AIShipEntry& ship) { return ship.m_TradeRouteID == route->m_TradeRouteID; };
        if (route->m_Stops.size() < 2 || route->m_TradeRouteID < 0 ||
            std::none_of(transport.GetShipList().begin(), transport.GetShipList().end(), sailed))
            continue;
        ++routes;
        served += g_ServedStops.Served(playerId, route->m_TradeRouteID) ? 1 : 0;
    }
}

// Routes with a ship, and those of them whose ship has traded at one of
// their stops (the ship keeps what it moved at each stop it served).
void CountRoutes(const CPlayer& player, int32& routes, int32& served)
{
    routes = 0;
    served = 0;
    for (const CTradeRoute& route : player.m_tradeRouteManager.m_TradeRoutes) {
        if (route.m_Ships.empty())
            continue;
        ++routes;
        bool any = false;
        for (const int32 hid : route.m_Ships) {
            const CHandle* ship = GetHandleByHID(hid);
            const auto* property = ship ? dynamic_cast<const CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
            if (!property || property->m_tradeRouteID != route.m_id)
                continue;
            for (const CTradeRouteWaypoint& stop : route.m_Waypoints)
                if (stop.IsStop() && property->m_tradedWaresInSlot.count(stop.GetTarget(true)) != 0)
                    any = true;
        }
        served += any ? 1 : 0;
    }
}

// The HID of "first:GUID:PLAYER": the player's object of that kind with
// the lowest HID; -1 when there is none.
int32 FirstOfKind(CWorldManager& world, const std::string& name)
{
    int32 guid = 0;
    int32 player = -1;
    if (std::sscanf(name.c_str(), "first:%d:%d", &guid, &player) != 2)
        return -1;
    int32 hid = -1;
    for (CBaseObject* object : WorldObjects(world))
        if (object->m_GUID == guid && object->m_PlayerID == player && (hid < 0 || object->m_ID < hid))
            hid = object->m_ID;
    return hid;
}

// The HID of an OBJECT of the commands; -1 when the world holds none.
int32 ObjectHID(CWorldManager& world, const std::string& name)
{
    if (name.rfind("kontor:", 0) == 0) {
        int32 player = -1;
        int32 islandId = -1;
        if (std::sscanf(name.c_str(), "kontor:%d:%d", &player, &islandId) != 2)
            return -1;
        const CIsland* island = world.GetIsland(islandId);
        return island ? island->GetWarehouseHID(player) : -1;
    }
    if (name.rfind("first:", 0) == 0)
        return FirstOfKind(world, name);
    return world.FindObjectByName(CZQString(name.c_str()));
}

struct SQuestCounts {
    int32 m_Started = 0;
    int32 m_Finished = 0;
    int32 m_Failed = 0;
};

// The player's own part in a quest: the participant record while it
// stands (it holds no state of its own until the player's part moves on),
// else the solver the quest keeps; a player in neither took no part.
int32 OwnQuestState(const CQuestInstance& quest, int32 player)
{
    if (const auto found = quest.m_PlayerData.find(player); found != quest.m_PlayerData.end())
        return found->second.m_QuestState != QuestState::Idle ? found->second.m_QuestState : quest.m_QuestState;
    const bool solved = quest.m_QuestState == QuestState::Solved || quest.m_QuestState == QuestState::RewardPending;
    return solved && quest.m_LastReachedPlayerID == player ? quest.m_QuestState : QuestState::Idle;
}

// Over every owner's pool: the quests in which the player has gone past
// the offer.
SQuestCounts CountQuests(CWorldManager& world, int32 player)
{
    SQuestCounts counts;
    const CQuestManager* quests = world.GetQuestManager();
    for (int32 owner = 0; quests && owner < CGameEngine::kPlayerCount; ++owner) {
        const CQuestPool* pool = quests->GetPool(owner);
        if (!pool)
            continue;
        for (const auto& quest : pool->GetQuests()) {
            const int32 state = quest ? OwnQuestState(*quest, player) : QuestState::Idle;
            const bool solved = state == QuestState::Solved || state == QuestState::RewardPending;
            const bool called = quest && quest->GetCallCount(player) > 0;
            counts.m_Started += called || state == QuestState::Running || solved || state == QuestState::Failed ? 1 : 0;
            counts.m_Finished += solved ? 1 : 0;
            counts.m_Failed += state == QuestState::Failed ? 1 : 0;
        }
    }
    return counts;
}

// The player and quest lines, each led by the prefix.
std::string PlayerLines(CGameEngine& engine, const std::string& prefix)
{
    std::string report;
    std::string quests;
    std::string features;
    std::string supply;
    std::string goods;
    CWorldManager& world = *engine.GetWorldManager();
    const std::map<int32, SPlayerCounts> counts = CountObjects(world);
    for (int32 id = 0; id < CGameEngine::kPlayerCount; ++id) {
        CPlayer* player = engine.GetPlayer(id);
        if (player == nullptr || !player->IsActive())
            continue;
        std::string residents;
        for (int32 level = 0; level < kPopulationLevelCount; ++level)
            residents += (level ? "," : "") + std::to_string(world.GetResidentCountOfLevel(id, level));
        const auto found = counts.find(id);
        const SPlayerCounts count = found == counts.end() ? SPlayerCounts() : found->second;
        int32 routes = 0;
        int32 served = 0;
        CountRoutes(*player, routes, served);
        CountComputerRoutes(id, routes, served);
        const CIsland* home = world.GetIsland(world.GetPlayerMainIsland(id));
        const CWarehouse* city = home ? home->GetWarehouse(id) : nullptr;
        long long stock = 0;
        std::string wares;
        for (int32 product = 1; city && product < kProductCount; ++product) {
            stock += city->GetStock(product);
            if (city->GetStock(product) > 0)
                wares += Format(" %s:%lld", ProductToName(product), static_cast<long long>(city->GetStock(product)));
        }
        goods += prefix + Format("goods %d%s\n", id, wares.c_str());

        report += prefix + Format("player %d gold %lld residents %s buildings %d ships %d units %d produced %lld "
                                  "groups %d landunits %d routes %d served %d stock %lld honour %lld\n",
                                  id, static_cast<long long>(player->GetResource(0)), residents.c_str(),
                                  count.m_Buildings, count.m_Ships, count.m_Units,
                                  static_cast<long long>(count.m_Stored), CountShipGroups(id), count.m_LandUnits,
                                  routes, served, stock, static_cast<long long>(player->GetResource(1)));
        // The features the player bought with honour, in the order bought.
        std::string bought;
        for (const int32 guid : player->HonorAchievementGUIDs)
            bought += Format(" %d", guid);
        features += prefix + Format("features %d%s\n", id, bought.c_str());
        const SQuestCounts quest = CountQuests(world, id);
        quests += prefix + Format("quests %d started %d finished %d failed %d\n", id, quest.m_Started,
                                  quest.m_Finished, quest.m_Failed);
        if (const CIsland* island = world.GetIsland(world.GetPlayerMainIsland(id))) {
            std::string levels;
            for (int32 level = 0; level < kPopulationLevelCount; ++level)
                levels += (level ? "," : "") +
                          std::to_string(island->GetLevelValue(CIsland::LEVEL_GOODS_SUPPLY_QUOTE, id, level));
            supply += prefix + Format("supply %d %s\n", id, levels.c_str());
        }
    }
    return report + quests + supply + features + goods;
}

// What the map brought beside the players: objects with a resource (veins,
// deposits, fertile ground) and the natives' buildings.
std::string WorldLine(CGameEngine& engine)
{
    int32 resources = 0;
    int32 natives = 0;
    for (CBaseObject* object : WorldObjects(*engine.GetWorldManager())) {
        resources += object->GetProperty(PROPERTYTYPE_RESOURCE) ? 1 : 0;
        const CPlayer* owner = object->m_PlayerID >= 0 && object->m_PlayerID < CGameEngine::kPlayerCount
                                   ? engine.GetPlayer(object->m_PlayerID)
                                   : nullptr;
        // Native settlements stand for player 15, the map's own party.
        const bool nativeOwner = (owner && owner->IsNativeParty()) || object->m_PlayerID == 15;
        natives += nativeOwner && object->GetProperty(PROPERTYTYPE_BUILDING) ? 1 : 0;
    }
    return Format("world resources %d natives %d\n", resources, natives);
}

// The last floating message the local player was shown: which cost of a
// build it names (by the balancing's table of refusal texts) and whether the
// bundled texts hold its words.
std::string RefusalLine(CGameEngine& engine)
{
    static const char* const kReasons[] = {"payable", "money", "honour", "goods", "claim"};
    const CIngameMessageFrame* frame = engine.GetIngameMessageFrame();
    const int32 text = frame ? frame->GetLastTextId() : 0;
    const char* reason = "other";
    for (int32 i = 0; g_pGUIBalancing && i < 5; ++i)
        if (text > 0 && g_pGUIBalancing->GetBuildingUnpayableText(i) == text)
            reason = kReasons[i];
    CZQStringW words;
    CGUICore* gui = CGUICore::GetInstance();
    const bool found = text > 0 && gui && gui->GetTextEngine() &&
                       gui->GetTextEngine()->FindText(static_cast<uint32>(text), words) && words.GetLength() > 0;
    return Format("refusal %s text %d words %d\n", text > 0 ? reason : "none", text, found ? 1 : 0);
}

// The local player's residences by GUID on each island where he has any,
// with the island's upgrade charges of the peasants and its upgrade mode.
std::string HouseLines(CGameEngine& engine)
{
    std::string report;
    const int32 player = engine.m_CurPlayerID;
    CWorldManager& world = *engine.GetWorldManager();
    for (const auto& [id, island] : world.GetIslands()) {
        std::map<int32, int32> guids;
        for (const int32 hid : island->GetBuildingList(CIsland::CATEGORY_RESIDENCE, player))
            if (const CHandle* house = GetHandleByHID(hid, &world))
                ++guids[house->m_GUID];
        if (guids.empty())
            continue;
        report += Format("houses %d island %d charges %d automatic %d", player, id, island->GetUpgradeCharges(player, 7),
                         island->GetAutomaticUpgrade(player) ? 1 : 0);
        for (const auto& [guid, count] : guids)
            report += Format(" %d:%d", guid, count);
        report += "\n";
    }
    return report;
}

// The third parties' messages waiting for the local player: how many, and
// the kind of the one in front (-1 without one).
std::string MessageLine(CGameEngine& engine, const std::string& prefix)
{
    const CThirdMessageList* list = engine.GetThirdMessageList();
    const CThirdMessage* current = list ? list->GetCurrentMessage() : nullptr;
    return prefix + Format("messages %d front %d\n", list ? list->GetMessageCount() : 0,
                           current ? current->m_ThirdPartyTrigger : -1);
}

std::string Report(CGameEngine& engine)
{
    CWorldManager& world = *engine.GetWorldManager();
    std::string report = PlayerLines(engine, "") + HouseLines(engine) + WorldLine(engine) + MessageLine(engine, "");
    report += RefusalLine(engine);
    report += Format("ticks %d\n", world.GetTickCounter());
    report += Format("checksum %d\n", engine.GetCheckSumCounter().GetValue());
    std::string text;
    const std::string scratch = (fs::temp_directory_path() / ("quor_scenario_" + std::to_string(::getpid()) + ".sww")).string();
    const bool read = QuorTest::ReadSaveSection(world, scratch, text);
    std::error_code ignored;
    fs::remove(scratch, ignored);
    report += read ? Format("digest %016" PRIx64 "\n", QuorTest::TextDigest(QuorTest::WorldState(text)))
                   : std::string("digest unknown\n");
    return report;
}

// --- The scripted local player ----------------------------------------------------

struct SCommand {
    int32 m_Line = 0;
    int32 m_Minute = 0;
    std::vector<std::string> m_Words;
};

bool ReadCommands(const std::string& file, std::vector<SCommand>& commands)
{
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    std::string text;
    for (int32 number = 1; std::getline(in, text); ++number) {
        text = text.substr(0, text.find('#'));
        std::istringstream line(text);
        SCommand command;
        command.m_Line = number;
        std::string word;
        while (line >> word)
            command.m_Words.push_back(word);
        if (command.m_Words.empty())
            continue;
        char* end = nullptr;
        const long minute = std::strtol(command.m_Words.front().c_str(), &end, 10);
        if (*end != 0 || minute < 0 || minute > 24 * 60 || command.m_Words.size() < 2) {
            std::fprintf(stderr, "%s:%d: MINUTE COMMAND ARGS... expected\n", file.c_str(), number);
            return false;
        }
        command.m_Minute = static_cast<int32>(minute);
        command.m_Words.erase(command.m_Words.begin());
        commands.push_back(command);
    }
    return true;
}

// Turns a command's words into the record the GUI would post, reading the
// world the way the GUI does (names, positions, the warehouse in view).
class CCommandEncoder
{
public:
    CCommandEncoder(CGameEngine& engine, const SCommand& command)
        : m_World(*engine.GetWorldManager()), m_Command(command), m_Player(engine.m_CurPlayerID)
    {
    }

    // The records to post; false (with the reason on stderr) when the words
    // do not make a command or name what the world does not hold.
    bool Encode(std::vector<std::vector<int32>>& records)
    {
        const std::string& word = m_Command.m_Words[0];
        if (word == "build")
            return Build(records);
        if (word == "street")
            return Street(records);
        if (word == "move")
            return Move(records);
        if (word == "load" || word == "unload")
            return Load(records, word == "load");
        if (word == "trade")
            return Trade(records);
        if (word == "route")
            return Route(records);
        if (word == "quest")
            return Quest(records);
        if (word == "tax")
            return Tax(records);
        return Fail("unknown command");
    }

private:
    bool Fail(const char* why) const
    {
        std::fprintf(stderr, "commands line %d (%s): %s\n", m_Command.m_Line, m_Command.m_Words[0].c_str(), why);
        return false;
    }
    bool Count(size_t least, size_t most) const
    {
        return m_Command.m_Words.size() >= least + 1 && m_Command.m_Words.size() <= most + 1;
    }
    bool Int(size_t index, int32& value) const
    {
        char* end = nullptr;
        const long parsed = std::strtol(m_Command.m_Words[index].c_str(), &end, 10);
        value = static_cast<int32>(parsed);
        return *end == 0;
    }
    // Whole numbers from the word at first on, one a value.
    bool Ints(size_t first, std::initializer_list<int32*> values) const
    {
        for (int32* value : values)
            if (!Int(first++, *value))
                return false;
        return true;
    }
    // Tiles (fractions allowed) to world units.
    bool Tiles(size_t index, int64& value) const
    {
        char* end = nullptr;
        const double parsed = std::strtod(m_Command.m_Words[index].c_str(), &end);
        value = static_cast<int64>(std::llround(parsed * static_cast<double>(kTile)));
        return *end == 0 && parsed >= 0;
    }
    bool Object(size_t index, int32& hid) const
    {
        hid = ObjectHID(m_World, m_Command.m_Words[index]);
        return hid > 0 && GetHandleByHID(hid, &m_World) != nullptr;
    }

    bool Build(std::vector<std::vector<int32>>& records)
    {
        int32 guid = 0;
        int64 x = 0;
        int64 z = 0;
        int32 degrees = 0;
        if (!Count(3, 4) || !Int(1, guid) || !Tiles(2, x) || !Tiles(3, z) || (Count(4, 4) && !Int(4, degrees)))
            return Fail("build GUID X Z [DEGREES]");
        const int64 direction = static_cast<int64>(((degrees % 360) + 360) % 360) * (kFixedDegrees360 / 360);
        CFixedVector3 position(x, 0, z);
        m_World.SnapToGrid(guid, 0, direction, position);
        const int32 islandId = m_World.GetIslandIDAtPosition(position);
        if (islandId < 0)
            return Fail("no island there");
        // The placement window tests the request before the click posts it:
        // the test names the object a mine snaps onto.
        CObjectPlacement request(m_Player, position, direction, guid, 0, false, false);
        m_World.CanPlaceObject(request);
        records.push_back(CIsland::EncodeBuildObjectsCommand(islandId, m_Player, 0, true, -1, false,
                                                             {{guid, 0, position, direction}}, request));
        return true;
    }

    bool Street(std::vector<std::vector<int32>>& records)
    {
        int32 guid = 0, x0 = 0, z0 = 0, x1 = 0, z1 = 0;
        if (!Count(5, 5) || !Ints(1, {&guid, &x0, &z0, &x1, &z1}))
            return Fail("street GUID X0 Z0 X1 Z1");
        std::vector<CStreetPoint> points;
        auto add = [&](int32 x, int32 z) {
            CStreetPoint point;
            point.m_Position = CFixedVector2(x * kTile + kTile / 2, z * kTile + kTile / 2);
            points.push_back(point);
        };
        const int32 dx = x1 >= x0 ? 1 : -1;
        const int32 dz = z1 >= z0 ? 1 : -1;
        for (int32 x = x0;; x += dx) {
            add(x, z0);
            if (x == x1)
                break;
        }
        for (int32 z = z0; z != z1;) {
            z += dz;
            add(x1, z);
        }
        const int32 islandId = m_World.GetIslandIDAtPosition(
            CFixedVector3(points.front().m_Position.m_x, 0, points.front().m_Position.m_z));
        CStreetBuilder* streets = m_World.GetStreetBuilder();
        if (islandId < 0 || !streets)
            return Fail("no island there");
        streets->SnapPointsToNodes(points);
        records.push_back(CIsland::EncodeStreetCommand(islandId, guid, m_Player, points));
        return true;
    }

    bool Move(std::vector<std::vector<int32>>& records)
    {
        int32 hid = 0;
        int64 x = 0;
        int64 z = 0;
        if (!Count(3, 3) || !Object(1, hid) || !Tiles(2, x) || !Tiles(3, z))
            return Fail("move OBJECT X Z");
        records.push_back({kCmdGroupMove, 4, static_cast<int32>(x), static_cast<int32>(z), 1, hid});
        return true;
    }

    bool Load(std::vector<std::vector<int32>>& records, bool load)
    {
        int32 hid = 0, kontor = 0, ware = 0, amount = 0, slot = 0;
        const bool words = load ? Count(5, 5) && Ints(3, {&ware, &amount, &slot}) : Count(4, 4) && Ints(3, {&slot, &amount});
        if (!words)
            return Fail(load ? "load OBJECT KONTOR WARE AMOUNT SLOT" : "unload OBJECT KONTOR SLOT AMOUNT");
        if (!Object(1, hid) || !Object(2, kontor))
            return Fail("no such object");
        const CHandle* warehouse = GetHandleByHID(kontor, &m_World);
        records.push_back({OBJECTCMD_WAREHOUSE_LOAD, 6, hid, warehouse->GetIslandID(), kontor, ware,
                           load ? amount : -amount, slot});
        return true;
    }

    bool Trade(std::vector<std::vector<int32>>& records)
    {
        int32 hid = 0, partner = 0, ware = 0, amount = 0;
        if (!Count(4, 4) || !Ints(3, {&ware, &amount}))
            return Fail("trade OBJECT PARTNER WARE AMOUNT");
        if (!Object(1, hid) || !Object(2, partner))
            return Fail("no such object");
        // One entry: ware, amount, any hold, 0, no item slot.
        records.push_back({OBJECTCMD_TRADE, 9, hid, partner, 1, 1, ware, amount, -1, 0, -1});
        return true;
    }

    bool Route(std::vector<std::vector<int32>>& records)
    {
        const std::string what = m_Command.m_Words.size() > 1 ? m_Command.m_Words[1] : std::string();
        int32 route = 0;
        if (what == "create" && Count(1, 1)) {
            records.push_back({kCmdRouteCreate, 1, m_Player});
            return true;
        }
        if (what == "stop" && Count(4, 4)) {
            int32 after = 0;
            int32 hid = 0;
            if (!Int(2, route) || !Int(3, after) || !Object(4, hid))
                return Fail("route stop ROUTE AFTER OBJECT");
            records.push_back({kCmdRouteStop, 5, m_Player, route, -1, after, hid});
            return true;
        }
        if (what == "ware" && Count(7, 7)) {
            int32 v[6] = {};
            if (!Ints(2, {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]}))
                return Fail("route ware ROUTE WAYPOINT SLOT WARE AMOUNT DIRECTION");
            records.push_back({kCmdRouteWare, 7, m_Player, v[0], v[1], v[2], v[3], v[4], v[5]});
            return true;
        }
        if (what == "ship" && Count(3, 3)) {
            int32 hid = 0;
            if (!Object(2, hid) || !Int(3, route))
                return Fail("route ship OBJECT ROUTE");
            records.push_back({OBJECTCMD_TRADE_ROUTE, 2, hid, route});
            records.push_back({OBJECTCMD_TRADE_ROUTE_ACTIVE, 2, hid, 1});
            return true;
        }
        return Fail("route create | stop | ware | ship");
    }

    bool Quest(std::vector<std::vector<int32>>& records)
    {
        int32 owner = 0, guid = 0;
        if (!Count(2, 2) || !Ints(1, {&owner, &guid}))
            return Fail("quest OWNER GUID");
        records.push_back({kCmdAcceptQuest, 3, owner, m_Player, guid});
        return true;
    }

    // The house portrait's tax screw let go at a value with Shift held: the
    // island's tax of the level is that value, not the nearest step's.
    bool Tax(std::vector<std::vector<int32>>& records)
    {
        int32 island = 0, level = 0, percent = 0;
        if (!Count(3, 3) || !Ints(1, {&island, &level, &percent}))
            return Fail("tax ISLAND LEVEL PERCENT");
        if (m_World.GetIsland(island) == nullptr)
            return Fail("no such island");
        records.push_back({CObjectmenuHousePortraitListener::kCmdTax, 5, island, m_Player, level, percent, 0});
        return true;
    }

    CWorldManager& m_World;
    const SCommand& m_Command;
    int32 m_Player;
};

// At the end of a tick (a frame may run more than one): posts the commands
// that are due, takes the reports of the minutes asked for and, at the end
// time, the report and the savegame.
class CEndOfRun : public ITickObserver
{
public:
    void OnTickStep(int32 step) override
    {
        if (m_Done.load(std::memory_order_acquire) || step != CGameEngine::TICKSTEP_COUNT - 1 || g_GameEngine == nullptr ||
            g_GameEngine->GetWorldManager() == nullptr)
            return;
        const int32 now = g_GameEngine->GetGameTime();
        g_ServedStops.Observe(*g_GameEngine->GetWorldManager());
        while (m_NextCommand < m_Commands.size() && m_Commands[m_NextCommand].m_Minute * 60000 <= now) {
            if (IsInput(m_Commands[m_NextCommand])) {
                std::lock_guard<std::mutex> lock(m_InputLock);
                m_Input.push_back(m_Commands[m_NextCommand++]);
                continue;
            }
            std::vector<std::vector<int32>> records;
            if (!CCommandEncoder(*g_GameEngine, m_Commands[m_NextCommand]).Encode(records))
                m_Failed = true;
            for (const std::vector<int32>& record : records)
                CMainControl::PostGameCommand(record.data(), g_MainControl);
            ++m_NextCommand;
        }
        while (m_NextReport < m_ReportMinutes.size() && m_ReportMinutes[m_NextReport] * 60000 <= now) {
            const std::string at = "at " + std::to_string(m_ReportMinutes[m_NextReport++]) + " ";
            m_Interim += PlayerLines(*g_GameEngine, at) + MessageLine(*g_GameEngine, at);
        }
        if (now < m_End && !m_Failed)
            return;
        m_Report = m_Interim + Report(*g_GameEngine);
        if (!m_Savegame.empty())
            m_Written = g_GameEngine->WriteSavegame(CZQStringW(m_Savegame.c_str()), true, 6, false);
        // The game job may run on a thread of its own: the main thread reads
        // the report once this is set.
        m_Done.store(true, std::memory_order_release);
    }
    static bool IsInput(const SCommand& command)
    {
        return command.m_Words[0] == "select" || command.m_Words[0] == "key" || command.m_Words[0] == "click";
    }
    // The input commands that are due, for the main thread.
    std::vector<SCommand> TakeInput()
    {
        std::lock_guard<std::mutex> lock(m_InputLock);
        return std::exchange(m_Input, {});
    }
    int32 m_End = 0;
    std::string m_Savegame;
    // In the order of their minutes.
    std::vector<SCommand> m_Commands;
    size_t m_NextCommand = 0;
    std::vector<int32> m_ReportMinutes;
    size_t m_NextReport = 0;
    std::string m_Interim;
    bool m_Failed = false;
    std::atomic<bool> m_Done {false};
    std::mutex m_InputLock;
    std::vector<SCommand> m_Input;
    bool m_Written = false;
    std::string m_Report;
};

// Waits until the game job has finished its step, so that the world may be
// read until the next frame.
void HoldGame()
{
    CProcessGameJob* job = g_MainControl ? g_MainControl->m_GameJob : nullptr;
    if (job != nullptr && !job->IsParked())
        job->WaitDone();
}

// Carries out an input command between frames, with the game job standing
// still; frames(count, done) runs frames until done holds. False (with the
// reason on stderr) when it names what the world does not hold or the
// object cannot be clicked.
template <class Frames>
bool RunInput(const SCommand& command, const Frames& frames)
{
    auto fail = [&](const char* why) {
        std::fprintf(stderr, "commands line %d (%s): %s\n", command.m_Line, command.m_Words[0].c_str(), why);
        return false;
    };
    HoldGame();
    CGameEngine* engine = g_MainControl ? g_MainControl->m_GameEngine : nullptr;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    if (!world)
        return fail("no game");
    const std::vector<std::string>& words = command.m_Words;
    if (words[0] == "key") {
        if (words.size() != 3 || (words[1] != "down" && words[1] != "up") || words[2] != "shift")
            return fail("key down|up shift");
        // The left shift key's HID usage.
        constexpr uint32 kLeftShift = 225;
        QuorTest::InjectWindowInput(words[1] == "down" ? Platform::EInputEvent::KeyDown : Platform::EInputEvent::KeyUp,
                                    0, 0, 0, 0, kLeftShift);
        return true;
    }
    if (words[0] == "click") {
        if (words.size() != 2)
            return fail("click ELEMENT");
        // The element's window must show before the pointer goes there.
        if (!frames(20, [&] { return QuorTest::ClickShownWindow(words[1].c_str()); }))
            return fail("the element is not shown");
        frames(2, [] { return false; });
        return true;
    }
    if (words.size() != 2)
        return fail("select OBJECT");
    const int32 hid = ObjectHID(*world, words[1]);
    CHandle* object = hid > 0 ? GetHandleByHID(hid, world) : nullptr;
    if (!object)
        return fail("no such object");
    // The camera goes to it, and the selection is the one a left click on
    // it makes (the tool bar's click: the old selection cleared, then the
    // object selected).
    engine->SetCameraTargetToObject(object->m_ID);
    world->ClearSelection(false);
    world->Select(object, false, false);
    // The click's end shows the selection's object menus at once.
    if (CQuorToolBar* toolBar = engine->GetToolBar())
        toolBar->RefreshObjectMenus();
    if (!frames(20, [&] { return object->IsSelected(); }))
        return fail("the object was not selected");
    return true;
}

int32 Usage()
{
    std::fprintf(stderr, "usage: quor_scenario LEVEL MINUTES [SAVEGAME] [--commands FILE] [--report-at MINUTE]... "
                         "[--draw-every N] [--start-warehouse CHOICE] (run from a game folder)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> positional;
    std::string commandsFile;
    std::vector<int32> reportMinutes;
    int32 drawEvery = 1;
    // The set-up card's warehouse choice ("Off", "StandardStore", ...), as a
    // player picks it before the game; -1 keeps the set-up's default.
    int32 startWarehouse = -1;
    for (int32 i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--commands" && hasValue)
            commandsFile = argv[++i];
        else if (argument == "--report-at" && hasValue)
            reportMinutes.push_back(std::atoi(argv[++i]));
        else if (argument == "--draw-every" && hasValue)
            drawEvery = std::atoi(argv[++i]);
        else if (argument == "--start-warehouse" && hasValue) {
            const CGameCreateParameters::SOptionNames& names = CGameCreateParameters::StartWithWarehouseNames();
            const std::string choice = argv[++i];
            for (int32 n = 0; n < names.m_Count; ++n)
                if (choice == names.m_Names[n])
                    startWarehouse = n;
            if (startWarehouse < 0) {
                std::fprintf(stderr, "--start-warehouse takes one of the set-up's choices\n");
                return 2;
            }
        }
        else if (argument.rfind("--", 0) == 0)
            return Usage();
        else
            positional.push_back(argument);
    }
    if (positional.size() != 2 && positional.size() != 3)
        return Usage();
    const std::string level = positional[0];
    const int32 minutes = std::atoi(positional[1].c_str());
    const std::string savegame = positional.size() == 3 ? positional[2] : std::string();
    if (minutes <= 0 || minutes > 24 * 60) {
        std::fprintf(stderr, "MINUTES must be 1 to 1440\n");
        return 2;
    }
    if (drawEvery < 1) {
        std::fprintf(stderr, "--draw-every takes a count of 1 or more\n");
        return 2;
    }
    if (!fs::is_directory("data")) {
        std::fprintf(stderr, "no data folder here: run from a game folder (a copy of game/)\n");
        return 2;
    }
    CEndOfRun endOfRun;
    if (!commandsFile.empty() && !ReadCommands(commandsFile, endOfRun.m_Commands))
        return 2;
    std::stable_sort(endOfRun.m_Commands.begin(), endOfRun.m_Commands.end(),
                     [](const SCommand& a, const SCommand& b) { return a.m_Minute < b.m_Minute; });
    std::sort(reportMinutes.begin(), reportMinutes.end());
    endOfRun.m_ReportMinutes = reportMinutes;
    Platform::SetHeadlessForced(true);
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    // The set-up keeps a game to one of warehouse and start ships.
    if (startWarehouse >= 0)
        g_GameCreateParameters.SetStartWithWarehouse(startWarehouse);
    SetProgramCommandLine(CZQString(("Quor4 /level " + level).c_str()));
    CScenarioApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CMainControl* control = g_MainControl;
    app.BeginFrameLoop();
    const int32 end = minutes * 60000;
    // Generous: one tick per frame, a paused frame now and then.
    const int64_t frameBound = kStartFrames + 2 * static_cast<int64_t>(end / kTickMs);
    CGameEngine* observed = nullptr;
    endOfRun.m_End = end;
    endOfRun.m_Savegame = savegame;
    int32 status = 0;
    // Frames an input command runs, the game ticking on as in the loop.
    const auto frames = [&](int32 count, const std::function<bool()>& done) {
        for (int32 i = 0; i < count; ++i) {
            HoldGame();
            if (done())
                return true;
            clock.Advance(kTickMs);
            app.m_AL->SetRenderSkipBits(0x2 | 0x8);
            if (app.RunFrame())
                return false;
        }
        HoldGame();
        return done();
    };
    for (int64_t frame = 0;; ++frame) {
        if (frame > frameBound) {
            std::fprintf(stderr, "the game did not reach %d minutes\n", minutes);
            status = 5;
            break;
        }
        clock.Advance(kTickMs);
        // The run is about the world, not its picture: the sea's passes and
        // grid and the shadow passes are left out of its thousands of frames
        // (the level's start clears the skip bits, so they are set before
        // every frame).
        if (app.m_AL)
            app.m_AL->SetRenderSkipBits(0x2 | 0x8);
        const bool drawn = frame % drawEvery == 0;
        if (drawn ? app.RunFrame() : app.RunFrameUndrawn()) {
            std::fprintf(stderr, "the program quit\n");
            status = 6;
            break;
        }
        CGameEngine* engine = control->m_GameEngine;
        if (engine == nullptr) {
            if (control->m_StartFailed != 0) {
                std::fprintf(stderr, "the level did not start\n");
                status = 4;
                break;
            }
            continue;
        }
        if (engine != observed) {
            engine->SetTickObserver(&endOfRun);
            observed = engine;
        }
        if (endOfRun.m_Done.load(std::memory_order_acquire))
            break;
        for (const SCommand& command : endOfRun.TakeInput())
            if (!RunInput(command, frames))
                endOfRun.m_Failed = true;
    }
    if (status == 0) {
        std::fputs(endOfRun.m_Report.c_str(), stdout);
        if (endOfRun.m_Failed) {
            status = 8;
        } else if (!savegame.empty() && !endOfRun.m_Written) {
            std::fprintf(stderr, "cannot write %s\n", savegame.c_str());
            status = 7;
        }
    }
    if (control->m_GameEngine != nullptr)
        control->m_GameEngine->SetTickObserver(nullptr);
    std::fflush(stdout);
    app.ShutDownSequence();
    return status;
}
