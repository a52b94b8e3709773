/*
 * Puts flotsam and wreck parts on the water: a bounded random search picks a spot, then the world
 * manager creates an object there for the world player. The functions that make flotsam or wreck
 * parts call FindFreeSpawnPosition first and create nothing where it fails. Flotsam comes from
 * SpawnHandle, is loaded through its transport property and is then reported by AnnounceDrop.
 * Nothing is kept between calls, but every search advances the engine's shared random sequence, so
 * adding, removing or reordering a draw shifts the draws that follow.
 */
#include "Game/Island/PropertyObjectSpawner.h"

#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyData.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/QuestDataQuest.h"
#include "engine/base/FixedPoint.h"
#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/PlanarGeometry.h"

#include <cstdlib>

namespace
{
// One whole unit in 20.12 fixed point; a radius of 5 * kOne is 20480.
constexpr int64 kOne = 4096;
constexpr int64 kSearchStart = 2 * kOne;
// 0.1 of a unit.
constexpr int64 kSearchStep = 409;
constexpr int64 kFlotsamRadius = 5 * kOne;
constexpr int64 kWreckRadius = 6 * kOne;
constexpr int32 kFlotsamMode = 2;
constexpr int32 kDropMode = 4;
constexpr int32 kWaterLayer = 1;
constexpr int32 kQuestItemInfo = 56;
constexpr int32 kStatDroppedByGUID = 86;
constexpr int32 kStatDropped = 87;
constexpr int32 kWreckVariationDraws = 7;
constexpr int32 kStatusRemovalPending = 4;

CWorldManager* World() { return CWorldManager::GetWorldManager(); }

CGameEngine* Engine()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}

// Gives 0 without an engine. Each call uses up a value of the shared sequence, so the number and
// order of calls matter.
int32 NextRandom()
{
    CGameEngine* engine = Engine();
    return engine ? static_cast<int32>(engine->NextRandom()) : 0;
}

CPropertyTransport* TransportOf(CHandle* object)
{
    return object ? dynamic_cast<CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
}

// 0 stands for missing balancing data; the position search then skips its query for wreck parts.
int32 WreckPartsGUID() { return g_pBalancing ? g_pBalancing->GetSpecialGUIDs()->m_ShipWreckParts : 0; }

// What follows a drop of an item: the trigger engine's note, the message of
// a dropping item and the info of a quest item.
void AnnounceDrop(CHandle& flotsam, int32 item, int32 player, int32 questId)
{
    // The trigger engine is told even when the item has no data; the message and the quest info
    // below both need that data.
    if (CTriggerEngine* triggers = CTriggerEngine::GetInstance())
        triggers->AddNewFlotsam(player, item);
    const CFeatureDataItem* data = CPropertyItemContainer::FindItem(item);
    if (data && data->GetItemDroppedMessage() != 0)
        if (CGameMessageQueue* queue = Engine() ? Engine()->GetMessageQueue() : nullptr) {
            CGameMessage message;
            message.m_HID = flotsam.m_ID;
            message.m_GUID = item;
            queue->AddMessage(message);
        }
    if (data && data->IsQuestItem())
        if (auto* info = dynamic_cast<CPropertyInfoLayer*>(flotsam.GetProperty(PROPERTYTYPE_INFOLAYER))) {
            // The quest's own "ItemInfo" when its instance names one, else the default info.
            CQuestManager* quests = World() ? World()->GetQuestManager() : nullptr;
            const CQuestInstance* instance =
                quests && questId != 0 ? quests->GetQuestPoolList().FindQuestInstance(questId) : nullptr;
            const CQuestDataQuest* quest = instance ? instance->GetQuestGroup() : nullptr;
            info->AddInfoForAllPlayers(quest && quest->GetItemInfo() != 0 ? quest->GetItemInfo() : kQuestItemInfo,
                                       questId);
        }
}
} // namespace

CHandle* CPropertyObjectSpawner::SpawnHandle(int32 direction, int32 guid, const CFixedVector3& position)
{
    CWorldManager* world = World();
    // Nothing is made while the whole world goes.
    if (!world || world->IsReleasingAll())
        return nullptr;
    // The shift turns whole degrees into 20.12, so 90 becomes 368640.
    const int32 hid = world->CreateObjectHID("Game/Island/PropertyObjectSpawner", 0, "CPropertyObjectSpawner::SpawnHandle",
                                             kWorldPlayer, &position, static_cast<int64>(direction) << 12, guid, 0, 0);
    if (hid == -1 || hid == 0)
        return nullptr;
    CHandle* object = GetHandleByHID(hid, world);
    return object && object->m_Status != kStatusRemovalPending ? object : nullptr;
}

