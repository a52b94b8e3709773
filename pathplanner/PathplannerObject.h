#pragma once
// One path layer: a quad-tree grid over the whole world whose passable cells
// carry the number of their 4-connected area, so that the engine answers
// "reachable at all?" by comparing two cells instead of searching.
//
// Changes only open the changed cell's neighbours (value 0) and grow a dirty
// rectangle; UpdateAreas then relabels that neighbourhood alone. Which half of
// a split area keeps its number follows from the fixed ring order, so every
// participant numbers its areas alike. In region mode (the water layer with a
// region map) passable cells only carry 1 and pockets closed inside a block
// region are marked blocked.

#include "pathplanner/FastQuadTopology.h"

#include <set>
#include <string>

class CPathplannerEngine;

class CPathplannerObject
{
public:
    // Area numbers handed out run 1 .. kLastArea - 1; reaching it renumbers the layer.
    static constexpr uint32 kLastArea = 0xFFFFFFDEu;
    // A dirty rectangle of at most this area may be cleared wholesale.
    static constexpr int64 kWholesaleArea = 400;

    struct SRect
    {
        int32 x0, y0, x1, y1;
    };
    static constexpr SRect kEmptyRect = {0x7FFFFFFF, 0x7FFFFFFF, static_cast<int32>(0x80000000u),
                                         static_cast<int32>(0x80000000u)};

    // Every cell starts with initialValue; cells outside the grid read blocked.
    CPathplannerObject(int32 width, int32 height, uint32 initialValue, CPathplannerEngine* engine);
    virtual ~CPathplannerObject();
    CPathplannerObject(const CPathplannerObject&) = delete;
    CPathplannerObject& operator=(const CPathplannerObject&) = delete;

    // A value below the blocked threshold opens the cell (its number comes with
    // UpdateAreas), anything else blocks it.
    void SetCell(int32 x, int32 y, uint32 value);
    // Writes the cell alone, for world set-up before MarkAllDirty.
    void SetCellDirect(int32 x, int32 y, uint32 value) { m_pTopology->SetCost(x, y, value); }
    void UpdateAreas();
    void MarkAllDirty();
    void SetLabelAreas(bool labelAreas) { m_bLabelAreas = labelAreas; }

    bool IsPassable(int32 x, int32 y) const { return IsPassableCost(m_pTopology->GetCost(x, y)); }
    bool FindNearestPassable(int32& x, int32& y) const { return m_pTopology->FindNearestPassable(x, y); }
    bool FindNearestInSet(int32& x, int32& y, const std::set<uint32>& costs) const
    {
        return m_pTopology->FindNearestCostInSet(x, y, costs);
    }
    bool FindNearestInDirection(int32& x, int32& y, int32 dx, int32 dy, uint32 cost) const
    {
        return m_pTopology->FindNearestCostInDirection(x, y, dx, dy, cost);
    }
    // A cell near (x, y) whose value is in the set, within maxRadius rings (-1: no limit);
    // the last hit of the first ring with any wins. False when (x, y) itself is in the set.
    bool FindNearestAreaIn(std::set<uint32> areas, int32& x, int32& y, int32 maxRadius) const;
    // Writes width, height and every cell as little-endian 32-bit integers; false when the file was not written.
    bool DumpToFile(const std::string& fileName) const;
    // The object's own storage; the topology is counted by the engine.
    int32 GetMemoryUsage() const;

    CFastQuadTopology* GetTopology() const { return m_pTopology; }
    const SRect& GetDirtyRect() const { return m_DirtyRect; }
    uint32 GetChangedCells() const { return m_ChangedCells; }
    uint32 GetNextArea() const { return m_NextArea; }
    // Area numbering continues from here; a value at kLastArea renumbers on the next open cell.
    void SetNextArea(uint32 next) { m_NextArea = next; }
    bool IsLabellingAreas() const { return m_bLabelAreas; }

private:
    uint32 Cell(int32 x, int32 y) const { return m_pTopology->GetCost(x, y); }
    static bool IsAreaNumber(uint32 value) { return value >= 1 && value <= kLastArea; }
    void SpreadBorderingAreas();
    void RelabelAll();

    [[maybe_unused]] CPathplannerEngine* m_pEngine; // the owning engine; no method reads it yet
    int32 m_Width;
    int32 m_Height;
    uint32 m_NextArea = 1;
    uint32 m_ChangedCells;
    CFastQuadTopology* m_pTopology;
    SRect m_DirtyRect;
    std::set<uint32> m_SeenAreas;
    bool m_bLabelAreas = true;
};
