#pragma once
// The console node "WM" below "Game": commands on the selection and on the
// local player's objects. The world manager builds it and takes it out again.

#include "app/Dispatcher.h"

class CWorldManager;

class CDispatcherWorldManager : public CDispatcher {
public:
    enum : int32 {
        CMD_UPGRADE_BUILDING = 51,
        CMD_SET_CAMERA_TO_LAST_EVENT = 52,
        CMD_TOGGLE_TROOPS = 53,
        CMD_TOGGLE_WAREHOUSES = 54,
        CMD_TOGGLE_SHIPS = 55,
        CMD_KILL_LAST_FARM_FIELD = 66,
        CMD_KILL_SELECTED = 17
    };

    // Registers the seven commands in their order.
    CDispatcherWorldManager(const char* name, CWorldManager* worldManager);

    CZQString Dispatch(int32 commandId) override;

    CWorldManager* GetWorldManager() const { return m_WorldManager; }

private:
    // One of the three cycles over the local player's objects.
    CZQString Cycle(int32 commandId);

    CWorldManager* m_WorldManager;
};
