// The game services the object menus' commands rely on, through the command
// router in a session of two humans: a peer's cargo commands act only on a
// partner in its ship's reach, and the ships the menus offer at an object
// leave out a ship that is action-locked.

#include "Game/GUITargets.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "app/MainControl.h"

#include "LevelStartTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

constexpr int32 kTradeShip = 104001;
constexpr int32 kWare = 1;

class ObjectMenuServicesTest : public CCommandGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartGame());
        ASSERT_NO_FATAL_FAILURE(TwoHumanSession());
        m_Island = World()->GetIsland(1);
        ASSERT_NE(m_Island, nullptr);
        m_Kontor = GetHandleByHID(m_Island->GetWarehouseHID(0), World());
        ASSERT_NE(m_Kontor, nullptr);
        ASSERT_NE(m_Island->GetWarehouse(0), nullptr);
        m_Ship = MakeShip(0);
        ASSERT_NE(m_Ship, nullptr);
    }
    CHandle* MakeShip(int32 player)
    {
        const CFixedVector3 at(m_Kontor->m_Position.m_x + 6 * 4096, 0, m_Kontor->m_Position.m_z + 6 * 4096);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, kTradeShip, 0, 0), World());
    }
    static CPropertyShip* ShipOf(CHandle* object)
    {
        return object ? dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    }
    static CPropertyTransport* Cargo(CHandle* object)
    {
        return object ? dynamic_cast<CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    }
    static std::vector<int32> Record(int32 id, CHandle* object, const std::vector<int32>& args)
    {
        std::vector<int32> record {id, static_cast<int32>(args.size() + 1), object->m_ID};
        record.insert(record.end(), args.begin(), args.end());
        return record;
    }

    CIsland* m_Island = nullptr;
    CHandle* m_Kontor = nullptr;
    CHandle* m_Ship = nullptr;
};

} // namespace

// The unload the ship menu posts for its hold: from the owner's slot it
// moves the goods only while the Kontor lies in the ship's first reach
// list; the other slot's record for the same ship is dropped by the router.
TEST_F(ObjectMenuServicesTest, APeersUnloadActsOnlyOnAKontorInItsShipsReach)
{
    CWarehouse* city = m_Island->GetWarehouse(0);
    Cargo(m_Ship)->SetSlot(0, kWare, 30, false, 0);
    const int32 stock = city->GetStock(kWare);
    const std::vector<int32> unload =
        Record(OBJECTCMD_WAREHOUSE_LOAD, m_Ship, {m_Island->GetIslandID(), m_Kontor->m_ID, -1, -10, 0, 0});
    ShipOf(m_Ship)->m_TradePartners.clear();
    Dispatch(unload, 0);
    EXPECT_EQ(Cargo(m_Ship)->GetSlot(0).m_amount, 30) << "the Kontor is out of reach";
    ShipOf(m_Ship)->m_TradePartners = {m_Kontor->m_ID};
    Dispatch(unload, 1);
    EXPECT_EQ(Cargo(m_Ship)->GetSlot(0).m_amount, 30) << "slot 1 acts for player 1 only";
    Dispatch(unload, 0);
    EXPECT_EQ(Cargo(m_Ship)->GetSlot(0).m_amount, 20);
    EXPECT_EQ(city->GetStock(kWare), stock + 10 * 1000);
    // Another island named with the same Kontor: refused.
    Dispatch(Record(OBJECTCMD_WAREHOUSE_LOAD, m_Ship, {2, m_Kontor->m_ID, -1, -10, 0, 0}), 0);
    EXPECT_EQ(Cargo(m_Ship)->GetSlot(0).m_amount, 20);
}

// The ships the menus offer at an object are the local player's ships whose
// first reach list names it; an action-locked ship reaches nothing.
TEST_F(ObjectMenuServicesTest, TheShipsAtAnObjectLeaveOutAnActionLockedShip)
{
    CHandle* second = MakeShip(0);
    CHandle* foreign = MakeShip(1);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(foreign, nullptr);
    for (CHandle* ship : {m_Ship, second, foreign})
        ShipOf(ship)->m_TradePartners = {m_Kontor->m_ID};
    EXPECT_EQ(GetLocalShipsAtObject(World(), Player(0), m_Kontor->m_ID), (std::set<int32> {m_Ship->m_ID, second->m_ID}));
    second->m_HandleFlags |= CHandle::HANDLEFLAG_HELD;
    EXPECT_EQ(GetLocalShipsAtObject(World(), Player(0), m_Kontor->m_ID), (std::set<int32> {m_Ship->m_ID}));
    EXPECT_EQ(ShipOf(second)->GetFirstTradePartner(), 0);
    EXPECT_TRUE(GetLocalShipsAtObject(World(), Player(0), -1).empty());
}
