/*
 * Finds an enemy player for the quest's owner and drops the quest item when a taking-part player
 * sinks one of that enemy's fighting ships. FindEnemy serves both the check before the quest and
 * the start, where its result is kept in m_EnemyPlayerID; validity, pinging and the kill check
 * build on that id. Progress is not counted here but read from the quest items present in the
 * world.
 */
#include "Game/QuestManager/QuestTaskCallForHelp.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Game/ThirdParty/ThirdPartyMessage.h"
#include "data/PropertyDataContainer.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataSea.h"
#include "engine/base/InOut.h"

namespace
{

// Ships of this AI ship state do not count as a kill.
constexpr int32 kUncountedShipState = 18;
constexpr int32 kFirstHelper = 0;
constexpr int32 kLastHelper = 7;

CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }
CPlayer* FindPlayer(int32 id) { return g_GameEngine ? g_GameEngine->GetPlayer(id) : nullptr; }

// An enemy ship that was sunk in a fight: a ship that counts, without
// hitpoints, with a combat part.
bool IsSunkFightingShip(CHandle* ship)
{
    // Asks for hitpoints at or below 0 rather than for a missing handle, so the sunk ship must
    // still be in the world when this runs.
    const auto* property = ship ? dynamic_cast<const CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    return property && property->GetAIShipState() != kUncountedShipState && ship->GetHitpoints() <= 0 &&
           ship->GetProperty(PROPERTYTYPE_SHIPCOMBAT) != nullptr;
}

} // namespace

const CQuestDataCallForHelpQuest* CQuestTaskCallForHelp::Data() const
{
    const CQuestDataContainer* definition = m_Owner ? m_Owner->GetDefinition() : nullptr;
    return definition ? definition->GetCallForHelpQuest() : nullptr;
}

int32 CQuestTaskCallForHelp::CountQuestItems() const
{
    const CQuestDataQuest* quest = m_Owner ? m_Owner->GetQuestGroup() : nullptr;
    CWorldManager* world = World();
    return quest && world && quest->GetQuestItem() != 0 ? world->CountItemInWorld(quest->GetQuestItem()) : 0;
}

void CQuestTaskCallForHelp::OnStartQuest()
{
    m_EnemyPlayerID = -1;
    // The first entry of m_PlayerData stands for the helpers in the search, so that player is not
    // picked as the enemy. With no entry the id stays -1 and IsStillValid returns false.
    if (m_Owner && !m_Owner->m_PlayerData.empty())
        m_EnemyPlayerID = FindEnemy(m_Owner->m_PlayerData.begin()->first);
}

int32 CQuestTaskCallForHelp::FindEnemy(int32 helper) const
{
    const CQuestDataCallForHelpQuest* data = Data();
    const CPlayer* owner = m_Owner ? FindPlayer(m_Owner->m_PlayerID) : nullptr;
    if (!data || !owner)
        return -1;
    for (int32 i = kFirstHelper; i <= kLastHelper; ++i) {
        const CPlayer* candidate = FindPlayer(i);
        if (!candidate || !candidate->IsActive() || i == helper || i == m_Owner->m_PlayerID)
            continue;
        // The enemy needs ships to lose and some left over: with 3 to kill and 2 additional ones,
        // 4 free ships are too few and 5 are enough.
        if (candidate->CountFreeShips() < data->GetShipsToKill() + data->GetMinAdditionalShips())
            continue;
        // A strength of 0 or less is turned away here, which also keeps the division below from
        // dividing by zero.
        if (candidate->HasTreatyWith(m_Owner->m_PlayerID) || candidate->m_FleetStrength <= 0)
            continue;
        // The owner's strength as a percentage of the candidate's, in 64 bits so that the product
        // cannot overflow. Owner 300 against candidate 400 gives 75: a limit of 80 accepts the
        // candidate, a limit of 70 moves on to the next id. Fractions are cut off.
        const int64 share = static_cast<int64>(owner->m_FleetStrength) * 100 / candidate->m_FleetStrength;
        if (data->GetMaxShipStrengthPercentage() >= share)
            return i;
    }
    return -1;
}

bool CQuestTaskCallForHelp::IsStillValid()
{
    if (m_EnemyPlayerID < 0 || m_EnemyPlayerID >= CGameEngine::kPlayerCount)
        return false;
    const CPlayer* enemy = FindPlayer(m_EnemyPlayerID);
    if (!enemy || !enemy->IsActive() || !m_Owner)
        return false;
    // Peace with the owner ends the call unless the items are already out.
    return !(enemy->HasTreatyWith(m_Owner->m_PlayerID) && CountQuestItems() < m_Owner->GetTargetCount());
}

bool CQuestTaskCallForHelp::PingTargets(int32 player)
{
    const CQuestDataCallForHelpQuest* data = Data();
    const CPlayer* enemy = FindPlayer(m_EnemyPlayerID);
    CWorldManager* world = World();
    // There is nothing left to hunt once the world holds as many items as there were ships to
    // sink.
    if (!data || !enemy || !world || CountQuestItems() >= data->GetShipsToKill())
        return false;
    bool pinged = false;
    for (const int32 hid : enemy->m_Ships)
        if (CHandle* ship = GetHandleByHID(hid, world);
            IsLivingObject(ship) && ship->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) {
            world->PingObject(hid, player, 0);
            pinged = true;
        }
    return pinged;
}

void CQuestTaskCallForHelp::OnShipDestroyed(int32 shipHID, int32 player)
{
    CWorldManager* world = World();
    CHandle* ship = world ? GetHandleByHID(shipHID, world) : nullptr;
    if (!ship || !m_Owner || ship->m_PlayerID != m_EnemyPlayerID || !IsSunkFightingShip(ship))
        return;
    // Kills by players who do not take part drop nothing, so they do not move the quest forward.
    if (m_Owner->m_PlayerData.count(player) == 0)
        return;
    const CPropertyDataContainer* asset = GetAssetByGUID(ship->m_GUID);
    if (!asset || !asset->GetObjectSpawner())
        return;
    DropQuestItem(shipHID, 0);
    if (CThirdPartyManager* parties = world->GetThirdPartyManager())
        parties->SendPlayerAction(ThirdPartyMessageType::HELP_ENEMY_UNIT_KILLED, player, m_Owner->m_PlayerID,
                                  m_EnemyPlayerID);
}

bool CQuestTaskCallForHelp::Serialize(CInOut& ar)
{
    // The enemy has to be saved, since a new search could pick another player once fleets or
    // treaties have changed.
    ar.SerializeIntDefault("m_EnemyPlayerID", m_EnemyPlayerID, -1);
    return true;
}
