/*
 * Gives a game object its building behaviour: which neighbours it influences, which units it sends
 * out and which targets its services may treat. Links are two sets of HIDs, each link stored on
 * both sides; UpdateInfluenceLinks rebuilds them through the static rule in Influences, and
 * ClearInfluenceLinks takes them back. Create and Notify enter the building into the island's
 * grids, lists and storage, and Destroy undoes those entries. Services, efficiency and
 * highlighting read the links and ask the cached street test GetWorkerState whether a linked
 * building can be reached. Scripts enter through CallFunction, which pops its arguments from a
 * stack.
 */
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Game/Island/PropertyBuilding.h"

#include "Game/GameEventHooks.h"

#include "Game/FeedbackGridManager.h"

#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyFarmfield.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/EventManager.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/KIEngine/Herd.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Island/Island.h"
#include "Game/Island/IslandParts.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyServices.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/InOut.h"
#include "menus/hud/SetWindowListener.h"
#include "pathplanner/AreaGraph.h"
#include "pathplanner/PathplannerEngine.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <tuple>

// The widest influence radius seen on a farm, shared by all buildings. It starts at 25 and
// UpdateInfluenceLinks only raises it, so it doesn't shrink when a farm goes.
int32 CPropertyBuilding::s_MaxFarmRadius = 25;

using namespace PropertyServices;

namespace
{
// Handed to the object manager together with a file and function name as the place of creation. It
// is a fixed number and doesn't follow the code when lines move.
constexpr int32 kSpawnLine = 1116;
constexpr int32 kFortBuildingType = 13;
constexpr int32 kActionFortBuilt = 98;
constexpr int32 kMarketPlaceCategory = CPropertyBuilding::TYPE_MARKETPLACE;
// One tile in 20.12 fixed point. A position shifted right by 12 gives its tile, and a radius of 5
// tiles times kTile gives 20480, which compares directly with a distance.
constexpr int64 kTile = 4096;
// The fertility values a noria never waters: none, "Bees" and "Clay".
constexpr int32 kNoFertility = 0;
constexpr int32 kFertilityBees = 10;
constexpr int32 kFertilityClay = 11;
// An object position value. A monument whose asset carries it has no influence on residences,
// while its other links stay as they are.
constexpr int32 kMonumentWithoutResidents = 5;
// The warehouse level at which CallTransporter passes 10839 to the script module; every other
// level passes 10000.
constexpr int32 kTransporterLevel = 4;
constexpr int32 kTransporterFar = 10839;
constexpr int32 kTransporterNear = 10000;
constexpr int32 kTransporterCalledText = 145019;
constexpr int32 kTransporterStatistic = 81;
// Used twice in PlayBuildEffect: its length decides how long the effect object lives, and it is
// the sequence that object plays.
constexpr int32 kBuildEffectSequence = 5000;
constexpr int32 kPlagueSearchEvent = GENERICEVENT_SEARCHPLAGUE;

// The gates of these GUIDs let only their owner's movers pass: a passage in
// the path layers 0, 2 and 3 (mask 13) over the gate's half-tile cells.
constexpr int32 kGatePassageLayers = 13;
// Gates whose owner lies outside 0..31 are skipped by SetGatePassage, for adding and for removing
// alike.
constexpr int32 kMaxPassageOwner = 31;

// Create and Destroy both ask this test, so a passage is removed for the same GUIDs it was
// registered for. A further gate type belongs here and not at the callers.
bool IsPassageGate(int32 guid)
{
    return guid == 38033 || guid == 38035;
}

// Registers (on) or removes the passage of the gate at its tile (x, z); the
// cells are those of (u, v) = (2x, 2z) on the half-tile grid.
void SetGatePassage(const CBaseObject& gate, bool on)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    const int32 owner = gate.m_PlayerID;
    if (!manager || owner < 0 || owner > kMaxPassageOwner)
        return;
    const int32 x = static_cast<int32>(gate.m_Position.m_x >> 12);
    const int32 z = static_cast<int32>(gate.m_Position.m_z >> 12);
    CAreaGraph& graph = manager->GetPathplanner().GetAreaGraph();
    // Removal names the connector by its tile alone, so the gate must still stand on the tile it
    // was registered with.
    if (!on) {
        graph.RemoveConnector(x, z);
        return;
    }
    // A gate on tile (10, 20) gives u = 20 and v = 40. The first list then holds the diagonal
    // cells (20,40) and (21,41); the second holds the six cells that share an edge with either of
    // them, such as (19,40) and (22,41).
    const int32 u = 2 * x;
    const int32 v = 2 * z;
    graph.AddConnector(x, z, static_cast<uint32>(owner), {{u, v}, {u + 1, v + 1}},
                       {{u - 1, v}, {u, v - 1}, {u, v + 1}, {u + 1, v}, {u + 1, v + 2}, {u + 2, v + 1}},
                       kGatePassageLayers);
}

// GUID 0 stands for no asset and is answered without a lookup. Callers must expect null.
CPropertyDataContainer* AssetOf(int32 guid)
{
    return guid != 0 ? GetAssetByGUID(guid) : nullptr;
}

// Answers null for a null object, an engine object and an object without the building property, so
// callers can write BuildingOf(ObjectOf(hid)) and test once.
CPropertyBuilding* BuildingOf(CBaseObject* object)
{
    return object && !object->IsEngineObject()
               ? dynamic_cast<CPropertyBuilding*>(object->GetProperty(PROPERTYTYPE_BUILDING))
               : nullptr;
}

// A game object by HID; engine-only objects count as gone.
CHandle* ObjectOf(int32 hid)
{
    return GetHandleByHID(hid);
}

// An asset that is null or has no building data counts as type 0.
int32 TypeOf(const CPropertyDataContainer* asset)
{
    const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
    return building ? building->GetBuildingType() : 0;
}

// 0 means that nothing is produced; IsRawMaterialOf relies on this value.
int32 ProductOf(const CPropertyDataContainer* asset)
{
    const CPropertyDataWareProduction* production = asset ? asset->GetWareProduction() : nullptr;
    return production ? production->GetProduct() : 0;
}

// Product 0 is refused first. Without that test a factory whose second raw material is 0 would
// accept every candidate that produces nothing.
bool IsRawMaterialOf(const CPropertyDataContainer* asset, int32 product)
{
    const CPropertyDataFactory* factory = asset ? asset->GetFactory() : nullptr;
    return factory && product != 0 && (product == factory->GetRawMaterial1() || product == factory->GetRawMaterial2());
}

// Drops the height, so influence and target distances are measured on the ground plane only.
CFixedVector2 Flat(const CFixedVector3& position)
{
    return CFixedVector2(position.m_x, position.m_z);
}

// Hidden while 3, shown again when leaving 3, out of the selection each time.
void CycleStatus(CHandle* unit)
{
    unit->SetStatus(CHandle::STATUS_HIDDEN);
    unit->SetSelected(false, false);
    unit->SetStatus(CHandle::STATUS_NORMAL);
    unit->SetSelected(false, false);
}
} // namespace

// --- Asset values ------------------------------------------------------------

int32 CPropertyBuilding::GetBuildingType() const
{
    return TypeOf(m_Owner ? m_Owner->GetPropertyData() : nullptr);
}

// Falls back to level 1 when there is no building data. The script function for the level tests
// the data itself, because it has to answer -1 in that case.
int32 CPropertyBuilding::GetBuildingLevel() const
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
    return building ? building->GetBuildingLevel() : 1;
}

int32 CPropertyBuilding::GetProduct() const
{
    return ProductOf(m_Owner ? m_Owner->GetPropertyData() : nullptr);
}

int32 CPropertyBuilding::GetRawMaterial1() const
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    const CPropertyDataFactory* factory = asset ? asset->GetFactory() : nullptr;
    return factory ? factory->GetRawMaterial1() : 0;
}

int32 CPropertyBuilding::GetRawMaterial2() const
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    const CPropertyDataFactory* factory = asset ? asset->GetFactory() : nullptr;
    return factory ? factory->GetRawMaterial2() : 0;
}

// The worker count depends on the features of the object's upgrades; an engine object is asked
// with an empty list. With 3 workers of which 2 are sent out, the answer is 1, or 3 when total is
// set. The difference isn't clamped.
int32 CPropertyBuilding::GetAvailableWorkers(bool total) const
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
    if (!building)
        return 0;
    const CHandle* handle = m_Owner->IsEngineObject() ? nullptr : static_cast<const CHandle*>(m_Owner);
    const int32 workers = building->GetWorkerCount(handle ? handle->m_Upgrades.GetFeatures() : SFeatureList());
    return total ? workers : workers - m_SentWorkerCount;
}

// The radius, in tiles, is looked up by GUID, island and player and not kept here, so each call
// reflects the world manager's present answer. Without the influence property or a world it is 0,
// which Influences treats as no influence at all.
int32 CPropertyBuilding::GetInfluenceRadius() const
{
    if (!m_Owner || !m_Owner->GetProperty(PROPERTYTYPE_INFLUENCE))
        return 0;
    CWorldManager* world = CWorldManager::GetWorldManager();
    int32 radius = 0;
    if (world)
        world->GetInfluenceRadius(m_Owner->m_GUID, m_Owner->GetIslandID(), m_Owner->m_PlayerID, radius);
    return radius;
}

// Reads m_Owner unchecked; callers make sure there is an owner first.
CFixedVector2 CPropertyBuilding::Position2D() const
{
    return Flat(m_Owner->m_Position);
}

// --- The influence rule --------------------------------------------------------

