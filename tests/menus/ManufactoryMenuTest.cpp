// The manufactory menu over a game on the bundled map, with one window of
// its class for every name of its table: the router, the commands it posts
// for the map's forester, the stop controls, the wheel rule, the instant
// pickup's cooldown per island and the production panels.

#include "tests/Game/TradeRouteSupport.h"
#include "tests/menus/MenuWindowSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/objectmenus/ManufactoryMenu.h"
#include "menus/objectmenus/ManufactoryWheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Plays the part of the GUI for a CManufactoryListener: Send turns an event name into the numbered
// message the listener routes, and the tests then read either the menu's widgets by name or the
// commands recorded in m_MainControl. All of it hangs on three pieces of shared state, the
// engine's current player, the world's selection and the production of the selected building. A
// test changes that state first and sends UPDATE_MANUFACTORY_MENU afterwards, because the widgets
// are read as the last update left them. Recorded commands pile up during a test, so the expected
// counts are running totals.
constexpr int32 kForester = 109701;

std::vector<QuorTest::SMenuName> AllNames()
{
    std::vector<QuorTest::SMenuName> names;
    // The list macro expands each table entry through one of the two macros handed to it. The
    // vector is not passed along, so the local has to keep the name names.
    QUOR_MANUFACTORY_MENU_ELEMENTS(QUOR_TEST_MENU_NAMED, QUOR_TEST_MENU_FAMILY)
    return names;
}

class ManufactoryMenuTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        QuorTest::AddMenuWindows(m_GUI.GetDesktop(), AllNames());
        // The pickup's tool-tips keep a text the text engine knows.
        for (int32 base : {150013, 150031, 150032})
            for (int32 state = 1; state <= 3; ++state)
                m_GUI.m_Texts.m_Texts[static_cast<uint32>(state * 10000000 + base)] = "tip";
        // The constructor registers the listener with the GUI core and its destructor takes it out
        // again, so its lifetime decides whether the router finds it.
        m_Menu = std::make_unique<CManufactoryListener>(m_Engine.get());
        m_Engine->m_CurPlayerID = 0;
        m_Forester = Find(kForester, 0);
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_Forester
        // without a null check.
        ASSERT_NE(m_Forester, nullptr);
        Select(m_Forester);
    }
    void TearDown() override
    {
        // The listener was built on a raw pointer to the engine, so it goes before the base class
        // takes the game down.
        m_Menu.reset();
        CTradeRouteGameTest::TearDown();
    }
    // Searches the whole map and returns the first building with this GUID and owner, or null if
    // there is none. The cast to CHandle is unchecked and relies on the query asking for
    // REGISTRY_HANDLE only.
    CHandle* Find(int32 guid, int32 player)
    {
        std::vector<CBaseObject*> objects;
        World()->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT{0, 0, World()->GetWidth(), World()->GetHeight()},
                                  objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID == guid && object->m_PlayerID == player)
                return static_cast<CHandle*>(object);
        return nullptr;
    }
    void Select(CHandle* object)
    {
        // Clearing first leaves the object as the only selected one, whatever a test had selected
        // before.
        World()->ClearSelection();
        World()->Select(object, false, false);
    }
    template <class T>
    T* Get(const char* name)
    {
        return QuorTest::MenuWindow<T>(name);
    }
    bool Shown(const char* name) { return QuorTest::MenuWindowShown(name); }
    // Looks up the event's number by name, adds it to the menu's base ID and returns the
    // listener's answer. The context carries no sender widget.
    int32 Send(const char* event)
    {
        // A name that is not in the table keeps this 9, which is how "X" becomes an event the
        // router answers with -1.
        int32 number = 9;
// Each table entry becomes one comparison with the wanted name; the kinds and the handler are
// dropped here.
#define QUOR_TEST_EVENT(n, name, kinds, handler) \
    if (std::string(name) == event)              \
        number = n;
        QUOR_MANUFACTORY_MENU_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
        CGUIListenerMessage message(event, "");
        message.m_EventID = CManufactoryListener::kMenuID + number;
        return m_Menu->OnListenerMessage(message, CGUIEventContext(0, 0, nullptr, nullptr));
    }
    std::vector<std::vector<int32>> CommandsOf(int32 id) const
    {
        return QuorTest::CommandsWithID(m_MainControl.m_Commands, id);
    }
    // The production is looked up under the farm property type. The cast yields null for a
    // building whose property is of another class, and the callers use the result directly.
    CPropertyProduction* Production(CHandle* object)
    {
        return dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FARM));
    }

    std::unique_ptr<CManufactoryListener> m_Menu;
    CHandle* m_Forester = nullptr;
};

