// The strategy map over a game on the bundled map (player 0's Kontor on
// island 1, player 1's on island 2, the players' ships) with the map's
// windows built by the test: the records, the projection and the scroll,
// the window's construction, dispatch and filters, the route notices and
// the markers.

#include "tests/menus/strategymap/StrategyMapFixture.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/texttags/TagCall.h"
#include "menus/strategymap/StrategyMapProjection.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{

// --- Records ---------------------------------------------------------------------------------

TEST(StrategyMapRecords, LookUpInsertsADefaultRecordAndEraseEmptiesTheTable)
{
    StrategyMapWarehouseMarkers table;
    // The reference is written through further down, and the second lookup must then find that
    // same record instead of inserting another.
    CStrategyMapWarehouseMarker& fresh = table[101001];
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(fresh.m_ButtonName.IsEmpty());
    EXPECT_TRUE(fresh.m_LabelName.IsEmpty());
    EXPECT_EQ(fresh.m_ShownVisit, 0);
    EXPECT_EQ(fresh.m_Position, (SStrategyMapPoint{0, 0}));
    fresh.m_ButtonName = "B";
    EXPECT_EQ(std::string(table[101001].m_ButtonName.GetString()), "B");
    EXPECT_EQ(table.size(), 1u);
    table.erase(table.find(101001));
    EXPECT_TRUE(table.empty());
    // A walk over the emptied table must run no step, so the sum of keys stays 0.
    int32 visited = 0;
    for (const auto& entry : table)
        visited += entry.first;
    EXPECT_EQ(visited, 0);
}

TEST(StrategyMapRecords, TablesAreWalkedInAscendingKeyOrder)
{
    StrategyMapTroopMarkers troops;
    StrategyMapNeutralBuildingMarkers neutrals;
    // The keys go in unsorted, so the ascending order below can only come from the table itself.
    for (const int32 hid : {7, 3, 12}) {
        troops[hid].m_Position = {hid, -hid};
        // The lookup alone inserts the record; no assignment is needed.
        neutrals[hid];
    }
    std::vector<int32> order;
    for (const auto& [hid, marker] : troops)
        order.push_back(hid);
    EXPECT_EQ(order, (std::vector<int32>{3, 7, 12}));
    order.clear();
    for (const auto& [hid, marker] : neutrals)
        order.push_back(hid);
    EXPECT_EQ(order, (std::vector<int32>{3, 7, 12}));
}

TEST(StrategyMapRecords, RouteCopiesKeepEmptyVectorsAndEveryWareSlot)
{
    CTradeRoute empty;
    empty.m_Name = u"Route";
    empty.m_id = 4;
    empty.m_forceTrade = true;
    const CTradeRoute copy = empty;
    EXPECT_TRUE(copy.m_Waypoints.empty());
    EXPECT_TRUE(copy.m_Ships.empty());
    EXPECT_EQ(copy.m_Name, empty.m_Name);
    EXPECT_EQ(copy.m_id, 4);
    EXPECT_TRUE(copy.m_forceTrade);

    CTradeRouteWaypoint stop;
    stop.m_kontorID.islandID = 2;
    stop.m_kontorID.playerID = 1;
    stop.m_kontorID.HID = 77;
    stop.m_kontorID.isKontor = true;
    stop.m_waypointLocation = CFixedVector3(4096, 8192, 12288);
    stop.m_id = 9;
    stop.m_ware[0] = {17, -1, 30, 5};
    // Slot 5 is not in use and keeps its words all the same.
    stop.m_ware[5] = {0, 0, 12, -3};
    stop.m_waypointType = CTradeRouteWaypoint::TYPE_POSITION;
    CTradeRoute route;
    // Two equal stops are used because a route may visit a place more than once, and a copy must
    // not merge them.
    route.m_Waypoints = {stop, stop};
    route.m_Ships = {5, 6};
    const CTradeRoute routeCopy = route;
    ASSERT_EQ(routeCopy.m_Waypoints.size(), 2u);
    EXPECT_TRUE(routeCopy.m_Waypoints[1] == stop);
    // The unused slot's words are also compared one by one, so the check does not depend on which
    // fields the waypoint's == covers.
    EXPECT_EQ(routeCopy.m_Waypoints[1].m_ware[5].m_quantity, 12);
    EXPECT_EQ(routeCopy.m_Waypoints[1].m_ware[5].m_priceThreshold, -3);
    EXPECT_EQ(routeCopy.m_Ships, (std::vector<int32>{5, 6}));
}

