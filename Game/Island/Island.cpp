/*
 * Keeps the books of one island: the objects of each player, military bases and armies, resident
 * figures per level, sales tendencies, effects and the warehouses. Objects are held as HIDs, so
 * code that needs one looks it up again and copes with its absence. Tick does the periodic work
 * and starts queued scripts, while changes of counts and bases are passed on to the world if there
 * is one. Getters answer a bad index with a neutral value such as an empty list, 0 or -1.
 * Serialize runs through the state in one fixed order for saving and loading alike.
 */
#include "Game/Island/Island.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/PropertyInfluence.h"
#include "Game/FeedbackGridManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/Herd.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/SaveShapes.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The getters return references, so the empty answers for a bad index need objects that outlive
// the call.
const std::vector<int32> s_EmptyList;
const std::list<SUpgradeQueueEntry> s_EmptyQueue;
const CZQStringW s_EmptyName;

// Objects of this owner enter no military base list and cause no military change of the island.
constexpr int32 kNoMilitaryBaseOwner = 15;
// The wild animals' player, whose objects do not scare the herds.
constexpr int32 kAnimalPlayer = 15;
// The resident levels whose tax step starts at 5: Nomad, Ambassador, Peasant,
// Citizen, Patrician and Nobleman.
constexpr int32 kTaxedLevels[] = {4, 5, 7, 8, 9, 10};

// Object data has room for PLAYER_COUNT players, resident data for RESIDENT_PLAYER_COUNT. Use the
// check that fits the array; player -1 fails both.
bool IsSlot(int32 player) { return player >= 0 && player < CIsland::PLAYER_COUNT; }
bool IsResidentPlayer(int32 player) { return player >= 0 && player < CIsland::RESIDENT_PLAYER_COUNT; }
bool IsLevel(int32 level) { return level >= 0 && level < CIsland::LEVEL_COUNT; }

// True only when the list has grown, which AddAreaBlocker uses to report real changes alone.
bool AddUnique(std::vector<int32>& list, int32 hid)
{
    if (std::find(list.begin(), list.end(), hid) != list.end())
        return false;
    list.push_back(hid);
    return true;
}

// Takes out a single occurrence: a HID that was pushed twice is still listed once afterwards. An
// unknown HID changes nothing.
void RemoveFirst(std::vector<int32>& list, int32 hid)
{
    const auto found = std::find(list.begin(), list.end(), hid);
    if (found != list.end())
        list.erase(found);
}

// The element names of the per-level members, in the order of the form.
struct SLevelMember {
    // A prefix: the name of the level is appended to make the element name.
    const char* m_Name;
    // The first index into m_LevelTables.
    int32 m_Table;
};
// Two lists, because the upgrade queue of the level is written between them. The order of the
// entries is the order of the elements in the savegame.
constexpr SLevelMember kLevelMembersBeforeList[] = {
    {"m_LastUpgradeTime", CIsland::LEVEL_LAST_UPGRADE_TIME},
    {"m_UpgradeCharges", CIsland::LEVEL_UPGRADE_CHARGES},
};
constexpr SLevelMember kLevelMembersAfterList[] = {
    {"m_ResidentCountPerLevel", CIsland::LEVEL_RESIDENT_COUNT},
    {"m_MoralePerLevel", CIsland::LEVEL_MORALE},
    {"m_TaxPerLevel", CIsland::LEVEL_TAX},
    {"m_GoodsSupplyQuotePerLevel", CIsland::LEVEL_GOODS_SUPPLY_QUOTE},
    {"m_MissingGoodsPerLevel", CIsland::LEVEL_MISSING_GOODS},
    {"m_MoraleMalus", CIsland::LEVEL_MORALE_MALUS},
    {"m_MoraleBonus", CIsland::LEVEL_MORALE_BONUS},
    {"m_MoraleDemandsMissing", CIsland::LEVEL_MORALE_DEMANDS_MISSING},
    {"m_TaxScrewPin", CIsland::LEVEL_TAX_SCREW_PIN},
};

// Returns a string by value; callers pass its c_str() within the same expression, where the
// temporary still lives.
std::string Named(const char* name, const char* suffix) { return std::string(name) + suffix; }

std::string Indexed(const char* format, int32 index)
{
    char name[64];
    std::snprintf(name, sizeof(name), format, index);
    return name;
}

// A fixed table as items "i" inside the named element, op visiting each
// item with its "i" element current. Reading fills the items in document
// order, stops at the table's end and keeps a missing element's defaults.
template <class T, class TOp>
void SerializeItemTable(CInOut& ar, const char* name, T* items, int32 count, TOp&& op)
{
    // Has to be asked before the element is entered, so that an absent table leaves the items as
    // they were.
    if (ar.IsReading() && !ar.HasElement(name))
        return;
    ar.BeginElement(name);
    if (!ar.IsReading()) {
        // The named step, so that an item may hold a raw block (no value word before it).
        for (int32 i = 0; i < count; ++i)
            ar.SerializeNamed("i", 0, [&](CXMLNode*) {
                op(items[i]);
                return true;
            });
    } else {
        // Counts the items filled so far: of ten stored items for a table of eight the first eight
        // are taken, and with five stored the last three keep their values.
        int32 read = 0;
        SaveShapes::ForEachChild(ar, [&](const CZQString&) {
            if (read == count)
                return false;
            op(items[read++]);
            return true;
        });
    }
    ar.EndElement(name);
}

void SerializeQueue(CInOut& ar, std::list<SUpgradeQueueEntry>& list) { ar.SerializeOwnedVector(list); }
void SerializeHids(CInOut& ar, std::vector<int32>& hids) { ar.SerializeArray(ar.GetCurrentNode(), hids); }
void SerializeCityStatus(CInOut& ar, int32& status) { ar.SerializeCityStatus(status); }
} // namespace

bool SUpgradeQueueEntry::Serialize(CInOut& ar)
{
    ar.SerializeInt("hid", hid);
    ar.SerializeInt("gametick", gametick);
    ar.SerializeInt("estateValue", estateValue);
    return true;
}

