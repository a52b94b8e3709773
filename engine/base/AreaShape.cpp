/*
 * Represents an area as either a polygon or a circle in 20.12 coordinates and answers containment,
 * overlap and outline queries on it. Changes only mark the cached bounds and centre as stale;
 * UpdateBounds and UpdateCentre rebuild them on demand, so even a query such as ContainsPoint may
 * write to the shape. The radius has two roles: it defines a circle, but for a polygon it is
 * derived along with the centre. Overlap tests reject by bounds first and then decide by 128-bit
 * products without division or roots.
 */
#include "engine/base/AreaShape.h"

#include "engine/base/InOut.h"

namespace {

using int128 = __int128;

// The sign tells on which side of the line a-b the point c lies: positive is left, with x right
// and z up, and 0 is on the line. For a (0,0), b (4,0) and c (0,3) the result is 12. Each operand
// is widened before the subtraction, since the 64-bit difference could already overflow.
int128 Cross(const CFixedVector2& a, const CFixedVector2& b, const CFixedVector2& c)
{
    // (b - a) x (c - a)
    const int128 ux = static_cast<int128>(b.m_x) - a.m_x;
    const int128 uz = static_cast<int128>(b.m_z) - a.m_z;
    const int128 vx = static_cast<int128>(c.m_x) - a.m_x;
    const int128 vz = static_cast<int128>(c.m_z) - a.m_z;
    return ux * vz - uz * vx;
}

// Reduces a cross product to -1, 0 or 1, so that SegmentsMeet can multiply two of them without
// overflow.
int Sign(int128 v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int128 SquaredDistance(const CFixedVector2& a, const CFixedVector2& b)
{
    const int128 dx = static_cast<int128>(a.m_x) - b.m_x;
    const int128 dz = static_cast<int128>(a.m_z) - b.m_z;
    return dx * dx + dz * dz;
}

// c lies in the bounding box of a-b (used once c is known to be on the line).
bool WithinBox(const CFixedVector2& a, const CFixedVector2& b, const CFixedVector2& c)
{
    const int64 loX = a.m_x < b.m_x ? a.m_x : b.m_x;
    const int64 hiX = a.m_x < b.m_x ? b.m_x : a.m_x;
    const int64 loZ = a.m_z < b.m_z ? a.m_z : b.m_z;
    const int64 hiZ = a.m_z < b.m_z ? b.m_z : a.m_z;
    return c.m_x >= loX && c.m_x <= hiX && c.m_z >= loZ && c.m_z <= hiZ;
}

// A zero cross product only puts p on the endless line through a and b; the box limits it to the
// part between them. When a equals b the product is 0 for every p, and the box then admits just
// that one point.
bool OnSegment(const CFixedVector2& a, const CFixedVector2& b, const CFixedVector2& p)
{
    return Cross(a, b, p) == 0 && WithinBox(a, b, p);
}

// Closed segments: touching ends and collinear overlaps count.
bool SegmentsMeet(const CFixedVector2& p1, const CFixedVector2& p2, const CFixedVector2& q1, const CFixedVector2& q2)
{
    const int d1 = Sign(Cross(q1, q2, p1));
    const int d2 = Sign(Cross(q1, q2, p2));
    const int d3 = Sign(Cross(p1, p2, q1));
    const int d4 = Sign(Cross(p1, p2, q2));
    // A proper crossing: the ends of each segment lie strictly on opposite sides of the other.
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    // A zero means that an end lies on the other segment's line, and the box decides whether it
    // lies on the segment itself. This catches the contacts that the strict test above misses.
    return (d1 == 0 && WithinBox(q1, q2, p1)) || (d2 == 0 && WithinBox(q1, q2, p2)) ||
           (d3 == 0 && WithinBox(p1, p2, q1)) || (d4 == 0 && WithinBox(p1, p2, q2));
}

// The segment a-b comes within the radius of c.
bool SegmentWithin(const CFixedVector2& a, const CFixedVector2& b, const CFixedVector2& c, int64 radius)
{
    const int128 r2 = static_cast<int128>(radius) * radius;
    const int128 dx = static_cast<int128>(b.m_x) - a.m_x;
    const int128 dz = static_cast<int128>(b.m_z) - a.m_z;
    const int128 fx = static_cast<int128>(c.m_x) - a.m_x;
    const int128 fz = static_cast<int128>(c.m_z) - a.m_z;
    const int128 len2 = dx * dx + dz * dz;
    // t is the projection of c onto the edge, scaled by len2. The nearest point of the segment is
    // therefore a for t <= 0, b for t >= len2 and an inner point in between. Leaving out the
    // division keeps the test exact.
    const int128 t = fx * dx + fz * dz;
    if (len2 == 0 || t <= 0)
        return fx * fx + fz * fz <= r2;
    if (t >= len2)
        return SquaredDistance(b, c) <= r2;
    // The distance to the line is |cross| / sqrt(len2); squaring and multiplying out avoids the
    // root. For a (0,0), b (10,0), c (5,3) and radius 3, cross is 30 and 900 <= 9 * 100 holds, so
    // touching counts.
    const int128 cross = dx * fz - dz * fx;
    return cross * cross <= r2 * len2;
}

// Twice the signed area; positive for counter-clockwise corners (x right, z up).
int128 SignedArea2(const std::vector<CFixedVector2>& points)
{
    int128 sum = 0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const CFixedVector2& a = points[i];
        // The modulo closes the ring from the last corner to the first. The square (0,0), (1,0),
        // (1,1), (0,1) sums to 2, and the reverse order to -2.
        const CFixedVector2& b = points[(i + 1) % n];
        sum += static_cast<int128>(a.m_x) * b.m_z - static_cast<int128>(b.m_x) * a.m_z;
    }
    return sum;
}

// Unit (4096) outward normal of the edge a-b for the given winding.
CFixedVector2 OutwardNormal(const CFixedVector2& a, const CFixedVector2& b, bool counterClockwise)
{
    const CFixedVector2 e = CFixedVector2::Subtract(b, a);
    // For counter-clockwise corners the inside is on the left, so the edge is turned a quarter to
    // the right: a bottom edge (1,0) gives (0,-1), which points down and out.
    CFixedVector2 n = counterClockwise ? CFixedVector2(e.m_z, FixedWrapSub(0, e.m_x))
                                       : CFixedVector2(FixedWrapSub(0, e.m_z), e.m_x);
    n.Normalize();
    return n;
}

bool BoundsOverlap(int64 aMinX, int64 aMinZ, int64 aMaxX, int64 aMaxZ, int64 bMinX, int64 bMinZ, int64 bMaxX,
                   int64 bMaxZ)
{
    return aMinX <= bMaxX && bMinX <= aMaxX && aMinZ <= bMaxZ && bMinZ <= aMaxZ;
}

} // namespace

