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

    // The item container's calls.
    // TODO: least form (the later issue "Game actions and talents"): no
    // action class exists, so an item's action is never made, found or
    // stopped; the item container still runs its cooldown and consumption.
    // Creates and starts the action of the type for the item in the object's
    // socket against the target; false when none was made.
    bool StartItemAction(int32 /*actionType*/, int32 /*item*/, int32 /*hid*/, int32 /*socket*/, int32 /*targetHID*/)
    {
        return false;
    }
    // The type of the running action of (object, socket, item); -1 when none runs.
    int32 GetItemActionType(int32 /*hid*/, int32 /*socket*/, int32 /*item*/, int32* /*value*/) const { return -1; }
    // Stops the action that belongs to (object, socket, item).
    void StopItemAction(int32 /*hid*/, int32 /*socket*/, int32 /*item*/) {}
};
