// The harbour-access test: a wall must leave every harbour of its player on
// the island a way to open water.

#include "Components2/GOP/WallNetwork.h"

#include "Components2/GOP/BaseObject.h"
#include "world/BitGrid.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyBlockingVariation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/FixedVector.h"

#include <algorithm>
#include <climits>

namespace {

// These two building types make IsHarbourBuilding accept an object, which matters only for
// choosing the harbour that the entrance search starts from.
constexpr int32 kBuildingTypeKontor = 1;
constexpr int32 kBuildingTypeHarbourMaster = 18;
// Added to the ship distance on each side of the box, so the box has room around the wall even
// when the distance is 0.
constexpr int32 kRectangleMargin = 5;
// The mask values split water into tiles still to be reached, tiles reached and the shore ring.
// The flood in step 6 enters only kMaskWater, so a shore tile counts as unreached although it is
// water.
constexpr uint8 kMaskWater = 0;
constexpr uint8 kMaskReached = 1;
constexpr uint8 kMaskShore = 127;
constexpr uint8 kMaskLand = 255;

// Without balancing data the distance is 0, which leaves a margin of 5 tiles and an entrance
// search that starts one tile from the harbour.
int32 ShipDistance()
{
    return g_pBalancing ? g_pBalancing->GetShipValues()->m_ShipTradingDistance : 0;
}

bool IsHarbourBuilding(const CBaseObject& object)
{
    CPropertyDataContainer* asset = object.GetPropertyData();
    const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
    if (!building)
        return false;
    const int32 type = building->GetBuildingType();
    return type == kBuildingTypeKontor || type == kBuildingTypeHarbourMaster;
}

// Callers count dummies from 1 while the name is formatted from number - 1, so harbour dummy 1
// asks for index 0.
CZQString HarbourDummy(int32 number) { return FormatDummyName("harbour", number - 1, -1); }

// The tile of a world position.
POINT TileOf(const CFixedVector3& position)
{
    // Positions have 12 fraction bits, 4096 to a tile. The shift rounds down: 10240 lies in tile
    // 2, and -1 lies in tile -1, not 0.
    return POINT {static_cast<LONG>(position.m_x >> 12), static_cast<LONG>(position.m_z >> 12)};
}

// Both rectangles must use the same convention for right and bottom, inclusive or exclusive, as
// the edges are compared as they are.
void Widen(RECT& rect, const RECT& other)
{
    rect.left = std::min(rect.left, other.left);
    rect.top = std::min(rect.top, other.top);
    rect.right = std::max(rect.right, other.right);
    rect.bottom = std::max(rect.bottom, other.bottom);
}

// The tiles of the island's used chunks, in world tiles (right and bottom exclusive).
bool UsedChunkBounds(CIslandRecord& island, RECT& bounds)
{
    // A chunk is 16 x 16 tiles: chunk (2, 1) covers local x 32 to 48 and y 16 to 32 before the
    // change to world tiles. If no chunk is used, bounds stays unset and the result is false, so
    // the caller must test it first.
    CBitGrid& chunks = island.GetUsedChunks();
    bool any = false;
    for (int32 cz = 0; cz < chunks.GetYSize(); ++cz)
        for (int32 cx = 0; cx < chunks.GetXSize(); ++cx) {
            if (!chunks.GetBit(cx, cz))
                continue;
            const RECT world = island.LocalToWorldRect(RECT {cx * 16, cz * 16, cx * 16 + 16, cz * 16 + 16});
            if (!any)
                bounds = world;
            else
                Widen(bounds, world);
            any = true;
        }
    return any;
}

} // namespace

