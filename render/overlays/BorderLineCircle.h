#pragma once
// The circle shape of a border line: a soft-edged disc whose intensity is 1
// inside its inner radius and falls to 0 at its outer radius. The border
// line builder asks every shape for its bounds, the intensity at a point and
// the exact range of intensities over a rectangle (by interval arithmetic).
// 32-bit floats only, no allocation; every comparison below settles ties
// and NaN as written.

#include "platform/PlatformTypes.h"

// Both x bounds first, then both y bounds.
struct BORDERLINE_RECT
{
    float m_MinX;
    float m_MaxX;
    float m_MinY;
    float m_MaxY;
};

struct BORDERLINE_RANGE
{
    float m_Min;
    float m_Max;
};

struct BORDERLINE_POINT
{
    float x;
    float y;
};

struct BORDERLINE_CIRCLE
{
    float m_CentreX;
    float m_CentreY;
    float m_Radius;
    // Half the soft edge's width as a fraction of the radius.
    float m_Falloff;
};
static_assert(sizeof(BORDERLINE_CIRCLE) == 16, "border line circle record layout");

// What the border line builder calls every shape through.
class CBorderLineShape
{
public:
    virtual uint32 GetShapeKind() const = 0;
    virtual BORDERLINE_RECT GetBoundingRect() const = 0;
    // In [0, 1].
    virtual float GetIntensity(const BORDERLINE_POINT& point) const = 0;
    virtual BORDERLINE_RANGE GetIntensityRange(const BORDERLINE_RECT& rect) const = 0;

protected:
    CBorderLineShape() = default;
    CBorderLineShape(const CBorderLineShape&) = default;
    CBorderLineShape& operator=(const CBorderLineShape&) = default;
    ~CBorderLineShape() = default;
};

class CBorderLineCircle final : public CBorderLineShape, public BORDERLINE_CIRCLE
{
public:
    // Only the shape's table: the fields mean nothing until SetCircle.
    CBorderLineCircle() {}
    CBorderLineCircle(const CBorderLineCircle&) = default;
    CBorderLineCircle& operator=(const CBorderLineCircle&) = default;

    // The falloff is kept at least 0.01 (0, negative and NaN included).
    void SetCircle(const BORDERLINE_CIRCLE& description);

    uint32 GetShapeKind() const override { return 0; }
    BORDERLINE_RECT GetBoundingRect() const override;
    float GetIntensity(const BORDERLINE_POINT& point) const override;
    // The values at the rectangle's farthest and nearest points, edges included.
    BORDERLINE_RANGE GetIntensityRange(const BORDERLINE_RECT& rect) const override;

    // (1 - t^3)^5 for t clamped into [0, 1].
    static float FalloffCurve(float t);

    float m_InnerRadius;
    float m_OuterRadius;
    float m_InverseBandWidth;
};

// The range operations of the rectangle query, for callers that add the
// ranges of several shapes.
namespace BorderLineRange
{
BORDERLINE_RANGE Square(BORDERLINE_RANGE r);
BORDERLINE_RANGE Sum(BORDERLINE_RANGE a, BORDERLINE_RANGE b);
BORDERLINE_RANGE Minus(BORDERLINE_RANGE r, float s);
BORDERLINE_RANGE Times(BORDERLINE_RANGE r, float s);
BORDERLINE_RANGE ClampLow(BORDERLINE_RANGE r);
BORDERLINE_RANGE ClampHigh(BORDERLINE_RANGE r);
BORDERLINE_RANGE Cube(BORDERLINE_RANGE r);
BORDERLINE_RANGE Fifth(BORDERLINE_RANGE r);
BORDERLINE_RANGE Negate(BORDERLINE_RANGE r);
BORDERLINE_RANGE SquareRoot(BORDERLINE_RANGE r);
// The distance range from the origin of a rectangle.
BORDERLINE_RANGE Distance(const BORDERLINE_RECT& rect);
} // namespace BorderLineRange
