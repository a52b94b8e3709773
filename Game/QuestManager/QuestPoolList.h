#pragma once
// The quest pools of the running game: one pool per quest-giving player,
// updated every tick by the world manager.

#include "platform/PlatformTypes.h"

// TODO: pools, instances and their update are not built; only the calls of
// the world manager and the game engine are here.
class CQuestPoolList {
public:
    // Runs the pools' per-tick step.
    void Update();
    // Re-evaluates the quest flags of every pool.
    void RefreshQuestFlags();
    // Makes the pool of a player that starts playing a profile; false when none could be made.
    bool CreatePoolForPlayer(int32 player);
};
