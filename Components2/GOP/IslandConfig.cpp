// The stored forms of the island records: the "IslandConfig" element, the
// top-level members of an island file and the island map "Islands".

#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/IslandConfigSetup.h"

#include "engine/base/ArchiveChildren.h"
#include "engine/base/InOut.h"

namespace {

// Passed with nearly every member here, so records written before a member existed can still be
// read.
constexpr int32 kOptional = CInOut::OPTIONAL;

// Set by the map tool only.
bool s_WritesObjectConfigs = false;

// Reading takes the current key and falls back to the older one only when
// the current key is missing; writing always uses the current key.
const char* PickKey(CInOut& ar, const char* key, const char* legacyKey)
{
    // HasElement looks in the element the archive is in, so the key has to be picked after that
    // element is entered. With only m_XPosition present the older key is returned; with both, or
    // with neither, PositionX is.
    if (ar.IsReading() && !ar.HasElement(key) && ar.HasElement(legacyKey))
        return legacyKey;
    return key;
}

// values must point at two floats, as m_Widths does; both go into the one element called name.
bool SerializeFloatPair(CInOut& ar, const char* name, float* values)
{
    return ar.SerializeNamed(name, kOptional, [&](CXMLNode* node) { return ar.SerializeFloatVector2(node, values); });
}

template <class T>
size_t VectorBytes(const std::vector<T>& items)
{
    // Counts capacity rather than size, so reserved but unused entries are included. Memory that
    // the entries themselves own is not, and callers add it separately.
    return items.capacity() * sizeof(T);
}

} // namespace

void SetIslandRecordsWriteObjectConfigs(bool write)
{
    // The switch is shared by all records and holds until the next call. It affects writing only;
    // reading takes object and slot configs whatever its value.
    s_WritesObjectConfigs = write;
}

// Entry forms.

bool CIslandFertility::Serialize(CInOut& ar)
{
    ar.SerializeInt("m_Fertility", m_Fertility, kOptional);
    ar.SerializeInt("m_NativeFertility", m_NativeFertility, kOptional);
    return true;
}

bool CIslandQuest::Serialize(CInOut& ar)
{
    ar.SerializeInt("QuestID", m_QuestID, kOptional);
    ar.SerializeInt("PlayerID", m_PlayerID, kOptional);
    ar.SerializeByteDefault("DropsItem", m_DropsItem, true);
    return true;
}

bool CIslandObjectPosition::Serialize(CInOut& ar)
{
    ar.SerializeInt("PositionType", m_PositionType, kOptional);
    ar.SerializePosition("Position", m_Position, kOptional);
    ar.SerializeInt64("Direction", m_Direction, kOptional);
    return true;
}

bool CIslandAIPoint::Serialize(CInOut& ar)
{
    ar.SerializeInt("m_AIPointID", m_AIPointID, kOptional);
    ar.SerializeMemberPoint("m_RasterPosition", m_RasterPosition, kOptional);
    return true;
}

bool CIslandFloat3::Serialize(CInOut& ar)
{
    // The value of the element the caller is in: a raw 12-byte block.
    return ar.SerializeFloatVector3(ar.GetCurrentNode(), m_Values);
}

bool CSurfLinePoint::Serialize(CInOut& ar)
{
    // The position needs an element of its own, because CIslandFloat3::Serialize works on
    // whichever node the archive is currently in.
    ar.SerializeNamedMember("Position", m_Position, kOptional);
    ar.SerializeFloat("Width", m_Width, kOptional);
    return true;
}

