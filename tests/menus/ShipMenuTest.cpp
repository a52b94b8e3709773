// The ship menu over a game on the bundled map, with one window of its class
// for every name of the menu's table: the router, the display modes, the
// cargo rows, the commands of UNLOAD, LOAD and EMPTY_SLOT, the rename
// command, and the transfer amount popup's amount and placement.

#include "tests/menus/ShipMenuFixture.h"

#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "tests/app/SaveDigest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using QuorTest::ShipMenuTest;
using QuorTest::STableName;

// Each fixture test selects a ship, sends the menu an event by name with a text of parameters
// separated by semicolons, and reads the outcome either from the windows or from Commands(), the
// list of posted commands. Tests clear that list before a step whose commands they count afresh.
// State that an event depends on, such as the load quantity, the trade partners, the edit mode or
// the ship's fight mode, is set up before the event is sent. The last two tests use no fixture:
// they call static helpers of the menu and of the transfer popup with edge values.
TEST_F(ShipMenuTest, TheTableHoldsItsNamesAndTheRouterItsEvents)
{
    EXPECT_EQ(m_Names.size(), 220u);
    EXPECT_EQ(ObjectmenuShipBase::kEventCount, 25);
    EXPECT_EQ(PopupTransferAmountBase::kEventCount, 2);
    std::set<std::string> unique;
    // insert().second is false for a name already in the set, so a repeated table name is reported
    // by that name.
    for (const STableName& name : m_Names)
        EXPECT_TRUE(unique.insert(name.m_Name).second) << name.m_Name;
    // GetName counts from 0 while the window names count from 1, so index 5 is the sixth bar and
    // index 11 the twelfth action.
    EXPECT_EQ(m_Menu->m_ShipCargoAmountBar.GetName(5), "SHIP_CARGO_AMOUNT_BAR6");
    EXPECT_EQ(m_Menu->m_ShipAction.GetName(11), "SHIP_ACTION12");
    // The ids are the GUI core's: the table's numbers follow the names' order.
    EXPECT_EQ(EventID("ACTIVATE_MOVEMODE"), 0x1100001);
    // The first of 25 consecutive ids is 0x1100001, so the last is 0x1100001 + 24 = 0x1100019.
    EXPECT_EQ(EventID("UPDATE_SHIP_TRADE_PANEL"), 0x1100019);
    CGUIListenerMessage outside("SOMETHING", "");
    // One past the last id of the table: the router must answer -1 here instead of running a
    // handler.
    outside.m_EventID = 0x110001a;
    EXPECT_EQ(static_cast<ObjectmenuShipBase*>(m_Menu.get())->OnListenerMessage(outside, CGUIEventContext()), -1);
    // Missing parameters read as 0: EMPTY_SLOT with no text empties hold 0 of ship 0.
    Select(nullptr);
    EXPECT_EQ(Send("EMPTY_SLOT", ""), 1);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().back(), Command(OBJECTCMD_DROP_FLOTSAM, {0, 0, -1}));
}

TEST_F(ShipMenuTest, TheDisplayModeSwitchesTheStatusPanelAndTheBoxOrder)
{
    // The box setting is read again after each change, since it shows the order the last mode
    // applied: 1 for mode 1 and 0 for mode 2.
    auto* box = Get<CGUIWndBoxLayout>("SHIP_GLOBAL_BOX");
    Send("SET_SHIP_DISPLAY_MODE", "1");
    EXPECT_FALSE(Shown("SHIP_STATUS_PANEL"));
    EXPECT_EQ(box->GetBoxSetting().m_TopToBottom, 1);
    // The panel is put by hand into the state mode 1 does not leave behind. If it is still visible
    // after the second event, the repeated mode was dropped before it touched a window.
    Get<CGUIWndLabel>("SHIP_STATUS_PANEL")->SetVisible(true);
    Send("SET_SHIP_DISPLAY_MODE", "1");
    EXPECT_TRUE(Shown("SHIP_STATUS_PANEL")) << "the same mode again changes nothing";
    Send("SET_SHIP_DISPLAY_MODE", "2");
    EXPECT_EQ(m_Menu->m_DisplayMode, 2);
    EXPECT_EQ(box->GetBoxSetting().m_TopToBottom, 0);
    // Hidden by hand, so the check below passes only if mode 0 really shows the panel again.
    Get<CGUIWndLabel>("SHIP_STATUS_PANEL")->SetVisible(false);
    Send("SET_SHIP_DISPLAY_MODE", "0");
    EXPECT_TRUE(Shown("SHIP_STATUS_PANEL")) << "mode 2 was stored, so 0 applies the default again";
}

