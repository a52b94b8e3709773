// The GUI order over a game on the bundled map: the group commands' layout
// and buffer, a removed first subject, and the command of each order type
// for an object and a position target.

#include "tests/Game/TradeRouteSupport.h"

#include "Components2/GOP/WallNetwork.h"
#include "Game/GameEngine/WorldManager.h"
#include "menus/InGameListeners.h"
#include "menus/hud/GUIOrder.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/MiniMapWrapper.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int32 kGuardTower = 109200;

class GUIOrderTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        InstallInGameCreators();
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        ASSERT_NE(m_Engine->GetToolBar(), nullptr);
        m_Ship = MakeNear(kShip, 0, Warehouse(1, 0), 8, 8);
        m_Second = MakeNear(kShip, 0, Warehouse(1, 0), 10, 8);
        m_Enemy = MakeNear(kShip, 1, Warehouse(2, 1), 8, 8);
        ASSERT_TRUE(m_Ship && m_Second && m_Enemy);
    }
    void TearDown() override
    {
        CTradeRouteGameTest::TearDown();
        CGameEngine::SetToolBarCreator(nullptr);
        CMiniMapWrapper::SetCreator(nullptr);
    }
    CGUIOrder& Order() { return *m_Engine->GetToolBar()->GetGUIOrder(); }
    static COrderRequest Request(int32 hitKind, int32 type, int32 target, int64 x, int64 y, int32 extra = 0)
    {
        COrderRequest request;
        request.m_HitKind = hitKind;
        request.m_OrderType = type;
        request.m_TargetHID = target;
        request.m_TargetX = x;
        request.m_TargetY = y;
        request.m_ExtraValue = extra;
        return request;
    }

    CHandle* m_Ship = nullptr;
    CHandle* m_Second = nullptr;
    CHandle* m_Enemy = nullptr;
};

TEST_F(GUIOrderTest, GroupCommandsCarryTheTargetOrTheLowWordsOfThePositionThenTheSubjects)
{
    Order().AddSubject(11);
    const int32 target = 77;
    Order().PostGroupCommand(CGUIOrder::kGroupAttack, &target, CFixedVector3());
    // The low 32 bits of x and of the ground coordinate.
    const CFixedVector3 far((int64(1) << 33) + 4096, 99, -8192);
    Order().PostGroupCommand(CGUIOrder::kGroupMove, nullptr, far);
    for (int32 hid : {12, 13, 14, 15})
        Order().AddSubject(hid);
    Order().PostGroupCommand(CGUIOrder::kGroupMove, nullptr, CFixedVector3(4096, 0, 8192));
    EXPECT_EQ(m_MainControl.m_Commands,
              (std::vector<std::vector<int32>>{{CGUIOrder::kGroupAttack, 3, 77, 1, 11},
                                               {CGUIOrder::kGroupMove, 4, 4096, -8192, 1, 11},
                                               {CGUIOrder::kGroupMove, 8, 4096, 8192, 5, 11, 12, 13, 14, 15}}));
    Order().ClearSubjects();
    Order().PostGroupCommand(CGUIOrder::kGroupMove, nullptr, far);
    EXPECT_EQ(m_MainControl.m_Commands.size(), 3u) << "nothing without subjects";
}

TEST_F(GUIOrderTest, TheBufferGrowsToTheNeededSizeAndTen)
{
    EXPECT_EQ(Order().GetBufferWords(), 100u);
    for (int32 i = 0; i < 120; ++i)
        Order().AddSubject(1000 + i);
    Order().PostGroupCommand(CGUIOrder::kGroupMove, nullptr, CFixedVector3(1, 0, 2));
    EXPECT_EQ(Order().GetBufferWords(), 135u);
    ASSERT_EQ(m_MainControl.m_Commands.size(), 1u);
    const std::vector<int32>& record = m_MainControl.m_Commands[0];
    ASSERT_EQ(record.size(), 125u);
    EXPECT_EQ(record[1], 123);
    EXPECT_EQ(record[4], 120);
    EXPECT_EQ(record.back(), 1119);
}

