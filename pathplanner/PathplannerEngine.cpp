/*
 * Routes cell changes into four cost layers, renews their area numbers and answers cost, line,
 * connectivity and street queries. The layers exist once Init has succeeded; until then layer
 * lookups give null and the queries fall back to a fixed answer. NotifyCellChange writes directly
 * during set-up and queues afterwards; FlushCellChanges drains the queue and calls Refresh, which
 * updates the areas that the connectivity queries compare. World coordinates are 20.12 fixed point
 * and become cells through m_CellsPerTile. Street queries go to one graph per island, and walking
 * units live in a registry that owns them.
 */
#include "pathplanner/PathplannerEngine.h"

#include "engine/services/Logger.h"
#include "pathplanner/GridTopology.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

CPathplannerEngine* CPathplannerEngine::s_pCurrent = nullptr;

namespace
{
constexpr CPathplannerObject::SRect kEmptyDirtyRect = CPathplannerObject::kEmptyRect;

void LogEngine(const char* function, const char* text)
{
    // The text is passed as an argument to "%s", so a percent sign in it is not read as a format.
    // Without a logger the message is dropped.
    if (CLogger* logger = CLogger::GetInstance())
        logger->Printf("Pathplanner", "PathplannerEngine", function, "%s", text);
}

// 12 bytes of header plus the capacity, as the memory statistics count arrays.
template <typename T>
int64 ArrayUsage(const std::vector<T>& array)
{
    // Counts the capacity, not the size, so a cleared queue still weighs in. For example, a
    // capacity of 8 entries of 16 bytes gives 12 + 128 = 140.
    return 12 + static_cast<int64>(array.capacity() * sizeof(T));
}
} // namespace

CPathplannerEngine::CPathplannerEngine() : m_pAStar(std::make_unique<CAStarExt>())
{
    // The route buffers, the layer list, the queue and the street graphs start
    // empty; the street search, the route planner and the factory are built.
    for (CPathplannerObject::SRect& rect : m_DirtyRects)
        rect = kEmptyDirtyRect;
    CWayStepFactory::Publish(&m_WayStepFactory);
    m_pUnits = std::make_unique<SUnitRegistry>();
    m_pUnits->m_pEngine = this;
    s_pCurrent = this;
    for (int32 layer = 0; layer < kLayerCount; ++layer) {
        m_ActiveLayers.push_back(SActiveLayer {1u << layer, layer});
        m_LayerGroups[layer] = SLayerGroup {1, 1, -1};
    }
    // The route planner and the area graph both receive this engine's address, so the engine has
    // to stay where it was built; copying is deleted in the class.
    m_RoutePlanner.SetEngine(this);
    m_RoutePlanner.SetPreProcessor(new CPPOverWelzl());
    m_RoutePlanner.SetPathfinder(new CPFAStar());
    m_pAreaGraph = std::make_unique<CAreaGraph>(this);
}

CPathplannerEngine::~CPathplannerEngine()
{
    // The units give their steps back to this engine's pools, whichever
    // factory is current; then the factory is withdrawn.
    CWayStepFactory* previous = CWayStepFactory::GetCurrent();
    CWayStepFactory::Publish(&m_WayStepFactory);
    // The layers go before the region map, which is freed at the end, because layer 1's topology
    // was given a raw pointer into that map.
    for (auto& layer : m_Layers)
        layer.reset();
    m_pUnits.reset();
    // Another engine's factory that was current on entry becomes current again; otherwise this
    // engine's own is withdrawn, so that no pointer to the dying member stays published.
    if (previous != nullptr && previous != &m_WayStepFactory)
        CWayStepFactory::Publish(previous);
    else
        CWayStepFactory::Withdraw(&m_WayStepFactory);
    m_pAStar.reset();
    // An older engine may die while a newer one is current, and the newer one must then stay. When
    // the current one dies, the pointer becomes null and does not fall back to an older engine.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    m_pOverride.reset();
    m_pOverride2.reset();
    m_StreetGraphs.clear();
    m_pAreaGraph.reset();
    m_pRegionMap.reset();
}

// ---------------------------------------------------------------- life cycle

