// The editing operations of background layouts: they work on the manager's
// whole definition table as one file's backgrounds, as an editor of one file
// at a time does, and append new backgrounds and cell blocks at the ends.
#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/BackgroundLayoutManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>

namespace
{
// Turns a position in the icon file list into its file number. A position outside the list gives
// -1, which the 10-bit mask of the callers turns into 1023, the file number of the empty cell.
int32 FileOfPosition(const std::vector<int32>& fileIds, int32 position)
{
    return position >= 0 && position < static_cast<int32>(fileIds.size()) ? fileIds[static_cast<size_t>(position)]
                                                                           : -1;
}
} // namespace

void CBackgroundLayout::SetBackgroundFlags(int32 flags)
{
    // Four bits are kept because the packed size word of a definition has room for four flag bits
    // only.
    if (CBackgroundDefinition* definition = Current())
        definition->m_Flags = flags & 0xF;
}

int32 CBackgroundLayout::GetBackgroundFlags() const
{
    const CBackgroundDefinition* definition = Current();
    return definition != nullptr ? definition->m_Flags : 0;
}

void CBackgroundLayout::SetClientAreaOffsets(const RECT& offsets)
{
    if (CBackgroundDefinition* definition = Current()) {
        definition->m_ClientAreaOffsets[0] = offsets.left;
        definition->m_ClientAreaOffsets[1] = offsets.top;
        definition->m_ClientAreaOffsets[2] = offsets.right;
        definition->m_ClientAreaOffsets[3] = offsets.bottom;
    }
}

void CBackgroundLayout::SetStencilIcon(int32 guid)
{
    if (CBackgroundDefinition* definition = Current())
        definition->m_StencilIconGUID = guid;
}

void CBackgroundLayout::SetColor(uint32 colour)
{
    if (CBackgroundDefinition* definition = Current())
        definition->m_Color = colour;
}

uint32 CBackgroundLayout::GetColor() const
{
    const CBackgroundDefinition* definition = Current();
    // Without a current definition the result is 0, not the opaque white a new definition starts
    // with.
    return definition != nullptr ? definition->m_Color : 0;
}

// Returns the row-by-row index of the cell under the point, or -1. EnsureLayout has to come first,
// since it brings the rectangles up to date and yields the position the walk starts from.
int32 CBackgroundLayout::CellAtPoint(const POINT& point)
{
    int32 position = EnsureLayout();
    const CBackgroundIcon* icon = nullptr;
    const RECT* rect = nullptr;
    while (NextCell(position, icon, rect)) {
        // Left and top are inside, right and bottom outside, so a point on the border of two
        // touching cells belongs to the right or lower one only.
        if (point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom)
            return position - 1;
    }
    return -1;
}

bool CBackgroundLayout::GetCellRectAtPoint(const POINT& point, RECT& rect)
{
    const int32 cell = CellAtPoint(point);
    if (cell < 0)
        return false;
    rect = m_IconRects[static_cast<size_t>(cell)];
    return true;
}

bool CBackgroundLayout::GetGridPosAtPoint(const POINT& point, int32& column, int32& row)
{
    const CBackgroundDefinition* definition = Current();
    const int32 cell = CellAtPoint(point);
    if (definition == nullptr || cell < 0 || definition->m_XSize <= 0 || definition->m_YSize <= 0)
        return false;
    // Cells are numbered row by row: in a grid of 3 columns, cell 5 is column 2, row 1.
    column = cell % definition->m_XSize;
    row = cell / definition->m_XSize;
    return true;
}

// Finds the grid position nearest to the point by comparing its distance to the middle of each
// side of the cell hit. The top and left sides name the cell itself, the bottom side the row below
// and the right side the column after, so the result can lie one step outside the grid.
bool CBackgroundLayout::PickCellEdge(const POINT& point, int32& column, int32& row, bool& edge)
{
    const CBackgroundDefinition* definition = Current();
    // A grid without columns has no cell to hit. It still reports position 0, 0 as picked, which
    // lets SetCellAtPoint place a first cell; only a missing definition fails.
    if (definition == nullptr || definition->m_XSize <= 0) {
        column = 0;
        row = 0;
        edge = false;
        return definition != nullptr;
    }
    RECT rect{};
    if (!GetGridPosAtPoint(point, column, row) || !GetCellRectAtPoint(point, rect))
        return false;
    const int32 w = rect.right - rect.left;
    const int32 h = rect.bottom - rect.top;
    // Squared distances are enough for comparing, and no root is needed.
    const auto distance = [&](int32 x, int32 y) {
        const double dx = point.x - x;
        const double dy = point.y - y;
        return dx * dx + dy * dy;
    };
    const double top = distance(rect.left + w / 2, rect.top);
    const double bottom = distance(rect.left + w / 2, rect.bottom);
    const double left = distance(rect.left, rect.top + h / 2);
    const double right = distance(rect.right, rect.top + h / 2);
    // Ties go to top, then bottom, then left. For a cell from 0, 0 to 20, 10 and the point 18, 5
    // the squares are 89 for top and bottom, 324 for left and 4 for right, so the column after is
    // picked.
    if (top <= bottom && top <= left && top <= right) {
        edge = true;
    } else if (bottom <= left && bottom <= right) {
        ++row;
        edge = true;
    } else if (left <= right) {
        edge = false;
    } else {
        ++column;
        edge = false;
    }
    return true;
}

