/*
 * Nodes live in slots that AddNode and RemoveNode fill and free, and both note in m_Dirty the
 * slots whose connections may have changed. UpdateComponents works through that list and floods
 * component numbers outward from it, so component queries are right only once it has run after the
 * latest edits. CStreetRouteSearch addresses the same slots by index: Start sizes one record per
 * slot and opens the start nodes, then Step is called until it answers something other than
 * kSearching. The graph must not change in between, since records and edges are matched by index.
 */
#include "pathplanner/StreetGraph.h"

#include <algorithm>

int32 CStreetGraph::Distance(const CFixedVector2& a, const CFixedVector2& b)
{
    return static_cast<int32>(CFixedVector2::Subtract(a, b).Length());
}

// A distance that comes out as 0 is raised to 1, so each link adds to a route's cost. The bound
// only raises the value, so an edge never costs less than the estimate between its two ends.
int32 CStreetGraph::EdgeCost(const CFixedVector2& a, const CFixedVector2& b)
{
    const int32 cost = Distance(a, b);
    return cost == 0 ? 1 : cost;
}

int32 CStreetGraph::FindNode(int32 key) const
{
    const auto found = m_KeyToNode.find(key);
    return found == m_KeyToNode.end() ? -1 : found->second;
}

void CStreetGraph::AddNode(int32 key, const CFixedVector2& position, std::vector<int32>& neighbours)
{
    // A key added twice would leave its old node linked but unreachable by
    // key, and routes could run over a street that no longer exists.
    if (m_KeyToNode.count(key) != 0)
        RemoveNode(key);
    SStreetNode record;
    record.m_Position = position;
    record.m_Key = key;
    int32 index = static_cast<int32>(m_Nodes.size());
    if (!m_FreeNodes.empty()) {
        index = m_FreeNodes.back();
        m_FreeNodes.pop_back();
        m_Nodes[static_cast<size_t>(index)] = record;
    } else {
        m_Nodes.push_back(record);
    }
    m_KeyToNode[key] = index;
    // The fresh record has component 0, which asks UpdateComponents for a number; the neighbours
    // keep theirs until then.
    m_Dirty.push_back(index);
    // Keys become indices in place: kept never runs ahead of the read position, so no unread key
    // is overwritten. Keys {7, 9, 4} with 9 unknown become the indices of 7 and 4.
    size_t kept = 0;
    for (const int32 neighbourKey : neighbours) {
        const int32 neighbour = FindNode(neighbourKey);
        if (neighbour >= 0)
            neighbours[kept++] = neighbour;
    }
    neighbours.resize(kept);
    for (const int32 neighbour : neighbours) {
        const int32 cost = EdgeCost(position, m_Nodes[static_cast<size_t>(neighbour)].m_Position);
        m_Nodes[static_cast<size_t>(neighbour)].m_Edges.push_back(SStreetEdge {index, cost});
        m_Nodes[static_cast<size_t>(index)].m_Edges.push_back(SStreetEdge {neighbour, cost});
    }
}

// Neighbours drop to component 0 because the removal may split their part of the network. The slot
// itself stays in m_Nodes, so the indices of other nodes remain valid.
void CStreetGraph::RemoveNode(int32 key)
{
    const int32 index = FindNode(key);
    if (index < 0)
        return;
    SStreetNode& node = m_Nodes[static_cast<size_t>(index)];
    for (const SStreetEdge& edge : node.m_Edges) {
        SStreetNode& neighbour = m_Nodes[static_cast<size_t>(edge.m_Node)];
        m_Dirty.push_back(edge.m_Node);
        neighbour.m_Component = 0;
        const auto back = std::find_if(neighbour.m_Edges.begin(), neighbour.m_Edges.end(),
                                       [index](const SStreetEdge& e) { return e.m_Node == index; });
        if (back != neighbour.m_Edges.end())
            neighbour.m_Edges.erase(back);
    }
    node.m_Edges.clear();
    // The recount in GiveNewComponent tells free slots by this value, so -1 cannot serve as the
    // key of a real node.
    node.m_Key = -1;
    m_FreeNodes.push_back(index);
    m_KeyToNode.erase(key);
}

