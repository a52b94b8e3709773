// The refinement of a cloth level: which edges split and in what order, the
// new triangles, lines, weld map and midpoints, and the values of each new
// midpoint vertex.

#include "render/cloth/ClothLevelBuilder.h"
#include "render/cloth/ClothMeshData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace
{

// Builds small cloth levels from plain vectors, refines them with ClothLevelBuilder and compares
// the target's arrays with values worked out by hand. SLevel::Fill turns a specification into a
// source level, packing per-vertex values with ArrayOf; Build then reads that source and writes a
// separate target. The order in which edges split fixes the numbers of the new vertices, so many
// expected indices follow from the queue order. Float, Word and SetPositionX reach into the packed
// arrays by vertex number. The later tests give the builder damaged or oversized levels, some of
// which it refuses and some of which it builds without the bad entries.
template <class T>
SClothAttributeArray ArrayOf(uint32 set, const std::vector<T>& values, uint32 elementSize)
{
    SClothAttributeArray array;
    array.m_Set = set;
    array.m_ElementSize = elementSize;
    array.m_Data.resize(values.size() * sizeof(T));
    std::memcpy(array.m_Data.data(), values.data(), array.m_Data.size());
    return array;
}

// A level 0 as the mesh's build steps leave it; missing per-vertex values
// default to zero, the weld map to every vertex its own.
struct SLevel
{
    // The per-vertex vectors share one index, and the number of positions sets the vertex count
    // for the rest. Edges and kinds run side by side, one kind for each edge.
    std::vector<std::array<float, 3>> positions;
    std::vector<std::pair<int32, int32>> edges;
    std::vector<int32> kinds;
    std::vector<int32> triangles;
    std::vector<int32> lines;
    std::vector<uint32> flags;
    std::vector<int32> anchors;
    std::vector<float> distances;
    std::vector<float> weights;
    std::vector<uint32> colours;
    std::vector<float> texcoords;
    std::vector<int32> weld;
    bool withWeights = true;

    // Adds its arrays to the level, so the level must be a fresh one. Each array goes into the set
    // that its number names, because the builder and the readers here find it by that number.
    void Fill(CClothMeshData& level) const
    {
        const size_t n = positions.size();
        level.VertexCount = uint32(n);
        // Takes its vector by value, so the specification stays as written while the copy is
        // padded with zeros to one value per vertex.
        auto sized = [n](auto values) {
            values.resize(n);
            return values;
        };
        level.AttributeSets[0].m_Arrays.push_back(ArrayOf(0, positions, 12));
        level.AttributeSets[1].m_Arrays.push_back(ArrayOf(1, sized(flags), 4));
        level.AttributeSets[2].m_Arrays.push_back(ArrayOf(2, sized(anchors), 4));
        level.AttributeSets[3].m_Arrays.push_back(ArrayOf(3, sized(distances), 4));
        if (withWeights)
            level.AttributeSets[4].m_Arrays.push_back(ArrayOf(4, sized(weights), 4));
        if (!colours.empty())
            level.AttributeSets[5].m_Arrays.push_back(ArrayOf(5, sized(colours), 4));
        // Texture coordinates are not sized like the others: they have two floats per vertex, and
        // cutting them to n values would lose half.
        if (!texcoords.empty())
            level.AttributeSets[6].m_Arrays.push_back(ArrayOf(6, texcoords, 8));
        level.Triangles = triangles;
        level.TriangleIndexCount = uint32(triangles.size());
        level.Lines = lines;
        level.LineIndexCount = uint32(lines.size());
        level.Edges = edges;
        level.EdgeCount = uint32(edges.size());
        level.EdgeKinds = kinds.empty() ? std::vector<int32>(edges.size(), 0) : kinds;
        level.WeldMap = weld;
        if (level.WeldMap.empty())
            for (size_t v = 0; v < n; ++v)
                level.WeldMap.push_back(int32(v));
        // Each edge is mapped to its welded ends with the smaller first. The set removes
        // duplicates and sorts: with the weld map 0, 1, 0, 1 the edges (0, 1) and (2, 3) become
        // the one constraint (0, 1).
        std::set<std::pair<int32, int32>> welded;
        for (const auto& [p, q] : edges) {
            // A damaged level's edge past the vertices has no constraint.
            if (p < 0 || q < 0 || size_t(p) >= level.WeldMap.size() || size_t(q) >= level.WeldMap.size())
                continue;
            const int32 wp = level.WeldMap[size_t(p)];
            const int32 wq = level.WeldMap[size_t(q)];
            welded.insert({std::min(wp, wq), std::max(wp, wq)});
        }
        level.Constraints.assign(welded.begin(), welded.end());
        level.ConstraintCount = uint32(level.Constraints.size());
    }
};

// Component i of vertex v lies at v times the element size plus i * 4, so i = 1 gives y in a
// position. The set must have an array, as the pointer is not checked.
float Float(const CClothMeshData& level, uint32 set, uint32 v, uint32 i = 0)
{
    const SClothAttributeArray& array = *level.FirstArray(set);
    float value = 0.0f;
    std::memcpy(&value, array.m_Data.data() + size_t(v) * array.m_ElementSize + i * 4, 4);
    return value;
}

uint32 Word(const CClothMeshData& level, uint32 set, uint32 v)
{
    const SClothAttributeArray& array = *level.FirstArray(set);
    uint32 value = 0;
    std::memcpy(&value, array.m_Data.data() + size_t(v) * array.m_ElementSize, 4);
    return value;
}

// Overwrites the four bytes of x and leaves y and z alone, so a test can spoil one vertex after
// Fill.
void SetPositionX(CClothMeshData& level, uint32 v, float x)
{
    std::memcpy(level.AttributeSets[0].m_Arrays[0].m_Data.data() + size_t(v) * 12, &x, 4);
}

using Pairs = std::vector<std::pair<int32, int32>>;

TEST(ClothLevelBuilder, AnEdgeAsLongAsTheMaximumSplitsButItsHalvesAreAccepted)
{
    // A line-only level: one edge exactly at the maximum, one twice as long.
    for (const float length : {0.5f, 1.0f}) {
        SLevel spec;
        spec.positions = {{0, 0, 0}, {length, 0, 0}};
        spec.edges = {{0, 1}};
        spec.lines = {0, 1};
        CClothMeshData source;
        spec.Fill(source);
        CClothMeshData target;
        ClothLevelBuilder builder;
        ASSERT_EQ(builder.Build(&source, &target, 0.5f), 1);
        EXPECT_EQ(target.VertexCount, 3u) << length;
        // The midpoint has the highest number, so it is the second end of both halves. The line
        // pairs below keep the same order, old vertex first.
        EXPECT_EQ(target.Edges, (Pairs {{0, 2}, {1, 2}}));
        EXPECT_EQ(target.EdgeCount, 2u);
        EXPECT_FLOAT_EQ(Float(target, 0, 2, 0), length / 2);
        EXPECT_EQ(target.Lines, (std::vector<int32> {0, 2, 1, 2}));
        EXPECT_EQ(target.LineIndexCount, 4u);
        EXPECT_EQ(target.TriangleIndexCount, 0u);
        EXPECT_EQ(target.MidpointCount, 1);
        ASSERT_EQ(target.Midpoints.size(), 1u);
        EXPECT_EQ(target.Midpoints[0].m_ParentA, 0);
        EXPECT_EQ(target.Midpoints[0].m_ParentB, 1);
        EXPECT_EQ(target.Midpoints[0].m_Child, 2);
        EXPECT_EQ(target.Constraints, (Pairs {{0, 2}, {1, 2}}));
    }
}

TEST(ClothLevelBuilder, AmongEqualLengthsTheEdgeQueuedLastSplitsFirst)
{
    SLevel spec;
    // The three lines lie at y 0, 5 and 9, so the y of a new vertex tells which edge it came from.
    spec.positions = {{0, 0, 0}, {1, 0, 0}, {0, 5, 0}, {1, 5, 0}, {0, 9, 0}, {3, 9, 0}};
    spec.edges = {{0, 1}, {2, 3}, {4, 5}};
    spec.lines = {0, 1, 2, 3, 4, 5};
    CClothMeshData source;
    spec.Fill(source);
    CClothMeshData target;
    ClothLevelBuilder builder;
    ASSERT_EQ(builder.Build(&source, &target, 0.9f), 1);
    // The longest first (4, 5 and its long halves), then (2, 3) before (0, 1).
    ASSERT_GE(target.VertexCount, 9u);
    EXPECT_FLOAT_EQ(Float(target, 0, 6, 0), 1.5f);
    EXPECT_FLOAT_EQ(Float(target, 0, 6, 1), 9.0f);
    // The long edge gives vertices 6, 7 and 8, as 3 splits into halves of 1.5 and those into 0.75.
    // The two edges of length 1 give 9 and 10, which are the last two of eleven.
    const uint32 last = target.VertexCount;
    EXPECT_FLOAT_EQ(Float(target, 0, last - 2, 1), 5.0f) << "(2, 3) was queued after (0, 1)";
    EXPECT_FLOAT_EQ(Float(target, 0, last - 1, 1), 0.0f);
}

TEST(ClothLevelBuilder, NothingLongGivesACopy)
{
    SLevel spec;
    // The sides are 0.2, 0.2 and about 0.28, all below the maximum of 0.5, so no edge enters the
    // split queue.
    spec.positions = {{0, 0, 0}, {0.2f, 0, 0}, {0, 0.2f, 0}};
    spec.triangles = {0, 1, 2};
    spec.edges = {{0, 1}, {0, 2}, {1, 2}};
    spec.kinds = {1, 0, 1};
    spec.texcoords = {0, 0, 1, 0, 0, 1};
    CClothMeshData source;
    spec.Fill(source);
    CClothMeshData target;
    ClothLevelBuilder builder;
    ASSERT_EQ(builder.Build(&source, &target, 0.5f), 1);
    EXPECT_EQ(target.VertexCount, 3u);
    EXPECT_EQ(target.Triangles, source.Triangles);
    // Particle triangles go through the weld map. Here each vertex is its own particle, so they
    // equal the plain triangles.
    EXPECT_EQ(target.ParticleTriangles, source.Triangles);
    EXPECT_EQ(target.Edges, source.Edges);
    EXPECT_EQ(target.EdgeKinds, source.EdgeKinds);
    EXPECT_EQ(target.Constraints, source.Constraints);
    EXPECT_EQ(target.WeldMap, source.WeldMap);
    EXPECT_EQ(target.MidpointCount, 0);
    // Sets that are empty in the source, such as the colours, must be empty in the target too. The
    // byte comparison runs over the source's length, so spare room behind a target array would not
    // matter.
    for (uint32 set = 0; set < CLOTH_SET_COUNT; ++set) {
        ASSERT_EQ(target.AttributeSets[set].m_Arrays.size(), source.AttributeSets[set].m_Arrays.size()) << set;
        for (const SClothAttributeArray& array : target.AttributeSets[set].m_Arrays) {
            EXPECT_EQ(array.m_Set, set);
            const SClothAttributeArray& from = *source.FirstArray(set);
            EXPECT_EQ(std::memcmp(array.m_Data.data(), from.m_Data.data(), from.m_Data.size()), 0) << set;
        }
    }
}

TEST(ClothLevelBuilder, SplitTrianglesKeepTheirWinding)
{
    SLevel spec;
    // Only the edge (0, 1) reaches 0.9; the other two sides are about 0.58 long. Its midpoint,
    // vertex 3 at (0.5, 0), is joined to the opposite corner 2.
    spec.positions = {{0, 0, 0}, {1, 0, 0}, {0.5f, 0.3f, 0}};
    spec.triangles = {2, 0, 1};
    spec.edges = {{0, 1}, {0, 2}, {1, 2}};
    CClothMeshData source;
    spec.Fill(source);
    CClothMeshData target;
    ClothLevelBuilder builder;
    ASSERT_EQ(builder.Build(&source, &target, 0.9f), 1);
    ASSERT_EQ(target.VertexCount, 4u);
    // (2, 0, 1) turned to (0, 1, 2): (0, 3, 2) and (1, 2, 3), in ascending order.
    EXPECT_EQ(target.Triangles, (std::vector<int32> {0, 3, 2, 1, 2, 3}));
    EXPECT_EQ(target.TriangleIndexCount, 6u);
    EXPECT_EQ(target.ParticleTriangles, target.Triangles);
    // Acceptance order: the short source edges, the new edge (2, 3), then the halves.
    EXPECT_EQ(target.Edges, (Pairs {{0, 2}, {1, 2}, {2, 3}, {0, 3}, {1, 3}}));
    EXPECT_EQ(target.EdgeKinds, (std::vector<int32> {0, 0, 0, 0, 0}));
    // Constraints are sorted by their ends, while Edges keeps the order of acceptance, so the same
    // five pairs appear in two different orders.
    EXPECT_EQ(target.Constraints, (Pairs {{0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
}

TEST(ClothLevelBuilder, ATextureSeamWeldsTwoMidpointsIntoOneParticleListedOnce)
{
    SLevel spec;
    // Vertices 2 and 3 repeat 0 and 1 on the other side of a seam.
    spec.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    spec.weld = {0, 1, 0, 1};
    spec.edges = {{0, 1}, {2, 3}};
    spec.lines = {0, 1, 2, 3};
    CClothMeshData source;
    spec.Fill(source);
    CClothMeshData target;
    ClothLevelBuilder builder;
    ASSERT_EQ(builder.Build(&source, &target, 0.9f), 1);
    ASSERT_EQ(target.VertexCount, 6u);
    // (2, 3) was queued last and split first into 4; (0, 1) into 5.
    EXPECT_EQ(target.WeldMap, (std::vector<int32> {0, 1, 0, 1, 5, 5}));
    ASSERT_EQ(target.MidpointCount, 1);
    EXPECT_EQ(target.Midpoints[0].m_ParentA, 0);
    EXPECT_EQ(target.Midpoints[0].m_ParentB, 1);
    EXPECT_EQ(target.Midpoints[0].m_Child, 5);
    // Line indices are welded as well: the second line splits into (2, 4) and (3, 4), which the
    // weld map turns into (0, 5) and (1, 5).
    EXPECT_EQ(target.Lines, (std::vector<int32> {0, 5, 1, 5, 0, 5, 1, 5}));
    // Four half edges lead to only two pairs of particles, so the cloth is not held twice along
    // the seam.
    EXPECT_EQ(target.Constraints, (Pairs {{0, 5}, {1, 5}}));
}

TEST(ClothLevelBuilder, ArraysGrowInTheMiddleOfABuildAndKeepTheirContents)
{
    SLevel spec;
    // Halving 16 gives 8, 4, 2 and then 1, which is accepted as equal to the maximum. That makes
    // 16 pieces, 17 vertices and 15 midpoints.
    spec.positions = {{0, 0, 0}, {16, 0, 0}};
    spec.edges = {{0, 1}};
    spec.lines = {0, 1};
    spec.flags = {kClothPinned | kClothStitchTarget, 0};
    spec.texcoords = {0, 0, 1, 0};
    CClothMeshData source;
    spec.Fill(source);
    CClothMeshData target;
    ClothLevelBuilder builder;
    ASSERT_EQ(builder.Build(&source, &target, 1.0f), 1);
    // Room for 2 + 4 vertices at first, 17 in the end.
    ASSERT_EQ(target.VertexCount, 17u);
    std::set<float> xs;
    for (uint32 v = 0; v < 17; ++v) {
        xs.insert(Float(target, 0, v, 0));
        // The texture coordinate runs from 0 to 1 along the line and each midpoint takes the mean
        // of its ends, so it must stay x / 16 at every vertex. A value lost when an array grows
        // would break this.
        EXPECT_FLOAT_EQ(Float(target, 6, v, 0), Float(target, 0, v, 0) / 16.0f) << v;
    }
    EXPECT_EQ(xs.size(), 17u);
    EXPECT_EQ(*xs.rbegin(), 16.0f);
    // The first vertex was written before any growth, so its flags show that old contents are
    // carried over.
    EXPECT_EQ(Word(target, 1, 0), kClothPinned | kClothStitchTarget);
    EXPECT_EQ(target.EdgeCount, 16u);
    EXPECT_EQ(target.MidpointCount, 15);
}

TEST(ClothLevelBuilder, MidpointValues)
{
    SLevel spec;
    spec.positions = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    spec.edges = {{0, 1}, {2, 3}};
    // The second edge's word has bit 0 set although neither of its ends is pinned, and the first
    // edge has the opposite mix. The pin of a midpoint must therefore come from the edge.
    spec.kinds = {0, 1};
    spec.lines = {0, 1, 2, 3};
    // Both ends of (0, 1) pinned, the edge's word has bit 0 clear; tear values 200 and 100.
    spec.flags = {kClothPinned | (200u << 7), kClothPinned | kClothStitchTarget, 100u << 7, 0};
    spec.anchors = {7, 8, 9, 10};
    spec.distances = {1.5f, 1.5f, 1.0f, 3.0f};
    spec.weights = {0, 0, 0.5f, 0};
    spec.colours = {0x0A0B0C0Du, 0x0B0C0D0Fu, 0xFF000000u, 0x01000000u};
    CClothMeshData source;
    spec.Fill(source);
    CClothMeshData target;
    ClothLevelBuilder builder;
    ASSERT_EQ(builder.Build(&source, &target, 1.5f), 1);
    ASSERT_EQ(target.VertexCount, 6u);
    // Both edges are 2 long, and the one queued last splits first, so (2, 3) makes vertex 4 and
    // (0, 1) makes vertex 5.
    const uint32 m01 = 5;
    const uint32 m23 = 4;
    EXPECT_EQ(Word(target, 1, m01), kClothStitchTarget | (255u << 7)) << "bit 0 from the edge word; 200 doubles to 255";
    EXPECT_EQ(Word(target, 1, m23), kClothPinned | (200u << 7));
    // Weights 0.5 and 0 have the mean 0.25, seen in the next check. Two zero weights don't leave
    // this unpinned midpoint at zero but give it 0.2.
    EXPECT_FLOAT_EQ(Float(target, 4, m01), 0.2f);
    EXPECT_FLOAT_EQ(Float(target, 4, m23), 0.25f);
    // Equal distances: the second end's anchor.
    EXPECT_EQ(Word(target, 2, m01), 8u);
    // The distance is that of the nearer end plus half the edge: 1.5 + 1 here. For (2, 3) the ends
    // have 1 and 3, so the first end's anchor 9 is taken and 1 + 1 = 2.
    EXPECT_FLOAT_EQ(Float(target, 3, m01), 2.5f);
    EXPECT_EQ(Word(target, 2, m23), 9u);
    EXPECT_FLOAT_EQ(Float(target, 3, m23), 2.0f);
    EXPECT_EQ(Word(target, 5, m01), 0x0A0B0C0Eu) << "byte-wise means rounded down";
    // The top bytes 0xFF and 0x01 add up to 256, which no longer fits in a byte, and half of it is
    // 0x80. The mean must be formed with more than eight bits and without a carry into a
    // neighbouring byte.
    EXPECT_EQ(Word(target, 5, m23), 0x80000000u);
    EXPECT_FLOAT_EQ(Float(target, 0, m01, 0), 1.0f);
}

TEST(ClothLevelBuilder, TearValueDoublesUpTo255)
{
    const struct
    {
        uint32 tear;
        uint32 midpoint;
    } cases[] = {{0, 0}, {1, 2}, {127, 254}, {128, 255}, {200, 255}, {255, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(ClothLevelBuilder::MidpointTearValue(c.tear << 7 | kClothPinned | (15u << 3)), c.midpoint) << c.tear;
}

TEST(ClothLevelBuilder, LevelsThatCannotBeRefined)
{
    auto base = [] {
        SLevel spec;
        spec.positions = {{0, 0, 0}, {2, 0, 0}};
        spec.edges = {{0, 1}};
        spec.lines = {0, 1};
        return spec;
    };
    ClothLevelBuilder builder;
    CClothMeshData target;
    {
        CClothMeshData source;
        base().Fill(source);
        EXPECT_EQ(builder.Build(nullptr, &target, 0.5f), 0);
        EXPECT_EQ(builder.Build(&source, nullptr, 0.5f), 0);
        // The unspoiled level must build. This shows that the refusals below come from the one
        // thing each case changes.
        EXPECT_EQ(builder.Build(&source, &target, 0.5f), 1);
    }
    struct SCase
    {
        const char* name;
        void (*spoil)(CClothMeshData&);
    };
    // Each entry breaks one condition of the base level, which has two vertices, one edge, one
    // line and no triangles. Clearing the line is therefore enough to leave nothing to draw, and a
    // weld entry of 2 is the first one out of range.
    const SCase cases[] = {
        {"no edges", [](CClothMeshData& l) { l.Edges.clear(), l.EdgeCount = 0; }},
        {"no weld map", [](CClothMeshData& l) { l.WeldMap.clear(); }},
        {"empty stream 4", [](CClothMeshData& l) { l.AttributeSets[4].m_Arrays.clear(); }},
        {"no constraints", [](CClothMeshData& l) { l.Constraints.clear(), l.ConstraintCount = 0; }},
        {"no triangles or lines", [](CClothMeshData& l) { l.Lines.clear(), l.LineIndexCount = 0; }},
        {"a weld entry past the vertices", [](CClothMeshData& l) { l.WeldMap[1] = 2; }},
        {"a short position array", [](CClothMeshData& l) { l.AttributeSets[0].m_Arrays[0].m_Data.resize(12); }},
        {"fewer edge words than edges", [](CClothMeshData& l) { l.EdgeCount = 2, l.EdgeKinds.push_back(0); }},
        {"an endless position", [](CClothMeshData& l) { SetPositionX(l, 1, std::numeric_limits<float>::infinity()); }},
        {"an undefined position", [](CClothMeshData& l) { SetPositionX(l, 0, std::numeric_limits<float>::quiet_NaN()); }},
    };
    for (const SCase& c : cases) {
        // Source and target are made anew for each case, so one case's damage can't reach the
        // next.
        CClothMeshData source;
        base().Fill(source);
        c.spoil(source);
        CClothMeshData empty;
        EXPECT_EQ(builder.Build(&source, &empty, 0.5f), 0) << c.name;
    }
}

// A line of 2^15 maximum lengths splits into 32768 pieces; one twice as
// long would need 65537 vertices and is not refined at all.
TEST(ClothLevelBuilder, ALevelThatWouldOutgrowTheVertexLimitIsNotBuilt)
{
    // 16384 / 0.5 gives 32768 pieces and one vertex more. The last length would need about 2e30
    // pieces, more than any integer count holds, and must be refused like the one just over the
    // limit.
    for (const auto& [length, built] : {std::pair {16384.0f, 1}, std::pair {32768.0f, 0}, std::pair {1.0e30f, 0}}) {
        SCOPED_TRACE(length);
        SLevel spec;
        spec.positions = {{0, 0, 0}, {length, 0, 0}};
        spec.edges = {{0, 1}};
        spec.lines = {0, 1};
        CClothMeshData source;
        spec.Fill(source);
        ClothLevelBuilder builder;
        CClothMeshData target;
        ASSERT_EQ(builder.Build(&source, &target, 0.5f), built);
        if (built) {
            EXPECT_EQ(target.VertexCount, 32769u);
            // A line takes two indices per piece, so the index count reaches 65536 even though the
            // vertex count stays at 32769.
            EXPECT_EQ(target.LineIndexCount, 2u * 32768u);
        }
    }
}

TEST(ClothLevelBuilder, IndicesPastTheVerticesAreLeftOut)
{
    SLevel spec;
    spec.positions = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    // One edge, one triangle and the only line name vertices that don't exist. Unlike a weld entry
    // out of range, which stops the build, these are dropped and the rest is refined.
    spec.edges = {{0, 1}, {0, 2}, {1, 2}, {0, 9}};
    spec.triangles = {0, 1, 2, 0, 1, 40};
    spec.lines = {1, 77};
    CClothMeshData source;
    spec.Fill(source);
    CClothMeshData target;
    ClothLevelBuilder builder;
    ASSERT_EQ(builder.Build(&source, &target, 1.5f), 1);
    // The valid triangle has sides of 2, 2 and about 2.83, all over 1.5, so it is split. The
    // corners are checked against the final vertex count, which includes the new midpoints.
    for (int32 corner : target.Triangles)
        EXPECT_LT(uint32(corner), target.VertexCount);
    EXPECT_EQ(target.LineIndexCount, 0u);
}

} // namespace
