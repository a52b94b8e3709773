#pragma once
// Every per-tile raster of the running world: the heights, the discovery map
// of the eight player slots and the blocker layers that say where paths,
// plains, buildings, streets, islands, rivers, river paths and object
// footprints are.
//
// Why it is built this way:
// - One owner for all rasters, so that savegames and island files read and
//   write them in one section and every caller sees the same raster sizes.
// - Heights are 16-bit samples with 10 fraction bits (x 1024) and are read
//   as 20.12 values in 64-bit arithmetic; tiles come from arithmetic shifts,
//   so negative coordinates fall on negative tiles, which lie outside.
// - Queries outside the map never fail: heights read 0, layers read false,
//   discovery reads "discovered".
// - Discovery and the path cell kinds live in classes of their own, owned by
//   the grid manager; the path cell kinds reach its layers and the object
//   manager's topologies through an adapter, so no state has two owners.
// - Nothing keeps result lists in static storage: the game job and the main
//   thread's previews may both reach these operations.

#include "world/BitGrid.h"
#include "Components2/GOP/DiscoveryMap.h"
#include "Components2/GOP/GRIDPathCellHost.h"
#include "Components2/GOP/PathCellKinds.h"
#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CALImplementation;
class CInOut;
class CIslandRecord;
class CObjectPlacement;

// Tile points are POINT (x, z in x, y); tile rectangles are RECT with
// left = x0, top = z0 and right, bottom exclusive.
class CGRIDManager {
public:
    // A fresh map lies under water at -5.0 units.
    static constexpr int16 kInitialHeight = -5120;
    // Writers clamp heights to +-31 units.
    static constexpr int16 kMaxHeightSample = 31744;
    // Corners differing by more than this (0.1 unit in 20.12) make a tile sloped.
    static constexpr int64 kPlainTolerance = 409;

    CGRIDManager();
    virtual ~CGRIDManager();
    CGRIDManager(const CGRIDManager&) = delete;
    CGRIDManager& operator=(const CGRIDManager&) = delete;

