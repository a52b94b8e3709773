/*
 * Refines a cloth level by halving its long edges, longest first, and writes the result into a
 * second level. CollectEdges copies the source attributes and sorts the edges into accepted and
 * queued ones; SplitLongEdges then adds one vertex per split and keeps triangles and lines in step
 * through m_Adjacency and m_Lines. The Write methods turn those working sets into the target's
 * lists. Midpoints are appended after the source vertices, so source indices keep their meaning.
 * Edges are held with the smaller index first, which makes a pair usable as a key in all the maps.
 */
#include "render/cloth/ClothLevelBuilder.h"

#include "render/cloth/ClothMeshData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Copies the bytes instead of casting, so the byte array needs no float alignment. There is no
// bounds check: IsBuildable has checked the source arrays, and the target arrays hold
// m_VertexCapacity elements.
float ReadFloat(const SClothAttributeArray& array, uint32 element, uint32 index = 0)
{
    float value = 0.0f;
    std::memcpy(&value, array.m_Data.data() + size_t(element) * array.m_ElementSize + index * 4, 4);
    return value;
}

void WriteFloat(SClothAttributeArray& array, uint32 element, uint32 index, float value)
{
    std::memcpy(array.m_Data.data() + size_t(element) * array.m_ElementSize + index * 4, &value, 4);
}

uint32 ReadWord(const SClothAttributeArray& array, uint32 element)
{
    uint32 value = 0;
    std::memcpy(&value, array.m_Data.data() + size_t(element) * array.m_ElementSize, 4);
    return value;
}

void WriteWord(SClothAttributeArray& array, uint32 element, uint32 value)
{
    std::memcpy(array.m_Data.data() + size_t(element) * array.m_ElementSize, &value, 4);
}

// The element size a set's arrays must have; 0 for any multiple of four (texture coordinates).
uint32 ElementSizeOfSet(uint32 set)
{
    return set == CLOTH_SET_POSITION ? 12 : set == CLOTH_SET_TEXCOORD ? 0 : 4;
}
} // namespace

// Doubles the tear value and caps it at 255: 100 gives 200, while 128 would give 256 and becomes
// 255. Zero stays zero. Repeated splits double again, so 50 becomes 100, 200 and then 255.
uint32 ClothLevelBuilder::MidpointTearValue(uint32 firstEndFlags)
{
    const uint32 doubled = ((firstEndFlags & kClothTearMask) >> kClothTearShift) * 2;
    return std::min<uint32>(doubled, 255);
}

bool ClothLevelBuilder::IsBuildable(const CClothMeshData* source, const CClothMeshData* target)
{
    if (!source || !target || source->VertexCount == 0)
        return false;
    if (source->TriangleIndexCount == 0 && source->LineIndexCount == 0)
        return false;
    for (uint32 set = 0; set <= CLOTH_SET_LEVEL_WEIGHT; ++set)
        if (source->AttributeSets[set].m_Arrays.empty())
            return false;
    if (source->Triangles.empty() && source->Lines.empty())
        return false;
    if (source->EdgeCount == 0 || source->ConstraintCount == 0 || source->Edges.empty() ||
        source->EdgeKinds.empty() || source->Constraints.empty() || source->WeldMap.empty())
        return false;
    // A level from a damaged file: arrays shorter than the vertex count, or
    // indices past it, would be read out of bounds.
    const uint32 vertices = source->VertexCount;
    for (uint32 set = 0; set < CLOTH_SET_COUNT; ++set) {
        const uint32 size = ElementSizeOfSet(set);
        for (const SClothAttributeArray& array : source->AttributeSets[set].m_Arrays) {
            // Attributes are read and written in four-byte steps, so an element size that is no
            // multiple of four could not be interpolated whole.
            if (array.m_ElementSize == 0 || array.m_ElementSize % 4 != 0 || (size && array.m_ElementSize != size))
                return false;
            if (array.m_Data.size() < size_t(vertices) * array.m_ElementSize)
                return false;
        }
    }
    if (source->Edges.size() < source->EdgeCount || source->EdgeKinds.size() < source->EdgeCount ||
        source->WeldMap.size() < vertices)
        return false;
    // Weld entries are used as vertex indices later, without another check.
    for (uint32 v = 0; v < vertices; ++v)
        if (source->WeldMap[v] < 0 || uint32(source->WeldMap[v]) >= vertices)
            return false;
    const SClothAttributeArray& positions = *source->FirstArray(CLOTH_SET_POSITION);
    // A NaN position would give a NaN length, which compares false with the maximum, lands in the
    // queue and upsets its ordering by length.
    for (uint32 v = 0; v < vertices; ++v)
        for (uint32 i = 0; i < 3; ++i)
            if (!std::isfinite(ReadFloat(positions, v, i)))
                return false;
    return true;
}

