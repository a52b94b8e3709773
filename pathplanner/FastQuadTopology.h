#pragma once
// Cost grids that path searches walk: the abstract topology and the plain
// grid of one 32-bit value per cell that the object manager keeps for the
// ground (occupant HIDs) and the water.

#include "platform/PlatformTypes.h"

#include <vector>

class CTopologyContainer {
public:
    virtual ~CTopologyContainer() = default;
    virtual int32 GetCost(int32 x, int32 y) const = 0;
    virtual void SetCost(int32 x, int32 y, int32 value) = 0;
};

// TODO: the quad-tree compression of equal cells and the path planner's use
// of the grid are missing; cells are kept flat.
class CFastQuadTopology : public CTopologyContainer {
public:
    // Cells that were never set read 0.
    void Resize(int32 width, int32 height)
    {
        m_Width = width > 0 ? width : 0;
        m_Height = height > 0 ? height : 0;
        m_Cells.assign(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), 0);
    }
    // 0 outside the grid.
    int32 GetCost(int32 x, int32 y) const override { return Inside(x, y) ? m_Cells[Index(x, y)] : 0; }
    // Cells outside the grid are ignored.
    void SetCost(int32 x, int32 y, int32 value) override
    {
        if (Inside(x, y))
            m_Cells[Index(x, y)] = value;
    }
    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }

private:
    bool Inside(int32 x, int32 y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t Index(int32 x, int32 y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_Width) + x; }

    int32 m_Width = 0;
    int32 m_Height = 0;
    std::vector<int32> m_Cells;
};
