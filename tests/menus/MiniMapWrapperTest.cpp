// The minimap over a game on the bundled map with a placeholder window of
// the test: where it lies, the mapping between map points and world
// positions, the pings, the clicks and the buttons' state.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/MiniMapWrapper.h"
#include "Game/TradeRouteManager.h"
#include "gui/widgets/GUIWndDotlineButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{

class MiniMapWrapperTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        m_Placeholder = new CGUIWndLabel("MINIMAP_PLACEHOLDER");
        m_GUI.GetDesktop()->AddChild(m_Placeholder);
        m_Placeholder->SetRect(100, 200, 300, 400);
        for (const char* name : {"MINIMAP_SHIP_DOT0", "MINIMAP_SHIP_DOT1", "MINIMAP_TWISTER", "MINIMAP_FACTION_DOT1",
                                 "MINIMAP_FACTION_DOT2", "MINIMAP_FACTION_DOT3"}) {
            auto* dot = new CGUIWndLabel(name);
            m_Placeholder->AddChild(dot);
            dot->SetRect(0, 0, 8, 8);
        }
        for (const char* name : {"MINIMAP_SELECT_NEXT_SHIP_BUTTON", "MINIMAP_SELECT_NEXT_WAREHOUSE_BUTTON"})
            m_GUI.GetDesktop()->AddChild(new CGUIWndButton(CGUIWndCreateParams(name), CGUIButtonSetting(), nullptr));
        CMiniMapWrapper::SetCreator(&CreateMiniMapWrapper);
        CTradeRouteGameTest::SetUp();
        m_Engine->m_CurPlayerID = 0;
        ASSERT_NE(m_Engine->GetMiniMap(), nullptr);
    }
    void TearDown() override
    {
        CTradeRouteGameTest::TearDown();
        CMiniMapWrapper::SetCreator(nullptr);
    }
    CMiniMapWrapper& Map() { return *m_Engine->GetMiniMap(); }
    // The GUI screen point of a world position (20.12).
    POINT ScreenPoint(int64 x, int64 z)
    {
        const POINT inside = Map().WorldToMinimap(x, z);
        const RECT screen = m_Placeholder->GetScreenRect(false);
        return POINT{screen.left + inside.x, screen.top + inside.y};
    }
    static CGUIEventContext At(const POINT& point) { return CGUIEventContext(point.x, point.y, nullptr, nullptr); }

    CGUIWnd* m_Placeholder = nullptr;
};

TEST_F(MiniMapWrapperTest, TheWindowLiesOverThePlaceholderAndLetsThePointerThrough)
{
    EXPECT_EQ(Map().GetParent(), m_Placeholder);
    const RECT rect = Map().GetRect(false);
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_TRUE(Map().IsMouseTransparentOrInvisible());
    EXPECT_EQ(Map().GetGameEngine(), m_Engine.get());
}

// The square holding the diamond is the placeholder grown by the diagonal.
TEST_F(MiniMapWrapperTest, TheExpandedRectangleGrowsAboutTheCentreByTheDiagonal)
{
    const RECT placeholder = m_Placeholder->GetPixelRect();
    const RECT expanded = Map().GetExpandedRect();
    const int32 grow = static_cast<int32>(200.0f * (CMiniMapWrapper::kDiagonal - 1.0f) / 2.0f);
    EXPECT_EQ(expanded.left, placeholder.left - grow);
    EXPECT_EQ(expanded.top, placeholder.top - grow);
    EXPECT_EQ(expanded.right, placeholder.right + grow);
    EXPECT_EQ(expanded.bottom, placeholder.bottom + grow);
}

