#pragma once
// One quest-giving player's pool: one quest instance per quest of the quest
// groups its AI profile names, and the small state machine that offers one
// more of them now and then.

#include "engine/base/Access.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <vector>

class CProfileDataContainer;
class CQuestDataContainer;
class CQuestInstance;

namespace QuestPoolState
{
enum : int32 {
    Unnamed = 0,
    Sleeping = 1,
    Default = 2,
    WaitForQuestEnd = 3,
};
} // namespace QuestPoolState

class CQuestPool : public CAccess
{
public:
    CQuestPool();
    ~CQuestPool() override;
    CQuestPool(const CQuestPool&) = delete;
    CQuestPool& operator=(const CQuestPool&) = delete;

    bool Serialize(CInOut& ar) override;

    // The per-tick step; true when it started a quest.
    bool Update(bool enoughPoolsRunning);
    CQuestInstance* CreateInstance(int32 questId, const CQuestDataContainer* definition, int32 groupGUID);
    CQuestInstance* FindByGUID(int32 questGUID) const;
    CQuestInstance* FindFirstRunning() const;
    CQuestInstance* FindBlockadeQuest(int32 hid) const;
    CQuestInstance* FindTradeWaresQuest() const;
    CQuestInstance* FindNeutralGetWaresQuest() const;
    CQuestInstance* FindQuestOfType(int32 questType) const;
    bool HasSpawnedObject(int32 hid) const;
    void SetGroupEnabled(int32 groupGUID, bool enable);
    void RefreshQuestFlags();
    // The startable instances with the lowest call count; their number.
    int32 CollectCandidates(std::vector<CQuestInstance*>& out, bool applyPercentage);
    // The started quest's id, or -1.
    int32 StartRandomQuest();
    void ScheduleNextCheck();
    // Another pool (of that player) just started a quest.
    void AddPoolOffset(int32 starter);
    void Dump(std::vector<CZQString>& lines);

    // The owner's profile when the owner may run a pool ("Quest" and
    // "Standard" groups), else null.
    const CProfileDataContainer* GetOwnerProfile() const;
    const std::vector<std::unique_ptr<CQuestInstance>>& GetQuests() const { return m_Quests; }
    int32 GetGroupRunningCount(int32 groupGUID) const;

    int32 m_PlayerID = -1;
    int32 m_State = QuestPoolState::Unnamed;
    int32 m_NextCheckTime = -1;
    int32 m_RunningQuestCount = 0;
    int32 m_LastFunctionQuestEndTime = 0;

private:
    void CountRunning();
    // A neutral owner without a using player keeps its pool asleep.
    bool IsIdleNeutralOwner() const;
    // Start and check times scaled for "QuestFrequency" 2.
    static int32 ScaleTime(int32 value);

    std::vector<std::unique_ptr<CQuestInstance>> m_Quests;
    std::map<int32, int32> m_GroupCounts;
};

// The quest-balancing player level: the average highest resident level of the
// active humans of nation 0 among players 0..7, at least 7.
int32 GetQuestPlayerLevel();