TEST_F(ManufactoryMenuTest, TheRouterServesTheFiveEventsAndTheMenuGoesWithTheListener)
{
    CGUICore* core = CGUICore::GetInstance();
    ASSERT_NE(core, nullptr);
    // The ID is written out instead of taken from kMenuID, so a changed constant does not slip
    // through unnoticed.
    EXPECT_EQ(core->FindMenuListener(0x1200000), m_Menu.get());
    EXPECT_EQ(Send("UPDATE_MANUFACTORY_MENU"), 1);
    EXPECT_EQ(Send("X"), -1);
    // Destroying the listener early is fine for TearDown, since resetting an empty unique_ptr does
    // nothing.
    m_Menu.reset();
    EXPECT_EQ(core->FindMenuListener(0x1200000), nullptr);
}

TEST_F(ManufactoryMenuTest, StopPostsTheStopOrTheResumeOnlyForTheLocalPlayersBuilding)
{
    Send("STOP_PRODUCTION");
    ASSERT_EQ(CommandsOf(OBJECTCMD_PRODUCTION_STOP).size(), 1u);
    // The second value equals the number of values after it: 3 here, 1 in the pickup's record. The
    // fourth is the wanted state, 1 to stop and 0 to resume.
    EXPECT_EQ(CommandsOf(OBJECTCMD_PRODUCTION_STOP)[0], (std::vector<int32>{OBJECTCMD_PRODUCTION_STOP, 3, m_Forester->m_ID, 1, 0}));
    // The flag is set by hand, and the next event has to read it and ask for the opposite state.
    Production(m_Forester)->m_ProductionStopped = true;
    Send("STOP_PRODUCTION");
    ASSERT_EQ(CommandsOf(OBJECTCMD_PRODUCTION_STOP).size(), 2u);
    EXPECT_EQ(CommandsOf(OBJECTCMD_PRODUCTION_STOP)[1][3], 0);
    // Another player's building: nothing.
    m_Engine->m_CurPlayerID = 1;
    // The forester is still selected and still belongs to player 0, so only the changed local
    // player can hold these three back. The stop count stays at the 2 from above.
    Send("STOP_PRODUCTION");
    Send("AFFOREST_FARM");
    Send("REFILL_MINE");
    EXPECT_EQ(CommandsOf(OBJECTCMD_PRODUCTION_STOP).size(), 2u);
    EXPECT_TRUE(CommandsOf(OBJECTCMD_FARM_REQUEST).empty());
    EXPECT_TRUE(CommandsOf(OBJECTCMD_FARM_REFILL).empty());
    // Nothing selected: nothing.
    m_Engine->m_CurPlayerID = 0;
    World()->ClearSelection();
    Send("AFFOREST_FARM");
    EXPECT_TRUE(CommandsOf(OBJECTCMD_FARM_REQUEST).empty());
    Select(m_Forester);
    // The counterpart to the empty results above: with the selection back, the same event does
    // post.
    Send("AFFOREST_FARM");
    EXPECT_EQ(CommandsOf(OBJECTCMD_FARM_REQUEST).size(), 1u);
}

TEST_F(ManufactoryMenuTest, TheStopButtonFollowsTheStopStateWithItsIcon)
{
    auto* stop = Get<CGUIWndButton>("MANUFACTORY_STOP_PRODUCTION_BUTTON");
    Send("UPDATE_MANUFACTORY_MENU");
    EXPECT_TRUE(stop->IsVisible());
    EXPECT_FALSE(stop->IsToggled());
    EXPECT_EQ(stop->GetIconGUID(), -1);
    // This one flag drives the button's toggle, its icon and the standing wheel at the next
    // update.
    Production(m_Forester)->m_ProductionStopped = true;
    Send("UPDATE_MANUFACTORY_MENU");
    EXPECT_TRUE(stop->IsToggled());
    EXPECT_EQ(stop->GetIconGUID(), CManufactoryListener::kStoppedIcon);
    EXPECT_FALSE(ObjectMenuWheel::IsTurning(Get<CGUIWndLabel>("PRODUCTION_WHEEL")));
    // A foreign building hides the stop controls and the actions.
    m_Engine->m_CurPlayerID = 1;
    Send("UPDATE_MANUFACTORY_MENU");
    EXPECT_FALSE(stop->IsVisible());
    EXPECT_FALSE(Shown("PRODUCTION_AFFOREST_BUTTON"));
    EXPECT_FALSE(Shown("PRODUCTION_INSTANT_PICKUP"));
}

