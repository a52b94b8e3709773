#include "render/overlays/DebugRenderObject.h"

#include "render/overlays/EarClipping.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

SDebugVertex White(float x, float y, float z)
{
    SDebugVertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// The n points of a circle of the given radius at height y.
void AppendCircle(std::vector<SDebugVertex>& vertices, float radius, int32 n, float y)
{
    for (int32 i = 0; i < n; ++i) {
        const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        vertices.push_back(White(radius * std::cos(angle), y, radius * std::sin(angle)));
    }
}

void AppendClosedRing(std::vector<uint32>& indices, uint32 first, int32 n)
{
    for (int32 i = 0; i < n; ++i) {
        indices.push_back(first + static_cast<uint32>(i));
        indices.push_back(first + static_cast<uint32>((i + 1) % n));
    }
}
} // namespace

uint32 CDebugRenderObject::CombineFlags(uint32 requested, uint32 own)
{
    if ((requested & kConformToTerrain) && !(requested & (kPlaceOnTerrain | kAnchorToScreen)))
        requested &= ~kConformToTerrain;
    return (requested & 0x0FFFFFFFu) | (own & 0xF0000000u);
}

int32 CDebugRenderObject::Reset()
{
    m_Kind = kLines;
    m_Flags = 0;
    std::fill(std::begin(m_Position), std::end(m_Position), 0.0f);
    m_Rotation[0] = m_Rotation[1] = m_Rotation[2] = 0.0f;
    m_Rotation[3] = 1.0f;
    std::fill(std::begin(m_Scale), std::end(m_Scale), 1.0f);
    std::fill(std::begin(m_Colour), std::end(m_Colour), 1.0f);
    m_TransformChanged = true;
    m_VolumeLineDepthOffset = 0.0f;
    Clear();
    return 1;
}

void CDebugRenderObject::Clear()
{
    m_Vertices.clear();
    m_Indices.clear();
    m_VolumeLines.clear();
    m_Sprites.clear();
    m_Geometry.clear();
    m_VertexCount = 0;
    m_IndexCount = 0;
    m_Texture.clear();
}

int32 CDebugRenderObject::Replace(int32 kind, const char* label, std::vector<SDebugVertex> vertices,
                                  std::vector<uint32> indices)
{
    m_Kind = kind;
    m_Vertices = std::move(vertices);
    m_Indices = std::move(indices);
    m_Geometry = label;
    m_VertexCount = static_cast<int32>(m_Vertices.size());
    m_IndexCount = static_cast<int32>(m_Indices.size());
    m_Flags |= kGeometryChanged;
    return 1;
}

int32 CDebugRenderObject::SetLines(const SDebugVertex* vertices, int32 count)
{
    if (vertices == nullptr || count <= 0)
        return 0;
    return Replace(kLines, "lines", {vertices, vertices + count}, {});
}

int32 CDebugRenderObject::SetTriangles(const SDebugVertex* vertices, int32 count)
{
    if (vertices == nullptr || count <= 0)
        return 0;
    return Replace(kTriangles, "triangles", {vertices, vertices + count}, {});
}

int32 CDebugRenderObject::SetIndexedLines(const SDebugVertex* vertices, int32 vertexCount, const uint32* indices,
                                          int32 indexCount)
{
    if (indices == nullptr || indexCount <= 0 || vertexCount < 0 || (vertexCount > 0 && vertices == nullptr))
        return 0;
    return Replace(kIndexedLines, "indexed lines", {vertices, vertices + vertexCount},
                   {indices, indices + indexCount});
}

int32 CDebugRenderObject::SetIndexedTriangles(const SDebugVertex* vertices, int32 vertexCount, const uint32* indices,
                                              int32 indexCount)
{
    if (vertices == nullptr || vertexCount <= 0 || indices == nullptr || indexCount <= 0)
        return 0;
    return Replace(kIndexedTriangles, "indexed triangles", {vertices, vertices + vertexCount},
                   {indices, indices + indexCount});
}

