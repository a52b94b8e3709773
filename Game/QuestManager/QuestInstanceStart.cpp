// The start of a quest: who takes part, what it is about, what it places in
// the world, the goods it wants and the state it starts in.

#include "Game/QuestManager/QuestInstance.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertySelection.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/PropertyMesh.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "Game/Player.h"
#include "Game/QuestLog.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestTask.h"
#include "Game/QuestManager/QuestWorldAccess.h"
#include "Game/ThirdMessageList.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataEconomy.h"
#include "data/QuestDataLinks.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataSea.h"
#include "data/QuestDataStandard.h"
#include "data/QuestDataTasks.h"
#include "data/QuestDefinitions.h"
#include "engine/services/Logger.h"
#include "engine/base/FixedPoint.h"
#include "pathplanner/PlanarGeometry.h"
#include "Game/GameCreateParameters.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Command codes for the two answers a start message offers. SendStartMessage puts each at the head
// of its own command list, the first for taking the quest and the second for refusing it.
constexpr int32 kCmdAcceptStart = 0x7000001E;
constexpr int32 kCmdDenyStart = 0x7000002C;
// Message type shown when StartQuest is called on a quest in the EscortOffered state and turns it
// into a running one.
constexpr int32 kEscortAccepted = 204;
constexpr int32 kHelperAction = 20;
// One tile in 20.12 fixed point, that is 1 << 12. Multiplying tiles by it gives raw world units,
// and shifting raw units right by 12 gives tiles again.
constexpr int64 kTile = 4096;
// Counted in tiles, so it has to be multiplied by kTile before use: 80 * 4096 = 327680 raw units.
constexpr int64 kSpawnSearchTiles = 80;
// The task a quest-created ship has in its owner's computer-player ship list.
constexpr int32 kAIStateQuestShip = 12;

// The quest ids being started right now, outermost first: a quest that is
// its own (transitive) sub-quest would otherwise start itself without end.
std::vector<int32> s_StartChain;

// Keeps one quest ID on s_StartChain for as long as the object lives. StartQuest has many return
// statements, and the destructor takes the ID off on each of them. Entries must end in reverse
// order of creation, because pop_back removes whatever is last; nested local variables guarantee
// that.
struct SStartChainEntry {
    explicit SStartChainEntry(int32 id) { s_StartChain.push_back(id); }
    ~SStartChainEntry() { s_StartChain.pop_back(); }
    // A copy would pop the chain a second time for a single push, so copying is ruled out.
    SStartChainEntry(const SStartChainEntry&) = delete;
    SStartChainEntry& operator=(const SStartChainEntry&) = delete;
};

using QuestWorld::FindPlayer;
using QuestWorld::LocalPlayer;
using QuestWorld::Manager;
using QuestWorld::Now;
using QuestWorld::World;

// The stored amount carries ten fractional bits, which the shift drops: a raw 5120 gives 5. An
// unknown player counts as having 0.
int64 HonourOf(int32 player)
{
    const CPlayer* found = FindPlayer(player);
    return found ? found->m_Resource[1] >> 10 : 0;
}

} // namespace

// Draws from the game engine's generator and returns 0 to range - 1. Without an engine, or with a
// range below 1, the result is 0 and no number is drawn. Each draw advances the shared generator,
// so adding, removing or reordering calls changes the results of all later ones.
int32 QuestRandom(int32 range)
{
    if (!g_GameEngine || range < 1)
        return 0;
    return static_cast<int32>(g_GameEngine->NextRandom() % static_cast<uint32>(range));
}

// True only when there is exactly one human slot, the definition lets the player refuse, and the
// quest is not hidden. StartQuest uses it to stop in the Offered state and SendStartMessage to
// attach the two answers, so both follow the same condition.
bool CQuestInstance::NeedsStartConfirmation() const
{
    const CQuestDataQuest* quest = GetQuestGroup();
    IMainControlLink* link = g_GameEngine ? g_GameEngine->GetMainControlLink() : nullptr;
    return quest && link && link->CountHumanSlots() == 1 && quest->GetAllowPlayerToDenyQuest() && !IsHiddenQuest();
}

// Looks up the area named in the quest data. Null means that the definition names none or that the
// lookup had nothing to work with. StartQuest falls back on this only when its caller passed no
// area.
CWorldArea* CQuestInstance::GetQuestArea() const
{
    const CQuestDataQuest* quest = GetQuestGroup();
    CWorldManager* world = World();
    if (!quest || !world || quest->GetQuestArea().IsEmpty())
        return nullptr;
    return world->FindArea(quest->GetQuestArea());
}

// The groups are tested in a fixed order and the first one present decides, so the order matters
// for a definition that has several. Catching a ship and a blockade always count as one target.
// Zero means there is nothing to count: BuildTransactionItems then adds no target entry, and
// SpawnObjectAt places a drift without a quest item.
int32 CQuestInstance::GetTargetCount() const
{
    if (!m_Definition)
        return 0;
    if (const auto* recover = m_Definition->GetRecover())
        return recover->GetRecoverObjectCount();
    if (const auto* map = m_Definition->GetMapQuest())
        return map->GetMapCount();
    if (const auto* puzzle = m_Definition->GetPuzzlePicture())
        return puzzle->GetPuzzlePictureUnitCount();
    if (m_Definition->GetCatchShip())
        return 1;
    if (const auto* escort = m_Definition->GetEscortShip())
        return escort->GetMinSurvivors();
    if (m_Definition->GetShipBlockade())
        return 1;
    if (const auto* kill = m_Definition->GetKillShip())
        return kill->GetNeededItemCount();
    if (const auto* help = m_Definition->GetCallForHelpQuest())
        return help->GetShipsToKill();
    return 0;
}

