// The shipyard menu over a game on the bundled map with the map's shipyard
// of player 0: the assortment's slots, the head's progress and wheels, and
// the orders as object command 0x50000029 with its receiver's queue rules.

#include "tests/Game/TradeRouteSupport.h"
#include "tests/menus/MenuWindowSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "menus/objectmenus/ManufactoryWheel.h"
#include "menus/objectmenus/MarineBuildingMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Tests both ends of a ship order separately. Send passes events to a CMarineBuildingListener,
// whose orders show up as records in m_MainControl, while Order hands a record of the same form
// straight to the yard and so bypasses the menu. Between them stands the yard's production queue,
// which the menu reads on UPDATEMARINEMENU and the receiver changes. Progress therefore comes from
// filling the queue, starting it and advancing the time, followed by an update before the widgets
// are read.
constexpr int32 kShipyard = 109004;

std::vector<QuorTest::SMenuName> AllNames()
{
    std::vector<QuorTest::SMenuName> names;
    // Fills names, which the macros reach by that very name.
    QUOR_MARINE_BUILDING_MENU_ELEMENTS(QUOR_TEST_MENU_NAMED, QUOR_TEST_MENU_FAMILY)
    return names;
}

class MarineBuildingMenuTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        QuorTest::AddMenuWindows(m_GUI.GetDesktop(), AllNames());
        m_Menu = std::make_unique<CMarineBuildingListener>(m_Engine.get());
        m_Engine->m_CurPlayerID = 0;
        World()->SetClaimChecksOff(true);
        std::vector<CBaseObject*> objects;
        World()->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT{0, 0, World()->GetWidth(), World()->GetHeight()},
                                  objects);
        // The loop runs on after a match, so the last fitting shipyard would win; without one
        // m_Yard stays null and the assertion below ends the test.
        for (CBaseObject* object : objects)
            if (object->m_GUID == kShipyard && object->m_PlayerID == 0)
                m_Yard = static_cast<CHandle*>(object);
        ASSERT_NE(m_Yard, nullptr) << "the map's shipyard of player 0";
        m_Production = dynamic_cast<CPropertyShipProduction*>(m_Yard->GetProperty(PROPERTYTYPE_SHIPPRODUCTION));
        ASSERT_NE(m_Production, nullptr);
        const CPropertyDataShipProduction* data = m_Yard->GetPropertyData()->GetShipProduction();
        ASSERT_NE(data, nullptr);
        // The member is a vector of its own, so the tests work on a copy of the building's list.
        m_Assortment = data->GetAssortment();
        // Several tests use the second entry and the second button, so one ship would not be
        // enough.
        ASSERT_GE(m_Assortment.size(), 2u) << "the bundled shipyard offers two ships";
        World()->ClearSelection();
        World()->Select(m_Yard, false, false);
    }
    void TearDown() override
    {
        // The listener holds a raw engine pointer and has to go before the engine does.
        m_Menu.reset();
        CTradeRouteGameTest::TearDown();
    }
    // The sender stands for the clicked widget and travels in the event context, from which the
    // menu learns the slot. Without one it is null.
    int32 Send(const char* event, CGUIWnd* sender = nullptr)
    {
        // Stays 9 for a name outside the event table, which the listener answers with -1.
        int32 number = 9;
#define QUOR_TEST_EVENT(n, name, kinds, handler) \
    if (std::string(name) == event)              \
        number = n;
        QUOR_MARINE_BUILDING_MENU_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
        CGUIListenerMessage message(event, "");
        message.m_EventID = CMarineBuildingListener::kMenuID + number;
        return m_Menu->OnListenerMessage(message, CGUIEventContext(0, 0, sender, nullptr));
    }
    std::vector<std::vector<int32>> Orders() const
    {
        return QuorTest::CommandsWithID(m_MainControl.m_Commands, OBJECTCMD_SHIP_ORDER);
    }
    // Gives the yard an order directly: add 1 puts the ship in the queue, 0 takes it out.
    void Order(int32 guid, int32 add)
    {
        const std::vector<int32> record{OBJECTCMD_SHIP_ORDER, 3, m_Yard->m_ID, guid, add};
        m_Yard->HandleMessage(record.data(), CHandle::kSenderDirect);
    }
    // Slots count from 1 while the assortment counts from 0, so button 2 belongs to
    // m_Assortment[1].
    CGUIWndButton* Button(int32 slot)
    {
        // The joined string lives until the end of the whole expression, so its c_str stays valid
        // during the lookup.
        return QuorTest::MenuWindow<CGUIWndButton>(("MARINE_PRODUCTION_BUTTON" + std::to_string(slot)).c_str());
    }
    CGUIWnd* Named(const std::string& name) { return GetGUIElementMap().FindWnd(name.c_str()); }

    std::unique_ptr<CMarineBuildingListener> m_Menu;
    CHandle* m_Yard = nullptr;
    CPropertyShipProduction* m_Production = nullptr;
    std::vector<AssortmentEntry> m_Assortment;
};

