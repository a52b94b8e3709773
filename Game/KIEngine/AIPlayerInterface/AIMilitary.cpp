/*
 * Gives a computer player the single steps for running its land forces: recruiting and disbanding,
 * choosing islands, building sites and targets, and moving or attacking with one unit. The tactic
 * table ties these together; it is keyed by the unique military object ID, not by HID, and holds
 * each unit's target, arguments and target priorities, which target collection and rating read
 * back. Recruiting and disbanding both compare the allowed military claim with the claim in use.
 * Most movement steps draw random tiles round a goal, test them, and hand the chosen one to March.
 * Lists and positions go back through script arrays and references.
 */
#include "Game/KIEngine/AIPlayerInterface/AIMilitary.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataMilitary.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsObject.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/InOut.h"
#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/PathplannerUnit.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{

using AIFleet::Usable;
using AIFleet::World;

// One tile, and one whole unit of military claim, in fixed-point numbers with 12 fraction bits.
constexpr int64 kUnit = 4096;
// All player slots, third parties among them. Loops over the first eight slots leave the others
// out, so the choice between the two constants decides whose objects count.
constexpr int32 kPlayers = 30;
constexpr int32 kResidentPlayers = 8;

// The priority names a savegame may hold; all three fill the one map.
constexpr const char* kPriorityElements[3] = {"m_PriorityMAP", "m_TargetPriority", "m_MainTargetHID"};

uint32 AIRandom()
{
    CGameEngine* game = AIFleet::Game();
    return game ? game->NextAIRandom() : 0;
}

// rand mod n of the computer players' table; 0 for n below 1.
int32 RandMod(int32 n)
{
    // Drawn before n is tested, so a call with n below 1 still uses up a number.
    const uint32 value = AIRandom();
    return n > 0 ? static_cast<int32>(value % static_cast<uint32>(n)) : 0;
}

int32 Saturate(int64 value)
{
    return static_cast<int32>(std::clamp<int64>(value, std::numeric_limits<int32>::min(),
                                                std::numeric_limits<int32>::max()));
}

const CPropertyDataContainer* AssetOf(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->FindByGUID(guid) : nullptr;
}

CPropertyMilitaryObject* MilitaryOf(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT))
                  : nullptr;
}

// The combat type of the object's military object; -1 without one.
int32 CombatTypeOf(const CHandle* object)
{
    // Three outcomes: -1 without a military object, 0 with one that has no data, else the type
    // from the data. Comparing with a named combat type therefore also rules out a null object.
    const CPropertyMilitaryObject* military = MilitaryOf(object);
    const CPropertyDataMilitaryObject* data = military ? military->GetData() : nullptr;
    return military ? (data ? data->GetCombatType() : 0) : -1;
}

// The asset's combat type when it has a military object group.
bool AssetCombatType(const CPropertyDataContainer* asset, int32& type)
{
    // type is left untouched on false, which is why callers preset it to -1.
    const CPropertyDataMilitaryObject* data = asset ? asset->GetMilitaryObject() : nullptr;
    if (!data)
        return false;
    type = data->GetCombatType();
    return true;
}

const CPropertyDataMilitaryClaimDemand* ClaimDemandOf(const CPropertyDataContainer* asset)
{
    return asset ? asset->GetMilitaryClaimDemand() : nullptr;
}

int32 BuildingTypeOf(const CHandle* object)
{
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
    return building ? building->GetBuildingType() : -1;
}

// The ground-plane distance of two positions (20.12).
int64 Distance2D(const CFixedVector3& a, const CFixedVector3& b)
{
    return CFixedVector3(a.m_x - b.m_x, 0, a.m_z - b.m_z).Length();
}

int64 Whole(int64 value)
{
    // Cuts off the fraction: 8191, just under two tiles, gives 1.
    return value >> 12;
}

// Turns tile numbers into a world position: tile (3, 5) becomes (12288, 0, 20480). Height is left
// at 0, as distances here ignore it.
CFixedVector3 TileCorner(int32 x, int32 z)
{
    return CFixedVector3(static_cast<int64>(x) * kUnit, 0, static_cast<int64>(z) * kUnit);
}

// The island the object stands on; null at sea or without one.
CIsland* IslandOf(const CHandle* object)
{
    // An object can have a game island whose ID is 0 or less; that is treated as standing on none,
    // so callers need just one null test.
    return object && object->GetGameIsland() && object->GetGameIsland()->GetIslandID() > 0 ? object->GetGameIsland() : nullptr;
}

CIsland* IslandById(int32 islandId)
{
    CWorldManager* world = World();
    return world && islandId > 0 ? world->GetIsland(islandId) : nullptr;
}

bool HasBuildingOf(const CIsland& island, int32 player, std::initializer_list<int32> categories)
{
    // True at the first category with an entry. The entries themselves are not looked up.
    for (const int32 category : categories)
        if (!island.GetBuildingList(category, player).empty())
            return true;
    return false;
}

// The placement test of a unit type at a spot on an island.
bool CanStandAt(CIsland& island, const CFixedVector3& spot, int32 player, int32 guid, bool strict)
{
    return island.CanBuildAt(spot, player, guid, 0, strict);
}

} // namespace

// --- savegame -------------------------------------------------------------------

bool AIUnitTactic::Serialize(CInOut& archive)
{
    // Three names lead to one map. On reading they are merged in the order of the list, so for a
    // target held under two names the later name wins; on writing the same map goes out under each
    // name.
    archive.SerializeInt("m_Tactic_TargetHID", m_Tactic_TargetHID, CInOut::OPTIONAL);
    if (archive.IsReading()) {
        m_PriorityMAP.clear();
        for (const char* name : kPriorityElements) {
            std::map<int32, int32> part;
            archive.SerializeKeyValueMap(name, part, CInOut::OPTIONAL);
            for (const auto& [target, priority] : part)
                m_PriorityMAP[target] = priority;
        }
        // The two arguments are not part of the savegame, so they start at 0 after loading and
        // must be set again.
        TacticArgument = 0;
        TacticArgument2 = 0;
    } else {
        for (const char* name : kPriorityElements)
            archive.SerializeKeyValueMap(name, m_PriorityMAP);
    }
    archive.SerializeInt("m_Tactic", m_Tactic, CInOut::OPTIONAL);
    return true;
}

bool CAIMilitary::Serialize(CInOut& archive)
{
    bool ok = true;
    if (archive.IsReading()) {
        // A savegame without the table leaves the present one alone; the table is cleared only
        // once its element has been opened.
        if (archive.HasElement("m_AIUnitTactic") && archive.BeginElement("m_AIUnitTactic")) {
            m_AIUnitTactic.clear();
            int32 key = 0;
            // Keys and values are sibling elements that alternate, told apart by their first
            // letter. The key is kept in a variable outside the callback until the value after it
            // arrives, so a 'k' must come before its 'v'.
            archive.ForEachChild([&](const CZQString& name) {
                const char first = name.GetString()[0];
                if (first == 'k') {
                    // An unreadable key ends the walk, since the value after it would land under
                    // the wrong unit. The remaining fields are still read, and the method returns
                    // false.
                    if (!archive.SerializeIntText(archive.GetCurrentNode(), key)) {
                        ok = false;
                        return false;
                    }
                } else if (first == 'v') {
                    AIUnitTactic fresh;
                    fresh.Serialize(archive);
                    m_AIUnitTactic[key] = fresh;
                }
                return true;
            });
            archive.EndElement("m_AIUnitTactic");
        }
    } else {
        archive.BeginElement("m_AIUnitTactic");
        for (auto& [unitId, tactic] : m_AIUnitTactic) {
            // A copy is needed because the map's key is const and SerializeInt works on a variable
            // it could also write.
            int32 key = unitId;
            archive.SerializeInt("k", key);
            archive.SerializeObjectMember("v", tactic);
        }
        archive.EndElement("m_AIUnitTactic");
    }
    archive.SerializeInt("m_Strategic_TargetIsland", m_Strategic_TargetIsland, CInOut::OPTIONAL);
    archive.SerializeBool("m_TryToCreateFort", m_TryToCreateFort, CInOut::OPTIONAL);
    archive.SerializeInt("m_MilitaryBuildRadius", m_MilitaryBuildRadius, CInOut::OPTIONAL);
    archive.SerializeInt("m_LastMilitaryUnitBuild", m_LastMilitaryUnitBuild, CInOut::OPTIONAL);
    return ok;
}

// --- shared steps -----------------------------------------------------------------

const CProfileDataMilitary* CAIMilitary::Profile() const
{
    return m_Owner ? m_Owner->GetMilitaryProfile() : nullptr;
}

// A slot outside 0 to 29, or a missing owner, counts as hostile; within the range a treaty below 2
// does. The player's own slot gets no special treatment here, so callers leave it out themselves.
bool CAIMilitary::IsHostile(int32 player) const
{
    if (player < 0 || player >= kPlayers || !m_Owner)
        return true;
    return AIFleet::TreatyStatus(m_Owner->GetPlayerID(), player) < 2;
}

// Returns a pointer to the control engine's own array, which callers clear and fill in place. It
// is null when the game, its control engine or the owner is missing.
std::vector<int32>* CAIMilitary::ScriptArray(int32 reference) const
{
    CGameEngine* game = AIFleet::Game();
    CKIControlEngine* ai = game ? game->GetKIControlEngine() : nullptr;
    return ai && m_Owner ? ai->GetScriptArray(m_Owner->GetPlayerID(), reference) : nullptr;
}

bool CAIMilitary::March(CHandle* unit, const CFixedVector3& spot)
{
    if (!unit || !MilitaryOf(unit))
        return false;
    // Unit GUID 0 makes this a marching order; BuildMilitaryUnit gives a fort the same order with
    // a real GUID to recruit. The position is passed as fixed-point numbers cut to 32 bits, not as
    // tiles.
    unit->MilitaryOrder(0, static_cast<int32>(spot.m_x), static_cast<int32>(spot.m_z));
    return true;
}

// --- the tactic table ----------------------------------------------------------------

int32 CAIMilitary::GetTactic(int32 unitId)
{
    return Tactic(unitId).m_Tactic;
}

