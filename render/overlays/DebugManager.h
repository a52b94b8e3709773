#pragma once
// The debug manager, one of the render engine's managers: hands out debug
// render objects. Kept objects live under an object id from their creation
// command to their release; frame shapes are drawn in their frame and
// released as the next scene begins, or drawn at once and released.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/device/RenderObject.h"
#include "render/overlays/DebugRenderObject.h"

#include <vector>

// Where a debug shape sits and how it looks.
struct DEBUG_SHAPE_PARAMS
{
    DEBUG_SHAPE_PARAMS() = default;
    DEBUG_SHAPE_PARAMS(const float position[3], const float rotation[4], const float scale[3], const float colour[4],
                       uint32 flags);

    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale[3] = {1.0f, 1.0f, 1.0f};
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32 m_Flags = 0;
};
static_assert(sizeof(DEBUG_SHAPE_PARAMS) == 60, "the shape record of the debug commands");

class CDebugManager : public CManager
{
public:
    static constexpr uint32 kFrameShapeBlock = 100;
    static constexpr uint32 kKeptBlock = 128;

    CDebugManager();
    ~CDebugManager() override;
    // Returns every kept object to its pool.
    int32 Release() override { return ClearKeptObjects(); }

    // An object of the frame-shape pool, given the engine and reset.
    CDebugRenderObject* CreateRenderObject();
    // An object of the kept pool (command 112).
    CDebugRenderObject* CreateKeptObject();
    // Cleared and back to the pool it came from; nothing for null.
    void ReleaseRenderObject(CDebugRenderObject* object);
    void ReturnObject(CDebugRenderObject* object) { ReleaseRenderObject(object); }
    int32 ClearKeptObjects();

    // Frame shapes: drawn in this frame and released at the next scene, or,
    // when immediate, drawn now and released at once.
    void AddLines(const SDebugVertex* vertices, int32 count, const DEBUG_SHAPE_PARAMS& params, uint8 immediate);
    void AddTriangles(const SDebugVertex* vertices, int32 count, const DEBUG_SHAPE_PARAMS& params);
    void AddIndexedLines(const SDebugVertex* vertices, int32 vertexCount, const uint32* indices, int32 indexCount,
                         const DEBUG_SHAPE_PARAMS& params, uint8 immediate);
    void AddIndexedTriangles(const SDebugVertex* vertices, int32 vertexCount, const uint32* indices,
                             int32 indexCount, const DEBUG_SHAPE_PARAMS& params);
    void AddSphere(const DEBUG_SHAPE_PARAMS& params, float radius, int32 segments);
    void AddBox(const DEBUG_SHAPE_PARAMS& params, const float halfExtents[3], uint8 immediate = 0);
    void AddCircle(const DEBUG_SHAPE_PARAMS& params, float radius, int32 segments);
    void AddCylinder(const DEBUG_SHAPE_PARAMS& params, float radius, float height, int32 segments);
    void AddPolygon(const SDebugVertex* outline, int32 count, const DEBUG_SHAPE_PARAMS& params);
    // Seven floats per vertex: position, then colour.
    void AddLines(const float* vertices, int32 count, const DEBUG_SHAPE_PARAMS& params, uint8 immediate);

    // The command payloads' forms: vertices of 28 bytes, indices of 4, the
    // 60-byte shape record (null: the defaults) followed by the shape's own
    // values. Each is also counted per kind: lines, triangles, indexed lines,
    // indexed triangles, sphere, box, circle, polygon.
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
    // Every object handed out and not yet released, in the order handed out.
    const std::vector<CDebugRenderObject*>& GetObjects() const { return m_Objects; }
    const std::vector<CDebugRenderObject*>& GetKeptObjects() const { return m_KeptActive; }
    int32 GetLiveObjects() const { return static_cast<int32>(m_Objects.size()); }
    uint64 GetObjectMemoryUsage() const { return SumRenderObjectMemory(m_Objects); }

    int32 m_Shapes[8] = {};
    int32 m_ShapeVertices = 0;

private:
    void Count(int32 kind, int32 vertices)
    {
        ++m_Shapes[kind];
        m_ShapeVertices += vertices;
    }
    void HandOut(CDebugRenderObject* object);
    // Placement, colour and flags of the params on a new frame shape.
    static void Place(CDebugRenderObject* object, const DEBUG_SHAPE_PARAMS& params);
    void Submit(CDebugRenderObject* object, const DEBUG_SHAPE_PARAMS& params, uint8 immediate);

    std::vector<CDebugRenderObject*> m_Objects;
    std::vector<CDebugRenderObject*> m_FrameShapeObjects;
    CFreeingObjectPool<CDebugRenderObject> m_ShapePool;
    CFreeingObjectPool<CDebugRenderObject> m_KeptPool;
    std::vector<CDebugRenderObject*> m_KeptActive;
};