TEST_F(ShipMenuTest, TheCargoRowsFollowTheHolds)
{
    const int32 holds = m_Transport->GetSlotCount();
    const int32 capacity = m_Transport->GetSlotCapacity();
    // The test needs a second hold that stays empty and, among the six rows of the menu, at least
    // one beyond the ship's holds that must be hidden.
    ASSERT_GE(holds, 2);
    ASSERT_LT(holds, 6);
    // Hold 0 gets 30 of ware 1. The row of hold n has the window number n + 1, so the checks below
    // look at names ending in 1 for it.
    m_Transport->SetSlot(0, 1, 30, false, 0);
    Select(m_Ship);
    Send("UPDATE_SHIP_CARGO_HOLD_PANEL", "");
    for (int32 i = 1; i <= 6; ++i) {
        EXPECT_EQ(Shown("SHIP_CARGO_HOLD_PANEL" + std::to_string(i)), i <= holds) << i;
        EXPECT_EQ(Shown("SHIP_BG_PANEL" + std::to_string(i)), i <= holds) << i;
    }
    auto* bar = Get<CGUIWndProgressBar>("SHIP_CARGO_AMOUNT_BAR1");
    // With a maximum of 100 the bar's value reads as a percentage. The update before this one may
    // have run with another maximum, so the event is sent again.
    bar->SetMaximum(100);
    Send("UPDATE_SHIP_CARGO_HOLD_PANEL", "");
    // The multiplication comes first: with a capacity of 40 it gives 3000 / 40 = 75, while 30 / 40
    // in integers would already be 0.
    EXPECT_EQ(bar->GetValue(), 100 * 30 / capacity);
    EXPECT_TRUE(Shown("SHIP_CARGO_ICON1"));
    EXPECT_EQ(Get<CGUIWndButton>("SHIP_CARGO_ICON1")->GetIconGUID(), GetWareGUID(1));
    // An empty hold shows no button, amount or bar, and no icon.
    EXPECT_FALSE(Shown("SHIP_CARGO_ICON2"));
    EXPECT_FALSE(Shown("SHIP_CARGO_AMOUNT_BAR2"));
    EXPECT_EQ(Get<CGUIWndButton>("SHIP_CARGO_ICON2")->GetIconGUID(), -1);
    // A held ship's hold buttons are disabled.
    m_Ship->SetHeld(true);
    // The buttons take up the held state when the panel is updated, so the event has to follow
    // SetHeld.
    Send("UPDATE_SHIP_CARGO_HOLD_PANEL", "");
    EXPECT_FALSE(Get<CGUIWndButton>("SHIP_CARGO_ICON1")->IsEnabled());
    m_Ship->SetHeld(false);
}

