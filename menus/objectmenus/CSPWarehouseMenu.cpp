/*
 * Shows the sell offers of another player's warehouse and lets them be dragged onto a ship.
 * Messages arrive at the base class, which unpacks their parameters and calls the listener; one
 * event sets the display mode, the other redraws the rows. The mode is shared state: it decides
 * which warehouse is shown and which widgets a row uses, so it has to be set before the redraw.
 * The redraw writes each product's icon id into its button, and the drag code later reads that id
 * back to learn what was dragged. Objects are looked up again by id on each use, since they can
 * vanish between two messages.
 */
#include "menus/objectmenus/CSPWarehouseMenu.h"

#include "Game/ActivationManager.h"
#include "Game/GUITargets.h"
#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/BlinkManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/CanTradeGoodsTo.h"
#include "menus/hud/MenuWidgets.h"

#include <algorithm>
#include <cstdio>
#include <set>

ObjectmenuCspWarehouseBase::ObjectmenuCspWarehouseBase() : CMenuBinding(kMenuID)
{
    QUOR_CSP_WAREHOUSE_ELEMENTS(QUOR_OM_NO_NAMED, QUOR_OM_FILL)
}

int32 ObjectmenuCspWarehouseBase::OnListenerMessage(const CGUIListenerMessage& message,
                                                    const CGUIEventContext& context)
{
    switch (DispatchHandlerNumber(message, kEventCount)) {
    case 1: {
        // Parameters 2, 1 and 0, in that order.
        const int32 warehouse = IntParameter(message, 2);
        const int32 visibility = IntParameter(message, 1);
        const int32 mode = IntParameter(message, 0);
        // Reading into locals first fixes the order of the reads, because C++ leaves the
        // evaluation order of call arguments open.
        return OnSetDisplayMode(mode, visibility, warehouse, context);
    }
    case 2: return OnUpdateWaresPanel(context);
    default: return -1;
    }
}

namespace
{
// Highest owner number, inclusive, for which an island warehouse is looked up.
constexpr int32 kLastPlayer = 29;
// Entries of "NeutralBaseTextGUIDs".
constexpr int32 kTextWareSell = 4;
constexpr int32 kTextStockEmpty = 6;
constexpr int32 kTextItemSell = 8;
constexpr int32 kToolTipNumber = 400;

using MenuWidgets::Show;

int32 TemplateId(const char* name) { return GetGUIElementMap().GetElementId(name); }

// An unknown template name yields a negative id; the id >= 0 test keeps it from matching a button
// whose own index is negative too.
bool IsTemplate(const CGUIWndButton* button, const char* name)
{
    const int32 id = TemplateId(name);
    return button != nullptr && id >= 0 && button->GetTemplateIndex() == id;
}

// The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 are enough.
void SetText(CGUIWndLabel* label, int32 value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    label->SetTextA(CZQString(text), true);
}

// Returns null for anything without warehouse data, which lets the callers use it as the test for
// whether an object is a warehouse.
const CPropertyDataWarehouse* WarehouseData(const CBaseObject* object)
{
    const CPropertyDataContainer* data = object != nullptr ? object->GetPropertyData() : nullptr;
    return data != nullptr ? data->GetWarehouse() : nullptr;
}
} // namespace

CCSPWarehouseListener::CCSPWarehouseListener(CGameEngine* engine)
    : m_Engine(engine), m_SlotRows(g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetMaxPassiveTradeSlots() : 0)
{
    // The manager keeps this pointer, so the destructor has to take it back before the listener
    // goes away.
    CDragAndDropManager::GetInstance()->RegisterDropListener(this);
}

CCSPWarehouseListener::~CCSPWarehouseListener() { CDragAndDropManager::GetInstance()->UnregisterDropListener(this); }

// Resolves an object id to a live object. Ids -1 and 0 mean no object, and one that is waiting for
// removal counts as gone, so callers need just a null check.
CHandle* CCSPWarehouseListener::Object(int32 hid) const
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (world == nullptr || hid == -1 || hid == 0)
        return nullptr;
    CHandle* object = GetHandleByHID(hid, world);
    return object != nullptr && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

// The first selected object, or null. A result that is not null also proves that m_Engine and its
// world exist, which ShownObject and UpdateShipTradeButton rely on.
CHandle* CCSPWarehouseListener::FirstSelected() const
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    return world != nullptr && !world->GetSelection().empty() ? Object(world->GetSelection().front()) : nullptr;
}