void CAIMilitary::SetTacticArguments(int32 unitId, int32 argument, int32 secondArgument)
{
    AIUnitTactic& tactic = Tactic(unitId);
    tactic.TacticArgument = argument;
    tactic.TacticArgument2 = secondArgument;
}

// Takes a HID where SetTacticArguments takes a unit ID. An object without a military object has no
// ID, and the call then does nothing.
void CAIMilitary::SetObjectTacticArguments(int32 hid, int32 argument, int32 secondArgument)
{
    const int32 unitId = GetUnitID(hid);
    if (unitId >= 0)
        SetTacticArguments(unitId, argument, secondArgument);
}

int32 CAIMilitary::GetTacticArgument(int32 unitId)
{
    return Tactic(unitId).TacticArgument;
}

int32 CAIMilitary::GetTacticArgument2(int32 unitId)
{
    return Tactic(unitId).TacticArgument2;
}

// This getter can change the table: when the target's priority has sunk below the drop limit, the
// target is cleared and -1 returned. The low priority itself stays in the map until it decays.
int32 CAIMilitary::GetTacticTarget(int32 unitId)
{
    AIUnitTactic& tactic = Tactic(unitId);
    const auto it = tactic.m_PriorityMAP.find(tactic.m_Tactic_TargetHID);
    if (it != tactic.m_PriorityMAP.end() && it->second < kDropTargetPriority) {
        tactic.m_Tactic_TargetHID = -1;
        return -1;
    }
    return tactic.m_Tactic_TargetHID;
}

// GetUnitID answers -1 for an object that is no unit; ignoring negative IDs here keeps such
// answers out of the table.
void CAIMilitary::SetTacticTarget(int32 unitId, int32 targetHid)
{
    if (unitId < 0)
        return;
    Tactic(unitId).m_Tactic_TargetHID = targetHid;
}

// A target not yet in the map starts at 0. Once its priority is below the frozen limit this method
// no longer moves it in either direction; only the decay can bring it back.
void CAIMilitary::AddTargetPriority(int32 unitId, int32 targetHid, int32 delta)
{
    int32& priority = Tactic(unitId).m_PriorityMAP[targetHid];
    if (priority >= kFrozenPriority)
        priority = Saturate(static_cast<int64>(priority) + delta);
}

// Moves negative priorities back towards 0, faster the lower they are: -1000 with step 10 becomes
// -1000 + 10 + 50 = -940. An entry that reaches 0 or more is erased, which also removes positive
// ones when the step is not negative. A missing entry reads as 0, so erasing forgives the target
// completely.
void CAIMilitary::DecayTargetPriorities(int32 unitId, int32 step)
{
    std::map<int32, int32>& priorities = Tactic(unitId).m_PriorityMAP;
    for (auto it = priorities.begin(); it != priorities.end();) {
        const int64 p = it->second;
        const int64 decayed = p + step + std::llabs(p * step) / 200;
        if (decayed >= 0) {
            // erase returns the next entry; the iterator of the erased one must not be advanced.
            it = priorities.erase(it);
        } else {
            it->second = Saturate(decayed);
            ++it;
        }
    }
}

void CAIMilitary::RemoveTactic(int32 unitId)
{
    m_AIUnitTactic.erase(unitId);
}

// Lists the HIDs of close and range combat units that have no entry in the tactic table and enters
// them in the same pass. A second call therefore returns just the units that have appeared since.
void CAIMilitary::CollectUnitsWithoutTactic(int32 arrayReference)
{
    std::vector<int32>* array = ScriptArray(arrayReference);
    CWorldManager* world = World();
    if (!array || !world || !m_Owner)
        return;
    array->clear();
    const int32 slot = CIsland::MilitarySlot(m_Owner->GetPlayerID());
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island)
            continue;
        // Land units are registered as armies; the military objects first.
        for (const std::vector<int32>* list : {&island->GetMilitaryBases(slot), &island->GetMarchingArmies(slot)}) {
            for (const int32 hid : *list) {
                const CHandle* object = Usable(hid);
                const CPropertyMilitaryObject* military = MilitaryOf(object);
                const int32 type = CombatTypeOf(object);
                if (!military || (type != CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY &&
                                  type != CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY))
                    continue;
                const int32 unitId = military->m_UniqueMilitaryObjectID;
                if (m_AIUnitTactic.count(unitId) != 0)
                    continue;
                array->push_back(hid);
                // Creates the table entry, with -1 for no target. Without it the unit would be
                // reported again at the next call.
                m_AIUnitTactic[unitId].m_Tactic_TargetHID = -1;
            }
        }
    }
}

// --- units ----------------------------------------------------------------------------

int32 CAIMilitary::GetUnitID(int32 hid)
{
    // Leads from a HID to the key of the tactic table, or to -1 when the HID is not usable or has
    // no military object.
    const CPropertyMilitaryObject* military = MilitaryOf(Usable(hid));
    return military ? military->m_UniqueMilitaryObjectID : -1;
}

// The way back from a table key to a HID. It searches the marching and standing units of every
// island one by one, so a call costs as much as the player has units; 0 means that none carries
// the ID.
int32 CAIMilitary::GetHIDOfUnitID(int32 unitId)
{
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return 0;
    const int32 slot = CIsland::MilitarySlot(m_Owner->GetPlayerID());
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island)
            continue;
        for (const std::vector<int32>* list : {&island->GetMarchingArmies(slot), &island->GetMilitaryBases(slot)})
            for (const int32 hid : *list) {
                const CPropertyMilitaryObject* military = MilitaryOf(Usable(hid));
                if (military && military->m_UniqueMilitaryObjectID == unitId)
                    return hid;
            }
    }
    return 0;
}

int32 CAIMilitary::CountUnits(int32 playerId)
{
    CWorldManager* world = World();
    if (!world || playerId < 0 || playerId >= kPlayers)
        return 0;
    const int32 slot = CIsland::MilitarySlot(playerId);
    int32 count = 0;
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island)
            continue;
        // Entries of the marching list all count as units. The other list also holds military
        // objects that are no units, so there the asset must have an army group.
        count += static_cast<int32>(island->GetMarchingArmies(slot).size());
        for (const int32 hid : island->GetMilitaryBases(slot)) {
            const CHandle* object = Usable(hid);
            const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
            if (asset && asset->GetArmy())
                ++count;
        }
    }
    return count;
}

bool CAIMilitary::IsRangeCombatUnit(int32 hid)
{
    return CombatTypeOf(Usable(hid)) == CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY;
}

bool CAIMilitary::IsWaterUnit(int32 hid)
{
    const CHandle* object = Usable(hid);
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataObject* data = asset ? asset->GetObject() : nullptr;
    // ObjectPlacement 1: Water.
    return data && data->GetObjectPlacement() == 1;
}

bool CAIMilitary::IsShipOrOwnArmy(int32 hid)
{
    const CHandle* object = Usable(hid);
    if (!object || !m_Owner)
        return false;
    // A ship passes whoever owns it. An army must be in the player's own marching list on the
    // island it stands on, so standing units give false.
    if (object->HasProperty(PROPERTYTYPE_SHIP))
        return true;
    const CIsland* island = object->GetGameIsland();
    if (!island)
        return false;
    const std::vector<int32>& armies = island->GetMarchingArmies(CIsland::MilitarySlot(m_Owner->GetPlayerID()));
    return std::find(armies.begin(), armies.end(), hid) != armies.end();
}

bool CAIMilitary::IsNearOwnBase(int32 hid)
{
    const CHandle* object = Usable(hid);
    const CIsland* island = object ? object->GetGameIsland() : nullptr;
    if (!island || !m_Owner)
        return false;
    const int32 player = m_Owner->GetPlayerID();
    // Measures from the forts and kontors of the object's own island, up to and including 20
    // tiles. A base on a neighbouring island does not count, however close it is.
    for (const int32 category : {CIsland::CATEGORY_FORT, CIsland::CATEGORY_KONTOR})
        for (const int32 baseHid : island->GetBuildingList(category, player))
            if (const CHandle* base = Usable(baseHid))
                if (Distance2D(base->m_Position, object->m_Position) <= 20 * kUnit)
                    return true;
    return false;
}

// The main island answers false at once, even when the player has lost its buildings there.
bool CAIMilitary::IsOnIslandWithoutBase(int32 hid)
{
    const CHandle* object = Usable(hid);
    const CIsland* island = object ? object->GetGameIsland() : nullptr;
    if (!island || !m_Owner || island->GetIslandID() == m_Owner->m_CityPlaner.m_MainIslandID)
        return false;
    return !HasBuildingOf(*island, m_Owner->GetPlayerID(),
                          {CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_FORT, CIsland::CATEGORY_MARKETHOUSE,
                           CIsland::CATEGORY_MARKETPLACE});
}

bool CAIMilitary::IsUnattacked(int32 hid)
{
    // An object without a military object has no attacker lists and counts as unattacked.
    // Attackers still on the march count as much as those already fighting.
    const CPropertyMilitaryObject* military = MilitaryOf(Usable(hid));
    return !military || (military->m_Attackers.empty() && military->m_MarchingAttackers.empty());
}

bool CAIMilitary::HasActiveCooldown(int32 hid)
{
    const CPropertyMilitaryObject* military = MilitaryOf(Usable(hid));
    if (!military)
        return false;
    for (const int32 cooldown : military->m_ActiveCooldowns)
        if (cooldown > 0)
            return true;
    return false;
}

// Puts the unit on defence unless it is a close combat or special forces unit, whose automatism
// stays as it is. The combat type is returned in both cases, and 0 when there is no military
// object.
int32 CAIMilitary::SetUnitAutomatism(int32 hid)
{
    CHandle* object = Usable(hid);
    CPropertyMilitaryObject* military = MilitaryOf(object);
    if (!military)
        return 0;
    const int32 type = CombatTypeOf(object);
    if (type != CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY && type != CPropertyMilitaryObject::COMBAT_SPECIALFORCES)
        military->m_CurrentAutomatism = CPropertyMilitaryObject::AUTOMATISM_DEFENCE;
    return type;
}

