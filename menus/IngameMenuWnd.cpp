#include "menus/IngameMenuWnd.h"

#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIRenderer.h"

#include <algorithm>

CGUIWndIngameMenu::CGUIWndIngameMenu() { SetDebugName("INGAME_WORLD_WINDOW"); }

CGUIWndIngameMenu::~CGUIWndIngameMenu()
{
    if (m_OwnerSlot)
        *m_OwnerSlot = nullptr;
}

void CGUIWndIngameMenu::Send(int32 id, const std::vector<int32>& words)
{
    std::vector<int32> block;
    block.reserve(words.size() + 2);
    block.push_back(id);
    block.push_back(static_cast<int32>(words.size()));
    block.insert(block.end(), words.begin(), words.end());
    SendNotification(block.data());
}

bool CGUIWndIngameMenu::HitTest(const POINT& point)
{
    // The whole game view: whatever lies above it took the mouse first.
    (void)point;
    return IsVisible(false);
}

bool CGUIWndIngameMenu::OnLeftButtonDown(const POINT& point)
{
    m_Press = point;
    m_Last = point;
    m_LeftDown = true;
    return true;
}

bool CGUIWndIngameMenu::OnLeftButtonUp(const POINT& point)
{
    if (!m_LeftDown)
        return true;
    m_LeftDown = false;
    Send(101, {m_Press.x, m_Press.y, point.x, point.y});
    return true;
}

bool CGUIWndIngameMenu::OnLeftClick(const POINT& point)
{
    Send(140, {point.x, point.y});
    return true;
}

bool CGUIWndIngameMenu::OnLeftDoubleClick(const POINT& point)
{
    Send(141, {point.x, point.y});
    return true;
}

bool CGUIWndIngameMenu::OnRightButtonUp(const POINT& point)
{
    // The end of a camera drag is no right click.
    if (!IsDragged())
        Send(120, {point.x, point.y});
    ClearDrag();
    return true;
}

bool CGUIWndIngameMenu::OnRightDoubleClick(const POINT& point)
{
    Send(121, {point.x, point.y});
    return true;
}

bool CGUIWndIngameMenu::OnMouseMove(const POINT& point)
{
    CFreeMoveWnd::OnMouseMove(point);
    m_Last = point;
    if (m_LeftDown)
        Send(100, {m_Press.x, m_Press.y, point.x, point.y});
    else if (!IsDragged())
        Send(130, {point.x, point.y});
    return true;
}

bool CGUIWndIngameMenu::OnMouseWheelDown()
{
    Send(390, {});
    return true;
}

bool CGUIWndIngameMenu::OnMouseWheelUp()
{
    Send(391, {});
    return true;
}

bool CGUIWndIngameMenu::GetSelectionRect(RECT& rect) const
{
    if (!m_LeftDown || (m_LeftClickOrders && *m_LeftClickOrders) || (m_Last.x == m_Press.x && m_Last.y == m_Press.y))
        return false;
    rect = RECT {std::min(m_Press.x, m_Last.x), std::min(m_Press.y, m_Last.y), std::max(m_Press.x, m_Last.x),
                 std::max(m_Press.y, m_Last.y)};
    return true;
}

void CGUIWndIngameMenu::DrawContent(const RECT& pixelClip)
{
    (void)pixelClip;
    RECT rect;
    GUIRenderer* renderer = GetGUIRenderer();
    if (!renderer || !GetSelectionRect(rect))
        return;
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    screen->GUIToScreen(rect.left, rect.top);
    screen->GUIToScreen(rect.right, rect.bottom);
    // A one-pixel outline, lightly see-through.
    constexpr uint32 kOutline = 0xC0FFFFFF;
    const SGUIRectF whole {0.0f, 0.0f, 1.0f, 1.0f};
    for (const RECT& edge : {RECT {rect.left, rect.top, rect.right, rect.top + 1},
                             RECT {rect.left, rect.bottom - 1, rect.right, rect.bottom},
                             RECT {rect.left, rect.top, rect.left + 1, rect.bottom},
                             RECT {rect.right - 1, rect.top, rect.right, rect.bottom}})
        renderer->DrawRect(edge, 0, kOutline, whole, 0, 256);
}
