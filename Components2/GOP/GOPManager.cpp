/*
 * Ties the parts of the game world together: it creates and owns the object registries, grid
 * manager, clipper, street builder, wall network, occupancy grids and pools, and forwards many
 * calls to them. Objects get an HID on creation, are found through the registries, and have names,
 * snap partners, groups and integer tables kept here by HID. Loaded tables are keyed by file HIDs
 * at first; RegisterLoadedHID builds the mapping and MergeLoadedTables turns them into live
 * entries. SetWorldSize gives the rasters their size, and AdvanceGameTime drives the ticking
 * registries and then the path planner.
 */
#include "Components2/GOP/GOPManager.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/WallNetwork.h"
#include "al/ALEnvironment.h"
#include "al/ALImplementation.h"
#include "render/core/RenderCommands.h"
#include "engine/base/AreaShape.h"
#include "sound/SoundManager.h"
#include "pathplanner/FastQuadTopology.h"
#include "Components2/GOP/GUIDVariation.h"
#include "data/AssetDefinitions.h"
#include "data/DefinitionFramework.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/TextDefinitions.h"
#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "data/PropertyGroupsUnits.h"
#include "data/PropertyGroupsGUIBalancing.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// The manager that objects reach. The constructor sets it, while the destructor and
// ReleaseAllObjects switch it to their own manager for the time they take objects apart.
CGOPManager* CGOPManager::s_Instance = nullptr;

namespace {

// The order is that of the registry indices, since the constructor gives name i to registry i.
const char* const kRegistryNames[CGOPManager::REGISTRY_COUNT] = {"Simple", "Handle", "Nature", "Grass"};

bool InRange(int32 guid, uint32 low, uint32 high)
{
    // As an unsigned value a negative GUID becomes very large (-1 turns into 4294967295) and so
    // falls outside the ranges used here.
    const uint32 value = static_cast<uint32>(guid);
    return value >= low && value <= high;
}

// The inclusive tile rectangle cut to the cells of a width x height raster:
// cells outside the world hold nothing, so walks stay inside it.
RECT ClampToCells(const RECT& tiles, int32 width, int32 height)
{
    // A rectangle wholly outside comes back with its right edge below its left, so the loops over
    // it do not run: columns 12 to 14 in a raster 10 wide become 12 to 9.
    return RECT {std::max<int32>(tiles.left, 0), std::max<int32>(tiles.top, 0), std::min<int32>(tiles.right, width - 1),
                 std::min<int32>(tiles.bottom, height - 1)};
}

} // namespace

int32 MemoryUsageOf(const CZQString& text)
{
    // An estimate that counts one byte per character and leaves out the terminator and spare
    // capacity.
    return static_cast<int32>(sizeof(CZQString)) + text.GetLength();
}

CPropertyDataContainer* GetAssetByGUID(int32 guid)
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->FindByGUID(guid) : nullptr;
}

CPropertyDefinitions* GetAssetTable()
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->GetPropertyDefinitions() : nullptr;
}

// Gives 0 both for an unknown asset and for one without an object group, so callers cannot tell
// these from an object without variations.
int32 GetVariationCount(int32 guid)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    return object ? static_cast<int32>(object->GetVariations().size()) : 0;
}

CGOPManager::CGOPManager(CALImplementation* gameInterface) : m_GameInterface(gameInterface)
{
    // From here on the newest manager is the instance, so the parts built below can already reach
    // it.
    s_Instance = this;
    if (m_GameInterface)
        m_GameInterface->GetObjectLayer().SetObjectManager(this);
    // The influence areas ask this manager whether two players are allied,
    // and start from no tiles.
    if (CALInfluence* influence = CALImplementation::GetInfluence(m_GameInterface)) {
        influence->SetObjectManager(this, [this](int32 a, int32 b) { return IsAllied(a, b); });
        if (g_pGUIBalancing)
            influence->SetBalancingColours(g_pGUIBalancing->GetInfluenceColors().m_Outside,
                                           g_pGUIBalancing->GetInfluenceColors().m_HaloAlpha);
        influence->ClearTiles();
    }
    // The border lines' look, sent once after each reset of the markers.
    if (CALSelectionMarkers* markers = m_GameInterface ? m_GameInterface->GetSelectionMarkers() : nullptr)
        if (g_pGUIBalancing) {
            CALSelectionMarkers::SSettings settings;
            settings.m_RectLineWidth = g_pGUIBalancing->GetBorderlineRectLineWidth();
            settings.m_RectTexture = g_pGUIBalancing->GetBorderlineRectTexture();
            settings.m_RectLit = g_pGUIBalancing->GetBorderlineRectLit();
            settings.m_CircleLineWidth = g_pGUIBalancing->GetBorderlineCircleLineWidth();
            settings.m_CircleTexture = g_pGUIBalancing->GetBorderlineCircleTexture();
            settings.m_CircleLit = g_pGUIBalancing->GetBorderlineCircleLit();
            markers->SetSettings(settings);
        }
    m_PlacementCheckMask = 0x17;
    // Counting starts at 1 because 0 means "no object" in the HID tables, for example as the
    // result of GetSnapPartner, FindObjectByName and MapFileHID.
    m_ObjectIDCounter = 1;
    for (int32 i = 0; i < REGISTRY_COUNT; ++i)
        m_Registries[i] = new CBaseObjectManager(this, i, kRegistryNames[i]);
    // These are the two registries that AdvanceGameTime updates; the other two are not ticked
    // there.
    m_Registries[REGISTRY_SIMPLE]->SetUseTickList(true);
    m_Registries[REGISTRY_HANDLE]->SetUseTickList(true);
    // The grid manager must exist before the clipper, which is given its pointer.
    m_GRIDManager = new CGRIDManager();
    m_GRIDClipper = new CGRIDClipper(m_GRIDManager);
    m_StreetBuilder = new CStreetBuilder(this);
    m_SingleIslandLoad = false;
    m_WorldInitialised = false;
    m_CatchingUp = false;
    m_ClipperAutoUpdate = true;
    m_ObjectsChanged = true;
    SetGameTickCounter(0);
    m_InfluenceTimer = 0;
    m_MaxIslandID = -1;
    // The four direct neighbours of a tile; diagonals are left out.
    m_NeighbourOffsets = {POINT {1, 0}, POINT {-1, 0}, POINT {0, 1}, POINT {0, -1}};
    // Both grids read 0 (no occupant, no mark) where nothing was written,
    // outside the world included.
    m_GroundTopology = new CFastQuadTopology();
    m_WaterTopology = new CFastQuadTopology();
    for (CFastQuadTopology* topology : {m_GroundTopology, m_WaterTopology}) {
        topology->SetDefaultCost(0);
        topology->SetOutsideCost(0);
    }
    m_HarbourManager = new CWallNetwork();
    m_RemapLoadedHIDs = false;
    m_PoolManager = new CGOPMemPoolManager();
    m_DefinitionsFromWorld = false;
    m_WorldFlags = 0;
    if (m_GameInterface)
        m_GameInterface->GetObjectLayer().NotifyObjectLayerOfManager();
}

CGOPManager::~CGOPManager()
{
    // Objects reach their manager through the instance: while this one is
    // taken apart they must reach it, not a manager made after it.
    CGOPManager* const previous = s_Instance;
    s_Instance = this;
    // Registries first: their objects give their memory back to the pools.
    // As when the world is released, the properties leave the rasters and
    // their neighbours alone: later registries are already gone.
    m_ReleasingAll = true;
    for (CBaseObjectManager*& registry : m_Registries) {
        delete registry;
        // The loop variable is a reference, so this clears the member itself.
        // FindObjectInRegistries and RelistObject test for null and pass over registries already
        // deleted while a later one is still releasing its objects.
        registry = nullptr;
    }
    if (m_GameInterface) {
        WriteRenderOpcode(m_GameInterface->GetWriterQueue(), RC_DESTROY_TERRAIN);
        // The layer must not keep a pointer to a manager that is gone.
        CALObjectLayer& layer = m_GameInterface->GetObjectLayer();
        // Another manager may have taken over the layer in the meantime; its entry must stay.
        if (layer.GetObjectManager() == this)
            layer.SetObjectManager(nullptr);
        if (CALInfluence* influence = m_GameInterface->GetInfluence())
            influence->RemoveObjectManager(this);
    }
    m_IslandManager.Clear();
    delete m_StreetBuilder;
    m_StreetBuilder = nullptr;
    delete m_GRIDClipper;
    m_GRIDClipper = nullptr;
    delete m_GRIDManager;
    m_GRIDManager = nullptr;
    m_NextGametickMessages.clear();
    // If this manager was the instance, none is left; otherwise the one that was current before
    // the destructor began is put back.
    s_Instance = previous == this ? nullptr : previous;
    delete m_HarbourManager;
    m_HarbourManager = nullptr;
    delete m_GroundTopology;
    m_GroundTopology = nullptr;
    delete m_WaterTopology;
    m_WaterTopology = nullptr;
    delete m_PoolManager;
    m_PoolManager = nullptr;
}

const char* CGOPManager::GetRegistryName(int32 index)
{
    // The cast turns a negative index into a large one, so a single comparison covers both ends.
    return static_cast<uint32>(index) < REGISTRY_COUNT ? kRegistryNames[index] : "";
}

// Takes ownership of the new pools and deletes the old ones, so no object allocated from the old
// pools may outlive the call. Passing the current pool manager must do nothing, or the pools in
// use would be deleted.
void CGOPManager::SetPoolManager(CGOPMemPoolManager* poolManager)
{
    if (poolManager == m_PoolManager)
        return;
    delete m_PoolManager;
    m_PoolManager = poolManager;
}

// Sizes the registries and rasters for a new world. The path planner is not among them;
// InitPathplanner sets it up separately.
void CGOPManager::SetWorldSize(int32 width, int32 height)
{
    m_Width = width;
    m_Height = height;
    const RECT world {0, 0, width, height};
    for (CBaseObjectManager* registry : m_Registries)
        registry->Init(world);
    m_HarbourPositions.Resize(width, height);
    m_GRIDManager->Init(width, height);
    m_GroundTopology->Create(width, height);
    m_WaterTopology->Create(width, height);
    m_HarbourManager->SetWorldSize(width, height);
    // The clipper works on cells of 8 x 8 tiles; ShrinkWorld has to pass the same cell size.
    m_GRIDClipper->SetCellGrid(width, height, 8, 8);
    m_StreetBuilder->Init(16, width, height);
}

// Hook slots.

void CGOPManager::NotifyObjectEvent(CBaseObject*, int32) {}
void CGOPManager::OnGameStart() {}
int32 CGOPManager::GetPlayerCount() { return 8; }

