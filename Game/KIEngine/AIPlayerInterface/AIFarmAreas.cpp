// The farm areas: where a new area goes, which child of its pattern tree the
// next build takes, and the farm and production builds that fill the
// reservations of that child. Lists of areas keep the areas' own order.

#include "Game/KIEngine/AIPlayerInterface/AIFarmBuilder.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFarmBuilderShared.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/AreaShape.h"

#include <algorithm>
#include <cstdlib>

using namespace AIFarm;

namespace
{

// Values of m_AIPointID. CreateFarmArea turns to the spare kind on an island only after no site of
// the first kind worked.
constexpr int32 kSiteKind = 2;
constexpr int32 kSpareSiteKind = 5;
// Values of m_ChildType: BuildProduction1P asks for the first, BuildProduction2x1 for the second
// and BuildFarmInArea for the third.
constexpr int32 kChildProduction = 2;
constexpr int32 kChildChain = 3;
constexpr int32 kChildFarm = 4;
// Values of m_Type, for pattern elements as well as for the reservations made from them.
constexpr int32 kElementFarm = 1;
constexpr int32 kElementProduction = 2;
// Width in the pattern's own units. FitsPatternChild compares for equality, so a farm element of
// any other width counts as small.
constexpr int32 kBigFarmWidth = 12;

// The product of the GUID; false without one (0 is "NoProduct").
bool ProductOf(int32 guid, int32& product)
{
    const CPropertyDataContainer* asset = Asset(guid);
    const CPropertyDataWareProduction* production = asset ? asset->GetWareProduction() : nullptr;
    // The product is written in both cases, so after a false return the caller holds 0.
    product = production ? production->GetProduct() : 0;
    return product != 0;
}

// HIDs without an object are left out, so the result can be shorter than the input and its indices
// do not match the HIDs.
std::vector<CFixedVector3> Positions(const std::vector<int32>& hids)
{
    std::vector<CFixedVector3> positions;
    for (const int32 hid : hids)
        if (const CHandle* object = GameObject(hid))
            positions.push_back(object->m_Position);
    return positions;
}

std::vector<int32> Objects(const CIsland& island, int32 category, int32 player)
{
    std::vector<int32> hids;
    island.ForEachObject(category, player, [&](int32 hid) { hids.push_back(hid); });
    return hids;
}

// The island's balance record, when the resource manager keeps one.
const CAIDeadList* BalanceOf(CAIComputer& owner, int32 islandId)
{
    // Uses find, so that asking about an island does not create an empty record. Callers treat
    // null as "no figures", which differs from a balance of 0.
    const auto& map = owner.m_RessourcenManager.m_DeadListMap;
    const auto found = map.find(islandId);
    return found == map.end() ? nullptr : &found->second;
}

RECT ElementRect(const CAIFarmPositions& area, const CAIPatternElement& element)
{
    // The element's rect is relative to the pattern; the area's origin places it in the world.
    const RECT& r = element.m_Rect;
    return CAIPatternBuilder::GetElementWorldRect(area.m_Pattern, area.m_loc, r.left, r.top, r.right, r.bottom);
}

} // namespace

void CAIFarmPositions::SetDefaultFarmPattern()
{
    CWorldManager* world = World();
    const CAIPatternManager* patterns = world ? world->GetAIPatternManager() : nullptr;
    if (!patterns)
        return;
    // The loop runs on after a match, so the last pattern of type 1 is taken. Without one the area
    // keeps its pattern and node.
    CAIPattern* found = nullptr;
    for (const auto& pattern : patterns->GetPatterns())
        if (pattern && pattern->m_Type == 1)
            found = pattern.get();
    if (!found)
        return;
    m_Pattern = found;
    // Building starts at the root; FindNextPatternChild then looks among the children of this
    // node, and the build methods move it down.
    m_CurrentNode = found->m_MainPattern;
}

std::vector<CAIPatternNode*> CAIFarmPositions::GetNodeChain() const
{
    // Runs from the current node up to the root, so it covers the branch taken and not its
    // siblings. Without a current node it is empty.
    std::vector<CAIPatternNode*> chain;
    for (CAIPatternNode* node = m_CurrentNode; node; node = node->m_Parent)
        chain.push_back(node);
    return chain;
}

