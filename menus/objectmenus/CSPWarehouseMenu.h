#pragma once
// The computer player's warehouse menu (menu 0x20): the sell offers of
// another player's Kontor with price and amount, beside the active trade
// panel while a ship trades there, or as the trade-route editor's popup for
// a waypoint's warehouse. An offer dragged onto an own ship at the Kontor
// buys it: an item at once by a direct trade, a ware through the transfer
// popup. Entry 2 of the in-game listener set.

#include "gui/managers/DragAndDropManager.h"
#include "menus/objectmenus/CSPWarehouseMenuNames.h"
#include "menus/frame/MenuBase.h"

class CGameEngine;
class CGUIWnd;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;
class CGUIWndRenderTarget;
class CHandle;

class ObjectmenuCspWarehouseBase : public CMenuBinding
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kObjectmenuCspWarehouse);
    static constexpr std::string_view kDialog = DialogOfBinding("ObjectmenuCspWarehouseBase");
    static constexpr int32 kEventCount = 2;

    ObjectmenuCspWarehouseBase();
    // Stores the message; -1 for an id outside the menu's events, else the handler's result.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    virtual int32 OnSetDisplayMode(int32 mode, int32 visibility, int32 warehouse, const CGUIEventContext& context) = 0;
    virtual int32 OnUpdateWaresPanel(const CGUIEventContext& context) = 0;

    QUOR_CSP_WAREHOUSE_ELEMENTS(QUOR_OM_NAMED, QUOR_OM_FAMILY)
};

class CCSPWarehouseListener : public ObjectmenuCspWarehouseBase, public CDragAndDropManager::IDropListener
{
public:
    static constexpr int32 kModePlain = 0;
    static constexpr int32 kModeActiveTrade = 1;
    static constexpr int32 kModePopup = 2;
    static constexpr int32 kTransferQuestion = 152522;
    // Bit of the activation manager's trade button blinks for this menu.
    static constexpr int32 kTradeButtonBlinkBit = 3;

    explicit CCSPWarehouseListener(CGameEngine* engine);
    ~CCSPWarehouseListener() override;

    int32 OnSetDisplayMode(int32 mode, int32 visibility, int32 warehouse, const CGUIEventContext& context) override;
    int32 OnUpdateWaresPanel(const CGUIEventContext& context) override;

    // 0 when the drop was taken, 1 otherwise.
    int32 OnDrop(CGUIWndButton* button, const POINT& point) override;
    void OnDragOver(CGUIWndButton* button, const POINT& point) override { OnDragMove(button, point); }
    void OnDragMove(CGUIWndButton* button, const POINT& point);

    int32 GetDisplayMode() const { return m_DisplayMode; }
    int32 GetSlotRows() const { return m_SlotRows; }
    int32 GetPopupWarehouse() const { return m_PopupWarehouse; }

private:
    // The move (1) or the drop (0) of a dragged offer; 1 when it is over an
    // own ship at the selected Kontor.
    int32 DragRoutine(CGUIWndButton* button, bool move);
    CHandle* Object(int32 hid) const;
    CHandle* FirstSelected() const;
    CHandle* ShownObject() const;
    void UpdateShipTradeButton();

    CGameEngine* m_Engine;
    int32 m_DisplayMode = kModePlain;
    int32 m_SlotRows = 0;
    int32 m_PopupWarehouse = -1;
};
