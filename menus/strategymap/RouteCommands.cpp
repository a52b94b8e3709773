// The strategy map's route commands: the player's clicks on markers, panel
// entries and selectors become game commands. No handler changes a route
// itself; each posts its command onto the lock-step path, and the route
// notices bring the result back at the tick.

#include "menus/strategymap/StrategyMapWindows.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "engine/services/Timer.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/ToolTipManager.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"

#include <algorithm>

using namespace StrategyMapWindows;

namespace
{

// The question a ship of another route asks, and the selectors' row tips.
constexpr int32 kShipQuestionText = 195003;
constexpr int32 kShipRowToolTipText = 152547;
constexpr int32 kStopRowToolTipText = 195244;
// The name field of a route entry holds at most this many units, and no
// longer name is sent.
constexpr int32 kMaxRouteNameUnits = 64;

// Null for a null object and for one without a ship property, so it can take the result of
// LivingOf or ObjectOf unchecked.
CPropertyShip* ShipOf(CHandle* object)
{
    return object != nullptr ? dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
}

// Finds the object by its HID and returns null if it is missing or no longer living. Markers and
// player lists hold HIDs, which can outlast their objects.
CHandle* LivingOf(CGameEngine* engine, int32 hid)
{
    CHandle* object = ObjectOf(engine, hid);
    return object != nullptr && IsLivingObject(object) ? object : nullptr;
}

// The owner's city name on the warehouse's island; empty without island.
CZQStringW CityNameOf(const CHandle& warehouse)
{
    const CIsland* island = warehouse.GetGameIsland();
    return island != nullptr ? island->GetCityName(warehouse.m_PlayerID) : CZQStringW();
}

// A row's tool tip: the text with the object's HID and GUID.
CGUIToolTipSetting RowToolTip(int32 text, int32 hid, const CHandle& object)
{
    CGUIToolTipSetting setting;
    setting.m_TextGUID = text;
    setting.m_TextFormat.SetFirstHID(hid);
    setting.m_TextFormat.SetFirstGUID(object.m_GUID);
    return setting;
}

} // namespace

// --- Ships -----------------------------------------------------------------------------------

int32 CStrategyMapWrapper::OnAddTraderouteShip(int32 /*question*/, int32 h, int32 r, const CGUIEventContext& context)
{
    // A ship that is free or already on the selected route is sent on at once. One that serves
    // another route first raises the safety question, and while that is shown nothing is posted
    // from here.
    CHandle* object = ObjectOf(m_GameEngine, h);
    if (object == nullptr || object->IsEngineObject())
        return 1;
    // A route ID of -1 means no route. With route 4 selected, a ship on route 7 raises the
    // question; a ship on -1 or 4 does not.
    if (const CPropertyShip* ship = ShipOf(object);
        ship != nullptr && ship->m_tradeRouteID != m_SelectedRouteID && ship->m_tradeRouteID != -1) {
        // The question shows both routes, the player and the ship.
        CGUIWndLabel* label = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(CZQString("SAFETY_QUESTION"));
        // The label's format is copied, filled and set back, so the text GUID and other settings
        // it carries are kept.
        CTextFormat format = label->GetTextElement().GetFormat().Copy();
        const int32 local = LocalPlayer();
        // The values are matched by position: selected route, local player twice, then the ship's
        // present route. m_Unset2 must have room for all four.
        const int32 values[] = {m_SelectedRouteID, local, local, ship->m_tradeRouteID};
        std::copy(std::begin(values), std::end(values), format.m_Unset2);
        format.SetFirstHID(h);
        label->SetTextFormat(format);
        if (ShowSafetyCheckDialog(&context, static_cast<StrategymapBase*>(this), 0))
            return 1;
    }
    PostCommand(m_GameEngine, 0x50000018, {h, r});
    return 1;
}

namespace
{

// The map's own "ADD_TRADEROUTE_SHIP" for the ship and the route.
int32 AddShipThroughMap(CStrategyMapWrapper& map, int32 hid, int32 route, const CGUIEventContext& context)
{
    // The parameters follow the order of OnAddTraderouteShip: question, ship, route. Ship 42 and
    // route 7 give "195003; 42; 7". Sending a message instead of posting the command keeps the
    // question about a ship's other route in play.
    CZQString parameters;
    parameters.Format("%d; %d; %d", kShipQuestionText, hid, route);
    CGUIListenerMessage message("ADD_TRADEROUTE_SHIP", parameters.GetString());
    message.m_EventID = map.StrategymapBase::GetID() + 1;
    return map.OnListenerMessage(message, context);
}

} // namespace