bool CSurfLine::Serialize(CInOut& ar)
{
    ar.SerializeString("SurfSetting", m_SurfSetting, kOptional);
    // The absence of the new list selects the older form, so a line holding both lists uses
    // SurfLinePoints and ignores Points. Writing skips this branch and stores only the new form.
    if (ar.IsReading() && !ar.HasElement("SurfLinePoints")) {
        // The older form: bare points, each of the standard width.
        std::vector<CIslandFloat3> points;
        ar.SerializeMemberList("Points", points, kOptional);
        // The converted points replace what the line held before; without the clear, reading into
        // a used line would append to its old points. Two bare points give exactly two entries,
        // each 8.0 wide.
        m_SurfLinePoints.clear();
        for (const CIslandFloat3& point : points) {
            CSurfLinePoint entry;
            entry.m_Position = point;
            entry.m_Width = 8.0f;
            m_SurfLinePoints.push_back(entry);
        }
        return true;
    }
    ar.SerializeMemberList("SurfLinePoints", m_SurfLinePoints, kOptional);
    return true;
}

bool CLake::Serialize(CInOut& ar)
{
    ar.SerializeString("m_Setting", m_Setting, kOptional);
    ar.SerializeInt64("m_WaterHeight", m_WaterHeight, kOptional);
    ar.SerializePointList("m_Points", m_Points, kOptional);
    return true;
}

bool CRiverPoint::Serialize(CInOut& ar)
{
    // The keys are the stored format and are not uniform: lower case here, "Position" for surf
    // line and sandbank points, "m_Setting" for lakes and rivers but "Setting" for sandbanks and
    // fogbanks. Making them alike would stop existing data from being found.
    ar.SerializeNamedMember("position", m_Position, kOptional);
    ar.SerializeFloat("width", m_Width, kOptional);
    ar.SerializeFloat("border", m_Border, kOptional);
    ar.SerializeFloat("depth", m_Depth, kOptional);
    return true;
}

bool CRiver::Serialize(CInOut& ar)
{
    ar.SerializeString("m_Setting", m_Setting, kOptional);
    ar.SerializeMemberList("m_Points", m_Points, kOptional);
    ar.SerializeNamedMember("m_BuildBlocking", m_BuildBlocking, kOptional);
    ar.SerializePointList("m_PathBlockings", m_PathBlockings, kOptional);
    return true;
}

bool CSandbankPoint::Serialize(CInOut& ar)
{
    ar.SerializeNamedMember("Position", m_Position, kOptional);
    ar.SerializeFloat("Length", m_Length, kOptional);
    return true;
}

bool CSandbank::Serialize(CInOut& ar)
{
    ar.SerializeString("Setting", m_Setting, kOptional);
    ar.SerializeMemberList("Points", m_Points, kOptional);
    return true;
}

bool CFogbank::Serialize(CInOut& ar)
{
    ar.SerializeString("Setting", m_Setting, kOptional);
    ar.SerializeMemberRect("Rect", m_Rect, kOptional);
    return true;
}

bool CTerrainNormalSplinePoint::Serialize(CInOut& ar)
{
    ar.SerializeNamedMember("Position", m_Position, kOptional);
    ar.SerializeFloat("Height", m_Height, kOptional);
    // The second width is set only when the single one was really read, so a Width of 3.5 gives
    // 3.5 on both sides, while a point with neither element keeps the widths it had.
    if (ar.IsReading() && !ar.HasElement("Widths")) {
        // The older form: one width for both sides.
        if (ar.SerializeFloat("Width", m_Widths[0], kOptional))
            m_Widths[1] = m_Widths[0];
        return true;
    }
    SerializeFloatPair(ar, "Widths", m_Widths);
    return true;
}

bool CTerrainNormalSpline::Serialize(CInOut& ar)
{
    ar.SerializeMemberList("Points", m_Points, kOptional);
    return true;
}

// The record.

