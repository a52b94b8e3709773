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
    switch (commandId) {
    case CMD_SET_CAMERA_TO_LAST_EVENT:
    case CMD_TOGGLE_TROOPS:
    case CMD_TOGGLE_WAREHOUSES:
    case CMD_TOGGLE_SHIPS:
    case CMD_KILL_LAST_FARM_FIELD:
    case CMD_UPGRADE_BUILDING:
    case CMD_KILL_SELECTED:
        // TODO: least form (issue "Main control, last Parts"): the game
        // message queue's jump, the cycling over the player's troops,
        // warehouses and ships, the selection with its object commands and
        // the demolition do not exist yet, so each does nothing and says so.
        return NotAvailableReply();
    default:
        return CZQString("");
    }
}
