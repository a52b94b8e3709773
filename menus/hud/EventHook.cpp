/*
 * Hides the open pop-ups when a left, middle or right mouse button is released, and returns false
 * on every path, so the result does not tell whether anything was closed.
 */
#include "menus/hud/EventHook.h"

#include "gui/core/GUIElementMap.h"
#include "gui/managers/GUIEvent.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/objectmenus/ShipMenu.h"

namespace
{
void HideIfShown(const char* name)
{
    auto* panel = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(CZQString(name));
    // Panels already hidden are left untouched, which spares them a SetVisible call on every
    // release.
    if (panel != nullptr && panel->IsVisible(false))
        panel->SetVisible(false, true, false);
}
} // namespace

bool CEventHook::HandleEvent(const CGUIEvent& event)
{
    const int32 type = event.GetType();
    if (type != kTypeLeftUp && type != kTypeMiddleUp && type != kTypeRightUp)
        return false;
    HideIfShown("CONTEXT_MENU_PANEL");
    HideIfShown("QUICK_ACCESS_LABEL");
    if (CShipmenuListener* ship = GetShipMenu(m_Engine))
        ship->CloseItemPopup();
    HideIfShown("WAREHOUSE_ITEM_SOCKET_RADIALMENU_PANEL");
    HideIfShown("WAREHOUSE_ITEM_USECONFIRMATION_PANEL");
    return false;
}