void CIslandRecord::SerializeFertilities(CInOut& ar)
{
    // Writing always takes this path, so the older keys are never produced. When reading,
    // m_FertilityV2 wins even if an older list stands beside it.
    if (!ar.IsReading() || ar.HasElement("m_FertilityV2")) {
        ar.SerializeMemberList("m_FertilityV2", m_FertilityV2, kOptional);
        return;
    }
    // The older form: a plain list of fertility GUIDs.
    const char* key = ar.HasElement("Fertility") ? "Fertility" : "m_Fertility";
    // With none of the three keys present, the fertilities already in the record stay as they are.
    if (!ar.HasElement(key))
        return;
    std::vector<int32> guids;
    ar.SerializeArrayMember(key, guids, kOptional);
    // The old list replaces the record's entries instead of adding to them. It holds no native
    // fertility, so each GUID is paired with 0 there.
    m_FertilityV2.clear();
    for (int32 guid : guids)
        m_FertilityV2.push_back(CIslandFertility {guid, 0});
}

bool CIslandRecord::Serialize(CInOut& ar, int32 flags)
{
    (void)flags; // every member of the record may be missing
    const bool reading = ar.IsReading();
    // The only failure this method reports. CIslandManager::Serialize reacts by deleting the new
    // record instead of storing it.
    if (reading && ar.GetCurrentNode() == nullptr)
        return false;
    // A missing element is not an error: the record keeps its members, but the steps that follow a
    // normal read still run, and true lets the island map keep the record.
    if (reading && !ar.HasElement("IslandConfig")) {
        ComputeWorldPosition();
        AddBoids(0);
        return true;
    }
    ar.BeginElement("IslandConfig");

    ar.SerializeInt("IslandID", IslandID, kOptional);
    ar.SerializeString("Name", Name, kOptional);
    ar.SerializeString(PickKey(ar, "Filename", "m_TerrainFilename"), Filename, kOptional);
    // Memory holds four edges, the file a corner and a size, so the values pass through locals.
    // Left 100, top 50, width 240 and height 192 become the rectangle (100, 50, 340, 242). Width
    // and height start at 0 when reading, so a size missing from the file gives an empty rectangle
    // and not one of the earlier size.
    int32 left = m_IslandBounds.left;
    int32 top = m_IslandBounds.top;
    int32 width = reading ? 0 : GetWidth();
    int32 height = reading ? 0 : GetHeight();
    ar.SerializeInt(PickKey(ar, "PositionX", "m_XPosition"), left, kOptional);
    ar.SerializeInt(PickKey(ar, "PositionZ", "m_ZPosition"), top, kOptional);
    ar.SerializeInt(PickKey(ar, "Width", "m_Width"), width, kOptional);
    ar.SerializeInt(PickKey(ar, "Height", "m_Height"), height, kOptional);
    if (reading)
        m_IslandBounds = RECT {left, top, left + width, top + height};
    if (reading) {
        // World-file set-up; of these the game writes only the preset.
        ar.SerializeMapMember("ObjectConfigs", ObjectConfigs, kOptional);
        ar.SerializeKeyValueMap("NativeSlotConfigs", NativeSlotConfigs, kOptional);
        ar.SerializeNamedMember("AutoBuildConfig", AutoBuildConfig, kOptional);
    } else {
        // Both conditions must hold: the map tool has turned the switch on and there is something
        // to store. An empty map leaves no element behind, which reading accepts because it treats
        // the element as optional.
        if (s_WritesObjectConfigs && !ObjectConfigs.empty())
            ar.SerializeMapMember("ObjectConfigs", ObjectConfigs);
        // The level start sets the slots up; a savegame holds what they made.
        if (s_WritesObjectConfigs && !NativeSlotConfigs.empty())
            ar.SerializeKeyValueMap("NativeSlotConfigs", NativeSlotConfigs);
        // An island's preset stays in the savegame too: a game saved before
        // its computer player took it over still does so after loading.
        if (AutoBuildConfig.m_PlayerID >= 0 && !AutoBuildConfig.m_BuildingList.empty())
            ar.SerializeNamedMember("AutoBuildConfig", AutoBuildConfig);
    }
    ar.SerializeInt(PickKey(ar, "Direction", "m_IslandDirection"), m_IslandDirection, kOptional);
    ar.SerializeInt("Type", Type, kOptional);
    ar.SerializeString("LightProfile", LightProfile, kOptional);
    ar.SerializeMemberList(PickKey(ar, "ObjectPositions", "m_ObjectPositions"), m_ObjectPositions, kOptional);
    ar.SerializeArrayMember("ExplorationStatus", ExplorationStatus, kOptional);
    ar.SerializeMapMember("DynamicBuildBlockerShapes", DynamicBuildBlockerShapes, kOptional);
    ar.SerializeInt("Clime", Clime, kOptional);
    ar.SerializeInt("Difficulty", Difficulty, kOptional);
    ar.SerializeNamedMember("UsedChunks", UsedChunks, kOptional);
    ar.SerializeMemberList("BuildBlockerShapes", BuildBlockerShapes, kOptional);
    ar.SerializeMemberList("DesertShapes", DesertShapes, kOptional);
    ar.SerializeMemberList("SurfLines", SurfLines, kOptional);
    ar.SerializeMemberList("CoastBuildingLines", CoastBuildingLines, kOptional);
    ar.SerializeMemberList("Lakes", Lakes, kOptional);
    ar.SerializeMemberList("Rivers", Rivers, kOptional);
    ar.SerializeMemberList("Sandbanks", Sandbanks, kOptional);
    ar.SerializeMemberList("Fogbanks", Fogbanks, kOptional);
    ar.SerializeMemberList("TerrainNormalSplines", TerrainNormalSplines, kOptional);
    ar.SerializeMemberList("NativeSlots", NativeSlots, kOptional);
    ar.SerializeMemberList("AIPoints", AIPoints, kOptional);
    ar.SerializeMemberList("m_Quests", m_Quests, kOptional);
    // The world position is not stored, so every successful read computes it again, here once the
    // bounds and the direction are known.
    if (reading)
        ComputeWorldPosition();
    ar.SerializeMemberList("ConstructionRecords", ConstructionRecords, kOptional);
    SerializeFertilities(ar);
    // Set before the read so that a file without the element ends up with 1, while a stored 0
    // still overrides it. Setting it afterwards would lose the stored value.
    if (reading)
        SendExplorationMessage = 1;
    ar.SerializeInt("SendExplorationMessage", SendExplorationMessage, kOptional);
    ar.SerializeInt("m_BoidCount", m_BoidCount, kOptional);

    ar.EndElement("IslandConfig");
    // Done only after the element is closed and m_BoidCount has been read; the early return above
    // for a missing IslandConfig makes the same call.
    if (reading)
        AddBoids(0);
    return true;
}