// --- Projection ------------------------------------------------------------------------------

TEST(StrategyMapProjection, CentreAndEdgeMiddlesOfASquareWorldLandOnTheAreasCentreAndCorners)
{
    constexpr int32 kWorld = 1000;
    constexpr int32 kMap = 768;
    struct SCase {
        int64 x, z;
        int32 mapX, mapY;
    };
    // The map shows the world turned by 45 degrees: x + z runs to the right and x - z runs down.
    // The cases fit mapX = (x + z - 500) * 768 / 1000 and mapY = (x - z + 500) * 768 / 1000. For
    // (500, 1000) that gives 768 and 0. A world corner such as (0, 0) would fall outside the area,
    // at mapX -384.
    for (const SCase& c : std::vector<SCase>{{500, 500, 384, 384},
                                             {1000, 500, 768, 768},
                                             {500, 1000, 768, 0},
                                             {0, 500, 0, 0},
                                             {500, 0, 0, 768}}) {
        // Positions are passed in 20.12 fixed point, 4096 to the unit, while the world's size is
        // in whole units. One pixel of tolerance leaves room for rounding.
        const SStrategyMapPoint point = StrategyMapProjection::WorldToMap(c.x * 4096, c.z * 4096, kWorld, kWorld, kMap, kMap);
        EXPECT_NEAR(point.x, c.mapX, 1) << c.x << " " << c.z;
        EXPECT_NEAR(point.y, c.mapY, 1) << c.x << " " << c.z;
    }
}

TEST(StrategyMapProjection, TheInverseLandsOnWholeUnitsNearThePosition)
{
    constexpr int32 kWorld = 1200;
    constexpr int32 kMap = 768;
    // One map pixel spans about 1.1 world units along each axis of the turn.
    for (const auto& [x, z] : std::vector<std::pair<int64, int64>>{{600, 600}, {700, 455}, {310, 820}, {901, 640}}) {
        // The extra 2000 is a fraction of a unit, just under half of 4096. It gives x a part that
        // the inverse must not return.
        const SStrategyMapPoint point = StrategyMapProjection::WorldToMap(x * 4096 + 2000, z * 4096, kWorld, kWorld, kMap, kMap);
        const CFixedVector3 back = StrategyMapProjection::MapToWorld(point.x, point.y, kWorld, kWorld, kMap, kMap);
        // The low 12 bits are the fraction, so zero here means a whole unit.
        EXPECT_EQ(back.m_x & 4095, 0);
        EXPECT_EQ(back.m_z & 4095, 0);
        EXPECT_EQ(back.m_y, 0);
        // The shift by 12 turns fixed point back into units. The position has been rounded to a
        // whole pixel on the way, so it can only be recovered to within a few units.
        EXPECT_LE(std::llabs((back.m_x >> 12) - x), 3) << x << " " << z;
        EXPECT_LE(std::llabs((back.m_z >> 12) - z), 3) << x << " " << z;
    }
}

TEST(StrategyMapProjection, TheScrollEasesOutOverItsDuration)
{
    constexpr int64 kDuration = 2048000; // 500 ms in 20.12
    const SStrategyMapPoint start{100, 0};
    const SStrategyMapPoint target{0, 0};
    // The elapsed time is in 20.12 milliseconds like the duration, hence the shifts by 12 below.
    EXPECT_EQ(StrategyMapProjection::ScrollOffsetAt(start, target, 0, kDuration), start);
    // 1 - sin(45 degrees) of 100.
    EXPECT_EQ(StrategyMapProjection::ScrollOffsetAt(start, target, int64{250} << 12, kDuration), (SStrategyMapPoint{29, 0}));
    // The offset left is 100 * (1 - sin(90 degrees * elapsed / duration)). At 100 ms that is 1 -
    // sin(18 degrees), about 69, so the offset is still well above the 29 reached at half time.
    EXPECT_GT(StrategyMapProjection::ScrollOffsetAt(start, target, int64{100} << 12, kDuration).x, 29);
    EXPECT_EQ(StrategyMapProjection::ScrollOffsetAt(start, target, int64{500} << 12, kDuration), target);
    // A duration of 0 ends at once.
    EXPECT_EQ(StrategyMapProjection::ScrollOffsetAt(start, target, 0, 0), target);
}

