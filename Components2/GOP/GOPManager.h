#pragma once
// The object manager: owner of everything in a running world. It keeps the
// objects in four registries ("Simple", "Handle", "Nature", "Grass", always
// visited in this order), takes objects and properties from its pool
// manager, numbers objects with HIDs from 1 upward (never reused), keeps the
// side tables keyed by HID (snap partners, names, value tables, groups) and
// the game time.
//
// Why it is built this way:
// - The plain manager is complete without game rules (it serves editing):
//   most virtual operations are hooks with neutral answers that the game's
//   world manager fills.
// - Every table is an ordered map or a vector, so every walk is the same on
//   every machine of a lock-step game.
// - One manager exists at a time; GetInstance reaches it.

#include "Components2/GOP/BitGrid.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PlayerAllianceInterface.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class CBaseObject;
class CBaseObjectManager;
class CGOPMemPoolManager;
class CGRIDManager;
class CFastQuadTopology;
class CGUIDVariation;
class CGameInterface;
class CInOut;
class CPropertyDataContainer;

// Memory figures of the side tables: a vector counts itself, its elements
// and its spare capacity; an ordered map counts itself and per entry its key,
// its value and the links of one entry.
constexpr int32 kMapLinkBytes = static_cast<int32>(4 * sizeof(void*));
inline int32 MemoryUsageOf(int32) { return 4; }
int32 MemoryUsageOf(const CZQString& text);
template <class T>
int32 MemoryUsageOf(const std::vector<T>& vector)
{
    int32 size = static_cast<int32>(sizeof(vector));
    for (const T& item : vector)
        size += MemoryUsageOf(item);
    return size + static_cast<int32>((vector.capacity() - vector.size()) * sizeof(T));
}
template <class K, class V>
int32 MemoryUsageOf(const std::map<K, V>& map)
{
    int32 size = static_cast<int32>(sizeof(map));
    for (const auto& entry : map)
        size += MemoryUsageOf(entry.first) + MemoryUsageOf(entry.second) + kMapLinkBytes;
    return size;
}

// Even-odd rule over the polygon's edges.
bool PointInPolygon(float x, float y, int32 count, const float* vertices);

// The asset of a GUID from the global asset definitions, or null.
CPropertyDataContainer* GetAssetByGUID(int32 guid);
// Entries of the "Variations" list of the asset's object group; 0 without asset or group.
int32 GetVariationCount(int32 guid);

// TODO: still missing are the grid clipper and its overlay forwarders, the
// street builder, the harbour record, the path planner engine, the render
// interface's opcodes, ambient sound playback, ray picking, the placement
// check, territory records, world set-up, the world file and savegame
// sections around the registries, the unnamed hook slots and the hooks that
// need area shapes or build requests.
class CGOPManager : public CPlayerAllianceInterface {
public:
    enum : int32 { REGISTRY_SIMPLE = 0, REGISTRY_HANDLE = 1, REGISTRY_NATURE = 2, REGISTRY_GRASS = 3, REGISTRY_COUNT = 4 };
    static constexpr int32 kRemoveObjectMessage = 0x100001;
    static constexpr int32 kNoGroup = 67;

    struct SActivity {
        int32 m_Current = 0;
        int32 m_Maximum = 0;
        int32 m_Expiry = 0;
    };
    using IntValueTable = std::map<int32, int32>;
    using ObjectGroup = std::vector<int32>;

    explicit CGOPManager(CGameInterface* gameInterface);
    ~CGOPManager() override;
    CGOPManager(const CGOPManager&) = delete;
    CGOPManager& operator=(const CGOPManager&) = delete;

    // The manager alive now, or null.
    static CGOPManager* GetInstance() { return s_Instance; }
    static const char* GetRegistryName(int32 index);