int32 CDebugRenderObject::SetIndexedLines(const float* positions, int32 vertexCount, const uint16* indices,
                                          int32 indexCount)
{
    if (positions == nullptr || vertexCount <= 0 || indices == nullptr || indexCount <= 0)
        return 0;
    std::vector<SDebugVertex> vertices;
    for (int32 i = 0; i < vertexCount; ++i)
        vertices.push_back(White(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]));
    return Replace(kIndexedLines, "indexed lines", std::move(vertices), {indices, indices + indexCount});
}

int32 CDebugRenderObject::SetSolidSphere(int32 n)
{
    // No segments would divide by zero: no geometry.
    if (n <= 0)
        return 0;
    std::vector<SDebugVertex> vertices;
    std::vector<uint32> indices;
    const float fn = static_cast<float>(n);
    for (int32 d = -(n + 1); d <= n; ++d) {
        const float polar = std::numbers::pi_v<float> * static_cast<float>(d) / fn;
        for (int32 k = 0; k <= n; ++k) {
            const float around = kTwoPi * static_cast<float>(k) / fn;
            vertices.push_back(
                White(std::sin(around) * std::sin(polar), std::cos(polar), std::cos(around) * std::sin(polar)));
        }
    }
    const uint32 band = static_cast<uint32>(n + 1);
    const size_t allButLastRow = vertices.size() - band;
    for (size_t v = 0; v < allButLastRow; ++v) {
        const uint16 index = static_cast<uint16>(v);
        indices.push_back(index);
        indices.push_back(static_cast<uint16>(index + band));
    }
    return Replace(kSolidSphere, "solid sphere", std::move(vertices), std::move(indices));
}

int32 CDebugRenderObject::SetSphere(float radius, int32 n)
{
    const int32 a = n / 2 - 1;
    const int32 q = n / 4;
    // Fewer than 4 segments leave no ring (and indices beyond the vertices): no geometry.
    if (n < 4 || a <= 0)
        return 0;
    std::vector<SDebugVertex> vertices;
    vertices.push_back(White(0.0f, radius, 0.0f));
    for (int32 i = 1; i <= a; ++i) {
        const float polar = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        const float h = std::cos(polar);
        const float r = std::fabs(std::sin(polar));
        for (int32 j = 0; j < n; ++j) {
            const float around = kTwoPi * static_cast<float>(j) / static_cast<float>(n);
            vertices.push_back(White(radius * r * std::cos(around), radius * h, radius * r * std::sin(around)));
        }
    }
    const uint32 south = static_cast<uint32>(n * a + 1);
    vertices.push_back(White(0.0f, -radius, 0.0f));
    const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& axis : axes)
        vertices.push_back(White(radius * axis[0], radius * axis[1], radius * axis[2]));

    const auto ringVertex = [n](int32 ring, int32 column) {
        return static_cast<uint32>(1 + (ring - 1) * n + column);
    };
    std::vector<uint32> indices;
    for (int32 k = 0; k < 4; ++k) {
        const int32 c = k * n / 4;
        indices.push_back(0);
        indices.push_back(ringVertex(1, c));
        for (int32 j = 1; j <= q - 1; ++j) {
            indices.push_back(ringVertex(j, c));
            indices.push_back(ringVertex(j + 1, c));
        }
    }
    AppendClosedRing(indices, ringVertex(a / 2 + 1, 0), n);
    for (int32 k = 0; k < 4; ++k) {
        const int32 c = k * n / 4;
        for (int32 j = 0; j <= q - 2; ++j) {
            indices.push_back(ringVertex(q + j, c));
            indices.push_back(ringVertex(q + j + 1, c));
        }
        indices.push_back(ringVertex(2 * q - 1, c));
        indices.push_back(south);
    }
    for (uint32 axis = 0; axis < 3; ++axis) {
        indices.push_back(south + 1 + 2 * axis);
        indices.push_back(south + 2 + 2 * axis);
    }
    return Replace(kSphere, "sphere", std::move(vertices), std::move(indices));
}