namespace
{

// Hit points in per cent of the maximum at or below the limit; a maximum
// of 0 or less from data counts as no strength left.
bool AtOrBelowHitpointShare(const CHandle* object, int32 limit)
{
    if (!object)
        return false;
    const int64 maximum = object->GetMaxHitpoints();
    if (maximum <= 0)
        return true;
    // Multiplied in 64 bits, then divided and cut down: 299 of 1000 hit points are 29 per cent,
    // which meets a limit of 29.
    return static_cast<int64>(object->GetHitpoints()) * 100 / maximum <= limit;
}

} // namespace

// Differs from NeedsRegeneration just in the profile value it compares with. Without a military
// profile both answer false.
bool CAIMilitary::NeedsRetreat(int32 hid)
{
    const CProfileDataMilitary* profile = Profile();
    return profile && AtOrBelowHitpointShare(Usable(hid), profile->GetUnitRetreatValue());
}

bool CAIMilitary::NeedsRegeneration(int32 hid)
{
    const CProfileDataMilitary* profile = Profile();
    return profile && AtOrBelowHitpointShare(Usable(hid), profile->GetUnitMinRegeneration());
}

bool CAIMilitary::HasBaseOnIsland(int32 islandId)
{
    // Kontor, fort or harbour master make a base here; markets do not, unlike in
    // IsOnIslandWithoutBase, so the two methods are not opposites.
    const CIsland* island = IslandById(islandId);
    return island && m_Owner &&
           HasBuildingOf(*island, m_Owner->GetPlayerID(),
                         {CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_FORT, CIsland::CATEGORY_HARBOUR_MASTER});
}

bool CAIMilitary::GetBuildSupplyDepot()
{
    const CProfileDataMilitary* profile = Profile();
    return profile && profile->GetBuildSupplyDepot();
}

// --- claims and recruitment --------------------------------------------------------------

bool CAIMilitary::IsAtWar()
{
    if (!m_Owner)
        return false;
    // Looks at the other resident players alone. A bad treaty with a slot from 8 on is hostile for
    // IsHostile but does not make it a war.
    for (int32 other = 0; other < kResidentPlayers; ++other)
        if (other != m_Owner->GetPlayerID() && AIFleet::TreatyStatus(m_Owner->GetPlayerID(), other) < 2)
            return true;
    return false;
}

int32 CAIMilitary::GetMilitaryPointsPercent()
{
    const CProfileDataMilitary* profile = Profile();
    if (!m_Owner || !m_Owner->GetPlayer() || !profile)
        return 0;
    return IsAtWar() ? profile->GetMaxMilitaryPointsInWar() : profile->GetMaxMilitaryPoints();
}

// Adds up the claim of the player's close and range combat units, standing and marching. Other
// military objects such as forts and towers are left out, as their share is reckoned separately in
// GetBuildableCount. The sum is in fixed-point claim units.
int64 CAIMilitary::GetUsedMilitaryClaim()
{
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return 0;
    const int32 slot = CIsland::MilitarySlot(m_Owner->GetPlayerID());
    const auto isArmyType = [](int32 type) {
        return type == CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY ||
               type == CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY;
    };
    int64 used = 0;
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island)
            continue;
        for (const int32 hid : island->GetMilitaryBases(slot)) {
            const CHandle* object = Usable(hid);
            const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
            int32 type = -1;
            if (ClaimDemandOf(asset) && AssetCombatType(asset, type) && isArmyType(type))
                used += ClaimDemandOf(asset)->GetMilitaryClaimNeeded();
        }
        // An army's unit GUID is its own asset's.
        for (const int32 hid : island->GetMarchingArmies(slot)) {
            const CHandle* object = Usable(hid);
            const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
            int32 type = -1;
            if (object && object->HasProperty(PROPERTYTYPE_ARMY) && ClaimDemandOf(asset) &&
                AssetCombatType(asset, type) && isArmyType(type))
                used += ClaimDemandOf(asset)->GetMilitaryClaimNeeded();
        }
    }
    return used;
}

// The claim of one object of each reserved GUID. A GUID without an asset or a claim group adds
// nothing.
int64 CAIMilitary::GetReservedMilitaryClaim()
{
    int64 reserved = 0;
    for (const int32 guid : kReservedClaimGUIDs)
        if (const CPropertyDataMilitaryClaimDemand* demand = ClaimDemandOf(AssetOf(guid)))
            reserved += demand->GetMilitaryClaimNeeded();
    return reserved;
}

// The part of the player's total claim that units may use. With 80 per cent military points and a
// unit share of 50, scaled is 4000 / 100 = 40, so 40 per cent of the total is allowed. Without
// profiles the whole total is.
int64 CAIMilitary::GetAllowedMilitaryClaim(int32 moneyLimit)
{
    CWorldManager* world = World();
    CPlayer* player = m_Owner ? m_Owner->GetPlayer() : nullptr;
    if (!world || !player)
        return 0;
    int32 percent = 100;
    int32 share = 100;
    const CProfileDataMilitary* profile = Profile();
    if (profile && m_Owner->GetBuildProfile()) {
        const int32 id = m_Owner->GetPlayerID();
        // Money counts as short only when the stock is under the limit and the balance is worse
        // than -100. Recruiting passes 5000 and disbanding 1000, so a loss stops new units well
        // before it costs existing ones.
        const bool moneyShort = player->GetResource(0) < moneyLimit &&
                                world->GetPlayerIncome(id) - world->GetPlayerUpkeep(id) < -100;
        share = moneyShort ? profile->GetMaxUnitCount_MoneyProblems() : profile->GetMaxUnitCount();
        percent = GetMilitaryPointsPercent();
    }
    const int32 scaled = Saturate(static_cast<int64>(percent) * share) / 100;
    return static_cast<int64>(scaled) * world->GetMilitaryClaimTotal(m_Owner->GetPlayerID()) / 100;
}

// How many objects of the GUID fit into the claim that the unit share leaves over. With a unit
// share of 70, 29 per cent remain; of a total of 409600 that is 118784, less a reserve of 36864 is
// 81920, and at 8192 each this makes 10. It is a total, not a number still to build, so the caller
// compares it with the count it has. It can be negative.
int32 CAIMilitary::GetBuildableCount(int32 guid)
{
    CWorldManager* world = World();
    if (!world || !m_Owner || !m_Owner->GetPlayer())
        return 0;
    const CProfileDataMilitary* profile = Profile();
    const int32 share = profile ? 99 - profile->GetMaxUnitCount() : 10;
    const int32 scaled = Saturate(static_cast<int64>(share) * GetMilitaryPointsPercent()) / 100;
    const int64 allowed = static_cast<int64>(scaled) * world->GetMilitaryClaimTotal(m_Owner->GetPlayerID()) / 100;
    const CPropertyDataMilitaryClaimDemand* demand = ClaimDemandOf(AssetOf(guid));
    int64 divisor = demand ? demand->GetMilitaryClaimNeeded() : kUnit;
    // A claim of 0 or less from data counts as one whole unit.
    if (divisor <= 0)
        divisor = kUnit;
    return Saturate((allowed - GetReservedMilitaryClaim()) / divisor);
}

// Both standing and marching objects count, so a landed army is noticed while it still moves.
bool CAIMilitary::IsEnemyMilitaryOnMainIsland()
{
    const CIsland* island = m_Owner ? IslandById(m_Owner->m_CityPlaner.m_MainIslandID) : nullptr;
    if (!island)
        return false;
    for (int32 other = 0; other < kResidentPlayers; ++other)
        if (other != m_Owner->GetPlayerID() && IsHostile(other) &&
            (!island->GetMilitaryBases(other).empty() || !island->GetMarchingArmies(other).empty()))
            return true;
    return false;
}

// Weighs the player's close combat units against its range units and answers with one of the four
// GUIDs, or 0 for none. Some branches ask whether the main island can pay for the GUID and some
// return it without asking, so the result is a wish for the building list and not a promise that
// it can be afforded.
int32 CAIMilitary::ChooseUnitGUID(int32 guidA, int32 guidB, int32 guidC, int32 guidD)
{
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return 0;
    const int32 slot = CIsland::MilitarySlot(m_Owner->GetPlayerID());
    int32 close = 0;
    int32 range = 0;
    const auto count = [&](const CPropertyDataContainer* asset) {
        int32 type = -1;
        if (!ClaimDemandOf(asset) || !AssetCombatType(asset, type))
            return;
        if (type == CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY)
            ++close;
        else if (type == CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY)
            ++range;
    };
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island)
            continue;
        for (const std::vector<int32>* list : {&island->GetMilitaryBases(slot), &island->GetMarchingArmies(slot)})
            for (const int32 hid : *list)
                if (const CHandle* object = Usable(hid))
                    count(object->GetPropertyData());
    }
    const int32 mainIsland = m_Owner->m_CityPlaner.m_MainIslandID;
    const auto affordable = [&](int32 guid) { return m_Owner->CanAffordOnIsland(mainIsland, guid); };
    // With close combat units in the majority, guidD and then guidC come first when affordable.
    // With 6 close and 1 range, guidC is returned even if it cannot be paid, as 6 is above 1 + 4;
    // with 3 and 1 the choice goes on to guidB.
    if (close > range) {
        if (affordable(guidD))
            return guidD;
        if (affordable(guidC))
            return guidC;
    }
    if (close > range + 4)
        return guidC;
    if (affordable(guidB))
        return guidB;
    // Without an enemy on the main island guidA is returned unpaid. With one there it must be
    // affordable, or the last recruitment must lie further back than the profile's war delay.
    if (!IsEnemyMilitaryOnMainIsland())
        return guidA;
    if (affordable(guidA))
        return guidA;
    if (const CProfileDataMilitary* profile = Profile())
        if (AIFleet::Now() - m_LastMilitaryUnitBuild > profile->GetMilitaryWarRecruitingDelay())
            return guidA;
    return 0;
}

