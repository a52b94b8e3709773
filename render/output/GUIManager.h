#pragma once
// The GUI manager (2D drawing, fonts, the minimap), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the GUI manager (2D drawing, fonts, the minimap) comes with the 2D GUI drawing issue.

#include "render/device/Manager.h"

class CGUIManager : public CManager
{
};
