// The periodic services of a game object on the bundled map, run by the game
// tick: a warship with ship repair data repairs the most damaged ship of its
// owner nearby, keeps its target, then itself; a guard tower with healing
// data heals its owner's land army.

#include "Island/GameFolderEdit.h"
#include "Island/WalkingTestSupport.h"

#include "Game/Handle.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "data/AssetDefinitions.h"

#include <gtest/gtest.h>

using namespace WalkingTest;

namespace
{

constexpr int32 kWarship = 110000;     // MaxHitpoints 100
constexpr int32 kTrader = 104001;      // MaxHitpoints 1500
constexpr int32 kGuardTower = 109200;  // MaxHitpoints 2000
constexpr int32 kSwordsmen = 109301;   // MaxHitpoints 1000
constexpr int32 kInfoRepaired = 29;

class HandleServicesTest : public CWalkingWorld
{
protected:
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        // The bundled set has no repairing or healing object: the warship of
        // this copy repairs 600 points a minute within 8 tiles and itself 60,
        // the guard tower heals 10 percent a second within 8 tiles.
        CGameFolderEdit edit;
        ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kTemplates, "<Name>Ship</Name>", "</Properties>",
                                      "<RepairShips></RepairShips>\n"));
        ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kTemplates, "<Name>MilitaryBuilding</Name>", "</Properties>",
                                      "<HealArmies></HealArmies>\n"));
        ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kAssets, "<Name>Warship</Name>", "<ShipCombat>",
                                      "<RepairShips><HealingPointsPerMinute>600</HealingPointsPerMinute>"
                                      "<RepairRadius>32768</RepairRadius>"
                                      "<SelfHealingPointsPerMinute>60</SelfHealingPointsPerMinute></RepairShips>\n"));
        ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kAssets, "<Name>Guard tower</Name>", "<Selection>",
                                      "<HealArmies><HealPercentagePerSecond>40960</HealPercentagePerSecond>"
                                      "<HealRadius>32768</HealRadius></HealArmies>\n"));
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        StartMap();
    }
    static CPropertyHitpoints* Hitpoints(const CHandle* object) { return object->GetHitpointsProperty(); }
    // Whole health exactly (a repaired share may fall short of it by rounding).
    static void MakeWhole(const CHandle* object) { Hitpoints(object)->m_HitpointsR = CPropertyHitpoints::kFullHealth; }
    // A ship of the player at the offset (in tiles) from the first open water.
    CHandle* ShipAt(int32 guid, int32 player, int32 tilesEast)
    {
        const CFixedVector2 sea = Sea(0, 16 * kTile);
        return Make(guid, CFixedVector2(sea.m_x + tilesEast * kTile, sea.m_z), player);
    }
    // Ticks until the game time is the next whole second (the services' times).
    void TickToNextSecond()
    {
        do
            Tick();
        while (m_World->GetGameTime() % 1000 != 0);
    }
};

} // namespace

