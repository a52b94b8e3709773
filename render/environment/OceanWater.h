#pragma once
// The two kinds of ocean the water manager makes (the projected-grid ocean
// for water kind 0, the chunk water for kind 1) and the water renderer's
// drawers for them.

#include "render/environment/ChunkWaterDrawer.h"
#include "render/environment/OceanGrid.h"
#include "render/environment/OceanGridDrawer.h"
