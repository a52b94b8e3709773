// The game engine's camera step of the frame: the GUI's target moves reach
// the layer's camera, the camera keys and the screen edge scroll and turn it.
// The camera is the local player's view only; nothing here is game state.

#include "Game/GameEngine/GameEngine.h"

#include "Game/GameEngine/WorldManager.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "menus/hud/QuorToolBar.h"
#include "online/PlayerProfiles.h"

#include <algorithm>
#include <cmath>

namespace
{

// The interface option of the profile that switches the screen edge's scrolling.
constexpr int32 kMouseScrollOption = 1;

bool SameGround(const CGameEngine::SCameraTarget& a, const CGameEngine::SCameraTarget& b)
{
    return a.m_X == b.m_X && a.m_Z == b.m_Z && a.m_Height == b.m_Height;
}

bool KeyHeld(IMainControlLink* link, const char* name)
{
    return link != nullptr && link->IsActionKeyActive(name, 0);
}

// -1, 0 or +1 for each screen axis where the pointer touches the edge.
void EdgeDirection(int32& right, int32& forward)
{
    right = 0;
    forward = 0;
    CGUICore* core = CGUICore::GetInstance();
    const CGUIScreen* screen = CGUIScreen::HasInstance() ? CGUIScreen::GetInstance() : nullptr;
    if (core == nullptr || screen == nullptr)
        return;
    const int32 width = screen->GetScreenWidth();
    const int32 height = screen->GetScreenHeight();
    if (width <= 1 || height <= 1)
        return;
    int32 x = 0;
    int32 y = 0;
    core->GetInputEngine().GetMousePosition(x, y);
    if (x <= 0)
        right = -1;
    else if (x >= width - 1)
        right = 1;
    if (y <= 0)
        forward = 1;
    else if (y >= height - 1)
        forward = -1;
}

bool EdgeScrollingOn(int32 setting)
{
    if (setting <= 0)
        return false;
    const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const CPlayerProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    return profile == nullptr || CPlayerProfiles::GetProfileOption(profile, kMouseScrollOption) != 0;
}

} // namespace

