// The strategy map's route commands, ware amount pop-up, guidance and drops
// over the bundled game: each handler posts its game command (recorded as
// the main control would send it) and changes no route itself; the world
// manager's route operations clear the local player's guidance steps.

#include "tests/Game/GameEngineTestSupport.h"
#include "tests/menus/strategymap/StrategyMapFixture.h"

#include "Game/ActivationManager.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/DelayedActions.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "gui/text/Editfield.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndSlider.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Records = std::vector<std::vector<int32>>;

// Base of the menu's event numbers: an event is this plus its offset, so kCreateRoute is 0xb00004.
// The tests also send some events by bare offset, such as kMenu + 20.
constexpr int32 kMenu = 0xb00000;
// Unscoped with a fixed int32 base, so a name goes into Send or SCase::m_Event without a cast.
enum : int32 {
    kAddShip = kMenu + 1,
    kCreateRoute = kMenu + 4,
    kDeleteStop = kMenu + 7,
    kEditName = kMenu + 8,
    kRemoveShip = kMenu + 16,
    kRemoveSlot = kMenu + 17,
    kRename = kMenu + 18,
    kSelectWare = kMenu + 19,
    kSetAmount = kMenu + 21,
    kShipLeft = kMenu + 23,
    kShipRight = kMenu + 24,
    kWarehouseLeft = kMenu + 25,
    kWarehouseRight = kMenu + 26,
    kModifierDown = kMenu + 27,
    kModifierRight = kMenu + 28,
    kToggleShip = kMenu + 31,
    kInitialisePopup = kMenu + 14,
};

// Several suites share this fixture through aliases. TEST_F takes the suite's name from the alias,
// so the tests are reported and filtered by topic while the setup stays in one place.
class RouteCommandsFixture : public StrategyMapFixture
{
protected:
    void SetUp() override
    {
        StrategyMapFixture::SetUp();
        // The engine exists only after the base SetUp. From here on, what a handler posts lands in
        // m_Link and does not run, so a test that wants its effect hands the record to
        // World()->HandleMessage itself.
        m_Engine->SetMainControlLink(&m_Link);
        Send(0xb0000d, "");
        Map().Update();
        m_Frame->SetVisible(true, false, false);
    }
    void TearDown() override
    {
        // The keeper is a singleton and would carry an unanswered question into the next test. It
        // is cancelled while the base's world still stands, and HasInstance skips the step when no
        // keeper exists.
        if (CDelayedActionKeeper::HasInstance())
            CDelayedActionKeeper::GetInstance()->Cancel();
        StrategyMapFixture::TearDown();
    }
    // The commands the handler posted, taken out.
    Records Posted()
    {
        // Each call returns just the commands since the previous one. Calling it and ignoring the
        // result therefore empties the recorder before a step whose own command is to be compared.
        Records out = m_Link.m_Commands;
        m_Link.m_Commands.clear();
        return out;
    }
    int32 Home() { return Warehouse(1, 0); }
    int32 Foreign() { return Warehouse(2, 1); }
    // Builds a route of the local player by running the commands directly, so nothing reaches the
    // recorder. The first command has -1 as its route and makes a new one, whose id is read from
    // the end of the list; the others append to it. MakeRoute({Home(), Foreign()}) thus runs two
    // commands for one route with two stops. The list must not be empty, as front() is read
    // unchecked.
    int32 MakeRoute(const std::vector<int32>& stops)
    {
        Post(0x70000021, {0, -1, -1, -1, stops.front()});
        const int32 route = Routes(0).m_TradeRoutes.back().m_id;
        for (size_t i = 1; i < stops.size(); ++i)
            Post(0x70000021, {0, route, -1, -1, stops[i]});
        // Lets the map take in the new route before a test selects it or names it by its list
        // position.
        Map().Update();
        return route;
    }
    // Returns waypoint ids in stop order, not warehouse ids. The route must exist, because the
    // result of FindRoute is used unchecked.
    std::vector<int32> Stops(int32 route)
    {
        std::vector<int32> ids;
        Routes(0).FindRoute(route)->GetStopWaypointIDs(ids);
        return ids;
    }
    CPropertyShip* ShipProperty(int32 hid)
    {
        return dynamic_cast<CPropertyShip*>(Object(hid)->GetProperty(PROPERTYTYPE_SHIP));
    }
    // Joins the numbers in the form the handlers read: {195003, 7, 2} becomes "195003; 7; 2". The
    // separator goes in front of each value but the first, which is recognised by the text still
    // being empty.
    static std::string Params(std::initializer_list<int32> values)
    {
        std::string text;
        for (const int32 value : values)
            text += (text.empty() ? "" : "; ") + std::to_string(value);
        return text;
    }