void CBackgroundLayout::SetCellAtPoint(const POINT& point, uint32 packed)
{
    int32 column = 0;
    int32 row = 0;
    bool edge = false;
    if (!PickCellEdge(point, column, row, edge))
        return;
    CBackgroundIcon icon;
    icon.SetPacked(packed);
    // Only the file number and icon index of the packed value are used; SetCellIcon clears the
    // flags.
    SetCellIcon(column, row, static_cast<int32>(icon.m_FileID), static_cast<int32>(icon.m_IconIndex));
}

// Writes one cell and grows the grid when the position lies beyond it. The other cell setters end
// up here, so a pick just past the right or bottom side enlarges the background.
void CBackgroundLayout::SetCell(int32 column, int32 row, const CBackgroundIcon& icon)
{
    CBackgroundDefinition* definition = Current();
    if (definition == nullptr || column < 0 || row < 0 || m_Count == 0)
        return;
    std::vector<CBackgroundIcon>& icons = m_Manager->GetIcons();
    // Setting column 3, row 0 of a 3 by 3 grid makes it 4 by 3 with 12 cells. The larger block
    // goes to the end of the shared icon table, because the cells right behind the old block may
    // belong to another background.
    if (column >= definition->m_XSize || row >= definition->m_YSize) {
        const int32 columns = std::max(definition->m_XSize, column + 1);
        const int32 rows = std::max(definition->m_YSize, row + 1);
        definition->m_IconStart = static_cast<int32>(icons.size());
        definition->m_IconCount = columns * rows;
        definition->m_XSize = columns;
        definition->m_YSize = rows;
        icons.resize(icons.size() + static_cast<size_t>(columns * rows));
    }
    const int32 at = definition->m_IconStart + row * definition->m_XSize + column;
    // The index must lie in the table and also within the definition's own icon count; otherwise
    // the write could land in the cells of another background.
    if (at >= 0 && at < static_cast<int32>(icons.size()) && row * definition->m_XSize + column < definition->m_IconCount)
        icons[static_cast<size_t>(at)] = icon;
    Invalidate(false);
}

void CBackgroundLayout::SetCellIcon(int32 column, int32 row, int32 fileId, int32 iconIndex)
{
    CBackgroundIcon icon;
    // The masks keep the widths of the packed record, 10 bits for the file and 15 for the icon. A
    // value of -1 becomes 1023 or 32767, the empty markers.
    icon.m_FileID = static_cast<uint32>(fileId) & 0x3FFu;
    icon.m_IconIndex = static_cast<uint32>(iconIndex) & 0x7FFFu;
    icon.m_Flags = 0;
    SetCell(column, row, icon);
}

// Fills cells from the top left, row by row. A value of -1 ends the row; others hold the list
// position in the low 16 bits and the icon index in the high 16, so 327682 (5 * 65536 + 2) means
// list position 2, icon 5.
void CBackgroundLayout::SetCellsFromList(const std::vector<int32>& values, const std::vector<int32>& fileIds)
{
    int32 column = 0;
    int32 row = 0;
    for (const int32 value : values) {
        if (value == -1) {
            ++row;
            column = 0;
            continue;
        }
        SetCellIcon(column, row, FileOfPosition(fileIds, value & 0xFFFF), (value >> 16) & 0xFFFF);
        ++column;
    }
    Invalidate(false);
}

void CBackgroundLayout::ResizeGrid(int32 columns, int32 rows)
{
    CBackgroundDefinition* definition = Current();
    // An unchanged size returns early, so that no needless block is appended to the icon table.
    if (definition == nullptr || columns < 0 || rows < 0 ||
        (columns == definition->m_XSize && rows == definition->m_YSize))
        return;
    std::vector<CBackgroundIcon>& icons = m_Manager->GetIcons();
    definition->m_IconStart = static_cast<int32>(icons.size());
    definition->m_IconCount = columns * rows;
    definition->m_XSize = columns;
    definition->m_YSize = rows;
    icons.resize(icons.size() + static_cast<size_t>(columns * rows));
}

