/*
 * Ties a plot of land to at most one farm and looks after the plants, animals or deposit look on
 * it. Create and Notify react to placement and owner changes, and both may end in FindFarm, which
 * picks a farm that wants a field and links the two sides through SetFarm and AddFarmfield.
 * Changes of farm are not drawn at once: a message queued for the next game tick asks for the
 * refresh. CreateHarvestObjects fills m_TreeHIDs, which SetHarvestLook and GetHarvestObject later
 * read by position. Sowing also starts a timed cultivation period, whose end is passed on to the
 * farm.
 */
#include "Game/Island/PropertyFarmfield.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/GrowingManager.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyResource.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{

// Fields of this player get no harvest objects unless they are deposits.
constexpr int32 kNoPlayer = 15;
constexpr int32 kAllPlayers = 0x3FFFFFFF;
// Directions are degrees times 4096, so a quarter turn is 368640.
constexpr int64 kQuarterTurn = 90 * 4096;

CWorldManager* World() { return CWorldManager::GetWorldManager(); }

CGameEngine* Engine()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}

bool ShuttingDown()
{
    const CGameEngine* engine = Engine();
    return engine && engine->IsShuttingDown();
}

// Gives null both for an object that cannot be found and for one without a farm property, so
// callers need only one check.
CPropertyFarm* FarmOf(int32 hid)
{
    CHandle* object = GetHandleByHID(hid);
    return object ? dynamic_cast<CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
}

constexpr float kShownFieldColour[4] = {0.6f, 1.0f, 0.6f, 1.0f};

// The resource kinds of a deposit and the info type a free one shows.
constexpr int32 kResourceIcons[] = {40, 41, 48, 45, 46, 44, 47, 43, 42};

} // namespace

const CPropertyDataFarmfield* CPropertyFarmfield::GetFieldData() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    return data ? data->GetFarmfield() : nullptr;
}

bool CPropertyFarmfield::HasResource() const
{
    return m_Owner && m_Owner->GetProperty(PROPERTYTYPE_RESOURCE) != nullptr;
}

// The kind is the position in the table, so the order of the entries matters: kind 3 gives 45.
int32 CPropertyFarmfield::GetResourceIcon(int32 kind)
{
    // Kinds past the table have no info type of their own.
    if (kind < 0 || kind >= static_cast<int32>(std::size(kResourceIcons)))
        return kNoResourceIcon;
    return kResourceIcons[kind];
}

bool CPropertyFarmfield::ShowsAnimal(int32 index, int32 count, int32 percent)
{
    const int32 p = std::clamp(percent, 0, 100);
    // A herd of one shows its animal from the first animal's threshold on.
    if (count <= 1)
        return p >= 1;
    // Spreads the thresholds evenly from 1 to 100. A herd of four has 1, 34, 67 and 100, so at 50
    // percent the first two animals show and at 0 none does.
    return p >= 99 * index / (count - 1) + 1;
}

void CPropertyFarmfield::PostRefresh() const
{
    if (CGOPManager* manager = CGOPManager::GetInstance())
        manager->AddNextGametickMessage({CPropertyFarm::kRefreshFieldMessage, 1, GetOwnerHID()});
}

// --- Lifecycle -----------------------------------------------------------------------

void CPropertyFarmfield::Create(int32 mode)
{
    // Only a new field is sown to grow; one from map data gets its harvest objects without a
    // cultivation period.
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA)
        CreateHarvestObjects(mode == PROPERTYCREATE_NEW);
    if (mode == PROPERTYCREATE_OTHER)
        RemoveHarvestObjects();
    // Everything below is for a change of owner on a field that still names a farm.
    if (mode != PROPERTYCREATE_OWNERCHANGED || m_FarmHID == 0)
        return;
    CGOPManager* manager = CGOPManager::GetInstance();
    CPropertyFarm* farm = FarmOf(m_FarmHID);
    if (farm && farm->WantsFarmfield()) {
        farm->AddFarmfield(GetOwnerHID());
        if (manager)
            manager->AddNextGametickMessage({CPropertyFarm::kReleaseForeignFieldsMessage, 1, m_FarmHID});
    } else {
        if (farm)
            farm->RemoveFarmfield(GetOwnerHID());
        // Cleared before the search, because SetFarm does nothing when the HID stays the same and
        // would otherwise detach the old farm a second time.
        m_FarmHID = 0;
        FindFarm(true);
        // FindFarm posts nothing when it finds no farm, so the now free field needs its own
        // refresh.
        PostRefresh();
    }
    // The timer begins again with the full growing time; the time already passed is not carried
    // over.
    if (m_isCultivating)
        StartCultivating();
}

