// The warehouse menu's wares panel: the ware list of the selected tab in
// twenty slots with icon, stock text, bar and tendency arrows, the tab rows
// of both sortings, and the switches between tabs and sortings.

#include "menus/objectmenus/WarehouseMenu.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include "Game/ActivationManager.h"
#include "Game/GUITargets.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/texttags/TagCall.h"

#include <cmath>
#include <string>

namespace
{
constexpr int32 kKilograms = 1000;
// Text shown in place of the number once a ware's stock has reached the capacity.
constexpr int32 kFullText = 137572;
constexpr uint32 kBlinkFirst = 0x4000000;
// Icons of tabs that are not current are drawn at this strength, the current one at full.
constexpr int32 kHalfAlpha = 127;
constexpr int32 kFullAlpha = 255;
// Tendency classes.
constexpr int32 kRising = 0;
// Class 1, steady, lies between the two and has no constant; TendencyClass returns it as a plain
// number, and it shows neither arrow.
constexpr int32 kFalling = 2;
constexpr int32 kPlayerSlots = 30;

// Finds a numbered element: the stem WHSE_WARE_PANEL and 3 give WHSE_WARE_PANEL3. Numbers start at
// 1. An empty stem gets no number appended, which lets a caller without a button set pass one
// through. Results are tested for null before use.
template <class T>
T* Slot(const char* stem, int32 number)
{
    if (!stem || !*stem)
        return GetGUIElementMap().GetElementOrDummy<T>(CZQString(""));
    return GetGUIElementMap().GetElementOrDummy<T>(CZQString((std::string(stem) + std::to_string(number)).c_str()));
}

void Show(CGUIWnd* window, bool shown)
{
    if (window)
        window->SetVisible(shown);
}

// The island's tendency class of a ware, read without the decay that the
// simulation applies at its ticks (0 rising, 1 steady, 2 falling).
int32 TendencyClass(const CIsland* island, int32 ware)
{
    // Without an island, as when no warehouse is shown, a ware counts as steady and gets no arrow.
    if (!island)
        return 1;
    // The raw value is scaled down before it is compared, and the border itself still counts as
    // steady. With a border of 2, a raw 12288 gives 3 and is rising, while 8192 gives 2 and is
    // not.
    const int64 value = island->GetTendency(ware) / 4096;
    if (value > island->GetTendencyBorder())
        return kRising;
    return value < -island->GetTendencyBorder() ? kFalling : 1;
}
} // namespace

// Stores the tab for both the menu and the popup, which share one category, and brings the ware
// page to the front in both. The lists themselves are filled by the next update.
int32 CWarehousemenuListener::OnSelectWaresCategory(int32 tab, const CGUIEventContext&)
{
    m_WaresCategory = tab;
    CActivationManager* activation = m_Engine ? m_Engine->GetActivationManager() : nullptr;
    // The marks start at index 0 for tab 1, so tab 0 and tabs above 5 leave none; the range test
    // also protects the array.
    if (activation && tab >= 1 && tab <= 5)
        activation->m_wasWarehouseTabActivated[tab - 1] = 1;
    if (CGUIWndCardLayout* cards = m_WarehousemenuWaresSorting.Get())
        cards->SetCurrentCard(m_WarehousemenuWarePanel.GetName().GetString());
    if (CGUIWndCardLayout* cards = m_PopupWaresviewSorting.Get())
        cards->SetCurrentCard(m_PopupWaresviewWarePanel.GetName().GetString());
    return 1;
}

// Flips the sorting and swaps the two remembered tabs, so each sorting returns to the tab it was
// left on. With tab 2 open and 0 remembered, one call opens 0 and a second one brings 2 back.
int32 CWarehousemenuListener::OnToggleWareSorting(const CGUIEventContext&)
{
    if (CActivationManager* activation = m_Engine ? m_Engine->GetActivationManager() : nullptr)
        activation->m_alternativeWarehouseMenuSorting = !activation->m_alternativeWarehouseMenuSorting;
    std::swap(m_WaresCategory, m_OtherWaresCategory);
    return 1;
}

