#pragma once
// The third party layer: the messages and actions between players and the
// computer-controlled parties.

#include "platform/PlatformTypes.h"

#include <vector>

// TODO: the message layer is not built; only the calls of the world manager are here.
class CThirdPartyManager {
public:
    // Quest messages of a quest from its owner to a player; the first message id, else -1.
    int32 SendQuestAction(int32 kind, int32 owner, int32 player, int32 questId);
    int32 SendQuestAction(const std::vector<int32>& yes, int32 kind, int32 owner, int32 player, int32 questId,
                          const std::vector<int32>& no);
    // A player action from one player to a party (-1: to every party), with
    // the island it concerns where there is one.
    // TODO: the parties' reactions come with the message layer; nothing is sent yet.
    void SendPlayerAction(int32 /*action*/, int32 /*from*/, int32 /*to*/, int32 /*islandID*/ = -1) {}
    // The report of a treaty change to the other parties.
    // TODO: the parties' reactions come with the message layer; nothing is reported yet.
    // A player built the first object of a GUID.
    // TODO: the parties' reactions come with the message layer; nothing is told yet.
    void NotifyThirdPartiesOfGUID(int32 /*guid*/) {}
    // A faction message of a type (177, 178, 182, 187) from a profile to a player.
    // TODO: the messages come with the message layer; none is shown yet.
    void SendFactionMessage(int32 /*type*/, int32 /*profileGUID*/, int32 /*player*/) {}
    // The recruitment events of an army: event 174 to the player's third
    // parties, and events 42 or 43 to the island's other players.
    // TODO: the events come with the message layer; nothing is sent yet.
    void NotifyArmyRecruited(int32 /*hid*/, int32 /*player*/) {}
    void NotifyIslandPlayers(int32 /*hid*/) {}
    void ReportTreatyChange(int32 /*player*/, int32 /*other*/, int32 /*oldTreaty*/, int32 /*newTreaty*/) {}
};
