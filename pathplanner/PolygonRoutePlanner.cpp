#include "pathplanner/PolygonRoutePlanner.h"

#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/FixedPoint.h"
#include "engine/services/Logger.h"
#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/PlanarGeometry.h"
#include "pathplanner/TopologyContainer.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int64 kTile = 4096;
constexpr int64 kHalfTile = 2048;
constexpr uint32 kEdgeMapBase = 15;
// Direction order of the neighbour table: (dx, dy) with y growing downwards.
constexpr int8 kDirX[8] = {0, -1, -1, -1, 0, 1, 1, 1};
constexpr int8 kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

bool Same(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
CFixedVector2 Widen(const POINT& p) { return CFixedVector2(p.x, p.y); }
POINT Narrow(const CFixedVector2& v) { return POINT {static_cast<LONG>(v.m_x), static_cast<LONG>(v.m_z)}; }
POINT CellCentre(const POINT& cell)
{
    return POINT {static_cast<LONG>(cell.x * kHalfTile + 1024), static_cast<LONG>(cell.y * kHalfTile + 1024)};
}
int32 Mul32(int32 a, int32 b) { return static_cast<int32>(static_cast<uint32>(a) * static_cast<uint32>(b)); }
int32 Sub32(int32 a, int32 b) { return static_cast<int32>(static_cast<uint32>(a) - static_cast<uint32>(b)); }
} // namespace

CPolygonRoutePlanner::CPolygonRoutePlanner() : m_pEdgeMap(std::make_unique<CFastQuadTopology>())
{
    const CPropertyDataBalancing* balancing = g_pBalancing;
    SetShipValues(balancing != nullptr ? *balancing->GetShipValues()
                                       : CPropertyDataBalancing::GetClassDefaults().m_ShipValues);
}

CPolygonRoutePlanner::~CPolygonRoutePlanner() = default;

void CPolygonRoutePlanner::SetShipValues(const SBalancingShipValues& values)
{
    m_InnerFrame = values.m_InnerIslandFrameDistance;
    m_FrameDistance = m_InnerFrame + values.m_OuterIslandFrameDistance;
    m_BlockerDistance = m_InnerFrame + values.m_OuterIslandBlockerDistance;
    m_Margin = std::max(m_FrameDistance, m_BlockerDistance);
}

void CPolygonRoutePlanner::SetPreProcessor(IPreProcessor* preProcessor) { m_pPreProcessor.reset(preProcessor); }
void CPolygonRoutePlanner::SetPathfinder(IPathfinder* pathfinder) { m_pPathfinder.reset(pathfinder); }

void CPolygonRoutePlanner::GrowMargins(int32 n)
{
    m_InnerFrame += n;
    m_FrameDistance += n;
    m_BlockerDistance += n;
    m_Margin += n;
}

// ---------------------------------------------------------------- world corners

void CPolygonRoutePlanner::GetWorldCorners(std::vector<CFixedVector2>& corners) const
{
    ::GetWorldCorners(WorldWidth(), WorldHeight(), corners);
}

bool CPolygonRoutePlanner::IsInWorldCorners(const CFixedVector3& position) const
{
    return ::IsInWorldCorners(WorldWidth(), WorldHeight(), position);
}

void CPolygonRoutePlanner::ClosestPointInWorldCorners(CFixedVector3& out, const CFixedVector3& position) const
{
    ::ClosestPointInWorldCorners(WorldWidth(), WorldHeight(), out, position);
}

void CPolygonRoutePlanner::ClampToWorldCorners(CFixedVector3& out, const CFixedVector3& position) const
{
    ::ClampToWorldCorners(WorldWidth(), WorldHeight(), out, position);
}

bool CPolygonRoutePlanner::InWorld(int32 tileX, int32 tileY) const
{
    return IsInWorldCorners(CFixedVector3(tileX * kTile, 0, tileY * kTile));
}

// ---------------------------------------------------------------- grids

void CPolygonRoutePlanner::BuildGrids(const CTopologyContainer& topology, const CTopologyContainer* second,
                                      bool checkWorldCorners)
{
    const int32 m = m_Margin;
    const int32 tw = topology.GetWidth();
    const int32 th = topology.GetHeight();
    m_Width = tw + 2 * m;
    m_Height = th + 2 * m;
    const size_t cells = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    m_pFrameGrid = std::make_unique<std::vector<SCell>>(cells);
    m_pLandGrid = std::make_unique<std::vector<SCell>>(cells);
    for (int32 y = m; y < m_Height - m; ++y) {
        for (int32 x = m; x < m_Width - m; ++x) {
            const int32 tx = x - m;
            const int32 ty = y - m;
            const bool passable = topology.GetCost(tx, ty) < kFirstBlockedCost;
            const bool hard = !passable && !topology.IsPassable2(tx, ty);
            const bool mark = second != nullptr && second->GetCost(tx, ty) == 1;
            bool nearEdge = tx < 2 || tx >= tw - 2 || ty < 2 || ty >= th - 2;
            bool inside = true;
            if (checkWorldCorners && (hard || !passable || mark)) {
                inside = InWorld(tx, ty);
                if (!inside)
                    nearEdge = true;
            }
            const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_Width);
            if ((hard || (mark && inside)) && !nearEdge)
                (*m_pFrameGrid)[i].m_Flags = CELL_BLOCKED;
            if (!passable && !nearEdge)
                (*m_pLandGrid)[i].m_Flags = CELL_BLOCKED;
        }
    }
    for (int32 d = 0; d < 8; ++d)
        m_Neighbours[d] = SNeighbour {kDirY[d] * m_Width + kDirX[d], static_cast<int8>(kDirX[d] + 1),
                                      static_cast<int8>(kDirY[d] + 1)};
}