void CAreaShape::SetPoints(const std::vector<CFixedVector2>& points)
{
    // Fewer than three points enclose no area, so they leave the shape without any points.
    if (points.size() < 3)
        m_Points.clear();
    else
        m_Points = points;
    m_Radius = 0;
    m_Centre = CFixedVector2();
    MarkStale();
}

void CAreaShape::SetCircle(const CFixedVector2& centre, int64 radius)
{
    m_Points.clear();
    m_Centre = centre;
    m_Radius = radius > 0 ? radius : 0;
    // The centre is given, not derived, so only the bounds have to be rebuilt.
    m_CentreStale = false;
    m_BoundsStale = true;
}

void CAreaShape::SetTileSquare(int32 x, int32 z)
{
    // Tile (2, 3) covers x from 8192 to 12288 and z from 12288 to 16384. The index is widened
    // before the multiplication, which could overflow 32 bits. The corners run counter-clockwise.
    const int64 x0 = static_cast<int64>(x) * kFixedOne;
    const int64 z0 = static_cast<int64>(z) * kFixedOne;
    SetPoints({CFixedVector2(x0, z0), CFixedVector2(x0 + kFixedOne, z0), CFixedVector2(x0 + kFixedOne, z0 + kFixedOne),
               CFixedVector2(x0, z0 + kFixedOne)});
}

void CAreaShape::SetTransformed(const std::vector<CFixedVector2>& points, const CFixedVector2& position,
                                int64 direction)
{
    // Turned in place (also when the points are this shape's own), without a
    // copy of the list.
    if (&points != &m_Points)
        m_Points.assign(points.begin(), points.end());
    if (m_Points.size() < 3)
        m_Points.clear();
    else
        RotateAndMovePoints(m_Points, position, direction);
    m_Radius = 0;
    m_Centre = CFixedVector2();
    MarkStale();
}

