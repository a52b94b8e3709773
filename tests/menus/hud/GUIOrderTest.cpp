// The GUI order over a game on the bundled map: the group commands' layout
// and buffer, a removed first subject, and the command of each order type
// for an object and a position target.

#include "tests/Game/TradeRouteSupport.h"

#include "Components2/GOP/PropertyInfluence.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "Game/Island/PropertyFarmfield.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyTransport.h"
#include "menus/InGameListeners.h"
#include "menus/hud/GUIOrder.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/MiniMapWrapper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Drives the toolbar's GUI order over a game on the bundled map and compares the commands it
// posts, word for word, with expected records. A test adds subjects, passes a request to Execute
// and reads the result from the recorded commands, the last text of the message frame or the GUI's
// listener messages. A posted record holds the command, the number of words that follow, and then
// those words. The subject list belongs to the one order object and outlives a call, so tests that
// need a fresh list clear it themselves. The last test checks the influence circle directly,
// without an order.
constexpr int32 kGuardTower = 109200;
constexpr int32 kBarracks = 109300;
constexpr int32 kSwordsmen = 109301;
constexpr int32 kFloatingGoods = 15900;
constexpr int32 kWheatFarm = 103001;
constexpr int32 kWheatField = 103002;

class GUIOrderTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        // The creators have to be in place before the base class starts the game, otherwise the
        // engine has no toolbar and the check below fails.
        InstallInGameCreators();
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        ASSERT_NE(m_Engine->GetToolBar(), nullptr);
        // Two ships of player 0 near the warehouse on island 1 serve as the usual subjects, and a
        // ship of player 1 near the other warehouse as a target.
        m_Ship = MakeNear(kShip, 0, Warehouse(1, 0), 8, 8);
        m_Second = MakeNear(kShip, 0, Warehouse(1, 0), 10, 8);
        m_Enemy = MakeNear(kShip, 1, Warehouse(2, 1), 8, 8);
        ASSERT_TRUE(m_Ship && m_Second && m_Enemy);
    }
    void TearDown() override
    {
        CTradeRouteGameTest::TearDown();
        // The creators are static and would outlive this fixture, so they are taken back once the
        // game is down.
        CGameEngine::SetToolBarCreator(nullptr);
        CMiniMapWrapper::SetCreator(nullptr);
    }
    // Returns the same order object on each call within a test, with the subjects added so far.
    CGUIOrder& Order() { return *m_Engine->GetToolBar()->GetGUIOrder(); }
    // The hit kind decides which fields count: 77 reads the target's object ID, 78 reads the
    // position. The tests pass 0 for the part that is not used.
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
    // The x of 2^33 + 4096 keeps only 4096 in its low 32 bits, the height 99 is dropped, and -8192
    // survives as a negative word.
    Order().PostGroupCommand(CGUIOrder::kGroupMove, nullptr, far);
    // These join subject 11, which is still in the list, so the next record names five.
    for (int32 hid : {12, 13, 14, 15})
        Order().AddSubject(hid);
    Order().PostGroupCommand(CGUIOrder::kGroupMove, nullptr, CFixedVector3(4096, 0, 8192));
    // The second word counts what follows it. For the attack that is 3: the target, the subject
    // count and one subject. For the last move it is 8: two coordinates, the count and five
    // subjects.
    EXPECT_EQ(m_MainControl.m_Commands,
              (std::vector<std::vector<int32>>{{CGUIOrder::kGroupAttack, 3, 77, 1, 11},
                                               {CGUIOrder::kGroupMove, 4, 4096, -8192, 1, 11},
                                               {CGUIOrder::kGroupMove, 8, 4096, 8192, 5, 11, 12, 13, 14, 15}}));
    Order().ClearSubjects();
    Order().PostGroupCommand(CGUIOrder::kGroupMove, nullptr, far);
    // The size is still 3 from before, so the call with an empty list posted no record at all.
    EXPECT_EQ(m_MainControl.m_Commands.size(), 3u) << "nothing without subjects";
}