TEST_F(MarineBuildingMenuTest, TheAssortmentFillsItsSlotsAndHidesTheRest)
{
    EXPECT_EQ(CGUICore::GetInstance()->FindMenuListener(0x2300000), m_Menu.get());
    EXPECT_EQ(Send("UPDATEMARINEMENU"), 1);
    // The menu has three slots. With two ships panels 1 and 2 show and panel 3 hides; a fourth
    // ship would get no slot.
    const size_t shown = std::min<size_t>(3, m_Assortment.size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(QuorTest::MenuWindowShown(("MARINE_PRODUCTION_PANEL" + std::to_string(i + 1)).c_str()), i < shown)
            << i;
        if (i < shown) {
            EXPECT_EQ(Button(static_cast<int32>(i) + 1)->GetIconGUID(), m_Assortment[i].m_ShipGUID);
        }
    }
    // Nothing selected: only the slots hide.
    World()->ClearSelection();
    // The update only has to get through without a selected building; its result is not checked.
    Send("UPDATEMARINEMENU");
    EXPECT_EQ(Send("X"), -1);
}

TEST_F(MarineBuildingMenuTest, TheHeadShowsTheRestOfItsProgressWithTurningWheels)
{
    const int32 first = m_Assortment[0].m_ShipGUID;
    // An order that has not started toggles its button and shows 0.
    m_Production->AddTask(first);
    Send("UPDATEMARINEMENU");
    EXPECT_TRUE(Button(1)->IsToggled());
    EXPECT_FALSE(Button(2)->IsToggled());
    EXPECT_EQ(QuorTest::MenuWindow<CGUIWndCircularlyProgressBar>("MARINE_PRODUCTION_COOLDOWN1")->GetValue(), 0);
    EXPECT_FALSE(ObjectMenuWheel::IsTurning(Named("MARINE_PRODUCTION_WHEEL1")));
    // Started and 30 % done: 70 on its ring, its wheel and cover turn.
    Player(0)->AddResource(0, 1000000);
    m_Production->StartNext();
    // A start of -1 means that nothing is being built, and the time advanced below would then
    // change nothing.
    ASSERT_NE(m_Production->GetProductionStart(), -1);
    // Multiplying before dividing keeps the integer arithmetic from turning 3 / 10 into 0. With 30
    // percent done the ring shows the rest, 100 - 30 = 70.
    AdvanceTime(m_Production->GetProductionTime() * 3 / 10);
    Send("UPDATEMARINEMENU");
    EXPECT_EQ(QuorTest::MenuWindow<CGUIWndCircularlyProgressBar>("MARINE_PRODUCTION_COOLDOWN1")->GetValue(), 70);
    EXPECT_TRUE(ObjectMenuWheel::IsTurning(Named("MARINE_PRODUCTION_WHEEL1")));
    EXPECT_TRUE(ObjectMenuWheel::IsTurning(Named("MARINE_PRODUCTION_WHEEL_COVER1")));
    // Only the ship at the head has progress; the other slot's ring and wheel stay at rest.
    EXPECT_EQ(QuorTest::MenuWindow<CGUIWndCircularlyProgressBar>("MARINE_PRODUCTION_COOLDOWN2")->GetValue(), 0);
    EXPECT_FALSE(ObjectMenuWheel::IsTurning(Named("MARINE_PRODUCTION_WHEEL2")));
}