bool CPathplannerEngine::Init(int32 width, int32 height, int32 cellsPerTile)
{
    // Both refusals come before the first member is written, so a failed Init leaves an earlier
    // world on this engine as it was.
    if (cellsPerTile <= 0) {
        LogEngine("Init", "refused: no cells per tile");
        return false;
    }
    // Negative sizes count as 0, and the product is formed in 64 bits so that the limit check sees
    // the true value. For example, 300 units at 2 cells each give 600 cells.
    const int64 cellsX = static_cast<int64>(std::max(width, 0)) * cellsPerTile;
    const int64 cellsY = static_cast<int64>(std::max(height, 0)) * cellsPerTile;
    // The grid search keys a cell in 16 bits per axis.
    if (cellsX > CAStarExt::kMaxSide || cellsY > CAStarExt::kMaxSide) {
        LogEngine("Init", "refused: the grid is wider or higher than 65536 cells");
        return false;
    }
    m_CellsPerTile = cellsPerTile;
    m_GridWidth = static_cast<int32>(cellsX);
    m_GridHeight = static_cast<int32>(cellsY);
    for (int32 layer = 0; layer < kLayerCount; ++layer) {
        const uint32 initial = layer == 1 ? 1u : kBlockedCost;
        m_Layers[layer] = std::make_unique<CPathplannerObject>(m_GridWidth, m_GridHeight, initial, this);
    }
    // The layers were just replaced, so the grid search must be pointed at the new layer 0; its
    // former topology went with the old layer.
    m_pAStar->SetTopology(m_Layers[0]->GetTopology());
    // A new world starts its own set-up: cells go straight in again, and the
    // queue and the region map of an earlier world on this engine are gone,
    // so that its FinishPreGame builds this world's ship graph.
    m_PendingChanges.clear();
    m_pRegionMap.reset();
    m_RegionMapStride = 0;
    m_bSetupMode = true;
    m_bDirty = false;
    m_bInitialised = true;
    return true;
}

bool CPathplannerEngine::ResizeStreetGraphs(int32 count)
{
    while (GetStreetGraphCount() < count)
        m_StreetGraphs.push_back(std::make_unique<CStreetGraph>());
    return true;
}

bool CPathplannerEngine::BuildRegionMap(const CTopologyContainer& source)
{
    // Needs the layers from Init, which also drops an existing map, so this has to be called again
    // after each Init.
    CPathplannerObject* layer = m_Layers[1].get();
    if (layer == nullptr)
        return false;
    CFastQuadTopology* topology = layer->GetTopology();
    const int32 width = topology->GetWidth();
    const int32 height = topology->GetHeight();
    // Rounds up to whole blocks of 32 cells: a width of 100 gives (100 + 31) >> 5 = 4 entries per
    // row, the last one covering just 4 cells.
    const int64 stride = (static_cast<int64>(width) + 31) >> 5;
    const int64 rows = (static_cast<int64>(height) + 31) >> 5;
    // Sized in 64 bits: a size past 32 bits gets no map instead of a wrapped one.
    const uint64 bytes = static_cast<uint64>(stride) * static_cast<uint64>(rows) * sizeof(uint32);
    std::unique_ptr<uint32[]> map;
    if (bytes <= 0xFFFFFFFFull)
        map.reset(new (std::nothrow) uint32[static_cast<size_t>(stride * rows)]);
    // Null here means either that the size check skipped the allocation or that the allocation
    // itself failed; both leave the present map in use.
    if (!map) {
        LogEngine("BuildRegionMap", "refused: the region map does not fit in memory");
        return false;
    }
    // One sample near the middle of a block stands for the whole block. At two cells per unit the
    // block starting at cell 64 covers units 32 to 47 and is sampled at 64 / 2 + 8 = 40. With a
    // stride of 4, the block at cell (64, 32) is stored at index 1 * 4 + 2 = 6.
    for (int32 y = 0; y < height; y += 32)
        for (int32 x = 0; x < width; x += 32)
            map[static_cast<size_t>((y >> 5) * stride + (x >> 5))] = source.GetCost(x / 2 + 8, y / 2 + 8);
    // The topology gets the new pointer before the move below frees the old map, so it does not
    // hold a dangling one in between. Moving the unique_ptr leaves the array's address unchanged.
    topology->SetRegionMap(map.get(), static_cast<int32>(stride));
    m_pRegionMap = std::move(map);
    m_RegionMapStride = static_cast<int32>(stride);
    // With the map in place the layer's own area labelling is switched off.
    layer->SetLabelAreas(false);
    return true;
}

