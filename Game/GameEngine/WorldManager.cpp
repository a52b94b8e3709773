/*
 * Runs the game side of a world on top of the engine's object manager. Tick drives it in a fixed
 * order, from queued messages through quests, players and islands to growing objects and game
 * actions. The world owns its islands in m_Islands, keyed by island ID, and many player queries
 * are answered by walking that table. Players are fetched from the game engine through FindPlayer,
 * which gives null for a missing one. The selection is a list of HIDs, not pointers, so a listed
 * object may be gone and is looked up again before use.
 */
#include "Game/GameEngine/WorldManager.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyInfluence.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Game/GameMemPoolManager.h"
#include "Game/Actions/GameActionFactory.h"
#include "Game/CombatInfoOverlay.h"
#include "Game/EventManager.h"
#include "Game/FeedbackGridManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEventHooks.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyTransport.h"
#include "data/PropertyGroupsUnits.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyFarmfield.h"
#include "Game/Island/PropertyFeedbackUnit.h"
#include "Game/Island/PropertySelection.h"
#include "Game/Player.h"
#include "Game/Island/GrowingManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "menus/hud/QuorToolBar.h"
#include "Game/Island/Target.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Game/UpgradeList.h"
#include "al/ALImplementation.h"
#include "al/ALInfluence.h"
#include "app/Dispatcher.h"
#include "app/DispatcherWorldManager.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/ArchiveChildren.h"
#include "engine/base/AreaShape.h"
#include "engine/base/InOut.h"
#include "menus/hud/Infobar.h"
#include "menus/MiniMapWrapper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

// Set by the constructor and cleared by the destructor only while it still points to that world,
// so the end of an older world does not unhook a newer one.
CWorldManager* CWorldManager::s_WorldManager = nullptr;

namespace {

constexpr const char* kWatchedDataFiles[] = {"data/config/game/Assets.xml", "data/config/game/Properties.xml",
                                             "data/config/game/Templates.xml"};

// Only the given extension is folded to lower case, so the expected one must be written in lower
// case: ".SWW" matches ".sww". Lengths must agree, and null matches nothing.
bool ExtensionIs(const char* extension, const char* expected)
{
    if (!extension)
        return false;
    const size_t length = std::strlen(expected);
    if (std::strlen(extension) != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = extension[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != expected[i])
            return false;
    }
    return true;
}

} // namespace

void CWorldManager::CDataFileWatch::OnFileChanged(const CZQString&, int32)
{
    // Only a flag is set here; Tick does the reload at its own place in the order. Several changes
    // before the next tick lead to a single reload.
    m_Owner->m_DataReloadRequested = true;
}

CWorldManager::CWorldManager(CALImplementation* gameInterface, CGameEngine* gameEngine, CDispatcher* dispatcher)
    : CGOPManager(gameInterface), m_GameEngine(gameEngine), m_Dispatcher(dispatcher), m_DataFileWatch(this)
{
    // Game objects come from the game pools, so the engine pool manager must
    // go before the first object is made.
    SetPoolManager(new CGameMemPoolManager());
    // Which path layers each kind of cell opens and bars, before any world writes its cells.
    BuildPathObstacleTables();
    for (int32 index : {REGISTRY_NATURE, REGISTRY_GRASS})
        if (CBaseObjectManager* registry = GetRegistry(index))
            registry->SetAllowBinary(true);
    // Set before the managers below are made, so that code run by their constructors can already
    // reach this world.
    s_WorldManager = this;
    if (m_Dispatcher)
        CDispatcher::AttachChild(new CDispatcherWorldManager("WM", this), m_Dispatcher);
    m_AIPatternManager = new CAIPatternManager();
    m_AIPatternManager->LoadPatterns();
    m_QuestManager = new CQuestManager();
    m_ThirdPartyManager = new CThirdPartyManager();
    m_FeedbackGridManager = new CFeedbackGridManager();
    m_GrowingManager = new CGrowingManager(this);
    BuildTargets();
}

// Builds the table from scratch, one target for each asset that has target data. The table owns
// the targets, so pointers from GetTarget end with a rebuild. Without asset definitions the table
// stays empty.
void CWorldManager::BuildTargets()
{
    m_Targets.clear();
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    if (!assets)
        return;
    for (const auto& entry : assets->GetAssets())
        if (entry.second && entry.second->GetTarget())
            m_Targets[entry.first] = std::make_unique<CTarget>(entry.second);
}

const CTarget* CWorldManager::GetTarget(int32 assetGUID) const
{
    auto found = m_Targets.find(assetGUID);
    return found != m_Targets.end() ? found->second.get() : nullptr;
}

CWorldManager::~CWorldManager()
{
    GetGameActionFactory().Clear();
    m_DataFileWatch.RemoveAll();
    if (m_Dispatcher)
        CDispatcher::RemoveChild(m_Dispatcher, "WM");
    // The objects go first: their tear-down may still ask for their island.
    ReleaseAllObjects();
    DeleteIslands();
    // The islands' shared sub-demand lists end with the world they served.
    CWarehouse::ClearSubDemandLists();
    // The managers go in the reverse order of their creation. The growing manager must outlive
    // ReleaseAllObjects above, which still clears it.
    delete m_GrowingManager;
    delete m_FeedbackGridManager;
    delete m_ThirdPartyManager;
    delete m_QuestManager;
    delete m_AIPatternManager;
    if (s_WorldManager == this)
        s_WorldManager = nullptr;
}

// Takes ownership of the new manager and deletes the old one. Without the test for the same
// pointer, setting the current manager again would delete it and keep a dangling pointer. Null is
// accepted and leaves the world without one.
void CWorldManager::SetThirdPartyManager(CThirdPartyManager* manager)
{
    if (manager == m_ThirdPartyManager)
        return;
    delete m_ThirdPartyManager;
    m_ThirdPartyManager = manager;
}

// --- Hooks ------------------------------------------------------------------

bool CWorldManager::IsAllied(int32 playerA, int32 playerB)
{
    // Status 6 and above is an alliance. A missing player gives -1 and is therefore allied with
    // nobody.
    return GetTreatyStatus(playerA, playerB) > 5;
}

// Not hostile takes a status of 2 or more between two different valid players. A status of 1, 0 or
// -1 is hostile, and so is a player compared with itself, so callers that mean other players have
// to tell them apart beforehand.
bool CWorldManager::IsHostile(int32 playerA, int32 playerB)
{
    if (playerA < 0 || playerA >= kPlayerCount)
        return true;
    // A negative b has no status to read; it counts as hostile like a missing player.
    if (playerA != playerB && playerB >= 0 && playerB < kPlayerCount && GetTreatyStatus(playerA, playerB) > 1)
        return false;
    return true;
}

// Narrower than IsHostile: a missing player has status -1, which is hostile there but no war here.
bool CWorldManager::IsAtWar(int32 playerA, int32 playerB)
{
    return GetTreatyStatus(playerA, playerB) == 1;
}

bool CWorldManager::IsScenarioExtension(const char* extension)
{
    return ExtensionIs(extension, ".sww");
}

bool CWorldManager::IsUserContentExtension(const char* extension)
{
    return ExtensionIs(extension, ".zqu");
}

// Game property types are asked for first; a type the game does not know falls through to the
// engine's table.
int32 CWorldManager::GetTypeGroupID(int32 typeId)
{
    if (CGameObjectProperty::FindType(typeId))
        return CGameObjectProperty::GetGroupOfType(typeId);
    return CGOPManager::GetTypeGroupID(typeId);
}

// Assets of object type 1 are allocated straight from the pool manager, the game pools installed
// by the constructor; other types take the engine's way. An asset without object data gives null.
CBaseObject* CWorldManager::CreateObjectForAsset(CPropertyDataContainer* asset)
{
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    if (!object)
        return nullptr;
    if (object->GetObjectType() == 1 && m_PoolManager)
        return m_PoolManager->AllocateObject(1);
    return CGOPManager::CreateObjectForAsset(asset);
}