    // Hook slots; the plain manager's answers.
    virtual void NotifyObjectEvent(CBaseObject* object, int32 value);
    virtual void OnGameStart();
    virtual int32 GetPlayerCount();
    virtual void RefreshFarmsInRect(int32 x0, int32 y0, int32 x1, int32 y1);
    virtual std::vector<POINT> GetTilesAroundObject(int32 hid, int64 radius);
    virtual void OnBlockingChanged(CBaseObject* object);
    virtual void NotifyPlayer(int32 player);
    virtual void ShowObjectRange(int32 hid);
    virtual bool IsHostile(int32 playerA, int32 playerB);
    virtual bool EnsureGameIsland(int32 islandId, int32 a, int32 b);
    virtual int32 GetCurrentPlayerID();
    virtual const std::vector<int32>& GetIslandList(int32 islandId, int32 index);
    virtual void MarkIslandModified(int32 islandId);
    // The asset group that holds a property type's data; 67 for none.
    virtual int32 GetTypeGroupID(int32 typeId);
    // Releases every object of the four registries.
    virtual void ReleaseAllObjects();
    // The world file a savegame was started from, as "m_WorldFileName".
    virtual void SerializeWorldFileName(CInOut& ar);
    virtual bool ReadWorldSettings(CInOut& ar);
    virtual bool WriteWorldSettings(CInOut& ar);
    virtual bool GetInfluenceRange(int32 guid, int32 islandId, int32 player, int32& range);
    virtual void UpdatePlayers(bool flag);
    virtual bool IsKontorAsset(int32 guid);
    virtual bool IsTileDiscovered(int32 x, int32 y);
    virtual bool IsTileDiscoveredCoarse(int32 x, int32 y);
    // True for the plain manager, which keeps the HIDs read from files.
    virtual bool IsEditorManager();
    virtual void OnIslandExplored(int32 player, int32 islandId, const POINT& tile);
    virtual void SetLoadingProgress(int32 value);
    virtual bool IsAtWar(int32 playerA, int32 playerB);
    virtual bool CanBuildAt(int32 player, int32 islandId, CPropertyDataContainer* asset, const CFixedVector3& position,
                            bool noWar);
    virtual bool IsNearPlayerShips(int32 player, const CFixedVector3& position);
    virtual bool IsScenarioExtension(const char* extension);
    virtual bool IsUserContentExtension(const char* extension);
    virtual int32 GetAddonVersion();
    virtual RECT GetBuildArea(RECT& out, int32 x0, int32 y0, int32 x1, int32 y1, int32 value);
    virtual int32 GetIslandTileValue(int32 islandId, const POINT& tile, int32 kind);
    virtual int32 GetBanditPlayer();
    // A raw object of the asset's object type from the pools; null without
    // asset, object group or pool manager.
    virtual CBaseObject* CreateObjectForAsset(CPropertyDataContainer* asset);
    virtual void CollectObjectHIDs(int32 hid, std::vector<int32>& hids);
    virtual int32 GetMemorySize();
    // Reloads the asset, AI profile, feature and text definitions (stopping at
    // the first failure), then the world's own files on top; with the flag,
    // every object re-reads its asset data.
    virtual bool ReloadDataDefinitions(bool refreshObjects);
    // Loads the definition files next to a world; true when any was loaded.
    virtual bool ReloadWorldDefinitions(const WCHAR* path);
    virtual bool LoadDataFiles(const WCHAR* path);

    // Objects and HIDs.
    CBaseObject* FindObject(int32 hid);
    int32 NewObjectID() { return m_ObjectIDCounter++; }
    int32 PeekNextObjectID() const { return m_ObjectIDCounter; }
    CBaseObjectManager* GetRegistry(int32 index) const;
    int32 GetRegistryObjectCount(int32 index) const;
    int32 GetObjectOwner(int32 hid);
    int32 GetObjectIslandID(int32 hid);
    void RemoveObject(CBaseObject* object);
    void RemoveObjectByHID(int32 hid);
    void NotifyTileChanged(const CFixedVector3& position);
    void RemovePlayerObjects(int32 player);
    bool RefreshAllAssetData();
    bool GetObjectsInRect(int32 index, const RECT& tiles, std::vector<CBaseObject*>& out);
    bool GetObjectsInRects(int32 index, const std::vector<RECT>& rects, std::vector<CBaseObject*>& out);
    void GetObjectsAtPosition(int32 index, const CFixedVector3& position, std::vector<CBaseObject*>& out);

    // Creation; null (or -1) for an unknown GUID or when no object could be made.
    CBaseObject* CreateObject(int32 player, int32 guid, int32 variation, const CFixedVector3* position, int64 direction,
                              int32 snapPartnerHID);
    // The first three arguments name the calling place; they are not used.
    int32 CreateObjectHID(const char* file, int32 line, const char* function, int32 player,
                          const CFixedVector3* position, int64 direction, int32 guid, int32 variation,
                          int32 snapPartnerHID);

