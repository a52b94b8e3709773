// The passive trade card's slot events: adding a slot through the wares
// view popup, removing one, and the modifier popup's two cards. Every change
// of a slot is posted as the island's trade slot command.

#include "menus/objectmenus/WarehouseMenu.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/core/GUIElementMap.h"
#include "menus/info/UnitSuffixText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Command code of every post made by PostTradeSlot. It heads a brace list whose values are told
// apart by position alone, so the order of the list there must be kept.
constexpr int32 kTradeSlotCommand = 0x6000000b;
// Divides stock and capacity down to the whole tons that sliders, bars and slot amounts here work
// in.
constexpr int32 kKilograms = 1000;
// The direction is also a sign: FormatPassiveAmount multiplies the tons by it, so 25 tons become
// 25 for a purchase and -25 for a sale. Other values would break that product.
constexpr int32 kBuy = 1;
constexpr int32 kSell = -1;

constexpr int32 kBuyPrefixKind = 3;
constexpr int32 kSellPrefixKind = 1;

// Tolerates a missing widget, so callers can pass elements without testing them first. The
// condition in the name is the window's existence; the flag itself may show or hide.
void SetVisibleIf(CGUIWnd* window, bool shown)
{
    if (window)
        window->SetVisible(shown);
}

// The direction's template of the table: buy or sell name.
const char* ByDirection(int32 type, const char* buy, const char* sell) { return type == kBuy ? buy : sell; }

// Applies a template the element map knows and the window does not wear yet.
bool ApplyNewTemplate(CGUIWnd* window, const char* name)
{
    // A negative id means the map has no such template. Comparing with the index the window
    // already wears keeps the periodic updates from applying the same template again and again.
    const int32 id = GetGUIElementMap().GetElementId(name);
    if (!window || id < 0 || window->GetTemplateIndex() == id)
        return false;
    window->ApplyTemplate(id);
    // True tells the keeping variants below that the window really changed and that its state has
    // to be put back.
    return true;
}

// A slider's template change that keeps its steps and position; the
// position comes back with its change event.
void ApplySliderTemplateKeeping(CGUIWndSlider* slider, const char* name)
{
    if (!slider)
        return;
    // Steps and position must be read before the template is applied, because they are what the
    // change would lose.
    const int32 steps = slider->GetStepCount();
    const int32 position = slider->GetValue();
    // With the template unchanged the slider is left alone, so no change event goes out on an
    // ordinary update.
    if (!ApplyNewTemplate(slider, name))
        return;
    // The step count goes first, so that the position is set against the same count it was read
    // with.
    slider->SetStepCount(steps);
    slider->SetValue(position, true);
}

// A bar's template change that keeps its maximum and value.
void ApplyBarTemplateKeeping(CGUIWndProgressBar* bar, const char* name)
{
    if (!bar)
        return;
    const int32 maximum = bar->GetMaximum();
    const int32 value = bar->GetValue();
    if (!ApplyNewTemplate(bar, name))
        return;
    bar->SetMaximum(maximum);
    bar->SetValue(value);
}

// Sets the maximum before the value, so the value is measured on the new scale. A missing bar is
// skipped.
void SetBar(CGUIWndProgressBar* bar, int32 maximum, int32 value)
{
    if (!bar)
        return;
    bar->SetMaximum(maximum);
    bar->SetValue(value);
}

// Top of the slider is full storage: cap + 1 steps, the position cap - target.
void SetAmountSlider(CGUIWndSlider* slider, int32 capacity, int32 target)
{
    if (!slider)
        return;
    // With a capacity of 50 and a target of 20 the slider gets 51 steps, for the amounts 0 to 50,
    // and stands at position 30. AmountOf turns that back: 51 - 30 - 1 = 20. The two formulas must
    // be changed together.
    slider->SetStepCount(capacity + 1);
    slider->SetValue(capacity - target, false);
}

// The amount a slider set from the top: steps - position - 1.
int32 AmountOf(const CGUIWndSlider* slider) { return slider->GetStepCount() - slider->GetValue() - 1; }

