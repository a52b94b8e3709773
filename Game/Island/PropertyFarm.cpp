/*
 * Runs a producer whose output depends on what surrounds it: linked field objects, a resource
 * deposit, the cells of a raster or, for a noria, its water. UpdateProductivity picks the rule for
 * the kind at hand and is called again whenever fields are added or removed or cultivation ends.
 * Farm and field know each other by HID, the farm through m_FarmfieldHIDs and the field through
 * its own farm HID, so Create, OnWorldStart, Destroy and ReleaseForeignFields have to look after
 * both ends. Follow-up work on fields is queued as messages for the next game tick. Scripts come
 * in through CallFunction, which passes unknown functions on to the production base.
 */
#include "Game/Island/PropertyFarm.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Island/IslandFertility.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyFarmfield.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace
{

// The refill statistics: money spent on the kind, money spent in all.
constexpr int32 kStatRefillByKind = 110;
constexpr int32 kStatRefill = 111;
// The deposit kind a farm snapping to it draws from a river (brine).
constexpr int32 kRiverResourceKind = 2;

CWorldManager* World() { return CWorldManager::GetWorldManager(); }

CGameEngine* Engine()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}

} // namespace

// --- Stored records ------------------------------------------------------------------

bool CPropertyFarm::SFieldUser::Serialize(CInOut& ar)
{
    ar.SerializeMemberPoint("raster", raster);
    ar.SerializeIntMember("farmHID", farmHID);
    return true;
}

bool CPropertyFarm::SFieldUserList::Serialize(CInOut& ar) { return ar.SerializeOwnedVector(entries); }

// --- Helpers -------------------------------------------------------------------------

const CPropertyDataFarm* CPropertyFarm::GetFarmData() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    return data ? data->GetFarm() : nullptr;
}

