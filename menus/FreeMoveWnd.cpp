#include "menus/FreeMoveWnd.h"

#include "gui/input/MousePointer.h"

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
