#pragma once
// The three binding bases of the warehouse menu's listener: the warehouse
// menu (menu 0x04), the wares view popup (0x29) and the passive trade
// modifier popup (0x3b), each expanded from its name table.

#include "gui/core/MenuNumbers.h"
#include "menus/frame/MenuBase.h"
#include "menus/objectmenus/WarehouseMenuNames.h"

class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndCircularlyProgressBar;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;
class CGUIWndSlider;

class ObjectmenuWarehouseBase : public CMenuBinding
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kObjectmenuWarehouse);
    static constexpr std::string_view kDialog = DialogOfBinding("ObjectmenuWarehouseBase");
    static constexpr int32 kEventCount = 0 QUOR_WAREHOUSE_MENU_EVENTS(QUOR_OM_COUNT_EVENT);

    ObjectmenuWarehouseBase();
    // Stores the message; -1 for an id outside the menu's events, else the handler's result.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    QUOR_WAREHOUSE_MENU_EVENTS(QUOR_OM_HANDLER)
    QUOR_WAREHOUSE_MENU_ELEMENTS(QUOR_OM_NAMED, QUOR_OM_FAMILY)
};

class PopupWaresViewBase : public CMenuBinding
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kPopupWaresView);
    static constexpr std::string_view kDialog = DialogOfBinding("PopupWaresViewBase");
    static constexpr int32 kEventCount = 0 QUOR_POPUP_WARES_VIEW_EVENTS(QUOR_OM_COUNT_EVENT);

    PopupWaresViewBase();
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    QUOR_POPUP_WARES_VIEW_EVENTS(QUOR_OM_HANDLER)
    QUOR_POPUP_WARES_VIEW_ELEMENTS(QUOR_OM_NAMED, QUOR_OM_FAMILY)
};

class PopupPassiveTradeModifierBase : public CMenuBinding
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kPopupPassiveTradeModifier);
    static constexpr std::string_view kDialog = DialogOfBinding("PopupPassiveTradeModifierBase");
    static constexpr int32 kEventCount = 0 QUOR_POPUP_PASSIVE_TRADE_MODIFIER_EVENTS(QUOR_OM_COUNT_EVENT);

    PopupPassiveTradeModifierBase();
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    QUOR_POPUP_PASSIVE_TRADE_MODIFIER_EVENTS(QUOR_OM_HANDLER)
    QUOR_POPUP_PASSIVE_TRADE_MODIFIER_ELEMENTS(QUOR_OM_NAMED, QUOR_OM_FAMILY)
};
