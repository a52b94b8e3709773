#include "engine/base/FixedPoint.h"

#include "platform/CrtRandom.h"

namespace {

// One Newton step toward sqrt(x), biased up by one so that the correction
// below only ever has to step down.
int64 NewtonStep(int64 g, int64 x)
{
    return (g + x / g) / 2 + 1;
}

int64 CorrectAndScale(int64 g, int64 x)
{
    // g * g may pass 2^63 for the largest inputs; the wrapped difference is
    // still exact because it is small.
    if (FixedWrapSub(FixedWrapMul(g, g), x) > g)
        g -= 1;
    return g << 6;
}

// |v| without the overflow of -INT64_MIN: that one value saturates.
int64 SaturatingAbs(int64 v)
{
    if (v >= 0)
        return v;
    return v == INT64_MIN ? INT64_MAX : -v;
}

// Ratio (small << 12) / large for 0 <= small <= large, large > 0, always in
// 0..4096. From 2^51 on the shift by 12 would wrap and the ratio could leave
// the tables, so such operands are first brought below that bound together.
int64 TableRatio(int64 small, int64 large)
{
    constexpr int64 kLimit = int64(1) << 51;
    while (small >= kLimit) {
        small >>= 1;
        large >>= 1;
    }
    return FixedDiv(small, large);
}

} // namespace

int64 FixedSqrt32(int32 x32)
{
    const int64 x = x32;
    if (x < 0)
        return 0;
    if (x < 256)
        return int64(g_FixedSqrtSeedTable[x]) * 4;

    int64 g;
    if (x < 65536) {
        int s, m;
        if (x < 1024) { s = 2; m = 3; }
        else if (x < 4096) { s = 4; m = 2; }
        else if (x < 16384) { s = 6; m = 1; }
        else { s = 8; m = 0; }
        g = (int64(g_FixedSqrtSeedTable[x >> s]) >> m) + 1;
    } else if (x < (int64(1) << 24)) {
        int s, m;
        if (x < (int64(1) << 18)) { s = 10; m = 1; }
        else if (x < (int64(1) << 20)) { s = 12; m = 2; }
        else if (x < (int64(1) << 22)) { s = 14; m = 3; }
        else { s = 16; m = 4; }
        g = int64(g_FixedSqrtSeedTable[x >> s]) << m;
        g = NewtonStep(g, x);
    } else {
        int s, m;
        if (x < (int64(1) << 26)) { s = 18; m = 5; }
        else if (x < (int64(1) << 28)) { s = 20; m = 6; }
        else if (x < (int64(1) << 30)) { s = 22; m = 7; }
        else { s = 24; m = 8; }
        g = int64(g_FixedSqrtSeedTable[x >> s]) << m;
        g = NewtonStep(g, x);
        g = NewtonStep(g, x);
    }
    return CorrectAndScale(g, x);
}

int64 FixedSqrt64(int64 x)
{
    if (x < 0)
        return 0;
    if (x < (int64(1) << 31))
        return FixedSqrt32(static_cast<int32>(x));

    // 4^k <= x < 4^(k+1), k from 15 to 31.
    int k = 15;
    while (k < 31 && (x >> (2 * (k + 1))) != 0)
        ++k;
    int64 g = int64(g_FixedSqrtSeedTable[x >> (2 * k - 6)]) << (k - 7);
    g = NewtonStep(g, x);
    return CorrectAndScale(g, x);
}

int64 FixedSin(int64 angle)
{
    const int64 b = FixedNormalizeAngle(angle);
    // 512 raw is 1/8 degree; the shift floors, so small negative angles take
    // the next larger index.
    const int64 fl = b >> 9;
    const int64 i = fl < 0 ? -fl : fl;
    if (b > 0)
        return b <= kFixedDegrees90 ? g_FixedSinTable[i] : g_FixedSinTable[1440 - i];
    return b > -kFixedDegrees90 ? -g_FixedSinTable[i] : -g_FixedSinTable[1440 - i];
}

int64 FixedCos(int64 angle)
{
    return FixedSin(FixedWrapAdd(angle, kFixedDegrees90));
}

int64 FixedAcos(int64 c)
{
    if (c >= kFixedOne)
        return 0;
    if (c >= 0)
        return g_FixedAcosTable[c / 4];
    if (c > -kFixedOne)
        return kFixedDegrees180 - g_FixedAcosTable[(-c) / 4];
    return kFixedDegrees180;
}

int64 FixedAtan2(int64 y, int64 x)
{
    if (x == 0) {
        if (y == 0)
            return 0;
        return y < 0 ? -kFixedDegrees90 : kFixedDegrees90;
    }
    if (y == 0)
        return x > 0 ? 0 : kFixedDegrees180;

    const int64 ay = SaturatingAbs(y);
    const int64 ax = SaturatingAbs(x);
    const bool swapped = ay > ax;
    const int64 r = swapped ? TableRatio(ax, ay) : TableRatio(ay, ax);

    int64 t = g_FixedAtanTable[r];
    if (swapped)
        t = kFixedDegrees90 - t;
    if (x < 0)
        t = kFixedDegrees180 - t;
    if (y < 0)
        t = -t;
    return FixedNormalizeAngle(t);
}

int64 FixedHypot(int64 x, int64 y)
{
    const int64 ax = SaturatingAbs(x);
    const int64 ay = SaturatingAbs(y);
    const int64 u = ax > ay ? ax : ay;
    const int64 v = ax > ay ? ay : ax;
    if (u == 0)
        return 0;
    if (u >= kFixedOne) {
        const int64 r = TableRatio(v, u);
        const int64 h = FixedWrapMul(g_FixedLengthTable[r], u) >> 12;
        return h > u ? h : u;
    }
    // Below 1.0 the ratio would lose its precision; scale by the reciprocal.
    const int64 inv = 0x1000000 / u;
    const int64 r = (inv * v) >> 12;
    return (g_FixedLengthTable[r] << 12) / inv;
}

int64 FixedRandom(int64 range)
{
    const int64 r = Platform::CrtRand();
    return FixedWrapMul(r, range) / Platform::kCrtRandMax;
}
