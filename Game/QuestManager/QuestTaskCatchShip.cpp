/*
 * Spawns a ship with optional escorts, sends it over the map and drops the quest item when it is
 * sunk. The waiting time in the quest data splits the behaviour: at 0 the ship crosses the map and
 * counts as gone when it stops, otherwise it sails in, waits and returns to its start.
 * OnStartQuest spawns and sends the ships, IsStillValid drives the waiting and the way back, and
 * Update notes when no ship is left alive. m_NextGotoTime holds the phase, and m_CatchShipDieTime
 * starts the remaining time.
 */
#include "Game/QuestManager/QuestTaskCatchShip.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/SharedRecords.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataSea.h"
#include "data/QuestDataStandard.h"
#include "engine/base/InOut.h"
#include "pathplanner/PlanarGeometry.h"
#include "world/WorldArea.h"

#include <cmath>

namespace
{

// 5 in the fixed point of world positions, where 4096 is one unit: 20480.
constexpr int64 kSpawnRadius = int64 {5} << 12;
constexpr int32 kSpawnModeShip = 5;
constexpr int32 kSpawnModeFree = 0;
constexpr int32 kAIStateCatchShip = 12;
constexpr int32 kCatchShipIcon = 30;
constexpr int32 kSourceLine = 101;
constexpr int32 kEscortSourceLine = 133;

int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }
CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }
int32 Random() { return g_GameEngine ? static_cast<int32>(g_GameEngine->NextRandom()) : 0; }

CHandle* FindShip(int32 hid)
{
    CWorldManager* world = World();
    return world && hid != 0 ? GetHandleByHID(hid, world) : nullptr;
}

bool IsAlive(int32 hid) { return IsLivingObject(FindShip(hid)); }

CPropertyWalking* WalkingOf(CHandle* ship)
{
    return ship ? dynamic_cast<CPropertyWalking*>(ship->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}

CPropertyShipCombat* CombatOf(CHandle* ship)
{
    return ship ? dynamic_cast<CPropertyShipCombat*>(ship->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) : nullptr;
}

// The centre of one of the world's named areas, when there is one of that name.
bool FindAreaCentre(const CZQString& name, CFixedVector3& centre)
{
    const CWorldManager* world = World();
    const CWorldArea* area = world && !name.IsEmpty() ? world->FindArea(name) : nullptr;
    if (!area)
        return false;
    const CFixedVector2 point = CWorldArea::GetPointListCentre(*area);
    centre = CFixedVector3(point.m_x, 0, point.m_z);
    return true;
}

CFixedVector3 Midpoint(const CFixedVector2& a, const CFixedVector2& b)
{
    return CFixedVector3((a.m_x + b.m_x) / 2, 0, (a.m_z + b.m_z) / 2);
}

} // namespace

const CQuestDataCatchShip* CQuestTaskCatchShip::Data() const
{
    const CQuestDataContainer* definition = m_Owner ? m_Owner->GetDefinition() : nullptr;
    return definition ? definition->GetCatchShip() : nullptr;
}

// Only the phase is reset here; the HIDs and the time of death are cleared in OnStartQuest.
void CQuestTaskCatchShip::Reset() { m_NextGotoTime = 0; }