// The 120 subjects need 125 words: command, length, two coordinates, the count and the subjects.
// That exceeds the initial 100, so the buffer grows to 125 + 10 = 135.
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
    // The length word leaves out the command and itself: 125 - 2 = 123. The last subject is 1000 +
    // 119 = 1119, which shows that the end of the list survived the growth.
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
    // Some types post one record for the whole group (2 and 7), others one for each subject (3, 4
    // and 5), and 14 and 17 post only for the first subject. In the patrol records the word after
    // the subject names the first ship as the leader, also for the leader itself. Type 5 posts the
    // restart for every ship before the first new point. The kind 72 is neither an object nor a
    // position, so nothing goes out.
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
        // Execute leaves the subjects in place, so without clearing, each case would add the two
        // ships again.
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
    // The target mode starts with 5 and 3 as its order types, so that both changes below can be
    // seen.
    bar.StartTargetMode(5, 3, nullptr, 0, 0);
    Order().AddSubject(m_Ship->m_ID);
    Order().Execute(Request(78, 5, 0, 4096, 4096));
    // After the restart the next click should add a point and not restart the patrol again: 5
    // becomes 4, and the second type is switched off with -1.
    EXPECT_EQ(bar.GetSetTargetWnd()->GetFirstOrderType(), 4);
    EXPECT_EQ(bar.GetSetTargetWnd()->GetSecondOrderType(), -1);
}

TEST_F(GUIOrderTest, AFirstSubjectThatIsGoneOrBeingRemovedGivesNothing)
{
    // The first subject decides for the whole group. The valid second ship does not step in when
    // the first ID names no object.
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
    // The handle is still there at this point, but a requested removal is enough to make the order
    // give nothing.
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
    // A tile is 4096 units wide, so shifting by 12 bits gives the tile index. Shifting back and
    // adding 2048 aims at the middle of the tile, which avoids its edges: a position of 40970 lies
    // on tile 10 and becomes 43008.
    const int32 tileX = static_cast<int32>(near->m_Position.m_x >> 12);
    const int32 tileZ = static_cast<int32>(near->m_Position.m_z >> 12);
    const int64 x = (int64{tileX} << 12) + 2048;
    const int64 z = (int64{tileZ} << 12) + 2048;
    // Starts each run with no recorded commands and the tower as the only subject. The commands
    // are returned by value, so a later run does not change an earlier result.
    const auto run = [&](const COrderRequest& request) {
        m_MainControl.m_Commands.clear();
        Order().ClearSubjects();
        Order().AddSubject(tower->m_ID);
        Order().Execute(request);
        return m_MainControl.m_Commands;
    };
    // Nothing stands on the tile yet: no attack.
    EXPECT_TRUE(run(Request(78, 12, 0, x, z)).empty());
    // The ship's presence does not enter it in the tile grid, as the empty result above shows, so
    // the test writes the entry itself.
    tiles->SetTileHID(tileX, tileZ, near->m_ID);
    const std::vector<std::vector<int32>> attack{{0x5000000F, 2, tower->m_ID, near->m_ID}};
    // Types 12 and 13 give the same attack command, and the object and position forms have to
    // agree on it.
    for (const int32 type : {12, 13}) {
        EXPECT_EQ(run(Request(77, type, near->m_ID, 0, 0)), attack) << "object form " << type;
        EXPECT_EQ(run(Request(78, type, 0, x, z)), attack) << "position form " << type;
    }
    // A tile naming an object that is gone.
    tiles->SetTileHID(tileX, tileZ, 999999);
    EXPECT_TRUE(run(Request(78, 12, 0, x, z)).empty());
}

// Gives null both for a missing object and for one without the transport property, so the tests
// can assert on the result alone.
CPropertyTransport* CargoOf(CHandle* object)
{
    return object ? dynamic_cast<CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
}

// Works like CargoOf, with null for a missing object or one without the military property.
CPropertyMilitaryObject* MilitaryOf(CHandle* object)
{
    return object ? dynamic_cast<CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT)) : nullptr;
}