SFeatureList CPropertyBuilding::CandidateFeatures(int32 guid) const
{
    // The features that this building's player has for the GUID on this island. They apply to a
    // building type and not to one object, so they also serve candidates that don't exist yet.
    // Without an island or upgrades the list is empty.
    CIsland* island = m_Owner ? GetIsland() : nullptr;
    const CUpgradeList* upgrades = island ? island->GetPlayerGUIDUpgrades(m_Owner->m_PlayerID, guid) : nullptr;
    return upgrades ? upgrades->GetFeatures() : SFeatureList();
}

// Works on plain values instead of objects, so the same rule serves standing buildings, planned
// ones and positions borrowed from a group's main object. asset, radius and from describe the
// influencing side, the rest the candidate. The relation has a direction: a farm influences its
// field, while a field has no case here and influences nothing.
bool CPropertyBuilding::Influences(const CPropertyDataContainer* asset, int32 radius, const CFixedVector2& from,
                                   int32 guid, int32 type, const CFixedVector2& position, int32 product,
                                   const SFeatureList& candidateFeatures)
{
    if (!asset || radius <= 0)
        return false;
    // The limit is exclusive: with a radius of 10 tiles a candidate at distance 40960 is already
    // outside, one at 40959 is inside.
    const int64 distance = CFixedVector2::Distance(from, position);
    if (distance >= static_cast<int64>(radius) * kTile)
        return false;
    // May be null for an unknown GUID. The cases that read it test it themselves; the others
    // decide by type and product.
    const CPropertyDataContainer* candidate = AssetOf(guid);
    switch (TypeOf(asset)) {
    case TYPE_KONTOR:
        if (type == TYPE_FARM || type == TYPE_FACTORY)
            return true;
        // A pier has to lie within both the influence radius and the ship trading distance. With a
        // radius of 30 and a trading distance of 20, a pier 25 tiles away is refused although it
        // passed the test above.
        if (type == TYPE_PIER && g_pBalancing)
            return distance < static_cast<int64>(g_pBalancing->GetShipValues()->m_ShipTradingDistance) * kTile;
        return false;
    case TYPE_MARKETHOUSE:
        return type == TYPE_FARM || type == TYPE_FACTORY;
    case TYPE_FARM: {
        // The field's GUID must be the one named by the farm's asset, so fields of another crop in
        // range aren't linked.
        const CPropertyDataFarm* farm = asset->GetFarm();
        return type == TYPE_FARMFIELD && farm && guid == farm->GetFarmFieldGUID();
    }
    case TYPE_FACTORY:
        // Warehouses are accepted whatever they hold. Farms and other factories count only as
        // suppliers of one of the two raw materials.
        if (type == TYPE_KONTOR || type == TYPE_MARKETHOUSE)
            return true;
        return (type == TYPE_FARM || type == TYPE_FACTORY) && IsRawMaterialOf(asset, product);
    case TYPE_PUBLIC_BUILDING:
    case TYPE_MARKETPLACE:
        return type == TYPE_RESIDENCE;
    case TYPE_NORIA: {
        const CPropertyDataFarm* farm = candidate ? candidate->GetFarm() : nullptr;
        if (type != TYPE_FARM || !farm)
            return false;
        const int32 fertility = farm->GetFertility();
        return fertility != kNoFertility && fertility != kFertilityBees && fertility != kFertilityClay;
    }
    case TYPE_SUPPORT: {
        // Leaves what can be damaged and repaired: an object that is no resource, isn't
        // invulnerable and has hitpoints left after the player's upgrades. This is the only case
        // that needs candidateFeatures.
        if (type == TYPE_NONE || !candidate || candidate->GetResource())
            return false;
        const CPropertyDataHitpoints* hitpoints = candidate->GetHitpoints();
        return hitpoints && !hitpoints->GetInvulnerable() && hitpoints->GetMaxHitpoints(candidateFeatures) != 0;
    }
    case TYPE_MONUMENT: {
        if (type == TYPE_KONTOR || type == TYPE_MARKETHOUSE || type == TYPE_HARBOUR_MASTER)
            return true;
        if (type == TYPE_FARM || type == TYPE_FACTORY)
            return IsRawMaterialOf(asset, product);
        const CPropertyDataObject* object = asset->GetObject();
        return type == TYPE_RESIDENCE && !(object && object->GetObjectPosition() == kMonumentWithoutResidents);
    }
    case TYPE_HARBOUR_MASTER:
        return type == TYPE_PIER;
    case TYPE_SHIP_REPAIR:
        // The building type plays no part here: whatever has an asset without army data is
        // accepted.
        return candidate && !candidate->GetArmy();
    default:
        return false;
    }
}

// Applies the rule from this building outwards, with its present radius and position. The position
// is a parameter of its own because UpdateInfluenceLinks also asks about an object as if it stood
// where another one does.
bool CPropertyBuilding::InfluencesObject(int32 guid, int32 type, const CFixedVector2& position, int32 product) const
{
    if (!m_Owner)
        return false;
    return Influences(m_Owner->GetPropertyData(), GetInfluenceRadius(), Position2D(), guid, type, position, product,
                      CandidateFeatures(guid));
}

// The reverse question for placement: would a building of the given GUID, set at position,
// influence this one? The radius is that of the planned GUID for this owner's island and player.
// Nothing is linked.
bool CPropertyBuilding::WouldBeInfluencedBy(const CFixedVector2& position, int32 guid) const
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CPropertyDataContainer* planned = AssetOf(guid);
    if (!m_Owner || !world || !planned)
        return false;
    int32 radius = 0;
    if (!world->GetInfluenceRadius(guid, m_Owner->GetIslandID(), m_Owner->m_PlayerID, radius))
        return false;
    const int32 ownGuid = m_Owner->m_GUID;
    const int32 type = GetBuildingType();
    const int32 product = GetProduct();
    const SFeatureList features = CandidateFeatures(ownGuid);
    if (Influences(planned, radius, position, ownGuid, type, Position2D(), product, features))
        return true;
    CHandle* self = m_Owner->IsEngineObject() ? nullptr : static_cast<CHandle*>(m_Owner);
    // Second chance for a member of a group: it also counts as covered when the planned building
    // reaches the group's main object. UpdateInfluenceLinks applies the same rule, so the preview
    // and the later links agree on it.
    CHandle* main = self ? GetGroupMainObject(self) : nullptr;
    return main && Influences(planned, radius, position, ownGuid, type, Flat(main->m_Position), product, features);
}

// The set is ordered by HID, so this is the influencing building with the lowest HID, not the
// nearest. If that HID is dead the answer is null even when others in the set are alive.
CHandle* CPropertyBuilding::GetInfluencingBuildingObject() const
{
    return m_InfluencingBuildings.empty() ? nullptr : ObjectOf(*m_InfluencingBuildings.begin());
}

// --- Links ----------------------------------------------------------------------

void CPropertyBuilding::LinkInfluencing(CHandle* influencing)
{
    // Not tested for null: the caller must pass an object that has a building property. Both sides
    // are written together, since ClearInfluenceLinks finds the neighbours to clean through this
    // building's own sets.
    CPropertyBuilding* other = BuildingOf(influencing);
    m_InfluencingBuildings.insert(influencing->m_ID);
    other->m_AffectedBuildings.insert(GetOwnerHID());
}

void CPropertyBuilding::LinkAffected(CHandle* affected)
{
    // The counterpart of LinkInfluencing with the same precondition. The sets make a repeated link
    // harmless, which matters when several parts lead to the same group object.
    CPropertyBuilding* other = BuildingOf(affected);
    m_AffectedBuildings.insert(affected->m_ID);
    other->m_InfluencingBuildings.insert(GetOwnerHID());
    // A noria's water changes the productivity of the farm it now waters.
    if (GetBuildingType() == TYPE_NORIA)
        if (auto* farm = dynamic_cast<CPropertyFarm*>(affected->GetProperty(PROPERTYTYPE_FARM)))
            farm->UpdateProductivity();
}

