#pragma once
// The lake manager (lakes and their views), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the lake manager (lakes and their views) comes with the environment rendering issue.

#include "render/device/Manager.h"

class CLakeManager : public CManager
{
};
