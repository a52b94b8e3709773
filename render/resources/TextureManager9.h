#pragma once
// The back ends' texture managers (manager 1).
//
// TODO: least forms (the issue "GPU resources and background loading"):
// they add nothing to the texture manager yet; the tenth version's scratch
// textures come with it.

#include "render/resources/TextureManager.h"

class CTextureManager9 : public CTextureManager
{
};

class CTextureManager10 : public CTextureManager
{
};
