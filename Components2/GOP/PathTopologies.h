#pragma once
// The world's own data seen as path topologies, handed to the path planner
// while a world is loaded. Neither stores a cell: each query asks the object
// manager, so they are built on the stack for the planner's set-up and
// dropped right after it.

#include "pathplanner/TopologyContainer.h"

class CGOPManager;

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

// TODO: the street topology (the street planner's turned grid of placement
// checks) and the wall topology (blocks of wall placement checks) come with
// the street and wall networks; the grid frame's cell look-up with them.
