/*
 * Holds one island placed on a world and moves it between the world's XML and memory. Reading
 * takes the placement's own values first, then loads the island file they name for size, objects
 * and slots, and finally drops the configurations that do not match that file. The path used to
 * find the island file comes from a thread-local that CIslandFileBase sets, so such an object has
 * to be alive around the read. The remaining methods look up and total the configurations or
 * convert between island and world coordinates for a given rectangle and direction.
 */
#include "world/WorldIslandData.h"

#include "engine/base/InOut.h"
#include "world/IslandData.h"
#include "world/WorldFileNames.h"

#include <algorithm>

namespace {

constexpr int32 kOptional = CInOut::OPTIONAL;
// Fertility ids from this one on name no fertility.
constexpr int32 kFertilityCount = 19;

// The current name, else the older one when only that is there.
const char* ReadKey(CInOut& ar, const char* key, const char* olderKey)
{
    // With both names present the current one wins; with neither, the current one is returned and
    // the optional read finds nothing.
    return !ar.HasElement(key) && ar.HasElement(olderKey) ? olderKey : key;
}

// The first "no fertility" entry goes, then every id beyond the fertility
// table from the end backwards until a valid one is met.
void CleanFertilities(std::vector<int32>& fertilities)
{
    // The loop must stop right after the erase, which invalidates the iterator. As an example, {0,
    // 3, 25, 7, 30} becomes {3, 25, 7}: 30 is popped, 7 ends the popping, and 25 before it stays.
    for (auto it = fertilities.begin(); it != fertilities.end(); ++it)
        if (*it == 0) {
            fertilities.erase(it);
            break;
        }
    while (!fertilities.empty() && fertilities.back() >= kFertilityCount)
        fertilities.pop_back();
}

// The world being read, for the island file names of its placements.
thread_local std::string t_WorldPath;

// Which object kinds may carry a resource type (key 0 of a configuration).
bool KindFitsResource(int32 kind, int32 type)
{
    // Kind 3, for instance, fits types 0, 1 and 8, while types 2 to 6 need kind 1. A type outside
    // 0 to 8 fits every kind.
    switch (type) {
    case 0: return kind == 3 || kind == 6;
    case 1: return kind == 3 || kind == 5;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return kind == 1;
    case 7: return kind == 2;
    case 8: return kind == 3;
    default: return true;
    }
}

} // namespace

// The old path is saved in the initialiser, before the body overwrites it. Nested objects
// therefore restore each other's path when they end in reverse order, and each must end on the
// thread that made it.
CIslandFileBase::CIslandFileBase(const CZQString& worldPath) : m_Previous(t_WorldPath)
{
    t_WorldPath = worldPath.GetString();
}

CIslandFileBase::~CIslandFileBase()
{
    t_WorldPath = m_Previous;
}

CWorldIslandData::CWorldIslandData(const CZQString& name, CIslandData& island) : Name(name)
{
    Filename = island.GetFilename();
    TakeIsland(island);
}

void CWorldIslandData::TakeIsland(CIslandData& island)
{
    // The far edges are derived from left and top, so the position has to be set before this runs:
    // left 40 and width 240 give right 280.
    m_Rect.right = m_Rect.left + island.GetWidth();
    m_Rect.bottom = m_Rect.top + island.GetHeight();
    Clime = island.GetClime();
    SendExplorationMessage = island.GetSendExplorationMessage();
    UsedChunks.CopyFrom(island.GetUsedChunks());
    Objects = island.GetObjects();
    ObjectNames = island.GetObjectNames();
    NativeSlots = island.GetNativeSlots();
    ConstructionRecords = island.GetConstructionRecords();
    RiverObjectCount = island.GetRiverObjectCount();
    Frames = island.GetFrames();
}

// Needs Objects, NativeSlots and both configuration maps filled beforehand, as it compares the
// maps with the lists.
void CWorldIslandData::DropUnbackedConfigs()
{
    for (auto it = ObjectConfigs.begin(); it != ObjectConfigs.end();) {
        const CIslandObject* object = FindObject(it->first);
        // An id without an object gets kind 0 and its configuration goes. A configuration without
        // key 0 names no type and stays as long as the object has a kind.
        const int32 kind = object ? GetIslandObjectKind(*object) : 0;
        int32 type = 0;
        const bool keep = kind != 0 && (!it->second.Find(0, type) || KindFitsResource(kind, type));
        // erase returns the following entry, so the loop never steps from an iterator that is no
        // longer valid.
        it = keep ? std::next(it) : ObjectConfigs.erase(it);
    }
    const int32 slots = static_cast<int32>(NativeSlots.size());
    for (auto it = NativeSlotConfigs.begin(); it != NativeSlotConfigs.end();)
        it = it->first > slots ? NativeSlotConfigs.erase(it) : std::next(it);
}

