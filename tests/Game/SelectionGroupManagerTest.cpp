/*
 * Tests a player's ten numbered ship groups: assigning, adding, recalling, renaming and reading
 * them back from text. Most tests take the manager from player 0, so it works on the same world
 * whose selection they set and check; the reading test uses managers of its own. Two pieces of
 * state link the calls, the last group used and the time of the last recall. They decide whether a
 * recall selects or moves the camera, and which group a renaming reaches.
 */
#include "TradeRouteSupport.h"

#include "Game/SelectionGroupManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/PropertyGroupsBalancing.h"
#include "platform/Clock.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Ships and a house of player 0 near its warehouse on the bundled map, the
// fleet text in the text table and a clock the test moves.
class SelectionGroupManagerTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        CTradeRouteGameTest::SetUp();
        const CPropertyDefinitions* table = GetAssetTable();
        const CPropertyDataTextGUIDs* texts = table ? table->GetTextGUIDs() : nullptr;
        m_FleetGUID = texts ? static_cast<uint32>(texts->GetFleet()) : 0;
        m_GUI.m_Texts.m_Texts[m_FleetGUID] = "Fleet";
        for (int32 i = 0; i < 3; ++i) {
            CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 6 + 3 * i, 6);
            ASSERT_NE(ShipOf(ship), nullptr);
            m_Ships.push_back(ship->m_ID);
        }
        CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), -6, -6);
        ASSERT_NE(house, nullptr);
        m_House = house->m_ID;
        m_Groups = Player(0)->m_selectionGroupManager;
        ASSERT_NE(m_Groups, nullptr);
    }

    void Select(const std::vector<int32>& hids)
    {
        // SelectByHID adds to what is selected, so the old selection has to go first. The order of
        // hids becomes the order of the selection, which the tests compare.
        World()->ClearSelection();
        for (int32 hid : hids)
            World()->SelectByHID(hid);
    }

    uint32 m_FleetGUID = 0;
    std::vector<int32> m_Ships;
    int32 m_House = 0;
    CSelectionGroupManager* m_Groups = nullptr;
    // Must stay above m_ClockScope: members are built in this order and destroyed in reverse, so
    // the clock outlives the scope that was given its address.
    CManualClock m_Clock {100000};
    Platform::CScopedClock m_ClockScope {&m_Clock};
};
} // namespace

TEST_F(SelectionGroupManagerTest, AShipIsInOneGroupAtMostAndAFullGroupTakesNoMore)
{
    CSelectionGroupManager& groups = *m_Groups;
    groups.AddToGroup(m_Ships[0], 2);
    groups.AddToGroup(m_Ships[0], 5);
    EXPECT_TRUE(groups.GetGroup(2).empty());
    EXPECT_EQ(groups.GetGroup(5), std::vector<int32>{m_Ships[0]});

    // Group 0 full: the 31st HID joins no group but still leaves group 5.
    for (int32 hid = 1; hid <= CSelectionGroupManager::kMaxGroupSize; ++hid)
        groups.AddToGroup(hid, 0);
    const std::vector<int32> full = groups.GetGroup(0);
    groups.AddToGroup(m_Ships[0], 0);
    EXPECT_EQ(groups.GetGroup(0), full);
    EXPECT_TRUE(groups.GetGroup(5).empty());
    // Numbers above 9 change nothing.
    groups.AddToGroup(m_Ships[1], 10);
    // The two iterators come from separate GetGroup calls, which match only while it returns a
    // reference to the stored list.
    for (int32 i = 0; i < CSelectionGroupManager::kGroupCount; ++i)
        EXPECT_EQ(std::count(groups.GetGroup(i).begin(), groups.GetGroup(i).end(), m_Ships[1]), 0) << i;
}

TEST_F(SelectionGroupManagerTest, OnlyShipsOfTheSelectionJoinAndAddingForgetsTheLastGroup)
{
    CSelectionGroupManager& groups = *m_Groups;
    Select({m_House, m_Ships[1], m_Ships[0]});
    groups.AssignSelection(4);
    // The house is skipped, and the ships keep the order in which they were selected.
    EXPECT_EQ(groups.GetGroup(4), (std::vector<int32>{m_Ships[1], m_Ships[0]}));
    EXPECT_EQ(groups.GetLastGroup(), 4);

    // Buildings only: nothing is added and no group was used last.
    Select({m_House});
    groups.AddSelection(4);
    EXPECT_EQ(groups.GetGroup(4).size(), 2u);
    EXPECT_EQ(groups.GetLastGroup(), -1);

    // Assigning empties the group first.
    Select({m_Ships[2]});
    groups.AssignSelection(4);
    EXPECT_EQ(groups.GetGroup(4), std::vector<int32>{m_Ships[2]});
    groups.AssignSelection(12);
    EXPECT_EQ(groups.GetLastGroup(), 4);
}

