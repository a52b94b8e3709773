// The steps that turn an imported level into one the simulation can use:
// edges, stitching, welding, constraints with their rest lengths, anchors,
// level weights and the pinned particles.

#include "render/cloth/ClothMeshData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace
{
// The largest finite float, used as a starting distance that a measured one can beat; BuildAnchors
// leaves it on vertices that no pinned vertex reaches.
constexpr float kFarAway = 3.4028235e38f;

using Pair = std::pair<uint32, uint32>;

// The first array of a set when it holds VertexCount elements of the size.
const SClothAttributeArray* Checked(const CClothMeshData& level, uint32 set, uint32 elementSize)
{
    const SClothAttributeArray* array = level.FirstArray(set);
    // The size is compared in size_t, because a 32-bit product of count and element size could
    // wrap and let a short array through.
    if (!array || array->m_ElementSize != elementSize ||
        array->m_Data.size() < size_t(level.VertexCount) * elementSize)
        return nullptr;
    return array;
}

SClothAttributeArray* Checked(CClothMeshData& level, uint32 set, uint32 elementSize)
{
    return const_cast<SClothAttributeArray*>(Checked(static_cast<const CClothMeshData&>(level), set, elementSize));
}

uint32 Word(const SClothAttributeArray& array, uint32 v)
{
    uint32 value = 0;
    std::memcpy(&value, array.m_Data.data() + size_t(v) * 4, 4);
    return value;
}

void SetWord(SClothAttributeArray& array, uint32 v, uint32 value)
{
    std::memcpy(array.m_Data.data() + size_t(v) * 4, &value, 4);
}

void Position(const SClothAttributeArray& positions, uint32 v, float out[3])
{
    std::memcpy(out, positions.m_Data.data() + size_t(v) * 12, 12);
}

float Distance(const SClothAttributeArray& positions, uint32 a, uint32 b)
{
    float p[3], q[3];
    Position(positions, a, p);
    Position(positions, b, q);
    const float dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Gives the group as a number from 0 to 15. With flags 0x19 the mask leaves 0x18, and shifting by
// 3 gives group 3.
uint32 Group(uint32 flags)
{
    return (flags & kClothGroupMask) >> kClothGroupShift;
}

bool IndicesBelow(const std::vector<int32>& indices, uint32 count)
{
    return std::all_of(indices.begin(), indices.end(), [count](int32 i) { return i >= 0 && uint32(i) < count; });
}

bool PairsBelow(const std::vector<std::pair<int32, int32>>& pairs, size_t used, uint32 count)
{
    if (pairs.size() < used)
        return false;
    for (size_t k = 0; k < used; ++k)
        if (pairs[k].first < 0 || pairs[k].second < 0 || uint32(pairs[k].first) >= count ||
            uint32(pairs[k].second) >= count)
            return false;
    return true;
}

// One array of a set made by the level itself, replacing the set's arrays.
SClothAttributeArray& ReplaceSet(CClothMeshData& level, uint32 set)
{
    // Pointers into the set's former arrays dangle after this, so callers must not hold one from
    // the same set. The element size of 4 fits the int32 and float values that callers copy in.
    SClothAttributeArray array;
    array.m_Set = set;
    array.m_Slot = 0;
    array.m_ElementSize = 4;
    array.m_Data.assign(size_t(level.VertexCount) * 4, 0);
    std::vector<SClothAttributeArray>& arrays = level.AttributeSets[set].m_Arrays;
    arrays.clear();
    arrays.push_back(std::move(array));
    return arrays.front();
}
} // namespace

int32 CClothMeshData::BuildEdges()
{
    const size_t triangles = std::min<size_t>(Triangles.size(), TriangleIndexCount) / 3;
    const size_t lines = std::min<size_t>(Lines.size(), LineIndexCount) / 2;
    if (triangles == 0 && lines == 0)
        return 0;
    if (!IndicesBelow(Triangles, VertexCount) || !IndicesBelow(Lines, VertexCount))
        return 0;
    std::set<Pair> edges;
    // Putting the smaller index first makes 7-3 and 3-7 the same pair, so an edge shared by two
    // triangles is stored once. The set also leaves Edges sorted.
    auto add = [&edges](int32 a, int32 b) { edges.insert(Pair {std::min(uint32(a), uint32(b)), std::max(uint32(a), uint32(b))}); };
    for (size_t t = 0; t < triangles; ++t) {
        const int32* c = &Triangles[t * 3];
        add(c[0], c[1]);
        add(c[0], c[2]);
        add(c[1], c[2]);
    }
    for (size_t l = 0; l < lines; ++l)
        add(Lines[l * 2], Lines[l * 2 + 1]);
    Edges.clear();
    for (const Pair& edge : edges)
        Edges.emplace_back(int32(edge.first), int32(edge.second));
    EdgeCount = uint32(Edges.size());
    return 1;
}

// Moves each source vertex that shares an edge with a target onto the nearest such target by
// rewriting triangle corners, turns collapsed triangles into lines, then compacts the vertices and
// rebuilds the edges. BuildEdges must have run, because the candidates are taken from Edges. A
// level with nothing to stitch also answers 1.
int32 CClothMeshData::Stitch()
{
    const SClothAttributeArray* positions = Checked(*this, CLOTH_SET_POSITION, 12);
    const SClothAttributeArray* flags = Checked(*this, CLOTH_SET_VERTEX_FLAGS, 4);
    const size_t triangles = std::min<size_t>(Triangles.size(), TriangleIndexCount) / 3;
    if (triangles == 0 || EdgeCount == 0 || !positions || !flags || !IndicesBelow(Triangles, VertexCount) ||
        !PairsBelow(Edges, EdgeCount, VertexCount))
        return 0;
    Lines.clear();
    LineIndexCount = 0;
    std::vector<int32> nearest(VertexCount, -1);
    std::vector<float> nearestDistance(VertexCount, kFarAway);
    std::vector<bool> removed(VertexCount, false);
    for (uint32 e = 0; e < EdgeCount; ++e) {
        uint32 u = uint32(Edges[e].first);
        uint32 v = uint32(Edges[e].second);
        if ((Word(*flags, u) & kClothStitchSource) && (Word(*flags, v) & kClothStitchTarget))
            std::swap(u, v);
        if (!(Word(*flags, u) & kClothStitchTarget) || !(Word(*flags, v) & kClothStitchSource))
            continue;
        const float d = Distance(*positions, u, v);
        // Strictly nearer, so on equal distances the earlier edge wins. If source 8 has target 2
        // at 0.5 and target 3 at 0.2, nearest[8] ends as 3.
        if (d < nearestDistance[v]) {
            nearestDistance[v] = d;
            nearest[v] = int32(u);
            removed[v] = true;
        }
    }
    for (size_t k = 0; k < triangles * 3; ++k)
        if (nearest[size_t(Triangles[k])] >= 0)
            Triangles[k] = nearest[size_t(Triangles[k])];
    std::vector<int32> kept;
    std::set<Pair> lines;
    bool dropped = false;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32 a = uint32(Triangles[t * 3]), b = uint32(Triangles[t * 3 + 1]), c = uint32(Triangles[t * 3 + 2]);
        if (a != b && a != c && b != c) {
            kept.insert(kept.end(), {int32(a), int32(b), int32(c)});
            continue;
        }
        dropped = true;
        // Two distinct corners, or one: the zero-length line goes in the compaction.
        const uint32 p = a;
        // Corners 4, 4, 9 give p = 4 and q = 9; 4, 9, 9 and 4, 9, 4 give the same pair. Triangles
        // that collapse onto one line leave a single entry in the set.
        const uint32 q = a != b ? b : c;
        lines.insert(Pair {std::min(p, q), std::max(p, q)});
    }
    if (!lines.empty()) {
        for (const Pair& line : lines) {
            Lines.push_back(int32(line.first));
            Lines.push_back(int32(line.second));
        }
        LineIndexCount = uint32(2 * lines.size());
    }
    if (lines.empty() && !dropped)
        return 1;
    Triangles = std::move(kept);
    TriangleIndexCount = uint32(Triangles.size());
    CompactVertices(removed);
    // Emptied first because BuildEdges returns 0 without touching the list when no triangle or
    // line is left, and the old edges use the old numbering.
    Edges.clear();
    EdgeCount = 0;
    BuildEdges();
    return 1;
}