int32 CPropertyFarm::GetRadiusTiles() const
{
    // The radius belongs to the building property of the same object. Without one it is 0, which
    // shrinks the search in LinkFieldUnderFarm to the farm's own position.
    const CHandle* handle = GetHandle();
    const auto* building =
        handle ? dynamic_cast<const CPropertyBuilding*>(handle->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
    return building ? building->GetInfluenceRadius() : 0;
}

int32 CPropertyFarm::CountActiveNorias() const
{
    const CHandle* handle = GetHandle();
    const auto* building =
        handle ? dynamic_cast<const CPropertyBuilding*>(handle->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
    return building ? building->CountActiveNorias() : 0;
}

CPropertyFarmfield* CPropertyFarm::FieldOf(int32 hid)
{
    // Gives null both for an HID without a live object and for an object that is no farmfield, so
    // lists with outdated HIDs can be walked without a check beforehand.
    CHandle* object = GetHandleByHID(hid);
    return object ? dynamic_cast<CPropertyFarmfield*>(object->GetProperty(PROPERTYTYPE_FARMFIELD)) : nullptr;
}

bool CPropertyFarm::DepositOf(int32 hid, int32& amount)
{
    CHandle* object = GetHandleByHID(hid);
    const auto* resource =
        object ? dynamic_cast<const CPropertyResource*>(object->GetProperty(PROPERTYTYPE_RESOURCE)) : nullptr;
    // On failure the amount is left untouched, so callers have to look at the return value first.
    if (!resource)
        return false;
    amount = resource->GetAmount();
    return true;
}

const CPropertyResource* CPropertyFarm::GetWorkedDeposit(CWorldManager* world) const
{
    // A farm with a raster works cells and has no deposit. Otherwise the front entry counts, which
    // is the field linked last because AddFarmfield inserts there.
    if (!m_FarmFields.empty() || m_FarmfieldHIDs.empty())
        return nullptr;
    const CHandle* field = GetHandleByHID(m_FarmfieldHIDs.front(), world);
    return field ? dynamic_cast<const CPropertyResource*>(field->GetProperty(PROPERTYTYPE_RESOURCE)) : nullptr;
}

void CPropertyFarm::AddFieldsMissingIcon(bool add) const
{
    if (add)
        AddIcon(kFarmfieldsMissingIcon);
    else
        RemoveIcon(kFarmfieldsMissingIcon);
}

// --- Kinds and counts ----------------------------------------------------------------

bool CPropertyFarm::IsForester() const
{
    const CPropertyDataFarm* farm = GetFarmData();
    return farm && farm->GetFertility() == kWoodFertility;
}

bool CPropertyFarm::IsResourceFarm() const
{
    // A raster rules out a deposit. After that either the field asset or the asset the building
    // snaps to may carry the resource data.
    if (m_FarmFieldSize != 0)
        return false;
    const CPropertyDataFarm* farm = GetFarmData();
    const CPropertyDataContainer* fieldAsset = farm ? GetAssetByGUID(farm->GetFarmFieldGUID()) : nullptr;
    if (fieldAsset && fieldAsset->GetResource())
        return true;
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataObject* object = data ? data->GetObject() : nullptr;
    const CPropertyDataContainer* snapAsset = object ? GetAssetByGUID(object->GetSnapToGUID()) : nullptr;
    const CPropertyDataResource* resource = snapAsset ? snapAsset->GetResource() : nullptr;
    // A river is excluded: a building that snaps to one does not become a resource farm through
    // its snap partner.
    return resource && resource->GetResourceKind() != kRiverResourceKind;
}

bool CPropertyFarm::WantsFarmfield()
{
    const CHandle* handle = GetHandle();
    if (handle && handle->GetStatus() == CHandle::STATUS_REMOVAL_PENDING)
        return false;
    // A resource farm is content with a single deposit, however much is left in it.
    if (IsResourceFarm())
        return m_FarmfieldHIDs.empty();
    // The share of fields still being cultivated is added, so fields already on their way are not
    // asked for twice. A cultivating share of 40 and a returned value of 60 make 100, and no
    // further field is wanted.
    return m_CultivatingProductivity + UpdateStatusIcon() < 100;
}

int32 CPropertyFarm::GetFieldCount(bool readyOnly) const
{
    const CPropertyDataFarm* farm = GetFarmData();
    if (!farm)
        return 0;
    // A forester has no field objects; its count is the number of raster cells in use.
    if (IsForester())
        return static_cast<int32>(m_UsedFarmFields.size());
    // A farm without a field asset counts as its own single field. GetNeededFieldCount answers 1
    // in the same case, so the two numbers match.
    if (farm->GetFarmFieldGUID() == 0 && !IsResourceFarm())
        return 1;
    // Fields are checked one by one only while a cultivating productivity is set. Otherwise every
    // linked HID counts, even when readyOnly is true.
    if (readyOnly && m_CultivatingProductivity != 0) {
        int32 ready = 0;
        for (const int32 hid : m_FarmfieldHIDs)
            if (const CPropertyFarmfield* field = FieldOf(hid); field && !field->IsCultivating())
                ++ready;
        return ready;
    }
    return static_cast<int32>(m_FarmfieldHIDs.size());
}

int32 CPropertyFarm::GetNeededFieldCount() const
{
    const CPropertyDataFarm* farm = GetFarmData();
    if (!farm)
        return 0;
    // The cases follow the order of GetFieldCount, so that both counts refer to the same thing:
    // cells, the farm itself or field objects. A change in one needs the same change in the other.
    if (IsForester())
        return m_MaxUsableFarmFieldCount;
    if (farm->GetFarmFieldGUID() == 0 && !IsResourceFarm())
        return 1;
    return farm->GetFarmfieldCount();
}

int32 CPropertyFarm::GetFarmFieldGUID() const
{
    const CPropertyDataFarm* farm = GetFarmData();
    return farm ? farm->GetFarmFieldGUID() : 0;
}

bool CPropertyFarm::LacksFertility() const
{
    const CPropertyDataFarm* farm = GetFarmData();
    const CIslandRecord* record = m_Owner ? m_Owner->GetIsland() : nullptr;
    // Fertilities up to the wood value are not looked up on the island. Without an island record
    // nothing is reported as lacking, whereas FN_HAS_FERTILITY answers 0 then.
    return farm && farm->GetFertility() > kWoodFertility && record && !record->HasFertility(farm->GetFertility());
}

int32 CPropertyFarm::GetUntoleratedFieldCount() const
{
    const CPropertyDataFarm* farm = GetFarmData();
    const int32 tolerance = farm ? farm->GetFarmfieldTolerance() : 0;
    // A tolerance of 100 cuts every cell; the count then has no inverse.
    if (!farm || tolerance >= 100)
        return m_MaxUsableFarmFieldCount;
    // Undoes the tolerance cut: 80 usable cells at a tolerance of 20 come from 80 * 100 / 80 = 100
    // cells. The result is rounded down.
    return static_cast<int32>(int64 {m_MaxUsableFarmFieldCount} * 100 / (100 - tolerance));
}

// --- Lifecycle -----------------------------------------------------------------------

void CPropertyFarm::Create(int32 mode)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    // 1.
    CPropertyProduction::Create(mode);
    m_LastRasterRequest = -1;
    // With -1 the next call of GetNextFarmfield begins at the first entry.
    m_NextFarmfield = -1;
    // A savegame brings its raster and its pending requests along.
    if (mode != PROPERTYCREATE_SAVEGAME)
        ScheduleRasterRebuild();
    // 2. A resource farm's deposit is its snap partner.
    if (mode != PROPERTYCREATE_OWNERCHANGED && IsResourceFarm() && manager && m_Owner) {
        // A change of owner is left out here because the farm still holds its list then, and step
        // 5 passes the new HID to the fields.
        const int32 partner = manager->GetSnapPartner(GetOwnerHID());
        if (CPropertyFarmfield* field = FieldOf(partner)) {
            // Both ends are set: the field learns its farm, then the farm takes the field into its
            // list. AddFarmfield ignores a HID it already has, so a partner that came with the
            // savegame is not entered twice.
            field->SetFarm(GetOwnerHID(), mode == PROPERTYCREATE_MAPDATA || mode == PROPERTYCREATE_SAVEGAME);
            AddFarmfield(partner);
        }
    }
    // 3.
    UpdateProductivity();
    // The rest needs the manager and the HID of the owner; the productivity has been brought up to
    // date before this return.
    if (!manager || !m_Owner)
        return;
    // 4. At the next tick a field farm adopts a field under it, a forester plants for free.
    if (mode == PROPERTYCREATE_NEW)
        manager->AddNextGametickMessage({kAfforestMessage, 3, GetOwnerHID(), 1, 1});
    // 5. The fields follow the farm's new HID; those of other players go at the next tick.
    if (mode == PROPERTYCREATE_OWNERCHANGED) {
        for (const int32 hid : m_FarmfieldHIDs) {
            CPropertyFarmfield* field = FieldOf(hid);
            if (!field)
                continue;
            field->SetFarm(GetOwnerHID(), false);
            // One message is queued per live field, although ReleaseForeignFields walks the whole
            // list each time. Fields that belong to the farm's new player by then stay linked.
            manager->AddNextGametickMessage({kReleaseForeignFieldsMessage, 1, GetOwnerHID()});
        }
    }
}

void CPropertyFarm::OnWorldStart(bool fromSavegame)
{
    // A savegame has brought the links along in its stored list.
    if (fromSavegame)
        return;
    LinkFieldUnderFarm();
    CGOPManager* manager = CGOPManager::GetInstance();
    // Repeats the linking of Create at the start of the world. A partner found both times is
    // entered once, because AddFarmfield skips duplicates.
    if (!IsResourceFarm() || !manager || !m_Owner)
        return;
    const int32 partner = manager->GetSnapPartner(GetOwnerHID());
    if (CPropertyFarmfield* field = FieldOf(partner)) {
        field->SetFarm(GetOwnerHID(), false);
        AddFarmfield(partner);
    }
}

void CPropertyFarm::Destroy(int32 reason)
{
    const CGameEngine* engine = Engine();
    // On a change of owner the links must survive, since Create then hands them over to the new
    // HID. While the game shuts down, no field needs to look for another farm.
    if ((engine && engine->IsShuttingDown()) || reason == PROPERTYDESTROY_OWNERCHANGED || !m_Owner)
        return;
    CGOPManager* manager = CGOPManager::GetInstance();
    const int32 own = GetOwnerHID();
    // RemoveFarmfield erases from the member list, so the loop runs over a copy.
    const std::vector<int32> fields = m_FarmfieldHIDs;
    for (const int32 hid : fields) {
        CPropertyFarmfield* field = FieldOf(hid);
        // A field that already names another farm keeps it and is not sent searching.
        if (!field || field->GetFarmHID() != own)
            continue;
        // The link is cut on both sides before FindFarm runs, so the field goes into its search
        // without a farm and without an entry here.
        RemoveFarmfield(hid);
        field->m_FarmHID = 0;
        field->FindFarm(true);
        if (manager)
            manager->AddNextGametickMessage({kRefreshFieldMessage, 1, hid});
    }
    // Drops the entries the loop skipped as well, such as dead objects and fields of other farms.
    m_FarmfieldHIDs.clear();
    m_FarmFields.clear();
    m_FarmFieldSize = 0;
}

void CPropertyFarm::GetDebugText(std::string& text) const
{
    std::string base;
    CPropertyProduction::GetDebugText(base);
    char line[384];
    std::snprintf(line, sizeof(line), "%s, %d farmfields, %d usedRaster, %d cultivating\n", base.c_str(),
                  static_cast<int32>(m_FarmfieldHIDs.size()), static_cast<int32>(m_UsedFarmFields.size()),
                  m_CultivatingProductivity);
    text = line;
}

bool CPropertyFarm::Serialize(CInOut& ar, bool savegame)
{
    CPropertyProduction::Serialize(ar, savegame);
    ar.SerializeIntList("m_FarmfieldHIDs", m_FarmfieldHIDs, CInOut::OPTIONAL);
    // The size is read into a local first, because it determines how much memory the raster takes
    // and has to pass the range check before it reaches the member.
    int32 size = m_FarmFieldSize;
    ar.SerializeIntDefault("m_FarmFieldSize", size, 0);
    if (ar.IsReading()) {
        // A stored size beyond any influence radius is not a raster of this game.
        if (size < 0 || size > 2 * 255 + 1)
            size = 0;
        // The limit is 2 * 255 + 1 = 511 cells a side: a radius of 255 in both directions plus the
        // centre. The raster is square, so size 511 means 261121 cells, all unvisited until the
        // stored ones replace them.
        m_FarmFieldSize = size;
        m_FarmFields.assign(static_cast<size_t>(size) * static_cast<size_t>(size), CELL_UNVISITED);
    }
    if (m_FarmFieldSize != 0 && !m_FarmFields.empty()) {
        // The cells are read into a copy. If their number does not fit the size read before, the
        // unvisited raster stays in place.
        std::vector<int16> cells = m_FarmFields;
        ar.SerializeMemberList("m_FarmFields", cells, CInOut::OPTIONAL);
        // Only a complete raster replaces the empty one.
        if (ar.IsReading() && cells.size() == m_FarmFields.size())
            m_FarmFields = cells;
    }
    ar.SerializeIntDefault("m_MaxUsableFarmFieldCount", m_MaxUsableFarmFieldCount, 0);
    ar.SerializeIntPointList("m_UsedFarmFields", m_UsedFarmFields, CInOut::OPTIONAL);
    std::vector<SFieldUserList> users {m_FarmFieldUser[0], m_FarmFieldUser[1]};
    ar.SerializeMemberList("m_FarmFieldUser", users, CInOut::OPTIONAL);
    if (ar.IsReading()) {
        // The stored list may have another length, and both entries are accessed next, so it is
        // brought to exactly two.
        users.resize(2);
        m_FarmFieldUser[0] = users[0];
        m_FarmFieldUser[1] = users[1];
    }
    ar.SerializeIntDefault("m_CultivatingProductivity", m_CultivatingProductivity, 0);
    ar.SerializeIntMember("m_WaitingFarmer", m_WaitingFarmer);
    ar.SerializeIntMember("m_NextFarmfield", m_NextFarmfield);
    return true;
}

int32 CPropertyFarm::GetSize() const
{
    // Capacities are counted instead of sizes, because reserved but unused elements take up memory
    // too.
    size_t size = sizeof(*this) + m_FarmfieldHIDs.capacity() * sizeof(int32) +
                  m_FarmFields.capacity() * sizeof(int16) + m_UsedFarmFields.capacity() * sizeof(POINT);
    for (const SFieldUserList& list : m_FarmFieldUser)
        size += list.entries.capacity() * sizeof(SFieldUser);
    return static_cast<int32>(size);
}

// --- Fields --------------------------------------------------------------------------

void CPropertyFarm::AddFarmfield(int32 fieldHID)
{
    // A field already in the list changes nothing, neither the turn order nor the productivity.
    if (std::find(m_FarmfieldHIDs.begin(), m_FarmfieldHIDs.end(), fieldHID) != m_FarmfieldHIDs.end())
        return;
    // New fields go to the front. GetWorkedDeposit, GetRefillCost and BuyRefill look at the front
    // entry, so they work with the field added last.
    m_FarmfieldHIDs.insert(m_FarmfieldHIDs.begin(), fieldHID);
    // Inserting at the front has moved every index by one, so the round starts again.
    m_NextFarmfield = -1;
    UpdateProductivity();
    AddFieldsMissingIcon(false);
    CHandle* handle = GetHandle();
    const CGameEngine* engine = Engine();
    // The influence display is redrawn just for the local player who has the farm selected, so
    // that the new field shows up at once.
    if (handle && engine && handle->IsSelected() && handle->m_PlayerID == engine->m_CurPlayerID)
        if (auto* building = dynamic_cast<CPropertyBuilding*>(handle->GetProperty(PROPERTYTYPE_BUILDING)))
            building->ShowInfluence(true);
}

void CPropertyFarm::RemoveFarmfield(int32 fieldHID)
{
    // The turn index is not adjusted here; GetNextFarmfield wraps it when it points past the
    // shorter list.
    m_FarmfieldHIDs.erase(std::remove(m_FarmfieldHIDs.begin(), m_FarmfieldHIDs.end(), fieldHID),
                          m_FarmfieldHIDs.end());
    UpdateProductivity();
    // A resource farm gets no missing-fields icon when its deposit goes.
    if (m_FarmfieldHIDs.empty() && !IsResourceFarm())
        AddFieldsMissingIcon(true);
}

void CPropertyFarm::UpdateProductivity()
{
    // 1. A noria's productivity is its water (the production base's rule).
    if (IsNoria())
        return;
    // 2.
    const CPropertyDataFarm* farm = GetFarmData();
    CIsland* island = GetIsland();
    CIslandGameFertility* fertility = island ? island->GetIslandFertility() : nullptr;
    // Without farm data or an island the last productivity stays in place.
    if (!farm || !fertility)
        return;
    const int32 norias = CountActiveNorias();
    // 3.
    if (m_FarmFieldSize == 0) {
        if (IsResourceFarm()) {
            // A deposit gives all or nothing: any amount other than 0 means full productivity.
            m_Productivity = GetAvailableInput() != 0 ? 100 : 0;
        } else if (farm->GetFarmFieldGUID() != 0) {
            m_Productivity = fertility->GetFieldProductivity(farm->GetFertility(), m_FarmfieldHIDs,
                                                             farm->GetFarmfieldCount(), norias,
                                                             m_CultivatingProductivity);
        } else {
            // Without a field asset the farm is judged as if it were its own and only field, so it
            // passes its own HID and a needed count of 1.
            m_Productivity = fertility->GetFieldProductivity(farm->GetFertility(), {GetOwnerHID()}, 1, norias,
                                                             m_CultivatingProductivity);
        }
        return;
    }
    // 4.
    m_Productivity = 0;
    // No usable cells required means nothing can be missing, hence 100. A negative count leaves
    // the productivity at the 0 set above.
    if (m_MaxUsableFarmFieldCount == 0) {
        m_Productivity = 100;
        return;
    }
    if (m_MaxUsableFarmFieldCount < 0)
        return;
    const int32 p = fertility->GetTileProductivity(m_UsedFarmFields, m_MaxUsableFarmFieldCount, norias);
    // During cultivation the share of good cells goes into m_CultivatingProductivity while the
    // productivity stays 0. A share of 60 is thus stored as 60 and 0 until EndCultivation, and as
    // 0 and 60 afterwards.
    if (m_CultivatingProductivity != 0)
        m_CultivatingProductivity = p;
    else
        m_Productivity = p;
}

void CPropertyFarm::EndCultivation()
{
    // Must be cleared before the update, which would otherwise write a raster farm's share back
    // into the cultivating value and leave the productivity at 0.
    m_CultivatingProductivity = 0;
    UpdateProductivity();
}

int32 CPropertyFarm::GetAvailableInput() const
{
    // Field farms draw on no stock, so the largest number tells the caller that the input sets no
    // limit.
    if (!IsResourceFarm())
        return INT_MAX;
    int64 sum = 0;
    for (const int32 hid : m_FarmfieldHIDs) {
        int32 amount = 0;
        if (DepositOf(hid, amount))
            sum += amount;
    }
    // The deposits are added up in 64 bits and then clamped, so several large ones cannot wrap
    // around to a negative sum.
    return static_cast<int32>(std::clamp<int64>(sum, INT_MIN, INT_MAX));
}

void CPropertyFarm::ConsumeInput(int32 delta)
{
    if (!IsResourceFarm())
        return;
    bool anyResource = false;
    // A copy keeps the loop valid if the calls on the deposits and fields change the farm's list.
    const std::vector<int32> fields = m_FarmfieldHIDs;
    for (const int32 hid : fields) {
        int32 amount = 0;
        if (!DepositOf(hid, amount))
            continue;
        anyResource = true;
        // Each deposit gives what it has, and the rest moves on to the next. With a delta of -5
        // and deposits of 3 and 10, the first gives 3 and the second 2. A delta of 0 or more takes
        // nothing.
        const int32 d = delta < 0 ? std::max(delta, -amount) : 0;
        CHandle* object = GetHandleByHID(hid);
        // The static cast relies on DepositOf having found the property on this very object a
        // moment before.
        static_cast<CPropertyResource*>(object->GetProperty(PROPERTYTYPE_RESOURCE))->ChangeAmount(d);
        // The amount is read again after the change, and an exhausted deposit loses its harvest
        // objects. BuyRefill creates them anew.
        if (DepositOf(hid, amount) && amount <= 0)
            if (CPropertyFarmfield* field = FieldOf(hid))
                field->RemoveHarvestObjects();
        delta -= d;
    }
    // If no entry had a deposit, the productivity keeps its value.
    if (anyResource)
        m_Productivity = GetAvailableInput() > 0 ? 100 : 0;
}

// Hands out the fields in turn: with three entries the index runs 0, 1, 2 and back to 0. A return
// of -1 means that there is no field to work on at this call.
int32 CPropertyFarm::GetNextFarmfield()
{
    // 1.
    if (m_FarmfieldHIDs.empty())
        return -1;
    // 2.
    if (++m_NextFarmfield >= static_cast<int32>(m_FarmfieldHIDs.size()))
        m_NextFarmfield = 0;
    // 3. A cultivating field keeps its turn.
    const int32 hid = m_FarmfieldHIDs[static_cast<size_t>(m_NextFarmfield)];
    if (const CPropertyFarmfield* field = FieldOf(hid); field && field->IsCultivating()) {
        // Stepping back makes the next call try the same field again instead of passing over it.
        // From index 0 this gives -1, which the next call raises to 0.
        --m_NextFarmfield;
        return -1;
    }
    return hid;
}

void CPropertyFarm::LinkFieldUnderFarm()
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataInfluence* influence = data ? data->GetInfluence() : nullptr;
    CGOPManager* manager = CGOPManager::GetInstance();
    // Applies only to farms whose influence data names a needed asset; that asset is what the
    // search looks for.
    if (!influence || influence->GetInfluenceAssetNeeded() == 0 || !manager || !m_Owner)
        return;
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_GUID | MATCH_CIRCLE;
    filter.m_RegistryMask = MATCHREG_SIMPLE | MATCHREG_HANDLE;
    filter.m_MatchGUID = influence->GetInfluenceAssetNeeded();
    filter.m_SearchCenter = m_Owner->m_Position;
    // The radius goes from whole tiles to 1/4096 of a tile: 5 tiles become 20480. It is widened to
    // 64 bits before the shift.
    filter.m_SearchRadius = int64 {GetRadiusTiles()} << 12;
    if (CBaseObject* found = manager->FindObjectAt(filter))
        AddFarmfield(found->m_ID);
}

