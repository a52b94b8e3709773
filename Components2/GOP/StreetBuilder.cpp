/*
 * Keeps the street network as nodes linked in both directions, with an area segment per
 * connection, and carries changes over to the grid cells, the path graph, the vegetation and the
 * renderer. Ids are indices into slot arrays; deleted slots go to free lists and are used again,
 * so a slot outlives its node and liveness is tracked apart. Adding sets position and links first,
 * because cell, segments and path node are derived from them. Removing takes down segments and
 * path nodes, then frees the nodes and redraws the neighbours left behind. Previews work on
 * backups of the nodes they touch.
 */
#include "Components2/GOP/StreetBuilder.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PlacementTest.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Components2/GOP/StreetPlanner.h"
#include "al/ALImplementation.h"
#include "al/ALStreets.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsObject.h"

#include <algorithm>
#include <cstddef>

// Callers pass the planner's point lists as they stand: 32 bytes a point.
static_assert(sizeof(CStreetPoint) == 32, "street point records are 32 bytes");
static_assert(offsetof(CStreetPoint, m_Position) == 8, "the position lies at bytes 8 to 23");
static_assert(offsetof(CStreetPoint, m_NodeID) == 24, "the node id lies at bytes 24 to 27");

namespace {

// Callers test the result for null, so a builder without a manager still maintains its own graph
// and merely skips the drawing.
CALStreets* StreetsOf(CGOPManager* manager)
{
    CALImplementation* layer = manager ? manager->GetGameInterface() : nullptr;
    return CALImplementation::GetStreets(layer);
}

CFixedVector3 Ground(const CFixedVector2& position)
{
    return CFixedVector3(position.m_x, 0, position.m_z);
}

} // namespace

bool CStreetNode::HasNeighbour(int32 id) const
{
    // Just the first m_Count slots are valid; vacated ones hold -1, which must not be found as a
    // neighbour.
    return std::find(m_Neighbours, m_Neighbours + m_Count, id) != m_Neighbours + m_Count;
}

CStreetBuilder::CStreetBuilder(CGOPManager* manager) : m_Manager(manager)
{
    m_pPlanner = std::make_unique<CStreetPlanner>(this);
    m_Nodes.reserve(kReservedNodes);
    // Distinct ids from the top of the byte range: kinds stay apart without a
    // render layer, and the layer's own ids (counted from 0) do not meet them.
    for (int32 row = 0; row < 2; ++row)
        for (int32 kind = 0; kind < kKindCount; ++kind)
            m_TypeTable[row][kind] = static_cast<uint8>(254 - row * kKindCount - kind);
}

CStreetBuilder::~CStreetBuilder()
{
    if (CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr)
        clipper->RemoveStreetBridgePreviews(m_Bridges[0]);
    if (CALStreets* render = StreetsOf(m_Manager)) {
        std::vector<int32> ids;
        CollectAllNodeIDs(ids);
        // CollectAllNodeIDs reads the cell lists alone, so the temporary nodes are appended to
        // have their pieces removed as well.
        ids.insert(ids.end(), m_TempNodeIDs[0].begin(), m_TempNodeIDs[0].end());
        render->RemoveStreetPieces(ids);
        render->RebuildStreets();
    }
}

// Look-ups.

CStreetNode* CStreetBuilder::GetStreetNode(int32 id) const
{
    // A deleted node is still returned, because its slot remains; ask IsNodeLive where that
    // matters. Ids such as -1 or past the end give null.
    return id >= 0 && id < static_cast<int32>(m_Nodes.size()) ? m_Nodes[static_cast<size_t>(id)].get() : nullptr;
}

CStreetSegment* CStreetBuilder::GetStreetSegment(int32 id) const
{
    // As with nodes, a freed segment is still returned until its slot is used again.
    return id >= 0 && id < static_cast<int32>(m_Segments.size()) ? m_Segments[static_cast<size_t>(id)].get()
                                                                   : nullptr;
}