    // The engine is given this object's address in SetUp, so it has to live as long as the fixture
    // and cannot be a local of one test.
    CRecordingMainControl m_Link;
    // Keeps alive the templates that the element map is handed as bare pointers.
    std::vector<std::unique_ptr<CGUIWndTemplate>> m_Templates;
};

using RouteCommands = RouteCommandsFixture;

TEST_F(RouteCommands, EachHandlerPostsItsCommandWithItsArgumentsInOrder)
{
    const int32 route = MakeRoute({Home(), Foreign()});
    Map().SetSelectedRouteID(route);
    const std::vector<int32> stops = Stops(route);
    const int32 ship = Ships(false).at(0);
    // Set on the ship directly, without a command, so the recorder stays empty. The route now has
    // one ship, which is why removing entry 0 below posts a command and entry 1 posts none.
    ShipProperty(ship)->SetTradeRoute(route);
    struct SCase
    {
        int32 m_Event;
        std::string m_Params;
        Records m_Posted;
    };
    // A record is the command, the number of its arguments, then the arguments: 0x70000026, 3,
    // then player, route and waypoint. The events name a stop in different ways: kDeleteStop by
    // its position (1 gives stops[1], 5 is past the end), kWarehouseRight by its warehouse,
    // kModifierRight by the waypoint id itself. A route of -1 in 0x50000018 takes the ship off its
    // route.
    const SCase cases[] = {
        {kCreateRoute, "", {{0x70000023, 1, 0}}},
        {kWarehouseLeft, Params({Home()}), {{0x70000021, 5, 0, route, -1, -1, Home()}}},
        {kDeleteStop, "1", {{0x70000026, 3, 0, route, stops[1]}}},
        {kDeleteStop, "5", {}},
        {kWarehouseRight, Params({Foreign()}), {{0x70000026, 3, 0, route, stops[1]}}},
        {kWarehouseRight, "12345", {}},
        {kModifierRight, Params({route, stops[0]}), {{0x70000026, 3, 0, route, stops[0]}}},
        {kShipRight, Params({ship}), {{0x50000018, 2, ship, -1}}},
        {kRemoveShip, "0", {{0x50000018, 2, ship, -1}}},
        {kRemoveShip, "1", {}},
        // The ship on the selected route is given again at once.
        {kAddShip, Params({195003, ship, route}), {{0x50000018, 2, ship, route}}},
        {kShipLeft, Params({195003, ship}), {{0x50000018, 2, ship, route}}},
        {kAddShip, Params({195003, 0, route}), {}},
        {kToggleShip, Params({0, ship}), {{0x5000001A, 2, ship, ShipProperty(ship)->HasActiveTradeRoute() ? 0 : 1}}},
        {kToggleShip, Params({0, 0}), {}},
        {kModifierDown, Params({route, stops[0]}), {}},
    };
    for (const SCase& c : cases) {
        // The cases share one world and can follow each other because a handler's command is
        // recorded, not run: after kDeleteStop the route still has both stops for the next case,
        // and the ship state read when the table was built still holds.
        Send(c.m_Event, c.m_Params.c_str());
        EXPECT_EQ(Posted(), c.m_Posted) << std::hex << c.m_Event << " " << c.m_Params;
    }
    // The last case posted nothing but left this behind: the pressed modifier's waypoint, which a
    // later drop uses as its starting point.
    EXPECT_EQ(Map().GetPressedModifierWaypointID(), stops[0]);
    // No change before the tick: the routes are as they were.
    EXPECT_EQ(Stops(route).size(), 2u);
}

TEST_F(RouteCommands, AShipOfAnotherRouteAsksFirstAndIsGivenOnceOnConfirmation)
{
    const int32 first = MakeRoute({Home()});
    const int32 second = MakeRoute({Foreign()});
    const int32 ship = Ships(false).at(0);
    // The ship already serves the first route, and that makes the handler ask. A ship that is on
    // the target route itself is given without a question, as the test above shows.
    ShipProperty(ship)->SetTradeRoute(first);
    Map().SetSelectedRouteID(second);
    const std::string message = Params({195003, ship, second});
    Send(kAddShip, message.c_str());
    EXPECT_EQ(Posted(), Records{}) << "asked, not given";
    CDelayedActionKeeper& keeper = *CDelayedActionKeeper::GetInstance();
    ASSERT_TRUE(keeper.IsPending());
    // The question's format carries both routes, the player and the ship.
    const CTextFormat& format =
        GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(CZQString("SAFETY_QUESTION"))->GetTextElement().GetFormat();
    // Entry 0 is the route the ship would go to, entry 3 the one it would leave.
    EXPECT_EQ(format.m_Unset2[0], second);
    EXPECT_EQ(format.m_Unset2[3], first);
    ConfirmDelayedAction();
    // Exactly one record, so confirming does not post twice. As the command is not run, the ship
    // stays on the first route and the same message asks again below.
    EXPECT_EQ(Posted(), (Records{{0x50000018, 2, ship, second}}));
    // Cancelled: nothing.
    Send(kAddShip, message.c_str());
    CancelDelayedAction();
    EXPECT_EQ(Posted(), Records{});
}

