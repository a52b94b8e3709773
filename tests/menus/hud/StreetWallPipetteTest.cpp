// Street and wall drawing and the pipette of the placement input: the hover
// and click codes the street tool and the wall planning get, a street laid
// with two clicks going out as the world manager's street build command,
// the right click that drops a street or leaves the mode, a wall posted as
// one build command, and the pipette's search along upgrade chains.

#include "PlacementInputSupport.h"

#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/core/GUICore.h"
#include "menus/InGameListeners.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"
#include "tests/Components2/GOP/StreetRowSearch.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr int32 kRoad = 10;
constexpr int32 kWall = 39500;

// The fixture adds what both drawing tools need: a player who can pay, clicks in the form the
// street window sends them, and free ground to draw on.
class StreetWallPipetteTest : public CPlacementInputTest
{
protected:
    void SetUp() override
    {
        CPlacementInputTest::SetUp();
        Player(0)->SetResource(0, 100000);
    }
    // A click of the street window at a ground point (height 0.7).
    void Click(int32 kind, const CFixedVector2& at, int32 keyFlag = 0)
    {
        // The message puts the key flag before the kind, the other way round from the parameters
        // here. The height is in units of 4096 like the positions: 0.7 * 4096 is 2867.2, cut to
        // 2867.
        Notify({422, keyFlag, kind, static_cast<int32>(at.m_x), 2867, static_cast<int32>(at.m_z)});
    }
    // Tests read the state straight from the world's planner, so they see what a click did there
    // and not just what the listener reports.
    CStreetPlanner* Streets() { return World()->GetStreetBuilder()->GetPlanner(); }
    // Free ground for a new road near the warehouse.
    CFixedVector2 FindRow()
    {
        CFixedVector2 start;
        // The search reports success as a bool and writes the start into its last argument. On
        // failure the test is marked as failed and goes on with a default vector.
        if (QuorTest::FindFreeStreetRow(*Streets(), Object(Warehouse(1, 0))->m_Position, kRoad, start))
            return start;
        ADD_FAILURE() << "no free row near the warehouse";
        return CFixedVector2();
    }
};

TEST_F(StreetWallPipetteTest, HoverAndClickCodesFollowTheStreetStyleAndShift)
{
    struct SCase {
        int32 kind;
        bool drawing;
        int32 style;
        bool keyFlag;
        bool shift;
        int32 hover;
        int32 click;
    };
    // Codes come in pairs: 3 and 4 for hovering, 5 and 6 while drawing, 7 and 8 for the first
    // click, 9 and 10 for the second, 11 and 12 for a chaining one. A street with style 0, drawing
    // and with the key flag set gives 12. Before drawing starts the flag changes nothing, and for
    // walls it has no effect. A wall's second click with Shift gives 12, not 10.
    for (const SCase& c : std::vector<SCase>{
             // Streets: the lower code with style 1; the key flag chains the next street.
             {0, false, 0, false, false, 4, 8},
             {0, false, 1, false, false, 3, 7},
             {0, false, 1, true, true, 3, 7},
             {0, true, 0, false, false, 6, 10},
             {0, true, 1, false, false, 5, 9},
             {0, true, 0, true, false, 6, 12},
             {0, true, 1, true, false, 5, 11},
             // Walls: Shift chooses, the style does not.
             {1, false, 1, false, false, 3, 7},
             {1, false, 0, false, true, 4, 8},
             {1, true, 1, false, false, 5, 9},
             {1, true, 0, true, false, 5, 9},
             {1, true, 0, false, true, 6, 12},
         }) {
        // Hovering takes no key flag, since the flag matters only for what a click does next.
        EXPECT_EQ(CSetWindowListener::StreetHoverCode(c.kind, c.drawing, c.style, c.shift), c.hover)
            << c.kind << c.drawing << c.style << c.shift;
        EXPECT_EQ(CSetWindowListener::StreetClickCode(c.kind, c.drawing, c.style, c.keyFlag, c.shift), c.click)
            << c.kind << c.drawing << c.style << c.keyFlag << c.shift;
    }
    EXPECT_EQ(m_Listener->GetStreetStyle(), 0);
    Notify({400, kHouse, 0, -1, -1});
    EXPECT_EQ(m_Listener->GetStreetStyle(), 1) << "a building placement sets the style";
}

