// Console lines through the dispatcher tree of a game on the bundled map:
// what the game node ("/game") and the world manager's node ("/game/wm")
// change, post on the game-command path and answer.
#include "TradeRouteSupport.h"

#include "Game/CombatInfoOverlay.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/SelectionGroupManager.h"
#include "Game/ThirdMessageList.h"
#include "app/DispatcherGameEngine.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUpgrade.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/IngameMenus.h"
#include "menus/InGameListeners.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "platform/Clock.h"
#include "tests/menus/InGameCreatorsGuard.h"
#include "tests/platform/ManualClock.h"
#include "menus/MiniMapWrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32 kWheatFarm = 103001;

// What the building placement window tells its listeners.
class CHeardBlocks : public CGUIListener
{
public:
    CHeardBlocks() : CGUIListener(0) {}
    int32 OnNotification(const int32* block) override
    {
        m_Blocks.emplace_back(block, block + 2 + block[1]);
        return 1;
    }
    std::vector<std::vector<int32>> m_Blocks;
};

class ConsoleGameNodeTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        // The program's creators: the engine makes its tool bar.
        InstallInGameCreators();
        CTradeRouteGameTest::SetUp();
        CHandle* own = MakeNear(kHouse, 0, Warehouse(1, 0), -6, -6);
        CHandle* foreign = MakeNear(kHouse, 1, Warehouse(2, 1), -6, -6);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(foreign, nullptr);
        ASSERT_TRUE(own->HasProperty(PROPERTYTYPE_RESIDENCEBUILDING));
        m_OwnHouse = own->m_ID;
        m_ForeignHouse = foreign->m_ID;
        ASSERT_EQ(m_Engine->m_CurPlayerID, 0);
        ASSERT_NE(m_Engine->GetToolBar(), nullptr);
    }
    void TearDown() override
    {
        g_SubtitlesSwitch = false;
        CTradeRouteGameTest::TearDown();
        QuorTest::ClearInGameCreators();
    }

    // As the console queues a line: without its leading "/".
    std::string Line(const char* line)
    {
        m_Root.Enqueue(line[0] == '/' ? line + 1 : line);
        return m_Root.ProcessQueue().GetString();
    }
    void Select(std::initializer_list<int32> hids)
    {
        World()->ClearSelection();
        for (int32 hid : hids)
            World()->SelectByHID(hid);
    }
    CQuorToolBar& ToolBar() { return *m_Engine->GetToolBar(); }
    std::vector<std::vector<int32>>& Posted() { return m_MainControl.m_Commands; }

    int32 m_OwnHouse = 0;
    int32 m_ForeignHouse = 0;
    // The group recall's interval runs on this clock, not the machine's.
    CManualClock m_Clock {50000};
    Platform::CScopedClock m_ClockScope {&m_Clock};
};
} // namespace

// With an own house selected the turn goes onto the game-command path;
// otherwise the building placement turns, and only while it is shown.
TEST_F(ConsoleGameNodeTest, DispatcherGameEngineRotatePostsTheTurnOfAnOwnHouse)
{
    struct SCase {
        const char* m_Line;
        int32 m_Direction;
    };
    const SCase cases[] = {{"/game/rotate(5)", 1},     {"/game/rotate(0)", 2},   {"/game/rotate(-3)", 2},
                           {"/game/Rotate(1)", 1},     {"/game/changevariation", 0}};
    for (const SCase& c : cases) {
        Select({m_OwnHouse});
        Posted().clear();
        EXPECT_EQ(Line(c.m_Line), "ok") << c.m_Line;
        EXPECT_EQ(Posted(), (std::vector<std::vector<int32>>{{OBJECTCMD_ROTATE, 2, m_OwnHouse, c.m_Direction}}))
            << c.m_Line;
    }
    // The house turns only when the command comes back at a tick.
    EXPECT_EQ(Object(m_OwnHouse)->m_Direction, 0);

    // A foreign house or none: the placement window, only while it or the
    // street placement is shown.
    Posted().clear();
    CHeardBlocks heard;
    CGUIWndSetBuilding* building = ToolBar().GetSetBuildingWnd();
    building->AttachListener(&heard);
    Select({m_ForeignHouse});
    EXPECT_EQ(Line("/game/rotate(1)"), "ok");
    EXPECT_EQ(Line("/game/changevariation"), "ok");
    EXPECT_TRUE(heard.m_Blocks.empty()) << "nothing is placed";
    ToolBar().GetSetStreetWnd()->Show(true);
    EXPECT_EQ(Line("/game/rotate(1)"), "ok");
    ToolBar().GetSetStreetWnd()->Show(false);
    World()->ClearSelection();
    building->Show(true);
    EXPECT_EQ(Line("/game/rotate(-2)"), "ok");
    EXPECT_EQ(Line("/game/changevariation"), "ok");
    building->DetachListener(&heard);
    building->Show(false);
    EXPECT_EQ(heard.m_Blocks, (std::vector<std::vector<int32>>{{409, 1, 1}, {409, 1, -2}, {410, 0}}));
    EXPECT_TRUE(Posted().empty());
}

