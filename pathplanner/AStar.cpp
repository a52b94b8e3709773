/*
 * Searches a grid for a route in slices, so a long search can be spread over several calls. Set a
 * topology first, then start a search, call Step until it answers something other than kSearching,
 * and read the route with GetPath. Step takes the open node with the lowest cost plus estimate,
 * Expand tests its neighbours, and Relax records better costs and the parents that GetPath follows
 * back.
 */
#include "pathplanner/AStar.h"

#include "pathplanner/TopologyContainer.h"

#include <algorithm>

bool CAStarExt::Fits(const CTopologyContainer* topology) const
{
    // Wider grids would give two cells one 16-bit key.
    return topology && topology->GetWidth() <= kMaxSide && topology->GetHeight() <= kMaxSide;
}

bool CAStarExt::SetTopology(CTopologyContainer* topology)
{
    if (!Fits(topology))
        return false;
    m_pTopology = topology;
    m_pMain = nullptr;
    m_pGoalMap = nullptr;
    m_Width = topology->GetWidth();
    m_Height = topology->GetHeight();
    return true;
}

bool CAStarExt::SetTopologies(CTopologyContainer* main, CTopologyContainer* preferred)
{
    if (!Fits(main) || !preferred)
        return false;
    m_pMain = main;
    m_pTopology = preferred;
    m_pGoalMap = nullptr;
    m_Width = main->GetWidth();
    m_Height = main->GetHeight();
    return true;
}

bool CAStarExt::SetTopologyAndGoalMap(CTopologyContainer* topology, CTopologyContainer* goalMap)
{
    if (!Fits(topology))
        return false;
    m_pTopology = topology;
    m_pGoalMap = goalMap;
    m_pMain = nullptr;
    m_Width = topology->GetWidth();
    m_Height = topology->GetHeight();
    return true;
}

bool CAStarExt::StartSearch(int32 x0, int32 y0, int32 x1, int32 y1, uint32 passMask)
{
    // With radius 1 only the goal cell itself matches: its squared distance 0 is below 1, a
    // neighbour's is not.
    return StartSearchNear(x0, y0, x1, y1, 1, passMask);
}

bool CAStarExt::StartSearchNear(int32 x0, int32 y0, int32 x1, int32 y1, int32 radius, uint32 passMask)
{
    m_RadiusSquared = radius * radius;
    m_StartX = x0;
    m_StartY = y0;
    m_GoalX = x1;
    m_GoalY = y1;
    m_PassMask = passMask;
    m_Open.Clear();
    // Must run before m_LastNode is reset. Each node stores its own slot index, so this works even
    // when the grid's width has changed since. Node 130 is entry 2 of block 1.
    for (int32 i = 0; i <= m_LastNode; ++i)
        m_Cells[static_cast<uint32>(m_Blocks[i / kPoolBlock][i % kPoolBlock].m_CellIndex)] = nullptr;
    m_LastNode = -1;
    const size_t cells = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    if (m_Cells.size() < cells)
        m_Cells.resize(cells, nullptr);
    // A start outside the grid has no cell to open; the search then finds no route.
    if (!Inside(x0, y0))
        return true;
    SNode* start = GetNode(x0, y0);
    start->m_G = 0;
    start->m_ParentX = static_cast<uint16>(x0);
    start->m_ParentY = static_cast<uint16>(y0);
    // x in the low and y in the high 16 bits: (3, 2) gives 131075, which Step splits again.
    const uint32 key = static_cast<uint32>(x0) + static_cast<uint32>(y0) * 65536u;
    start->m_Handle = m_Open.Push(SOpen {key, start}, Estimate(x0, y0));
    return true;
}

CAStarExt::SNode* CAStarExt::GetNode(int32 x, int32 y)
{
    const size_t index = CellIndex(x, y);
    SNode*& slot = m_Cells[index];
    if (!slot) {
        ++m_LastNode;
        // Growing m_Blocks moves only the block pointers, so the SNode pointers in the table and
        // the heap stay valid.
        if (m_LastNode >= GetAllocatedNodeCount())
            m_Blocks.push_back(std::make_unique<SNode[]>(kPoolBlock));
        slot = &m_Blocks[m_LastNode / kPoolBlock][m_LastNode % kPoolBlock];
        // Pool nodes are reused, so old values must go: -1 means not reached, handle 0 not in the
        // open heap.
        slot->m_G = -1;
        slot->m_CellIndex = static_cast<int32>(index);
        slot->m_Handle = 0;
    }
    return slot;
}

int32 CAStarExt::Estimate(int32 x, int32 y) const
{
    const int32 dx = std::abs(m_GoalX - x);
    const int32 dy = std::abs(m_GoalY - y);
    // Counts 7.7 per straight and 11 per diagonal step against real costs of 7 and 10: for dx 3
    // and dy 1 it gives 26, while an unobstructed route costs 24.
    return (770 * std::max(dx, dy) + 330 * std::min(dx, dy)) / 100;
}

bool CAStarExt::IsPassable(const CTopologyContainer& topology, int32 x, int32 y) const
{
    if (!Inside(x, y))
        return false;
    const uint32 cost = topology.GetCost(x, y);
    if (IsPassableCost(cost))
        return true;
    // The sum below wraps in 32 bits: player 3's cell 0xFFFFFFE2 plus 33 gives 3, so bit 3
    // decides.
    if (cost == kBlockedCost)
        return false;
    // A connector cell of player p (0xFFFFFFDF + p) is crossed with bit p of the mask.
    return ((m_PassMask >> ((cost + 33u) & 31u)) & 1u) != 0;
}

