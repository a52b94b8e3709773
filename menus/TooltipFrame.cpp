/*
 * Moves the tool-tip window next to its anchor when the matching GUI event arrives. The listener
 * registers itself with the GUI core when it is made and unregisters when it goes. An event passes
 * from OnListenerMessage to OnFindPositionForTooltip, which gathers anchor, size and alignment and
 * leaves the arithmetic to the static PlaceToolTip.
 */
#include "menus/TooltipFrame.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/ToolTipManager.h"

int32 TooltipFrameBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    if (DispatchHandlerNumber(message, 1) != 1)
        return -1;
    return OnFindPositionForTooltip(context);
}

CToolTipListener::CToolTipListener(CMenuManager* menuManager) : m_MenuManager(menuManager)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

CToolTipListener::~CToolTipListener()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

int32 CToolTipListener::OnNotification(const int32* block)
{
    return block != nullptr && block[0] == 388 ? 1 : -1;
}

// Works on its arguments alone. With alignment 0, an anchor top of 50 and a height of 50 there is
// no place above, since the test is strict, and the code goes on to the sideways placement.
POINT CToolTipListener::PlaceToolTip(const RECT& anchor, int32 width, int32 height, int32 alignment,
                                     int32 areaWidth, int32 areaHeight)
{
    POINT at{anchor.left, anchor.top};
    // Shifts left just enough to end at the right border: left 950, width 100 and area width 1000
    // give x 900.
    const auto fitX = [&] { at.x = anchor.left + width <= areaWidth ? anchor.left : areaWidth - width; };
    if (alignment == 0 && anchor.top > height) {
        at.y = anchor.top - height;
        fitX();
        return at;
    }
    if (alignment == 1 && anchor.bottom + height <= areaHeight) {
        at.y = anchor.bottom;
        fitX();
        return at;
    }
    // Sideways placement lines up the tops, or moves up until the bottom edge meets the area's
    // end.
    at.y = anchor.top + height <= areaHeight ? anchor.top : areaHeight - height;
    if (alignment == 3 && anchor.right + width <= areaWidth)
        at.x = anchor.right;
    else if (anchor.left - width > 0)
        at.x = anchor.left - width;
    else
        at.x = anchor.left;
    return at;
}

int32 CToolTipListener::OnFindPositionForTooltip(const CGUIEventContext& /*context*/)
{
    CToolTipManager* manager = g_ToolTipManager;
    if (manager == nullptr)
        return 1;
    RECT anchor{0, 0, 0, 0};
    manager->GetAnchorRect(anchor);
    CGUIWnd* window = GetGUIElementMap().FindWnd(manager->GetToolTipWindowName());
    if (window == nullptr)
        return 1;
    const RECT rect = window->GetRect(false);
    const int32 width = rect.right - rect.left;
    const int32 height = rect.bottom - rect.top;
    const CGUIWnd* shown = manager->GetToolTipWindow();
    // Without a shown element the alignment counts as 0, above.
    const int32 alignment = shown != nullptr ? shown->GetToolTipSetting().m_Alignment : 0;
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    const POINT at = PlaceToolTip(anchor, width, height, alignment, screen->GetGUIWidth(), screen->GetGUIHeight());
    // Width and height are those read before, so only the position changes.
    window->SetRect(at.x, at.y, at.x + width, at.y + height);
    return 1;
}
