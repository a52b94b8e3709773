/*
 * Keeps the world objects of one registry under their HIDs, ticks them, answers tile queries from
 * a grid and reads and writes them as XML elements or one binary block. AddObject fills the HID
 * map and the ordered object list together, and the manager is told of each listing and unlisting
 * so that its own lookup can follow. While Tick walks the objects, additions, tick requests and
 * the return of memory are queued, and its last part works the queues off. Each object has one
 * place: listed, waiting to be added, parked, or removed and waiting to be freed. ReleaseAll
 * empties these places in an order that keeps an object from being freed twice.
 */
#include "Components2/GOP/BaseObjectManager.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BinaryObjectRecord.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsObject.h"
#include "engine/services/Logger.h"
#include "engine/base/ByteStream.h"
#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"

#include <cstring>

#include <algorithm>

namespace {

constexpr int32 kCellTiles = 8;

// Lists are closed up once they hold this many holes and the holes are half of them.
constexpr size_t kMinHolesToCompact = 64;

// Both conditions must hold: 64 holes in 128 entries are closed up, 64 in 129 are not (128 < 129),
// and 63 holes never are. The lower bound keeps short lists from being rewritten over and over.
bool WorthCompacting(size_t holes, size_t size)
{
    return holes >= kMinHolesToCompact && holes * 2 >= size;
}

} // namespace

CBaseObjectManager::CBaseObjectManager(CGOPManager* manager, int32 index, const char* name)
    : m_Manager(manager), m_Index(index), m_Name(name)
{
}

CBaseObjectManager::~CBaseObjectManager()
{
    // The members' own destructors would drop the pointers without calling Remove or giving the
    // memory back to the pools.
    ReleaseAll();
}

bool CBaseObjectManager::Init(const RECT& world)
{
    return m_Grid.Init(world, kCellTiles, kCellTiles);
}

// The object must carry its final HID, since the map and the list are keyed by m_ID. During a walk
// it is only queued: it is in neither container until Tick ends, and only FindPending sees it.
// Adding the same object again changes nothing.
void CBaseObjectManager::AddObject(CBaseObject* object)
{
    if (!object)
        return;
    if (m_Updating) {
        m_PendingAdd.push_back(object);
        ReportLookupState();
        return;
    }
    auto inserted = m_Objects.emplace(object->m_ID, object);
    if (!inserted.second) {
        if (inserted.first->second == object)
            return;
        // A HID held by a removed entry of this walk is taken over.
        if (inserted.first->second)
            UnindexObject(object->m_ID);
        inserted.first->second = object;
    }
    IndexObject(object->m_ID, object);
}

void CBaseObjectManager::IndexObject(int32 hid, CBaseObject* object)
{
    m_ObjectList.Append(hid, object);
    if (m_Manager)
        m_Manager->OnObjectListed(m_Index, hid, object);
}

// The manager hears of it only when the HID really was listed, so a second call for the same HID
// has no effect.
void CBaseObjectManager::UnindexObject(int32 hid)
{
    if (m_ObjectList.Remove(hid) && m_Manager)
        m_Manager->OnObjectUnlisted(m_Index, hid);
}

// The last value is true only while a walk has queued additions, which is when FindPending can
// know an object that the object list does not.
void CBaseObjectManager::ReportLookupState()
{
    if (m_Manager)
        m_Manager->SetRegistryLookupState(m_Index, AnswersLookups(), m_Updating && !m_PendingAdd.empty());
}

void CBaseObjectManager::SetSwitchedOff(bool off)
{
    m_SwitchedOff = off;
    ReportLookupState();
}