int32 CAStarExt::Step(int32& budget)
{
    // A budget that runs out is left at -1, not 0. The open heap is kept, so the next call goes on
    // from there.
    while (budget-- > 0) {
        if (m_Open.IsEmpty())
            return kNoRoute;
        const int32 top = m_Open.GetTop();
        SNode* node = m_Open.GetRecord(top).m_pNode;
        const uint32 key = m_Open.GetRecord(top).m_Key;
        const int32 x = static_cast<int32>(key & 0xFFFFu);
        const int32 y = static_cast<int32>(key >> 16);
        // 64 bits, because 65535 squared exceeds an int32.
        const int64 dx = x - m_GoalX;
        const int64 dy = y - m_GoalY;
        if ((m_pGoalMap && m_pGoalMap->GetCost(x, y) != 0) || dy * dy + dx * dx < m_RadiusSquared) {
            m_GoalX = x;
            m_GoalY = y;
            return kFound;
        }
        m_Open.Pop();
        // Handle 0 marks the node closed; otherwise a later Relax would pass Decrease a handle
        // already popped.
        node->m_Handle = 0;
        // The preferred topology goes first at 7 and 10. Where it allows a move, the same move
        // through main costs more and changes nothing, so main matters only where preferred is
        // blocked.
        Expand(*m_pTopology, x, y, node->m_G, 7, 10);
        if (m_pMain)
            Expand(*m_pMain, x, y, node->m_G, 14, 20);
    }
    return kSearching;
}

void CAStarExt::Expand(const CTopologyContainer& topology, int32 x, int32 y, int32 g, int32 straight, int32 diagonal)
{
    const bool east = IsPassable(topology, x + 1, y);
    const bool west = IsPassable(topology, x - 1, y);
    const bool south = IsPassable(topology, x, y + 1);
    const bool north = IsPassable(topology, x, y - 1);
    if (east)
        Relax(x, y, x + 1, y, g + straight);
    if (west)
        Relax(x, y, x - 1, y, g + straight);
    if (south)
        Relax(x, y, x, y + 1, g + straight);
    if (north)
        Relax(x, y, x, y - 1, g + straight);
    // No corner cutting: a diagonal needs both cells beside it.
    if (east && south && IsPassable(topology, x + 1, y + 1))
        Relax(x, y, x + 1, y + 1, g + diagonal);
    if (west && south && IsPassable(topology, x - 1, y + 1))
        Relax(x, y, x - 1, y + 1, g + diagonal);
    if (east && north && IsPassable(topology, x + 1, y - 1))
        Relax(x, y, x + 1, y - 1, g + diagonal);
    if (west && north && IsPassable(topology, x - 1, y - 1))
        Relax(x, y, x - 1, y - 1, g + diagonal);
}

void CAStarExt::Relax(int32 fromX, int32 fromY, int32 x, int32 y, int32 g)
{
    SNode* node = GetNode(x, y);
    if (node->m_G == -1) {
        node->m_G = g;
        node->m_ParentX = static_cast<uint16>(fromX);
        node->m_ParentY = static_cast<uint16>(fromY);
        const uint32 key = static_cast<uint32>(x) + static_cast<uint32>(y) * 65536u;
        node->m_Handle = m_Open.Push(SOpen {key, node}, g + Estimate(x, y));
    } else if (g < node->m_G) {
        // Step costs are positive and m_G only falls, so a parent's m_G stays below its child's
        // and GetPath's walk back ends at the start.
        node->m_G = g;
        node->m_ParentX = static_cast<uint16>(fromX);
        node->m_ParentY = static_cast<uint16>(fromY);
        // A closed node keeps the better parent but is not opened again.
        if (node->m_Handle != 0)
            m_Open.Decrease(node->m_Handle, g + Estimate(x, y));
    }
}

bool CAStarExt::GetPath(std::vector<POINT>& points)
{
    points.clear();
    if (!Inside(m_GoalX, m_GoalY))
        return false;
    const size_t goal = CellIndex(m_GoalX, m_GoalY);
    // The table is empty before the first search. A goal without a node was not reached, and
    // points then stays empty.
    const SNode* node = goal < m_Cells.size() ? m_Cells[goal] : nullptr;
    if (!node || node->m_G == -1)
        return false;
    int32 x = m_GoalX;
    int32 y = m_GoalY;
    while (x != m_StartX || y != m_StartY) {
        points.push_back(POINT {x, y});
        const SNode* cell = m_Cells[CellIndex(x, y)];
        x = cell->m_ParentX;
        y = cell->m_ParentY;
    }
    points.push_back(POINT {m_StartX, m_StartY});
    std::reverse(points.begin(), points.end());
    return true;
}

int32 CAStarExt::GetMemoryUsage() const
{
    // Counts what is reserved rather than used: whole pool blocks and the table's capacity.
    const size_t bytes = sizeof(*this) + m_Open.GetMemoryUsage() + m_Cells.capacity() * sizeof(SNode*)
                         + m_Blocks.size() * (kPoolBlock * sizeof(SNode) + sizeof(m_Blocks[0]));
    return static_cast<int32>(bytes);
}
