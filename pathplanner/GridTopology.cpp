/*
 * Keeps a rectangle of cell costs in one row-by-row array, which grows when it is too small and is
 * otherwise reused. Create sizes and fills it; until then reads give the default cost and writes
 * do nothing. GetCost and SetCost subtract the origin from their coordinates, while CopyRect reads
 * through CopiedCost, which counts from the array's first cell.
 */
#include "pathplanner/GridTopology.h"

#include <algorithm>

CGridTopology::~CGridTopology()
{
    Release();
}

void CGridTopology::Release()
{
    m_pCells.reset();
    m_Capacity = 0;
    m_Width = 0;
    m_Height = 0;
}

void CGridTopology::Create(int32 width, int32 height)
{
    CTopologyContainer::Create(std::clamp(width, 1, kMaxSide), std::clamp(height, 1, kMaxSide));
    // The base Create has set the sides that CellCount() reads. A 10 x 10 grid made after a 20 x
    // 20 one keeps the 400-cell array and uses its first 100 cells.
    if (m_Capacity < CellCount()) {
        m_pCells = std::make_unique<uint32[]>(CellCount());
        m_Capacity = CellCount();
    }
    std::fill(m_pCells.get(), m_pCells.get() + CellCount(), m_DefaultCost);
}

uint32 CGridTopology::GetCost(int32 x, int32 y) const
{
    if (!m_pCells || !Covers(x, y))
        return m_DefaultCost;
    return m_pCells[static_cast<size_t>(x - m_OriginX) + static_cast<size_t>(y - m_OriginY) * m_Width];
}

bool CGridTopology::IsPassable(int32 x, int32 y) const
{
    // False without cells or outside the rectangle, even where GetCost would return a passable
    // default.
    return m_pCells && Covers(x, y) && IsPassableCost(GetCost(x, y));
}

void CGridTopology::SetCost(int32 x, int32 y, uint32 cost)
{
    if (m_pCells && Covers(x, y))
        m_pCells[static_cast<size_t>(x - m_OriginX) + static_cast<size_t>(y - m_OriginY) * m_Width] = cost;
}

uint32 CGridTopology::CopiedCost(int64 x, int64 y) const
{
    if (!m_pCells || x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return kBlockedCost;
    return m_pCells[static_cast<size_t>(x) + static_cast<size_t>(y) * m_Width];
}

void CGridTopology::CopyRect(CTopologyContainer* destination, const STopologyRect& rect) const
{
    if (!destination)
        return;
    destination->SetOrigin(rect.x0, rect.y0);
    if (destination->GetStorageKind() == kStoreGridCells) {
        CGridTopology* grid = dynamic_cast<CGridTopology*>(destination);
        // A destination grid must have been created beforehand; one without cells gets just the
        // new origin.
        if (!grid || !grid->m_pCells)
            return;
        const size_t cells = grid->CellCount();
        // Cells that the copy below does not reach stay blocked.
        std::fill(grid->m_pCells.get(), grid->m_pCells.get() + cells, kBlockedCost);
        // Rows are packed from the destination's first cell on; the copy
        // stops at the destination's end instead of writing past it.
        size_t out = 0;
        for (int64 y = std::max(rect.y0, 0); y < rect.y1; ++y)
            for (int64 x = std::max(rect.x0, 0); x < rect.x1; ++x) {
                if (out >= cells)
                    return;
                grid->m_pCells[out++] = CopiedCost(x, y);
            }
    } else if (destination->GetStorageKind() == kStoreBySetCost) {
        for (int32 y = rect.y0; y < rect.y1; ++y)
            for (int32 x = rect.x0; x < rect.x1; ++x)
                destination->SetCost(x, y, CopiedCost(x, y));
    }
}
