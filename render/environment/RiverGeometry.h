#pragma once
// The mesh of one river: a band of 2, 3 or 4 vertices across the river at
// every point (4 where the point has a middle band narrower than the river,
// 3 on a plain point next to such a one), stitched between consecutive
// points, with smoothed normals, tangent frames, texture coordinates along
// the river and a colour that carries the flow and fades the two ends.
// Built once per command and never touched per frame.

#include "platform/PlatformTypes.h"

#include <vector>

class CDirect3D;
class CIndexBuffer;
class CRenderEngine;
class CVertexBuffer;

// The river colour, red, green, blue, alpha; white in a fresh record.
struct RiverParams
{
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(RiverParams) == 16, "river params: the command's 16 bytes");

// x, y, z in world units, then width, side width and flow. A point is
// banded when its side width is below its width.
struct RiverPoint
{
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Shape[3] = {1.0f, 1.0f, 0.4f};
};
static_assert(sizeof(RiverPoint) == 24, "river point: six floats");

struct RIVER_VERTEX
{
    float Position[3];
    float Normal[3];
    float U;
    float V;
    float Side;
    uint32 Colour;
};
static_assert(sizeof(RIVER_VERTEX) == 40, "river vertex: 40 bytes");

struct RIVER_TANGENT
{
    float Tangent[3];
    float Binormal[3];
};
static_assert(sizeof(RIVER_TANGENT) == 24, "river tangent frame: 24 bytes");

// The side vectors in x-z of a polyline of count points given as
// (x, z) pairs with a stride in floats: the perpendicular of the end
// segments, a mitred bisector in between. Repeated consecutive points must
// have been dropped by the caller; a bend so sharp that the mitre would
// divide by almost nothing takes the plain perpendicular of the incoming
// segment.
void ComputeSideVectors(const float* xz, int32 stride, int32 count, std::vector<float>& sides);

// The mesh before it goes into buffers.
struct RiverMesh
{
    std::vector<RIVER_VERTEX> Vertices;
    std::vector<RIVER_TANGENT> Tangents;
    std::vector<uint32> Indices;
    // The vertices of each row, in point order.
    std::vector<int32> RowSizes;
    float BoundsMin[3];
    float BoundsMax[3];
};
// The device packs the vertex colours; without one they are packed A8R8G8B8.
void BuildRiverMesh(const std::vector<RiverPoint>& points, CDirect3D* device, RiverMesh& mesh);

class CRiverGeometry
{
public:
    CRiverGeometry() { ResetBounds(); }
    ~CRiverGeometry() { Release(); }
    CRiverGeometry(const CRiverGeometry&) = delete;
    CRiverGeometry& operator=(const CRiverGeometry&) = delete;

    // Keeps the engine and colour (and the number unless it is -1), drops
    // the old buffers, copies the points without their repeated
    // neighbours, builds the mesh and makes the three static buffers when
    // it has an index.
    void Build(int32 riverId, CRenderEngine* engine, const RiverParams& params, int32 pointCount,
               const RiverPoint* points);
    // The points and bounds emptied and the three buffers destroyed.
    void Release();
    // The points emptied and the bounds reset to +FLT_MAX / -FLT_MAX.
    void ResetBounds();

    CRenderEngine* m_pEngine = nullptr;
    CVertexBuffer* m_pVertexBuffer = nullptr;
    // The tangent frames, one per vertex.
    CVertexBuffer* m_pSecondVertexBuffer = nullptr;
    CIndexBuffer* m_pIndexBuffer = nullptr;
    RiverParams m_Params;
    int32 m_Number = 0;
    std::vector<RiverPoint> m_Points;
    // Min x, y, z, then max x, y, z.
    float m_Bounds[6] = {};
};
