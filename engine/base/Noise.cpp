/*
 * Turns coordinates into repeatable noise and hashed values. The float and fixed-point noise
 * follow the same path: split each coordinate into a cell and a remainder, hash the cell's eight
 * corners through the permutation, take a gradient value at each corner and blend them along x,
 * then y, then z. The fractal sums run that path once per octave. Separately, two integers are
 * hashed into a lazily filled random table, from which the scales and offsets are cut. The tables
 * are shared by all callers and stay constant once built.
 */
#include "engine/base/Noise.h"

#include "platform/CrtRandom.h"

#include <array>
#include <cmath>

namespace {

// Changing the seed or the table size changes every scale and offset derived from the table.
constexpr uint32 kRandomSeed = 19750407u;
constexpr int32 kRandomTableSize = 4096;
// 1.0 in 20.12 fixed point; it has to agree with the shifts by 12 throughout the fixed-point
// functions.
constexpr int64 kOne = 4096;

// Ken Perlin's reference permutation of improved noise.
constexpr std::array<uint8, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

using PermutationTable = std::array<int32, 512>;

// The second copy spares the lookups a wrap: with coordinates masked to 0..255, the largest index
// is 255 + 255 + 1 = 511.
PermutationTable MakePermutationTable()
{
    PermutationTable table {};
    for (int32 i = 0; i < 256; ++i)
        table[i] = table[i + 256] = kPermutation[i];
    return table;
}

// Both noise forms keep a table of their own; a function-local static is
// built once even when threads race for it.
const PermutationTable& FloatPermutation()
{
    static const PermutationTable table = MakePermutationTable();
    return table;
}

const PermutationTable& FixedPermutation()
{
    static const PermutationTable table = MakePermutationTable();
    return table;
}

const std::array<int32, kRandomTableSize>& RandomTable()
{
    static const std::array<int32, kRandomTableSize> table = [] {
        std::array<int32, kRandomTableSize> values {};
        FillSeededRandom(values.data(), kRandomTableSize);
        return values;
    }();
    return table;
}

// The permutation values of the eight corners of a cell: (x, y, z), (x+1, y, z),
// (x, y+1, z), (x+1, y+1, z), then the same four at z+1.
std::array<int32, 8> CornerHashes(const PermutationTable& p, int32 X, int32 Y, int32 Z)
{
    // X, Y and Z must already be masked to 0..255, or the sums run past the doubled table.
    const int32 A = p[X] + Y;
    const int32 AA = p[A];
    const int32 AB = p[A + 1];
    const int32 B = p[X + 1] + Y;
    const int32 BA = p[B];
    const int32 BB = p[B + 1];
    return {p[AA + Z], p[BA + Z], p[AB + Z], p[BB + Z], p[AA + Z + 1], p[BA + Z + 1], p[AB + Z + 1], p[BB + Z + 1]};
}

} // namespace

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with a flat slope at both ends, so neighbouring cells join
// without a crease.
float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// This is a cubic, unlike the fifth-degree Fade, so fixed-point noise is not a rounded copy of the
// float noise. For t = 2048 the inner product shifts down to 4096 and the result is 2048, one half
// again.
int64 FadeFixed(int64 t)
{
    return ((((3 * kOne - 2 * t) * t) >> 12) * t) >> 12;
}

float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

int64 LerpFixed(int64 t, int64 a, int64 b)
{
    // The shift rounds down, not towards zero: a = 0, b = -1, t = 2048 gives -1.
    return a + (((b - a) * t) >> 12);
}

