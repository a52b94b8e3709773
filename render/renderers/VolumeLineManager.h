#pragma once
// The volume-line manager, one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the volume-line manager comes with the sprites and volume lines issue.

#include "render/device/Manager.h"

class CVolumeLineManager : public CManager
{
};