// A left click on a ship marker offers the ship to the selected route. The question number that
// comes with the click is ignored, as the helper supplies its own.
int32 CStrategyMapWrapper::OnStrategymapDynshipLclick(int32 /*question*/, int32 h, const CGUIEventContext& context)
{
    AddShipThroughMap(*this, h, m_SelectedRouteID, context);
    return 1;
}

// Handles a choice in the ship selector. The row gives only a text, so the ship is found by
// comparing that text with the names of the player's living ships; the first match is taken.
int32 CStrategyMapWrapper::OnPreAddTraderouteShip(const CGUIEventContext& context)
{
    if (m_SelectedRouteID == -1)
        return 1;
    CGUIWndComboBox* selector = m_StrategymapNewshipButton.Get();
    const CZQStringW text = selector != nullptr ? selector->GetItemText(selector->GetSelection()) : CZQStringW();
    // The selection is cleared only after the text has been read, since the text is looked up by
    // the selected row. Clearing it leaves the selector ready for the next choice.
    if (selector != nullptr)
        selector->SetSelection(-1);
    // LocalPlayer can be negative, and GetPlayer is not asked in that case.
    const CPlayer* player = m_GameEngine != nullptr && LocalPlayer() >= 0 ? m_GameEngine->GetPlayer(LocalPlayer()) : nullptr;
    if (player == nullptr)
        return 1;
    // The comma drops the helper's result, so the handler returns 1 on this path as on the others.
    for (const int32 hid : player->m_Ships)
        if (const CHandle* ship = LivingOf(m_GameEngine, hid); ship != nullptr && ship->GetHandleName() == text)
            return AddShipThroughMap(*this, hid, m_SelectedRouteID, context), 1;
    return 1;
}

// Route -1 in the command takes the ship off whatever route it has.
int32 CStrategyMapWrapper::OnStrategymapDynshipRclick(int32 h, const CGUIEventContext& /*context*/)
{
    PostCommand(m_GameEngine, 0x50000018, {h, -1});
    return 1;
}

// Here i is the ship's place in the selected route, not an HID. GetShipHIDAt translates it and
// gives -1 if no ship stands there, in which case nothing is sent.
int32 CStrategyMapWrapper::OnRemoveTraderouteShip(int32 i, const CGUIEventContext& /*context*/)
{
    const int32 h = GetShipHIDAt(m_SelectedRouteID, i);
    if (h != -1)
        PostCommand(m_GameEngine, 0x50000018, {h, -1});
    return 1;
}

// Sends the wanted state, 0 for an active route and 1 for an inactive one, and not a bare
// "toggle". The state is read at the click, so two clicks before the command takes effect ask for
// the same state twice.
int32 CStrategyMapWrapper::OnToggleShipTraderouteActivestate(int32 /*ignored*/, int32 h, const CGUIEventContext&)
{
    const CPropertyShip* ship = ShipOf(LivingOf(m_GameEngine, h));
    if (ship != nullptr)
        PostCommand(m_GameEngine, 0x5000001A, {h, ship->HasActiveTradeRoute() ? 0 : 1});
    return 1;
}

// --- Routes ----------------------------------------------------------------------------------

int32 CStrategyMapWrapper::OnCreateTraderoute(const CGUIEventContext& /*context*/)
{
    // The command carries no route ID, as the route does not exist yet.
    PostCommand(m_GameEngine, 0x70000023, {LocalPlayer()});
    return 1;
}

