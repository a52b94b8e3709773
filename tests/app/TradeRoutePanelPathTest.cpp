// The trade-route panel of the strategy map in the running program on the
// bundled map: the map opened by a click on its button, a click on the local
// player's Kontor marker makes a route, a click on player 1's Kontor adds
// it as the second stop; the stop's plus button opens the wares view in the
// load form and a click on a ware there loads it; a click on the player's
// ship marker gives the ship to the route; the panel lists the route with its
// stops, the load and the ship; the route's dotted line runs through the
// stops and the middle of its legs; the stop's delete button takes the
// second stop off and the line falls back to one point; the minimap's
// balance button shows the balance card and hides it again.

#include "AppTestSupport.h"
#include "ExploreSupport.h"
#include "BackBufferPixels.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "StrategyMapPathSupport.h"
#include "WindowInputSupport.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndDotlineButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/info/UnitSuffixText.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr const char* kPath = "trade-route panel path";

int32 Fail(int32 code, const char* what) { return QuorTest::FailStep(kPath, code, what); }

CGameEngine* Engine() { return g_MainControl ? g_MainControl->m_GameEngine : nullptr; }

using namespace StrategyMapPath;

// Screen pixels of the line's first leg between its stop markers, found as
// the line draws them: its points from its window's corner, in pixels. One
// pixel a step between an eighth and seven eighths of the leg, off the
// markers; the leg's length in screen pixels beside.
std::vector<POINT> FirstLegPixels(CGUIWndDotlineButton& line, float& legPixels)
{
    const std::vector<POINT> points = line.GetPoints();
    std::vector<POINT> pixels;
    legPixels = 0.0f;
    if (points.size() < 2)
        return pixels;
    const RECT extent = line.GetRect(false);
    const RECT origin = line.GetPixelRect();
    auto toScreen = [&](int32 x, int32 y) {
        CGUIScreen::GetInstance()->GUIToScreen(x, y);
        return POINT{x + origin.left, y + origin.top};
    };
    const POINT a = toScreen(points[0].x - extent.left, points[0].y - extent.top);
    const POINT b = toScreen(points[1].x - extent.left, points[1].y - extent.top);
    const float dx = static_cast<float>(b.x - a.x);
    const float dy = static_cast<float>(b.y - a.y);
    legPixels = std::sqrt(dx * dx + dy * dy);
    const int32 steps = static_cast<int32>(legPixels);
    for (int32 step = steps / 8; step <= steps * 7 / 8; ++step)
        pixels.push_back(POINT{a.x + (b.x - a.x) * step / std::max(steps, 1), a.y + (b.y - a.y) * step / std::max(steps, 1)});
    return pixels;
}

// The back buffer's colours (B, G, R) at the pixels; empty without a back
// buffer to read or with a pixel outside it.
std::vector<std::array<uint8, 3>> BackBufferColours(const std::vector<POINT>& pixels)
{
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!renderer || !renderer->GetAL() || !QuorTest::ReadBackBuffer(*renderer->GetAL(), bytes, width, height))
        return {};
    std::vector<std::array<uint8, 3>> colours;
    for (const POINT& p : pixels) {
        if (p.x < 0 || p.y < 0 || p.x >= static_cast<int32>(width) || p.y >= static_cast<int32>(height))
            return {};
        const uint8* pixel = &bytes[(static_cast<size_t>(p.y) * width + static_cast<size_t>(p.x)) * 4];
        colours.push_back({pixel[0], pixel[1], pixel[2]});
    }
    return colours;
}

