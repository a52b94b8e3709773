// The multi-selection menu: the size classes against their own thresholds
// and their button ranges, the fleet name's rules, and the listener over the
// bundled world with a window for every bound name: the grid of a selection
// with its hit point bars, a member picked and dropped by its button, the
// fleet name field, the fight-mode buttons and the ship actions' states.

#include "menus/info/MultiselectionMenu.h"

#include "tests/Game/TradeRouteSupport.h"
#include "tests/menus/MenuWindowSupport.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Player.h"
#include "Game/SelectionGroupManager.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Listener = CMultiselectionMenuListener;

struct SClassCase
{
    int32 members;
    std::array<int32, 4> thresholds;
    int32 sizeClass;
    int32 start;
    int32 end;
};

TEST(MultiselectionMenu, EachClassIsComparedWithItsOwnThreshold)
{
    const SClassCase cases[] = {
        {2, {10, 20, 30, 46}, 0, 0, 10},
        {10, {10, 20, 30, 46}, 0, 0, 10},
        {15, {10, 20, 30, 46}, 1, 10, 30},
        // 11 lies above the second threshold of 5: the third class.
        {11, {10, 5, 30, 61}, 2, 15, 45},
        {31, {10, 20, 30, 46}, 3, 60, 106},
        {200, {6, 12, 30, 58}, 3, 48, 106},
    };
    for (const SClassCase& c : cases) {
        const int32 sizeClass = Listener::SizeClass(c.members, c.thresholds);
        EXPECT_EQ(c.sizeClass, sizeClass) << c.members << " members";
        const auto [start, end] = Listener::ClassRange(sizeClass, c.thresholds);
        EXPECT_EQ(c.start, start) << c.members << " members";
        EXPECT_EQ(c.end, end) << c.members << " members";
    }
}

constexpr uint32 kFleetText = 38014;

std::vector<QuorTest::SMenuName> MultiNames()
{
    std::vector<QuorTest::SMenuName> names;
    QUOR_MULTISELECTION_ELEMENTS(QUOR_TEST_MENU_NAMED, QUOR_TEST_MENU_FAMILY)
    return names;
}

class MultiselectionMenuListenerTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        m_GUI.m_Texts.m_Texts[kFleetText] = "Fleet";
        QuorTest::AddMenuWindows(m_GUI.GetDesktop(), MultiNames());
        m_Menu = std::make_unique<Listener>(m_Engine.get());
        for (int32 i = 0; i < 3; ++i) {
            CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 8 + 3 * i, 8);
            ASSERT_NE(ship, nullptr);
            m_Ships.push_back(ship);
        }
        World()->ClearSelection();
        for (CHandle* ship : m_Ships)
            World()->Select(ship, false, true);
        ASSERT_EQ(3u, World()->GetSelection().size());
        Groups().InitNames();
    }
    void TearDown() override
    {
        m_Menu.reset();
        CTradeRouteGameTest::TearDown();
    }
    int32 Send(const char* event, CGUIWnd* sender = nullptr)
    {
        int32 number = -1;
        QUOR_TEST_MENU_EVENT_NUMBER(QUOR_MULTISELECTION_EVENTS, event, number)
        return QuorTest::SendMenuEvent(*m_Menu, number, event, "", sender);
    }
    template <class T>
    static T* Get(const std::string& name)
    {
        return QuorTest::MenuWindow<T>(name.c_str());
    }
    static bool Shown(const std::string& name) { return QuorTest::MenuWindowShown(name.c_str()); }
    CSelectionGroupManager& Groups() { return *Player(0)->m_selectionGroupManager; }
    static CZQStringW Wide(const char* text)
    {
        CZQStringW wide;
        for (const char* c = text; *c; ++c)
            wide += static_cast<WCHAR>(*c);
        return wide;
    }

    std::unique_ptr<Listener> m_Menu;
    std::vector<CHandle*> m_Ships;
};

