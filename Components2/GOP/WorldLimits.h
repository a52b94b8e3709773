#pragma once
// Bounds of the world that readers of outside files check values against.

#include "platform/PlatformTypes.h"

// The largest world side in tiles. Sizes beyond it come only from damaged or
// hostile files; every raster of the world is width x height, and object-local
// coordinates of a variation can not reach further either, so both are bounded.
constexpr int32 kMaxWorldSize = 4096;