// Source and target must be different objects, because CollectEdges clears the target's arrays
// before it copies the source's. An unbuildable source leaves the target untouched; a level that
// grows too large returns 0 with the target already changed.
int32 ClothLevelBuilder::Build(const CClothMeshData* source, CClothMeshData* target, float maxEdgeLength)
{
    m_Accepted.clear();
    m_SplitQueue.clear();
    m_Adjacency.clear();
    m_Lines.clear();
    m_Splits.clear();
    m_SplitMap.clear();
    m_TooLarge = false;
    if (!IsBuildable(source, target))
        return 0;
    m_Source = source;
    m_Target = target;
    m_MaxEdgeLength = maxEdgeLength;
    CollectEdges();
    SplitLongEdges();
    if (m_TooLarge)
        return 0;
    // The order matters from here on: WriteTriangles sizes ParticleTriangles, WriteConstraints
    // reads the edges just written, and the four steps after ExtendWeldMap look vertices up in the
    // finished weld map.
    WriteTriangles();
    WriteEdges();
    ExtendWeldMap();
    WriteConstraints();
    WriteParticleTriangles();
    WriteLines();
    WriteMidpoints();
    return 1;
}

// Takes the level as a parameter because CollectEdges measures the source before the target has
// positions, while later splits measure the target.
float ClothLevelBuilder::Length(const CClothMeshData& level, uint32 p, uint32 q) const
{
    const SClothAttributeArray& positions = *level.FirstArray(CLOTH_SET_POSITION);
    float squared = 0.0f;
    for (uint32 i = 0; i < 3; ++i) {
        const float d = ReadFloat(positions, p, i) - ReadFloat(positions, q, i);
        squared += d * d;
    }
    return std::sqrt(squared);
}

// For edges made by a split, a length equal to the maximum is accepted, unlike in CollectEdges.
// With a maximum of 1.0, a source edge of 2.0 becomes two halves of 1.0 that both stay. Both ends
// must already have positions in the target.
void ClothLevelBuilder::AcceptOrQueue(const SEdge& edge)
{
    const float length = Length(*m_Target, edge.m_P, edge.m_Q);
    if (length <= m_MaxEdgeLength)
        m_Accepted.push_back(edge);
    else
        m_SplitQueue.emplace(length, edge);
}

