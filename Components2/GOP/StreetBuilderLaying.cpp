// Laying streets into the network, the render street types and the
// "Streets" element.

#include "Components2/GOP/StreetBuilder.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/StreetPlanner.h"
#include "al/ALImplementation.h"
#include "al/ALStreets.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/InOut.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <string>

namespace {

// The render street types: column, textures and the entry of
// "StreetWidthVariation" that gives the width.
struct SStreetTypeFiles
{
    // Second index into m_TypeTable. Init writes only the columns named here, 0 to 3 and 10 to 12.
    int32 m_Column;
    const char* m_Diffuse;
    const char* m_Normal;
    const char* m_TrailBlend;
    const char* m_TrailNormal;
    // The place types have no width entry of their own: columns 10 and 11 share entry 1 with the
    // northern stone road, column 12 shares entry 3 with the southern one.
    int32 m_WidthEntry;
};

constexpr const char* kNorthStoneTrail = "data/graphics/effects/street/north/n_stoneroad_trailblend.png";
constexpr const char* kNorthStoneTrailNormal = "data/graphics/effects/street/north/n_stoneroad_trailnormal.png";
constexpr const char* kSouthStoneTrail = "data/graphics/effects/street/south/s_stone_road_01_trailblend.png";
constexpr const char* kSouthStoneTrailNormal = "data/graphics/effects/street/south/s_stone_road_01_trailnormal.png";

// In creation order: columns 0, 2, 1, 3, 10, 11, 12.
const SStreetTypeFiles kStreetTypes[] = {
    {0, "data/graphics/effects/street/north/n_dirtroad_01.png",
     "data/graphics/effects/street/north/n_dirtroad_01_norm.png",
     "data/graphics/effects/street/north/n_dirtroad_trailblend.png",
     "data/graphics/effects/street/north/n_dirtroad_trailnormal.png", 0},
    {2, "data/graphics/effects/street/south/s_dirt_road_01.png",
     "data/graphics/effects/street/south/s_dirt_road_01_norm.png",
     "data/graphics/effects/street/south/s_dirt_road_trailblend.png",
     "data/graphics/effects/street/south/s_dirt_road_trailblend_norm.png", 2},
    {1, "data/graphics/effects/street/north/n_stoneroad_01.png",
     "data/graphics/effects/street/north/n_stoneroad_01_norm.png", kNorthStoneTrail, kNorthStoneTrailNormal, 1},
    {3, "data/graphics/effects/street/south/s_stone_road_01.png",
     "data/graphics/effects/street/south/s_stone_road_01_norm.png", kSouthStoneTrail, kSouthStoneTrailNormal, 3},
    {10, "data/graphics/buildings/ornament/north/places/maps/n_place_01_diff.png",
     "data/graphics/buildings/ornament/north/places/maps/n_place_01_norm.png", kNorthStoneTrail,
     kNorthStoneTrailNormal, 1},
    {11, "data/graphics/buildings/ornament/north/places/maps/n_place_02_diff.png",
     "data/graphics/buildings/ornament/north/places/maps/n_place_02_norm.png", kNorthStoneTrail,
     kNorthStoneTrailNormal, 1},
    {12, "data/graphics/buildings/ornament/south/places/maps/s_place_01_diff.png",
     "data/graphics/buildings/ornament/south/places/maps/s_place_01_norm.png", kSouthStoneTrail,
     kSouthStoneTrailNormal, 3},
};

// Widths are stored in 20.12, so 6144 becomes 1.5. Without the GUI balancing, or when the list is
// too short for the entry, the width is 0. The entry must not be negative, as only the upper end
// is checked.
float StreetTypeWidth(int32 entry)
{
    if (!g_pGUIBalancing)
        return 0.0f;
    const std::vector<int64>& widths = g_pGUIBalancing->GetStreetWidthVariation();
    return entry < static_cast<int32>(widths.size()) ? static_cast<float>(widths[static_cast<size_t>(entry)]) / 4096.0f
                                                     : 0.0f;
}

// Length in 20.12 tiles: a straight step to the next tile measures 4096, a diagonal one about
// 5792.
int64 Distance(const CFixedVector2& a, const CFixedVector2& b)
{
    return CFixedVector2::Subtract(a, b).Length();
}

} // namespace

