// The city planner. Every search walks in a fixed order (cities by island
// id, zones in list order, AI points in stored order) and compares strictly,
// so the earlier candidate wins ties on every participant alike.

#include "Game/KIEngine/AIPlayerInterface/AICityPlaner.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPlayerInterface/AICityBuilderShared.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/AreaShape.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"

#include <algorithm>

using AICityBuild::Normalised;
using AICityBuild::Overlaps;

namespace
{

// One tile in world units. Rectangles and AI points are held in tiles, positions and distances in
// world units, so a tile value is multiplied by this before the two are compared.
constexpr int64 kTile = 4096;
// The first village centre stands farther than this from the trading post.
constexpr int64 kFirstCentreDistance = 25 * kTile;
// In tiles. CanPlaceAreaTest knows only certain widths, so another side would need its own case
// there, or no centre could be placed at all.
constexpr int32 kVillageCenterSide = 20;
constexpr int32 kCityCenterTiles = 30;
constexpr int32 kCategoryKontor = 1;
constexpr int32 kVillageCenterPoint = 1;

using AICityBuild::World;

int32 Width(const RECT& rect)
{
    return rect.right - rect.left;
}

CFixedVector3 CentreOf(const RECT& rect)
{
    // The halving is done in whole tiles, so an odd sum loses its half tile: edges 0 and 5 give
    // tile 2, not 2.5.
    return CFixedVector3(static_cast<int64>((rect.left + rect.right) / 2) * kTile, 0,
                         static_cast<int64>((rect.top + rect.bottom) / 2) * kTile);
}

CFixedVector3 TileCorner(int32 x, int32 y)
{
    return CFixedVector3(static_cast<int64>(x) * kTile, 0, static_cast<int64>(y) * kTile);
}

// The remainder's bonus of one axis; the remainder keeps the dividend's sign.
int32 AxisBonus(int32 offset)
{
    // The offset runs from an existing centre's middle to the left or top edge of a new 20-tile
    // square. At -10 both squares share an axis, and at 20 their middles are 30 tiles apart; both
    // give 600. An offset of 10 leaves 20 and gives 300, 0 leaves 10 and gives 100. An offset of
    // -20 leaves -10, which matches no case and gives 0.
    switch ((offset + 10) % 30) {
    case 0: return 600;
    case 20: return 300;
    case 10: return 100;
    default: return 0;
    }
}

// The tile rectangle of a footprint's bounds moved by an offset, both
// corners turned into tiles.
RECT BoundsToTiles(CAreaShape& shape, const CFixedVector2& offset)
{
    CFixedVector2 lower;
    CFixedVector2 upper;
    GetShapeBounds(shape, lower, upper);
    const POINT a = PositionToTile(CFixedVector2::Add(lower, offset));
    const POINT b = PositionToTile(CFixedVector2::Add(upper, offset));
    // Sorting the edges after the conversion gives Overlaps a rectangle with left below right and
    // top below bottom, whichever corner came out larger.
    return Normalised(RECT {a.x, a.y, b.x, b.y});
}

} // namespace

bool AICityZone::Serialize(CInOut& archive)
{
    archive.SerializeMemberRect("m_Rect", m_Rect);
    archive.SerializeBool("m_bHasVillageCenter", m_bHasVillageCenter);
    archive.SerializeBool("m_bIsInUse", m_bIsInUse);
    archive.SerializeInt("m_HID", m_HID);
    return true;
}

bool AICity::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_IslandID", m_IslandID);
    archive.SerializeBool("m_CityHasCentralPoint", m_CityHasCentralPoint);
    archive.SerializeMemberList("m_CityZone", m_CityZone);
    archive.SerializeInt("m_CurrentBuildIndex", m_CurrentBuildIndex);
    return true;
}

bool CAICityPlaner::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_MainIslandID", m_MainIslandID);
    archive.SerializeInt("m_OrientMainIsland", m_OrientMainIsland);
    if (archive.IsReading()) {
        // Reading replaces the plan, so cities from before the load must not survive beside the
        // loaded ones.
        m_CityMap.clear();
        archive.SerializeMapMember("m_CityMap", m_CityMap);
        // An entry without a city is not kept.
        for (auto entry = m_CityMap.begin(); entry != m_CityMap.end();)
            entry = entry->second ? std::next(entry) : m_CityMap.erase(entry);
    } else {
        archive.SerializeMapMember("m_CityMap", m_CityMap);
    }
    // When reading, the element may be absent, and m_NextVC then keeps its present value. When
    // writing, the first condition already holds and the element is always begun.
    if ((!archive.IsReading() || archive.HasElement("m_NextVC")) && archive.BeginElement("m_NextVC")) {
        m_NextVC.Serialize(archive);
        archive.EndElement("m_NextVC");
    }
    archive.SerializeBool("m_PlanedNextVC", m_PlanedNextVC);
    archive.SerializeInt("m_ProovedIndex", m_ProovedIndex);
    archive.SerializeInt64("m_CityCenterDistance", m_CityCenterDistance);
    archive.SerializeVector2Member("m_CityCenterPoint", m_CityCenterPoint);
    return true;
}