// m_Ticked maps a HID to its position in m_TickList and so keeps out duplicates. Requests made
// during a walk are not in that map yet, hence the separate search through the queue. Tick sends
// them through here again afterwards, so NeedsUpdate is asked a second time and an object that no
// longer needs ticks drops out.
void CBaseObjectManager::AddToTickList(CBaseObject* object)
{
    if (!object || !m_UseTickList || !object->NeedsUpdate())
        return;
    if (m_Ticked.Contains(object->m_ID))
        return;
    if (m_Updating) {
        if (std::find(m_PendingTick.begin(), m_PendingTick.end(), object) == m_PendingTick.end())
            m_PendingTick.push_back(object);
        return;
    }
    m_Ticked.Set(object->m_ID, static_cast<int32>(m_TickList.size()));
    m_TickList.push_back(STickEntry {object->m_ID, true});
}

// The entry becomes a hole instead of being erased, so the positions held in m_Ticked and the
// index of a running walk stay valid.
void CBaseObjectManager::EraseFromTickList(int32 hid)
{
    const int32* position = m_Ticked.Find(hid);
    if (!position)
        return;
    m_TickList[*position].m_Live = false;
    ++m_TickHoles;
    m_Ticked.Erase(hid);
    // The tick walk goes by index: its list closes up when the walk is over.
    if (!m_Updating && WorthCompacting(m_TickHoles, m_TickList.size()))
        CompactTickList();
}

// Moves the live entries forward in place, which works because the write position never passes the
// read position. The map must follow each move: with A, a hole and C, C goes from position 2 to 1
// and m_Ticked has to say 1, or a later erase would mark the wrong entry.
void CBaseObjectManager::CompactTickList()
{
    size_t kept = 0;
    for (const STickEntry& entry : m_TickList) {
        if (!entry.m_Live)
            continue;
        *m_Ticked.Find(entry.m_Hid) = static_cast<int32>(kept);
        m_TickList[kept++] = entry;
    }
    m_TickList.resize(kept);
    m_TickHoles = 0;
}

// Takes the object out of lookup and grid without calling Remove or freeing it. A tick entry stays
// behind, but Tick finds no listed object for its HID and passes over it, so ticking resumes by
// itself after UnparkObject. Until then RemoveObject does not reach the parked object.
bool CBaseObjectManager::ParkObject(int32 hid)
{
    auto found = m_Objects.find(hid);
    if (found == m_Objects.end() || !found->second)
        return false;
    CBaseObject* object = found->second;
    m_Objects.erase(found);
    UnindexObject(hid);
    RemoveFromGrid(object);
    m_Parked[hid] = object;
    return true;
}

// During a walk the listing waits in AddObject's queue until Tick ends, while the grid entry is
// made at once.
bool CBaseObjectManager::UnparkObject(int32 hid)
{
    auto found = m_Parked.find(hid);
    if (found == m_Parked.end())
        return false;
    CBaseObject* object = found->second;
    m_Parked.erase(found);
    AddObject(object);
    InsertIntoGrid(object);
    return true;
}

void CBaseObjectManager::ChangeHID(int32 oldHid, int32 newHid)
{
    auto found = m_Objects.find(oldHid);
    if (found == m_Objects.end() || !found->second)
        return;
    CBaseObject* object = found->second;
    m_Objects.erase(found);
    m_Objects[newHid] = object;
    // The object keeps its place in the registration list under its new HID.
    m_ObjectList.Rekey(oldHid, newHid);
    if (m_Manager) {
        m_Manager->OnObjectUnlisted(m_Index, oldHid);
        m_Manager->OnObjectListed(m_Index, newHid, object);
    }
    // AddToTickList files the object under object->m_ID, so the object must already carry newHid
    // here. With the old HID still in it, the new entry would name a HID that Tick no longer finds
    // in the list. The object moves to the end of the tick order, unlike its place in the
    // registration list.
    EraseFromTickList(oldHid);
    AddToTickList(object);
}

void CBaseObjectManager::NotifyWorldStart(bool flag)
{
    // A copy: a start hook may register or remove objects.
    const std::vector<CBaseObject*> objects = m_ObjectList.ToVector();
    for (CBaseObject* object : objects) {
        object->NotifyWorldStart(flag);
        // Comes after the start hook, so the need for ticks is judged by the state the hook left.
        if (m_UseTickList)
            object->RegisterForUpdate();
    }
}

