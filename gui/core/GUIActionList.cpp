/*
 * Finds a window by its access id and sets its visibility; a null id is ignored.
 */
#include "gui/core/GUIActionList.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"

void ShowWindowByName(const char* accessId, bool visible)
{
    if (accessId == nullptr)
        return;
    if (CGUIWnd* window = GetGUIElementMap().FindWnd(accessId))
        window->SetVisible(visible, true, false);
}