void CPolygonRoutePlanner::TraceGrid(std::vector<SCell>& grid, int16 mark)
{
    const int32 w = m_Width;
    auto at = [&](int32 x, int32 y) -> SCell& { return grid[static_cast<size_t>(x) + static_cast<size_t>(y) * w]; };
    for (int32 y = 0; y <= m_Height - 2; ++y) {
        for (int32 x = 0; x <= m_Width - 2; ++x) {
            const SCell& cell = at(x, y);
            if ((cell.m_Flags & (CELL_BLOCKED | CELL_GROWN)) == 0 ||
                (cell.m_Flags & (CELL_LAND_TRACED | CELL_FRAME_TRACED)) != 0)
                continue;
            if (x > 0 ? at(x - 1, y).m_Flags != 0 : (y > 0 && at(x, y - 1).m_Flags != 0 && at(w - 1, y - 1).m_Flags != 0))
                continue;
            STrace trace;
            trace.m_Start = POINT {x, y};
            trace.m_bHole = x > 0 && y > 0 && (at(x - 1, y - 1).m_Flags != 0 || at(x, y - 1).m_Flags != 0);
            // Moore-neighbour tracing.
            int32 cx = x, cy = y, d = 5;
            do {
                int32 found = -1;
                for (int32 k = 0; k < 8; ++k) {
                    const int32 dir = (d + 5 + k) % 8;
                    const int32 nx = cx + kDirX[dir];
                    const int32 ny = cy + kDirY[dir];
                    if (nx < 0 || ny < 0 || nx >= m_Width || ny >= m_Height)
                        continue;
                    if (at(nx, ny).m_Flags != 0) {
                        found = dir;
                        break;
                    }
                }
                trace.m_Directions.push_back(static_cast<int8>(found));
                if (found >= 0) {
                    cx += kDirX[found];
                    cy += kDirY[found];
                    d = found;
                }
                at(cx, cy).m_Flags = static_cast<int16>(at(cx, cy).m_Flags | mark);
            } while (cx != x || cy != y);
            m_Traces.push_back(std::move(trace));
        }
    }
}

void CPolygonRoutePlanner::TracesToPolygons(std::vector<COutlinePolygon>& outlines) const
{
    for (const STrace& trace : m_Traces) {
        if (trace.m_bHole)
            continue;
        COutlinePolygon polygon;
        POINT cur = trace.m_Start;
        POINT runEnd = cur;
        polygon.m_Points.push_back(POINT {cur.x - m_Margin, cur.y - m_Margin});
        const std::vector<int8>& dirs = trace.m_Directions;
        for (size_t i = 0; i < dirs.size();) {
            const int8 dir = dirs[i];
            while (i < dirs.size() && dirs[i] == dir) {
                if (dir >= 0) {
                    cur.x += kDirX[dir];
                    cur.y += kDirY[dir];
                }
                ++i;
            }
            if (!Same(cur, runEnd))
                polygon.m_Points.push_back(POINT {cur.x - m_Margin, cur.y - m_Margin});
            runEnd = cur;
        }
        // The closing corner equals the first.
        polygon.m_Points.pop_back();
        if (polygon.m_Points.size() >= 3)
            outlines.push_back(std::move(polygon));
    }
}

void CPolygonRoutePlanner::GrowGrid(std::vector<SCell>& grid, int32 layers, bool checkWorldCorners)
{
    const int32 w = m_Width;
    for (int32 pass = 1; pass <= layers; ++pass) {
        const std::vector<SCell> copy = grid;
        const int16 layer = static_cast<int16>(m_Layers + pass);
        auto grow = [&](int32 x, int32 y) {
            if (checkWorldCorners && !InWorld(x - m_Margin, y - m_Margin))
                return;
            SCell& cell = grid[static_cast<size_t>(x) + static_cast<size_t>(y) * w];
            cell.m_Flags = static_cast<int16>(cell.m_Flags | CELL_GROWN);
            cell.m_Layer = layer;
        };
        for (int32 y = 0; y < m_Height; ++y) {
            for (int32 x = 0; x < m_Width; ++x) {
                const bool set = copy[static_cast<size_t>(x) + static_cast<size_t>(y) * w].m_Flags != 0;
                if (y > 0) {
                    const bool up = copy[static_cast<size_t>(x) + static_cast<size_t>(y - 1) * w].m_Flags != 0;
                    if (set != up)
                        set ? grow(x, y - 1) : grow(x, y);
                }
                if (x > 0) {
                    const bool left = copy[static_cast<size_t>(x - 1) + static_cast<size_t>(y) * w].m_Flags != 0;
                    if (set != left)
                        set ? grow(x - 1, y) : grow(x, y);
                }
                if ((x == 0 || y == 0) && set) {
                    SCell& cell = grid[static_cast<size_t>(x) + static_cast<size_t>(y) * w];
                    cell.m_Flags = static_cast<int16>(cell.m_Flags | CELL_GROWN);
                }
            }
        }
    }
    m_Layers += layers;
}