// Spreads level by level and stops at nodes that already carry the number, which ends the walk on
// loops and drops a node queued twice. A start that already has the number therefore changes
// nothing.
void CStreetGraph::Flood(int32 start, uint32 component)
{
    m_Level.clear();
    m_Level.push_back(start);
    while (!m_Level.empty()) {
        m_NextLevel.clear();
        for (const int32 index : m_Level) {
            SStreetNode& node = m_Nodes[static_cast<size_t>(index)];
            if (node.m_Component == component)
                continue;
            node.m_Component = component;
            for (const SStreetEdge& edge : node.m_Edges)
                m_NextLevel.push_back(edge.m_Node);
        }
        m_Level.swap(m_NextLevel);
    }
}

bool CStreetGraph::GiveNewComponent(int32 node)
{
    if (m_NextComponent != kLastComponent) {
        Flood(node, m_NextComponent++);
        return false;
    }
    // The numbers are used up, so all parts are counted afresh: three separate parts get 1, 2 and
    // 3, and 4 comes next. The loop covers the given node too.
    for (SStreetNode& each : m_Nodes)
        each.m_Component = 0;
    m_NextComponent = 1;
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        if (m_Nodes[i].m_Key != -1 && m_Nodes[i].m_Component == 0)
            Flood(static_cast<int32>(i), m_NextComponent++);
    return true;
}

void CStreetGraph::UpdateComponents()
{
    // Each old number spreads once per pass: after a split the first open
    // neighbour keeps it and the parts it does not reach get new numbers.
    std::set<uint32> used;
    for (const int32 index : m_Dirty) {
        const SStreetNode& node = m_Nodes[static_cast<size_t>(index)];
        if (node.m_Component != 0)
            continue;
        if (!node.m_Edges.empty()) {
            const uint32 first = m_Nodes[static_cast<size_t>(node.m_Edges[0].m_Node)].m_Component;
            // Removing B from the chain Z-A-B-C-D with number 5 sets A and C to 0. If A comes
            // first, it takes 5 back from Z; C sees 5 at D, but the insert fails, so C and D get a
            // new number. A new node joining parts 1 and 2 takes the number of its first neighbour
            // and floods it over the other part.
            if (first != 0 && used.insert(first).second) {
                Flood(index, first);
                continue;
            }
        }
        // A recount has numbered each node in use, so the rest of m_Dirty needs no work.
        if (GiveNewComponent(index))
            break;
    }
    m_Dirty.clear();
}

// Nodes not yet numbered hold 0 and would compare equal, so UpdateComponents has to run between
// the last edit and this question.
bool CStreetGraph::AreConnected(int32 keyA, int32 keyB) const
{
    const int32 a = FindNode(keyA);
    const int32 b = FindNode(keyB);
    return a >= 0 && b >= 0 && m_Nodes[static_cast<size_t>(a)].m_Component == m_Nodes[static_cast<size_t>(b)].m_Component;
}

CFixedVector2 CStreetGraph::GetNodePosition(int32 index) const
{
    if (index < 0 || index >= GetNodeCount())
        return CFixedVector2();
    return m_Nodes[static_cast<size_t>(index)].m_Position;
}

CFixedVector2 CStreetGraph::GetPositionByKey(int32 key) const
{
    const int32 index = FindNode(key);
    return index < 0 ? CFixedVector2() : m_Nodes[static_cast<size_t>(index)].m_Position;
}

uint32 CStreetGraph::GetComponentByKey(int32 key) const
{
    const int32 index = FindNode(key);
    return index < 0 ? 0 : m_Nodes[static_cast<size_t>(index)].m_Component;
}

void CStreetGraph::FilterToCommonComponents(std::vector<int32>& a, std::vector<int32>& b)
{
    // An unknown key stays as it is and counts as component 0.
    auto resolve = [this](std::vector<int32>& list, std::vector<uint32>& components) {
        components.clear();
        for (int32& entry : list) {
            const int32 index = FindNode(entry);
            if (index >= 0)
                entry = index;
            components.push_back(index >= 0 ? m_Nodes[static_cast<size_t>(index)].m_Component : 0);
        }
    };
    std::vector<uint32>& componentsA = m_EntryComponents;
    resolve(a, componentsA);
    m_ComponentsA.clear();
    m_ComponentsA.insert(componentsA.begin(), componentsA.end());
    std::vector<uint32> componentsB;
    resolve(b, componentsB);
    m_SharedComponents.clear();
    for (const uint32 component : componentsB)
        if (m_ComponentsA.count(component) != 0)
            m_SharedComponents.insert(component);
    auto keepShared = [this](std::vector<int32>& list, const std::vector<uint32>& components) {
        // Going from the back keeps entry i paired with components[i] while later entries are
        // erased. With components {3, 5, 3} and {5, 7} only 5 is shared, so one entry stays in
        // each list.
        for (size_t i = list.size(); i-- > 0;)
            if (m_SharedComponents.count(components[i]) == 0)
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    };
    keepShared(a, componentsA);
    keepShared(b, componentsB);
}