CStreetCell* CStreetBuilder::GetCellAt(int64 x, int64 z)
{
    // With cells of 16 tiles the size is 65536, so x = 40.0 tiles (163840) falls into cell 2.
    const int64 size = static_cast<int64>(m_CellSize) * 4096;
    const int64 cx = x / size;
    const int64 cz = z / size;
    // Division toward zero puts -0.5 tiles into cell 0; the sign test keeps it out.
    if (x < 0 || z < 0 || cx >= m_CellCountX || cz >= m_CellCountZ)
        return nullptr;
    // Cells lie row by row: with 10 cells across, cell (2, 3) has index 32.
    return &m_Cells[static_cast<size_t>(cx + cz * m_CellCountX)];
}

CStreetSegment* CStreetBuilder::FindSegment(int32 a, int32 b) const
{
    auto found = m_SegmentsByNodes.find(SegmentKey(a, b));
    return found != m_SegmentsByNodes.end() ? found->second : nullptr;
}

// Maps a renderer type back to its kind. Both rows of the table lead to the same kind, and an
// unknown type gives 0, which the caller cannot tell from a real kind 0.
int32 CStreetBuilder::GetStreetKindIndex(uint8 type) const
{
    for (int32 row = 0; row < 2; ++row)
        for (int32 kind = 0; kind < kKindCount; ++kind)
            if (m_TypeTable[row][kind] == type)
                return kind;
    return 0;
}

int32 CStreetBuilder::GetStreetKindOfNode(int32 id) const
{
    const CStreetNode* node = GetStreetNode(id);
    // A missing node gives the same 10 as a node of kind 0; kind 2 gives 12.
    return node ? GetStreetKindIndex(node->m_Type) + 10 : 10;
}

void CStreetBuilder::CollectSegmentAreasInRect(const int32 rect[4], std::vector<CAreaShape*>& out)
{
    // Without cells the upper bound of the clamps below would be -1, under their lower bound,
    // which std::clamp does not allow.
    if (m_CellCountX <= 0 || m_CellCountZ <= 0)
        return;
    // The rectangle grows by 2 tiles on each side before the search. With cells of 16 tiles, a
    // span of 20 to 30 becomes 18 to 32 and touches cells 1 to 2.
    const int64 x0 = static_cast<int64>(rect[0] - 2) * 4096;
    const int64 z0 = static_cast<int64>(rect[1] - 2) * 4096;
    const int64 x1 = static_cast<int64>(rect[2] + 2) * 4096;
    const int64 z1 = static_cast<int64>(rect[3] + 2) * 4096;
    const int64 size = static_cast<int64>(m_CellSize) * 4096;
    // Clamping sends a rectangle beyond the map to the edge cells; the centre test further down
    // then rejects what does not belong.
    const int32 cx0 = static_cast<int32>(std::clamp<int64>(x0 / size, 0, m_CellCountX - 1));
    const int32 cz0 = static_cast<int32>(std::clamp<int64>(z0 / size, 0, m_CellCountZ - 1));
    const int32 cx1 = static_cast<int32>(std::clamp<int64>(x1 / size, 0, m_CellCountX - 1));
    const int32 cz1 = static_cast<int32>(std::clamp<int64>(z1 / size, 0, m_CellCountZ - 1));
    for (int32 cz = cz0; cz <= cz1; ++cz)
        for (int32 cx = cx0; cx <= cx1; ++cx)
            for (int32 id : GetCell(cx, cz).m_SegmentIDs) {
                // There is no null test here: the cell lists must hold valid segment ids only,
                // which is why a segment leaves its cell before it is freed.
                CStreetSegment* segment = GetStreetSegment(id);
                // Segments are filed under their centre, so the centre decides here too; a segment
                // that merely reaches into the rectangle is not collected. The pointers handed out
                // refer to the segment itself and are not copies.
                const CFixedVector2& c = segment->m_Centre;
                if (c.m_x >= x0 && c.m_x <= x1 && c.m_z >= z0 && c.m_z <= z1)
                    out.push_back(&segment->m_ShrunkenArea);
            }
}

// Finds the nodes filed by AddNodeToCell; a node outside the cell grid is in no list and is not
// reported.
void CStreetBuilder::CollectAllNodeIDs(std::vector<int32>& out) const
{
    for (const CStreetCell& cell : m_Cells)
        out.insert(out.end(), cell.m_NodeIDs.begin(), cell.m_NodeIDs.end());
}