void ClothLevelBuilder::CollectEdges()
{
    const CClothMeshData& source = *m_Source;
    const uint32 vertices = source.VertexCount;
    for (uint32 i = 0; i < source.EdgeCount; ++i) {
        const uint32 p = uint32(source.Edges[i].first);
        const uint32 q = uint32(source.Edges[i].second);
        if (p >= vertices || q >= vertices)
            continue;
        // The kind travels with the edge, as it decides whether a midpoint on it is pinned.
        const SEdge edge {std::min(p, q), std::max(p, q), uint32(source.EdgeKinds[i])};
        const float length = Length(source, p, q);
        // An edge exactly as long as the maximum is split.
        if (length < m_MaxEdgeLength)
            m_Accepted.push_back(edge);
        else
            m_SplitQueue.emplace(length, edge);
    }
    // The smaller of count and array size bounds the loop, and an incomplete triangle at the end
    // is dropped.
    const size_t triangleIndices = std::min<size_t>(source.TriangleIndexCount, source.Triangles.size());
    for (size_t t = 0; t + 2 < triangleIndices; t += 3) {
        const Triangle triangle {uint32(source.Triangles[t]), uint32(source.Triangles[t + 1]),
                                 uint32(source.Triangles[t + 2])};
        // Corners past the vertex count come from a damaged file and are left out.
        if (triangle[0] >= vertices || triangle[1] >= vertices || triangle[2] >= vertices)
            continue;
        // Each triangle is filed under all three of its sides, so a split finds the triangles on
        // either side of an edge by one lookup.
        for (const auto& [x, y] : {Pair {triangle[0], triangle[1]}, Pair {triangle[0], triangle[2]},
                                   Pair {triangle[1], triangle[2]}})
            m_Adjacency[Pair {std::min(x, y), std::max(x, y)}].push_back(triangle);
    }
    const size_t lineIndices = std::min<size_t>(source.LineIndexCount, source.Lines.size());
    for (size_t l = 0; l + 1 < lineIndices; l += 2) {
        const uint32 p = uint32(source.Lines[l]);
        const uint32 q = uint32(source.Lines[l + 1]);
        if (p < vertices && q < vertices)
            m_Lines.insert(Pair {std::min(p, q), std::max(p, q)});
    }
    // Room for the source plus four new vertices per edge is a first guess; GrowArrays doubles it
    // when the splits need more. The arrays keep this capacity after the build, so VertexCount,
    // not the data size, tells how many elements are in use.
    m_VertexCapacity = vertices + 4 * source.EdgeCount;
    for (uint32 set = 0; set < CLOTH_SET_COUNT; ++set) {
        const std::vector<SClothAttributeArray>& from = source.AttributeSets[set].m_Arrays;
        std::vector<SClothAttributeArray>& to = m_Target->AttributeSets[set].m_Arrays;
        to.clear();
        for (uint32 j = 0; j < from.size(); ++j) {
            SClothAttributeArray array;
            array.m_Set = set;
            array.m_Slot = j;
            array.m_ElementSize = from[j].m_ElementSize;
            array.m_Data.assign(size_t(m_VertexCapacity) * array.m_ElementSize, 0);
            std::memcpy(array.m_Data.data(), from[j].m_Data.data(), size_t(vertices) * array.m_ElementSize);
            to.push_back(std::move(array));
        }
    }
    m_Target->VertexCount = vertices;
}

void ClothLevelBuilder::SplitLongEdges()
{
    // Each split adds one vertex, so the limit also ends the loop when the maximum length is too
    // small ever to be reached. It is tested only while an edge waits: reaching it with an empty
    // queue is still a success.
    while (!m_SplitQueue.empty()) {
        if (m_Target->VertexCount >= kMaxVertexCount) {
            m_TooLarge = true;
            m_SplitQueue.clear();
            return;
        }
        const auto last = std::prev(m_SplitQueue.end());
        // Copied before the erase, which destroys the queue's own element.
        const SEdge edge = last->second;
        m_SplitQueue.erase(last);
        SplitEdge(edge);
    }
}

// Grows every array of every set together, since one vertex index addresses them all. Resizing may
// move the data, so SplitEdge calls this before any pointer into an array is taken.
void ClothLevelBuilder::GrowArrays()
{
    m_VertexCapacity *= 2;
    for (SClothAttributeSet& set : m_Target->AttributeSets)
        for (SClothAttributeArray& array : set.m_Arrays)
            array.m_Data.resize(size_t(m_VertexCapacity) * array.m_ElementSize, 0);
}

// The midpoint's position has to be written first, because SplitTriangles and AcceptOrQueue
// measure edges that end in it. As m is the newest and highest index, {a, m} and {b, m} are
// already in key order. Both halves inherit the kind and may be queued again.
void ClothLevelBuilder::SplitEdge(const SEdge& edge)
{
    if (m_Target->VertexCount >= m_VertexCapacity)
        GrowArrays();
    const uint32 a = edge.m_P;
    const uint32 b = edge.m_Q;
    const uint32 m = m_Target->VertexCount++;
    InterpolateMidpoint(a, b, m, edge.m_Kind);
    m_Splits.push_back({a, b, m});
    m_SplitMap[Pair {a, b}] = m;
    SplitTriangles(a, b, m);
    SplitLine(a, b, m);
    AcceptOrQueue(SEdge {a, m, edge.m_Kind});
    AcceptOrQueue(SEdge {b, m, edge.m_Kind});
}