bool SScriptStart::Serialize(CInOut& ar)
{
    ar.SerializeInt("hid", hid);
    ar.SerializeString("script", script);
    ar.SerializeInt("playerID", playerID);
    return true;
}

bool SNoriaInfluence::Serialize(CInOut& ar)
{
    // A member that is absent from the savegame keeps the record's present value, which is why the
    // map reader passes in a fresh record for each tile.
    ar.SerializeInt("layer1", layer1, CInOut::OPTIONAL);
    ar.SerializeInt("layer2", layer2, CInOut::OPTIONAL);
    ar.SerializeInt("layer3", layer3, CInOut::OPTIONAL);
    ar.SerializeInt("max1", max1, CInOut::OPTIONAL);
    ar.SerializeInt("max2", max2, CInOut::OPTIONAL);
    ar.SerializeInt("max3", max3, CInOut::OPTIONAL);
    return true;
}

CIsland::CIsland(int32 islandId, CWorldManager* world) : m_World(world), m_IslandID(islandId)
{
    std::fill(std::begin(m_automaticUpgrade), std::end(m_automaticUpgrade), BYTE {1});
    // Every level gets 50 first; the taxed levels are set afterwards by SetTaxScrewPin. The other
    // way round, this fill would overwrite their tax.
    for (auto& level : m_LevelTables[LEVEL_TAX])
        std::fill(std::begin(level), std::end(level), 50);
    // The six taxed levels start at step 5 with the tax that step gives.
    for (int32 player = 0; player < RESIDENT_PLAYER_COUNT; ++player)
        for (int32 level : kTaxedLevels)
            SetTaxScrewPin(player, level, 5);
    // Tendency ticks count tenths of a second of game time. Starting at the present keeps the
    // first decay from covering the time before the island was made.
    std::fill(std::begin(m_TendencyTick), std::end(m_TendencyTick), Now() / 100);
    // Every player slot has a warehouse object for the island's whole life, also without a
    // building there. Serialize relies on this and dereferences all of them.
    for (int32 player = 0; player < PLAYER_COUNT; ++player)
        m_Warehouses[player] = new CWarehouse(this, player);
    m_IslandFertility = new CIslandGameFertility(this);
    CWarehouse::FillSubDemandLists();
}

CIsland::~CIsland()
{
    // The island owns its warehouses, grids, fertility and noria records. Each warehouse pointer
    // is cleared right after the delete, so that GetWarehouse answers null for one already gone
    // while the rest are torn down.
    for (CWarehouse*& warehouse : m_Warehouses) {
        delete warehouse;
        warehouse = nullptr;
    }
    delete m_FeedBackGrid;
    delete m_AnimalGrid;
    delete m_IslandFertility;
    for (SNoriaRecord* noria : m_Norias)
        delete noria;
    for (auto& map : m_PlayerGUIDUpgrades)
        map.clear();
}

// Without a world the clock stands at 0.
int32 CIsland::Now() const { return m_World ? m_World->GetGameTime() : 0; }

void CIsland::SetArea(int32 gridFlag, int32 left, int32 top, int32 width, int32 height)
{
    // Both grids are tied to the old rectangle and go with their contents. With flag 0 the island
    // has none afterwards, and Serialize then skips both.
    delete m_FeedBackGrid;
    m_FeedBackGrid = nullptr;
    delete m_AnimalGrid;
    m_AnimalGrid = nullptr;
    m_Left = left;
    m_Top = top;
    m_Width = width;
    m_Height = height;
    if (gridFlag != 0) {
        m_FeedBackGrid = new CFeedbackGrid(this, left, top, width, height);
        m_AnimalGrid = new CAnimalGrid(left, top, width, height);
    }
}

void CIsland::ReplaceFeedbackGrid(CFeedbackGrid* grid)
{
    // The island takes ownership of the new grid. It has to be another object than the present
    // one, which is deleted first; null leaves the island without a grid.
    delete m_FeedBackGrid;
    m_FeedBackGrid = grid;
}

void CIsland::Tick()
{
    // Island 0 has no upgrades, downgrades, norias or moving events to run, but its queued scripts
    // and walking updates below are still handled.
    if (m_IslandID != 0) {
        GrantUpgradeCharges();
        ProcessDowngrades();
        UpdateNorias();
        if (m_FeedBackGrid)
            m_FeedBackGrid->UpdateMovingEvents();
    }
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    CKIControlEngine* ki = engine ? engine->GetKIControlEngine() : nullptr;
    // The queue always empties, also when a script cannot start.
    while (!m_ScriptStartList.empty()) {
        // Taken out of the queue before it starts, so that a script may queue another one here;
        // the loop then starts that one in the same tick.
        SScriptStart start = std::move(m_ScriptStartList.front());
        m_ScriptStartList.pop_front();
        if (ki)
            ki->StartKIModuleFromString(start.playerID, start.script.GetString(), start.hid);
    }
    if (m_WalkingUpdatePending) {
        // Cleared before the loop, so that a request raised while the objects replan is kept for
        // the next tick.
        m_WalkingUpdatePending = false;
        for (auto it = m_WalkingUpdateHIDs.begin(); it != m_WalkingUpdateHIDs.end();) {
            // A living object stays in the set and plans its way to its
            // present goal again; a dying or removed one leaves it.
            CHandle* object = m_World ? GetHandleByHID(*it, m_World) : nullptr;
            if (object && IsLivingObject(object)) {
                if (auto* walking = static_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)))
                    walking->ReplanToTarget(0);
                ++it;
            } else {
                it = m_WalkingUpdateHIDs.erase(it);
            }
        }
    }
}

// --- Objects -------------------------------------------------------------------------

void CIsland::RegisterObject(int32 category, int32 player, int32 hid)
{
    if (category < 0 || category >= CATEGORY_COUNT || !IsSlot(player))
        return;
    // Appended without a search for duplicates: a HID registered twice is counted twice and has to
    // be unregistered twice.
    m_BuildingLists[category][player].push_back(hid);
    // Marks the set of objects as changed for cached neighbour queries.
    m_ObjectChangeTime = Now();
    // Bases are kept a second time by military slot. UnregisterObject undoes this from the same
    // category and player, so both have to match the registration.
    if (IsMilitaryBase(category))
        AddMilitaryBase(player, hid);
    // The island's herds flee from what the players put there.
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    // The lookup happens only if there are herds to warn and the owner is not the animals' player;
    // otherwise the null ends the method quietly.
    const CHandle* object = engine && engine->GetHerdManager() && player != kAnimalPlayer ? GetHandleByHID(hid, m_World)
                                                                                          : nullptr;
    if (object)
        engine->GetHerdManager()->Alert(m_IslandID, Now(), CFixedVector2(object->m_Position.m_x, object->m_Position.m_z));
}