// Drops all links and searches them anew, so it may be called repeatedly. Create calls it for a
// refresh, Notify for new, map-placed and handed-over buildings and for a refreshed noria,
// OnWorldStart for a world that isn't loaded from a savegame. The code matters only to the farm
// field step at the end.
void CPropertyBuilding::UpdateInfluenceLinks(int32 code)
{
    CGameEngine* engine = Engine();
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!m_Owner || m_Owner->IsEngineObject() || !manager)
        return;
    // 1.
    const int32 radius = GetInfluenceRadius();
    // Two search widths are needed. This building may be covered by one whose radius exceeds its
    // own: with 12 here and a maximum of 40, the search for influencing buildings spans 40 tiles,
    // the one for affected buildings 12.
    int32 maxRadius = radius;
    if (engine) {
        // Raised before it is read, so maxRadius is never below this building's own radius.
        engine->RaiseMaxInfluenceRadius(radius);
        maxRadius = engine->GetMaxInfluenceRadius();
    }
    if (m_Owner->GetProperty(PROPERTYTYPE_FARM))
        s_MaxFarmRadius = std::max(s_MaxFarmRadius, radius);
    // 2.
    ClearInfluenceLinks();
    // While loaded HIDs are being remapped, the query uses its own flags and the group lookups
    // further down are left out; only direct coverage creates links then.
    const bool remapping = manager->IsRemappingLoadedHIDs();
    const int32 x = static_cast<int32>(m_Owner->m_Position.m_x >> 12);
    const int32 z = static_cast<int32>(m_Owner->m_Position.m_z >> 12);
    // Collects candidates from a square of tiles: x = 100 with half = 10 gives 90 to 111, one past
    // the last tile. The corners lie farther away than the radius, so this is only a preselection
    // and Influences measures the real distance.
    auto query = [&](int32 half, std::vector<CBaseObject*>& found) {
        CMatchInfo filter;
        filter.m_MatchFlags = remapping ? kRemapLinkQueryFlags : kLinkQueryFlags;
        filter.m_RegistryMask = MATCHREG_HANDLE;
        filter.m_MatchIslandID = m_Owner->m_PlayerID;
        filter.m_MatchGroupID = PROPERTYGROUP_BUILDING;
        filter.m_SearchRect = RECT {x - half, z - half, x + half + 1, z + half + 1};
        if (CGOPManager* queries = CGOPManager::GetInstance())
            queries->QueryObjects(filter, found);
    };
    CHandle* self = static_cast<CHandle*>(m_Owner);
    const int32 ownGuid = m_Owner->m_GUID;
    const int32 ownType = GetBuildingType();
    const int32 ownProduct = GetProduct();
    const CFixedVector2 ownPosition = Position2D();
    // 3. The buildings whose influence covers this one.
    std::vector<CBaseObject*> found;
    query(maxRadius, found);
    // The main object of the group this building belongs to. Coverage of its position counts as
    // coverage of this building.
    CHandle* main = remapping ? nullptr : GetGroupMainObject(self);
    for (CBaseObject* object : found) {
        CPropertyBuilding* other = BuildingOf(object);
        // Links exist only between buildings of one player, and a building is never linked to
        // itself.
        if (object == m_Owner || !other || object->m_PlayerID != m_Owner->m_PlayerID)
            continue;
        // Here the other building's rule and radius decide, not this one's. The group's main
        // position is tried only if the direct test fails, and not when the main object is this
        // building or the candidate itself.
        if (other->InfluencesObject(ownGuid, ownType, ownPosition, ownProduct))
            LinkInfluencing(static_cast<CHandle*>(object));
        else if (main && main != object && main != self &&
                 other->InfluencesObject(ownGuid, ownType, Flat(main->m_Position), ownProduct))
            LinkInfluencing(static_cast<CHandle*>(object));
    }
    // 4. The buildings this one's influence covers.
    if (radius <= 0)
        return;
    // Emptied for the second, narrower search, so that hits of the wide one can't be taken for
    // buildings in this building's own reach.
    found.clear();
    query(radius, found);
    for (CBaseObject* object : found) {
        if (object == m_Owner || object->IsEngineObject() || object->m_PlayerID != m_Owner->m_PlayerID)
            continue;
        CHandle* candidate = static_cast<CHandle*>(object);
        if (CPropertyBuilding* other = BuildingOf(object)) {
            // A direct hit ends the work on this object; the group test below is for parts that
            // aren't covered in their own right.
            if (InfluencesObject(object->m_GUID, other->GetBuildingType(), Flat(object->m_Position), other->GetProduct())) {
                LinkAffected(candidate);
                continue;
            }
        }
        if (remapping)
            continue;
        // A covered part can stand for its group. The test takes the part's position but the group
        // object's GUID, type and product, and the link goes to the group object, not the part.
        CHandle* group = ResolveGroupHandle(candidate);
        CPropertyBuilding* groupBuilding = BuildingOf(group);
        if (!group || group == candidate || group == self || !groupBuilding)
            continue;
        if (InfluencesObject(group->m_GUID, groupBuilding->GetBuildingType(), Flat(object->m_Position),
                             groupBuilding->GetProduct()))
            LinkAffected(group);
    }
    // 5. A farm takes the free fields around; a new field joins the farm over it.
    auto* ownField = dynamic_cast<CPropertyFarmfield*>(m_Owner->GetProperty(PROPERTYTYPE_FARMFIELD));
    // Has to follow the search above, because LinkFarmfields picks its fields out of
    // m_AffectedBuildings.
    if (!ownField && ownType == TYPE_FARM)
        LinkFarmfields();
    if (ownField && (code == PROPERTYCREATE_NEW || code == PROPERTYCREATE_MAPDATA) && !m_InfluencingBuildings.empty()) {
        CHandle* farmObject = GetHandleByHID(*m_InfluencingBuildings.begin());
        auto* farm = farmObject ? dynamic_cast<CPropertyFarm*>(farmObject->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
        if (farm && farm->WantsFarmfield()) {
            // The pairing is held by both properties, the farm's HID in the field and the field's
            // HID in the farm, so the two calls belong together.
            ownField->SetFarm(farmObject->m_ID, true);
            farm->AddFarmfield(GetOwnerHID());
        }
    }
}

// Hands unowned fields within reach to this farm until it needs no more. Fields are taken in the
// order of their HIDs, not by distance.
void CPropertyBuilding::LinkFarmfields()
{
    auto* farm = m_Owner ? dynamic_cast<CPropertyFarm*>(m_Owner->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
    if (!farm)
        return;
    // Walks a copy, so a call made in the loop can change the links without invalidating the
    // iteration.
    const std::set<int32> affected = m_AffectedBuildings;
    for (const int32 hid : affected) {
        // UpdateStatusIcon is called for its result as well as its effect. The sum is tested
        // before each field: 80 and 20 reach 100 and end the loop, 80 and 15 let it go on.
        if (farm->m_CultivatingProductivity + farm->UpdateStatusIcon() >= 100)
            return;
        CHandle* object = ObjectOf(hid);
        auto* field = object ? dynamic_cast<CPropertyFarmfield*>(object->GetProperty(PROPERTYTYPE_FARMFIELD)) : nullptr;
        // A farm HID of 0 marks a free field. Fields that already have a farm stay with it, even
        // when this farm covers them too.
        if (!field || field->GetFarmHID() != 0)
            continue;
        // The answer concerns the farm and not the field at hand, so a refusal ends the loop
        // instead of skipping one field.
        if (!farm->WantsFarmfield())
            return;
        field->SetFarm(GetOwnerHID(), true);
        farm->AddFarmfield(hid);
    }
}

void CPropertyBuilding::UpdateFarmsOfAffected() const { UpdateFarmsIn(m_AffectedBuildings); }

void CPropertyBuilding::UpdateFarmsOfInfluencing() const { UpdateFarmsIn(m_InfluencingBuildings); }

// Recalculates the farms among the given HIDs; dead HIDs and objects without a farm are passed
// over. The copy keeps the loop valid if a recalculation changes the set it was given.
void CPropertyBuilding::UpdateFarmsIn(const std::set<int32>& hids)
{
    const std::set<int32> copy = hids;
    for (const int32 hid : copy)
        if (CHandle* object = ObjectOf(hid))
            if (auto* farm = dynamic_cast<CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)))
                farm->UpdateProductivity();
}

void CPropertyBuilding::ClearInfluenceLinks()
{
    // Each neighbour erases this HID from the opposite set, so no other building keeps a link to
    // one that is going away or about to be linked anew. Neighbours that are gone already are
    // skipped.
    const int32 own = GetOwnerHID();
    for (const int32 hid : m_InfluencingBuildings)
        if (CPropertyBuilding* other = BuildingOf(ObjectOf(hid)))
            other->m_AffectedBuildings.erase(own);
    m_InfluencingBuildings.clear();
    const bool noria = GetBuildingType() == TYPE_NORIA;
    // The set is moved out and cleared before the loop, so this building already shows no affected
    // buildings while farms are recalculated. The explicit clear is needed because a moved-from
    // set has no guaranteed content.
    const std::set<int32> affected = std::move(m_AffectedBuildings);
    m_AffectedBuildings.clear();
    for (const int32 hid : affected) {
        CHandle* object = ObjectOf(hid);
        // The farm's link is erased before its productivity is updated; in the other order
        // CountActiveNorias on that farm could still count this noria.
        if (CPropertyBuilding* other = BuildingOf(object))
            other->m_InfluencingBuildings.erase(own);
        // The farm this noria watered loses its water.
        if (noria && object)
            if (auto* farm = dynamic_cast<CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)))
                farm->UpdateProductivity();
    }
}

// Appends this building first and then the piers it affects. What hids already holds is kept, so
// results of several warehouses can be gathered in one list.
void CPropertyBuilding::CollectPiers(std::vector<int32>& hids) const
{
    hids.push_back(GetOwnerHID());
    for (const int32 hid : m_AffectedBuildings) {
        CPropertyBuilding* other = BuildingOf(ObjectOf(hid));
        if (other && other->GetBuildingType() == TYPE_PIER)
            hids.push_back(hid);
    }
}

void CPropertyBuilding::ShowInfluence(bool on)
{
    // The colour is packed as ARGB but handed over as red, green, blue, alpha. 0x80FF0000 becomes
    // 1.0, 0, 0 and about 0.5. Without balancing data every part is 0.
    const uint32 argb = g_pGUIBalancing ? static_cast<uint32>(g_pGUIBalancing->GetInfluenceColors().m_Highlight) : 0;
    const float colour[4] = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                             static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
    // Switching off has the object work out its normal colour again instead of restoring a
    // remembered one, so no colour needs to be stored.
    auto paint = [&](CHandle* object) {
        if (on)
            object->SetColour(colour);
        else
            object->UpdateMeshColour();
    };
    // Answers -1 for an object that is no field, and 0 for a field without a farm, so neither
    // matches the HID of a live farm.
    auto farmOf = [](const CHandle* object) {
        const auto* field = static_cast<const CPropertyFarmfield*>(object->GetProperty(PROPERTYTYPE_FARMFIELD));
        return field ? field->GetFarmHID() : -1;
    };
    const int32 own = GetOwnerHID();
    const int32 type = GetBuildingType();
    for (const int32 hid : m_AffectedBuildings) {
        CHandle* affected = ObjectOf(hid);
        if (!affected)
            continue;
        // Only fields worked by this building are painted. A field in range that belongs to
        // another farm, or to none, is left alone.
        if (affected->GetProperty(PROPERTYTYPE_FARMFIELD)) {
            if (farmOf(affected) == own)
                paint(affected);
            continue;
        }
        const CPropertyBuilding* other = BuildingOf(affected);
        // The types named here are shown by range alone; any other pair also needs a street
        // connection. GetWorkerState stands last because it may have to search for a way, which
        // the tests before it can spare.
        if (!other || other->GetBuildingType() == TYPE_PIER || type == TYPE_FACTORY || type == TYPE_NORIA ||
            type == TYPE_SHIP_REPAIR || GetWorkerState(hid))
            paint(affected);
    }
    // Only these three types also show who influences them. The other buildings highlight just
    // what they affect.
    if (type != TYPE_RESIDENCE && type != TYPE_FARMFIELD && type != TYPE_PIER)
        return;
    for (const int32 hid : m_InfluencingBuildings) {
        CHandle* influencing = ObjectOf(hid);
        if (!influencing)
            continue;
        // A pier shows every building that covers it, a field only its own farm, and a residence
        // only those it is connected to by street.
        const bool shown = type == TYPE_PIER || (type == TYPE_FARMFIELD ? farmOf(static_cast<CHandle*>(m_Owner)) == hid
                                                                         : GetWorkerState(hid));
        if (shown)
            paint(influencing);
    }
}

