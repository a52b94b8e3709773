// The tool bar's orders over a game on the bundled map: a right click gives
// the order that the order definitions find for the selection, the move
// order drops the same click again, the quick-access label, the target
// modes and the pointers.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/OrderDefinitions.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/IngameMenuWnd.h"
#include "menus/InGameListeners.h"
#include "menus/hud/GUIOrder.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "online/OnlineServices.h"
#include "menus/MiniMapWrapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <cstdlib>
#include <vector>

namespace
{

// Drives the tool bar of a running game with hand-built notification blocks and reads the result
// from three places: the commands recorded in m_MainControl, the bar's pending and last order, and
// the state of its windows. A test first registers or loads order definitions and selects objects,
// because a click is resolved against both. Notification 130 then turns what lies under the mouse
// into the pending order, and 120 issues that order to the selection. The target modes take
// another path: StartTargetMode shows a window that does its own picking, and 380 brings its
// choice back to the bar while 381 ends the mode without one. Some tests bypass the bar and ask
// the world's order resolution directly.
constexpr int32 kPatrolPoint = 0x50000022;

class ToolBarOrdersTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        // The creators and the GUI come before the base SetUp, since the engine must already have
        // its tool bar when that returns. The assertion on GetToolBar() guards Bar(), which
        // dereferences the pointer unchecked.
        InstallInGameCreators();
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        ASSERT_NE(m_Engine->GetToolBar(), nullptr);
        // Two ships of player 0 and one of player 1. The own pair shows how a selection of several
        // is ordered, and the foreign one serves as a target.
        m_Ship = MakeNear(kShip, 0, Warehouse(1, 0), 8, 8);
        m_Second = MakeNear(kShip, 0, Warehouse(1, 0), 10, 8);
        m_Enemy = MakeNear(kShip, 1, Warehouse(2, 1), 8, 8);
        ASSERT_TRUE(m_Ship && m_Second && m_Enemy);
    }
    void TearDown() override
    {
        CTradeRouteGameTest::TearDown();
        // The creators are set through static functions and so outlive the fixture. They are
        // cleared after the base TearDown so that a later test in the same process starts without
        // them.
        CGameEngine::SetToolBarCreator(nullptr);
        CMiniMapWrapper::SetCreator(nullptr);
    }
    CQuorToolBar& Bar() { return *m_Engine->GetToolBar(); }
    // Builds the block form the bar reads: the id, the number of parameters, then the parameters.
    // {120, 7, 9} is sent as {120, 2, 7, 9}. The list needs at least the id, as front() on an
    // empty vector is undefined.
    int32 Notify(std::vector<int32> words)
    {
        const int32 id = words.front();
        words.erase(words.begin());
        std::vector<int32> block{id, static_cast<int32>(words.size())};
        block.insert(block.end(), words.begin(), words.end());
        return Bar().OnNotification(block.data());
    }
    // Returns copies of the recorded commands whose first word is the id, in the order they were
    // posted. A record has the same form as a notification block, so word 1 is the parameter count
    // and the parameters start at word 2. Records pile up over a test unless m_Commands is
    // cleared.
    std::vector<std::vector<int32>> Commands(int32 id) const
    {
        std::vector<std::vector<int32>> out;
        for (const auto& record : m_MainControl.m_Commands)
            if (!record.empty() && record[0] == id)
                out.push_back(record);
        return out;
    }
    // A definition whose object filter takes ships.
    COrderDefinition ShipOrder(int32 type, int32 positionCondition)
    {
        // The pointers are derived from the type so that each order shows its own: type 4 gets 24
        // over an object and 44 over a position. The filter matches the GUID alone, so it takes
        // ships of either player, and no target filter is set.
        COrderDefinition definition;
        definition.m_OrderType = type;
        auto filter = std::make_shared<CMatchInfo>();
        filter->m_MatchFlags = MATCH_GUID;
        filter->m_MatchGUID = kShip;
        definition.m_ObjectFilter = filter;
        definition.m_ObjectPointer = 20 + type;
        definition.m_PositionCondition = positionCondition;
        definition.m_PositionPointer = 40 + type;
        return definition;
    }
    // World positions are fixed-point with 4096 units to a tile, so 2048 is half a tile.
    void SetMouse(int64 x, int64 z) { World()->SetMouseWorldPosition(CFixedVector3(x, 0, z)); }

    CHandle* m_Ship = nullptr;
    CHandle* m_Second = nullptr;
    CHandle* m_Enemy = nullptr;
};

