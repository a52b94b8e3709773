// The farm builder's position searches, the upkeep of the player's
// production buildings, and the upkeep of the farm areas when their
// buildings go or fail. Islands are walked in id order, objects in query
// or list order, areas in creation order.

#include "Game/KIEngine/AIPlayerInterface/AIFarmBuilder.h"

#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyFarmfield.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFarmBuilderShared.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataEconomy.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsObject.h"
#include "data/PropertyGroupsUpgrade.h"

#include <algorithm>

using namespace AIFarm;

namespace
{

constexpr int32 kRiverPositionKind = 8;
constexpr int32 kNeutralOwner = 15;
constexpr int32 kRateUnit = 60000000;
// Used by UpdateFarmConnection together with kEfficiencyAge: a farm below this productivity is
// held against it only once it has stood for at least that age, so a young farm still filling its
// fields is left alone.
constexpr int32 kEfficiencyLimit = 65;
constexpr int32 kEfficiencyAge = 300000;
constexpr int32 kProducerGroup = 10;
constexpr int32 kServingBuildingType = 2;

// Another player 0..7 has objects on the island; foreign: warehouse-type
// buildings of such a player stand there.
void OthersOn(const CIsland& island, int32 player, bool& others, bool& foreign)
{
    // Both outputs are reset here because the loop only ever sets them to true. It does not stop
    // at the first rival, since a later player may be the one whose buildings set foreign. As
    // foreign is set only after others, foreign without others cannot occur.
    others = false;
    foreign = false;
    for (int32 p = 0; p <= 7; ++p) {
        if (p == player || island.CountObjects(p) == 0)
            continue;
        others = true;
        if (!island.GetBuildingList(CIsland::CATEGORY_MARKETHOUSE, p).empty() ||
            !island.GetBuildingList(CIsland::CATEGORY_KONTOR, p).empty())
            foreign = true;
    }
}

// The searches pass an island with others over unless the profile is resolute.
bool PassedOverForOthers(const CIsland& island, int32 player, bool resolute, bool& others, bool& foreign)
{
    // The two flags are filled even when the island is kept, because the callers go on to use them
    // for the rating of its positions.
    OthersOn(island, player, others, foreign);
    return others && !resolute;
}

// The farm property is tried first and the factory property second, so callers can treat both
// kinds alike. The result is null for an object with neither. The object itself must not be null.
CPropertyProduction* ProductionOf(CHandle* object)
{
    if (auto* farm = dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FARM)))
        return farm;
    return dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FACTORY));
}

// The "ObjectPosition" of the object's asset; 0 without object data.
int32 ObjectPositionOf(const CHandle* object)
{
    const CPropertyDataContainer* asset = Asset(object->m_GUID);
    const CPropertyDataObject* data = asset ? asset->GetObject() : nullptr;
    return data ? data->GetObjectPosition() : 0;
}

int32 SnapToOf(int32 guid)
{
    const CPropertyDataContainer* asset = Asset(guid);
    const CPropertyDataObject* data = asset ? asset->GetObject() : nullptr;
    return data ? data->GetSnapToGUID() : 0;
}

int32 UpgradeGUIDOf(int32 guid)
{
    const CPropertyDataContainer* asset = Asset(guid);
    const CPropertyDataUpgradable* data = asset ? asset->GetUpgradable() : nullptr;
    return data ? data->GetUpgradeGUID() : 0;
}

// A null object, a target of 0 or less, and an upgrade the object refuses are all ignored
// silently, so callers need not test for them and do not learn whether anything was ordered.
void OrderUpgrade(CHandle* object, int32 target)
{
    if (object && target > 0 && object->CanUpgrade(target))
        object->ChangeGUID(true, target, true, false);
}

// The candidates that may serve a building: the player's warehouse-type
// buildings within the radius of the centre.
std::vector<int32> ServingCandidates(int32 player, const CFixedVector3& centre, int64 radius)
{
    return QueryOwn(player, MATCH_CIRCLE, 67, centre, radius, CHandleMatchInfo::GAMEMATCH_BUILDING_TYPE,
                    kServingBuildingType);
}

// One candidate with a nonzero worker state is enough. An object without a building property
// counts as unserved, as does an empty candidate list.
bool ServedByAny(CHandle* building, const std::vector<int32>& candidates)
{
    auto* property = dynamic_cast<CPropertyBuilding*>(building->GetProperty(PROPERTYTYPE_BUILDING));
    if (!property)
        return false;
    for (const int32 hid : candidates)
        if (property->GetWorkerState(hid))
            return true;
    return false;
}

// The farm property keeps no bonus of its own: its productivity says all.
int32 FarmBonus(const CPropertyFarm& farm)
{
    (void)farm;
    return 0;
}

