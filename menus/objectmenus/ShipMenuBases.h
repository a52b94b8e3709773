#pragma once
// The binding bases of the ship menu (menu 0x11) and of the transfer amount
// popup (menu 0x28), each expanded from its name table.

#include "gui/core/MenuNumbers.h"
#include "menus/frame/MenuBase.h"
#include "menus/objectmenus/ShipMenuNames.h"

class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndCircularlyProgressBar;
class CGUIWndEditfield;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;

class ObjectmenuShipBase : public CMenuBinding
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kObjectmenuShip);
    static constexpr std::string_view kDialog = DialogOfBinding("ObjectmenuShipBase");
    static constexpr int32 kEventCount = 0 QUOR_SHIP_MENU_EVENTS(QUOR_OM_COUNT_EVENT);

    ObjectmenuShipBase();
    // Stores the message; -1 for an id outside the menu's events, else the handler's result.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    QUOR_SHIP_MENU_EVENTS(QUOR_OM_HANDLER)
    QUOR_SHIP_MENU_ELEMENTS(QUOR_OM_NAMED, QUOR_OM_FAMILY)
};

class PopupTransferAmountBase : public CMenuBinding
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kPopupTransferAmount);
    static constexpr std::string_view kDialog = DialogOfBinding("PopupTransferAmountBase");
    static constexpr int32 kEventCount = 0 QUOR_POPUP_TRANSFER_AMOUNT_EVENTS(QUOR_OM_COUNT_EVENT);

    PopupTransferAmountBase();
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    QUOR_POPUP_TRANSFER_AMOUNT_EVENTS(QUOR_OM_HANDLER)
    QUOR_POPUP_TRANSFER_AMOUNT_ELEMENTS(QUOR_OM_NAMED, QUOR_OM_FAMILY)
};