    // Game time and progress.
    void AdvanceGameTime(int32 step);
    int32 GetGameTickCounter() const { return m_GameTickCounter; }
    void SetGameTickCounter(int32 value) { m_GameTickCounter = value; }
    int32 GetLookupCount() const { return m_LookupCount; }
    int32 GetLookupsPerSecond() const { return m_LookupsPerSecond; }
    void SetLoadProgressRange(int32 from, int32 to);
    // The "Objects" section: Objects / registry name / Objects / objects.
    void SerializeRegistries(CInOut& ar, int32 mode, CIslandRecord* island);
    int32 GetLoadProgressTotal() const { return m_LoadProgressTotal; }
    void SetLoadProgressTotal(int32 total) { m_LoadProgressTotal = total; }
    void StepLoadProgress(int32 every);

    // Players.
    bool IsBlockedByOtherPlayers(int32 player, CPropertyDataContainer* asset, int64 x, int64 y, int32 islandId,
                                 bool noWarTest);

    // Assets and GUID classes.
    bool CollectAssetGUIDs(std::vector<int32>& guids);
    int32 GetBuildableVariationCount(int32 guid);
    // The stored variation of that name (made on first use).
    CGUIDVariation* GetVariation(const CZQString& name);
    static bool IsLowGUIDRange(int32 guid);
    static bool IsSpecialGUIDRange(int32 guid);
    static bool IsGUIDRange510To520(int32 guid);
    static bool IsReservedGUIDRange(int32 guid);
    static bool IsGUIDOfSpecialSet(int32 guid);
    static bool IsGUIDOfSpecialSetOrRange(int32 guid);

    // Switches.
    void SetWorldFlags(int32 mask, bool on);
    int32 GetWorldFlags() const { return m_WorldFlags; }
    void SetCatchingUp(bool catchingUp) { m_CatchingUp = catchingUp; }
    bool IsCatchingUp() const { return m_CatchingUp; }
    bool GetDefinitionsFromWorld() const { return m_DefinitionsFromWorld; }
    void SetWorldFileName(const CZQStringW& name) { m_WorldFileName = name; }
    const CZQStringW& GetWorldFileName() const { return m_WorldFileName; }

    // Activity meters.
    void AddActivity(int32 kind, int32 amount, int32 duration);
    int32 GetActivity(int32 kind);
    void ResetActivityCounters();

    // Islands.
    CIslandRecord* GetIsland(int32 islandId, bool create);
    int32 GetIslandIDAtTile(const POINT& tile);
    int32 GetIslandIDAtPosition(const CFixedVector3& position);
    CIslandRecord* GetIslandRecordAtPosition(const CFixedVector3& position);
    bool GetIslandRect(int32 islandId, RECT& out);
    std::vector<std::pair<int32, CZQString>> GetIslandNames();
    CIslandManager& GetIslandManager() { return m_IslandManager; }

    // Terrain and rasters.
    int64 GetTerrainHeight(const CFixedVector3& position, bool clampToZero, bool interpolate) const;
    int64 GetTerrainHeightAtTile(const POINT& tile) const;
    void SetTerrainHeights(const RECT& rect, const float* values);
    bool IsRiverAt(const CFixedVector3& position) const;
    bool IsPathBlocked(int32 x, int32 y) const;
    void SetPathBlocked(int32 x, int32 y, bool blocked);
    bool IsPathFree(const POINT& cell) const { return !IsPathBlocked(cell.x, cell.y); }
    bool IsOpenWater(int32 x, int32 y) const;
    // Water and sea-level tiles always count; land tiles by the harbour bit grid.
    bool IsHarbourPosition(const POINT& tile) const;
    bool IsDiscovered(int32 playerBit, int32 x, int32 y) const;
    // Marks 1 in a width x height byte map for tiles strictly inside the radius.
    void MarkDiscoveryCircle(const POINT& centre, int32 radius, std::vector<BYTE>& map) const;
    CGRIDManager* GetGRIDManager() const { return m_GRIDManager; }

    // Whether a hit box of the variation is hit closer than maxDistance.
    bool RayHitsVariation(int32 guid, int32 variation, const float origin[3], const float direction[3], float scale,
                          const int64 position[3], float& distance, float maxDistance, bool measureFromCamera);

