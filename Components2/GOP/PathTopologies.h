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

// TODO: the wall topology (blocks of wall placement checks) comes with the
// wall network (issue 46).
