#pragma once
// Where a click hits the loading screen's start button, for the program-path
// tests whose own headers clash with the GUI's.

#include "platform/PlatformTypes.h"

// True with the window pixel at the centre of "START_MISSION" while it is
// shown and was drawn; else false.
bool FindStartMissionPixel(int32& x, int32& y);
