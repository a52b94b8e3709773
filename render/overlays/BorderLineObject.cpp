/*
 * Traces the line where the summed intensity of a set of circles equals 0.5 and stores it as
 * separate segments. ClearCircles and AddCircles mark the object dirty; Execute clears the mark,
 * bounds the circles and works through a stack of cells, each of which is dropped, split in four
 * or turned into one segment. Each subdivision level has its own list of the shapes that still
 * matter there. The circles must not change while Execute runs, since the lists point at them.
 */
#include "render/overlays/BorderLineObject.h"

#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// The subdivision depth without engine settings (detail level 0).
constexpr int32 kDefaultDepth = 8;
// More halvings than a float's mantissa can resolve: the search has converged.
constexpr int32 kMaxCrossingSteps = 64;
} // namespace

int32 CBorderLineRenderObject::GetMemoryUsage()
{
    size_t bytes = sizeof(*this) + m_Circles.capacity() * sizeof(CBorderLineCircle) +
                   m_Segments.capacity() * sizeof(VOLUMELINE_SEGMENT) +
                   m_Levels.capacity() * sizeof(BORDERLINE_LEVEL) + m_CellStack.capacity() * sizeof(BORDERLINE_CELL);
    for (const BORDERLINE_LEVEL& level : m_Levels)
        bytes += level.m_Shapes.capacity() * sizeof(const CBorderLineShape*);
    return static_cast<int32>(bytes);
}

bool CBorderLineRenderObject::IsNewFrame()
{
    if (!engine)
        return false;
    const uint32 stamp = static_cast<uint32>(engine->GetFrameCounter());
    // The stamp is stored on the first call in a frame, so a second call in that frame returns
    // false.
    if (stamp == lastFrameTime)
        return false;
    lastFrameTime = stamp;
    return true;
}

int32 CBorderLineRenderObject::Reset()
{
    m_Circles.clear();
    m_Segments.clear();
    m_Levels.clear();
    m_Levels.shrink_to_fit();
    std::fill(std::begin(m_Colour), std::end(m_Colour), 1.0f);
    m_JobFlags = 0;
    std::fill(std::begin(m_BoxMin), std::end(m_BoxMin), 0.0f);
    std::fill(std::begin(m_BoxMax), std::end(m_BoxMax), 0.0f);
    engine = nullptr;
    lastFrameTime = 0;
    m_Word3 = 0;
    m_Word4 = 0;
    return 1;
}

void CBorderLineRenderObject::GetCenter(D3DXVECTOR3& center)
{
    center = D3DXVECTOR3((m_BoxMin[0] + m_BoxMax[0]) * 0.5f, (m_BoxMin[1] + m_BoxMax[1]) * 0.5f,
                         (m_BoxMin[2] + m_BoxMax[2]) * 0.5f);
}

void CBorderLineRenderObject::GetHalfExtent(D3DXVECTOR3& extent)
{
    extent = D3DXVECTOR3((m_BoxMax[0] - m_BoxMin[0]) * 0.5f, (m_BoxMax[1] - m_BoxMin[1]) * 0.5f,
                         (m_BoxMax[2] - m_BoxMin[2]) * 0.5f);
}

float CBorderLineRenderObject::GetRadius()
{
    D3DXVECTOR3 extent;
    GetHalfExtent(extent);
    // Half the diagonal of the box: 6 by 8 with no height gives half extents 3, 0 and 4 and radius
    // 5.
    return std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z);
}

void CBorderLineRenderObject::SetDesc(const BORDERLINE_DESC& description)
{
    // Colour and flags are not read by Execute, so a change here needs no rebuild and leaves
    // kDirty alone.
    std::memcpy(m_Colour, description.m_Colour, sizeof(m_Colour));
    m_Flags = description.m_Flags;
}

void CBorderLineRenderObject::ClearCircles()
{
    if (m_Circles.empty())
        return;
    m_Circles.clear();
    m_JobFlags |= kDirty;
}

void CBorderLineRenderObject::AddCircles(const uint8* records, int32 count)
{
    for (int32 i = 0; i < count; ++i) {
        BORDERLINE_CIRCLE record;
        std::memcpy(&record, records + static_cast<size_t>(i) * sizeof(record), sizeof(record));
        // The negated test lets a NaN radius fail as well.
        if (!(record.m_Radius > 0.0f) || !std::isfinite(record.m_Radius))
            continue;
        m_Circles.emplace_back();
        m_Circles.back().SetCircle(record);
    }
    m_JobFlags |= kDirty;
}

bool CBorderLineRenderObject::ComputeBounds(BORDERLINE_RECT& bounds) const
{
    // Starts inside out so that the first circle sets all four sides. With no circles it stays
    // that way and the result is false.
    bounds = {FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX};
    for (const CBorderLineCircle& circle : m_Circles) {
        const BORDERLINE_RECT r = circle.GetBoundingRect();
        bounds.m_MinX = std::min(bounds.m_MinX, r.m_MinX);
        bounds.m_MaxX = std::max(bounds.m_MaxX, r.m_MaxX);
        bounds.m_MinY = std::min(bounds.m_MinY, r.m_MinY);
        bounds.m_MaxY = std::max(bounds.m_MaxY, r.m_MaxY);
    }
    return !m_Circles.empty();
}