void CPropertyFarm::ReleaseForeignFields()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!m_Owner || !manager)
        return;
    // Removing a field can shorten the member list, so the loop uses a copy.
    const std::vector<int32> fields = m_FarmfieldHIDs;
    for (const int32 hid : fields) {
        CHandle* object = GetHandleByHID(hid);
        CPropertyFarmfield* field = FieldOf(hid);
        // A field that was found implies a live object, so the object pointer needs no test of its
        // own. Fields of the farm's own player stay.
        if (!field || object->m_PlayerID == m_Owner->m_PlayerID)
            continue;
        // The removal goes through the farm that the field itself names, looked up by its HID,
        // rather than directly through this farm's list.
        if (CHandle* farmObject = GetHandleByHID(field->GetFarmHID()))
            if (auto* farm = dynamic_cast<CPropertyFarm*>(farmObject->GetProperty(PROPERTYTYPE_FARM)))
                farm->RemoveFarmfield(hid);
        // As in Destroy, the farm HID is cleared before the field looks for a new farm, and the
        // field is refreshed a tick later.
        field->m_FarmHID = 0;
        field->FindFarm(true);
        manager->AddNextGametickMessage({kRefreshFieldMessage, 1, hid});
    }
}

// --- Refill --------------------------------------------------------------------------