// Puts a pending order into the bar by hand and sends click 120, so the hit kind alone decides
// what happens. 78 is 64+8+4+2 and has bits 3 and 6, 14 is 8+4+2 and lacks bit 6, and 70 is 64+4+2
// and lacks bit 3.
TEST_F(ToolBarOrdersTest, ARightClickGivesTheOrderOfTheHitKindAtTheMouseOrTheMinimapsPosition)
{
    World()->GetOrderDefinitions().Register(ShipOrder(4, 7));
    World()->SelectByHID(m_Ship->m_ID);
    World()->SelectByHID(m_Second->m_ID);
    struct SCase {
        const char* what;
        int32 hitKind;
        std::vector<int32> block;
        int32 commands;
        int64 x, y;
    };
    // Far from the 7 and 9 in the click blocks, so a target of 400000, 500000 can only have come
    // from the world's mouse position. In the minimap case the third parameter 1 marks the first
    // two as a world position, and they are used instead.
    SetMouse(400000, 500000);
    for (const SCase& c : std::vector<SCase>{
             {"bit 3 and 6: the mouse position", 78, {120, 7, 9}, 2, 400000, 500000},
             {"the minimap hands a world position", 78, {120, -4096, 8192, 1}, 2, -4096, 8192},
             {"without bit 6 the target is only stored", 14, {120, 7, 9}, 0, 400000, 500000},
             {"without bit 3 nothing", 70, {120, 7, 9}, 0, -1, -1},
         }) {
        const COrderDefinition* definition = nullptr;
        ASSERT_TRUE(World()->GetOrderDefinition(4, definition));
        // Cleared for each case, so that the count below covers this click alone.
        m_MainControl.m_Commands.clear();
        COrderRequest order;
        // -1 marks a target that was never written. The case without bit 3 expects it to be still
        // there after the click.
        order.m_TargetX = -1;
        order.m_TargetY = -1;
        order.m_HitKind = c.hitKind;
        order.m_OrderType = 4;
        order.m_Definition = definition;
        Bar().SetOrder(order);
        Notify(c.block);
        const auto patrol = Commands(kPatrolPoint);
        // An assertion, not an expectation: patrol[0] and patrol[1] are read below and must exist.
        ASSERT_EQ(static_cast<int32>(patrol.size()), c.commands) << c.what;
        EXPECT_EQ(Bar().GetOrder().m_TargetX, c.x) << c.what;
        EXPECT_EQ(Bar().GetOrder().m_TargetY, c.y) << c.what;
        if (c.commands == 2) {
            // One command goes out per selected ship. Its parameters are the subject, the leading
            // subject and the position, so for the first ship the same id stands twice.
            EXPECT_EQ(patrol[0], (std::vector<int32>{kPatrolPoint, 4, m_Ship->m_ID, m_Ship->m_ID,
                                                     static_cast<int32>(c.x), static_cast<int32>(c.y)}))
                << c.what;
            EXPECT_EQ(patrol[1][2], m_Second->m_ID) << c.what;
            EXPECT_EQ(patrol[1][3], m_Ship->m_ID) << "the first subject leads: " << c.what;
        }
    }
}