// Closes the gap within one row and leaves the grid size alone: removing column 0 from A, B, C
// gives B, C, empty.
void CBackgroundLayout::RemoveCell(int32 column, int32 row)
{
    CBackgroundDefinition* definition = Current();
    if (definition == nullptr || column < 0 || row < 0 || column >= definition->m_XSize ||
        row >= definition->m_YSize)
        return;
    std::vector<CBackgroundIcon>& icons = m_Manager->GetIcons();
    const int32 rowStart = definition->m_IconStart + row * definition->m_XSize;
    const int32 rowEnd = rowStart + definition->m_XSize;
    if (rowStart < 0 || rowEnd > static_cast<int32>(icons.size()))
        return;
    // The loop stops one short of the row's end, so the first cell of the next row is not pulled
    // in.
    for (int32 i = rowStart + column; i + 1 < rowEnd; ++i)
        icons[static_cast<size_t>(i)] = icons[static_cast<size_t>(i) + 1];
    icons[static_cast<size_t>(rowEnd) - 1] = CBackgroundIcon();
    Invalidate(false);
}

void CBackgroundLayout::AddBackground(const char* name)
{
    if (m_Manager == nullptr)
        return;
    std::vector<CBackgroundDefinition>& definitions = m_Manager->GetDefinitions();
    std::vector<CBackgroundIcon>& icons = m_Manager->GetIcons();
    CBackgroundDefinition definition;
    // The start index must be read before the new cell is pushed, as it is the place that cell
    // will take.
    definition.m_IconStart = static_cast<int32>(icons.size());
    definition.m_IconCount = 1;
    std::string base = name != nullptr ? name : "";
    base = base.substr(0, CBackgroundDefinition::kMaxNameLength);
    // The name is made unique before the definition joins the table, so it cannot clash with
    // itself.
    definition.SetName(MakeUniqueName(base));
    definitions.push_back(definition);
    icons.push_back(CBackgroundIcon());
    // The current index counts from the layout's first definition. With first 2 and 5 definitions
    // after the push, current becomes 2 and count 3, so the range reaches the table's end.
    m_Current = static_cast<int32>(definitions.size()) - 1 - m_First;
    m_Count = static_cast<int32>(definitions.size()) - m_First;
}

void CBackgroundLayout::RemoveBackground(int32 index)
{
    if (m_Manager == nullptr)
        return;
    std::vector<CBackgroundDefinition>& definitions = m_Manager->GetDefinitions();
    if (index < 0 || index >= static_cast<int32>(definitions.size()))
        return;
    // The removed background's cells stay in the icon table, which keeps the start indexes of the
    // other definitions right.
    definitions.erase(definitions.begin() + index);
    --m_Count;
    // Later definitions moved down by one, so the current index follows to stay on the same
    // background.
    if (index < m_Current)
        --m_Current;
    // Removing the last background while it is current selects the one before it. The inner
    // maximum keeps the upper bound from falling below 0 for an empty table, which clamp requires.
    m_Current = std::clamp(m_Current, 0, std::max(static_cast<int32>(definitions.size()) - 1, 0));
    if (definitions.empty())
        ResetToSingle();
}

// Clears the manager's tables, which other layouts may share, and leaves one empty background. A
// default definition is a 1 by 1 grid with one icon at index 0, so exactly one cell is pushed to
// match it.
void CBackgroundLayout::ResetToSingle()
{
    if (m_Manager == nullptr)
        return;
    m_Manager->Clear();
    m_First = 0;
    m_Count = 1;
    m_Manager->GetDefinitions().push_back(CBackgroundDefinition());
    m_Manager->GetIcons().push_back(CBackgroundIcon());
    m_Current = 0;
    Invalidate(true);
}

void CBackgroundLayout::RenameBackground(int32 index, const char* name)
{
    if (m_Manager == nullptr)
        return;
    std::vector<CBackgroundDefinition>& definitions = m_Manager->GetDefinitions();
    const int32 at = m_First + index;
    if (index < 0 || at >= static_cast<int32>(definitions.size()))
        return;
    // The old name is blanked first so that it does not count as taken: renaming "Frame" to
    // "Frame" keeps it instead of giving "Frame02".
    definitions[static_cast<size_t>(at)].SetName("");
    std::string base = name != nullptr ? name : "";
    base = base.substr(0, CBackgroundDefinition::kMaxNameLength);
    definitions[static_cast<size_t>(at)].SetName(MakeUniqueName(base));
}