int32 CStreetBuilder::GetMemoryUsage() const
{
    size_t size = m_Nodes.capacity() * sizeof(void*) + m_Nodes.size() * sizeof(CStreetNode);
    size += m_Segments.capacity() * sizeof(void*) + m_Segments.size() * sizeof(CStreetSegment);
    for (const CStreetCell& cell : m_Cells)
        size += sizeof(CStreetCell) + (cell.m_NodeIDs.capacity() + cell.m_SegmentIDs.capacity()) * sizeof(int32);
    size += (m_FreeNodeIDs.capacity() + m_FreeSegmentIDs.capacity()) * sizeof(int32);
    for (int32 list = 0; list < 2; ++list) {
        size += m_TempNodeIDs[list].capacity() * sizeof(int32);
        // Map entries are charged with an estimate of four pointers for the tree's own
        // bookkeeping.
        size += m_NodeBackups[list].size() * (sizeof(CStreetNode) + sizeof(int32) + 4 * sizeof(void*));
        size += m_Bridges[list].capacity() * sizeof(CStreetBridgeRecord);
    }
    size += m_SegmentsByNodes.size() * (sizeof(std::pair<int32, int32>) + 5 * sizeof(void*));
    for (const auto& entry : m_HighlightLines)
        size += entry.second.capacity() * sizeof(SALHighlightLine) + 4 * sizeof(void*);
    return static_cast<int32>(size) + 40;
}

// Network changes.

CStreetNode* CStreetBuilder::AllocateNode(uint8 type)
{
    // The slot freed last is used first. DeleteNode has already emptied its links, but the old
    // position is still there, so the caller must set a new one before filing the node in a cell.
    if (!m_FreeNodeIDs.empty()) {
        CStreetNode* node = GetStreetNode(m_FreeNodeIDs.back());
        m_FreeNodeIDs.pop_back();
        m_NodeLive[static_cast<size_t>(node->m_ID)] = 1;
        node->m_Count = 0;
        node->m_Type = type;
        return node;
    }
    auto node = std::make_unique<CStreetNode>();
    // The id is taken before the push, so it equals the index: with 12 nodes present the new one
    // gets 12. m_NodeLive grows in step to keep the same index.
    node->m_ID = static_cast<int32>(m_Nodes.size());
    node->m_Type = type;
    // The array holds owning pointers, so growing it moves the pointers and not the nodes; a
    // CStreetNode* held elsewhere stays valid.
    m_Nodes.push_back(std::move(node));
    m_NodeLive.push_back(1);
    return m_Nodes.back().get();
}

void CStreetBuilder::AddNeighbour(CStreetNode& node, int32 id)
{
    // A full list or an id already present leaves the node unchanged, and the caller is not told.
    if (node.m_Count >= kMaxNeighbours || node.HasNeighbour(id))
        return;
    node.m_Neighbours[node.m_Count++] = id;
}

void CStreetBuilder::RemoveNeighbour(CStreetNode& node, int32 id)
{
    int32* end = node.m_Neighbours + node.m_Count;
    int32* found = std::find(node.m_Neighbours, end, id);
    if (found == end)
        return;
    // Closing the gap keeps the order of the others: removing 7 from {4, 7, 9} gives {4, 9, -1}
    // with a count of 2.
    std::copy(found + 1, end, found);
    --node.m_Count;
    node.m_Neighbours[node.m_Count] = -1;
}

void CStreetBuilder::Disconnect(int32 a, int32 b)
{
    CStreetNode* nodeA = GetStreetNode(a);
    CStreetNode* nodeB = GetStreetNode(b);
    if (nodeA)
        RemoveNeighbour(*nodeA, b);
    if (nodeB)
        RemoveNeighbour(*nodeB, a);
}

void CStreetBuilder::DisconnectAll(int32 id)
{
    CStreetNode* node = GetStreetNode(id);
    if (!node)
        return;
    // The neighbours drop this node first, since its own list is the guide to them and is wiped
    // right after.
    for (int32 i = 0; i < node->m_Count; ++i)
        if (CStreetNode* neighbour = GetStreetNode(node->m_Neighbours[i]))
            RemoveNeighbour(*neighbour, id);
    std::fill(node->m_Neighbours, node->m_Neighbours + kMaxNeighbours, -1);
    node->m_Count = 0;
}