// Tries the islands in order and on each the best rated site first, and stops at the first site
// where the pattern's main node could be built. False means that no island offered one.
bool CAIFarmBuilder::CreateFarmArea(int32 fertilityValue, int32 islandId, int32 buildingGuid, CKIModule* module)
{
    (void)module;
    CWorldManager* world = World();
    if (!m_Owner || !world)
        return false;
    const int32 player = m_Owner->GetPlayerID();
    if (player < 0 || player > 29)
        return false;
    // Values 0 to 2 are tested by climate, higher ones by fertility: 1 needs a Clime of 0, 5 needs
    // HasFertility(5), and -1 needs neither. Buildings in m_IgnoreClime skip the climate test.
    bool climateTest = fertilityValue >= 0 && fertilityValue <= 2 && !Contains(m_IgnoreClime, buildingGuid);
    const int32 fertility = fertilityValue == -1 ? 0 : fertilityValue;
    if (fertilityValue == -1)
        climateTest = false;
    std::vector<int32> islands;
    // An ID of 0 still names one island; only a negative ID opens the search to the colonized
    // islands, in their stored order.
    if (islandId >= 0)
        islands.push_back(islandId);
    else
        islands = m_Owner->m_ColonizedIslandOrder;
    for (const int32 id : islands) {
        CIslandRecord* record = IslandRecord(id);
        CIsland* island = world->GetIsland(id);
        if (!record || !island || island->CountObjects(player) == 0)
            continue;
        // Automatic building skips both the fertility and the climate test.
        if (!m_Owner->m_IsAutomaticBuild &&
            ((fertility > 2 && !record->HasFertility(fertility)) || (climateTest && record->Clime != 0)))
            continue;
        // Its position stands in for the marketplaces in the rating below when the player has none
        // on the island.
        const CHandle* warehouse = GameObject(island->GetWarehouseHID(player));
        if (!warehouse)
            continue;
        // Warehouses and market houses share one list because a site has to keep the same distance
        // from both.
        std::vector<int32> warehouses = Objects(*island, CIsland::CATEGORY_KONTOR, -1);
        for (const int32 hid : Objects(*island, CIsland::CATEGORY_MARKETHOUSE, -1))
            warehouses.push_back(hid);
        const std::vector<CFixedVector3> a = Positions(warehouses);
        const std::vector<CFixedVector3> b = Positions(Objects(*island, CIsland::CATEGORY_MARKETPLACE, player));
        const int32 r34000 = InfluenceRadius(kVillageCenterGUID, id, player);
        for (const int32 kind : {kSiteKind, kSpareSiteKind}) {
            // Each round of the loop below returns, drops one more site or finds none left, so it
            // ends after at most one round per point.
            std::vector<bool> dropped(record->AIPoints.size(), false);
            while (true) {
                bool found = false;
                int32 best = 0;
                size_t bestIndex = 0;
                for (size_t i = 0; i < record->AIPoints.size(); ++i) {
                    const CIslandAIPoint& point = record->AIPoints[i];
                    if (point.m_AIPointID != kind || dropped[i])
                        continue;
                    const CFixedVector3 at = Ground(point.m_RasterPosition.x * kTile, point.m_RasterPosition.y * kTile);
                    bool drop = false;
                    // Probes four corners 6 tiles off the site. For a site at tile (100, 50) these
                    // are (94, 44), (94, 56), (106, 44) and (106, 56); a single one owned by
                    // another player drops the site, while -1 is accepted.
                    for (const int32 sx : {-6, 6})
                        for (const int32 sz : {-6, 6}) {
                            const int32 owner =
                                world->GetTerritoryOwner(Ground(at.m_x + sx * kTile, at.m_z + sz * kTile), 0, 0, 0);
                            if (owner != player && owner != -1)
                                drop = true;
                        }
                    // Both distances must be too small: 19 tiles in x and 14 in z drop the site,
                    // 20 tiles in x keep it whatever z is.
                    for (const CFixedVector3& other : a)
                        if (std::llabs(other.m_x - at.m_x) < 20 * kTile && std::llabs(other.m_z - at.m_z) < 15 * kTile)
                            drop = true;
                    // Keeps the village centre's radius plus 8 tiles free around the player's
                    // marketplaces; a radius of 30 drops sites nearer than 38 tiles.
                    for (const CFixedVector3& place : b)
                        if (GroundDistance(place, at) < (8 + static_cast<int64>(r34000)) * kTile)
                            drop = true;
                    if (drop) {
                        dropped[i] = true;
                        continue;
                    }
                    // Distance in whole tiles to the nearest marketplace, or to the warehouse if
                    // there is none; -1 marks that nothing was measured yet.
                    int64 d = -1;
                    for (const CFixedVector3& place : b.empty() ? std::vector<CFixedVector3> {warehouse->m_Position} : b) {
                        const int64 tiles = GroundDistance(place, at) / kTile;
                        if (d < 0 || tiles < d)
                            d = tiles;
                    }
                    // Only the z distance counts here, so the rating favours sites level with a
                    // warehouse or market house.
                    int64 c = -1;
                    for (const CFixedVector3& other : a) {
                        const int64 tiles = std::llabs(other.m_z - at.m_z) / kTile;
                        if (c < 0 || tiles < c)
                            c = tiles;
                    }
                    // Without any warehouse the z term gives its most.
                    const int64 zTerm = c < 0 ? 10 : std::min<int64>(c - 16, 10);
                    // Higher is better. Distance costs 10 points per full 8 tiles, so 40 and 47
                    // tiles rate alike. With d = 40 and c = 20 the z term is 4 and the rating
                    // 999999 - 50 - 4 = 999945. A c below 16 makes the term negative and raises
                    // the rating; above 26 it stays at 10.
                    const int32 rating = static_cast<int32>(999999 - (std::max<int64>(d, 0) / 8) * 10 - zTerm);
                    // Strictly greater, so among equal ratings the first point of the record wins.
                    if (!found || rating > best) {
                        found = true;
                        best = rating;
                        bestIndex = i;
                    }
                }
                if (!found)
                    break;
                const CIslandAIPoint& point = record->AIPoints[bestIndex];
                const CFixedVector3 origin = Ground(point.m_RasterPosition.x * kTile, point.m_RasterPosition.y * kTile);
                CAIFarmPositions area(origin, id);
                area.SetDefaultFarmPattern();
                m_FarmAreas.push_back(area);
                const CAIPattern* pattern = area.m_Pattern;
                const CAIPatternNode* main = pattern ? pattern->m_MainPattern : nullptr;
                if (m_Owner->m_PatternBuilder.BuildPattern(id, pattern, main, origin) != -1)
                    return true;
                // The pattern could not be built here, so the site is taken out and the next round
                // picks the next best one.
                dropped[bestIndex] = true;
            }
        }
    }
    return false;
}