void CStreetBuilder::Init(int32 cellSize, int32 worldWidth, int32 worldHeight)
{
    // A size of zero or less would break the divisions below, so it becomes 1. Rounding up covers
    // a partly filled last cell: 100 tiles in cells of 16 give 99 / 16 + 1 = 7 columns, 96 tiles
    // give exactly 6.
    m_CellSize = cellSize > 0 ? cellSize : 1;
    m_CellCountX = worldWidth > 0 ? (worldWidth - 1) / m_CellSize + 1 : 0;
    m_CellCountZ = worldHeight > 0 ? (worldHeight - 1) / m_CellSize + 1 : 0;
    // This empties every cell but leaves the node and segment tables alone, so it belongs before
    // any street is filed.
    m_Cells.assign(static_cast<size_t>(m_CellCountX) * static_cast<size_t>(m_CellCountZ), CStreetCell());
    // Without a render layer the index is still usable; only the type table is left as it was.
    CALStreets* streets = CALImplementation::GetStreets(m_Manager ? m_Manager->GetGameInterface() : nullptr);
    if (!streets)
        return;
    CALStreets& render = *streets;
    // The layer outlives the world: the last world's types go, or every
    // game would add its table again until the byte ids wrap.
    render.ClearStreetTypes();
    for (int32 row = 1; row >= 0; --row) {
        const uint32 colour = row == 0 ? kValidColour : kInvalidColour;
        // The byte ids are handed out by the render layer, so they are kept by row and column and
        // looked up there, never computed.
        for (const SStreetTypeFiles& type : kStreetTypes)
            m_TypeTable[row][type.m_Column] =
                render.AddStreetType(CZQString(type.m_Diffuse), CZQString(type.m_Normal), CZQString(type.m_TrailBlend),
                                     CZQString(type.m_TrailNormal), colour, StreetTypeWidth(type.m_WidthEntry));
    }
    render.SetHighlightLines(std::vector<SALHighlightLine>());
}

