/*
 * Plans and commands the fleets of one computer player. DoGameTick is the clock: it lets blocked
 * targets expire, runs the attack, patrol and repair planners when their timers are due, then
 * steps the groups. The planners rest on the strength sums and target lists in the middle part.
 * Most orders follow one path: collect free ships, take a group from CreateGroup, set each ship's
 * task with the group's ID, then look the group up again and give it its order. The group map, the
 * blocked targets and the timers are shared by these steps and saved by Serialize.
 */
#include "Game/KIEngine/AIPlayerInterface/AIShipGroupManager.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/Player.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataMilitary.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <climits>
#include <cstdio>

using namespace AIFleet;

namespace
{

// One whole unit is 4096 = 2^12 fixed-point steps, which is why GetPlayerStrength turns a distance
// into whole units with a shift by 12. kNearRadius is therefore 204800.
constexpr int64 kUnit = 4096;
constexpr int64 kNearRadius = 50 * kUnit;
constexpr int32 kBuildingTradingPost = 1;
constexpr int32 kBuildingShipyard = 12;
constexpr int32 kBuildingFort = 13;
constexpr int32 kBuildingRepair = 20;
// Players of these two nations are passed over when enemy ships are collected. kNationNoTargets is
// also tested on the computer player itself in PlanPatrols, where it permits a patrol of a single
// ship.
constexpr int32 kNationNoTargets = 4;
constexpr int32 kNationOutlaws = 5;

// Target kinds of "TargetPriorities".
enum ETargetKind : int32 {
    // The numbers are passed to the profile's GetTargetPriority, so they must match the order of
    // the profile data. Kinds 0 to 6 and 9 say what an object is, 10 to 12 and 15 what a ship is
    // doing, and 7, 8, 13 and 14 on whose island a building stands.
    TARGET_TRADINGSHIP = 0,
    TARGET_WARSHIP = 1,
    TARGET_TRANSPORTSHIP = 2,
    TARGET_KONTOR = 3,
    TARGET_SHIPREPAIR = 4,
    TARGET_TOWER = 5,
    TARGET_FORT = 6,
    TARGET_FORTONPLAYERISLAND = 7,
    TARGET_FORTONMAINISLAND = 8,
    TARGET_BUILDING = 9,
    TARGET_SHIPATTACKINGTRADINGSHIP = 10,
    TARGET_SHIPATTACKINGWARSHIP = 11,
    TARGET_SHIPATTACKINGBUILDING = 12,
    TARGET_BUILDINGONPLAYERISLAND = 13,
    TARGET_BUILDINGONMAINISLAND = 14,
    TARGET_ESCORTSHIP = 15,
};

// Needs both the transport property on the object and at least one slot in its asset data. Slots
// are counted with the object's upgrades, so the answer can differ between two ships of the same
// asset.
bool IsTradingShip(const CHandle* object)
{
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataTransport* transport = asset ? asset->GetTransport() : nullptr;
    return object && object->GetProperty(PROPERTYTYPE_TRANSPORT) && transport &&
           transport->GetSlotCount(object->GetUpgradeList()) > 0;
}

// A tower is recognised by its entry in the owner's m_Towers, not by a building type, so an object
// without an owner is never one.
bool IsTowerOf(const CHandle* object)
{
    const CPlayer* owner = object ? Player(object->m_PlayerID) : nullptr;
    return owner && std::find(owner->m_Towers.begin(), owner->m_Towers.end(), object->m_ID) != owner->m_Towers.end();
}

} // namespace

bool CAIShipGroupManager::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_CurrentGroupID", m_CurrentGroupID, CInOut::OPTIONAL);
    // Both maps are emptied before reading; otherwise groups and blocks from before the load could
    // remain beside the loaded ones.
    if (archive.IsReading())
        m_ShipGroups.clear();
    archive.SerializeMapMember("m_ShipGroups", m_ShipGroups, CInOut::OPTIONAL);
    archive.SerializeInt("m_NextAttackTime", m_NextAttackTime, CInOut::OPTIONAL);
    archive.SerializeInt("m_NextPatrolTime", m_NextPatrolTime, CInOut::OPTIONAL);
    if (archive.IsReading())
        m_BlockedTargets.clear();
    archive.SerializeKeyValueMap("m_BlockedTargets", m_BlockedTargets, CInOut::OPTIONAL);
    archive.SerializeInt("m_NextRepairTime", m_NextRepairTime, CInOut::OPTIONAL);
    archive.SerializeIntDefault("m_NextCheckHelpTime", m_NextCheckHelpTime, 0);
    // The loaded groups are new objects whose owner pointer starts as null, so they get the owner
    // and their map key here. If the manager has no owner yet, SetOwner repeats this later.
    if (archive.IsReading())
        for (auto& [id, group] : m_ShipGroups)
            group.SetOwner(m_Owner, id);
    return true;
}

void CAIShipGroupManager::SetOwner(CAIComputer* owner)
{
    m_Owner = owner;
    for (auto& [id, group] : m_ShipGroups)
        group.SetOwner(owner, id);
}

// Gives -1 without an owner; PlanRepairs tests for a negative ID before it uses the number.
int32 CAIShipGroupManager::GetPlayerID() const
{
    return m_Owner ? m_Owner->GetPlayerID() : -1;
}

// Null when the owner, the player or the profile is absent. Callers take that as having no fight
// settings and skip their planning.
const CProfileDataShipFight* CAIShipGroupManager::GetShipFightProfile() const
{
    const CPlayer* player = m_Owner ? Player(m_Owner->GetPlayerID()) : nullptr;
    const CProfileDataContainer* profile = player ? player->GetProfileData() : nullptr;
    return profile ? profile->GetShipFight() : nullptr;
}

