// The ship panel of the selected route: one entry per ship of the route
// with its icon, name and active state, and behind the ship button the
// efficiency rating and the cargo slots.

#include "menus/strategymap/StrategyMapWindows.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/TradeRouteManager.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"

#include <algorithm>

using namespace StrategyMapWindows;

namespace
{

// Fills the ship panel from a pool of entries that are created on demand and then reused, with the
// ship's position in the route as the index in each window name. UpdateShipEntry is the centre: it
// creates missing entries, hides the one whose index has no ship, and fills the rest from the
// ship's properties. Joining and leaving a route both end in that method for the affected indices.
// The rating and cargo are written only while the background behind the ship button is visible, so
// a collapsed entry costs no work there.
constexpr int32 kCargoLabels = 6;
constexpr const char* kGuidanceSequence = "data/config/gui/sequences/StrategymapUserGuidance.xml";

// The prefix, the part and "_%d" of the entry.
CZQString ShipName(const char* part, int32 n)
{
    CZQString name;
    name.Format("%s%s_%d", CStrategyMapWrapper::kPrefix, part, n);
    return name;
}

CZQString CargoName(int32 n, int32 j)
{
    // There is no separator between the two numbers. Names stay distinct because j is a single
    // digit from 0 to 5: entry 11, label 2 ends in 112, and the last digit is the label.
    CZQString name;
    name.Format("%sSHIP_WARE_%d%d", CStrategyMapWrapper::kPrefix, n, j);
    return name;
}

CHandle* LivingShip(CGameEngine* engine, int32 hid) { return StrategyMapWindows::ObjectOf(engine, hid); }

void StartGuidance(const CZQString& window)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->GetSequenceManager().StartSequence(kGuidanceSequence, "complete", window.GetString(), false);
}

// The cargo label's icon: an item shows its own GUID, a ware its icon.
int32 CargoIcon(int32 content)
{
    // Content 0 is an empty slot of the ship and gets the loading chamber icon. That differs from
    // the -1 UpdateShipEntry sets on labels the ship has no slot for.
    if (content == 0)
        return g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetFrequentlyUsedIcons().m_LoadingChamberIcon : -1;
    const CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    const CFeatureDataContainer* feature = features != nullptr ? features->GetFeature(content) : nullptr;
    if (feature != nullptr && feature->GetItem() != nullptr)
        return content;
    return GetWareGUID(content);
}

} // namespace