void CQuestTaskCatchShip::OnStartQuest()
{
    const CQuestDataCatchShip* data = Data();
    CWorldManager* world = World();
    if (!data || !world || !m_Owner)
        return;
    // 1.
    m_CatchShipHID = 0;
    // -1 stands for no death noted yet, as 0 could be a valid game time.
    m_CatchShipDieTime = -1;
    m_EscortShips.clear();
    m_NextGotoTime = 0;
    if (const int32 execution = m_Owner->GetExecutionObject(); execution > 0)
        m_Owner->SetQuestObject(execution);
    // 2. Two draws choose the side before anything else is drawn.
    std::vector<CFixedVector2> corners;
    GetWorldCorners(world->GetWorldWidth(), world->GetWorldHeight(), corners);
    // The edges below are indexed modulo 4, so any other number of corners stops the start before
    // a ship exists.
    if (corners.size() != 4)
        return;
    int32 start = Random() % 4;
    // The opposite edge. An edge runs from corner n to corner n + 1, so start 1 uses corners 1 and
    // 2, and end 3 uses corners 3 and 0.
    int32 end = (start + 2) % 4;
    if (Random() % 2 == 0)
        std::swap(start, end);
    // 3.
    CFixedVector3 from;
    if (!GetQuestAreaCentre(from))
        from = Midpoint(corners[start], corners[(start + 1) % 4]);
    // 4.
    CFixedVector3 to;
    if (!FindAreaCentre(data->GetShipTargetArea(), to)) {
        // A waiting ship without a target area stops a set distance from its start, on the line to
        // the world's centre.
        if (data->GetShipWaitingTime() != 0) {
            const int64 dx = static_cast<int64>(world->GetWorldWidth()) * 4096 / 2 - from.m_x;
            const int64 dz = static_cast<int64>(world->GetWorldHeight()) * 4096 / 2 - from.m_z;
            const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dz) * dz);
            const int64 distance = data->GetFleetDistanceToBorder();
            to = from;
            // The offset to the centre is scaled to the wanted distance: dx 3000 and dz 4000 have
            // length 5000, so a distance of 1000 moves the point by 600 and 800. A start exactly
            // at the centre has length 0 and keeps its place, which avoids a division by zero.
            if (length > 0) {
                to.m_x += static_cast<int64>(static_cast<double>(dx) * distance / length);
                to.m_z += static_cast<int64>(static_cast<double>(dz) * distance / length);
            }
        } else {
            to = Midpoint(corners[end], corners[(end + 1) % 4]);
        }
    }
    // 5.
    int32 direction = 0;
    // Both points are settled before the ship is created, since from is its birthplace and, in
    // step 8, the place it sails back to.
    CPropertyObjectSpawner::FindFreeSpawnPosition(from, direction, kSpawnRadius, kSpawnModeShip);
    CPropertyObjectSpawner::FindFreeSpawnPosition(to, direction, kSpawnRadius, kSpawnModeShip);
    // 6.
    m_CatchShipHID = world->CreateObjectHID("Game/QuestManager/QuestTaskCatchShip", kSourceLine,
                                            "CQuestTaskCatchShip::OnStartQuest", m_Owner->m_PlayerID, &from, 0,
                                            data->GetShipToCatch(), 0, 0);
    // Failure is folded into 0, the value that FindShip and the test below take for no ship.
    if (m_CatchShipHID < 0)
        m_CatchShipHID = 0;
    if (m_CatchShipHID != 0)
        m_Owner->AddSpawnedObject(m_CatchShipHID);
    // 7.
    CHandle* ship = FindShip(m_CatchShipHID);
    CPropertyWalking* walking = WalkingOf(ship);
    if (ship && walking) {
        CPlayer* owner = g_GameEngine->GetPlayer(m_Owner->m_PlayerID);
        // A crossing ship is passed to the AI here and barred from fighting below. A waiting ship
        // skips both, and its fight mode is switched by IsStillValid.
        if (data->GetShipWaitingTime() == 0 && owner)
            owner->PassShipToAI(ship, kAIStateCatchShip);
        MarkQuestShip(*ship, kCatchShipIcon);
        walking->MoveTo(to.m_x, to.m_z);
        if (data->GetShipWaitingTime() == 0)
            if (CPropertyShipCombat* combat = CombatOf(ship))
                combat->m_FightModeBlocked = true;
        // Escorts need a computer player behind the owner; without one the ship sails alone.
        if (CAIComputer* computer = AIFleet::ComputerOf(m_Owner->m_PlayerID))
            SailWithEscorts(*computer, from, to);
    }
    // 8.
    m_Owner->m_SpawnPosition = from;
}

