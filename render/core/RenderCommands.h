#pragma once
// Render command numbers the game side writes.

#include "platform/PlatformTypes.h"

// The object manager is gone: the terrain and its objects are dropped.
constexpr int32 RC_DESTROY_TERRAIN = 91;