int32 CAICityPlaner::GetOwnerPlayerID() const
{
    return m_Owner ? m_Owner->GetPlayerID() : -1;
}

// The radius is in tiles and stays 0 when there is no world, so callers get a usable number in
// either case.
int32 CAICityPlaner::VillageCenterRadius(int32 islandId) const
{
    int32 radius = 0;
    if (CWorldManager* world = World())
        world->GetInfluenceRadius(kVillageCenterGUID, islandId, GetOwnerPlayerID(), radius);
    return radius;
}

// Never returns null: asking for an unknown island adds an empty city to the map. The map owns the
// city. Lookups that must not create one, such as GetZone and FindZoneAt, search the map
// themselves.
AICity* CAICityPlaner::FindCity(int32 islandId)
{
    std::unique_ptr<AICity>& city = m_CityMap[islandId];
    if (!city) {
        city = std::make_unique<AICity>();
        city->m_IslandID = islandId;
    }
    return city.get();
}

// Mode 0 does one step of zone growth, mode 1 plans a village centre, and mode 2 empties the
// city's zones and restarts the scan at its build index. Any other mode does nothing and reports
// true. The scan index and the planned centre exist once per planner, not once per city, so a step
// for one island moves them for the others too.
bool CAICityPlaner::PlanCity(int32 islandId, int32 mode)
{
    CWorldManager* world = World();
    if (!world || !world->GetIsland(islandId, false) || !world->GetIsland(islandId))
        return false;
    AICity* city = FindCity(islandId);
    switch (mode) {
    case 0: return PlanNextZone(city);
    case 1: return PlanNextVillageCenter(city);
    case 2:
        city->m_CityZone.clear();
        m_ProovedIndex = city->m_CurrentBuildIndex;
        m_PlanedNextVC = false;
        return true;
    default: return true;
    }
}

bool CAICityPlaner::IsInVillageCenterRange(const AICity* city, const RECT& rect)
{
    const CFixedVector3 position = CentreOf(rect);
    const int64 limit = static_cast<int64>(VillageCenterRadius(city->m_IslandID)) * kTile - Width(rect) / 4;
    // Every centre zone of the city counts, whether it is in use yet or not, so building zones can
    // be planned around a centre before it is built.
    for (const AICityZone& zone : city->m_CityZone) {
        if (!zone.m_bHasVillageCenter)
            continue;
        const int64 distance = FixedSqrt64(CFixedVector3::Subtract(position, CentreOf(zone.m_Rect)).LengthSquared());
        if (distance <= limit)
            return true;
    }
    return false;
}

bool CAICityPlaner::IntersectsCityZone(const AICity* city, const RECT& rect) const
{
    for (const AICityZone& zone : city->m_CityZone)
        if (Overlaps(zone.m_Rect, rect))
            return true;
    // The planned centre is not in the zone list yet, so it is tested separately. Without this,
    // building zones would grow over the place held for it.
    return m_PlanedNextVC && Overlaps(m_NextVC.m_Rect, rect);
}

bool CAICityPlaner::CanPlaceAreaTest(const RECT& rect) const
{
    int32 guid = 0;
    // The width alone picks the test object; the height is not looked at, so callers must pass
    // squares. A width other than 5, 10, 20 or 40 counts as not placeable.
    switch (Width(rect)) {
    case 5: guid = kAreaTestGUIDs[0]; break;
    case 10: guid = kAreaTestGUIDs[1]; break;
    case 20: guid = kAreaTestGUIDs[2]; break;
    case 40: guid = kAreaTestGUIDs[3]; break;
    default: return false;
    }
    CWorldManager* world = World();
    if (!world)
        return false;
    // Multiplying before halving keeps the half tile that CentreOf drops: edges 0 and 5 give
    // 10240, which is 2.5 tiles, so a 5-tile test object sits exactly on its square.
    const CFixedVector3 position((static_cast<int64>(rect.left + rect.right) * kTile) / 2, 0,
                                 (static_cast<int64>(rect.top + rect.bottom) * kTile) / 2);
    CObjectPlacement request(GetOwnerPlayerID(), position, 0, guid, 0, true, false);
    request.m_CheckLand = true;
    request.m_CheckBlockedTiles = true;
    request.m_CheckObjects = true;
    return world->CanPlaceObject(request);
}