// Puts an area at a given point without the site tests and rating of CreateFarmArea. The return
// value comes from the query alone and not from BuildPattern: 0 means that no such object is near.
int32 CAIFarmBuilder::CreateFarmAreaAt(int64 x, int64 z, int32 islandId)
{
    CWorldManager* world = World();
    if (!m_Owner || !world)
        return 0;
    const CFixedVector3 origin = Ground(x, z);
    CAIFarmPositions area(origin, islandId);
    area.SetDefaultFarmPattern();
    m_FarmAreas.push_back(area);
    const CAIPattern* pattern = area.m_Pattern;
    m_Owner->m_PatternBuilder.BuildPattern(islandId, pattern, pattern ? pattern->m_MainPattern : nullptr, origin);
    // The player's first warehouse-group object within 7 tiles.
    const std::vector<int32> near = QueryOwn(m_Owner->GetPlayerID(), MATCH_CIRCLE | MATCH_HAS_GROUP, 32, origin, 7 * kTile);
    return near.empty() ? 0 : near.front();
}

// Takes world units, not tiles, and tests the four corners of the rect against the elements of
// each area on the same island.
bool CAIFarmBuilder::OverlapsFarmArea(int32 x1, int32 z1, int32 x2, int32 z2)
{
    CWorldManager* world = World();
    if (!world)
        return false;
    // Widened to 64 bits before adding, so the sum of two large coordinates cannot overflow. The
    // centre decides which island the rect belongs to.
    const int64 cx = (static_cast<int64>(x1) + x2) / 2;
    const int64 cz = (static_cast<int64>(z1) + z2) / 2;
    const int32 islandId = world->GetIslandIDAtPosition(Ground(cx, cz));
    const POINT corners[4] = {{x1, z1}, {x2, z1}, {x1, z2}, {x2, z2}};
    for (const CAIFarmPositions& area : m_FarmAreas) {
        if (area.m_IslandID != islandId)
            continue;
        for (const CAIPatternNode* node : area.GetNodeChain())
            for (const CAIPatternElement& element : node->m_Elements) {
                RECT r = ElementRect(area, element);
                // Shrinks the element by a tile on each side, so neighbours that touch or overlap
                // by a single tile do not collide. An element from tile 10 to 20 blocks from 11 up
                // to, but not including, 19.
                r.left += static_cast<LONG>(kTile);
                r.top += static_cast<LONG>(kTile);
                r.right -= static_cast<LONG>(kTile);
                r.bottom -= static_cast<LONG>(kTile);
                for (const POINT& corner : corners)
                    if (r.left <= corner.x && corner.x < r.right && r.top <= corner.y && corner.y < r.bottom)
                        return true;
            }
    }
    return false;
}