bool CWorldIslandData::IsChunkUsedAtPlacement(const POINT& tile, const RECT& rect, int32 direction) const
{
    const POINT local = WorldToIslandTile(tile, rect, direction);
    // The negative test must come before the division: -5 / 16 is 0 in C++, so a tile just outside
    // would count as part of chunk 0.
    if (local.x < 0 || local.y < 0 || local.x >= rect.right - rect.left || local.y >= rect.bottom - rect.top)
        return false;
    // A chunk is 16 by 16 tiles: local tile (35, 20) lies in chunk (2, 1).
    return UsedChunks.GetBit(local.x / 16, local.y / 16);
}

void CWorldIslandData::GetFramesAt(const RECT& rect, int32 direction, std::vector<CAreaShape>& out) const
{
    // The frames are copied first and turned in the copy, so Frames stays island-local and can
    // serve other placements.
    out = Frames;
    for (CAreaShape& frame : out) {
        std::vector<CFixedVector2> points = frame.GetPoints();
        for (CFixedVector2& point : points)
            point = IslandToWorldPosition(point, rect, direction);
        frame.SetPoints(points);
    }
}

void CWorldIslandData::Reset()
{
    // The key m_IslandID is left alone, since it belongs to the owning world.
    Name = "";
    Filename = "";
    Direction = 0;
    m_Rect = RECT {0, 0, 0, 0};
    Clime = 0;
    SendExplorationMessage = true;
    Fertilities.clear();
}

bool CWorldIslandData::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    // Resetting before the element is looked for means that a missing "IslandConfig" also leaves
    // name, position and fertilities cleared.
    if (reading)
        Reset();
    if (!ar.BeginElement("IslandConfig"))
        return true;
    if (reading) {
        ar.SerializeString(ReadKey(ar, "Name", "m_Name"), Name, kOptional);
        ar.SerializeString(ReadKey(ar, "Filename", "m_GOPFilename"), Filename, kOptional);
        ar.SerializeInt(ReadKey(ar, "Direction", "m_IslandDirection"), Direction, kOptional);
        int32 left = 0;
        int32 top = 0;
        ar.SerializeInt(ReadKey(ar, "PositionX", "m_XPosition"), left, kOptional);
        ar.SerializeInt(ReadKey(ar, "PositionZ", "m_ZPosition"), top, kOptional);
        // The stored width and height are not read: the island file's size counts.
        m_Rect = RECT {left, top, left, top};
        ar.SerializeInt("Type", Type, kOptional);
        // The name comes from a map: only a name the world loader would open is opened.
        CZQString path;
        // This has to follow the position, which TakeIsland builds the rectangle on, and precede
        // DropUnbackedConfigs, which needs the objects. If the file is not found or does not load,
        // the rectangle keeps size zero.
        if (!Filename.IsEmpty() && ResolveIslandFileName(t_WorldPath.c_str(), Filename.GetString(), path)) {
            CIslandData island;
            if (island.Load(path))
                TakeIsland(island);
        }
        ar.SerializeArrayMember(ReadKey(ar, "Fertility", "m_Fertility"), Fertilities, kOptional);
        CleanFertilities(Fertilities);
        ar.SerializeString("LightProfile", LightProfile, kOptional);
        ar.SerializeMapMember("ObjectConfigs", ObjectConfigs, kOptional);
        ar.SerializeKeyValueMap("NativeSlotConfigs", NativeSlotConfigs, kOptional);
        DropUnbackedConfigs();
        ar.SerializeNamedMember("AutoBuildConfig", AutoBuildConfig, kOptional);
    } else {
        ar.SerializeString("Name", Name);
        ar.SerializeString("Filename", Filename);
        ar.SerializeInt("Direction", Direction);
        // Width and height are computed values, so they go through a local array that the archive
        // can take by reference.
        int32 values[4] = {m_Rect.left, m_Rect.top, GetWidth(), GetHeight()};
        ar.SerializeInt("PositionX", values[0]);
        ar.SerializeInt("PositionZ", values[1]);
        ar.SerializeInt("Width", values[2]);
        ar.SerializeInt("Height", values[3]);
        ar.SerializeInt("Type", Type);
        ar.SerializeArrayMember("Fertility", Fertilities);
        ar.SerializeString("LightProfile", LightProfile);
        ar.SerializeMapMember("ObjectConfigs", ObjectConfigs);
        ar.SerializeKeyValueMap("NativeSlotConfigs", NativeSlotConfigs);
        ar.SerializeNamedMember("AutoBuildConfig", AutoBuildConfig);
    }
    ar.EndElement("IslandConfig");
    return true;
}

