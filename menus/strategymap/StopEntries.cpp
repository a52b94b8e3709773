// The stop panel of the selected route: one entry per stop with its number,
// owner colour, city name, the six ware slots with their signed amounts and,
// at another party's stop, the trade's balance in money; and the operations
// the ware amount pop-up uses for a stop (the trade menus beside the map,
// the amount colour, the pop-up's tool tips).

#include "menus/strategymap/StrategyMapWindows.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/PricePair.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndSlider.h"
#include "engine/services/Timer.h"
#include "menus/info/UnitSuffixText.h"

#include <algorithm>
#include <cmath>

using namespace StrategyMapWindows;

namespace
{

// Shows the stops of the selected route as pooled entries and keeps them in step with the route.
// The Apply methods receive a change, pick the stop indices it affects and pass them to
// UpdateStopEntry, which creates or hides entries and hands each ware slot to UpdateStopWareSlot;
// they then refresh the line or the warehouse markers where needed. In a slot, trade type -1
// brings goods aboard and the opposite sign gives them away, so displayed amounts reverse that
// sign. The remaining methods serve the ware amount pop-up and depend on the stop being edited and
// on m_IsPositiveAmount.
constexpr int32 kMaxPlayers = 30;

CZQString SlotName(const char* part, int32 n, int32 s)
{
    CZQString name;
    name.Format("%s%s%d_%d", CStrategyMapWrapper::kPrefix, part, n, s);
    return name;
}

// A slot needs both a trade direction and a ware; with either at 0 it counts as free.
bool IsInUse(const STradeSlot& slot) { return slot.m_tradeType != 0 && slot.m_productType != 0; }

// The suffix text before a signed amount: kind 3 from 0 up, kind 1 below.
CZQStringW SignedAmountText(int32 value)
{
    CZQStringW suffix;
    SelectUnitSuffixText(suffix, value >= 0, 3, 1);
    CZQStringW text;
    // The plus flag prints the sign for positive values and zero too: 5 becomes +5 and 0 becomes
    // +0.
    text.Format(u"%s%+d", suffix.GetString(), value);
    return text;
}

bool GuidanceWareBitSet()
{
    const CActivationManager* activation = CActivationManager::GetInstance();
    return activation != nullptr && activation->m_strategyMapActivations.test(3);
}

// Null until the balancing data exists, so each caller tests the result.
const StrategymapSettings* Settings()
{
    return g_pGUIBalancing != nullptr ? &g_pGUIBalancing->GetStrategymapSettings() : nullptr;
}

} // namespace