void CPolygonRoutePlanner::FillNotches(std::vector<SCell>& grid)
{
    const int32 w = m_Width;
    auto at = [&](int32 x, int32 y) -> SCell& { return grid[static_cast<size_t>(x) + static_cast<size_t>(y) * w]; };
    for (int32 y = 1; y <= m_Height - 2; ++y) {
        for (int32 x = 1; x <= m_Width - 2; ++x) {
            if (at(x, y).m_Flags == 0 || at(x, y).m_Layer != m_Layers)
                continue;
            int32 count = 0;
            for (int32 d = 0; d < 8; ++d) {
                if (at(x + kDirX[d], y + kDirY[d]).m_Layer == m_Layers)
                    ++count;
            }
            if (count <= 2)
                continue;
            for (const POINT p : {POINT {x - 1, y - 1}, POINT {x, y - 1}, POINT {x - 1, y}}) {
                SCell& cell = at(p.x, p.y);
                if (cell.m_Flags == 0 && cell.m_Layer == 0) {
                    cell.m_Layer = -1;
                    cell.m_Flags = CELL_GROWN;
                }
            }
        }
    }
}

void CPolygonRoutePlanner::SimplifyOutlines(std::vector<COutlinePolygon>& outlines, int64 sideWeight, int64 tolerance,
                                            int64 longestEdge)
{
    const int64 tolerance2 = FixedMul64(tolerance, tolerance);
    const int64 weight = sideWeight < 0 ? -sideWeight : sideWeight;
    for (COutlinePolygon& outline : outlines) {
        const int32 n = static_cast<int32>(outline.m_Points.size());
        if (n == 0)
            continue;
        auto corner = [&](int32 i) {
            const POINT& p = outline.m_Points[static_cast<size_t>(i % n)];
            return CFixedVector2(p.x * kTile, p.y * kTile);
        };
        std::vector<CFixedVector2> out {corner(0)};
        int32 a = 0;
        for (int32 i = 2; i < n + 2; ++i) {
            const CFixedVector2 A = corner(a);
            const CFixedVector2 C = corner(i);
            const CFixedVector2 d = CFixedVector2::Subtract(C, A);
            const int64 length2 = FixedMul64(d.m_x, d.m_x) + FixedMul64(d.m_z, d.m_z);
            const int64 threshold = FixedMul64(length2, tolerance2);
            for (int32 j = a + 1; j < i; ++j) {
                const CFixedVector2 P = corner(j);
                const int64 x = FixedMul64(P.m_z - A.m_z, C.m_x) + FixedMul64(A.m_z - C.m_z, P.m_x) +
                                FixedMul64(C.m_z - P.m_z, A.m_x);
                int64 measure = FixedMul64(x, x);
                if ((x >= 0) == (sideWeight >= 0))
                    measure = FixedMul64(measure, weight);
                if (measure <= threshold)
                    continue;
                const CFixedVector2 G = corner(i - 1);
                a = i - 1;
                if (!out.empty()) {
                    const CFixedVector2 span = CFixedVector2::Subtract(G, A);
                    const int64 length = span.Length();
                    if (length > longestEdge) {
                        int64 k = FixedDiv(length, longestEdge);
                        k = (k >> 12) + ((k & (kTile - 1)) != 0 ? 1 : 0);
                        const CFixedVector2 step(span.m_x / k, span.m_z / k);
                        CFixedVector2 p = A;
                        for (int64 s = 1; s < k; ++s) {
                            p += step;
                            out.push_back(p);
                        }
                    }
                }
                if (a < n) {
                    if (!out.empty() && std::llabs(out.back().m_x - G.m_x) <= kTile &&
                        std::llabs(out.back().m_z - G.m_z) <= kTile)
                        out.pop_back();
                    out.push_back(G);
                }
                break;
            }
        }
        if (out.size() > 1 && std::llabs(out.back().m_x - out.front().m_x) <= kTile &&
            std::llabs(out.back().m_z - out.front().m_z) <= kTile)
            out.pop_back();
        if (out.size() < 3) {
            for (POINT& p : outline.m_Points)
                p = POINT {static_cast<LONG>(p.x * kTile), static_cast<LONG>(p.y * kTile)};
        } else {
            outline.m_Points.clear();
            for (const CFixedVector2& p : out)
                outline.m_Points.push_back(Narrow(p));
        }
        outline.ResetBounds();
    }
}