// --- The window over the bundled game ---------------------------------------------------------

using StrategyMapWindow = StrategyMapFixture;

TEST_F(StrategyMapWindow, TheMapWindowLiesInThePlaceholderAndTakesNoClicks)
{
    EXPECT_EQ(Map().GetParent(), m_Placeholder);
    const RECT rect = Map().GetRect(false);
    EXPECT_EQ(rect.right - rect.left, kMapSize);
    EXPECT_EQ(rect.bottom - rect.top, kMapSize);
    // The marker buttons are children of the same placeholder, so a map window that took the mouse
    // could get in the way of their clicks.
    EXPECT_TRUE(Map().IsMouseTransparentOrInvisible());
    const RECT area = Map().GetPlaceholderRect();
    EXPECT_EQ(area.right - area.left, kMapSize);
    EXPECT_EQ(area.bottom - area.top, kMapSize);
    EXPECT_EQ(Map().GetGameEngine(), m_Engine.get());
    EXPECT_EQ(Map().GetMaxWareSlots(), g_pGUIBalancing->GetMaxTransportSlots());
    EXPECT_EQ(Map().GetMaxWareSlots(), 6);
    // The placeholder does not own the window: removing the map leaves it.
    const size_t children = m_Placeholder->GetChildren().size();
    m_Engine->ReplaceStrategyMap(nullptr);
    EXPECT_EQ(m_Placeholder->GetChildren().size(), children - 1);
    EXPECT_EQ(Window("STRATEGYMAP_PLACEHOLDER"), m_Placeholder);
}

TEST_F(StrategyMapWindow, EveryEventOfTheBlockIsTakenAndOthersAreNot)
{
    // 36 is 0x24, so the block runs from 0xb00001 to 0xb00024. Every event in it must be answered
    // with 1 even when it comes without parameters.
    for (int32 number = 1; number <= 36; ++number)
        EXPECT_EQ(Send(0xb00000 + number, ""), 1) << number;
    // The ids directly below and above the block are refused. The third has a low part of 1, which
    // lies in range, so the high part has to be compared as well.
    EXPECT_EQ(Send(0xb00000, ""), -1);
    EXPECT_EQ(Send(0xb00025, ""), -1);
    EXPECT_EQ(Send(0x1d00001, ""), -1);
}

TEST_F(StrategyMapWindow, TheFilterToggleSetsMissingBitsAndClearsASetGroup)
{
    struct SCase {
        std::vector<const char*> toggles;
        uint32 flags;
    };
    // A group whose bits are all set is cleared; otherwise its missing bits are added. "1" then
    // "3" gives 0x01, then 0x03, as bit 2 was missing. A further "3" would find both bits set and
    // clear them. "48" then "16" gives 0x30, then 0x20. An empty parameter names no bits and
    // changes nothing.
    for (const SCase& c : std::vector<SCase>{{{"2"}, 0x02},
                                             {{"2", "2"}, 0x00},
                                             {{"1", "3"}, 0x03},
                                             {{"3", "3"}, 0x00},
                                             {{"1", "2", "3"}, 0x00},
                                             {{"48", "16"}, 0x20},
                                             {{""}, 0x00}}) {
        // All cases share one map. Toggling exactly the flags that are set clears them, and with
        // none set it does nothing, so each case starts from 0.
        Map().OnToggleFilterButton(static_cast<int32>(Map().GetFilterFlags()), CGUIEventContext());
        ASSERT_EQ(Map().GetFilterFlags(), 0u);
        for (const char* bits : c.toggles)
            Send(0xb0001e, bits);
        EXPECT_EQ(Map().GetFilterFlags(), c.flags) << c.toggles.size();
    }
}

