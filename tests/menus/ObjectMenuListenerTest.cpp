// The object-menu listener over a game on the bundled map, with one window
// of its class for every name of its six name tables: the registrations,
// the house menu's demand states, the category wheel, the commands it
// posts, the effect bar, the object buttons and the arena's rules.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/ObjectMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// One window to create: its element name and the kWidgetType of the class the listener's tables
// give it. AddWindow turns the type back into a class.
struct SName
{
    std::string m_Name;
    int32 m_WidgetType;
};

// Expands the menu's own element tables, so a name added there gets its window here without a
// second list to maintain. A single element yields one name. A family yields its stem followed by
// each number from first to last, both included, so a stem X with 1 and 3 gives X1, X2 and X3.
std::vector<SName> AllNames()
{
    std::vector<SName> names;
#define QUOR_TEST_NAMED(member, type, name) names.push_back({name, type::kWidgetType});
#define QUOR_TEST_FAMILY(member, type, stem, first, last) \
    for (int32 n = first; n <= last; ++n)                  \
        names.push_back({std::string(stem) + std::to_string(n), type::kWidgetType});
    QUOR_HOUSE_MENU_ELEMENTS(QUOR_TEST_NAMED, QUOR_TEST_FAMILY)
    QUOR_NORIA_MENU_ELEMENTS(QUOR_TEST_NAMED, QUOR_TEST_FAMILY)
    QUOR_FOREIGN_GENERAL_ELEMENTS(QUOR_TEST_NAMED, QUOR_TEST_FAMILY)
    QUOR_OBJECT_BUTTONS_ELEMENTS(QUOR_TEST_NAMED, QUOR_TEST_FAMILY)
    QUOR_TOURNAMENT_ARENA_ELEMENTS(QUOR_TEST_NAMED, QUOR_TEST_FAMILY)
    QUOR_EFFECT_BAR_ELEMENTS(QUOR_TEST_NAMED, QUOR_TEST_FAMILY)
#undef QUOR_TEST_NAMED
#undef QUOR_TEST_FAMILY
    return names;
}

// The product id of the ware, not its icon. The warehouse takes this id, while the buttons and the
// block command carry the icon GUID looked up from it.
constexpr int32 kSaltFish = 8;
constexpr const char* kGreen = "data/config/gui/Backgrounds/Final/objectmenu_frames/housemenu/HousemenuProgressGreen.bg2";
constexpr const char* kYellow =
    "data/config/gui/Backgrounds/Final/objectmenu_frames/housemenu/housemenuprogressyellow.bg2";

// Fixture with a live GUI, a window for each table name, the listener, and one selected house of
// player 0 on island 1. The selection matters: the menu events name no object themselves, so the
// tests steer the listener through what is selected.
class ObjectMenuListenerTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        // The GUI comes up first, because AddWindow hangs its windows on the desktop and the
        // listener registers itself with the GUI core.
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        for (const SName& name : AllNames())
            AddWindow(name);
        // The tool-tips keep a text the text engine knows.
        for (int32 base : {162515, 162593, 162594, 162595, 162606, 162607, 162608, 162613})
            for (int32 state = 1; state <= 3; ++state)
                m_GUI.m_Texts.m_Texts[static_cast<uint32>(state * 10000000 + base)] = "tip";
        m_Menu = std::make_unique<CObjectMenuListener>(m_Engine.get());
        m_House = MakeNear(kHouse, 0, Warehouse(1, 0), 6, 6);
        ASSERT_NE(m_House, nullptr);
        // The same warehouse the house was placed next to: island 1, slot of player 0.
        // SetWareDemand writes its records here.
        m_Warehouse = Island(1)->GetWarehouse(0);
        ASSERT_NE(m_Warehouse, nullptr);
        World()->ClearSelection();
        World()->Select(m_House, false, false);
    }
    // The listener goes first. It was built on a raw pointer to the engine and takes its
    // registrations out of the GUI core when destroyed, so both must still be there.
    void TearDown() override
    {
        m_Menu.reset();
        CTradeRouteGameTest::TearDown();
    }
    // Creates a window of the listed class and hands it to the desktop. Types without a case of
    // their own become labels.
    void AddWindow(const SName& name)
    {
        CGUIWnd* window = nullptr;
        switch (name.m_WidgetType) {
        case CGUIWndFrame::kWidgetType: window = new CGUIWndFrame(name.m_Name.c_str()); break;
        case CGUIWndButton::kWidgetType: window = new CGUIWndButton(name.m_Name.c_str()); break;
        case CGUIWndCardLayout::kWidgetType: window = new CGUIWndCardLayout(name.m_Name.c_str()); break;
        case CGUIWndBoxLayout::kWidgetType: window = new CGUIWndBoxLayout(name.m_Name.c_str()); break;
        case CGUIWndProgressBar::kWidgetType: window = new CGUIWndProgressBar(name.m_Name.c_str()); break;
        case CGUIWndCircularlyProgressBar::kWidgetType:
            window = new CGUIWndCircularlyProgressBar(name.m_Name.c_str());
            break;
        default: window = new CGUIWndLabel(name.m_Name.c_str()); break;
        }
        m_GUI.GetDesktop()->AddChild(window);
        // Windows start out visible, so a window found hidden later was hidden by the listener or
        // by the test itself.
        window->SetVisible(true, false, true);
        // The category buttons and the building-material toggle are toggle buttons, as in the bundled dialog.
        const std::string& n = name.m_Name;
        // The suffix has 14 characters, and the size check keeps the subtraction from wrapping on
        // shorter names. Names such as HOUSE_SUB_DEMAND_BUTTON1 end in a digit and do not match,
        // so those buttons get no toggle flag here.
        if (n == "HOUSE_BUILDMATERIAL" || (n.size() > 14 && n.compare(n.size() - 14, 14, "_DEMAND_BUTTON") == 0))
            static_cast<CGUIWndButton*>(window)->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
    }
    template <class T>
    T* Get(const char* name)
    {
        return GetGUIElementMap().GetElementOrDummy<T>(CZQString(name));
    }
    // Dereferences the window it finds, so the name must be one that is registered in the element
    // map.
    bool Shown(const char* name) { return GetGUIElementMap().FindWnd(name)->IsVisible(); }
    // Sends an event to one of the listener's six bases. The cast to Base picks the
    // OnListenerMessage that receives it, and the id is that base's block start plus the event
    // number, so number 7 of the house menu is 0xc00007. The sender may stay null for events that
    // do not look at it.
    template <class Base>
    int32 Send(const char* event, const char* parameters, int32 number, CGUIWnd* sender = nullptr)
    {
        CGUIListenerMessage message(event, parameters);
        message.m_EventID = Base::kMenuID + number;
        return static_cast<Base*>(m_Menu.get())->OnListenerMessage(message, CGUIEventContext(0, 0, sender, nullptr));
    }
    // Finds the event's number by comparing its name with the house menu's event table, so the
    // tests need not repeat numbers. An unknown name leaves -1, which puts the id just below the
    // house's block.
    int32 House(const char* event, const char* parameters = "", CGUIWnd* sender = nullptr)
    {
        int32 number = -1;
#define QUOR_TEST_EVENT(n, name, kinds, handler) \
    if (std::string(name) == event)              \
        number = n;
        QUOR_HOUSE_MENU_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
        return Send<ObjectmenuHouseBase>(event, parameters, number, sender);
    }
    // The warehouse's record of a ware category for the house's level (Peasant).
    void SetWareDemand(int32 category, int32 quote, int32 state)
    {
        // The quote is what the fulfilment bar shows later, for example 60. The state does not go
        // in through this call and is set on the stored record below.
        m_Warehouse->AddLevelDemand(POPULATION_PEASANT, category, 0, 0, 0, 0, quote);
        // The getter hands out const records, hence the cast: the state is written directly
        // instead of being worked out by the simulation. State 3 is shown green and state 1 stands
        // for red.
        for (const SLevelDemand& d : m_Warehouse->GetLevelDemands(POPULATION_PEASANT))
            if (d.categoryID == category)
                const_cast<SLevelDemand&>(d).fulfillment = state;
    }
    // Returns copies of the posted commands with this id, in the order they were posted. A record
    // is the id, the number of values that follow, then the values: {0x50000002, 1, house} carries
    // a single one. Records pile up during a test, so counts include earlier posts.
    std::vector<std::vector<int32>> CommandsOf(int32 id) const
    {
        std::vector<std::vector<int32>> out;
        for (const auto& record : m_MainControl.m_Commands)
            if (!record.empty() && record[0] == id)
                out.push_back(record);
        return out;
    }

    std::unique_ptr<CObjectMenuListener> m_Menu;
    CHandle* m_House = nullptr;
    CWarehouse* m_Warehouse = nullptr;
};

