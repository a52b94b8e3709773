#pragma once
// An area on the ground in 20.12 world coordinates: a polygon of corner points
// or a circle (centre and radius, no points).
//
// Footprints, street areas, build blockers and island frames are tested with
// it in the lock-step simulation, so every test is exact integer arithmetic
// (128-bit intermediates for products of coordinate differences) and gives
// the same answer on every machine. Areas are closed sets: a point on the
// outline lies inside and shapes that only touch overlap. Callers that must
// not let touching neighbours overlap shrink their shapes first (Grow with a
// negative distance). Polygons may be convex or concave; the inside test is
// the even-odd rule. Bounds and the bounding circle are cached and refreshed
// on demand after the points change.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CInOut;

class CAreaShape
{
public:
    CAreaShape() = default;
    // The polygon through the points; fewer than 3 give an empty shape.
    explicit CAreaShape(const std::vector<CFixedVector2>& points) { SetPoints(points); }
    CAreaShape(const CAreaShape&) = default;
    CAreaShape& operator=(const CAreaShape&) = default;
    ~CAreaShape() = default;

    // The polygon through the points in list order; fewer than 3 points
    // leave an empty shape.
    void SetPoints(const std::vector<CFixedVector2>& points);
    void SetPolygon(const std::vector<CFixedVector2>& points) { SetPoints(points); }
    // A circle with no points; a radius of 0 or less is an empty shape.
    void SetCircle(const CFixedVector2& centre, int64 radius);
    // The square of tile (x, z).
    void SetTileSquare(int32 x, int32 z);
    // The points turned by the direction (20.12 degrees), then moved to the position.
    void SetTransformed(const std::vector<CFixedVector2>& points, const CFixedVector2& position, int64 direction);
    void Clear();

    // Recompute the cached values when the points have changed.
    void UpdateBounds();
    void UpdateCentre();
    void UpdateCenter() { UpdateCentre(); }

    bool IsEmpty() const { return m_Points.size() < 3 && m_Radius <= 0; }
    bool IsCircle() const { return m_Points.size() < 3 && m_Radius > 0; }
    bool IsPolygon() const { return m_Points.size() >= 3; }

    // Inside or on the outline.
    bool ContainsPoint(const CFixedVector2& point);
    bool ContainsPoint(const CFixedVector3& position) { return ContainsPoint(CFixedVector2(position.m_x, position.m_z)); }
    // True when the two closed areas share a point: bounds first, then the
    // outlines, then one lying wholly inside the other.
    bool Intersects(CAreaShape& other);

    // Moves every edge outward along its normal by the distance (inward when
    // negative); a circle's radius changes by it (not below 0).
    CAreaShape& Grow(int64 distance);

    // The segment of the given length along the edge nearest in front of the
    // point (smallest non-negative distance along the edge's outward normal),
    // centred on the point's projection onto that edge's line. False for
    // fewer than 3 points or when the point lies behind every edge.
    bool GetEdgeSegmentNear(const CFixedVector2& point, int64 length, CFixedVector2& a, CFixedVector2& b) const;
    // The outline point nearest to the position and its distance; x and z of
    // the out position are set, its height is kept. False for fewer than 3 points.
    bool GetClosestOutlinePoint(const CFixedVector3& position, int64& distance, CFixedVector3& closest) const;

    // Replaces the points by the four corners of the bounds:
    // (min x, min z), (min x, max z), (max x, max z), (max x, min z).
    void MakeBoundingRectangle();

    const std::vector<CFixedVector2>& GetPoints() const { return m_Points; }
    // Refreshed bounds.
    int64 GetMinX() { UpdateBounds(); return m_MinX; }
    int64 GetMinZ() { UpdateBounds(); return m_MinZ; }
    int64 GetMaxX() { UpdateBounds(); return m_MaxX; }
    int64 GetMaxZ() { UpdateBounds(); return m_MaxZ; }
    // Refreshed bounding circle (for a circle shape its own centre and radius).
    const CFixedVector2& GetCentre() { UpdateCentre(); return m_Centre; }
    int64 GetRadius() { UpdateCentre(); return m_Radius; }
    // Bytes held by the shape and its point list.
    int32 GetMemoryUsage() const;

    // The stored form: "Polygon" (the points) for a polygon, else "Circle"
    // ("Center", "Radius"). Reading takes whichever is present; a point list
    // of 3 or more makes a polygon. False when reading finds neither.
    bool Serialize(CInOut& ar);

private:
    void MarkStale()
    {
        m_BoundsStale = true;
        m_CentreStale = true;
    }
    bool PolygonContains(const CFixedVector2& point) const;
    bool IsBoundsBox() const;

    std::vector<CFixedVector2> m_Points;
    int64 m_MinX = 0;
    int64 m_MinZ = 0;
    int64 m_MaxX = 0;
    int64 m_MaxZ = 0;
    CFixedVector2 m_Centre;
    int64 m_Radius = 0;
    bool m_BoundsStale = false;
    bool m_CentreStale = false;
    // Derived with the bounds: a polygon that is its bounding box (four
    // axis-parallel edges through all four corners) contains exactly the
    // points of its bounds, so the containment test needs no edge walk.
    bool m_IsBoundsBox = false;
};

// The refreshed bounds as the lower and upper corner.
void GetShapeBounds(CAreaShape& shape, CFixedVector2& lower, CFixedVector2& upper);
// Tiles (min x >> 12, min z >> 12) to (max x >> 12, max z >> 12), both ends
// inclusive, as left, top, right, bottom.
RECT GetShapeTileBounds(CAreaShape& shape);
// Every point becomes (x cos - z sin, x sin + z cos) plus the position.
void RotateAndMovePoints(std::vector<CFixedVector2>& points, const CFixedVector2& position, int64 angle);