// The members lie directly in the current element, with no IslandConfig around them. Many are also
// handled by Serialize, so a member added to the island's shape may need a line in both. Name,
// position, direction, quests and fertilities are not part of this form.
bool CIslandRecord::SerializeIslandFile(CInOut& ar)
{
    const bool reading = ar.IsReading();
    // When reading, the size goes into locals and reaches the record only if it has no bounds yet;
    // a record already placed in a world keeps its rectangle.
    int32 width = reading ? 0 : GetWidth();
    int32 height = reading ? 0 : GetHeight();
    ar.SerializeInt("Width", width, kOptional);
    ar.SerializeInt("Height", height, kOptional);
    ar.SerializeInt("Clime", Clime, kOptional);
    ar.SerializeInt("Difficulty", Difficulty, kOptional);
    // Right and bottom both 0 count as not placed. With left and top 0, a 240 by 160 island gets
    // the edges 240 and 160 and a grid of 15 by 10 chunks, all used; the division drops a
    // remainder, so a width of 250 also gives 15. This has to come before UsedChunks is read, so
    // that a grid in the file replaces the filled one.
    if (reading && m_IslandBounds.right == 0 && m_IslandBounds.bottom == 0) {
        // A record placed by nothing yet (a single island loaded on its own).
        m_IslandBounds.right = m_IslandBounds.left + width;
        m_IslandBounds.bottom = m_IslandBounds.top + height;
        UsedChunks.Resize(width / 16, height / 16);
        UsedChunks.Fill(true);
    }
    ar.SerializeNamedMember("UsedChunks", UsedChunks, kOptional);
    ar.SerializeMemberList("BuildBlockerShapes", BuildBlockerShapes, kOptional);
    ar.SerializeMemberList("DesertShapes", DesertShapes, kOptional);
    ar.SerializeMemberList("SurfLines", SurfLines, kOptional);
    ar.SerializeMemberList("CoastBuildingLines", CoastBuildingLines, kOptional);
    ar.SerializeMemberList("Lakes", Lakes, kOptional);
    ar.SerializeMemberList("Sandbanks", Sandbanks, kOptional);
    ar.SerializeMemberList("Fogbanks", Fogbanks, kOptional);
    ar.SerializeMemberList("TerrainNormalSplines", TerrainNormalSplines, kOptional);
    // The older key is accepted only in island files; Serialize reads NativeSlots without a
    // fallback.
    ar.SerializeMemberList(PickKey(ar, "NativeSlots", "ThirdPartySlots"), NativeSlots, kOptional);
    ar.SerializeMemberList("Rivers", Rivers, kOptional);
    ar.SerializeMemberList("AIPoints", AIPoints, kOptional);
    ar.SerializeMemberList("ConstructionRecords", ConstructionRecords, kOptional);
    // Same default as in Serialize: 1 unless the file says otherwise.
    if (reading)
        SendExplorationMessage = 1;
    ar.SerializeInt("SendExplorationMessage", SendExplorationMessage, kOptional);
    return true;
}