// The two totals are plain container sizes: removed objects still count in the first until their
// walk ends, and holes count in the second until the list is closed up. The lines per type cover
// only properties in update lists. If three objects each list one property of a type, that type
// gets one line ending in " : 3", with the name taken from the first one met.
void CBaseObjectManager::GetStatistics(std::vector<std::string>& lines) const
{
    lines.push_back("ObjectCount: " + std::to_string(m_Objects.size()));
    lines.push_back("GameTickObjectCount: " + std::to_string(m_TickList.size()));
    int32 counts[PROPERTYTYPE_SLOT_COUNT] = {};
    std::string names[PROPERTYTYPE_SLOT_COUNT];
    for (const auto& entry : m_Objects) {
        const std::vector<CObjectProperty*>* list = entry.second ? entry.second->GetUpdateList() : nullptr;
        if (!list)
            continue;
        for (const CObjectProperty* property : *list) {
            const int32 type = property ? property->GetTypeID() : -1;
            if (type < 0 || type >= PROPERTYTYPE_SLOT_COUNT)
                continue;
            if (counts[type]++ == 0)
                property->GetName(names[type]);
        }
    }
    for (int32 type = 0; type < PROPERTYTYPE_SLOT_COUNT; ++type)
        if (counts[type] > 0)
            lines.push_back(names[type] + " : " + std::to_string(counts[type]));
}

CBaseObject* CBaseObjectManager::FindPending(int32 hid) const
{
    for (CBaseObject* waiting : m_PendingAdd)
        if (waiting->m_ID == hid)
            return waiting;
    return nullptr;
}

// The memory belongs to the pools, so it is never deleted directly; without a manager or pool
// manager nothing is given back here.
void CBaseObjectManager::FreeObject(CBaseObject* object)
{
    CGOPMemPoolManager* pools = m_Manager ? m_Manager->GetPoolManager() : nullptr;
    if (pools)
        pools->FreeObject(object);
}

// Remove runs while the object is still listed, and the memory goes back last. Answers false when
// the HID is neither listed nor waiting, which includes a HID already removed in the current walk.
bool CBaseObjectManager::RemoveObject(int32 hid)
{
    auto found = m_Objects.find(hid);
    if (found == m_Objects.end() || !found->second) {
        // An object still waiting to be added is dropped from the queue.
        auto waiting = std::find_if(m_PendingAdd.begin(), m_PendingAdd.end(),
                                    [hid](CBaseObject* object) { return object->m_ID == hid; });
        if (waiting == m_PendingAdd.end())
            return false;
        CBaseObject* object = *waiting;
        m_PendingAdd.erase(waiting);
        ReportLookupState();
        object->Remove();
        // Otherwise Tick would still give the dropped object an entry in the tick list.
        m_PendingTick.erase(std::remove(m_PendingTick.begin(), m_PendingTick.end(), object), m_PendingTick.end());
        m_PendingFree.push_back(object);
        return true;
    }
    CBaseObject* object = found->second;
    object->Remove();
    UnindexObject(hid);
    if (m_Updating) {
        // The walk may still stand inside this object: its memory goes back after the walk.
        found->second = nullptr;
        // Only the pointer is cleared: erasing the map entry here could invalidate the iterator of
        // the walk in Tick, which skips null entries. The queued HID lets Tick erase the entry
        // later.
        m_PendingRemove.push_back(hid);
        m_PendingFree.push_back(object);
        m_PendingTick.erase(std::remove(m_PendingTick.begin(), m_PendingTick.end(), object), m_PendingTick.end());
        return true;
    }
    m_Objects.erase(found);
    EraseFromTickList(hid);
    FreeObject(object);
    return true;
}

