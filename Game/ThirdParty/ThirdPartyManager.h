#pragma once
// The third party layer: delivers what players do (player, quest and treaty
// actions) to the parties concerned, whose message definitions answer, and
// derives the follow-ups for bystanders (allies, friends, rivals).

#include "platform/PlatformTypes.h"

#include <vector>

class CThirdPartyManager {
public:
    // The lock-step command that carries a firing raised by one machine's GUI:
    // {sender player, owner, type, definition index, player concerned, fired}.
    static constexpr int32 kCmdApplyFiring = 0x70000040;

    virtual ~CThirdPartyManager() = default;

    // Quest messages of a quest from its owner to a player; the first message id, else -1.
    int32 SendQuestAction(int32 kind, int32 owner, int32 player, int32 questId)
    {
        return SendQuestAction({}, kind, owner, player, questId, {});
    }
    int32 SendQuestAction(const std::vector<int32>& yes, int32 kind, int32 owner, int32 player, int32 questId,
                          const std::vector<int32>& no);
    // A player action from one player to another (-1: to every player); the
    // last message id of the direct deliveries, else -1.
    int32 SendPlayerAction(int32 type, int32 acting, int32 other, int32 third = -1, const std::vector<int32>& yes = {},
                           const std::vector<int32>& no = {}, int32 amount = 0, const std::vector<int32>& extra = {},
                           int32 islandID = -1, int32 hid = 0);
    int32 SendTreatyAction(int32 profileGUID, int32 acting, int32 type, int32 other, int32 treaty, int32 third,
                           const std::vector<int32>& yes, const std::vector<int32>& no, int32 amount);
    void NotifyTreatyChange(int32 a, int32 b, int32 oldStatus, int32 newStatus);
    int32 BroadcastQuestFinishedByProfile(int32 player, int32 profileGUID, int32 third);
    // The treaty between two players changed (reported once, by the side that
    // changed first): both handle the acceptance or dissolution, the others
    // hear of it through their friends and rivals.
    void ReportTreatyChange(int32 player, int32 other, int32 oldTreaty, int32 newTreaty);
    // Runs a posted firing on every participant.
    void ApplyFiringCommand(const int32* arguments, int32 count);

    bool IsSmallTalkDue() const;
    void ResetSmallTalkTime();

    // The player built the first object of a GUID, or met another player for
    // the first time: the wares of every active party re-check their
    // Emperor and Sultan item slots.
    void NotifyThirdPartiesOfGUID(int32 guid, int32 player);
    void NotifyThirdPartiesOfMeeting(int32 player);
    // SCENARIO messages of a player's data; the message id, else -1.
    int32 SendScenarioMessage(int32 player, int32 value);
    // Every active player with data hears of it; the first message id, else -1.
    int32 BroadcastObjectBuilt(int32 builder, int32 hid, int32 islandID);
    int32 BroadcastCityStatusReached(int32 player, int32 other, int32 level, int32 islandID);

    // The local player's selection and the objects' hooks; a HID that names
    // no living object does nothing. What they raise is this machine's alone.
    void OnKontorActivated(int32 hid);
    void OnObjectSelected(int32 hid);
    void OnFunctionExecuted(int32 hid, int32 player);
    void OnSelectionCleared(int32 hid);
    void OnFunctionSelectionCleared(int32 hid);
    void OnMilitaryProduced(int32 hid);

    // A faction message of a type (177, 178, 182, 187) from a profile to a
    // player: the profile's entry of that type, shown to the local player.
    int32 SendFactionMessage(int32 type, int32 profileGUID, int32 player);
    // The recruitment events of an army: the function executed for its
    // owner's party, and the military produced for the island's other players.
    void NotifyArmyRecruited(int32 hid, int32 player) { OnFunctionExecuted(hid, player); }
    void NotifyIslandPlayers(int32 hid) { OnMilitaryProduced(hid); }

    int32 m_NextSmallTalkTime = 0;
};
