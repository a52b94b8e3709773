/*
 * Ties the ship menu and the transfer amount popup to their name tables: the constructors expand
 * the element tables, and the message functions turn an incoming message into a handler number and
 * run its case.
 */
#include "menus/objectmenus/ShipMenuBases.h"

#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"

ObjectmenuShipBase::ObjectmenuShipBase() : CMenuBinding(kMenuID)
{
    QUOR_SHIP_MENU_ELEMENTS(QUOR_OM_NO_NAMED, QUOR_OM_FILL)
}

// The case labels come from the same event table that kEventCount counts; a number without a case
// ends in -1.
int32 ObjectmenuShipBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    switch (DispatchHandlerNumber(message, kEventCount)) {
        QUOR_SHIP_MENU_EVENTS(QUOR_OM_CASE)
    default: return -1;
    }
}

PopupTransferAmountBase::PopupTransferAmountBase() : CMenuBinding(kMenuID)
{
    QUOR_POPUP_TRANSFER_AMOUNT_ELEMENTS(QUOR_OM_NO_NAMED, QUOR_OM_FILL)
}

int32 PopupTransferAmountBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    switch (DispatchHandlerNumber(message, kEventCount)) {
        QUOR_POPUP_TRANSFER_AMOUNT_EVENTS(QUOR_OM_CASE)
    default: return -1;
    }
}
