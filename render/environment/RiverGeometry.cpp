/*
 * Turns a line of river points into a triangle mesh and puts it into static buffers. Build drops
 * repeated points, then BuildRiverMesh asks ComputeSideVectors for the direction across the river
 * at each point, lays one row of vertices there, stitches it to the row before and finally
 * averages normals and tangent frames over the triangles. The order matters: the side vectors need
 * distinct neighbours, and the frames need the finished positions, texture coordinates and
 * indices. Bounds that enclose no vertex stay inverted, with the minimum above the maximum.
 */
#include "render/environment/RiverGeometry.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int32 kStaticBuffer = 1;
// Below this the mitre would stretch the side vector without bound.
constexpr float kMinMitreDot = 1e-3f;

struct V3
{
    float x, y, z;
};
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(const V3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector stays zero.
V3 Normalise(const V3& a)
{
    const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return length > 0.0f ? a * (1.0f / length) : V3 {0.0f, 0.0f, 0.0f};
}
void Normalise2(float& x, float& z)
{
    const float length = std::sqrt(x * x + z * z);
    if (length > 0.0f) {
        x /= length;
        z /= length;
    }
}
V3 Get(const float* f) { return {f[0], f[1], f[2]}; }
void Put(float* f, const V3& v)
{
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}

// The comparison is strict, so the default shape, with width and side width both 1, is plain.
bool Banded(const RiverPoint& point) { return point.m_Shape[1] < point.m_Shape[0]; }

} // namespace

// Works on the ground plane only, height playing no part. Fewer than two points leave zero
// vectors, so a lone point gets a row without width. All side vectors lie on the same hand of the
// river; if one flipped, the strip would cross itself between two rows.
void ComputeSideVectors(const float* xz, int32 stride, int32 count, std::vector<float>& sides)
{
    sides.assign(static_cast<size_t>(std::max(count, 0)) * 2, 0.0f);
    if (count < 2)
        return;
    auto x = [&](int32 i) { return xz[static_cast<size_t>(i) * size_t(stride)]; };
    auto z = [&](int32 i) { return xz[static_cast<size_t>(i) * size_t(stride) + 1]; };
    for (int32 i = 0; i < count; ++i) {
        float sx = 0.0f;
        float sz = 0.0f;
        if (i == 0 || i == count - 1) {
            // The last point borrows the segment that ends at it, taken in the same
            // earlier-minus-later sense as the first. For points (0, 0) and (10, 0) the difference
            // is (-1, 0) after normalising and both ends get the side (0, 1).
            const int32 a = i == 0 ? 0 : count - 2;
            float dx = x(a) - x(a + 1);
            float dz = z(a) - z(a + 1);
            Normalise2(dx, dz);
            sx = dz;
            sz = -dx;
        } else {
            float d1x = x(i - 1) - x(i);
            float d1z = z(i - 1) - z(i);
            float d2x = x(i + 1) - x(i);
            float d2z = z(i + 1) - z(i);
            Normalise2(d1x, d1z);
            Normalise2(d2x, d2z);
            const float s1x = d1z;
            const float s1z = -d1x;
            // The outgoing direction projected on the incoming perpendicular: its sign tells to
            // which side the river bends. Zero means the three points lie on one line, where the
            // sum of the two directions may vanish, so the plain perpendicular is kept.
            const float m = d2z * -d1x + d2x * d1z;
            sx = s1x;
            sz = s1z;
            if (m != 0.0f) {
                // The sum of the two directions bisects the bend and points to its inside. It is
                // negated when the inside is on the other hand, which keeps the side vector with
                // its neighbours.
                float dx = m < 0.0f ? -(d1x + d2x) : d1x + d2x;
                float dz = m < 0.0f ? -(d1z + d2z) : d1z + d2z;
                Normalise2(dx, dz);
                // Dividing by this projection lengthens the bisector so that both adjoining
                // segments keep their full width. For (0, 0), (1, 0), (1, 1) the bisector is
                // (-0.707, 0.707), the projection 0.707 and the side (-1, 1), which measures 1
                // across either segment. With the limit, no side vector grows beyond a length of
                // 1000.
                const float along = std::fabs(dx * s1x + dz * s1z);
                if (along >= kMinMitreDot) {
                    sx = dx / along;
                    sz = dz / along;
                }
            }
        }
        sides[static_cast<size_t>(i) * 2] = sx;
        sides[static_cast<size_t>(i) * 2 + 1] = sz;
    }
}

