// The ship menu's cargo holds: the rows of the hold view and of the own
// trade view, the switch between the views, a click on a hold and the
// transfer events LOAD, UNLOAD and EMPTY_SLOT with the commands they post.

#include "menus/objectmenus/ShipMenu.h"

#include "Game/GUITargets.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/ShipMenuProperties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
constexpr int32 kKilograms = 1000;
constexpr int32 kMaxCapacity = 999999;
constexpr int32 kFullWarehouseToolTip = 152506;
constexpr int32 kStateDisabled = 1;
constexpr int32 kToolTipSetting = 400;
constexpr int32 kNoShipAtWarehouseText = 145039;
constexpr int32 kItemFitsNoSocketText = 170019;

void SetEnabled(CGUIWnd* window, bool enabled)
{
    if (window)
        window->SetEnabled(enabled);
}

void SetIcon(CGUIWndButton* button, int32 guid)
{
    if (button)
        button->SetIconGUID(guid, false);
}

// Applies the template unless the button has it already.
void UseTemplate(CGUIWndButton* button, const char* name)
{
    if (button && button->GetTemplateIndex() != GetGUIElementMap().GetElementId(name))
        button->ApplyTemplateByName(name);
}

void ShowCard(CGUIWndCardLayout* layout, const CZQString& card)
{
    if (layout)
        layout->SetCurrentCard(card.GetString());
}

// Both numbers are handed over even if the format uses one, since surplus arguments are ignored.
// The result is limited to 95 characters, more than the short formats here need.
std::string Format(const char* format, int32 a, int32 b = 0)
{
    char text[96];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

const CFeatureDataItem* ItemDefinition(int32 guid) { return CPropertyItemContainer::FindItem(guid); }

// The floating message at an object's position.
void FloatingMessage(CGameEngine* engine, const CHandle* object, int32 text)
{
    // The object must not be null: its position is read as soon as there is a message frame.
    if (CIngameMessageFrame* frame = engine ? engine->GetIngameMessageFrame() : nullptr)
        frame->AddMessage(text, object->m_Position);
}
} // namespace

// A missing definition gives type -1 and so fails the range test like an unknown type. In these
// cases, or without the balancing data, the icon is cleared and the label hidden, so that a reused
// row cannot show the type of its former item.
void SetShipMenuItemTypeIcon(CGUIWndLabel* label, int32 item, CGUIWnd* itemWindow, bool withPrice)
{
    if (!label)
        return;
    const CFeatureDataItem* definition = ItemDefinition(item);
    const int32 type = definition ? definition->GetItemType() : -1;
    const bool known = g_pGUIBalancing && type >= 0 && type < kGUIItemTypeCount;
    if (known)
        CGUIListenerHelper::GetInstance().SetItemTypeIcon(label, itemWindow, item, withPrice);
    else
        label->SetIconGUID(-1);
    label->SetVisible(known);
}

// Calculated in double, so the product of maximum and amount cannot overflow an int32. A maximum
// of 100 with 7 of 40 gives 17.5 and thus 17.
int32 CShipmenuListener::HoldBarValue(int32 maximum, int32 amount, int32 capacity)
{
    if (capacity <= 0)
        return 0;
    return static_cast<int32>(std::trunc(static_cast<double>(maximum) * amount / capacity));
}