void CPolygonRoutePlanner::BuildOutlines(bool checkWorldCorners)
{
    m_LandOutlines.clear();
    m_FrameOutlines.clear();
    m_Graph.Clear();
    m_Route.clear();
    m_LandToFrame.clear();
    m_FrameToLand.clear();
    m_StartNode = m_TargetNode = -1;
    m_Layers = 0;
    if (!m_pLandGrid || !m_pFrameGrid)
        return;
    std::vector<SCell>& land = *m_pLandGrid;
    std::vector<SCell>& frame = *m_pFrameGrid;

    TraceGrid(land, CELL_LAND_TRACED);
    TracesToPolygons(m_LandOutlines);
    m_Traces.clear();
    SimplifyOutlines(m_LandOutlines, 8192, 4096, 50 * kTile);

    const int32 layers = m_Layers;
    GrowGrid(land, m_BlockerDistance, checkWorldCorners);
    FillNotches(land);
    m_Layers = layers;
    GrowGrid(frame, m_FrameDistance, checkWorldCorners);
    for (size_t i = 0; i < frame.size(); ++i) {
        if (land[i].m_Flags != 0 && frame[i].m_Flags == 0)
            frame[i].m_Flags = CELL_GROWN;
    }
    FillNotches(frame);

    TraceGrid(frame, CELL_FRAME_TRACED);
    TracesToPolygons(m_FrameOutlines);
    m_Traces.clear();
    SimplifyOutlines(m_FrameOutlines, 8192, 6144, 50 * kTile);

    // Nesting: the last frame outline containing a land outline's first corner takes it.
    m_LandToFrame.assign(m_LandOutlines.size(), 0);
    m_FrameToLand.assign(m_FrameOutlines.size(), {});
    for (size_t i = 0; i < m_LandOutlines.size(); ++i) {
        const POINT& first = m_LandOutlines[i].m_Points.front();
        for (int32 k = static_cast<int32>(m_FrameOutlines.size()) - 1; k >= 0; --k) {
            if (m_FrameOutlines[k].ContainsPoint(first.x, first.y, 1) != 0) {
                m_LandToFrame[i] = k;
                m_FrameToLand[k].push_back(static_cast<int32>(i));
                break;
            }
        }
    }
    m_pLandGrid.reset();
    m_pFrameGrid.reset();
}

// ---------------------------------------------------------------- graph

void CPolygonRoutePlanner::DrawEdgeLine(const POINT& from, const POINT& to, uint32 value)
{
    const int64 x0 = from.x / kHalfTile, z0 = from.y / kHalfTile;
    const int64 x1 = to.x / kHalfTile, z1 = to.y / kHalfTile;
    const int64 o = std::max(std::llabs(x1 - x0), std::llabs(z1 - z0));
    auto draw = [&](int64 x, int64 z) { m_pEdgeMap->SetCost(static_cast<int32>(x), static_cast<int32>(z), value); };
    if (o == 0) {
        draw(x0, z0);
        return;
    }
    int64 ax = x1 > x0 ? o / 2 : -(o / 2);
    int64 az = z1 > z0 ? o / 2 : -(o / 2);
    int64 px = 0, pz = 0;
    for (int64 s = 0; s <= o; ++s) {
        const int64 cx = x0 + ax / o;
        const int64 cz = z0 + az / o;
        // Both coordinates changed: the two corner cells keep the line 4-connected.
        if (s > 0 && cx != px && cz != pz) {
            draw(px, cz);
            draw(cx, pz);
        }
        draw(cx, cz);
        px = cx;
        pz = cz;
        ax += x1 - x0;
        az += z1 - z0;
    }
}