TEST_F(ToolBarOrdersTest, TheMoveOrderDropsTheSameClickWithinHalfATileAndASecond)
{
    World()->GetOrderDefinitions().Register(ShipOrder(7, 7));
    World()->SelectByHID(m_Ship->m_ID);
    // A whole click: 130 resolves the position under the mouse to the pending order, 120 issues
    // it. The mouse has to be set first, because both steps work from the world's mouse position
    // and not from the 5, 5 in the blocks. A failed assertion in here leaves the lambda, not the
    // test.
    const auto click = [&](int64 x, int64 z) {
        SetMouse(x, z);
        Notify({130, 5, 5});
        ASSERT_EQ(Bar().GetOrder().m_HitKind, COrderDefinitions::kPositionHit);
        Notify({120, 5, 5});
    };
    // Counts the moves since the test began, as the commands are not cleared between clicks. A
    // dropped click therefore shows as an unchanged number.
    const auto moves = [&] { return Commands(CGUIOrder::kGroupMove).size(); };
    click(100000, 100000);
    ASSERT_EQ(moves(), 1u);
    EXPECT_EQ(Commands(CGUIOrder::kGroupMove)[0],
              (std::vector<int32>{CGUIOrder::kGroupMove, 4, 100000, 100000, 1, m_Ship->m_ID}));
    EXPECT_EQ(Bar().GetLastOrderX(), 100000);
    // 0.4 tiles off within the second: the same click.
    click(100000 + 1638, 100000);
    // 1638 / 4096 is just under 0.4 tiles, below the limit of half a tile.
    EXPECT_EQ(moves(), 1u);
    // 0.6 tiles off: a new order.
    click(100000 + 2458, 100000);
    // The distance is taken from the last order given, not from the last click. 102458 lies 2458
    // units from the order at 100000 but only 820 from the dropped click at 101638, so measuring
    // from the latter would have dropped this one too.
    EXPECT_EQ(moves(), 2u);
    // The same place after more than a second: a new order.
    AdvanceTime(1100);
    // The distance to the last order is now 0, so the elapsed time alone makes this a new order.
    click(100000 + 2458, 100000);
    EXPECT_EQ(moves(), 3u);
    // Exactly at the distance within the time: dropped.
    click(100000 + 2458 + 2048, 100000);
    // 104606 - 102458 = 2048, exactly half a tile. The limit belongs to the dropped range, so a
    // strict comparison would give a fourth move here.
    EXPECT_EQ(moves(), 3u);
}

TEST_F(ToolBarOrdersTest, WithoutASelectionTheQuickAccessLabelShowsCentredOnlyWithTheOptionAndTheHUD)
{
    auto* label = new CGUIWndFrame("QUICK_ACCESS_LABEL");
    m_GUI.GetDesktop()->AddChild(label);
    label->SetRect(0, 0, 100, 40);
    label->SetVisible(false, false, true);
    // Holds the option that each case sets below, so it has to live as long as the loop.
    CPlayerProfiles profiles(nullptr);
    struct SCase {
        bool option;
        bool hud;
        bool shown;
    };
    // Either condition alone leaves the label hidden; it takes the option and the HUD together.
    for (const SCase& c : std::vector<SCase>{{false, true, false}, {true, false, false}, {true, true, true}}) {
        // Hidden and put back to its 100 by 40 rectangle for each case, since a click that shows
        // the label also moves it.
        label->SetVisible(false, false, true);
        label->SetRect(0, 0, 100, 40);
        profiles.m_CurrentProfileID = 0;
        profiles.m_Profiles[0].m_Options[2] = c.option ? 1 : 0;
        Bar().SetHUDEnabled(c.hud);
        Notify({120, 500, 300});
        EXPECT_EQ(label->IsVisible(false), c.shown) << c.option << c.hud;
        if (c.shown) {
            // The label keeps its size and is centred on the click at 500, 300: half of 100 on
            // either side gives 450 to 550, half of 40 gives 280 to 320.
            const RECT rect = label->GetRect(false);
            EXPECT_EQ(rect.left, 450);
            EXPECT_EQ(rect.top, 280);
            EXPECT_EQ(rect.right, 550);
            EXPECT_EQ(rect.bottom, 320);
        }
    }
}

