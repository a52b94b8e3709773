/*
 * Checks the triangle lists that join a chunk to coarser neighbours, by count, by geometry and by
 * the vertices they may use. Key packs a level and four edge levels into a stitch key,
 * BuildStitchedIndices turns it into indices, and the tests read an index back as a column and row
 * of the chunk's grid. SignedArea and Inside work on those grid positions, so the geometry is
 * checked without a vertex buffer or a device.
 */
#include "render/terrain/ChunkBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{

// A negative grid stands for the level itself, so a plain key addresses a grid of its own size.
// The edges go in as low x, low z, far x, far z, and the expectations below depend on that order.
uint32 Key(int32 level, int32 x0, int32 z0, int32 xFar, int32 zFar, bool diagonal = false, int32 grid = -1)
{
    SStitchKey fields;
    fields.level = level;
    fields.edges[0] = x0;
    fields.edges[1] = z0;
    fields.edges[2] = xFar;
    fields.edges[3] = zFar;
    fields.diagonal = diagonal;
    fields.gridLevel = grid < 0 ? level : grid;
    return EncodeStitchKey(fields);
}

TEST(ChunkBuffers, CountStitchedTrianglesFollowsTheEdgeLevels)
{
    struct Case
    {
        uint32 key;
        int32 triangles;
    };
    // A full level has 2 * 4^level triangles, and a coarser edge takes away one for each segment
    // it drops. Level 3 with one edge at 1 loses 8 - 2 = 6, so 128 becomes 122; level 4 with four
    // edges at 0 loses 4 * 15, so 512 becomes 452. The last three keys have no mesh: a raw 0xF,
    // level 5, and a grid coarser than the level.
    const Case cases[] = {
        {Key(3, 3, 3, 3, 3), 128}, {Key(3, 1, 3, 3, 3), 122}, {Key(2, 0, 0, 0, 0), 20},
        {Key(4, 4, 4, 4, 4), 512}, {Key(4, 3, 4, 4, 4), 504}, {Key(4, 0, 0, 0, 0), 452},
        {Key(1, 0, 0, 1, 1), 6},   {Key(0, 0, 0, 0, 0), 2},   {Key(0, 0, 0, 0, 0, true, 4), 2},
        {0xFu, 0},                 {Key(5, 5, 5, 5, 5), 0},   {Key(3, 3, 3, 3, 3, false, 2), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountStitchedTriangles(c.key), c.triangles) << std::hex << c.key;
        // The counter and the builder must agree, also on the keys without a mesh, where the list
        // is empty.
        EXPECT_EQ(BuildStitchedIndices(c.key).size(), static_cast<size_t>(c.triangles) * 3) << std::hex << c.key;
    }
}

