/*
 * Computes how strongly a soft-edged circle covers a point or a rectangle. SetCircle derives the
 * radii and the inverse band width that the queries read, so it has to run first. GetIntensity
 * turns a distance into a position in the soft band and puts it through the falloff curve.
 * GetIntensityRange sends a whole interval through the same steps, using helpers that keep the
 * smaller bound first.
 */
#include "render/overlays/BorderLineCircle.h"

#include <cmath>

namespace BorderLineRange
{

BORDERLINE_RANGE Square(BORDERLINE_RANGE r)
{
    const float a2 = r.m_Min * r.m_Min;
    const float b2 = r.m_Max * r.m_Max;
    if (!(r.m_Min < 0.0f))
        return {a2, b2};
    if (r.m_Max <= 0.0f)
        return {b2, a2};
    // A range across zero has its smallest square at zero, not at a bound: [-3, 2] gives [0, 9].
    return {0.0f, a2 > b2 ? a2 : b2};
}

BORDERLINE_RANGE Sum(BORDERLINE_RANGE a, BORDERLINE_RANGE b)
{
    return {a.m_Min + b.m_Min, a.m_Max + b.m_Max};
}

BORDERLINE_RANGE Minus(BORDERLINE_RANGE r, float s)
{
    return {r.m_Min - s, r.m_Max - s};
}

BORDERLINE_RANGE Times(BORDERLINE_RANGE r, float s)
{
    const float p = r.m_Min * s;
    const float q = r.m_Max * s;
    // A negative factor reverses the bounds, so they are sorted again.
    return {q > p ? p : q, p > q ? p : q};
}

namespace
{
float Low(float x)
{
    // NaN fails the comparison and becomes 0.
    return x > 0.0f ? x : 0.0f;
}
float High(float x)
{
    return 1.0f > x ? x : 1.0f;
}
float Cubed(float x)
{
    return x * x * x;
}
float Fifth(float x)
{
    const float x2 = x * x;
    return x2 * x2 * x;
}
} // namespace

BORDERLINE_RANGE ClampLow(BORDERLINE_RANGE r)
{
    return {Low(r.m_Min), Low(r.m_Max)};
}

BORDERLINE_RANGE ClampHigh(BORDERLINE_RANGE r)
{
    return {High(r.m_Min), High(r.m_Max)};
}

BORDERLINE_RANGE Cube(BORDERLINE_RANGE r)
{
    return {Cubed(r.m_Min), Cubed(r.m_Max)};
}

BORDERLINE_RANGE Fifth(BORDERLINE_RANGE r)
{
    return {Fifth(r.m_Min), Fifth(r.m_Max)};
}

BORDERLINE_RANGE Negate(BORDERLINE_RANGE r)
{
    return {-r.m_Max, -r.m_Min};
}

BORDERLINE_RANGE SquareRoot(BORDERLINE_RANGE r)
{
    // Both bounds must be non-negative, as the sums of squares from Distance are.
    return {std::sqrt(r.m_Min), std::sqrt(r.m_Max)};
}

BORDERLINE_RANGE Distance(const BORDERLINE_RECT& rect)
{
    const BORDERLINE_RANGE x = Square({rect.m_MinX, rect.m_MaxX});
    const BORDERLINE_RANGE y = Square({rect.m_MinY, rect.m_MaxY});
    return SquareRoot(Sum(x, y));
}

} // namespace BorderLineRange

void CBorderLineCircle::SetCircle(const BORDERLINE_CIRCLE& description)
{
    m_CentreX = description.m_CentreX;
    m_CentreY = description.m_CentreY;
    m_Radius = description.m_Radius;
    // The minimum keeps the band from closing, as its width is divided by below. Radius 10 and
    // falloff 0.2 give radii 8 and 12 and an inverse width of 0.25.
    m_Falloff = description.m_Falloff > 0.01f ? description.m_Falloff : 0.01f;
    m_OuterRadius = (m_Falloff + 1.0f) * m_Radius;
    m_InnerRadius = (1.0f - m_Falloff) * m_Radius;
    m_InverseBandWidth = 1.0f / (m_OuterRadius - m_InnerRadius);
}

BORDERLINE_RECT CBorderLineCircle::GetBoundingRect() const
{
    return {m_CentreX - m_OuterRadius, m_CentreX + m_OuterRadius, m_CentreY - m_OuterRadius,
            m_CentreY + m_OuterRadius};
}

float CBorderLineCircle::FalloffCurve(float t)
{
    t = t > 0.0f ? t : 0.0f;
    t = 1.0f > t ? t : 1.0f;
    // u runs from -1 to 0, so the negated fifth power falls from 1 to 0; t = 0.5 gives about
    // 0.513.
    const float u = t * t * t - 1.0f;
    const float u2 = u * u;
    return -(u2 * u2 * u);
}

float CBorderLineCircle::GetIntensity(const BORDERLINE_POINT& point) const
{
    const float dx = point.x - m_CentreX;
    const float dy = point.y - m_CentreY;
    const float d = std::sqrt(dx * dx + dy * dy);
    return FalloffCurve((d - m_InnerRadius) * m_InverseBandWidth);
}

BORDERLINE_RANGE CBorderLineCircle::GetIntensityRange(const BORDERLINE_RECT& rect) const
{
    using namespace BorderLineRange;
    const BORDERLINE_RECT relative {rect.m_MinX - m_CentreX, rect.m_MaxX - m_CentreX, rect.m_MinY - m_CentreY,
                                    rect.m_MaxY - m_CentreY};
    // With radii 8 and 12, distances 6 to 10 give the band [-0.5, 0.5], clamped to [0, 0.5]. The
    // curve falls with distance, so Negate swaps the bounds and the result is about [0.513, 1].
    BORDERLINE_RANGE band = Times(Minus(Distance(relative), m_InnerRadius), m_InverseBandWidth);
    band = ClampHigh(ClampLow(band));
    return Negate(Fifth(Minus(Cube(band), 1.0f)));
}
