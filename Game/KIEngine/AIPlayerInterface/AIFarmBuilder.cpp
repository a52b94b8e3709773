// The farm builder's single buildings, its savegame form, the rebuild delay,
// the fill lock and the noria beside a dry farm. Every building goes through
// the same steps: the placement test, the ground's height, the creation
// with this file's name, then the owning island's building time stamp.

#include "Game/KIEngine/AIPlayerInterface/AIFarmBuilder.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPlayerInterface/AICityBuilderShared.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFarmBuilderShared.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataEconomy.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <set>

namespace
{

// Game time units, 60000 to the minute. RebuildDelay uses it as the lower bound, so a shorter
// delay in the profile has no effect.
constexpr int32 kMinimumRebuildDelay = 60000;
// With each corner capped at 255, two full corners give 510 and fall short, while three give 765
// and pass, so one corner may be completely dry.
constexpr int32 kWateredSum = 750;
// The cap keeps one very high corner value from making up for dry ones.
constexpr int32 kNoriaCap = 255;

// The spiral from the centre (8, 8): loops 1 to 7 start at (8, 8 + k) and
// run toward +x and -z, then -x, then back toward +z; loop 8 starts at
// (9, 15); then the corners, five cells of each and then three.
constexpr NoriaSearchTable kNoriaSearch = {{
    {8, 8}, {8, 9}, {8, 7}, {7, 7}, {7, 8}, {8, 10}, {9, 9}, {9, 8},
    {9, 7}, {9, 6}, {8, 6}, {7, 6}, {6, 6}, {6, 7}, {6, 8}, {6, 9},
    {7, 9}, {8, 11}, {9, 10}, {10, 10}, {10, 9}, {10, 8}, {10, 7}, {10, 6},
    {10, 5}, {9, 5}, {8, 5}, {7, 5}, {6, 5}, {5, 5}, {5, 6}, {5, 7},
    {5, 8}, {5, 9}, {5, 10}, {6, 10}, {7, 10}, {8, 12}, {9, 11}, {10, 11},
    {11, 10}, {11, 9}, {11, 8}, {11, 7}, {11, 6}, {11, 5}, {10, 4}, {9, 4},
    {8, 4}, {7, 4}, {6, 4}, {5, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8},
    {4, 9}, {4, 10}, {5, 11}, {6, 11}, {7, 11}, {8, 13}, {9, 12}, {10, 12},
    {11, 11}, {12, 10}, {12, 9}, {12, 8}, {12, 7}, {12, 6}, {12, 5}, {11, 4},
    {10, 3}, {9, 3}, {8, 3}, {7, 3}, {6, 3}, {5, 3}, {4, 4}, {3, 5},
    {3, 6}, {3, 7}, {3, 8}, {3, 9}, {3, 10}, {4, 11}, {5, 12}, {6, 12},
    {7, 12}, {8, 14}, {9, 13}, {10, 13}, {11, 13}, {11, 12}, {12, 12}, {12, 11},
    {13, 11}, {13, 10}, {13, 9}, {13, 8}, {14, 8}, {14, 7}, {13, 7}, {13, 6},
    {13, 5}, {13, 4}, {12, 4}, {12, 3}, {11, 3}, {11, 2}, {10, 2}, {9, 2},
    {8, 2}, {8, 1}, {7, 1}, {7, 2}, {6, 2}, {5, 2}, {4, 3}, {3, 3},
    {3, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}, {2, 10}, {3, 11},
    {3, 12}, {4, 12}, {5, 13}, {6, 13}, {7, 13}, {8, 15}, {9, 14}, {10, 14},
    {11, 14}, {12, 13}, {13, 12}, {14, 11}, {14, 10}, {14, 9}, {14, 6}, {14, 5},
    {14, 4}, {13, 3}, {12, 2}, {11, 1}, {10, 1}, {9, 1}, {6, 1}, {5, 1},
    {4, 1}, {4, 2}, {3, 2}, {2, 3}, {2, 4}, {1, 4}, {1, 5}, {1, 6},
    {1, 7}, {1, 8}, {1, 9}, {1, 10}, {1, 11}, {2, 11}, {2, 12}, {3, 13},
    {4, 13}, {4, 14}, {5, 14}, {6, 14}, {7, 14}, {9, 15}, {10, 15}, {11, 15},
    {12, 14}, {13, 14}, {13, 13}, {14, 13}, {14, 12}, {15, 11}, {15, 10}, {15, 9},
    {15, 8}, {15, 7}, {15, 6}, {15, 5}, {15, 4}, {14, 3}, {14, 2}, {13, 2},
    {13, 1}, {12, 1}, {11, 0}, {10, 0}, {9, 0}, {8, 0}, {7, 0}, {6, 0},
    {5, 0}, {4, 0}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 3}, {0, 4},
    {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}, {0, 11}, {1, 12},
    {1, 13}, {2, 13}, {2, 14}, {3, 14}, {4, 15}, {5, 15}, {6, 15}, {7, 15},
    {12, 15}, {13, 15}, {14, 14}, {15, 13}, {15, 12}, {15, 3}, {15, 2}, {14, 1},
    {13, 0}, {12, 0}, {3, 0}, {2, 0}, {1, 1}, {0, 2}, {0, 3}, {0, 12},
    {0, 13}, {1, 14}, {2, 15}, {3, 15}, {14, 15}, {15, 15}, {15, 14}, {15, 1},
    {15, 0}, {14, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 14}, {0, 15}, {1, 15},
}};

} // namespace