void CPathplannerEngine::FinishPreGame(const CTopologyContainer* water)
{
    if (!m_bInitialised)
        return;
    // The ship graph is built just in set-up mode. A repeated call skips this block and merely
    // relabels; changes queued by then wait for the next flush.
    if (m_bSetupMode) {
        FlushCellChanges();
        UpdateStreetGraphs();
        // Set-up writes went in through SetCellDirect, so the layers are marked dirty as a whole
        // for the first labelling.
        for (auto& layer : m_Layers)
            if (layer)
                layer->MarkAllDirty();
        if (water != nullptr) {
            // The blocker topology is read here, so SetBlockerTopology has to come before this
            // call to have an effect on the grids. Outlines and graph are then built on the
            // result, in this order.
            m_RoutePlanner.BuildGrids(*water, m_pBlockerTopology, true);
            m_RoutePlanner.BuildOutlines(true);
            m_RoutePlanner.BuildGraph(true, true);
        }
    }
    // Must be cleared before Refresh, which returns at once in set-up mode or when nothing is
    // dirty.
    m_bSetupMode = false;
    m_bDirty = true;
    m_bChanged = true;
    Refresh();
}

// ---------------------------------------------------------------- cell changes

void CPathplannerEngine::NotifyCellChange(uint32 layerMask, int32 cellX, int32 cellY, uint32 value)
{
    if (!m_bSetupMode) {
        m_PendingChanges.push_back(SCellChange {layerMask, cellX, cellY, value});
        return;
    }
    // One change can reach several layers: a mask of 5 (binary 101) writes to layers 0 and 2.
    // Before Init the layers are null and the change is dropped.
    for (const SActiveLayer& active : m_ActiveLayers)
        if ((layerMask & active.m_Bit) != 0 && m_Layers[active.m_Layer])
            m_Layers[active.m_Layer]->SetCellDirect(cellX, cellY, value);
}

void CPathplannerEngine::NotifyCellChangeAt(uint32 layerMask, const CFixedVector2& position, uint32 value)
{
    const POINT cell = WorldToCell64(position);
    NotifyCellChange(layerMask, cell.x, cell.y, value);
}

void CPathplannerEngine::FlushCellChanges()
{
    // A call to MarkDirty is enough to get past this test with an empty queue, so areas can be
    // renewed without a cell change.
    if (m_PendingChanges.empty() && !m_bDirty)
        return;
    m_bDirty = true;
    m_bChanged = true;
    // Two queued changes to the same cell leave the later value, because the queue is applied
    // front to back.
    for (const SCellChange& change : m_PendingChanges)
        for (const SActiveLayer& active : m_ActiveLayers)
            if ((change.m_Mask & active.m_Bit) != 0 && m_Layers[active.m_Layer])
                m_Layers[active.m_Layer]->SetCell(change.m_X, change.m_Y, change.m_Value);
    Refresh();
    m_PendingChanges.clear();
}

void CPathplannerEngine::Refresh()
{
    if (m_bSetupMode || !m_bDirty)
        return;
    // Cleared before the work starts, so a MarkDirty made during the update survives until the
    // next flush.
    m_bDirty = false;
    const STopologyRect whole {0, 0, m_GridWidth, m_GridHeight};
    // Connector cells are marked before the areas are updated, and the links are renewed
    // afterwards because they depend on the area numbers that the update may have changed.
    // Swapping these steps would link connectors to outdated areas.
    m_pAreaGraph->MarkConnectorCells(whole);
    for (auto& layer : m_Layers)
        if (layer)
            layer->UpdateAreas();
    m_pAreaGraph->RelinkConnectors(whole);
}

bool CPathplannerEngine::TakeChanged()
{
    // Reading clears the flag, so of several callers just the first one learns of a change. The
    // flag tells that a flush or FinishPreGame ran, not that a cell got a different value.
    const bool changed = m_bChanged;
    m_bChanged = false;
    return changed;
}

// ---------------------------------------------------------------- queries

uint32 CPathplannerEngine::GetCost(int32 layer, int32 cellX, int32 cellY, bool) const
{
    const CPathplannerObject* object = GetLayer(layer);
    // Outside the grid this answers blocked while IsPassableCell answers true for the same cell,
    // so the two cannot replace each other at the border.
    if (object == nullptr || !Inside(cellX, cellY))
        return kBlockedCost;
    return object->GetTopology()->GetCost(cellX, cellY);
}