TEST_F(GUIOrderTest, APickupTakesFloatingGoodsThatFitElseTheRefusalShowsAtTheTarget)
{
    CHandle* goods = MakeNear(kFloatingGoods, 15, Warehouse(1, 0), 9, 9);
    CHandle* empty = MakeNear(kFloatingGoods, 15, Warehouse(1, 0), 11, 9);
    ASSERT_TRUE(goods && empty && CargoOf(goods) && CargoOf(m_Ship));
    // The two floating goods differ only in their cargo: one gets 10 of ware 1 and the other is
    // emptied, which separates the cargo rule from the rule about the kind of object.
    CargoOf(goods)->AddGoods(1, 10, false, 0);
    ASSERT_FALSE(CargoOf(goods)->IsEmpty());
    CargoOf(empty)->ClearAll();
    ASSERT_TRUE(CargoOf(empty)->IsEmpty());
    CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame();
    ASSERT_NE(frame, nullptr);
    const struct {
        const char* what;
        CHandle* target;
        bool picked;
    } cases[] = {
        {"floating goods with cargo", goods, true},
        {"floating goods without cargo", empty, false},
        {"a Kontor is no floating goods", Object(Warehouse(1, 0)), false},
        {"the enemy's ship", m_Enemy, false},
    };
    for (const auto& c : cases) {
        m_MainControl.m_Commands.clear();
        Order().ClearSubjects();
        Order().AddSubject(m_Ship->m_ID);
        // Remembered before the order, because a successful pickup must leave the last text as it
        // was.
        const int32 before = frame->GetLastTextId();
        Order().Execute(Request(77, 1, c.target->m_ID, 0, 0));
        if (c.picked) {
            // The record names the picking ship first and the goods second.
            const std::vector<std::vector<int32>> pickup{{0x50000011, 2, m_Ship->m_ID, goods->m_ID}};
            EXPECT_EQ(m_MainControl.m_Commands, pickup) << c.what;
            EXPECT_EQ(frame->GetLastTextId(), before) << c.what;
        } else {
            EXPECT_TRUE(m_MainControl.m_Commands.empty()) << c.what;
            EXPECT_EQ(frame->GetLastTextId(), CGUIOrder::kTextNoExchange) << c.what;
        }
    }
}

TEST_F(GUIOrderTest, TradeOrdersOpenTheTradeDialogueAndTheContextTradeMovesTheGroupFirst)
{
    CHandle* kontor = Object(Warehouse(1, 0));
    // The message ends with the Kontor's object ID, and both order types have to produce exactly
    // this text.
    const std::string opened = "TRADE_BUTTON_CLICKED|0; 0; " + std::to_string(kontor->m_ID);
    Order().AddSubject(m_Ship->m_ID);
    Order().AddSubject(m_Second->m_ID);
    Order().Execute(Request(77, 18, kontor->m_ID, 0, 0));
    EXPECT_TRUE(m_MainControl.m_Commands.empty()) << "18 only opens the dialogue";
    ASSERT_FALSE(m_GUI.m_ListenerMessages.empty());
    EXPECT_EQ(m_GUI.m_ListenerMessages.back(), opened);

    // Only the messages are cleared. The two ships stay subjects after the first Execute, and the
    // commands are still empty from the check above.
    m_GUI.m_ListenerMessages.clear();
    Order().Execute(Request(77, 6, kontor->m_ID, 0, 0));
    // The approach position is asked for the first ship, and one group move sends both ships
    // there. Its length 5 is made up of x, z, the count 2 and the two ships.
    const CFixedVector3 approach = kontor->GetApproachPosition(m_Ship->m_ID);
    EXPECT_EQ(m_MainControl.m_Commands,
              (std::vector<std::vector<int32>>{{0x70000020, 5, static_cast<int32>(approach.m_x),
                                                static_cast<int32>(approach.m_z), 2, m_Ship->m_ID, m_Second->m_ID}}));
    // Exactly one message: the dialogue opens once for the group and not once for each ship.
    ASSERT_EQ(m_GUI.m_ListenerMessages.size(), 1u);
    EXPECT_EQ(m_GUI.m_ListenerMessages.back(), opened);
}