TEST_F(StreetWallPipetteTest, TwoClicksLayAStreetThroughTheWorldManagersCommandOnly)
{
    const CFixedVector2 start = FindRow();
    const CFixedVector2 end(start.m_x + 2 * 4096, start.m_z);
    EXPECT_EQ(Notify({420, kRoad, 0}), 1);
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeStreet);
    EXPECT_EQ(CSetWindowListener::GetPlacementGUID(), kRoad);
    Click(0, start);
    // The planner keeps the code of the click as its state: kind 0, not yet drawing and style 0
    // give 8.
    EXPECT_EQ(Streets()->m_State, 8) << "style 0 starts with the higher code";
    Click(0, end);
    EXPECT_EQ(Streets()->m_State, CStreetPlanner::kStateIdle);
    const auto streets = Posted(0x60000012);
    ASSERT_EQ(streets.size(), 1u);
    EXPECT_TRUE(Posted(0x60000010).empty()) << "the listener itself posts nothing for streets";
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeStreet) << "the mode stays for the next street";

    // With the key flag the next street starts where this one ended.
    Click(0, start);
    // The first street was posted but never handed to the island, so the same row can be drawn on
    // again. The key flag turns the second click's code from 10 into 12, which leaves the planner
    // in state 8 instead of idle.
    Click(0, end, 1);
    EXPECT_EQ(Posted(0x60000012).size(), 2u);
    EXPECT_EQ(Streets()->m_State, 8) << "a chain: drawing again from the end point";
}

TEST_F(StreetWallPipetteTest, ARightClickDropsTheStreetBeingDrawnElseLeavesTheMode)
{
    const CFixedVector2 start = FindRow();
    StartBuildPlacement(m_Engine.get(), kRoad);
    CGUIWndSetStreet* window = m_Engine->GetToolBar()->GetSetStreetWnd();
    ASSERT_TRUE(window->IsShown());
    // The window queues its notification, and the listener gets it when the GUI processes its
    // messages. Without this call the mode would not have changed yet.
    m_GUI.ProcessGUIListenerMessages();
    ASSERT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeStreet) << "the window's 420 reached the input";
    Click(0, start);
    ASSERT_EQ(Streets()->m_State, 8);

    // The first 423 finds a street being drawn and cancels just that. The second one finds the
    // planner idle and closes the window.
    Notify({423, 0});
    EXPECT_EQ(Streets()->m_State, CStreetPlanner::kStateIdle);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeStreet);
    EXPECT_TRUE(Posted(0x60000012).empty());

    Notify({423, 0});
    // The window is hidden at once, but its 421 is still queued, so the mode is checked after the
    // messages have been processed.
    EXPECT_FALSE(window->IsShown());
    m_GUI.ProcessGUIListenerMessages();
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeNone) << "the window's 421 ended the mode";
    EXPECT_EQ(CSetWindowListener::GetPlacementGUID(), -1);
}

