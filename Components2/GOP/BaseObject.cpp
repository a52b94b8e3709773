/*
 * Implements a game object as a set of property slots indexed by type id, with its place in the
 * world, its asset data and its variation record around them. Initialise looks up the assets,
 * settles the HID, enters the object in a registry and its grid, and only then creates the
 * properties; loading through Serialize takes the same path, and Release takes the properties down
 * again. Update walks a list sorted by update order, and two thread-local values postpone changes
 * to that list until the walk is over. Positions, distances and angles are integers with 12
 * fractional bits, so 4096 means 1.0.
 */
#include "Components2/GOP/BaseObject.h"

#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/BinaryObjectRecord.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBlockingVariation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/AreaShape.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cmath>

namespace {

// Holds until Initialise derives a radius from the variation record; an object without such a
// record keeps this value.
constexpr int32 kGridRadiusAfterReset = 8;

constexpr int32 kUpdateListReserve = 32;
// "ObjectPlacement" of objects that float on an island lake.
constexpr int32 kPlacementLake = 4;

// Properties with the same order count as equal here, so the caller decides their sequence: a full
// rebuild keeps slot order, while a single insert puts the newcomer ahead of its equals.
bool UpdatesBefore(const CObjectProperty* a, const CObjectProperty* b)
{
    return a->GetUpdateOrder() < b->GetUpdateOrder();
}

// Null while there is no manager, so callers have to test the result before they use it.
CGOPMemPoolManager* Pools()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetPoolManager() : nullptr;
}

// An object-local offset turned by angle about base and moved there; the
// heights add.
CFixedVector3 OffsetAbout(const CFixedVector3& base, const CFixedVector3& offset, int64 angle)
{
    // Only the ground plane turns, which is x and z; the height takes no part in the rotation.
    const CFixedVector2 turned =
        CFixedVector2::AddRotated(CFixedVector2(base.m_x, base.m_z), CFixedVector2(offset.m_x, offset.m_z), angle);
    return CFixedVector3(turned.m_x, FixedWrapAdd(offset.m_y, base.m_y), turned.m_z);
}

// Angles are degrees with 12 fractional bits, so a quarter turn is 368640 and a full turn 1474560.
constexpr int64 kQuarterTurnAngle = 90 * 4096;
constexpr int64 kFullTurnAngle = 360 * 4096;

// Brings an angle into the range from 0 up to, but not including, a full turn. The % operator
// keeps the sign of its left side, hence the second step: -90 degrees is -368640, stays so after
// %, and becomes 1105920, which is 270 degrees.
int64 NormaliseAngle(int64 angle)
{
    angle %= kFullTurnAngle;
    return angle < 0 ? angle + kFullTurnAngle : angle;
}

float AngleToRadians(int64 angle)
{
    return D3DXToRadian(static_cast<float>(angle) / 4096.0f);
}

// The harbour points a ship may be sent to.
constexpr const char* kHarbourRandomDummy = "harbourrand";
// Upper bound of the index loops only; they end earlier at the first dummy the variation lacks.
constexpr int32 kHarbourRandomDummyCount = 50;
constexpr int32 kShipLayer = 1;
// The tint of engine objects that stand in for a game object.
constexpr float kPlaceholderTint[4] = {0.0f, 0.0f, 1.0f, 0.5f};
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

// HID of the object whose Update is running on this thread, or 0 between walks. Objects compare it
// with their own HID to learn whether their update list is being read at the moment.
thread_local int32 CBaseObject::s_UpdatingHID = 0;
// Set when a list change was put off during a walk; Update then rebuilds the list from the slots
// once the walk has ended.
thread_local bool CBaseObject::s_UpdateListChanged = false;

CBaseObject::CBaseObject()
{
    ResetProperties();
}

// Hands back only the update list. The properties go back to their pools in Release, so that has
// to run before the object is destroyed.
CBaseObject::~CBaseObject()
{
    FreeUpdateList();
}

// Counts the object and its properties; the pooled update list is left out of the sum.
int32 CBaseObject::GetMemorySize() const
{
    int32 size = static_cast<int32>(sizeof(CBaseObject));
    for (const CObjectProperty* property : m_Properties)
        if (property)
            size += property->GetSize();
    return size;
}

// The pointer is cleared at the end, so a repeated call finds nothing to do and a later
// AddToUpdateList allocates a new list.
void CBaseObject::FreeUpdateList()
{
    if (!m_UpdateList)
        return;
    if (CGOPMemPoolManager* pools = Pools())
        pools->FreeUpdateList(m_UpdateList);
    m_UpdateList = nullptr;
}

CObjectProperty* CBaseObject::CreateProperty(int32 groupId)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || !manager->GetPoolManager())
        return nullptr;
    return manager->GetPoolManager()->CreatePropertyForGroup(groupId);
}

// The slots are only set to null, and the properties in them are not given back. An object that
// still holds properties therefore has to go through Release before it gets here, also by way of
// Initialise.
void CBaseObject::ResetProperties()
{
    for (CObjectProperty*& slot : m_Properties)
        slot = nullptr;
    m_StaticData = nullptr;
    m_VariationRecord = nullptr;
    FreeUpdateList();
    ResetGridPosition();
    SetGridRadius(kGridRadiusAfterReset);
}

