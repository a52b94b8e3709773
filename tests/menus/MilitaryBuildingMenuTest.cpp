// The military building menu over a game on the bundled map with a troop of
// player 0: the cooldown share on the army wheels, the attack modes, the
// switches' commands, the create panels and the renaming rules.

#include "tests/Game/TradeRouteSupport.h"
#include "tests/app/SaveDigest.h"
#include "tests/menus/MenuWindowSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Player.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "gui/text/Editfield.h"
#include "menus/objectmenus/MilitaryBuildingMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Sends hand-made event messages to the menu listener and checks what follows from them: the state
// of named windows, the command records kept by the test's main control, and the answers of the
// listener's static helpers and of the island. The fixture makes the windows first, then the
// listener, then a troop that it selects, so an event acts on that troop until a test changes the
// selection. Tests write straight into the military part (cooldowns, attackers, combat type) and
// then send an update event, because the windows are read only after the menu has refreshed them.
// Command records add up over a test, so their counts are running totals.
constexpr int32 kTroop = 109301;
constexpr int32 kBarracks = 109300;
constexpr int32 kGarrisonFort = 109203;
constexpr int32 kTower = 109200;
constexpr int32 kFortOfTypeFort = 109202;
// The tests expect one answer for the whole list: all shown for the garrison fort, all hidden for
// the fort and for the plain troop. The last entry is a cooldown window that comes and goes with
// the panels.
const char* const kCreatePanels[] = {"MILITARY_CREATE_SMALL_ENCAMPMENT_PANEL", "MILITARY_CREATE_LARGE_ENCAMPMENT_PANEL",
                                     "MILITARY_CREATE_TREBUCHET_PANEL",        "MILITARY_CREATE_CANNON_PANEL",
                                     "MILITARY_CREATE_MINER_PANEL",            "MILITARY_CREATE_ORIENT_ENCAMPMENT_PANEL",
                                     "CREATE_TREBUCHET_COOLDOWN"};

std::vector<QuorTest::SMenuName> AllNames()
{
    // The vector must be called names, since the two macros passed to the element table push into
    // a variable of that name. A family entry with first 0 and last 2 adds three windows: the stem
    // followed by 0, 1 and 2.
    std::vector<QuorTest::SMenuName> names;
    QUOR_MILITARY_BUILDING_MENU_ELEMENTS(QUOR_TEST_MENU_NAMED, QUOR_TEST_MENU_FAMILY)
    return names;
}

