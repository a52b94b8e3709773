#pragma once
// The engine island records and their registry.
//
// An island file describes its island unturned at the origin; the record
// places it in the world with a tile rectangle and a quarter-turn count, and
// every local value of the file goes through one of the transforms below.
// The reverse transform is the exact inverse of the forward one, so a turned
// island with non-square bounds finds its own chunks again.
// Records keep their lists by value and are plain data for their many
// readers (object manager, grid manager, game, computer players); the stored
// form is the "IslandConfig" element, kept member for member in the order of
// the world files, with the older keys still read. Islands are kept by id in
// an ordered map so every walk over them is in ascending id order on every
// participant.

#include "world/BitGrid.h"
#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"
#include "world/AutoBuildConfig.h"
#include "world/IslandRecords.h"
#include "world/IntValueMap.h"

#include <map>
#include <utility>
#include <vector>

class CBaseObject;
class CGOPManager;
class CInOut;
class CObjectPlacement;
struct SAlignLine;

// The fertility GUID of an entry not chosen yet.
constexpr int32 kPlaceholderFertility = 18;
// Object positions of this kind are generated from the coast building lines.
constexpr int32 kCoastBuildingPositionKind = 5;
// Height of the coast building positions: the integer part of 4096 x 0.7.
constexpr int64 kCoastHeight = 2867;

struct CIslandFertility {
    int32 m_Fertility = 0;
    // 0, or the fertility the entry held before it was replaced.
    int32 m_NativeFertility = 0;
    bool Serialize(CInOut& ar);
};

struct CIslandQuest {
    int32 m_QuestID = 0;
    int32 m_PlayerID = 0;
    bool m_DropsItem = true;
    bool Serialize(CInOut& ar);
};

struct CIslandObjectPosition {
    int32 m_PositionType = 0;
    CFixedVector3 m_Position;
    int64 m_Direction = 0;
    bool Serialize(CInOut& ar);
};

struct CIslandAIPoint {
    int32 m_AIPointID = 0;
    POINT m_RasterPosition {0, 0};
    // Carried with the entry, never stored.
    int32 m_Reserved[3] = {0, 0, 0};
    bool Serialize(CInOut& ar);
};

// Three floats x, height, z in tiles.
struct CIslandFloat3 {
    float m_Values[3] = {0.0f, 0.0f, 0.0f};
    bool Serialize(CInOut& ar);
};

struct CSurfLinePoint {
    CIslandFloat3 m_Position;
    float m_Width = 8.0f;
    bool Serialize(CInOut& ar);
};

struct CSurfLine {
    CZQString m_SurfSetting;
    std::vector<CSurfLinePoint> m_SurfLinePoints;
    bool Serialize(CInOut& ar);
};

struct CLake {
    CZQString m_Setting;
    int64 m_WaterHeight = 0;
    std::vector<CFixedVector2> m_Points;
    bool Serialize(CInOut& ar);
};

struct CRiverPoint {
    CIslandFloat3 m_Position;
    // Keys missing from a file keep these values.
    float m_Width = 1.0f;
    float m_Border = 1.0f;
    float m_Depth = 0.4f;
    bool Serialize(CInOut& ar);
};

struct CRiver {
    CZQString m_Setting;
    std::vector<CRiverPoint> m_Points;
    CAreaShape m_BuildBlocking;
    std::vector<CFixedVector2> m_PathBlockings;
    bool Serialize(CInOut& ar);
};

struct CSandbankPoint {
    CIslandFloat3 m_Position;
    float m_Length = 0.0f;
    bool Serialize(CInOut& ar);
};

struct CSandbank {
    CZQString m_Setting;
    std::vector<CSandbankPoint> m_Points;
    bool Serialize(CInOut& ar);
};

struct CFogbank {
    CZQString m_Setting;
    RECT m_Rect {0, 0, 0, 0};
    bool Serialize(CInOut& ar);
};

struct CTerrainNormalSplinePoint {
    CIslandFloat3 m_Position;
    float m_Height = 0.0f;
    float m_Widths[2] = {0.0f, 0.0f};
    bool Serialize(CInOut& ar);
};

struct CTerrainNormalSpline {
    std::vector<CTerrainNormalSplinePoint> m_Points;
    bool Serialize(CInOut& ar);
};

// What CollectSnapPositions looks for and where it puts the result.
struct CSnapPositionRequest {
    CObjectPlacement* m_Placement = nullptr;
    int32 m_Kind = 0;
    CFixedVector2 m_Point;
    // Entries at or beyond this ground distance are dropped.
    int64 m_MaxDistance = 0;
    std::vector<CIslandObjectPosition>* m_Out = nullptr;
    // Turn and move each copy onto the placement's line first.
    bool m_Align = false;
};

class CIslandRecord {
public:
    explicit CIslandRecord(int32 islandID);
    ~CIslandRecord();
    CIslandRecord(const CIslandRecord&) = delete;
    CIslandRecord& operator=(const CIslandRecord&) = delete;