const CIslandObject* CWorldIslandData::FindObject(int32 id) const
{
    // find is used instead of the index operator, which would add an empty entry for an unknown
    // id. The pointer returned holds until that entry is erased or the map is replaced.
    auto found = Objects.find(id);
    return found != Objects.end() ? &found->second : nullptr;
}

const CZQString* CWorldIslandData::FindObjectName(int32 id) const
{
    auto found = ObjectNames.find(id);
    return found != ObjectNames.end() ? &found->second : nullptr;
}

const CIntValueMap* CWorldIslandData::FindObjectConfig(int32 id) const
{
    auto found = ObjectConfigs.find(id);
    return found != ObjectConfigs.end() ? &found->second : nullptr;
}

CIntValueMap* CWorldIslandData::FindObjectConfig(int32 id)
{
    auto found = ObjectConfigs.find(id);
    return found != ObjectConfigs.end() ? &found->second : nullptr;
}

int32 CWorldIslandData::GetNativeSlotConfig(int32 slot) const
{
    auto found = NativeSlotConfigs.find(slot);
    // A slot set to 0 and a slot never set give the same answer.
    return found != NativeSlotConfigs.end() ? found->second : 0;
}

int32 CWorldIslandData::CountObjectConfigs(int32 resourceType) const
{
    int32 count = 0;
    for (const auto& [id, config] : ObjectConfigs) {
        int32 type = 0;
        // The result of Find is tested first, because type starts at 0 and a configuration without
        // key 0 would otherwise count as resource type 0.
        if (config.Find(0, type) && type == resourceType)
            ++count;
    }
    return count;
}

int32 CWorldIslandData::SumObjectConfigAmounts(int32 resourceType) const
{
    int32 sum = 0;
    for (const auto& [id, config] : ObjectConfigs) {
        int32 type = 0;
        if (!config.Find(0, type) || type != resourceType)
            continue;
        int32 amount = 0;
        // The result may be ignored, as amount stays 0 without key 1. Configurations {0: 2, 1:
        // 500} and {0: 2} sum to 500 for type 2, though CountObjectConfigs gives 2.
        config.Find(1, amount);
        sum += amount;
    }
    return sum;
}

int32 CWorldIslandData::CountFertility(int32 fertility) const
{
    return static_cast<int32>(std::count(Fertilities.begin(), Fertilities.end(), fertility));
}

CFixedVector2 CWorldIslandData::IslandToWorldPosition(const CFixedVector2& local, const RECT& rect, int32 direction)
{
    // One tile is 4096 units (12 fraction bits). The value is widened to 64 bits before the shift
    // so that a large rectangle does not overflow.
    const int64 width = static_cast<int64>(rect.right - rect.left) << 12;
    const int64 height = static_cast<int64>(rect.bottom - rect.top) << 12;
    CFixedVector2 turned = local;
    // The point is turned inside the rectangle first and moved to its corner afterwards. For a 4
    // by 4 rectangle at (10, 20) and direction 1, local tile (1, 1) turns to (3, 1) and lands on
    // (13, 21).
    switch (direction) {
    case 1: turned = CFixedVector2(width - local.m_z, local.m_x); break;
    case 2: turned = CFixedVector2(width - local.m_x, height - local.m_z); break;
    case 3: turned = CFixedVector2(local.m_z, height - local.m_x); break;
    default: break;
    }
    return CFixedVector2(turned.m_x + (static_cast<int64>(rect.left) << 12),
                         turned.m_z + (static_cast<int64>(rect.top) << 12));
}

POINT CWorldIslandData::WorldToIslandTile(const POINT& world, const RECT& rect, int32 direction)
{
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    // The corner is subtracted first and the turn undone second, the reverse of the order above.
    // World (13, 21) from that example gives offsets 3 and 1, then (1, 4 - 3), which is (1, 1)
    // again. The result is not limited to the island; IsChunkUsedAtPlacement checks the range
    // itself.
    const LONG dx = world.x - rect.left;
    const LONG dz = world.y - rect.top;
    switch (direction) {
    case 1: return POINT{dz, height - dx};
    case 2: return POINT{width - dx, height - dz};
    case 3: return POINT{width - dz, dx};
    default: return POINT{dx, dz};
    }
}

bool SerializeOptionalIsland(CInOut& ar, std::unique_ptr<CWorldIslandData>& island)
{
    // The owning pointer is passed rather than the island, since reading may have to create or
    // delete the record.
    return ar.SerializeOptionalObject(island);
}