// Works in a fixed order: make or back up nodes, link them, send them to the renderer, then either
// file them as built street or leave them planned, and lastly collect bridges. Nodes must exist
// for all points before linking, because a point links to its successor as well as its
// predecessor.
int32 CStreetBuilder::SetTempStreet(const std::vector<CStreetPoint>& points, bool commit, bool clearFirst, int32 kind,
                                    int32 list, bool area, int32 player)
{
    // Both values are masked, not rejected: list 2 acts as 0 and kind 16 as 0.
    list &= 1;
    kind &= 15;
    // List 1 ignores clearFirst. The clearing precedes the test for an empty list, so an empty
    // call can still remove the previous plan of list 0.
    if (clearFirst && list == 0)
        ClearTempStreet(true);
    if (points.empty())
        return 0;

    std::vector<int32>& temp = m_TempNodeIDs[list];
    // The list may already hold nodes of earlier calls; this call's own nodes start at this index.
    const size_t firstNew = temp.size();
    // Runs parallel to the points: entry i is the node of point i, whether new or existing.
    m_PointNodes.assign(points.size(), -1);
    m_TouchedNodes.clear();
    // Collects existing nodes whose picture may have changed. ConnectToNodeNear answers -1 when it
    // finds nothing, which is dropped here; a node may be listed twice.
    auto touch = [this](int32 id) {
        if (id != -1)
            m_TouchedNodes.push_back(id);
    };

    // Nodes.
    for (size_t i = 0; i < points.size(); ++i) {
        const CStreetPoint& point = points[i];
        if (point.m_New) {
            CStreetNode* node = AllocateNode(m_TypeTable[point.m_Valid ? 0 : 1][kind]);
            node->m_x = point.m_Position.m_x;
            node->m_z = point.m_Position.m_z;
            m_PointNodes[i] = node->m_ID;
        } else {
            m_PointNodes[i] = point.m_NodeID;
            // The backup has to come before the type and links change, or discarding the plan
            // would write back the changed node.
            BackupNode(point.m_NodeID, list);
            if (IsNodeLive(point.m_NodeID))
                GetStreetNode(point.m_NodeID)->m_Type = m_TypeTable[0][kind];
        }
    }

    // Links.
    const size_t count = points.size();
    // Writes only the side of point i, so a two-way link needs a second call with the indices
    // swapped. Two points naming the same node are not linked, which would make a node its own
    // neighbour.
    auto link = [this](size_t i, size_t j) {
        CStreetNode* a = IsNodeLive(m_PointNodes[i]) ? GetStreetNode(m_PointNodes[i]) : nullptr;
        if (a && IsNodeLive(m_PointNodes[j]) && m_PointNodes[i] != m_PointNodes[j])
            AddNeighbour(*a, m_PointNodes[j]);
    };
    for (size_t i = 0; i < count; ++i) {
        const CStreetPoint& point = points[i];
        const int32 node = m_PointNodes[i];
        const CFixedVector2& p = point.m_Position;
        if (area) {
            if (point.m_Valid) {
                // Starting at i + 1 visits each pair once, hence both directions are linked here.
                // The limit of one tile joins tiles side by side but not diagonal ones, at about
                // 5792.
                for (size_t j = i + 1; j < count; ++j)
                    if (points[j].m_Valid && Distance(p, points[j].m_Position) <= 4096) {
                        link(i, j);
                        link(j, i);
                    }
                // One tile out on each side, to join the place to street that already stands next
                // to it.
                const CFixedVector2 probes[4] = {{p.m_x - 4096, p.m_z},
                                                 {p.m_x + 4096, p.m_z},
                                                 {p.m_x, p.m_z - 4096},
                                                 {p.m_x, p.m_z + 4096}};
                for (const CFixedVector2& probe : probes)
                    touch(ConnectToNodeNear(probe, node, list));
            }
        } else {
            // Only the side of point i is written in these two steps; the neighbouring point
            // writes the other side in its own turn. An invalid point breaks the chain on both
            // sides.
            if (point.m_Valid && i > 0 && points[i - 1].m_Valid)
                link(i, i - 1);
            if (point.m_Valid && i + 1 < count && points[i + 1].m_Valid)
                link(i, i + 1);
            // A single point has no direction to probe along, so nodes all around it are searched,
            // within one tile plus 100 units of tolerance.
            if (count == 1) {
                CAreaShape circle;
                circle.SetCircle(p, 4096 + 100);
                m_FoundNodes.clear();
                m_pPlanner->CollectStreetNodesInRect(circle, m_FoundNodes);
                for (int32 found : m_FoundNodes) {
                    if (point.m_Valid)
                        ConnectNodes(found, node, list);
                    // Nodes found are sent again even when the point is invalid and nothing was
                    // linked.
                    touch(found);
                }
            } else if (point.m_Valid) {
                // The direction runs to the next point, or for the last point back to the previous
                // one, so p - d lies outside the street at both ends. With points at x = 0 and
                // 4096, the first probes x = -4096 and the last x = 8192.
                CFixedVector2 d = CFixedVector2::Subtract(points[i + 1 < count ? i + 1 : i - 1].m_Position, p);
                d.Normalize();
                // For a step along an axis, swapping the components gives the sideways step:
                // (4096, 0) becomes (0, 4096). The sign does not matter because both sides are
                // probed.
                const CFixedVector2 s(d.m_z, d.m_x);
                if (i + 1 < count)
                    touch(ConnectToNodeNear(CFixedVector2::Subtract(p, d), node, list));
                if (i > 0)
                    touch(ConnectToNodeNear(CFixedVector2::Subtract(p, d), node, list));
                touch(ConnectToNodeNear(CFixedVector2::Add(p, s), node, list));
                touch(ConnectToNodeNear(CFixedVector2::Subtract(p, s), node, list));
            }
        }
        // New nodes are owned by the temporary list; existing ones are covered by their backup and
        // only need to be shown again.
        if (point.m_New)
            temp.push_back(node);
        else
            touch(node);
    }

    // Show.
    for (size_t i = firstNew; i < temp.size(); ++i)
        SendNodeToRenderer(temp[i]);
    // Comes after all linking, so that each node is sent with its final neighbours.
    for (int32 id : m_TouchedNodes)
        SendNodeToRenderer(id);
    FlushStreetRendering();

    if (commit) {
        for (size_t i = firstNew; i < temp.size(); ++i)
            AddNodeToCell(temp[i]);
        // The areas of all new nodes are gathered first and marked in the grid with one call.
        m_KeptAreas.clear();
        for (size_t i = firstNew; i < temp.size(); ++i)
            AddSegmentsOf(temp[i], true, m_KeptAreas);
        if (CGRIDManager* grid = m_Manager ? m_Manager->GetGRIDManager() : nullptr)
            grid->MarkStreetAreas(m_KeptAreas);
        for (size_t i = firstNew; i < temp.size(); ++i)
            AddStreetGraphNode(temp[i]);
        // With the list emptied and the backups dropped, nothing is left that could undo the
        // street: the changes to existing nodes are now permanent.
        temp.clear();
        m_NodeBackups[list].clear();
    } else {
        ClearTempStreet(false);
    }

    // Bridges.
    std::vector<CStreetBridgeRecord>& bridges = m_Bridges[list];
    // Bridges of the previous call on this list are replaced. An area or a single point leaves the
    // list empty.
    bridges.clear();
    if (!area && count >= 2)
        CollectBridges(points, kind, bridges);
    // List 1 creates objects only on commit. List 0 hands its list over either way, even when
    // empty, so that it replaces the previous previews.
    if (list == 1) {
        if (commit)
            CreateBridgeObjects(bridges, player);
    } else {
        HandBridgesToClipper();
    }
    return 0;
}