// The farm property places its missing fields; the count after, or 0 when
// none came.
int32 PlaceField(CPropertyFarm& farm)
{
    // The call that places fields gives no result that is used here, so success is read from the
    // field count before and after. With 3 fields before and 4 after the result is 4; with 3 and 3
    // it is 0.
    const int32 before = farm.GetFieldCount(false);
    farm.DoAfforest(false, false);
    const int32 after = farm.GetFieldCount(false);
    return after > before ? after : 0;
}

} // namespace

// --- Searches -----------------------------------------------------------------

bool CAIFarmBuilder::FindRiverRessourceObject(const CAIScriptReference& islandId, int32 guid,
                                              const CAIScriptReference& x, const CAIScriptReference& z,
                                              const CAIScriptReference& direction)
{
    // Rates the free river positions of each island that qualifies and keeps the best one that can
    // be built on. The script references are written only on success, so after a false result they
    // still hold what the script passed in.
    CWorldManager* world = World();
    const int32 player = m_Owner ? m_Owner->GetPlayerID() : -1;
    if (!world || player < 0 || player > 29 || !m_Owner->GetPlayer() || !m_Owner->GetProfile())
        return false;
    const bool resolute = m_Owner->IsResolute();
    // A value of 1 or more restricts the search to that island; 0 or less searches them all,
    // starting at id 1.
    int32 given = 0;
    islandId.Read(given);
    bool found = false;
    int32 best = 0;
    int32 bestIsland = 0;
    CFixedVector3 bestPosition;
    int64 bestDirection = 0;
    for (int32 id = 1; id < world->GetIslandCount(); ++id) {
        if (given >= 1 && id != given)
            continue;
        CIsland* island = world->GetIsland(id);
        CIslandRecord* record = IslandRecord(id);
        if (!island || !record)
            continue;
        bool others = false;
        bool foreign = false;
        if (PassedOverForOthers(*island, player, resolute, others, foreign))
            continue;
        for (const CIslandObjectPosition& position : record->m_ObjectPositions) {
            if (position.m_PositionType != kRiverPositionKind)
                continue;
            const int32 owner = world->GetTerritoryOwner(Ground(position.m_Position.m_x, position.m_Position.m_z), 0, 0, 0);
            // Own ground starts at 99 and unclaimed ground at 49, while ground of another player
            // is refused. The two bonuses below outweigh that difference: an unclaimed spot on an
            // island without others gets 49 + 500 + 500 = 1049, an own spot beside a foreign
            // warehouse only 99.
            int32 rating = owner == player ? 99 : owner == -1 ? 49 : -1;
            if (rating < 0 || m_Owner->m_CityBuilder.IsNearVillageCenter(id, position.m_Position))
                continue;
            if (!others)
                rating += 500;
            if (!foreign)
                rating += 500;
            // Ties keep the earlier find, so the lower island id wins, then the earlier position
            // in the record. Testing the rating first also spares TestPlace for positions that
            // could not win anyway.
            if (found && rating <= best)
                continue;
            SPlaced placed;
            if (!TestPlace(guid, Ground(position.m_Position.m_x, position.m_Position.m_z), 0, false, placed))
                continue;
            found = true;
            best = rating;
            bestIsland = id;
            bestPosition = position.m_Position;
            bestDirection = position.m_Direction;
        }
    }
    if (!found)
        return false;
    // The island is written back as well, so a script that passed 0 learns which one was chosen.
    // The coordinates stay in world units, whereas the direction loses its lower 12 bits: a stored
    // 8192 is written as 2.
    islandId.Write(bestIsland);
    x.Write(static_cast<int32>(bestPosition.m_x));
    z.Write(static_cast<int32>(bestPosition.m_z));
    direction.Write(static_cast<int32>(bestDirection >> 12));
    return true;
}

// Asking changes the answer: a first request stores 0, and each later one moves a negative rating
// 50 closer to 0 and stores it. A stored -120 yields -70, then -20, then 0, where it stays. Call
// it once per candidate and search, or the penalty fades faster.
int32 CAIFarmBuilder::TakeResourceRating(int32 resourceHid)
{
    const auto found = m_ResourceRatings.find(resourceHid);
    if (found == m_ResourceRatings.end()) {
        m_ResourceRatings[resourceHid] = 0;
        return 0;
    }
    int32 value = found->second + 50;
    if (value > 0)
        value = 0;
    found->second = value;
    return value;
}

