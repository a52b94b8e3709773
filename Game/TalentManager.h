#pragma once
// The talents of one player: talent trees, the specialisation and the
// active talents' cooldowns.

#include "platform/PlatformTypes.h"

class CInOut;

// TODO: least form for the player: the talent trees, the specialisation
// ("m_SpecializationTree" is saved inside the manager) and the cooldowns come
// with the game actions and talents; until then the manager holds and saves
// nothing.
class CTalentManager
{
public:
    // Sets the manager up for a player of nation 0.
    void Init(int32 player) { m_PlayerID = player; }
    bool Serialize(CInOut&) { return true; }
    // Every talent tree updates its availability; the least form holds no tree.
    void UpdateAvailability() {}
    // The honour invested in all talent trees; the least form holds no tree.
    int32 GetTotalInvestedHonor() const { return 0; }

    int32 m_PlayerID = -1;
};
