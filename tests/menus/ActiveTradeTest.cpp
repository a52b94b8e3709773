// The active trade panel over a game on the bundled map: the router, the
// direct trade, opening, arranging, executing and ending an active trade, the
// costs on the partner's message, and the redraws that guard their divisions.

#include "tests/menus/ActiveTradeFixture.h"
#include "tests/menus/MenuWindowSupport.h"

#include "Game/ThirdParty/ThirdPartyData.h"
#include "data/FeatureDataGroups.h"
#include "gui/core/DelayedActions.h"
#include "menus/objectmenus/ShipMenuProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int32 kWare = QuorTest::kActiveTradeWare;
using ActiveTradeTest = QuorTest::CActiveTradeFixture;

// Event ids are the menu id plus the event's number, so the seventeenth, 0x1f00011, is the last
// one, and 0x1f00012 just past it has to come back as -1 while a handled event gives 1.
TEST_F(ActiveTradeTest, TheRouterTakesItsSeventeenEvents)
{
    EXPECT_EQ(ActiveTradeBase::kEventCount, 17);
    EXPECT_EQ(EventID("DIRECT_TRADE"), 0x1f00001);
    EXPECT_EQ(EventID("END_TRADE"), 0x1f00003);
    EXPECT_EQ(EventID("TRADE_BUTTON_CLICKED"), 0x1f0000d);
    EXPECT_EQ(EventID("UPDATE_WAREHOUSE_BUTTONS"), 0x1f00011);
    CGUIListenerMessage outside("SOMETHING", "");
    outside.m_EventID = 0x1f00012;
    EXPECT_EQ(static_cast<ActiveTradeBase*>(m_Panel.get())->OnListenerMessage(outside, CGUIEventContext()), -1);
    EXPECT_EQ(Send("SET_TRADE_LEVEL", "0"), 1);
    // The parameter is a tab index counted from the first trade level: 0 gives level 7, and 1
    // would give level 8.
    EXPECT_EQ(m_Panel->m_TradeLevel, 7);
    Send("SET_TRADE_LEVEL", "");
    EXPECT_EQ(m_Panel->m_TradeLevel, 7) << "a missing parameter reads as 0";
    Send("SET_LOAD_QUANTITY", "-1");
    EXPECT_EQ(CGUIListenerHelper::GetInstance().GetLoadQuantity(), -1);
}

// The event text carries ship, partner, ware, amount, hold and item place after its leading
// number. The amount is cut to what the Kontor sells above its kept stock, so 5 becomes 13 - 10 =
// 3, and the item place 0 goes out as -1 in the command.
TEST_F(ActiveTradeTest, DirectTradeWithAComputerPlayersSellingSlot)
{
    GiveSlot(kWare, -1, 13);  // 3 t above the kept 10
    const std::string text = "152522; " + std::to_string(m_Ship->m_ID) + "; " + std::to_string(m_Kontor->m_ID) +
                             "; " + std::to_string(kWare) + "; 5; 1; 0";
    Send("DIRECT_TRADE", text.c_str());
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().back(), Command(0x50000015, {m_Ship->m_ID, m_Kontor->m_ID, 1, 1, kWare, 3, 1, 0, -1}));

    struct Case
    {
        // Each row breaks one condition. In the third row the slot holds ware 0 as well, so the
        // slot does match the request and only the check of the ware itself can refuse it.
        const char* what;
        int32 ware, direction, slotWare;
    } refused[] = {
        {"a buying slot", kWare, 1, kWare},
        {"no slot of the ware", kWare, -1, 2},
        {"a ware that is neither ware nor item", 0, -1, 0},
        {"a ware past 67", 70, -1, kWare},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Commands().clear();
        // Every row writes the same slot 0 again, so no row sees the slot of the row before it.
        GiveSlot(c.slotWare, c.direction, 13);
        const std::string t = "152522; " + std::to_string(m_Ship->m_ID) + "; " + std::to_string(m_Kontor->m_ID) +
                              "; " + std::to_string(c.ware) + "; 5; 1; 0";
        Send("DIRECT_TRADE", t.c_str());
        EXPECT_TRUE(Commands().empty());
    }
    // Neither side the local player's: nothing.
    Commands().clear();
    // The last row left a slot that would have refused the trade anyway; the selling slot is put
    // back so that the changed local player is the one remaining reason for an empty command list.
    GiveSlot(kWare, -1, 13);
    m_Engine->m_CurPlayerID = 2;
    Send("DIRECT_TRADE", text.c_str());
    EXPECT_TRUE(Commands().empty());
}