// A value from 0 up to kProductCount - 1 is a ware index and is translated to its GUID. Anything
// else, such as an item, is already stored as a GUID and passes through.
int32 WareIcon(int32 ware) { return ware >= 0 && ware < kProductCount ? GetWareGUID(ware) : ware; }

// Stock and capacity of a ware in whole tons.
int32 StockTons(const CWarehouse& warehouse, int32 ware, bool excludeReserved = false)
{
    // A negative stock counts as zero, and the division drops a started ton: 2999 becomes 2. The
    // optional flag goes on to GetStock and leaves reserved goods out.
    return std::max(warehouse.GetStock(ware, 0, excludeReserved), 0) / kKilograms;
}
int32 CapacityTons(const CWarehouse& warehouse) { return warehouse.GetCapacity() / kKilograms; }
} // namespace

// Looks at the front of the selection alone: if that object is not a warehouse the result is null,
// even when one follows further back. The handlers that post slot changes take their target from
// here.
CHandle* CWarehousemenuListener::FirstSelectedWarehouse() const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CHandle* object = world && !world->GetSelection().empty() ? GetHandleByHID(world->GetSelection().front(), world)
                                                              : nullptr;
    return object && object->IsWarehouse() ? object : nullptr;
}

// Sends the complete slot, not a difference, so a caller that changes one value has to pass the
// others on from the current record. Nothing is written to the warehouse here; the menu shows the
// slot's contents as it reads them at its next update. Without a control link the request is
// dropped silently.
void CWarehousemenuListener::PostTradeSlot(const CHandle& warehouse, int32 slot, int32 ware, int32 type, int32 amount,
                                           int32 price) const
{
    IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr;
    if (link)
        link->PostGameCommand(
            {kTradeSlotCommand, 7, warehouse.GetIslandID(), slot, ware, type, amount, price, warehouse.m_PlayerID});
}

int32 CWarehousemenuListener::OnSetPassiveTradeType(int32 type, const CGUIEventContext& context)
{
    // Remembers the free slot found by the last OnUpdatePassiveTradeMenu, because the ware is
    // picked later, in OnSelectPassiveTradeWare, which posts to the edited slot.
    m_EditedPassiveSlot = m_FreePassiveSlot;
    // The event counts from 0 while slots store a sign: 0 becomes 1 for buying, 1 becomes -1 for
    // selling. It is set before the mode switch since the popup chooses its button template by
    // this direction.
    m_PassiveTradeType = type == 0 ? kBuy : kSell;
    return OnSetWarehouseDisplayMode(kModePassiveTradePopup, -1, context);
}

int32 CWarehousemenuListener::OnRemovePassiveTradeWare(int32 slot, const CGUIEventContext&)
{
    CHandle* warehouse = FirstSelectedWarehouse();
    if (!warehouse)
        return 1;
    // A negative argument stands for the slot being edited, so one handler serves both a numbered
    // row and the modifier popup.
    if (slot < 0 && m_EditedPassiveSlot >= 0)
        slot = m_EditedPassiveSlot;
    // A slot with ware 0 is what OnUpdatePassiveTradeMenu treats as free, so posting zeros empties
    // it.
    PostTradeSlot(*warehouse, slot, 0, 0, 0, 0);
    return 1;
}

// Argument 0 switches to the other card, 2 asks for the money card and other values ask for the
// amount card. The card chosen here also decides which slider OnModifyPassiveWare reads.
int32 CWarehousemenuListener::OnSetPassiveTradeCard(int32 card, const CGUIEventContext&)
{
    CGUIWndCardLayout* cards = m_PopupPassiveTradeCards.Get();
    const bool shown = cards && cards->GetCurrentCard() == m_PopupPassiveTradeAmountCard.GetName();
    // With the amount card showing, argument 0 gives false and leads to the money card; from the
    // money card it gives true and leads back.
    const bool want = card == 0 ? !shown : card != 2;
    if (cards && want != shown)
        cards->SetCurrentCard(want ? m_PopupPassiveTradeAmountCard.GetName().GetString()
                                   : m_PopupPassiveTradeMoneyCard.GetName().GetString());
    // Both tabs are set even if the card did not change, so exactly one of the pair ends up
    // pressed after a click on the tab that was already active.
    if (CGUIWndButton* tab = m_PopupPassiveTradeAmountTab.Get())
        tab->SetToggled(want, false);
    if (CGUIWndButton* tab = m_PopupPassiveTradeMoneyTab.Get())
        tab->SetToggled(!want, false);
    return 1;
}

