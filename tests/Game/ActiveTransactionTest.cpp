// The trade record's moves, rooms and totals.

#include "Game/GameEngine/ActiveTransaction.h"
#include "data/FeatureDefinitions.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Wares have low numbers: the price test below gets 67 accepted and 0 and 68 refused. The two item
// ids lie far above that range.
constexpr int32 kFish = 3;
constexpr int32 kWood = 5;
constexpr int32 kSpyglass = 109010;  // a plain item of the bundled features
constexpr int32 kSeaChart = 20005;   // a quest item

// A negative initial means "same as the amount": Entry(kFish, 9) has 9 in both fields, while
// Entry(kFish, 20, 0, 30) is a hold that began with 30 and now has 20. An initial of 0 is kept as
// 0.
TradeEntry Entry(int32 ware, int32 amount, int32 tag = 0, int32 initial = -1)
{
    TradeEntry e;
    e.m_Ware = ware;
    e.m_Amount = amount;
    e.m_Tag = tag;
    e.m_InitialAmount = initial < 0 ? amount : initial;
    return e;
}

class ActiveTransactionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
    }
    // Sets counts, capacity and prices but leaves holds, offers and lanes as they are, which
    // matters to a test that calls it again. With 4 holds and 8 offers the lane count stays at 4.
    void SetUp() override
    {
        m_T.SetShipSlotCount(4);
        m_T.SetSlotCapacity(50);
        m_T.SetOfferCount(8);
        // The two numbers are gold, then honour: fish trade for 12 gold, the spyglass for 5
        // honour.
        m_T.SetPrice(kFish, 12, 0);
        m_T.SetPrice(kWood, 20, 0);
        m_T.SetPrice(kSpyglass, 0, 5);
        m_T.SetPrice(kSeaChart, 0, 7);
    }
    CActiveTransaction m_T;
};

// The bounds here are the array sizes, not the counts in use: holds end at 5, offers at 27, lanes
// at 3. So offer 27 is stored although SetUp's offer count is 8.
TEST_F(ActiveTransactionTest, CopiesPastTheArraysAreEmptyAndWritesThereAreIgnored)
{
    m_T.SetShipSlot(6, Entry(kFish, 9));
    m_T.SetShipSlot(-1, Entry(kFish, 9));
    m_T.SetOffer(28, Entry(kFish, 9));
    m_T.SetOffer(27, Entry(kWood, 4));
    m_T.m_SellLanes[3] = Entry(kFish, 2);
    EXPECT_EQ(m_T.GetShipSlot(6).m_Ware, 0);
    EXPECT_EQ(m_T.GetShipSlot(-1).m_Amount, 0);
    EXPECT_EQ(m_T.GetOffer(28).m_Ware, 0);
    EXPECT_EQ(m_T.GetOffer(27).m_Amount, 4);
    EXPECT_EQ(m_T.GetSellLane(3).m_Amount, 2);
    EXPECT_EQ(m_T.GetSellLane(4).m_Amount, 0);
    EXPECT_EQ(m_T.GetBuyLane(4).m_Ware, 0);
}

// The lane count starts at 4 and the count setters only lower it: 3 holds bring it to 3, 9 holds
// (clamped to 6) leave it there, 2 offers bring it to 2. A small count set in passing therefore
// sticks until Reset.
TEST_F(ActiveTransactionTest, CountsClampAndLowerTheLaneCount)
{
    CActiveTransaction t;
    EXPECT_EQ(t.GetLaneCount(), 4);
    t.SetOfferCount(40);
    EXPECT_EQ(t.GetOfferCount(), 28);
    EXPECT_EQ(t.GetLaneCount(), 4);
    t.SetShipSlotCount(3);
    EXPECT_EQ(t.GetShipSlotCount(), 3);
    EXPECT_EQ(t.GetLaneCount(), 3);
    t.SetShipSlotCount(9);
    EXPECT_EQ(t.GetShipSlotCount(), 6);
    EXPECT_EQ(t.GetLaneCount(), 3);  // never raised again
    t.SetOfferCount(2);
    EXPECT_EQ(t.GetLaneCount(), 2);
    t.Reset();
    EXPECT_EQ(t.GetLaneCount(), 4);
    EXPECT_EQ(t.GetOfferCount(), 0);
}

