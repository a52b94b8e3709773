#pragma once
// Speech: queued spoken texts, one playing at a time.
//
// TODO: least form for the main control, which owns one and updates it each
// game frame: no speech is queued or played.

#include "platform/PlatformTypes.h"

class CSpeachManager
{
public:
    // Starts the next queued speech when none plays.
    void Update() { ++m_UpdateCount; }
    bool IsPlaying() const { return false; }
    int32 GetUpdateCount() const { return m_UpdateCount; }

private:
    int32 m_UpdateCount = 0;
};