TEST_F(MarineBuildingMenuTest, OrdersGoOutAsTheCommandOnlyFromAButton)
{
    // The slots get their ships in an update, so one runs before a button is used.
    Send("UPDATEMARINEMENU");
    CGUIWndButton* button = Button(2);
    Send("ADDSHIPPRODUCTION", button);
    Send("REMOVESHIPPRODUCTION", button);
    CGUIWndLabel* label = QuorTest::MenuWindow<CGUIWndLabel>("MARINE_PRODUCTION_PANEL1");
    // Neither a label nor a missing sender names a slot, so of the four sends only the two from
    // the button leave a record.
    Send("ADDSHIPPRODUCTION", label);
    Send("ADDSHIPPRODUCTION");
    const int32 guid = m_Assortment[1].m_ShipGUID;
    ASSERT_EQ(Orders().size(), 2u);
    // The last value tells the two events apart, 1 for adding and 0 for removing.
    EXPECT_EQ(Orders()[0], (std::vector<int32>{OBJECTCMD_SHIP_ORDER, 3, m_Yard->m_ID, guid, 1}));
    EXPECT_EQ(Orders()[1], (std::vector<int32>{OBJECTCMD_SHIP_ORDER, 3, m_Yard->m_ID, guid, 0}));
    // The menu never changes the queue itself.
    EXPECT_FALSE(m_Production->HasTasks());
}

TEST_F(MarineBuildingMenuTest, TheReceiverRemovesTheLaterOrderAndRefundsTheRunningOne)
{
    const int32 first = m_Assortment[0].m_ShipGUID;
    const int32 second = m_Assortment[1].m_ShipGUID;
    Order(first, 1);
    Order(second, 1);
    Order(first, 1);
    ASSERT_EQ(m_Production->GetTasks(), (std::list<int32>{first, second, first}));
    // Removal searches from the back: of first, second, first the last entry goes, and the one at
    // the head, which may already be in production, keeps its place.
    Order(first, 0);
    EXPECT_EQ(m_Production->GetTasks(), (std::list<int32>{first, second}));
    // A ship the yard does not offer is refused.
    Order(1, 1);
    EXPECT_EQ(m_Production->GetTasks().size(), 2u);
    // The running head is cancelled with its costs returned.
    Player(0)->AddResource(0, 1000000);
    // Read after the money is added, so that the difference below holds nothing but the ship's
    // costs.
    const int64 before = Player(0)->GetResource(0);
    m_Production->StartNext();
    ASSERT_NE(m_Production->GetProductionStart(), -1);
    const int64 charged = before - Player(0)->GetResource(0);
    EXPECT_GE(charged, 0);
    // The first ship is now only at the head, so this removal hits the one in production. The
    // start goes back to -1, the second ship moves up without starting, and the balance returns to
    // the value from before the charge.
    Order(first, 0);
    EXPECT_EQ(m_Production->GetTasks(), (std::list<int32>{second}));
    EXPECT_EQ(m_Production->GetProductionStart(), -1);
    EXPECT_EQ(Player(0)->GetResource(0), before);
}

TEST_F(MarineBuildingMenuTest, TheClaimsViewOrTheStorageByBuildingType)
{
    Send("UPDATEMARINEMENU");
    const CPropertyDataBuilding* building = m_Yard->GetPropertyData()->GetBuilding();
    // A yard without building data counts as one without claims. The check for null comes first,
    // so the type is not read in that case.
    const bool claims = building && building->GetBuildingType() == CMarineBuildingListener::kClaimsBuildingType;
    EXPECT_EQ(QuorTest::MenuWindowShown("MARINE_ASSEMBLY_POINT_BUTTON"), claims);
    EXPECT_EQ(QuorTest::MenuWindowShown("MARINE_SHIP_CLAIM_CONTAINER"), claims);
    // The two views exclude each other: for either building type one pair of windows shows and the
    // other hides.
    EXPECT_EQ(QuorTest::MenuWindowShown("MARINE_WAREHOUSE_STORAGE"), !claims);
    EXPECT_EQ(QuorTest::MenuWindowShown("MARINE_STORAGE_ICON"), !claims);
}
} // namespace