// Gives the level that decides how many civilization tabs are open. A local player of -1 takes the
// best of all player slots; a regular player takes the higher of the present level and the one
// once reached, so losing residents closes no tab.
int32 CWarehousemenuListener::HighestLevelEver() const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world)
        return 0;
    const int32 local = LocalPlayer();
    int32 level = 0;
    if (local == -1) {
        for (int32 player = 0; player < kPlayerSlots; ++player)
            level = std::max(level, world->GetHighestResidentLevelReached(player));
    } else if (local >= 0 && local < kPlayerSlots) {
        level = std::max(world->GetHighestResidentLevel(local), world->GetHighestResidentLevelReached(local));
    }
    // Levels of 6 or less count as the Peasant level.
    return std::max(level, kPeasantRow);
}

// Builds element names from the prefix, so the menu and the popup share this code: WAREHOUSEMENU_
// gives WAREHOUSEMENU_TAB_SORTING and WAREHOUSEMENU_TABS_CIVLEVEL. Tabs of both sortings are
// dimmed, but only those of the active sorting are highlighted and unlocked.
void CWarehousemenuListener::UpdateWareTabs(const char* prefix, const char* civStem, const char* typeStem)
{
    CActivationManager* activation = m_Engine ? m_Engine->GetActivationManager() : nullptr;
    // Without an activation manager the sorting by civilization level applies.
    const bool civ = !(activation && activation->m_alternativeWarehouseMenuSorting);
    const std::string p = prefix;
    if (CGUIWndCardLayout* cards = GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>(CZQString((p + "TAB_SORTING").c_str())))
        cards->SetCurrentCard((p + (civ ? "TABS_CIVLEVEL" : "TABS_WARETYPE")).c_str());
    // Steps above the peasants, so 0 opens the first tab. The lower bound also covers the plain 0
    // that HighestLevelEver returns without a world.
    const int32 reached = std::max(HighestLevelEver() - kPeasantRow, 0);
    for (int32 i = 0; i < static_cast<int32>(m_WarehousemenuCivtab.GetCount()); ++i) {
        CGUIWndButton* civButton = Slot<CGUIWndButton>(civStem, i + 1);
        CGUIWndButton* typeButton = Slot<CGUIWndButton>(typeStem, i + 1);
        const int32 list = GetWareListIndex(civ, i);
        const bool known = WareListHasWare(civ, i, -1);
        // Dims the tab in both sortings first; the current one is raised to full strength right
        // after, so this order must stay.
        for (CGUIWndButton* button : {civButton, typeButton})
            if (button)
                button->SetIconAlpha(kHalfAlpha);
        if (i == m_WaresCategory)
            if (CGUIWndButton* current = civ ? civButton : typeButton) {
                current->SetToggled(true, true);
                current->SetIconAlpha(kFullAlpha);
            }
        // A tab without a ware list is left alone. The blink flag is added before ShowWareMenuTab
        // is called, and only when the tab is to be opened.
        const auto unlock = [&](CGUIWndButton* button, bool enable) {
            if (!activation || !button || list == kNoWareList)
                return;
            if (enable)
                button->AddButtonFlags(kBlinkFirst);
            activation->ShowWareMenuTab(list, button->GetAccessID(), enable);
        };
        if (!civ) {
            // Sorted by type, a tab depends on its list's wares alone; the residents' level plays
            // no part.
            unlock(typeButton, known);
        } else if (i < 4) {
            // The first four tabs open by level or by a known ware. With a reached value of 1,
            // tabs 0 and 1 are open, while 2 and 3 wait for a ware. Opening one also raises the
            // layout level to match.
            if (i <= reached || known) {
                RaiseLayoutLevel(i);
                unlock(civButton, true);
            } else {
                unlock(civButton, false);
            }
        } else if (known) {
            // Tabs from the fifth on ignore the level and are opened by a known ware; nothing is
            // sent to close them.
            unlock(civButton, true);
        }
    }
}

namespace
{
// The object's owner and island go into the tool tip the button shows in
// its state after the fill (a button keeps one tool tip per state), for the
// tags of the ware's text.
void CarryToolTipContext(CGUIWndButton* button, const CHandle* object)
{
    if (button == nullptr || object == nullptr)
        return;
    // Works on a copy, which is then stored for a single state, so the settings of the other
    // states keep their own context.
    CGUIToolTipSetting tip(button->GetToolTipSetting());
    TagContext::SetPlayer(tip.m_TextFormat, object->m_PlayerID);
    TagContext::SetIsland(tip.m_TextFormat, object->GetIslandID());
    // The state is read from the button as it is now, with disabled taking precedence over
    // toggled. Callers that change the enabled state must therefore do so before this call, as
    // FillWarePanels does.
    button->SetStateToolTipSetting(tip, !button->IsEnabled() ? 1 : button->IsToggled() ? 2 : 3);
}
} // namespace