void CWorldManager::OnIslandExplored(int32 player, int32 islandId, const POINT& tile)
{
    const bool whole = tile.x == -1 && tile.y == -1;
    // Must be read before the status is written in the next statement, as the island would no
    // longer count as unseen afterwards.
    const bool firstSight = GetExplorationStatus(islandId, player) == 0;
    // The tile (-1, -1) stands for the whole island and writes 10; a real tile writes 1.
    SetExplorationStatus(islandId, player, whole ? 10 : 1);
    // The first sight of an island is the player's "IslandDiscovered" action
    // (the helper quests and the statistics read its times); the count of
    // "DiscoveredIslands" follows from the status set above. The trigger
    // conditions read the status themselves.
    // TODO: searched "SendExplorationMessage", "IslandDiscovered",
    // "OnIslandExplored" and "explored island": no text names the message of
    // an explored island, so none is shown.
    CPlayer* explorer = firstSight && m_GameEngine ? m_GameEngine->GetPlayer(player) : nullptr;
    if (!explorer)
        return;
    explorer->NoteActionUsed(PLAYERACTION_ISLANDDISCOVERED);
    MeetIslandSettlers(player, islandId);
}

// The settlers range over all players of the engine, while the exploring player must be a resident
// one. A player without a warehouse on the island yields no handle and is passed over.
void CWorldManager::MeetIslandSettlers(int32 player, int32 islandId)
{
    // A settlement founded on an island meets the players who have seen it;
    // seeing an island where others have settled is the same meeting, at
    // each settler's trading post.
    const CIsland* island = player >= 0 && player < kResidentPlayerCount ? GetIsland(islandId) : nullptr;
    if (!island)
        return;
    for (int32 settler = 0; settler < CGameEngine::kPlayerCount; ++settler) {
        const CHandle* post = settler != player ? GetHandleByHID(island->GetWarehouseHID(settler), this) : nullptr;
        if (post)
            GameEventHooks::MeetSettler(m_GameEngine, player, settler, post->m_Position);
    }
}

void CWorldManager::ReportIslandsSeenWhileMade()
{
    // A level's objects reveal their surroundings while the world is made,
    // before the later islands' records exist: once the whole world stands,
    // an island whose land a player has seen counts as seen, at its first
    // such tile, as a ship's sight reports it.
    if (!m_GRIDManager)
        return;
    for (int32 player = 0; player < kResidentPlayerCount; ++player)
        for (const auto& entry : m_IslandManager.GetIslands()) {
            // Leaves out the sea (id 0) and islands that already have a status, so a second call
            // reports nothing twice for the same player.
            if (entry.first == 0 || !entry.second || GetExplorationStatus(entry.first, player) != 0)
                continue;
            const RECT& rect = entry.second->GetRect();
            bool seen = false;
            for (LONG y = rect.top; y < rect.bottom && !seen; ++y)
                for (LONG x = rect.left; x < rect.right && !seen; ++x) {
                    const POINT tile {x, y};
                    // The cheap rectangle test comes first, then the player's discovery, then the
                    // height. Tiles below height 0 do not count, so seeing only the water inside
                    // the island's rectangle is no sighting.
                    if (entry.second->ContainsTile(tile) && IsDiscovered(player, x, y) &&
                        m_GRIDManager->GetHeightAtTile(tile, false) >= 0) {
                        OnIslandExplored(player, entry.first, tile);
                        seen = true;
                    }
                }
        }
}

void CWorldManager::ExploreArea(int32 player, const CFixedVector3& position, int32 radius, bool display)
{
    // Only the local player's fog is redrawn; the discovery is the same on
    // every participant.
    ExploreAround(player, PositionToTile(position), radius, display, true);
}

void CWorldManager::OnGameStart()
{
    // The watch manager refuses files while watching is switched off.
    for (const char* file : kWatchedDataFiles)
        m_DataFileWatch.AddFile(file, true, 0);
}

// Follows from the asset alone, so it works without an object. A GUID without asset or building
// data is no kontor.
bool CWorldManager::IsKontorAsset(int32 guid)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
    return building && building->GetBuildingType() == CIsland::CATEGORY_KONTOR;
}

// Creates the island record on first demand and leaves an existing one untouched. The last two
// arguments are not used. Only a negative ID fails.
bool CWorldManager::EnsureGameIsland(int32 islandId, int32, int32)
{
    if (islandId < 0)
        return false;
    if (!GetIsland(islandId)) {
        RECT area {0, 0, 0, 0};
        GetIslandRect(islandId, area);
        RegisterIsland(islandId, area);
    }
    return true;
}

// The growing manager is cleared after the base class has released the objects, so it is still
// filled while they are torn down.
void CWorldManager::ReleaseAllObjects()
{
    CGOPManager::ReleaseAllObjects();
    if (m_GrowingManager)
        m_GrowingManager->Clear();
}

bool CWorldManager::GetInfluenceRange(int32 guid, int32 islandId, int32 player, int32& range)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    CPropertyDataInfluence* influence = asset ? asset->GetInfluence() : nullptr;
    // The player's upgrades of that object type on the island widen (or narrow) the radius.
    CIsland* island = influence ? GetIsland(islandId) : nullptr;
    const CUpgradeList* upgrades = island ? island->GetPlayerGUIDUpgrades(player, guid) : nullptr;
    // Without an island or upgrades the radius is computed from an empty feature list. The result
    // is false for a range of 0, which covers assets without influence as well.
    range = influence ? influence->GetInfluenceRadius(upgrades ? upgrades->GetFeatures() : SFeatureList()) : 0;
    return range != 0;
}

// What counts is the owner of the territory under each street node, not who built the street. A
// node on the land of a player with treaty status 2 or more forbids building; own land, unowned
// land and the land of a player at war (status 1) do not.
bool CWorldManager::CanBuildOverStreets(int32 player, CAreaShape& shape)
{
    CStreetBuilder* streets = GetStreetBuilder();
    if (!streets)
        return true;
    std::vector<int32> nodes;
    streets->GetPlanner()->CollectStreetNodesInRect(shape, nodes);
    for (int32 id : nodes) {
        const CFixedVector2 position = streets->GetStreetNode(id)->GetPosition();
        const int32 owner = GetTerritoryOwnerAt(CFixedVector3(position.m_x, 0, position.m_z), 0);
        // Streets of players at peace or better are theirs to keep.
        if (owner >= 0 && owner < kPlayerCount && owner != player && GetTreatyStatus(player, owner) > 1)
            return false;
    }
    return true;
}

// Tells the feedback units near a changed blocking shape to flee from it. An object without a
// blocking property has no shape and changes nothing.
void CWorldManager::OnBlockingChanged(CBaseObject* object)
{
    auto* blocking = object ? static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
    if (!blocking)
        return;
    CAreaShape& shape = blocking->GetShape();
    constexpr int64 kAround = 4096;
    // The area is the shape's bounds widened by one tile on each side. With a shape starting at
    // 10240 (2.5), minX becomes 6144 (1.5) and the query starts at tile 1.
    const int64 minX = shape.GetMinX() - kAround;
    const int64 minZ = shape.GetMinZ() - kAround;
    const int64 maxX = shape.GetMaxX() + kAround;
    const int64 maxZ = shape.GetMaxZ() + kAround;
    std::vector<CBaseObject*> near;
    GetObjectsInRect(REGISTRY_HANDLE,
                     RECT {static_cast<LONG>(minX >> 12), static_cast<LONG>(minZ >> 12),
                           static_cast<LONG>((maxX >> 12) + 1), static_cast<LONG>((maxZ >> 12) + 1)},
                     near);
    for (CBaseObject* other : near) {
        // The query works in whole tiles, so it can return objects just outside the widened area.
        // In the example, one standing at 5000 lies in tile 1 but below 6144, and is dropped here.
        if (other == object || other->m_Position.m_x < minX || other->m_Position.m_x > maxX ||
            other->m_Position.m_z < minZ || other->m_Position.m_z > maxZ)
            continue;
        if (auto* unit = dynamic_cast<CPropertyFeedbackUnit*>(other->GetProperty(PROPERTYTYPE_FEEDBACKUNIT)))
            unit->ScheduleFleeFromBlocking();
    }
}

// Covers four consecutive military layers. A HID without an object resets them, so a caller can
// pass 0 to switch the display off.
void CWorldManager::ShowInfluenceAreas(int32 hid)
{
    CALInfluence* influence = CALImplementation::GetInfluence(GetGameInterface());
    if (!influence)
        return;
    const CBaseObject* object = FindObject(hid);
    for (int32 layer = CPropertyInfluence::kFirstMilitaryLayer; layer <= CPropertyInfluence::kFirstMilitaryLayer + 3;
         ++layer)
        if (object)
            influence->ShowLayer(object->m_PlayerID, layer);
        else
            influence->ResetLayer(layer);
}

std::vector<POINT> CWorldManager::GetInfluenceTiles(int32, int64)
{
    // TODO: searched GetInfluenceTiles and "passability test": only the
    // interface is named (the tiles its passability test admits); which
    // object's test admits a tile is never defined, so no tiles are given.
    return {};
}