// --- Groups -------------------------------------------------------------------------

CAIShipGroup& CAIShipGroupManager::CreateGroup()
{
    // An emptied group is used again under its old ID, so the map grows only when every group has
    // ships. Reset drops what was left of the last order. The group returned has no ships yet, so
    // a second call before ships are assigned would hand out the same group again.
    for (auto& [id, group] : m_ShipGroups)
        if (group.GetShipCount() == 0) {
            group.Reset();
            return group;
        }
    ++m_CurrentGroupID;
    CAIShipGroup& group = m_ShipGroups[m_CurrentGroupID];
    group.SetOwner(m_Owner, m_CurrentGroupID);
    return group;
}

// Searches without inserting, so an unknown ID gives null and leaves no empty group behind in the
// map.
CAIShipGroup* CAIShipGroupManager::FindGroup(int32 groupId)
{
    const auto found = m_ShipGroups.find(groupId);
    return found != m_ShipGroups.end() ? &found->second : nullptr;
}

const CAIShipGroup* CAIShipGroupManager::FindGroup(int32 groupId) const
{
    const auto found = m_ShipGroups.find(groupId);
    return found != m_ShipGroups.end() ? &found->second : nullptr;
}

void CAIShipGroupManager::RemoveExpiredBlockedTargets()
{
    const int32 now = Now();
    // The value of an entry is the time at which the block ends, and -1 means it has no end. At
    // now = 5000 an entry with 5000 is dropped, while 5001 and -1 stay.
    std::erase_if(m_BlockedTargets, [now](const auto& entry) { return entry.second != -1 && entry.second <= now; });
}

// --- Strengths --------------------------------------------------------------------------

int32 CAIShipGroupManager::GetAssetSeaStrength(int32 guid)
{
    return AssetSeaStrengthOfGuid(guid);
}

void CAIShipGroupManager::RecountGroupStrengths()
{
    for (auto& [id, group] : m_ShipGroups)
        group.UpdateStrength();
}

int32 CAIShipGroupManager::GetShipStrength(int32 hid)
{
    return ShipStrength(hid);
}

// An object that is no longer living counts as 0, so callers can sum lists that still name lost
// buildings.
int32 CAIShipGroupManager::GetObjectStrength(int32 hid)
{
    const CHandle* object = Living(hid);
    return object ? AssetSeaStrength(object->GetPropertyData()) : 0;
}

// Adds up entry by entry, so a HID listed twice counts twice. SearchNewTarget uses the sum as the
// force it has left to send.
int32 CAIShipGroupManager::GetShipListStrength(const std::vector<int32>& hids)
{
    int32 sum = 0;
    for (const int32 hid : hids)
        sum += GetShipStrength(hid);
    return sum;
}

int32 CAIShipGroupManager::GetPlayerShipStrength(const CPlayer* player)
{
    return player ? GetShipListStrength(player->m_Ships) : 0;
}

int32 CAIShipGroupManager::GetPlayerStrength(int32 playerId, const CFixedVector3& point, int64 radius)
{
    const CPlayer* player = Player(playerId);
    if (!player)
        return 0;
    int32 sum = 0;
    // A ship counts as soon as it is within the radius, whatever its own range; only the buildings
    // below must also be able to reach the point.
    for (const int32 hid : player->m_Ships) {
        const CHandle* ship = Living(hid);
        if (ship && ship->GetDistanceTo(point) <= radius)
            sum += GetShipStrength(hid);
    }
    for (const std::vector<int32>* list : {&player->m_Towers, &player->m_Forts})
        for (const int32 hid : *list) {
            const CHandle* building = Living(hid);
            if (!building)
                continue;
            const int64 distance = building->GetDistanceTo(point);
            const CPropertyDataContainer* asset = building->GetPropertyData();
            const CPropertyDataMilitaryObject* military = asset ? asset->GetMilitaryObject() : nullptr;
            // The combat radius is in whole units, hence the shift. At a distance of 45000 the
            // shift gives 10, so a tower with radius 10 counts and one with radius 9 does not,
            // even when both are inside the search radius.
            if (distance <= radius && military && military->GetMaxRangeCombatRadius() >= (distance >> 12))
                sum += GetObjectStrength(hid);
        }
    return sum;
}

int32 CAIShipGroupManager::GetEnemyStrength(int32 playerId, const CFixedVector3& point, int64 radius)
{
    const CPlayer* player = Player(playerId);
    if (!player)
        return 0;
    int32 sum = 0;
    // A treaty status below 2 makes a player an enemy here. Nations are not tested, so the players
    // whose ships CollectEnemyShips passes over still add to the danger at a point.
    for (int32 other = 0; other < kPlayerSlots; ++other)
        if (other != playerId && player->GetTreatyStatus(other) < 2)
            sum += GetPlayerStrength(other, point, radius);
    return sum;
}

// Measures from the target's ground position and through the eyes of this computer player. An
// enemy ship used as the centre normally adds its own strength to the sum. A target that is gone
// gives 0.
int32 CAIShipGroupManager::GetEnemyStrengthAt(int32 hid, int64 radius) const
{
    const CHandle* object = Living(hid);
    return object ? GetEnemyStrength(GetPlayerID(), GroundPosition(object), radius) : 0;
}

// --- Targets -----------------------------------------------------------------------------

