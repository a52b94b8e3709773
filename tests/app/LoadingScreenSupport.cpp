/*
 * Looks the button up in the GUI element map and turns its drawn rectangle into a click position.
 */
#include "LoadingScreenSupport.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWnd.h"

bool FindStartMissionPixel(int32& x, int32& y)
{
    CGUIWnd* button = GetGUIElementMap().FindWnd("START_MISSION");
    if (button == nullptr || !button->IsVisible(true))
        return false;
    const RECT& drawn = button->GetDrawnRect();
    if (drawn.right <= drawn.left || drawn.bottom <= drawn.top)
        return false;
    // Written only past both checks: a false return leaves the caller's x and y untouched.
    x = (drawn.left + drawn.right) / 2;
    y = (drawn.top + drawn.bottom) / 2;
    CGUIScreen::GetInstance()->GUIToScreen(x, y);
    return true;
}