// Switches the frame, header and ware box to a mode and then shows or hides the menu. Visibility 1
// shows it, -1 leaves it as it is, and any other value hides it at once. Templates are applied
// before the frame is shown, so the old layout does not appear first.
int32 CCSPWarehouseListener::OnSetDisplayMode(int32 mode, int32 visibility, int32 warehouse,
                                              const CGUIEventContext& /*context*/)
{
    m_DisplayMode = mode;
    CGUIWndFrame* frame = m_ObjectmenuCspWarehouse.Get();
    if (visibility != -1 && visibility != 1)
        frame->SetVisible(false, true, true);
    bool hiddenHere = false;
    const char* waresTemplate = "CSP_WAREHOUSE_WARESBOX";
    // The layout shared by plain mode and active trade mode, which differ in the trade quantity
    // buttons.
    const auto defaults = [&] {
        Show(m_CspWhsemenuStatusPanel.Get(), true);
        m_CspMainHeaderCards->SetCurrentCard(m_CspDefaultHeaderCard.GetName().GetString());
        Show(m_CspWareSliderPanel.Get(), false);
        m_CspWhsemenuMainPanel->ApplyTemplateByName("CSP_WAREHOUSE_MAIN_PANEL_TEMPLATE");
        frame->ApplyTemplateByName("CSP_WAREHOUSEMENU_DEFAULT_FRAME");
    };
    if (mode == kModeActiveTrade) {
        Show(m_CspwarehouseTradeQuantityButtons.Get(), true);
        defaults();
    } else if (mode == kModePopup) {
        Show(m_CspWhsemenuStatusPanel.Get(), false);
        m_CspMainHeaderCards->SetCurrentCard(m_CspPopupHeaderCard.GetName().GetString());
        Show(m_CspWareSliderPanel.Get(), true);
        m_CspWhsemenuMainPanel->ApplyTemplateByName("CSP_POPUP_MAIN_PANEL_TEMPLATE");
        frame->ApplyTemplateByName("CSP_WAREHOUSEMENU_POPUP_FRAME");
        // The id outlives popup mode, but ShownObject reads it just while that mode is on.
        m_PopupWarehouse = warehouse;
        waresTemplate = "CSP_WAREHOUSE_POPUP_WARESBOX";
    } else {
        // The ship menu and this one are never open together when a trade ends.
        const CGUIWnd* ship = GetGUIElementMap().FindWnd("OBJECTMENU_SHIP");
        if (frame->IsVisible() && ship != nullptr && ship->IsVisible() && !ship->IsHidePending()) {
            frame->SetVisible(false);
            // Remembers that this call gave way to the ship menu; without it a visibility of 1
            // would bring the frame straight back below.
            hiddenHere = true;
        }
        Show(m_CspwarehouseTradeQuantityButtons.Get(), false);
        defaults();
    }
    const int32 id = TemplateId(waresTemplate);
    CGUIWndLabel* wares = m_CspWarehouseWarePanel.Get();
    // The template is applied just when it differs from the current one, so repeating the same
    // mode does not rebuild the panel.
    if (id != wares->GetTemplateIndex())
        wares->ApplyTemplate(id);
    if (visibility == 1 && !hiddenHere)
        frame->SetVisible(true);
    return 1;
}

// Picks the object whose warehouse the rows describe. In popup mode that is the stored waypoint
// warehouse, whatever is selected. Otherwise it is the listener's target, with a ship replaced by
// its first trade partner, and the first selected object when that yields nothing.
CHandle* CCSPWarehouseListener::ShownObject() const
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    CHandle* object = nullptr;
    if (FirstSelected() != nullptr) {
        CBaseObject* target = GetListenerTargetObject(CGUIListenerHelper::GetInstance(), world);
        // The cast to CHandle is valid just for objects that are not engine objects, so those are
        // dropped first.
        object = target != nullptr && !target->IsEngineObject() ? static_cast<CHandle*>(target) : nullptr;
    }
    // A ship without a live trade partner leaves object null, which leads to the fallback on the
    // selection.
    if (object != nullptr)
        if (auto* ship = dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)))
            object = Object(ship->GetFirstTradePartner());
    if (m_DisplayMode == kModePopup)
        return Object(m_PopupWarehouse);
    return object != nullptr ? object : FirstSelected();
}