// Sends the name as one argument per UTF-16 unit with a closing 0. For player 2 and route 5 the
// name "Ab" becomes 2, 5, 65, 98, 0; an empty name sends just the 0 after the IDs. At the full 64
// units that makes 67 arguments.
int32 CStrategyMapWrapper::OnRenameTraderoute(int32 i, const CZQString& field, const CGUIEventContext& /*context*/)
{
    const int32 r = GetRouteIDAt(i);
    // The entry's index may no longer lead to a route; then the typed name is dropped.
    if (m_TradeRouteManager == nullptr || m_TradeRouteManager->FindRoute(r) == nullptr)
        return 1;
    CZQStringW name;
    GetGUIElementMap().GetElementOrDummy<CGUIWndEditfield>(field)->GetText(name);
    std::vector<int32> arguments{LocalPlayer(), r};
    const int32 units = std::min(name.GetLength(), kMaxRouteNameUnits);
    for (int32 n = 0; n < units; ++n)
        arguments.push_back(static_cast<int32>(static_cast<uint16>(name.GetAt(n))));
    arguments.push_back(0);
    PostCommand(m_GameEngine, 0x70000027, arguments);
    return 1;
}

// Swaps the entry's header button and its name field, so just one of the two shows. An edit of 1
// opens the field; any other value closes it without sending the name, which is left to
// OnRenameTraderoute.
int32 CStrategyMapWrapper::OnEditTraderouteName(int32 i, int32 edit, const CGUIEventContext& /*context*/)
{
    CGUIElementMap& map = GetGUIElementMap();
    map.GetElementOrDummy<CGUIWndButton>(EntryName("HEADER_BUTTON", i))->SetVisible(edit != 1, true, false);
    CGUIWndEditfield* field = map.GetElementOrDummy<CGUIWndEditfield>(EntryName("HEADER_NAME_EDIT", i));
    field->SetVisible(edit == 1, true, false);
    if (edit != 1)
        return 1;
    field->SetFocus();
    // Editing starts from the route's present name, not from what was last typed in the field.
    const CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(GetRouteIDAt(i)) : nullptr;
    if (route != nullptr)
        field->SetText(route->m_Name);
    return 1;
}

// --- Stops -----------------------------------------------------------------------------------

int32 CStrategyMapWrapper::OnCreateTraderouteWaypoint(const CGUIEventContext& /*context*/)
{
    // A stop needs a selected route; -1 means there is none.
    if (m_SelectedRouteID == -1)
        return 1;
    CGUIWndComboBox* selector = m_StrategymapNewwaypointButton.Get();
    const CZQStringW text = selector != nullptr ? selector->GetItemText(selector->GetSelection()) : CZQStringW();
    int32 h = -1;
    // The selector holds only city names, so the warehouse is found by comparing names again. The
    // test of h keeps the first match. Warehouses without an island are left out, because their
    // empty name would match an empty text.
    for (const auto& [hid, marker] : m_WarehouseMarkers)
        if (const CHandle* warehouse = LivingOf(m_GameEngine, hid);
            h == -1 && warehouse != nullptr && warehouse->GetGameIsland() != nullptr && CityNameOf(*warehouse) == text)
            h = hid;
    // The fourth value is where OnDrop puts the waypoint whose modifier was dragged. A stop chosen
    // in the selector has none and sends -1.
    PostCommand(m_GameEngine, 0x70000021, {LocalPlayer(), m_SelectedRouteID, -1, -1, h});
    return 1;
}

// A right click on a warehouse marker removes that warehouse's stop from the selected route. The
// visit shown on the marker goes into the search, so the stop looked for is the one the player
// sees there.
int32 CStrategyMapWrapper::OnStrategymapDynwarehouseRclick(int32 h, const CGUIEventContext& /*context*/)
{
    CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(m_SelectedRouteID) : nullptr;
    const auto marker = m_WarehouseMarkers.find(h);
    if (route == nullptr || marker == m_WarehouseMarkers.end())
        return 1;
    const CTradeRouteWaypoint* stop = route->FindWaypointByTarget(h, marker->second.m_ShownVisit, true);
    // The stop must still resolve to the clicked warehouse. One that now leads to another
    // warehouse, or to none, is left alone.
    if (stop != nullptr && ResolveStopWarehouse(*stop) == h)
        PostCommand(m_GameEngine, 0x70000026, {LocalPlayer(), m_SelectedRouteID, stop->m_id});
    return 1;
}

// Sends nothing itself. Each press replaces the pair stored before it, and OnDrop sets both back
// to -1.
int32 CStrategyMapWrapper::OnStrategymapLinemodifierLdown(int32 r, int32 w, const CGUIEventContext& /*context*/)
{
    // The drag that follows ends in the drop, which reads both.
    m_PressedModifierRouteID = r;
    m_PressedModifierWaypointID = w;
    return 1;
}

