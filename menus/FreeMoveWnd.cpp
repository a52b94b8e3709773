/*
 * Turns right-button drags into camera moves and lets the camera coast afterwards. The press
 * stores the mouse point, the world point under it and the camera target. Each later move works
 * from that stored press and leaves its step in m_Velocity, which the per-frame draw reuses for
 * the drift once the button is up. The press members are floats and the velocity is 20.12 fixed
 * point, so 4096 converts between them.
 */
#include "menus/FreeMoveWnd.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "engine/services/CriticalSection.h"
#include "gui/core/GUIScreen.h"
#include "gui/input/MousePointer.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace
{

CALCameraHandle* GameCamera()
{
    return g_GameEngine ? CALImplementation::GetCameraHandle(g_GameEngine->GetGameInterface()) : nullptr;
}

// The product truncated to 32 bits, saturating instead of overflowing.
int64 Decay(float factor, int64 component)
{
    // 2147483520 is the largest float below 2^31; 2147483647 would round up to 2^31 and the cast
    // to int32 would be undefined. The cast truncates toward zero, so a component of 1 becomes 0
    // at factor 0.95.
    const float value = factor * static_cast<float>(component);
    return static_cast<int32>(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

} // namespace

CFreeMoveWnd::CFreeMoveWnd()
{
    SetRect(0, 0, CGUIScreen::kDesignWidth, CGUIScreen::kDesignHeight);
    SetMousePointer(1);
}

CFreeMoveWnd::CFreeMoveWnd(const CGUIWndCreateParams& params) : CGUIWnd(params, 0, true, nullptr)
{
    SetMousePointer(1);
}

RECT CFreeMoveWnd::GetRect(bool extent)
{
    RECT rect = CGUIWnd::GetRect(extent);
    const CGUIScreen& screen = *CGUIScreen::GetInstance();
    // Only the right and bottom edges grow, and a negative margin counts as 0, so the result is
    // never smaller than the base rectangle.
    rect.right += std::max(screen.GetHorizontalMargin(), 0);
    rect.bottom += std::max(screen.GetVerticalMargin(), 0);
    return rect;
}

bool CFreeMoveWnd::OnRightButtonDown(const POINT& point)
{
    m_Press = point;
    if (g_GameEngine && g_GameEngine->GetWorldManager()) {
        const CFixedVector3& world = g_GameEngine->GetWorldManager()->GetMouseWorldPosition();
        constexpr float kUnit = 1.0f / 4096.0f;
        m_PressWorld[0] = static_cast<float>(world.m_x) * kUnit;
        m_PressWorld[1] = static_cast<float>(world.m_y) * kUnit;
        m_PressWorld[2] = static_cast<float>(world.m_z) * kUnit;
    }
    // Kept as the fixed base of the whole drag: ComputeDragTarget adds the mouse's world offset to
    // this target, not to the moving one.
    if (CALCameraHandle* camera = GameCamera())
        camera->GetTarget(m_PressTarget);
    m_Dragging = false;
    return true;
}

bool CFreeMoveWnd::OnRightButtonUp(const POINT& point)
{
    (void)point;
    // This clears the flag, so an override that tells a click from a drag must read IsDragged
    // before it calls this.
    m_Dragging = false;
    return true;
}

bool CFreeMoveWnd::OnRightDoubleClick(const POINT& point)
{
    (void)point;
    m_Dragging = false;
    return true;
}

bool CFreeMoveWnd::OnMouseMove(const POINT& point)
{
    const int32 ownPointer = GetMousePointer();
    const bool mayMove = g_GameEngine && g_GameEngine->IsCameraInputAllowed() && !IsLeftButtonDown() &&
                         !IsMiddleButtonDown() && IsRightButtonDown();
    if (mayMove) {
        const int64 dx = point.x - m_Press.x;
        const int64 dy = point.y - m_Press.y;
        // The flag stays set when the mouse comes back towards the press. An offset of 30 and 40
        // gives 900 + 1600 = 2500 and starts the drag; 30 and 39 gives 2421 and does not.
        m_Dragging = m_Dragging || dx * dx + dy * dy >= kDragDistanceSquared;
        if (m_Dragging) {
            SetMousePointer(kDragPointer);
            const CFixedVector3 target = ComputeDragTarget(point);
            constexpr float kUnit = 1.0f / 4096.0f;
            // Only X and Z are written; the target's height stays as it is.
            g_GameEngine->m_CameraTarget.m_X = static_cast<float>(target.m_x) * kUnit;
            g_GameEngine->m_CameraTarget.m_Z = static_cast<float>(target.m_z) * kUnit;
            g_GameEngine->CameraTargetMoved();
        }
    }
    if (GetMousePointer() != 1)
        ApplyMousePointer();
    // The drag pointer serves just for the call above; the window's own one is put back so that
    // the next move starts from it.
    SetMousePointer(ownPointer);
    return true;
}

CFixedVector3 CFreeMoveWnd::ComputeDragTarget(const POINT& point)
{
    int32 x = point.x;
    int32 y = point.y;
    const CGUIScreen& screen = *CGUIScreen::GetInstance();
    screen.GUIToScreen(x, y);
    CALCameraHandle* camera = GameCamera();
    float saved[3] = {m_PressTarget[0], m_PressTarget[1], m_PressTarget[2]};
    float hit[3] = {m_PressWorld[0], m_PressWorld[1], m_PressWorld[2]};
    if (camera) {
        // The camera is moved for the cast only and always put back, also
        // when the ray misses the plane (the wanted target then stays).
        CScopedLock lock(camera->GetLock());
        float eye[3];
        camera->GetTarget(saved);
        camera->GetPosition(eye);
        // Casting from the press-time target makes the hit independent of how far the target has
        // already moved. Yaw, pitch and distance are the current ones.
        camera->PlaceAround(m_PressTarget, camera->GetCurrentYaw(), camera->GetPitch(), camera->GetDistance());
        // A horizontal plane through the pressed point; the lower bound of 1 keeps the normal from
        // being zero or pointing down.
        const float normal[3] = {0.0f, std::max(m_PressWorld[1], 1.0f), 0.0f};
        float cut[3];
        if (camera->IntersectScreenRay(x, y, screen.GetScreenWidth(), screen.GetScreenHeight(), m_PressWorld, normal,
                                       cut))
            std::copy(cut, cut + 3, hit);
        camera->Restore(eye, saved);
    }
    // The target moves against the mouse: with target x 100, pressed x 20 and hit x 25, the wanted
    // x is 95. From a current x of 100 the step is -20480 * 1228 / 4096 = -6140, about -1.5.
    const CFixedVector3 wanted(static_cast<int64>((m_PressTarget[0] + m_PressWorld[0] - hit[0]) * 4096.0f), 0,
                               static_cast<int64>((m_PressTarget[2] + m_PressWorld[2] - hit[2]) * 4096.0f));
    CFixedVector3 current;
    current.FromFloat(saved);
    m_Velocity = CFixedVector3::Subtract(wanted, current).Scale(kDragStep);
    return CFixedVector3::Add(current, m_Velocity);
}

void CFreeMoveWnd::OnDrawFrame(const RECT& clip)
{
    (void)clip;
    const uint32 now = Platform::GetTickCount();
    if (!IsRightButtonDown() && g_GameEngine && m_Velocity.Length() >= kDriftMinimum) {
        // 0.95 for every 16.6 ms.
        float factor = std::pow(0.95f, static_cast<float>(now - m_LastStep) * 0.06024096f);
        // After a gap of 33.2 ms the factor is 0.9025; after roughly 2.2 seconds it reaches 0.001
        // and is cut to zero.
        if (factor <= 0.001f)
            factor = 0.0f;
        m_Velocity.m_x = Decay(factor, m_Velocity.m_x);
        m_Velocity.m_z = Decay(factor, m_Velocity.m_z);
        g_GameEngine->MoveCameraTarget(g_GameEngine->m_CameraTarget, m_Velocity.m_x, m_Velocity.m_z);
    }
    // Stored on every frame, drifting or not, so the first drift step after a release covers one
    // frame and not the whole drag. The unsigned difference also survives a wrap of the tick
    // count.
    m_LastStep = now;
}
