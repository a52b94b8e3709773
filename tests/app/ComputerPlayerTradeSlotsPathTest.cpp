// The computer player's trade slots in the program's game: each round the
// bundled AIMain writes its main island's warehouse trade slots anew, so a
// shortage of tools becomes a buy slot at the head of player 1's main
// warehouse; two games of the same ticks write the same slots and end alike.

#include "Game/GameEngine/GameEngine.h"
#include "Game/Island/Island.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"

#include "ComputerPlayerPathSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr int32 kTools = 2;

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
    // island less than 5 t of tools.
    void StartWithFewTools()
    {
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
    ASSERT_NO_FATAL_FAILURE(StartWithFewTools());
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
    // Rounds go on: once the tools are stocked again the slot goes.
    // What building sites reserve does not count as stocked.
    // The bundled game's merchants bring less than that in twenty minutes:
    // the stock is written here.
    Stock()->ChangeStock(kTools, 25000 - Stock()->GetStock(kTools, 0, true));
    ASSERT_GE(Stock()->GetStock(kTools, 0, true), 20000);
    EXPECT_TRUE(TickUntil(600, [&] {
        for (const STradeSlot& written : Slots())
            if (IsToolsBuySlot(written))
                return false;
        return true;
    })) << "the tools slot stayed with 25 t in stock";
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
