// A trade route edited on the strategy map in the running program and the
// voyage of the ship given to it: a click on the local player's Kontor
// marker makes the route, a click on the free harbour's Kontor (the Market
// island's, which buys what ships bring) adds the second stop; the first stop's plus button and the stone of the wares view load
// stone there, the second stop's minus button and the unload form's stone
// unload it there; a click on the ship's marker gives the ship to the
// route, and the ship's route button in its menu switches its trading on.
// The ship then sails to the first stop, takes the stone, sails to the
// second and leaves it there, with the speed-up key held.

#include "AppTestSupport.h"
#include "ExploreSupport.h"
#include "ObjectClickSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "StrategyMapPathSupport.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "app/MainControl.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndDotlineButton.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr const char* kPath = "trade-route edit path";
// The bundled map script puts stone into the local player's Kontor.
constexpr int32 kStone = 3;
constexpr int32 kKilograms = 1000;
// The free harbour's player, whose Kontor stands on the Market island.
constexpr int32 kHarbour = 11;
// The computer player, whose Kontor the start shows as well.
constexpr int32 kComputer = 1;
// The keypad's plus key (USB usage), the speed-up key of the bundled key map.
constexpr uint32 kSpeedUpKey = 87;

int32 Fail(int32 code, const char* what) { return QuorTest::FailStep(kPath, code, what); }

CGameEngine* Engine() { return g_MainControl ? g_MainControl->m_GameEngine : nullptr; }

using namespace StrategyMapPath;

int32 Stone(CWorldManager& world, int32 island, int32 player)
{
    const CIsland* at = world.GetIsland(island);
    const CWarehouse* warehouse = at ? at->GetWarehouse(player) : nullptr;
    return warehouse ? warehouse->GetStock(kStone) : -1;
}

int32 StoneAboard(CWorldManager& world, int32 ship)
{
    const CHandle* object = GetHandleByHID(ship, &world);
    const auto* cargo = object ? dynamic_cast<const CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    return cargo ? cargo->GetAmountOf(kStone, 0) : -1;
}

// Whole tiles between two objects; -1 when one is gone.
int64 Tiles(CWorldManager& world, int32 a, int32 b)
{
    const CHandle* from = GetHandleByHID(a, &world);
    const CHandle* to = GetHandleByHID(b, &world);
    if (from == nullptr || to == nullptr)
        return -1;
    const double dx = static_cast<double>(from->m_Position.m_x - to->m_Position.m_x) / 4096.0;
    const double dz = static_cast<double>(from->m_Position.m_z - to->m_Position.m_z) / 4096.0;
    return static_cast<int64>(std::ceil(std::sqrt(dx * dx + dz * dz)));
}

bool SignedAmountShown(const std::string& label, char16_t sign)
{
    const std::u16string amount = Text(Named(label));
    return amount.find(sign) != std::u16string::npos;
}

// What the two runs share: the program started, the free harbour explored,
// the map opened and a route made by clicks on the local player's Kontor
// and the free harbour's; failures report from the step given on.
struct SRouteRun {
    // As a player at the start does it: no ship sent out first, the second
    // stop the foreign Kontor the map shows at the start, and the ship the
    // one lying beside the home Kontor.
    bool m_AtStart = false;
    CGameEngine* m_Engine = nullptr;
    CWorldManager* m_World = nullptr;
    CStrategyMapWrapper* m_Map = nullptr;
    CTradeRouteManager* m_Routes = nullptr;
    SKontor m_Home;
    SKontor m_Foreign;
    int32 m_Route = -1;
};

