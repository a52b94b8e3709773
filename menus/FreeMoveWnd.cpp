#include "menus/FreeMoveWnd.h"

#include "Game/GameEngine/GameEngine.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/input/MousePointer.h"

namespace
{

// The pointer in screen pixels, as the world picking reads it.
POINT ScreenMouse()
{
    POINT at {0, 0};
    if (CGUICore* core = CGUICore::GetInstance()) {
        int32 x = 0;
        int32 y = 0;
        core->GetInputEngine().GetMousePosition(x, y);
        at = POINT {x, y};
    }
    return at;
}

} // namespace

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
    m_LastPanAt = ScreenMouse();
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
    if (m_Dragged) {
        const POINT at = ScreenMouse();
        PanCamera(at.x, at.y);
    }
    return true;
}

void CFreeMoveWnd::PanCamera(int32 x, int32 y)
{
    const POINT last = m_LastPanAt;
    m_LastPanAt = POINT {x, y};
    CALImplementation* layer = g_GameEngine ? g_GameEngine->GetGameInterface() : nullptr;
    CALCameraHandle* camera = CALImplementation::GetCameraHandle(layer);
    if (!camera || (last.x == x && last.y == y))
        return;
    float target[3];
    camera->GetTarget(target);
    // Both points on the ground plane through the target.
    float from[3] = {target[0], target[1], target[2]};
    float to[3] = {target[0], target[1], target[2]};
    const int32 lastScreen[2] = {last.x, last.y};
    const int32 screen[2] = {x, y};
    if (!layer->ScreenToWorldOnPlane(lastScreen, from) || !layer->ScreenToWorldOnPlane(screen, to))
        return;
    const float moved[3] = {target[0] + from[0] - to[0], target[1], target[2] + from[2] - to[2]};
    float pitch = camera->GetPitch();
    float distance = camera->GetDistance();
    camera->SetTarget(moved, camera->GetSlotYaw(), pitch, distance, true, 0);
    g_GameEngine->m_CameraTarget.m_X = moved[0];
    g_GameEngine->m_CameraTarget.m_Z = moved[2];
}