// Builds the object up in a set order: asset data, height, HID, registry and grid, then
// properties, and last the update list. The caller supplies a wanted HID through m_ID, which is
// why that is no parameter. The return value is the HID finally used, which may differ from the
// wanted one.
int32 CBaseObject::Initialise(int32 player, int32 guid, int32 variation, const CFixedVector3& position,
                              int64 direction, int32 islandId, bool loading, bool keepHID)
{
    ResetProperties();
    m_PlayerID = player;
    m_GUID = guid;
    m_Variation = variation;
    m_Direction = direction;
    m_IslandID = islandId;
    m_StaticData = GetAssetByGUID(guid);
    m_VariationRecord = GetGUIDVariation(guid, variation);
    m_Position = position;

    CGOPManager* manager = CGOPManager::GetInstance();
    const CPropertyDataObject* objectData = m_StaticData ? m_StaticData->GetObject() : nullptr;
    // The given height is replaced by the water level of the first lake whose outline holds the
    // point. If no lake matches, the height stays as passed in.
    if (manager && objectData && objectData->GetObjectPlacement() == kPlacementLake)
        if (CIslandRecord* island = manager->GetIsland(manager->GetIslandIDAtPosition(m_Position), false))
            for (const CLake& lake : island->Lakes) {
                CAreaShape outline(lake.m_Points);
                if (outline.ContainsPoint(m_Position)) {
                    m_Position.m_y = lake.m_WaterHeight;
                    break;
                }
            }

    if (manager) {
        // Zero asks for a new HID. A HID from map data goes through RegisterLoadedHID and may come
        // back changed, while one from a savegame is kept, subject to the duplicate check that
        // follows.
        if (m_ID == 0)
            m_ID = manager->NewObjectID();
        else if (loading && !keepHID)
            m_ID = manager->RegisterLoadedHID(m_ID);
        // A file that lists one HID twice must not push the first object out
        // of its registry (it would never be released): the second one gets
        // a HID of its own.
        if (manager->FindObject(m_ID))
            m_ID = manager->NewObjectID();
        // The registry index comes from the asset's object type, so m_StaticData has to be set
        // before this point.
        if (CBaseObjectManager* registry = manager->GetRegistry(GetRegistryIndex())) {
            // Cuts the radius to whole units and adds one, so the fraction is covered: 2.5 is
            // stored as 10240, and 10240 >> 12 is 2, which gives a grid radius of 3.
            if (m_VariationRecord)
                SetGridRadius(static_cast<int32>(m_VariationRecord->GetRadius() >> 12) + 1);
            // The shift drops the fraction: x = 5.75 is stored as 23552 and gives tile 5. Tile and
            // radius are set before the insert so that the grid receives the object at its final
            // place.
            SetTile(static_cast<int32>(m_Position.m_x >> 12), static_cast<int32>(m_Position.m_z >> 12));
            // Remembered so that GetRegistry keeps returning the registry the object was entered
            // in, even if refreshed asset data reports another object type. A value of 0 or more
            // also marks the object as registered.
            m_RegisteredIndex = registry->GetIndex();
            registry->InsertIntoGrid(this);
            registry->AddObject(this);
        }
    }
    // The mode tells the properties where their object comes from: newly made, read from a
    // savegame, or read from map data. HID and grid entry are already settled when they are
    // initialised.
    CreateProperties(!loading ? PROPERTYCREATE_NEW : (keepHID ? PROPERTYCREATE_SAVEGAME : PROPERTYCREATE_MAPDATA));
    RegisterForUpdate();
    // The tint has to wait until now, because SetColour works through the mesh, nature or wall
    // property and would find empty slots before CreateProperties.
    const CPropertyDataObjectPosition* placeholder = m_StaticData ? m_StaticData->GetObjectPosition() : nullptr;
    if (placeholder && !placeholder->GetCreateGameObject() && IsEngineObject())
        SetColour(kPlaceholderTint);
    return m_ID;
}

// Runs in two passes: first every property is made and initialised, then all are notified. A
// property can thus rely on its siblings being in their slots in Notify, but not yet in Init.
void CBaseObject::CreateProperties(int32 mode)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || !m_StaticData)
        return;
    for (int32 slot = 0; slot < PROPERTYTYPE_SLOT_COUNT; ++slot) {
        const int32 groupId = manager->GetTypeGroupID(slot);
        if (!m_StaticData->HasGroup(groupId))
            continue;
        CObjectProperty* property = CreateProperty(groupId);
        if (!property)
            continue;
        // The property itself names the slot it goes into, which need not be the slot the loop is
        // at; hence the range check and the check for a slot already filled.
        const int32 typeId = property->GetTypeID();
        if (typeId < 0 || typeId >= PROPERTYTYPE_SLOT_COUNT || m_Properties[typeId]) {
            // A slot holds one property; a stray one goes straight back.
            manager->GetPoolManager()->FreeProperty(property);
            continue;
        }
        m_Properties[typeId] = property;
        property->Init(this, mode);
    }
    for (CObjectProperty* property : m_Properties)
        if (property)
            property->Notify(mode);
}

// Inserts one property in sorted position and enters the object in the tick list. While this
// object's own Update runs, the request only sets the flag, and the rebuild then goes by
// NeedsUpdate: a property that answers false there is left out although it was passed in here.
void CBaseObject::AddToUpdateList(CObjectProperty* property)
{
    if (!property)
        return;
    if (!m_UpdateList) {
        CGOPMemPoolManager* pools = Pools();
        if (!pools)
            return;
        m_UpdateList = pools->AllocateUpdateList();
    }
    // An insert now could move the list's storage or shift the entries under the running index.
    // The test for a nonzero HID matters because s_UpdatingHID is 0 between walks, and an object
    // without a HID would otherwise seem to be updating.
    if (m_ID != 0 && s_UpdatingHID == m_ID) {
        s_UpdateListChanged = true;
        return;
    }
    // A second entry would make the property update twice in one walk.
    if (std::find(m_UpdateList->begin(), m_UpdateList->end(), property) != m_UpdateList->end())
        return;
    // Relies on the list being sorted already. With orders 10, 20 and 30 in the list, a new
    // property of order 20 lands at index 1, before the existing 20.
    auto at = std::lower_bound(m_UpdateList->begin(), m_UpdateList->end(), property, UpdatesBefore);
    m_UpdateList->insert(at, property);
    // Only a registered object can be ticked.
    if (CBaseObjectManager* registry = m_RegisteredIndex >= 0 ? GetRegistry() : nullptr)
        registry->AddToTickList(this);
}

// True means the entry was erased at once. False covers both a property that was not listed and a
// removal put off until the walk ends; in the second case the property leaves only if NeedsUpdate
// has become false by then.
bool CBaseObject::RemoveFromUpdateList(CObjectProperty* property)
{
    if (!m_UpdateList)
        return false;
    if (m_ID != 0 && s_UpdatingHID == m_ID) {
        s_UpdateListChanged = true;
        return false;
    }
    auto at = std::find(m_UpdateList->begin(), m_UpdateList->end(), property);
    if (at == m_UpdateList->end())
        return false;
    m_UpdateList->erase(at);
    return true;
}

// A registered object joins the tick list even if none of its properties needs updates.
void CBaseObject::RegisterForUpdate()
{
    for (CObjectProperty* property : m_Properties)
        if (property && property->NeedsUpdate())
            AddToUpdateList(property);
    // Only a registered object can be ticked.
    if (CBaseObjectManager* registry = m_RegisteredIndex >= 0 ? GetRegistry() : nullptr)
        registry->AddToTickList(this);
}

// Brings the list in line with what the properties now answer to NeedsUpdate. No list is allocated
// when nothing needs updating, but an existing one is rebuilt even if it ends up empty.
void CBaseObject::RefreshUpdateList()
{
    if (m_ID != 0 && s_UpdatingHID == m_ID) {
        s_UpdateListChanged = true;
        return;
    }
    if (!m_UpdateList) {
        CGOPMemPoolManager* pools = NeedsUpdate() ? Pools() : nullptr;
        if (!pools)
            return;
        m_UpdateList = pools->AllocateUpdateList();
    }
    RebuildUpdateList();
}

