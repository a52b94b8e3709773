// The ship menu's drop listener: a dragged hold, item or socket button of the
// ship menu, or a ware or item button of the warehouse menu, is classified
// by its template and the point it is over (a socket, a hold, the other
// menu's panel, a partner or ship in reach under the pointer). A drag move
// shows the highlight boxes, the drop targets' models and the ship's
// transfer radius; the drop posts the command or hands on the message.

#include "menus/objectmenus/ShipMenu.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/GUITargets.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Warehouse.h"
#include "al/ALInfluence.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/CanTradeGoodsTo.h"
#include "menus/objectmenus/ShipMenuProperties.h"

#include <cstdio>
#include <string>

namespace
{
// The transfer radius of the ship under a drag.
constexpr int32 kTransferRadiusLayer = 16;
// Distances are scaled by 2^12 before they go to the influence layer, so 1 becomes 4096.
constexpr int32 kFixedShift = 12;
// Render flags of a highlighted drop target: the two cleared, the one set.
constexpr int32 kHighlightClear = 0x10001000;
constexpr int32 kHighlightSet = 0x20000000;
// The partner the ship may not deal with.
constexpr int32 kBarredPartnerText = 145044;
// Transfer popup kinds.
constexpr int32 kTransferLoad = 0;
constexpr int32 kTransferUnload = 1;
constexpr int32 kTransferDirectTrade = 4;

constexpr const char* kShipItemTemplates[] = {"ITEM_BUTTON_DROP_TEMPLATE", "ITEM_BUTTON_TEMPLATE",
                                              "ITEM_SHIP_SOCKET_TEMPLATE", "ITEM_BUTTON_TRADECURSOR_TEMPLATE"};
constexpr const char* kShipCargoTemplates[] = {"SHIP_CARGO_HOLD_BUTTON_TEMPLATE", "SHIP_CARGO_HOLD_ICON_DROP_TEMPLATE",
                                               "SHIP_CARGO_HOLD_ICON_TRADECURSOR_TEMPLATE"};
constexpr const char* kWarehouseTemplates[] = {"WAREHOUSE_WARE_PANEL_LOAD",
                                               "ITEM_WAREHOUSE_BUTTON",
                                               "ITEM_WAREHOUSE_DRAGDROP_BUTTON",
                                               "WAREHOUSE_WARE_PANEL_DEFAULT",
                                               "WAREHOUSE_WARE_PANEL_DEFAULT_TRADECURSOR",
                                               "ITEM_WAREHOUSE_SOCKET_TEMPLATE"};
// These count as the warehouse side for the highlights, but ClassifyDrop has no branch for them
// and returns 0, so dropping one here makes OnDrop return 1.
constexpr const char* kTradeIconTemplates[] = {"TRADE_WARE_ICON", "TRADE_ITEM_ICON"};
constexpr const char* kWarehouseItemTemplates[] = {"ITEM_WAREHOUSE_BUTTON", "ITEM_WAREHOUSE_DRAGDROP_BUTTON",
                                                   "ITEM_WAREHOUSE_SOCKET_TEMPLATE"};

// The numbers are the cases of EvaluateDrop. For items, 3 and 11 lead to UNLOAD and 6 and 8 to
// DIRECT_TRADE. For cargo, 4 and 12 open the unload popup and 7 and 9 the direct trade popup.
// Change them only together with that switch.
constexpr CShipmenuListener::SReachCodes kItemCodes{6, 8, 3, 11};
constexpr CShipmenuListener::SReachCodes kCargoCodes{7, 9, 4, 12};

// Whether the template index is one of the named templates; an unknown
// name (-1) matches nothing.
template <size_t N>
bool IsTemplate(int32 index, const char* const (&names)[N])
{
    if (index < 0)
        return false;
    for (const char* name : names)
        if (GetGUIElementMap().GetElementId(name) == index)
            return true;
    return false;
}

bool IsTemplate(int32 index, const char* name)
{
    // The sign test keeps a button without a template (-1) from matching a name that is itself
    // unknown and also yields -1.
    return index >= 0 && GetGUIElementMap().GetElementId(name) == index;
}

bool Over(CGUIWnd* window, const POINT& point)
{
    if (!window)
        return false;
    // Right and bottom edges are exclusive, so two windows that share an edge never both claim a
    // point. With left 100 and right 150, x = 149 is inside and x = 150 is not.
    const RECT r = window->GetScreenRect(false);
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

bool Shown(CGUIWnd* window) { return window && window->IsVisible(true); }

CGUIWnd* Window(const char* name) { return GetGUIElementMap().FindWnd(name); }

bool SameName(const CZQString& name, const std::string& other) { return other == name.GetString(); }

std::string Format(const char* format, int32 a = 0, int32 b = 0, int32 c = 0, int32 d = 0, int32 e = 0)
{
    // Callers pass up to five numbers of at most 11 characters each, which fits with the fixed
    // text. A longer format would be cut off at 159 characters without notice. Arguments the
    // format does not use are ignored.
    char text[160];
    std::snprintf(text, sizeof(text), format, a, b, c, d, e);
    return text;
}
} // namespace

int32 CShipmenuListener::HoverHID() const { return m_Engine ? m_Engine->m_HoverHID : -1; }

void CShipmenuListener::ClassifyDragTemplate(int32 templateIndex, bool& shipSide, bool& warehouseSide)
{
    // Both flags are overwritten, so the caller's initial values do not matter. An unknown
    // template leaves both false.
    shipSide = IsTemplate(templateIndex, kShipItemTemplates) || IsTemplate(templateIndex, kShipCargoTemplates);
    warehouseSide = IsTemplate(templateIndex, kWarehouseTemplates) || IsTemplate(templateIndex, kTradeIconTemplates);
}

int32 CShipmenuListener::DraggedIndex(const CZQString& name,
                                      std::initializer_list<const GUIPointerArray<CGUIWndButton>*> families,
                                      int32* family)
{
    // The result is the row of the button within its list, and family receives the position of
    // that list in the argument. A name found at row 2 of the second list gives 2 and family 1.
    // Rows are the outer loop, so the lowest matching row wins over list order. Without a match
    // the result is -1 and family stays untouched.
    for (int32 i = 0; i < kHoldRows; ++i) {
        int32 f = 0;
        for (const GUIPointerArray<CGUIWndButton>* list : families) {
            // The lists may be shorter than kHoldRows, so the count is tested before the name is
            // read.
            if (static_cast<size_t>(i) < list->GetCount() && SameName(name, list->GetName(static_cast<size_t>(i)))) {
                if (family)
                    *family = f;
                return i;
            }
            ++f;
        }
    }
    return -1;
}

void CShipmenuListener::RouteOwn(const char* event, const std::string& parameters, CGUIWndButton* sender)
{
    // The message goes straight to the base class handler within this call, while EvaluateDrop's
    // post lambda hands its messages to the GUI core.
    CGUIListenerMessage message(event, parameters.c_str());
    // The id from the menu's own table: the router needs no registration.
#define QUOR_SHIP_OWN_EVENT(number, name, kinds, handler) \
    if (message.m_EventName == name)                      \
        message.m_EventID = kMenuID + number;
    // Expands to one name comparison per row of the menu's event table. An event name that is
    // missing there gets no id from this step, so new events sent through here need a row in the
    // table.
    QUOR_SHIP_MENU_EVENTS(QUOR_SHIP_OWN_EVENT)
#undef QUOR_SHIP_OWN_EVENT
    message.ParseParameters();
    ObjectmenuShipBase::OnListenerMessage(message, CGUIEventContext(-1, -1, sender, nullptr));
}

// --- Classification -----------------------------------------------------------------------------

int32 CShipmenuListener::ClassifyReach(CPropertyShip* ship, CHandle* hovered, const SReachCodes& codes)
{
    // A result of 0 means the hovered object is not in reach, and m_DropTargetHID then keeps the
    // value the caller gave it. Any other code comes with m_DropTargetHID set to the hovered
    // object.
    if (!ship || !hovered)
        return 0;
    int32 code = 0;
    for (const int32 hid : ship->GetTradePartners()) {
        CHandle* partner = Object(hid);
        if (!partner || partner != hovered)
            continue;
        m_DropTargetHID = hid;
        // The plague test comes first, so such a partner yields 10 whoever owns it, and the drop
        // ends in a message instead of a trade.
        if (ship->IsPlaguePartner(hid))
            code = 10;
        else if (partner->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT))
            code = codes.m_ThirdParty;
        else if (partner->m_PlayerID != LocalPlayer())
            code = codes.m_Foreign;
        else
            code = codes.m_Own;
    }
    // Runs after the partner loop, so an object that is in both lists ends with m_ThirdList.
    for (const int32 hid : ship->GetOwnShipsInRange())
        if (hid == hovered->m_ID) {
            m_DropTargetHID = hid;
            code = codes.m_ThirdList;
        }
    return code;
}