// Opening copies the trade into the transaction record: the ship's holds with their starting
// amounts, then the Kontor's offers. An offer is the stock above the kept amount, here 25 - 10 =
// 15. The engine's trade flag and the two handle ids must agree with that record, as later events
// work on the open trade.
TEST_F(ActiveTradeTest, OpeningFromTheShipFillsTheRecordAndSendsTheRequestAsACommand)
{
    GiveSlot(kWare, -1, 25);
    OpenFromShip();
    EXPECT_EQ(m_Engine->m_TradeFlag, 1);
    EXPECT_EQ(m_Engine->m_TradeShipHID, m_Ship->m_ID);
    EXPECT_EQ(m_Engine->m_TradePartnerHID, m_Kontor->m_ID);
    const TradeEntry hold = Record().GetShipSlot(0);
    EXPECT_EQ(hold.m_Ware, kWare);
    EXPECT_EQ(hold.m_Amount, 30);
    EXPECT_EQ(hold.m_InitialAmount, 30);
    // The record has room for six holds, so a ship with more slots is cut to six.
    EXPECT_EQ(Record().GetShipSlotCount(), std::min(m_Transport->GetSlotCount(), 6));
    EXPECT_EQ(Record().GetOffer(0).m_Ware, kWare);
    EXPECT_EQ(Record().GetOffer(0).m_Amount, 15);
    // Four more places follow the Kontor's own trade slots, and they count even when nothing is in
    // them.
    EXPECT_EQ(Record().GetOfferCount(), m_City->GetUsableTradeSlotCount() + 4);
    EXPECT_TRUE(Posted("SET_CSP_WAREHOUSE_DISPLAY_MODE|1; -1; -1"));
    // The third parties hear of it at the tick, not from the panel.
    ASSERT_EQ(Commands().size(), 1u);
    // The arguments are the action, the acting player 0, the other player 1 and a last value of 0.
    EXPECT_EQ(Commands().back(), Command(CWorldManager::kCmdPlayerAction, {61, 0, 1, 0}));
    // The request has not run yet, so there is no partner's message the panel could point to.
    EXPECT_EQ(m_Panel->m_TradeMessageID, -1);
}

// Putting and removing shift goods between hold and lane by the load quantity of 10. The hold goes
// 30, 20, 10, 20 while the lane goes 0, 10, 20, 10, so the sum stays 30 and the executed trade
// sells 10 t.
TEST_F(ActiveTradeTest, ArrangedLanesRunAsOneTradeCommandAndTheTradeEnds)
{
    GiveSlot(kWare, -1, 25);
    OpenFromShip();
    Commands().clear();
    Send("PUT_INTO_MARKETPLACE", "0;999");  // the amount is not read: the load quantity 10 moves
    EXPECT_EQ(Record().GetSellLane(0).m_Ware, kWare);
    EXPECT_EQ(Record().GetSellLane(0).m_Amount, 10);
    EXPECT_EQ(Record().GetShipSlot(0).m_Amount, 20);
    Send("PUT_INTO_MARKETPLACE", "0;0");
    Send("REMOVE_FROM_MARKETPLACE", "0;0");
    EXPECT_EQ(Record().GetSellLane(0).m_Amount, 10);
    EXPECT_TRUE(Commands().empty()) << "moves change only the record";
    Send("EXECUTE_TRADE", "");
    ASSERT_GE(Commands().size(), 1u);
    // Goods that leave the ship have a negative amount. Warehouse(2, 1) is the handle id that the
    // fixture's Kontor was looked up by, so the second argument names the partner. The check is on
    // the front entry because other commands may follow the trade.
    EXPECT_EQ(Commands().front(),
              Command(0x50000015, {m_Ship->m_ID, m_City->GetIslandID() >= 0 ? Warehouse(2, 1) : -1, 0, 1, kWare,
                                   -10, 0, 0, -1}));
    EXPECT_EQ(m_Engine->m_TradeFlag, 0);
    EXPECT_EQ(m_Engine->m_TradeShipHID, -1);
    EXPECT_EQ(m_Engine->m_TradePartnerHID, -1);
    // An executed trade leaves the link in state 2, while one ended by END_TRADE leaves 3, so the
    // two endings can be told apart afterwards.
    EXPECT_EQ(m_Engine->GetTradeLink().m_State, 2);
    EXPECT_EQ(Record().m_ShipHID, -1);
}