// Picks the best free deposit for the building, or the best free field when the building is a farm
// whose field asset is itself a resource of kind 1. Each candidate passes the exclusions first and
// is rated afterwards, so TakeResourceRating is reached only by deposits that could really be
// chosen.
bool CAIFarmBuilder::FindNewMine(int32 buildingGuid, int32 resourceGuid, const CAIScriptReference& islandId,
                                 const CAIScriptReference& hid)
{
    CWorldManager* world = World();
    const CPropertyDataContainer* asset = Asset(buildingGuid);
    const int32 player = m_Owner ? m_Owner->GetPlayerID() : -1;
    if (!world || !asset || player < 0 || player > 29 || !m_Owner->GetPlayer() || !m_Owner->GetProfile())
        return false;
    const bool resolute = m_Owner->IsResolute();
    int32 searched = resourceGuid;
    bool fields = false;
    // For such a farm the GUID passed in is replaced by the farm's own field GUID, and the test
    // for being taken changes with it. Both must switch together, because a field is bound to its
    // farm while other deposits are bound through a snap partner.
    if (const CPropertyDataFarm* farm = asset->GetFarm()) {
        const CPropertyDataContainer* field = Asset(farm->GetFarmFieldGUID());
        const CPropertyDataResource* resource = field ? field->GetResource() : nullptr;
        if (resource && resource->GetResourceKind() == 1) {
            searched = farm->GetFarmFieldGUID();
            fields = true;
        }
    }
    // Without ware data there is no product to look up in the island's balance, so the search ends
    // before any object is queried.
    const CPropertyDataWareProduction* production = asset->GetWareProduction();
    if (!production)
        return false;
    const int32 product = production->GetProduct();
    int32 given = 0;
    islandId.Read(given);
    CHandleMatchInfo filter;
    filter.m_MatchFlags = MATCH_GUID;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchGUID = searched;
    std::vector<CBaseObject*> objects;
    world->QueryObjects(filter, objects);
    bool found = false;
    int32 best = 0;
    int32 bestIsland = 0;
    int32 bestHid = 0;
    for (CBaseObject* base : objects) {
        CHandle* object = base ? GameObject(base->m_ID) : nullptr;
        if (!object)
            continue;
        const int32 id = object->GetIslandID();
        if (given > 0 && id != given)
            continue;
        // A field is taken once it names a farm, another deposit once something is snapped to it.
        // Deposits owned by anyone but this player or the neutral owner are dropped as well.
        bool taken = false;
        if (fields) {
            const auto* field = dynamic_cast<const CPropertyFarmfield*>(object->GetProperty(PROPERTYTYPE_FARMFIELD));
            taken = field && field->GetFarmHID() > 0;
        } else {
            taken = world->GetSnapPartner(object->m_ID) > 0;
        }
        if (taken || (object->m_PlayerID != player && object->m_PlayerID != kNeutralOwner))
            continue;
        const auto* resource = dynamic_cast<const CPropertyResource*>(object->GetProperty(PROPERTYTYPE_RESOURCE));
        CIsland* island = world->GetIsland(id);
        // The order of these tests matters: the resource property is checked for null before its
        // amount is read. An amount of exactly 0 marks a deposit as exhausted and rules it out.
        if (!resource || !island || m_Owner->m_CityBuilder.IsNearVillageCenter(id, object->m_Position) ||
            resource->GetAmount() == 0)
            continue;
        bool others = false;
        bool foreign = false;
        if (PassedOverForOthers(*island, player, resolute, others, foreign))
            continue;
        // The deposit's ware is the one the searched GUID names for the product.
        const CPropertyDataContainer* resourceAsset = Asset(object->m_GUID);
        if (!resourceAsset || !resourceAsset->GetResource())
            continue;
        // The base favours islands without others. With no foreign warehouse and a shortage of the
        // product added, an untouched island reaches 5001 + 5000 + 5000 = 15001 before the smaller
        // terms.
        int64 rating = others ? 1 : 5001;
        if (!foreign)
            rating += 5000;
        // An island without a balance entry gets no bonus. Looking it up with find also keeps the
        // search from creating entries.
        if (const auto balance = m_Owner->m_RessourcenManager.m_DeadListMap.find(id);
            balance != m_Owner->m_RessourcenManager.m_DeadListMap.end() && balance->second.GetBalance(product) < 0)
            rating += 5000;
        // Deposit size counts only where the player already owns the deposit or has objects on the
        // island. An amount of 500000 adds 1500, and from 2000000 upwards the bonus stays at 3000.
        if (object->m_PlayerID == player || island->CountObjects(player) > 0)
            rating += std::min(1000 + resource->GetAmount() / 1000, 3000);
        rating += m_Owner->m_IslandPriority[id];
        rating += TakeResourceRating(object->m_ID);
        // The separate found flag is needed because penalties can push a rating below 0, so the
        // starting value of best cannot stand for "nothing yet". Equal ratings keep the deposit
        // that came first in the query.
        if (!found || rating > best) {
            found = true;
            best = static_cast<int32>(rating);
            bestIsland = id;
            bestHid = object->m_ID;
        }
    }
    if (!found)
        return false;
    islandId.Write(bestIsland);
    hid.Write(bestHid);
    // The references are already written at this point, but a winning rating of exactly 0 still
    // reports false.
    return best != 0;
}