// Redraws one row per passive trade slot from the city's warehouse. When the building, its owner
// or its data cannot be found, the rows keep their former content, but the ship trade button is
// still brought up to date.
int32 CCSPWarehouseListener::OnUpdateWaresPanel(const CGUIEventContext& /*context*/)
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    CHandle* shown = ShownObject();
    CBaseObject* buildingObject = shown != nullptr && world != nullptr ? GetWarehouseObjectFor(world, shown) : nullptr;
    const int32 owner = buildingObject != nullptr ? buildingObject->m_PlayerID : -1;
    CWarehouse* city = buildingObject != nullptr && owner >= 0 && owner <= kLastPlayer
                           ? GetIslandWarehouse(world, buildingObject->GetIslandID(), owner)
                           : nullptr;
    const CPropertyDataWarehouse* asset = WarehouseData(buildingObject);
    if (city != nullptr && asset != nullptr) {
        const size_t rows = m_SlotRows > 0 ? static_cast<size_t>(m_SlotRows) : 0;
        // During an active trade just the product icons are hidden; the other parts of the rows
        // stay as the last redraw left them.
        if (m_DisplayMode == kModeActiveTrade) {
            for (size_t i = 0; i < rows; ++i) {
                Show(m_WareIconlabel[i], false);
                Show(m_WareIconpopup[i], false);
                Show(m_ItemIconlabel[i], false);
                Show(m_ItemPopupbutton[i], false);
            }
        } else {
            const bool popup = m_DisplayMode == kModePopup;
            const int32 local = m_Engine->m_CurPlayerID;
            const CActiveTransaction* transaction = m_Engine->GetActiveTransaction();
            // A copy of the record: the offers of the open trade.
            const CActiveTransaction record = transaction != nullptr ? *transaction : CActiveTransaction();
            size_t sellRows = 0;
            for (size_t i = 0; i < rows; ++i) {
                const int32 slotIndex = static_cast<int32>(i);
                // The widget rows are sized for the largest warehouse, so rows beyond this
                // building's own slot count are hidden.
                if (slotIndex >= asset->GetPassiveTradeSlots()) {
                    Show(m_WarePanel[i], false);
                    Show(m_ItemPanel[i], false);
                    continue;
                }
                const STradeSlot& slot = city->GetTradeSlot(slotIndex);
                const bool item = CWarehouse::IsItem(slot.m_productType);
                const bool ware = !item && slot.m_productType != 0;
                // Trade type -1 is a sell offer; slots of any other type are not shown. The row
                // index stays equal to the slot index, so hidden rows can lie between visible
                // ones.
                if (slot.m_tradeType != -1) {
                    Show(m_WarePanel[i], false);
                    Show(m_ItemPanel[i], false);
                    continue;
                }
                Show(m_WarePanel[i], true);
                Show(m_ItemPanel[i], true);
                ++sellRows;
                Show(m_ItemPrice[i], item);
                Show(m_ItemIconlabel[i], item && !popup);
                Show(m_ItemIconbutton[i], false);
                Show(m_ItemPopupbutton[i], item && popup);
                Show(m_WareAmount[i], ware);
                Show(m_WareArrow[i], ware);
                Show(m_WarePrice[i], ware);
                Show(m_WareIconlabel[i], ware && !popup);
                Show(m_WareIconbutton[i], false);
                Show(m_WareIconpopup[i], ware && popup);
                if (item) {
                    CGUIWndButton* popupButton = m_ItemPopupbutton[i];
                    popupButton->SetEnabled(!popup);
                    popupButton->SetToolTipFormatValue(owner);
                    popupButton->SetToolTipFormatValueB(buildingObject->GetIslandID());
                    // An item's product number is its icon id as it stands, while a ware's has to
                    // go through GetWareGUID. DragRoutine gets the same id back from the button
                    // and passes it to IsItem.
                    m_ItemIconlabel[i]->SetIconGUID(slot.m_productType, false);
                    popupButton->SetIconGUID(slot.m_productType, false);
                    SetText(m_ItemPrice[i], slot.m_priceThreshold);
                    if (g_pGUIBalancing != nullptr) {
                        const int32 text = g_pGUIBalancing->GetNeutralBaseTextGUID(kTextItemSell);
                        for (CGUIWndButton* button : {m_ItemIconlabel[i], popupButton, m_ItemIconbutton[i]})
                            button->SetStateToolTip(text, 1, kToolTipNumber);
                    }
                } else if (ware) {
                    CGUIWndButton* popupButton = m_WareIconpopup[i];
                    popupButton->SetToolTipFormatValue(owner);
                    popupButton->SetToolTipFormatValueB(buildingObject->GetIslandID());
                    const int32 guid = GetWareGUID(slot.m_productType);
                    m_WareIconlabel[i]->SetIconGUID(guid, false);
                    popupButton->SetIconGUID(guid, false);
                    const CIntermediatePrices* prices = m_Engine->GetIntermediatePrices();
                    if (prices != nullptr)
                        SetText(m_WarePrice[i],
                                ComputeWarePrice(slot.m_productType, *prices, local, owner, true).m_goldPrice);
                    else
                        m_WarePrice[i]->SetTextA(CZQString(""), true);
                    SetText(m_WareAmount[i], city->GetTradableAmount(slotIndex));
                    m_WareArrow[i]->SetToggled(true, false);
                    if (g_pGUIBalancing != nullptr) {
                        // While a trade is open, what is left in the offer decides, not the stock.
                        // Otherwise less than one whole good counts as empty: a stock of 999 gives
                        // 0, and 1000 gives 1.
                        const bool empty = m_Engine->m_TradeFlag != 0
                                               ? record.GetOffer(slotIndex).m_Amount == 0
                                               : city->GetStock(slot.m_productType, 0, true) / 1000 < 1;
                        const int32 text = g_pGUIBalancing->GetNeutralBaseTextGUID(empty ? kTextStockEmpty
                                                                                         : kTextWareSell);
                        for (CGUIWndButton* button : {m_WareIconlabel[i], popupButton, m_WareIconbutton[i]})
                            button->SetStateToolTip(text, empty ? 1 : 3, kToolTipNumber);
                    }
                }
            }
            // Backgrounds fill the places that have no offer, counted from the number of sell rows
            // and not by slot. With 6 rows and 2 offers, backgrounds 2 to 5 are shown.
            for (size_t i = 0; i < rows; ++i)
                Show(m_WareBg[i], i >= sellRows);
        }
    }
    UpdateShipTradeButton();
    CGUIListenerHelper::GetInstance().ArrangeObjectButtons("CSPWAREHOUSE", m_CspwarehouseShipTrade.GetName(),
                                                           CZQString(""), CZQString(""));
    return 1;
}