TEST_F(StrategyMapWindow, TheButtonsFollowTheFiltersAtTheNextUpdateOnlyWhileShown)
{
    // The parameter is read as decimal: 10 is 0x0a.
    Send(0xb0001e, "10"); // ships and warehouses, 0x02 | 0x08
    auto toggled = [](const char* name) {
        return GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(name)->IsToggled();
    };
    // The frame is hidden, not the map itself, so the update has to take the windows above it into
    // account.
    m_Frame->SetVisible(false, true, false);
    Map().Update();
    EXPECT_FALSE(toggled("STRATEGYMAP_FILTER_SHIPS"));
    m_Frame->SetVisible(true, true, false);
    // No event is sent in between. The update brings the buttons in line with the flags, so a
    // change made while hidden is not lost.
    Map().Update();
    EXPECT_TRUE(toggled("STRATEGYMAP_FILTER_SHIPS"));
    EXPECT_TRUE(toggled("STRATEGYMAP_FILTER_WAREHOUSES"));
    for (const char* name : {"STRATEGYMAP_FILTER_NAMES", "STRATEGYMAP_FILTER_TROOPS", "STRATEGYMAP_FILTER_IAMOWNER",
                             "STRATEGYMAP_FILTER_NEUTRALBUILDING"})
        EXPECT_FALSE(toggled(name)) << name;
}

TEST_F(StrategyMapWindow, InitialisingBindsTheLocalPlayersRoutesOrNone)
{
    EXPECT_EQ(Map().GetTradeRouteManager(), nullptr);
    Send(0xb0000d, "");
    EXPECT_EQ(Map().GetTradeRouteManager(), &Routes(0));
    EXPECT_TRUE(Map().IsPanelRebuildRequested());
    // Carrying out the rebuild also withdraws the request, so it is not repeated until something
    // asks again.
    Map().RebuildPanelIfRequested();
    EXPECT_FALSE(Map().IsPanelRebuildRequested());
    // A manager is bound from the first event, so an id without routes must replace that pointer
    // with null, not leave it standing. The negative id below must be caught before it is used for
    // a lookup.
    m_Engine->m_CurPlayerID = 31;
    Send(0xb0000d, "");
    EXPECT_EQ(Map().GetTradeRouteManager(), nullptr);
    m_Engine->m_CurPlayerID = -1;
    Send(0xb0000d, "");
    EXPECT_EQ(Map().GetTradeRouteManager(), nullptr);
}

// --- Route notices ---------------------------------------------------------------------------

using StrategyMapNotices = StrategyMapFixture;

TEST_F(StrategyMapNotices, NoticesWaitForTheUpdateAndAreAppliedInOrderWhileShown)
{
    // Player 0 has no routes at this point, so applying these notices must cope with ids that have
    // no route behind them.
    Map().OnRouteCreated(3);
    Map().OnStopChanged(7, 3);
    Map().OnShipLeftRoute(3, 0, 104001);
    // Taken as a copy, because the update below empties the map's own list.
    const std::vector<ZQ::NetComEngine2::CEventMessage> pending = Map().GetPendingNotices();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].GetId(), CStrategyMapWrapper::kNoticeRouteCreated);
    EXPECT_EQ(pending[1].GetData(), (std::vector<int32>{7, 3}));
    EXPECT_EQ(pending[2].GetData(), (std::vector<int32>{3, 0, 104001}));
    EXPECT_EQ(Map().GetAppliedNoticeCount(), 0);
    Map().Update();
    EXPECT_EQ(Map().GetAppliedNoticeCount(), 3);
    EXPECT_TRUE(Map().GetPendingNotices().empty());
    // Notices applied one by one bring the panel up to date, so a shown map needs no full rebuild
    // for them.
    EXPECT_FALSE(Map().IsPanelRebuildRequested());
}

TEST_F(StrategyMapNotices, AHiddenMapDropsTheNoticesAndRebuildsItsPanelOnce)
{
    m_Frame->SetVisible(false, true, false);
    Map().OnWareSlotChanged(2, 7, 3);
    Map().Update();
    // Dropped notices do not count as applied. The one rebuild request replaces them all, since it
    // reads the routes afresh when it runs.
    EXPECT_EQ(Map().GetAppliedNoticeCount(), 0);
    EXPECT_TRUE(Map().GetPendingNotices().empty());
    EXPECT_TRUE(Map().IsPanelRebuildRequested());
    Map().RebuildPanelIfRequested();
    EXPECT_FALSE(Map().IsPanelRebuildRequested());
}