// Drops a two-digit ending, tries the bare name, then counts upwards from that ending until a name
// is free in this layout's range. "Frame07" gives "Frame" if that is free, otherwise "Frame08" is
// tried next; a plain "Frame" that is taken continues with "Frame02".
std::string CBackgroundLayout::MakeUniqueName(const std::string& name) const
{
    std::string cut = name;
    int32 number = 1;
    // The casts are needed because isdigit is undefined for negative char values.
    if (cut.size() >= 2 && std::isdigit(static_cast<unsigned char>(cut[cut.size() - 1])) &&
        std::isdigit(static_cast<unsigned char>(cut[cut.size() - 2]))) {
        const int32 value = (cut[cut.size() - 2] - '0') * 10 + (cut[cut.size() - 1] - '0');
        cut.resize(cut.size() - 2);
        if (value >= 1)
            number = value;
    }
    const auto taken = [&](const std::string& tried) {
        if (m_Manager == nullptr)
            return false;
        const std::vector<CBackgroundDefinition>& definitions = m_Manager->GetDefinitions();
        for (int32 i = m_First; i < m_First + m_Count && i < static_cast<int32>(definitions.size()); ++i) {
            // Names that differ only in case count as the same.
            if (strcasecmp(definitions[static_cast<size_t>(i)].GetName().c_str(), tried.c_str()) == 0)
                return true;
        }
        return false;
    };
    std::string tried = cut;
    while (taken(tried)) {
        ++number;
        char buffer[96];
        std::snprintf(buffer, sizeof(buffer), "%s%02d", cut.c_str(), number);
        tried = buffer;
    }
    return tried;
}

// The definitions go from this layout's manager into the target's, replacing its whole table.
void CBackgroundLayout::CopyBackgroundsFrom(CBackgroundLayout& target) const
{
    if (m_Manager == nullptr || target.m_Manager == nullptr)
        return;
    target.m_Manager->GetDefinitions() = m_Manager->GetDefinitions();
}

bool CBackgroundLayout::MakeFrameFromParts(const std::vector<std::pair<int32, int32>>& parts,
                                           const std::vector<int32>& fileIds)
{
    CBackgroundDefinition* definition = Current();
    // All checks come before the first write, so a refused call leaves the background as it was.
    if (definition == nullptr || parts.size() < 9 || definition->m_IconCount < 9 || definition->m_IconStart < 0 ||
        definition->m_IconStart + 9 > static_cast<int32>(m_Manager->GetIcons().size()))
        return false;
    // Flags for the nine cells, row by row: top and bottom edges repeat across, side edges repeat
    // down and the centre does both. 0xFF is no flag value here but marks a cell whose flags are
    // left alone.
    static constexpr uint32 kFlags[9] = {0xFFu, 0x01u, 0xFFu, 0x02u, 0x03u, 0x02u, 0xFFu, 0x01u, 0xFFu};
    definition->m_XSize = 3;
    definition->m_YSize = 3;
    std::vector<CBackgroundIcon>& icons = m_Manager->GetIcons();
    for (size_t i = 0; i < 9; ++i) {
        CBackgroundIcon& icon = icons[static_cast<size_t>(definition->m_IconStart) + i];
        icon.m_FileID = static_cast<uint32>(FileOfPosition(fileIds, parts[i].first)) & 0x3FFu;
        icon.m_IconIndex = static_cast<uint32>(parts[i].second) & 0x7FFFu;
        // Corners keep their flags.
        if (kFlags[i] != 0xFFu)
            icon.m_Flags = kFlags[i];
    }
    return true;
}

bool CBackgroundLayout::HasRepeatedIcons() const
{
    if (m_Manager == nullptr)
        return false;
    const std::vector<CBackgroundDefinition>& definitions = m_Manager->GetDefinitions();
    for (int32 i = m_First; i < m_First + m_Count && i < static_cast<int32>(definitions.size()); ++i) {
        const CBackgroundDefinition& definition = definitions[static_cast<size_t>(i)];
        for (int32 k = 0; k < definition.m_IconCount; ++k) {
            // Stretched cells do not count, only repeated ones. CellAt yields the empty cell,
            // which has no flags, for an index beyond the icons, so a too large icon count adds no
            // false hit.
            if ((CellAt(definition, k).m_Flags & (CBackgroundIcon::kRepeatAcross | CBackgroundIcon::kRepeatDown)) != 0)
                return true;
        }
    }
    return false;
}