TEST_F(RouteCommands, ARenameSendsOneArgumentPerUnitUpToSixtyFourAndTheWorldKeepsAsMany)
{
    const int32 route = MakeRoute({Home()});
    auto* field = new CGUIWndEditfield("NAME_FIELD");
    m_Frame->AddChild(field);
    field->SetText(CZQStringW(u"Ab"));
    Send(kRename, "0; NAME_FIELD");
    // Five arguments: player, route, the two characters and a closing 0. The event names the route
    // by its list position, 0, but the command carries the route's id.
    EXPECT_EQ(Posted(), (Records{{0x70000027, 5, 0, route, 'A', 'b', 0}}));
    // Six units over the limit of 64. The first two are replaced by a surrogate pair, so the text
    // still has 70 units but only 69 characters, and the test can tell units from characters.
    std::u16string longName(70, u'x');
    longName[0] = u'\xD83D';
    longName[1] = u'\xDE00';
    field->SetText(CZQStringW(longName.c_str()));
    Send(kRename, "0; NAME_FIELD");
    Records posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    // 64 units plus player, route and the closing 0 make 67. The units start at index 4, after the
    // command, the count, the player and the route.
    EXPECT_EQ(posted[0][1], 64 + 3);
    EXPECT_EQ(posted[0][4], 0xD83D) << "a character outside the basic plane goes as its two units";
    EXPECT_EQ(posted[0].back(), 0);
    // A longer name from another client is cut to as many units.
    std::vector<int32> record{0x70000027, 73, 0, route};
    // The count of 73 is player, route, 70 units and the closing 0. The record goes straight to
    // the world, past the handler that would have shortened it, so the world's own cut is what is
    // tested.
    for (int32 i = 0; i < 70; ++i)
        record.push_back('y');
    record.push_back(0);
    World()->HandleMessage(record.data(), 0);
    EXPECT_EQ(Routes(0).FindRoute(route)->m_Name.GetLength(), 64);
    Send(kRename, "3; NAME_FIELD");
    EXPECT_EQ(Posted(), Records{}) << "no route at that entry";
}

// --- The ware amount pop-up --------------------------------------------------------------------

class WareAmountPopupFixture : public RouteCommandsFixture
{
protected:
    void SetUp() override
    {
        RouteCommandsFixture::SetUp();
        // The slider's range and the clamping of typed amounts both follow from this limit, so the
        // numbers in the tests below hold for 100 only.
        CActivationManager::GetInstance()->m_strategymapLoadAmount = 100;
        // The handlers find these windows by name: the slider through the event's parameter, the
        // scale labels through the slider's name with a suffix. They must be in place before
        // kInitialisePopup is sent.
        m_Slider = new CGUIWndSlider("WARE_POPUP_SLIDER");
        m_Frame->AddChild(m_Slider);
        for (int32 i = 0; i < 5; ++i)
            m_Frame->AddChild(new CGUIWndLabel(("WARE_POPUP_SLIDER_VALUE_INDEX" + std::to_string(i)).c_str()));
        m_Frame->AddChild(new CGUIWndEditfield("TRADEROUTE_WARE_MODIFIER_AMOUNT"));
    }
    // Reads the five scale labels as plain strings. A missing label or one without a text state
    // gives an empty string, so the comparison fails with a readable list instead of a crash.
    // Narrowing to char loses nothing for digits and a minus sign.
    std::vector<std::string> Scale()
    {
        std::vector<std::string> texts;
        for (int32 i = 0; i < 5; ++i) {
            auto* label = dynamic_cast<CGUIWndLabel*>(Window("WARE_POPUP_SLIDER_VALUE_INDEX" + std::to_string(i)));
            const CGUITextElementState* state = label != nullptr ? label->GetTextElement().GetState() : nullptr;
            std::string text;
            if (state != nullptr)
                for (const char16_t c : std::u16string(state->m_Literal.GetString()))
                    text.push_back(static_cast<char>(c));
            texts.push_back(text);
        }
        return texts;
    }
    // Opens the wares choice of a new slot at stop i of the route.
    void AddSlot(int32 route, int32 i, bool positive)
    {
        // The event takes the direction first and the stop's position second: AddSlot(route, 1,
        // false) sends "0; 1". The route must be selected beforehand, as the parameters do not
        // name it. The recorder is emptied at the end, so the caller sees only what follows.
        Map().SetSelectedRouteID(route);
        Send(kMenu + 2, Params({positive ? 1 : 0, i}).c_str());
        Posted();
    }
    CGUIWndSlider* m_Slider = nullptr;
};

