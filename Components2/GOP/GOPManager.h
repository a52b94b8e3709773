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

#include "Components2/GOP/BaseObjectManager.h"
#include "world/BitGrid.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PlayerAllianceInterface.h"
#include "Components2/GOP/TerritoryRecord.h"
#include "world/IntValueMap.h"
#include "world/WorldArea.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "pathplanner/PathplannerEngine.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

class CAreaShape;
class CBaseObject;
class CBaseObjectManager;
class CGOPMemPoolManager;
class CGRIDClipper;
class CGRIDManager;
class CFastQuadTopology;
class CPlayerAssetRecord;
class CObjectPlacement;
class CStreetBuilder;
class CWallNetwork;
struct CStreetPoint;
struct SAlignLine;
class CGUIDVariation;
class CObjectPlacement;
class CALImplementation;
class CInOut;
class CMatchInfo;
class CPropertyDataContainer;
class CPropertyDefinitions;

// Memory figures of the side tables: a vector counts itself, its elements
// and its spare capacity; an ordered map counts itself and per entry its key,
// its value and the links of one entry.
constexpr int32 kMapLinkBytes = static_cast<int32>(4 * sizeof(void*));
inline int32 MemoryUsageOf(int32) { return 4; }
inline int32 MemoryUsageOf(const std::pair<int32, int32>&) { return 8; }
int32 MemoryUsageOf(const CZQString& text);
inline int32 MemoryUsageOf(const CIntValueMap& map) { return map.GetMemoryUsage(); }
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
// The global asset definitions' property-definition table, or null.
CPropertyDefinitions* GetAssetTable();
// Entries of the "Variations" list of the asset's object group; 0 without asset or group.
int32 GetVariationCount(int32 guid);

