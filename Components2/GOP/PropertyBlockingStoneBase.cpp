// The stone base under buildings: kind-2 wall segments made under a
// building that stands next to a kind-2 wall, shown at its stonebase
// dummies, hidden elsewhere and bound to the building.

#include "Components2/GOP/PropertyBlocking.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/PropertyBlockingVariation.h"
#include "Components2/GOP/PropertyWall.h"
#include "Components2/GOP/WallNetwork.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"

namespace {

constexpr int32 kStoneBaseGUID = 39501;
// The lowest a building stands (0.7 of a height unit).
constexpr int64 kStoneBaseHeight = 2867;
// Upper bound of the dummy searches, which also ends the one in CheckStoneBase that runs on over
// gaps.
constexpr int32 kLastDummyNumber = 99;
// Labels handed to CreateObjectHID with each new segment. The line values tell the visible
// dummies, the hidden dummies and the footprint fill apart; they are fixed numbers and do not
// follow edits here.
constexpr const char* kCreatorFile = "Components2/GOP/PropertyBlocking";
constexpr const char* kCreatorFunction = "CPropertyBlocking::CreateStoneBase";
constexpr int32 kLineVisibleDummy = 1744;
constexpr int32 kLineHiddenDummy = 1779;
constexpr int32 kLineFootprint = 1822;

// The POINT's y holds the z tile, here and wherever its result is used.
POINT TileOf(const CFixedVector3& position)
{
    return POINT {static_cast<LONG>(position.m_x >> 12), static_cast<LONG>(position.m_z >> 12)};
}

CPropertyWall* WallOf(CBaseObject* object)
{
    return object ? static_cast<CPropertyWall*>(object->GetProperty(PROPERTYTYPE_WALL)) : nullptr;
}

} // namespace

// There are two ways to a stone base: the object's data allows it outright, with no look at walls,
// or a wall of kind 2 stands beside one of the stonebase dummies. Once the base is created, later
// calls return at once.
void CPropertyBlocking::CheckStoneBase()
{
    if (m_bStoneBaseCreated || !m_Owner)
        return;
    CPropertyDataContainer* asset = m_Owner->GetPropertyData();
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    if (object && object->GetVariationAllowedToBuild()) {
        CreateStoneBase();
        return;
    }
    CFixedVector3 position;
    int64 direction = 0;
    if (!m_Owner->GetDummyWorldPosition("stonebase01", position, direction))
        return;
    CGOPManager* manager = CGOPManager::GetInstance();
    CWallNetwork* walls = manager ? manager->GetWallNetwork() : nullptr;
    if (!walls)
        return;
    static constexpr int32 kEdges[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    bool needed = false;
    // Every number is tried: the dummies need not be numbered without gaps.
    for (int32 number = 1; number <= kLastDummyNumber && !needed; ++number) {
        if (!m_Owner->GetDummyWorldPosition(NumberedDummyName("stonebase", number).GetString(), position, direction))
            continue;
        const POINT tile = TileOf(position);
        // The four edge neighbours count, diagonals do not: a dummy on tile (5, 7) looks at (5,
        // 6), (5, 8), (6, 7) and (4, 7). The break leaves this loop, and the needed flag then ends
        // the outer one.
        for (const auto& edge : kEdges)
            if (walls->GetTileInfo(tile.x + edge[0], tile.y + edge[1]).m_Kind == 2) {
                needed = true;
                break;
            }
    }
    if (needed)
        CreateStoneBase();
}

// Variations with hidden dummies name each tile themselves; for the others the whole footprint is
// filled with hidden segments and the stonebase dummies then reveal theirs.
void CPropertyBlocking::CreateStoneBase()
{
    if (m_bStoneBaseCreated || !m_Owner)
        return;
    CFixedVector3 first;
    int64 firstDirection = 0;
    if (!m_Owner->GetDummyWorldPosition("stonebase01", first, firstDirection))
        return;
    m_bStoneBaseCreated = true;
    CGOPManager* manager = CGOPManager::GetInstance();
    CWallNetwork* walls = manager ? manager->GetWallNetwork() : nullptr;
    if (!walls)
        return;
    // The segment of the tile, made when the tile has none.
    auto segmentAt = [&](const POINT& tile, const CFixedVector3& at, int64 direction, int32 line, bool create) {
        // A segment already on the tile is reused with its own position and direction; the fixed
        // height goes to new ones alone. The result is null when there is no segment or it has no
        // wall property, so every caller tests it.
        CBaseObject* segment = manager->FindObject(walls->QueryTopologyTile(tile.x, tile.y));
        if (!segment && create) {
            const CFixedVector3 position(at.m_x, kStoneBaseHeight, at.m_z);
            const int32 hid = manager->CreateObjectHID(kCreatorFile, line, kCreatorFunction, m_Owner->m_PlayerID,
                                                       &position, direction, kStoneBaseGUID, 0, 0);
            segment = manager->FindObject(hid);
        }
        return WallOf(segment);
    };
    // Each dummy stem*number in turn, up to the first missing number.
    auto forEachDummy = [&](const char* stem, auto&& op) {
        CFixedVector3 position;
        int64 direction = 0;
        for (int32 number = 1; number <= kLastDummyNumber; ++number) {
            if (!m_Owner->GetDummyWorldPosition(NumberedDummyName(stem, number).GetString(), position, direction))
                break;
            op(position, direction);
        }
    };
    const int32 owner = m_Owner->m_ID;
    CFixedVector3 unused;
    int64 unusedDirection = 0;
    if (m_Owner->GetDummyWorldPosition("stonehidden01", unused, unusedDirection)) {
        forEachDummy("stonebase", [&](const CFixedVector3& position, int64 direction) {
            if (CPropertyWall* wall = segmentAt(TileOf(position), position, direction, kLineVisibleDummy, true)) {
                wall->SetInvisible(false);
                wall->SetChildHID(owner);
            }
        });
        // Runs after the visible pass, so a tile named by both kinds of dummy ends up hidden: the
        // second pass finds the segment of the first and changes it.
        forEachDummy("stonehidden", [&](const CFixedVector3& position, int64 direction) {
            if (CPropertyWall* wall = segmentAt(TileOf(position), position, direction, kLineHiddenDummy, true)) {
                wall->SetInvisible(true);
                wall->SetChildHID(owner);
            }
        });
    } else {
        // Tiles count by their centres: bounds from 40960 to 49152 give 43008 >> 12 = 10 up to
        // 51200 >> 12 = 12, so tiles 10 and 11 are filled.
        const RECT tiles = GetHalfShiftedTiles(m_Shape);
        for (int32 z = tiles.top; z < tiles.bottom; ++z)
            for (int32 x = tiles.left; x < tiles.right; ++x) {
                const CFixedVector3 centre((static_cast<int64>(x) << 12) + 2048, 0, (static_cast<int64>(z) << 12) + 2048);
                // The fill has no dummy of its own per tile, so new segments take the direction of
                // the first stonebase dummy.
                if (CPropertyWall* wall = segmentAt(POINT {x, z}, centre, firstDirection, kLineFootprint, true)) {
                    wall->SetInvisible(true);
                    wall->SetChildHID(owner);
                }
            }
        // Has to follow the fill, which would hide these segments again. Nothing is created here,
        // so a dummy on a tile without a segment is passed over.
        forEachDummy("stonebase", [&](const CFixedVector3& position, int64 direction) {
            if (CPropertyWall* wall = segmentAt(TileOf(position), position, direction, 0, false))
                wall->SetInvisible(false);
        });
    }
    // The variation changes last, after all dummy positions of the current one have been read.
    m_Owner->SetVariation(1, false);
}