// Drops the marked vertices from every attribute array and renumbers Triangles and Lines. All
// checks come before the first change, so a 0 leaves the level as it was. Edges, WeldMap,
// Constraints and PinnedParticles are not renumbered and have to be rebuilt afterwards.
int32 CClothMeshData::CompactVertices(const std::vector<bool>& removed)
{
    if (removed.size() != VertexCount)
        return 0;
    for (const SClothAttributeSet& set : AttributeSets)
        for (const SClothAttributeArray& array : set.m_Arrays)
            if (array.m_Data.size() < size_t(VertexCount) * array.m_ElementSize)
                return 0;
    if (!IndicesBelow(Triangles, VertexCount) || !IndicesBelow(Lines, VertexCount))
        return 0;
    // Survivors keep their order and close the gaps: with vertex 1 of 0 to 2 removed, 0 stays 0, 2
    // becomes 1, and 1 keeps -1.
    std::vector<int32> renumbered(VertexCount, -1);
    uint32 kept = 0;
    for (uint32 v = 0; v < VertexCount; ++v)
        if (!removed[v])
            renumbered[v] = int32(kept++);
    for (SClothAttributeSet& set : AttributeSets)
        for (SClothAttributeArray& array : set.m_Arrays) {
            const size_t size = array.m_ElementSize;
            std::vector<uint8> data;
            data.reserve(size_t(kept) * size);
            for (uint32 v = 0; v < VertexCount; ++v)
                if (!removed[v])
                    data.insert(data.end(), array.m_Data.begin() + std::ptrdiff_t(v * size),
                                array.m_Data.begin() + std::ptrdiff_t((v + 1) * size));
            array.m_Data = std::move(data);
        }
    // A corner or end on a removed vertex has no new index: its triangle or line goes.
    std::vector<int32> triangles;
    for (size_t t = 0; t + 2 < Triangles.size(); t += 3) {
        const int32 a = renumbered[size_t(Triangles[t])], b = renumbered[size_t(Triangles[t + 1])],
                    c = renumbered[size_t(Triangles[t + 2])];
        if (a >= 0 && b >= 0 && c >= 0 && a != b && a != c && b != c)
            triangles.insert(triangles.end(), {a, b, c});
    }
    std::vector<int32> lines;
    for (size_t l = 0; l + 1 < Lines.size(); l += 2) {
        const int32 a = renumbered[size_t(Lines[l])], b = renumbered[size_t(Lines[l + 1])];
        if (a >= 0 && b >= 0 && a != b)
            lines.insert(lines.end(), {a, b});
    }
    Triangles = std::move(triangles);
    Lines = std::move(lines);
    TriangleIndexCount = uint32(Triangles.size());
    LineIndexCount = uint32(Lines.size());
    // Changed last, because the copying loops above still need the old count.
    VertexCount = kept;
    return 1;
}