// Rebuilds the list of what the quest wants, with wanted amounts stored as negative numbers.
// StartQuest must call it before drawing the rewards, because the draw receives this list.
void CQuestInstance::BuildTransactionItems()
{
    m_TransActionItems.clear();
    if (const CQuestDataGetWares* wares = m_Definition ? m_Definition->GetGetWares() : nullptr) {
        // Wares are identified by the first field. If 20 of ware 3 are wanted, the entry is {3,
        // -20, 0, 0}; wares with a zero amount get no entry.
        for (int32 ware = 0; ware < kProductCount; ++ware)
            if (wares->GetWaresToGet(ware) != 0)
                m_TransActionItems.push_back({ware, -wares->GetWaresToGet(ware), 0, 0});
        // Items leave the ware field at 0 and are identified by the third field instead.
        for (const SQuestItemCount& item : wares->GetItemsToGet())
            m_TransActionItems.push_back({0, -item.m_ItemCount, item.m_Item, 0});
    }
    const CQuestDataQuest* quest = GetQuestGroup();
    // The targets become one more item entry, and this is the only kind that carries the quest ID
    // in its last field. Five targets give {0, -5, quest item, m_QuestID}; without a quest group
    // the item is 0.
    if (const int32 targets = GetTargetCount(); targets != 0)
        m_TransActionItems.push_back({0, -targets, quest ? quest->GetQuestItem() : 0, m_QuestID});
}

// Replaces the participants from one of three sources: a parent quest's participants, the single
// player passed in, or, for player -1, whoever meets the preconditions. A parent ID takes
// precedence over the player argument. The parent must have its own participants already, which
// holds because StartQuest assigns players before it starts sub-quests.
void CQuestInstance::AssignPlayers(int32 player, int32 parentQuestID)
{
    m_PlayerData.clear();
    auto add = [&](int32 id, int32 honourOf) {
        CQuestPlayerData data;
        // A negative ID means there is no player to read from, so the starting honour is recorded
        // as 0.
        data.m_StartHonourPoints = honourOf >= 0 ? HonourOf(honourOf) : 0;
        m_PlayerData[id] = data;
    };
    if (parentQuestID != 0) {
        CQuestManager* manager = Manager();
        const CQuestInstance* parent = manager ? manager->FindQuestInstance(parentQuestID) : nullptr;
        if (parent)
            for (const auto& [id, data] : parent->m_PlayerData)
                add(id, player);
    } else if (player != -1) {
        // A player named by the caller is taken as is; the preconditions are checked only in the
        // branch for -1.
        add(player, player);
    } else {
        for (int32 id = 0; id < 8; ++id)
            if (CheckPreconditionsForDuration(id))
                add(id, id);
    }
}

// Returns the ID of the message shown, or -1 if none was. Callers rely on -1 to know that the
// quest still has to be entered in the log directly. With player -1 it calls itself once per
// participant and returns the last ID that was not -1.
int32 CQuestInstance::SendStartMessage(int32 player)
{
    if (player == -1) {
        int32 last = -1;
        // The IDs are copied first so that the loop does not depend on m_PlayerData staying
        // unchanged while messages are being sent.
        std::vector<int32> players;
        for (const auto& [id, data] : m_PlayerData)
            players.push_back(id);
        for (const int32 id : players)
            if (const int32 shown = SendStartMessage(id); shown != -1)
                last = shown;
        return last;
    }
    if (NeedsStartConfirmation())
        return ShowQuestMessage(ThirdPartyMessageType::QUEST_STARTED, player,
                                {kCmdAcceptStart, 3, m_PlayerID, player, m_QuestGUID},
                                {kCmdDenyStart, 2, player, m_QuestID});
    return ShowQuestMessage(ThirdPartyMessageType::QUEST_STARTED, player);
}

// Second stage of a quest that StartQuest left in the Hidden state. Objects, islands, transaction
// items and rewards were set up by that first call, so this makes up only for what was held back:
// the message, the Running state, the marker, the mission count and the log entry.
void CQuestInstance::RevealHiddenQuest()
{
    // Time is counted from the moment of revealing; the value StartQuest stored when it hid the
    // quest is overwritten.
    m_StartTime = Now();
    const int32 shown = ShowQuestMessage(ThirdPartyMessageType::QUEST_STARTED, -1);
    SetState(QuestState::Running, -1);
    ShowObjectMarker(m_QuestObjectID);
    // Only the first participant is credited, the same rule StartQuest applies to quests that
    // start visibly.
    if (!m_PlayerData.empty())
        if (CPlayer* first = FindPlayer(m_PlayerData.begin()->first))
            first->CountStartedMission(this);
    const CQuestDataQuest* quest = GetQuestGroup();
    // The log entry is made here only if no message appeared, the quest data allows it and the
    // local player takes part.
    if (shown == -1 && !m_HideQuest && quest && quest->GetShowInQuestLog() && m_PlayerData.count(LocalPlayer()) != 0)
        if (CQuestLog* log = g_GameEngine->GetQuestLog())
            log->AddQuest(m_QuestID);
}

