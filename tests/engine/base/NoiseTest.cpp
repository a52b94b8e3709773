/*
 * Checks the tile hash, the seeded random table and the gradient noise in float and fixed point,
 * where 4096 stands for 1.0. The helpers recompute the generator, the hash and the table index in
 * 64-bit arithmetic, so the expected values do not rest on 32-bit wrapping. The noise tests
 * compare with worked constants, the fractal tests with sums of single noise calls, and the offset
 * tests with the table values checked earlier.
 */
#include "engine/base/Noise.h"

#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// The classic 15-bit generator written out here, independent of the code under test.
std::vector<int32> GeneratorOutputs(uint64_t seed, int32 count)
{
    std::vector<int32> out;
    uint64_t state = seed;
    for (int32 i = 0; i < count; ++i) {
        // The modulo keeps the low 32 bits of the state, and the output is bits 16 to 30. Seed 1
        // gives state 2745024, whose output is 41.
        state = (state * 214013u + 2531011u) % 4294967296u;
        out.push_back(static_cast<int32>((state / 65536u) % 32768u));
    }
    return out;
}

// Thomas Wang's 32-bit hash on 64-bit arithmetic masked to 32 bits.
uint32 WangHash(uint64_t k)
{
    const uint64_t mask = 0xFFFFFFFFu;
    k &= mask;
    // Complementing in 64 bits sets the upper half, so the mask is needed before the addition, and
    // again after it, or later right shifts would pull carry bits down.
    k = (k + (~(k << 15) & mask)) & mask;
    k ^= k >> 10;
    k = (k + (k << 3)) & mask;
    k ^= k >> 6;
    k = (k + (~(k << 11) & mask)) & mask;
    k ^= k >> 16;
    return static_cast<uint32>(k);
}

// The table index of (x, y) computed in 64-bit arithmetic.
int32 TableIndex(int64_t x, int64_t y)
{
    int64_t h = (x + 59 * y) & 0xFFFFFFFF;
    // For (-1, 0) h is 0xFFFFFFFF, the shifted part 0xFFFFE000 and the xor 0x1FFF = 8191, so the
    // index is 4095, the last entry.
    h ^= (h << 13) & 0xFFFFFFFF;
    if (h >= 0x80000000)
        h -= 0x100000000;
    if (h == INT32_MIN)
        return 0;
    return static_cast<int32>((h < 0 ? -h : h) % 4096);
}

} // namespace

TEST(NoiseTest, HashTileGivesTheIntegerHashOfItsKey)
{
    EXPECT_EQ(HashTile(0, 0, 0), WangHash(0));
    EXPECT_EQ(HashTile(1, 2, 3), WangHash(1 + (2u << 16) + 3 * 45247u));
    EXPECT_EQ(HashTile(0, 0, 1), WangHash(45247));
    // Large and "negative" coordinates wrap in 32 bits.
    EXPECT_EQ(HashTile(0xFFFFFFFFu, 0x12345u, 7), WangHash(0xFFFFFFFFull + (0x12345ull << 16) + 7 * 45247ull));
    EXPECT_NE(HashTile(1, 2, 0), HashTile(2, 1, 0));
}

TEST(NoiseTest, HashTableValuesAreTheSeededGeneratorsOutputs)
{
    const std::vector<int32> outputs = GeneratorOutputs(19750407, 4096);
    // (0, 0) hashes to index 0: the first output.
    EXPECT_EQ(HashTableValue(0, 0), outputs[0]);
    const struct {
        int32 m_X;
        int32 m_Y;
    } cases[] = {{1, 0}, {0, 1}, {3, 4}, {4, 3}, {-1, 0}, {0, -7}, {-123456, 98765}, {INT_MAX, 2}, {INT_MIN, 0},
                 {INT_MIN, 1}, {1000000, -1000000}};
    for (const auto& c : cases)
        EXPECT_EQ(HashTableValue(c.m_X, c.m_Y), outputs[static_cast<size_t>(TableIndex(c.m_X, c.m_Y))])
            << c.m_X << ", " << c.m_Y;
    // The one hash that stays negative, -2^31, takes index 0.
    EXPECT_EQ(TableIndex(INT_MIN, 0), 0);
    EXPECT_EQ(HashTableValue(INT_MIN, 0), outputs[0]);

    std::vector<int32> filled(10);
    EXPECT_TRUE(FillSeededRandom(filled.data(), 10));
    EXPECT_EQ(filled, std::vector<int32>(outputs.begin(), outputs.begin() + 10));
}

