// The trade-route panel of the strategy map over the bundled game: the
// route commands run at their tick as the router delivers them, their
// notices reach the panel in the map's next update; the route, stop and ship
// entries, the selection, the translators and the route lines.

#include "tests/menus/strategymap/StrategyMapFixture.h"

#include "Game/ActivationManager.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/WarePrices.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIListener.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "gui/widgets/GUIWndDotlineButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Shared by every suite in this file: the aliases further down give the same class other suite
// names, so a change to SetUp or to a helper reaches the route, stop, ship, trade menu, command
// and line tests alike.
class TradeRoutePanelFixture : public StrategyMapFixture
{
protected:
    // The base fixture comes first because the element map, the GUI texts and the map used below
    // are reached through it. Templates and texts follow, and the panel is brought up last, so
    // that its entries can find both.
    void SetUp() override
    {
        StrategyMapFixture::SetUp();
        // The bundled entry templates, read from the game's definitions.
        for (const char* name : {"TRADEROUTE_HALF_BUTTON", "TRADEROUTE_WAYPOINT_HALF_BTN", "TRADEROUTE_ADD_WARE_PLUS",
                                 "TRADEROUTE_ADD_WARE_MINUS", "TRADEROUTE_NAME_EDIT", "TRADEROUTE_SHIP_SELECT_BACKGROUND",
                                 "TRADEROUTE_SHIP_ACTIVE_ICON", "TRADEROUTE_SHIP_INACTIVE_ICON",
                                 "TRADEROUTE_WAYPOINT_WARESBOX", "TRADEROUTE_FOREIGN_WAYPOINT_WARESBOX"}) {
            std::string file = name;
            // The file name is the template's id in lower case: TRADEROUTE_NAME_EDIT is read from
            // traderoute_name_edit.tpl. A template added to the list therefore needs a file that
            // follows this rule.
            std::transform(file.begin(), file.end(), file.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
            const std::string path = std::string(QUOR_GAME_DIR) + "/data/config/gui/menudefinitions/" + file + ".tpl";
            auto record = std::make_unique<CGUIWndTemplate>();
            // At most size minus one characters are copied, so the last byte of the field keeps
            // the value it had after construction. A longer id or path would be cut without a
            // message.
            std::strncpy(record->m_AccessID, name, CGUIWndTemplate::kNameSize - 1);
            std::strncpy(record->m_FilePath, path.c_str(), CGUIWndTemplate::kPathSize - 1);
            // The bare pointer has to be taken before the move on the next line empties record.
            // Moving the unique_ptr leaves the template at its address, so the pointer handed to
            // the map stays good when the vector grows.
            GetGUIElementMap().AddTemplate(name, record.get(), true);
            m_Templates.push_back(std::move(record));
        }
        const StrategymapSettings& settings = g_pGUIBalancing->GetStrategymapSettings();
        // The GUI texts are keyed by the balancing text id plus 10000000. The slot test expects
        // its tooltip ids with the same offset, so the two places must change together.
        for (const int32 text : {settings.m_WaypointWareButtonLoadText, settings.m_WaypointWareButtonUnloadText,
                                 settings.m_WaypointWareButtonBuyText, settings.m_WaypointWareButtonSellText})
            m_GUI.m_Texts.m_Texts[text + 10000000] = "tip";
        // Short texts for the amount labels: the tests below expect "L+50" for a load of 50 and
        // "U-50" for an unload of 50. Changing a letter here breaks those comparisons.
        m_GUI.m_Texts.m_Texts[198225] = "L";
        m_GUI.m_Texts.m_Texts[198224] = "U";
        Send(0xb0000d, "");
        Map().Update();
        Map().RebuildPanelIfRequested();
    }
    // The route commands as the router delivers them, then the next frame.
    void Command(int32 id, const std::vector<int32>& args)
    {
        Post(id, args);
        // The panel reacts in the map's update, not when the command runs. Without this call the
        // route data would already be new while the checks still saw the old entries.
        Map().Update();
    }
    // A stop of player 0, whose routes these tests edit. Foreign() below is a stop of player 1,
    // the player whose colour and type the stop and trade menu tests use.
    int32 Home() { return Warehouse(1, 0); }
    int32 Foreign() { return Warehouse(2, 1); }
    // A new route of player 0 with these stops; its id.
    int32 MakeRoute(const std::vector<int32>& stops)
    {
        // The count is taken before the command so that the check also works when routes exist
        // already, as in the tests that make two or three.
        const int32 before = Routes(0).GetRouteCount();
        // Route id -1 asks for a new route that starts with this stop; the later stops pass the
        // real id and are appended. The list must not be empty, since front() is read without a
        // check.
        Command(0x70000021, {0, -1, -1, -1, stops.front()});
        // An EXPECT, because the ASSERT macros of googletest need a function that returns void.
        // The new route's id is then read from the end of the list.
        EXPECT_EQ(Routes(0).GetRouteCount(), before + 1);
        const int32 route = Routes(0).m_TradeRoutes.back().m_id;
        for (size_t i = 1; i < stops.size(); ++i)
            Command(0x70000021, {0, route, -1, -1, stops[i]});
        return route;
    }
    // Ids of the warehouse stops in route order; free positions are left out, and GetWaypointIDs
    // is the call that includes them. The route must exist, as the result of FindRoute is used
    // unchecked.
    std::vector<int32> Stops(int32 route)
    {
        std::vector<int32> ids;
        Routes(0).FindRoute(route)->GetStopWaypointIDs(ids);
        return ids;
    }
    // Builds an entry window's name from the prefix, the part and the entry's index. An empty part
    // names the route entry itself: Entry("", 0) is the prefix followed by 0. Names with a second
    // index, such as a ware slot, get it appended by the caller.
    static std::string Entry(const char* part, int32 n) { return std::string(CStrategyMapWrapper::kPrefix) + part + std::to_string(n); }
    static std::string Text(const std::string& name)
    {
        CGUIWnd* window = Window(name);
        CGUITextElement* text = nullptr;
        if (auto* label = dynamic_cast<CGUIWndLabel*>(window))
            text = &label->GetTextElement();
        else if (auto* button = dynamic_cast<CGUIWndButton*>(window))
            text = &button->GetTextElement();
        const CGUITextElementState* state = text != nullptr ? text->GetState() : nullptr;
        if (state == nullptr)
            return "<none>";
        std::string out;
        // Cuts each UTF-16 unit down to one byte. That is exact for the plain ASCII texts compared
        // here; a character above 0xFF would lose its high byte.
        for (const char16_t c : std::u16string(state->m_Literal.GetString()))
            out.push_back(static_cast<char>(c));
        return out;
    }
    // False for a hidden window and also for one that does not exist. An EXPECT_FALSE on it thus
    // does not prove that the window was created; where that matters, the tests check the pointer.
    static bool Shown(const std::string& name)
    {
        CGUIWnd* window = Window(name);
        return window != nullptr && window->IsVisible(false);
    }
    // Owns the template records whose bare pointers the element map was given, so they live as
    // long as the fixture object.
    std::vector<std::unique_ptr<CGUIWndTemplate>> m_Templates;

    // Like Shown(), it answers false for a missing window or one that is no button, so a negative
    // check passes in those cases too.
    static bool Toggled(const std::string& name)
    {
        auto* button = dynamic_cast<CGUIWndButton*>(Window(name));
        return button != nullptr && button->IsToggled();
    }
};

// --- Route entries -----------------------------------------------------------------------------

using TradeRoutePanel = TradeRoutePanelFixture;

TEST_F(TradeRoutePanel, ACreatedRouteGetsAnEntryWithItsBindingsAndIsSelected)
{
    const int32 route = MakeRoute({Home()});
    ASSERT_EQ(Map().GetRouteEntityCount(), 1);
    CGUIWnd* entry = Window(Entry("", 0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetParent(), Window("STRATEGYMAP_TRADEROUTES_BOX"));
    // The parameter is the entry's place in the panel, not the route's id. The map's translators
    // turn such a place back into an id.
    EXPECT_EQ(Bound(Window(Entry("HEADER_DEL_BUTTON", 0)), "OnLeftClick", "DELETE_TRADEROUTE"), "0");
    CGUIWnd* header = Window(Entry("HEADER_BUTTON", 0));
    EXPECT_EQ(Bound(header, "OnLeftClick", "SHOW_TRADEROUTE"), "-1; 0; 0");
    EXPECT_EQ(Bound(header, "OnMouseEnterIncludingChildren", "HIGHLIGHT_TRADEROUTE"), "0");
    // Leaving the header sends -1 through the same event that entering sends with the index, which
    // ends the highlight of this route.
    EXPECT_EQ(Bound(header, "OnMouseExitIncludingChildren", "HIGHLIGHT_TRADEROUTE"), "-1");
    CGUIWnd* edit = Window(Entry("HEADER_NAME_EDIT", 0));
    EXPECT_EQ(Bound(edit, "OnKeyboardFocusLost", "RENAME_TRADEROUTE"), "0;" + Entry("HEADER_NAME_EDIT", 0));
    EXPECT_EQ(Bound(edit, "OnKeyboardFocusLost", "EDIT_TRADEROUTE_NAME"), "0;0");
    // Rename first, then the end of editing, in one handler.
    const auto& messages = edit->GetEventHandlers()->at("OnKeyboardFocusLost")->GetMessages();
    // Checked with an ASSERT, since messages[0] would read outside the vector if the handler were
    // empty.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].m_EventName, "RENAME_TRADEROUTE");

    EXPECT_EQ(Text(Entry("HEADER_BUTTON", 0)), "Trade route " + std::to_string(route));
    EXPECT_TRUE(Toggled(Entry("HEADER_BUTTON", 0)));
    // Nothing in this test selects the route; its creation does. The selection is held as the
    // route's id, while the toggled button belongs to the entry's index.
    EXPECT_EQ(Map().GetSelectedRouteID(), route);
    EXPECT_TRUE(Shown("STRATEGYMAP_WAYPOINT_PANEL"));
    EXPECT_TRUE(Shown("STRATEGYMAP_SHIP_PANEL"));
    // A rename command comes back as the entry's new name.
    Command(0x70000027, {0, route, 'S', 'a', 'l', 't', 0});
    EXPECT_EQ(Text(Entry("HEADER_BUTTON", 0)), "Salt");
}

TEST_F(TradeRoutePanel, SelectingFollowsTheToggleRule)
{
    const int32 first = MakeRoute({Home()});
    const int32 second = MakeRoute({Foreign()});
    ASSERT_EQ(Map().GetSelectedRouteID(), second);
    struct SCase {
        int32 m_Route;
        bool m_Keep;
        bool m_Deselect;
        int32 m_Selected;
    };
    // The rows run in this order on one map, and each starts from the selection the row before it
    // left, so they cannot be reordered alone. Before the first row the second route is selected;
    // the last row shows that the deselect flag wins over keep.
    const SCase cases[] = {
        {first, false, false, first},  // select another
        {first, false, false, -1},     // the selected one again: deselect
        {first, false, false, first},  // select
        {first, true, false, first},   // again with keep: stays
        {first, true, true, -1},       // deselect
    };
    for (const SCase& c : cases) {
        Map().SelectRoute(c.m_Route, c.m_Keep, c.m_Deselect);
        EXPECT_EQ(Map().GetSelectedRouteID(), c.m_Selected);
        // The first route has entry 0 and the second entry 1. The second loses the selection in
        // the first row and does not get it back, hence the constant false below.
        EXPECT_EQ(Toggled(Entry("HEADER_BUTTON", 0)), c.m_Selected == first);
        EXPECT_FALSE(Toggled(Entry("HEADER_BUTTON", 1)));
        EXPECT_EQ(Shown("STRATEGYMAP_WAYPOINT_PANEL"), c.m_Selected != -1);
        EXPECT_EQ(Shown("STRATEGYMAP_SHIP_PANEL"), c.m_Selected != -1);
    }
}

TEST_F(TradeRoutePanel, DeletingARouteRefreshesTheEntriesAfterItAndHidesTheLast)
{
    const int32 first = MakeRoute({Home()});
    const int32 second = MakeRoute({Foreign()});
    const int32 third = MakeRoute({Home(), Foreign()});
    // The third route is selected because it was made last. The first deletion then hits an
    // unselected route and the second the selected one, which are the two cases of interest.
    ASSERT_EQ(Map().GetSelectedRouteID(), third);
    // Another route than the selected one.
    Command(0x70000024, {0, first});
    // Three routes filled entries 0, 1 and 2. With the first one gone the other two move up by one
    // and entry 2 is left over and hidden.
    EXPECT_EQ(Text(Entry("HEADER_BUTTON", 0)), "Trade route " + std::to_string(second));
    EXPECT_EQ(Text(Entry("HEADER_BUTTON", 1)), "Trade route " + std::to_string(third));
    EXPECT_FALSE(Shown(Entry("", 2)));
    // The selected route moved from entry 2 to entry 1, yet the selection still names it. That
    // works because the id is kept and not the index.
    EXPECT_EQ(Map().GetSelectedRouteID(), third);
    EXPECT_EQ(Map().GetDotLines().count(first), 0u);
    // The selected one.
    Command(0x70000024, {0, third});
    EXPECT_FALSE(Shown(Entry("", 1)));
    EXPECT_EQ(Map().GetSelectedRouteID(), -1);
    EXPECT_FALSE(Shown("STRATEGYMAP_WAYPOINT_PANEL"));
    EXPECT_EQ(Map().GetDotLines().count(third), 0u);
    // The line's window itself must be gone, not just its record in the map's table. A hidden
    // window would still be found by its name.
    EXPECT_EQ(Window(std::string(CStrategyMapWrapper::kPrefix) + "DOTLINE_" + std::to_string(third)), nullptr);
}

TEST_F(TradeRoutePanel, TranslatorsCountStopsOnlyAndAnswerMinusOneOutsideTheLists)
{
    const int32 route = MakeRoute({Home(), Foreign()});
    const std::vector<int32> stops = Stops(route);
    ASSERT_EQ(stops.size(), 2u);
    // A free position after the first stop.
    Command(0x70000022, {0, route, -1, stops[0], 100 << 12, 100 << 12});
    // The route now holds stop, free position, stop. The stop indexes must skip the middle one, so
    // index 1 still has to give stops[1], although that waypoint is third in the list.
    ASSERT_EQ(Routes(0).FindRoute(route)->m_Waypoints.size(), 3u);
    const std::vector<int32> ships = Ships(false);
    ASSERT_FALSE(ships.empty());
    // This message puts the ship on the route; the same message with -1 as the route takes it off
    // again. The temporary vector lives until the end of the statement, so its data is valid
    // during the call.
    Object(ships[0])->HandleMessage(std::vector<int32>{0x50000018, 2, ships[0], route}.data(), 0);
    Map().Update();

    EXPECT_EQ(Map().GetRoutePanelIndex(route), 0);
    // An id that no route has. The lookups must answer -1 for it and not fall back to a
    // neighbouring entry.
    EXPECT_EQ(Map().GetRoutePanelIndex(route + 50), -1);
    EXPECT_EQ(Map().GetRouteIDAt(0), route);
    EXPECT_EQ(Map().GetStopWaypointIDAt(route, 1), stops[1]);
    // The two indexes just outside the list: one route makes 0 the sole valid index, and below two
    // stops make 0 and 1 valid.
    for (const int32 bad : {-1, 1})
        EXPECT_EQ(Map().GetRouteIDAt(bad), -1) << bad;
    for (const int32 bad : {-1, 2})
        EXPECT_EQ(Map().GetStopWaypointIDAt(route, bad), -1) << bad;
    EXPECT_EQ(Map().GetStopWaypointIDAt(route + 50, 0), -1);
    ASSERT_EQ(Routes(0).FindRoute(route)->m_Ships.size(), 1u);
    EXPECT_EQ(Map().GetShipHIDAt(route, 0), ships[0]);
    EXPECT_EQ(Map().GetShipHIDAt(route, 1), -1);
    EXPECT_EQ(Map().GetShipHIDAt(route, -1), -1);
    EXPECT_EQ(Map().GetShipPanelIndex(route, ships[0]), 0);
    EXPECT_EQ(Map().GetShipPanelIndex(route, -5), -1);
    // The filter test needs every bit.
    Send(0xb0001e, "8");
    EXPECT_FALSE(Map().IsFilterSet(0x18));
    Send(0xb0001e, "16");
    EXPECT_TRUE(Map().IsFilterSet(0x18));
    // Without a manager every translator answers -1.
    m_Engine->m_CurPlayerID = 40;
    Map().BindTradeRoutes();
    EXPECT_EQ(Map().GetRouteIDAt(0), -1);
    EXPECT_EQ(Map().GetRoutePanelIndex(route), -1);
    EXPECT_EQ(Map().GetStopWaypointIDAt(route, 0), -1);
    EXPECT_EQ(Map().GetShipHIDAt(route, 0), -1);
}

TEST_F(TradeRoutePanel, TheRebuildLeavesEntriesPastTheRoutesAlone)
{
    MakeRoute({Home()});
    MakeRoute({Foreign()});
    ASSERT_TRUE(Shown(Entry("", 1)));
    // The second route vanishes without a notice (as with a loaded game).
    Routes(0).m_TradeRoutes.pop_back();
    Map().BindTradeRoutes();
    // The rebuild goes by the routes that exist and leaves entry 1 as it was, still visible. In
    // the deletion test above it is the delete command that leads to the hiding.
    Map().RebuildPanelIfRequested();
    EXPECT_TRUE(Shown(Entry("", 1)));
    EXPECT_TRUE(Shown(Entry("", 0)));
}

// --- The trade menus beside the map -----------------------------------------------------------

// Every listener message the GUI delivers, as "event|parameters".
class CDeliveredMessages : public CGUIListener
{
public:
    // Registers for the lifetime of the object: the GUI holds this pointer until the destructor
    // takes it back. A recorder made inside a loop therefore sees the messages of its own round
    // alone.
    CDeliveredMessages() : CGUIListener(0) { CGUICore::GetInstance()->RegisterListener(this); }
    ~CDeliveredMessages() override { CGUICore::GetInstance()->UnregisterListener(this); }
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/) override
    {
        // Event and parameters are joined into one string, so that a whole sequence of messages
        // can be compared with a list of literals.
        m_Messages.push_back(message.m_EventName + "|" + message.m_Parameters);
        return 1;
    }
    std::vector<std::string> m_Messages;
};

using StopTradeMenus = TradeRoutePanelFixture;

TEST_F(StopTradeMenus, TheStopsOwnerAndTheAmountsSignChooseWhichMenuOpensOrCloses)
{
    // The order counts: the index of a name here is the index into m_Shown of the cases.
    constexpr const char* kMenus[3] = {"POPUP_WARES_VIEW", "OBJECTMENU_NEUTRAL_BASE", "OBJECTMENU_CSP_WAREHOUSE"};
    // Plain labels under the menus' names are enough, because the cases use nothing of them but
    // whether they are visible.
    for (const char* name : kMenus)
        m_GUI.GetDesktop()->AddChild(new CGUIWndLabel(name));
    const int32 route = MakeRoute({Home(), Foreign()});
    const std::string home = std::to_string(Home());
    const std::string foreign = std::to_string(Foreign());
    // Kept because the cases overwrite the type of player 1; each case without m_Third sets it
    // again, and so does the end of the test.
    const int32 foreignType = Player(1)->m_Type;
    // m_Stop is an index into the route's stops, 0 for the own and 1 for the foreign one. m_Shown
    // is the menus' visibility before the call, and m_Messages the exact messages expected
    // afterwards, in their order.
    struct SCase
    {
        const char* m_Name;
        int32 m_Stop;
        bool m_Positive;
        bool m_Keep;
        bool m_Third;
        bool m_Shown[3];
        std::vector<std::string> m_Messages;
    };
    // At the own stop both signs open the same view. At the foreign stop a positive sign leads to
    // the menu that fits the owner's type, while a negative one opens the wares view with mode 5
    // for either type. An empty list for m_Shown means that the three menus start hidden.
    const std::vector<SCase> cases = {
        {"own load", 0, true, false, false, {}, {"SET_WAREHOUSE_DISPLAY_MODE|3; " + home}},
        {"own unload", 0, false, false, false, {}, {"SET_WAREHOUSE_DISPLAY_MODE|3; " + home}},
        {"own, the view already open", 0, true, false, false, {true, false, false},
         {"SET_WAREHOUSE_DISPLAY_MODE|0; -1", "SET_VISIBLE|POPUP_WARES_VIEW; false"}},
        {"own, kept and closed", 0, true, true, false, {}, {}},
        {"computer player's buy", 1, true, false, false, {}, {"SET_CSP_WAREHOUSE_DISPLAY_MODE|2; 1; " + foreign}},
        {"computer player's sell", 1, false, false, false, {}, {"SET_WAREHOUSE_DISPLAY_MODE|5; " + foreign}},
        {"computer player's buy over the open view", 1, true, false, false, {true, false, false},
         {"SET_WAREHOUSE_DISPLAY_MODE|0; -1", "SET_VISIBLE|POPUP_WARES_VIEW; false",
          "SET_CSP_WAREHOUSE_DISPLAY_MODE|2; 1; " + foreign}},
        {"computer player's menu kept", 1, true, true, false, {false, false, true}, {"SET_CSP_WAREHOUSE_DISPLAY_MODE|0; 0"}},
        {"third party's buy", 1, true, false, true, {}, {"SET_DISPLAY_MODE|2; 1; " + foreign}},
        {"third party's menu kept", 1, true, true, true, {false, true, false}, {"SET_DISPLAY_MODE|0; 0"}},
        {"third party's sell", 1, false, false, true, {}, {"SET_WAREHOUSE_DISPLAY_MODE|5; " + foreign}},
    };
    for (const SCase& c : cases) {
        // Type 3 makes the owner a third party; otherwise the type it had at the start applies. It
        // must be set before the button message, as the menu is chosen by the owner.
        Player(1)->m_Type = c.m_Third ? 3 : foreignType;
        for (int32 m = 0; m < 3; ++m)
            Window(kMenus[m])->SetVisible(c.m_Shown[m], false, false);
        // Delivers what is still queued from the round before or from the visibility changes. The
        // recorder is created after this, so none of it lands in the case's list.
        m_GUI.ProcessGUIListenerMessages();
        CDeliveredMessages delivered;
        // The stop's plus or minus button sets the sign; kept calls follow a change of an edited slot.
        if (c.m_Keep) {
            // Goes through the button of stop 0 to set the sign, even where the case is about stop
            // 1. The messages it causes are delivered and thrown away before the call under test.
            Send(0xb00002, c.m_Positive ? "1; 0" : "0; 0");
            m_GUI.ProcessGUIListenerMessages();
            delivered.m_Messages.clear();
            // The button's messages may have opened or closed menus, so the starting visibility of
            // the case is set a second time.
            for (int32 m = 0; m < 3; ++m)
                Window(kMenus[m])->SetVisible(c.m_Shown[m], false, false);
            Map().ShowStopTradeMenus(*Routes(0).FindWaypoint(route, Stops(route)[c.m_Stop]), true);
        } else {
            // The parameters have the same form as those bound to the plus and minus buttons: the
            // sign first, then the stop's index. "0; 1" is the minus button of the second stop.
            Send(0xb00002, (std::string(c.m_Positive ? "1; " : "0; ") + std::to_string(c.m_Stop)).c_str());
        }
        m_GUI.ProcessGUIListenerMessages();
        // Compares the whole list, so an extra message, a missing one or a changed order fails.
        // The close of the open view must come before the message that opens the other menu.
        EXPECT_EQ(delivered.m_Messages, c.m_Messages) << c.m_Name;
    }
    Player(1)->m_Type = foreignType;
}

// --- The world manager's mapping of the route commands ---------------------------------------

using RouteCommandMapping = TradeRoutePanelFixture;

TEST_F(RouteCommandMapping, EachRouteCommandReachesItsOperationWithItsArgumentsInOrder)
{
    // 0x70000023: a route of the player.
    Command(0x70000023, {0});
    ASSERT_EQ(Routes(0).GetRouteCount(), 1);
    const int32 route = Routes(0).m_TradeRoutes[0].m_id;
    // 0x70000021: the warehouse as a stop.
    Command(0x70000021, {0, route, -1, -1, Home()});
    // The ASSERT protects the index on the next line, and the stop's id from there is used by most
    // of the commands that follow.
    ASSERT_EQ(Stops(route).size(), 1u);
    const int32 stop = Stops(route)[0];
    EXPECT_EQ(Routes(0).FindWaypoint(route, stop)->m_kontorID.HID, Home());
    // 0x70000022: a free position after the stop, its coordinates widened with their sign.
    Command(0x70000022, {0, route, -1, stop, -(5 << 12), 300 << 12});
    std::vector<int32> all;
    Routes(0).FindRoute(route)->GetWaypointIDs(all);
    ASSERT_EQ(all.size(), 2u);
    const CTradeRouteWaypoint* free = Routes(0).FindWaypoint(route, all[1]);
    EXPECT_EQ(free->m_waypointType, CTradeRouteWaypoint::TYPE_POSITION);
    // The command carries 32-bit values and the waypoint 64-bit ones. -(5 << 12) is -20480 and
    // must stay so; widened without its sign it would become 4294946816.
    EXPECT_EQ(free->m_waypointLocation.m_x, -(int64{5} << 12));
    EXPECT_EQ(free->m_waypointLocation.m_z, int64{300} << 12);
    // 0x70000028: slot a3, ware a4, waypoint a2, amount a5, direction a6.
    Command(0x70000028, {0, route, stop, 2, 7, 40, -1});
    // The five values differ from one another, so two swapped arguments cannot go unnoticed.
    // Direction -1 is a load, as the slot test shows by its text.
    const STradeSlot& slot = Routes(0).FindWaypoint(route, stop)->m_ware[2];
    EXPECT_EQ(slot.m_productType, 7);
    EXPECT_EQ(slot.m_quantity, 40);
    EXPECT_EQ(slot.m_tradeType, -1);
    // 0x70000027: the name from a2 up to the final 0; a short record is dropped.
    Command(0x70000027, {0, route, 'O', 'r', 'e', 0});
    EXPECT_EQ(std::u16string(Routes(0).FindRoute(route)->m_Name.GetString()), u"Ore");
    Command(0x70000027, {0, route});
    EXPECT_EQ(std::u16string(Routes(0).FindRoute(route)->m_Name.GetString()), u"Ore");
    // 0x70000026: waypoint a2 of route a1.
    Command(0x70000026, {0, route, all[1]});
    // The vector still holds the two old ids. The comparison below needs the call to replace them
    // and not to append to them.
    Routes(0).FindRoute(route)->GetWaypointIDs(all);
    EXPECT_EQ(all, std::vector<int32>{stop});
    // 0x70000024: route a1 of player a0.
    Command(0x70000024, {0, route});
    EXPECT_EQ(Routes(0).GetRouteCount(), 0);
}

// --- Stop entries ------------------------------------------------------------------------------

using StopEntries = TradeRoutePanelFixture;

TEST_F(StopEntries, StopsAreNumberedInOrderAndDeletingOneRefreshesTheRest)
{
    // The own warehouse is visited twice, first and last. After the middle stop is deleted, the
    // entry that moves up can thus be recognised by a city name already read from entry 0.
    const int32 route = MakeRoute({Home(), Foreign(), Home()});
    ASSERT_EQ(Map().GetWaypointEntityCount(), 3);
    for (int32 n = 0; n < 3; ++n) {
        EXPECT_TRUE(Shown(Entry("WAYPOINTENTITY", n))) << n;
        EXPECT_EQ(Text(Entry("WAYPOINT_INDEX_NUMBER", n)), std::to_string(n + 1));
        EXPECT_EQ(Bound(Window(Entry("WAYPOINT_DELETEBUTTON", n)), "OnLeftClick", "DELETE_TRADEROUTE_WAYPOINT"),
                  std::to_string(n));
        EXPECT_EQ(Bound(Window(Entry("ADD_WARE_PLUS", n)), "OnLeftClick", "ADD_WAYPOINT_WARESLOT"),
                  "1; " + std::to_string(n));
        EXPECT_EQ(Bound(Window(Entry("ADD_WARE_MINUS", n)), "OnLeftClick", "ADD_WAYPOINT_WARESLOT"),
                  "0; " + std::to_string(n));
    }
    // Two indexes, the stop's first and then the slot's: slot 4 of the second stop.
    EXPECT_EQ(Bound(Window(Entry("WAYPOINT_WARE", 1) + "_4"), "OnRightClick", "REMOVE_WAYPOINT_WARESLOT"), "1; 4");
    // The foreign stop shows its transaction background, the own ones not.
    EXPECT_FALSE(Shown(Entry("WAYPOINT_TRANSACTION_BG", 0)));
    EXPECT_TRUE(Shown(Entry("WAYPOINT_TRANSACTION_BG", 1)));
    const std::string homeCity = Text(Entry("WAYPOINT_NAME", 0));
    // The number's frame takes the colour of the stop's owner, here player 1.
    EXPECT_EQ(Window(Entry("WAYPOINT_INDEX_FRAME", 1))->GetSettings().m_Color, Player(1)->m_Color);
    const std::vector<int32> stops = Stops(route);
    Command(0x70000026, {0, route, stops[1]});
    EXPECT_TRUE(Shown(Entry("WAYPOINTENTITY", 1)));
    EXPECT_FALSE(Shown(Entry("WAYPOINTENTITY", 2)));
    // The third stop now fills entry 1, so its number falls from 3 to 2, and its city and
    // background must follow as well. Entry 2 has no stop left and is hidden.
    EXPECT_EQ(Text(Entry("WAYPOINT_INDEX_NUMBER", 1)), "2");
    EXPECT_EQ(Text(Entry("WAYPOINT_NAME", 1)), homeCity);
    EXPECT_FALSE(Shown(Entry("WAYPOINT_TRANSACTION_BG", 1)));
}

TEST_F(StopEntries, SlotsShowTheirSignedAmountsAndTheAddPanelOnlyWhileOneIsFree)
{
    const int32 route = MakeRoute({Home()});
    const int32 stop = Stops(route)[0];
    // Slot 0 loads 50 of ware 3 and slot 1 unloads 50 of ware 4. The stored amount is positive in
    // both; the sign in the text comes from the direction, and is plus for -1 and minus for 1.
    Command(0x70000028, {0, route, stop, 0, 3, 50, -1});
    Command(0x70000028, {0, route, stop, 1, 4, 50, 1});
    const std::string slot0 = Entry("WAYPOINT_WARE", 0) + "_0";
    const std::string slot1 = Entry("WAYPOINT_WARE", 0) + "_1";
    EXPECT_TRUE(Shown(slot0));
    EXPECT_EQ(Text(Entry("WAYPOINT_WARE_AMOUNT", 0) + "_0"), "L+50");
    EXPECT_EQ(Text(Entry("WAYPOINT_WARE_AMOUNT", 0) + "_1"), "U-50");
    const StrategymapSettings& settings = g_pGUIBalancing->GetStrategymapSettings();
    auto* load = dynamic_cast<CGUIWndButton*>(Window(slot0));
    auto* unload = dynamic_cast<CGUIWndButton*>(Window(slot1));
    ASSERT_NE(load, nullptr);
    ASSERT_NE(unload, nullptr);
    EXPECT_EQ(load->GetIconGUID(), GetWareGUID(3));
    EXPECT_EQ(load->GetStateToolTipGUID(0), settings.m_WaypointWareButtonLoadText + 10000000);
    EXPECT_EQ(unload->GetStateToolTipGUID(0), settings.m_WaypointWareButtonUnloadText + 10000000);
    // The tooltip's format values carry ids, the stop's at 2 and the route's at 3, not the indexes
    // used in the button bindings.
    EXPECT_EQ(load->GetToolTipSetting().m_TextFormat.m_Unset2[2], stop);
    EXPECT_EQ(load->GetToolTipSetting().m_TextFormat.m_Unset2[3], route);
    EXPECT_TRUE(Shown(Entry("ADD_WARE_PANEL", 0)));
    // A ware without a trade type is no slot in use.
    Routes(0).FindWaypoint(route, stop)->m_ware[2] = STradeSlot{5, 0, 10, 0};
    Map().UpdateStopEntry(0, -1);
    EXPECT_FALSE(Shown(Entry("WAYPOINT_WARE", 0) + "_2"));
    // Fills slots 2 to 5 beside the two already in use. With six slots taken none is free, and the
    // add panel has to go.
    for (int32 s = 2; s < 6; ++s)
        Command(0x70000028, {0, route, stop, s, 5 + s, 10, -1});
    EXPECT_FALSE(Shown(Entry("ADD_WARE_PANEL", 0)));
}

TEST_F(StopEntries, AForeignStopShowsTheBalanceOfItsTrades)
{
    const int32 route = MakeRoute({Foreign()});
    const int32 stop = Stops(route)[0];
    const CIntermediatePrices* prices = m_Engine->GetIntermediatePrices();
    ASSERT_NE(prices, nullptr);
    // Worked out with the game's own price function, so the test does not depend on fixed prices.
    // Loading at a foreign stop is a purchase and unloading a sale, which is why ware 3 takes the
    // buying price and ware 4 the selling one.
    const CPricePair buy = ComputeWarePrice(3, *prices, 0, 1, true);
    const CPricePair sell = ComputeWarePrice(4, *prices, 0, 1, false);
    Command(0x70000028, {0, route, stop, 0, 3, 10, -1});
    Command(0x70000028, {0, route, stop, 1, 4, 5, 1});
    // Income minus cost: five units sold less ten units bought. Gold and honour are summed apart
    // and converted once, since converting each trade by itself could round differently.
    const int32 v = PriceValueInGold(CPricePair(5 * sell.m_goldPrice - 10 * buy.m_goldPrice,
                                                5 * sell.m_honourPrice - 10 * buy.m_honourPrice));
    const int32 icon = g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldTradeCostIcon;
    // A balance of zero counts as positive and gives "L+0". A loss of 120 gives "U-120": the minus
    // is part of the text, so the number itself is made positive.
    const std::string expected = "[AUTOSIZE_ICONGUID " + std::to_string(icon) + "] " + (v >= 0 ? "L+" : "U-") +
                                 std::to_string(v >= 0 ? v : -v);
    EXPECT_EQ(Text(Entry("WAYPOINT_TRANSACTION", 0)), expected);
}

TEST_F(StopEntries, TheAmountColourMixesTowardsRedOrGreenUpToTheLimit)
{
    CActivationManager* activation = CActivationManager::GetInstance();
    ASSERT_NE(activation, nullptr);
    const StrategymapColors& colours = g_pGUIBalancing->GetStrategymapSettings().m_Colors;
    const uint32 neutral = static_cast<uint32>(colours.m_DefaultColor);
    const uint32 green = static_cast<uint32>(colours.m_GreenColor);
    const uint32 red = static_cast<uint32>(colours.m_RedColor);
    // Mixes the four bytes of a colour one by one, with f as the weight of a. For a byte of 255
    // against 0 at 0.5 the result is 127.5, which lround takes up to 128; cutting it off would
    // give 127 and miss the expected colour.
    auto mix = [](uint32 a, uint32 b, float f) {
        uint32 out = 0;
        for (int32 shift = 0; shift < 32; shift += 8) {
            const float v = f * ((a >> shift) & 0xFF) / 255.0f + (1 - f) * ((b >> shift) & 0xFF) / 255.0f;
            out |= static_cast<uint32>(std::lround(std::min(v, 1.0f) * 255.0f)) << shift;
        }
        return out;
    };
    // With a limit of 100 an amount of 50 mixes half and half. The sign picks the colour: negative
    // amounts go to red, positive ones to green.
    activation->m_strategymapLoadAmount = 100;
    struct SCase {
        int32 m_Amount;
        uint32 m_Colour;
    };
    // The last row lies beyond the limit and must stay at pure green. Without the cap a weight of
    // 2.5 would give neutral a negative share.
    const SCase cases[] = {
        {-100, red}, {-50, mix(red, neutral, 0.5f)}, {0, neutral}, {50, mix(green, neutral, 0.5f)}, {100, green}, {250, green},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Map().AmountColour(c.m_Amount), c.m_Colour) << c.m_Amount;
    // No limit: the neutral colour rather than a division by zero.
    activation->m_strategymapLoadAmount = 0;
    EXPECT_EQ(Map().AmountColour(40), neutral);
    EXPECT_EQ(Map().AmountColour(-40), neutral);
}

// --- Ship entries ------------------------------------------------------------------------------

using ShipEntries = TradeRoutePanelFixture;

TEST_F(ShipEntries, ShipsJoinAndLeaveTheirEntries)
{
    const int32 route = MakeRoute({Home(), Foreign()});
    const std::vector<int32> ships = Ships(false);
    ASSERT_GE(ships.size(), 2u);
    for (int32 k = 0; k < 2; ++k)
        Object(ships[k])->HandleMessage(std::vector<int32>{0x50000018, 2, ships[k], route}.data(), 0);
    Map().Update();
    ASSERT_EQ(Map().GetShipEntityCount(), 2);
    const std::string entry0 = std::string(CStrategyMapWrapper::kPrefix) + "SHIPENTITY_0";
    const std::string entry1 = std::string(CStrategyMapWrapper::kPrefix) + "SHIPENTITY_1";
    const std::string name0 = std::string(CStrategyMapWrapper::kPrefix) + "SHIP_NAME_0";
    EXPECT_TRUE(Shown(entry0));
    EXPECT_TRUE(Shown(entry1));
    // The name of the second ship, which is expected in entry 0 once the first ship has left.
    std::string shipName;
    for (const char16_t c : std::u16string(Object(ships[1])->GetHandleName().GetString()))
        shipName.push_back(static_cast<char>(c));
    EXPECT_EQ(Bound(Window(std::string(CStrategyMapWrapper::kPrefix) + "SHIP_BUTTON_0"), "OnLeftClick", "SETVISIBLE"),
              std::string(CStrategyMapWrapper::kPrefix) + "SHIP_SELECT_BACKGROUND_0;toggle");
    EXPECT_EQ(Window(std::string(CStrategyMapWrapper::kPrefix) + "SHIP_WARE_05")->GetParent(),
              Window(std::string(CStrategyMapWrapper::kPrefix) + "SHIP_WARES_BOX_0"));
    // Route -1 takes the first ship off. The second moves up into entry 0, so entry 0 stays
    // visible with another name and entry 1 is hidden.
    Object(ships[0])->HandleMessage(std::vector<int32>{0x50000018, 2, ships[0], -1}.data(), 0);
    Map().Update();
    EXPECT_TRUE(Shown(entry0));
    EXPECT_FALSE(Shown(entry1));
    EXPECT_EQ(Text(name0), shipName);
}

TEST_F(ShipEntries, TheEfficiencyTextIsTheFirstThresholdReachingTheValue)
{
    const int32 route = MakeRoute({Home(), Foreign()});
    const int32 ship = Ships(false)[0];
    Object(ship)->HandleMessage(std::vector<int32>{0x50000018, 2, ship, route}.data(), 0);
    Map().Update();
    const std::string select = std::string(CStrategyMapWrapper::kPrefix) + "SHIP_SELECT_BACKGROUND_0";
    Window(select)->SetVisible(true, false, false);
    const auto& thresholds = g_pGUIBalancing->GetStrategymapSettings().m_EfficiencyThresholds;
    // The efficiencies tried below fit these two limits. If the balancing data changes, the test
    // stops here and not with a puzzling text id.
    ASSERT_EQ(thresholds[0].m_Threshold, 30);
    ASSERT_EQ(thresholds[2].m_Threshold, 90);
    auto* value = dynamic_cast<CGUIWndLabel*>(Window(std::string(CStrategyMapWrapper::kPrefix) + "SHIP_EFFICIENCY_VALUE_TEXT_0"));
    ASSERT_NE(value, nullptr);
    // A value equal to a threshold still belongs to it: 30 takes the first text and 31 the second.
    // 95 is above the third limit of 90 and reaches none of the three, so the last text is used
    // for it.
    for (const auto& [efficiency, text] : {std::pair{30, 0}, std::pair{31, 1}, std::pair{95, 2}}) {
        // Set directly on the ship, which sends no notice; the entry is therefore updated by an
        // explicit call.
        ShipOf(Object(ship))->m_tradeRouteEfficiency = efficiency;
        Map().UpdateShipEntry(-1, 0, 0);
        EXPECT_EQ(value->GetTextGUID(), thresholds[static_cast<size_t>(text)].m_Text) << efficiency;
    }
}

TEST_F(ShipEntries, AShipThatDoesNotTradeShowsTheInactiveIconWithItsVariantOnce)
{
    // One stop only: the ship does not trade actively.
    const int32 route = MakeRoute({Home()});
    const int32 ship = Ships(false)[0];
    Object(ship)->HandleMessage(std::vector<int32>{0x50000018, 2, ship, route}.data(), 0);
    Map().Update();
    // Makes sure of the starting state. Without it the icon checks could fail for a reason that
    // has nothing to do with the panel.
    ASSERT_FALSE(ShipOf(Object(ship))->HasActiveTradeRoute());
    const std::string name = std::string(CStrategyMapWrapper::kPrefix) + "SHIP_ACTIVE_ICON_0";
    auto* icon = dynamic_cast<CGUIWndLabel*>(Window(name));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetTemplateIndex(), GetGUIElementMap().GetElementId("TRADEROUTE_SHIP_INACTIVE_ICON"));
    EXPECT_EQ(icon->GetLabelSetting().m_IconVariation, 64);
    EXPECT_FALSE(Window(std::string(CStrategyMapWrapper::kPrefix) + "SHIP_NAME_0")->IsEnabled());
    // A second stop and its trading switched on: the active template with variant 0.
    Command(0x70000021, {0, route, -1, -1, Foreign()});
    Object(ship)->HandleMessage(std::vector<int32>{0x5000001a, 2, ship, 1}.data(), 0);
    ASSERT_TRUE(ShipOf(Object(ship))->HasActiveTradeRoute());
    Map().UpdateShipEntry(-1, 0, 0);
    // The pointer from above is still in use: the label is switched to the other template in place
    // and not replaced by a new window. The variation must be reset along with it, or the 64 of
    // the inactive icon would remain.
    EXPECT_EQ(icon->GetTemplateIndex(), GetGUIElementMap().GetElementId("TRADEROUTE_SHIP_ACTIVE_ICON"));
    EXPECT_EQ(icon->GetLabelSetting().m_IconVariation, 0);
}

