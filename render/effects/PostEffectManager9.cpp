/*
 * Copies one post-effect surface onto another under Direct3D 9. ChooseTarget turns each argument
 * into a render target, the surface behind it is taken from the target or the device, and
 * StretchRect does the copy, scaling when the sizes differ.
 */
#include "render/effects/PostEffectManager9.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D9.h"
#include "render/posteffects/PostEffectTarget.h"
#include "render/resources/d3d9/RenderTarget9.h"

// A surface whose target has no colour surface falls through to the frame target, just as a null
// argument does. Two different arguments can therefore resolve to the same target, and CopySurface
// then returns 0.
CRenderTarget9* CPostEffectManager9::ChooseTarget(CPostEffectTarget* surface) const
{
    if (surface) {
        if (!surface->GetRenderTarget())
            surface->Make();
        auto* target = dynamic_cast<CRenderTarget9*>(surface->GetRenderTarget());
        if (target && target->GetColourSurface(0))
            return target;
    }
    return engine ? dynamic_cast<CRenderTarget9*>(engine->m_pFrameTarget) : nullptr;
}

int32 CPostEffectManager9::CopySurface(CPostEffectTarget* source, CPostEffectTarget* destination, int32 draw)
{
    (void)draw;
    CRenderTarget9* from = ChooseTarget(source);
    CRenderTarget9* to = ChooseTarget(destination);
    if (from == to)
        return 0;
    auto* device = engine ? dynamic_cast<CDirect3D9*>(engine->m_pDevice) : nullptr;
    IDirect3DDevice9* native = device ? device->GetDevice() : nullptr;
    if (!native)
        return 0;
    // A surface of a target is borrowed; one the device hands out is a new
    // reference that goes back at the end.
    auto take = [native](CRenderTarget9* target, IDirect3DSurface9*& surface) {
        if (target) {
            surface = target->GetColourSurface(0);
            return false;
        }
        // A failed call leaves the surface null, which skips both the copy and the Release below.
        if (FAILED(native->GetRenderTarget(0, &surface)))
            surface = nullptr;
        return surface != nullptr;
    };
    IDirect3DSurface9* fromSurface = nullptr;
    IDirect3DSurface9* toSurface = nullptr;
    const bool fromOwned = take(from, fromSurface);
    const bool toOwned = take(to, toSurface);
    int32 copied = 0;
    D3DSURFACE_DESC fromDesc {};
    D3DSURFACE_DESC toDesc {};
    if (fromSurface && toSurface && SUCCEEDED(fromSurface->GetDesc(&fromDesc)) &&
        SUCCEEDED(toSurface->GetDesc(&toDesc))) {
        // A copy from 1280x720 to 640x360 is filtered linearly; between equal sizes each texel
        // maps to one texel, so POINT keeps the values exact.
        const D3DTEXTUREFILTERTYPE filter =
            fromDesc.Width == toDesc.Width && fromDesc.Height == toDesc.Height ? D3DTEXF_POINT : D3DTEXF_LINEAR;
        copied = SUCCEEDED(native->StretchRect(fromSurface, nullptr, toSurface, nullptr, filter)) ? 1 : 0;
    }
    // Reached after a failed copy too, so a reference handed out by the device does not leak.
    if (fromOwned)
        fromSurface->Release();
    if (toOwned)
        toSurface->Release();
    return copied;
}
