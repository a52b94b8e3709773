#pragma once
// What the running program draws as models: the model renderer's list of the
// last frame, by the file of each listed object's current model.

#include "al/ALImplementation.h"
#include "render/core/RenderEngine.h"
#include "render/models/ModelObject.h"
#include "render/models/ModelRenderObject.h"
#include "render/renderers/Renderer.h"

#include <cstring>

namespace QuorTest
{

// Whether the last frame drew an object whose model's file name holds FILE.
inline bool ModelDrawn(CALImplementation& layer, const char* file)
{
    CRenderEngine* engine = layer.GetEngine();
    const CRenderer* renderer = engine ? engine->GetRenderer(RENDERER_MODEL) : nullptr;
    if (!renderer)
        return false;
    for (CRenderObject* listed : renderer->GetObjects())
        if (const auto* object = dynamic_cast<CModelRenderObject*>(listed))
            if (const CModelObject* model = object->GetCurrentModel();
                model && std::strstr(model->m_FileName.GetString(), file))
                return true;
    return false;
}

} // namespace QuorTest