TEST_F(MultiselectionMenuListenerTest, TheGridShowsTheMembersOfTheirClassAndHidesTheRest)
{
    Send("UPDATE_MULTISELECTION_MENU");
    // Three ships: the first class of the bundled thresholds (6, 12, 30, 58).
    EXPECT_EQ(std::string("MULTISELECTION_FLEET_SIZE0"),
              Get<CGUIWndCardLayout>("MULTISELECTION_FLEET_VIEW_CARDLAYOUT")->GetCurrentCard().GetString());
    for (int32 i = 0; i < 3; ++i) {
        CGUIWndButton* button = Get<CGUIWndButton>("MULTISELECTION_UNIT_BUTTON" + std::to_string(i));
        EXPECT_TRUE(button->IsVisible()) << i;
        EXPECT_EQ(kShip, button->GetIconGUID()) << i;
        // A whole ship fills its bar.
        CGUIWndProgressBar* bar = Get<CGUIWndProgressBar>("MULTISELECTION_UNIT_HITPOINTS" + std::to_string(i));
        EXPECT_EQ(bar->GetMaximum(), bar->GetValue()) << i;
    }
    for (int32 i = 3; i < 6; ++i)
        EXPECT_FALSE(Shown("MULTISELECTION_UNIT_BUTTON" + std::to_string(i))) << i;
    EXPECT_TRUE(Shown("MULTISELECTION_UNIT_BUTTON6")) << "the next class's buttons are not this class's";
}

TEST_F(MultiselectionMenuListenerTest, AMemberIsPickedOrDroppedByItsButtonInTheClassRange)
{
    Send("UPDATE_MULTISELECTION_MENU");
    // A button of another class and a window that is no button pick nothing.
    Send("SELECT_MULTISELECTION_MEMBER", Get<CGUIWndButton>("MULTISELECTION_UNIT_BUTTON7"));
    Send("SELECT_MULTISELECTION_MEMBER", Get<CGUIWndLabel>("MULTISHIP_MODE1"));
    // The fourth button of the class has no member.
    Send("REMOVE_FROM_MULTISELECTION", Get<CGUIWndButton>("MULTISELECTION_UNIT_BUTTON3"));
    EXPECT_EQ(3u, World()->GetSelection().size());
    Send("REMOVE_FROM_MULTISELECTION", Get<CGUIWndButton>("MULTISELECTION_UNIT_BUTTON0"));
    EXPECT_EQ((std::vector<int32> {m_Ships[1]->m_ID, m_Ships[2]->m_ID}), World()->GetSelection());
    Send("SELECT_MULTISELECTION_MEMBER", Get<CGUIWndButton>("MULTISELECTION_UNIT_BUTTON1"));
    EXPECT_EQ((std::vector<int32> {m_Ships[2]->m_ID}), World()->GetSelection());
}