void CAIShipGroupManager::CollectEnemyShips(int32 playerId, std::vector<int32>& list) const
{
    const CPlayer* own = Player(playerId);
    if (!own)
        return;
    // Appends to the list without clearing it and copies the HIDs unchecked; whether a ship can be
    // attacked is sorted out later by RemoveUnattackable.
    for (int32 other = 0; other < kPlayerSlots; ++other) {
        const CPlayer* enemy = Player(other);
        if (other == playerId || !enemy || own->GetTreatyStatus(other) >= 2 || enemy->m_NationID == kNationNoTargets ||
            enemy->m_NationID == kNationOutlaws)
            continue;
        list.insert(list.end(), enemy->m_Ships.begin(), enemy->m_Ships.end());
    }
}

bool CAIShipGroupManager::CollectShipTargets(std::vector<int32>& list, bool skipGroupTargets) const
{
    std::vector<int32> found;
    CollectEnemyShips(GetPlayerID(), found);
    std::erase_if(found, [this](int32 hid) { return IsTargetBlocked(hid); });
    if (skipGroupTargets) {
        // First tries ships that no other group is after. If none remain, it starts over without
        // this filter, so groups may share a target rather than find none. The second call passes
        // false and so cannot recurse again.
        RemoveTargetsOfGroups(found);
        if (found.empty())
            return CollectShipTargets(list, false);
    }
    list.insert(list.end(), found.begin(), found.end());
    // Looks at the caller's whole list, so entries that were in it before the call also give true.
    return !list.empty();
}

void CAIShipGroupManager::RemoveTargetsOfGroups(std::vector<int32>& list) const
{
    std::erase_if(list, [this](int32 hid) {
        // A group without ships stays in the map until it is used again, so its main target must
        // not keep others away from that object.
        for (const auto& [id, group] : m_ShipGroups)
            if (group.GetShipCount() > 0 && group.GetMainTarget() == hid)
                return true;
        return false;
    });
}

void CAIShipGroupManager::RemoveUnattackable(std::vector<int32>& list) const
{
    const int32 own = GetPlayerID();
    std::erase_if(list, [own](int32 hid) { return !IsAttackableBy(Usable(hid), own); });
}

void CAIShipGroupManager::CollectAllTargets(std::vector<int32>& list) const
{
    CollectShipTargets(list, false);
    const int32 own = GetPlayerID();
    bool anyEnemy = false;
    // The loop only finds out whether there is at least one active enemy outside the two excluded
    // nations, and stops at the first. Without one, the building searches are skipped.
    for (int32 other = 0; other < kPlayerSlots && !anyEnemy; ++other) {
        const CPlayer* enemy = Player(other);
        anyEnemy = other != own && enemy && enemy->IsActive() && TreatyStatus(other, own) < 2 &&
                   enemy->m_NationID != kNationNoTargets && enemy->m_NationID != kNationOutlaws;
    }
    if (anyEnemy)
        for (const int32 type : {kBuildingTradingPost, kBuildingShipyard, kBuildingRepair})
            CollectEnemyObjects(own, type, list);
    RemoveUnattackable(list);
}

int32 CAIShipGroupManager::FindWeakestTarget(int64 radius) const
{
    std::vector<int32> list;
    CollectShipTargets(list, false);
    int32 best = 0;
    int32 lowest = INT_MAX;
    for (const int32 hid : list) {
        const int32 strength = GetEnemyStrengthAt(hid, radius);
        // The test for 0 takes the first target whatever its strength; after that a target must be
        // strictly weaker, so the earlier one wins a tie. The result is 0 only if there were no
        // targets.
        if (best == 0 || strength < lowest) {
            best = hid;
            lowest = strength;
        }
    }
    return best;
}

int32 CAIShipGroupManager::FindWeakestTargetNear() const
{
    return FindWeakestTarget(kNearRadius);
}

int32 CAIShipGroupManager::FindStrongestTarget(int64 radius) const
{
    std::vector<int32> list;
    CollectAllTargets(list);
    int32 best = 0;
    int32 highest = 0;
    for (const int32 hid : list) {
        const int32 strength = GetEnemyStrengthAt(hid, radius);
        // The search starts from 0 and needs more than that, so a target with no enemy strength
        // around it is never chosen. A result of 0 can therefore mean undefended targets as well
        // as an empty list, unlike in FindWeakestTarget.
        if (strength > highest) {
            best = hid;
            highest = strength;
        }
    }
    return best;
}

int32 CAIShipGroupManager::FindStrongestTargetNear() const
{
    return FindStrongestTarget(kNearRadius);
}

int32 CAIShipGroupManager::FindWeakestTreatyTarget() const
{
    const int32 own = GetPlayerID();
    std::vector<int32> list;
    for (int32 other = 0; other < kPlayerSlots; ++other) {
        const CPlayer* partner = Player(other);
        // Turns the usual filter round: only active players with a treaty status above 1 are
        // looked at, where the other searches want a status below 2.
        if (other == own || !partner || !partner->IsActive() || TreatyStatus(other, own) <= 1)
            continue;
        list.insert(list.end(), partner->m_Ships.begin(), partner->m_Ships.end());
        for (const int32 type : {kBuildingTradingPost, kBuildingShipyard, kBuildingRepair})
            CollectOwnObjects(other, type, list);
    }
    RemoveUnattackable(list);
    int32 best = 0;
    int32 lowest = INT_MAX;
    for (const int32 hid : list) {
        const int32 strength = GetEnemyStrengthAt(hid, kNearRadius);
        if (best == 0 || strength < lowest) {
            best = hid;
            lowest = strength;
        }
    }
    return best;
}

