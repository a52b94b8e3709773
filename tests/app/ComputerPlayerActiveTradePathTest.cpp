// The computer player's active trade in the program's game: players start
// with a trade treaty; player 0 stocks its Kontor on the North island with
// bread and sets a trade slot selling it above 20 t through the router, as
// its menu does. So the North Kontor is player 1's trade partner, and a
// cargo ship of player 1 sent there with the bundled "TradeShip" module buys
// bread: player 0's warehouse loses what the ship takes aboard and player 0
// is paid for it. Two games of the same ticks end alike.

#include "ComputerPlayerPathSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/KIEngine/AIPlayerInterface/AITransportManager.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr int32 kHuman = 0;
constexpr int32 kNorth = 1;
constexpr int32 kBread = 9;
// The lowest price of bread (half its base price): every draw of the trade buys it.
constexpr int32 kBreadPrice = 17;  // the router clamps the slot's price of 1 to it
// 40 t in stock less the 20 t the slot keeps.
constexpr int32 kOffered = 20;
constexpr int32 kTradeSlotCommand = 0x6000000b;
constexpr int32 kCargoShip = 104001;
constexpr int64 kTile = 4096;
constexpr int32 kThirtyGameSeconds = 300;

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
    // A cargo ship of player 1 on open water 8 to 24 tiles from the North
    // Kontor, the nearest such spot; 0 when there is none.
    int32 PlaceShipByTheNorthKontor()
    {
        const CHandle* kontor = GetHandleByHID(NorthKontor(), World());
        if (!kontor)
            return 0;
        const CFixedVector2 post(kontor->m_Position.m_x, kontor->m_Position.m_z);
        CFixedVector2 best;
        int64 bestDistance = -1;
        for (int64 dz = -24; dz <= 24; dz += 2)
            for (int64 dx = -24; dx <= 24; dx += 2) {
                const CFixedVector2 spot(post.m_x + dx * kTile, post.m_z + dz * kTile);
                const int64 distance = CFixedVector2::Distance(spot, post);
                if (distance < 8 * kTile || distance > 24 * kTile ||
                    (bestDistance >= 0 && distance >= bestDistance) ||
                    !World()->GetPathplanner().IsDiscFree(spot, 4 * kTile, 1))
                    continue;
                best = spot;
                bestDistance = distance;
            }
        if (bestDistance < 0)
            return 0;
        const CFixedVector3 at(best.m_x, 0, best.m_z);
        const int32 hid = World()->CreateObjectHID("", 0, "", kPlayer, &at, 0, kCargoShip, 0, 0);
        return GetHandleByHID(hid, World()) ? hid : 0;
    }
    // The level start and the first computer rounds; then player 0's bread
    // and its slot, which sells what lies above 20 t at bread's lowest price.
    void StartGame()
    {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        ASSERT_NE(Computer(), nullptr);
        ASSERT_TRUE(AwaitStartSupport());
        NorthStock()->ChangeStock(kBread, 40000 - NorthStock()->GetStock(kBread));
        m_Control->PostGameCommand(std::vector<int32> {kTradeSlotCommand, 7, kNorth, 0, kBread, -1, 20, 1, 0});
        ASSERT_TRUE(Tick());
        ASSERT_TRUE(Tick());
    }
};

TEST_F(ComputerPlayerActiveTradePathTest, PlayerZerosBreadSlotMakesTheNorthKontorPlayerOnesTradePartner)
{
    StartGame();
    EXPECT_TRUE(PlayerOf(kPlayer)->HasTradeTreatyWith(kHuman));
    EXPECT_TRUE(PlayerOf(kHuman)->HasTradeTreatyWith(kPlayer));
    ASSERT_NE(NorthStock(), nullptr);
    EXPECT_EQ(NorthStock()->GetTradeSlot(0), (STradeSlot {kBread, -1, 20, kBreadPrice}));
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

TEST_F(ComputerPlayerActiveTradePathTest, AShipOnTheTradeModuleBuysTheKontorsBreadAndPaysPlayerZeroAlikeInTwoGames)
{
    std::vector<int32> outcome[2];
    for (int32 run = 0; run < 2; ++run) {
        StartGame();
        const int32 ship = PlaceShipByTheNorthKontor();
        ASSERT_GT(ship, 0) << run;
        ASSERT_EQ(Cargo(ship, kBread), 0);
        const int64 setAt = DistanceToTheNorthKontor(ship);
        const int32 parameters[] = {1, ship};
        ASSERT_GE(m_Control->m_GameEngine->GetKIControlEngine()->StartKIModuleWithParams(kPlayer, "TradeShip",
                                                                                         parameters, ship),
                  0);
        // The tick of the trade: the stock and the money just before it.
        int32 breadBefore = 0;
        int64 humanMoney = 0;
        for (int32 tick = 0; tick < kThirtyGameSeconds && Cargo(ship, kBread) == 0; ++tick) {
            breadBefore = NorthStock()->GetStock(kBread);
            humanMoney = PlayerOf(kHuman)->GetResource(0);
            ASSERT_TRUE(Tick()) << tick;
        }
        ASSERT_GT(Cargo(ship, kBread), 0) << "the ship bought bread at the North Kontor";
        // It traded at the Kontor's harbour, four tiles in front of it, not where it was set.
        EXPECT_GE(setAt, 8 * kTile);
        EXPECT_LE(DistanceToTheNorthKontor(ship), 5 * kTile);
        const int32 tons = (breadBefore - NorthStock()->GetStock(kBread)) / 1000;
        EXPECT_GT(tons, 5);
        EXPECT_LE(tons, kOffered) << "no more than the slot offers";
        EXPECT_EQ(NorthStock()->GetStock(kBread), breadBefore - tons * 1000);
        EXPECT_EQ(Cargo(ship, kBread), tons);
        EXPECT_EQ(PlayerOf(kHuman)->GetResource(0) - humanMoney, int64 {kBreadPrice} * tons);
        outcome[run] = {tons, NorthStock()->GetStock(kBread),
                        static_cast<int32>(m_Control->m_GameEngine->GetCheckSumCounter().GetValue())};
        EndControl();
        StartControl();
    }
    EXPECT_EQ(outcome[0], outcome[1]);
}

} // namespace
