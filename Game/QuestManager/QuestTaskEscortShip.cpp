/*
 * Spawns ships for the quest's owner, hands them over when the quest runs and sends waves of
 * attackers after them. Update drives this through m_State: 0 before the start, 1 while the ships
 * wait for the quest to run, 3 while waves are due, 2 when no further wave comes. m_NextActionTime
 * holds back the next step. IsStillValid weighs the ships left and the quest items in the world
 * against the target count, and OnEndQuest removes the attackers but leaves the escorted ships
 * alone.
 */
#include "Game/QuestManager/QuestTaskEscortShip.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestWorldAccess.h"
#include "Game/SharedRecords.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataEconomy.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataSea.h"
#include "data/QuestDataStandard.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{

constexpr int64 kSpawnRadius = int64 {5} << 12;
constexpr int32 kSpawnModeEscort = 10;
constexpr int32 kAIStateEscorted = 26;
constexpr int32 kEscortIcon = 33;
constexpr int32 kQuestShipFlag = 0x40;
constexpr int32 kSourceLine = 164;

using QuestWorld::Now;
using QuestWorld::World;

CHandle* FindShip(int32 hid)
{
    CWorldManager* world = World();
    // Both 0 and -1 count as no object, so callers can pass a HID on without testing it first.
    return world && hid != 0 && hid != -1 ? GetHandleByHID(hid, world) : nullptr;
}

} // namespace

const CQuestDataEscortShip* CQuestTaskEscortShip::Data() const
{
    const CQuestDataContainer* definition = m_Owner ? m_Owner->GetDefinition() : nullptr;
    return definition ? definition->GetEscortShip() : nullptr;
}

void CQuestTaskEscortShip::Reset()
{
    m_State = 0;
    m_NextActionTime = 0;
    m_ShipsToEscortDieTime = -1;
}

void CQuestTaskEscortShip::OnStartQuest()
{
    m_ShipsToEscort.clear();
    m_AttackerShips.clear();
    m_NextActionTime = 0;
    // Stays at 2, with no wave to come, unless quest data is found below.
    m_State = 2;
    m_ShipsToEscortDieTime = -1;
    const CQuestDataEscortShip* data = Data();
    if (!m_Owner)
        return;
    if (data) {
        // A spawn that finds no place adds nothing, so m_ShipsToEscort may end up shorter than the
        // ship count; IsStillValid allows for that.
        for (int32 i = 0; i < data->GetShipCount(); ++i)
            SpawnShipToEscort();
        m_State = 1;
    }
    if (m_Owner->m_QuestObjectID == 0) {
        m_Owner->m_QuestObjectID = m_Owner->GetExecutionObject();
        const CQuestDataContainer* definition = m_Owner->GetDefinition();
        const bool selectGoal = definition && definition->GetSelectObjectQuest() &&
                                definition->GetSelectObjectQuest()->GetObjectToSelect() != 0;
        // A hidden quest gets the marker only if it also asks for an object to be selected.
        if (!m_Owner->IsHiddenQuest() || selectGoal)
            m_Owner->ShowObjectMarker(m_Owner->m_QuestObjectID);
    }
}

