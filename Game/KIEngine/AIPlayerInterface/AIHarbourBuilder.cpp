// A computer player's harbours: the plan in front of the trading post, the
// quay steps, the arms, the requests for harbour buildings and their
// placement on stone bases.

#include "Game/KIEngine/AIPlayerInterface/AIHarbourBuilder.h"

#include "Components2/GOP/FootprintTiles.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPlayerInterface/AICityBuilderShared.h"
#include "Game/KIEngine/AIPlayerInterface/AICoastShared.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{

using AICoast::CoastPositions;
using AICoast::Distance;
using AICoast::Record;

// One tile in the 12-bit fixed point of the positions. It has to agree with the shifts by 12 in
// TileOf and in the scoring of building sites.
constexpr int64 kTile = 4096;
constexpr int64 kTradingPostReach = kTile;
constexpr int64 kQuayGap = 2 * kTile;
constexpr int32 kQuayStep = 3;
constexpr size_t kQuayWithoutArms = 16;
constexpr int64 kArmSpacing = 8 * kTile;
constexpr int32 kStripWidth = 2;
constexpr int32 kFirstPriority = 300;
constexpr int32 kPriorityStep = 50;
constexpr int64 kCountRadius = 20 * kTile;
constexpr int32 kHarbourBuildingKind = 12;
// The two limits overlap: a location 9 tiles from the only arm end passes both the near test
// (below 10) and the far test (above 8).
constexpr int64 kNearArms = 10 * kTile;
constexpr int64 kFarArms = 8 * kTile;
constexpr int64 kScoreBase = 1000;
constexpr int64 kScoreTiles = 10;
constexpr const char* kFile = "Game/KIEngine/AIPlayerInterface/AIHarbourBuilder";

POINT TileOf(const CFixedVector3& position)
{
    // The shift rounds down, also below zero: 10000 gives tile 2, and -1 gives tile -1 where a
    // division would give 0.
    return POINT {static_cast<int32>(position.m_x >> 12), static_cast<int32>(position.m_z >> 12)};
}

// Adding half a tile keeps the point inside its tile, so TileOf leads back to the same tile: tile
// 2 gives 2 * 4096 + 2048 = 10240, and 10240 >> 12 is 2. The tile's y becomes the world's z.
CFixedVector3 TileCentre(int32 x, int32 y)
{
    return CFixedVector3(static_cast<int64>(x) * kTile + 2048, AICoast::kCoastHeight, static_cast<int64>(y) * kTile + 2048);
}

// The non-negative remainder: an index of the coast list whatever the sign.
int32 Wrap(int64 index, int32 n)
{
    // The remainder takes the sign of the index, so -1 with 20 positions gives -1 and is lifted to
    // 19. The count must be above 0.
    const int64 r = index % n;
    return static_cast<int32>(r < 0 ? r + n : r);
}

const CPropertyDataContainer* Asset(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->FindByGUID(guid) : nullptr;
}

// The harbour strip a square of the width can lay at the tile.
TileSet CollectHarbourTiles(const POINT& tile, int32 player)
{
    TileSet tiles;
    ComputeHarbourPath(tile.x, tile.y, tile.x, tile.y, kStripWidth, tiles, player);
    return tiles;
}

// Whether the strip leaves every harbour of the player on the island its way
// to open water; buildings on the ignore list do not count as cut off.
bool CheckHarbourTiles(CWallNetwork& topology, const TileSet& tiles, const std::vector<int32>& ignore,
                       int32 islandId, int32 player)
{
    if (tiles.empty())
        return true;
    std::vector<POINT> points;
    for (const auto& [x, y] : tiles)
        points.push_back(POINT {x, y});
    if (topology.CheckHarbourAccess(points, player, islandId))
        return true;
    const std::vector<int32>& cut = topology.GetHarbourResults();
    // The access check has failed at this point. The strip still passes if every harbour reported
    // as cut off is on the ignore list. An empty report must be refused explicitly, since all_of
    // is true for an empty list.
    return !cut.empty() && std::all_of(cut.begin(), cut.end(), [&ignore](int32 hid) {
        return std::find(ignore.begin(), ignore.end(), hid) != ignore.end();
    });
}