int32 CWarehousemenuListener::OnClosePassiveTradePopup(const CGUIEventContext&)
{
    // Opening the wares view leaves the plus or minus button pressed; both are released here,
    // whichever direction was chosen.
    for (CGUIWndButton* button : {m_WhsemenuPassiveNewwarePlus.Get(), m_WhsemenuPassiveNewwareMinus.Get()})
        if (button)
            button->SetToggled(false, false);
    return 1;
}

int32 CWarehousemenuListener::OnSelectPassiveTradeWare(const CGUIEventContext& context)
{
    // The popup closes before the checks, so it goes away even if the click leads to no post.
    if (CGUIWndFrame* frame = m_PopupWaresView.Get())
        frame->SetVisible(false);
    CGUIWnd* sender = context.m_Sender;
    CHandle* object = FirstSelectedWarehouse();
    // The widget type has to be tested before the static_cast below, which does no checking of its
    // own.
    if (!sender || sender->GetWidgetType() != CGUIWndButton::kWidgetType || !object)
        return 1;
    // The clicked button carries its ware as icon GUID, put there by FillWarePanels. Items stay
    // GUIDs, while products are turned back into the index that slots store.
    int32 ware = static_cast<CGUIWndButton*>(sender)->GetIconGUID();
    const bool item = CWarehouse::IsItem(ware);
    if (!item)
        ware = GetWareIndex(ware);
    const CWarehouse* warehouse = object->GetCity();
    // A new slot starts at half the storage in whole tons: a capacity of 75000 gives 75 and then
    // 37. The player adjusts it afterwards with the sliders.
    const int32 amount = warehouse ? warehouse->GetCapacity() / kKilograms / 2 : 0;
    // An item is only offered for sale.
    if (item && m_PassiveTradeType != kSell)
        return 1;
    PostTradeSlot(*object, m_EditedPassiveSlot, ware, m_PassiveTradeType, amount, GetWareScaledPrices(ware).m_goldPrice);
    return 1;
}

// Writes the tons still to be traded, not the target itself. Buying up to 40 with 15 in stock
// gives +25; selling down to 10 with 35 in stock gives -25. A goal already met gives +0 or -0.
void CWarehousemenuListener::FormatPassiveAmount(CZQStringW& out, int32 type, int32 target, int32 stock,
                                                 int32 capacity)
{
    // The target is capped at the capacity, so a slot set higher than the storage can hold does
    // not announce tons that would never fit. A type of 0 has no direction and counts as no
    // difference.
    const int32 difference = type == 0 ? 0 : std::min(target, capacity) - stock;
    int32 tons = 0;
    if (type == kBuy)
        tons = difference > 0 ? difference : 0;
    else
        tons = difference < 0 ? -difference : 0;
    const int32 value = type * tons;
    CZQStringW prefix;
    // The condition comes out true for every purchase, zero included, and false for every sale,
    // since a sale's value is zero or below.
    SelectUnitSuffixText(prefix, type == kBuy ? value >= 0 : value > 0, kBuyPrefixKind, kSellPrefixKind);
    // A sale of nothing needs its minus written out, because %+d would print zero as +0 and make
    // it look like a purchase.
    if (type != kBuy && value == 0)
        out.Format(u"%s-0", prefix.GetString());
    else
        out.Format(u"%s%+d", prefix.GetString(), value);
}