TEST_F(ConsoleGameNodeTest, DispatcherGameEngineSubtitlesFlipAndSayWhichWay)
{
    for (const bool start : {false, true}) {
        g_SubtitlesSwitch = start;
        m_Engine->GetThirdMessageList()->m_UpdateGUI = false;
        const std::string first = start ? "Subtitles turned off" : "Subtitles turned on";
        const std::string second = start ? "Subtitles turned on" : "Subtitles turned off";
        EXPECT_EQ(Line("/game/togglesubtitles"), first);
        EXPECT_EQ(g_SubtitlesSwitch, !start);
        EXPECT_TRUE(m_Engine->GetThirdMessageList()->m_UpdateGUI);
        EXPECT_EQ(Line("/game/ToggleSubtitles"), second);
        EXPECT_EQ(g_SubtitlesSwitch, start);
    }
}

TEST_F(ConsoleGameNodeTest, DispatcherGameEngineMenusAndTheirReplies)
{
    // The menus are the GUI's own windows, hidden at the start.
    std::vector<std::unique_ptr<CGUIWndFrame>> windows;
    for (const char* name : {"DIPLOMACYMENU", "DIPLOMACY_TRIBUTE_OFFER_AMOUNT_PANEL", "STRATEGYMAP", "CULTURE_MENU",
                             "QUESTMENU", "BUILDMENU"}) {
        windows.push_back(std::make_unique<CGUIWndFrame>(name));
        windows.back()->SetVisible(false, false, true);
    }
    const auto visible = [](const char* name) {
        const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
        return window != nullptr && window->IsVisible(false);
    };
    // Two shown messages of the third parties, one of the tribute panels.
    CThirdMessageList* messages = m_Engine->GetThirdMessageList();
    for (const int32 trigger : {IngameMenus::kTributeTrigger, IngameMenus::kTributeTrigger + 1}) {
        CThirdMessage message;
        message.m_PlayerID = 3;
        message.m_Text = 1;
        message.m_ThirdPartyTrigger = trigger;
        messages->AddMessage(message, false);
    }
    ASSERT_EQ(messages->GetMessageCount(), 2);

    // The argument of the diplomacy menu is never read but must be there.
    EXPECT_EQ(Line("/game/showdiplomacymenu").find("Fehler in der Parameterliste"), 0u);
    EXPECT_FALSE(visible("DIPLOMACYMENU"));
    messages->m_SelectedPlayerID = 3;
    windows[1]->SetVisible(true, false, true);
    EXPECT_EQ(Line("/game/showdiplomacymenu(0)"), "ok");
    EXPECT_TRUE(visible("DIPLOMACYMENU"));
    EXPECT_TRUE(ToolBar().IsWindowShown("DIPLOMACYMENU"));
    EXPECT_TRUE(visible("DIPLOMACY_TRIBUTE_OFFER_AMOUNT_PANEL")) << "opening keeps the panels";
    EXPECT_EQ(messages->m_SelectedPlayerID, 3);
    EXPECT_EQ(messages->GetMessageCount(), 2);
    EXPECT_EQ(Line("/game/showdiplomacymenu(7)"), "ok");
    EXPECT_FALSE(visible("DIPLOMACYMENU"));
    EXPECT_FALSE(visible("DIPLOMACY_TRIBUTE_OFFER_AMOUNT_PANEL"));
    EXPECT_EQ(messages->m_SelectedPlayerID, -1);
    ASSERT_EQ(messages->GetMessageCount(), 1) << "the tribute message closes with its panels";
    EXPECT_EQ(messages->GetMessageAt(0)->m_ThirdPartyTrigger, IngameMenus::kTributeTrigger + 1);

    // Each toggle clears the selection and closes the pop-up panels first.
    struct SMenu {
        const char* m_Line;
        const char* m_Window;
    };
    const SMenu menus[] = {{"/game/showstrategymap", "STRATEGYMAP"},
                           {"/game/showresearchmenu", "CULTURE_MENU"},
                           {"/game/showlog", "QUESTMENU"}};
    for (const SMenu& menu : menus) {
        Select({m_OwnHouse});
        const int32 closed = ToolBar().GetClosedPanels();
        EXPECT_EQ(Line(menu.m_Line), "ok");
        EXPECT_TRUE(visible(menu.m_Window)) << menu.m_Line;
        EXPECT_TRUE(World()->GetSelection().empty()) << menu.m_Line;
        EXPECT_EQ(ToolBar().GetClosedPanels(), closed + 1) << menu.m_Line;
        EXPECT_EQ(Line(menu.m_Line), "ok");
        EXPECT_FALSE(visible(menu.m_Window)) << menu.m_Line;
    }

    // Player 0 owns objects on the map, so the build menu opens and closes.
    EXPECT_EQ(Line("/game/showbuildmenu"), "ok");
    EXPECT_TRUE(visible("BUILDMENU"));
    EXPECT_EQ(Line("/game/showbuildmenu"), "ok");
    EXPECT_FALSE(visible("BUILDMENU"));
    // A menu the GUI does not have stays hidden.
    windows.clear();
    EXPECT_EQ(Line("/game/showlog"), "ok");
    EXPECT_FALSE(ToolBar().IsWindowShown("QUESTMENU"));

    EXPECT_EQ(Line("/game/resetmenus"), "ok");
    EXPECT_EQ(Line("/game/togglepostcardview"), "Ok");
    EXPECT_TRUE(m_Engine->IsPostcardView());
    // While the end-game screen is shown the view stays.
    m_MainControl.m_ShownWindow = "ENDGAME_SCREEN";
    EXPECT_EQ(Line("/game/togglepostcardview"), "Ok");
    EXPECT_TRUE(m_Engine->IsPostcardView());
    m_MainControl.m_ShownWindow.clear();
    EXPECT_EQ(Line("/game/camtonorth"), "ok");
    EXPECT_TRUE(m_Engine->IsCameraNorthRequested());

    {
        CHeardBlocks heard;
        ToolBar().GetSetBuildingWnd()->AttachListener(&heard);
        EXPECT_EQ(Line("/game/startremovemode"), "ok");
        ToolBar().GetSetBuildingWnd()->DetachListener(&heard);
        EXPECT_EQ(heard.m_Blocks, (std::vector<std::vector<int32>>{{401, 0}}));
        EXPECT_TRUE(ToolBar().GetSetBuildingWnd()->IsShown());
    }
    EXPECT_EQ(Line("/game/startstreetmode"), "ok");
    EXPECT_EQ(ToolBar().GetSetStreetWnd()->GetGUID(), 10);
    EXPECT_EQ(Line("/game/startpipettemode"), "ok");
    EXPECT_TRUE(CGUIListenerHelper::GetInstance().IsPipetteMode(m_Engine.get()));
    EXPECT_TRUE(ToolBar().GetPipetteWnd()->IsShown());
    CGUIListenerHelper::GetInstance().EndPipetteMode(m_Engine.get());
    EXPECT_FALSE(ToolBar().GetPipetteWnd()->IsShown());
    // The combat overlay's show-all mode flips.
    EXPECT_EQ(Line("/game/togglemilitaryinfomode"), "ok");
    EXPECT_TRUE(m_Engine->GetCombatInfoOverlay()->IsShowAll());
    EXPECT_EQ(Line("/game/togglemilitaryinfomode"), "ok");
    EXPECT_FALSE(m_Engine->GetCombatInfoOverlay()->IsShowAll());

    EXPECT_EQ(Line("/game/ki/anything"), "Methode nicht vorhanden");
    EXPECT_EQ(Line("/game/ki/anything(1)"), "Methode nicht vorhanden");
    CDispatcher* node = m_Root.FindChild("game");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->Dispatch(4711).GetString(), "Fehler in CDispatcherGameEngine");
    EXPECT_TRUE(Posted().empty());
}