// Appends one entry with its six ware slots under the next index. The buttons are bound here once
// with that index; later updates change what the entry shows, not what its buttons send.
void CStrategyMapWrapper::CreateStopEntry()
{
    // The index goes into window names and event parameters, and the count rises at the very end,
    // so the whole entry is built with one number.
    const int32 n = m_WaypointEntityCount;
    const CZQString entryName = EntryName("WAYPOINTENTITY", n);
    CGUIWnd* entry = AppendEntry("TRADEROUTE_WAYPOINTENTITY", entryName, m_StrategymapWaypointsBox.Get());
    Bind(entry, "OnRender", "FITSIZETOCHILDREN", CZQString("VERTICAL"));
    auto label = [n](const char* templ, const char* part, CGUIWnd* parent) {
        return Elements().CreateLabel(templ, EntryName(part, n).GetString(), parent);
    };
    label("TRADEROUTE_WAYPOINTICON", "WAYPOINT_ICON", entry);
    // The selection background starts hidden; UpdateStopEntry shows it while a new ware slot of
    // this stop is being edited.
    if (CGUIWndLabel* select = label("TRADEROUTE_WAYPOINT_SELECT_BACKGROUND", "WAYPOINT_SELECT_BG", entry))
        select->SetVisible(false, true, false);
    CGUIWndLabel* transaction = label("TRADEROUTE_WAYPOINT_TRANSACTION_HISTORY_BG", "WAYPOINT_TRANSACTION_BG", entry);
    label("TRADEROUTE_WAYPOINT_TRANSACTION_HISTORY", "WAYPOINT_TRANSACTION", transaction);
    CGUIWndLabel* indexBackground = label("TRADEROUTE_WAYPOINT_INDEX_BG", "WAYPOINT_INDEX_BG", entry);
    label("TRADEROUTE_WAYPOINT_INDEX_NUMBER", "WAYPOINT_INDEX_NUMBER", indexBackground);
    label("TRADEROUTE_WAYPOINT_INDEX_FRAME", "WAYPOINT_INDEX_FRAME", indexBackground);
    CGUIWndLabel* header = label("TRADEROUTE_WAYPOINT_HEADER", "WAYPOINT_HEADER", entry);
    const CZQString index = Number(n);
    Bind(Elements().CreateButton("TRADEROUTE_WAYPOINT_DELETEBUTTON", EntryName("WAYPOINT_DELETEBUTTON", n).GetString(),
                                 header),
         "OnLeftClick", "DELETE_TRADEROUTE_WAYPOINT", index);
    CGUIWndButton* stopButton =
        Elements().CreateButton("TRADEROUTE_WAYPOINT_HALF_BTN", EntryName("WAYPOINT_BUTTON", n).GetString(), header);
    label("TRADEROUTE_WAYPOINT_NAME", "WAYPOINT_NAME", stopButton);
    CGUIWndBoxLayout* wares =
        Elements().CreateBoxLayout("TRADEROUTE_WAYPOINT_WARESBOX", EntryName("WAYPOINT_WARESBOX", n).GetString(), entry);
    Bind(wares, "OnRender", "FITSIZETOCHILDREN", CZQString("VERTICAL"));
    for (int32 s = 0; s < CTradeRouteWaypoint::kSlotCount; ++s) {
        CGUIWndButton* ware = Elements().CreateButton("TRADEROUTE_WAYPOINT_WARE", SlotName("WAYPOINT_WARE", n, s).GetString(),
                                                      wares);
        if (ware != nullptr)
            ware->SetZOrder(s, true);
        CZQString slot;
        // Both clicks send the stop index first and the slot second: slot 4 of the third stop
        // sends 2; 4.
        slot.Format("%d; %d", n, s);
        Bind(ware, "OnLeftClick", "SELECT_WAYPOINT_WARESLOT", slot);
        Bind(ware, "OnRightClick", "REMOVE_WAYPOINT_WARESLOT", slot);
        Elements().CreateLabel("TRADEROUTE_WAYPOINT_WAREAMOUNT", SlotName("WAYPOINT_WARE_AMOUNT", n, s).GetString(), ware);
    }
    CGUIWndLabel* addPanel = label("TRADEROUTE_ADD_WARE_PANEL", "ADD_WARE_PANEL", wares);
    CZQString plus;
    // Here the direction comes first and the stop index second: for the third stop, plus sends 1;
    // 2 and minus sends 0; 2.
    plus.Format("1; %d", n);
    Bind(Elements().CreateButton("TRADEROUTE_ADD_WARE_PLUS", EntryName("ADD_WARE_PLUS", n).GetString(), addPanel),
         "OnLeftClick", "ADD_WAYPOINT_WARESLOT", plus);
    CZQString minus;
    minus.Format("0; %d", n);
    Bind(Elements().CreateButton("TRADEROUTE_ADD_WARE_MINUS", EntryName("ADD_WARE_MINUS", n).GetString(), addPanel),
         "OnLeftClick", "ADD_WAYPOINT_WARESLOT", minus);
    if (CGUIWndLabel* none = label("TRADEROUTE_NO_WARES_PANEL", "NO_WARES_PANEL", wares))
        none->SetVisible(GuidanceWareBitSet(), true, false);
    ++m_WaypointEntityCount;
}

