#pragma once
// Small lookups the action kinds share: the running engine and world, the
// game time, features, objects and the markers and effects they place.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameObjectProperty.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "Game/UpgradeList.h"
#include "data/FeatureDataContainer.h"

#include <vector>

namespace GameActions
{
CWorldManager* World();
CGameEngine* Engine();
// The world manager's game time in ms; 0 without a world.
int32 Now();
const CFeatureDataContainer* Feature(int32 guid);
// The player 0..29 when it exists, else null.
CPlayer* Player(int32 id);
// The object, when it exists and is not being removed.
CHandle* LivingHandle(int32 hid);
// Whether the local player owns the object.
bool IsLocalOwner(const CHandle* object);
// The fields an action's game message carries; the others keep their defaults.
struct SActionMessage {
    int32 m_Player = -1;
    int32 m_Island = -1;
    int32 m_HID = 0;
    int32 m_GUID = 0;
    int32 m_Partner = -1;
    // The place of the event, and the name, when given.
    const CHandle* m_At = nullptr;
    bool m_WithName = false;
};
// Queues the game message for the local player.
void QueueMessage(int32 textId, const SActionMessage& fields);
// The effect of the feature with both flags set.
CObjectEffect Effect(int32 featureGUID, int32 endTime);
// Info-layer markers: for every player (bits 0 to 29) or for the owner.
void AddMarkerForAll(CHandle* object, int32 type);
void AddMarkerForOwner(CHandle* object, int32 type);
// The ship's m_ShipState bit of that value (a power of two); nothing without a ship property.
void SetShipStateBit(CHandle* ship, int32 value, bool on);
bool HasShipStateBit(const CHandle* ship, int32 value);
// Applies a colour 0xAARRGGBB to the object's mesh.
void ApplyColor(CHandle* object, uint32 argb);
} // namespace GameActions
