// The city builder's further jobs: special patterns (such as the military
// one the resource manager asks for) laid on a zone with their streets and
// built object by object, ornaments in the two-tile remainders that the
// residences leave, and chains of farm areas from the trading post towards
// a target.

#include "Game/KIEngine/AIPlayerInterface/AICityBuilder.h"

#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AICityBuilderShared.h"
#include "Game/KIEngine/AIPlayerInterface/AICityPlaner.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsIdentity.h"

#include <algorithm>
#include <string>

using namespace AICityBuild;

namespace
{

// World positions are fixed-point with 12 fractional bits: one tile is 4096 units, so a tile
// number times kTile gives a position and a shift right by 12 gives whole tiles again. Zone
// rectangles and raster positions are in tiles and have to be scaled before they meet a position.
constexpr int64 kTile = 4096;
constexpr int32 kPatternSpecial = 3;
constexpr int32 kElementResidential = 3;
constexpr int32 kBuildingTypeOrnament = 9;
constexpr int32 kOrnamentTiles = 2;
constexpr int32 kCategoryKontor = 1;
constexpr int32 kCategoryMarkethouse = 2;
constexpr int32 kCategoryMarketPlace = 11;
constexpr int32 kChainAreas = 5;
constexpr int32 kChainPoint = 2;
constexpr int32 kChainClearance = 6;
// This and the next two values go into the build request beside the function name, one for each
// kind of placement below; they are not sizes or coordinates.
constexpr int32 kRebuildLine = 1811;
constexpr int32 kNewSpecialLine = 1880;
constexpr int32 kOrnamentLine = 2368;
constexpr const char* kMilitaryPattern = "Military10x10";

// The height is dropped, and the result is in position units, so limits compared with it have to
// be multiplied by kTile first.
int64 Ground2D(const CFixedVector3& a, const CFixedVector3& b)
{
    return FixedLength2D(CFixedVector2(a.m_x - b.m_x, a.m_z - b.m_z));
}

// A corner of the zone moved by a pattern offset.
CFixedVector2 InZone(const RECT& zone, const CFixedVector2& offset)
{
    // The corner is in tiles and is scaled, while the offset is already in position units: left 10
    // with an offset of 2048 gives 43008, or 10.5 tiles.
    return CFixedVector2(zone.left * kTile + offset.m_x, zone.top * kTile + offset.m_z);
}

} // namespace

// Picks the definition by type and name, then a free zone on the main island, and finally lays the
// streets. No object is built here; BuildSpecialBuilding does that one at a time in later calls. A
// missing manager, definition or zone ends the call with nothing changed.
void CAICityBuilder::PlaceSpecialPattern(const char* name)
{
    CWorldManager* world = World();
    CAIPatternManager* patterns = world && m_Owner && name ? world->GetAIPatternManager() : nullptr;
    if (!patterns)
        return;
    CAIPattern* definition = nullptr;
    for (const std::unique_ptr<CAIPattern>& pattern : patterns->GetPatterns())
        if (pattern->m_Type == kPatternSpecial && pattern->m_Name == name) {
            definition = pattern.get();
            break;
        }
    if (!definition)
        return;
    CAICityPlaner& planner = m_Owner->m_CityPlaner;
    const int32 mainIsland = planner.m_MainIslandID;
    int32 index = 0;
    AICityZone* zone = planner.FindFreeZone(mainIsland, false, false, &index);
    if (!zone)
        return;
    // A copy of the rectangle, used for the clearing and the streets in either branch.
    const RECT rect = zone->m_Rect;
    // Just the width is compared with the pattern's size. On a match the zone is marked as used,
    // so that it is no longer offered as free, and the pattern refers to it by island and index.
    if (rect.right - rect.left == definition->m_Size) {
        zone->m_bIsInUse = true;
        auto* pattern = new AICityPattern(definition, mainIsland, index);
        pattern->m_bSpecialPattern = true;
        m_CityPattern.push_back(pattern);
        m_Owner->ClearBuildRect(mainIsland, rect, false, false);
    } else {
        // A completed city pattern of the size takes the special one over and
        // keeps its own zone; the ground is cleared on the free zone.
        const auto taken = std::find_if(m_CityPattern.begin(), m_CityPattern.end(), [&](const AICityPattern* p) {
            return p && p->m_Pattern && p->m_Completed && !p->m_bSpecialPattern &&
                   p->m_Pattern->m_Size == definition->m_Size;
        });
        // Without a finished ordinary pattern of the same size there is nothing to convert, and
        // the free zone has not been touched yet.
        if (taken == m_CityPattern.end())
            return;
        AICityPattern& pattern = **taken;
        pattern.m_Pattern = definition;
        pattern.m_bSpecialPattern = true;
        // BuildSpecialBuilding skips completed patterns, so the flag has to fall for the new
        // objects to be built.
        pattern.m_Completed = false;
        // The entries are indexes into the object nodes of the previous definition. Left in place,
        // they would make nodes of the new one count as built.
        pattern.m_UsedIndexListe.clear();
        m_Owner->ClearBuildRect(pattern.m_IslandID, rect, false, false);
        RemoveReservedZones(rect);
    }
    std::vector<CFixedVector2> points;
    for (const CFixedVector2& node : definition->m_StreetNodes)
        points.push_back(InZone(rect, node));
    m_Owner->m_StreetCoordinator.BuildStreetThroughPoints(points);
}

