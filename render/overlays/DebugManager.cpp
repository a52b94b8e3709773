#include "render/overlays/DebugManager.h"

#include "render/core/RenderEngine.h"
#include "render/overlays/DebugRenderer.h"

#include <cstring>

namespace
{
template <class T>
std::vector<T> Records(const uint8* data, int32 count)
{
    std::vector<T> records(data != nullptr && count > 0 ? static_cast<size_t>(count) : 0);
    if (!records.empty())
        std::memcpy(records.data(), data, records.size() * sizeof(T));
    return records;
}

float FloatAt(const uint8* record, size_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, record + offset, 4);
    return value;
}
} // namespace

CDebugRenderObject* CDebugManager::MakeFrameShape(const uint8* shape)
{
    CDebugRenderObject* object = CreateRenderObject();
    if (shape == nullptr)
        return object;
    DEBUG_SHAPE_PARAMS params;
    std::memcpy(&params, shape, sizeof(params));
    std::copy(std::begin(params.m_Position), std::end(params.m_Position), object->m_Position);
    std::copy(std::begin(params.m_Rotation), std::end(params.m_Rotation), object->m_Rotation);
    std::copy(std::begin(params.m_Scale), std::end(params.m_Scale), object->m_Scale);
    std::copy(std::begin(params.m_Colour), std::end(params.m_Colour), object->m_Colour);
    object->m_TransformChanged = true;
    object->m_Flags = CDebugRenderObject::CombineFlags(params.m_Flags, object->m_Flags);
    return object;
}

void CDebugManager::Submit(CDebugRenderObject* object, uint8 immediate)
{
    CDebugRenderer* renderer =
        engine != nullptr ? dynamic_cast<CDebugRenderer*>(engine->GetRenderer(RENDERER_DEBUG)) : nullptr;
    if (immediate) {
        if (renderer != nullptr)
            renderer->DrawObject(object);
        ReturnObject(object);
        return;
    }
    m_FrameShapeObjects.push_back(object);
    if (renderer != nullptr)
        renderer->AddObject(object);
}

void CDebugManager::ReleaseFrameShapes()
{
    for (CDebugRenderObject* object : m_FrameShapeObjects)
        ReturnObject(object);
    m_FrameShapeObjects.clear();
}

void CDebugManager::AddLines(const uint8* vertices, int32 k, const uint8* shape, uint8 immediate)
{
    AddShape(0, k);
    const std::vector<SDebugVertex> list = Records<SDebugVertex>(vertices, k);
    CDebugRenderObject* object = MakeFrameShape(shape);
    object->SetLines(list.data(), static_cast<int32>(list.size()));
    Submit(object, immediate);
}

void CDebugManager::AddTriangles(const uint8* vertices, int32 k, const uint8* shape)
{
    AddShape(1, k);
    if (k <= 0)
        return;
    const std::vector<SDebugVertex> list = Records<SDebugVertex>(vertices, k);
    CDebugRenderObject* object = MakeFrameShape(shape);
    object->SetTriangles(list.data(), static_cast<int32>(list.size()));
    Submit(object, 0);
}

void CDebugManager::AddIndexedLines(const uint8* vertices, int32 k, const uint8* indices, int32 m, const uint8* shape,
                                    uint8 immediate)
{
    AddShape(2, k);
    const std::vector<SDebugVertex> list = Records<SDebugVertex>(vertices, k);
    const std::vector<uint32> pairs = Records<uint32>(indices, m);
    CDebugRenderObject* object = MakeFrameShape(shape);
    object->SetIndexedLines(list.data(), static_cast<int32>(list.size()), pairs.data(),
                            static_cast<int32>(pairs.size()));
    Submit(object, immediate);
}

void CDebugManager::AddIndexedTriangles(const uint8* vertices, int32 k, const uint8* indices, int32 m,
                                        const uint8* shape)
{
    AddShape(3, k);
    if (k <= 0)
        return;
    const std::vector<SDebugVertex> list = Records<SDebugVertex>(vertices, k);
    const std::vector<uint32> triangles = Records<uint32>(indices, m);
    CDebugRenderObject* object = MakeFrameShape(shape);
    object->SetIndexedTriangles(list.data(), static_cast<int32>(list.size()), triangles.data(),
                                static_cast<int32>(triangles.size()));
    Submit(object, 0);
}

void CDebugManager::AddSphere(const uint8* shape, float radius, int32 segments)
{
    AddShape(4, 0);
    CDebugRenderObject* object = MakeFrameShape(shape);
    object->SetSphere(radius, segments);
    Submit(object, 0);
}

void CDebugManager::AddBox(const uint8* record, uint8 immediate)
{
    AddShape(5, 0);
    CDebugRenderObject* object = MakeFrameShape(record);
    if (record != nullptr) {
        const float halfExtents[3] = {FloatAt(record, 60), FloatAt(record, 64), FloatAt(record, 68)};
        object->SetBox(halfExtents);
    }
    Submit(object, immediate);
}

void CDebugManager::AddCircle(const uint8* shape, float radius, int32 segments)
{
    AddShape(6, 0);
    CDebugRenderObject* object = MakeFrameShape(shape);
    object->SetCircle(radius, segments);
    Submit(object, 0);
}

void CDebugManager::AddPolygon(const uint8* vertices, int32 k, const uint8* shape)
{
    AddShape(7, k);
    if (k <= 0)
        return;
    const std::vector<SDebugVertex> outline = Records<SDebugVertex>(vertices, k);
    CDebugRenderObject* object = MakeFrameShape(shape);
    object->SetPolygon(outline.data(), static_cast<int32>(outline.size()));
    Submit(object, 0);
}
