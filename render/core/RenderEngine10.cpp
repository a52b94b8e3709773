/*
 * Supplies the Direct3D 10 classes through creation hooks, whose objects the inherited
 * CreateManager and CreateRenderer start, turning to the engine's own table when none comes up.
 */
#include "render/core/RenderEngine10.h"

#include "render/core/EngineSettings9.h"
#include "render/device/Direct3D10.h"
#include "render/effects/PostEffectManager9.h"
#include "render/instancing/InstancingRenderer.h"
#include "render/resources/d3d10/Managers10.h"
#include "render/terrain/TerrainRenderers.h"

#include <new>

CDirect3D* CRenderEngine10::CreateDevice()
{
    return new (std::nothrow) CDirect3D10;
}

CEngineSettings* CRenderEngine10::CreateEngineSettings()
{
    return new (std::nothrow) CEngineSettings10;
}

CManager* CRenderEngine10::NewBackEndManager(int32 number)
{
    switch (number) {
    case MANAGER_TEXTURE:
        return new (std::nothrow) CTextureManager10;
    case MANAGER_SHADER:
        return new (std::nothrow) CShaderManager10;
    case MANAGER_POSTEFFECT:
        return new (std::nothrow) CPostEffectManager10;
    default:
        return nullptr;
    }
}

CRenderer* CRenderEngine10::NewBackEndRenderer(int32 number)
{
    if (number == RENDERER_INSTANCING)
        return new (std::nothrow) CInstancingRenderer10;
    if (number != RENDERER_TERRAIN)
        return nullptr;
    const int32 mode = GetSettingsTerrainMode();
    // Mode 2 has a splat class of its own here, while mode 0 shares CTerrainRendererSplat9 with
    // the ninth version. Without settings the mode is -1 and ends in the default, so the settings
    // must exist before the terrain renderer is asked for.
    switch (mode) {
    case 0:
        return new (std::nothrow) CTerrainRendererSplat9(mode);
    case 1:
        return new (std::nothrow) CTerrainRendererVirtual(mode);
    case 2:
        return new (std::nothrow) CTerrainRendererSplat10(mode);
    default:
        return nullptr;
    }
}