TEST_F(MultiselectionMenuListenerTest, TheFleetNameFollowsTheGroupAndItsRenamingRules)
{
    CGUIWndEditfield* field = Get<CGUIWndEditfield>("MULTISELECTION_FLEET_NAME");
    // No saved group: the fleet text, read-only.
    Send("UPDATE_MULTISELECTION_MENU");
    EXPECT_TRUE(field->GetPlainText() == Wide("Fleet"));
    EXPECT_TRUE(field->IsReadOnly());
    Groups().AssignSelection(3);
    Send("UPDATE_MULTISELECTION_MENU");
    EXPECT_TRUE(field->GetPlainText() == Wide("Fleet 3"));
    EXPECT_FALSE(field->IsReadOnly());
    struct SRename
    {
        const char* name;
        const char* stored;
    };
    const SRename renames[] = {
        {"Fleet 5", "Fleet 3"},       // another group's default name
        {"Fleet 1", "Fleet 3"},       // another group's default and its name
        {"Merchants", "Merchants"},   // a name of its own
        {"Fleet 3", "Fleet 3"},       // back to its own default name
        {"Fleet 12", "Fleet 12"},     // no default form: the number is not below 10
    };
    for (const SRename& r : renames) {
        Send("ENABLE_FLEET_NAME_EDIT_MODE");
        EXPECT_TRUE(m_Menu->IsEditingFleetName());
        // In edit mode the refresh leaves the field alone.
        field->SetText(Wide(r.name));
        Send("UPDATE_MULTISELECTION_MENU");
        EXPECT_TRUE(field->GetPlainText() == Wide(r.name)) << r.name;
        Send("CHANGE_FLEET_NAME");
        EXPECT_FALSE(m_Menu->IsEditingFleetName());
        EXPECT_TRUE(Groups().GetGroupName(3) == Wide(r.stored)) << r.name;
    }
    // A name another group bears is refused.
    Groups().m_Groups[7].m_groupName = Wide("Escorts");
    field->SetText(Wide("Escorts"));
    Send("CHANGE_FLEET_NAME");
    EXPECT_TRUE(Groups().GetGroupName(3) == Wide("Fleet 12"));
}

TEST_F(MultiselectionMenuListenerTest, FightModeAndShipActionStatesFollowTheMembers)
{
    auto ship = [](CHandle* object) { return dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)); };
    CGUIWndButton* fight = Get<CGUIWndButton>("MULTISHIP_ACTION3");
    CGUIWndCardLayout* modes = Get<CGUIWndCardLayout>("MULTISHIP_PEARL_ROPE_BUTTON_CARD");
    // The world of the test gives its ships no combat: none fights.
    fight->SetToggled(true, false);
    Send("UPDATE_MULTISELECTION_MENU");
    EXPECT_EQ(152514, fight->GetIconGUID());
    EXPECT_EQ(152514, Get<CGUIWndButton>("MULTISHIP_ACTION6")->GetIconGUID());
    EXPECT_FALSE(fight->IsToggled());
    EXPECT_EQ(std::string("MULTISHIP_MODE1"), modes->GetCurrentCard().GetString());
    // The move buttons follow the seventh's toggle.
    Get<CGUIWndButton>("MULTISHIP_ACTION7")->SetToggled(true, false);
    Send("UPDATE_MULTISELECTION_MENU");
    EXPECT_TRUE(Get<CGUIWndButton>("MULTISHIP_ACTION1")->IsToggled());
    EXPECT_TRUE(Get<CGUIWndButton>("MULTISHIP_ACTION4")->IsToggled());
    // All patrolling, one paused: the escort card without the pause toggle.
    for (CHandle* member : m_Ships)
        ship(member)->m_EscortPatrol = 6;
    ship(m_Ships[1])->m_EscortPatrol = 4;
    Send("UPDATE_MULTISELECTION_MENU");
    EXPECT_EQ(std::string("MULTISHIP_MODE3"), modes->GetCurrentCard().GetString());
    EXPECT_FALSE(Get<CGUIWndButton>("MULTISHIP_ACTION8")->IsToggled());
    ship(m_Ships[1])->m_EscortPatrol = 6;
    Send("UPDATE_MULTISELECTION_MENU");
    EXPECT_TRUE(Get<CGUIWndButton>("MULTISHIP_ACTION8")->IsToggled());
    // A member that is no ship sets no ship state.
    CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), 6, 6);
    ASSERT_NE(house, nullptr);
    World()->Select(house, false, true);
    Get<CGUIWndButton>("MULTISHIP_ACTION8")->SetToggled(false, false);
    Send("UPDATE_MULTISELECTION_MENU");
    EXPECT_FALSE(Get<CGUIWndButton>("MULTISHIP_ACTION8")->IsToggled());
    EXPECT_EQ(std::string("MULTISHIP_MODE1"), modes->GetCurrentCard().GetString());
}
} // namespace