// Uses the same removal command as a stop. The route comes from the clicked modifier and not from
// the selection.
int32 CStrategyMapWrapper::OnStrategymapLinemodifierRclick(int32 r, int32 w, const CGUIEventContext& /*context*/)
{
    PostCommand(m_GameEngine, 0x70000026, {LocalPlayer(), r, w});
    return 1;
}

int32 CStrategyMapWrapper::OnChangeWaypointWarehouse(int32, int32, const CZQString&, const CGUIEventContext&) { return 1; }

// --- Highlights and the panel ---------------------------------------------------------------

int32 CStrategyMapWrapper::OnHighlightWaypointPanel(int32 keep, int32 /*ignored*/, const CGUIEventContext& /*context*/)
{
    // A keep of 1 only refreshes the entry being edited. Any other value also ends the edit,
    // starts the scroll back and hides the overlay. Nothing happens while the map is not visible.
    const CGUIWnd* frame = Find(m_Strategymap.GetName());
    if (m_TradeRouteManager == nullptr || frame == nullptr || !frame->IsVisible(true))
        return 1;
    const CTradeRoute* route = SelectedRoute();
    std::vector<int32> stops;
    if (route != nullptr)
        route->GetStopWaypointIDs(stops);
    // The route may have changed or lost stops since the index was stored, so the index is checked
    // against the present list. Without a route the list is empty and the refresh is skipped.
    if (m_EditWaypointPanelIndex >= 0 && m_EditWaypointPanelIndex < static_cast<int32>(stops.size())) {
        // Copied because the member is reset before the entry is refreshed, and the refresh still
        // needs the old index.
        const int32 index = m_EditWaypointPanelIndex;
        if (keep != 1)
            m_EditWaypointPanelIndex = -1;
        UpdateStopEntry(index, -1);
    }
    if (keep == 1)
        return 1;
    // Target, start offset and start time belong together: the scroll goes from the present offset
    // to 0, 0, timed from now. The offset itself does not change in this call.
    m_ScrollTarget = SStrategyMapPoint{0, 0};
    m_ScrollStart = m_ScrollOffset;
    m_ScrollStartTime = static_cast<int32>(CTimer::Instance().GetTime());
    m_StrategymapOverlay->SetVisible(false, true, false);
    return 1;
}

// Only the selected route's stop numbers are refreshed; a change to another route is ignored.
int32 CStrategyMapWrapper::OnUpdateTraderouteIndices(int32 r, const CGUIEventContext& /*context*/)
{
    if (r == m_SelectedRouteID)
        UpdateStopNumberTexts(r);
    return 1;
}

// Follows the pointer through the rows of the ship selector. It visits all ship markers, not only
// the match, so the ship of the row left behind is turned off in the same pass. Ships that share a
// name light up together.
int32 CStrategyMapWrapper::OnHighlightDynship(const CGUIEventContext& /*context*/)
{
    const CGUIWndComboBox* selector = m_StrategymapNewshipButton.Get();
    const CZQStringW text = selector != nullptr ? selector->GetHoveredItemText() : CZQStringW();
    CGUISequenceManager* sequences = CGUICore::GetInstance() != nullptr ? &CGUICore::GetInstance()->GetSequenceManager() : nullptr;
    constexpr const char* kHighlight = "data/config/gui/sequences/strategymap_highlight.xml";
    for (const auto& [hid, marker] : m_ShipMarkers) {
        CHandle* ship = LivingOf(m_GameEngine, hid);
        // The ShipOf test also catches a null ship, so it must stay ahead of the read of
        // m_PlayerID.
        if (ShipOf(ship) == nullptr || ship->m_PlayerID != LocalPlayer())
            continue;
        const bool named = ship->GetHandleName() == text;
        // Done before the check of the sequences, so the marker's context window follows the
        // hovered row even without a GUI core.
        Show(marker.m_ContextName, named);
        if (sequences == nullptr)
            continue;
        if (named)
            sequences->StartSequence(kHighlight, "OnMouseEnter", marker.m_HighlightName.GetString(), false);
        else if (sequences->HasSequences(marker.m_HighlightName.GetString()))
            sequences->StartSequence(kHighlight, "OnMouseExit", marker.m_HighlightName.GetString(), false);
    }
    return 1;
}