// Needs an allocated list and must not run during this object's walk, since it clears the entries
// that the walk reads; the callers see to both.
void CBaseObject::RebuildUpdateList()
{
    m_UpdateList->clear();
    m_UpdateList->reserve(kUpdateListReserve);
    for (CObjectProperty* property : m_Properties)
        if (property && property->NeedsUpdate())
            m_UpdateList->push_back(property);
    // Entries were added in slot order, and the stable sort keeps that order among equals, so
    // repeated rebuilds give the same sequence.
    std::stable_sort(m_UpdateList->begin(), m_UpdateList->end(), UpdatesBefore);
    // Only a registered object can be ticked.
    if (CBaseObjectManager* registry = m_RegisteredIndex >= 0 ? GetRegistry() : nullptr)
        registry->AddToTickList(this);
}

bool CBaseObject::NeedsUpdate() const
{
    for (const CObjectProperty* property : m_Properties)
        if (property && property->NeedsUpdate())
            return true;
    return false;
}

void CBaseObject::NotifyWorldStart(bool flag)
{
    for (CObjectProperty* property : m_Properties)
        if (property)
            property->OnWorldStart(flag);
}

// Asks every property even after one has refused, so that each gets the chance to stop. An object
// without properties agrees.
bool CBaseObject::StopAction(int32 reason)
{
    bool agreed = true;
    for (CObjectProperty* property : m_Properties)
        if (property && !property->StopAction(reason))
            agreed = false;
    return agreed;
}

// Undiscovered tiles are left alone unless the mesh data opts out of that rule. Without a manager
// the tile counts as undiscovered.
void CBaseObject::RefreshVisuals()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    const CPropertyDataMesh* mesh = m_StaticData ? m_StaticData->GetMesh() : nullptr;
    const bool ignoreUndiscover = mesh && mesh->GetIgnoreUndiscover();
    if (!ignoreUndiscover &&
        !(manager && manager->IsTileDiscovered(static_cast<int32>(m_Position.m_x >> 12),
                                               static_cast<int32>(m_Position.m_z >> 12))))
        return;
    for (CObjectProperty* property : m_Properties)
        if (property)
            property->RefreshVisuals();
}

// The conditions are joined by "and": each test can only reject, and an object that passes all the
// requested ones matches.
bool CBaseObject::Matches(const CMatchInfo& filter) const
{
    if (!filter.AcceptsEngineObjects() && IsEngineObject())
        return false;
    const uint32 flags = filter.m_MatchFlags;
    if (flags & (MATCH_GUID | MATCH_NOT_GUID)) {
        const bool same = m_GUID == filter.m_MatchGUID;
        // One comparison serves both flags. With MATCH_GUID alone the right side is false, so a
        // different GUID is rejected; with MATCH_NOT_GUID it is true, so the same GUID is
        // rejected. If both are set, the negated form wins. The owner test below works the same
        // way.
        if (same == ((flags & MATCH_NOT_GUID) != 0))
            return false;
    }
    if (flags & (MATCH_OWNER | MATCH_NOT_OWNER)) {
        // Nature belongs to whoever holds the territory it stands on.
        int32 owner = m_PlayerID;
        if (m_Properties[PROPERTYTYPE_NATURE])
            if (CGOPManager* manager = CGOPManager::GetInstance())
                owner = manager->GetTerritoryOwnerAt(m_Position, 0);
        // The filter carries the wanted owner in m_MatchIslandID, and it is compared with a player
        // here, not with an island.
        const bool same = owner == filter.m_MatchIslandID;
        if (same == ((flags & MATCH_NOT_OWNER) != 0))
            return false;
    }
    if ((flags & MATCH_EXCLUDE_HID) && m_ID == filter.m_ExcludeHID)
        return false;
    const CPropertyDataNature* nature = m_StaticData ? m_StaticData->GetNature() : nullptr;
    const int32 natureType = nature ? nature->GetNatureType() : -1;
    // MATCH_BUSH widens MATCH_TREE instead of adding a condition: both together accept a tree or a
    // bush, the tree flag alone only trees, and the bush flag alone only bushes.
    if (flags & MATCH_TREE) {
        const bool tree = natureType == NATURETYPE_TREE;
        const bool bush = (flags & MATCH_BUSH) && natureType == NATURETYPE_BUSH;
        if (!tree && !bush)
            return false;
    } else if ((flags & MATCH_BUSH) && natureType != NATURETYPE_BUSH) {
        return false;
    }
    if ((flags & MATCH_GROUND_COVER) && natureType != NATURETYPE_TREE && natureType != NATURETYPE_GRASS &&
        natureType != NATURETYPE_OVERBUILDABLE)
        return false;
    // MATCH_HAS_GROUP takes precedence if both group flags are set. An object without asset data
    // fails the first test and passes the second.
    if (flags & MATCH_HAS_GROUP) {
        if (!m_StaticData || !m_StaticData->HasGroup(filter.m_MatchGroupID))
            return false;
    } else if ((flags & MATCH_LACKS_GROUP) && m_StaticData && m_StaticData->HasGroup(filter.m_MatchGroupID)) {
        return false;
    }
    if ((flags & MATCH_REMOVABLE) && !IsRemovable(false))
        return false;
    // Returns straight away, which is right only as long as this is the last condition; a further
    // test has to go above it.
    if (flags & MATCH_VARIATION)
        return m_Variation == filter.m_MatchVariation;
    return true;
}

// Takes the object down in separate passes: all properties hear OnRelease, then all are destroyed,
// and only then does the first go back to its pool. In the first two passes a property can still
// reach its siblings. The list object itself stays allocated until FreeUpdateList.
void CBaseObject::Release()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CGOPMemPoolManager* pools = manager ? manager->GetPoolManager() : nullptr;
    for (CObjectProperty* property : m_Properties)
        if (property)
            property->OnRelease();
    for (CObjectProperty* property : m_Properties)
        if (property)
            property->Destroy(PROPERTYDESTROY_RELEASED);
    // From here on the update list would hold pointers to returned properties, which is why its
    // entries are cleared right after.
    for (CObjectProperty*& slot : m_Properties) {
        if (slot && pools)
            pools->FreeProperty(slot);
        slot = nullptr;
    }
    if (m_UpdateList) {
        // The list keeps its length here, so the index of the walk stays valid. Update rebuilds
        // afterwards from empty slots and so ends with an empty list; the object has to stay alive
        // until Update has returned.
        if (m_ID != 0 && s_UpdatingHID == m_ID) {
            // The running walk still reads the list: it skips the cleared entries.
            std::fill(m_UpdateList->begin(), m_UpdateList->end(), nullptr);
            s_UpdateListChanged = true;
        } else {
            m_UpdateList->clear();
        }
    }
    // Takes the object out of the grid only; its entry from AddObject is not touched here.
    if (CBaseObjectManager* registry = GetRegistry())
        registry->RemoveFromGrid(this);
    if (manager)
        manager->RemoveSnapPartners(m_ID);
}

