#pragma once
// The quest pools of the running game, one per quest-giving player, keyed by
// player id and walked in ascending id. The list hands out the quest ids of
// every instance (1, 2, 3 ... never reused) and answers look-ups over all
// instances for the rest of the game.

#include "engine/base/Access.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <vector>

class CQuestInstance;
class CQuestPool;

class CQuestPoolList : public CAccess
{
public:
    CQuestPoolList();
    ~CQuestPoolList() override;
    CQuestPoolList(const CQuestPoolList&) = delete;
    CQuestPoolList& operator=(const CQuestPoolList&) = delete;

    bool Serialize(CInOut& ar) override;

    // The per-tick step of every pool.
    void Update();
    // Makes (or extends) the pool of a quest-giving player; false when the
    // player may have none.
    bool CreatePoolForPlayer(int32 player);
    CQuestInstance* FindQuestInstance(int32 questId) const;
    CQuestInstance* FindByGUID(int32 questGUID) const;
    // The instance's StartQuest result, or -1.
    int32 StartQuest(int32 player, int32 questGUID, int32 startArgument);
    void SetGroupEnabled(int32 groupGUID, bool enable);
    void RelinkDefinitions();
    void RefreshQuestFlags();
    void ReloadQuestGoods();
    void NotifyShipDestroyed(int32 shipHID, int32 destroyer);
    void OnObjectSelected(int32 hid);
    void DelayPool(int32 player, int32 milliseconds);
    void Dump(std::vector<CZQString>& lines);
    CQuestInstance* GetFirstRunningQuest(int32 player) const;
    CQuestInstance* FindTradeWaresQuest(int32 player) const;
    CQuestInstance* FindNeutralGetWaresQuest(int32 player) const;
    CQuestInstance* FindQuestOfType(int32 player, int32 questType) const;
    CQuestInstance* FindBlockadeQuest(int32 hid) const;
    bool HasSpawnedObject(int32 hid) const;

    CQuestPool* GetPool(int32 player) const;
    const std::map<int32, std::unique_ptr<CQuestPool>>& GetPools() const { return m_QuestPools; }
    int32 GetQuestCount() const { return m_QuestCount; }

    // Instances that live outside the pools (a lone instance of a map
    // quest's ship) are found by id as well; not owned.
    void AddQuestInstance(int32 instanceId, CQuestInstance* instance) { m_Outside[instanceId] = instance; }
    void RemoveQuestInstance(int32 instanceId) { m_Outside.erase(instanceId); }

private:
    template <class F>
    void ForEachInstance(F&& visit) const;

    std::map<int32, std::unique_ptr<CQuestPool>> m_QuestPools;
    int32 m_QuestCount = 0;
    std::map<int32, CQuestInstance*> m_Outside;
};
