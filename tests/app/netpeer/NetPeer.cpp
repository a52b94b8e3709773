// One participant of the two-process network test (NetPlayTest.cpp starts
// two of them). It runs the real game libraries headless in its own copy of
// the game folder: the program's start-up, then the session by the game
// set-up's network mode (2 hosts on a free loopback port and names it in a
// file, 1 joins that port), the lobby, the bundled map and its ticks, each
// frame through the program's own frame, on a clock that moves 100 ms per
// frame so the game runs as fast as the bundles come. It posts commands of
// its own during the run and writes what the driver compares.
//
// usage: NetPeer FOLDER host|join PORT_FILE|PORT TICKS DESYNC_TICK RESULT_FILE PROGRESS_FILE [shipmenu]
//   DESYNC_TICK: at the end of that tick the participant draws one random
//   number more than the others (0: never).
//   shipmenu: the host names the bundled test map SaleIsles instead, whose
//   level script loads player 1's trade ship at player 1's Kontor and hands
//   it to player 0 at the start (an owner change, which marks its holds as
//   new cargo on every participant); the host selects
//   it, which shows its ship menu, presses the menu's second action button
//   (ACTIVATE_MOVEMODE 2), which blinks the new cargo on the host only, and
//   offers the ship for sale through the menu's SELLSHIP event. The result
//   then also holds "saleoffer TICK HID" for the offer carried out, "blink
//   TICK MARK" (the first hold's new-cargo mark, 1 while set) at the digest
//   ticks, "holdpanel V" (1 when the first hold's panel showed as the host
//   clicked the action button) and "shipmenu TICK" when the host sent the offer.
// The result file holds "checksum TICK VALUE" for each own tick checksum,
// "digest TICK HEX" for the world state (the savegame's "save" section)
// after tick 100, every 1000th tick and tick TICKS, each followed by
// "objects TICK N0 N1" (the objects of players 0 and 1), "houses TICK N0 N1"
// (their houses beside their warehouses), "streets TICK N" (the live street nodes), "slots TICK S0 S1"
// (1 when each player's warehouse sells flour as the command set it) and
// "warship TICK X Z" (player 0's warship), "gold TICK G0 G1" (the gold of
// players 0 and 1), "yard TICK N" at each change of the orders at player
// 0's shipyard, "shipclaims TICK N" at each change of the ship claims player
// 0 uses, "turn TICK PLAYER DIRECTION"
// for the first house of players 0 and 1 when it is chosen and at the end of
// every tick that turned it, "desync VALUE" for the
// checksum count of the extra draw, "report SLOT TICK" for each
// out-of-sync report received, "left N" for clients lost by the host, and
// "ended" when the game ended without reaching TICKS. Exit status 0 when the
// run ended as planned.
// The host's game set-up chooses a start credit other than the one the
// client's own set-up holds; the host's start message sets it for all.
// Both participants change the world through their own main control: each
// builds a house by its warehouse and sets a trade slot there, the host
// lays a street and sends its warship on a patrol, orders a ship at its
// yard and takes the order back, and calls its forester's instant pickup.
// Console lines turn
// houses: the host's "/game/rotate(1)" its own house, then the same line with
// the client's house selected and that turn's record posted for it anyway
// (which the router drops), the client's "/game/rotate(-3)" its own house.

