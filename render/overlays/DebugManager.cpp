/*
 * Hands out debug render objects from two pools and takes a frame shape from geometry through
 * placement to drawing and release. A byte-form Add call counts the shape, copies its payload into
 * typed values and forwards to the typed form, which takes an object from CreateRenderObject,
 * gives it geometry and ends in Submit. Submit either draws and releases at once, or queues the
 * object with the debug renderer until ReleaseFrameShapes runs. m_Objects lists what is out from
 * both pools; m_KeptIndex tells them apart, -1 for a frame shape, else the object's place in
 * m_KeptActive.
 */
#include "render/overlays/DebugManager.h"

#include "render/core/RenderEngine.h"
#include "render/overlays/DebugRenderer.h"

#include <algorithm>
#include <cstring>

namespace
{
// Copies raw records into a vector, so the payload needs no alignment for T and may go away
// afterwards. Null data or a count of zero or less gives an empty vector; the sign is tested
// before the cast, or a negative count would become a huge size. T must be trivially copyable for
// the memcpy.
template <class T>
std::vector<T> Records(const void* data, int32 count)
{
    std::vector<T> records(data != nullptr && count > 0 ? static_cast<size_t>(count) : 0);
    if (!records.empty())
        std::memcpy(records.data(), data, records.size() * sizeof(T));
    return records;
}

float FloatAt(const uint8* record, size_t offset)
{
    float value = 0.0f;
    // Copied by bytes because a command record need not be aligned for a float; the record must
    // reach at least offset + 4 bytes.
    std::memcpy(&value, record + offset, 4);
    return value;
}

// Null keeps the member defaults: no offset, no rotation, scale 1, colour 1 and no flags. Any
// other pointer must have a full 60 bytes behind it.
DEBUG_SHAPE_PARAMS ParamsOf(const uint8* shape)
{
    DEBUG_SHAPE_PARAMS params;
    if (shape != nullptr)
        std::memcpy(&params, shape, sizeof(params));
    return params;
}
} // namespace

DEBUG_SHAPE_PARAMS::DEBUG_SHAPE_PARAMS(const float position[3], const float rotation[4], const float scale[3],
                                       const float colour[4], uint32 flags)
    : m_Flags(flags)
{
    std::copy(position, position + 3, m_Position);
    std::copy(rotation, rotation + 4, m_Rotation);
    std::copy(scale, scale + 3, m_Scale);
    std::copy(colour, colour + 4, m_Colour);
}

CDebugManager::CDebugManager() : m_ShapePool(kFrameShapeBlock), m_KeptPool(kKeptBlock) {}

CDebugManager::~CDebugManager()
{
    // Kept objects have to leave m_Objects first: the loop below gives whatever remains there to
    // the frame-shape pool, which is the wrong pool for them.
    ClearKeptObjects();
    m_FrameShapeObjects.clear();
    for (CDebugRenderObject* object : m_Objects) {
        object->Clear();
        m_ShapePool.Free(object);
    }
    m_Objects.clear();
}

// Shared start of life for both pools. The object finds its buffers, textures and terrain through
// the engine pointer, so that is set before anyone gives it geometry, and Reset wipes the state a
// reused object may carry.
void CDebugManager::HandOut(CDebugRenderObject* object)
{
    object->m_pManager = this;
    object->engine = engine;
    object->Reset();
    m_Objects.push_back(object);
}

CDebugRenderObject* CDebugManager::CreateRenderObject()
{
    CDebugRenderObject* object = m_ShapePool.Allocate();
    HandOut(object);
    object->m_KeptIndex = -1;
    return object;
}

CDebugRenderObject* CDebugManager::CreateKeptObject()
{
    CDebugRenderObject* object = m_KeptPool.Allocate();
    HandOut(object);
    // The index is taken before the push, so it equals the object's own position: with two active
    // objects the third gets 2. ReleaseRenderObject relies on this to find the slot without a
    // search.
    object->m_KeptIndex = static_cast<int32>(m_KeptActive.size());
    m_KeptActive.push_back(object);
    return object;
}

void CDebugManager::ReleaseRenderObject(CDebugRenderObject* object)
{
    if (object == nullptr)
        return;
    // A kept object released after its submission must not be drawn.
    if (engine != nullptr)
        if (auto* renderer = dynamic_cast<CDebugRenderer*>(engine->GetRenderer(RENDERER_DEBUG)))
            renderer->Forget(object);
    object->Clear();
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), object), m_Objects.end());
    const int32 kept = object->m_KeptIndex;
    // Index and slot must both agree before the object counts as kept; a frame shape carries -1
    // and falls through to the other pool.
    if (kept >= 0 && static_cast<size_t>(kept) < m_KeptActive.size() && m_KeptActive[static_cast<size_t>(kept)] == object) {
        // The last active entry takes the freed place.
        CDebugRenderObject* last = m_KeptActive.back();
        // With A, B, C active and A released, C moves to place 0, its index becomes 0 and the list
        // is C, B. The order of m_KeptActive is therefore not the order of creation.
        m_KeptActive[static_cast<size_t>(kept)] = last;
        last->m_KeptIndex = kept;
        m_KeptActive.pop_back();
        // Must follow the write to last->m_KeptIndex, because last is this same object when the
        // final entry is released.
        object->m_KeptIndex = -1;
        m_KeptPool.Free(object);
        return;
    }
    m_ShapePool.Free(object);
}