TEST_F(StrategyMapNotices, AReadSavegameOnlyBindsTheRoutesAndAsksForTheRebuild)
{
    // No initialising event is sent here, so the binding can come only from this call. The rebuild
    // is requested but not yet carried out.
    m_Engine->AfterSaveRead();
    EXPECT_EQ(Map().GetTradeRouteManager(), &Routes(0));
    EXPECT_TRUE(Map().IsPanelRebuildRequested());
}

// The game job appends while the GUI side drains: nothing is lost.
TEST_F(StrategyMapNotices, NoticesAppendedFromAnotherThreadDuringTheDrainAreAllApplied)
{
    constexpr int32 kNotices = 2000;
    std::atomic<bool> done{false};
    // Append and drain run at the same time on one list, so the map has to guard it. A notice that
    // arrives during a drain must end up either in that drain or in a later one.
    std::thread game([&] {
        for (int32 index = 0; index < kNotices; ++index)
            Map().OnRouteCreated(index);
        done = true;
    });
    // The loop may not run at all if the thread finishes first; the total must come out the same.
    while (!done)
        Map().Update();
    game.join();
    // Needed after the join: notices can still be appended between the loop's last drain and the
    // moment the flag is set.
    Map().Update();
    EXPECT_EQ(Map().GetAppliedNoticeCount(), kNotices);
}

// A route command at its tick tells the shown map once.
TEST_F(StrategyMapNotices, ARouteCommandAtItsTickQueuesOneNoticeForTheLocalPlayerOnly)
{
    const int32 warehouse = Warehouse(1, 0);
    // The first argument is the player, the second the route, where -1 starts a new one, and the
    // last is the warehouse to stop at.
    Post(0x70000021, {0, -1, -1, -1, warehouse});
    ASSERT_EQ(Routes(0).m_TradeRoutes.size(), 1u);
    const size_t forLocal = Map().GetPendingNotices().size();
    EXPECT_GE(forLocal, 1u);
    // Player 1's command at player 1's own warehouse. No update runs in between, so an unchanged
    // size means that nothing was queued for it.
    Post(0x70000021, {1, -1, -1, -1, Warehouse(2, 1)});
    EXPECT_EQ(Map().GetPendingNotices().size(), forLocal);
}

// --- Markers -----------------------------------------------------------------------------------

using StrategyMapMarkers = StrategyMapFixture;