// Turns the dragged button and the pointer into the action code that EvaluateDrop switches on; 0
// means no target. The order of the tests decides overlaps: menu panels win over objects in the
// world, and those win over the ship's own slots. As side effects it fills m_DropTargetHID for a
// world target and m_DropTargetSlot for code 13, so both are only meaningful right after a call.
int32 CShipmenuListener::ClassifyDrop(CGUIWndButton* button, const POINT& point)
{
    // Clears the target of an earlier call. Codes 3 and 4 from the warehouse panel keep this -1,
    // while the same codes from ClassifyReach carry an object id.
    m_DropTargetHID = -1;
    if (!button || !button->IsEnabledInTree())
        return 0;
    const int32 index = button->GetTemplateIndex();
    const int32 hover = HoverHID();
    // Ids of 0 and below count as nothing under the pointer.
    CHandle* hovered = hover > 0 ? Object(hover) : nullptr;
    const bool warehouseShown =
        Shown(Window("OBJECTMENU_WAREHOUSE")) && Over(Window("WAREHOUSEMENU_WARES_PANEL"), point);

    if (IsTemplate(index, kShipItemTemplates)) {
        // Socket items share the ship item list but behave differently: they cannot be dropped on
        // a socket again (code 1), and only they can go back to the hold (code 2).
        const bool fromSocket = IsTemplate(index, "ITEM_SHIP_SOCKET_TEMPLATE");
        if (!fromSocket && !TradeOpen())
            for (size_t i = 0; i < m_ItemSocket.GetCount(); ++i)
                if (Over(m_ItemSocket[i], point) && Shown(m_ItemSocketBack[i]))
                    return 1;
        if (warehouseShown)
            return 3;
        const int32 code =
            ClassifyReach(GetListenerTargetShip(CGUIListenerHelper::GetInstance(), World()), hovered, kItemCodes);
        if (code != 0)
            return code;
        // Tested after the world objects, so a partner in reach under the pointer takes the item
        // before the hold panel does.
        if (fromSocket && Over(m_ShipCargoHoldPanel.Get(), point))
            return 2;
        m_DropTargetSlot = -1;
        CGUIWndCardLayout* items = m_ShipItemCardlayout.Get();
        // The buttons to test depend on the card on display. Without a card layout the trade
        // buttons are used.
        const bool holdView = items && items->GetCurrentCard() == m_ShipCargoItemHoldPanel.GetName();
        const GUIPointerArray<CGUIWndButton>& candidates = holdView ? m_ShipCargoHoldItemButton : m_ShipCargoTradeItemButton;
        for (size_t i = 0; i < candidates.GetCount(); ++i)
            if (Shown(candidates[i]) && Over(candidates[i], point)) {
                m_DropTargetSlot = static_cast<int32>(i);
                return 13;
            }
        return 0;
    }

    if (IsTemplate(index, kWarehouseTemplates)) {
        if (Shown(m_ObjectmenuShip.Get()) && Over(m_ShipCargoPanel.Get(), point))
            return 5;
        CHandle* first = FirstSelected();
        if (!first || !hovered)
            return 0;
        // With a warehouse selected, the hovered object must be a ship that has this warehouse
        // among its trade partners. With a ship selected, only that ship itself in the world
        // accepts the ware.
        if (first->IsWarehouse()) {
            CPropertyShip* ship = PropertyOfShip(hovered);
            if (!ship)
                return 0;
            int32 code = 0;
            for (const int32 hid : ship->GetTradePartners()) {
                m_DropTargetHID = hid;
                if (hid == first->m_ID)
                    code = 5;
            }
            return code;
        }
        return PropertyOfShip(first) && hovered == first ? 5 : 0;
    }

    if (IsTemplate(index, kShipCargoTemplates)) {
        if (warehouseShown)
            return 4;
        const int32 code = ClassifyReach(PropertyOfShip(FirstSelected()), hovered, kCargoCodes);
        if (code != 0)
            return code;
        m_DropTargetSlot = -1;
        const GUIPointerArray<CGUIWndButton>& candidates = ShowsHoldView() ? m_ShipCargoIcon : m_ShipTradeHoldButton;
        for (size_t i = 0; i < candidates.GetCount(); ++i)
            if (Shown(candidates[i]) && Over(candidates[i], point)) {
                m_DropTargetSlot = static_cast<int32>(i);
                return 13;
            }
    }
    return 0;
}

