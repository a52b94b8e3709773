#pragma once
// The street manager (street types, pieces, highlight lines), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the street manager (street types, pieces, highlight lines) comes with the effects, render-object configurations, lights and streets issue.

#include "render/device/Manager.h"

class CStreetManager : public CManager
{
};
