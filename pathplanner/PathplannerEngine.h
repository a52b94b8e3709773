#pragma once
// The path planner embedded in the object manager: a grid of half-tile
// cells with four layers of costs (one per kind of mover) over which path
// requests are answered.
//
// TODO: least form: the layered cost grid only. The planner objects, the
// slot list, the queued cost changes, the topologies taken from the world,
// the per-island tables and the path search itself come with the path
// planner; until then a path request answers 0.

#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CPathplannerEngine
{
public:
    static constexpr int32 kLayerCount = 4;
    // Cost of a cell no mover may enter; also the answer outside the grid.
    static constexpr int32 kImpassable = -1;

    // A grid of width x factor by height x factor cells on every layer, all passable.
    bool Create(int32 width, int32 height, int32 cellFactor)
    {
        m_CellsX = width > 0 && cellFactor > 0 ? width * cellFactor : 0;
        m_CellsY = height > 0 && cellFactor > 0 ? height * cellFactor : 0;
        m_CellFactor = cellFactor > 0 ? cellFactor : 1;
        for (std::vector<int32>& layer : m_Costs)
            layer.assign(static_cast<size_t>(m_CellsX) * static_cast<size_t>(m_CellsY), 0);
        return true;
    }
    int32 GetCellCountX() const { return m_CellsX; }
    int32 GetCellCountY() const { return m_CellsY; }

    // Sets the cost on every layer whose bit is in the mask; cells outside are ignored.
    void SetLayerCost(int32 layerMask, int32 cellX, int32 cellY, int32 cost)
    {
        if (!Inside(cellX, cellY))
            return;
        for (int32 layer = 0; layer < kLayerCount; ++layer)
            if ((layerMask & (1 << layer)) != 0)
                m_Costs[layer][Index(cellX, cellY)] = cost;
    }
    // The same for the cell under a world position (20.12).
    void SetLayerCostAt(int32 layerMask, int64 x, int64 y, int32 cost)
    {
        const POINT cell = WorldToCell(x, y);
        SetLayerCost(layerMask, cell.x, cell.y, cost);
    }
    // Impassable outside the grid and for unknown layers.
    int32 GetCost(int32 layer, int32 cellX, int32 cellY) const
    {
        if (layer < 0 || layer >= kLayerCount || !Inside(cellX, cellY))
            return kImpassable;
        return m_Costs[layer][Index(cellX, cellY)];
    }
    // Costs of 0xFFFFFFDF and above (unsigned) bar every mover.
    static bool IsImpassableCost(int32 cost) { return static_cast<uint32>(cost) >= 0xFFFFFFDFu; }
    // The cell under a world position (20.12): one tile holds factor x factor cells.
    POINT WorldToCell(int64 x, int64 y) const
    {
        return POINT {static_cast<LONG>((x * m_CellFactor) >> 12), static_cast<LONG>((y * m_CellFactor) >> 12)};
    }

    // Whether every cell of the layer whose centre lies within the radius of
    // the ground position (x, z; 20.12) is passable; cells outside the grid are not.
    bool IsAreaPassable(int64 groundX, int64 groundZ, int64 radius, int32 layer) const
    {
        const int64 cellSize = 4096 / m_CellFactor;
        const POINT low = WorldToCell(groundX - radius, groundZ - radius);
        const POINT high = WorldToCell(groundX + radius, groundZ + radius);
        for (int32 y = low.y; y <= high.y; ++y) {
            for (int32 x = low.x; x <= high.x; ++x) {
                const int64 dx = x * cellSize + cellSize / 2 - groundX;
                const int64 dz = y * cellSize + cellSize / 2 - groundZ;
                if (dx * dx + dz * dz > radius * radius)
                    continue;
                if (IsImpassableCost(GetCost(layer, x, y)))
                    return false;
            }
        }
        return true;
    }

    // Answers a path request of a kind at a cell.
    int32 RequestPath(int32 kind, const POINT& cell)
    {
        // TODO: the path search of the kind's planner.
        (void)kind;
        (void)cell;
        return 0;
    }
    // TODO: applies the queued cost changes; costs are written at once for now.
    void ApplyQueuedChanges() {}
    // TODO: updates every registered path request; none are kept yet.
    void UpdateRequests() {}

    int32 GetMemorySize() const
    {
        int32 size = static_cast<int32>(sizeof(*this));
        for (const std::vector<int32>& layer : m_Costs)
            size += static_cast<int32>(layer.capacity() * sizeof(int32));
        return size;
    }

private:
    bool Inside(int32 x, int32 y) const { return x >= 0 && y >= 0 && x < m_CellsX && y < m_CellsY; }
    size_t Index(int32 x, int32 y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_CellsX) + x; }

    int32 m_CellsX = 0;
    int32 m_CellsY = 0;
    int32 m_CellFactor = 1;
    std::vector<int32> m_Costs[kLayerCount];
};