// Refreshes entry n for route r, where -1 means the selected route. A negative n is ignored, so an
// index lookup that found nothing can be passed straight in.
void CStrategyMapWrapper::UpdateStopEntry(int32 n, int32 r)
{
    if (m_TradeRouteManager == nullptr || n < 0)
        return;
    if (r == -1)
        r = m_SelectedRouteID;
    CTradeRoute* route = m_TradeRouteManager->FindRoute(r);
    bool shown = false;
    int32 w = -1;
    if (route != nullptr) {
        std::vector<int32> stops;
        route->GetStopWaypointIDs(stops);
        const int32 count = static_cast<int32>(stops.size());
        if (n < count) {
            w = stops[static_cast<size_t>(n)];
            // Makes entries for the whole route at once, so later indices find theirs ready.
            while (m_WaypointEntityCount < count)
                CreateStopEntry();
            shown = true;
        }
    }
    // Hides the entry when the route is unknown or n lies past its last stop. Beyond the return
    // below, route is known to be set and w to be valid.
    Show(EntryName("WAYPOINTENTITY", n), shown);
    if (!shown)
        return;
    const CTradeRouteWaypoint* stop = route->FindWaypoint(w);
    if (stop == nullptr)
        return;
    const int32 local = LocalPlayer();
    const int32 owner = stop->m_kontorID.playerID;
    // Decides the layout of the ware box, the trade balance and the icon: a stop of another party
    // trades for money, an own stop just moves goods.
    const bool foreign = owner != local;
    const StrategymapSettings* settings = Settings();

    Show(EntryName("WAYPOINT_TRANSACTION_BG", n), foreign);
    ApplyTemplateOnChange(Find(EntryName("WAYPOINT_WARESBOX", n)),
                          foreign ? "TRADEROUTE_FOREIGN_WAYPOINT_WARESBOX" : "TRADEROUTE_WAYPOINT_WARESBOX");
    if (foreign) {
        CPricePair sum;
        const CIntermediatePrices* prices = m_GameEngine != nullptr ? m_GameEngine->GetIntermediatePrices() : nullptr;
        for (const STradeSlot& slot : stop->m_ware) {
            if (prices == nullptr || slot.m_tradeType == 0)
                continue;
            // The last argument picks the price by direction: true when the ship takes the ware.
            const CPricePair price = ComputeWarePrice(slot.m_productType, *prices, local, owner, slot.m_tradeType == -1);
            // The trade type gives the sign, so purchases count as negative and sales as positive.
            // With prices worth 5 and 8 in gold, taking 10 of the first ware and giving 4 of the
            // second makes -50 + 32 = -18. Free slots and a missing price table add nothing.
            sum += ScalePricePair(ScalePricePair(price, slot.m_quantity), slot.m_tradeType);
        }
        const int32 v = PriceValueInGold(sum);
        CZQStringW suffix;
        SelectUnitSuffixText(suffix, v >= 0, 3, 1);
        const int32 icon = g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldTradeCostIcon : 0;
        CZQStringW text;
        text.Format(u"[AUTOSIZE_ICONGUID %d] %s%+d", icon, suffix.GetString(), v);
        if (auto* label = FindAs<CGUIWndLabel>(EntryName("WAYPOINT_TRANSACTION", n)))
            label->SetText(text, false);
    }
    // Sets the visibility of each ware button, which has to happen before the box is arranged and
    // measured further down.
    for (int32 s = 0; s < CTradeRouteWaypoint::kSlotCount; ++s)
        UpdateStopWareSlot(n, s, stop->m_ware[static_cast<size_t>(s)], r, stop);
    // Tests the last slot alone: once it is taken, the panel with the plus and minus buttons is
    // hidden.
    Show(EntryName("ADD_WARE_PANEL", n), !IsInUse(stop->m_ware[5]));
    // True for the one entry for which a new ware slot is being chosen. Any other refreshed entry
    // gets its plus and minus buttons released, so no stale selection remains on them.
    const bool editing = n == m_EditWaypointPanelIndex && m_IsNewWareSlot;
    if (!editing)
        for (const char* part : {"ADD_WARE_PLUS", "ADD_WARE_MINUS"})
            if (auto* button = FindAs<CGUIWndButton>(EntryName(part, n)))
                button->SetToggled(false, false);
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    // The name is asked for by the stop's owner, as an island can answer differently for each
    // player.
    if (const CIsland* island = world != nullptr ? world->GetIsland(stop->m_kontorID.islandID) : nullptr)
        if (auto* name = FindAs<CGUIWndLabel>(EntryName("WAYPOINT_NAME", n)))
            name->SetText(island->GetCityName(owner), false);
    if (auto* button = FindAs<CGUIWndButton>(EntryName("WAYPOINT_BUTTON", n)))
        button->SetToggled(editing, false);
    if (auto* number = FindAs<CGUIWndLabel>(EntryName("WAYPOINT_INDEX_NUMBER", n)))
        number->SetTextA(Number(n + 1), false);
    // The owner id is checked against 0 to 29 before it is used as a player index; outside that
    // range the frame colour and icon stay unchanged.
    if (const CPlayer* player = owner >= 0 && owner < kMaxPlayers && m_GameEngine != nullptr ? m_GameEngine->GetPlayer(owner)
                                                                                             : nullptr) {
        if (CGUIWnd* frame = Find(EntryName("WAYPOINT_INDEX_FRAME", n)))
            frame->SetColor(player->m_Color);
        if (auto* icon = FindAs<CGUIWndLabel>(EntryName("WAYPOINT_ICON", n))) {
            // Another party's stop shows the owner's profile picture. An own stop shows the load
            // icon for a kontor and the harbour master's office icon otherwise.
            if (foreign)
                icon->SetIconGUID(player->m_ProfileGUID);
            else if (settings != nullptr)
                icon->SetIconGUID(stop->m_kontorID.isKontor ? settings->m_WaypointLoadIcon
                                                            : settings->m_HarborMastersOfficeIcon);
        }
    }
    auto* wares = FindAs<CGUIWndBoxLayout>(EntryName("WAYPOINT_WARESBOX", n));
    if (wares != nullptr) {
        // The order matters: the box is arranged, then fitted to its children, and only then is
        // its lower edge read to stretch the selection background down to it. Reading it earlier
        // would give the height of the previous contents.
        wares->Arrange();
        wares->FitToChildren(1, 0, 0, 0, -1, -1, true);
    }
    if (CGUIWnd* select = Find(EntryName("WAYPOINT_SELECT_BG", n))) {
        select->SetVisible(editing, true, false);
        if (wares != nullptr) {
            const RECT own = select->GetRect(false);
            const RECT box = wares->GetRect(false);
            select->SetRect(own.left, own.top, own.right, box.bottom);
        }
    }
}