TEST_F(GUIOrderTest, AnAttackOnAFarmFieldTakesItsFarm)
{
    CHandle* tower = MakeNear(kGuardTower, 1, Warehouse(1, 0), 3, 3);
    CHandle* farm = nullptr;
    // Looks through the object IDs for the first wheat farm of player 0, since the map's own farm
    // has no ID known in advance. The upper bound ends the search when there is none, and the
    // assertion below then fails.
    for (int32 hid = 1; hid < 20000 && !farm; ++hid)
        if (CHandle* object = Object(hid); object && object->m_GUID == kWheatFarm && object->m_PlayerID == 0)
            farm = object;
    ASSERT_TRUE(tower && farm);
    CHandle* field = MakeNear(kWheatField, 0, farm->m_ID, 0, 2);
    auto* fieldProperty =
        field ? dynamic_cast<CPropertyFarmfield*>(field->GetProperty(PROPERTYTYPE_FARMFIELD)) : nullptr;
    ASSERT_NE(fieldProperty, nullptr);
    // The link from the field to its farm is set by hand, because a field placed alone by the test
    // is not relied on to have one.
    fieldProperty->m_FarmHID = farm->m_ID;
    EXPECT_EQ(ResolveParentObject(field, World()), ResolveGroupHandle(farm, World()));
    EXPECT_EQ(ResolveParentObject(m_Ship, World()), m_Ship) << "an object of its own";
    EXPECT_EQ(ResolveParentObject(nullptr, World()), nullptr);
    // A field whose farm is gone belongs to nobody.
    fieldProperty->m_FarmHID = 999999;
    // With a farm ID that names no object, the lookup falls back to the field's own group and does
    // not return null.
    EXPECT_EQ(ResolveParentObject(field, World()), ResolveGroupHandle(field, World()));
    // The link has to be valid again before the attack, which depends on it to find the farm.
    fieldProperty->m_FarmHID = farm->m_ID;

    // The enemy's tower attacks the farm that the field belongs to.
    Order().AddSubject(tower->m_ID);
    Order().Execute(Request(77, 12, field->m_ID, 0, 0));
    // These two conditions explain the expected record: the field leads to exactly this farm, and
    // the farm is within the tower's range.
    ASSERT_EQ(ResolveParentObject(field, World()), farm);
    ASSERT_TRUE(IsTargetInAttackRange(tower->m_ID, farm->m_ID));
    EXPECT_EQ(m_MainControl.m_Commands, (std::vector<std::vector<int32>>{{0x5000000F, 2, tower->m_ID, farm->m_ID}}))
        << "the farm, never the field itself";
}

TEST_F(GUIOrderTest, AttacksAndSupportByTheGroupsStateNeedAValidTargetAndNoRunningCooldown)
{
    CHandle* tower = MakeNear(kGuardTower, 0, Warehouse(1, 0), 3, 3);
    CHandle* enemy = MakeNear(kShip, 1, Warehouse(1, 0), 9, 8);
    CHandle* friendTower = MakeNear(kGuardTower, 0, Warehouse(1, 0), -3, 3);
    ASSERT_TRUE(tower && enemy && friendTower && MilitaryOf(tower) && MilitaryOf(friendTower));
    CIsland* island = tower->GetGameIsland();
    ASSERT_NE(island, nullptr);
    EXPECT_FALSE(island->IsValidAttackTarget(tower, enemy->m_ID)) << "not at war yet";
    // The treaty is set from both sides, so that the two players agree on the war whichever side
    // is asked.
    Player(0)->SetTreatyStatus(1, TREATY_WAR);
    Player(1)->SetTreatyStatus(0, TREATY_WAR);
    EXPECT_TRUE(island->IsValidAttackTarget(tower, enemy->m_ID));
    EXPECT_FALSE(island->IsValidAttackTarget(tower, friendTower->m_ID)) << "an own object";
    EXPECT_FALSE(island->IsValidAttackTarget(tower, 999999)) << "nothing";
    EXPECT_FALSE(island->IsValidAttackTarget(tower, tower->m_ID)) << "itself";
    // Each run gives the order to the tower alone, so that the tower's own state decides the
    // result.
    const auto run = [&](int32 type, CHandle* target) {
        m_MainControl.m_Commands.clear();
        Order().ClearSubjects();
        Order().AddSubject(tower->m_ID);
        Order().Execute(Request(77, type, target->m_ID, 0, 0));
        return m_MainControl.m_Commands;
    };
    EXPECT_EQ(run(9, enemy), (std::vector<std::vector<int32>>{{0x5000000F, 2, tower->m_ID, enemy->m_ID}}));
    EXPECT_TRUE(run(9, friendTower).empty()) << "no valid target";
    // 10 goes to a valid target whose own group is engaged.
    CHandle* enemyTower = MakeNear(kGuardTower, 1, Warehouse(1, 0), 6, 3);
    ASSERT_TRUE(enemyTower && MilitaryOf(enemyTower));
    // The target is valid by now, since the war is on and the tower is the enemy's, so only the
    // missing engagement refuses the order.
    EXPECT_TRUE(run(10, enemyTower).empty()) << "the enemy's tower is not engaged";
    // A group counts as engaged once its military property has a target; setting the field by hand
    // is enough.
    MilitaryOf(enemyTower)->m_Target = friendTower->m_ID;
    EXPECT_EQ(run(10, enemyTower), (std::vector<std::vector<int32>>{{0x50000019, 2, tower->m_ID, enemyTower->m_ID}}));
    // The own tower is now engaged too, which leaves its owner as the only reason for the refusal.
    MilitaryOf(friendTower)->m_Target = enemyTower->m_ID;
    EXPECT_TRUE(run(10, friendTower).empty()) << "an own tower is no valid target";
    // A running cooldown holds both orders back.
    MilitaryOf(tower)->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_ATTACK] = 500;
    // Confirms that the value set above counts as a running cooldown. Both orders below went
    // through with the same targets before it was set.
    ASSERT_TRUE(MilitaryOf(tower)->HasActiveCounter());
    EXPECT_TRUE(run(9, enemy).empty());
    EXPECT_TRUE(run(10, enemyTower).empty());
    // The cooldown is taken away again, so that it cannot be the reason why order 16 gives
    // nothing.
    MilitaryOf(tower)->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_ATTACK] = 0;
    // The group's ready value is not known to the game: the orders that
    // wait for a ready value of 0 give nothing rather than guess it.
    int32 ready = 0;
    // The call reports failure through its return value, which means that ready must not be read
    // as a real 0.
    EXPECT_FALSE(MilitaryOf(tower)->GetReadyValue(ready));
    EXPECT_TRUE(run(16, enemy).empty());
}