// Fills out with candidate islands and returns how many there are, which may be fewer than needed,
// so the caller has to compare. The first pass takes islands where no active player owns an
// object. The second runs only if those are too few. The home island of m_PlayerID is left out of
// both.
int32 CQuestInstance::CollectMapIslands(std::vector<int32>& out, int32 needed) const
{
    out.clear();
    CWorldManager* world = World();
    if (!world)
        return 0;
    // Stays -1 if there is no player or no warehouse is found. Island IDs are counted from 1, so
    // -1 then excludes nothing.
    int32 home = -1;
    if (m_PlayerID != -1)
        if (const CHandle* warehouse = GetHandleByHID(world->GetIslandObject(m_PlayerID), world))
            home = world->GetIslandIDAtPosition(warehouse->m_Position);
    const int32 highest = world->GetMaxIslandID();
    for (int32 id = 1; id <= highest; ++id) {
        CIslandRecord* record = world->GetIsland(id, false);
        if (id == home || !record || !IsIslandInsideWorld(*record))
            continue;
        const CIsland* island = world->GetIsland(id);
        // The search stops at the first active player with an object on the island. An island
        // record without an island object has no owner to find and therefore counts as free.
        bool owned = false;
        for (int32 player = 0; island && player < CGameEngine::kPlayerCount && !owned; ++player) {
            const CPlayer* other = FindPlayer(player);
            owned = other && other->m_IsPlayerActive && island->CountObjects(player) > 0;
        }
        if (owned)
            continue;
        // TODO: least form: the engine record's flag that a "MapUnit" quest
        // reads is unknown (searched MapUnit, HasQuestMapMark: the flag is
        // named, never defined); map-unit quests take every free island.
        out.push_back(id);
    }
    // This pass adds every remaining island inside the world, not just the number lacking. With 5
    // needed, 3 free and 6 occupied, the result is 9, with the free ones in front. The std::find
    // test keeps the free ones from being listed twice.
    if (static_cast<int32>(out.size()) < needed)
        for (int32 id = 1; id <= highest; ++id) {
            CIslandRecord* record = world->GetIsland(id, false);
            if (id != home && record && IsIslandInsideWorld(*record) &&
                std::find(out.begin(), out.end(), id) == out.end())
                out.push_back(id);
        }
    return static_cast<int32>(out.size());
}

// Tests only the centre of the island's rectangle, so an island whose edge lies outside can still
// pass.
bool CQuestInstance::IsIslandInsideWorld(const CIslandRecord& record)
{
    CWorldManager* world = World();
    if (!world)
        return false;
    const RECT& rect = record.GetRect();
    // Multiplying by kTile before halving keeps the half tile: edges 10 and 21 give 31 * 4096 / 2
    // = 63488, which is 15.5 tiles. Halving first would lose it.
    const CFixedVector3 centre(static_cast<int64>(rect.left + rect.right) * kTile / 2, 0,
                               static_cast<int64>(rect.top + rect.bottom) * kTile / 2);
    return IsInWorldCorners(world->GetWorldWidth(), world->GetWorldHeight(), centre);
}

// Creates one object near the wanted position and records it with the quest. Null means that no
// free place was found or creation failed, and then the object is not recorded. A recover quest
// takes the drift branch and returns there; everything else goes through CreateObjectHID.
CHandle* CQuestInstance::SpawnObjectAt(int32 guid, int32 minDistanceToLand, const CFixedVector3& position)
{
    CWorldManager* world = World();
    if (!world || guid == 0)
        return nullptr;
    CFixedVector3 place;
    // The wanted point may lie beyond the world, for instance next to an island at the border, so
    // it is limited to the world corners before the search begins. From here on place is used, not
    // position.
    ClampToWorldCorners(world->GetWorldWidth(), world->GetWorldHeight(), place, position);
    int32 direction = 0;
    if (!CPropertyObjectSpawner::FindFreeSpawnPosition(place, direction, kSpawnSearchTiles * kTile,
                                                       minDistanceToLand))
        return nullptr;
    if (const CQuestDataRecover* recover = m_Definition ? m_Definition->GetRecover() : nullptr) {
        // A drift of player 15 carrying the quest item (nothing without targets).
        const CQuestDataQuest* quest = GetQuestGroup();
        const int32 item = quest && GetTargetCount() != 0 ? quest->GetQuestItem() : 0;
        CHandle* drift = nullptr;
        if (item != 0) {
            drift = GetHandleByHID(
                CPropertyObjectSpawner::SpawnFlotsam(item, CPropertyObjectSpawner::kWorldPlayer, place, 1, m_QuestID),
                world);
        } else {
            drift = CPropertyObjectSpawner::SpawnHandle(direction, CPropertyObjectSpawner::GetFlotsamGUID(0), place);
        }
        if (!drift)
            return nullptr;
        // Wreck parts are added only around a drift with a transport property, and they are kept
        // in m_Wrecks, apart from the quest's spawned objects.
        if (drift->GetProperty(PROPERTYTYPE_TRANSPORT)) {
            // TODO: least form: the drift's pickup flag is not set (searched
            // "pickup flag": the object's flag is named, never defined).
            const int32 wrecks = recover->GetWreckCount() + recover->GetWreckCount() * QuestRandom(100) / 100;
            // The count is the configured number plus a random 0 to 99 percent of it, rounded
            // down. With 10 configured and a draw of 37 that is 10 + 370 / 100 = 13; the highest
            // possible is 19.
            if (wrecks > 0)
                CPropertyObjectSpawner::SpawnShipWreckParts(m_Wrecks, wrecks, drift->m_Position);
        }
        m_SpawnedObjects.push_back(drift->m_ID);
        return drift;
    }
    const int32 hid = world->CreateObjectHID("Game/QuestManager/QuestInstance", 4102, "CQuestInstance::SpawnObjectAt",
                                             m_PlayerID, &place, static_cast<int64>(direction), guid, 0, 0);
    CHandle* object = hid > 0 ? GetHandleByHID(hid, world) : nullptr;
    if (!object)
        return nullptr;
    const CQuestDataGetWares* wares = m_Definition ? m_Definition->GetGetWares() : nullptr;
    // A ship is handed to its owner's computer player under the quest ship task. Ownership is read
    // from the created object, not from m_PlayerID.
    if (object->GetProperty(PROPERTYTYPE_SHIP))
        if (CPlayer* owner = FindPlayer(object->m_PlayerID))
            owner->PassShipToAI(object, kAIStateQuestShip);
    // The ship of a get-wares quest is tracked in m_SpawnedShipHID, linked to the quest and
    // marked, and it is deliberately absent from m_SpawnedObjects. Code that walks the spawned
    // objects will not meet it.
    if (wares && wares->GetSpawnedShip() == guid) {
        m_SpawnedShipHID = hid;
        object->AddQuest(m_QuestID);
        if (wares->GetShipDamage() != 0)
            QuestWorld::SetDamageLook(*object, wares->GetShipDamage());
        ShowObjectMarker(hid);
    } else {
        m_SpawnedObjects.push_back(hid);
    }
    return object;
}

