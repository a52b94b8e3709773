// The computer player's active trade in the program's game: players start
// with a trade treaty; player 0's Kontor on the North island holds the
// tools of the set-up's warehouse start, and player 0 sets a trade slot
// selling them above 5 t through the router, as its menu does. So the North
// Kontor is player 1's trade partner, and player 1's own cargo ship comes
// and buys tools: player 0's warehouse loses what the ship takes aboard and
// player 0 is paid for it. Two games of the same ticks end alike.

#include "ComputerPlayerPathSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/KIEngine/AIPlayerInterface/AITransportManager.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

constexpr int32 kHuman = 0;
constexpr int32 kNorth = 1;
constexpr int32 kTools = 2;
// The lowest price of tools (half their base price): every draw of the trade buys them.
constexpr int32 kToolsPrice = 20;  // the router clamps the slot's price of 1 to it
// The warehouse start's 20 t less the 5 t the slot keeps.
constexpr int32 kKept = 5;
constexpr int32 kOffered = 15;
constexpr int32 kTradeSlotCommand = 0x6000000b;
constexpr int64 kTile = 4096;
constexpr int32 kFiveGameMinutes = 3000;

class ComputerPlayerActiveTradePathTest : public CComputerPlayerPathFixture {
protected:
    CWarehouse* NorthStock() const { return World()->GetIsland(kNorth)->GetWarehouse(kHuman); }
    int32 NorthKontor() const
    {
        const std::vector<int32>& posts =
            World()->GetIsland(kNorth)->GetBuildingList(CIsland::CATEGORY_KONTOR, kHuman);
        return posts.empty() ? 0 : posts.front();
    }
    CPlayer* PlayerOf(int32 id) const { return m_Control->m_GameEngine->GetPlayer(id); }
    int32 Cargo(int32 hid, int32 ware) const
    {
        const CHandle* ship = GetHandleByHID(hid, World());
        const auto* cargo =
            ship ? dynamic_cast<const CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
        return cargo ? cargo->GetAmountOf(ware, 0) : -1;
    }
    int64 DistanceToTheNorthKontor(int32 hid) const
    {
        const CHandle* object = GetHandleByHID(hid, World());
        const CHandle* kontor = GetHandleByHID(NorthKontor(), World());
        return object && kontor ? CFixedVector2::Distance(CFixedVector2(object->m_Position.m_x, object->m_Position.m_z),
                                                         CFixedVector2(kontor->m_Position.m_x, kontor->m_Position.m_z))
                                : -1;
    }
    // Player 1's ships, each with its tools aboard.
    std::map<int32, int32> ShipsOfPlayerOne() const
    {
        std::map<int32, int32> ships;
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_PlayerID == kPlayer && !object->IsEngineObject() &&
                static_cast<CHandle*>(object)->HasProperty(PROPERTYTYPE_SHIP))
                ships[object->m_ID] = Cargo(object->m_ID, kTools);
        return ships;
    }
    // The level start with the set-up's standard warehouse start and the
    // first computer rounds; then player 0's slot, which sells the tools
    // above 5 t at their lowest price.
    void StartGame()
    {
        g_GameCreateParameters = CGameCreateParameters();
        g_GameCreateParameters.SetStartWithWarehouse(1);
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        ASSERT_NE(Computer(), nullptr);
        ASSERT_EQ(NorthStock()->GetStock(kTools), (kOffered + kKept) * 1000) << "the warehouse start's tools";
        ASSERT_TRUE(AwaitStartSupport());
        m_Control->PostGameCommand(std::vector<int32> {kTradeSlotCommand, 7, kNorth, 0, kTools, -1, kKept, 1, 0});
        ASSERT_TRUE(Tick());
        ASSERT_TRUE(Tick());
    }
};