// --- Actions ------------------------------------------------------------------------------------

int32 CShipmenuListener::EvaluateDrop(bool check, CGUIWndButton* button, const POINT& point, bool& allowed)
{
    // Both the drag move and the drop come through here, and each call classifies afresh. With
    // check set nothing is sent: the unload, cargo and load cases write allowed, and the others
    // leave the caller's value. The code is returned even if the case found nothing to do, so a
    // non-zero result does not prove that a command went out.
    const int32 code = ClassifyDrop(button, point);
    if (code == 0 || !button)
        return code;
    CHandle* ship = FirstSelected();
    const CZQString name(button->GetAccessID());
    const int32 guid = button->GetIconGUID();
    const int32 hover = HoverHID();
    CGUICore* core = CGUICore::GetInstance();
    const CGUIEventContext sender(-1, -1, button, nullptr);
    const auto post = [&](const char* event, const std::string& text) {
        if (core)
            core->PostListenerMessage(CGUIListenerMessage(event, text.c_str()), sender);
    };

    switch (code) {
    case 1: {
        CPropertyItemContainer* items = PropertyOfShip(ship) ? PropertyOfItems(ship) : nullptr;
        if (check || !items)
            break;
        // The item goes into the first empty slot that accepts it, not necessarily the socket
        // under the pointer. If slot 0 is filled and slots 1 and 2 are empty and fit, slot 1 is
        // used. If none fits, nothing is posted.
        for (int32 i = 0; i < items->GetSlotCount(); ++i)
            if (items->GetSlotItem(i) == 0 && items->CanPutInSlot(i, guid)) {
                Post({OBJECTCMD_ITEM_SLOT, ship->m_ID, guid, i});
                break;
            }
        break;
    }
    case 2: {
        const int32 socket = DraggedIndex(name, {&m_ItemSocket});
        if (!check && socket >= 0)
            RouteOwn("REMOVE_SHIP_ITEM", Format("152522; %d", socket), button);
        break;
    }
    case 3:
    case 6:
    case 8:
    case 11: {
        int32 family = 0;
        // The socket list must stay first, because family 0 is read below as "dragged from a
        // socket".
        const int32 h = DraggedIndex(name, {&m_ItemSocket, &m_ShipCargoTradeItemButton, &m_ShipCargoHoldItemButton},
                                     &family);
        if (h < 0)
            break;
        const bool fromSocket = family == 0;
        if (code == 3 || code == 11) {
            if (check) {
                allowed = CanTradeGoodsTo(m_Engine, m_DropTargetHID, ship, guid);
                // The check must not leave a target behind. The drop loses nothing by this, since
                // it classifies again before it reads the id.
                m_DropTargetHID = -1;
            } else if (ship) {
                const int32 quantity = CGUIListenerHelper::GetInstance().GetLoadQuantity();
                // The third number after the leading one is the socket counted from 1, with 0 for
                // an item from the hold. Socket index 2 sends 2, the quantity, 3 and the target;
                // hold row 2 sends 2, the quantity, 0 and the target.
                RouteOwn("UNLOAD", Format("152522; %d; %d; %d; %d", h, quantity, fromSocket ? h + 1 : 0, m_DropTargetHID),
                         button);
                m_DropTargetHID = -1;
            }
            break;
        }
        CPropertyShip* shipProperty = PropertyOfShip(ship);
        if (check || !shipProperty)
            break;
        const int32 partner = shipProperty->GetFirstTradePartner();
        // Items travel by their GUID, wares by their ware index.
        const int32 ware = CWarehouse::IsItem(guid) ? guid : GetWareIndex(guid);
        // Hold row and socket exclude each other in the last two fields: hold row 2 sends "2; 0",
        // socket index 2 sends "-1; 3".
        post("DIRECT_TRADE", Format("152522; %d; %d; %d; -1; %d; %d;", ship->m_ID, partner, ware,
                                    fromSocket ? -1 : h, fromSocket ? h + 1 : 0));
        break;
    }
    case 4:
    case 7:
    case 9:
    case 12: {
        // Hold view and trade view number their rows alike here, so only the row is kept and not
        // which list it came from.
        const int32 h = DraggedIndex(name, {&m_ShipCargoIcon, &m_ShipTradeHoldButton});
        if (h < 0)
            break;
        if (check) {
            allowed = CanTradeGoodsTo(m_Engine, m_DropTargetHID, ship, guid);
            m_DropTargetHID = -1;
            break;
        }
        // Codes 4 and 12 unload (kind 1), while 7 and 9 trade directly (kind 4). Row 3 dropped
        // with code 12 sends "1; name; 3; target".
        const int32 kind = code == 4 || code == 12 ? kTransferUnload : kTransferDirectTrade;
        post("INITIALISE_TRANSFER_POPUP",
             std::to_string(kind) + "; " + name.GetString() + "; " + std::to_string(h) + "; " +
                 std::to_string(m_DropTargetHID));
        m_DropTargetHID = -1;
        break;
    }
    case 5: {
        if (check) {
            allowed = CanTradeGoodsTo(m_Engine, hover, ship, guid);
            break;
        }
        // The loading ship is the selected object if it can carry goods. Otherwise, as with a
        // selected warehouse, it is the object under the pointer.
        CHandle* loader = PropertyOfTransport(ship) ? ship : Object(hover);
        CPropertyTransport* transport = PropertyOfTransport(loader);
        // Wares go through the popup, with -1 in place of a hold row. Items skip it and are loaded
        // at once below.
        if (!IsTemplate(button->GetTemplateIndex(), kWarehouseItemTemplates)) {
            post("INITIALISE_TRANSFER_POPUP",
                 std::to_string(kTransferLoad) + "; " + name.GetString() + "; -1; " + std::to_string(hover));
            break;
        }
        int32 socket = 0;
        int32 tag = 0;
        if (IsTemplate(button->GetTemplateIndex(), "ITEM_WAREHOUSE_SOCKET_TEMPLATE")) {
            // Sockets are sent counted from 1, as in their window names, and 0 stands for "not
            // from a socket".
            for (int32 s = 1; s <= 4 && socket == 0; ++s)
                if (SameName(name, "WAREHOUSE_ITEM_SOCKET" + std::to_string(s)))
                    socket = s;
        } else {
            // Window names count from 1 and the tags from 0, so WAREHOUSE_ITEM_SLOT3 reads tag 2.
            // A name outside the sixteen leaves the tag at 0.
            for (int32 k = 1; k <= 16; ++k)
                if (SameName(name, "WAREHOUSE_ITEM_SLOT" + std::to_string(k)))
                    tag = CGUIListenerHelper::GetInstance().GetWarehouseItemTag(k - 1);
        }
        // A loader with a transport property asks for a full slot. Without one the amount is 1 for
        // a socket item and 0 for a slot item.
        const int32 amount = transport ? transport->GetSlotCapacity() : (socket != 0 ? 1 : 0);
        RouteOwn("LOAD", Format("152522; %d; %d; %d; -1; %d", amount, tag, socket, hover), button);
        break;
    }
    case 10: {
        // The message appears only on the drop; on a drag move it would be added again with each
        // call.
        if (check)
            break;
        CPropertyShip* target = GetListenerTargetShip(CGUIListenerHelper::GetInstance(), World());
        CIngameMessageFrame* frame = m_Engine ? m_Engine->GetIngameMessageFrame() : nullptr;
        if (!target || !frame)
            break;
        // The pair is checked again against the listener's target ship, and the message is placed
        // at the partner's position.
        for (const int32 hid : target->GetTradePartners())
            if (hid == hover && target->IsPlaguePartner(hid))
                if (CHandle* object = Object(hid))
                    frame->AddMessage(kBarredPartnerText, object->m_Position);
        break;
    }
    case 13: {
        const int32 h = DraggedIndex(
            name, {&m_ShipCargoIcon, &m_ShipTradeHoldButton, &m_ShipCargoHoldItemButton, &m_ShipCargoTradeItemButton});
        // ClassifyDrop has just set m_DropTargetSlot for this code. Dragging row 0 onto row 3
        // posts 0 as the source and 3 as the destination.
        if (!check && h >= 0 && ship)
            Post({OBJECTCMD_MERGE_SLOTS, ship->m_ID, h, m_DropTargetSlot});
        break;
    }
    default: break;
    }
    return code;
}