using WareAmountPopup = WareAmountPopupFixture;

TEST_F(WareAmountPopup, TheRangeAndScaleFollowTheLimitAndTheStopsOwner)
{
    const int32 route = MakeRoute({Home(), Foreign()});
    struct SCase
    {
        int32 m_Stop;
        bool m_Positive;
        int32 m_Low;
        int32 m_High;
        int32 m_Value;
        std::vector<std::string> m_Scale;
    };
    // Stop 0 is the player's own and allows both directions, hence -100 to 100 either way. At the
    // foreign stop 1 the chosen direction halves the range. The slider starts at the end of the
    // chosen direction, and the five labels divide the range into quarters: steps of 50 over 200,
    // of 25 over 100.
    const SCase cases[] = {
        {0, true, -100, 100, 100, {"-100", "-50", "0", "50", "100"}},
        {0, false, -100, 100, -100, {"-100", "-50", "0", "50", "100"}},
        {1, true, 0, 100, 100, {"0", "25", "50", "75", "100"}},
        {1, false, -100, 0, -100, {"-100", "-75", "-50", "-25", "0"}},
    };
    for (const SCase& c : cases) {
        AddSlot(route, c.m_Stop, c.m_Positive);
        Send(kInitialisePopup, "WARE_POPUP_SLIDER");
        EXPECT_EQ(Scale(), c.m_Scale) << c.m_Stop << c.m_Positive;
        EXPECT_EQ(m_Slider->GetRangeValue(), c.m_Value) << c.m_Stop << c.m_Positive;
        EXPECT_EQ(Map().GetSliderName(), CZQString("WARE_POPUP_SLIDER"));
    }
}

TEST_F(WareAmountPopup, AChosenWareSendsTheSlidersAmountAndClearsTheEditState)
{
    const int32 route = MakeRoute({Home()});
    const int32 stop = Stops(route)[0];
    AddSlot(route, 0, true);
    Send(kInitialisePopup, "WARE_POPUP_SLIDER");
    auto* ware = new CGUIWndButton("A_WARE");
    m_Frame->AddChild(ware);
    // The icon of product 3, as the wares view shows it.
    ware->SetIconGUID(g_pGUIBalancing->GetProductIconGUID(3), false);
    // Confirms that the icon leads back to product 3, since the handler knows the chosen ware only
    // by the button's icon.
    ASSERT_EQ(GetWareIndex(ware->GetIconGUID()), 3);
    // Built by hand because the ware comes from the window that sent the event, which travels in
    // the event context and not in the parameters.
    CGUIListenerMessage message("SELECT_TRADEROUTE_WARE", "");
    message.m_EventID = kSelectWare;
    // A window that is no button sends nothing.
    auto* label = new CGUIWndLabel("NOT_A_BUTTON");
    m_Frame->AddChild(label);
    Map().OnListenerMessage(message, CGUIEventContext(0, 0, label, nullptr));
    EXPECT_EQ(Posted(), Records{});
    // Opened afresh, so the button's result does not depend on what the label's event left of the
    // edit state.
    AddSlot(route, 0, true);
    Send(kInitialisePopup, "WARE_POPUP_SLIDER");
    Map().OnListenerMessage(message, CGUIEventContext(0, 0, ware, nullptr));
    const Records posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    // Player, route, stop, slot 0, product 3, the slider's starting value of 100, and the
    // direction: -1 here, while a negative amount goes with 1.
    EXPECT_EQ(posted[0], (std::vector<int32>{0x70000028, 7, 0, route, stop, 0, 3, 100, -1}));
    EXPECT_EQ(Map().GetEditSlotIndex(), -1);
    // Running the recorded command shows that the world accepts the handler's argument order and
    // fills slot 0.
    World()->HandleMessage(posted[0].data(), 0);
    EXPECT_EQ(Routes(0).FindWaypoint(route, stop)->m_ware[0].m_quantity, 100);
}

