#pragma once
// The dynamic object grid of an object registry: a raster of cells over the
// world's tiles, each holding the objects whose square (tile +- radius) meets
// it, so an area query looks only at nearby objects. A cell keeps each
// object's square and first cell beside its pointer, so a query reads the
// cells in order without visiting the objects it passes over. An object
// listed in several cells is returned once: a one-area query takes it in the
// first of its cells the area meets, a query of several areas marks it
// while it collects.

#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CDynGrid;

// What makes an object storable in a CDynGrid. The game's world objects derive from it.
class CDynGridObject {
public:
    // Tile (0, 0), radius 0, neither in a grid nor marked.
    CDynGridObject() = default;
    virtual ~CDynGridObject() = default;

    // Squared distance from this object's tile to the point.
    virtual int32 GetSquaredTileDistance(const POINT& tile) const;
    // Bytes of the object; derived objects report their own total.
    virtual int32 GetMemorySize() const;

    // Back to the values of a new object (for recycled objects).
    void ResetGridPosition();

    int32 GetTileX() const { return m_TileX; }
    int32 GetTileY() const { return m_TileY; }
    // Take the object out of its grid before changing the tile or the radius.
    void SetTile(int32 x, int32 y)
    {
        m_TileX = x;
        m_TileY = y;
    }
    int32 GetGridRadius() const { return m_GridRadius; }
    void SetGridRadius(int32 radius) { m_GridRadius = radius; }
    bool IsInGrid() const { return m_InGrid; }
    bool IsQueryMarked() const { return m_QueryMark; }

private:
    friend class CDynGrid;

    int32 m_TileX = 0;
    int32 m_TileY = 0;
    int32 m_GridRadius = 0;
    bool m_InGrid = false;
    bool m_QueryMark = false;
};

class CDynGrid {
public:
    // One object's listing in a cell: its square as inserted (radius at
    // least 0) and the first cell (column, row) it is listed in.
    struct SEntry {
        CDynGridObject* m_Object;
        int32 m_X, m_Y, m_Radius;
        int32 m_FirstColumn, m_FirstRow;
    };

    CDynGrid() = default;
    CDynGrid(const CDynGrid&) = delete;
    CDynGrid& operator=(const CDynGrid&) = delete;
    // Leaves the objects alone except for their in-grid flags.
    ~CDynGrid();

    // Sizes the grid over the tile rectangle (right and bottom exclusive) with
    // cells of the given size; objects of an earlier set-up are taken out.
    // False for an empty rectangle or a cell size below 1.
    bool Init(const RECT& tiles, int32 cellWidth, int32 cellHeight);

    // Lists the object in every cell its square meets (objects outside the
    // rectangle go to the border cells) and sets its in-grid flag. False when
    // it is null, already in a grid, or the grid is not set up.
    bool Insert(CDynGridObject* object);
    // Takes the object out of all cells and clears its in-grid flag.
    void Remove(CDynGridObject* object);
    // Takes every object out.
    void RemoveAll();

    // Every object whose square overlaps the rectangle, each once:
    // x - radius < right, left < x + radius, y - radius < bottom, top < y + radius.
    // The result replaces the previous one and stays valid until the next query.
    const std::vector<CDynGridObject*>& Query(const RECT& area);
    // The same over several rectangles, collected into one result.
    const std::vector<CDynGridObject*>& QueryRects(const RECT* areas, int32 count);
    const std::vector<CDynGridObject*>& GetResult() const { return m_Result; }

    // Bytes used by the grid and its lists.
    int32 GetMemorySize() const;

    int32 GetCellColumns() const { return m_Columns; }
    int32 GetCellRows() const { return m_Rows; }
    // Objects listed in one cell (for tests and diagnostics).
    const std::vector<SEntry>* GetCell(int32 column, int32 row) const;

private:
    struct SCellRange {
        int32 m_Left, m_Top, m_Right, m_Bottom; // inclusive cell indices
    };

    SCellRange CellsOf(int64 left, int64 top, int64 right, int64 bottom) const;
    SCellRange CellsOf(const CDynGridObject& object) const;
    void Collect(const RECT& area);
    void CollectOnce(const RECT& area);
    void ClearMarks();

    RECT m_Tiles {0, 0, 0, 0};
    int32 m_CellWidth = 0;
    int32 m_CellHeight = 0;
    // log2 of a cell size that is a power of two, else -1: a shift then
    // floors as the division would, without its cost on every query.
    int32 m_CellShiftX = -1;
    int32 m_CellShiftY = -1;
    int32 m_Columns = 0;
    int32 m_Rows = 0;
    std::vector<std::vector<SEntry>> m_Cells;
    std::vector<CDynGridObject*> m_Result;
};