// Shows one ware slot or hides its button if the slot is free. A hidden button keeps its old icon,
// amount and tool tip until the slot is used again.
void CStrategyMapWrapper::UpdateStopWareSlot(int32 n, int32 s, const STradeSlot& ware, int32 routeId,
                                             const CTradeRouteWaypoint* stop)
{
    if (stop == nullptr || n < 0 || s < 0)
        return;
    auto* button = FindAs<CGUIWndButton>(SlotName("WAYPOINT_WARE", n, s));
    const bool used = IsInUse(ware);
    if (button != nullptr)
        button->SetVisible(used, true, false);
    if (!used || button == nullptr)
        return;
    button->SetIconGUID(GetWareGUID(ware.m_productType), false);
    // Reverses the stored sign so that the number is seen from the ship: quantity 20 with type -1
    // gives +20, with type 1 it gives -20.
    const int32 v = -(ware.m_quantity * ware.m_tradeType);
    if (auto* amount = FindAs<CGUIWndLabel>(SlotName("WAYPOINT_WARE_AMOUNT", n, s)))
        amount->SetText(SignedAmountText(v), false);
    // The setting is edited as a copy and must be set back on the button to take effect.
    CGUIToolTipSetting tip = button->GetToolTipSetting();
    // The five parameters of the tool tip's tags, in the order given.
    const int32 values[5] = {stop->m_kontorID.islandID, stop->m_kontorID.playerID, stop->m_id, routeId, s};
    std::copy(std::begin(values), std::end(values), tip.m_TextFormat.m_Unset2);
    button->SetToolTipSetting(tip);
    if (const StrategymapSettings* settings = Settings()) {
        const bool foreign = stop->m_kontorID.playerID != LocalPlayer();
        const bool takes = ware.m_tradeType == -1;
        // Taking goods is buying at a foreign stop and loading at an own one; giving them is
        // selling or unloading.
        const int32 text = foreign ? (takes ? settings->m_WaypointWareButtonBuyText : settings->m_WaypointWareButtonSellText)
                                   : (takes ? settings->m_WaypointWareButtonLoadText
                                            : settings->m_WaypointWareButtonUnloadText);
        button->SetStateToolTip(text, 0, 400);
    }
}