// Maps each vertex to the lowest-numbered vertex at exactly the same position and shares pin,
// group and tear bits between the two. The search goes through the earlier vertices until one
// matches, so with few duplicates its cost grows with the square of VertexCount.
int32 CClothMeshData::BuildWeldMap()
{
    const SClothAttributeArray* positions = Checked(*this, CLOTH_SET_POSITION, 12);
    SClothAttributeArray* flags = Checked(*this, CLOTH_SET_VERTEX_FLAGS, 4);
    if (!positions || !flags)
        return 0;
    WeldMap.assign(VertexCount, 0);
    for (uint32 i = 0; i < VertexCount; ++i) {
        WeldMap[i] = int32(i);
        const uint8* pi = positions->m_Data.data() + size_t(i) * 12;
        for (uint32 j = 0; j < i; ++j) {
            float a[3], b[3];
            std::memcpy(a, pi, 12);
            std::memcpy(b, positions->m_Data.data() + size_t(j) * 12, 12);
            // Compared as floats without tolerance: 0 and -0 match, while a vertex with a NaN
            // coordinate matches nothing and stays on its own.
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])
                continue;
            // The first match is the lowest index, and that one maps to itself, so the map has no
            // chains: with 2, 5 and 8 in one place, both 5 and 8 map to 2.
            WeldMap[i] = int32(j);
            uint32 fi = Word(*flags, i), fj = Word(*flags, j);
            if ((fi | fj) & kClothPinned) {
                fi |= kClothPinned;
                fj |= kClothPinned;
            }
            // A nonzero field of vertex i overwrites j's, and an empty one is filled from j. With
            // group 0 on i and 3 on j both end with 3; with 4 on i and 3 on j both end with 4.
            for (const uint32 mask : {kClothGroupMask, kClothTearMask}) {
                if (fi & mask)
                    fj = (fj & ~mask) | (fi & mask);
                else if (fj & mask)
                    fi = (fi & ~mask) | (fj & mask);
            }
            SetWord(*flags, i, fi);
            SetWord(*flags, j, fj);
            break;
        }
    }
    return 1;
}

