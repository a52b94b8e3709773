/*
 * Turns an island file into the size, land grids, objects and records of CIslandData, exchanges
 * the result with a cache form and draws the island's frames. Load parses the file and passes the
 * elements to ReadIslandFile, which takes the shared members first because the size and UsedChunks
 * steer the reading of the height map. Serialize exchanges the derived grids instead, and since
 * BuildFrames works from the size, grids and coast lines, frames can be built after either way in.
 * m_FramesComputed tells GetFrames whether Frames can be handed out as they are; Reset clears it.
 */
#include "world/IslandData.h"

#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/ArchiveChildren.h"
#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "engine/files/EngineFile.h"
#include "engine/services/Logger.h"
#include "pathplanner/PolygonRoutePlanner.h"

#include <algorithm>

namespace {

constexpr int32 kOptional = CInOut::OPTIONAL;
// Tiles along one side of a chunk: tile 35 lies in chunk 35 / 16 = 2.
constexpr int32 kChunkSide = 16;
// Has to match the table in GetIslandObjectKind, where GUID 603 yields 4.
constexpr int32 kRiverKind = 4;
// The frame builder's margins are widened by this many tiles around one island.
constexpr int32 kFrameMarginGrowth = 2;

void Refuse(const char* what, const CZQString& path)
{
    CLogger::GetInstance()->Printf("World", "CIslandData", "Load", "island file refused (%s): %s", what,
                                   path.GetString());
}

// Low byte first, put together bytewise so that neither the host's byte order nor the alignment of
// the data matters. The cast to int16 restores the sign: FF FF becomes -1.
int16 ReadSample(const uint8* bytes)
{
    return static_cast<int16>(static_cast<uint16>(bytes[0]) | static_cast<uint16>(bytes[1] << 8));
}

// "NativeSlots" with the six placement elements of each slot, in the list
// form of the island records: one "i" per slot.
void SerializeSlotPlacements(CInOut& ar, std::vector<CNativeSlot>& slots)
{
    if (!ar.IsReading()) {
        ar.BeginElement("NativeSlots");
        for (CNativeSlot& slot : slots) {
            ar.BeginElement("i");
            slot.SerializePlacement(ar);
            ar.EndElement("i");
        }
        ar.EndElement("NativeSlots");
        return;
    }
    // Cleared before the element is looked for, so a missing "NativeSlots" leaves an empty list
    // and not the previous slots.
    slots.clear();
    if (!ar.HasElement("NativeSlots") || !ar.BeginElement("NativeSlots"))
        return;
    ForEachChildElement(ar, [&](const CZQString& name) {
        if (name.GetString()[0] == 'i') {
            // A fresh slot for each element: the ID, GUID and street points are not part of this
            // form and keep their defaults.
            CNativeSlot slot;
            slot.SerializePlacement(ar);
            slots.push_back(slot);
        }
        return true;
    });
    ar.EndElement("NativeSlots");
}

} // namespace