// Shows the trade button when the selected object is a warehouse with at least one local ship at
// it, and blinks it then. Anything else leaves the set empty and hides the button.
void CCSPWarehouseListener::UpdateShipTradeButton()
{
    CHandle* first = FirstSelected();
    CGUIWndButton* trade = m_CspwarehouseShipTrade.Get();
    std::set<int32> ships;
    if (first != nullptr && WarehouseData(first) != nullptr)
        ships = GetLocalShipsAtObject(m_Engine->GetWorldManager(), m_Engine->GetCurrentPlayer(), first->m_ID);
    trade->SetVisible(!ships.empty());
    if (!ships.empty())
        CGUIListenerHelper::GetInstance().BlinkOnce(trade, kTradeButtonBlinkBit);
}

// --- Drag and drop ------------------------------------------------------------------------------

int32 CCSPWarehouseListener::DragRoutine(CGUIWndButton* button, bool move)
{
    CHandle* first = FirstSelected();
    if (first == nullptr || WarehouseData(first) == nullptr || m_Engine == nullptr)
        return 0;
    // The listener is told of buttons dragged from other places too; the template name singles out
    // the trade icons.
    if (!IsTemplate(button, "TRADE_WARE_ICON") && !IsTemplate(button, "TRADE_ITEM_ICON"))
        return 0;
    CHandle* hover = Object(m_Engine->m_HoverHID);
    auto* ship = hover != nullptr ? dynamic_cast<CPropertyShip*>(hover->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    // Lying near the warehouse is not enough: the ship has to name it as its first trade partner.
    if (ship == nullptr || ship->GetFirstTradePartner() != first->m_ID)
        return 0;
    const int32 goods = button->GetIconGUID();
    if (move) {
        // While the button moves, the answer just changes the look of the dragged window, and
        // nothing is posted.
        const bool allowed = CanTradeGoodsTo(m_Engine, hover->m_ID, first, goods);
        if (CGUIWnd* window = GetGUIElementMap().FindWnd(button->GetAccessID()))
            window->SetStateName(allowed ? "dnd_hold_ani" : "hand_drop_disable_ani");
        return 1;
    }
    CGUICore* core = CGUICore::GetInstance();
    // The target did match, so the drop still counts as taken although no message can be sent.
    if (core == nullptr)
        return 1;
    char parameters[160];
    if (CWarehouse::IsItem(goods)) {
        std::snprintf(parameters, sizeof(parameters), "%d; %d; %d; %d; %d; %d", kTransferQuestion, hover->m_ID,
                      first->m_ID, goods, 1, -1);
        core->PostListenerMessage(CGUIListenerMessage("DIRECT_TRADE", parameters),
                                  CGUIEventContext(0, 0, button, nullptr));
    } else {
        // The popup reads the ware from the window of that name: no sender needed.
        std::snprintf(parameters, sizeof(parameters), "%d; %s; -1; %d", 4, button->GetAccessID(),
                      hover->m_ID);
        core->PostListenerMessage(CGUIListenerMessage("INITIALISE_TRANSFER_POPUP", parameters));
    }
    return 1;
}

void CCSPWarehouseListener::OnDragMove(CGUIWndButton* button, const POINT& /*point*/)
{
    // The result is dropped, since a move has nobody to report to; the hold or disabled state set
    // inside is its whole effect.
    DragRoutine(button, true);
}

int32 CCSPWarehouseListener::OnDrop(CGUIWndButton* button, const POINT& /*point*/)
{
    // DragRoutine's 1 for handled is turned into the 0 that stands for a taken drop.
    return DragRoutine(button, false) == 1 ? 0 : 1;
}
