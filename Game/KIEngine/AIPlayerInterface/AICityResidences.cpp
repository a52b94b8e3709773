// The city builder's residences and public buildings: pattern levels opened
// one at a time as free rectangles, a 3 x 3 square of one for each residence,
// and the slots of a definition rated for a public building.

#include "Game/KIEngine/AIPlayerInterface/AICityBuilder.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AICityBuilderShared.h"
#include "Game/KIEngine/AIPlayerInterface/AICityPlaner.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "engine/base/AreaShape.h"
#include "engine/base/FixedPoint.h"

#include <algorithm>

using namespace AICityBuild;

namespace
{

// One tile in 12-bit fixed point, so a coordinate shifted right by 12 is its tile, rounded down.
constexpr int64 kTile = 4096;
// One and a half tiles, 4096 + 2048: the way from the corner of a 3 x 3 residence square to its
// centre.
constexpr int64 kSquareCentre = 6144;
// 90 degrees in the same 12-bit fixed point, 368640; multiplied by 0 to 3 it gives the four
// directions.
constexpr int64 kQuarterTurn = static_cast<int64>(90) << 12;
constexpr int32 kElementResidential = 3;
constexpr int32 kElementStreet = 6;
constexpr int32 kPatternVillageCenter = 2;
constexpr int32 kCategoryResidence = 3;
constexpr int32 kCategoryPublic = 7;
constexpr int32 kCategoryMarketPlace = 11;
constexpr int32 kCategorySupport = 14;
constexpr int32 kCategoryMonument = 15;
// A slot with fewer uncovered residences in reach than this is passed over while the current entry
// is not started.
constexpr int32 kLeastUncovered = 6;
constexpr int32 kResidenceLine = 809;
constexpr int32 kPublicLine = 1419;

int32 Width(const RECT& r)
{
    return r.right - r.left;
}

int32 Height(const RECT& r)
{
    return r.bottom - r.top;
}

// The tile rectangle of an object's blocking footprint; false without one.
bool FootprintRect(CHandle* object, RECT& tiles)
{
    // A null object and one without the blocking property are treated alike, and tiles keeps its
    // old content for both.
    auto* blocking = object ? static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
    if (!blocking)
        return false;
    CFixedVector2 lower;
    CFixedVector2 upper;
    GetShapeBounds(blocking->GetShape(), lower, upper);
    // Both corners are rounded down, so a footprint from 5.0 to 8.0 tiles gives 5 and 8, a width
    // of 3. ReserveObjectFootprint adds one tile on the far sides instead.
    tiles = RECT {static_cast<LONG>(lower.m_x >> 12), static_cast<LONG>(lower.m_z >> 12),
                  static_cast<LONG>(upper.m_x >> 12), static_cast<LONG>(upper.m_z >> 12)};
    return true;
}

// Height counts in this length, unlike in the spacing test of FindCityBuildingPosition, which
// measures x and z alone.
int64 Distance3(const CFixedVector3& a, const CFixedVector3& b)
{
    return CFixedVector3::Subtract(a, b).Length();
}

} // namespace