// Being in range isn't enough: the serving building must be connected by street and not be waiting
// for its removal. The costly street test comes last, after the GUID has matched. GUID 0 is never
// served.
bool CPropertyBuilding::IsServedBy(int32 guid)
{
    if (guid == 0)
        return false;
    for (const int32 hid : m_InfluencingBuildings) {
        const CHandle* other = ObjectOf(hid);
        if (other && other->GetStatus() != CHandle::STATUS_REMOVAL_PENDING && other->m_GUID == guid &&
            GetWorkerState(hid))
            return true;
    }
    return false;
}

void CPropertyBuilding::CallTransporter()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* engine = Engine();
    if (!world || !m_Owner)
        return;
    const int32 player = m_Owner->m_PlayerID;
    // The transporter starts at the nearest warehouse of the owner; without one the call ends with
    // no message and no statistic.
    CHandle* warehouse = GetHandleByHID(world->FindNearestKindObject(player, GetOwnerHID(), true));
    if (!warehouse)
        return;
    const CPropertyBuilding* store = BuildingOf(warehouse);
    const int32 level = store ? store->GetBuildingLevel() : 1;
    // The module is given this building and one of two numbers chosen by the warehouse's level:
    // level 4 gives 10839, level 1 gives 10000. A warehouse object without a building property
    // counts as level 1.
    if (CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr)
        ai->StartKIModule(player, "Transporter", {GetOwnerHID(), level == kTransporterLevel ? kTransporterFar : kTransporterNear},
                          warehouse->m_ID);
    // The message is meant for the player at this machine only. The module and the statistic
    // belong to the owner, whoever that is.
    if (engine && player == engine->m_CurPlayerID)
        if (CIngameMessageFrame* frame = engine->GetIngameMessageFrame())
            frame->AddMessage(kTransporterCalledText, m_Owner->m_Position);
    if (CPlayer* record = GetPlayer())
        record->AddStatistic(kTransporterStatistic, 0, 1);
}

// Answers how well a building of the given GUID serves this house, or 0 when none is linked and
// connected by street. The call isn't a pure query: it can change the residence's morale cap and
// add a sub-demand to the warehouse data.
int32 CPropertyBuilding::GetPublicBuildingEfficiency(int32 guid, int32 residentGroup)
{
    const CPropertyDataContainer* asset = AssetOf(guid);
    const CPropertyDataPublicBuilding* data = asset ? asset->GetPublicBuilding() : nullptr;
    if (!data || !m_Owner)
        return 0;
    const CHandle* self = m_Owner->IsEngineObject() ? nullptr : static_cast<const CHandle*>(m_Owner);
    // The efficiency depends on the level and upgrades of this house, not on those of the public
    // building. At 0 the building means nothing to this level, and the morale cap is left
    // untouched.
    const int32 efficiency =
        data->GetBuildingDemandEfficiency(GetBuildingLevel(), self ? self->m_Upgrades.GetFeatures() : SFeatureList());
    if (efficiency == 0)
        return 0;
    // The economy script asks with the demand category: the building joins
    // that category's sub-demands for the house menu's wheel.
    const CIsland* island = GetIsland();
    const int32 ownerID = m_Owner->m_PlayerID;
    // A group of -1 means the caller wants only the number. The player index is checked before it
    // is used to ask the island for a warehouse.
    if (residentGroup != -1 && island != nullptr && ownerID >= 0 && ownerID < CIsland::PLAYER_COUNT &&
        island->GetWarehouse(ownerID) != nullptr)
        CWarehouse::AddSubDemand(guid, residentGroup);
    // Null when the house isn't a residence. The efficiency is still answered then, and only the
    // morale steps are skipped.
    auto* residence =
        dynamic_cast<CPropertyResidenceBuilding*>(m_Owner->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    for (const int32 hid : m_InfluencingBuildings) {
        const CHandle* other = ObjectOf(hid);
        if (!other || other->m_GUID != guid || !GetWorkerState(hid))
            continue;
        // A monument that serves the house lifts the cap to its maximum. Other public buildings
        // leave it as it is when they are present.
        if (asset->GetMonument() && residence)
            residence->SetMoraleBuildingDemandCap(CPropertyResidenceBuilding::kMaxTaxMorale);
        return efficiency;
    }
    // The residence's own player decides, not the local one: the cap is
    // simulation state and must be the same on every participant.
    const CPropertyDataBuildCost* cost = asset->GetBuildCost();
    CPlayer* owner = GetPlayer();
    if (residence && cost && owner &&
        owner->MeetsResidentRequirement(cost->GetNeedsIntermediateLevel(), GetIsland(), m_Owner->m_PlayerID)) {
        // The cap is only ever lowered here: at 80, a missing building with cap 50 sets 50, and
        // another with cap 70 then changes nothing. So the strictest missing building counts,
        // whatever the order of the calls. 0 stands for no cap.
        const int32 cap = data->GetBuildingDemandMoralCap();
        if (cap != 0 && cap < residence->GetMoraleBuildingDemandCap())
            residence->SetMoraleBuildingDemandCap(cap);
    }
    return 0;
}

namespace
{
// The production base (its farm, else its factory) of a live noria; null
// for any other object.
CPropertyProduction* NoriaProduction(int32 hid)
{
    CHandle* noria = ObjectOf(hid);
    const CPropertyBuilding* building = BuildingOf(noria);
    if (!building || building->GetBuildingType() != CPropertyBuilding::TYPE_NORIA)
        return nullptr;
    if (auto* farm = dynamic_cast<CPropertyProduction*>(noria->GetProperty(PROPERTYTYPE_FARM)))
        return farm;
    return dynamic_cast<CPropertyProduction*>(noria->GetProperty(PROPERTYTYPE_FACTORY));
}
} // namespace

// Counts the linked norias that run and still hold goods. A stopped or empty noria stays linked
// but adds nothing.
int32 CPropertyBuilding::CountActiveNorias() const
{
    int32 count = 0;
    for (const int32 hid : m_InfluencingBuildings) {
        const CPropertyProduction* production = NoriaProduction(hid);
        if (production && !production->IsProductionStopped() && production->GetGoods(false) != 0)
            ++count;
    }
    return count;
}

void CPropertyBuilding::DrawFromNorias()
{
    // Buildings of computer players draw nothing, so their norias keep their goods. For the others
    // every linked noria that isn't stopped gives one unit, not just the first.
    CPlayer* player = GetPlayer();
    if (!player || player->m_Type == PLAYERTYPE_COMPUTER)
        return;
    for (const int32 hid : m_InfluencingBuildings) {
        CPropertyProduction* production = NoriaProduction(hid);
        if (production && !production->IsProductionStopped())
            production->ChangeGoods(-1);
    }
}

void CPropertyBuilding::PlayBuildEffect()
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    const CPropertyDataBuilding* data = asset ? asset->GetBuilding() : nullptr;
    CGOPManager* manager = CGOPManager::GetInstance();
    CALObjectPoolManager* layer = StaticObjects();
    if (!data || !manager || !layer || data->GetBuildEffect().IsEmpty())
        return;
    const CGUIDVariation* effect = manager->GetVariation(data->GetBuildEffect());
    // The length of the sequence is also the life of the effect object, which is why a missing
    // variation or a length of 0 shows no effect at all.
    const int32 duration = effect ? effect->GetSequenceValue(kBuildEffectSequence) : 0;
    if (duration <= 0)
        return;
    const D3DXVECTOR3 position = m_Owner->GetRenderPosition();
    const D3DXQUATERNION rotation = m_Owner->GetOrientation();
    const int32 id = layer->AddStaticObject(data->GetBuildEffect(), &position.x, &rotation.x, 1.0f, duration);
    layer->PlayObjectSequence(id, kBuildEffectSequence, 1.0f);
}

// --- Lifecycle -------------------------------------------------------------------