TEST_F(ActiveTradeTest, ExecutingWithNothingMovedPostsNoTradeButEnds)
{
    GiveSlot(kWare, -1, 25);
    OpenFromShip();
    Commands().clear();
    Send("EXECUTE_TRADE", "");
    // Other commands may still be posted on the way out, so each one is checked for the trade id
    // instead of asking for an empty list.
    for (const std::vector<int32>& command : Commands())
        EXPECT_NE(command.front(), 0x50000015);
    EXPECT_EQ(m_Engine->m_TradeFlag, 0);
    EXPECT_EQ(m_Engine->GetTradeLink().m_State, 2);
}

// With a trade open, the same event works on the lanes instead of posting a command. Its amount of
// -5 does not set the size of the move: the load quantity does, so 10 t arrive in the lane.
TEST_F(ActiveTradeTest, DirectTradeDuringAnActiveTradeMovesOneLoad)
{
    GiveSlot(kWare, -1, 25);
    OpenFromShip();
    Commands().clear();
    const std::string text = "152522; " + std::to_string(m_Ship->m_ID) + "; " + std::to_string(m_Kontor->m_ID) +
                             "; " + std::to_string(kWare) + "; -5; 0; 0";
    Send("DIRECT_TRADE", text.c_str());
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Record().GetSellLane(0).m_Amount, 10);
}

// Toggle 1 does not open the trade at once; it marks the panel to be kept and posts the event
// again with toggle 0. The next END_TRADE that the ship's trade panel sends is swallowed and uses
// the mark up, so the one after it really ends the trade. Without the mark the trade would be lost
// as soon as it was opened.
TEST_F(ActiveTradeTest, EndTradeFromTheShipPanelRightAfterToggleOneKeepsTheTrade)
{
    GiveSlot(kWare, -1, 25);
    Select(m_Ship);
    Send("TRADE_BUTTON_CLICKED", "1; 0");
    EXPECT_TRUE(m_Panel->m_KeepPanelOnEnd);
    EXPECT_TRUE(Posted("TRADE_BUTTON_CLICKED|0; 0"));
    EXPECT_EQ(m_Engine->m_TradeFlag, 0) << "the re-post opens it in the next frame";
    // Stands in for the next frame: the re-posted event is in the recorder, and the test delivers
    // it by hand.
    Send("TRADE_BUTTON_CLICKED", "0; 0");
    ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    // The sender's name matters here, so a label with the name of the ship's trade panel is passed
    // as the source of the event.
    CGUIWndLabel panel("SHIP_ACTIVETRADE_PANEL");
    Send("END_TRADE", "0", &panel);
    EXPECT_EQ(m_Engine->m_TradeFlag, 1);
    EXPECT_FALSE(m_Panel->m_KeepPanelOnEnd);
    Send("END_TRADE", "0");
    EXPECT_EQ(m_Engine->m_TradeFlag, 0);
    EXPECT_EQ(m_Engine->GetTradeLink().m_State, 3);
    EXPECT_TRUE(Posted("SET_DISPLAY_MODE|0; -1; -1"));
}

// The second parameter is a step through the Kontor's trading ships in ascending order of handle
// id. With three ships the steps 0, +1, -1, -1 give the indexes 0, 1, 0, 2; the last one wraps
// below zero to the end of the list.
TEST_F(ActiveTradeTest, AKontorWithThreeOwnShipsCyclesBothWays)
{
    CHandle* second = MakeNear(kShip, 0, m_Kontor->m_ID, 3, 0);
    CHandle* third = MakeNear(kShip, 0, m_Kontor->m_ID, 4, 0);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    ShipOf(second)->m_TradePartners = {m_Kontor->m_ID};
    ShipOf(third)->m_TradePartners = {m_Kontor->m_ID};
    std::vector<int32> ships{m_Ship->m_ID, second->m_ID, third->m_ID};
    // The cycle goes by id, so the expected order is sorted and does not rely on the order in
    // which the ships were made.
    std::sort(ships.begin(), ships.end());
    // The Kontor belongs to player 1: trade as the computer player's partner.
    Select(m_Kontor);
    Send("TRADE_BUTTON_CLICKED", "0; 0");
    EXPECT_EQ(m_Panel->m_LastShipHID, ships[0]);
    EXPECT_FALSE(m_Panel->m_OpenedFromShip);
    Send("TRADE_BUTTON_CLICKED", "0; 1");
    EXPECT_EQ(m_Panel->m_LastShipHID, ships[1]);
    Send("TRADE_BUTTON_CLICKED", "0; -1");
    EXPECT_EQ(m_Panel->m_LastShipHID, ships[0]);
    Send("TRADE_BUTTON_CLICKED", "0; -1");
    EXPECT_EQ(m_Panel->m_LastShipHID, ships[2]) << "a negative step wraps";
}

