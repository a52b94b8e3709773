#pragma once
// The data of one computer-controlled party (or of a human player's own
// party record): its wares, diplomacy and ship trade.

#include "platform/PlatformTypes.h"

#include <vector>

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
    // One entry of the party's trade-ware lists.
    struct STradeWare {
        int32 m_Ware = 0;
        // The party offers the ware for sale.
        bool m_Offer = false;
    };
    // Searches the ware lists under the keys 7 to 10 for the ware; false when none lists it.
    // TODO: the ware lists come with the party's wares (issue "Third
    // parties"); none is held yet, so no ware is found.
    bool FindTradeWare(int32 /*ware*/, STradeWare& entry) const
    {
        entry = STradeWare {};
        return false;
    }
    // A player's city reached a status on an island (sender: the party that tells it).
    // TODO: the parties' reactions come with the third party diplomacy (issue
    // "Third parties"); nothing reacts yet.
    void OnCityStatusReached(int32 /*sender*/, int32 /*player*/, int32 /*status*/, int32 /*islandId*/) {}
    // A player, quest or diplomacy action handed to the party; the message
    // it answers with, -1 for none.
    // TODO: the parties' answers come with the third party diplomacy (issue
    // "Third parties"); none answers yet.
    int32 HandlePlayerAction(int32 /*action*/, int32 /*from*/, int32 /*to*/, const std::vector<int32>& /*values*/,
                             int32 /*hid*/)
    {
        return -1;
    }
    int32 HandleQuestAction(int32 /*questId*/, int32 /*from*/, int32 /*to*/, const std::vector<int32>& /*values*/)
    {
        return -1;
    }
    int32 HandleDiplomacyAction(int32 /*action*/, int32 /*from*/, int32 /*to*/, int32 /*treaty*/,
                                const std::vector<int32>& /*values*/)
    {
        return -1;
    }

    int32 m_PlayerID = -1;
    int32 m_ProfileGUID = 0;
};
