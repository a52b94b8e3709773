// The trade-route panel beside the strategy map: one route entry per route
// of the local player (header button with the name, delete button, name
// field), the selection of a route with its stop and ship panels and its
// line, and the translation of panel positions into route, stop and ship
// ids for the handlers. Entries are made from templates on demand, found by
// name, and only hidden when surplus.

#include "menus/strategymap/StrategyMapWindows.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/TradeRouteManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/text/Editfield.h"

using namespace StrategyMapWindows;

namespace
{

// Keeps the route entries in step with the local player's route list and turns clicks on them into
// game commands. Entries are addressed by list position, while commands and selection use route
// ids, so handlers convert through GetRouteIDAt and its siblings before they act. Handlers that
// change a route only post a command; ApplyRouteCreated and ApplyRouteDeleted bring the panel up
// to date with the manager's list. SelectRoute owns the change of m_SelectedRouteID, which the
// stop, ship and ware slot code reads as the current route.
const char* const kHeaderButton = "HEADER_BUTTON";

} // namespace

// Names and handler arguments are all built from the position n, never from a route id, so an
// entry can serve another route once the list shifts. The count is raised last because it is also
// the index of the entry being built.
void CStrategyMapWrapper::CreateRouteEntry()
{
    const int32 n = m_RouteEntityCount;
    const CZQString entryName = EntryName("", n);
    CGUIWnd* entry = AppendEntry("TRADEROUTE_ENTITY", entryName, m_StrategymapTraderoutesBox.Get());
    const CZQString index = Number(n);
    CGUIWndButton* remove =
        Elements().CreateButton("TRADEROUTE_DELETEBUTTON", EntryName("HEADER_DEL_BUTTON", n).GetString(), entry);
    Bind(remove, "OnLeftClick", "DELETE_TRADEROUTE", index);
    CGUIWndButton* header = Elements().CreateButton("TRADEROUTE_HALF_BUTTON", EntryName(kHeaderButton, n).GetString(), entry);
    CZQString show;
    // The values are route id, keep flag and position. The third entry sends "-1; 0; 2", and
    // OnShowTraderoute, finding the id negative, looks up the route at position 2.
    show.Format("-1; 0; %d", n);
    Bind(header, "OnLeftClick", "SHOW_TRADEROUTE", show);
    Bind(header, "OnMouseEnterIncludingChildren", "HIGHLIGHT_TRADEROUTE", index);
    // Position -1 resolves to route id -1 in GetRouteIDAt, so leaving the header clears the
    // highlighted route.
    Bind(header, "OnMouseExitIncludingChildren", "HIGHLIGHT_TRADEROUTE", CZQString("-1"));
    const CZQString editName = EntryName("HEADER_NAME_EDIT", n);
    if (CGUIWndEditfield* edit = Elements().CreateEditfield("TRADEROUTE_NAME_EDIT", editName.GetString(), entry)) {
        // One handler, two actions in order: rename, then end the editing.
        auto* handler = new CGUIEventHandler("OnKeyboardFocusLost");
        CZQString rename;
        rename.Format("%d;%s", n, editName.GetString());
        handler->AddMessage("RENAME_TRADEROUTE", rename.GetString());
        CZQString end;
        end.Format("%d;0", n);
        handler->AddMessage("EDIT_TRADEROUTE_NAME", end.GetString());
        edit->AddEventHandler(handler);
    }
    ++m_RouteEntityCount;
}