void CAIMilitary::QueueMilitaryUnitOrder(int32 guidA, int32 guidB, int32 guidC, int32 guidD)
{
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return;
    std::vector<int32> military;
    world->CollectObjects(m_Owner->GetPlayerID(), CIsland::CATEGORY_MILITARY, military);
    // Units are recruited at fortresses, so without one an order could not be carried out and none
    // is queued.
    const bool hasFortress = std::any_of(military.begin(), military.end(), [](int32 hid) {
        return CombatTypeOf(Usable(hid)) == CPropertyMilitaryObject::COMBAT_FORTRESS;
    });
    if (!hasFortress)
        return;
    const int64 freeClaim = GetAllowedMilitaryClaim(5000) - GetUsedMilitaryClaim();
    // More than three whole claim units must be free. DisbandUnitOverLimit acts below minus two,
    // so between those bounds, with the same allowance, the army stays as it is.
    if (freeClaim <= 3 * kUnit)
        return;
    CAIRessourcenManager& resources = m_Owner->m_RessourcenManager;
    const int32 chainId = ++resources.m_UniqueChainID;
    // The free claim becomes a bonus on the priority. Just above the limit, 12289 / 100 = 122
    // gives 922 in peace and 1322 at war; the caps hold peace to 1400 and war to 1500.
    const int64 weight = freeClaim / 100;
    const int32 priority = IsAtWar() ? static_cast<int32>(std::min<int64>(weight, 300)) + 1200
                                     : static_cast<int32>(std::min<int64>(weight, 600)) + 800;
    const int32 guid = ChooseUnitGUID(guidA, guidB, guidC, guidD);
    if (guid <= 0)
        return;
    BuildingListEntry entry;
    entry.m_Kind = 11;
    entry.m_GUIDs = {guid};
    entry.m_Priority = priority;
    entry.m_ChainID = chainId;
    // No island is fixed for the order; BuildMilitaryUnit later looks for a spot round any of the
    // player's fortresses.
    entry.m_IslandID = -1;
    resources.m_CurrentBuildingList.m_Pending.push_back(entry);
}

// Tries five random tiles round each fortress and recruits on the first one that can be reached
// from the fortress, holds the unit and lies outside the city zone. A GUID below 1 returns true,
// as there is nothing to build.
bool CAIMilitary::BuildMilitaryUnit(int32 unitGuid)
{
    if (unitGuid < 1)
        return true;
    CWorldManager* world = World();
    if (!m_Owner)
        return false;
    const int32 player = m_Owner->GetPlayerID();
    std::vector<int32> military;
    if (world)
        world->CollectObjects(player, CIsland::CATEGORY_MILITARY, military);
    for (const int32 fortHid : military) {
        CHandle* fort = Usable(fortHid);
        CIsland* island = IslandOf(fort);
        if (!fort || !island || CombatTypeOf(fort) != CPropertyMilitaryObject::COMBAT_FORTRESS)
            continue;
        for (int32 attempt = 0; attempt < 5; ++attempt) {
            // The offsets run from -r to r - 1: with a radius of 10, from -10 to 9 tiles.
            const int32 r = m_MilitaryBuildRadius;
            const int32 dy = RandMod(2 * r) - r;
            const int32 dx = RandMod(2 * r) - r;
            const POINT tile = PositionToTile(fort->m_Position);
            const CFixedVector3 spot = TileCorner(tile.x + dx, tile.y + dy);
            if (!CHandle::IsPositionReachable(fortHid, spot, player))
                continue;
            // The spot is a tile corner already: the grid alignment of a unit.
            if (!CanStandAt(*island, spot, player, unitGuid, false))
                continue;
            // The zone test keeps units off the ground that the city planner uses for the city.
            if (m_Owner->m_CityPlaner.IsFootprintInCityZone(unitGuid, CFixedVector2(spot.m_x, spot.m_z)))
                continue;
            // In automatic building the unit is created on the spot; otherwise the fortress gets
            // an order for it and carries it out.
            if (m_Owner->m_IsAutomaticBuild)
                world->CreateObjectHID("Game/KIEngine/AIPlayerInterface/AIMilitary", __LINE__,
                                       "CAIMilitary::BuildMilitaryUnit", player, &spot, 0, unitGuid, 0, 0);
            else
                fort->MilitaryOrder(unitGuid, static_cast<int32>(spot.m_x), static_cast<int32>(spot.m_z));
            m_LastMilitaryUnitBuild = AIFleet::Now();
            // The radius adapts over the calls: one tile smaller after a success, one larger when
            // all fortresses failed, within the two limits. It is saved, so the search goes on
            // from the same width after loading.
            if (m_MilitaryBuildRadius > kMinBuildRadius)
                --m_MilitaryBuildRadius;
            return true;
        }
    }
    if (m_MilitaryBuildRadius < kMaxBuildRadius)
        ++m_MilitaryBuildRadius;
    return false;
}

// Removes at most one unit per call, so an army far over its limit shrinks over several calls.
void CAIMilitary::DisbandUnitOverLimit()
{
    CGameEngine* game = AIFleet::Game();
    CWorldManager* world = World();
    if (!game || !world || !m_Owner || !m_Owner->GetPlayer())
        return;
    const int32 mode = game->GetGameMode();
    if (mode == 1 || mode == 4 || mode == 6)
        return;
    // The claim in use must exceed the allowed one by more than two whole units; a smaller excess
    // is tolerated.
    if (GetAllowedMilitaryClaim(1000) - GetUsedMilitaryClaim() >= -2 * kUnit)
        return;
    const int32 slot = CIsland::MilitarySlot(m_Owner->GetPlayerID());
    int32 bestHid = 0;
    int32 bestRating = 0;
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island)
            continue;
        // The bonus of 3 outweighs the difference between unit types: close and range units rate 5
        // and 4 on the main island, 2 and 1 elsewhere. So units on the main island go first, close
        // combat before range, and among equals the first one found.
        const int32 bonus = id == m_Owner->m_CityPlaner.m_MainIslandID ? 3 : 0;
        // Only standing units are looked at; a marching one is not disbanded.
        for (const int32 hid : island->GetMilitaryBases(slot)) {
            const int32 type = CombatTypeOf(Usable(hid));
            const int32 base = type == CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY   ? 2
                               : type == CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY ? 1
                                                                                         : 0;
            if (base == 0)
                continue;
            if (base + bonus > bestRating) {
                bestRating = base + bonus;
                bestHid = hid;
            }
        }
    }
    if (CHandle* unit = Usable(bestHid))
        m_Owner->DemolishObject(unit);
}

// Tears down the player's forts on islands where no hostile resident player owns anything and the
// player has no other military of its own. One marching army is enough to keep them.
void CAIMilitary::DemolishIdleForts()
{
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return;
    const int32 player = m_Owner->GetPlayerID();
    const int32 slot = CIsland::MilitarySlot(player);
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island)
            continue;
        bool hostilePresent = false;
        // The player's own objects never make an island hostile.
        for (int32 other = 0; other < kResidentPlayers && !hostilePresent; ++other)
            hostilePresent = other != player && IsHostile(other) && island->CountObjects(other) > 0;
        if (hostilePresent)
            continue;
        int32 keepers = 0;
        // Forts stand in this list themselves and must not count as their own keepers; nor does
        // the one GUID set aside for that.
        for (const int32 hid : island->GetMilitaryBases(slot))
            if (const CHandle* object = Usable(hid); object && object->m_GUID != kNoFortKeeperGUID &&
                                                     BuildingTypeOf(object) != CIsland::CATEGORY_FORT)
                ++keepers;
        if (keepers != 0 || !island->GetMarchingArmies(slot).empty())
            continue;
        // A copy of the list, because demolishing a fort may take it out of the island's own list
        // while the loop runs.
        const std::vector<int32> forts = island->GetBuildingList(CIsland::CATEGORY_FORT, player);
        for (const int32 hid : forts)
            if (CHandle* fort = Usable(hid))
                m_Owner->DemolishObject(fort);
    }
}

// --- islands and sites ---------------------------------------------------------------------

int32 CAIMilitary::FindContestedIsland()
{
    // Returns the first island, in the order of the world's map, where the player has a fort or
    // kontor and a hostile resident player has any object; -1 when there is none.
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return -1;
    const int32 player = m_Owner->GetPlayerID();
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island || !HasBuildingOf(*island, player, {CIsland::CATEGORY_FORT, CIsland::CATEGORY_KONTOR}))
            continue;
        for (int32 other = 0; other < kResidentPlayers; ++other)
            if (other != player && IsHostile(other) && island->CountObjects(other) > 0)
                return id;
    }
    return -1;
}

// Keeps the present target as long as a hostile resident player has an object there, and only then
// rates all islands anew. The choice thus stays stable over many calls, even if a better island
// turns up meanwhile.
void CAIMilitary::ChooseStrategicTargetIsland()
{
    CWorldManager* world = World();
    const CProfileDataMilitary* profile = Profile();
    if (!world || !m_Owner || !profile)
        return;
    const int32 player = m_Owner->GetPlayerID();
    // The player's own objects never make an island a target.
    const auto hostileWithObjects = [&](const CIsland& island, int32 other) {
        return other != player && IsHostile(other) && island.CountObjects(other) > 0;
    };
    if (const CIsland* current = IslandById(m_Strategic_TargetIsland))
        for (int32 other = 0; other < kResidentPlayers; ++other)
            if (hostileWithObjects(*current, other))
                return;
    // Cleared before the search, so a search without result leaves no outdated target behind.
    m_Strategic_TargetIsland = -1;
    int64 bestScore = -1;
    int32 bestIsland = -1;
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island)
            continue;
        for (int32 other = 0; other < kResidentPlayers; ++other) {
            if (!hostileWithObjects(*island, other))
                continue;
            // With this profile setting, only islands where the hostile player has a marketplace
            // qualify.
            if (profile->GetAttackMainIsland() && island->GetBuildingList(CIsland::CATEGORY_MARKETPLACE, other).empty())
                continue;
            int64 production = 0;
            for (const int32 category : {CIsland::CATEGORY_FARM, CIsland::CATEGORY_FACTORY, CIsland::CATEGORY_KONTOR,
                                         CIsland::CATEGORY_MARKETHOUSE})
                production += static_cast<int64>(island->GetBuildingList(category, other).size());
            const int64 units = static_cast<int64>(island->GetMilitaryBases(other).size() +
                                                   island->GetMarchingArmies(other).size());
            // Each pair of island and player is rated by itself: 10 production buildings at weight
            // 20 and 5 units at weight 10 give 200 - 50 + 1000 = 1150. The best score starts at
            // -1, so an island guarded heavily enough to fall below 0 is not chosen.
            const int64 score = production * profile->GetIslandPrio_ProductionBuildings() -
                                units * profile->GetIslandPrio_MilitaryUnits() + 1000;
            if (score > bestScore) {
                bestScore = score;
                bestIsland = id;
            }
        }
    }
    if (bestIsland > 0)
        m_Strategic_TargetIsland = bestIsland;
}