int32 MakeTwoStopRoute(QuorTest::CProgramRun& program, const std::string& commandLine, int32 step, SRouteRun& run)
{
    if (const int32 failed = program.StartPlaying(commandLine, kPath, 4))
        return failed;
    run.m_Engine = Engine();
    run.m_World = run.m_Engine->GetWorldManager();
    run.m_Map = run.m_Engine->GetStrategyMap();
    if (run.m_World == nullptr || run.m_Map == nullptr)
        return Fail(step, "the game made no strategy map");
    if (!run.m_AtStart && !QuorTest::ExploreKontorsOf(*run.m_Engine, kHarbour, 1024, 768, program.FramesUntilFunction(), 3000))
        return Fail(step + 1, "the player's ship does not explore the free harbour");
    const int32 local = run.m_Engine->m_CurPlayerID;
    run.m_Routes = &run.m_Engine->GetPlayer(local)->m_tradeRouteManager;
    run.m_Home = FirstKontorOf(*run.m_World, local);
    run.m_Foreign = FirstKontorOf(*run.m_World, kHarbour);
    if (run.m_Home.m_HID == -1 || run.m_Foreign.m_HID == -1)
        return Fail(step + 2, "the bundled map lacks the two Kontors");
    if (!OpenStrategyMap(program))
        return Fail(step + 3, "the click does not open the map");
    const std::string homeMarker = Named("DYNWAREHOUSE_" + std::to_string(run.m_Home.m_HID));
    if (!program.FramesUntil(10, [&] { return Shown(homeMarker); }) || !QuorTest::ClickShownWindow(homeMarker.c_str()) ||
        !program.FramesUntil(60, [&] { return run.m_Routes->GetRouteCount() == 1 && Shown(Named("0")); }))
        return Fail(step + 4, "a click on the Kontor's marker makes no route");
    run.m_Route = run.m_Routes->m_TradeRoutes[0].m_id;
    if (run.m_AtStart) {
        // A trading post of the third parties, as before the start's script
        // showed the computer player's Kontor too: with hers as the second
        // stop, the panel's entry of that stop covers the marker of the ship
        // beside the home Kontor, which a player then cannot click.
        run.m_Foreign = SKontor{};
        for (const auto& [id, island] : run.m_World->GetIslands())
            for (int32 player = 0; island != nullptr && player < CPlayer::kPlayerCount; ++player)
                for (const int32 hid : island->GetBuildingList(CIsland::CATEGORY_KONTOR, player))
                    if (player != local && player != kComputer && run.m_Foreign.m_HID == -1 && Shown(Named("DYNWAREHOUSE_" + std::to_string(hid))))
                        run.m_Foreign = SKontor{hid, id};
        if (run.m_Foreign.m_HID == -1)
            return Fail(step + 2, "the map shows no foreign Kontor at the start");
    }
    if (run.m_Map->GetSelectedRouteID() != run.m_Route)
        return Fail(step + 5, "the new route is not selected");
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!QuorTest::ClickShownWindow(Named("DYNWAREHOUSE_" + std::to_string(run.m_Foreign.m_HID)).c_str()) ||
        !program.FramesUntil(60, [&] { return Shown(Named("WAYPOINTENTITY1")); }))
        return Fail(step + 6, "a click on the free harbour's Kontor adds no second stop");
    return 0;
}

// The local player's ship nearest to the object; -1 without one.
int32 ShipNearest(CGameEngine& engine, int32 object)
{
    int32 nearest = -1;
    for (const int32 hid : engine.GetPlayer(engine.m_CurPlayerID)->m_Ships) {
        const int64 tiles = Tiles(*engine.GetWorldManager(), hid, object);
        if (tiles >= 0 && (nearest == -1 || tiles < Tiles(*engine.GetWorldManager(), nearest, object)))
            nearest = hid;
    }
    return nearest;
}

// The local player's trade ship of the bundled start; -1 without it.
int32 TradeShipOf(CGameEngine& engine)
{
    for (const int32 hid : engine.GetPlayer(engine.m_CurPlayerID)->m_Ships)
        if (const CHandle* object = GetHandleByHID(hid, engine.GetWorldManager());
            object != nullptr && object->m_GUID == QuorTest::kExplorerShip)
            return hid;
    return -1;
}