// Signed area of a triangle in (column, row) of the level's grid.
double SignedArea(const std::vector<uint16>& indices, size_t t, int32 o)
{
    double x[3];
    double z[3];
    for (int32 i = 0; i < 3; ++i) {
        x[i] = indices[t + i] % o;
        z[i] = indices[t + i] / o;
    }
    // Half the cross product of two sides, so the sign tells the winding. With o = 2 the indices
    // 0, 2, 1 are (0,0), (0,1), (1,0) and give -0.5, the sign the meshes must have.
    return 0.5 * ((x[1] - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (z[1] - z[0]));
}

bool Inside(const std::vector<uint16>& indices, size_t t, int32 o, double px, double pz)
{
    double x[3];
    double z[3];
    for (int32 i = 0; i < 3; ++i) {
        x[i] = indices[t + i] % o;
        z[i] = indices[t + i] / o;
    }
    // Positive or negative by the side of the line a-b on which the point lies, and zero on the
    // line.
    auto side = [&](int32 a, int32 b) { return (x[b] - x[a]) * (pz - z[a]) - (px - x[a]) * (z[b] - z[a]); };
    const double s0 = side(0, 1);
    const double s1 = side(1, 2);
    const double s2 = side(2, 0);
    // Either winding is accepted, but a point exactly on a side counts as outside. Samples must
    // therefore stay off the triangle sides, or they would be counted as holes.
    return (s0 < 0 && s1 < 0 && s2 < 0) || (s0 > 0 && s1 > 0 && s2 > 0);
}

TEST(ChunkBuffers, EveryKeyUpToLevelFourCoversTheChunkOnceWithOneWinding)
{
    // Sample points off every line the meshes draw.
    constexpr int32 kSamples = 7;
    for (int32 level = 0; level <= 4; ++level) {
        const int32 d = 1 << level;
        const int32 o = d + 1;
        // The code is a mixed-radix number: bit 0 is the diagonal, then come four digits in base
        // level + 1, one per edge. At level 1, code 5 gives diagonal true and edges 0, 1, 0, 0.
        // Level 4 alone has 625 * 2 = 1250 keys.
        for (int32 code = 0; code < (level + 1) * (level + 1) * (level + 1) * (level + 1) * 2; ++code) {
            int32 rest = code;
            const bool diagonal = (rest & 1) != 0;
            rest >>= 1;
            int32 edges[4];
            for (int32& edge : edges) {
                edge = rest % (level + 1);
                rest /= level + 1;
            }
            const uint32 key = Key(level, edges[0], edges[1], edges[2], edges[3], diagonal);
            const std::vector<uint16> indices = BuildStitchedIndices(key);
            const std::string what = "level " + std::to_string(level) + " edges " + std::to_string(edges[0]) +
                                     std::to_string(edges[1]) + std::to_string(edges[2]) + std::to_string(edges[3]) +
                                     (diagonal ? " diagonal" : "");
            ASSERT_EQ(indices.size() % 3, 0u) << what;
            double area = 0.0;
            for (size_t t = 0; t < indices.size(); t += 3) {
                const double a = SignedArea(indices, t, o);
                ASSERT_LT(a, 0.0) << what << ": triangle " << t / 3 << " turns the other way or is empty";
                area -= a;
                for (int32 i = 0; i < 3; ++i)
                    ASSERT_LT(indices[t + i], o * o) << what;
            }
            // The area is in grid cells, so level 4 must sum to 256. An overlap could balance a
            // hole of the same size in this sum, which is why the samples are counted as well.
            EXPECT_NEAR(area, static_cast<double>(d) * d, 1e-9) << what;
            // Each sample in exactly one triangle: no overlap, no hole.
            std::vector<int32> hits(static_cast<size_t>(d * kSamples * d * kSamples), 0);
            for (size_t t = 0; t < indices.size(); t += 3) {
                int32 minX = o;
                int32 maxX = 0;
                int32 minZ = o;
                int32 maxZ = 0;
                for (int32 i = 0; i < 3; ++i) {
                    minX = std::min(minX, indices[t + i] % o);
                    maxX = std::max(maxX, indices[t + i] % o);
                    minZ = std::min(minZ, indices[t + i] / o);
                    maxZ = std::max(maxZ, indices[t + i] / o);
                }
                // A sample lies between its own cell lines, so the triangle's bounding box holds
                // each sample that can hit it. Without this limit level 4 would test 112 * 112
                // samples per triangle.
                for (int32 sz = minZ * kSamples; sz < maxZ * kSamples; ++sz) {
                    for (int32 sx = minX * kSamples; sx < maxX * kSamples; ++sx) {
                        if (Inside(indices, t, o, (sx + 0.3137) / kSamples, (sz + 0.5419) / kSamples))
                            ++hits[static_cast<size_t>(sz * d * kSamples + sx)];
                    }
                }
            }
            const int32 wrong = static_cast<int32>(std::count_if(hits.begin(), hits.end(), [](int32 h) { return h != 1; }));
            EXPECT_EQ(wrong, 0) << what;
        }
    }
}

TEST(ChunkBuffers, ACoarseEdgeUsesOnlyItsCoarseVertices)
{
    // Level 1 with the x = 0 and z = 0 neighbours at level 0: the middle
    // vertices of those two edges are used by no triangle.
    const std::vector<uint16> indices = BuildStitchedIndices(Key(1, 0, 0, 1, 1));
    ASSERT_EQ(indices.size(), 18u);
    const std::set<uint16> used(indices.begin(), indices.end());
    EXPECT_EQ(used.count(1), 0u) << "row 0, column 1";
    EXPECT_EQ(used.count(3), 0u) << "row 1, column 0";
    // Level 4 with the far z neighbour at 2: on row 16 only every fourth column.
    for (uint16 index : BuildStitchedIndices(Key(4, 4, 4, 4, 2))) {
        // Level 4 has 17 vertices a row. An edge at level 2 keeps every 2^(4 - 2) = 4th of them.
        if (index / 17 == 16) {
            EXPECT_EQ(index % 17 % 4, 0) << index;
        }
    }
}

TEST(ChunkBuffers, AFinerGridIsAddressedOnlyOnTheLevelsMultiples)
{
    struct Case
    {
        int32 level, grid, step;
    };
    // The step is 2^(grid - level), the distance on the finer grid between two neighbouring
    // vertices of the level.
    for (const Case& c : {Case {2, 4, 4}, Case {1, 3, 4}, Case {3, 4, 2}, Case {0, 4, 16}}) {
        const uint32 key = Key(c.level, 0, c.level, 0, c.level, true, c.grid);
        const std::vector<uint16> coarse = BuildStitchedIndices(Key(c.level, 0, c.level, 0, c.level, true));
        const std::vector<uint16> fine = BuildStitchedIndices(key);
        ASSERT_EQ(fine.size(), coarse.size()) << c.level << " on " << c.grid;
        const int32 o = (1 << c.level) + 1;
        const int32 fineRow = (1 << c.grid) + 1;
        for (size_t i = 0; i < fine.size(); ++i) {
            EXPECT_EQ(fine[i] / fineRow % c.step, 0) << i;
            EXPECT_EQ(fine[i] % fineRow % c.step, 0) << i;
            // Both lists are compared index by index, so the triangle order must match too. For
            // level 1 on grid 3, coarse index 5 is row 1, column 2 of 3; it becomes row 4, column
            // 8 of 9, which is index 44.
            EXPECT_EQ(fine[i] / fineRow, coarse[i] / o * c.step) << i;
            EXPECT_EQ(fine[i] % fineRow, coarse[i] % o * c.step) << i;
        }
    }
}

} // namespace