// Collects listed, waiting and parked objects into one local list and empties the containers
// before the first Remove runs, so nothing a release hook does can change the list being walked.
void CBaseObjectManager::ReleaseAll()
{
    // Objects released here must not find their neighbours any more.
    m_Clearing = true;
    std::vector<CBaseObject*> objects = m_ObjectList.ToVector();
    std::vector<int32> listed;
    if (m_Manager)
        m_ObjectList.ForEachFound([&listed](int32 hid) { listed.push_back(hid); });
    m_ObjectList.Clear();
    // Told once the list is empty, so a HID another registry lists too passes to it.
    for (int32 hid : listed)
        m_Manager->OnObjectUnlisted(m_Index, hid);
    objects.insert(objects.end(), m_PendingAdd.begin(), m_PendingAdd.end());
    m_PendingAdd.clear();
    ReportLookupState();
    for (auto& entry : m_Parked)
        objects.push_back(entry.second);
    m_Parked.clear();
    m_PendingTick.clear();
    // Emptied before any object goes back to its pool: an object whose release
    // could not reach this registry would otherwise stay listed after it died.
    m_Grid.RemoveAll();
    // These objects have had their Remove call in RemoveObject and left the list or the queue
    // there, so they are only freed and cannot turn up in the loop below as well.
    for (CBaseObject* object : m_PendingFree)
        FreeObject(object);
    m_PendingFree.clear();
    for (CBaseObject* object : objects) {
        object->Remove();
        FreeObject(object);
    }
    m_Objects.clear();
    m_TickList.clear();
    m_Ticked.Clear();
    m_TickHoles = 0;
    m_PendingRemove.clear();
    m_Clearing = false;
    ReportLookupState();
}

// Walks the objects with m_Updating set, then works off what was queued: additions, tick requests,
// memory, and last the emptied map entries. An object added during a walk therefore gets its first
// update in the next one at the earliest.
void CBaseObjectManager::Tick()
{
    m_Updating = true;
    if (m_UseTickList) {
        // Indices, not iterators: objects may be added to the tick list meanwhile.
        for (size_t i = 0; i < m_TickList.size(); ++i) {
            if (!m_TickList[i].m_Live)
                continue;
            // Looked up by HID and not through a stored pointer: an object removed or parked
            // earlier in this walk is no longer listed, so the lookup gives null and its update is
            // skipped.
            if (CBaseObject* object = m_ObjectList.Find(m_TickList[i].m_Hid))
                object->Update();
        }
    } else {
        for (auto& entry : m_Objects)
            if (entry.second)
                entry.second->Update();
    }
    // Must be cleared before the queues are worked off, or AddObject and AddToTickList would only
    // queue the same objects again.
    m_Updating = false;
    std::vector<CBaseObject*> added;
    added.swap(m_PendingAdd);
    ReportLookupState();
    for (CBaseObject* object : added)
        AddObject(object);
    std::vector<CBaseObject*> ticked;
    ticked.swap(m_PendingTick);
    for (CBaseObject* object : ticked)
        AddToTickList(object);
    std::vector<CBaseObject*> freed;
    freed.swap(m_PendingFree);
    for (CBaseObject* object : freed)
        FreeObject(object);
    std::vector<int32> removed;
    removed.swap(m_PendingRemove);
    for (int32 hid : removed) {
        auto found = m_Objects.find(hid);
        // The null test protects a HID used again in the same walk. If HID 7 was removed and a new
        // object 7 was queued, AddObject above has already filled the entry, so it stays. The new
        // object also takes over the old tick entry, which holds only the HID.
        if (found != m_Objects.end() && !found->second) {
            m_Objects.erase(found);
            EraseFromTickList(hid);
        }
    }
    // Makes up for the compaction that EraseFromTickList puts off during a walk.
    if (WorthCompacting(m_TickHoles, m_TickList.size()))
        CompactTickList();
}

// The answer is a constant false and says nothing about how the refresh went.
bool CBaseObjectManager::RefreshAssetData()
{
    for (CBaseObject* object : m_ObjectList)
        object->RefreshAssetData();
    return false;
}