// Brings one entry in line with the list, whether its position is in use or not. A position past
// the end hides its entry, and a null manager or negative position does nothing.
void CStrategyMapWrapper::RefreshRouteEntryAt(int32 i)
{
    if (m_TradeRouteManager == nullptr || i < 0)
        return;
    const std::vector<CTradeRoute> routes = m_TradeRouteManager->m_TradeRoutes;
    const int32 count = static_cast<int32>(routes.size());
    int32 r = -1;
    const bool shown = i < count;
    if (shown) {
        r = routes[static_cast<size_t>(i)].m_id;
        // Entries must exist without gaps up to the route count, so this fills up to count and not
        // just to i. With 2 entries and 5 routes, entries 2, 3 and 4 are made.
        while (m_RouteEntityCount < count)
            CreateRouteEntry();
    }
    Show(EntryName("", i), shown);
    const CTradeRoute* route = shown ? m_TradeRouteManager->FindRoute(r) : nullptr;
    // A hidden entry leaves here with its old name and toggle state, which are rewritten when it
    // is shown again.
    if (route == nullptr)
        return;
    if (auto* header = FindAs<CGUIWndButton>(EntryName(kHeaderButton, i))) {
        header->GetTextElement().SetText(route->m_Name, false);
        header->SetToggled(r == m_SelectedRouteID, false);
    }
}

// Selects r or ends its selection, and updates everything that depends on it. Until the end
// m_SelectedRouteID still holds the previous route, which the steps in between need to clear that
// route's button and stop numbers.
void CStrategyMapWrapper::SelectRoute(int32 r, bool keep, bool deselect)
{
    if (m_TradeRouteManager == nullptr)
        return;
    const int32 i = GetRoutePanelIndex(r);
    // With route 5 selected, r = 5 without keep turns the selection off and with keep leaves it
    // on; deselect turns it off in either case. Any other r without deselect is selected.
    const bool select = !((r == m_SelectedRouteID && !keep) || deselect);
    if (auto* header = FindAs<CGUIWndButton>(EntryName(kHeaderButton, i)))
        header->SetToggled(select, false);
    if (m_SelectedRouteID != -1 && m_SelectedRouteID != r)
        if (auto* previous = FindAs<CGUIWndButton>(EntryName(kHeaderButton, GetRoutePanelIndex(m_SelectedRouteID))))
            previous->SetToggled(false, false);
    m_StrategymapWaypointPanel->SetVisible(select, true, false);
    m_StrategymapShipPanel->SetVisible(select, true, false);
    if (select)
        RefreshRoutePanel(r);
    // The old route's numbers go first. If r is the route already selected, the reverse order
    // would wipe the numbers just set.
    UpdateWarehouseStopNumbers(m_SelectedRouteID, false);
    UpdateWarehouseStopNumbers(r, select);
    ShowRouteLines(r);
    if (select) {
        m_SelectedRouteID = r;
        ClampWarehouseVisits(r);
        UpdateWarehouseWareSlots();
    } else {
        m_SelectedRouteID = -1;
    }
}

// The entry has to be refreshed first, since that creates it when needed and the later steps find
// it by name. Passing keep stops SelectRoute from toggling the route off if it is already
// selected.
void CStrategyMapWrapper::ApplyRouteCreated(int32 r)
{
    const int32 i = GetRoutePanelIndex(r);
    RefreshRouteEntryAt(i);
    SelectRoute(r, true, false);
    if (CGUIWnd* entry = Find(EntryName("", i)))
        entry->ScrollIntoView();
}

// k is the position the route had, and the manager's list is expected to be without it already, so
// the entries from k on take over their successors' routes.
void CStrategyMapWrapper::ApplyRouteDeleted(int32 k, int32 r)
{
    if (m_TradeRouteManager != nullptr) {
        const int32 count = m_TradeRouteManager->GetRouteCount();
        // The bound is inclusive to reach the one entry now surplus. Deleting position 1 of 4
        // leaves a count of 3: entries 1 and 2 are rewritten and entry 3 is hidden.
        for (int32 j = k; j <= count; ++j)
            RefreshRouteEntryAt(j);
    }
    if (r == m_SelectedRouteID) {
        SelectRoute(r, false, true);
        UpdateWarehouseStopNumbers(r, false);
    }
    RemoveRouteLine(r);
    // SelectRoute returns early without a manager and leaves the id as it was; this clears it in
    // that case too.
    if (r == m_SelectedRouteID)
        m_SelectedRouteID = -1;
}