// Opens the next residential level of a pattern on the island: the level is entered in the used
// list before it is returned, so a second call moves on to another one. The caller has to build on
// what it gets. patternIndex is written on success only and is an index into m_CityPattern.
CAIPatternNode* CAICityBuilder::FindResidencePattern(int32 islandId, int32& patternIndex)
{
    for (size_t index = 0; index < m_CityPattern.size(); ++index) {
        AICityPattern* pattern = m_CityPattern[index];
        if (!pattern || pattern->m_IslandID != islandId || pattern->m_Completed || pattern->m_bSpecialPattern ||
            !pattern->m_Pattern)
            continue;
        const AICityZone* zone = ZoneOf(*pattern);
        if (!zone)
            continue;
        const CAIPattern& definition = *pattern->m_Pattern;
        // Without a main pattern there are no levels to open; marking it completed spares later
        // calls the check.
        if (!definition.m_MainPattern) {
            pattern->m_Completed = true;
            continue;
        }
        // Stays true when each level is in the used list, or when there are no levels. The call
        // that hands out the last level returns before the check below, so the pattern is marked
        // completed by a later call.
        bool allUsed = true;
        const std::vector<CAIPatternNode*> levels = Levels(definition);
        for (size_t n = 0; n < levels.size(); ++n) {
            std::vector<int32>& used = pattern->m_UsedIndexListe;
            if (std::find(used.begin(), used.end(), static_cast<int32>(n)) != used.end())
                continue;
            allUsed = false;
            bool residential = false;
            bool any = false;
            RECT bounds {0, 0, 0, 0};
            for (const CAIPatternElement& element : levels[n]->m_Elements) {
                residential = residential || element.m_Type == kElementResidential;
                Grow(bounds, any, PlaceElement(definition, zone->m_Rect, element.m_Rect));
            }
            // A level without a residential element is skipped without being entered as used, so
            // it also keeps the pattern from being completed here.
            if (!residential)
                continue;
            // The margin lets a level count as touching although a narrow gap lies between. Bounds
            // of 10 to 20 on both axes become 9 to 22: one tile before, two after.
            const RECT grown {bounds.left - 1, bounds.top - 1, bounds.right + 2, bounds.bottom + 2};
            const bool touches = std::any_of(m_PatternArea.begin(), m_PatternArea.end(),
                                             [&grown](const RECT& area) { return Overlaps(grown, area); });
            // The city grows outwards from what is already opened, so a level must touch an opened
            // area. Two cases are exempt: the very first level, when no area exists yet, and a
            // village-centre pattern with at most one used level. Without the second, a new centre
            // lying apart from the older quarters could not start.
            if (!m_PatternArea.empty() && !touches &&
                !(definition.m_Type == kPatternVillageCenter && used.size() <= 1))
                continue;
            used.push_back(static_cast<int32>(n));
            patternIndex = static_cast<int32>(index);
            return levels[n];
        }
        if (allUsed)
            pattern->m_Completed = true;
    }
    return nullptr;
}

// Grows an existing zone when the new one shares a full side with it, which keeps larger free
// rectangles for the 3 x 3 squares. Zone {0, 0, 3, 6} and new {3, 0, 6, 6} become {0, 0, 6, 6}.
// The first match takes it and the search ends there; the grown zone is not joined with a third.
void CAICityBuilder::AddReservedZone(int32 islandId, const RECT& tiles)
{
    const RECT r = Normalised(tiles);
    for (AICityReservedZone& zone : m_Reservation) {
        const RECT z = Normalised(zone.m_Rec);
        RECT merged = z;
        if (z.left == r.left && z.right == r.right) {
            if (r.bottom == z.top)
                merged.top = r.top;
            if (r.top == z.bottom)
                merged.bottom = r.bottom;
        }
        if (z.top == r.top && z.bottom == r.bottom) {
            if (r.left == z.right)
                merged.right = r.right;
            if (r.right == z.left)
                merged.left = r.left;
        }
        // An unchanged rectangle means that this zone is no neighbour along a full side, and the
        // search goes on.
        if (merged.left != z.left || merged.top != z.top || merged.right != z.right || merged.bottom != z.bottom) {
            zone.m_Rec = merged;
            return;
        }
    }
    AICityReservedZone zone(islandId);
    zone.m_Rec = r;
    m_Reservation.push_back(zone);
}

// First fit in list order among zones at least three tiles wide and deep. The pointer leads into
// m_Reservation, so it becomes invalid as soon as a zone is added or erased.
AICityReservedZone* CAICityBuilder::FindFreeResidenceZone(int32 islandId)
{
    for (AICityReservedZone& zone : m_Reservation)
        if (zone.m_Type == kElementResidential && zone.m_IslandID == islandId && Width(zone.m_Rec) > 2 &&
            Height(zone.m_Rec) > 2)
            return &zone;
    return nullptr;
}