// The selection holds three objects and one of them is left as a subject. The first ship is held,
// and the warehouse does not match the order's GUID filter.
TEST_F(ToolBarOrdersTest, IssueOrderSkipsHeldObjectsAndObjectsTheFilterRefuses)
{
    World()->GetOrderDefinitions().Register(ShipOrder(3, 0));
    CHandle* warehouse = Object(Warehouse(1, 0));
    World()->SelectByHID(m_Ship->m_ID);
    World()->SelectByHID(warehouse->m_ID);
    World()->SelectByHID(m_Second->m_ID);
    // Held after it was selected, so the ship is still part of the selection and has to be left
    // out when the order is issued.
    m_Ship->SetHeld(true);
    // Stands in for the mouse being over the enemy ship. Notification 130 takes the hovered object
    // from this field, not from the 5, 5 in the block.
    m_Engine->m_HoverHID = m_Enemy->m_ID;
    Notify({130, 5, 5});
    ASSERT_EQ(Bar().GetOrder().m_HitKind, COrderDefinitions::kObjectHit);
    EXPECT_EQ(Bar().GetOrder().m_TargetHID, m_Enemy->m_ID);
    Bar().IssueOrder();
    EXPECT_EQ(Bar().GetGUIOrder()->GetSubjects(), (std::vector<int32>{m_Second->m_ID}))
        << "the held ship and the warehouse are not subjects";
    // The parameters are the subject and the target object, with no position, unlike the patrol
    // command.
    EXPECT_EQ(Commands(0x50000020), (std::vector<std::vector<int32>>{{0x50000020, 2, m_Second->m_ID, m_Enemy->m_ID}}));
}

// Walks through the pointers from the weakest case to the strongest: 1 over empty ground, 2 over
// an object without an order, the order's own pointer, and its moving form. Each step changes one
// thing and sends 130 again, because the pointer is chosen on that notification.
TEST_F(ToolBarOrdersTest, TheWorldPointerIsTheObjectsTheOrdersOrTheMovingOne)
{
    CGUIWndIngameMenu* world = static_cast<CGUIWndIngameMenu*>(Bar().GetWorldWindow());
    Notify({130, 5, 5});
    EXPECT_EQ(world->GetWorldPointer(), 1) << "nothing under the mouse, no selection";
    m_Engine->m_HoverHID = m_Enemy->m_ID;
    Notify({130, 5, 5});
    EXPECT_EQ(world->GetWorldPointer(), 2) << "an object, no order";
    EXPECT_EQ(Bar().GetOrder().m_HitKind, 0);
    COrderDefinition attack = ShipOrder(2, 0);
    // Replaces the 22 that ShipOrder derives for type 2, because 12 is the pointer that turns into
    // 13 for a moving ship.
    attack.m_ObjectPointer = 12;
    World()->GetOrderDefinitions().Register(attack);
    World()->SelectByHID(m_Ship->m_ID);
    Notify({130, 5, 5});
    EXPECT_EQ(world->GetWorldPointer(), 12) << "the order's own pointer";
    // A selected ship under way: 12 becomes 13.
    auto* walking = WalkingOf(m_Ship);
    ASSERT_NE(walking, nullptr);
    CFixedVector3 to = m_Ship->m_Position;
    // Six tiles along x, far enough that the ship is still on its way after the three ticks below.
    // Had it arrived, the pointer would stay 12; the IsMoving assertion guards that.
    to.m_x += 6 * 4096;
    ASSERT_TRUE(walking->MoveTo(to.m_x, to.m_z));
    for (int32 i = 0; i < 3; ++i)
        World()->Tick();
    ASSERT_TRUE(walking->IsMoving());
    Notify({130, 5, 5});
    EXPECT_EQ(world->GetWorldPointer(), 13);
}

