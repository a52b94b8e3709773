/*
 * Spawns hostile ships one at a time at random map positions and drops the quest item when a
 * matching ship is destroyed. The quest's list of spawned objects ties the methods together:
 * SpawnShip fills it and compares its size with the wanted count, OnShipDestroyed looks a ship up
 * in it, and OnEndQuest walks it to take off icons and let living ships leave. SpawnShip runs at
 * the start and again on each update, with m_NextSpawnShipTime setting the pace.
 */
#include "Game/QuestManager/QuestTaskKillShip.h"

#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyShip.h"
#include "Game/QuestManager/QuestInstance.h"
#include "data/PropertyDataContainer.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataSea.h"
#include "engine/base/InOut.h"

namespace
{

// World positions carry 12 fractional bits, so this is five whole units, stored as 20480.
constexpr int64 kSpawnRadius = int64 {5} << 12;
constexpr int32 kSpawnModeFree = 0;
constexpr int32 kKillShipIcon = 76;
// The AI ship state of ships that do not count as a kill.
constexpr int32 kUncountedShipState = 18;

int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }
CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }

CPropertyInfoLayer* InfoOf(CHandle* object)
{
    // A null object gives null, so callers can pass the result of a handle lookup straight in and
    // test once.
    return object ? dynamic_cast<CPropertyInfoLayer*>(object->GetProperty(PROPERTYTYPE_INFOLAYER)) : nullptr;
}

} // namespace

const CQuestDataKillShip* CQuestTaskKillShip::Data() const
{
    const CQuestDataContainer* definition = m_Owner ? m_Owner->GetDefinition() : nullptr;
    return definition ? definition->GetKillShip() : nullptr;
}

void CQuestTaskKillShip::OnStartQuest()
{
    // With 0 the time check in SpawnShip passes at any game time from 0 up, so the first attempt
    // is made at once.
    m_NextSpawnShipTime = 0;
    SpawnShip();
}

void CQuestTaskKillShip::SpawnShip()
{
    const CQuestDataKillShip* data = Data();
    CWorldManager* world = World();
    // A world can be had only through a running game engine, so g_GameEngine needs no check of its
    // own below this point.
    if (!data || !world || !m_Owner || Now() < m_NextSpawnShipTime)
        return;
    const int32 player = g_GameEngine->GetOrActivateProfilePlayer(data->GetKillShipPlayer());
    // The width and height checks also keep the two remainders below from dividing by zero.
    if (player >= 0 && g_GameEngine->GetPlayer(player) &&
        static_cast<int32>(m_Owner->m_SpawnedObjects.size()) < data->GetKillObjectCount() &&
        world->GetWorldWidth() > 0 && world->GetWorldHeight() > 0) {
        const int32 x = static_cast<int32>(g_GameEngine->NextRandom()) % world->GetWorldWidth();
        const int32 y = static_cast<int32>(g_GameEngine->NextRandom()) % world->GetWorldHeight();
        // Whole map coordinates become fixed point here: an x of 10 turns into 40960.
        CFixedVector3 at(int64 {x} << 12, 0, int64 {y} << 12);
        int32 direction = 0;
        if (CPropertyObjectSpawner::FindFreeSpawnPosition(at, direction, kSpawnRadius, kSpawnModeFree))
            if (CBaseObject* created = world->CreateObject(player, data->GetKillShipGUID(), 0, &at, 0, 0)) {
                // The handle may be null. InfoOf accepts that and the list takes the ID from the
                // created object, so only the marking and the patrol depend on the handle.
                CHandle* ship = GetHandleByHID(created->m_ID, world);
                if (CPropertyInfoLayer* info = InfoOf(ship))
                    info->AddInfoForAllPlayers(kKillShipIcon, m_Owner->m_QuestID);
                m_Owner->AddSpawnedObject(created->m_ID);
                if (ship) {
                    MarkQuestShip(*ship, 0);
                    // The ship patrols in a group of its computer player.
                    if (CAIComputer* computer = AIFleet::ComputerOf(ship->m_PlayerID)) {
                        CAIShipGroup& group = computer->m_ShipGroupManager.CreateGroup();
                        group.AddShip(ship->m_ID);
                        group.Patrol();
                    }
                }
            }
    }
    // The time moves on even when no ship was made, be it for a reached count, a missing player or
    // a failed search. With an interval of 5000, an attempt at 12000 puts the next one at 17000.
    m_NextSpawnShipTime = Now() + data->GetShipSpawnIntervall();
}

void CQuestTaskKillShip::OnShipDestroyed(int32 shipHID, int32 /*player*/)
{
    const CQuestDataKillShip* data = Data();
    CWorldManager* world = World();
    if (!data || !world || !m_Owner)
        return;
    CHandle* ship = GetHandleByHID(shipHID, world);
    bool matters = m_Owner->IsSpawnedObject(shipHID);
    // A ship outside the list can count too, if it belongs to the profile's player, is not in the
    // excluded state and has no hitpoints left. The test for a player number of 0 or more keeps an
    // unowned ship (-1) from matching a player that was not found.
    if (!matters && ship) {
        const int32 shipPlayer = g_GameEngine->FindPlayerByProfile(data->GetKillShipPlayer());
        const auto* property = dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
        matters = ship->m_PlayerID == shipPlayer && shipPlayer >= 0 && property &&
                  property->GetAIShipState() != kUncountedShipState && ship->GetHitpoints() <= 0;
    }
    // The drop needs the ship's handle and its asset, so this must run while the ship can still be
    // looked up by HID.
    const CPropertyDataContainer* asset = ship ? GetAssetByGUID(ship->m_GUID) : nullptr;
    if (matters && asset && asset->GetObjectSpawner())
        DropQuestItem(shipHID, 0);
}

// The cleanup is the same whether the quest was solved or not.
void CQuestTaskKillShip::OnEndQuest(bool /*solved*/)
{
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return;
    for (int32 hid : m_Owner->m_SpawnedObjects)
        if (CPropertyInfoLayer* info = InfoOf(GetHandleByHID(hid, world)))
            info->RemoveInfo(kKillShipIcon);
    // The quest owner's computer player releases them now, under the quest's id.
    if (CAIComputer* computer = AIFleet::ComputerOf(m_Owner->m_PlayerID))
        for (const int32 hid : m_Owner->m_SpawnedObjects)
            if (IsLivingObject(GetHandleByHID(hid, world)))
                computer->m_ShipTaskManager.LeaveWorld(hid, m_Owner->m_QuestID, 0);
}

bool CQuestTaskKillShip::Serialize(CInOut& ar)
{
    // The default of 0 equals the value a fresh task has, so a spawn may be tried at once.
    ar.SerializeIntDefault("m_NextSpawnShipTime", m_NextSpawnShipTime, 0);
    return true;
}