    // Islands and exploration.
    bool TouchIsland(int32 islandId);
    int32 GetExplorationStatus(int32 islandId, int32 player);
    void SetExplorationStatus(int32 islandId, int32 player, int32 status);
    bool FindLandTileNear(int32 islandId, const POINT& centre, int32 radius, POINT& out);
    int32 ExploreAround(int32 player, const POINT& tile, int32 radius, bool refresh, bool reportIslands);
    int32 ExploreIsland(int32 player, int32 islandId, bool refresh);
    // Whether the island has nothing left to reveal for the player from the point.
    bool ExploreIslandFrom(int32 player, int32 islandId, bool refresh, const POINT& point);
    void RevealWorldForPlayer(int32 player, bool refresh);
    void InitializeUndiscovered(int32 player, bool on);
    // Merges two players' discovery and raises the lower island status to the higher.
    void ShareExploration(int32 playerA, int32 playerB, int32 playerC, bool refresh);
    void RefreshEnvironmentTiles(const std::vector<POINT>& tiles);
    void RefreshEnvironmentRects(const std::vector<RECT>& rects);

    // Ground occupants: the HID held by each tile of the ground topology (0 none).
    int32 GetGroundOccupant(const POINT& tile) const;
    int32 GetGroundOccupantAt(const CFixedVector3& position) const;
    // Tiles of an inclusive rectangle, row by row; without a set the walk stops at the first HID.
    bool FindGroundOccupantsInRect(const RECT& tiles, std::set<int32>* hids) const;
    // Whether a water topology cell of the inclusive rectangle holds 1.
    bool HasWaterMarkInRect(const RECT& tiles) const;
    CFastQuadTopology* GetGroundTopology() const { return m_GroundTopology; }
    CFastQuadTopology* GetWaterTopology() const { return m_WaterTopology; }

    // Path obstacles: per kind the layers set passable and impassable.
    void BuildPathObstacleTables();
    int32 GetPathObstacleOpenMask(int32 kind) const { return kind >= 0 && kind < 16 ? m_PathObstacleIDs[0][kind] : 0; }
    int32 GetPathObstacleBlockedMask(int32 kind) const
    {
        return kind >= 0 && kind < 16 ? m_PathObstacleIDs[1][kind] : 0;
    }
    // Replaces the GUID by its bridge GUID and answers the height class 0..3.
    int32 GetBridgeLevel(int64 height, int32& guid);

    // Next-tick requests: blocks of (kind, argument count, arguments).
    void AddNextGametickMessage(const std::vector<int32>& message);
    const std::vector<std::vector<int32>>& GetNextGametickMessages() const { return m_NextGametickMessages; }
    // Hands the queued requests over and empties the queue.
    std::vector<std::vector<int32>> TakeNextGametickMessages();

    // Snap partners: both directions are stored; linking drops older pairings first.
    void SetSnapPartners(int32 hidA, int32 hidB);
    int32 GetSnapPartner(int32 hid);
    void RemoveSnapPartners(int32 hid);

    // Names: an empty name removes the entry; a name moves from its former bearer.
    void SetObjectName(int32 hid, const CZQString& name);
    const CZQString* GetObjectName(int32 hid);
    int32 FindObjectByName(const CZQString& name) const;

    // Integer value tables.
    IntValueTable* GetIntValues(int32 hid);
    IntValueTable& GetOrCreateIntValues(int32 hid) { return m_ObjectIntValues[hid]; }
    void MoveIntValues(int32 fromHID, int32 toHID);

    // Object groups (at least 2 members each).
    int32 AddObjectGroup(const std::vector<int32>& hids);
    int32 GetObjectGroup(int32 hid);
    const ObjectGroup* GetObjectGroupMembers(int32 index) const;
    void RemoveObjectGroup(int32 index);
    void RemoveFromObjectGroups(int32 hid);
    void PurgeObjectGroups();

    // Loading with file HIDs.
    int32 RegisterLoadedHID(int32 fileHID);
    int32 MapLoadedHID(int32 hid) const;
    int32 MapFileHID(int32 fileHID) const;
    void SetRemapLoadedHIDs(bool remap) { m_RemapLoadedHIDs = remap; }
    bool IsRemappingLoadedHIDs() const { return m_RemapLoadedHIDs; }
    void ClearHIDMaps();
    // The tables read from a file, keyed by file HIDs.
    std::map<int32, int32>& GetLoadedSnapPartners() { return m_LoadedSnapPartner; }
    std::map<int32, CZQString>& GetLoadedObjectNames() { return m_LoadedObjectNames; }
    std::map<int32, IntValueTable>& GetLoadedIntValues() { return m_LoadedIntValues; }
    std::vector<ObjectGroup>& GetLoadedObjectGroups() { return m_LoadedObjectGroups; }
    // Moves the loaded tables into the live ones under the new HIDs.
    void MergeLoadedTables();

