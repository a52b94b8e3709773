// The warehouse's passive trade slots, trade log and demand bookkeeping on
// the bundled map: player 0's warehouse on island 1 has three usable slots
// of the GUI balancing's six.

#include "Game/Island/Warehouse.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/WarePrices.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The index is used both as the ware in trade slots and as the key of stock and demand history.
const int32 kFlour = ProductFromName("Flour", -1);
const int32 kWood = ProductFromName("Wood", -1);
// Type 0, which has no constant here, marks an inactive slot.
constexpr int32 kSell = -1;
constexpr int32 kBuy = 1;
// Index of the population level that the savegame names "Peasant". The tests use 11 as a level
// outside the range.
constexpr int32 kPeasant = 7;

class CTradeWarehouseTest : public CBundledGameTest
{
protected:
    // The base class must set up the engine first, because the world is loaded into it. The
    // warehouse pointer is taken after the object is registered.
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
        m_Island = World()->GetIsland(1);
        ASSERT_NE(m_Island, nullptr);
        // The bundled warehouse object, registered as the layer of buildings would.
        if (m_Island->GetWarehouseHID(0) < 0)
            m_Island->RegisterObject(CIsland::CATEGORY_KONTOR, 0, FindWarehouseObject());
        m_Warehouse = m_Island->GetWarehouse(0);
        ASSERT_NE(m_Warehouse, nullptr);
        // Fixes the two counts that the tests build on: setters reach slots 0 to 2, while queries
        // cover 0 to 5.
        ASSERT_EQ(m_Warehouse->GetUsableTradeSlotCount(), 3);
        ASSERT_EQ(m_Warehouse->GetTradeSlotCount(), 6);
        // 100 t in all beside the base storage, with the map's Kontor's own.
        m_Warehouse->AddStorageBuilding(9001, 100000 - m_Warehouse->GetStorage());
        Player(0)->SetType(PLAYERTYPE_HUMAN);
    }
    // Returns the first warehouse object of player 0 by handle id. If there is none, the failure
    // is recorded without leaving the function, and -1 goes back to SetUp.
    int32 FindWarehouseObject()
    {
        for (int32 hid = 1; hid < 100000; ++hid)
            if (const CHandle* object = GetHandleByHID(hid, World());
                object && object->m_PlayerID == 0 && object->GetPropertyData() &&
                object->GetPropertyData()->GetWarehouse())
                return hid;
        ADD_FAILURE() << "no warehouse object";
        return -1;
    }
    // Copies every slot, also those above the usable count, so that states before and after a call
    // can be compared as a whole.
    std::vector<STradeSlot> Slots() const
    {
        std::vector<STradeSlot> slots;
        for (int32 n = 0; n < m_Warehouse->GetTradeSlotCount(); ++n)
            slots.push_back(m_Warehouse->GetTradeSlot(n));
        return slots;
    }

    // Both objects belong to the loaded world. The pointers are valid for one test and are taken
    // anew in each SetUp.
    CIsland* m_Island = nullptr;
    CWarehouse* m_Warehouse = nullptr;
};

using WarehouseTradeSlotTest = CTradeWarehouseTest;
using DemandHistoryTest = CTradeWarehouseTest;

} // namespace