TEST_F(ShipMenuTest, UnloadLoadAndEmptyPostTheirCommands)
{
    const int32 island = m_Kontor->GetCity()->GetIslandID();
    const int32 capacity = m_Transport->GetSlotCapacity();
    // UNLOAD and LOAD find the Kontor through the ship's trade partners, which the end of this
    // test clears to show the opposite case.
    LieAtKontor();
    Select(m_Ship);
    struct SCase
    {
        int32 quantity;
        const char* parameters;
        std::vector<int32> expected;
    };
    // The second parameter is the hold and the third an amount. An amount of 0 falls back to the
    // load quantity, and a load quantity of -1 to the full slot capacity. So 0 with -1 gives the
    // capacity, 0 with 10 gives 10, and 999 with 10 gives 999. The posted amount is negative
    // because goods leave the ship, and the ware is -1 because the hold already tells it.
    const std::vector<SCase> unloads = {
        {-1, "152522; 2; 0; -1; -1", {m_Ship->m_ID, island, m_Kontor->m_ID, -1, -capacity, 2, 0}},
        {10, "152522; 2; 0; -1; -1", {m_Ship->m_ID, island, m_Kontor->m_ID, -1, -10, 2, 0}},
        {10, "152522; 0; 999; -1; -1", {m_Ship->m_ID, island, m_Kontor->m_ID, -1, -999, 0, 0}},
    };
    for (const SCase& c : unloads) {
        Commands().clear();
        // The quantity lives in a shared helper and outlasts the event, so each case sets its own
        // before it sends.
        CGUIListenerHelper::GetInstance().SetLoadQuantity(c.quantity);
        Send("UNLOAD", c.parameters);
        ASSERT_EQ(Commands().size(), 1u) << c.parameters;
        EXPECT_EQ(Commands().back(), Command(OBJECTCMD_WAREHOUSE_LOAD, c.expected)) << c.parameters;
    }
    // Into another own ship: the transport transfer.
    CHandle* other = MakeNear(kShip, 0, m_Ship->m_ID, 2, 0);
    ASSERT_NE(other, nullptr);
    Commands().clear();
    CGUIListenerHelper::GetInstance().SetLoadQuantity(10);
    // The last parameter names the receiving ship instead of -1. The amount 5 in the text wins
    // over the load quantity of 10, and the transfer carries it as a positive number.
    Send("UNLOAD", ("152522; 3; 5; -1; " + std::to_string(other->m_ID)).c_str());
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().back(), Command(OBJECTCMD_TRANSPORT_TRANSFER, {m_Ship->m_ID, other->m_ID, 3, 5, 0}));
    // LOAD from the Kontor: the ware is the sending button's icon; the whole stock for -1.
    auto* button = Get<CGUIWndButton>("SHIP_CARGO_ICON1");
    button->SetIconGUID(GetWareGUID(1), false);
    m_Kontor->GetCity()->ChangeStock(1, 7000);
    // The expected amount is read back instead of taken as 7000, so stock the city had before does
    // not upset the comparison.
    const int32 stock = m_Kontor->GetCity()->GetStock(1);
    CGUIListenerHelper::GetInstance().SetLoadQuantity(-1);
    Commands().clear();
    // The same text is sent twice, first with the button and then without it, so the only
    // difference is the icon that names the ware.
    Send("LOAD", "152522; 0; 0; -1; -1; -1", button);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().back(),
              Command(OBJECTCMD_WAREHOUSE_LOAD, {m_Ship->m_ID, island, m_Kontor->m_ID, 1, stock, -1, 0}));
    Commands().clear();
    Send("LOAD", "152522; 0; 0; -1; -1; -1");
    EXPECT_TRUE(Commands().empty()) << "no sending button, no ware";
    // EMPTY_SLOT: the selection's head, or nothing without one.
    Send("EMPTY_SLOT", "3; -1");
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().back(), Command(OBJECTCMD_DROP_FLOTSAM, {m_Ship->m_ID, 3, -1}));
    Select(nullptr);
    Commands().clear();
    // A ship of -1 means the head of the selection, and with nothing selected there is none, so
    // nothing is posted. That differs from a missing parameter, which reads as 0 and does post a
    // command for ship 0.
    Send("EMPTY_SLOT", "3; -1");
    EXPECT_TRUE(Commands().empty());
    // A ship at no partner unloads nowhere.
    ShipOf(m_Ship)->m_TradePartners.clear();
    Select(m_Ship);
    Send("UNLOAD", "152522; 2; 0; -1; -1");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ShipMenuTest, RenamingPostsTheNameCutToWhatTheReceiverHolds)
{
    Select(m_Ship);
    Send("UPDATE_SHIP_MENU_BUTTONS", "");
    // The menu notes the ship whose name the field shows. The rename commands below are expected
    // to carry this id, so the test stops if the update did not set it.
    ASSERT_EQ(m_Menu->m_NameFieldHID, m_Ship->m_ID);
    auto* field = Get<CGUIWndEditfield>("SHIP_NAME_EDITFIELD");
    // The edit mode is entered for each rename because CHANGE_SHIP_NAME ends it: the last step of
    // this test sends that event again without entering the mode, and nothing is posted.
    const auto rename = [&](const CZQStringW& text) {
        Commands().clear();
        Send("ENABLED_SHIP_NAME_EDIT_MODE", "");
        field->SetText(text);
        Send("CHANGE_SHIP_NAME", "");
    };
    rename(CZQStringW("Swift"));
    ASSERT_EQ(Commands().size(), 1u);
    // The name travels as one argument per code unit after the ship's id, without a terminator.
    EXPECT_EQ(Commands().back(), Command(OBJECTCMD_SET_NAME, {m_Ship->m_ID, 'S', 'w', 'i', 'f', 't'}));
    rename(CZQStringW(std::string(200, 'a').c_str()));
    ASSERT_EQ(Commands().size(), 1u);
    // A command starts with its number and its argument count, which are the 2. The 128 arguments
    // are the id and the 127 units left of the 200 typed.
    EXPECT_EQ(Commands().back().size(), 2u + 128u) << "the HID and 127 code units";
    // Without the edit mode nothing is posted.
    Commands().clear();
    field->SetText(CZQStringW("Other"));
    Send("CHANGE_SHIP_NAME", "");
    EXPECT_TRUE(Commands().empty());
}