// Scores a spot for a new warehouse-type building that should bring the player nearer to the
// target; 0 means refused. The spot must lie on unclaimed ground, gain enough distance, stay close
// to an own building and be buildable. Among accepted spots the one nearest to the target scores
// highest.
int32 CAIFarmBuilder::RateExpansionPosition(int32 targetX, int32 targetZ, int64 candidateX, int64 candidateZ,
                                            int32 islandId, int32 guid)
{
    CWorldManager* world = World();
    CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    if (!m_Owner || !island || !IslandRecord(islandId))
        return 0;
    const int32 player = m_Owner->GetPlayerID();
    // Without influence data the radius is 0, and then no spot can pass the closeness test further
    // down, so the result is 0.
    const int64 r = static_cast<int64>(InfluenceRadius(guid, islandId, player)) * kTile;
    const CFixedVector3 target = Ground(targetX, targetZ);
    const CFixedVector3 candidate = Ground(candidateX, candidateZ);
    std::vector<CFixedVector3> own;
    for (const int32 category : {CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_MARKETHOUSE})
        island->ForEachObject(category, player, [&](int32 hid) {
            if (const CHandle* object = GameObject(hid))
                own.push_back(object->m_Position);
        });
    // An expansion needs something to expand from. This exit also guarantees that the loop below
    // replaces the starting value -1 of m with a real distance.
    if (own.empty())
        return 0;
    int64 m = -1;
    for (const CFixedVector3& at : own) {
        const int64 d = GroundDistance(target, at);
        if (m < 0 || d < m)
            m = d;
    }
    if (world->GetTerritoryOwner(candidate, 0, 0, 0) != -1)
        return 0;
    const int64 dc = GroundDistance(candidate, target);
    // The new spot must be at least 10 tiles closer to the target than the nearest own building.
    // If that building is 40 tiles away, the spot may be at most 30 tiles (122880 units) from the
    // target.
    if (dc > m - 10 * kTile)
        return 0;
    bool near = false;
    // Two radii is the distance at which two equal circles of influence just touch, so the new
    // building has to overlap the reach of at least one existing one.
    for (const CFixedVector3& at : own)
        if (GroundDistance(candidate, at) < 2 * r)
            near = true;
    SPlaced placed;
    // The placement test comes last and is skipped when the closeness test has already failed.
    if (!near || !TestPlace(guid, candidate, 0, false, placed))
        return 0;
    // Nearer gives more: 30 tiles away scores 999999 - 122880 = 877119, 10 tiles away 959039. The
    // score counts world units, not tiles.
    return static_cast<int32>(static_cast<uint32>(999999 - dc));
}

// --- Production upkeep ----------------------------------------------------------

bool CAIFarmBuilder::IsStockAboveLimit(int32 limit, int32 stock, int32 capacity)
{
    // Both amounts are cut to whole thousands before comparing, and the product is formed in 64
    // bits so it cannot overflow. With limit 50 and capacity 75000 the threshold is 50 * 75 / 100
    // = 37, so a stock of 37999 is not above it and 38000 is.
    return static_cast<int64>(limit) * (capacity / 1000) / 100 < stock / 1000;
}

// Stops or resumes one building according to how full the island's warehouse is with its product.
// There is a single threshold for both directions, so production resumes on the first check that
// finds the stock no longer above it.
void CAIFarmBuilder::CheckStopProduction(int32 hid)
{
    CHandle* object = GameObject(hid);
    CIsland* island = object ? object->GetGameIsland() : nullptr;
    CPropertyProduction* production = object ? ProductionOf(object) : nullptr;
    const CPropertyDataContainer* asset = object ? Asset(object->m_GUID) : nullptr;
    const CPropertyDataWareProduction* ware = asset ? asset->GetWareProduction() : nullptr;
    if (!island || !production || !ware || !m_Owner || !m_Owner->GetPlayer() || !m_Owner->GetProfile())
        return;
    // The stock is that of the object's own player, not necessarily of the player this builder
    // works for.
    CWarehouse* warehouse = island->GetWarehouse(object->m_PlayerID);
    if (!warehouse)
        return;
    const CProfileDataBuild* build = m_Owner->GetBuildProfile();
    // Without a build profile, half of the capacity is the limit.
    const int32 limit = build ? build->GetStopProductionValue() : 50;
    const int32 stock = warehouse->GetStock(ware->GetProduct());
    const int32 capacity = warehouse->GetCapacity();
    const bool above = IsStockAboveLimit(limit, stock, capacity);
    // The state is set only when it has to change, so repeated checks at the same stock level have
    // no effect.
    if (above && !production->IsProductionStopped())
        production->SetProductionStopped(true);
    else if (!above && production->IsProductionStopped())
        production->SetProductionStopped(false);
}