// Owns the listener and keeps plain pointers to the selected troop and its military part for
// direct changes.
class MilitaryBuildingMenuTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        // The menu finds its windows by name, so there is one for each table entry before the
        // first event is sent. All of them start visible, which means a test that expects a hidden
        // window relies on the event to hide it.
        for (const QuorTest::SMenuName& name : AllNames()) {
            if (name.m_WidgetType == CGUIWndEditfield::kWidgetType) {
                auto* field = new CGUIWndEditfield(name.m_Name.c_str());
                m_GUI.GetDesktop()->AddChild(field);
                field->SetVisible(true, false, true);
            } else {
                // The helper turns buttons into toggle buttons and makes a label of a type it has
                // no case for.
                QuorTest::AddMenuWindow(m_GUI.GetDesktop(), name);
            }
        }
        m_Menu = std::make_unique<CMilitaryBuildingListener>(m_Engine.get());
        // The troop made next belongs to the same player 0. For an army of another player the menu
        // keeps the army it showed before, as the last test checks.
        m_Engine->m_CurPlayerID = 0;
        m_Troop = MakeNear(kTroop, 0, Warehouse(1, 0), 8, 8);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_Troop
        // and m_Military without checking them for null.
        ASSERT_NE(m_Troop, nullptr);
        m_Military = dynamic_cast<CPropertyMilitaryObject*>(m_Troop->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
        ASSERT_NE(m_Military, nullptr);
        // Cleared first so that the troop is the only selected object.
        World()->ClearSelection();
        World()->Select(m_Troop, false, false);
    }
    void TearDown() override
    {
        // The listener was given a plain pointer to the engine, so it goes before the base class
        // takes the game down.
        m_Menu.reset();
        CTradeRouteGameTest::TearDown();
    }
    // Translates the event name into its number in the menu's event table and calls the listener
    // directly with kMenuID plus that number. The parameter string is empty, and the result is the
    // listener's own return value.
    int32 Send(const char* event)
    {
        // Stays 99 when no row of the table has the name.
        int32 number = 99;
// Each table row becomes one comparison on the local variables event and number. The comparison
// goes through std::string so that it compares the text and not the pointers.
#define QUOR_TEST_EVENT(n, name, kinds, handler) \
    if (std::string(name) == event)              \
        number = n;
        QUOR_MILITARY_BUILDING_MENU_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
        CGUIListenerMessage message(event, "");
        message.m_EventID = CMilitaryBuildingListener::kMenuID + number;
        return m_Menu->OnListenerMessage(message, CGUIEventContext());
    }
    // Returns copies of the records posted so far in this test, in posting order; commands posted
    // later need a new call.
    std::vector<std::vector<int32>> CommandsOf(int32 id) const
    {
        return QuorTest::CommandsWithID(m_MainControl.m_Commands, id);
    }
    CGUIWndEditfield* NameField()
    {
        return QuorTest::MenuWindow<CGUIWndEditfield>("MILITARY_BUILDING_ARMYNAME_EDITFIELD");
    }
    // The name of the last rename command.
    std::u16string Renamed() const
    {
        const auto commands = CommandsOf(OBJECTCMD_SET_NAME);
        std::u16string name;
        // The characters start at index 3, one per value, after the command ID, the count and the
        // object ID. The name "Guard 2" therefore fills indices 3 to 9. Without any rename command
        // the result is an empty string.
        if (!commands.empty())
            for (size_t i = 3; i < commands.back().size(); ++i)
                name += static_cast<char16_t>(commands.back()[i]);
        return name;
    }
    // Goes through a whole rename. The update makes the selected army the shown one, the second
    // event enters the edit mode, and the last one commits the text. The edit mode has to be
    // entered each time, because a commit ends it and a commit outside it sends nothing.
    void Rename(const char16_t* text)
    {
        Send("UPDATE_ARMY_BUTTONS");
        Send("ENABLED_ARMY_NAME_EDIT_MODE");
        NameField()->SetText(CZQStringW(text));
        Send("CHANGE_ARMY_NAME");
    }

    std::unique_ptr<CMilitaryBuildingListener> m_Menu;
    CHandle* m_Troop = nullptr;
    // Part of m_Troop, found by a cast in SetUp; not owned here.
    CPropertyMilitaryObject* m_Military = nullptr;
};

TEST_F(MilitaryBuildingMenuTest, TheCooldownShareOfTheLargestRunningCooldown)
{
    // A missing military part counts as no cooldown, and so does a part in which none is running.
    EXPECT_EQ(CMilitaryBuildingListener::CooldownPercent(nullptr), 0);
    EXPECT_EQ(CMilitaryBuildingListener::CooldownPercent(m_Military), 0);
    m_Military->m_ActiveCooldowns[2] = 3000;
    m_Military->m_CooldownValues[2] = 10000;
    m_Military->m_CooldownAdditions[2] = 2000;
    // The remaining time is divided by the base length plus the addition: 3000 of 10000 + 2000 is
    // 25 percent.
    EXPECT_EQ(CMilitaryBuildingListener::CooldownPercent(m_Military), 25);
    // A shorter one elsewhere does not count; a length of 0 gives 0; no clamp above 100.
    m_Military->m_ActiveCooldowns[1] = 1000;
    // On its own, slot 1 would give 1000 of 1000, or 100 percent. The answer stays 25 because the
    // slot is chosen by the longest remaining time, not by the largest share.
    m_Military->m_CooldownValues[1] = 1000;
    EXPECT_EQ(CMilitaryBuildingListener::CooldownPercent(m_Military), 25);
    // Slot 2 still has the longest remaining time and stays the chosen one. Its total length is
    // now 0, so the answer is 0 instead of a division by zero, and slot 1 does not step in.
    m_Military->m_CooldownValues[2] = 0;
    m_Military->m_CooldownAdditions[2] = 0;
    EXPECT_EQ(CMilitaryBuildingListener::CooldownPercent(m_Military), 0);
    m_Military->m_CooldownValues[2] = 1000;
    // 3000 left of a length of 1000.
    EXPECT_EQ(CMilitaryBuildingListener::CooldownPercent(m_Military), 300);
}