void CAreaShape::Clear()
{
    m_Points.clear();
    m_Centre = CFixedVector2();
    m_Radius = 0;
    MarkStale();
}

void CAreaShape::UpdateBounds()
{
    if (!m_BoundsStale)
        return;
    m_BoundsStale = false;
    if (IsPolygon()) {
        // Starting from a real corner rather than from 0 keeps the box from being stretched to the
        // origin.
        m_MinX = m_MaxX = m_Points[0].m_x;
        m_MinZ = m_MaxZ = m_Points[0].m_z;
        for (const CFixedVector2& p : m_Points) {
            m_MinX = p.m_x < m_MinX ? p.m_x : m_MinX;
            m_MaxX = p.m_x > m_MaxX ? p.m_x : m_MaxX;
            m_MinZ = p.m_z < m_MinZ ? p.m_z : m_MinZ;
            m_MaxZ = p.m_z > m_MaxZ ? p.m_z : m_MaxZ;
        }
        // Has to follow the loop, because IsBoundsBox compares the corners with the new limits.
        m_IsBoundsBox = IsBoundsBox();
    } else if (IsCircle()) {
        m_MinX = FixedWrapSub(m_Centre.m_x, m_Radius);
        m_MaxX = FixedWrapAdd(m_Centre.m_x, m_Radius);
        m_MinZ = FixedWrapSub(m_Centre.m_z, m_Radius);
        m_MaxZ = FixedWrapAdd(m_Centre.m_z, m_Radius);
    } else {
        m_MinX = m_MinZ = m_MaxX = m_MaxZ = 0;
    }
}

void CAreaShape::UpdateCentre()
{
    if (!m_CentreStale)
        return;
    m_CentreStale = false;
    // The centre and radius of a circle are its definition and must not be recomputed.
    if (!IsPolygon())
        return;
    UpdateBounds();
    // The centre is the middle of the bounds, not the centroid: corners (0,0), (4,0) and (0,2)
    // give (2,1). The radius then becomes the distance from there to the farthest corner.
    m_Centre = CFixedVector2(FixedWrapAdd(m_MinX, m_MaxX) >> 1, FixedWrapAdd(m_MinZ, m_MaxZ) >> 1);
    m_Radius = 0;
    for (const CFixedVector2& p : m_Points) {
        const int64 d = CFixedVector2::Distance(p, m_Centre);
        m_Radius = d > m_Radius ? d : m_Radius;
    }
}

// Follows a ray from the point towards larger x and flips the answer at each edge it crosses, so
// an odd count means inside. This holds for concave outlines and for either winding. A point on
// the outline counts as inside and returns early.
bool CAreaShape::PolygonContains(const CFixedVector2& point) const
{
    const size_t n = m_Points.size();
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
        const CFixedVector2& a = m_Points[i];
        const CFixedVector2& b = m_Points[(i + 1) % n];
        if (OnSegment(a, b, point))
            return true;
        // Half-open in z so that a vertex on the ray is counted once.
        if (a.m_z <= point.m_z && b.m_z > point.m_z) {
            // On a rising edge the point must lie to the left for the ray to hit it; on a falling
            // edge the sign is reversed.
            if (Cross(a, b, point) > 0)
                inside = !inside;
        } else if (b.m_z <= point.m_z && a.m_z > point.m_z) {
            if (Cross(a, b, point) < 0)
                inside = !inside;
        }
    }
    return inside;
}

bool CAreaShape::ContainsPoint(const CFixedVector2& point)
{
    if (IsEmpty())
        return false;
    UpdateBounds();
    if (point.m_x < m_MinX || point.m_x > m_MaxX || point.m_z < m_MinZ || point.m_z > m_MaxZ)
        return false;
    // The circle has to be handled before m_IsBoundsBox is read, since UpdateBounds refreshes that
    // flag only for polygons.
    if (IsCircle())
        return SquaredDistance(point, m_Centre) <= static_cast<int128>(m_Radius) * m_Radius;
    // If the polygon fills its bounds exactly, the check above has already settled the answer.
    return m_IsBoundsBox || PolygonContains(point);
}