// --- Route lines -------------------------------------------------------------------------------

using RouteLines = TradeRoutePanelFixture;

TEST_F(RouteLines, LinesRunThroughTheStopsWithAModifierInTheMiddleOfEachLeg)
{
    const int32 route = MakeRoute({Home(), Foreign()});
    const std::vector<int32> stops = Stops(route);
    const std::string lineName = std::string(CStrategyMapWrapper::kPrefix) + "DOTLINE_" + std::to_string(route);
    auto* line = dynamic_cast<CGUIWndDotlineButton*>(Window(lineName));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetParent(), m_Placeholder);
    EXPECT_TRUE(line->IsVisible(false));
    const SStrategyMapPoint a = Map().GetObjectMapPoint(Home());
    const SStrategyMapPoint b = Map().GetObjectMapPoint(Foreign());
    // Whole-number division, so an odd sum loses its half pixel. The points are compared exactly
    // and the middle has to be computed in the same way.
    const POINT mid{(b.x + a.x) / 2, (b.y + a.y) / 2};
    // The line is a closed loop that begins and ends at the last stop. Two stops make two legs
    // over the same stretch, there and back, which is why the same middle appears twice: five
    // points in total.
    const std::vector<POINT> expected = {{b.x, b.y}, mid, {a.x, a.y}, mid, {b.x, b.y}};
    const std::vector<POINT> points = line->GetPoints();
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].x, expected[i].x) << i;
        EXPECT_EQ(points[i].y, expected[i].y) << i;
    }
    const CStrategyMapDotLine& record = Map().GetDotLines().at(route);
    ASSERT_EQ(record.m_ModifierNames.size(), 2u);
    for (int32 m = 0; m < 2; ++m) {
        // Cuts the route's digits off the line's name and appends the modifier part. For a route
        // 7, "DOTLINE_7" becomes "DOTLINE_MODIFIER_7_0" for the first leg.
        const std::string name = lineName.substr(0, lineName.size() - std::to_string(route).size()) + "MODIFIER_" +
                                 std::to_string(route) + "_" + std::to_string(m);
        EXPECT_EQ(record.m_ModifierNames[static_cast<size_t>(m)].GetString(), name);
        // The leg's modifier names the stop it starts from; no right click.
        CGUIWnd* modifier = Window(name);
        ASSERT_NE(modifier, nullptr);
        EXPECT_EQ(modifier->GetParent(), line);
        EXPECT_EQ(Bound(modifier, "OnLeftButtonDown", "STRATEGYMAP_LINEMODIFIER_LDOWN"),
                  std::to_string(route) + ";" + std::to_string(stops[m == 0 ? 1 : 0]));
        EXPECT_EQ(Bound(modifier, "OnRightClick", "STRATEGYMAP_LINEMODIFIER_RCLICK"), "<none>");
    }
    // A free position: its modifier takes the right click, no mid-leg ones beside it.
    Command(0x70000022, {0, route, -1, stops[0], 100 << 12, 100 << 12});
    std::vector<int32> all;
    Routes(0).FindRoute(route)->GetWaypointIDs(all);
    ASSERT_EQ(all.size(), 3u);
    // Still five points: last stop, middle, first stop, free position, last stop. The two legs
    // that touch the free position get no middle point, and the position itself takes the place of
    // the second one.
    EXPECT_EQ(line->GetPoints().size(), 5u);
    ASSERT_EQ(Map().GetDotLines().at(route).m_ModifierNames.size(), 2u);
    // Index 1, because the leg from the last stop to the first comes before the free position and
    // keeps modifier 0.
    CGUIWnd* free = Window(Map().GetDotLines().at(route).m_ModifierNames[1].GetString());
    EXPECT_EQ(Bound(free, "OnRightClick", "STRATEGYMAP_LINEMODIFIER_RCLICK"),
              std::to_string(route) + ";" + std::to_string(all[1]));
    // Deleting the second stop: one point, no modifier.
    Command(0x70000026, {0, route, all[1]});
    Command(0x70000026, {0, route, stops[1]});
    // A single stop has no leg: the point remains, but there is no middle for a modifier to sit
    // on.
    EXPECT_EQ(line->GetPoints().size(), 1u);
    EXPECT_TRUE(Map().GetDotLines().at(route).m_ModifierNames.empty());
    // Another route's line hides while this one is selected.
    const int32 other = MakeRoute({Foreign(), Home()});
    auto* otherLine = Window(std::string(CStrategyMapWrapper::kPrefix) + "DOTLINE_" + std::to_string(other));
    ASSERT_NE(otherLine, nullptr);
    EXPECT_FALSE(line->IsVisible(false));
    EXPECT_TRUE(otherLine->IsVisible(false));
}

TEST_F(RouteLines, TheStopNumberOfAWarehouseIsThatOfTheVisitItsMarkerShows)
{
    const int32 route = MakeRoute({Home(), Foreign(), Home()});
    Map().Update();
    // Guards the at() below, which throws for a missing key. The markers are kept by warehouse, so
    // the two visits to this one share a marker and a number text.
    ASSERT_EQ(Map().GetWarehouseMarkers().count(Home()), 1u);
    const std::string number =
        std::string(CStrategyMapWrapper::kPrefix) + "DYNWAREHOUSE_HIGHLIGHT_NUMBER_" + std::to_string(Home());
    Map().UpdateStopNumberTexts(route);
    EXPECT_EQ(Text(number), "1");
    // The shown visit counts from 0 among the visits to this warehouse, not among the stops. Visit
    // 0 is stop 1 and visit 1 is stop 3, with the foreign stop between them, so the text must go
    // from "1" to "3".
    Map().GetWarehouseMarkers().at(Home()).m_ShownVisit = 1;
    Map().UpdateStopNumberTexts(route);
    EXPECT_EQ(Text(number), "3");
}

} // namespace