TEST_F(MilitaryBuildingMenuTest, ARunningCooldownShowsOnTheWheelsAndDisablesTheArmyButtons)
{
    m_Military->m_ActiveCooldowns[0] = 3000;
    // 3000 of 12000 gives the 25 expected on all four wheels.
    m_Military->m_CooldownValues[0] = 12000;
    EXPECT_EQ(Send("UPDATE_ARMY_BUTTONS"), 1);
    for (const char* ring : {"RELOCATE_ARMY_COOLDOWN", "ARMY_ATTACK_COOLDOWN", "ARMY_SUPPORT_COOLDOWN",
                             "ARMY_CAMOUFLAGE_COOLDOWN"})
        EXPECT_EQ(QuorTest::MenuWindow<CGUIWndCircularlyProgressBar>(ring)->GetValue(), 25) << ring;
    for (const char* button : {"RELOCATE_ARMY_BUTTON", "ARMY_ATTACK_BUTTON", "ARMY_SUPPORT_BUTTON",
                               "ARMY_CAMOUFLAGE_BUTTON"})
        EXPECT_FALSE(QuorTest::MenuWindow<CGUIWndButton>(button)->IsEnabled()) << button;
    // Only the remaining time is reset. The length of 12000 stays, so the buttons must go by the
    // time left.
    m_Military->m_ActiveCooldowns[0] = 0;
    Send("UPDATE_ARMY_BUTTONS");
    // The attack button is not checked here, since it also needs a battle group and stays disabled
    // without one.
    EXPECT_TRUE(QuorTest::MenuWindow<CGUIWndButton>("RELOCATE_ARMY_BUTTON")->IsEnabled());
    EXPECT_TRUE(QuorTest::MenuWindow<CGUIWndButton>("ARMY_CAMOUFLAGE_BUTTON")->IsEnabled());
    // Attacked: relocation and camouflage go.
    m_Military->m_Attackers.push_back(12345);
    // The attacker's ID belongs to no object made here; the entry in the list is enough to block
    // both buttons.
    Send("UPDATE_ARMY_BUTTONS");
    EXPECT_FALSE(QuorTest::MenuWindow<CGUIWndButton>("RELOCATE_ARMY_BUTTON")->IsEnabled());
    EXPECT_FALSE(QuorTest::MenuWindow<CGUIWndButton>("ARMY_CAMOUFLAGE_BUTTON")->IsEnabled());
}

TEST_F(MilitaryBuildingMenuTest, TheAttackModesByStateAndSpecialForces)
{
    struct SCase
    {
        int32 state;
        bool special;
        // A second mode of -1 means that the state offers only one.
        int32 first, second;
    };
    // The flag for special forces decides between 16 and 15 in state 7. States 2 and 3 both give
    // the pair 12 and 13.
    for (const SCase& c : {SCase{7, true, 16, -1}, SCase{7, false, 15, -1}, SCase{3, false, 12, 13},
                           SCase{2, true, 12, 13}, SCase{0, true, 9, -1}}) {
        // Both start at 0, which no case expects, so a pass shows that the call wrote both values.
        int32 first = 0;
        int32 second = 0;
        CMilitaryBuildingListener::AttackModes(c.state, c.special, first, second);
        EXPECT_EQ(first, c.first) << c.state;
        EXPECT_EQ(second, c.second) << c.state;
    }
}

