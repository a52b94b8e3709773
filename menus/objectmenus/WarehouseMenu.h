#pragma once
// The warehouse menu: the object menu of a selected warehouse (the island's
// Kontor or another warehouse of the player) with its three cards (wares,
// items, passive trade), the object buttons, the name, the two loading views
// beside the ship menu, and the wares view and passive trade modifier
// popups it also drives. One listener per level, entry 7 of the in-game
// listener set.

#include "engine/base/ZQString.h"
#include "gui/managers/DragAndDropManager.h"
#include "menus/objectmenus/WarehouseMenuBases.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CBaseObject;
class CHandle;
class CWarehouse;
class CGameEngine;
struct STradeSlot;
class CPropertyItemContainer;

class CWarehousemenuListener : public ObjectmenuWarehouseBase,
                               public PopupWaresViewBase,
                               public PopupPassiveTradeModifierBase,
                               public CDragAndDropManager::IDropListener
{
public:
    // Display modes.
    static constexpr int32 kModeDefault = 0;
    static constexpr int32 kModeLoadFromShip = 1;
    static constexpr int32 kModeLoadFromWarehouse = 2;
    static constexpr int32 kModeStrategyMapPopup = 3;
    static constexpr int32 kModePassiveTradePopup = 4;
    static constexpr int32 kModeStrategyMapUnload = 5;
    // Pier modes.
    static constexpr int32 kPierKontor = 0;
    static constexpr int32 kPierWarehouse = 1;
    static constexpr int32 kPierPier = 2;
    static constexpr int32 kMaxLayoutLevel = 3;
    // A tab without ware list.
    static constexpr int32 kNoWareList = 11;
    // Rows of "WarehouseSettings": the layout level L reads row L + 7 (Peasant to Nobleman).
    static constexpr int32 kPeasantRow = 7;
    // The resident kind of the first wares, which every player has.
    static constexpr int32 kPeasantWareLevel = 7;
    static constexpr int32 kWareSlots = 20;
    // Bit of the activation manager's trade button blink state.
    static constexpr int32 kTradeButtonBlinkBit = 5;

    explicit CWarehousemenuListener(CGameEngine* engine);
    ~CWarehousemenuListener() override;

#define QUOR_WH_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_WAREHOUSE_MENU_EVENTS(QUOR_WH_OVERRIDE)
    QUOR_POPUP_WARES_VIEW_EVENTS(QUOR_WH_OVERRIDE)
    QUOR_POPUP_PASSIVE_TRADE_MODIFIER_EVENTS(QUOR_WH_OVERRIDE)
#undef QUOR_WH_OVERRIDE

    // The drop target's slots.
    int32 OnDrop(CGUIWndButton* button, const POINT& point) override;
    void OnDragOver(CGUIWndButton* button, const POINT& point) override;

    // The pier mode from the selected object's GUID and HID, then its view.
    void SetPierModeFor(int32 guid, int32 hid);
    // The layout level the local player and a passive trade slot count give (0 to 3).
    int32 ComputeLayoutLevel(int32 passiveSlots) const;
    // Raises the layout level (never lowers it) and resizes the boxes.
    void RaiseLayoutLevel(int32 level);
    void ResizeWarehouseBoxes();
    // Whether the ware list of a tab holds the ware; with ware -1, whether
    // it holds a ware the player has reached.
    bool WareListHasWare(bool residentSorting, int32 tab, int32 ware) const;
    // The trade history rows from the warehouse's trade log; nothing without a warehouse.
    void UpdateTradeHistory(const CWarehouse* warehouse);
    // The ware list of a tab in a sorting; 11 for none.
    static int32 GetWareListIndex(bool residentSorting, int32 tab);
    // The slot the modifier popup shows: ware, stock less the reserved amount
    // (tons), target (tons), price limit and whether it buys; false unless
    // the popup is shown for a slot of the selected warehouse.
    bool GetEditedPassiveSlot(int32& ware, int32& stock, int32& target, int32& price, bool& buy) const;
    // The text tags' name of it.
    bool GetPassiveTradeSlot(int32& ware, int32& stock, int32& target, int32& price, bool& buy) const
    {
        return GetEditedPassiveSlot(ware, stock, target, price, buy);
    }
    // The amount text of a slot: the tons still missing (buy, "+") or above
    // the target (sell, "-"), behind the direction's prefix.
    static void FormatPassiveAmount(CZQStringW& out, int32 type, int32 target, int32 stock, int32 capacity);

    // The players the radial menu offers, in id order below the active player count.
    std::vector<int32> RadialMenuPlayers() const;

    int32 m_DisplayMode = kModeDefault;
    int32 m_DisplayObjectHID = -1;
    int32 m_WaresCategory = 0;
    int32 m_OtherWaresCategory = 0;
    int32 m_FreePassiveSlot = -1;
    int32 m_EditedPassiveSlot = 0;
    int32 m_PassiveTradeType = 0;
    int32 m_PierMode = kPierKontor;
    CZQString m_SelectedMainCard;
    int32 m_LayoutLevel = -1;
    int32 m_RadialMenuSocket = -1;
    int32 m_ConfirmSocket = -1;
    uint8 m_PassiveSliderMoved = 0;

private:
    void SyncTabButtons();
    void ApplyPierView();
    void ApplyItemSlotTemplates();
    // The ship menu's display-mode handler through the listener set; nothing without it.
    void SetShipDisplayMode(int32 mode, const CGUIEventContext& context);
    CBaseObject* SelectedObject() const;
    // The head of the world's selection when it is a warehouse, else null.
    CHandle* FirstSelectedWarehouse() const;
    // The island's trade slot command for the warehouse's island and owner.
    void PostTradeSlot(const CHandle& warehouse, int32 slot, int32 ware, int32 type, int32 amount, int32 price) const;
    // One wares panel: the slots stem + 1 to stem + 20 from the ware list
    // of the selected tab (WarehouseMenuWares.cpp).
    void FillWarePanels(const CWarehouse* warehouse, const CHandle* object, const char* panel, const char* button,
                        const char* value, const char* bar, const char* up, const char* down, const char* background,
                        int32 buttonTemplate);
    // One tab row; prefix "WAREHOUSEMENU_" or "POPUP_WARESVIEW_".
    void UpdateWareTabs(const char* prefix, const char* civStem, const char* typeStem);
    int32 LocalPlayer() const;
    // The object whose sockets and items the item card shows: the selected
    // object (the head of the world's selection with the flag), its
    // warehouse object, and for a ship the ship's trade partner; null when a
    // step finds none.
    CHandle* ItemOwner(bool fromWorldSelection) const;
    static CPropertyItemContainer* ItemsOf(const CHandle* owner);
    static bool HasWarehouseGroup(const CHandle* object);
    void PostItemCommand(int32 command, int32 a, int32 b, int32 c) const;
    // The local player's treaty period towards the player has ended.
    bool IsTreatyOver(int32 player) const;
    void ShowFertilityPanel(const CHandle* owner, int32 socket);
    void OpenRadialMenu(int32 socket);
    // The item goes to the owner's first empty socket that takes it now; nothing without one.
    void PutIntoFirstSocket(const CHandle* owner, int32 item) const;
    // "MaxItems" of the layout level's row ("Ruin_of_peasant" before any level).
    int32 ItemPageSize() const;
    // 1 an item over a shown socket, 2 a socket's item over the item panel, else 0.
    int32 ClassifyItemDrop(const CGUIWndButton* button, const POINT& point);
    // The highest resident level the local player ever reached (anyone's
    // without a local player), at least the Peasant level 7.
    int32 HighestLevelEver() const;
    // The passive rows' and the modifier popup's slot widgets (WarehouseMenuPassiveTrade.cpp).
    void FillPassiveRow(size_t row, const STradeSlot& slot, int32 stock, int32 capacity);
    void FillPassivePopupRow(const STradeSlot& slot, int32 stock, int32 capacity);

    CGameEngine* m_Engine;
};

// Shows the text on the modifier popup's thumb panel, laid over the thumb of
// the named slider.
void PlaceSliderThumbText(const CZQStringW& text, const CZQString& slider, CWarehousemenuListener* listener);