// An empty name field gets the next default name of the ship's pool, picked
// by the menu and sent in the rename command; the pick changes no simulation
// state (the savegame section stays as it was).
TEST_F(ShipMenuTest, AnEmptyNameSendsTheMenusNextDefaultNameAndLeavesTheSimulationAlone)
{
    const CPropertyDataObject* objectData = m_Ship->GetPropertyData()->GetObject();
    ASSERT_NE(objectData, nullptr);
    const NamePoolIDEntry& range = g_pGUIBalancing->GetNamePoolIDs(objectData->GetNamePool());
    // The range must hold at least two ids, because the test gives texts to the first id and to
    // the one after it.
    ASSERT_LT(range.m_minTextID, range.m_maxTextID);
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(range.m_minTextID)] = "Ann";
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(range.m_minTextID + 1)] = "Bea";
    // EXPECT_TRUE is used because the lambda returns a value, and the ASSERT macros of googletest
    // compile only in functions returning void.
    const auto saved = [this] {
        std::string text;
        EXPECT_TRUE(QuorTest::ReadSaveSection(*World(), "ship-names.sww", text));
        return text;
    };
    const std::string untouched = saved();
    // Two failed reads would both give an empty text and compare equal, so the first one must hold
    // something.
    ASSERT_FALSE(untouched.empty());
    Select(m_Ship);
    Send("UPDATE_SHIP_MENU_BUTTONS", "");
    auto* field = Get<CGUIWndEditfield>("SHIP_NAME_EDITFIELD");
    // Both rounds run the same steps with an empty field. Only the menu's own position in the name
    // pool moves on, so the first gives Ann and the second Bea.
    for (const std::vector<int32>& name : {std::vector<int32>{'A', 'n', 'n'}, std::vector<int32>{'B', 'e', 'a'}}) {
        Commands().clear();
        Send("ENABLED_SHIP_NAME_EDIT_MODE", "");
        field->SetText(CZQStringW());
        Send("CHANGE_SHIP_NAME", "");
        ASSERT_EQ(Commands().size(), 1u);
        std::vector<int32> arguments{m_Ship->m_ID};
        arguments.insert(arguments.end(), name.begin(), name.end());
        EXPECT_EQ(Commands().back(), Command(OBJECTCMD_SET_NAME, arguments));
    }
    // A flag, not the two texts: a report of whole savegames would not fit.
    EXPECT_TRUE(saved() == untouched) << "the menu's picks are not simulation state";
}