// Refreshes the panel after stop w of route r changed; w at -1 refreshes all stops. It does not
// hide entries past the last stop, which is the work of ApplyStopsRemoved.
void CStrategyMapWrapper::ApplyStopChanged(int32 w, int32 r)
{
    if (m_TradeRouteManager == nullptr)
        return;
    if (r == m_SelectedRouteID) {
        if (const CTradeRoute* route = m_TradeRouteManager->FindRoute(r)) {
            if (w == -1) {
                std::vector<int32> stops;
                route->GetStopWaypointIDs(stops);
                for (int32 n = 0; n < static_cast<int32>(stops.size()); ++n)
                    UpdateStopEntry(n, r);
            } else {
                UpdateStopEntry(route->GetStopIndex(w), -1);
            }
        }
        // A changed stop can move the legs and shift the numbers on the markers, so both are
        // redone for the selected route.
        BuildRouteLine(r);
        UpdateWarehouseStopNumbers(r, true);
    }
    // Reset for a change on any route, not just the selected one.
    m_StrategymapNewwaypointButton->SetSelection(-1);
}

// Closes the gap left in the panel by a stop removed at index k, then brings the markers and the
// line up to date.
void CStrategyMapWrapper::ApplyStopsRemoved(int32 r, int32 k)
{
    if (r != m_SelectedRouteID)
        return;
    if (const CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(r) : nullptr) {
        std::vector<int32> stops;
        route->GetStopWaypointIDs(stops);
        const int32 count = static_cast<int32>(stops.size());
        // Includes count in order to hide the entry that lost its stop. With the third of five
        // stops gone, k is 2 and count is 4: entries 2 and 3 are refilled and entry 4 is hidden.
        for (int32 n = std::max(k, 0); n <= count; ++n)
            UpdateStopEntry(n, r);
    }
    // Comes ahead of the marker refreshes, because a marker's stop number is looked up by the
    // visit it shows and fewer visits may now exist.
    ClampWarehouseVisits(r);
    UpdateWarehouseWareSlots();
    BuildRouteLine(r);
    UpdateWarehouseStopNumbers(r, true);
}

// Carries a change of slot s at stop w into the open pop-up, the hints, the markers and the stop's
// entry. For a route that is not selected, k stays -1 and just the warehouse markers are
// refreshed.
void CStrategyMapWrapper::ApplyWareSlotChanged(int32 s, int32 w, int32 r)
{
    if (m_TradeRouteManager == nullptr)
        return;
    int32 k = -1;
    const CTradeRoute* route = r == m_SelectedRouteID ? m_TradeRouteManager->FindRoute(r) : nullptr;
    if (route != nullptr) {
        k = route->GetStopIndex(w);
        const CTradeRouteWaypoint* stop = route->FindWaypoint(w);
        // The pop-up is written to only while it is visible and s is one of the six slots.
        if (stop != nullptr && s >= 0 && s <= 5 && m_PopupTraderouteWareModifier->IsVisible(true)) {
            const STradeSlot& slot = stop->m_ware[static_cast<size_t>(s)];
            // The same reversal as in UpdateStopWareSlot, so the pop-up and the panel show the
            // same number. Here it is written without the suffix text.
            const int32 v = -(slot.m_quantity * slot.m_tradeType);
            CZQString text;
            text.Format("%+d", v);
            m_TraderouteWareModifierAmount->SetTextA(text.GetString());
            if (const StrategymapSettings* settings = Settings())
                m_TraderouteWareModifierAmount->SetTextColor(
                    static_cast<uint32>(v >= 0 ? settings->m_Colors.m_GreenColor : settings->m_Colors.m_RedColor));
            // Set from the slot before the slider handler is called, together with the amount
            // text, so that the handler runs with the slot's current state.
            m_IsPositiveAmount = slot.m_tradeType == -1;
            OnUpdateWareAmountSlider(CGUIEventContext());
        }
        const bool hint = GuidanceWareBitSet();
        // The hint depends on the activation bit and not on the stop, hence one value for all
        // entries created so far.
        for (int32 n = 0; n < m_WaypointEntityCount; ++n)
            Show(EntryName("NO_WARES_PANEL", n), hint);
    }
    UpdateWarehouseWareSlots();
    if (k >= 0)
        UpdateStopEntry(k, -1);
}