// Turns a surplus into a number of buildings to tear down, from 1 to 6. A production time of 20000
// gives a rate of 3000, so an amount of 15000 means 15000 / 3000 - 2 = 3 buildings. An amount of
// 3000 would give -1 and is raised to 1; 60000 would give 18 and is cut to 6.
int32 CAIFarmBuilder::PipelineDemolitionCount(int32 amount, int32 productionTime)
{
    // A time of 0 or less, or one that makes the rate 0, counts as missing data.
    if (productionTime <= 0 || kRateUnit / productionTime == 0)
        return 1;
    const int64 n = amount / (kRateUnit / productionTime) - 2;
    return static_cast<int32>(std::clamp<int64>(n, 1, 6));
}

void CAIFarmBuilder::DeleteProductionPipeline(int32 product, int32 amount)
{
    if (!m_Owner)
        return;
    // The list is fetched once before anything is torn down, and each HID is resolved again in the
    // loop, so an object that has vanished in the meantime is skipped.
    const std::vector<int32> objects =
        QueryOwn(m_Owner->GetPlayerID(), MATCH_HAS_GROUP, kProducerGroup, CFixedVector3(), 0);
    // -1 means the count is still open. It is fixed by the first building found to make the
    // product, whose production time is taken with an empty feature list, and it then holds for
    // the whole call.
    int32 n = -1;
    for (const int32 hid : objects) {
        if (Contains(m_Owner->m_AutomaticBuildingList, hid))
            continue;
        const CHandle* object = GameObject(hid);
        const CPropertyDataContainer* asset = object ? Asset(object->m_GUID) : nullptr;
        const CPropertyDataWareProduction* ware = asset ? asset->GetWareProduction() : nullptr;
        if (!ware || ware->GetProduct() != product)
            continue;
        if (n < 0)
            n = PipelineDemolitionCount(amount, ware->GetProductionTime(SFeatureList()));
        m_Owner->DemolishObjectByHID(hid);
        // The count starts at 1 or more, so it always reaches 0 exactly. If fewer matching
        // buildings exist, the loop simply runs out.
        if (--n == 0)
            return;
    }
}

void CAIFarmBuilder::UpgradeBuildings()
{
    CWorldManager* world = World();
    if (!m_Owner || !world)
        return;
    std::vector<int32> hids;
    // The HIDs are collected before the first upgrade is ordered, so changing an object's GUID
    // cannot disturb the walk.
    world->CollectObjects(m_Owner->GetPlayerID(), 1, hids);
    for (const int32 hid : hids)
        if (CHandle* object = GameObject(hid))
            OrderUpgrade(object, UpgradeGUIDOf(object->m_GUID));
}

// Returns the new field count when a field was placed, and 0 when nothing was needed, nothing
// could be placed or the object is no farm with a field GUID.
int32 CAIFarmBuilder::FillFarmFields(int32 hid)
{
    CHandle* object = GameObject(hid);
    auto* farm = object ? dynamic_cast<CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
    const CPropertyDataContainer* asset = farm ? Asset(object->m_GUID) : nullptr;
    const CPropertyDataFarm* data = asset ? asset->GetFarm() : nullptr;
    if (!data || data->GetFarmFieldGUID() <= 0)
        return 0;
    const int32 field = data->GetFarmFieldGUID();
    const CPropertyDataContainer* fieldAsset = Asset(field);
    const int32 snapTo = SnapToOf(field);
    // Applies when the field asset is itself a resource or snaps to one. The linking runs before
    // the counts below are read, so fields linked here are already considered when deciding
    // whether more are needed.
    if ((fieldAsset && fieldAsset->GetResource()) || (snapTo > 0 && Asset(snapTo) && Asset(snapTo)->GetResource()))
        farm->LinkFieldUnderFarm();
    // Fields in the special GUID range are judged by result, not by number: above a productivity
    // of 70 no further field is placed. All others are filled up to the count the farm asks for.
    if (CGOPManager::IsSpecialGUIDRange(field)) {
        if (FarmBonus(*farm) + farm->UpdateStatusIcon() > 70)
            return 0;
        return PlaceField(*farm);
    }
    if (farm->GetFieldCount(false) < farm->GetNeededFieldCount())
        return PlaceField(*farm);
    return 0;
}

// --- Area upkeep ----------------------------------------------------------------