// Both directions truncate: a world point comes back within the world
// extent of one map pixel.
TEST_F(MiniMapWrapperTest, AWorldPointMappedToTheMapAndBackIsWithinOnePixel)
{
    CWorldManager* world = m_Engine->GetWorldManager();
    const int64 w = world->GetWorldWidth();
    const int64 h = world->GetWorldHeight();
    ASSERT_GT(w, 0);
    const int64 pixel = (w * 4096 / 200) * 2;
    struct SCase {
        int64 x, z;
    };
    for (const SCase& c : std::vector<SCase>{{w / 2, h / 2}, {w / 2 + 30, h / 2}, {w / 2, h / 2 - 25},
                                             {w / 3, h / 2 + 10}, {w * 2 / 3, h * 2 / 3}}) {
        const CFixedVector3 back = Map().MinimapToWorld(ScreenPoint(c.x * 4096, c.z * 4096).x,
                                                        ScreenPoint(c.x * 4096, c.z * 4096).y);
        EXPECT_LE(std::llabs(back.m_x - c.x * 4096), pixel) << c.x << " " << c.z;
        EXPECT_LE(std::llabs(back.m_z - c.z * 4096), pixel) << c.x << " " << c.z;
        EXPECT_EQ(back.m_y, 0);
    }
    // The world's middle is the map's middle.
    const POINT middle = Map().WorldToMinimap(w / 2 * 4096, h / 2 * 4096);
    EXPECT_NEAR(middle.x, 100, 1);
    EXPECT_NEAR(middle.y, 100, 1);
}

TEST_F(MiniMapWrapperTest, AUniquePingAtAPointWithAPingAddsNothingAndAPlainOneIsAdded)
{
    Map().ClearPings();
    Map().AddPing(true, 4096, 8192);
    Map().AddPing(true, 4096, 8192);
    EXPECT_EQ(Map().GetPings().size(), 1u);
    Map().AddPing(false, 4096, 8192);
    EXPECT_EQ(Map().GetPings().size(), 2u);
    Map().AddPing(true, 4096, 12288);
    ASSERT_EQ(Map().GetPings().size(), 3u);
    // The game side's ping at a position is a plain one.
    Map().AddPing(CFixedVector3(4096, 0, 8192), 0);
    ASSERT_EQ(Map().GetPings().size(), 4u);
    const int32 now = m_Engine->GetWorldManager()->GetGameTime();
    for (const CMiniMapWrapper::SPing& ping : Map().GetPings())
        EXPECT_EQ(ping.m_Expiry, now + g_pGUIBalancing->GetMinimapSignalTime());
    Map().ClearPings();
    EXPECT_TRUE(Map().GetPings().empty());
}

TEST_F(MiniMapWrapperTest, AClickMovesTheCameraAndARightClickOrdersTheSelectionToThePoint)
{
    CWorldManager* world = m_Engine->GetWorldManager();
    const POINT point = ScreenPoint(int64(world->GetWorldWidth()) / 3 * 4096, int64(world->GetWorldHeight()) / 2 * 4096);
    const CFixedVector3 target = Map().MinimapToWorld(point.x, point.y);
    EXPECT_EQ(Map().OnMinimapLeftClick(At(point)), 1);
    EXPECT_FLOAT_EQ(m_Engine->m_CameraTarget.m_X, static_cast<float>(target.m_x) / 4096.0f);
    EXPECT_FLOAT_EQ(m_Engine->m_CameraTarget.m_Z, static_cast<float>(target.m_z) / 4096.0f);
    // A move without the left button held moves nothing.
    m_Engine->m_CameraTarget.m_X = 1.0f;
    EXPECT_EQ(Map().OnMinimapMouseMove(At(point)), 1);
    EXPECT_EQ(m_Engine->m_CameraTarget.m_X, 1.0f);

    m_GUI.m_Messages.clear();
    EXPECT_EQ(Map().OnMinimapRightClick(At(point)), 1);
    const std::vector<CRecordingGUICore::SWindowMessage> expected{
        {122, {static_cast<int32>(target.m_x), static_cast<int32>(target.m_z), 1}}};
    EXPECT_EQ(m_GUI.m_Messages, expected);
}

TEST_F(MiniMapWrapperTest, ForceNorthRequestsTheTurnAndTheButtonShowsNorthWithinATenth)
{
    EXPECT_EQ(Map().OnMinimapForceNorth(CGUIEventContext()), 1);
    EXPECT_TRUE(m_Engine->IsCameraNorthRequested());
    struct SCase {
        float yaw;
        bool north;
    };
    for (const SCase& c : std::vector<SCase>{
             {-0.785f, true}, {-0.70f, true}, {-0.6853982f, false}, {-0.8853982f, false}, {0.0f, false}})
        EXPECT_EQ(CMiniMapWrapper::IsNorth(c.yaw), c.north) << c.yaw;
}