// All elements of the child must pass all tests, and the first failure refuses the child. Nothing
// is built or changed here, so callers can try one child after another.
bool CAIFarmBuilder::FitsPatternChild(const CAIFarmPositions& area, const CAIPatternNode* child,
                                      const std::vector<CFixedVector3>& targets, bool bigFarm, int32 childType)
{
    CWorldManager* world = World();
    if (!world || !child || !m_Owner)
        return false;
    // The area's m_ID is the pattern ID stored by the last farm or production build. If it is
    // listed as a problem, the area takes no more children of these two types; chain children are
    // not held back.
    if ((childType == kChildProduction || childType == kChildFarm) &&
        Contains(m_Owner->m_PatternBuilder.m_ProblemPatterns, area.m_ID))
        return false;
    const int32 player = m_Owner->GetPlayerID();
    // Two tiles more than the village centre's radius: with a radius of 30, an element whose
    // centre is nearer than 32 tiles to a target is refused.
    const int64 keep = (static_cast<int64>(InfluenceRadius(kVillageCenterGUID, area.m_IslandID, player)) + 2) * kTile;
    for (const CAIPatternElement& element : child->m_Elements) {
        const RECT rect = ElementRect(area, element);
        const CFixedVector3 centre = Ground((static_cast<int64>(rect.left) + rect.right) / 2,
                                            (static_cast<int64>(rect.top) + rect.bottom) / 2);
        for (const CFixedVector3& target : targets)
            if (GroundDistance(target, centre) < keep)
                return false;
        // Big farms take only elements 12 wide and small farms only others. The production
        // builders pass false, so a chain with a wide farm element does not fit.
        if (element.m_Type == kElementFarm) {
            const bool wide = element.m_Rect.right - element.m_Rect.left == kBigFarmWidth;
            if (bigFarm != wide)
                return false;
        }
        // The corners lie one unit inside the rect and follow its outline in turn; another order
        // would make the polygon cross itself.
        const std::vector<CFixedVector2> points = {
            CFixedVector2(rect.left + 1, rect.top + 1), CFixedVector2(rect.left + 1, rect.bottom - 1),
            CFixedVector2(rect.right - 1, rect.bottom - 1), CFixedVector2(rect.right - 1, rect.top + 1)};
        CAreaShape shape;
        shape.SetPolygon(points);
        shape.UpdateBounds();
        CObjectPlacement request(shape, 0, player, 0, -1);
        if (!world->CanPlaceObject(request))
            return false;
        // The shift by 12 turns world units into tiles, 40960 into 10, because the city zones are
        // compared in tiles. The overlap test below gets the unshifted rect.
        const RECT tiles {rect.left >> 12, rect.top >> 12, rect.right >> 12, rect.bottom >> 12};
        if (m_Owner->m_CityBuilder.IntersectsPatternZone(tiles))
            return false;
        if (OverlapsFarmArea(rect.left, rect.top, rect.right, rect.bottom))
            return false;
    }
    return true;
}