// Cuts each triangle on the edge in two, from the midpoint to the opposite corner, keeping the
// winding. Splitting edge 0-1 of triangle (0, 1, 2) at vertex 3 gives (0, 3, 2) and (1, 2, 3). An
// edge without triangles has nothing to do here.
void ClothLevelBuilder::SplitTriangles(uint32 a, uint32 b, uint32 m)
{
    const auto found = m_Adjacency.find(Pair {a, b});
    if (found == m_Adjacency.end())
        return;
    // A copy, so that edits to the map's lists cannot disturb the loop.
    const std::vector<Triangle> triangles = found->second;
    for (const Triangle& old : triangles) {
        // Turned so that A -> B is the split edge in the triangle's winding.
        Triangle turned = old;
        for (int32 r = 0; r < 3; ++r) {
            if ((turned[0] == a && turned[1] == b) || (turned[0] == b && turned[1] == a))
                break;
            turned = Triangle {turned[1], turned[2], turned[0]};
        }
        const uint32 A = turned[0];
        const uint32 B = turned[1];
        const uint32 C = turned[2];
        const Triangle t1 {A, m, C};
        const Triangle t2 {B, C, m};
        m_Adjacency[Pair {std::min(A, m), std::max(A, m)}].push_back(t1);
        m_Adjacency[Pair {std::min(B, m), std::max(B, m)}].push_back(t2);
        std::vector<Triangle>& middle = m_Adjacency[Pair {std::min(C, m), std::max(C, m)}];
        middle.push_back(t1);
        middle.push_back(t2);
        // The cut is a new edge inside the old triangle; kind 0 means that a midpoint on it is not
        // pinned.
        AcceptOrQueue(SEdge {std::min(C, m), std::max(C, m), 0});
        for (const auto& [side, replacement] : {std::pair {Pair {std::min(A, C), std::max(A, C)}, t1},
                                                std::pair {Pair {std::min(B, C), std::max(B, C)}, t2}}) {
            const auto list = m_Adjacency.find(side);
            if (list == m_Adjacency.end())
                continue;
            // The sides A-C and B-C still list the old triangle and must now name the half that
            // touches them, or WriteTriangles would output the old one over its halves. The search
            // uses old, not turned, because the lists hold the stored corner order.
            const auto entry = std::find(list->second.begin(), list->second.end(), old);
            if (entry != list->second.end())
                *entry = replacement;
        }
    }
    m_Adjacency.erase(Pair {a, b});
}

// Does nothing unless the split edge is also a line; then its two halves take its place.
void ClothLevelBuilder::SplitLine(uint32 a, uint32 b, uint32 m)
{
    if (m_Lines.erase(Pair {a, b}) == 0)
        return;
    m_Lines.insert(Pair {std::min(a, m), std::max(a, m)});
    m_Lines.insert(Pair {std::min(b, m), std::max(b, m)});
}