// Takes its reference from the first case that applies: the quest area, the object to select or
// its island's warehouse, the execution object for owners with one of two nation ids, or else a
// warehouse. The search for a free place starts there and may move the point. Without a reference
// object no ship is spawned.
void CQuestTaskEscortShip::SpawnShipToEscort()
{
    const CQuestDataEscortShip* data = Data();
    CWorldManager* world = World();
    if (!data || !world || !m_Owner)
        return;
    CFixedVector3 place;
    CFixedVector3 reference;
    if (GetQuestAreaCentre(place)) {
        reference = place;
    } else {
        const CPlayer* owner = g_GameEngine->GetPlayer(m_Owner->m_PlayerID);
        const CQuestDataContainer* definition = m_Owner->GetDefinition();
        int32 referenceHID = 0;
        if (definition->GetSelectObjectQuest() && definition->GetSelectObjectQuest()->GetObjectToSelect() != 0) {
            referenceHID = m_Owner->m_QuestObjectID;
            if (const CHandle* object = FindShip(referenceHID)) {
                const CIsland* island = world->GetIsland(world->GetIslandIDAtPosition(object->m_Position));
                // The warehouse replaces the object as reference when the object's player has one
                // on that island; otherwise the object itself stays the reference.
                if (const int32 warehouse = island ? island->GetWarehouseHID(object->m_PlayerID) : -1; warehouse > 0)
                    referenceHID = warehouse;
            }
        } else if (owner && (owner->m_NationID == 16 || owner->m_NationID == 17)) {
            referenceHID = m_Owner->GetExecutionObject();
        } else if (owner) {
            // For a neutral owner the warehouse of the player using it counts. If that is -1 there
            // is no reference, and so no ship.
            const int32 user = owner->m_Type == PLAYERTYPE_NEUTRAL ? owner->m_UsingPlayer : m_Owner->m_PlayerID;
            const CIsland* island = world->GetIsland(world->GetIslandIDOfObject(m_Owner->m_PlayerID));
            referenceHID = island && user != -1 ? island->GetWarehouseHID(user) : 0;
        }
        const CHandle* object = FindShip(referenceHID);
        if (!object)
            return;
        reference = object->m_Position;
        place = reference;
    }
    // Inside the world.
    const int64 width = static_cast<int64>(world->GetWorldWidth()) << 12;
    const int64 height = static_cast<int64>(world->GetWorldHeight()) << 12;
    // The search has to begin on the map, so the point is pulled back to its borders first. A
    // world width of 100 gives 409600 as the highest x.
    place.m_x = std::clamp<int64>(place.m_x, 0, width);
    place.m_z = std::clamp<int64>(place.m_z, 0, height);
    int32 direction = 0;
    if (!CPropertyObjectSpawner::FindFreeSpawnPosition(place, direction, kSpawnRadius, kSpawnModeEscort))
        return;
    // The vector leads from the reference to the free place, so the ship faces away from the
    // reference.
    const CFixedVector2 facing(place.m_x - reference.m_x, place.m_z - reference.m_z);
    CBaseObject* created = world->CreateObject(m_Owner->m_PlayerID, data->GetShipToEscort(), 0, &place, facing.Angle(), 0);
    if (!created)
        return;
    const int32 hid = created->m_ID;
    m_ShipsToEscort.push_back(hid);
    if (CHandle* ship = FindShip(hid)) {
        // The AI gets the ship at once; HandOverShips gives it the quest's own task later, when
        // the quest runs.
        if (CPlayer* owner = g_GameEngine->GetPlayer(m_Owner->m_PlayerID))
            owner->PassShipToAI(ship, kAIStateEscorted);
        MarkQuestShip(*ship, kEscortIcon);
        m_Owner->AddSpawnedObject(hid);
    }
}

// Places one attacker on a circle around the escorted ship, at the distance set in the quest data,
// and gives it to the hostile profile player. If there is no free place, this attacker is left
// out. The HID is kept because OnEndQuest needs it to remove the ship.
void CQuestTaskEscortShip::SpawnAttackerShip(int32 escortedHID)
{
    const CQuestDataEscortShip* data = Data();
    CWorldManager* world = World();
    const CHandle* escorted = FindShip(escortedHID);
    if (!data || !world || m_ShipsToEscort.empty() || !escorted)
        return;
    // Whole degrees in fixed point: 90 becomes 368640.
    const int64 angle = static_cast<int64>(QuestRandom(360)) << 12;
    CFixedVector3 place = escorted->m_Position;
    // The factor is fixed point too, so the product is shifted back by 12: factor 2048, one half,
    // and distance 40960 give 20480.
    place.m_x += (FixedCos(angle) * data->GetAttackerDistanceToShip()) >> 12;
    place.m_z += (FixedSin(angle) * data->GetAttackerDistanceToShip()) >> 12;
    int32 direction = 0;
    if (!CPropertyObjectSpawner::FindFreeSpawnPosition(place, direction, kSpawnRadius, kSpawnModeEscort))
        return;
    const int32 hostile = g_GameEngine->GetHostileProfilePlayer();
    const int32 hid = world->CreateObjectHID("Game/QuestManager/QuestTaskEscortShip", kSourceLine,
                                             "CQuestTaskEscortShip::SpawnAttackerShip", hostile, &place,
                                             static_cast<int64>(direction), data->GetAttackingShip(), 0, 0);
    if (CHandle* ship = hid > 0 ? FindShip(hid) : nullptr) {
        // The same flag as in MarkQuestShip but without a marker, so attackers are not pointed out
        // to the player.
        ship->m_HandleFlags |= kQuestShipFlag;
        m_AttackerShips.push_back(hid);
    }
}