int32 RunTradeRouteEdit(const std::string& commandLine, bool atStart)
{
    QuorTest::CProgramRun program;
    SRouteRun run;
    run.m_AtStart = atStart;
    if (const int32 failed = MakeTwoStopRoute(program, commandLine, 5, run))
        return failed;
    CGameEngine& engine = *run.m_Engine;
    CWorldManager* world = run.m_World;
    const int32 local = engine.m_CurPlayerID;
    const int32 home = run.m_Home.m_HID;
    const int32 foreign = run.m_Foreign.m_HID;
    const int32 homeIsland = run.m_Home.m_Island;
    const int32 foreignIsland = run.m_Foreign.m_Island;
    const int32 partner = GetHandleByHID(foreign, world)->m_PlayerID;
    const CTradeRoute& route = *run.m_Routes->FindRoute(run.m_Route);
    if (Stone(*world, homeIsland, local) < kKilograms)
        return Fail(12, "the home Kontor holds no stone");
    std::vector<int32> stops;
    route.GetStopWaypointIDs(stops);
    if (stops.size() != 2)
        return Fail(37, "the route has not its two stops");
    // The first stop loads stone: its plus button and the stone's button.
    const auto chooseStone = [&](const char* opener, const char* stem, int32 code) {
        QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
        program.Frame();
        if (!QuorTest::ClickShownWindow(Named(opener).c_str()) ||
            !program.FramesUntil(30, [] { return Shown("POPUP_WARES_VIEW"); }))
            return Fail(code, "the stop's button does not open the wares view");
        const std::string button = ShownWareButton(program, stem, [](int32 ware) { return ware == kStone; });
        if (button.empty() || WareOf(button) != kStone)
            return Fail(code + 1, "the wares view offers no stone");
        program.Frame();
        if (!QuorTest::ClickShownWindow(button.c_str()))
            return Fail(code + 2, "the stone's button is not shown to click");
        QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
        program.Frame();
        if (!program.FramesUntil(30, [] { return !Shown("POPUP_WARES_VIEW"); }))
            return Fail(code + 3, "the ware's click does not close the wares view");
        return 0;
    };
    if (const int32 failed = chooseStone("ADD_WARE_PLUS0", "POPUP_WARESVIEW_WARE_STRATEGYBTN", 13))
        return failed;
    if (!program.FramesUntil(60, [&] { return SignedAmountShown("WAYPOINT_WARE_AMOUNT0_0", u'+'); }))
        return Fail(17, "the first stop does not show its load");
    const STradeSlot loadSlot = route.FindWaypoint(stops[0])->m_ware[0];
    if (loadSlot.m_productType != kStone || loadSlot.m_quantity <= 0 || loadSlot.m_tradeType != -1)
        return Fail(18, "the first stop does not load stone");
    // The second stop, the free harbour's, unloads it: its minus button opens the
    // unload form. The route keeps the amount with the direction (1: the
    // ship leaves the ware there).
    if (const int32 failed = chooseStone("ADD_WARE_MINUS1", "POPUP_WARESVIEW_UNLOAD_WARE_BTN", 19))
        return failed;
    if (!program.FramesUntil(60, [&] { return SignedAmountShown("WAYPOINT_WARE_AMOUNT1_0", u'-'); }))
        return Fail(23, "the second stop does not show its unload");
    const STradeSlot unloadSlot = route.FindWaypoint(stops[1])->m_ware[0];
    if (unloadSlot.m_productType != kStone || unloadSlot.m_quantity <= 0 || unloadSlot.m_tradeType != 1) {
        std::fprintf(stderr, "%s: the second stop's slot: ware %d, amount %d, direction %d\n", kPath,
                     unloadSlot.m_productType, unloadSlot.m_quantity, unloadSlot.m_tradeType);
        return Fail(24, "the second stop does not unload stone");
    }
    // The player's free trade ship joins the route by a click on its marker.
    const int32 ship = atStart ? ShipNearest(engine, home) : TradeShipOf(engine);
    if (ship == -1)
        return Fail(25, "the local player has no trade ship");
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!ClickWhenSettled(program, Named("DYNSHIP_HIGHLIGHT_" + std::to_string(ship))))
        return Fail(26, "the ship's marker is not shown to click");
    if (!program.FramesUntil(60, [&] {
            return Shown(Named("SHIPENTITY_0")) &&
                   std::find(route.m_Ships.begin(), route.m_Ships.end(), ship) != route.m_Ships.end();
        }))
        return Fail(27, "the ship does not join the route");
    // Trading on the route starts from the ship's menu: the map closed, a
    // click on the ship selects it, and its route button switches trading on.
    const auto* shipProperty = [&]() -> const CPropertyShip* {
        const CHandle* object = GetHandleByHID(ship, world);
        return object ? dynamic_cast<const CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    }();
    if (shipProperty == nullptr || shipProperty->HasActiveTradeRoute())
        return Fail(33, "the ship trades before its trading is switched on");
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!QuorTest::ClickShownWindow("STRATEGY_MAP_CLOSE_BUTTON") || !program.FramesUntil(30, [] { return !Shown("STRATEGYMAP"); }))
        return Fail(34, "the close button does not close the map");
    CBaseObject* shipBase = world->FindObject(ship);
    if (shipBase == nullptr ||
        !QuorTest::ClickObjectOnScreen(engine, *shipBase, 1024, 768, program.FramesUntilFunction()) ||
        !program.FramesUntil(30, [] { return Shown("SHIP_ACTION11"); }))
        return Fail(35, "a click on the ship does not show its route button");
    program.Frame();
    if (!QuorTest::ClickShownWindow("SHIP_ACTION11") ||
        !program.FramesUntil(30, [&] { return shipProperty->HasActiveTradeRoute(); }))
        return Fail(36, "the ship's route button does not switch its trading on");
    // Its route's button opens the map on that route; closed again for the voyage.
    program.Frame();
    if (!QuorTest::ClickShownWindow("SHIP_ACTION10") || !program.FramesUntil(30, [&] {
            return Shown("STRATEGYMAP") && engine.GetStrategyMap() && engine.GetStrategyMap()->GetShownRoute() == route.m_id;
        }))
        return Fail(39, "the ship's route button does not open the map on its route");
    if (!QuorTest::ClickShownWindow("STRATEGY_MAP_CLOSE_BUTTON") || !program.FramesUntil(30, [] { return !Shown("STRATEGYMAP"); }))
        return Fail(40, "the close button does not close the map opened from the ship");
    // The voyage's bound in game time: both legs at the ship's speed three
    // times over (the way around the islands and the turns), and a minute
    // for the docking and trading at each stop.
    const CHandle* shipObject = GetHandleByHID(ship, world);
    const auto* walking =
        shipObject ? dynamic_cast<const CPropertyWalking*>(shipObject->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
    const int64 speed = walking ? walking->GetUpgradedWalkingSpeed() : 0;
    if (speed <= 0)
        return Fail(28, "the ship has no speed");
    const int64 tiles = Tiles(*world, ship, home) + Tiles(*world, home, foreign);
    const int32 bound = engine.GetGameTime() + static_cast<int32>(3 * tiles * 4096 * 1000 / speed) + 2 * 60000;
    // Each frame's stocks beside the frame before: the frame in which the
    // stone comes aboard and the one in which it goes ashore (the hold
    // counts tons, the Kontors kilograms).
    int32 aboard = StoneAboard(*world, ship);
    int32 homeStock = Stone(*world, homeIsland, local);
    int32 foreignStock = Stone(*world, foreignIsland, partner);
    int32 loaded = 0;
    int32 homeFall = 0;
    int32 unloaded = 0;
    int32 foreignRise = 0;
    const auto watch = [&] {
        const int32 nowAboard = StoneAboard(*world, ship);
        const int32 nowHome = Stone(*world, homeIsland, local);
        const int32 nowForeign = Stone(*world, foreignIsland, partner);
        if (loaded == 0 && nowAboard > aboard) {
            loaded = nowAboard - aboard;
            homeFall = (homeStock - nowHome) / kKilograms;
        } else if (loaded > 0 && unloaded == 0 && nowAboard < aboard) {
            unloaded = aboard - nowAboard;
            foreignRise = (nowForeign - foreignStock) / kKilograms;
        }
        aboard = nowAboard;
        homeStock = nowHome;
        foreignStock = nowForeign;
    };
    // Every frame moves the game on by at least a tick.
    const int32 frames = (bound - engine.GetGameTime()) / CMainControl::kTickLength + 1;
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, kSpeedUpKey);
    program.FramesUntil(frames, [&] {
        watch();
        return unloaded > 0 || engine.GetGameTime() > bound;
    });
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, kSpeedUpKey);
    if (loaded <= 0 || unloaded <= 0) {
        const CHandle* at = GetHandleByHID(ship, world);
        std::fprintf(stderr, "%s: game time %d of %d after at most %d frames; the ship at %lld %lld, %d t aboard\n", kPath,
                     engine.GetGameTime(), bound, frames, at ? static_cast<long long>(at->m_Position.m_x / 4096) : -1LL,
                     at ? static_cast<long long>(at->m_Position.m_z / 4096) : -1LL, aboard);
    }
    if (loaded <= 0)
        return Fail(29, "the ship does not take the stone at the first stop");
    if (homeFall != loaded)
        return Fail(30, "the first stop's stock does not fall by what the ship took");
    if (unloaded < loaded || StoneAboard(*world, ship) != 0)
        return Fail(31, "the ship does not leave all its stone at the second stop");
    if (foreignRise != unloaded) {
        std::fprintf(stderr, "%s: %d t carried, %d t more at the free harbour\n", kPath, unloaded, foreignRise);
        return Fail(32, "the second stop's stock does not rise by what the ship left there");
    }
    return 0;
}