TEST_F(WareAmountPopup, ATypedAmountIsReadClampedAndSentWithItsDirection)
{
    const int32 route = MakeRoute({Home()});
    const int32 stop = Stops(route)[0];
    // Gives slot 0 a ware, product 5 with 30, so that a typed amount has something to apply to.
    // The records below carry that product along.
    Post(0x70000028, {0, route, stop, 0, 5, 30, -1});
    Map().SetSelectedRouteID(route);
    auto* field = dynamic_cast<CGUIWndEditfield*>(Window("TRADEROUTE_WARE_MODIFIER_AMOUNT"));
    ASSERT_NE(field, nullptr);
    struct SCase
    {
        const char16_t* m_Text;
        Records m_Posted;
    };
    // 250 is cut to the limit of 100, and -30 stays and turns the direction to 1. The eleven-digit
    // numbers do not fit into 32 bits and must end at the limit of their own sign rather than
    // wrap. Text without digits reads as 0, which is still sent because the slot holds a ware.
    const SCase cases[] = {
        {u"250", {{0x70000028, 7, 0, route, stop, 0, 5, 100, -1}}},
        {u"-30", {{0x70000028, 7, 0, route, stop, 0, 5, -30, 1}}},
        {u"99999999999", {{0x70000028, 7, 0, route, stop, 0, 5, 100, -1}}},
        {u"-99999999999", {{0x70000028, 7, 0, route, stop, 0, 5, -100, 1}}},
        {u"abc", {{0x70000028, 7, 0, route, stop, 0, 5, 0, -1}}},
    };
    for (const SCase& c : cases) {
        // Stop position, then slot. The slot is opened again for each text, and whatever the
        // opening posts is dropped before the amount is set.
        Send(kMenu + 20, "0; 0");
        Posted();
        field->SetText(CZQStringW(c.m_Text));
        Send(kSetAmount, "0");
        EXPECT_EQ(Posted(), c.m_Posted) << std::string(c.m_Text, c.m_Text + 1);
    }
    // 0 into an empty slot sends nothing; a slot past the stop's six neither.
    Send(kMenu + 20, "0; 1");
    field->SetText(CZQStringW(u"0"));
    Send(kSetAmount, "0");
    Send(kMenu + 20, "0; 6");
    field->SetText(CZQStringW(u"20"));
    Send(kSetAmount, "0");
    EXPECT_EQ(Posted(), Records{});
    // A leading plus is accepted, and reading ends at the first character that is no digit, so the
    // 3 is not added to the 12.
    EXPECT_EQ(CStrategyMapWrapper::ParseTypedAmount(CZQStringW(u"+12x3")), 12);
}

TEST_F(WareAmountPopup, RemovingClearsTheEditedSlotWhileThePopupIsOpen)
{
    const int32 route = MakeRoute({Home(), Foreign()});
    const std::vector<int32> stops = Stops(route);
    auto* popup = new CGUIWndFrame("POPUP_TRADEROUTE_WARE_MODIFIER");
    m_Frame->AddChild(popup);
    Map().SetSelectedRouteID(route);
    // Makes slot 2 of stop 1 the edited one, deliberately different from the "0; 4" that the
    // remove events name.
    Send(kMenu + 20, "1; 2");
    popup->SetVisible(true, false, false);
    Send(kRemoveSlot, "0; 4");
    // With the pop-up open the edited slot wins over the event's own parameters, and the pop-up
    // closes. The identical event then finds it closed and clears slot 4 of stop 0. Product -1
    // with amount 0 is the form of an emptied slot.
    EXPECT_EQ(Posted(), (Records{{0x70000028, 7, 0, route, stops[1], 2, -1, 0, 0}}));
    EXPECT_FALSE(popup->IsVisible(false));
    Send(kRemoveSlot, "0; 4");
    EXPECT_EQ(Posted(), (Records{{0x70000028, 7, 0, route, stops[0], 4, -1, 0, 0}}));
}

