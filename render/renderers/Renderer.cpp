/*
 * Keeps the per-frame object list behind the renderers and a temporary brightening of two light
 * constants. NewFrame empties the list, AddObject fills it and PrepareObjects updates what was
 * added. CLightBoost works as a pair of calls: Boost saves the constants and writes raised ones,
 * and Restore writes the saved ones back.
 */
#include "render/renderers/Renderer.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/device/RenderObject.h"
#include "render/renderers/CriterionRenderer.h"
#include "render/resources/Constant.h"

#include <cstring>

namespace
{
CConstantsCache* ConstantsOf(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}

bool ReadVector(CConstantsCache* constants, const char* name, float out[4])
{
    const CConstant* constant = constants->FindConstant(name);
    const float* value = constant ? constant->GetFloats() : nullptr;
    // On failure out keeps what it held, so Boost then works from the values saved earlier.
    if (!value)
        return false;
    std::memcpy(out, value, 4 * sizeof(float));
    return true;
}

bool WriteVector(CConstantsCache* constants, const char* name, const float value[4])
{
    return constants->SetVectorsIfDifferent(constants->GetConstantIndex(name), value, 1);
}
} // namespace

void CLightBoost::Boost(CRenderEngine* engine)
{
    CConstantsCache* constants = ConstantsOf(engine);
    if (!constants)
        return;
    ReadVector(constants, "cLgtDiffuse", m_SavedDiffuse);
    ReadVector(constants, "cLgtAmbient", m_SavedAmbient);
    float diffuse[4];
    float ambient[4];
    // All four components are scaled: a diffuse 0.5 becomes 0.55, an ambient 0.2 becomes 0.3. Each
    // Boost needs its Restore before the next, or the raised values would be saved as the
    // originals.
    for (int32 k = 0; k < 4; ++k) {
        diffuse[k] = m_SavedDiffuse[k] * 1.1f;
        ambient[k] = m_SavedAmbient[k] * 1.5f;
    }
    WriteVector(constants, "cLgtDiffuse", diffuse);
    WriteVector(constants, "cLgtAmbient", ambient);
}

void CLightBoost::Restore(CRenderEngine* engine)
{
    if (CConstantsCache* constants = ConstantsOf(engine)) {
        WriteVector(constants, "cLgtDiffuse", m_SavedDiffuse);
        WriteVector(constants, "cLgtAmbient", m_SavedAmbient);
    }
}

CRenderer::~CRenderer()
{
    m_Objects.clear();
    m_Objects.shrink_to_fit();
}

void CRenderer::AddObject(CRenderObject* object)
{
    m_Objects.push_back(object);
    // NewFrame leaves this count alone, so it adds up over frames until ResetObjectCount; an
    // object added twice counts twice.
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
    // A virtual call, so a derived renderer's own Release runs here.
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
