#pragma once
// The data of one computer-controlled party (or of a human player's own
// party record): its wares, diplomacy and ship trade.

#include "platform/PlatformTypes.h"

class CInOut;
class CThirdPartyDiplomacy;

// TODO: least form for the player: the party's wares, item offers, ship
// trade and diplomacy come with the quest instances and third-party
// reactions; Init keeps the player and profile, Serialize saves nothing yet,
// and there is no diplomacy part.
class CThirdPartyData
{
public:
    void Init(int32 player, int32 profileGUID)
    {
        m_PlayerID = player;
        m_ProfileGUID = profileGUID;
    }
    bool Serialize(CInOut&) { return true; }
    CThirdPartyDiplomacy* GetDiplomacy() const { return nullptr; }

    int32 m_PlayerID = -1;
    int32 m_ProfileGUID = 0;
};
