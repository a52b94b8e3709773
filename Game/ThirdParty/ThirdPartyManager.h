#pragma once
// The third party layer: the messages and actions between players and the
// computer-controlled parties.

#include "platform/PlatformTypes.h"

// TODO: the message layer is not built; only the calls of the world manager are here.
class CThirdPartyManager {
public:
    // Quest messages of a quest from its owner to a player; the first message id, else -1.
    int32 SendQuestAction(int32 kind, int32 owner, int32 player, int32 questId);
};