// Hands out the file-local table by reference. Its order is the search order, so moving entries
// changes which cell wins when several would fit.
const NoriaSearchTable& GetNoriaSearchTable()
{
    return kNoriaSearch;
}

namespace AIFarm
{

CWorldManager* World()
{
    return CWorldManager::GetWorldManager();
}

// Both 0 and -1 mean "no object" here, since creation reports failure as -1 and an absent snap
// partner is 0. Callers can pass either and test the result for null.
CHandle* GameObject(int32 hid)
{
    if (hid == -1 || hid == 0)
        return nullptr;
    return GetHandleByHID(hid, World());
}

CIslandRecord* IslandRecord(int32 islandId)
{
    CWorldManager* world = World();
    // The qualified name picks the island record lookup of the CGOPManager base, whatever
    // CWorldManager itself declares under that name. Null comes back without a world.
    return world ? world->CGOPManager::GetIsland(islandId, false) : nullptr;
}

int32 Now()
{
    CWorldManager* world = World();
    return world ? world->GetGameTime() : 0;
}

// The world writes the radius through the last argument. Without a world it stays 0, and
// NoriaCandidates then yields no cells at all.
int32 InfluenceRadius(int32 guid, int32 islandId, int32 player)
{
    int32 radius = 0;
    if (CWorldManager* world = World())
        world->GetInfluenceRadius(guid, islandId, player, radius);
    return radius;
}

// A position with height 0. It serves as input for the placement test; TestPlace replaces the
// height with the terrain's afterwards.
CFixedVector3 Ground(int64 x, int64 z)
{
    return CFixedVector3(x, 0, z);
}

const CPropertyDataContainer* Asset(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->FindByGUID(guid) : nullptr;
}

bool Contains(const std::vector<int32>& list, int32 value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Leaves the height out, unlike RemoveFarmAreaNear, which measures in three dimensions.
int64 GroundDistance(const CFixedVector3& a, const CFixedVector3& b)
{
    return FixedDistance2D(CFixedVector2(a.m_x, a.m_z), CFixedVector2(b.m_x, b.m_z));
}

// Returns the HIDs of the player's objects that match, each once and in the order the query found
// them. The owner flag is added to whatever flags the caller passes, so the result is limited to
// this player. Without a world the list is empty.
std::vector<int32> QueryOwn(int32 player, uint32 matchFlags, int32 group, const CFixedVector3& centre, int64 radius,
                            uint32 gameFlags, int32 buildingType)
{
    std::vector<int32> hids;
    CWorldManager* world = World();
    if (!world)
        return hids;
    CHandleMatchInfo filter;
    filter.m_MatchFlags = matchFlags | MATCH_OWNER;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchGroupID = group;
    // The owner test compares with this field.
    filter.m_MatchIslandID = player;
    filter.m_SearchCenter = centre;
    filter.m_SearchRadius = radius;
    filter.m_GameFlags = gameFlags;
    filter.m_BuildingType = buildingType;
    filter.m_Player = player;
    std::vector<CBaseObject*> found;
    world->QueryObjects(filter, found);
    // The set just answers whether an HID was seen before. The vector keeps the query's order,
    // which returning the sorted set would lose.
    std::set<int32> seen;
    for (const CBaseObject* object : found)
        if (object && seen.insert(object->m_ID).second)
            hids.push_back(object->m_ID);
    return hids;
}

} // namespace AIFarm

using namespace AIFarm;

bool CAIFarmBuilder::Serialize(CInOut& archive)
{
    // A load starts from an empty list, so no area from before it can remain beside the loaded
    // ones.
    if (archive.IsReading())
        m_FarmAreas.clear();
    archive.SerializeMemberList("m_FarmAreas", m_FarmAreas, CInOut::OPTIONAL);
    archive.SerializeArrayMember("m_UnefficientFarmBuilding", m_UnefficientFarmBuilding, CInOut::OPTIONAL);
    // The flag travels as an integer: written as 0 or 1, and read back as true for any nonzero
    // value. If the archive reports no value, the flag keeps its present state.
    int32 locked = m_IsLockedFillFarmFields ? 1 : 0;
    if (archive.SerializeInt("m_IsLockedFillFarmFields", locked, CInOut::OPTIONAL))
        m_IsLockedFillFarmFields = locked != 0;
    archive.SerializeArrayMember("m_SpecialFactory", m_SpecialFactory, CInOut::OPTIONAL);
    archive.SerializeArrayMember("m_IgnoreClime", m_IgnoreClime, CInOut::OPTIONAL);
    archive.SerializeInt("m_LastRebuildTime", m_LastRebuildTime, CInOut::OPTIONAL);
    // The resource ratings are the scripts' to give again.
    if (archive.IsReading())
        m_ResourceRatings.clear();
    return true;
}

// Asks the world whether the building fits and, if so, fills in everything CreatePlaced needs. On
// failure the output is left untouched, so callers may use it only after true. Nothing is built or
// paid here.
bool CAIFarmBuilder::TestPlace(int32 guid, const CFixedVector3& position, int64 direction, bool checkTerritory,
                               SPlaced& placed) const
{
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return false;
    CObjectPlacement request(m_Owner->GetPlayerID(), position, direction, guid, 0, checkTerritory, true);
    if (!world->CanPlaceObject(request))
        return false;
    // Position, direction and snap partner are read back from the request, not from the arguments,
    // because the test may have adjusted them. The height has to be taken afterwards, at that
    // reported position.
    placed.m_Position = request.m_Position;
    placed.m_Position.m_y = world->GetTerrainHeight(placed.m_Position, false, false);
    placed.m_Direction = request.m_Direction;
    placed.m_SnapPartner = request.m_SnapPartnerHID;
    return true;
}

// Expects a successful TestPlace before it: that test also proves that the owner exists, which is
// not checked again here. Paying is left to the caller.
int32 CAIFarmBuilder::CreatePlaced(int32 guid, const SPlaced& placed, int32 line, const char* function)
{
    CWorldManager* world = World();
    if (!world)
        return -1;
    // The snap partner is handed over only when the caller has set m_UseSnapPartner; otherwise 0
    // goes in, even if the test found a partner.
    const int32 hid = world->CreateObjectHID("Game/KIEngine/AIPlayerInterface/AIFarmBuilder", line, function,
                                             m_Owner->GetPlayerID(), &placed.m_Position, placed.m_Direction, guid,
                                             0, placed.m_UseSnapPartner ? placed.m_SnapPartner : 0);
    // The returned HID alone does not count as success. It must also resolve to a game object, or
    // the list entry and the island's time stamp are skipped and -1 is returned.
    CHandle* object = GameObject(hid);
    if (!object)
        return -1;
    if (m_Owner->m_IsAutomaticBuild)
        m_Owner->m_AutomaticBuildingList.push_back(hid);
    AICityBuild::StampIslandOf(object);
    return hid;
}

// Clears the rectangle, then tries a single position: its centre, shifted by direction and tile
// offset. The direction only moves that position; the building itself is tested with direction 0.
int32 CAIFarmBuilder::BuildFarmInRect(const RECT& rect, int32 guid, int32 islandId, int32 direction, int32 offsetX,
                                      int32 offsetZ)
{
    if (!m_Owner)
        return kNotPlaceable;
    m_Owner->m_GuidIslandMap[guid] = islandId;
    // The sum is formed in 64 bits because two large 32-bit edges could overflow before the
    // halving.
    int32 cx = static_cast<int32>((static_cast<int64>(rect.left) + rect.right) / 2);
    int32 cz = static_cast<int32>((static_cast<int64>(rect.top) + rect.bottom) / 2);
    // For 90 the centre moves one tile toward -z, for 180 one tile toward -x; other directions
    // leave it where it is. The caller's tile offset is added on top.
    if (direction == 90)
        cz -= static_cast<int32>(kTile);
    else if (direction == 180)
        cx -= static_cast<int32>(kTile);
    // World coordinates carry 12 fraction bits, so the shift gives whole tiles: 40960 becomes 10.
    // The owner's clearing calls take tiles, while the placement below stays in world units.
    const RECT tiles {rect.left >> 12, rect.top >> 12, rect.right >> 12, rect.bottom >> 12};
    // Demolition comes before the placement test, so that what stood in the rectangle does not
    // block the new building. It is not undone when the test or the payment then fails.
    m_Owner->DemolishObjectsInRect(islandId, tiles);
    m_Owner->ClearBuildRect(islandId, tiles, true, false);
    SPlaced placed;
    const CFixedVector3 position = Ground(cx + static_cast<int64>(offsetX) * kTile, cz + static_cast<int64>(offsetZ) * kTile);
    if (!TestPlace(guid, position, 0, true, placed))
        return kNotPlaceable;
    // Automatic builds skip the payment. Others pay after the test has passed, so an unplaceable
    // farm costs nothing.
    if (!m_Owner->m_IsAutomaticBuild && !m_Owner->PayBuilding(islandId, guid))
        return kCostsRefused;
    // A payment stays made when the creation fails.
    const int32 hid = CreatePlaced(guid, placed, 1689, "CAIFarmBuilder::BuildFarmInRect");
    return hid == -1 ? kCreationFailed : hid;
}

// Like BuildFarmInRect, but without ClearBuildRect and with up to five positions around the
// centre. The first that passes the test decides the result.
int32 CAIFarmBuilder::BuildProductionInRect(const RECT& rect, int32 guid, int32 islandId)
{
    if (!m_Owner)
        return kNotPlaceable;
    m_Owner->m_GuidIslandMap[guid] = islandId;
    // Serves purely as a check that the GUID has a variation. It comes before the demolition, so
    // an unknown GUID leaves the rectangle as it was.
    CGUIDVariation* variation = GetGUIDVariation(guid, 0);
    if (!variation)
        return kNotPlaceable;
    const RECT tiles {rect.left >> 12, rect.top >> 12, rect.right >> 12, rect.bottom >> 12};
    m_Owner->DemolishObjectsInRect(islandId, tiles);
    const int64 cx = (static_cast<int64>(rect.left) + rect.right) / 2;
    const int64 cz = (static_cast<int64>(rect.top) + rect.bottom) / 2;
    // The centre, then one tile toward +x, -x, +z and -z.
    static constexpr int32 kSteps[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : kSteps) {
        SPlaced placed;
        if (!TestPlace(guid, Ground(cx + step[0] * kTile, cz + step[1] * kTile), 0, true, placed))
            continue;
        // A refused payment ends the whole attempt. The remaining steps would ask for the same
        // building on the same island.
        if (!m_Owner->m_IsAutomaticBuild && !m_Owner->PayBuilding(islandId, guid))
            return kCostsRefused;
        const int32 hid = CreatePlaced(guid, placed, 1616, "CAIFarmBuilder::BuildProductionInRect");
        return hid == -1 ? kCreationFailed : hid;
    }
    return kNotPlaceable;
}

// The mine and the water-resource building: the street from the reference
// building to the new building's group partner, else to the building itself.
static void ConnectToReference(CAIComputer& owner, int32 referenceHid, int32 hid)
{
    CWorldManager* world = World();
    int32 related = 0;
    // Zero or less means that the building snapped to nothing, and the street then goes straight
    // to the building.
    const int32 partner = world ? world->GetSnapPartner(hid) : 0;
    if (world && partner > 0) {
        // The street is led to the first member of the partner's group. A negative group number or
        // an empty group leaves related at 0.
        const int32 group = world->GetObjectGroup(partner);
        const CGOPManager::ObjectGroup* members = group >= 0 ? world->GetObjectGroupMembers(group) : nullptr;
        if (members && !members->empty())
            related = members->front();
    }
    // The direct link below is also the fallback when the street to the group member cannot be
    // made.
    if (related > 0 && GameObject(related) && owner.m_StreetCoordinator.ConnectBuildings(referenceHid, related))
        return;
    owner.m_StreetCoordinator.ConnectBuildings(referenceHid, hid);
}

// Shared path of mines and water-resource buildings. Failure is silent: without a reference
// object, a valid GUID or a fitting place nothing happens. No costs are taken here.
void CAIFarmBuilder::BuildBesideReference(int32 guid, int32 x, int32 z, int64 direction, int32 referenceHid,
                                          int32 line, const char* function)
{
    if (!m_Owner || guid <= 0 || !GameObject(referenceHid))
        return;
    SPlaced placed;
    if (!TestPlace(guid, Ground(x, z), direction, true, placed))
        return;
    // Must be set between test and creation: TestPlace stores the partner, but CreatePlaced
    // ignores it without this flag.
    placed.m_UseSnapPartner = true;
    const int32 hid = CreatePlaced(guid, placed, line, function);
    if (hid > 0)
        ConnectToReference(*m_Owner, referenceHid, hid);
}

void CAIFarmBuilder::BuildMine(int32 guid, int32 x, int32 z, int32 referenceHid)
{
    BuildBesideReference(guid, x, z, 0, referenceHid, 2388, "CAIFarmBuilder::BuildMine");
}

void CAIFarmBuilder::BuildWaterRessourceObject(int32 guid, int32 x, int32 z, int32 direction, int32 referenceHid)
{
    // Turns the whole-number direction into the fixed-point form with 12 fraction bits, so 90
    // becomes 368640. The widening comes first to keep the shift within range.
    BuildBesideReference(guid, x, z, static_cast<int64>(direction) << 12, referenceHid, 2331,
                         "CAIFarmBuilder::BuildWaterRessourceObject");
}

// Returns the new warehouse's HID, or 0 for every failure, not the negative result codes of the
// rectangle builds. The territory check is switched off for this placement.
int32 CAIFarmBuilder::ProoveWarehouseInDistance(int64 x, int64 z, int32 tileOffsetX, int32 tileOffsetZ, int32 guid)
{
    CWorldManager* world = World();
    if (!m_Owner || !world)
        return 0;
    SPlaced placed;
    if (!TestPlace(guid, Ground(x + tileOffsetX * kTile, z + tileOffsetZ * kTile), 0, false, placed))
        return 0;
    // The island is looked up at the tested position, since the test may have moved the warehouse
    // away from the requested spot.
    const int32 islandId = world->GetIslandIDAtPosition(placed.m_Position);
    const int32 radius = InfluenceRadius(guid, islandId, m_Owner->GetPlayerID());
    std::vector<int32> nodes;
    // The nodes are gathered before the warehouse exists, so the list holds nothing that its
    // creation adds. They are removed only once the building stands; a failed creation leaves the
    // streets alone.
    m_Owner->m_StreetCoordinator.CollectStreetNodesInSquare(radius + 2, nodes, placed.m_Position.m_x,
                                                           placed.m_Position.m_z);
    const int32 hid = CreatePlaced(guid, placed, 2294, "CAIFarmBuilder::ProoveWarehouseInDistance");
    if (hid <= 0)
        return 0;
    m_Owner->m_StreetCoordinator.RemoveStreetNodes(nodes);
    return hid;
}

void CAIFarmBuilder::BuildRadiusRessource(int32 x, int32 z, int32 guid, int32 referenceHID)
{
    const CHandle* reference = GameObject(referenceHID);
    if (!m_Owner || !reference)
        return;
    // Halfway between the given point and the reference building, as start plus half the
    // difference: from 0 to 40960 this gives 20480.
    const int64 cx = x + (reference->m_Position.m_x - x) / 2;
    const int64 cz = z + (reference->m_Position.m_z - z) / 2;
    for (int32 ring = 4; ring <= 5; ++ring)
        for (int32 dx = -ring; dx < ring; ++dx)
            for (int32 dz = -ring; dz < ring; ++dz) {
                // Keeps just the cells on the low x and low z sides of the square. With ring 4
                // both loops run from -4 to 3, which leaves 15 cells; ring 5 leaves 19.
                if (dx != -ring && dz != -ring)
                    continue;
                SPlaced placed;
                if (!TestPlace(guid, Ground(cx + dx * kTile, cz + dz * kTile), 0, true, placed))
                    continue;
                const int32 hid = CreatePlaced(guid, placed, 3160, "CAIFarmBuilder::BuildRadiusRessource");
                if (hid > 0) {
                    // The new building is remembered in the saved list of special factories, then
                    // joined to the reference building by street.
                    m_SpecialFactory.push_back(hid);
                    m_Owner->m_StreetCoordinator.ConnectBuildings(hid, referenceHID);
                }
                // The first cell that passes the test ends the search, even when the creation
                // there fails.
                return;
            }
}

void CAIFarmBuilder::RemoveFarmAreaNear(const CFixedVector3& position, int32 tiles)
{
    const int64 limit = static_cast<int64>(tiles) * kTile;
    for (auto area = m_FarmAreas.begin(); area != m_FarmAreas.end(); ++area)
        if (CFixedVector3::Subtract(position, area->m_loc).Length() < limit) {
            // Erasing invalidates the iterator, so the loop must not go on after it.
            m_FarmAreas.erase(area);
            return;
        }
}

int32 CAIFarmBuilder::RebuildDelay(int32 profileDelay)
{
    // A profile value of 30000 gives 60000, while 90000 stays 90000.
    return std::max(profileDelay, kMinimumRebuildDelay);
}

// Asking has an effect: a true answer based on the profile also restarts the delay, so a second
// call right after it returns false. Call it once per decision.
bool CAIFarmBuilder::IsRebuildDue()
{
    const int32 player = m_Owner ? m_Owner->GetPlayerID() : -1;
    // The player number must lie in 0 to 29 and the player must exist before the profile is
    // fetched. Without a profile the answer is true, and the stored time stays unchanged.
    const CProfileDataBuild* build = player >= 0 && player <= 29 && m_Owner->GetPlayer() ? m_Owner->GetBuildProfile() : nullptr;
    if (!build)
        return true;
    const int32 delay = RebuildDelay(build->GetMarketHouseRebuildDelay());
    const int32 now = Now();
    // The delay must be exceeded, not just reached. From the initial -1 with a delay of 60000,
    // time 59999 is still too early and 60000 is due. The 64-bit difference cannot overflow.
    if (static_cast<int64>(now) - m_LastRebuildTime <= delay)
        return false;
    m_LastRebuildTime = now;
    return true;
}

// Test and set in one call: the caller that gets true has taken the lock, and later callers get
// false while it is held. The flag is saved, so a held lock survives a load.
bool CAIFarmBuilder::LockFillFarmFields()
{
    if (m_IsLockedFillFarmFields)
        return false;
    m_IsLockedFillFarmFields = true;
    return true;
}

void CAIFarmBuilder::AddResourceRating(int32 resourceHid, int32 amount)
{
    // A resource without an entry is created with 0 first, so the first amount becomes its rating.
    int32& rating = m_ResourceRatings[resourceHid];
    // Added in 64 bits because a signed 32-bit overflow would be undefined.
    rating = static_cast<int32>(static_cast<int64>(rating) + amount);
}

bool CAIFarmBuilder::IsWatered(const int32 corners[4])
{
    int32 sum = 0;
    // Negative values count as 0. Corners of 255, 255, 240 and 0 make exactly 750 and pass; with
    // 239 instead of 240 they do not.
    for (int32 i = 0; i < 4; ++i)
        sum += std::clamp(corners[i], 0, kNoriaCap);
    return sum >= kWateredSum;
}

std::vector<CFixedVector2> CAIFarmBuilder::NoriaCandidates(int32 radius)
{
    std::vector<CFixedVector2> offsets;
    const int64 limit = static_cast<int64>(radius) * kTile;
    for (const POINT& cell : kNoriaSearch) {
        // Cell (8, 8) is the farm's own position, so offsets run from -8 to 7 tiles on each axis.
        const CFixedVector2 offset((cell.x - 8) * kTile, (cell.y - 8) * kTile);
        // The limit itself is excluded: radius 1 leaves just the centre, radius 2 the nine cells
        // up to one tile away on each axis, and radius 0 none.
        if (FixedLength2D(offset) < limit)
            offsets.push_back(offset);
    }
    return offsets;
}

// Builds at most one noria for a farm that stands on desert and whose rectangle is not yet watered
// enough. The cheap refusals come first, so costs and search are reached only when water is really
// lacking.
void CAIFarmBuilder::CheckBuildNoria(int32 farmHid, const RECT& rect)
{
    CWorldManager* world = World();
    CHandle* farm = GameObject(farmHid);
    if (!m_Owner || !world || !farm || !farm->GetProperty(PROPERTYTYPE_BUILDING))
        return;
    CIsland* island = farm->GetGameIsland();
    CIslandRecord* record = island ? IslandRecord(island->GetIslandID()) : nullptr;
    if (!island || !record)
        return;
    // Dry ground: the farm stands in one of the island's desert shapes.
    bool dry = false;
    for (CAreaShape& shape : record->DesertShapes)
        if (shape.ContainsPoint(farm->m_Position)) {
            dry = true;
            break;
        }
    if (!dry)
        return;
    const auto& map = island->GetNoriaInfluence();
    // The rectangle's four corners as tiles, the form in which the influence map is keyed.
    const POINT cornerTiles[4] = {{rect.left >> 12, rect.top >> 12},
                                  {rect.right >> 12, rect.top >> 12},
                                  {rect.left >> 12, rect.bottom >> 12},
                                  {rect.right >> 12, rect.bottom >> 12}};
    int32 corners[4] = {};
    for (int32 i = 0; i < 4; ++i) {
        const auto found = map.find({cornerTiles[i].x, cornerTiles[i].y});
        // A tile without an entry has no noria influence and counts as 0, so a missing tile lowers
        // the sum instead of stopping the check.
        corners[i] = found == map.end() ? 0 : found->second.layer2;
    }
    if (IsWatered(corners))
        return;
    const int32 player = m_Owner->GetPlayerID();
    // The farm's own influence radius, not the noria's, bounds how far away the noria may stand.
    const int32 radius = InfluenceRadius(farm->m_GUID, island->GetIslandID(), player);
    // Paid when it can be; the search runs either way.
    if (world->CanPlayerBuild(kNoriaPaymentGUID, player, island->GetIslandID())) {
        SBuildCosts costs;
        // A result of 0 is the go-ahead. The check also fills the costs, so it has to run before
        // the payment that uses them.
        if (island->CheckBuildCosts(player, kNoriaPaymentGUID, costs, 1, false, false) == 0)
            island->PayBuildCosts(player, costs);
    }
    for (const CFixedVector2& offset : NoriaCandidates(radius)) {
        SPlaced placed;
        // Candidates come in table order, from the farm outwards, so the first that passes is
        // among the nearest. The search stops there, whatever the creation returns.
        if (!TestPlace(kNoriaGUID, Ground(farm->m_Position.m_x + offset.m_x, farm->m_Position.m_z + offset.m_z), 0,
                       true, placed))
            continue;
        CreatePlaced(kNoriaGUID, placed, 1856, "CAIFarmBuilder::CheckBuildNoria");
        return;
    }
}