int32 CClothMeshData::BuildParticleTriangles()
{
    const size_t corners = std::min<size_t>(Triangles.size(), TriangleIndexCount) / 3 * 3;
    if (corners == 0)
        return 1;
    if (WeldMap.size() < VertexCount || !IndicesBelow(Triangles, VertexCount))
        return 0;
    ParticleTriangles.assign(corners, 0);
    // Corner k here corresponds to corner k of Triangles, which itself keeps the unwelded indices.
    for (size_t k = 0; k < corners; ++k)
        ParticleTriangles[k] = WeldMap[size_t(Triangles[k])];
    return 1;
}

// Carries the edges over to welded vertices and merges those that then coincide. If 5 is welded to
// 2 and 6 to 3, edges 2-3 and 5-6 become the one constraint 2-3. Needs BuildEdges and BuildWeldMap
// first; the rest vectors and lengths follow the order made here.
int32 CClothMeshData::BuildConstraints()
{
    if (EdgeCount == 0 || Edges.size() < EdgeCount || WeldMap.size() < VertexCount || !IndicesBelow(WeldMap, VertexCount))
        return 0;
    std::set<Pair> constraints;
    for (uint32 e = 0; e < EdgeCount; ++e) {
        const auto [first, second] = Edges[e];
        if (first < 0 || second < 0 || uint32(first) >= VertexCount || uint32(second) >= VertexCount)
            continue;
        const uint32 a = uint32(WeldMap[size_t(first)]), b = uint32(WeldMap[size_t(second)]);
        constraints.insert(Pair {std::min(a, b), std::max(a, b)});
    }
    Constraints.clear();
    for (const Pair& c : constraints)
        Constraints.emplace_back(int32(c.first), int32(c.second));
    ConstraintCount = uint32(Constraints.size());
    return 1;
}

int32 CClothMeshData::BuildEdgeKinds()
{
    const SClothAttributeArray* flags = Checked(*this, CLOTH_SET_VERTEX_FLAGS, 4);
    if (EdgeCount == 0 || !flags || !PairsBelow(Edges, EdgeCount, VertexCount))
        return 0;
    EdgeKinds.assign(EdgeCount, 0);
    for (uint32 e = 0; e < EdgeCount; ++e) {
        // The groups become signed before the subtraction so that a difference of -1 counts too:
        // groups 3 and 4 give kind 1 in either order, while 3 and 3 or 3 and 5 give 0.
        const int32 a = int32(Group(Word(*flags, uint32(Edges[e].first))));
        const int32 b = int32(Group(Word(*flags, uint32(Edges[e].second))));
        EdgeKinds[e] = std::abs(a - b) == 1 ? 1 : 0;
    }
    return 1;
}

int32 CClothMeshData::BuildRestVectors()
{
    const SClothAttributeArray* positions = Checked(*this, CLOTH_SET_POSITION, 12);
    if (ConstraintCount == 0 || !positions || !PairsBelow(Constraints, ConstraintCount, VertexCount))
        return 0;
    ConstraintRestVectors.assign(ConstraintCount, {0.0f, 0.0f, 0.0f});
    for (uint32 c = 0; c < ConstraintCount; ++c) {
        float a[3], b[3];
        Position(*positions, uint32(Constraints[c].first), a);
        Position(*positions, uint32(Constraints[c].second), b);
        // Points from the first particle to the second. Entry c belongs to constraint c, so
        // rebuilding Constraints makes these stale.
        ConstraintRestVectors[c] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    }
    return 1;
}

// Stores squared lengths and takes a single root for the maximum: a vector (3, 4, 0) stores 25,
// and if it is the longest, MaxRestLength becomes 5. When all lengths are zero, MaxRestLength
// keeps its earlier value.
int32 CClothMeshData::BuildRestLengths()
{
    if (ConstraintRestVectors.empty())
        return 0;
    RestLengthsSquared.assign(ConstraintRestVectors.size(), 0.0f);
    float largest = 0.0f;
    for (size_t c = 0; c < ConstraintRestVectors.size(); ++c) {
        const auto& v = ConstraintRestVectors[c];
        RestLengthsSquared[c] = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        largest = std::max(largest, RestLengthsSquared[c]);
    }
    if (largest != 0.0f)
        MaxRestLength = std::sqrt(largest);
    return 1;
}