// One object registers through six bases. Five are found by the id of their block, while the noria
// base is kept in the plain listener list. Destroying the object must remove all six.
TEST_F(ObjectMenuListenerTest, SixRegistrationsOfOneObjectAndAllGoWithIt)
{
    CGUICore* core = CGUICore::GetInstance();
    ASSERT_NE(core, nullptr);
    CObjectMenuListener* menu = m_Menu.get();
    // The casts matter: the bases are separate parts of the object with addresses of their own,
    // and the core hands back the pointer to the part that registered.
    EXPECT_EQ(core->FindMenuListener(0xc00000), static_cast<ObjectmenuHouseBase*>(menu));
    EXPECT_EQ(core->FindMenuListener(0x1500000), static_cast<ObjectmenuForeignGeneralBase*>(menu));
    EXPECT_EQ(core->FindMenuListener(0x1e00000), static_cast<ObjectmenuButtonsBase*>(menu));
    EXPECT_EQ(core->FindMenuListener(0x3700000), static_cast<ObjectmenuTournamentArenaBase*>(menu));
    EXPECT_EQ(core->FindMenuListener(0x3100000), static_cast<EffectBarBase*>(menu));
    const auto& plain = core->GetListenerList();
    CGUIListener* noria = static_cast<ObjectmenuNoriaBase*>(menu);
    EXPECT_NE(std::find(plain.begin(), plain.end(), noria), plain.end());
    CGUIListenerMessage message("UPDATE_HOUSE_MENU", "");
    message.m_EventID = 0xc00007;
    // The id belongs to the house menu, so the noria base must refuse it with -1 although both are
    // parts of the same object.
    EXPECT_EQ(noria->OnListenerMessage(message, CGUIEventContext()), -1);
    // An id outside a base's block is not its own.
    EXPECT_EQ(Send<ObjectmenuHouseBase>("X", "", 9), -1);
    EXPECT_EQ(Send<EffectBarBase>("X", "", 3), -1);
    m_Menu.reset();
    for (int32 id : {0xc00000, 0x1500000, 0x1e00000, 0x3700000, 0x3100000})
        EXPECT_EQ(core->FindMenuListener(id), nullptr) << id;
    EXPECT_EQ(std::find(core->GetListenerList().begin(), core->GetListenerList().end(), noria),
              core->GetListenerList().end());
}