TEST_F(MilitaryBuildingMenuTest, TheSwitchesPostTheirCommands)
{
    // The value sent is worked out from the current state, which the test sets by hand before each
    // event: from 1 the switch goes to 2, and from 2 it goes to 0.
    m_Military->m_CurrentAutomatism = 1;
    Send("TOGGLE_MILITARY_ATTACK_AUTOMATISM");
    m_Military->m_CurrentAutomatism = 2;
    Send("TOGGLE_MILITARY_ATTACK_AUTOMATISM");
    const auto automatism = CommandsOf(OBJECTCMD_AUTOMATISM);
    ASSERT_EQ(automatism.size(), 2u);
    // A record holds the command ID, the number of values that follow, the object ID and then the
    // new setting. Here two values follow the count.
    EXPECT_EQ(automatism[0], (std::vector<int32>{OBJECTCMD_AUTOMATISM, 2, m_Troop->m_ID, 2}));
    EXPECT_EQ(automatism[1][3], 0);
    Send("TOGGLE_BLOCK_MILITARY_SUPPLIES");
    m_Military->m_BlockSupplies = true;
    Send("TOGGLE_BLOCK_MILITARY_SUPPLIES");
    const auto supplies = CommandsOf(OBJECTCMD_BLOCK_SUPPLIES);
    ASSERT_EQ(supplies.size(), 2u);
    // This command carries one more value, a trailing 0, so its count is 3.
    EXPECT_EQ(supplies[0], (std::vector<int32>{OBJECTCMD_BLOCK_SUPPLIES, 3, m_Troop->m_ID, 1, 0}));
    EXPECT_EQ(supplies[1][3], 0);
    Send("TOGGLE_MILITARY_SUPPORT_AUTOMATISM");
    // With at(), a missing record throws and fails the test instead of reading past the end.
    EXPECT_EQ(CommandsOf(OBJECTCMD_AUTO_SUPPORT).at(0)[3], 1);
    Send("STOP_ARMY_ACTION");
    Send("TOGGLE_CAMOUFLAGE_STATE");
    EXPECT_EQ(CommandsOf(OBJECTCMD_MILITARY_STOP).size(), 1u);
    EXPECT_EQ(CommandsOf(OBJECTCMD_CAMOUFLAGE).size(), 1u);
    // Nothing selected: nothing.
    World()->ClearSelection();
    Send("STOP_ARMY_ACTION");
    // The first stop command is still in the records, so a count of 1 means that the second event
    // posted nothing.
    EXPECT_EQ(CommandsOf(OBJECTCMD_MILITARY_STOP).size(), 1u);
}

TEST_F(MilitaryBuildingMenuTest, TheMilitaryStateIsTheCombatTypeOfTheAsset)
{
    struct SCase
    {
        int32 guid;
        int32 state;
        bool busy;
    };
    // The troop and the barracks are in state 0 and not busy, while states 2 and 3 count as busy.
    for (const SCase& c : {SCase{kTroop, 0, false}, SCase{kBarracks, 0, false}, SCase{kGarrisonFort, 2, true},
                           SCase{kTower, 3, true}}) {
        CHandle* object = MakeNear(c.guid, 0, Warehouse(1, 0), 14, -14);
        ASSERT_NE(object, nullptr) << c.guid;
        auto* military = dynamic_cast<CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
        ASSERT_NE(military, nullptr) << c.guid;
        EXPECT_EQ(military->GetMilitaryState(), c.state) << c.guid;
        EXPECT_EQ(military->IsBusy(), c.busy) << c.guid;
    }
    // Special forces are neither idle nor busy.
    m_Military->m_CombatType = CPropertyMilitaryObject::COMBAT_SPECIALFORCES;
    // This is the state for which AttackModes looks at the special forces flag.
    EXPECT_EQ(m_Military->GetMilitaryState(), 7);
    EXPECT_FALSE(m_Military->IsBusy());
}