int32 CWorldManager::GetGroundValue(int32, const POINT&, int32)
{
    return 0;
}

// Writes the position of the player's nearest harbour origin on the island at the position.
// Without an island or an origin in reach, out is the unchanged input position, so callers cannot
// tell from it that nothing was found.
void CWorldManager::GetNearestBuildingPosition(CFixedVector3& out, const CFixedVector3& position, int32 player)
{
    constexpr int64 kReach = 99 * 4096;
    out = position;
    const CIsland* island = GetIsland(GetIslandIDAtPosition(position));
    if (!island)
        return;
    const CFixedVector2 from(position.m_x, position.m_z);
    // Strictly nearer only: of equal distances the first in HID order stays.
    int64 best = kReach + 1;
    for (const int32 hid : island->GetHarbourOrigins(player)) {
        const CHandle* origin = GetHandleByHID(hid, this);
        if (!origin)
            continue;
        const int64 distance = CFixedVector2::Distance(from, CFixedVector2(origin->m_Position.m_x, origin->m_Position.m_z));
        if (distance < best) {
            best = distance;
            out = origin->m_Position;
        }
    }
}

CPlayerAssetRecord* CWorldManager::GetPlayerAssetRecord(int32, int32)
{
    // TODO: searched GetPlayerAssetRecord, CPlayerAssetRecord and "asset
    // record": only the interface is named, never the record's contents, so
    // no player keeps one.
    return nullptr;
}

void CWorldManager::UpdateTerritoryDisplay()
{
    // TODO: searched UpdateTerritoryDisplay and "territory display": only
    // its callers are named, never what the display shows, so nothing is
    // refreshed.
}

// --- Tick, time and events --------------------------------------------------

void CWorldManager::CarryOutNextGametickMessages()
{
    // Each message acts on its object only when that object still exists.
    auto farmOf = [this](int32 hid) {
        CHandle* object = GetHandleByHID(hid, this);
        return object ? dynamic_cast<CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
    };
    for (const std::vector<int32>& message : TakeNextGametickMessages()) {
        const int32 count = message.size() >= 2 ? message[1] : 0;
        // A message is its kind, an argument count and the arguments, so a count of 3 needs five
        // values; one with fewer is skipped whole. Each kind handled below reads its object's HID
        // from index 2, which is why at least one argument is required.
        if (message.size() < 3 || count < 1 || message.size() < static_cast<size_t>(count) + 2)
            continue;
        switch (message[0]) {
        case kRemoveObjectMessage: RemoveObjectByHID(message[2]); break;
        case CHandle::kOwnerChangeMessage:
            // Indexes 3 and 4 exist only with a count of 3 or more; a shorter message resolves to
            // null and does nothing.
            if (CHandle* object = count >= 3 ? GetHandleByHID(message[2], this) : nullptr)
                object->ChangeOwner(message[3], message[4]);
            break;
        case CPropertyFarm::kReleaseForeignFieldsMessage:
            if (CPropertyFarm* farm = farmOf(message[2]))
                farm->ReleaseForeignFields();
            break;
        case CPropertyFarm::kRebuildRasterMessage:
            if (CPropertyFarm* farm = farmOf(message[2]))
                farm->RebuildRaster();
            break;
        case CPropertyFarm::kAfforestMessage:
            if (CPropertyFarm* farm = count >= 3 ? farmOf(message[2]) : nullptr)
                farm->DoAfforest(message[3] != 0, message[4] != 0);
            break;
        case CPropertyFarm::kRefreshFieldMessage:
            if (CHandle* object = GetHandleByHID(message[2], this))
                if (auto* field = dynamic_cast<CPropertyFarmfield*>(object->GetProperty(PROPERTYTYPE_FARMFIELD)))
                    field->RefreshFieldState(false);
            break;
        default: break;
        }
    }
}

// Schedules a raster rebuild for farms whose fields may reach into the tiles x0..x1, y0..y1. The
// rectangle is widened by the largest farm radius, as a farm can stand outside and still be
// affected.
void CWorldManager::RefreshFarmsInRect(int32 x0, int32 y0, int32 x1, int32 y1)
{
    const int32 margin = CPropertyBuilding::GetMaxFarmRadius();
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_HAS_GROUP;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchGroupID = PROPERTYGROUP_FARM;
    // The extra 1 keeps the last tile inside, since a rectangle's right and bottom edges are
    // exclusive. With tiles 10..12 and a margin of 5, the search runs from 5 to 18 and so covers
    // tiles 5..17.
    filter.m_SearchRect = RECT {x0 - margin, y0 - margin, x1 + margin + 1, y1 + margin + 1};
    std::vector<CBaseObject*> found;
    QueryObjects(filter, found);
    for (CBaseObject* object : found)
        if (CPropertyFarm* farm = object->IsEngineObject() ? nullptr
                                                           : dynamic_cast<CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)))
            farm->ScheduleRasterRebuild();
}

void CWorldManager::Tick()
{
    // First, so that queued removals and owner changes are in place before walls, quests, players
    // and islands read the world in this tick.
    CarryOutNextGametickMessages();
    UpdateWalls();
    ProcessMilitarilyChangedIslands();
    if (m_QuestManager)
        m_QuestManager->GetQuestPoolList().Update();
    // Without a quest manager the request stays set and waits. The flag is cleared before the
    // reload, so a change noticed during it asks for another one.
    if (m_DataReloadRequested && m_QuestManager) {
        m_DataReloadRequested = false;
        m_QuestManager->LoadQuestDefinitions();
    }
    // Players first, then the islands that their state feeds; the growing
    // objects change before the game actions act on them.
    UpdateActivePlayers();
    TickIslands();
    PayBalances();
    UpdateGrowingManager();
    UpdateGameActions();
    // Raised last: everything called above still sees the number of the tick in progress.
    ++m_TickCount;
}

// Players run in ascending ID order; inactive ones are skipped and keep their state.
void CWorldManager::UpdateActivePlayers()
{
    if (m_GameEngine)
        for (int32 id = 0; id < kPlayerCount; ++id)
            if (CPlayer* player = m_GameEngine->GetPlayer(id); player && player->IsActive())
                player->Update();
}

void CWorldManager::TickIslands()
{
    for (const auto& entry : m_Islands)
        entry.second->Tick();
    // The refresh waits until the islands have ticked and happens once per request, as the flag is
    // taken back first.
    if (m_PlayersReinitialised) {
        m_PlayersReinitialised = false;
        if (m_FeedbackGridManager)
            for (CFeedbackGrid* grid : m_FeedbackGridManager->m_Grids)
                grid->RefreshEventData();
    }
    if (m_FeedbackDebug && m_FeedbackGridManager)
        m_FeedbackGridManager->DrawDebug(this);
}

void CWorldManager::UpdateGrowingManager()
{
    if (m_GrowingManager)
        m_GrowingManager->Update();
}

void CWorldManager::UpdateGameActions() { GetGameActionFactory().Update(); }

// Adds a HID to the selection once; 0, -1, unknown and already selected HIDs are ignored. Select
// and CycleTo both go through here, so they need no duplicate check of their own.
void CWorldManager::SelectByHID(int32 hid)
{
    if (hid == 0 || hid == -1 || !FindObject(hid))
        return;
    if (std::find(m_Selection.begin(), m_Selection.end(), hid) != m_Selection.end())
        return;
    m_Selection.push_back(hid);
    if (CCombatInfoOverlay* overlay = m_GameEngine ? m_GameEngine->GetCombatInfoOverlay() : nullptr)
        overlay->SetSelectedObject(hid);
    // The HID is already listed at this point. An object without a selection property therefore
    // stays in the selection, but is neither marked nor greeted by its party.
    CHandle* object = GetHandleByHID(hid, this);
    auto* selection = object ? dynamic_cast<CPropertySelection*>(object->GetProperty(PROPERTYTYPE_SELECTION)) : nullptr;
    if (!selection)
        return;
    object->SetSelected(true, true);
    selection->PlaySelectFeedback();
    // Another party's object: its party greets the local player.
    if (CThirdPartyManager* parties = GetThirdPartyManager();
        parties && m_GameEngine && object->m_PlayerID != m_GameEngine->m_CurPlayerID) {
        // Each of the two calls has its counterpart in ClearSelection, chosen by the same kontor
        // test. A change to one side has to be made on the other too.
        if (IsKontorAsset(object->m_GUID))
            parties->OnKontorActivated(hid);
        else
            parties->OnObjectSelected(hid);
    }
}