// Fills the rows of either view: the caller passes the ware widgets of its view, while the item
// widgets of both views are set on each call. A row ends in one of four states: beyond the ship's
// holds, empty, an item, or a ware with amount and bar.
void CShipmenuListener::UpdateCargoHolds(const GUIPointerArray<CGUIWndLabel>& panels,
                                         const GUIPointerArray<CGUIWndLabel>& amounts,
                                         const GUIPointerArray<CGUIWndProgressBar>& bars,
                                         const GUIPointerArray<CGUIWndButton>& buttons)
{
    if (TradeOpen())
        return;
    CBaseObject* target = GetListenerTargetObject(CGUIListenerHelper::GetInstance(), World());
    if (!target)
        return;
    CPropertyTransport* transport = PropertyOfShip(target) ? PropertyOfTransport(target) : nullptr;
    CBaseObject* object = target;
    // The target is not a ship with holds, as when a warehouse is selected. The rows then show the
    // ship that ShowTradeCards stored in m_ShownShipHID.
    if (!transport) {
        object = Object(m_ShownShipHID);
        transport = PropertyOfTransport(object);
        if (!object || !transport)
            return;
    }
    const CHandle* handle = static_cast<const CHandle*>(object);
    CPropertyShip* ship = PropertyOfShip(object);
    // The trade cursor while the ship has someone in reach to deal with.
    const bool cursor = ship && ship->HasTradableReach();
    const char* itemTemplate = cursor ? "ITEM_BUTTON_TRADECURSOR_TEMPLATE" : "ITEM_BUTTON_DROP_TEMPLATE";
    const char* wareTemplate =
        cursor ? "SHIP_CARGO_HOLD_ICON_TRADECURSOR_TEMPLATE" : "SHIP_CARGO_HOLD_ICON_DROP_TEMPLATE";
    const int32 count = transport->GetSlotCount();
    const bool locked = handle->IsHeld();
    const int32 capacity = transport->GetSlotCapacity();
    // Runs over all six rows, not just the ship's holds, so that rows left from a ship with more
    // holds are hidden again.
    for (int32 i = 0; i < kHoldRows; ++i) {
        const size_t n = static_cast<size_t>(i);
        CGUIWndButton* holdItem = m_ShipCargoHoldItemButton[n];
        CGUIWndButton* tradeItem = m_ShipCargoTradeItemButton[n];
        if (i >= count) {
            SetShown(panels[n], false);
            SetShown(m_ShipCargoItemHold[n], false);
            SetShown(m_ShipCargoItemTrade[n], false);
            SetShown(m_ShipBgPanelN[n], false);
            continue;
        }
        SetShown(panels[n], true);
        SetShown(m_ShipCargoItemHold[n], true);
        SetShown(m_ShipCargoItemTrade[n], true);
        SetShown(m_ShipBgPanelN[n], true);
        int32 ware = 0;
        int32 amount = 0;
        // A failed read, a negative ware and an amount of 0 all count as an empty hold.
        const bool filled = transport->GetSlot(i, ware, amount) && ware >= 0 && amount != 0;
        if (!filled) {
            SetShown(amounts[n], false);
            SetShown(bars[n], false);
            SetShown(buttons[n], false);
            SetShown(holdItem, false);
            SetShown(tradeItem, false);
            // The icons are cleared as well as hidden, because the click handlers read a button's
            // icon as the ware or item it stands for.
            SetIcon(holdItem, -1);
            SetIcon(tradeItem, -1);
            SetIcon(buttons[n], -1);
            continue;
        }
        // A ware needed for a map quest keeps its button disabled even when the ship is free to
        // act; otherwise the held state decides.
        SetEnabled(buttons[n], ship && ship->IsNeededForMapQuest(ware) ? false : !locked);
        bool quest = false;
        if (CWarehouse::IsItem(ware, &quest)) {
            UseTemplate(holdItem, itemTemplate);
            SetShown(holdItem, true);
            SetShown(tradeItem, true);
            SetEnabled(holdItem, !locked);
            SetEnabled(tradeItem, !locked);
            const std::string text = Format("%d", amount);
            // Only quest items show a number; for other items the amount label is hidden.
            for (CGUIWndLabel* label : {m_ShipCargoHoldItemAmount[n], m_ShipCargoTradeItemAmount[n]}) {
                SetShown(label, quest);
                if (label && quest)
                    label->SetTextA(CZQString(text.c_str()), false);
            }
            SetIcon(holdItem, ware);
            SetIcon(tradeItem, ware);
            SetShipMenuItemTypeIcon(m_ShipCargoHoldItemtypeIcon[n], ware, holdItem, false);
            SetShipMenuItemTypeIcon(m_ShipCargoTradeItemtypeIcon[n], ware, tradeItem, false);
            SetShipMenuItemTypeIcon(m_ShipCargoActivetradeItemtypeIcon[n], ware);
            SetShown(amounts[n], false);
            SetShown(bars[n], false);
            SetShown(buttons[n], false);
            continue;
        }
        UseTemplate(buttons[n], wareTemplate);
        SetShown(amounts[n], true);
        SetShown(bars[n], true);
        SetShown(buttons[n], true);
        if (CGUIWndLabel* label = amounts[n])
            label->SetTextA(CZQString(Format("%d", amount).c_str()), false);
        if (CGUIWndProgressBar* bar = bars[n])
            bar->SetValue(HoldBarValue(bar->GetMaximum(), amount, capacity));
        // Wares are stored as an index and need the conversion to a GUID, while items above use
        // their stored value as the icon directly. OnLoad reverses this with GetWareIndex.
        SetIcon(buttons[n], GetWareGUID(ware));
        SetShown(holdItem, false);
        SetShown(tradeItem, false);
    }
}