// A redraw of the marketplace works out the balance of the lanes and sets the accept command on
// the partner's message. The message must be in the list and its id in the engine before the
// redraw, as the panel takes the id over from there.
TEST_F(ActiveTradeTest, TheAcceptButtonFollowsWhatThePlayerCanPay)
{
    GiveSlot(kWare, -1, 25);
    OpenFromShip();
    CThirdMessageList* messages = m_Engine->GetThirdMessageList();
    ASSERT_NE(messages, nullptr);
    CThirdMessage message;
    message.m_PlayerID = 1;
    const int32 id = messages->AddMessage(message, true);
    ASSERT_GE(id, 0);
    m_Engine->m_TradeMessageID = id;  // as the request's command leaves it
    // Buy 25 t at 20 gold: a balance of -500.
    Record().m_BuyLanes[0].m_Ware = kWare;
    Record().m_BuyLanes[0].m_Amount = 25;
    // The first of the two prices applies to a buy lane: 25 t at 20 gold cost 500.
    Record().m_Prices[kWare] = {20, 0};
    // Money is kept with ten binary places, so whole gold is shifted up by 10. With 499 the player
    // is one short and the answer is barred; exactly 500 is enough.
    Player(0)->m_Resource[0] = int64 {499} << 10;
    Send("UPDATE_MARKETPLACE_BUTTONS", "THIRDPARTY_TRADE_");
    EXPECT_EQ(m_Panel->m_TradeMessageID, id);
    ASSERT_NE(messages->FindMessage(id), nullptr);
    EXPECT_TRUE(messages->CurrentHasYes());
    EXPECT_FALSE(messages->IsMarketYesAllowed());
    Player(0)->m_Resource[0] = int64 {500} << 10;
    Send("UPDATE_MARKETPLACE_BUTTONS", "THIRDPARTY_TRADE_");
    EXPECT_TRUE(messages->IsMarketYesAllowed());
    // Nothing to trade: the commands go.
    Record().m_BuyLanes[0] = TradeEntry();
    Send("UPDATE_MARKETPLACE_BUTTONS", "THIRDPARTY_TRADE_");
    EXPECT_FALSE(messages->CurrentHasYes());
}

TEST_F(ActiveTradeTest, QuantityAndBarsGuardTheirValues)
{
    // The redraw looks its buttons up by the prefix in the event's parameter, so they have to
    // stand on the desktop under these names; the toggle flag lets them show a pressed state.
    for (const char* name : {"SHIPMENU_QUANTITY_ONE", "SHIPMENU_QUANTITY_TEN", "SHIPMENU_QUANTITY_INF"}) {
        auto* button = new CGUIWndButton(name);
        button->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
        m_GUI.GetDesktop()->AddChild(button);
    }
    Send("SET_LOAD_QUANTITY", "5");
    Send("UPDATE_QUANTITY_BUTTONS", "SHIPMENU");
    // The 5 sent before has no button of its own and does not become the quantity, which reads 10,
    // while -1 is accepted and belongs to the button ending in INF.
    EXPECT_EQ(CGUIListenerHelper::GetInstance().GetLoadQuantity(), 10);
    EXPECT_TRUE(GetGUIElementMap().GetElementOrDummy<CGUIWndButton>("SHIPMENU_QUANTITY_TEN")->IsToggled());
    Send("SET_LOAD_QUANTITY", "-1");
    Send("UPDATE_QUANTITY_BUTTONS", "SHIPMENU");
    EXPECT_TRUE(GetGUIElementMap().GetElementOrDummy<CGUIWndButton>("SHIPMENU_QUANTITY_INF")->IsToggled());
    EXPECT_FALSE(GetGUIElementMap().GetElementOrDummy<CGUIWndButton>("SHIPMENU_QUANTITY_TEN")->IsToggled());
    // The bar is a percentage: 25 of 50 gives 25 * 100 / 50 = 50. A maximum of zero or less gives
    // 0 before any division.
    EXPECT_EQ(CActiveTradeListener::BarValue(25, 50), 50);
    EXPECT_EQ(CActiveTradeListener::BarValue(25, 0), 0);
    EXPECT_EQ(CActiveTradeListener::BarValue(25, -3), 0);
}