bool CPathplannerEngine::IsPassableCell(int32 layer, int32 cellX, int32 cellY, bool) const
{
    const CPathplannerObject* object = GetLayer(layer);
    if (object == nullptr || !Inside(cellX, cellY))
        return true;
    return object->IsPassable(cellX, cellY);
}

// Makes no grid check of its own: outside the grid the topology's answer counts, unlike in
// IsPassableCell.
bool CPathplannerEngine::IsPassableAt(const CFixedVector2& point, int32 layer) const
{
    const CTopologyContainer* topology = GetLayerTopology(layer);
    if (topology == nullptr)
        return true;
    const POINT cell = WorldToCell64(point);
    return topology->IsPassable(cell.x, cell.y);
}

bool CPathplannerEngine::IsDiscFree(const CFixedVector2& centre, int64 radius, int32 layer) const
{
    const CTopologyContainer* topology = GetLayerTopology(layer);
    if (topology == nullptr)
        return true;
    // The radius is rounded down to whole cells: 1.5 units (6144) at 2 cells per unit is 12288 >>
    // 12 = 3. A radius below one cell gives 0 and tests the centre cell alone.
    const int64 r = FixedWrapMul(radius, m_CellsPerTile) >> 12;
    const POINT c = WorldToCell64(centre);
    for (int64 dy = -r; dy <= r; ++dy)
        for (int64 dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r &&
                !topology->IsPassable(static_cast<int32>(c.x + dx), static_cast<int32>(c.y + dy)))
                return false;
    return true;
}

namespace
{
// Walks the cells of the 4-connected Bresenham line from (x0, y0) to (x1, y1)
// in order; visit answers false to stop. A step in both axes visits the
// corner cell first, so a line never slips between two diagonal cells.
template <typename TVisit>
bool WalkLine(int32 x0, int32 y0, int32 x1, int32 y1, TVisit visit)
{
    // The differences are taken in 64 bits, as two int32 ends can lie further apart than an int32
    // holds.
    const int64 dx = std::abs(static_cast<int64>(x1) - x0);
    const int64 dy = std::abs(static_cast<int64>(y1) - y0);
    const int32 sx = x1 >= x0 ? 1 : -1;
    const int32 sy = y1 >= y0 ? 1 : -1;
    int64 x = x0;
    int64 y = y0;
    // Steps along x. From (0, 0) to (3, 1), err starts at 1 and the cells are (0, 0), (1, 0), (2,
    // 0), (2, 1), (3, 1): at x = 2 err reaches 3, so (2, 0) is visited before y moves on.
    if (dy < dx) {
        int64 err = dx / 2;
        while (x != static_cast<int64>(x1) + sx) {
            if (err >= dx) {
                if (!visit(static_cast<int32>(x), static_cast<int32>(y)))
                    return false;
                y += sy;
                err -= dx;
            }
            if (!visit(static_cast<int32>(x), static_cast<int32>(y)))
                return false;
            err += dy;
            x += sx;
        }
        return true;
    }
    // Steps along y, exact diagonals included: (0, 0) to (1, 1) visits (0, 0), (0, 1), (1, 1). The
    // two ends must differ, because with dy = 0 the test below holds at once and x would step off
    // the cell.
    int64 err = dy / 2;
    for (;;) {
        if (err >= dy) {
            if (!visit(static_cast<int32>(x), static_cast<int32>(y)))
                return false;
            x += sx;
            err -= dy;
        }
        if (!visit(static_cast<int32>(x), static_cast<int32>(y)))
            return false;
        if (y == y1)
            return true;
        err += dx;
        y += sy;
    }
}
} // namespace

bool CPathplannerEngine::IsLineOfCost(const CTopologyContainer& topology, int32 x0, int32 y0, int32 x1, int32 y1,
                                      uint32 cost)
{
    // WalkLine cannot take a line of one cell, so it is answered here, without comparing the
    // cell's cost.
    if (x0 == x1 && y0 == y1)
        return true;
    return WalkLine(x0, y0, x1, y1, [&](int32 x, int32 y) { return topology.GetCost(x, y) == cost; });
}

bool CPathplannerEngine::IsLineClearOn(const CTopologyContainer& topology, const CFixedVector2& from,
                                       const CFixedVector2& to) const
{
    const POINT a = WorldToCell(from);
    const POINT b = WorldToCell(to);
    // Passable layer cells carry area numbers, so demanding the start's cost along the line keeps
    // it within one area. A blocked start is not refused here; IsLineClear tests that first.
    const uint32 cost = topology.GetCost(a.x, a.y);
    if (topology.GetCost(b.x, b.y) != cost)
        return false;
    // The end cell was compared first, which saves the walk when the two ends already differ.
    return IsLineOfCost(topology, a.x, a.y, b.x, b.y, cost);
}