TEST_F(ObjectMenuListenerTest, TheCategoriesRedRuleAndTheToolTipBase)
{
    struct SCase
    {
        int32 category;
        int32 level;
        bool notCritical;
    };
    // Most rows stand on either side of a level where the answer flips: category 2 between 7 and
    // 8, category 3 between 8 and 9, category 4 between 9 and 10. Category 8 is true at 7 but
    // false at both 6 and 8, so it follows a single level and not a threshold.
    for (const SCase& c : {SCase{1, 7, false}, SCase{2, 7, true}, SCase{2, 8, false}, SCase{3, 8, true},
                           SCase{3, 9, false}, SCase{4, 9, true}, SCase{4, 10, false}, SCase{5, 10, true},
                           SCase{6, 0, true}, SCase{7, 7, false}, SCase{8, 7, true}, SCase{8, 6, false},
                           SCase{8, 8, false}, SCase{9, 8, true}, SCase{10, 9, true}, SCase{11, 10, true},
                           SCase{12, 7, false}, SCase{12, 10, false}})
        EXPECT_EQ(CObjectMenuListener::IsDemandShownNotCritical(c.category, c.level), c.notCritical)
            << c.category << " at " << c.level;
    // The result is only a base. A button's three tool-tips add 10000000, 20000000 and 30000000 to
    // it, so 162595 becomes 10162595 for the normal state. With the flag false, state 3 gives
    // 162595, state 1 at level 7 gives 162594, and states 2 and 0 give 162613.
    EXPECT_EQ(CObjectMenuListener::DemandToolTipBase(true, 1, 8), 162593);
    EXPECT_EQ(CObjectMenuListener::DemandToolTipBase(false, 3, 5), 162595);
    EXPECT_EQ(CObjectMenuListener::DemandToolTipBase(false, 1, 7), 162594);
    EXPECT_EQ(CObjectMenuListener::DemandToolTipBase(false, 2, 5), 162613);
    EXPECT_EQ(CObjectMenuListener::DemandToolTipBase(false, 0, 10), 162613);
}

TEST_F(ObjectMenuListenerTest, TheDemandPanelsShowTheWarehouseStates)
{
    // Two records with different states and quotes, so that a mix-up of the panels would show.
    // Clothes is left without one on purpose.
    SetWareDemand(1, 60, 3);
    SetWareDemand(2, 30, 1);
    EXPECT_EQ(House("UPDATE_HOUSE_MENU"), 1);
    auto* food = Get<CGUIWndProgressBar>("HOUSE_FOOD_DEMAND_FULFILLMENT_BAR");
    EXPECT_TRUE(Shown("HOUSE_FOOD_DEMAND_PANEL"));
    EXPECT_EQ(food->GetValue(), 60);
    EXPECT_STREQ(food->GetBackgroundName(), kGreen);
    EXPECT_TRUE(Get<CGUIWndButton>("HOUSE_FOOD_DEMAND_BUTTON")->IsEnabled());
    EXPECT_EQ(Get<CGUIWndButton>("HOUSE_FOOD_DEMAND_BUTTON")->GetButtonSetting().m_NormalToolTip.m_TextGUID,
              10162595);
    // Drink in red at a peasant's level shows yellow and is not critical.
    auto* drink = Get<CGUIWndProgressBar>("HOUSE_DRINK_DEMAND_FULFILLMENT_BAR");
    EXPECT_EQ(drink->GetValue(), 30);
    EXPECT_STREQ(drink->GetBackgroundName(), kYellow);
    const CGUIButtonSetting& tips = Get<CGUIWndButton>("HOUSE_DRINK_DEMAND_BUTTON")->GetButtonSetting();
    // Normal, disabled and pressed share the base 162594 and differ in the leading digit: 1, 2 and
    // 3.
    EXPECT_EQ(tips.m_NormalToolTip.m_TextGUID, 10162594);
    EXPECT_EQ(tips.m_DisabledToolTip.m_TextGUID, 20162594);
    EXPECT_EQ(tips.m_PressedToolTip.m_TextGUID, 30162594);
    // Clothes has no record at the level: its panel goes.
    EXPECT_FALSE(Shown("HOUSE_CLOTHES_DEMAND_PANEL"));
    EXPECT_EQ(Get<CGUIWndButton>("HOUSE_OBJECT_BUTTON")->GetIconGUID(), kHouse);
}

TEST_F(ObjectMenuListenerTest, AHouseWhereTheLocalPlayerHasNoWarehouseChangesNothing)
{
    SetWareDemand(1, 60, 3);
    // Local player ids past the warehouses' slots have none.
    m_Engine->m_CurPlayerID = 30;
    // Checks the premise: with a warehouse in this slot the update would go through and the test
    // would prove nothing.
    ASSERT_EQ(Island(1)->GetWarehouse(30), nullptr);
    // 11 is a marker. It differs from the recorded quote of 60, so an update that still wrote the
    // bar could not go unnoticed.
    Get<CGUIWndProgressBar>("HOUSE_FOOD_DEMAND_FULFILLMENT_BAR")->SetValue(11);
    House("UPDATE_HOUSE_MENU");
    EXPECT_EQ(Get<CGUIWndProgressBar>("HOUSE_FOOD_DEMAND_FULFILLMENT_BAR")->GetValue(), 11);
    // The object button is not filled either, so the update gives up before it reaches the parts
    // that do not depend on demands.
    EXPECT_NE(Get<CGUIWndButton>("HOUSE_OBJECT_BUTTON")->GetIconGUID(), kHouse);
}

