/*
 * Keeps the area numbers of one grid layer current while cells change, with all cell values held
 * in m_pTopology. SetCell writes through to the topology and collects the touched region in
 * m_DirtyRect and m_ChangedCells. UpdateAreas first lets numbers around that region flow back in,
 * then gives the cells still at 0 fresh numbers, and finally resets both records. Until it has
 * run, a cell at 0 has no number to compare. The search and dump methods only read the cells.
 */
#include "pathplanner/PathplannerObject.h"

#include "platform/File.h"

#include <algorithm>
#include <vector>

CPathplannerObject::CPathplannerObject(int32 width, int32 height, uint32 initialValue, CPathplannerEngine* engine)
    : m_pEngine(engine),
      m_Width(width),
      m_Height(height),
      m_ChangedCells(static_cast<uint32>(width) * static_cast<uint32>(height) + 1600u),
      m_pTopology(new CFastQuadTopology()),
      m_DirtyRect {0, 0, width, height}
{
    m_pTopology->SetDefaultCost(initialValue);
    m_pTopology->SetOutsideCost(kBlockedCost);
    m_pTopology->Create(width, height);
}

CPathplannerObject::~CPathplannerObject()
{
    // GetTopology hands out this same pointer, so it must not be used after the layer is gone.
    delete m_pTopology;
}

void CPathplannerObject::SetCell(int32 x, int32 y, uint32 value)
{
    if (Cell(x, y) == value)
        return;
    m_pTopology->SetCost(x, y, value);
    // The rectangle is half-open and includes the four neighbours: x = 10 gives x0 = 9 and x1 =
    // 12, which covers columns 9 to 11. At the grid's edge it may reach one cell outside.
    m_DirtyRect.x0 = std::min(m_DirtyRect.x0, x - 1);
    m_DirtyRect.y0 = std::min(m_DirtyRect.y0, y - 1);
    m_DirtyRect.x1 = std::max(m_DirtyRect.x1, x + 2);
    m_DirtyRect.y1 = std::max(m_DirtyRect.y1, y + 2);
    ++m_ChangedCells;
    // The neighbours lose their numbers: the change may have split or joined their area.
    const int32 neighbours[4][2] = {{x, y + 1}, {x + 1, y}, {x - 1, y}, {x, y - 1}};
    // Diagonal cells keep their numbers because areas connect only over the four sides.
    for (const auto& n : neighbours)
        if (IsPassableCost(Cell(n[0], n[1])))
            m_pTopology->SetCost(n[0], n[1], 0);
}

void CPathplannerObject::MarkAllDirty()
{
    m_DirtyRect = SRect {0, 0, m_Width, m_Height};
    // 4 * 1601 = 6404 exceeds every area below kWholesaleArea, so after this call the rectangle's
    // size alone decides about clearing it wholesale.
    m_ChangedCells = 1601;
}

void CPathplannerObject::UpdateAreas()
{
    const SRect rect = m_DirtyRect;
    if (rect.x0 > rect.x1 || rect.y0 > rect.y1)
        return;
    // This must come before the scan below, which would otherwise hand new numbers to open cells
    // that still belong to a numbered area next to them.
    if (m_bLabelAreas)
        SpreadBorderingAreas();
    for (int32 y = rect.y0; y < rect.y1; ++y) {
        bool relabelled = false;
        for (int32 x = rect.x0; x < rect.x1 && !relabelled; ++x) {
            if (Cell(x, y) != 0)
                continue;
            if (!m_bLabelAreas) {
                m_pTopology->LabelRegion(x, y);
            } else if (m_NextArea >= kLastArea) {
                // The whole layer is numbered afresh here, so nothing is left for the scan and
                // both loops end.
                RelabelAll();
                relabelled = true;
            } else {
                m_pTopology->VisitCells(x, y, m_NextArea++);
            }
        }
        if (relabelled)
            break;
    }
    m_ChangedCells = 0;
    m_DirtyRect = kEmptyRect;
}