void CPropertyBuilding::Create(int32 mode)
{
    // The mode tells why the object is created and selects the steps below. An asset without
    // building data skips all of them, the city name and the gate's passage included.
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    const CPropertyDataBuilding* data = asset ? asset->GetBuilding() : nullptr;
    if (!data)
        return;
    // 1. A new fort tells the other players on the island.
    if (CWorldManager* world = CWorldManager::GetWorldManager();
        mode == PROPERTYCREATE_NEW && data->GetBuildingType() == kFortBuildingType && world && world->GetThirdPartyManager())
        for (const int32 player : world->GetPlayersOnIsland(m_Owner->GetIslandID(), m_Owner->m_PlayerID))
            world->GetThirdPartyManager()->SendPlayerAction(kActionFortBuilt, m_Owner->m_PlayerID, player);
    // 2.
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA || mode == PROPERTYCREATE_OWNERCHANGED) {
        // Savegame loading isn't among these modes: the sent workers and the feedback flags are
        // saved values, and resetting them here would lose them.
        m_ReachCache = SReachCache();
        m_PathCache = SReachCache();
        m_MarketTarget = CFixedVector2();
        // Below every game time, so the first market walker finds the island's change time newer
        // and searches its starting point.
        m_MarketTargetTime = -1;
        m_SentWorkerCount = 0;
        m_FeedbackStateFlags = 0;
    }
    // 3. The placement window refreshes its ghost for the new building.
    if (mode == PROPERTYCREATE_NEW)
        if (CSetWindowListener* placement = CSetWindowListener::GetCurrent();
            placement && placement->GetMode() != CSetWindowListener::kModeFarmField)
            placement->RequestRefresh();
    // The construction effect of every new building, whichever player's
    // build path made it (the island's build message, the computer players).
    if (mode == PROPERTYCREATE_NEW)
        PlayBuildEffect();
    // 4.
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA || mode == PROPERTYCREATE_SAVEGAME ||
        mode == PROPERTYCREATE_OWNERCHANGED) {
        CIsland* island = GetIsland();
        // Destroy takes this back with -1. A mode added to this block must keep the two balanced,
        // or the danger around the place stays behind.
        AdjustDanger(island, +1);
        if (mode == PROPERTYCREATE_NEW)
            if (CGameEngine* engine = Engine(); engine && engine->GetHerdManager())
                engine->GetHerdManager()->Alert(m_Owner->GetIslandID(), engine->GetGameTime(),
                                                CFixedVector2(m_Owner->m_Position.m_x, m_Owner->m_Position.m_z));
        AdjustPublicPlaceCount(island, +1);
        if (island && data->GetHarbourOrigin())
            island->AddHarbourOrigin(m_Owner->m_PlayerID, GetOwnerHID());
    }
    // 5.
    if (mode == PROPERTYCREATE_REFRESH && data->GetBuildingType() != TYPE_NORIA)
        UpdateInfluenceLinks(mode);
    // 6. A trading post names its city where its owner has none yet (or only
    // a temporary one); the first one of a player on an island founds a
    // settlement.
    if (const int32 type = GetBuildingType(); (type == TYPE_KONTOR || type == TYPE_MARKETHOUSE) &&
                                              !m_Owner->IsEngineObject())
        if (CIsland* island = GetIsland()) {
            island->EnsureCityName(static_cast<CHandle*>(m_Owner));
            // The building is entered into the island's lists in Notify and not here, so a count
            // of 0 is read as the player having nothing else on the island.
            if (mode == PROPERTYCREATE_NEW && m_Owner->m_PlayerID >= 0 &&
                m_Owner->m_PlayerID <= CHandle::kLastPlayerWithPlayer && island->CountObjects(m_Owner->m_PlayerID) == 0)
                GameEventHooks::OnSettlementFounded(Engine(), m_Owner->m_PlayerID, GetOwnerHID());
        }
    // 7. The gate's passage.
    // TODO: the gate joins the island's gate list, the world manager's
    // refresh of the island's walking grid runs, and the two street anchors
    // are laid and locked: the island keeps no gate list, the world manager
    // has no walking-grid refresh and the street builder no locked-node set,
    // and no rule defines them (searched: "gate list", "walking grid",
    // "locked-node", "locked node"); the passage alone is registered.
    if (IsPassageGate(m_Owner->m_GUID) && mode != PROPERTYCREATE_REFRESH && mode != PROPERTYCREATE_OTHER)
        SetGatePassage(*m_Owner, true);
}

// Enters the building into the island: links, lists, counts and storage. It takes over from Create
// where other objects are involved, and the modes differ in what they repeat: a refresh relinks a
// noria only, a type change renews only the storage.
void CPropertyBuilding::Notify(int32 mode)
{
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA || mode == PROPERTYCREATE_OWNERCHANGED) {
        UpdateInfluenceLinks(mode);
        if (CIsland* island = GetIsland()) {
            // A noria of the level's map stands there already grown.
            if (GetBuildingType() == TYPE_NORIA) {
                const CPropertyDataContainer* asset = m_Owner->GetPropertyData();
                island->AddNoria(static_cast<CHandle*>(m_Owner), asset ? asset->GetNoria() : nullptr,
                                 mode == PROPERTYCREATE_MAPDATA);
            }
            // Destroy reverses this entry and the count below. The building type, player and GUID
            // must therefore be the same then as they are now.
            island->RegisterObject(GetBuildingType(), m_Owner->m_PlayerID, GetOwnerHID());
            island->AddGuidCount(m_Owner->m_PlayerID, m_Owner->m_GUID, 1);
            RegisterStorage(island);
            // The computer players watch new trading posts, market houses and market places.
            const int32 type = GetBuildingType();
            if (mode == PROPERTYCREATE_NEW && (type == TYPE_KONTOR || type == TYPE_MARKETHOUSE || type == TYPE_MARKETPLACE) &&
                !m_Owner->IsEngineObject())
                static_cast<CHandle*>(m_Owner)->NotifyComputerPlayersOfBuilding();
            // Stops that lost their warehouse on the island find the new one.
            if (mode == PROPERTYCREATE_NEW && GetBuildingType() == TYPE_KONTOR)
                RetargetLostWaypointsOfAllPlayers(island->GetIslandID());
        }
    } else if (mode == PROPERTYCREATE_REFRESH && GetBuildingType() == TYPE_NORIA) {
        // Create leaves norias out when it relinks after a refresh, so the links of a refreshed
        // noria are renewed here and only once.
        UpdateInfluenceLinks(mode);
    } else if (mode == PROPERTYCREATE_OTHER) {
        // A new type counts with its own storage, an upgrade's larger one.
        if (CIsland* island = GetIsland()) {
            // The stock isn't cut in between: for a moment the warehouse lacks this building's
            // capacity, and cutting then would destroy goods that fit again as soon as the next
            // call adds the new capacity.
            UnregisterStorage(island, false);
            RegisterStorage(island);
        }
    }
    // A surgery that changes stops the plague search of its island and player.
    if ((mode == PROPERTYCREATE_REFRESH || mode == PROPERTYCREATE_OWNERCHANGED) && g_pBalancing &&
        m_Owner->m_GUID == g_pBalancing->GetSpecialGUIDs()->m_SurgeryGUID) {
        CGameEngine* engine = Engine();
        if (CEventManager* events = engine ? engine->GetEventManager() : nullptr) {
            // The filter names the event type, the island and the player, so searches on other
            // islands and those of other players go on.
            CGenericEventTarget filter;
            filter.m_EventType = kPlagueSearchEvent;
            filter.m_IslandID = m_Owner->GetIslandID();
            filter.m_PlayerID = m_Owner->m_PlayerID;
            events->RemoveEvents(filter, 0);
        }
    }
}

// A savegame brings the link sets with it through Serialize, so only other starts search them. The
// savegame code passed on keeps the step for new farm fields from running.
void CPropertyBuilding::OnWorldStart(bool fromSavegame)
{
    if (!fromSavegame)
        UpdateInfluenceLinks(PROPERTYCREATE_SAVEGAME);
    if (m_SentWorkerCount == 0 && m_Owner) {
        // With no worker under way nothing can still be coming, so capacity reserved for
        // deliveries would block the factory for good. The script function that takes workers back
        // clears it for the same reason.
        if (auto* factory = static_cast<CPropertyFactory*>(m_Owner->GetProperty(PROPERTYTYPE_FACTORY))) {
            factory->m_ReservedCapacity1 = 0;
            factory->m_ReservedCapacity2 = 0;
        }
    }
}

// Undoes what Create and Notify entered. During the engine's shutdown nothing is undone, because
// the island and the neighbours are going as well.
void CPropertyBuilding::Destroy(int32 reason)
{
    CGameEngine* engine = Engine();
    if (!m_Owner || (engine && engine->IsShuttingDown()))
        return;
    // 1.
    CHandle* self = m_Owner->IsEngineObject() ? nullptr : static_cast<CHandle*>(m_Owner);
    // Comes first, while the building is still linked and registered, so the computer player is
    // told about a building that can still be looked at.
    if (self)
        self->NotifyComputerPlayer(reason);
    // 2.
    const CPropertyDataContainer* asset = m_Owner->GetPropertyData();
    CIsland* island = GetIsland();
    if (island && asset && asset->GetBuilding()) {
        island->UnregisterObject(GetBuildingType(), m_Owner->m_PlayerID, GetOwnerHID());
        island->AddGuidCount(m_Owner->m_PlayerID, m_Owner->m_GUID, -1);
    }
    // The HID leaves the harbour origins (the set would fill with dead HIDs).
    if (island)
        island->RemoveHarbourOrigin(m_Owner->m_PlayerID, GetOwnerHID());
    // The goods above what the remaining storage holds are lost.
    UnregisterStorage(island, true);
    // 3.
    AdjustDanger(island, -1);
    // As with the danger above, the amount is taken from where the object stands now, so it must
    // still be at the place where Create added it.
    AdjustPublicPlaceCount(island, -1);
    // 4.
    ClearInfluenceLinks();
    // 5. The gate's passage goes.
    // TODO: the rest of the gates' removal (see Create): the gate list, the
    // walking grid, the street anchors, and the check of the rectangle around
    // a gate or wall piece (38032 to 38035) whose inner objects play their
    // destroy effects when no border tile answers state 1 (which topology
    // answers a tile's state is not named; searched as in Create).
    if (IsPassageGate(m_Owner->m_GUID))
        SetGatePassage(*m_Owner, false);
    // 6. The routes of every player follow the owner's other warehouse there.
    constexpr int32 kTypeChange = 4;
    // A type change concerns any building, a release only one with warehouse data. The island has
    // already struck this building from its lists, so it no longer counts as one of the owner's
    // buildings there.
    if (island && (reason == kTypeChange || (reason == PROPERTYDESTROY_RELEASED && asset && asset->GetWarehouse())))
        ReplaceLostBuildingForAllPlayers(m_Owner->m_PlayerID, island->GetIslandID(), GetOwnerHID());
}

