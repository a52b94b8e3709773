/*
 * Wraps look-ups in the engine's light manager, texture manager, shader defines and constants
 * cache behind free functions that tolerate missing parts. Each function walks from the engine to
 * the object it needs and stops quietly when a link is null, so callers need no checks of their
 * own. Nothing is stored here.
 */
#include "render/environment/EnvironmentResources.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"
#include "render/effects/LightManager.h"
#include "render/environment/AmbientMap.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/TextureManager.h"

const CAmbientMap* ActiveAmbientMap(const CRenderEngine* engine)
{
    // A dynamic_cast of a null pointer gives null, so an absent manager and one of another type
    // end the same way.
    const auto* lights = engine ? dynamic_cast<const CLightManager*>(engine->GetManager(MANAGER_LIGHT)) : nullptr;
    const CAmbientMap* map = lights ? lights->GetAmbientMap() : nullptr;
    return map && !map->IsInactive() ? map : nullptr;
}

void SetGlobalDefine(CRenderEngine* engine, const char* name, bool on)
{
    CShaderDefines* defines = engine && engine->m_pDevice ? engine->m_pDevice->GetShaderDefines() : nullptr;
    if (!defines)
        return;
    if (on)
        defines->AddDefine(name, "");
    else
        defines->RemoveDefine(name);
}

CRenderTarget* CreateUniqueRenderTarget(CRenderEngine* engine, int32 width, int32 height, int32 colourFormat,
                                        int32 depthFormat, uint32 flags)
{
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    // The name is made only when the texture manager exists, so the one null test below covers
    // both failures and textures can be used after it.
    char* uuid = textures ? CreateUuidString() : nullptr;
    if (!uuid)
        return nullptr;
    RENDERTARGET_DESC description;
    description.Name = uuid;
    FreeUuidString(uuid);
    description.Width = width;
    description.Height = height;
    description.ColourFormat = colourFormat;
    description.DepthFormat = depthFormat;
    description.Flags = flags;
    return textures->CreateRenderTexture(description);
}

void DestroyUniqueRenderTarget(CRenderEngine* engine, CRenderTarget*& target)
{
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    // Without a texture manager the target is not given back, yet the caller's pointer is still
    // cleared, so a second call does nothing.
    if (target && textures)
        textures->DestroyRenderTexture(target);
    target = nullptr;
}

void WriteConstantVector(CRenderEngine* engine, int32 index, const float* value)
{
    // The value is one vector of four floats.
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants && index >= 0)
        constants->SetVectorsIfDifferent(index, value, 1);
}

void WriteConstantMatrix(CRenderEngine* engine, int32 index, const float* value)
{
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants && index >= 0)
        constants->SetMatrixIfDifferent(index, value);
}