// --- Drag move and drop -------------------------------------------------------------------------

void CShipmenuListener::OnDragOver(CGUIWndButton* button, const POINT& point)
{
    if (!button || TradeOpen())
        return;
    CHandle* first = FirstSelected();
    if (!first || !(first->IsWarehouse() || PropertyOfShip(first)))
        return;
    bool allowed = true;
    // Codes that do not judge the trade leave allowed true, so they show the accepting animation
    // below.
    const int32 code = EvaluateDrop(true, button, point, allowed);
    // Both boxes are set on each move that gets this far, so they go out again as soon as the
    // pointer leaves their panel.
    SetShown(GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>("WAREHOUSEMENU_HIGHLIGHT_BOX"), code == 3 || code == 4);
    SetShown(m_ShipmenuHighlightBox.Get(), code == 5);
    bool shipSide = false;
    bool warehouseSide = false;
    ClassifyDragTemplate(button->GetTemplateIndex(), shipSide, warehouseSide);
    if (shipSide || warehouseSide)
        UpdateDropHighlights(true, shipSide);
    // Over no target, or over a barred partner, the dragged button keeps the state it had.
    if (code != 0 && code != 10)
        if (CGUIWnd* window = GetGUIElementMap().FindWnd(button->GetAccessID()))
            window->SetStateName(allowed ? "dnd_hold_ani" : "hand_drop_disable_ani");
}

