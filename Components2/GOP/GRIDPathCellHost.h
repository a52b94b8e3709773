#pragma once
// The grid manager's side of the path cell kinds: the classification reads
// the grid manager's heights and layers and hands each cell's kind to the
// object manager, which opens and closes it in its path topologies.

#include "Components2/GOP/PathCellKinds.h"

class CGRIDManager;
class CGOPManager;

class CGRIDPathCellHost : public IPathCellHost
{
public:
    explicit CGRIDPathCellHost(CGRIDManager& grid) : m_Grid(grid) {}

    // The object manager that receives the kinds: the one alive now.
    CGOPManager* GetObjectManager() const;

    int64 GetCornerHeightSum(const POINT& tile) const override;
    bool IsPathBlocked(int32 hx, int32 hz) const override;
    bool IsRiverPath(int32 hx, int32 hz) const override;
    void MarkShapeTiles(CAreaShape& shape, bool value, bool streetLayer) override;
    void SetCellKind(int64 x, int64 z, int32 kind) override;
    void SetCellKindAtCell(int32 hx, int32 hz, int32 kind) override;
    void GetTileSamples(const RECT& tiles, int64 shoreSum, uint8* samples) const override;
    void SetCellKinds(int32 hx0, int32 hz0, int32 width, int32 height, const int32* kinds) override;
    void RepairObjectsInRect(const RECT& rect) override;

private:
    CGRIDManager& m_Grid;
};