int32 CShipmenuListener::OnUpdateShipCargoHoldPanel(const CGUIEventContext&)
{
    UpdateCargoHolds(m_ShipCargoHoldPanelN, m_ShipCargoAmount, m_ShipCargoAmountBar, m_ShipCargoIcon);
    return 1;
}

// Fills the rows first and then narrows them: the second part disables holds the warehouse has no
// room for. It has to run last because UpdateCargoHolds sets the enabled state of the same
// buttons.
int32 CShipmenuListener::OnUpdateShipTradePanel(const CGUIEventContext&)
{
    UpdateCargoHolds(m_ShipTradeHoldPanel, m_ShipTradeAmount, m_ShipTradeAmountBar, m_ShipTradeHoldButton);
    CGUIListenerHelper& helper = CGUIListenerHelper::GetInstance();
    CGUIListenerHelper::SelectionIterator it;
    CHandle* selected = helper.GetSelectedObject(it);
    if (!selected)
        return 1;
    CPropertyTransport* transport = nullptr;
    CWarehouse* warehouse = nullptr;
    // Either side can be the selected one: a ship with its partner's warehouse, or a warehouse
    // with the ship of its loading view.
    if (PropertyOfShip(selected)) {
        transport = PropertyOfTransport(selected);
        warehouse = helper.GetShipTradePartnerWarehouse();
    } else {
        if (!selected->IsWarehouse())
            return 1;
        transport = PropertyOfTransport(Object(m_ShownShipHID));
        warehouse = selected->GetCity();
    }
    if (!transport || !warehouse)
        return 1;
    const int32 capacity = std::clamp(warehouse->GetCapacity(), 0, kMaxCapacity);
    for (int32 i = 0; i < transport->GetSlotCount() && i < kHoldRows; ++i) {
        CGUIWndButton* button = m_ShipTradeHoldButton[static_cast<size_t>(i)];
        if (!button)
            continue;
        const int32 stock = warehouse->GetStock(transport->GetSlot(i).m_productType);
        // Both sides are compared in whole thousands. With a capacity of 40500, a stock of 39900
        // gives 39 < 40 and leaves the button enabled, while 40100 gives 40 < 40 and disables it
        // although 400 would still fit.
        button->SetEnabled(stock / kKilograms < capacity / kKilograms && !selected->IsHeld());
        // The tooltip is tied to the disabled state, so it is set whether or not the button is
        // enabled at the moment.
        button->SetStateToolTip(kFullWarehouseToolTip, kStateDisabled, kToolTipSetting);
    }
    return 1;
}

int32 CShipmenuListener::OnShowShipCargoHoldPanel(const CGUIEventContext&)
{
    CHandle* selected = FirstSelected();
    if (PropertyOfShip(selected))
        if (CPropertyTransport* transport = PropertyOfTransport(selected))
            transport->BlinkNewSlots();
    UpdateActionButtons();
    return 1;
}

// The meaning of the parameter depends on the shown object. For a ship it is the partner to trade
// with; otherwise it is the ship whose holds are to appear beside the shown object.
void CShipmenuListener::ShowTradeCards(int32 partnerHID)
{
    CHandle* object = ShownObject();
    if (object && PropertyOfShip(object)) {
        m_LinkedShipHID = object->m_ID;
        const int32 partner = object->IsHeld() ? 0 : PropertyOfShip(object)->GetFirstTradePartner();
        // 0 accepts whatever partner the ship lies at. Any other HID must be that partner, or the
        // cards stay as they are.
        if (partnerHID != 0 && partnerHID != partner)
            return;
        CHandle* p = Object(partner);
        if (!p)
            return;
        ShowCard(m_ShipmenuPearlRopeButtonCard.Get(), m_TradeQuantityButtons.GetName());
        // An own partner gets the plain transfer panels, a partner of another player the active
        // trade panels.
        const bool own = p->m_PlayerID == LocalPlayer();
        ShowCard(m_ShipCardlayout.Get(), own ? m_ShipTradePanel.GetName() : m_ShipActivetradePanel.GetName());
        ShowCard(m_ShipItemCardlayout.Get(),
                 own ? m_ShipCargoItemTradePanel.GetName() : m_ShipCargoItemActivetradePanel.GetName());
        return;
    }
    if (object)
        m_LinkedShipHID = object->m_ID;
    // From here on this HID names the ship of the loading view: the cargo rows, OnLoad and
    // OnUnload fall back on it when a warehouse is selected, until ShowCargoHoldCards sets it back
    // to -1.
    m_ShownShipHID = partnerHID;
    ShowCard(m_ShipCardlayout.Get(), m_ShipTradePanel.GetName());
    ShowCard(m_ShipItemCardlayout.Get(), m_ShipCargoItemTradePanel.GetName());
    ShowCard(m_ShipmenuPearlRopeButtonCard.Get(), m_SwitchShipButtons.GetName());
    SetShown(m_ObjectmenuShip.Get(), true);
}

