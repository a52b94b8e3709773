#pragma once
// The grid manager's half of the placement check: quick tests of a request's
// footprint tiles against the rasters, the full blocking test against the
// island's rasters, the other objects' footprints, vegetation and streets,
// and the clearing of vegetation under a new building or street.
//
// Why it is built this way:
// - The tests read only the request and the world; they change nothing, so
//   the build preview may run them as often as it likes.
// - The blocking test stops at the first test that blocks and writes one
//   result code, so callers can tell the player why.
// - Candidates come from the object query over a rectangle around the
//   footprint's bounding circle; each caller keeps its own result list, so
//   the preview and the simulation never share one.

#include "engine/base/AreaShape.h"
#include "platform/PlatformTypes.h"

class CBaseObject;
class CGRIDManager;
class CObjectPlacement;

// Result codes the blocking test writes into the request.
enum EPlacementResult : int32 {
    PLACEMENT_FREE = 0,
    PLACEMENT_BLOCKED = 1,
    PLACEMENT_DYNAMIC_BLOCKER = 14,
};

// The blocking rules of the "BlockingRules" set, by bit.
enum EBlockingRule : int32 {
    BLOCKINGRULE_WALLBUILDING = 0,
    BLOCKINGRULE_OVERWALLBUILDING = 1,
    BLOCKINGRULE_HABOURBUILDING = 2,
    BLOCKINGRULE_OVERHABOURBUILDING = 3,
    BLOCKINGRULE_OVERRIVER = 4,
    BLOCKINGRULE_COASTBUILDING = 5,
    BLOCKINGRULE_OVERCOASTBUILDING = 6,
    BLOCKINGRULE_CIVILBUILDING = 7,
    BLOCKINGRULE_OVERCIVILBUILDING = 8,
    BLOCKINGRULE_OVERSTREETANDORNAMENT = 9,
    BLOCKINGRULE_RIVERBUILDING = 10,
    BLOCKINGRULE_OVERRIVERBUILDING = 11,
    BLOCKINGRULE_NORIVERBLOCKING = 12,
    BLOCKINGRULE_ORNAMENT = 13,
};

// The lowest height a building stands at: 4096 x 0.7, truncated.
constexpr int64 kMinimumBuildingHeight = 2867;
// Footprint tiles at or below this height are too low for dry-land objects.
constexpr int64 kLowTileHeight = 2048;

// True when a footprint tile lies at or below 0.5 units.
bool HasLowFootprintTile(CGRIDManager& grid, CObjectPlacement& request);
// True when a footprint tile is not plain.
bool IsFootprintSloped(CGRIDManager& grid, CObjectPlacement& request);
// The lowest terrain height under the footprint's corners; a building at
// least the minimum building height. Nothing changes without corners.
void SetPlacementHeight(CGRIDManager& grid, CObjectPlacement& request);
// The land test: no footprint tile lies at or below 0.5 units (shore and sea).
bool IsOnLand(CGRIDManager& grid, CObjectPlacement& request);
// The blocked-tile test: a footprint tile in the island, street or building layer.
bool HasBlockedTile(CGRIDManager& grid, CObjectPlacement& request);
// True when the object is blocked; the request's result code says why.
bool CheckPlacement(CGRIDManager& grid, CObjectPlacement& request);
// Removes the nature objects whose blocking shape meets the shape; the
// object that asks (a nature object with a footprint) is spared.
void RemoveNatureUnder(CGRIDManager& grid, CAreaShape& shape, const CBaseObject* spared = nullptr);
// Shows or hides the grass whose blocking shape meets the shape, but not the
// object that asks.
void SetGrassVisibleUnder(CGRIDManager& grid, CAreaShape& shape, bool visible, const CBaseObject* spared = nullptr);
// Shows or hides the grass around the object that its blocking shape meets.
void SetGrassVisibleAround(CGRIDManager& grid, CBaseObject& object, bool visible);