// The partner's portrait: a foreign stop shows the partner's portrait with
// its emblem in its colour and its type icon, an own stop the warehouse's
// picture; the portrait update shows the local player's treaty towards the
// stop's owner, and nothing without an edited stop.
TEST_F(WareAmountPopup, ThePortraitShowsTheStopsOwnerAndItsUpdateTheTreaty)
{
    const int32 route = MakeRoute({Home(), Foreign()});
    // The order matters: shown() returns the visibilities in it, and labels[3] is the reputation
    // icon throughout.
    const char* const names[] = {"_PORTRAIT", "_PORTRAIT_PICTURE", "_PLAYER_ICON", "_REPUTATION_ICON"};
    std::vector<CGUIWndLabel*> labels;
    for (const char* name : names) {
        labels.push_back(new CGUIWndLabel((std::string("WARE_POPUP_SLIDER") + name).c_str()));
        m_Frame->AddChild(labels.back());
    }
    const auto shown = [&] {
        std::vector<bool> visible;
        for (const CGUIWndLabel* label : labels)
            visible.push_back(label->IsVisible(false));
        return visible;
    };
    const CPlayer& partner = *m_Engine->GetPlayer(1);
    ASSERT_EQ(partner.m_Type, PLAYERTYPE_COMPUTER);
    const int32 treaty = m_Engine->GetPlayer(0)->GetTreatyStatus(1);
    // The status is used as an index into the balancing data on the next line, so a negative one
    // has to end the test here.
    ASSERT_GE(treaty, 0);
    const int32 icon = g_pGUIBalancing->GetDiplomacyStatus(treaty).m_StatusIcon;
    // A value that the update would not set. If it is still there afterwards the handler left the
    // icon alone; if it became icon, the handler wrote it.
    labels[3]->SetIconGUID(icon + 1);
    Send(kMenu + 32, "WARE_POPUP_SLIDER");
    EXPECT_EQ(labels[3]->GetIconGUID(), icon + 1) << "no stop is edited";
    AddSlot(route, 1, false);
    // Hidden first, so a label that is visible afterwards was shown by the handler itself.
    for (CGUIWndLabel* label : labels)
        label->SetVisible(false, false, false);
    Send(kInitialisePopup, "WARE_POPUP_SLIDER");
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(labels[3]->GetIconGUID(), partner.m_symbolGUID);
    EXPECT_EQ(labels[3]->GetSettings().m_Color, partner.m_Color);
    AddSlot(route, 0, true);
    Send(kInitialisePopup, "WARE_POPUP_SLIDER");
    // The labels were not hidden before this pass, so the handler also has to take away the
    // portrait that the foreign stop had shown.
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, true}));
    // The update names the treaty with the edited stop's owner.
    AddSlot(route, 1, false);
    labels[3]->SetIconGUID(icon + 1);
    Send(kMenu + 32, "WARE_POPUP_SLIDER");
    EXPECT_EQ(labels[3]->GetIconGUID(), icon);
}

// --- Guidance bits -----------------------------------------------------------------------------

using RouteGuidanceBits = RouteCommandsFixture;

// Four bits start set, 0xF, and each step takes away its own: creating a route bit 0 (0xE), a
// second stop bit 1 (0xC), a ware bit 3 (0x4), a ship on the route bit 2 (0x0). Bit 3 falls before
// bit 2, so the steps do not depend on the order of their bits.
TEST_F(RouteGuidanceBits, TheLocalPlayersRouteStepsClearTheirBitsAndAnotherPlayersDoNot)
{
    CActivationManager& activation = *CActivationManager::GetInstance();
    activation.m_strategyMapActivations.set();
    Post(0x70000021, {1, -1, -1, -1, Foreign()});
    // Player 1 needs a second stop too, otherwise the unchanged bits would prove nothing about
    // that step. Home() stands in when Warehouse(1, 1) gives no usable id.
    Post(0x70000021, {1, Routes(1).m_TradeRoutes.back().m_id, -1, -1, Warehouse(1, 1) > 0 ? Warehouse(1, 1) : Home()});
    EXPECT_EQ(activation.m_strategyMapActivations.to_ulong(), 0xFu) << "player 1 is not the local player";
    Post(0x70000023, {0});
    EXPECT_EQ(activation.m_strategyMapActivations.to_ulong(), 0xEu);
    const int32 route = Routes(0).m_TradeRoutes.back().m_id;
    Post(0x70000021, {0, route, -1, -1, Home()});
    EXPECT_EQ(activation.m_strategyMapActivations.to_ulong(), 0xEu) << "one stop is not yet a route";
    Post(0x70000021, {0, route, -1, -1, Foreign()});
    EXPECT_EQ(activation.m_strategyMapActivations.to_ulong(), 0xCu);
    Post(0x70000028, {0, route, Stops(route)[0], 0, 3, 10, -1});
    EXPECT_EQ(activation.m_strategyMapActivations.to_ulong(), 0x4u);
    // No command is sent here: the bit falls with the ship's own SetTradeRoute.
    ShipProperty(Ships(false).at(0))->SetTradeRoute(route);
    EXPECT_EQ(activation.m_strategyMapActivations.to_ulong(), 0x0u);
    // The map notices that no bit is left only in its update, so IsGuidanceDone is asked after it.
    Map().Update();
    EXPECT_TRUE(Map().IsGuidanceDone());
}

// --- The guidance ------------------------------------------------------------------------------

using StrategyMapGuidance = RouteCommandsFixture;

