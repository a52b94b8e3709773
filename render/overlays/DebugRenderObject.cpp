/*
 * Holds the geometry and placement of one debug shape and turns them into vertex and index buffers
 * and a world matrix. The Set methods build vertex and index lists on the CPU and raise
 * kGeometryChanged; UpdateBuffers later uploads them and lowers the flag. GetWorldMatrix works out
 * the placement, from the terrain or the screen if the flags ask for it, and BufferVertices uses
 * that matrix to lay vertices on the ground. Managers are looked up through the engine pointer on
 * each use, so it must be set before buffers, textures or terrain are needed and stay valid until
 * Clear has run.
 */
#include "render/overlays/DebugRenderObject.h"

#include "platform/D3DXMath.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/CameraManager.h"
#include "render/overlays/EarClipping.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Sets the position alone; the colour stays whatever SDebugVertex starts with.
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
        // The angle stops one step short of the full turn, so the first point is not repeated;
        // AppendClosedRing joins the last point back to it. Callers must rule out n = 0.
        const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        vertices.push_back(White(radius * std::cos(angle), y, radius * std::sin(angle)));
    }
}

// Null for a missing engine, a missing manager or one of another type, so callers need a single
// test.
template <class TManager>
TManager* ManagerOf(CRenderEngine* engine, int32 index)
{
    return engine != nullptr ? dynamic_cast<TManager*>(engine->GetManager(index)) : nullptr;
}

// The terrain manager when it holds terrain data.
CTerrainManager* TerrainOf(CRenderEngine* engine)
{
    auto* terrain = ManagerOf<CTerrainManager>(engine, MANAGER_TERRAIN);
    return terrain != nullptr && terrain->HasTerrain() ? terrain : nullptr;
}

float TerrainHeightAt(const CTerrainManager& terrain, float x, float z)
{
    // The lookup takes fixed-point coordinates with 128 steps to the unit: x = 1.5 is passed as
    // 192. The cast cuts towards zero.
    return terrain.GetTerrainHeightFixed(static_cast<int32>(x * 128.0f), static_cast<int32>(z * 128.0f));
}

// A buffer of the given bytes holding the data: the old one refilled when
// its size is the same, else made anew; null when there is nothing to hold.
template <class TBuffer, class TCreate, class TDestroy, class TLock>
TBuffer* Refill(TBuffer* buffer, const void* data, int32 bytes, int32 stride, TCreate create, TDestroy destroy,
                TLock lock)
{
    // A buffer of another size can't be reused, and one with nothing left to hold must go, so both
    // are destroyed before anything else is decided.
    if (buffer != nullptr && (bytes <= 0 || buffer->GetSize() != bytes)) {
        destroy(buffer);
        buffer = nullptr;
    }
    if (bytes <= 0)
        return nullptr;
    if (buffer != nullptr) {
        if (void* target = lock(buffer)) {
            std::memcpy(target, data, static_cast<size_t>(bytes));
            buffer->Unlock();
            return buffer;
        }
        // A failed lock doesn't end the update: the old buffer is given up and a new one is
        // created with the same data.
        destroy(buffer);
    }
    BUFFER_DESC description;
    description.Size = bytes;
    description.ElementSize = stride;
    description.Flags = 1;
    return create(description, data);
}

// Writes n line pairs, the modulo closing the loop: first = 4 and n = 3 give 4-5, 5-6, 6-4.
void AppendClosedRing(std::vector<uint32>& indices, uint32 first, int32 n)
{
    for (int32 i = 0; i < n; ++i) {
        indices.push_back(first + static_cast<uint32>(i));
        indices.push_back(first + static_cast<uint32>((i + 1) % n));
    }
}
} // namespace

// Merges a caller's flags with the object's. Following the terrain is dropped unless the object is
// also placed on the terrain or anchored to the screen.
uint32 CDebugRenderObject::CombineFlags(uint32 requested, uint32 own)
{
    if ((requested & kConformToTerrain) && !(requested & (kPlaceOnTerrain | kAnchorToScreen)))
        requested &= ~kConformToTerrain;
    // The top four bits belong to the object, so a caller can neither set nor clear them: a
    // requested 0xF0000003 with an own 0x10000000 gives 0x10000003.
    return (requested & 0x0FFFFFFFu) | (own & 0xF0000000u);
}

