/*
 * Marks are gathered in back lists, moved to front lists by the swap calls, and turned into render
 * commands by the apply call, which reads only the front lists. Each shape borrows a render object
 * from a pool that restarts at its first id on every apply, while texts share one font and
 * triangle lists go out as raw vertex blocks after the items. Applying does not empty the front
 * lists, so the same set is sent again until a swap replaces it. Ids come from the layer's ID
 * manager and go back to it in the reset, which the destructor also runs.
 */
#include "al/ALOverlays.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <cstring>

namespace
{
using ALCommands::Block;
using ALCommands::Int;

// The placement the render side draws a debug triangle list with.
struct SShapePlacement
{
    float m_Position[3];
    float m_Rotation[4];
    float m_Scale[3];
    float m_Colour[4];
    uint32 m_Flags;
};
// The struct is sent as raw bytes, so its layout is the message format: 14 floats make 56 bytes
// and the flags add 4, with no padding.
static_assert(sizeof(SShapePlacement) == 60, "a debug shape's placement is 60 bytes");

// The vertices already carry final positions and their own colours, so this placement moves
// nothing: origin, identity quaternion, scale 1.
constexpr SShapePlacement kTrianglePlacement = {
    {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 7u};
constexpr uint8 kCircleSegments = 24;
constexpr int32 kFontHeight = 16;
// Counted in vertices, not triangles: a rectangle takes 6, so 682 of them fit before the list has
// to grow.
constexpr size_t kFrameTriangleReserve = 4096;

void Copy(float* to, const float* from, size_t count)
{
    std::memcpy(to, from, count * sizeof(float));
}

CALOverlays::SVertex Vertex(float x, float y, float z, const float colour[4])
{
    CALOverlays::SVertex vertex {{x, y, z}, {colour[0], colour[1], colour[2], colour[3]}};
    return vertex;
}

// Two triangles share the diagonal from (x0, z0) to (x1, z1). They wind in opposite directions,
// the same pattern AddQuad uses.
void AppendRectangle(std::vector<CALOverlays::SVertex>& list, float x0, float x1, float z0, float z1,
                     const float colour[4], float y)
{
    list.push_back(Vertex(x0, y, z0, colour));
    list.push_back(Vertex(x1, y, z0, colour));
    list.push_back(Vertex(x1, y, z1, colour));
    list.push_back(Vertex(x0, y, z0, colour));
    list.push_back(Vertex(x0, y, z1, colour));
    list.push_back(Vertex(x1, y, z1, colour));
}

// The count is in floats while the block is sized in bytes, so 3 floats go out as 12 bytes.
void FloatBlock(CMessageQueue* queue, const float* values, uint32 count)
{
    Block(queue, count * sizeof(float), values);
}
} // namespace

CALOverlays::CALOverlays(CALImplementation* layer) : m_Layer(layer)
{
    m_FrameTriangles[kBack].reserve(kFrameTriangleReserve);
}

CALOverlays::~CALOverlays()
{
    // This writes to the layer's queue and returns ids to its ID manager, so the layer must still
    // be alive here.
    Reset();
}

// The reference points into the back vector and holds only until the next append, so callers fill
// in the item at once. A null colour keeps the item's default white.
CALOverlays::SItem& CALOverlays::Append(int32 kind, const float colour[4], uint32 renderFlags)
{
    SItem& item = m_Items[kBack].emplace_back();
    item.m_Kind = kind;
    if (colour)
        Copy(item.m_Colour, colour, 4);
    item.m_RenderFlags = renderFlags;
    return item;
}

void CALOverlays::AddCircle(const float position[3], float radius, const float colour[4], const float rotation[4],
                            uint32 renderFlags)
{
    SItem& item = Append(KIND_CIRCLE, colour, renderFlags);
    Copy(item.m_Position, position, 3);
    item.m_Value = radius;
    // Without a rotation the item keeps its default identity quaternion.
    if (rotation)
        Copy(item.m_Rotation, rotation, 4);
}

void CALOverlays::AddBox(const float position[3], const float halfExtents[3], const float colour[4],
                         const float rotation[4], uint32 renderFlags)
{
    SItem& item = Append(KIND_BOX, colour, renderFlags);
    Copy(item.m_Position, position, 3);
    Copy(item.m_Second, halfExtents, 3);
    if (rotation)
        Copy(item.m_Rotation, rotation, 4);
}

void CALOverlays::AddLine(const float start[3], const float end[3], const float colour[4], uint32 renderFlags)
{
    SItem& item = Append(KIND_LINE, colour, renderFlags);
    Copy(item.m_Position, start, 3);
    Copy(item.m_Second, end, 3);
}

void CALOverlays::AddFloatingText(const float position[3], const CZQStringW& text)
{
    // SendText reads neither the colour nor the flags, so the defaults are enough.
    SItem& item = Append(KIND_TEXT, nullptr, 0);
    Copy(item.m_Position, position, 3);
    item.m_Text = text;
}

void CALOverlays::AppendPolygon(const std::vector<float>& points, const float colour[4], uint32 renderFlags,
                                float value)
{
    SItem& item = Append(KIND_POLYGON, colour, renderFlags);
    item.m_Value = value;
    // Only whole triples become points: 7 floats give 2 points and the last float is dropped.
    // Writing the test as i + 2 < size also avoids an unsigned wrap on an empty list.
    for (size_t i = 0; i + 2 < points.size(); i += 3)
        item.m_Points.push_back(SPoint {points[i], points[i + 1], points[i + 2]});
}

void CALOverlays::AddPolygonOutline(const std::vector<float>& points, const float colour[4], uint32 renderFlags)
{
    AppendPolygon(points, colour, renderFlags, 1.0f);
}

void CALOverlays::AddFilledPolygon(const std::vector<float>& points, const float colour[4], uint32 renderFlags)
{
    AppendPolygon(points, colour, renderFlags, -1.0f);
}

void CALOverlays::AddFrameRectangle(float x0, float x1, float z0, float z1, const float colour[4], float y)
{
    AppendRectangle(m_FrameTriangles[kBack], x0, x1, z0, z1, colour, y);
}

// These vertices pile up across SwapQueues calls until SwapPersistentTriangles takes them.
void CALOverlays::AddRectangle(float x0, float x1, float z0, float z1, const float colour[4], float y)
{
    AppendRectangle(m_PersistentTriangles[kBack], x0, x1, z0, z1, colour, y);
}

void CALOverlays::AddQuad(const float p0[3], const float p1[3], const float p2[3], const float p3[3],
                          const float colour[4])
{
    std::vector<SVertex>& list = m_PersistentTriangles[kBack];
    // The points must run around the edge of the quad, because p0 to p2 is the diagonal both
    // triangles share.
    for (const float* point : {p0, p1, p2, p0, p3, p2})
        list.push_back(Vertex(point[0], point[1], point[2], colour));
}

void CALOverlays::SwapQueues()
{
    m_PoolIndex = 0;
    // Clearing comes before the swap, otherwise the old items would land in the back list and be
    // shown again. The swap also hands the old buffer back for reuse.
    m_Items[kFront].clear();
    m_Items[kFront].swap(m_Items[kBack]);
    m_FrameTriangles[kFront].clear();
    m_FrameTriangles[kFront].swap(m_FrameTriangles[kBack]);
    // The emptied list is the one the game fills next.
    m_FrameTriangles[kBack].reserve(kFrameTriangleReserve);
}

void CALOverlays::SwapPersistentTriangles()
{
    // The new set replaces the old one entirely. If nothing was queued since the last call, the
    // front list ends up empty and the triangles disappear.
    m_PersistentTriangles[kFront].clear();
    m_PersistentTriangles[kFront].swap(m_PersistentTriangles[kBack]);
}

int32 CALOverlays::NextPoolObject(CMessageQueue* queue)
{
    // A new object is created only when this pass needs more than any pass since the last reset.
    // With 3 shapes, then 5, then 2, the pool grows to 3, then 5, and stays at 5 while the last
    // pass uses its first two ids. The create command is queued before any command that uses the
    // id.
    if (m_PoolIndex == m_Pool.size()) {
        const int32 id = m_Layer->GetIDManager().GetNewID();
        WriteRenderCommand(queue, RC_CREATE_DEBUG_OBJECT, id);
        m_Pool.push_back(id);
    }
    return m_Pool[m_PoolIndex++];
}

void CALOverlays::SendText(CMessageQueue* queue, const SItem& item)
{
    // A point the layer can not project has no place on the screen.
    float screen[2] = {0.0f, 0.0f};
    if (!m_Layer->WorldToScreen(item.m_Position, screen))
        return;
    // The font is created with the first text that lands on the screen, and its id is kept until
    // Reset; -1 means there is none.
    if (m_FontID == -1) {
        m_FontID = m_Layer->GetIDManager().GetNewID();
        SFontDescription font {};
        static const char16_t kFace[] = u"Arial";
        std::memcpy(font.m_Font0, kFace, sizeof(kFace));
        std::memcpy(font.m_Font0 + 68, &kFontHeight, sizeof(kFontHeight));
        ALCommands::WriteCreateFont(queue, m_FontID, font);
    }
    uint8 position[8];
    std::memcpy(position, screen, sizeof(position));
    // The scale parameter is an integer that carries the bits of a float. Copying the bytes keeps
    // the pattern of 1.0f, where a cast would give the integer 1.
    const float one = 1.0f;
    int32 scale = 0;
    std::memcpy(&scale, &one, sizeof(scale));
    const WCHAR* text = item.m_Text.GetString();
    ALCommands::WriteDrawTextScaled(queue, m_FontID, reinterpret_cast<const char16_t*>(text ? text : u""), position,
                                    -1, scale, scale);
}

void CALOverlays::SendTriangles(CMessageQueue* queue, const std::vector<SVertex>& vertices)
{
    if (vertices.empty())
        return;
    // The vertex bytes come first and the placement block follows directly, so the pair must stay
    // together. One rectangle is 6 vertices of 28 bytes, 168 in all. An empty list sends neither
    // part.
    WriteRenderCommandData(queue, RC_ADD_DEBUG_TRIANGLES, static_cast<uint32>(vertices.size() * sizeof(SVertex)),
                           vertices.data());
    Block(queue, sizeof(kTrianglePlacement), &kTrianglePlacement);
}

void CALOverlays::ApplyQueuedCommands()
{
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    if (queue == nullptr)
        return;
    // Apply can run again without a swap, and without this restart the second run would walk past
    // the used ids and create new objects.
    m_PoolIndex = 0;
    std::vector<SVertex> vertices;
    for (const SItem& item : m_Items[kFront]) {
        if (item.m_Kind == KIND_TEXT) {
            SendText(queue, item);
            continue;
        }
        const int32 id = NextPoolObject(queue);
        WriteRenderCommand(queue, RC_SET_DEBUG_OBJECT_FLAGS, id);
        Int(queue, static_cast<int32>(item.m_RenderFlags));
        switch (item.m_Kind) {
        case KIND_CIRCLE:
            WriteRenderCommand(queue, RC_SET_DEBUG_CIRCLE, id);
            FloatBlock(queue, &item.m_Value, 1);
            // The segment count goes out as a single byte right after the radius, so the constant
            // must stay one byte wide.
            Block(queue, 1, &kCircleSegments);
            break;
        case KIND_BOX:
            WriteRenderCommand(queue, RC_SET_DEBUG_BOX, id);
            FloatBlock(queue, item.m_Second, 3);
            break;
        case KIND_LINE:
            vertices.assign({Vertex(item.m_Position[0], item.m_Position[1], item.m_Position[2], item.m_Colour),
                             Vertex(item.m_Second[0], item.m_Second[1], item.m_Second[2], item.m_Colour)});
            WriteRenderCommand(queue, RC_SET_DEBUG_LINES, id);
            Block(queue, static_cast<uint32>(vertices.size() * sizeof(SVertex)), vertices.data());
            break;
        case KIND_POLYGON: {
            vertices.clear();
            const size_t count = item.m_Points.size();
            if (item.m_Value > 0.0f) {
                for (size_t i = 0; i < count; ++i) {
                    const SPoint& from = item.m_Points[i];
                    // The modulo closes the outline: 4 points give the edges 0-1, 1-2, 2-3 and
                    // 3-0, so 8 vertices. With no points the loop never runs, so there is no
                    // division by zero.
                    const SPoint& to = item.m_Points[(i + 1) % count];
                    vertices.push_back(Vertex(from.m_x, from.m_y, from.m_z, item.m_Colour));
                    vertices.push_back(Vertex(to.m_x, to.m_y, to.m_z, item.m_Colour));
                }
            } else {
                for (const SPoint& point : item.m_Points)
                    vertices.push_back(Vertex(point.m_x, point.m_y, point.m_z, item.m_Colour));
            }
            WriteRenderCommand(queue, item.m_Value > 0.0f ? RC_SET_DEBUG_LINES : RC_SET_DEBUG_POLYGON, id);
            Block(queue, static_cast<uint32>(vertices.size() * sizeof(SVertex)), vertices.data());
            break;
        }
        default:
            break;
        }
        // Lines and polygons carry their points in place: no transform of their own.
        const bool placed = item.m_Kind == KIND_CIRCLE || item.m_Kind == KIND_BOX;
        static const float kOrigin[3] = {0.0f, 0.0f, 0.0f};
        static const float kIdentity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // Pool ids are handed out by order, so a line may get an object that was a moved circle or
        // box in the last pass. Its end points are already final, hence the origin and identity
        // rotation.
        if (placed || item.m_Kind == KIND_LINE) {
            WriteRenderCommand(queue, RC_SET_DEBUG_OBJECT_POSITION, id);
            FloatBlock(queue, placed ? item.m_Position : kOrigin, 3);
            WriteRenderCommand(queue, RC_SET_DEBUG_OBJECT_COLOUR, id);
            FloatBlock(queue, item.m_Colour, 4);
            WriteRenderCommand(queue, RC_SET_DEBUG_OBJECT_ROTATION, id);
            FloatBlock(queue, placed ? item.m_Rotation : kIdentity, 4);
        }
        // The draw comes last, after the shape and state it depends on. Pool objects left over in
        // this pass get no draw command.
        WriteRenderCommand(queue, RC_DRAW_DEBUG_OBJECT, id);
    }
    SendTriangles(queue, m_FrameTriangles[kFront]);
    SendTriangles(queue, m_PersistentTriangles[kFront]);
}

void CALOverlays::Reset()
{
    CMessageQueue* queue = m_Layer ? m_Layer->GetWriterQueue() : nullptr;
    for (int32 id : m_Pool) {
        if (queue)
            WriteRenderCommand(queue, RC_RELEASE_DEBUG_OBJECT, id);
        // The release command is queued before the id is given back, so a new owner's create
        // command can not come ahead of it. Without a queue the id is still returned.
        m_Layer->GetIDManager().ReleaseID(id);
    }
    m_Pool.clear();
    m_PoolIndex = 0;
    // Only the front items and frame triangles are dropped. Persistent triangles and whatever
    // waits in the back lists stay, and a later apply creates pool objects and the font anew as
    // needed.
    m_FrameTriangles[kFront].clear();
    m_Items[kFront].clear();
    if (m_FontID != -1) {
        if (queue)
            ALCommands::WriteIntCommand(queue, RC_RELEASE_FONT, m_FontID);
        m_Layer->GetIDManager().ReleaseID(m_FontID);
        m_FontID = -1;
    }
}