TEST_F(HandleServicesTest, AWarshipRepairsTheMostDamagedShipOfItsOwnerInRangeAndKeepsItsTarget)
{
    CHandle* repairer = ShipAt(kWarship, 0, 0);
    CHandle* light = ShipAt(kTrader, 0, 2);
    CHandle* heavy = ShipAt(kTrader, 0, -2);
    CHandle* far = ShipAt(kTrader, 0, 12);
    CHandle* foreign = ShipAt(kTrader, 1, 3);
    ASSERT_TRUE(repairer && light && heavy && far && foreign);
    EXPECT_TRUE(repairer->NeedsUpdate());
    Hitpoints(light)->SetHitpoints(1200);
    Hitpoints(heavy)->SetHitpoints(900);
    Hitpoints(far)->SetHitpoints(800);
    Hitpoints(foreign)->SetHitpoints(800);

    TickToNextSecond();
    // 600 points a minute: 10 in a second; the foreign and the distant ship wait.
    EXPECT_EQ(repairer->m_RepairHID, heavy->m_ID);
    EXPECT_EQ(Hitpoints(heavy)->GetHitpoints(), 910);
    EXPECT_EQ(Hitpoints(light)->GetHitpoints(), 1200);
    EXPECT_EQ(Hitpoints(far)->GetHitpoints(), 800);
    EXPECT_EQ(Hitpoints(foreign)->GetHitpoints(), 800);
    const auto* info = dynamic_cast<CPropertyInfoLayer*>(heavy->GetProperty(PROPERTYTYPE_INFOLAYER));
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->HasInfo(kInfoRepaired));
    EXPECT_EQ(info->GetInfos().at(kInfoRepaired).m_GameTickEnd, m_World->GetGameTime() + 2000);
    EXPECT_EQ(info->GetInfos().at(kInfoRepaired).m_ShowToPlayerID, 1);

    // The target stays while it needs repair, though the other is worse now
    // (still above half health, where a hit ship would start to burn).
    Hitpoints(light)->SetHitpoints(800);
    TickToNextSecond();
    EXPECT_EQ(repairer->m_RepairHID, heavy->m_ID);
    EXPECT_EQ(Hitpoints(heavy)->GetHitpoints(), 920);
    EXPECT_EQ(Hitpoints(light)->GetHitpoints(), 800);

    // Once it is whole the next is chosen; with all whole the warship repairs itself.
    MakeWhole(heavy);
    TickToNextSecond();
    EXPECT_EQ(repairer->m_RepairHID, light->m_ID);
    EXPECT_EQ(Hitpoints(light)->GetHitpoints(), 810);
    MakeWhole(light);
    Hitpoints(repairer)->SetHitpoints(60);
    TickToNextSecond();
    EXPECT_EQ(repairer->m_RepairHID, repairer->m_ID);
    EXPECT_EQ(Hitpoints(repairer)->GetHitpoints(), 61);
    MakeWhole(repairer);
    TickToNextSecond();
    EXPECT_EQ(repairer->m_RepairHID, 0);
}

TEST_F(HandleServicesTest, ANeutralRepairerRepairsNothingAndOnlyWholeSecondsServe)
{
    CHandle* neutral = ShipAt(kWarship, CHandle::kNeutralPlayer, 0);
    CHandle* repairer = ShipAt(kWarship, 0, 4);
    CHandle* ship = ShipAt(kTrader, 0, 2);
    ASSERT_TRUE(neutral && repairer && ship);
    Hitpoints(neutral)->SetHitpoints(60);
    Hitpoints(ship)->SetHitpoints(900);
    TickToNextSecond();
    const int32 repaired = Hitpoints(ship)->GetHitpoints();
    EXPECT_EQ(repaired, 910);
    EXPECT_EQ(Hitpoints(neutral)->GetHitpoints(), 60);
    // The nine ticks between two whole seconds change nothing.
    for (int32 i = 0; i < 9; ++i) {
        Tick();
        EXPECT_EQ(Hitpoints(ship)->GetHitpoints(), repaired);
    }
}

TEST_F(HandleServicesTest, AGuardTowerHealsItsOwnersDamagedArmyNearby)
{
    const CFixedVector2 at = LandCell(0);
    CHandle* tower = Make(kGuardTower, at, 0);
    CHandle* army = Make(kSwordsmen, ConnectedCell(at, 3 * kTile), 0);
    CHandle* foreign = Make(kSwordsmen, ConnectedCell(at, 4 * kTile), 1);
    ASSERT_TRUE(tower && army && foreign);
    ASSERT_TRUE(m_World->GetIsland(tower->GetIslandID())->GetLandArmies().count(army->m_ID));
    EXPECT_TRUE(tower->NeedsUpdate());
    Hitpoints(army)->SetHitpoints(600);
    Hitpoints(foreign)->SetHitpoints(600);
    TickToNextSecond();
    // 10 percent of 1000 in a second.
    EXPECT_EQ(tower->m_RepairHID, army->m_ID);
    EXPECT_EQ(Hitpoints(army)->GetHitpoints(), 700);
    EXPECT_EQ(Hitpoints(foreign)->GetHitpoints(), 600);
}