// The list checks come first and the world's placement test last, as it is the expensive one.
// Village centres pass checkRange as false, since they may lie outside the reach of the existing
// centres.
bool CAICityPlaner::CanPlaceZone(const AICity* city, const RECT& rect, bool checkRange)
{
    if (!city || (checkRange && !IsInVillageCenterRange(city, rect)) || IntersectsCityZone(city, rect))
        return false;
    return CanPlaceAreaTest(rect);
}

// Distance here is the sum of both axis distances in tiles, not the straight line. Without any
// centre the result is -1 and the centre argument is left untouched.
int32 CAICityPlaner::GetNearestVillageCenter(const AICity* city, int32 x, int32 y, POINT& centre) const
{
    int32 best = -1;
    for (const AICityZone& zone : city->m_CityZone) {
        if (!zone.m_bHasVillageCenter)
            continue;
        const POINT c {(zone.m_Rect.left + zone.m_Rect.right) / 2, (zone.m_Rect.top + zone.m_Rect.bottom) / 2};
        const int32 distance = std::abs(x - c.x) + std::abs(y - c.y);
        if (best < 0 || distance < best) {
            best = distance;
            centre = c;
        }
    }
    return best;
}

// The first centre goes straight into the zone list, because PlanNextZone needs a zone to grow
// from. Each later centre is only kept in m_NextVC, where it blocks its area until PlanNextZone
// appends it.
bool CAICityPlaner::PlanNextVillageCenter(AICity* city)
{
    CWorldManager* world = World();
    CIslandRecord* record = world && city ? world->GetIsland(city->m_IslandID, false) : nullptr;
    CIsland* island = record ? world->GetIsland(city->m_IslandID) : nullptr;
    if (!island)
        return false;
    const bool hasCentre = std::any_of(city->m_CityZone.begin(), city->m_CityZone.end(),
                                       [](const AICityZone& zone) { return zone.m_bHasVillageCenter; });
    if (!hasCentre) {
        std::vector<int32> posts;
        island->ForEachObject(kCategoryKontor, GetOwnerPlayerID(), [&](int32 hid) { posts.push_back(hid); });
        CHandle* post = posts.empty() ? nullptr : GetHandleByHID(posts.front(), world);
        if (!post)
            return false;
        bool found = false;
        int64 bestDistance = 0;
        POINT best {0, 0};
        for (const CIslandAIPoint& point : record->AIPoints) {
            if (point.m_AIPointID != kVillageCenterPoint)
                continue;
            const CFixedVector3 at = TileCorner(point.m_RasterPosition.x, point.m_RasterPosition.y);
            const int64 distance = FixedSqrt64(CFixedVector3::Subtract(post->m_Position, at).LengthSquared());
            // The nearest point beyond the minimum distance wins. Points closer to the trading
            // post than that are passed over, however well they would suit.
            if (distance > kFirstCentreDistance && (!found || distance < bestDistance)) {
                found = true;
                bestDistance = distance;
                best = point.m_RasterPosition;
            }
        }
        // Having no suitable AI point is reported as true although no zone was added; false is
        // kept for a missing island or post and for a blocked square.
        if (!found)
            return true;
        const int32 half = kVillageCenterSide / 2;
        const RECT rect {best.x - half, best.y - half, best.x + half, best.y + half};
        if (!CanPlaceZone(city, rect, false))
            return false;
        AICityZone zone;
        zone.m_Rect = rect;
        zone.m_bHasVillageCenter = true;
        city->m_CityZone.push_back(zone);
        return true;
    }

    const int32 half = VillageCenterRadius(city->m_IslandID) / 2;
    int32 best = 0;
    RECT bestRect {0, 0, 0, 0};
    for (const CIslandAIPoint& point : record->AIPoints) {
        if (point.m_AIPointID != kVillageCenterPoint)
            continue;
        const int32 px = point.m_RasterPosition.x;
        const int32 py = point.m_RasterPosition.y;
        POINT centre {0, 0};
        const int32 distance = GetNearestVillageCenter(city, px, py, centre);
        // Points too close to an existing centre are dropped. The limit is half the influence
        // radius, compared with the summed axis distance.
        if (distance < half)
            continue;
        // Each tile nearer to an existing centre is worth 10 points, and alignment adds at most
        // 600 per axis. At distance 50 the base is 209500, and full alignment raises it to 210700,
        // as much as being 120 tiles nearer.
        const int32 base = (21000 - distance) * 10;
        // The candidates lie on a 5-tile grid counted from the nearest centre, so that the offsets
        // AxisBonus rewards can be hit exactly. With the centre at 100 and the point at 137, x0 is
        // 100 + 35 - 20 = 115, and the tries run 115, 120, 125, 130, 135; 120 is offset 20 and
        // earns 600.
        const int32 x0 = centre.x + ((px - centre.x) / 5) * 5 - 20;
        const int32 y0 = centre.y + ((py - centre.y) / 5) * 5 - 20;
        for (int32 x = x0; x <= x0 + 20; x += 5)
            for (int32 y = y0; y <= y0 + 20; y += 5) {
                const int32 score = base + AxisBonus(x - centre.x) + AxisBonus(y - centre.y);
                // The score first: the placement check is the costly part.
                const RECT rect {x, y, x + kVillageCenterSide, y + kVillageCenterSide};
                if (score > best && CanPlaceZone(city, rect, false)) {
                    best = score;
                    bestRect = rect;
                }
            }
    }
    // Still 0 when no candidate could be placed. m_NextVC and its flag are then left as they were.
    if (best <= 0)
        return false;
    m_NextVC.m_Rect = bestRect;
    m_NextVC.m_bHasVillageCenter = true;
    m_PlanedNextVC = true;
    return true;
}