namespace {

// Objects that are not removable still go when their asset has a Walking, Army or Ship group, or
// an influence group with at least one radius type set. An object without asset data stays unless
// it is removable.
bool GoesWithItsPlayer(const CBaseObject* object)
{
    if (object->IsRemovable(false))
        return true;
    const CPropertyDataContainer* data = object->GetPropertyData();
    if (!data)
        return false;
    if (data->GetWalking() || data->GetArmy() || data->GetShip())
        return true;
    const CPropertyDataInfluence* influence = data->GetInfluence();
    return influence && influence->GetInfluenceRadiusTypes() != 0;
}

} // namespace

// Only requests the removal, which by CBaseObject's contract happens at the next game tick, so the
// loops do not take objects out of the lists they walk. Waiting objects are asked separately
// because they are not in the object list yet.
void CBaseObjectManager::RemovePlayerObjects(int32 player)
{
    for (CBaseObject* object : m_ObjectList)
        if (object->m_PlayerID == player && GoesWithItsPlayer(object))
            object->RequestRemoval();
    for (CBaseObject* object : m_PendingAdd)
        if (object->m_PlayerID == player && GoesWithItsPlayer(object))
            object->RequestRemoval();
}

// Counts what the node holds, not what will be created: an "Object" element counts even if
// ReadObjectElement later skips it.
int32 CBaseObjectManager::CountStoredObjects(CInOut& ar) const
{
    CXMLNode* node = ar.GetCurrentNode();
    if (!node)
        return 0;
    int32 count = 0;
    for (int32 i = 0; i < node->GetChildCount(); ++i) {
        CXMLNode* child = node->GetChildAt(i);
        const char* name = child ? child->GetNamePointer() : nullptr;
        if (!name)
            continue;
        if (std::strcmp(name, "Object") == 0) {
            ++count;
        } else if (std::strcmp(name, "BinaryObjects") == 0 && child->GetDataSize() > 4 && child->GetData()) {
            // The size check above ensures that the four count bytes exist. A block with room for
            // 10 record headers after its count adds 10, even if the count claims 1000.
            uint32 stored = 0;
            std::memcpy(&stored, child->GetData(), 4);
            // A damaged count never claims more records than the block can hold.
            const uint32 room = static_cast<uint32>(child->GetDataSize() - 4) / CBinaryObjectRecord::kHeaderSize;
            count += static_cast<int32>(std::min(stored, room));
        }
    }
    return count;
}

namespace {

// 90 degrees in 20.12 fixed point, that is 368640.
constexpr int64 kQuarterTurn = 90 * 4096;
constexpr int32 kFishgroundPosition = 3;

// Answers 0 when the balancing data are not there; the caller also tests for a GUID other than 0,
// so missing data never make an object a reef.
int32 ReefGUID()
{
    const CPropertyDataBalancing* balancing = g_pBalancing;
    const SBalancingSpecialGUIDs* special = balancing ? balancing->GetSpecialGUIDs() : nullptr;
    return special ? special->m_ReefGUID : 0;
}

// The marker's place in the island file: "m_Position" (zero when missing) and
// the direction, old data's "m_Direction" turned by a quarter.
void ReadMarkerPlace(CInOut& ar, CFixedVector3& position, int64& direction)
{
    position = CFixedVector3();
    ar.SerializePosition("m_Position", position, CInOut::OPTIONAL);
    direction = 0;
    // The sum is not wrapped: an old direction of 270 degrees (1105920) becomes 1474560, which is
    // 360 degrees and not 0.
    if (ar.HasElement("m_Direction")) {
        ar.SerializeInt64("m_Direction", direction, CInOut::OPTIONAL);
        direction += kQuarterTurn;
    } else {
        ar.SerializeInt64("m_Orientation", direction, CInOut::OPTIONAL);
    }
}

} // namespace

