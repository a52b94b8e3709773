#pragma once
// The force manager (force maps and their passes), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the force manager (force maps and their passes) comes with the environment rendering issue.

#include "render/device/Manager.h"

class CForceManager : public CManager
{
};