void CPropertyFarmfield::Notify(int32 code)
{
    if (code != PROPERTYCREATE_NEW && code != PROPERTYCREATE_OWNERCHANGED)
        return;
    // Runs before the search, so a deposit first takes its free look; a farm found afterwards
    // brings another refresh through SetFarm.
    RefreshFieldState(false);
    if (m_FarmHID == 0)
        FindFarm(true);
}

void CPropertyFarmfield::Destroy(int32 reason)
{
    if (ShuttingDown())
        return;
    if (CPropertyFarm* farm = FarmOf(m_FarmHID))
        farm->RemoveFarmfield(GetOwnerHID());
    // The farm has dropped the field by now, but m_FarmHID and the harvest objects stay, since
    // Create relies on them to join the farm again after the owner change.
    if (reason == PROPERTYDESTROY_OWNERCHANGED)
        return;
    m_FarmHID = 0;
    RemoveHarvestObjects();
}

void CPropertyFarmfield::GetDebugText(std::string& text) const
{
    text = m_FarmHID != 0 ? "Farmfield: used by farm" : "Farmfield: free";
}

bool CPropertyFarmfield::Serialize(CInOut& ar, bool /*savegame*/)
{
    ar.SerializeIntMember("m_FarmHID", m_FarmHID);
    ar.SerializeIntList("m_TreeHIDs", m_TreeHIDs, CInOut::OPTIONAL);
    // The default given here is false, while a newly constructed property starts with true.
    ar.SerializeByteDefault("m_isCultivating", m_isCultivating, false);
    return true;
}

int32 CPropertyFarmfield::GetSize() const
{
    // Counts the capacity of the list, not its size, because that is the memory held.
    return static_cast<int32>(sizeof(*this) + m_TreeHIDs.capacity() * sizeof(int32));
}

// --- The farm ------------------------------------------------------------------------

void CPropertyFarmfield::SetFarm(int32 farmHID, bool quiet)
{
    // With an unchanged HID neither farm is touched and no refresh is posted. The new farm is not
    // told by this method at all; the caller must add the field to it, as FindFarm does.
    if (m_FarmHID == farmHID)
        return;
    if (CPropertyFarm* old = FarmOf(m_FarmHID))
        old->RemoveFarmfield(GetOwnerHID());
    m_FarmHID = farmHID;
    // A freed field looks for another farm at once, so m_FarmHID may be set again when this
    // returns.
    if (m_FarmHID == 0)
        FindFarm(true);
    if (!quiet)
        PostRefresh();
}

void CPropertyFarmfield::FindFarm(bool useSnapPartner)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!m_Owner || !manager)
        return;
    CHandle* candidate = nullptr;
    if (useSnapPartner)
        candidate = GetHandleByHID(manager->GetSnapPartner(GetOwnerHID()));
    // The influencing building is tried only when there is no snap partner object. A partner that
    // is no farm, or wants no field, ends the search.
    if (!candidate && !m_Owner->IsEngineObject())
        if (auto* building = dynamic_cast<CPropertyBuilding*>(m_Owner->GetProperty(PROPERTYTYPE_BUILDING)))
            candidate = building->GetInfluencingBuildingObject();
    if (!candidate)
        return;
    auto* farm = dynamic_cast<CPropertyFarm*>(candidate->GetProperty(PROPERTYTYPE_FARM));
    if (!farm || !farm->WantsFarmfield())
        return;
    // SetFarm comes first because it takes the field off its old farm; the new farm is then told
    // separately.
    SetFarm(candidate->m_ID, false);
    farm->AddFarmfield(GetOwnerHID());
}

// --- Harvest -------------------------------------------------------------------------