int32 CStreetBuilder::ConnectNodes(int32 a, int32 b, int32 list)
{
    CStreetNode* nodeA = GetStreetNode(a);
    CStreetNode* nodeB = GetStreetNode(b);
    if (a != -1 && a != b && nodeA && nodeB) {
        // The copy must be taken before the link is added, otherwise a restore would bring the new
        // link back. Node b is not backed up here.
        BackupNode(a, list);
        AddNeighbour(*nodeA, b);
        AddNeighbour(*nodeB, a);
    }
    // Returned whether or not a link was made, so the result is no proof of a connection.
    return a;
}

int32 CStreetBuilder::ConnectToNodeNear(const CFixedVector2& position, int32 b, int32 list)
{
    int64 dist = 0;
    const int32 found = m_pPlanner->FindNearestNode(position, 64, dist);
    if (found == -1)
        return -1;
    return ConnectNodes(found, b, list);
}

void CStreetBuilder::BackupNode(int32 id, int32 list)
{
    const CStreetNode* node = GetStreetNode(id);
    // emplace keeps an existing entry, so the first copy, taken before any change, survives later
    // calls for the same node. The mask turns any list number into 0 or 1.
    if (node)
        m_NodeBackups[list & 1].emplace(id, *node);
}

// With commit the nodes stay as they now are, go to the renderer and the copies are dropped.
// Without it the saved type, position and links are written back, the renderer is not told and the
// copies stay for another call.
void CStreetBuilder::RestoreOrCommitBackups(int32 list, bool commit)
{
    std::map<int32, CStreetNode>& backups = m_NodeBackups[list & 1];
    for (const auto& [id, saved] : backups) {
        CStreetNode* node = GetStreetNode(id);
        // A node deleted since its backup is passed over; writing the copy back would put links
        // into a free slot.
        if (!IsNodeLive(id))
            continue;
        if (commit)
            SendNodeToRenderer(id);
        else
            *node = saved;
    }
    if (commit)
        backups.clear();
}

void CStreetBuilder::ClearTempStreet(bool discard)
{
    if (discard) {
        if (CALStreets* render = StreetsOf(m_Manager))
            render->RemoveStreetPieces(m_TempNodeIDs[0]);
        // DeleteNode also unlinks the preview from the nodes around it, so this has to come before
        // the backups are handled: those nodes are then sent without links to pieces that are
        // gone. No rebuild is requested here.
        for (int32 id : m_TempNodeIDs[0])
            DeleteNode(id);
        m_TempNodeIDs[0].clear();
    }
    RestoreOrCommitBackups(0, discard);
    RestoreOrCommitBackups(1, discard);
}

void CStreetBuilder::DeleteNode(int32 id)
{
    // Stops an id from entering the free list twice, which would later give one slot to two nodes.
    if (!IsNodeLive(id))
        return;
    // The position is left alone and the cell list is not touched; RemoveStreets takes the id out
    // of its cell itself.
    DisconnectAll(id);
    m_NodeLive[static_cast<size_t>(id)] = 0;
    m_FreeNodeIDs.push_back(id);
}

// Frees the slot and the pair's map entry but leaves the cell list alone, so RemoveSegmentOf
// clears that first. It does not check whether the id is free already; RemoveSegmentOf can't
// repeat it for a pair, as the map entry is gone.
void CStreetBuilder::DeleteSegment(int32 id)
{
    CStreetSegment* segment = GetStreetSegment(id);
    if (!segment)
        return;
    m_SegmentsByNodes.erase(SegmentKey(segment->m_NodeA, segment->m_NodeB));
    m_FreeSegmentIDs.push_back(id);
}