int32 RunTradeRoutePanel(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath, 4))
        return failed;
    CGameEngine& engine = *Engine();
    CWorldManager* world = engine.GetWorldManager();
    CStrategyMapWrapper* map = engine.GetStrategyMap();
    if (world == nullptr || map == nullptr)
        return Fail(5, "the game made no strategy map");
    // Player 1's islands lie in the fog at the start: the player's ship
    // sails to each of its Kontors first.
    if (!QuorTest::ExploreKontorsOf(engine, 1, 1024, 768, program.FramesUntilFunction(), 3000))
        return Fail(40, "the player's ship does not explore player 1's Kontors");
    const int32 local = engine.m_CurPlayerID;
    CTradeRouteManager& routes = engine.GetPlayer(local)->m_tradeRouteManager;
    // The local player's Kontor and player 1's.
    const SKontor homeKontor = FirstKontorOf(*world, local);
    const SKontor foreignKontor = FirstKontorOf(*world, 1);
    const int32 home = homeKontor.m_HID;
    const int32 foreign = foreignKontor.m_HID;
    const int32 homeIsland = homeKontor.m_Island;
    const int32 foreignIsland = foreignKontor.m_Island;
    if (home == -1 || foreign == -1)
        return Fail(6, "the bundled map lacks the two Kontors");
    if (!OpenStrategyMap(program))
        return Fail(7, "the click does not open the map");
    // A click on the own Kontor's marker makes a route with it as its stop.
    const std::string homeMarker = Named("DYNWAREHOUSE_" + std::to_string(home));
    if (!program.FramesUntil(10, [&] { return Shown(homeMarker); }) || !QuorTest::ClickShownWindow(homeMarker.c_str()) ||
        !program.FramesUntil(60, [&] { return routes.GetRouteCount() == 1 && Shown(Named("0")); }))
        return Fail(8, "a click on the Kontor's marker makes no route in the panel");
    const CTradeRoute& route = routes.m_TradeRoutes[0];
    const int32 routeId = route.m_id;
    if (Text(Named("HEADER_BUTTON0")) != std::u16string(route.m_Name.GetString()))
        return Fail(9, "route entry 0 does not show the route's name");
    const auto* header = dynamic_cast<const CGUIWndButton*>(GetGUIElementMap().FindWnd(Named("HEADER_BUTTON0").c_str()));
    if (header == nullptr || !header->IsToggled() || map->GetSelectedRouteID() != routeId ||
        !Shown("STRATEGYMAP_WAYPOINT_PANEL") || !Shown("STRATEGYMAP_SHIP_PANEL"))
        return Fail(10, "the new route is not selected with its stop and ship panels");
    // A click on player 1's Kontor adds it to the selected route.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    const std::string foreignMarker = Named("DYNWAREHOUSE_" + std::to_string(foreign));
    if (!QuorTest::ClickShownWindow(foreignMarker.c_str()) ||
        !program.FramesUntil(60, [&] { return Shown(Named("WAYPOINTENTITY1")); }))
        return Fail(11, "a click on the second Kontor adds no second stop");
    if (Text(Named("WAYPOINT_INDEX_NUMBER0")) != u"1" || Text(Named("WAYPOINT_INDEX_NUMBER1")) != u"2")
        return Fail(12, "the stops are not numbered 1 and 2");
    if (Text(Named("WAYPOINT_NAME0")) != std::u16string(world->GetIsland(homeIsland)->GetCityName(local).GetString()) ||
        Text(Named("WAYPOINT_NAME1")) != std::u16string(world->GetIsland(foreignIsland)->GetCityName(1).GetString()))
        return Fail(13, "the stops do not show their city names");
    // The dotted line: from the last stop through the middle of each leg.
    auto* line = dynamic_cast<CGUIWndDotlineButton*>(
        GetGUIElementMap().FindWnd(Named("DOTLINE_" + std::to_string(routeId)).c_str()));
    const SStrategyMapPoint a = map->GetObjectMapPoint(home);
    const SStrategyMapPoint b = map->GetObjectMapPoint(foreign);
    const POINT mid{(b.x + a.x) / 2, (b.y + a.y) / 2};
    const std::vector<POINT> expected = {{b.x, b.y}, mid, {a.x, a.y}, mid, {b.x, b.y}};
    if (line == nullptr || !line->IsVisible(true) || line->GetPoints().size() != expected.size())
        return Fail(17, "the route has no shown line of five points");
    for (size_t i = 0; i < expected.size(); ++i)
        if (line->GetPoints()[i].x != expected[i].x || line->GetPoints()[i].y != expected[i].y)
            return Fail(18, "the line's points are not the stops and the middles of the legs");
    if (map->GetDotLines().at(routeId).m_ModifierNames.size() != 2)
        return Fail(19, "the line has not its two modifiers");
    program.Frame();
    program.Frame();
    float legPixels = 0.0f;
    const std::vector<POINT> leg = FirstLegPixels(*line, legPixels);
    const std::vector<std::array<uint8, 3>> withLine = BackBufferColours(leg);
    // The second stop's delete button takes it off: one point, no line drawn.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!QuorTest::ClickShownWindow(Named("WAYPOINT_DELETEBUTTON1").c_str()) ||
        !program.FramesUntil(60, [&] { return !Shown(Named("WAYPOINTENTITY1")); }))
        return Fail(21, "the stop's delete button does not take the stop off");
    if (line->GetPoints().size() != 1)
        return Fail(22, "the line of a single stop is not its one point");
    // Between the markers the line was drawn over the map picture shown now.
    program.Frame();
    program.Frame();
    const std::vector<std::array<uint8, 3>> bare = BackBufferColours(leg);
    if (withLine.empty() || bare.size() != withLine.size())
        return Fail(29, "the legs' pixels do not read");
    // The line draws with its texture: the texture's dash covers half of it
    // and its clear half lets the map show through; the texture repeats
    // along the leg once per its own width (16 pixels), so the sampled three
    // quarters of the leg change between dash and gap about twice a repeat.
    size_t drawn = 0;
    int32 changes = 0;
    for (size_t i = 0; i < bare.size(); ++i) {
        drawn += withLine[i] != bare[i] ? 1 : 0;
        if (i > 0 && (withLine[i] == bare[i]) != (withLine[i - 1] == bare[i - 1]))
            ++changes;
    }
    if (drawn * 4 < bare.size())
        return Fail(20, "the route's line is not drawn between its stops");
    const int32 repeats = static_cast<int32>(legPixels * 0.75f / 16.0f);
    if (drawn * 4 > bare.size() * 3 || repeats < 2 || changes < repeats)
        return Fail(30, "the route's line does not repeat its texture's dash and gap along the leg");
    std::vector<int32> stops;
    route.GetStopWaypointIDs(stops);
    // The first stop's plus button opens the wares view in the load form; a
    // click on a ware there loads the player's full load amount of it.
    const int32 load = CActivationManager::GetInstance()->m_strategymapLoadAmount;
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!QuorTest::ClickShownWindow(Named("ADD_WARE_PLUS0").c_str()) ||
        !program.FramesUntil(30, [] { return Shown("POPUP_WARES_VIEW"); }))
        return Fail(23, "the plus button does not open the wares view");
    const std::string wareName = ShownWareButton(program, "POPUP_WARESVIEW_WARE_STRATEGYBTN");
    if (wareName.empty())
        return Fail(34, "the wares view shows no ware button of the load form");
    if (!map->IsPositiveAmount())
        return Fail(24, "the plus button does not ask for a load");
    const int32 ware = WareOf(wareName);
    program.Frame();
    if (ware < 0 || !QuorTest::ClickShownWindow(wareName.c_str()))
        return Fail(31, "the wares view's ware is no ware to click");
    // A click on the local player's free trade ship gives it to the route.
    int32 ship = -1;
    for (const int32 hid : engine.GetPlayer(local)->m_Ships)
        if (const CHandle* object = GetHandleByHID(hid, world);
            ship == -1 && object != nullptr && !object->HasProperty(PROPERTYTYPE_MILITARYOBJECT))
            ship = hid;
    if (ship == -1)
        return Fail(14, "the local player has no trade ship");
    const std::string shipMarker = Named("DYNSHIP_HIGHLIGHT_" + std::to_string(ship));
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!program.FramesUntil(30, [&] { return !Shown("POPUP_WARES_VIEW"); }))
        return Fail(35, "the ware's click does not close the wares view");
    if (!ClickWhenSettled(program, shipMarker))
        return Fail(32, "the ship's marker is not shown to click");
    const std::u16string loaded = u"+" + std::u16string(CZQStringW(std::to_string(load).c_str()).GetString());
    if (!program.FramesUntil(60, [&] { return Shown(Named("SHIPENTITY_0")); }))
        return Fail(15, "the ship does not reach the panel");
    if (!program.FramesUntil(60, [&] {
            const std::u16string amount = Text(Named("WAYPOINT_WARE_AMOUNT0_0"));
            return amount.size() >= loaded.size() && amount.substr(amount.size() - loaded.size()) == loaded;
        }))
        return Fail(36, "the load does not reach the panel");
    const STradeSlot& slot = route.FindWaypoint(stops[0])->m_ware[0];
    if (slot.m_productType != ware || slot.m_quantity != load || slot.m_tradeType != -1 ||
        std::find(route.m_Ships.begin(), route.m_Ships.end(), ship) == route.m_Ships.end())
        return Fail(33, "the route does not hold the clicked ware and ship");
    if (!Shown(Named("WAYPOINT_WARE0_0")) ||
        Text(Named("SHIP_NAME_0")) != std::u16string(GetHandleByHID(ship, world)->GetHandleName().GetString()))
        return Fail(16, "the ware slot or the ship's name is not shown");
    // The map closed, the minimap's balance button shows the balance card:
    // the income minus every cost of the local player; a second click hides it.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!QuorTest::ClickShownWindow("STRATEGY_MAP_CLOSE_BUTTON") || !program.FramesUntil(30, [] { return !Shown("STRATEGYMAP"); }))
        return Fail(25, "the close button does not close the map");
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!program.FramesUntil(30, [] { return Shown("SHOW_BALANCE_BREAKDOWN_BUTTON"); }) ||
        !QuorTest::ClickShownWindow("SHOW_BALANCE_BREAKDOWN_BUTTON") ||
        !program.FramesUntil(30, [] { return Shown("GLOBAL_INFO_DETAIL_VIEW") && Shown("GLOBAL_INFO_BALANCE_DETAIL_PANEL"); }))
        return Fail(26, "the minimap's balance button does not show the balance card");
    if (!program.FramesUntil(10, [&] {
            const int32 balance = world->SumIslandIncome(local) - world->SumIslandCosts(local, 3);
            return Text("GLOBAL_INFO_BALANCE_VIEW") == std::u16string(FormatSignedAmount(balance, 3, 1).GetString());
        }))
        return Fail(27, "the balance card does not show the income minus the costs");
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!QuorTest::ClickShownWindow("SHOW_BALANCE_BREAKDOWN_BUTTON") ||
        !program.FramesUntil(30, [] { return !Shown("GLOBAL_INFO_DETAIL_VIEW"); }))
        return Fail(28, "a second click on the balance button does not hide the view");
    return 0;
}

class TradeRoutePanelPathTest : public CProgramStartOnScreen<1024, 768>
{
};

} // namespace

TEST_F(TradeRoutePanelPathTest, ClicksOnTheMapMakeARouteThatThePanelListsWithItsStopsShipAndLine)
{
    ExpectBundledMapRunEndsWell(RunTradeRoutePanel, 240);
}