bool CGameEngine::StepCamera(int32 elapsed, bool flightHoldsCamera)
{
    if (!m_CameraControllerEnabled)
        return false;
    CALCameraHandle* camera = CALImplementation::GetCameraHandle(m_GameInterface);
    if (camera == nullptr)
        return false;
    float target[3];
    camera->GetTarget(target);
    SCameraTarget held = m_CameraTarget;
    held.m_X = target[0];
    held.m_Z = target[2];
    // A flight, the drag or the wheel placed the camera itself: the target follows.
    if (flightHoldsCamera || SameGround(m_CameraTarget, m_AppliedCameraTarget)) {
        m_CameraTarget.m_X = held.m_X;
        m_CameraTarget.m_Z = held.m_Z;
        m_AppliedCameraTarget = m_CameraTarget;
    }
    if (flightHoldsCamera) {
        m_CameraYaw = camera->GetSlotYaw();
        return false;
    }

    const float dt = static_cast<float>(std::max(elapsed, 0));
    IMainControlLink* link = m_MainControl;
    float yaw = camera->GetSlotYaw();
    float pitch = camera->GetPitch();
    float distance = camera->GetDistance();
    bool turned = false;
    if (m_CameraHeadingReset) {
        yaw = kNorthYaw;
        m_CameraHeadingReset = false;
        turned = true;
    }

    int32 right = (KeyHeld(link, "KD_CAM_MOVE_RIGHT") ? 1 : 0) - (KeyHeld(link, "KD_CAM_MOVE_LEFT") ? 1 : 0);
    int32 forward = (KeyHeld(link, "KD_CAM_MOVE_FORWARD") ? 1 : 0) - (KeyHeld(link, "KD_CAM_MOVE_BACKWARD") ? 1 : 0);
    if (EdgeScrollingOn(m_CameraScrollSetting)) {
        int32 edgeRight = 0;
        int32 edgeForward = 0;
        EdgeDirection(edgeRight, edgeForward);
        right = std::clamp(right + edgeRight, -1, 1);
        forward = std::clamp(forward + edgeForward, -1, 1);
    }
    if ((right != 0 || forward != 0) && dt > 0.0f) {
        // The eye lies at (cos yaw, sin yaw) from the target on the ground:
        // forward points from the eye to the target, right is a quarter turn
        // clockwise of it seen from above.
        const float step = distance * dt / kScrollMsPerDistance * static_cast<float>(std::max(m_CameraScrollSetting, 1)) / 10.0f;
        const float fx = -std::cos(yaw);
        const float fz = -std::sin(yaw);
        const float rx = fz;
        const float rz = -fx;
        m_CameraTarget.m_X += (fx * static_cast<float>(forward) + rx * static_cast<float>(right)) * step;
        m_CameraTarget.m_Z += (fz * static_cast<float>(forward) + rz * static_cast<float>(right)) * step;
    }
    // Keys, edge and drag alike stop at the world's border.
    KeepCameraTargetInWorld(m_CameraTarget);
    const int32 turn = (KeyHeld(link, "KD_CAM_YROT_CLOCKWISE") ? 1 : 0) - (KeyHeld(link, "KD_CAM_YROT_ANTICLOCKWISE") ? 1 : 0);
    const int32 tilt = (KeyHeld(link, "KD_CAM_XROT_DOWN") ? 1 : 0) - (KeyHeld(link, "KD_CAM_XROT_UP") ? 1 : 0);
    if (turn != 0 && dt > 0.0f) {
        yaw += static_cast<float>(turn) * kTurnPerMs * dt;
        turned = true;
    }
    if (tilt != 0 && dt > 0.0f) {
        pitch += static_cast<float>(tilt) * kTiltPerMs * dt;
        turned = true;
    }
    // One zoom step a press, through the wheel's zoom levels.
    const int32 zoom = (KeyHeld(link, "KD_CAM_ZOOM_OUT") ? 1 : 0) - (KeyHeld(link, "KD_CAM_ZOOM_IN") ? 1 : 0);
    if (zoom != 0 && !m_CameraZoomKeyHeld)
        m_CameraZoomRequest = zoom;
    m_CameraZoomKeyHeld = zoom != 0;

    const bool step = !SameGround(m_CameraTarget, m_AppliedCameraTarget) || turned;
    if (step) {
        const float moved[3] = {m_CameraTarget.m_X, m_CameraTarget.m_Height, m_CameraTarget.m_Z};
        camera->SetTargetHeight(m_CameraTarget.m_Height, 0);
        camera->SetTarget(moved, yaw, pitch, distance, true, 0);
        m_AppliedCameraTarget = m_CameraTarget;
    }
    m_CameraYaw = camera->GetSlotYaw();
    return step;
}

bool CGameEngine::SetCameraPreset(const CZQString& tag)
{
    CALCameraHandle* camera = CALImplementation::GetCameraHandle(m_GameInterface);
    SCameraPreset preset;
    if (camera == nullptr || m_GameInterface == nullptr || !m_GameInterface->GetCameraPreset(tag, preset))
        return false;
    float target[3];
    camera->GetTarget(target);
    float pitch = preset.m_Angle;
    float distance = preset.m_Distance;
    camera->SetTarget(target, camera->GetSlotYaw(), pitch, distance, true, 0);
    return true;
}

bool CGameEngine::IsCameraInputAllowed() const
{
    if (!m_CameraControllerEnabled || m_ConsumeAllKeys || BlocksInput() || m_PostcardView)
        return false;
    // Scripted sequences disable the HUD; the strategy map and the diplomacy
    // menu cover the world.
    return m_ToolBar == nullptr || (m_ToolBar->IsHUDEnabled() && !m_ToolBar->IsFullscreenMenuOpen());
}

void CGameEngine::MoveCameraTarget(SCameraTarget& target, int64 dx, int64 dz)
{
    target.m_X += static_cast<float>(dx) / 4096.0f;
    target.m_Z += static_cast<float>(dz) / 4096.0f;
    CameraTargetMoved();
}

void CGameEngine::KeepCameraTargetInWorld(SCameraTarget& target) const
{
    // World units are tiles.
    const int32 width = m_WorldManager ? m_WorldManager->GetWidth() : 0;
    const int32 height = m_WorldManager ? m_WorldManager->GetHeight() : 0;
    if (width <= 0 || height <= 0)
        return;
    target.m_X = std::clamp(target.m_X, 0.0f, static_cast<float>(width));
    target.m_Z = std::clamp(target.m_Z, 0.0f, static_cast<float>(height));
}

void CGameEngine::CameraTargetMoved()
{
    UpdateCurrentIsland();
    if (m_MainControl != nullptr)
        m_MainControl->MarkCameraChanged();
}