int32 CStreetBuilder::SetTempStreetForPlayer(const std::vector<CStreetPoint>& points, int32 kindNumber, int32 player)
{
    // Turns the street GUID into a kind index, 11 into 1 for example, and lays an ordinary street,
    // never an area.
    return SetTempStreet(points, true, false, kindNumber - 10, 1, false, player);
}

void CStreetBuilder::CollectBridges(const std::vector<CStreetPoint>& points, int32 kind,
                                    std::vector<CStreetBridgeRecord>& out)
{
    CGRIDManager* grid = m_Manager ? m_Manager->GetGRIDManager() : nullptr;
    for (size_t j = 1; j < points.size(); ++j) {
        const CStreetPoint& a = points[j - 1];
        const CStreetPoint& b = points[j];
        const CFixedVector2 centre((a.m_Position.m_x + b.m_Position.m_x) / 2,
                                   (a.m_Position.m_z + b.m_Position.m_z) / 2);
        const int64 length = Distance(a.m_Position, b.m_Position);
        // Neighbouring points lie at most about 5792 apart, so only gaps of two tiles or more
        // count. A street object already at the centre keeps the gap from getting a second bridge.
        if (length < 8192 || m_pPlanner->FindStreetObjectAt(centre) != 0)
            continue;
        int32 guid = kind + 10;
        // The GUID goes in as the street's, 10 to 25, and is read again afterwards as the
        // bridge's; zero or less means that no bridge fits.
        const int32 variation = CGOPManager::GetBridgeForGap(length, guid);
        if (guid <= 0)
            continue;
        CStreetBridgeRecord record;
        record.m_x = centre.m_x;
        record.m_z = centre.m_z;
        record.m_Height = grid ? grid->GetHeightAt(CFixedVector3(centre.m_x, 0, centre.m_z), false, false) : 0;
        const CFixedVector2 d = CFixedVector2::Subtract(a.m_Position, b.m_Position);
        // The angle of the line from b to a, turned by a quarter so the bridge lies as its model
        // expects; the sum is not wrapped here.
        record.m_Direction = FixedAtan2(d.m_z, d.m_x) + 90 * 4096;
        record.m_GUID = guid;
        record.m_Variation = variation;
        // One invalid end is enough: with green and blue at zero, only red remains.
        if (!a.m_Valid || !b.m_Valid) {
            record.m_Colour[1] = 0.0f;
            record.m_Colour[2] = 0.0f;
        }
        out.push_back(record);
    }
}

void CStreetBuilder::CreateBridgeObjects(const std::vector<CStreetBridgeRecord>& bridges, int32 player)
{
    if (!m_Manager)
        return;
    for (const CStreetBridgeRecord& bridge : bridges) {
        const CFixedVector3 position(bridge.m_x, bridge.m_Height, bridge.m_z);
        // The record's colour is not passed on; it serves the preview only.
        m_Manager->CreateObjectHID(__FILE__, __LINE__, "CStreetBuilder::SetTempStreet", player, &position,
                                   bridge.m_Direction, bridge.m_GUID, bridge.m_Variation, 0);
    }
}

void CStreetBuilder::HandBridgesToClipper()
{
    if (CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr)
        clipper->SetStreetBridgePreviews(m_Bridges[0]);
}

// "Streets".

bool CStreetNodeRecord::Serialize(CInOut& ar)
{
    ar.SerializeVector2Member("m_ptPos", m_ptPos);
    ar.SerializeArrayMember("m_Neighbours", m_Neighbours);
    ar.SerializeInt("m_Type", m_Type);
    // A missing member is reported for itself; the record still counts.
    return true;
}