bool CAreaShape::IsBoundsBox() const
{
    if (m_Points.size() != 4)
        return false;
    // Every corner of the bounds among the points (so no corner is cut
    // off), every edge along an axis (so no edge crosses the box).
    unsigned corners = 0;
    for (size_t i = 0; i < 4; ++i) {
        const CFixedVector2& a = m_Points[i];
        const CFixedVector2& b = m_Points[(i + 1) % 4];
        if (a.m_x != b.m_x && a.m_z != b.m_z)
            return false;
        if ((a.m_x != m_MinX && a.m_x != m_MaxX) || (a.m_z != m_MinZ && a.m_z != m_MaxZ))
            return false;
        // Sets bit 0 for the corner at both minima, bit 1 for maximum x only, bit 2 for maximum z
        // only and bit 3 for both maxima. All four give 0xF; a corner listed twice leaves a gap.
        corners |= 1u << ((a.m_x == m_MaxX ? 1 : 0) + (a.m_z == m_MaxZ ? 2 : 0));
    }
    // A box of no width or depth is a segment that the edges run along.
    return corners == 0xF || m_MinX == m_MaxX || m_MinZ == m_MaxZ;
}

bool CAreaShape::Intersects(CAreaShape& other)
{
    if (IsEmpty() || other.IsEmpty())
        return false;
    UpdateBounds();
    other.UpdateBounds();
    if (!BoundsOverlap(m_MinX, m_MinZ, m_MaxX, m_MaxZ, other.m_MinX, other.m_MinZ, other.m_MaxX, other.m_MaxZ))
        return false;

    if (IsCircle() && other.IsCircle()) {
        // Touching counts: radii 2 and 3 with centres 5 apart meet, as 25 <= 25.
        const int128 r = static_cast<int128>(m_Radius) + other.m_Radius;
        return SquaredDistance(m_Centre, other.m_Centre) <= r * r;
    }
    if (IsCircle() || other.IsCircle()) {
        CAreaShape& circle = IsCircle() ? *this : other;
        CAreaShape& polygon = IsCircle() ? other : *this;
        const size_t n = polygon.m_Points.size();
        for (size_t i = 0; i < n; ++i) {
            if (SegmentWithin(polygon.m_Points[i], polygon.m_Points[(i + 1) % n], circle.m_Centre, circle.m_Radius))
                return true;
        }
        // No edge comes within the radius, so the circle lies wholly inside or wholly outside, and
        // its centre tells which. A polygon inside the circle was already found by the loop.
        return polygon.PolygonContains(circle.m_Centre);
    }

    const size_t n = m_Points.size();
    const size_t m = other.m_Points.size();
    for (size_t i = 0; i < n; ++i) {
        const CFixedVector2& a = m_Points[i];
        const CFixedVector2& b = m_Points[(i + 1) % n];
        for (size_t j = 0; j < m; ++j) {
            if (SegmentsMeet(a, b, other.m_Points[j], other.m_Points[(j + 1) % m]))
                return true;
        }
    }
    // No outlines meet: either one lies wholly inside the other or they are apart.
    return other.PolygonContains(m_Points[0]) || PolygonContains(other.m_Points[0]);
}