void CBaseObject::Remove()
{
    Release();
}

// Writing stores the fields directly. Reading first gathers everything in locals, because
// Initialise resets the object and needs all values at once; the property data can follow only
// after Initialise has filled the slots.
bool CBaseObject::Serialize(CInOut& ar, bool savegame, CIslandRecord* island)
{
    constexpr int64 kQuarterTurn = 90 * 4096;
    if (!ar.IsReading()) {
        ar.SerializeInt("m_ID", m_ID);
        ar.SerializeInt("m_GUID", m_GUID);
        // Left out when 0, which is also the value the reading side starts from if the element is
        // missing.
        if (m_Variation != 0)
            ar.SerializeInt("m_Variation", m_Variation);
        ar.SerializePosition("m_Position", m_Position);
        ar.SerializeInt("m_PlayerID", m_PlayerID);
        if (savegame && !IsEngineObject()) {
            int32 islandId = GetIslandID();
            ar.SerializeInt("islandID", islandId);
        }
        ar.SerializeInt64("m_Orientation", m_Direction);
        SerializeProperties(ar, savegame);
        return true;
    }
    // These defaults stand for elements that are missing. An HID of 0 makes Initialise draw a new
    // one.
    int32 id = 0;
    int32 guid = 0;
    int32 variation = 0;
    int32 player = 0;
    int32 islandId = island ? island->GetID() : 0;
    int64 direction = 0;
    CFixedVector3 position;
    ar.SerializeInt("m_ID", id, CInOut::OPTIONAL);
    ar.SerializeInt("m_GUID", guid, CInOut::OPTIONAL);
    ar.SerializeInt("m_Variation", variation, CInOut::OPTIONAL);
    ar.SerializePosition("m_Position", position, CInOut::OPTIONAL);
    ar.SerializeInt("m_PlayerID", player, CInOut::OPTIONAL);
    // A savegame keeps the island the object had, also 0 for a ship that
    // sailed into an island's area: looking it up again by position would
    // give the loaded game another state than the saved one.
    const bool storedIsland = savegame && ar.HasElement("islandID");
    if (savegame)
        ar.SerializeInt("islandID", islandId, CInOut::OPTIONAL);
    // Two element names are accepted, and their angles differ by a quarter turn: an m_Direction of
    // 0 becomes 368640, or 90 degrees, while m_Orientation is taken as it is. Writing uses
    // m_Orientation only. The correction comes before the turn into the world frame.
    if (ar.HasElement("m_Direction")) {
        ar.SerializeInt64("m_Direction", direction, CInOut::OPTIONAL);
        direction += kQuarterTurn;
    } else {
        ar.SerializeInt64("m_Orientation", direction, CInOut::OPTIONAL);
    }
    // Island data is stored in the island's own frame; the island may lie
    // turned and moved in this world.
    if (!savegame && island)
        island->LocalToWorld3(position, direction);
    // -1 is the variation of objects made without one (projectiles): kept,
    // so that a loaded projectile is the saved one.
    if (variation < -1 || variation >= GetVariationCount(guid))
        variation = 0;
    // Has to be set before Initialise, which reads the wanted HID from this field.
    m_ID = id;
    if (!savegame && island == nullptr)
        islandId = 0;
    // By now the position is in world coordinates, which the lookup needs.
    if (islandId == 0 && !storedIsland && CGOPManager::GetInstance())
        islandId = CGOPManager::GetInstance()->GetIslandIDAtPosition(position);
    // The last two arguments mean "loading" and "keep the HID"; they also make the properties
    // start in savegame or map data mode.
    Initialise(player, guid, variation, position, direction, islandId, true, savegame);
    SerializeProperties(ar, savegame);
    return true;
}

// Each property is stored in an element under its own name, so the order in the file does not
// matter for reading. The engine properties have to occupy the first slots for the shorter loop to
// cover them.
void CBaseObject::SerializeProperties(CInOut& ar, bool savegame)
{
    // Island and map data carry only the engine properties.
    const int32 slots = savegame ? PROPERTYTYPE_SLOT_COUNT : PROPERTYTYPE_ENGINE_COUNT;
    std::string name;
    for (int32 slot = 0; slot < slots; ++slot) {
        CObjectProperty* property = m_Properties[slot];
        if (!property)
            continue;
        property->GetName(name);
        // A property without a name has no element to live in and is neither written nor read.
        if (name.empty())
            continue;
        // If the file has no data for a property, it keeps the state it got during Initialise.
        if (ar.IsReading() && !ar.HasElement(name.c_str()))
            continue;
        if (!ar.BeginElement(name.c_str()))
            continue;
        property->Serialize(ar, savegame);
        ar.EndElement(name.c_str());
    }
}

// Marks the object as updating, runs the list, then applies the changes put off meanwhile. If the
// first property asks to remove the third, the third is still updated in this walk and is dropped
// in the rebuild, provided it no longer needs updates.
void CBaseObject::Update()
{
    if (!m_UpdateList)
        return;
    s_UpdateListChanged = false;
    s_UpdatingHID = m_ID;
    // Indices and a re-read end: a property may stop or release its object.
    for (size_t i = 0; i < m_UpdateList->size(); ++i)
        if (CObjectProperty* property = (*m_UpdateList)[i])
            property->Update();
    // Has to be reset before the rebuild; otherwise later list changes would be put off with no
    // walk left to apply them.
    s_UpdatingHID = 0;
    if (s_UpdateListChanged) {
        s_UpdateListChanged = false;
        RebuildUpdateList();
    }
}

// The object type doubles as the registry index; objects without object data go to index 0.
int32 CBaseObject::GetRegistryIndex() const
{
    const CPropertyDataObject* object = m_StaticData ? m_StaticData->GetObject() : nullptr;
    return object ? object->GetObjectType() : 0;
}

// Only queues a message for the next game tick, so a property can ask for removal from within its
// object's own Update without pulling the list away under it.
void CBaseObject::RequestRemoval()
{
    if (CGOPManager* manager = CGOPManager::GetInstance())
        manager->AddNextGametickMessage({CGOPManager::kRemoveObjectMessage, 1, m_ID});
}