CStreetSegment* CStreetBuilder::AddSegment(int32 nodeA, int32 nodeB, const CAreaShape& area)
{
    CStreetSegment* segment = nullptr;
    if (!m_FreeSegmentIDs.empty()) {
        // A reused slot keeps its m_ID, which is its index; just a new slot needs one assigned.
        segment = GetStreetSegment(m_FreeSegmentIDs.back());
        m_FreeSegmentIDs.pop_back();
    } else {
        m_Segments.push_back(std::make_unique<CStreetSegment>());
        segment = m_Segments.back().get();
        segment->m_ID = static_cast<int32>(m_Segments.size() - 1);
    }
    segment->m_NodeA = nodeA;
    segment->m_NodeB = nodeB;
    segment->m_Area = area;
    segment->m_ShrunkenArea = area;
    segment->m_ShrunkenArea.Grow(-kShrink);
    // The centre picks the cell below and is used again to find that cell on removal, so it must
    // not change while the segment is filed.
    segment->m_Centre = segment->m_ShrunkenArea.GetCentre();
    // An entry for the same pair would be replaced here, so AddSegmentsOf looks the pair up before
    // adding.
    m_SegmentsByNodes[SegmentKey(nodeA, nodeB)] = segment;
    if (CStreetCell* cell = GetCellAt(segment->m_Centre))
        cell->m_SegmentIDs.push_back(segment->m_ID);
    return segment;
}

// The member pointer selects the node or the segment list of a cell, so one routine serves both.
// The position must be the one the id was filed under; otherwise the wrong cell is searched and
// the entry stays.
void CStreetBuilder::RemoveFromCellList(std::vector<int32> CStreetCell::*list, const CFixedVector2& position,
                                        int32 id)
{
    CStreetCell* cell = GetCellAt(position);
    if (!cell)
        return;
    std::vector<int32>& ids = cell->*list;
    auto found = std::find(ids.begin(), ids.end(), id);
    if (found != ids.end())
        ids.erase(found);
}

void CStreetBuilder::AddNodeToCell(int32 id)
{
    CStreetNode* node = GetStreetNode(id);
    if (CStreetCell* cell = node ? GetCellAt(node->m_x, node->m_z) : nullptr)
        cell->m_NodeIDs.push_back(id);
}

void CStreetBuilder::AddSegmentsOf(int32 id, bool ownSegment, std::vector<CAreaShape*>& areas)
{
    CStreetNode* node = GetStreetNode(id);
    if (!node)
        return;
    CGRIDManager* grid = m_Manager ? m_Manager->GetGRIDManager() : nullptr;
    auto addSegment = [&](int32 other) {
        const CStreetNode* otherNode = GetStreetNode(other);
        // One segment serves both ends: when the neighbour made it already, nothing is added,
        // cleared or reported again.
        if (!otherNode || FindSegment(id, other))
            return;
        CAreaShape box = m_pPlanner->MakeSegmentBox(node->GetPosition(), otherNode->GetPosition());
        if (grid) {
            RemoveNatureUnder(*grid, box);
            SetGrassVisibleUnder(*grid, box, false);
        }
        // The caller gets a pointer into the stored segment, which stays put because segments are
        // held one by one on the heap.
        areas.push_back(&AddSegment(id, other, box)->m_ShrunkenArea);
    };
    for (int32 i = 0; i < node->m_Count; ++i)
        addSegment(node->m_Neighbours[i]);
    // The node's own segment is stored under the pair (id, id): node 5 with neighbours 2 and 7
    // then has the segments 5-2, 5-7 and 5-5.
    if (ownSegment)
        addSegment(id);
}

// Call this after the links are set, as the path graph gets a copy of them. The island comes from
// the position, and RemoveStreets derives it the same way to find the entry again.
void CStreetBuilder::AddStreetGraphNode(int32 id)
{
    CStreetNode* node = GetStreetNode(id);
    if (!m_Manager || !node)
        return;
    const int32 island = m_Manager->GetIslandIDAtPosition(Ground(node->GetPosition()));
    std::vector<int32> neighbours(node->m_Neighbours, node->m_Neighbours + node->m_Count);
    m_Manager->GetPathplanner().AddStreetNode(island, id, node->GetPosition(), neighbours);
}