int32 CShipmenuListener::OnDrop(CGUIWndButton* button, const POINT& point)
{
    bool shipSide = false;
    bool warehouseSide = false;
    if (button)
        ClassifyDragTemplate(button->GetTemplateIndex(), shipSide, warehouseSide);
    // The highlights and boxes go before the command is evaluated, so they vanish even if the drop
    // hits nothing. For a drag that is not from the ship side the partner highlight is kept here,
    // and Update removes it.
    UpdateDropHighlights(false, shipSide);
    SetShown(GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>("WAREHOUSEMENU_HIGHLIGHT_BOX"), false);
    SetShown(m_ShipmenuHighlightBox.Get(), false);
    bool allowed = true;
    // The result is inverted: 1 means no target was found, 0 that the drop had one. A null button
    // classifies as 0 and so returns 1.
    return EvaluateDrop(false, button, point, allowed) == 0 ? 1 : 0;
}

void CShipmenuListener::Update()
{
    // Clears up after a drag that ended without OnDrop or left the partner highlighted. Passing
    // true for shipSide makes the hide include the partner.
    if ((!m_HighlightedObjects.empty() || m_HighlightedPartnerHID != -1 || m_TransferRadiusAreaID >= 0) &&
        !CDragAndDropManager::GetInstance()->IsDragging())
        UpdateDropHighlights(false, true);
}