#include "Game/GameCreateParameters.h"
#include "Game/Player.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/Island/Warehouse.h"
#include "app/Console.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "app/MyCmd.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIWnd.h"
#include "menus/hud/QuorToolBar.h"
#include "app/SyncCheckState.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/EnumNames.h"
#include "netcom/NetPayloads.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include "tests/app/ForwardingReceivers.h"
#include "tests/app/IslandCommandSupport.h"
#include "tests/app/RunBound.h"
#include "tests/app/SaveDigest.h"
#include "tests/app/WindowInputSupport.h"
#include "tests/platform/ManualClock.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr int32 kPauseTick = 1500;
constexpr int32 kSpeedTick = 700;
constexpr int32 kWorldCommandTick = 300;
// The first digest, before the world commands (the hook is set a frame after the start).
constexpr int32 kFirstDigestTick = 100;
constexpr int32 kPausedFrames = 5;
// The start credit the host's game set-up chooses, and the one the client's
// own set-up holds from its menu: the host's start message carries its choice.
constexpr int32 kHostStartCredit = 2;
constexpr int32 kClientStartCredit = 0;
// The bundled map's warship of player 0, which the host sends on a patrol.
constexpr int32 kWarship = 110000;
// The tick at which the hook picks the houses the console lines turn, and
// the ticks of the host's and the client's lines.
constexpr int32 kHouseTick = 450;
constexpr int32 kRotateTick = 500;
constexpr int32 kForeignRotateTick = 520;
constexpr int32 kClientRotateTick = 540;
// The ship menu run: its map, the name of the trade ship that the map's
// level script hands to player 0, and the first tick the host's menu acts.
constexpr const char* kShipMenuLevel = "data/maps/SaleIsles.www";
constexpr const char* kSaleShipName = "Merchant";
constexpr int32 kShipMenuTick = 320;
constexpr int32 kPlayerActionCommand = 0x7000001c;
constexpr int32 kShipSaleAction = 136;
// Player 0's shipyard and forester: the host orders the yard's first ship
// with the world commands and takes the order back at the removal tick, and
// calls the forester's instant pickup.
constexpr int32 kShipyard = 109004;
constexpr int32 kForester = 109701;
constexpr int32 kShipOrderRemoveTick = 600;
// Real time the whole run may take on an idle machine, scaled as every
// program run's bound is: a hang guard below the test's own time-out.
constexpr int kRunBoundSeconds = 100;

class CPeerApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// Passes every command on to the game and notes the checksums this
// participant sent and the out-of-sync reports it received.
class CRecorder : public CForwardingReceivers
{
public:
    void ToMainControl(CMainControl* mainControl, const int32* record, int32 senderSlot) override
    {
        const int32 ownSlot = mainControl->m_NetEngine.GetEngine().GetOwnSlot();
        if (record[0] == GAMECMD_TICK_CHECKSUM && record[1] >= 2 && senderSlot == ownSlot) {
            m_Lines.push_back("checksum " + std::to_string(record[2]) + " " + std::to_string(record[3]));
            m_LastOwnChecksumTick = record[2];
        }
        if (record[0] == GAMECMD_OUT_OF_SYNC) {
            CSyncTraceRecord report;
            if (report.Decode(std::vector<int32>(record + 2, record + 2 + record[1]))) {
                m_Lines.push_back("report " + std::to_string(report.GetSlot()) + " " +
                                  std::to_string(report.GetTick()));
                ++m_Reports;
            }
        }
        CForwardingReceivers::ToMainControl(mainControl, record, senderSlot);
    }
    void ToWorldManager(CWorldManager* worldManager, const int32* record, int32 senderSlot) override
    {
        if (record[0] == kPlayerActionCommand && record[1] >= 4 && record[2] == kShipSaleAction)
            m_Lines.push_back("saleoffer " + std::to_string(worldManager->GetTickCounter()) + " " +
                              std::to_string(record[5]));
        CForwardingReceivers::ToWorldManager(worldManager, record, senderSlot);
    }

    std::vector<std::string> m_Lines;
    int32 m_LastOwnChecksumTick = 0;
    int32 m_Reports = 0;
};

std::vector<CBaseObject*> WorldObjects(CWorldManager& world)
{
    std::vector<CBaseObject*> objects;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        world.GetObjectsInRect(index, RECT {0, 0, world.GetWidth(), world.GetHeight()}, objects);
    return objects;
}

CBaseObject* FirstObjectOf(CWorldManager& world, int32 guid, int32 player)
{
    for (CBaseObject* object : WorldObjects(world))
        if (object->m_GUID == guid && object->m_PlayerID == player)
            return object;
    return nullptr;
}