bool CBaseObject::IsRemovable(bool /*report*/) const
{
    return true;
}

// Derived from the current position on each call and not read from m_IslandID, so the two may
// differ for an object that has moved.
int32 CBaseObject::GetIslandID() const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetIslandIDAtPosition(m_Position) : 0;
}

// Fetches the asset pointers again and lets the existing properties take over the new data. Slots
// are neither filled nor emptied, so a group that is new in the asset gets no property here. If
// the asset is gone, the properties are not told.
void CBaseObject::RefreshAssetData()
{
    m_StaticData = GetAssetByGUID(m_GUID);
    m_VariationRecord = GetGUIDVariation(m_GUID, m_Variation);
    if (!m_StaticData)
        return;
    for (CObjectProperty* property : m_Properties)
        if (property)
            property->Create(PROPERTYCREATE_REFRESH);
    for (CObjectProperty* property : m_Properties)
        if (property)
            property->Notify(PROPERTYCREATE_REFRESH);
}

// For an unregistered object this falls back to the registry its type would belong to. A non-null
// result is therefore no proof of registration, which is why callers that need it test
// m_RegisteredIndex themselves.
CBaseObjectManager* CBaseObject::GetRegistry() const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return nullptr;
    return manager->GetRegistry(m_RegisteredIndex >= 0 ? m_RegisteredIndex : GetRegistryIndex());
}

// Moves the object and then everything that depends on its place: grid, height, visuals and
// blocking shapes. Returns false if nothing changed, otherwise the answer of OnPositionChanged.
// The comparison is with the stored height, so a request whose height was replaced by the
// terrain's runs in full again when repeated.
bool CBaseObject::SetPosition(const CFixedVector3& position, bool a, bool keepHeight, bool b)
{
    if (position.m_x == m_Position.m_x && position.m_z == m_Position.m_z && position.m_y == m_Position.m_y)
        return false;
    const int32 tileX = static_cast<int32>(position.m_x >> 12);
    const int32 tileY = static_cast<int32>(position.m_z >> 12);
    // The grid is touched only when the tile changes: from x = 5.75 to 5.9 the tile stays 5, at
    // 6.0 it becomes 6. Removal has to come before SetTile, while the object still carries the
    // tile it was filed under.
    if (tileX != GetTileX() || tileY != GetTileY()) {
        CBaseObjectManager* registry = m_RegisteredIndex >= 0 ? GetRegistry() : nullptr;
        if (registry && IsInGrid()) {
            registry->RemoveFromGrid(this);
            SetTile(tileX, tileY);
            registry->InsertIntoGrid(this);
        } else {
            SetTile(tileX, tileY);
        }
    }
    m_Position = position;
    const CPropertyDataObject* object = m_StaticData ? m_StaticData->GetObject() : nullptr;
    // Placement 0 takes the terrain height and placement 1 goes to height 0; other placements keep
    // the height passed in, as does an object without object data.
    if (!keepHeight && object) {
        if (object->GetObjectPlacement() == 0) {
            if (CGOPManager* manager = CGOPManager::GetInstance())
                m_Position.m_y = manager->GetTerrainHeight(m_Position, false, true);
        } else if (object->GetObjectPlacement() == 1) {
            m_Position.m_y = 0;
        }
    }
    // Visuals follow only now, since the height may have just been replaced. If there is a mesh,
    // the nature property is not updated.
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH])) {
        const D3DXVECTOR3 render = GetRenderPosition();
        mesh->SetPosition(&render.x, a);
    } else if (auto* nature = static_cast<CPropertyNature*>(m_Properties[PROPERTYTYPE_NATURE])) {
        nature->UpdateTransform();
    }
    if (CPropertyBlocking* blocking = static_cast<CPropertyBlocking*>(m_Properties[PROPERTYTYPE_BLOCKING]))
        blocking->UpdateShapes();
    return OnPositionChanged(m_Position, a, b);
}

// The blocking shape decides if there is one. Otherwise a nature object counts as a circle on the
// ground whose edge is outside, so a radius of 0 contains no point.
bool CBaseObject::ContainsPoint(const CFixedVector3& position) const
{
    if (auto* blocking = static_cast<CPropertyBlocking*>(m_Properties[PROPERTYTYPE_BLOCKING]))
        return blocking->GetShape().ContainsPoint(position);
    if (m_Properties[PROPERTYTYPE_NATURE] && m_StaticData && m_StaticData->GetNature())
        return GetDistanceTo(position) < m_StaticData->GetNature()->GetBlockingRadius();
    return false;
}

// An object with a blocking property reports 1.0, whatever its real footprint is; GetBlockingShape
// gives the actual outline.
int64 CBaseObject::GetBlockingRadius() const
{
    if (m_Properties[PROPERTYTYPE_BLOCKING])
        return 4096;
    if (m_Properties[PROPERTYTYPE_NATURE] && m_StaticData && m_StaticData->GetNature())
        return m_StaticData->GetNature()->GetBlockingRadius();
    return 0;
}

// The shape is written only when the result is true. A nature object with radius 0 counts as
// having no shape.
bool CBaseObject::GetBlockingShape(CAreaShape& shape) const
{
    if (auto* blocking = static_cast<CPropertyBlocking*>(m_Properties[PROPERTYTYPE_BLOCKING])) {
        shape = blocking->GetShape();
        return true;
    }
    const CPropertyDataNature* nature = m_StaticData ? m_StaticData->GetNature() : nullptr;
    if (m_Properties[PROPERTYTYPE_NATURE] && nature && nature->GetBlockingRadius() != 0) {
        shape.SetCircle(CFixedVector2(m_Position.m_x, m_Position.m_z), nature->GetBlockingRadius());
        return true;
    }
    return false;
}

// An object without a shape intersects nothing, not even a point inside the other one.
bool CBaseObject::BlockingIntersects(const CBaseObject& other) const
{
    CAreaShape mine;
    CAreaShape theirs;
    return GetBlockingShape(mine) && other.GetBlockingShape(theirs) && mine.Intersects(theirs);
}

