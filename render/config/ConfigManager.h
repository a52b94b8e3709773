#pragma once
// The configuration manager (configuration tree, pools, loads), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the configuration manager (configuration tree, pools, loads) comes with the render configuration issue.

#include "render/device/Manager.h"

class CConfigManager : public CManager
{
};
