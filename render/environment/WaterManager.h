#pragma once
// The water manager (reflection and refraction passes), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the water manager (reflection and refraction passes) comes with the environment rendering issue.

#include "render/device/Manager.h"

class CWaterManager : public CManager
{
};
