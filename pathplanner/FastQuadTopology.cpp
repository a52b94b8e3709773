/*
 * Stores a cost grid as square blocks that split into quadrants only where cells differ, and
 * floods it leaf by leaf. Reads and floods share one descent from the top array to the leaf
 * holding a cell. Writes split the path down to a single cell and then merge equal siblings back,
 * returning their groups to a free list. Floods overwrite leaf values in place without merging, so
 * equal siblings may stay split after them. Create must run before the tree holds anything.
 */
#include "pathplanner/FastQuadTopology.h"

#include <algorithm>
#include <deque>

namespace {

// The four children of a node: (x0, y0), (x1, y0), (x0, y1), (x1, y1).
uint32 ChildIndex(uint32 x, uint32 y, int32 level)
{
    // For x = 5, y = 2, levels 2, 1 and 0 give children 1, 2 and 1.
    return ((y >> level) & 1u) * 2u + ((x >> level) & 1u);
}

} // namespace

CFastQuadTopology::~CFastQuadTopology()
{
    Release();
}

void CFastQuadTopology::Release()
{
    // Free groups point into the chunks, so both lists go together. Zero capacity makes the next
    // TakeGroup allocate.
    m_Chunks.clear();
    m_FreeGroups.clear();
    m_ChunkCapacity = 0;
    m_ChunkUsed = 0;
    m_pTop.reset();
    m_TreeBytes = 0;
}

void CFastQuadTopology::Create(int32 width, int32 height)
{
    CTopologyContainer::Create(width, height);
    Release();
    m_Levels = 1;
    m_Shift = 1;
    m_BlockSize = 2;
    // The width alone sets the block size: 20 gives blocks of 32 with 5 levels, 100 gives 64 with
    // 6.
    while (static_cast<uint32>(m_BlockSize) < m_Width && m_Levels < kMaxLevels) {
        ++m_Levels;
        ++m_Shift;
        m_BlockSize *= 2;
    }
    const uint32 extent = m_Width > m_Height ? m_Width : m_Height;
    // Rounded up over the longer side, as the top array is square: 100 x 200 cells with blocks of
    // 64 need 4 x 4 entries.
    m_BlocksPerSide = static_cast<int32>((extent + static_cast<uint32>(m_BlockSize) - 1) / static_cast<uint32>(m_BlockSize));
    if (m_BlocksPerSide < 1)
        m_BlocksPerSide = 1;
    const size_t count = static_cast<size_t>(m_BlocksPerSide) * static_cast<size_t>(m_BlocksPerSide);
    m_pTop = std::make_unique<SEntry[]>(count);
    for (size_t i = 0; i < count; ++i)
        m_pTop[i].m_Value = m_DefaultCost;
    m_TreeBytes = static_cast<int32>(8 * count);
}

CFastQuadTopology::SEntry* CFastQuadTopology::FindLeaf(uint32 x, uint32 y, int32& level) const
{
    SEntry* entry = &m_pTop[(x >> m_Shift) + (y >> m_Shift) * static_cast<uint32>(m_BlocksPerSide)];
    const uint32 mask = static_cast<uint32>(m_BlockSize) - 1;
    x &= mask;
    y &= mask;
    level = m_Levels;
    // The level answered is that of the leaf itself, so its side is 1 << level; an unsplit block
    // answers m_Levels.
    for (int32 c = m_Levels - 1; c >= 0 && !entry->m_bLeaf; --c) {
        entry = &entry->m_pChildren[ChildIndex(x, y, c)];
        level = c;
    }
    return entry;
}

uint32 CFastQuadTopology::GetCost(int32 x, int32 y) const
{
    if (!m_pTop)
        return m_DefaultCost;
    if (!Covers(x, y))
        return m_OutsideCost;
    int32 level = 0;
    return FindLeaf(static_cast<uint32>(x - m_OriginX), static_cast<uint32>(y - m_OriginY), level)->m_Value;
}

int32 CFastQuadTopology::GetLeafSize(int32 x, int32 y) const
{
    if (!m_pTop || !Covers(x, y))
        return 0;
    int32 level = 0;
    FindLeaf(static_cast<uint32>(x - m_OriginX), static_cast<uint32>(y - m_OriginY), level);
    return 1 << level;
}

