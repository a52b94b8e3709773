#pragma once
// The quest pools of the running game: one pool per quest-giving player,
// updated every tick by the world manager.

#include "platform/PlatformTypes.h"

#include <map>

class CQuestInstance;

// TODO: pools, instances and their update are not built; only the calls of
// the world manager, the game engine and the ships' map quests are here.
class CQuestPoolList {
public:
    // Runs the pools' per-tick step.
    void Update();
    // Re-evaluates the quest flags of every pool.
    void RefreshQuestFlags();
    // Makes the pool of a player that starts playing a profile; false when none could be made.
    bool CreatePoolForPlayer(int32 player);
    // The running quest instance of that id, or null.
    // TODO: least form (issue "Quests from start to reward"): only the
    // instances handed to AddQuestInstance are found; the pools that start
    // instances are not built, so the game lists none yet.
    CQuestInstance* FindQuestInstance(int32 instanceId) const;
    // Not owned; the quest system keeps the instance alive while it is listed.
    void AddQuestInstance(int32 instanceId, CQuestInstance* instance) { m_Instances[instanceId] = instance; }
    void RemoveQuestInstance(int32 instanceId) { m_Instances.erase(instanceId); }

private:
    std::map<int32, CQuestInstance*> m_Instances;
};
