#pragma once
// The wall network: one object of the object manager that knows, tile by
// tile, which wall code lies there and which segment object stands on it,
// chooses each segment's model and rotation from its neighbours, plans the
// wall the player drags and keeps walls from cutting harbours off the sea.
//
// Why it is built this way:
// - Walls close tiles to ships and change paths, so the codes are state of
//   every participant: shapes come from fixed templates and a fixed table,
//   every walk goes over ordered sets, and nothing reads the local player.
// - A plan is written into the code layer while the built codes wait in the
//   planned map, so the shape templates, the decorations and the preview
//   see the wall as it would stand, and clearing the plan restores it.
//
// A wall code packs flags (bits 0-7: bit 0 a segment is registered, bit 1
// the tile is closed to ships), the kind (bits 8-11, 1 to 3), the shape
// (bits 12-15, the segment's variation) and the rotation in quarter turns
// (bits 16-19). Tile keys hold x in the low and y in the high 16 bits.

#include "Components2/GOP/StreetBuilder.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <bitset>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CFastQuadTopology;
class CGRIDClipper;
class CWallTopology;

// The built state of one tile.
struct SWallTileInfo
{
    int32 m_Kind = 0;
    int32 m_Shape = 0;
    int32 m_Rotation = 0;
    int32 m_Flags = 0;
};

// A 3 x 3 neighbourhood (rows y - 1 .. y + 1, each x - 1 .. x + 1): 0 the
// tile holds a wall of the same kind, 1 it does not, 2 any.
struct SWallShapeTemplate
{
    int8 m_Pattern[9] = {};
    int32 m_Shape = 0;
    int32 m_Rotation = 0;
};

class CWallNetwork
{
public:
    static constexpr int32 kFirstWallGUID = 39500;
    static constexpr int32 kLastWallGUID = 39502;
    static constexpr int32 kFlagRegistered = 1;
    static constexpr int32 kFlagClosedToShips = 2;
    // No drag point.
    static constexpr int32 kNoPoint = -666666;
    // Shape of a tile that no template fits, of a destroyed kind-1 segment.
    static constexpr int32 kShapeNone = 10;
    static constexpr int32 kShapeDestroyed = 6;
    static constexpr int32 kGateGUIDKind1 = 38033;
    static constexpr int32 kGateGUIDKind3 = 38039;
    static constexpr int32 kRiverObjectGUID = 514;
    static constexpr int32 kDecorationGUID = 99998;
    static constexpr int32 kChunkTiles = 16;

    CWallNetwork();
    ~CWallNetwork();
    CWallNetwork(const CWallNetwork&) = delete;
    CWallNetwork& operator=(const CWallNetwork&) = delete;

    // 1, 2, 3 for the GUIDs 39500, 39501, 39502, else 0.
    static int32 GetWallKindForGUID(int32 guid);
    // 39499 + k for k from 1 to 2147444148, else 39500.
    static int32 GetKindGUID(int32 kind);
    int32 GetPlannedKindGUID() const { return GetKindGUID(m_PlannedKind); }
    static uint32 MakeCode(int32 kind, int32 shape, int32 rotation, int32 flags);
    static SWallTileInfo DecodeCode(uint32 code);
    static uint32 TileKey(int32 x, int32 y);
    static POINT KeyTile(uint32 key);
    // The value of the fixed table that picks the variant of kind-2 shape 3.
    static int32 GetStoneVariantValue(int32 index);
    // The decoration rule of the base-3 pattern of eight neighbour classes.
    bool GetPatternBit(int32 pattern) const { return pattern >= 0 && pattern < 6561 && m_PatternTable[pattern]; }
    // Templates of a kind (1 to 3) in the order they are tried.
    const std::vector<SWallShapeTemplate>& GetTemplates(int32 kind) const;