// Puts the number on the popup's slider thumb and lays the text panel over it. The slider is found
// by name, so the amount and the price slider can share one text and one panel. The listener is
// just tested for null.
void PlaceSliderThumbText(const CZQStringW& text, const CZQString& sliderName, CWarehousemenuListener* listener)
{
    if (!listener)
        return;
    CGUIElementMap& map = GetGUIElementMap();
    CGUIWndSlider* slider = map.GetElementOrDummy<CGUIWndSlider>(sliderName);
    if (CGUIWndLabel* label = map.GetElementOrDummy<CGUIWndLabel>(CZQString("POPUP_PASSIVE_TRADE_SLIDER_THUMB_TEXT")))
        label->SetText(text, false);
    CGUIWndLabel* panel = map.GetElementOrDummy<CGUIWndLabel>(CZQString("POPUP_PASSIVE_TRADE_SLIDER_THUMB_PANEL"));
    if (!slider || !panel)
        return;
    const RECT thumb = slider->GetThumbRect();
    const RECT at = slider->GetRect(false);
    // The thumb's rectangle counts from the slider's corner, the panel's from the same origin as
    // the slider's own. With the slider at left 100 and the thumb from 20 to 36, the panel runs
    // from 120 to 136.
    panel->SetRect(at.left + thumb.left, at.top + thumb.top, at.left + thumb.right, at.top + thumb.bottom);
}

// Expects a filled slot and a row inside the widget arrays; OnUpdatePassiveTradeMenu checks both
// beforehand. Stock and capacity come in whole tons, the unit of the slot's quantity.
void CWarehousemenuListener::FillPassiveRow(size_t row, const STradeSlot& slot, int32 stock, int32 capacity)
{
    const int32 type = slot.m_tradeType;
    const bool buy = type == kBuy;
    if (CGUIWndButton* icon = m_WhsemenuPassiveWareIconbutton[row]) {
        icon->SetIconGUID(WareIcon(slot.m_productType), false);
        ApplyNewTemplate(icon, ByDirection(type, "WAREHOUSE_PASSIVE_WARE_PANEL", "WAREHOUSE_PASSIVE_WARE_PANEL_SELL"));
    }
    // A slider the player just dragged stays where it was put.
    if (CGUIWndSlider* slider = m_WhsemenuPassiveWareAmountSlider[row]; slider && !m_PassiveSliderMoved) {
        // The plain template change is enough here, because the next call sets steps and position
        // anew from the record.
        ApplyNewTemplate(slider, ByDirection(type, "WAREHOUSE_AMOUNT_SLIDER_GREEN", "WAREHOUSE_AMOUNT_SLIDER_RED"));
        SetAmountSlider(slider, capacity, slot.m_quantity);
    }
    CGUIWndProgressBar* light = m_WhsemenuPassiveWareAmountBar[row];
    ApplyNewTemplate(light, ByDirection(type, "WAREHOUSE_AMOUNT_BAR_LIGHT_GREEN", "WAREHOUSE_AMOUNT_BAR_LIGHT_RED"));
    // The bar's maximum equals the slider's step count, which keeps the two on one scale. The
    // light bar takes the stock when buying and the target when selling, the dark one the
    // opposite. So the stretch between them is the amount to trade: stock 15 and target 40 leave
    // 25.
    SetBar(light, capacity + 1, buy ? stock : slot.m_quantity);
    CGUIWndProgressBar* dark = m_WhsemenuPassiveWareAmountBgBar[row];
    ApplyNewTemplate(dark, ByDirection(type, "WAREHOUSE_AMOUNT_BAR_DARK_GREEN", "WAREHOUSE_AMOUNT_BAR_DARK_RED"));
    SetBar(dark, capacity + 1, buy ? slot.m_quantity : stock);
    if (CGUIWndLabel* amount = m_WhsemenuPassiveWareAmount[row]) {
        CZQStringW text;
        FormatPassiveAmount(text, type, slot.m_quantity, stock, capacity);
        amount->SetText(text, false);
    }
}

