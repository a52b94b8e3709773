// The ids of a menu's events derived from its names: the menu number << 20
// plus the 1-based place of the name among the menu's names sorted without
// regard to case, '_' before letters. They must be the ids the program
// registers in the GUI core's event table, and the menu's own numbers.

#include "app/GUIActionNames.h"
#include "gui/core/MenuNumbers.h"
#include "menus/hud/ActionBar.h"
#include "menus/hud/Buildmenu.h"
#include "menus/hud/MainListener.h"
#include "menus/hud/RightClickFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace
{

// '_' sorts before letters and digits; letters without regard to case.
int32 SortKey(char c)
{
    // In ASCII '_' (95) lies after the upper-case letters (65 to 90), so its plain code would put
    // SETACTIVESTATUS before SET_PAUSE. -1 is below every value toupper returns here.
    if (c == '_')
        return -1;
    // The cast keeps a negative char out of toupper, whose behaviour is undefined for it.
    return std::toupper(static_cast<unsigned char>(c));
}

// Where one name is the beginning of the other, the shorter comes first. Names that differ only in
// case count as equal, so std::sort may leave them in either order.
bool NameBefore(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return SortKey(x) < SortKey(y); });
}

struct SEvent
{
    std::string m_Name;
    int32 m_Number;
};

// Checks each event twice: its listed number against its place in the sorted names, and its id in
// the action table against the menu's base plus that place. With base 0x2F00000, the third name
// must have number 3 and id 0x2F00003. A name absent from the table ends this helper only; the
// calling test goes on.
void ExpectDerivedIds(int32 menu, std::vector<SEvent> events)
{
    std::map<std::string, int32> actions;
    for (const SGUIActionName& action : GetGUIActionNames())
        actions[action.m_Name] = action.m_ID;
    std::vector<std::string> sorted;
    for (const SEvent& event : events)
        sorted.push_back(event.m_Name);
    std::sort(sorted.begin(), sorted.end(), NameBefore);
    for (const SEvent& event : events) {
        // The search compares exact spelling and finds the first match, so a name listed twice
        // gets the same place both times and its second number fails the check.
        const int32 place =
            static_cast<int32>(std::find(sorted.begin(), sorted.end(), event.m_Name) - sorted.begin()) + 1;
        EXPECT_EQ(event.m_Number, place) << event.m_Name;
        const auto found = actions.find(event.m_Name);
        ASSERT_NE(found, actions.end()) << event.m_Name;
        EXPECT_EQ(found->second, MenuNumbers::MenuID(menu) + place) << event.m_Name;
    }
}

TEST(MenuEventIdsTest, TheBuildMenusEventsHaveTheIdsOfTheirSortedNames)
{
    std::vector<SEvent> events;
// The list macro expands this once per event; the handler argument is dropped, so no handler has
// to exist here.
#define QUOR_TEST_EVENT(number, name, handler) events.push_back({name, number});
    QUOR_BUILDMENU_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
    ASSERT_EQ(events.size(), static_cast<size_t>(BuildmenuBase::kEventCount));
    ExpectDerivedIds(MenuNumbers::kBuildmenu, events);
}

TEST(MenuEventIdsTest, TheActionBarsEventsHaveTheIdsOfTheirSortedNames)
{
    std::vector<SEvent> events;
#define QUOR_TEST_EVENT(number, name, handler) events.push_back({name, number});
    QUOR_ACTIONBAR_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
    ASSERT_EQ(events.size(), static_cast<size_t>(ActionBarBase::kEventCount));
    ExpectDerivedIds(MenuNumbers::kActionBar, events);
}

TEST(MenuEventIdsTest, TheRightClickFramesEventsHaveTheIdsOfTheirSortedNames)
{
    std::vector<SEvent> events;
#define QUOR_TEST_EVENT(number, name, handler) events.push_back({name, number});
    QUOR_RIGHTCLICKFRAME_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
    ASSERT_EQ(events.size(), static_cast<size_t>(RightClickFrameBase::kEventCount));
    ExpectDerivedIds(MenuNumbers::kRightClickFrame, events);
    // The helper takes its base from MenuNumbers; this ties the menu class's own constant to
    // 0x2F00000 as well.
    EXPECT_EQ(RightClickFrameBase::kMenuID, 0x2F << 20);
}

TEST(MenuEventIdsTest, TheMainListenersOrdinaryActionsFollowTheirNamesAndTheFiveImmediateOnesCloseTheTable)
{
    std::vector<SEvent> ordinary;
    std::vector<SEvent> immediate;
// Numbers up to 45 are ordinary. The rest must stay out of the sorted list, where their names
// would shift the places of the ordinary ones.
#define QUOR_TEST_EVENT(number, name, handler) (number <= 45 ? ordinary : immediate).push_back({name, number});
    QUOR_MAINLISTENER_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
    ASSERT_EQ(ordinary.size(), 45u);
    ExpectDerivedIds(MenuNumbers::kMainlistener, ordinary);
    std::map<std::string, SGUIActionName> actions;
    for (const SGUIActionName& action : GetGUIActionNames())
        actions.emplace(action.m_Name, action);
    ASSERT_EQ(immediate.size(), 5u);
    for (const SEvent& event : immediate) {
        ASSERT_EQ(actions.count(event.m_Name), 1u) << event.m_Name;
        // The id uses the event's listed number, not a place derived from its name.
        EXPECT_EQ(actions.at(event.m_Name).m_ID, MenuNumbers::MenuID(MenuNumbers::kMainlistener) + event.m_Number);
        EXPECT_TRUE(actions.at(event.m_Name).m_Immediate) << event.m_Name;
    }
    // A name absent from the table makes at() throw here, since the helper's failed assertion does
    // not stop this test.
    for (const SEvent& event : ordinary)
        EXPECT_FALSE(actions.at(event.m_Name).m_Immediate) << event.m_Name;
}

TEST(MenuEventIdsTest, TheSortPutsTheBlankBeforeLettersWithoutRegardToCase)
{
    EXPECT_TRUE(NameBefore("STARTBUILD", "STARTBUILD_FROM_SHIP"));
    // Decided at the fourth character: '_' gives -1, 'A' gives 65.
    EXPECT_TRUE(NameBefore("SET_PAUSE", "SETACTIVESTATUS"));
    EXPECT_TRUE(NameBefore("abc", "ABD"));
    EXPECT_FALSE(NameBefore("SETVISIBLE", "SET_VISIBLE"));
}

} // namespace