TEST_F(WarehouseTradeSlotTest, ThePriceIsClampedToTheRangeAndALowSellPriceIsNoted)
{
    int32 low = 0;
    int32 high = 0;
    GetWarePriceRange(kFlour, low, high);
    // The cases below use 5 and 100 as prices outside this range, so the range itself is checked
    // first.
    ASSERT_EQ(low, 10);
    ASSERT_EQ(high, 40);
    struct Case {
        int32 type, price, stored;
        bool tooLow, tooHigh;
    };
    const Case cases[] = {
        {kSell, 5, 10, true, false},   {kSell, 100, 40, false, false}, {kBuy, 100, 40, false, true},
        {kBuy, 5, 10, false, false},   {kSell, 25, 25, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // The records of first actions would carry over from one case to the next, and a case that
        // expects none would then find an old one.
        Player(0)->m_FirstTimeActionUsed.clear();
        m_Warehouse->SetTradeSlot(2, {kFlour, c.type, 20, c.price});
        EXPECT_EQ(m_Warehouse->GetTradeSlot(2), (STradeSlot {kFlour, c.type, 20, c.stored}));
        // Setting a slot records action 2 in all cases. Action 3 is added for a selling price
        // below the range and action 8 for a buying price above it. The opposite deviations, such
        // as selling at 100, are clamped without a record.
        EXPECT_EQ(Player(0)->GetFirstActionTime(2) != -1, true);
        EXPECT_EQ(Player(0)->GetFirstActionTime(3) != -1, c.tooLow);
        EXPECT_EQ(Player(0)->GetFirstActionTime(8) != -1, c.tooHigh);
    }
}

TEST_F(WarehouseTradeSlotTest, RemovalShiftsTheSlotsAndTheSlotsAboveTheUsableCountStayZero)
{
    m_Warehouse->SetTradeSlot(0, {kWood, kSell, 1, 10});
    m_Warehouse->SetTradeSlot(1, {kFlour, kSell, 2, 20});
    m_Warehouse->SetTradeSlot(2, {kWood, kBuy, 3, 15});
    // Writing type 0 takes the slot out: slots 1 and 2 move down and the inactive entry lands in
    // slot 2, the last usable one. Its price 99 stays unclamped.
    m_Warehouse->SetTradeSlot(0, {9, 0, 7, 99});
    const std::vector<STradeSlot> expected {{kFlour, kSell, 2, 20}, {kWood, kBuy, 3, 15}, {9, 0, 7, 99}, {}, {}, {}};
    EXPECT_EQ(Slots(), expected);
    // A slot that no setter can reach is cleared by every call, even an invalid one.
    for (const int32 invalid : {-1, 3, 5, 40}) {
        // Taken before the call, since an invalid index must leave the usable slots exactly as
        // they were. Index 3 is the first one beyond them.
        const std::vector<STradeSlot> before = Slots();
        m_Warehouse->SetTradeSlot(invalid, {kWood, kSell, 1, 10});
        EXPECT_EQ(Slots(), before) << invalid;
    }
    // Wood's selling slot is gone and its buying slot has moved from 2 to 1.
    EXPECT_EQ(m_Warehouse->FindActiveTradeSlot(kWood), 1);
    // Ware 9 does stand in slot 2, but with type 0 it does not count as active.
    EXPECT_EQ(m_Warehouse->FindActiveTradeSlot(9), -1);
    // Outside the slot count the shared zero record stands in.
    EXPECT_EQ(m_Warehouse->GetTradeSlot(6), STradeSlot {});
    EXPECT_EQ(m_Warehouse->GetTradeSlot(-1), STradeSlot {});
}

TEST_F(WarehouseTradeSlotTest, TradeAmountsAndDetailsFollowStockCapacityAndQuantity)
{
    ASSERT_EQ(m_Warehouse->GetCapacity() / 1000, 100 + g_pBalancing->GetBaseStorage());
    // SetUp left the base storage on top of the 100 t. The building is replaced by a smaller one
    // so that the capacity, base storage included, is exactly 100 t and the limits below can be
    // worked out.
    m_Warehouse->RemoveStorageBuilding(9001, false, 0);
    m_Warehouse->AddStorageBuilding(9001, 100000 - m_Warehouse->GetStorage() - g_pBalancing->GetBaseStorage() * 1000);
    ASSERT_EQ(m_Warehouse->GetCapacity() / 1000, 100);
    // Half of the capacity is filled, so selling and buying both have 50 t to move at most.
    m_Warehouse->ChangeStock(kFlour, 50000);
    struct Case {
        int32 type, quantity, amount, tradable;
    };
    // The limit is capped by the capacity (100 t): a buy up to 200 t opens 50 t.
    // The last case's slot stays for the details below.
    const Case cases[] = {{kSell, 200, 0, 0}, {kSell, 0, -50, 50}, {kSell, 20, -30, 30},
                          {kBuy, 200, 50, 50}, {kSell, 80, 0, 0},  {kBuy, 30, 0, 0}};
    // The amount is the limit less the stock, negative when goods leave. Selling down to 20 t with
    // 50 t in stock gives -30, and buying up to 200 t is capped at 100 t and gives 50. If the
    // stock is already on the wrong side, as for selling down to 80 t or buying up to 30 t, the
    // amount is 0.
    for (const Case& c : cases) {
        m_Warehouse->SetTradeSlot(1, {kFlour, c.type, c.quantity, 20});
        EXPECT_EQ(m_Warehouse->GetTradeAmount(1), c.amount) << c.quantity;
        // The same amount without its sign.
        EXPECT_EQ(m_Warehouse->GetTradableAmount(1), c.tradable) << c.quantity;
    }
    int32 product = 0;
    int32 type = 0;
    int32 limit = 0;
    CPricePair price;
    EXPECT_TRUE(m_Warehouse->GetTradeSlotDetails(1, product, type, limit, price));
    EXPECT_EQ(product, kFlour);
    EXPECT_EQ(type, kBuy);
    EXPECT_EQ(limit, 30);
    EXPECT_EQ(price, CPricePair(20, 0));
    EXPECT_FALSE(m_Warehouse->GetTradeSlotDetails(6, product, type, limit, price));
    // The two ends differ: index 6 is refused, while -1 succeeds and delivers the zero record. A
    // caller cannot take the return value as proof of a real slot.
    EXPECT_TRUE(m_Warehouse->GetTradeSlotDetails(-1, product, type, limit, price));
    EXPECT_EQ(product, 0);
}

TEST_F(WarehouseTradeSlotTest, FixedSlotsTakeTheQueriesOverForGood)
{
    m_Warehouse->SetTradeSlot(0, {kWood, kSell, 1, 10});
    // Index 3 is beyond the usable slots, so the call stores nothing and does not switch the
    // warehouse to fixed data.
    m_Warehouse->SetFixedTradeSlot(3, kFlour, kBuy, 5, 1);
    EXPECT_FALSE(m_Warehouse->HasFixedTradeData());
    // The first accepted fixed slot switches the queries over for the whole warehouse, not just
    // for this index.
    m_Warehouse->SetFixedTradeSlot(1, kFlour, kBuy, 5, 1);
    EXPECT_TRUE(m_Warehouse->HasFixedTradeData());
    // Unclamped, and the player's slot 0 is no longer seen.
    EXPECT_EQ(m_Warehouse->GetTradeSlot(1), (STradeSlot {kFlour, kBuy, 5, 1}));
    // Slot 0 has no fixed entry and reads as zero, although the player's wood offer was stored
    // there.
    EXPECT_EQ(m_Warehouse->GetTradeSlot(0), STradeSlot {});
    EXPECT_EQ(m_Warehouse->FindActiveTradeSlot(kFlour), 1);
    EXPECT_EQ(m_Warehouse->GetFixedTradeSlot(3), STradeSlot {});
}

TEST_F(WarehouseTradeSlotTest, TheLogKeepsTheNewestEntriesUpToTheLimit)
{
    ASSERT_EQ(g_pGUIBalancing->GetBuyText().m_TradeLogLimit, 10);
    // Changes balancing data that is shared through a global pointer. It has to be set back to 10,
    // or later tests would run with a limit of 3.
    const_cast<WarehousemenuValues&>(g_pGUIBalancing->GetBuyText()).m_TradeLogLimit = 3;
    for (int32 partner = 1; partner <= 5; ++partner) {
        CTradeLogEntry entry(partner);
        entry.AddTrade(kWood, partner, false, -10 * partner, 0);
        m_Warehouse->AddTradeLogEntry(entry);
    }
    // Restored before the checks, so that no result of theirs can leave the changed limit behind.
    const_cast<WarehousemenuValues&>(g_pGUIBalancing->GetBuyText()).m_TradeLogLimit = 10;
    std::vector<int32> partners;
    for (const CTradeLogEntry& entry : m_Warehouse->GetTradeLog())
        partners.push_back(entry.GetTradePartner());
    // New entries go to the front and the oldest drop off the end: of partners 1 to 5 the limit of
    // 3 keeps 5, 4 and 3.
    EXPECT_EQ(partners, (std::vector<int32> {5, 4, 3}));
    // Adding an entry also notes this island with the trade partner.
    EXPECT_EQ(Player(5)->m_lastTradeIslandID, 1);
    // The argument is the partner's number, not a position in the log. Partner 4 gives -10 * 4 =
    // -40, and partner 1, whose entry has dropped out, gives an entry with partner -1.
    EXPECT_EQ(m_Warehouse->GetTradeLogEntry(4).GetGold(), -40);
    EXPECT_EQ(m_Warehouse->GetTradeLogEntry(1).GetTradePartner(), -1);
}

TEST_F(DemandHistoryTest, ConsumingRecordsTheSatisfactionReached)
{
    // Moves past the first five seconds, in which consuming would refill the whole history instead
    // of adding one entry.
    AdvanceTime(10000);
    struct Case {
        int32 stock, kg, recorded, left;
    };
    // The entry is the share of the demand that the stock covers, in percent: 100 of 300 kg gives
    // 33 and takes the whole stock. Without demand it is 100 if there is stock and 0 if there is
    // none.
    const Case cases[] = {{100, 300, 33, 0}, {0, 0, 0, 0}, {500, 0, 100, 500}, {500, 200, 100, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kg);
        m_Warehouse->RemoveWare(kWood);
        m_Warehouse->ChangeStock(kWood, c.stock);
        // The sum and the oldest entry must be read before consuming, which pushes that entry out
        // of the history.
        const int32 sum = m_Warehouse->GetDemandSum(kWood);
        const int32 oldest = m_Warehouse->GetDemandHistory(kWood).front();
        m_Warehouse->ConsumeWare(kWood, c.kg);
        EXPECT_EQ(m_Warehouse->GetDemandHistory(kWood).back(), c.recorded);
        EXPECT_EQ(m_Warehouse->GetDemandHistory(kWood).size(), 20u);
        EXPECT_EQ(m_Warehouse->GetStock(kWood), c.left);
        // The stored sum has to match the history at every step: the oldest value leaves it and
        // the new one enters, while the length stays 20.
        EXPECT_EQ(m_Warehouse->GetDemandSum(kWood), sum - oldest + c.recorded);
    }
}

TEST_F(DemandHistoryTest, TheFirstFiveSecondsRefillTheHistoryUniform)
{
    // The clock is not advanced here, so the refill of the first seconds applies: 100 of 200 kg
    // gives 50 in all 20 entries, which sums to 1000.
    m_Warehouse->ChangeStock(kWood, 100);
    m_Warehouse->ConsumeWare(kWood, 200);
    EXPECT_EQ(m_Warehouse->GetDemandHistory(kWood), std::vector<int32>(20, 50));
    EXPECT_EQ(m_Warehouse->GetDemandSum(kWood), 1000);
    EXPECT_EQ(m_Warehouse->GetDemandSatisfaction(kWood, kPeasant), 50);
    // Requests are consumed in product order and stay until the demands are cleared.
    m_Warehouse->ChangeStock(kFlour, 1000);
    // Requests for the same ware add up. Nothing leaves the stock until they are processed, and
    // then 500 of the 1000 kg go.
    m_Warehouse->AddConsumptionRequest(kFlour, 250);
    m_Warehouse->AddConsumptionRequest(kFlour, 250);
    m_Warehouse->ProcessConsumptionRequests();
    EXPECT_EQ(m_Warehouse->GetStock(kFlour), 500);
    const int32 demandTime = g_pBalancing->GetDemandTiming()->m_DemandTime;
    // The request of one demand period times the whole periods in a minute. With a period of 10000
    // ms this would be 500 * 6 = 3000. A period of 0 is counted as one per minute, which avoids a
    // division by zero.
    EXPECT_EQ(m_Warehouse->GetConsumptionPerMinute(kFlour), 500 * (demandTime > 0 ? 60000 / demandTime : 1));
    // Clears the collected requests together with the level demands.
    m_Warehouse->ClearLevelDemands();
    EXPECT_EQ(m_Warehouse->GetConsumptionPerMinute(kFlour), 0);
}

TEST_F(DemandHistoryTest, BlockingFadesTheSatisfactionBothWays)
{
    // Consuming before the clock moves fills the history with 50, a steady satisfaction against
    // which the fading can be measured.
    m_Warehouse->ChangeStock(kWood, 100);
    m_Warehouse->ConsumeWare(kWood, 200);
    AdvanceTime(100000);
    const int32 other = kPeasant + 1;
    m_Warehouse->SetGoodBlocked(kPeasant, kWood, true);
    // A second level blocked at the same moment stays blocked, so both directions of the fade can
    // be compared on one clock.
    m_Warehouse->SetGoodBlocked(other, kWood, true);
    EXPECT_TRUE(m_Warehouse->IsGoodBlocked(kPeasant, kWood));
    EXPECT_GT(m_Warehouse->GetLevelWareValue(kPeasant, kWood), 0);
    // Blocking applies per level: the neighbouring level still has the full 50.
    EXPECT_EQ(m_Warehouse->GetDemandSatisfaction(kWood, kPeasant - 1), 50);
    // Unblocked 20 s after blocking, asked 10 s later: the fade back goes on from 66.
    AdvanceTime(20000);
    m_Warehouse->SetGoodBlocked(kPeasant, kWood, false);
    EXPECT_FALSE(m_Warehouse->IsGoodBlocked(kPeasant, kWood));
    // The fade takes 60 seconds. After 20 of them 100 - 33.3 is left, cut to 66.
    EXPECT_EQ(m_Warehouse->GetBlockFactor(kPeasant, kWood), 66);
    EXPECT_EQ(m_Warehouse->GetLevelWareValue(kPeasant, kWood), 0);
    AdvanceTime(10000);
    // Ten seconds later the fade stands at 50 of 60 seconds, which is 83.3. Counting on from the
    // cut value 66 would give 82, so the fraction must not be lost on unblocking.
    EXPECT_EQ(m_Warehouse->GetBlockFactor(kPeasant, kWood), 83);
    // Thirty seconds after blocking: half the satisfaction is left.
    EXPECT_EQ(m_Warehouse->GetBlockFactor(other, kWood), 50);
    // The history's 50 times the block factor of 50 percent.
    EXPECT_EQ(m_Warehouse->GetDemandSatisfaction(kWood, other), 25);
    // Longer than a whole fade, so both factors reach their ends and must stop at 100 and 0.
    AdvanceTime(60000);
    EXPECT_EQ(m_Warehouse->GetBlockFactor(kPeasant, kWood), 100);
    EXPECT_EQ(m_Warehouse->GetBlockFactor(other, kWood), 0);
    // Outside the levels and goods: never blocked.
    m_Warehouse->SetGoodBlocked(11, kWood, true);
    EXPECT_FALSE(m_Warehouse->IsGoodBlocked(11, kWood));
    // Ware 68 is outside the goods: its factor is 100, but without a history its satisfaction is
    // 0.
    EXPECT_EQ(m_Warehouse->GetBlockFactor(kPeasant, 68), 100);
    EXPECT_EQ(m_Warehouse->GetDemandSatisfaction(68, kPeasant), 0);
}

TEST_F(DemandHistoryTest, ResetFillsEveryHistoryWithItsLastEntry)
{
    // Past the first seconds, so that consuming adds just one entry and the reset has something to
    // change.
    AdvanceTime(10000);
    m_Warehouse->ChangeStock(kWood, 800);
    m_Warehouse->ConsumeWare(kWood, 1000);
    ASSERT_EQ(m_Warehouse->GetDemandHistory(kWood).back(), 80);
    m_Warehouse->ResetDemandHistory();
    EXPECT_EQ(m_Warehouse->GetDemandHistory(kWood), std::vector<int32>(20, 80));
    // The sum is renewed with the entries: 20 * 80. Flour's last entry is 0, so its sum is 0 too.
    EXPECT_EQ(m_Warehouse->GetDemandSum(kWood), 1600);
    EXPECT_EQ(m_Warehouse->GetDemandSum(kFlour), 0);
}

TEST_F(DemandHistoryTest, LevelDemandsAreRatedByTheirQuotes)
{
    struct Case {
        int32 critical, minQuote, upgradeQuote, quote, fulfillment, stored;
    };
    // Critical -1 gives fulfilment 0 whatever the quote. Otherwise the quote must exceed the
    // minimum, so 50 against 50 is still 1. Above it, 3 needs the upgrade quote to be reached,
    // where equality is enough: 80 against 80 gives 3 and 79 gives 2. An upgrade quote of 0 asks
    // for nothing more. The stored quote is capped at 100.
    const Case cases[] = {
        {-1, 50, 0, 60, 0, 60}, {0, 50, 0, 60, 3, 60}, {0, 50, 0, 50, 1, 50},  {0, 50, 80, 80, 3, 80},
        {0, 50, 80, 79, 2, 79}, {0, 50, 80, 40, 1, 40}, {0, 50, 80, 150, 3, 100},
    };
    int32 category = 0;
    for (const Case& c : cases) {
        // A new category for each case keeps the earlier demands from being found instead.
        m_Warehouse->AddLevelDemand(kPeasant, ++category, c.critical, 7, c.minQuote, c.upgradeQuote, c.quote);
        int32 fulfillment = 0;
        EXPECT_EQ(m_Warehouse->FindListEntry(kPeasant, category, fulfillment), c.stored) << category;
        EXPECT_EQ(fulfillment, c.fulfillment) << category;
        EXPECT_EQ(m_Warehouse->GetLevelDemandMinQuote(kPeasant, category), c.minQuote);
        EXPECT_EQ(m_Warehouse->GetLevelDemandUpgradeQuote(kPeasant, category), c.upgradeQuote);
    }
    int32 fulfillment = 0;
    EXPECT_EQ(m_Warehouse->FindListEntry(11, 1, fulfillment), 0);
    // Fulfilment -1 together with quote 0 marks an entry that was not found, distinct from the
    // valid fulfilment 0.
    EXPECT_EQ(fulfillment, -1);
    m_Warehouse->AddLevelDemand(11, 1, 0, 0, 0, 0, 10);
    m_Warehouse->ClearLevelDemands();
    EXPECT_TRUE(m_Warehouse->GetLevelDemands(kPeasant).empty());
}

// --- Savegame ---------------------------------------------------------------------------

class DemandHistorySavegame : public CTradeWarehouseTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DemandHistorySavegame, TradeAndDemandMembersRoundTrip)
{
    const bool binary = GetParam();
    AdvanceTime(10000);
    m_Warehouse->ChangeStock(kWood, 100);
    m_Warehouse->ConsumeWare(kWood, 300);
    m_Warehouse->AddLevelDemand(kPeasant, 3, 0, 0, 50, 0, 60);
    m_Warehouse->AddLevelDemand(2, 1, -1, 4, 0, 0, 0);
    m_Warehouse->SetTradeSlot(1, {kFlour, kSell, 20, 25});
    m_Warehouse->SetFixedTradeSlot(0, kWood, kBuy, 3, 7);
    m_Warehouse->SetGoodBlocked(kPeasant, kWood, true);
    CTradeLogEntry first(2);
    first.AddTrade(kWood, 5, false, -50, 0);
    // A second line without a ware that brings honour. The entry's totals cover both lines: -50
    // gold and 3 honour.
    first.AddTrade(-1, 0, true, 0, 3);
    m_Warehouse->AddTradeLogEntry(first);
    m_Warehouse->AddTradeLogEntry(CTradeLogEntry(4));
    // The demand period's requests, which the computer player's balance
    // reads until the next period.
    m_Warehouse->AddConsumptionRequest(kFlour, 400);

