#pragma once
// The GUI's blink manager: makes buttons blink to guide the player.
//
// TODO: least form for the game engine core: the process-wide instance and
// Reset. Blink entries, sequences and the savegame member "m_BlinkManager"
// come with the GUI widgets subsystem.

#include "platform/PlatformTypes.h"

class CBlinkManager
{
public:
    static CBlinkManager& GetInstance()
    {
        static CBlinkManager s_Instance;
        return s_Instance;
    }
    // Stops every blink.
    void Reset() { ++m_ResetCount; }
    int32 GetResetCount() const { return m_ResetCount; }

private:
    int32 m_ResetCount = 0;
};