// Player 0's yard and the first ship of its assortment; 0 without them.
int32 FirstYardShip(CWorldManager& world, CBaseObject*& yard)
{
    yard = FirstObjectOf(world, kShipyard, 0);
    const CPropertyDataContainer* data = yard != nullptr ? yard->GetPropertyData() : nullptr;
    const CPropertyDataShipProduction* production = data != nullptr ? data->GetShipProduction() : nullptr;
    return production != nullptr && !production->GetAssortment().empty() ? production->GetAssortment().front().m_ShipGUID
                                                                         : 0;
}

int32 CountObjects(CWorldManager& world, int32 player, int32 guid = 0)
{
    int32 count = 0;
    for (CBaseObject* object : WorldObjects(world))
        count += object->m_PlayerID == player && (guid == 0 || object->m_GUID == guid) ? 1 : 0;
    return count;
}

int32 CountStreetNodes(CWorldManager& world)
{
    const CStreetBuilder* streets = world.GetStreetBuilder();
    int32 count = 0;
    for (int32 id = 0; streets != nullptr && id < streets->GetNodeTableSize(); ++id)
        count += streets->IsNodeLive(id) ? 1 : 0;
    return count;
}

// 1 when the first trade slot of the player's warehouse on its island sells
// flour above 10 t, as the peer's command sets it; else 0.
int32 SellsFlour(CWorldManager& world, int32 player)
{
    CIsland* island = world.GetIsland(player == 0 ? 1 : 2);
    CWarehouse* warehouse = island != nullptr ? island->GetWarehouse(player) : nullptr;
    if (warehouse == nullptr)
        return 0;
    const STradeSlot& slot = warehouse->GetTradeSlot(0);
    return slot.m_productType == ProductFromName("Flour", -1) && slot.m_tradeType == -1 && slot.m_quantity == 10 ? 1
                                                                                                               : 0;
}

constexpr int32 kHouse = 102001;

// The player's houses within 12 tiles of its warehouse on the island, where
// the command builds one; the computer player's city lies farther out.
int32 CountHousesByWarehouse(CWorldManager& world, int32 player, int32 islandId)
{
    CIsland* island = world.GetIsland(islandId);
    const CBaseObject* warehouse = island ? GetHandleByHID(island->GetWarehouseHID(player), &world) : nullptr;
    if (warehouse == nullptr)
        return 0;
    int32 count = 0;
    for (CBaseObject* object : WorldObjects(world))
        if (object->m_PlayerID == player && object->m_GUID == kHouse &&
            FixedDistance2D(CFixedVector2(object->m_Position.m_x, object->m_Position.m_z),
                            CFixedVector2(warehouse->m_Position.m_x, warehouse->m_Position.m_z)) < 12 * 4096)
            ++count;
    return count;
}