int32 CIslandRecord::GetMemoryUsage() const
{
    // An estimate: the record's own size covers its direct members, and the sums below add what
    // they hold outside it.
    size_t size = sizeof(CIslandRecord);
    size += static_cast<size_t>(Name.GetLength() + Filename.GetLength() + LightProfile.GetLength());
    size += VectorBytes(m_FertilityV2) + VectorBytes(ExplorationStatus) + VectorBytes(AIPoints) +
            VectorBytes(m_ObjectPositions) + VectorBytes(m_Quests);
    // Map nodes: links, key and value.
    size += ObjectConfigs.size() * (4 * sizeof(void*) + sizeof(int32));
    for (const auto& entry : ObjectConfigs)
        size += static_cast<size_t>(entry.second.GetMemoryUsage());
    // With 8-byte pointers each entry counts as 32 bytes of links plus 8 for key and value, so 40
    // bytes.
    size += NativeSlotConfigs.size() * (4 * sizeof(void*) + 8);
    size += VectorBytes(AutoBuildConfig.m_BuildingList);
    size += DynamicBuildBlockerShapes.size() * (4 * sizeof(void*) + sizeof(std::pair<const int32, CAreaShape>));
    for (const auto& entry : DynamicBuildBlockerShapes)
        size += static_cast<size_t>(entry.second.GetMemoryUsage());
    // Shapes report their own size, so these two vectors are counted by element and not through
    // VectorBytes.
    for (const std::vector<CAreaShape>* shapes : {&BuildBlockerShapes, &DesertShapes})
        for (const CAreaShape& shape : *shapes)
            size += static_cast<size_t>(shape.GetMemoryUsage());
    // Where entries own further vectors, each entry counts its own size plus those buffers. Spare
    // capacity of the outer vector is therefore left out, unlike with VectorBytes.
    for (const CSurfLine& line : SurfLines)
        size += sizeof(line) + VectorBytes(line.m_SurfLinePoints);
    for (const CCoastBuildingLine& line : CoastBuildingLines)
        size += sizeof(line) + VectorBytes(line.m_Points) + VectorBytes(line.m_Directions);
    for (const CLake& lake : Lakes)
        size += sizeof(lake) + VectorBytes(lake.m_Points);
    for (const CRiver& river : Rivers)
        size += sizeof(river) + VectorBytes(river.m_Points) + VectorBytes(river.m_PathBlockings) +
                static_cast<size_t>(river.m_BuildBlocking.GetMemoryUsage());
    for (const CSandbank& bank : Sandbanks)
        size += sizeof(bank) + VectorBytes(bank.m_Points);
    size += VectorBytes(Fogbanks);
    for (const CTerrainNormalSpline& spline : TerrainNormalSplines)
        size += sizeof(spline) + VectorBytes(spline.m_Points);
    for (const CNativeSlot& slot : NativeSlots)
        size += sizeof(slot) + VectorBytes(slot.m_StreetPoints);
    // Three levels deep: the record and its name, each build entry, then that entry's two vectors.
    for (const CConstructionRecord& record : ConstructionRecords) {
        size += sizeof(record) + static_cast<size_t>(record.m_Name.GetLength());
        for (const CConstructionBuildEntry& entry : record.m_BuildList)
            size += sizeof(entry) + VectorBytes(entry.m_Positions) + VectorBytes(entry.m_MultiObject);
    }
    size += static_cast<size_t>(UsedChunks.GetMemorySize() + m_DiscoveryZone.GetMemorySize());
    // The desert grid may be absent, and then adds nothing.
    if (m_DesertGrid)
        size += static_cast<size_t>(m_DesertGrid->GetMemorySize());
    return static_cast<int32>(size);
}