// Brings the trade menus beside the map in line with the stop being edited and scrolls the map to
// it. With keep set, no menu is opened, those that are open are closed, and the method ends before
// the scroll.
void CStrategyMapWrapper::ShowStopTradeMenus(const CTradeRouteWaypoint& stop, bool keep)
{
    const int32 player = stop.m_kontorID.playerID;
    const bool own = player == LocalPlayer();
    const CPlayer* party =
        player >= 0 && player < kMaxPlayers && m_GameEngine != nullptr ? m_GameEngine->GetPlayer(player) : nullptr;
    // own, third and other exclude each other. A player that cannot be found counts as other.
    const bool third = !own && party != nullptr && party->m_Type == 3;
    const bool other = !own && !third;
    auto visible = [](const char* name) {
        const CGUIWnd* window = CGUICore::GetInstance() != nullptr ? GetGUIElementMap().FindWnd(name) : nullptr;
        return window != nullptr && window->IsVisible(true);
    };
    const bool waresShown = visible("POPUP_WARES_VIEW");
    const bool baseShown = visible("OBJECTMENU_NEUTRAL_BASE");
    const bool warehouseShown = visible("OBJECTMENU_CSP_WAREHOUSE");
    // An own stop, or a foreign one the ship gives goods to, uses the ware view; a foreign stop
    // the ship takes goods from uses one of the two menus below instead. A menu that is already
    // shown yields false here, so calling again for the same case closes it.
    const bool openWares = (!own && m_IsPositiveAmount) ? false : (!waresShown && !keep);
    const bool openBase = third && !baseShown && !keep && m_IsPositiveAmount;
    const bool openWarehouse = other && !warehouseShown && !keep && m_IsPositiveAmount;
    // The messages that open a menu carry this warehouse, which is resolved once for all of them.
    const int32 hid = ResolveStopWarehouse(stop);

    CGUICore* gui = CGUICore::GetInstance();
    auto post = [gui](const char* event, const CZQString& parameters) {
        if (gui != nullptr)
            gui->PostListenerMessage(CGUIListenerMessage(event, parameters.GetString()), CGUIEventContext());
    };
    // A message is posted only when the wanted state differs from the present one.
    if (openWares != waresShown) {
        CZQString mode("0; -1");
        // Away from an own stop the ware view opens only for a negative amount, so mode 5 belongs
        // to giving goods to another party and mode 3 to the own warehouse.
        if (openWares)
            mode.Format(m_IsPositiveAmount || own ? "3; %d" : "5; %d", hid);
        post("SET_WAREHOUSE_DISPLAY_MODE", mode);
        if (!openWares)
            post("SET_VISIBLE", CZQString("POPUP_WARES_VIEW; false"));
    }
    auto menuMode = [hid](bool open) {
        CZQString mode("0; 0");
        if (open)
            mode.Format("2; 1; %d", hid);
        return mode;
    };
    if (openBase != baseShown)
        post("SET_DISPLAY_MODE", menuMode(openBase));
    if (openWarehouse != warehouseShown)
        post("SET_CSP_WAREHOUSE_DISPLAY_MODE", menuMode(openWarehouse));
    // Everything below concerns the stop entry and the map view, which stay as they are when keep
    // is set.
    if (keep)
        return;
    UpdateStopEntry(m_EditWaypointPanelIndex, -1);
    CFixedVector3 position;
    stop.GetPosition(position);
    const SStrategyMapPoint point = WorldToMap(position.m_x, position.m_z);
    const RECT area = m_StrategymapPlaceholder->GetRect(false);
    // Half the size of the map area. Subtracting it from the stop's point brings the stop to the
    // middle: for a point at 900, 700 and an area of 800 by 600 the target is 500, 400.
    const SStrategyMapPoint centre{(area.right - area.left) / 2, (area.bottom - area.top) / 2};
    StartScroll(SStrategyMapPoint{point.x - centre.x, point.y - centre.y}, static_cast<int32>(CTimer::Instance().GetTime()));
    m_StrategymapOverlay->SetVisible(true, true, false);
}