TEST_F(ManufactoryMenuTest, TheWheelTurnsOncePerPeriodOfTheProductivityAndFreezesAtZero)
{
    // The period grows as the productivity falls: 100 gives 6000 and 50 gives twice that, 12000.
    // Zero and negative values give 0, which SetTurning takes as standing still.
    EXPECT_EQ(ObjectMenuWheel::PeriodOfProductivity(100), 6000);
    EXPECT_EQ(ObjectMenuWheel::PeriodOfProductivity(50), 12000);
    EXPECT_EQ(ObjectMenuWheel::PeriodOfProductivity(0), 0);
    EXPECT_EQ(ObjectMenuWheel::PeriodOfProductivity(-3), 0);
    CGUIWndLabel wheel("TEST_WHEEL");
    ObjectMenuWheel::SetTurning(&wheel, 12000);
    ASSERT_NE(wheel.GetRotation(), nullptr);
    EXPECT_EQ(wheel.GetRotation()->m_Period, 12000u);
    EXPECT_TRUE(ObjectMenuWheel::IsTurning(&wheel));
    ObjectMenuWheel::SetTurning(&wheel, 0);
    EXPECT_FALSE(ObjectMenuWheel::IsTurning(&wheel));
    // Stopping a wheel that already stands must leave this tick alone, or repeated updates would
    // shift the angle it froze at.
    const uint32 stoppedAt = wheel.GetRotation()->m_OffsetTick;
    ObjectMenuWheel::SetTurning(&wheel, 0);
    EXPECT_EQ(wheel.GetRotation()->m_OffsetTick, stoppedAt);
    ObjectMenuWheel::SetTurning(&wheel, 6000);
    EXPECT_TRUE(ObjectMenuWheel::IsTurning(&wheel));
    EXPECT_EQ(wheel.GetRotation()->m_Period, 6000u);
    // A wheel first seen standing gets a record that does not turn.
    CGUIWndLabel still("TEST_STILL_WHEEL");
    ObjectMenuWheel::SetTurning(&still, 0);
    ASSERT_NE(still.GetRotation(), nullptr);
    EXPECT_FALSE(ObjectMenuWheel::IsTurning(&still));
}

TEST_F(ManufactoryMenuTest, TheCooldownShareByElapsedTime)
{
    struct SCase
    {
        int32 now, last, length, done;
    };
    // Done is the elapsed share in whole percent, rounded down and capped: 500 of 1000 gives 50,
    // 999 gives 99 and 1001 stays at 100. A last pickup of -1, a length of 0 and a last pickup
    // later than now all count as finished, so they give 100 too. A pickup at this very moment
    // gives 0.
    for (const SCase& c : {SCase{500, -1, 1000, 100}, SCase{500, 0, 0, 100}, SCase{500, 0, 1000, 50},
                           SCase{1000, 0, 1000, 100}, SCase{1001, 0, 1000, 100}, SCase{0, 100, 1000, 100},
                           SCase{999, 0, 1000, 99}, SCase{100, 100, 1000, 0}})
        EXPECT_EQ(CInstantPickupClock::Done(c.now, c.last, c.length), c.done) << c.now << " " << c.last;
}

TEST_F(ManufactoryMenuTest, ASecondPickupOnTheIslandInsideTheCooldownPostsNothing)
{
    const int32 length = CInstantPickupClock::CooldownLength();
    ASSERT_GT(length, 0) << "the bundled balancing gives the pickup a cooldown";
    // No game time passes between the two sends, so the second falls at the very start of the
    // cooldown the first one began.
    Send("INSTANT_PICKUP_GOODS");
    Send("INSTANT_PICKUP_GOODS");
    ASSERT_EQ(CommandsOf(OBJECTCMD_CALL_TRANSPORTER).size(), 1u);
    EXPECT_EQ(CommandsOf(OBJECTCMD_CALL_TRANSPORTER)[0], (std::vector<int32>{OBJECTCMD_CALL_TRANSPORTER, 1, m_Forester->m_ID}));
    // Another of the player's buildings on that island shares the cooldown.
    CHandle* other = MakeNear(kForester, 0, Warehouse(1, 0), 12, 0);
    ASSERT_NE(other, nullptr);
    // The clock is kept by island ID and not by building, so changing the selection does not get
    // round the cooldown.
    Select(other);
    Send("INSTANT_PICKUP_GOODS");
    EXPECT_EQ(CommandsOf(OBJECTCMD_CALL_TRANSPORTER).size(), 1u);
    // The ring counts the rest down with the button disabled.
    Production(other)->m_Goods = 1000;
    // A quarter of the length makes about 25 percent done, so the ring shows about 75. The bounds
    // of 70 and 80 leave room for rounding and the time step.
    AdvanceTime(length / 4);
    Send("UPDATE_MANUFACTORY_MENU");
    auto* ring = Get<CGUIWndCircularlyProgressBar>("INSTANT_PICKUP_COOLDOWN");
    auto* button = Get<CGUIWndButton>("PRODUCTION_INSTANT_PICKUP");
    EXPECT_TRUE(ring->IsVisible());
    const int32 island = m_Forester->GetGameIsland()->GetIslandID();
    EXPECT_EQ(ring->GetValue(),
              100 - CInstantPickupClock::Done(World()->GetGameTime(), CInstantPickupClock::LastPickup(island), length));
    EXPECT_GE(ring->GetValue(), 70);
    EXPECT_LE(ring->GetValue(), 80);
    EXPECT_TRUE(button->IsVisible());
    EXPECT_FALSE(button->IsEnabled());
    // After the cooldown the pickup goes out again.
    AdvanceTime(length);
    Send("INSTANT_PICKUP_GOODS");
    EXPECT_EQ(CommandsOf(OBJECTCMD_CALL_TRANSPORTER).size(), 2u);
    // And its own cooldown starts whole.
    Send("UPDATE_MANUFACTORY_MENU");
    EXPECT_TRUE(ring->IsVisible());
    // The update follows the pickup without any time between, so 0 percent is done and the ring
    // stands at 100.
    EXPECT_EQ(ring->GetValue(), 100);
}

