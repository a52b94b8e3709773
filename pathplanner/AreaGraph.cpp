/*
 * Joins the area labels of each path layer across player-owned connectors and answers which labels
 * a given set of players can reach. A connector stamps its cells into the layers; once the layers
 * are labelled, relinking reads the labels at its probe cells and stores an edge for each pair.
 * Searches walk those edges alone and never look at the grid. Since edges hold label numbers,
 * connectors near a relabelled rectangle must be relinked, or searches answer for outdated areas.
 */
#include "pathplanner/AreaGraph.h"

#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/PathplannerObject.h"

#include <algorithm>

CAreaGraph* CAreaGraph::s_pCurrent = nullptr;

CAreaConnector::CAreaConnector(CAreaGraph& graph, int32 x, int32 y, uint32 owner, const CAreaCellList& occupied,
                               const CAreaCellList& probes, uint32 layerMask)
    : m_Graph(graph),
      m_X(static_cast<uint16>(x)),
      m_Y(static_cast<uint16>(y)),
      m_LayerMask(layerMask),
      m_Owner(owner),
      m_ProbeCells(probes),
      m_OccupiedCells(occupied)
{
}

bool CAreaConnector::IsNear(const STopologyRect& rect) const
{
    // Only the reference cell is tested, against a widened rectangle: with x0 = 10 and x1 = 20,
    // m_X from 9 to 21 passes.
    return rect.x0 - 2 < m_X && m_X < rect.x1 + 2 && rect.y0 - 2 < m_Y && m_Y < rect.y1 + 2;
}

void CAreaConnector::MarkCells(CPathplannerEngine& engine) const
{
    for (int32 layer = 0; layer < kPathLayerCount; ++layer) {
        CPathplannerObject* object = HasLayer(layer) ? engine.GetLayer(layer) : nullptr;
        if (!object)
            continue;
        for (const auto& [x, y] : m_OccupiedCells)
            object->SetCell(x, y, GetCellCost());
    }
}

void CAreaConnector::ClearCells(CPathplannerEngine& engine) const
{
    // Unlike MarkCells, which writes straight into the layer objects, this reports each cell once
    // with the whole layer mask.
    for (const auto& [x, y] : m_OccupiedCells)
        engine.NotifyCellChange(static_cast<int32>(m_LayerMask), x, y, 0);
}

// Expects m_LinkedLabels to be empty, as Unlink leaves it; otherwise the old pairs would gain a
// second set of edges. The layers must already carry their area labels.
void CAreaConnector::Link(CPathplannerEngine& engine)
{
    for (int32 layer = 0; layer < kPathLayerCount; ++layer) {
        CPathplannerObject* object = HasLayer(layer) ? engine.GetLayer(layer) : nullptr;
        if (!object)
            continue;
        std::vector<uint32> seen;
        for (const auto& [x, y] : m_ProbeCells) {
            const uint32 cost = object->GetTopology()->GetCost(x, y);
            if (IsPassableCost(cost))
                seen.push_back(cost);
        }
        // Several probes often see the same area. Without duplicates no label is paired with
        // itself, and each pair gets one edge.
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        std::vector<uint32>& labels = m_LinkedLabels[layer];
        labels.insert(labels.end(), seen.begin(), seen.end());
        // Labels 5, 7 and 9 give the pairs 7-5, 9-5 and 9-7; a single label gives none.
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                m_Graph.AddEdge(layer, labels[i], labels[j], m_Owner, GetKey());
    }
}

void CAreaConnector::Unlink()
{
    for (int32 layer = 0; layer < kPathLayerCount; ++layer) {
        if (!HasLayer(layer))
            continue;
        // Works from the labels stored by Link, not from the grid, which may have been relabelled
        // since. The same pair loop finds exactly the edges that were added.
        std::vector<uint32>& labels = m_LinkedLabels[layer];
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                m_Graph.RemoveEdge(layer, labels[i], labels[j], GetKey());
        labels.clear();
    }
}

CAreaGraph::CAreaGraph(CPathplannerEngine* engine) : m_pEngine(engine)
{
    s_pCurrent = this;
}

