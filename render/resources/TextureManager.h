#pragma once
// The texture manager (texture loading, variants, the streamer), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the texture manager (texture loading, variants, the streamer) comes with the texture issue.

#include "render/device/Manager.h"

class CTextureManager : public CManager
{
};
