#include "pathplanner/PlanarGeometry.h"

#include "engine/base/AreaShape.h"
#include "engine/base/FixedPoint.h"

namespace
{
// The segment order: x first, then z.
bool Greater(const CFixedVector2& a, const CFixedVector2& b)
{
    return a.m_x != b.m_x ? a.m_x > b.m_x : a.m_z > b.m_z;
}

// z of the segment from a to b at x (a.x <= x <= b.x).
int64 ZAt(const CFixedVector2& a, const CFixedVector2& b, int64 x)
{
    if (x == a.m_x)
        return a.m_z;
    return FixedLerp(a.m_z, b.m_z, FixedDiv(FixedWrapSub(x, a.m_x), FixedWrapSub(b.m_x, a.m_x)));
}

int64 Abs(int64 v) { return v < 0 ? FixedWrapSub(0, v) : v; }

// One test for both segment operations; the point is set on a meeting.
bool Intersect(const CFixedSegment2& s, const CFixedSegment2& t, CFixedVector2* at)
{
    CFixedVector2 p0 = s.m_Start, p1 = s.m_End, q0 = t.m_Start, q1 = t.m_End;
    if (Greater(p0, p1))
        std::swap(p0, p1);
    if (Greater(q0, q1))
        std::swap(q0, q1);
    if (p0 == q0) {
        if (at)
            *at = p0;
        return true;
    }
    if (Greater(p0, q0)) {
        std::swap(p0, q0);
        std::swap(p1, q1);
    }
    if (q0.m_x > p1.m_x)
        return false;
    const int64 v = ZAt(p0, p1, q0.m_x);
    if (v == q0.m_z) {
        if (at)
            *at = q0;
        return true;
    }
    int64 e, u, w;
    if (q1.m_x <= p1.m_x) {
        e = q1.m_x;
        w = q1.m_z;
        u = q1.m_x == p1.m_x ? p1.m_z : ZAt(p0, p1, e);
    } else {
        e = p1.m_x;
        u = p1.m_z;
        w = ZAt(q0, q1, e);
    }
    if (u == w) {
        if (at)
            *at = CFixedVector2(e, w);
        return true;
    }
    const bool crosses = (v > q0.m_z && u < w) || (v < q0.m_z && u > w);
    if (crosses && at) {
        const int64 g1 = Abs(FixedWrapSub(v, q0.m_z));
        const int64 g2 = Abs(FixedWrapSub(u, w));
        const int64 sum = FixedWrapAdd(g1, g2);
        if (sum == 0) {
            *at = q0;
        } else {
            const int64 f = FixedDiv(g1, sum);
            *at = CFixedVector2(FixedLerp(q0.m_x, e, f), FixedLerp(q0.m_z, w, f));
        }
    }
    return crosses;
}

CAreaShape WorldShape(int32 width, int32 height)
{
    std::vector<CFixedVector2> corners;
    GetWorldCorners(width, height, corners);
    return CAreaShape(corners);
}
} // namespace

bool SegmentsIntersect(const CFixedSegment2& s, const CFixedSegment2& t) { return Intersect(s, t, nullptr); }

bool SegmentIntersection(const CFixedSegment2& s, const CFixedSegment2& t, CFixedVector2& at)
{
    return Intersect(s, t, &at);
}

int32 IntersectCircle(const CFixedSegment2& s, const CFixedVector2& centre, int64 radius, CFixedVector2& first,
                      CFixedVector2& second)
{
    const CFixedVector2 d = CFixedVector2::Subtract(s.m_End, s.m_Start);
    const CFixedVector2 f = CFixedVector2::Subtract(s.m_Start, centre);
    const int64 a = FixedWrapAdd(FixedWrapMul(d.m_x, d.m_x), FixedWrapMul(d.m_z, d.m_z)) >> 12;
    const int64 b = FixedWrapAdd(FixedMul64(d.m_x, f.m_x), FixedMul64(d.m_z, f.m_z));
    const int64 c = FixedWrapSub(FixedWrapAdd(FixedWrapMul(f.m_x, f.m_x), FixedWrapMul(f.m_z, f.m_z)) >> 12,
                                 FixedMul64(radius, radius));
    const int64 disc = FixedWrapSub(FixedMul64(b, b), FixedMul64(c, a));
    auto usable = [](int64 k) { return k >= 0 && k <= kFixedOne; };
    auto pointAt = [&](int64 k) {
        return CFixedVector2(FixedWrapAdd(s.m_Start.m_x, FixedMul64(k, d.m_x)),
                             FixedWrapAdd(s.m_Start.m_z, FixedMul64(k, d.m_z)));
    };
    if (disc < 0)
        return 0;
    if (disc == 0) {
        const int64 k = FixedWrapSub(0, FixedDiv(b, a));
        if (!usable(k))
            return 0;
        first = pointAt(k);
        return 1;
    }
    const int64 q = FixedSqrt64(disc);
    const int64 k1 = FixedDiv(FixedWrapSub(FixedWrapSub(0, b), q), a);
    const int64 k2 = FixedDiv(FixedWrapSub(q, b), a);
    int32 count = 0;
    for (const int64 k : {k1, k2}) {
        if (!usable(k))
            continue;
        (count == 0 ? first : second) = pointAt(k);
        ++count;
    }
    return count;
}

void GetWorldCorners(int32 width, int32 height, std::vector<CFixedVector2>& corners)
{
    const int64 w = width;
    const int64 h = height;
    corners.assign({CFixedVector2(kFixedOne, (h / 2) * kFixedOne), CFixedVector2((w / 2) * kFixedOne, (h - 1) * kFixedOne),
                    CFixedVector2((w - 1) * kFixedOne, (h / 2) * kFixedOne), CFixedVector2((w / 2) * kFixedOne, kFixedOne)});
}

bool IsInWorldCorners(int32 width, int32 height, const CFixedVector3& position)
{
    return WorldShape(width, height).ContainsPoint(position);
}

void ClosestPointInWorldCorners(int32 width, int32 height, CFixedVector3& out, const CFixedVector3& position)
{
    int64 distance = 0;
    CFixedVector3 closest = position;
    WorldShape(width, height).GetClosestOutlinePoint(position, distance, closest);
    out = closest;
    out.m_y = 0;
}

void ClampToWorldCorners(int32 width, int32 height, CFixedVector3& out, const CFixedVector3& position)
{
    if (IsInWorldCorners(width, height, position))
        out = position;
    else
        ClosestPointInWorldCorners(width, height, out, position);
}