    const std::string bytes = WriteMember("Warehouse", *m_Warehouse, binary);
    CWarehouse back(m_Island, 0);
    // A request that is not in the saved data. It has to be gone after reading, which the last
    // check proves.
    back.AddConsumptionRequest(kWood, 99);
    ASSERT_TRUE(ReadMember(bytes, "Warehouse", back, binary));
    EXPECT_EQ(back.GetDemandHistory(kWood), m_Warehouse->GetDemandHistory(kWood));
    EXPECT_EQ(back.GetDemandSum(kWood), m_Warehouse->GetDemandSum(kWood));
    EXPECT_EQ(back.GetLevelDemands(kPeasant), m_Warehouse->GetLevelDemands(kPeasant));
    EXPECT_EQ(back.GetLevelDemands(2), m_Warehouse->GetLevelDemands(2));
    EXPECT_TRUE(back.HasFixedTradeData());
    for (int32 n = 0; n < 6; ++n) {
        EXPECT_EQ(back.GetTradeSlot(n), m_Warehouse->GetTradeSlot(n)) << n;
        EXPECT_EQ(back.GetFixedTradeSlot(n), m_Warehouse->GetFixedTradeSlot(n)) << n;
    }
    EXPECT_EQ(back.GetLevelWareValue(kPeasant, kWood), m_Warehouse->GetLevelWareValue(kPeasant, kWood));
    ASSERT_EQ(back.GetTradeLog().size(), 2u);
    // The entry added last comes first, and reading must keep that order.
    EXPECT_EQ(back.GetTradeLog().front().GetTradePartner(), 4);
    const CTradeLogEntry& read = back.GetTradeLog().back();
    EXPECT_EQ(read.GetTradePartner(), 2);
    EXPECT_EQ(read.GetGold(), -50);
    EXPECT_EQ(read.GetHonour(), 3);
    EXPECT_EQ(std::vector<CTradeLogEntry::STradeLine>(read.GetLines().begin(), read.GetLines().end()),
              (std::vector<CTradeLogEntry::STradeLine>(first.GetLines().begin(), first.GetLines().end())));
    // Writing what was read gives the same bytes.
    EXPECT_EQ(WriteMember("Warehouse", back, binary), bytes);
    // The requests read replace those the warehouse held.
    EXPECT_EQ(back.GetConsumptionPerMinute(kFlour), m_Warehouse->GetConsumptionPerMinute(kFlour));
    // Rules out that the equality above holds merely because both sides are 0.
    EXPECT_GT(back.GetConsumptionPerMinute(kFlour), 0);
    EXPECT_EQ(back.GetConsumptionPerMinute(kWood), 0);
}