// The player's objects on the strip's tiles widened by the margin.
std::vector<int32> QueryStripObjects(CWorldManager& world, const TileSet& tiles, int32 margin, int32 player)
{
    // Needs at least one tile, as the box starts from the first one. Both callers return earlier
    // on an empty strip.
    RECT box {tiles.begin()->first, tiles.begin()->second, tiles.begin()->first, tiles.begin()->second};
    for (const auto& [x, y] : tiles) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    }
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_OWNER | MATCH_RECT | MATCH_HAS_GROUP;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchGroupID = PROPERTYGROUP_BLOCKING;
    // The owner test compares with this field.
    filter.m_MatchIslandID = player;
    // The box holds tile indices including the last one, so 1 is added on the right and bottom to
    // cover that tile. Tiles 10 to 11 with a margin of 1 give the range 9 to 13.
    filter.m_SearchRect = RECT {box.left - margin, box.top - margin, box.right + 1 + margin, box.bottom + 1 + margin};
    std::vector<CBaseObject*> found;
    world.QueryObjects(filter, found);
    std::vector<int32> hids;
    // Each HID is listed once, even if the query returns its object repeatedly.
    for (const CBaseObject* object : found)
        if (object && std::find(hids.begin(), hids.end(), object->m_ID) == hids.end())
            hids.push_back(object->m_ID);
    return hids;
}

int32 CreateTile(CWorldManager& world, int32 player, int32 guid, const CFixedVector3& at, int32 line,
                 const char* function)
{
    return world.CreateObjectHID(kFile, line, function, player, &at, 0, guid, 0, 0);
}

} // namespace

int32 CAIHarbourBuilder::PlayerID() const
{
    return m_Owner ? m_Owner->GetPlayerID() : -1;
}