void CQuestTaskEscortShip::HandOverShips()
{
    CPlayer* owner = g_GameEngine && m_Owner ? g_GameEngine->GetPlayer(m_Owner->m_PlayerID) : nullptr;
    if (!owner)
        return;
    // The computer player's task remembers the quest, whose item the ship
    // drops where it arrives.
    CAIComputer* computer = AIFleet::ComputerOf(owner->m_PlayerID);
    for (const int32 hid : m_ShipsToEscort)
        if (CHandle* ship = FindShip(hid); IsLivingObject(ship)) {
            // Without a computer player behind the owner the ship only gets the AI state, and no
            // quest id goes with it.
            if (computer)
                computer->m_ShipTaskManager.ShipToEscort(hid, m_Owner->m_QuestID);
            else
                owner->PassShipToAI(ship, kAIStateEscorted);
        }
}

void CQuestTaskEscortShip::Update()
{
    const CQuestDataEscortShip* data = Data();
    if (!data || !m_Owner)
        return;
    const int32 now = Now();
    if (now >= m_NextActionTime) {
        if (m_State == 1) {
            // The ships are held until the quest is running. m_NextActionTime is still 0 then, so
            // this is tried again on each update.
            if (m_Owner->m_QuestState == QuestState::Running) {
                HandOverShips();
                m_State = 3;
                // An update at 5000 with a delay of 20000 puts the first wave at 25000; if it is
                // sent right then, an interval of 60000 puts the next at 85000.
                m_NextActionTime = now + data->GetSpawnAttackerDelay();
            }
        } else if (m_State == 3) {
            // The loop runs over a copy, so a change to m_ShipsToEscort during the calls below
            // cannot invalidate it.
            for (const int32 hid : std::vector<int32>(m_ShipsToEscort)) {
                for (int32 n = 0; n < data->GetAttackersPerShip(); ++n)
                    SpawnAttackerShip(hid);
                // The last attacker's computer player sends its free ships too.
                const CHandle* attacker = m_AttackerShips.empty() ? nullptr : FindShip(m_AttackerShips.back());
                // The list spans all waves, so if no attacker could be placed for this ship, the
                // last one of an earlier ship or wave supplies the computer player.
                if (CAIComputer* computer = attacker ? AIFleet::ComputerOf(attacker->m_PlayerID) : nullptr)
                    computer->m_ShipGroupManager.KillQuestObjectsWithFreeShips(m_Owner->m_QuestID, hid);
            }
            // An interval of 0 means a single wave: the state turns 2, and the loss of the ships
            // can be noted from then on.
            if (data->GetAttackWavesIntervall() != 0)
                m_NextActionTime = now + data->GetAttackWavesIntervall();
            else
                m_State = 2;
        }
    }
    // Noted once, and only in state 2. While waves repeat the state stays 3 and the time stays -1.
    if (m_State == 2 && m_ShipsToEscortDieTime == -1 &&
        std::none_of(m_ShipsToEscort.begin(), m_ShipsToEscort.end(),
                     [](int32 hid) { return IsLivingObject(FindShip(hid)); }))
        m_ShipsToEscortDieTime = now;
}

