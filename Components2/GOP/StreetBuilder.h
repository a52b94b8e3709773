#pragma once
// The street builder: the one street network of the object manager. Every
// street tile is a node with up to six neighbours; every linked pair and
// every committed node owns a segment, the ground area the grid manager
// treats as street. Streets are laid from lists of street points, either
// kept as a planned (temporary) street or committed as built street.
//
// Why it is built this way:
// - Nodes and segments are filed in cells of m_CellSize tiles, so every
//   look-up reads only the cells under its box, never the whole table.
// - Ids are recycled last-in first-out and tables never shrink, so ids stay
//   small; a recycled node keeps its object, id and position.
// - Planned streets change existing nodes only through backups, which are
//   written back unless the street is committed.
// - Every working list is a member: one builder per world, and worlds are
//   also loaded on the loading thread.

#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CBaseObject;
class CGOPManager;
class CInOut;
class CIslandRecord;
class CStreetPlanner;
struct SALHighlightLine;

// Street asset GUIDs from 20 on are area streets (places laid as filled rectangles).
inline bool IsAreaStreet(int32 guid)
{
    return guid >= 20;
}

// One point of a planned street; 32 bytes, the position at bytes 8 to 23.
struct CStreetPoint
{
    // The point needs a new node.
    bool m_New = true;
    // The point passed the placement tests.
    bool m_Valid = true;
    CFixedVector2 m_Position;
    // The existing node of a point that is not new.
    int32 m_NodeID = -1;
};

// One street tile.
struct CStreetNode
{
    int64 m_x = 0;
    int64 m_z = 0;
    int32 m_ID = -1;
    int32 m_Neighbours[6] = {-1, -1, -1, -1, -1, -1};
    // The render street-type id.
    uint8 m_Type = 0;
    uint8 m_Count = 0;

    CFixedVector2 GetPosition() const { return CFixedVector2(m_x, m_z); }
    bool HasNeighbour(int32 id) const;
};

// The ground area between two linked nodes, or of one node (A == B).
struct CStreetSegment
{
    int32 m_ID = -1;
    CFixedVector2 m_Centre;
    // The area offset inward by 100 units; every overlap test uses it.
    CAreaShape m_ShrunkenArea;
    CAreaShape m_Area;
    int32 m_NodeA = -1;
    int32 m_NodeB = -1;
};

// One square of the spatial index.
struct CStreetCell
{
    std::vector<int32> m_NodeIDs;
    std::vector<int32> m_SegmentIDs;
};

// A node as the "Streets" element stores it.
struct CStreetNodeRecord
{
    CFixedVector2 m_ptPos;
    // Record indices of the neighbours in the same saved list.
    std::vector<int32> m_Neighbours;
    // The street kind index 0 to 15.
    int32 m_Type = 0;

    bool Serialize(CInOut& ar);
};