void CIsland::UnregisterObject(int32 category, int32 player, int32 hid)
{
    if (category < 0 || category >= CATEGORY_COUNT || !IsSlot(player))
        return;
    // Looks only in the list of this category and player. With other values than at registration
    // the HID stays where it was.
    RemoveFirst(m_BuildingLists[category][player], hid);
    m_ObjectChangeTime = Now();
    if (IsMilitaryBase(category))
        RemoveMilitaryBase(player, hid);
}

void CIsland::AddMilitaryBase(int32 owner, int32 hid)
{
    if (owner == kNoMilitaryBaseOwner)
        return;
    // The list changes before the world is told and the display refreshed, so that both find the
    // new state.
    m_MilitaryBases[MilitarySlot(owner)].push_back(hid);
    // TODO: searched "area watchers" and "per-island area": the game engine's watchers that learn
    // of the object's rectangle are named, never defined.
    if (m_World)
        m_World->MarkIslandMilitarilyChanged(m_IslandID);
    RefreshSelectedInfluence();
}

void CIsland::RemoveMilitaryBase(int32 owner, int32 hid)
{
    if (owner == kNoMilitaryBaseOwner)
        return;
    RemoveFirst(m_MilitaryBases[MilitarySlot(owner)], hid);
    if (m_World)
        m_World->MarkIslandMilitarilyChanged(m_IslandID);
    RefreshSelectedInfluence();
}

void CIsland::RefreshSelectedInfluence()
{
    // The shown military area of a selected fort follows the changed bases.
    CBaseObject* selected = m_World ? m_World->GetFirstSelected() : nullptr;
    auto* influence =
        selected ? static_cast<CPropertyInfluence*>(selected->GetProperty(PROPERTYTYPE_INFLUENCE)) : nullptr;
    // Both properties are needed: a selected object that has influence but is no military object
    // keeps its display as it is.
    if (influence && selected->GetProperty(PROPERTYTYPE_MILITARYOBJECT))
        influence->UpdateDisplay();
}

const std::vector<int32>& CIsland::GetMilitaryBases(int32 slot) const
{
    return slot >= 0 && slot < MILITARY_SLOT_COUNT ? m_MilitaryBases[slot] : s_EmptyList;
}

void CIsland::AddMarchingArmy(int32 owner, int32 hid) { m_MarchingArmies[MilitarySlot(owner)].push_back(hid); }

void CIsland::RemoveMarchingArmy(int32 owner, int32 hid, bool stillMoving)
{
    RemoveFirst(m_MarchingArmies[MilitarySlot(owner)], hid);
    // An army that has come to rest joins the objects that Tick makes replan their way when a
    // walking update is pending; one still moving does not.
    if (!stillMoving)
        m_WalkingUpdateHIDs.insert(hid);
}

void CIsland::AddArmy(int32 hid)
{
    CHandle* army = GetHandleByHID(hid, m_World);
    if (!army)
        return;
    // Safe to repeat, unlike AddMarchingArmy, which appends without a check. The slot comes from
    // the army's present owner, so the object has to exist.
    AddUnique(m_MarchingArmies[MilitarySlot(army->m_PlayerID)], hid);
    // Ships count among the marching armies but not among the land armies.
    if (!army->HasProperty(PROPERTYTYPE_SHIP))
        m_LandArmies.insert(hid);
}

void CIsland::RemoveArmy(int32 hid)
{
    // Goes through every slot instead of asking the object for its owner, so it also works after
    // the object is gone or has changed hands.
    for (int32 slot = 0; slot < MILITARY_SLOT_COUNT; ++slot)
        RemoveFirst(m_MarchingArmies[slot], hid);
    m_LandArmies.erase(hid);
}

bool CIsland::IsLandArmy(int32 hid)
{
    const CHandle* object = GetHandleByHID(hid);
    return object && object->HasProperty(PROPERTYTYPE_ARMY) && object->HasProperty(PROPERTYTYPE_WALKING);
}

const std::vector<int32>& CIsland::GetMarchingArmies(int32 slot) const
{
    return slot >= 0 && slot < MILITARY_SLOT_COUNT ? m_MarchingArmies[slot] : s_EmptyList;
}

void CIsland::AddToTroopList(int32 owner, int32 hid)
{
    // Adding the same HID again for the same owner has no effect.
    AddUnique(m_TroopList[MilitarySlot(owner)], hid);
}

void CIsland::AddToCampList(int32 owner, int32 hid)
{
    AddUnique(m_CampList[MilitarySlot(owner)], hid);
}

void CIsland::RemoveFromTroopList(int32 hid)
{
    // No owner is given, so the lists of all military slots are searched.
    for (std::vector<int32>& list : m_TroopList)
        RemoveFirst(list, hid);
}

void CIsland::RemoveFromCampList(int32 hid)
{
    for (std::vector<int32>& list : m_CampList)
        RemoveFirst(list, hid);
}

const std::vector<int32>& CIsland::GetTroopList(int32 slot) const
{
    return slot >= 0 && slot < MILITARY_SLOT_COUNT ? m_TroopList[slot] : s_EmptyList;
}

const std::vector<int32>& CIsland::GetCampList(int32 slot) const
{
    return slot >= 0 && slot < MILITARY_SLOT_COUNT ? m_CampList[slot] : s_EmptyList;
}

void CIsland::AddHarbourObject(int32 player, int32 hid)
{
    if (IsSlot(player))
        AddUnique(m_HarbourObjects[player], hid);
}

void CIsland::RemoveHarbourObject(int32 player, int32 hid)
{
    if (IsSlot(player))
        RemoveFirst(m_HarbourObjects[player], hid);
}