// Returns the first child of the wanted type that fits, in list order. fromAlternatives tells the
// caller whether the area's current node may move to that child, so it must be read along with the
// result.
CAIPatternNode* CAIFarmBuilder::FindNextPatternChild(CAIFarmPositions& area, int32 childType, bool bigFarm,
                                                    bool& fromAlternatives)
{
    fromAlternatives = false;
    if (!m_Owner)
        return nullptr;
    std::vector<CFixedVector3> targets;
    CWorldManager* world = World();
    if (CIsland* island = world ? world->GetIsland(area.m_IslandID) : nullptr)
        targets = Positions(Objects(*island, CIsland::CATEGORY_MARKETPLACE, m_Owner->GetPlayerID()));
    CAICityPlaner& planer = m_Owner->m_CityPlaner;
    // The zone planned for the next village centre counts like an existing marketplace, so farms
    // do not take up its surroundings.
    if (planer.IsNextFreeZoneVillageCenter())
        if (const AICityZone* zone = planer.FindFreeZone(planer.m_MainIslandID, false, false)) {
            // The zone is in tiles. Multiplying before halving keeps half tiles: edges at 10 and
            // 21 give a centre at 15.5 tiles.
            const RECT& r = zone->m_Rect;
            targets.push_back(Ground((static_cast<int64>(r.left) + r.right) * kTile / 2,
                                     (static_cast<int64>(r.top) + r.bottom) * kTile / 2));
        }
    // The area's alternatives come before the children of the current node.
    for (CAIPatternNode* node : area.m_AlternativePatternChilds)
        if (node && node->m_ChildType == childType && FitsPatternChild(area, node, targets, bigFarm, childType)) {
            fromAlternatives = true;
            return node;
        }
    if (!area.m_CurrentNode)
        return nullptr;
    for (CAIPatternNode* node : area.m_CurrentNode->m_Childs)
        if (node && node->m_ChildType == childType && FitsPatternChild(area, node, targets, bigFarm, childType))
            return node;
    return nullptr;
}

// Offset in tiles by the size of the farm's field. Sizes other than 3x4, 4x3 and 4x4 are not
// shifted.
POINT CAIFarmBuilder::GetFarmOffset(int32 w, int32 h, int32 streetDirection, bool near)
{
    if ((w == 3 && h == 4) || (w == 4 && h == 3))
        return POINT {near ? -1 : 0, 0};
    if (w == 4 && h == 4) {
        POINT offset {0, 0};
        switch (streetDirection) {
        case 0: offset = {-1, 0}; break;
        case 90: offset = {0, -1}; break;
        case 180: offset = {1, 0}; break;
        case 270: offset = {0, 1}; break;
        default: break;
        }
        // Moves one tile to the left only if the street direction left x alone: 90 with near gives
        // {-1, -1}, while 180 stays at {1, 0}.
        if (near && offset.x == 0)
            offset.x = -1;
        return offset;
    }
    return POINT {0, 0};
}

POINT CAIFarmBuilder::GetFarmOffset(int32 farmGuid, const CAIAreaReservation& reservation,
                                    const CAIFarmPositions& area) const
{
    const CPropertyDataContainer* asset = Asset(farmGuid);
    const CPropertyDataFarm* farm = asset ? asset->GetFarm() : nullptr;
    // The offset depends on the field's footprint, so a farm without a field variation gets none.
    const CGUIDVariation* variation = farm ? GetGUIDVariation(farm->GetFarmFieldGUID(), 0) : nullptr;
    if (!variation)
        return POINT {0, 0};
    int32 w = 0;
    int32 h = 0;
    variation->GetFootprintSize(w, h);
    // Tiles from the right edge of the rect to the area's origin. An origin at tile 50 and an edge
    // at 47 give 3, which is near; an edge at 52 gives -2, which is not.
    const int64 gap = (area.m_loc.m_x >> 12) - (reservation.m_FarmRect.right >> 12);
    return GetFarmOffset(w, h, reservation.m_StreetDirection, gap >= 0 && gap <= 5);
}

// Expects the owner to be checked already, as BuildFarm does. 0 means that no child or reservation
// was found here and lets BuildFarm go on to the next area.
int32 CAIFarmBuilder::BuildFarmInArea(CAIFarmPositions& area, int32 guid)
{
    const int32 player = m_Owner->GetPlayerID();
    // Radius above 6 asks for a wide farm element, 6 and below for a small one.
    const bool big = InfluenceRadius(guid, area.m_IslandID, player) > 6;
    bool fromAlternatives = false;
    CAIPatternNode* child = FindNextPatternChild(area, kChildFarm, big, fromAlternatives);
    if (!child)
        return 0;
    // The ID is kept in the area even if the farm fails afterwards, since FitsPatternChild checks
    // it against the problem patterns next time.
    area.m_ID = m_Owner->m_PatternBuilder.BuildPattern(area.m_IslandID, area.m_Pattern, child, area.m_loc);
    const CAIAreaReservation* found = m_Owner->m_PatternBuilder.FindReservation(area.m_ID);
    if (!found)
        return 0;
    // The reservation list may grow below; keep a copy.
    const CAIAreaReservation reservation = *found;
    const POINT offset = GetFarmOffset(guid, reservation, area);
    const int32 result = BuildFarmInRect(reservation.m_FarmRect, guid, area.m_IslandID, reservation.m_StreetDirection,
                                         offset.x, offset.y);
    // Only a positive result is a farm that a street and a noria can be tied to.
    if (result > 0) {
        m_Owner->m_StreetCoordinator.ConnectFarmToNextStreet(result, reservation.m_StreetDirection);
        CheckBuildNoria(result, reservation.m_FarmRect);
    }
    // An alternative is a side branch: moving the node there would cut off the remaining children
    // of the current one.
    if (!fromAlternatives)
        area.m_CurrentNode = child;
    return result;
}