void CPropertyBuilding::GetDebugText(std::string& text) const
{
    char line[128];
    std::snprintf(line, sizeof(line), "Building: %d Worker, influenced by %d , %d affected\n",
                  GetAvailableWorkers(false), static_cast<int32>(m_InfluencingBuildings.size()),
                  static_cast<int32>(m_AffectedBuildings.size()));
    text += line;
}

// Empty sets aren't written. On reading, each set is therefore cleared first, and a missing
// element means empty instead of keeping old links. The reachability caches aren't stored; they
// fill again on demand.
bool CPropertyBuilding::Serialize(CInOut& ar, bool /*savegame*/)
{
    for (auto [name, set] : {std::pair {"m_InfluencingBuildings", &m_InfluencingBuildings},
                             std::pair {"m_AffectedBuildings", &m_AffectedBuildings}}) {
        if (ar.IsReading()) {
            set->clear();
            if (ar.HasElement(name))
                ar.SerializeIntSetMember(name, *set, CInOut::OPTIONAL);
        } else if (!set->empty()) {
            ar.SerializeIntSetMember(name, *set);
        }
    }
    ar.SerializeIntDefault("m_SentWorkerCount", m_SentWorkerCount, 0);
    // The archive takes a signed integer. The detour through it keeps all 32 bits, so a flag in
    // bit 31 comes back unchanged.
    int32 flags = static_cast<int32>(m_FeedbackStateFlags);
    ar.SerializeIntDefault("m_FeedbackStateFlags", flags, 0);
    m_FeedbackStateFlags = static_cast<uint32>(flags);
    return true;
}

int32 CPropertyBuilding::GetSize() const
{
    // A tree node and a hash entry each carry about four words beside the value.
    constexpr int32 kNode = static_cast<int32>(sizeof(int32) + 4 * sizeof(void*));
    // An estimate, since the containers don't tell their real memory. With 8-byte pointers an
    // entry counts 4 + 32 = 36 bytes, so ten links add 360 bytes to the size of the object itself.
    const size_t entries = m_InfluencingBuildings.size() + m_AffectedBuildings.size() +
                           m_ReachCache.m_Answers.size() + m_PathCache.m_Answers.size();
    return static_cast<int32>(sizeof(*this)) + static_cast<int32>(entries) * kNode;
}

// --- Reachability ------------------------------------------------------------------

template <typename TCompute>
bool CPropertyBuilding::Cached(SReachCache& cache, int32 changeTime, int32 hid, TCompute compute)
{
    // A change later than the cache's time drops all answers at once, since one new street or
    // object can alter any of them.
    if (changeTime > cache.m_Time) {
        cache.m_Answers.clear();
    } else if (auto found = cache.m_Answers.find(hid); found != cache.m_Answers.end()) {
        return found->second;
    }
    // The time is that of the first answer after a clear. Answers found at 500 and at 700 share
    // the time 500, so they are dropped together and never outlive a change that came after the
    // first of them.
    if (cache.m_Answers.empty()) {
        CGameEngine* engine = Engine();
        cache.m_Time = engine ? engine->GetGameTime() : 0;
    }
    const bool answer = compute();
    cache.m_Answers[hid] = answer;
    return answer;
}

// Whether a worker can walk by street from this building to hid. The answer is kept until the
// island's streets change, so repeated calls in loops over the links are cheap after the first
// one.
bool CPropertyBuilding::GetWorkerState(int32 hid)
{
    CIsland* island = GetIsland();
    const int32 changeTime = island ? island->GetStreetChangeTime() : 0;
    return Cached(m_ReachCache, changeTime, hid,
                  [&] { return CPropertyWalking::CanReachByStreet(GetOwnerHID(), hid); });
}

// The same question for free movement. It keeps a cache of its own, because its answers differ
// from those by street and expire with changes to the island's objects instead of its streets.
bool CPropertyBuilding::CanReachByPath(int32 hid)
{
    CIsland* island = GetIsland();
    const int32 changeTime = island ? island->GetObjectChangeTime() : 0;
    return Cached(m_PathCache, changeTime, hid, [&] {
        return CPropertyWalking::CanReachObject(hid, m_Owner, CPlayer::GetAllianceMask(m_Owner->m_PlayerID));
    });
}

// --- Support services ----------------------------------------------------------------

bool CPropertyBuilding::IsRepairTarget(CHandle* target, bool respectFlags)
{
    // The tests run from cheap to costly, and all must pass. The owner is cast to a handle without
    // a check, so only a building that is a game object may ask.
    if (!target)
        return false;
    CPropertyHitpoints* hitpoints = target->GetHitpointsProperty();
    // Burning buildings belong to IsFireTarget, which demands what is refused here. A building is
    // thus never a target of both services at once.
    if (hitpoints && hitpoints->IsBurning())
        return false;
    CPropertyBuilding* building = BuildingOf(target);
    if (!building || target->GetProperty(PROPERTYTYPE_ARMY))
        return false;
    // Scripts set and clear this bit on the target itself. With respectFlags a marked target is
    // passed over; without it the question is only whether the target qualifies.
    if (respectFlags && (building->m_FeedbackStateFlags & kRepairServiceBit))
        return false;
    if (!target->IsDamaged() && !target->IsSmoking())
        return false;
    if (target->IsInCombat() || target->IsUnderAttack(false))
        return false;
    if (!GetWorkerState(target->m_ID))
        return false;
    const CHandle* self = static_cast<const CHandle*>(m_Owner);
    // A building under attack sends nobody out, however urgent the target is.
    if (self->IsUnderAttack(false))
        return false;
    // The target must be within this building's influence, as recorded by its links.
    return m_AffectedBuildings.count(target->m_ID) != 0;
}

bool CPropertyBuilding::IsFireTarget(CHandle* target, bool respectFlags)
{
    if (!target)
        return false;
    CPropertyHitpoints* hitpoints = target->GetHitpointsProperty();
    if (!hitpoints || !hitpoints->IsBurning())
        return false;
    CPropertyBuilding* building = BuildingOf(target);
    if (!building || (respectFlags && (building->m_FeedbackStateFlags & kFireServiceBit)))
        return false;
    // A fire station may fight its own fire. It isn't in its own set of affected buildings and
    // needs no street to itself, so both tests make an exception for it.
    const bool own = target == m_Owner;
    if (!own && !GetWorkerState(target->m_ID))
        return false;
    // The military part of the under-attack test, and the damage within the
    // repair delay (a never-set time passes).
    if (target->GetProperty(PROPERTYTYPE_MILITARYOBJECT) && target->IsUnderAttack(false))
        return false;
    const CPropertyDataContainer* asset = target->GetPropertyData();
    const CPropertyDataHitpoints* data = asset ? asset->GetHitpoints() : nullptr;
    CGameEngine* engine = Engine();
    // Damage by an attacker blocks the service for the delay named in the asset. With a delay of
    // 30000 and damage at 100000, a call at 120000 is refused and one at 130000 passes.
    if (data && engine && hitpoints->m_LastDamageTakenByAttackerTimestamp != CPropertyHitpoints::kNever &&
        engine->GetGameTime() - hitpoints->m_LastDamageTakenByAttackerTimestamp < data->GetOnDamageRepairDelay())
        return false;
    if (target->IsInCombat())
        return false;
    if (static_cast<const CHandle*>(m_Owner)->IsUnderAttack(false))
        return false;
    return own || m_AffectedBuildings.count(target->m_ID) != 0;
}