// Fills the twenty slots for both the menu and the popup; the stems name the widget set and the
// display mode decides what each slot shows. A null warehouse is allowed and counts as empty
// stock. Besides drawing, it records intermediate levels as seen and can raise the layout level.
void CWarehousemenuListener::FillWarePanels(const CWarehouse* warehouse, const CHandle* object, const char* panel,
                                            const char* button, const char* value, const char* bar, const char* up,
                                            const char* down, const char* background, int32 buttonTemplate)
{
    CActivationManager* activation = m_Engine ? m_Engine->GetActivationManager() : nullptr;
    const bool civ = !(activation && activation->m_alternativeWarehouseMenuSorting);
    const int32 listIndex = GetWareListIndex(civ, m_WaresCategory);
    const std::vector<int32>* list = g_pBalancing && listIndex != kNoWareList
                                         ? g_pBalancing->GetWarehouseGoodsSettings(listIndex)
                                         : nullptr;
    // Without a ware list the panels keep what they showed before.
    if (!list)
        return;
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const CIsland* island = warehouse && world ? world->GetIsland(warehouse->GetIslandID()) : nullptr;
    CGUICore* core = CGUICore::GetInstance();
    int32 visible = 0;
    for (int32 s = 1; s <= kWareSlots; ++s) {
        const size_t k = static_cast<size_t>(s - 1);
        CGUIWndLabel* P = Slot<CGUIWndLabel>(panel, s);
        CGUIWndButton* B = Slot<CGUIWndButton>(button, s);
        CGUIWndLabel* V = Slot<CGUIWndLabel>(value, s);
        CGUIWndProgressBar* A = Slot<CGUIWndProgressBar>(bar, s);
        CGUIWndLabel* U = Slot<CGUIWndLabel>(up, s);
        CGUIWndLabel* D = Slot<CGUIWndLabel>(down, s);
        if (k >= list->size()) {
            Show(P, false);
            Show(B, false);
            continue;
        }
        // A template of -1 leaves the button's look alone. The change comes before icon and
        // enabled state are set, so these are applied to the new template.
        if (B && buttonTemplate != -1 && B->GetTemplateIndex() != buttonTemplate)
            B->ApplyTemplate(buttonTemplate);
        const int32 ware = (*list)[k];
        const int32 stock = warehouse ? warehouse->GetStock(ware) / kKilograms : 0;
        // Less than a full ton counts as empty: 999 is shown as no stock.
        const bool empty = stock < 1;
        const bool isProduct = ware >= 0 && ware < kProductCount;
        // Items have no product level, so kind and intermediate level stay 0 for them.
        const SBalancingProductLevel* level = isProduct ? g_pBalancing->GetProductLevel(ware) : nullptr;
        const int32 kind = level ? level->m_Level : 0;
        const int32 intermediate = level ? level->m_VisibleFromIntermediatelevel : 0;
        // Owning one ware marks its intermediate level as seen, which then reveals the other wares
        // of that level even after the stock is gone. Slots before this one were already judged,
        // so they pick it up at the next fill. The bounds test is needed because set throws on a
        // position out of range.
        if (!empty && activation && intermediate >= 0 &&
            intermediate < static_cast<int32>(activation->m_wareInIntermediateLevel.size()))
            activation->m_wareInIntermediateLevel.set(static_cast<size_t>(intermediate));
        const bool active = activation && isProduct && activation->IsProductActive(ware);
        const bool peasant = kind == kPeasantWareLevel;
        bool shown = false;
        if (m_DisplayMode != kModeStrategyMapUnload) {
            const bool reached = world && world->HasReachedRequiredLevel(LocalPlayer(), ware);
            const bool seen = activation && intermediate > 0 && activation->IsWareInIntermediateLevel(intermediate);
            // One reason is enough: the level was reached, the ware is active, its intermediate
            // level was seen, there is stock, or it belongs to the peasants.
            shown = reached || active || seen || !empty || peasant;
        } else {
            // When unloading on the strategy map the level is asked for player -1, and neither
            // stock nor seen intermediate levels count.
            shown = (world && world->HasReachedRequiredLevel(-1, ware)) || active || peasant;
        }
        if (!shown) {
            for (CGUIWnd* window : {static_cast<CGUIWnd*>(P), static_cast<CGUIWnd*>(B), static_cast<CGUIWnd*>(A),
                                    static_cast<CGUIWnd*>(V), static_cast<CGUIWnd*>(U), static_cast<CGUIWnd*>(D)})
                Show(window, false);
            continue;
        }
        if (m_DisplayMode != kModeStrategyMapUnload)
            RaiseLayoutLevel(kind - kPeasantWareLevel);
        Show(P, true);
        // Counts the wares shown, not the slots passed; hidden wares leave gaps in the numbering.
        // The total decides below whether the layout grows.
        ++visible;
        Show(B, true);
        // OnSelectPassiveTradeWare reads this icon back to learn which ware was clicked, so it
        // must stay the ware's GUID.
        if (B)
            B->SetIconGUID(isProduct ? GetWareGUID(ware) : ware, false);
        // The unload view ends here: it sets no stock text, enabled state or arrows.
        if (m_DisplayMode == kModeStrategyMapUnload) {
            CarryToolTipContext(B, object);
            Show(A, true);
            Show(V, true);
            continue;
        }
        // Relies on the order of the display modes: those below kModeStrategyMapPopup hide the
        // amount of an empty ware and disable its button, those from it on keep both. A new mode
        // has to be inserted with that in mind.
        const bool textShown = !(empty && m_DisplayMode < kModeStrategyMapPopup);
        Show(A, textShown);
        Show(V, textShown);
        bool enabled = !empty || m_DisplayMode >= kModeStrategyMapPopup;
        // A ware that already has an active trade slot cannot be picked for a second one.
        if (m_DisplayMode == kModePassiveTradePopup && warehouse && warehouse->FindActiveTradeSlot(ware) >= 0)
            enabled = false;
        if (B)
            B->SetEnabled(enabled);
        CarryToolTipContext(B, object);
        // The alert needs both conditions: none in stock, and the ware reported as needed.
        CGUIListenerHelper::SetRedAlert(B, empty && CGUIListenerHelper::GetInstance().IsProductNeeded(ware));
        if (!warehouse)
            continue;
        const int32 capacity = warehouse->GetCapacity() / kKilograms;
        if (V) {
            // Compared in whole tons, so 74 of 75 prints the number, while 75 shows the text for
            // full storage and the alternative look.
            const bool full = stock >= capacity;
            if (full && core && core->GetTextEngine())
                V->SetText(core->GetTextEngine()->GetText(kFullText), false);
            else if (!full)
                V->SetTextA(CZQString(std::to_string(stock).c_str()), false);
            V->SetAlternativeLook(full);
        }
        // A capacity below one ton has no share to show.
        if (A)
            A->SetValue(capacity > 0 ? static_cast<int32>(std::trunc(static_cast<float>(stock) * 100.0f /
                                                                      static_cast<float>(capacity)))
                                     : 0);
        const int32 tendency = TendencyClass(island, ware);
        // A disabled button shows no arrow, whatever its tendency.
        Show(U, enabled && tendency == kRising);
        Show(D, enabled && tendency == kFalling);
    }
    for (int32 s = 1; s <= kWareSlots; ++s)
        Show(Slot<CGUIWndLabel>(background, s), s < visible);
    const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
    // The layout grows by one level per fill at most, so a list that needs two more levels gets
    // there over two updates. At the highest level it stays as it is.
    if (balancing && m_LayoutLevel >= 0 && m_LayoutLevel <= kMaxLayoutLevel &&
        balancing->GetWarehouseSettings(kPeasantRow + m_LayoutLevel).m_MaxVisibleWares < visible &&
        m_LayoutLevel < kMaxLayoutLevel) {
        ++m_LayoutLevel;
        ResizeWarehouseBoxes();
    }
}