// Works in three steps: a base value from what the object is, a replacement for a ship that
// attacks one of our objects or escorts, and an adjustment for a building on an island of ours.
// Without a profile or a living object the result is 0.
int32 CAIShipGroupManager::GetTargetPriority(int32 hid) const
{
    const CProfileDataShipFight* fight = GetShipFightProfile();
    const CHandle* object = Living(hid);
    if (!fight || !object)
        return 0;
    const CPropertyDataContainer* asset = object->GetPropertyData();
    const int32 buildingType = object->GetBuildingType();
    const bool isBuilding = object->GetProperty(PROPERTYTYPE_BUILDING) != nullptr;
    int32 kind = -1;
    // The first match wins, so the order matters: a ship with both combat data and cargo slots is
    // rated as a warship, and a trading post is never rated as a plain building.
    if (buildingType == kBuildingTradingPost)
        kind = TARGET_KONTOR;
    else if (asset && asset->GetShipCombat())
        kind = TARGET_WARSHIP;
    else if (IsTradingShip(object))
        kind = TARGET_TRADINGSHIP;
    else if (IsTowerOf(object))
        kind = TARGET_TOWER;
    else if (buildingType == kBuildingFort)
        kind = TARGET_FORT;
    else if (buildingType == kBuildingRepair)
        kind = TARGET_SHIPREPAIR;
    else if (isBuilding)
        kind = TARGET_BUILDING;
    else if (asset && asset->GetShip() && asset->GetArmy())
        kind = TARGET_TRANSPORTSHIP;
    int32 result = kind >= 0 ? fight->GetTargetPriority(kind) : 0;
    // What a ship aims at outweighs what it is: if its target belongs to this player, the value is
    // replaced, not added to. When the target is neither warship, trading ship nor building, the
    // base value stays.
    if (const CPropertyShipCombat* combat = Combat(object)) {
        const CHandle* aimed = Living(combat->m_TargetHID);
        if (aimed && aimed->m_PlayerID == GetPlayerID()) {
            const CPropertyDataContainer* aimedAsset = aimed->GetPropertyData();
            if (aimedAsset && aimedAsset->GetShipCombat())
                result = fight->GetTargetPriority(TARGET_SHIPATTACKINGWARSHIP);
            else if (IsTradingShip(aimed))
                result = fight->GetTargetPriority(TARGET_SHIPATTACKINGTRADINGSHIP);
            else if (aimed->GetProperty(PROPERTYTYPE_BUILDING))
                result = fight->GetTargetPriority(TARGET_SHIPATTACKINGBUILDING);
        } else if (const auto* ship = static_cast<const CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP));
                   ship && ship->IsEscorting()) {
            // Reached only when the ship is not aiming at one of our objects, so an escort that
            // attacks us is rated as an attacker.
            result = fight->GetTargetPriority(TARGET_ESCORTSHIP);
        }
    }
    if (isBuilding) {
        CWorldManager* world = World();
        const int32 island = object->GetIslandID();
        const CIsland* gameIsland = world ? world->GetIsland(island) : nullptr;
        const bool fort = buildingType == kBuildingFort;
        // A fort gets the island value in place of its own, while other buildings get it on top: a
        // base of 5 and an island value of 3 give 8. The main island is tested first, so a
        // building there does not also receive the value for settled islands.
        if (world && island == world->GetPlayerMainIsland(GetPlayerID()))
            result = fort ? fight->GetTargetPriority(TARGET_FORTONMAINISLAND)
                          : result + fight->GetTargetPriority(TARGET_BUILDINGONMAINISLAND);
        else if (gameIsland && gameIsland->IsSettledBy(GetPlayerID()))
            result = fort ? fight->GetTargetPriority(TARGET_FORTONPLAYERISLAND)
                          : result + fight->GetTargetPriority(TARGET_BUILDINGONPLAYERISLAND);
    }
    return result;
}

// Contains the numbers of IsAttackTask (1, 2) and IsGuardTask (3, 10, 29) plus 14, 15 and 23. A
// number added to one of those two lists belongs here too if they are to remain subsets.
bool CAIShipGroupManager::IsMilitaryTask(int32 task)
{
    return task == 1 || task == 2 || task == 3 || task == 10 || task == 14 || task == 15 || task == 23 || task == 29;
}

bool CAIShipGroupManager::IsAttackTask(int32 task)
{
    return task == 1 || task == 2;
}

bool CAIShipGroupManager::IsGuardTask(int32 task)
{
    return task == 3 || task == 10 || task == 29;
}

bool CAIShipGroupManager::IsTradeTask(int32 task)
{
    return task == 4 || task == 5 || task == 22 || task == 24 || task == 25;
}

// --- The per-second step --------------------------------------------------------------------

void CAIShipGroupManager::DoGameTick()
{
    if (const CProfileDataShipFight* fight = GetShipFightProfile()) {
        const int32 now = Now();
        // Runs before the search, so a target whose block has just ended can be chosen in the same
        // tick.
        RemoveExpiredBlockedTargets();
        if (now >= m_NextAttackTime) {
            SearchNewTarget();
            // The next run is counted from now, not from the time it was due, so missed runs are
            // not made up. With an interval of 60000, a run at 100500 sets the next one to 160500.
            m_NextAttackTime = now + fight->GetShipAttackIntervall();
        }
        if (fight->GetUseShipPatrol() && now >= m_NextPatrolTime) {
            PlanPatrols();
            m_NextPatrolTime = now + fight->GetShipPatrolIntervall();
        }
        if (now >= m_NextRepairTime) {
            PlanRepairs();
            m_NextRepairTime = now + fight->GetShipRepairIntervall();
        }
    }
    // Groups are stepped even without a fight profile. Coming after the planners, this also gives
    // a group formed in this tick its first step at once.
    for (auto& [id, group] : m_ShipGroups)
        group.DoGameTick();
}