// Blends from the default colour towards green for positive and red for negative amounts, reaching
// the full colour at the load limit.
uint32 CStrategyMapWrapper::AmountColour(int32 amount) const
{
    const StrategymapSettings* settings = Settings();
    const uint32 neutral = settings != nullptr ? static_cast<uint32>(settings->m_Colors.m_DefaultColor) : 0;
    const CActivationManager* activation = CActivationManager::GetInstance();
    const int32 limit = activation != nullptr ? activation->m_strategymapLoadAmount : 0;
    // Without a limit the mix would divide by zero: the neutral colour.
    if (settings == nullptr || limit <= 0)
        return neutral;
    // Clamping keeps the share below between 0 and 1; with a limit of 50, an amount of 80 counts
    // as 50.
    const int32 a = std::clamp(amount, -limit, limit);
    const uint32 target =
        static_cast<uint32>(a < 0 ? settings->m_Colors.m_RedColor : settings->m_Colors.m_GreenColor);
    // The divisor takes the sign of the amount, so the share is never negative: 20 of 50 and -20
    // of -50 both give 0.4.
    const float f = static_cast<float>(a) / static_cast<float>(a < 0 ? -limit : limit);
    uint32 colour = 0;
    // Each of the four bytes is blended on its own. At a share of 0.4, a target byte of 255 over a
    // neutral byte of 0 gives 102.
    for (int32 shift = 0; shift < 32; shift += 8) {
        const float mixed = f * static_cast<float>((target >> shift) & 0xFF) * 0.003921569f +
                            (1.0f - f) * static_cast<float>((neutral >> shift) & 0xFF) * 0.003921569f;
        // The factor is a rounded 1/255, so a full byte may come out a hair above 1. The cap keeps
        // the result within 255 and out of the neighbouring byte.
        const float channel = std::min(mixed, 1.0f);
        colour |= static_cast<uint32>(std::lround(channel * 255.0f)) << shift;
    }
    return colour;
}

// Sets the tool tips of the pop-up's slider, its icon and the slider named by m_SliderName to
// match the stop being edited. Without that stop or the settings, the old tips stay.
void CStrategyMapWrapper::SetWarePopupToolTips(bool keep)
{
    if (m_TradeRouteManager == nullptr)
        return;
    const CTradeRouteWaypoint* stop = m_TradeRouteManager->FindWaypoint(m_SelectedRouteID, m_EditWaypointID);
    const StrategymapSettings* settings = Settings();
    if (stop == nullptr || settings == nullptr)
        return;
    // With keep set, a negative amount leaves the tips alone while a positive one still updates
    // them.
    if (!m_IsPositiveAmount && keep)
        return;
    const bool foreign = stop->m_kontorID.playerID != LocalPlayer();
    // One row holds the texts for one kind of trade: for the pop-up's own slider, for the slider
    // found by name, and for the ware icon.
    struct SRow {
        int32 m_Popup;
        int32 m_Driven;
        int32 m_Icon;
    };
    const SRow rows[4] = {
        {settings->m_WareModifierSliderLoadText, settings->m_WarePopupSliderLoadText,
         settings->m_WareModifierWareButtonLoadText},
        {settings->m_WareModifierSliderUnloadText, settings->m_WarePopupSliderUnloadText,
         settings->m_WareModifierWareButtonUnloadText},
        {settings->m_WareModifierSliderBuyText, settings->m_WarePopupSliderBuyText,
         settings->m_WareModifierWareButtonBuyText},
        {settings->m_WareModifierSliderSellText, settings->m_WarePopupSliderSellText,
         settings->m_WareModifierWareButtonSellText},
    };
    // The rows must stay in the order load, unload, buy, sell. A foreign stop adds 2 and a
    // negative amount adds 1, so giving goods to another party gives row 3, sell.
    const SRow& row = rows[(foreign ? 2 : 0) + (m_IsPositiveAmount ? 0 : 1)];
    // Both slider tips get the same offset added to their text id, whereas the icon's state tool
    // tip takes the id as it is.
    m_TraderouteWareamountSlider->SetToolTip(row.m_Popup + 10000000, false, nullptr);
    if (CGUIWnd* driven = Find(m_SliderName))
        driven->SetToolTip(row.m_Driven + 10000000, false, nullptr);
    m_TraderouteWareModifierIcon->SetStateToolTip(row.m_Icon, 0, 400);
}