void ClothLevelBuilder::InterpolateMidpoint(uint32 a, uint32 b, uint32 m, uint32 kind)
{
    CClothMeshData& target = *m_Target;
    for (uint32 set = 0; set < CLOTH_SET_COUNT; ++set) {
        // Anchors cannot be averaged; the midpoint takes one from an end, below.
        if (set == CLOTH_SET_ANCHOR_INDEX || set == CLOTH_SET_ANCHOR_DISTANCE)
            continue;
        for (SClothAttributeArray& array : target.AttributeSets[set].m_Arrays) {
            switch (set) {
            case CLOTH_SET_VERTEX_FLAGS: {
                const uint32 fa = ReadWord(array, a);
                const uint32 fb = ReadWord(array, b);
                // Pinning comes from the edge's kind, not from the ends: two pinned ends joined by
                // an edge of kind 0 get a free midpoint. The stitch source bit and the group are
                // not passed on.
                uint32 word = kind & kClothPinned;
                word |= (fa | fb) & kClothStitchTarget;
                word |= MidpointTearValue(fa) << kClothTearShift;
                WriteWord(array, m, word);
                break;
            }
            case CLOTH_SET_LEVEL_WEIGHT: {
                const float wa = ReadFloat(array, a);
                const float wb = ReadFloat(array, b);
                // Two zero weights give 0.2 instead of zero; otherwise it is the mean, so 0 and
                // 0.5 give 0.25.
                WriteFloat(array, m, 0, wa == 0.0f && wb == 0.0f ? 0.2f : (wa + wb) * 0.5f);
                break;
            }
            case CLOTH_SET_COLOUR: {
                // Each channel is averaged on its own and rounded down, so 10 and 13 give 11; the
                // sum is taken in 32 bits and cannot wrap.
                uint8* data = array.m_Data.data();
                for (uint32 i = 0; i < 4; ++i)
                    data[size_t(m) * 4 + i] =
                        uint8((uint32(data[size_t(a) * 4 + i]) + uint32(data[size_t(b) * 4 + i])) / 2);
                break;
            }
            default:
                // Positions and texture coordinates: every float halfway.
                for (uint32 i = 0; i < array.m_ElementSize / 4; ++i)
                    WriteFloat(array, m, i, (ReadFloat(array, a, i) + ReadFloat(array, b, i)) * 0.5f);
                break;
            }
        }
    }
    // The anchor of the nearer end; ties go to the second end.
    SClothAttributeArray& index = target.AttributeSets[CLOTH_SET_ANCHOR_INDEX].m_Arrays.front();
    SClothAttributeArray& distance = target.AttributeSets[CLOTH_SET_ANCHOR_DISTANCE].m_Arrays.front();
    // The new distance runs through the chosen end: with an edge of length 2 and end distances 3
    // and 5, the midpoint takes the first end's anchor at 3 + 1 = 4.
    const float half = Length(target, a, b) * 0.5f;
    const float da = ReadFloat(distance, a);
    const float db = ReadFloat(distance, b);
    const uint32 from = db > da ? a : b;
    WriteWord(index, m, ReadWord(index, from));
    WriteFloat(distance, m, 0, ReadFloat(distance, from) + half);
}

// Every triangle sits in up to three lists of m_Adjacency with the same corner order, so the set
// reduces it to one entry and also sorts the output.
void ClothLevelBuilder::WriteTriangles()
{
    std::set<Triangle> all;
    for (const auto& [edge, triangles] : m_Adjacency)
        all.insert(triangles.begin(), triangles.end());
    if (all.empty())
        return;
    m_Target->TriangleIndexCount = uint32(3 * all.size());
    m_Target->Triangles.clear();
    m_Target->Triangles.reserve(3 * all.size());
    for (const Triangle& triangle : all)
        for (uint32 corner : triangle)
            m_Target->Triangles.push_back(int32(corner));
    m_Target->ParticleTriangles.assign(m_Target->Triangles.size(), 0);
}

void ClothLevelBuilder::WriteEdges()
{
    if (m_Accepted.empty())
        return;
    m_Target->EdgeCount = uint32(m_Accepted.size());
    m_Target->Edges.clear();
    m_Target->EdgeKinds.clear();
    for (const SEdge& edge : m_Accepted) {
        m_Target->Edges.emplace_back(int32(edge.m_P), int32(edge.m_Q));
        m_Target->EdgeKinds.push_back(int32(edge.m_Kind));
    }
}

// A midpoint is welded to another only when both ends are. If vertices 4 and 5 are welded to 0 and
// 1, edge 0-1 is split at 6 and edge 4-5 at 7, then 7 is welded to 6 and 6 stands for itself.
void ClothLevelBuilder::ExtendWeldMap()
{
    CClothMeshData& target = *m_Target;
    if (target.VertexCount == 0)
        return;
    std::vector<int32>& weld = target.WeldMap;
    weld.assign(target.VertexCount, 0);
    // The source map may be longer than its vertex count; the surplus must not spill into the
    // midpoints' entries.
    std::copy(m_Source->WeldMap.begin(), m_Source->WeldMap.begin() + m_Source->VertexCount, weld.begin());
    for (const auto& [edge, m] : m_SplitMap) {
        const uint32 p = edge.first;
        const uint32 q = edge.second;
        if (uint32(weld[p]) != p && uint32(weld[q]) != q) {
            // Both ends are welded elsewhere: the midpoint of their
            // representatives' edge stands at the same place.
            const uint32 wp = uint32(weld[p]);
            const uint32 wq = uint32(weld[q]);
            const auto twin = m_SplitMap.find(Pair {std::min(wp, wq), std::max(wp, wq)});
            weld[m] = int32(twin != m_SplitMap.end() ? twin->second : m);
        } else {
            weld[m] = int32(m);
        }
    }
}

