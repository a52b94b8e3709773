#pragma once
// The back ends' post-effect managers (manager 30): the copy between
// post-effect surfaces.

#include "render/effects/PostEffectManager.h"

class CRenderTarget9;

class CPostEffectManager9 : public CPostEffectManager
{
public:
    // A null argument, or one without a render target or colour surface,
    // stands for the engine's current main target, or the back buffer
    // without one. The same target on both sides copies nothing; equal
    // sizes copy with POINT filtering, others with LINEAR. 1 when copied.
    int32 CopySurface(CPostEffectTarget* source, CPostEffectTarget* destination) override;

private:
    CRenderTarget9* ChooseTarget(CPostEffectTarget* surface) const;
};

class CPostEffectManager10 : public CPostEffectManager
{
};