// Takes the old footprint out, switches the variation, rebuilds the visuals and puts the new
// footprint in. With force the same variation is built again.
void CBaseObject::SetVariation(int32 index, bool force)
{
    if (index == m_Variation && !force)
        return;
    // Anything out of range becomes 0: index 7 of 3 variations gives 0. This comes after the
    // equality test, so such a request rebuilds even an object that already has variation 0.
    if (index < 0 || index >= GetVariationCount(m_GUID))
        index = 0;
    // The object layer goes with the footprint, or it would keep the old
    // variation's tiles.
    auto* blocking = static_cast<CPropertyBlocking*>(m_Properties[PROPERTYTYPE_BLOCKING]);
    // Has to happen while m_Variation and the shapes still describe the old footprint.
    if (blocking) {
        blocking->RebuildBlockers(true);
        blocking->MarkObjectLayer(false);
    }
    m_Variation = index;
    m_VariationRecord = GetGUIDVariation(m_GUID, index);
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH]))
        mesh->RecreateRenderObject();
    if (auto* nature = static_cast<CPropertyNature*>(m_Properties[PROPERTYTYPE_NATURE]))
        nature->Recreate();
    // The shapes come first, because the blockers and the object layer are to be set from the new
    // variation. The manager hears of the change once all of that is in place.
    if (blocking) {
        blocking->UpdateShapes();
        blocking->RebuildBlockers(false);
        blocking->MarkObjectLayer(true);
        if (CGOPManager* manager = CGOPManager::GetInstance())
            manager->OnBlockingChanged(this);
    }
}

void CBaseObject::SetVisible(bool visible)
{
    if (auto* nature = static_cast<CPropertyNature*>(m_Properties[PROPERTYTYPE_NATURE]))
        nature->SetVisible(visible);
    else if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH]))
        mesh->SetShowMode(visible ? 1 : 0);
}

bool CBaseObject::IsVisible() const
{
    // The nature property first, as SetVisible asks it first: an object with
    // both a mesh and a nature property is hidden through its nature.
    if (auto* nature = static_cast<CPropertyNature*>(m_Properties[PROPERTYTYPE_NATURE]))
        return nature->GetInvisibleRefCounter() <= 0;
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH]))
        return mesh->IsVisible();
    // SetVisible does not reach walls, so their own flag is asked here. An object with none of the
    // three properties counts as not visible.
    if (auto* wall = static_cast<CPropertyWall*>(m_Properties[PROPERTYTYPE_WALL]))
        return !wall->IsInvisible();
    return false;
}

// On return the offset holds a world position and no longer an offset. The angle is used as given,
// without the quarter turn that GetWorldAngle adds for walking objects.
void CBaseObject::RotateOffset(CFixedVector3& offset, int64 angle) const
{
    offset = OffsetAbout(m_Position, offset, angle);
}

// Does the same for an object that need not exist, given its GUID and place, and adds the quarter
// turn for walking assets itself. Callers should pass the plain direction, or a walking object
// would be turned twice.
void RotateOffsetForGUID(CFixedVector3& offset, const CFixedVector3& base, int64 angle, int32 guid)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    if (asset && asset->HasGroup(PROPERTYGROUP_WALKING))
        angle = FixedWrapAdd(angle, 90 * 4096);
    offset = OffsetAbout(base, offset, angle);
}

// Turns a dummy from the model's frame into the world. Both outputs stay untouched when the dummy
// does not exist.
bool CBaseObject::GetDummyWorldPosition(const char* name, CFixedVector3& position, int64& direction) const
{
    CFixedVector3 local;
    int64 dummyDirection = 0;
    if (!GetVariationDummy(m_VariationRecord, name, local, dummyDirection))
        return false;
    const int64 angle = GetWorldAngle();
    position = OffsetAbout(m_Position, local, angle);
    // The sum can pass a full turn: 300 degrees plus a dummy at 90 gives 390, which is returned as
    // 30.
    direction = NormaliseAngle(FixedWrapAdd(angle, dummyDirection));
    return true;
}

// Numbers start at 1 and have to run without gaps, as the first missing one ends the search. The
// positions stay in the model's frame and are appended to what the vector already holds.
void CBaseObject::CollectNumberedDummies(const char* stem, std::vector<CFixedVector3>& positions) const
{
    for (int32 number = 1;; ++number) {
        CFixedVector3 local;
        int64 direction = 0;
        if (!GetVariationDummy(m_VariationRecord, NumberedDummyName(stem, number), local, direction))
            return;
        positions.push_back(local);
    }
}

void CBaseObject::CollectDummyNames(std::vector<CZQString>& names) const
{
    GetVariationDummyNames(m_VariationRecord, names);
}

void CBaseObject::CollectDummyNames(std::vector<CZQString>& names, const char* prefix) const
{
    GetVariationDummyNames(m_VariationRecord, names, prefix);
}

CIslandRecord* CBaseObject::GetIsland() const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetIsland(GetIslandID(), false) : nullptr;
}

// Distance on the ground; the height is ignored.
int64 CBaseObject::GetDistanceTo(const CFixedVector3& position) const
{
    const int64 dx = position.m_x - m_Position.m_x;
    const int64 dz = position.m_z - m_Position.m_z;
    // A product of two such values has 24 fractional bits, so the shift restores 12 before the
    // root. For 3.0 and 4.0 the sum is 419430400, the shift leaves 102400, which is 25.0, and the
    // root is 20480, or 5.0.
    return FixedSqrt64((dx * dx + dz * dz) >> 12);
}

int32 CBaseObject::GetBinaryVersion() const
{
    return CBinaryObjectRecord::GetBinaryVersion(*this);
}

bool CBaseObject::BinarySerialize(CByteStream& stream, int32 version, bool savegame, CIslandRecord* island)
{
    return CBinaryObjectRecord::Write(stream, *this, version, savegame, island);
}

// The result is not reduced to one turn, so it may pass 360 degrees; callers that return a
// direction normalise it.
int64 CBaseObject::GetWorldAngle() const
{
    // Walking models are built facing along the other axis.
    if (m_StaticData && m_StaticData->HasGroup(PROPERTYGROUP_WALKING))
        return FixedWrapAdd(m_Direction, kQuarterTurnAngle);
    return m_Direction;
}

SObjectInfo& CBaseObject::GetInfo(SObjectInfo& info) const
{
    info.m_GUID = m_GUID;
    info.m_PlayerID = m_PlayerID;
    info.m_HID = m_ID;
    info.m_Position = m_Position;
    return info;
}

// ToFloat gets the address of x and fills all three coordinates through it, as D3DXVECTOR3 stores
// them next to each other.
D3DXVECTOR3 CBaseObject::GetRenderPosition() const
{
    D3DXVECTOR3 render;
    m_Position.ToFloat(&render.x);
    return render;
}

// Takes the angle as the renderer counts it, which is opposite to game directions; callers pass a
// negated direction.
D3DXQUATERNION CBaseObject::YawRotation(int64 angle)
{
    D3DXQUATERNION rotation;
    D3DXQuaternionRotationYawPitchRoll(&rotation, AngleToRadians(angle), 0.0f, 0.0f);
    return rotation;
}