// Takes one 3 x 3 square from the reserved zones, opening a new pattern level when none is left.
// Returns 1 once a square is used up, even if the placement was refused; 0 when the guid has no
// variation; -1 when payment, permission or a free square is lacking; -2 when no level can be
// opened; -4 when the payment itself fails.
int32 CAICityBuilder::BuildResidentBuilding(int32 islandId, int32 guid)
{
    if (!m_Owner)
        return -1;
    CWorldManager* world = World();
    const bool automatic = m_Owner->m_IsAutomaticBuild;
    // Automatic building passes both this check and the permission check below, and later skips
    // the payment too.
    if (!m_Owner->CanPayBuilding(islandId, guid) && !automatic)
        return -1;
    if (!(world && world->CanPlayerBuild(guid, PlayerID(), islandId)) && !automatic)
        return -1;
    AICityReservedZone* free = FindFreeResidenceZone(islandId);
    if (!free) {
        int32 index = 0;
        CAIPatternNode* level = FindResidencePattern(islandId, index);
        if (!level) {
            // The patterns at hand are exhausted, so new ones are requested and the search is
            // repeated once.
            CreateCityPattern(islandId, false);
            level = FindResidencePattern(islandId, index);
        }
        if (!level)
            return -2;
        const AICityPattern& pattern = *m_CityPattern[static_cast<size_t>(index)];
        const AICityZone* zone = ZoneOf(pattern);
        bool any = false;
        RECT bounds {0, 0, 0, 0};
        // The conditional yields a temporary copy of the elements, or an empty list without a
        // zone, and the range loop keeps it alive. With no zone, bounds stays unset and no area is
        // recorded.
        for (const CAIPatternElement& element : zone ? level->m_Elements : std::vector<CAIPatternElement>()) {
            const RECT placed = PlaceElement(*pattern.m_Pattern, zone->m_Rect, element.m_Rect);
            Grow(bounds, any, placed);
            // The rectangle passed is the union of the elements so far, not just the current one,
            // and it is cleared before the street along this element is built.
            m_Owner->ClearBuildRect(islandId, bounds, false, false);
            if (element.m_Type == kElementResidential)
                AddReservedZone(islandId, placed);
            else if (element.m_Type == kElementStreet)
                m_Owner->m_StreetCoordinator.BuildStreetAlongEdge(placed);
        }
        // Later levels are tested against this area in FindResidencePattern; without the entry the
        // city could not grow on from here.
        if (any)
            m_PatternArea.push_back(bounds);
        free = FindFreeResidenceZone(islandId);
        // The level had no residential element that makes room for a 3 x 3 square. It remains
        // used, so the next call tries another.
        if (!free)
            return -1;
    }
    // Checked before the square is taken, so an unknown guid costs no reserved land.
    if (!GetGUIDVariation(guid, 0))
        return 0;
    // Copied because the erase below invalidates the pointer, and the remainders still need the
    // rectangle and the island.
    const AICityReservedZone taken = *free;
    const RECT r = taken.m_Rec;
    m_Reservation.erase(m_Reservation.begin() + (free - m_Reservation.data()));
    // The square is cut from the top left corner; what is left is the full-height strip to the
    // right and the three-wide strip below. From {0, 0, 7, 6} remain {3, 0, 7, 6} and {0, 3, 3,
    // 6}. Strips narrower than three tiles stay in the list, where AddReservedZone may still widen
    // them.
    for (const RECT& rest : {RECT {r.left + 3, r.top, r.right, r.bottom}, RECT {r.left, r.top + 3, r.left + 3, r.bottom}})
        if (Width(rest) > 0 && Height(rest) > 0) {
            AICityReservedZone zone(taken.m_IslandID);
            zone.m_Rec = rest;
            m_Reservation.push_back(zone);
        }
    // The position is the middle of the square: r.left 10 gives 40960 + 6144 = 47104, which is
    // 11.5 tiles, the centre of tiles 10 to 12. The direction is a random quarter turn.
    SBuildRequest build(guid, CFixedVector3(r.left * kTile + kSquareCentre, 0, r.top * kTile + kSquareCentre),
                        static_cast<int64>(NextDraw() % 4u) * kQuarterTurn, true, kResidenceLine,
                        "CAICityBuilder::BuildResidentBuilding");
    CFixedVector3 reported;
    int64 direction = 0;
    // A refused square stays used.
    if (!TestPlacement(*m_Owner, build, reported, direction))
        return 1;
    // The asset's variations are its object positions to choose from.
    const int32 count = GetVariationCount(guid);
    // Drawn ahead of the payment, so a failed payment uses up a number of the sequence as well.
    const uint32 k = NextDraw();
    if (!automatic && !m_Owner->PayBuilding(islandId, guid))
        return -4;
    m_Owner->m_GuidIslandMap[guid] = islandId;
    // The guard avoids a division by zero for an asset without variations. A draw of 14 with 4
    // variations picks number 2.
    build.m_Variation = count > 0 ? static_cast<int32>(k % static_cast<uint32>(count)) : 0;
    const int32 hid = CreateBuilding(*m_Owner, build, reported, direction);
    if (CHandle* object = GetHandleByHID(hid, world)) {
        StampIslandOf(object);
        m_Owner->m_RessourcenManager.SetProovePublicBuilding(object->m_GUID, false);
        auto* residence =
            static_cast<CPropertyResidenceBuilding*>(object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
        if (automatic && residence)
            residence->SetResidentCount(999, false);
    }
    return 1;
}

// Script form of the search: the slot number is read from the reference and written back. If it
// can't be read, the search still runs and its rating is returned, but the slot found is dropped.
int32 CAICityBuilder::FindCityBuildingPosition(int32 islandId, int32 guid, int32 patternNumber,
                                               const CAIScriptReference& slot)
{
    int32 index = 0;
    const bool known = slot.Read(index);
    const int32 rating = FindCityBuildingPosition(islandId, guid, patternNumber, index);
    if (known)
        slot.Write(index);
    return rating;
}

// Rates each slot of the pattern that fits the building and returns the best rating, 0 when none
// qualifies. slot is changed only when a slot qualifies, so the caller must look at the rating
// first.
int32 CAICityBuilder::FindCityBuildingPosition(int32 islandId, int32 guid, int32 n, int32& slot)
{
    if (!m_Owner)
        return 0;
    const bool started = m_Owner->m_RessourcenManager.GetCurrentEntry().m_Started;
    AICityPattern* pattern = PatternOnIsland(islandId, n);
    int32 fw = 0;
    int32 fd = 0;
    CWorldManager* world = World();
    if (!pattern || !FootprintTiles(guid, fw, fd) || !world)
        return 0;
    CIsland* island = world->GetIsland(islandId);
    if (!island)
        return 0;
    const int32 player = PlayerID();
    std::vector<int32> services;
    for (const int32 category : {kCategorySupport, kCategoryPublic, kCategoryMonument})
        island->ForEachObject(category, player, [&](int32 hid) { services.push_back(hid); });
    std::vector<int32> residences;
    island->ForEachObject(kCategoryResidence, player, [&](int32 hid) { residences.push_back(hid); });
    int32 radius = 0;
    world->GetInfluenceRadius(guid, islandId, player, radius);
    const int64 reach = static_cast<int64>(radius) * kTile;

    struct SObstacle {
        CHandle* m_Object;
        bool m_SameType;
    };
    // The player's service buildings all block by footprint; those of the same guid also keep
    // others of their kind at a distance.
    std::vector<SObstacle> obstacles;
    std::vector<CFixedVector3> sameType;
    for (const int32 hid : services)
        if (CHandle* object = GetHandleByHID(hid, world)) {
            const bool same = object->m_GUID == guid;
            if (same)
                sameType.push_back(object->m_Position);
            obstacles.push_back({object, same});
        }
    std::vector<CFixedVector3> uncovered;
    for (const int32 hid : residences) {
        CHandle* object = GetHandleByHID(hid, world);
        if (!object)
            continue;
        // Of the residences, those with this guid count as obstacles; the others matter just for
        // coverage.
        if (object->m_GUID == kBlockingResidenceGUID)
            obstacles.push_back({object, false});
        if (started)
            continue;
        // A residence already in reach of a building of the same type brings no rating, so new
        // buildings go where the service is lacking.
        const bool covered = std::any_of(sameType.begin(), sameType.end(), [&](const CFixedVector3& at) {
            return Distance3(at, object->m_Position) <= reach;
        });
        if (!covered)
            uncovered.push_back(object->m_Position);
    }
    const CAIPattern* definition = pattern->m_Pattern;
    const AICityZone* zone = definition ? ZoneOf(*pattern) : nullptr;
    if (!definition)
        return 0;
    int32 best = 0;
    for (size_t i = 0; zone && i < definition->m_PublicBuildingList.size(); ++i) {
        const RECT& s = definition->m_PublicBuildingList[i];
        const RECT q {zone->m_Rect.left + s.left, zone->m_Rect.top + s.top, zone->m_Rect.left + s.right,
                      zone->m_Rect.top + s.bottom};
        // The slot must match the footprint exactly, lengthwise or across; a larger slot is not
        // accepted.
        if (!((Width(q) == fw && Height(q) == fd) || (Width(q) == fd && Height(q) == fw)))
            continue;
        // The halves are whole-number divisions: edges 10 and 15 give tile 12. This centre serves
        // the rating, while BuildPublicBuilding keeps the half tile.
        const CFixedVector3 centre(static_cast<int64>((q.left + q.right) / 2) * kTile, 0,
                                   static_cast<int64>((q.top + q.bottom) / 2) * kTile);
        bool blocked = false;
        for (const SObstacle& obstacle : obstacles) {
            if (!started && obstacle.m_SameType) {
                const CFixedVector2 d(obstacle.m_Object->m_Position.m_x - centre.m_x,
                                      obstacle.m_Object->m_Position.m_z - centre.m_z);
                // Two tiles more than the influence radius must lie between buildings of one type;
                // with radius 20, anything nearer than 22 tiles blocks the slot.
                if (d.Length() < (static_cast<int64>(radius) + 2) * kTile) {
                    blocked = true;
                    break;
                }
            }
            RECT footprint {0, 0, 0, 0};
            if (FootprintRect(obstacle.m_Object, footprint) && Overlaps(footprint, q)) {
                blocked = true;
                break;
            }
        }
        if (blocked)
            continue;
        int32 count = 0;
        int32 rating = 1;
        if (!started) {
            count = static_cast<int32>(std::count_if(uncovered.begin(), uncovered.end(), [&](const CFixedVector3& at) {
                return Distance3(at, centre) <= reach;
            }));
            if (count < kLeastUncovered)
                continue;
            // Eight uncovered residences in reach give 801.
            rating = count * 100 + 1;
        }
        if (radius == 0)
            rating += 1000;
        // The strict comparison keeps the earlier slot on a tie. While the entry is started, count
        // remains 0, so a slot passes here just for a building without influence radius, rated
        // 1001.
        if (rating > best && (count > 0 || radius == 0)) {
            best = rating;
            slot = static_cast<int32>(i);
        }
    }
    return best;
}

// Builds on the slot that FindCityBuildingPosition chose. Returns 1 after the building was
// requested, 0 for a bad slot, pattern or placement, and -4 when the payment fails.
int32 CAICityBuilder::BuildPublicBuilding(int32 islandId, int32 guid, int32 n, int32 slotIndex)
{
    if (!m_Owner)
        return 0;
    // Recorded ahead of the checks, so the guid is tied to this island even when nothing gets
    // built.
    m_Owner->m_GuidIslandMap[guid] = islandId;
    if (slotIndex < 0 || n < 0)
        return 0;
    AICityPattern* pattern = PatternOnIsland(islandId, n);
    const AICityZone* zone = pattern ? ZoneOf(*pattern) : nullptr;
    const CAIPattern* definition = zone ? pattern->m_Pattern : nullptr;
    if (!definition || slotIndex >= static_cast<int32>(definition->m_PublicBuildingList.size()))
        return 0;
    const RECT s = definition->m_PublicBuildingList[static_cast<size_t>(slotIndex)];
    int32 fw = 0;
    int32 fd = 0;
    CWorldManager* world = World();
    if (!FootprintTiles(guid, fw, fd) || !world)
        return 0;
    const RECT& z = zone->m_Rect;
    // The edges are added before halving, which keeps half tiles: 2 and 7 give 9 * 4096 / 2 =
    // 18432, or 4.5 tiles from the zone's edge.
    CFixedVector3 position(z.left * kTile + ((static_cast<int64>(s.left) + s.right) * kTile) / 2, 0,
                           z.top * kTile + ((static_cast<int64>(s.top) + s.bottom) * kTile) / 2);
    position.m_y = world->GetTerrainHeight(position, false, false);
    // Turned when the building fits the slot only across.
    SBuildRequest build(guid, position, fw == Width(s) ? 0 : kQuarterTurn, false, kPublicLine,
                        "CAICityBuilder::BuildPublicBuilding");
    build.m_KeepHeight = true;
    // The ground is cleared ahead of the placement test, so a refusal below comes after the
    // clearing has been requested.
    m_Owner->ClearBuildRect(islandId, RECT {z.left + s.left, z.top + s.top, z.left + s.right, z.top + s.bottom}, false,
                            false);
    CFixedVector3 reported;
    int64 direction = 0;
    if (!TestPlacement(*m_Owner, build, reported, direction))
        return 0;
    // PayBuilding is called in automatic mode too, but its failure is then ignored;
    // BuildResidentBuilding leaves the call out instead.
    if (!m_Owner->PayBuilding(islandId, guid) && !m_Owner->m_IsAutomaticBuild)
        return -4;
    const int32 hid = CreateBuilding(*m_Owner, build, reported, direction);
    if (CHandle* object = GetHandleByHID(hid, world)) {
        StampIslandOf(object);
        m_Owner->m_RessourcenManager.SetProovePublicBuilding(object->m_GUID, true);
    }
    return 1;
}

void CAICityBuilder::ReserveObjectFootprint(CHandle* object)
{
    auto* blocking = object ? static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
    if (!blocking)
        return;
    CAreaShape& shape = blocking->GetShape();
    // Adding one turns the last touched tile into an exclusive edge: a maximum of 7.5 tiles gives
    // 8, and one of exactly 8.0 gives 9.
    const RECT tiles {static_cast<LONG>(shape.GetMinX() >> 12), static_cast<LONG>(shape.GetMinZ() >> 12),
                      static_cast<LONG>((shape.GetMaxX() >> 12) + 1), static_cast<LONG>((shape.GetMaxZ() >> 12) + 1)};
    AddReservedZone(object->GetIslandID(), tiles);
}

// A zone that overlaps goes as a whole; the part outside the rectangle is not kept. The island
// plays no role in the test.
void CAICityBuilder::RemoveReservedZones(const RECT& tiles)
{
    m_Reservation.erase(std::remove_if(m_Reservation.begin(), m_Reservation.end(),
                                       [&tiles](const AICityReservedZone& zone) { return Overlaps(zone.m_Rec, tiles); }),
                        m_Reservation.end());
}

bool CAICityBuilder::IsNearVillageCenter(int32 islandId, const CFixedVector3& position)
{
    CWorldManager* world = World();
    CIsland* island = world && m_Owner ? world->GetIsland(islandId) : nullptr;
    if (!island)
        return false;
    const int32 player = m_Owner->m_CityPlaner.GetOwnerPlayerID();
    int32 radius = 0;
    world->GetInfluenceRadius(kVillageCenterGUID, islandId, player, radius);
    // The centre's influence radius plus five tiles; a distance equal to it no longer counts as
    // near.
    const int64 reach = (static_cast<int64>(radius) + 5) * kTile;
    bool near = false;
    island->ForEachObject(kCategoryMarketPlace, player, [&](int32 hid) {
        CHandle* object = GetHandleByHID(hid, world);
        // The walk over the market places does not stop at a hit, so the earlier result has to be
        // carried along.
        near = near || (object && Distance3(object->m_Position, position) < reach);
    });
    return near;
}

// Tests the island and the cost alone; whether the player may build this guid is checked in
// BuildResidentBuilding.
bool CAICityBuilder::CanBuildOnIsland(int32 islandId, int32 guid)
{
    return m_Owner && m_Owner->IsIsland(islandId) && m_Owner->CanPayBuilding(islandId, guid);
}

namespace AICityBuild
{

// Size of the unturned footprint, from the guid's variation 0, so callers have to compare both
// orientations themselves. Without a variation it returns false and leaves width and depth as they
// were.
bool FootprintTiles(int32 guid, int32& width, int32& depth)
{
    CGUIDVariation* variation = GetGUIDVariation(guid, 0);
    if (!variation)
        return false;
    CAreaShape shape = variation->GetBuildBlockerRect();
    CFixedVector2 lower;
    CFixedVector2 upper;
    GetShapeBounds(shape, lower, upper);
    // The difference is taken before the shift, so a part of a tile is dropped once from the whole
    // size: -6144 to 6144 gives 12288 >> 12 = 3.
    width = static_cast<int32>((upper.m_x - lower.m_x) >> 12);
    depth = static_cast<int32>((upper.m_z - lower.m_z) >> 12);
    return true;
}

} // namespace AICityBuild