    // Sizes every raster for the world: heights -5.0, nothing discovered,
    // every layer clear. False (and no rasters) when they cannot be had.
    bool Init(int32 width, int32 height);
    // Frees the heights and the discovery tables; the layers stay.
    void Release();
    // Cuts heights and discovery to a smaller world keeping the corner at
    // the origin; nothing happens unless both sizes are smaller. The layers
    // keep their size.
    void Shrink(int32 width, int32 height);
    void ShrinkRasters(int32 width, int32 height) { Shrink(width, height); }
    // Bytes of the manager and its rasters, for the memory statistics.
    int32 GetMemorySize() const;
    // The section "m_GRIDManager" (the name given) of a savegame, world or
    // island file. Reading a world or island file stamps the island's own
    // rasters into the world through the record's transform; the island may
    // be null only for savegames.
    bool Serialize(const char* name, CInOut& ar, CIslandRecord* island, bool isSaveGame);

    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }

    // Heights. The sample as 20.12 (x 4096 / 1024); 0 outside the map;
    // negative results become 0 when clamping.
    int64 GetHeightAtTile(const POINT& tile, bool clampToZero) const;
    // The tile's height, or the bilinear blend of the four samples from the
    // position's tile by its fraction bits (samples outside count as 0).
    int64 GetHeightAt(const CFixedVector3& position, bool clampToZero, bool interpolate) const;
    // The interpolated height in units; 0 when the tile lies outside, and
    // samples beyond the map count as 0.
    float GetHeightAtFloat(int64 x, int64 z) const;
    // Writes the rectangle from values in units, row by row over the whole
    // rectangle (values[(z - z0) * (x1 - x0) + (x - x0)]); tiles outside the
    // map are skipped; each value x 1024 truncated, clamped to +-31 units.
    void SetHeights(const RECT& rect, const float* values);
    // Sum of the four raw samples of the tile's corners; 0 on the last row or
    // column and outside.
    int64 GetCornerHeightSum(const POINT& tile) const;
    // For every tile of the rectangle (row-major; it may reach outside the
    // world) the path cells' sample byte (IPathCellHost::GetTileSamples) of
    // GetCornerHeightSum and IsPathBlocked of its first cell.
    void GetTileSamples(const RECT& tiles, int64 shoreSum, uint8* samples) const;
    // The raw sample (x 1024); 0 outside.
    int16 GetHeightSample(int32 x, int32 z) const;

    // Layer queries; all false outside their layer.
    bool IsPathBlocked(int32 hx, int32 hz) const { return m_PathBlockerLayer.GetBit(hx, hz); }
    bool IsPathBlockedAt(const CFixedVector3& position) const;
    bool IsRiverPath(int32 hx, int32 hz) const { return m_RiverPathBlockerLayer.GetBit(hx, hz); }
    bool IsRiverPathAt(const CFixedVector3& position) const;
    bool IsIslandBlocked(int32 x, int32 z) const { return m_IslandBlockerLayer.GetBit(x, z); }
    bool IsIslandBlockedTile(const POINT& tile) const { return IsIslandBlocked(tile.x, tile.y); }
    // True when the tile's plain-blocker bit is clear (also outside the map).
    bool IsPlain(const POINT& tile) const { return !m_PlainBlockerLayer.GetBit(tile.x, tile.y); }
    bool IsRiverTile(const POINT& tile) const { return m_RiverBlockerLayer.GetBit(tile.x, tile.y); }
    bool IsBuildingTile(const POINT& tile) const { return m_BuildingBlockerLayer.GetBit(tile.x, tile.y); }
    bool IsStreetTile(const POINT& tile) const { return m_StreetBlockerLayer.GetBit(tile.x, tile.y); }
    bool IsObjectLayerSet(const POINT& tile) const { return m_ObjectBlockerLayer.GetBit(tile.x, tile.y); }
    bool IsObjectLayerSetAt(const CFixedVector3& position) const;
    // In this order: the plain layer (when asked), the island layer, the
    // river layer (when asked), the street layer (unless ignored); otherwise
    // the building layer decides.
    bool IsTileBlocked(const POINT& tile, bool checkPlain, bool checkRiver, bool ignoreStreets) const
    {
        if (checkPlain && m_PlainBlockerLayer.GetBit(tile.x, tile.y))
            return true;
        if (m_IslandBlockerLayer.GetBit(tile.x, tile.y))
            return true;
        if (checkRiver && m_RiverBlockerLayer.GetBit(tile.x, tile.y))
            return true;
        if (!ignoreStreets && m_StreetBlockerLayer.GetBit(tile.x, tile.y))
            return true;
        return m_BuildingBlockerLayer.GetBit(tile.x, tile.y);
    }
    // True when a tile of the request's footprint (the tile of its position
    // for an empty footprint) is blocked in the island, street or building
    // layer. The request's footprint must already stand at its position.
    bool IsPlacementBlocked(CObjectPlacement& request) const;

    // Layer writers; bits outside a layer are ignored.
    void SetObjectLayerRect(const RECT& rect, bool value);
    void SetBuildingAndStreetLayers(const RECT& rect, bool value);
    // Every tile of the shape's tile bounds whose unit square meets the shape,
    // in the street layer or the building layer.
    void MarkShapeTiles(CAreaShape& shape, bool value, bool streetLayer);
    // Every tile from min >> 12 up to, not including, max >> 12 whose centre
    // lies inside the shape.
    void MarkIslandBlockerShape(CAreaShape& shape, bool value);
    // Recomputes the plain layer: a tile is sloped when its four corners
    // differ by more than 0.1 unit. The last row and column are never changed.
    void UpdatePlainLayer(const RECT& rect);

    // Path cell kinds for the path planner; the kinds go to the object manager.
    int32 ClassifyCell(const CFixedVector2& position) const { return m_PathCells.ClassifyCell(position); }
    int32 ClassifyCell(const CFixedVector3& position) const
    {
        return ClassifyCell(CFixedVector2(position.m_x, position.m_z));
    }
    void UpdateTileCells(int32 x, int32 z) { m_PathCells.UpdateTileCells(x, z); }
    void RebuildPathCells(const RECT& rect, const std::vector<CAreaShape*>& blockedShapes,
                          const std::vector<CAreaShape*>& streetShapes, const std::vector<CAreaShape*>& openShapes,
                          const std::vector<POINT>& openTiles, const std::vector<CAreaShape*>& riverShapes)
    {
        m_PathCells.RebuildPathCells(rect, blockedShapes, streetShapes, openShapes, openTiles, riverShapes);
    }
    void MarkStreetAreas(const std::vector<CAreaShape*>& shapes) { m_PathCells.MarkStreetAreas(shapes); }
    // After a world part was loaded: reclassifies every tile's cells, then
    // repairs or drops objects of the rectangle with a bad variation.
    void RefreshRect(const RECT& rect) { m_PathCells.RefreshRect(rect); }
    // The object manager's name for RefreshRect; the flag is not read here.
    void RebuildBlockersInRect(const RECT& rect, bool flag)
    {
        (void)flag;
        RefreshRect(rect);
    }

    // Discovery. True outside the world and for slots above 7.
    bool IsDiscovered(int32 playerBit, int32 x, int32 y) const { return m_DiscoveryMap.IsDiscovered(playerBit, x, y); }
    bool IsDiscoveredCoarse(int32 playerBit, int32 x, int32 y) const
    {
        return m_DiscoveryMap.IsDiscoveredCoarse(playerBit, x, y);
    }
    // Reveals the tiles whose squared distance is not above the squared
    // radius; appends the newly revealed ones.
    void RevealCircle(int32 player, const POINT& centre, int32 radius, std::vector<POINT>& revealed)
    {
        m_DiscoveryMap.RevealCircle(player, centre, radius, revealed);
    }
    void RevealTiles(int32 player, const std::vector<POINT>& tiles) { m_DiscoveryMap.RevealTiles(player, tiles); }
    void RevealAll(int32 player) { m_DiscoveryMap.RevealAll(player); }
    // Both players get the union of what they know; appends the tiles new to
    // the observer when it is one of the two.
    void ShareDiscovery(int32 playerA, int32 playerB, int32 observer, std::vector<POINT>& newlyRevealed)
    {
        m_DiscoveryMap.ShareDiscovery(playerA, playerB, observer, newlyRevealed);
    }
    void RebuildCounts() { m_DiscoveryMap.RebuildCounts(); }
    void RebuildCoarse() { m_DiscoveryMap.RebuildCoarse(); }
    void MarkCoarse(uint8 bits, int32 x, int32 z) { m_DiscoveryMap.MarkCoarse(bits, x, z); }
    // Older names of RevealTiles and RevealAll, still used by callers.
    void MarkDiscovered(int32 player, const std::vector<POINT>& tiles) { RevealTiles(player, tiles); }
    void MarkAllDiscovered(int32 player) { RevealAll(player); }
    const CDiscoveryMap& GetDiscoveryMap() const { return m_DiscoveryMap; }

    const POINT* GetStraightNeighbours() const { return m_StraightNeighbours; }
    const POINT* GetDiagonalNeighbours() const { return m_DiagonalNeighbours; }
    CALImplementation* GetEngine() const { return m_pEngine; }

    POINT m_StraightNeighbours[4];
    POINT m_DiagonalNeighbours[4];
    // Half-tile cells (2W x 2H) that walkers may not enter.
    CBitGrid m_PathBlockerLayer;
    // Tiles not flat enough to count as plain.
    CBitGrid m_PlainBlockerLayer;
    // Tiles touched by the footprints of blocking objects.
    CBitGrid m_BuildingBlockerLayer;
    // Tiles touched by street areas.
    CBitGrid m_StreetBlockerLayer;
    // Tiles no building may use (the islands' build blocker shapes).
    CBitGrid m_IslandBlockerLayer;
    CBitGrid m_RiverBlockerLayer;
    // Half-tile cells (2W x 2H) along rivers.
    CBitGrid m_RiverPathBlockerLayer;
    // Tiles under the bounding rectangle of any blocking object.
    CBitGrid m_ObjectBlockerLayer;

private:
    bool Inside(int32 x, int32 z) const { return x >= 0 && z >= 0 && x < m_Width && z < m_Height; }
    size_t TileIndex(int32 x, int32 z) const { return static_cast<size_t>(z) * static_cast<size_t>(m_Width) + x; }
    void StampIslandHeights(const void* data, int32 size, CIslandRecord& island);
    void SerializeLayer(CInOut& ar, const char* name, CBitGrid& layer);

    CALImplementation* m_pEngine = nullptr;
    int32 m_Width = 0;
    int32 m_Height = 0;
    std::vector<int16> m_HeightMap;
    CDiscoveryMap m_DiscoveryMap;
    CGRIDPathCellHost m_PathCellHost;
    CPathCellKinds m_PathCells;
};