// A move marks its lane as changed, and the redraw starts a highlight on the parent of that lane's
// button. Lane 0 belongs to button 1 in LANE_ROW1, so the second row has to stay quiet.
TEST_F(ActiveTradeTest, OnlyTheTouchedLaneHighlightsAndOnlyOnce)
{
    GiveSlot(kWare, -1, 25);
    OpenFromShip();
    // Each button gets a parent of its own, since the sequence is started on the parent's name and
    // a shared one would hide which lane was meant.
    for (int32 k = 1; k <= 2; ++k) {
        auto* parent = new CGUIWndLabel(("LANE_ROW" + std::to_string(k)).c_str());
        m_GUI.GetDesktop()->AddChild(parent);
        parent->AddChild(new CGUIWndButton(("THIRDPARTY_TRADE_HOLD_BUTTON" + std::to_string(k)).c_str()));
    }
    Send("PUT_INTO_MARKETPLACE", "0;0");
    const auto highlights = [&] {
        // The count runs over all messages since the start of the test, so it must still be 1
        // after the second redraw.
        return std::count_if(m_GUI.m_ListenerMessages.begin(), m_GUI.m_ListenerMessages.end(),
                             [](const std::string& m) { return m.rfind("START_SEQUENCE|", 0) == 0; });
    };
    Send("UPDATE_MARKETPLACE_BUTTONS", "THIRDPARTY_TRADE_");
    EXPECT_EQ(highlights(), 1);
    EXPECT_TRUE(Posted("START_SEQUENCE|data/config/gui/sequences/waretransferhighlight.xml; complete; LANE_ROW1"));
    Send("UPDATE_MARKETPLACE_BUTTONS", "THIRDPARTY_TRADE_");
    EXPECT_EQ(highlights(), 1) << "the changed flag is cleared by the first redraw";
}

// Lane index -1 means all lanes: the 20 t that two moves took out return to the hold and the lane
// loses its ware too. Throwing the hold away then sends ship, slot and amount as a command, while
// the record is emptied at once without waiting for it.
TEST_F(ActiveTradeTest, AllLanesGoBackAndAnEmptiedHoldIsThrownAwayByCommand)
{
    GiveSlot(kWare, -1, 25);
    OpenFromShip();
    Send("PUT_INTO_MARKETPLACE", "0;0");
    Send("PUT_INTO_MARKETPLACE", "0;0");
    EXPECT_EQ(Record().GetSellLane(0).m_Amount, 20);
    Send("REMOVE_FROM_MARKETPLACE", "-1;0");
    EXPECT_EQ(Record().GetSellLane(0).m_Amount, 0);
    EXPECT_EQ(Record().GetSellLane(0).m_Ware, 0);
    EXPECT_EQ(Record().GetShipSlot(0).m_Amount, 30);
    Commands().clear();
    Send("EMPTY_SLOT_FROM_ACTIVE_TRADE", "0");
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().back(), Command(0x5000000B, {m_Ship->m_ID, 0, 30}));
    EXPECT_EQ(Record().GetShipSlot(0).m_Amount, 0);
    // The starting amount goes to 0 as well. A trade is worked out as the difference between start
    // and present amount, so 30 left standing here would later look like 30 t sold.
    EXPECT_EQ(Record().GetShipSlot(0).m_InitialAmount, 0);
    // Nothing left: the command goes out with 0.
    Send("EMPTY_SLOT_FROM_ACTIVE_TRADE", "0");
    EXPECT_EQ(Commands().back(), Command(0x5000000B, {m_Ship->m_ID, 0, 0}));
}

TEST_F(ActiveTradeTest, AReleaseOutsideEveryTargetIsNotTaken)
{
    GiveSlot(kWare, -1, 25);
    OpenFromShip();
    CGUIWndButton* dragged = new CGUIWndButton("SHIP_ACTIVETRADE_HOLD_BUTTON1");
    m_GUI.GetDesktop()->AddChild(dragged);
    // The point hits none of the drop targets. The call still answers 1, so the unchanged lane and
    // hold are what show that nothing moved.
    EXPECT_EQ(m_Panel->OnDrop(dragged, POINT{5000, 5000}), 1);
    EXPECT_EQ(Record().GetSellLane(0).m_Amount, 0);
    EXPECT_EQ(Record().GetShipSlot(0).m_Amount, 30);
}

} // namespace