TEST_F(MilitaryBuildingMenuTest, AGarrisonFortOffersItsCreatePanelsAndAFortNone)
{
    CHandle* garrison = MakeNear(kGarrisonFort, 0, Warehouse(1, 0), 14, -14);
    ASSERT_NE(garrison, nullptr);
    World()->ClearSelection();
    World()->Select(garrison, false, false);
    Send("UPDATE_CREATE_ARMY_BUTTONS");
    for (const char* panel : kCreatePanels)
        EXPECT_TRUE(QuorTest::MenuWindowShown(panel)) << panel;
    // No cooldown runs: the encampment button may be clicked.
    EXPECT_TRUE(QuorTest::MenuWindow<CGUIWndButton>("CREATE_SMALL_ENCAMPMENT_BUTTON")->IsEnabled());
    // A building that creates armies keeps no supplies switch.
    Send("UPDATE_MILITARY_BUILDING_STATUS");
    EXPECT_FALSE(QuorTest::MenuWindowShown("MILITARY_SUPPLIES_BUTTON"));
    // The fortress of building type 13 creates nothing.
    CHandle* fort = MakeNear(kFortOfTypeFort, 0, Warehouse(1, 0), -14, 14);
    ASSERT_NE(fort, nullptr);
    World()->ClearSelection();
    World()->Select(fort, false, false);
    Send("UPDATE_CREATE_ARMY_BUTTONS");
    // The garrison fort has just had these panels shown, so the update must hide them and not
    // merely leave them alone.
    for (const char* panel : kCreatePanels)
        EXPECT_FALSE(QuorTest::MenuWindowShown(panel)) << panel;
}

TEST_F(MilitaryBuildingMenuTest, SpecialForcesOfferCamouflageInPlaceOfSupportAndAggression)
{
    m_Military->m_CombatType = CPropertyMilitaryObject::COMBAT_SPECIALFORCES;
    Send("UPDATE_ARMY_BUTTONS");
    Send("UPDATE_MILITARY_BUILDING_STATUS");
    EXPECT_FALSE(QuorTest::MenuWindowShown("ARMY_SUPPORT_BUTTON"));
    EXPECT_TRUE(QuorTest::MenuWindowShown("ARMY_CAMOUFLAGE_BUTTON"));
    EXPECT_FALSE(QuorTest::MenuWindowShown("ARMY_AUTOMATISM_AGGRESSIVE"));
    EXPECT_FALSE(QuorTest::MenuWindowShown("ARMY_AUTOMATISM_SUPPORT"));
    // An idle close-combat army shows them the other way round.
    m_Military->m_CombatType = CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY;
    // The same windows change back on the same troop, so an update must be able to show again what
    // an earlier one hid.
    Send("UPDATE_ARMY_BUTTONS");
    Send("UPDATE_MILITARY_BUILDING_STATUS");
    EXPECT_TRUE(QuorTest::MenuWindowShown("ARMY_SUPPORT_BUTTON"));
    EXPECT_FALSE(QuorTest::MenuWindowShown("ARMY_CAMOUFLAGE_BUTTON"));
    EXPECT_TRUE(QuorTest::MenuWindowShown("ARMY_AUTOMATISM_AGGRESSIVE"));
    EXPECT_TRUE(QuorTest::MenuWindowShown("ARMY_AUTOMATISM_SUPPORT"));
}