// Writing decides for each object between a binary record and an "Object" element. The block is
// written after the elements, so with A and C binary and B as an element, B stands before A and C
// in the file. Reading goes through the children in file order.
bool CBaseObjectManager::SerializeObjects(CInOut& ar, int32 mode, CIslandRecord* island)
{
    const bool savegame = (mode & SERIALIZE_SAVEGAME) != 0;
    if (!ar.IsReading()) {
        // The stream is this walk's own: each registry starts a fresh block.
        CByteStream block;
        // Holds the place of the record count, which is known only after the loop and is then
        // written over these four bytes.
        const int32 placeholder = 0;
        block.Write(&placeholder, 4);
        int32 records = 0;
        for (CBaseObject* object : m_ObjectList) {
            // Flock animals are spawned again by their spawners.
            if (object->GetProperty(PROPERTYTYPE_BOID))
                continue;
            // Version -1 sends the object to the element branch: outside savegames, or where
            // binary records are not allowed. A record that Write refuses takes the same branch,
            // so the object is still saved.
            const int32 version = m_AllowBinary && savegame ? CBinaryObjectRecord::GetBinaryVersion(*object) : -1;
            if (version >= 0 && CBinaryObjectRecord::Write(block, *object, version, savegame, island)) {
                ++records;
            } else {
                ar.BeginElement("Object");
                object->Serialize(ar, savegame, nullptr);
                ar.EndElement("Object");
            }
            if (m_Manager)
                m_Manager->StepLoadProgress(2000);
        }
        if (block.GetSize() > 4) {
            // Stored with the lowest byte first: 300 records give the bytes 44, 1, 0, 0. A block
            // that holds nothing but its count is not written at all.
            const uint32 count = static_cast<uint32>(records);
            const BYTE bytes[4] = {static_cast<BYTE>(count), static_cast<BYTE>(count >> 8),
                                   static_cast<BYTE>(count >> 16), static_cast<BYTE>(count >> 24)};
            std::memcpy(block.GetData(), bytes, 4);
            ar.WriteByteStream("BinaryObjects", block);
        }
        return true;
    }
    CXMLNode* node = ar.GetCurrentNode();
    if (!node || !m_Manager)
        return true;
    bool ok = true;
    for (int32 i = 0; i < node->GetChildCount(); ++i) {
        CXMLNode* child = node->GetChildAt(i);
        const char* name = child ? child->GetNamePointer() : nullptr;
        if (!name)
            continue;
        // A failed block does not stop the loop; the remaining children are still read, and the
        // failure is kept in m_ReadFailed and in the answer.
        if (std::strcmp(name, "BinaryObjects") == 0) {
            int32 read = 0;
            if (!CBinaryObjectRecord::ReadBlock(*m_Manager, child->GetData(), child->GetDataSize(), savegame, island,
                                                read))
                ok = false;
            continue;
        }
        if (std::strcmp(name, "Object") == 0) {
            // Entering and leaving stay outside ReadObjectElement, so each of its early returns
            // still brings the archive back to the parent node.
            ar.EnterNode(child);
            ReadObjectElement(ar, savegame, island);
            ar.LeaveNode();
            m_Manager->StepLoadProgress(100);
        }
    }
    if (!ok)
        m_ReadFailed = true;
    return ok;
}