// The counterpart of OnHighlightDynship for the stop selector. Each warehouse is switched on or
// off by its city name, so the one highlighted before goes dark in the same pass.
int32 CStrategyMapWrapper::OnHighlightDynwarehouse(const CGUIEventContext& /*context*/)
{
    const CGUIWndComboBox* selector = m_StrategymapNewwaypointButton.Get();
    const CZQStringW text = selector != nullptr ? selector->GetHoveredItemText() : CZQStringW();
    for (const auto& [hid, marker] : m_WarehouseMarkers) {
        const CHandle* warehouse = LivingOf(m_GameEngine, hid);
        // Without an island the city name would be empty and would equal the empty text used when
        // there is no selector.
        if (warehouse == nullptr || warehouse->GetGameIsland() == nullptr)
            continue;
        const bool named = CityNameOf(*warehouse) == text;
        if (named)
            if (CGUIWnd* button = Find(marker.m_ButtonName))
                if (CToolTipManager* tips = CToolTipManager::GetInstance())
                    tips->ShowWindowToolTip(button, -1);
        HighlightWarehouseMarker(hid, named);
    }
    return 1;
}

// --- Selectors -------------------------------------------------------------------------------

namespace
{

// The rows anew with the remembered selection kept.
template <class Rows>
void RefillSelector(CGUIWndComboBox* selector, Rows&& rows)
{
    // The selection is a row number and is read before the rows are cleared. The same number is
    // set again once the callback has filled the list.
    if (selector == nullptr)
        return;
    const int32 selection = selector->GetSelection();
    if (CGUIWndListbox* list = selector->GetListbox())
        list->ClearRows();
    // The callback runs within this call, so it may safely use the caller's locals and this.
    rows(*selector);
    selector->SetSelection(selection);
}

} // namespace

// Offers the local player's living ships that have no army property and are not on the selected
// route. Ships on other routes stay in the list; choosing one leads to the question in
// OnAddTraderouteShip.
int32 CStrategyMapWrapper::OnUpdateTraderouteShipnames(const CGUIEventContext& /*context*/)
{
    RefillSelector(m_StrategymapNewshipButton.Get(), [this](CGUIWndComboBox& selector) {
        // Counts only the rows added. A skipped ship must not advance it, or the tool tips would
        // land on the wrong rows.
        int32 row = 0;
        for (const auto& [hid, marker] : m_ShipMarkers) {
            CHandle* object = LivingOf(m_GameEngine, hid);
            const CPropertyShip* ship = ShipOf(object);
            if (ship == nullptr || object->m_PlayerID != LocalPlayer() || object->HasProperty(PROPERTYTYPE_ARMY) ||
                ship->m_tradeRouteID == m_SelectedRouteID)
                continue;
            // OnPreAddTraderouteShip and OnHighlightDynship find the ship again by this text, so
            // all three must use GetHandleName.
            selector.AddItem(object->GetHandleName(), 0);
            selector.SetItemToolTip(row++, RowToolTip(kShipRowToolTipText, hid, *object));
        }
    });
    return 1;
}

// Lists the city names of the living warehouses on the map. Only buildings of CATEGORY_KONTOR get
// a row.
int32 CStrategyMapWrapper::OnUpdateTraderouteCitynames(const CGUIEventContext& /*context*/)
{
    RefillSelector(m_StrategymapNewwaypointButton.Get(), [this](CGUIWndComboBox& selector) {
        int32 row = 0;
        for (const auto& [hid, marker] : m_WarehouseMarkers) {
            const CHandle* warehouse = LivingOf(m_GameEngine, hid);
            // Each lookup passes null on to the next, so a missing object, missing data or missing
            // building data all end in the one test below.
            const CPropertyDataContainer* data = warehouse != nullptr ? warehouse->GetPropertyData() : nullptr;
            const CPropertyDataBuilding* building = data != nullptr ? data->GetBuilding() : nullptr;
            if (building == nullptr || building->GetBuildingType() != CIsland::CATEGORY_KONTOR)
                continue;
            // OnCreateTraderouteWaypoint and OnHighlightDynwarehouse compare their text with
            // CityNameOf, so the rows must be built from the same function.
            selector.AddItem(CityNameOf(*warehouse), 0);
            selector.SetItemToolTip(row++, RowToolTip(kStopRowToolTipText, hid, *warehouse));
        }
    });
    return 1;
}