    // Name, file, bounds (0, 0, width, height) and every chunk used: the
    // open-sea record of a new world or a single island loaded on its own.
    void InitArea(const CZQString& name, const CZQString& filename, int32 width, int32 height);
    // Bounds at (x, z) and a chunk grid covering them (a partial chunk at the
    // edge counts), every chunk clear.
    void SetRect(int32 x, int32 z, int32 width, int32 height);

    int32 GetID() const { return IslandID; }
    const CZQString& GetName() const { return Name; }
    std::vector<CIslandFertility>& GetFertilities() { return m_FertilityV2; }
    const CFixedVector2& GetWorldPosition() const { return m_WorldPosition; }
    const RECT& GetRect() const { return m_IslandBounds; }
    int32 GetWidth() const { return m_IslandBounds.right - m_IslandBounds.left; }
    int32 GetHeight() const { return m_IslandBounds.bottom - m_IslandBounds.top; }
    CBitGrid& GetUsedChunks() { return UsedChunks; }
    int32 GetType() const { return Type; }
    void SetType(int32 type) { Type = type; }
    // The player's entry, 0 when the list is shorter.
    int32 GetExplorationStatus(int32 player) const;
    // Lengthens the list with zeros as needed.
    void SetExplorationStatus(int32 player, int32 status);
    // Origin (0.5, 0.5) and direction (0, 1).
    bool ResetLine(SAlignLine& line) const;

    // Local values of the island file to world coordinates.
    POINT LocalToWorldCorner(const POINT& local) const;
    POINT LocalToWorldHalfTile(const POINT& localCell) const;
    CFixedVector2 LocalToWorld(const CFixedVector2& local) const;
    // x, height, z in tiles; the height is kept.
    void LocalToWorldFloat(float* xyz) const;
    void LocalToWorldWithDirection(CFixedVector2& point, int64& direction) const;
    void LocalToWorld3(CFixedVector3& position, int64& direction) const;
    RECT LocalToWorldRect(const RECT& local) const;
    void LocalToWorldRotation(float* xyz, D3DXQUATERNION& rotation) const;
    // A world tile to the local tile of the island file.
    POINT WorldTileToLocal(const POINT& worldTile) const;
    // The quarter turns as a 20.12 angle.
    int64 GetTurnAngle() const;

    bool IsInUsedChunk(const POINT& worldTile) const;
    bool ContainsTile(const POINT& worldTile) const { return IsInUsedChunk(worldTile); }
    bool IntersectsUsedChunks(const RECT& worldRect) const;
    // Whether the island has land inside the tile rectangle.
    bool TouchesRect(const RECT& worldRect) const { return IntersectsUsedChunks(worldRect); }
    bool IsDesertTile(const POINT& worldTile);
    // Both grids in half tiles; sets the world cells of the set local cells
    // that lie in used chunks.
    void CopyLocalGridToWorld(const CBitGrid& localGrid, CBitGrid& worldGrid) const;
    // The world rectangles of the used chunks, rows first.
    void GetUsedChunkRects(std::vector<RECT>& out) const;

    bool HasFertility(int32 guid) const;
    bool HasNativeFertility(int32 value) const;
    int32 CountPlaceholderFertilities() const;
    bool AssignPlaceholderFertility(int32 guid);
    bool ReplaceFertility(int32 oldGuid, int32 newGuid, bool keepNative);

    // Ignored when the quest is already listed for the player.
    void AddQuest(int32 questID, int32 playerID, bool dropsItem);
    bool HasQuest(int32 questID, int32 playerID) const;
    bool HasQuestDroppingItem(int32 questID, int32 playerID) const;
    // Player -1 matches any; answers the removed entry's DropsItem.
    bool RemoveQuest(int32 questID, int32 playerID);
    void GetQuestsOfPlayer(int32 playerID, std::vector<int32>& out) const;
    // The map quests a ship may take up here, and their removal once charted.
    void GetMapQuests(int32 playerID, std::vector<int32>& out) const { GetQuestsOfPlayer(playerID, out); }
    bool TakeMapQuest(int32 questID, int32 playerID) { return RemoveQuest(questID, playerID); }

    // The position and direction are local to the island file.
    void AddObjectPosition(int32 kind, const CFixedVector3& position, int64 direction);
    void GetObjectPositions(int32 kind, std::vector<CIslandObjectPosition>& out) const;
    bool HasObjectPositionWithin(int32 kind, const CFixedVector2& point, int64 distance) const;
    // Appends to the request's list, kept sorted by distance (ties in list order).
    void CollectSnapPositions(const CSnapPositionRequest& request) const;
    void SnapToPlacement(const CObjectPlacement& placement, int64& direction, CFixedVector3& position) const;

