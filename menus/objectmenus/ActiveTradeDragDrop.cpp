// Dragging goods during an active trade: which box a dragged button is
// over, the highlight boxes while it moves, and the move handlers a drop calls.

#include "menus/objectmenus/ActiveTrade.h"

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GUITargets.h"
#include "Game/Handle.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/ShipMenuProperties.h"

#include <cstdio>
#include <string>

namespace
{
// The boxes of the kinds 1 to 5.
constexpr const char* kBoxes[] = {"NEUTRALBASE_HIGHLIGHT_BOX", "CSP_WHSE_HIGHLIGHT_BOX", "SHIPMENU_HIGHLIGHT_BOX",
                                  "THIRDPARTY_MARKETPLACE_HIGHLIGHT_BOX", "NEUTRALBUILDING_HIGHLIGHT_BOX"};

CGUIWnd* Window(const std::string& name) { return GetGUIElementMap().FindWnd(name.c_str()); }

// Joins a stem and a number, so "SHIP_CARGO_ACTIVETRADE_ITEM_BUTTON" and 2 name the button of slot
// 1.
std::string Numbered(const char* stem, int32 k)
{
    char name[96];
    std::snprintf(name, sizeof(name), "%s%d", stem, k);
    return name;
}

// Shown with all its parents, or by its own state only.
bool Shown(CGUIWnd* window, bool throughParents) { return window && window->IsVisible(throughParents); }

// The left and top edges count as inside, the right and bottom ones do not. For a window from 100
// to 200, x = 199 hits and x = 200 misses, so two adjoining windows cannot both claim a point.
bool Inside(CGUIWnd* window, const POINT& point)
{
    if (!window)
        return false;
    const RECT r = window->GetScreenRect(false);
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

bool IsTemplate(const CGUIWndButton* button, const char* name)
{
    // A template name the element map does not know gives a negative id. Without the test for
    // that, a button whose own index is the same negative number would match.
    const int32 id = GetGUIElementMap().GetElementId(name);
    return id >= 0 && button->GetTemplateIndex() == id;
}

// The index k - 1 of the family member named as the source, -1 when none.
int32 FamilyIndex(const CZQString& source, std::initializer_list<const char*> stems, int32 count)
{
    // The numbers in the names start at 1 and the result at 0: "SHIP_ACTIVETRADE_HOLD_BUTTON3"
    // returns 2. A ware button and an item button with the same number give the same index, since
    // both stand for one slot.
    for (const char* stem : stems)
        for (int32 k = 1; k <= count; ++k)
            if (source == CZQString(Numbered(stem, k).c_str()))
                return k - 1;
    return -1;
}

constexpr std::initializer_list<const char*> kShipFamilies = {"SHIP_ACTIVETRADE_HOLD_BUTTON",
                                                              "SHIP_CARGO_ACTIVETRADE_ITEM_BUTTON"};
constexpr std::initializer_list<const char*> kLaneFamilies = {"THIRDPARTY_TRADE_HOLD_BUTTON",
                                                              "THIRDPARTY_TRADE_ITEM_BUTTON"};
constexpr std::initializer_list<const char*> kPartnerOfferFamilies = {
    "NEUTRALBASE_WARE_ICONBUTTON", "NEUTRALBASE_ITEM_ICONBUTTON", "CSP_WHSEMENU_WARE_ICONBUTTON",
    "CSP_WHSEMENU_ITEM_ICONBUTTON"};
// The partner families plus those of the neutral buildings. A drop on the lanes accepts the whole
// list, a drop on the ship's cargo the shorter one above.
constexpr std::initializer_list<const char*> kAllOfferFamilies = {
    "NEUTRALBASE_WARE_ICONBUTTON",     "NEUTRALBASE_ITEM_ICONBUTTON",     "CSP_WHSEMENU_WARE_ICONBUTTON",
    "CSP_WHSEMENU_ITEM_ICONBUTTON",    "NEUTRALBUILDING_WARE_ICONBUTTON", "NEUTRALBUILDING_ITEM_ICONBUTTON"};
} // namespace

// The button's template tells where the goods come from: a ship's hold, an offer or a lane. Each
// source has its own possible targets, tested in a fixed order in which the first hit wins.
// OnDragOver and OnDrop both call this, so the highlight and the drop agree. It also sets
// m_DropSlot as a side result.
int32 CActiveTradeListener::FindDropTarget(const CGUIWndButton* button, const POINT& point)
{
    if (!button || !m_Engine)
        return kDropNone;
    CWorldManager* world = World();
    const CHandle* hover = Object(m_Engine->m_HoverHID);
    CGUIWnd* cargo = Window("THIRDPARTY_CARGO_PANEL");
    if (IsTemplate(button, "SHIP_CARGO_HOLD_BUTTON_TEMPLATE") || IsTemplate(button, "ITEM_BUTTON_TEMPLATE")) {
        // The lanes' panel is tested before the objects in the world, so a panel lying over a ship
        // or building takes the drop.
        if (Shown(cargo, true) && Inside(cargo, point))
            return kDropLanes;
        const CBaseObject* inReach = GetListenerTargetFirstShip(CGUIListenerHelper::GetInstance(), world);
        if (inReach && hover && inReach == hover)
            return hover->HasProperty(PROPERTYTYPE_THIRDPARTYOBJECT) ? kDropNeutralBase : kDropComputerWarehouse;
        // Forgets the slot of an earlier drag. m_DropSlot is valid for the caller just when the
        // result is kDropOtherHold.
        m_DropSlot = -1;
        for (int32 k = 1; k <= CActiveTransaction::kShipSlotCount; ++k)
            for (const char* stem : {"SHIP_CARGO_ACTIVETRADE_ITEM_BUTTON", "SHIP_ACTIVETRADE_HOLD_BUTTON"}) {
                CGUIWnd* hold = Window(Numbered(stem, k));
                if (Shown(hold, true) && Inside(hold, point)) {
                    m_DropSlot = k - 1;
                    return kDropOtherHold;
                }
            }
        return kDropNone;
    }
    if (IsTemplate(button, "TRADE_WARE_ICON_BUTTON") || IsTemplate(button, "TRADE_ITEM_ICON_BUTTON")) {
        if (Shown(cargo, true) && Inside(cargo, point))
            return kDropLanes;
        CPropertyShip* ship = PropertyOfShip(hover);
        const CHandle* target = Target();
        int32 partner = target ? target->m_ID : -1;
        // When the target is not a warehouse, the partner is taken from the helper's first ship in
        // reach. The hovered ship must have this very partner as its first trade partner,
        // otherwise the offer cannot be dropped on it.
        if (target && !target->IsWarehouse()) {
            const CBaseObject* first = GetListenerTargetFirstShip(CGUIListenerHelper::GetInstance(), world);
            partner = first ? first->m_ID : -1;
        }
        return ship && partner > 0 && ship->GetFirstTradePartner() == partner ? kDropShipCargo : kDropNone;
    }
    if (IsTemplate(button, "THIRDPARTY_TRADE_WARE_BUTTON") || IsTemplate(button, "ITEM_THIRDPARTY_BUTTON")) {
        int32 kind = kDropNone;
        // The first visible menu in this order is the one tested. When the point misses its box,
        // the later menus are not tried and the hovered object below decides.
        if (Shown(Window("OBJECTMENU_NEUTRAL_BASE"), false)) {
            if (Inside(Window("NEUTRALBASE_HIGHLIGHT_BOX"), point))
                kind = kDropNeutralBase;
        } else if (Shown(Window("OBJECTMENU_CSP_WAREHOUSE"), false)) {
            if (Inside(Window("CSP_WHSE_HIGHLIGHT_BOX"), point))
                kind = kDropComputerWarehouse;
        } else if (Shown(Window("OBJECTMENU_SHIP"), false)) {
            CGUIWnd* shipCargo = Window("SHIP_CARGO_PANEL");
            if (Shown(shipCargo, false) && Inside(shipCargo, point))
                kind = kDropShipCargo;
        } else if (Shown(Window("OBJECTMENU_NEUTRAL_BUILDING"), false)) {
            if (Inside(Window("NEUTRALBUILDING_HIGHLIGHT_BOX"), point))
                kind = kDropNeutralBuilding;
        }
        if (kind != kDropNone)
            return kind;
        // No menu was hit: the goods may still be dropped on the target object itself in the
        // world.
        const CHandle* target = Target();
        if (target && hover && target == hover)
            return target->IsWarehouse() ? kDropComputerWarehouse : kDropShipCargo;
        return kDropNone;
    }
    return kDropNone;
}

void CActiveTradeListener::OnDragOver(CGUIWndButton* button, const POINT& point)
{
    if (!TradeOpen())
        return;
    const int32 kind = FindDropTarget(button, point);
    // Shows the box whose number equals the kind and hides the others. This ties the order of
    // kBoxes to the values 1 to 5 of EDropTarget. Kinds 0 and 6 have no box, so they hide all
    // five.
    for (int32 box = 1; box <= 5; ++box)
        if (CGUIWnd* window = Window(kBoxes[box - 1]))
            window->SetVisible(kind == box);
    if (kind != kDropNone && button)
        button->SetStateName("dnd_hold_ani");
}

int32 CActiveTradeListener::OnDrop(CGUIWndButton* button, const POINT& point)
{
    // Hides the highlight boxes before any early return, so that a refused drop does not leave one
    // on screen.
    for (const char* box : kBoxes)
        if (CGUIWnd* window = Window(box))
            window->SetVisible(false);
    if (!button || !ShownObject())
        return 1;
    const int32 kind = FindDropTarget(button, point);
    if (kind == kDropNone)
        return 1;
    const CZQString source(button->GetAccessID());
    const CGUIEventContext fromButton(-1, -1, button, nullptr);
    const int32 quantity = CGUIListenerHelper::GetInstance().GetLoadQuantity();
    const CHandle* selected = ShownObject();
    // FamilyIndex gives -1 for a button outside the listed families; both helpers ignore it, so
    // the cases below can try a family without checking first.
    const auto put = [&](int32 index) {
        if (index >= 0)
            OnPutIntoMarketplace(index, quantity, fromButton);
    };
    const auto remove = [&](int32 index) {
        if (index >= 0)
            OnRemoveFromMarketplace(index, quantity, CGUIEventContext::ForGameCode());
    };
    switch (kind) {
    // Goods from a lane are taken back out, goods from an offer are put into the lanes. Both
    // attempts run, but the families share no name, so at most one finds an index.
    case kDropShipCargo:
        remove(FamilyIndex(source, kLaneFamilies, CActiveTransaction::kLaneCount));
        put(FamilyIndex(source, kPartnerOfferFamilies, 8));
        break;
    case kDropLanes:
        // The put handler gets a bare index, which means an offer or a hold depending on what is
        // shown. The families searched must therefore match the selection.
        if (selected->IsWarehouse())
            put(FamilyIndex(source, kAllOfferFamilies, 8));
        else
            put(FamilyIndex(source, kShipFamilies, CActiveTransaction::kShipSlotCount));
        break;
    case kDropOtherHold:
        // The target slot comes from the FindDropTarget call above, so no other target search may
        // run in between.
        if (const int32 from = FamilyIndex(source, kShipFamilies, CActiveTransaction::kShipSlotCount); from >= 0)
            m_Transaction.MergeShipSlots(from, m_DropSlot);
        break;
    // The neutral base, the computer warehouse and the neutral building. With a warehouse shown,
    // goods dragged from a lane go back; with a ship shown, goods from its hold go into the lanes.
    default:
        if (selected->IsWarehouse())
            remove(FamilyIndex(source, kLaneFamilies, CActiveTransaction::kLaneCount));
        else
            put(FamilyIndex(source, kShipFamilies, CActiveTransaction::kShipSlotCount));
        break;
    }
    // Reports the drop as taken once a target was found, even if the source belonged to no
    // matching family and nothing was moved.
    return 0;
}