void CQuestTaskCatchShip::Update()
{
    // The test for -1 keeps the first moment. Without it each later update would push the time on,
    // and the remaining time would not run down.
    if (m_CatchShipDieTime == -1 && CountLiveShips() == 0)
        m_CatchShipDieTime = Now();
}

// m_NextGotoTime tells the phase: 0 on the way in, a game time while waiting, -1 once sent back.
// With a wait of 30000 and arrival at 10000 it becomes 40000; at 40000 the ship is sent home and
// the value turns -1, and when the ship is next found at rest the quest ends. A crossing ship
// keeps 0 and ends the quest at its first rest.
bool CQuestTaskCatchShip::IsStillValid()
{
    const CQuestDataCatchShip* data = Data();
    if (!data)
        return true;
    CHandle* ship = FindShip(m_CatchShipHID);
    // A sunk ship leaves walking null, so step 2 returns true: sinking it does not make the quest
    // invalid.
    CPropertyWalking* walking = IsLivingObject(ship) ? WalkingOf(ship) : nullptr;
    // 1. The wait is over: back to the start.
    if (m_NextGotoTime != 0 && m_NextGotoTime != -1 && Now() >= m_NextGotoTime) {
        if (walking && m_Owner) {
            walking->MoveTo(m_Owner->m_SpawnPosition.m_x, m_Owner->m_SpawnPosition.m_z);
            if (CPropertyShipCombat* combat = CombatOf(ship)) {
                combat->ResetBattle();
                combat->m_FightModeBlocked = true;
            }
        }
        // Set with or without a ship to send, so the way back is ordered once.
        m_NextGotoTime = -1;
    }
    // 2.
    if (!walking || walking->IsMoving())
        return true;
    // 3.
    if (data->GetShipWaitingTime() != 0) {
        if (m_NextGotoTime == 0) {
            // While the ship lies waiting it may fight; step 1 blocks that again for the way back.
            if (CPropertyShipCombat* combat = CombatOf(ship))
                combat->m_FightModeBlocked = false;
            m_NextGotoTime = Now() + data->GetShipWaitingTime();
            return true;
        }
        if (m_NextGotoTime != -1)
            return true;
    }
    // 4. Gone: over the edge, or back where it came from.
    if (CGameMessageQueue* queue = g_GameEngine ? g_GameEngine->GetMessageQueue() : nullptr) {
        CGameMessage message;
        message.m_MsgId = data->GetShipToCatchLeftMapMessage();
        message.m_HID = m_CatchShipHID;
        message.m_playerID = g_GameEngine->m_CurPlayerID;
        queue->AddMessage(message);
    }
    return false;
}

bool CQuestTaskCatchShip::PingTargets(int32 player)
{
    CHandle* ship = FindShip(m_CatchShipHID);
    CWorldManager* world = World();
    if (!world || !IsLivingObject(ship))
        return false;
    world->PingObject(m_CatchShipHID, player, 0);
    return true;
}

bool CQuestTaskCatchShip::GetRemainingTime(int32& milliseconds)
{
    // -1 is reported while no death is noted or the quest has no time limit. Otherwise the limit
    // counts from the death: limit 60000, death at 100000 and now 130000 leave 30000.
    milliseconds = -1;
    const CQuestDataContainer* definition = m_Owner ? m_Owner->GetDefinition() : nullptr;
    const CQuestDataTime* time = definition ? definition->GetTime() : nullptr;
    if (m_CatchShipDieTime != -1 && time && time->GetMaxTime() > 0)
        milliseconds = time->GetMaxTime() + m_CatchShipDieTime - Now();
    return true;
}