namespace
{
// A shuffle tells the panel only when a trade is open, the local player caused it and the party
// owns the trade's partner. Each of the first three calls misses one of these, and the last one
// meets them all.
TEST_F(ActiveTradeTest, AShuffleOfThePartnersItemsReReadsTheOpenTradeOfTheLocalPlayerOnly)
{
    GiveSlot(kWare, -1, 25);
    const auto reinits = [&] {
        return std::count(m_GUI.m_ListenerMessages.begin(), m_GUI.m_ListenerMessages.end(),
                          std::string("REINIT_TRADE_MENU|"));
    };
    // No trade open: no panel is told.
    World()->ShuffleThirdPartyItems(0, 1, CActiveTradeListener::kFirstTradeLevel);
    EXPECT_EQ(reinits(), 0);
    OpenFromShip();
    ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    struct Case
    {
        const char* what;
        int32 player, party, expected;
    } cases[] = {
        {"another player's shuffle", 2, 1, 0},
        {"a party that is not the partner's owner", 0, 2, 0},
        {"the local player's shuffle at the partner", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is cleared for each row, so the expected number is that row's own and not a
        // running total.
        m_GUI.m_ListenerMessages.clear();
        World()->ShuffleThirdPartyItems(c.player, c.party, CActiveTradeListener::kFirstTradeLevel);
        EXPECT_EQ(reinits(), c.expected);
    }
    // The re-read keeps the trade with the same partner.
    Send("REINIT_TRADE_MENU", "");
    EXPECT_EQ(m_Engine->m_TradeFlag, 1);
    EXPECT_EQ(Record().m_PartnerHID, m_Kontor->m_ID);
    EXPECT_EQ(Record().GetShipSlot(0).m_Amount, 30);
}
} // namespace

namespace
{
// The sale is read from the holds, as the start amount less the present one: 30 - 20 gives -10 and
// 20 - 15 gives -5. No sell lane is filled here, so the command cannot come from the lanes. Bought
// wares come last, with a positive amount and hold -1.
TEST_F(ActiveTradeTest, TheExecutedTradeListsTheLoweredHoldsInOrderThenTheBuyLanes)
{
    constexpr int32 kSecondWare = 2;
    constexpr int32 kBoughtWare = 3;
    GiveSlot(kWare, -1, 25);
    m_Transport->SetSlot(1, kSecondWare, 20, false, 0);
    OpenFromShip();
    ASSERT_EQ(Record().GetShipSlot(1).m_InitialAmount, 20);
    // Arranged: 10 t of the first hold and 5 t of the second sold, 7 t bought.
    Record().m_ShipSlots[0].m_Amount = 20;
    Record().m_ShipSlots[1].m_Amount = 15;
    Record().m_BuyLanes[0] = TradeEntry{kBoughtWare, 7, 0, 0, 0, 7};
    Commands().clear();
    Send("EXECUTE_TRADE", "");
    const auto trades = QuorTest::CommandsWithID(Commands(), 0x50000015);
    ASSERT_EQ(trades.size(), 1u);
    // Three entries of five values follow four leading ones, so the command has 4 + 3 * 5 = 19
    // arguments.
    EXPECT_EQ(trades[0], Command(0x50000015, {m_Ship->m_ID, m_Kontor->m_ID, 0, 3,  // ship, partner, no show, 3
                                              kWare, -10, 0, 0, -1,                // hold 1
                                              kSecondWare, -5, 1, 0, -1,           // hold 2
                                              kBoughtWare, 7, -1, 0, -1}));        // the buy lane, any hold
    // The partner hears that the trade finished, at the tick.
    const auto actions = QuorTest::CommandsWithID(Commands(), CWorldManager::kCmdPlayerAction);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], Command(CWorldManager::kCmdPlayerAction,
                                  {CWorldManager::kActionTradeFinished, 0, 1, m_City->GetIslandID()}));
}

// A slot that buys leaves an empty offer in its place instead of being left out, so offer numbers
// keep in step with the Kontor's slots. A selling slot at its kept stock differs from it: the ware
// is named and the amount is 10 - 10 = 0.
TEST_F(ActiveTradeTest, AComputerPlayersBuySlotOffersNothingButCountsAmongTheOffers)
{
    GiveSlot(kWare, 1, 5);
    OpenFromShip();
    ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    EXPECT_EQ(Record().GetOffer(0).m_Ware, 0);
    EXPECT_EQ(Record().GetOffer(0).m_Amount, 0);
    EXPECT_EQ(Record().GetOfferCount(), m_City->GetUsableTradeSlotCount() + 4);
    // A selling slot of a stock at its kept amount offers the ware with nothing to buy.
    Send("END_TRADE", "0");
    GiveSlot(kWare, -1, 10);
    OpenFromShip();
    EXPECT_EQ(Record().GetOffer(0).m_Ware, kWare);
    EXPECT_EQ(Record().GetOffer(0).m_Amount, 0);
}