// The test hook: one random draw more at one tick, and the world state's
// digest at the end of every 1000th tick and of the last one.
class CDesyncHook : public ITickObserver
{
public:
    void OnTickStep(int32 step) override
    {
        CWorldManager* world = g_GameEngine != nullptr ? g_GameEngine->GetWorldManager() : nullptr;
        if (world == nullptr)
            return;
        const int32 tick = world->GetTickCounter();
        // The draw comes before the tick's last step, after every other draw
        // of the tick: an earlier one would shift the random values the rest
        // of the tick draws, and a changed decision there may draw once less,
        // so that the tick's count matches the other participant's after all.
        if (step == CGameEngine::TICKSTEP_COUNT - 1 && m_Tick > 0 && tick == m_Tick && !m_Done) {
            g_GameEngine->NextRandom();
            m_DrawValue = g_GameEngine->GetCheckSumCounter().GetValue();
            m_Done = true;
        }
        // The ship the level script handed over, once it is player 0's (the
        // owner change gives it a new HID).
        if (step == CGameEngine::TICKSTEP_COUNT - 1 && m_ShipMenu && m_SaleShip == 0)
            FindSaleShip(*world);
        if (step == CGameEngine::TICKSTEP_COUNT - 1 && tick > m_LastDigestTick &&
            (tick == kFirstDigestTick || tick % 1000 == 0 || tick == m_LastTick)) {
            m_LastDigestTick = tick;
            std::string text;
            if (QuorTest::ReadSaveSection(*world, m_Scratch, text)) {
                char line[64];
                std::snprintf(line, sizeof(line), "digest %d %016" PRIx64, tick, QuorTest::TextDigest(QuorTest::SharedState(text)));
                std::lock_guard<std::mutex> lock(m_LinesLock);
                m_Lines.push_back(line);
            }
            std::lock_guard<std::mutex> lock(m_LinesLock);
            m_Lines.push_back("objects " + std::to_string(tick) + " " + std::to_string(CountObjects(*world, 0)) +
                              " " + std::to_string(CountObjects(*world, 1)));
            m_Lines.push_back("houses " + std::to_string(tick) + " " +
                              std::to_string(CountHousesByWarehouse(*world, 0, 1)) + " " +
                              std::to_string(CountHousesByWarehouse(*world, 1, 2)));
            m_Lines.push_back("streets " + std::to_string(tick) + " " + std::to_string(CountStreetNodes(*world)));
            m_Lines.push_back("gold " + std::to_string(tick) + " " + std::to_string(Gold(0)) + " " +
                              std::to_string(Gold(1)));
            m_Lines.push_back("slots " + std::to_string(tick) + " " + std::to_string(SellsFlour(*world, 0)) + " " +
                              std::to_string(SellsFlour(*world, 1)));
            if (const CBaseObject* ship = FirstObjectOf(*world, kWarship, 0))
                m_Lines.push_back("warship " + std::to_string(tick) + " " + std::to_string(ship->m_Position.m_x) + " " +
                                  std::to_string(ship->m_Position.m_z));
            if (CHandle* ship = m_SaleShip != 0 ? GetHandleByHID(m_SaleShip, world) : nullptr)
                if (auto* transport = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)))
                    m_Lines.push_back("blink " + std::to_string(tick) + " " +
                                      std::to_string(transport->GetSlot(0).m_highlightSlotOnShow ? 1 : 0));
        }
        if (step == CGameEngine::TICKSTEP_COUNT - 1) {
            WatchHouses(*world, tick);
            WatchYard(*world, tick);
        }
    }
    static int64 Gold(int32 player)
    {
        const CPlayer* record = g_GameEngine->GetPlayer(player);
        return record != nullptr ? record->GetResource(0) : -1;
    }
    // Notes each change of the number of orders at player 0's yard, and of
    // the ship claims player 0 uses (whole claims), which a running order holds.
    void WatchYard(CWorldManager& world, int32 tick)
    {
        if (const int64 used = world.GetShipClaimUsed(0) >> 12; used != m_ShipClaimsUsed) {
            m_ShipClaimsUsed = used;
            std::lock_guard<std::mutex> lock(m_LinesLock);
            m_Lines.push_back("shipclaims " + std::to_string(tick) + " " + std::to_string(used));
        }
        CBaseObject* yard = nullptr;
        FirstYardShip(world, yard);
        const auto* production =
            yard != nullptr ? dynamic_cast<const CPropertyShipProduction*>(yard->GetProperty(PROPERTYTYPE_SHIPPRODUCTION))
                            : nullptr;
        const int32 orders = production != nullptr ? static_cast<int32>(production->GetTasks().size()) : -1;
        if (orders == m_YardOrders)
            return;
        m_YardOrders = orders;
        std::lock_guard<std::mutex> lock(m_LinesLock);
        m_Lines.push_back("yard " + std::to_string(tick) + " " + std::to_string(orders));
    }
    // Picks the first house of players 0 and 1 once, then notes each change
    // of their directions with its tick.
    void WatchHouses(CWorldManager& world, int32 tick)
    {
        std::lock_guard<std::mutex> lock(m_LinesLock);
        for (const int32 player : {0, 1}) {
            if (tick == kHouseTick && m_Houses[player] == 0)
                if (const CBaseObject* house = FirstObjectOf(world, kHouse, player)) {
                    m_Houses[player] = house->m_ID;
                    m_Directions[player] = house->m_Direction - 1;
                }
            const CBaseObject* house = m_Houses[player] != 0 ? GetHandleByHID(m_Houses[player], &world) : nullptr;
            if (house == nullptr || house->m_Direction == m_Directions[player])
                continue;
            m_Directions[player] = house->m_Direction;
            m_Lines.push_back("turn " + std::to_string(tick) + " " + std::to_string(player) + " " +
                              std::to_string(house->m_Direction));
        }
    }
    void FindSaleShip(CWorldManager& world)
    {
        const CGOPManager* objects = CGOPManager::GetInstance();
        const CHandle* ship = objects ? GetHandleByHID(objects->FindObjectByName(kSaleShipName), &world) : nullptr;
        if (ship == nullptr || ship->m_PlayerID != 0)
            return;
        std::lock_guard<std::mutex> lock(m_LinesLock);
        m_SaleShip = ship->m_ID;
    }
    int32 SaleShip()
    {
        std::lock_guard<std::mutex> lock(m_LinesLock);
        return m_SaleShip;
    }
    int32 House(int32 player)
    {
        std::lock_guard<std::mutex> lock(m_LinesLock);
        return m_Houses[player];
    }
    int32 m_Tick = 0;
    bool m_Done = false;
    int32 m_DrawValue = 0;
    int32 m_LastTick = 0;
    int32 m_LastDigestTick = 0;
    std::string m_Scratch;
    // Written by the game job, which may run on a thread of its own.
    std::mutex m_LinesLock;
    std::vector<std::string> m_Lines;
    int32 m_Houses[2] = {};
    int64 m_Directions[2] = {};
    bool m_ShipMenu = false;
    int32 m_SaleShip = 0;
    int32 m_YardOrders = -2;
    int64 m_ShipClaimsUsed = -1;
};