int32 CStreetBuilder::AddStreetNode(const CStreetNodeRecord& record, const std::map<int32, int32>& idMap)
{
    // A kind outside the table falls back to 0 instead of indexing past it.
    const int32 kind = record.m_Type >= 0 && record.m_Type < kKindCount ? record.m_Type : 0;
    CStreetNode* node = AllocateNode(m_TypeTable[0][kind]);
    const int32 id = node->m_ID;
    node->m_x = record.m_ptPos.m_x;
    node->m_z = record.m_ptPos.m_z;
    // Saved ids are translated through the map, and neighbours it doesn't hold yet are skipped. If
    // records 1 and 2 name each other and 1 comes first, it finds no partner; 2 then finds 1 and
    // links both ways, provided the caller has entered 1 by then.
    for (int32 saved : record.m_Neighbours) {
        auto found = idMap.find(saved);
        CStreetNode* neighbour = found != idMap.end() ? GetStreetNode(found->second) : nullptr;
        if (!neighbour || found->second == id)
            continue;
        AddNeighbour(*node, found->second);
        AddNeighbour(*neighbour, id);
    }
    AddNodeToCell(id);
    // The list is a member that is refilled for each node, so its contents hold only until the
    // next call.
    m_KeptAreas.clear();
    AddSegmentsOf(id, false, m_KeptAreas);
    if (CGRIDManager* grid = m_Manager ? m_Manager->GetGRIDManager() : nullptr)
        grid->MarkStreetAreas(m_KeptAreas);
    AddStreetGraphNode(id);
    return id;
}

// Takes the segment out of everything that refers to it, then frees it. The result says whether
// there was one; a pair already handled from its other end gives false.
bool CStreetBuilder::RemoveSegmentOf(int32 a, int32 b)
{
    CStreetSegment* segment = FindSegment(a, b);
    if (!segment)
        return false;
    if (CGRIDManager* grid = m_Manager ? m_Manager->GetGRIDManager() : nullptr)
        SetGrassVisibleUnder(*grid, segment->m_ShrunkenArea, true);
    RemoveFromCellList(&CStreetCell::m_SegmentIDs, segment->m_Centre, segment->m_ID);
    DeleteSegment(segment->m_ID);
    return true;
}

// Works in two passes: the first takes down path nodes, segments and objects on the street while
// the links still exist, the second frees the nodes. Dead and protected ids are skipped in both.
// An id should appear once, as a repeated one would be counted twice.
void CStreetBuilder::RemoveStreets(const std::vector<int32>& ids, int32 removedPerKind[kKindCount])
{
    m_RefreshSet.clear();
    for (int32 id : ids) {
        CStreetNode* node = GetStreetNode(id);
        if (!IsNodeLive(id) || m_pPlanner->IsProtected(id))
            continue;
        if (m_Manager)
            m_Manager->GetPathplanner().RemoveStreetNode(
                m_Manager->GetIslandIDAtPosition(Ground(node->GetPosition())), id);
        // The counters are raised and never reset here, so the caller has to start them at zero.
        ++removedPerKind[GetStreetKindIndex(node->m_Type)];
        for (int32 i = 0; i < node->m_Count; ++i) {
            const int32 other = node->m_Neighbours[i];
            const CStreetNode* neighbour = GetStreetNode(other);
            if (!neighbour)
                continue;
            // The middle of the connection stands for the whole of it: nodes at x 4096 and 8192
            // are queried at 6144, or 1.5 tiles.
            const CFixedVector2 midpoint((node->m_x + neighbour->m_x) / 2, (node->m_z + neighbour->m_z) / 2);
            CMatchInfo filter;
            filter.m_MatchFlags = MATCH_POINT | MATCH_HAS_GROUP;
            filter.m_RegistryMask = MATCHREG_HANDLE;
            filter.m_MatchGroupID = PROPERTYGROUP_BLOCKING;
            filter.m_SearchCenter = Ground(midpoint);
            filter.m_SearchRadius = 0;
            std::vector<CBaseObject*> found;
            if (CGOPManager* queries = CGOPManager::GetInstance())
                queries->QueryObjects(filter, found);
            if (!found.empty()) {
                // Only the first match is looked at. It goes when it is a building of the street
                // object type, unless its blocking rule lets it stand over streets and ornaments.
                CBaseObject* object = found.front();
                CPropertyDataContainer* asset = object->GetPropertyData();
                const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
                const CPropertyDataBlocking* blocking = asset ? asset->GetBlocking() : nullptr;
                if (building && building->GetBuildingType() == kStreetObjectBuildingType &&
                    !(blocking && blocking->HasBlockingRule(BLOCKINGRULE_OVERSTREETANDORNAMENT)))
                    object->RequestRemoval();
            }
            if (RemoveSegmentOf(id, other))
                m_RefreshSet.insert(other);
        }
        // The node may also have a segment of its own, filed under its id twice; if not, this does
        // nothing.
        RemoveSegmentOf(id, id);
    }
    for (int32 id : ids) {
        CStreetNode* node = GetStreetNode(id);
        if (!IsNodeLive(id) || m_pPlanner->IsProtected(id))
            continue;
        RemoveFromCellList(&CStreetCell::m_NodeIDs, node->GetPosition(), id);
        DeleteNode(id);
        // A node that is gone itself must not be sent again below, or its piece would be set anew.
        m_RefreshSet.erase(id);
    }
    if (CALStreets* render = StreetsOf(m_Manager))
        render->RemoveStreetPieces(ids);
    // Runs after the second pass, when DeleteNode has shortened the neighbour lists; earlier the
    // survivors would still be sent with links to removed nodes.
    for (int32 id : m_RefreshSet)
        SendNodeToRenderer(id);
    FlushStreetRendering();
}

