/*
 * Steps an index through a list of preset names and re-aims the camera once the layer supplies the
 * new preset. Apply takes its candidate from NextLevel, which changes nothing itself.
 */
#include "Game/GameEngine/CameraZoom.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"

#include <algorithm>
#include <cstring>

CCameraZoom& CCameraZoom::GetInstance()
{
    static CCameraZoom zoom;
    return zoom;
}

void CCameraZoom::Configure(bool enableZoom, bool fourthPosition)
{
    m_Enabled = enableZoom;
    m_Levels = {"near", "normal", "far"};
    if (fourthPosition)
        m_Levels.insert(m_Levels.begin(), "ultranear");
    m_Level = 0;
    // Searched by name because "ultranear" in front shifts "normal" from index 1 to 2.
    for (size_t i = 0; i < m_Levels.size(); ++i)
        if (std::strcmp(m_Levels[i], "normal") == 0)
            m_Level = static_cast<int32>(i);
}

int32 CCameraZoom::NextLevel(int32 request) const
{
    // Only the sign counts: a request of 5 at level 1 leads to level 2.
    const int32 step = request > 0 ? 1 : (request < 0 ? -1 : 0);
    return std::clamp(m_Level + step, 0, GetLevelCount() - 1);
}

bool CCameraZoom::Apply(int32& request, const CALImplementation& layer, CALCameraHandle& camera)
{
    const int32 wanted = request;
    // Cleared before the early returns, so a refused request does not linger.
    request = 0;
    if (!m_Enabled || wanted == 0)
        return false;
    const int32 next = NextLevel(wanted);
    if (next == m_Level)
        return false;
    SCameraPreset preset;
    if (!layer.GetCameraPreset(CZQString(m_Levels[static_cast<size_t>(next)]), preset))
        return false;
    // Stored only after the preset is found; a missing one leaves the level unchanged.
    m_Level = next;
    float target[3];
    camera.GetTarget(target);
    float pitch = preset.m_Angle;
    float distance = preset.m_Distance;
    camera.SetTarget(target, camera.GetSlotYaw(), pitch, distance, true, 0);
    return true;
}