// Returns the place of the best site among the island's positions of type 5, not its index in
// m_ObjectPositions. Whoever uses the number must count in the same way. -1 means that no site can
// take the building.
int32 CAIMilitary::ChooseBuildSite(int32 islandId, int32 guid)
{
    CWorldManager* world = World();
    CIsland* island = IslandById(islandId);
    CIslandRecord* record = world ? static_cast<CGOPManager*>(world)->GetIsland(islandId, false) : nullptr;
    if (!island || !record || !m_Owner)
        return -1;
    const int32 player = m_Owner->GetPlayerID();
    // Bases are collected from all other resident players, allied ones included; threats come from
    // hostile players alone.
    std::vector<CFixedVector3> bases;
    std::vector<CFixedVector3> threats;
    for (int32 other = 0; other < kResidentPlayers; ++other) {
        if (other == player)
            continue;
        for (const int32 category : {CIsland::CATEGORY_FORT, CIsland::CATEGORY_KONTOR})
            for (const int32 hid : island->GetBuildingList(category, other))
                if (const CHandle* base = Usable(hid))
                    bases.push_back(base->m_Position);
        if (IsHostile(other))
            for (const int32 hid : island->GetBuildingList(CIsland::CATEGORY_MILITARY, other))
                if (const CHandle* threat = Usable(hid))
                    threats.push_back(threat->m_Position);
    }
    int64 best = -1;
    int32 bestIndex = -1;
    int32 index = -1;
    for (const CIslandObjectPosition& site : record->m_ObjectPositions) {
        if (site.m_PositionType != 5)
            continue;
        // Counted before any test, so sites that are rejected keep their number.
        ++index;
        // Starts high so that deductions leave room above the starting best of -1. Each threat
        // within 15 tiles costs 1000, while distance to the nearest base adds at most 30 and
        // chance at most 39. One threat less therefore beats anything the other two can add.
        int64 rating = 99999;
        for (const CFixedVector3& threat : threats)
            if (Whole(Distance2D(threat, site.m_Position)) <= 15)
                rating -= 1000;
        int64 nearest = 30;
        for (const CFixedVector3& base : bases)
            nearest = std::min(nearest, Whole(Distance2D(base, site.m_Position)));
        rating += nearest + RandMod(40);
        // The placement test comes last, for sites that would win. The best rating is raised only
        // after it passes, so a blocked site does not push out a weaker one that can be built on.
        if (rating <= best)
            continue;
        CObjectPlacement request(player, site.m_Position, site.m_Direction, guid, 0, false, true);
        if (!world->CanPlaceObject(request))
            continue;
        best = rating;
        bestIndex = index;
    }
    return bestIndex;
}

// Builds one tower per call next to the unguarded farm area with the longest node chain. It needs
// the right to build on the main island and fewer towers than GetBuildableCount allows.
void CAIMilitary::BuildMilitaryTowerProtection(int32 towerGuid)
{
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return;
    const int32 player = m_Owner->GetPlayerID();
    const std::vector<CAIFarmPositions>& sites = m_Owner->m_FarmBuilder.m_FarmAreas;
    if (!world->CanPlayerBuild(towerGuid, player, m_Owner->m_CityPlaner.m_MainIslandID) ||
        GetBuildableCount(towerGuid) <= world->GetGuidCount(player, towerGuid) || sites.empty())
        return;
    std::vector<CFixedVector3> towers;
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island)
            continue;
        std::vector<int32> hids;
        // Collects the objects of all players, so a tower of the same GUID guards a farm whoever
        // owns it.
        island->CollectObjects(-1, hids);
        for (const int32 hid : hids)
            if (const CHandle* object = Usable(hid); object && object->m_GUID == towerGuid)
                towers.push_back(object->m_Position);
    }
    const CAIFarmPositions* chosen = nullptr;
    size_t longest = 0;
    for (const CAIFarmPositions& site : sites) {
        // A farm counts as guarded when a tower stands within 14 tiles of it, and is then left
        // out.
        const bool guarded = std::any_of(towers.begin(), towers.end(), [&](const CFixedVector3& tower) {
            return Distance2D(tower, site.m_loc) <= 14 * kUnit;
        });
        if (guarded)
            continue;
        // The longest length starts at 0, so a farm with an empty chain is never chosen.
        const size_t length = site.GetNodeChain().size();
        if (length > longest) {
            longest = length;
            chosen = &site;
        }
    }
    if (!chosen)
        return;
    const CFixedVector3 location = chosen->m_loc;
    // Tests one tile next to the farm and builds there if possible. Position and direction are
    // read back from the request after the test, not from the offset.
    const auto tryOffset = [&](int32 dx, int32 dz) {
        const CFixedVector3 position(location.m_x + dx * kUnit, 0, location.m_z + dz * kUnit);
        CObjectPlacement request(player, position, 0, towerGuid, 0, true, true);
        if (!world->CanPlaceObject(request))
            return false;
        world->CreateObjectHID("Game/KIEngine/AIPlayerInterface/AIMilitary", __LINE__,
                               "CAIMilitary::BuildMilitaryTowerProtection", player, &request.m_Position,
                               request.m_Direction, towerGuid, 0, 0);
        return true;
    };
    // Walks outwards over the two sides with negative offsets. Distance 1 tries (-1, -1), (-1, 0)
    // and (0, -1); distance 2 goes on from (-2, -2) to (-2, 1) and then from (-1, -2) to (1, -2).
    // The first tile that takes the tower ends the search.
    for (int32 j = 1; j <= 4; ++j) {
        for (int32 k = -j; k <= j - 1; ++k)
            if (tryOffset(-j, k))
                return;
        for (int32 k = -j + 1; k <= j - 1; ++k)
            if (tryOffset(k, -j))
                return;
    }
}

// --- targets ---------------------------------------------------------------------------------

namespace
{

constexpr int32 kCategoryPublicBuilding = 7;
constexpr int32 kCategoryTaskBased = 21;
constexpr int32 kCategoryWall = 22;

CPathplannerEngine* PathPlanner()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? &manager->GetPathplanner() : nullptr;
}

} // namespace

// Finds the island whose area holds the tile and the zone at that tile, then looks for a hostile
// military object in the same zone. Off the islands, or where the zone number is 0 or less, the
// answer is false.
bool CAIMilitary::IsHostileMilitaryInZone(const CFixedVector3& position)
{
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return false;
    CIsland* island = nullptr;
    const POINT tile = PositionToTile(position);
    for (const auto& [id, candidate] : world->GetIslands()) {
        const RECT area = candidate ? candidate->GetArea() : RECT {};
        if (candidate && id > 0 && tile.x >= area.left && tile.x < area.right && tile.y >= area.top &&
            tile.y < area.bottom)
            island = candidate;
    }
    const int32 zone = world->GetZoneAtTile(tile.x, tile.y);
    if (!island || zone <= 0)
        return false;
    std::vector<int32> hids;
    island->CollectObjects(-1, hids);
    for (const int32 hid : hids) {
        const CHandle* object = Usable(hid);
        if (!object || object->m_PlayerID == m_Owner->GetPlayerID() || !IsHostile(object->m_PlayerID) ||
            !MilitaryOf(object))
            continue;
        // Every object is judged by the zone of the tile it stands on, not by its distance.
        const POINT at = PositionToTile(object->m_Position);
        if (world->GetZoneAtTile(at.x, at.y) == zone)
            return true;
    }
    return false;
}

// Fills the script array with attackable enemy objects on the unit's island. Targets nearer than
// 20 tiles are preferred, and the far ones are offered only when there are no near ones or the
// unit has given up on all of them.
void CAIMilitary::CollectTargets(int32 unitHid, int32 arrayReference, int32 unitId)
{
    std::vector<int32>* array = ScriptArray(arrayReference);
    if (!array || !m_Owner)
        return;
    // Cleared before the unit is checked, so a unit that cannot be used yields an empty list and
    // not the one from the last call.
    array->clear();
    const CHandle* unit = Usable(unitHid);
    const CIsland* island = IslandOf(unit);
    if (!island || !MilitaryOf(unit))
        return;
    const bool closeCombat = CombatTypeOf(unit) == CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY;
    std::vector<int32> reachable;
    std::vector<int32> sideTargets;
    for (int32 other = 0; other < kResidentPlayers; ++other) {
        if (other == m_Owner->GetPlayerID() || AIFleet::TreatyStatus(m_Owner->GetPlayerID(), other) >= 2)
            continue;
        const auto gather = [&](std::vector<int32>& into, std::initializer_list<int32> categories) {
            for (const int32 category : categories)
                for (const int32 hid : island->GetBuildingList(category, other))
                    into.push_back(hid);
        };
        gather(reachable, {CIsland::CATEGORY_MILITARY, CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_MARKETPLACE,
                           CIsland::CATEGORY_MARKETHOUSE});
        // Close combat units get just military buildings, kontors and markets. Other units may
        // also go for walls, residences, factories, public and task-based buildings and monuments.
        if (!closeCombat) {
            gather(reachable, {kCategoryWall});
            gather(sideTargets, {CIsland::CATEGORY_RESIDENCE, CIsland::CATEGORY_FACTORY, kCategoryPublicBuilding});
            gather(reachable, {kCategoryTaskBased, CIsland::CATEGORY_MONUMENT});
        }
    }
    std::vector<int32> nearList;
    std::vector<int32> farList;
    // Side targets go into the near list or nowhere: beyond 20 tiles they are dropped. One with a
    // warehouse group is also dropped while hostile military shares its zone.
    for (const int32 hid : sideTargets) {
        const CHandle* target = Usable(hid);
        if (!target || !CHandle::CanAttack(unitHid, target) || Distance2D(target->m_Position, unit->m_Position) > 20 * kUnit)
            continue;
        const CPropertyDataContainer* asset = target->GetPropertyData();
        if (asset && asset->GetWarehouse() && IsHostileMilitaryInZone(target->m_Position))
            continue;
        nearList.push_back(hid);
    }
    for (const int32 hid : reachable) {
        const CHandle* target = Usable(hid);
        if (!target || !CHandle::CanAttack(unitHid, target))
            continue;
        (Distance2D(target->m_Position, unit->m_Position) < 20 * kUnit ? nearList : farList).push_back(hid);
    }
    // True when every near target has a priority below -1499 in the unit's table. A target without
    // an entry is not given up, and a unit without a record gives up nothing. The record is
    // searched with find, so no entry is created for the unit.
    bool exhausted = false;
    const auto record = m_AIUnitTactic.find(unitId);
    if (!nearList.empty() && record != m_AIUnitTactic.end()) {
        const std::map<int32, int32>& priorities = record->second.m_PriorityMAP;
        exhausted = std::all_of(nearList.begin(), nearList.end(), [&](int32 hid) {
            const auto it = priorities.find(hid);
            return it != priorities.end() && it->second < -1499;
        });
    }
    *array = nearList.empty() || exhausted ? farList : nearList;
}