// Two objects of the same player use the trade link from ship to Kontor, and the active
// transaction stays out of it.
TEST_F(ActiveTradeTest, TheOwnShipAtTheOwnKontorOpensTheTransferAndNoTrade)
{
    CHandle* own = Object(Warehouse(1, 0));
    ASSERT_NE(own, nullptr);
    CHandle* ship = MakeNear(kShip, 0, own->m_ID, 2, 0);
    ASSERT_NE(ship, nullptr);
    ShipOf(ship)->m_TradePartners = {own->m_ID};
    Select(ship);
    Commands().clear();
    Send("TRADE_BUTTON_CLICKED", "0; 0");
    EXPECT_EQ(m_Engine->m_TradeFlag, 0) << "a transfer between own objects is no active trade";
    const STradeLink& link = m_Engine->GetTradeLink();
    EXPECT_EQ(link.m_FromHID, ship->m_ID);
    EXPECT_EQ(link.m_ToHID, own->m_ID);
    EXPECT_EQ(link.m_Flag1, 1);
    EXPECT_EQ(link.m_Flag2, 0);
    EXPECT_TRUE(Commands().empty()) << "no third party hears of it";
}

// When the Kontor is selected, toggle 1 first makes its ship the object the menus show, then posts
// the event again. The second pass opens the trade from that ship although the selection has not
// changed, which is why the ship is stored in the engine.
TEST_F(ActiveTradeTest, ToggleOneOnAForeignKontorShowsItsShipAndReopensInTheNextFrame)
{
    GiveSlot(kWare, -1, 25);
    Select(m_Kontor);
    Send("TRADE_BUTTON_CLICKED", "1; 0");
    EXPECT_EQ(m_Engine->m_TradeFlag, 0);
    EXPECT_EQ(m_Engine->m_TradeMenuObject, m_Ship->m_ID) << "the menus show the ship while the Kontor is selected";
    EXPECT_TRUE(m_Panel->m_ReopenPending);
    EXPECT_FALSE(m_Panel->m_KeepPanelOnEnd) << "only a ship keeps its panel";
    EXPECT_TRUE(Posted("TRADE_BUTTON_CLICKED|0; 0"));
    // The next frame opens it from the shown ship.
    Send("TRADE_BUTTON_CLICKED", "0; 0");
    EXPECT_EQ(m_Engine->m_TradeFlag, 1);
    EXPECT_FALSE(m_Panel->m_ReopenPending);
    EXPECT_EQ(m_Engine->m_TradeShipHID, m_Ship->m_ID);
    EXPECT_EQ(m_Engine->m_TradePartnerHID, m_Kontor->m_ID);
}
} // namespace

namespace
{
// Adding a message with the cancel trigger posts END_TRADE, provided a trade is open. The counter
// is not reset between the steps, so 0, 0, 1 shows that just the last message did it.
TEST_F(ActiveTradeTest, ACancelledTradeMessageEndsTheOpenTradeOnly)
{
    CThirdMessageList* messages = m_Engine->GetThirdMessageList();
    ASSERT_NE(messages, nullptr);
    const auto ends = [&] {
        return std::count(m_GUI.m_ListenerMessages.begin(), m_GUI.m_ListenerMessages.end(), std::string("END_TRADE|"));
    };
    CThirdMessage cancelled;
    cancelled.m_PlayerID = 1;
    cancelled.m_ThirdPartyTrigger = ThirdPartyMessageType::ACTIVE_TRADE_CANCELLED;
    messages->AddMessage(cancelled, true);
    EXPECT_EQ(ends(), 0) << "no trade is open";
    GiveSlot(kWare, -1, 25);
    OpenFromShip();
    CThirdMessage other;
    other.m_PlayerID = 1;
    messages->AddMessage(other, true);
    EXPECT_EQ(ends(), 0) << "another message leaves the trade";
    messages->AddMessage(cancelled, true);
    EXPECT_EQ(ends(), 1);
    // The panel's third event ends the arrangement without a trade.
    Commands().clear();
    Send("END_TRADE", "");
    EXPECT_EQ(m_Engine->m_TradeFlag, 0);
    EXPECT_TRUE(QuorTest::CommandsWithID(Commands(), 0x50000015).empty());
}
} // namespace

