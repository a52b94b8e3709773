/*
 * Turns mouse input over the world into blocks of numbers sent through SendNotification, and
 * paints the selection rectangle during a left drag. A press sets m_Press and m_Last, moves shift
 * m_Last while rectangle selection is on, and the release sends the final rectangle. The drawing
 * reads the same two points, so it matches what was last sent. Points stay in GUI units until
 * DrawContent turns them into screen pixels.
 */
#include "menus/IngameMenuWnd.h"

#include "Game/GameEngine/GameEngine.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/input/MousePointer.h"

#include <algorithm>

CGUIWndIngameMenu::CGUIWndIngameMenu() { SetDebugName("INGAME_WORLD_WINDOW"); }

CGUIWndIngameMenu::~CGUIWndIngameMenu()
{
    // The slot is written through here, so it must outlive this window or be reset with
    // SetOwnerSlot(nullptr) first.
    if (m_OwnerSlot)
        *m_OwnerSlot = nullptr;
}

void CGUIWndIngameMenu::Send(int32 id, const std::vector<int32>& words)
{
    // The block is the id, the word count, then the words: Send(140, {30, 50}) builds 140, 2, 30,
    // 50, and an empty list gives a count of 0. The vector is local, so a receiver may use the
    // pointer only during the call.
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

RECT CGUIWndIngameMenu::NormalisedRect() const
{
    return RECT {std::min(m_Press.x, m_Last.x), std::min(m_Press.y, m_Last.y), std::max(m_Press.x, m_Last.x),
                 std::max(m_Press.y, m_Last.y)};
}

bool CGUIWndIngameMenu::OnLeftButtonDown(const POINT& point)
{
    // Both points start at the press, so a click without movement has an empty rectangle, which
    // GetSelectionRect refuses.
    m_Press = point;
    m_Last = point;
    m_LeftDown = true;
    CGUIWnd::OnLeftButtonDown(point);
    return true;
}

bool CGUIWndIngameMenu::OnLeftButtonUp(const POINT& point)
{
    // A release whose press did not begin on this window sends no 101.
    if (!m_LeftDown)
        return true;
    m_LeftDown = false;
    m_Last = point;
    // A press at (80, 20) released at (30, 60) sends 30, 20, 80, 60.
    const RECT rect = NormalisedRect();
    Send(101, {rect.left, rect.top, rect.right, rect.bottom});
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
    ClearDrag();
    return true;
}

bool CGUIWndIngameMenu::OnMouseMove(const POINT& point)
{
    // With rectangle selection off, a left drag takes the other branch and counts as a plain move.
    if (m_LeftDown && m_RectSelection) {
        m_Last = point;
        const RECT rect = NormalisedRect();
        Send(100, {rect.left, rect.top, rect.right, rect.bottom});
    } else if (!IsDragged()) {
        Send(130, {point.x, point.y});
    }
    if (g_GameEngine && g_GameEngine->m_CameraPointerOverride)
        CMousePointer::Instance().SetPointer(14);
    else
        ApplyMousePointer();
    CFreeMoveWnd::OnMouseMove(point);
    return true;
}

bool CGUIWndIngameMenu::IsTopmostUnderMouse()
{
    CGUICore* core = CGUICore::GetInstance();
    CGUIWndDesktop* desktop = core ? core->GetDesktop() : nullptr;
    if (!desktop)
        return false;
    int32 x = 0;
    int32 y = 0;
    core->GetInputEngine().GetMousePosition(x, y);
    CGUIScreen::GetInstance()->ScreenToGUI(x, y);
    return desktop->FindWindowAt(POINT {x, y}) == this;
}

bool CGUIWndIngameMenu::OnMouseWheelDown()
{
    if (!IsTopmostUnderMouse())
        return false;
    Send(390, {});
    return true;
}

bool CGUIWndIngameMenu::OnMouseWheelUp()
{
    if (!IsTopmostUnderMouse())
        return false;
    Send(391, {});
    return true;
}

bool CGUIWndIngameMenu::GetSelectionRect(RECT& rect) const
{
    // A null flag pointer counts as clear, so the rectangle also shows before a tool bar has set
    // one.
    if (!m_LeftDown || !m_RectSelection || (m_LeftClickOrders && *m_LeftClickOrders) ||
        (m_Last.x == m_Press.x && m_Last.y == m_Press.y))
        return false;
    rect = NormalisedRect();
    return true;
}

void CGUIWndIngameMenu::DrawContent(const RECT& pixelClip)
{
    RECT rect;
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer && GetSelectionRect(rect)) {
        const POINT offset = GetScreenOffset();
        // The offset is in GUI units, so it is added before the two corners are converted in place
        // to pixels.
        rect = RECT {rect.left + offset.x, rect.top + offset.y, rect.right + offset.x, rect.bottom + offset.y};
        const CGUIScreen* screen = CGUIScreen::GetInstance();
        screen->GUIToScreen(rect.left, rect.top);
        screen->GUIToScreen(rect.right, rect.bottom);
        const SGUIRectF whole {0.0f, 0.0f, 1.0f, 1.0f};
        renderer->DrawRect(rect, 0, kRectangleColour, whole, 0, 256);
    }
    CFreeMoveWnd::DrawContent(pixelClip);
}
