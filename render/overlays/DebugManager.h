#pragma once
// The debug manager (debug render objects, one-frame shapes), one of the render engine's managers.
//
// TODO: least form (the issue "Drawing on the terrain"): the command payloads'
// frame shapes are debug objects, but the typed calls of the other render code
// (boxes, spheres, cylinders, lines) are only kept in a list emptied when the
// frame begins, and kept and frame objects share one pool.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/device/RenderObject.h"
#include "render/overlays/DebugRenderObject.h"

#include <algorithm>
#include <string>
#include <vector>

// Where a debug shape sits and how it looks.
struct DEBUG_SHAPE_PARAMS
{
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale[3] = {1.0f, 1.0f, 1.0f};
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32 m_Flags = 0;
};
static_assert(sizeof(DEBUG_SHAPE_PARAMS) == 60, "the shape record of the debug commands");

// One shape of the frame's list.
struct SDebugFrameShape
{
    enum EKind : int32
    {
        kLines = 0,
        kSphere = 4,
        kBox = 5,
        kCylinder = 8
    };
    int32 m_Kind = kLines;
    DEBUG_SHAPE_PARAMS m_Params;
    float m_Radius = 0.0f;
    float m_Length = 0.0f;
    float m_HalfExtents[3] = {0.0f, 0.0f, 0.0f};
    int32 m_Segments = 0;
    uint8 m_Immediate = 0;
    // Lines: position x, y, z and colour r, g, b, a per vertex.
    std::vector<float> m_Vertices;
};

class CDebugManager : public CManager
{
public:
    ~CDebugManager() override
    {
        for (CDebugRenderObject* object : m_Objects) {
            object->Clear();
            m_Pool.Free(object);
        }
    }
    CDebugRenderObject* TakeObject()
    {
        CDebugRenderObject* object = m_Pool.Allocate();
        object->m_pManager = this;
        object->engine = engine;
        object->Reset();
        m_Objects.push_back(object);
        return object;
    }
    // A debug render object of the pool (the renderers' name for TakeObject).
    CDebugRenderObject* CreateRenderObject() { return TakeObject(); }
    void ReturnObject(CDebugRenderObject* object)
    {
        object->Clear();
        m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), object), m_Objects.end());
        m_Pool.Free(object);
    }
    // One-frame shapes of the command payloads (vertices of 28 bytes, indices
    // of 4, the 60-byte shape record followed by the shape's own values),
    // also counted per kind: lines, triangles, indexed lines, indexed
    // triangles, sphere, box, circle, polygon. Immediate ones are drawn at
    // once and released; the others are drawn in this frame and released at
    // the next scene.
    void AddLines(const uint8* vertices, int32 k, const uint8* shape, uint8 immediate);
    void AddTriangles(const uint8* vertices, int32 k, const uint8* shape);
    void AddIndexedLines(const uint8* vertices, int32 k, const uint8* indices, int32 m, const uint8* shape,
                         uint8 immediate);
    void AddIndexedTriangles(const uint8* vertices, int32 k, const uint8* indices, int32 m, const uint8* shape);
    void AddSphere(const uint8* shape, float radius, int32 segments);
    void AddBox(const uint8* record, uint8 immediate);
    void AddCircle(const uint8* shape, float radius, int32 segments);
    void AddPolygon(const uint8* vertices, int32 k, const uint8* shape);
    // Releases this frame's shapes; the debug renderer calls it as a scene begins.
    void ReleaseFrameShapes();
    const std::vector<CDebugRenderObject*>& GetFrameShapeObjects() const { return m_FrameShapeObjects; }
    const std::vector<CDebugRenderObject*>& GetObjects() const { return m_Objects; }

    // The frame's shapes of the typed calls.
    void BeginFrame() override { m_FrameShapes.clear(); }
    void AddBox(const DEBUG_SHAPE_PARAMS& placement, const float halfExtents[3])
    {
        SDebugFrameShape& shape = AddFrameShape(SDebugFrameShape::kBox, placement);
        std::copy(halfExtents, halfExtents + 3, shape.m_HalfExtents);
        AddShape(5, 0);
    }
    void AddSphere(const DEBUG_SHAPE_PARAMS& placement, float radius, int32 segments)
    {
        SDebugFrameShape& shape = AddFrameShape(SDebugFrameShape::kSphere, placement);
        shape.m_Radius = radius;
        shape.m_Segments = segments;
        AddShape(4, 0);
    }
    void AddCylinder(const DEBUG_SHAPE_PARAMS& placement, float radius, float length, int32 segments)
    {
        SDebugFrameShape& shape = AddFrameShape(SDebugFrameShape::kCylinder, placement);
        shape.m_Radius = radius;
        shape.m_Length = length;
        shape.m_Segments = segments;
    }
    // Seven floats per vertex: position, then colour.
    void AddLines(const float* vertices, int32 count, const DEBUG_SHAPE_PARAMS& placement, uint8 immediate)
    {
        if (!vertices || count <= 0)
            return;
        SDebugFrameShape& shape = AddFrameShape(SDebugFrameShape::kLines, placement);
        shape.m_Vertices.assign(vertices, vertices + static_cast<size_t>(count) * 7);
        shape.m_Immediate = immediate;
        AddShape(0, count);
    }
    const std::vector<SDebugFrameShape>& GetFrameShapes() const { return m_FrameShapes; }

    int32 m_Shapes[8] = {};
    int32 m_ShapeVertices = 0;

private:
    void AddShape(int32 kind, int32 vertices)
    {
        ++m_Shapes[kind];
        m_ShapeVertices += vertices;
    }
    // A pooled object placed and coloured by the shape record.
    CDebugRenderObject* MakeFrameShape(const uint8* shape);
    void Submit(CDebugRenderObject* object, uint8 immediate);

    std::vector<CDebugRenderObject*> m_FrameShapeObjects;
    SDebugFrameShape& AddFrameShape(int32 kind, const DEBUG_SHAPE_PARAMS& placement)
    {
        SDebugFrameShape& shape = m_FrameShapes.emplace_back();
        shape.m_Kind = kind;
        shape.m_Params = placement;
        return shape;
    }

    std::vector<SDebugFrameShape> m_FrameShapes;
    CFreeingObjectPool<CDebugRenderObject> m_Pool;
    std::vector<CDebugRenderObject*> m_Objects;
};
