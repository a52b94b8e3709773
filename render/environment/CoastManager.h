#pragma once
// The coast manager, one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the coast manager comes with the environment rendering issue.

#include "render/device/Manager.h"

class CCoastManager : public CManager
{
};