TEST_F(GUIOrderTest, RecruitingAtAPositionNeedsABaseItsInfluenceAndAFreePlace)
{
    CHandle* barracks = MakeNear(kBarracks, 0, Warehouse(1, 0), -6, -6);
    ASSERT_NE(barracks, nullptr);
    ASSERT_NE(MilitaryOf(barracks), nullptr);
    // Type 8 recruits the troop that the subject itself names, type 11 the one in the request. The
    // barracks names the swordsmen, so both types ask for the same troop there.
    ASSERT_EQ(MilitaryOf(barracks)->m_SpawnedArmyGUID, kSwordsmen);
    CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame();
    ASSERT_NE(frame, nullptr);
    // The player gets plenty of the resource and of tools, so that the refusals below come from
    // the place and not from the cost.
    Player(0)->SetResource(0, 100000);
    Island(1)->GetWarehouse(0)->ChangeStock(2, 50000); // tools for the troop
    CHandle* kontor = Object(Warehouse(1, 0));
    // Takes the subject, the order type and the place. The request carries the troop on every run,
    // although type 8 goes by the subject's own troop.
    const auto run = [&](CHandle* subject, int32 type, const CFixedVector3& at) {
        m_MainControl.m_Commands.clear();
        Order().ClearSubjects();
        Order().AddSubject(subject->m_ID);
        COrderRequest request = Request(78, type, 0, at.m_x, at.m_z);
        request.m_HighlightGUID = kSwordsmen;
        Order().Execute(request);
        return m_MainControl.m_Commands;
    };
    // The barracks has no influence circle of its own: a place beside it on
    // its island lies outside every influence, for its own troop (8) and for
    // the order's (11).
    CFixedVector3 beside = barracks->m_Position;
    // Two tiles of 4096 units to the side, which is still on the same island as the barracks.
    beside.m_x += 2 * 4096;
    for (const int32 type : {8, 11}) {
        EXPECT_TRUE(run(barracks, type, beside).empty()) << type;
        EXPECT_EQ(frame->GetLastTextId(), CGUIOrder::kTextOutsideInfluence) << type;
    }
    // On the computer player's island, where player 0 has no base.
    const CFixedVector3 south = Object(Warehouse(2, 1))->m_Position;
    EXPECT_TRUE(run(barracks, 11, south).empty());
    EXPECT_EQ(frame->GetLastTextId(), CGUIOrder::kTextNoBase);
    // Within the Kontor's circle: its own place is taken; a free one nearby
    // takes the troop.
    EXPECT_TRUE(run(kontor, 11, kontor->m_Position).empty());
    EXPECT_EQ(frame->GetLastTextId(), CGUIOrder::kTextPlacementRefused);
    EXPECT_TRUE(run(kontor, 8, kontor->m_Position).empty()) << "the Kontor names no troop of its own";
    // Takes whole tiles: (-4, -4) moves the place by -16384 units on both axes.
    const auto offset = [&](int32 dx, int32 dz) {
        CFixedVector3 at = kontor->m_Position;
        at.m_x += dx * 4096;
        at.m_z += dz * 4096;
        return at;
    };
    const std::vector<std::vector<int32>> posted = run(kontor, 11, offset(-4, -4));
    // The sizes are asserted before the words are read, since the checks below index up to the
    // sixth word.
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_EQ(posted[0].size(), 6u);
    // The first four words are fixed: the command, the length 4, the base and the troop. The last
    // two are the position, which may differ from the click and is therefore compared with a
    // tolerance of one tile.
    EXPECT_EQ((std::vector<int32>(posted[0].begin(), posted[0].begin() + 4)),
              (std::vector<int32>{0x5000000D, 4, kontor->m_ID, kSwordsmen}));
    // The position goes out snapped to the troop's grid, near the click.
    EXPECT_LE(std::abs(posted[0][4] - static_cast<int32>(offset(-4, -4).m_x)), 4096);
    EXPECT_LE(std::abs(posted[0][5] - static_cast<int32>(offset(-4, -4).m_z)), 4096);
    // The village street inland of the Kontor takes no troop.
    run(barracks, 11, south);
    // The barracks' order just before left the text about the missing base, so the refusal text
    // checked next has to come from this order.
    EXPECT_TRUE(run(kontor, 11, offset(0, -4)).empty());
    EXPECT_EQ(frame->GetLastTextId(), CGUIOrder::kTextPlacementRefused);
}