int32 CDebugManager::ClearKeptObjects()
{
    for (CDebugRenderObject* object : m_KeptActive) {
        object->Clear();
        object->m_KeptIndex = -1;
        m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), object), m_Objects.end());
        m_KeptPool.Free(object);
    }
    m_KeptActive.clear();
    return 1;
}

// Runs after the geometry is set, so the flags the object has gathered by then go into
// CombineFlags along with the requested ones.
void CDebugManager::Place(CDebugRenderObject* object, const DEBUG_SHAPE_PARAMS& params)
{
    std::copy(std::begin(params.m_Position), std::end(params.m_Position), object->m_Position);
    std::copy(std::begin(params.m_Rotation), std::end(params.m_Rotation), object->m_Rotation);
    std::copy(std::begin(params.m_Scale), std::end(params.m_Scale), object->m_Scale);
    std::copy(std::begin(params.m_Colour), std::end(params.m_Colour), object->m_Colour);
    // Without this GetWorldMatrix would go on returning the identity left by Reset for an object
    // that is not tied to terrain or screen.
    object->m_TransformChanged = true;
    object->m_Flags = CDebugRenderObject::CombineFlags(params.m_Flags, object->m_Flags);
}

// Takes over the object: the caller must not use it after an immediate call, since it is already
// back in its pool, drawn or not.
void CDebugManager::Submit(CDebugRenderObject* object, const DEBUG_SHAPE_PARAMS& params, uint8 immediate)
{
    Place(object, params);
    CDebugRenderer* renderer =
        engine != nullptr ? dynamic_cast<CDebugRenderer*>(engine->GetRenderer(RENDERER_DEBUG)) : nullptr;
    if (immediate) {
        if (renderer != nullptr) {
            // An immediate object skips the renderer's list, so its buffers are filled here before
            // the draw.
            object->UpdateBuffers();
            renderer->DrawObject(object);
        }
        ReleaseRenderObject(object);
        return;
    }
    // Listed even when there is no renderer, so that ReleaseFrameShapes still returns the object
    // to its pool.
    m_FrameShapeObjects.push_back(object);
    if (renderer != nullptr)
        renderer->AddObject(object);
}

void CDebugManager::ReleaseFrameShapes()
{
    // The list is moved out first, so the member is already empty while the objects are being
    // released; the clear makes the moved-from vector's state certain.
    const std::vector<CDebugRenderObject*> shapes = std::move(m_FrameShapeObjects);
    m_FrameShapeObjects.clear();
    for (CDebugRenderObject* object : shapes)
        ReleaseRenderObject(object);
}

// The result of SetLines is not looked at: null or empty input leaves the object without geometry,
// and it still goes through Submit and is released like any other.
void CDebugManager::AddLines(const SDebugVertex* vertices, int32 count, const DEBUG_SHAPE_PARAMS& params,
                             uint8 immediate)
{
    CDebugRenderObject* object = CreateRenderObject();
    object->SetLines(vertices, count);
    Submit(object, params, immediate);
}

void CDebugManager::AddTriangles(const SDebugVertex* vertices, int32 count, const DEBUG_SHAPE_PARAMS& params)
{
    // Returns before an object is taken from the pool, so an empty list costs nothing and leaves
    // m_Objects unchanged.
    if (count <= 0)
        return;
    CDebugRenderObject* object = CreateRenderObject();
    object->SetTriangles(vertices, count);
    Submit(object, params, 0);
}

void CDebugManager::AddIndexedLines(const SDebugVertex* vertices, int32 vertexCount, const uint32* indices,
                                    int32 indexCount, const DEBUG_SHAPE_PARAMS& params, uint8 immediate)
{
    CDebugRenderObject* object = CreateRenderObject();
    object->SetIndexedLines(vertices, vertexCount, indices, indexCount);
    Submit(object, params, immediate);
}

void CDebugManager::AddIndexedTriangles(const SDebugVertex* vertices, int32 vertexCount, const uint32* indices,
                                        int32 indexCount, const DEBUG_SHAPE_PARAMS& params)
{
    if (vertexCount <= 0)
        return;
    CDebugRenderObject* object = CreateRenderObject();
    object->SetIndexedTriangles(vertices, vertexCount, indices, indexCount);
    Submit(object, params, 0);
}

void CDebugManager::AddSphere(const DEBUG_SHAPE_PARAMS& params, float radius, int32 segments)
{
    CDebugRenderObject* object = CreateRenderObject();
    object->SetSphere(radius, segments);
    Submit(object, params, 0);
}