TEST_F(StrategyMapMarkers, TheRebuildMarksBothPlayersWarehousesAndTheMerchantShipsOnly)
{
    Send(0xb0000d, "");
    Map().Update();
    for (const int32 hid : {Warehouse(1, 0), Warehouse(2, 1)}) {
        // Asserted, not expected, because at() further down throws for a missing key.
        ASSERT_EQ(Map().GetWarehouseMarkers().count(hid), 1u) << hid;
        CGUIWnd* button = Window(Named("DYNWAREHOUSE_", hid));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetParent(), m_Placeholder);
        EXPECT_TRUE(button->IsVisible(false));
        EXPECT_EQ(Bound(button, "OnLeftClick", "STRATEGYMAP_DYNWAREHOUSE_LCLICK"), std::to_string(hid));
        // The highlight is built together with the button but stays hidden, as no route is
        // selected yet.
        CGUIWnd* highlight = Window(Named("DYNWAREHOUSE_HIGHLIGHT_", hid));
        ASSERT_NE(highlight, nullptr);
        EXPECT_FALSE(highlight->IsVisible(false));
        EXPECT_EQ(Bound(highlight, "OnRightClick", "STRATEGYMAP_DYNWAREHOUSE_RCLICK"), std::to_string(hid));
        // The visit number is a child of its background, so the two move and hide together.
        EXPECT_EQ(Window(Named("DYNWAREHOUSE_HIGHLIGHT_NUMBER_", hid))->GetParent(),
                  Window(Named("DYNWAREHOUSE_HIGHLIGHT_BG_", hid)));
        // The marker sits centred on the object's map point.
        const SStrategyMapPoint point = Map().GetObjectMapPoint(hid);
        const RECT rect = button->GetRect(true);
        // Halving whole coordinates can lose half a pixel, hence the tolerance of 1.
        EXPECT_NEAR((rect.left + rect.right) / 2, point.x, 1);
        EXPECT_NEAR((rect.top + rect.bottom) / 2, point.y, 1);
        // The record keeps the projected point itself, so this comparison is exact.
        EXPECT_EQ(Map().GetWarehouseMarkers().at(hid).m_Position, point);
    }
    // The button is tinted with the owner's colour.
    EXPECT_EQ(Window(Named("DYNWAREHOUSE_", Warehouse(1, 0)))->GetSettings().m_Color, Player(0)->m_Color);
    const std::vector<int32> merchants = Ships(false);
    ASSERT_FALSE(merchants.empty());
    for (const int32 hid : merchants) {
        ASSERT_EQ(Map().GetShipMarkers().count(hid), 1u) << hid;
        const CStrategyMapShipMarker& marker = Map().GetShipMarkers().at(hid);
        CGUIWnd* highlight = Window(marker.m_HighlightName.GetString());
        ASSERT_NE(highlight, nullptr);
        EXPECT_EQ(Bound(highlight, "OnLeftClick", "STRATEGYMAP_DYNSHIP_LCLICK"), "195003; " + std::to_string(hid));
        // Hovering shows the context panel through a generic SETVISIBLE action that names the
        // window. The panel's name therefore has to match the one bound here, and the record must
        // hold the same name.
        EXPECT_EQ(Bound(highlight, "OnMouseEnterIncludingChildren", "SETVISIBLE"),
                  Named("DYNSHIP_CONTEXT", hid) + "; true");
        EXPECT_EQ(marker.m_ContextName.GetString(), Named("DYNSHIP_CONTEXT", hid));
        EXPECT_EQ(marker.m_LineName.GetString(), Named("DYNSHIP_LINE_", hid));
        CGUIWnd* panel = Window(marker.m_ContextName.GetString());
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->IsVisible(false));
        auto* body = dynamic_cast<CGUIWndLabel*>(Window(Named("DYNSHIP_CONTEXT_BODY", hid)));
        ASSERT_NE(body, nullptr);
        // The body's text carries the ship's id as its context, so the tags in it are resolved
        // against this ship.
        EXPECT_EQ(TagContext::HIDOrQuest(body->GetTextElement().GetFormat()), hid);
    }
    // Warships belong to the same player and are visible to him, so only their military property
    // keeps them out.
    for (const int32 hid : Ships(true))
        EXPECT_EQ(Map().GetShipMarkers().count(hid), 0u) << hid;
}

TEST_F(StrategyMapMarkers, FiltersHideTheirKindAtTheNextUpdate)
{
    Map().Update();
    const std::string button = Named("DYNWAREHOUSE_", Warehouse(1, 0));
    ASSERT_NE(Window(button), nullptr);
    EXPECT_TRUE(Window(button)->IsVisible(false));
    // A set filter bit hides its kind; sending the same bit again clears it and brings the marker
    // back.
    Send(0xb0001e, "8");
    Map().Update();
    // The window is hidden, not removed, so it can still be looked up by name.
    EXPECT_FALSE(Window(button)->IsVisible(false));
    Send(0xb0001e, "8");
    Map().Update();
    EXPECT_TRUE(Window(button)->IsVisible(false));
    // Own-only hides the other player's warehouse and keeps the own one.
    const std::string foreign = Named("DYNWAREHOUSE_", Warehouse(2, 1));
    Send(0xb0001e, "16");
    Map().Update();
    EXPECT_TRUE(Window(button)->IsVisible(false));
    EXPECT_FALSE(Window(foreign)->IsVisible(false));
    const std::vector<int32> merchants = Ships(false);
    ASSERT_FALSE(merchants.empty());
    Send(0xb0001e, "18"); // clears own-only, sets ships... a group: 0x10 is set, 0x02 not
    Map().Update();
    // The flags were 0x10 and 18 is 0x12. As 0x02 was missing, the group counts as not set, so
    // that bit is added and own-only stays on.
    EXPECT_EQ(Map().GetFilterFlags(), 0x12u);
    EXPECT_FALSE(Window(Map().GetShipMarkers().at(merchants.front()).m_HighlightName.GetString())->IsVisible(false));
}