// A mesh or nature object may also be tilted, so its own rotation is preferred. The direction
// alone gives only the yaw.
D3DXQUATERNION CBaseObject::GetOrientation() const
{
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH]))
        return mesh->GetRotation();
    if (auto* nature = static_cast<CPropertyNature*>(m_Properties[PROPERTYTYPE_NATURE]))
        return nature->GetOrientation();
    return YawRotation(-m_Direction);
}

// The mesh is turned on each call, since pitch and roll may change while the yaw stays. The yaw
// offset affects the mesh alone and does not enter m_Direction.
void CBaseObject::UpdateMeshTransform(int64 yaw, int64 pitch, int64 roll, int64 yawOffset, bool flag)
{
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH])) {
        D3DXQUATERNION rotation;
        D3DXQuaternionRotationYawPitchRoll(&rotation, AngleToRadians(-(yaw + yawOffset)), AngleToRadians(pitch),
                                           AngleToRadians(roll));
        mesh->SetRotation(rotation, false);
    }
    // Without a new yaw there is nothing left to do: the nature object, the stored direction and
    // the OnDirectionChanged notice depend on the yaw only.
    if (yaw == m_Direction)
        return;
    // The nature object turns to the new yaw.
    if (auto* nature = static_cast<CPropertyNature*>(m_Properties[PROPERTYTYPE_NATURE]))
        nature->SetOrientation(YawRotation(-yaw));
    m_Direction = yaw;
    OnDirectionChanged(yaw, flag);
}

// Changes only what is drawn; m_Direction keeps its value, so dummies and splines stay where they
// were. The input need not have unit length.
void CBaseObject::SetRotation(const D3DXQUATERNION& rotation)
{
    D3DXQUATERNION normalised;
    D3DXQuaternionNormalize(&normalised, &rotation);
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH]))
        mesh->SetRotation(normalised, false);
    else if (auto* nature = static_cast<CPropertyNature*>(m_Properties[PROPERTYTYPE_NATURE]))
        nature->SetOrientation(normalised);
}

void CBaseObject::SetHeight(int64 height)
{
    SetPosition(CFixedVector3(m_Position.m_x, height, m_Position.m_z), false, false, false);
}

float CBaseObject::GetScale() const
{
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH]))
        return mesh->GetScale();
    if (auto* nature = static_cast<CPropertyNature*>(m_Properties[PROPERTYTYPE_NATURE]))
        return nature->GetScale();
    return 1.0f;
}

void CBaseObject::SetMeshScale(float scale)
{
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH]))
        mesh->SetScale(scale, false);
    else if (auto* nature = static_cast<CPropertyNature*>(m_Properties[PROPERTYTYPE_NATURE]))
        nature->SetScale(scale);
}

// Asks nature before the mesh, as SetVisible does, whereas scale and colour go to the mesh first.
// This matters for an object that has both.
void CBaseObject::SetRenderValue(float alpha)
{
    if (auto* nature = static_cast<CPropertyNature*>(m_Properties[PROPERTYTYPE_NATURE]))
        nature->SetAlpha(alpha);
    else if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH]))
        mesh->SetRenderValue(alpha, false);
}

// Only the first of mesh, nature and wall takes the colour. The four values are red, green, blue
// and alpha.
void CBaseObject::SetColour(const float colour[4])
{
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH]))
        mesh->SetColour(colour);
    else if (auto* nature = static_cast<CPropertyNature*>(m_Properties[PROPERTYTYPE_NATURE]))
        nature->SetColour(colour[0], colour[1], colour[2], colour[3]);
    else if (auto* wall = static_cast<CPropertyWall*>(m_Properties[PROPERTYTYPE_WALL]))
        wall->SetColour(colour);
}

// Opaque white stands in when there is no manager.
uint32 CBaseObject::GetPlayerColour() const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetPlayerColor(m_PlayerID) : 0xFFFFFFFFu;
}

// Only a mesh shows the player's colour; nature objects and walls are set back to white.
void CBaseObject::UpdateMeshColour()
{
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH])) {
        // The colour is packed as alpha, red, green, blue from the top byte down, while the array
        // wants red first: 0xFF8000FF becomes about 0.5, 0, 1 and 1.
        const uint32 argb = GetPlayerColour();
        const float colour[4] = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                                 static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                                 static_cast<float>(argb & 0xFF) / 255.0f,
                                 static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
        mesh->SetPlayerColour(colour);
    } else if (auto* nature = static_cast<CPropertyNature*>(m_Properties[PROPERTYTYPE_NATURE])) {
        nature->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    } else if (auto* wall = static_cast<CPropertyWall*>(m_Properties[PROPERTYTYPE_WALL])) {
        wall->SetColour(kWhite);
    }
}

// The mode counts only as zero or nonzero.
void CBaseObject::SetMeshSequence(int32 sequence, float speed, int32 mode)
{
    if (auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH]))
        mesh->PlaySequence(sequence, true, speed, mode != 0);
}

int32 CBaseObject::GetSequenceValue(int32 id) const
{
    return m_VariationRecord ? m_VariationRecord->GetSequenceValue(id) : 0;
}

// Time left in the current pass of a repeating sequence, less 100, and at least 0. With length
// 1000, start 5000 and tick 7300, 2300 have passed, 300 of them in this pass, so 600 is returned;
// at 950 into a pass the sum is -50 and gives 0. A length of 0 is turned away before it can become
// a divisor.
int32 CBaseObject::GetRemainingSequenceTime() const
{
    auto* mesh = static_cast<CPropertyMesh*>(m_Properties[PROPERTYTYPE_MESH]);
    if (!mesh || !m_VariationRecord)
        return 0;
    const int32 length = m_VariationRecord->GetSequenceValue(mesh->GetCurSequenceID());
    if (length <= 0)
        return 0;
    CGOPManager* manager = CGOPManager::GetInstance();
    const int32 now = manager ? manager->GetGameTickCounter() : 0;
    // The remainder keeps the sign of the elapsed time, as C++'s % does.
    const int32 remaining = length - (now - mesh->GetCurSequenceStartTime()) % length - 100;
    return std::max(remaining, 0);
}

// World points are added behind what the vector already holds; nothing is added when the spline is
// missing.
bool CBaseObject::GetSplineWorldPoints(const char* name, std::vector<CFixedVector3>& points) const
{
    std::vector<CFixedVector3> local;
    if (!m_VariationRecord || !m_VariationRecord->GetSpline(name, local))
        return false;
    const int64 angle = GetWorldAngle();
    for (const CFixedVector3& point : local)
        points.push_back(OffsetAbout(m_Position, point, angle));
    return true;
}

