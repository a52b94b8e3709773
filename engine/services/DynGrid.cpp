/*
 * Sorts objects into rectangular cells of tiles, so an area query looks only at nearby ones. An
 * object is listed in each cell that its square, the tile plus and minus the radius, meets. The
 * entries copy tile and radius, so a moved object shows its new place in queries only after Remove
 * and a new Insert. A query for one area avoids duplicates by the entry's first cell, a query for
 * several by marks on the objects. Both fill the same result vector, which the next query
 * overwrites.
 */
#include "engine/services/DynGrid.h"

#include <algorithm>
#include <cstdint>

namespace {

int64 FloorDiv(int64 value, int64 divisor)
{
    // Tile coordinates and cell sizes fit 32 bits, whose division is cheaper.
    if (value >= INT32_MIN && value <= INT32_MAX && divisor > 0 && divisor <= INT32_MAX) {
        // C++ division rounds towards zero, which would put -1 / 32 into cell 0 beside the tiles 0
        // to 31. Stepping down after a negative remainder gives -1, and -33 / 32 gives -2.
        const int32 small = static_cast<int32>(value);
        const int32 by = static_cast<int32>(divisor);
        int32 q = small / by;
        if (small % by != 0 && small < 0)
            --q;
        return q;
    }
    int64 q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --q;
    return q;
}

int64 FloorDivOrShift(int64 value, int64 divisor, int32 shift)
{
    // For a power of two the right shift rounds down just as FloorDiv does: -1 >> 5 is -1. A
    // negative shift means that the division is needed.
    return shift >= 0 ? value >> shift : FloorDiv(value, divisor);
}

int32 ShiftOf(int32 size)
{
    // A power of two has a single bit set, so size & (size - 1) is zero: 32 gives shift 5, while
    // 48 gives -1.
    if (size < 1 || (size & (size - 1)) != 0)
        return -1;
    int32 shift = 0;
    while ((1 << shift) != size)
        ++shift;
    return shift;
}

int32 Clamp(int64 value, int32 low, int32 high)
{
    return static_cast<int32>(std::clamp<int64>(value, low, high));
}

} // namespace

int32 CDynGridObject::GetSquaredTileDistance(const POINT& tile) const
{
    int32 dx = tile.x - m_TileX;
    int32 dy = tile.y - m_TileY;
    return dx * dx + dy * dy;
}

int32 CDynGridObject::GetMemorySize() const
{
    return static_cast<int32>(sizeof(CDynGridObject));
}

void CDynGridObject::ResetGridPosition()
{
    // Touches only the object, not the cells, so an object still listed in a grid has to be
    // removed from it before this reset.
    m_TileX = 0;
    m_TileY = 0;
    m_GridRadius = 0;
    m_InGrid = false;
    m_QueryMark = false;
}

CDynGrid::~CDynGrid()
{
    RemoveAll();
}

bool CDynGrid::Init(const RECT& tiles, int32 cellWidth, int32 cellHeight)
{
    // Must come before the cells are cleared, because the objects' flags are reached through the
    // entries. If the arguments are then refused, the grid stays without cells, and inserts and
    // queries return early.
    RemoveAll();
    m_Cells.clear();
    m_Result.clear();
    m_Columns = 0;
    m_Rows = 0;
    int64 width = static_cast<int64>(tiles.right) - tiles.left;
    int64 height = static_cast<int64>(tiles.bottom) - tiles.top;
    if (width <= 0 || height <= 0 || cellWidth < 1 || cellHeight < 1)
        return false;
    m_Tiles = tiles;
    m_CellWidth = cellWidth;
    m_CellHeight = cellHeight;
    m_CellShiftX = ShiftOf(cellWidth);
    m_CellShiftY = ShiftOf(cellHeight);
    // Rounds up so that a partly filled last cell exists: 100 tiles with cells of 32 give 131 / 32
    // = 4 columns.
    m_Columns = static_cast<int32>((width + cellWidth - 1) / cellWidth);
    m_Rows = static_cast<int32>((height + cellHeight - 1) / cellHeight);
    m_Cells.resize(static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows));
    return true;
}