// Both kinds of mode need ground below height 0. The coast mode then only asks for land close by,
// while a positive mode asks for passable water all around and a place inside the world's corners.
bool CPropertyObjectSpawner::IsSpawnPositionFree(const CFixedVector3& position, int32 mode)
{
    CWorldManager* world = World();
    const CGRIDManager* grid = world ? world->GetGRIDManager() : nullptr;
    if (!grid || grid->GetHeightAt(position, false, true) >= 0)
        return false;
    const POINT tile = PositionToTile(position);
    if (mode == MODE_COAST) {
        // The four tiles that meet at the tile's lower corner; a single one at height 0 or above
        // makes this a coast.
        for (const POINT at : {POINT {tile.x - 1, tile.y - 1}, POINT {tile.x - 1, tile.y}, POINT {tile.x, tile.y - 1}, tile})
            if (grid->GetHeightAtTile(at, false) >= 0)
                return true;
        return false;
    }
    const CPathplannerEngine& planner = world->GetPathplanner();
    // The square is half open: mode 2 at tile 10 tests 8, 9, 10 and 11 on each axis, 16 points in
    // all, and mode 4 tests 64.
    for (int32 x = tile.x - mode; x < tile.x + mode; ++x)
        for (int32 y = tile.y - mode; y < tile.y + mode; ++y)
            if (!planner.IsPassableAt(CFixedVector2(static_cast<int64>(x) << 12, static_cast<int64>(y) << 12), kWaterLayer))
                return false;
    return IsInWorldCorners(world->GetWorldWidth(), world->GetWorldHeight(), position);
}

bool CPropertyObjectSpawner::FindFreeSpawnPosition(CFixedVector3& position, int32& direction, int64 radius, int32 mode)
{
    CWorldManager* world = World();
    if (!world)
        return false;
    // Kept in a local until the search succeeds, so a failed search leaves the caller's direction
    // alone.
    const int32 newDirection = NextRandom() % 360;
    // 2. Ships, carts and floating goods, then wreck parts, in the radius.
    std::vector<CBaseObject*> near;
    CMatchInfo transports;
    transports.m_MatchFlags = MATCH_CIRCLE | MATCH_HAS_GROUP;
    transports.m_RegistryMask = MATCHREG_HANDLE;
    transports.m_MatchGroupID = PROPERTYGROUP_TRANSPORT;
    transports.m_SearchCenter = position;
    transports.m_SearchRadius = radius;
    world->QueryObjects(transports, near);
    if (const int32 wreck = WreckPartsGUID(); wreck != 0) {
        CMatchInfo parts;
        parts.m_MatchFlags = MATCH_CIRCLE | MATCH_GUID;
        parts.m_RegistryMask = MATCHREG_HANDLE | MATCHREG_SIMPLE;
        parts.m_MatchGUID = wreck;
        parts.m_SearchCenter = position;
        parts.m_SearchRadius = radius;
        world->QueryObjects(parts, near);
    }
    // 3. Outward on a spiral of random angles. Past the radius the distance
    // to the objects no longer counts; a bounded number of further
    // candidates is tried on the radius's circle before the search gives up,
    // so a point without a free place within the radius keeps its place.
    int64 distance = kSearchStart;
    int32 extra = 0;
    // With radius 5 the distance grows from 8192 by 409, and the first 30 candidates have to keep
    // clear of the objects found. The 31st step passes 20480; from then on extra counts up and
    // ends the loop at 101, after at most 131 candidates. Each one costs a random draw.
    while (extra <= kExtraSearchTries) {
        const int64 angle = static_cast<int64>(NextRandom() % 360) << 12;
        CFixedVector3 candidate = position;
        candidate.m_x += FixedMul64(distance, FixedCos(angle));
        candidate.m_z += FixedMul64(distance, FixedSin(angle));
        const POINT tile = PositionToTile(candidate);
        bool free = true;
        for (const CBaseObject* object : near) {
            const POINT at = PositionToTile(object->m_Position);
            // Refuses the object's own tile and the four sharing an edge with it. For an object on
            // (10, 10), candidate (11, 10) gives 1 and is refused, while (11, 11) gives 2 and
            // passes.
            if (std::abs(at.x - tile.x) + std::abs(at.y - tile.y) <= 1) {
                free = false;
                break;
            }
        }
        distance += kSearchStep;
        // Checked after the object test, so it also overrides the result for the candidate whose
        // next step would leave the radius. IsSpawnPositionFree still has to agree.
        if (distance > radius) {
            distance = radius;
            free = true;
            ++extra;
        }
        if (free && IsSpawnPositionFree(candidate, mode)) {
            // 4.
            ClampToWorldCorners(world->GetWorldWidth(), world->GetWorldHeight(), position, candidate);
            position.m_y = 0;
            direction = newDirection;
            return true;
        }
    }
    return false;
}

int32 CPropertyObjectSpawner::GetFlotsamGUID(int32 item)
{
    const CFeatureDataItem* data = CPropertyItemContainer::FindItem(item);
    return data ? data->GetSpawnFlotsamGUID() : kDefaultFlotsamGUID;
}

