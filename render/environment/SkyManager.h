#pragma once
// The sky manager (sky texture, scattering words), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the sky manager (sky texture, scattering words) comes with the environment rendering issue.

#include "render/device/Manager.h"

class CSkyManager : public CManager
{
};