void CAIShipGroupManager::SearchNewTarget()
{
    const CProfileDataShipFight* fight = GetShipFightProfile();
    if (!fight || !m_Owner)
        return;
    CAITransportManager& transport = m_Owner->m_TransportManager;
    const int32 own = GetPlayerID();
    const int32 attacking = transport.CountAttackingShips();
    const int32 warships = transport.CountWarships();
    // The number of ships that may still join an attack. With 20 warships, a limit of 50 percent
    // and 4 already attacking, it is 10 - 4 = 6. It can be negative, and then the loop below does
    // not run.
    int32 budget = warships * fight->GetMaxOffensiveShipPercentage() / 100 - attacking;
    std::vector<int32> ships;
    transport.CollectFreeShips(ships, SHIPTASK_ATTACKSHIP, 0);
    std::vector<int32> targets;
    if (fight->GetHuntShips())
        CollectShipTargets(targets, true);
    if (fight->GetDestroyKontors())
        CollectEnemyObjects(own, kBuildingTradingPost, targets);
    // Adds the forts or the towers of active enemies in the first eight player slots. The treaty
    // is only asked for when our own ID is at most 29.
    const auto addMilitary = [&](bool forts) {
        for (int32 other = 0; other < 8; ++other) {
            const CPlayer* enemy = Player(other);
            if (other == own || !enemy || !enemy->IsActive() || (own <= 29 && TreatyStatus(other, own) >= 2))
                continue;
            const std::vector<int32>& list = forts ? enemy->m_Forts : enemy->m_Towers;
            targets.insert(targets.end(), list.begin(), list.end());
        }
    };
    if (fight->GetDestroyForts())
        addMilitary(true);
    if (fight->GetDestroyShipYards()) {
        CollectEnemyObjects(own, kBuildingShipyard, targets);
        CollectEnemyObjects(own, kBuildingRepair, targets);
    }
    if (fight->GetDestroyTowers())
        addMilitary(false);
    // Harbour buildings are a last resort: they are added only when the settings above produced
    // nothing. The test comes before the two filters below, so a list that those filters empty
    // does not bring them in.
    if (fight->GetDestroyHarbourBuildings() && targets.empty()) {
        CollectEnemyObjects(own, 18, targets);
        CollectEnemyObjects(own, 17, targets);
    }
    // Covers the whole list, so buildings that another group is attacking go too, as do ships
    // brought back by the second try in CollectShipTargets.
    RemoveTargetsOfGroups(targets);
    RemoveUnattackable(targets);
    const bool strongestFirst = fight->GetShipsAttackStrongestTargetFirst();
    // Each pass forms one group for one target. Ships and targets used are taken off their lists,
    // so the loop ends when either list or the budget runs out, or when no target is within reach
    // of the remaining force.
    while (!ships.empty() && !targets.empty() && budget > 0) {
        const int32 available = GetShipListStrength(ships);
        int32 bestIndex = -1;
        int32 bestPriority = 0;
        // Starts at the worst possible value for the chosen direction, so that the first target
        // that passes the checks beats it.
        int32 bestStrength = strongestFirst ? INT_MIN : INT_MAX;
        for (size_t i = 0; i < targets.size(); ++i) {
            if (!IsAttackableBy(Usable(targets[i]), own))
                continue;
            const int32 guard = GetEnemyStrengthAt(targets[i], fight->GetShipDangerRadius());
            // Skips targets that the remaining ships together could not beat with the wanted
            // margin: a guard of 200 at 150 percent asks for 300. The product is formed in 64 bits
            // so that large strengths do not overflow.
            if (available < std::max<int64>(0, static_cast<int64>(guard) * fight->GetShipSecurityPercentage() / 100))
                continue;
            const int32 priority = GetTargetPriority(targets[i]);
            // The best value starts at 0, so a target with a negative priority is never taken,
            // while one with priority 0 still can be.
            if (priority < bestPriority)
                continue;
            bool take = false;
            // Priority decides first and guard strength only between equal priorities. If both are
            // equal, a random number chooses; it is drawn in that case alone, so changing the
            // order of these tests changes the random sequence.
            if (guard == bestStrength)
                take = priority > bestPriority || (priority == bestPriority && NextRandom() % 2 == 0);
            else
                take = priority > bestPriority || (strongestFirst ? guard > bestStrength : guard < bestStrength);
            if (take) {
                bestIndex = static_cast<int32>(i);
                bestPriority = priority;
                bestStrength = guard;
            }
        }
        const int64 needed =
            bestIndex < 0 ? 0 : std::max<int64>(0, static_cast<int64>(fight->GetShipSecurityPercentage()) * bestStrength / 100);
        if (bestIndex < 0 || available < needed)
            return;
        // Adds a reserve to the strength needed: 300 with 20 percent extra gives 360.
        const int64 goal = needed + needed * fight->GetAdditionalShipPercentage() / 100;
        CAIShipGroup& group = CreateGroup();
        const int32 groupId = group.GetGroupID();
        const int32 target = targets[static_cast<size_t>(bestIndex)];
        if (const CHandle* aimed = Living(target)) {
            const CFixedVector3 at = GroundPosition(aimed);
            // Sorts by falling distance, so the loop below takes the ships farthest from the
            // target first. A ship that is gone counts as distance 0 and moves to the end.
            std::sort(ships.begin(), ships.end(), [&at](int32 a, int32 b) {
                const CHandle* first = Living(a);
                const CHandle* second = Living(b);
                const int64 da = first ? first->GetDistanceTo(at) : 0;
                const int64 db = second ? second->GetDistanceTo(at) : 0;
                return da > db;
            });
        }
        int64 sum = 0;
        // Takes at least one ship, even when the goal is 0 because nobody guards the target. With
        // a goal of 360 and ships of 100 each it stops after four. If ships are to be shared, it
        // takes them all. The budget falls with each ship but is tested only between groups, so a
        // group once begun is filled up to its goal.
        do {
            const int32 hid = ships.front();
            transport.SetShipTask(hid, SHIPTASK_ATTACKSHIP, groupId, true);
            ships.erase(ships.begin());
            --budget;
            sum += GetShipStrength(hid);
        } while ((sum < goal || fight->GetShareAttackingShips()) && !ships.empty());
        // The order comes last, once the ships have been assigned, and the group is found by its
        // ID again instead of through the earlier reference.
        if (CAIShipGroup* formed = FindGroup(groupId))
            formed->Attack(target);
        targets.erase(targets.begin() + bestIndex);
    }
}