// Spreads each number that borders the open cells once, peeling rings of the
// dirty rectangle from the outside in; what the spread does not reach is a
// split-off part and gets a new number afterwards.
void CPathplannerObject::SpreadBorderingAreas()
{
    m_SeenAreas.clear();
    const SRect& rect = m_DirtyRect;
    int32 left = std::max(rect.x0, 1);
    int32 top = std::max(rect.y0, 1);
    int32 right = std::min(rect.x1, m_Width - 1);
    int32 bottom = std::min(rect.y1, m_Height - 1);
    // One changed inner cell gives a rectangle three cells wide and high, counted here as 2 * 2 =
    // 4. Then 4 * 1 > 4 fails and the numbers stay; a second change inside the same rectangle
    // makes it 8 > 4 and clears them.
    const int64 area = (static_cast<int64>(bottom) - top - 1) * (static_cast<int64>(right) - left - 1);
    // A small, densely changed rectangle is cheaper to number from scratch.
    if (4 * static_cast<int64>(m_ChangedCells) > area && area < kWholesaleArea)
        for (int32 y = rect.y0; y < rect.y1; ++y)
            for (int32 x = rect.x0; x < rect.x1; ++x)
                if (IsAreaNumber(Cell(x, y)))
                    m_pTopology->SetCost(x, y, 0);
    auto spread = [this](int32 x, int32 y, int32 outX, int32 outY) {
        if (Cell(x, y) != 0)
            return;
        const uint32 number = Cell(outX, outY);
        // A number is spread from one cell only. If a wall cuts area 5 in two, the first side met
        // takes 5 again and the other stays 0 for UpdateAreas.
        if (IsAreaNumber(number) && m_SeenAreas.insert(number).second)
            m_pTopology->VisitCells(x, y, number);
    };
    while (right - left > 0 && bottom - top > 0) {
        for (int32 y = top; y < bottom; ++y) {
            spread(left, y, left - 1, y);
            spread(right - 1, y, right, y);
        }
        for (int32 x = left; x < right; ++x) {
            spread(x, top, x, top - 1);
            spread(x, bottom - 1, x, bottom);
        }
        ++left;
        ++top;
        --right;
        --bottom;
    }
}

void CPathplannerObject::RelabelAll()
{
    // All old numbers go before the first new one is given, since counting restarts at 1 and could
    // meet a leftover equal number.
    for (int32 y = 0; y < m_Height; ++y)
        for (int32 x = 0; x < m_Width; ++x)
            if (IsPassableCost(Cell(x, y)))
                m_pTopology->SetCost(x, y, 0);
    m_NextArea = 1;
    for (int32 y = 0; y < m_Height; ++y)
        for (int32 x = 0; x < m_Width; ++x)
            if (Cell(x, y) == 0)
                m_pTopology->VisitCells(x, y, m_NextArea++);
}

bool CPathplannerObject::FindNearestAreaIn(std::set<uint32> areas, int32& x, int32& y, int32 maxRadius) const
{
    // right is the last column, while bottom lies one past the last row, hence the extra - 1 in
    // the extent.
    const int64 right = static_cast<int64>(m_pTopology->GetOriginX()) + m_pTopology->GetWidth() - 1;
    const int64 bottom = static_cast<int64>(m_pTopology->GetOriginY()) + m_pTopology->GetHeight();
    const int64 cx0 = x;
    const int64 cy0 = y;
    // The last ring covers the far edge on both axes, so a tall grid is searched to its end.
    const int64 extent = std::max(std::max(cx0, right - cx0), std::max(cy0, bottom - 1 - cy0));
    const int64 lastRing = maxRadius < 0 || maxRadius > extent ? extent : maxRadius;
    if (areas.count(Cell(x, y)) != 0)
        return false;
    bool found = false;
    int64 hitX = cx0;
    int64 hitY = cy0;
    auto test = [&](int64 cx, int64 cy) {
        if (areas.count(Cell(static_cast<int32>(cx), static_cast<int32>(cy))) != 0) {
            hitX = cx;
            hitY = cy;
            found = true;
        }
    };
    for (int64 ring = 1; ring <= lastRing && !found; ++ring)
        m_pTopology->ScanRing(cx0, cy0, ring, test);
    // Without a hit these are still the starting coordinates, so a false result leaves x and y
    // unchanged.
    x = static_cast<int32>(hitX);
    y = static_cast<int32>(hitY);
    return found;
}

bool CPathplannerObject::DumpToFile(const std::string& fileName) const
{
    std::vector<uint8> bytes;
    const size_t cells = static_cast<size_t>(std::max(m_Width, 0)) * static_cast<size_t>(std::max(m_Height, 0));
    bytes.reserve(8 + 4 * cells);
    auto put = [&bytes](uint32 value) {
        for (int32 shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8>(value >> shift));
    };
    put(static_cast<uint32>(m_Width));
    put(static_cast<uint32>(m_Height));
    for (int32 y = 0; y < m_Height; ++y)
        for (int32 x = 0; x < m_Width; ++x)
            put(Cell(x, y));
    // A failed write leaves any earlier dump in place.
    return Platform::WriteFileAtomically(fileName, bytes.data(), bytes.size());
}

int32 CPathplannerObject::GetMemoryUsage() const
{
    // An ordered-set node holds the value and three links and a colour.
    constexpr size_t kSetNode = sizeof(uint32) + 4 * sizeof(void*);
    return static_cast<int32>(sizeof(*this) + m_SeenAreas.size() * kSetNode);
}
