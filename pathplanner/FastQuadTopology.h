#pragma once
// The quad-tree topology: large, mostly uniform grids (the path layers, the
// object manager's ground and water grids) kept as blocks of up to 64 x 64
// cells that split only where cells differ.
//
// A top array of blocks covers the grid; each entry is a leaf holding the
// cost of its whole square or a node pointing at a group of four children.
// Groups come from chunks that grow by 256 entries each and are recycled
// through a free list, so updates rarely allocate. Flood fills work on leaves,
// so a uniform block is labelled in one step.

#include "pathplanner/TopologyContainer.h"

#include <memory>
#include <vector>

class CFastQuadTopology : public CTopologyContainer
{
public:
    static constexpr int32 kMaxLevels = 6;
    static constexpr int32 kChunkStep = 256;
    // Side of a region-map block in cells.
    static constexpr int32 kRegionBlockShift = 5;
    // Working marks of LabelRegion.
    static constexpr uint32 kRegionOpen = 1;
    static constexpr uint32 kRegionSeen = 2;
    static constexpr uint32 kRegionClosed = 0xFFFFFFFEu;

    CFastQuadTopology() = default;
    ~CFastQuadTopology() override;

    void Create(int32 width, int32 height) override;
    uint32 GetCost(int32 x, int32 y) const override;
    void SetCost(int32 x, int32 y, uint32 cost) override;
    void CopyRect(CTopologyContainer* destination, const STopologyRect& rect) const override;
    void VisitCells(int32 x, int32 y, uint32 label) override;
    int32 GetMemorySize() const override { return 96 + m_TreeBytes; }

    // The region ids of the 32 x 32-cell blocks, row-major; the caller keeps the map.
    void SetRegionMap(const uint32* map, int32 mapWidth)
    {
        m_pRegionMap = map;
        m_RegionMapWidth = mapWidth;
    }
    // Marks the area at (x, y) closed (kRegionClosed, answer true) when it stays
    // inside the block region of its start, else open (kRegionOpen, false).
    bool LabelRegion(int32 x, int32 y);
    void Release();

    int32 GetLevels() const { return m_Levels; }
    int32 GetBlockSize() const { return m_BlockSize; }
    int32 GetBlocksPerSide() const { return m_BlocksPerSide; }
    // Groups waiting for reuse and chunks allocated so far.
    int32 GetFreeGroupCount() const { return static_cast<int32>(m_FreeGroups.size()); }
    int32 GetChunkCount() const { return static_cast<int32>(m_Chunks.size()); }
    // Side of the leaf square that holds (x, y), in cells; 0 outside.
    int32 GetLeafSize(int32 x, int32 y) const;

private:
    struct SEntry
    {
        SEntry* m_pChildren = nullptr;
        uint32 m_Value = 0;
        uint8 m_bLeaf = 1;
    };
    // A leaf met by a flood: where it was found, its level and the entry.
    struct SLeafRecord
    {
        uint32 x;
        uint32 y;
        int32 level;
        SEntry* entry;
    };

    // The leaf at (x, y) relative to the origin, with its level; no range test.
    SEntry* FindLeaf(uint32 x, uint32 y, int32& level) const;
    SEntry* TakeGroup();
    uint32 RegionOf(uint32 x, uint32 y) const
    {
        return m_pRegionMap[(y >> kRegionBlockShift) * static_cast<uint32>(m_RegionMapWidth) + (x >> kRegionBlockShift)];
    }
    // Calls visit(cx, cy) along the four sides of an aligned square, inside
    // the grid, stepping by the level visit answers.
    template <typename TVisit>
    void VisitSides(uint32 x, uint32 y, uint32 side, TVisit visit);

    int32 m_Levels = 0;
    int32 m_BlockSize = 0;
    int32 m_Shift = 0;
    int32 m_BlocksPerSide = 0;
    std::unique_ptr<SEntry[]> m_pTop;
    int32 m_ChunkCapacity = 0;
    int32 m_ChunkUsed = 0;
    std::vector<std::unique_ptr<SEntry[]>> m_Chunks;
    std::vector<SEntry*> m_FreeGroups;
    const uint32* m_pRegionMap = nullptr;
    int32 m_RegionMapWidth = 0;
    int32 m_TreeBytes = 0;
    // Scratch of the floods, kept so that they do not allocate per call.
    std::vector<SLeafRecord> m_Queue;
    std::vector<SEntry*> m_Collected;
};
