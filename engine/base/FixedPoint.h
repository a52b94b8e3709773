#pragma once
// 20.12 fixed-point numbers: the value of a raw int64 is raw / 4096.
//
// Every participant of a lock-step game must compute bit-identical positions,
// distances and angles, so the simulation uses no floating point. Square root,
// sine, cosine, arc cosine, arc tangent and vector length are table-driven;
// the tables are constant data generated once (tools/gen_fixed_tables.py) and
// compiled in, so they are identical everywhere and need no start-up step.
// Products and sums wrap modulo 2^64; the helpers below form them in uint64 so
// that the wrap is defined behaviour on its own. Right shifts of negative
// values are arithmetic (floor), divisions truncate toward zero.

#include "platform/PlatformTypes.h"

constexpr int64 kFixedOne = 0x1000;                 // 1.0
constexpr int64 kFixedHalf = 0x800;                 // 0.5
constexpr int64 kFixedDegrees90 = 0x5A000;
constexpr int64 kFixedDegrees180 = 0xB4000;
constexpr int64 kFixedDegrees360 = 0x168000;
constexpr int64 kFixedMax = 0x7FFFFFFFFFFFFFFF;     // also the result of a division by 0

// Constant tables, indexed as the functions below describe.
extern const uint8 g_FixedSqrtSeedTable[256];  // floor(16 * sqrt(i))
extern const int32 g_FixedAcosTable[1024];     // degrees(acos((4i + 1.5) / 4096)) * 4096
extern const int64 g_FixedLengthTable[4097];   // floor(sqrt(1 + (i / 4096)^2) * 4096)
extern const int64 g_FixedSinTable[721];       // sin(i / 8 degrees) * 4096, rounded
extern const int32 g_FixedAtanTable[4097];     // degrees(atan((i + 0.5) / 4096)) * 4096

// Wrapping 64-bit product, sum and difference.
constexpr int64 FixedWrapMul(int64 a, int64 b)
{
    return static_cast<int64>(static_cast<uint64>(a) * static_cast<uint64>(b));
}
constexpr int64 FixedWrapAdd(int64 a, int64 b)
{
    return static_cast<int64>(static_cast<uint64>(a) + static_cast<uint64>(b));
}
constexpr int64 FixedWrapSub(int64 a, int64 b)
{
    return static_cast<int64>(static_cast<uint64>(a) - static_cast<uint64>(b));
}
constexpr int64 FixedWrapShl(int64 a, int shift)
{
    return static_cast<int64>(static_cast<uint64>(a) << shift);
}

// Truncating division that cannot trap: the one quotient that does not fit
// (INT64_MIN / -1) wraps to INT64_MIN. The divisor must not be 0.
constexpr int64 FixedTruncDiv(int64 n, int64 d)
{
    return d == -1 ? FixedWrapSub(0, n) : n / d;
}

// (a * b) >> 12
constexpr int64 FixedMul64(int64 a, int64 b)
{
    return FixedWrapMul(a, b) >> 12;
}

// (a << 12) / b; kFixedMax when b is 0.
constexpr int64 FixedDiv(int64 a, int64 b)
{
    return b == 0 ? kFixedMax : FixedTruncDiv(FixedWrapShl(a, 12), b);
}

// v := FixedDiv(v, d): the quotient of two 20.12 values, in place.
constexpr void FixedDivInPlace(int64& v, int64 d)
{
    v = FixedDiv(v, d);
}

// (a * b) / c with the product taken modulo 2^64. A divisor of 0 gives
// kFixedMax as FixedDiv does, instead of trapping.
constexpr int64 MulDiv64(int64 a, int64 b, int64 c)
{
    return c == 0 ? kFixedMax : FixedTruncDiv(FixedWrapMul(a, b), c);
}

// Linear interpolation from a (t = 0) to b (t = 4096).
constexpr int64 FixedLerp(int64 a, int64 b, int64 t)
{
    return FixedWrapAdd(FixedWrapMul(FixedWrapSub(b, a), t), FixedWrapMul(a, kFixedOne)) >> 12;
}

// Square root of a 32-bit raw 20.12 value (approximate for large values by
// design: the seed table and a fixed number of Newton steps). Negative gives 0.
int64 FixedSqrt32(int32 x);
// Square root of a 64-bit raw 20.12 value; one Newton step above 2^31.
int64 FixedSqrt64(int64 x);

// Sine and cosine of an angle in 20.12 degrees, straight from the 1/8-degree table.
int64 FixedSin(int64 angle);
int64 FixedCos(int64 angle);

// Arc cosine of a 20.12 value in 20.12 degrees, 0 to 180.
int64 FixedAcos(int64 c);
// The name the movement code calls; the same table lookup.
inline int64 FixedArcCos(int64 c)
{
    return FixedAcos(c);
}

// Direction of (x, y) in 20.12 degrees, in (-180, 180].
int64 FixedAtan2(int64 y, int64 x);

// Length of the vector (x, y).
int64 FixedHypot(int64 x, int64 y);

// The same angle in (-180, 180]; -180 becomes +180.
constexpr int64 FixedNormalizeAngle(int64 angle)
{
    const int64 r = angle % kFixedDegrees360;
    if (r <= -kFixedDegrees180)
        return r + kFixedDegrees360;
    if (r > kFixedDegrees180)
        return r - kFixedDegrees360;
    return r;
}

// Whole part of v as 32 bits: the floor, except that a negative value that is
// not whole ends one below its floor (-1.5 gives -3). Every participant and
// every stored result uses this exact rule, so it is kept as it is.
constexpr int32 FixedToInt(int64 v)
{
    const int64 q = v >> 12;
    const bool whole = (v & (kFixedOne - 1)) == 0;
    return static_cast<int32>(!whole && q < 0 ? q - 1 : q);
}

// Whole part of v rounded away from zero, as 32 bits.
constexpr int32 FixedToIntAwayFromZero(int64 v)
{
    const int64 q = v >> 12;
    const bool whole = (v & (kFixedOne - 1)) == 0;
    return static_cast<int32>(!whole && q >= 0 ? q + 1 : q);
}

// v minus its whole part (FixedToInt): in [0, 4096) for non-negative v, in
// [4096, 8192) for a negative value that is not whole.
constexpr int64 FixedFraction(int64 v)
{
    return FixedWrapSub(v, FixedWrapShl(FixedToInt(v), 12));
}

// A value from 0 to range drawn from the process's C runtime generator; it is
// not synchronised between participants and must not feed the simulation.
int64 FixedRandom(int64 range);