void CStrategyMapWrapper::RefreshRouteEntry(int32 r) { RefreshRouteEntryAt(GetRoutePanelIndex(r)); }

int32 CStrategyMapWrapper::GetRoutePanelIndex(int32 routeId) const
{
    return m_TradeRouteManager != nullptr ? m_TradeRouteManager->GetRouteIndex(routeId) : -1;
}

// The inverse of GetRoutePanelIndex. Any position outside the list gives -1, which callers treat
// as no route.
int32 CStrategyMapWrapper::GetRouteIDAt(int32 panelIndex) const
{
    if (m_TradeRouteManager == nullptr || panelIndex < 0 || panelIndex >= m_TradeRouteManager->GetRouteCount())
        return -1;
    return m_TradeRouteManager->m_TradeRoutes[static_cast<size_t>(panelIndex)].m_id;
}

// A stop's row number counts within the list that GetStopWaypointIDs fills, so it must be
// converted here before it is used as a waypoint id.
int32 CStrategyMapWrapper::GetStopWaypointIDAt(int32 routeId, int32 stopIndex) const
{
    const CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(routeId) : nullptr;
    if (route == nullptr || stopIndex < 0)
        return -1;
    std::vector<int32> stops;
    route->GetStopWaypointIDs(stops);
    return stopIndex < static_cast<int32>(stops.size()) ? stops[static_cast<size_t>(stopIndex)] : -1;
}

int32 CStrategyMapWrapper::GetShipHIDAt(int32 routeId, int32 shipIndex) const
{
    const CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(routeId) : nullptr;
    if (route == nullptr || shipIndex < 0 || shipIndex >= static_cast<int32>(route->m_Ships.size()))
        return -1;
    return route->m_Ships[static_cast<size_t>(shipIndex)];
}

int32 CStrategyMapWrapper::GetShipPanelIndex(int32 routeId, int32 shipHID) const
{
    const CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(routeId) : nullptr;
    return route != nullptr ? route->GetShipIndex(shipHID) : -1;
}

void CStrategyMapWrapper::RebuildPanel()
{
    if (m_TradeRouteManager == nullptr)
        return;
    // The count is read anew after each step.
    for (int32 i = 0; i < m_TradeRouteManager->GetRouteCount(); ++i) {
        RefreshRouteEntryAt(i);
        BuildRouteLine(GetRouteIDAt(i));
    }
    RefreshRoutePanel(m_SelectedRouteID);
    ShowRouteLines(m_SelectedRouteID);
    UpdateStopNumberTexts(m_SelectedRouteID);
}

// --- The panel's handlers ---------------------------------------------------------------------

CHandle* StrategyMapWindows::ObjectOf(CGameEngine* engine, int32 hid)
{
    // Both -1 and 0 stand for no object, so neither reaches the handle lookup.
    if (hid == -1 || hid == 0 || engine == nullptr || engine->GetWorldManager() == nullptr)
        return nullptr;
    return GetHandleByHID(hid, engine->GetWorldManager());
}

// Packs a command as id, argument count and arguments: deleting route 7 for player 0 becomes
// {0x70000024, 2, 0, 7}. Without an engine or control link the command is dropped silently.
void StrategyMapWindows::PostCommand(CGameEngine* engine, int32 id, std::vector<int32> arguments)
{
    if (engine == nullptr)
        return;
    if (IMainControlLink* link = engine->GetMainControlLink()) {
        std::vector<int32> record{id, static_cast<int32>(arguments.size())};
        record.insert(record.end(), arguments.begin(), arguments.end());
        link->PostGameCommand(record);
    }
}