int32 CPropertyFarm::GetRefillCost() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    if (const CPropertyDataNoria* noria = data ? data->GetNoria() : nullptr) {
        const int32 capacity = GetProductionValue();
        // A capacity of 0 would be the divisor below, and a noria filled beyond its capacity has
        // nothing to buy.
        if (capacity == 0 || capacity < m_Goods)
            return 0;
        // Just the missing part is paid for: a full price of 200 with 20 of 50 units left costs
        // 200 * 30 / 50 = 120.
        return static_cast<int32>(int64 {noria->GetNoriaRefillCost()} * (capacity - m_Goods) / capacity);
    }
    // Raster farms and farms without a linked field have nothing to refill and cost 0.
    if (m_FarmFieldSize != 0 || m_FarmfieldHIDs.empty())
        return 0;
    CHandle* first = GetHandleByHID(m_FarmfieldHIDs.front());
    const auto* resource =
        first ? dynamic_cast<const CPropertyResource*>(first->GetProperty(PROPERTYTYPE_RESOURCE)) : nullptr;
    return resource ? resource->GetRefillCost() : 0;
}

void CPropertyFarm::BuyRefill()
{
    if (IsNoria()) {
        // The price has to be taken before m_Goods is raised, because it would be 0 for a full
        // noria.
        const int32 cost = GetRefillCost();
        CPlayer* player = GetPlayer();
        if (!player || player->GetResource(0) < cost)
            return;
        // The raw balance is kept in 1/1024 of a unit, so a cost of 120 is booked as -122880.
        // GetResource above is compared in whole units.
        player->AddResourceRaw(0, -int64 {cost} * 1024);
        m_Goods = GetProductionValue();
        m_Productivity = 100;
        CGameEngine* engine = Engine();
        // The message with the cost appears just for the local player; the booking and the
        // statistics apply to whoever owns the noria.
        if (engine && m_Owner && m_Owner->m_PlayerID == engine->m_CurPlayerID)
            if (CIngameMessageFrame* frame = engine->GetIngameMessageFrame())
                frame->AddIconMessage(-cost, 0, std::map<int32, int32>(), m_Owner->m_Position);
        player->AddStatistic(kStatRefillByKind, -1, cost);
        player->AddStatistic(kStatRefill, 0, cost);
        return;
    }
    if (m_FarmFieldSize != 0 || m_FarmfieldHIDs.empty())
        return;
    const int32 hid = m_FarmfieldHIDs.front();
    CHandle* first = GetHandleByHID(hid);
    auto* resource = first ? dynamic_cast<CPropertyResource*>(first->GetProperty(PROPERTYTYPE_RESOURCE)) : nullptr;
    // If the refill fails, the productivity and the harvest objects stay as they are.
    if (!resource || !resource->Refill())
        return;
    m_Productivity = 100;
    // Puts back the harvest objects that ConsumeInput removed when the deposit ran out.
    if (CPropertyFarmfield* field = FieldOf(hid))
        field->CreateHarvestObjects(false);
}