bool CPathplannerEngine::IsLineClear(const CFixedVector2& from, const CFixedVector2& to, int32 layer) const
{
    // Unknown layers answer false instead of reaching a missing layer.
    const CTopologyContainer* topology = GetLayerTopology(layer);
    if (topology == nullptr)
        return false;
    const POINT a = WorldToCell(from);
    if (!topology->IsPassable(a.x, a.y))
        return false;
    return IsLineClearOn(*topology, from, to);
}

bool CPathplannerEngine::FindFreePointOnLine(int32 layer, const CFixedVector2& from, const CFixedVector2& to,
                                             CFixedVector2& out) const
{
    const CTopologyContainer* topology = GetLayerTopology(layer);
    if (topology == nullptr)
        return false;
    const POINT a = WorldToCell(from);
    const POINT b = WorldToCell(to);
    // A free start is returned exactly as given, whereas a point found on the way is the lower
    // corner of its cell.
    if (topology->IsPassable(a.x, a.y)) {
        out = from;
        return true;
    }
    // A blocked end gives false even if cells between the two are free. This also keeps a line of
    // one cell away from WalkLine, as its start was blocked above.
    if (!topology->IsPassable(b.x, b.y))
        return false;
    bool found = false;
    // The visitor returns true to go on past a blocked cell and false to stop at the first free
    // one, so success is kept in found and not taken from WalkLine's result.
    WalkLine(a.x, a.y, b.x, b.y, [&](int32 x, int32 y) {
        if (!IsPassableCost(topology->GetCost(x, y)))
            return true;
        out = CFixedVector2(CellToWorld(x), CellToWorld(y));
        found = true;
        return false;
    });
    return found;
}

bool CPathplannerEngine::FindNearestFree(int32 layer, int64& x, int64& y) const
{
    const CPathplannerObject* object = GetLayer(layer);
    if (object == nullptr)
        return false;
    int32 cx = static_cast<int32>(WorldToCell64(x));
    int32 cy = static_cast<int32>(WorldToCell64(y));
    if (!object->FindNearestPassable(cx, cy))
        return false;
    // The point is moved to the lower corner of the found cell: cell 5 at 2 cells per unit becomes
    // 5 * 4096 / 2 = 10240, which is 2.5 units. On failure x and y keep their values.
    x = CellToWorld(cx);
    y = CellToWorld(cy);
    return true;
}

bool CPathplannerEngine::FindNearestConnected(int32 layer, int64& x, int64& y, uint32 cost, uint32 passMask)
{
    const CPathplannerObject* object = GetLayer(layer);
    if (object == nullptr)
        return false;
    int32 cx = WorldToCell(static_cast<int32>(x));
    int32 cy = WorldToCell(static_cast<int32>(y));
    m_Reachable.clear();
    // Gathers what can be reached from the area number cost under passMask; the keys then form the
    // set of areas in which the nearest cell is sought.
    m_pAreaGraph->CollectReachable(cost, m_Reachable, layer, passMask);
    m_AreaSet.clear();
    for (const auto& entry : m_Reachable)
        m_AreaSet.insert(m_AreaSet.end(), entry.first);
    if (!object->FindNearestInSet(cx, cy, m_AreaSet))
        return false;
    x = CellToWorld(cx);
    y = CellToWorld(cy);
    return true;
}

bool CPathplannerEngine::AreCostsConnected(uint32 costA, uint32 costB, int32 layer, uint32 passMask) const
{
    // Tested before equality, because two blocked cells with the same cost must not count as
    // connected.
    if (IsImpassableCost(costA) || IsImpassableCost(costB))
        return false;
    if (costA == costB)
        return true;
    // Equal passable costs have been accepted by now whatever the layer; the layer number matters
    // from here on, where the area graph is asked.
    if (layer < 0 || layer >= kLayerCount)
        return false;
    return m_pAreaGraph->IsReachable(costA, costB, layer, passMask);
}

bool CPathplannerEngine::AreCellsConnected(int32 x0, int32 y0, int32 x1, int32 y1, int32 layer,
                                           uint32 passMask) const
{
    const CTopologyContainer* topology = GetLayerTopology(layer);
    if (topology == nullptr)
        return false;
    return AreCostsConnected(topology->GetCost(x0, y0), topology->GetCost(x1, y1), layer, passMask);
}