float Grad(int32 hash, float x, float y, float z)
{
    // The low four bits pick two of the three axes and a sign for each. Hash 5 takes u = x and v =
    // z, and its lowest bit negates u, giving -x + z.
    const int32 h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

int64 GradFixed(int32 hash, int64 x, int64 y, int64 z)
{
    const int32 h = hash & 15;
    const int64 u = h < 8 ? x : y;
    const int64 v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

float PerlinNoise(float x, float y, float z)
{
    // Floor, not a plain cast, keeps the remainder in 0..1 for negative input: -0.25 gives floor
    // -1, cell 255 and remainder 0.75. The mask makes the noise repeat every 256 units on each
    // axis, and the floors must fit in int32.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const float fz = std::floor(z);
    const int32 X = static_cast<int32>(fx) & 255;
    const int32 Y = static_cast<int32>(fy) & 255;
    const int32 Z = static_cast<int32>(fz) & 255;
    x -= fx;
    y -= fy;
    z -= fz;
    const float u = Fade(x);
    const float v = Fade(y);
    const float w = Fade(z);
    const std::array<int32, 8> h = CornerHashes(FloatPermutation(), X, Y, Z);
    return Lerp(w,
                Lerp(v, Lerp(u, Grad(h[0], x, y, z), Grad(h[1], x - 1, y, z)),
                     Lerp(u, Grad(h[2], x, y - 1, z), Grad(h[3], x - 1, y - 1, z))),
                Lerp(v, Lerp(u, Grad(h[4], x, y, z - 1), Grad(h[5], x - 1, y, z - 1)),
                     Lerp(u, Grad(h[6], x, y - 1, z - 1), Grad(h[7], x - 1, y - 1, z - 1))));
}

int64 PerlinNoiseFixed(int64 x, int64 y, int64 z)
{
    // The shift rounds down as floor does: -1024 (-0.25) lies in cell -1 with remainder 3072
    // (0.75).
    const int64 cellX = x >> 12;
    const int64 cellY = y >> 12;
    const int64 cellZ = z >> 12;
    x -= cellX << 12;
    y -= cellY << 12;
    z -= cellZ << 12;
    const int32 X = static_cast<int32>(cellX & 255);
    const int32 Y = static_cast<int32>(cellY & 255);
    const int32 Z = static_cast<int32>(cellZ & 255);
    const int64 u = FadeFixed(x);
    const int64 v = FadeFixed(y);
    const int64 w = FadeFixed(z);
    const std::array<int32, 8> h = CornerHashes(FixedPermutation(), X, Y, Z);
    // Distances to the far corners, which lie one whole cell further on, so these are below zero.
    const int64 x1 = x - kOne;
    const int64 y1 = y - kOne;
    const int64 z1 = z - kOne;
    return LerpFixed(
        w,
        LerpFixed(v, LerpFixed(u, GradFixed(h[0], x, y, z), GradFixed(h[1], x1, y, z)),
                  LerpFixed(u, GradFixed(h[2], x, y1, z), GradFixed(h[3], x1, y1, z))),
        LerpFixed(v, LerpFixed(u, GradFixed(h[4], x, y, z1), GradFixed(h[5], x1, y, z1)),
                  LerpFixed(u, GradFixed(h[6], x, y1, z1), GradFixed(h[7], x1, y1, z1))));
}

float FractalNoise(float x, float y, float z, int32 octaves)
{
    float sum = 0.0f;
    float scale = 1.0f;
    float weight = 1.0f;
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75, so the sum is not normalised to the range of a
    // single octave. With no octaves the result is 0.
    for (int32 i = 0; i < octaves; ++i) {
        sum += PerlinNoise(scale * x, scale * y, scale * z) * weight;
        scale *= 2.0f;
        weight *= 0.5f;
    }
    return sum;
}

int64 FractalNoiseFixed(int64 x, int64 y, int64 z, int32 octaves)
{
    int64 sum = 0;
    int64 weight = kOne;
    for (int32 i = 0; i < octaves; ++i) {
        sum += (PerlinNoiseFixed(x, y, z) * weight) >> 12;
        // The weight starts at 4096 and reaches 0 after thirteen halvings, so octaves past the
        // thirteenth add nothing.
        weight /= 2;
        // Doubling wraps like the rest of the fixed point instead of overflowing.
        x = static_cast<int64>(static_cast<uint64>(x) << 1);
        y = static_cast<int64>(static_cast<uint64>(y) << 1);
        z = static_cast<int64>(static_cast<uint64>(z) << 1);
    }
    return sum;
}

int32 HashTableValue(int32 x, int32 y)
{
    // The factor on y makes the order of the arguments matter, which the offset functions rely on
    // for their second axis. For (1, 0), h becomes 1 ^ 8192 = 8193 and picks entry 1; (0, 1) picks
    // entry 59.
    uint32 h = static_cast<uint32>(x) + 59u * static_cast<uint32>(y);
    h ^= h << 13;
    int32 value = static_cast<int32>(h);
    // -2^31 stays negative, and its remainder is 0.
    if (value < 0)
        value = static_cast<int32>(0u - h);
    return RandomTable()[static_cast<size_t>(value % kRandomTableSize)];
}

uint32 HashTile(uint32 x, uint32 y, uint32 salt)
{
    // Coordinates below 65536 fill separate halves of the word, so two such tiles differ before
    // mixing. The unsigned arithmetic wraps by design, and the order of the steps is part of the
    // result.
    uint32 k = x + (y << 16) + salt * 45247u;
    k += ~(k << 15);
    k ^= k >> 10;
    k += k << 3;
    k ^= k >> 6;
    k += ~(k << 11);
    k ^= k >> 16;
    return k;
}

float RandomScale(int32 x, int32 y)
{
    // Remainders 0, 50 and 100 give 1.2, 1.0 and 0.8.
    return 1.2f - static_cast<float>(HashTableValue(x, y) % 101) * 0.004f;
}

float RandomSmallValue(int32 x, int32 y)
{
    return static_cast<float>(HashTableValue(x, y) % 101) * 0.0015f;
}

int32 RandomOffset(int32 x, int32 y, float vector[3])
{
    // Remainders 0..24 map to 12..-12. Swapping the arguments gives the other axis its own value,
    // except where x equals y: both offsets are then the same. vector[1] is left alone.
    const int32 dx = 12 - HashTableValue(x, y) % 25;
    const int32 dz = 12 - HashTableValue(y, x) % 25;
    vector[0] += static_cast<float>(dx);
    vector[2] += static_cast<float>(dz);
    return dz;
}

void RandomOffsetFixed(int32 x, int32 y, int64 position[2])
{
    // The same whole steps as RandomOffset, each worth 4096 / 32 = 128, so the division is exact;
    // the largest shift is 12 * 128 = 1536, or 0.375. Index 1 here takes what index 2 takes there.
    position[0] += static_cast<int64>(12 - HashTableValue(x, y) % 25) * kOne / 32;
    position[1] += static_cast<int64>(12 - HashTableValue(y, x) % 25) * kOne / 32;
}

bool FillSeededRandom(int32* out, int32 count)
{
    // A private state: the thread's own generator goes on undisturbed.
    uint32 state = kRandomSeed;
    // Each step advances the state, so a longer run begins with the same values as a shorter one.
    // A count of zero or less writes nothing.
    for (int32 i = 0; i < count; ++i)
        out[i] = Platform::CrtRandStep(state);
    return true;
}