// The island map.

bool CIslandManager::Serialize(CInOut& ar, bool clearFirst)
{
    // Each island is written as a "k" with its id followed by a "v" holding the record, so the
    // order of the two calls is part of the format.
    if (!ar.IsReading()) {
        ar.BeginElement("Islands");
        for (auto& entry : m_Islands) {
            // A copy, because SerializeInt takes a variable it can also write to, and the key
            // inside the map is const.
            int32 key = entry.first;
            ar.SerializeInt("k", key);
            ar.BeginElement("v");
            bool hasValue = true;
            ar.SerializeBool("hasValue", hasValue);
            entry.second->Serialize(ar, 0);
            ar.EndElement("v");
        }
        ar.EndElement("Islands");
        return true;
    }
    // Clearing comes before the look for "Islands", so with clearFirst a file lacking that element
    // leaves the map empty. Without clearFirst the file is merged in: a map with 1 and 2 that
    // reads 2 and 3 keeps 1, replaces 2 and gains 3.
    if (clearFirst)
        Clear();
    if (!ar.HasElement("Islands") || !ar.BeginElement("Islands"))
        return true;
    // hasValue starts as true, so an entry without the flag counts as having a value. An explicit
    // false skips the entry and leaves any record already under that id alone.
    ReadKeyedChildren(ar, [&](int32 key) {
        bool hasValue = true;
        ar.SerializeBool("hasValue", hasValue, kOptional);
        if (!hasValue)
            return true;
        // The map owns its records through plain pointers. Until the new one is stored it belongs
        // to this function, hence the delete on failure; the record already under the id is then
        // untouched.
        CIslandRecord* record = new CIslandRecord(0);
        if (!record->Serialize(ar, 0)) {
            delete record;
            return false;
        }
        // A world file's record replaces the one under its id.
        auto found = m_Islands.find(key);
        if (found != m_Islands.end()) {
            // The earlier record is freed here, so a pointer to it kept from before the load is no
            // longer valid and must be looked up again by id.
            delete found->second;
            found->second = record;
        } else {
            m_Islands.emplace(key, record);
        }
        return true;
    });
    ar.EndElement("Islands");
    // The map key decides the id: a record stored under 7 whose own IslandID says 3 ends up as 7.
    // This also gives the right id to records that had no IslandConfig, which were created with 0.
    for (auto& entry : m_Islands)
        entry.second->IslandID = entry.first;
    return true;
}
