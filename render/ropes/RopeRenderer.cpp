/*
 * Advances the listed ropes and gathers their segments into one batch, which it hands to the
 * volume-line renderer. PrepareObjects has to come before Render, because the segments Render
 * copies are built while a rope advances.
 */
#include "render/ropes/RopeRenderer.h"

#include "render/core/RenderEngine.h"
#include "render/renderers/VolumeLineRenderer.h"

void CRopeRenderer::PrepareObjects()
{
    // Each shown rope advances once a frame.
    for (CRenderObject* object : m_Objects)
        if (object)
            object->IsNewFrame();
}

int32 CRopeRenderer::Init()
{
    Release();
    return 1;
}

int32 CRopeRenderer::Release()
{
    m_Objects.clear();
    return 1;
}

VOLUMELINE_DESC CRopeRenderer::Description()
{
    VOLUMELINE_DESC description;
    description.Format = 0;
    description.Flags = 0x00010001;
    description.Colour[0] = 0.6f;
    description.Colour[1] = 0.5f;
    description.Colour[2] = 0.3f;
    description.Colour[3] = 1.0f;
    description.Width = 1.2f;
    description.Value = 0.12f;
    description.DepthOffset = 0.0f;
    return description;
}

void CRopeRenderer::Render()
{
    if (!m_Engine || (m_Engine->GetPassFlags() & 0x1u) == 0)
        return;
    // The batch is rebuilt from nothing on each drawn pass; a pass that returned above keeps the
    // previous one.
    m_Segments.clear();
    // Command 227 lists only ropes here.
    for (CRenderObject* object : m_Objects) {
        if (!object)
            continue;
        const auto& segments = static_cast<CRopeRenderObject*>(object)->GetSegments();
        m_Segments.insert(m_Segments.end(), segments.begin(), segments.end());
    }
    if (m_Segments.empty())
        return;
    // The cast gives null when the engine has no such renderer or one of another type, and then
    // nothing is drawn.
    auto* lines = dynamic_cast<CVolumeLineRenderer*>(m_Engine->GetRenderer(RENDERER_VOLUMELINE));
    if (!lines)
        return;
    lines->AddPrimitives(Description(), m_Segments.data(), static_cast<int32>(m_Segments.size()), 1, nullptr, 0,
                         static_cast<int32>(sizeof(ROPE_SEGMENT)), 0);
}