TEST_F(MilitaryBuildingMenuTest, TheBattleGroupsDecideWhetherAnIdleArmyMayAttackOrSupport)
{
    CIsland* island = m_Troop->GetGameIsland();
    ASSERT_NE(island, nullptr);
    // Each player holds a status towards the other, so war is set in both directions.
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 0}})
        if (CPlayer* player = m_Engine->GetPlayer(a))
            player->SetTreatyStatus(b, TREATY_WAR);
    CHandle* friendly = MakeNear(kTroop, 0, Warehouse(1, 0), 10, 10);
    CHandle* enemy = MakeNear(kTroop, 1, Warehouse(1, 0), 12, 10);
    ASSERT_NE(friendly, nullptr);
    ASSERT_NE(enemy, nullptr);
    auto* friendlyMilitary = dynamic_cast<CPropertyMilitaryObject*>(friendly->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    ASSERT_NE(friendlyMilitary, nullptr);
    // A reference to the island's own table: assigning to it below changes what CanArmyAttack and
    // CanArmySupport read.
    auto& groups = island->GetMilitaryTopologyLookup();
    // A copy, put back at the end. Only EXPECT checks follow, and they do not leave the test, so
    // the last line is reached even when one of them fails.
    const auto kept = groups;
    struct SCase
    {
        std::vector<std::vector<int32>> groups;
        bool friendAttacked;
        bool attack, support;
    };
    const int32 self = m_Troop->m_ID;
    // An attack needs an enemy in a group with the army. Support needs a friend in such a group
    // who is under attack; the attacker need not be in it, as the fifth case shows. In the last
    // case the first group lacks the army, so the search must go on to the second.
    const std::vector<SCase> cases = {
        {{}, true, false, false},
        // A group of one is no battle group.
        {{{self}, {enemy->m_ID, friendly->m_ID}}, true, false, false},
        {{{self, enemy->m_ID}}, false, true, false},
        {{{self, friendly->m_ID}}, false, false, false},
        {{{self, friendly->m_ID}}, true, false, true},
        {{{friendly->m_ID, enemy->m_ID}, {self, friendly->m_ID, enemy->m_ID}}, true, true, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        groups = cases[i].groups;
        // Otherwise the attacker of one case would still be there in the next: the second case
        // sets one and the third expects none.
        friendlyMilitary->m_Attackers.clear();
        if (cases[i].friendAttacked)
            friendlyMilitary->m_Attackers.push_back(enemy->m_ID);
        EXPECT_EQ(island->CanArmyAttack(self), cases[i].attack) << i;
        EXPECT_EQ(island->CanArmySupport(self), cases[i].support) << i;
    }
    // At peace the enemy is none.
    groups = {{self, enemy->m_ID}};
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 0}})
        if (CPlayer* player = m_Engine->GetPlayer(a))
            player->SetTreatyStatus(b, TREATY_PEACETREATY);
    // The same group allowed the attack in the third case; only the treaty has changed.
    EXPECT_FALSE(island->CanArmyAttack(self));
    // Special forces ask for a wall (or, in the special-forces mode, a
    // building) in reach, not for the group.
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 0}})
        if (CPlayer* player = m_Engine->GetPlayer(a))
            player->SetTreatyStatus(b, TREATY_WAR);
    m_Military->m_CombatType = CPropertyMilitaryObject::COMBAT_SPECIALFORCES;
    // War and the group of army and enemy are back, which is enough for a close-combat army. The
    // refusal therefore comes from the combat type.
    EXPECT_FALSE(island->CanArmyAttack(self));
    friendlyMilitary->m_Attackers.clear();
    groups = kept;
}