const std::vector<int32>& CIsland::GetHarbourObjects(int32 player) const
{
    return IsSlot(player) ? m_HarbourObjects[player] : s_EmptyList;
}

void CIsland::AddHarbourOrigin(int32 player, int32 hid)
{
    if (IsSlot(player))
        m_HarbourOrigins[player].insert(hid);
}

void CIsland::RemoveHarbourOrigin(int32 player, int32 hid)
{
    if (IsSlot(player))
        m_HarbourOrigins[player].erase(hid);
}

const std::set<int32>& CIsland::GetHarbourOrigins(int32 player) const
{
    static const std::set<int32> s_None;
    return IsSlot(player) ? m_HarbourOrigins[player] : s_None;
}

void CIsland::AddAreaBlocker(int32 hid)
{
    // Only a blocker that is new marks the island as changed; adding a known one again costs the
    // world nothing.
    if (AddUnique(m_AreaBlockers, hid) && m_World)
        m_World->MarkIslandMilitarilyChanged(m_IslandID);
}

void CIsland::RemoveAreaBlocker(int32 hid) { RemoveFirst(m_AreaBlockers, hid); }

const std::vector<int32>& CIsland::GetBuildingList(int32 category, int32 player) const
{
    if (category < 0 || category >= CATEGORY_COUNT || !IsSlot(player))
        return s_EmptyList;
    // A reference to the live list, not a copy: registering or removing objects while walking
    // through it can invalidate the iterators.
    return m_BuildingLists[category][player];
}

// Not null for a valid player even if nothing is built there. Whether a warehouse building stands
// on the island is told by GetWarehouseHID, which gives -1 without one.
CWarehouse* CIsland::GetWarehouse(int32 player) const { return IsSlot(player) ? m_Warehouses[player] : nullptr; }

int32 CIsland::GetWarehouseHID(int32 player) const
{
    const std::vector<int32>& list = GetBuildingList(CATEGORY_KONTOR, player);
    return list.empty() ? -1 : list.front();
}

int32 CIsland::GetFortHID(int32 player) const
{
    const std::vector<int32>& list = GetBuildingList(CATEGORY_FORT, player);
    return list.empty() ? -1 : list.front();
}

int32 CIsland::GetHarbourMasterHID(int32 player) const
{
    const std::vector<int32>& list = GetBuildingList(CATEGORY_HARBOUR_MASTER, player);
    return list.empty() ? -1 : list.front();
}

int32 CIsland::CountObjects(int32 player) const
{
    // Player -1 stands for all players together. The inner calls pass 0 and up, so the recursion
    // is one level deep; other invalid players give 0.
    if (player == -1) {
        int32 total = 0;
        for (int32 p = 0; p < PLAYER_COUNT; ++p)
            total += CountObjects(p);
        return total;
    }
    if (!IsSlot(player))
        return 0;
    int32 count = 0;
    for (int32 category = 0; category < CATEGORY_COUNT; ++category)
        count += static_cast<int32>(m_BuildingLists[category][player].size());
    return count;
}

void CIsland::CollectObjects(int32 player, std::vector<int32>& hids) const
{
    // Appends to what the caller's vector already holds, ordered by player and then by category.
    // As in CountObjects, -1 takes all players.
    for (int32 p = 0; p < PLAYER_COUNT; ++p) {
        if (player != -1 && p != player)
            continue;
        for (int32 category = 0; category < CATEGORY_COUNT; ++category)
            ForEachObject(category, p, [&hids](int32 hid) { hids.push_back(hid); });
    }
}

// The slot check keeps player -1 from being read by CountObjects as all players together.
bool CIsland::IsSettledBy(int32 player) const { return IsSlot(player) && CountObjects(player) > 0; }

const CZQStringW& CIsland::GetCityName(int32 player) const { return IsSlot(player) ? m_CityName[player] : s_EmptyName; }


// --- Counts --------------------------------------------------------------------------

int32 CIsland::GetPlayerMapValue(int32 player, int32 guid) const
{
    if (!IsSlot(player))
        return 0;
    // Looked up without inserting, so that a question does not leave a zero entry in the saved
    // map.
    const auto found = m_GuidCount[player].find(guid);
    return found != m_GuidCount[player].end() ? found->second : 0;
}

void CIsland::AddGuidCount(int32 player, int32 guid, int32 delta)
{
    if (!IsSlot(player))
        return;
    // A GUID without entry starts at 0. With a count of 2 and a delta of -2 the entry disappears
    // below, so that the map holds no zeros made here; the reference must not be used after that
    // erase.
    int32& count = m_GuidCount[player][guid];
    count += delta;
    if (count == 0)
        m_GuidCount[player].erase(guid);
    // The world is given the change and not the new total, because its count covers all islands.
    if (m_World)
        m_World->ChangeGuidCount(player, guid, delta, true);
}

int32 CIsland::SumGuidCount(int32 guid) const
{
    int32 sum = 0;
    for (int32 player = 0; player < PLAYER_COUNT; ++player)
        sum += GetPlayerMapValue(player, guid);
    return sum;
}

int32 CIsland::GetTroopCount(int32 player) const
{
    return IsSlot(player) ? m_RangeCombatTroopCount[player] + m_CloseCombatTroopCount[player] : 0;
}

int32 CIsland::GetRangeCombatTroopCount(int32 player) const { return IsSlot(player) ? m_RangeCombatTroopCount[player] : 0; }

int32 CIsland::GetCloseCombatTroopCount(int32 player) const { return IsSlot(player) ? m_CloseCombatTroopCount[player] : 0; }

void CIsland::ChangeTroopCount(int32 player, bool rangeCombat, int32 delta)
{
    if (IsSlot(player))
        (rangeCombat ? m_RangeCombatTroopCount : m_CloseCombatTroopCount)[player] += delta;
}

// --- Production ------------------------------------------------------------------------