TEST_F(ConsoleGameNodeTest, DispatcherGameEngineGroupLinesDriveTheCurrentPlayersGroups)
{
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 8, 8);
    ASSERT_NE(ShipOf(ship), nullptr);
    CSelectionGroupManager& groups = *Player(0)->m_selectionGroupManager;
    Select({ship->m_ID, m_OwnHouse});
    EXPECT_EQ(Line("/game/storegroup(3)"), "");
    EXPECT_EQ(groups.GetGroup(3), std::vector<int32>{ship->m_ID});
    // Group 5 holds another ship, so recalling it makes 5 the last group and
    // the recall of 3 selects again.
    CHandle* other = MakeNear(kShip, 0, Warehouse(1, 0), 11, 8);
    ASSERT_NE(other, nullptr);
    groups.AddToGroup(other->m_ID, 5);
    Select({});
    EXPECT_EQ(Line("/game/selectgroup(5)"), "");
    EXPECT_EQ(World()->GetSelection(), std::vector<int32>{other->m_ID});
    EXPECT_EQ(Line("/game/selectgroup(3)"), "");
    EXPECT_EQ(World()->GetSelection(), std::vector<int32>{ship->m_ID});
    EXPECT_EQ(groups.GetLastGroup(), 3);
    // A second recall within the interval moves the camera to the ship.
    m_Engine->m_CameraTarget = {};
    EXPECT_EQ(Line("/game/selectgroup(3)"), "");
    EXPECT_FLOAT_EQ(m_Engine->m_CameraTarget.m_X, static_cast<float>(ship->m_Position.m_x) / 4096.0f);
    EXPECT_EQ(groups.GetLastRecallTime(), -1);
    // Out of range changes nothing.
    Select({m_OwnHouse});
    EXPECT_EQ(Line("/game/storegroup(10)"), "");
    EXPECT_EQ(groups.GetGroup(3), std::vector<int32>{ship->m_ID});
    EXPECT_EQ(groups.GetLastGroup(), 3);
    Select({ship->m_ID});
    EXPECT_EQ(Line("/game/addtogroup(7)"), "");
    EXPECT_EQ(groups.GetGroup(7), std::vector<int32>{ship->m_ID});
    EXPECT_TRUE(groups.GetGroup(3).empty());
    EXPECT_EQ(groups.GetLastGroup(), -1);
    EXPECT_EQ(Line("/game/storegroup").find("Fehler in der Parameterliste"), 0u);
}

