/*
 * Keeps sides in a list and finds where an event point falls among them. Insert walks from the
 * near end using IsBefore, which rests on the sign of OrientPoints, while Replace and Remove look
 * for a shared endpoint instead. Order is tested only on insertion, so the direction from m_A to
 * m_B must be consistent between sides.
 */
#include "engine/base/SweepStatus.h"

namespace
{
// Signed 32-bit difference with wrap-around.
int32 Diff32(int32 a, int32 b) { return static_cast<int32>(static_cast<uint32>(a) - static_cast<uint32>(b)); }
} // namespace

int64 OrientPoints(const CPPSweepPoint& p1, const CPPSweepPoint& p2, const CPPSweepPoint& q)
{
    // Each product is rounded down on its own, so a point very near the line can yield 0 and count
    // as on it. For p1 (0, 0), p2 (4096, 0) and q (0, 4096) the result is 0 - 4096 = -4096.
    const int64 a = ((static_cast<int64>(q.x) - p1.x) * (static_cast<int64>(p2.y) - p1.y)) >> 12;
    const int64 b = ((static_cast<int64>(p2.x) - p1.x) * (static_cast<int64>(q.y) - p1.y)) >> 12;
    return a - b;
}

bool CPPSweepStatus::IsBefore(const CPPSweepSegment& segment, const CPPSweepPoint& q) const
{
    const int64 v = OrientPoints(segment.m_A, segment.m_B, q);
    if (v != 0)
        return v > 0;
    // A side that ends at the point does not count as nearer, so Insert places the new side in
    // front of it.
    if (segment.HasEndpoint(q))
        return false;
    // On the side's line: ordered along the axis where the point lies on the
    // same side of the origin and of the side's far end.
    const int32 ox = m_Origin.x, oy = m_Origin.y;
    const CPPSweepPoint& a = segment.m_A;
    const CPPSweepPoint& b = segment.m_B;
    if ((Diff32(q.x, ox) > 0) == (Diff32(q.x, b.x) > 0) && q.x != ox && q.x != b.x && q.x != a.x)
        return true;
    if ((Diff32(q.y, oy) > 0) == (Diff32(q.y, b.y) > 0) && q.y != oy && q.y != b.y && q.y != a.y)
        return true;
    return false;
}

bool CPPSweepStatus::Insert(const CPPSweepSegment& segment, const CPPSweepPoint& q)
{
    auto it = m_List.begin();
    while (it != m_List.end() && IsBefore(*it, q))
        ++it;
    const bool front = it == m_List.begin();
    m_List.insert(it, segment);
    return front;
}

std::list<CPPSweepSegment>::iterator CPPSweepStatus::FindTouched(const CPPSweepPoint& q)
{
    auto it = m_List.begin();
    while (it != m_List.end() && !it->HasEndpoint(q))
        ++it;
    return it;
}

bool CPPSweepStatus::Replace(const CPPSweepSegment& segment, const CPPSweepPoint& q)
{
    const auto it = FindTouched(q);
    // False also means that no side touches the point.
    if (it == m_List.end())
        return false;
    const bool front = it == m_List.begin();
    *it = segment;
    return front;
}

bool CPPSweepStatus::Remove(const CPPSweepSegment&, const CPPSweepPoint& q)
{
    const auto it = FindTouched(q);
    if (it == m_List.end())
        return false;
    // Must be read before the erase, which invalidates the iterator.
    const bool front = it == m_List.begin();
    m_List.erase(it);
    return front;
}