bool CQuestTaskEscortShip::IsStillValid()
{
    const CQuestDataEscortShip* data = Data();
    // With no ship spawned there is none to lose, so the quest stays valid.
    if (!data || m_ShipsToEscort.empty() || !m_Owner)
        return true;
    const int32 spawned = static_cast<int32>(m_ShipsToEscort.size());
    int32 existing = 0;
    for (const int32 hid : m_ShipsToEscort)
        existing += FindShip(hid) ? 1 : 0;
    // Ships that could not be spawned count as survivors. With a ship count of 3, 2 spawned and 1
    // of them still existing, this gives 3 - 2 + 1 = 2. One quest item in the world then meets a
    // target of 3; without it the quest fails.
    const int32 survivors = data->GetShipCount() - spawned + existing;
    const CQuestDataQuest* quest = m_Owner->GetQuestGroup();
    CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
    const int32 items = quest && world && quest->GetQuestItem() != 0 ? world->CountItemInWorld(quest->GetQuestItem()) : 0;
    return survivors + items >= m_Owner->GetTargetCount();
}

bool CQuestTaskEscortShip::GetRemainingTime(int32& milliseconds)
{
    milliseconds = -1;
    const CQuestDataContainer* definition = m_Owner ? m_Owner->GetDefinition() : nullptr;
    const CQuestDataTime* time = definition ? definition->GetTime() : nullptr;
    // The time limit counts from the moment the last escorted ship was found dead. Until that is
    // noted, or without a limit, the result stays -1.
    if (m_ShipsToEscortDieTime != -1 && time && time->GetMaxTime() > 0)
        milliseconds = time->GetMaxTime() + m_ShipsToEscortDieTime - Now();
    return true;
}

void CQuestTaskEscortShip::OnShipDestroyed(int32 shipHID, int32 /*player*/)
{
    const CQuestDataEscortShip* data = Data();
    if (!data || !m_Owner ||
        std::find(m_ShipsToEscort.begin(), m_ShipsToEscort.end(), shipHID) == m_ShipsToEscort.end())
        return;
    CHandle* ship = FindShip(shipHID);
    const auto* hitpoints = ship ? dynamic_cast<const CPropertyHitpoints*>(ship->GetProperty(PROPERTYTYPE_HITPOINTS))
                                 : nullptr;
    // A ship that goes with hitpoints left was not sunk, so no failure is reported. One whose
    // handle is gone, or that has no hitpoints part, does count as lost.
    if (hitpoints && hitpoints->GetHitpoints() > 0)
        return;
    if (CGameMessageQueue* queue = g_GameEngine ? g_GameEngine->GetMessageQueue() : nullptr) {
        CGameMessage message;
        message.m_MsgId = data->GetEscortFailedMessage();
        // The message refers to the quest object, not to the ship that was lost.
        message.m_HID = m_Owner->m_QuestObjectID;
        message.m_playerID = g_GameEngine->m_CurPlayerID;
        queue->AddMessage(message);
    }
}

void CQuestTaskEscortShip::OnEndQuest(bool /*solved*/)
{
    CWorldManager* world = World();
    // Attackers sunk earlier are still in the list, so each HID is looked up again and missing
    // ones are skipped.
    for (const int32 hid : m_AttackerShips)
        if (CHandle* ship = FindShip(hid); world && ship)
            world->RemoveObject(ship);
    m_AttackerShips.clear();
}

bool CQuestTaskEscortShip::Serialize(CInOut& ar)
{
    // State and next action time are saved along with the ship lists, so a loaded quest carries on
    // with its waves; in state 0 Update would take no step.
    ar.SerializeIntDefault("m_ShipsToEscortDieTime", m_ShipsToEscortDieTime, -1);
    ar.SerializeArrayMember("m_ShipsToEscort", m_ShipsToEscort, CInOut::OPTIONAL);
    ar.SerializeArrayMember("m_AttackerShips", m_AttackerShips, CInOut::OPTIONAL);
    ar.SerializeIntDefault("m_NextActionTime", m_NextActionTime, 0);
    ar.SerializeIntDefault("m_State", m_State, 0);
    return true;
}