// Chooses the warehouse and the button set, then leaves the slots to FillWarePanels and the tabs
// to UpdateWareTabs. In modes other than default and the two loading modes the button stem stays
// empty.
int32 CWarehousemenuListener::OnUpdateWarehouseMenu(const CGUIEventContext&)
{
    CBaseObject* selected = SelectedObject();
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CHandle* object = selected && !selected->IsEngineObject() ? static_cast<CHandle*>(selected) : nullptr;
    // With a ship selected the menu shows the stock of its trading partner. If there is none, the
    // object becomes null and the panels are filled without a warehouse.
    if (object && object->GetProperty(PROPERTYTYPE_SHIP)) {
        CBaseObject* partner = GetListenerTargetFirstShip(CGUIListenerHelper::GetInstance(), world);
        object = partner && !partner->IsEngineObject() ? static_cast<CHandle*>(partner) : nullptr;
    }
    const CWarehouse* warehouse = object ? object->GetCity() : nullptr;
    const char* stem = "";
    int32 buttonTemplate = -1;
    for (int32 s = 1; s <= kWareSlots; ++s) {
        // Each slot has a default and a loading button; the one the present mode does not use is
        // hidden here, since FillWarePanels touches just the set it is given.
        if (m_DisplayMode == kModeDefault)
            Show(Slot<CGUIWndButton>("WHSE_WARE_LOADBTN", s), false);
        else if (m_DisplayMode == kModeLoadFromShip || m_DisplayMode == kModeLoadFromWarehouse)
            Show(Slot<CGUIWndButton>("WHSE_WARE_DEFAULT", s), false);
    }
    // Local ships at the warehouse decide two things: one is enough for the trade cursor template,
    // and the buttons for the previous and next ship need at least two.
    const std::set<int32> ships =
        object ? GetLocalShipsAtObject(world, m_Engine ? m_Engine->GetCurrentPlayer() : nullptr, object->m_ID)
               : std::set<int32>();
    if (m_DisplayMode == kModeDefault) {
        stem = "WHSE_WARE_DEFAULT";
        buttonTemplate = GetGUIElementMap().GetElementId(ships.empty() ? "WAREHOUSE_WARE_PANEL_DEFAULT"
                                                                       : "WAREHOUSE_WARE_PANEL_DEFAULT_TRADECURSOR");
    } else if (m_DisplayMode == kModeLoadFromShip || m_DisplayMode == kModeLoadFromWarehouse) {
        stem = "WHSE_WARE_LOADBTN";
    }
    FillWarePanels(warehouse, object, "WHSE_WARE_PANEL", stem, "WHSE_AMOUNT_VALUE", "WHSE_AMOUNT_BAR",
                   "WHSE_TENDENCY_UP", "WHSE_TENDENCY_DOWN", "WHSE_WARE_BG", buttonTemplate);
    UpdateWareTabs("WAREHOUSEMENU_", "WAREHOUSEMENU_CIVTAB", "WAREHOUSEMENU_TYPETAB");
    if (object) {
        Show(GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(CZQString("SHIPMENU_PREV_SHIP_BTN")), ships.size() > 1);
        Show(GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(CZQString("SHIPMENU_NEXT_SHIP_BTN")), ships.size() > 1);
        if (m_DisplayMode == kModeDefault)
            SetPierModeFor(object->m_GUID, object->m_ID);
    }
    CActivationManager* activation = m_Engine ? m_Engine->GetActivationManager() : nullptr;
    if (CGUIWndButton* toggle = m_WarehousemenuToggleCategories.Get())
        toggle->SetToggled(activation && activation->m_alternativeWarehouseMenuSorting, false);
    return 1;
}

