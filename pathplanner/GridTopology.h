#pragma once
// A plain topology of one cost per cell, for small temporary grids that the
// path planner copies rectangles of its layers into.

#include "pathplanner/TopologyContainer.h"

#include <memory>

class CGridTopology : public CTopologyContainer
{
public:
    static constexpr int32 kMaxSide = 65535;

    CGridTopology() { SetStorageKind(kStoreGridCells); }
    ~CGridTopology() override;

    // Clamps each side to 1..65535 and sets every cell to the default cost.
    void Create(int32 width, int32 height) override;
    // The default cost outside the covered rectangle.
    uint32 GetCost(int32 x, int32 y) const override;
    bool IsPassable(int32 x, int32 y) const override;
    void SetCost(int32 x, int32 y, uint32 cost) override;
    void CopyRect(CTopologyContainer* destination, const STopologyRect& rect) const override;
    int32 GetMemorySize() const override { return static_cast<int32>(44 + 4 * m_Width * m_Height); }
    void Release();

private:
    size_t CellCount() const { return static_cast<size_t>(m_Width) * m_Height; }
    // The source cell of a copy; blocked outside the array.
    uint32 CopiedCost(int64 x, int64 y) const;

    std::unique_ptr<uint32[]> m_pCells;
    size_t m_Capacity = 0;
};