void CPolygonRoutePlanner::BuildGraph(bool useFrameOutlines, bool reduceEdges)
{
    if (!m_pPreProcessor)
        return;
    const std::vector<COutlinePolygon>& outlines = useFrameOutlines ? m_FrameOutlines : m_LandOutlines;
    m_Graph.Clear();
    m_StartNode = m_TargetNode = -1;
    m_bGraphRefused = false;
    size_t corners = 0;
    for (const COutlinePolygon& outline : outlines)
        corners += outline.m_Points.size();
    if (corners > static_cast<size_t>(CVisibilityGraph::kMaxNodes)) {
        // Node numbers are 16-bit: more corners would corrupt edges.
        CLogger::GetInstance()->Printf("Pathplanner", "PolygonRoutePlanner", "BuildGraph",
                                       "%zu outline corners exceed the graph's %d nodes; no graph built", corners,
                                       CVisibilityGraph::kMaxNodes);
        m_bGraphRefused = true;
        return;
    }
    const bool checkWorld = m_Width > m_Margin && m_Height > m_Margin;
    for (size_t k = 0; k < outlines.size(); ++k) {
        const std::vector<POINT>& points = outlines[k].m_Points;
        const int32 n = static_cast<int32>(points.size());
        const int32 base = m_Graph.GetNodeCount();
        for (int32 i = 0; i < n; ++i) {
            CGraphNode node;
            node.m_ptPos = points[i];
            node.m_Group = static_cast<int16>(k);
            if (checkWorld && !IsInWorldCorners(CFixedVector3(points[i].x, 0, points[i].y)))
                node.m_Flags = NODE_BLOCKED;
            const POINT& prev = points[(i + n - 1) % n];
            node.m_Edges.push_back(CGraphEdge {GraphDistance(points[i], prev), static_cast<int16>(base + (i + n - 1) % n), 0});
            m_Graph.m_Nodes.push_back(std::move(node));
        }
        for (int32 j = 0; j < n; ++j) {
            CGraphEdge edge = m_Graph[base + (j + 1) % n].m_Edges[0];
            edge.m_Target = static_cast<int16>(base + (j + 1) % n);
            m_Graph.WeightEdgeCost(base + j, edge);
            m_Graph[base + j].m_Edges.push_back(edge);
        }
    }
    m_pPreProcessor->Build(m_Graph, -1);
    if (reduceEdges)
        m_Graph.PruneEdges();
    for (CGraphNode& node : m_Graph.m_Nodes)
        node.m_Edges.reserve(node.m_Edges.size() + 2);

    m_pEdgeMap->SetDefaultCost(0);
    m_pEdgeMap->SetOutsideCost(0);
    m_pEdgeMap->Create(std::max(0, 2 * m_Width - 4 * m_Margin), std::max(0, 2 * m_Height - 4 * m_Margin));
    for (int32 i = 0; i < m_Graph.GetNodeCount(); ++i) {
        const CGraphNode& node = m_Graph[i];
        if (node.m_Edges.size() < 2)
            continue;
        DrawEdgeLine(node.m_ptPos, m_Graph[node.m_Edges[1].m_Target].m_ptPos, static_cast<uint32>(i) + kEdgeMapBase);
    }
}

// ---------------------------------------------------------------- routes

int32 CPolygonRoutePlanner::FindContainingOutline(const std::vector<COutlinePolygon>& outlines, const POINT& point,
                                                  int32 onEdge)
{
    for (size_t i = 0; i < outlines.size(); ++i) {
        const RECT& r = outlines[i].GetBounds();
        if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom)
            continue;
        if (outlines[i].ContainsPoint(point.x, point.y, onEdge) != 0)
            return static_cast<int32>(i);
    }
    return -1;
}

void CPolygonRoutePlanner::FindNearestOutlineVertex(const std::vector<COutlinePolygon>& outlines, const POINT& point,
                                                    POINT& out)
{
    out = POINT {-1, -1};
    int32 best = 0x7FFFFFFF;
    for (const COutlinePolygon& outline : outlines) {
        const RECT& r = outline.GetBounds();
        if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom)
            continue;
        for (const POINT& c : outline.m_Points) {
            // The measure stays 32-bit with defined wrap-around, so every participant agrees on large maps.
            const int32 dx = Sub32(c.x, point.x);
            const int32 dz = Sub32(c.y, point.y);
            const int32 measure = static_cast<int32>(static_cast<uint32>(Mul32(dz, dz / 4096) / 4096) +
                                                     static_cast<uint32>(Mul32(dx, dx / 4096) / 4096));
            if (measure < best) {
                best = measure;
                out = c;
            }
        }
    }
}

void CPolygonRoutePlanner::MoveOntoOutline(POINT& point, const COutlinePolygon& outline) const
{
    const std::vector<POINT>& pts = outline.m_Points;
    const size_t n = pts.size();
    if (n < 2)
        return;
    const CFixedVector2 original = Widen(point);
    int64 best = kFixedMax;
    int64 last = 0;
    int64 walked = 0;
    bool computed = false;
    const int64 maxX = static_cast<int64>(m_Width - m_Margin) * kTile;
    const int64 maxZ = static_cast<int64>(m_Height - m_Margin) * kTile;
    for (size_t k = 0; k < n; ++k) {
        const CFixedVector2 a = Widen(pts[(k + n - 1) % n]);
        const CFixedVector2 b = Widen(pts[k]);
        walked += CFixedVector2::Subtract(b, a).Length();
        // No point of this edge can be nearer than the last distance less the way walked since.
        if (computed && last - walked >= best)
            continue;
        const CFixedVector2 c = CFixedVector2::ClosestPointOnSegment(original, a, b);
        const int64 d = CFixedVector2::Subtract(original, c).Length();
        computed = true;
        last = d;
        walked = 0;
        if (d < best && c.m_x >= 0 && c.m_x < maxX && c.m_z >= 0 && c.m_z < maxZ) {
            best = d;
            point = Narrow(c);
        }
    }
}

