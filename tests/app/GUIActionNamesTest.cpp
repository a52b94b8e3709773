/*
 * Checks the table of GUI action names against its numbering rules, against the GUI core that it
 * is registered with, and against the event lists of two menus. An id holds the block in the bits
 * from 20 up and the number inside the block in the lower 20 bits, so 0x100032 is number 50 of
 * block 1. The menu tests expand the menus' own event macros into name and id pairs and compare
 * them with the rows of the matching block, order included.
 */
#include "app/GUIActionNames.h"
#include "gui/core/GUICore.h"
#include "menus/mainmenu/MainMenuNames.h"
#include "menus/mainmenu/NetworkGameNames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The rules hold over every row: no id is typed here twice.
TEST(GUIActionNamesTest, RowsFollowTheNumberingRules)
{
    const auto rows = GetGUIActionNames();
    EXPECT_EQ(rows.size(), 483u);
    std::set<std::string> names;
    std::map<int32, int32> lastNumber;
    std::map<int32, bool> immediateSeen;
    std::vector<int32> blockOrder;
    int32 immediates = 0;
    for (const SGUIActionName& row : rows) {
        // The insert fails for a name that is already in the set, so this catches duplicates
        // across blocks as well.
        EXPECT_TRUE(names.insert(row.m_Name).second) << row.m_Name;
        const int32 block = row.m_ID >> 20;
        const int32 number = row.m_ID & 0xFFFFF;
        EXPECT_GT(block, 0) << row.m_Name;
        // Numbers rise from 1 inside a block; immediate names come last.
        EXPECT_GT(number, lastNumber[block]) << row.m_Name;
        // The map gives 0 for a block it has not met, which marks the block's first row. That row
        // must have number 1; later numbers have to rise but may leave gaps.
        if (lastNumber[block] == 0) {
            EXPECT_EQ(number, 1) << row.m_Name;
            blockOrder.push_back(block);
        }
        lastNumber[block] = number;
        // Once a block has had an immediate row, each later row of that block must be immediate
        // too.
        if (immediateSeen[block]) {
            EXPECT_TRUE(row.m_Immediate) << row.m_Name;
        }
        if (row.m_Immediate) {
            immediateSeen[block] = true;
            ++immediates;
        }
    }
    EXPECT_EQ(immediates, 6);
    const std::vector<int32> expectedOrder = {10, 1,  11, 12, 13, 14, 15, 17, 18, 19, 20, 2,  21, 23,
                                              24, 25, 26, 27, 28, 29, 30, 3,  31, 32, 33, 34, 35, 36,
                                              37, 39, 40, 4,  41, 42, 43, 45, 46, 47, 48, 49, 50, 5,
                                              53, 55, 56, 58, 59, 60, 61, 62, 68, 7,  8,  9, 70};
    EXPECT_EQ(blockOrder, expectedOrder);
    EXPECT_STREQ(rows[0].m_Name, "UPDATE_PUBLIC_MENU");
}

TEST(GUIActionNamesTest, RegistrationFillsTheCoresEventTable)
{
    // The core is shared, so the test remembers whether it was the one to create it and deletes it
    // only then.
    const bool made = CreateGUICore();
    ASSERT_NE(CGUICore::GetInstance(), nullptr);
    CGUICore& core = *CGUICore::GetInstance();
    RegisterGUIActionNames(core);
    for (const SGUIActionName& row : GetGUIActionNames()) {
        EXPECT_EQ(core.GetEventId(row.m_Name), row.m_ID) << row.m_Name;
        EXPECT_EQ(core.IsImmediateEvent(row.m_Name), row.m_Immediate) << row.m_Name;
    }
    EXPECT_EQ(core.GetEventId("START_SEQUENCE"), 0x100032);
    EXPECT_TRUE(core.IsImmediateEvent("FIND_POSITION_FOR_TOOLTIP"));
    // One name is the beginning of the other, and the two must still keep separate ids, with the
    // longer name holding the smaller one.
    EXPECT_LT(core.GetEventId("SETVISIBLE_FROM_THISSTATE"), core.GetEventId("SETVISIBLE"));
    if (made)
        DeleteGUICore();
}
} // namespace

// Block 7 of the action names is the main menu's event table, name by name
// and number by number.
TEST(GUIActionListNames, TheMainMenuBlockIsTheMenusEventTable)
{
    std::vector<std::pair<std::string, int32>> table;
// The event list calls this macro once for each event. Only the number and the name are used, so
// the remaining arguments need no declarations here. 0x700000 is 7 << 20, the start of block 7.
#define QUOR_TEST_EVENT(number, name, kinds, handler, owner) table.emplace_back(name, 0x700000 + number);
    QUOR_MAIN_MENU_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
    std::vector<std::pair<std::string, int32>> block;
    for (const SGUIActionName& row : GetGUIActionNames()) {
        if ((row.m_ID >> 20) == 7) {
            block.emplace_back(row.m_Name, row.m_ID);
            EXPECT_FALSE(row.m_Immediate) << row.m_Name;
        }
    }
    EXPECT_EQ(block, table);
}

// Block 70 is the network-game card's event table.
TEST(GUIActionListNames, TheNetworkGameBlockIsTheCardsEventTable)
{
    std::vector<std::pair<std::string, int32>> table;
// This list passes four arguments instead of five, so it needs a macro of its own.
#define QUOR_TEST_EVENT(number, name, kinds, handler) table.emplace_back(name, (QUOR_NETWORK_GAME_MENU << 20) + number);
    QUOR_NETWORK_GAME_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
    std::vector<std::pair<std::string, int32>> block;
    for (const SGUIActionName& row : GetGUIActionNames()) {
        if ((row.m_ID >> 20) == QUOR_NETWORK_GAME_MENU)
            block.emplace_back(row.m_Name, row.m_ID);
    }
    EXPECT_EQ(block, table);
    // Two empty lists would also be equal, so the size is checked as well.
    EXPECT_EQ(table.size(), 4u);
}