// Constraints join representatives. An edge with both ends welded elsewhere is skipped, as it
// doubles the edge on the other side of the seam: with 4 and 5 welded to 0 and 1, edge 4-5 is
// dropped and 0-1 stays.
void ClothLevelBuilder::WriteConstraints()
{
    CClothMeshData& target = *m_Target;
    std::vector<std::pair<int32, int32>> collected;
    for (const auto& [first, second] : target.Edges) {
        const uint32 p = uint32(first);
        const uint32 q = uint32(second);
        if (p >= target.VertexCount || q >= target.VertexCount || target.WeldMap.size() < target.VertexCount)
            continue;
        if (uint32(target.WeldMap[p]) != p && uint32(target.WeldMap[q]) != q)
            continue;
        const uint32 wp = uint32(target.WeldMap[p]);
        const uint32 wq = uint32(target.WeldMap[q]);
        collected.emplace_back(int32(std::min(wp, wq)), int32(std::max(wp, wq)));
    }
    if (collected.empty())
        return;
    std::sort(collected.begin(), collected.end(), [](const auto& x, const auto& y) {
        return Pair {uint32(x.first), uint32(x.second)} < Pair {uint32(y.first), uint32(y.second)};
    });
    // The count is read before the move empties the list.
    target.ConstraintCount = uint32(collected.size());
    target.Constraints = std::move(collected);
}

// Triangles keeps the separate vertices of a seam, while this list names their shared particles:
// with 4 and 5 welded to 0 and 1, (4, 5, 2) becomes (0, 1, 2) if 2 stands for itself. Skipped
// triangles keep the zeros from WriteTriangles.
void ClothLevelBuilder::WriteParticleTriangles()
{
    CClothMeshData& target = *m_Target;
    if (target.WeldMap.size() < target.VertexCount)
        return;
    const size_t count = std::min(target.Triangles.size(), target.ParticleTriangles.size());
    for (size_t t = 0; t + 2 < count; t += 3) {
        if (uint32(target.Triangles[t]) >= target.VertexCount || uint32(target.Triangles[t + 1]) >= target.VertexCount ||
            uint32(target.Triangles[t + 2]) >= target.VertexCount)
            continue;
        for (size_t i = t; i < t + 3; ++i)
            target.ParticleTriangles[i] = target.WeldMap[size_t(target.Triangles[i])];
    }
}

// Lines are split by vertex but stored by representative, so this needs the finished weld map.
void ClothLevelBuilder::WriteLines()
{
    if (m_Lines.empty())
        return;
    CClothMeshData& target = *m_Target;
    target.LineIndexCount = uint32(2 * m_Lines.size());
    target.Lines.clear();
    for (const auto& [p, q] : m_Lines) {
        target.Lines.push_back(target.WeldMap[p]);
        target.Lines.push_back(target.WeldMap[q]);
    }
}

// Records the two parents and the child of each split as particles. m_Splits is in order of
// creation, so a split that made a vertex comes before any split that uses it as an end.
void ClothLevelBuilder::WriteMidpoints()
{
    CClothMeshData& target = *m_Target;
    if (target.WeldMap.size() < target.VertexCount)
        return;
    const std::vector<int32>& weld = target.WeldMap;
    std::set<int32> children;
    target.Midpoints.clear();
    // A texture seam welds two midpoints into one particle: it is listed once.
    for (const auto& [a, b, m] : m_Splits) {
        const int32 particle = weld[m];
        if (children.count(particle))
            continue;
        const int32 child = weld[size_t(particle)];
        children.insert(child);
        target.Midpoints.push_back({weld[size_t(weld[a])], weld[size_t(weld[b])], child});
    }
    target.MidpointCount = int32(target.Midpoints.size());
}