// Finds for each vertex the pinned vertex with the shortest path along the constraints, and that
// path's length. Pinned vertices are their own anchors at distance 0; a vertex without a path to
// one keeps its own index and kFarAway. Needs the constraints, their rest lengths and the final
// pinned bits.
int32 CClothMeshData::BuildAnchors()
{
    const SClothAttributeArray* flags = Checked(*this, CLOTH_SET_VERTEX_FLAGS, 4);
    if (ConstraintCount == 0 || !flags || !PairsBelow(Constraints, ConstraintCount, VertexCount) ||
        RestLengthsSquared.size() < ConstraintCount)
        return 0;
    std::vector<bool> pinned(VertexCount, false);
    for (uint32 v = 0; v < VertexCount; ++v)
        pinned[v] = (Word(*flags, v) & kClothPinned) != 0;
    std::vector<int32> anchors(VertexCount, 0);
    std::vector<float> distances(VertexCount, kFarAway);
    for (uint32 v = 0; v < VertexCount; ++v) {
        anchors[v] = int32(v);
        if (pinned[v])
            distances[v] = 0.0f;
    }
    std::vector<std::vector<uint32>> touching(VertexCount);
    for (uint32 c = 0; c < ConstraintCount; ++c) {
        touching[size_t(Constraints[c].first)].push_back(c);
        touching[size_t(Constraints[c].second)].push_back(c);
    }
    // An explicit stack: a large cloth's walk must not exhaust the thread's stack.
    std::vector<std::pair<uint32, uint32>> stack;
    for (uint32 j = 0; j < VertexCount; ++j) {
        if (!pinned[j])
            continue;
        stack.assign(1, {j, 0});
        while (!stack.empty()) {
            auto& [vertex, next] = stack.back();
            if (next >= touching[vertex].size()) {
                stack.pop_back();
                continue;
            }
            const uint32 c = touching[vertex][next++];
            const uint32 w = uint32(Constraints[c].first) == vertex ? uint32(Constraints[c].second)
                                                                    : uint32(Constraints[c].first);
            const float reach = distances[vertex] + std::sqrt(RestLengthsSquared[c]);
            // A vertex is entered again whenever a shorter way turns up. With 0 pinned and
            // constraints 0-1 of length 2, 0-2 of 4 and 1-2 of 3, vertex 2 first gets 5 through 1,
            // then 4 directly. The strict comparison lets the walk end and leaves ties with the
            // lower-numbered pinned vertex.
            if (!pinned[w] && distances[w] > reach) {
                distances[w] = reach;
                anchors[w] = int32(j);
                // The push may move the stack's storage and leave vertex and next dangling, so
                // nothing may use them after it in this pass.
                stack.emplace_back(w, 0);
            }
        }
    }
    SClothAttributeArray& anchorArray = ReplaceSet(*this, CLOTH_SET_ANCHOR_INDEX);
    std::memcpy(anchorArray.m_Data.data(), anchors.data(), anchors.size() * 4);
    SClothAttributeArray& distanceArray = ReplaceSet(*this, CLOTH_SET_ANCHOR_DISTANCE);
    std::memcpy(distanceArray.m_Data.data(), distances.data(), distances.size() * 4);
    return 1;
}

int32 CClothMeshData::BuildLevelWeights()
{
    const SClothAttributeArray* flags = Checked(*this, CLOTH_SET_VERTEX_FLAGS, 4);
    if (!flags)
        return 0;
    // Free vertices keep 0.05 and pinned ones get 0.
    std::vector<float> weights(VertexCount, 0.05f);
    for (uint32 v = 0; v < VertexCount; ++v)
        if (Word(*flags, v) & kClothPinned)
            weights[v] = 0.0f;
    SClothAttributeArray& array = ReplaceSet(*this, CLOTH_SET_LEVEL_WEIGHT);
    std::memcpy(array.m_Data.data(), weights.data(), weights.size() * 4);
    return 1;
}

// Lists the pinned vertices in ascending order, welded duplicates included. It belongs after
// BuildWeldMap, which spreads the pinned bit, and after any compaction, which changes the indices.
// An empty list is still a success.
int32 CClothMeshData::BuildPinnedList()
{
    const SClothAttributeArray* flags = Checked(*this, CLOTH_SET_VERTEX_FLAGS, 4);
    if (!flags)
        return 0;
    PinnedParticles.clear();
    for (uint32 v = 0; v < VertexCount; ++v)
        if (Word(*flags, v) & kClothPinned)
            PinnedParticles.push_back(int32(v));
    return 1;
}
