#pragma once
// The disaster manager (parameter record, render objects), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the disaster manager (parameter record, render objects) comes with the disaster rendering issue.

#include "render/device/Manager.h"

class CDisasterManager : public CManager
{
};
