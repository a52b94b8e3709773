#pragma once
// What the local player's user interface has unlocked so far.

#include "platform/PlatformTypes.h"

// TODO: least form for the player: the building lists, unlock rules, the
// world command and the savegame form come with the activation manager;
// only the two flags the player sets are here.
class CActivationManager
{
public:
    bool m_isHonourEarned = false;
    bool m_Changed = false;
};