// Moves the outline outwards by distance, or inwards when it is negative, and returns the shape
// itself for chaining. A circle changes only its radius, held at 0 or more, so its centre stays
// valid; a shape that is neither circle nor polygon is left alone.
CAreaShape& CAreaShape::Grow(int64 distance)
{
    if (IsCircle()) {
        m_Radius = FixedWrapAdd(m_Radius, distance);
        if (m_Radius < 0)
            m_Radius = 0;
        m_BoundsStale = true;
        return *this;
    }
    if (!IsPolygon())
        return *this;
    // The winding decides which side is outside, so corners in either order grow outwards. A zero
    // area is treated as counter-clockwise.
    const bool ccw = SignedArea2(m_Points) >= 0;
    const size_t n = m_Points.size();
    // Every normal comes from the points as they were; then each corner
    // moves by its own two normals only, so the points change in place. A
    // footprint's few normals stay on the stack.
    constexpr size_t kOnStack = 16;
    CFixedVector2 stackNormals[kOnStack];
    std::vector<CFixedVector2> heapNormals(n > kOnStack ? n : 0);
    CFixedVector2* normals = n > kOnStack ? heapNormals.data() : stackNormals;
    for (size_t i = 0; i < n; ++i)
        normals[i] = OutwardNormal(m_Points[i], m_Points[(i + 1) % n], ccw);
    for (size_t i = 0; i < n; ++i) {
        // The corner where the two moved edge lines meet: p + d (n1 + n2) / (1 + n1.n2).
        const CFixedVector2& n1 = normals[(i + n - 1) % n];
        const CFixedVector2& n2 = normals[i];
        // At a right angle the dot product is 0 and k is 1: the corner (0,0) with normals (-1,0)
        // and (0,-1) and distance 2 moves to (-2,-2). On a straight run k is 2 and the sum is
        // twice the normal, so the point moves by exactly distance. Sharper corners have a smaller
        // k and move farther.
        const int64 k = FixedWrapAdd(kFixedOne, CFixedVector2::Dot(n1, n2));
        CFixedVector2 offset;
        if (k <= 0) {
            // The edges fold back on each other: move along one normal only.
            offset = CFixedVector2::Scale(n2, distance);
        } else {
            const CFixedVector2 sum = CFixedVector2::Add(n1, n2);
            offset = CFixedVector2(MulDiv64(sum.m_x, distance, k), MulDiv64(sum.m_z, distance, k));
        }
        m_Points[i] = CFixedVector2::Add(m_Points[i], offset);
    }
    MarkStale();
    return *this;
}

// Picks the edge line nearest to a point on its outer side and returns a piece of that line,
// centred on the point's projection. The piece is not clipped to the edge. When the result is
// false, a and b are not written.
bool CAreaShape::GetEdgeSegmentNear(const CFixedVector2& point, int64 length, CFixedVector2& a,
                                    CFixedVector2& b) const
{
    if (!IsPolygon())
        return false;
    const bool ccw = SignedArea2(m_Points) >= 0;
    const size_t n = m_Points.size();
    bool found = false;
    int64 best = 0;
    size_t bestEdge = 0;
    CFixedVector2 bestNormal;
    for (size_t i = 0; i < n; ++i) {
        const CFixedVector2 normal = OutwardNormal(m_Points[i], m_Points[(i + 1) % n], ccw);
        // A zero normal gives no side to measure from, so such an edge cannot be chosen.
        if (normal == CFixedVector2())
            continue;
        // Signed distance from the edge's line, positive outside. Edges with the point behind them
        // are passed over, so a point well inside a convex polygon finds none.
        const int64 d = CFixedVector2::Dot(CFixedVector2::Subtract(point, m_Points[i]), normal);
        if (d >= 0 && (!found || d < best)) {
            found = true;
            best = d;
            bestEdge = i;
            bestNormal = normal;
        }
    }
    if (!found)
        return false;
    // For a square from 0 to 10, the point (5,13) and length 4, the top edge wins with distance 3
    // and the projection is (5,10). That edge runs towards smaller x when counter-clockwise, so a
    // is (7,10) and b is (3,10).
    const CFixedVector2 projection = CFixedVector2::Subtract(point, CFixedVector2::Scale(bestNormal, best));
    CFixedVector2 dir = CFixedVector2::Subtract(m_Points[(bestEdge + 1) % n], m_Points[bestEdge]);
    dir.Normalize();
    const CFixedVector2 half = CFixedVector2::Scale(dir, length / 2);
    a = CFixedVector2::Subtract(projection, half);
    b = CFixedVector2::Add(projection, half);
    return true;
}

// Works in the x/z plane only: the height of position is ignored and closest.m_y keeps the
// caller's value. The distance carries no sign, so it does not tell inside from outside.
bool CAreaShape::GetClosestOutlinePoint(const CFixedVector3& position, int64& distance, CFixedVector3& closest) const
{
    if (!IsPolygon())
        return false;
    const CFixedVector2 p(position.m_x, position.m_z);
    const size_t n = m_Points.size();
    bool first = true;
    CFixedVector2 bestPoint;
    int128 best = 0;
    for (size_t i = 0; i < n; ++i) {
        const CFixedVector2 q = p.ClosestPointOnSegment(m_Points[i], m_Points[(i + 1) % n]);
        const int128 d = SquaredDistance(p, q);
        // Comparing squares leaves a single distance call at the end; on a tie the earlier edge
        // stays.
        if (first || d < best) {
            first = false;
            best = d;
            bestPoint = q;
        }
    }
    closest.m_x = bestPoint.m_x;
    closest.m_z = bestPoint.m_z;
    distance = CFixedVector2::Distance(p, bestPoint);
    return true;
}