TEST_F(StrategyMapGuidance, OneHintAtATimeAndTheWarningWhileTheShipSelectorIsDisabled)
{
    for (const char* name : {"STRATEGYMAP_NEWROUTE_BUTTON"})
        m_Frame->AddChild(new CGUIWndButton(name));
    auto* stops = new CGUIWndComboBox("STRATEGYMAP_NEWWAYPOINT_BUTTON");
    auto* ships = new CGUIWndComboBox("STRATEGYMAP_NEWSHIP_BUTTON");
    m_Frame->AddChild(stops);
    m_Frame->AddChild(ships);
    // A window of a dialog's tree (one with a path) can be disabled.
    ships->SetPathID("StrategymapNewship");
    ships->SetEnabled(false);
    CGUISequenceManager& sequences = m_GUI.GetSequenceManager();
    // True for any sequence on the window. Where the hint and the warning must be told apart, the
    // test asks IsSequenceRunning with the file instead.
    const auto running = [&](const char* window) { return sequences.HasSequences(window); };
    // The map's update, then the sequences' step that drops finished ones.
    const auto Frame = [&] {
        // The order matters: the map ends a hint in its update, but the manager still lists it
        // until its own step, and running() would report it for one frame too long.
        Map().Update();
        sequences.Update(1);
    };
    const std::string guidance = "data/config/gui/sequences/StrategymapUserGuidance.xml";
    const std::string warning = "data/config/gui/sequences/StrategymapUserGuidanceWarning.xml";
    CActivationManager& activation = *CActivationManager::GetInstance();
    // With every bit set only the lowest one's hint runs; clearing bits from below moves the hint
    // to the next button.
    activation.m_strategyMapActivations.set();
    Frame();
    EXPECT_TRUE(running("STRATEGYMAP_NEWROUTE_BUTTON"));
    EXPECT_FALSE(running("STRATEGYMAP_NEWWAYPOINT_BUTTON"));
    EXPECT_FALSE(running("STRATEGYMAP_NEWSHIP_BUTTON"));
    activation.m_strategyMapActivations.reset(0);
    Frame();
    EXPECT_FALSE(running("STRATEGYMAP_NEWROUTE_BUTTON"));
    EXPECT_TRUE(running("STRATEGYMAP_NEWWAYPOINT_BUTTON"));
    activation.m_strategyMapActivations.reset(1);
    Frame();
    EXPECT_FALSE(running("STRATEGYMAP_NEWWAYPOINT_BUTTON"));
    EXPECT_TRUE(sequences.IsSequenceRunning("STRATEGYMAP_NEWSHIP_BUTTON", warning));
    // No bit changes here. The selector's state alone swaps the warning for the normal hint.
    ships->SetEnabled(true);
    Frame();
    EXPECT_TRUE(sequences.IsSequenceRunning("STRATEGYMAP_NEWSHIP_BUTTON", guidance));
    EXPECT_FALSE(sequences.IsSequenceRunning("STRATEGYMAP_NEWSHIP_BUTTON", warning));
    activation.m_strategyMapActivations.reset();
    Frame();
    EXPECT_FALSE(running("STRATEGYMAP_NEWSHIP_BUTTON"));
    EXPECT_TRUE(Map().IsGuidanceDone());
    // Done once: a bit set again starts nothing more.
    activation.m_strategyMapActivations.set(0);
    Frame();
    EXPECT_FALSE(running("STRATEGYMAP_NEWROUTE_BUTTON"));
}

// --- Drops -------------------------------------------------------------------------------------

using StrategyMapDrop = RouteCommandsFixture;

TEST_F(StrategyMapDrop, AnythingButALineModifierIsLeftToOtherListeners)
{
    MakeRoute({Home()});
    auto* other = new CGUIWndButton("SOMETHING");
    m_Frame->AddChild(other);
    // 1 means the drop was not taken and other listeners may have it; the handled drops in the
    // next test return 0. A null window counts as not taken as well.
    EXPECT_EQ(Map().OnDrop(other, POINT{300, 300}), 1);
    EXPECT_EQ(Map().OnDrop(nullptr, POINT{300, 300}), 1);
    EXPECT_EQ(Posted(), Records{});
}