TEST_F(ObjectMenuListenerTest, ACategoryClickOpensItsWheelOnceAndASecondClickClosesIt)
{
    SetWareDemand(1, 60, 3);
    const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
    ASSERT_NE(balancing, nullptr);
    const int32 foodIcon = balancing->GetCategoryIconGUID(1);
    ASSERT_NE(foodIcon, 0) << "the bundled GUI balancing names the categories' icons";
    auto* button = Get<CGUIWndButton>("HOUSE_FOOD_DEMAND_BUTTON");
    // The click handler recognises the category by the sender's icon. No update has run yet to put
    // it there, so the test does.
    button->SetIconGUID(foodIcon, false);
    CActivationManager* activation = m_Engine->GetActivationManager();
    // Marks the clicked category and an unrelated one as new. Opening one wheel must clear the
    // marks of all twelve.
    activation->m_isDemandCategoryNew[1] = 1;
    activation->m_isDemandCategoryNew[8] = 1;
    // AddWindow left the panel visible. Hidden first, it proves that the click is what opens it.
    Get<CGUIWndLabel>("HOUSE_SUB_DEMAND_PANEL")->SetVisible(false, false, true);
    House("SHOW_HOUSE_SUB_DEMAND_PANEL", "", button);
    EXPECT_EQ(m_Menu->m_SelectedDemandCategory, 1);
    EXPECT_TRUE(Shown("HOUSE_SUB_DEMAND_PANEL"));
    EXPECT_EQ(Get<CGUIWndLabel>("HOUSE_SUB_DEMANDS_CATEGORY_INDICATOR")->GetIconGUID(), foodIcon);
    for (int32 n = 1; n <= 12; ++n)
        EXPECT_EQ(activation->m_isDemandCategoryNew[n], 0) << n;
    // The next update fills the wheel and toggles the open category's button.
    House("UPDATE_HOUSE_MENU");
    // The button's toggle state comes from the update, which derives it from
    // m_SelectedDemandCategory, so the click handler need not keep the buttons in step.
    EXPECT_TRUE(button->IsToggled());
    // A click on the category that is already open resets the selection to 0, the value for no
    // open wheel, and hides the panel.
    House("SHOW_HOUSE_SUB_DEMAND_PANEL", "", button);
    EXPECT_EQ(m_Menu->m_SelectedDemandCategory, 0);
    EXPECT_FALSE(Shown("HOUSE_SUB_DEMAND_PANEL"));
    EXPECT_STREQ(Get<CGUIWndLabel>("HOUSE_DEMAND_PANEL_BACKGROUND")->GetBackgroundName(),
                 "data/config/gui/backgrounds/final/objectmenu_frames/objectmenubackgroundnotabs.bg2");
    // A sender that is no button, or an icon of no category, opens nothing.
    House("SHOW_HOUSE_SUB_DEMAND_PANEL", "", Get<CGUIWndLabel>("HOUSE_FOOD_DEMAND_PANEL"));
    EXPECT_EQ(m_Menu->m_SelectedDemandCategory, 0);
    // The sender is a button this time, but its icon matches no category. The selection must
    // therefore stay 0.
    button->SetIconGUID(1, false);
    House("SHOW_HOUSE_SUB_DEMAND_PANEL", "", button);
    EXPECT_EQ(m_Menu->m_SelectedDemandCategory, 0);
}

TEST_F(ObjectMenuListenerTest, TheBuildMaterialBlockAndTheUpgradeArePostedAsCommands)
{
    // A toggle of the island's flag.
    Island(1)->SetAutomaticUpgrade(0, false);
    House("BLOCK_BUILD_MATERIAL");
    Island(1)->SetAutomaticUpgrade(0, true);
    House("BLOCK_BUILD_MATERIAL");
    ASSERT_EQ(CommandsOf(0x6000000f).size(), 2u);
    // The values are the island, the player and the wanted new flag. A flag of false asks for 1
    // and a flag of true asks for 0. Posting does not change the island, which is why the test
    // sets the flag itself between the two clicks.
    EXPECT_EQ(CommandsOf(0x6000000f)[0], (std::vector<int32>{0x6000000f, 3, 1, 0, 1}));
    EXPECT_EQ(CommandsOf(0x6000000f)[1], (std::vector<int32>{0x6000000f, 3, 1, 0, 0}));
    // Player ids 8 to 29 always read 0 and ask for the block.
    m_Engine->m_CurPlayerID = 8;
    House("BLOCK_BUILD_MATERIAL");
    ASSERT_EQ(CommandsOf(0x6000000f).size(), 3u);
    EXPECT_EQ(CommandsOf(0x6000000f)[2], (std::vector<int32>{0x6000000f, 3, 1, 8, 1}));
    // Another player's house is not upgraded.
    House("UPGRADE_HOUSE");
    EXPECT_TRUE(CommandsOf(0x50000001).empty());
    // The house belongs to player 0, so the same event now goes through where it was refused for
    // player 8.
    m_Engine->m_CurPlayerID = 0;
    House("UPGRADE_HOUSE");
    ASSERT_EQ(CommandsOf(0x50000001).size(), 1u);
    EXPECT_EQ(CommandsOf(0x50000001)[0], (std::vector<int32>{0x50000001, 5, m_House->m_ID, 102002, 0, 0, 0}));
}

// The flag reads the other way round on the toggle: while it is true the material is blocked, the
// upgrade button is hidden and HOUSE_BUILDMATERIAL is not toggled. With false, the toggle is
// pressed in.
TEST_F(ObjectMenuListenerTest, TheUpgradeButtonHidesWhileBuildMaterialIsBlocked)
{
    SetWareDemand(1, 60, 3);
    Island(1)->SetAutomaticUpgrade(0, true);
    House("UPDATE_HOUSE_MENU");
    EXPECT_FALSE(Shown("HOUSE_UPGRADE_BUTTON"));
    EXPECT_FALSE(Get<CGUIWndButton>("HOUSE_BUILDMATERIAL")->IsToggled());
    Island(1)->SetAutomaticUpgrade(0, false);
    House("UPDATE_HOUSE_MENU");
    EXPECT_TRUE(Get<CGUIWndButton>("HOUSE_BUILDMATERIAL")->IsToggled());
}

