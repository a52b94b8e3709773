#include "menus/hud/EventHook.h"

#include "gui/core/GUIElementMap.h"
#include "gui/managers/GUIEvent.h"
#include "gui/widgets/GUIWndLabel.h"

namespace
{
void HideIfShown(const char* name)
{
    auto* panel = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(CZQString(name));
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
    // TODO: the ship menu's item pop-up closes here (CShipmenuListener::
    // CloseItemPopup), with the issue "Ship menu with its cargo holds, item
    // sockets, actions and name, and the transfer amount popup".
    HideIfShown("WAREHOUSE_ITEM_SOCKET_RADIALMENU_PANEL");
    HideIfShown("WAREHOUSE_ITEM_USECONFIRMATION_PANEL");
    return false;
}
