#pragma once
// The light reading of an island file: what the random-map generator and the
// world description's island placements need of an island without building
// a world. It keeps the size, clime and difficulty, derives the land grids
// from the heights, path blockers and build blocker shapes, keeps the
// objects, names, lines, slots and construction records, counts the river
// objects and builds the island frames on demand. The island cache stores it
// in a compact form of its own (the derived grids instead of the terrain).

#include "engine/base/AreaShape.h"
#include "engine/base/ZQString.h"
#include "pathplanner/FastQuadTopology.h"
#include "platform/PlatformTypes.h"
#include "world/BitGrid.h"
#include "world/IslandObject.h"
#include "world/IslandRecords.h"

#include <map>
#include <vector>

class CInOut;

// The members of an island file that every reader takes alike (the engine's
// island record and the light reading): size, clime, difficulty, chunks,
// build blockers, coast lines, native slots (older files: "ThirdPartySlots"),
// construction records and the exploration flag. The size is refused (false,
// width and height 0) when it is negative, beyond the largest world or not
// matched by a stored chunk grid.
struct SIslandFileMembers {
    int32& m_Width;
    int32& m_Height;
    int32& m_Clime;
    int32& m_Difficulty;
    CBitGrid& m_UsedChunks;
    std::vector<CAreaShape>& m_BuildBlockerShapes;
    std::vector<CCoastBuildingLine>& m_CoastBuildingLines;
    std::vector<CNativeSlot>& m_NativeSlots;
    std::vector<CConstructionRecord>& m_ConstructionRecords;
    int32& m_SendExplorationMessage;
};
bool ReadIslandFileMembers(CInOut& ar, SIslandFileMembers members);

// The largest island side a file may give, in tiles.
constexpr int32 kMaxIslandSide = 4096;

class CIslandData {
public:
    // The island's own topology for the frame builder: bit 0 of a cell is
    // land, bit 1 free land.
    class CIslandWaterTopology : public CFastQuadTopology {
    public:
        uint32 GetCost(int32 x, int32 y) const override;
        bool IsPassable(int32 x, int32 y) const override;
        bool IsPassable2(int32 x, int32 y) const override;
    };

    CIslandData() = default;
    CIslandData(const CIslandData& other) { *this = other; }
    CIslandData& operator=(const CIslandData& other);

    void Reset();
    // Reads the island file at the path (the path is kept in any case).
    // False when the file does not open, does not parse or is damaged.
    bool Load(const CZQString& path);
    bool LoadWide(const CZQStringW& path);
    // The island-cache form inside the current element; always true.
    bool Serialize(CInOut& ar);

    // Built on the first request after a load or reset.
    const std::vector<CAreaShape>& GetFrames();
    void BuildFrames();
    bool AreFramesCurrent() const { return m_FramesComputed; }

    const CZQString& GetFilename() const { return Filename; }
    int32 GetWidth() const { return Width; }
    int32 GetHeight() const { return Height; }
    int32 GetClime() const { return Clime; }
    int32 GetDifficulty() const { return Difficulty; }
    const CBitGrid& GetUsedChunks() const { return UsedChunks; }
    const CBitGrid& GetLandArea() const { return LandArea; }
    const CBitGrid& GetLandAreaFree() const { return LandAreaFree; }
    bool GetSendExplorationMessage() const { return SendExplorationMessage; }
    const std::map<int32, CIslandObject>& GetObjects() const { return Objects; }
    const std::map<int32, CZQString>& GetObjectNames() const { return ObjectNames; }
    const std::vector<CCoastBuildingLine>& GetCoastBuildingLines() const { return CoastBuildingLines; }
    const std::vector<CNativeSlot>& GetNativeSlots() const { return NativeSlots; }
    const std::vector<CConstructionRecord>& GetConstructionRecords() const { return ConstructionRecords; }
    int32 GetRiverObjectCount() const { return RiverObjectCount; }

    CZQString Filename;
    int32 Width = 0;
    int32 Height = 0;
    int32 Clime = 0;
    int32 Difficulty = 1;
    CBitGrid UsedChunks;
    CBitGrid LandArea;
    CBitGrid LandAreaFree;
    bool SendExplorationMessage = true;
    std::map<int32, CIslandObject> Objects;
    std::map<int32, CZQString> ObjectNames;
    std::vector<CCoastBuildingLine> CoastBuildingLines;
    std::vector<CNativeSlot> NativeSlots;
    std::vector<CConstructionRecord> ConstructionRecords;
    bool m_FramesComputed = false;
    std::vector<CAreaShape> Frames;
    int32 RiverObjectCount = 0;

private:
    bool ReadIslandFile(CInOut& ar);
    bool ReadGrids(CInOut& ar, CBitGrid& aboveWater);
    void ReadObjects(CInOut& ar);
    void CountRiverObjects();
};

// Frame drawing: a disc of cells whose centre distance is below the radius,
// clipped to the topology, and a Bresenham line of such discs between two
// fixed-point points rounded to tiles.
void FillDisc(CTopologyContainer& topology, int32 cx, int32 cy, int32 radius, uint32 value);
void DrawThickLine(CTopologyContainer& topology, const CFixedVector2& from, const CFixedVector2& to, int32 radius,
                   uint32 value);