TEST_F(GUIOrderTest, EachOrderTypeGivesItsCommandsForAnObjectOrAPosition)
{
    const int32 ship = m_Ship->m_ID;
    const int32 second = m_Second->m_ID;
    const int32 enemy = m_Enemy->m_ID;
    struct SCase {
        const char* what;
        COrderRequest request;
        std::vector<std::vector<int32>> commands;
    };
    for (const SCase& c : std::vector<SCase>{
             {"2: the group attack", Request(77, 2, enemy, 0, 0), {{0x7000002E, 4, enemy, 2, ship, second}}},
             {"3: every subject escorts", Request(77, 3, enemy, 0, 0),
              {{0x50000020, 2, ship, enemy}, {0x50000020, 2, second, enemy}}},
             {"14: the item against the target", Request(77, 14, enemy, 0, 0, 5), {{0x50000012, 3, ship, 5, enemy}}},
             {"an object target that is gone", Request(77, 2, 999999, 0, 0), {}},
             {"4: patrol points led by the first", Request(78, 4, 0, 40960, 81920),
              {{0x50000022, 4, ship, ship, 40960, 81920}, {0x50000022, 4, second, ship, 40960, 81920}}},
             {"5: the patrol starts again",
              Request(78, 5, 0, 40960, 81920),
              {{0x50000021, 1, ship},
               {0x50000021, 1, second},
               {0x50000022, 4, ship, ship, 40960, 81920},
               {0x50000022, 4, second, ship, 40960, 81920}}},
             {"7: the group move", Request(78, 7, 0, 40960, 81920), {{0x70000020, 5, 40960, 81920, 2, ship, second}}},
             {"17: the assembly point", Request(78, 17, 0, 40960, 81920), {{0x50000025, 3, ship, 40960, 81920}}},
             {"no target kind", Request(72, 7, 0, 40960, 81920), {}},
         }) {
        m_MainControl.m_Commands.clear();
        Order().ClearSubjects();
        Order().AddSubject(ship);
        Order().AddSubject(second);
        Order().Execute(c.request);
        EXPECT_EQ(m_MainControl.m_Commands, c.commands) << c.what;
    }
}

TEST_F(GUIOrderTest, ThePatrolRestartSwitchesTheTargetModeToPatrolPoints)
{
    CQuorToolBar& bar = *m_Engine->GetToolBar();
    bar.StartTargetMode(5, 3, nullptr, 0, 0);
    Order().AddSubject(m_Ship->m_ID);
    Order().Execute(Request(78, 5, 0, 4096, 4096));
    EXPECT_EQ(bar.GetSetTargetWnd()->GetFirstOrderType(), 4);
    EXPECT_EQ(bar.GetSetTargetWnd()->GetSecondOrderType(), -1);
}

TEST_F(GUIOrderTest, AFirstSubjectThatIsGoneOrBeingRemovedGivesNothing)
{
    for (int32 first : {-1, 0, 999999}) {
        Order().ClearSubjects();
        Order().AddSubject(first);
        Order().AddSubject(m_Second->m_ID);
        Order().Execute(Request(78, 7, 0, 4096, 4096));
        EXPECT_TRUE(m_MainControl.m_Commands.empty()) << first;
    }
    Order().ClearSubjects();
    Order().AddSubject(m_Ship->m_ID);
    Order().AddSubject(m_Second->m_ID);
    m_Ship->RequestRemoval();
    Order().Execute(Request(78, 7, 0, 4096, 4096));
    EXPECT_TRUE(m_MainControl.m_Commands.empty());
    Order().ClearSubjects();
    Order().Execute(Request(78, 7, 0, 4096, 4096));
    EXPECT_TRUE(m_MainControl.m_Commands.empty()) << "no subjects";
}

TEST_F(GUIOrderTest, AnAttackOnAPositionTakesTheObjectOnTheTileThere)
{
    // An own guard tower on the island and an enemy ship within its range:
    // the attack needs a subject on an island.
    CHandle* tower = MakeNear(kGuardTower, 0, Warehouse(1, 0), 3, 3);
    CHandle* near = MakeNear(kShip, 1, Warehouse(1, 0), 9, 8);
    ASSERT_TRUE(tower && near);
    ASSERT_GE(tower->GetIslandID(), 0);
    CWallNetwork* tiles = m_Engine->GetWorldManager()->GetWallNetwork();
    ASSERT_NE(tiles, nullptr);
    const int32 tileX = static_cast<int32>(near->m_Position.m_x >> 12);
    const int32 tileZ = static_cast<int32>(near->m_Position.m_z >> 12);
    const int64 x = (int64{tileX} << 12) + 2048;
    const int64 z = (int64{tileZ} << 12) + 2048;
    const auto run = [&](const COrderRequest& request) {
        m_MainControl.m_Commands.clear();
        Order().ClearSubjects();
        Order().AddSubject(tower->m_ID);
        Order().Execute(request);
        return m_MainControl.m_Commands;
    };
    // Nothing stands on the tile yet: no attack.
    EXPECT_TRUE(run(Request(78, 12, 0, x, z)).empty());
    tiles->SetTileHID(tileX, tileZ, near->m_ID);
    const std::vector<std::vector<int32>> attack{{0x5000000F, 2, tower->m_ID, near->m_ID}};
    for (const int32 type : {12, 13}) {
        EXPECT_EQ(run(Request(77, type, near->m_ID, 0, 0)), attack) << "object form " << type;
        EXPECT_EQ(run(Request(78, type, 0, x, z)), attack) << "position form " << type;
    }
    // A tile naming an object that is gone.
    tiles->SetTileHID(tileX, tileZ, 999999);
    EXPECT_TRUE(run(Request(78, 12, 0, x, z)).empty());
}

} // namespace