// A path request: a kind and a ground position (20.12).
struct SPathRequest {
    int32 m_Kind = 0;
    int64 m_X = 0;
    int64 m_Y = 0;
};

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
    // Per-object configuration tables (resource type, amount, capacity by key).
    using IntValueTable = CIntValueMap;
    using ObjectGroup = std::vector<int32>;

    explicit CGOPManager(CALImplementation* gameInterface);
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
    // The plain manager lays the street at once; the game posts a command.
    virtual void BuildTempStreet(const std::vector<CStreetPoint>& points, int32 player, int32 guid);
    virtual void RefreshFarmsInRect(int32 x0, int32 y0, int32 x1, int32 y1);
    virtual std::vector<POINT> GetTilesAroundObject(int32 hid, int64 radius);
    // Refreshes the walls of the waiting tiles; the argument is not used.
    virtual void RefreshPendingWalls(int32 value);
    // A wall segment entered or left the island: the plain manager re-shapes
    // the dirty wall tiles at once, the game once per tick.
    virtual void NotifyWallsChanged(int32 islandId);
    // True in the plain (engine) manager, false in the game's world manager.
    virtual bool IsEngineWorld() { return true; }
    // The HIDs of the player's objects on the island; the plain manager has none.
    virtual const std::vector<int32>& GetPlayerObjectsOnIsland(int32 islandId, int32 player);
    virtual void OnBlockingChanged(CBaseObject* object);
    virtual void NotifyPlayer(int32 player);
    virtual void ShowObjectRange(int32 hid);
    virtual bool CanBuildOverStreets(int32 player, CAreaShape& shape);
    virtual bool IsHostile(int32 playerA, int32 playerB);
    // Hooks the mesh and influence properties ask; the engine's own manager answers plainly.
    virtual bool IsEditMode() { return true; }
    virtual uint32 GetPlayerColor(int32 player);
    virtual void ScheduleObjectEvent(int32 hid, int32 gameTime) { (void)hid; (void)gameTime; }
    virtual void ShowInfluenceAreas(int32 hid) { (void)hid; }
    virtual std::vector<POINT> GetInfluenceTiles(int32 hid, int64 radius);
    virtual int32 GetGroundValue(int32 islandId, const POINT& tile, int32 value);
    // The player's colour (ARGB) from the balancing player list, index clamped to it.
    virtual int32 GetPlayerSetting(int32 player);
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
    // The game side's part of the world file; IsSavegameSettings tells the
    // slots whether the archive is a savegame's.
    virtual bool ReadWorldSettings(CInOut& ar);
    virtual bool WriteWorldSettings(CInOut& ar);
    bool IsSavegameSettings() const { return m_SavegameSettings; }
    // Slots 25, 26, 30, 31 and 39 get their meaning from the world manager;
    // the plain manager gives only the neutral answers.
    virtual void OnObjectValue(CBaseObject* object, int32 value);
    virtual void OnWorldValue(int32 value);
    virtual bool GetInfluenceRange(int32 guid, int32 islandId, int32 player, int32& range);
    // -1 for kind 1 on a blocked half-tile cell, else the path planner's answer.
    virtual int32 RequestPath(const SPathRequest& request);
    virtual void UpdatePlayers(bool flag);
    virtual bool HasWorldState();
    virtual bool AcceptsValue(int32 value);
    // 0 when nothing stands in the way of the build; outHID may be null.
    virtual int32 CheckBuildCosts(int32 player, const CFixedVector3& position, int32 guid, int32* outHID);
    // The placement check of a request: may snap, align or move it to a
    // coast spot, writes its result code, tiles and shapes; true when the
    // object may stand where the request is left. The world is not changed.
    bool CanPlaceObject(CObjectPlacement& request);
    // The core test at the request's position: territory, the island's own
    // objects, the shapes and tiles, land, blocked tiles and other objects.
    bool CheckPlacementAt(CObjectPlacement& request);
    // Placement kind 6: a harbour tile, the core test without land tests,
    // then the harbour and mole dummies against the water.
    bool CheckHarbourPlacement(CObjectPlacement& request);
    // Renews the building, street and path layers of the tiles x0..x1,
    // y0..y1 (with a margin) from the blocking objects there, leaving out
    // the excluded ones.
    void RebuildObjectBlockingInRect(int32 x0, int32 y0, int32 x1, int32 y1,
                                     const std::set<CBaseObject*>& excluded);
    // While the objects of one file are read, their rebuilds only mark the
    // tiles they would renew; the end renews the marked tiles once, in
    // rectangles that cover them (the same cells as one rebuild per object).
    // Nested calls end with the outermost one.
    void BeginDeferredBlockingRebuild();
    void EndDeferredBlockingRebuild();
    // On by default; off, each object read rebuilds its tiles at once.
    void SetDeferBlockingRebuildOnLoad(bool on) { m_DeferBlockingOnLoad = on; }
    // guid in: the street asset GUID, out: its "BridgeGUID" (0 without asset
    // or object group); answers the variation clamp((length >> 12) - 3, 0, 3).
    static int32 GetBridgeForGap(int64 length, int32& guid);
    virtual bool IsKontorAsset(int32 guid);
    virtual bool IsTileDiscovered(int32 x, int32 y);
    virtual bool IsTileDiscoveredCoarse(int32 x, int32 y);
    // True for the plain manager, which keeps the HIDs read from files.
    virtual bool IsEditorManager();
    virtual void OnIslandExplored(int32 player, int32 islandId, const POINT& tile);
    virtual void SetLoadingProgress(int32 value);
    virtual bool AcceptsObject(int32 hid);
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
    virtual CPlayerAssetRecord* GetPlayerAssetRecord(int32 player, int32 guid);
    virtual bool IslandHasObjectInShape(int32 islandId, CAreaShape& shape);
    virtual void CollectObjectHIDs(int32 hid, std::vector<int32>& hids);
    // The position of the player's nearest building to the position; the
    // plain manager answers the position (the world manager searches its
    // islands' harbour origins).
    virtual void GetNearestBuildingPosition(CFixedVector3& out, const CFixedVector3& position, int32 player);
    // The objects whose harbour records serve one harbour; nothing for HID 0 or -1.
    virtual void CollectHarbourGroup(int32 hid, std::vector<int32>& hids);
    virtual int32 GetMemorySize();
    // Reloads the asset, AI profile, feature and text definitions (stopping at
    // the first failure), then the world's own files on top; with the flag,
    // every object re-reads its asset data.
    virtual bool ReloadDataDefinitions(bool refreshObjects);
    // Loads the definition files next to a world; true when any was loaded.
    virtual bool ReloadWorldDefinitions(const WCHAR* path);
    virtual bool LoadDataFiles(const WCHAR* path);
    // The savegame section of all objects and the manager's HID tables.
    virtual void SerializeObjects(CInOut& ar, bool savegame);

    // World files (".www", scenario and user-content worlds), island files
    // (".isd") and savegames.
    // Opens the file (plain or "ZZZZ"-compressed, text or tagged binary) and loads it.
    bool LoadWorldFile(const WCHAR* path);
    // The whole load from an open archive; the path's extension says what it is.
    bool LoadWorld(CInOut& ar, const WCHAR* path);
    // One island's file into its record; false when it does not open or parse.
    bool LoadIslandFile(const char* path, CIslandRecord* island);
    // The render side's terrain of an island whose heights are in the world
    // grid: its file's own terrain (a patch) when it has one, else the grid's
    // heights there.
    void SendIslandRenderTerrain(const char* islandFile, const CIslandRecord& island, bool ownTerrain);
    // Every island's render terrain after a savegame's grid was read; whether
    // an island has its own terrain its file says.
    void SendSavegameRenderTerrain(const char* savegamePath);
    // ".isd" goes to SaveIslandFile; maps and savegames are written as
    // compressed single files when asked.
    bool SaveWorldFile(const WCHAR* path, bool savegame, bool compress, bool binary, int32 level, bool sign);
    void WriteWorldConfig(CInOut& ar, bool savegame);
    // Island 0 as an island file (text). The extra writer adds elements of
    // its own before the objects (the map generator's "Terrain").
    bool SaveIslandFile(const char* path, const std::function<void(CInOut&)>& extra = {});
    // The island's object section under the element name; nothing when it is absent on reading.
    void SerializeIslandObjects(const char* name, CInOut& ar, CIslandRecord* island, int32 flags);
    bool IsSingleIslandLoad() const { return m_SingleIslandLoad; }
    int32 GetMaxIslandID() const { return m_MaxIslandID; }

    // Objects and HIDs.
    // Inline, as the registries' look-up: the most used look-up of the
    // system. One index over the four registries answers it with one probe;
    // the registry walk is left for the moments in which a registry does not
    // answer or has objects waiting to be added. The probe count is the
    // walk's (the registries it would have asked), in either case.
    CBaseObject* FindObject(int32 hid)
    {
        if (const uintptr_t* listed = m_ListedObjects.Find(hid)) {
            const uint32 first = static_cast<uint32>(*listed & kListedRegistryMask);
            const uint32 bit = 1u << first;
            if ((*listed & kListedShared) == 0 && ((m_SilentRegistries & bit) | (m_PendingRegistries & (bit - 1))) == 0) {
                m_LookupCount.fetch_add(static_cast<int32>(first) + 1, std::memory_order_relaxed);
                return reinterpret_cast<CBaseObject*>(*listed & ~kListedTagMask);
            }
        } else if (m_PendingRegistries == 0) {
            m_LookupCount.fetch_add(REGISTRY_COUNT, std::memory_order_relaxed);
            return nullptr;
        }
        return FindObjectInRegistries(hid);
    }
    // The registries tell the manager what they list under which HID, and
    // when they stop answering or have objects waiting to be added.
    void OnObjectListed(int32 registry, int32 hid, CBaseObject* object);
    void OnObjectUnlisted(int32 registry, int32 hid);
    void SetRegistryLookupState(int32 registry, bool answers, bool pendingAdds);
    int32 NewObjectID() { return m_ObjectIDCounter++; }
    int32 PeekNextObjectID() const { return m_ObjectIDCounter; }
    // Scenery objects (the boids) take their HIDs from a range of their own,
    // so that making or dropping them never moves the saved HID counter: a
    // loaded game that spawns its flocks anew numbers its game objects as the
    // game it was saved from. The scenery counter is not saved; it starts
    // over with every world.
    static constexpr int32 kSceneryHIDBase = 0x60000000;
    static bool IsSceneryHID(int32 hid) { return hid >= kSceneryHIDBase; }
    int32 NewSceneryObjectID() { return m_SceneryIDCounter++; }
    // The thread that ticks (or loads) the world objects; scenery that draws
    // from the platform's per-thread generator must run there. True while no
    // thread has claimed the world yet.
    void ClaimWorldThread();
    bool IsOnWorldThread() const;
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
    // The filter's candidates (its area, or the objects covering its point,
    // registry by registry, with the members of their object groups under
    // 0x100) that pass the objects' own test and the distance rules; appends
    // to the list and never empties it. Not re-entrant from inside Matches.
    void QueryObjects(const CMatchInfo& filter, std::vector<CBaseObject*>& out);
    // The nearest match or null; sets 0x4 in the caller's filter for good.
    CBaseObject* FindObjectAt(CMatchInfo& filter);

    // Creation; null (or -1) for an unknown GUID or when no object could be made.
    CBaseObject* CreateObject(int32 player, int32 guid, int32 variation, const CFixedVector3* position, int64 direction,
                              int32 snapPartnerHID);
    // The first three arguments name the calling place; they are not used.
    int32 CreateObjectHID(const char* file, int32 line, const char* function, int32 player,
                          const CFixedVector3* position, int64 direction, int32 guid, int32 variation,
                          int32 snapPartnerHID);

    // Game time and progress.
    void AdvanceGameTime(int32 step);
    int32 GetGameTickCounter() const { return m_GameTickCounter.load(std::memory_order_relaxed); }
    void SetGameTickCounter(int32 value) { m_GameTickCounter.store(value, std::memory_order_relaxed); }
    int32 GetLookupCount() const { return m_LookupCount.load(std::memory_order_relaxed); }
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
    // The walk region of a world position (mode 0): the area label of the
    // path planner's land layer (index 0); -1 where that layer is blocked,
    // outside the grid and for other modes.
    int32 GetRegionAtPosition(int32 mode, int64 x, int64 z);
    bool GetIslandRect(int32 islandId, RECT& out);
    std::vector<std::pair<int32, CZQString>> GetIslandNames();
    CIslandManager& GetIslandManager() { return m_IslandManager; }
    // The path-planning value of a layer at a world position (x, y in
    // 20.12); for layer 1, -1 where the half cell is blocked; -33 to -1 mean
    // none. -1 for a layer outside 0..3.
    int32 GetLayerValue(int32 layer, int64 x, int64 y);
    // The world's "WorldLightProfiles" (empty when the world names none).
    const CZQString& GetLightProfileNorth() const { return m_LightProfileNorth; }
    const CZQString& GetLightProfileSouth() const { return m_LightProfileSouth; }
    void SetLightProfiles(const CZQString& north, const CZQString& south)
    {
        m_LightProfileNorth = north;
        m_LightProfileSouth = south;
    }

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
    // The same on the fog map reduced to 4 x 4 tiles.
    bool IsDiscoveredCoarse(int32 playerBit, int32 x, int32 y) const;
    // No bit in the island, street or building layer (plain and river layers not asked).
    bool IsTileFree(const POINT& tile) const;
    // 0, 1 (blocked) or 8; 0 without grid manager.
    int32 ClassifyCell(const CFixedVector3& position) const;
    // The rectangle [left, right) x [top, bottom) clamped to the world.
    void RebuildBlockersInRect(const RECT& tiles, bool flag);
    void RebuildAllBlockers(bool flag);
    // Only when both are smaller than the current size.
    void ShrinkWorld(int32 width, int32 height);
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
    // True for ids up to 2; otherwise the island's fertility list decides.
    bool HasIslandFertility(int32 islandId, int32 fertility);
    // Resets the line when its origin lies on an island.
    bool ResetAlignLineOnIsland(SAlignLine& line);
    int32 CountAIPoints(int32 islandId, int32 pointId);
    // The n-th (from 0) AI point of that id.
    bool GetAIPoint(int32 islandId, int32 pointId, int32 n, POINT& tile, int32& value1, int32& value2, int32& value3);
    bool GetAIPointTile(int32 islandId, int32 pointId, int32 n, POINT& tile);
    // Also the third value; the outputs start as (0, 0) and -1.
    bool GetAIPointTile(int32 islandId, int32 pointId, int32 n, POINT& tile, int32& value3);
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
    // Marking covers the shape's tile bounds; clearing leaves other HIDs alone.
    void MarkGroundOccupant(CAreaShape& shape, int32 hid);
    void ClearGroundOccupant(CAreaShape& shape, int32 hid);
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

    // Path planner: cells are half tiles.
    bool InitPathplanner(int32 width, int32 height);
    // Opens and bars the layers of the obstacle kind at a cell.
    void UpdatePathCells(int32 x, int32 y, int32 kind);
    void UpdatePathCellsAt(int64 x, int64 y, int32 kind);
    // UpdatePathCellsAt with the centre of every cell of the cell rectangle,
    // row after row, left to right, with the kinds in that order.
    void UpdatePathCellsInRect(int32 hx0, int32 hz0, int32 width, int32 height, const int32* kinds);
    CPathplannerEngine& GetPathplanner() { return m_Pathplanner; }

    // Influence areas: the circular area (centre, radius 20.12) that an
    // object claims while it works, such as a noria's green land; one per
    // HID, a new one replacing the old.
    // TODO: least form: the areas are only kept in HID order; the influence
    // rasters and their render layers come with the terrain, influence and
    // minimap issue (searched "influence raster", "influence area": only
    // the property's radius and the area's name are given).
    struct SInfluenceArea {
        CFixedVector2 m_Centre;
        int64 m_Radius = 0;
    };
    void AddInfluenceArea(int32 hid, const CFixedVector2& centre, int64 radius);
    void RemoveInfluenceArea(int32 hid);
    const std::map<int32, SInfluenceArea>& GetInfluenceAreas() const { return m_InfluenceAreas; }

    // Overlays and environment (forwarded to the clipper).
    void UpdateSurfLines();
    void UpdateAmbientMap();
    void UpdateLakes();
    void UpdateRivers();
    void UpdateSandbanks();
    void UpdateFogbanks();
    void UpdateTerrainNormalSplines();
    // Once per frame of the game process; only while the world is set up.
    void UpdateClipper();
    // Once per rendered frame; only while the world is set up.
    void UpdateClipperFrame();
    void ClearBuildPreview();
    void ClearPreviewObjects();
    // With reset, the preview GUID becomes -1 first.
    void SetPreviewValid(bool reset, bool valid);
    int32 GetPreviewGUID() const;
    int32 GetPreviewTargetHID() const;
    int32 GetPreviewCount() const;
    void SetClipperFlag(uint32 mask, bool on);
    bool HasClipperFlag(uint32 mask) const;
    void ToggleClipperFlag(uint32 mask);
    void SetReachabilityDisplay(int32 mode);
    int32 GetReachabilityDisplay() const;
    void AddHighlight(int32 hid);
    void RemoveHighlight(int32 hid);
    void ClearHighlights();
    void GetHighlights(std::vector<int32>& out) const;
    void SetHighlight(int32 hid);
    void SetHighlights(const std::vector<int32>& hids);
    // The clipper's rectangle selection; with a list, the selection is used
    // only for this call and the selected objects are appended to the list.
    void SelectInScreenRect(const RECT& screenRect, std::vector<CBaseObject*>* out);
    // The entry of a key, created when missing.
    std::vector<int32>& GetClipperEntry(int32 key);
    void RemoveClipperEntry(int32 key);
    void SetPreviewTint(bool red);
    bool GetPreviewTint() const;
    void SetClipperValue(int32 value);
    int32 GetClipperValue() const;
    void SetClipperAutoUpdate(bool on) { m_ClipperAutoUpdate = on; }
    bool GetClipperAutoUpdate() const { return m_ClipperAutoUpdate; }
    // Refreshes the clipper over the rectangle; with a list, appends the
    // objects it touched that still exist.
    void RefreshClipperRect(const RECT& tiles, std::vector<CBaseObject*>* objects);
    CGRIDClipper* GetGRIDClipper() const { return m_GRIDClipper; }
    CStreetBuilder* GetStreetBuilder() const { return m_StreetBuilder; }
    CWallNetwork* GetWallNetwork() const { return m_HarbourManager; }
    bool IsWorldInitialised() const { return m_WorldInitialised; }

    // World set-up. The three terrain values go to the terrain unchanged.
    void InitWorld(int32 width, int32 height, int32 terrain1, int32 terrain2, int32 terrain3);
    // Sets up a world of the island's size first when there is none.
    void InitIsland(CIslandRecord* island);
    // Empties the world before a world file is read.
    void ResetWorld();
    // After the islands are read: river geometry (editing only), then the clipper's rivers.
    void PrepareIslandsAfterLoad();
    // After the overlays: the discovery zone of every island but the sea.
    void ActivateIslandsAfterLoad();
    // Marks the 4 x 4 tiles around each harbour position (kind 5) of the island.
    void MarkHarbourPositions(CIslandRecord* island);
    // The world the level starts from and its two values.
    void SetWorldFile(const CZQStringW& fileName, int32 value1, int32 value2);
    const int32* GetWorldFileValues() const { return m_WorldFileValues; }
    // Moves the position so the footprint lies on whole tiles.
    void SnapToGrid(int32 guid, int32 variation, int64 direction, CFixedVector3& position);
    // Half-tile offsets for odd footprint sizes; outputs stay as given otherwise.
    void GetGridOffsets(int32 guid, int32 variation, int64 direction, int64& offsetX, int64& offsetZ);

    // Territory records per island.
    using TerritoryList = std::vector<CTerritoryRecord>;
    void AddTerritoryRecord(CBaseObject* object);
    void RemoveTerritoryRecord(CBaseObject* object);
    // Player owning the position, or -1. Island 0 means the island at the
    // position; ignoredHID 0 ignores nothing.
    int32 GetTerritoryOwner(const CFixedVector3& position, int32 kindMask, int32 islandId, int32 ignoredHID);
    int32 GetTerritoryOwnerAt(const CFixedVector3& position, int32 kindMask)
    {
        return GetTerritoryOwner(position, kindMask, 0, 0);
    }
    // The owner of the territory record that holds the position on the
    // island (0: the island at the position), -1 when none.
    int32 FindAreaAtPosition(const CFixedVector3& position, int32 islandId = 0)
    {
        return GetTerritoryOwner(position, 0, islandId, 0);
    }
    // The owner as if that object's own live records did not count.
    int32 GetTerritoryOwnerIgnoring(const CFixedVector3& position, int32 hid)
    {
        return GetTerritoryOwner(position, 0, 0, hid);
    }
    // The player, or -1.
    int32 IsNearOwnTerritory(const CFixedVector3& position, int64 margin, int32 player);
    // After a savegame load: new display circles; records of objects that did not come back linger.
    void RestoreTerritoryDisplays();
    // A copy of the island's records in list order; empty when it has none.
    TerritoryList GetTerritoryRecords(int32 islandId) const;
    // The lists may be changed through this: the owner indexes are built anew.
    std::map<int32, TerritoryList>& GetOwnerData()
    {
        CompactTerritories();
        m_TerritoryIndexes.clear();
        return m_OwnerData;
    }
    // The placement preview's highlighted influence tiles (x, z); display only, never saved.
    std::set<std::pair<int32, int32>>& GetHighlightedInfluenceTiles() { return m_HighlightedInfluenceTiles; }
    std::vector<std::unique_ptr<CWorldArea>>& GetAreas() { return m_Areas; }
    // The first area of that exact name, or null.
    CWorldArea* FindArea(const CZQString& name) const;
    int32 GetInfluenceTimer() const { return m_InfluenceTimer; }
    void SetInfluenceTimer(int32 value) { m_InfluenceTimer = value; }

    // Sounds: the asset's ambient count at a position (render floats); the
    // event ambients of fights and disasters play through it too.
    void PlayAssetAmbientSound(int32 guid, const float position[3]);
    // An object's looping sound for this frame: started once, then moved.
    // Nothing in the editing manager.
    void RequestAmbientSound(int32 hid, int32 channel, int32 soundID, const float position[3]);
    // End of frame: fades out (500 ms) what was not requested again.
    void UpdateAmbientSounds();
    // Sounds playing since the last frame and asked for in this one, by (HID, sound).
    using SoundKey = std::pair<int32, int32>;
    const std::map<SoundKey, int32>& GetPlayingSounds() const { return m_PlayingSounds; }
    const std::map<SoundKey, int32>& GetRequestedSounds() const { return m_RequestedSounds; }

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
    // The snap record of an object (entry 0 its resource type, entry 1 the
    // amount left in kilograms), null when none: its configuration table.
    IntValueTable* GetSnapData(int32 hid) { return GetIntValues(hid); }
    IntValueTable& GetOrCreateIntValues(int32 hid) { return m_ObjectIntValues[hid]; }
    // Every object's table by HID, in HID order (saved as "ObjectConfigs").
    const std::map<int32, IntValueTable>& GetObjectConfigs() const { return m_ObjectIntValues; }
    void MoveIntValues(int32 fromHID, int32 toHID);

    // Object groups (at least 2 members each).
    int32 AddObjectGroup(const std::vector<int32>& hids);
    int32 GetObjectGroup(int32 hid);
    const ObjectGroup* GetObjectGroupMembers(int32 index) const;
    void RemoveObjectGroup(int32 index);
    void RemoveFromObjectGroups(int32 hid);
    // Every group membership of the old HID passes to the new one.
    void ReplaceInObjectGroups(int32 oldHID, int32 newHID);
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
    CALImplementation* GetGameInterface() const { return m_GameInterface; }
    // The layer of the object manager that exists; null without either.
    static CALImplementation* GetInstanceGameInterface() { return s_Instance ? s_Instance->m_GameInterface : nullptr; }
    // The world events the music selection weighs.
    enum EMusicKind : int32 {
        MUSIC_LAND_COMBAT = 2,
        MUSIC_WATER_COMBAT = 3,
        MUSIC_TWISTER = 4,
        MUSIC_SANDSTORM = 5,
        MUSIC_THUNDERSTORM = 6,
        MUSIC_FIRE = 7,
        MUSIC_PLAGUE = 8,
    };
    // A world event for the music selection, held for duration ms of game
    // time: the activity meter of that kind.
    void RequestMusic(int32 kind, int32 weight, int32 duration) { AddActivity(kind, weight, duration); }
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
    // The boid spawners' debug drawing (spawn volume, targets); off at first.
    bool IsBoidDebugDrawing() const { return m_BoidDebugDrawing; }
    void SetBoidDebugDrawing(bool on) { m_BoidDebugDrawing = on; }