CDebugRenderObject::~CDebugRenderObject()
{
    Clear();
}

// Returns placement, look and flags to their defaults but frees nothing. Buffers and lists are
// left as they are, and the texture pointer is just dropped, so Clear has to run first on an
// object that has been used.
int32 CDebugRenderObject::Reset()
{
    m_Kind = kLines;
    m_Flags = 0;
    std::fill(std::begin(m_Position), std::end(m_Position), 0.0f);
    m_Rotation[0] = m_Rotation[1] = m_Rotation[2] = 0.0f;
    m_Rotation[3] = 1.0f;
    std::fill(std::begin(m_Scale), std::end(m_Scale), 1.0f);
    std::fill(std::begin(m_Colour), std::end(m_Colour), 1.0f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    std::memcpy(m_World, static_cast<const float*>(identity), sizeof(m_World));
    m_TransformChanged = false;
    m_VolumeLineDepthOffset = 0.0f;
    m_pTexture = nullptr;
    m_pSpriteShader = nullptr;
    m_Texture.clear();
    return 1;
}

// Both pointers are null afterwards, so a repeated call returns at once; that is what lets the
// destructor call Clear on an object already cleared.
void CDebugRenderObject::ReleaseBuffers()
{
    if (m_pVertexBuffer == nullptr && m_pIndexBuffer == nullptr)
        return;
    auto* buffers = ManagerOf<CBufferManager>(engine, MANAGER_BUFFER);
    if (buffers != nullptr) {
        if (m_pVertexBuffer != nullptr)
            buffers->DestroyVertexBuffer(m_pVertexBuffer);
        if (m_pIndexBuffer != nullptr)
            buffers->DestroyIndexBuffer(m_pIndexBuffer);
    }
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
}

// Gives back buffers and texture and empties the geometry, but leaves kind, flags and placement
// for Reset. It needs the engine pointer to reach the managers.
void CDebugRenderObject::Clear()
{
    ReleaseBuffers();
    if (m_pTexture != nullptr)
        if (auto* textures = ManagerOf<CTextureManager>(engine, MANAGER_TEXTURE))
            textures->ReleaseTexture(m_pTexture);
    m_pTexture = nullptr;
    m_pSpriteShader = nullptr;
    m_Vertices.clear();
    m_Indices.clear();
    m_VolumeLines.clear();
    m_Sprites.clear();
    m_Geometry.clear();
    m_VertexCount = 0;
    m_IndexCount = 0;
    m_Texture.clear();
}

// Common end of the setters that work with vertices. It swaps in the complete new geometry and
// marks it for upload; no buffer is touched until UpdateBuffers. Setters check their input before
// coming here, so a rejected call keeps the old shape.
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
    // Zero vertices are accepted here, even with a null pointer, as long as there are indices; the
    // triangle form below insists on both.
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

// Takes bare positions, three floats per vertex, and widens the 16-bit indices to the 32 bits
// stored in m_Indices.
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
        // k runs to n inclusive, so a row has n + 1 vertices and its last one lies on its first,
        // closing the seam.
        for (int32 k = 0; k <= n; ++k) {
            const float around = kTwoPi * static_cast<float>(k) / fn;
            vertices.push_back(
                White(std::sin(around) * std::sin(polar), std::cos(polar), std::cos(around) * std::sin(polar)));
        }
    }
    const uint32 band = static_cast<uint32>(n + 1);
    const size_t allButLastRow = vertices.size() - band;
    // Pairs each vertex with the one a row below it. For n = 4 a row has 5 vertices and the
    // indices start 0, 5, 1, 6. The last row has nothing below and is left out.
    for (size_t v = 0; v < allButLastRow; ++v) {
        const uint16 index = static_cast<uint16>(v);
        indices.push_back(index);
        indices.push_back(static_cast<uint16>(index + band));
    }
    return Replace(kSolidSphere, "solid sphere", std::move(vertices), std::move(indices));
}