// Reads in two passes: first all nodes are added, then all are sent to the renderer, since a later
// record can still add links to an earlier node. With an island the positions are local to it,
// without one they are world positions.
bool CStreetBuilder::ReadRecords(CInOut& ar, CIslandRecord* island)
{
    m_Records.clear();
    ar.SerializeMemberList("Data", m_Records, CInOut::OPTIONAL);
    // The size in tiles becomes 20.12 units: 100 tiles give 409600. Without a manager the size is
    // 0 and every record is dropped.
    const int64 width = static_cast<int64>(m_Manager ? m_Manager->GetWidth() : 0) << 12;
    const int64 height = static_cast<int64>(m_Manager ? m_Manager->GetHeight() : 0) << 12;
    std::map<int32, int32> idMap;
    std::vector<int32> added;
    added.reserve(m_Records.size());
    for (size_t index = 0; index < m_Records.size(); ++index) {
        CStreetNodeRecord& record = m_Records[index];
        // The transform must precede the bounds test, which is made in world units.
        if (island)
            record.m_ptPos = island->LocalToWorld(record.m_ptPos);
        const CFixedVector2& p = record.m_ptPos;
        // A file that places a street outside the world is refused record by record.
        if (p.m_x < 0 || p.m_z < 0 || p.m_x >= width || p.m_z >= height) {
            Platform::OutputDebugString(("Streets: record " + std::to_string(index) + " lies outside the world; dropped\n").c_str());
            // A dropped record keeps its index but gets no map entry, so the neighbour indices of
            // later records still fit.
            continue;
        }
        const int32 id = AddStreetNode(record, idMap);
        idMap[static_cast<int32>(index)] = id;
        added.push_back(id);
    }
    for (int32 id : added)
        SendNodeToRenderer(id);
    FlushStreetRendering();
    m_Records.clear();
    return true;
}

bool CStreetBuilder::Serialize(CInOut& ar)
{
    if (ar.IsReading() && !ar.HasElement("Streets"))
        return true;
    if (!ar.BeginElement("Streets"))
        return false;
    if (ar.IsReading()) {
        // This value stands when the element does not store one.
        int32 maxIslandID = 100;
        ar.SerializeInt("iMaxIslandID", maxIslandID, CInOut::OPTIONAL);
        if (m_Manager && maxIslandID > 0)
            m_Manager->GetPathplanner().ResizeStreetGraphs(maxIslandID);
        ReadRecords(ar, nullptr);
    } else {
        m_Records.clear();
        std::map<int32, int32> recordIndex;
        // Nodes enter the cells only on commit, so planned ones are not saved.
        for (const CStreetCell& cell : m_Cells)
            for (int32 id : cell.m_NodeIDs) {
                const CStreetNode* node = GetStreetNode(id);
                CStreetNodeRecord record;
                record.m_ptPos = node->GetPosition();
                // Stores the column rather than the render id, which may differ after the next
                // Init. Valid and invalid rows give the same column.
                record.m_Type = GetStreetKindIndex(node->m_Type);
                for (int32 i = 0; i < node->m_Count; ++i) {
                    // Only neighbours already written have an index, so each link is stored once,
                    // by the later record: for linked nodes A and B, A is record 0 without
                    // neighbours and B is record 1 listing 0. Reading relies on this backward
                    // order.
                    auto written = recordIndex.find(node->m_Neighbours[i]);
                    if (written != recordIndex.end())
                        record.m_Neighbours.push_back(written->second);
                }
                recordIndex[id] = static_cast<int32>(m_Records.size());
                m_Records.push_back(std::move(record));
            }
        int32 maxIslandID = m_Manager ? m_Manager->GetPathplanner().GetStreetGraphCount() : 100;
        ar.SerializeInt("iMaxIslandID", maxIslandID);
        ar.SerializeMemberList("Data", m_Records);
        m_Records.clear();
    }
    ar.EndElement("Streets");
    return true;
}

bool CStreetBuilder::LoadIslandStreets(CInOut& ar, CIslandRecord& island)
{
    if (!ar.IsReading())
        return false;
    if (!ar.HasElement("Streets"))
        return true;
    if (!ar.BeginElement("Streets"))
        return false;
    // Unlike Serialize, this path reads no iMaxIslandID and leaves the number of street graphs as
    // it is.
    ReadRecords(ar, &island);
    ar.EndElement("Streets");
    return true;
}
