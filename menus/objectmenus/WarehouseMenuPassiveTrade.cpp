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

#include <algorithm>
#include <vector>

namespace
{
constexpr int32 kTradeSlotCommand = 0x6000000b;
constexpr int32 kKilograms = 1000;
constexpr int32 kBuy = 1;
constexpr int32 kSell = -1;

void SetVisibleIf(CGUIWnd* window, bool shown)
{
    if (window)
        window->SetVisible(shown);
}
} // namespace

CHandle* CWarehousemenuListener::FirstSelectedWarehouse() const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CHandle* object = world && !world->GetSelection().empty() ? GetHandleByHID(world->GetSelection().front(), world)
                                                              : nullptr;
    return object && object->IsWarehouse() ? object : nullptr;
}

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
    m_EditedPassiveSlot = m_FreePassiveSlot;
    m_PassiveTradeType = type == 0 ? kBuy : kSell;
    return OnSetWarehouseDisplayMode(kModePassiveTradePopup, -1, context);
}

int32 CWarehousemenuListener::OnRemovePassiveTradeWare(int32 slot, const CGUIEventContext&)
{
    CHandle* warehouse = FirstSelectedWarehouse();
    if (!warehouse)
        return 1;
    if (slot < 0 && m_EditedPassiveSlot >= 0)
        slot = m_EditedPassiveSlot;
    PostTradeSlot(*warehouse, slot, 0, 0, 0, 0);
    return 1;
}

int32 CWarehousemenuListener::OnSetPassiveTradeCard(int32 card, const CGUIEventContext&)
{
    CGUIWndCardLayout* cards = m_PopupPassiveTradeCards.Get();
    const bool shown = cards && cards->GetCurrentCard() == m_PopupPassiveTradeAmountCard.GetName();
    const bool want = card == 0 ? !shown : card != 2;
    if (cards && want != shown)
        cards->SetCurrentCard(want ? m_PopupPassiveTradeAmountCard.GetName().GetString()
                                   : m_PopupPassiveTradeMoneyCard.GetName().GetString());
    if (CGUIWndButton* tab = m_PopupPassiveTradeAmountTab.Get())
        tab->SetToggled(want, false);
    if (CGUIWndButton* tab = m_PopupPassiveTradeMoneyTab.Get())
        tab->SetToggled(!want, false);
    return 1;
}

int32 CWarehousemenuListener::OnClosePassiveTradePopup(const CGUIEventContext&)
{
    for (CGUIWndButton* button : {m_WhsemenuPassiveNewwarePlus.Get(), m_WhsemenuPassiveNewwareMinus.Get()})
        if (button)
            button->SetToggled(false, false);
    return 1;
}

int32 CWarehousemenuListener::OnSelectPassiveTradeWare(const CGUIEventContext& context)
{
    if (CGUIWndFrame* frame = m_PopupWaresView.Get())
        frame->SetVisible(false);
    CGUIWnd* sender = context.m_Sender;
    CHandle* object = FirstSelectedWarehouse();
    if (!sender || sender->GetWidgetType() != CGUIWndButton::kWidgetType || !object)
        return 1;
    int32 ware = static_cast<CGUIWndButton*>(sender)->GetIconGUID();
    const bool item = CWarehouse::IsItem(ware);
    if (!item)
        ware = GetWareIndex(ware);
    const CWarehouse* warehouse = object->GetCity();
    const int32 amount = warehouse ? warehouse->GetCapacity() / kKilograms / 2 : 0;
    // An item is only offered for sale.
    if (item && m_PassiveTradeType != kSell)
        return 1;
    PostTradeSlot(*object, m_EditedPassiveSlot, ware, m_PassiveTradeType, amount, GetWareScaledPrices(ware).m_goldPrice);
    return 1;
}

int32 CWarehousemenuListener::OnUpdatePassiveTradeMenu(const CGUIEventContext&)
{
    CBaseObject* selected = SelectedObject();
    CHandle* object = selected && !selected->IsEngineObject() ? static_cast<CHandle*>(selected) : nullptr;
    const CWarehouse* warehouse = object && object->IsWarehouse() ? object->GetCity() : nullptr;
    if (!warehouse)
        return 1;
    if (m_DisplayMode == kModeDefault)
        SetPierModeFor(object->m_GUID, object->m_ID);
    UpdateTradeHistory(warehouse);
    const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
    const int32 row = kPeasantRow + std::clamp(m_LayoutLevel, -1, kMaxLayoutLevel);
    const int32 needed =
        std::max(warehouse->GetUsableTradeSlotCount(), balancing ? balancing->GetWarehouseSettings(row).m_MaxPassiveWares : 0);
    // TODO: the page background by the needed rows, the rows' sliders, bars
    // and amount texts and the modifier popup's rows come with the slot
    // editing (the passive trade settings of the issue "The rest of the
    // warehouse menu and the ship's drag and drop"); until then a row shows
    // its ware's icon only.
    m_FreePassiveSlot = -1;
    const int32 count = warehouse->GetUsableTradeSlotCount();
    for (int32 r = 0; r < static_cast<int32>(m_WhsemenuPassiveWarePanel.GetCount()); ++r) {
        const size_t n = static_cast<size_t>(r);
        bool shown = r < needed;
        if (r >= count) {
            SetVisibleIf(m_WhsemenuPassiveWarePanel[n], false);
            SetVisibleIf(m_WhsemenuPassiveWareBg[n], false);
        } else {
            shown = true;
            SetVisibleIf(m_WhsemenuPassiveWareBg[n], true);
            const int32 ware = warehouse->GetTradeSlot(r).m_productType;
            const bool has = ware != 0;
            for (CGUIWnd* window : {static_cast<CGUIWnd*>(m_WhsemenuPassiveWarePanel[n]),
                                    static_cast<CGUIWnd*>(m_WhsemenuPassiveWareIconbutton[n]),
                                    static_cast<CGUIWnd*>(m_WhsemenuPassiveWareAmount[n]),
                                    static_cast<CGUIWnd*>(m_WhsemenuPassiveWareAmountBar[n]),
                                    static_cast<CGUIWnd*>(m_WhsemenuPassiveWareAmountSlider[n])})
                SetVisibleIf(window, has);
            if (!has && m_FreePassiveSlot == -1)
                m_FreePassiveSlot = r;
            if (CGUIWndButton* icon = has ? m_WhsemenuPassiveWareIconbutton[n] : nullptr)
                icon->SetIconGUID(ware >= 0 && ware < kProductCount ? GetWareGUID(ware) : ware, false);
        }
        SetVisibleIf(m_WhsemenuPassiveWareBgPanel[n], shown);
    }
    SetVisibleIf(m_WhsemenuPassiveNewwarePanel.Get(), m_FreePassiveSlot != -1);
    m_PassiveSliderMoved = 0;
    return 1;
}