// Sorts the areas into four groups by how well their island suits the farm, then tries them group
// by group until one gives a result.
int32 CAIFarmBuilder::BuildFarm(int32 farmGuid, int32 fallbackFlag)
{
    CWorldManager* world = World();
    int32 product = 0;
    if (!m_Owner || !world || farmGuid <= 0 || !ProductOf(farmGuid, product))
        return kCreationFailed;
    const int32 player = m_Owner->GetPlayerID();
    const int32 fertility = m_Owner->m_RessourcenManager.GetFarmFertility();
    const bool climateTest = fertility <= 2 && !Contains(m_IgnoreClime, farmGuid);
    const int32 preferred = m_Owner->GetIslandOfGuid(farmGuid);
    const int32 forced = m_Owner->m_RessourcenManager.GetCurrentIsland();
    // Fertility above 2 must be in the island's record. For lower values only the climate counts,
    // and not for farms in m_IgnoreClime.
    const auto passes = [&](const CIslandRecord& record) {
        if (fertility > 2)
            return record.HasFertility(fertility);
        return !(climateTest && record.Clime != 0);
    };
    std::vector<CAIFarmPositions*> s, p, q, r;
    for (CAIFarmPositions& area : m_FarmAreas) {
        // A current island set by the resource manager overrides the preference, the balance and
        // the fertility test: only its areas are candidates.
        if (forced > 0) {
            if (area.m_IslandID == forced)
                s.push_back(&area);
            continue;
        }
        const CIslandRecord* record = IslandRecord(area.m_IslandID);
        if (!record || !passes(*record))
            continue;
        const CAIDeadList* balance = BalanceOf(*m_Owner, area.m_IslandID);
        // Preferred island first, then islands with a balance other than 0 for the product, then
        // the rest. q fills only with a fallbackFlag other than 0, because otherwise the preferred
        // island's areas have gone to s already.
        if (area.m_IslandID == preferred && fallbackFlag == 0)
            s.push_back(&area);
        else if (balance && balance->GetBalance(product) != 0)
            p.push_back(&area);
        else if (area.m_IslandID == preferred)
            q.push_back(&area);
        else
            r.push_back(&area);
    }
    // The current island has no farm area, so nothing is built. The scan over the player's
    // suitable islands only picks the reason to report.
    if (s.empty() && p.empty() && q.empty() && r.empty() && forced > 0) {
        bool refused = false;
        bool any = false;
        for (int32 id = 0; id < world->GetIslandCount(); ++id) {
            CIsland* island = world->GetIsland(id);
            const CIslandRecord* record = IslandRecord(id);
            if (!island || !record || island->CountObjects(player) == 0 || !passes(*record))
                continue;
            any = true;
            if (!m_Owner->CanAffordOnIsland(id, farmGuid))
                refused = true;
        }
        // Costs outrank placement: one island that cannot pay gives kCostsRefused, suitable
        // islands that can all pay give kNotPlaceable, and no suitable island gives kNothingToTry.
        return refused ? kCostsRefused : any ? kNotPlaceable : kNothingToTry;
    }
    std::vector<CAIFarmPositions*> order = s;
    order.insert(order.end(), p.begin(), p.end());
    // With the flag, q and r are fallbacks that are used only while the order is still empty.
    if (fallbackFlag != 0) {
        if (order.empty())
            order.insert(order.end(), q.begin(), q.end());
        if (order.empty())
            order.insert(order.end(), r.begin(), r.end());
        // Ties the farm to the first candidate's island before any build is tried, so the entry
        // stays even if the build then fails.
        if (preferred < 0 && !order.empty())
            m_Owner->m_GuidIslandMap[farmGuid] = order.front()->m_IslandID;
    } else {
        order.insert(order.end(), r.begin(), r.end());
    }
    bool refused = false;
    for (CAIFarmPositions* area : order) {
        if (!area->m_CurrentNode)
            continue;
        // Automatic building does not ask for the costs.
        if (!m_Owner->m_IsAutomaticBuild && !m_Owner->CanAffordOnIsland(area->m_IslandID, farmGuid)) {
            refused = true;
            continue;
        }
        const int32 result = BuildFarmInArea(*area, farmGuid);
        // 0 moves on to the next area; any other value, a negative one included, ends the search.
        if (result != 0)
            return result;
    }
    // A refusal for costs on one area hides that others had no room.
    return refused ? kCostsRefused : kNotPlaceable;
}