void CDebugManager::AddBox(const DEBUG_SHAPE_PARAMS& params, const float halfExtents[3], uint8 immediate)
{
    CDebugRenderObject* object = CreateRenderObject();
    object->SetBox(halfExtents);
    Submit(object, params, immediate);
}

void CDebugManager::AddCircle(const DEBUG_SHAPE_PARAMS& params, float radius, int32 segments)
{
    CDebugRenderObject* object = CreateRenderObject();
    object->SetCircle(radius, segments);
    Submit(object, params, 0);
}

// Cylinders have no byte form in this class and no kind of their own in m_Shapes, so they are not
// counted.
void CDebugManager::AddCylinder(const DEBUG_SHAPE_PARAMS& params, float radius, float height, int32 segments)
{
    CDebugRenderObject* object = CreateRenderObject();
    object->SetCylinder(radius, height, segments);
    Submit(object, params, 0);
}

void CDebugManager::AddPolygon(const SDebugVertex* outline, int32 count, const DEBUG_SHAPE_PARAMS& params)
{
    if (count <= 0)
        return;
    CDebugRenderObject* object = CreateRenderObject();
    object->SetPolygon(outline, count);
    Submit(object, params, 0);
}

void CDebugManager::AddLines(const float* vertices, int32 count, const DEBUG_SHAPE_PARAMS& params, uint8 immediate)
{
    if (vertices == nullptr || count <= 0)
        return;
    // Goes through the byte form rather than straight to the typed one, so these lines are counted
    // under kind 0 as well. count is in vertices: 2 means 14 floats.
    AddLines(reinterpret_cast<const uint8*>(vertices), count, reinterpret_cast<const uint8*>(&params), immediate);
}

void CDebugManager::AddLines(const uint8* vertices, int32 k, const uint8* shape, uint8 immediate)
{
    // Counted with k as passed, before Records looks at the data, so the totals tell what was
    // asked for and not what was drawn.
    Count(0, k);
    const std::vector<SDebugVertex> list = Records<SDebugVertex>(vertices, k);
    AddLines(list.data(), static_cast<int32>(list.size()), ParamsOf(shape), immediate);
}

void CDebugManager::AddTriangles(const uint8* vertices, int32 k, const uint8* shape)
{
    Count(1, k);
    const std::vector<SDebugVertex> list = Records<SDebugVertex>(vertices, k);
    AddTriangles(list.data(), static_cast<int32>(list.size()), ParamsOf(shape));
}

void CDebugManager::AddIndexedLines(const uint8* vertices, int32 k, const uint8* indices, int32 m, const uint8* shape,
                                    uint8 immediate)
{
    Count(2, k);
    const std::vector<SDebugVertex> list = Records<SDebugVertex>(vertices, k);
    const std::vector<uint32> pairs = Records<uint32>(indices, m);
    AddIndexedLines(list.data(), static_cast<int32>(list.size()), pairs.data(), static_cast<int32>(pairs.size()),
                    ParamsOf(shape), immediate);
}

void CDebugManager::AddIndexedTriangles(const uint8* vertices, int32 k, const uint8* indices, int32 m,
                                        const uint8* shape)
{
    Count(3, k);
    const std::vector<SDebugVertex> list = Records<SDebugVertex>(vertices, k);
    const std::vector<uint32> triangles = Records<uint32>(indices, m);
    AddIndexedTriangles(list.data(), static_cast<int32>(list.size()), triangles.data(),
                        static_cast<int32>(triangles.size()), ParamsOf(shape));
}

void CDebugManager::AddSphere(const uint8* shape, float radius, int32 segments)
{
    Count(4, 0);
    AddSphere(ParamsOf(shape), radius, segments);
}

void CDebugManager::AddBox(const uint8* record, uint8 immediate)
{
    Count(5, 0);
    if (record == nullptr) {
        // A missing record still submits a box: one of zero size at the origin with the default
        // look.
        const float none[3] = {0.0f, 0.0f, 0.0f};
        AddBox(DEBUG_SHAPE_PARAMS(), none, immediate);
        return;
    }
    // The three half extents follow the 60-byte shape record directly, so a box record is 72 bytes
    // long.
    const float halfExtents[3] = {FloatAt(record, 60), FloatAt(record, 64), FloatAt(record, 68)};
    AddBox(ParamsOf(record), halfExtents, immediate);
}

void CDebugManager::AddCircle(const uint8* shape, float radius, int32 segments)
{
    Count(6, 0);
    AddCircle(ParamsOf(shape), radius, segments);
}

void CDebugManager::AddPolygon(const uint8* vertices, int32 k, const uint8* shape)
{
    Count(7, k);
    const std::vector<SDebugVertex> outline = Records<SDebugVertex>(vertices, k);
    AddPolygon(outline.data(), static_cast<int32>(outline.size()), ParamsOf(shape));
}