// The struct is passed by value but consists of references, so the results land directly in the
// caller's variables.
bool ReadIslandFileMembers(CInOut& ar, SIslandFileMembers members)
{
    int32 width = 0;
    int32 height = 0;
    ar.SerializeInt("Width", width, kOptional);
    ar.SerializeInt("Height", height, kOptional);
    // The upper bound also keeps later int32 products small: 4096 * 4096 is 16777216 tiles.
    const bool sizeValid = width >= 0 && height >= 0 && width <= kMaxIslandSide && height <= kMaxIslandSide;
    members.m_Width = sizeValid ? width : 0;
    members.m_Height = sizeValid ? height : 0;
    ar.SerializeInt("Clime", members.m_Clime, kOptional);
    ar.SerializeInt("Difficulty", members.m_Difficulty, kOptional);
    bool chunksValid = true;
    if (ar.HasElement("UsedChunks")) {
        // Read into a local grid so that a refused one does not reach m_UsedChunks. The comparison
        // below divides down to whole chunks: 250 tiles ask for 250 / 16 = 15 chunks.
        CBitGrid chunks;
        ar.SerializeNamedMember("UsedChunks", chunks, kOptional);
        // A chunk grid that does not cover the island (or was refused) marks a damaged file.
        chunksValid = chunks.GetXSize() >= members.m_Width / kChunkSide &&
                      chunks.GetYSize() >= members.m_Height / kChunkSide &&
                      (chunks.GetBits() != nullptr || chunks.GetXSize() * chunks.GetYSize() == 0);
        if (chunksValid)
            members.m_UsedChunks.CopyFrom(chunks);
    }
    ar.SerializeMemberList("BuildBlockerShapes", members.m_BuildBlockerShapes, kOptional);
    ar.SerializeMemberList("CoastBuildingLines", members.m_CoastBuildingLines, kOptional);
    // The older name counts only when the newer one is absent; a file with both is read from
    // "NativeSlots".
    const char* slots = !ar.HasElement("NativeSlots") && ar.HasElement("ThirdPartySlots") ? "ThirdPartySlots"
                                                                                          : "NativeSlots";
    ar.SerializeMemberList(slots, members.m_NativeSlots, kOptional);
    ar.SerializeMemberList("ConstructionRecords", members.m_ConstructionRecords, kOptional);
    // Preset here so that whatever the caller's variable held does not pass for the file's flag.
    members.m_SendExplorationMessage = 1;
    ar.SerializeInt("SendExplorationMessage", members.m_SendExplorationMessage, kOptional);
    // Decided after the remaining elements have been read, so the lists may be filled although
    // false is returned. The caller has to discard them, as Load does.
    if (!sizeValid || !chunksValid) {
        members.m_Width = 0;
        members.m_Height = 0;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the water topology

uint32 CIslandData::CIslandWaterTopology::GetCost(int32 x, int32 y) const
{
    // Looks at the land bit alone: cells 1 and 3 cost the maximum, cells 0 and 2 nothing. The
    // qualified call fetches the stored cell; an unqualified one would call this override again
    // without end.
    return (CFastQuadTopology::GetCost(x, y) & 1u) != 0 ? 0xFFFFFFFFu : 0u;
}

bool CIslandData::CIslandWaterTopology::IsPassable(int32 x, int32 y) const
{
    // Passable means neither bit is set, so land stops it whether free or not.
    return CFastQuadTopology::GetCost(x, y) == 0;
}

bool CIslandData::CIslandWaterTopology::IsPassable2(int32 x, int32 y) const
{
    // Asks for the free-land bit alone. A cell of value 1, land that is not free, passes here but
    // not in IsPassable.
    return (CFastQuadTopology::GetCost(x, y) & 2u) == 0;
}

// ---------------------------------------------------------------- the record

CIslandData& CIslandData::operator=(const CIslandData& other)
{
    // The copy constructor runs through this operator too, so a new member has to be added here,
    // in Reset and, if it is to be cached, in Serialize.
    if (&other == this)
        return *this;
    Filename = other.Filename;
    Width = other.Width;
    Height = other.Height;
    Clime = other.Clime;
    Difficulty = other.Difficulty;
    UsedChunks.CopyFrom(other.UsedChunks);
    LandArea.CopyFrom(other.LandArea);
    LandAreaFree.CopyFrom(other.LandAreaFree);
    SendExplorationMessage = other.SendExplorationMessage;
    Objects = other.Objects;
    ObjectNames = other.ObjectNames;
    CoastBuildingLines = other.CoastBuildingLines;
    NativeSlots = other.NativeSlots;
    ConstructionRecords = other.ConstructionRecords;
    // The flag and the frames are copied as a pair; a copy of an island with finished frames does
    // not build them again.
    m_FramesComputed = other.m_FramesComputed;
    Frames = other.Frames;
    RiverObjectCount = other.RiverObjectCount;
    return *this;
}

// Restores the same values as the member initialisers in the header, among them difficulty 1 and
// the exploration message switched on. Keep both places in step.
void CIslandData::Reset()
{
    Filename = "";
    Width = 0;
    Height = 0;
    Clime = 0;
    Difficulty = 1;
    UsedChunks.Resize(0, 0);
    LandArea.Resize(0, 0);
    LandAreaFree.Resize(0, 0);
    SendExplorationMessage = true;
    Objects.clear();
    ObjectNames.clear();
    CoastBuildingLines.clear();
    NativeSlots.clear();
    ConstructionRecords.clear();
    m_FramesComputed = false;
    Frames.clear();
    RiverObjectCount = 0;
}

bool CIslandData::LoadWide(const CZQStringW& path)
{
    return Load(CZQString(path));
}

bool CIslandData::Load(const CZQString& path)
{
    Reset();
    // Stored after Reset, which empties Filename, and before the first return, so that a failed
    // load still tells which file was meant.
    Filename = path;
    CEngineFile file;
    if (!file.OpenA(path.GetString(), ENGINEFILE_READ))
        return false;
    CInOut ar;
    // Either stored form: a file without the binary header reads as text.
    const bool parsed = ar.Open(&file, true, true, true);
    file.Close();
    if (!parsed)
        return false;
    // Parsing can succeed on a file that stops early; an element still open at the end gives that
    // away.
    if (ar.EndsInsideElement()) {
        Refuse("cut off", path);
        return false;
    }
    if (!ReadIslandFile(ar)) {
        // ReadIslandFile may have filled some members before it failed. Reset drops them, and the
        // path is set aside because Reset would clear it too.
        const CZQString kept = Filename;
        Reset();
        Filename = kept;
        return false;
    }
    return true;
}

bool CIslandData::ReadIslandFile(CInOut& ar)
{
    // The blocker shapes are needed just to derive LandAreaFree and are not kept with the island.
    std::vector<CAreaShape> blockers;
    int32 sendExploration = 1;
    if (!ReadIslandFileMembers(ar, SIslandFileMembers {Width, Height, Clime, Difficulty, UsedChunks, blockers,
                                                       CoastBuildingLines, NativeSlots, ConstructionRecords,
                                                       sendExploration})) {
        Refuse("size or chunks", Filename);
        return false;
    }
    SendExplorationMessage = sendExploration != 0;

    LandArea.Resize(Width, Height);
    // Kept apart from LandArea, which also takes in tiles below water that carry a path blocker.
    // Such tiles count as land but must not become free land.
    CBitGrid aboveWater;
    aboveWater.Resize(Width, Height);
    if (!ReadGrids(ar, aboveWater)) {
        Refuse("height map", Filename);
        return false;
    }

    // Free land is what lies above water and meets no build blocker. Each such tile is tested
    // against the shapes until the first hit, so the cost grows with tiles times blockers.
    LandAreaFree.Resize(Width, Height);
    CAreaShape tile;
    for (int32 z = 0; z < Height; ++z)
        for (int32 x = 0; x < Width; ++x) {
            if (!aboveWater.GetBit(x, z))
                continue;
            tile.SetTileSquare(x, z);
            bool blocked = false;
            for (CAreaShape& blocker : blockers)
                if (tile.Intersects(blocker)) {
                    blocked = true;
                    break;
                }
            if (!blocked)
                LandAreaFree.SetBit(x, z, true);
        }

    ReadObjects(ar);
    CountRiverObjects();
    return true;
}

// Missing elements are no error and leave the grids without land. A height map too short for the
// island is the one case that returns false.
bool CIslandData::ReadGrids(CInOut& ar, CBitGrid& aboveWater)
{
    if (!ar.HasElement("m_GOPManager") || !ar.BeginElement("m_GOPManager"))
        return true;
    // The result is carried in a flag instead of returning at once, so that each opened element is
    // closed again.
    bool ok = true;
    if (ar.HasElement("m_GRIDManager") && ar.BeginElement("m_GRIDManager")) {
        CBitGrid pathBlockers;
        if (ar.HasElement("m_PathBlockerLayer") && ar.BeginElement("m_PathBlockerLayer")) {
            if (ar.HasElement("BitGrid") && ar.BeginElement("BitGrid")) {
                pathBlockers.Serialize(ar, kOptional);
                ar.EndElement("BitGrid");
            }
            ar.EndElement("m_PathBlockerLayer");
        }
        const CXMLNode* heights = ar.FindCurrentChild("m_HeightMap");
        if (heights && heights->GetData() && heights->GetDataSize() > 0) {
            // Two bytes per tile, computed in 64 bits: 240 by 240 tiles need 115200 bytes. A
            // longer block is accepted and its rest ignored.
            const uint64 needed = static_cast<uint64>(Width) * static_cast<uint64>(Height) * 2u;
            if (static_cast<uint64>(heights->GetDataSize()) < needed) {
                ok = false;
            } else {
                const uint8* bytes = static_cast<const uint8*>(heights->GetData());
                for (int32 z = 0; z < Height; ++z)
                    for (int32 x = 0; x < Width; ++x) {
                        // Tiles of unused chunks stay water whatever their height. Tile (35, 20)
                        // asks for chunk (2, 1).
                        if (!UsedChunks.GetBit(x / kChunkSide, z / kChunkSide))
                            continue;
                        // Samples are stored row by row: at width 240, tile (35, 20) is sample 20
                        // * 240 + 35 = 4835 and starts at byte 9670.
                        const size_t index = static_cast<size_t>(z) * static_cast<size_t>(Width) + x;
                        // Height 0 already counts as above water. A negative height is land only
                        // where the path blocker grid has its bit set; both coordinates are
                        // doubled for it, so tile (35, 20) asks cell (70, 40).
                        if (ReadSample(bytes + index * 2) < 0) {
                            if (!pathBlockers.GetBit(2 * x, 2 * z))
                                continue;
                        } else {
                            aboveWater.SetBit(x, z, true);
                        }
                        LandArea.SetBit(x, z, true);
                    }
            }
        }
        ar.EndElement("m_GRIDManager");
    }
    ar.EndElement("m_GOPManager");
    return ok;
}

void CIslandData::ReadObjects(CInOut& ar)
{
    // Opened anew because ReadGrids has closed it.
    if (!ar.HasElement("m_GOPManager") || !ar.BeginElement("m_GOPManager"))
        return;
    if (ar.HasElement("Objects") && ar.BeginElement("Objects")) {
        for (const char* group : {"Simple", "Handle"}) {
            if (!ar.HasElement(group) || !ar.BeginElement(group))
                continue;
            if (ar.HasElement("Objects") && ar.BeginElement("Objects")) {
                ForEachChildElement(ar, [&](const CZQString& name) {
                    if (name == "Object") {
                        CIslandObject object;
                        object.Serialize(ar);
                        // Both groups fill one map, so a repeated ID keeps the object read last;
                        // one in "Handle" replaces its namesake from "Simple".
                        Objects[object.m_ID] = object;
                    }
                    return true;
                });
                ar.EndElement("Objects");
            }
            ar.EndElement(group);
        }
        ar.EndElement("Objects");
    }
    ar.SerializeMapMember("ObjectNames", ObjectNames, kOptional);
    ar.EndElement("m_GOPManager");
}

// Derived from Objects, so it has to run after ReadObjects. The cache form stores the count and
// does not call this.
void CIslandData::CountRiverObjects()
{
    RiverObjectCount = 0;
    for (const auto& [id, object] : Objects)
        if (GetIslandObjectKind(object) == kRiverKind)
            ++RiverObjectCount;
}

// Frames are not part of this form. Reading starts with Reset, which clears m_FramesComputed, so
// the next GetFrames builds them from the grids just read.
bool CIslandData::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    const int32 optional = reading ? kOptional : 0;
    if (reading)
        Reset();
    ar.SerializeString("Filename", Filename, optional);
    ar.SerializeInt("Width", Width, optional);
    ar.SerializeInt("Height", Height, optional);
    ar.SerializeInt("Clime", Clime, optional);
    ar.SerializeInt("Difficulty", Difficulty, optional);
    ar.SerializeNamedMember("UsedChunks", UsedChunks, optional);
    ar.SerializeNamedMember("LandArea", LandArea, optional);
    ar.SerializeNamedMember("LandAreaFree", LandAreaFree, optional);
    ar.SerializeBool("SendExplorationMessage", SendExplorationMessage, optional);
    ar.SerializeMapMember("Objects", Objects, optional);
    ar.SerializeMapMember("ObjectNames", ObjectNames, optional);
    ar.SerializeMemberList("CoastBuildingLines", CoastBuildingLines, optional);
    SerializeSlotPlacements(ar, NativeSlots);
    ar.SerializeMemberList("ConstructionRecords", ConstructionRecords, optional);
    ar.SerializeInt("RiverObjectCount", RiverObjectCount, optional);
    // A size out of range is set to 0 by 0 without failing; BuildFrames then yields no frames.
    if (reading && (Width < 0 || Height < 0 || Width > kMaxIslandSide || Height > kMaxIslandSide))
        Width = Height = 0;
    return true;
}

// ---------------------------------------------------------------- frames

void FillDisc(CTopologyContainer& topology, int32 cx, int32 cy, int32 radius, uint32 value)
{
    // The box reaches radius - 1 cells each way because the distance test is strict. With radius 3
    // the limit is 9: offset (2, 2) gives 8 and is set, (3, 0) gives 9 and is not. Radius 1 sets
    // the centre alone, radius 0 nothing.
    const int32 y0 = std::max(cy - radius + 1, 0);
    const int32 y1 = std::min(cy + radius - 1, topology.GetHeight() - 1);
    const int32 x0 = std::max(cx - radius + 1, 0);
    const int32 x1 = std::min(cx + radius - 1, topology.GetWidth() - 1);
    const int64 limit = static_cast<int64>(radius) * radius;
    for (int32 y = y0; y <= y1; ++y)
        for (int32 x = x0; x <= x1; ++x) {
            const int64 dx = x - cx;
            const int64 dy = y - cy;
            if (dx * dx + dy * dy < limit)
                topology.SetCost(x, y, value);
        }
}

void DrawThickLine(CTopologyContainer& topology, const CFixedVector2& from, const CFixedVector2& to, int32 radius,
                   uint32 value)
{
    // Adds half a tile and shifts out the 12 fraction bits: 6144, or 1.5 tiles, becomes 2, and
    // 6143 becomes 1.
    auto tile = [](int64 v) { return static_cast<int32>((v + 2048) >> 12); };
    int32 x = tile(from.m_x);
    int32 y = tile(from.m_z);
    const int32 tx1 = tile(to.m_x);
    const int32 ty1 = tile(to.m_z);
    // The loops draw after each step, so the start needs its own disc. When both ends round to the
    // same tile, this is the whole line.
    FillDisc(topology, x, y, radius, value);
    const int32 dx = tx1 - x;
    const int32 dy = ty1 - y;
    const int32 ax = 2 * std::abs(dx);
    const int32 ay = 2 * std::abs(dy);
    const int32 sx = dx < 0 ? -1 : 1;
    const int32 sy = dy < 0 ? -1 : 1;
    // The longer axis advances on each turn and the error decides when the other follows. From (0,
    // 0) to (5, 2), ax is 10, ay is 4 and the error starts at -1, so y steps as x reaches 2 and 4.
    if (ay < ax) {
        int32 error = ay - ax / 2;
        while (x != tx1) {
            x += sx;
            if (error >= 0) {
                y += sy;
                error -= ax;
            }
            error += ay;
            FillDisc(topology, x, y, radius, value);
        }
    } else {
        // The same with the axes swapped. Exact diagonals come here too: for 3 by 3 the error
        // stays at 3 and x steps on each turn.
        int32 error = ax - ay / 2;
        while (y != ty1) {
            y += sy;
            if (error >= 0) {
                x += sx;
                error -= ay;
            }
            error += ax;
            FillDisc(topology, x, y, radius, value);
        }
    }
}

void CIslandData::BuildFrames()
{
    Frames.clear();
    // Set before the size check, so an empty island counts as done and GetFrames does not try
    // again.
    m_FramesComputed = true;
    if (Width <= 0 || Height <= 0)
        return;
    CIslandWaterTopology water;
    water.SetDefaultCost(0);
    water.Create(Width, Height);
    for (int32 y = 0; y < Height; ++y)
        for (int32 x = 0; x < Width; ++x) {
            // Gives 0 for water, 1 for land that is blocked or below water, and 3 for free land.
            const uint32 value = (LandArea.GetBit(x, y) ? 1u : 0u) + (LandAreaFree.GetBit(x, y) ? 2u : 0u);
            if (value != 0)
                water.SetCost(x, y, value);
        }
    CFastQuadTopology coast;
    coast.SetDefaultCost(0);
    coast.SetOutsideCost(0);
    coast.Create(Width, Height);
    // The harbour size is the disc radius along the coast lines. Without balancing data it is 0,
    // FillDisc sets nothing and the coast grid stays empty.
    const int32 harbour = g_pBalancing ? g_pBalancing->GetHarbourSize() : 0;
    for (const CCoastBuildingLine& line : CoastBuildingLines)
        for (size_t i = 1; i < line.m_Points.size(); ++i)
            DrawThickLine(coast, line.m_Points[i - 1], line.m_Points[i], harbour, 1);

    CPolygonRoutePlanner planner;
    planner.GrowMargins(kFrameMarginGrowth);
    planner.BuildGrids(water, &coast, false);
    // One island has no world diamond to keep its frames in.
    planner.BuildOutlines(false);
    std::vector<CAreaShape> shapes;
    planner.ExportFrameShapes(shapes);
    // Fewer than three points enclose no area, so such shapes are dropped.
    for (CAreaShape& shape : shapes)
        if (shape.GetPoints().size() >= 3)
            Frames.push_back(std::move(shape));
}

const std::vector<CAreaShape>& CIslandData::GetFrames()
{
    // Writing to the public grids or coast lines does not clear the flag; call BuildFrames after
    // such a change. The returned reference shows later rebuilds and resets as well.
    if (!m_FramesComputed)
        BuildFrames();
    return Frames;
}