TEST_F(StreetWallPipetteTest, AWallGoesOutAsOneBuildCommandOfItsSegments)
{
    const CFixedVector2 start = FindRow();
    const CFixedVector2 end(start.m_x + 3 * 4096, start.m_z);
    Notify({420, kWall, 1});
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeStreet);
    // The kind in the click is 1, matching the last value of the 420 that started wall drawing.
    Click(1, start);
    EXPECT_TRUE(Posted(0x60000010).empty()) << "the first point posts nothing";
    Click(1, end);
    const auto builds = Posted(0x60000010);
    ASSERT_EQ(builds.size(), 1u);
    const std::vector<int32>& record = builds[0];
    // The number of segments is taken from the command and not assumed from the distance. The
    // length and the GUID positions follow from it as for a row of trees: one segment gives 41 and
    // two give 52.
    const int32 count = record[5];
    ASSERT_GE(count, 1);
    EXPECT_EQ(record[1], 11 * count + 30);
    EXPECT_EQ(record[2], 1) << "the island under the first segment";
    EXPECT_EQ(record[4], 0) << "no payer";
    EXPECT_EQ(record[6], 1) << "new buildings pay";
    EXPECT_EQ(record[7], -1) << "no item slot";
    for (int32 i = 0; i < count; ++i)
        EXPECT_EQ(record[9 + 10 * i], kWall) << i;

    // Leaving the mode drops the plan.
    Notify({421, 1});
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeNone);
    EXPECT_FALSE(World()->GetWallNetwork()->IsDragging());
}

TEST_F(StreetWallPipetteTest, ThePipetteFindsTheFirstStageOfAnUpgradeChain)
{
    CSetWindowListener::SPipetteTables tables;
    // The tables hold two kinds of lists: tiers picked by index and a flat list of records. The
    // warehouse is entered in a tier and the house in the records, so both are searched.
    tables.m_Tiers[1] = {kWarehouse};
    tables.m_Records = {{999999}, {kHouse}};
    struct SCase {
        int32 guid;
        int32 entry;
    };
    // The house's chain: 102001 upgrades to 102002 and that to the citizens'
    // 102003; an entry without asset matches only itself; the tiers come
    // before the records.
    for (const SCase& c : std::vector<SCase>{{kHouse, kHouse}, {102002, kHouse}, {102003, kHouse},
                                             {kWarehouse, kWarehouse}, {999999, 999999}, {104001, -1}, {102009, -1}})
        EXPECT_EQ(CSetWindowListener::FindPipetteEntry(tables, c.guid), c.entry) << c.guid;
    // Empty tables give -1 even for a house that has an upgrade chain, because the result must be
    // an entry of the tables.
    EXPECT_EQ(CSetWindowListener::FindPipetteEntry({}, kHouse), -1);
}

TEST_F(StreetWallPipetteTest, APipetteClickStartsThePlacementOfTheHoveredBuildingsFirstStage)
{
    CHandle* house = MakeNear(102002, 0, Warehouse(1, 0), 6, 0);
    ASSERT_NE(house, nullptr);
    m_Listener->SetPosition(house->m_Position);
    EXPECT_EQ(Notify({432, -1}), 1);
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModePipette);

    // Not in the tables: not buildable.
    m_Listener->SetPipetteTables({});
    m_Engine->m_HoverHID = house->m_ID;
    // The result is 0 when there is nothing to pick, 1 for an object the tables don't offer and 2
    // for one that can be placed. The argument false asks without starting a placement.
    EXPECT_EQ(m_Listener->PickForPipette(false), 1);
    CSetWindowListener::SPipetteTables tables;
    tables.m_Records = {{kHouse}};
    m_Listener->SetPipetteTables(tables);
    EXPECT_EQ(m_Listener->PickForPipette(false), 2);
    EXPECT_FALSE(m_Engine->GetToolBar()->GetSetBuildingWnd()->IsShown()) << "a test copies nothing";
    Notify({430});
    EXPECT_TRUE(m_Engine->GetToolBar()->GetSetBuildingWnd()->IsShown());
    m_GUI.ProcessGUIListenerMessages();
    // The house under the pointer is a 102002, but the placement gets the entry its chain begins
    // with.
    EXPECT_EQ(m_Listener->GetGUID(), kHouse) << "the first stage is placed";
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeBuilding);

    // Over nothing at all: nothing.
    m_Engine->m_HoverHID = -1;
    // Clearing the hovered HID is not enough, because the pipette also looks at the position, as
    // the tree test below shows. The pointer is therefore moved off the house as well.
    m_Listener->SetPosition(CFixedVector3(4096 * 2 + 2048, 0, 4096 * 2 + 2048));
    EXPECT_EQ(m_Listener->PickForPipette(false), 0);
    // The house on its way out under the pointer is no candidate either.
    m_Engine->m_HoverHID = house->m_ID;
    // The house must still be found here, so that the 0 after the removal request can be put down
    // to that request.
    ASSERT_NE(m_Listener->PickForPipette(false), 0);
    house->RequestRemoval();
    // The HID still resolves to the same object, so the pipette refuses the house because it is
    // being removed and not because the lookup fails.
    ASSERT_EQ(GetHandleByHID(house->m_ID, World()), house);
    EXPECT_EQ(m_Listener->PickForPipette(false), 0);
    Notify({433});
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeNone);
}