bool CPropertyBuilding::IsInfectionTarget(CHandle* target, bool respectFlags)
{
    const auto* residence =
        target ? dynamic_cast<const CPropertyResidenceBuilding*>(target->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
               : nullptr;
    // An infection time of 0 or less means the residence is healthy. Unlike repair and fire, this
    // service doesn't ask about combat or attacks.
    if (!residence || residence->GetInfectionTime() <= 0)
        return false;
    CPropertyBuilding* building = BuildingOf(target);
    if (!building || (respectFlags && (building->m_FeedbackStateFlags & kInfectionServiceBit)))
        return false;
    if (!GetWorkerState(target->m_ID))
        return false;
    return m_AffectedBuildings.count(target->m_ID) != 0;
}

template <typename TTest>
int32 CPropertyBuilding::FindNearestTarget(int32 referenceHID, TTest test)
{
    // Distances are measured from the reference object, which can be a unit under way, while the
    // candidates come from this building's links. Without a live reference or any links the answer
    // is -1.
    const CHandle* reference = ObjectOf(referenceHID);
    if (!reference || m_AffectedBuildings.empty())
        return -1;
    CGameEngine* engine = Engine();
    const int64 radius = static_cast<int64>(engine ? engine->GetMaxInfluenceRadius() : 0) * kTile;
    const CFixedVector2 from = Flat(reference->m_Position);
    int32 best = -1;
    // The search starts at the largest influence radius, so a candidate at that distance or beyond
    // is never chosen. The comparison is strict: of two equally distant targets the one with the
    // lower HID, visited first, wins.
    int64 bestDistance = radius;
    for (const int32 hid : m_AffectedBuildings) {
        CHandle* candidate = ObjectOf(hid);
        if (!candidate || !test(candidate))
            continue;
        const int64 distance = CFixedVector2::Distance(Flat(candidate->m_Position), from);
        if (distance < bestDistance) {
            best = hid;
            bestDistance = distance;
        }
    }
    return best;
}

int32 CPropertyBuilding::FindRepairTarget(int32 referenceHID)
{
    int32 damaged = FindNearestTarget(referenceHID, [&](CHandle* candidate) {
        return IsRepairTarget(candidate, true) && candidate->IsDamaged();
    });
    // A smoking building goes before a damaged one even when it is farther away. The two searches
    // are separate because the preference is between kinds of target, not distances.
    const int32 smoking = FindNearestTarget(referenceHID, [&](CHandle* candidate) {
        return IsRepairTarget(candidate, true) && candidate->IsSmoking();
    });
    return smoking != -1 ? smoking : damaged;
}

int32 CPropertyBuilding::FindFireTarget(int32 referenceHID)
{
    if (!ObjectOf(referenceHID) || m_AffectedBuildings.empty())
        return -1;
    CHandle* self = static_cast<CHandle*>(m_Owner);
    // Its own fire comes first, whatever the distance from the reference. This is reached only
    // when the building has links and the reference exists.
    if (IsFireTarget(self, true))
        return GetOwnerHID();
    return FindNearestTarget(referenceHID, [&](CHandle* candidate) { return IsFireTarget(candidate, true); });
}

int32 CPropertyBuilding::FindInfectionTarget(int32 referenceHID)
{
    return FindNearestTarget(referenceHID, [&](CHandle* candidate) { return IsInfectionTarget(candidate, true); });
}

// --- Units ------------------------------------------------------------------------

int32 CPropertyBuilding::SpawnUnit(int32 guid, int32 targetHID, int32 player, int32 spawnMode)
{
    // spawnMode decides how much is done. With -1 the unit is created at the building, prepared
    // for a walk and shown; with any other value it is placed on a free spot and left to the
    // caller, who gets its HID straight away.
    CGOPManager* manager = CGOPManager::GetInstance();
    CGameEngine* engine = Engine();
    if (!manager || !engine)
        return -1;
    // 1. and 2.
    const int32 count = manager->GetBuildableVariationCount(guid);
    // The engine's random numbers are drawn only when there are variations to choose from;
    // otherwise variation 0 is used.
    const int32 variation = count > 0 ? static_cast<int32>(engine->NextRandom() % static_cast<uint32>(count)) : 0;
    CFixedVector3 position = m_Owner->m_Position;
    int64 direction = m_Owner->m_Direction;
    if (spawnMode != -1 && g_pBalancing) {
        // When the bounded search finds no free spot the unit starts at the
        // building.
        int32 degrees = 0;
        const int64 radius = static_cast<int64>(g_pBalancing->GetShipValues()->m_ShipTradingDistance) * kTile;
        // position and degrees are filled by the search. Whole degrees become 20.12, so 90 turns
        // into 368640. If the search fails, the direction of the building is kept.
        if (CPropertyObjectSpawner::FindFreeSpawnPosition(position, degrees, radius, spawnMode))
            direction = static_cast<int64>(degrees) << 12;
    }
    // 3.
    const int32 hid = manager->CreateObjectHID("Game/Island/PropertyBuilding", kSpawnLine,
                                               "CPropertyBuilding::SpawnUnit", player, &position, direction, guid,
                                               variation, 0);
    if (spawnMode != -1)
        return hid;
    // 4.
    CHandle* unit = GetHandleByHID(hid);
    if (!unit)
        return -1;
    // A target that has died since the script chose it counts as no target; the unit is sent out
    // all the same.
    if (!GetHandleByHID(targetHID))
        targetHID = -1;
    auto* walking = static_cast<CPropertyWalking*>(unit->GetProperty(PROPERTYTYPE_WALKING));
    if (!walking) {
        // A unit that can't walk would stand in the building for good, so it is removed and the
        // spawn reported as failed.
        unit->RequestRemoval();
        return -1;
    }
    // 5.
    if (targetHID == -1) {
        walking->PrepareMoveToObject(GetOwnerHID(), false);
    } else {
        const CHandle* target = GetHandleByHID(targetHID);
        const CFixedVector2 from(m_Owner->m_Position.m_x, m_Owner->m_Position.m_z);
        const CFixedVector2 to(target->m_Position.m_x, target->m_Position.m_z);
        // Turned towards the target before the walk is prepared, along the line between the two
        // objects' centres.
        unit->UpdateMeshTransform(from.AngleTo(to), 0, 0, kFixedDegrees90, true);
        // Without a way to the target the new unit has no purpose, so it goes again and the caller
        // gets -1.
        if (!walking->PrepareMoveBetweenObjects(GetOwnerHID(), targetHID)) {
            unit->RequestRemoval();
            return -1;
        }
    }
    // 6. and 7. The result of the started walk is not the spawn's.
    CycleStatus(unit);
    // Only the walk without a target is started here. With a target, the move has just been
    // prepared and is left at that.
    if (targetHID == -1)
        walking->ExecuteRequest();
    return hid;
}

// Creates a walker at the side of this building that faces the nearest reachable market place.
// Failure is answered with 0, unlike SpawnUnit, which answers -1.
int32 CPropertyBuilding::SpawnMarketWalker(int32 guid)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CGameEngine* engine = Engine();
    CIsland* island = GetIsland();
    if (!manager || !engine || !island)
        return 0;
    const int32 count = manager->GetBuildableVariationCount(guid);
    const int32 variation = count > 0 ? static_cast<int32>(engine->NextRandom() % static_cast<uint32>(count)) : 0;
    const int32 player = m_Owner->m_PlayerID;
    CBaseObject* created = manager->CreateObject(player, guid, variation, &m_Owner->m_Position, m_Owner->m_Direction, 0);
    if (!created)
        return 0;
    CHandle* walker = created->IsEngineObject() ? nullptr : static_cast<CHandle*>(created);
    auto* walking = walker ? static_cast<CPropertyWalking*>(walker->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
    if (!walking) {
        created->RequestRemoval();
        return 0;
    }
    // The starting point is worked out once and reused by later walkers until the island's objects
    // change. The time is noted before the search, so a search without result isn't repeated for
    // each walker either.
    if (island->GetObjectChangeTime() > m_MarketTargetTime) {
        m_MarketTargetTime = island->GetObjectChangeTime();
        m_MarketTarget = CFixedVector2();
        // Nearest first; objects that no longer exist come last, by HID.
        struct SCandidate {
            bool m_Missing;
            int64 m_Distance;
            int32 m_HID;
            bool operator<(const SCandidate& other) const
            {
                // false sorts before true, so existing markets lead. The HID settles equal
                // distances and makes the order independent of the list it came from.
                return std::tie(m_Missing, m_Distance, m_HID) < std::tie(other.m_Missing, other.m_Distance, other.m_HID);
            }
        };
        std::vector<SCandidate> candidates;
        for (int32 hid : island->GetBuildingList(kMarketPlaceCategory, player)) {
            const CBaseObject* market = manager->FindObject(hid);
            int64 distance = 0;
            if (market) {
                const int64 dx = market->m_Position.m_x - m_Owner->m_Position.m_x;
                const int64 dy = market->m_Position.m_y - m_Owner->m_Position.m_y;
                const int64 dz = market->m_Position.m_z - m_Owner->m_Position.m_z;
                // Squared distance is enough for sorting and needs no root. At 3 tiles, 12288
                // squared and shifted by 12 is 36864, which is 9 in 20.12. The upper limit
                // corresponds to about 724 tiles; beyond it the HID decides.
                distance = std::min<int64>((FixedWrapMul(dx, dx) + FixedWrapMul(dy, dy) + FixedWrapMul(dz, dz)) >> 12,
                                           2147483647);
            }
            candidates.push_back({market == nullptr, market ? distance : 0, hid});
        }
        std::sort(candidates.begin(), candidates.end());
        for (const SCandidate& candidate : candidates) {
            CFixedVector2 own;
            CFixedVector2 market;
            // The nearest market may be unreachable, so the list is tried in order until one
            // yields a pair of points. The point kept is the one on this building, where the
            // walker starts, and not the one at the market.
            if (!candidate.m_Missing && walking->FindClosestPointPair(GetOwnerHID(), candidate.m_HID, own, market)) {
                m_MarketTarget = own;
                break;
            }
        }
    }
    // A zero vector stands for no point found. The walker is then placed on the building's own
    // area, so it appears in either case.
    if (!(m_MarketTarget == CFixedVector2()))
        walker->SetPosition(CFixedVector3(m_MarketTarget.m_x, walker->m_Position.m_y, m_MarketTarget.m_z), true, false, false);
    else
        walking->PlaceOnObjectArea(GetOwnerHID());
    CycleStatus(walker);
    return walker->m_ID;
}

// --- Scripts -------------------------------------------------------------------------

bool CPropertyBuilding::CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack,
                                     int32 /*argumentCount*/, int32* result)
{
    // The calling module's player; a call from outside a script acts for the owner.
    const int32 scriptPlayer = module ? module->GetPlayerID() : (m_Owner ? m_Owner->m_PlayerID : -1);
    // Arguments come off the stack in reverse: the first pop returns the last one the script
    // passed. Every case has to pop exactly its own arguments, or the stack is out of step for the
    // caller.
    auto pop = [&] { return PopScriptValue(stack); };
    switch (functionId) {
    case FN_GET_PUBLIC_BUILDING_EFFICIENCY: {
        // Popped in a statement of its own, because C++ doesn't fix the order in which two pops
        // within one argument list would run.
        const int32 group = pop();
        *result = GetPublicBuildingEfficiency(pop(), group);
        return true;
    }
    case FN_SPAWN_MARKET_WALKER:
        *result = SpawnMarketWalker(pop());
        return true;
    case FN_LIST_INFLUENCING:
    case FN_LIST_AFFECTED: {
        const int32 listId = pop();
        CKIControlEngine* ai = CKIControlEngine::GetCurrent();
        // The HIDs are appended to what the script array already holds. If the array doesn't exist
        // the call still counts as handled.
        std::vector<int32>* list = ai ? ai->GetScriptArray(scriptPlayer, listId) : nullptr;
        const std::set<int32>& buildings =
            functionId == FN_LIST_INFLUENCING ? m_InfluencingBuildings : m_AffectedBuildings;
        if (list)
            list->insert(list->end(), buildings.begin(), buildings.end());
        return true;
    }
    case FN_FIND_INFECTION_TARGET:
        *result = FindInfectionTarget(pop());
        return true;
    case FN_SET_FEEDBACK_FLAG: {
        const int32 on = pop();
        // The bit number is cut to 0..31, so 33 addresses bit 1 and the shift stays defined. The
        // query for a flag cuts it the same way.
        const uint32 bit = 1u << (static_cast<uint32>(pop()) & 31u);
        m_FeedbackStateFlags = on != 0 ? (m_FeedbackStateFlags | bit) : (m_FeedbackStateFlags & ~bit);
        return true;
    }
    case FN_GET_SENT_WORKERS:
        *result = m_SentWorkerCount;
        return true;
    case FN_SPAWN_UNIT_TO_TARGET: {
        const int32 target = pop();
        const int32 guid = pop();
        *result = SpawnUnit(guid, target, scriptPlayer, -1);
        return true;
    }
    case FN_GET_BUILDING_LEVEL: {
        // Tells a level of 1 from no building at all, which GetBuildingLevel would both answer
        // with 1.
        const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
        *result = asset && asset->GetBuilding() ? GetBuildingLevel() : -1;
        return true;
    }
    case FN_FIND_FIRE_TARGET:
        *result = FindFireTarget(pop());
        return true;
    case FN_IS_REPAIR_TARGET: {
        const int32 respect = pop();
        *result = IsRepairTarget(ObjectOf(pop()), respect != 0) ? 1 : 0;
        return true;
    }
    case FN_SPAWN_UNIT_PLACED: {
        int32 player = pop();
        const int32 guid = pop();
        // -1 stands for the owner of this building. The mode 1 passed on asks for a free spot and
        // leaves the unit without orders.
        if (player == -1)
            player = m_Owner ? m_Owner->m_PlayerID : -1;
        *result = SpawnUnit(guid, -1, player, 1);
        return true;
    }
    case FN_FIND_REPAIR_TARGET:
        // This argument isn't used, but it must leave the stack before the reference below it can
        // be read.
        pop();
        *result = FindRepairTarget(pop());
        return true;
    case FN_HAS_FEEDBACK_FLAG:
        *result = (m_FeedbackStateFlags >> (static_cast<uint32>(pop()) & 31u)) & 1u;
        return true;
    case FN_IS_FIRE_TARGET: {
        const int32 respect = pop();
        *result = IsFireTarget(ObjectOf(pop()), respect != 0) ? 1 : 0;
        return true;
    }
    case FN_CAN_REACH_BY_PATH:
        *result = CanReachByPath(pop()) ? 1 : 0;
        return true;
    case FN_GET_WORKER_STATE:
        *result = GetWorkerState(pop()) ? 1 : 0;
        return true;
    case FN_SPAWN_UNIT:
        *result = SpawnUnit(pop(), -1, scriptPlayer, -1);
        return true;
    case FN_RETURN_WORKERS: {
        const int32 count = pop();
        const int32 former = m_SentWorkerCount;
        m_SentWorkerCount -= count;
        // True when the last workers come home: with 3 out and 3 returning the count falls to 0.
        // Nothing is under way any more then, so the factory's reservations are released.
        if (count == former && m_Owner) {
            if (auto* factory = static_cast<CPropertyFactory*>(m_Owner->GetProperty(PROPERTYTYPE_FACTORY))) {
                factory->m_ReservedCapacity1 = 0;
                factory->m_ReservedCapacity2 = 0;
            }
        }
        // Announced only when someone really returned. The count is already lowered at this point,
        // so whoever is waiting for workers finds them available.
        if (count >= 1) {
            CGameEngine* engine = Engine();
            if (CEventManager* events = engine ? engine->GetEventManager() : nullptr)
                events->FireWorkerEvents(GetOwnerHID());
        }
        return true;
    }
    case FN_IS_INFECTION_TARGET: {
        const int32 respect = pop();
        *result = IsInfectionTarget(ObjectOf(pop()), respect != 0) ? 1 : 0;
        return true;
    }
    case FN_GET_AVAILABLE_WORKERS:
        *result = GetAvailableWorkers(false);
        return true;
    // false tells the caller that the function isn't one of this property; all cases above answer
    // true, even when they had nothing to do.
    default:
        return false;
    }
}