// Decides what to place and where, then leaves each placement to SpawnObjectAt. A recover group
// gives a number of objects; otherwise execution place 5 gives one ship from the get-wares group.
// If neither applies, nothing happens. With an area the points are random inside it, without one
// they lie along the edge of a randomly chosen island.
void CQuestInstance::SpawnQuestObjects(CWorldArea* area)
{
    CWorldManager* world = World();
    if (!world || !m_Definition)
        return;
    int32 count = 0;
    int32 guid = 0;
    int32 minDistance = 0;
    // -1 means that no step is taken between objects; the single ship keeps this value and starts
    // from the edge point itself.
    int32 spacing = -1;
    int32 margin = 0;
    if (const CQuestDataRecover* recover = m_Definition->GetRecover()) {
        count = recover->GetRecoverObjectCount();
        guid = recover->GetRecoverObjectGUID();
        minDistance = recover->GetMinDistanceToLand();
        spacing = recover->GetObjectDistance();
        margin = 5;
    } else if (const CQuestDataQuest* quest = GetQuestGroup(); quest && quest->GetExecutionPlace() == 5) {
        const CQuestDataGetWares* wares = m_Definition->GetGetWares();
        count = 1;
        guid = wares ? wares->GetSpawnedShip() : 0;
    }
    if (count <= 0 || guid == 0)
        return;
    // One attempt is made per object. A point that is not open water is skipped rather than drawn
    // again, so fewer than count objects may appear.
    if (area) {
        for (int32 i = 0; i < count; ++i) {
            CFixedVector3 point;
            if (world->GetRandomPointInArea(area->m_Shape, point) &&
                world->IsOpenWater(static_cast<int32>(point.m_x >> 12), static_cast<int32>(point.m_z >> 12)))
                SpawnObjectAt(guid, minDistance, point);
        }
        return;
    }
    // Candidates: the islands inside the world; empty ones win when there are any.
    const int32 questIsland = m_QuestObjectID > 0 ? world->GetIslandIDAtPosition(m_QuestObjectPosition) : -1;
    // The island the quest object stands on is never a candidate, so what is placed does not start
    // out beside it.
    std::vector<const CIsland*> candidates;
    bool anyEmpty = false;
    for (const auto& [id, island] : world->GetIslands())
        if (const CIslandRecord* record = world->GetIsland(id, false);
            island && id != questIsland && record && IsIslandInsideWorld(*record)) {
            candidates.push_back(island);
            anyEmpty = anyEmpty || island->CountObjects(-1) == 0;
        }
    if (anyEmpty)
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [](const CIsland* island) { return island->CountObjects(-1) != 0; }),
                         candidates.end());
    // Leaving here also ensures that the draw below indexes a list with at least one entry.
    if (candidates.empty())
        return;
    const CIsland* island = candidates[QuestRandom(static_cast<int32>(candidates.size()))];
    const RECT rect = island->GetArea();
    // The low end is included and the high end is not. An empty or reversed range gives low and
    // draws no number.
    auto between = [](int32 low, int32 high) { return high > low ? low + QuestRandom(high - low) : low; };
    // Raw 20.12 world units, so every participant computes the same place.
    int64 x = 0;
    int64 y = 0;
    // The first draw picks the left/right or top/bottom pair, the second one side of it, and the
    // third a point along that side. For left 100, right 140 and margin 5, x becomes tile 95 or
    // 145, which puts the point just outside the rectangle.
    if (QuestRandom(2) == 0) {
        x = (QuestRandom(2) == 0 ? rect.left - margin : rect.right + margin) * kTile;
        y = between(rect.top, rect.bottom) * kTile;
    } else {
        x = between(rect.left, rect.right) * kTile;
        y = (QuestRandom(2) == 0 ? rect.top - margin : rect.bottom + margin) * kTile;
    }
    for (int32 i = 0; i < count; ++i) {
        // Each step starts from the previous object's wanted point, so the objects form a
        // wandering chain and not a ring around the island. The angle is whole degrees in 20.12,
        // so 90 is passed as 90 * 4096 = 368640.
        if (spacing != -1) {
            const int64 angle = static_cast<int64>(QuestRandom(360)) * kTile;
            x += spacing * FixedCos(angle);
            y += spacing * FixedSin(angle);
        }
        CFixedVector3 place;
        place.m_x = x;
        place.m_z = y;
        SpawnObjectAt(guid, minDistance, place);
    }
}

