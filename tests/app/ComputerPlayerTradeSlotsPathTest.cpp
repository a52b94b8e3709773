// The computer player's trade slots in the program's game: each round the
// bundled AIMain writes its main island's warehouse trade slots anew, so a
// shortage of tools becomes a buy slot at the head of player 1's main
// warehouse; once player 0's start ship has sailed to that Kontor and sold
// it the tools it carries, the slot goes. Two games of the same ticks write
// the same slots and end alike.

#include "Game/GameEngine/GameEngine.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"

#include "ComputerPlayerPathSupport.h"
#include "TradeShipSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr int32 kTools = 2;
constexpr int32 kHuman = 0;
// The set-up's ships start "Standard": one ship off player 0's Kontor with 30 t of tools aboard.
constexpr int32 kStandardShips = 1;
constexpr int32 kShipTools = 30;
constexpr int32 kTenGameMinutes = 6000;

class ComputerPlayerTradeSlotsPathTest : public CComputerPlayerPathFixture {
protected:
    CWarehouse* Stock() const { return Island()->GetWarehouse(kPlayer); }
    std::vector<STradeSlot> Slots() const
    {
        std::vector<STradeSlot> slots;
        for (int32 slot = 0; slot < Stock()->GetUsableTradeSlotCount(); ++slot)
            slots.push_back(Stock()->GetTradeSlot(slot));
        return slots;
    }
    // Ticks until the condition holds, at most the ticks; whether it held.
    template <typename Condition>
    bool TickUntil(int32 ticks, Condition&& condition)
    {
        for (int32 tick = 0; tick < ticks && !condition(); ++tick)
            if (!Tick())
                return false;
        return condition();
    }
    // The game up to the end of the start support, which leaves the main
    // island less than 5 t of tools. A ships start of 0 or more is the
    // set-up's option as player 0 picks it before the start.
    void StartWithFewTools(int32 shipsStart = -1)
    {
        if (shipsStart >= 0)
            g_GameCreateParameters.SetStartShips(shipsStart);
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        ASSERT_NE(Computer(), nullptr);
        ASSERT_TRUE(AwaitStartSupport());
        ASSERT_EQ(Computer()->m_CityPlaner.m_MainIslandID, kIsland);
        ASSERT_NE(Stock(), nullptr);
        ASSERT_GE(Stock()->GetUsableTradeSlotCount(), 3);
        ASSERT_LT(Stock()->GetStock(kTools), 5000);
    }
    static bool IsToolsBuySlot(const STradeSlot& slot) { return slot.m_productType == kTools && slot.m_tradeType == 1; }
};

TEST_F(ComputerPlayerTradeSlotsPathTest, TheBundledPlayerWritesABuySlotForTheToolsItLacks)
{
    ASSERT_NO_FATAL_FAILURE(StartWithFewTools(kStandardShips));
    CHandle* ship = QuorTest::FindPlayersHandle(World(), QuorTest::kStartShipGUID, kHuman);
    auto* cargo = ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    ASSERT_NE(cargo, nullptr) << "player 0's start ship";
    ASSERT_EQ(cargo->GetAmountOf(kTools, 0), kShipTools);
    // The next round writes the slots: tools bought up to the stock + 25 t
    // at the top of their price range.
    ASSERT_TRUE(TickUntil(100, [&] { return IsToolsBuySlot(Stock()->GetTradeSlot(0)); }))
        << "no buy slot of tools within ten game seconds";
    const STradeSlot slot = Stock()->GetTradeSlot(0);
    EXPECT_EQ(slot.m_quantity, Stock()->GetStock(kTools, 0, true) / 1000 + 25);
    int32 lowest = 0;
    int32 highest = 0;
    GetWarePriceRange(kTools, lowest, highest);
    EXPECT_EQ(slot.m_priceThreshold, highest);
    // The profile's "IndependentSlotCount" 2 and "SellSlotCount" 4 of three
    // slots leave the last one to sales.
    EXPECT_NE(Stock()->GetTradeSlot(2).m_tradeType, 1);
    // Rounds go on: once the tools are stocked again the slot goes. The
    // computer player builds with what its ships bring and stays short, so
    // player 0 sails its start ship to the Kontor, as a right click on the
    // water there sends it, and sells it the tools aboard, as the trade
    // menu posts the sale.
    const int32 kontor = KontorOn(kIsland);
    const CHandle* post = GetHandleByHID(kontor, World());
    ASSERT_NE(post, nullptr);
    ASSERT_TRUE(QuorTest::SailToTradingPost(*World(), *ship, *post));
    auto* sailing = dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
    ASSERT_NE(sailing, nullptr);
    ASSERT_TRUE(TickUntil(kTenGameMinutes, [&] {
        const std::vector<int32>& reach = sailing->GetTradePartners();
        return std::find(reach.begin(), reach.end(), kontor) != reach.end();
    })) << "the start ship never lies at player 1's Kontor";
    const int32 before = Stock()->GetStock(kTools);
    ASSERT_TRUE(IsToolsBuySlot(Stock()->GetTradeSlot(0)));
    const int32 asked = Stock()->GetTradeSlot(0).m_quantity;
    m_Control->PostGameCommand(
        std::vector<int32> {OBJECTCMD_TRADE, 9, ship->m_ID, kontor, 1, 1, kTools, -kShipTools, -1, 0, -1});
    ASSERT_TRUE(TickUntil(10, [&] { return cargo->GetAmountOf(kTools, 0) < kShipTools; })) << "no sale";
    const int32 sold = kShipTools - cargo->GetAmountOf(kTools, 0);
    EXPECT_EQ(Stock()->GetStock(kTools) - before, sold * 1000) << "the Kontor takes what the ship sells";
    EXPECT_LE(Stock()->GetStock(kTools) / 1000, asked) << "no more than the buy slot asks for";
    // What building sites reserve does not count as stocked.
    ASSERT_GE(Stock()->GetStock(kTools, 0, true), 20000);
    EXPECT_TRUE(TickUntil(600, [&] {
        for (const STradeSlot& written : Slots())
            if (IsToolsBuySlot(written))
                return false;
        return true;
    })) << "the tools slot stayed with " << Stock()->GetStock(kTools, 0, true) << " kg in stock";
}

TEST_F(ComputerPlayerTradeSlotsPathTest, TwoGamesOfTheSameTicksWriteTheSameSlotsAndEndAlike)
{
    std::vector<size_t> digests[2];
    std::vector<std::string> texts;
    std::vector<std::vector<STradeSlot>> slots;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_NO_FATAL_FAILURE(StartWithFewTools());
        for (int32 tick = 0; tick < 300; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        slots.push_back(Slots());
        EXPECT_TRUE(IsToolsBuySlot(slots.back()[0]));
        digests[run].push_back(Digest());
        texts.push_back(m_LastDigestText);
        End();
    }
    EXPECT_EQ(slots[0], slots[1]);
    ExpectSameTicks(digests[0], digests[1], texts);
}

} // namespace