CDynGrid::SCellRange CDynGrid::CellsOf(int64 left, int64 top, int64 right, int64 bottom) const
{
    SCellRange range;
    // Positions outside the grid fall into the border cells, for objects and areas alike, so an
    // object beyond the edge is still listed and can be found.
    range.m_Left = Clamp(FloorDivOrShift(left - m_Tiles.left, m_CellWidth, m_CellShiftX), 0, m_Columns - 1);
    // The right edge is taken as inclusive: with cells of 32, a right of 32 also visits cell 1.
    // The overlap tests in the queries drop what does not belong.
    range.m_Right = Clamp(FloorDivOrShift(right - m_Tiles.left, m_CellWidth, m_CellShiftX), 0, m_Columns - 1);
    range.m_Top = Clamp(FloorDivOrShift(top - m_Tiles.top, m_CellHeight, m_CellShiftY), 0, m_Rows - 1);
    range.m_Bottom = Clamp(FloorDivOrShift(bottom - m_Tiles.top, m_CellHeight, m_CellShiftY), 0, m_Rows - 1);
    return range;
}

CDynGrid::SCellRange CDynGrid::CellsOf(const CDynGridObject& object) const
{
    // A negative radius counts as 0, and 64 bits keep the sums below from overflowing.
    int64 radius = std::max(object.m_GridRadius, 0);
    return CellsOf(object.m_TileX - radius, object.m_TileY - radius, object.m_TileX + radius,
                   object.m_TileY + radius);
}

bool CDynGrid::Insert(CDynGridObject* object)
{
    // An object already listed is refused, as a second insert would double its entries.
    if (!object || object->m_InGrid || m_Cells.empty())
        return false;
    SCellRange range = CellsOf(*object);
    // The range's first column and row are kept in each entry; CollectOnce uses them to report the
    // object from one cell only.
    const SEntry entry {object,         object->m_TileX, object->m_TileY, std::max(object->m_GridRadius, 0),
                        range.m_Left, range.m_Top};
    for (int32 row = range.m_Top; row <= range.m_Bottom; ++row)
        for (int32 column = range.m_Left; column <= range.m_Right; ++column)
            m_Cells[static_cast<size_t>(row) * m_Columns + column].push_back(entry);
    object->m_InGrid = true;
    return true;
}

void CDynGrid::Remove(CDynGridObject* object)
{
    if (!object || !object->m_InGrid || m_Cells.empty())
        return;
    SCellRange range = CellsOf(*object);
    int64 expected = static_cast<int64>(range.m_Right - range.m_Left + 1) * (range.m_Bottom - range.m_Top + 1);
    int64 removed = 0;
    auto takeOut = [object](std::vector<SEntry>& cell) {
        auto it = std::find_if(cell.begin(), cell.end(), [object](const SEntry& entry) { return entry.m_Object == object; });
        if (it == cell.end())
            return false;
        cell.erase(it);
        return true;
    };
    for (int32 row = range.m_Top; row <= range.m_Bottom; ++row)
        for (int32 column = range.m_Left; column <= range.m_Right; ++column)
            removed += takeOut(m_Cells[static_cast<size_t>(row) * m_Columns + column]) ? 1 : 0;
    // The tile or radius changed while the object was listed: find the rest
    // of its entries, so no cell keeps a pointer to it.
    if (removed != expected)
        for (std::vector<SEntry>& cell : m_Cells)
            while (takeOut(cell)) {
            }
    object->m_InGrid = false;
    object->m_QueryMark = false;
}

void CDynGrid::RemoveAll()
{
    // Writes to each listed object, so objects must be alive or already removed when the grid is
    // initialised again or destroyed.
    for (std::vector<SEntry>& cell : m_Cells) {
        for (const SEntry& entry : cell) {
            entry.m_Object->m_InGrid = false;
            entry.m_Object->m_QueryMark = false;
        }
        cell.clear();
    }
    m_Result.clear();
}

void CDynGrid::ClearMarks()
{
    // Finds the marked objects through m_Result, so it has to run before that list is cleared.
    for (CDynGridObject* object : m_Result)
        object->m_QueryMark = false;
}

void CDynGrid::Collect(const RECT& area)
{
    if (m_Cells.empty())
        return;
    const int64 left = area.left, top = area.top, right = area.right, bottom = area.bottom;
    SCellRange range = CellsOf(left, top, right, bottom);
    for (int32 row = range.m_Top; row <= range.m_Bottom; ++row) {
        for (int32 column = range.m_Left; column <= range.m_Right; ++column) {
            for (const SEntry& entry : m_Cells[static_cast<size_t>(row) * m_Columns + column]) {
                CDynGridObject* object = entry.m_Object;
                // Already taken, from another cell or an earlier area.
                if (object->m_QueryMark)
                    continue;
                const int64 x = entry.m_X, y = entry.m_Y, radius = entry.m_Radius;
                // Strict on all four sides, so merely touching is no overlap: radius 2 at x = 10
                // spans 8 to 12, which an area with left 11 meets and one with left 12 does not.
                if (x - radius < right && left < x + radius && y - radius < bottom && top < y + radius) {
                    object->m_QueryMark = true;
                    m_Result.push_back(object);
                }
            }
        }
    }
}