// Choosing an order while a mode runs either ends the mode or replaces its order. Type 5 over a
// running 4 ends it, but 4 over a running 5 does not: the second leaves the window shown with type
// 4. The pair 2 and 3 shows the plain replacement.
TEST_F(ToolBarOrdersTest, TheSameTypeTypeMinusOneOrAShipOrderOverThePatrolEndTheTargetMode)
{
    struct SCase {
        int32 running;
        int32 chosen;
        bool ends;
    };
    for (const SCase& c : std::vector<SCase>{{2, 2, true}, {2, -1, true}, {4, 5, true}, {5, 4, false}, {2, 3, false}}) {
        Bar().StartTargetMode(c.running, -1, nullptr, 0, 0);
        ASSERT_TRUE(Bar().GetSetTargetWnd()->IsShown());
        Bar().ToggleTargetMode(c.chosen, nullptr);
        EXPECT_EQ(Bar().GetSetTargetWnd()->IsShown(), !c.ends) << c.running << " " << c.chosen;
        // A first order type of -1 means that no mode runs.
        EXPECT_EQ(Bar().GetSetTargetWnd()->GetFirstOrderType(), c.ends ? -1 : c.chosen);
        // Closes the modes that were replaced rather than ended, so the next case starts from
        // none. Where the mode is already over, the call returns false and changes nothing the
        // test relies on.
        Bar().EndTargetMode();
    }
    EXPECT_FALSE(Bar().EndTargetMode()) << "no mode runs";
    Bar().StartTargetMode(2, 3, nullptr, 0, 0);
    // Starting a mode hangs the target window below the world window.
    EXPECT_EQ(Bar().GetSetTargetWnd()->GetParent(), Bar().GetWorldWindow());
    EXPECT_EQ(Bar().GetSetTargetWnd()->GetSecondOrderType(), 3);
    EXPECT_TRUE(Bar().EndTargetMode());
}

// Plays the target window's answer instead of a click. The words after 380 are the hit kind, the
// order type, the target object (0 for a position), x and y, a word that is 0 here, and the mode's
// extra value.
TEST_F(ToolBarOrdersTest, TheChosenTargetIssuesTheOrderAndAMoveBecomesTheLastOrder)
{
    World()->GetOrderDefinitions().Register(ShipOrder(7, 7));
    World()->SelectByHID(m_Ship->m_ID);
    Bar().StartTargetMode(7, -1, nullptr, 0, 0);
    // Moves the game clock on, so the time stored with the last order is that of the pick and not
    // of the start of the test.
    AdvanceTime(500);
    Notify({380, 78, 7, 0, -8192, 12288, 0, 0});
    // The block carries 32-bit words and the target is wider. Without sign extension -8192 would
    // arrive as 4294959104.
    EXPECT_EQ(Bar().GetOrder().m_TargetX, -8192) << "sign-extended";
    // A move given through the target mode is remembered like a clicked one, with its position and
    // time. Those are the values a following click is compared with.
    EXPECT_EQ(Bar().GetLastOrderX(), -8192);
    EXPECT_EQ(Bar().GetLastOrderY(), 12288);
    EXPECT_EQ(Bar().GetLastOrderTime(), World()->GetGameTime());
    EXPECT_EQ(Commands(CGUIOrder::kGroupMove),
              (std::vector<std::vector<int32>>{{CGUIOrder::kGroupMove, 4, -8192, 12288, 1, m_Ship->m_ID}}));
}

// The search runs across both orders before it goes deeper: the first pointer of each, then the
// second pointer of each, then the first order's default. In the second case the second order's 41
// wins although the first order's 32 would hold as well.
TEST_F(ToolBarOrdersTest, TheTargetPointerTakesFirstPointersThenSecondPointersThenTheDefault)
{
    // Condition 3 is one the world does not know to hold; 7 holds.
    const auto make = [](int32 c1, int32 p1, int32 c2, int32 p2, int32 d) {
        COrderDefinition definition;
        definition.m_FirstCondition = c1;
        definition.m_FirstPointer = p1;
        definition.m_SecondCondition = c2;
        definition.m_SecondPointer = p2;
        definition.m_DefaultPointer = d;
        return definition;
    };
    struct SCase {
        const char* what;
        COrderDefinition first;
        bool hasSecond;
        COrderDefinition second;
        bool highlight;
        int32 pointer;
    };
    const CFixedVector3 mouse;
    // A condition of 0 means opposite things in the two places: a first pointer with condition 0
    // is skipped, a second pointer with condition 0 is taken. A pointer of 0 is passed over even
    // when its condition holds, as in the third case.
    for (const SCase& c : std::vector<SCase>{
             {"the first order's first pointer", make(7, 31, 7, 32, 33), true, make(7, 41, 7, 42, 43), false, 31},
             {"a first condition 0 is not tested", make(0, 31, 7, 32, 33), true, make(7, 41, 7, 42, 43), false, 41},
             {"the first pointer 0 falls through", make(7, 0, 7, 32, 33), false, {}, false, 32},
             {"the second order's second pointer", make(3, 31, 3, 32, 33), true, make(3, 41, 7, 42, 43), false, 42},
             {"the default", make(3, 31, 3, 32, 33), true, make(3, 41, 3, 42, 43), false, 33},
             {"with a highlight the first order's first pointer waits", make(3, 31, 7, 32, 33), true,
              make(7, 41, 7, 42, 43), true, 41},
             {"with a highlight and no hit the second pointers", make(3, 31, 7, 32, 33), true, make(3, 41, 3, 42, 43),
              true, 32},
             {"a second condition 0 holds", make(3, 31, 0, 32, 33), false, {}, false, 32},
         }) {
        // A missing second order is passed as null. The empty definition in those rows is a filler
        // and never reaches the function.
        EXPECT_EQ(CQuorToolBar::ChooseTargetPointer(*World(), mouse, &c.first, c.hasSecond ? &c.second : nullptr,
                                                    c.highlight),
                  c.pointer)
            << c.what;
    }
}

} // namespace