// Fills the island's harbour record in two passes: first the coast positions on both sides of the
// trading post, nearest steps first, then the arms that reach out from the later ones.
// CheckBuildHarbour calls it while the coast list is empty and then works through the result one
// step per call.
void CAIHarbourBuilder::PlanHarbour(int32 islandId)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    const CIslandRecord* record = Record(islandId);
    const int32 player = PlayerID();
    if (!island || !record || player < 0)
        return;
    const std::vector<int32>& posts = island->GetBuildingList(CIsland::CATEGORY_KONTOR, player);
    const CHandle* post = posts.empty() ? nullptr : GetHandleByHID(posts.front(), world);
    if (!post)
        return;
    const CFixedVector3 t = post->m_Position;
    // Without balancing data the reach is 0, so the first step closes both sides and no quay
    // position is chosen.
    const int64 reach = static_cast<int64>(g_Balancing ? g_Balancing->GetShipValues()->m_ShipTradingDistance : 0) * kTile;
    AIHarbour& harbour = m_Harbour[islandId];
    harbour.m_CenterPosition = t;
    const std::vector<CIslandObjectPosition> coast = CoastPositions(*record);
    const int32 n = static_cast<int32>(coast.size());

    std::vector<CIslandObjectPosition> chosen;
    if (n > 1) {
        // If no coast position lies within a tile of the post, the walk starts from the last one;
        // its first forward step then wraps to index 0.
        int32 start = n - 1;
        for (int32 k = 0; k < n; ++k)
            if (Distance(coast[k].m_Position, t) < kTradingPostReach) {
                start = k;
                break;
            }
        bool backward = true;
        bool forward = true;
        // Alternating i - 1, i + 1, i - 2, i + 2, ... while each side keeps
        // its positions close together and within reach of the post.
        auto step = [&](bool& open, int64 index, int64 towardsStart) {
            if (!open)
                return;
            const int32 i = Wrap(index, n);
            const int32 j = Wrap(static_cast<int64>(i) + towardsStart, n);
            // The neighbour towards the start is the position this side visited just before, so
            // the first test measures the gap along the coast. A side that fails either test stays
            // closed, even if the coast comes back into reach further on.
            if (Distance(coast[i].m_Position, coast[j].m_Position) >= kQuayGap || Distance(t, coast[i].m_Position) >= reach)
                open = false;
            else
                chosen.push_back(coast[i]);
        };
        // With s below n neither side gets back to the start, so the start position itself is
        // never chosen.
        for (int32 s = 1; s < n && (backward || forward); ++s) {
            step(backward, static_cast<int64>(start) - s, 1);
            step(forward, static_cast<int64>(start) + s, -1);
        }
    }
    harbour.m_IslandCoastIndizes.insert(harbour.m_IslandCoastIndizes.end(), chosen.begin(), chosen.end());
    // Both cursors are advanced before use. From -1 the quay steps of 3 visit indices 2, 5, 8 and
    // so on, while the arms begin at 0.
    harbour.m_lastUsedIndize = -1;
    harbour.m_lastUsedArmIndex = -1;

    // The walk alternates between the sides, so while both are open the 16 skipped entries are the
    // 8 nearest on each side. This keeps the water in front of the post free of arms.
    for (size_t k = kQuayWithoutArms; k < chosen.size(); ++k) {
        const CFixedVector3& p = chosen[k].m_Position;
        // The position's direction is turned by a right angle, in the same 12-bit fixed point, to
        // get the line along which the arm grows.
        const int64 angle = chosen[k].m_Direction - 90 * kTile;
        const int64 ux = FixedCos(angle);
        const int64 uz = FixedSin(angle);
        int64 best = -1;
        bool blocked = false;
        // The arm grows until a tip fails, and the two failures differ. If strips can be laid at 4
        // and 6 but not at 8, the arm ends at 6. If the tip at 8 comes within 8 tiles of an
        // earlier arm's end, the whole arm is dropped, although 4 and 6 were fine.
        for (const int64 length : {4, 6, 8, 10}) {
            const CFixedVector3 tip(p.m_x + length * ux, p.m_y, p.m_z + length * uz);
            blocked = std::any_of(harbour.m_HarbourOutline.begin(), harbour.m_HarbourOutline.end(),
                                  [&tip](const auto& arm) { return Distance(tip, arm.second) < kArmSpacing; });
            if (blocked || CollectHarbourTiles(TileOf(tip), player).empty())
                break;
            best = length;
        }
        if (best > 0 && !blocked)
            harbour.m_HarbourOutline[p] = CFixedVector3(p.m_x + best * ux, p.m_y, p.m_z + best * uz);
    }
}

// Does one step of harbour building per call: a quay strip while coast positions are left, then
// one arm per call, and finally it marks the harbour as finished. It returns true after a quay
// step, even a skipped one, and when it finishes. It returns false when a precondition fails and
// also after an arm was accepted.
bool CAIHarbourBuilder::CheckBuildHarbour(int32 islandId, int32 guid)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const int32 player = PlayerID();
    CWallNetwork* topology = world ? world->GetWallNetwork() : nullptr;
    if (!world || !world->CanPlayerBuild(guid, player, 0) || !world->GetIsland(islandId) || !Record(islandId) ||
        !topology || !Asset(guid))
        return false;
    // Planning has to come before the cursor moves, because it resets both cursors to -1.
    if (m_Harbour[islandId].m_IslandCoastIndizes.empty())
        PlanHarbour(islandId);
    AIHarbour& harbour = m_Harbour[islandId];
    harbour.m_lastUsedIndize += kQuayStep;
    if (harbour.m_lastUsedIndize >= static_cast<int32>(harbour.m_IslandCoastIndizes.size())) {
        // A refused arm returns false just as the end of the list does, so the first refusal also
        // marks the harbour as finished.
        if (CheckBuildHarbourArms(islandId, guid))
            return false;
        harbour.m_IsFinished = true;
        return true;
    }
    const CIslandObjectPosition& quay = harbour.m_IslandCoastIndizes[static_cast<size_t>(harbour.m_lastUsedIndize)];
    const TileSet strip = CollectHarbourTiles(TileOf(quay.m_Position), player);
    // The cursor has already moved on, so the next call tries the position three further along.
    if (strip.empty())
        return true;
    std::vector<int32> ignore;
    // Objects that produce ships or belong to the warehouse group go on the ignore list, so that
    // CheckHarbourTiles does not count them as cut off. Other buildings next to the strip get
    // PlayDestroyEffects, and objects that are not buildings are left alone.
    for (const int32 hid : QueryStripObjects(*world, strip, 1, player)) {
        CHandle* object = GetHandleByHID(hid, world);
        const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
        if (!object)
            continue;
        if (object->GetProperty(PROPERTYTYPE_SHIPPRODUCTION) || (asset && asset->HasGroup(PROPERTYGROUP_WAREHOUSE)))
            ignore.push_back(hid);
        else if (object->GetProperty(PROPERTYTYPE_BUILDING))
            object->PlayDestroyEffects(false);
    }
    if (!CheckHarbourTiles(*topology, strip, ignore, islandId, player))
        return true;
    for (const auto& [x, y] : strip) {
        // A tile that already has a topology entry is left as it is, so a strip may overlap an
        // earlier one without a second object on the tile.
        if (topology->QueryTopologyTile(x, y) != 0)
            continue;
        // Set only for quay tiles; laying an arm does not touch this flag.
        m_IsHarbourBuild = true;
        // Kept before the creation is known to succeed.
        harbour.m_ConnectedLocation.push_back(TileCentre(x, y));
        CreateTile(*world, player, guid, harbour.m_ConnectedLocation.back(), 404, "CAIHarbourBuilder::CheckBuildHarbour");
    }
    return true;
}

