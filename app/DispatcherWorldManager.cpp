#include "app/DispatcherWorldManager.h"

CDispatcherWorldManager::CDispatcherWorldManager(const char* name, CWorldManager* worldManager)
    : CDispatcher(name), m_WorldManager(worldManager)
{
    RegisterCommand("SetCameraToLastEvent", CMD_SET_CAMERA_TO_LAST_EVENT, 0);
    RegisterCommand("ToggleTroops", CMD_TOGGLE_TROOPS, 1);
    AddParameter(PARAM_INT, "CenterCam");
    RegisterCommand("ToggleWarehouses", CMD_TOGGLE_WAREHOUSES, 1);
    AddParameter(PARAM_INT, "CenterCam");
    RegisterCommand("ToggleShips", CMD_TOGGLE_SHIPS, 1);
    AddParameter(PARAM_INT, "CenterCam");
    RegisterCommand("killlastfarmfield", CMD_KILL_LAST_FARM_FIELD, 0);
    RegisterCommand("UpgradeBuilding", CMD_UPGRADE_BUILDING, 1);
    AddParameter(PARAM_INT, "force");
    RegisterCommand("killselected", CMD_KILL_SELECTED, 0);
}

CZQString CDispatcherWorldManager::Dispatch(int32 commandId)
{
    // TODO: the message queue's jump, the cycling, the object commands and
    // the demolition come with the selection, camera and command path; until
    // then nothing is ever selected and no list has entries, so every command
    // gives the answer of that state.
    switch (commandId) {
    case CMD_SET_CAMERA_TO_LAST_EVENT:
    case CMD_TOGGLE_TROOPS:
    case CMD_TOGGLE_WAREHOUSES:
    case CMD_TOGGLE_SHIPS:
        return CZQString("ok");
    case CMD_KILL_LAST_FARM_FIELD:
        return CZQString("OK");
    case CMD_UPGRADE_BUILDING:
        return CZQString("failed");
    case CMD_KILL_SELECTED:
        return CZQString("no handle selected");
    default:
        return CZQString("");
    }
}