    const std::vector<POINT>& GetNeighbourOffsets() const { return m_NeighbourOffsets; }
    int32 GetPlacementCheckMask() const { return m_PlacementCheckMask; }
    void SetPlacementCheckMask(int32 mask) { m_PlacementCheckMask = mask; }
    CGOPMemPoolManager* GetPoolManager() const { return m_PoolManager; }
    // Replaces (and deletes) the pool manager; the world manager installs its own.
    void SetPoolManager(CGOPMemPoolManager* poolManager);
    CGameInterface* GetGameInterface() const { return m_GameInterface; }
    bool IsReleasingAll() const { return m_ReleasingAll; }
    bool GetObjectsChanged() const { return m_ObjectsChanged; }
    void SetObjectsChanged(bool changed) { m_ObjectsChanged = changed; }
    // Sizes the world and the registries' grids.
    void SetWorldSize(int32 width, int32 height);
    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }
    CBitGrid& GetHarbourPositions() { return m_HarbourPositions; }
    bool AreBoidsEnabled() const { return m_BoidsEnabled; }
    void SetBoidsEnabled(bool enabled) { m_BoidsEnabled = enabled; }

protected:
    static CGOPManager* s_Instance;

    bool m_ReleasingAll = false;
    CGRIDManager* m_GRIDManager = nullptr;
    CGameInterface* m_GameInterface;
    CBaseObjectManager* m_Registries[REGISTRY_COUNT] = {};
    int32 m_ObjectIDCounter = 1;
    std::map<int32, int32> m_FileToNewHID;
    bool m_ClipperAutoUpdate = true;
    bool m_ObjectsChanged = true;
    int32 m_MaxIslandID = -1;
    int32 m_Width = 0;
    int32 m_Height = 0;
    bool m_SingleIslandLoad = false;
    bool m_WorldInitialised = false;
    CIslandManager m_IslandManager;
    std::vector<std::vector<int32>> m_NextGametickMessages;
    int32 m_LoadProgressTotal = 1;
    int32 m_LoadProgressFrom = 0;
    int32 m_LoadProgressTo = 0;
    int32 m_LoadProgressStep = 0;
    int32 m_LookupCount = 0;
    int32 m_LookupsPerSecond = 0;
    int32 m_GameTickCounter = 0;
    std::map<int32, IntValueTable> m_ObjectIntValues;
    CGOPMemPoolManager* m_PoolManager = nullptr;
    CZQStringW m_WorldFileName;
    int32 m_WorldFileValues[2] = {0, 0};
    bool m_DefinitionsFromWorld = false;
    int32 m_InfluenceTimer = 0;
    int32 m_PathObstacleIDs[2][16] = {};
    CFastQuadTopology* m_GroundTopology = nullptr;
    CFastQuadTopology* m_WaterTopology = nullptr;
    int32 m_PlacementCheckMask = 0x17;
    std::vector<POINT> m_NeighbourOffsets;
    std::map<int32, SActivity> m_ActivityCounters;
    bool m_CatchingUp = false;
    std::map<int32, int32> SnapPartner;
    std::map<int32, CZQString> ObjectNames;
    std::map<CZQString, int32> m_NameToHIDMap;
    std::vector<ObjectGroup> ObjectGroups;
    CBitGrid m_HarbourPositions;
    bool m_RemapLoadedHIDs = false;
    std::map<int32, int32> m_NewToFileHID;
    std::map<int32, int32> m_LoadedSnapPartner;
    std::map<int32, CZQString> m_LoadedObjectNames;
    std::map<int32, IntValueTable> m_LoadedIntValues;
    std::vector<ObjectGroup> m_LoadedObjectGroups;
    bool m_BoidsEnabled = true;
    int32 m_WorldFlags = 0;
    CZQString m_LightProfileNorth;
    CZQString m_LightProfileSouth;
};