bool CPolygonRoutePlanner::Escape(POINT& point, const POINT& aim, int64 reach, std::vector<POINT>& cells)
{
    if (m_pEngine == nullptr)
        return false;
    IAStarInterface* search = m_pEngine->GetAStar();
    CTopologyContainer* topology = m_pEngine->GetLayerTopology(1);
    if (search == nullptr || topology == nullptr || !search->SetTopologyAndGoalMap(topology, m_pEdgeMap.get()))
        return false;
    int32 sx = (point.x + 1024) / 2048, sy = (point.y + 1024) / 2048;
    int32 ax = (aim.x + 1024) / 2048, ay = (aim.y + 1024) / 2048;
    topology->FindNearestPassable(sx, sy);
    if (reach == 0)
        topology->FindNearestPassable(ax, ay);
    const int32 radius = std::max<int32>(1, static_cast<int32>((reach + 1024) / 2048) - 1);
    if (!search->StartSearchNear(sx, sy, ax, ay, radius, 0))
        return false;
    int32 budget = 0x7FFFFFFF;
    if (search->Step(budget) != 1 || !search->GetPath(cells) || cells.empty())
        return false;
    point = CellCentre(cells.back());
    return true;
}

bool CPolygonRoutePlanner::Locate(const POINT& point, int32& a, int32& b) const
{
    const uint32 v = m_pEdgeMap->GetCost(point.x / 2048, point.y / 2048);
    if (v == 0)
        return false;
    a = static_cast<int32>(v - kEdgeMapBase);
    if (!m_Graph.IsNode(a) || m_Graph[a].m_Edges.size() < 2)
        return false;
    b = m_Graph[a].m_Edges[1].m_Target;
    const POINT tile {((point.x + 2048) >> 12) << 12, ((point.y + 2048) >> 12) << 12};
    if (Same(tile, m_Graph[a].m_ptPos))
        b = a;
    else if (Same(point, m_Graph[b].m_ptPos))
        a = b;
    return true;
}

void CPolygonRoutePlanner::Mark(int32 node)
{
    m_Graph[node].m_Flags = static_cast<uint8>(m_Graph[node].m_Flags | 2);
    for (CGraphEdge& edge : m_Graph[node].m_Edges) {
        edge.m_Flags = static_cast<uint8>(edge.m_Flags | EDGE_CONNECTOR);
        for (CGraphEdge& back : m_Graph[edge.m_Target].m_Edges) {
            if (back.m_Target == node)
                back.m_Flags = static_cast<uint8>(back.m_Flags | EDGE_CONNECTOR);
        }
    }
}

void CPolygonRoutePlanner::Unmark(int32 node)
{
    m_Graph[node].m_Flags = static_cast<uint8>(m_Graph[node].m_Flags & ~2);
    for (CGraphEdge& edge : m_Graph[node].m_Edges) {
        edge.m_Flags = static_cast<uint8>(edge.m_Flags & ~EDGE_CONNECTOR);
        for (CGraphEdge& back : m_Graph[edge.m_Target].m_Edges) {
            if (back.m_Target == node)
                back.m_Flags = static_cast<uint8>(back.m_Flags & ~EDGE_CONNECTOR);
        }
    }
}

bool CPolygonRoutePlanner::IsDirectSegmentFree(int32 s, int32 t, int32 startA, int32 startB, int32 targetA,
                                               int32 targetB, int32 fs, int32 ft, bool useOutlines) const
{
    const bool framed = fs >= 0 || ft >= 0;
    const CFixedVector2 from = Widen(m_Graph[s].m_ptPos);
    const CFixedVector2 to = Widen(m_Graph[t].m_ptPos);
    int32 group = INT32_MIN;
    bool skipGroup = false;
    for (int32 i = 0; i < m_Graph.GetNodeCount(); ++i) {
        const CGraphNode& node = m_Graph[i];
        if (useOutlines && node.m_Group != group) {
            // Whole outlines far from the segment are passed over by their bounding circle.
            group = node.m_Group;
            skipGroup = false;
            if (group >= 0 && group < static_cast<int32>(m_FrameOutlines.size()) &&
                (!framed || (group != fs && group != ft))) {
                int64 radius = 0;
                CFixedVector2 centre;
                m_FrameOutlines[group].GetBoundingCircle(radius, centre);
                skipGroup = CFixedVector2::DistanceToSegment(centre, from, to) > radius;
            }
        }
        if (node.m_Edges.empty())
            continue;
        const int32 target = node.m_Edges[0].m_Target;
        if (!framed) {
            if ((node.m_Flags & 3) != 0)
                continue;
        } else {
            if ((node.m_Flags & 2) != 0)
                continue;
            if (node.m_Group == fs || node.m_Group == ft) {
                if ((i == startB && target == startA) || (i == targetB && target == targetA))
                    continue;
            } else if ((node.m_Flags & NODE_SECONDARY) != 0) {
                continue;
            }
        }
        if (useOutlines && skipGroup)
            continue;
        if (m_Graph.NodeSegmentsIntersect(s, t, i, target, 1, nullptr, nullptr))
            return false;
    }
    return true;
}

