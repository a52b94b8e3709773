#pragma once
// The herd manager: moves the herds of wild animals on the islands once per
// game tick.
//
// TODO: least form for the game engine core: the tick entry. Groups,
// members, grazing, fleeing and the savegame member "m_HerdManager" come
// with the AI engine subsystem.

#include "engine/base/InOut.h"
#include "platform/PlatformTypes.h"

class CHerd
{
public:
    // Updates every group of every island at game time now.
    // TODO: no herd groups exist yet.
    void Tick(int32 now) { m_LastTickTime = now; }
    int32 GetLastTickTime() const { return m_LastTickTime; }
    // The savegame member "m_HerdManager"; no group exists yet.
    bool Serialize(CInOut& /*ar*/) { return true; }

private:
    int32 m_LastTickTime = 0;
};
