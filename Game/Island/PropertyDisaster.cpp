/*
 * Announces a disaster when it is made and released, feeds its shape to the render side and plays
 * sound and music near the camera. Create and OnRelease mirror each other: a twister gains or
 * loses a minimap marker and has fixed texts, while a storm picks its text by who has objects on
 * the island below. Records start in MakeMessage, get island and player filled in, and leave
 * through Post. The radius and density fields are shared by scripts, the savegame and
 * UpdateStormRender, so a change to either must be followed by that call to become visible.
 */
#include "Game/Island/PropertyDisaster.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Island/Island.h"
#include "Game/SharedRecords.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/InOut.h"
#include "menus/MiniMapWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32 kSoundChannel = 30;
// Replaces the type 2 that MakeMessage sets when a twister enters the local player's territory.
constexpr int32 kMoveMessageType = 3;

// The texts by disaster type: appearance with the local player's, another
// player's or nobody's objects on the island; the end with another player's
// or nobody's.
struct SDisasterTexts {
    int32 m_Local;
    int32 m_Other;
    int32 m_Nobody;
    int32 m_EndOther;
    int32 m_EndNobody;
};
// The twister texts stand outside the table because they don't depend on who has objects on an
// island.
constexpr int32 kTwisterAppears = 301013;
constexpr int32 kTwisterEnds = 301015;
constexpr int32 kTwisterInTerritory = 301014;
constexpr SDisasterTexts kThunderstormTexts {301007, 301008, 301023, 301009, 301025};
constexpr SDisasterTexts kSandstormTexts {301010, 301011, 301024, 301012, 301026};

CWorldManager* World() { return CWorldManager::GetWorldManager(); }

CGameEngine* Engine()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}

// Gives -1 without an engine, so a caller must test the range before using the result as a player
// index.
int32 LocalPlayer()
{
    CGameEngine* engine = Engine();
    return engine ? engine->m_CurPlayerID : -1;
}

CALObjectPoolManager* Layer()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CALImplementation* layer = manager ? manager->GetGameInterface() : nullptr;
    return CALImplementation::GetObjectPoolManager(layer);
}

CMiniMapWrapper* MiniMap()
{
    CGameEngine* engine = Engine();
    return engine ? engine->GetMiniMap() : nullptr;
}
} // namespace

const CPropertyDataDisaster* CPropertyDisaster::GetData() const
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    return asset ? asset->GetDisaster() : nullptr;
}

int32 CPropertyDisaster::GetDisasterType() const
{
    const CPropertyDataDisaster* data = GetData();
    return data ? data->GetDisasterType() : -1;
}

// Reads m_Owner without a test, so callers check it first. The island and player stay at their
// defaults until the caller fills them in.
CGameMessage CPropertyDisaster::MakeMessage(int32 textId) const
{
    CGameMessage message;
    message.m_MsgId = textId;
    message.m_type = 2;
    message.m_EventPosition = m_Owner->m_Position;
    message.m_HID = m_Owner->m_ID;
    return message;
}

// A missing world or owner also gives 0, so callers handle those cases just like open sea.
int32 CPropertyDisaster::IslandUnderOwner() const
{
    CWorldManager* world = World();
    return world && m_Owner ? world->GetIslandIDAtPosition(m_Owner->m_Position) : 0;
}

// Counts upward, so the lowest player number wins: with objects of players 2 and 5 the answer is
// 2. A null island ends the loop at once and gives -1.
int32 CPropertyDisaster::FirstPlayerWithObjects(int32 islandId)
{
    CWorldManager* world = World();
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    for (int32 player = 0; island && player < CIsland::RESIDENT_PLAYER_COUNT; ++player)
        if (island->CountObjects(player) > 0)
            return player;
    return -1;
}

void CPropertyDisaster::Post(const CGameMessage& message, bool storm) const
{
    CWorldManager* world = World();
    CGameEngine* engine = Engine();
    CGameMessageQueue* queue = engine ? engine->GetMessageQueue() : nullptr;
    if (!queue || !world)
        return;
    // The shift by 12 turns a 20.12 coordinate into a whole tile: raw 43008 is 10.5 and gives tile
    // 10. Twister messages pass false for storm and skip this test.
    if (storm && !world->IsTileDiscovered(static_cast<int32>(m_Owner->m_Position.m_x >> 12),
                                          static_cast<int32>(m_Owner->m_Position.m_z >> 12)))
        return;
    queue->AddMessage(message);
}

