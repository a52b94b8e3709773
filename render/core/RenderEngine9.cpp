/*
 * Makes the Direct3D 9 objects of the engine and hands out the surfaces being drawn to.
 * CreateManager and CreateRenderer filter the numbers that depend on the back end, get an
 * unstarted object from the NewBackEnd hooks and pass it to the start helpers. A derived back end
 * replaces just the hooks and keeps this path with its fallback.
 */
#include "render/core/RenderEngine9.h"

#include "render/core/EngineSettings9.h"
#include "render/device/Direct3D9.h"
#include "render/device/Manager.h"
#include "render/effects/PostEffectManager9.h"
#include "render/instancing/InstancingRenderer.h"
#include "render/resources/ShaderManager9.h"
#include "render/resources/TextureManager9.h"
#include "render/resources/d3d9/RenderTarget9.h"
#include "render/terrain/TerrainRenderers.h"

#include <new>

CRenderEngine9::~CRenderEngine9()
{
    // Runs here because virtual calls made during destruction stop at the class being destroyed:
    // from the base destructor they would no longer reach this class's overrides.
    Shutdown();
}

CDirect3D* CRenderEngine9::CreateDevice()
{
    return new (std::nothrow) CDirect3D9;
}

CEngineSettings* CRenderEngine9::CreateEngineSettings()
{
    return new (std::nothrow) CEngineSettings9;
}

int32 CRenderEngine9::GetSettingsTerrainMode() const
{
    return m_pSettings ? m_pSettings->GetTerrainRenderMode() : -1;
}

CManager* CRenderEngine9::NewBackEndManager(int32 number)
{
    switch (number) {
    case MANAGER_TEXTURE:
        return new (std::nothrow) CTextureManager9;
    case MANAGER_SHADER:
        return new (std::nothrow) CShaderManager9;
    case MANAGER_POSTEFFECT:
        return new (std::nothrow) CPostEffectManager9;
    default:
        return nullptr;
    }
}

CRenderer* CRenderEngine9::NewBackEndRenderer(int32 number)
{
    if (number == RENDERER_INSTANCING)
        return new (std::nothrow) CInstancingRenderer9;
    if (number != RENDERER_TERRAIN)
        return nullptr;
    const int32 mode = GetSettingsTerrainMode();
    switch (mode) {
    // Both splat modes share one class, which learns from its argument which of the two it serves.
    case 0:
    case 2:
        return new (std::nothrow) CTerrainRendererSplat9(mode);
    case 1:
        return new (std::nothrow) CTerrainRendererVirtual(mode);
    default:
        return nullptr;
    }
}

CManager* CRenderEngine9::CreateManager(int32 number)
{
    // These numbers must match the cases of NewBackEndManager; a case added only there would not
    // be reached.
    if (number != MANAGER_TEXTURE && number != MANAGER_SHADER && number != MANAGER_POSTEFFECT)
        return CRenderEngine::CreateManager(number);
    if (CManager* manager = StartManager(NewBackEndManager(number)))
        return manager;
    return CRenderEngine::CreateManager(number);
}

CRenderer* CRenderEngine9::CreateRenderer(int32 number)
{
    if (number != RENDERER_TERRAIN && number != RENDERER_INSTANCING)
        return CRenderEngine::CreateRenderer(number);
    if (CRenderer* renderer = StartRenderer(NewBackEndRenderer(number)))
        return renderer;
    return CRenderEngine::CreateRenderer(number);
}

CRenderTarget9* CRenderEngine9::GetFrameTarget9() const
{
    return dynamic_cast<CRenderTarget9*>(m_pFrameTarget);
}

IDirect3DSurface9* CRenderEngine9::GetColourSurface9()
{
    if (m_pFrameTarget) {
        // A frame target of another kind gives null, not the back buffer, so a caller can't draw
        // to the wrong surface by mistake.
        CRenderTarget9* target = GetFrameTarget9();
        return target ? target->GetColourSurface(0) : nullptr;
    }
    auto* device = dynamic_cast<CDirect3D9*>(m_pDevice);
    return device ? device->GetBackBufferSurface() : nullptr;
}

IDirect3DTexture9* CRenderEngine9::GetColourTexture9()
{
    // The back buffer has no texture.
    CRenderTarget9* target = GetFrameTarget9();
    IDirect3DBaseTexture9* texture = target ? target->GetColourTexture() : nullptr;
    // Cube and volume textures share the base interface, so the type is checked before the static
    // cast.
    return texture && texture->GetType() == D3DRTYPE_TEXTURE ? static_cast<IDirect3DTexture9*>(texture) : nullptr;
}

IDirect3DSurface9* CRenderEngine9::GetDepthSurface9()
{
    if (m_pFrameTarget) {
        CRenderTarget9* target = GetFrameTarget9();
        return target ? target->GetDepthSurface() : nullptr;
    }
    auto* device = dynamic_cast<CDirect3D9*>(m_pDevice);
    return device ? device->GetDepthStencilSurface() : nullptr;
}