float CBorderLineRenderObject::SumIntensity(const BORDERLINE_LEVEL& list, float x, float z)
{
    const BORDERLINE_POINT point {x, z};
    float sum = 0.0f;
    // m_Count is the length in use; the vector has room for every circle and may hold stale
    // pointers beyond it.
    for (int32 i = 0; i < list.m_Count; ++i)
        sum += list.m_Shapes[static_cast<size_t>(i)]->GetIntensity(point);
    return sum;
}

// Adds up the lowest and highest intensity of each shape over the cell, which bounds the sum at
// every point in it, and passes on the shapes that can contribute. Ranges of 0.1 to 0.4 and 0 to
// 0.3 give smin 0.1 and smax 0.7, so the line may cross the cell.
void CBorderLineRenderObject::EvaluateCell(const BORDERLINE_LEVEL& list, const BORDERLINE_CELL& cell,
                                           BORDERLINE_LEVEL& next, float& smin, float& smax) const
{
    next.m_Count = 0;
    smin = 0.0f;
    smax = 0.0f;
    const BORDERLINE_RECT rect {cell.x0, cell.x1, cell.z0, cell.z1};
    for (int32 i = 0; i < list.m_Count; ++i) {
        const CBorderLineShape* shape = list.m_Shapes[static_cast<size_t>(i)];
        const BORDERLINE_RANGE range = shape->GetIntensityRange(rect);
        // Wholly inside one shape: nothing to trace here.
        if (range.m_Min > 0.5f) {
            next.m_Count = 0;
            smin = 0.0f;
            smax = 0.0f;
            return;
        }
        if (range.m_Max > 0.0f)
            next.m_Shapes[static_cast<size_t>(next.m_Count++)] = shape;
        smin += range.m_Min;
        smax += range.m_Max;
    }
}

void CBorderLineRenderObject::SplitCell(const BORDERLINE_CELL& cell)
{
    const float xm = (cell.x0 + cell.x1) * 0.5f;
    const float zm = (cell.z0 + cell.z1) * 0.5f;
    const int32 level = cell.level + 1;
    // Grows in whole blocks: with 3 cells waiting, 7 places are needed and 12 are reserved.
    if (m_CellStack.size() + 4 > m_CellStack.capacity())
        m_CellStack.reserve((m_CellStack.size() + 4 + kCellStackBlock - 1) / kCellStackBlock * kCellStackBlock);
    m_CellStack.push_back({cell.x0, xm, cell.z0, zm, level});
    m_CellStack.push_back({xm, cell.x1, cell.z0, zm, level});
    m_CellStack.push_back({cell.x0, xm, zm, cell.z1, level});
    m_CellStack.push_back({xm, cell.x1, zm, cell.z1, level});
}

float CBorderLineRenderObject::FindEdgeCrossing(const float start[2], const float end[2], float a, float b,
                                                const BORDERLINE_LEVEL& list)
{
    float t0 = 0.0f;
    float step = 1.0f;
    float mid[2] = {(start[0] + end[0]) * 0.5f, (start[1] + end[1]) * 0.5f};
    float half[2] = {(end[0] - start[0]) * 0.5f, (end[1] - start[1]) * 0.5f};
    for (int32 i = 0; i < kMaxCrossingSteps; ++i) {
        const float lo = std::min(a, b);
        const float hi = std::max(a, b);
        if (lo >= 0.5f || hi <= 0.5f)
            break;
        // A saturated end makes the linear step poor: search on.
        if (std::fabs(b - a) <= 0.4f && lo != 0.0f && hi != 1.0f)
            break;
        step *= 0.5f;
        half[0] *= 0.5f;
        half[1] *= 0.5f;
        const float v = SumIntensity(list, mid[0], mid[1]);
        if ((a > b) != (v > 0.5f)) {
            b = v;
            mid[0] -= half[0];
            mid[1] -= half[1];
        } else {
            t0 += step;
            a = v;
            mid[0] += half[0];
            mid[1] += half[1];
        }
    }
    return t0 + step * (0.5f - a) / (b - a);
}

float CBorderLineRenderObject::HeightAt(float x, float z) const
{
    CTerrainManager* terrain = engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    if (!terrain || !terrain->HasTerrain())
        return 0.0f;
    const float h = terrain->GetTerrainHeightFixed(CTerrainManager::ToFixed(x), CTerrainManager::ToFixed(z));
    return h > 0.0f ? h : 0.0f;
}

