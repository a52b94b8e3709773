#pragma once
// The quest system of one running world: the quest definitions in force
// (the base files plus the world's own "Quests.xml"), one quest pool per
// quest-giving player, the reward pools and the two look-up sets drawn from
// the definitions. It also answers the developers' quest debugger on debug
// channel 6, which the socket manager keeps closed unless it is enabled.

#include "Game/QuestManager/QuestPoolList.h"
#include "Game/QuestManager/QuestReward.h"
#include "engine/base/Access.h"
#include "engine/services/SocketMsgHandler.h"
#include "platform/PlatformTypes.h"

#include <set>
#include <string>

class CQuestInstance;
class CQuestPool;

class CQuestManager : public CAccess, public CSocketMsgHandler
{
public:
    static constexpr int32 kDebugChannel = 6;

    CQuestManager();
    ~CQuestManager() override;

    // "m_QuestPoolList".
    bool Serialize(CInOut& ar) override;
    void OnMessage(int32 clientId, const int32* message) override;

    // Once per manager: the follow-up and sub-quest sets and the reward pools.
    void PrepareDefinitions();
    // The special parties activated, then every player's pool.
    void CreatePools();
    // The base definitions again, then the world's own quests, and every
    // instance and reward pool relinked; false when the base did not load.
    bool LoadQuestDefinitions();
    // As LoadQuestDefinitions for the world file about to be loaded: a
    // ".zqu" container's "Quests.xml", else "<world>_Quests.xml" beside it.
    bool LoadWorldDefinitions(const WCHAR* worldFile);
    // Whether the world file has its own quests (in its container or beside it).
    static bool HasWorldQuestFile(const WCHAR* worldFile);

    // The pool list's start (player -1: the owner of the GUID's instance);
    // the instance id, or -1.
    int32 StartQuest(int32 player, int32 questGUID, int32 startArgument);
    // 2 when no instance has the id, else 0.
    int32 SolveQuest(int32 questId, int32 player, int32 rewardChoice);
    CQuestInstance* FindQuestInstance(int32 questId) const;
    // Goods or an item of a quest reached a player's ship or warehouse: a
    // hidden quest of that id comes into the open and runs for its players.
    void NotifyGoodsArrived(int32 questId, int32 player);
    CQuestInstance* FindQuestByGUID(int32 questGUID) const;
    void ShowQuest(int32 questId, int32 player);
    bool IsQuestSpawnedObject(int32 hid) const;
    CQuestInstance* GetFirstRunningQuest(int32 player) const;
    CQuestInstance* FindBlockadeQuest(int32 hid) const;
    CQuestInstance* FindTradeWaresQuest(int32 player) const;
    CQuestInstance* FindQuestOfType(int32 player, int32 questType) const;
    void OnObjectSelected(int32 hid);
    CQuestPool* GetPool(int32 player) const;
    int32 DenyQuest(int32 questId, int32 player);
    int32 CancelInvitation(int32 questId, int32 player);
    // The world commands 0x7000001D, 0x7000001E, 0x7000002C and 0x7000002D
    // (their words after the command); false for any other command.
    bool HandleCommand(int32 command, const int32* words, int32 count);

    // Told by an instance that enters state 4 or 5.
    void NotifyQuestEnded(int32 questGUID);
    bool IsFollowUpQuest(int32 questGUID) const { return m_FollowUpQuests.count(questGUID) != 0; }
    bool IsSubQuest(int32 questGUID) const { return m_SubQuests.count(questGUID) != 0; }
    bool IsDebuggerConnected() const { return m_DebuggerConnected; }

    CQuestPoolList& GetQuestPoolList() { return m_QuestPoolList; }
    const CQuestPoolList& GetQuestPoolList() const { return m_QuestPoolList; }
    CQuestRewardPoolManager& GetRewardPoolManager() { return m_RewardPools; }

private:
    // The container of a user map's world, else the world file itself.
    static std::u16string WorldOrContainer(const WCHAR* worldFile);
    void RelinkAll();
    // State-changing debugger requests are refused while others play along.
    static bool IsNetworkGame();

    CQuestPoolList m_QuestPoolList;
    CQuestRewardPoolManager m_RewardPools;
    bool m_Prepared = false;
    std::set<int32> m_FollowUpQuests;
    std::set<int32> m_SubQuests;
    bool m_DebuggerConnected = false;
};