void CGOPManager::BuildTempStreet(const std::vector<CStreetPoint>& points, int32 player, int32 guid)
{
    // Street GUIDs are the kind index + 10; kinds from 20 on are areas.
    m_StreetBuilder->SetTempStreet(points, true, true, guid - 10, 0, guid >= 20, player);
}

void CGOPManager::RefreshFarmsInRect(int32, int32, int32, int32) {}
std::vector<POINT> CGOPManager::GetTilesAroundObject(int32, int64) { return {}; }

void CGOPManager::RefreshPendingWalls(int32)
{
    if (m_HarbourManager)
        m_HarbourManager->UpdateDirtyTiles(true);
}

void CGOPManager::NotifyWallsChanged(int32)
{
    if (m_HarbourManager)
        m_HarbourManager->UpdateDirtyTiles(true);
}

const std::vector<int32>& CGOPManager::GetPlayerObjectsOnIsland(int32, int32)
{
    // The function returns a reference, so the empty list has to outlive the call.
    static const std::vector<int32> s_None;
    return s_None;
}

void CGOPManager::OnBlockingChanged(CBaseObject*) {}
void CGOPManager::NotifyPlayer(int32) {}
void CGOPManager::ShowObjectRange(int32) {}
bool CGOPManager::CanBuildOverStreets(int32, CAreaShape&) { return true; }
bool CGOPManager::IsHostile(int32, int32) { return true; }

// Clamps the player to the colour list: with 8 colours, player 12 gets entry 7 and player -1 gets
// entry 0.
int32 CGOPManager::GetPlayerSetting(int32 player)
{
    const std::vector<SBalancingPlayerColor>* colours = g_Balancing ? g_Balancing->GetPlayerColors() : nullptr;
    // An empty list has no entry to clamp to: opaque white.
    if (!colours || colours->empty())
        return -1;
    const int32 last = static_cast<int32>(colours->size()) - 1;
    const int32 index = player < 0 ? 0 : (player > last ? last : player);
    return (*colours)[static_cast<size_t>(index)].m_Color;
}
bool CGOPManager::EnsureGameIsland(int32, int32, int32) { return true; }
int32 CGOPManager::GetCurrentPlayerID() { return 0; }

const std::vector<int32>& CGOPManager::GetIslandList(int32, int32)
{
    static const std::vector<int32> s_Empty;
    return s_Empty;
}

void CGOPManager::MarkIslandModified(int32) {}

// Maps a pooled property type to its property group. A type outside the eight gives kNoGroup, so a
// new type needs a line here.
int32 CGOPManager::GetTypeGroupID(int32 typeId)
{
    switch (typeId) {
    case PROPERTYTYPE_MESH: return PROPERTYGROUP_MESH;
    case PROPERTYTYPE_INFLUENCE: return PROPERTYGROUP_INFLUENCE;
    case PROPERTYTYPE_BLOCKING: return PROPERTYGROUP_BLOCKING;
    case PROPERTYTYPE_NATURE: return PROPERTYGROUP_NATURE;
    case PROPERTYTYPE_BOID: return PROPERTYGROUP_BOID;
    case PROPERTYTYPE_BOIDSPAWNER: return PROPERTYGROUP_BOIDSPAWNER;
    case PROPERTYTYPE_BALLISTICOBJECT: return PROPERTYGROUP_BALLISTICOBJECT;
    case PROPERTYTYPE_WALL: return PROPERTYGROUP_WALL;
    default: return kNoGroup;
    }
}

void CGOPManager::ReleaseAllObjects()
{
    // The released objects find their pools and grids through the instance.
    CGOPManager* const previous = s_Instance;
    s_Instance = this;
    m_ReleasingAll = true;
    for (CBaseObjectManager* registry : m_Registries)
        registry->ReleaseAll();
    s_Instance = previous;
}

void CGOPManager::SerializeWorldFileName(CInOut& ar)
{
    // Optional when reading, so a stored world that lacks the name can still be loaded.
    ar.SerializeStringW("m_WorldFileName", m_WorldFileName, ar.IsReading() ? CInOut::OPTIONAL : 0);
}

bool CGOPManager::ReadWorldSettings(CInOut&) { return true; }
bool CGOPManager::WriteWorldSettings(CInOut&) { return true; }
void CGOPManager::OnObjectValue(CBaseObject*, int32) {}
void CGOPManager::OnWorldValue(int32) {}
bool CGOPManager::GetInfluenceRange(int32, int32, int32, int32&) { return false; }

int32 CGOPManager::RequestPath(const SPathRequest& request)
{
    // Requests of kind 1 are turned down with -1 when their cell cannot be crossed; other kinds
    // are accepted untested.
    if (request.m_Kind == 1) {
        // Planner cells are half a tile, 2048 units, wide: an x of 10240 lies in tile 2 and in
        // cell 5.
        const int32 cellX = static_cast<int32>(request.m_X / 2048);
        const int32 cellY = static_cast<int32>(request.m_Y / 2048);
        if (CPathplannerEngine::IsImpassableCost(m_Pathplanner.GetCost(1, cellX, cellY)))
            return -1;
    }
    // The engine keeps no requests of its own: walking units plan through
    // their CPathplannerUnit, so a request that passed the check is accepted.
    return 0;
}

void CGOPManager::UpdatePlayers(bool) {}
bool CGOPManager::HasWorldState() { return false; }
bool CGOPManager::AcceptsValue(int32) { return true; }
int32 CGOPManager::CheckBuildCosts(int32, const CFixedVector3&, int32, int32*) { return 0; }
bool CGOPManager::IsKontorAsset(int32) { return false; }
bool CGOPManager::IsTileDiscovered(int32, int32) { return true; }
bool CGOPManager::IsTileDiscoveredCoarse(int32, int32) { return true; }
bool CGOPManager::IsEditorManager() { return true; }
void CGOPManager::OnIslandExplored(int32, int32, const POINT&) {}
void CGOPManager::SetLoadingProgress(int32) {}
bool CGOPManager::AcceptsObject(int32) { return true; }
bool CGOPManager::IsAtWar(int32, int32) { return false; }
bool CGOPManager::CanBuildAt(int32, int32, CPropertyDataContainer*, const CFixedVector3&, bool) { return false; }
bool CGOPManager::IsNearPlayerShips(int32, const CFixedVector3&) { return false; }
bool CGOPManager::IsScenarioExtension(const char*) { return false; }
bool CGOPManager::IsUserContentExtension(const char*) { return false; }
int32 CGOPManager::GetAddonVersion() { return 0; }

RECT CGOPManager::GetBuildArea(RECT& out, int32 x0, int32 y0, int32 x1, int32 y1, int32)
{
    out = RECT {x0, y0, x1, y1};
    return out;
}

int32 CGOPManager::GetIslandTileValue(int32, const POINT&, int32) { return 0; }
int32 CGOPManager::GetBanditPlayer() { return 0; }

// Allocates an object of the asset's object type from the pools. Null comes back for a null asset,
// for one without an object group, or when there are no pools. The caller still has to give it an
// HID and initialise it, as CreateObject does.
CBaseObject* CGOPManager::CreateObjectForAsset(CPropertyDataContainer* asset)
{
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    if (!object || !m_PoolManager)
        return nullptr;
    return m_PoolManager->AllocateObject(object->GetObjectType());
}

CPlayerAssetRecord* CGOPManager::GetPlayerAssetRecord(int32, int32) { return nullptr; }
bool CGOPManager::IslandHasObjectInShape(int32, CAreaShape&) { return false; }

// Appends the object's own HID alone and does not clear the list.
void CGOPManager::CollectObjectHIDs(int32 hid, std::vector<int32>& hids)
{
    hids.push_back(hid);
}

// Adds up the figures the parts report about themselves and estimates for the tables. The main
// parts are used without a null test, so this needs a fully built manager.
int32 CGOPManager::GetMemorySize()
{
    int32 size = static_cast<int32>(sizeof(CGOPManager));
    size += m_GRIDManager->GetMemorySize() + m_GRIDClipper->GetMemorySize() + m_StreetBuilder->GetMemorySize();
    size += m_GroundTopology->GetMemorySize() + m_WaterTopology->GetMemorySize();
    size += m_Pathplanner.GetMemoryUsage();
    for (CBaseObjectManager* registry : m_Registries)
        size += registry->GetMemorySize();
    size += m_IslandManager.GetMemorySize() + 8;
    if (m_PoolManager)
        size += m_PoolManager->GetMemoryUsage();
    size += m_HarbourPositions.GetMemorySize();
    size += MemoryUsageOf(m_FileToNewHID) + MemoryUsageOf(m_NewToFileHID) + MemoryUsageOf(SnapPartner);
    size += MemoryUsageOf(ObjectNames) + MemoryUsageOf(m_NameToHIDMap) + MemoryUsageOf(ObjectGroups);
    size += MemoryUsageOf(m_ObjectIntValues) + MemoryUsageOf(m_NextGametickMessages);
    size += MemoryUsageOf(m_PlayingSounds) + MemoryUsageOf(m_RequestedSounds);
    size += MemoryUsageOf(m_LoadedSnapPartner) + MemoryUsageOf(m_LoadedObjectNames);
    size += MemoryUsageOf(m_LoadedIntValues) + MemoryUsageOf(m_LoadedObjectGroups);
    size += 48;
    return size;
}

bool CGOPManager::ReloadDataDefinitions(bool refreshObjects)
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    CTextDefinitions* texts = CTextDefinitions::GetInstance();
    // Each load runs after the one before has succeeded, so the first failure skips the rest and
    // makes the result false.
    bool result = assets && assets->Load();
    result = result && profiles && profiles->Load();
    result = result && features && features->Load();
    result = result && texts && texts->Load();
    // The world's overrides are laid on top of the freshly loaded tables, and this happens even
    // when a load has failed.
    if (!m_WorldFileName.IsEmpty()) {
        if (assets)
            assets->LoadWorldOverrides(m_WorldFileName.GetString());
        if (profiles)
            profiles->LoadWorldOverrides(m_WorldFileName.GetString());
        if (features)
            features->LoadWorldOverrides(m_WorldFileName.GetString());
    }
    // Objects take over new asset data only after a complete load, so a failed one does not push
    // half-loaded values into them.
    if (result && refreshObjects)
        RefreshAllAssetData();
    return result;
}