// Orders read from the game's file form with a target group aim at other
// players' objects of that group only; the player's own objects and those
// of other groups leave the move order.
TEST_F(ToolBarOrdersTest, ReadOrdersWithATargetGroupAimAtOtherPlayersObjectsOfThatGroupOnly)
{
    // A writable array, because mkdtemp replaces the X characters in place. The unique folder
    // keeps test runs in parallel from sharing a file.
    char folder[] = "/tmp/quor_orders_XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/Orders.xml";
    {
        // The block around the stream closes it, and so flushes the text to disk, before Load
        // opens the file.
        std::ofstream out(file);
        out << "<Orders>"
               "<Order><OrderType>2</OrderType><Group>Ship</Group><TargetGroup>Ship</TargetGroup></Order>"
               "<Order><OrderType>6</OrderType><Group>Ship</Group><TargetGroup>Warehouse</TargetGroup></Order>"
               "<Order><OrderType>7</OrderType><Group>Ship</Group><PositionCondition>7</PositionCondition></Order>"
               "</Orders>";
    }
    COrderDefinitions& orders = World()->GetOrderDefinitions();
    // The player's id goes in with the file because a target group means the objects of the
    // others, and that depends on who is playing.
    const bool loaded = orders.Load(file.c_str(), m_Engine->m_CurPlayerID);
    // Removed before the assertion, so the folder goes away even when loading failed.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(loaded);
    World()->SelectByHID(m_Ship->m_ID);
    struct SCase {
        const char* what;
        int32 hovered;
        int32 kind;
        int32 type;
    };
    // Attack and trade find their target by group and owner. The own ship and the own Kontor fail
    // on the owner, which leaves type 7: it names no target group but has a position condition, so
    // it gives a position hit.
    const SCase cases[] = {
        {"another player's ship is attacked", m_Enemy->m_ID, COrderDefinitions::kObjectHit, 2},
        {"another player's Kontor is traded with", Warehouse(2, 1), COrderDefinitions::kObjectHit, 6},
        {"an own ship is no target of the move read without a target group: its position is",
         m_Second->m_ID, COrderDefinitions::kPositionHit, 7},
        {"the own Kontor is no target: the position", Warehouse(1, 0), COrderDefinitions::kPositionHit, 7},
    };
    for (const SCase& c : cases) {
        SOrderHit hit;
        ASSERT_TRUE(World()->ResolveHoverAction(c.hovered, hit)) << c.what;
        EXPECT_EQ(hit.m_OrderType, c.type) << c.what;
        if (c.kind == -1)
            continue;
        EXPECT_EQ(hit.m_HitKind, c.kind) << c.what;
        // A position hit must carry target 0, even though an object was under the mouse.
        EXPECT_EQ(hit.m_TargetHID, c.kind == COrderDefinitions::kObjectHit ? c.hovered : 0) << c.what;
    }
}