// Render side.

void CStreetBuilder::SendNodeToRenderer(int32 id)
{
    // Liveness is not checked, so callers must pass ids in use. The piece is merely handed over;
    // the rebuild is requested apart through FlushStreetRendering, once for many pieces.
    CALStreets* render = StreetsOf(m_Manager);
    const CStreetNode* node = GetStreetNode(id);
    if (!render || !node)
        return;
    SALStreetPiece piece;
    // 20.12 to float: 6144 becomes 1.5.
    piece.m_X = static_cast<float>(node->m_x) / 4096.0f;
    piece.m_Z = static_cast<float>(node->m_z) / 4096.0f;
    // Without balancing data the piece keeps its default width.
    if (g_pGUIBalancing)
        piece.m_Width = static_cast<float>(g_pGUIBalancing->GetStreetWidth()) / 4096.0f;
    for (int32 i = 0; i < kMaxNeighbours; ++i)
        piece.m_Neighbours[i] = i < node->m_Count ? node->m_Neighbours[i] : -1;
    piece.m_Type = node->m_Type;
    render->SetStreetPiece(id, piece);
}

void CStreetBuilder::SendHighlightLines()
{
    CALStreets* render = StreetsOf(m_Manager);
    if (!render)
        return;
    // The renderer takes one list, so the lines of all keys are joined and sent anew whenever one
    // key changes.
    std::vector<SALHighlightLine> lines;
    for (const auto& entry : m_HighlightLines)
        lines.insert(lines.end(), entry.second.begin(), entry.second.end());
    render->SetHighlightLines(lines);
}

void CStreetBuilder::FlushStreetRendering()
{
    if (CALStreets* render = StreetsOf(m_Manager))
        render->RebuildStreets();
}

void CStreetBuilder::StoreHighlightLines(const std::vector<SALHighlightLine>& lines, int32 key)
{
    // Replaces what the key held. An empty list takes its lines off the screen but keeps the key,
    // so GetHighlightLines then returns an empty list and not null.
    m_HighlightLines[key] = lines;
    SendHighlightLines();
}

const std::vector<SALHighlightLine>* CStreetBuilder::GetHighlightLines(int32 key) const
{
    auto found = m_HighlightLines.find(key);
    return found != m_HighlightLines.end() ? &found->second : nullptr;
}

