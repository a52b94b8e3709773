#include "menus/FreeMoveWnd.h"

#include "gui/core/GUIScreen.h"
#include "gui/input/MousePointer.h"

CFreeMoveWnd::CFreeMoveWnd()
{
    const CGUIScreen& screen = *CGUIScreen::GetInstance();
    const int32 width = screen.GetGUIWidth() > 0 ? screen.GetGUIWidth() : CGUIScreen::kDesignWidth;
    const int32 height = screen.GetGUIHeight() > 0 ? screen.GetGUIHeight() : CGUIScreen::kDesignHeight;
    SetRect(0, 0, width, height);
}

bool CFreeMoveWnd::OnRightButtonDown(const POINT& point)
{
    m_RightDown = true;
    m_Dragged = false;
    m_RightDownAt = point;
    return true;
}

bool CFreeMoveWnd::OnMouseMove(const POINT& point)
{
    if (!m_RightDown)
        return true;
    const int64 dx = point.x - m_RightDownAt.x;
    const int64 dy = point.y - m_RightDownAt.y;
    if (!m_Dragged && dx * dx + dy * dy > kDragDistanceSquared) {
        m_Dragged = true;
        CMousePointer::Instance().SetPointer(kDragPointer);
    }
    return true;
}