// Tries one planned arm and returns true only if it was accepted. The cursor moves before the
// strip is tested, so a refused arm is not tried again by the next call.
bool CAIHarbourBuilder::CheckBuildHarbourArms(int32 islandId, int32 guid)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CWallNetwork* topology = world ? world->GetWallNetwork() : nullptr;
    const int32 player = PlayerID();
    if (!world || !world->GetIsland(islandId) || !topology)
        return false;
    AIHarbour& harbour = m_Harbour[islandId];
    ++harbour.m_lastUsedArmIndex;
    if (harbour.m_lastUsedArmIndex >= static_cast<int32>(harbour.m_HarbourOutline.size()) || !Asset(guid))
        return false;
    auto arm = harbour.m_HarbourOutline.begin();
    // The cursor counts entries in the container's own order, not in the order of planning. Adding
    // or removing arms between calls would make the same index name another arm.
    std::advance(arm, harbour.m_lastUsedArmIndex);
    const CFixedVector3 end = arm->second;
    const TileSet strip = CollectHarbourTiles(TileOf(end), player);
    if (strip.empty())
        return false;
    // Unlike at the quay, every object found near the strip is ignored in the access check, and
    // none is cleared away.
    const std::vector<int32> ignore = QueryStripObjects(*world, strip, 2, player);
    if (!CheckHarbourTiles(*topology, strip, ignore, islandId, player))
        return false;
    // CheckBuildHarbourBuildings measures its sites against these ends, so only accepted arms are
    // entered.
    harbour.m_MaxArmLocation.push_back(end);
    for (const auto& [x, y] : strip) {
        if (topology->QueryTopologyTile(x, y) != 0)
            continue;
        harbour.m_ConnectedLocation.push_back(TileCentre(x, y));
        CreateTile(*world, player, guid, harbour.m_ConnectedLocation.back(), 530,
                   "CAIHarbourBuilder::CheckBuildHarbourArms");
    }
    return true;
}