void CIsland::RefreshFarms()
{
    // The HIDs are copied first, so that an update which changes the building lists cannot disturb
    // the loop over them.
    std::vector<int32> farms;
    for (int32 player = 0; player < PLAYER_COUNT; ++player)
        farms.insert(farms.end(), m_BuildingLists[CATEGORY_FARM][player].begin(),
                     m_BuildingLists[CATEGORY_FARM][player].end());
    for (const int32 hid : farms) {
        CHandle* object = GetHandleByHID(hid, m_World);
        if (!IsLivingObject(object))
            continue;
        // The checked cast also passes over an object without a farm property.
        if (auto* farm = dynamic_cast<CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)))
            farm->UpdateProductivity();
    }
}

void CIsland::FillProductionBuildings(bool withoutMonuments)
{
    // Copied first for the same reason as in RefreshFarms, player by player and in each case
    // farms, factories, then monuments if wanted.
    std::vector<int32> buildings;
    for (int32 player = 0; player < PLAYER_COUNT; ++player) {
        for (int32 category : {int32(CATEGORY_FARM), int32(CATEGORY_FACTORY), int32(CATEGORY_MONUMENT)}) {
            if (category == CATEGORY_MONUMENT && withoutMonuments)
                continue;
            buildings.insert(buildings.end(), m_BuildingLists[category][player].begin(),
                             m_BuildingLists[category][player].end());
        }
    }
    for (const int32 hid : buildings) {
        CHandle* object = GetHandleByHID(hid, m_World);
        if (!IsLivingObject(object))
            continue;
        if (auto* production = dynamic_cast<CPropertyProduction*>(object->GetProductionProperty()))
            production->ChangeGoods(10000);
    }
}

// --- Residents -----------------------------------------------------------------------

int32 CIsland::GetResidentCount(int32 player) const { return IsResidentPlayer(player) ? m_ResidentCount[player] : 0; }

void CIsland::SetResidentCount(int32 player, int32 count)
{
    if (IsResidentPlayer(player))
        m_ResidentCount[player] = count;
}

int32 CIsland::GetCurLevel(int32 player) const { return IsResidentPlayer(player) ? m_CurLevel[player] : 0; }

int32 CIsland::GetLevelValue(ELevelTable table, int32 player, int32 level) const
{
    if (table < 0 || table >= LEVEL_TABLE_COUNT || !IsResidentPlayer(player) || !IsLevel(level))
        return 0;
    // Mind the order: the table is indexed by level and then by player, while the parameters name
    // the player first. This way one level's row can be saved as a single array.
    return m_LevelTables[table][level][player];
}

void CIsland::SetLevelValue(ELevelTable table, int32 player, int32 level, int32 value)
{
    if (table >= 0 && table < LEVEL_TABLE_COUNT && IsResidentPlayer(player) && IsLevel(level))
        m_LevelTables[table][level][player] = value;
}

const std::list<SUpgradeQueueEntry>& CIsland::GetUpgradeList(int32 player, int32 level) const
{
    return IsResidentPlayer(player) && IsLevel(level) ? m_UpgradeList[level][player] : s_EmptyQueue;
}

std::list<SUpgradeQueueEntry>* CIsland::GetUpgradeListForChange(int32 player, int32 level)
{
    // Null for a bad index, and not the shared empty queue that GetUpgradeList returns: writing
    // into that one would show up for every later bad index.
    return IsResidentPlayer(player) && IsLevel(level) ? &m_UpgradeList[level][player] : nullptr;
}

std::list<SUpgradeQueueEntry>* CIsland::GetDowngradeListForChange(int32 player)
{
    return IsResidentPlayer(player) ? &m_DowngradeList[player] : nullptr;
}

int64 CIsland::GetMaintenance(int32 player, int32 kind) const
{
    // A bad index gives -1 here, unlike the other resident getters with their 0, so callers that
    // add amounts up have to check first.
    if (!IsResidentPlayer(player) || kind < 0 || kind >= MAINTENANCE_COUNT)
        return -1;
    return m_Maintenance[kind][player];
}

void CIsland::SetMaintenance(int32 player, int32 kind, int64 value)
{
    if (IsResidentPlayer(player) && kind >= 0 && kind < MAINTENANCE_COUNT)
        m_Maintenance[kind][player] = value;
}

void CIsland::AddLevelAmount(int32 kind, int32 player, int64 amount)
{
    // Adds to the same table that GetMaintenance reads; the kind is a maintenance kind and not a
    // resident level.
    if (IsResidentPlayer(player) && kind >= 0 && kind < MAINTENANCE_COUNT)
        m_Maintenance[kind][player] += amount;
}

int32 CIsland::GetHighestCityStatus(int32 player) const { return IsResidentPlayer(player) ? m_HighestCityStatus[player] : 0; }

bool CIsland::GetAutomaticUpgrade(int32 player) const { return IsResidentPlayer(player) && m_automaticUpgrade[player] != 0; }

// --- Tendencies and scripts ------------------------------------------------------------

void CIsland::QueueScriptStart(int32 hid, const std::string& script, int32 player)
{
    // Only queued here: the script starts in the island's next pass through the queue in Tick, in
    // the order of the calls.
    m_ScriptStartList.push_back(SScriptStart {hid, CZQString(script.c_str()), player});
}

// The value as of the last decay, not as of now. GetTendencyClass decays first and therefore gives
// a current answer.
int64 CIsland::GetTendency(int32 product) const { return product >= 0 && product < kWareCount ? m_Tendency[product] : 0; }

void CIsland::AddTendency(int32 product, int64 delta)
{
    if (product < 0 || product >= kWareCount)
        return;
    // Decays before adding, so that the time gone by reduces the old amount and not the new one.
    DecayTendency(product);
    m_Tendency[product] += delta;
}

void CIsland::DecayTendency(int32 product)
{
    if (product < 0 || product >= kWareCount)
        return;
    const int32 now = Now() / 100;
    const int64 elapsed = static_cast<int64>(now) - m_TendencyTick[product];
    // Moved on even when the tendency is 0; otherwise the idle time would be taken off the next
    // amount that is added.
    m_TendencyTick[product] = now;
    int64& tendency = m_Tendency[product];
    if (tendency == 0 || elapsed == 0)
        return;
    // In 64 bits: a 32-bit shift would wrap after 262144 ticks and turn the
    // decay into growth. A tick read back from before now decays nothing.
    const int64 step = std::max<int64>(elapsed, 0) * 8192;
    // Moves towards 0 without crossing it. After 5 ticks the step is 40960: a tendency of 100000
    // falls to 59040, while -30000 becomes 0.
    if (tendency > step)
        tendency -= step;
    else if (tendency < -step)
        tendency += step;
    else
        tendency = 0;
}