void CPropertyBuilding::RegisterStorage(CIsland* island) const
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    const CPropertyDataWarehouse* data = asset ? asset->GetWarehouse() : nullptr;
    const CHandle* handle = m_Owner && !m_Owner->IsEngineObject() ? static_cast<const CHandle*>(m_Owner) : nullptr;
    CWarehouse* warehouse = island && data && handle ? island->GetWarehouse(m_Owner->m_PlayerID) : nullptr;
    if (!warehouse)
        return;
    // The capacity in the asset is in tons and depends on upgrades, the warehouse counts
    // thousandths. 40 tons become 40000, while 3000000 tons would exceed 32 bits and are held at
    // 2147483647.
    const int64 tons = data->GetCapacity(handle->m_Upgrades.GetFeatures());
    warehouse->AddStorageBuilding(GetOwnerHID(),
                                  static_cast<int32>(std::clamp<int64>(tons * 1000, 0, std::numeric_limits<int32>::max())));
}

void CPropertyBuilding::UnregisterStorage(CIsland* island, bool cutStock) const
{
    // The warehouse is that of the present owner. cutStock decides whether goods beyond the
    // remaining capacity are given up: Destroy asks for it, a type change doesn't.
    CWarehouse* warehouse = island && m_Owner ? island->GetWarehouse(m_Owner->m_PlayerID) : nullptr;
    // Only a building the warehouse counts gives storage back.
    if (warehouse && warehouse->GetStorageBuildings().count(GetOwnerHID()) != 0)
        warehouse->RemoveStorageBuilding(GetOwnerHID(), cutStock, 0);
}

int32 CPropertyBuilding::GetDangerRadius() const
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    const CPropertyDataDanger* danger = asset ? asset->GetDanger() : nullptr;
    if (!danger)
        return 0;
    // A danger radius of 0 in the asset means that the danger reaches as far as the influence.
    // Without danger data the answer is 0.
    return danger->GetDangerRadius() != 0 ? danger->GetDangerRadius() : GetInfluenceRadius();
}

void CPropertyBuilding::AdjustDanger(CIsland* island, int32 sign) const
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    const CPropertyDataDanger* danger = asset ? asset->GetDanger() : nullptr;
    CAnimalGrid* grid = island ? island->GetAnimalGrid() : nullptr;
    if (!danger || !grid)
        return;
    const int32 channel = danger->GetDangerType();
    // Calculated in 64 bits, so adding it to a grid value can't overflow before the result is
    // clamped to 32 bits.
    const int64 amount = static_cast<int64>(sign) * danger->GetDangerValue();
    const int32 radius = GetDangerRadius() / 8;
    const int32 x = static_cast<int32>(m_Owner->m_Position.m_x >> 12);
    const int32 z = static_cast<int32>(m_Owner->m_Position.m_z >> 12);
    for (int32 dz = -radius; dz <= radius; ++dz)
        for (int32 dx = -radius; dx <= radius; ++dx) {
            // Cuts the square down to a disc with its edge included. At radius 5 the cell (3,4)
            // gives 25 and belongs to it, while (4,4) gives 32 and doesn't.
            if (dx * dx + dz * dz > radius * radius)
                continue;
            // Two dangers on one cell add up; a removal never leaves less than nothing.
            const int64 value = std::clamp<int64>(grid->GetValue(channel, x + dx, z + dz) + amount,
                                                  sign < 0 ? 0 : INT32_MIN, INT32_MAX);
            grid->SetValue(channel, x + dx, z + dz, static_cast<int32>(value));
        }
}

// Only assets with public building data are counted. Create passes +1 and Destroy -1, so both must
// see the same asset and position.
void CPropertyBuilding::AdjustPublicPlaceCount(CIsland* island, int32 delta) const
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    CFeedbackGrid* grid = island ? island->GetFeedbackGrid() : nullptr;
    if (grid && asset && asset->GetPublicBuilding())
        grid->AdjustPlaceCount(CFixedVector2(m_Owner->m_Position.m_x, m_Owner->m_Position.m_z), delta);
}

// --- A unit sent out of a building --------------------------------------------

CHandle* CPropertyBuilding::SpawnUnitOfType(const CHandle& building, int32 guid)
{
    // Takes the building as an argument and uses no property of it, so it serves any object. The
    // unit is only created at the building's position and direction, for the building's player;
    // placing it and sending it off is up to the caller.
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    const int32 variations = GetVariationCount(guid);
    if (!world || !engine || guid == 0)
        return nullptr;
    // With a single variation no random number is drawn, whereas SpawnUnit already draws one for a
    // count of 1.
    const int32 variation =
        variations > 1 ? static_cast<int32>(engine->NextRandom() % static_cast<uint32>(variations)) : 0;
    const CFixedVector3 position = building.m_Position;
    CBaseObject* unit = world->CreateObject(building.m_PlayerID, guid, variation, &position, building.m_Direction, 0);
    CHandle* handle = unit ? GetHandleByHID(unit->m_ID, world) : nullptr;
    // The object is looked up again by its HID, and null is returned if it isn't alive, so a
    // caller never gets a unit that is gone already.
    return IsLivingObject(handle) ? handle : nullptr;
}