void CPropertyFarmfield::CreateHarvestObjects(bool grow)
{
    CWorldManager* world = World();
    // A list that already has entries stops the call, so repeated calls create no duplicates.
    // RemoveHarvestObjects must run before a new set can be made.
    if (!m_Owner || !world || !m_TreeHIDs.empty())
        return;
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    // Deposits are never grown, but they get their objects even when no player owns them.
    const bool deposit = data && data->GetResource();
    if (deposit)
        grow = false;
    else if (m_Owner->m_PlayerID == kNoPlayer)
        return;
    m_isCultivating = false;
    const CPropertyDataFarmfield* field = GetFieldData();
    const int32 harvest = field ? field->GetHarvestGUID() : 0;
    if (harvest == 0)
        return;
    const int32 count = GetVariationCount(harvest);
    const CPropertyDataContainer* harvestAsset = GetAssetByGUID(harvest);
    const CPropertyDataObject* harvestObject = harvestAsset ? harvestAsset->GetObject() : nullptr;
    const bool randomDirection = harvestObject && harvestObject->GetAllowRandomDirection();
    const bool animal = harvestAsset && harvestAsset->GetWalking();
    CGameEngine* engine = Engine();
    CGrowingManager* growing = world->GetGrowingManager();
    const int32 growType = field->GetGrowType();
    // The dummies are numbered from 0 without gaps; the first missing number ends the loop.
    for (int32 i = 0;; ++i) {
        const CZQString name = FormatDummyName("harvest", i, -1);
        CFixedVector3 position;
        int64 direction = 0;
        if (!m_Owner->GetDummyWorldPosition(name.GetString(), position, direction))
            break;
        if (!animal)
            direction += kQuarterTurn;
        if (i < static_cast<int32>(m_TreeHIDs.size()))
            continue;
        int32 variation = 0;
        if (count > 0 && engine)
            variation = static_cast<int32>(engine->NextRandom() % static_cast<uint32>(count));
        // Replaces the dummy's direction, quarter turn included, by a random whole degree from 0
        // to 359.
        if (randomDirection && engine)
            direction = static_cast<int64>(engine->NextRandom() % 360) * 4096;
        const int32 hid = world->CreateObjectHID("Game/Island/PropertyFarmfield", 307,
                                                 "CPropertyFarmfield::CreateHarvestObjects", m_Owner->m_PlayerID,
                                                 &position, direction, harvest, variation, 0);
        // One entry is added per dummy, so the position in the list equals the dummy number, which
        // SetHarvestLook uses as the herd index.
        m_TreeHIDs.push_back(hid);
        if (!grow || !growing)
            continue;
        if (!animal)
            growing->StartGrowing(hid, kPlantStart, kPlantTarget, kPlantSpread, growType, 0);
        else if (i > 1)
            growing->StartGrowing(hid, kPlantStart, kAnimalTarget, 0, growType, 0);
    }
    if (grow)
        StartCultivating();
}

void CPropertyFarmfield::RemoveHarvestObjects()
{
    if (CGOPManager* manager = CGOPManager::GetInstance())
        for (const int32 hid : m_TreeHIDs)
            manager->RemoveObjectByHID(hid);
    m_TreeHIDs.clear();
}

void CPropertyFarmfield::StartCultivating()
{
    // Set before the checks, so the field counts as cultivating even if no event can be queued.
    m_isCultivating = true;
    CGameEngine* engine = Engine();
    CEventManager* events = engine ? engine->GetEventManager() : nullptr;
    CWorldManager* world = World();
    if (!events || !world || !m_Owner)
        return;
    const int32 growingTime = g_pBalancing ? g_pBalancing->GetFertilityinfo()->m_GrowingTime : 0;
    // The second entry is the number of values that follow it, as in the message of PostRefresh.
    const int32 message[] = {CWorldManager::kObjectEventType, 3, GetOwnerHID(), CHandle::TIMEDEVENT_CULTIVATION_END, 0};
    events->AddTimeEvent(message, world->GetGameTime() + growingTime, 0);
}

void CPropertyFarmfield::EndCultivation()
{
    // Cleared first, so a farm that asks IsCultivating during the call below already gets false.
    m_isCultivating = false;
    if (CPropertyFarm* farm = FarmOf(m_FarmHID))
        farm->EndCultivation();
}

