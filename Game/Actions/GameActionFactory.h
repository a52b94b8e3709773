#pragma once
// The one game action factory: creates the item and talent actions, gives
// them ids, ticks them and ends them.

#include "platform/PlatformTypes.h"

// TODO: the actions themselves are not built; only the calls of the world
// manager's tick, start, events and tear-down are here.
class CGameActionFactory {
public:
    static CGameActionFactory& GetInstance();

    // The per-tick step of the running actions.
    void Update();
    void NotifyGameStarted(bool fromSavegame);
    // Ends the action of that id (a timed event of the world manager).
    void EndAction(int32 actionId);
    // Drops every action (world tear-down).
    void Clear();
};