void CQuestTaskCatchShip::OnShipDestroyed(int32 shipHID, int32 player)
{
    const CQuestDataCatchShip* data = Data();
    if (!data || !m_Owner)
        return;
    const bool isEscort = std::find(m_EscortShips.begin(), m_EscortShips.end(), shipHID) != m_EscortShips.end();
    // A waiting fleet must be sunk as a whole: the item drops at whichever of its ships dies last,
    // so that ship must already count as dead when this is called. A crossing ship drops it by
    // itself, whatever became of its escorts, but not when player is -1.
    if (data->GetShipWaitingTime() != 0) {
        if (CountLiveShips() != 0 || (shipHID != m_CatchShipHID && !isEscort))
            return;
    } else if (shipHID != m_CatchShipHID || player == -1) {
        return;
    }
    DropQuestItem(shipHID, data->GetShipToCatchKilledMessage());
}

void CQuestTaskCatchShip::SailWithEscorts(CAIComputer& computer, const CFixedVector3& from, const CFixedVector3& to)
{
    const CQuestDataCatchShip* data = Data();
    CWorldManager* world = World();
    if (!data || !world)
        return;
    computer.m_TransportManager.SetShipTask(m_CatchShipHID, kAIStateCatchShip, 0, true);
    for (int32 n = 0; n < data->GetEscortCount(); ++n) {
        // Each escort searches afresh from the start point, so a failed search does not affect the
        // next one.
        CFixedVector3 place = from;
        int32 direction = 0;
        // An escort without room is left out.
        if (!CPropertyObjectSpawner::FindFreeSpawnPosition(place, direction, kSpawnRadius, kSpawnModeFree))
            continue;
        const int32 hid = world->CreateObjectHID("Game/QuestManager/QuestTaskCatchShip", kEscortSourceLine,
                                                 "CQuestTaskCatchShip::OnStartQuest", m_Owner->m_PlayerID, &place, 0,
                                                 data->GetEscortShipType(), 0, 0);
        CHandle* escort = hid > 0 ? FindShip(hid) : nullptr;
        if (!escort)
            continue;
        m_EscortShips.push_back(hid);
        // Icon 0 gives the escort the quest ship flag without a marker, so only the catch ship is
        // pointed out.
        MarkQuestShip(*escort, 0);
    }
    // A waiting fleet guards the target point together, catch ship included; the escorts of a
    // crossing ship follow the ship itself.
    if (data->GetShipWaitingTime() != 0) {
        std::vector<int32> fleet = m_EscortShips;
        fleet.push_back(m_CatchShipHID);
        computer.m_ShipGroupManager.GuardWithShips(to, fleet, data->GetEscortShipRadius());
    } else {
        computer.m_ShipGroupManager.EscortWithShips(m_CatchShipHID, m_EscortShips, data->GetEscortShipRadius());
    }
}

void CQuestTaskCatchShip::OnEndQuest(bool /*solved*/)
{
    // The escorts go back to the computer player as free ships, from now on.
    if (CAIComputer* computer = m_Owner ? AIFleet::ComputerOf(m_Owner->m_PlayerID) : nullptr)
        for (const int32 hid : m_EscortShips)
            if (IsAlive(hid))
                computer->m_ShipTaskManager.LeaveWorld(hid, 0, 0);
    // Emptied so that a second call does not send the same ships off again.
    m_EscortShips.clear();
}

int32 CQuestTaskCatchShip::CountLiveShips() const
{
    int32 count = IsAlive(m_CatchShipHID) ? 1 : 0;
    for (int32 hid : m_EscortShips)
        count += IsAlive(hid) ? 1 : 0;
    return count;
}

bool CQuestTaskCatchShip::Serialize(CInOut& ar)
{
    // The phase is saved with the ships, so a loaded quest goes on waiting or returning instead of
    // beginning a new wait.
    ar.SerializeIntDefault("m_NextGotoTime", m_NextGotoTime, 0);
    ar.SerializeIntDefault("m_CatchShipHID", m_CatchShipHID, 0);
    ar.SerializeIntDefault("m_CatchShipDieTime", m_CatchShipDieTime, -1);
    ar.SerializeArrayMember("m_EscortShips", m_EscortShips, CInOut::OPTIONAL);
    return true;
}