// Chooses the island for one player's puzzle units: the one at the area's centre, or the one with
// the quest object if the player has a market house there, or else the player's main island. The
// world must exist, which StartQuest has checked before this is reached.
int32 CQuestInstance::GetPuzzleIsland(int32 player, CWorldArea* area, bool selectGoal) const
{
    CWorldManager* world = World();
    int32 island = -1;
    if (area) {
        const CFixedVector2 centre = CWorldArea::GetPointListCentre(*area);
        island = world->GetIslandIDAtPosition(CFixedVector3(centre.m_x, 0, centre.m_z));
    } else if (selectGoal) {
        const CHandle* object = GetHandleByHID(m_QuestObjectID, world);
        const int32 at = object ? world->GetIslandIDAtPosition(object->m_Position) : -1;
        const CIsland* there = at > 0 ? world->GetIsland(at) : nullptr;
        // Without an area the units come out of market houses, so an island where the player has
        // none is of no use here.
        if (there && !there->GetBuildingList(CIsland::CATEGORY_MARKETHOUSE, player).empty())
            island = at;
    }
    // Valid island IDs are above 0, so a failed lookup in either branch ends at the main island.
    return island > 0 ? island : world->GetPlayerMainIsland(player);
}

// Places a full set of puzzle units for each participant, linking the island to the quest and
// recording the units in m_SpawnedObjects. In an area the units are created at random points;
// otherwise they come out of market houses and are started on their default control module.
void CQuestInstance::SpawnPuzzleUnits(const CQuestDataPuzzlePicture& puzzle, CWorldArea* area, bool selectGoal)
{
    CWorldManager* world = World();
    static constexpr float kPuzzleColour[4] = {0.051f, 0.325f, 0.6f, 1.0f};
    constexpr int32 kPuzzleRenderFlags = 0x10001000;
    const int32 units = puzzle.GetPuzzlePictureUnitCount();
    std::vector<int32> players;
    for (const auto& [id, data] : m_PlayerData)
        players.push_back(id);
    for (const int32 player : players) {
        const int32 islandId = GetPuzzleIsland(player, area, selectGoal);
        CIsland* island = islandId > 0 ? world->GetIsland(islandId) : nullptr;
        CIslandRecord* record = islandId > 0 ? world->GetIsland(islandId, false) : nullptr;
        if (!island || !record)
            continue;
        std::vector<int32> buildings;
        // Player -1 stands for everybody, so the market houses of all players on the island are
        // collected.
        const int32 first = player == -1 ? 0 : player;
        const int32 last = player == -1 ? CGameEngine::kPlayerCount - 1 : player;
        for (int32 owner = first; owner <= last; ++owner) {
            const std::vector<int32>& list = island->GetBuildingList(CIsland::CATEGORY_MARKETHOUSE, owner);
            buildings.insert(buildings.end(), list.begin(), list.end());
        }
        record->AddQuest(m_QuestID, player, true);
        m_Islands.push_back(islandId);
        for (int32 n = 0; n < units; ++n) {
            CHandle* unit = nullptr;
            if (area) {
                CFixedVector3 point;
                if (world->GetRandomPointInArea(area->m_Shape, point)) {
                    // The random point is used for its ground position only; the height is read
                    // from the grid so that the unit stands on the terrain.
                    if (const CGRIDManager* grid = world->GetGRIDManager())
                        point.m_y = grid->GetHeightAt(point, false, true);
                    unit = GetHandleByHID(world->CreateObjectHID("Game/QuestManager/QuestInstance", 2250,
                                                                 "CQuestInstance::StartQuest", player, &point, 0,
                                                                 puzzle.GetPuzzlePictureUnit(), 0, 0),
                                          world);
                }
            } else if (!buildings.empty()) {
                // With more units than buildings a building may send several.
                const int32 at = QuestRandom(static_cast<int32>(buildings.size()));
                const CHandle* building = GetHandleByHID(buildings[at], world);
                // A used building leaves the draw only while there are more buildings than units.
                // With 3 units and 5 buildings the list shrinks to 4 and then 3, which gives three
                // different buildings. It never shrinks below the unit count, so it cannot run
                // empty.
                if (units < static_cast<int32>(buildings.size()))
                    buildings.erase(buildings.begin() + at);
                unit = building ? CPropertyBuilding::SpawnUnitOfType(*building, puzzle.GetPuzzlePictureUnit()) : nullptr;
                const CPropertyDataContainer* asset = unit ? unit->GetPropertyData() : nullptr;
                const CPropertyDataFeedbackUnit* feedback = asset ? asset->GetFeedbackUnit() : nullptr;
                CKIControlEngine* ai = g_GameEngine->GetKIControlEngine();
                // The module is started from text of the form name(unit ID,1), for example
                // name(57,1). snprintf cuts the text off at the buffer size instead of writing
                // past it.
                if (feedback && ai && !feedback->GetDefaultKIModule().IsEmpty()) {
                    char call[96];
                    std::snprintf(call, sizeof(call), "%s(%d,1)", feedback->GetDefaultKIModule().GetString(), unit->m_ID);
                    ai->StartKIModuleFromString(unit->m_PlayerID, call, unit->m_ID);
                }
            }
            // The unit is still null here if no point or building was available or creation
            // failed, so this test has to come before the accesses below.
            if (!IsLivingObject(unit))
                continue;
            if (auto* selection = dynamic_cast<CPropertySelection*>(unit->GetProperty(PROPERTYTYPE_SELECTION)))
                if (auto* mesh = dynamic_cast<CPropertyMesh*>(unit->GetProperty(PROPERTYTYPE_MESH))) {
                    mesh->SetColour(kPuzzleColour);
                    mesh->SetRenderFlag(kPuzzleRenderFlags, true);
                    selection->EnableOutline();
                }
            // The first unit placed sets the spawn position. The test works only before the
            // push_back, and only because StartQuest emptied the list beforehand.
            if (m_SpawnedObjects.empty())
                m_SpawnPosition = unit->m_Position;
            m_SpawnedObjects.push_back(unit->m_ID);
        }
    }
}