TEST_F(ManufactoryMenuTest, ThePickupToolTipsByStoreWarehouseRoomAndPickupObject)
{
    auto* button = Get<CGUIWndButton>("PRODUCTION_INSTANT_PICKUP");
    CPropertyProduction* production = Production(m_Forester);
    // SetUp's text IDs are a state times 10000000 plus a base, so the remainder strips the state:
    // 20150013 becomes 150013.
    auto tip = [&] { return button->GetButtonSetting().m_NormalToolTip.m_TextGUID % 10000000; };
    production->m_Goods = 0;
    production->m_ReservedGoods = 0;
    Send("UPDATE_MANUFACTORY_MENU");
    EXPECT_EQ(tip(), 150013);
    EXPECT_FALSE(button->IsEnabled());
    production->m_Goods = 2000;
    Send("UPDATE_MANUFACTORY_MENU");
    // The map's warehouse lies in the forester's reach: the pickup is usable.
    const bool reach = World()->FindNearestKindObject(0, m_Forester->m_ID, true) != 0;
    EXPECT_EQ(tip(), reach ? 150013 : 150032);
    EXPECT_EQ(button->IsEnabled(), reach);
    // A full island warehouse: 150031.
    CWarehouse* warehouse = Island(1)->GetWarehouse(0);
    const int32 product = m_Forester->GetPropertyData()->GetWareProduction()->GetProduct();
    // Raising the stock by the whole capacity leaves no room for the product. The forester still
    // has its 2000 goods, so the tip has to come from the warehouse.
    warehouse->ChangeStock(product, warehouse->GetCapacity());
    Send("UPDATE_MANUFACTORY_MENU");
    EXPECT_EQ(tip(), 150031);
    EXPECT_FALSE(button->IsEnabled());
}

TEST_F(ManufactoryMenuTest, TheFarmPanelAlertsWithoutFieldsAndTheIconsFallBack)
{
    // Indices outside the icon table, above or below, give -1 instead of reading past it.
    EXPECT_EQ(CManufactoryListener::ResourceIcon(9), -1);
    EXPECT_EQ(CManufactoryListener::ResourceIcon(-1), -1);
    Send("UPDATE_MANUFACTORY_MENU");
    // The forester's card is the single raw material's, its fill the fields'.
    EXPECT_STREQ(Get<CGUIWndCardLayout>("PRODUCTION_LAYOUT")->GetCurrentCard().GetString(), "PRODUCTION_1TO1_PANEL");
    EXPECT_TRUE(Shown("MANUFACTORY_MAIN_PANEL"));
    const auto* farm = dynamic_cast<CPropertyFarm*>(m_Forester->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(farm, nullptr);
    const int32 needed = farm->GetNeededFieldCount();
    // Guards the division for a farm that needs no fields.
    if (needed >= 1) {
        // Whole percent, capped at 100: 3 of 8 fields give 37, and 9 of 8 give 100.
        const int32 fill = std::min(100, farm->GetFieldCount(false) * 100 / needed);
        EXPECT_EQ(Get<CGUIWndProgressBar>("MANUFACTORY_NEEDED_WARE_AMOUNT_BAR0")->GetValue(), fill);
    }
}
} // namespace
