/*
 * Runs the console commands that work on the selected object, step through troops, warehouses and
 * ships, or jump to the latest message. Dispatch gets the engine from the world manager and passes
 * the three stepping commands on to Cycle. Demolishing a farm field and upgrading a building are
 * posted as command records, whereas killselected deletes directly and so asks
 * AllowsDirectStateChanges first.
 */
#include "app/DispatcherWorldManager.h"
#include "app/DispatcherGameEngine.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameMessageQueue.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyFarm.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUpgrade.h"
#include "platform/Window.h"

#include <vector>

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

namespace
{
CBaseObject* FirstSelected(CWorldManager* world) { return world ? world->GetFirstSelected() : nullptr; }

// Null pointers count as not owned, so callers can pass an unchecked selection and engine.
bool IsLocalPlayers(const CBaseObject* object, const CGameEngine* engine)
{
    return object && engine && object->m_PlayerID == engine->m_CurPlayerID;
}
} // namespace

CZQString CDispatcherWorldManager::Dispatch(int32 commandId)
{
    CGameEngine* engine = m_WorldManager ? m_WorldManager->GetGameEngine() : nullptr;
    switch (commandId) {
    case CMD_KILL_LAST_FARM_FIELD: {
        CBaseObject* first = FirstSelected(m_WorldManager);
        // A null property, or one of another class, leaves the cast as null, and then nothing is
        // posted.
        auto* farm = first ? dynamic_cast<CPropertyFarm*>(first->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
        // The list must be known to hold a field before front() is called, which is undefined on
        // an empty vector. The reply is "OK" in either case.
        if (farm && IsLocalPlayers(first, engine) && !farm->GetFarmfieldHIDs().empty())
            PostConsoleObjectCommand(engine, {OBJECTCMD_DEMOLISH, 1, farm->GetFarmfieldHIDs().front()});
        return CZQString("OK");
    }
    case CMD_UPGRADE_BUILDING: {
        int32 force = 0;
        GetIntParam(0, force);
        CBaseObject* first = FirstSelected(m_WorldManager);
        const CPropertyDataContainer* asset = first ? first->GetPropertyData() : nullptr;
        const CPropertyDataUpgradable* upgradable = asset ? asset->GetUpgradable() : nullptr;
        // An upgrade GUID of 0 means there is nothing to upgrade to, so it fails like a foreign or
        // missing building.
        if (!IsLocalPlayers(first, engine) || !upgradable || upgradable->GetUpgradeGUID() == 0)
            return CZQString("failed");
        // The shift key held now extends the upgrade to like buildings nearby.
        const int32 shift = Platform::IsKeyDown(Platform::VK_SHIFT) ? 1 : 0;
        // The key state is stored in the record because the command runs later and for every
        // participant, where this keyboard cannot be asked. The 5 counts the values behind it,
        // from the object's id to the closing 0.
        PostConsoleObjectCommand(engine, {OBJECTCMD_UPGRADE, 5, first->m_ID, upgradable->GetUpgradeGUID(), shift, force, 0});
        return CZQString("ok");
    }
    case CMD_KILL_SELECTED:
        // The console demolishes only while one human slot plays.
        if (!FirstSelected(m_WorldManager) || !engine || !engine->AllowsDirectStateChanges())
            return CZQString("no handle selected");
        engine->DeleteSelectedObjects(false);
        return CZQString("killed selected handles");
    case CMD_SET_CAMERA_TO_LAST_EVENT:
        if (CGameMessageQueue* queue = engine ? engine->GetMessageQueue() : nullptr)
            queue->JumpToLatestMessage();
        return CZQString("ok");
    case CMD_TOGGLE_TROOPS:
    case CMD_TOGGLE_WAREHOUSES:
    case CMD_TOGGLE_SHIPS:
        return Cycle(commandId);
    default:
        return CZQString("");
    }
}

// Dispatch passes in only the three toggle ids, and the last branch takes whatever is not troops
// or warehouses. A further id routed here would cycle ships unless it gets its own branch.
CZQString CDispatcherWorldManager::Cycle(int32 commandId)
{
    int32 centerCam = 0;
    GetIntParam(0, centerCam);
    if (m_WorldManager) {
        if (commandId == CMD_TOGGLE_TROOPS)
            m_WorldManager->CycleTroops(centerCam);
        else if (commandId == CMD_TOGGLE_WAREHOUSES)
            m_WorldManager->CycleWarehouses(centerCam);
        else
            m_WorldManager->CycleShips(centerCam);
    }
    return CZQString("ok");
}