CFastQuadTopology::SEntry* CFastQuadTopology::TakeGroup()
{
    if (!m_FreeGroups.empty()) {
        SEntry* group = m_FreeGroups.back();
        m_FreeGroups.pop_back();
        return group;
    }
    if (m_ChunkUsed + 4 > m_ChunkCapacity) {
        // Chunks hold 256, 512, 768 entries and so on, each divisible by four. They are never
        // resized, so the child pointers held by nodes stay valid.
        m_ChunkCapacity = kChunkStep * static_cast<int32>(m_Chunks.size() + 1);
        m_Chunks.push_back(std::make_unique<SEntry[]>(static_cast<size_t>(m_ChunkCapacity)));
        m_ChunkUsed = 0;
        m_TreeBytes += 8 * m_ChunkCapacity;
    }
    SEntry* group = &m_Chunks.back()[static_cast<size_t>(m_ChunkUsed)];
    m_ChunkUsed += 4;
    return group;
}

void CFastQuadTopology::SetCost(int32 x, int32 y, uint32 cost)
{
    if (!m_pTop || !Covers(x, y))
        return;
    const uint32 mask = static_cast<uint32>(m_BlockSize) - 1;
    const uint32 rx = static_cast<uint32>(x - m_OriginX);
    const uint32 ry = static_cast<uint32>(y - m_OriginY);
    const uint32 bx = rx & mask;
    const uint32 by = ry & mask;
    // One slot per level is enough, since descending and splitting together pass at most m_Levels
    // nodes.
    SEntry* path[kMaxLevels];
    int32 depth = 0;
    SEntry* entry = &m_pTop[(rx >> m_Shift) + (ry >> m_Shift) * static_cast<uint32>(m_BlocksPerSide)];
    int32 level = m_Levels;
    while (!entry->m_bLeaf) {
        path[depth++] = entry;
        --level;
        entry = &entry->m_pChildren[ChildIndex(bx, by, level)];
    }
    // Leaving here avoids splitting a uniform square for a value it already has.
    if (entry->m_Value == cost)
        return;
    // Split down the one path to the cell.
    while (level > 0) {
        // A recycled group holds old contents, so every field is set. Writing one cell of a
        // uniform 8 x 8 block takes three groups and leaves ten leaves.
        SEntry* group = TakeGroup();
        for (int32 i = 0; i < 4; ++i) {
            group[i].m_pChildren = nullptr;
            group[i].m_Value = entry->m_Value;
            group[i].m_bLeaf = 1;
        }
        entry->m_bLeaf = 0;
        entry->m_pChildren = group;
        path[depth++] = entry;
        --level;
        entry = &group[ChildIndex(bx, by, level)];
    }
    entry->m_Value = cost;
    // Merge back up as long as four siblings agree.
    while (depth > 0) {
        SEntry* node = path[--depth];
        SEntry* children = node->m_pChildren;
        bool same = true;
        for (int32 i = 0; i < 4 && same; ++i)
            same = children[i].m_bLeaf && children[i].m_Value == children[0].m_Value;
        // A parent with a split child cannot merge either, so the climb ends at the first
        // disagreement.
        if (!same)
            break;
        m_FreeGroups.push_back(children);
        node->m_Value = children[0].m_Value;
        node->m_bLeaf = 1;
        node->m_pChildren = nullptr;
    }
}

void CFastQuadTopology::CopyRect(CTopologyContainer* destination, const STopologyRect& rect) const
{
    if (!destination)
        return;
    // With its origin at the rectangle's corner, the destination is written in the same
    // coordinates as the source. Cells outside this grid copy as m_OutsideCost.
    destination->SetOrigin(rect.x0, rect.y0);
    for (int32 y = rect.y0; y < rect.y1; ++y)
        for (int32 x = rect.x0; x < rect.x1; ++x)
            destination->SetCost(x, y, GetCost(x, y));
}

template <typename TVisit>
void CFastQuadTopology::VisitSides(uint32 x, uint32 y, uint32 side, TVisit visit)
{
    // Rows above and below, then the columns left and right; each scan steps
    // by the side of the neighbour leaf it meets. The scans stay inside the
    // grid: the tree's blocks reach past its edges, and a flood through those
    // cells would join areas that do not touch in the grid.
    const uint32 xEnd = std::min(x + side, m_Width);
    const uint32 yEnd = std::min(y + side, m_Height);
    // At row or column 0 the subtraction wraps to a huge unsigned value, which the range tests
    // below reject.
    const uint32 rows[2] = {y - 1, y + side};
    for (uint32 row : rows)
        if (row < m_Height)
            for (uint32 cx = x; cx < xEnd;)
                cx += 1u << visit(cx, row);
    const uint32 columns[2] = {x - 1, x + side};
    for (uint32 column : columns)
        if (column < m_Width)
            for (uint32 cy = y; cy < yEnd;)
                cy += 1u << visit(column, cy);
}