void CPolygonRoutePlanner::FinishRoute(const std::vector<POINT>& startCells, const std::vector<POINT>& targetCells,
                                       const POINT& start0, const POINT& target0, int64 reach)
{
    std::vector<POINT> e1, e2;
    for (const POINT& c : startCells)
        e1.push_back(CellCentre(c));
    for (const POINT& c : targetCells)
        e2.push_back(CellCentre(c));
    if (!m_Route.empty()) {
        if (!e1.empty() && Same(e1.back(), m_Route.front()))
            e1.pop_back();
        if (!e2.empty() && Same(e2.front(), m_Route.back()))
            e2.erase(e2.begin());
    }
    // 16 tiles into the first and before the last leg, so the smoothing of the ends stays near them.
    constexpr int64 kLead = 16 * kTile;
    auto along = [](const POINT& from, const POINT& to, int64 length) {
        return POINT {static_cast<LONG>(from.x + MulDiv64(static_cast<int64>(to.x) - from.x, kLead, length)),
                      static_cast<LONG>(from.y + MulDiv64(static_cast<int64>(to.y) - from.y, kLead, length))};
    };
    int32 middleFirst = 1;
    int32 middleLast = -1;
    if (m_Route.size() >= 2) {
        const int64 first = GraphDistance(m_Route[0], m_Route[1]);
        if (first >= kLead)
            m_Route.insert(m_Route.begin() + 1, along(m_Route[0], m_Route[1], first));
        const size_t n = m_Route.size();
        if (n >= 3) {
            const int64 last = GraphDistance(m_Route[n - 1], m_Route[n - 2]);
            if (last >= kLead)
                m_Route.insert(m_Route.end() - 1, along(m_Route[n - 1], m_Route[n - 2], last));
        }
        middleLast = static_cast<int32>(m_Route.size()) - 2;
    }
    m_Route.insert(m_Route.begin(), e1.begin(), e1.end());
    m_Route.insert(m_Route.end(), e2.begin(), e2.end());
    middleFirst += static_cast<int32>(e1.size());
    middleLast += static_cast<int32>(e1.size());
    if (start0.x != -1 && start0.y != -1) {
        if (m_Route.empty()) {
            m_Route.push_back(start0);
        } else if (Same(start0, m_Route[0])) {
        } else if (m_Route.size() > 1 && Same(start0, m_Route[1])) {
            m_Route.erase(m_Route.begin());
            --middleFirst;
            --middleLast;
        } else {
            m_Route.insert(m_Route.begin(), start0);
            ++middleFirst;
            ++middleLast;
        }
    }
    if (m_pEngine != nullptr) {
        CTopologyContainer* topology = m_pEngine->GetLayerTopology(1);
        std::vector<POINT> out;
        const int32 n = static_cast<int32>(m_Route.size());
        if (middleLast - middleFirst + 1 >= 2) {
            m_pEngine->SmoothPathRange2D(topology, m_Route, 0, middleFirst, out);
            out.insert(out.end(), m_Route.begin() + middleFirst, m_Route.begin() + middleLast);
            m_pEngine->SmoothPathRange2D(topology, m_Route, middleLast, n, out);
        } else {
            m_pEngine->SmoothPathRange2D(topology, m_Route, 0, n, out);
        }
        m_Route.swap(out);
    }
    while (m_Route.size() >= 2 && GraphDistance(m_Route[m_Route.size() - 2], target0) < reach)
        m_Route.pop_back();
}