bool CPathplannerEngine::AreConnected(const CFixedVector2& a, const CFixedVector2& b, int32 layer,
                                      uint32 passMask) const
{
    const POINT ca = WorldToCell(a);
    const POINT cb = WorldToCell(b);
    return AreCellsConnected(ca.x, ca.y, cb.x, cb.y, layer, passMask);
}

void CPathplannerEngine::ClampToGrid(int64& x, int64& y) const
{
    // At 2 cells per unit and a width of 100 cells, x is held within 2049 and 204800 - 2049 =
    // 202751, which are cells 1 and 98, so the outermost cells are left out.
    constexpr int64 kInset = 2049;
    const int64 width = CellToWorld64(m_GridWidth);
    const int64 height = CellToWorld64(m_GridHeight);
    // The upper limit is applied first and the lower one last, so on a grid too small for both
    // insets the result is kInset.
    x = std::max(kInset, std::min(x, width - kInset));
    y = std::max(kInset, std::min(y, height - kInset));
}

// ---------------------------------------------------------------- streets

CStreetGraph* CPathplannerEngine::GetStreetGraph(int32 island) const
{
    return island >= 0 && island < GetStreetGraphCount() ? m_StreetGraphs[static_cast<size_t>(island)].get() : nullptr;
}

void CPathplannerEngine::UpdateStreetGraphs()
{
    for (const auto& graph : m_StreetGraphs)
        graph->UpdateComponents();
}

void CPathplannerEngine::AddStreetNode(int32 island, int32 key, const CFixedVector2& position,
                                       std::vector<int32>& neighbours)
{
    if (CStreetGraph* graph = GetStreetGraph(island))
        graph->AddNode(key, position, neighbours);
}

void CPathplannerEngine::RemoveStreetNode(int32 island, int32 key)
{
    if (CStreetGraph* graph = GetStreetGraph(island))
        graph->RemoveNode(key);
}

CFixedVector2 CPathplannerEngine::GetStreetNodePosition(int32 island, int32 index) const
{
    const CStreetGraph* graph = GetStreetGraph(island);
    return graph ? graph->GetNodePosition(index) : CFixedVector2();
}

CFixedVector2 CPathplannerEngine::GetStreetPositionByKey(int32 island, int32 key) const
{
    const CStreetGraph* graph = GetStreetGraph(island);
    return graph ? graph->GetPositionByKey(key) : CFixedVector2();
}

uint32 CPathplannerEngine::GetStreetComponentByKey(int32 island, int32 key) const
{
    const CStreetGraph* graph = GetStreetGraph(island);
    return graph ? graph->GetComponentByKey(key) : 0;
}

bool CPathplannerEngine::AreStreetNodesConnected(int32 island, int32 keyA, int32 keyB) const
{
    const CStreetGraph* graph = GetStreetGraph(island);
    return graph && graph->AreConnected(keyA, keyB);
}

void CPathplannerEngine::FilterStreetKeys(int32 island, std::vector<int32>& a, std::vector<int32>& b)
{
    if (CStreetGraph* graph = GetStreetGraph(island))
        graph->FilterToCommonComponents(a, b);
}

bool CPathplannerEngine::FindStreetPath(int32 island, const std::vector<int32>& startNodes,
                                        const std::vector<int32>& goalNodes, const CFixedVector2& target,
                                        std::vector<CFixedVector2>& out)
{
    // This pointer is borrowed from the engine's list of graphs, and the search works on it until
    // the loop below ends.
    const CStreetGraph* graph = GetStreetGraph(island);
    if (!graph)
        return false;
    m_StreetSearch.SetGraph(graph);
    m_StreetSearch.Start(startNodes, goalNodes, target);
    int32 result = CStreetRouteSearch::kSearching;
    // The search runs to its end within this call; the slices do not spread it over ticks. The
    // budget is a fresh variable in each round, so a slice starts with the full kStreetBudget.
    while (result == CStreetRouteSearch::kSearching) {
        int32 budget = kStreetBudget;
        result = m_StreetSearch.Step(budget);
    }
    if (result != CStreetRouteSearch::kFound)
        return false;
    // The route consists of node indices, not keys, and out is touched only after success. Earlier
    // entries of out are kept.
    for (const int32 node : m_StreetSearch.GetRoute())
        out.push_back(graph->GetNodePosition(node));
    return true;
}