// The flotsam belongs to the world player; the player argument only reaches the trigger engine. An
// object without a transport property still returns its id, but it carries nothing and is not
// announced.
int32 CPropertyObjectSpawner::SpawnFlotsam(int32 item, int32 player, const CFixedVector3& position, int32 amount,
                                           int32 questId)
{
    CFixedVector3 at = position;
    int32 direction = 0;
    if (!FindFreeSpawnPosition(at, direction, kFlotsamRadius, kFlotsamMode))
        return 0;
    CHandle* flotsam = SpawnHandle(direction, GetFlotsamGUID(item), at);
    if (!flotsam)
        return 0;
    if (CPropertyTransport* cargo = TransportOf(flotsam)) {
        cargo->AddGoods(item, amount, false, questId);
        AnnounceDrop(*flotsam, item, player, questId);
    }
    return flotsam->m_ID;
}

// Takes only the player and the position from the object. Its cargo stays untouched here, whereas
// DropSlotAsFlotsam also empties the slot.
int32 CPropertyObjectSpawner::SpawnFlotsamAt(CHandle* object, int32 amount, int32 questId, int32 item)
{
    if (!object || amount <= 0)
        return 0;
    return SpawnFlotsam(item, object->m_PlayerID, object->m_Position, amount, questId);
}

void CPropertyObjectSpawner::DropSlotAsFlotsam(CHandle* object, int32 slot, int32 amount)
{
    // 1.
    CPropertyTransport* transport = TransportOf(object);
    if (!transport)
        return;
    // A copy, because the good and the quest id are still needed after ClearSlot has changed the
    // slot.
    const TransportSlot record = slot >= 0 ? transport->GetSlot(slot) : TransportSlot {};
    const int32 good = record.m_productType;
    const int32 pieces = record.m_amount;
    if (pieces < 1)
        return;
    // 2.
    CFixedVector3 at = object->m_Position;
    int32 direction = 0;
    if (!FindFreeSpawnPosition(at, direction, kFlotsamRadius, kDropMode))
        return;
    CHandle* flotsam = SpawnHandle(direction, GetFlotsamGUID(good), at);
    // 3. The slot gives up only what the flotsam took.
    CPropertyTransport* cargo = TransportOf(flotsam);
    int32 dropped = amount;
    if (flotsam && cargo) {
        // Any negative amount means the whole slot. With 5000 in it, -1 moves 5000 and sets
        // dropped to 5000, so the statistics get the real quantity; an amount of 2000 moves 2000.
        if (amount < 0) {
            cargo->AddGoods(good, pieces, false, record.m_QuestID);
            transport->ClearSlot(slot, -1);
            dropped = pieces;
        } else {
            cargo->AddGoods(good, amount, false, record.m_QuestID);
            transport->ClearSlot(slot, amount);
        }
        AnnounceDrop(*flotsam, good, object->m_PlayerID, record.m_QuestID);
    }
    // 4.
    if (object->m_Status == kStatusRemovalPending)
        return;
    if (CPlayer* player = object->GetOwnerPlayer()) {
        player->AddStatistic(kStatDroppedByGUID, good, dropped);
        player->AddStatistic64(kStatDropped, dropped);
    }
}

// Adds one entry per part, and the -1 of a failed search keeps later entries in step with their
// part numbers. Without a world, or while it is being released, no entry is added, so a caller
// must not rely on getting count of them.
void CPropertyObjectSpawner::SpawnShipWreckParts(std::vector<int32>& hids, int32 count, const CFixedVector3& position)
{
    CWorldManager* world = World();
    const int32 wreck = WreckPartsGUID();
    if (!world || world->IsReleasingAll())
        return;
    const int32 positions = GetVariationCount(wreck);
    for (int32 i = 0; i < count; ++i) {
        CFixedVector3 at = position;
        int32 direction = 0;
        if (!FindFreeSpawnPosition(at, direction, kWreckRadius, kFlotsamMode)) {
            hids.push_back(-1);
            continue;
        }
        int32 variation = i;
        // The first ten parts use their own index as long as that many variations exist; the
        // others draw a value below 7 and fall back to 0 if it is too high. With 5 variations,
        // part 4 gets 4, while for part 5 a draw of 3 gives 3 and a draw of 6 gives 0.
        if (i > 9 || i >= positions) {
            const int32 drawn = NextRandom() % kWreckVariationDraws;
            variation = drawn < positions ? drawn : 0;
        }
        // SpawnHandle can't be used here, as it passes a fixed 0 in the variation's place.
        hids.push_back(world->CreateObjectHID("Game/Island/PropertyObjectSpawner", 0,
                                              "CPropertyObjectSpawner::SpawnShipWreckParts", kWorldPlayer, &at,
                                              static_cast<int64>(direction) << 12, wreck, variation, 0));
    }
}