int32 CDebugRenderObject::SetBox(const float h[3])
{
    if (h == nullptr)
        return 0;
    const float corners[4][2] = {{-h[0], -h[2]}, {h[0], -h[2]}, {h[0], h[2]}, {-h[0], h[2]}};
    std::vector<SDebugVertex> vertices;
    for (const float y : {-h[1], h[1]})
        for (int32 i = 0; i < 4; ++i) {
            vertices.push_back(White(corners[i][0], y, corners[i][1]));
            vertices.push_back(White(corners[(i + 1) % 4][0], y, corners[(i + 1) % 4][1]));
        }
    for (const auto& corner : corners) {
        vertices.push_back(White(corner[0], -h[1], corner[1]));
        vertices.push_back(White(corner[0], h[1], corner[1]));
    }
    return Replace(kBox, "box", std::move(vertices), {});
}

int32 CDebugRenderObject::SetCircle(float radius, int32 n)
{
    if (n <= 0)
        return 0;
    std::vector<SDebugVertex> vertices;
    AppendCircle(vertices, radius, n, 0.0f);
    std::vector<uint32> indices;
    AppendClosedRing(indices, 0, n);
    return Replace(kCircle, "circle", std::move(vertices), std::move(indices));
}

int32 CDebugRenderObject::SetCylinder(float radius, float height, int32 n)
{
    if (n <= 0)
        return 0;
    std::vector<SDebugVertex> vertices;
    AppendCircle(vertices, radius, n, -0.5f * height);
    AppendCircle(vertices, radius, n, 0.5f * height);
    std::vector<uint32> indices;
    AppendClosedRing(indices, 0, n);
    AppendClosedRing(indices, static_cast<uint32>(n), n);
    for (int32 i = 0; i < n; ++i) {
        indices.push_back(static_cast<uint32>(i));
        indices.push_back(static_cast<uint32>(n + i));
    }
    return Replace(kCylinder, "cylinder", std::move(vertices), std::move(indices));
}

int32 CDebugRenderObject::SetPolygon(const SDebugVertex* outline, int32 count)
{
    std::vector<SDebugVertex> triangles = EarClipping::TriangulateOutline(
        outline, count, [](const SDebugVertex& v) { return std::pair<float, float>(v.x, v.z); });
    if (triangles.empty())
        return 0;
    return SetTriangles(triangles.data(), static_cast<int32>(triangles.size()));
}

int32 CDebugRenderObject::SetVolumeLines(const float* lines, int32 count, float depthOffset)
{
    m_Kind = kVolumeLines;
    m_VolumeLines.clear();
    for (int32 i = 0; lines != nullptr && i < count; ++i) {
        const float* in = lines + 11 * i;
        const float element[12] = {in[0], in[1], in[2], in[6], in[3], in[4], in[5], in[6], in[7], in[8], in[9], in[10]};
        m_VolumeLines.insert(m_VolumeLines.end(), std::begin(element), std::end(element));
    }
    m_VolumeLineDepthOffset = depthOffset;
    m_Geometry = "volume lines";
    m_VertexCount = static_cast<int32>(m_VolumeLines.size() / 12);
    m_IndexCount = 0;
    m_Flags |= kGeometryChanged;
    return 1;
}

int32 CDebugRenderObject::SetSprites(const float* sprites, int32 count)
{
    m_Kind = kSprites;
    m_Sprites.assign(sprites, sprites != nullptr && count > 0 ? sprites + 8 * count : sprites);
    m_Geometry = "sprites";
    m_VertexCount = static_cast<int32>(m_Sprites.size() / 8);
    m_IndexCount = 0;
    m_Flags |= kGeometryChanged;
    return 1;
}

void CDebugRenderObject::SetTexture(const char* fileName)
{
    m_Texture = fileName != nullptr ? fileName : "";
}

int32 CDebugRenderObject::GetMemoryUsage()
{
    return static_cast<int32>(28 * m_Vertices.size() + 4 * m_VolumeLines.size() + 4 * m_Indices.size() +
                              4 * m_Sprites.size() + 220);
}
