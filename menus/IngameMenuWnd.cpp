#include "menus/IngameMenuWnd.h"

#include "gui/core/GUIScreen.h"

CGUIWndIngameMenu::CGUIWndIngameMenu()
{
    const CGUIScreen& screen = *CGUIScreen::GetInstance();
    const int32 width = screen.GetGUIWidth() > 0 ? screen.GetGUIWidth() : CGUIScreen::kDesignWidth;
    const int32 height = screen.GetGUIHeight() > 0 ? screen.GetGUIHeight() : CGUIScreen::kDesignHeight;
    SetRect(0, 0, width, height);
    SetDebugName("INGAME_WORLD_WINDOW");
}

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
    Send(120, {point.x, point.y});
    return true;
}

bool CGUIWndIngameMenu::OnRightDoubleClick(const POINT& point)
{
    Send(121, {point.x, point.y});
    return true;
}

bool CGUIWndIngameMenu::OnMouseMove(const POINT& point)
{
    if (m_LeftDown)
        Send(100, {m_Press.x, m_Press.y, point.x, point.y});
    else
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