bool CAIMilitary::IsTargetInRange(int32 unitHid, int32 targetHid)
{
    const CHandle* unit = Usable(unitHid);
    const CHandle* target = Usable(targetHid);
    if (!unit || !target)
        return false;
    // Against a target that cannot fight, 10 tiles are near enough for any unit. Otherwise range
    // units are tested by their attack range and all others by close combat reach.
    if (!MilitaryOf(target))
        return Distance2D(unit->m_Position, target->m_Position) <= 10 * kUnit;
    CIsland* island = IslandOf(unit);
    if (!island)
        return false;
    if (CombatTypeOf(unit) == CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY)
        return IsTargetInAttackRange(unitHid, targetHid);
    return island->IsInCloseCombatReach(unitHid, targetHid);
}

// Orders the attack when the target is in reach and returns whether it did. Just the two army
// types are tested for range; other military objects attack straight away. Both 0 and -1 stand for
// no target.
bool CAIMilitary::AttackIfInRange(int32 unitHid, int32 targetHid)
{
    CHandle* unit = Usable(unitHid);
    CPropertyMilitaryObject* military = MilitaryOf(unit);
    CIsland* island = IslandOf(unit);
    if (!military || !island || targetHid == 0 || targetHid == -1)
        return false;
    const int32 type = CombatTypeOf(unit);
    if (type == CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY && !IsTargetInAttackRange(unitHid, targetHid))
        return false;
    if (type == CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY && !island->IsInCloseCombatReach(unitHid, targetHid))
        return false;
    military->AttackTarget(targetHid);
    return true;
}

// Scores a target for one attacker; higher is better. The stored priority, distance, targets of
// other units, nearness to a main target, the type weights of the profile and the danger round the
// target are summed. kNotRated is returned when the attacker is camouflaged or has no valid ID, or
// when the target is off the islands or cannot be reached.
int32 CAIMilitary::RateTarget(int32 attackerHid, int32 targetHid, int32 maintargetHid, int32 maintargetWeight)
{
    CWorldManager* world = World();
    const CHandle* attacker = Usable(attackerHid);
    const CHandle* target = Usable(targetHid);
    const CPropertyMilitaryObject* military = MilitaryOf(attacker);
    if (!world || !m_Owner || !m_Owner->GetPlayer() || !military || military->m_CamouflageActive ||
        military->m_UniqueMilitaryObjectID < 0 || !target || !IslandOf(target))
        return kNotRated;
    // A wall without hit points still exists as an object but is no longer worth an attack.
    if (target->HasProperty(PROPERTYTYPE_WALL) && target->GetHitpoints() <= 0)
        return kNotRated;
    const int32 player = m_Owner->GetPlayerID();
    if (!CHandle::IsReachableFrom(attackerHid, targetHid, player))
        return kNotRated;
    const CProfileDataMilitary* profile = Profile();
    // The weights with their defaults when the profile has no military group.
    const bool fightTogether = profile ? profile->GetFightTogether() : true;
    const int32 wKontor = profile ? profile->GetEnemyProp_IsKontor() : 15;
    const int32 wFightTogether = profile ? profile->GetEnemyProp_FightTogether() : 22;
    int32 wDistance = profile ? profile->GetEnemyProp_TargetDist() : 10;
    // Keeps distance from dropping out of the score when the profile gives it no weight.
    if (wDistance == 0)
        wDistance = 1;
    const int32 wInRange = profile ? profile->GetEnemyProp_IsEnemyInRange() : 100;

    const int32 attackerId = military->m_UniqueMilitaryObjectID;
    // Reading with [] creates an entry of 0 for a target not met before. It does not alter the
    // score, and the next decay with a step of 0 or more removes it.
    int64 score = Tactic(attackerId).m_PriorityMAP[targetHid];
    // Distance lowers the score: weight 10 at 20 tiles gives 200 / -5 = -40.
    score += static_cast<int64>(wDistance) * Whole(Distance2D(attacker->m_Position, target->m_Position)) / -5;
    // Each other unit that already has this target adds the weight once, which draws units onto a
    // common target.
    if (fightTogether)
        for (const auto& [unitId, tactic] : m_AIUnitTactic)
            if (unitId != attackerId && tactic.m_Tactic_TargetHID == targetHid)
                score += wFightTogether;
    if (const CHandle* mainTarget = Usable(maintargetHid)) {
        // Up to 60 tiles from the main target the full bonus holds, then it falls until 100 tiles
        // and stays there. With a weight of 60 that is 100 near it and 60 from 100 tiles on.
        const int64 m = std::min<int64>(Whole(Distance2D(target->m_Position, mainTarget->m_Position)), 100);
        score += (100 - std::max<int64>(m - 60, 0)) * maintargetWeight / 60;
    }
    if (targetHid == maintargetHid)
        score += 200;
    const int32 attackerType = CombatTypeOf(attacker);
    const bool rangeAttacker = attackerType == CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY;
    const bool closeAttacker = attackerType == CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY;
    // Reads one weight from the profile through a member pointer, or takes the fallback when there
    // is no profile.
    const auto weight = [&](int32 (CProfileDataMilitary::*get)() const, int32 fallback) {
        return profile ? (profile->*get)() : fallback;
    };
    if (MilitaryOf(target)) {
        if (IsTargetInRange(attackerHid, targetHid))
            score += wInRange;
        const int32 targetType = CombatTypeOf(target);
        const CPropertyDataContainer* asset = target->GetPropertyData();
        // The type weights depend on both sides: range units favour towers and walls by default,
        // close combat units favour armies. Attackers of other types get only the kontor weight.
        if (rangeAttacker || closeAttacker) {
            switch (targetType) {
            case CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY:
                score += rangeAttacker ? weight(&CProfileDataMilitary::GetEnemyProp_Range_IsRangeCombat, 11)
                                       : weight(&CProfileDataMilitary::GetEnemyProp_Near_IsRangeCombat, 55);
                break;
            case CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY:
                score += rangeAttacker ? weight(&CProfileDataMilitary::GetEnemyProp_Range_IsCloseCombat, 11)
                                       : weight(&CProfileDataMilitary::GetEnemyProp_Near_IsCloseCombat, 48);
                break;
            case CPropertyMilitaryObject::COMBAT_FORTRESS:
            case CPropertyMilitaryObject::COMBAT_TOWER:
                score += rangeAttacker ? weight(&CProfileDataMilitary::GetEnemyProp_Range_IsTower, 55)
                                       : weight(&CProfileDataMilitary::GetEnemyProp_Near_IsTower, 11);
                break;
            case CPropertyMilitaryObject::COMBAT_WALL:
                score += rangeAttacker ? weight(&CProfileDataMilitary::GetEnemyProp_Range_IsWall, 55)
                                       : weight(&CProfileDataMilitary::GetEnemyProp_Near_IsWall, 11);
                break;
            default:
                if (asset && asset->GetWarehouse())
                    score += wKontor;
                break;
            }
        } else if (asset && asset->GetWarehouse()) {
            score += wKontor;
        }
    } else if (target->HasProperty(PROPERTYTYPE_BUILDING)) {
        const int32 type = BuildingTypeOf(target);
        if (type == CIsland::CATEGORY_MONUMENT)
            score += closeAttacker   ? weight(&CProfileDataMilitary::GetEnemyProp_Near_Monument, 0)
                     : rangeAttacker ? weight(&CProfileDataMilitary::GetEnemyProp_Range_Monument, 10)
                                     : 0;
        else if (type == kCategoryTaskBased)
            score += closeAttacker   ? weight(&CProfileDataMilitary::GetEnemyProp_Near_Supply, 0)
                     : rangeAttacker ? weight(&CProfileDataMilitary::GetEnemyProp_Range_SupplyDepot, 30)
                                     : 0;
        // Each building without a military object gets at least this point, which puts it ahead of
        // an otherwise equal target that is no building.
        score += 1;
    }
    // Danger round the target.
    const CIsland* island = IslandOf(target);
    // Counts the hostile objects of any kind in the target's zone, the target itself among them
    // when its owner is hostile and it stands in that zone.
    int64 zoneCount = 0;
    const POINT targetTile = PositionToTile(target->m_Position);
    if (const int32 zone = world->GetZoneAtTile(targetTile.x, targetTile.y); zone > 0) {
        std::vector<int32> hids;
        island->CollectObjects(-1, hids);
        for (const int32 hid : hids)
            if (const CHandle* object = Usable(hid); object && object->m_PlayerID != player &&
                                                     AIFleet::TreatyStatus(player, object->m_PlayerID) < 2) {
                const POINT at = PositionToTile(object->m_Position);
                zoneCount += world->GetZoneAtTile(at.x, at.y) == zone ? 1 : 0;
            }
    }
    CFixedVector3 direction(attacker->m_Position.m_x - target->m_Position.m_x, 0,
                            attacker->m_Position.m_z - target->m_Position.m_z);
    direction.Normalize();
    const CFixedVector3 approach(target->m_Position.m_x + direction.m_x * 10, 0,
                                 target->m_Position.m_z + direction.m_z * 10);
    const int64 reach = military->m_MaxRangeCombatRadius + kUnit;
    int64 threats = 0;
    int64 friends = 0;
    for (int32 other = 0; other < kPlayers; ++other) {
        const std::vector<int32>& list = island->GetMilitaryBases(CIsland::MilitarySlot(other));
        const bool own = other == player;
        // Threats are not counted for close combat and special forces attackers; for them just the
        // zone count makes up the danger.
        const bool hostile = !own && IsHostile(other) && !closeAttacker &&
                             attackerType != CPropertyMilitaryObject::COMBAT_SPECIALFORCES;
        for (const int32 hid : list) {
            const CHandle* object = Usable(hid);
            if (!object)
                continue;
            // Friends are the player's own standing military objects within 18 tiles of the
            // attacker. Marching armies are not in this list and do not count.
            if (own && Distance2D(object->m_Position, attacker->m_Position) <= 18 * kUnit)
                ++friends;
            else if (hostile && Distance2D(object->m_Position, approach) <= reach)
                ++threats;
        }
    }
    // Up to two dangers are taken lightly. With 3 threats and a zone count of 1, two friends cost
    // 100, as 2 is below 4 but twice 2 is not; one friend costs 100 and 300.
    if (threats + zoneCount > 2) {
        if (friends < threats + zoneCount)
            score -= 100;
        if (2 * friends < threats + zoneCount)
            score -= 300;
    }
    // Five points for each danger come off in every case, also when there are too few for the
    // larger deductions.
    return Saturate(score - 5 * zoneCount - 5 * threats);
}