TEST_F(StrategyMapDrop, AModifierDroppedOnAMarkerAddsItsStopAndOnWaterAFreeWaypoint)
{
    // The modifier's template as the bundled definitions have it.
    auto record = std::make_unique<CGUIWndTemplate>();
    const std::string path = std::string(QUOR_GAME_DIR) + "/data/config/gui/menudefinitions/traderoute_line_modifier.tpl";
    std::strncpy(record->m_AccessID, "TRADEROUTE_LINE_MODIFIER", CGUIWndTemplate::kNameSize - 1);
    std::strncpy(record->m_FilePath, path.c_str(), CGUIWndTemplate::kPathSize - 1);
    GetGUIElementMap().AddTemplate("TRADEROUTE_LINE_MODIFIER", record.get(), true);
    // Moving the unique_ptr leaves the template at its address, so the pointer given to the
    // element map stays good.
    m_Templates.push_back(std::move(record));
    const int32 route = MakeRoute({Home(), Foreign()});
    Map().SetSelectedRouteID(route);
    // Markers and line have to be built before the lookups below: the modifier buttons and the
    // highlight windows are found by the names that these calls produce.
    Map().RebuildMarkers();
    Map().BuildRouteLine(route);
    const std::vector<int32> stops = Stops(route);
    const std::vector<CZQString>& modifiers = Map().GetDotLines().at(route).m_ModifierNames;
    ASSERT_FALSE(modifiers.empty());
    auto* modifier = dynamic_cast<CGUIWndButton*>(Window(modifiers[0].GetString()));
    ASSERT_NE(modifier, nullptr);
    // Drops arrive in screen coordinates while the markers' rectangles are relative to the
    // placeholder, so its origin is added to each point.
    const POINT origin = m_Placeholder->GetScreenOrigin();
    // On the foreign Kontor's marker: that warehouse as a stop after the stop.
    Send(kModifierDown, Params({route, stops[0]}).c_str());
    // A stop's marker shows its highlight; the test gives it a size.
    CGUIWnd* marker = Window(Map().GetWarehouseMarkers().at(Foreign()).m_HighlightName.GetString());
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(marker->IsVisible(false));
    const RECT at = marker->GetRect(false);
    marker->SetRect(at.left - 10, at.top - 10, at.left + 10, at.top + 10);
    const RECT r = marker->GetRect(false);
    // The middle of the widened rectangle is the marker's old corner: with at.left 40 it spans 30
    // to 50, and the middle is 40 again.
    const POINT onMarker{origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2};
    // Dragging over the marker stores the warehouse under the pointer, and the drop then uses it,
    // so this call must come first.
    Map().OnDragOver(modifier, onMarker);
    EXPECT_EQ(Map().GetDragHoverWarehouseHID(), Foreign());
    EXPECT_EQ(Map().OnDrop(modifier, onMarker), 0);
    // Here the fourth argument is the pressed stop, after which the new one is inserted. When a
    // stop is appended, both it and the one before it are -1.
    EXPECT_EQ(Posted(), (Records{{0x70000021, 5, 0, route, -1, stops[0], Foreign()}}));
    // A drop uses up the pressed waypoint, which is why kModifierDown is sent again before each
    // further drop.
    EXPECT_EQ(Map().GetPressedModifierWaypointID(), -1);
    // Off the markers, beyond the map's corner: clamped to the map's edge,
    // the whole-unit world point's low 32 bits.
    Send(kModifierDown, Params({route, stops[0]}).c_str());
    const RECT area = Map().GetPlaceholderRect();
    const POINT far{origin.x + 5000, origin.y + 5000};
    Map().OnDragOver(modifier, far);
    EXPECT_EQ(Map().GetDragHoverWarehouseHID(), -1);
    EXPECT_EQ(Map().OnDrop(modifier, far), 0);
    // The map's width and height give its far corner, the point to which the drop 5000 units
    // outside is clamped.
    const CFixedVector3 world = Map().MapToWorld(area.right - area.left, area.bottom - area.top);
    const Records dropped = Posted();
    EXPECT_EQ(dropped, (Records{{0x70000022, 6, 0, route, -1, stops[0], static_cast<int32>(static_cast<uint32>(world.m_x)),
                                 static_cast<int32>(static_cast<uint32>(world.m_z))}}));
    ASSERT_EQ(dropped.size(), 1u);
    // The free waypoint that the tick makes is moved by its own modifier.
    World()->HandleMessage(dropped[0].data(), 0);
    // The dropped point was inserted after stops[0], so the free waypoint stands between the two
    // stops, at index 1.
    std::vector<int32> all;
    Routes(0).FindRoute(route)->GetWaypointIDs(all);
    ASSERT_EQ(all.size(), 3u);
    const int32 free = all[1];
    EXPECT_EQ(Routes(0).FindWaypoint(route, free)->m_waypointLocation.m_x, world.m_x);
    Send(kModifierDown, Params({route, free}).c_str());
    Map().OnDrop(modifier, far);
    const Records moved = Posted();
    ASSERT_EQ(moved.size(), 1u);
    // For a free waypoint the two fields change roles: its id goes into the waypoint field, so it
    // is moved, and the field for the stop before is -1. The drop from a stop had -1 first and the
    // stop second, which makes a new waypoint.
    EXPECT_EQ(moved[0][4], free);
    EXPECT_EQ(moved[0][5], -1);
}

} // namespace
