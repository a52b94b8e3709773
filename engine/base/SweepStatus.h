#pragma once
// The outline sides that the ray of the rotational visibility sweep crosses,
// ordered from near to far around the sweep's centre. Each update answers
// whether its side is now the nearest one: the event's corner is then visible
// from the centre. Side tests are exact integer products, each shifted before
// the subtraction, so every participant orders the sides alike.

#include "platform/PlatformTypes.h"

#include <list>

struct CPPSweepPoint
{
    int32 x = 0;
    int32 y = 0;
    bool operator==(const CPPSweepPoint& o) const { return x == o.x && y == o.y; }
};

struct CPPSweepSegment
{
    int32 m_First = -1;
    int32 m_Second = -1;
    CPPSweepPoint m_A;
    CPPSweepPoint m_B;

    bool HasEndpoint(const CPPSweepPoint& p) const { return p == m_A || p == m_B; }
};

// Side of Q against the directed line p1 -> p2: ((Q.x - p1.x)(p2.y - p1.y) >> 12)
// - ((p2.x - p1.x)(Q.y - p1.y) >> 12), products of 32-bit differences in 64 bits.
int64 OrientPoints(const CPPSweepPoint& p1, const CPPSweepPoint& p2, const CPPSweepPoint& q);

class CPPSweepStatus
{
public:
    explicit CPPSweepStatus(const CPPSweepPoint& origin) : m_Origin(origin) {}

    // Whether the event point lies behind the segment as seen from the origin.
    bool IsBefore(const CPPSweepSegment& segment, const CPPSweepPoint& q) const;
    // Inserts in front of the first segment the point is not behind; true when it went in at the front.
    bool Insert(const CPPSweepSegment& segment, const CPPSweepPoint& q);
    // Overwrites the nearest segment the point touches; true when that was the front one.
    bool Replace(const CPPSweepSegment& segment, const CPPSweepPoint& q);
    // Unlinks the nearest segment the point touches; true when that was the front one.
    bool Remove(const CPPSweepSegment& segment, const CPPSweepPoint& q);
    void Clear() { m_List.clear(); }
    bool IsEmpty() const { return m_List.empty(); }
    const std::list<CPPSweepSegment>& GetSegments() const { return m_List; }

private:
    std::list<CPPSweepSegment>::iterator FindTouched(const CPPSweepPoint& q);

    CPPSweepPoint m_Origin;
    std::list<CPPSweepSegment> m_List;
};