TEST_F(ObjectMenuListenerTest, TheWareWheelSegmentsAndTheBlockOfItsWare)
{
    SetWareDemand(1, 60, 3);
    // Opens the food wheel by setting the field, without the click that would normally do it. The
    // update fills the segments of whichever category is selected here.
    m_Menu->m_SelectedDemandCategory = 1;
    House("UPDATE_HOUSE_MENU");
    // Of the food wares only salt fish weighs at a peasant's level: one full circle.
    EXPECT_TRUE(Shown("HOUSE_SUB_DEMAND1_1"));
    EXPECT_FALSE(Shown("HOUSE_SUB_DEMAND1_2"));
    const CGUICircularProgressBarSetting arc =
        Get<CGUIWndCircularlyProgressBar>("HOUSE_SUB_DEMAND_FULFILLMENT_BAR1")->GetCircularSetting();
    // The wheel runs from -180 to 180 degrees. A lone ware has the whole weight and so covers the
    // full range.
    EXPECT_EQ(arc.m_A2, -180);
    EXPECT_EQ(arc.m_B2, 180);
    auto* segment = Get<CGUIWndButton>("HOUSE_SUB_DEMAND_BUTTON1");
    const int32 saltFish = g_pGUIBalancing->GetProductIconGUID(kSaltFish);
    EXPECT_EQ(segment->GetIconGUID(), saltFish);
    // AddWindow gave this button no toggle flag, so the update must have added it. Without the
    // flag the button could not show a block as pressed in.
    EXPECT_TRUE(segment->IsToggleButton());
    EXPECT_FALSE(segment->IsToggled());
    EXPECT_EQ(segment->GetButtonSetting().m_NormalToolTip.m_TextGUID, 10162515);
    // A click anywhere on the one full segment blocks salt fish for peasants.
    House("TOGGLE_BLOCK_WAREDEMAND");
    ASSERT_EQ(CommandsOf(0x60000009).size(), 1u);
    // The last value is the ware's icon GUID and not its product id 8, unlike the SetGoodBlocked
    // call further down, which takes the id.
    EXPECT_EQ(CommandsOf(0x60000009)[0], (std::vector<int32>{0x60000009, 4, 1, 0, POPULATION_PEASANT, saltFish}));
    // The island's answer shows at the next update.
    AdvanceTime(100);
    m_Warehouse->SetGoodBlocked(POPULATION_PEASANT, kSaltFish, true);
    House("UPDATE_HOUSE_MENU");
    EXPECT_TRUE(segment->IsToggled());
    // For a blocked ware even the normal tool-tip takes the leading 3, so the text changes along
    // with the toggle state.
    EXPECT_EQ(segment->GetButtonSetting().m_NormalToolTip.m_TextGUID, 30162515);
    // Another player's house posts nothing.
    m_House->m_PlayerID = 1;
    House("TOGGLE_BLOCK_WAREDEMAND");
    // The count is still the one from the first click, so the changed owner alone stopped the
    // second post.
    EXPECT_EQ(CommandsOf(0x60000009).size(), 1u);
}

TEST_F(ObjectMenuListenerTest, TheWheelGeometry)
{
    int32 a0 = 0;
    int32 a1 = 0;
    // A share of the total is spread over 360 degrees starting at -180. With a total of 100, 25
    // gives 90 - 180 = -90 and 50 gives 180 - 180 = 0.
    CObjectMenuListener::SegmentAngles(25, 50, 100, a0, a1);
    EXPECT_EQ(a0, -90);
    EXPECT_EQ(a1, 0);
    CObjectMenuListener::SegmentAngles(0, 0, 0, a0, a1);
    EXPECT_EQ(a0, -180) << "a total of 0 counts as 100";
    // The scale follows the total: one third is 120 - 180 = -60 and two thirds are 240 - 180 = 60.
    CObjectMenuListener::SegmentAngles(1, 2, 3, a0, a1);
    EXPECT_EQ(a0, -60);
    EXPECT_EQ(a1, 60);
    // The screen's directions (right, down, left, up) on the wheel.
    EXPECT_EQ(CObjectMenuListener::WheelAngleOfDirection(0), 90);
    EXPECT_EQ(CObjectMenuListener::WheelAngleOfDirection(90), -180);
    EXPECT_EQ(CObjectMenuListener::WheelAngleOfDirection(180), -90);
    EXPECT_EQ(CObjectMenuListener::WheelAngleOfDirection(-90), 0);
    // The list holds the end angle of each segment in rising order, and an end no longer belongs
    // to its segment. So 90 falls into the third one, ending at 180, and -90 into the second. An
    // angle past the last end hits nothing and gives -1.
    EXPECT_EQ(CObjectMenuListener::SegmentOfAngle({-90, 0, 180}, 90), 2);
    EXPECT_EQ(CObjectMenuListener::SegmentOfAngle({-90, 0, 180}, -90), 1);
    EXPECT_EQ(CObjectMenuListener::SegmentOfAngle({-90, 0}, 90), -1);
    // A segment from 0 to 90 degrees in a label of 120 x 90: its middle up and to the right.
    const RECT r = CObjectMenuListener::IconLayoutRect(0, 90, 120, 90, 20, 10);
    // The middle angle is 45 degrees. The label's centre is (60, 45) and the 20 x 10 icon is
    // centred on (81, 23), so it moves right by 21 and up by 22 once the edges are cut to whole
    // pixels.
    EXPECT_EQ(r.left, 71);
    EXPECT_EQ(r.top, 18);
    EXPECT_EQ(r.right, 91);
    EXPECT_EQ(r.bottom, 28);
    // Each colour channel gains 0x3F and stops at 0xFF: 0x80 becomes 0xBF, 0x00 becomes 0x3F and
    // 0xFF stays. The alpha is set to 0xFF, even where the input had 0.
    EXPECT_EQ(CObjectMenuListener::LightenColour(0xFF000000u), 0xFF3F3F3Fu);
    EXPECT_EQ(CObjectMenuListener::LightenColour(0x00FF8000u), 0xFFFFBF3Fu);
}

TEST_F(ObjectMenuListenerTest, TheEffectBarShowsBurningAloneAndHidesTheRest)
{
    CPropertyHitpoints* hitpoints = m_House->GetHitpointsProperty();
    ASSERT_NE(hitpoints, nullptr);
    // Burning and smoking are both set, but they share one place in the bar and fire wins. Label 0
    // shows the fire and no second label may appear for the smoke.
    hitpoints->m_Burning = true;
    hitpoints->m_SmokingTime = 500;
    Send<EffectBarBase>("UPDATE_OBJECT_EFFECT_LABELS", "", 2);
    EXPECT_TRUE(Shown("EFFECT_BAR_LABEL0"));
    EXPECT_EQ(Get<CGUIWndLabel>("EFFECT_BAR_LABEL0")->GetIconGUID(), 53008);
    for (const char* name : {"EFFECT_BAR_LABEL1", "EFFECT_BAR_LABEL2", "EFFECT_BAR_LABEL3", "EFFECT_BAR_LABEL4",
                             "EFFECT_BAR_LABEL5"})
        EXPECT_FALSE(Shown(name)) << name;
    // Two selected objects show none.
    World()->Select(Object(Warehouse(1, 0)), false, false);
    Send<EffectBarBase>("UPDATE_OBJECT_EFFECT_LABELS", "", 2);
    EXPECT_FALSE(Shown("EFFECT_BAR_LABEL0"));
}