// Counts finished and unfinished ones alike; PlaceMilitaryPattern relies on this to stop after the
// first pattern has been placed.
int32 CAICityBuilder::CountSpecialPatterns() const
{
    return static_cast<int32>(std::count_if(m_CityPattern.begin(), m_CityPattern.end(),
                                            [](const AICityPattern* p) { return p && p->m_bSpecialPattern; }));
}

// Gives the first in list order. A pattern whose last object has just been built is still
// returned, because BuildSpecialBuilding sets the completed flag on a later pass over it.
AICityPattern* CAICityBuilder::FindUnfinishedSpecialPattern() const
{
    for (AICityPattern* pattern : m_CityPattern)
        if (pattern && pattern->m_bSpecialPattern && !pattern->m_Completed)
            return pattern;
    return nullptr;
}

// Creates at most one building per call. It first looks for a remembered site of the type that has
// lost its object, and then for an open node of the type in an unfinished special pattern. A
// refused placement moves on to the next spot, whereas a failed payment ends the whole call.
void CAICityBuilder::BuildSpecialBuilding(int32 guid)
{
    CWorldManager* world = World();
    if (!m_Owner || !world)
        return;
    const char* const function = "CAICityBuilder::BuildSpecialBuilding";
    // Lost objects first, at the places they stood.
    for (const SpecialBuildingSite& site : m_SpecialBuilding) {
        if (site.m_GUID != guid)
            continue;
        CMatchInfo filter;
        // The query asks for handles of this type at the remembered point; any hit means the
        // object still stands.
        filter.m_MatchFlags = MATCH_POINT | MATCH_GUID;
        filter.m_RegistryMask = MATCHREG_HANDLE;
        filter.m_MatchGUID = guid;
        filter.m_SearchCenter = site.m_Location;
        std::vector<CBaseObject*> found;
        world->QueryObjects(filter, found);
        if (!found.empty())
            continue;
        const SBuildRequest build(guid, site.m_Location, 0, true, kRebuildLine, function);
        CFixedVector3 reported;
        int64 direction = 0;
        if (!TestPlacement(*m_Owner, build, reported, direction))
            continue;
        // Paid from the island's stock as every other building of the player.
        if (!m_Owner->m_IsAutomaticBuild && !m_Owner->PayBuilding(world->GetIslandIDAtPosition(reported), guid))
            return;
        StampIslandOf(GetHandleByHID(CreateBuilding(*m_Owner, build, reported, direction), world));
        return;
    }
    for (AICityPattern* pattern : m_CityPattern) {
        if (!pattern || !pattern->m_bSpecialPattern || pattern->m_Completed || !pattern->m_Pattern)
            continue;
        const AICityZone* zone = ZoneOf(*pattern);
        if (!zone)
            continue;
        const std::vector<CAIPatternObject>& nodes = pattern->m_Pattern->m_ObjectNodes;
        std::vector<int32>& used = pattern->m_UsedIndexListe;
        bool unfinished = false;
        for (size_t j = 0; j < nodes.size(); ++j) {
            if (std::find(used.begin(), used.end(), static_cast<int32>(j)) != used.end())
                continue;
            unfinished = true;
            if (nodes[j].m_GUID != guid)
                continue;
            const CFixedVector2 at = InZone(zone->m_Rect, nodes[j].m_Position);
            const SBuildRequest build(guid, CFixedVector3(at.m_x, 0, at.m_z), 0, true, kNewSpecialLine, function);
            CFixedVector3 reported;
            int64 direction = 0;
            if (!TestPlacement(*m_Owner, build, reported, direction))
                continue;
            // Payment comes after the placement test, so a refused spot costs nothing, and before
            // the creation, so nothing is built unpaid. The island is taken from the position the
            // test reported.
            if (!m_Owner->m_IsAutomaticBuild && !m_Owner->PayBuilding(world->GetIslandIDAtPosition(reported), guid))
                return;
            // The reported position is stored, not the requested one, because the rebuild loop
            // above searches and builds at exactly this place. The entry is made before the
            // creation and does not depend on its result, so an object that fails to appear is
            // tried again there.
            m_SpecialBuilding.push_back(SpecialBuildingSite {guid, reported, direction});
            const int32 hid = CreateBuilding(*m_Owner, build, reported, direction);
            // The index marks the node as done for good; if the object is lost later, the site
            // list brings it back, not this loop.
            used.push_back(static_cast<int32>(j));
            StampIslandOf(GetHandleByHID(hid, world));
            return;
        }
        // Nodes of other types also count as unfinished, so the flag is set just when all indexes
        // are in the used list: with three nodes, 0, 1 and 2 must be there. A definition without
        // nodes completes at once.
        if (!unfinished)
            pattern->m_Completed = true;
    }
}