int32 CIsland::GetTendencyClass(int32 product)
{
    DecayTendency(product);
    // Compared in whole units of 4096, rounded towards 0. With a border of 3, 16384 is 4 units and
    // gives class 0, 16000 is still 3 and gives 1, and -16384 gives 2.
    const int64 value = GetTendency(product) / 4096;
    if (value > m_TendencyBorder)
        return 0;
    return value < -m_TendencyBorder ? 2 : 1;
}

// --- Upgrades --------------------------------------------------------------------------

CUpgradeList* CIsland::GetPlayerUpgrades(int32 player) { return IsSlot(player) ? &m_PlayerUpgrades[player] : nullptr; }

CUpgradeList* CIsland::GetPlayerGUIDUpgrades(int32 player, int32 guid)
{
    if (!IsSlot(player))
        return nullptr;
    // Null means that no effect is held for this GUID; no list is created by asking. The pointer
    // holds until RemoveGUIDEffect takes out the list's last effect.
    const auto found = m_PlayerGUIDUpgrades[player].find(guid);
    return found != m_PlayerGUIDUpgrades[player].end() ? found->second.get() : nullptr;
}

void CIsland::AddGUIDEffect(const CObjectEffect& effect, int32 player, const std::vector<int32>& guids, int32 value)
{
    if (!IsSlot(player))
        return;
    for (const int32 guid : guids) {
        // Creates an empty slot for a GUID seen for the first time; the list itself is made on the
        // next lines.
        std::unique_ptr<CUpgradeList>& list = m_PlayerGUIDUpgrades[player][guid];
        if (!list)
            list = std::make_unique<CUpgradeList>();
        list->Add(effect);
    }
    // Called after all lists have the effect. The final true stands for adding; RemoveGUIDEffect
    // makes the same call with false.
    if (m_World)
        m_World->ReapplyGUIDEffects(effect, player, guids, m_IslandID, value, true);
}

void CIsland::RemoveGUIDEffect(const CObjectEffect& effect, int32 player, const std::vector<int32>& guids, int32 value)
{
    if (!IsSlot(player))
        return;
    for (const int32 guid : guids) {
        const auto found = m_PlayerGUIDUpgrades[player].find(guid);
        if (found == m_PlayerGUIDUpgrades[player].end())
            continue;
        found->second->Remove(effect);
        // Empty lists are dropped, so that GetPlayerGUIDUpgrades gives null again and the savegame
        // carries no empty entries from here.
        if (found->second->IsEmpty())
            m_PlayerGUIDUpgrades[player].erase(found);
    }
    // Runs even if none of the GUIDs had a list, so the caller should remove only what it has
    // added, with the same value.
    if (m_World)
        m_World->ReapplyGUIDEffects(effect, player, guids, m_IslandID, value, false);
}

bool CIsland::AddIslandEffect(int32 player, const CObjectEffect& effect)
{
    // Changes the player's list only. Unlike AddGUIDEffect, it does not ask the world to reapply
    // anything to existing objects.
    return IsSlot(player) && m_PlayerUpgrades[player].Add(effect);
}

bool CIsland::RemoveIslandEffect(int32 player, const CObjectEffect& effect)
{
    return IsSlot(player) && m_PlayerUpgrades[player].Remove(effect);
}


// --- Savegame form -----------------------------------------------------------------------

void CIsland::SerializeLevelTables(CInOut& ar)
{
    if (ar.IsReading() && !ar.HasElement("ResidentLevels"))
        return;
    ar.BeginElement("ResidentLevels");
    for (int32 level = 0; level < LEVEL_COUNT; ++level) {
        // All levels share one element, so the level's name at the end of each member name is what
        // keeps them apart.
        const char* levelName = PopulationLevelToName(level);
        for (const SLevelMember& member : kLevelMembersBeforeList)
            ar.SerializeFixedArrayMember(Named(member.m_Name, levelName).c_str(),
                                         m_LevelTables[member.m_Table][level], RESIDENT_PLAYER_COUNT, CInOut::OPTIONAL);
        // One queue per resident player, as items of one table, because queues differ in length
        // and do not fit the fixed arrays around them.
        SerializeItemTable(ar, Named("m_UpgradeList", levelName).c_str(), m_UpgradeList[level], RESIDENT_PLAYER_COUNT,
                           [&](auto& list) { SerializeQueue(ar, list); });
        for (const SLevelMember& member : kLevelMembersAfterList)
            ar.SerializeFixedArrayMember(Named(member.m_Name, levelName).c_str(),
                                         m_LevelTables[member.m_Table][level], RESIDENT_PLAYER_COUNT, CInOut::OPTIONAL);
    }
    ar.EndElement("ResidentLevels");
    // Every tax setting is a percentage; a damaged savegame's value beyond it
    // would scale the income and the tax screw past their ends.
    if (ar.IsReading())
        for (auto& level : m_LevelTables[LEVEL_TAX])
            for (int32& tax : level)
                tax = std::clamp(tax, 0, 100);
}