// Does for the modifier popup's copy of the row what FillPassiveRow does for the list, so a change
// to templates or bar values belongs in both. Unlike there, the slider follows the record even
// after a drag.
void CWarehousemenuListener::FillPassivePopupRow(const STradeSlot& slot, int32 stock, int32 capacity)
{
    const int32 type = slot.m_tradeType;
    const bool buy = type == kBuy;
    if (CGUIWndButton* icon = m_PopupPassiveWareIconbutton.Get()) {
        icon->SetIconGUID(WareIcon(slot.m_productType), false);
        ApplyNewTemplate(icon, ByDirection(type, "PASSIVE_TRADE_MODIFIER_WARE", "PASSIVE_TRADE_MODIFIER_WARE_SELL"));
    }
    if (CGUIWndSlider* slider = m_PopupPassiveWareAmountSlider.Get()) {
        ApplyNewTemplate(slider, ByDirection(type, "WAREHOUSE_AMOUNT_SLIDER_GREEN_MODIFIER",
                                             "WAREHOUSE_AMOUNT_SLIDER_RED_MODIFIER"));
        SetAmountSlider(slider, capacity, slot.m_quantity);
    }
    CGUIWndProgressBar* light = m_PopupPassiveWareAmountBar.Get();
    ApplyNewTemplate(light, ByDirection(type, "WAREHOUSE_AMOUNT_BAR_LIGHT_GREEN", "WAREHOUSE_AMOUNT_BAR_LIGHT_RED"));
    SetBar(light, capacity + 1, buy ? stock : slot.m_quantity);
    CGUIWndProgressBar* dark = m_PopupPassiveWareAmountBgBar.Get();
    ApplyNewTemplate(dark, ByDirection(type, "WAREHOUSE_AMOUNT_BAR_DARK_GREEN", "WAREHOUSE_AMOUNT_BAR_DARK_RED"));
    SetBar(dark, capacity + 1, buy ? slot.m_quantity : stock);
    if (CGUIWndLabel* amount = m_PopupPassiveWareAmount.Get()) {
        CZQStringW text;
        FormatPassiveAmount(text, type, slot.m_quantity, stock, capacity);
        amount->SetText(text, false);
    }
}

int32 CWarehousemenuListener::OnUpdatePassiveTradeMenu(const CGUIEventContext&)
{
    CBaseObject* selected = SelectedObject();
    // The cast to a handle is valid only for objects that are not engine objects, so that test
    // comes first.
    CHandle* object = selected && !selected->IsEngineObject() ? static_cast<CHandle*>(selected) : nullptr;
    const CWarehouse* warehouse = object && object->IsWarehouse() ? object->GetCity() : nullptr;
    if (!warehouse)
        return 1;
    if (m_DisplayMode == kModeDefault)
        SetPierModeFor(object->m_GUID, object->m_ID);
    UpdateTradeHistory(warehouse);
    const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
    // The layout level counts from the peasants and may be -1, which reads the settings row just
    // below theirs. The clamp keeps the index within the known rows.
    const int32 row = kPeasantRow + std::clamp(m_LayoutLevel, -1, kMaxLayoutLevel);
    // Rows to draw: at least the usable slots, and more if the layout level provides for them.
    // Without balancing data the usable slots decide alone.
    const int32 needed =
        std::max(warehouse->GetUsableTradeSlotCount(), balancing ? balancing->GetWarehouseSettings(row).m_MaxPassiveWares : 0);
    // The page background: the first size that holds the needed rows.
    if (CGUIWndLabel* page = m_WhsemenuPassivetradePanel.Get(); page && balancing) {
        for (const PassiveTradeMenuEntry& size : balancing->GetWarehouseValues().m_PassiveTradeMenu) {
            // Taking the first fit relies on the entries being sorted by rising slot count. If
            // none is large enough the present background stays.
            if (size.m_MaxPassiveTradeSlotCount < needed)
                continue;
            const char* current = page->GetBackgroundName();
            // Compares names first, so the image is released and loaded again only when the size
            // really changes. A page without a background compares as an empty name.
            if (size.m_PassiveTradeMenuBackground != (current ? current : "")) {
                page->ReleaseBackground();
                page->SetBackground(size.m_PassiveTradeMenuBackground.GetString());
            }
            break;
        }
    }
    // Found anew on each pass; -1 stands for no free slot and hides the new ware panel further
    // down.
    m_FreePassiveSlot = -1;
    const int32 count = warehouse->GetUsableTradeSlotCount();
    const int32 capacity = CapacityTons(*warehouse);
    for (int32 r = 0; r < static_cast<int32>(m_WhsemenuPassiveWarePanel.GetCount()); ++r) {
        const size_t n = static_cast<size_t>(r);
        bool shown = r < needed;
        // With 3 usable slots and 5 needed rows, rows 0 to 2 are live, rows 3 and 4 show just
        // their background panel, and later rows show nothing.
        if (r >= count) {
            SetVisibleIf(m_WhsemenuPassiveWarePanel[n], false);
            SetVisibleIf(m_WhsemenuPassiveWareBg[n], false);
        } else {
            shown = true;
            SetVisibleIf(m_WhsemenuPassiveWareBg[n], true);
            const STradeSlot& slot = warehouse->GetTradeSlot(r);
            const bool has = slot.m_productType != 0;
            for (CGUIWnd* window : {static_cast<CGUIWnd*>(m_WhsemenuPassiveWarePanel[n]),
                                    static_cast<CGUIWnd*>(m_WhsemenuPassiveWareIconbutton[n]),
                                    static_cast<CGUIWnd*>(m_WhsemenuPassiveWareAmount[n]),
                                    static_cast<CGUIWnd*>(m_WhsemenuPassiveWareAmountBar[n]),
                                    static_cast<CGUIWnd*>(m_WhsemenuPassiveWareAmountSlider[n])})
                SetVisibleIf(window, has);
            // Keeps the first empty row, so new wares fill gaps from the top.
            if (!has && m_FreePassiveSlot == -1)
                m_FreePassiveSlot = r;
            if (has)
                FillPassiveRow(n, slot, StockTons(*warehouse, slot.m_productType), capacity);
        }
        SetVisibleIf(m_WhsemenuPassiveWareBgPanel[n], shown);
    }
    SetVisibleIf(m_WhsemenuPassiveNewwarePanel.Get(), m_FreePassiveSlot != -1);
    CGUIWndFrame* popup = m_PopupPassiveTradeModifier.Get();
    // The open modifier popup is refreshed from the same record as its row. The check against the
    // count matters because the edited slot is remembered from earlier and the selection may have
    // changed since.
    if (m_EditedPassiveSlot >= 0 && popup && popup->IsVisible() && m_EditedPassiveSlot < count) {
        const STradeSlot& slot = warehouse->GetTradeSlot(m_EditedPassiveSlot);
        FillPassivePopupRow(slot, StockTons(*warehouse, slot.m_productType), capacity);
    }
    // The drag mark holds back the sliders for a single pass. It is cleared after all rows are
    // filled, since one mark serves the whole list.
    m_PassiveSliderMoved = 0;
    return 1;
}