int32 CStreetGraph::GetMemoryUsage() const
{
    size_t bytes = sizeof(*this) + m_Nodes.capacity() * sizeof(SStreetNode)
                   + (m_FreeNodes.capacity() + m_Dirty.capacity()) * sizeof(int32) + m_KeyToNode.size() * 48;
    for (const SStreetNode& node : m_Nodes)
        bytes += node.m_Edges.capacity() * sizeof(SStreetEdge);
    return static_cast<int32>(bytes);
}

uint32 CStreetRouteSearch::Priority(int32 node, int32 g) const
{
    const int32 estimate = CStreetGraph::Distance(m_pGraph->GetNode(node).m_Position, m_GoalPosition);
    return static_cast<uint32>(g) + static_cast<uint32>(estimate);
}

// Without a graph no index passes IsNode, so nothing is opened and Step answers kNoRoute.
void CStreetRouteSearch::Start(const std::vector<int32>& starts, const std::vector<int32>& goals,
                               const CFixedVector2& goalPosition)
{
    m_Records.assign(m_pGraph ? static_cast<size_t>(m_pGraph->GetNodeCount()) : 0, SRecord());
    for (const int32 goal : goals)
        if (IsNode(goal))
            m_Records[static_cast<size_t>(goal)].m_Flags |= kGoalFlag;
    m_GoalPosition = goalPosition;
    m_Route.clear();
    m_Open.Clear();
    for (const int32 start : starts) {
        if (!IsNode(start))
            continue;
        SRecord& record = m_Records[static_cast<size_t>(start)];
        record.m_Parent = -1;
        record.m_G = 0;
        record.m_Flags |= kOpenedFlag;
        record.m_Handle = m_Open.Push(start, Priority(start, 0));
    }
}

int32 CStreetRouteSearch::Step(int32& budget)
{
    while (!m_Open.IsEmpty()) {
        const int32 node = m_Open.GetRecord(m_Open.GetTop());
        m_Open.Pop();
        SRecord& record = m_Records[static_cast<size_t>(node)];
        record.m_Handle = 0;
        // A goal counts only when popped, as a cheaper way to it may turn up while it is open. Its
        // priority includes its distance to m_GoalPosition: a goal of cost 100 lying 50 away (150)
        // loses to one of cost 120 lying 10 away (130).
        if (record.m_Flags & kGoalFlag) {
            for (int32 at = node; at != -1; at = m_Records[static_cast<size_t>(at)].m_Parent)
                m_Route.push_back(at);
            std::reverse(m_Route.begin(), m_Route.end());
            return kFound;
        }
        for (const SStreetEdge& edge : m_pGraph->GetNode(node).m_Edges) {
            SRecord& next = m_Records[static_cast<size_t>(edge.m_Node)];
            const int32 g = record.m_G + edge.m_Cost;
            if (!(next.m_Flags & kOpenedFlag)) {
                next.m_Flags |= kOpenedFlag;
                next.m_Parent = node;
                next.m_G = g;
                next.m_Handle = m_Open.Push(edge.m_Node, Priority(edge.m_Node, g));
            } else if (g < next.m_G) {
                next.m_G = g;
                next.m_Parent = node;
                // Handle 0 means the node was popped already: it takes the better cost and parent
                // but is not expanded again.
                if (next.m_Handle != 0)
                    m_Open.Decrease(next.m_Handle, Priority(edge.m_Node, g));
            }
        }
        // A budget of 3 expands three nodes and comes back as 0. The caller must refill it before
        // the next call, because a budget of 0 counts as no limit.
        if (budget-- == 1)
            return kSearching;
    }
    return kNoRoute;
}

int32 CStreetRouteSearch::GetMemoryUsage() const
{
    return static_cast<int32>(sizeof(*this) + m_Open.GetMemoryUsage() + m_Records.capacity() * sizeof(SRecord)
                              + m_Route.capacity() * sizeof(int32));
}