TEST_F(MiniMapWrapperTest, TheNextShipAndWarehouseButtonsAreEnabledExactlyWhenThePlayerHasOne)
{
    CPlayer* player = m_Engine->GetPlayer(0);
    ASSERT_NE(player, nullptr);
    std::vector<int32> ships;
    player->GetShips(ships);
    std::vector<int32> warehouses;
    m_Engine->GetWorldManager()->CollectPlayerWarehouses(0, warehouses);
    CGUIWnd* ship = GetGUIElementMap().FindWnd("MINIMAP_SELECT_NEXT_SHIP_BUTTON");
    CGUIWnd* warehouse = GetGUIElementMap().FindWnd("MINIMAP_SELECT_NEXT_WAREHOUSE_BUTTON");
    ship->SetEnabled(ships.empty());
    warehouse->SetEnabled(warehouses.empty());
    EXPECT_EQ(Map().OnUpdateMinimap(CGUIEventContext()), 1);
    EXPECT_EQ(ship->IsEnabled(), !ships.empty());
    EXPECT_EQ(warehouse->IsEnabled(), !warehouses.empty());
    // A local player that does not exist leaves the buttons alone.
    m_Engine->m_CurPlayerID = 31;
    ship->SetEnabled(false);
    Map().OnUpdateMinimap(CGUIEventContext());
    EXPECT_FALSE(ship->IsEnabled());
}

// Every shown ship of an active player on uncovered land gets a dot in its
// player's colour at its point, further dots coming from the template; when
// fewer ships are on uncovered land the dots left over are hidden, not removed.
TEST_F(MiniMapWrapperTest, EachShipOnUncoveredLandHasADotAtItsPointAndTheDotsLeftOverAreHidden)
{
    World()->SetRevealWorld(true);
    ASSERT_NE(MakeNear(kShip, 0, Warehouse(1, 0), 4, 4), nullptr);
    std::vector<std::pair<CHandle*, uint32>> ships;
    for (int32 player = 0; player < 30; ++player)
        if (CPlayer* owner = m_Engine->GetPlayer(player); owner && (owner->m_IsPlayerActive || owner->m_PlayerID == 15)) {
            std::vector<int32> hids;
            owner->GetShips(hids);
            for (int32 hid : hids)
                if (CHandle* ship = Object(hid); ship && ship->GetStatus() != CHandle::STATUS_HIDDEN)
                    ships.emplace_back(ship, Map().GetMerchantShipTypes().count(ship->m_GUID)
                                                 ? static_cast<uint32>(g_pGUIBalancing->GetMinimapGrayedOutColor())
                                                 : owner->m_Color);
        }
    ASSERT_GE(ships.size(), 3u) << "more ships than the dialog's two dots";
    Map().UpdateShipDots();
    for (size_t i = 0; i < ships.size(); ++i) {
        CGUIWnd* dot = GetGUIElementMap().FindWnd(("MINIMAP_SHIP_DOT" + std::to_string(i)).c_str());
        ASSERT_NE(dot, nullptr) << i;
        EXPECT_EQ(dot->GetParent(), m_Placeholder) << i;
        EXPECT_TRUE(dot->IsVisible(false)) << i;
        const POINT point = Map().WorldToMinimap(ships[i].first->m_Position.m_x, ships[i].first->m_Position.m_z);
        const RECT rect = dot->GetRect(false);
        EXPECT_EQ(rect.left + (rect.right - rect.left) / 2, point.x) << i;
        EXPECT_EQ(rect.top + (rect.bottom - rect.top) / 2, point.y) << i;
        EXPECT_EQ(dot->GetSettings().m_Color, ships[i].second) << i;
    }
    // Covered land again: only the ships on discovered tiles keep a dot.
    World()->SetRevealWorld(false);
    size_t uncovered = 0;
    for (const auto& [ship, colour] : ships)
        uncovered += World()->IsTileDiscovered(PositionToTile(ship->m_Position).x, PositionToTile(ship->m_Position).y);
    Map().UpdateShipDots();
    size_t shown = 0;
    for (size_t i = 0; i < ships.size(); ++i) {
        CGUIWnd* dot = GetGUIElementMap().FindWnd(("MINIMAP_SHIP_DOT" + std::to_string(i)).c_str());
        ASSERT_NE(dot, nullptr) << "a dot was removed";
        shown += dot->IsVisible(false);
        if (i >= uncovered) {
            EXPECT_FALSE(dot->IsVisible(false)) << i;
        }
    }
    EXPECT_EQ(shown, uncovered);
}

