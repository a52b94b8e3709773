#pragma once
// The wall network: one object of the object manager that knows, tile by
// tile, which wall code lies there and which segment object stands on it.
// Segments register themselves through their wall property; every change
// of a segment (its code, its hitpoints) marks the tile and its neighbours
// for a shape update.
//
// A wall code packs flags (bits 0-7: bit 0 a segment is registered, bit 1
// the tile is closed to ships), the kind (bits 8-11, 1 to 3), the shape
// (bits 12-15, the segment's variation) and the rotation in quarter turns
// (bits 16-19). Tile keys hold x in the low and y in the high 16 bits.

#include "platform/PlatformTypes.h"

#include "platform/Rect.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class CFastQuadTopology;
class CGRIDClipper;
class CWallTopology;

// The built state of one tile.
struct SWallTileInfo
{
    int32 m_Kind = 0;
    int32 m_Shape = 0;
    int32 m_Rotation = 0;
    int32 m_Flags = 0;
};

// TODO: least form of the wall network (issue "Walls" builds it in place):
// the code and HID layers, the tile info and the dirty tiles only. Planned
// tiles, the shape templates and the shape update of the dirty tiles, the
// decorations, the previews, the wall topology and the harbour-access test
// come with the walls; until then a dirty segment only refreshes its piece.
class CWallNetwork
{
public:
    static constexpr int32 kFirstWallGUID = 39500;
    static constexpr int32 kLastWallGUID = 39502;
    static constexpr int32 kFlagRegistered = 1;
    static constexpr int32 kFlagClosedToShips = 2;

    CWallNetwork();
    ~CWallNetwork();
    CWallNetwork(const CWallNetwork&) = delete;
    CWallNetwork& operator=(const CWallNetwork&) = delete;

    // 1, 2, 3 for the GUIDs 39500, 39501, 39502, else 0.
    static int32 GetWallKindForGUID(int32 guid);
    static uint32 MakeCode(int32 kind, int32 shape, int32 rotation, int32 flags);
    static uint32 TileKey(int32 x, int32 y);

    // Tiles outside the size read 0 and ignore writes.
    void SetWorldSize(int32 width, int32 height);
    // Stores the code; the tile and its neighbours holding a code get dirty.
    void SetTileCode(int32 x, int32 y, uint32 code);
    void SetTileHID(int32 x, int32 y, int32 hid);
    // The HID of the segment on the tile, 0 when none.
    int32 QueryTopologyTile(int32 x, int32 y) const;
    // The tile and each of its 8 neighbours that holds a code get dirty.
    void MarkTilesDirty(int32 x, int32 y);
    // Every dirty tile's segment shows its piece again; the set is emptied.
    void UpdateDirtyTiles(bool turnOwner);
    // Keys of the tiles waiting for their shape update.
    const std::set<uint32>& GetDirtyTiles() const { return m_DirtyTiles; }

    // The built state: a planned tile answers the code it had before planning.
    SWallTileInfo GetTileInfo(int32 x, int32 y) const;
    // The code layer alone: a planned tile answers its planned code.
    SWallTileInfo GetLayerTileInfo(int32 x, int32 y) const;

    // TODO: least form of the planning (issue 49 builds it with the planned
    // walls): the tiles are dropped or planned as given (steps 1 to 4); the
    // validation of the closed bits, the harbour access, the decorations and
    // the preview rebuild of steps 5 to 9 are not made.
    void SetPlannedTiles(const std::vector<POINT>& tiles, int32 kind, bool noCost, int32 player, bool keepShips);
    // Unregistered planned tiles get their remembered codes back.
    void ClearPlannedTiles();
    void RemovePlannedTile(int32 x, int32 y);
    // The planned tiles in planning order, refilled on each call.
    const std::vector<POINT>& GetPlannedTilePoints();

    // TODO: least forms of the placement preview's calls (issue 49 builds
    // them with the planned walls): no marking is made or refused, no
    // segment waits to be replaced, every half tile counts as open and no
    // GUID has a marking kind.
    bool MarkPlannedTiles(const std::vector<POINT>& tiles, int32 mode, bool blocking)
    {
        (void)tiles, (void)mode, (void)blocking;
        return true;
    }
    void MarkSegmentsToReplace(CGRIDClipper& clipper) { (void)clipper; }
    bool HasOpenHalfTile(int32 x, int32 y) const
    {
        (void)x, (void)y;
        return true;
    }
    static int32 GetMarkModeForGUID(int32 guid)
    {
        (void)guid;
        return 0;
    }
    // Whether a ship can lie at the tile.
    // TODO: least form for the harbour docks: the tile and its eight
    // neighbours are open water of the object manager; the shore test over
    // the path planner's reference points and connected areas comes with the
    // walls.
    bool IsDockWater(int32 x, int32 y) const;

    // TODO: least form of the stone-base cell test for an island and a
    // player (the wall network's stone bases come with the walls): whether
    // the cells can take a stone base is unknown, so they are refused.
    bool AcceptsStoneBaseCells(const std::vector<POINT>& cells, int32 islandId, int32 player) const
    {
        (void)cells, (void)islandId, (void)player;
        return false;
    }

    // The path topology of the wall searches, owned.
    CWallTopology& GetWallTopology() { return *m_WallTopology; }

private:
    std::unique_ptr<CFastQuadTopology> m_CodeLayer;
    std::unique_ptr<CFastQuadTopology> m_HIDLayer;
    std::set<uint32> m_DirtyTiles;
    // Planned tile key -> the code it had before planning, and the keys in planning order.
    std::map<uint32, uint32> m_Planned;
    std::vector<uint32> m_PlannedOrder;
    int32 m_PlannedKind = 0;
    int32 m_PlanPlayer = 0;
    bool m_NoCost = false;
    std::vector<POINT> m_PlannedTiles;
    std::unique_ptr<CWallTopology> m_WallTopology;
};
