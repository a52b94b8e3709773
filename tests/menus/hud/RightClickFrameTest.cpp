// The right-click frame's command routines over a game on the bundled map:
// each posts its command word vector; the instant pick-up's cool-down; the
// upgrade only for the local player's objects; the bundled context menus of
// the warehouse and the smelter; and a slot click on an object without
// context menu or entry, or a foreign one, that only closes the panel.

#include "PlacementInputSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/RightClickFrame.h"
#include "menus/objectmenus/ManufactoryWheel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Fixture for the routines that post commands. The posted word vectors end up in
// m_MainControl.m_Commands, so a test acts on the game and then compares whole vectors by
// position. The local player is 0 unless a test changes it.
class RightClickFrameTest : public CPlacementInputTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CPlacementInputTest::SetUp();
        m_Engine->m_CurPlayerID = 0;
        // The reset takes no engine, so the pick-up times live outside the fixture. Without it, a
        // time left by an earlier test could hold back the first pick-up of the next one.
        ContextActions::ResetInstantPickups();
        // Setting up the game may post commands too. Clearing them here lets the tests count from
        // index 0.
        m_MainControl.m_Commands.clear();
    }
    std::vector<std::vector<int32>>& Commands() { return m_MainControl.m_Commands; }
};

TEST_F(RightClickFrameTest, EachRoutinePostsItsCommandWords)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    ContextActions::PostCultivateCommand(m_Engine.get(), 77);
    ContextActions::PostProductionSwitchCommand(m_Engine.get(), 78, true);
    ContextActions::PostProductionSwitchCommand(m_Engine.get(), 79, false);
    ContextActions::PostBlockBuildMaterialCommand(m_Engine.get(), Island(1));
    ContextActions::PostUpgradeCommand(m_Engine.get(), warehouse);
    // The command carries the opposite of the island's present flag: a flag of 0 posts 1, a set
    // one posts 0. Reading it after the post works because the post merely queues words and leaves
    // the island alone.
    const int32 flag = Island(1)->GetPlayerFlag(0) ? 0 : 1;
    // Whether the warehouse can be upgraded is up to the bundled data, so four or five commands
    // are expected.
    const int32 upgrade = warehouse->GetPropertyData()->GetUpgradable() != nullptr ? 1 : 0;
    ASSERT_EQ(Commands().size(), static_cast<size_t>(4 + upgrade));
    // The first word is the command, the second the number of words after it: here 2, for 77 and
    // 0.
    EXPECT_EQ(Commands()[0], (std::vector<int32>{0x50000013, 2, 77, 0}));
    EXPECT_EQ(Commands()[1], (std::vector<int32>{0x50000005, 3, 78, 1, 0}));
    EXPECT_EQ(Commands()[2], (std::vector<int32>{0x50000005, 3, 79, 0, 0}));
    EXPECT_EQ(Commands()[3], (std::vector<int32>{0x6000000f, 3, 1, 0, flag}));
    if (upgrade == 1) {
        EXPECT_EQ(Commands()[4][0], 0x50000001);
        // Index 2 is the first parameter, behind the command and the count.
        EXPECT_EQ(Commands()[4][2], warehouse->m_ID);
    }
    // No local player: no building-material block.
    Commands().clear();
    // The warehouse still belongs to player 0, so for player 30 it is foreign and one change
    // covers both refusals.
    m_Engine->m_CurPlayerID = 30;
    ContextActions::PostBlockBuildMaterialCommand(m_Engine.get(), Island(1));
    ContextActions::PostUpgradeCommand(m_Engine.get(), warehouse);
    EXPECT_TRUE(Commands().empty()) << "neither for another player's object";
}

TEST_F(RightClickFrameTest, TheInstantPickupWaitsForItsCooldown)
{
    // The bundled balancing has no cool-down: every pick-up goes out.
    auto* transporter = const_cast<SBalancingTransporter*>(g_pBalancing->GetTransporter());
    const int32 bundled = transporter->m_QuickTransportCooldown;
    EXPECT_EQ(ContextActions::PostInstantPickupCommand(m_Engine.get(), Island(1), 42), 0);
    // The result is the percentage of the cool-down still to wait, and 0 means the command went
    // out. With no time passed, a repeat gives 100 if the data has a cool-down.
    EXPECT_EQ(ContextActions::PostInstantPickupCommand(m_Engine.get(), Island(1), 42), bundled == 0 ? 0 : 100);
    // The two pick-ups above may have started island 1's time, which would block the next call.
    ContextActions::ResetInstantPickups();
    Commands().clear();
    const int32 cooldown = 20000;
    transporter->m_QuickTransportCooldown = cooldown;
    EXPECT_EQ(ContextActions::PostInstantPickupCommand(m_Engine.get(), Island(1), 42), 0);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0], (std::vector<int32>{0x50000014, 1, 42}));
    AdvanceTime(cooldown / 4);
    const int32 remaining = ContextActions::PostInstantPickupCommand(m_Engine.get(), Island(1), 42);
    // With 20000, a quarter is 5000, and 5000 * 100 / 20000 = 25, so 75 percent remain. The cast
    // to int64 comes before the multiplication, so a long cool-down cannot overflow it.
    EXPECT_EQ(remaining, 100 - static_cast<int32>(static_cast<int64>(cooldown / 4) * 100 / cooldown));
    EXPECT_GT(remaining, 0);
    EXPECT_EQ(Commands().size(), 1u) << "inside the cool-down nothing is posted";
    // The manufactory menu's pickup button waits for the same cool-down.
    EXPECT_EQ(CInstantPickupClock::PostForIsland(m_Engine.get(), 1, 42), remaining);
    EXPECT_EQ(Commands().size(), 1u);
    // Another island has its own time.
    EXPECT_EQ(ContextActions::PostInstantPickupCommand(m_Engine.get(), Island(2), 43), 0);
    EXPECT_EQ(Commands().size(), 2u);
    // Now 5000 + 20000 = 25000 have passed since island 1's first pick-up, more than the
    // cool-down.
    AdvanceTime(cooldown);
    EXPECT_EQ(ContextActions::PostInstantPickupCommand(m_Engine.get(), Island(1), 42), 0);
    EXPECT_EQ(Commands().size(), 3u) << "after the cool-down";
    transporter->m_QuickTransportCooldown = bundled;
}