// A bridge over a gap of a laid street.
struct CStreetBridgeRecord
{
    int64 m_x = 0;
    int64 m_z = 0;
    int64 m_Height = 0;
    // 20.12 degrees.
    int64 m_Direction = 0;
    int32 m_GUID = 0;
    int32 m_Variation = 0;
    // Render colour: white, or red when an end point is invalid.
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class CStreetBuilder
{
public:
    static constexpr int32 kKindCount = 16;
    static constexpr int32 kMaxNeighbours = 6;
    static constexpr int32 kReservedNodes = 20000;
    // Segment boxes reach half a tile beyond their nodes; overlap tests use
    // the box shrunk by 100 units so that touching tiles do not count.
    static constexpr int64 kSegmentMargin = 2048;
    static constexpr int64 kShrink = 100;
    // Colours of the two type rows: built or valid planned, invalid planned.
    static constexpr uint32 kValidColour = 0xFFFFFFFFu;
    static constexpr uint32 kInvalidColour = 0x80FF4040u;
    // Building type of the street objects standing between two nodes.
    static constexpr int32 kStreetObjectBuildingType = 23;

    explicit CStreetBuilder(CGOPManager* manager = nullptr);
    virtual ~CStreetBuilder();
    CStreetBuilder(const CStreetBuilder&) = delete;
    CStreetBuilder& operator=(const CStreetBuilder&) = delete;

    // Cells of cellSize tiles over a world of width x height tiles:
    // (width - 1) / cellSize + 1 columns and (height - 1) / cellSize + 1
    // rows; then the render street types and an empty highlight-line list.
    void Init(int32 cellSize, int32 worldWidth, int32 worldHeight);
    int32 GetCellSize() const { return m_CellSize; }
    int32 GetCellCountX() const { return m_CellCountX; }
    int32 GetCellCountZ() const { return m_CellCountZ; }
    CStreetPlanner* GetPlanner() const { return m_pPlanner.get(); }
    CGOPManager* GetManager() const { return m_Manager; }

    // Look-ups. Ids outside the tables answer null.
    CStreetNode* GetStreetNode(int32 id) const;
    // A node of the table that is not deleted (deleted nodes wait for reuse).
    bool IsNodeLive(int32 id) const
    {
        return id >= 0 && id < static_cast<int32>(m_NodeLive.size()) && m_NodeLive[static_cast<size_t>(id)] != 0;
    }
    CStreetSegment* GetStreetSegment(int32 id) const;
    // The cell under a position, null outside the index.
    CStreetCell* GetCellAt(int64 x, int64 z);
    CStreetCell* GetCellAt(const CFixedVector2& position) { return GetCellAt(position.m_x, position.m_z); }
    const CStreetCell& GetCell(int32 cx, int32 cz) const { return m_Cells[cx + cz * m_CellCountX]; }
    // Either order; a node's own segment is (n, n).
    CStreetSegment* FindSegment(int32 a, int32 b) const;
    // The column of a render type in either row of the table; 0 when absent.
    int32 GetStreetKindIndex(uint8 type) const;
    // The street GUID of the node's kind; 10 for no node.
    int32 GetStreetKindOfNode(int32 id) const;
    uint8 GetTypeID(int32 row, int32 kind) const { return m_TypeTable[row][kind & 15]; }
    // Shrunken areas of the segments whose centre lies in the tile
    // rectangle (x0, z0, x1, z1) grown by 2 tiles, edges included.
    void CollectSegmentAreasInRect(const int32 rect[4], std::vector<CAreaShape*>& out);
    // Node ids of all cells in row-major order.
    void CollectAllNodeIDs(std::vector<int32>& out) const;
    int32 GetMemoryUsage() const;
    int32 GetMemorySize() const { return GetMemoryUsage(); }
    int32 GetNodeTableSize() const { return static_cast<int32>(m_Nodes.size()); }
    int32 GetSegmentTableSize() const { return static_cast<int32>(m_Segments.size()); }
    const std::vector<int32>& GetTempNodeIDs(int32 list) const { return m_TempNodeIDs[list & 1]; }
    const std::map<int32, CStreetNode>& GetNodeBackups(int32 list) const { return m_NodeBackups[list & 1]; }
    const std::vector<int32>& GetFreeNodeIDs() const { return m_FreeNodeIDs; }
    const std::vector<CStreetBridgeRecord>& GetBridges(int32 list) const { return m_Bridges[list & 1]; }

    // Network changes.
    CStreetNode* AllocateNode(uint8 type);
    static void AddNeighbour(CStreetNode& node, int32 id);
    static void RemoveNeighbour(CStreetNode& node, int32 id);
    void Disconnect(int32 a, int32 b);
    void DisconnectAll(int32 id);
    int32 ConnectNodes(int32 a, int32 b, int32 list);
    // Links b with the node within 64 units of the position; -1 when none.
    int32 ConnectToNodeNear(const CFixedVector2& position, int32 b, int32 list);
    void BackupNode(int32 id, int32 list);
    void RestoreOrCommitBackups(int32 list, bool commit);
    void ClearTempStreet(bool discard);
    void DeleteNode(int32 id);
    void DeleteSegment(int32 id);
    CStreetSegment* AddSegment(int32 nodeA, int32 nodeB, const CAreaShape& area);
    // One stored node; idMap maps record indices to the new ids. Answers
    // the new id.
    int32 AddStreetNode(const CStreetNodeRecord& record, const std::map<int32, int32>& idMap);
    // Removes the nodes except the planner's protected ones; removedPerKind
    // receives +1 per removed node at its kind index.
    void RemoveStreets(const std::vector<int32>& ids, int32 removedPerKind[kKindCount]);

    // Render side.
    void SendNodeToRenderer(int32 id);
    void SendHighlightLines();
    void FlushStreetRendering();

    // An object was made; streets need nothing of it.
    void OnObjectCreated(CBaseObject* object) { (void)object; }

    // Lays a street from the points: kind 0..15, list 0 or 1; with commit
    // the street is built, otherwise planned. The result carries no meaning.
    int32 SetTempStreet(const std::vector<CStreetPoint>& points, bool commit, bool clearFirst, int32 kind, int32 list,
                        bool area, int32 player);
    // The computer players' committed streets (list 1, bridges created).
    int32 SetTempStreetForPlayer(const std::vector<CStreetPoint>& points, int32 kindNumber, int32 player);
    void StoreHighlightLines(const std::vector<SALHighlightLine>& lines, int32 key);
    // The lines last stored under the key; null when none were.
    const std::vector<SALHighlightLine>* GetHighlightLines(int32 key) const;
    // The street-connection lines of a building's footprint: one from each
    // street node within the reach (20.12) of the outline to the outline's
    // nearest point, in world units, of that width and ARGB colour. Empty
    // for a footprint that is no polygon.
    std::vector<SALHighlightLine> CollectConnectionLines(CAreaShape footprint, int64 reach, float width,
                                                         uint32 argb) const;
    // The same with the GUI balancing's reach ("StreetConnectionLength",
    // a percentage of a tile), colour and width; empty without it.
    std::vector<SALHighlightLine> CollectConnectionLines(const CAreaShape& footprint) const;

    // The street builder's preparation of a street command's tiles: each
    // point within 1/128 tile of a node becomes that node (the planner's).
    void SnapPointsToNodes(std::vector<CStreetPoint>& points);
    // Valid points that need building for that kind (the planner's).
    int32 CountPointsToBuild(const std::vector<CStreetPoint>& points, int32 kindIndex);
    // Removes a player's street tiles between two corners: the nodes the
    // planner finds removable go, the blocked ones are listed apart.
    void RemoveStreetsInRect(const CFixedVector2& cornerA, const CFixedVector2& cornerB, int32 player,
                             std::vector<int32>& removed, std::vector<int32>& blocked,
                             int32 removedPerKind[kKindCount]);

    // The island's street command in the names it uses. The working tile
    // list is one per builder (and so per world), overwritten by each command.
    std::vector<CStreetPoint>& GetWorkingTiles() { return m_WorkingTiles; }
    // Snaps the tiles onto existing streets: a snapped tile is no longer new
    // and names the existing street's node.
    void PrepareTiles(std::vector<CStreetPoint>& tiles) { SnapPointsToNodes(tiles); }
    // The street kind 0..15 of a node; -1 for no node.
    int32 GetNodeStreetType(int32 nodeID) const { return IsNodeLive(nodeID) ? GetStreetKindOfNode(nodeID) - 10 : -1; }
    int32 CountTilesToPay(const std::vector<CStreetPoint>& tiles, int32 type)
    {
        return CountPointsToBuild(tiles, type);
    }
    // The removal for a player as tiles: those removed and those blocked by
    // other players.
    void RemoveStreetsInRect(int32 player, const CFixedVector2& first, const CFixedVector2& second,
                             std::vector<POINT>& removed, std::vector<POINT>& failed, int32 perType[kKindCount]);

    // "Streets" of savegames; a missing element reads as success.
    bool Serialize(CInOut& ar);
    // "Streets" of an island or world file, moved by the island's
    // transform; reading only (false when writing).
    bool LoadIslandStreets(CInOut& ar, CIslandRecord& island);

private:
    static std::pair<int32, int32> SegmentKey(int32 a, int32 b)
    {
        return a > b ? std::make_pair(a, b) : std::make_pair(b, a);
    }
    void RemoveFromCellList(std::vector<int32> CStreetCell::*list, const CFixedVector2& position, int32 id);
    // Removes the segment of (a, b) if any: grass shown again, cell entry, DeleteSegment.
    bool RemoveSegmentOf(int32 a, int32 b);
    void AddNodeToCell(int32 id);
    // Segments of a new node to each linked neighbour without one, and its own.
    void AddSegmentsOf(int32 id, bool ownSegment, std::vector<CAreaShape*>& areas);
    void AddStreetGraphNode(int32 id);
    void CollectBridges(const std::vector<CStreetPoint>& points, int32 kind, std::vector<CStreetBridgeRecord>& out);
    void CreateBridgeObjects(const std::vector<CStreetBridgeRecord>& bridges, int32 player);
    void HandBridgesToClipper();
    bool ReadRecords(CInOut& ar, CIslandRecord* island);

    CGOPManager* m_Manager;
    std::unique_ptr<CStreetPlanner> m_pPlanner;
    std::vector<std::unique_ptr<CStreetNode>> m_Nodes;
    std::vector<CStreetCell> m_Cells;
    int32 m_CellCountX = 0;
    int32 m_CellCountZ = 0;
    int32 m_CellSize = 16;
    std::vector<int32> m_FreeNodeIDs;
    // Derived: 1 per id while the node is not deleted.
    std::vector<uint8> m_NodeLive;
    std::vector<int32> m_TempNodeIDs[2];
    std::map<int32, CStreetNode> m_NodeBackups[2];
    std::vector<std::unique_ptr<CStreetSegment>> m_Segments;
    std::vector<int32> m_FreeSegmentIDs;
    std::map<std::pair<int32, int32>, CStreetSegment*> m_SegmentsByNodes;
    uint8 m_TypeTable[2][kKindCount] = {};
    std::map<int32, std::vector<SALHighlightLine>> m_HighlightLines;
    // List 0's bridges go to the grid clipper; list 1's become objects.
    std::vector<CStreetBridgeRecord> m_Bridges[2];
    // Working lists of SetTempStreet and RemoveStreets, reused by every call.
    std::vector<int32> m_PointNodes;
    std::vector<int32> m_TouchedNodes;
    std::vector<int32> m_FoundNodes;
    std::vector<CAreaShape*> m_KeptAreas;
    std::set<int32> m_RefreshSet;
    std::vector<CStreetNodeRecord> m_Records;
    // The street command's working tiles (local to the command that fills them).
    std::vector<CStreetPoint> m_WorkingTiles;
};