// Works in two sweeps: rows and indices first, frames second. The mesh is emptied at the start, so
// one object can be used again. No points leave it empty with inverted bounds; a single point
// gives one row and no index.
void BuildRiverMesh(const std::vector<RiverPoint>& points, CDirect3D* device, RiverMesh& mesh)
{
    mesh.Vertices.clear();
    mesh.Tangents.clear();
    mesh.Indices.clear();
    mesh.RowSizes.clear();
    for (int32 i = 0; i < 3; ++i) {
        mesh.BoundsMin[i] = FLT_MAX;
        mesh.BoundsMax[i] = -FLT_MAX;
    }
    const int32 n = static_cast<int32>(points.size());
    if (n == 0)
        return;
    std::vector<float> xz(static_cast<size_t>(n) * 2);
    for (int32 i = 0; i < n; ++i) {
        xz[size_t(i) * 2] = points[size_t(i)].m_Position[0];
        xz[size_t(i) * 2 + 1] = points[size_t(i)].m_Position[2];
    }
    std::vector<float> sides;
    ComputeSideVectors(xz.data(), 2, n, sides);

    float travelled = 0.0f;
    int32 previousStart = -1;
    int32 previousSize = 0;
    for (int32 i = 0; i < n; ++i) {
        const RiverPoint& point = points[size_t(i)];
        // The distance includes height, so a texture does not stretch on a steep fall although the
        // side vectors ignore the slope.
        if (i > 0)
            travelled += std::sqrt([&] {
                const V3 d = Get(point.m_Position) - Get(points[size_t(i - 1)].m_Position);
                return d.x * d.x + d.y * d.y + d.z * d.z;
            }());
        // The first and last points stand in for their own missing neighbour, so an end row is
        // judged by the one neighbour it has.
        const bool prev = Banded(points[size_t(i > 0 ? i - 1 : 0)]);
        const bool cur = Banded(point);
        const bool next = Banded(points[size_t(i < n - 1 ? i + 1 : i)]);
        const float width = point.m_Shape[0];
        // In a banded row this is the half-width of the middle band, with the side width shared by
        // both borders. Width 8 and side width 2 give inner vertices 3 and outer ones 4 units from
        // the centre.
        const float half = (cur ? width - point.m_Shape[1] : width) / 2.0f;
        const float halfWide = width / 2.0f;
        const V3 side {sides[size_t(i) * 2], 0.0f, sides[size_t(i) * 2 + 1]};
        const V3 p = Get(point.m_Position);
        const float v = travelled / 2.0f;
        const float flow = std::clamp(point.m_Shape[2], 0.0f, 1.0f);
        // Flow goes into red, a faint remainder into green: the default flow of 0.4 gives 0.4 and
        // 0.03. The alpha of 0 on the first and last row fades the river out at its ends.
        const float colour[4] = {flow, 0.05f * (1.0f - flow), 1.0f, (i == 0 || i == n - 1) ? 0.0f : 1.0f};
        const uint32 packed = device ? device->PackColour(colour) : PackColourARGB(colour);
        const int32 start = static_cast<int32>(mesh.Vertices.size());
        // Appends one vertex and grows the bounds with it. The normal stays zero until the second
        // sweep. The order of the calls below fixes the index offsets that the stitching relies
        // on.
        auto add = [&](const V3& at, float u, float sideCoordinate) {
            RIVER_VERTEX vertex {};
            Put(vertex.Position, {at.x, p.y, at.z});
            vertex.U = u;
            vertex.V = v;
            vertex.Side = sideCoordinate;
            vertex.Colour = packed;
            mesh.Vertices.push_back(vertex);
            for (int32 k = 0; k < 3; ++k) {
                mesh.BoundsMin[k] = std::min(mesh.BoundsMin[k], vertex.Position[k]);
                mesh.BoundsMax[k] = std::max(mesh.BoundsMax[k], vertex.Position[k]);
            }
        };
        int32 size = 0;
        // Both inner vertices share U 0.5, so the middle band has a constant U and only the
        // borders run from 0 or 1 towards it. The side coordinate follows the distance from the
        // centre and may leave 0 to 1: at 4 units it is -0.7 and 1.7.
        if (cur) {
            // Inner left, inner right, outer left, outer right.
            add(p + side * half, 0.5f, 0.5f - 0.3f * half);
            add(p - side * half, 0.5f, 0.5f + 0.3f * half);
            add(p + side * halfWide, 0.0f, 0.5f - 0.3f * halfWide);
            add(p - side * halfWide, 1.0f, 0.5f + 0.3f * halfWide);
            size = 4;
        } else if (!prev && !next) {
            // Left, right.
            add(p + side * half, 0.0f, 0.0f);
            add(p - side * half, 1.0f, 1.0f);
            // A plain row beside a banded one needs a centre vertex with U 0.5 to meet the inner
            // edges of the band.
            size = 2;
        } else {
            // Centre, left, right.
            add(p, 0.5f, 0.5f);
            add(p + side * half, 0.0f, 0.0f);
            add(p - side * half, 1.0f, 1.0f);
            size = 3;
        }
        mesh.RowSizes.push_back(size);
        // The row sizes allow just these four cases, because a plain row next to a banded one has
        // 3 vertices, never 2. The corner order makes the faces of a level, straight river point
        // up; a swapped pair would turn a face over and spoil the averaged normals.
        if (previousStart >= 0) {
            const uint32 P = uint32(previousStart);
            const uint32 C = uint32(start);
            auto tri = [&](uint32 a, uint32 b, uint32 c) {
                mesh.Indices.push_back(a);
                mesh.Indices.push_back(b);
                mesh.Indices.push_back(c);
            };
            // Corners of a row by name.
            auto left = [](uint32 row, int32 rowSize) { return row + (rowSize == 3 ? 1u : 0u); };
            auto right = [](uint32 row, int32 rowSize) { return row + (rowSize == 3 ? 2u : 1u); };
            // Two plain rows are joined by their outer edges alone, and a centre vertex is left
            // out. Rows of two starting at 0 and 2 give the triangles 0, 3, 1 and 0, 2, 3.
            if (previousSize <= 3 && size <= 3) {
                tri(left(P, previousSize), right(C, size), right(P, previousSize));
                tri(left(P, previousSize), left(C, size), right(C, size));
            } else if (previousSize == 3 && size == 4) {
                const uint32 pc = P, pl = P + 1, pr = P + 2;
                const uint32 il = C, ir = C + 1, ol = C + 2, orr = C + 3;
                tri(ol, il, pl);
                tri(pl, il, pc);
                tri(pc, il, ir);
                tri(pc, ir, pr);
                tri(pr, ir, orr);
            } else if (previousSize == 4 && size == 4) {
                const uint32 pil = P, pir = P + 1, pol = P + 2, por = P + 3;
                const uint32 il = C, ir = C + 1, ol = C + 2, orr = C + 3;
                tri(pol, ol, pil);
                tri(pil, ol, il);
                tri(pil, il, pir);
                tri(pir, il, ir);
                tri(pir, ir, por);
                tri(por, ir, orr);
            } else if (previousSize == 4 && size == 3) {
                const uint32 pil = P, pir = P + 1, pol = P + 2, por = P + 3;
                const uint32 cc = C, cl = C + 1, cr = C + 2;
                tri(pol, cl, pil);
                tri(pil, cl, cc);
                tri(pil, cc, pir);
                tri(pir, cc, cr);
                tri(pir, cr, por);
            }
        }
        previousStart = start;
        previousSize = size;
    }

    // Smoothed normals.
    std::vector<V3> normals(mesh.Vertices.size(), V3 {0.0f, 0.0f, 0.0f});
    std::vector<V3> tangents(mesh.Vertices.size(), V3 {0.0f, 0.0f, 0.0f});
    std::vector<V3> binormals(mesh.Vertices.size(), V3 {0.0f, 0.0f, 0.0f});
    for (size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
        const uint32 ia = mesh.Indices[t], ib = mesh.Indices[t + 1], ic = mesh.Indices[t + 2];
        const RIVER_VERTEX& a = mesh.Vertices[ia];
        const RIVER_VERTEX& b = mesh.Vertices[ib];
        const RIVER_VERTEX& c = mesh.Vertices[ic];
        const V3 e1 = Get(b.Position) - Get(a.Position);
        const V3 e2 = Get(c.Position) - Get(a.Position);
        // Each face adds a unit normal, so large and small triangles weigh the same. A triangle
        // without area adds nothing.
        const V3 face = Normalise(Cross(e1, e2));
        for (uint32 k : {ia, ib, ic})
            normals[k] = normals[k] + face;
        const float du1 = b.U - a.U, dv1 = b.V - a.V, du2 = c.U - a.U, dv2 = c.V - a.V;
        // The texture coordinates are solved for the directions in which U and V grow. Faces of
        // the middle band have the same U at all corners, hence a determinant of 0, and are
        // skipped; their vertices get a frame from the border faces. The negated test also skips a
        // NaN.
        const float det = du1 * dv2 - du2 * dv1;
        if (!(std::fabs(det) > 1e-6f))
            continue;
        const V3 T = Normalise((e1 * dv2 - e2 * dv1) * (1.0f / det));
        V3 B = (e2 * du1 - e1 * du2) * (1.0f / det);
        // Makes the binormal perpendicular to the tangent within the plane of the face, still on
        // the side where V grows.
        B = Cross(Normalise(Cross(T, B)), T);
        for (uint32 k : {ia, ib, ic}) {
            tangents[k] = tangents[k] + T;
            binormals[k] = binormals[k] + B;
        }
    }
    // One frame per vertex at the same position in the list, since both streams are read with the
    // same indices.
    mesh.Tangents.resize(mesh.Vertices.size());
    for (size_t k = 0; k < mesh.Vertices.size(); ++k) {
        Put(mesh.Vertices[k].Normal, Normalise(normals[k]));
        Put(mesh.Tangents[k].Tangent, Normalise(tangents[k]));
        Put(mesh.Tangents[k].Binormal, Normalise(binormals[k]));
    }
}

