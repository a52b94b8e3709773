#include "Components2/GOP/BaseObject.h"

#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"

namespace {

constexpr int32 kGridRadiusAfterReset = 8;

} // namespace

CBaseObject::CBaseObject()
{
    ResetProperties();
}

CBaseObject::~CBaseObject() = default;

int32 CBaseObject::GetMemorySize() const
{
    return static_cast<int32>(sizeof(CBaseObject));
}

CObjectProperty* CBaseObject::CreateProperty(int32 groupId)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || !manager->GetPoolManager())
        return nullptr;
    return manager->GetPoolManager()->CreatePropertyForGroup(groupId);
}

void CBaseObject::ResetProperties()
{
    for (CObjectProperty*& slot : m_Properties)
        slot = nullptr;
    m_StaticData = nullptr;
    ResetGridPosition();
    SetGridRadius(kGridRadiusAfterReset);
}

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
    m_Position = position;

    CGOPManager* manager = CGOPManager::GetInstance();
    if (manager) {
        if (m_ID == 0)
            m_ID = manager->NewObjectID();
        else if (loading && !keepHID)
            m_ID = manager->RegisterLoadedHID(m_ID);
        if (CBaseObjectManager* registry = manager->GetRegistry(GetRegistryIndex())) {
            // TODO: the grid radius follows the variation record once variations exist.
            SetTile(static_cast<int32>(m_Position.m_x >> 12), static_cast<int32>(m_Position.m_z >> 12));
            m_RegisteredIndex = registry->GetIndex();
            registry->InsertIntoGrid(this);
            registry->AddObject(this);
        }
    }
    CreateProperties();
    return m_ID;
}

void CBaseObject::CreateProperties()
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
        const int32 typeId = property->GetTypeID();
        if (typeId < 0 || typeId >= PROPERTYTYPE_SLOT_COUNT || m_Properties[typeId]) {
            // A slot holds one property; a stray one goes straight back.
            manager->GetPoolManager()->FreeProperty(property);
            continue;
        }
        // TODO: properties get Init and Notify once the property base has them.
        m_Properties[typeId] = property;
    }
}

void CBaseObject::Release()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CGOPMemPoolManager* pools = manager ? manager->GetPoolManager() : nullptr;
    for (CObjectProperty*& slot : m_Properties) {
        if (slot && pools)
            pools->FreeProperty(slot);
        slot = nullptr;
    }
    if (CBaseObjectManager* registry = GetRegistry())
        registry->RemoveFromGrid(this);
    if (manager)
        manager->RemoveSnapPartners(m_ID);
}

void CBaseObject::Remove()
{
    Release();
}

bool CBaseObject::Serialize(CInOut& ar, bool savegame, CIslandRecord* island)
{
    // TODO: island-local positions of island files and the properties' own
    // elements follow with the island records and the property classes.
    constexpr int64 kQuarterTurn = 90 * 4096;
    if (!ar.IsReading()) {
        ar.SerializeInt("m_ID", m_ID);
        ar.SerializeInt("m_GUID", m_GUID);
        if (m_Variation != 0)
            ar.SerializeInt("m_Variation", m_Variation);
        ar.SerializePosition("m_Position", m_Position);
        ar.SerializeInt("m_PlayerID", m_PlayerID);
        if (savegame && !IsEngineObject()) {
            int32 islandId = GetIslandID();
            ar.SerializeInt("islandID", islandId);
        }
        ar.SerializeInt64("m_Orientation", m_Direction);
        return true;
    }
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
    if (savegame)
        ar.SerializeInt("islandID", islandId, CInOut::OPTIONAL);
    if (ar.HasElement("m_Direction")) {
        ar.SerializeInt64("m_Direction", direction, CInOut::OPTIONAL);
        direction += kQuarterTurn;
    } else {
        ar.SerializeInt64("m_Orientation", direction, CInOut::OPTIONAL);
    }
    if (variation < 0 || variation >= GetVariationCount(guid))
        variation = 0;
    m_ID = id;
    if (!savegame && island == nullptr)
        islandId = 0;
    if (islandId == 0 && CGOPManager::GetInstance())
        islandId = CGOPManager::GetInstance()->GetIslandIDAtPosition(position);
    Initialise(player, guid, variation, position, direction, islandId, true, savegame);
    return true;
}

void CBaseObject::Update()
{
    // TODO: the sorted update list of properties; no engine property ticks yet.
}

int32 CBaseObject::GetRegistryIndex() const
{
    const CPropertyDataObject* object = m_StaticData ? m_StaticData->GetObject() : nullptr;
    return object ? object->GetObjectType() : 0;
}

void CBaseObject::RequestRemoval()
{
    if (CGOPManager* manager = CGOPManager::GetInstance())
        manager->AddNextGametickMessage({CGOPManager::kRemoveObjectMessage, 1, m_ID});
}

bool CBaseObject::IsRemovable(bool /*report*/) const
{
    return true;
}

int32 CBaseObject::GetIslandID() const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetIslandIDAtPosition(m_Position) : 0;
}

void CBaseObject::RefreshAssetData()
{
    // TODO: the variation record and the properties' re-creation follow the data.
    m_StaticData = GetAssetByGUID(m_GUID);
}

CBaseObjectManager* CBaseObject::GetRegistry() const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return nullptr;
    return manager->GetRegistry(m_RegisteredIndex >= 0 ? m_RegisteredIndex : GetRegistryIndex());
}

void CBaseObject::SetPosition(const CFixedVector3& position)
{
    if (position.m_x == m_Position.m_x && position.m_z == m_Position.m_z && position.m_y == m_Position.m_y)
        return;
    const int32 tileX = static_cast<int32>(position.m_x >> 12);
    const int32 tileY = static_cast<int32>(position.m_z >> 12);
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
    // TODO: terrain height rule, mesh and blocking footprint updates.
}

bool CBaseObject::ContainsPoint(const CFixedVector3& position) const
{
    // TODO: the blocking footprint test once blocking shapes exist.
    if (m_Properties[PROPERTYTYPE_BLOCKING])
        return (position.m_x >> 12) == (m_Position.m_x >> 12) && (position.m_z >> 12) == (m_Position.m_z >> 12);
    if (m_Properties[PROPERTYTYPE_NATURE] && m_StaticData && m_StaticData->GetNature())
        return GetDistanceTo(position) < m_StaticData->GetNature()->GetBlockingRadius();
    return false;
}

int64 CBaseObject::GetDistanceTo(const CFixedVector3& position) const
{
    const int64 dx = position.m_x - m_Position.m_x;
    const int64 dz = position.m_z - m_Position.m_z;
    return FixedSqrt64((dx * dx + dz * dz) >> 12);
}