// Gathers the ornament types that cover exactly 2 by 2 tiles, the size BuildOrnament cuts out of a
// reservation. The list is appended to and not cleared, so a repeated call enters the types again.
void CAICityBuilder::CollectOrnamentGUIDs()
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    if (!assets)
        return;
    for (const auto& [guid, asset] : assets->GetAssets()) {
        const CPropertyDataStandard* standard = asset ? asset->GetStandard() : nullptr;
        const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
        if (!standard || !building || building->GetBuildingType() != kBuildingTypeOrnament)
            continue;
        int32 width = 0;
        int32 depth = 0;
        if (FootprintTiles(standard->GetGUID(), width, depth) && width == kOrnamentTiles && depth == kOrnamentTiles)
            m_OrnamentGUIDList.push_back(standard->GetGUID());
    }
}

// Takes one 2 by 2 piece out of a reserved strip and gives what is left of the strip back to the
// reservations. When no strip fits or the player may build no ornament, the reservations stay as
// they are.
void CAICityBuilder::BuildOrnament()
{
    CWorldManager* world = World();
    if (!m_Owner || !world)
        return;
    CAICityPlaner& planner = m_Owner->m_CityPlaner;
    int32 candidate = -1;
    for (size_t i = 0; i < m_Reservation.size(); ++i) {
        const AICityReservedZone& reserved = m_Reservation[i];
        const RECT& r = reserved.m_Rec;
        // One side of exactly two tiles is enough; the other may be longer.
        if (reserved.m_Type != kElementResidential ||
            (r.right - r.left != kOrnamentTiles && r.bottom - r.top != kOrnamentTiles))
            continue;
        const AICityZone* zone = planner.FindZoneAt(planner.m_MainIslandID, r.left, r.top);
        // The strip has to lie strictly inside its zone on all four sides: in a zone from 10 to
        // 20, a strip starting at 10 touches the edge and is passed over. The last strip that fits
        // wins, since later hits overwrite the candidate.
        if (zone && zone->m_Rect.left < r.left && zone->m_Rect.top < r.top && r.right < zone->m_Rect.right &&
            r.bottom < zone->m_Rect.bottom)
            candidate = static_cast<int32>(i);
    }
    if (candidate < 0)
        return;
    const int32 player = PlayerID();
    std::vector<int32> allowed;
    for (const int32 guid : m_OrnamentGUIDList)
        if (world->CanPlayerBuild(guid, player, -1))
            allowed.push_back(guid);
    if (allowed.empty())
        return;
    // Taken by value, because the push_back below may move the vector's storage and would leave a
    // reference into it dangling.
    const AICityReservedZone taken = m_Reservation[static_cast<size_t>(candidate)];
    const RECT& r = taken.m_Rec;
    // The ornament takes the upper left corner. A strip from (10, 20) to (12, 26) leaves an empty
    // first rest and a second from (10, 22) to (12, 26); one from (10, 20) to (16, 22) leaves just
    // the first, from (12, 20) to (16, 22).
    for (const RECT& rest : {RECT {r.left + kOrnamentTiles, r.top, r.right, r.bottom},
                             RECT {r.left, r.top + kOrnamentTiles, r.left + kOrnamentTiles, r.bottom}})
        if (rest.right > rest.left && rest.bottom > rest.top) {
            AICityReservedZone zone(taken.m_IslandID);
            zone.m_Rec = rest;
            m_Reservation.push_back(zone);
        }
    // The choice depends on the place alone and not on chance: left 10 and top 22 give 10 & 22 =
    // 2, which with three allowed types is the third. The unsigned casts keep the index from going
    // negative.
    const int32 guid = allowed[static_cast<uint32>(r.left & r.top) % static_cast<uint32>(allowed.size())];
    // The centre of the 2 by 2 piece lies one tile in from its corner: left 10 gives 45056, or
    // tile 11.
    SBuildRequest build(guid, CFixedVector3(r.left * kTile + kTile, 0, r.top * kTile + kTile), 0, false,
                        kOrnamentLine, "CAICityBuilder::BuildOrnament");
    CFixedVector3 reported;
    int64 direction = 0;
    if (TestPlacement(*m_Owner, build, reported, direction))
        CreateBuilding(*m_Owner, build, reported, direction);
    // Used up whether the ornament stood or not.
    m_Reservation.erase(m_Reservation.begin() + candidate);
}