// Fills the wares view popup in its strategy map and passive trade uses. It differs from the menu
// in how the object is found and in its templates; slots and tabs run through the same two
// methods.
int32 CWarehousemenuListener::OnUpdateWarehousePopup(const CGUIEventContext&)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CBaseObject* object = nullptr;
    // An id of -1 follows the selection, 0 means no object, and other ids are looked up in the
    // world.
    if (m_DisplayObjectHID == -1)
        object = SelectedObject();
    else if (m_DisplayObjectHID != 0 && world)
        object = GetHandleByHID(m_DisplayObjectHID, world);
    if (object && !object->IsEngineObject())
        if (auto* ship = dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP))) {
            CHandle* partner = world ? GetHandleByHID(ship->GetFirstTradePartner(), world) : nullptr;
            // A partner about to be removed is treated as absent, so the popup does not show the
            // stock of an object on its way out.
            object = partner && partner->GetStatus() != CHandle::STATUS_REMOVAL_PENDING ? partner : nullptr;
        }
    if (object)
        object = GetWarehouseObjectFor(world, object);
    CHandle* handle = object && !object->IsEngineObject() ? static_cast<CHandle*>(object) : nullptr;
    const CWarehouse* warehouse = handle ? handle->GetCity() : nullptr;

    const char* stem = "";
    const char* hidden = "";
    const char* buttonTemplate = nullptr;
    const char* panelTemplate = nullptr;
    const char* innerTemplate = nullptr;
    if (m_DisplayMode == kModeStrategyMapPopup) {
        stem = "POPUP_WARESVIEW_WARE_STRATEGYBTN";
        hidden = "POPUP_WARESVIEW_WARE_PASSIVEBTN";
        // The strategy map's edited amount: loading picks from the stock.
        const CStrategyMapWrapper* map = m_Engine ? m_Engine->GetStrategyMap() : nullptr;
        buttonTemplate = map != nullptr && map->IsPositiveAmount() ? "WAREHOUSE_WARE_PANEL_STRATEGYMAP"
                                                                   : "WAREHOUSE_WARE_PANEL_STRATEGYMAP_SELL";
    } else if (m_DisplayMode == kModePassiveTradePopup) {
        stem = "POPUP_WARESVIEW_WARE_PASSIVEBTN";
        hidden = "POPUP_WARESVIEW_WARE_STRATEGYBTN";
        // A value of 1 is buying, as set by OnSetPassiveTradeType; the other direction takes the
        // sell template.
        buttonTemplate = m_PassiveTradeType == 1 ? "WAREHOUSE_WARE_PANEL_POPUP" : "WAREHOUSE_WARE_PANEL_POPUP_SELL";
    } else if (m_DisplayMode == kModeStrategyMapUnload) {
        // Unloading has its own buttons but no template or counterpart to hide, so the button
        // template is passed on as -1.
        stem = "POPUP_WARESVIEW_UNLOAD_WARE_BTN";
    }
    if (m_DisplayMode == kModeStrategyMapPopup || m_DisplayMode == kModeStrategyMapUnload) {
        panelTemplate = "POPUP_WARES_PANEL_STRATEGYMAP";
        innerTemplate = "POPUP_INNER_WARES_PANEL_STRATEGYMAP";
    } else if (m_DisplayMode == kModePassiveTradePopup) {
        panelTemplate = "POPUP_WARES_PANEL_PASSIVETRADE";
        innerTemplate = "POPUP_INNER_WARES_PANEL_PASSIVETRADE";
    }
    if (*hidden)
        for (int32 s = 1; s <= kWareSlots; ++s)
            Show(Slot<CGUIWndButton>(hidden, s), false);
    // Skips a missing name, an unknown template and one already worn, so modes without panel
    // templates leave the panels as they are.
    const auto useTemplate = [](CGUIWnd* window, const char* name) {
        const int32 index = name ? GetGUIElementMap().GetElementId(name) : -1;
        if (window && index != -1 && window->GetTemplateIndex() != index)
            window->ApplyTemplate(index);
    };
    useTemplate(m_PopupWaresviewPanel.Get(), panelTemplate);
    useTemplate(m_PopupWaresviewWaresPanel.Get(), innerTemplate);
    FillWarePanels(warehouse, handle, "POPUP_WARESVIEW_WARE_PANEL", stem, "POPUP_WARESVIEW_AMOUNT_VALUE",
                   "POPUP_WARESVIEW_AMOUNT_BAR", "POPUP_WARESVIEW_TENDENCY_UP", "POPUP_WARESVIEW_TENDENCY_DOWN",
                   "POPUP_WARESVIEW_WARE_BG", buttonTemplate ? GetGUIElementMap().GetElementId(buttonTemplate) : -1);
    UpdateWareTabs("POPUP_WARESVIEW_", "POPUP_WARESVIEW_CIVTAB", "POPUP_WARESVIEW_TYPETAB");
    return 1;
}