// A ship of a merchant fleet's type shows its dot in the bundled balancing's
// grey, opaque so that it is seen, not in its player's colour.
TEST_F(MiniMapWrapperTest, AMerchantFleetShipsDotIsTheBundledOpaqueGrey)
{
    ASSERT_FALSE(Map().GetMerchantShipTypes().empty()) << "the bundled fleet tables name merchant ships";
    World()->SetRevealWorld(true);
    CHandle* merchant = MakeNear(*Map().GetMerchantShipTypes().begin(), 0, Warehouse(1, 0), 4, 4);
    ASSERT_NE(merchant, nullptr);
    const uint32 grey = static_cast<uint32>(g_pGUIBalancing->GetMinimapGrayedOutColor());
    EXPECT_EQ(grey >> 24, 0xFFu);
    EXPECT_NE(grey, m_Engine->GetPlayer(0)->m_Color);
    Map().UpdateShipDots();
    const POINT point = Map().WorldToMinimap(merchant->m_Position.m_x, merchant->m_Position.m_z);
    bool found = false;
    for (size_t i = 0; CGUIWnd* dot = GetGUIElementMap().FindWnd(("MINIMAP_SHIP_DOT" + std::to_string(i)).c_str()); ++i) {
        const RECT rect = dot->GetRect(false);
        if (dot->IsVisible(false) && rect.left + (rect.right - rect.left) / 2 == point.x &&
            rect.top + (rect.bottom - rect.top) / 2 == point.y && dot->GetSettings().m_Color == grey)
            found = true;
    }
    EXPECT_TRUE(found);
}

// A faction with a player shows its dot at the warehouse of the player's
// first island; one without stays hidden; no twister, no marker.
TEST_F(MiniMapWrapperTest, AFactionDotLiesOnItsPlayersWarehouseAndOnesWithoutPlayerAndTheTwisterStayHidden)
{
    World()->SetRevealWorld(true);
    for (const char* name : {"MINIMAP_FACTION_DOT1", "MINIMAP_FACTION_DOT2", "MINIMAP_FACTION_DOT3", "MINIMAP_TWISTER"})
        GetGUIElementMap().FindWnd(name)->SetVisible(true, false, true);
    Map().UpdateFactionDots();
    const int32 nations[3] = {2, 1, 4};
    int32 withPlayer = 0;
    for (int32 i = 0; i < 3; ++i) {
        CGUIWnd* dot = GetGUIElementMap().FindWnd(("MINIMAP_FACTION_DOT" + std::to_string(i + 1)).c_str());
        const int32 player = m_Engine->FindPlayerByValue(nations[i]);
        const std::vector<int32> islands = player >= 0 ? World()->GetIslandsWithPlayer(player) : std::vector<int32>();
        CHandle* warehouse = islands.empty() ? nullptr : Object(Island(islands.front())->GetWarehouseHID(player));
        EXPECT_EQ(dot->IsVisible(false), warehouse != nullptr) << i;
        if (warehouse == nullptr)
            continue;
        ++withPlayer;
        const POINT point = Map().WorldToMinimap(warehouse->m_Position.m_x, warehouse->m_Position.m_z);
        const RECT rect = dot->GetRect(false);
        EXPECT_EQ(rect.left + (rect.right - rect.left) / 2, point.x) << i;
        EXPECT_EQ(rect.top + (rect.bottom - rect.top) / 2, point.y) << i;
    }
    EXPECT_GE(withPlayer, 1) << "the bundled map has a faction player";
    EXPECT_LT(withPlayer, 3) << "the bundled map lacks a faction player";
    Map().AddDisaster(-1);
    Map().UpdateTwister();
    EXPECT_FALSE(GetGUIElementMap().FindWnd("MINIMAP_TWISTER")->IsVisible(false));
}