// Appends one hidden-or-shown-later entry under the next free index; UpdateShipEntry fills it.
void CStrategyMapWrapper::CreateShipEntry()
{
    // The count before the increment is the new index. It goes into the window names and the
    // button parameters, so it must not change until the entry is complete.
    const int32 n = m_ShipEntityCount;
    const CZQString entryName = ShipName("SHIPENTITY", n);
    CGUIWnd* entry = AppendEntry("TRADEROUTE_SHIPENTITY", entryName, m_StrategymapShipsBox.Get());
    if (entry != nullptr)
        entry->SetZOrder(n, true);
    Bind(entry, "OnRender", "FITSIZETOCHILDREN", CZQString("VERTICAL"));
    auto label = [n](const char* templ, const char* part, CGUIWnd* parent) {
        return Elements().CreateLabel(templ, ShipName(part, n).GetString(), parent);
    };
    const CZQString selectName = ShipName("SHIP_SELECT_BACKGROUND", n);
    CGUIWndLabel* select = label("TRADEROUTE_SHIP_SELECT_BACKGROUND", "SHIP_SELECT_BACKGROUND", entry);
    label("TRADEROUTE_SHIP_EFFICIENCY_TEXT", "SHIP_EFFICIENCY_TEXT", select);
    label("TRADEROUTE_SHIP_EFFICIENCY_VALUE_TEXT", "SHIP_EFFICIENCY_VALUE_TEXT", select);
    CGUIWndBoxLayout* wares =
        Elements().CreateBoxLayout("TRADEROUTE_SHIP_WARESBOX", ShipName("SHIP_WARES_BOX", n).GetString(), select);
    for (int32 j = 0; j < kCargoLabels; ++j)
        if (CGUIWndLabel* cargo = Elements().CreateLabel("TRADEROUTE_SHIP_WARE", CargoName(n, j).GetString(), wares))
            cargo->SetZOrder(j, true);
    CGUIWndLabel* header = label("TRADEROUTE_SHIP_HEADER", "SHIP_HEADER", entry);
    label("TRADEROUTE_SHIPICON", "SHIP_ICON", entry);
    // The parameter is the panel index, not the ship's handle.
    Bind(Elements().CreateButton("TRADEROUTE_SHIP_DELETEBUTTON", ShipName("SHIP_DELETEBUTTON", n).GetString(), header),
         "OnLeftClick", "REMOVE_TRADEROUTE_SHIP", Number(n));
    CGUIWndButton* button =
        Elements().CreateButton("TRADEROUTE_SHIP_HALF_BTN", ShipName("SHIP_BUTTON", n).GetString(), header);
    CZQString toggle;
    // Clicking the ship button toggles the background that holds the efficiency texts and cargo
    // labels. UpdateShipEntry tests the same window to decide whether to fill them.
    toggle.Format("%s;toggle", selectName.GetString());
    Bind(button, "OnLeftClick", "SETVISIBLE", toggle);
    label("TRADEROUTE_SHIP_NAME", "SHIP_NAME", button);
    label("TRADEROUTE_SHIP_ACTIVE_ICON", "SHIP_ACTIVE_ICON", button);
    ++m_ShipEntityCount;
}

// Refreshes entry n for route r, where -1 means the selected route. A nonzero guidance starts the
// guidance sequence even if the active state did not change.
void CStrategyMapWrapper::UpdateShipEntry(int32 r, int32 n, int32 guidance)
{
    if (m_TradeRouteManager == nullptr || n < 0)
        return;
    if (r == -1)
        r = m_SelectedRouteID;
    const CTradeRoute* route = m_TradeRouteManager->FindRoute(r);
    bool shown = false;
    int32 h = -1;
    if (route != nullptr) {
        const int32 count = static_cast<int32>(route->m_Ships.size());
        if (n < count) {
            h = route->m_Ships[static_cast<size_t>(n)];
            // Creates entries for all ships of the route, not just up to n: with none made yet and
            // three ships, updating entry 0 makes three.
            while (m_ShipEntityCount < count)
                CreateShipEntry();
            shown = true;
        }
    }
    // An index past the last ship, or an unknown route, hides the entry; this is how an entry left
    // over after a ship has gone disappears.
    Show(ShipName("SHIPENTITY", n), shown);
    CHandle* ship = shown ? LivingShip(m_GameEngine, h) : nullptr;
    if (ship == nullptr)
        return;
    if (auto* icon = FindAs<CGUIWndLabel>(ShipName("SHIP_ICON", n)))
        icon->SetIconGUID(ship->m_GUID);
    auto* name = FindAs<CGUIWndLabel>(ShipName("SHIP_NAME", n));
    if (name != nullptr)
        name->SetText(ship->GetHandleName(), false);
    const auto* property = static_cast<const CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
    if (property != nullptr) {
        const bool active = property->HasActiveTradeRoute();
        if (name != nullptr)
            name->SetEnabled(active);
        const CZQString activeName = ShipName("SHIP_ACTIVE_ICON", n);
        if (auto* icon = FindAs<CGUIWndLabel>(activeName)) {
            const char* templ = active ? "TRADEROUTE_SHIP_ACTIVE_ICON" : "TRADEROUTE_SHIP_INACTIVE_ICON";
            const int32 id = GetGUIElementMap().GetElementId(templ);
            // The template id serves as memory of the last state. Applying the template and
            // starting the sequence are thus limited to a real change between active and inactive,
            // unless guidance asks for the sequence.
            if (icon->GetTemplateIndex() != id) {
                icon->ApplyTemplate(id);
                // The icon manager falls back to the plain icon without the variant.
                icon->SetIconVariation(active ? 0 : 64);
                StartGuidance(activeName);
            } else if (guidance != 0) {
                StartGuidance(activeName);
            }
        }
    }
    CGUIWnd* select = Find(ShipName("SHIP_SELECT_BACKGROUND", n));
    if (select == nullptr || !select->IsVisible(false))
        return;
    // A ship without the ship property is rated as 0.
    const int32 e = property != nullptr ? property->m_tradeRouteEfficiency : 0;
    if (g_pGUIBalancing != nullptr) {
        const auto& thresholds = g_pGUIBalancing->GetStrategymapSettings().m_EfficiencyThresholds;
        // Takes the first threshold not below the efficiency, so the list has to be ascending and
        // must not be empty. With 25, 50 and 75, a value of 60 gets the text of 75, and 90 passes
        // them all and keeps the last one.
        const EfficiencyThreshold* rating = &thresholds.back();
        for (const EfficiencyThreshold& entry : thresholds)
            if (entry.m_Threshold >= e) {
                rating = &entry;
                break;
            }
        if (auto* value = FindAs<CGUIWndLabel>(ShipName("SHIP_EFFICIENCY_VALUE_TEXT", n)))
            value->SetTextGUID(rating->m_Text, false);
    }
    const auto* transport = static_cast<const CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    // Zero slots without the property also keeps the loop below from using the null transport.
    // With four slots, labels 4 and 5 get -1.
    const int32 slots = transport != nullptr ? transport->GetSlotCount() : 0;
    for (int32 j = 0; j < kCargoLabels; ++j)
        if (auto* cargo = FindAs<CGUIWndLabel>(CargoName(n, j)))
            cargo->SetIconGUID(j < slots ? CargoIcon(transport->GetSlot(j).m_productType) : -1);
}