TEST_F(MilitaryBuildingMenuTest, AShipAtAFortSiteOffersTheFortUntilItIsAttacked)
{
    // The bundled balancing names no fort; the test names the fortress.
    auto& special = const_cast<SBalancingSpecialGUIDs&>(*g_pBalancing->GetSpecialGUIDs());
    // The balancing is reached through a global pointer, so the changed value would outlast this
    // test; the last line puts the old one back.
    const int32 keptFort = special.m_FortGUID;
    special.m_FortGUID = kFortOfTypeFort;
    m_Engine->m_CurrentIslandID = 1;
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 0, 12);
    CPropertyShip* property = ShipOf(ship);
    ASSERT_NE(property, nullptr);
    auto* military = dynamic_cast<CPropertyMilitaryObject*>(ship->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    World()->ClearSelection();
    World()->Select(ship, false, false);
    CGUIWndButton* button = QuorTest::MenuWindow<CGUIWndButton>("MILITARY_BUILDFORT_BUTTON");
    // Sends the update before it reads the window, so each check sees the state as just changed.
    const auto shown = [&] {
        Send("UPDATE_MILITARY_BUILDING_STATUS");
        return QuorTest::MenuWindowShown("MILITARY_BUILDFORT_BUTTON");
    };
    EXPECT_FALSE(shown()) << "no site";
    property->m_FortSite = true;
    // Makes sure the player may build the fort at all, so that a hidden button below cannot be
    // blamed on that.
    ASSERT_TRUE(World()->CanPlayerBuild(kFortOfTypeFort, 0, 1));
    EXPECT_TRUE(shown());
    EXPECT_TRUE(button->IsEnabled());
    // Attacked: shown, but not usable.
    if (military) {
        // Attackers still on their way count as well, in a list separate from m_Attackers. They
        // disable the button but do not hide it.
        military->m_MarchingAttackers.push_back(12345);
        EXPECT_TRUE(shown());
        EXPECT_FALSE(button->IsEnabled());
        military->m_MarchingAttackers.clear();
        EXPECT_TRUE(shown());
        EXPECT_TRUE(button->IsEnabled());
    }
    // A held ship, or no fort in the balancing: nothing.
    ship->m_HandleFlags |= CHandle::HANDLEFLAG_HELD;
    EXPECT_FALSE(shown()) << "held";
    // Clears only this bit and leaves the ship's other flags as they are.
    ship->m_HandleFlags &= ~CHandle::HANDLEFLAG_HELD;
    // The ship still has its site and is no longer held, so the missing fort GUID alone must hide
    // the button.
    special.m_FortGUID = 0;
    EXPECT_FALSE(shown()) << "no fort";
    special.m_FortGUID = keptFort;
}

TEST_F(MilitaryBuildingMenuTest, TheIslandLetsNoObjectWithoutMilitaryPartAttackOrSupport)
{
    const CIsland* island = m_Troop->GetGameIsland();
    ASSERT_NE(island, nullptr);
    // Three IDs that stand for no army, and a warehouse, which exists but has no military part.
    // All must give false without failing.
    for (int32 hid : {0, -1, 0x7fffff, Warehouse(1, 0)}) {
        EXPECT_FALSE(island->CanArmyAttack(hid)) << hid;
        EXPECT_FALSE(island->CanArmySupport(hid)) << hid;
    }
    // An idle army with no battle group to fight in.
    EXPECT_EQ(m_Military->GetMilitaryState(), 0);
    EXPECT_FALSE(island->CanArmyAttack(m_Troop->m_ID));
    Send("UPDATE_ARMY_BUTTONS");
    // The button follows the island's answer for the same troop.
    EXPECT_FALSE(QuorTest::MenuWindow<CGUIWndButton>("ARMY_ATTACK_BUTTON")->IsEnabled());
}

TEST_F(MilitaryBuildingMenuTest, TheCreatePanelsHideOutsideTheCreateState)
{
    // SetUp left the panels visible, so for a plain troop the update itself has to hide them.
    Send("UPDATE_CREATE_ARMY_BUTTONS");
    for (const char* panel : kCreatePanels)
        EXPECT_FALSE(QuorTest::MenuWindowShown(panel)) << panel;
}