// The four recalls: select, move the camera, record the time only, move again.
TEST_F(SelectionGroupManagerTest, RecallsWithinTheIntervalMoveTheCamera)
{
    ASSERT_NE(g_pBalancing, nullptr);
    const int32 interval = g_pBalancing->GetGroupSelectionInterval();
    // The steps below advance by interval - 1, which has to be above 0 for time to pass.
    ASSERT_GT(interval, 1);
    CSelectionGroupManager& groups = *m_Groups;
    Select({m_Ships[1], m_Ships[2]});
    groups.AssignSelection(3);
    Select({m_House});
    // Another group used last, so the recall selects.
    groups.AssignSelection(6);
    // Assigning sets the last group even though the house did not join, unlike AddSelection, which
    // resets it to -1 in that case.
    ASSERT_EQ(groups.GetLastGroup(), 6);
    // The camera is expected at the group's first ship, hence m_Ships[1].
    const CFixedVector3 ship = Object(m_Ships[1])->m_Position;

    struct SStep {
        int64 m_Advance;
        bool m_Result;
        bool m_CameraMoved;
        bool m_TimeKept;
    };
    // With an interval of 500 the recalls fall 0, 499, 500, 999, 1499 and 1999 ticks after the
    // start. The one at 499 moves the camera and sets the time to -1, so the one at 500 has no
    // earlier time to measure from and starts anew. From 1499 to 1999 is exactly 500, which
    // already counts as outside.
    const SStep steps[] = {
        {0, true, false, true},                // selects group 3
        {interval - 1, true, true, false},     // within the interval: the camera
        {1, false, false, true},               // time -1 before: records the time
        {interval - 1, true, true, false},     // within again: the camera
        {interval, false, false, true},        // time -1 before: records the time
        {interval, false, false, true},        // outside the interval: the time only
    };
    int32 index = 0;
    for (const SStep& step : steps) {
        m_Clock.Advance(step.m_Advance);
        // Zeroed before each recall, so a nonzero X afterwards shows that this very recall moved
        // the camera. The ship must therefore not stand at x = 0.
        m_Engine->m_CameraTarget = {};
        EXPECT_EQ(groups.RecallGroup(3), step.m_Result) << index;
        EXPECT_EQ(m_Engine->m_CameraTarget.m_X != 0.0f, step.m_CameraMoved) << index;
        if (step.m_CameraMoved) {
            EXPECT_FLOAT_EQ(m_Engine->m_CameraTarget.m_X, static_cast<float>(ship.m_x) / 4096.0f) << index;
            EXPECT_FLOAT_EQ(m_Engine->m_CameraTarget.m_Z, static_cast<float>(ship.m_z) / 4096.0f) << index;
        }
        EXPECT_EQ(groups.GetLastRecallTime(),
                  step.m_TimeKept ? static_cast<int32>(Platform::GetTickCount()) : -1)
            << index;
        EXPECT_EQ(World()->GetSelection(), (std::vector<int32>{m_Ships[1], m_Ships[2]})) << index;
        EXPECT_EQ(groups.GetLastGroup(), 3) << index;
        ++index;
    }
    EXPECT_FALSE(groups.RecallGroup(10));
}

TEST_F(SelectionGroupManagerTest, RecallingAnEmptyGroupClearsTheSelectionAndKeepsTheLastGroup)
{
    CSelectionGroupManager& groups = *m_Groups;
    Select({m_Ships[0]});
    groups.AssignSelection(1);
    ASSERT_EQ(groups.GetLastGroup(), 1);
    EXPECT_TRUE(groups.RecallGroup(8));
    EXPECT_TRUE(World()->GetSelection().empty());
    // Group 1 is still the last one, so the next recall of 8 selects again instead of counting as
    // a repeat.
    EXPECT_EQ(groups.GetLastGroup(), 1);
    // A ship that is gone selects nothing.
    groups.AddToGroup(987654, 8);
    EXPECT_TRUE(groups.RecallGroup(8));
    EXPECT_TRUE(World()->GetSelection().empty());
}