// --- movement ----------------------------------------------------------------------------------

int32 CAIMilitary::GetPathDanger(int32 unitHid, const CFixedVector3& spot)
{
    // Adds up the danger along the path the unit would take to the spot. It returns 0 when no path
    // is found, so the caller must have tested reachability before it trusts a low value.
    CWorldManager* world = World();
    CHandle* unit = Usable(unitHid);
    CIsland* island = IslandOf(unit);
    CPathplannerEngine* planner = PathPlanner();
    if (!world || !island || !planner || !m_Owner)
        return 0;
    const int32 player = m_Owner->GetPlayerID();
    std::vector<const CHandle*> shooters;
    for (int32 other = 0; other < kPlayers; ++other) {
        if (other == player || !IsHostile(other))
            continue;
        for (const int32 hid : island->GetMilitaryBases(CIsland::MilitarySlot(other))) {
            const CHandle* object = Usable(hid);
            // Keeps the military objects that can strike at units passing by: close combat and
            // special forces are left out, and so is a null object, because it is never added.
            const int32 type = CombatTypeOf(object);
            if (object && type != CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY &&
                type != CPropertyMilitaryObject::COMBAT_SPECIALFORCES)
                shooters.push_back(object);
        }
    }
    const uint32 mask = CPlayer::GetAllianceMask(player);
    const CFixedVector2 goal(spot.m_x, spot.m_z);
    std::vector<CFixedVector2> points;
    CPropertyWalking::CollectObjectAreaPoints(unit, points, true);
    // Tries the points round the unit's own area and starts from the first one connected to the
    // goal, since the unit's centre need not be a point the path can start from.
    const auto start = std::find_if(points.begin(), points.end(),
                                    [&](const CFixedVector2& point) { return planner->AreConnected(point, goal, 3, mask); });
    if (start == points.end())
        return 0;
    CPathRequest request;
    request.m_PPLayer = 3;
    request.m_Start = *start;
    request.m_Target = goal;
    if (!planner->FindPath(request, mask))
        return 0;
    std::vector<int32> hostileObjects;
    island->CollectObjects(-1, hostileObjects);
    int64 danger = 0;
    // Every way point adds 3 for each hostile object in its zone and 10 for each shooter that
    // reaches it, so long stretches under fire weigh more than short ones. Five points within
    // reach of two towers make 100, the default limit in MoveToAttackPosition.
    for (const POINT& wayPoint : planner->GetGridPath()) {
        const CFixedVector3 at(wayPoint.x, 0, wayPoint.y);
        const POINT tile = PositionToTile(at);
        if (const int32 zone = world->GetZoneAtTile(tile.x, tile.y); zone > 0)
            for (const int32 hid : hostileObjects)
                if (const CHandle* object = Usable(hid); object && object->m_PlayerID != player &&
                                                         IsHostile(object->m_PlayerID)) {
                    const POINT objectTile = PositionToTile(object->m_Position);
                    danger += world->GetZoneAtTile(objectTile.x, objectTile.y) == zone ? 3 : 0;
                }
        for (const CHandle* shooter : shooters) {
            const CPropertyMilitaryObject* military = MilitaryOf(shooter);
            // One tile is added to the shooter's radius as a margin.
            const int64 reach = (military ? military->m_MaxRangeCombatRadius : 0) + kUnit;
            if (Distance2D(shooter->m_Position, at) <= reach)
                danger += 10;
        }
    }
    return Saturate(danger);
}

// Looks for a tile in a ring round the target, takes the nearest one to the unit that it can reach
// and stand on, and marches there unless the path is too dangerous. False leaves the unit where it
// is.
bool CAIMilitary::MoveToAttackPosition(int32 unitHid, int32 targetHid)
{
    CWorldManager* world = World();
    CHandle* unit = Usable(unitHid);
    const CHandle* target = Usable(targetHid);
    CIsland* island = IslandOf(unit);
    if (!world || !unit || !target || !m_Owner || !m_Owner->GetPlayer() || !island)
        return false;
    const int32 player = m_Owner->GetPlayerID();
    if (!CHandle::IsReachableFrom(unitHid, targetHid, player))
        return false;
    const CPropertyMilitaryObject* military = MilitaryOf(unit);
    // A unit without a military object has no attack ring: it is not moved.
    if (!military)
        return false;
    const CProfileDataMilitary* profile = Profile();
    const int32 dangerLimit = profile ? profile->GetDangerousValue() : 100;
    // The ring starts as 3 to 22 tiles and is narrowed by the kind of unit and target. A range
    // unit replaces the outer edge by its own attack radius.
    int64 inner = 3 * kUnit;
    int64 outer = 22 * kUnit;
    bool armed = false;
    if (CombatTypeOf(unit) == CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY) {
        outer = military->m_MaxRangeCombatRadius;
    } else {
        const auto influenceOf = [](const CHandle* object, int64& radius) {
            const CPropertyDataContainer* asset = object->GetPropertyData();
            const CPropertyDataInfluence* influence = asset ? asset->GetInfluence() : nullptr;
            if (!influence || !object->HasProperty(PROPERTYTYPE_INFLUENCE))
                return false;
            radius = static_cast<int64>(influence->GetInfluenceRadius(object->GetUpgradeList())) * kUnit;
            return true;
        };
        int64 targetRadius = 0;
        int64 unitRadius = 0;
        const bool targetHas = influenceOf(target, targetRadius);
        const bool unitHas = influenceOf(unit, unitRadius);
        // The unit must stand outside the target's influence radius but with both radii
        // overlapping by two tiles. For radii of 12 and 10 tiles the ring runs from just over 12
        // to 20 tiles.
        if (targetHas && unitHas) {
            outer = targetRadius + unitRadius - 2 * kUnit;
            inner = targetRadius + 1;
        }
        // Against a target without a military object the ring from the influence radii is dropped:
        // 2 tiles up to the unit's own radius, or up to 10 tiles if it has none.
        if (MilitaryOf(target)) {
            armed = true;
        } else {
            outer = unitHas ? unitRadius : 10 * kUnit;
            inner = 2 * kUnit;
        }
    }
    // Half the width of the square from which tiles are drawn, at least 1 so that the draw has
    // something to choose from.
    const int32 r = static_cast<int32>(std::max<int64>(Whole(outer), 1));
    const POINT targetTile = PositionToTile(target->m_Position);
    const auto draw = [&]() { return RandMod(2 * r) - r; };
    const auto within = [&](const CFixedVector3& candidate) {
        const int64 d = Distance2D(candidate, target->m_Position);
        return d >= inner && d <= outer;
    };
    bool found = false;
    CFixedVector3 best;
    int64 bestDistance = 0;
    // Eleven rounds, each with up to ten redraws until a tile falls into the ring, which fills
    // just a part of the square. A round without such a tile is given up.
    for (int32 i = 0; i < 11; ++i) {
        int32 dx = draw();
        int32 dz = draw();
        CFixedVector3 candidate = TileCorner(targetTile.x + dx, targetTile.y + dz);
        bool accepted = within(candidate);
        for (int32 redraw = 0; redraw < 10 && !accepted; ++redraw) {
            dx = draw();
            dz = draw();
            candidate = TileCorner(targetTile.x + dx, targetTile.y + dz);
            const int64 d = Distance2D(candidate, target->m_Position);
            // On the last redraw the edges of the ring no longer count as inside.
            accepted = redraw < 9 ? within(candidate) : d > inner && d < outer;
        }
        if (!accepted)
            continue;
        const int64 distance = Whole(Distance2D(candidate, unit->m_Position));
        // Compared before the reach and placement tests, so these run just for tiles that would be
        // an improvement.
        if (found && distance >= bestDistance)
            continue;
        if (!CHandle::IsPositionReachable(unitHid, candidate, player) ||
            !CanStandAt(*island, candidate, player, unit->m_GUID, true))
            continue;
        found = true;
        best = candidate;
        bestDistance = distance;
    }
    if (!found)
        return false;
    // For a unit that is not a range unit, facing a target that has a military object, the chosen
    // tile must allow an attack on exactly this target. Otherwise the march would lead to a place
    // where it cannot fight.
    if (armed) {
        std::vector<int32> attackable;
        world->CollectAttackableTargets(unit->m_GUID, best, attackable, player, island->GetIslandID());
        if (std::find(attackable.begin(), attackable.end(), targetHid) == attackable.end())
            return false;
    }
    if (GetPathDanger(unitHid, best) >= dangerLimit)
        return false;
    return March(unit, best);
}