// Orders the areas by island: preferred, then those that make a raw material, then those with a
// balance for the product, then the rest. The first area whose pattern child yields a reservation
// decides the result.
int32 CAIFarmBuilder::BuildProduction1P(int32 productionGuid, int32 restrictFlag, int32 excludedIslandId)
{
    const CPropertyDataContainer* asset = productionGuid >= 1 ? Asset(productionGuid) : nullptr;
    if (!m_Owner || !asset)
        return kCreationFailed;
    const CPropertyDataFactory* factory = asset->GetFactory();
    const int32 raw1 = factory ? factory->GetRawMaterial1() : 0;
    const int32 raw2 = factory ? factory->GetRawMaterial2() : 0;
    int32 product = 0;
    const bool hasProduct = ProductOf(productionGuid, product);
    const int32 preferred = m_Owner->GetIslandOfGuid(productionGuid);
    const int32 forced = m_Owner->m_RessourcenManager.GetCurrentIsland();
    std::vector<CAIFarmPositions*> first, raw, products, last;
    for (CAIFarmPositions& area : m_FarmAreas) {
        const int32 id = area.m_IslandID;
        if (forced > 0) {
            if (id == forced)
                first.push_back(&area);
            continue;
        }
        const CAIDeadList* balance = BalanceOf(*m_Owner, id);
        const bool allowed = id != excludedIslandId;
        // With a restrictFlag other than 0 the preferred island loses its lead, and islands
        // without a raw material or a balance for the product are left out.
        if (!hasProduct || (id == preferred && allowed && restrictFlag == 0))
            first.push_back(&area);
        else if (!balance) {
            if (restrictFlag == 0 && allowed)
                last.push_back(&area);
        } else if ((balance->GetProduction(raw1) > 0 || balance->GetProduction(raw2) > 0) && allowed)
            raw.push_back(&area);
        else if (hasProduct && balance->GetBalance(product) != 0 && allowed)
            products.push_back(&area);
        else if (restrictFlag == 0 && allowed)
            last.push_back(&area);
    }
    std::vector<CAIFarmPositions*> order = first;
    // Within a group the areas keep the order of m_FarmAreas.
    for (const auto* list : {&raw, &products, &last})
        order.insert(order.end(), list->begin(), list->end());
    bool refused = false;
    bool tried = false;
    for (CAIFarmPositions* area : order) {
        if (!m_Owner->m_IsAutomaticBuild && !m_Owner->CanAffordOnIsland(area->m_IslandID, productionGuid)) {
            refused = true;
            continue;
        }
        if (!area->m_CurrentNode)
            continue;
        // Set before the child search, so that "no child fits" is reported apart from "no area to
        // try".
        tried = true;
        bool fromAlternatives = false;
        CAIPatternNode* child = FindNextPatternChild(*area, kChildProduction, false, fromAlternatives);
        if (!child)
            continue;
        const int32 id = m_Owner->m_PatternBuilder.BuildPattern(area->m_IslandID, area->m_Pattern, child, area->m_loc);
        const CAIAreaReservation* reservation = m_Owner->m_PatternBuilder.FindReservation(id);
        if (!reservation)
            continue;
        // The rect is copied before the build, as the reservation list may grow and leave the
        // pointer dangling.
        const RECT rect = reservation->m_FarmRect;
        const int32 result = BuildProductionInRect(rect, productionGuid, area->m_IslandID);
        // ID and node are updated whatever the build returned, because the pattern child is
        // already laid out.
        area->m_ID = id;
        if (!fromAlternatives)
            area->m_CurrentNode = child;
        return result;
    }
    return refused ? kCostsRefused : tried ? kNotPlaceable : kNothingToTry;
}