void CAIShipGroupManager::PlanPatrols()
{
    const CProfileDataShipFight* fight = GetShipFightProfile();
    const CPlayer* player = Player(GetPlayerID());
    if (!player || !fight || !m_Owner)
        return;
    const int32 count = player->CountFreeShips();
    // A single free ship is kept back from patrolling unless the player's nation is
    // kNationNoTargets.
    if (count <= 0 || (count == 1 && player->m_NationID != kNationNoTargets))
        return;
    int32 size = fight->GetShipPatrolSize();
    if (fight->GetShipPatrolSizePercentage() != 0) {
        // With 10 free ships and 30 percent the size is 3, and a fixed size of 2 then caps it at
        // 2. The percentage never gives less than 1. If both settings are 0, the size stays 0,
        // which means no limit below.
        size = std::max(count * fight->GetShipPatrolSizePercentage() / 100, 1);
        if (fight->GetShipPatrolSize() != 0)
            size = std::min(size, fight->GetShipPatrolSize());
    }
    CAITransportManager& transport = m_Owner->m_TransportManager;
    std::vector<int32> free;
    transport.CollectFreeShips(free, SHIPTASK_PATROL, 0);
    for (auto& [id, group] : m_ShipGroups) {
        if (group.GetState() != CAIShipGroup::STATE_PATROL)
            continue;
        // Existing patrols are filled up before a new one is formed, including one that has lost
        // its ships but is still in the patrol state. A group above the size gives a negative
        // number and gets nothing. Without a limit, the first patrol found takes all free ships.
        int32 n = size != 0 ? size - group.GetShipCount() : static_cast<int32>(free.size());
        n = std::min(n, static_cast<int32>(free.size()));
        for (int32 i = 0; i < n; ++i) {
            const int32 hid = free.front();
            free.erase(free.begin());
            transport.SetShipTask(hid, SHIPTASK_PATROL, id, true);
        }
    }
    int32 n = static_cast<int32>(free.size());
    if (size != 0)
        n = std::min(n, size);
    if (n <= 0)
        return;
    // At most one new patrol is formed per run, so ships beyond the size stay free until a later
    // run. Here the state is written before the ships are assigned, not afterwards as in the other
    // orders.
    CAIShipGroup& group = CreateGroup();
    group.Reset();
    group.m_State = CAIShipGroup::STATE_PATROL;
    const int32 groupId = group.GetGroupID();
    for (int32 i = 0; i < n; ++i)
        transport.SetShipTask(free[static_cast<size_t>(i)], SHIPTASK_PATROL, groupId, true);
}

void CAIShipGroupManager::PlanRepairs()
{
    CWorldManager* world = World();
    const int32 own = GetPlayerID();
    if (!world || !m_Owner || own < 0)
        return;
    // Island IDs run from 1 up to and including the count. The search is for the first island with
    // a repair building of our own; without one, no ship is sent.
    for (int32 islandId = 1; islandId <= world->GetIslandCount(); ++islandId) {
        const CIsland* island = world->GetIsland(islandId);
        bool hasRepair = false;
        if (island)
            island->ForEachObject(kBuildingRepair, own, [&](int32) { hasRepair = true; });
        if (!hasRepair)
            continue;
        std::vector<int32> free;
        m_Owner->m_TransportManager.CollectFreeShips(free, SHIPTASK_REPAIR, 0);
        for (const int32 hid : free) {
            // Group 0 is passed because repairs are done ship by ship, without a fleet. The task
            // object is then initialised for the same ship.
            m_Owner->m_TransportManager.SetShipTask(hid, SHIPTASK_REPAIR, 0, true);
            m_Owner->m_ShipTaskManager.GetTask(hid).Init(SHIPTASK_REPAIR, hid);
        }
        // One repair building is enough: the free ships have all been given the task, so further
        // islands need no look.
        return;
    }
}

// --- Orders ---------------------------------------------------------------------------------

int32 CAIShipGroupManager::EscortObject(int32 count, int32 objectHid, int64 radius)
{
    if (!m_Owner)
        return 0;
    // Ships already escorting the object are taken off the request: if 3 are wanted and a group of
    // 2 is there, only 1 more is sent. Repeated calls therefore do not pile up escorts. The return
    // value counts just the ships added now.
    for (const auto& [id, group] : m_ShipGroups)
        if (group.GetEscortHID() == objectHid)
            count -= group.GetShipCount();
    if (count <= 0)
        return 0;
    std::vector<int32> free;
    m_Owner->m_TransportManager.CollectFreeShips(free, SHIPTASK_ESCORT, objectHid);
    const int32 n = std::min(count, static_cast<int32>(free.size()));
    if (n <= 0)
        return 0;
    CAIShipGroup& group = CreateGroup();
    const int32 groupId = group.GetGroupID();
    for (int32 i = 0; i < n; ++i)
        m_Owner->m_TransportManager.SetShipTask(free[static_cast<size_t>(i)], SHIPTASK_ESCORT, groupId, true);
    if (CAIShipGroup* escort = FindGroup(groupId)) {
        // Reset has to come before the fields are written, or it could wipe the new escort order.
        escort->Reset();
        escort->m_State = CAIShipGroup::STATE_ESCORT;
        escort->m_EscortHID = objectHid;
        escort->m_ProtectionRadius = radius;
    }
    return n;
}