TEST_F(RightClickFrameTest, ASlotOfAnObjectWithoutItsEntryOnlyClosesThePanel)
{
    CRightClickFrameListener frame(m_Engine.get());
    // The panel is found by its name in the element map, so a plain label with that name is enough
    // for the listener to close.
    m_GUI.GetDesktop()->AddChild(new CGUIWndLabel("CONTEXT_MENU_PANEL"));
    CQuorToolBar* toolBar = m_Engine->GetToolBar();
    for (const int32 hid : {Warehouse(1, 0), Warehouse(2, 1), -1}) {
        // Each round ends with the panel hidden and the context object at -1, so both are set
        // again for the next object.
        GetGUIElementMap().FindWnd("CONTEXT_MENU_PANEL")->SetVisible(true, false, true);
        toolBar->SetContextObject(hid);
        // Slots 8, 20 and -1 probe indices outside the menu. Each call must still return 1,
        // whatever the slot.
        for (const int32 slot : {0, 8, 20, -1})
            EXPECT_EQ(frame.OnExecuteContextmenuAction(slot, CGUIEventContext()), 1);
        EXPECT_EQ(toolBar->GetContextObject(), -1) << hid;
        EXPECT_FALSE(GetGUIElementMap().FindWnd("CONTEXT_MENU_PANEL")->IsVisible(false)) << hid;
    }
    EXPECT_TRUE(Commands().empty());
}

TEST_F(RightClickFrameTest, TheBundledContextMenusBuildAndSwitchTheProductionOfTheOwnBuilding)
{
    constexpr int32 kSmelter = 103102;
    CRightClickFrameListener frame(m_Engine.get());
    m_GUI.GetDesktop()->AddChild(new CGUIWndLabel("CONTEXT_MENU_PANEL"));
    auto* slot = new CGUIWndButton(CGUIWndCreateParams("QUICK_ACCESS_SLOT1"), CGUIButtonSetting(), nullptr);
    m_GUI.GetDesktop()->AddChild(slot);
    // The event carries the button as its source. The empty context used for comparison has none.
    const CGUIEventContext fromSlot(0, 0, slot, nullptr);
    CQuorToolBar* toolBar = m_Engine->GetToolBar();
    Player(0)->SetResource(0, 100000);

    // The warehouse's "Build" entry starts the house's placement.
    toolBar->SetContextObject(Warehouse(1, 0));
    frame.OnExecuteContextmenuAction(0, CGUIEventContext());
    EXPECT_FALSE(toolBar->GetSetBuildingWnd()->IsShown()) << "only from a button";
    // The call without a button has already reset the context object to -1, so it must be set
    // again before the real click.
    toolBar->SetContextObject(Warehouse(1, 0));
    frame.OnExecuteContextmenuAction(0, fromSlot);
    EXPECT_TRUE(toolBar->GetSetBuildingWnd()->IsShown());
    EXPECT_EQ(toolBar->GetContextObject(), -1) << "the panel closed";
    toolBar->CloseOpenPanels();

    // The smelter's "StopProduction" entry posts the switch of its state.
    CHandle* own = MakeNear(kSmelter, 0, Warehouse(1, 0), 8, 0);
    CHandle* foreign = MakeNear(kSmelter, 1, Warehouse(2, 1), 8, 0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(foreign, nullptr);
    ASSERT_NE(own->GetPropertyData()->GetContextMenu(), nullptr);
    toolBar->SetContextObject(own->m_ID);
    frame.OnExecuteContextmenuAction(0, fromSlot);
    ASSERT_EQ(Posted(0x50000005).size(), 1u);
    // These are the words PostProductionSwitchCommand posts when called with true for this object.
    EXPECT_EQ(Posted(0x50000005)[0], (std::vector<int32>{0x50000005, 3, own->m_ID, 1, 0}));
    // A slot beyond the entries, or a foreign smelter, only closes the panel.
    toolBar->SetContextObject(own->m_ID);
    frame.OnExecuteContextmenuAction(1, fromSlot);
    toolBar->SetContextObject(foreign->m_ID);
    frame.OnExecuteContextmenuAction(0, fromSlot);
    // The list is not cleared in between, so a size still at 1 proves that neither click posted a
    // switch.
    EXPECT_EQ(Posted(0x50000005).size(), 1u);
    EXPECT_EQ(toolBar->GetContextObject(), -1);
}

} // namespace
