/*
 * Gives the Direct3D 10 back end its copy between post-effect surfaces. Init finds or creates the
 * copy resource in the texture manager. CopySurface turns both arguments into render targets
 * through TargetOf, lets the device copy them, and draws the source with a stretching shader when
 * that copy does not report success.
 */
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D10.h"
#include "render/effects/PostEffectManager9.h"
#include "render/posteffects/PostEffect.h"
#include "render/posteffects/PostEffectTarget.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

int32 CPostEffectManager10::Init()
{
    CPostEffectManager::Init();
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    // Cleared first so that a start without a texture manager leaves no pointer from an earlier
    // run.
    m_pCopyResource = nullptr;
    if (!textures)
        return 1;
    // A start after a release finds the texture manager's own again.
    auto known = textures->RenderTargets.find(CZQString(kCopyResource));
    if (known != textures->RenderTargets.end()) {
        m_pCopyResource = known->second;
    } else {
        RENDERTARGET_DESC description;
        description.Name = kCopyResource;
        description.Width = 0;
        description.Height = 0;
        description.ColourFormat = 0;
        description.DepthFormat = 0;
        // The frame's colour and its depth buffer.
        description.Flags = 5;
        description.Cube = 0;
        m_pCopyResource = textures->CreateRenderTexture(description);
    }
    return 1;
}

CRenderTarget* CPostEffectManager10::TargetOf(CPostEffectTarget* surface) const
{
    // The target is made on demand, so a surface that was released or not yet used can still take
    // part in a copy.
    if (surface) {
        if (!surface->GetRenderTarget())
            surface->Make();
        return surface->GetRenderTarget();
    }
    return engine ? engine->m_pFrameTarget : nullptr;
}

int32 CPostEffectManager10::CopySurface(CPostEffectTarget* source, CPostEffectTarget* destination, int32 draw)
{
    CRenderTarget* from = TargetOf(source);
    CRenderTarget* to = TargetOf(destination);
    if (from == to)
        return 0;
    auto* device = engine ? dynamic_cast<CDirect3D10*>(engine->m_pDevice) : nullptr;
    if (!device)
        return 0;
    if (device->CopyRenderTarget(from, to) == 1)
        return 1;
    // Loaded on the first copy the device can not do. A failed load leaves null, so the next such
    // copy tries again.
    if (!m_pStretchShader) {
        auto* shaders = dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER));
        m_pStretchShader = shaders ? shaders->LoadShader(kStretchShader, nullptr, true) : nullptr;
    }
    CConstantsCache* constants = device->GetConstantsCache();
    if (!destination || !draw || !m_pStretchShader || !constants)
        return 0;
    destination->Begin();
    // The texture wrapper must point at the source until Draw is done. Both the sampler and the
    // wrapper are cleared afterwards, so neither keeps a target that may later be destroyed.
    m_Source.m_pTarget = from;
    constants->SetTexture(kPostSamplerConstant, &m_Source);
    destination->Draw(0, m_pStretchShader);
    constants->SetTexture(kPostSamplerConstant, nullptr);
    m_Source.m_pTarget = nullptr;
    destination->End();
    return 1;
}