void CPolygonRoutePlanner::FindRoute(bool useOutlines, POINT& start, POINT& target, int64 reach)
{
    if (!m_pPathfinder)
        return;
    m_Route.clear();
    // Without its graph a route could only be a straight line through land.
    if (m_bGraphRefused)
        return;
    CFixedVector3 clamped;
    ClampToWorldCorners(clamped, CFixedVector3(target.x, 0, target.y));
    target = POINT {static_cast<LONG>(clamped.m_x), static_cast<LONG>(clamped.m_z)};
    const POINT start0 = start;
    POINT target0 = target;

    int32 frameS = -1, frameT = -1;
    if (useOutlines) {
        const int32 landS = FindContainingOutline(m_LandOutlines, start, 1);
        const int32 landT = FindContainingOutline(m_LandOutlines, target, 1);
        frameS = landS >= 0 ? m_LandToFrame[landS] : FindContainingOutline(m_FrameOutlines, start, 1);
        frameT = landT >= 0 ? m_LandToFrame[landT] : FindContainingOutline(m_FrameOutlines, target, 1);
        if (landS >= 0)
            MoveOntoOutline(start, m_LandOutlines[landS]);
        if (landT >= 0)
            MoveOntoOutline(target, m_LandOutlines[landT]);
        if (reach == 0)
            target0 = target;
    }

    int32 startA = -1, startB = -1, targetA = -1, targetB = -1;
    std::vector<POINT> startCells, targetCells;
    if (frameS >= 0) {
        if (!Escape(start, target0, reach, startCells))
            return;
        if (GraphDistance(start, target0) < std::max<int64>(reach, kTile)) {
            FinishRoute(startCells, targetCells, start0, target0, reach);
            return;
        }
        if (!Locate(start, startA, startB))
            return;
    }
    if (frameT >= 0) {
        if (!Escape(target, start, 0, targetCells))
            return;
        std::reverse(targetCells.begin(), targetCells.end());
        if (GraphDistance(target, start) < kTile) {
            FinishRoute(startCells, targetCells, start0, target0, reach);
            return;
        }
        if (!Locate(target, targetA, targetB))
            return;
    }

    // Reused corners or temporary nodes; a graph at its node limit takes no more.
    auto place = [&](const POINT& p, int32 a, int32 b, int32 frame, int32& reused) -> int32 {
        if (a >= 0 && a == b) {
            reused = a;
            Mark(a);
            return a;
        }
        if (m_Graph.GetNodeCount() >= CVisibilityGraph::kMaxNodes)
            return -1;
        CGraphNode node;
        node.m_ptPos = p;
        node.m_Group = static_cast<int16>(frame);
        node.m_Flags = NODE_TEMPORARY;
        m_Graph.m_Nodes.push_back(std::move(node));
        return m_Graph.GetNodeCount() - 1;
    };
    const int32 s = place(start, startA, startB, frameS, m_StartNode);
    if (s < 0)
        return;
    const int32 t = place(target, targetA, targetB, frameT, m_TargetNode);
    if (t < 0)
        return;
    if (Same(start, target))
        return;

    const bool bothLocated = startA >= 0 && targetA >= 0;
    if (IsDirectSegmentFree(s, t, startA, startB, targetA, targetB, frameS, frameT, useOutlines) &&
        !(bothLocated && frameS == frameT && frameS != -1)) {
        m_Route = {start, target};
        FinishRoute(startCells, targetCells, start0, target0, reach);
        return;
    }
    if (m_pPreProcessor) {
        if (s != m_StartNode)
            m_pPreProcessor->Connect(m_Graph, s, startA, startB, -1);
        if (t != m_TargetNode)
            m_pPreProcessor->Connect(m_Graph, t, targetA, targetB, -1);
    }
    if (m_pPathfinder->FindPath(m_Graph, m_Route, target, s, t, -1, -1, reach) == -1) {
        m_Route.clear();
        return;
    }
    std::reverse(m_Route.begin(), m_Route.end());
    FinishRoute(startCells, targetCells, start0, target0, reach);
}

void CPolygonRoutePlanner::RemoveTemporaryNodes()
{
    for (int32 i = m_Graph.GetNodeCount() - 1; i >= 0 && (m_Graph[i].m_Flags & 2) != 0; --i) {
        if (i == m_StartNode || i == m_TargetNode) {
            Unmark(i);
            (i == m_StartNode ? m_StartNode : m_TargetNode) = -1;
            continue;
        }
        if (i != m_Graph.GetNodeCount() - 1)
            break;
        // Each neighbour's last edge is the connector back to this node.
        for (const CGraphEdge& edge : m_Graph[i].m_Edges) {
            if (m_Graph.IsNode(edge.m_Target) && edge.m_Target != i && !m_Graph[edge.m_Target].m_Edges.empty())
                m_Graph[edge.m_Target].m_Edges.pop_back();
        }
        m_Graph.m_Nodes.pop_back();
    }
    for (int32* node : {&m_StartNode, &m_TargetNode}) {
        if (*node >= 0 && m_Graph.IsNode(*node))
            Unmark(*node);
        *node = -1;
    }
}

void CPolygonRoutePlanner::ExportFrameShapes(std::vector<CAreaShape>& shapes) const
{
    shapes.clear();
    shapes.reserve(m_FrameOutlines.size());
    for (const COutlinePolygon& outline : m_FrameOutlines) {
        std::vector<CFixedVector2> points;
        for (const POINT& p : outline.m_Points)
            points.push_back(Widen(p));
        shapes.emplace_back(points);
    }
}

int32 CPolygonRoutePlanner::GetMemoryUsage() const
{
    auto outlines = [](const std::vector<COutlinePolygon>& list) {
        size_t bytes = 12 + (list.capacity() - list.size()) * sizeof(COutlinePolygon);
        for (const COutlinePolygon& o : list)
            bytes += 12 + 16 + o.m_Points.capacity() * 8;
        return bytes;
    };
    size_t bytes = 5 * static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) + outlines(m_LandOutlines) +
                   outlines(m_FrameOutlines) + static_cast<size_t>(m_Graph.GetMemoryUsage()) + 12 +
                   m_Route.capacity() * 8 + 12 + m_LandToFrame.capacity() * 4 + 12;
    for (const std::vector<int32>& list : m_FrameToLand)
        bytes += 12 + list.capacity() * 4;
    for (const STrace& trace : m_Traces)
        bytes += 12 + 8 + trace.m_Directions.capacity();
    bytes += 12;
    if (m_pPathfinder)
        bytes += static_cast<size_t>(m_pPathfinder->GetMemoryUsage());
    if (m_pPreProcessor)
        bytes += static_cast<size_t>(m_pPreProcessor->GetMemoryUsage());
    bytes += static_cast<size_t>(m_pEdgeMap->GetMemorySize()) + 156;
    return static_cast<int32>(bytes);
}