TEST_F(GUIOrderTest, APositionIsInTheInfluenceOfABaseOnlyWithinItsCircleAndForAPlayerOfTheMask)
{
    CHandle* kontor = Object(Warehouse(1, 0));
    auto* influence = dynamic_cast<CPropertyInfluence*>(kontor->GetProperty(PROPERTYTYPE_INFLUENCE));
    ASSERT_NE(influence, nullptr);
    const int64 radius = influence->GetInfluenceRadius();
    // The radius has to be larger than one tile, so that the points of the cases are clearly apart
    // from each other.
    ASSERT_GT(radius, 4096);
    // Player 0 is bit 0 of the mask. Clearing that bit refuses even the centre of the circle,
    // while the bit alone is enough to be let in.
    const uint32 own = CPlayer::GetAllianceMask(0);
    const CFixedVector3 centre = kontor->m_Position;
    const struct {
        const char* what;
        int64 dx;
        uint32 mask;
        bool inside;
    } cases[] = {
        {"the centre", 0, own, true},
        {"just inside", radius - 1, own, true},
        {"on the circle", radius, own, false},
        {"outside", radius + 4096, own, false},
        {"a mask without the owner", 0, own & ~1u, false},
        {"the owner's bit alone", 0, 1u, true},
    };
    // The distance has to be strictly smaller than the radius: radius - 1 is inside and radius
    // itself is outside.
    for (const auto& c : cases) {
        CFixedVector3 at = centre;
        // Only x moves, so the distance from the centre is exactly dx.
        at.m_x += c.dx;
        EXPECT_EQ(IsPositionInInfluence(at, kontor, c.mask), c.inside) << c.what;
    }
    // The object form is checked with the base as its own object, at distance 0.
    EXPECT_TRUE(IsObjectInInfluence(kontor, kontor, own));
    // A missing object, a missing base and a base without an influence circle all give false.
    EXPECT_FALSE(IsObjectInInfluence(nullptr, kontor, own));
    EXPECT_FALSE(IsPositionInInfluence(centre, nullptr, own));
    EXPECT_FALSE(IsPositionInInfluence(centre, m_Ship, own)) << "no influence circle";
}

} // namespace