// Does one small step per call: it adds one zone, moves the scan on, or appends the planned
// centre. True means that calling again may achieve more, not that a zone was added. False means
// the scan is at its end with no centre planned, or that there is nothing to scan.
bool CAICityPlaner::PlanNextZone(AICity* city)
{
    if (!city)
        return false;
    std::vector<AICityZone>& zones = city->m_CityZone;
    const auto count = [&zones] { return static_cast<int32>(zones.size()); };
    if (m_ProovedIndex >= count()) {
        if (!m_PlanedNextVC)
            return false;
        // The planned centre joins the list without a building, since RemoveZonesNearBuilding
        // demolishes whatever a positive HID names.
        m_NextVC.m_HID = -1;
        zones.push_back(m_NextVC);
        m_PlanedNextVC = false;
        // Runs after the push and after clearing the flag, so the appended centre counts for
        // distance and overlap as an ordinary zone. If no further centre is found, the flag stays
        // false and the scan can end.
        PlanNextVillageCenter(city);
        return true;
    }
    // RemoveZonesNearBuilding leaves -1 when it has dropped every zone; the check keeps that from
    // being used as an index.
    if (m_ProovedIndex < 0)
        return false;
    // A copy, not a reference: the push_back further down may move the list's storage.
    RECT s = zones[static_cast<size_t>(m_ProovedIndex)].m_Rect;
    // The first pass takes the same zone again: after skipping small zones
    // the index stands one past the zone examined.
    while (Width(s) <= 10 && m_ProovedIndex < count()) {
        s = zones[static_cast<size_t>(m_ProovedIndex)].m_Rect;
        ++m_ProovedIndex;
    }
    // Still true, because the next call enters the branch at the top, which appends the planned
    // centre or reports the end.
    if (m_ProovedIndex >= count())
        return true;
    const int32 height = s.bottom - s.top;
    const int32 width = Width(s);
    // Tries squares of 40, 20 and 10 tiles, the largest first on all four sides, so a small zone
    // is taken only where no larger one fits.
    for (int32 a = 40; a > 9; a /= 2) {
        struct SSide {
            POINT m_Start;
            int32 m_Length;
            POINT m_Step;
        };
        // Right, below, left, above. Each square shares an edge with the zone without overlapping
        // it. For a zone from (100, 100) to (120, 120) and a = 20 they start at (120, 100), (100,
        // 120), (80, 100) and (100, 80).
        const SSide sides[4] = {{{s.right, s.top}, height, {0, 1}},
                                {{s.left, s.bottom}, width, {1, 0}},
                                {{s.left - a, s.top}, height, {0, 1}},
                                {{s.left, s.top - a}, width, {1, 0}}};
        for (const SSide& side : sides)
            for (int32 f = 0; f < side.m_Length; f += a) {
                const int32 x = side.m_Start.x + f * side.m_Step.x;
                const int32 y = side.m_Start.y + f * side.m_Step.y;
                const RECT q {x, y, x + a, y + a};
                if (!IsInVillageCenterRange(city, q) || IntersectsCityZone(city, q) || !CanPlaceAreaTest(q))
                    continue;
                AICityZone zone;
                zone.m_Rect = q;
                // The index is not moved here, so the next call goes on from the same index. Zone
                // pointers handed out earlier may dangle after this.
                zones.push_back(zone);
                return true;
            }
    }
    // Reached only when no size fits on any side, so this zone is finished.
    ++m_ProovedIndex;
    return true;
}