TEST_F(StrategyMapMarkers, AForeignWarehouseOnAnUncoveredTileIsMarkedOnlyAsARouteStop)
{
    // Undoes the fixture's reveal, without which the foreign warehouse would be marked from the
    // start.
    World()->SetRevealWorld(false);
    Send(0xb0000d, "");
    const int32 foreign = Warehouse(2, 1);
    const POINT tile = PositionToTile(Object(foreign)->m_Position);
    // The test means something only if the tile is still covered, and that depends on the map's
    // data, so it is skipped otherwise.
    if (World()->IsTileDiscovered(tile.x, tile.y))
        GTEST_SKIP() << "the bundled map shows player 0 the foreign Kontor";
    Map().Update();
    EXPECT_EQ(Map().GetWarehouseMarkers().count(foreign), 0u);
    // Makes the foreign warehouse a stop of player 0. The test selects no route, so being a stop
    // is enough to get the marker.
    Post(0x70000021, {0, -1, -1, -1, foreign});
    Map().Update();
    EXPECT_EQ(Map().GetWarehouseMarkers().count(foreign), 1u);
}

TEST_F(StrategyMapMarkers, AVanishedShipsMarkerIsPrunedWithItsWindows)
{
    Map().Update();
    const std::vector<int32> merchants = Ships(false);
    ASSERT_FALSE(merchants.empty());
    // The id is kept by value, as both the object and its record are gone by the time of the
    // checks.
    const int32 ship = merchants.front();
    ASSERT_EQ(Map().GetShipMarkers().count(ship), 1u);
    World()->RemoveObjectByHID(ship);
    Map().Update();
    EXPECT_EQ(Map().GetShipMarkers().count(ship), 0u);
    // The names are built from the id again, because the record that held them has been pruned.
    EXPECT_EQ(Window(Named("DYNSHIP_HIGHLIGHT_", ship)), nullptr);
    EXPECT_EQ(Window(Named("DYNSHIP_CONTEXT", ship)), nullptr);
}

TEST_F(StrategyMapMarkers, TheShownVisitCyclesOverTheSelectedRoutesStopsAtAWarehouse)
{
    Send(0xb0000d, "");
    const int32 home = Warehouse(1, 0);
    const int32 other = Warehouse(2, 1);
    Post(0x70000021, {0, -1, -1, -1, home});
    ASSERT_EQ(Routes(0).m_TradeRoutes.size(), 1u);
    const int32 route = Routes(0).m_TradeRoutes[0].m_id;
    // With the first stop, the route runs home, other, home, other, home, which makes three visits
    // to the home warehouse.
    for (const int32 stop : {other, home, other, home})
        Post(0x70000021, {0, route, -1, -1, stop});
    ASSERT_EQ(Routes(0).m_TradeRoutes[0].CountVisits(home, true), 3);
    // Visits are counted on the selected route, so it has to be chosen before the update that
    // builds the markers.
    Map().SetSelectedRouteID(route);
    Map().Update();
    ASSERT_EQ(Map().GetWarehouseMarkers().count(home), 1u);
    std::vector<int32> shown;
    for (int32 step = 0; step < 4; ++step) {
        // Read before the event, so the first value is the starting visit. Three visits give 0, 1,
        // 2, and the third event wraps back to 0.
        shown.push_back(Map().GetWarehouseMarkers().at(home).m_ShownVisit);
        Send(0xb0001d, std::to_string(home).c_str());
    }
    EXPECT_EQ(shown, (std::vector<int32>{0, 1, 2, 0}));
    // Visited: only the highlight shows.
    EXPECT_FALSE(Window(Named("DYNWAREHOUSE_", home))->IsVisible(false));
    EXPECT_TRUE(Window(Named("DYNWAREHOUSE_HIGHLIGHT_", home))->IsVisible(false));
}