// Fixed effects come first, then the upgrades whose last field marks them as shown. The second
// upgrade is not shown and must be missing from the result.
TEST_F(ObjectMenuListenerTest, TheEffectListTakesShownUpgradesAfterTheFixedEffects)
{
    ASSERT_TRUE(m_House->m_Upgrades.Add(CObjectEffect{20001, 0, true, true}));
    ASSERT_TRUE(m_House->m_Upgrades.Add(CObjectEffect{20002, 0, false, false}));
    ASSERT_TRUE(m_House->m_Upgrades.Add(CObjectEffect{20003, 0, false, true}));
    m_House->m_HandleEffects = 1;
    const std::vector<CObjectMenuListener::SEffect> effects = CObjectMenuListener::CollectEffects(*m_House);
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0].m_Icon, 1106);
    EXPECT_EQ(effects[1].m_Icon, 20001);
    EXPECT_TRUE(effects[1].m_Good);
    // An upgrade's window value is its position in the object's upgrade list, counted from 1 and
    // negated. The hidden one still takes up a position, so the two shown ones get -1 and -3, not
    // -1 and -2.
    EXPECT_EQ(effects[1].m_WindowValue, -1);
    EXPECT_EQ(effects[2].m_Icon, 20003);
    EXPECT_EQ(effects[2].m_WindowValue, -3);
}

namespace
{
// Whether the fixed effects hold exactly one entry of the icon and none of the others.
bool OnlyStateEffect(const std::vector<CObjectMenuListener::SEffect>& effects, int32 icon, bool good)
{
    // Counts exact matches. An entry with the wanted icon but the wrong good flag or a window
    // value other than 0 drops into the second branch and fails, as does any other state icon of
    // the four. Effects with other icons are ignored, and a double entry fails through the count.
    int32 found = 0;
    for (const CObjectMenuListener::SEffect& effect : effects) {
        if (effect.m_Icon == icon && effect.m_Good == good && effect.m_WindowValue == 0)
            ++found;
        else if (effect.m_Icon == 53008 || effect.m_Icon == 53017 || effect.m_Icon == 53020 || effect.m_Icon == 53021)
            return false;
    }
    return found == 1;
}
} // namespace