// In a network game the pause stays (it would part the participants); the
// groups are this participant's view and still work.
TEST_F(ConsoleGameNodeTest, DispatcherGameEngineTwoHumanSlotsKeepThePauseButAssignFleets)
{
    m_MainControl.m_HumanSlots = 2;
    ASSERT_FALSE(m_Engine->AllowsDirectStateChanges());
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 8, 8);
    ASSERT_NE(ship, nullptr);
    const int32 pause = m_Engine->GetPauseState();
    EXPECT_EQ(Line("/game/togglepause"), "");
    EXPECT_EQ(m_Engine->GetPauseState(), pause);
    Select({ship->m_ID});
    EXPECT_EQ(Line("/game/storegroup(2)"), "");
    EXPECT_EQ(Player(0)->m_selectionGroupManager->GetGroup(2), std::vector<int32>{ship->m_ID});
    Select({ship->m_ID});
    EXPECT_EQ(Line("/game/wm/killselected"), "no handle selected");
    EXPECT_NE(Object(ship->m_ID), nullptr);
}

TEST_F(ConsoleGameNodeTest, WorldManagerConsoleUpgradeAndFarmFieldPostObjectCommands)
{
    const CPropertyDataUpgradable* upgrade = Object(m_OwnHouse)->GetPropertyData()->GetUpgradable();
    ASSERT_NE(upgrade, nullptr);
    ASSERT_NE(upgrade->GetUpgradeGUID(), 0);
    Select({m_OwnHouse});
    EXPECT_EQ(Line("/game/wm/UpgradeBuilding(1)"), "ok");
    EXPECT_EQ(Posted(),
              (std::vector<std::vector<int32>>{{OBJECTCMD_UPGRADE, 5, m_OwnHouse, upgrade->GetUpgradeGUID(), 0, 1, 0}}));
    Posted().clear();
    Select({m_ForeignHouse});
    EXPECT_EQ(Line("/game/wm/upgradebuilding(0)"), "failed");
    World()->ClearSelection();
    EXPECT_EQ(Line("/game/wm/upgradebuilding(0)"), "failed");
    EXPECT_TRUE(Posted().empty());

    CHandle* farm = MakeNear(kWheatFarm, 0, Warehouse(1, 0), 10, -8);
    auto* property = farm ? dynamic_cast<CPropertyFarm*>(farm->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
    ASSERT_NE(property, nullptr);
    Select({farm->m_ID});
    property->m_FarmfieldHIDs.clear();
    EXPECT_EQ(Line("/game/wm/killlastfarmfield"), "OK");
    EXPECT_TRUE(Posted().empty());
    property->m_FarmfieldHIDs = {4242, 4343};
    EXPECT_EQ(Line("/game/wm/killlastfarmfield"), "OK");
    EXPECT_EQ(Posted(), (std::vector<std::vector<int32>>{{OBJECTCMD_DEMOLISH, 1, 4242}}));
    // Another player's farm posts nothing.
    Posted().clear();
    farm->m_PlayerID = 1;
    EXPECT_EQ(Line("/game/wm/killlastfarmfield"), "OK");
    farm->m_PlayerID = 0;
    EXPECT_TRUE(Posted().empty());

    World()->ClearSelection();
    EXPECT_EQ(Line("/game/wm/killselected"), "no handle selected");
    EXPECT_EQ(Line("/game/wm/upgradebuilding").find("Fehler in der Parameterliste"), 0u);
    // The selected farm goes out as a demolition that every participant runs.
    Posted().clear();
    Select({farm->m_ID});
    EXPECT_EQ(Line("/game/wm/killselected"), "killed selected handles");
    EXPECT_EQ(Posted(), (std::vector<std::vector<int32>>{{OBJECTCMD_DEMOLISH, 1, farm->m_ID}}));
}

// The three cycles over the local player's ships with each CenterCam value.
TEST_F(ConsoleGameNodeTest, WorldManagerConsoleCyclesSelectOrCentreAndWrap)
{
    std::vector<int32> ships;
    for (int32 i = 0; i < 3; ++i) {
        CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 6 + 3 * i, 6);
        ASSERT_NE(ShipOf(ship), nullptr);
        ships.push_back(ship->m_ID);
    }
    const std::vector<int32> fleet = Player(0)->m_Ships;
    ASSERT_GE(fleet.size(), 3u);
    // Mode 1 selects, the camera stays.
    m_Engine->m_CameraTarget = {};
    for (size_t i = 0; i < fleet.size() + 1; ++i) {
        EXPECT_EQ(Line("/game/wm/toggleships(1)"), "ok");
        EXPECT_EQ(World()->GetSelection(), std::vector<int32>{fleet[i % fleet.size()]}) << i;
    }
    EXPECT_EQ(m_Engine->m_CameraTarget.m_X, 0.0f);
    // Mode 2 moves the camera to the next one, the selection stays.
    EXPECT_EQ(Line("/game/wm/toggleships(2)"), "ok");
    const CFixedVector3 at = Object(fleet[1 % fleet.size()])->m_Position;
    EXPECT_FLOAT_EQ(m_Engine->m_CameraTarget.m_X, static_cast<float>(at.m_x) / 4096.0f);
    EXPECT_EQ(World()->GetSelection(), std::vector<int32>{fleet[0]});
    // Mode 0: both.
    EXPECT_EQ(Line("/game/wm/toggleships(0)"), "ok");
    EXPECT_EQ(World()->GetSelection(), std::vector<int32>{fleet[2 % fleet.size()]});
    // Mode 3 takes only ships on no trade route: one idle ship left.
    for (int32 hid : fleet)
        if (hid != ships[1])
            ShipOf(Object(hid))->m_tradeRouteID = 7;
    for (int32 i = 0; i < 2; ++i) {
        EXPECT_EQ(Line("/game/wm/toggleships(3)"), "ok");
        EXPECT_EQ(World()->GetSelection(), std::vector<int32>{ships[1]});
    }
    const int32 closed = ToolBar().GetClosedPanels();
    ShipOf(Object(ships[1]))->m_tradeRouteID = 7;
    World()->ClearSelection();
    EXPECT_EQ(Line("/game/wm/toggleships(3)"), "ok");
    EXPECT_TRUE(World()->GetSelection().empty());
    EXPECT_EQ(ToolBar().GetClosedPanels(), closed + 1);

    // The warehouses: the first of each island in island order, wrapping.
    std::vector<int32> warehouses;
    for (const auto& island : World()->GetIslands())
        if (island.second && island.second->GetWarehouseHID(0) > 0)
            warehouses.push_back(island.second->GetWarehouseHID(0));
    ASSERT_FALSE(warehouses.empty());
    for (size_t i = 0; i < warehouses.size() + 1; ++i) {
        EXPECT_EQ(Line("/game/wm/togglewarehouses(1)"), "ok");
        EXPECT_EQ(World()->GetSelection(), std::vector<int32>{warehouses[i % warehouses.size()]}) << i;
    }
    // No troops: nothing is reached and nothing remembered.
    World()->ClearSelection();
    EXPECT_EQ(Line("/game/wm/toggletroops(0)"), "ok");
    EXPECT_TRUE(World()->GetSelection().empty());
    EXPECT_EQ(World()->GetLastCycledTroop(), 0);
    EXPECT_EQ(Line("/game/wm/toggletroops").find("Fehler in der Parameterliste"), 0u);
}
