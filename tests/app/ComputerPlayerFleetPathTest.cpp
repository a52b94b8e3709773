// The computer player's fleet in the program's game: on the bundled map
// player 1 gets a second warship beside its first and player 0, at war with
// it, a warship in reach. Within two game minutes player 1's group manager,
// stepped by the computer player's update in the world tick, forms one group
// of both warships against a ship of player 0 (the added one or the map's
// own), and the added hostile ship's hitpoints fall through the real ship
// combat. The player's ship states are the transport
// manager's tasks, and two games of the same ticks end alike.

#include "ComputerPlayerPathSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "pathplanner/PathplannerEngine.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32 kEnemy = 0;
constexpr int32 kWarship = 110000;
constexpr int32 kTwoGameMinutes = 1200;
constexpr int64 kTile = 4096;

class ComputerPlayerFleetPathTest : public CComputerPlayerPathFixture {
protected:
    // Two warships of player 1 side by side and one of player 0 at 24 units.
    bool PlaceFleet()
    {
        CWorldManager* world = World();
        CFixedVector2 at;
        if (!FindOpenWater(20 * kTile, at))
            return false;
        const CFixedVector3 first(at.m_x - 3 * kTile, 0, at.m_z - 12 * kTile);
        const CFixedVector3 second(at.m_x + 3 * kTile, 0, at.m_z - 12 * kTile);
        const CFixedVector3 hostile(at.m_x, 0, at.m_z + 12 * kTile);
        m_Own[0] = world->CreateObjectHID("", 0, "", kPlayer, &first, 0, kWarship, 0, 0);
        m_Own[1] = world->CreateObjectHID("", 0, "", kPlayer, &second, 0, kWarship, 0, 0);
        m_Hostile = world->CreateObjectHID("", 0, "", kEnemy, &hostile, 0, kWarship, 0, 0);
        CGameEngine* engine = m_Control->m_GameEngine;
        engine->GetPlayer(kEnemy)->SetTreatyStatus(kPlayer, TREATY_WAR);
        engine->GetPlayer(kPlayer)->SetTreatyStatus(kEnemy, TREATY_WAR);
        return GetHandleByHID(m_Own[0]) && GetHandleByHID(m_Own[1]) && GetHandleByHID(m_Hostile);
    }
    int32 HostileHitpoints() const
    {
        const CHandle* ship = GetHandleByHID(m_Hostile);
        return ship ? ship->GetHitpoints() : 0;
    }

    int32 m_Own[2] = {0, 0};
    int32 m_Hostile = 0;
};

TEST_F(ComputerPlayerFleetPathTest, TheWarshipsFormAGroupThatAttacksAndTheHostileShipIsHitAlikeInTwoGames)
{
    std::vector<size_t> first;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www")) << run;
        CAIComputer* computer = Computer();
        ASSERT_NE(computer, nullptr);
        ASSERT_TRUE(PlaceFleet()) << run;
        const int32 startHitpoints = HostileHitpoints();
        ASSERT_GT(startHitpoints, 0);
        bool grouped = false;
        bool attacked = false;
        std::vector<size_t> digests;
        for (int32 tick = 0; tick < kTwoGameMinutes; ++tick) {
            ASSERT_TRUE(Tick()) << tick;
            for (const auto& [id, group] : computer->m_ShipGroupManager.m_ShipGroups)
                if (const CHandle* target = GetHandleByHID(group.GetMainTarget()))
                    grouped = grouped || (group.HasShip(m_Own[0]) && group.HasShip(m_Own[1]) &&
                                          target->m_PlayerID == kEnemy && target->GetProperty(PROPERTYTYPE_SHIP));
            const CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
            attacked = attacked || player->GetAIShipState(m_Own[0]) == SHIPTASK_ATTACKSHIP;
            if (tick % 100 == 99)
                digests.push_back(Digest());
        }
        EXPECT_TRUE(grouped) << run << " one group of both warships against a ship of player 0";
        EXPECT_TRUE(attacked) << run << " the player's ship state is the AttackShip task";
        EXPECT_LT(HostileHitpoints(), startHitpoints) << run << " the hostile ship was hit";
        const CPropertyShipCombat* combat =
            dynamic_cast<const CPropertyShipCombat*>(GetHandleByHID(m_Own[0])
                                                          ? GetHandleByHID(m_Own[0])->GetProperty(PROPERTYTYPE_SHIPCOMBAT)
                                                          : nullptr);
        if (combat && GetHandleByHID(m_Hostile)) {
            EXPECT_EQ(combat->m_TargetHID, m_Hostile) << run;
        }
        if (run == 0)
            first = digests;
        else
            EXPECT_EQ(first, digests) << "two games of the same ticks end alike";
        End();
    }
}

} // namespace