void CAIShipGroupManager::StopEscort(int32 objectHid)
{
    // Goes through all groups because one object can have several, one for each EscortObject call
    // that added ships. The HID must not be 0: groups without an escort hold 0 in that field and
    // would be released as well.
    for (auto& [id, group] : m_ShipGroups)
        if (group.GetEscortHID() == objectHid)
            group.ReleaseShips();
}

void CAIShipGroupManager::EscortWithShips(int32 objectHid, const std::vector<int32>& ships, int64 radius)
{
    // The caller names the ships, so neither their number nor earlier escorts of the object are
    // checked, in contrast to EscortObject.
    CAIShipGroup& group = CreateGroup();
    const int32 groupId = group.GetGroupID();
    if (m_Owner)
        for (const int32 hid : ships)
            m_Owner->m_TransportManager.SetShipTask(hid, SHIPTASK_QUEST, groupId, true);
    CAIShipGroup* escort = FindGroup(groupId);
    if (escort && escort->GetOwner()) {
        escort->Reset();
        escort->m_State = CAIShipGroup::STATE_ESCORT;
        escort->m_EscortHID = objectHid;
        escort->m_ProtectionRadius = radius;
    }
}

void CAIShipGroupManager::GuardWithShips(const CFixedVector3& position, const std::vector<int32>& ships, int64 radius)
{
    CAIShipGroup& group = CreateGroup();
    const int32 groupId = group.GetGroupID();
    if (m_Owner)
        for (const int32 hid : ships)
            m_Owner->m_TransportManager.SetShipTask(hid, SHIPTASK_QUEST, groupId, true);
    if (CAIShipGroup* guard = FindGroup(groupId))
        guard->Guard(position, radius);
}

int32 CAIShipGroupManager::GuardWithFreeShips(const CFixedVector3& position, int64 radius)
{
    if (!m_Owner)
        return 0;
    std::vector<int32> free;
    m_Owner->m_TransportManager.CollectFreeShips(free, SHIPTASK_GUARDPOSITION, 0);
    // Tested before CreateGroup, so a call without free ships changes no group. Otherwise all free
    // ships are sent and their number is returned.
    if (free.empty())
        return 0;
    CAIShipGroup& group = CreateGroup();
    const int32 groupId = group.GetGroupID();
    for (const int32 hid : free)
        m_Owner->m_TransportManager.SetShipTask(hid, SHIPTASK_GUARDPOSITION, groupId, true);
    if (CAIShipGroup* guard = FindGroup(groupId))
        guard->Guard(position, radius);
    return static_cast<int32>(free.size());
}

void CAIShipGroupManager::GuardAreaWithShips(const std::vector<int32>& ships, const CZQString& areaName, int64 radius)
{
    CAIShipGroup& group = CreateGroup();
    const int32 groupId = group.GetGroupID();
    // The ships are entered under the campaign task, whereas GuardWithShips uses the quest task.
    // The area is handed on by name.
    if (m_Owner)
        for (const int32 hid : ships)
            m_Owner->m_TransportManager.SetShipTask(hid, SHIPTASK_CAMPAIGN, groupId, true);
    if (CAIShipGroup* guard = FindGroup(groupId))
        guard->GuardArea(areaName, radius);
}

int32 CAIShipGroupManager::KillQuestObjectsWithFreeShips(int32 questId, int32 target)
{
    if (!m_Owner)
        return 0;
    std::vector<int32> free;
    m_Owner->m_TransportManager.CollectFreeShips(free, SHIPTASK_KILLQUESTOBJECTS, 0);
    // Returns before any group is touched, so 0 means that the hunt was not started.
    if (free.empty())
        return 0;
    CAIShipGroup& group = CreateGroup();
    const int32 groupId = group.GetGroupID();
    for (const int32 hid : free)
        m_Owner->m_TransportManager.SetShipTask(hid, SHIPTASK_KILLQUESTOBJECTS, groupId, true);
    if (CAIShipGroup* hunt = FindGroup(groupId))
        hunt->KillQuestObjects(questId, target);
    return static_cast<int32>(free.size());
}

