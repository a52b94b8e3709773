#pragma once
// The kind of ground of every half-tile cell (2048 units) for the path
// planner: free land, blocked, open water, street or river path.
//
// The grid manager decides the kinds from the terrain heights, its path and
// river-path layers and the footprints of objects and streets; the object
// manager opens and closes the cells in the topologies of each kind. The
// classification keeps no copy of the kinds: every rebuild sends each cell of
// its rectangle once and then only overwrites cells. The rasters it reads and
// the receiver of the kinds are reached through IPathCellHost, so the grid
// manager and the object manager stay the only owners of their state.

#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

// Cell kinds, single bits so that they can be tested with a mask.
enum EPathCellKind : int32
{
    PATHCELL_FREE = 0,
    PATHCELL_BLOCKED = 1,
    PATHCELL_OPEN_WATER = 2,
    PATHCELL_STREET = 4,
    PATHCELL_RIVER_PATH = 8,
};

// What the classification needs of the grid manager and the object manager.
class IPathCellHost
{
public:
    virtual ~IPathCellHost() = default;
    // Sum of the four raw corner samples of a tile; 0 on the last row or column and outside.
    virtual int64 GetCornerHeightSum(const POINT& tile) const = 0;
    virtual bool IsPathBlocked(int32 hx, int32 hz) const = 0;
    virtual bool IsRiverPath(int32 hx, int32 hz) const = 0;
    // Sets the tiles whose squares meet the shape in the street or building layer.
    virtual void MarkShapeTiles(CAreaShape& shape, bool value, bool streetLayer) = 0;
    // The kind of the cell holding the world position.
    virtual void SetCellKind(int64 x, int64 z, int32 kind) = 0;
    virtual void SetCellKindAtCell(int32 hx, int32 hz, int32 kind) = 0;
    // The rebuild's reads and writes in one call each, for hosts that can do
    // them faster than one call per tile or cell; the defaults make exactly
    // the single calls. GetTileSamples: for every tile of the rectangle
    // (row-major, the rectangle may reach outside the world) one byte of
    // TILESAMPLE_ bits from its corner height sum and the path bit of its
    // first cell (IsPathBlocked(2x, 2z)).
    enum : uint8 { TILESAMPLE_BLOCKED = 1, TILESAMPLE_LAND = 2, TILESAMPLE_ABOVE_SHORE = 4 };
    // BLOCKED: the first cell's path bit; LAND: a sum above 0; ABOVE_SHORE: a sum above shoreSum.
    virtual void GetTileSamples(const RECT& tiles, int64 shoreSum, uint8* samples) const;
    // SetCellKind with the centre of every cell of the cell rectangle, row
    // after row, left to right, with the kinds in that order.
    virtual void SetCellKinds(int32 hx0, int32 hz0, int32 width, int32 height, const int32* kinds);
    // After a world part was loaded: objects of the rectangle with a
    // variation beyond their GUID's positions go to variation 0, objects
    // without a variation record are removed.
    virtual void RepairObjectsInRect(const RECT& rect) = 0;
};

class CPathCellKinds
{
public:
    explicit CPathCellKinds(IPathCellHost& host) : m_Host(host) {}

    // The kind from the terrain and the layers alone; the same for all four cells of a tile.
    int32 ClassifyCell(const CFixedVector2& position) const;
    // Classifies and sends the four cells of the tile.
    void UpdateTileCells(int32 x, int32 z);
    // Recomputes and sends every cell of the tile rectangle (left = x0,
    // top = z0, right = x1, bottom = z1, right and bottom exclusive).
    void RebuildPathCells(const RECT& rect, const std::vector<CAreaShape*>& blockedShapes,
                          const std::vector<CAreaShape*>& streetShapes, const std::vector<CAreaShape*>& openShapes,
                          const std::vector<POINT>& openTiles, const std::vector<CAreaShape*>& riverShapes);
    // One overlay pass: cells whose centre a shape contains, and open-water
    // cells of covered tiles, become the kind. cover holds one byte per tile
    // of the rectangle, cells one kind per half-tile cell, both row-major.
    void OverlayShapes(const RECT& rect, const std::vector<CAreaShape*>& shapes, int32 kind,
                       const std::vector<uint8>& cover, std::vector<int32>& cells) const;
    // Street areas into the street layer and as street cells.
    void MarkStreetAreas(const std::vector<CAreaShape*>& shapes);
    // Reclassifies every tile of the rectangle, then repairs its objects.
    void RefreshRect(const RECT& rect);

private:
    // ClassifyCell for every tile of the rectangle (row-major), each height
    // sum and tile-corner layer bit read once instead of once per neighbour.
    void ClassifyTiles(const RECT& rect, std::vector<int32>& kinds) const;

    IPathCellHost& m_Host;
};
