#pragma once
// Ground-plane and 3D vectors of 64-bit 20.12 numbers for the simulation.
//
// They carry every position and direction of the lock-step world, so all
// arithmetic is integer (products are the low 64 bits of the product, shifted
// right arithmetically by 12; sums wrap) and lengths and angles come from the
// table-driven fixed-point functions. A 3D vector is stored x, z, y so that its
// first 16 bytes are the ground position as a 2D vector; savegames store the
// 24 bytes in that order.

#include "engine/base/FixedPoint.h"

#include <type_traits>

class CFixedVector2
{
public:
    int64 m_x = 0;
    int64 m_z = 0;

    constexpr CFixedVector2() = default;
    constexpr CFixedVector2(int64 x, int64 z) : m_x(x), m_z(z) {}

    CFixedVector2& operator+=(const CFixedVector2& v)
    {
        m_x = FixedWrapAdd(m_x, v.m_x);
        m_z = FixedWrapAdd(m_z, v.m_z);
        return *this;
    }
    CFixedVector2& operator-=(const CFixedVector2& v)
    {
        m_x = FixedWrapSub(m_x, v.m_x);
        m_z = FixedWrapSub(m_z, v.m_z);
        return *this;
    }
    // Multiplies by a 20.12 scalar.
    CFixedVector2& operator*=(int64 s)
    {
        m_x = FixedMul64(m_x, s);
        m_z = FixedMul64(m_z, s);
        return *this;
    }
    // Divides by a 20.12 scalar; by 0 both components become kFixedMax.
    CFixedVector2& operator/=(int64 s)
    {
        m_x = FixedDiv(m_x, s);
        m_z = FixedDiv(m_z, s);
        return *this;
    }

    bool operator==(const CFixedVector2& v) const { return m_x == v.m_x && m_z == v.m_z; }
    bool operator!=(const CFixedVector2& v) const { return !(*this == v); }
    // Order by the sum x + z only: different vectors of equal sum are neither
    // less nor greater.
    bool operator<(const CFixedVector2& v) const { return LessBySum(*this, v); }
    bool operator>(const CFixedVector2& v) const { return GreaterBySum(*this, v); }

    static bool LessBySum(const CFixedVector2& a, const CFixedVector2& b)
    {
        return FixedWrapAdd(a.m_x, a.m_z) < FixedWrapAdd(b.m_x, b.m_z);
    }
    static bool GreaterBySum(const CFixedVector2& a, const CFixedVector2& b)
    {
        return FixedWrapAdd(a.m_x, a.m_z) > FixedWrapAdd(b.m_x, b.m_z);
    }

    static CFixedVector2 Add(const CFixedVector2& a, const CFixedVector2& b)
    {
        CFixedVector2 r = a;
        return r += b;
    }
    static CFixedVector2 Subtract(const CFixedVector2& a, const CFixedVector2& b)
    {
        CFixedVector2 r = a;
        return r -= b;
    }
    // Each product is shifted on its own before the sum.
    static int64 Dot(const CFixedVector2& a, const CFixedVector2& b)
    {
        return FixedWrapAdd(FixedMul64(a.m_x, b.m_x), FixedMul64(a.m_z, b.m_z));
    }
    static CFixedVector2 Scale(const CFixedVector2& v, int64 s)
    {
        CFixedVector2 r = v;
        return r *= s;
    }
    static CFixedVector2 ScaleLeft(int64 s, const CFixedVector2& v) { return Scale(v, s); }
    static CFixedVector2 Divide(const CFixedVector2& v, int64 s)
    {
        CFixedVector2 r = v;
        return r /= s;
    }

    // (x * x + z * z) >> 12, the products summed before the shift.
    int64 LengthSquared() const
    {
        return FixedWrapAdd(FixedWrapMul(m_x, m_x), FixedWrapMul(m_z, m_z)) >> 12;
    }
    int64 Length() const { return FixedSqrt64(LengthSquared()); }
    // Divides by the length; a vector of length 0 stays as it is.
    void Normalize();

    // (cos a, sin a) for an angle a in 20.12 degrees.
    void SetFromAngle(int64 angle)
    {
        m_x = FixedCos(angle);
        m_z = FixedSin(angle);
    }
    // Direction of the vector in 20.12 degrees.
    int64 Angle() const { return FixedAtan2(m_z, m_x); }
    // Direction from this point to the other.
    int64 AngleTo(const CFixedVector2& other) const
    {
        return FixedAtan2(FixedWrapSub(other.m_z, m_z), FixedWrapSub(other.m_x, m_x));
    }
    static int64 Distance(const CFixedVector2& a, const CFixedVector2& b)
    {
        return FixedHypot(FixedWrapSub(a.m_x, b.m_x), FixedWrapSub(a.m_z, b.m_z));
    }

    // origin + offset turned by the angle (20.12 degrees).
    static CFixedVector2 AddRotated(const CFixedVector2& origin, const CFixedVector2& offset, int64 angle);
    // The same with the angle's FixedCos and FixedSin, for many offsets turned by one angle.
    static CFixedVector2 AddRotated(const CFixedVector2& origin, const CFixedVector2& offset, int64 cos, int64 sin);