bool CGOPManager::ReloadWorldDefinitions(const WCHAR* path)
{
    const CZQStringW full(path ? path : u"");
    // The extension is the last four characters, compared in lower case.
    char extension[5] = {0, 0, 0, 0, 0};
    const int32 length = full.GetLength();
    // For "map.xyz" this copies characters 3 to 6, ".xyz". With fewer than four characters the
    // loop ends on its first test and the extension stays empty.
    for (int32 i = 0; i < 4 && length - 4 + i >= 0; ++i) {
        const WCHAR c = full.GetAt(length - 4 + i);
        // Characters beyond ASCII become '?', which keeps the argument of tolower within its valid
        // range.
        extension[i] = c < 0x80 ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : '?';
    }
    if (IsUserContentExtension(extension))
        return LoadDataFiles(path);
    bool loaded = false;
    // The load stands left of the ||, so it runs even when an earlier table was loaded; swapping
    // the operands would skip it. One loaded table is enough for a true result.
    if (CAssetDefinitions* assets = CAssetDefinitions::GetInstance())
        loaded = assets->LoadWorldOverrides(full.GetString()) || loaded;
    if (CFeatureDefinitions* features = CFeatureDefinitions::GetInstance())
        loaded = features->LoadWorldOverrides(full.GetString()) || loaded;
    if (CProfileDefinitions* profiles = CProfileDefinitions::GetInstance())
        loaded = profiles->LoadWorldOverrides(full.GetString()) || loaded;
    if (CTextDefinitions* texts = CTextDefinitions::GetInstance())
        loaded = texts->LoadWorldOverrides(full.GetString()) || loaded;
    // The flag is raised here but not lowered, so a later call that loads nothing leaves it as it
    // was.
    if (loaded)
        m_DefinitionsFromWorld = true;
    return loaded;
}

bool CGOPManager::LoadDataFiles(const WCHAR*)
{
    return false;
}

// Objects and HIDs.

CBaseObject* CGOPManager::FindObjectInRegistries(int32 hid)
{
    // Counted once per call: a member raised in the loop would chain the
    // probes of one look-up through memory.
    int32 visited = 0;
    CBaseObject* found = nullptr;
    // The order decides when two registries answer to the same HID: the one with the lower index
    // wins.
    for (CBaseObjectManager* registry : m_Registries) {
        ++visited;
        if (registry && (found = registry->FindObject(hid)) != nullptr)
            break;
    }
    // A relaxed add is enough, since the number is a statistic and orders no other data.
    // AdvanceGameTime collects it and sets it back to zero.
    m_LookupCount.fetch_add(visited, std::memory_order_relaxed);
    return found;
}

// An address aligned to 8 has three low bits that are zero. Two hold the registry index, 0 to 3,
// and one remains for the mark that several registries list the HID.
static_assert(alignof(CBaseObject) >= 8, "the listed objects carry a tag of three bits");

// Keeps a direct table from HID to object and registry. An HID already present is worked out anew
// from the registries' own lists, so the registry must have entered the object in its list before
// it calls this.
void CGOPManager::OnObjectListed(int32 registry, int32 hid, CBaseObject* object)
{
    if (m_ListedObjects.Contains(hid)) {
        RelistObject(hid);
        return;
    }
    m_ListedObjects.Set(hid, reinterpret_cast<uintptr_t>(object) | static_cast<uintptr_t>(registry));
}

void CGOPManager::OnObjectUnlisted(int32 registry, int32 hid)
{
    (void)registry;
    const uintptr_t* listed = m_ListedObjects.Find(hid);
    if (!listed)
        return;
    if (MayHoldTerritory(hid))
        ++m_TerritoryListing;
    // A shared HID may still be listed by another registry, whose object then takes over the
    // entry. The registry that calls must have dropped its own object first, or RelistObject would
    // find it again.
    if ((*listed & kListedShared) != 0)
        RelistObject(hid);
    else
        m_ListedObjects.Erase(hid);
}

// Rebuilds the entry for one HID from the registries. The first one that lists it supplies pointer
// and index, and a second one merely adds the shared mark, after which the search can stop. With
// the HID in registries 0 and 2, the entry holds the object of registry 0 and the mark.
void CGOPManager::RelistObject(int32 hid)
{
    uintptr_t entry = 0;
    for (int32 index = 0; index < REGISTRY_COUNT; ++index) {
        CBaseObject* object = m_Registries[index] ? m_Registries[index]->GetObjectList().Find(hid) : nullptr;
        if (!object)
            continue;
        if (entry != 0) {
            entry |= kListedShared;
            break;
        }
        entry = reinterpret_cast<uintptr_t>(object) | static_cast<uintptr_t>(index);
    }
    // Zero can stand for "not found" because an entry contains a non-null pointer, even for
    // registry index 0.
    if (entry == 0)
        m_ListedObjects.Erase(hid);
    else
        m_ListedObjects.Set(hid, entry);
}

void CGOPManager::SetRegistryLookupState(int32 registry, bool answers, bool pendingAdds)
{
    const uint32 bit = 1u << registry;
    // Whether a registry answers, or has objects waiting, decides what a look-up finds.
    ++m_TerritoryListing;
    // The two masks have one bit per registry, so registry 2 uses the value 4. The first mask is
    // stored the other way round: a set bit means that the registry does not answer look-ups.
    m_SilentRegistries = answers ? m_SilentRegistries & ~bit : m_SilentRegistries | bit;
    m_PendingRegistries = pendingAdds ? m_PendingRegistries | bit : m_PendingRegistries & ~bit;
}

CBaseObjectManager* CGOPManager::GetRegistry(int32 index) const
{
    return static_cast<uint32>(index) < REGISTRY_COUNT ? m_Registries[index] : nullptr;
}

int32 CGOPManager::GetRegistryObjectCount(int32 index) const
{
    CBaseObjectManager* registry = GetRegistry(index);
    return registry ? registry->GetObjectCount() : 0;
}

int32 CGOPManager::GetObjectOwner(int32 hid)
{
    CBaseObject* object = FindObject(hid);
    // An unknown object gives -1, because 0 is a valid player.
    return object ? object->m_PlayerID : -1;
}

int32 CGOPManager::GetObjectIslandID(int32 hid)
{
    CBaseObject* object = FindObject(hid);
    // An unknown object gives 0, the same value as an object that stands on no island.
    return object ? object->GetIslandID() : 0;
}

void CGOPManager::RemoveObject(CBaseObject* object)
{
    if (!object)
        return;
    // Everything needed for the notification at the end is read now, since the object must not be
    // touched once the registry has removed it.
    const CFixedVector3 position = object->m_Position;
    CPropertyDataContainer* asset = object->GetPropertyData();
    bool blocked = object->GetProperty(PROPERTYTYPE_BLOCKING) != nullptr;
    // Nature objects without a blocking property still count as blocking when their nature type is
    // 0.
    if (!blocked && object->GetProperty(PROPERTYTYPE_NATURE)) {
        const CPropertyDataNature* nature = asset ? asset->GetNature() : nullptr;
        blocked = nature && nature->GetNatureType() == 0;
    }
    // The registry the object was entered into, not the one its (possibly
    // reloaded) asset names now.
    int32 index = object->GetRegisteredIndex();
    if (index < 0)
        index = object->GetRegistryIndex();
    CBaseObjectManager* registry = GetRegistry(index);
    if (!registry)
        return;
    // If the registry did not remove the object, nothing has changed on the tile and no
    // notification is sent.
    if (!registry->RemoveObject(object->m_ID))
        return;
    if (blocked)
        NotifyTileChanged(position);
}

void CGOPManager::RemoveObjectByHID(int32 hid)
{
    if (CBaseObject* object = FindObject(hid))
        RemoveObject(object);
}

void CGOPManager::NotifyTileChanged(const CFixedVector3& position)
{
    // Positions are world units with 4096 to a tile, and y on the tile grid is z in the world:
    // (10240, any, 4096) is tile (2, 1).
    const int32 x = static_cast<int32>(position.m_x >> 12);
    const int32 y = static_cast<int32>(position.m_z >> 12);
    RefreshFarmsInRect(x, y, x, y);
}

void CGOPManager::RemovePlayerObjects(int32 player)
{
    // Objects are removed from the handle registry alone; what the player has in other registries
    // stays.
    m_Registries[REGISTRY_HANDLE]->RemoveObjectsOfPlayer(player);
}

bool CGOPManager::RefreshAllAssetData()
{
    for (CBaseObjectManager* registry : m_Registries)
        registry->RefreshAssetData();
    return false;
}

bool CGOPManager::GetObjectsInRect(int32 index, const RECT& tiles, std::vector<CBaseObject*>& out)
{
    CBaseObjectManager* registry = GetRegistry(index);
    // An index without a registry is reported as success and leaves the list as it was.
    return registry ? registry->CollectInRect(tiles, out) : true;
}

bool CGOPManager::GetObjectsInRects(int32 index, const std::vector<RECT>& rects, std::vector<CBaseObject*>& out)
{
    CBaseObjectManager* registry = GetRegistry(index);
    return registry ? registry->CollectInRects(rects, out) : true;
}

void CGOPManager::GetObjectsAtPosition(int32 index, const CFixedVector3& position, std::vector<CBaseObject*>& out)
{
    if (CBaseObjectManager* registry = GetRegistry(index))
        registry->CollectAtPosition(position, out);
}

// Creation.

CBaseObject* CGOPManager::CreateObject(int32 player, int32 guid, int32 variation, const CFixedVector3* position,
                                       int64 direction, int32 snapPartnerHID)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    CBaseObject* object = CreateObjectForAsset(asset);
    if (!object)
        return nullptr;
    // The asset cannot be null here, as no object would have been created. The HID must be set
    // before the street builder, the snap partners and Initialise work with the object. Boid
    // assets draw theirs from a separate source.
    object->m_ID = asset->GetBoid() ? NewSceneryObjectID() : NewObjectID();
    m_ObjectsChanged = true;
    m_StreetBuilder->OnObjectCreated(object);
    // The pairing is entered before Initialise, so the object can already look up its partner
    // while it is being initialised.
    if (snapPartnerHID != 0)
        SetSnapPartners(snapPartnerHID, object->m_ID);
    // Without a position the object is placed at the world's origin.
    const CFixedVector3 at = position ? *position : CFixedVector3();
    const int32 islandId = GetIslandIDAtPosition(at);
    object->Initialise(player, guid, variation, at, direction, islandId, false, false);
    return object;
}

int32 CGOPManager::CreateObjectHID(const char*, int32, const char*, int32 player, const CFixedVector3* position,
                                   int64 direction, int32 guid, int32 variation, int32 snapPartnerHID)
{
    CBaseObject* object = CreateObject(player, guid, variation, position, direction, snapPartnerHID);
    // Failure is -1 and not 0, unlike the HID look-ups of this class.
    return object ? object->m_ID : -1;
}