// A price for an id that is neither ware nor known item is dropped without an error and reads back
// as (0, 0), the same as one never set.
TEST_F(ActiveTransactionTest, PricesOnlyForWaresAndItems)
{
    CActiveTransaction t;
    t.SetPrice(0, 5, 5);
    t.SetPrice(68, 5, 5);
    t.SetPrice(99999, 5, 5);
    t.SetPrice(kSpyglass, 1, 2);
    t.SetPrice(67, 3, 0);
    EXPECT_EQ(t.GetPrice(0), std::make_pair(0, 0));
    EXPECT_EQ(t.GetPrice(68), std::make_pair(0, 0));
    EXPECT_EQ(t.GetPrice(99999), std::make_pair(0, 0));
    EXPECT_EQ(t.GetPrice(kSpyglass), std::make_pair(1, 2));
    EXPECT_EQ(t.GetPrice(67), std::make_pair(3, 0));
}

TEST_F(ActiveTransactionTest, HoldToSellLane)
{
    struct Case
    {
        const char* what;
        int32 ware, holdAmount, amount, hold;
        // Lane -1 marks a refused move, for which no lane is checked.
        int32 moved, lane;
    } cases[] = {
        {"ten of thirty into the first lane", kFish, 30, 10, 0, 10, 0},
        {"-1 is the hold capacity, cut to the hold", kFish, 30, -1, 0, 30, 0},
        {"an empty hold moves nothing", kFish, 0, 10, 0, 0, -1},
        {"no price refuses", 7, 30, 10, 0, 0, -1},
        {"a hold past 5 refuses", kFish, 30, 10, 6, 0, -1},
        {"ware 0 refuses", 0, 30, 10, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // SetUp does not clear the lanes. Without this the 10 fish of the first case would still
        // lie in lane 0, and the 30 of the second would pile up to 40 there.
        for (TradeEntry& lane : m_T.m_SellLanes)
            lane = TradeEntry();
        m_T.SetShipSlot(0, Entry(c.ware, c.holdAmount));
        // The last argument decides whether goods really move. With false the call only reports
        // the amount, which must equal what the same call with true then moves.
        EXPECT_EQ(m_T.MoveShipSlotToSellLane(c.ware, c.amount, 0, c.hold, false), c.moved);
        EXPECT_EQ(m_T.GetShipSlot(0).m_Amount, c.holdAmount);  // a test changes nothing
        EXPECT_EQ(m_T.MoveShipSlotToSellLane(c.ware, c.amount, 0, c.hold, true), c.moved);
        EXPECT_EQ(m_T.GetShipSlot(0).m_Amount, c.holdAmount - c.moved);
        EXPECT_EQ(m_T.GetShipSlot(0).m_Ware, c.ware);  // the hold keeps its ware
        if (c.lane >= 0) {
            EXPECT_EQ(m_T.GetSellLane(c.lane).m_Ware, c.ware);
            EXPECT_EQ(m_T.GetSellLane(c.lane).m_Amount, c.moved);
            EXPECT_EQ(m_T.GetSellLane(c.lane).m_Changed, 1);
        }
    }
}

// Lane 0 has another ware and lane 1 another tag, so the fish open lane 2, the first free one, and
// the next 10 join them there. The spyglass then fills lane 3.
TEST_F(ActiveTransactionTest, SellLaneChoiceFollowsWareTagAndItemRule)
{
    m_T.m_SellLanes[0] = Entry(kWood, 5);
    m_T.m_SellLanes[1] = Entry(kFish, 5, 2);  // another tag
    m_T.SetShipSlot(0, Entry(kFish, 30));
    EXPECT_EQ(m_T.MoveShipSlotToSellLane(kFish, 10, 0, 0, true), 10);
    EXPECT_EQ(m_T.GetSellLane(2).m_Amount, 10);
    EXPECT_EQ(m_T.MoveShipSlotToSellLane(kFish, 10, 0, 0, true), 10);
    EXPECT_EQ(m_T.GetSellLane(2).m_Amount, 20);  // piles onto its own lane

    // A plain item takes a lane of its own; a quest item piles up.
    m_T.SetShipSlot(1, Entry(kSpyglass, 2));
    EXPECT_EQ(m_T.MoveShipSlotToSellLane(kSpyglass, 1, 0, 1, true), 1);
    EXPECT_EQ(m_T.GetSellLane(3).m_Ware, kSpyglass);
    EXPECT_EQ(m_T.MoveShipSlotToSellLane(kSpyglass, 1, 0, 1, true), 0);  // no free lane left

    // Two lanes are free for the quest item, so the second piece could have opened lane 1. Finding
    // 2 in lane 0 shows that it piled up by choice and not for want of room.
    CActiveTransaction q;
    q.SetShipSlotCount(2);
    q.SetSlotCapacity(50);
    q.SetPrice(kSeaChart, 0, 7);
    q.SetShipSlot(0, Entry(kSeaChart, 3));
    EXPECT_EQ(q.MoveShipSlotToSellLane(kSeaChart, 1, 0, 0, true), 1);
    EXPECT_EQ(q.MoveShipSlotToSellLane(kSeaChart, 1, 0, 0, true), 1);
    EXPECT_EQ(q.GetSellLane(0).m_Amount, 2);
    EXPECT_EQ(q.GetSellLane(1).m_Amount, 0);
}

TEST_F(ActiveTransactionTest, LanesPastTheLaneCountAreNotUsed)
{
    // One hold lowers the lane count from 4 to 1. Wood occupies that one lane, so the fish are
    // refused although lanes 1 to 3 are empty.
    m_T.SetShipSlotCount(1);  // lane count 1
    m_T.m_SellLanes[0] = Entry(kWood, 5);
    m_T.SetShipSlot(0, Entry(kFish, 30));
    EXPECT_EQ(m_T.MoveShipSlotToSellLane(kFish, 10, 0, 0, true), 0);
    EXPECT_EQ(m_T.GetSellLane(1).m_Amount, 0);
}

// The smallest limit wins. With 6 holds there is room for 300 t, but 4 lanes of 50 stop at 200.
// With 2 holds the lanes could take 100, but hold 0 carries fish and cannot take wood, so only the
// 50 of hold 1 remain. An amount of -1 asks for as much as fits.
TEST_F(ActiveTransactionTest, OfferToBuyLanesIsLimitedByHoldsLanesAndOffer)
{
    struct Case
    {
        const char* what;
        int32 holds;        // hold count, all empty but hold 0
        int32 hold0Ware, hold0Amount;
        int32 offerAmount;
        int32 amount;
        int32 moved;
    } cases[] = {
        {"the offer limits", 4, 0, 0, 30, -1, 30},
        {"the amount limits", 4, 0, 0, 300, 10, 10},
        {"the lanes' room (4 x 50) limits", 6, 0, 0, 999, -1, 200},
        {"the holds' room limits: one hold of fish left", 2, kFish, 40, 999, -1, 50},
        {"full holds take nothing", 1, kFish, 50, 999, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CActiveTransaction t;
        t.SetShipSlotCount(c.holds);
        t.SetOfferCount(8);
        t.SetSlotCapacity(50);
        t.SetPrice(kWood, 20, 0);
        t.SetShipSlot(0, Entry(c.hold0Ware, c.hold0Amount));
        // The offer sits at index 2 while the move names only the ware, so the offer has to be
        // found by searching.
        t.SetOffer(2, Entry(kWood, c.offerAmount));
        EXPECT_EQ(t.MoveOfferToBuyLanes(kWood, c.amount, 0, false), c.moved);
        EXPECT_EQ(t.MoveOfferToBuyLanes(kWood, c.amount, 0, true), c.moved);
        EXPECT_EQ(t.GetOffer(2).m_Amount, c.offerAmount - c.moved);
        int32 inLanes = 0;
        // One move may spread over several lanes, so the lanes are summed: 200 t end up as 50 in
        // each of the four.
        for (int32 i = 0; i < 4; ++i) {
            EXPECT_LE(t.GetBuyLane(i).m_Amount, 50);
            inLanes += t.GetBuyLane(i).m_Amount;
        }
        EXPECT_EQ(inLanes, c.moved);
    }
}

TEST_F(ActiveTransactionTest, BuyLanesAlreadyArrangedAreStowedFirst)
{
    // Two holds of 50: 50 t of fish wait in a buy lane, so 50 t of wood fit.
    CActiveTransaction t;
    t.SetShipSlotCount(2);
    t.SetOfferCount(8);
    t.SetSlotCapacity(50);
    t.SetPrice(kWood, 20, 0);
    t.SetPrice(kFish, 12, 0);
    // Writing the lane directly arranges the goods without touching an offer. They still claim
    // hold space, as bought goods must be stowed when the trade is carried out.
    t.m_BuyLanes[0] = Entry(kFish, 50);
    EXPECT_EQ(t.GetShipRoomFor(kWood, 50), 50);
    EXPECT_EQ(t.GetShipRoomFor(kFish, 50), 50);
    // Now 110 t of fish wait for 100 t of space, and the room for wood must come out as 0, not as
    // a negative number.
    t.m_BuyLanes[1] = Entry(kFish, 60);  // more than fits
    EXPECT_EQ(t.GetShipRoomFor(kWood, 50), 0);
    t.SetOffer(0, Entry(kWood, 99));
    EXPECT_EQ(t.MoveOfferToBuyLanes(kWood, -1, 0, true), 0);
    EXPECT_EQ(t.GetOffer(0).m_Amount, 99);
}

TEST_F(ActiveTransactionTest, OfferMovesNeedAPriceAndAnOfferWithGoods)
{
    m_T.SetOffer(0, Entry(kWood, 0));
    EXPECT_EQ(m_T.MoveOfferToBuyLanes(kWood, 10, 0, true), 0);
    m_T.SetOffer(1, Entry(7, 30));  // no price
    EXPECT_EQ(m_T.MoveOfferToBuyLanes(7, 10, 0, true), 0);
    // SetOffer accepts index 9 because the array reaches 27, but the move searches only offers 0
    // to 7.
    m_T.SetOffer(9, Entry(kFish, 30));  // past the offer count of 8
    EXPECT_EQ(m_T.MoveOfferToBuyLanes(kFish, 10, 0, true), 0);
}

TEST_F(ActiveTransactionTest, BackMovesWrapAndClearLanes)
{
    m_T.SetShipSlot(0, Entry(kFish, 20, 0, 30));
    m_T.SetShipSlot(1, Entry(kFish, 50));
    m_T.m_SellLanes[1] = Entry(kFish, 10);
    m_T.m_SellLanes[1].m_InitialAmount = 0;
    // Only hold 0 has room; the lane empties and is cleared.
    EXPECT_EQ(m_T.MoveSellLaneToShipSlot(kFish, -1, 0), 10);
    EXPECT_EQ(m_T.GetShipSlot(0).m_Amount, 30);
    EXPECT_EQ(m_T.GetShipSlot(0).m_Changed, 1);
    EXPECT_EQ(m_T.GetSellLane(1).m_Ware, 0);
    EXPECT_EQ(m_T.MoveSellLaneToShipSlot(kFish, -1, 0), 0);  // no lane left

    // A full ship takes nothing back.
    m_T.m_SellLanes[0] = Entry(kFish, 5);
    m_T.SetShipSlot(0, Entry(kFish, 50));
    EXPECT_EQ(m_T.MoveSellLaneToShipSlot(kFish, -1, 0), 0);
    EXPECT_EQ(m_T.GetSellLane(0).m_Amount, 5);

    // Buy lane 3 was named but lane 0 holds the same ware after the wrap.
    m_T.SetOffer(4, Entry(kWood, 0));
    m_T.m_BuyLanes[0] = Entry(kWood, 30);
    m_T.m_BuyLanes[3] = Entry(kWood, 0);
    m_T.m_BuyLanes[3].m_Ware = kWood;
    // Lane 3 names wood but has none, so the search goes on past the last lane to lane 0, which
    // drops from 30 to 20. The next call takes the remaining 20 and clears the lane.
    EXPECT_EQ(m_T.MoveBuyLaneToOffer(3, kWood, 10, 0), 10);
    EXPECT_EQ(m_T.GetBuyLane(0).m_Amount, 20);
    EXPECT_EQ(m_T.GetOffer(4).m_Amount, 10);
    EXPECT_EQ(m_T.MoveBuyLaneToOffer(0, kWood, -1, 0), 20);
    EXPECT_EQ(m_T.GetBuyLane(0).m_Ware, 0);
    EXPECT_EQ(m_T.GetOffer(4).m_Amount, 30);
    EXPECT_EQ(m_T.MoveBuyLaneToOffer(4, kWood, -1, 0), 0);  // past the lanes
    // Without its offer the goods stay in the lane.
    m_T.m_BuyLanes[1] = Entry(kFish, 8);
    EXPECT_EQ(m_T.MoveBuyLaneToOffer(1, kFish, -1, 0), 0);
    EXPECT_EQ(m_T.GetBuyLane(1).m_Amount, 8);
}

TEST_F(ActiveTransactionTest, MergeShipSlots)
{
    m_T.SetShipSlot(0, Entry(kFish, 30));
    m_T.SetShipSlot(1, Entry(kFish, 35));
    m_T.SetShipSlot(2, Entry(kWood, 10));
    // The first hold pours into the second up to the capacity of 50: 15 of the 30 fit beside the
    // 35, and 15 stay behind.
    m_T.MergeShipSlots(0, 1);
    EXPECT_EQ(m_T.GetShipSlot(0).m_Amount, 15);
    EXPECT_EQ(m_T.GetShipSlot(1).m_Amount, 50);
    m_T.MergeShipSlots(0, 2);  // other ware
    m_T.MergeShipSlots(0, 0);
    m_T.MergeShipSlots(0, 6);
    EXPECT_EQ(m_T.GetShipSlot(0).m_Amount, 15);
    EXPECT_EQ(m_T.GetShipSlot(2).m_Amount, 10);
}

// Sales add and purchases subtract, so 30 fish at 12 less 10 wood at 20 give 360 - 200 = 160 gold.
// The three spyglasses cost 5 honour together, not 15.
TEST_F(ActiveTransactionTest, TotalsCountLanesBelowTheLaneCountAndTradableGoodsOnly)
{
    m_T.m_SellLanes[0] = Entry(kFish, 30);
    m_T.m_BuyLanes[0] = Entry(kWood, 10);
    CActiveTransaction::STotals totals = m_T.GetTotals();
    EXPECT_EQ(totals.m_Gold, 30 * 12 - 10 * 20);  // +160
    EXPECT_EQ(totals.m_Honour, 0);
    EXPECT_TRUE(totals.m_Any);

    m_T.m_BuyLanes[1] = Entry(kSpyglass, 3);  // an item counts once
    EXPECT_EQ(m_T.GetTotals().m_Honour, -5);
    m_T.m_SellLanes[2] = Entry(70, 99);  // neither ware nor item
    EXPECT_EQ(m_T.GetTotals().m_Gold, 160);
    m_T.SetShipSlotCount(1);  // lane count 1: lane 1 no longer counts
    EXPECT_EQ(m_T.GetTotals().m_Honour, 0);

    // A fresh record has 4 lanes, so lane 0 is looked at. It is the untradable ware 70 that keeps
    // m_Any false.
    CActiveTransaction empty;
    empty.m_SellLanes[0] = Entry(70, 5);
    EXPECT_FALSE(empty.GetTotals().m_Any);
}

TEST_F(ActiveTransactionTest, StockedSlotsBefore)
{
    // This hold is sold out, yet it counts as stocked: its amount is 0, but it keeps its ware and
    // an initial amount of 30. Hold 1 has neither and is passed over. An index past the holds,
    // such as 99, counts them all.
    m_T.SetShipSlot(0, Entry(kFish, 0, 0, 30));
    m_T.SetShipSlot(1, Entry(0, 0, 0, 0));
    m_T.SetShipSlot(2, Entry(kWood, 5, 0, 5));
    EXPECT_EQ(m_T.CountStockedSlotsBefore(0), 0);
    EXPECT_EQ(m_T.CountStockedSlotsBefore(2), 1);
    EXPECT_EQ(m_T.CountStockedSlotsBefore(3), 2);
    EXPECT_EQ(m_T.CountStockedSlotsBefore(99), 2);
}

} // namespace