void CAIFarmBuilder::OnDeleteFarmFactory(CHandle* object, int32 reason, bool keep)
{
    if (!object || !m_Owner)
        return;
    // Recorded before any cleanup, so it is set even for an object that lies in no area.
    m_LastFarmRemoval = SFarmRemoval {object->m_ID, reason, keep};
    const auto special = std::find(m_SpecialFactory.begin(), m_SpecialFactory.end(), object->m_ID);
    if (special != m_SpecialFactory.end())
        m_SpecialFactory.erase(special);
    if (auto* farm = dynamic_cast<CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)); farm && reason != 5) {
        // The HIDs are held in a local list, so demolishing a field cannot alter what is being
        // walked. Reason 5 leaves the fields standing.
        const std::vector<int32> fields = farm->GetFarmfieldHIDs();
        for (const int32 field : fields)
            m_Owner->DemolishObject(GameObject(field));
    }
    const int32 islandId = object->GetIslandID();
    const int64 tx = object->m_Position.m_x >> 12;
    const int64 tz = object->m_Position.m_z >> 12;
    for (CAIFarmPositions& area : m_FarmAreas) {
        if (area.m_IslandID != islandId)
            continue;
        // Walk the chain as it stood; releasing changes the current node.
        for (CAIPatternNode* node : area.GetNodeChain()) {
            if (node->m_ChildType != 2 && node->m_ChildType != 4)
                continue;
            // A flag rather than an immediate release, so that a node with several elements under
            // the building is released only once.
            bool under = false;
            for (const CAIPatternElement& element : node->m_Elements) {
                if (element.m_Type != 1 && element.m_Type != 2)
                    continue;
                const RECT& e = element.m_Rect;
                const RECT r = CAIPatternBuilder::GetElementWorldRect(area.m_Pattern, area.m_loc, e.left, e.top,
                                                                      e.right, e.bottom);
                // The comparison is made in tiles and includes the tile that holds the right or
                // bottom edge. A rectangle from 8192 to 20480 covers tiles 2 to 5, as 20480 >> 12
                // is 5 and the test is tx < 6. FindFarmAreaAt is stricter and excludes that edge.
                if ((r.left >> 12) <= tx && tx < (r.right >> 12) + 1 && (r.top >> 12) <= tz && tz < (r.bottom >> 12) + 1)
                    under = true;
            }
            if (under)
                ReleaseAreaNode(area, node, keep);
        }
    }
}

// Gives a node of the area's chain free again. The chain runs through parents from the current
// node, so only its end can be cut off directly. A node further up is put on the alternatives list
// instead and removed later, once everything after it has gone.
void CAIFarmBuilder::ReleaseAreaNode(CAIFarmPositions& area, CAIPatternNode* node, bool keep)
{
    if (!m_Owner || !node)
        return;
    CAIStreetCoordinator& streets = m_Owner->m_StreetCoordinator;
    if (node != area.m_CurrentNode) {
        streets.RemoveStreetsUnderPattern(node, area, true);
        // With keep set the node is not listed, so a later walk back along the chain stops at it.
        if (!keep)
            area.m_AlternativePatternChilds.push_back(node);
        return;
    }
    streets.RemoveStreetsUnderPattern(node, area, false);
    area.m_CurrentNode = node->m_Parent;
    // Steps back over parents released earlier. In a chain A, B, C with B already listed,
    // releasing C makes B current, finds it in the list, removes its streets and moves on to A. A
    // is not listed and stays current. If every node was released, the current node ends as null.
    while (area.m_CurrentNode) {
        auto& alternatives = area.m_AlternativePatternChilds;
        const auto found = std::find(alternatives.begin(), alternatives.end(), area.m_CurrentNode);
        if (found == alternatives.end())
            break;
        alternatives.erase(found);
        streets.RemoveStreetsUnderPattern(area.m_CurrentNode, area, false);
        area.m_CurrentNode = area.m_CurrentNode->m_Parent;
    }
}

// The first matching area in creation order wins. Each output may be null, and none is touched
// when nothing is found. The area is handed out as a copy, so changes to it do not reach
// m_FarmAreas, while the element points into the node's own list and is valid only as long as that
// list is unchanged.
bool CAIFarmBuilder::FindFarmAreaAt(const CFixedVector3& position, CAIFarmPositions* area,
                                    const CAIPatternElement** element, bool* notFirst)
{
    CWorldManager* world = World();
    if (!world)
        return false;
    const int32 islandId = world->GetIslandIDAtPosition(position);
    for (CAIFarmPositions& candidate : m_FarmAreas) {
        if (candidate.m_IslandID != islandId)
            continue;
        for (const CAIPatternNode* node : candidate.GetNodeChain())
            for (size_t i = 0; i < node->m_Elements.size(); ++i) {
                const RECT& e = node->m_Elements[i].m_Rect;
                const RECT r = CAIPatternBuilder::GetElementWorldRect(candidate.m_Pattern, candidate.m_loc, e.left,
                                                                      e.top, e.right, e.bottom);
                if (r.left <= position.m_x && position.m_x < r.right && r.top <= position.m_z && position.m_z < r.bottom) {
                    if (area)
                        *area = candidate;
                    if (element)
                        *element = &node->m_Elements[i];
                    // Callers treat the first element of a node differently from the rest: only a
                    // building on the first one triggers street repair or demolition for lack of
                    // service.
                    if (notFirst)
                        *notFirst = i != 0;
                    return true;
                }
            }
    }
    return false;
}