// Starts the quest or carries it on, depending on its state; one quest may pass through here
// several times, as when an offer is accepted, a hidden quest is revealed or an object has been
// selected. It returns the quest ID when the call was taken up. -1 covers refusal, a quest already
// running and also one that still has to wait for messages.
int32 CQuestInstance::StartQuest(int32 player, int32 questObjectHID, CWorldArea* area,
                                 const std::vector<int32>* islands, bool forced, int32 parentQuestID)
{
    // This test must precede the chain entry, or the quest would find itself. If quest 5 starts 7
    // and 7 starts 5 again, the chain holds 5 and 7, and the inner start of 5 is refused while the
    // outer ones go on.
    if (std::find(s_StartChain.begin(), s_StartChain.end(), m_QuestID) != s_StartChain.end()) {
        char line[128];
        std::snprintf(line, sizeof(line), "Quest %d is its own sub-quest; its start is refused", m_QuestGUID);
        CLogger::GetInstance()->Log("Game", "QuestInstance", "StartQuest", line);
        return -1;
    }
    // Lives until the function returns and so covers the sub-quests started in steps 27 and 28.
    const SStartChainEntry chain(m_QuestID);
    const CQuestDataQuest* quest = GetQuestGroup();
    CWorldManager* world = World();
    if (!m_Definition || !world)
        return -1;
    // 1.
    if (m_Definition->GetEscortShip() && m_QuestState == QuestState::Running)
        return m_QuestID;
    // 2.
    if (!area)
        area = GetQuestArea();
    // 3.
    if (m_QuestState == QuestState::Hidden) {
        RevealHiddenQuest();
        return m_QuestID;
    }
    if (m_QuestState == QuestState::EscortOffered) {
        // Everything was set up when the escort was offered, so accepting it needs only the
        // message and the new state.
        ShowQuestMessage(kEscortAccepted, player);
        SetState(QuestState::Running, player);
        return m_QuestID;
    }
    const CQuestDataSelectObjectQuest* select = m_Definition->GetSelectObjectQuest();
    const bool selectGoal = select && select->GetObjectToSelect() != 0;
    // A hidden quest with an object to select starts in two calls: the first ends in
    // AwaitingSelection, the second finishes the start.
    const bool hiddenSelect = selectGoal && IsHiddenQuest();
    // 4.
    if (m_QuestState != QuestState::Offered && (!hiddenSelect || m_QuestState == QuestState::AwaitingSelection)) {
        // Being called in this state means the object has been selected. The flag makes selected
        // true below, and steps 7 to 13 are then skipped because the first call has done them.
        if (m_QuestState == QuestState::AwaitingSelection)
            m_ObjectSelected = true;
        // The start pauses until the player answers. Participants are assigned now because the
        // later call finds the state Offered and keeps them; objects, islands and goods are not
        // touched yet.
        if (NeedsStartConfirmation()) {
            AssignPlayers(player, parentQuestID);
            SetState(QuestState::Offered, player);
            return m_QuestID;
        }
    }
    // 5.
    if (m_QuestState == QuestState::Running)
        return -1;
    // 6.
    const bool selected = selectGoal && m_ObjectSelected;
    if (!selected) {
        // 7.
        if (!forced)
            m_Islands.clear();
        // 8.
        if (quest)
            for (const int32 guid : quest->GetDisabledQuestsOnStart())
                if (CQuestInstance* other = Manager() ? Manager()->FindQuestByGUID(guid) : nullptr)
                    other->SetState(QuestState::Disabled, -1);
        // 9.
        if (m_QuestState == QuestState::Offered) {
            // The offer has been answered, so its message is closed if the local player is among
            // the participants.
            if (m_PlayerData.count(LocalPlayer()) != 0)
                if (CThirdMessageList* window = g_GameEngine->GetThirdMessageList())
                    window->CloseQuestMessages(m_QuestID, false);
        } else {
            AssignPlayers(player, parentQuestID);
        }
        // 10.
        if (GetQuestType(true) == 2)
            for (const auto& [id, data] : m_PlayerData)
                if (CPlayer* taking = FindPlayer(id))
                    taking->NoteActionUsed(kHelperAction);
        // 11.
        if (islands)
            m_Islands.insert(m_Islands.end(), islands->begin(), islands->end());
        // 12.
        if (!forced && quest && quest->GetWaitForMessageTime() != 0) {
            // The object is remembered while the quest waits. A forced start skips this step,
            // which lets a waiting quest get past it.
            m_QuestObjectID = questObjectHID;
            SetState(QuestState::WaitingForMessages, -1);
            return -1;
        }
        // 13.
        if (selectGoal) {
            // With no object passed in, the first match is looked up, limited on request to the
            // first participant's own objects and to that player's main island. If nothing
            // matches, the function returns without placing anything.
            if (!m_PlayerData.empty() && questObjectHID == 0) {
                const int32 first = m_PlayerData.begin()->first;
                const int32 home = world->GetPlayerMainIsland(first);
                int32 found = 0;
                for (const CHandle* object : QuestWorld::QueryObjectsOfGUID(
                         select->GetObjectToSelect(), select->GetPlayerObjectsOnly() ? first : -1))
                    if (!found && (!select->GetMainIslandOnly() || object->GetIslandID() == home))
                        found = object->m_ID;
                if (!found)
                    return m_QuestID;
                questObjectHID = found;
            }
            // End of the first call for a hidden selection quest. The remaining steps run when
            // StartQuest is called again in the AwaitingSelection state.
            if (IsHiddenQuest()) {
                SetQuestObject(questObjectHID);
                SetState(QuestState::AwaitingSelection, player);
                return m_QuestID;
            }
        }
    }
    // 14.
    m_NextReminderTime = Now() + (quest ? quest->GetReminderTime() : 0);
    m_HideQuest = false;
    // The check keeps the index inside the eight player slots, since a participant may have
    // another ID.
    for (const auto& [id, data] : m_PlayerData)
        if (id >= 0 && id < 8)
            ++m_CallCountByPlayer[id];
    // Must come before steps 15 to 18, which fill the list again.
    m_SpawnedObjects.clear();
    if (!selected)
        m_QuestObjectID = 0;
    else
        m_QuestObjectID = m_QuestObjectID != 0 ? m_QuestObjectID : questObjectHID;
    // 15.
    const int32 place = quest ? quest->GetExecutionPlace() : 0;
    // One matching object in the world is drawn and its position kept. The quest object itself is
    // the one passed in, or the drawn one if it belongs to m_PlayerID, or else that player's
    // island object.
    if (const CQuestDataObjectInInfluence* influence = m_Definition->GetObjectInInfluence()) {
        const std::vector<CHandle*> candidates =
            QuestWorld::QueryObjectsOfGUID(influence->GetInfluenceObjectGUID(), -1);
        const CHandle* chosen = nullptr;
        if (!candidates.empty()) {
            chosen = candidates[static_cast<size_t>(QuestRandom(static_cast<int32>(candidates.size())))];
            m_InfluenceObjectID = chosen->m_ID;
            m_QuestObjectPosition = chosen->m_Position;
        }
        if (questObjectHID != 0)
            m_QuestObjectID = questObjectHID;
        else if (chosen && chosen->m_PlayerID == m_PlayerID)
            m_QuestObjectID = chosen->m_ID;
        else
            m_QuestObjectID = world->GetIslandObject(m_PlayerID);
    } else if (!selected) {
        // The execution place selects the quest object: 1, 7 and 8 use the execution object, 3 and
        // 6 the home object of m_PlayerID, and 5 a ship. Once the lookup gives a valid ID, an
        // object passed in is preferred to it. Other values set nothing here, and step 19 may
        // still fill the gap.
        switch (place) {
        case 1:
        case 7:
        case 8:
            if (const int32 execution = GetExecutionObject(); execution > 0)
                SetQuestObject(questObjectHID != 0 ? questObjectHID : execution);
            break;
        case 3:
        case 6:
            if (const int32 home = world->GetHomeObject(m_PlayerID); home > 0)
                SetQuestObject(questObjectHID != 0 ? questObjectHID : home);
            break;
        case 5:
            // A ship passed in is adopted as both quest object and spawned ship, so no second one
            // is created. In a selection quest the passed object is the goal, not the ship, so
            // spawning still takes place.
            if (questObjectHID == 0 || selectGoal) {
                SpawnQuestObjects(area);
            } else {
                m_QuestObjectID = questObjectHID;
                m_SpawnedShipHID = questObjectHID;
                ShowObjectMarker(questObjectHID);
            }
            break;
        default:
            break;
        }
    }
    // An influence quest keeps the chosen object's position.
    if (m_QuestObjectID > 0 && !m_Definition->GetObjectInInfluence())
        if (const CHandle* object = GetHandleByHID(m_QuestObjectID, world))
            m_QuestObjectPosition = object->m_Position;
    // 16.
    if (m_Definition->GetRecover())
        SpawnQuestObjects(area);
    // 17, 18.
    if (const CQuestDataMapQuest* map = m_Definition->GetMapQuest()) {
        // Islands given by the caller were added in step 11 and are used unchanged. Otherwise
        // enough are drawn for both kinds: 3 with a map and 2 without need 5. If fewer than 5 can
        // be collected, none are drawn.
        if (!islands) {
            const int32 n = map->GetMapCount() + map->GetIslandsWithoutMapCount();
            std::vector<int32> candidates;
            if (n > 0 && CollectMapIslands(candidates, n) >= n)
                for (int32 i = 0; i < n; ++i) {
                    // Erasing the drawn island from the candidates keeps it from being drawn
                    // twice.
                    const int32 at = QuestRandom(static_cast<int32>(candidates.size()));
                    m_Islands.push_back(candidates[at]);
                    candidates.erase(candidates.begin() + at);
                }
        }
        // The islands left after the draw get a map; the others are marked without.
        std::vector<int32> withMap = m_Islands;
        // Works on a copy, so m_Islands keeps both kinds. Of 5 islands with 2 to go without a map,
        // 3 remain in withMap.
        for (int32 i = 0; i < map->GetIslandsWithoutMapCount() && !withMap.empty(); ++i)
            withMap.erase(withMap.begin() + QuestRandom(static_cast<int32>(withMap.size())));
        for (const int32 islandId : m_Islands)
            if (CIslandRecord* record = world->GetIsland(islandId, false)) {
                const bool hasMap = std::find(withMap.begin(), withMap.end(), islandId) != withMap.end();
                // Every participant gets an entry on each island, with the same answer as to
                // whether a map is there.
                for (const auto& [id, data] : m_PlayerData)
                    record->AddQuest(m_QuestID, id, hasMap);
            }
    }
    // 18.
    if (const CQuestDataPuzzlePicture* puzzle = m_Definition->GetPuzzlePicture())
        SpawnPuzzleUnits(*puzzle, area, selectGoal);
    // 19.
    if (m_QuestObjectID == 0 && questObjectHID != 0) {
        // Takes the passed object if no earlier step has set one. For a hidden quest the marker is
        // withheld, as it would give the quest away, unless the quest is about selecting that
        // object.
        m_QuestObjectID = questObjectHID;
        if (!IsHiddenQuest() || selectGoal)
            ShowObjectMarker(questObjectHID);
    }
    // 20.
    if (m_Task)
        m_Task->OnStartQuest();
    // 21.
    BuildTransactionItems();
    // The draw receives the transaction items, so the list must be complete by now.
    m_RewardChoices.Draw(m_Definition, m_TransActionItems);
    // 22.
    m_StartTime = Now();
    // 23.
    if (quest && !quest->GetShowIfReachedAtStart() && m_PlayerData.count(LocalPlayer()) != 0 && IsReached(LocalPlayer()))
        m_HideQuest = true;
    // 24.
    int32 messageID = -1;
    // A hidden selection quest gets here only after its object was selected, so it goes on as a
    // visible one.
    const bool hidden = IsHiddenQuest() && !selectGoal;
    if (hidden) {
        SetState(QuestState::Hidden, -1);
    } else {
        // A quest that was offered gets no further start message. messageID then stays -1, which
        // is what lets step 29 make the log entry.
        if (m_QuestState != QuestState::Offered && !m_PlayerData.empty())
            messageID = SendStartMessage(m_PlayerData.begin()->first);
        // An escort stops at EscortOffered and begins to run only when StartQuest is called again.
        SetState(m_Definition->GetEscortShip() ? QuestState::EscortOffered : QuestState::Running, -1);
    }
    // 25.
    if (!IsHiddenQuest() && !m_PlayerData.empty())
        if (CPlayer* first = FindPlayer(m_PlayerData.begin()->first))
            first->CountStartedMission(this);
    // 26.
    if (CHandle* object = m_QuestObjectID > 0 ? GetHandleByHID(m_QuestObjectID, world) : nullptr)
        object->AddQuest(m_QuestID);
    // 27.
    m_SubQuests.clear();
    CQuestManager* manager = Manager();
    if (quest && quest->HasSpecialFlag(1)) {
        // Victory condition quests come from the game's creation parameters, not from the
        // definition, and are started as sub-quests with this quest as parent. AssignPlayers
        // therefore gives them this quest's participants.
        for (const int32 guid : g_GameCreateParameters.GetVictoryConditionQuests())
            if (CQuestInstance* sub = manager ? manager->FindQuestByGUID(guid) : nullptr) {
                sub->m_IsSubQuest = true;
                sub->StartQuest(player, questObjectHID, area, islands, forced, m_QuestID);
                m_SubQuests.push_back(sub->m_QuestID);
            }
        if (m_SubQuests.empty())
            return -1;
    }
    // 28.
    if (const CQuestDataSubQuests* subs = m_Definition->GetSubQuests())
        for (const SQuestSubQuestItem& item : subs->GetSubQuests())
            if (CQuestInstance* sub = manager ? manager->FindQuestByGUID(item.m_SubQuest) : nullptr) {
                // A sub-quest without automatic start is only listed. The result of StartQuest is
                // not looked at, so one that refused to start or is still waiting is listed as
                // well.
                if (item.m_AutoStartQuest)
                    sub->StartQuest(player, questObjectHID, area, islands, forced, m_QuestID);
                m_SubQuests.push_back(sub->m_QuestID);
            }
    // 29.
    if (messageID == -1 && IsShownInQuestLog()) {
        // Only reached when no start message was shown, the same rule as in RevealHiddenQuest.
        if (CQuestLog* log = g_GameEngine->GetQuestLog())
            log->AddQuest(m_QuestID);
        if (player == LocalPlayer())
            ShowPings(player, true);
    }
    // 30.
    if (ShowsEndEffects())
        if (IMainControlLink* link = g_GameEngine->GetMainControlLink())
            link->ReportObjectiveStart(m_QuestID, GetDifficulty());
    // 31.
    if (hiddenSelect && m_QuestState == QuestState::Running)
        ShowObjectMarker(m_QuestObjectID);
    return m_QuestID;
}