// Expects the archive inside an "Object" element and a manager, which SerializeObjects has
// checked. An element whose GUID has no asset is skipped. In a savegame the rest become objects
// unless their HID is taken; in island data a marker asset can become a stored position, an object
// or both.
void CBaseObjectManager::ReadObjectElement(CInOut& ar, bool savegame, CIslandRecord* island)
{
    int32 guid = 0;
    ar.SerializeInt("m_GUID", guid, CInOut::OPTIONAL);
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    if (!asset)
        return;
    const bool engineWorld = m_Manager->IsEditorManager();
    if (savegame) {
        // A savegame keeps the HIDs of its file: a second object under an HID
        // in use would take the first one's place and leave it orphaned. A
        // damaged savegame keeps its first object of each HID.
        int32 fileHID = 0;
        ar.SerializeInt("m_ID", fileHID, CInOut::OPTIONAL);
        if (fileHID != 0 && m_Manager->FindObject(fileHID) != nullptr) {
            CLogger::GetInstance()->Printf("GOP", "Objects", "Load", "object %d is there twice; the second is skipped",
                                           fileHID);
            return;
        }
    }
    const CPropertyDataObjectPosition* marker = asset->GetObjectPosition();
    if (!marker || savegame) {
        if (!savegame && !engineWorld && guid == ReefGUID() && guid != 0) {
            // A reef of island data lives on only where the island configures it.
            int32 fileHID = 0;
            ar.SerializeInt("m_ID", fileHID, CInOut::OPTIONAL);
            if (!island || island->ObjectConfigs.count(fileHID) == 0)
                return;
            if (CBaseObject* object = m_Manager->CreateObjectForAsset(asset))
                object->Serialize(ar, false, island);
            CFixedVector3 position;
            ar.SerializePosition("m_Position", position, CInOut::OPTIONAL);
            // The place is filed even when no object could be created above.
            island->AddObjectPosition(kFishgroundPosition, position, 0);
            return;
        }
        if (CBaseObject* object = m_Manager->CreateObjectForAsset(asset))
            object->Serialize(ar, savegame, island);
        return;
    }
    // A marker whose CreateGameObject is false leaves only a position in the game world, while the
    // editor gets only the object. With the flag set, the game world gets both, provided there is
    // an island.
    if (engineWorld || marker->GetCreateGameObject())
        if (CBaseObject* object = m_Manager->CreateObjectForAsset(asset))
            object->Serialize(ar, savegame, island);
    if (engineWorld || !island)
        return;
    CFixedVector3 position;
    int64 direction = 0;
    ReadMarkerPlace(ar, position, direction);
    island->AddObjectPosition(marker->GetPositionType(), position, direction);
}

// The IsInGrid test makes a repeated call harmless; RemoveFromGrid has the matching test.
void CBaseObjectManager::InsertIntoGrid(CBaseObject* object)
{
    if (object && !object->IsInGrid())
        m_Grid.Insert(object);
}

void CBaseObjectManager::RemoveFromGrid(CBaseObject* object)
{
    if (object && object->IsInGrid())
        m_Grid.Remove(object);
}

// The cast down holds because InsertIntoGrid accepts nothing but CBaseObject. Hits are appended,
// so what the caller already has in the list stays.
bool CBaseObjectManager::QueryRect(const RECT& tiles, std::vector<CBaseObject*>& out)
{
    for (CDynGridObject* object : m_Grid.Query(tiles))
        out.push_back(static_cast<CBaseObject*>(object));
    return true;
}

bool CBaseObjectManager::QueryCells(const std::vector<RECT>& rects, std::vector<CBaseObject*>& out)
{
    for (CDynGridObject* object : m_Grid.QueryRects(rects.data(), static_cast<int32>(rects.size())))
        out.push_back(static_cast<CBaseObject*>(object));
    return true;
}

void CBaseObjectManager::QueryPoint(const CFixedVector3& position, std::vector<CBaseObject*>& out)
{
    const LONG x = static_cast<LONG>(position.m_x >> 12);
    const LONG y = static_cast<LONG>(position.m_z >> 12);
    const RECT tile {x, y, x + 1, y + 1};
    for (CDynGridObject* object : m_Grid.Query(tile)) {
        CBaseObject* candidate = static_cast<CBaseObject*>(object);
        if (candidate->ContainsPoint(position))
            out.push_back(candidate);
    }
}

// Covers this object and its grid, but not the heap memory of the lists and maps nor the
// registered objects.
int32 CBaseObjectManager::GetMemorySize() const
{
    return static_cast<int32>(sizeof(CBaseObjectManager)) + m_Grid.GetMemorySize();
}