// Builds a wire sphere: north pole, a rings of n vertices, south pole, then six axis points. For n
// = 8, a is 3 and q is 2, so the rings take vertices 1 to 24, the south pole is 25 and the axis
// points are 26 to 31. The lines drawn are four meridians, the equator and the three axes.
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

    // Rings count from 1 because vertex 0 is the north pole: with n = 8, ring 2 column 3 is vertex
    // 1 + 8 + 3 = 12.
    const auto ringVertex = [n](int32 ring, int32 column) {
        return static_cast<uint32>(1 + (ring - 1) * n + column);
    };
    std::vector<uint32> indices;
    for (int32 k = 0; k < 4; ++k) {
        // Spaces the four meridians a quarter turn apart: columns 0, 2, 4 and 6 for n = 8. This
        // loop runs each from the pole down to ring q.
        const int32 c = k * n / 4;
        indices.push_back(0);
        indices.push_back(ringVertex(1, c));
        for (int32 j = 1; j <= q - 1; ++j) {
            indices.push_back(ringVertex(j, c));
            indices.push_back(ringVertex(j + 1, c));
        }
    }
    // With n = 8 this is ring 3 / 2 + 1 = 2, whose polar angle is 2 / 8 of a turn, the equator.
    AppendClosedRing(indices, ringVertex(a / 2 + 1, 0), n);
    // Carries the meridians on from ring q to the south pole. For n = 8 each adds ring 2 to ring
    // 3, then ring 3 to the pole.
    for (int32 k = 0; k < 4; ++k) {
        const int32 c = k * n / 4;
        for (int32 j = 0; j <= q - 2; ++j) {
            indices.push_back(ringVertex(q + j, c));
            indices.push_back(ringVertex(q + j + 1, c));
        }
        indices.push_back(ringVertex(2 * q - 1, c));
        indices.push_back(south);
    }
    // The axis points were added in opposite pairs, so each step of two joins one pair across the
    // centre.
    for (uint32 axis = 0; axis < 3; ++axis) {
        indices.push_back(south + 1 + 2 * axis);
        indices.push_back(south + 2 + 2 * axis);
    }
    return Replace(kSphere, "sphere", std::move(vertices), std::move(indices));
}

// h holds half extents. The box is a plain line list without indices: four edges at the bottom,
// four at the top and four uprights, 24 vertices in all.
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

// The height is centred on the origin. The lower ring takes indices 0 to n - 1 and the upper one n
// to 2n - 1, so the uprights join i to n + i; n = 8 gives 16 vertices and 48 indices.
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

// Triangulates the outline in the x-z plane; y plays no part in the cutting. The result is stored
// through SetTriangles, so the object's kind is kTriangles afterwards. An outline that yields no
// triangles leaves the old geometry in place.
int32 CDebugRenderObject::SetPolygon(const SDebugVertex* outline, int32 count)
{
    std::vector<SDebugVertex> triangles = EarClipping::TriangulateOutline(
        outline, count, [](const SDebugVertex& v) { return std::pair<float, float>(v.x, v.z); });
    if (triangles.empty())
        return 0;
    return SetTriangles(triangles.data(), static_cast<int32>(triangles.size()));
}

