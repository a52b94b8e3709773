#pragma once
// The world look-ups the computer player's fleet parts share: ships and
// targets by HID (looked up again at every use), their properties, sea
// strengths, the game time and the game's random table.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CAIComputer;
class CGameEngine;
class CHandle;
class CPlayer;
class CPropertyDataContainer;
class CPropertyHitpoints;
class CPropertyShipCombat;
class CPropertyWalking;
class CWorldManager;

namespace AIFleet
{

constexpr int32 kPlayerSlots = 30;

// The "ItemType" values the computer player's ships use items by.
enum EItemType : int32 {
    ITEM_SHIPBOOST = 1,
    ITEM_SHIPUPGRADE = 2,
    ITEM_PET = 4,
    ITEM_BOARDERS = 7,
    ITEM_POWDERKEG = 9,
    ITEM_WHITEFLAG = 11,
    ITEM_LETTEROFMARQUE = 12,
    ITEM_EXPERTNAUTICS = 14,
    ITEM_EXPERTMARINE = 15,
    ITEM_EXPERTMARINECORSAIR = 28,
    ITEM_EXPERTNAUTICSCORSAIR = 29,
    ITEM_SHIPCAPACITYUPGRADE = 34,
    ITEM_SHIPREPAIRUPGRADE = 41,
};
constexpr int32 kFullShare = 10000;

CWorldManager* World();
CGameEngine* Game();
// The world's game time in milliseconds; 0 without a world.
int32 Now();
uint32 NextRandom();

// A living object: found, not engine-only (0 and -1 name none).
CHandle* Living(int32 hid);
// A living object that is not being removed (status 4).
CHandle* Usable(int32 hid);
CPlayer* Player(int32 id);

CPropertyShipCombat* Combat(const CHandle* object);
CPropertyWalking* Walking(const CHandle* object);
CPropertyHitpoints* Hitpoints(const CHandle* object);
bool IsMoving(const CHandle* object);

// The "SeaStrength" of the asset's AI infos; 0 without.
int32 AssetSeaStrength(const CPropertyDataContainer* asset);
int32 AssetSeaStrengthOfGuid(int32 guid);
// The sea strength of a living ship (an object with a ship-combat property); else 0.
int32 ShipStrength(int32 hid);

// The three-dimensional distance of two points.
int64 Distance(const CFixedVector3& a, const CFixedVector3& b);
// The ground position (height 0) of an object.
CFixedVector3 GroundPosition(const CHandle* object);

// The player's objects of one building type over all islands, in island order.
void CollectOwnObjects(int32 player, int32 buildingType, std::vector<int32>& hids);
int32 CountOwnObjects(int32 player, int32 buildingType);
// Objects of the type of every other active player whose treaty status seen
// from the player is below PeaceTreaty.
void CollectEnemyObjects(int32 player, int32 buildingType, std::vector<int32>& hids);
// The treaty status of one player toward another; 0 (None) when unknown.
int32 TreatyStatus(int32 from, int32 to);

// Whether the player may attack the target: a living warship of the player
// may attack it under the treaty rules of the ship combat.
bool IsAttackableBy(const CHandle* target, int32 player);
// Whether the object's ship combat is aimed at an object of the player.
bool IsAttackingPlayer(const CHandle* object, int32 player);

// The computer player of a slot; null when it has none.
CAIComputer* ComputerOf(int32 player);

// The global AI debug display switch: the fleets' overlays are drawn only
// while it is on. It never touches the game's state.
bool IsDebugDisplayOn();
void SetDebugDisplay(bool on);
// The fleet text of every active player's computer player, in player order;
// a player without a ship-fight profile adds nothing.
void CollectDebugText(std::vector<std::string>& lines);

} // namespace AIFleet

class CProfileDataBalancing;
namespace AIFleet
{
// The AI profile definitions' balancing group; null before they are read.
const CProfileDataBalancing* Balancing();
} // namespace AIFleet