void CFastQuadTopology::VisitCells(int32 x, int32 y, uint32 label)
{
    const uint32 rx = static_cast<uint32>(x - m_OriginX);
    const uint32 ry = static_cast<uint32>(y - m_OriginY);
    // Positions before the origin wrap to large values, so this test covers all four sides.
    if (!m_pTop || rx >= m_Width || ry >= m_Height)
        return;
    std::vector<SLeafRecord>& queue = m_Queue;
    queue.clear();
    auto enqueue = [&](uint32 cx, uint32 cy) {
        int32 level = 0;
        SEntry* leaf = FindLeaf(cx, cy, level);
        if (leaf->m_Value != label && IsPassableCost(leaf->m_Value))
            queue.push_back(SLeafRecord {cx, cy, level, leaf});
        // The level is answered even for leaves not queued, because VisitSides needs it to step
        // past them.
        return level;
    };
    enqueue(rx, ry);
    // First in, first out: the order decides nothing but the work, yet it is kept fixed.
    for (size_t head = 0; head < queue.size(); ++head) {
        // A copy, since enqueue may grow the vector and move its elements.
        const SLeafRecord record = queue[head];
        // A leaf can be queued from several neighbours before its turn; only the first record
        // spreads.
        if (record.entry->m_Value == label)
            continue;
        record.entry->m_Value = label;
        const uint32 side = 1u << record.level;
        // The record holds the cell where the leaf was met; masking finds its corner. In a leaf of
        // side 8, x = 13 becomes 8.
        VisitSides(record.x & ~(side - 1), record.y & ~(side - 1), side, enqueue);
    }
    queue.clear();
}

bool CFastQuadTopology::LabelRegion(int32 x, int32 y)
{
    // Coordinates count from the grid's corner here; the origin is not subtracted.
    const uint32 ux = static_cast<uint32>(x);
    const uint32 uy = static_cast<uint32>(y);
    if (!m_pTop || !m_pRegionMap || ux >= m_Width || uy >= m_Height)
        return false;
    std::deque<SLeafRecord> list;
    m_Collected.clear();
    // Open cells (1) are worked last, anything else first; seen and blocked cells never.
    auto addLeaf = [&](uint32 cx, uint32 cy) {
        int32 level = 0;
        SEntry* leaf = FindLeaf(cx, cy, level);
        if (leaf->m_Value == kRegionSeen || leaf->m_Value == kBlockedCost)
            return level;
        if (leaf->m_Value == kRegionOpen)
            list.push_back(SLeafRecord {cx, cy, level, leaf});
        else
            list.push_front(SLeafRecord {cx, cy, level, leaf});
        return level;
    };
    const uint32 region = RegionOf(ux, uy);
    addLeaf(ux, uy);
    bool enclosed = true;
    // In region 0 nothing is flooded: only the start leaf is marked open. A blocked start leaves
    // the list empty in either branch, so nothing is marked and the answer is true.
    if (region == 0) {
        if (!list.empty()) {
            m_Collected.push_back(list.front().entry);
            enclosed = false;
        }
    } else {
        // A leaf from another region at the front ends the flood and stays in the list, which is
        // how the leak shows below.
        while (!list.empty() && RegionOf(list.front().x, list.front().y) == region) {
            const SLeafRecord record = list.front();
            list.pop_front();
            if (record.entry->m_Value == kRegionSeen)
                continue;
            m_Collected.push_back(record.entry);
            record.entry->m_Value = kRegionSeen;
            const uint32 side = 1u << record.level;
            VisitSides(record.x & ~(side - 1), record.y & ~(side - 1), side, addLeaf);
        }
        enclosed = list.empty();
    }
    const uint32 mark = enclosed ? kRegionClosed : kRegionOpen;
    // Replaces the temporary seen mark on every leaf flooded; one left behind would be skipped by
    // later calls.
    for (SEntry* leaf : m_Collected)
        leaf->m_Value = mark;
    m_Collected.clear();
    return enclosed;
}