// The game job adds and removes disasters and pings while the GUI side
// places the twister and reads the pings: every operation takes the lock,
// and what both sides did is all there at the end.
TEST_F(MiniMapWrapperTest, TheGameJobWritesDisastersAndPingsWhileTheGUIReadsThem)
{
    constexpr int32 kRounds = 400;
    std::atomic<bool> done{false};
    std::thread game([&] {
        for (int32 i = 0; i < kRounds; ++i) {
            Map().AddDisaster(1000 + i);
            Map().AddPing(false, 4096 * (i % 50), 4096 * 7);
            if (i % 2 == 0)
                Map().RemoveDisaster(1000 + i);
        }
        done = true;
    });
    size_t seen = 0;
    while (!done) {
        Map().UpdateTwister();
        seen = std::max(seen, Map().GetPings().size());
    }
    game.join();
    Map().UpdateTwister();
    EXPECT_FALSE(GetGUIElementMap().FindWnd("MINIMAP_TWISTER")->IsVisible(false));
    EXPECT_EQ(Map().GetPings().size(), static_cast<size_t>(kRounds));
    EXPECT_LE(seen, static_cast<size_t>(kRounds));
    // The odd ones stay, in the order they came.
    const std::vector<int32> twisters = Map().GetTwisters();
    ASSERT_EQ(twisters.size(), static_cast<size_t>(kRounds / 2));
    for (size_t i = 0; i < twisters.size(); ++i)
        EXPECT_EQ(twisters[i], 1001 + 2 * static_cast<int32>(i));
}

} // namespace

namespace
{
// The selected ship's route as a closed line: from the last waypoint through
// every one; a stop at the trading post of the stop before it adds no
// point; without a selected ship of the player on a route the line hides.
TEST_F(MiniMapWrapperTest, TheSelectedShipsRouteIsAClosedLineWithoutARepeatedTradingPost)
{
    const int32 own = Warehouse(1, 0);
    const int32 other = Warehouse(2, 1);
    CHandle* ship = MakeNear(kShip, 0, own, 4, 4);
    ASSERT_NE(ship, nullptr);
    CTradeRouteManager& routes = Routes(0);
    const int32 routeId = routes.CreateRoute();
    CTradeRoute* route = routes.FindRoute(routeId);
    ASSERT_NE(route, nullptr);
    const int32 first = route->InsertWaypoint(-1);
    const int32 repeated = route->InsertWaypoint(first);
    const int32 second = route->InsertWaypoint(repeated);
    route->FindWaypoint(first)->SetTarget(own);
    route->FindWaypoint(repeated)->SetTarget(own);
    route->FindWaypoint(second)->SetTarget(other);
    ShipOf(ship)->m_tradeRouteID = routeId;

    World()->ClearSelection();
    Map().UpdateTradeRouteLine();
    EXPECT_EQ(GetGUIElementMap().FindWnd(CMiniMapWrapper::kRouteLine), nullptr) << "no selection, no line";
    World()->Select(ship, false, false);
    Map().UpdateTradeRouteLine();
    auto* line = dynamic_cast<CGUIWndDotlineButton*>(GetGUIElementMap().FindWnd(CMiniMapWrapper::kRouteLine));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsVisible(false));
    EXPECT_EQ(line->GetParent(), m_Placeholder);
    const auto at = [&](int32 hid) {
        const CFixedVector3& p = Object(hid)->m_Position;
        return Map().WorldToMinimap(p.m_x, p.m_z);
    };
    // The last (other), the first (own), the repeated own stop skipped, the other.
    const std::vector<POINT> expected = {at(other), at(own), at(other)};
    const std::vector<POINT> points = line->GetPoints();
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].x, expected[i].x) << i;
        EXPECT_EQ(points[i].y, expected[i].y) << i;
    }
    World()->ClearSelection();
    Map().UpdateTradeRouteLine();
    EXPECT_FALSE(line->IsVisible(false));
}
} // namespace
