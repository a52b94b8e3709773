#pragma once
// The back ends' post-effect managers (manager 30).
//
// TODO: least forms (the issues "Render periphery" and "Direct3D 9
// resources"): started with the manager's Init at post-effect level 0; the
// effect chain and its targets come with them.

#include "render/effects/PostEffectManager.h"

class CPostEffectManager9 : public CPostEffectManager
{
};

class CPostEffectManager10 : public CPostEffectManager
{
};