// --- Script functions ----------------------------------------------------------------

int32 CPropertyFarm::GroupMainObject() const
{
    CHandle* handle = GetHandle();
    CHandle* main = handle ? GetGroupMainObject(handle) : nullptr;
    return main ? main->m_ID : -1;
}

bool CPropertyFarm::CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                                 int32* result)
{
    const CPropertyDataFarm* farm = GetFarmData();
    switch (functionId) {
    case FN_GET_TREE: *result = GetTree(); return true;
    case FN_HAS_FERTILITY: {
        // Fertilities below 3 pass without a look at the island's list, but farm data and an
        // island record are required even for them.
        const CIslandRecord* record = m_Owner ? m_Owner->GetIsland() : nullptr;
        *result = farm && record && (farm->GetFertility() < 3 || record->HasFertility(farm->GetFertility())) ? 1 : 0;
        return true;
    }
    case FN_GROUP_MAIN_OBJECT:
        // Without a main object the result keeps the caller's value, and the call still counts as
        // handled.
        if (const int32 hid = GroupMainObject(); hid != -1)
            *result = hid;
        return true;
    case FN_CULTIVATING_PRODUCTIVITY: *result = m_CultivatingProductivity; return true;
    case FN_READY_FIELD_COUNT: *result = GetFieldCount(true); return true;
    case FN_NEXT_FARMFIELD: *result = GetNextFarmfield(); return true;
    case FN_FARMER_GUID:
        // A noria may have no farm data: no farmer then, like the counts.
        *result = farm ? farm->GetFarmerGUID() : 0;
        return true;
    case FN_WAITING_FARMER: {
        const int32 farmer = PopScriptValue(stack);
        // The single waiting place is taken only when free, and -1 clears it at any time. With the
        // place empty, farmer 500 is stored and gets 1; farmer 600 then gets 0 until a call with
        // -1 frees the place.
        const bool set = farmer == -1 || m_WaitingFarmer == -1;
        if (set)
            m_WaitingFarmer = farmer;
        *result = set ? 1 : 0;
        return true;
    }
    default: return CPropertyProduction::CallFunction(module, functionId, stack, argumentCount, result);
    }
}