bool CPathplannerEngine::FindStreetPathBetween(int32 island, int32 startNode, int32 goalNode,
                                               const CFixedVector2& target, std::vector<CFixedVector2>& out)
{
    // Takes node indices and wraps them in the member lists, whose memory is reused from call to
    // call.
    m_StreetStarts.assign(1, startNode);
    m_StreetGoals.assign(1, goalNode);
    return FindStreetPath(island, m_StreetStarts, m_StreetGoals, target, out);
}

// ---------------------------------------------------------------- units

CPathplannerUnit* CPathplannerEngine::CreateUnit(int32)
{
    // Counting up before use makes the first id 1, which lets GetUnit refuse 0 and below. The
    // registry owns the unit, and the returned pointer is valid until ReleaseUnit or the engine's
    // end.
    const int32 id = ++m_pUnits->m_Counter;
    auto unit = std::make_unique<CPathplannerUnit>(id, this);
    CPathplannerUnit* result = unit.get();
    m_pUnits->m_Units[id] = std::move(unit);
    return result;
}

CPathplannerUnit* CPathplannerEngine::GetUnit(int32 id) const
{
    if (id <= 0)
        return nullptr;
    const auto it = m_pUnits->m_Units.find(id);
    return it != m_pUnits->m_Units.end() ? it->second.get() : nullptr;
}

void CPathplannerEngine::ReleaseUnit(CPathplannerUnit* unit)
{
    if (unit == nullptr)
        return;
    // Erasing the entry destroys the unit, so pointers to it must not be used afterwards. The id
    // is read from the unit before that happens.
    m_pUnits->m_Units.erase(unit->GetID());
}

// ---------------------------------------------------------------- diagnostics

namespace
{
// A plain file name: no separator of either kind, no "..", no drive prefix.
bool IsPlainFileName(const std::string& name)
{
    // Two dots in a row are refused wherever they stand, so "a..b" fails as well as "..".
    if (name.empty() || name == "." || name.find("..") != std::string::npos)
        return false;
    return name.find_first_of("/\\:") == std::string::npos;
}
} // namespace

bool CPathplannerEngine::SaveLayer(const std::string& fileName, int32 layer) const
{
    const CPathplannerObject* object = GetLayer(layer);
    if (object == nullptr || m_DumpFolder.empty())
        return false;
    // The name comes from the developer console, which a debug channel reaches.
    if (!IsPlainFileName(fileName)) {
        LogEngine("SaveLayer", "refused: not a plain file name");
        return false;
    }
    std::error_code error;
    // The error_code form does not throw. Its result is not examined, so if the folder cannot be
    // made, the answer comes from the dump itself.
    std::filesystem::create_directories(m_DumpFolder, error);
    return object->DumpToFile((std::filesystem::path(m_DumpFolder) / fileName).string());
}

int32 CPathplannerEngine::GetMemoryUsage() const
{
    // Summed in 64 bits and capped at the largest int32 on return, so a huge total does not turn
    // negative. The 0x6C00 equals the size of m_ScratchBlock.
    int64 size = ArrayUsage(m_GridPath) + ArrayUsage(m_DirectRoute) + 0x6C00 + 2056;
    for (const auto& layer : m_Layers)
        if (layer)
            size += layer->GetMemoryUsage() + layer->GetTopology()->GetMemorySize();
    size += m_pAStar->GetMemoryUsage();
    size += 12 + static_cast<int64>(sizeof(*m_pUnits));
    for (const auto& [id, unit] : m_pUnits->m_Units) {
        (void)id;
        size += unit->GetMemorySize();
    }
    size += ArrayUsage(m_ActiveLayers);
    if (m_pOverride)
        size += m_pOverride->GetMemorySize();
    if (m_pOverride2)
        size += m_pOverride2->GetMemorySize();
    size += ArrayUsage(m_PendingChanges);
    // Counts the array of pointers; the graphs behind them are added one by one below.
    size += ArrayUsage(m_StreetGraphs);
    for (const auto& graph : m_StreetGraphs)
        size += graph->GetMemoryUsage();
    size += m_StreetSearch.GetMemoryUsage() + m_RoutePlanner.GetMemoryUsage() + m_pAreaGraph->GetMemoryUsage();
    size -= 348;
    return static_cast<int32>(std::min<int64>(size, 0x7FFFFFFF));
}