namespace
{
// The bundled pennant asks before it leaves its socket: a direct sale of it
// waits for the question and then posts once.
TEST_F(ActiveTradeTest, ADirectSaleOfAnItemThatAsksFirstPostsOnceAfterTheConfirmation)
{
    constexpr int32 kPennant = 20023;
    CPropertyItemContainer* items = PropertyOfItems(m_Ship);
    ASSERT_NE(items, nullptr);
    ASSERT_TRUE(items->SetSlot(0, kPennant));
    const CFeatureDataItem* pennant = CPropertyItemContainer::FindItem(kPennant);
    // The test rests on this setting of the bundled item; without it the sale would go out at once
    // and the checks below would fail for a misleading reason.
    ASSERT_TRUE(pennant && pennant->GetRequireUserConfirmationOnRemove());
    const std::string text = "152522; " + std::to_string(m_Ship->m_ID) + "; " + std::to_string(m_Kontor->m_ID) +
                             "; " + std::to_string(kPennant) + "; -1; -1; 1";
    Send("DIRECT_TRADE", text.c_str());
    EXPECT_TRUE(Commands().empty()) << "the item asks first";
    ASSERT_TRUE(CDelayedActionKeeper::GetInstance()->IsPending());
    ConfirmDelayedAction();
    ASSERT_EQ(Commands().size(), 1u);
    // The item's place 1 in the event becomes 0 in the last argument, the slot the pennant was put
    // in. The amount -1 sells one piece.
    EXPECT_EQ(Commands().back(),
              Command(0x50000015, {m_Ship->m_ID, m_Kontor->m_ID, 1, 1, kPennant, -1, -1, 0, 0}));
    // The first confirmation used the waiting action up, so another one finds nothing to run.
    ConfirmDelayedAction();
    EXPECT_EQ(Commands().size(), 1u) << "once";
    // Cancelled, nothing goes.
    Commands().clear();
    Send("DIRECT_TRADE", text.c_str());
    // Cancelling drops the action, and the confirmation after it shows that no sale was left
    // behind.
    CancelDelayedAction();
    ConfirmDelayedAction();
    EXPECT_TRUE(Commands().empty());
}
} // namespace

namespace
{
// A hold's ware that the partner blocks for the trader stays in the hold;
// the trader's own list for the partner does not stop a sale.
TEST_F(ActiveTradeTest, AHoldsWareBlockedByThePartnerForTheTraderIsNotOffered)
{
    GiveSlot(kWare, -1, 25);
    OpenFromShip();
    ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    ASSERT_EQ(Record().GetShipSlot(0).m_Ware, kWare);
    // The list belongs to the partner and is asked for the trader: player 1 refuses the ware from
    // player 0. The reverse entry further down must not stop the same move.
    Player(1)->SetWareRefused(0, kWare, true);
    Send("PUT_INTO_MARKETPLACE", "0;0");
    EXPECT_EQ(Record().GetSellLane(0).m_Amount, 0);
    EXPECT_EQ(Record().GetShipSlot(0).m_Amount, 30);
    Player(1)->SetWareRefused(0, kWare, false);
    Player(0)->SetWareRefused(1, kWare, true);
    Send("PUT_INTO_MARKETPLACE", "0;0");
    EXPECT_EQ(Record().GetSellLane(0).m_Amount, 10) << "the other direction's list does not count";
    Player(0)->SetWareRefused(1, kWare, false);
}

// The reopening after toggle 1 keeps the message window open for its
// request; the computer player, who has met the player, answers it, and a
// request that brings no message takes the flag back.
TEST_F(ActiveTradeTest, TheReopenedTradeKeepsTheMessageWindowOpenUntilItsRequestGivesNoMessage)
{
    CThirdMessageList* messages = m_Engine->GetThirdMessageList();
    ASSERT_NE(messages, nullptr);
    GiveSlot(kWare, -1, 25);
    OpenFromShip();
    EXPECT_EQ(messages->m_KeepOpen, 0) << "a plain opening keeps nothing open";
    Send("END_TRADE", "");
    ASSERT_EQ(m_Engine->m_TradeFlag, 0);
    Select(m_Kontor);
    Send("TRADE_BUTTON_CLICKED", "1; 0");
    Send("TRADE_BUTTON_CLICKED", "0; 0");
    ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    EXPECT_EQ(messages->m_KeepOpen, 1);
    // The request's command at the tick: the partner's profile answers the
    // trade menu of a player it has met.
    ASSERT_TRUE(Player(1)->HasFoundPlayer(0));
    // Runs the request itself, which the panel had only issued as a command, so that the partner's
    // answer and its id exist.
    World()->SendPlayerActionCommand(CWorldManager::kActionTradeRequest, 0, 1, 0);
    ASSERT_NE(m_Engine->m_TradeMessageID, -1);
    EXPECT_EQ(messages->m_KeepOpen, 1);
    // Without an answer for the request the flag goes back.
    CThirdPartyData* partner = Player(1)->GetThirdPartyData();
    ASSERT_NE(partner, nullptr);
    // An empty answer list for this trigger makes the next request end without a message, which is
    // the case that gives the flag back.
    partner->GetList(ThirdPartyMessageType::TRADING_MENU_ACTIVATED)->Init({});
    World()->SendPlayerActionCommand(CWorldManager::kActionTradeRequest, 0, 1, 0);
    ASSERT_EQ(m_Engine->m_TradeMessageID, -1);
    EXPECT_EQ(messages->m_KeepOpen, 0);
}
} // namespace