// Sends an army to a random tile round the player's fort or kontor. An island ID of -1 means the
// island the unit is on; with a real ID, a land unit already on that island is not moved.
bool CAIMilitary::MoveUnitToBase(int32 unitHid, int32 islandId, int32 radius)
{
    CHandle* unit = Usable(unitHid);
    if (!unit || !m_Owner)
        return false;
    const int32 player = m_Owner->GetPlayerID();
    if (islandId != -1 && !IsWaterUnit(unitHid) && unit->GetIslandID() == islandId)
        return false;
    CIsland* island = islandId == -1 ? IslandOf(unit) : IslandById(islandId);
    if (!island)
        return false;
    const CHandle* base = nullptr;
    for (const int32 category : {CIsland::CATEGORY_FORT, CIsland::CATEGORY_KONTOR}) {
        const std::vector<int32>& list = island->GetBuildingList(category, player);
        // A fort goes before a kontor. The first category with an entry settles the matter, and
        // its first building is the base.
        if (!list.empty()) {
            base = Usable(list.front());
            break;
        }
    }
    if (!base || !base->HasProperty(PROPERTYTYPE_INFLUENCE) || !unit->HasProperty(PROPERTYTYPE_ARMY))
        return false;
    CGOPManager* manager = CGOPManager::GetInstance();
    CGRIDManager* grid = manager ? manager->GetGRIDManager() : nullptr;
    // A radius below 1 selects the default of 15 tiles.
    const int32 n = radius < 1 ? 15 : radius;
    const POINT baseTile = PositionToTile(base->m_Position);
    // Takes the first tile that fits and does not compare distances. Tiles with a negative height
    // are water and are skipped.
    for (int32 attempt = 0; attempt < 40; ++attempt) {
        const int32 dx = RandMod(2 * n) - n;
        const int32 dz = RandMod(2 * n) - n;
        const POINT tile {baseTile.x + dx, baseTile.y + dz};
        const CFixedVector3 spot = TileCorner(tile.x, tile.y);
        if (!grid || grid->GetHeightAtTile(tile, false) < 0)
            continue;
        if (!CanStandAt(*island, spot, player, unit->m_GUID, true))
            continue;
        return March(unit, spot);
    }
    return false;
}

// x and y are fixed-point positions, not tiles. Of 20 tiles drawn from -12 to 11 round the goal,
// the one nearest to the goal that the unit can reach and stand on wins.
bool CAIMilitary::MoveUnitNear(int32 unitHid, int32 x, int32 y)
{
    CHandle* unit = Usable(unitHid);
    CIsland* island = IslandOf(unit);
    if (!island || !m_Owner)
        return false;
    const int32 player = m_Owner->GetPlayerID();
    const CFixedVector3 goal(static_cast<int64>(x), 0, static_cast<int64>(y));
    const POINT tile = PositionToTile(goal);
    bool found = false;
    CFixedVector3 best;
    int64 bestDistance = 0;
    for (int32 i = 0; i < 20; ++i) {
        const int32 dx = RandMod(24) - 12;
        const int32 dz = RandMod(24) - 12;
        const CFixedVector3 candidate = TileCorner(tile.x + dx, tile.y + dz);
        const int64 distance = Whole(Distance2D(candidate, goal));
        // A tile no nearer than the best is dropped before the reach and placement tests.
        if (found && distance >= bestDistance)
            continue;
        if (!CHandle::IsPositionReachable(unitHid, candidate, player) ||
            !CanStandAt(*island, candidate, player, unit->m_GUID, false))
            continue;
        found = true;
        best = candidate;
        bestDistance = distance;
    }
    return found && March(unit, best);
}

bool CAIMilitary::MoveUnitToOpenWater(int32 unitHid, int32 x, int32 y)
{
    CHandle* unit = Usable(unitHid);
    CIsland* island = IslandOf(unit);
    CGOPManager* manager = CGOPManager::GetInstance();
    CGRIDManager* grid = manager ? manager->GetGRIDManager() : nullptr;
    if (!island || !m_Owner || !grid)
        return false;
    const int32 player = m_Owner->GetPlayerID();
    // A land unit needs a way to the player's warehouse, fort or harbour master; it is enough if
    // one of them connects to it. Water units skip this test.
    if (!IsWaterUnit(unitHid)) {
        bool reachable = false;
        for (const int32 hid : {island->GetWarehouseHID(player), island->GetFortHID(player),
                                island->GetHarbourMasterHID(player)})
            if (!reachable && hid != 0 && hid != -1)
                reachable = CHandle::IsReachableFrom(hid, unitHid, player);
        if (!reachable)
            return false;
    }
    // Tests a raster of 7 by 7 goals, four tiles apart, from the corner with the lowest
    // coordinates on. The first goal in open water is taken, not the nearest.
    for (int32 dx = -12; dx <= 12; dx += 4) {
        for (int32 dz = -12; dz <= 12; dz += 4) {
            const CFixedVector3 goal(static_cast<int64>(x) + dx * kUnit, 0, static_cast<int64>(y) + dz * kUnit);
            const POINT centre = PositionToTile(goal);
            // Open water means that the whole block of 7 by 7 tiles round the goal has a negative
            // height, so a goal right at the coast does not pass.
            bool allWater = true;
            for (int32 bx = -3; bx <= 3 && allWater; ++bx)
                for (int32 bz = -3; bz <= 3 && allWater; ++bz)
                    allWater = grid->GetHeightAtTile(POINT {centre.x + bx, centre.y + bz}, false) < 0;
            if (!allWater)
                continue;
            const POINT unitTile = PositionToTile(unit->m_Position);
            CPropertyWalking* walking = AIFleet::Walking(unit);
            // A unit already on water moves there directly. One on land gets a military order, as
            // in the other movement steps.
            if (walking && grid->GetHeightAtTile(unitTile, false) < 0) {
                walking->MoveTo(goal.m_x, goal.m_z);
                return true;
            }
            return March(unit, goal);
        }
    }
    return false;
}

// Brings the unit to one of the main island's AI points with ID 2, near a random offset, choosing
// the spot closest to where the unit is now.
bool CAIMilitary::MoveUnitToIsland(int32 unitHid)
{
    CWorldManager* world = World();
    CHandle* unit = Usable(unitHid);
    if (!world || !unit || !m_Owner)
        return false;
    const int32 mainIsland = m_Owner->m_CityPlaner.m_MainIslandID;
    CIsland* island = IslandById(mainIsland);
    CIslandRecord* record = static_cast<CGOPManager*>(world)->GetIsland(mainIsland, false);
    if (!island || !record || record->AIPoints.empty())
        return false;
    const int32 player = m_Owner->GetPlayerID();
    const int32 count = static_cast<int32>(record->AIPoints.size());
    // Starts at a random point and goes round the list once. The start may equal count, which the
    // modulo turns into 0.
    int32 index = RandMod(count + 1);
    int32 tried = 0;
    bool found = false;
    CFixedVector3 best;
    int64 bestDistance = 0;
    for (int32 visited = 0; visited < count && tried < 20; ++visited, ++index) {
        const CIslandAIPoint& point = record->AIPoints[static_cast<size_t>(index % count)];
        if (point.m_AIPointID != 2)
            continue;
        // Only points of the wanted ID use up one of the 20 tries; the others are passed over free
        // of charge.
        ++tried;
        const int32 dx = RandMod(16) - 8;
        const int32 dz = RandMod(16) - 8;
        const CFixedVector3 candidate = TileCorner(point.m_RasterPosition.x + dx, point.m_RasterPosition.y + dz);
        if (m_Owner->m_CityPlaner.IsFootprintInCityZone(unit->m_GUID, CFixedVector2(candidate.m_x, candidate.m_z)) ||
            !CanStandAt(*island, candidate, player, unit->m_GUID, false))
            continue;
        const int64 distance = Distance2D(candidate, unit->m_Position);
        if (!found || distance < bestDistance) {
            found = true;
            best = candidate;
            bestDistance = distance;
        }
    }
    // Reachability and the strict placement test are made once, for the winner alone; the loop
    // used the looser test.
    if (!found || !CHandle::IsPositionReachable(unitHid, best, player) ||
        !CanStandAt(*island, best, player, unit->m_GUID, true))
        return false;
    return March(unit, best);
}

// Looks for another place where the player's range units gather and writes it to x and y as
// fixed-point numbers. True means that there is one worth marching to.
bool CAIMilitary::FindNearestRangeUnit(int32 unitHid, const CAIScriptReference& x, const CAIScriptReference& y)
{
    const CHandle* unit = Usable(unitHid);
    const CIsland* island = IslandOf(unit);
    if (!island || !m_Owner)
        return false;
    const int32 slot = CIsland::MilitarySlot(m_Owner->GetPlayerID());
    std::vector<CFixedVector3> candidates;
    for (const int32 hid : island->GetMarchingArmies(slot)) {
        const CHandle* army = Usable(hid);
        const CPropertyWalking* walking = AIFleet::Walking(army);
        if (army && walking && army->HasProperty(PROPERTYTYPE_ARMY) &&
            CombatTypeOf(army) == CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY) {
            // A marching unit is counted at the end of its march and not at its present place, so
            // the searching unit heads for where the others will be.
            const CFixedVector2 destination = walking->GetFinalTarget();
            candidates.emplace_back(destination.m_x, 0, destination.m_z);
        }
    }
    for (const int32 hid : island->GetMilitaryBases(slot))
        if (const CHandle* object = Usable(hid);
            object && CombatTypeOf(object) == CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY)
            candidates.push_back(object->m_Position);
    const auto write = [&](const CFixedVector3& position) {
        x.Write(static_cast<int32>(position.m_x));
        y.Write(static_cast<int32>(position.m_z));
    };
    bool found = false;
    int64 bestValue = 0;
    CFixedVector3 best;
    for (const CFixedVector3& candidate : candidates) {
        const int64 distance = Distance2D(candidate, unit->m_Position);
        // A range unit closer than 15 tiles ends the search: its position is written, but false
        // says that no march is needed. Callers must go by the return value, not by whether x and
        // y have changed.
        if (distance < 15 * kUnit) {
            write(candidate);
            return false;
        }
        // Turns distance into a value where nearer is better: 300 tiles give 700. At 1000 tiles or
        // more it falls below 1 and the place is refused after the loop.
        const int64 value = 1000 - Whole(distance);
        if (!found || value > bestValue) {
            found = true;
            bestValue = value;
            best = candidate;
        }
    }
    if (!found || bestValue < 1)
        return false;
    write(best);
    return true;
}