TEST_F(SelectionGroupManagerTest, DefaultNamesAndTheRenamingRule)
{
    CSelectionGroupManager& groups = *m_Groups;
    groups.InitNames();
    EXPECT_EQ(groups.GetGroupName(7), CZQStringW(u"Fleet 7"));
    EXPECT_EQ(groups.GetDefaultName(0), CZQStringW(u"Fleet 0"));
    struct SName {
        const char16_t* m_Text;
        bool m_Default;
    };
    // The number has to be a group's, 0 to 9, after a single space: 12 is too high, while 09 is
    // read as 9.
    const SName names[] = {{u"Fleet 3", true},   {u"Fleet 12", false}, {u"Fleet 09", true}, {u"Fleet", false},
                           {u"Fleet x", false},  {u"Fleet  3", false}, {u"Fleets 3", false}, {u"Raiders", false}};
    for (const SName& name : names)
        EXPECT_EQ(groups.IsDefaultName(CZQStringW(name.m_Text)), name.m_Default);
    EXPECT_EQ(groups.FindGroupByName(CZQStringW(u"Fleet 4")), 4);
    EXPECT_EQ(groups.FindGroupByName(CZQStringW(u"Nobody")), -1);

    // No group used last: nothing is renamed.
    EXPECT_FALSE(groups.RenameLastGroup(CZQStringW(u"Raiders")));
    Select({m_Ships[0]});
    groups.AssignSelection(5);
    EXPECT_FALSE(groups.RenameLastGroup(CZQStringW(u"Fleet 3"))) << "another group's default name";
    EXPECT_TRUE(groups.RenameLastGroup(CZQStringW(u"Raiders")));
    EXPECT_EQ(groups.GetGroupName(5), CZQStringW(u"Raiders"));
    EXPECT_TRUE(groups.RenameLastGroup(CZQStringW(u"Fleet 5"))) << "its own default comes back";
    EXPECT_EQ(groups.GetGroupName(5), CZQStringW(u"Fleet 5"));
    EXPECT_FALSE(groups.RenameLastGroup(CZQStringW(u"Fleet 2"))) << "a name group 2 bears";
    // "Fleet 2" breaks two rules at once, being another group's default and already taken.
    // "Traders" is no default, so its refusal shows the rule against taken names by itself.
    groups.m_Groups[2].m_groupName = CZQStringW(u"Traders");
    EXPECT_FALSE(groups.RenameLastGroup(CZQStringW(u"Traders")));
    EXPECT_EQ(groups.GetGroupName(5), CZQStringW(u"Fleet 5"));
}

// At most ten groups are read; an eleventh fails the read after the ten.
TEST_F(SelectionGroupManagerTest, ReadingElevenGroupsFails)
{
    CSelectionGroupManager source;
    for (int32 i = 0; i < CSelectionGroupManager::kGroupCount; ++i) {
        source.m_Groups[i].m_hidList = {100 + i};
        source.m_Groups[i].m_groupName = CZQStringW(u"G");
    }
    const std::string ten = WriteMember("Groups", source, false);
    CSelectionGroupManager back;
    ASSERT_TRUE(ReadMember(ten, "Groups", back, false));
    for (int32 i = 0; i < CSelectionGroupManager::kGroupCount; ++i)
        EXPECT_EQ(back.GetGroup(i), std::vector<int32>{100 + i}) << i;
    EXPECT_EQ(back.GetLastGroup(), -1);

    // One more group element after the tenth.
    const std::string closing = "</m_Groups>";
    const size_t at = ten.rfind(closing);
    ASSERT_NE(at, std::string::npos) << ten;
    // The inner search finds the tenth group's m_hidList, the outer one the tag that opens that
    // group. Searching for the tag straight from the end could stop at one inside the group.
    const size_t open = ten.rfind("<i>", ten.rfind("<m_hidList", at));
    ASSERT_NE(open, std::string::npos) << ten;
    std::string eleven = ten;
    // The inserted text is the whole tenth element, so HID 109 now occurs in two groups.
    eleven.insert(at, ten.substr(open, at - open));
    CSelectionGroupManager refused;
    EXPECT_FALSE(ReadMember(eleven, "Groups", refused, false));
    // A failed read does not undo the groups already read, so the manager stays filled.
    EXPECT_EQ(refused.GetGroup(9), std::vector<int32>{109});
}