std::vector<SALHighlightLine> CStreetBuilder::CollectConnectionLines(CAreaShape footprint, int64 reach, float width,
                                                                     uint32 argb) const
{
    std::vector<SALHighlightLine> lines;
    if (!footprint.IsPolygon() || reach <= 0)
        return lines;
    // Picks one byte and maps it to 0 to 1: for 0x80FF0000 a shift of 16 gives 1.0 and a shift of
    // 24 about 0.5.
    const auto channel = [&](int32 shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
    // The bounding box grown by the reach is a coarse first pick, and the outline distance decides
    // afterwards. With a reach of 1.0, a node 0.9 off a corner in both x and z is inside the box
    // but about 1.27 away.
    const int64 minX = footprint.GetMinX() - reach;
    const int64 minZ = footprint.GetMinZ() - reach;
    const int64 maxX = footprint.GetMaxX() + reach;
    const int64 maxZ = footprint.GetMaxZ() + reach;
    CAreaShape around({CFixedVector2(minX, minZ), CFixedVector2(minX, maxZ), CFixedVector2(maxX, maxZ),
                       CFixedVector2(maxX, minZ)});
    std::vector<int32> nodes;
    m_pPlanner->CollectStreetNodesInRect(around, nodes);
    constexpr float kToWorld = 1.0f / 4096.0f;
    for (const int32 id : nodes) {
        const CStreetNode* node = GetStreetNode(id);
        if (!node)
            continue;
        const CFixedVector2 at = node->GetPosition();
        int64 distance = 0;
        CFixedVector3 closest;
        if (!footprint.GetClosestOutlinePoint(CFixedVector3(at.m_x, 0, at.m_z), distance, closest) || distance > reach)
            continue;
        // The line runs from the node to the nearest point of the outline; the colour goes in as
        // red, green, blue, alpha.
        lines.push_back({static_cast<float>(at.m_x) * kToWorld, static_cast<float>(at.m_z) * kToWorld,
                         static_cast<float>(closest.m_x) * kToWorld, static_cast<float>(closest.m_z) * kToWorld, width,
                         channel(16), channel(8), channel(0), channel(24)});
    }
    return lines;
}

std::vector<SALHighlightLine> CStreetBuilder::CollectConnectionLines(const CAreaShape& footprint) const
{
    if (!g_pGUIBalancing)
        return {};
    // The length is in hundredths: 250 gives 10240, which is 2.5 tiles. Widening to int64 comes
    // first so the product can't overflow 32 bits.
    const int64 reach = int64 {g_pGUIBalancing->GetStreetConnectionLength()} * 4096 / 100;
    // A setting of 20 gives a width of 0.1.
    const float width = static_cast<float>(g_pGUIBalancing->GetStreetConnectionWidth()) * 0.005f;
    return CollectConnectionLines(footprint, reach, width,
                                  static_cast<uint32>(g_pGUIBalancing->GetStreetConnectionColor()));
}

// The operations of the street commands.

void CStreetBuilder::SnapPointsToNodes(std::vector<CStreetPoint>& points)
{
    m_pPlanner->SnapPointsToNodes(points);
}

int32 CStreetBuilder::CountPointsToBuild(const std::vector<CStreetPoint>& points, int32 kindIndex)
{
    return m_pPlanner->CountPointsToBuild(points, kindIndex);
}

void CStreetBuilder::RemoveStreetsInRect(const CFixedVector2& cornerA, const CFixedVector2& cornerB, int32 player,
                                         std::vector<int32>& removed, std::vector<int32>& blocked,
                                         int32 removedPerKind[kKindCount])
{
    removed.clear();
    blocked.clear();
    m_pPlanner->CollectRemovableNodes(cornerA, cornerB, removed, player, blocked);
    // The counts are added to what the caller passed in; this overload clears the two lists but
    // not the counters.
    RemoveStreets(removed, removedPerKind);
}

void CStreetBuilder::RemoveStreetsInRect(int32 player, const CFixedVector2& first, const CFixedVector2& second,
                                         std::vector<POINT>& removed, std::vector<POINT>& failed,
                                         int32 perType[kKindCount])
{
    std::vector<int32> removedIDs;
    std::vector<int32> blockedIDs;
    // RemoveStreets only counts up, so the counters start from zero here.
    std::fill(perType, perType + kKindCount, 0);
    RemoveStreetsInRect(first, second, player, removedIDs, blockedIDs, perType);
    // Deleted nodes keep their positions until they are used again.
    auto tileOf = [this](int32 id) {
        // Needs no null test, because node slots are kept after deletion and the ids come from the
        // planner's search.
        const CStreetNode* node = GetStreetNode(id);
        return POINT {static_cast<LONG>(node->m_x >> 12), static_cast<LONG>(node->m_z >> 12)};
    };
    removed.clear();
    failed.clear();
    // RemoveStreets left protected nodes standing, so they are filtered out to report just what
    // was removed.
    for (int32 id : removedIDs)
        if (!m_pPlanner->IsProtected(id))
            removed.push_back(tileOf(id));
    for (int32 id : blockedIDs)
        failed.push_back(tileOf(id));
}