// Game time and progress.

void CGOPManager::ClaimWorldThread()
{
    m_WorldThread.store(std::this_thread::get_id());
}

bool CGOPManager::IsOnWorldThread() const
{
    const std::thread::id owner = m_WorldThread.load();
    // A default thread id means that no thread has claimed the world yet; until then any thread
    // passes.
    return owner == std::thread::id() || owner == std::this_thread::get_id();
}

void CGOPManager::AdvanceGameTime(int32 step)
{
    // The game job may move between threads; whichever ticks owns the world.
    ClaimWorldThread();
    m_GameTickCounter.fetch_add(step, std::memory_order_relaxed);
    // The look-ups since the last call times ten give a rate per second if there are ten calls in
    // a second: 300 look-ups are shown as 3000. The exchange reads and resets in one step, so none
    // counted in between is lost.
    m_LookupsPerSecond = m_LookupCount.exchange(0, std::memory_order_relaxed) * 10;
    m_Registries[REGISTRY_SIMPLE]->Update();
    m_Registries[REGISTRY_HANDLE]->Update();
    // The cell changes of this tick first, so the street update and every
    // query until the next tick see the same cells.
    m_Pathplanner.FlushCellChanges();
    m_Pathplanner.UpdateStreetGraphs();
}

// Sets the part of the progress bar that the next loading phase fills and starts its step count
// over. The total comes from SerializeRegistries.
void CGOPManager::SetLoadProgressRange(int32 from, int32 to)
{
    m_LoadProgressFrom = from;
    m_LoadProgressTo = to;
    m_LoadProgressStep = 0;
}

void CGOPManager::SerializeRegistries(CInOut& ar, int32 mode, CIslandRecord* island)
{
    if (!ar.BeginElement("Objects"))
        return;
    // Starting at 1 keeps the total above zero even when no object is stored.
    int32 total = 1;
    // A first pass over the registries does nothing but count the objects, so the total is known
    // before the second pass loads them. When reading, it opens and closes the same elements that
    // the second pass will enter again.
    for (CBaseObjectManager* registry : m_Registries) {
        if (!ar.IsReading()) {
            total += registry->GetObjectCount();
            continue;
        }
        if (!ar.HasElement(registry->GetName().c_str()))
            continue;
        ar.BeginElement(registry->GetName().c_str());
        if (ar.HasElement("Objects")) {
            ar.BeginElement("Objects");
            total += registry->CountStoredObjects(ar);
            ar.EndElement("Objects");
        }
        ar.EndElement(registry->GetName().c_str());
    }
    m_LoadProgressTotal = total;
    for (CBaseObjectManager* registry : m_Registries) {
        const char* name = registry->GetName().c_str();
        // A registry missing from the stored data is skipped. When writing, an element is made for
        // each registry, even one without objects.
        if (ar.IsReading() && !ar.HasElement(name))
            continue;
        ar.BeginElement(name);
        if (!ar.IsReading() || ar.HasElement("Objects")) {
            ar.BeginElement("Objects");
            // The registry's objects renew their tiles once they are all in.
            if (ar.IsReading())
                BeginDeferredBlockingRebuild();
            registry->SerializeObjects(ar, mode, island);
            if (ar.IsReading())
                EndDeferredBlockingRebuild();
            ar.EndElement("Objects");
        }
        ar.EndElement(name);
    }
    ar.EndElement("Objects");
}

// Counts one loaded object and reports at each multiple of the given interval. With a range from
// 10 to 50 and 200 objects, step 100 reports 10 + 100 * 40 / 200 = 30. An interval of zero or less
// counts without reporting.
void CGOPManager::StepLoadProgress(int32 every)
{
    ++m_LoadProgressStep;
    if (every <= 0 || m_LoadProgressStep % every != 0)
        return;
    const int32 total = m_LoadProgressTotal != 0 ? m_LoadProgressTotal : 1;
    // The product is formed in 64 bits because steps times range could overflow 32 bits.
    const int64 span = static_cast<int64>(m_LoadProgressStep) * (m_LoadProgressTo - m_LoadProgressFrom);
    SetLoadingProgress(m_LoadProgressFrom + static_cast<int32>(span / total));
}

// Players.

bool CGOPManager::IsBlockedByOtherPlayers(int32 player, CPropertyDataContainer* asset, int64 x, int64 y,
                                          int32 islandId, bool noWarTest)
{
    const CFixedVector3 position(x, 0, y);
    std::vector<int32> visited;
    const int32 count = GetPlayerCount();
    for (int32 i = 0; i < count; ++i)
        visited.push_back(i);
    const int32 bandit = GetBanditPlayer();
    // The bandit player is added when its number lies beyond the regular players; otherwise the
    // loop above has already listed it and it would be tested twice.
    if (bandit >= count)
        visited.push_back(bandit);
    for (int32 other : visited) {
        if (other == player)
            continue;
        // A player who is not an ally blocks the place where that player could build. The second
        // test also blocks it near the ships of a player at war, unless war is to be left out.
        if (!IsAllied(player, other) && CanBuildAt(other, islandId, asset, position, noWarTest))
            return true;
        if (!noWarTest && IsAtWar(player, other) && IsNearPlayerShips(other, position))
            return true;
    }
    return false;
}

// Assets and GUID classes.

bool CGOPManager::CollectAssetGUIDs(std::vector<int32>& guids)
{
    if (CAssetDefinitions* assets = CAssetDefinitions::GetInstance())
        assets->CollectGUIDs(guids);
    return true;
}

int32 CGOPManager::GetBuildableVariationCount(int32 guid)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    if (!object)
        return 0;
    const int32 count = static_cast<int32>(object->GetVariations().size());
    // The condition reads as (allowed or count is 0) ? count : 1. An object with 5 variations
    // offers 5 if they may be chosen and otherwise 1; one without variations offers 0.
    return object->GetVariationAllowedToBuild() || count == 0 ? count : 1;
}

CGUIDVariation* CGOPManager::GetVariation(const CZQString& name)
{
    return CGUIDManager::GetInstance().GetVariation(name);
}

bool CGOPManager::IsLowGUIDRange(int32 guid) { return InRange(guid, 10, 39); }
bool CGOPManager::IsSpecialGUIDRange(int32 guid) { return InRange(guid, 40, 89); }
bool CGOPManager::IsGUIDRange510To520(int32 guid) { return InRange(guid, 510, 520); }
bool CGOPManager::IsReservedGUIDRange(int32 guid) { return InRange(guid, 39500, 39519); }

bool CGOPManager::IsGUIDOfSpecialSet(int32 guid)
{
    static const int32 s_Set[] = {35000, 35010, 35020, 35344, 36026, 38021, 38022, 38023, 39017, 39019, 39021, 39023};
    return std::find(std::begin(s_Set), std::end(s_Set), guid) != std::end(s_Set);
}

bool CGOPManager::IsGUIDOfSpecialSetOrRange(int32 guid)
{
    // The range already takes in the last four members of the set, 39017 to 39023; the other
    // members need the set test.
    return IsGUIDOfSpecialSet(guid) || InRange(guid, 39000, 39023);
}

// Switches.

void CGOPManager::SetWorldFlags(int32 mask, bool on)
{
    // The mask may hold several bits: flags 5 with mask 4 switched off leave 1.
    m_WorldFlags = on ? (m_WorldFlags | mask) : (m_WorldFlags & ~mask);
}

// Activity meters.

void CGOPManager::AddActivity(int32 kind, int32 amount, int32 duration)
{
    auto found = m_ActivityCounters.find(kind);
    if (found == m_ActivityCounters.end()) {
        // The first amount of a kind is both its current value and its maximum.
        m_ActivityCounters.emplace(kind, SActivity {amount, amount, GetGameTickCounter() + duration});
        return;
    }
    SActivity& activity = found->second;
    activity.m_Current += amount;
    activity.m_Maximum = std::max(activity.m_Maximum, activity.m_Current);
    // The expiry is set anew from the current tick and not added to, so a later call with a short
    // duration can also bring it forward.
    activity.m_Expiry = GetGameTickCounter() + duration;
}

int32 CGOPManager::GetActivity(int32 kind)
{
    // An unknown kind is entered into the table by this query. The value given is the peak and not
    // the current sum.
    return m_ActivityCounters[kind].m_Maximum;
}

// Starts a new round of measuring. Current sums go to 0, while a peak stays until its expiry has
// passed: amounts 3 and 4 give a peak of 7, which is still reported after a reset as long as the
// time runs.
void CGOPManager::ResetActivityCounters()
{
    for (auto& entry : m_ActivityCounters) {
        entry.second.m_Current = 0;
        if (entry.second.m_Expiry < GetGameTickCounter())
            entry.second.m_Maximum = 0;
    }
}

// Islands.

CIslandRecord* CGOPManager::GetIsland(int32 islandId, bool create)
{
    CIslandRecord* record = m_IslandManager.FindIsland(islandId);
    // Null is returned for an unknown island unless the caller asks for it to be created.
    if (!record && create)
        record = m_IslandManager.CreateIsland(islandId);
    return record;
}

int32 CGOPManager::GetIslandIDAtTile(const POINT& tile)
{
    for (const auto& entry : m_IslandManager.GetIslands()) {
        // Record 0 is the world itself, whose bounds ShrinkWorld adjusts, so it must not count as
        // an island. That also leaves 0 free to mean "no island".
        if (entry.first == 0)
            continue;
        if (entry.second->ContainsTile(tile))
            return entry.first;
    }
    return 0;
}

int32 CGOPManager::GetIslandIDAtPosition(const CFixedVector3& position)
{
    return GetIslandIDAtTile(POINT {static_cast<LONG>(position.m_x >> 12), static_cast<LONG>(position.m_z >> 12)});
}

CIslandRecord* CGOPManager::GetIslandRecordAtPosition(const CFixedVector3& position)
{
    const int32 id = GetIslandIDAtPosition(position);
    // Zero is not looked up, otherwise open sea would return the record of the world.
    return id != 0 ? m_IslandManager.FindIsland(id) : nullptr;
}

bool CGOPManager::GetIslandRect(int32 islandId, RECT& out)
{
    CIslandRecord* record = m_IslandManager.FindIsland(islandId);
    if (!record)
        return false;
    out = record->GetRect();
    return true;
}

std::vector<std::pair<int32, CZQString>> CGOPManager::GetIslandNames()
{
    std::vector<std::pair<int32, CZQString>> names;
    // All records are listed, including the one with the number 0 if it exists.
    for (const auto& entry : m_IslandManager.GetIslands())
        names.emplace_back(entry.first, entry.second->GetName());
    return names;
}

// Next-tick requests.

