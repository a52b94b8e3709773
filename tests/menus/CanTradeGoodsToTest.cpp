// The shared trade test on the bundled map: whether goods of a partner can go
// to a target object, by treaty, player type, money and room.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "menus/objectmenus/CanTradeGoodsTo.h"

#include <gtest/gtest.h>

namespace
{

// The ware traded unless a test names another. Fill() loads ware kWare + 1, which is 2, so a
// filled hold contains none of this one.
constexpr int32 kWare = 1;

class CanTradeGoodsToTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        CTradeRouteGameTest::SetUp();
        m_Kontor = Object(Warehouse(1, 0));
        m_Foreign = Object(Warehouse(2, 1));
        ASSERT_NE(m_Kontor, nullptr);
        ASSERT_NE(m_Foreign, nullptr);
        // Each ship lies near the Kontor of its own player, so a trade between m_Ship and m_Kontor
        // stays within one owner, while m_ForeignShip and m_Kontor cross owners.
        m_Ship = MakeNear(kShip, 0, m_Kontor->m_ID, 4, 4);
        m_ForeignShip = MakeNear(kShip, 1, m_Foreign->m_ID, 4, 4);
        ASSERT_NE(m_Ship, nullptr);
        ASSERT_NE(m_ForeignShip, nullptr);
        // Player 1 starts able to pass each check as a human buyer, so a test can take away a
        // single condition and see it refuse. Amounts are shifted left by 10 bits: one unit is
        // stored as 1024.
        Player(1)->m_Type = PLAYERTYPE_HUMAN;
        Player(1)->m_TreatyStatus[0] = TREATY_TRADETREATY;
        Player(1)->m_Resource[0] = int64{1000000} << 10;
        Player(1)->m_Resource[1] = int64{1000000} << 10;
    }
    // The target goes in by ID and the partner by pointer. A null target becomes ID -1.
    bool Can(CHandle* target, CHandle* partner, int32 ware = kWare)
    {
        return CanTradeGoodsTo(m_Engine.get(), target ? target->m_ID : -1, partner, ware);
    }
    static void Fill(CHandle* ship)
    {
        auto* cargo = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
        ASSERT_NE(cargo, nullptr);
        // Every slot is filled to capacity with the other ware, leaving neither an empty slot nor
        // a part load of kWare to top up.
        for (int32 i = 0; i < cargo->GetSlotCount(); ++i)
            cargo->SetSlot(i, kWare + 1, cargo->GetSlotCapacity(), false, 0);
    }

    CHandle* m_Kontor = nullptr;
    CHandle* m_Foreign = nullptr;
    CHandle* m_Ship = nullptr;
    CHandle* m_ForeignShip = nullptr;
};

TEST_F(CanTradeGoodsToTest, OwnGoodsNeedRoomInTheCargoOrTheWarehouse)
{
    EXPECT_TRUE(Can(m_Ship, m_Kontor));
    EXPECT_TRUE(Can(m_Ship, m_Kontor, GetWareGUID(kWare))) << "a ware GUID counts as its index";
    EXPECT_TRUE(Can(m_Kontor, m_Ship));
    Fill(m_Ship);
    EXPECT_FALSE(Can(m_Ship, m_Kontor)) << "no free hold and none of the ware";
    CWarehouse* warehouse = m_Kontor->GetCity();
    ASSERT_NE(warehouse, nullptr);
    warehouse->ChangeStock(kWare, warehouse->GetCapacity() - warehouse->GetStock(kWare));
    EXPECT_FALSE(Can(m_Kontor, m_Ship)) << "the Kontor is full of the ware";
    // Starts from the full stock set above, so exactly 999 units are free.
    warehouse->ChangeStock(kWare, -999);
    EXPECT_FALSE(Can(m_Kontor, m_Ship)) << "less than a ton of room is no room";
    EXPECT_FALSE(Can(nullptr, m_Ship));
    // Called directly, because Can() cannot pass ID 0 for a missing target or a null engine.
    EXPECT_FALSE(CanTradeGoodsTo(m_Engine.get(), 0, m_Ship, kWare));
    EXPECT_FALSE(CanTradeGoodsTo(m_Engine.get(), m_Kontor->m_ID, nullptr, kWare));
    EXPECT_FALSE(CanTradeGoodsTo(nullptr, m_Kontor->m_ID, m_Ship, kWare));
}

TEST_F(CanTradeGoodsToTest, AnotherOwnerNeedsATradeTreatyMoneyAndHonour)
{
    EXPECT_TRUE(Can(m_ForeignShip, m_Kontor));
    Player(1)->m_TreatyStatus[0] = TREATY_PEACEPACT;
    EXPECT_FALSE(Can(m_ForeignShip, m_Kontor)) << "below a trade treaty";
    // The treaty is put back first, so the empty purse alone explains the next refusal.
    Player(1)->m_TreatyStatus[0] = TREATY_TRADETREATY;
    Player(1)->m_Resource[0] = 0;
    EXPECT_FALSE(Can(m_ForeignShip, m_Kontor)) << "no money for the price";
    Player(1)->m_Resource[0] = int64{1000000} << 10;
    Player(1)->m_Resource[1] = -(int64{1} << 10);
    EXPECT_FALSE(Can(m_ForeignShip, m_Kontor)) << "honour below the price";
}

TEST_F(CanTradeGoodsToTest, AComputerPlayerOrThirdPartyTargetPassesAtOnce)
{
    Fill(m_ForeignShip);
    Player(1)->m_Resource[0] = 0;
    EXPECT_FALSE(Can(m_ForeignShip, m_Kontor));
    for (const int32 type : {PLAYERTYPE_COMPUTER, PLAYERTYPE_HARBOUR}) {
        Player(1)->m_Type = type;
        EXPECT_TRUE(Can(m_ForeignShip, m_Kontor)) << "type " << type << ": no money or room check";
    }
    // The type is still PLAYERTYPE_HARBOUR from the last pass of the loop, so this refusal comes
    // from the treaty despite the shortcut.
    Player(1)->m_TreatyStatus[0] = TREATY_WAR;
    EXPECT_FALSE(Can(m_ForeignShip, m_Kontor)) << "the treaty still counts";
}

} // namespace