// Called on many button updates, so it returns at once if the hold view is already up;
// m_ShownShipHID then stays untouched.
void CShipmenuListener::ShowCargoHoldCards()
{
    if (ShowsHoldView())
        return;
    ShowCard(m_ShipCardlayout.Get(), m_ShipCargoHoldPanel.GetName());
    ShowCard(m_ShipItemCardlayout.Get(), m_ShipCargoItemHoldPanel.GetName());
    CBaseObject* target = GetListenerTargetObject(CGUIListenerHelper::GetInstance(), World());
    // The cast to CHandle is valid only for targets that are not engine objects, hence the test
    // before it.
    const CHandle* handle = target && !target->IsEngineObject() ? static_cast<const CHandle*>(target) : nullptr;
    const bool ownWarehouse =
        handle && handle->IsWarehouse() && !PropertyOfShip(handle) && handle->m_PlayerID == LocalPlayer();
    // An own warehouse takes its menu back: it is told to use display mode 0 and its frame is
    // shown, while the ship's frame below stays visible only for a ship.
    if (ownWarehouse)
        if (CGUICore* core = CGUICore::GetInstance())
            core->PostListenerMessage(CGUIListenerMessage("SET_WAREHOUSE_DISPLAY_MODE", "0; -1"));
    if (CGUIWndFrame* warehouseFrame = GetGUIElementMap().GetElementOrDummy<CGUIWndFrame>("OBJECTMENU_WAREHOUSE"))
        warehouseFrame->SetVisible(ownWarehouse);
    SetShown(m_ObjectmenuShip.Get(), handle && PropertyOfShip(handle));
    m_ShownShipHID = -1;
}

// Turns a click on a hold into the fitting event. A selected ship unloads to an own partner, a
// selected warehouse loads the ship lying at it, and a partner of another owner leads to the
// marketplace. A ship without a partner can only move an item into a socket.
int32 CShipmenuListener::OnCheckTradeStart(int32 hold, const CGUIEventContext& context)
{
    CHandle* first = FirstSelected();
    if (!first)
        return 1;
    CHandle* ship = nullptr;
    CHandle* partner = nullptr;
    const bool fromShip = PropertyOfShip(first) != nullptr;
    if (fromShip) {
        ship = first;
        partner = first->IsHeld() ? nullptr : Object(PropertyOfShip(first)->GetFirstTradePartner());
        CGUIWndButton* button = context.m_Sender && context.m_Sender->GetWidgetType() == CGUIWndButton::kWidgetType
                                    ? static_cast<CGUIWndButton*>(context.m_Sender)
                                    : nullptr;
        CPropertyItemContainer* items = PropertyOfItems(first);
        if (!partner && button && items && !items->CanAddToAnySlot(button->GetIconGUID()))
            FloatingMessage(m_Engine, first, kItemFitsNoSocketText);
    } else if (first->IsWarehouse()) {
        partner = first;
        const std::set<int32> ships =
            GetLocalShipsAtObject(World(), m_Engine ? m_Engine->GetCurrentPlayer() : nullptr, first->m_ID);
        // The set is sorted, so with several ships at the warehouse the one with the lowest HID is
        // taken.
        ship = ships.empty() ? nullptr : Object(*ships.begin());
        if (!ship)
            FloatingMessage(m_Engine, first, kNoShipAtWarehouseText);
    }
    if (TradeOpen() || !ship)
        return 1;
    const int32 quantity = CGUIListenerHelper::GetInstance().GetLoadQuantity();
    if (partner) {
        // The trade view is requested before the transfer message, so the two are posted in that
        // order.
        if (ShowsHoldView())
            PostMessage("TRADE_BUTTON_CLICKED", "0; 0", context);
        const bool sameOwner = ship->m_PlayerID == partner->m_PlayerID;
        if (fromShip && sameOwner) {
            // The fields match OnUnload's parameters: hold 2 with quantity 10 becomes "152522; 2;
            // 10; -1; -1". The first -1 means no item socket, the second leaves the target to the
            // ship's first trade partner.
            PostMessage("UNLOAD", Format("152522; %d; %d; -1; -1", hold, quantity).c_str(), context);
        } else if (!sameOwner) {
            PostMessage("PUT_INTO_MARKETPLACE", Format("%d;%d", hold, quantity).c_str(), context);
        } else {
            // The three -1 values leave socket, source and ship open, so OnLoad has to work out
            // the last two itself.
            PostMessage("LOAD", Format("152522; %d; 0; -1; -1; -1", quantity).c_str(), context);
            // Lets OnLoad accept m_ShownShipHID even if the ship menu's frame is not visible when
            // the message arrives.
            m_LoadPending = true;
        }
        return 1;
    }
    if (fromShip) {
        CPropertyTransport* transport = PropertyOfTransport(ship);
        // Without a partner only items have somewhere to go; a click on an ordinary ware does
        // nothing. Any negative hold is passed on as -1.
        const int32 ware = transport ? transport->GetSlot(hold < 0 ? -1 : hold).m_productType : 0;
        if (CWarehouse::IsItem(ware))
            OnAddShipItem(context);
    }
    return 1;
}