// --- World highlights ---------------------------------------------------------------------------

void CShipmenuListener::SetDropHighlight(int32 hid, bool on) const
{
    CHandle* object = Object(hid);
    // Objects that no longer exist or have no mesh are skipped, so ids remembered from an earlier
    // move can be passed here.
    auto* mesh = object ? dynamic_cast<CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
    if (!mesh)
        return;
    // kHighlightClear is touched only when switching on; switching off removes kHighlightSet
    // alone.
    if (on)
        mesh->SetRenderFlag(kHighlightClear, false);
    mesh->SetRenderFlag(kHighlightSet, on);
}

void CShipmenuListener::UpdateDropHighlights(bool show, bool shipSide)
{
    // Takes back what the members remember: the lit objects, the partner for a ship side drag, and
    // the radius area. The ids are reset as well, so a second call does nothing more.
    const auto hide = [&] {
        for (const int32 hid : m_HighlightedObjects)
            SetDropHighlight(hid, false);
        m_HighlightedObjects.clear();
        if (shipSide) {
            if (m_HighlightedPartnerHID != -1)
                SetDropHighlight(m_HighlightedPartnerHID, false);
            m_HighlightedPartnerHID = -1;
        }
        if (m_TransferRadiusAreaID >= 0) {
            if (CALInfluence* influence = Influence())
                influence->RemoveArea(m_TransferRadiusAreaID);
            m_TransferRadiusAreaID = -1;
        }
    };
    if (!show) {
        hide();
        return;
    }
    // Each move rebuilds the display. The old area has to go first, because its id is overwritten
    // below and the area could then no longer be removed.
    if (!m_HighlightedObjects.empty() || m_TransferRadiusAreaID >= 0)
        hide();
    CHandle* first = FirstSelected();
    if (shipSide) {
        if (CPropertyShip* ship = PropertyOfShip(first)) {
            const int32 partner = ship->GetFirstTradePartner();
            // A partner that is already lit is left alone. If the new id has no object, hide also
            // drops the highlight of the previous partner.
            if (partner != m_HighlightedPartnerHID) {
                if (Object(partner)) {
                    m_HighlightedPartnerHID = partner;
                    SetDropHighlight(partner, true);
                } else {
                    hide();
                }
            }
            for (const int32 hid : ship->GetOwnShipsInRange())
                m_HighlightedObjects.insert(hid);
            for (const int32 hid : m_HighlightedObjects)
                SetDropHighlight(hid, true);
        }
    } else if (first) {
        // For goods from the warehouse the targets are ships. The anchor is the object whose local
        // ships are lit: the selected ship's first partner, or the warehouse found for the
        // selection. 0 means there is none.
        int32 anchor = 0;
        if (CPropertyShip* ship = PropertyOfShip(first)) {
            anchor = ship->GetFirstTradePartner();
        } else if (CBaseObject* building = GetWarehouseObjectFor(World(), first);
                   building && !building->IsEngineObject()) {
            // The static_cast has no runtime check and relies on the IsEngineObject test in the
            // condition above.
            anchor = static_cast<CHandle*>(building)->m_ID;
        }
        if (anchor > 0) {
            m_HighlightedObjects =
                GetLocalShipsAtObject(World(), m_Engine ? m_Engine->GetCurrentPlayer() : nullptr, anchor);
            for (const int32 hid : m_HighlightedObjects)
                SetDropHighlight(hid, true);
        }
    }
    if (!first)
        return;
    CALInfluence* influence = Influence();
    const SBalancingShipValues* values = g_pBalancing ? g_pBalancing->GetShipValues() : nullptr;
    if (!influence || !values)
        return;
    // Widened to 64 bits before the shift, so a large distance cannot overflow 32 bits. A distance
    // of 10 gives 40960.
    const int64 radius = static_cast<int64>(values->m_ShipTradingDistance) << kFixedShift;
    // The circle is centred on the selected object, ship or warehouse. The id is kept so that hide
    // can remove the area later.
    m_TransferRadiusAreaID = influence->AddArea(LocalPlayer(), first->m_Position, kTransferRadiusLayer, radius);
    influence->RefreshArea(m_TransferRadiusAreaID);
}
