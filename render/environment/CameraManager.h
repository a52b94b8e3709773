#pragma once
// The camera manager (camera pool, scene camera, default camera), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the camera manager (camera pool, scene camera, default camera) comes with the environment rendering issue.

#include "render/device/Manager.h"

class CCameraManager : public CManager
{
};