TEST_F(StreetWallPipetteTest, WithoutTablesOfItsOwnThePipetteSearchesTheBalancingsBuildLists)
{
    const CSetWindowListener::SPipetteTables tables = CSetWindowListener::PipetteTablesFromBalancing();
    const auto& peasants = g_pBalancing->GetBuildingConstructionSettings(0);
    // The list must not be empty, since front() on an empty container is undefined.
    ASSERT_FALSE(peasants->empty());
    ASSERT_EQ(tables.m_Tiers[0].size(), peasants->size());
    EXPECT_EQ(tables.m_Tiers[0].front(), peasants->front().m_BuildingGUID);
    EXPECT_EQ(tables.m_Records.size(), g_pBalancing->GetFactionBuildingConstructionSettings()->size());
    EXPECT_EQ(CSetWindowListener::FindPipetteEntry(tables, 102002), kHouse) << "the upgraded house's first stage";

    // The running pipette takes them at its start.
    CHandle* house = MakeNear(102002, 0, Warehouse(1, 0), 6, 0);
    ASSERT_NE(house, nullptr);
    m_Listener->SetPosition(house->m_Position);
    Notify({432, -1});
    m_Engine->m_HoverHID = house->m_ID;
    // No tables were set by hand in this test, so a 2 shows that the start of the pipette loaded
    // the balancing's own lists.
    EXPECT_EQ(m_Listener->PickForPipette(false), 2);
}

TEST_F(StreetWallPipetteTest, APipetteOverATreeCopiesTheTree)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    CFixedVector3 at = warehouse->m_Position;
    // The index is moved by seven tiles and turned back into a tile centre, which keeps the tree
    // away from the tile edges.
    at.m_x = ((at.m_x >> 12) + 7) * 4096 + 2048;
    at.m_z = ((at.m_z >> 12) + 7) * 4096 + 2048;
    Notify({432, -1});
    // With no hovered object the tree can be found by its position alone.
    m_Engine->m_HoverHID = -1;
    m_Listener->SetPosition(at);
    // The answer for the bare tile has to be taken before the tree is created. Without it, the
    // later 2 could come from something that already stood there.
    const int32 before = m_Listener->PickForPipette(false);
    const int32 tree = World()->CreateObjectHID("", 0, "", 0, &at, 0, 41, 0, 0);
    ASSERT_GT(tree, 0);
    ASSERT_NE(World()->FindObject(tree), nullptr);
    EXPECT_EQ(before, 0) << "nothing stood there before";
    m_Listener->SetPosition(at);
    EXPECT_EQ(m_Listener->PickForPipette(false), 2);
    m_Listener->SetPosition(at);
    // The argument true makes the same pick start the placement, where false above only reported
    // it.
    EXPECT_EQ(m_Listener->PickForPipette(true), 2);
    m_GUI.ProcessGUIListenerMessages();
    EXPECT_TRUE(m_Engine->GetToolBar()->GetSetBuildingWnd()->IsShown()) << "the tree's placement starts";
}

} // namespace