// Position and direction are written only on success. The direction is the spline's own plus the
// object's world angle, reduced to one turn.
bool CBaseObject::GetSplineStartWorld(const char* name, CFixedVector3& position, int64& direction) const
{
    CFixedVector3 local;
    int64 localDirection = 0;
    if (!m_VariationRecord || !m_VariationRecord->GetSplineStart(name, local, localDirection))
        return false;
    const int64 angle = GetWorldAngle();
    position = OffsetAbout(m_Position, local, angle);
    direction = NormaliseAngle(FixedWrapAdd(angle, localDirection));
    return true;
}

bool CBaseObject::GetSplineEndWorld(const char* name, CFixedVector3& position, int64& direction) const
{
    CFixedVector3 local;
    int64 localDirection = 0;
    if (!m_VariationRecord || !m_VariationRecord->GetSplineEnd(name, local, localDirection))
        return false;
    const int64 angle = GetWorldAngle();
    position = OffsetAbout(m_Position, local, angle);
    direction = NormaliseAngle(FixedWrapAdd(angle, localDirection));
    return true;
}

int32 CBaseObject::CountDummies(const char* base, int32 sub) const
{
    return m_VariationRecord ? m_VariationRecord->CountDummies(base, sub) : 0;
}

bool CBaseObject::HasDummy(const char* base, int32 index, int32 sub) const
{
    CFixedVector3 position;
    int64 direction = 0;
    return m_VariationRecord && m_VariationRecord->GetDummy(FormatDummyName(base, index, sub), position, direction);
}

// Indices start at 0 and have to run without gaps. Returns -1 if there is no dummy at all; of
// equally near ones the lowest index wins. Distance is measured on the ground.
int32 CBaseObject::FindNearestDummy(const CFixedVector3& position, const char* base, int32 sub) const
{
    int32 nearest = -1;
    int64 best = 0;
    for (int32 index = 0; HasDummy(base, index, sub); ++index) {
        CFixedVector3 world;
        int64 direction = 0;
        if (!GetDummyWorldPosition(FormatDummyName(base, index, sub), world, direction))
            break;
        const int64 dx = world.m_x - position.m_x;
        const int64 dz = world.m_z - position.m_z;
        const int64 distance = FixedSqrt64((dx * dx + dz * dz) >> 12);
        if (nearest < 0 || distance < best) {
            nearest = index;
            best = distance;
        }
    }
    return nearest;
}

// Picks among the harbour dummies that currently have a free disc of radius 1.0 on the ship layer.
// If none is free, the object's own position is returned, so callers cannot tell that case by the
// result alone.
CFixedVector3 CBaseObject::GetRandomHarbourPosition(int32 random) const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    std::vector<CFixedVector3> passable;
    for (int32 index = 0; index < kHarbourRandomDummyCount; ++index) {
        CFixedVector3 world;
        int64 direction = 0;
        if (!GetDummyWorldPosition(FormatDummyName(kHarbourRandomDummy, index, -1), world, direction))
            break;
        if (manager && manager->GetPathplanner().IsDiscFree(CFixedVector2(world.m_x, world.m_z), 4096, kShipLayer))
            passable.push_back(world);
    }
    if (passable.empty())
        return m_Position;
    // The cast keeps the index in range for a negative number: -1 becomes 4294967295, which with 4
    // free points gives index 3.
    return passable[static_cast<uint32>(random) % passable.size()];
}

// Falls back to the object's own position when the approaching object is unknown or no dummy is
// free.
CFixedVector3 CBaseObject::GetApproachPosition(int32 approachingHID) const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    const CBaseObject* approaching = manager ? manager->FindObject(approachingHID) : nullptr;
    if (!approaching)
        return m_Position;
    // The nearest free harbour dummy; the first of equal distances.
    CFixedVector3 best = m_Position;
    // A negative value means that no candidate has been found yet; a real distance is 0 or more.
    int64 bestDistance = -1;
    for (int32 index = 0; index < kHarbourRandomDummyCount; ++index) {
        CFixedVector3 world;
        int64 direction = 0;
        if (!GetDummyWorldPosition(FormatDummyName(kHarbourRandomDummy, index, -1), world, direction))
            break;
        // A blocked dummy is skipped, while a missing one ends the loop. The manager needs no test
        // here, since the approaching object could only be found through it.
        if (!manager->GetPathplanner().IsDiscFree(CFixedVector2(world.m_x, world.m_z), 4096, kShipLayer))
            continue;
        const CFixedVector2 from(approaching->m_Position.m_x, approaching->m_Position.m_z);
        const int64 distance = CFixedVector2::Distance(CFixedVector2(world.m_x, world.m_z), from);
        if (bestDistance < 0 || distance < bestDistance) {
            best = world;
            bestDistance = distance;
        }
    }
    return best;
}

// Creates the asset's lumber object with this object's player, variation, place, direction and
// scale. This object is left as it is. Returns null for objects without a nature property or
// without a lumber GUID.
CBaseObject* CBaseObject::SpawnLumberObject()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    const CPropertyDataNature* nature = m_StaticData ? m_StaticData->GetNature() : nullptr;
    if (!manager || !m_Properties[PROPERTYTYPE_NATURE] || !nature || nature->GetLumberObject() == 0)
        return nullptr;
    CBaseObject* lumber =
        manager->CreateObject(m_PlayerID, nature->GetLumberObject(), m_Variation, &m_Position, m_Direction, 0);
    if (lumber)
        lumber->SetMeshScale(GetScale());
    return lumber;
}

// Redirects to this object what was stored under another HID: integer values, group membership,
// snap partner and native slots. The island is found through this object's position, so it has to
// stand in its place already.
void CBaseObject::ReplaceHIDLinks(int32 oldHID)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || oldHID == m_ID)
        return;
    manager->MoveIntValues(oldHID, m_ID);
    manager->ReplaceInObjectGroups(oldHID, m_ID);
    // A partner of 0 means there is none, and no pair is set then.
    if (const int32 partner = manager->GetSnapPartner(oldHID))
        manager->SetSnapPartners(m_ID, partner);
    // A native building or gate that changes hands keeps its slot, so the
    // building still finds its gate.
    if (CIslandRecord* island = manager->GetIsland(GetIslandID(), false))
        for (CNativeSlot& slot : island->NativeSlots) {
            if (slot.m_BuildingID == oldHID)
                slot.m_BuildingID = m_ID;
            if (slot.m_GateID == oldHID)
                slot.m_GateID = m_ID;
        }
}
