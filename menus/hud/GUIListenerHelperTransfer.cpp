// The flash of the ware slots in the open ship or warehouse menu when goods
// of the local player move between a ship and a warehouse. The game job
// calls it; it only posts listener messages, which the GUI core queues.

#include "menus/hud/GUIListenerHelper.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"

#include <cstdio>
#include <string>

namespace
{
// Name prefixes; the slot number, counted from 1, is appended to form the window name.
constexpr const char* kShipSlots[] = {"SHIP_ACTIVETRADE_HOLD_BUTTON",       "SHIP_TRADE_HOLD_BUTTON",
                                      "SHIP_CARGO_ICON",                    "SHIP_CARGO_ACTIVETRADE_ITEM_BUTTON",
                                      "SHIP_CARGO_TRADE_ITEM_BUTTON",       "SHIP_CARGO_HOLD_ITEM_BUTTON"};
constexpr const char* kWarehouseSlots[] = {"WHSE_WARE_DEFAULT", "WHSE_WARE_LOADBTN"};
constexpr int32 kShipSlotCount = 6;
constexpr int32 kWarehouseSlotCount = 68;
constexpr int32 kProductCount = 68;
// The first parts of the message parameters; the ID of the window to animate is appended after the
// last separator, so the trailing space and semicolon belong to the format.
constexpr const char* kHighlightSequence = "data/config/gui/sequences/waretransferhighlight.xml; complete; ";

bool HasWarehouseGroup(const CHandle* object)
{
    const CPropertyDataContainer* data = object ? object->GetPropertyData() : nullptr;
    return data && data->GetWarehouse();
}

// Only buttons and labels carry an icon; -2 stands for none.
int32 IconOf(const CGUIWnd* window)
{
    // The widget type is compared before the cast, since a static_cast does no check of its own.
    // The result for other widgets is -2 because -1 is a value the caller treats as a match on
    // ships.
    if (window->GetWidgetType() == CGUIWndButton::kWidgetType)
        return static_cast<const CGUIWndButton*>(window)->GetIconGUID();
    if (window->GetWidgetType() == CGUIWndLabel::kWidgetType)
        return static_cast<const CGUIWndLabel*>(window)->GetIconGUID();
    return -2;
}

// The product index whose GUI icon the GUID is, -1 when none.
int32 ProductOfIcon(int32 icon)
{
    const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
    if (!balancing)
        return -1;
    // The lowest index wins if two products share an icon.
    for (int32 product = 0; product < kProductCount; ++product)
        if (balancing->GetProductIconGUID(product) == icon)
            return product;
    return -1;
}

// The menu shows the object of the transfer.
bool MenuShowsTransfer(bool isShip, int32 objectHID, const CWarehouse* warehouse)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    // With several objects selected, or none, no menu counts as showing the transfer.
    if (!world || world->GetSelection().size() != 1)
        return false;
    CHandle* selected = GetHandleByHID(world->GetSelection().front(), world);
    CHandle* shown = nullptr;
    if (isShip) {
        const CGameEngine* engine = world->GetGameEngine();
        // A selected ship comes first; otherwise the engine's trade menu object is taken, so a
        // ship can match while something else is selected. -1 there means no object.
        shown = selected && selected->GetProperty(PROPERTYTYPE_SHIP)
                    ? selected
                    : (engine && engine->m_TradeMenuObject != -1 ? GetHandleByHID(engine->m_TradeMenuObject, world)
                                                                 : nullptr);
        if (!shown || shown->m_ID != objectHID)
            return false;
    } else {
        // The warehouse menu shows the selected object only.
        shown = HasWarehouseGroup(selected) ? selected : nullptr;
        // The warehouse is matched by island and owner instead of by HID, so objectHID plays no
        // part in this branch and a null warehouse means no match.
        if (!shown || !warehouse || shown->GetIslandID() != warehouse->GetIslandID() ||
            shown->m_PlayerID != warehouse->GetPlayerID())
            return false;
    }
    // Matching objects are not enough: the menu's frame must exist and be visible too.
    const CGUIWnd* frame = GetGUIElementMap().FindWnd(isShip ? "OBJECTMENU_SHIP" : "OBJECTMENU_WAREHOUSE");
    return frame && frame->IsVisible(false);
}
} // namespace

// Goes through the numbered slot windows of the open menu and posts one sequence start for each
// that shows the product. Nothing is posted when the menu shows another object, so callers need
// not test that first.
void CGUIListenerHelper::HighlightWareTransfer(int32 productIndex, bool isShip, int32 objectHID,
                                               const CWarehouse* warehouse)
{
    CGUICore* core = CGUICore::GetInstance();
    if (!core || !MenuShowsTransfer(isShip, objectHID, warehouse))
        return;
    const int32 slots = isShip ? kShipSlotCount : kWarehouseSlotCount;
    const auto post = [core](const char* event, const std::string& parameters) {
        core->PostListenerMessage(CGUIListenerMessage(event, parameters.c_str()));
    };
    const char* const* prefixes = isShip ? kShipSlots : kWarehouseSlots;
    // Must equal the number of entries in the chosen prefix array. A ship takes 6 slots by 6
    // prefixes, 36 lookups; a warehouse 68 by 2, 136.
    const int32 prefixCount = isShip ? 6 : 2;
    for (int32 i = 1; i <= slots; ++i) {
        for (int32 k = 0; k < prefixCount; ++k) {
            const char* prefix = prefixes[k];
            const std::string name = std::string(prefix) + std::to_string(i);
            const CGUIWnd* window = GetGUIElementMap().FindWnd(name.c_str());
            // Not each combination of prefix and number needs a window. The parent must exist
            // because the sequence is started on it, not on the slot itself.
            if (!window || !window->GetParent() || !window->IsVisible(true))
                continue;
            const int32 icon = IconOf(window);
            if (icon == -2)
                continue;
            // On a ship a slot with icon -1 flashes for whatever product moves; in a warehouse the
            // icon has to belong to the product.
            if (ProductOfIcon(icon) == productIndex || (isShip && icon == -1))
                post("START_SEQUENCE", std::string(kHighlightSequence) + window->GetParent()->GetAccessID());
        }
    }
    // Sent once after the loop, even if no slot matched, and with the product index in place of a
    // window name.
    if (!isShip)
        post("WARE_TRANSFER_HIGHLIGHT", std::to_string(productIndex));
}
