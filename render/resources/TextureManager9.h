#pragma once
// The back ends' texture managers (manager 1).

#include "render/resources/TextureManager.h"

// The texture manager in its Direct3D 9 form; the base does all the work.
class CTextureManager9 : public CTextureManager
{
public:
    ~CTextureManager9() override = default;
};