// Checks in turn that the farm belongs somewhere, that a serving building is near, that it is
// connected, and that it pays off. A failure at one stage usually ends the call, so at most one
// remedy is tried each time.
void CAIFarmBuilder::UpdateFarmConnection(int32 hid)
{
    CHandle* farm = GameObject(hid);
    auto* farmProperty = farm ? dynamic_cast<CPropertyFarm*>(farm->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
    CIsland* island = farm ? farm->GetGameIsland() : nullptr;
    const CPropertyDataContainer* asset = farm ? Asset(farm->m_GUID) : nullptr;
    if (!m_Owner || !farmProperty || !farm->GetProperty(PROPERTYTYPE_BUILDING) || !island || !asset ||
        !asset->GetObject())
        return;
    const int32 player = m_Owner->GetPlayerID();
    const CPropertyDataFarm* data = asset->GetFarm();
    // Special farms are tied to a particular place or resource, not to an area pattern. They may
    // stand outside every area and get a wider search radius of 15 tiles, measured from the farm
    // itself.
    const bool special = ObjectPositionOf(farm) == 5 || farm->GetProperty(PROPERTYTYPE_RESOURCE) ||
                         SnapToOf(farm->m_GUID) != 0 ||
                         (data && m_Owner->m_RessourcenManager.IsFarmOnResourceField(farm->m_GUID));
    CAIFarmPositions area;
    const CAIPatternElement* element = nullptr;
    bool notFirst = false;
    const bool inArea = FindFarmAreaAt(farm->m_Position, &area, &element, &notFirst);
    // Membership in m_SpecialFactory protects a farm from demolition here, but the remaining
    // checks are skipped for it too.
    if (!inArea && !special) {
        if (!Contains(m_SpecialFactory, hid))
            m_Owner->DemolishObjectByHID(hid);
        return;
    }
    const int64 radius = (special ? 15 : 5) * kTile;
    std::vector<int32> candidates = ServingCandidates(player, special || !inArea ? farm->m_Position : area.m_loc, radius);
    const CHandle* warehouse = GameObject(island->GetWarehouseHID(player));
    // The island's main warehouse is added when the query did not return it. Its distance is
    // measured from the farm, even where the query was centred on the area.
    if (warehouse && GroundDistance(warehouse->m_Position, farm->m_Position) < radius &&
        !Contains(candidates, warehouse->m_ID))
        candidates.push_back(warehouse->m_ID);
    if (candidates.empty()) {
        // A special farm has no pattern that could be rebuilt, so it goes at once. An area farm is
        // kept, and its pattern is built again when a rebuild is due.
        if (special)
            m_Owner->DemolishObjectByHID(hid);
        else if (IsRebuildDue())
            m_Owner->m_PatternBuilder.BuildPattern(area.m_IslandID, area.m_Pattern,
                                                   area.m_Pattern ? area.m_Pattern->m_MainPattern : nullptr, area.m_loc);
        return;
    }
    if (!ServedByAny(farm, candidates)) {
        if (!notFirst) {
            // The fields go before any connection is tried, so the farm loses them even if it is
            // then served. FillFarmFields can place new ones later.
            const std::vector<int32> fields = farmProperty->GetFarmfieldHIDs();
            for (const int32 field : fields)
                m_Owner->DemolishObject(GameObject(field));
            bool served = false;
            auto* building = dynamic_cast<CPropertyBuilding*>(farm->GetProperty(PROPERTYTYPE_BUILDING));
            if (special) {
                served = m_Owner->m_StreetCoordinator.ConnectBuildings(hid, candidates.front()) &&
                         building && building->GetWorkerState(candidates.front());
            } else {
                m_Owner->m_StreetCoordinator.BuildPatternStreets(area);
                served = building && building->GetWorkerState(candidates.front());
                // The second attempt links the farm itself to the next street, using the direction
                // of the element it stands on. It is made only if the pattern's own streets were
                // not enough.
                if (!served && element) {
                    m_Owner->m_StreetCoordinator.ConnectFarmToNextStreet(hid, element->m_Direction);
                    served = building && building->GetWorkerState(candidates.front());
                }
            }
            if (!served)
                m_Owner->DemolishObjectByHID(hid);
            return;
        }
    }
    const int32 productivity = farmProperty->UpdateStatusIcon() + FarmBonus(*farmProperty);
    // A poor result is ignored while the goods in the farm have reached the production value, so a
    // farm that is merely full is not blamed.
    if (productivity < kEfficiencyLimit && Now() - farm->m_BirthTime >= kEfficiencyAge &&
        farmProperty->GetProductionValue() > farmProperty->GetGoods(false)) {
        // Demolition takes two findings: the first puts the HID on the list, the next one removes
        // it and tears the farm down. The findings need not come from consecutive calls.
        const auto found = std::find(m_UnefficientFarmBuilding.begin(), m_UnefficientFarmBuilding.end(), hid);
        if (found == m_UnefficientFarmBuilding.end()) {
            m_UnefficientFarmBuilding.push_back(hid);
        } else {
            m_UnefficientFarmBuilding.erase(found);
            m_Owner->DemolishObjectByHID(hid);
        }
    }
}

// The counterpart of UpdateFarmConnection for factories in an area, with a 25 tile radius around
// the area's location. Factories bound to a position kind, a resource or a snap target are left
// alone, since the area patterns do not govern them.
void CAIFarmBuilder::UpdateFactoryConnection(int32 hid)
{
    CHandle* object = GameObject(hid);
    const CPropertyDataContainer* asset = object ? Asset(object->m_GUID) : nullptr;
    if (!m_Owner || !object || !ProductionOf(object) || !object->GetProperty(PROPERTYTYPE_BUILDING) ||
        !object->GetGameIsland() || !asset || !asset->GetObject())
        return;
    const int32 position = ObjectPositionOf(object);
    if (position == 5 || position == 8 || object->GetProperty(PROPERTYTYPE_RESOURCE) || SnapToOf(object->m_GUID) != 0)
        return;
    CAIFarmPositions area;
    const CAIPatternElement* element = nullptr;
    bool notFirst = false;
    if (!FindFarmAreaAt(object->m_Position, &area, &element, &notFirst)) {
        m_Owner->DemolishObjectByHID(hid);
        return;
    }
    const std::vector<int32> candidates = ServingCandidates(m_Owner->GetPlayerID(), area.m_loc, 25 * kTile);
    if (candidates.empty()) {
        // The factory survives this case whether or not the rebuild is due; it is demolished only
        // when candidates exist and still cannot serve it.
        if (IsRebuildDue())
            m_Owner->m_PatternBuilder.BuildPattern(area.m_IslandID, area.m_Pattern,
                                                   area.m_Pattern ? area.m_Pattern->m_MainPattern : nullptr, area.m_loc);
        return;
    }
    if (ServedByAny(object, candidates) || notFirst)
        return;
    // The streets are built first and the service tested again afterwards, so the factory is lost
    // only if the pattern's streets did not help.
    m_Owner->m_StreetCoordinator.BuildPatternStreets(area);
    if (!ServedByAny(object, candidates))
        m_Owner->DemolishObjectByHID(hid);
}

// Both the length of the chain and the highest level reached must allow a step, and the last
// condition that holds decides. A chain of 9 with highest level 9 gives 9, a chain of 7 with level
// 10 gives 8, and a chain of 12 with level 8 also gives 8.
int32 CAIFarmBuilder::BuildingLevelTarget(int32 chainLength, int32 highestLevel)
{
    int32 target = 7;
    if (chainLength >= 6 && highestLevel >= 8)
        target = 8;
    if (chainLength > 8 && highestLevel > 8)
        target = 9;
    if (chainLength > 10 && highestLevel > 9)
        target = 10;
    return target;
}

void CAIFarmBuilder::CheckBuildingLevels()
{
    CWorldManager* world = World();
    if (!m_Owner || !world)
        return;
    const int32 player = m_Owner->GetPlayerID();
    int32 highest = 0;
    for (int32 id = 0; id < world->GetIslandCount(); ++id)
        if (const CIsland* island = world->GetIsland(id))
            for (int32 level = 10; level > highest; --level)
                if (island->CountPerLevelList(level, player) > 0) {
                    highest = level;
                    break;
                }
    for (const CAIFarmPositions& area : m_FarmAreas) {
        if (!world->GetIsland(area.m_IslandID))
            continue;
        const int32 chain = static_cast<int32>(area.GetNodeChain().size());
        // Only the first candidate within 4 tiles of the area's location is considered, so each
        // area orders at most one upgrade per call.
        const std::vector<int32> near = ServingCandidates(player, area.m_loc, 4 * kTile);
        CHandle* building = near.empty() ? nullptr : GameObject(near.front());
        if (!building)
            continue;
        const CPropertyDataContainer* asset = Asset(building->m_GUID);
        const CPropertyDataBuilding* data = asset ? asset->GetBuilding() : nullptr;
        const int32 level = data ? data->GetBuildingLevel() : -1;
        const int32 upgrade = UpgradeGUIDOf(building->m_GUID);
        // The order goes to the building's next upgrade, not straight to the target level, so a
        // building several levels short needs several calls.
        if (level < BuildingLevelTarget(chain, highest) && upgrade > 0)
            OrderUpgrade(building, upgrade);
    }
}