TEST_F(ShipMenuTest, TheHitPointBarShowsTheTruncatedPercentage)
{
    m_GUI.m_Texts.m_Texts[10150005] = "Hit points";
    auto* hitpoints = dynamic_cast<CPropertyHitpoints*>(m_Ship->GetProperty(PROPERTYTYPE_HITPOINTS));
    ASSERT_NE(hitpoints, nullptr);
    const int32 maximum = hitpoints->GetMaxHitpoints();
    // This keeps 1 hit point at no more than one percent of the maximum, which the hidden case
    // below relies on.
    ASSERT_GE(maximum, 100);
    Select(m_Ship);
    auto* bar = Get<CGUIWndProgressBar>("SHIP_CARGO_AMOUNT_BAR6");
    auto* tip = Get<CGUIWndLabel>("SHIP_CARGO_AMOUNT6");
    struct SCase
    {
        int32 current;
        bool shown;
        int32 value;
    };
    // With a maximum of 1000 the first case sets 750 and expects 75. In the last case the bar is
    // hidden and its value is not written, so it keeps the -1 set before the event.
    for (const SCase& c : std::vector<SCase>{{maximum * 3 / 4, true, 75}, {maximum, true, 100}, {1, false, -1}}) {
        hitpoints->SetHitpoints(c.current);
        bar->SetValue(-1);
        // Visibility starts as the opposite of the expected one, so an event that does nothing
        // fails in every case.
        bar->SetVisible(!c.shown);
        Send("UPDATE_HITPOINT_BAR", "SHIP_CARGO_AMOUNT_BAR6;SHIP_CARGO_AMOUNT6");
        EXPECT_EQ(bar->IsVisible(), c.shown) << c.current;
        EXPECT_EQ(bar->GetValue(), c.value) << c.current;
        EXPECT_EQ(tip->GetToolTipSetting().m_TextGUID, 10150005);
    }
}

TEST_F(ShipMenuTest, TheSaleOfferAndTheFightModeArePostedAsCommands)
{
    LieAtKontor();
    Select(m_Ship);
    Send("SELLSHIP", "");
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().back(), Command(0x7000001c, {136, m_Kontor->m_PlayerID, 0, m_Ship->m_ID}));
    // At no partner nothing is offered.
    ShipOf(m_Ship)->m_TradePartners.clear();
    Commands().clear();
    Send("SELLSHIP", "");
    EXPECT_TRUE(Commands().empty());

    // Two warships of the player.
    constexpr int32 kWarship = 110000;
    CHandle* warship = MakeNear(kWarship, 0, m_Ship->m_ID, 3, 0);
    CHandle* other = MakeNear(kWarship, 0, m_Ship->m_ID, -3, 0);
    ASSERT_NE(warship, nullptr);
    ASSERT_NE(other, nullptr);
    auto* first = dynamic_cast<CPropertyShipCombat*>(warship->GetProperty(PROPERTYTYPE_SHIPCOMBAT));
    auto* second = dynamic_cast<CPropertyShipCombat*>(other->GetProperty(PROPERTYTYPE_SHIPCOMBAT));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    World()->ClearSelection();
    // Both ships are selected through the world itself, one after the other, and the count below
    // confirms that the second did not replace the first.
    World()->Select(warship, false, false);
    World()->Select(other, false, false);
    ASSERT_EQ(World()->GetSelectionCount(), 2);
    // One command per ship is expected in the order of the selection, so a and b are taken from it
    // rather than from the order of the Select calls.
    const std::vector<int32> selection = World()->GetSelection();
    struct SCase
    {
        const char* mode;
        int32 firstMode;
        int32 secondMode;
        std::vector<std::vector<int32>> expected;
    };
    const auto fight = [&](int32 hid, int32 mode) { return Command(OBJECTCMD_FIGHT_MODE, {hid, mode}); };
    const int32 a = selection[0];
    const int32 b = selection[1];
    // Leads from a selected id back to that ship's combat property, so that firstMode belongs to a
    // and secondMode to b whichever ship comes first.
    const auto modeOf = [&](int32 hid) { return hid == warship->m_ID ? first : second; };
    // OFFENSIVE sets mode 1 and hold_position mode 0 for both ships. A toggle over mixed modes
    // brings the ships still at 0 up to 1 and posts nothing for those already there. Only when
    // both are at 1 does it set both back to 0. An unknown word posts nothing.
    for (const SCase& c : std::vector<SCase>{
             {"OFFENSIVE", 0, 0, {fight(a, 1), fight(b, 1)}},
             {"hold_position", 1, 1, {fight(a, 0), fight(b, 0)}},
             {"toggle", 1, 0, {fight(b, 1)}},
             {"toggle", 1, 1, {fight(a, 0), fight(b, 0)}},
             {"attack", 0, 0, {}},
         }) {
        modeOf(a)->m_FightMode = c.firstMode;
        modeOf(b)->m_FightMode = c.secondMode;
        Commands().clear();
        Send("SET_SHIP_FIGHTMODE", c.mode);
        EXPECT_EQ(Commands(), c.expected) << c.mode << " " << c.firstMode << c.secondMode;
    }
}

