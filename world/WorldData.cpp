/*
 * Fills a map description from a plain XML file or a container entry, stores it again, and edits
 * its islands and areas. The loads clear the old content, set up a base path and reach the virtual
 * Serialize; the saves go through Write and WriteMembers. Reading accepts older spellings and
 * missing parts, while writing has one fixed element order. Islands live in a map by id, and both
 * SetIsland and a read copy that id into the island. The per-object methods look the island up
 * with GetIsland and forward to it only when there is one.
 */
#include "world/WorldData.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/ResourceFileIO.h"

namespace {

constexpr int32 kOptional = CInOut::OPTIONAL;
constexpr uint32 kReadMode = 0x8003;
constexpr uint32 kWriteMode = 0x4002;
const WCHAR* const kInfoEntry = u"MapInfo.xml";

// The current name, else the older one when only that is there.
const char* ReadKey(CInOut& ar, const char* key, const char* olderKey)
{
    // With both names present the current one wins; with neither it is returned too, and the
    // optional read then finds nothing. A document holding just "m_Width" is read by that name.
    return !ar.HasElement(key) && ar.HasElement(olderKey) ? olderKey : key;
}

// One island entry of the "Islands" map: the placement, or an empty slot.
struct SIslandSlot {
    std::unique_ptr<CWorldIslandData> m_Island;
    bool Serialize(CInOut& ar) { return SerializeOptionalIslandData(ar, m_Island); }
};

// The islands map through its slots; the placements move out and back.
bool SerializeIslands(CInOut& ar, CWorldData::IslandMap& islands, int32 optional)
{
    // The pointers are lent to slots that know the stored form, so the islands map holds only
    // nulls during the call. They must move back whatever the result, when writing too, or the
    // world would lose its islands.
    std::map<int32, SIslandSlot> slots;
    for (auto& [id, island] : islands)
        slots[id].m_Island = std::move(island);
    const bool result = ar.SerializeMapMember("Islands", slots, optional);
    islands.clear();
    for (auto& [id, slot] : slots)
        islands[id] = std::move(slot.m_Island);
    return result;
}

} // namespace

bool CWorldGameData::Serialize(CInOut& ar)
{
    return SerializePlayerInfos(ar, "PlayerInfos", m_PlayerInfos, ar.IsReading() ? kOptional : 0);
}

CWorldData::~CWorldData()
{
    // A virtual call in a destructor runs this class's own version, not an override in a derived
    // class.
    Clear();
}

void CWorldData::Clear()
{
    m_Width = 0;
    m_Height = 0;
    for (auto& entry : m_Islands)
        entry.second.reset();
    m_Islands.clear();
    for (std::unique_ptr<CWorldArea>& area : m_Areas)
        area.reset();
    m_Areas.clear();
}

void CWorldData::WriteMembers(CInOut& ar)
{
    ar.SerializeInt("Width", m_Width);
    ar.SerializeInt("Height", m_Height);
    SerializeAreaList(ar, "Areas", m_Areas);
    ar.BeginElement("WorldLightProfiles");
    ar.SerializeString("North", m_NorthLightProfile);
    ar.SerializeString("South", m_SouthLightProfile);
    ar.EndElement("WorldLightProfiles");
    SerializeIslands(ar, m_Islands, 0);
    ar.BeginElement("GameData");
    m_GameData.Serialize(ar);
    ar.EndElement("GameData");
}

bool CWorldData::Write(CInOut& ar)
{
    if (!ar.BeginElement("WorldConfig"))
        return false;
    WriteMembers(ar);
    ar.EndElement("WorldConfig");
    return true;
}

bool CWorldData::Serialize(CInOut& ar, int32 flags)
{
    (void)flags;
    if (!ar.IsReading()) {
        // The result of Write is dropped here; Save and SaveToContainer call Write themselves and
        // do see it.
        Write(ar);
        return true;
    }
    // Older documents hold the members at the top level.
    const bool entered = ar.BeginElement("WorldConfig");
    ar.SerializeInt(ReadKey(ar, "Width", "m_Width"), m_Width, kOptional);
    ar.SerializeInt(ReadKey(ar, "Height", "m_Height"), m_Height, kOptional);
    // A failing list, map or table stops only itself; what it read stays.
    SerializeAreaList(ar, "Areas", m_Areas, kOptional);
    if (ar.BeginElement("WorldLightProfiles")) {
        ar.SerializeString("North", m_NorthLightProfile, kOptional);
        ar.SerializeString("South", m_SouthLightProfile, kOptional);
        ar.EndElement("WorldLightProfiles");
    }
    if (ar.HasElement("Islands")) {
        SerializeIslands(ar, m_Islands, kOptional);
        // The document's key decides the id, so it is copied into each island; empty slots are
        // passed over.
        for (auto& [id, island] : m_Islands)
            if (island)
                island->m_IslandID = id;
    }
    if (ar.BeginElement("GameData")) {
        m_GameData.Serialize(ar);
        ar.EndElement("GameData");
    }
    if (entered)
        ar.EndElement("WorldConfig");
    return true;
}

bool CWorldData::LoadFrom(CEngineFile& file, bool opened, int32 flags)
{
    if (!opened)
        return false;
    CInOut ar;
    if (!ar.Open(&file, true, true, false) || !HasDocument(ar))
        return false;
    return Serialize(ar, flags);
}

bool CWorldData::Load(const CZQStringW& path, int32 flags)
{
    // Comes before the open, so a failed load leaves no size, islands or areas from the earlier
    // world.
    Clear();
    // A named local, so it exists until the whole read is over; a temporary would be gone after
    // this statement.
    const CIslandFileBase base{CZQString(path)};
    CEngineFile file;
    return LoadFrom(file, file.Open(path.GetString(), kReadMode), flags);
}