// An empty name field gets a default name picked by the menu, which sends it
// in the rename command: the pick leaves the simulation's state, its name
// counters among it, as it was. A participant whose menu did nothing names
// the next army at a game tick just as this one does.
TEST_F(MilitaryBuildingMenuTest, AnEmptyNameGetsTheMenusDefaultNameAndTheSimulationNamesAlike)
{
    const CPropertyDataObject* objectData = m_Troop->GetPropertyData()->GetObject();
    ASSERT_NE(objectData, nullptr);
    const NamePoolIDEntry& range = g_pGUIBalancing->GetNamePoolIDs(objectData->GetNamePool());
    // The test takes two different names, so the range must hold at least two texts.
    ASSERT_LT(range.m_minTextID, range.m_maxTextID);
    // Both ends belong to the range. Filling in the texts makes the picks predictable: the first
    // ID reads "Legion 0", the next "Legion 1".
    for (int32 guid = range.m_minTextID; guid <= range.m_maxTextID; ++guid)
        m_GUI.m_Texts.m_Texts[static_cast<uint32>(guid)] = "Legion " + std::to_string(guid - range.m_minTextID);
    CHandle* other = MakeNear(kTroop, 0, Warehouse(1, 0), 10, 8);
    ASSERT_NE(other, nullptr);
    auto* army = dynamic_cast<CPropertyArmy*>(other->GetProperty(PROPERTYTYPE_ARMY));
    ASSERT_NE(army, nullptr);
    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a lambda
    // that returns a string.
    const auto saved = [this] {
        std::string text;
        EXPECT_TRUE(QuorTest::ReadSaveSection(*World(), "names.sww", text));
        return text;
    };
    const std::string untouched = saved();
    // Two empty texts would compare equal and prove nothing.
    ASSERT_FALSE(untouched.empty());

    // Each empty commit picks the menu's next name.
    Send("UPDATE_ARMY_BUTTONS");
    Rename(u"");
    EXPECT_EQ(Renamed(), u"Legion 0");
    Rename(u"");
    EXPECT_EQ(Renamed(), u"Legion 1");
    // Compared as a flag with the first difference: a report of two whole
    // savegame texts would not fit.
    const std::string picked = saved();
    // The form with both end iterators stops at the shorter text, so the two may differ in length.
    const auto parted = std::mismatch(picked.begin(), picked.end(), untouched.begin(), untouched.end());
    EXPECT_TRUE(picked == untouched)
        << "the menu's picks are not simulation state; they part at: "
        << std::string(parted.first, parted.first + std::min<std::ptrdiff_t>(200, picked.end() - parted.first));

    // The simulation's own pick (a script renaming the army) starts from
    // the simulation's counter, not from the menu's.
    army->Rename();
    // The menu has already given out two names, so a shared counter would have moved past "Legion
    // 0".
    EXPECT_EQ(std::u16string(other->GetHandleName().GetString()), u"Legion 0");
    army->Rename();
    EXPECT_EQ(std::u16string(other->GetHandleName().GetString()), u"Legion 1");
}

TEST_F(MilitaryBuildingMenuTest, RenamesAreUniqueCutAndCommittedOnce)
{
    Send("UPDATE_ARMY_BUTTONS");
    EXPECT_EQ(m_Menu->GetShownArmyHID(), m_Troop->m_ID);
    // A taken name gets " 2", a taken one ending in " 2" gets " 3".
    CHandle* other = MakeNear(kTroop, 0, Warehouse(1, 0), 10, 8);
    ASSERT_NE(other, nullptr);
    // Set directly on the object, so no rename command is recorded for it.
    other->SetHandleName(CZQStringW("Guard"));
    Rename(u"Guard");
    EXPECT_EQ(Renamed(), u"Guard 2");
    // The commit has ended the edit mode; 0 means that no army is being renamed.
    EXPECT_EQ(m_Menu->GetNameEditHID(), 0);
    other->SetHandleName(CZQStringW("Guard 2"));
    Rename(u"Guard 2");
    // The number at the end is raised, not followed by another: "Guard 2" becomes "Guard 3" and
    // not "Guard 2 2".
    EXPECT_EQ(Renamed(), u"Guard 3");
    // 200 characters are cut to 127.
    Rename(std::u16string(200, u'x').c_str());
    EXPECT_EQ(Renamed(), std::u16string(127, u'x'));
    // Without the edit mode nothing is sent.
    const size_t sent = CommandsOf(OBJECTCMD_SET_NAME).size();
    NameField()->SetText(CZQStringW("Other"));
    Send("CHANGE_ARMY_NAME");
    // No army here has the name "Other", so only the missing edit mode can be why the count stays
    // the same.
    EXPECT_EQ(CommandsOf(OBJECTCMD_SET_NAME).size(), sent);
    // A foreign army keeps the field and the shown army.
    other->m_PlayerID = 1;
    World()->ClearSelection();
    World()->Select(other, false, false);
    Send("UPDATE_ARMY_BUTTONS");
    // The selection has moved to the other army, yet the menu still holds the last one of the
    // current player.
    EXPECT_EQ(m_Menu->GetShownArmyHID(), m_Troop->m_ID);
}
} // namespace