// The bundled order definitions: a right click with a troop selected attacks
// another player's military object and moves onto the own tower's ground;
// the orders that a menu's button starts (support, the ranged, wall and
// miner attacks, the patrol, an item used on a ship, relocation, camp and
// assembly point) are found
// for their target modes but never taken by a right click.
TEST_F(ToolBarOrdersTest, TheBundledOrdersAttackAnotherPlayersMilitaryObjectsAndKeepTheButtonsOrdersForTheirModes)
{
    // The ids are those of objects in the bundled data, which is loaded below in place of
    // hand-made definitions.
    constexpr int32 kTroop = 109301;
    constexpr int32 kTower = 109200;
    COrderDefinitions& orders = World()->GetOrderDefinitions();
    const std::string file = std::string(QUOR_GAME_DIR) + "/" + COrderDefinitions::kFile;
    ASSERT_TRUE(orders.Load(file.c_str(), m_Engine->m_CurPlayerID));
    CHandle* troop = MakeNear(kTroop, 0, Warehouse(1, 0), 4, 4);
    CHandle* ownTower = MakeNear(kTower, 0, Warehouse(1, 0), 8, 4);
    CHandle* enemyTower = MakeNear(kTower, 1, Warehouse(2, 1), 4, 4);
    ASSERT_TRUE(troop && ownTower && enemyTower);
    World()->SelectByHID(troop->m_ID);
    SOrderHit hit;
    // The right click's resolution is asked directly, without the tool bar.
    ASSERT_TRUE(World()->ResolveContextAction(enemyTower->m_ID, hit));
    EXPECT_EQ(hit.m_OrderType, 9);
    EXPECT_EQ(hit.m_HitKind, COrderDefinitions::kObjectHit);
    EXPECT_EQ(hit.m_TargetHID, enemyTower->m_ID);
    // The same tower type gives attack for player 1's and move for the own, so the owner decides
    // here and not the kind of object. The hit is reused, so the move has to overwrite the
    // attack's values.
    ASSERT_TRUE(World()->ResolveContextAction(ownTower->m_ID, hit));
    EXPECT_EQ(hit.m_OrderType, 7);
    EXPECT_EQ(hit.m_HitKind, COrderDefinitions::kPositionHit);
    // These types must still be found by number, as the target modes look them up that way, but
    // carry the flag that keeps them out of right clicks. The types 2, 7 and 9 are missing because
    // right clicks in this test do give them.
    for (const int32 type : {4, 5, 8, 10, 11, 12, 13, 14, 15, 16, 17}) {
        const COrderDefinition* definition = nullptr;
        ASSERT_TRUE(World()->GetOrderDefinition(type, definition)) << type;
        EXPECT_TRUE(definition->m_Exclusive) << type;
    }
    // The warship's right click on the enemy is still its attack.
    constexpr int32 kWarship = 110000;
    CHandle* warship = MakeNear(kWarship, 0, Warehouse(1, 0), 12, 8);
    ASSERT_NE(warship, nullptr);
    // The troop has to leave the selection first, or the result would not be the warship's alone.
    World()->ClearSelection();
    World()->SelectByHID(warship->m_ID);
    ASSERT_TRUE(World()->ResolveContextAction(m_Enemy->m_ID, hit));
    EXPECT_EQ(hit.m_OrderType, 2);
}

// The target mode of an attack picks another player's object, which the
// order's target group names, and not the own objects that take the order.
TEST_F(ToolBarOrdersTest, TheAttacksTargetModePicksTheOtherPlayersShipNotTheOwn)
{
    // The object filter says who may carry out the order, and it matches the own ships too. The
    // target filter set below says what the order may aim at.
    COrderDefinition attack = ShipOrder(2, 0);
    auto targets = std::make_shared<CMatchInfo>();
    targets->m_MatchFlags = MATCH_GUID | MATCH_NOT_OWNER;
    targets->m_MatchGUID = kShip;
    // Together with MATCH_NOT_OWNER this field holds the player whose objects are refused, despite
    // its name.
    targets->m_MatchIslandID = m_Engine->m_CurPlayerID;
    attack.m_TargetFilter = targets;
    World()->GetOrderDefinitions().Register(attack);
    World()->SelectByHID(m_Ship->m_ID);
    Bar().StartTargetMode(2, -1, nullptr, 0, 0);
    CGUIWndSetTarget* target = Bar().GetSetTargetWnd();
    ASSERT_NE(target, nullptr);
    // 9 is the hit for an accepted object and 0 means none. The enemy comes first, so the 0 for
    // the own ship also shows that moving on clears the earlier hit.
    for (const auto& [hovered, hit] : {std::pair {m_Enemy, 9}, {m_Second, 0}}) {
        m_Engine->m_HoverHID = hovered->m_ID;
        target->OnMouseMove(POINT {10, 10});
        EXPECT_EQ(target->GetFirstHit(), hit) << hovered->m_ID;
    }
}