// The host's ship menu steps, one a frame once its tick came and the ship
// lies at the partner's Kontor: select the ship (the tool bar shows its
// menu), then, once the menu shows, the action button that blinks the new
// cargo and the sale offer through the menu's events. The step reached.
int32 ShipMenuStep(int32 step, CGameEngine& engine, int32 shipHID, std::vector<std::string>& lines)
{
    CWorldManager* world = engine.GetWorldManager();
    CHandle* ship = world && shipHID != 0 ? GetHandleByHID(shipHID, world) : nullptr;
    auto* property = ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    CQuorToolBar* toolBar = engine.GetToolBar();
    CGUICore* gui = CGUICore::GetInstance();
    if (!property || !toolBar || !gui || world->GetTickCounter() < kShipMenuTick)
        return step;
    if (step == 0 && property->GetFirstTradePartner() != 0) {
        toolBar->SelectByScript(shipHID);
        return 1;
    }
    const CGUIWnd* menu = GetGUIElementMap().FindWnd("OBJECTMENU_SHIP");
    CGUIWnd* action = GetGUIElementMap().FindWnd("SHIP_ACTION2");
    const CGUIWnd* hold = GetGUIElementMap().FindWnd("SHIP_CARGO_HOLD_PANEL1");
    if (step == 1 && menu && menu->IsVisible() && action && action->IsVisible(true) && action->IsEnabled()) {
        // A click on the second action button: it toggles the left-click
        // orders, a view of this machine, and first blinks the holds newly
        // filled that the menu shows.
        lines.push_back("holdpanel " + std::to_string(hold && hold->IsVisible(true) ? 1 : 0));
        const RECT r = action->GetPixelRect();
        QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return 2;
    }
    if (step == 2) {
        gui->PostListenerMessage(CGUIListenerMessage("SELLSHIP", ""));
        lines.push_back("shipmenu " + std::to_string(world->GetTickCounter()));
        return 3;
    }
    // Then an active trade with the Kontor the ship lies at, opened on this
    // machine alone: its request reaches the others as a command.
    if (step == 3) {
        gui->PostListenerMessage(CGUIListenerMessage("TRADE_BUTTON_CLICKED", "0; 0"));
        return 4;
    }
    if (step == 4 && engine.m_TradeFlag != 0) {
        lines.push_back("activetrade " + std::to_string(engine.m_TradePartnerHID == property->GetFirstTradePartner()));
        gui->PostListenerMessage(CGUIListenerMessage("PUT_INTO_MARKETPLACE", "0; 0"));
        gui->PostListenerMessage(CGUIListenerMessage("END_TRADE", "0"));
        return 5;
    }
    return step;
}