protected:
    static CGOPManager* s_Instance;
    // The rebuild of the tile rectangle: the blocking objects found in it
    // widened by the margin, its building, street and path layers.
    void RebuildBlockingArea(const RECT& area, const RECT& query, const std::set<CBaseObject*>& excluded);
    // Renews the tiles marked while deferring and clears the marks.
    void FlushDeferredBlocking();
    // The look-up as the registries answer it, one after the other.
    CBaseObject* FindObjectInRegistries(int32 hid);
    // The steps of the placement check.
    bool PlaceWithVariation(CObjectPlacement& request);
    bool SnapToTarget(CObjectPlacement& request, int32 snapGUID, int64 radius);
    bool PlaceOnCoastSpot(CObjectPlacement& request, int32 kind, int64 radius);
    void AutoAlign(CObjectPlacement& request, bool treeLike);
    bool CheckTerritoryAt(CObjectPlacement& request, int32 islandId);
    void PlaceRequestFootprint(CObjectPlacement& request, int64 radius);
    // The harbour and mole dummies at the request's position; code 10 when they do not fit.
    bool RunHarbourTest(CObjectPlacement& request);
    // Loading steps: the game's sea floor round the islands' sea-floor
    // positions, and the water topology marked round the harbour positions.
    void ShapeSeaFloor();
    void PrepareHarbourApproaches();

    bool m_ReleasingAll = false;
    CGRIDManager* m_GRIDManager = nullptr;
    CALImplementation* m_GameInterface;
    CGRIDClipper* m_GRIDClipper = nullptr;
    CBaseObjectManager* m_Registries[REGISTRY_COUNT] = {};
    CStreetBuilder* m_StreetBuilder = nullptr;
    // The wall network: harbour tiles, its two tile layers and the tiles
    // whose walls wait for a refresh.
    CWallNetwork* m_HarbourManager = nullptr;
    int32 m_ObjectIDCounter = 1;
    std::map<int32, int32> m_FileToNewHID;
    bool m_ClipperAutoUpdate = true;
    bool m_ObjectsChanged = true;
    int32 m_MaxIslandID = -1;
    int32 m_Width = 0;
    int32 m_Height = 0;
    bool m_SingleIslandLoad = false;
    // Set while the world-settings slots run for a savegame.
    bool m_SavegameSettings = false;
    bool m_WorldInitialised = false;
    CIslandManager m_IslandManager;
    CPathplannerEngine m_Pathplanner;
    // Not saved: the owners register their areas again when loaded.
    std::map<int32, SInfluenceArea> m_InfluenceAreas;
    std::vector<std::vector<int32>> m_NextGametickMessages;
    std::map<SoundKey, int32> m_PlayingSounds;
    std::map<SoundKey, int32> m_RequestedSounds;
    int32 m_LoadProgressTotal = 1;
    int32 m_LoadProgressFrom = 0;
    int32 m_LoadProgressTo = 0;
    int32 m_LoadProgressStep = 0;
    // Raised by look-ups on any thread (the GUI reads objects beside the
    // game job); a statistic, so no order is needed.
    std::atomic<int32> m_LookupCount{0};
    // A HID's object in the first registry that lists it, tagged in its low
    // bits (objects are aligned to 8) with that registry's index and whether
    // another registry lists the HID too (then the walk answers), so a slot
    // is as small as the registries' own.
    static constexpr uintptr_t kListedRegistryMask = 3;
    static constexpr uintptr_t kListedShared = 4;
    static constexpr uintptr_t kListedTagMask = 7;
    CHidMap<uintptr_t> m_ListedObjects;
    // Lists the HID anew from what the registries list under it.
    void RelistObject(int32 hid);
    // Registries switched off or releasing all, and those with objects waiting to be added.
    uint32 m_SilentRegistries = 0;
    uint32 m_PendingRegistries = 0;
    int32 m_LookupsPerSecond = 0;
    // The GUI thread reads the clock while the game job ticks it.
    std::atomic<int32> m_GameTickCounter {0};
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
    bool m_BoidDebugDrawing = false;
    int32 m_SceneryIDCounter = kSceneryHIDBase;
    std::atomic<std::thread::id> m_WorldThread {};
    int32 m_WorldFlags = 0;
    CZQString m_LightProfileNorth;
    CZQString m_LightProfileSouth;
    std::map<int32, TerritoryList> m_OwnerData;
    // Per island, the positions of its territory records in 16 x 16 tile
    // buckets (each record in every bucket its square meets, in list order),
    // so an owner query reads the records near its position only. Kept up by
    // the manager's own steps; built anew from the list when it was changed
    // otherwise (its storage or length differ, or the lists were replaced).
    // A give-back marks its record erased in place, so that no record behind
    // it moves; a list is compacted once half of it is erased and before it
    // is handed out or stored.
    struct STerritoryIndex {
        const CTerritoryRecord* m_Data = nullptr;
        size_t m_Size = 0;
        bool m_Valid = false;
        // A record without object may be in the list (its purge has work).
        bool m_MayLinger = false;
        // Erased records still holding their places in the list.
        size_t m_Erased = 0;
        // The lingering records per owner (none listed: none).
        std::map<int32, int32> m_LingeringOf;
        // The buckets of the island's span in one flat table, grown to the
        // span of every circle added.
        struct SBuckets {
            int64 m_X0 = 0;
            int64 m_Z0 = 0;
            int64 m_Width = 0;
            int64 m_Height = 0;
            std::vector<std::vector<int32>> m_Cells;
            // The bucket, or null outside the table.
            std::vector<int32>* Find(int64 bucketX, int64 bucketZ)
            {
                const int64 x = bucketX - m_X0;
                const int64 z = bucketZ - m_Z0;
                if (x < 0 || z < 0 || x >= m_Width || z >= m_Height)
                    return nullptr;
                return &m_Cells[static_cast<size_t>(z * m_Width + x)];
            }
            // Grows the table to take in the span of buckets.
            void Cover(int64 x0, int64 x1, int64 z0, int64 z1);
            void Clear();
        };
        SBuckets m_Buckets;
        // The first record of each object, checked before it is used.
        CHidMap<int32> m_FirstOfObject;
        // The live records of each object.
        CHidMap<int32> m_LiveOf;
    };
    // Moves on whenever an object that a live record may name leaves the
    // registries or a registry changes whether it answers: the records'
    // look-ups found before it are then out of date. Local, never stored.
    uint64 m_TerritoryListing = 1;
    // Whether the record's object is still listed: found in the registries,
    // or found before and the listing has not moved on since.
    bool IsTerritoryObjectListed(CTerritoryRecord& record);
    // A live record of the island no longer names its object.
    static void CountLiveRecord(STerritoryIndex& index, int32 hid, int32 delta);
    // Whether a live record may name the HID (an index out of step may).
    bool MayHoldTerritory(int32 hid);
    std::map<int32, STerritoryIndex> m_TerritoryIndexes;
    std::vector<CTerritoryRecord*> m_TerritoryCandidates;
    std::vector<int32> m_TerritoryNeighbours;
    STerritoryIndex& GetTerritoryIndex(int32 islandId, const TerritoryList& records);
    // Drops the erased records from every list; the indexes of changed lists are built anew.
    void CompactTerritories();
    std::set<std::pair<int32, int32>> m_HighlightedInfluenceTiles;
    // Named areas of the world; an empty slot stands for a stored record without value.
    std::vector<std::unique_ptr<CWorldArea>> m_Areas;
    // Scratch of the queries, kept per manager (worlds also load on the
    // loading thread); they only grow.
    std::vector<CBaseObject*> m_QueryCandidates;
    std::vector<int32> m_QueryGroups;
    std::vector<CBaseObject*> m_FindResults;
    // The deferred rebuild: its depth, the marked tiles (row-major over the
    // world) and the rectangle that holds them.
    bool m_DeferBlockingOnLoad = true;
    int32 m_DeferredBlockingDepth = 0;
    int32 m_DeferredWidth = 0;
    int32 m_DeferredHeight = 0;
    std::vector<uint8> m_DeferredTiles;
    RECT m_DeferredBounds {0, 0, 0, 0};
};