// Builds a whole chain in one pattern child: the production building and up to two kinds of farm.
// Success is reported as 1, not as an HID.
int32 CAIFarmBuilder::BuildProduction2x1(int32 productionGuid, int32 firstFarmGuid, int32 secondFarmGuid,
                                         int32 onlyPreferred)
{
    int32 product = 0;
    if (!m_Owner || !ProductOf(productionGuid, product))
        return kCreationFailed;
    const int32 fertility = m_Owner->m_RessourcenManager.GetFarmFertility();
    const int32 preferred = m_Owner->GetIslandOfGuid(productionGuid);
    std::vector<CAIFarmPositions*> order;
    std::vector<CAIFarmPositions*> negative;
    std::vector<CAIFarmPositions*> others;
    // Preferred island first, then islands short of the product, say with a balance of -500. The
    // remaining ones join only if onlyPreferred is 0, so the flag does not keep out islands with a
    // shortage.
    for (CAIFarmPositions& area : m_FarmAreas) {
        const CAIDeadList* balance = BalanceOf(*m_Owner, area.m_IslandID);
        if (area.m_IslandID == preferred)
            order.push_back(&area);
        else if (balance && product >= 0 && product < 68 && balance->GetBalance(product) < 0)
            negative.push_back(&area);
        else if (onlyPreferred == 0)
            others.push_back(&area);
    }
    order.insert(order.end(), negative.begin(), negative.end());
    order.insert(order.end(), others.begin(), others.end());
    bool tried = false;
    for (CAIFarmPositions* area : order) {
        if (!area->m_CurrentNode)
            continue;
        // Values below 3 are not tested here, so unlike BuildFarm there is no climate check.
        if (fertility >= 3) {
            const CIslandRecord* record = IslandRecord(area->m_IslandID);
            if (!record || !record->HasFertility(fertility))
                continue;
        }
        tried = true;
        bool fromAlternatives = false;
        CAIPatternNode* child = FindNextPatternChild(*area, kChildChain, false, fromAlternatives);
        if (!child)
            continue;
        CAIPatternBuilder& builder = m_Owner->m_PatternBuilder;
        const int32 id = builder.BuildPattern(area->m_IslandID, area->m_Pattern, child, area->m_loc);
        if (!builder.FindReservation(id))
            continue;
        // The builds below may add reservations; walk a copy of this id's.
        std::vector<CAIAreaReservation> reservations;
        // FindNextReservation continues from the previous pointer, so the walk has to be finished
        // before a build changes the list.
        for (const CAIAreaReservation* at = builder.FindReservation(id); at; at = builder.FindNextReservation(id, at))
            reservations.push_back(*at);
        bool firstFarm = true;
        for (const CAIAreaReservation& reservation : reservations) {
            if (reservation.m_Type == kElementProduction) {
                m_Owner->m_GuidIslandMap[productionGuid] = area->m_IslandID;
                // Only a negative result ends the call; with 0 the remaining reservations are
                // still filled.
                if (BuildProductionInRect(reservation.m_FarmRect, productionGuid, area->m_IslandID) < 0)
                    return kCreationFailed;
            } else if (reservation.m_Type == kElementFarm) {
                // The first farm reservation gets firstFarmGuid and all later ones secondFarmGuid.
                // The flag is cleared before the GUID is tested, so a missing first farm leaves
                // its place empty instead of passing it to the second.
                const int32 guid = firstFarm ? firstFarmGuid : secondFarmGuid;
                firstFarm = false;
                if (guid <= 0)
                    continue;
                // Chain farms are placed with street direction 0 and no offset, unlike those of
                // BuildFarmInArea.
                const int32 farm = BuildFarmInRect(reservation.m_FarmRect, guid, area->m_IslandID, 0, 0, 0);
                m_Owner->m_GuidIslandMap[guid] = area->m_IslandID;
                CheckBuildNoria(farm, reservation.m_FarmRect);
            }
        }
        // Moves the area on only after all reservations were handled, and not for an alternative.
        if (!fromAlternatives)
            area->m_CurrentNode = child;
        return 1;
    }
    // kNothingToTry means that each area was passed over for lack of a node or of the fertility,
    // or that there was none.
    return tried ? kNotPlaceable : kNothingToTry;
}
