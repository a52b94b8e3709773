#pragma once
// The combat information overlay over the hovered object.
//
// TODO: least form for the game engine core: the hovered object and the
// per-frame entry. Its content and drawing come with the events and messages
// subsystem.

#include "platform/PlatformTypes.h"

class CCombatInfoOverlay
{
public:
    void SetHoveredObject(int32 hid) { m_HoveredHID = hid; }
    // TODO: nothing is drawn yet.
    void Update() {}
    int32 GetHoveredObject() const { return m_HoveredHID; }

private:
    int32 m_HoveredHID = -1;
};
