#pragma once
// The back ends' texture managers (manager 1).
//
// TODO: least forms (the issues "Direct3D 9 resources" and "Direct3D 10 back
// end and resources"): the ninth version adds nothing but its destructor; the
// tenth version's reusable scratch textures (AcquireScratchTexture,
// ReleaseScratchTexture) come with the Direct3D 10 textures.

#include "render/resources/TextureManager.h"

class CTextureManager9 : public CTextureManager
{
public:
    ~CTextureManager9() override = default;
};

class CTextureManager10 : public CTextureManager
{
};