// Returns the first unused zone, or the first unused centre if only centres are wanted. The
// pointer leads into the zone list and holds only until zones are added or removed. When null is
// returned, nothing is marked and index is not written.
AICityZone* CAICityPlaner::FindFreeZone(int32 islandId, bool villageCentreOnly, bool markInUse, int32* index)
{
    AICity* city = FindCity(islandId);
    AICityZone* found = nullptr;
    int32 at = 0;
    for (AICityZone& zone : city->m_CityZone) {
        if (villageCentreOnly ? zone.m_bHasVillageCenter && !zone.m_bIsInUse : !zone.m_bIsInUse) {
            // No building zone is handed out past an unbuilt village centre.
            if (!villageCentreOnly && zone.m_bHasVillageCenter)
                return nullptr;
            found = &zone;
            break;
        }
        ++at;
    }
    if (!found)
        return nullptr;
    if (markInUse)
        found->m_bIsInUse = true;
    if (index)
        *index = at;
    return found;
}

// When this is true, FindFreeZone gives no building zone on the main island until that centre is
// marked in use.
bool CAICityPlaner::IsNextFreeZoneVillageCenter()
{
    for (const AICityZone& zone : FindCity(m_MainIslandID)->m_CityZone)
        if (!zone.m_bIsInUse)
            return zone.m_bHasVillageCenter;
    return false;
}

int32 CAICityPlaner::GetFirstFreeZoneIndex(int32 islandId)
{
    const std::vector<AICityZone>& zones = FindCity(islandId)->m_CityZone;
    const auto free = std::find_if(zones.begin(), zones.end(), [](const AICityZone& zone) { return !zone.m_bIsInUse; });
    // With no free zone this is the number of zones, for which GetZone returns null.
    return static_cast<int32>(free - zones.begin());
}

AICityZone* CAICityPlaner::GetZone(int32 islandId, int32 index)
{
    const auto city = m_CityMap.find(islandId);
    if (city == m_CityMap.end() || !city->second || index < 0 ||
        index >= static_cast<int32>(city->second->m_CityZone.size()))
        return nullptr;
    return &city->second->m_CityZone[static_cast<size_t>(index)];
}

AICityZone* CAICityPlaner::FindZoneAt(int32 islandId, int32 x, int32 y)
{
    const auto city = m_CityMap.find(islandId);
    if (city == m_CityMap.end() || !city->second)
        return nullptr;
    // All four edges are included, unlike in Overlaps. A tile on an edge shared by two zones
    // therefore belongs to the one earlier in the list.
    for (AICityZone& zone : city->second->m_CityZone)
        if (zone.m_Rect.left <= x && x <= zone.m_Rect.right && zone.m_Rect.top <= y && y <= zone.m_Rect.bottom)
            return &zone;
    return nullptr;
}

// Looks through the cities of all islands, and only at zones in use; merely planned zones do not
// count.
bool CAICityPlaner::IsTileRectInUsedZone(RECT rect) const
{
    for (const auto& entry : m_CityMap)
        if (entry.second)
            for (const AICityZone& zone : entry.second->m_CityZone)
                if (zone.m_bIsInUse && Overlaps(zone.m_Rect, rect))
                    return true;
    return false;
}

bool CAICityPlaner::IsFootprintInCityZone(int32 guid, const CFixedVector2& position)
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    CPropertyDataContainer* asset = assets ? assets->FindByGUID(guid) : nullptr;
    CGUIDVariation* variation = asset && asset->GetBlocking() ? GetGUIDVariation(guid, 0) : nullptr;
    if (!variation)
        return false;
    // The blocker of variation 0 is only moved to the position; no direction enters, so the answer
    // is for the unturned footprint.
    CAreaShape shape = variation->GetBuildBlockerRect();
    return IsTileRectInUsedZone(BoundsToTiles(shape, position));
}