void CRiverGeometry::ResetBounds()
{
    m_Points.clear();
    for (int32 i = 0; i < 3; ++i) {
        m_Bounds[i] = FLT_MAX;
        m_Bounds[i + 3] = -FLT_MAX;
    }
}

// The buffer manager is looked up only when a buffer is held, so a river that was never built does
// not touch the engine when it is destroyed. The pointers are cleared in either case.
void CRiverGeometry::Release()
{
    ResetBounds();
    const bool anyBuffer = m_pVertexBuffer || m_pSecondVertexBuffer || m_pIndexBuffer;
    auto* buffers = m_pEngine && anyBuffer ? dynamic_cast<CBufferManager*>(m_pEngine->GetManager(MANAGER_BUFFER))
                                           : nullptr;
    if (buffers) {
        buffers->DestroyVertexBuffer(m_pVertexBuffer);
        buffers->DestroyVertexBuffer(m_pSecondVertexBuffer);
        buffers->DestroyIndexBuffer(m_pIndexBuffer);
    }
    m_pVertexBuffer = nullptr;
    m_pSecondVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
}

void CRiverGeometry::Build(int32 riverId, CRenderEngine* engine, const RiverParams& params, int32 pointCount,
                           const RiverPoint* points)
{
    // The engine is stored before Release, which finds the buffer manager through it. Release also
    // empties m_Points, so the points passed in must not lie in that list.
    m_pEngine = engine;
    m_Params = params;
    if (riverId != -1)
        m_Number = riverId;
    Release();
    if (pointCount <= 0 || !points)
        return;
    // A repeated point has no direction to its neighbour.
    for (int32 i = 0; i < pointCount; ++i) {
        // Neighbours are compared exactly and in x and z only: a point straight above the last
        // kept one is dropped too, and the first of such a run stays.
        const RiverPoint& point = points[i];
        if (!m_Points.empty() && m_Points.back().m_Position[0] == point.m_Position[0] &&
            m_Points.back().m_Position[2] == point.m_Position[2])
            continue;
        m_Points.push_back(point);
    }
    RiverMesh mesh;
    BuildRiverMesh(m_Points, engine ? engine->m_pDevice : nullptr, mesh);
    // The bounds are kept even when no buffers follow, for instance without a buffer manager.
    for (int32 i = 0; i < 3; ++i) {
        m_Bounds[i] = mesh.BoundsMin[i];
        m_Bounds[i + 3] = mesh.BoundsMax[i];
    }
    auto* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (mesh.Indices.empty() || !buffers)
        return;
    BUFFER_DESC vertices;
    // Sizes are in bytes; a reader gets the number of vertices or indices back by dividing by the
    // element size.
    vertices.Size = static_cast<int32>(mesh.Vertices.size() * sizeof(RIVER_VERTEX));
    vertices.ElementSize = sizeof(RIVER_VERTEX);
    vertices.Flags = kStaticBuffer;
    m_pVertexBuffer = buffers->CreateVertexBuffer(vertices, mesh.Vertices.data());
    BUFFER_DESC tangents;
    tangents.Size = static_cast<int32>(mesh.Tangents.size() * sizeof(RIVER_TANGENT));
    tangents.ElementSize = sizeof(RIVER_TANGENT);
    tangents.Flags = kStaticBuffer;
    m_pSecondVertexBuffer = buffers->CreateVertexBuffer(tangents, mesh.Tangents.data());
    BUFFER_DESC indices;
    indices.Size = static_cast<int32>(mesh.Indices.size() * sizeof(uint32));
    indices.ElementSize = sizeof(uint32);
    indices.Flags = kStaticBuffer;
    m_pIndexBuffer = buffers->CreateIndexBuffer(indices, mesh.Indices.data());
}