void CAreaShape::MakeBoundingRectangle()
{
    if (IsEmpty())
        return;
    UpdateBounds();
    // The rectangle has the same bounds as the old shape, so they remain valid and only the centre
    // goes stale. A circle turns into a polygon here, which is why its radius is cleared.
    m_Points = {CFixedVector2(m_MinX, m_MinZ), CFixedVector2(m_MinX, m_MaxZ), CFixedVector2(m_MaxX, m_MaxZ),
                CFixedVector2(m_MaxX, m_MinZ)};
    m_Radius = 0;
    m_CentreStale = true;
    m_IsBoundsBox = true;
}

int32 CAreaShape::GetMemoryUsage() const
{
    // Uses the capacity, not the size, so memory reserved by an earlier, larger outline is counted
    // too.
    return static_cast<int32>(sizeof(CAreaShape) + m_Points.capacity() * sizeof(CFixedVector2));
}

bool CAreaShape::Serialize(CInOut& ar)
{
    if (!ar.IsReading()) {
        // Whatever is not a polygon is written as a circle, so even an empty shape leaves an
        // element to read back.
        if (IsPolygon())
            return ar.SerializeObjectMember("Polygon", m_Points);
        CFixedVector2 centre = m_Centre;
        int64 radius = m_Radius;
        ar.BeginElement("Circle");
        ar.SerializeVector2Member("Center", centre);
        ar.SerializeInt64("Radius", radius);
        ar.EndElement("Circle");
        return true;
    }
    bool found = false;
    bool circle = false;
    CFixedVector2 centre;
    int64 radius = 0;
    if (ar.HasElement("Circle") && ar.BeginElement("Circle")) {
        ar.SerializeVector2Member("Center", centre, CInOut::OPTIONAL);
        ar.SerializeInt64("Radius", radius, CInOut::OPTIONAL);
        ar.EndElement("Circle");
        found = circle = true;
    }
    std::vector<CFixedVector2> points;
    if (ar.HasElement("Polygon")) {
        ar.SerializeObjectMember("Polygon", points, CInOut::OPTIONAL);
        found = true;
    }
    // A usable polygon wins over a circle when both are present, and one with fewer than three
    // points falls back to the circle or else empties the shape. With neither element the shape
    // stays as it was and the result is false.
    if (points.size() >= 3)
        SetPoints(points);
    else if (circle)
        SetCircle(centre, radius);
    else if (found)
        Clear();
    return found;
}

void GetShapeBounds(CAreaShape& shape, CFixedVector2& lower, CFixedVector2& upper)
{
    lower = CFixedVector2(shape.GetMinX(), shape.GetMinZ());
    upper = CFixedVector2(shape.GetMaxX(), shape.GetMaxZ());
}

RECT GetShapeTileBounds(CAreaShape& shape)
{
    RECT r;
    // The shift rounds down for negative coordinates as well, so -1 falls in tile -1, not 0. Right
    // and bottom hold the tile of the maximum itself: the square of tile (2, 3) gives 2, 3, 3, 4.
    r.left = static_cast<LONG>(shape.GetMinX() >> 12);
    r.top = static_cast<LONG>(shape.GetMinZ() >> 12);
    r.right = static_cast<LONG>(shape.GetMaxX() >> 12);
    r.bottom = static_cast<LONG>(shape.GetMaxZ() >> 12);
    return r;
}

void RotateAndMovePoints(std::vector<CFixedVector2>& points, const CFixedVector2& position, int64 angle)
{
    // Sine and cosine are the same for the whole list, so they are computed once. The points are
    // overwritten in place, which SetTransformed relies on.
    const int64 c = FixedCos(angle);
    const int64 s = FixedSin(angle);
    for (CFixedVector2& p : points)
        p = CFixedVector2::AddRotated(position, p, c, s);
}