// Writes the influence map as a count and one raw block, and reads either that block or the map
// form. The block wins if both are there. Entries read are put into the present map, replacing
// those of the same tile.
void CIsland::SerializeNoriaInfluence(CInOut& ar)
{
    // 32 bytes per entry: the tile, then the six values.
    constexpr int32 kEntryWords = 8;
    if (!ar.IsReading()) {
        int32 count = static_cast<int32>(m_NoriaInfluence.size());
        ar.SerializeInt("binNoriaInfluenceCount", count);
        std::vector<int32> words;
        // The order of these eight words is the layout of the block and has to match the indices
        // w[0] to w[7] in the reader.
        for (const auto& [tile, influence] : m_NoriaInfluence)
            words.insert(words.end(), {tile.first, tile.second, influence.layer1, influence.layer2, influence.layer3,
                                       influence.max1, influence.max2, influence.max3});
        // One raw block of 32-bit words, little-endian like every raw integer array.
        ar.SerializeArrayMember("binNoriaInfluence", words);
        return;
    }
    if (ar.HasElement("binNoriaInfluence")) {
        int32 count = 0;
        ar.SerializeInt("binNoriaInfluenceCount", count, CInOut::OPTIONAL);
        std::vector<int32> words;
        ar.SerializeArrayMember("binNoriaInfluence", words, CInOut::OPTIONAL);
        // Whole entries that the block really holds: 20 words make 2, and the 4 left over are
        // ignored. A stored count of 5 is then cut to 2, so that the loop stays inside the block.
        const int32 available = static_cast<int32>(words.size()) / kEntryWords;
        count = std::clamp(count, 0, available);
        for (int32 i = 0; i < count; ++i) {
            const int32* w = words.data() + i * kEntryWords;
            m_NoriaInfluence[{w[0], w[1]}] = SNoriaInfluence {w[2], w[3], w[4], w[5], w[6], w[7]};
        }
        return;
    }
    if (!ar.HasElement("m_NoriaInfluence"))
        return;
    // The older map form: a "k" with the tile, then a "v" with the record.
    ar.BeginElement("m_NoriaInfluence");
    // Lives outside the callback, because the tile of a "k" is needed when the following "v" is
    // visited.
    std::pair<int32, int32> tile {0, 0};
    SaveShapes::ForEachChild(ar, [&](const CZQString& child) {
        const char first = child.GetString()[0];
        if (first == 'k') {
            // Reset for each key, so that a missing coordinate reads as 0 and not as that of the
            // tile before.
            tile = {0, 0};
            ar.SerializeInt("x", tile.first, CInOut::OPTIONAL);
            ar.SerializeInt("y", tile.second, CInOut::OPTIONAL);
        } else if (first == 'v') {
            SNoriaInfluence influence;
            influence.Serialize(ar);
            m_NoriaInfluence[tile] = influence;
        }
        return true;
    });
    ar.EndElement("m_NoriaInfluence");
}

void CIsland::SerializeHidSlots(CInOut& ar, const char* name, std::vector<int32>* slots, int32 count)
{
    SerializeItemTable(ar, name, slots, count, [&](std::vector<int32>& hids) { SerializeHids(ar, hids); });
}

void CIsland::SerializeUpgrades(CInOut& ar)
{
    // Maps per GUID first, then the island-wide lists; both hold one item per player slot,
    // including slots without effects.
    SerializeItemTable(ar, "m_PlayerGUIDUpgrades", m_PlayerGUIDUpgrades, PLAYER_COUNT,
                       [&](auto& map) { ar.SerializeKeyValuePairs(map); });
    SerializeItemTable(ar, "m_PlayerUpgrades", m_PlayerUpgrades, PLAYER_COUNT,
                       [&](CUpgradeList& list) { list.Serialize(ar); });
}