TEST_F(StrategyMapMarkers, WareSlotButtonsShowTheProductIconOrTheItemGUIDItself)
{
    Send(0xb0000d, "");
    const int32 home = Warehouse(1, 0);
    Post(0x70000021, {0, -1, -1, -1, home});
    // A reference into the vector of routes: it stays valid only while no route is added or
    // removed, so no further route command may follow.
    CTradeRoute& route = Routes(0).m_TradeRoutes[0];
    // The first number picks the icon: 17 is looked up as a product, while 1000123 is used as the
    // icon's GUID directly. The sign of the second decides the toggle state: -1 leaves the button
    // up, 1 presses it.
    route.m_Waypoints[0].m_ware[0] = {17, -1, 10, 0};
    route.m_Waypoints[0].m_ware[1] = {1000123, 1, 5, 0};
    for (int32 slot = 0; slot < 2; ++slot) {
        // The buttons are made by hand under the name the map looks for: prefix, kind, warehouse
        // id, underscore, slot. The lookup below has to build the same name.
        auto* button = new CGUIWndButton((std::string(CStrategyMapWrapper::kPrefix) + "DYNWAREHOUSE_CONTEXT_WARE" +
                                          std::to_string(home) + "_" + std::to_string(slot))
                                             .c_str());
        button->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
        m_Placeholder->AddChild(button);
    }
    Map().SetSelectedRouteID(route.m_id);
    Map().Update();
    Map().UpdateWarehouseWareSlots();
    auto slotButton = [&](int32 slot) {
        return GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(
            (std::string(CStrategyMapWrapper::kPrefix) + "DYNWAREHOUSE_CONTEXT_WARE" + std::to_string(home) + "_" +
             std::to_string(slot))
                .c_str());
    };
    EXPECT_EQ(slotButton(0)->GetIconGUID(), g_pGUIBalancing->GetProductIconGUID(17));
    EXPECT_FALSE(slotButton(0)->IsToggled());
    EXPECT_EQ(slotButton(1)->GetIconGUID(), 1000123);
    EXPECT_TRUE(slotButton(1)->IsToggled());
}

// Units of players 9 and up share the island's list 8; a savegame's units
// join the lists again; the map marks the shared list's troop.
TEST_F(StrategyMapMarkers, TroopsOfLaterPlayersStandInTheSharedListAndGetAMarker)
{
    constexpr int32 kSwordsmen = 109301;
    // The unit of player 9 stands near player 0's warehouse, so a wrong choice of list would show
    // up in slot 0.
    CHandle* unit = MakeNear(kSwordsmen, 9, Warehouse(1, 0), -6, 6);
    ASSERT_NE(unit, nullptr);
    CIsland* island = unit->GetGameIsland();
    ASSERT_NE(island, nullptr);
    const int32 hid = unit->m_ID;
    auto listed = [&](int32 slot) {
        const std::vector<int32>& list = island->GetTroopList(slot);
        // Counts the entries instead of searching for one, so a unit listed twice would be
        // noticed.
        return std::count(list.begin(), list.end(), hid);
    };
    EXPECT_EQ(listed(8), 1);
    EXPECT_EQ(listed(0), 0);
    ASSERT_TRUE(unit->HasProperty(PROPERTYTYPE_MILITARYOBJECT));
    Map().Update();
    ASSERT_EQ(Map().GetTroopMarkers().count(hid), 1u);
    EXPECT_NE(Window(Named("DYNTROOP_", hid)), nullptr);
    // Read from a savegame: the unit joins the list once more, the player's
    // troops stay as they are.
    island->RemoveFromTroopList(hid);
    // The unit is already among the player's troops. Joining again from a savegame must not enter
    // it there a second time.
    const size_t troops = Player(9)->m_Troops.size();
    unit->GetProperty(PROPERTYTYPE_ARMY)->Notify(PROPERTYCREATE_SAVEGAME);
    EXPECT_EQ(listed(8), 1);
    EXPECT_EQ(Player(9)->m_Troops.size(), troops);
    // Gone: out of the list, and the marker is pruned.
    World()->RemoveObjectByHID(hid);
    // The island's list is cleared by the removal itself, whereas the marker goes only with the
    // next update.
    EXPECT_EQ(listed(8), 0);
    Map().Update();
    EXPECT_EQ(Map().GetTroopMarkers().count(hid), 0u);
}

} // namespace