INSTANTIATE_TEST_SUITE_P(BothForms, DemandHistorySavegame, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Binary" : "Text"; });

TEST_F(DemandHistoryTest, TheStoredFormsOfTheHistoryLevelDemandsAndSlots)
{
    // Raw little-endian words in the element, in a "data" child, or "i" children.
    const std::string raw = std::string("CDATA[\x08\x00\x00\x00\x32\x00\x00\x00\x07\x00\x00\x00]", 19);
    struct Case {
        const char* name;
        std::string history;
        std::vector<int32> expected;
    };
    // Past the first seconds, so that consuming at the end of each case does not refill the
    // history.
    AdvanceTime(10000);
    const Case cases[] = {
        {"raw", "<Wood>" + raw + "</Wood>", {50, 7}},
        {"data child", "<Wood><data>" + raw + "</data></Wood>", {50, 7}},
        {"i children", "<Wood><i>4</i><i>9</i><i>11</i></Wood>", {4, 9, 11}},
        {"empty", "<Wood></Wood>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            "<Warehouse><m_storage>999</m_storage><m_demandHistory>" + c.history +
            "</m_demandHistory><m_DemandsPerLevel><Peasant><i><categoryID>2</categoryID><quote>40</quote></i>"
            "</Peasant></m_DemandsPerLevel><m_FixedTradeData><i><m_productType>5</m_productType><m_priceThreshold>9"
            "</m_priceThreshold></i><i><m_productType>6</m_productType><m_tradeType>1</m_tradeType></i>"
            "</m_FixedTradeData></Warehouse>";
        CWarehouse read(m_Island, 0);
        ASSERT_TRUE(ReadMember(text, "Warehouse", read, false));
        // The list takes the length found in the file, not the usual 20 entries.
        EXPECT_EQ(read.GetDemandHistory(kWood), c.expected);
        // A product the file does not name keeps its constructed history.
        EXPECT_EQ(read.GetDemandHistory(kFlour), std::vector<int32>(20, 0));
        ASSERT_EQ(read.GetLevelDemands(kPeasant).size(), 1u);
        // The fulfilment missing from the text becomes -1, unlike the other missing fields, which
        // become 0.
        EXPECT_EQ(read.GetLevelDemands(kPeasant).front(), (SLevelDemand {2, 0, 0, 0, 0, 40, -1}));
        // The fixed slots: both items, missing fields 0, filled up to the slot count.
        read.SetFixedTradeSlot(2, 8, 1, 1, 1);
        EXPECT_EQ(read.GetFixedTradeSlot(0), (STradeSlot {5, 0, 0, 9}));
        EXPECT_EQ(read.GetFixedTradeSlot(1), (STradeSlot {6, 1, 0, 0}));
        EXPECT_EQ(read.GetFixedTradeSlot(2), (STradeSlot {8, 1, 1, 1}));
        // The player's slots keep their own set; the fixed ones hide it.
        read.SetTradeSlot(2, {kFlour, kSell, 1, 20});
        // Slot 2 was just set for the player, but the query still answers from the fixed set.
        EXPECT_EQ(read.GetTradeSlot(2), (STradeSlot {8, 1, 1, 1}));
        // An empty history list still consumes but records nothing.
        read.ChangeStock(kWood, 500);
        read.ConsumeWare(kWood, 100);
        EXPECT_EQ(read.GetStock(kWood), 400);
        // Consuming must cope with any length, also an empty list, and leave that length
        // unchanged.
        EXPECT_EQ(read.GetDemandHistory(kWood).size(), c.expected.size());
    }
}

TEST_F(DemandHistoryTest, LevelDemandFieldsAreWrittenOnlyWhenTheyDifferFromTheirDefaults)
{
    // Critical -1 leads to fulfilment 0, and these are the two values that differ from their
    // defaults 0 and -1. Category, quotes and the rest are 0 and are left out of the text.
    m_Warehouse->AddLevelDemand(kPeasant, 0, -1, 0, 0, 0, 0);
    std::string text = WriteMember("Warehouse", *m_Warehouse, false);
    std::erase(text, '\n');
    std::erase(text, '\r');
    EXPECT_NE(text.find("<Peasant><i><critical>-1</critical><fulfillment>0</fulfillment></i></Peasant>"),
              std::string::npos)
        << text.substr(text.find("m_DemandsPerLevel"), 400);
}