TEST_F(ObjectMenuListenerTest, AHouseReadyToAdvanceWithItsMaterialBlockedShowsTheGoodStateAfterSmoke)
{
    auto* residence =
        dynamic_cast<CPropertyResidenceBuilding*>(m_House->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    ASSERT_NE(residence, nullptr);
    CIsland* island = Island(1);
    // Queued to advance, with a charge of its level left (with the flag set
    // while a charge comes, the island would advance it at once).
    island->SetAutomaticUpgrade(0, false);
    // The order counts: the house is queued first, then the island gets one charge for the house's
    // level, and both are in place before the block flag is set. The assertion on IsReadyToAdvance
    // guards this set-up.
    residence->RequestLevelChange(true, true);
    island->SetLevelValue(CIsland::LEVEL_UPGRADE_CHARGES, 0, residence->GetLevel(), 1);
    ASSERT_TRUE(residence->IsReadyToAdvance());
    island->SetAutomaticUpgrade(0, true);
    // The good state needs both halves, a house that is ready and the block flag that holds it
    // back. The steps below take away one condition at a time and expect the icon to go.
    EXPECT_TRUE(OnlyStateEffect(CObjectMenuListener::CollectEffects(*m_House), 53020, true));
    // Without the block flag the advancement is not held back.
    island->SetAutomaticUpgrade(0, false);
    for (const auto& effect : CObjectMenuListener::CollectEffects(*m_House))
        EXPECT_NE(effect.m_Icon, 53020);
    // Smoke goes before it.
    island->SetAutomaticUpgrade(0, true);
    // The house is still ready and still blocked here. Smoke takes the single place for the state,
    // so 53020 must give way to 53017.
    m_House->GetHitpointsProperty()->m_SmokingTime = 500;
    EXPECT_TRUE(OnlyStateEffect(CObjectMenuListener::CollectEffects(*m_House), 53017, false));
    // Not queued: nothing to show.
    m_House->GetHitpointsProperty()->m_SmokingTime = 0;
    residence->SetUpgradeStatus(0);
    for (const auto& effect : CObjectMenuListener::CollectEffects(*m_House))
        EXPECT_NE(effect.m_Icon, 53020);
}

TEST_F(ObjectMenuListenerTest, ADamagedMilitaryObjectWithSuppliesShowsItsGoodState)
{
    CHandle* troop = MakeNear(109301, 0, Warehouse(1, 0), 8, 8);
    ASSERT_NE(troop, nullptr);
    auto* military = dynamic_cast<CPropertyMilitaryObject*>(troop->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    CPropertyHitpoints* hitpoints = troop->GetHitpointsProperty();
    ASSERT_NE(military, nullptr);
    ASSERT_NE(hitpoints, nullptr);
    // The supply left equals what one regeneration step uses, which puts the test right on the
    // boundary.
    military->m_RegenerationSupplyConsumption = 4096;
    military->m_UsedSupplyLeft = 4096;
    // Whole: nothing to mend.
    EXPECT_FALSE(military->IsEffectActive());
    // One missing hit point is enough to count as damaged.
    hitpoints->SetHitpoints(hitpoints->GetMaxHitpoints() - 1);
    // An exact cover of the next step counts.
    EXPECT_TRUE(military->IsEffectActive());
    EXPECT_TRUE(OnlyStateEffect(CObjectMenuListener::CollectEffects(*troop), 53021, true));
    // One below the consumption of 4096 no longer pays for a step, so the effect ends although the
    // troop is still damaged.
    military->m_UsedSupplyLeft = 4095;
    EXPECT_FALSE(military->IsEffectActive());
    for (const auto& effect : CObjectMenuListener::CollectEffects(*troop))
        EXPECT_NE(effect.m_Icon, 53021);
    // Fire goes before it.
    military->m_UsedSupplyLeft = 8192;
    // With 8192 left the supplies cover more than one step, so it is the fire alone that pushes
    // 53021 out of the list.
    hitpoints->m_Burning = true;
    EXPECT_TRUE(OnlyStateEffect(CObjectMenuListener::CollectEffects(*troop), 53008, false));
}

TEST_F(ObjectMenuListenerTest, TheEffectBarStandsTwentySevenBelowTheSendersTop)
{
    auto* sender = Get<CGUIWndLabel>("HOUSE_NAME");
    // The sender's top is not 0 and the bar's height differs from the sender's, so taking the
    // wrong edge or size would give another result.
    sender->SetRect(100, 200, 300, 220);
    auto* bar = Get<CGUIWndFrame>("EFFECT_BAR");
    bar->SetRect(10, 0, 110, 40);
    Send<EffectBarBase>("UPDATE_EFFECT_BAR_POSITION", "0", 1, sender);
    const RECT r = bar->GetRect(false);
    // It is the bar's bottom edge that is placed, measured from the sender's top on the screen.
    // The height of 40 is kept, so the bar's top moves along, and with the parameter 0 the left
    // edge stays at 10.
    EXPECT_EQ(r.bottom, sender->GetScreenRect(false).top + 27);
    EXPECT_EQ(r.bottom - r.top, 40);
    EXPECT_EQ(r.left, 10);
    // Without a sending window nothing moves.
    Send<EffectBarBase>("UPDATE_EFFECT_BAR_POSITION", "50", 1);
    EXPECT_EQ(bar->GetRect(false).bottom, r.bottom);
}

TEST_F(ObjectMenuListenerTest, PressObjectButtonClicksOnlyALaidOutButton)
{
    auto* upgrade = Get<CGUIWndButton>("HOUSE_UPGRADE_BUTTON");
    // As a toggle button it keeps a trace of a click, which makes the press visible to the test.
    upgrade->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
    // Lays out the house's object buttons with the upgrade button in the first place and the other
    // two places empty. PRESS_OBJECT_BUTTON takes the place as a number from 0.
    CGUIListenerHelper::GetInstance().ArrangeObjectButtons("HOUSE", CZQString("HOUSE_UPGRADE_BUTTON"), CZQString(""),
                                                           CZQString(""));
    // Just outside the three places on either side: neither number may reach the button that lies
    // in place 0.
    for (const char* number : {"-1", "3"}) {
        Send<ObjectmenuButtonsBase>("PRESS_OBJECT_BUTTON", number, 1);
        EXPECT_FALSE(upgrade->IsToggled()) << number;
    }
    Send<ObjectmenuButtonsBase>("PRESS_OBJECT_BUTTON", "0", 1);
    EXPECT_TRUE(upgrade->IsToggled());
}

TEST_F(ObjectMenuListenerTest, TheTakeoverProgressShowsRunningOrIdle)
{
    // The parameter names three windows separated by semicolons: the progress bar, the elements
    // shown during a takeover and the emblem shown otherwise. No takeover runs here, so the emblem
    // stays and the bar reads 0.
    Send<ObjectmenuForeignGeneralBase>("UPDATE_TAKEOVER_PROGRESS",
                                       "FOREIGN_TAKEOVER_PROGRESS;FOREIGN_TAKEOVER_ELEMENTS;FOREIGN_OWNER_EMBLEM", 1);
    EXPECT_FALSE(Shown("FOREIGN_TAKEOVER_ELEMENTS"));
    EXPECT_TRUE(Shown("FOREIGN_OWNER_EMBLEM"));
    EXPECT_EQ(Get<CGUIWndProgressBar>("FOREIGN_TAKEOVER_PROGRESS")->GetValue(), 0);
}

TEST_F(ObjectMenuListenerTest, TheTournamentTimers)
{
    using T = CObjectMenuListener;
    // Never started: nothing runs, nothing cools down.
    T::STournamentTimers t = T::ComputeTournamentTimers(5000, {-1, -1, -1}, 120000, 60000);
    EXPECT_EQ(t.m_MaxCooldownPercent, 0);
    EXPECT_FALSE(t.m_Running);
    // One tick before the duration's end it runs; at the end the cooldown shows.
    t = T::ComputeTournamentTimers(1000 + 59999, {-1, 1000, -1}, 120000, 60000);
    EXPECT_TRUE(t.m_Running);
    t = T::ComputeTournamentTimers(1000 + 60000, {-1, 1000, -1}, 120000, 60000);
    EXPECT_FALSE(t.m_Running);
    // At 61000, 60000 of the cooldown's 120000 have passed. It is counted from the start of the
    // tournament and not from its end.
    EXPECT_EQ(t.m_MaxCooldownPercent, 50);
    EXPECT_EQ(t.m_LatestStart, 1000);
    // A cooldown of 0 means none.
    EXPECT_EQ(T::ComputeTournamentTimers(2000, {1000, -1, -1}, 0, 0).m_MaxCooldownPercent, 0);
    // Costs: money first, then goods by ware, whole tons.
    const std::vector<T::SCostLine> goodsOnly = T::TournamentCostLines(0, {{7, 1500}, {2, 999}}, 3);
    ASSERT_EQ(goodsOnly.size(), 3u);
    EXPECT_EQ(goodsOnly[0].m_Icon, g_pGUIBalancing->GetProductIconGUID(2));
    EXPECT_EQ(goodsOnly[0].m_Amount, 0);
    EXPECT_EQ(goodsOnly[1].m_Icon, g_pGUIBalancing->GetProductIconGUID(7));
    EXPECT_EQ(goodsOnly[1].m_Amount, 1);
    EXPECT_STREQ(goodsOnly[1].m_Unit, "t");
    EXPECT_EQ(goodsOnly[2].m_Icon, -1);
    const std::vector<T::SCostLine> withMoney = T::TournamentCostLines(250, {{7, 3000}}, 3);
    // Money takes the first line unscaled and without a unit, which moves the goods down by one:
    // 3000 of ware 7 follow as 3.
    EXPECT_EQ(withMoney[0].m_Amount, 250);
    EXPECT_STREQ(withMoney[0].m_Unit, "");
    EXPECT_EQ(withMoney[1].m_Amount, 3);
}

TEST_F(ObjectMenuListenerTest, StartTournamentTakesTheLastToggledButton)
{
    // The house stands in for the arena: the menu reads only its island and owner.
    Send<ObjectmenuTournamentArenaBase>("START_TOURNAMENT", "-1", 1);
    ASSERT_EQ(CommandsOf(0x60000013).size(), 1u);
    // A parameter of -1 asks for the toggled start button. None is toggled yet, and the -1 is then
    // posted as it is.
    EXPECT_EQ(CommandsOf(0x60000013)[0], (std::vector<int32>{0x60000013, 3, 1, 0, -1}));
    Get<CGUIWndButton>("START_TOURNAMENT_BUTTON1")->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
    Get<CGUIWndButton>("START_TOURNAMENT_BUTTON3")->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
    // With 1 and 3 both toggled the higher number is posted, so the search does not stop at the
    // first hit.
    Get<CGUIWndButton>("START_TOURNAMENT_BUTTON1")->SetToggled(true, false);
    Get<CGUIWndButton>("START_TOURNAMENT_BUTTON3")->SetToggled(true, false);
    Send<ObjectmenuTournamentArenaBase>("START_TOURNAMENT", "-1", 1);
    ASSERT_EQ(CommandsOf(0x60000013).size(), 2u);
    EXPECT_EQ(CommandsOf(0x60000013)[1].back(), 3);
    // A running cooldown of any kind blocks every start.
    Island(1)->SetCooldown(2, World()->GetGameTime());
    // The cooldown was started for kind 2 and the request is for kind 1. It is refused all the
    // same, so the count stays at 2.
    Send<ObjectmenuTournamentArenaBase>("START_TOURNAMENT", "1", 1);
    EXPECT_EQ(CommandsOf(0x60000013).size(), 2u);
    // Another player's arena disables the start buttons.
    m_House->m_PlayerID = 1;
    Send<ObjectmenuTournamentArenaBase>("UPDATE_TOURNAMENT_ARENA", "", 2);
    EXPECT_FALSE(Get<CGUIWndButton>("START_TOURNAMENT_BUTTON2")->IsEnabled());
}

TEST_F(ObjectMenuListenerTest, DemolitionPostsTheCommandAndRefusesForeignObjects)
{
    auto* residence = dynamic_cast<CPropertyResidenceBuilding*>(m_House->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    ASSERT_NE(residence, nullptr);
    residence->SetResidentCount(0, true);
    House("KILL_SELECTED_OBJECTS", "0");
    ASSERT_EQ(CommandsOf(0x50000002).size(), 1u);
    // The command carries one value, the id of the object to demolish.
    EXPECT_EQ(CommandsOf(0x50000002)[0], (std::vector<int32>{0x50000002, 1, m_House->m_ID}));
    EXPECT_EQ(World()->GetSelectionCount(), 0) << "the walk deselects";
    // Another player's object ends the walk before anything is posted.
    CHandle* foreign = Object(Warehouse(2, 1));
    World()->Select(foreign, false, false);
    // The foreign warehouse is selected before the house. Nothing is posted for the player's own
    // house either, so the count remains 1.
    World()->Select(m_House, false, false);
    House("KILL_SELECTED_OBJECTS", "1");
    EXPECT_EQ(CommandsOf(0x50000002).size(), 1u);
}

} // namespace

TEST_F(ObjectMenuListenerTest, RestoreSetsBackTheContextObjectsMenuInsteadOfTheSelections)
{
    // A card window under the name the ship menu uses, which the restore event switches back to
    // the general view. It lives on the stack and so is gone before TearDown runs.
    CGUIWndCardLayout cards("SHIP_MAIN_CARDLAYOUT");
    const auto card = [&] { return std::string(cards.GetCurrentCard().GetString()); };
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 3, 0);
    ASSERT_NE(ship, nullptr);
    // The selected house has no cards to set back.
    cards.SetCurrentCard("SHIP_TRADE_VIEW");
    Send<ObjectmenuButtonsBase>("RESTORE_SELECTED_HANDLE_MENU", "", 2);
    EXPECT_EQ(card(), "SHIP_TRADE_VIEW");
    // A trade shows the ship while the house stays selected.
    m_Engine->m_TradeMenuObject = ship->m_ID;
    Send<ObjectmenuButtonsBase>("RESTORE_SELECTED_HANDLE_MENU", "", 2);
    EXPECT_EQ(card(), "SHIP_GENERAL_VIEW");
    // A context object that no longer exists sets nothing back, not even
    // the selected ship's menu.
    World()->ClearSelection();
    World()->Select(ship, false, false);
    cards.SetCurrentCard("SHIP_TRADE_VIEW");
    m_Engine->m_TradeMenuObject = 987654;
    Send<ObjectmenuButtonsBase>("RESTORE_SELECTED_HANDLE_MENU", "", 2);
    EXPECT_EQ(card(), "SHIP_TRADE_VIEW");
    // -1 means that there is no context object, unlike an id whose object is gone. The selected
    // ship is used again and its cards go back.
    m_Engine->m_TradeMenuObject = -1;
    Send<ObjectmenuButtonsBase>("RESTORE_SELECTED_HANDLE_MENU", "", 2);
    EXPECT_EQ(card(), "SHIP_GENERAL_VIEW");
}