void CDynGrid::CollectOnce(const RECT& area)
{
    if (m_Cells.empty())
        return;
    const int64 left = area.left, top = area.top, right = area.right, bottom = area.bottom;
    const SCellRange range = CellsOf(left, top, right, bottom);
    for (int32 row = range.m_Top; row <= range.m_Bottom; ++row) {
        // An object comes in the first cell, row by row, that both its
        // cells and the area's meet: the first row of its own at or below
        // the area's first, and likewise for the columns.
        const bool firstRow = row == range.m_Top;
        const int64 cellTop = m_Tiles.top + int64(row) * m_CellHeight;
        // Inside the grid's border, an object listed in a cell lying within
        // the area overlaps the area on that side.
        const bool rowInside = row > 0 && row + 1 < m_Rows && cellTop > top && cellTop + m_CellHeight <= bottom;
        for (int32 column = range.m_Left; column <= range.m_Right; ++column) {
            const bool firstColumn = column == range.m_Left;
            const int64 cellLeft = m_Tiles.left + int64(column) * m_CellWidth;
            // An object's right edge may lie exactly on cellLeft, so cellLeft must be greater than
            // left; its left edge is always below the cell's end, so equality with right is enough
            // there. Border cells are left out because clamping also puts objects there that lie
            // outside them.
            const bool inside = rowInside && column > 0 && column + 1 < m_Columns && cellLeft > left &&
                                cellLeft + m_CellWidth <= right;
            for (const SEntry& entry : m_Cells[static_cast<size_t>(row) * m_Columns + column]) {
                // An object in rows 2 to 4, with an area starting in row 3, is taken in row 3,
                // since its first row lies above the area, and skipped in row 4.
                if (entry.m_FirstRow != row && !(firstRow && entry.m_FirstRow < row))
                    continue;
                if (entry.m_FirstColumn != column && !(firstColumn && entry.m_FirstColumn < column))
                    continue;
                if (!inside) {
                    const int64 x = entry.m_X, y = entry.m_Y, radius = entry.m_Radius;
                    if (!(x - radius < right && left < x + radius && y - radius < bottom && top < y + radius))
                        continue;
                }
                m_Result.push_back(entry.m_Object);
            }
        }
    }
}

const std::vector<CDynGridObject*>& CDynGrid::Query(const RECT& area)
{
    m_Result.clear();
    CollectOnce(area);
    return m_Result;
}

const std::vector<CDynGridObject*>& CDynGrid::QueryRects(const RECT* areas, int32 count)
{
    // A single area needs no marks, so the objects are not written to. Null areas give an empty
    // result.
    if (areas && count == 1)
        return Query(areas[0]);
    m_Result.clear();
    if (areas)
        for (int32 i = 0; i < count; ++i)
            Collect(areas[i]);
    // The marks only matter while collecting. Clearing them now, not at the
    // next query, means the grid never touches an object that was removed
    // (and perhaps freed) after the result was handed out.
    ClearMarks();
    return m_Result;
}

int32 CDynGrid::GetMemorySize() const
{
    // Counts reserved capacity, not used entries, and leaves out the objects themselves, which the
    // grid does not own. The sum is capped to fit int32.
    size_t bytes = sizeof(CDynGrid);
    bytes += m_Cells.capacity() * sizeof(std::vector<SEntry>);
    for (const std::vector<SEntry>& cell : m_Cells)
        bytes += cell.capacity() * sizeof(SEntry);
    bytes += m_Result.capacity() * sizeof(CDynGridObject*);
    return static_cast<int32>(std::min<size_t>(bytes, 0x7FFFFFFF));
}

const std::vector<CDynGrid::SEntry>* CDynGrid::GetCell(int32 column, int32 row) const
{
    // Without a successful Init both counts are 0, so every index gives null.
    if (column < 0 || row < 0 || column >= m_Columns || row >= m_Rows)
        return nullptr;
    return &m_Cells[static_cast<size_t>(row) * m_Columns + column];
}