// Reports the edited slot only while the modifier popup is open; otherwise it returns false and
// leaves the output arguments untouched, so callers must test the result before using them.
bool CWarehousemenuListener::GetEditedPassiveSlot(int32& ware, int32& stock, int32& target, int32& price,
                                                  bool& buy) const
{
    CGUIWndFrame* popup = m_PopupPassiveTradeModifier.Get();
    if (m_EditedPassiveSlot < 0 || !popup || !popup->IsVisible())
        return false;
    CBaseObject* selected = SelectedObject();
    CHandle* object = selected && !selected->IsEngineObject() ? static_cast<CHandle*>(selected) : nullptr;
    const CWarehouse* warehouse = object && object->IsWarehouse() ? object->GetCity() : nullptr;
    if (!warehouse)
        return false;
    const STradeSlot& slot = warehouse->GetTradeSlot(m_EditedPassiveSlot);
    ware = slot.m_productType;
    // Leaves reserved goods out, unlike the rows and the popup, so this figure can be lower than
    // the stock they show.
    stock = StockTons(*warehouse, ware, true);
    target = slot.m_quantity;
    price = slot.m_priceThreshold;
    buy = slot.m_tradeType == kBuy;
    return true;
}

// Opens the modifier popup over a row. The sliders are loaded from the record first, because the
// closing call to OnModifyPassiveWare reads the visible one back, posts its value and puts the
// number on the thumb.
int32 CWarehousemenuListener::OnModifyPassiveWareSlot(int32 slot, const CGUIEventContext& context)
{
    if (slot < 0 || slot >= static_cast<int32>(m_WhsemenuPassiveWarePanel.GetCount()))
        return 1;
    m_EditedPassiveSlot = slot;
    // The popup's ware panel lies exactly over the row.
    if (CGUIWndFrame* popup = m_PopupPassiveTradeModifier.Get()) {
        const RECT row = m_WhsemenuPassiveWarePanel[static_cast<size_t>(slot)]
                             ? m_WhsemenuPassiveWarePanel[static_cast<size_t>(slot)]->GetScreenRect(false)
                             : RECT{};
        const RECT own = m_PopupPassiveWarePanel.Get() ? m_PopupPassiveWarePanel->GetScreenRect(false) : RECT{};
        // The shift is measured in screen coordinates but applied to the popup's own rectangle,
        // which works because only the offset is carried over. A row at left 300 and a ware panel
        // at 120 move the popup by 180.
        const int32 dx = row.left - own.left;
        const int32 dy = row.top - own.top;
        const RECT rect = popup->GetRect(false);
        popup->SetRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
        popup->SetVisible(true);
    }
    CHandle* object = FirstSelectedWarehouse();
    const CWarehouse* warehouse = object ? object->GetCity() : nullptr;
    if (warehouse && slot < warehouse->GetUsableTradeSlotCount()) {
        const STradeSlot& record = warehouse->GetTradeSlot(slot);
        const int32 type = record.m_tradeType;
        const int32 capacity = CapacityTons(*warehouse);
        if (CGUIWndSlider* amount = m_PopupPassiveTradeAmountSlider.Get()) {
            const int32 steps = amount->GetStepCount();
            const int32 position = amount->GetValue();
            ApplyNewTemplate(m_PassiveTradeSliderBackground.Get(),
                             ByDirection(type, "PASSIVE_TRADE_POPUP_SLIDER_BG_GREEN", "PASSIVE_TRADE_POPUP_SLIDER_BG_RED"));
            ApplyNewTemplate(m_PassiveTradeSliderForeground.Get(),
                             ByDirection(type, "PASSIVE_TRADE_POPUP_SLIDER_FG_GREEN", "PASSIVE_TRADE_POPUP_SLIDER_FG_RED"));
            ApplyNewTemplate(amount, ByDirection(type, "PASSIVE_TRADE_POPUP_SLIDER_GREEN", "PASSIVE_TRADE_POPUP_SLIDER_RED"));
            amount->SetStepCount(steps);
            amount->SetValue(position, true);
            // The final position comes from the record and is set without a change event.
            SetAmountSlider(amount, capacity, record.m_quantity);
        }
        if (CGUIWndSlider* price = m_PopupPassiveTradePriceSlider.Get()) {
            int32 lowest = 0;
            int32 highest = 0;
            GetWarePriceRange(record.m_productType, lowest, highest);
            // Highest first: position 0 is the highest price.
            price->SetRange(highest, lowest);
            // The range must be in place before the price is set, as the price is turned into a
            // position within it.
            price->SetRangeValue(record.m_priceThreshold);
        }
    }
    OnUpdatePassiveWarePopup(context);
    return OnModifyPassiveWare(-1, context);
}