bool CBorderLineRenderObject::EmitCellSegment(const BORDERLINE_CELL& cell, const BORDERLINE_LEVEL& list)
{
    const float corners[4][2] = {{cell.x0, cell.z0}, {cell.x1, cell.z0}, {cell.x0, cell.z1}, {cell.x1, cell.z1}};
    float values[4];
    for (int32 i = 0; i < 4; ++i)
        values[i] = SumIntensity(list, corners[i][0], corners[i][1]);
    // Corner indices A, B, P, Q; edges A-B, P-Q, A-P, B-Q.
    static constexpr int32 kEdges[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
    float points[2][2];
    int32 taking = 0;
    for (int32 e = 0; e < 4; ++e) {
        const int32 s = kEdges[e][0];
        const int32 f = kEdges[e][1];
        const float t = FindEdgeCrossing(corners[s], corners[f], values[s], values[f], list);
        // Rejects NaN too, which equal end values can produce. The far end is excluded, so a line
        // through corner B or P counts on one edge, not on both that meet there.
        if (!(t >= 0.0f && t < 1.0f))
            continue;
        // One segment cannot show a third crossing; returning false lets Execute split the cell.
        if (taking == 2)
            return false;
        if (e < 2) {
            points[taking][0] = (1.0f - t) * cell.x0 + t * cell.x1;
            points[taking][1] = e == 0 ? cell.z0 : cell.z1;
        } else {
            points[taking][0] = e == 2 ? cell.x0 : cell.x1;
            points[taking][1] = (1.0f - t) * cell.z0 + t * cell.z1;
        }
        ++taking;
    }
    if (taking != 2)
        return false;
    VOLUMELINE_SEGMENT segment;
    for (int32 k = 0; k < 2; ++k) {
        float* point = k == 0 ? segment.m_Start : segment.m_End;
        point[0] = points[k][0];
        point[1] = HeightAt(points[k][0], points[k][1]);
        point[2] = points[k][1];
        point[3] = 0.0f;
    }
    m_Segments.push_back(segment);
    return true;
}

void CBorderLineRenderObject::Execute(int32 value)
{
    (void)value;
    m_JobFlags &= ~kDirty;
    m_Segments.clear();
    BORDERLINE_RECT bounds;
    if (!ComputeBounds(bounds))
        return;
    m_BoxMin[0] = bounds.m_MinX;
    m_BoxMin[1] = 0.0f;
    m_BoxMin[2] = bounds.m_MinY;
    m_BoxMax[0] = bounds.m_MaxX;
    m_BoxMax[1] = 0.0f;
    m_BoxMax[2] = bounds.m_MaxY;
    int32 depth = engine && engine->m_pSettings ? engine->m_pSettings->GetC9() : kDefaultDepth;
    // Settings not applied yet read as detail level 0.
    if (depth < 1)
        depth = kDefaultDepth;
    // Cells reach level depth and write the list one level further: for depth 8, cells use levels
    // 0 to 8 and lists 0 to 9.
    m_Levels.resize(static_cast<size_t>(depth) + 2);
    for (BORDERLINE_LEVEL& level : m_Levels) {
        level.m_Shapes.resize(m_Circles.size());
        level.m_Count = 0;
    }
    // Filled again for each build, since adding circles can move the vector's storage and
    // invalidate older pointers.
    for (size_t i = 0; i < m_Circles.size(); ++i)
        m_Levels[0].m_Shapes[i] = &m_Circles[i];
    m_Levels[0].m_Count = static_cast<int32>(m_Circles.size());
    m_CellStack.clear();
    if (m_CellStack.capacity() < kCellStackBlock)
        m_CellStack.reserve(kCellStackBlock);
    m_CellStack.push_back({bounds.m_MinX, bounds.m_MaxX, bounds.m_MinY, bounds.m_MaxY, 0});
    // Depth first: a cell's children read the list it wrote before any
    // other cell of its level writes that list again.
    while (!m_CellStack.empty()) {
        // Copied, because the pop and the pushes in SplitCell would invalidate a reference.
        const BORDERLINE_CELL cell = m_CellStack.back();
        m_CellStack.pop_back();
        const int32 k = cell.level;
        BORDERLINE_LEVEL& next = m_Levels[static_cast<size_t>(k) + 1];
        float smin = 0.0f;
        float smax = 0.0f;
        EvaluateCell(m_Levels[static_cast<size_t>(k)], cell, next, smin, smax);
        // Nothing to trace: no shape reaches the cell, one shape covers it, or the sum stays on
        // one side of 0.5.
        if (next.m_Count == 0 || smin > 0.5f || !(smax > 0.5f))
            continue;
        // A wide spread is split without trying a segment while the children stay below level
        // depth. With depth 8 that holds for levels 0 to 6; level 7 tries a segment first and
        // splits if that fails, and a level 8 cell without a segment is dropped.
        if (k + 1 < depth && smax - smin > 0.4f)
            SplitCell(cell);
        else if (!EmitCellSegment(cell, next) && k < depth)
            SplitCell(cell);
    }
}
