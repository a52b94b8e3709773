#pragma once
// The river manager, one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the river manager comes with the environment rendering issue.

#include "render/device/Manager.h"

class CRiverManager : public CManager
{
};
