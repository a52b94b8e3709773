// The escort and patrol orders through the program's own path: the ship's GUI
// orders and posted commands go through the main control and the network
// engine and are carried out at the tick; in a session of several humans
// only the owner's slot reaches the ship.

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShip.h"
#include "app/GameCommands.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"

#include "LevelStartTestSupport.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

namespace
{

constexpr int32 kShip = 104001;
constexpr int64 kTile = 4096;

class EscortPatrolCommandsTest : public CCommandGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartGame());
    }
    // Open sea west of the south island.
    static CFixedVector3 Sea(int64 dx, int64 dz) { return CFixedVector3((32 + dx) * kTile, 0, (90 + dz) * kTile); }
    CHandle* MakeShip(const CFixedVector3& at, int32 player = 0)
    {
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, kShip, 0, 0), World());
    }
    static CPropertyShip* ShipOf(const CHandle* object)
    {
        return object ? dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    }
    static std::vector<int32> PatrolPoint(int32 ship, int32 partner, const CFixedVector3& at)
    {
        return {OBJECTCMD_PATROL_POINT, 4, ship, partner, static_cast<int32>(at.m_x), static_cast<int32>(at.m_z)};
    }
};

} // namespace

TEST_F(EscortPatrolCommandsTest, EscortAndPatrolOrdersRoundTripThroughTheCommandPath)
{
    CHandle* first = MakeShip(Sea(0, 0));
    CHandle* second = MakeShip(Sea(12, 0));
    CHandle* escort = MakeShip(Sea(0, 12));
    ASSERT_TRUE(ShipOf(first) && ShipOf(second) && ShipOf(escort));

    // Two ships of one patrol group, one of them with two points; negative
    // coordinates keep their sign on the way.
    Post(PatrolPoint(first->m_ID, first->m_ID, Sea(4, 0)));
    Post(PatrolPoint(first->m_ID, first->m_ID, CFixedVector3(-8192, 0, Sea(4, 4).m_z)));
    Post(PatrolPoint(second->m_ID, first->m_ID, Sea(14, 0)));
    CPropertyShip* patrol = ShipOf(first);
    ASSERT_EQ(patrol->ptPatrolWay.size(), 2u);
    EXPECT_EQ(patrol->ptPatrolWay[1], CFixedVector2(-8192, Sea(4, 4).m_z));
    EXPECT_EQ(patrol->m_EscortPatrol, 2);
    EXPECT_EQ(patrol->m_setGuards, (std::set<int32> {second->m_ID}));
    EXPECT_EQ(ShipOf(second)->m_setGuards, (std::set<int32> {first->m_ID}));

    // The GUI's pause order, twice.
    patrol->OrderTogglePatrolPause();
    RunTicks();
    EXPECT_EQ(patrol->m_EscortPatrol, 6);
    patrol->OrderTogglePatrolPause();
    RunTicks();
    EXPECT_EQ(patrol->m_EscortPatrol, 2);

    Post({OBJECTCMD_ESCORT, 2, escort->m_ID, second->m_ID});
    EXPECT_EQ(ShipOf(escort)->m_EscortPatrol, 1);
    EXPECT_EQ(ShipOf(escort)->m_iEscortLead, second->m_ID);
    EXPECT_EQ(ShipOf(second)->m_setGuards, (std::set<int32> {first->m_ID, escort->m_ID}));

    // The GUI's stop order clears the patrol and stops the ship.
    patrol->OrderStopPatrol();
    RunTicks();
    EXPECT_EQ(patrol->m_EscortPatrol, 0);
    EXPECT_TRUE(patrol->ptPatrolWay.empty());
    EXPECT_EQ(ShipOf(second)->m_setGuards, (std::set<int32> {escort->m_ID}));
    // Another escort order ends the running escort first and joins the new lead.
    Post({OBJECTCMD_ESCORT, 2, escort->m_ID, first->m_ID});
    EXPECT_EQ(ShipOf(escort)->m_iEscortLead, first->m_ID);
    EXPECT_TRUE(ShipOf(second)->m_setGuards.empty());
    EXPECT_EQ(patrol->m_setGuards.count(escort->m_ID), 1u);
}

TEST_F(EscortPatrolCommandsTest, InASessionOfTwoHumansOnlyTheOwnersSlotGivesTheOrders)
{
    ASSERT_NO_FATAL_FAILURE(TwoHumanSession());
    CHandle* ship = MakeShip(Sea(0, 0));
    CHandle* foreign = MakeShip(Sea(12, 0), 1);
    const std::vector<int32> point = PatrolPoint(ship->m_ID, ship->m_ID, Sea(4, 0));
    CMainControl::DispatchGameCommand(point.data(), m_Control, 1);
    EXPECT_EQ(ShipOf(ship)->m_EscortPatrol, 0) << "slot 1 does not own the ship";
    CMainControl::DispatchGameCommand(point.data(), m_Control, 0);
    EXPECT_EQ(ShipOf(ship)->m_EscortPatrol, 2);
    const std::vector<int32> pause {OBJECTCMD_PATROL_PAUSE, 1, ship->m_ID};
    CMainControl::DispatchGameCommand(pause.data(), m_Control, 1);
    EXPECT_EQ(ShipOf(ship)->m_EscortPatrol, 2);
    // Escorting another player's ship is the escort's owner's choice.
    const std::vector<int32> escort {OBJECTCMD_ESCORT, 2, ship->m_ID, foreign->m_ID};
    CMainControl::DispatchGameCommand(escort.data(), m_Control, 0);
    EXPECT_EQ(ShipOf(ship)->m_EscortPatrol, 1);
    EXPECT_EQ(ShipOf(ship)->m_iEscortLead, foreign->m_ID);
}