TEST(NoiseTest, BuildingTheTablesLeavesTheThreadsGeneratorAlone)
{
    Platform::CrtSrand(777);
    const std::vector<int32> expected = GeneratorOutputs(777, 2);
    EXPECT_EQ(Platform::CrtRand(), expected[0]);
    // The first use of the table in this process, and a seeded fill.
    HashTableValue(5, 9);
    std::vector<int32> filled(100);
    FillSeededRandom(filled.data(), 100);
    // Had either call above drawn from this thread's generator or reseeded it, the second output
    // for seed 777 would not come next.
    EXPECT_EQ(Platform::CrtRand(), expected[1]);
}

TEST(NoiseTest, ThreadsSeeTheSameTable)
{
    std::vector<int32> results(8, -1);
    std::vector<std::thread> threads;
    // Each thread writes only its own element and the vector is not resized, so no lock is needed;
    // the joins must come before the results are read.
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = HashTableValue(17, 23) + PerlinNoiseFixed(5000, 7000, 9000); });
    for (std::thread& thread : threads)
        thread.join();
    for (int32 value : results)
        EXPECT_EQ(value, HashTableValue(17, 23) + PerlinNoiseFixed(5000, 7000, 9000));
}

TEST(NoiseTest, GradientNoiseAtLatticePointsAndReferenceValues)
{
    // At whole coordinates the distance to the lattice corner is zero, so its gradient product is
    // zero whatever the hash picks.
    for (float x : {0.0f, 1.0f, -3.0f, 255.0f, 256.0f})
        for (float y : {0.0f, 2.0f, -1.0f})
            EXPECT_EQ(PerlinNoise(x, y, 7.0f), 0.0f) << x << ", " << y;
    for (int64 x : {0, 4096, -4096, 300 * 4096})
        EXPECT_EQ(PerlinNoiseFixed(x, 2 * 4096, -5 * 4096), 0) << x;
    // The reference implementation's well-known sample.
    EXPECT_NEAR(PerlinNoise(3.14f, 42.0f, 7.0f), 0.136919958784, 1e-5);
    EXPECT_FLOAT_EQ(PerlinNoise(0.5f, 0.5f, 0.5f), -0.25f);
    // Fixed-point values from the algorithm worked through independently.
    EXPECT_EQ(PerlinNoiseFixed(12861, 42 * 4096, 7 * 4096), 542);
    // This is the point (0.5, 0.5, 0.5), and -1024 / 4096 is the same -0.25 as in float.
    EXPECT_EQ(PerlinNoiseFixed(2048, 2048, 2048), -1024);
    EXPECT_EQ(PerlinNoiseFixed(-5120, 10240, 3072), -522);
}

TEST(NoiseTest, FractalSumsOfTheOctaves)
{
    EXPECT_EQ(FractalNoise(1.3f, 2.7f, 0.4f, 1), PerlinNoise(1.3f, 2.7f, 0.4f));
    EXPECT_EQ(FractalNoise(1.3f, 2.7f, 0.4f, 0), 0.0f);
    EXPECT_FLOAT_EQ(FractalNoise(1.3f, 2.7f, 0.4f, 2),
                    PerlinNoise(1.3f, 2.7f, 0.4f) + 0.5f * PerlinNoise(2.6f, 5.4f, 0.8f));
    EXPECT_EQ(FractalNoiseFixed(5000, 7000, 9000, 1), PerlinNoiseFixed(5000, 7000, 9000));
    // The second octave doubles the coordinates and halves the amplitude. The shift rounds down,
    // unlike a division: -3 * 2048 >> 12 is -2, not -1.
    EXPECT_EQ(FractalNoiseFixed(5000, 7000, 9000, 2),
              PerlinNoiseFixed(5000, 7000, 9000) + ((PerlinNoiseFixed(10000, 14000, 18000) * 2048) >> 12));
    EXPECT_EQ(FractalNoiseFixed(5000, 7000, 9000, 0), 0);
}