TEST(ShipMenuValues, TheBarValueAndTheNameCutAreSafeAtTheirEdges)
{
    // The value is maximum * amount / capacity in integers: 100 * 30 / 40 = 75, and with a
    // capacity of 50 it is 60.
    EXPECT_EQ(CShipmenuListener::HoldBarValue(100, 30, 40), 75);
    EXPECT_EQ(CShipmenuListener::HoldBarValue(100, 30, 50), 60);
    EXPECT_EQ(CShipmenuListener::HoldBarValue(100, 0, 40), 0);
    EXPECT_EQ(CShipmenuListener::HoldBarValue(100, 30, 0), 0) << "a transport without capacity";
    EXPECT_EQ(CShipmenuListener::HoldBarValue(100, 30, -5), 0);
    // A surrogate pair across the cut goes as a whole.
    std::vector<WCHAR> units(126, static_cast<WCHAR>('a'));
    units.push_back(static_cast<WCHAR>(0xD83D));
    units.push_back(static_cast<WCHAR>(0xDE00));
    // The name has 126 + 2 = 128 units. A cut at 127 would keep the first half of the pair alone,
    // so the result is one unit shorter, 126.
    const CZQStringW cut = CShipmenuListener::CutShipName(CZQStringW(units.data(), static_cast<int32>(units.size())));
    EXPECT_EQ(cut.GetLength(), 126);
    const CZQStringW plain(std::string(127, 'b').c_str());
    EXPECT_EQ(CShipmenuListener::CutShipName(plain).GetLength(), 127);
    // A numbered variant past the limit keeps its number, so the next one differs.
    const CZQStringW variant(std::string(127, 'b').append(" 12").c_str());
    // The variant has 127 + 3 = 130 units. To end at 127 with " 12" intact, the letters before it
    // shrink to 124, which puts the space at index 124 and the digits at 125 and 126.
    const CZQStringW fitted = CShipmenuListener::FitShipName(variant);
    EXPECT_EQ(fitted.GetLength(), 127);
    EXPECT_EQ(fitted.GetAt(124), ' ');
    EXPECT_EQ(fitted.GetAt(125), '1');
    EXPECT_EQ(fitted.GetAt(126), '2');
    EXPECT_TRUE(CShipmenuListener::FitShipName(CZQStringW("Swift 3")) == CZQStringW("Swift 3"));
}

TEST(TransferPopupValues, TheTypedAmountIsCappedAndTheRectKeptOnScreen)
{
    struct SCase
    {
        const char* text;
        int32 amount;
    };
    // Leading blanks are skipped and reading stops at the first character that is no digit. Text
    // without a leading number and negative numbers give 0. The last case exceeds int32 and must
    // still end at the cap of 999999 instead of wrapping round.
    for (const SCase& c : std::vector<SCase>{{"25", 25},
                                             {"  7t", 7},
                                             {"0", 0},
                                             {"abc", 0},
                                             {"", 0},
                                             {"-5", 0},
                                             {"999999", 999999},
                                             {"99999999999", 999999}})
        EXPECT_EQ(CTransferPopupListener::ParseAmount(CZQStringW(c.text)), c.amount) << c.text;
    // The rect is moved, not shrunk. It reaches 1400 - 1280 = 120 too far right and 1080 - 1024 =
    // 56 too far down, so left becomes 1080 and top 924 while the size stays 200 by 100.
    const RECT right = CTransferPopupListener::KeepInsideScreen({1200, 980, 1400, 1080});
    EXPECT_EQ(right.left, 1080);
    EXPECT_EQ(right.right, 1280);
    EXPECT_EQ(right.top, 924);
    EXPECT_EQ(right.bottom, 1024);
    // Here the shift is 30 to the right and 10 down, again with the size kept.
    const RECT left = CTransferPopupListener::KeepInsideScreen({-30, -10, 170, 90});
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(left.top, 0);
    EXPECT_EQ(left.right, 200);
    EXPECT_EQ(left.bottom, 100);
}

} // namespace