// Floods the open water from one entrance and lists in m_HarbourResults the harbours the flood
// misses. The tiles only size the box; what blocks comes from IsOpenWater, so SetPlannedTiles
// writes its codes before calling this. With no manager, no tiles or no harbour there is nothing
// to test, and fromPlacement turns that into a failure instead of a pass.
bool CWallNetwork::CheckHarbourAccess(const std::vector<POINT>& tiles, int32 player, int32 islandId,
                                      bool fromPlacement)
{
    m_HarbourResults.clear();
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || tiles.empty())
        return !fromPlacement;
    // 1. The tiles' box widened by the ship distance and a margin (right and bottom inclusive).
    const int32 margin = ShipDistance() + kRectangleMargin;
    // The inverted rectangle is the neutral start for Widen: the first tile replaces all four
    // edges.
    RECT rect {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const POINT& tile : tiles)
        Widen(rect, RECT {tile.x, tile.y, tile.x, tile.y});
    // With a ship distance of 4 the margin is 9, so a single tile (100, 50) gives x 91 to 109 and
    // y 41 to 59.
    rect = RECT {rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin};

    // 2. The harbour building nearest to the box's centre.
    const std::vector<int32>& objects = manager->GetPlayerObjectsOnIsland(islandId, player);
    // Half of 4096 times the sum of the edges is the centre as a position; the + 1 makes the
    // inclusive edge exclusive. For 91 to 109 this is 201 * 2048 = 411648, or 100.5 tiles. The
    // cast keeps the sum and product in 64 bits.
    const int64 cx = (static_cast<int64>(rect.left) + rect.right + 1) * 2048;
    const int64 cz = (static_cast<int64>(rect.top) + rect.bottom + 1) * 2048;
    CBaseObject* harbour = nullptr;
    int64 best = 0;
    for (int32 hid : objects) {
        CBaseObject* object = manager->FindObject(hid);
        if (!object || !IsHarbourBuilding(*object))
            continue;
        const int64 dx = (object->m_Position.m_x - cx) >> 12;
        const int64 dz = (object->m_Position.m_z - cz) >> 12;
        const int64 distance = dx * dx + dz * dz;
        // The strict comparison keeps the earlier object in the list when two are equally near.
        if (!harbour || distance < best) {
            harbour = object;
            best = distance;
        }
    }
    if (!harbour)
        return !fromPlacement;
    if (CIslandRecord* island = manager->GetIsland(harbour->GetIslandID(), false)) {
        RECT used;
        // Taking in the used chunks lets the flood go round the island and brings more of its
        // harbours into the box. Their right and bottom are exclusive, hence the - 1 for this
        // inclusive box.
        if (UsedChunkBounds(*island, used))
            Widen(rect, RECT {used.left, used.top, used.right - 1, used.bottom - 1});
    }
    const int32 width = rect.right - rect.left + 1;
    const int32 height = rect.bottom - rect.top + 1;
    auto inside = [&](int32 x, int32 y) { return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom; };
    // Valid only after the mask is assigned in step 4, and only for tiles that pass inside().
    auto at = [&](int32 x, int32 y) -> uint8& {
        return m_HarbourMask[static_cast<size_t>(y - rect.top) * static_cast<size_t>(width) +
                             static_cast<size_t>(x - rect.left)];
    };

    // 3. The entrance: along the harbour's front, then fanning out.
    const int64 front = FixedWrapAdd(harbour->m_Direction, -kFixedDegrees90);
    const POINT d {static_cast<LONG>(FixedCos(front) >> 12), static_cast<LONG>(FixedSin(front) >> 12)};
    const POINT across {d.y, -d.x};
    const POINT own = TileOf(harbour->m_Position);
    const int32 reach = ShipDistance() + 1;
    // Starts one tile past the ship distance: with distance 4, a harbour at (100, 50) facing (1,
    // 0) gives (105, 50).
    const POINT base {own.x + reach * d.x, own.y + reach * d.y};
    POINT entrance {0, 0};
    bool found = IsWaterArea(base.x, base.y, 1);
    if (found)
        entrance = base;
    const int32 farthest = std::max(width, height);
    for (int32 r = 1; r <= farthest && !found; ++r) {
        // Straight ahead is tried first, then the two diagonals, then the sides, and never back
        // towards the harbour. From (105, 50) with d (1, 0), r = 2 tries (107, 50), (107, 48),
        // (107, 52), (105, 48) and (105, 52).
        const POINT candidates[5] = {
            {base.x + r * d.x, base.y + r * d.y},
            {base.x + r * (d.x + across.x), base.y + r * (d.y + across.y)},
            {base.x + r * (d.x - across.x), base.y + r * (d.y - across.y)},
            {base.x + r * across.x, base.y + r * across.y},
            {base.x - r * across.x, base.y - r * across.y},
        };
        for (const POINT& candidate : candidates)
            if (IsWaterArea(candidate.x, candidate.y, 1)) {
                entrance = candidate;
                found = true;
                break;
            }
    }

    // 4. The mask: water, the shore ring, land. Beyond the box the tiles themselves are read.
    m_HarbourMask.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kMaskLand);
    for (int32 y = rect.top; y <= rect.bottom; ++y)
        for (int32 x = rect.left; x <= rect.right; ++x)
            if (IsOpenWater(x, y))
                at(x, y) = kMaskWater;
    // Inside the box only kMaskLand counts as land, not kMaskShore. The ring is written into the
    // mask while it is scanned, and counting shore as land would let it spread over all the water.
    auto isLand = [&](int32 x, int32 y) { return inside(x, y) ? at(x, y) == kMaskLand : !IsOpenWater(x, y); };
    for (int32 y = rect.top; y <= rect.bottom; ++y)
        for (int32 x = rect.left; x <= rect.right; ++x) {
            if (at(x, y) != kMaskWater)
                continue;
            bool shore = false;
            // Diagonal neighbours count too, so a straight channel needs three tiles of width to
            // stay open: with land at x 9 and 13, tiles 10 and 12 become shore and only 11
            // remains.
            for (int32 dy = -1; dy <= 1 && !shore; ++dy)
                for (int32 dx = -1; dx <= 1 && !shore; ++dx)
                    shore = (dx != 0 || dy != 0) && isLand(x + dx, y + dy);
            if (shore)
                at(x, y) = kMaskShore;
        }

    // 5. Without an entrance, the first water tile of the box's border.
    if (!found || !inside(entrance.x, entrance.y) || at(entrance.x, entrance.y) != kMaskWater) {
        found = false;
        // The top row comes first, then the bottom row and the left and right columns. Each inner
        // loop tests found, so the first hit stands.
        for (const int32 y : {rect.top, rect.bottom})
            for (int32 x = rect.left; x <= rect.right && !found; ++x)
                if (at(x, y) == kMaskWater) {
                    entrance = POINT {x, y};
                    found = true;
                }
        for (const int32 x : {rect.left, rect.right})
            for (int32 y = rect.top; y <= rect.bottom && !found; ++y)
                if (at(x, y) == kMaskWater) {
                    entrance = POINT {x, y};
                    found = true;
                }
    }

    // 6. The water ships reach from the entrance.
    if (found) {
        std::vector<POINT> stack {entrance};
        at(entrance.x, entrance.y) = kMaskReached;
        while (!stack.empty()) {
            const POINT tile = stack.back();
            stack.pop_back();
            for (const POINT& step : manager->GetNeighbourOffsets()) {
                const int32 x = tile.x + step.x;
                const int32 y = tile.y + step.y;
                if (inside(x, y) && at(x, y) == kMaskWater) {
                    // Marking a tile when it is pushed, not when it is popped, puts it on the
                    // stack at most once.
                    at(x, y) = kMaskReached;
                    stack.push_back(POINT {x, y});
                }
            }
        }
    }
    // A position outside the box counts as not reached here, whereas step 8 gives a harbour
    // outside the box the benefit of the doubt.
    auto reached = [&](const CFixedVector3& position) {
        const POINT tile = TileOf(position);
        return inside(tile.x, tile.y) && at(tile.x, tile.y) == kMaskReached;
    };

    // 7. The object being placed keeps a harbour dummy on reached water.
    bool passes = true;
    CGRIDClipper* clipper = manager->GetGRIDClipper();
    const int32 ghostGUID = clipper ? clipper->GetGhostGUID() : -1;
    // A ghost GUID other than -1 can only have come from a clipper, so the clipper is not null
    // where it is used below.
    if (CGUIDVariation* ghost = ghostGUID != -1 ? GetGUIDVariation(ghostGUID, clipper->GetGhostVariation()) : nullptr) {
        CFixedVector3 local;
        int64 direction = 0;
        // A ghost without a first harbour dummy needs no water, and passes stays true.
        if (GetVariationDummy(ghost, HarbourDummy(1).GetString(), local, direction)) {
            passes = false;
            const CFixedVector3& position = clipper->GetGhostPosition();
            // One dummy on reached water is enough. The search ends at the first missing number,
            // so the dummies must be numbered without gaps.
            for (int32 number = 1;
                 !passes && GetVariationDummy(ghost, HarbourDummy(number).GetString(), local, direction); ++number) {
                const CFixedVector2 world = CFixedVector2::AddRotated(
                    CFixedVector2(position.m_x, position.m_z), CFixedVector2(local.m_x, local.m_z),
                    clipper->GetGhostDirection());
                passes = reached(CFixedVector3(world.m_x, 0, world.m_z));
            }
        }
    }

    // 8. Every harbour of the player whose dummies all lie on unreached tiles of the box is cut off.
    for (int32 hid : objects) {
        CBaseObject* object = manager->FindObject(hid);
        CFixedVector3 position;
        int64 direction = 0;
        if (!object || !object->GetDummyWorldPosition(HarbourDummy(1).GetString(), position, direction))
            continue;
        // The first dummy is known to exist, so the loop runs at least once and an object without
        // dummies is never listed.
        bool cutOff = true;
        for (int32 number = 1; object->GetDummyWorldPosition(HarbourDummy(number).GetString(), position, direction);
             ++number) {
            const POINT tile = TileOf(position);
            // A single dummy that is reached, or lies beyond the box where the mask says nothing,
            // clears the harbour.
            if (!inside(tile.x, tile.y) || at(tile.x, tile.y) == kMaskReached) {
                cutOff = false;
                break;
            }
        }
        if (cutOff)
            m_HarbourResults.push_back(hid);
    }
    // 9.
    return passes && m_HarbourResults.empty();
}