    // Tiles outside the size read 0 and ignore writes.
    void SetWorldSize(int32 width, int32 height);
    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }
    // Stores the code (a planned tile's remembered code too); the tile and
    // its neighbours holding a code get dirty.
    void SetTileCode(int32 x, int32 y, uint32 code);
    // A kind-2 tile's chunks need new decorations.
    void SetTileHID(int32 x, int32 y, int32 hid);
    // The HID of the segment on the tile, 0 when none.
    int32 QueryTopologyTile(int32 x, int32 y) const;
    // The harbour tile map: the HID of the harbour whose footprint covers the
    // tile (0 none). Registering writes the HID into every tile of the
    // inclusive rectangle inside the world; unregistering clears only the
    // tiles that still hold that HID.
    void RegisterHarbourTiles(const RECT& tiles, int32 hid);
    void UnregisterHarbourTiles(const RECT& tiles, int32 hid);
    int32 GetHarbourTile(int32 x, int32 y) const;
    // The tile and each of its 8 neighbours that holds a code get dirty.
    void MarkTilesDirty(int32 x, int32 y);
    // Chooses the tile's shape and rotation from its neighbourhood.
    void UpdateTileShape(int32 x, int32 y);
    // Every dirty tile gets its shape, then its segment shows it (turning the
    // owner with turnOwner); the set is emptied.
    void UpdateDirtyTiles(bool turnOwner);
    // Keys of the tiles waiting for their shape update.
    const std::set<uint32>& GetDirtyTiles() const { return m_DirtyTiles; }
    // The decorations of every dirty chunk go to the grid clipper.
    void UpdateDecorations();
    const std::set<int32>& GetDirtyChunks() const { return m_DirtyChunks; }
    // Chunk index of a tile; a world narrower (lower) than a chunk is one chunk.
    int32 GetChunkIndex(int32 x, int32 y) const;
    // The decoration records of one chunk, as UpdateDecorations hands them over.
    std::vector<CStreetBridgeRecord> BuildChunkDecorations(int32 chunk) const;

    // The built state: a planned tile answers the code it had before planning.
    SWallTileInfo GetTileInfo(int32 x, int32 y) const;
    // The code layer alone: a planned tile answers its planned code.
    SWallTileInfo GetLayerTileInfo(int32 x, int32 y) const;

    // --- Water ------------------------------------------------------------------
    // Corner heights sum to 0 or less, the path layer is free at (2x, 2y) and
    // no wall closes the tile to ships.
    bool IsOpenWater(int32 x, int32 y) const;
    // 0 not open water, 1 open with all 8 neighbours open, 2 open with a closed neighbour.
    int32 OpenWaterClass(int32 x, int32 y) const;
    // Mode 1: the tile and its 8 neighbours are open; 2: open with a closed
    // neighbour; 0: not open.
    bool IsWaterArea(int32 x, int32 y, int32 mode) const;
    // Whether a ship can lie at the tile (the harbour docks ask).
    bool IsDockWater(int32 x, int32 y) const;

    // --- Planning -----------------------------------------------------------------
    void SetPlanPlayerAndKind(int32 player, int32 kind);
    int32 GetPlanPlayer() const { return m_PlanPlayer; }
    int32 GetPlannedKind() const { return m_PlannedKind; }
    // The first positive island id under a planned tile, else 0.
    int32 GetPlannedIsland() const;
    // 0 with no-cost; else the planned tiles without a segment or with a damaged one.
    int32 CountTilesToBuild() const;
    // which: -1 both points, 0 the start, 1 the end; the position's tile less
    // half a tile. Plans the wall again when anything changed.
    void SetDragPoint(int32 which, const CFixedVector3& position, bool staircase);
    void SetPreferX(bool preferX) { m_PreferX = preferX; }
    bool IsDragging() const { return m_Dragging; }
    // Events 3 to 6; true when a planned tile is closed to ships.
    bool HandleDragInput(const CFixedVector3& position, int32 event);
    // Events 7 to 12.
    void HandleButtonInput(const CFixedVector3& position, int32 event);
    void RefreshPlanDecorations();
    void DiscardPlan();
    void EndDrag();
    void EndPlacement();
    // The wall between the drag points: the preview list and the planned tiles.
    void PlanWall();
    // The tiles PlanWall chose (each n x n block expanded), in path order.
    const std::vector<POINT>& GetPlanTiles() const { return m_PlanTiles; }
    // Gates and river objects of the current plan.
    const std::vector<CStreetBridgeRecord>& GetPreviewList() const { return m_Previews; }
    // Plans the tiles: the codes, the validation of the closed bits, the
    // harbour access, the shapes and the preview.
    void SetPlannedTiles(const std::vector<POINT>& tiles, int32 kind, bool noCost, int32 player, bool keepShips);
    // A closed tile may stay closed (see SetPlannedTiles).
    bool IsClosingValid(int32 x, int32 y) const;
    // Unregistered planned tiles get their remembered codes back.
    void ClearPlannedTiles();
    void RemovePlannedTile(int32 x, int32 y);
    // The planned tiles in planning order, refilled on each call.
    const std::vector<POINT>& GetPlannedTilePoints();
    // Every planned tile loses its closed bit (no-cost: its code), the preview is rebuilt.
    void OpenPlannedTiles();
    bool IsPlanAccepted() const { return m_PlanAccepted; }
    bool IsPlanValid() const { return m_PlanValid; }
    // Whether the tiles leave every harbour of the player on the island a
    // way to open water. fromPlacement: the placement check's own call,
    // which fails when the island has no harbour building.
    bool CheckHarbourAccess(const std::vector<POINT>& tiles, int32 player, int32 islandId, bool fromPlacement = false);
    // The buildings the last harbour test found cut off.
    const std::vector<int32>& GetHarbourResults() const { return m_HarbourResults; }
    // The buildings of the harbour result list go to the grid clipper's marking.
    void MarkBlockedHarbours();
    // 2 for a street GUID that is no wall GUID, else 1.
    static int32 GetMarkModeForGUID(int32 guid);
    // Grows the set by the closed tiles that would stand alone without it.
    void CollectDependentTiles(std::set<std::pair<int32, int32>>& tiles) const;

    // The placement preview's marking of footprint tiles: a plan of the
    // preview's player (cost-free for blocking tiles); the verdict is
    // whether the plan is accepted.
    bool MarkPlannedTiles(const std::vector<POINT>& tiles, int32 mode, bool blocking, int32 player);
    // A kind-1 tile shows open (not yellow) when one of its four half-tile
    // points passes the path data's layer 3.
    bool HasOpenHalfTile(int32 x, int32 y) const;

    // The path topology of the wall searches, owned.
    CWallTopology& GetWallTopology() { return *m_WallTopology; }