bool CWorldData::LoadA(const CZQString& path, int32 flags)
{
    Clear();
    const CIslandFileBase base{path};
    CEngineFile file;
    return LoadFrom(file, file.OpenA(path.GetString(), kReadMode), flags);
}

bool CWorldData::LoadFromContainer(const CZQStringW& container, const CZQStringW& entry, int32 flags)
{
    Clear();
    CZQStringW member = container;
    member += u"|";
    member += entry;
    const CIslandFileBase base{CZQString(member)};
    // The info record is read only after the world succeeded, so a failed world read leaves
    // m_WorldInfo as it was.
    if (!ReadContainerDocument(container, entry, [&](CInOut& ar) { return Serialize(ar, flags); }))
        return false;
    // A map without its info record still loads.
    m_WorldInfo.LoadFromContainer(container, kInfoEntry);
    return true;
}

bool CWorldData::Save(const CZQStringW& path)
{
    CEngineFile file;
    if (!file.Open(path.GetString(), kWriteMode))
        return false;
    bool written = false;
    {
        CInOut ar;
        // Write is tried only on a bound archive, and the block ends the archive before the file
        // is closed.
        written = ar.Open(&file, false, true, false) && Write(ar);
    }
    // Close reports a short write; the old file then stays.
    const bool stored = file.Close();
    return written && stored;
}

bool CWorldData::SaveToContainer(const CZQStringW& container, const CZQStringW& entry)
{
    if (!m_WorldInfo.SaveToContainer(container, kInfoEntry))
        return false;
    return WriteContainerDocument(container, entry, [&](CInOut& ar) { return Write(ar); });
}

void CWorldData::SetIsland(int32 id, std::unique_ptr<CWorldIslandData> island)
{
    if (!island)
        return;
    // Set before the move, after which the parameter is null.
    island->m_IslandID = id;
    m_Islands[id] = std::move(island);
}

void CWorldData::RemoveIsland(int32 id)
{
    auto found = m_Islands.find(id);
    if (found == m_Islands.end())
        return;
    found->second.reset();
    m_Islands.erase(found);
}

CWorldIslandData* CWorldData::GetIsland(int32 id) const
{
    // Null means either no entry or an empty slot; the map keeps ownership of what is returned.
    auto found = m_Islands.find(id);
    return found != m_Islands.end() ? found->second.get() : nullptr;
}

int32 CWorldData::NewIslandID() const
{
    // Count entries cannot fill all of 1 to count + 1, so one of these ids is free. Ids 1, 2, 4
    // give 3; ids 1, 2, 3 give 4; ids 5, 7 give 1.
    const int32 count = static_cast<int32>(m_Islands.size());
    for (int32 id = 1; id <= count; ++id)
        if (m_Islands.find(id) == m_Islands.end())
            return id;
    return count + 1;
}

const CIslandObject* CWorldData::GetIslandObject(int32 islandID, int32 key) const
{
    const CWorldIslandData* island = GetIsland(islandID);
    return island ? island->FindObject(key) : nullptr;
}

const CZQString* CWorldData::GetIslandObjectName(int32 islandID, int32 key) const
{
    const CWorldIslandData* island = GetIsland(islandID);
    return island ? island->FindObjectName(key) : nullptr;
}

CIntValueMap* CWorldData::GetIslandObjectConfig(int32 islandID, int32 key) const
{
    CWorldIslandData* island = GetIsland(islandID);
    return island ? island->FindObjectConfig(key) : nullptr;
}

void CWorldData::SetIslandObjectConfig(int32 islandID, int32 key, const CIntValueMap& config)
{
    if (CWorldIslandData* island = GetIsland(islandID))
        island->SetObjectConfig(key, config);
}

void CWorldData::RemoveIslandObjectConfig(int32 islandID, int32 key)
{
    if (CWorldIslandData* island = GetIsland(islandID))
        island->RemoveObjectConfig(key);
}

int32 CWorldData::GetIslandNativeSlotConfig(int32 islandID, int32 slot) const
{
    const CWorldIslandData* island = GetIsland(islandID);
    return island ? island->GetNativeSlotConfig(slot) : 0;
}

void CWorldData::SetIslandNativeSlotConfig(int32 islandID, int32 slot, int32 value)
{
    if (CWorldIslandData* island = GetIsland(islandID))
        island->SetNativeSlotConfig(slot, value);
}

void CWorldData::RemoveIslandNativeSlotConfig(int32 islandID, int32 slot)
{
    if (CWorldIslandData* island = GetIsland(islandID))
        island->RemoveNativeSlotConfig(slot);
}

int32 CWorldData::AddArea(std::unique_ptr<CWorldArea> area)
{
    // A null area is appended as an empty slot. The returned index holds until an insert or
    // removal at or before it.
    m_Areas.push_back(std::move(area));
    return static_cast<int32>(m_Areas.size()) - 1;
}

void CWorldData::InsertArea(int32 index, std::unique_ptr<CWorldArea> area)
{
    // With three areas, 0 to 3 are accepted and 3 appends.
    if (index < 0 || index > static_cast<int32>(m_Areas.size()))
        return;
    m_Areas.insert(m_Areas.begin() + index, std::move(area));
}

void CWorldData::RemoveArea(int32 index)
{
    // The upper bound is exclusive here: with three areas 2 is the last valid index. Later areas
    // move down by one.
    if (index < 0 || index >= static_cast<int32>(m_Areas.size()))
        return;
    m_Areas.erase(m_Areas.begin() + index);
}