// Returns 0 when the building, its building property or its island is missing, or when no
// candidate fits. With usableOnly, only candidates for which the building reports a worker state
// are taken.
int32 CWorldManager::FindNearestKindObject(int32 player, int32 buildingHID, bool usableOnly)
{
    CHandle* building = GetHandleByHID(buildingHID, this);
    auto* property = building ? dynamic_cast<CPropertyBuilding*>(building->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
    CIsland* island = building ? building->GetGameIsland() : nullptr;
    if (!property || !island)
        return 0;
    int32 best = 0;
    int64 bestDistance = 0;
    // Kontors are visited before market houses, and only a strictly smaller distance replaces the
    // best one, so a kontor wins a tie against a market house.
    for (const int32 category : {CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_MARKETHOUSE})
        island->ForEachObject(category, player, [&](int32 hid) {
            const CHandle* candidate = GetHandleByHID(hid, this);
            if (!candidate || (usableOnly && !property->GetWorkerState(hid)))
                return;
            // Differences are cut to whole tiles before squaring: 12288 and 16384 become 3 and 4,
            // giving 25. The square root is left out because only the order of the distances
            // matters.
            const int64 dx = (candidate->m_Position.m_x - building->m_Position.m_x) >> 12;
            const int64 dz = (candidate->m_Position.m_z - building->m_Position.m_z) >> 12;
            const int64 distance = dx * dx + dz * dz;
            if (best == 0 || distance < bestDistance) {
                best = hid;
                bestDistance = distance;
            }
        });
    return best;
}

// Builds nothing itself: the points are encoded as a command and posted to the main control link.
// The island is the one under the first point, whatever the later points touch.
void CWorldManager::BuildTempStreet(const std::vector<CStreetPoint>& points, int32 player, int32 guid)
{
    IMainControlLink* link = m_GameEngine ? m_GameEngine->GetMainControlLink() : nullptr;
    if (points.empty() || !link)
        return;
    const CFixedVector2& first = points.front().m_Position;
    const int32 island = GetIslandIDAtPosition(CFixedVector3(first.m_x, 0, first.m_z));
    link->PostGameCommand(CIsland::EncodeStreetCommand(island, guid, player, points));
}

// Steps one candidate past the one remembered for this cycle: slot 0 is used for troops, 1 for
// warehouses, 2 for ships. Mode 1 only selects, mode 2 only moves the camera, other modes do both.
bool CWorldManager::CycleTo(int32 cycle, const std::vector<int32>& candidates, int32 mode)
{
    if (candidates.empty())
        return false;
    auto last = std::find(candidates.begin(), candidates.end(), m_LastCycled[cycle]);
    // Wraps at the end and restarts when the remembered HID is gone. With candidates 5, 8, 9, a
    // remembered 8 leads to 9, while 9 or an unknown HID leads to 5.
    const int32 next = last == candidates.end() || last + 1 == candidates.end() ? candidates.front() : *(last + 1);
    m_LastCycled[cycle] = next;
    if (mode != 2) {
        ClearSelection();
        SelectByHID(next);
    }
    if (mode != 1 && m_GameEngine)
        m_GameEngine->SetCameraTargetToObject(next);
    return true;
}

void CWorldManager::CycleTroops(int32 mode)
{
    const CPlayer* player = m_GameEngine ? m_GameEngine->GetCurrentPlayer() : nullptr;
    if (!player)
        return;
    std::vector<int32> troops;
    for (int32 hid : player->m_Troops) {
        const CHandle* troop = GetHandleByHID(hid, this);
        if (troop && troop->GetStatus() != CHandle::STATUS_HIDDEN)
            troops.push_back(hid);
    }
    // Every troop skipped: the remembered one is forgotten.
    if (!CycleTo(0, troops, mode))
        m_LastCycled[0] = 0;
}

// Offers the local player's warehouses, one per island at most. The test for a positive HID drops
// islands without one, which report -1. With none at all, the remembered warehouse is kept.
void CWorldManager::CycleWarehouses(int32 mode)
{
    const int32 local = m_GameEngine ? m_GameEngine->m_CurPlayerID : -1;
    if (!m_GameEngine || local < 0 || local > 29)
        return;
    std::vector<int32> warehouses;
    for (const auto& island : m_Islands) {
        const int32 hid = island.second ? island.second->GetWarehouseHID(local) : -1;
        if (hid > 0)
            warehouses.push_back(hid);
    }
    CycleTo(1, warehouses, mode);
}

// Does its own stepping, since mode 3 has to skip ships, and hands the chosen ship to CycleTo to
// be remembered, selected and shown.
void CWorldManager::CycleShips(int32 mode)
{
    const CPlayer* player = m_GameEngine ? m_GameEngine->GetCurrentPlayer() : nullptr;
    if (!player || player->m_Ships.empty())
        return;
    if (CQuorToolBar* toolBar = m_GameEngine->GetToolBar())
        toolBar->CloseOpenPanels();
    const std::vector<int32>& ships = player->m_Ships;
    const size_t count = ships.size();
    const auto last = std::find(ships.begin(), ships.end(), m_LastCycled[2]);
    // A remembered ship that is not in the list gets the index count, one past the end. No real
    // index equals it, so the loop below then checks the whole list.
    const size_t lastIndex = last == ships.end() ? count : static_cast<size_t>(last - ships.begin());
    // With three ships, a last index of 0 starts at 1, the last index 2 starts at 0, and the
    // not-found value 3 also starts at 0.
    const size_t start = lastIndex + 1 >= count ? 0 : lastIndex + 1;
    // A list of one is the ship the cycle reaches.
    if (mode != 3) {
        CycleTo(2, {ships[start]}, mode);
        return;
    }
    for (size_t step = 0; step < count; ++step) {
        const size_t index = (start + step) % count;
        // Back at the remembered ship: no other ship is free, and the selection stays as it is.
        if (index == lastIndex)
            return;
        CHandle* ship = GetHandleByHID(ships[index], this);
        const auto* property = ship ? dynamic_cast<const CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
        // Mode 3 stops only at ships without a trade route, which have the route ID -1.
        if (property && property->m_tradeRouteID == -1) {
            CycleTo(2, {ships[index]}, mode);
            return;
        }
    }
}

// Clears the list and undoes what SelectByHID set: the overlay's object, the object's mark and the
// party's greeting. The tool bar is told first, while the old selection can still be read.
void CWorldManager::ClearSelection(bool keepMenu)
{
    if (CQuorToolBar* toolBar = m_GameEngine ? m_GameEngine->GetToolBar() : nullptr)
        toolBar->OnSelectionCleared(keepMenu);
    // The list is moved out so that the member is already empty during the calls below; code they
    // reach sees no selection, and changes to the member cannot disturb this loop. The clear gives
    // the moved-from vector a defined state.
    const std::vector<int32> selection = std::move(m_Selection);
    m_Selection.clear();
    if (CCombatInfoOverlay* overlay = m_GameEngine ? m_GameEngine->GetCombatInfoOverlay() : nullptr)
        overlay->SetSelectedObject(0);
    CThirdPartyManager* parties = GetThirdPartyManager();
    for (const int32 hid : selection)
        if (CHandle* object = GetHandleByHID(hid, this)) {
            if (parties && m_GameEngine && object->m_PlayerID != m_GameEngine->m_CurPlayerID) {
                if (IsKontorAsset(object->m_GUID))
                    parties->OnSelectionCleared(hid);
                else
                    parties->OnFunctionSelectionCleared(hid);
            }
            object->SetSelected(false, false);
        }
    if (CThirdMessageList* list = m_GameEngine ? m_GameEngine->GetThirdMessageList() : nullptr)
        list->RemoveMessagesOnDeselect();
}

// Adds to the selection and does not clear it; callers that want a new selection call
// ClearSelection beforehand. With keepMenu the targets are updated in place of a tool bar refresh.
void CWorldManager::Select(CBaseObject* object, bool doubleClick, bool keepMenu)
{
    (void)doubleClick;
    if (!object)
        return;
    SelectByHID(object->m_ID);
    CQuorToolBar* toolBar = m_GameEngine ? m_GameEngine->GetToolBar() : nullptr;
    if (toolBar)
        toolBar->CloseOpenPanels();
    if (keepMenu)
        UpdateSelectionTargets(false);
    else if (toolBar)
        toolBar->RequestRefresh(2);
}

bool CWorldManager::SelectInRect(const RECT& screenRect, bool add)
{
    std::vector<CBaseObject*> hit;
    SelectInScreenRect(screenRect, &hit);
    // A rectangle that hits nothing leaves the old selection alone, even when add is false; it is
    // cleared only once there is something to replace it.
    if (hit.empty())
        return false;
    if (!add)
        ClearSelection(false);
    for (CBaseObject* object : hit)
        Select(object, false, false);
    return true;
}

// Takes out a single object and leaves the rest selected. Null and objects that are not selected
// cause no tool bar refresh.
void CWorldManager::Deselect(CBaseObject* object)
{
    if (!object)
        return;
    const auto found = std::find(m_Selection.begin(), m_Selection.end(), object->m_ID);
    if (found == m_Selection.end())
        return;
    m_Selection.erase(found);
    if (CHandle* handle = GetHandleByHID(object->m_ID, this))
        handle->SetSelected(false, false);
    if (CQuorToolBar* toolBar = m_GameEngine ? m_GameEngine->GetToolBar() : nullptr)
        toolBar->RequestRefresh(2);
}

void CWorldManager::KeepMovableSelection()
{
    bool removed = false;
    // No increment in the loop head: erase returns the next position, and kept entries step on by
    // themselves. HIDs whose object is gone are dropped along with objects that cannot walk.
    for (auto it = m_Selection.begin(); it != m_Selection.end();) {
        CHandle* object = GetHandleByHID(*it, this);
        if (object && object->GetProperty(PROPERTYTYPE_WALKING)) {
            ++it;
            continue;
        }
        if (object)
            object->SetSelected(false, false);
        it = m_Selection.erase(it);
        removed = true;
    }
    if (removed)
        if (CQuorToolBar* toolBar = m_GameEngine ? m_GameEngine->GetToolBar() : nullptr)
            toolBar->RequestRefresh(4);
}

// Null for an empty selection, and also when the first selected object no longer exists, even if
// later ones do.
CBaseObject* CWorldManager::GetFirstSelected()
{
    return m_Selection.empty() ? nullptr : FindObject(m_Selection.front());
}

// The pools are created from prepared definitions and the flags are refreshed on the finished
// pools, so these steps keep their order. The game actions hear of the start last, when the quests
// stand.
void CWorldManager::StartGame(bool fromSavegame)
{
    if (m_QuestManager) {
        m_QuestManager->PrepareDefinitions();
        m_QuestManager->CreatePools();
        m_QuestManager->GetQuestPoolList().RefreshQuestFlags();
    }
    GetGameActionFactory().NotifyGameStarted(fromSavegame);
}

// Carries out an event record of the form type, argument count, arguments. An event with too few
// arguments or an unknown type is ignored without a report.
void CWorldManager::HandleEvent(const int32* args, int32 count)
{
    if (!args || count < 1)
        return;
    // Declared argument counts beyond the record are cut to what is there.
    const int32 declared = count >= 2 ? args[1] : 0;
    const int32 available = count - 2;
    // The smaller of both counts is used. A record of four values that declares 4 arguments has
    // only 2, so a quest action, which needs 4, is not sent. A record of one value gives -1 and
    // runs nothing.
    const int32 n = declared < available ? declared : available;
    const int32* values = args + 2;
    switch (args[0]) {
    case 0:
        if (n >= 1)
            EndGameAction(values[0]);
        break;
    case 1:
        if (n >= 2)
            ResetTalentCooldown(values[0], values[1]);
        break;
    case 2:
        if (n >= 3)
            StartQuest(values[0], values[1], values[2]);
        break;
    case 3:
        if (n >= 4)
            SendQuestAction(values[0], values[1], values[2], values[3]);
        break;
    default:
        break;
    }
}

void CWorldManager::EndGameAction(int32 actionId)
{
    GetGameActionFactory().EndAction(actionId);
}

// The quest manager takes the quest before the player, the reverse of the order here. Its -1 means
// that no quest was started.
bool CWorldManager::StartQuest(int32 owner, int32 player, int32 questGUID)
{
    return m_QuestManager && m_QuestManager->StartQuest(owner, questGUID, player) != -1;
}

void CWorldManager::SendQuestAction(int32 kind, int32 owner, int32 player, int32 questId)
{
    if (m_ThirdPartyManager)
        m_ThirdPartyManager->SendQuestAction(kind, owner, player, questId);
}

int32 CWorldManager::SendGameMessage(int32 type, int32 from, int32 to, int32 hid, int32 islandID, int32 amount,
                                     const std::vector<int32>& yes, const std::vector<int32>& no)
{
    if (!m_ThirdPartyManager)
        return -1;
    // The order of the arguments changes on the way, with the island and the HID going last. A
    // result of -1 also stands for a missing manager.
    return m_ThirdPartyManager->SendPlayerAction(type, from, to, -1, yes, no, amount, {}, islandID, hid);
}

// Writes the feedback event count and each island's feedback grid under an element named after the
// island ID, such as "Island3". Islands without a grid leave no element.
void CWorldManager::WriteCheckState(CInOut& ar)
{
    int32 eventCount = m_FeedbackGridManager ? m_FeedbackGridManager->s_CurrentEventID : 0;
    ar.SerializeInt("FeedBackEventCount", eventCount);
    for (const auto& entry : m_Islands) {
        CFeedbackGrid* grid = entry.second->GetFeedbackGrid();
        if (!grid)
            continue;
        char name[32];
        std::snprintf(name, sizeof(name), "Island%d", entry.first);
        ar.BeginElement(name);
        grid->WriteCheckState(ar);
        ar.EndElement(name);
    }
}

// --- Islands ----------------------------------------------------------------

CIsland* CWorldManager::GetIsland(int32 islandId) const
{
    const auto found = m_Islands.find(islandId);
    return found != m_Islands.end() ? found->second : nullptr;
}

// Creates the island on first registration and otherwise only renews its area, so repeated calls
// are fine. The info bar's ware slots are set up just once, with the new island. Null is returned
// for a negative ID alone.
CIsland* CWorldManager::RegisterIsland(int32 islandId, const RECT& area)
{
    if (islandId < 0)
        return nullptr;
    CIsland*& island = m_Islands[islandId];
    if (!island) {
        island = new CIsland(islandId, this);
        if (CInfobarListener* infobar = m_GameEngine ? m_GameEngine->GetInfobar() : nullptr)
            infobar->InitIslandWareSlots(islandId);
    }
    // The sea (id 0) gets no grids: the island id is the grid flag.
    island->SetArea(islandId, area.left, area.top, area.right - area.left, area.bottom - area.top);
    // Kept beside the island's own area and must change with it; DeleteIslands empties both tables
    // together.
    m_IslandBounds[islandId] = area;
    return island;
}

// Points into the player record, so it is not the caller's to delete; null for a missing player.
CUpgradeList* CWorldManager::GetPlayerUpgrades(int32 player) const
{
    CPlayer* found = FindPlayer(player);
    return found ? &found->m_GlobalUpgrades : nullptr;
}

// Refreshes the production property of the player's objects of the given GUIDs instead of applying
// the effect itself, which is why effect, value and added are unused. A negative islandId covers
// all islands.
void CWorldManager::ReapplyGUIDEffects(const CObjectEffect& /*effect*/, int32 player, const std::vector<int32>& guids,
                                       int32 islandId, int32 /*value*/, bool /*added*/)
{
    std::vector<CBaseObject*> objects;
    for (const int32 guid : guids) {
        CMatchInfo filter;
        filter.m_MatchFlags = MATCH_GUID;
        filter.m_MatchGUID = guid;
        objects.clear();
        QueryObjects(filter, objects);
        for (CBaseObject* object : objects) {
            if (object->m_PlayerID != player || (islandId >= 0 && object->GetIslandID() != islandId))
                continue;
            if (CObjectProperty* production = object->GetProductionProperty())
                production->Create(PROPERTYCREATE_REFRESH);
        }
    }
}

// Null both for a missing player and for a GUID that has no list yet; nothing is created by
// asking.
CUpgradeList* CWorldManager::GetPlayerGUIDUpgrades(int32 player, int32 guid) const
{
    CPlayer* found = FindPlayer(player);
    if (!found)
        return nullptr;
    const auto list = found->m_GlobalGUIDUpgrades.find(guid);
    return list != found->m_GlobalGUIDUpgrades.end() ? list->second.get() : nullptr;
}

// Islands are stored as alternating "k" and "v" elements, the ID and then the island's content.
// Reading creates missing islands and fills existing ones in place.
bool CWorldManager::SerializeIslands(CInOut& ar)
{
    if (!ar.IsReading()) {
        ar.BeginElement("m_Islands");
        for (const auto& [id, island] : m_Islands) {
            int32 key = id;
            ar.SerializeInt("k", key);
            ar.SerializeObjectMember("v", *island);
        }
        ar.EndElement("m_Islands");
        return true;
    }
    // An archive without the element counts as success and leaves the islands as they are.
    if (!ar.HasElement("m_Islands"))
        return true;
    if (!ar.BeginElement("m_Islands"))
        return false;
    bool ok = true;
    // Carries the ID from a "k" to the "v" after it. A "v" without a key before it would use -1,
    // for which no island can be made, and the read then fails.
    int32 id = -1;
    ForEachChildElement(ar, [&](const CZQString& name) {
        const char first = name.GetString()[0];
        if (first == 'k') {
            ok = ar.SerializeIntText(ar.GetCurrentNode(), id);
        } else if (first == 'v') {
            EnsureGameIsland(id, 0, 0);
            CIsland* island = GetIsland(id);
            ok = island && island->Serialize(ar);
        }
        return ok;
    });
    ar.EndElement("m_Islands");
    // Done in a separate pass once all elements are read, so that each island is restored with the
    // others already loaded.
    for (auto& entry : m_Islands)
        entry.second->RestoreMilitaryAreaGrid();
    return ok;
}

// The table owns its islands. Objects may ask for their island while they are torn down, so they
// have to be released before this.
void CWorldManager::DeleteIslands()
{
    for (auto& entry : m_Islands)
        delete entry.second;
    m_Islands.clear();
    m_IslandBounds.clear();
}

// Picks the island with the most residents among those where the player has a warehouse, else the
// first one the player has settled, else -1. IDs below 1, the sea among them, are left out of the
// first search.
int32 CWorldManager::GetPlayerMainIsland(int32 player) const
{
    if (player < 0 || player >= kPlayerCount)
        return -1;
    int32 best = -1;
    int32 bestValue = 0;
    for (const auto& entry : m_Islands) {
        if (entry.first < 1 || entry.second->GetWarehouseHID(player) == -1)
            continue;
        const int32 value = entry.second->GetResidentCount(player);
        // The test for -1 lets an island with 0 residents become the first candidate. After that
        // only a larger count wins, so the earlier island keeps a tie.
        if (best == -1 || value > bestValue) {
            best = entry.first;
            bestValue = value;
        }
    }
    if (best != -1)
        return best;
    for (const auto& entry : m_Islands)
        if (entry.second->IsSettledBy(player))
            return entry.first;
    return -1;
}

// Checks ownership and level requirements, not money or goods, which CheckBuildCosts covers. An
// unknown asset cannot be built; one without cost data has no requirements. The island is not
// considered.
bool CWorldManager::CanPlayerBuild(int32 guid, int32 player, int32 /*islandId*/) const
{
    const CPropertyDataContainer* asset = GetAssetByGUID(guid);
    if (!asset)
        return false;
    const CPropertyDataBuildCost* cost = asset->GetBuildCost();
    if (!cost)
        return true;
    // The object the costs name must be owned at least once.
    if (cost->GetNeedsGUID() != 0 && GetGuidCount(player, cost->GetNeedsGUID()) <= 0)
        return false;
    // Index 0 ("NoIntermediate") asks for nothing; a player without a record
    // has reached no intermediate level.
    const int32 level = cost->GetNeedsIntermediateLevel();
    if (level == 0)
        return true;
    const CPlayer* record = FindPlayer(player);
    return record && record->IsIntermediateLevelReached(level);
}

// Appends to targets without emptying it. False means that the asset, its military data, the
// island or the player is missing; true with nothing added means that no target is in reach.
bool CWorldManager::CollectAttackableTargets(int32 guid, const CFixedVector3& position, std::vector<int32>& targets,
                                             int32 player, int32 islandId)
{
    const CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataMilitaryObject* military = asset ? asset->GetMilitaryObject() : nullptr;
    const CIsland* island = GetIsland(islandId);
    if (!military || !island || !FindPlayer(player))
        return false;
    // The island's objects by category and its military lists (land units
    // are registered there only), each once.
    std::vector<int32> hids;
    island->CollectObjects(-1, hids);
    for (int32 slot = 0; slot < CIsland::MILITARY_SLOT_COUNT; ++slot) {
        const std::vector<int32>& bases = island->GetMilitaryBases(slot);
        const std::vector<int32>& armies = island->GetMarchingArmies(slot);
        hids.insert(hids.end(), bases.begin(), bases.end());
        hids.insert(hids.end(), armies.begin(), armies.end());
    }
    // Sorting is what lets unique remove duplicates, and it makes the targets come out in
    // ascending HID order whichever list they came from.
    std::sort(hids.begin(), hids.end());
    hids.erase(std::unique(hids.begin(), hids.end()), hids.end());
    const bool range = military->GetCombatType() == CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY;
    // Radii are given in whole tiles and compared as 20.12, so 5 becomes 20480. Both limits are
    // inclusive, and a target nearer than the minimum is out of reach as well.
    const int64 minimum = static_cast<int64>(military->GetMinRangeCombatRadius()) << 12;
    const int64 maximum = static_cast<int64>(military->GetMaxRangeCombatRadius()) << 12;
    const CFixedVector2 from(position.m_x, position.m_z);
    const uint32 mask = CPlayer::GetAllianceMask(player);
    for (const int32 hid : hids) {
        CHandle* target = GetHandleByHID(hid, this);
        const CPlayer* owner = target ? FindPlayer(target->m_PlayerID) : nullptr;
        // Drops own objects, those of treaty partners and those already dying, before the costlier
        // reach tests.
        if (!owner || target->m_PlayerID == player || owner->HasTreatyWith(player) ||
            target->m_Status == CHandle::STATUS_REMOVAL_PENDING || target->GetHitpoints() <= 0)
            continue;
        if (range) {
            const int64 distance =
                CFixedVector3(target->m_Position.m_x - position.m_x, 0, target->m_Position.m_z - position.m_z).Length();
            if (distance < minimum || distance > maximum)
                continue;
        } else if (!CPropertyWalking::CanReachObjectFrom(target, from, mask)) {
            continue;
        }
        targets.push_back(hid);
    }
    return true;
}

// Turns the -1 for a missing warehouse into 0, the value GetHomeObject tests for. A player without
// a main island ends up here too, because no island has the ID -1.
int32 CWorldManager::GetIslandObject(int32 player) const
{
    const CIsland* island = GetIsland(GetPlayerMainIsland(player));
    const int32 hid = island ? island->GetWarehouseHID(player) : -1;
    return hid > 0 ? hid : 0;
}

// Players without a warehouse on their main island fall back to the first native main building
// found on any island; 0 when there is neither.
int32 CWorldManager::GetHomeObject(int32 player) const
{
    const int32 warehouse = GetIslandObject(player);
    if (warehouse != 0)
        return warehouse;
    for (const auto& entry : m_Islands) {
        const std::vector<int32>& list = entry.second->GetBuildingList(CIsland::CATEGORY_NATIVE_MAIN_BUILDING, player);
        if (!list.empty())
            return list.front();
    }
    return 0;
}

std::vector<int32> CWorldManager::GetIslandsWithPlayer(int32 player) const
{
    std::vector<int32> ids;
    for (const auto& entry : m_Islands)
        if (entry.second->IsSettledBy(player))
            ids.push_back(entry.first);
    return ids;
}

bool CWorldManager::HasObjectsOnAnyIsland(int32 player) const
{
    if (player < 0 || player >= CIsland::PLAYER_COUNT)
        return false;
    for (const auto& entry : m_Islands)
        if (entry.second != nullptr && entry.second->CountObjects(player) > 0)
            return true;
    return false;
}

// Appends to the list, so several kinds or players can be gathered by repeated calls.
void CWorldManager::CollectObjects(int32 player, int32 kind, std::vector<int32>& hids) const
{
    for (const auto& entry : m_Islands)
        entry.second->ForEachObject(kind, player, [&](int32 hid) { hids.push_back(hid); });
}

// Pings at the object's current position. Objects that are being removed or have no hit points
// left are not shown.
void CWorldManager::PingObject(int32 hid, int32 player, int32 flag)
{
    const CHandle* object = hid != 0 && hid != -1 ? GetHandleByHID(hid, this) : nullptr;
    if (IsLivingObject(object))
        PingPosition(object->m_Position, player, flag);
}

// Pings meant for other players are dropped, since only the local player's mini map exists here.
void CWorldManager::PingPosition(const CFixedVector3& position, int32 player, int32 flag)
{
    if (m_GameEngine && player == m_GameEngine->m_CurPlayerID && m_GameEngine->GetMiniMap())
        m_GameEngine->GetMiniMap()->AddPing(position, flag);
}

int32 CWorldManager::CountItemInWorld(int32 item)
{
    int64 count = 0;
    for (const auto& entry : m_Islands)
        for (int32 player = 0; player < kPlayerCount; ++player)
            if (const CWarehouse* warehouse = entry.second->GetWarehouse(player))
                count += warehouse->GetStock(item) / 1000;
    std::vector<CBaseObject*> objects;
    GetObjectsInRect(REGISTRY_HANDLE, RECT {0, 0, GetWidth(), GetHeight()}, objects);
    for (CBaseObject* object : objects) {
        const CHandle* handle = GetHandleByHID(object->m_ID, this);
        if (!IsLivingObject(handle))
            continue;
        if (const auto* cargo = dynamic_cast<const CPropertyTransport*>(handle->GetProperty(PROPERTYTYPE_TRANSPORT)))
            count += cargo->GetAmountOf(item, 0);
        if (const auto* slots =
                dynamic_cast<const CPropertyItemContainer*>(handle->GetProperty(PROPERTYTYPE_ITEMCONTAINER)))
            count += slots->CountItem(item);
    }
    // Summed in 64 bits and capped, so a huge total ends at INT32_MAX instead of wrapping to a
    // negative number.
    return static_cast<int32>(std::min<int64>(count, INT32_MAX));
}

void CWorldManager::CollectPlayerWarehouses(int32 player, std::vector<int32>& hids) const
{
    for (const auto& entry : m_Islands) {
        const int32 hid = entry.second->GetWarehouseHID(player);
        if (hid != -1)
            hids.push_back(hid);
    }
}

// Lists the settlers of the island except the given player; -1 leaves nobody out. An unknown
// island gives an empty list.
std::vector<int32> CWorldManager::GetPlayersOnIsland(int32 islandId, int32 player) const
{
    std::vector<int32> players;
    const CIsland* island = GetIsland(islandId);
    if (!island)
        return players;
    for (int32 p = 0; p < kPlayerCount; ++p)
        if (p != player && island->IsSettledBy(p))
            players.push_back(p);
    return players;
}

bool CWorldManager::IsObjectActive(int32 hid)
{
    const CHandle* handle = GetHandleByHID(hid, this);
    return handle && handle->m_Status != CHandle::STATUS_HIDDEN && handle->m_Status != CHandle::STATUS_REMOVAL_PENDING;
}

// Returns the current value and then raises it, so successive calls on a pool give different
// numbers. A pool out of range gives 0 and counts nothing.
int32 CWorldManager::TakeDefaultNameCounter(int32 pool)
{
    if (pool < 0 || pool >= kNamePoolCount)
        return 0;
    return m_DefaultNameCounters[pool]++;
}

// Uses its own set of counters, so names taken here do not shift the numbers from
// TakeDefaultNameCounter.
int32 CWorldManager::TakeLocalDefaultNameCounter(int32 pool)
{
    if (pool < 0 || pool >= kNamePoolCount)
        return 0;
    return m_LocalDefaultNameCounters[pool]++;
}

// Draws points in the bounding box until one lies in the shape. The point gets height 0. False,
// with the point untouched, when the area is empty, the engine is missing or neither the draws nor
// the centre hit.
bool CWorldManager::GetRandomPointInArea(CAreaShape& area, CFixedVector3& point)
{
    if (!m_GameEngine || area.IsEmpty())
        return false;
    const int64 minX = area.GetMinX();
    const int64 minZ = area.GetMinZ();
    // The extra 1 makes the maximum itself reachable and keeps the span above 0, so the remainder
    // below does not divide by zero for a shape one unit wide.
    const int64 spanX = area.GetMaxX() - minX + 1;
    const int64 spanZ = area.GetMaxZ() - minZ + 1;
    // Two draws of 15 bits make one 30-bit number, enough for any world.
    auto draw = [this](int64 span) {
        // Two separate statements fix which draw becomes the high half; in a single expression the
        // order of the calls would be open and equal seeds could give different points. The
        // largest result is 2^30 - 1, which spans 262144 tiles.
        const int64 high = m_GameEngine->NextRandom();
        const int64 low = m_GameEngine->NextRandom();
        return ((high << 15) | low) % span;
    };
    for (int32 attempt = 0; attempt < 64; ++attempt) {
        const int64 x = minX + draw(spanX);
        const int64 z = minZ + draw(spanZ);
        if (area.ContainsPoint(CFixedVector2(x, z))) {
            point = CFixedVector3(x, 0, z);
            return true;
        }
    }
    // A thin shape in a large box can miss all 64 draws, so the centre is tried last. A shape may
    // not contain its own centre, hence the test.
    const CFixedVector2 centre = area.GetCentre();
    if (!area.ContainsPoint(centre))
        return false;
    point = CFixedVector3(centre.m_x, 0, centre.m_z);
    return true;
}

// --- Players ----------------------------------------------------------------

CPlayer* CWorldManager::FindPlayer(int32 player) const
{
    // The common guard for player numbers: out of range or without an engine gives null, so
    // callers need just one test.
    return m_GameEngine && player >= 0 && player < kPlayerCount ? m_GameEngine->GetPlayer(player) : nullptr;
}

// The status as playerA's record holds it, or -1 when either side is invalid. The comparisons in
// IsAllied and IsAtWar are both false for -1.
int32 CWorldManager::GetTreatyStatus(int32 playerA, int32 playerB) const
{
    const CPlayer* a = FindPlayer(playerA);
    if (!a || playerB < 0 || playerB >= kPlayerCount)
        return -1;
    return a->GetTreatyStatus(playerB);
}

int32 CWorldManager::GetCurrentPlayerID()
{
    return m_GameEngine ? m_GameEngine->m_CurPlayerID : CGOPManager::GetCurrentPlayerID();
}

int32 CWorldManager::GetBanditPlayer()
{
    return m_GameEngine ? m_GameEngine->GetBanditPlayer() : -1;
}

uint32 CWorldManager::GetPlayerColor(int32 player)
{
    const CPlayer* record = FindPlayer(player);
    return record ? record->m_Color : 0xFFFFFFFFu;
}

// The same colour value as GetPlayerColor, as a signed number; -1 for a missing player has the
// same bits as the 0xFFFFFFFF returned there.
int32 CWorldManager::GetPlayerSetting(int32 player)
{
    const CPlayer* record = FindPlayer(player);
    return record ? static_cast<int32>(record->m_Color) : -1;
}

void CWorldManager::ScheduleObjectEvent(int32 hid, int32 gameTime)
{
    CEventManager* events = m_GameEngine ? m_GameEngine->GetEventManager() : nullptr;
    if (!events)
        return;
    // Kind 9 is the object's mesh event; kind 4 would ask for the object's
    // removal when the sequence timer fires.
    const int32 message[] = {kObjectEventType, 2, hid, kObjectSequenceEvent};
    events->AddTimeEvent(message, gameTime, 0);
}

// Checks the price of one piece for the player on the island at the position. outHID may be null;
// it is written only when there is an island, and is then set even if the player cannot pay.
int32 CWorldManager::CheckBuildCosts(int32 player, const CFixedVector3& position, int32 guid, int32* outHID)
{
    CIsland* island = GetIsland(GetIslandIDAtPosition(position));
    if (!island)
        return BUILDCOST_NO_ISLAND;
    if (outHID)
        *outHID = island->GetWarehouseHID(player);
    SBuildCosts totals;
    // Honour and goods come short like the money: the object manager's
    // callers only tell "no island" from "cannot pay".
    return island->CheckBuildCosts(player, guid, totals, 1, false, false) == COSTCHECK_OK ? BUILDCOST_OK
                                                                                         : BUILDCOST_NO_MONEY;
}

// With the world revealed or without a grid, every tile counts as discovered. Otherwise the answer
// is the local player's, so it may differ between participants.
bool CWorldManager::IsTileDiscovered(int32 x, int32 y)
{
    if (m_RevealWorld || !m_GRIDManager)
        return true;
    return IsDiscovered(GetCurrentPlayerID(), x, y);
}

bool CWorldManager::IsTileDiscoveredCoarse(int32 x, int32 y)
{
    if (m_RevealWorld || !m_GRIDManager)
        return true;
    return IsDiscoveredCoarse(GetCurrentPlayerID(), x, y);
}

void CWorldManager::ResetTalentCooldown(int32 player, int32 talentLevelGUID)
{
    CPlayer* record = m_GameEngine && player >= 0 && player < kPlayerCount ? m_GameEngine->GetPlayer(player) : nullptr;
    if (record)
        record->m_TalentManager.ResetCooldown(talentLevelGUID);
}

// --- Per-player counts ---------------------------------------------------------

int32 CWorldManager::GetGuidCount(int32 player, int32 guid) const
{
    if (player < 0 || player >= kPlayerCount)
        return 0;
    // Looked up with find, so asking for a GUID the player has never owned adds no entry.
    const auto found = m_GuidCounts[player].find(guid);
    return found == m_GuidCounts[player].end() ? 0 : found->second;
}

// Third parties hear of a GUID when its count rises from 0: going from 0 to 1 notifies, from 1 to
// 2 does not. After a fall back to 0 the next gain notifies again, as the entry stays with the
// value 0.
void CWorldManager::ChangeGuidCount(int32 player, int32 guid, int32 delta, bool notify)
{
    if (player < 0 || player >= kPlayerCount)
        return;
    int32& count = m_GuidCounts[player][guid];
    const int32 before = count;
    count += delta;
    if (notify && before == 0 && count > 0 && m_ThirdPartyManager)
        m_ThirdPartyManager->NotifyThirdPartiesOfGUID(guid, player);
}

int32 CWorldManager::CountWarehouseIslands(int32 player) const
{
    int32 count = 0;
    for (const auto& island : m_Islands)
        if (island.second && island.second->GetWarehouseHID(player) != -1)
            ++count;
    return count;
}

// Counts islands with status 1, the value OnIslandExplored writes for a sighted tile; the sea, id
// 0, is left out.
int32 CWorldManager::CountDiscoveredIslands(int32 player)
{
    int32 count = 0;
    for (const auto& island : m_Islands)
        if (island.first != 0 && GetExplorationStatus(island.first, player) == 1)
            ++count;
    return count;
}

int32 CWorldManager::GetResidentCount(int32 player) const
{
    int32 count = 0;
    for (const auto& island : m_Islands)
        if (island.second)
            count += island.second->GetResidentCount(player);
    return count;
}


// Each level is divided on its own and rounded down. Residents 500 and 250 with preconditions of
// 100 give 5 + 2 = 7; a max of 6 cuts that to 6, returned as 24576 in 20.12. A max of 0 or less
// means no limit.
int64 CWorldManager::ClaimTotalFromResidents(const int32* residentsPerLevel, const int32* preconditions,
                                             int32 levelCount, int32 max)
{
    int64 claims = 0;
    // A precondition of 0 switches the level off and also keeps the division from failing.
    for (int32 level = 0; level < levelCount; ++level)
        if (preconditions[level] > 0 && residentsPerLevel[level] > 0)
            claims += residentsPerLevel[level] / preconditions[level];
    if (max > 0)
        claims = std::min<int64>(claims, max);
    return claims << 12;
}

// Without balancing data the result is a raw -1, not a 20.12 number, so callers can tell it from a
// total of 0.
int64 CWorldManager::PlayerClaimTotal(int32 player, bool ships) const
{
    if (!g_pBalancing)
        return -1;
    const SBalancingMilitary* military = g_pBalancing->GetMilitary();
    int32 residents[kPopulationLevelCount] = {};
    for (int32 level = 0; level < kPopulationLevelCount; ++level)
        residents[level] = GetResidentCountOfLevel(player, level);
    return ships ? ClaimTotalFromResidents(residents, military->m_ShipClaimResidentPrecondition,
                                           kPopulationLevelCount, military->m_ShipClaimMax)
                 : ClaimTotalFromResidents(residents, military->m_MilitaryClaimResidentPrecondition,
                                           kPopulationLevelCount, military->m_MilitaryClaimMax);
}

int64 CWorldManager::GetMilitaryClaimTotal(int32 player) const { return PlayerClaimTotal(player, false); }

int64 CWorldManager::GetMilitaryClaimUsed(int32 player) const
{
    return player >= 0 && player < kClaimPlayerCount ? m_MilitaryClaimUsed[player] : 0;
}

// Adds to the running sum without any limit; a negative amount gives claim back. Players out of
// range are ignored, matching the 0 that GetMilitaryClaimUsed reports for them.
void CWorldManager::AddMilitaryClaimUsed(int32 player, int64 amount)
{
    if (player >= 0 && player < kClaimPlayerCount)
        m_MilitaryClaimUsed[player] += amount;
}

void CWorldManager::AddTradeLog(const CTradeLogEntry& entry, int32 targetHID, int32 player)
{
    CommitTradeLog(entry, GetHandleByHID(targetHID, this), player);
}

// Logs a trade at another player's warehouse and pays that owner's tolls. Trades at one's own
// warehouse, and targets without a city, leave no entry. The entry is stored even if no toll
// applies.
void CWorldManager::CommitTradeLog(const CTradeLogEntry& entry, CHandle* warehouse, int32 player)
{
    if (!warehouse || warehouse->m_PlayerID == player)
        return;
    CWarehouse* storage = warehouse->GetCity();
    if (!storage)
        return;
    // Tolls are added to a copy, while the minimum amount below is tested against the original
    // entry, so one toll does not help the next over its threshold.
    CTradeLogEntry logged = entry;
    // The owner's toll features: on the warehouse, on the owner's part of
    // its island and on the owner. Each counts once.
    CPlayer* owner = warehouse->GetOwnerPlayer();
    CIsland* island = warehouse->GetGameIsland();
    std::vector<const CUpgradeList*> lists {&warehouse->m_Upgrades};
    if (island)
        lists.push_back(island->GetPlayerUpgrades(warehouse->m_PlayerID));
    if (owner)
        lists.push_back(&owner->m_GlobalUpgrades);
    std::set<int32> paid;
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    for (const CUpgradeList* list : lists) {
        if (!list || !features || !owner)
            continue;
        for (const CObjectEffect& effect : list->GetUpgrades()) {
            const CFeatureDataContainer* feature = features->GetFeature(effect.m_UpgradeGUID);
            const CFeatureDataTollBalancing* toll = feature ? feature->GetTollBalancing() : nullptr;
            // The insert fails for a GUID already in the set, which is how a feature found on both
            // the warehouse and the island pays once.
            if (!toll || !paid.insert(effect.m_UpgradeGUID).second ||
                entry.GetTotalAmount() < toll->GetMinTradeAmountForTollGeneration())
                continue;
            owner->AddResource(0, toll->GetTollMoney());
            logged.AddTrade(-1, 0, true, toll->GetTollMoney(), 0);
            for (const TollProduct& product : toll->GetTollProducts()) {
                // The stock changes in thousandths while the log holds whole units: an amount of
                // 2000 is logged as 2.
                storage->ChangeStock(product.m_Product, product.m_Amount);
                logged.AddTrade(product.m_Product, product.m_Amount / 1000, true, 0, 0);
            }
        }
    }
    storage->AddTradeLogEntry(logged);
}

int64 CWorldManager::GetShipClaimTotal(int32 player) const { return PlayerClaimTotal(player, true); }

int64 CWorldManager::GetShipClaimUsed(int32 player) const
{
    return player >= 0 && player < kClaimPlayerCount ? m_ShipClaimUsed[player] : 0;
}

void CWorldManager::AddShipClaimUsed(int32 player, int64 amount)
{
    if (player >= 0 && player < kClaimPlayerCount)
        m_ShipClaimUsed[player] += amount;
}

// Keeps each HID in the list once, so registering a transport again does no harm and a single
// removal is enough.
void CWorldManager::AddWaterTransport(int32 hid)
{
    if (std::find(m_WaterTransports.begin(), m_WaterTransports.end(), hid) == m_WaterTransports.end())
        m_WaterTransports.push_back(hid);
}

// A HID that is not in the list changes nothing; the others keep their order.
void CWorldManager::RemoveWaterTransport(int32 hid)
{
    m_WaterTransports.erase(std::remove(m_WaterTransports.begin(), m_WaterTransports.end(), hid), m_WaterTransports.end());
}

void CWorldManager::SpawnHarbourCrates(int32 /*hid*/)
{
    // TODO: searched SpawnHarbourCrates, "harbour crates" and "crates": only
    // the interface is named, never the crates' asset or places, so none
    // are spawned.
}