bool CIsland::Serialize(CInOut& ar)
{
    // The blocks below share one order for both directions, and several depend on it: the counts
    // are handed to the world after they are read, and the noria records are restored after the
    // influence map. An absent optional element leaves what the constructor or earlier code has
    // set.
    const bool reading = ar.IsReading();
    // 1. The warehouses; a missing one stays as constructed.
    for (int32 i = 0; i < PLAYER_COUNT; ++i)
        ar.SerializeObjectMember(Indexed("Warehouse%d", i).c_str(), *m_Warehouses[i], CInOut::OPTIONAL);
    // 2.-6.
    ar.SerializeMemberList("m_ScriptStartList", m_ScriptStartList, CInOut::OPTIONAL);
    ar.SerializeFixedArrayMember("m_automaticUpgrade", m_automaticUpgrade, RESIDENT_PLAYER_COUNT, CInOut::OPTIONAL);
    SerializeItemTable(ar, "m_DowngradeList", m_DowngradeList, RESIDENT_PLAYER_COUNT,
                       [&](auto& list) { SerializeQueue(ar, list); });
    ar.SerializeFixedArrayMember("m_NextUpgradeChargeUsable", m_NextUpgradeChargeUsable, RESIDENT_PLAYER_COUNT,
                                 CInOut::OPTIONAL);
    ar.SerializeFixedArrayMember("m_ResidentCount", m_ResidentCount, RESIDENT_PLAYER_COUNT, CInOut::OPTIONAL);
    ar.SerializeFixedArrayMember("m_CurLevel", m_CurLevel, RESIDENT_PLAYER_COUNT, CInOut::OPTIONAL);
    SerializeItemTable(ar, "m_HighestCityStatus", m_HighestCityStatus, RESIDENT_PLAYER_COUNT,
                       [&](int32& status) { SerializeCityStatus(ar, status); });
    // 7.-8.
    SerializeLevelTables(ar);
    ar.SerializeInt("m_IslandID", m_IslandID, CInOut::OPTIONAL);
    // 9.
    SerializeItemTable(ar, "m_GuidCount", m_GuidCount, PLAYER_COUNT, [&](auto& map) { ar.SerializeKeyValuePairs(map); });
    // The world keeps no savegame of its own counts: the islands' objects give them back.
    if (reading && m_World)
        for (int32 player = 0; player < PLAYER_COUNT; ++player)
            for (const auto& [guid, count] : m_GuidCount[player])
                m_World->ChangeGuidCount(player, guid, count, false);
    // 10.-12.
    for (int32 category = 0; category < CATEGORY_COUNT; ++category)
        SerializeHidSlots(ar, Named("m_BuildingLists", BuildingTypeToName(category)).c_str(), m_BuildingLists[category],
                          PLAYER_COUNT);
    ar.SerializeArrayMember("m_ResourceObjectList", m_ResourceObjectList, CInOut::OPTIONAL);
    ar.SerializeFixedArrayMember("m_RangeCombatTroopCount", m_RangeCombatTroopCount, PLAYER_COUNT, CInOut::OPTIONAL);
    ar.SerializeFixedArrayMember("m_CloseCombatTroopCount", m_CloseCombatTroopCount, PLAYER_COUNT, CInOut::OPTIONAL);
    // 13.
    if (!reading || ar.HasElement("m_Maintenance")) {
        // Entered on reading only if the element exists; the other named blocks below use the same
        // guard.
        ar.BeginElement("m_Maintenance");
        for (int32 kind = 0; kind < MAINTENANCE_COUNT; ++kind)
            ar.SerializeFixedArrayMember(MaintenanceTypeToName(kind), m_Maintenance[kind], RESIDENT_PLAYER_COUNT,
                                         CInOut::OPTIONAL);
        ar.EndElement("m_Maintenance");
    }
    // 14.-15. The grids, only where the island has them.
    if (m_FeedBackGrid && (!reading || ar.HasElement("m_FeedBackGrid"))) {
        // SetArea decides whether there is a grid, so it has to run before loading: without a grid
        // the stored one is skipped.
        ar.BeginElement("m_FeedBackGrid");
        m_FeedBackGrid->Serialize(ar);
        ar.EndElement("m_FeedBackGrid");
        // The cells are not taken from the savegame alone but built again, and this needs the
        // grid's own data to be in first.
        if (reading)
            m_FeedBackGrid->RebuildCells(this);
    }
    if (m_AnimalGrid && (!reading || ar.HasElement("m_AnimalGrid"))) {
        ar.BeginElement("m_AnimalGrid");
        m_AnimalGrid->Serialize(ar);
        ar.EndElement("m_AnimalGrid");
    }
    // 16.-20.
    for (int32 i = 0; i < PLAYER_COUNT; ++i)
        ar.SerializeStringW(Indexed("m_CityName%d", i).c_str(), m_CityName[i], CInOut::OPTIONAL);
    ar.SerializeFixedArrayMember("m_temporaryCityName", m_temporaryCityName, PLAYER_COUNT, CInOut::OPTIONAL);
    if (!reading || ar.HasElement("m_Tendency")) {
        ar.BeginElement("m_Tendency");
        // One element per ware, found by its name and not by its position; a ware that is not
        // stored keeps its value.
        for (int32 ware = 0; ware < kWareCount; ++ware)
            ar.SerializeInt64(ProductToName(ware), m_Tendency[ware], CInOut::OPTIONAL);
        ar.EndElement("m_Tendency");
    }
    if (!reading || ar.HasElement("m_TendencyTick")) {
        ar.BeginElement("m_TendencyTick");
        // Saved along with the tendencies, so that the decay after loading goes on from the tick
        // at which each value was last brought up to date.
        for (int32 ware = 0; ware < kWareCount; ++ware)
            ar.SerializeInt(ProductToName(ware), m_TendencyTick[ware], CInOut::OPTIONAL);
        ar.EndElement("m_TendencyTick");
    }
    if (!reading || ar.HasElement("m_ResidentLevelReached")) {
        ar.BeginElement("m_ResidentLevelReached");
        for (int32 level = 0; level < LEVEL_COUNT; ++level)
            ar.SerializeBool(PopulationLevelToName(level), m_ResidentLevelReached[level], CInOut::OPTIONAL);
        ar.EndElement("m_ResidentLevelReached");
    }
    // 21.-23.
    ar.SerializeObjectMember("m_IslandFertility", *m_IslandFertility, CInOut::OPTIONAL);
    SerializeNoriaInfluence(ar);
    if (reading && ar.HasElement("m_Norias")) {
        // The list owns its records, so the present ones are freed before new ones are read.
        // Without the element they are kept.
        for (SNoriaRecord* noria : m_Norias)
            delete noria;
        m_Norias.clear();
    }
    ar.SerializeMemberList("m_Norias", m_Norias, CInOut::OPTIONAL);
    if (reading) {
        // Records that came in as null are taken out before the restore step gets to work with the
        // list.
        std::erase(m_Norias, nullptr);
        RestoreNoriasAfterLoad();
    }
    // 24.-26.
    ar.SerializeFixedArrayMember("m_Cooldown", m_Cooldown, COOLDOWN_COUNT, CInOut::OPTIONAL);
    SerializeHidSlots(ar, "m_MilitaryBases", m_MilitaryBases, MILITARY_SLOT_COUNT);
    SerializeHidSlots(ar, "m_MarchingArmies", m_MarchingArmies, MILITARY_SLOT_COUNT);
    if (!reading || ar.HasElement("m_MilitaryTopologyLookup")) {
        ar.BeginElement("m_MilitaryTopologyLookup");
        if (!reading) {
            for (std::vector<int32>& entry : m_MilitaryTopologyLookup)
                ar.SerializeArrayMember("i", entry);
        } else {
            // The number of rows is not fixed, so the old ones are dropped and one is made per
            // stored item.
            m_MilitaryTopologyLookup.clear();
            SaveShapes::ForEachChild(ar, [&](const CZQString& child) {
                if (child.GetString()[0] == 'i') {
                    // The row is added before it is filled, so that an empty one still takes its
                    // place and the rows after it keep their index.
                    m_MilitaryTopologyLookup.emplace_back();
                    SerializeHids(ar, m_MilitaryTopologyLookup.back());
                }
                return true;
            });
        }
        ar.EndElement("m_MilitaryTopologyLookup");
    }
    // 27. Every cached street and neighbour query is recomputed after loading.
    if (reading) {
        // Set 200 ms ahead of the game time, so that a result stamped with the present time also
        // counts as older than the change.
        m_StreetChangeTime = Now() + 200;
        m_ObjectChangeTime = Now() + 200;
    }
    // 28.-31.
    SerializeUpgrades(ar);
    if (!reading || ar.HasElement("m_HighestCityStatusEver")) {
        // The status writer takes no member name, so the element around it gives the value its
        // name.
        ar.BeginElement("m_HighestCityStatusEver");
        SerializeCityStatus(ar, m_HighestCityStatusEver);
        ar.EndElement("m_HighestCityStatusEver");
    }
    ar.SerializeIntSetMember("m_WalkingUpdateHIDs", m_WalkingUpdateHIDs, CInOut::OPTIONAL);
    ar.SerializeInt("m_TendencyBorder", m_TendencyBorder, CInOut::OPTIONAL);
    return true;
}