// The screen pixel of a point of the map (placeholder units).
POINT MapPixel(const SStrategyMapPoint& point)
{
    CGUIWnd* placeholder = GetGUIElementMap().FindWnd("STRATEGYMAP_PLACEHOLDER");
    if (placeholder == nullptr)
        return POINT{-1, -1};
    const RECT gui = placeholder->GetScreenRect(false);
    return QuorTest::GUIPointToPixel(*placeholder, gui.left + point.x, gui.top + point.y);
}

// A press on the window's middle, a move away and to the pixel, and the
// button let go there, a frame between each.
void DragWindowTo(QuorTest::CProgramRun& program, CGUIWnd& window, const POINT& to)
{
    using namespace Platform;
    const RECT from = window.GetPixelRect();
    const int32 x = (from.left + from.right) / 2;
    const int32 y = (from.top + from.bottom) / 2;
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, x, y);
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, kMouseLeft, x, y);
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, x + 40, y);
    program.Frame();
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, to.x, to.y);
    program.Frame();
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, kMouseLeft, to.x, to.y);
    program.Frame();
}

// On a route of two stops made by clicks, the first leg's line modifier is
// dragged onto open water east of the North island: the route gains a free
// waypoint at that whole-unit place and its line runs through it. The ship
// given to the route, then to a second route, is asked about: cancelled it
// stays, confirmed it moves to the second route.
int32 RunDragAndQuestion(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    SRouteRun run;
    if (const int32 failed = MakeTwoStopRoute(program, commandLine, 50, run))
        return failed;
    CStrategyMapWrapper* map = run.m_Map;
    CTradeRouteManager& routes = *run.m_Routes;
    const int32 first = run.m_Route;
    const auto modifiers = [&]() -> std::vector<CZQString> {
        const auto found = map->GetDotLines().find(first);
        return found != map->GetDotLines().end() ? found->second.m_ModifierNames : std::vector<CZQString>();
    };
    if (!program.FramesUntil(30, [&] { return modifiers().size() == 2 && Shown(modifiers()[0].GetString()); }))
        return Fail(71, "the route's first leg shows no line modifier");
    // Open water east of the North island, south of the Market island.
    const SStrategyMapPoint target = map->WorldToMap(int64{66} * 4096, int64{40} * 4096);
    CGUIWnd* modifier = GetGUIElementMap().FindWnd(modifiers()[0].GetString());
    DragWindowTo(program, *modifier, MapPixel(target));
    const auto freeWaypoint = [&]() -> const CTradeRouteWaypoint* {
        const CTradeRoute* route = routes.FindRoute(first);
        if (route != nullptr)
            for (const CTradeRouteWaypoint& waypoint : route->m_Waypoints)
                if (!waypoint.IsStop())
                    return &waypoint;
        return nullptr;
    };
    if (!program.FramesUntil(60, [&] { return freeWaypoint() != nullptr; })) {
        const CTradeRoute* route = routes.FindRoute(first);
        const RECT r = modifier->GetScreenRect(false);
        CGUIWnd* under = CGUICore::GetInstance()->GetDesktop()->FindWindowAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        const POINT to = MapPixel(target);
        std::fprintf(stderr, "%s: %zu waypoints; under the modifier %s; target %d %d -> %ld %ld\n", kPath,
                     route ? route->m_Waypoints.size() : 0u, under ? under->GetAccessID() : "-", target.x, target.y,
                     static_cast<long>(to.x), static_cast<long>(to.y));
        return Fail(57, "the dropped modifier adds no free waypoint");
    }
    const CFixedVector3 place = freeWaypoint()->m_waypointLocation;
    if (place.m_x % 4096 != 0 || place.m_z % 4096 != 0 || std::abs(place.m_x / 4096 - 66) > 2 ||
        std::abs(place.m_z / 4096 - 40) > 2) {
        std::fprintf(stderr, "%s: the free waypoint at %lld %lld\n", kPath, static_cast<long long>(place.m_x),
                     static_cast<long long>(place.m_z));
        return Fail(58, "the free waypoint is not at the whole-unit place of the drop");
    }
    const SStrategyMapPoint through = map->WorldToMap(place.m_x, place.m_z);
    auto* line = dynamic_cast<CGUIWndDotlineButton*>(GetGUIElementMap().FindWnd(Named("DOTLINE_" + std::to_string(first)).c_str()));
    if (!program.FramesUntil(30, [&] {
            if (line == nullptr)
                return false;
            const std::vector<POINT> points = line->GetPoints();
            return std::any_of(points.begin(), points.end(), [&](const POINT& p) {
                return std::abs(p.x - through.x) <= 1 && std::abs(p.y - through.y) <= 1;
            });
        }))
        return Fail(59, "the route's line does not pass through the free waypoint");
    // The ship joins the first route at once: it had none.
    const int32 ship = TradeShipOf(*run.m_Engine);
    if (ship == -1)
        return Fail(60, "the local player has no trade ship");
    const std::string shipMarker = Named("DYNSHIP_HIGHLIGHT_" + std::to_string(ship));
    const auto onRoute = [&](int32 id) {
        const CTradeRoute* route = routes.FindRoute(id);
        return route != nullptr && std::count(route->m_Ships.begin(), route->m_Ships.end(), ship) == 1;
    };
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!ClickWhenSettled(program, shipMarker) || !program.FramesUntil(60, [&] { return onRoute(first); }))
        return Fail(61, "the ship does not join the first route");
    if (Shown("SAFETY_CHECK_DIALOG"))
        return Fail(62, "a ship without a route is asked about");
    // A second route, made by the new-route button, selected.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!QuorTest::ClickShownWindow("STRATEGYMAP_NEWROUTE_BUTTON") ||
        !program.FramesUntil(60, [&] { return routes.GetRouteCount() == 2; }))
        return Fail(63, "the new-route button makes no second route");
    const int32 second = routes.m_TradeRoutes[1].m_id;
    if (!program.FramesUntil(60, [&] { return map->GetSelectedRouteID() == second; }))
        return Fail(64, "the second route is not selected");
    // The ship of the first route clicked for the second: the question; its
    // cancel leaves the ship where it is, its yes moves it.
    const auto ask = [&](const char* answer, int32 code) {
        QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
        program.Frame();
        if (!ClickWhenSettled(program, shipMarker) || !program.FramesUntil(30, [] { return Shown("SAFETY_CHECK_DIALOG"); }))
            return Fail(code, "the ship of another route is not asked about");
        program.Frame();
        if (!QuorTest::ClickShownWindow(answer) || !program.FramesUntil(30, [] { return !Shown("SAFETY_CHECK_DIALOG"); }))
            return Fail(code + 1, "the question's answer does not close it");
        return 0;
    };
    if (const int32 failed = ask("SAFETY_CHECK_NO", 65))
        return failed;
    program.Frames().Run(20);
    if (!onRoute(first) || onRoute(second))
        return Fail(67, "the cancelled question moves the ship");
    if (const int32 failed = ask("SAFETY_CHECK_YES", 68))
        return failed;
    if (!program.FramesUntil(60, [&] { return onRoute(second); }) || onRoute(first))
        return Fail(70, "the confirmed question does not move the ship to the second route");
    return 0;
}

class TradeRouteEditPathTest : public CProgramStartOnScreen<1024, 768>
{
};

} // namespace

TEST_F(TradeRouteEditPathTest, TheShipGivenToARouteEditedByClicksCarriesItsStoneFromTheFirstStopToTheSecond)
{
    ExpectBundledMapRunEndsWell([](const std::string& line) { return RunTradeRouteEdit(line, false); }, 280);
}

// The same by the clicks a player makes at the start, with no ship sent out
// first: the foreign Kontor the map shows then, and the ship that lies beside
// the home Kontor, which docks there from where it lies.
TEST_F(TradeRouteEditPathTest, TheShipBesideTheHomeKontorSailsARouteMadeAtTheStartToTheKontorTheMapShows)
{
    ExpectBundledMapRunEndsWell([](const std::string& line) { return RunTradeRouteEdit(line, true); }, 280);
}

TEST_F(TradeRouteEditPathTest, ADraggedLineModifierAddsAWaypointAndAShipOfAnotherRouteIsAskedAbout)
{
    ExpectBundledMapRunEndsWell(RunDragAndQuestion, 240);
}