// Queues a building request for the first finished harbour whose island exists; the placing is
// done by CheckBuildHarbourBuildings. The priority kept per building type links the two: each
// request raises it by 50 and each failed search for a site lowers it by 50.
void CAIHarbourBuilder::RequestHarbourBuildings(int32 guid, int32 wantedCount)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const int32 player = PlayerID();
    if (!world || !m_Owner || !world->CanPlayerBuild(guid, player, 0))
        return;
    AIHarbour* used = nullptr;
    for (auto& [islandId, harbour] : m_Harbour) {
        if (!harbour.m_IsFinished)
            continue;
        // An existing value is kept. A new type starts at 300 and is raised at once, so its first
        // request counts with 350.
        auto [priority, fresh] = harbour.m_GUIDProperty.try_emplace(guid, kFirstPriority);
        (void)fresh;
        priority->second += kPriorityStep;
        if (world->GetIsland(islandId)) {
            used = &harbour;
            break;
        }
    }
    if (!used)
        return;
    CHandleMatchInfo filter;
    filter.m_MatchFlags = MATCH_GUID | MATCH_OWNER | MATCH_CIRCLE;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchGUID = guid;
    // As in QueryStripObjects, the owner test takes the player from this field.
    filter.m_MatchIslandID = player;
    filter.m_SearchCenter = used->m_CenterPosition;
    filter.m_SearchRadius = kCountRadius;
    std::vector<CBaseObject*> found;
    world->QueryObjects(filter, found);
    const int32 count = static_cast<int32>(found.size());
    const int32 priority = used->m_GUIDProperty[guid];
    // Nothing is queued once enough buildings stand within 20 tiles of the trading post, or once
    // failed searches have used up the priority. The raise above stays in effect either way.
    if (count >= wantedCount || priority <= 0)
        return;
    BuildingListEntry entry;
    entry.m_Kind = kHarbourBuildingKind;
    entry.m_GUIDs = {guid};
    // Each missing building adds 80: with 3 wanted, 1 found and a priority of 350 this gives 2 *
    // 80 + 350 + 600 = 1110. The product is computed in 64 bits so that a large count cannot
    // overflow it.
    entry.m_Priority = static_cast<int32>(static_cast<int64>(wantedCount - count) * 80 + priority + 600);
    entry.m_ChainID = ++m_Owner->m_RessourcenManager.m_UniqueChainID;
    m_Owner->m_RessourcenManager.m_CurrentBuildingList.m_Pending.push_back(entry);
}

// Looks for the best site along the laid harbour tiles and places at most one building per call,
// in the first harbour that has a valid site. A non-zero nearArmsValue asks for a site close to an
// arm's end, zero for one away from all of them.
void CAIHarbourBuilder::CheckBuildHarbourBuildings(int32 guid, int32 nearArmsValue, int32 baseGuid)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CWallNetwork* topology = world ? world->GetWallNetwork() : nullptr;
    const int32 player = PlayerID();
    if (!world || !m_Owner || !topology)
        return;
    if (!m_Owner->m_IsAutomaticBuild && !world->CanPlayerBuild(guid, player, 0))
        return;
    const bool nearArms = nearArmsValue != 0;
    for (auto& [islandId, harbour] : m_Harbour) {
        if (!world->GetIsland(islandId))
            continue;
        int64 best = -1;
        bool accepted = false;
        CFixedVector3 kept;
        int64 keptDirection = 0;
        // Only every third laid tile is tried as a site, which saves placement checks.
        for (size_t c = 0; c < harbour.m_ConnectedLocation.size(); c += 3) {
            const CFixedVector3& location = harbour.m_ConnectedLocation[c];
            // The near search starts excluded and one arm end below 10 tiles admits the location;
            // the far search starts admitted and one arm end within 8 tiles excludes it. Without
            // arms the near search therefore finds nothing, while the far search admits every
            // location with a score of 0.
            bool excluded = !nearArms ? false : true;
            int64 score = 0;
            for (const CFixedVector3& armEnd : harbour.m_MaxArmLocation) {
                const int64 d = Distance(location, armEnd);
                // Distances count in whole tiles up to 10. An arm end 3 tiles away scores 997 in
                // the near search; in the far search 9 tiles score 1009 and 12 tiles score 1010.
                // The maximum over the arms follows the nearest end in the first case and the
                // farthest in the second.
                const int64 tiles = std::min<int64>(d >> 12, kScoreTiles);
                if (nearArms) {
                    excluded = excluded && !(d < kNearArms);
                    score = std::max(score, kScoreBase - tiles);
                } else {
                    excluded = excluded || d <= kFarArms;
                    score = std::max(score, kScoreBase + tiles);
                }
            }
            // Worse locations are dropped before the placement check. Equal scores go on, so the
            // last valid location among equals wins.
            if (excluded || score < best)
                continue;
            // The request's align flag aligns the location for the type as
            // the check tests it; the reported position is the one kept.
            CObjectPlacement request(player, location, 0, guid, 0, true, true);
            if (!world->CanPlaceObject(request))
                continue;
            best = score;
            accepted = true;
            kept = request.m_Position;
            keptDirection = request.m_Direction;
        }
        if (!accepted) {
            // Lowering the priority makes later requests for this type less urgent, until
            // RequestHarbourBuildings stops queuing them. The search then goes on with the next
            // harbour.
            harbour.m_GUIDProperty[guid] -= kPriorityStep;
            continue;
        }
        std::vector<POINT> bases;
        // The bases follow the aligned position and direction, not the raw tile, and are laid
        // before the building that stands on them. They are not added to m_ConnectedLocation, so
        // later searches do not use them as sites.
        CollectStoneBaseTiles(guid, 0, kept, keptDirection, bases);
        for (const POINT& tile : bases) {
            if (topology->QueryTopologyTile(tile.x, tile.y) != 0)
                continue;
            const CFixedVector3 centre = TileCentre(tile.x, tile.y);
            CreateTile(*world, player, baseGuid, centre, 719, "CAIHarbourBuilder::CheckBuildHarbourBuildings");
        }
        // Puts the building at the same height as the tiles made with TileCentre, whatever height
        // the placement request reported.
        kept.m_y = AICoast::kCoastHeight;
        const int32 hid = world->CreateObjectHID(kFile, 725, "CAIHarbourBuilder::CheckBuildHarbourBuildings", player,
                                                 &kept, keptDirection, guid, 0, 0);
        if (CHandle* object = GetHandleByHID(hid, world))
            AICityBuild::StampIslandOf(object);
        // The search ends here even if no object was created, so one call never tries a second
        // harbour after finding a site.
        return;
    }
}

