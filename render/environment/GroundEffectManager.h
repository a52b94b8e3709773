#pragma once
// The ground effect manager (sandbanks), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the ground effect manager (sandbanks) comes with the environment rendering issue.

#include "render/device/Manager.h"

class CGroundEffectManager : public CManager
{
};
