/*
 * Turns player numbers and HIDs into objects and answers questions about them for the fleet code.
 * The look-ups build on one another: World leads to Game, Game to Player and ComputerOf, and
 * Living to Usable, ShipStrength and the attack tests. Each link passes a missing result on as
 * null, 0 or false, so callers can chain them without a check in between. The collecting functions
 * append to the caller's list. The only state kept here is the debug display switch.
 */
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"

namespace AIFleet
{

CWorldManager* World()
{
    return CWorldManager::GetWorldManager();
}

CGameEngine* Game()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}

int32 Now()
{
    const CWorldManager* world = World();
    return world ? world->GetGameTime() : 0;
}

uint32 NextRandom()
{
    CGameEngine* game = Game();
    return game ? game->NextRandom() : 0;
}

CHandle* Living(int32 hid)
{
    return hid == 0 || hid == -1 ? nullptr : GetHandleByHID(hid);
}

CHandle* Usable(int32 hid)
{
    CHandle* object = Living(hid);
    return object && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

CPlayer* Player(int32 id)
{
    CGameEngine* game = Game();
    return game && id >= 0 && id < kPlayerSlots ? game->GetPlayer(id) : nullptr;
}

// A dynamic_cast of null gives null, so a null object and an object without the property get the
// same answer. Walking and Hitpoints work the same way.
CPropertyShipCombat* Combat(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyShipCombat*>(object->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) : nullptr;
}

CPropertyWalking* Walking(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}

CPropertyHitpoints* Hitpoints(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyHitpoints*>(object->GetProperty(PROPERTYTYPE_HITPOINTS)) : nullptr;
}

bool IsMoving(const CHandle* object)
{
    const CPropertyWalking* walking = Walking(object);
    return walking && walking->IsMoving();
}

int32 AssetSeaStrength(const CPropertyDataContainer* asset)
{
    const CPropertyDataAIInfos* infos = asset ? asset->GetAIInfos() : nullptr;
    return infos ? infos->GetSeaStrength() : 0;
}

int32 AssetSeaStrengthOfGuid(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return AssetSeaStrength(assets ? assets->FindByGUID(guid) : nullptr);
}

// The combat property decides what counts as a ship: a building whose asset has a sea strength
// still yields 0 here.
int32 ShipStrength(int32 hid)
{
    const CHandle* ship = Living(hid);
    return ship && Combat(ship) ? AssetSeaStrength(ship->GetPropertyData()) : 0;
}

// Height counts. For a distance over the ground, pass points from GroundPosition, which sets the
// height to 0.
int64 Distance(const CFixedVector3& a, const CFixedVector3& b)
{
    return CFixedVector3::Subtract(a, b).Length();
}

CFixedVector3 GroundPosition(const CHandle* object)
{
    return object ? CFixedVector3(object->m_Position.m_x, 0, object->m_Position.m_z) : CFixedVector3();
}

// Appends without clearing, which CollectEnemyObjects needs to gather several players in one list.
// An invalid player or building type leaves the list as it was.
void CollectOwnObjects(int32 player, int32 buildingType, std::vector<int32>& hids)
{
    const CWorldManager* world = World();
    // The building type is checked here, before it reaches the islands' per-category lists.
    if (!world || player < 0 || player >= kPlayerSlots || buildingType < 0 || buildingType >= CIsland::CATEGORY_COUNT)
        return;
    for (const auto& [id, island] : world->GetIslands())
        if (island)
            island->ForEachObject(buildingType, player, [&](int32 hid) { hids.push_back(hid); });
}

int32 CountOwnObjects(int32 player, int32 buildingType)
{
    std::vector<int32> hids;
    CollectOwnObjects(player, buildingType, hids);
    return static_cast<int32>(hids.size());
}

int32 TreatyStatus(int32 from, int32 to)
{
    const CPlayer* player = Player(from);
    // Player() checks the range of "from"; "to" has to be checked here before it is passed on as a
    // slot.
    return player && to >= 0 && to < kPlayerSlots ? player->GetTreatyStatus(to) : 0;
}

void CollectEnemyObjects(int32 player, int32 buildingType, std::vector<int32>& hids)
{
    for (int32 other = 0; other < kPlayerSlots; ++other) {
        const CPlayer* enemy = Player(other);
        // Only the player's own view of the treaty counts, not the other side's. A status of 1
        // keeps the other player in the list, 2 takes him out, and an unknown status reads as 0
        // and so counts as hostile.
        if (other == player || !enemy || !enemy->IsActive() || TreatyStatus(player, other) >= 2)
            continue;
        CollectOwnObjects(other, buildingType, hids);
    }
}

// One warship that may attack is enough. A player without a living warship gets false whatever the
// treaties say.
bool IsAttackableBy(const CHandle* target, int32 player)
{
    const CPlayer* own = Player(player);
    if (!target || !own)
        return false;
    // The ship rules (a ship that may not attack, one that sets treaties
    // aside) are those of the player's warships.
    for (const int32 hid : own->m_Ships)
        if (const CHandle* ship = Living(hid); ship && Combat(ship) && CHandle::CanAttack(hid, target))
            return true;
    return false;
}

bool IsAttackingPlayer(const CHandle* object, int32 player)
{
    const CPropertyShipCombat* combat = Combat(object);
    // The stored target is looked up anew, so a HID that no longer finds an object counts as no
    // target.
    const CHandle* target = combat ? Living(combat->m_TargetHID) : nullptr;
    return target && target->m_PlayerID == player;
}

CAIComputer* ComputerOf(int32 player)
{
    CGameEngine* game = Game();
    CKIControlEngine* ai = game ? game->GetKIControlEngine() : nullptr;
    // The slot is checked here because GetComputerPlayer is called directly, without the range
    // check in Player().
    return ai && player >= 0 && player < kPlayerSlots ? ai->GetComputerPlayer(player) : nullptr;
}

namespace
{
bool s_DebugDisplay = false;
} // namespace

bool IsDebugDisplayOn() { return s_DebugDisplay; }

void SetDebugDisplay(bool on) { s_DebugDisplay = on; }

} // namespace AIFleet

#include "data/ProfileDataContainer.h"
#include "data/ProfileDataQuest.h"
#include "data/ProfileDefinitions.h"

const CProfileDataBalancing* AIFleet::Balancing()
{
    const CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    const CProfileDataContainer* properties = definitions ? definitions->GetPropertyDefinitions() : nullptr;
    return properties ? properties->GetBalancing() : nullptr;
}