bool AIHarbour::Serialize(CInOut& archive)
{
    // The containers are emptied before loading, so that entries from an earlier state cannot mix
    // with the loaded ones.
    if (archive.IsReading()) {
        m_IslandCoastIndizes.clear();
        m_HarbourOutline.clear();
        m_ConnectedLocation.clear();
        m_GUIDProperty.clear();
        m_MaxArmLocation.clear();
    }
    // The strings are the names the members have in the archive. They have to keep their spelling
    // for existing data to be found again.
    archive.SerializeInt("m_lastUsedIndize", m_lastUsedIndize, CInOut::OPTIONAL);
    archive.SerializeInt("m_IslandID", m_IslandID, CInOut::OPTIONAL);
    archive.SerializeObjectMember("m_IslandCoastIndizes", m_IslandCoastIndizes, CInOut::OPTIONAL);
    archive.SerializeObjectMember("m_HarbourOutline", m_HarbourOutline, CInOut::OPTIONAL);
    archive.SerializeInt("m_lastUsedArmIndex", m_lastUsedArmIndex, CInOut::OPTIONAL);
    archive.SerializeObjectMember("m_ConnectedLocation", m_ConnectedLocation, CInOut::OPTIONAL);
    archive.SerializeObjectMember("m_GUIDProperty", m_GUIDProperty, CInOut::OPTIONAL);
    archive.SerializePosition("m_CenterPosition", m_CenterPosition, CInOut::OPTIONAL);
    archive.SerializeObjectMember("m_MaxArmLocation", m_MaxArmLocation, CInOut::OPTIONAL);
    archive.SerializeBool("m_IsFinished", m_IsFinished, CInOut::OPTIONAL);
    return true;
}

bool CAIHarbourBuilder::Serialize(CInOut& archive)
{
    if (archive.IsReading())
        m_Harbour.clear();
    // Only the harbour map decides the result; the outcome of the flag below is not looked at.
    const bool ok = archive.SerializeObjectMember("m_Harbour", m_Harbour, CInOut::OPTIONAL);
    archive.SerializeBool("m_IsHarbourBuild", m_IsHarbourBuild, CInOut::OPTIONAL);
    return ok;
}