bool CAICityPlaner::IsObjectInCityZone(int32 hid)
{
    CWorldManager* world = World();
    if (hid == -1 || hid == 0 || !world)
        return false;
    CBaseObject* object = world->FindObject(hid);
    // Must come before the cast below, which treats the object as a CHandle.
    if (!object || object->IsEngineObject())
        return false;
    auto* blocking = static_cast<CPropertyBlocking*>(static_cast<CHandle*>(object)->GetProperty(PROPERTYTYPE_BLOCKING));
    if (!blocking)
        return false;
    // The placed object's own shape is used with a zero offset, where the footprint test above has
    // to add the position.
    return IsTileRectInUsedZone(BoundsToTiles(blocking->GetShape(), CFixedVector2()));
}

// Fixes the city's middle once, halfway between the first two centres in use in list order.
// Centres at tiles 100 and 140 on one axis give 120. Once the distance is set, later calls return
// at once, so further centres do not shift the point.
void CAICityPlaner::ComputeCityCenter(int32 islandId)
{
    if (m_CityCenterDistance > 1)
        return;
    std::vector<CFixedVector3> centres;
    for (const AICityZone& zone : FindCity(islandId)->m_CityZone)
        if (zone.m_bHasVillageCenter && zone.m_bIsInUse)
            centres.push_back(CentreOf(zone.m_Rect));
    if (centres.size() < 2)
        return;
    m_CityCenterDistance = static_cast<int64>(kCityCenterTiles) * kTile;
    m_CityCenterPoint = CFixedVector2((centres[0].m_x + centres[1].m_x) / 2, (centres[0].m_z + centres[1].m_z) / 2);
}

int32 CAICityPlaner::GetOrientMainIsland()
{
    // A stored island of 0 or above takes precedence. The search result below is not stored, so it
    // is made anew on each call, and 0 stands for none found.
    if (m_OrientMainIsland >= 0)
        return m_OrientMainIsland;
    // Every island of the map counts, not only those the plan has cities on.
    CWorldManager* world = World();
    if (!world)
        return 0;
    for (const auto& entry : world->GetIslands()) {
        const CIslandRecord* record = world->GetIsland(entry.first, false);
        if (record && record->Clime == 1)
            return entry.first;
    }
    return 0;
}

// Cuts the zone list at the first unused zone that has a corner inside the building's influence
// radius. Everything from there to the end goes, zones in use included, while the zones before it
// keep their indices.
void CAICityPlaner::RemoveZonesNearBuilding(int32 islandId, CHandle* building)
{
    CWorldManager* world = World();
    if (!building || !world)
        return;
    int32 radius = 0;
    world->GetInfluenceRadius(building->m_GUID, building->GetIslandID(), building->m_PlayerID, radius);
    const int64 reach = static_cast<int64>(radius) * kTile;
    AICity* city = FindCity(islandId);
    std::vector<AICityZone>& zones = city->m_CityZone;
    const CFixedVector2 at(building->m_Position.m_x, building->m_Position.m_z);
    size_t cut = zones.size();
    for (size_t index = 0; index < zones.size() && cut == zones.size(); ++index) {
        const RECT& r = zones[index].m_Rect;
        if (zones[index].m_bIsInUse)
            continue;
        const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
        for (const POINT& corner : corners) {
            const CFixedVector2 world2(static_cast<int64>(corner.x) * kTile, static_cast<int64>(corner.y) * kTile);
            if (CFixedVector2::Subtract(at, world2).Length() < reach) {
                cut = index;
                break;
            }
        }
    }
    if (cut == zones.size())
        return;
    for (size_t index = cut; index < zones.size(); ++index) {
        // Runs before the erase, while the HIDs of the dropped zones can still be read. Without an
        // owner nothing is demolished, but the zones are dropped all the same.
        if (zones[index].m_HID <= 0 || !m_Owner)
            continue;
        // A recorded building of a dropped zone goes with it.
        if (CHandle* object = GetHandleByHID(zones[index].m_HID, world))
            m_Owner->DemolishObject(object);
    }
    zones.erase(zones.begin() + static_cast<std::ptrdiff_t>(cut), zones.end());
    const int32 count = static_cast<int32>(zones.size());
    // The scan index may point into the part just removed, so it is pulled back to the last zone
    // that remains.
    if (m_ProovedIndex >= count)
        m_ProovedIndex = count - 1;
    m_PlanedNextVC = true;
}