CAreaGraph::~CAreaGraph()
{
    m_Connectors.clear();
    for (auto& adjacency : m_Adjacency)
        adjacency.clear();
    // Several worlds may exist at once (the loading thread, tests): only the
    // graph still published withdraws it.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

void CAreaGraph::AddConnector(int32 x, int32 y, uint32 owner, const CAreaCellList& occupied,
                              const CAreaCellList& probes, uint32 layerMask)
{
    std::unique_ptr<CAreaConnector>& slot = m_Connectors[KeyOf(x, y)];
    // The old connector's cells keep their marks until the next refresh.
    if (slot)
        slot->Unlink();
    // The new connector has no edges yet; they appear when RelinkConnectors covers its reference
    // cell. Keep x and y within 0 to 65535, so that KeyOf here and the connector's 16-bit GetKey
    // agree: (3, 2) gives 131075 in both.
    slot = std::make_unique<CAreaConnector>(*this, x, y, owner, occupied, probes, layerMask);
    if (m_pEngine)
        m_pEngine->MarkDirty();
}

void CAreaGraph::RemoveConnector(int32 x, int32 y)
{
    const auto found = m_Connectors.find(KeyOf(x, y));
    if (found == m_Connectors.end())
        return;
    // Clearing and unlinking both need the connector's own cell and label lists, so they come
    // before the erase.
    if (m_pEngine)
        found->second->ClearCells(*m_pEngine);
    found->second->Unlink();
    m_Connectors.erase(found);
    if (m_pEngine)
        m_pEngine->MarkDirty();
}

void CAreaGraph::MarkConnectorCells(const STopologyRect& rect)
{
    if (!m_pEngine)
        return;
    for (const auto& [key, connector] : m_Connectors)
        if (connector->IsNear(rect))
            connector->MarkCells(*m_pEngine);
}

void CAreaGraph::RelinkConnectors(const STopologyRect& rect)
{
    if (!m_pEngine)
        return;
    for (const auto& [key, connector] : m_Connectors)
        if (connector->IsNear(rect))
            connector->Relink(*m_pEngine);
}

void CAreaGraph::AddEdge(int32 layer, uint32 a, uint32 b, uint32 owner, uint32 key)
{
    // Stored in both directions, so a search can cross from either side. RemoveEdge has to undo
    // both halves.
    m_Adjacency[layer][a].push_back(SAreaEdge {key, b, owner});
    m_Adjacency[layer][b].push_back(SAreaEdge {key, a, owner});
}

void CAreaGraph::RemoveEdge(int32 layer, uint32 a, uint32 b, uint32 key)
{
    auto removeFirst = [key](std::vector<SAreaEdge>& edges, uint32 neighbour) {
        const auto found = std::find_if(edges.begin(), edges.end(), [&](const SAreaEdge& edge) {
            // The key is compared too, because two connectors may join the same pair of labels;
            // removing one must leave the other's edge.
            return edge.m_Neighbour == neighbour && edge.m_Key == key;
        });
        if (found != edges.end())
            edges.erase(found);
    };
    removeFirst(m_Adjacency[layer][a], b);
    removeFirst(m_Adjacency[layer][b], a);
}

const std::vector<SAreaEdge>* CAreaGraph::GetEdges(int32 layer, uint32 label) const
{
    if (layer < 0 || layer >= kPathLayerCount)
        return nullptr;
    const auto found = m_Adjacency[layer].find(label);
    // A label whose edges were all removed keeps an empty list, so a non-null answer does not mean
    // that it has neighbours.
    return found == m_Adjacency[layer].end() ? nullptr : &found->second;
}

const CAreaConnector* CAreaGraph::FindConnector(int32 x, int32 y) const
{
    const auto found = m_Connectors.find(KeyOf(x, y));
    return found == m_Connectors.end() ? nullptr : found->second.get();
}

bool CAreaGraph::Search(uint32 from, const uint32* target, std::map<uint32, uint32>& visited, int32 layer,
                        uint32 players)
{
    if (layer < 0 || layer >= kPathLayerCount)
        return false;
    m_Frontier.clear();
    m_Frontier.push_back(from);
    while (!m_Frontier.empty()) {
        m_NextFrontier.clear();
        for (const uint32 label : m_Frontier) {
            const std::vector<SAreaEdge>* edges = GetEdges(layer, label);
            if (!edges)
                continue;
            for (const SAreaEdge& edge : *edges) {
                // Bit n of players admits owner n: a mask of 5 admits owners 0 and 2. The & 31
                // keeps the shift in range, and the second test stops owner 34 from passing as
                // owner 2.
                if (((players >> (edge.m_Owner & 31u)) & 1u) == 0 || edge.m_Owner > 31u)
                    continue;
                if (visited.count(edge.m_Neighbour) != 0)
                    continue;
                // Tested after the visited check, so a target equal to the start is never
                // reported. A target that is found is not entered in visited.
                if (target && edge.m_Neighbour == *target)
                    return true;
                // Doubles as the visited mark and the way back: following these values from a
                // label leads to the start.
                visited[edge.m_Neighbour] = label;
                m_NextFrontier.push_back(edge.m_Neighbour);
            }
        }
        m_Frontier.swap(m_NextFrontier);
    }
    return false;
}

bool CAreaGraph::IsReachable(uint32 from, uint32 to, int32 layer, uint32 players)
{
    m_Visited.clear();
    m_Visited[from] = 0xFFFFFFFFu;
    return Search(from, &to, m_Visited, layer, players);
}

void CAreaGraph::CollectReachable(uint32 from, std::map<uint32, uint32>& out, int32 layer, uint32 players)
{
    // Entries already in out are kept and count as visited, so the search does not expand them
    // again. Pass an empty map for a full answer.
    out[from] = 0xFFFFFFFFu;
    Search(from, nullptr, out, layer, players);
}

int32 CAreaGraph::GetMemoryUsage() const
{
    // An estimate: each map entry counts as a flat 48 bytes plus its payload.
    size_t bytes = sizeof(*this);
    for (const auto& adjacency : m_Adjacency)
        for (const auto& [label, edges] : adjacency)
            bytes += 48 + edges.capacity() * sizeof(SAreaEdge);
    bytes += m_Connectors.size() * (48 + sizeof(CAreaConnector));
    return static_cast<int32>(bytes);
}