void CPropertyFarmfield::RefreshFieldState(bool quiet)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!m_Owner || !manager || !HasResource())
        return;
    // 1.
    const bool used = quiet || m_FarmHID != 0;
    // 2. Pairs of variations: even free, odd used.
    auto apply = [used](CBaseObject* object) {
        const int32 variation = object->m_Variation;
        if (!used && variation == 0)
            return;
        // Halving and doubling finds the even member of the pair: 5 becomes 4 when free, 4 becomes
        // 5 when used, and 5 stays 5 when used.
        object->SetVariation(variation / 2 * 2 + (used ? 1 : 0), false);
    };
    // A grouped deposit switches all its members together; without a group only the owner changes.
    const int32 group = manager->GetObjectGroup(GetOwnerHID());
    const CGOPManager::ObjectGroup* members = group >= 0 ? manager->GetObjectGroupMembers(group) : nullptr;
    if (members) {
        for (const int32 hid : *members)
            if (CBaseObject* object = manager->FindObject(hid))
                apply(object);
    } else {
        apply(m_Owner);
    }
    // 3.
    if (quiet || m_Owner->IsEngineObject())
        return;
    // The cast depends on the IsEngineObject check above, and the resource below on HasResource at
    // the start.
    CHandle* handle = static_cast<CHandle*>(m_Owner);
    const auto* resource = static_cast<const CPropertyResource*>(m_Owner->GetProperty(PROPERTYTYPE_RESOURCE));
    if (!manager->GetIntValues(GetOwnerHID()))
        return;
    const int32 icon = GetResourceIcon(resource->GetResourceKind());
    if (icon == kNoResourceIcon)
        return;
    if (used) {
        handle->RemoveInfo(icon);
        return;
    }
    InfoLayerData info;
    info.m_Type = icon;
    info.m_ShowToPlayerID = kAllPlayers;
    handle->AddInfo(info, false);
}

void CPropertyFarmfield::SetHarvestLook(int32 percent)
{
    const int32 p = std::clamp(percent, 0, 100);
    // Objects that are gone still count in n and keep their index, so the thresholds of the other
    // animals do not shift.
    const int32 n = static_cast<int32>(m_TreeHIDs.size());
    CGOPManager* manager = CGOPManager::GetInstance();
    for (int32 k = 0; k < n && manager; ++k) {
        // Plants may be engine objects; animals are game objects that walk.
        CBaseObject* object = manager->FindObject(m_TreeHIDs[k]);
        auto* mesh = object ? static_cast<CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
        if (!mesh)
            continue;
        if (!object->IsEngineObject() && object->GetProperty(PROPERTYTYPE_WALKING)) {
            CHandle* animal = static_cast<CHandle*>(object);
            const int32 status = ShowsAnimal(k, n, p) ? CHandle::STATUS_NORMAL : CHandle::STATUS_HIDDEN;
            if (animal->GetStatus() != status)
                animal->SetStatus(status);
            continue;
        }
        // The less the field yields, the higher the value: 100 percent gives 0, 50 gives 127 and 0
        // gives 255. Multiplying before dividing keeps the integer steps fine.
        mesh->SetDamage(static_cast<uint8>((100 - p) * 255 / 100));
    }
}

int32 CPropertyFarmfield::GetHarvestObject(int32 index) const
{
    if (index < 0 || index >= static_cast<int32>(m_TreeHIDs.size()))
        return 0;
    const int32 hid = m_TreeHIDs[index];
    CGOPManager* manager = CGOPManager::GetInstance();
    CBaseObject* object = manager ? manager->FindObject(hid) : nullptr;
    const bool hidden = object && !object->IsEngineObject() &&
                        static_cast<const CHandle*>(object)->GetStatus() == CHandle::STATUS_HIDDEN;
    if (!object || hidden)
        return m_TreeHIDs.front();
    return hid;
}

void CPropertyFarmfield::ShowFields(bool show)
{
    std::vector<int32> fields;
    if (const CPropertyFarm* farm = FarmOf(m_FarmHID))
        fields = farm->GetFarmfieldHIDs();
    // Adds this field when it has no farm or the farm does not list it, so it is always tinted,
    // and only once.
    if (m_Owner && std::find(fields.begin(), fields.end(), m_Owner->m_ID) == fields.end())
        fields.push_back(m_Owner->m_ID);
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return;
    for (int32 hid : fields) {
        CBaseObject* field = manager->FindObject(hid);
        if (!field)
            continue;
        if (show)
            field->SetColour(kShownFieldColour);
        else
            field->UpdateMeshColour();
    }
}
