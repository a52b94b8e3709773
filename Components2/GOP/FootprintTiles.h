#pragma once
// The tiles an object needs beyond its blocking footprint: the tiles that
// must be free of walls and the tiles that must hold one (stone bases, the
// four wall-bound special objects, harbour connections), and the harbour
// connection path from a start tile to the coast. The placement check, the
// placement ghost, the triggers and the computer player share them.
//
// Tiles are (x, y) = world (x, z) >> 12; wall kind 2 is the kind that harbour
// squares count.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <set>
#include <utility>
#include <vector>

// An ordered set of tiles (x, y), no duplicates.
using TileSet = std::set<std::pair<int32, int32>>;

// Appends the required (wall-free) and blocking (walled) tiles of the object
// at the ground position (x, z) and direction. With check-only the lists stay
// unfiltered and a harbour object takes only its base square; the start tile
// (-1, -1 for none) is where a harbour path starts.
void ComputeFootprintTiles(int32 guid, int32 variation, const CFixedVector3& position, int64 direction,
                           std::vector<POINT>& required, std::vector<POINT>& blocking, bool checkOnly,
                           const POINT& startTile);

// Appends the tiles under the "stonebase" dummies of the type's variation at
// the position; nothing for a type built without a stone base.
void CollectStoneBaseTiles(int32 guid, int32 variation, const CFixedVector3& position, int64 direction,
                           std::vector<POINT>& tiles);

// Adds the tiles of a harbour connection of squares of the size from the
// start tile to the end tile for the player.
void ComputeHarbourPath(int32 startX, int32 startY, int32 endX, int32 endY, int32 size, TileSet& tiles,
                        int32 player);

// Adds the size x size square (lower corner point - size / 2) of each point,
// last point first; false as soon as a square counts limit or more tiles of
// wall kind 2 (its tiles are added). A size below 1 counts as 1.
bool AddPathSquares(const std::vector<POINT>& points, TileSet& tiles, int32 size, int32 limit);

// Every tile of the square with lower corner (x - size / 2, y - size / 2)
// holds wall kind 2. A size below 1 counts as 1.
bool IsSquareOfWallKind2(int32 x, int32 y, int32 size);

// Placement test of a harbour at a position: true for an object without
// the dummy "harbour01", else whether one of its docks would lie on dock
// water; with render its mole pieces are shown there.
bool CheckHarbourPlacement(bool render, int32 guid, int32 variation, const CFixedVector3& position,
                           int64 direction);