void CGOPManager::AddNextGametickMessage(const std::vector<int32>& message)
{
    m_NextGametickMessages.push_back(message);
}

std::vector<std::vector<int32>> CGOPManager::TakeNextGametickMessages()
{
    std::vector<std::vector<int32>> messages;
    // Swapping empties the queue at once. Messages added while the caller works through the
    // returned ones wait for the next call and are not mixed in.
    messages.swap(m_NextGametickMessages);
    return messages;
}

// Snap partners.

void CGOPManager::SetSnapPartners(int32 hidA, int32 hidB)
{
    // An older pairing of either side is undone first, so no object is left
    // pointing at a partner that points elsewhere.
    RemoveSnapPartners(hidA);
    RemoveSnapPartners(hidB);
    SnapPartner[hidA] = hidB;
    SnapPartner[hidB] = hidA;
}

int32 CGOPManager::GetSnapPartner(int32 hid)
{
    // While loaded data is being remapped, the caller's HID is new but the tables hold file HIDs.
    // If file HIDs 5 and 6 became 105 and 106, a query for 105 goes to 5, finds 6 and returns 106.
    if (m_RemapLoadedHIDs) {
        auto found = m_LoadedSnapPartner.find(MapLoadedHID(hid));
        return found != m_LoadedSnapPartner.end() ? MapFileHID(found->second) : 0;
    }
    auto found = SnapPartner.find(hid);
    return found != SnapPartner.end() ? found->second : 0;
}

void CGOPManager::RemoveSnapPartners(int32 hid)
{
    auto found = SnapPartner.find(hid);
    if (found == SnapPartner.end())
        return;
    // The partner is copied first, as erasing the entry makes the iterator invalid.
    const int32 partner = found->second;
    SnapPartner.erase(found);
    auto back = SnapPartner.find(partner);
    // The reverse entry is removed only if it points back to this HID; a partner paired with
    // something else keeps its pairing.
    if (back != SnapPartner.end() && back->second == hid)
        SnapPartner.erase(back);
}

// Names.

void CGOPManager::SetObjectName(int32 hid, const CZQString& name)
{
    auto old = ObjectNames.find(hid);
    // An empty name takes the object's name away. The entry from name to HID has to go first,
    // because its key is read from the entry that is erased after it.
    if (name.IsEmpty()) {
        if (old != ObjectNames.end()) {
            auto reverse = m_NameToHIDMap.find(old->second);
            if (reverse != m_NameToHIDMap.end() && reverse->second == hid)
                m_NameToHIDMap.erase(reverse);
            ObjectNames.erase(old);
        }
        return;
    }
    // A name belongs to one object at a time. A former bearer loses it through a call with an
    // empty name, which returns in its first branch, so the recursion is one level deep.
    auto bearer = m_NameToHIDMap.find(name);
    if (bearer != m_NameToHIDMap.end() && bearer->second != hid)
        SetObjectName(bearer->second, CZQString());
    // Looked up once more because the call above may have changed the table.
    old = ObjectNames.find(hid);
    // When an object is renamed, its old name must stop leading to it; FindObjectByName would
    // still find it otherwise.
    if (old != ObjectNames.end()) {
        auto reverse = m_NameToHIDMap.find(old->second);
        if (reverse != m_NameToHIDMap.end() && reverse->second == hid)
            m_NameToHIDMap.erase(reverse);
    }
    ObjectNames[hid] = name;
    m_NameToHIDMap[name] = hid;
}

// The pointer leads into the table and holds only as long as the entry is not removed. During
// remapping the name comes from the loaded table, under the file HID.
const CZQString* CGOPManager::GetObjectName(int32 hid)
{
    if (m_RemapLoadedHIDs) {
        auto found = m_LoadedObjectNames.find(MapLoadedHID(hid));
        return found != m_LoadedObjectNames.end() ? &found->second : nullptr;
    }
    auto found = ObjectNames.find(hid);
    return found != ObjectNames.end() ? &found->second : nullptr;
}

int32 CGOPManager::FindObjectByName(const CZQString& name) const
{
    auto found = m_NameToHIDMap.find(name);
    return found != m_NameToHIDMap.end() ? found->second : 0;
}

// Integer value tables.

CGOPManager::IntValueTable* CGOPManager::GetIntValues(int32 hid)
{
    // The same switch as in GetObjectName: the loaded tables are keyed by file HID, the live ones
    // by current HID.
    if (m_RemapLoadedHIDs) {
        auto found = m_LoadedIntValues.find(MapLoadedHID(hid));
        return found != m_LoadedIntValues.end() ? &found->second : nullptr;
    }
    auto found = m_ObjectIntValues.find(hid);
    return found != m_ObjectIntValues.end() ? &found->second : nullptr;
}

void CGOPManager::MoveIntValues(int32 fromHID, int32 toHID)
{
    auto found = m_ObjectIntValues.find(fromHID);
    if (found == m_ObjectIntValues.end() || fromHID == toHID)
        return;
    // The table is moved out before its entry is erased and the new one made, since both steps
    // could spoil the iterator. A table that the target already had is replaced.
    IntValueTable table = std::move(found->second);
    m_ObjectIntValues.erase(found);
    m_ObjectIntValues[toHID] = std::move(table);
}

// Object groups.

int32 CGOPManager::AddObjectGroup(const std::vector<int32>& hids)
{
    // A group needs at least two members; PurgeObjectGroups and RemoveFromObjectGroups dissolve
    // those that fall below that.
    if (hids.size() < 2)
        return -1;
    ObjectGroups.push_back(hids);
    // The result is a position in the list, so it changes when an earlier group is removed.
    return static_cast<int32>(ObjectGroups.size()) - 1;
}

int32 CGOPManager::GetObjectGroup(int32 hid)
{
    // The list and the kind of HID have to be switched together. While remapping, the returned
    // index is one into the loaded groups.
    const std::vector<ObjectGroup>& groups = m_RemapLoadedHIDs ? m_LoadedObjectGroups : ObjectGroups;
    const int32 wanted = m_RemapLoadedHIDs ? MapLoadedHID(hid) : hid;
    for (size_t i = 0; i < groups.size(); ++i)
        if (std::find(groups[i].begin(), groups[i].end(), wanted) != groups[i].end())
            return static_cast<int32>(i);
    return -1;
}

const CGOPManager::ObjectGroup* CGOPManager::GetObjectGroupMembers(int32 index) const
{
    // The pointer becomes invalid when groups are added or removed.
    return static_cast<uint32>(index) < ObjectGroups.size() ? &ObjectGroups[static_cast<size_t>(index)] : nullptr;
}

void CGOPManager::RemoveObjectGroup(int32 index)
{
    // Groups behind the removed one move down, so indices kept elsewhere from before no longer
    // fit.
    if (static_cast<uint32>(index) < ObjectGroups.size())
        ObjectGroups.erase(ObjectGroups.begin() + index);
}

CWorldArea* CGOPManager::FindArea(const CZQString& name) const
{
    for (const std::unique_ptr<CWorldArea>& area : m_Areas)
        if (area && area->m_Name == name)
            return area.get();
    return nullptr;
}

void CGOPManager::ReplaceInObjectGroups(int32 oldHID, int32 newHID)
{
    for (ObjectGroup& group : ObjectGroups)
        std::replace(group.begin(), group.end(), oldHID, newHID);
}

void CGOPManager::RemoveFromObjectGroups(int32 hid)
{
    for (size_t i = 0; i < ObjectGroups.size(); ++i) {
        auto at = std::find(ObjectGroups[i].begin(), ObjectGroups[i].end(), hid);
        if (at == ObjectGroups[i].end())
            continue;
        ObjectGroups[i].erase(at);
        // The group that is left with a single member is dissolved.
        if (ObjectGroups[i].size() < 2)
            ObjectGroups.erase(ObjectGroups.begin() + static_cast<std::ptrdiff_t>(i));
        // The search stops after the first group that contains the HID. This also means the loop
        // does not go on with indices shifted by the erase.
        return;
    }
}