// The dialog is the last condition on purpose: it must open only for an item that demands
// confirmation. itemSlot counts from 0 here, unlike the transfer events, which count from 1.
bool CShipmenuListener::AsksToRemove(CHandle* object, int32 itemSlot, const CGUIEventContext& context)
{
    CPropertyItemContainer* items = PropertyOfItems(object);
    return items && items->GetRequireConfirmationOnRemove(itemSlot) && ShowSafetyCheckDialog(&context, this, 0);
}

// Works out the source, the ship, the ware and the amount in turn, and posts one command only once
// all are found. The ware comes from the sender's icon, so the message must come from a button.
int32 CShipmenuListener::OnLoad(int32, int32 amount, int32 tag, int32 itemSlot, int32 sourceHID, int32 shipHID,
                                const CGUIEventContext& context)
{
    CGUIWnd* sender = context.m_Sender;
    if (!sender || sender->GetWidgetType() != CGUIWndButton::kWidgetType)
        return 1;
    const int32 icon = static_cast<CGUIWndButton*>(sender)->GetIconGUID();
    CGUIListenerHelper& helper = CGUIListenerHelper::GetInstance();
    CHandle* source = Object(sourceHID);
    CWarehouse* warehouse = nullptr;
    // A source given in the message wins; otherwise the selected ship's trade partner is used, and
    // failing that the selected object itself.
    if (source) {
        warehouse = source->GetCity();
    } else {
        CBaseObject* partner = GetListenerTargetFirstShip(helper, World());
        source = partner && !partner->IsEngineObject() ? static_cast<CHandle*>(partner) : nullptr;
        warehouse = helper.GetShipTradePartnerWarehouse();
    }
    CGUIListenerHelper::SelectionIterator it;
    CHandle* selected = helper.GetSelectedObject(it);
    CPropertyTransport* transport = PropertyOfShip(selected) ? PropertyOfTransport(selected) : nullptr;
    CHandle* ship = transport ? selected : nullptr;
    if (!warehouse || !source) {
        source = FirstSelected();
        if (!source)
            return 1;
        warehouse = source->GetCity();
    }
    // The selected object is no ship, so the ship comes from the message or else from the loading
    // view. The pending flag is used up here, even if the load fails later.
    if (!transport) {
        ship = nullptr;
        if (shipHID >= 1)
            ship = Object(shipHID);
        else if ((m_ObjectmenuShip.Get() && m_ObjectmenuShip->IsVisible()) || m_LoadPending)
            ship = Object(m_ShownShipHID);
        m_LoadPending = false;
        CPropertyShip* shipProperty = PropertyOfShip(ship);
        if (shipProperty) {
            const std::vector<int32>& reach = shipProperty->GetTradePartners();
            // A remembered ship may have sailed away in the meantime; it is loaded only while the
            // source is still among its trade partners.
            if (std::find(reach.begin(), reach.end(), source->m_ID) != reach.end())
                transport = PropertyOfTransport(ship);
        }
    }
    if (!warehouse || !source || !transport || !ship)
        return 1;
    // A ware's icon leads back to its index. For an item the lookup gives -1, and the icon's GUID
    // itself is what the command carries.
    const int32 index = GetWareIndex(icon);
    const int32 ware = index != -1 ? index : icon;
    // An amount below 1 means that none was given, so the quantity chosen in the menu applies. If
    // that is negative, it stands for everything: the warehouse's whole stock of the ware.
    if (amount < 1) {
        amount = helper.GetLoadQuantity();
        if (amount < 0)
            amount = warehouse->GetStock(ware);
    }
    const int32 island = warehouse->GetIslandID();
    // Sockets count from 1 in the message, so 0 and -1 both mean a transfer into the holds. The
    // question needs the index from 0: socket 1 asks about index 0, while the command keeps the 1.
    if (itemSlot > 0) {
        if (!PropertyOfItems(source) || AsksToRemove(source, itemSlot - 1, context))
            return 1;
        Post({OBJECTCMD_ITEM_TRANSFER, ship->m_ID, island, source->m_ID, ware, amount, itemSlot});
        return 1;
    }
    Post({OBJECTCMD_WAREHOUSE_LOAD, ship->m_ID, island, source->m_ID, ware, amount, -1, tag});
    return 1;
}

