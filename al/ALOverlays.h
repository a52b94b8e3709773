#pragma once
// The overlay part of the abstraction layer: simple marks drawn into the
// world for one frame (circles, boxes, lines, polygons, floating texts) and
// flat triangle lists. The game adds items on the game thread every tick it
// wants them shown; the layer's queue swap makes the newest set current and
// its update sends the whole set again through a pool of debug render
// objects that is never released per frame, only by Reset.
// Render units are floats with y up; colours are r, g, b, a floats.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CALImplementation;
class CMessageQueue;

class CALOverlays
{
public:
    enum EKind : int32 { KIND_CIRCLE = 1, KIND_BOX = 2, KIND_LINE = 3, KIND_TEXT = 4, KIND_POLYGON = 5 };

    struct SPoint
    {
        float m_x = 0.0f;
        float m_y = 0.0f;
        float m_z = 0.0f;
    };
    // The debug vertex of the render side: position, then colour.
    struct SVertex
    {
        float m_Position[3];
        float m_Colour[4];
    };
    static_assert(sizeof(SVertex) == 28, "debug vertices are 28 bytes");

    struct SItem
    {
        int32 m_Kind = 0;
        float m_Position[3] = {0.0f, 0.0f, 0.0f};
        // A box's half extents or a line's end.
        float m_Second[3] = {0.0f, 0.0f, 0.0f};
        std::vector<SPoint> m_Points;
        // A circle's radius; a polygon's +1 (outline) or -1 (filled).
        float m_Value = 0.0f;
        float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        uint32 m_RenderFlags = 0;
        CZQStringW m_Text;
        int32 m_TextWords[2] = {0, 0};
    };

    explicit CALOverlays(CALImplementation* layer);
    ~CALOverlays();
    CALOverlays(const CALOverlays&) = delete;
    CALOverlays& operator=(const CALOverlays&) = delete;
    CALImplementation* GetLayer() const { return m_Layer; }

    // Item writers (game thread): each appends one item for the next frame.
    void AddCircle(const float position[3], float radius, const float colour[4], const float rotation[4] = nullptr,
                   uint32 renderFlags = 0);
    void AddBox(const float position[3], const float halfExtents[3], const float colour[4],
                const float rotation[4] = nullptr, uint32 renderFlags = 0);
    void AddLine(const float start[3], const float end[3], const float colour[4], uint32 renderFlags = 0);
    void AddFloatingText(const float position[3], const CZQStringW& text);
    // Points as x, y, z triples.
    void AddPolygonOutline(const std::vector<float>& points, const float colour[4], uint32 renderFlags = 0);
    void AddFilledPolygon(const std::vector<float>& points, const float colour[4], uint32 renderFlags = 0);

    // Triangle writers. A flat rectangle at height y, for this frame only,
    // or until the main control's next swap.
    void AddFrameRectangle(float x0, float x1, float z0, float z1, const float colour[4], float y);
    void AddRectangle(float x0, float x1, float z0, float z1, const float colour[4], float y);
    // The quad through four points of x, y, z, until the main control's next swap.
    void AddQuad(const float p0[3], const float p1[3], const float p2[3], const float p3[3], const float colour[4]);

    // Main thread, while the game thread waits.
    void SwapQueues();
    void SwapPersistentTriangles();
    void ApplyQueuedCommands();
    // Every pool object and the font go; the current lists are emptied.
    void Reset();

    // What the game queued for the next swap, and what the next apply sends.
    const std::vector<SItem>& GetQueuedItems() const { return m_Items[kBack]; }
    const std::vector<SVertex>& GetQueuedFrameTriangles() const { return m_FrameTriangles[kBack]; }
    const std::vector<SVertex>& GetQueuedPersistentTriangles() const { return m_PersistentTriangles[kBack]; }
    const std::vector<SItem>& GetCurrentItems() const { return m_Items[kFront]; }
    const std::vector<SVertex>& GetCurrentPersistentTriangles() const { return m_PersistentTriangles[kFront]; }
    const std::vector<int32>& GetPool() const { return m_Pool; }
    int32 GetFontID() const { return m_FontID; }

private:
    static constexpr int kBack = 0;
    static constexpr int kFront = 1;

    SItem& Append(int32 kind, const float colour[4], uint32 renderFlags);
    void AppendPolygon(const std::vector<float>& points, const float colour[4], uint32 renderFlags, float value);
    int32 NextPoolObject(CMessageQueue* queue);
    void SendText(CMessageQueue* queue, const SItem& item);
    void SendTriangles(CMessageQueue* queue, const std::vector<SVertex>& vertices);

    CALImplementation* m_Layer;
    std::vector<int32> m_Pool;
    size_t m_PoolIndex = 0;
    std::vector<SVertex> m_PersistentTriangles[2];
    std::vector<SVertex> m_FrameTriangles[2];
    std::vector<SItem> m_Items[2];
    int32 m_FontID = -1;
};