void CGOPManager::PurgeObjectGroups()
{
    // Goes backwards, so removing a group does not shift those still to be checked.
    for (size_t i = ObjectGroups.size(); i-- > 0;) {
        ObjectGroup& group = ObjectGroups[i];
        group.erase(std::remove_if(group.begin(), group.end(), [this](int32 hid) { return FindObject(hid) == nullptr; }),
                    group.end());
        if (group.size() < 2)
            ObjectGroups.erase(ObjectGroups.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Loading with file HIDs.

int32 CGOPManager::RegisterLoadedHID(int32 fileHID)
{
    // In an editor manager objects keep the HIDs of the file. The counter is moved past them so
    // that new objects do not collide: file HID 500 with the counter at 120 sets it to 501.
    if (IsEditorManager()) {
        m_FileToNewHID[fileHID] = fileHID;
        m_NewToFileHID[fileHID] = fileHID;
        if (fileHID >= m_ObjectIDCounter)
            m_ObjectIDCounter = fileHID + 1;
        return fileHID;
    }
    const int32 hid = NewObjectID();
    // Both directions are stored, because look-ups during loading go from new to file HID and
    // their results back again.
    m_FileToNewHID[fileHID] = hid;
    m_NewToFileHID[hid] = fileHID;
    return hid;
}

int32 CGOPManager::MapLoadedHID(int32 hid) const
{
    auto found = m_NewToFileHID.find(hid);
    // Zero means that the HID did not come from the loaded file.
    return found != m_NewToFileHID.end() ? found->second : 0;
}

int32 CGOPManager::MapFileHID(int32 fileHID) const
{
    auto found = m_FileToNewHID.find(fileHID);
    return found != m_FileToNewHID.end() ? found->second : 0;
}

// Both maps go together. MergeLoadedTables must have run before, as without them it would find no
// HID and drop the loaded entries.
void CGOPManager::ClearHIDMaps()
{
    m_FileToNewHID.clear();
    m_NewToFileHID.clear();
}

void CGOPManager::MergeLoadedTables()
{
    // The live tables are written directly: the remap switch may still be on.
    for (const auto& [fileA, fileB] : m_LoadedSnapPartner) {
        // An object that was not registered is skipped. If only its partner is unknown, the entry
        // gets the value 0, which GetSnapPartner also returns for "no partner".
        const int32 newA = MapFileHID(fileA);
        if (newA != 0)
            SnapPartner[newA] = MapFileHID(fileB);
    }
    m_LoadedSnapPartner.clear();
    for (const auto& [fileHID, name] : m_LoadedObjectNames) {
        const int32 hid = MapFileHID(fileHID);
        // Going through SetObjectName keeps both name tables in step and takes the name from an
        // object that already bears it.
        if (hid != 0)
            SetObjectName(hid, name);
    }
    m_LoadedObjectNames.clear();
    for (const ObjectGroup& loaded : m_LoadedObjectGroups) {
        ObjectGroup group;
        group.reserve(loaded.size());
        for (int32 fileHID : loaded)
            group.push_back(MapFileHID(fileHID));
        ObjectGroups.push_back(std::move(group));
    }
    m_LoadedObjectGroups.clear();
    for (auto& [fileHID, table] : m_LoadedIntValues) {
        const int32 hid = MapFileHID(fileHID);
        if (hid != 0)
            m_ObjectIntValues[hid] = table;
    }
    m_LoadedIntValues.clear();
}

// Terrain and rasters.

int64 CGOPManager::GetTerrainHeight(const CFixedVector3& position, bool clampToZero, bool interpolate) const
{
    return m_GRIDManager->GetHeightAt(position, clampToZero, interpolate);
}

int64 CGOPManager::GetTerrainHeightAtTile(const POINT& tile) const
{
    return m_GRIDManager->GetHeightAtTile(tile, false);
}

void CGOPManager::SetTerrainHeights(const RECT& rect, const float* values)
{
    m_GRIDManager->SetHeights(rect, values);
}

bool CGOPManager::IsRiverAt(const CFixedVector3& position) const
{
    return m_GRIDManager->m_RiverBlockerLayer.GetBit(static_cast<int32>(position.m_x >> 12),
                                                     static_cast<int32>(position.m_z >> 12));
}

bool CGOPManager::IsPathBlocked(int32 x, int32 y) const
{
    // This layer is finer than the tiles: IsOpenWater asks for the bit at twice the tile
    // coordinates, so the arguments here are half tiles.
    return m_GRIDManager->m_PathBlockerLayer.GetBit(x, y);
}

void CGOPManager::SetPathBlocked(int32 x, int32 y, bool blocked)
{
    m_GRIDManager->m_PathBlockerLayer.SetBit(x, y, blocked);
}

bool CGOPManager::IsOpenWater(int32 x, int32 y) const
{
    // One of the tile's half-tile bits is tested, the one at its lower corner. A height of exactly
    // 0 does not count as water below.
    if (IsPathBlocked(2 * x, 2 * y))
        return false;
    return m_GRIDManager->GetHeightAtTile(POINT {x, y}, false) < 0;
}

bool CGOPManager::IsHarbourPosition(const POINT& tile) const
{
    // Only ground above height 0 needs a mark in the harbour raster; at 0 or below the answer is
    // true without a look at it.
    if (m_GRIDManager->GetHeightAtTile(tile, true) > 0)
        return m_HarbourPositions.GetBit(tile.x, tile.y);
    return true;
}

bool CGOPManager::IsDiscovered(int32 playerBit, int32 x, int32 y) const
{
    return m_GRIDManager->IsDiscovered(playerBit, x, y);
}

void CGOPManager::MarkDiscoveryCircle(const POINT& centre, int32 radius, std::vector<BYTE>& map) const
{
    const size_t needed = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    // A map too small for the world is left untouched, which keeps the writes below within its
    // bounds.
    if (map.size() < needed)
        return;
    const int64 limit = static_cast<int64>(radius) * radius;
    // The distance test is strict, so the outermost row lies at radius - 1. A radius of 1 marks
    // the centre alone, 2 marks nine tiles, and 0 marks none. Marks already in the map stay.
    for (int32 y = std::max(0, centre.y - radius + 1); y <= std::min(m_Height - 1, centre.y + radius - 1); ++y) {
        for (int32 x = std::max(0, centre.x - radius + 1); x <= std::min(m_Width - 1, centre.x + radius - 1); ++x) {
            const int64 dx = x - centre.x;
            const int64 dy = y - centre.y;
            if (dx * dx + dy * dy < limit)
                map[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + x] = 1;
        }
    }
}

// Counts how many edges a ray from the point towards larger x crosses; an odd number means inside.
// Vertices are x, y pairs, and starting j at the last one closes the outline. In a square from 0
// to 4, the point (1, 1) crosses the edge at x = 4 alone and is inside.
bool PointInPolygon(float x, float y, int32 count, const float* vertices)
{
    if (count <= 0 || !vertices)
        return false;
    bool inside = false;
    for (int32 i = 0, j = count - 1; i < count; j = i++) {
        const float ax = vertices[2 * j], ay = vertices[2 * j + 1];
        const float bx = vertices[2 * i], by = vertices[2 * i + 1];
        // Each edge includes its lower end and excludes its upper one, so a ray through a corner
        // does not count twice. A level edge fails both tests, which keeps the division from
        // having a zero divisor.
        if (((ay <= y && y < by) || (by <= y && y < ay)) && x < (bx - ax) * (y - ay) / (by - ay) + ax)
            inside = !inside;
    }
    return inside;
}

// Islands and exploration.

bool CGOPManager::TouchIsland(int32 islandId)
{
    (void)GetIsland(islandId, false);
    return false;
}

int32 CGOPManager::GetExplorationStatus(int32 islandId, int32 player)
{
    CIslandRecord* island = m_IslandManager.FindIsland(islandId);
    // An unknown island reports status 0.
    return island ? island->GetExplorationStatus(player) : 0;
}

void CGOPManager::SetExplorationStatus(int32 islandId, int32 player, int32 status)
{
    if (CIslandRecord* island = m_IslandManager.FindIsland(islandId))
        island->SetExplorationStatus(player, status);
}

// Searches square rings around the centre, from the inside out, for a tile above height 0 that
// belongs to the island. The tile found is from the innermost ring that has one, which is not
// always the closest by straight distance. The output is left alone on failure, and a radius of 0
// finds nothing.
bool CGOPManager::FindLandTileNear(int32 islandId, const POINT& centre, int32 radius, POINT& out)
{
    CIslandRecord* island = m_IslandManager.FindIsland(islandId);
    if (!island)
        return false;
    const RECT area = island->GetRect();
    const int64 limit = static_cast<int64>(radius) * radius;
    auto test = [&](int32 x, int32 y) {
        const int64 dx = x - centre.x;
        const int64 dy = y - centre.y;
        // Cuts the corners of the outer rings to a circle: with radius 5, the corner of ring 4 has
        // 16 + 16 = 32, more than 25, and is refused.
        if (dx * dx + dy * dy > limit)
            return false;
        const POINT tile {x, y};
        if (m_GRIDManager->GetHeightAtTile(tile, false) > 0 && GetIslandIDAtTile(tile) == islandId) {
            out = tile;
            return true;
        }
        return false;
    };
    for (int32 ring = 0; ring < radius; ++ring) {
        // The ring is cut to the island's rectangle, whose right and bottom are exclusive. Clipped
        // sides may test tiles again that an inner ring has tried, which does no harm to the
        // result.
        const int32 top = std::max<int32>(area.top, centre.y - ring);
        const int32 bottom = std::min<int32>(area.bottom - 1, centre.y + ring);
        const int32 left = std::max<int32>(area.left, centre.x - ring);
        const int32 right = std::min<int32>(area.right - 1, centre.x + ring);
        for (int32 y = top; y <= bottom; ++y)
            if (test(left, y) || test(right, y))
                return true;
        for (int32 x = left; x <= right; ++x)
            if (test(x, top) || test(x, bottom))
                return true;
    }
    return false;
}

void CGOPManager::InitializeUndiscovered(int32 player, bool on)
{
    CALEnvironment* environmentPart = CALImplementation::GetEnvironment(m_GameInterface);
    if (!environmentPart)
        return;
    CALEnvironment& environment = *environmentPart;
    // The flag is passed on in both cases; switching off ends here without revealing anything.
    environment.SetCutsceneFlag(on);
    if (!on)
        return;
    // Earlier reveals are dropped first, so what remains visible afterwards is just what this
    // player has discovered.
    environment.ResetRevealedAreas();
    std::vector<RECT> rects;
    std::vector<POINT> points;
    for (int32 by = 0; by < m_Height / 16; ++by) {
        for (int32 bx = 0; bx < m_Width / 16; ++bx) {
            // A block of 16 x 16 tiles that is discovered throughout is sent as one rectangle in
            // place of 256 single tiles. The test stops at the first undiscovered tile.
            bool all = true;
            for (int32 y = by * 16; y < by * 16 + 16 && all; ++y)
                for (int32 x = bx * 16; x < bx * 16 + 16 && all; ++x)
                    all = IsDiscovered(player, x, y);
            if (all) {
                rects.push_back(RECT {bx * 16, by * 16, bx * 16 + 16, by * 16 + 16});
                continue;
            }
            for (int32 y = by * 16; y < by * 16 + 16; ++y)
                for (int32 x = bx * 16; x < bx * 16 + 16; ++x)
                    if (IsDiscovered(player, x, y))
                        points.push_back(POINT {x, y});
        }
    }
    RefreshEnvironmentRects(rects);
    RefreshEnvironmentTiles(points);
}

void CGOPManager::ShareExploration(int32 playerA, int32 playerB, int32 playerC, bool refresh)
{
    // Discovery is kept for slots 0 to 7, so other player numbers are turned away before the grid
    // or an island is touched.
    if (playerA < 0 || playerA > 7 || playerB < 0 || playerB > 7)
        return;
    // Only the tiles new to the local player need redrawing.
    std::vector<POINT> changed;
    m_GRIDManager->ShareDiscovery(playerA, playerB, playerC, changed);
    if (refresh)
        RefreshEnvironmentTiles(changed);
    for (const auto& entry : m_IslandManager.GetIslands()) {
        const int32 statusA = GetExplorationStatus(entry.first, playerA);
        const int32 statusB = GetExplorationStatus(entry.first, playerB);
        if (statusA == statusB)
            continue;
        // The player with the lower status is raised to the other's; the higher one keeps it. With
        // 3 and 10, the first becomes 10 and OnIslandExplored is called for that player, with (-1,
        // -1) in place of a tile.
        const int32 raised = std::max(statusA, statusB);
        const int32 lower = statusA < statusB ? playerA : playerB;
        SetExplorationStatus(entry.first, lower, raised);
        if (raised == 10)
            OnIslandExplored(lower, entry.first, POINT {-1, -1});
    }
}

void CGOPManager::RefreshEnvironmentTiles(const std::vector<POINT>& tiles)
{
    CALEnvironment* environment = CALImplementation::GetEnvironment(m_GameInterface);
    if (!environment)
        return;
    for (const POINT& tile : tiles)
        environment->RevealArea(RECT {tile.x, tile.y, tile.x + 1, tile.y + 1});
}

void CGOPManager::RefreshEnvironmentRects(const std::vector<RECT>& rects)
{
    CALEnvironment* environment = CALImplementation::GetEnvironment(m_GameInterface);
    if (!environment)
        return;
    for (const RECT& rect : rects)
        environment->RevealArea(rect);
}

// Path obstacles.

void CGOPManager::BuildPathObstacleTables()
{
    // For each obstacle kind the four layers are split in two masks: the first for layers whose
    // high bits overlap the kind's pattern, the second for the rest. Kind 0 overlaps layers 0 and
    // 3, which gives 1 + 8 = 9 and 2 + 4 = 6; kind 1 overlaps none and gives 0 and 15. This must
    // run before the UpdatePathCells methods read the masks.
    static const int32 s_Patterns[16] = {0x8000, 0, 0x2000, 0, 0xC000, 0, 0xC000, 0,
                                         0x1000, 0, 0x1000, 0, 0x5000, 0, 0x5000, 0};
    static const int32 s_Layers[4] = {0x8001, 0x2001, 0x4001, 0x9001};
    for (int32 kind = 0; kind < 16; ++kind) {
        m_PathObstacleIDs[0][kind] = 0;
        m_PathObstacleIDs[1][kind] = 0;
        for (int32 layer = 0; layer < 4; ++layer) {
            if ((s_Layers[layer] & 1) == 0)
                continue;
            if ((s_Layers[layer] & s_Patterns[kind] & 0xF000) != 0)
                m_PathObstacleIDs[0][kind] |= 1 << layer;
            else
                m_PathObstacleIDs[1][kind] |= 1 << layer;
        }
    }
}

// The GUID is both input and output: it comes in as the object's and goes out as that of its
// bridge, or 0 if the asset has no object group. The level is the height in whole units less 3,
// held between 0 and 3, so 20480 (5 units) gives level 2.
int32 CGOPManager::GetBridgeLevel(int64 height, int32& guid)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    guid = object ? object->GetBridgeGUID() : 0;
    const int64 level = (height >> 12) - 3;
    return static_cast<int32>(level < 0 ? 0 : (level > 3 ? 3 : level));
}

// Ground occupants.

int32 CGOPManager::GetGroundOccupant(const POINT& tile) const
{
    return static_cast<int32>(m_GroundTopology->GetCost(tile.x, tile.y));
}

int32 CGOPManager::GetGroundOccupantAt(const CFixedVector3& position) const
{
    return GetGroundOccupant(POINT {static_cast<LONG>(position.m_x >> 12), static_cast<LONG>(position.m_z >> 12)});
}

// The rectangle is inclusive on all sides. Without a set the first occupant ends the search; with
// one, the whole rectangle is read and each HID is added once.
bool CGOPManager::FindGroundOccupantsInRect(const RECT& tiles, std::set<int32>* hids) const
{
    bool found = false;
    for (int32 y = tiles.top; y <= tiles.bottom; ++y) {
        for (int32 x = tiles.left; x <= tiles.right; ++x) {
            const int32 hid = GetGroundOccupant(POINT {x, y});
            if (hid == 0)
                continue;
            found = true;
            if (!hids)
                return true;
            hids->insert(hid);
        }
    }
    return found;
}

bool CGOPManager::HasWaterMarkInRect(const RECT& tiles) const
{
    // Marks are compared with exactly 1, so other values in the water grid do not count.
    for (int32 y = tiles.top; y <= tiles.bottom; ++y)
        for (int32 x = tiles.left; x <= tiles.right; ++x)
            if (m_WaterTopology->GetCost(x, y) == 1)
                return true;
    return false;
}

// Fills the whole tile rectangle around the shape, also tiles that a turned shape does not cover.
// A tile holds one HID, so the last object marked replaces an earlier one. The bounds have to be
// renewed first, as the rectangle is taken from them.
void CGOPManager::MarkGroundOccupant(CAreaShape& shape, int32 hid)
{
    shape.UpdateBounds();
    const RECT cells = ClampToCells(GetShapeTileBounds(shape), m_GroundTopology->GetWidth(), m_GroundTopology->GetHeight());
    for (int32 y = cells.top; y <= cells.bottom; ++y)
        for (int32 x = cells.left; x <= cells.right; ++x)
            m_GroundTopology->SetCost(x, y, static_cast<uint32>(hid));
}

void CGOPManager::ClearGroundOccupant(CAreaShape& shape, int32 hid)
{
    shape.UpdateBounds();
    const RECT cells = ClampToCells(GetShapeTileBounds(shape), m_GroundTopology->GetWidth(), m_GroundTopology->GetHeight());
    for (int32 y = cells.top; y <= cells.bottom; ++y)
        for (int32 x = cells.left; x <= cells.right; ++x)
            if (m_GroundTopology->GetCost(x, y) == static_cast<uint32>(hid))
                m_GroundTopology->SetCost(x, y, 0);
}

// Raster services forwarded to the grid manager.

bool CGOPManager::IsDiscoveredCoarse(int32 playerBit, int32 x, int32 y) const
{
    return m_GRIDManager->IsDiscoveredCoarse(playerBit, x, y);
}

bool CGOPManager::IsTileFree(const POINT& tile) const
{
    return !m_GRIDManager->IsTileBlocked(tile, false, false, false);
}

int32 CGOPManager::ClassifyCell(const CFixedVector3& position) const
{
    return m_GRIDManager ? m_GRIDManager->ClassifyCell(position) : 0;
}

void CGOPManager::RebuildBlockersInRect(const RECT& tiles, bool flag)
{
    RECT clamped = tiles;
    // Right and bottom may be as large as the world's size and not one less, because
    // RebuildAllBlockers passes the full size as its rectangle.
    clamped.left = std::clamp<LONG>(clamped.left, 0, m_Width);
    clamped.right = std::clamp<LONG>(clamped.right, 0, m_Width);
    clamped.top = std::clamp<LONG>(clamped.top, 0, m_Height);
    clamped.bottom = std::clamp<LONG>(clamped.bottom, 0, m_Height);
    m_GRIDManager->RebuildBlockersInRect(clamped, flag);
}

void CGOPManager::RebuildAllBlockers(bool flag)
{
    RebuildBlockersInRect(RECT {0, 0, m_Width, m_Height}, flag);
}

void CGOPManager::ShrinkWorld(int32 width, int32 height)
{
    // Both sides must become smaller, the same condition as in CDiscoveryMap::Shrink; with one
    // side equal nothing happens.
    if (width >= m_Width || height >= m_Height)
        return;
    m_Width = width;
    m_Height = height;
    // Record 0 covers the whole world, so its bounds follow the new size. The smaller world keeps
    // its corner at the origin, and the left and top need no change.
    if (CIslandRecord* world = m_IslandManager.FindIsland(0)) {
        world->m_IslandBounds.right = width;
        world->m_IslandBounds.bottom = height;
    }
    m_GRIDManager->ShrinkRasters(width, height);
    m_GRIDClipper->SetCellGrid(width, height, 8, 8);
    InitPathplanner(width, height);
}

// Island services.

bool CGOPManager::HasIslandFertility(int32 islandId, int32 fertility)
{
    // Fertilities up to 2 are present everywhere, even for an island number that has no record.
    if (fertility <= 2)
        return true;
    CIslandRecord* island = m_IslandManager.FindIsland(islandId);
    return island && island->HasFertility(fertility);
}

bool CGOPManager::ResetAlignLineOnIsland(SAlignLine& line)
{
    const POINT tile {static_cast<LONG>(line.m_Origin.m_x >> 12), static_cast<LONG>(line.m_Origin.m_z >> 12)};
    const int32 islandId = GetIslandIDAtTile(tile);
    CIslandRecord* island = islandId != 0 ? m_IslandManager.FindIsland(islandId) : nullptr;
    // A line whose origin lies on no island is left as it is and gives false.
    return island && island->ResetLine(line);
}

int32 CGOPManager::CountAIPoints(int32 islandId, int32 pointId)
{
    CIslandRecord* island = m_IslandManager.FindIsland(islandId);
    if (!island)
        return 0;
    return static_cast<int32>(std::count_if(island->AIPoints.begin(), island->AIPoints.end(),
                                            [pointId](const CIslandAIPoint& point) { return point.m_AIPointID == pointId; }));
}

// Finds the n-th point with the given id, counted from 0, in the order of the island's list. The
// outputs are written only when it is found.
bool CGOPManager::GetAIPoint(int32 islandId, int32 pointId, int32 n, POINT& tile, int32& value1, int32& value2,
                             int32& value3)
{
    CIslandRecord* island = m_IslandManager.FindIsland(islandId);
    if (!island || n < 0)
        return false;
    for (const CIslandAIPoint& point : island->AIPoints) {
        // The countdown runs only for points with the right id, as the || stops before it
        // otherwise. With ids 7, 3, 7 and n = 1, the first 7 lowers n to 0, the 3 leaves it alone,
        // and the last one is returned.
        if (point.m_AIPointID != pointId || n-- > 0)
            continue;
        tile = point.m_RasterPosition;
        value1 = point.m_Reserved[0];
        value2 = point.m_Reserved[1];
        value3 = point.m_Reserved[2];
        return true;
    }
    return false;
}

bool CGOPManager::GetAIPointTile(int32 islandId, int32 pointId, int32 n, POINT& tile)
{
    int32 values[3] = {0, 0, 0};
    POINT found {0, 0};
    if (!GetAIPoint(islandId, pointId, n, found, values[0], values[1], values[2]))
        return false;
    // The tile is found in a local first, so the caller's tile keeps its value on failure.
    tile = found;
    return true;
}

bool CGOPManager::GetAIPointTile(int32 islandId, int32 pointId, int32 n, POINT& tile, int32& value3)
{
    // Unlike the version without a value, this one overwrites the outputs at the start: a failed
    // search leaves (0, 0) and -1.
    tile = POINT {0, 0};
    value3 = -1;
    int32 first = 0;
    int32 second = 0;
    return GetAIPoint(islandId, pointId, n, tile, first, second, value3);
}

// Path planner.

bool CGOPManager::InitPathplanner(int32 width, int32 height)
{
    return m_Pathplanner.Init(width, height, 2);
}

void CGOPManager::UpdatePathCells(int32 x, int32 y, int32 kind)
{
    // The masks have 16 entries; kinds outside them are ignored.
    if (kind < 0 || kind >= 16)
        return;
    // One kind can free some layers and close others on the same cell, so both masks are applied:
    // those in the first get cost 0, those in the second kBlockedCost. An empty mask causes no
    // call.
    if (m_PathObstacleIDs[0][kind] != 0)
        m_Pathplanner.NotifyCellChange(m_PathObstacleIDs[0][kind], x, y, 0);
    if (m_PathObstacleIDs[1][kind] != 0)
        m_Pathplanner.NotifyCellChange(m_PathObstacleIDs[1][kind], x, y, kBlockedCost);
}

// Does the same as UpdatePathCells for a world position in place of cell coordinates.
void CGOPManager::UpdatePathCellsAt(int64 x, int64 y, int32 kind)
{
    if (kind < 0 || kind >= 16)
        return;
    if (m_PathObstacleIDs[0][kind] != 0)
        m_Pathplanner.NotifyCellChangeAt(m_PathObstacleIDs[0][kind], CFixedVector2(x, y), 0);
    if (m_PathObstacleIDs[1][kind] != 0)
        m_Pathplanner.NotifyCellChangeAt(m_PathObstacleIDs[1][kind], CFixedVector2(x, y), kBlockedCost);
}

// Applies a block of kinds, stored row by row with width entries each, as UpdatePathCellsAt would
// for each cell. The array must hold width * height values.
void CGOPManager::UpdatePathCellsInRect(int32 hx0, int32 hz0, int32 width, int32 height, const int32* kinds)
{
    // The tables, which only BuildPathObstacleTables writes, read once.
    int32 open[16];
    int32 barred[16];
    std::copy(m_PathObstacleIDs[0], m_PathObstacleIDs[0] + 16, open);
    std::copy(m_PathObstacleIDs[1], m_PathObstacleIDs[1] + 16, barred);
    for (int32 j = 0; j < height; ++j) {
        // Turns the half-tile index into the world coordinate of the cell's middle, so rounding
        // cannot move it to a neighbour: index 3 gives 3 * 2048 + 1024 = 7168.
        const int64 z = (static_cast<int64>(hz0) + j) * 2048 + 1024;
        const int32* row = kinds + static_cast<size_t>(j) * width;
        for (int32 i = 0; i < width; ++i) {
            const int32 kind = row[i];
            // The range test has to come before the masks are indexed. A kind with both masks
            // empty changes no layer.
            if (kind < 0 || kind >= 16 || (open[kind] | barred[kind]) == 0)
                continue;
            const int64 x = (static_cast<int64>(hx0) + i) * 2048 + 1024;
            if (open[kind] != 0)
                m_Pathplanner.NotifyCellChangeAt(open[kind], CFixedVector2(x, z), 0);
            if (barred[kind] != 0)
                m_Pathplanner.NotifyCellChangeAt(barred[kind], CFixedVector2(x, z), kBlockedCost);
        }
    }
}

// Overlays and environment.

void CGOPManager::UpdateSurfLines() { m_GRIDClipper->UpdateSurfLines(); }
void CGOPManager::UpdateAmbientMap() { m_GRIDClipper->UpdateAmbientMap(); }
void CGOPManager::UpdateLakes() { m_GRIDClipper->UpdateLakes(); }
void CGOPManager::UpdateRivers() { m_GRIDClipper->UpdateRivers(); }
void CGOPManager::UpdateSandbanks() { m_GRIDClipper->UpdateSandbanks(); }
void CGOPManager::UpdateFogbanks() { m_GRIDClipper->UpdateFogbanks(); }
void CGOPManager::UpdateTerrainNormalSplines() { m_GRIDClipper->UpdateTerrainNormalSplines(); }

// Does nothing until the world is marked as initialised, like UpdateClipperFrame. The flag tells
// the clipper whether objects have changed.
void CGOPManager::UpdateClipper()
{
    if (m_WorldInitialised)
        m_GRIDClipper->UpdateVisibleObjects(m_ObjectsChanged);
}

void CGOPManager::UpdateClipperFrame()
{
    if (!m_WorldInitialised)
        return;
    // Preview objects are renewed before the frame update, so the frame works with their current
    // state.
    if (m_ClipperAutoUpdate)
        m_GRIDClipper->RefreshPreviewObjects();
    m_GRIDClipper->UpdateFrame();
}

void CGOPManager::ClearBuildPreview()
{
    m_GRIDClipper->ResetPreviewState();
    m_GRIDClipper->SetPreview(-1);
    m_GRIDClipper->ClearPreviewObjects();
    // Removing the preview changes what is to be seen, so the clipper is told of a change at its
    // next update.
    m_ObjectsChanged = true;
}

void CGOPManager::ClearPreviewObjects()
{
    m_GRIDClipper->ClearPreviewObjects();
}

void CGOPManager::SetPreviewValid(bool reset, bool valid)
{
    if (reset) {
        m_GRIDClipper->SetPreview(-1);
        m_GRIDClipper->ClearPreviewObjects();
    }
    // The validity is set with or without a reset, and after it, so it applies to the state the
    // reset leaves.
    m_GRIDClipper->SetPreviewValid(valid);
}

int32 CGOPManager::GetPreviewGUID() const { return m_GRIDClipper->GetGhostGUID(); }
int32 CGOPManager::GetPreviewTargetHID() const { return m_GRIDClipper->GetPreviewTargetHID(); }
int32 CGOPManager::GetPreviewCount() const { return m_GRIDClipper->GetPreviewCount(); }
void CGOPManager::SetClipperFlag(uint32 mask, bool on) { m_GRIDClipper->SetDisplayFlag(mask, on); }
bool CGOPManager::HasClipperFlag(uint32 mask) const { return m_GRIDClipper->HasDisplayFlag(mask); }
void CGOPManager::ToggleClipperFlag(uint32 mask) { m_GRIDClipper->ToggleDisplayFlag(mask); }
void CGOPManager::SetReachabilityDisplay(int32 mode) { m_GRIDClipper->SetReachabilityDisplay(mode); }
int32 CGOPManager::GetReachabilityDisplay() const { return m_GRIDClipper->GetReachabilityDisplay(); }
void CGOPManager::AddHighlight(int32 hid) { m_GRIDClipper->AddToSelection(hid); }
void CGOPManager::RemoveHighlight(int32 hid) { m_GRIDClipper->RemoveFromSelection(hid); }
void CGOPManager::ClearHighlights() { m_GRIDClipper->ClearSelection(); }

void CGOPManager::GetHighlights(std::vector<int32>& out) const
{
    out = m_GRIDClipper->GetSelection();
}

void CGOPManager::SetHighlight(int32 hid) { m_GRIDClipper->SelectOnly(hid); }
void CGOPManager::SetHighlights(const std::vector<int32>& hids) { m_GRIDClipper->SetSelection(hids); }
std::vector<int32>& CGOPManager::GetClipperEntry(int32 key) { return m_GRIDClipper->GetChunkDecorations(key); }
void CGOPManager::RemoveClipperEntry(int32 key) { m_GRIDClipper->RemoveChunkDecorations(key); }
void CGOPManager::SetPreviewTint(bool red) { m_GRIDClipper->SetRedWhenInvalid(red); }
bool CGOPManager::GetPreviewTint() const { return m_GRIDClipper->GetRedWhenInvalid(); }
void CGOPManager::SetClipperValue(int32 value) { m_GRIDClipper->SetValue(value); }
int32 CGOPManager::GetClipperValue() const { return m_GRIDClipper->GetValue(); }

void CGOPManager::RefreshClipperRect(const RECT& tiles, std::vector<CBaseObject*>* objects)
{
    // HIDs collected by earlier refreshes are dropped, so the list will hold just those touched by
    // this one. Without a list the collection is left alone.
    if (objects)
        m_GRIDClipper->ClearTouchedHIDs();
    m_GRIDClipper->RefreshRect(tiles);
    if (!objects)
        return;
    // An HID whose object no longer exists is passed over. The caller's list is added to and not
    // cleared.
    for (int32 hid : m_GRIDClipper->GetTouchedHIDs())
        if (CBaseObject* object = FindObject(hid))
            objects->push_back(object);
    m_GRIDClipper->ClearTouchedHIDs();
}

// Sounds.

void CGOPManager::PlayAssetAmbientSound(int32 guid, const float position[3])
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataAmbientSound* ambient = asset ? asset->GetAmbientSound() : nullptr;
    if (!ambient)
        return;
    CSoundManager::GetInstance()->PlayIfInRange(guid, 1, position, static_cast<float>(ambient->GetAmbientMaxDistance()));
}

// Has to be called again in each round for a sound to go on. A sound still known from the last
// round is moved to the new position; otherwise a new one is started. UpdateAmbientSounds then
// closes the round.
void CGOPManager::RequestAmbientSound(int32 hid, int32 channel, int32 soundID, const float position[3])
{
    if (IsEditorManager())
        return;
    CSoundManager* sound = CSoundManager::GetInstance();
    // Keyed by the pair: a product of HID and sound would let different
    // objects share one sound.
    const SoundKey key {hid, soundID};
    auto playing = m_PlayingSounds.find(key);
    int32 handle;
    // The handle alone is not proof that the sound still plays: it may have ended by itself, and
    // then it is started anew.
    if (playing != m_PlayingSounds.end() && sound->IsKnownSound(playing->second) != -1) {
        handle = playing->second;
        sound->SetSoundPosition(handle, position[0], position[1], position[2]);
    } else {
        handle = sound->PlaySound3D(channel, soundID, -1, position);
    }
    m_RequestedSounds[key] = handle;
}

// Ends a round of requests. Sounds that were playing but were not asked for again are faded out,
// and the requested ones become the playing ones. A handle of -1 stands for no sound and is
// skipped.
void CGOPManager::UpdateAmbientSounds()
{
    if (!m_PlayingSounds.empty()) {
        CSoundManager* sound = CSoundManager::GetInstance();
        for (const auto& [key, handle] : m_PlayingSounds)
            if (handle != -1 && m_RequestedSounds.count(key) == 0)
                sound->FadeOut(handle, 500, 1);
    }
    // After the swap the old round's table sits in m_RequestedSounds and is emptied for the next
    // one. Clearing before swapping would lose the new requests.
    m_PlayingSounds.swap(m_RequestedSounds);
    m_RequestedSounds.clear();
}

uint32 CGOPManager::GetPlayerColor(int32 player)
{
    (void)player;
    // Opaque white for each player, the same bit pattern as the -1 that GetPlayerSetting gives
    // without a colour list.
    return 0xFFFFFFFFu;
}

std::vector<POINT> CGOPManager::GetInfluenceTiles(int32 hid, int64 radius)
{
    (void)hid;
    (void)radius;
    return {};
}

int32 CGOPManager::GetGroundValue(int32 islandId, const POINT& tile, int32 value)
{
    (void)islandId;
    (void)tile;
    (void)value;
    return 0;
}
