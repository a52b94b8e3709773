/*
 * Expands the name tables of three dialogs into constructors that bind the widgets and routers
 * that pass a listener message on to its handler. The three bases share no state; the menu's
 * listener inherits them all and overrides the handlers the routers call. Which router a message
 * reaches depends on the base it is sent through, so a sender has to pick the right one.
 */
#include "menus/objectmenus/WarehouseMenuBases.h"

#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndSlider.h"

ObjectmenuWarehouseBase::ObjectmenuWarehouseBase() : CMenuBinding(kMenuID)
{
    QUOR_WAREHOUSE_MENU_ELEMENTS(QUOR_OM_NO_NAMED, QUOR_OM_FILL)
}

int32 ObjectmenuWarehouseBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    // kEventCount is counted from the same table that generates the cases below, so a new table
    // entry extends both.
    switch (DispatchHandlerNumber(message, kEventCount)) {
        QUOR_WAREHOUSE_MENU_EVENTS(QUOR_OM_CASE)
    default: return -1;
    }
}

PopupWaresViewBase::PopupWaresViewBase() : CMenuBinding(kMenuID)
{
    QUOR_POPUP_WARES_VIEW_ELEMENTS(QUOR_OM_NO_NAMED, QUOR_OM_FILL)
}

int32 PopupWaresViewBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    switch (DispatchHandlerNumber(message, kEventCount)) {
        QUOR_POPUP_WARES_VIEW_EVENTS(QUOR_OM_CASE)
    default: return -1;
    }
}

PopupPassiveTradeModifierBase::PopupPassiveTradeModifierBase() : CMenuBinding(kMenuID)
{
    QUOR_POPUP_PASSIVE_TRADE_MODIFIER_ELEMENTS(QUOR_OM_NO_NAMED, QUOR_OM_FILL)
}

int32 PopupPassiveTradeModifierBase::OnListenerMessage(const CGUIListenerMessage& message,
                                                       const CGUIEventContext& context)
{
    switch (DispatchHandlerNumber(message, kEventCount)) {
        QUOR_POPUP_PASSIVE_TRADE_MODIFIER_EVENTS(QUOR_OM_CASE)
    default: return -1;
    }
}
