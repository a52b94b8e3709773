#include "pathplanner/TopologyContainer.h"

#include <algorithm>

void CTopologyContainer::Create(int32 width, int32 height)
{
    m_Width = static_cast<uint32>(width);
    m_Height = static_cast<uint32>(height);
}

bool CTopologyContainer::IsPassable2(int32, int32) const
{
    return false;
}

void CTopologyContainer::CopyRect(CTopologyContainer*, const STopologyRect&) const {}

void CTopologyContainer::VisitCells(int32, int32, uint32) {}

// The scan order is part of the answer: per ring the upper and lower rows
// left to right, then the side columns top to bottom. A later ring never
// replaces a ring's result, and within a ring the first of equally near cells
// stays. The last ring reaches the far edge on both axes, so a tall grid is
// searched to its end as well.
template <typename TPredicate>
bool CTopologyContainer::FindNearest(int32& x, int32& y, int32 lastRing, int32 fallbackX, int32 fallbackY,
                                     TPredicate test) const
{
    const int64 cx0 = x;
    const int64 cy0 = y;
    bool found = false;
    int64 best = 0x7FFFFFFF;
    int64 bestX = fallbackX;
    int64 bestY = fallbackY;
    auto consider = [&](int64 cx, int64 cy) {
        const int64 distance = (cx > cx0 ? cx - cx0 : cx0 - cx) + (cy > cy0 ? cy - cy0 : cy0 - cy);
        if (distance < best && test(static_cast<int32>(cx), static_cast<int32>(cy))) {
            best = distance;
            bestX = cx;
            bestY = cy;
            found = true;
        }
    };
    for (int64 ring = 0; ring <= lastRing && !found; ++ring)
        ScanRing(cx0, cy0, ring, consider);
    x = static_cast<int32>(bestX);
    y = static_cast<int32>(bestY);
    return found;
}

namespace {

int32 MaxOf(int64 a, int64 b, int64 c, int64 d)
{
    return static_cast<int32>(std::max(std::max(a, b), std::max(c, d)));
}

} // namespace

bool CTopologyContainer::FindNearestPassable(int32& x, int32& y) const
{
    const int32 lastRing = MaxOf(x, static_cast<int64>(m_OriginX) + m_Width - 1 - x, y,
                                 static_cast<int64>(m_OriginY) + m_Height - 1 - y);
    const int32 fallbackX = static_cast<int32>((static_cast<int64>(m_OriginX) + m_Width) / 2);
    const int32 fallbackY = static_cast<int32>((static_cast<int64>(m_OriginY) + m_Height) / 2);
    return FindNearest(x, y, lastRing, fallbackX, fallbackY,
                       [this](int32 cx, int32 cy) { return IsPassable(cx, cy); });
}

bool CTopologyContainer::FindNearestCostInDirection(int32& x, int32& y, int32 dx, int32 dy, uint32 cost) const
{
    const int32 fromX = x;
    const int32 fromY = y;
    const int32 lastRing = MaxOf(static_cast<int64>(x) - m_OriginX, static_cast<int64>(m_OriginX) + m_Width - 1 - x,
                                 static_cast<int64>(y) - m_OriginY, static_cast<int64>(m_OriginY) + m_Height - 1 - y);
    return FindNearest(x, y, lastRing, static_cast<int32>(m_Width / 2), static_cast<int32>(m_Height / 2),
                       [&](int32 cx, int32 cy) {
                           // 32-bit products and sum, wrapping as the grid arithmetic does.
                           const uint32 ahead = static_cast<uint32>(dx) * static_cast<uint32>(cx - fromX)
                                                + static_cast<uint32>(dy) * static_cast<uint32>(cy - fromY);
                           return static_cast<int32>(ahead) > 0 && GetCost(cx, cy) == cost;
                       });
}

bool CTopologyContainer::FindNearestCostInSet(int32& x, int32& y, const std::set<uint32>& costs) const
{
    const int32 lastRing = MaxOf(static_cast<int64>(x) - m_OriginX, static_cast<int64>(m_OriginX) + m_Width - 1 - x,
                                 static_cast<int64>(y) - m_OriginY, static_cast<int64>(m_OriginY) + m_Height - 1 - y);
    return FindNearest(x, y, lastRing, static_cast<int32>(m_Width / 2), static_cast<int32>(m_Height / 2),
                       [&](int32 cx, int32 cy) { return costs.count(GetCost(cx, cy)) != 0; });
}