// Refreshes scales, bars and colours of the modifier popup but sets no new amount or price, so it
// can run while the player is working the sliders.
int32 CWarehousemenuListener::OnUpdatePassiveWarePopup(const CGUIEventContext&)
{
    CBaseObject* selected = SelectedObject();
    CHandle* object = selected && !selected->IsEngineObject() ? static_cast<CHandle*>(selected) : nullptr;
    const CWarehouse* warehouse = object && object->IsWarehouse() ? object->GetCity() : nullptr;
    if (!warehouse || m_EditedPassiveSlot < 0 || m_EditedPassiveSlot >= warehouse->GetUsableTradeSlotCount())
        return 1;
    const STradeSlot& slot = warehouse->GetTradeSlot(m_EditedPassiveSlot);
    const bool buy = slot.m_tradeType == kBuy;
    const int32 steps = CapacityTons(*warehouse) + 1;
    // The foreground bar shows the stock when buying and the target when selling, the background
    // bar the other value, the same split as the light and dark bars of the rows.
    CGUIWndProgressBar* shown = buy ? m_PassiveTradeSliderForeground.Get() : m_PassiveTradeSliderBackground.Get();
    CGUIWndProgressBar* other = buy ? m_PassiveTradeSliderBackground.Get() : m_PassiveTradeSliderForeground.Get();
    SetBar(other, steps, slot.m_quantity);
    SetBar(shown, steps, StockTons(*warehouse, slot.m_productType));
    // Only the scale follows the capacity; the position is left to the player and to
    // OnModifyPassiveWareSlot.
    if (CGUIWndSlider* amount = m_PopupPassiveTradeAmountSlider.Get())
        amount->SetStepCount(steps);
    if (CGUIWndSlider* price = m_PopupPassiveTradePriceSlider.Get()) {
        int32 lowest = 0;
        int32 highest = 0;
        GetWarePriceRange(slot.m_productType, lowest, highest);
        price->SetRange(highest, lowest);
        ApplySliderTemplateKeeping(price, ByDirection(slot.m_tradeType, "PASSIVE_TRADE_POPUP_PRICE_SLIDER",
                                                      "PASSIVE_TRADE_POPUP_PRICE_SLIDER_SELL"));
    }
    // The colours run opposite to the amount sliders: here buying takes the red template and
    // selling the green one.
    ApplyBarTemplateKeeping(m_PopupPassiveTradePriceSliderBackground.Get(),
                            ByDirection(slot.m_tradeType, "PASSIVETRADE_PRICE_SLIDER_RED_TOP",
                                        "PASSIVETRADE_PRICE_SLIDER_GREEN_TOP"));
    return 1;
}