    // The point of the segment a-b nearest to this point.
    CFixedVector2 ClosestPointOnSegment(const CFixedVector2& a, const CFixedVector2& b) const;
    static CFixedVector2 ClosestPointOnSegment(const CFixedVector2& p, const CFixedVector2& a,
                                               const CFixedVector2& b)
    {
        return p.ClosestPointOnSegment(a, b);
    }
    // Distance from this point to its closest point on the segment a-b.
    int64 DistanceToSegment(const CFixedVector2& a, const CFixedVector2& b) const;
    static int64 DistanceToSegment(const CFixedVector2& p, const CFixedVector2& a, const CFixedVector2& b)
    {
        return p.DistanceToSegment(a, b);
    }
};

// Multiplies one 20.12 value by a 20.12 scalar in place (the wrapping
// 64-bit product and the arithmetic shift of FixedMul64).
inline void ScaleFixed64(int64& value, int64 scale) { value = FixedMul64(value, scale); }

class CFixedVector3
{
public:
    // Storage order x, z, y (height): the first two form the ground position.
    int64 m_x = 0;
    int64 m_z = 0;
    int64 m_y = 0;

    constexpr CFixedVector3() = default;
    // Arguments in the order of Set (x, height, z), not in storage order.
    constexpr CFixedVector3(int64 x, int64 y, int64 z) : m_x(x), m_z(z), m_y(y) {}

    void Set(int64 x, int64 y, int64 z)
    {
        m_x = x;
        m_y = y;
        m_z = z;
    }
    void Clear() { Set(0, 0, 0); }
    void Assign(const CFixedVector3& v) { *this = v; }
    void CopyFrom(const CFixedVector3& v) { *this = v; }
    // x and z from the ground vector, height 0.
    void FromVector2(const CFixedVector2& v) { Set(v.m_x, 0, v.m_z); }
    // All three coordinates are equal.
    static bool Equals(const CFixedVector3& a, const CFixedVector3& b)
    {
        return a.m_x == b.m_x && a.m_z == b.m_z && a.m_y == b.m_y;
    }

    // In place.
    CFixedVector3& Add(const CFixedVector3& v)
    {
        m_x = FixedWrapAdd(m_x, v.m_x);
        m_z = FixedWrapAdd(m_z, v.m_z);
        m_y = FixedWrapAdd(m_y, v.m_y);
        return *this;
    }
    CFixedVector3& Subtract(const CFixedVector3& v)
    {
        m_x = FixedWrapSub(m_x, v.m_x);
        m_z = FixedWrapSub(m_z, v.m_z);
        m_y = FixedWrapSub(m_y, v.m_y);
        return *this;
    }
    CFixedVector3& operator+=(const CFixedVector3& v) { return Add(v); }
    CFixedVector3& operator-=(const CFixedVector3& v) { return Subtract(v); }
    // Multiplies by a 20.12 scalar, in place.
    CFixedVector3& Scale(int64 s)
    {
        ScaleFixed64(m_x, s);
        ScaleFixed64(m_z, s);
        ScaleFixed64(m_y, s);
        return *this;
    }
    // Divides by a 20.12 scalar in place; by 0 every component becomes kFixedMax.
    CFixedVector3& Divide(int64 s)
    {
        m_x = FixedDiv(m_x, s);
        m_z = FixedDiv(m_z, s);
        m_y = FixedDiv(m_y, s);
        return *this;
    }

    static CFixedVector3 Add(const CFixedVector3& a, const CFixedVector3& b)
    {
        CFixedVector3 r = a;
        return r.Add(b);
    }
    static CFixedVector3 Subtract(const CFixedVector3& a, const CFixedVector3& b)
    {
        CFixedVector3 r = a;
        return r.Subtract(b);
    }
    static CFixedVector3 Scale(const CFixedVector3& v, int64 s)
    {
        CFixedVector3 r = v;
        return r.Scale(s);
    }
    static CFixedVector3 Divide(const CFixedVector3& v, int64 s)
    {
        CFixedVector3 r = v;
        return r.Divide(s);
    }

    // (x * x + y * y + z * z) >> 12, the three products summed before the shift.
    int64 LengthSquared() const
    {
        return FixedWrapAdd(FixedWrapAdd(FixedWrapMul(m_x, m_x), FixedWrapMul(m_y, m_y)),
                            FixedWrapMul(m_z, m_z)) >> 12;
    }
    int64 Length() const { return FixedSqrt64(LengthSquared()); }
    // Divides by the length; a vector of length 0 stays as it is.
    void Normalize();
    // Limits the length to minimum ... maximum (20.12). A vector of length 0
    // stays as it is: it has no direction to scale along.
    CFixedVector3& ClampLength(int64 minimum, int64 maximum);

    // Three floats in the order x, y, z. Values beyond the 64-bit range
    // saturate and NaN gives 0.
    void FromFloat(const float* xyz);
    void ToFloat(float* xyz) const;
};

// out := the point's x and z at height 0; returns out.
inline CFixedVector3& Point3FromPoint2(CFixedVector3& out, const CFixedVector2& point)
{
    out.FromVector2(point);
    return out;
}

static_assert(sizeof(CFixedVector2) == 16, "two 64-bit components");
static_assert(sizeof(CFixedVector3) == 24, "three 64-bit components");
// Raw members of savegames copy the bytes directly.
static_assert(std::is_trivially_copyable_v<CFixedVector2> && std::is_standard_layout_v<CFixedVector2>);
static_assert(std::is_trivially_copyable_v<CFixedVector3> && std::is_standard_layout_v<CFixedVector3>);

// The length of the difference of two world positions, in 20.12 units.
inline int64 FixedDistance2D(const CFixedVector2& a, const CFixedVector2& b)
{
    return CFixedVector2::Subtract(a, b).Length();
}
