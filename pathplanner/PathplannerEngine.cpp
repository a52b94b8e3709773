#include "pathplanner/PathplannerEngine.h"

CPathplannerEngine::CPathplannerEngine()
    : m_pAreaGraph(std::make_unique<CAreaGraph>(this)), m_pAStar(std::make_unique<CAStarExt>())
{
    m_RoutePlanner.SetEngine(this);
    m_RoutePlanner.SetPathfinder(new CPFAStar());
    m_RoutePlanner.SetPreProcessor(new CPPOverWelzl());
}

void CPathplannerEngine::SmoothPathRange2D(CTopologyContainer* topology, const std::vector<POINT>& route, int32 from,
                                           int32 to, std::vector<POINT>& out) const
{
    (void)topology;
    from = from < 0 ? 0 : from;
    to = to > static_cast<int32>(route.size()) ? static_cast<int32>(route.size()) : to;
    for (int32 i = from; i < to; ++i)
        out.push_back(route[i]);
}

CPathplannerEngine::~CPathplannerEngine() = default;

void CPathplannerEngine::MakeLayers(int32 width, int32 height, int32 cellsPerTile, bool allPassable)
{
    m_CellsPerTile = cellsPerTile > 0 ? cellsPerTile : 1;
    m_GridWidth = width > 0 && cellsPerTile > 0 ? width * cellsPerTile : 0;
    m_GridHeight = height > 0 && cellsPerTile > 0 ? height * cellsPerTile : 0;
    for (int32 layer = 0; layer < kLayerCount; ++layer) {
        const uint32 initial = allPassable ? 0u : (layer == 1 ? 1u : kBlockedCost);
        m_Layers[layer] = std::make_unique<CPathplannerObject>(m_GridWidth, m_GridHeight, initial, this);
    }
}

bool CPathplannerEngine::Init(int32 width, int32 height, int32 cellsPerTile)
{
    MakeLayers(width, height, cellsPerTile, false);
    m_bInitialised = true;
    return true;
}

bool CPathplannerEngine::Create(int32 width, int32 height, int32 cellFactor)
{
    MakeLayers(width, height, cellFactor, true);
    return true;
}

void CPathplannerEngine::NotifyCellChange(int32 layerMask, int32 cellX, int32 cellY, uint32 value)
{
    for (int32 layer = 0; layer < kLayerCount; ++layer)
        if ((layerMask & (1 << layer)) != 0 && m_Layers[layer])
            m_Layers[layer]->GetTopology()->SetCost(cellX, cellY, value);
}

void CPathplannerEngine::NotifyCellChangeAt(int32 layerMask, const CFixedVector2& position, uint32 value)
{
    const POINT cell = WorldToCell(position.m_x, position.m_z);
    NotifyCellChange(layerMask, cell.x, cell.y, value);
}

int32 CPathplannerEngine::GetCost(int32 layer, int32 cellX, int32 cellY) const
{
    const CPathplannerObject* object = GetLayer(layer);
    if (!object || !Inside(cellX, cellY))
        return kImpassable;
    return static_cast<int32>(object->GetTopology()->GetCost(cellX, cellY));
}

bool CPathplannerEngine::ResizeStreetGraphs(int32 count)
{
    while (GetStreetGraphCount() < count)
        m_StreetGraphs.push_back(std::make_unique<CStreetGraph>());
    return true;
}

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
    const CStreetGraph* graph = GetStreetGraph(island);
    if (!graph)
        return false;
    m_StreetSearch.SetGraph(graph);
    m_StreetSearch.Start(startNodes, goalNodes, target);
    int32 result = CStreetRouteSearch::kSearching;
    while (result == CStreetRouteSearch::kSearching) {
        int32 budget = kStreetBudget;
        result = m_StreetSearch.Step(budget);
    }
    if (result != CStreetRouteSearch::kFound)
        return false;
    for (const int32 node : m_StreetSearch.GetRoute())
        out.push_back(graph->GetNodePosition(node));
    return true;
}

bool CPathplannerEngine::FindStreetPathBetween(int32 island, int32 startNode, int32 goalNode,
                                               const CFixedVector2& target, std::vector<CFixedVector2>& out)
{
    m_StreetStarts.assign(1, startNode);
    m_StreetGoals.assign(1, goalNode);
    return FindStreetPath(island, m_StreetStarts, m_StreetGoals, target, out);
}

int32 CPathplannerEngine::GetMemorySize() const
{
    int32 size = static_cast<int32>(sizeof(*this)) + m_pAreaGraph->GetMemoryUsage() + m_StreetSearch.GetMemoryUsage();
    for (const auto& layer : m_Layers)
        if (layer)
            size += layer->GetMemoryUsage() + layer->GetTopology()->GetMemorySize();
    for (const auto& graph : m_StreetGraphs)
        size += graph->GetMemoryUsage();
    return size;
}