void CPropertyDisaster::Create(int32 mode)
{
    const CPropertyDataDisaster* data = GetData();
    if (!data || !m_Owner)
        return;
    // Only the message depends on this flag. A twister from a savegame still gets its minimap
    // marker below.
    const bool post = mode != PROPERTYCREATE_SAVEGAME && data->GetSendMessages();
    const int32 type = data->GetDisasterType();
    if (type == TYPE_TWISTER) {
        if (CMiniMapWrapper* minimap = MiniMap())
            minimap->AddDisaster(m_Owner->m_ID);
        if (post)
            Post(MakeMessage(kTwisterAppears), false);
        return;
    }
    // Other types get neither radius nor message. The balancing radius is in whole units and is
    // stored as 20.12, so 20 becomes 20 * 4096 = 81920. It is set before the island test, so a
    // storm that appears over the sea has its radius too.
    if (type != TYPE_THUNDERSTORM && type != TYPE_SANDSTORM)
        return;
    // A loaded storm keeps the radius it was saved with, which a script may have set.
    if (mode != PROPERTYCREATE_SAVEGAME && g_pBalancing)
        m_Radius = static_cast<int64>(type == TYPE_THUNDERSTORM ? g_pBalancing->GetThunderstorm()->m_Radius
                                                                : g_pBalancing->GetSandstorm()->m_Radius)
                   << 12;
    const SDisasterTexts& texts = type == TYPE_THUNDERSTORM ? kThunderstormTexts : kSandstormTexts;
    const int32 islandId = IslandUnderOwner();
    CWorldManager* world = World();
    const CIsland* island = world && islandId != 0 ? world->GetIsland(islandId) : nullptr;
    if (!island)
        return;
    // Starts with the text for an island without any player's objects; the branches below replace
    // it when they find an owner.
    CGameMessage message = MakeMessage(texts.m_Nobody);
    message.m_islandID = islandId;
    const int32 local = LocalPlayer();
    // The range test keeps the -1 of LocalPlayer away from CountObjects. The local player goes
    // first even if a lower number also has objects: with local player 3 and objects of players 1
    // and 3, the record gets m_Local and player 3; with objects of player 1 only, it gets m_Other
    // and player 1.
    if (local >= 0 && local < CIsland::PLAYER_COUNT && island->CountObjects(local) > 0) {
        message.m_MsgId = texts.m_Local;
        message.m_playerID = local;
    } else if (const int32 other = FirstPlayerWithObjects(islandId); other >= 0) {
        message.m_MsgId = texts.m_Other;
        message.m_playerID = other;
    }
    if (post)
        Post(message, true);
}

void CPropertyDisaster::OnRelease()
{
    const CPropertyDataDisaster* data = GetData();
    if (!data || !m_Owner)
        return;
    const int32 type = data->GetDisasterType();
    if (type == TYPE_TWISTER) {
        // The marker goes whether or not the asset sends messages, matching how Create adds it.
        if (CMiniMapWrapper* minimap = MiniMap())
            minimap->RemoveDisaster(m_Owner->m_ID);
        if (data->GetSendMessages())
            Post(MakeMessage(kTwisterEnds), false);
        return;
    }
    if (type != TYPE_THUNDERSTORM && type != TYPE_SANDSTORM)
        return;
    const SDisasterTexts& texts = type == TYPE_THUNDERSTORM ? kThunderstormTexts : kSandstormTexts;
    const int32 islandId = IslandUnderOwner();
    CWorldManager* world = World();
    // The island is looked up again at the storm's present position, which may differ from where
    // it appeared. Over the sea there is no end notice.
    if (islandId == 0 || !world || !world->GetIsland(islandId))
        return;
    CGameMessage message = MakeMessage(texts.m_EndNobody);
    message.m_islandID = islandId;
    if (const int32 other = FirstPlayerWithObjects(islandId); other >= 0) {
        message.m_MsgId = texts.m_EndOther;
        message.m_playerID = other;
    }
    if (data->GetSendMessages())
        Post(message, true);
}

// On a savegame load the refresh comes from Serialize instead, once the saved radius and density
// have been read.
void CPropertyDisaster::Notify(int32 mode)
{
    if (mode != PROPERTYCREATE_SAVEGAME)
        UpdateStormRender();
}

// Without a mesh or render layer nothing is sent, but the fields keep their values and the next
// call sends them. A twister is left out because its render object takes a different block of the
// same kind, built in CallFunction.
void CPropertyDisaster::UpdateStormRender()
{
    const CPropertyDataDisaster* data = GetData();
    const auto* mesh = m_Owner ? static_cast<const CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
    CALObjectPoolManager* layer = Layer();
    if (!data || !mesh || !layer || data->GetDisasterType() == TYPE_TWISTER)
        return;
    // Layout: three position floats, then the radius, then the density. The order and the size of
    // the block are what the receiver gets, so they must not change on this side alone.
    float block[5];
    m_Owner->m_Position.ToFloat(block);
    block[3] = static_cast<float>(m_Radius) / 4096.0f;
    // Percent becomes a share from 0 to 1: 50 gives 0.5, 150 gives 1 and -10 gives 0. The stored
    // Density itself isn't clamped.
    block[4] = std::clamp(static_cast<float>(Density) * 0.01f, 0.0f, 1.0f);
    layer->SendObjectData(mesh->GetRenderObjectID(), kRenderParameterKind, block, sizeof(block));
}