TEST(NoiseTest, FadeAndGradientTables)
{
    // The fixed-point fade follows the cubic 3t^2 - 2t^3: 1024 is 0.25 and gives 0.1875 - 0.03125
    // = 0.15625, or 640. The input is not clamped, so -4096 gives 5.0, or 20480. The float
    // reference sample needs the quintic fade instead, so near x = 3.14 the float noise is about
    // 0.137 but the fixed one 542 / 4096, about 0.132.
    const struct {
        int64 m_T;
        int64 m_Fade;
    } fades[] = {{0, 0}, {4096, 4096}, {2048, 2048}, {1024, 640}, {3072, 3456}, {1, 0}, {-4096, 20480}};
    for (const auto& c : fades)
        EXPECT_EQ(FadeFixed(c.m_T), c.m_Fade) << c.m_T;
    EXPECT_FLOAT_EQ(Fade(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Fade(1.0f), 1.0f);

    // Only the low four bits of the hash choose the gradient, so 16 acts as 0 and -1 as 15.
    const struct {
        int32 m_Hash;
        int64 m_Value;
    } grads[] = {{0, 1 + 2}, {1, -1 + 2}, {2, 1 - 2}, {3, -1 - 2}, {4, 1 + 3}, {7, -1 - 3}, {8, 2 + 3},
                 {12, 2 + 1}, {13, -2 + 3}, {14, 2 - 1}, {15, -2 - 3}, {16, 1 + 2}, {-1, -2 - 3}};
    for (const auto& c : grads)
        EXPECT_EQ(GradFixed(c.m_Hash, 1, 2, 3), c.m_Value) << c.m_Hash;
    EXPECT_EQ(LerpFixed(2048, 100, 300), 200);
    EXPECT_EQ(LerpFixed(1024, 0, -4096), -1024);
    EXPECT_FLOAT_EQ(Lerp(0.25f, 1.0f, 5.0f), 2.0f);
}

TEST(NoiseTest, SmallValuesStayInTheirRanges)
{
    for (int32 x = -20; x < 20; ++x)
        for (int32 y = -20; y < 20; ++y) {
            const float scale = RandomScale(x, y);
            EXPECT_GE(scale, 0.8f - 1e-6f);
            EXPECT_LE(scale, 1.2f + 1e-6f);
            const float small = RandomSmallValue(x, y);
            EXPECT_GE(small, 0.0f);
            EXPECT_LE(small, 0.15f + 1e-6f);
            float vector[3] = {100.0f, 5.0f, 200.0f};
            const int32 dz = RandomOffset(x, y, vector);
            EXPECT_EQ(vector[0], 100.0f + static_cast<float>(12 - HashTableValue(x, y) % 25));
            EXPECT_EQ(vector[2], 200.0f + static_cast<float>(dz));
            // The z offset reads the table with the coordinates swapped, so both axes move alike
            // where x equals y. Table values are not negative, so the remainder is 0 to 24 and the
            // offset runs from 12 down to -12.
            EXPECT_EQ(dz, 12 - HashTableValue(y, x) % 25);
            EXPECT_GE(dz, -12);
            EXPECT_LE(dz, 12);
            int64 position[2] = {0, 0};
            RandomOffsetFixed(x, y, position);
            // One step is 4096 / 32 = 128, so the largest offset is 12 * 128 = 1536.
            EXPECT_EQ(position[0], (12 - HashTableValue(x, y) % 25) * 4096 / 32);
            EXPECT_LE(position[1] < 0 ? -position[1] : position[1], 12 * 128);
        }
}