void CStrategyMapWrapper::ApplyShipJoinedRoute(int32 r, int32 h)
{
    if (r != m_SelectedRouteID)
        return;
    // GetShipPanelIndex may find no entry; a negative index is turned away by UpdateShipEntry. The
    // 1 requests the guidance sequence for the ship that joined.
    UpdateShipEntry(-1, GetShipPanelIndex(r, h), 1);
    UpdateWarehouseStopNumbers(r, true);
}

// Takes the ship h, which stood at index k, out of the panel and resets its highlight on the map.
// The panel part applies to the selected route, the highlight part to any route.
void CStrategyMapWrapper::ApplyShipLeftRoute(int32 r, int32 k, int32 h)
{
    if (r == m_SelectedRouteID)
        if (const CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(r) : nullptr) {
            const int32 count = static_cast<int32>(route->m_Ships.size());
            // The ships behind k have moved up by one, and the loop includes count to reach the
            // entry that is now surplus. If ship 1 of four leaves, count is 3: entries 1 and 2 are
            // refilled and entry 3 is hidden.
            for (int32 j = std::max(k, 0); j <= count; ++j)
                UpdateShipEntry(-1, j, 0);
        }
    const auto found = m_ShipMarkers.find(h);
    const CHandle* ship = LivingShip(m_GameEngine, h);
    // The ship may be leaving because it is being removed; its highlight is then left alone.
    if (found == m_ShipMarkers.end() || ship == nullptr || ship->m_Status == CHandle::STATUS_REMOVAL_PENDING || !ship->HasProperty(PROPERTYTYPE_SHIP))
        return;
    auto* highlight = FindAs<CGUIWndButton>(found->second.m_HighlightName);
    if (highlight == nullptr)
        return;
    highlight->SetToggled(false, false);
    // The highlight is placed again at the ship's current point on the map.
    const SStrategyMapPoint point = GetObjectMapPoint(h);
    AlignWindowAt(highlight, 1, 1, point.x, point.y);
}