// Null lines or a count of zero or less still succeeds and leaves an empty list, where the vertex
// setters would refuse and keep the old shape.
int32 CDebugRenderObject::SetVolumeLines(const float* lines, int32 count, float depthOffset)
{
    m_Kind = kVolumeLines;
    m_VolumeLines.clear();
    for (int32 i = 0; lines != nullptr && i < count; ++i) {
        const float* in = lines + 11 * i;
        // Widens 11 input floats to 12: input 6 is written twice, once after each group of three,
        // at places 3 and 7 of the element.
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
    // Eight floats per sprite. With null or no sprites the range is empty, so the old sprites are
    // removed and nothing is read.
    m_Sprites.assign(sprites, sprites != nullptr && count > 0 ? sprites + 8 * count : sprites);
    m_Geometry = "sprites";
    m_VertexCount = static_cast<int32>(m_Sprites.size() / 8);
    m_IndexCount = 0;
    m_Flags |= kGeometryChanged;
    // Loaded on the first use and then kept; Clear and Reset forget it, so a reused object asks
    // for it again.
    if (m_pSpriteShader == nullptr)
        if (auto* shaders = ManagerOf<CShaderManager>(engine, MANAGER_SHADER))
            m_pSpriteShader = shaders->LoadShader(kSpriteShader, nullptr, true);
    return 1;
}

// A null or empty name, or no texture manager, leaves the object without a texture. The name is
// stored even when nothing was loaded.
void CDebugRenderObject::SetTexture(const char* fileName)
{
    auto* textures = ManagerOf<CTextureManager>(engine, MANAGER_TEXTURE);
    CTexture* loaded = textures != nullptr && fileName != nullptr && fileName[0] != '\0'
                           ? textures->LoadTexture(fileName)
                           : nullptr;
    if (m_pTexture != nullptr && textures != nullptr)
        textures->ReleaseTexture(m_pTexture);
    m_pTexture = loaded;
    m_Texture = fileName != nullptr ? fileName : "";
}

// Rebuilds the matrix when the placement has changed, and on every call for terrain or screen
// placement, whose result can change while the object doesn't. The returned pointer is to m_World,
// so a later call may overwrite what it points to.
const float* CDebugRenderObject::GetWorldMatrix()
{
    // Works on copies: adding the ground height to m_Position itself would raise the object again
    // on each call.
    float position[3] = {m_Position[0], m_Position[1], m_Position[2]};
    float scale[3] = {m_Scale[0], m_Scale[1], m_Scale[2]};
    if (m_Flags & kAnchorToScreen) {
        // (x, z) is a point of the screen; the ray under it finds the ground.
        CDirect3D* device = engine != nullptr ? engine->m_pDevice : nullptr;
        CTerrainManager* terrain = TerrainOf(engine);
        if (device != nullptr && terrain != nullptr) {
            // The same screen point at depth 0 and depth 1 gives the two ends of the ray. If it
            // misses the terrain, the stored position is used as it is.
            const float nearPoint[3] = {m_Position[0], m_Position[2], 0.0f};
            const float farPoint[3] = {m_Position[0], m_Position[2], 1.0f};
            float from[3] = {};
            float to[3] = {};
            device->Unproject(nearPoint, from);
            device->Unproject(farPoint, to);
            D3DXVECTOR3 direction(to[0] - from[0], to[1] - from[1], to[2] - from[2]);
            D3DXVec3Normalize(&direction, &direction);
            float hit[3] = {};
            if (terrain->IntersectTerrainRay(from, &direction.x, hit)) {
                auto* cameras = ManagerOf<CCameraManager>(engine, MANAGER_CAMERA);
                const CCamera* camera = cameras != nullptr ? cameras->GetActiveCamera() : nullptr;
                if ((m_Flags & kKeepScreenSize) && camera != nullptr) {
                    const float* eye = camera->GetPosition();
                    const D3DXVECTOR3 apart(hit[0] - eye[0], hit[1] - eye[1], hit[2] - eye[2]);
                    // The scale grows with the distance to the camera, which cancels the shrinking
                    // of perspective: 10 units away gives a factor of 5, 20 units a factor of 10.
                    const float factor = 0.5f * D3DXVec3Length(&apart);
                    for (float& s : scale)
                        s *= factor;
                }
                position[0] = hit[0];
                // For a screen anchor, m_Position[1] is a height above the ground that was hit,
                // not a screen coordinate.
                position[1] = hit[1] + m_Position[1];
                position[2] = hit[2];
            }
        }
        m_TransformChanged = true;
    } else if (m_Flags & kPlaceOnTerrain) {
        if (CTerrainManager* terrain = TerrainOf(engine))
            position[1] += TerrainHeightAt(*terrain, position[0], position[2]);
        m_TransformChanged = true;
    }
    if (m_TransformChanged) {
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, scale[0], scale[1], scale[2]);
        const D3DXQUATERNION rotation(m_Rotation[0], m_Rotation[1], m_Rotation[2], m_Rotation[3]);
        D3DXMATRIX turning;
        D3DXMatrixRotationQuaternion(&turning, &rotation);
        D3DXMATRIX translation;
        D3DXMatrixTranslation(&translation, position[0], position[1], position[2]);
        // D3DX multiplies row vectors from the left, so this scales first, then turns, then moves.
        // Another order would scale the offset or swing the object around the origin.
        const D3DXMATRIX world = scaling * turning * translation;
        std::memcpy(m_World, static_cast<const float*>(world), sizeof(m_World));
        m_TransformChanged = false;
    }
    return m_World;
}

