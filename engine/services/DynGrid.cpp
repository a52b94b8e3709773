#include "engine/services/DynGrid.h"

#include <algorithm>
#include <cstdint>

namespace {

int64 FloorDiv(int64 value, int64 divisor)
{
    // Tile coordinates and cell sizes fit 32 bits, whose division is cheaper.
    if (value >= INT32_MIN && value <= INT32_MAX && divisor > 0 && divisor <= INT32_MAX) {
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
    return shift >= 0 ? value >> shift : FloorDiv(value, divisor);
}

int32 ShiftOf(int32 size)
{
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
    m_Columns = static_cast<int32>((width + cellWidth - 1) / cellWidth);
    m_Rows = static_cast<int32>((height + cellHeight - 1) / cellHeight);
    m_Cells.resize(static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows));
    return true;
}

CDynGrid::SCellRange CDynGrid::CellsOf(int64 left, int64 top, int64 right, int64 bottom) const
{
    SCellRange range;
    range.m_Left = Clamp(FloorDivOrShift(left - m_Tiles.left, m_CellWidth, m_CellShiftX), 0, m_Columns - 1);
    range.m_Right = Clamp(FloorDivOrShift(right - m_Tiles.left, m_CellWidth, m_CellShiftX), 0, m_Columns - 1);
    range.m_Top = Clamp(FloorDivOrShift(top - m_Tiles.top, m_CellHeight, m_CellShiftY), 0, m_Rows - 1);
    range.m_Bottom = Clamp(FloorDivOrShift(bottom - m_Tiles.top, m_CellHeight, m_CellShiftY), 0, m_Rows - 1);
    return range;
}

CDynGrid::SCellRange CDynGrid::CellsOf(const CDynGridObject& object) const
{
    int64 radius = std::max(object.m_GridRadius, 0);
    return CellsOf(object.m_TileX - radius, object.m_TileY - radius, object.m_TileX + radius,
                   object.m_TileY + radius);
}

bool CDynGrid::Insert(CDynGridObject* object)
{
    if (!object || object->m_InGrid || m_Cells.empty())
        return false;
    SCellRange range = CellsOf(*object);
    for (int32 row = range.m_Top; row <= range.m_Bottom; ++row)
        for (int32 column = range.m_Left; column <= range.m_Right; ++column)
            m_Cells[static_cast<size_t>(row) * m_Columns + column].push_back(object);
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
    auto takeOut = [object](std::vector<CDynGridObject*>& cell) {
        auto it = std::find(cell.begin(), cell.end(), object);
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
        for (std::vector<CDynGridObject*>& cell : m_Cells)
            while (takeOut(cell)) {
            }
    object->m_InGrid = false;
    object->m_QueryMark = false;
}

void CDynGrid::RemoveAll()
{
    for (std::vector<CDynGridObject*>& cell : m_Cells) {
        for (CDynGridObject* object : cell) {
            object->m_InGrid = false;
            object->m_QueryMark = false;
        }
        cell.clear();
    }
    m_Result.clear();
}

void CDynGrid::ClearMarks()
{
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
            for (CDynGridObject* object : m_Cells[static_cast<size_t>(row) * m_Columns + column]) {
                if (object->m_QueryMark)
                    continue;
                int64 x = object->m_TileX, y = object->m_TileY;
                int64 radius = std::max(object->m_GridRadius, 0);
                if (x - radius < right && left < x + radius && y - radius < bottom && top < y + radius) {
                    object->m_QueryMark = true;
                    m_Result.push_back(object);
                }
            }
        }
    }
}

const std::vector<CDynGridObject*>& CDynGrid::Query(const RECT& area)
{
    return QueryRects(&area, 1);
}

const std::vector<CDynGridObject*>& CDynGrid::QueryRects(const RECT* areas, int32 count)
{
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
    size_t bytes = sizeof(CDynGrid);
    bytes += m_Cells.capacity() * sizeof(std::vector<CDynGridObject*>);
    for (const std::vector<CDynGridObject*>& cell : m_Cells)
        bytes += cell.capacity() * sizeof(CDynGridObject*);
    bytes += m_Result.capacity() * sizeof(CDynGridObject*);
    return static_cast<int32>(std::min<size_t>(bytes, 0x7FFFFFFF));
}

const std::vector<CDynGridObject*>* CDynGrid::GetCell(int32 column, int32 row) const
{
    if (column < 0 || row < 0 || column >= m_Columns || row >= m_Rows)
        return nullptr;
    return &m_Cells[static_cast<size_t>(row) * m_Columns + column];
}
