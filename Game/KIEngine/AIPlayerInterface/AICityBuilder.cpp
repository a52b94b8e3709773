// The city builder's patterns: the choice of a definition for a free zone,
// the village centre, the street hand-over and the savegame form. Every draw
// is the game engine's computer-player draw, made in a fixed order.

#include "Game/KIEngine/AIPlayerInterface/AICityBuilder.h"

#include "Components2/GOP/ObjectPlacement.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AICityBuilderShared.h"
#include "Game/KIEngine/AIPlayerInterface/AICityPlaner.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "data/ProfileDataEconomy.h"
#include "engine/base/InOut.h"

#include <algorithm>

using namespace AICityBuild;

namespace
{

// Element types as they stand in the pattern data. A changed value would no longer recognise the
// streets and village centres of loaded patterns.
constexpr int32 kElementStreet = 6;
constexpr int32 kElementVillageCenter = 7;
// Values of a definition's m_Type, which decide whether it competes for an ordinary city zone or
// for a village centre.
constexpr int32 kPatternCity = 0;
constexpr int32 kPatternVillageCenter = 2;
constexpr int32 kVillageCenterLine = 152;

} // namespace

namespace AICityBuild
{

CWorldManager* World()
{
    return CWorldManager::GetWorldManager();
}

// Each call takes one number from the engine's sequence, so an added, dropped or moved call
// changes the later decisions of the computer players. Without a world or an engine the result is
// 0.
uint32 NextDraw()
{
    CWorldManager* world = World();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    return engine ? engine->NextAIRandom() : 0u;
}

// Right and bottom are exclusive, so touching rectangles do not overlap: columns 0 to 4 and 4 to 8
// fail at 4 < 4. Both rectangles need their edges in ascending order.
bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Puts the edges in ascending order, as the half-open tests here expect: {8, 0, 3, 5} becomes {3,
// 0, 8, 5}.
RECT Normalised(RECT rect)
{
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    return rect;
}

void Grow(RECT& bounds, bool& any, const RECT& rect)
{
    // The first rectangle is copied whole. Merging it with an unset bounds of zeros would pull the
    // area to the map's origin. After that, {10, 10, 20, 20} and {5, 12, 15, 30} give {5, 10, 20,
    // 30}.
    if (!any) {
        bounds = rect;
        any = true;
        return;
    }
    bounds.left = std::min(bounds.left, rect.left);
    bounds.top = std::min(bounds.top, rect.top);
    bounds.right = std::max(bounds.right, rect.right);
    bounds.bottom = std::max(bounds.bottom, rect.bottom);
}

// Follows only the first child of each node, so siblings are left out. A node's place in the
// result is its level number, the value kept in m_UsedIndexListe; the main node is level 0. A null
// first child ends the chain, and a definition without a main node gives an empty list.
std::vector<CAIPatternNode*> Levels(const CAIPattern& definition)
{
    std::vector<CAIPatternNode*> levels;
    for (CAIPatternNode* node = definition.m_MainPattern; node;
         node = node->m_Childs.empty() ? nullptr : node->m_Childs.front())
        levels.push_back(node);
    return levels;
}

// Asks the world whether the building fits, without creating it. The two outputs are written only
// on success, so a caller must not use them after false.
bool TestPlacement(CAIComputer& owner, const SBuildRequest& build, CFixedVector3& reported, int64& direction)
{
    CWorldManager* world = World();
    if (!world)
        return false;
    CObjectPlacement request(owner.GetPlayerID(), build.m_Position, build.m_Direction, build.m_GUID, 0,
                             build.m_CheckTerritory, build.m_AutoAlign);
    if (!world->CanPlaceObject(request))
        return false;
    // Position and direction are read back from the request and not from the build data, so that a
    // change the test makes to them reaches CreateBuilding.
    reported = request.m_Position;
    reported.m_y = build.m_KeepHeight ? build.m_Position.m_y : world->GetTerrainHeight(reported, false, false);
    direction = request.m_Direction;
    return true;
}

int32 CreateBuilding(CAIComputer& owner, const SBuildRequest& build, const CFixedVector3& position, int64 direction)
{
    CWorldManager* world = World();
    if (!world)
        return -1;
    return world->CreateObjectHID(build.m_File, build.m_Line, build.m_Function, owner.GetPlayerID(), &position,
                                  direction, build.m_GUID, build.m_Variation, 0);
}

// Takes the result of a handle look-up directly: a null object or an island that is not found is
// passed over.
void StampIslandOf(CHandle* object)
{
    CWorldManager* world = World();
    CIsland* island = object && world ? world->GetIsland(object->GetIslandID()) : nullptr;
    if (island)
        island->StampComputerBuild();
}

} // namespace AICityBuild

CAICityBuilder::~CAICityBuilder()
{
    ClearPatterns();
}

// The list owns its patterns as raw pointers, so they are deleted before it is emptied. Pointers
// handed out by CreateCityPattern or PatternOnIsland end here as well.
void CAICityBuilder::ClearPatterns()
{
    for (AICityPattern* pattern : m_CityPattern)
        delete pattern;
    m_CityPattern.clear();
}

int32 CAICityBuilder::PlayerID() const
{
    return m_Owner ? m_Owner->GetPlayerID() : -1;
}

// Moves a rectangle from pattern tiles to map tiles by laying the pattern's centre on the zone's
// centre. For a zone from 100 to 164 and size 64 the corner is 132 - 32 = 100, so an element
// starting at 6 starts at 106 on the map.
RECT CAICityBuilder::PlaceElement(const CAIPattern& definition, const RECT& zone, const RECT& element)
{
    const int32 half = definition.m_Size / 2;
    const int32 cx = (zone.left + zone.right) / 2 - half;
    const int32 cz = (zone.top + zone.bottom) / 2 - half;
    return RECT {cx + element.left, cz + element.top, cx + element.right, cz + element.bottom};
}

// A placed pattern stores only island and zone index, so the zone is looked up anew at each use.
// Callers must expect null.
AICityZone* CAICityBuilder::ZoneOf(const AICityPattern& pattern) const
{
    return m_Owner ? m_Owner->m_CityPlaner.GetZone(pattern.m_IslandID, pattern.m_ZoneIndex) : nullptr;
}

AICityPattern* CAICityBuilder::PatternOnIsland(int32 islandId, int32 n) const
{
    if (n < 0)
        return nullptr;
    for (AICityPattern* pattern : m_CityPattern)
        if (pattern && pattern->m_IslandID == islandId && n-- == 0)
            return pattern;
    return nullptr;
}

// Looks through the elements of every level on the first-child chain, whether or not the level has
// been built. The coordinates are pattern tiles, not map tiles.
bool CAICityBuilder::PatternHasStreetAt(const CAIPattern& definition, int32 x, int32 y)
{
    for (const CAIPatternNode* level : Levels(definition))
        for (const CAIPatternElement& element : level->m_Elements)
            if (element.m_Type == kElementStreet && element.m_Rect.left <= x && x < element.m_Rect.right &&
                element.m_Rect.top <= y && y < element.m_Rect.bottom)
                return true;
    return false;
}

// Walks the four sides of the centred pattern and looks for places where a street of the pattern
// meets one of the player's own streets just outside. True needs at least one such meeting and no
// two on neighbouring tiles of a side, since those would be streets running side by side. The
// number of neighbouring pairs comes back in runs for the caller's penalty.
bool CAICityBuilder::CheckPatternBorders(const AICityZone& zone, const CAIPattern& definition, int32& runs)
{
    runs = 0;
    if (!m_Owner)
        return false;
    const int32 half = definition.m_Size / 2;
    const int32 cx = (zone.m_Rect.left + zone.m_Rect.right) / 2;
    const int32 cz = (zone.m_Rect.top + zone.m_Rect.bottom) / 2;
    const RECT p {cx - half, cz - half, cx + half, cz + half};
    const int32 last = definition.m_Size - 1;
    bool anyMatch = false;
    // Per side: the pattern tile and the map tile beyond the border for step i.
    for (int32 side = 0; side < 4; ++side) {
        // Starts afresh on each side, so that matches on both sides of a corner do not count as
        // neighbours.
        bool previous = false;
        for (int32 i = 0; i < definition.m_Size; ++i) {
            POINT pattern {0, 0};
            POINT map {0, 0};
            switch (side) {
            case 0: pattern = {0, i}; map = {p.left - 1, p.top + i}; break;
            case 1: pattern = {last, i}; map = {p.right, p.top + i}; break;
            case 2: pattern = {i, 0}; map = {p.left + i, p.top - 1}; break;
            default: pattern = {i, last}; map = {p.left + i, p.bottom}; break;
            }
            const bool match = PatternHasStreetAt(definition, pattern.x, pattern.y) &&
                               m_Owner->m_StreetCoordinator.IsOwnStreetTile(map);
            if (!match) {
                previous = false;
                continue;
            }
            // Counts pairs and not strips: three matching tiles in a row add 2, a single one adds
            // nothing.
            if (previous)
                ++runs;
            previous = true;
            anyMatch = true;
        }
    }
    return anyMatch && runs == 0;
}

// Compares the candidate's zone with that of each placed pattern and adds up the anchors where
// they meet. Patterns without a definition or a zone are passed over. The sum may be negative and
// is 0 without neighbours.
int32 CAICityBuilder::RateNeighbourPatterns(const AICityZone& zone, const CAIPattern& c)
{
    const RECT& C = zone.m_Rect;
    const auto isSideAnchor = [](int32 anchor) { return anchor == 1 || anchor == 2; };
    int32 rating = 0;
    for (const AICityPattern* placed : m_CityPattern) {
        const CAIPattern* e = placed ? placed->m_Pattern : nullptr;
        const AICityZone* other = e ? ZoneOf(*placed) : nullptr;
        if (!other)
            continue;
        const RECT& E = other->m_Rect;
        struct SCase {
            bool m_Applies;
            int32 m_A;
            int32 m_B;
            // The two aligned edges: flush, and both anchors 0 there.
            bool m_FirstFlush;
            bool m_FirstZero;
            bool m_SecondFlush;
            bool m_SecondZero;
        };
        const bool top = C.top == E.top;
        const bool bottom = C.bottom == E.bottom;
        const bool left = C.left == E.left;
        const bool right = C.right == E.right;
        const bool topZero = c.m_AnchorTop == 0 && e->m_AnchorTop == 0;
        const bool bottomZero = c.m_AnchorBottom == 0 && e->m_AnchorBottom == 0;
        const bool leftZero = c.m_AnchorLeft == 0 && e->m_AnchorLeft == 0;
        const bool rightZero = c.m_AnchorRight == 0 && e->m_AnchorRight == 0;
        // One row for each side on which the neighbour can lie. The zones must share that border
        // and also line up at one end of it, so a neighbour shifted along the border does not
        // count. A candidate from 64 to 128 beside a neighbour from 0 to 64 with the same top uses
        // the second row: its left anchor against the neighbour's right one.
        const SCase cases[4] = {
            {C.right == E.left && (top || bottom), c.m_AnchorRight, e->m_AnchorLeft, top, topZero, bottom, bottomZero},
            {C.left == E.right && (top || bottom), c.m_AnchorLeft, e->m_AnchorRight, top, topZero, bottom, bottomZero},
            {C.top == E.bottom && (left || right), c.m_AnchorTop, e->m_AnchorBottom, left, leftZero, right, rightZero},
            {C.bottom == E.top && (left || right), c.m_AnchorBottom, e->m_AnchorTop, left, leftZero, right, rightZero},
        };
        for (const SCase& test : cases) {
            if (!test.m_Applies)
                continue;
            // Only a neighbour with a larger pattern earns this extra, 10 for each flush end where
            // both anchors are 0.
            if (e->m_Size > c.m_Size) {
                rating += test.m_FirstFlush && test.m_FirstZero ? 10 : 0;
                rating += test.m_SecondFlush && test.m_SecondZero ? 10 : 0;
            }
            // Anchors 1 and 2 are treated alike: 1 against 2 adds 100, while 1 against 0 takes 100
            // away. Two zeros, or any other value, leave the rating as it is.
            if (isSideAnchor(test.m_A) && isSideAnchor(test.m_B))
                rating += 100;
            else if ((isSideAnchor(test.m_A) && test.m_B == 0) || (test.m_A == 0 && isSideAnchor(test.m_B)))
                rating -= 100;
        }
    }
    return rating;
}

// Picks the best-scoring definition for a free zone and records it as placed. The result stays
// owned by m_CityPattern, and nothing of the pattern is built yet: m_UsedIndexListe is still
// empty. Null means that no zone was free or that nothing fitted.
AICityPattern* CAICityBuilder::CreateCityPattern(int32 islandId, bool villageCenter)
{
    if (!m_Owner)
        return nullptr;
    int32 zoneIndex = 0;
    AICityZone* zone = m_Owner->m_CityPlaner.FindFreeZone(islandId, villageCenter, true, &zoneIndex);
    if (!zone)
        return nullptr;
    // A zone nothing fits is given back, so that it is not lost to the city.
    const auto release = [zone]() -> AICityPattern* {
        zone->m_bIsInUse = false;
        return nullptr;
    };
    const int32 player = PlayerID();
    CWorldManager* world = World();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    const CProfileDataBuild* build = m_Owner->GetBuildProfile();
    if (player < 0 || player > 29 || !engine || !engine->GetPlayer(player) || !build)
        return release();
    const bool beautyBuilder = build->GetIsBeautyBuilder();
    const bool conceptBuilder = build->GetIsConceptBuilder();
    const int32 size = zone->m_Rect.right - zone->m_Rect.left;
    CAIPatternManager* patterns = world->GetAIPatternManager();
    if (!patterns || patterns->GetPatterns().empty())
        return release();
    const int32 wantedType = villageCenter ? kPatternVillageCenter : kPatternCity;
    const int32 bonus = villageCenter ? 500 : 80;
    CAIPattern* chosen = nullptr;
    int32 chosenScore = 0;
    for (const std::unique_ptr<CAIPattern>& definition : patterns->GetPatterns()) {
        // Size and type are tested before the draw, so a definition that cannot fit uses up no
        // random number.
        if (definition->m_Size != size || definition->m_Type != wantedType)
            continue;
        // The base is 2000 to 2004, a small spread that mainly decides between otherwise equal
        // definitions.
        int32 score = static_cast<int32>(NextDraw() % 5u) + 2000;
        int32 runs = 0;
        // A border that does not fit lowers the score but does not rule the definition out. With a
        // draw of 3 and two neighbouring pairs the score is 2003 - 1000 - 20 = 983.
        if (!CheckPatternBorders(*zone, *definition, runs))
            score = score - 1000 - 10 * runs;
        // The style counts both ways: a beauty pattern gains the bonus with a beauty builder and
        // loses as much with any other. A pattern without the mark is not touched. The concept
        // mark below works the same way.
        if (definition->m_Beauty)
            score += beautyBuilder ? bonus : -bonus;
        if (definition->m_Concept)
            score += conceptBuilder ? bonus : -bonus;
        // One matching anchor pair is worth 5 * 100 = 500 points, well above the style bonus of 80
        // for city patterns.
        score += 5 * RateNeighbourPatterns(*zone, *definition);
        if (!chosen || score > chosenScore || chosenScore == -1) {
            chosen = definition.get();
            chosenScore = score;
        }
    }
    if (!chosen)
        return release();
    auto* pattern = new AICityPattern(chosen, islandId, zoneIndex);
    m_CityPattern.push_back(pattern);
    m_Owner->ClearBuildRect(islandId, zone->m_Rect, false, villageCenter);
    return pattern;
}

// Places a village centre pattern and tries to put the building guid on each village centre
// element of its main node. The result 1 says that the pattern was placed, not that a building
// stands. With 0 after the creation the pattern stays in the list without a used level, so no
// streets are handed over for it.
int32 CAICityBuilder::BuildVillageCenterPattern(int32 islandId, int32 guid, const CAIScriptReference& x,
                                                const CAIScriptReference& z)
{
    AICityPattern* pattern = CreateCityPattern(islandId, true);
    const CAIPattern* definition = pattern ? pattern->m_Pattern : nullptr;
    AICityZone* zone = definition && definition->m_MainPattern ? ZoneOf(*pattern) : nullptr;
    int32 probe = 0;
    // The values read are not used. The reads only make sure that both script variables are
    // accessible before the tile is written to them.
    if (!zone || !x.Read(probe) || !z.Read(probe))
        return 0;
    // Needs no null test, because CreateCityPattern returns a pattern only after it has found the
    // world and its engine.
    CWorldManager* world = World();
    int32 radius = 0;
    world->GetInfluenceRadius(guid, islandId, PlayerID(), radius);
    const RECT rect = zone->m_Rect;
    for (const CAIPatternElement& element : definition->m_MainPattern->m_Elements) {
        if (element.m_Type != kElementVillageCenter)
            continue;
        // Marks level 0, the main node, as used, which lets HandOverStreets pass on its streets.
        // This happens even if the building is refused below. A repeated 0 does no harm, as the
        // list is only searched.
        pattern->m_UsedIndexListe.push_back(0);
        // Element centre plus zone centre minus half the pattern size, in fixed point with 12
        // fraction bits. The shift comes before the halving so that half tiles survive: element 30
        // to 33, zone 100 to 164 and size 64 give 31.5 + 132 - 32 = 131.5 tiles, or 538624. The
        // 64-bit casts keep the shift from overflowing.
        const int64 px = ((static_cast<int64>(element.m_Rect.left) + element.m_Rect.right) << 12) / 2 +
                         ((static_cast<int64>(rect.left) + rect.right) << 12) / 2 -
                         (static_cast<int64>(definition->m_Size) << 12) / 2;
        const int64 pz = ((static_cast<int64>(element.m_Rect.top) + element.m_Rect.bottom) << 12) / 2 +
                         ((static_cast<int64>(rect.top) + rect.bottom) << 12) / 2 -
                         (static_cast<int64>(definition->m_Size) << 12) / 2;
        const CFixedVector3 position(px, 0, pz);
        // Position and direction are added in pairs, so an index means the same centre in both
        // lists. The planned position is kept even when the placement test then fails.
        m_VillageCenterPosition.push_back(position);
        m_VillageCenterDirection.push_back(0);
        const SBuildRequest build(guid, position, 0, false, kVillageCenterLine,
                                  "CAICityBuilder::BuildVillageCenterPattern");
        CFixedVector3 reported;
        int64 direction = 0;
        if (!TestPlacement(*m_Owner, build, reported, direction))
            continue;
        m_Owner->m_GuidIslandMap[guid] = islandId;
        // The street nodes around the site are collected before the building is created, but
        // removed only once its handle is found. A failed creation therefore leaves the nodes in
        // place.
        std::vector<int32> nodes;
        m_Owner->m_StreetCoordinator.CollectStreetNodesInSquare(radius + 1, nodes, reported.m_x, reported.m_z);
        const int32 hid = CreateBuilding(*m_Owner, build, reported, direction);
        const POINT tile = PositionToTile(reported);
        // With several village centre elements the script ends up with the tile of the last one
        // that passed the placement test.
        x.Write(tile.x);
        z.Write(tile.y);
        if (CHandle* object = GetHandleByHID(hid, world)) {
            m_Owner->m_StreetCoordinator.RemoveStreetNodes(nodes);
            StampIslandOf(object);
        }
    }
    return 1;
}

// Clears the surroundings of a free village centre zone without placing a pattern or adding to
// m_CityPattern.
void CAICityBuilder::ReserveCityArea(int32 islandId, int32 guid)
{
    if (!m_Owner)
        return;
    AICityZone* zone = m_Owner->m_CityPlaner.FindFreeZone(islandId, true, false);
    CWorldManager* world = World();
    if (!zone || !world)
        return;
    int32 radius = 0;
    world->GetInfluenceRadius(guid, islandId, PlayerID(), radius);
    // A radius still 0 after the query clears nothing. Otherwise six tiles are added around it, so
    // a radius of 4 clears 10.
    if (radius >= 1)
        m_Owner->ClearAroundPoint(islandId, (zone->m_Rect.left + zone->m_Rect.right) / 2,
                                  (zone->m_Rect.top + zone->m_Rect.bottom) / 2, radius + 6);
}

// Passes on the street elements of those levels that are marked as used. False means that the
// definition or the zone is missing; true is also returned when no level is used and no street was
// passed on.
bool CAICityBuilder::HandOverStreets(const AICityPattern& pattern)
{
    const CAIPattern* definition = pattern.m_Pattern;
    const AICityZone* zone = definition ? ZoneOf(pattern) : nullptr;
    if (!zone)
        return false;
    const std::vector<CAIPatternNode*> levels = Levels(*definition);
    for (size_t level = 0; level < levels.size(); ++level) {
        const auto& used = pattern.m_UsedIndexListe;
        if (std::find(used.begin(), used.end(), static_cast<int32>(level)) == used.end())
            continue;
        for (const CAIPatternElement& element : levels[level]->m_Elements)
            if (element.m_Type == kElementStreet)
                m_Owner->m_StreetCoordinator.BuildStreetAlongEdge(PlaceElement(*definition, zone->m_Rect, element.m_Rect));
    }
    return true;
}

void CAICityBuilder::BuildPatternStreets()
{
    if (!m_Owner)
        return;
    for (const AICityPattern* pattern : m_CityPattern)
        if (pattern)
            HandOverStreets(*pattern);
}

// Handles one pattern a call and goes round the list, in contrast to BuildPatternStreets, which
// does them all at once.
void CAICityBuilder::BuildNextPatternStreets()
{
    if (!m_Owner || m_CityPattern.empty())
        return;
    // The counter is checked before use because the list may have shrunk or the value may come
    // from a savegame. With three patterns the calls take 0, 1, 2, and the stored 3 then starts
    // again at 0.
    if (m_nCurrentPatternCheck >= static_cast<int32>(m_CityPattern.size()) || m_nCurrentPatternCheck < 0)
        m_nCurrentPatternCheck = 0;
    const AICityPattern* pattern = m_CityPattern[static_cast<size_t>(m_nCurrentPatternCheck)];
    if (pattern)
        HandOverStreets(*pattern);
    // Past a pattern without definition or zone too, so the later ones get their turn.
    ++m_nCurrentPatternCheck;
}

// Counts by the same test as PatternOnIsland, so the valid n there run from 0 to this count minus
// 1.
int32 CAICityBuilder::CountCityPatterns(int32 islandId) const
{
    return static_cast<int32>(std::count_if(m_CityPattern.begin(), m_CityPattern.end(), [islandId](const AICityPattern* p) {
        return p && p->m_IslandID == islandId;
    }));
}

bool CAICityBuilder::IntersectsPatternZone(const RECT& tiles)
{
    // The rectangle is tested one column further right. Columns 10 to 12 become 11 to 13 and so
    // hit a zone that begins at 12, which they would otherwise only touch.
    const RECT moved {tiles.left + 1, tiles.top, tiles.right + 1, tiles.bottom};
    for (const AICityPattern* pattern : m_CityPattern) {
        const AICityZone* zone = pattern ? ZoneOf(*pattern) : nullptr;
        if (zone && Overlaps(moved, zone->m_Rect))
            return true;
    }
    return false;
}

namespace
{

// A sequence of records, one "i" child each, written through a step.
template <class T, class TStep>
bool SerializeRecords(CInOut& archive, const char* name, std::vector<T>& items, TStep&& step)
{
    // When writing, the element is written even for an empty list, and the step's result is not
    // looked at.
    if (!archive.IsReading()) {
        if (!archive.BeginElement(name))
            return false;
        for (T& item : items) {
            archive.BeginElement("i");
            step(item);
            archive.EndElement("i");
        }
        archive.EndElement(name);
        return true;
    }
    // Emptied before the element is looked for, so an archive without it gives an empty list and
    // still counts as success. The list does not delete what raw pointers refer to; the caller
    // must do that first.
    items.clear();
    if (!archive.HasElement(name) || !archive.BeginElement(name))
        return true;
    bool ok = true;
    archive.ForEachChild([&](const CZQString& child) {
        // Only the first letter of the child's name is compared; children with another one are
        // passed over and do not end the reading.
        if (child.GetString()[0] != 'i')
            return true;
        T item {};
        if (!step(item)) {
            // A failed record is not added, but the records read before it stay. The flag carries
            // the failure out of the callback, so that the element is still closed below.
            ok = false;
            return false;
        }
        items.push_back(std::move(item));
        return true;
    });
    archive.EndElement(name);
    return ok;
}

} // namespace

bool CAICityBuilder::Serialize(CInOut& archive)
{
    const bool reading = archive.IsReading();
    if (reading)
        m_Reservation.clear();
    archive.SerializeMemberList("m_Reservation", m_Reservation);
    if (reading)
        m_PatternArea.clear();
    archive.SerializeMemberList("m_PatternArea", m_PatternArea);
    // Must come before the records are read: SerializeRecords only empties the vector, and the old
    // patterns would be lost without being deleted.
    if (reading)
        ClearPatterns();
    SerializeRecords(archive, "m_CityPattern", m_CityPattern, [&](AICityPattern*& pattern) {
        bool hasValue = pattern != nullptr;
        if (reading) {
            // A null entry is written as a record with a false hasValue and read back as null. The
            // places in the list thus stay the same, and m_nCurrentPatternCheck still points to
            // the same entry. A record without the flag reads as null too.
            hasValue = false;
            archive.SerializeBool("hasValue", hasValue);
            if (!hasValue)
                return true;
            pattern = new AICityPattern();
            if (!pattern->Serialize(archive)) {
                // The pattern is not in the list yet, so nothing else would delete it.
                delete pattern;
                pattern = nullptr;
                return false;
            }
            return true;
        }
        archive.SerializeBool("hasValue", hasValue);
        return !pattern || pattern->Serialize(archive);
    });
    archive.SerializeInt("m_nCurrentPatternCheck", m_nCurrentPatternCheck);
    // Emptied first, like the other lists here, so that no entry from before loading can remain
    // among those read.
    if (reading)
        m_VillageCenterPosition.clear();
    archive.SerializeMemberList("m_VillageCenterPosition", m_VillageCenterPosition);
    if (reading)
        m_VillageCenterDirection.clear();
    archive.SerializeMemberList("m_VillageCenterDirection", m_VillageCenterDirection);
    SerializeRecords(archive, "m_SpecialBuilding", m_SpecialBuilding, [&](SpecialBuildingSite& site) {
        archive.SerializeInt("m_GUID", site.m_GUID);
        archive.SerializePosition("m_Location", site.m_Location);
        archive.SerializeInt64("m_Direction", site.m_Direction);
        return true;
    });
    if (reading)
        m_OrnamentGUIDList.clear();
    archive.SerializeArrayMember("m_OrnamentGUIDList", m_OrnamentGUIDList);
    return true;
}