// An exclusive order read from the file form (an item's target, such as the
// boarding hooks' ship to board) is never what lies under the mouse gives;
// in its target mode it aims at other players' objects of its target group
// only, and the pick uses the item of the mode's slot on the target.
TEST_F(ToolBarOrdersTest, AnExclusiveOrderComesOnlyFromItsTargetModeWhichAimsAtItsTargetGroup)
{
    constexpr int32 kBoardMode = 14;
    constexpr int32 kUseItem = 0x50000012;
    constexpr int32 kSlot = 1;
    char folder[] = "/tmp/quor_orders_XXXXXX";
    // The temporary file is handled as in the other file test: written in its own block, loaded,
    // then removed before the result is asserted.
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/Orders.xml";
    {
        std::ofstream out(file);
        out << "<Orders><Order><OrderType>14</OrderType><Group>Ship</Group><TargetGroup>Ship</TargetGroup>"
               "<ObjectPointer>2</ObjectPointer><ModeExclusive>1</ModeExclusive></Order></Orders>";
    }
    const bool loaded = World()->GetOrderDefinitions().Load(file.c_str(), m_Engine->m_CurPlayerID);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(loaded);
    World()->SelectByHID(m_Ship->m_ID);
    SOrderHit hit;
    // The selection and the hovered ship both fit this order's groups, so the exclusive flag is
    // what makes the resolution fail.
    EXPECT_FALSE(World()->ResolveHoverAction(m_Enemy->m_ID, hit)) << "the hover gives no exclusive order";

    struct SCase {
        const char* what;
        CHandle* hovered;
        bool target;
    };
    for (const SCase& c : {SCase {"an own ship is no target", m_Second, false},
                           SCase {"another player's ship is", m_Enemy, true}}) {
        m_MainControl.m_Commands.clear();
        // The last argument is the item's slot. The window keeps it as its extra value, and it
        // travels back with the pick in the last word of 380.
        Bar().StartTargetMode(kBoardMode, -1, nullptr, 0, kSlot);
        CGUIWndSetTarget* target = Bar().GetSetTargetWnd();
        ASSERT_EQ(target->GetFirstOrderType(), kBoardMode) << c.what;
        m_Engine->m_HoverHID = c.hovered->m_ID;
        target->OnMouseMove(POINT {5, 5});
        EXPECT_EQ(target->GetFirstHit(), c.target ? 9 : 0) << c.what;
        // The found object has to be 0 over the own ship, so a refused object cannot reach the
        // tool bar through this value.
        EXPECT_EQ(target->GetFoundHID(), c.target ? c.hovered->m_ID : 0) << c.what;
        // What the window's left click sends the tool bar.
        if (c.target)
            Notify({380, target->GetFirstHit(), kBoardMode, target->GetFoundHID(), 0, 0, 0, target->GetExtraValue()});
        else
            Notify({381});
        const auto uses = Commands(kUseItem);
        if (c.target) {
            // The parameters are the user of the item, its slot and the target. The slot 1 is the
            // one given to StartTargetMode, so this checks the whole way through the window.
            EXPECT_EQ(uses, (std::vector<std::vector<int32>> {{kUseItem, 3, m_Ship->m_ID, kSlot, m_Enemy->m_ID}}))
                << c.what;
        } else {
            EXPECT_TRUE(uses.empty()) << c.what;
        }
        // Both answers end the mode, the pick as well as the cancel, which lets the next case
        // start a fresh one.
        EXPECT_EQ(target->GetFirstOrderType(), -1) << c.what << ": the mode ends";
    }
}