// The reverse of OnLoad, with two kinds of target: a warehouse is reached through its island and
// takes negative amounts, any other object through the transport command with positive ones.
int32 CShipmenuListener::OnUnload(int32, int32 hold, int32 amount, int32 itemSlot, int32 targetHID,
                                  const CGUIEventContext& context)
{
    CHandle* ship = FirstSelected();
    if (!ship)
        return 1;
    // With a warehouse selected, the goods come from the ship of its loading view.
    if (ship->IsWarehouse())
        ship = Object(m_ShownShipHID);
    CPropertyShip* shipProperty = PropertyOfShip(ship);
    CPropertyTransport* transport = PropertyOfTransport(ship);
    if (!shipProperty || !transport)
        return 1;
    if (amount <= 0) {
        amount = CGUIListenerHelper::GetInstance().GetLoadQuantity();
        // A negative quantity again means everything; the capacity of one hold is enough to cover
        // its content.
        if (amount < 0)
            amount = transport->GetSlotCapacity();
    }
    CHandle* target = Object(targetHID > 0 ? targetHID : shipProperty->GetFirstTradePartner());
    if (!target)
        return 1;
    if (target->IsWarehouse() && target->GetCity()) {
        const int32 island = target->GetCity()->GetIslandID();
        if (itemSlot <= 0) {
            // The same command as in OnLoad, with the sign giving the direction. Unloading 10 from
            // hold 2 sends -1 for the ware, -10 and 2, whereas loading names the ware, a positive
            // amount and -1 for the hold.
            Post({OBJECTCMD_WAREHOUSE_LOAD, ship->m_ID, island, target->m_ID, -1, -amount, hold, 0});
            return 1;
        }
        if (!PropertyOfItems(ship) || AsksToRemove(ship, itemSlot - 1, context))
            return 1;
        Post({OBJECTCMD_ITEM_TRANSFER, ship->m_ID, island, target->m_ID, -1, -amount, itemSlot});
        return 1;
    }
    if (itemSlot > 0) {
        // An open question ends the handler before anything is posted, so the item stays in its
        // socket for now.
        if (AsksToRemove(ship, itemSlot - 1, context))
            return 1;
        // An item from a socket moves as a single piece whatever amount was asked for. The last
        // field is the socket counted from 1; the hold transfer below sends 0 there.
        Post({OBJECTCMD_TRANSPORT_TRANSFER, ship->m_ID, target->m_ID, hold, 1, itemSlot});
        return 1;
    }
    Post({OBJECTCMD_TRANSPORT_TRANSFER, ship->m_ID, target->m_ID, hold, amount, 0});
    return 1;
}

int32 CShipmenuListener::OnEmptySlot(int32 hold, int32 shipHID, const CGUIEventContext&)
{
    if (shipHID == -1) {
        CWorldManager* world = World();
        // The selection must be tested before front(), which is undefined for an empty vector.
        if (!world || world->GetSelection().empty())
            return 1;
        shipHID = world->GetSelection().front();
    }
    Post({OBJECTCMD_DROP_FLOTSAM, shipHID, hold, -1});
    return 1;
}
