#include "render/renderers/Renderer.h"

#include "render/device/RenderObject.h"

CRenderer::~CRenderer()
{
    m_Objects.clear();
    m_Objects.shrink_to_fit();
}

void CRenderer::AddObject(CRenderObject* object)
{
    m_Objects.push_back(object);
    ++m_ObjectCount;
}

void CRenderer::PrepareObjects()
{
    // The objects' per-frame update.
    for (CRenderObject* object : m_Objects)
        object->IsNewFrame();
}

int32 CRenderer::Init()
{
    Release();
    return 1;
}

int32 CRenderer::Release()
{
    m_Objects.clear();
    return 1;
}

void CRenderer::NewFrame()
{
    m_Objects.clear();
}
