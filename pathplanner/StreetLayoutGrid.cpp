/*
 * Runs an A* search over grid cells between two ends and writes the course it finds as a list of
 * points. PlanLayout shifts the coordinates into a window of at most kSide cells a side, takes the
 * open cell with the lowest priority, tries its four directions, and follows the parent cells back
 * once the end comes up. The records are cleared at each search and shared by all calls on one
 * object, so two searches must not run on it at once.
 */
#include "pathplanner/StreetLayoutGrid.h"

#include "engine/base/IndexedHeap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool CStreetLayoutGrid::PlanLayout(int32 x0, int32 y0, int32 x1, int32 y1, const CTopologyContainer& topology,
                                   int32 margin, std::vector<POINT>& route, int32 maxCrossing, int32 verticalFirst)
{
    const int32 ox = std::min(x0, x1) - margin;
    const int32 oy = std::min(y0, y1) - margin;
    // With x from 10 to 20 and margin 4 the window covers 6 to 23, one cell less on the far side.
    // The margin must therefore be at least 1 for the far end to lie inside.
    const int32 width = std::min(std::abs(x0 - x1) + 2 * margin, kSide);
    const int32 height = std::min(std::abs(y0 - y1) + 2 * margin, kSide);
    const int32 sx = x0 - ox;
    const int32 sy = y0 - oy;
    const int32 ex = x1 - ox;
    const int32 ey = y1 - oy;
    auto inWindow = [&](int32 x, int32 y) { return x >= 0 && y >= 0 && x < width && y < height; };
    if (!inWindow(sx, sy) || !inWindow(ex, ey))
        return false;
    std::memset(m_Records, 0, sizeof(m_Records));

    const bool vertical = (verticalFirst & 1) != 0;
    const int32 steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Moving toward the end on an axis costs nothing extra; moving along the
    // other axis costs more the further the cell lies from the end's line, so
    // the preferred axis is closed first.
    uint32 weightX[4];
    uint32 weightY[4];
    for (int32 d = 0; d < 4; ++d) {
        weightX[d] = vertical ? 1u : 256u;
        weightY[d] = vertical ? 256u : 1u;
    }
    // With y preferred, a cell 5 off in x and 3 off in y pays 5 extra for a step toward the end in
    // y, but 256 * 3 = 768 extra for one in x.
    weightX[sx < ex ? 0 : 1] = 0;
    weightY[sy < ey ? 2 : 3] = 0;

    auto record = [this](int32 x, int32 y) -> SRecord& { return m_Records[y * kSide + x]; };
    auto valueAt = [&](int32 x, int32 y) { return topology.GetCost(x + ox, y + oy); };
    auto closedTo = [](uint32 value, bool alongX) {
        return value == (alongX ? kCrossingClosedToX : kCrossingClosedToY);
    };
    auto key = [](int32 x, int32 y) { return static_cast<uint16>(x | (y << 8)); };

    CIndexedHeap<uint16, uint32> open;
    // The start has cost 1 because 0 marks a cell not yet reached, which the memset above sets up.
    record(sx, sy).m_G = 1;
    record(sx, sy).m_Handle = open.Push(key(sx, sy), 1);
    while (!open.IsEmpty()) {
        const int32 top = open.GetTop();
        const int32 cx = open.GetRecord(top) & 0xFF;
        const int32 cy = open.GetRecord(top) >> 8;
        if (cx == ex && cy == ey) {
            m_Collected.clear();
            int32 x = ex;
            int32 y = ey;
            for (;;) {
                m_Collected.push_back(POINT {x + ox, y + oy});
                if (x == sx && y == sy)
                    break;
                const SRecord& at = record(x, y);
                x = at.m_ParentX;
                y = at.m_ParentY;
            }
            // Cells jumped over have no entry here, so two successive points can lie more than one
            // cell apart.
            route.assign(m_Collected.rbegin(), m_Collected.rend());
            return true;
        }
        open.Pop();
        for (int32 d = 0; d < 4; ++d) {
            const int32 dx = steps[d][0];
            const int32 dy = steps[d][1];
            const bool alongX = dx != 0;
            int32 nx = cx + dx;
            int32 ny = cy + dy;
            uint32 k = 1;
            if (!inWindow(nx, ny))
                continue;
            const uint32 value = valueAt(nx, ny);
            if (value == kBlockedCost)
                continue;
            if (value == kCrossingClosedToX || value == kCrossingClosedToY || value == kCrossing) {
                if (closedTo(value, alongX) || maxCrossing < 1)
                    continue;
                // Jump over the crossing to the first free cell behind it.
                bool landed = false;
                // k counts the cells moved: with maxCrossing 2, a run of two crossing cells is
                // passed to land on the third cell, with k = 3. Only a value of 0 can be landed
                // on.
                for (int32 j = 1; j <= maxCrossing; ++j) {
                    nx += dx;
                    ny += dy;
                    ++k;
                    if (!inWindow(nx, ny))
                        continue;
                    const uint32 behind = valueAt(nx, ny);
                    if (behind == 0) {
                        landed = true;
                        break;
                    }
                    if (behind == kBlockedCost || closedTo(behind, alongX))
                        break;
                }
                if (!landed)
                    continue;
            }
            // A cell must lie within margin of one leg of the L: the start's row or the end's
            // column, or with vertical the start's column or the end's row. With margin 2, start
            // (0, 0), end (20, 10) and x first, (8, 5) is dropped and (19, 5) stays.
            const bool outsideCorridor =
                vertical ? std::abs(nx - sx) > margin && std::abs(ny - ey) > margin
                         : std::abs(ny - sy) > margin && std::abs(nx - ex) > margin;
            if (outsideCorridor)
                continue;
            const uint32 step = (0x10000u + weightX[d] * static_cast<uint32>(std::abs(cx - ex))
                                 + weightY[d] * static_cast<uint32>(std::abs(cy - ey)))
                                * k;
            const uint32 g = record(cx, cy).m_G + step;
            // Each cell moved costs at least 0x10000, jumps included since the step is multiplied
            // by k, so this estimate is never above the real remaining cost.
            const uint32 estimate = static_cast<uint32>(std::abs(nx - ex) + std::abs(ny - ey)) * 0x10000u;
            SRecord& next = record(nx, ny);
            if (next.m_G == 0) {
                next.m_G = g;
                next.m_ParentX = static_cast<uint8>(cx);
                next.m_ParentY = static_cast<uint8>(cy);
                next.m_Handle = open.Push(key(nx, ny), g + estimate);
            } else if (g < next.m_G) {
                next.m_G = g;
                next.m_ParentX = static_cast<uint8>(cx);
                next.m_ParentY = static_cast<uint8>(cy);
                // The estimate never overrates, so a taken cell is not improved;
                // the check keeps a freed handle from being touched regardless.
                const int32 position = open.GetPosition(next.m_Handle);
                if (position >= 1 && position <= open.GetCount() && open.GetSlotAt(position) == next.m_Handle)
                    open.Decrease(next.m_Handle, g + estimate);
            }
        }
    }
    return false;
}
