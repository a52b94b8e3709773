/*
 * Implements the vector operations that take several steps: unit length, clamping, rotation,
 * projection on a segment and float conversion. Apart from the float conversion they run on the
 * wrapping integer helpers, so the order of shifts and divisions is part of the result, and
 * reordering them can change low bits. Segment distance goes through the closest point, which
 * itself uses Length, Normalize and Dot.
 */
#include "engine/base/FixedVector.h"

#include <cmath>

namespace {

// Integer scale per axis of the float conversions.
constexpr int64 kFloatScaleX = 1;
constexpr int64 kFloatScaleY = 1;
constexpr int64 kFloatScaleZ = 1;

int64 FromFloatComponent(float f, int64 scale)
{
    // The final cast truncates toward zero: 1.0001f scales to about 4096.41 and becomes 4096. NaN
    // and out-of-range values must leave before it, since casting them to int64 is undefined.
    const float scaled = f * 4096.0f;
    if (std::isnan(scaled))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    if (scaled >= 9223372036854775808.0f)
        return kFixedMax / scale;
    if (scaled <= -9223372036854775808.0f)
        return INT64_MIN / scale;
    return static_cast<int64>(scaled) / scale;
}

float ToFloatComponent(int64 c, int64 scale)
{
    return static_cast<float>(FixedWrapMul(c, scale)) * (1.0f / 4096.0f);
}

} // namespace

void CFixedVector2::Normalize()
{
    const int64 length = Length();
    if (length != 0)
        *this /= length;
}

CFixedVector2 CFixedVector2::AddRotated(const CFixedVector2& origin, const CFixedVector2& offset, int64 angle)
{
    return AddRotated(origin, offset, FixedCos(angle), FixedSin(angle));
}

CFixedVector2 CFixedVector2::AddRotated(const CFixedVector2& origin, const CFixedVector2& offset, int64 c, int64 s)
{
    CFixedVector2 r;
    // Positive angles turn x toward z: with c = 0 and s = 4096 the offset (4096, 0) becomes (0,
    // 4096).
    r.m_x = FixedWrapSub(FixedWrapAdd(origin.m_x, FixedMul64(offset.m_x, c)), FixedMul64(offset.m_z, s));
    r.m_z = FixedWrapAdd(FixedWrapAdd(origin.m_z, FixedMul64(offset.m_x, s)), FixedMul64(offset.m_z, c));
    return r;
}

CFixedVector2 CFixedVector2::ClosestPointOnSegment(const CFixedVector2& a, const CFixedVector2& b) const
{
    CFixedVector2 d = Subtract(b, a);
    const int64 length = d.Length();
    if (length == 0)
        return a;
    d.Normalize();
    // d has unit length here, so t is the 20.12 distance from a along the segment and compares
    // directly with the length taken before Normalize.
    const int64 t = Dot(d, Subtract(*this, a));
    if (t < 0)
        return a;
    if (t > length)
        return b;
    return Add(a, Scale(d, t));
}

int64 CFixedVector2::DistanceToSegment(const CFixedVector2& a, const CFixedVector2& b) const
{
    return Subtract(*this, ClosestPointOnSegment(a, b)).Length();
}

void CFixedVector3::FromFloat(const float* xyz)
{
    m_x = FromFloatComponent(xyz[0], kFloatScaleX);
    m_y = FromFloatComponent(xyz[1], kFloatScaleY);
    m_z = FromFloatComponent(xyz[2], kFloatScaleZ);
}

void CFixedVector3::ToFloat(float* xyz) const
{
    xyz[0] = ToFloatComponent(m_x, kFloatScaleX);
    xyz[1] = ToFloatComponent(m_y, kFloatScaleY);
    xyz[2] = ToFloatComponent(m_z, kFloatScaleZ);
}

void CFixedVector3::Normalize()
{
    const int64 length = Length();
    if (length != 0)
        Divide(length);
}

CFixedVector3& CFixedVector3::ClampLength(int64 minimum, int64 maximum)
{
    const int64 length = Length();
    if (length == 0)
        return *this;
    if (length < minimum) {
        m_x = FixedDiv(FixedMul64(m_x, minimum), length);
        m_z = FixedDiv(FixedMul64(m_z, minimum), length);
        m_y = FixedDiv(FixedMul64(m_y, minimum), length);
    } else if (length > maximum) {
        // The full product is divided here, while the lengthening branch drops 12 bits before its
        // division. The two round differently and are not interchangeable.
        m_x = MulDiv64(m_x, maximum, length);
        m_z = MulDiv64(m_z, maximum, length);
        m_y = MulDiv64(m_y, maximum, length);
    }
    return *this;
}
