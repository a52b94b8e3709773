// Whether the model renderer draws a placed object in this frame, read from
// the render side of the running program.

#pragma once

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/PropertyMesh.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/models/ModelRenderObject.h"
#include "render/renderers/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace QuorTest
{
// Whether the model renderer lists a model of the object's render object in
// this frame, the render object's box centred within a tile of where the
// object lies.
inline bool ModelListedAt(CALImplementation& layer, CBaseObject& object)
{
    const auto* mesh = dynamic_cast<const CPropertyMesh*>(object.GetProperty(PROPERTYTYPE_MESH));
    CALObjectPoolManager* pools = layer.GetObjectPoolManager();
    const int32 renderID = mesh && pools ? pools->GetRenderID(mesh->GetRenderObjectID()) : -1;
    auto* entry = renderID > 0 ? static_cast<RENDERENGINE::CBaseObject*>(layer.GetObjectOfKind(renderID, 0)) : nullptr;
    CRenderEngine* engine = layer.GetEngine();
    CRenderer* renderer = engine ? engine->GetRenderer(RENDERER_MODEL) : nullptr;
    if (!entry || entry->m_pGroup || !renderer)
        return false;
    auto* placed = static_cast<RENDERENGINE::CObject*>(entry);
    RENDERENGINE::SBounds box;
    placed->GetWorldBounds(box);
    const float x = static_cast<float>(object.m_Position.m_x) / 4096.0f;
    const float z = static_cast<float>(object.m_Position.m_z) / 4096.0f;
    if (std::fabs(box.m_Centre[0] - x) > 1.0f || std::fabs(box.m_Centre[2] - z) > 1.0f)
        return false;
    const std::vector<CRenderObject*>& listed = renderer->GetObjects();
    for (uint32 i = 0; placed->m_pConfig; ++i) {
        auto* node = dynamic_cast<CModelConfig*>(placed->m_pConfig->GetChild(i, CONFIG_MODEL));
        if (!node)
            break;
        CModelRenderObject* model = node->GetObject();
        if (model && std::find(listed.begin(), listed.end(), static_cast<CRenderObject*>(model)) != listed.end())
            return true;
    }
    return false;
}
} // namespace QuorTest