// Serves two callers: a row of 0 or more reads that row's amount slider, a negative one reads the
// open card of the modifier popup. Either way the values not being edited are repeated from the
// record, since PostTradeSlot sends the whole slot.
int32 CWarehousemenuListener::OnModifyPassiveWare(int32 row, const CGUIEventContext&)
{
    const int32 slot = row < 0 ? m_EditedPassiveSlot : row;
    CHandle* object = FirstSelectedWarehouse();
    const CWarehouse* warehouse = object ? object->GetCity() : nullptr;
    // Rows past the usable slots read the shared zero record: nothing goes out for them.
    if (!warehouse || slot < 0 || slot >= warehouse->GetUsableTradeSlotCount())
        return 1;
    const STradeSlot& record = warehouse->GetTradeSlot(slot);
    if (row >= 0) {
        if (static_cast<size_t>(row) >= m_WhsemenuPassiveWareAmountSlider.GetCount())
            return 1;
        CGUIWndSlider* slider = m_WhsemenuPassiveWareAmountSlider[static_cast<size_t>(row)];
        if (!slider)
            return 1;
        PostTradeSlot(*object, row, record.m_productType, record.m_tradeType, AmountOf(slider), record.m_priceThreshold);
        // The record may still hold the old quantity when the list is next updated; the mark keeps
        // FillPassiveRow from pulling the slider back to it.
        m_PassiveSliderMoved = 1;
        return 1;
    }
    CGUIWndCardLayout* cards = m_PopupPassiveTradeCards.Get();
    // A missing card layout counts as the price card.
    const bool amountCard = cards && cards->GetCurrentCard() == m_PopupPassiveTradeAmountCard.GetName();
    int32 value = 0;
    CZQString read;
    if (amountCard) {
        CGUIWndSlider* slider = m_PopupPassiveTradeAmountSlider.Get();
        if (!slider)
            return 1;
        value = AmountOf(slider);
        // The name of the slider just read goes to PlaceSliderThumbText, so the number lands on
        // the thumb the player moved.
        read = m_PopupPassiveTradeAmountSlider.GetName();
        PostTradeSlot(*object, slot, record.m_productType, record.m_tradeType, value, record.m_priceThreshold);
    } else {
        CGUIWndSlider* slider = m_PopupPassiveTradePriceSlider.Get();
        if (!slider)
            return 1;
        value = slider->GetRangeValue();
        read = m_PopupPassiveTradePriceSlider.GetName();
        PostTradeSlot(*object, slot, record.m_productType, record.m_tradeType, record.m_quantity, value);
    }
    CZQStringW text;
    text.Format(u"%d", value);
    PlaceSliderThumbText(text, read, this);
    return 1;
}
