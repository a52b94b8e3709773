#pragma once
// One debug shape of the debug manager: its placement, colour and geometry
// (lines, triangles, wire and solid spheres, boxes, circles, cylinders,
// triangulated polygons, volume lines, sprites).
// The device buffers hold the geometry as the debug renderer draws it; an
// object may sit on the terrain, hang under a point of the screen or follow
// the terrain with every vertex.

#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"

#include <string>
#include <vector>

class CDebugManager;
class CIndexBuffer;
class CShader;
class CTexture;
class CVertexBuffer;

// The 28-byte vertex of every debug payload: position, then colour.
struct SDebugVertex
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};
static_assert(sizeof(SDebugVertex) == 28, "the vertex of the debug payloads");

class CDebugRenderObject : public CRenderObject
{
public:
    enum EKind : int32
    {
        kLines = 0,
        kTriangles = 1,
        kIndexedLines = 2,
        kIndexedTriangles = 3,
        kSolidSphere = 4,
        kSphere = 5,
        kBox = 6,
        kCircle = 7,
        kVolumeLines = 8,
        kSprites = 9,
        kCylinder = 10
    };
    static constexpr uint32 kPlaceOnTerrain = 0x10000u;
    static constexpr uint32 kAnchorToScreen = 0x20000u;
    static constexpr uint32 kConformToTerrain = 0x40000u;
    static constexpr uint32 kKeepScreenSize = 0x80000u;
    static constexpr uint32 kGeometryChanged = 0x10000000u;
    static constexpr const char* kSpriteShader = "data\\system\\shaders\\fx\\debug_sprite.fx";

    ~CDebugRenderObject() override;

    // New flags for an object: conforming only with terrain placement or a
    // screen anchor, the object's own top four bits kept.
    static uint32 CombineFlags(uint32 requested, uint32 own);

    int32 Reset() override;
    // Releases both buffers and the texture, empties the geometry and
    // forgets the sprite effect.
    void Clear();

    // Each replaces the whole geometry, sets the kind and marks the geometry
    // changed; 1, or 0 when nothing changed.
    int32 SetLines(const SDebugVertex* vertices, int32 count);
    int32 SetTriangles(const SDebugVertex* vertices, int32 count);
    int32 SetIndexedLines(const SDebugVertex* vertices, int32 vertexCount, const uint32* indices, int32 indexCount);
    int32 SetIndexedTriangles(const SDebugVertex* vertices, int32 vertexCount, const uint32* indices,
                              int32 indexCount);
    // White vertices of three floats each and 16-bit indices (the light and camera renderers' shapes).
    int32 SetIndexedLines(const float* positions, int32 vertexCount, const uint16* indices, int32 indexCount);
    int32 SetSolidSphere(int32 segments);
    int32 SetSphere(float radius, int32 segments);
    int32 SetBox(const float halfExtents[3]);
    int32 SetCircle(float radius, int32 segments);
    int32 SetCylinder(float radius, float height, int32 segments);
    int32 SetPolygon(const SDebugVertex* outline, int32 count);
    // 44-byte inputs (start, end, w, colour) stored as 48-byte elements of the
    // volume-line renderer (start and w, end and w, colour).
    int32 SetVolumeLines(const float* lines, int32 count, float depthOffset);
    // Eight floats per sprite.
    int32 SetSprites(const float* sprites, int32 count);
    // Through the texture manager; none for a null or empty name.
    void SetTexture(const char* fileName);

    // Rebuilds the device buffers when the geometry changed, and every time
    // for an object that follows the terrain (its buffer holds world
    // positions).
    void UpdateBuffers();
    // Scale, rotation, then the position, placed on the terrain or under the
    // screen point first; the placed position is not stored back.
    const float* GetWorldMatrix();

    int32 GetMemoryUsage() override;

    CVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    CIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }
    CTexture* GetTexture() const { return m_pTexture; }
    CShader* GetSpriteShader() const { return m_pSpriteShader; }

    CDebugManager* m_pManager = nullptr;
    int32 m_Kind = kLines;
    uint32 m_Flags = 0;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale[3] = {1.0f, 1.0f, 1.0f};
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_TransformChanged = false;
    float m_World[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<SDebugVertex> m_Vertices;
    std::vector<uint32> m_Indices;
    CVertexBuffer* m_pVertexBuffer = nullptr;
    CIndexBuffer* m_pIndexBuffer = nullptr;
    std::vector<float> m_VolumeLines; // 12 floats per line
    std::vector<float> m_Sprites;     // 8 floats per sprite
    float m_VolumeLineDepthOffset = 0.0f;
    CTexture* m_pTexture = nullptr;
    CShader* m_pSpriteShader = nullptr;
    // What the geometry is, with its vertex (or element) and index counts.
    std::string m_Geometry;
    int32 m_VertexCount = 0;
    int32 m_IndexCount = 0;
    // The name the texture was asked for.
    std::string m_Texture;
    // The entry's place in the kept objects' active list; -1 for a frame shape.
    int32 m_KeptIndex = -1;

private:
    // The vertices as the buffer holds them: conforming ones in world
    // positions at the terrain's height.
    std::vector<SDebugVertex> BufferVertices();
    void ReleaseBuffers();

    int32 Replace(int32 kind, const char* label, std::vector<SDebugVertex> vertices, std::vector<uint32> indices);
};
