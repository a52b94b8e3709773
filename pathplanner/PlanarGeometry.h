#pragma once
// Exact planar primitives in 20.12 fixed point for ship routes and the
// playable area of a map. Every participant of a lock-step game must get the
// same answers, so everything here is integer arithmetic with defined
// wrap-around; no floating point enters.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CFixedSegment2
{
public:
    CFixedSegment2() = default;
    CFixedSegment2(const CFixedVector2& start, const CFixedVector2& end) : m_Start(start), m_End(end) {}

    CFixedVector2 m_Start;
    CFixedVector2 m_End;
};

// True when the two segments touch or cross. Points are ordered by x, then z;
// two vertical segments on one line meet only when their lower or their upper
// ends coincide.
bool SegmentsIntersect(const CFixedSegment2& s, const CFixedSegment2& t);
// As SegmentsIntersect, and the meeting point.
bool SegmentIntersection(const CFixedSegment2& s, const CFixedSegment2& t, CFixedVector2& at);
// The points (0, 1 or 2, in order along the segment) where the segment meets
// the circle's outline; a segment of zero length gives none.
int32 IntersectCircle(const CFixedSegment2& s, const CFixedVector2& centre, int64 radius, CFixedVector2& first,
                      CFixedVector2& second);

// The playable diamond of a world of width x height tiles: the midpoints of the
// world rectangle's edges, each one tile inwards, in the order left, bottom,
// right, top. The world-corner operations depend on nothing but the size.
void GetWorldCorners(int32 width, int32 height, std::vector<CFixedVector2>& corners);
bool IsInWorldCorners(int32 width, int32 height, const CFixedVector3& position);
// The diamond's outline point nearest to the position, height 0.
void ClosestPointInWorldCorners(int32 width, int32 height, CFixedVector3& out, const CFixedVector3& position);
// The position itself when inside, else ClosestPointInWorldCorners.
void ClampToWorldCorners(int32 width, int32 height, CFixedVector3& out, const CFixedVector3& position);
