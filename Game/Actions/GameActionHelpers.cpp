/*
 * Gives the game actions short ways to reach the engine, clock, features, players and objects, and
 * to change what the player sees of them. The lookups build on each other, from the world to the
 * engine to the time or a player, and answer null, 0 or false when a link is absent. The functions
 * that change an object or queue a message then do nothing, so callers need no checks of their
 * own.
 */
#include "Game/Actions/GameActionHelpers.h"

#include "Components2/GOP/ObjectProperty.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameMessageQueue.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyShip.h"
#include "data/FeatureDefinitions.h"

namespace GameActions
{
namespace
{
constexpr int32 kAllPlayersMask = 0x3FFFFFFF;
} // namespace

CWorldManager* World() { return CWorldManager::GetWorldManager(); }

CGameEngine* Engine()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}

int32 Now()
{
    const CGameEngine* engine = Engine();
    return engine ? engine->GetGameTime() : 0;
}

// A guid of 0 or less means no feature and gives null without a lookup.
const CFeatureDataContainer* Feature(int32 guid)
{
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    return features && guid > 0 ? features->GetFeature(guid) : nullptr;
}

CPlayer* Player(int32 id)
{
    CGameEngine* engine = Engine();
    return engine && id >= 0 && id <= CHandle::kLastPlayerWithPlayer ? engine->GetPlayer(id) : nullptr;
}

// An object waiting for removal can still be found by its HID, so it is filtered out here and
// treated as gone.
CHandle* LivingHandle(int32 hid)
{
    CHandle* object = GetHandleByHID(hid);
    return object && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

bool IsLocalOwner(const CHandle* object)
{
    const CGameEngine* engine = Engine();
    return engine && object && object->m_PlayerID == engine->m_CurPlayerID;
}

void QueueMessage(int32 textId, const SActionMessage& fields)
{
    CGameEngine* engine = Engine();
    CGameMessageQueue* queue = engine ? engine->GetMessageQueue() : nullptr;
    if (!queue)
        return;
    CGameMessage message;
    message.m_MsgId = textId;
    message.m_playerID = fields.m_Player;
    message.m_islandID = fields.m_Island;
    message.m_HID = fields.m_HID;
    message.m_GUID = fields.m_GUID;
    message.m_treatypartnerID = fields.m_Partner;
    // Position and name both come from m_At, so m_WithName has no effect without it.
    if (fields.m_At) {
        message.m_EventPosition = fields.m_At->m_Position;
        if (fields.m_WithName)
            message.m_customString = fields.m_At->GetHandleName();
    }
    queue->AddMessage(message);
}

CObjectEffect Effect(int32 featureGUID, int32 endTime) { return {featureGUID, endTime, true, true}; }

void AddMarkerForAll(CHandle* object, int32 type)
{
    if (!object)
        return;
    InfoLayerData info;
    info.m_Type = type;
    info.m_ShowToPlayerID = kAllPlayersMask;
    object->AddInfo(info, false);
}

void AddMarkerForOwner(CHandle* object, int32 type)
{
    if (!object)
        return;
    InfoLayerData info;
    info.m_Type = type;
    object->AddInfo(info, true);
}

namespace
{
// Gives the position of the highest set bit by counting shifts until 1 is left: 8 becomes 4, 2, 1
// and gives 3. Values of 1 or less give 0.
int32 BitIndex(int32 value)
{
    int32 index = 0;
    while (value > 1 && index < 31) {
        value >>= 1;
        ++index;
    }
    return index;
}
} // namespace

void SetShipStateBit(CHandle* ship, int32 value, bool on)
{
    auto* property = ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    // Callers pass the bit's value, not its number: 8 addresses bit 3. A bit beyond kShipStateBits
    // is ignored.
    const int32 index = BitIndex(value);
    if (property && index < CPropertyShip::kShipStateBits)
        property->m_ShipState.set(static_cast<size_t>(index), on);
}

bool HasShipStateBit(const CHandle* ship, int32 value)
{
    const auto* property = ship ? dynamic_cast<const CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    const int32 index = BitIndex(value);
    return property && index < CPropertyShip::kShipStateBits && property->m_ShipState.test(static_cast<size_t>(index));
}

void ApplyColor(CHandle* object, uint32 argb)
{
    auto* mesh = object ? dynamic_cast<CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
    if (!mesh)
        return;
    // Reorders from ARGB to red, green, blue, alpha and scales each byte to 0 to 1: 0x80FF0000
    // gives 1, 0, 0 and about 0.5.
    const float colour[4] = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                             static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
    mesh->SetPlayerColour(colour);
}
} // namespace GameActions
