#pragma once
// The world's own data seen as path topologies, handed to the path planner
// while a world is loaded. Neither stores a cell: each query asks the object
// manager, so they are built on the stack for the planner's set-up and
// dropped right after it.

#include "Components2/GOP/GridFrame.h"
#include "pathplanner/TopologyContainer.h"

class CGOPManager;
class CGRIDManager;

// Open water per tile: 1, else the first blocked cost.
class CWaterTopology : public CTopologyContainer
{
public:
    // The world's size in tiles.
    explicit CWaterTopology(CGOPManager& manager);

    void Create(int32, int32) override {}
    uint32 GetCost(int32 x, int32 y) const override;
    bool IsPassable(int32 x, int32 y) const override;
    // Island-blocked tiles and tiles below sea level.
    bool IsPassable2(int32 x, int32 y) const override;
    void SetCost(int32, int32, uint32) override {}

private:
    CGOPManager& m_Manager;
};

// The number of the island covering a tile, 0 for none.
class CIslandTopology : public CTopologyContainer
{
public:
    explicit CIslandTopology(CGOPManager& manager);

    void Create(int32, int32) override {}
    uint32 GetCost(int32 x, int32 y) const override;
    bool IsPassable(int32 x, int32 y) const override { return GetCost(x, y) == 0; }
    void SetCost(int32, int32, uint32) override {}

private:
    CGOPManager& m_Manager;
};

// Where a street may be built, cell (i, j) of a turned frame: 0 placeable,
// 0xFFFFFFDE placeable over a river (the dearest passable cost, which the
// street layout search jumps over), 0xFFFFFFFF not placeable. Each query is
// one placement check of the cell's square.
class CStreetTopology : public CTopologyContainer
{
public:
    static constexpr uint32 kRiverCost = 0xFFFFFFDEu;

    explicit CStreetTopology(CGRIDManager* grid);

    void SetSearch(const CGridFrame& frame, int32 player, int32 guid, int32 parameter);
    void Create(int32, int32) override {}
    uint32 GetCost(int32 i, int32 j) const override;
    void SetCost(int32, int32, uint32) override {}
    int32 GetMemorySize() const override { return 104; }

    const CGridFrame& GetFrame() const { return m_Frame; }

private:
    CGRIDManager* m_GRIDManager;
    CGridFrame m_Frame;
    int32 m_PlayerID = 0;
    int32 m_StreetGUID = 0;
    int32 m_Parameter = 0;
};

class CWallNetwork;

// Where a wall may be built, in blocks of n x n tiles with the lower corner
// at the cell: 0 when every tile of the block may take a wall piece, else
// 0xFFFFFFFF. The wall network that made it owns it and sets the search's
// player, wall GUID and island before each search.
class CWallTopology : public CTopologyContainer
{
public:
    CWallTopology(CGRIDManager* grid, CWallNetwork* owner);

    void SetParameters(int32 player, int32 wallGUID, int32 islandId);
    void SetBlockSize(int32 size) { m_BlockSize = size; }
    int32 GetBlockSize() const { return m_BlockSize; }
    void Create(int32, int32) override {}
    // Rows outer; the first tile that fails ends the test.
    uint32 GetCost(int32 x, int32 y) const override;
    void SetCost(int32, int32, uint32) override {}
    // A tile holding a wall piece passes; any other tile needs the placement
    // check of the wall GUID at its centre on the search's island.
    bool CanPlaceWallAt(int32 x, int32 y) const;

private:
    CGRIDManager* m_GRIDManager;
    CWallNetwork* m_Owner;
    int32 m_PlayerID = 0;
    int32 m_WallGUID = 0;
    int32 m_IslandID = 0;
    int32 m_BlockSize = 2;
};
