#pragma once
// The game camera's zoom levels: the mouse wheel steps the camera from one
// named preset of the layer (distance and tilt) to the next, nearest first.
// The camera is the local player's view: nothing here is game state.

#include "platform/PlatformTypes.h"

#include <vector>

class CALCameraHandle;
class CALImplementation;

class CCameraZoom
{
public:
    // The one game camera's zoom of the running program.
    static CCameraZoom& GetInstance();

    // A level starts at "normal" (the camera's start view). With zoom off
    // the wheel does nothing; the fourth position adds "ultranear" in front
    // of "near", "normal" and "far".
    void Configure(bool enableZoom, bool fourthPosition);

    // The level a request (+1 out, -1 in, 0 none) leads to, kept within the
    // first and the last level.
    int32 NextLevel(int32 request) const;

    // Takes the request and clears it; a step to another level whose preset
    // the layer has re-aims the camera at its target and heading with the
    // preset's distance and angle, clamped by the camera's limits. False when
    // the camera stays (no request, zoom off, at a bound, preset missing).
    bool Apply(int32& request, const CALImplementation& layer, CALCameraHandle& camera);

    int32 GetLevel() const { return m_Level; }
    int32 GetLevelCount() const { return static_cast<int32>(m_Levels.size()); }
    const char* GetLevelName() const { return m_Levels[static_cast<size_t>(m_Level)]; }
    bool IsEnabled() const { return m_Enabled; }

private:
    std::vector<const char*> m_Levels {"near", "normal", "far"};
    int32 m_Level = 1;
    bool m_Enabled = true;
};