    // The id of the new circle, the smallest free one.
    int32 AddDynamicBuildBlocker(const CFixedVector2& centre, int64 radius);
    void RemoveDynamicBuildBlocker(int32 id);

    // The boid capacity of the island; updates the spawn percentage.
    int32 AddBoids(int32 count);

    // The "IslandConfig" element (flags: the archive's requirement flag).
    bool Serialize(CInOut& ar, int32 flags = 0);
    // The top-level members of an island file, without the terrain and the
    // objects, which the loader handles.
    bool SerializeIslandFile(CInOut& ar);
    int32 GetMemoryUsage() const;

    // Island set-up (the computations that place an island file's geometry).
    void TransformToWorld();
    void RebuildCoastBuildingPositions();
    void AddCoastPositionsAlongSegment(const CFixedVector2& start, const CFixedVector2& end, int64 direction);
    void ComputeWorldPosition();
    void BuildDiscoveryZone();
    void CollectUndiscoveredZoneTiles(int32 player, std::vector<POINT>& out) const;
    void CollectNearestUndiscoveredZoneTiles(int32 player, const POINT& worldTile, std::vector<POINT>& out) const;
    void CreateNativeSlotObjects();
    void ComputeRiverGeometry(CRiver& river, const RECT& islandRect);
    void ComputeAllRiverGeometry();
    void MarkRiverPoints(CBitGrid& halfTileGrid, CBitGrid& tileGrid) const;

    // Members in the order of the record; the names are the stored keys.
    int32 IslandID;
    CZQString Name;
    CZQString Filename;
    RECT m_IslandBounds {0, 0, 0, 0};
    int32 m_IslandDirection = 0;
    int32 Type = 0;
    CFixedVector2 m_WorldPosition;
    std::vector<CIslandFertility> m_FertilityV2;
    CZQString LightProfile;
    std::map<int32, CIntValueMap> ObjectConfigs;
    std::map<int32, int32> NativeSlotConfigs;
    CAutoBuildConfig AutoBuildConfig;
    std::vector<int32> ExplorationStatus;
    std::map<int32, CAreaShape> DynamicBuildBlockerShapes;
    int32 Clime = 0;
    int32 Difficulty = 1;
    CBitGrid UsedChunks;
    std::vector<CAreaShape> BuildBlockerShapes;
    std::vector<CAreaShape> DesertShapes;
    CBitGrid* m_DesertGrid = nullptr;
    std::vector<CIslandAIPoint> AIPoints;
    std::vector<CSurfLine> SurfLines;
    std::vector<CCoastBuildingLine> CoastBuildingLines;
    std::vector<CLake> Lakes;
    std::vector<CRiver> Rivers;
    std::vector<CSandbank> Sandbanks;
    std::vector<CFogbank> Fogbanks;
    std::vector<CTerrainNormalSpline> TerrainNormalSplines;
    std::vector<CNativeSlot> NativeSlots;
    std::vector<CConstructionRecord> ConstructionRecords;
    int32 SendExplorationMessage = 1;
    CBitGrid m_DiscoveryZone;
    std::vector<CIslandObjectPosition> m_ObjectPositions;
    int32 m_BoidCount = 0;
    int32 m_BoidPercentage = 100;
    std::vector<CIslandQuest> m_Quests;

private:
    void SerializeFertilities(CInOut& ar);
    // Removes the objects standing inside a new native building's footprint.
    static void ClearFootprint(CGOPManager& manager, CBaseObject& building, CAreaShape& footprint);
};

class CIslandManager {
public:
    CIslandManager() = default;
    virtual ~CIslandManager();
    CIslandManager(const CIslandManager&) = delete;
    CIslandManager& operator=(const CIslandManager&) = delete;

    // Deletes every record; the next generated id is 1 again.
    void Clear();
    CIslandRecord* FindIsland(int32 id) const;
    // A new record under the id; -1 takes NextIslandID. An id already in
    // use answers its record, so no pointer to it is left dangling.
    CIslandRecord* CreateIsland(int32 id);
    // The next generated id, skipping ids already in the map.
    int32 NextIslandID();
    int32 GetIslandCount() const { return static_cast<int32>(m_Islands.size()); }
    // The first island (ascending ids, the sea record skipped) whose used
    // chunks hold the tile; 0 or null when none.
    int32 GetIslandIDAtTile(const POINT& worldTile) const;
    CIslandRecord* GetIslandAtTile(const POINT& worldTile) const;
    // The member "Islands"; reading with clearFirst replaces every record.
    bool Serialize(CInOut& ar, bool clearFirst);
    int32 GetMemoryUsage() const;
    int32 GetMemorySize() const { return GetMemoryUsage(); }
    const std::map<int32, CIslandRecord*>& GetIslands() const { return m_Islands; }
    int32 GetLastIslandID() const { return m_LastIslandID; }

private:
    int32 m_LastIslandID = 0;
    std::map<int32, CIslandRecord*> m_Islands;
};