void CAIShipGroupManager::CallForHelp(int32 attackerHid)
{
    const CHandle* attacker = Living(attackerHid);
    const CProfileDataShipFight* fight = GetShipFightProfile();
    const int32 now = Now();
    // Also acts as a brake: until the stored time has passed, further hits do not lead to another
    // search for helpers. A call-for-help range of 0 switches the feature off.
    if (!attacker || !fight || fight->GetCallForHelpRange() == 0 || m_NextCheckHelpTime >= now || !m_Owner)
        return;
    // Set before the helpers are judged, so a call that finds too few ships also has to wait 30
    // seconds.
    m_NextCheckHelpTime = now + 30000;
    std::vector<int32> rescuers;
    m_Owner->m_TransportManager.CollectFreeShips(rescuers, SHIPTASK_CALLFORHELP, 0);
    const CFixedVector3 at = attacker->m_Position;
    std::erase_if(rescuers, [&](int32 hid) {
        const CHandle* ship = Living(hid);
        return ship && Distance(ship->m_Position, at) > fight->GetCallForHelpRange();
    });
    if (rescuers.empty())
        return;
    const int32 enemy = GetEnemyStrength(GetPlayerID(), GroundPosition(attacker), fight->GetCallForHelpRange());
    // The helpers' strength in percent of the enemy's: 150 against 200 gives 75, and the call is
    // dropped if the profile asks for more. With no enemy strength the ratio is fixed at 1000,
    // which also avoids dividing by zero.
    const int64 ratio = enemy < 1 ? 1000 : static_cast<int64>(GetShipListStrength(rescuers)) * 100 / enemy;
    if (ratio < fight->GetCallForHelpMinStrengthPercentage())
        return;
    CAIShipGroup& group = CreateGroup();
    const int32 groupId = group.GetGroupID();
    for (const int32 hid : rescuers)
        m_Owner->m_TransportManager.SetShipTask(hid, SHIPTASK_PATROL, groupId, true);
    if (CAIShipGroup* help = FindGroup(groupId))
        help->Attack(attackerHid);
}

void CAIShipGroupManager::ProtectTradeShips()
{
    const CProfileDataShipFight* fight = GetShipFightProfile();
    if (!fight || !m_Owner || !Player(GetPlayerID()))
        return;
    const int32 now = Now();
    // The ships are collected first and escorted afterwards, because EscortObject sets ship tasks
    // in the same transport manager whose list is being walked here.
    std::vector<int32> attacked;
    for (const AIShipEntry& entry : m_Owner->m_TransportManager.GetShipList()) {
        const CHandle* ship = Living(entry.m_HID);
        if (!ship || !IsTradeTask(entry.m_Task))
            continue;
        const auto* military =
            dynamic_cast<const CPropertyMilitaryObject*>(ship->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
        bool underAttack = military && (!military->m_Attackers.empty() || !military->m_MarchingAttackers.empty() ||
                                        !military->m_DirectAttackers.empty());
        if (!underAttack) {
            const CPropertyHitpoints* hitpoints = Hitpoints(ship);
            const CPropertyDataContainer* asset = ship->GetPropertyData();
            const CPropertyDataHitpoints* data = asset ? asset->GetHitpoints() : nullptr;
            // Without a current attacker, a recent hit still counts. With a delay of 20000 and a
            // hit at 100000, the ship is under attack up to 119999. kNever is ruled out first, as
            // it is a marker and not a time to subtract.
            underAttack = hitpoints && data && hitpoints->m_LastDamageTakenByAttackerTimestamp != CPropertyHitpoints::kNever &&
                          now - hitpoints->m_LastDamageTakenByAttackerTimestamp < data->GetOnDamageRepairDelay();
        }
        if (underAttack)
            attacked.push_back(entry.m_HID);
    }
    // Asks for one escort ship each. A ship that already has one gets no second, since
    // EscortObject takes existing escorts off the request.
    for (const int32 hid : attacked)
        EscortObject(1, hid, 60 * kUnit);
}

void CAIShipGroupManager::OnShipDamaged(int32 attackerHid)
{
    // Lifts the block on the attacker, so the next target search may choose it again even if the
    // call for help sends nobody.
    UnblockTarget(attackerHid);
    CallForHelp(attackerHid);
}

void CAIShipGroupManager::GetDebugText(std::vector<std::string>& lines) const
{
    const CPlayer* player = m_Owner ? Player(GetPlayerID()) : nullptr;
    const CProfileDataContainer* profile = player ? player->GetProfileData() : nullptr;
    const CProfileDataStandard* standard = profile ? profile->GetStandard() : nullptr;
    const CProfileDataShipFight* fight = profile ? profile->GetShipFight() : nullptr;
    if (!standard || !fight)
        return;
    char line[256];
    lines.emplace_back(standard->GetName().GetString());
    CWorldManager* world = World();
    // Strength and priority are shown only for a selected object of another player, at both danger
    // radii, so the numbers can be compared with the choice made in SearchNewTarget.
    if (const CBaseObject* selected = world ? world->GetFirstSelected() : nullptr;
        selected && selected->m_PlayerID != GetPlayerID()) {
        std::snprintf(line, sizeof(line),
                      "SelectedTarget EnemyStrength(DangerRadius/ShipGroupDangerRadius):%d/%d  Priority:%d",
                      GetEnemyStrengthAt(selected->m_ID, fight->GetShipDangerRadius()),
                      GetEnemyStrengthAt(selected->m_ID, fight->GetShipGroupDangerRadius()),
                      GetTargetPriority(selected->m_ID));
        lines.emplace_back(line);
    }
    m_Owner->m_TransportManager.GetDebugText(lines);
    std::snprintf(line, sizeof(line), "WarShipsNeeded : %d (Current : %d)", m_Owner->GetWarShipsNeeded(),
                  player ? player->CountFreeShips() : 0);
    lines.emplace_back(line);
    // Groups without ships are left out; they are merely waiting in the map to be used again.
    for (const auto& [id, group] : m_ShipGroups)
        if (group.GetShipCount() > 0)
            group.GetDebugText(lines);
    lines.emplace_back("-------------------------------------");
    lines.emplace_back("BlockedTargets:");
    const int32 now = Now();
    for (const auto& [hid, end] : m_BlockedTargets) {
        CZQString left;
        left.FormatDuration("EndTime : ", end - now);
        std::snprintf(line, sizeof(line), "HID=%d %s", hid, left.GetString());
        lines.emplace_back(line);
    }
    m_Owner->m_ShipTaskManager.GetDebugText(lines);
    lines.emplace_back("-------------------------------------");
}