// Without terrain following, the vertices come back in object space. With it they are returned in
// world space, with placement and ground height already worked in.
std::vector<SDebugVertex> CDebugRenderObject::BufferVertices()
{
    CTerrainManager* terrain = (m_Flags & kConformToTerrain) ? TerrainOf(engine) : nullptr;
    if (terrain == nullptr)
        return m_Vertices;
    // The placement without the terrain's height under the object: each
    // vertex takes the height under itself.
    D3DXMATRIX world(GetWorldMatrix());
    // _42 is the y translation. GetWorldMatrix may have added the ground under the object's
    // centre; leaving that in would count the ground twice. With m_Position[1] = 2, a vertex at
    // 0.5 and ground at 10, an unscaled, unturned object gets 12.5.
    world._42 = m_Position[1];
    std::vector<SDebugVertex> placed = m_Vertices;
    for (SDebugVertex& vertex : placed) {
        const D3DXVECTOR3 local(vertex.x, vertex.y, vertex.z);
        D3DXVECTOR3 at;
        D3DXVec3TransformCoord(&at, &local, &world);
        vertex.x = at.x;
        vertex.y = at.y + TerrainHeightAt(*terrain, at.x, at.z);
        vertex.z = at.z;
    }
    return placed;
}

void CDebugRenderObject::UpdateBuffers()
{
    // Unchanged geometry needs no upload, except when it follows the terrain: those vertices
    // depend on the ground and the placement, so they are laid out anew each time.
    if (!(m_Flags & (kGeometryChanged | kConformToTerrain)))
        return;
    auto* buffers = ManagerOf<CBufferManager>(engine, MANAGER_BUFFER);
    // Returns with kGeometryChanged still set, so the upload is tried again on the next call.
    if (buffers == nullptr)
        return;
    const std::vector<SDebugVertex> vertices = BufferVertices();
    m_pVertexBuffer = Refill(
        m_pVertexBuffer, vertices.data(), static_cast<int32>(vertices.size() * sizeof(SDebugVertex)),
        static_cast<int32>(sizeof(SDebugVertex)),
        [buffers](const BUFFER_DESC& d, const void* data) { return buffers->CreateVertexBuffer(d, data); },
        [buffers](CVertexBuffer* b) { buffers->DestroyVertexBuffer(b); },
        [](CVertexBuffer* b) { return b->Lock(0, 0); });
    // Following the terrain moves vertices but not their connections, so indices are uploaded for
    // new geometry alone. A shape without indices ends up with no index buffer.
    if (m_Flags & kGeometryChanged)
        m_pIndexBuffer = Refill(
            m_pIndexBuffer, m_Indices.data(), static_cast<int32>(m_Indices.size() * sizeof(uint32)), 4,
            [buffers](const BUFFER_DESC& d, const void* data) { return buffers->CreateIndexBuffer(d, data); },
            [buffers](CIndexBuffer* b) { buffers->DestroyIndexBuffer(b); }, [](CIndexBuffer* b) { return b->Lock(); });
    m_Flags &= ~kGeometryChanged;
}

// Counts the lists held on the CPU plus a fixed 220 bytes, not the buffers made from them. A box
// with its 24 vertices gives 28 * 24 + 220 = 892.
int32 CDebugRenderObject::GetMemoryUsage()
{
    return static_cast<int32>(28 * m_Vertices.size() + 4 * m_VolumeLines.size() + 4 * m_Indices.size() +
                              4 * m_Sprites.size() + 220);
}