// The console line with the house of the HID alone selected; the line runs
// in the next frame's sync step.
void RotateLine(CMainControl* control, CWorldManager& world, int32 house, const char* line)
{
    world.ClearSelection();
    if (house != 0)
        world.SelectByHID(house);
    if (control->m_Console != nullptr)
        control->m_Console->ExecuteLine(line);
}


void WriteAtomically(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
    }
    fs::rename(temporary, path);
}

void Post(CMainControl* control, std::vector<int32> record)
{
    CMainControl::PostGameCommand(record.data(), control);
}

constexpr int32 kTradeSlotCommand = 0x6000000b;
constexpr int32 kRoad = 10;

// The host's yard order: 1 adds the ship, 0 takes it back.
void PostShipOrder(CMainControl* control, CWorldManager& world, int32 add)
{
    CBaseObject* yard = nullptr;
    if (const int32 ship = FirstYardShip(world, yard))
        Post(control, {OBJECTCMD_SHIP_ORDER, 3, yard->m_ID, ship, add});
}

// The participant's commands that change the world, posted once: a house
// and a trade slot by the warehouse of its player (0 on island 1, 1 on
// island 2); the host also lays a road beside its house and sends its
// warship on a patrol between two points of open water.
void PostWorldCommands(CMainControl* control, CWorldManager& world, int32 player, bool host)
{
    const int32 islandId = player == 0 ? 1 : 2;
    CIsland* island = world.GetIsland(islandId);
    if (island == nullptr)
        return;
    CFixedVector3 place;
    // Land lies north or south of the warehouse, as the island is turned.
    if (QuorTest::FindFreePlace(world, *island, player, kHouse, -1, place) ||
        QuorTest::FindFreePlace(world, *island, player, kHouse, 1, place)) {
        Post(control, QuorTest::BuildCommand(islandId, player, 0, false, {{kHouse, place}}));
        if (host) {
            std::vector<CStreetPoint> tiles;
            for (int32 i = 0; i < 3; ++i) {
                CStreetPoint point;
                point.m_Position = CFixedVector2((place.m_x & ~int64 {4095}) + (i + 2) * 4096 + 2048,
                                                 (place.m_z & ~int64 {4095}) + 2048);
                tiles.push_back(point);
            }
            Post(control, CIsland::EncodeStreetCommand(islandId, kRoad, player, tiles));
        }
    }
    // The first slot of the player's own warehouse sells flour above 10 t.
    Post(control, {kTradeSlotCommand, 7, islandId, 0, ProductFromName("Flour", -1), -1, 10, 5, player});
    if (!host)
        return;
    if (CBaseObject* ship = FirstObjectOf(world, kWarship, player)) {
        const CFixedVector3 at = ship->m_Position;
        for (const int64 dx : {int64 {-8 * 4096}, int64 {0}})
            Post(control, {OBJECTCMD_PATROL_POINT, 4, ship->m_ID, ship->m_ID, static_cast<int32>(at.m_x + dx),
                           static_cast<int32>(at.m_z + 6 * 4096)});
    }
    PostShipOrder(control, world, 1);
    if (CBaseObject* forester = FirstObjectOf(world, kForester, player))
        Post(control, {OBJECTCMD_CALL_TRANSPORTER, 1, forester->m_ID});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 8 && argc != 9)
        return 2;
    const bool shipMenu = argc == 9 && std::string(argv[8]) == "shipmenu";
    const fs::path folder = argv[1];
    const bool host = std::string(argv[2]) == "host";
    const std::string portArgument = argv[3];
    const int32 ticks = std::atoi(argv[4]);
    const int32 desyncTick = std::atoi(argv[5]);
    const std::string resultFile = argv[6];
    const std::string progressFile = argv[7];
    const uint16 joinPort = host ? 0 : static_cast<uint16>(std::atoi(portArgument.c_str()));

    // A home of its own: the single-instance lock and the user folders.
    fs::create_directories(folder / "home");
    fs::create_directories(folder / "run");
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    fs::current_path(folder / "game");
    Platform::SetHeadlessForced(true);

    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    const uint32 runStart = Platform::GetSystemClock().GetTickCount();
    auto overBound = [&](uint32 bound) { return Platform::GetSystemClock().GetTickCount() - runStart > bound; };
    const uint32 runBoundMs = static_cast<uint32>(RunBound(kRunBoundSeconds).count()) * 1000u;

    // The host names the level; a client learns it from the host's start.
    const std::string level = shipMenu ? kShipMenuLevel : "data/maps/FirstIsles.www";
    SetProgramCommandLine(CZQString(host ? ("Quor4 /level " + level).c_str() : "Quor4"));
    CPeerApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CMainControl* control = g_MainControl;
    CRecorder recorder;
    control->SetCommandReceivers(&recorder);

    // The game set-up's network mode, on a free loopback port, and the start
    // credit as each side's menu left it.
    g_GameCreateParameters.m_StartCredit = host ? kHostStartCredit : kClientStartCredit;
    g_GameCreateParameters.m_NetIsHost = host ? 2 : 1;
    g_GameCreateParameters.m_NetHostAdr = "127.0.0.1";
    for (int32 slot = 0; slot < 4; ++slot) {
        CPlayerInfo info;
        info.m_PlayerId = slot;
        info.m_Type = slot < 2 ? 1 : 2;
        g_GameCreateParameters.SetPlayerInfo(info);
    }
    control->m_NetEngine.SetHostEndpoint("127.0.0.1", joinPort);
    if (!control->m_NetEngine.SetUpSession(g_GameCreateParameters))
        return 4;
    if (host)
        WriteAtomically(portArgument, std::to_string(control->m_NetEngine.GetEngine().GetListenPort()) + "\n");

    CDesyncHook hook;
    hook.m_Tick = desyncTick;
    hook.m_LastTick = ticks;
    hook.m_ShipMenu = shipMenu;
    int32 shipMenuStep = 0;
    hook.m_Scratch = (folder / "digest.sww").string();
    bool worldCommandsPosted = false;
    app.BeginFrameLoop();
    bool wasInGame = false;
    bool ended = false;
    int32 pausedFrames = 0;
    bool speedPosted = false;
    bool shipOrderRemoved = false;
    bool pausePosted = false;
    int32 rotateStep = 0;
    int32 maxClients = 0;
    int32 lastProgress = -1;
    int32 status = 0;
    for (;;) {
        if (overBound(runBoundMs)) {
            status = 5;
            break;
        }
        clock.Advance(100);
        // The peers test the lock-step, not the picture: the sea's passes and
        // grid and the shadow passes are left out of their frames (set again
        // each frame, since the level's start clears the skip bits).
        if (app.m_AL)
            app.m_AL->SetRenderSkipBits(0x2 | 0x8);
        if (app.RunFrame()) {
            status = 6;
            break;
        }
        // The game job may still run this frame's game step on its own
        // thread: what follows reads and changes the game only once it is done.
        if (control->m_GameJob != nullptr)
            control->m_GameJob->WaitDone();
        CGameEngine* engine = control->m_GameEngine;
        const auto& net = control->m_NetEngine.GetEngine();
        maxClients = std::max(maxClients, net.GetClientCount());
        if (engine == nullptr) {
            if (wasInGame) {
                ended = true;
                break;
            }
            // The lobby: each side waits a little for the other, so the
            // shown time does not run far ahead of the game that starts.
            net.WaitForTraffic(5);
            continue;
        }
        wasInGame = true;
        engine->SetTickObserver(&hook);
        const int32 tick = engine->GetWorldManager() != nullptr ? engine->GetWorldManager()->GetTickCounter() : 0;
        if (tick / 250 != lastProgress) {
            lastProgress = tick / 250;
            WriteAtomically(progressFile, std::to_string(tick) + " " + std::to_string(net.GetClientCount()) + "\n");
        }
        // Commands of its own: the host sets the speed, the client pauses
        // the game for all; each side resumes its own pause after a while.
        if (!worldCommandsPosted && tick >= kWorldCommandTick && engine->GetWorldManager() != nullptr) {
            PostWorldCommands(control, *engine->GetWorldManager(), net.GetOwnSlot(), host);
            worldCommandsPosted = true;
        }
        // The console's turns, a step a frame once its tick came (the
        // selection is this participant's view only; a line runs in the
        // next frame's sync step).
        if (CWorldManager* world = engine->GetWorldManager(); world != nullptr && rotateStep < 3) {
            if (rotateStep == 0 && tick >= (host ? kRotateTick : kClientRotateTick)) {
                RotateLine(control, *world, hook.House(host ? 0 : 1), host ? "/game/rotate(1)" : "/game/rotate(-3)");
                rotateStep = host ? 1 : 2;
            } else if (rotateStep == 1 && tick >= kForeignRotateTick) {
                RotateLine(control, *world, hook.House(1), "/game/rotate(1)");
                rotateStep = 2;
            } else if (rotateStep == 2) {
                world->ClearSelection();
                if (const int32 foreign = hook.House(1); host && foreign != 0)
                    Post(control, {0x50000009, 2, foreign, 1});
                rotateStep = 3;
            }
        }
        if (host && shipMenu && shipMenuStep < 5)
            shipMenuStep = ShipMenuStep(shipMenuStep, *engine, hook.SaleShip(), recorder.m_Lines);
        if (host && worldCommandsPosted && !shipOrderRemoved && tick >= kShipOrderRemoveTick &&
            engine->GetWorldManager() != nullptr) {
            PostShipOrder(control, *engine->GetWorldManager(), 0);
            shipOrderRemoved = true;
        }
        if (host && !speedPosted && tick >= kSpeedTick) {
            Post(control, {CGameEngine::CMD_GAME_SPEED, 1, 3});
            speedPosted = true;
        }
        if (!host && !pausePosted && tick >= kPauseTick) {
            Post(control, {GAMECMD_PAUSE, 0});
            pausePosted = true;
        }
        if (engine->GetPauseState() != CGameEngine::PAUSE_RUNNING) {
            if (++pausedFrames == kPausedFrames) {
                const int32 resume[2] = {0x10000027, 0};
                control->QueueMessage(resume, control);
            }
        } else {
            pausedFrames = 0;
        }
        // The host leads: it runs on until its clients are done and left. A
        // client is done when its last tick's checksum came back; once the
        // check has switched itself off, when both participants' reports came.
        const bool checking = control->m_ChecksumExchange != nullptr && control->m_ChecksumExchange->m_Checking;
        if (host && tick >= ticks && net.GetClientCount() == 0)
            break;
        if (!host && tick >= ticks && (checking ? recorder.m_LastOwnChecksumTick >= ticks : recorder.m_Reports >= 2))
            break;
        // A client whose queue is empty waits for the host up to the 100 ms
        // its clock moves a frame: a quicker frame would spend the game's
        // wait time-out in a fraction of its time while a loaded host is late.
        if (!host && net.GetHostSyncQueueLength() == 0)
            net.WaitForTraffic(100);
    }

    std::string result;
    for (const std::string& line : recorder.m_Lines)
        result += line + "\n";
    {
        std::lock_guard<std::mutex> lock(hook.m_LinesLock);
        for (const std::string& line : hook.m_Lines)
            result += line + "\n";
    }
    if (hook.m_Done)
        result += "desync " + std::to_string(hook.m_DrawValue) + "\n";
    if (host)
        result += "left " + std::to_string(maxClients - control->m_NetEngine.GetEngine().GetClientCount()) + "\n";
    if (ended)
        result += "ended\n";
    WriteAtomically(resultFile, result);
    control->m_NetEngine.GetEngine().LeaveSession();
    control->SetCommandReceivers(nullptr);
    app.ShutDownSequence();
    return status;
}
