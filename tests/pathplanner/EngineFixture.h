#pragma once
// Path planner engines whose layers are drawn as rows of cells for the
// engine, route and unit tests: '.' free, '#' blocked, two cells per unit.

#include "data/BalancingRecords.h"
#include "pathplanner/GridTopology.h"
#include "pathplanner/PathplannerEngine.h"

#include <string>
#include <vector>

constexpr int64 kUnit = 4096;

// The centre of a cell of a two-cells-per-unit grid.
inline CFixedVector2 CellCentre(int32 x, int32 y) { return CFixedVector2(x * 2048 + 1024, y * 2048 + 1024); }
inline CFixedVector2 Units(int64 x, int64 y) { return CFixedVector2(x * kUnit, y * kUnit); }

// Writes the rows into the layers of the mask through the engine's cell changes.
inline void DrawLayers(CPathplannerEngine& engine, uint32 layerMask, const std::vector<std::string>& rows)
{
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            engine.NotifyCellChange(layerMask, static_cast<int32>(x), static_cast<int32>(y),
                                    rows[y][x] == '#' ? kBlockedCost : 0u);
}

// Init for the rows' size (an even number of cells each way), the rows drawn
// into the layers of the mask; FinishPreGame labels them when asked.
inline void InitDrawn(CPathplannerEngine& engine, const std::vector<std::string>& rows, uint32 layerMask,
                      bool finish = true)
{
    engine.Init(static_cast<int32>(rows[0].size() / 2), static_cast<int32>(rows.size() / 2), 2);
    DrawLayers(engine, layerMask, rows);
    if (finish)
        engine.FinishPreGame(nullptr);
}

// A 64 x 64 sea with one square island (tiles [at, at + side) both ways) on
// the water topology and layer 1, its ship graph built by FinishPreGame with
// a frame of three tiles round the land, as the bundled tuning gives.
class CSeaWorld
{
public:
    CSeaWorld(int32 at, int32 side)
    {
        m_Engine.Init(64, 64, 2);
        m_Water.SetDefaultCost(1);
        m_Water.Create(64, 64);
        for (int32 y = at; y < at + side; ++y)
            for (int32 x = at; x < at + side; ++x) {
                m_Water.SetCost(x, y, kFirstBlockedCost);
                for (int32 c = 0; c < 4; ++c)
                    m_Engine.NotifyCellChange(2, 2 * x + c % 2, 2 * y + c / 2, kBlockedCost);
            }
        SBalancingShipValues values;
        values.m_InnerIslandFrameDistance = 1;
        values.m_OuterIslandFrameDistance = 2;
        values.m_OuterIslandBlockerDistance = 1;
        m_Engine.GetRoutePlanner().SetShipValues(values);
        m_Engine.FinishPreGame(&m_Water);
    }

    CPathplannerEngine m_Engine;
    CGridTopology m_Water;
};