TEST_F(ComputerPlayerActiveTradePathTest, PlayerZerosToolsSlotMakesTheNorthKontorPlayerOnesTradePartner)
{
    StartGame();
    EXPECT_TRUE(PlayerOf(kPlayer)->HasTradeTreatyWith(kHuman));
    EXPECT_TRUE(PlayerOf(kHuman)->HasTradeTreatyWith(kPlayer));
    ASSERT_NE(NorthStock(), nullptr);
    EXPECT_EQ(NorthStock()->GetTradeSlot(0), (STradeSlot {kTools, -1, kKept, kToolsPrice}));
    ASSERT_GT(World()->GetIsland(kNorth)->GetResidentCount(kHuman), 0);
    EXPECT_EQ(NorthStock()->GetTradeAmount(0), -kOffered);

    // Each partner has its turn: player 0's Kontor, then none until the refill.
    CAITransportManager& transport = Computer()->m_TransportManager;
    transport.m_UsedLastActivePlayer.clear();
    ASSERT_GT(NorthKontor(), 0);
    EXPECT_EQ(transport.FindTradeKontor(), NorthKontor());
    EXPECT_TRUE(transport.m_UsedLastActivePlayer.empty()) << "player 0 had its turn";
    EXPECT_EQ(transport.FindTradeKontor(), NorthKontor()) << "the list is refilled";
}

TEST_F(ComputerPlayerActiveTradePathTest, PlayerOnesShipBuysTheKontorsToolsAndPaysPlayerZeroAlikeInTwoGames)
{
    std::vector<int32> outcome[2];
    for (int32 run = 0; run < 2; ++run) {
        StartGame();
        ASSERT_EQ(NorthStock()->GetStock(kTools), (kOffered + kKept) * 1000) << "nobody bought before the slot";
        // The tick of the trade: the stock, the money and the ships just before it.
        int32 toolsBefore = 0;
        int64 humanMoney = 0;
        std::map<int32, int32> shipsBefore;
        // Where each ship of player 1 was first seen, in tiles from the Kontor.
        std::map<int32, int64> firstSeen;
        for (int32 tick = 0; tick < kFiveGameMinutes; ++tick) {
            toolsBefore = NorthStock()->GetStock(kTools);
            humanMoney = PlayerOf(kHuman)->GetResource(0);
            shipsBefore = ShipsOfPlayerOne();
            for (const auto& [hid, cargo] : shipsBefore)
                firstSeen.emplace(hid, DistanceToTheNorthKontor(hid) / kTile);
            ASSERT_TRUE(Tick()) << tick;
            // Player 1 knows player 0 from the start, so its quests run and a
            // solved one may deliver tools to the Kontor before the purchase.
            if (NorthStock()->GetStock(kTools) < toolsBefore)
                break;
        }
        ASSERT_LT(NorthStock()->GetStock(kTools), toolsBefore) << "a ship of player 1 bought tools at the North Kontor";
        const int32 tons = (toolsBefore - NorthStock()->GetStock(kTools)) / 1000;
        EXPECT_GT(tons, 5);
        EXPECT_LE(tons, toolsBefore / 1000 - kKept) << "no more than the slot offers";
        EXPECT_EQ(NorthStock()->GetStock(kTools), toolsBefore - tons * 1000);
        // One ship took them all aboard, at the Kontor's harbour, four tiles
        // in front of it; it had come from afar.
        int32 buyer = 0;
        for (const auto& [hid, cargo] : ShipsOfPlayerOne())
            if (shipsBefore.count(hid) && cargo != shipsBefore[hid]) {
                EXPECT_EQ(buyer, 0) << "one buyer";
                buyer = hid;
                EXPECT_EQ(cargo - shipsBefore[hid], tons);
            }
        ASSERT_GT(buyer, 0);
        EXPECT_LE(DistanceToTheNorthKontor(buyer), 5 * kTile);
        EXPECT_GE(firstSeen[buyer], 8) << "the ship sailed to the Kontor";
        EXPECT_EQ(PlayerOf(kHuman)->GetResource(0) - humanMoney, int64 {kToolsPrice} * tons);
        outcome[run] = {tons, NorthStock()->GetStock(kTools), buyer,
                        static_cast<int32>(m_Control->m_GameEngine->GetCheckSumCounter().GetValue())};
        EndControl();
        StartControl();
    }
    EXPECT_EQ(outcome[0], outcome[1]);
}

} // namespace