int32 CStrategyMapWrapper::OnShowTraderoute(int32 r, int32 keep, int32 i, const CGUIEventContext& context)
{
    if (r < 0 && i >= 0 && m_TradeRouteManager != nullptr)
        r = GetRouteIDAt(i);
    if (r < 0)
        return 1;
    // A click on the route already selected starts editing its name, so such a click never reaches
    // the toggling in SelectRoute. Past this point r differs from the selection and is selected
    // whatever keep says.
    if (r == m_SelectedRouteID)
        return OnEditTraderouteName(i, 1, context);
    SelectRoute(r, keep == 1, false);
    return 1;
}

int32 CStrategyMapWrapper::OnDeleteTraderoute(int32 i, const CGUIEventContext& /*context*/)
{
    const int32 r = GetRouteIDAt(i);
    if (r != -1)
        PostCommand(m_GameEngine, 0x70000024, {LocalPlayer(), r});
    return 1;
}

int32 CStrategyMapWrapper::OnHighlightTraderoute(int32 i, const CGUIEventContext& /*context*/)
{
    const int32 r = GetRouteIDAt(i);
    ShowRouteLines(r);
    m_HighlightedRouteID = r;
    return 1;
}

int32 CStrategyMapWrapper::OnStrategymapDynwarehouseLclick(int32 hid, const CGUIEventContext& /*context*/)
{
    // Without a selected route the click makes a new route with this stop.
    PostCommand(m_GameEngine, 0x70000021, {LocalPlayer(), m_SelectedRouteID, -1, -1, hid});
    return 1;
}

int32 CStrategyMapWrapper::OnDeleteTraderouteWaypoint(int32 i, const CGUIEventContext& /*context*/)
{
    const int32 w = GetStopWaypointIDAt(m_SelectedRouteID, i);
    if (w != -1)
        PostCommand(m_GameEngine, 0x70000026, {LocalPlayer(), m_SelectedRouteID, w});
    return 1;
}

// Prepares a new ware slot at stop i of the selected route. No command is sent yet; the m_Edit
// fields remember the target until OnSelectTraderouteWare sends the chosen ware.
int32 CStrategyMapWrapper::OnAddWaypointWareslot(int32 positive, int32 i, const CGUIEventContext& /*context*/)
{
    m_IsPositiveAmount = positive == 1;
    CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(m_SelectedRouteID) : nullptr;
    const int32 w = GetStopWaypointIDAt(m_SelectedRouteID, i);
    if (route == nullptr || w < 0)
        return 1;
    CTradeRouteWaypoint* stop = route->FindWaypoint(w);
    if (stop == nullptr)
        return 1;
    int32 freeSlot = -1;
    // Takes the first free slot. If all are taken the index stays -1, which
    // OnUpdateWareAmountSlider rejects.
    for (int32 s = 0; s < CTradeRouteWaypoint::kSlotCount && freeSlot == -1; ++s)
        if (CTradeRouteWaypoint::IsFreeSlot(stop->m_ware[static_cast<size_t>(s)]))
            freeSlot = s;
    m_EditWaypointID = w;
    m_EditRouteID = m_SelectedRouteID;
    m_EditSlotIndex = freeSlot;
    m_EditWaypointPanelIndex = i;
    m_IsNewWareSlot = true;
    ShowStopTradeMenus(*stop, false);
    const int32 hid = ResolveStopWarehouse(*stop);
    ShowStopOnWarehouseMarker(*route, w, hid, route->CountVisits(hid, true) - 1);
    return 1;
}

void CStrategyMapWrapper::ShowStopOnWarehouseMarker(const CTradeRoute& route, int32 waypointId, int32 hid, int32 visit)
{
    const auto found = m_WarehouseMarkers.find(hid);
    if (found == m_WarehouseMarkers.end())
        return;
    found->second.m_ShownVisit = visit;
    UpdateWarehouseWareSlots();
    // Stop indices start at 0 and the label at 1, so the first stop reads "1".
    GetGUIElementMap()
        .GetElementOrDummy<CGUIWndLabel>(Name("%sDYNWAREHOUSE_HIGHLIGHT_NUMBER_%d", hid))
        ->SetTextA(Number(route.GetStopIndex(waypointId) + 1), false);
}