// Adds up to five farm areas, each nearer to the target than the one before, and returns how many
// were added. It returns 0 when the player has no trading post on the island or the post is
// already near enough.
int32 CAICityBuilder::BuildPatternChain(int32 islandId, int32 firstGuid, int32 secondGuid, int32 x, int32 z)
{
    CWorldManager* world = World();
    if (!m_Owner || !world)
        return 0;
    const int32 player = PlayerID();
    int32 r1 = 0;
    int32 r2 = 0;
    world->GetInfluenceRadius(firstGuid, islandId, player, r1);
    world->GetInfluenceRadius(secondGuid, islandId, player, r2);
    // The chain is long enough once the two influence areas overlap by a tile: radii of 16 and 8
    // give a stop distance of 23 tiles.
    const int64 stop = (static_cast<int64>(r1) + r2) * kTile - kTile;
    const CIsland* island = world->GetIsland(islandId);
    // The qualified call reaches the base class's lookup, which yields the island's record with
    // its AI points; the plain call above yields the running game's island.
    const CIslandRecord* record = world->CGOPManager::GetIsland(islandId, false);
    if (!island || !record || player < 0 || player > 29)
        return 0;
    const std::vector<int32>& kontors = island->GetBuildingList(kCategoryKontor, player);
    const CHandle* kontor = kontors.empty() ? nullptr : GetHandleByHID(kontors.front(), world);
    if (!kontor)
        return 0;
    const CFixedVector3 target(static_cast<int64>(x) * kTile, 0, static_cast<int64>(z) * kTile);
    std::vector<CFixedVector3> known;
    for (const int32 category : {kCategoryMarkethouse, kCategoryMarketPlace})
        island->ForEachObject(category, player, [&](int32 hid) {
            if (const CHandle* object = GetHandleByHID(hid, world))
                known.push_back(object->m_Position);
        });
    CFixedVector3 start = kontor->m_Position;
    if (Ground2D(start, target) <= stop)
        return 0;
    // For a first radius of 16, points nearer than 22 tiles to the target are left out, and the
    // ring around known positions runs from 26 to 32 tiles.
    const int64 clearance = (static_cast<int64>(r1) + kChainClearance) * kTile;
    const int64 ringInner = (13 * static_cast<int64>(r1)) / 8;
    const int64 ringOuter = 2 * static_cast<int64>(r1);
    int32 count = 0;
    for (int32 pass = 0; pass < kChainAreas; ++pass) {
        // Starting from the current distance makes an area that leads away from the target, or
        // keeps the same distance, impossible.
        int64 best = Ground2D(target, start);
        bool chosen = false;
        CFixedVector3 site;
        for (const CIslandAIPoint& point : record->AIPoints) {
            if (point.m_AIPointID != kChainPoint)
                continue;
            const CFixedVector3 c(static_cast<int64>(point.m_RasterPosition.x) * kTile, 0,
                                  static_cast<int64>(point.m_RasterPosition.y) * kTile);
            const int64 toTarget = Ground2D(c, target);
            if (toTarget < clearance)
                continue;
            // The ring has to hold for all known positions, not just the nearest. Distances are
            // cut to whole tiles, so with a ring of 26 to 32 a distance of 25.9 fails and 32.9
            // passes. With no known position yet, the test excludes nothing.
            const bool outsideRing = std::any_of(known.begin(), known.end(), [&](const CFixedVector3& k) {
                const int64 d = Ground2D(k, c) >> 12;
                return d < ringInner || d > ringOuter;
            });
            if (!outsideRing && toTarget < best) {
                best = toTarget;
                site = c;
                chosen = true;
            }
        }
        // Without a point nearer the target the chain ends: an area at the
        // world's origin would be no part of it.
        if (!chosen)
            break;
        CAIFarmPositions area(site, islandId);
        area.SetDefaultFarmPattern();
        m_Owner->m_FarmBuilder.m_FarmAreas.push_back(area);
        m_Owner->m_PatternBuilder.BuildPattern(islandId, area.m_Pattern, area.m_CurrentNode, area.m_loc);
        // The new area joins the known positions and becomes the start, so the next pass measures
        // its ring and its progress from here.
        known.push_back(area.m_loc);
        start = area.m_loc;
        ++count;
        if (Ground2D(start, target) <= stop)
            break;
    }
    return count;
}

// With no special pattern in the list the request is made again on the next call, so an attempt
// that found no zone is repeated; after a success further calls do nothing.
void CAIRessourcenManager::PlaceMilitaryPattern()
{
    if (m_Owner && m_Owner->m_CityBuilder.CountSpecialPatterns() == 0)
        m_Owner->m_CityBuilder.PlaceSpecialPattern(kMilitaryPattern);
}