private:
    void BuildTemplates();
    void BuildPatternTable();
    bool IsClosedAt(int32 x, int32 y) const;
    bool IsSameKind(int32 x, int32 y, int32 kind) const;
    void MarkChunksAround(int32 x, int32 y, std::set<int32>& chunks) const;
    void SetChunkDirty(int32 x, int32 y) { MarkChunksAround(x, y, m_DirtyChunks); }
    void RebuildChunkDecorations(const std::set<int32>& chunks) const;
    void PlanGatesAndRivers(const std::vector<POINT>& path, std::vector<bool>& covered);
    bool IsDockPointNear(int32 x, int32 y) const;
    void ValidatePlannedTiles();
    void ClearClosedBit(uint32 key);
    std::vector<POINT> PathBetween(const POINT& start, const POINT& end, int32 kind) const;

    std::vector<CStreetBridgeRecord> m_Previews;
    int32 m_Width = 0;
    int32 m_Height = 0;
    std::unique_ptr<CFastQuadTopology> m_CodeLayer;
    std::unique_ptr<CFastQuadTopology> m_HIDLayer;
    std::vector<SWallShapeTemplate> m_Templates[3];
    std::set<uint32> m_DirtyTiles;
    // Planned tile key -> the code it had before planning, and the keys in planning order.
    std::map<uint32, uint32> m_Planned;
    std::vector<uint32> m_PlannedOrder;
    bool m_PlanValid = true;
    POINT m_StartTile {kNoPoint, kNoPoint};
    POINT m_EndTile {kNoPoint, kNoPoint};
    bool m_Staircase = false;
    bool m_Dragging = false;
    int32 m_PlanPlayer = 0;
    int32 m_PlannedKind = 0;
    std::unique_ptr<CWallTopology> m_WallTopology;
    bool m_NoCost = false;
    // The keep-ships flag of the last plan; PlanWall plans with it again.
    bool m_KeepShips = false;
    bool m_PlanAccepted = false;
    std::vector<int32> m_HarbourResults;
    std::bitset<6561> m_PatternTable;
    std::set<int32> m_PlanChunks;
    std::set<int32> m_DirtyChunks;
    bool m_PreferX = false;
    bool m_LastPreferX = false;
    // Work area of the harbour test.
    std::vector<uint8> m_HarbourMask;
    // Derived: the harbour tile map, row by row; the harbours' blocking
    // properties write it again when a world is loaded.
    std::vector<int32> m_HarbourTiles;
    // Local state: what PlanWall chose, and the list GetPlannedTilePoints fills.
    std::vector<POINT> m_PlanTiles;
    std::vector<POINT> m_PlannedTiles;
};

// Tile points ordered by x, then y.
struct SWallTileOrder {
    bool operator()(const POINT& a, const POINT& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};
using WallTileSet = std::set<POINT, SWallTileOrder>;
// Widens the set until every tile lies in a complete 2 x 2 block: the block
// of a tile starts at its even corner.
// TODO: searched CFastQuadTopology::ExpandToBlocks and "2 × 2 block": the topology's blocks are
// named, never where one starts; the even-corner blocks stand for them.
void ExpandToBlocks(WallTileSet& tiles);