void CPropertyDisaster::MoveDisaster(int64 x, int64 z)
{
    if (!m_Owner)
        return;
    // Must come first: the island and territory look-ups below read the owner's new position.
    m_Owner->SetPosition(CFixedVector3(x, m_Owner->m_Position.m_y, z));
    const CPropertyDataDisaster* data = GetData();
    CWorldManager* world = World();
    const int32 islandId = IslandUnderOwner();
    const int32 local = LocalPlayer();
    // These tests hold back only the warning; the move has already happened. Nothing here
    // remembers an earlier warning, so each move that passes them posts again.
    if (!data || !world || islandId == 0 || !data->GetSendMessages() || data->GetDisasterType() != TYPE_TWISTER ||
        world->GetTerritoryOwnerAt(m_Owner->m_Position, 0) != local)
        return;
    CGameMessage message = MakeMessage(kTwisterInTerritory);
    message.m_type = kMoveMessageType;
    message.m_islandID = islandId;
    message.m_playerID = local;
    Post(message, false);
}

void CPropertyDisaster::RefreshVisuals()
{
    const CPropertyDataDisaster* data = GetData();
    const CALCameraHandle* camera = CALImplementation::GetCameraHandle(CGOPManager::GetInstanceGameInterface());
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!data || !camera || !manager || !g_pBalancing || !m_Owner)
        return;
    float eye[3];
    camera->GetPosition(eye);
    const D3DXVECTOR3 position = m_Owner->GetRenderPosition();
    const float dx = eye[0] - position.x;
    const float dy = eye[1] - position.y;
    const float dz = eye[2] - position.z;
    // Straight-line distance including height, so a camera high above the disaster can be out of
    // range too. The limit is 20.12: raw 409600 means 100 units, and at exactly 100 nothing plays.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) >= static_cast<float>(data->GetAmbientDistance()) / 4096.0f)
        return;
    const SBalancingEventAmbients* ambients = g_pBalancing->GetEventAmbients();
    const int32 type = data->GetDisasterType();
    // Any type that is neither twister nor thunderstorm falls through to the sandstorm values,
    // here and for the music.
    const int32 ambient = type == TYPE_TWISTER        ? ambients->m_AmbientTwster
                          : type == TYPE_THUNDERSTORM ? ambients->m_AmbientThunderstorm
                                                      : ambients->m_AmbientSandstorm;
    manager->PlayAssetAmbientSound(ambient, &position.x);
    const int32 music = type == TYPE_TWISTER        ? CGOPManager::MUSIC_TWISTER
                        : type == TYPE_THUNDERSTORM ? CGOPManager::MUSIC_THUNDERSTORM
                                                    : CGOPManager::MUSIC_SANDSTORM;
    manager->RequestMusic(music, 1, g_pBalancing->GetMusicLists()->m_EventMusicChangeTime);
    manager->RequestAmbientSound(m_Owner->m_ID, kSoundChannel, data->GetDisasterSound(), &position.x);
}

bool CPropertyDisaster::Serialize(CInOut& ar, bool /*savegame*/)
{
    ar.SerializeInt64("m_Radius", m_Radius, CInOut::OPTIONAL);
    ar.SerializeInt("Density", Density, CInOut::OPTIONAL);
    // Runs after both fields are read, so the render side gets the loaded values; writing a
    // savegame sends nothing.
    if (ar.IsReading())
        UpdateStormRender();
    return true;
}

// Returns true for a function it handled. An unknown id returns false before anything is popped,
// leaving the stack as it was.
bool CPropertyDisaster::CallFunction(CKIModule* /*module*/, int32 functionId, CScriptStack& stack, int32 /*argumentCount*/,
                                     int32* /*result*/)
{
    // Arguments are popped from the top: the last one first.
    switch (functionId) {
    case FN_SET_DENSITY:
        Density = PopScriptValue(stack);
        UpdateStormRender();
        return true;
    // Takes four arguments and uses only the last. The other three must still be popped, and this
    // happens before the type test, so the stack ends up the same for a storm.
    case FN_TWISTER_PARAMETER: {
        const int32 value = PopScriptValue(stack);
        for (int32 i = 0; i < 3; ++i)
            PopScriptValue(stack);
        const auto* mesh = m_Owner ? static_cast<const CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
        CALObjectPoolManager* layer = Layer();
        if (GetDisasterType() == TYPE_TWISTER && mesh && layer) {
            // Bytes 0 to 11 hold the position floats and bytes 12 to 15 the script value as a raw
            // integer, not converted to float.
            uint8 block[16];
            float position[3];
            m_Owner->m_Position.ToFloat(position);
            std::memcpy(block, position, sizeof(position));
            std::memcpy(block + sizeof(position), &value, sizeof(value));
            layer->SendObjectData(mesh->GetRenderObjectID(), kRenderParameterKind, block, sizeof(block));
        }
        return true;
    }
    case FN_MOVE: {
        // The last argument is dropped; z then comes off before x. Both are raw 20.12, so 8192
        // means coordinate 2.
        PopScriptValue(stack);
        const int32 z = PopScriptValue(stack);
        const int32 x = PopScriptValue(stack);
        MoveDisaster(x, z);
        return true;
    }
    case FN_SET_RADIUS:
        // The script gives the radius already in 20.12, unlike the balancing value in Create: 20
        // units are passed as 81920.
        m_Radius = PopScriptValue(stack);
        UpdateStormRender();
        return true;
    default:
        return false;
    }
}
